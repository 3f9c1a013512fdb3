// furips-remittance-editor: the back end of the FURIPS remittance screen.  A
// FURIPS remittance is a numbered list of up to 600 traffic-accident claim
// invoices; each listed invoice's header carries the number of the
// remittance that holds it (its stamp), "000000" when none does.  The fourth
// item chooses the operation: "2" the lookup of one remittance, "3" the
// invoices that may join the remittance at hand, "4" the save (a new
// remittance under the first free number, or the replacement of a stored
// one) with the stamping of its invoices, refused for an invoice that the
// stamp of another remittance holds, "5" the release of one invoice; any
// other value the number a new remittance would take.  An invoice goes from
// one remittance to another by its release and a save of the other.
#include <optional>
#include <string>
#include <vector>

#include "frame/endpoint.h"
#include "frame/json.h"
#include "records/archivo-envio-furips.h"
#include "records/archivo-numeracion.h"
#include "vocabulary/fixed.h"
#include "vouchers/numbering.h"

namespace {
using namespace ips;
namespace e = rec::envio_furips;
namespace n = rec::numeracion;

constexpr size_t kMaxCandidates = e::kFacturas;

// The remittance file and the invoice header file of the company.
struct Remittances : File {
  explicit Remittances(Request& req)
      : File(req, rec::ARCHIVO_ENVIO_FURIPS, req.company_name(rec::ARCHIVO_ENVIO_FURIPS.default_name)) {}
};
struct Headers : File {
  explicit Headers(Request& req)
      : File(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name)) {}
};

// {"PREFIJO":"T","NUMERO":     "000123"} with the number's last character a
// digit; NUL bytes go out as blanks.
JsonElement invoice_element(std::string_view prefix, std::string_view number) {
  JsonElement el(Values::NulAsBlank);
  el.pair("PREFIJO", prefix, 1).pair("NUMERO", unsigned_image(number), 6, {.after_colon = 5});
  return el;
}
const std::string kClosingInvoice = invoice_element(" ", "000000").closed();

// ---- next number and lookup -------------------------------------------------

// The highest remittance under "999999", plus one; "000001" on an empty
// file.  A remittance numbered 999999 is passed over, so the proposal is
// never "000000", which a stamp reads as no remittance.
void propose(Request& req) {
  Remittances f(req);
  f.open_input();
  f.rec.initialize();
  f.rec.put(e::NRO, "999999");
  long long next = 1;
  if (f.start(0, Relation::Less) && f.previous()) next = (f.rec.whole(e::NRO) + 1) % 1000000;
  req.line("\"" + digits(next, 6) + "\"");
  f.close();
}

void look_up(Request& req) {
  Remittances f(req);
  f.open_input();
  if (!f.read_by_key(req.item("nro"))) {
    f.close();
    if (req.item("action") != "7") req.fail_kq1("01");
    req.line("\"01\"");
    return;
  }
  const Record& r = f.rec;
  req.line("{\"CONSULTA\":[");
  JsonElement head(Values::NulAsBlank);
  head.pair("NRO", r, e::NRO).pair("LLAVE_PER", r, e::LLAVE_PER).pair("FECHA", r, e::FECHA).literal(",\"FACTURAS\":[");
  req.line(head.pairs());
  for (size_t i = 1; i <= e::kFacturas; ++i) {
    if (r.num(e::numero(i)).is_zero()) continue;
    req.line(invoice_element(r.get(e::prefijo(i)), r.get(e::numero(i))).closed());
    req.line(",");
  }
  req.line(kClosingInvoice);
  req.line("]}]}");
  f.close();
}

// ---- candidates ---------------------------------------------------------------

// The year and month of a date as the runtime compares them: each character
// by its low four bits.
Decimal year_of(std::string_view date) { return read_unsigned(date.data(), 4, 0); }
Decimal year_month_of(std::string_view date) { return read_unsigned(date.data(), 6, 0); }

// The invoices of the remittance's month that may join it: closed, of the
// prefixes T, P, Q and V, not their own capitation invoice, and held by no
// other remittance.  Read along the discharge date from the start date to
// the end of its year, or along the payer's tax number when one is given.
void candidates(Request& req) {
  Headers f(req);
  f.open_input();
  const Decimal payer = text_to_number(req.item("nit"));
  const Decimal remittance = Decimal::whole(req.item_number("nro"));
  const std::string_view start = req.item("start-date");
  const Decimal month = year_month_of(req.item("fecha"));
  f.rec.initialize();
  bool positioned;
  if (payer.is_zero()) {
    f.rec.put(n::FECHA_RET, start);
    positioned = f.start(8, Relation::GreaterEqual);
  } else {
    f.rec.put(n::NIT_NUM, req.item("nit"));
    positioned = f.start(3, Relation::Equal);
  }
  if (!positioned) {
    f.close();
    req.fail_kq1("08");
  }
  req.line("{\"FACT\":[");
  size_t listed = 0;
  while (listed < kMaxCandidates && f.next()) {
    const Record& h = f.rec;
    if (payer.is_zero() ? year_of(h.get(n::FECHA_RET)) != year_of(start) : h.num(n::NIT_NUM) != payer) break;
    if (h.get(n::ESTADO_NUM) != "1") continue;
    if (!one_of(h.get(n::PREFIJO), {"T", "P", "Q", "V"})) continue;
    if (h.get(n::FACTCAPIT_NUM) == h.get(n::LLAVE_NUM)) continue;
    if (year_month_of(h.get(n::FECHA_RET)) != month) continue;
    const Decimal stamp = h.num(n::ENVIO_FURIPS);
    if (!stamp.is_zero() && stamp != remittance) continue;
    req.line(invoice_element(h.get(n::PREFIJO), h.get(n::NUMERO)).text(','));
    ++listed;
  }
  f.close();
  if (listed == 0) req.fail_kq1("08");
  req.line(kClosingInvoice);
  req.line("]}");
}

