// bill-status-report: the invoice status report {"FACTURAS":[ ... ]}, one
// object of 78 keys per invoice header of a selection, sent as three lines:
// state, payer, patient, dates, remittance, values, the delivery stage
// between the billing, assembly and filing desks, the credit note and the
// receipts.  Step "3" reports; step "2" only checks that the selection has a
// starting point by date or payer, any other step by prefix ("Proceso
// Terminado").
//
// The scan runs by date (alternate key 7 or 8) when the payers are grouped
// under their parent or every payer is asked for (99), else by payer
// (alternate key 3) and ends at the next payer.  An open header with a
// discharge date is marked retired on the way: read again through a second
// open of the file for update, only its state set, rewritten.  Before the
// report, "S" in the re-total switch re-totals the period's headers.
//
// Stored values go out by the JSON value rule; every line, NUL bytes and
// "\" cleaned, passes KQ-LETTER from its starting state.
#include <string>

#include "endpoints/75-invoice-delivery-workflow-and-correspondence-notes/bill-status-object.h"
#include "endpoints/shared/control-record.h"
#include "frame/endpoint.h"
#include "frame/json.h"
#include "frame/setting_lists.h"
#include "records/archivo-actividad.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-enfermedad.h"
#include "records/archivo-entregas.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-serv-hosp.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/archivo-zonas.h"
#include "records/factura-servicios.h"
#include "records/movimiento-diario.h"
#include "records/nota-credito.h"
#include "records/regcont.h"
#include "routines/billing/header-batch-recompute.h"
#include "routines/billing/invoice-voucher-class-quantities.h"
#include "routines/call-block.h"
#include "routines/patient/kq-edad-age-between-dates.h"
#include "routines/words/kq-letter-accented-letters-to-latin1.h"
#include "vocabulary/dates.h"

