// The glosa accounting endpoints' selection, list and posting call.

#include "endpoints/84-glosa-lifting-filing-import-and-accounting/objection-accounting-work.h"

#include <unistd.h>

#include <atomic>

#include "frame/json.h"
#include "frame/work_names.h"
#include "records/archivo-glosas.h"
#include "records/archivo-temporal-glosa-contab.h"

namespace ips::glosa_accounting {

namespace g = rec::glosas;
namespace w = rec::glosa_contab;

namespace {

constexpr int kLines = 20;   // the glosa lines the accounting reads
constexpr int kSplit = 15;   // entries of a glosa's split

// Five base-36 characters: the process and a count of its names.
std::string own_part() {
  static std::atomic<unsigned long> count{0};  // how many names were given, no request's data
  // 1296 is 36 squared and 46656 is 36 cubed, so the process fills the first two characters and
  // the count the last three: process 1300 with count 37 gives 4 and 37, written 04011.
  const unsigned long value = (static_cast<unsigned long>(::getpid()) % 1296UL) * 46656UL + (count++ % 46656UL);
  static constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string part(5, '0');
  unsigned long v = value;
  for (int i = 4; i >= 0; --i, v /= 36) part[i] = kDigits[v % 36];
  return part;
}

// State 2 works with VLRCONTAB and states 4 and 5 with VLRCONTAB2; both amounts of an entry share
// its CTACONTAB and COSTO.
Decimal split_amount(const Record& glosa, bool first_split, int k) {
  return glosa.num(first_split ? g::VLRCONTAB(k) : g::VLRCONTAB2(k));
}
void set_split_amount(Record& glosa, bool first_split, int k, const Decimal& v) {
  glosa.set(first_split ? g::VLRCONTAB(k) : g::VLRCONTAB2(k), v);
}

void clear_splits(Record& glosa) {
  for (int k = 1; k <= kSplit; ++k) {
    glosa.set(g::CTACONTAB(k), 0);
    glosa.put(g::COSTO(k), "    ");
    glosa.set(g::VLRCONTAB(k), Decimal());
    glosa.set(g::VLRCONTAB2(k), Decimal());
  }
  glosa.set(g::CTACONTAB(1), 0);
  glosa.put(g::COSTO(1), "00  ");
}

}  // namespace

NameField work_file_name(const Request& req, std::string_view operator_code) {
  NameField n = ips::work_file_name(Request::temp_folder(), "AAAAT1T1T1", operator_code, req.now14(), 35);
  if (!n.refused()) n.append(own_part() + ".TMP");
  return n;
}

Selection::Selection(Request& req, File& work, std::string_view first, std::string_view last, bool keep_code)
    : req_(req), work_(work), first_(first), last_(last), keep_code_(keep_code) {}

// Adds one glosa to the work file, which must be open for both reading and writing. Each line is
// summed into the record of its invoice and state; the accepted total of the lines is then shared
// out over accounts in the record that the last line left in the area.
void Selection::add(const Record& read) {
  Record glosa = read;
  Record& r = work_.rec;
  r.initialize();
  r.put(w::FACTURA, glosa.get(g::CTA));
  Decimal total;  // the glosa's accepted total
  for (int line = 1; line <= kLines; ++line) {
    Decimal objected, accepted, answered;
    std::string taken_date;
    // The first state with an amount and a date in the period wins: for a January period, a state
    // 5 dated in February is passed over and a state 4 dated 20 January is taken. Dates compare as
    // text, and both ends of the period count.
    for (int state : {5, 4, 2}) {
      const Decimal o = glosa.num(g::VLRGLOSA(line, state)), a = glosa.num(g::VLRACEPT(line, state)),
                    s = glosa.num(g::VLRRESPU(line, state));
      if (o.is_zero() && a.is_zero() && s.is_zero()) continue;
      const std::string date = glosa.str(g::FECHARESP(line, state));
      if (date < first_ || date > last_) continue;
      objected = o;
      accepted = a;
      answered = s;
      taken_date = date;
      r.set(w::ESTADO, state);
      break;
    }
    // 100000 objected, 30000 accepted and 50000 answered leave 20000 pending. A line without a
    // state in the period has only zeros here and adds them under whatever state the area holds.
    const Decimal pending = objected - accepted - answered;
    total = total + accepted;
    // Kept aside because initialize below clears the key along with the rest of the area.
    const std::string key = r.str(w::LLAVE);
    // A hit brings the stored record into the area, so the sums continue from earlier lines and
    // glosas of the same invoice and state.
    if (work_.read()) {
      r.set(w::GLOSA, r.num(w::GLOSA) + objected);
      r.set(w::RESPU, r.num(w::RESPU) + answered);
      r.set(w::ACEPT, r.num(w::ACEPT) + accepted);
      r.set(w::PENDI, r.num(w::PENDI) + pending);
      work_.rewrite_must();
      continue;
    }
    // A new record starts from the initial values, never from the record
    // another state of the glosa left in the area.
    r.initialize();
    r.put(w::LLAVE, key);
    // Reference and state dates come from the glosa that opened the record; later ones add only to
    // its amounts.
    if (!taken_date.empty()) {
      r.put(w::REFERENCIA, glosa.get(g::NUMERO));
      r.put(w::FECHA_ESTADO, taken_date);
      r.put(w::FECHA_ESTADO_2, taken_date);
    }
    r.put(w::FECHA, glosa.get(g::FECHA));
    r.put(w::NIT, glosa.get(g::NIT));
    r.set(w::GLOSA, objected);
    r.set(w::RESPU, answered);
    r.set(w::ACEPT, accepted);
    r.set(w::PENDI, pending);
    work_.write_must();
  }
  if (keep_code_ && glosa.whole(g::ESTADO) == 2) r.put(w::CODIGO, glosa.get(g::MOTIVO(1)));
  const int state = static_cast<int>(r.whole(w::ESTADO));
  if (total.is_zero() || state == 1 || state == 3) return;
  reconcile(glosa, state, total);
  merge(glosa, state);
  r.put(w::REFACT, glosa.get(g::MOTIVO(1)) == "122" ? "S" : "N");
  work_.rewrite_must();
}

// Makes the state's split add up to total. A split that already does is left alone, an empty one
// puts everything on entry 1, and any other is re-weighted by spread.
void Selection::reconcile(Record& glosa, int state, const Decimal& total) {
  Decimal first_sum, later_sum;
  for (int k = 1; k <= kSplit; ++k) {
    first_sum = first_sum + glosa.num(g::VLRCONTAB(k));
    later_sum = later_sum + glosa.num(g::VLRCONTAB2(k));
  }
  if (state == 2) {
    if ((total - first_sum).is_zero()) return;
    if (first_sum.is_zero()) {
      clear_splits(glosa);
      glosa.set(g::VLRCONTAB(1), total);
      return;
    }
    spread(glosa, true, first_sum, total);
    return;
  }
  if ((total - later_sum).is_zero()) return;
  if (later_sum.is_zero() && first_sum.is_zero()) {
    clear_splits(glosa);
    glosa.set(g::VLRCONTAB2(1), total);
    return;
  }
  if (later_sum.is_zero()) {
    // An empty second split borrows the first one's amounts as weights; later_sum must follow, or
    // spread would divide by zero.
    for (int k = 1; k <= kSplit; ++k) glosa.set(g::VLRCONTAB2(k), glosa.num(g::VLRCONTAB(k)));
    later_sum = first_sum;
  }
  spread(glosa, false, later_sum, total);
}

// The total re-weighted by whole percents of the split's entries; the
// rounding differences land on the first entry with a share.
void Selection::spread(Record& glosa, bool first_split, const Decimal& sum, const Decimal& total) {
  int shares[kSplit + 1] = {};
  for (int k = 1; k <= kSplit; ++k) {
    const Decimal amount = split_amount(glosa, first_split, k);
    if (amount.is_zero()) continue;
    // Both sides are absolute, so shares are positive and the re-weighted amounts take the sign of
    // total. Entries of 100 and 200 get 33 and 67 percent; for a total of 600 the second becomes
    // 402 and the first, held back, 198.
    const Decimal percent = Decimal::divide(amount.abs() * Decimal::whole(100), sum.abs(), 1).rounded(0);
    shares[k] = static_cast<int>(percent.to_int() % 100000);
  }
  int remainder = 0;
  Decimal spread_sum;
  for (int k = 1; k <= kSplit; ++k) {
    if (remainder == 0 && shares[k] > 0) {
      remainder = k;
      continue;
    }
    const Decimal product = total * Decimal::whole(shares[k]);
    const Decimal amount = Decimal(product.units(), product.scale() + 2).rounded(2);
    set_split_amount(glosa, first_split, k, amount);
    // Read back from the record, so that the remainder counts what the field really holds.
    spread_sum = spread_sum + glosa.num(first_split ? g::VLRCONTAB(k) : g::VLRCONTAB2(k));
  }
  if (remainder > 0) set_split_amount(glosa, first_split, remainder, total - spread_sum);
}

void Selection::merge(const Record& glosa, int state) {
  Record& r = work_.rec;
  for (int k = 1; k <= kSplit; ++k) {
    const Decimal amount = split_amount(glosa, state == 2, k);
    if (amount.is_zero()) continue;
    const long long concept_code = glosa.whole(g::CTACONTAB(k));
    const std::string_view centre = glosa.get(g::COSTO(k));
    int at = 0;
    for (int p = 1; p <= w::kEntries && at == 0; ++p)
      if (r.whole(w::CTA(p)) == concept_code && r.get(w::COSTO(p)) == centre) at = p;
    if (at > 0) {
      r.set(w::VALOR(at), r.num(w::VALOR(at)) + amount);
      continue;
    }
    // An entry is free when its value is zero, whatever account it names, so one whose amounts
    // cancelled out is used again.
    for (int p = 1; p <= w::kEntries && at == 0; ++p)
      if (r.num(w::VALOR(p)).is_zero()) at = p;
    if (at == 0)
      req_.fail("KQ-2",
                "TABLA CONTABLE LLENA FACTURA " + r.str(w::FACTURA) + " ESTADO " + r.str(w::ESTADO) +
                    " GLOSA " + glosa.str(g::NUMERO),
                req_.identifier());
    r.set(w::CTA(at), concept_code);
    r.put(w::COSTO(at), centre);
    r.set(w::VALOR(at), amount);
  }
}

// The mask gives 16 characters with the sign last, -1500.5 as 1500.50- after blanks. Zero is
// caught first, as the mask would print its decimals.
std::string edited(const Decimal& v) {
  if (v.is_zero()) return std::string(16, ' ');
  return edit(v, "ZZZZZZZZZZZZ.99-");
}

namespace {

// Stops inside the open TABLACONTAB array, which the caller must fill and close. llave is not
// escaped here, so it has to come in escaped.
std::string record_line(std::string_view llave, std::string_view motivo, std::string_view nit,
                        std::string_view glosa, std::string_view respu, std::string_view acept,
                        std::string_view pendi, std::string_view refact, std::string_view estado) {
  return "{\"LLAVE\":\"" + fit(llave, 8) + "\",\"MOTIVO\":\"" + json_text(fit(motivo, 8)) + "\",\"NIT\":\"" +
         json_text(fit(nit, 10)) + "\",\"GLOSA\":\"" + fit(glosa, 16) + "\",\"RESPU\":\"" + fit(respu, 16) +
         "\",\"ACEPT\":\"" + fit(acept, 16) + "\",\"PENDI\":\"" + fit(pendi, 16) + "\",\"REFACT\":\"" +
         json_text(fit(refact, 1)) + "\",\"ESTADO\":\"" + json_text(fit(estado, 1)) + "\",\"TABLACONTAB\":[";
}

std::string entry_line(std::string_view cta, std::string_view costo, std::string_view valor, char separator) {
  return "{\"CTA\":\"" + json_text(fit(cta, 2)) + "\",\"COSTO\":\"" + json_text(fit(costo, 4)) + "\",\"VALOR\":\"" +
         fit(valor, 16) + "\"}" + std::string(1, separator);
}

}  // namespace

// Each record ends with a comma, so the answer is valid JSON only once close_list has added its
// blank record.
void list_work(Request& req, File& work, const ListForm& form) {
  while (work.next()) {
    const Record& r = work.rec;
    const std::string copy = r.str(w::FECHA_ESTADO_2);
    if (form.period_only && (copy < form.first || copy > form.last)) continue;
    const std::string llave = form.short_key ? r.str(w::FACTURA) + " " : r.str(w::LLAVE);
    // The value passed for MOTIVO is the glosa's date, not a reason code.
    req.line(record_line(json_text(llave), r.get(w::FECHA), r.get(w::NIT), edited(r.num(w::GLOSA)),
                         edited(r.num(w::RESPU)), edited(r.num(w::ACEPT)), edited(r.num(w::PENDI)),
                         r.get(w::REFACT), r.get(w::ESTADO)));
    for (int k = 1; k <= w::kEntries; ++k)
      req.line(entry_line(r.get(w::CTA(k)), r.get(w::COSTO(k)), edited(r.num(w::VALOR(k))), ','));
    req.line(entry_line("", "", "", ' '));
    req.line("]},");
  }
}

void close_list(Request& req) {
  req.line(record_line("", "", "", "", "", "", "", "", ""));
  // The first pair closes the blank record's table and the record, the second the GLOSAS list and
  // the answer.
  req.line("]}]}");
}

// Uses the same server, directory and path as set_run; they must stay alike, or the caller's lock
// would cover another journal than the one posted.
NameField journal_name(const Request& req) {
  return routines::objection_journal_name(req.server_name(30).field(), "\\" + std::string(req.company_dir()),
                                          req.item("path-piece"));
}

namespace {
void answer_failure(Request& req, const routines::ObjectionPostBlock& block) {
  if (!block.failed()) return;
  const std::string code = block.return_code();
  req.fail("KQ-2", code == "01" ? std::string(rtrim(block.message_text())) : code, "objection-accounting-post-A");
}
}  // namespace

void post(Request& req, routines::ObjectionPostBlock& block) {
  // Clears the outcome of an earlier call on the same block, such as check_room's; it runs after
  // set_run, so it has to leave the run's values in place.
  block.reset();
  routines::OBJECTION_ACCOUNTING_POST_A(req, block);
  answer_failure(req, block);
}

void check_room(Request& req, routines::ObjectionPostBlock& block) {
  block.reset();
  routines::objection_accounting_room(req, block);
  answer_failure(req, block);
}

void set_run(routines::ObjectionPostBlock& block, Request& req, const File& work, std::string_view first,
             std::string_view last) {
  block.set_server(req.server_name(30).field());
  block.set_directory("\\" + std::string(req.company_dir()));
  block.set_path(req.item("path-piece"));
  block.set_work_name(work.name.field());
  block.set_posting_date(req.item("posting-date"));
  block.set_operator(req.item("operator"));
  block.set_period(first, last);
}

}  // namespace ips::glosa_accounting