// ---- save and release -----------------------------------------------------------

// An entry counts when its six digits make a number above zero: a blank in
// the sixth place reads as a negative number, so a key shorter than seven
// characters is empty as well.
bool listed(const Record& r, size_t i) {
  const std::string_view number = r.get(e::numero(i));
  return number.back() != ' ' && !r.num(e::numero(i)).is_zero();
}

// The remittance's fields from the request over the record area: the
// grouping key, the date and the invoice lines "LIN-001" on, up to the
// first the form does not carry, each the text before its first "|".
void put_request(Request& req, Record& r, const std::vector<std::string>& lines) {
  r.put(e::LLAVE_PER, req.item("llave-per"));
  r.put(e::FECHA, req.item("fecha"));
  for (size_t i = 1; i <= e::kFacturas; ++i) r.put(e::factura(i), i <= lines.size() ? lines[i - 1] : "");
}

std::vector<std::string> invoice_lines(Request& req) {
  std::vector<std::string> lines;
  for (size_t j = 1; j <= e::kFacturas; ++j) {
    std::optional<std::string> value = req.field_if("LIN-" + digits(static_cast<long long>(j), 3), 1000);
    if (!value) break;
    lines.push_back(fit(value->substr(0, value->find('|')), 7));
  }
  return lines;
}

// Each listed invoice's header, read for update, gets the remittance's
// number where its stamp differs; every other byte stays as read.  A stamp
// of another remittance refuses the save: the invoice stays where it is
// until it is released, and the request takes back what it wrote.  The test
// and the stamp are made under the header's lock, which the rewrite keeps
// until the request commits, so that of two saves listing one invoice the
// second reads the stamp of the first and is refused.
void stamp(Request& req, const Record& remittance) {
  Headers h(req);
  h.open_io();
  const std::string_view nro = remittance.get(e::NRO);
  for (size_t i = 1; i <= e::kFacturas; ++i) {
    if (!listed(remittance, i)) continue;
    if (!h.read_by_key(remittance.get(e::factura(i)))) continue;
    const Decimal held = h.rec.num(n::ENVIO_FURIPS);
    if (!held.is_zero() && held != remittance.num(e::NRO)) {
      const std::string text = "FACTURA " + h.rec.str(n::LLAVE_NUM) + " EN EL ENVIO " + h.rec.str(n::ENVIO_FURIPS);
      h.close();
      req.fail("KQ-2", text, req.identifier());
    }
    if (h.rec.get(n::ENVIO_FURIPS) == nro) continue;
    h.rec.put(n::ENVIO_FURIPS, nro);
    h.rewrite_must();
  }
  h.close();
}

// A new remittance (action "7") goes under the first free number from the
// posted one on, never 000000: a write that meets a number taken meanwhile
// goes on to the next, and a file with every number taken is answered as its
// "22".  Any other action replaces the stored remittance of the number.
void save(Request& req) {
  const std::vector<std::string> lines = invoice_lines(req);
  Remittances f(req);
  f.open_io();
  if (req.item("action") == "7") {
    f.rec.initialize();
    put_request(req, f.rec, lines);
    std::optional<long long> nro = take_next_free(req.item_number("nro"), 6, [&](long long candidate) {
      if (candidate == 0) return false;
      f.rec.set(e::NRO, candidate);
      return f.write();
    });
    if (!nro) f.check(files::status::kDuplicate);
  } else {
    if (!f.read_by_key(req.item("nro"))) {
      f.close();
      req.fail_kq1("01");
    }
    put_request(req, f.rec, lines);
    f.rewrite_must();
  }
  const Record remittance = f.rec;
  f.close();
  stamp(req, remittance);
  req.line("\"" + remittance.str(e::NRO) + "\"");
}

void release(Request& req) {
  Headers h(req);
  h.open_io();
  if (h.read_by_key(req.item("llave-num")) && !h.rec.num(n::ENVIO_FURIPS).is_zero()) {
    h.rec.put(n::ENVIO_FURIPS, "000000");
    h.rewrite_must();
  }
  h.close();
  req.line("\"PROCESO TERMINADO\"");
}

void work(Request& req) {
  const std::string_view operation = req.item("operation");
  if (operation == "2")
    look_up(req);
  else if (operation == "3")
    candidates(req);
  else if (operation == "4")
    save(req);
  else if (operation == "5")
    release(req);
  else
    propose(req);
  req.end_list();
}

const Endpoint kFuripsRemittanceEditor{"furips-remittance-editor",
                                       {kSessionKey,
                                        kCompanyDir,
                                        kPathPiece,
                                        {"operation", 1},
                                        {"action", 1},
                                        {"nro", 6, true},
                                        {"llave-per", 6},
                                        {"nit", 10, true},
                                        {"fecha", 8},
                                        {"start-date", 8},
                                        {"llave-num", 7}},
                                       frames::current({.company_record = true,
                                                        .company_record_quiet = true,
                                                        .description_names = true}),
                                       work,
                                       {&rec::ARCHIVO_ENVIO_FURIPS, &rec::ARCHIVO_NUMERACION},
                                       {answers::kList},
                                       "Edits a FURIPS remittance: next number, lookup, candidate invoices, save"};
}  // namespace

IPS_MODULE(kFuripsRemittanceEditor)