namespace {
using namespace ips;
using namespace ips::bill_status;
namespace n = rec::numeracion;
namespace t = rec::terceros;
namespace pa = rec::pacientes;

constexpr const char* kIdentifier = "bill-status-report";
// The first three number the header file's alternate keys and decide the order of the scan;
// kInvoiceKey belongs to the movement journal that receipt_step opens.
constexpr int kPayerKey = 3, kOpeningKey = 7, kClosingKey = 8, kInvoiceKey = 1;
constexpr int kMovements = 20;
// Fifteen zeros in a header's patient field mean an invoice without a patient record: patient()
// then takes the name from the header itself, and the city filter of assemble() lets such an
// invoice through.
const std::string kNoPatient(15, '0');

// The detail of a file's error answers: the identifier and the file's number.
std::string detail(int k) {
  // detail(6) gives "bill-status-report-6". The numbers 1 to 3 are written out in the endpoint's
  // frame below, so a new file needs a number that neither place uses.
  std::string d = kIdentifier;
  d += '-';
  d += std::to_string(k);
  return d;
}

// Every line: NUL bytes blank, "\" as "/", through KQ-LETTER.
void send(Request& req, std::string_view text) {
  // The text is brought to 1,024 characters before it is cleaned. By the widths in kForms an
  // object's first line takes 1,005 and its second 1,010, so a key widened or added there by more
  // than a few characters would lose its end here.
  std::string line = fit(text, 1024);
  replace_all(line, '\0', ' ');
  replace_all(line, '\\', '/');
  routines::KqLetterBlock b(line);
  routines::KQ_LETTER(b);
  req.line(b.str());
}
// The three parts of an object go out as three separate lines, each cleaned by itself; the
// separator travels with the last one.
void send(Request& req, const Object& o, char separator) {
  for (const std::string& l : o.lines(separator)) send(req, l);
}

// ---- edited amounts -------------------------------------------------------

// 12 whole positions (leading zeros blank, the units too), ".", the
// decimals, the sign; 16 blanks for zero.
std::string amount_edit(const Decimal& v) {
  // The zero test comes after the narrowing, so an amount that becomes zero when narrowed is shown
  // as blanks too.
  const Decimal kept = kept_in(v, 14, 2);
  if (kept.is_zero()) return std::string(16, ' ');
  return edited_amount(kept, 12) + (kept.negative() ? "-" : " ");
}
// The first 13 of the 16 characters are the twelve whole positions and the point: 1500.25 shows as
// eight blanks and "1500.". Decimals and sign stay out of the 13-wide value keys; the full form
// goes to VALOR_CREDITO.
std::string amount13(const Decimal& v) { return amount_edit(v).substr(0, 13); }
// Six positions and a sign place fill the seven characters of a CANT_ key. The digits are edited
// from the absolute value and the sign is put behind them: -25 gives four blanks and "25-", zero
// gives seven blanks.
std::string count_edit(long long c) {
  if (c == 0) return std::string(7, ' ');
  return edit(Decimal::whole(c < 0 ? -c : c), "ZZZZZZ") + (c < 0 ? "-" : " ");
}

// ---- the request ---------------------------------------------------------

struct Selection {
  // The request's selection, read once into typed fields. position_scan and Report::select both go
  // by it, the one to place the scan and the other to know when it is over.
  explicit Selection(const Request& req)
      : step(req.item("step")),
        prefix(req.item("prefix")),
        grouping(req.item("parent-grouping")),
        payer(req.item_number("payer")),
        date_kind(req.item_number("date-kind")),
        start(req.item("start-date")),
        end(req.item("end-date")) {
    // This flag ties the key of the scan to its end test. Grouped payers, or all of them (99), lie
    // scattered over the payer key, so those scans follow the dates; a single ungrouped payer is
    // one run of the payer key and the scan can stop behind it.
    by_date = grouping == "S" || payer == 99;
  }
  std::string step, prefix, grouping;
  long long payer;
  long long date_kind;
  std::string start, end;
  bool by_date;
};

// The prefix position: the first header of the prefix ("*": any header).
void position_prefix(Request& req, File& numeracion, const Selection& s) {
  // With a prefix such as "A" the start compares one character of the key, so the first header
  // beginning with "A" satisfies it. With "*" it asks for a key above seven zeros. Finding none
  // answers "01".
  numeracion.rec.initialize();
  const bool any = s.prefix == "*";
  numeracion.rec.put(n::LLAVE_NUM, any ? "0000000" : s.prefix);
  if (!numeracion.start(0, any ? Relation::Greater : Relation::Equal, any ? 0 : 1)) req.fail_kq1("01");
}

// The date or payer position, which decides the scan.
void position_scan(Request& req, File& numeracion, const Selection& s) {
  // Places the file so that the next read gives the first header of the scan. By date, kind 1 uses
  // the opening date and any other kind, 0 and 3 included, the discharge date; a start with
  // nothing on or after it answers "08". By payer the key must match, else "01".
  numeracion.rec.initialize();
  if (s.by_date) {
    const bool opening = s.date_kind == 1;
    numeracion.rec.put(opening ? n::FECHA_ING : n::FECHA_RET, s.start);
    if (!numeracion.start(opening ? kOpeningKey : kClosingKey, Relation::GreaterEqual)) req.fail_kq1("08");
  } else {
    numeracion.rec.set(n::NIT_NUM, s.payer);
    if (!numeracion.start(kPayerKey, Relation::Equal)) req.fail_kq1("01");
  }
}

// ---- the report ------------------------------------------------------------

enum class Verdict { Emit, Skip, End };

// The state of one report run. run() reads a header into `h`, then calls mark, select and assemble
// in that order; assemble calls patient, quantities, lookups, delivery and values, which fill `o`.
// The later steps rely on what the earlier ones leave in `reporting`, `cutoff`, `patient_found`
// and the object, so their order can't be changed freely.
struct Report {
  explicit Report(Request& r)
      : req(r),
        s(r),
        numeracion(r, rec::ARCHIVO_NUMERACION, r.company_name(rec::ARCHIVO_NUMERACION.default_name)),
        actividad(r, rec::ARCHIVO_ACTIVIDAD, r.data_name(rec::ARCHIVO_ACTIVIDAD.default_name)),
        pacientes(r, rec::ARCHIVO_PACIENTES, r.patient_name()),
        serv_hosp(r, rec::ARCHIVO_SERV_HOSP, r.data_name(rec::ARCHIVO_SERV_HOSP.default_name)),
        ciudad(r, rec::ARCHIVO_CIUDAD, r.data_name(rec::ARCHIVO_CIUDAD.default_name)),
        terceros(r, rec::ARCHIVO_TERCEROS, r.third_party_name()),
        entregas(r, rec::ARCHIVO_ENTREGAS, r.company_name(rec::ARCHIVO_ENTREGAS.default_name)),
        enfermedad(r, rec::ARCHIVO_ENFERMEDAD, r.data_name(rec::ARCHIVO_ENFERMEDAD.default_name)),
        notas(r, rec::NOTA_CREDITO, r.company_name(rec::NOTA_CREDITO.default_name)),
        zonas(r, rec::ARCHIVO_ZONAS, r.company_name(rec::ARCHIVO_ZONAS.default_name)) {
    // Each number names a file in its error answer. 12 is left for the journal that receipt_step
    // opens and 15 for the second open of the headers in mark().
    numeracion.error_detail = detail(6);
    terceros.error_detail = detail(7);
    pacientes.error_detail = detail(8);
    actividad.error_detail = detail(9);
    ciudad.error_detail = detail(10);
    serv_hosp.error_detail = detail(11);
    entregas.error_detail = detail(13);
    enfermedad.error_detail = detail(14);
  }

  Request& req;
  Selection s;
  File numeracion, actividad, pacientes, serv_hosp, ciudad, terceros, entregas, enfermedad, notas, zonas;
  // A copy is needed because the run changes it: mark() sets the new state and select() replaces
  // the payer with the one reported. The file's own record area keeps what was read.
  Record h{rec::ARCHIVO_NUMERACION};  // the scan's copy of the header
  // Replaced by a fresh object before each header, so a step that finds nothing can leave its keys
  // alone and the starting values go out.
  Object o;
  // Derived per header.
  std::string reporting, payer_activity, cutoff, patient_city;
  // While this is false, pacientes.rec may still hold the patient of an earlier invoice, so
  // lookups() and assemble() test it before they read that record.
  bool patient_found = false;
  // The amount of the last receipt that receipt_step accepted; values() sets it back to zero for
  // each invoice.
  long long receipt = 0;

  // Pointers to this object's own members, used to open and close the ten files together. A copied
  // Report would still point at the files of the first one, so it is built in place and not
  // copied.
  File* all[10] = {&numeracion, &actividad, &pacientes, &serv_hosp, &ciudad,
                   &terceros,   &entregas,  &enfermedad, &notas,     &zonas};

  void run(const std::string& control_area);
  void mark();
  Verdict select();
  Verdict assemble();
  void patient();
  void quantities();
  void lookups();
  void delivery();
  Verdict values();
  void receipt_step(int k);
  void credit_note();
};

// An open header with a discharge date becomes retired: read again through a
// second open for update, only its state set (and in the scan's copy), and
// committed, so that a failure further on leaves the headers marked before
// it marked.
void Report::mark() {
  // This runs before select(), so a header that the selection then drops has been marked all the
  // same. A zero discharge date or any state but "0" leaves the header as it is.
  if (h.get(n::FECHA_RET) == "00000000" || h.get(n::ESTADO_NUM) != "0") return;
  File w(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  w.error_detail = detail(15);
  w.open_io();
  if (!w.read_by_key(h.get(n::LLAVE_NUM))) req.fail_kq1("01");
  w.rec.put(n::ESTADO_NUM, "1");
  w.rewrite_must();
  w.close();
  req.commit_writes();
  // The copy must follow the file, since the state selector tests it next: an invoice retired just
  // now counts under selector "2" and no longer under "1".
  h.put(n::ESTADO_NUM, "1");
}

// The "any" value of the four-character filters. The other filters have one of their own width:
// "*" for the prefix, "**" for the hospital service, "*****" for the city.
bool any4(std::string_view v) { return v == "****"; }

// The selection of one header: skip, end of the scan, or go on.
Verdict Report::select() {
  // Tests one header against the request and leaves `reporting`, `payer_activity` and `cutoff` for
  // the later steps. End may be given only where the key order rules out a later match; every
  // other mismatch must be Skip, or the report would lose the invoices behind it. Header type 3
  // takes all classes.
  const long long type = req.item_number("header-type");
  if (type != 3 && h.whole(n::CLASIF_NUM) != type) return Verdict::Skip;
  const bool opening = s.date_kind == 1;
  const std::string_view window_date = h.get(opening ? n::FECHA_ING : n::FECHA_RET);
  if (s.by_date) {
    // Dates are year, month, day as text, so comparing text compares dates. The scan rises by this
    // same date: with an end of "20240131", a header of "20240201" ends it. Date kind 0 sets no
    // upper limit.
    if (s.date_kind != 0 && window_date > std::string_view(s.end)) return Verdict::End;
  } else if (s.date_kind != 0 && (window_date < std::string_view(s.start) || window_date > std::string_view(s.end))) {
    return Verdict::Skip;
  }
  const bool payer_found = terceros.read_by_key(h.get(n::NIT_NUM));
  const std::string payer(h.get(n::NIT_NUM));
  const std::string parent = payer_found ? std::string(terceros.rec.get(t::NIT_FACTURA)) : payer;
  // The group is copied now because assemble() reads the payer file again for the reported payer,
  // which may be the parent, and so replaces this record.
  payer_activity = payer_found ? std::string(terceros.rec.get(t::GRUPO)) : "  ";
  // With grouping, payer 800 whose parent is 900 is reported as 900. A payer that is not on file,
  // or whose parent number is zero, is reported under its own number.
  reporting = s.grouping == "S" && !read_unsigned(parent.data(), parent.size(), 0).is_zero() ? parent : payer;
  h.put(n::NIT_NUM, reporting);
  // Compared after the replacement, so asking for 900 with grouping finds the invoices of 800 as
  // well. A grouped scan runs by date and other payers lie in between, hence Skip; an ungrouped
  // one runs by payer and the first other number ends it.
  if (s.payer != 99 && h.whole(n::NIT_NUM) != s.payer) return s.grouping == "S" ? Verdict::Skip : Verdict::End;
  if (s.prefix != "*" && h.get(n::PREFIJO) != s.prefix) return Verdict::Skip;
  if (!any4(req.item("blocking-operator")) && h.get(n::OPERBLOQ_NUM) != req.item("blocking-operator"))
    return Verdict::Skip;
  const long long remittance = h.whole(n::ENVIO_NUM);
  const long long first = req.item_number("remittance-1");
  // The remittance list works for a single payer, and its first entry switches it: 0 or 999999
  // there turns the filter off, whatever the other four hold. Invoices without a remittance are
  // dropped first, so an empty entry, zero, can't match one of them.
  if (s.payer != 99 && first != 999999 && first != 0) {
    if (remittance == 0) return Verdict::Skip;
    bool listed = false;
    for (const char* item : {"remittance-1", "remittance-2", "remittance-3", "remittance-4", "remittance-5"})
      listed = listed || req.item_number(item) == remittance;
    if (!listed) return Verdict::Skip;
  }
  // The selector is not the state itself: "1" asks for state 0, "2" for 1, "4" for 2 and "6" for
  // 3. "5" asks for a remittance instead, tested further down, and any other value leaves the
  // state open.
  const std::string_view states = req.item("state-selector");
  const std::string_view state = h.get(n::ESTADO_NUM);
  if ((states == "1" && state != "0") || (states == "2" && state != "1") || (states == "4" && state != "2") ||
      (states == "6" && state != "3"))
    return Verdict::Skip;
  if (!any4(req.item("cost-centre")) && h.get(n::COSTO_NUM) != req.item("cost-centre")) return Verdict::Skip;
  if (req.item("hospital-service") != "**" && h.get(n::SERVIC_NUM) != req.item("hospital-service"))
    return Verdict::Skip;
  if (states == "5" && remittance == 0) return Verdict::Skip;
  if (!any4(req.item("room")) && h.get(n::HAB_NUM) != req.item("room")) return Verdict::Skip;
  // A second date test, on the date the kind really means. For kind 3 that is the filing date,
  // while the window above looked at the discharge date: discharged 20240125 and filed 20240205
  // passes an end of 20240131 there and is dropped here. A date with month zero counts as not set
  // and gives way to the next one.
  if (s.date_kind >= 1 && s.date_kind <= 3) {
    std::string_view chosen = h.get(n::FECHA_ING);
    if (s.date_kind == 2 && dates::month(h.get(n::FECHA_RET)) != 0) chosen = h.get(n::FECHA_RET);
    if (s.date_kind == 3)
      chosen = dates::month(h.get(n::FECHA_PRE)) != 0 ? h.get(n::FECHA_PRE) : h.get(n::FECHA_RET);
    if (chosen < std::string_view(s.start) && req.item("earlier-invoices") == "N") return Verdict::Skip;
    if (chosen > std::string_view(s.end)) return Verdict::Skip;
  }
  // The copayment cut-off: the filing date, else the discharge date a month
  // on (the day kept), else none.
  const std::string_view closing = h.get(n::FECHA_RET);
  // values() compares this date with each receipt. A month of zero in it means no limit.
  if (dates::month(h.get(n::FECHA_PRE)) != 0) {
    cutoff = h.get(n::FECHA_PRE);
  } else if (dates::month(closing) != 0) {
    const int month = dates::month(closing), year = dates::year(closing);
    // A discharge of 20231215 gives "20240115". One of 20240131 gives "20240231", which is no
    // calendar day but serves its use, since it is only compared as text.
    cutoff = month == 12 ? digits(year + 1, 4) + "01" + dates::day_text(closing)
                         : digits(year, 4) + digits(month + 1, 2) + dates::day_text(closing);
  } else {
    cutoff = "00000000";
  }
  // Only headers that carry a capitation number are tested. "1" and "5" keep the invoice that is
  // its own capitation invoice, "2" keeps those that belong to another, "4" drops both sorts; any
  // other value keeps all.
  if (h.whole(n::FACTCAPIT_NRO) > 0) {
    const std::string_view capitation = req.item("capitation");
    const bool own = h.get(n::FACTCAPIT_NUM) == h.get(n::LLAVE_NUM);
    if ((capitation == "1" || capitation == "5") && !own) return Verdict::Skip;
    if (capitation == "2" && own) return Verdict::Skip;
    if (capitation == "4") return Verdict::Skip;
  }
  return Verdict::Emit;
}

// The words are four characters, the width of ESTADO. An unknown state is shown as itself with
// blanks behind it.
std::string state_word(std::string_view state) {
  if (state == "0") return "ACT.";
  if (state == "1") return "RET.";
  if (state == "2") return "ANUL";
  if (state == "3") return "BLOQ";
  return std::string(state) + "   ";
}

std::string regime_name(std::string_view code) {
  static constexpr std::pair<const char*, const char*> kRegimes[] = {
      {"C", "CONTRIBUT"}, {"S", "SUBSIDIAD"}, {"V", "VINCULADO"}, {"P", "PARTICUL."},
      {"O", "OTRO TIPO"}, {"D", "DESP.CONT"}, {"E", "DESP.SUBS"}, {"F", "DESP.VINC"}};
  for (const auto& [c, name] : kRegimes)
    if (code == c) return name;
  // Also the answer for an invoice whose patient was not found, since assemble() then passes a
  // blank code.
  return "TODOS";
}

// The patient of the invoice, its age and the city the object shows.
void Report::patient() {
  // Has three outcomes. Without a patient the header's own name is shown; with a number that is
  // not on file the name, age and sex keep their starting values; in both cases the city is the
  // company's. Only a patient read from the file sets `patient_found` and brings its own city.
  const std::string_view id = h.get(n::IDPAC_NUM);
  patient_found = false;
  patient_city = std::string(req.company().get(rec::usuarios::CIUDAD));
  if (id == kNoPatient) {
    o.set(NOMBRE_PACIENTE, json_text(h.get(n::PACIENTE_NUM)));
    return;
  }
  if (!pacientes.read_by_key(id)) return;
  patient_found = true;
  const Record& p = pacientes.rec;
  patient_city = std::string(p.get(pa::CIUDAD));
  // The age is reckoned at the request's date, not at a date of the invoice.
  o.set(EDAD_PACI, routines::kq_edad(p.get(pa::NACIM), req.date()));
  o.set(SEXO, json_text(p.get(pa::SEXO)));
  o.set(NOMBRE_PACIENTE, json_text(p.get(pa::NOMBRE)));
}

void Report::quantities() {
  // The class quantities and the diagnosis come from a routine that takes its input in fixed-width
  // fields of a call block. It must run before lookups(), which builds the diagnosis key from
  // DIAG_FACT.
  routines::VoucherClassBlock b;
  move_text(b.server, sizeof b.server, req.server_name(30).field());
  move_text(b.directory, sizeof b.directory, "\\" + std::string(rtrim(req.company_dir())));
  move_text(b.invoice, sizeof b.invoice, h.get(n::LLAVE_NUM));
  routines::INVOICE_VOUCHER_CLASS_QUANTITIES(req, b);
  if (routines::return_failed(b))
    req.fail("KQ-2", std::string_view(b.code, 2), std::string_view(b.message, sizeof b.message));
  // Counts on the CANT_ keys standing side by side in the Key enum. There is no CANT_CL6: index 5
  // falls on CANT_CL5 and index 6 on CANT_CL7.
  for (int k = 0; k < 7; ++k) o.set(static_cast<Key>(CANT_CL0 + k), count_edit(b.quantity(k)));
  o.set(DIAG_FACT, json_text(std::string_view(b.diagnosis, 4)));
}

// The diagnosis, city and hospital service names.
void Report::lookups() {
  // The diagnosis key's first character is the code system: "1" for a code
  // that begins with a digit, "2" for any other.
  const std::string code(o.get(DIAG_FACT));
  // "A09 " becomes "2A09 " and "0123" becomes "10123". The slot is four characters wide even when
  // blank, so the first character can be read without a length test.
  const std::string key = std::string(1, code[0] >= '0' && code[0] <= '9' ? '1' : '2') + code;
  // A name that is not on file is replaced by its code, here and for the city and the service
  // below, so the reader still sees what was stored.
  o.set(NOM_ENF, enfermedad.read_by_key(key) ? json_text(enfermedad.rec.get(rec::enfermedad::NOMBRE)) : code);
  const Record* p = patient_found ? &pacientes.rec : nullptr;
  o.set(DIRECC, p ? json_text(p->get(pa::DIRECC)) : "");
  o.set(TEL, p ? json_text(p->get(pa::TELEFONO)) : "");
  o.set(CIUDAD, ciudad.read_by_key(patient_city) ? json_text(ciudad.rec.get(rec::ciudad::NOMBRE)) : json_text(patient_city));
  const std::string_view service = h.get(n::SERVIC_NUM);
  o.set(SERVICIO, serv_hosp.read_by_key(service) ? json_text(serv_hosp.rec.get(rec::serv_hosp::NOMBRE))
                                                  : json_text(service));
  o.set(CODIGO_SERHO, unsigned_image(service));
}

// The delivery document the header names: its date with the month's name
// and its stage.
void Report::delivery() {
  // Each text has at most 15 characters, the width of FECHA_ENTRE, with marks for day and year
  // that are replaced below: day 05 of month 3 in 2024 gives "MARZO 05/2024". A longer month name
  // would push the year out of the slot.
  static constexpr const char* kMonths[] = {"ENERO DD/AAAA",   "FEBRERO DD/AAAA", "MARZO DD/AAAA",
                                            "ABRIL DD/AAAA",   "MAYO DD/AAAA",    "JUNIO DD/AAAA",
                                            "JULIO DD/AAAA",   "AGOSTO DD/AAAA",  "SEPT. DD/AAAA",
                                            "OCTUBRE DD/AAAA", "NOVIEMB.DD/AAAA", "DICIEMB.DD/AAAA"};
  static constexpr const char* kStages[] = {"ENTREGA DE FACT A ARMADO", "DEVOL. DE ARMADO A FACT.",
                                            "ENTREGA DE ARMADO A RADIC", "DEVOL. DE RADIC. A ARMADO"};
  o.set(DOCUM_ARMA, unsigned_image(h.get(n::DOCUMARMARAD_NUM)));
  o.set(FECHA_ARMA, json_text(h.get(n::FECHAARMARADI_NUM)));
  // Without the document the delivery date and stage stay blank, while its number and date from
  // the header have already been set.
  if (!entregas.read_by_key(h.get(n::DOCUMARMARAD_NUM))) return;
  const Record& e = entregas.rec;
  const long long month = e.whole(rec::entregas::MES);
  // The month indexes the table, so it is checked first. A document number of zero shows no date,
  // even if a record with that number exists.
  if (h.whole(n::DOCUMARMARAD_NUM) != 0 && month >= 1 && month <= 12) {
    std::string text = kMonths[month - 1];
    text.replace(text.find("DD"), 2, json_text(e.get(rec::entregas::DIA)));
    text.replace(text.find("AAAA"), 4, json_text(e.get(rec::entregas::ANO)));
    o.set(FECHA_ENTRE, text);
  }
  const long long stage = e.whole(rec::entregas::ETAPA);
  if (stage >= 1 && stage <= 4) o.set(ESTA_ENTRE, kStages[stage - 1]);
}

// The object of a selected header, then its values.
Verdict Report::assemble() {
  // Fills the object from the header copy and the lookups, and can still answer Skip, from the
  // city filter or from values(). Nothing has been sent by then, so a dropped invoice leaves no
  // trace in the list.
  o.set(ACTIVIDAD, json_text(payer_activity));
  o.set(NOMBRE_ACT, actividad.read_by_key(payer_activity)
                        ? json_text(actividad.rec.get(rec::actividad::NOMBRE))
                        : "NO ASIGNADA");
  const std::string_view key = h.get(n::LLAVE_NUM);
  // "EVE" has no capitation number, "CAP" is the capitation invoice itself, "HIJ" belongs to
  // another one.
  o.set(TIPO_FACTU, h.whole(n::FACTCAPIT_NRO) == 0 ? "EVE" : h.get(n::FACTCAPIT_NUM) == key ? "CAP" : "HIJ");
  o.set(ESTADO, state_word(json_text(h.get(n::ESTADO_NUM))));
  // Ten positions for the payer and seven for the invoice key make the 17 of the slot. Any key
  // form but 2 leaves the ten blank, so the key keeps its place.
  o.set(LLAVE, (req.item_number("key-form") == 2 ? reporting : std::string(10, ' ')) + json_text(key));
  o.set(CUFE, json_text(h.get(n::CUFE_NUM)));
  o.set(FECHA_RAD_ELEC, json_text(h.get(n::FECHAFE_NUM)));
  o.set(ESTADOELEC, is_unwritten(h.get(n::CUFE_NUM)) ? "NO" : "SI");
  o.set(CONVENIO, json_text(h.get(n::CONVENIO_NUM)));
  o.set(NIT, unsigned_image(reporting));
  // The zone is that of the reported payer, the parent when grouped, whereas the activity above is
  // that of the header's own payer.
  const std::string zone = terceros.read_by_key(reporting) ? std::string(terceros.rec.get(t::ZONA)) : "  ";
  o.set(DESCRIPZONA_TER, zonas.read_by_key(rec::zone_key(zone)) ? json_text(zonas.rec.get(rec::zonas::DESCRIP)) : "");
  o.set(DESCRIP, json_text(h.get(n::DESCRIP_NUM)));
  o.set(ID_PACIENTE, json_text(h.get(n::IDPAC_NUM)));
  o.set(HABITACION, json_text(h.get(n::HAB_NUM)));
  o.set(ENVIO, json_text(h.get(n::ENVIO_NUM)));
  o.set(FECHA_ING, json_text(h.get(n::FECHA_ING)));
  o.set(FECHA_RET, json_text(h.get(n::FECHA_RET)));
  o.set(FECHA_PRE, json_text(h.get(n::FECHA_PRE)));
  o.set(FECHA_ENV, json_text(h.get(n::FECHAENV_NUM)));
  o.set(CONTRATO, json_text(h.get(n::CONTRATO_NUM)));
  o.set(COD_CIU, json_text(h.get(n::CIUDAD_NUM)));
  o.set(ENVIO_FURIPS, unsigned_image(h.get(n::ENVIO_FURIPS)));
  o.set(SEG_RIPS, json_text(h.get(n::SEGRIPS_NUM)));
  o.set(FECHA_CRE, json_text(h.get(n::FECHACRE_NUM)));

  patient();
  const std::string_view city_filter = req.item("patient-city");
  // An invoice without a patient passes any city. One whose patient is not on file is compared as
  // five blanks, not as the company's city that `patient_city` holds, and so fails for a real city
  // code. The test stands before quantities() to spare the dropped invoice its routine call and
  // lookups.
  if (city_filter != "*****" && h.get(n::IDPAC_NUM) != kNoPatient &&
      (patient_found ? std::string_view(patient_city) : std::string_view("     ")) != city_filter)
    return Verdict::Skip;
  quantities();
  lookups();
  o.set(POLIZA, json_text(h.get(n::NROPOL_NUM)));
  o.set(FACT_CAPIT, json_text(h.get(n::FACTCAPIT_NUM)));
  o.set(COSTO, json_text(h.get(n::COSTO_NUM)));
  const Record* p = patient_found ? &pacientes.rec : nullptr;
  const std::string regime = regime_name(p ? p->get(pa::TIPO) : " ");
  delivery();
  o.set(OPER, json_text(h.get(n::OPER_NUM)));
  o.set(OPER_MOD, json_text(h.get(n::OPERMOD_NUM)));
  o.set(OPER_BLOQ, json_text(h.get(n::OPERBLOQ_NUM)));
  o.set(FECHA_BLOQ, json_text(h.get(n::FECHAMOD_NUM)));
  o.set(CONT_CNCAP, json_text(h.get(n::CONTROLCAP_NUM)));
  o.set(NRO_AUTORI, json_text(h.get(n::NROAUTORI_NUM)));
  o.set(ANEXOS, json_text(h.get(n::OBSERV2_NUM)));
  o.set(OBSERV, json_text(h.get(n::OBSERV_NUM)));
  o.set(MYT, json_text(h.get(n::MYT_NUM)));
  o.set(TIPO_PACI, regime);
  o.set(READICADO_EXTER, json_text(h.get(n::RADICACION_EXT_NUM)));
  o.set(TIPOID_PACI, p ? json_text(p->get(pa::TIPO_ID)) : "");
  return values();
}

// A "3R" receipt of the configured client: its date and amount, and the
// operator who posted it in the journal of its month.
void Report::receipt_step(int k) {
  static constexpr const char* kFolders[] = {"\\ENE\\", "\\FEB\\", "\\MAR\\", "\\ABR\\", "\\MAY\\", "\\JUN\\",
                                             "\\JUL\\", "\\AGT\\", "\\SEP\\", "\\OCT\\", "\\NOV\\", "\\DIC\\"};
  // Each accepted receipt overwrites the date, amount and operator of the one before, so the
  // object shows the last of the table that qualifies.
  const std::string_view date = h.get(n::FECHA_ABON(k));
  o.set(FECHA_ABON_RECIBO, json_text(date));
  receipt = kept_in(Decimal::whole(h.num(n::VLR_ABON(k)).to_int()), 12, 0).to_int();
  const int month = dates::month(date);
  NameField name = req.company_root();
  // The journals lie in a folder per month: a receipt of 20240315 is looked up in
  // "\MAR\KQ-ARCHMOV.DAT" under the company's root. Hence the open and close for each receipt.
  if (month >= 1 && month <= 12) name.append(std::string(kFolders[month - 1]) + "KQ-ARCHMOV.DAT");
  File journal(req, rec::MOVIMIENTO_DIARIO, name);
  journal.error_detail = detail(12);
  journal.open_input();
  // Found by the journal's alternate key, with the receipt's sequence from the header. When it is
  // missing the operator is blank, also if an earlier receipt had set one.
  const bool found = journal.read_by_key(h.get(n::SECU_ABON(k)), kInvoiceKey);
  o.set(OPER_MOV, found ? json_text(journal.rec.get(rec::movimiento_diario::OPERADOR)) : "");
  journal.close();
}

void Report::credit_note() {
  Record& c = notas.rec;
  // The notes are searched by their invoice, through alternate key 1, and the first one found is
  // shown. Without one the key stays a blank and six zeros and the value 16 blanks.
  c.initialize();
  c.put(rec::nota_credito::LLAVEFACT, h.get(n::LLAVE_NUM));
  std::string key = " 000000";
  Decimal value;
  if (notas.start(1, Relation::Equal) && notas.next()) {
    key = json_text(c.get(rec::nota_credito::LLAVE));
    value = c.num(rec::nota_credito::TOTALNETO);
  }
  o.set(NOTA_CREDITO, key);
  o.set(VALOR_CREDITO, amount_edit(value));
}

// Narrowed after every addition, so a running sum has the same limits and decimals at each step as
// the final one.
Decimal add14(const Decimal& sum, const Decimal& amount) { return kept_in(sum + amount, 14, 2); }

// The amounts of the value and movement tables, the switches that still
// drop the invoice, the edited values and the credit note.
Verdict Report::values() {
  // Sums the header's two tables within the period. The lower limit holds only when earlier
  // invoices are asked for ("S"); the upper one holds in every case.
  const bool from_start = req.item("earlier-invoices") == "S";
  // The billed amounts are kept by month, so the limits are cut to year and month: a start of
  // "20240115" becomes "202401" and takes in the whole of January. The movements below are
  // compared by full date.
  const std::string start_month = s.start.substr(0, 6), end_month = s.end.substr(0, 6);
  Decimal gross;
  for (int k = 1; k <= n::kMonths; ++k) {
    const std::string_view period = h.get(n::FECHA_FACT(k));
    if (from_start && period < std::string_view(start_month)) continue;
    if (period > std::string_view(end_month)) continue;
    gross = add14(gross, h.num(n::VLR_FACT(k)));
  }
  // The receipt journal is read only for a company whose tax number is in this setting; a blank
  // setting switches it off for all.
  const bool client = !is_blank(Request::setting("receipt-journal-client-tax-number", "")) &&
                      listed_number(Request::setting("receipt-journal-client-tax-number", ""),
                                    req.company().num(rec::usuarios::NIT));
  const Decimal estimated = h.num(n::COPAGO_NUM);
  Decimal copays, payments, objections, notes_sum;
  receipt = 0;
  std::string latest = "00000000";
  for (int k = 1; k <= kMovements; ++k) {
    const std::string_view date = h.get(n::FECHA_ABON(k)), lot = h.get(n::CLASE_ABON(k));
    const Decimal amount = h.num(n::VLR_ABON(k));
    if (from_start && date < std::string_view(s.start)) continue;
    if (date > std::string_view(s.end)) continue;
    // Each movement lands in one sum, and the order of the tests decides which: "G" first is an
    // objection, "G" second a note, a receipt may be copayment, and the rest are payments.
    if (lot[0] == 'G') {
      objections = add14(objections, amount);
      latest = date;
      continue;
    }
    if (lot[1] == 'G') {
      notes_sum = add14(notes_sum, amount);
      latest = date;
      continue;
    }
    if (lot == "3R" && client && h.get(n::SECU_ABON(k)).substr(2, 6) != "000000") receipt_step(k);
    // Receipts count as copayment until they use up the estimate. With an estimate of 100 and
    // receipts stored as -60, -40 and -30, the first two are copayment; the sum is then zero and
    // the third is a payment. A receipt is not split: after -60, one of -70 would still go whole
    // to the copayments. Those past the cut-off are payments.
    if (lot[1] == 'R' && !estimated.is_zero() && copays + estimated > Decimal() &&
        (dates::month(cutoff) == 0 || date <= std::string_view(cutoff))) {
      copays = add14(copays, amount);
      continue;
    }
    payments = add14(payments, amount);
    if (date > std::string_view(latest)) latest = date;
  }
  o.set(FECHA_ABON, json_text(latest));
  // Taken off after the loop, so that the header's own copayments do not shift the split between
  // copayments and payments above.
  copays = add14(copays, -h.num(n::COPAGOS_NUM));
  if (from_start && gross.is_zero()) return Verdict::Skip;
  // A plain addition of all five, because the tables and the line above carry deductions with
  // their own sign.
  const Decimal net = add14(add14(add14(add14(gross, copays), payments), objections), notes_sum);
  if (req.item("zero-net") == "N" && net.is_zero()) return Verdict::Skip;
  // OPER_MOV is filled by receipt_step alone, so with this switch on and an operator named,
  // invoices without such a receipt drop out. The test has to follow the movement loop.
  if (req.item("movement-operator-switch") == "S" && !any4(req.item("movement-operator")) &&
      req.item("movement-operator") != std::string_view(o.get(OPER_MOV)))
    return Verdict::Skip;
  if (req.item("filed-only") == "S" && h.whole(n::MES_PRE) == 0) return Verdict::Skip;

  o.set(VLR_BRUTO, amount13(gross));
  o.set(VLR_COPAGOS, amount13(copays));
  o.set(VLR_GLOSAS, amount13(objections));
  o.set(VLR_NOTAS, amount13(notes_sum));
  o.set(VLR_NETO, amount13(net));
  // The key names the header's estimated copayment: it carries it.
  o.set(COPAGO_EST, amount13(estimated));
  const long long percentage = h.num(n::PORCENTCOP_NUM).abs().to_int() % 100;
  o.set(PORC_COPAGO, (percentage == 0 ? std::string(4, ' ') : edit(Decimal::whole(percentage), "ZZZZ")) + " ");
  o.set(VLR_RECIB, amount13(Decimal::whole(receipt)));
  o.set(VLR_ABONOS, amount13(payments));
  // The gross value goes to one of the two keys, filed or not filed, by whether the header has a
  // filing month; the other is blank.
  const bool filed = h.whole(n::MES_PRE) != 0;
  o.set(VLR_RADICADO, filed ? amount13(gross) : "");
  o.set(VLR_NORADICADO, filed ? "" : amount13(gross));
  o.set(LISTRIPS, h.get(n::LISTARIPS) == "S" ? "SI" : "NO");
  credit_note();
  return Verdict::Emit;
}

void Report::run(const std::string& control_area) {
  for (File* f : all) f->open_input();
  // The first position only checks that the prefix has a header at all; the second moves the file
  // again and is the one the scan reads from. Both can refuse the request, so they come before the
  // opening line of the list.
  position_prefix(req, numeracion, s);
  position_scan(req, numeracion, s);
  send(req, "{\"FACTURAS\":[");
  if (req.item("retotal") == "S") {
    routines::HeaderBatchBlock b;
    // The block is blanked before it is filled, so the fields not set here do not go to the
    // routine with chance contents.
    routines::blank_block(b);
    move_text(b.server, sizeof b.server, req.server_name(30).field());
    move_text(b.directory, sizeof b.directory, "\\" + std::string(rtrim(req.company_dir())));
    move_text(b.prefix, sizeof b.prefix, s.prefix);
    move_text(b.from, sizeof b.from, s.start);
    move_text(b.to, sizeof b.to, s.end);
    move_text(b.year, sizeof b.year, control_area);
    // Done before the first header is read, so that the report shows the new totals.
    routines::HEADER_BATCH_RECOMPUTE(req, b);
    if (routines::return_failed(b))
      req.fail("KQ-2", std::string_view(b.code, 2), std::string_view(b.message, sizeof b.message));
  }
  while (true) {
    o = Object();
    if (!numeracion.next()) break;
    // Copied before mark() and select(), which change `h` and not the file's record area.
    h.assign(numeracion.rec.bytes());
    mark();
    const Verdict v = select();
    if (v == Verdict::End) break;
    if (v == Verdict::Skip) continue;
    // Each object ends with a comma, the last one too; the blank object after the loop completes
    // the list.
    if (assemble() == Verdict::Emit) send(req, o, ',');
  }
  // A blank object closes every list, so the comma before it stays valid and a selection without
  // invoices still answers one object. A reader of the answer must expect it as the last entry.
  send(req, Object(), ' ');
  send(req, "]}");
  for (File* f : all) f->close();
}

void work(Request& req) {
  File regcont(req, rec::REGCONT, control_record_name(req));
  regcont.error_detail = detail(4);
  regcont.open_input();
  // Empty when the control file holds no record; it is used for the re-total alone, and the report
  // goes on without it.
  const std::string control_area = regcont.next() ? std::string(regcont.rec.get(rec::regcont::FECHA_CONTROL)) : "";
  regcont.close();
  const Selection s(req);
  if (s.step == "3") {
    Report(req).run(control_area);
  } else {
    // The check runs the same positioning as the report, so a selection that fails here with "01"
    // or "08" would fail there as well. No header is read or marked.
    File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
    numeracion.error_detail = detail(6);
    numeracion.open_input();
    if (s.step == "2")
      position_scan(req, numeracion, s);
    else
      position_prefix(req, numeracion, s);
    send(req, "\"Proceso Terminado\"");
    numeracion.close();
  }
  req.end_list();
}

// The items that the code reads with item_number are the ones marked true here; the two must be
// kept in step when an item is added. The widths also matter to the filters, whose "any" values
// fill the whole item.
const Endpoint kReport{kIdentifier,
                       {kSessionKey, kCompanyDir, kPathPiece,
                        {"step", 1},
                        {"prefix", 1},
                        {"parent-grouping", 1},
                        {"payer", 10, true},
                        {"date-kind", 1, true},
                        {"header-type", 1, true},
                        {"blocking-operator", 4},
                        {"remittance-1", 6, true},
                        {"remittance-2", 6, true},
                        {"remittance-3", 6, true},
                        {"remittance-4", 6, true},
                        {"remittance-5", 6, true},
                        {"state-selector", 1},
                        {"cost-centre", 4},
                        {"hospital-service", 2},
                        {"room", 4},
                        {"capitation", 1},
                        {"key-form", 1, true},
                        {"patient-city", 5},
                        {"earlier-invoices", 1},
                        {"zero-net", 1},
                        {"filed-only", 1},
                        {"start-date", 8},
                        {"end-date", 8},
                        {"movement-operator", 4},
                        {"movement-operator-switch", 1},
                        {"retotal", 1},
                        {"unused", 4}},
                       frames::current({.session_equal = true,
                                        .create = ConfigCreate::WriteOnUpdate,
                                        .missing = missing::kq2_identified(missing::kUser),
                                        .all_slashes = true,
                                        .company_record = true,
                                        .frame_detail = "bill-status-report-1",
                                        .company_detail = "bill-status-report-3",
                                        .session_detail = "bill-status-report-2"}),
                       work,
                       {&rec::REGCONT, &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_ACTIVIDAD, &rec::ARCHIVO_PACIENTES,
                        &rec::ARCHIVO_SERV_HOSP, &rec::ARCHIVO_CIUDAD, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_ENTREGAS,
                        &rec::ARCHIVO_ENFERMEDAD, &rec::NOTA_CREDITO, &rec::ARCHIVO_ZONAS, &rec::MOVIMIENTO_DIARIO,
                        &rec::ARCHIVO_USUARIOS, &rec::FACTURA_SERVICIOS},
                       {answers::kList},
                       "Answers the invoice status report: one object per header of a selection"};

}  // namespace

IPS_MODULE(kReport)
