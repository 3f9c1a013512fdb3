// invoice-print-surgical-concepts: the print data of one surgical invoice
// by billing concept.  A first pass over the class files collects the
// invoice's package surgeries (at most four) and orders them by date; a
// second pass posts every line of every voucher to its concept (the
// surgery, its fees and room, urgent consultations, pathology, drugs and
// supplies line by line) in the request's own work file, keyed by the
// surgery's order digit, the patient and the concept, and the answer lists
// the work file in key order.  Lines go out as built.
#include <array>

#include "endpoints/shared/print-road.h"
#include "frame/endpoint.h"
#include "frame/json.h"
#include "frame/work_names.h"
#include "records/archivo-cups.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-temporal-cq.h"
#include "records/archivo-terceros.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"

namespace {
using namespace ips;
using namespace ips::print_road;
namespace tb = rec::tablas;
namespace cq = rec::temporal_cq;

// Turns the vouchers of one invoice into a keyed work file and answers its records as a JSON list.
// The work function drives the order: collect_surgery fills the table of surgeries,
// order_surgeries fixes their places, and only then does voucher run, because the place found
// there becomes the first character of the work keys. For each voucher, line_step sorts the item
// lines and voucher_step posts the sums, both through accumulate. State that outlives a voucher
// sits in SurgicalConcepts, and patient_break posts what is still pending before end_step reads
// the file back.
constexpr const char* kIdentifier = "invoice-print-surgical-concepts";
constexpr Field kOtherPatientMark = text(14453, 1);
constexpr Field kOrderNumber = text(13433, 4);

// One package surgery of the invoice.
struct Surgery {
  // The zero defaults would sort a free slot ahead of any dated surgery, so order_surgeries tests
  // free() before it compares keys.
  std::string code, description, date = "00000000", order = "0000";
  bool free() const { return is_blank(code); }
  // Date and order number are fixed-width text, so a plain string comparison orders them:
  // "20240105" + "0007" comes before "20240105" + "0012".
  std::string order_key() const { return date + order; }
};

// What one voucher adds up before it posts its concepts.
struct VoucherAmounts {
  Decimal package{0, 2}, urgent{0, 2}, pathology{0, 2};
  // Index c holds concept c + 4, so the room charge of concept 08 is surgery[4].
  std::array<Decimal, 6> surgery{Decimal(0, 2), Decimal(0, 2), Decimal(0, 2),
                                 Decimal(0, 2), Decimal(0, 2), Decimal(0, 2)};  // concepts 04 to 09
  Decimal copayment{0, 2};
  std::string package_code, package_equivalent, surgery_code, surgery_equivalent;
  std::string date, patient_id;
};

// The state of one request. The members are built in the order they are declared, and order_digit
// reads the invoice key, so invoice must stay declared before it.
struct SurgicalConcepts {
  explicit SurgicalConcepts(Request& r)
      : req(r),
        per_patient(r.item("per-patient-option") == "S"),
        invoice(r, r.item("invoice-key")),
        pacientes(r, rec::ARCHIVO_PACIENTES, r.patient_name()),
        articulos(r, rec::MAESTRO_ARTICULOS, r.company_name(rec::MAESTRO_ARTICULOS.default_name)),
        cups(r, rec::ARCHIVO_CUPS, r.data_name(rec::ARCHIVO_CUPS.default_name)),
        tablas(r, rec::ARCHIVO_TABLAS, r.company_name(rec::ARCHIVO_TABLAS.default_name)),
        work(r, rec::ARCHIVO_TEMPORAL_CQ,
             private_timed_work_file_name(Request::temp_folder(), "AAAAT1T1T1", r.item("operator-code"), r.now14(),
                                          ".TEM"),
             FileOptions{.access = files::Access::Dynamic, .optional = true}),
        order_digit(as_digit(invoice.key[0])) {
    // The work file serves this request alone: its name is made from the operator code and the
    // current time, and nothing needs it once the answer is out.
    work.remove_at_end = true;
  }

  Request& req;
  bool per_patient;
  print_road::Invoice invoice;
  File pacientes, articulos, cups, tablas, work;
  std::string nit, dv;
  std::array<Surgery, 4> surgeries;
  // The second pass.
  char order_digit;
  // The tariff is replaced only by vouchers of a class above 0; a class 0 voucher works with the
  // one left by an earlier voucher.
  std::string tariff, patient_name, patient_id, current_patient, copayment_type;
  char class_digit = '0';
  // Both run across vouchers, unlike the sums in amounts. patient_break empties pending;
  // running_04 is not reset and tells patient_break whether concept 04 has received a positive
  // total.
  Decimal pending{0, 2}, running_04{0, 2};
  // Descriptions of the latest package surgery and the latest ordinary one; they stay in force for
  // the vouchers that follow, until another surgery of the same kind replaces them.
  std::string last_package, last_ordinary;
  VoucherAmounts amounts;
  bool first_of_file = false;
};

// ---- the surgery table ------------------------------------------------------------

void collect_surgery(SurgicalConcepts& s, const Record& v) {
  // Only class 1 vouchers are surgeries; voucher_step makes the same test in the second pass.
  if (v.whole(fs::CL) != 1) return;
  std::string tariff = v.str(fs::TARIF);
  // A voucher without a tariff of its own takes the first table code of the tariff record now in
  // the area.
  if (is_blank(tariff)) tariff = s.invoice.tarifas.rec.str(rec::tarifas::CODTABTAR(1));
  const std::string code = v.str(fs::ART(1)).substr(0, 12);
  // The integral package code in the tariff table is what makes a surgery a package; a surgery
  // that is not in the table, or has that field blank, is left out here and handled as ordinary by
  // voucher_step.
  if (!s.tablas.read_by_key(tariff + "1" + code) || is_blank(s.tablas.rec.get(tb::CODPAQINT))) return;
  for (Surgery& e : s.surgeries)
    if (e.free()) {
      // Takes the first free slot. Nothing merges equal codes, and with four slots taken a further
      // surgery is dropped without notice.
      e = {code, s.tablas.rec.str(tb::DESCRIPTAB), v.str(fs::FECHA), v.str(kOrderNumber)};
      return;
    }
}

// The first three surgeries by date and order number; a fourth keeps its place.
void order_surgeries(std::array<Surgery, 4>& t) {
  // The test is strict, so surgeries with equal keys keep the order in which they were found.
  auto earlier = [&](int a, int b) { return t[a].order_key() < t[b].order_key(); };
  if (t[1].free()) return;
  // Three neighbour swaps sort three slots. Keys C, B, A become B, C, A, then B, A, C, then A, B,
  // C; the last comparison is needed because the second swap may bring the smallest key into the
  // middle.
  if (earlier(1, 0)) std::swap(t[0], t[1]);
  if (t[2].free()) return;
  if (earlier(2, 1)) std::swap(t[1], t[2]);
  if (earlier(1, 0)) std::swap(t[0], t[1]);
}

std::string surgery_description(const SurgicalConcepts& s) {
  // Digits '1' to '4' give slots 0 to 3; any other digit gives an empty description rather than an
  // index outside the table.
  const int i = s.order_digit - '1';
  return i >= 0 && i < 4 ? s.surgeries[i].description : std::string();
}

// ---- the work file ----------------------------------------------------------------

void accumulate(SurgicalConcepts& s, int concept_number, const Decimal& amount, const std::string& description,
                const std::string& line_code = {}) {
  Record& w = s.work.rec;
  // The key is 71 characters: 1 digit, 50 of name, 2 of concept and 18 of line code, blank for
  // concepts that are not kept line by line. The digit is the one standing at the call:
  // voucher_step sets it before its own posts, while line_step posts with the value already there.
  const std::string key = std::string(1, s.order_digit) + fit(s.patient_name, 50) + digits(concept_number, 2) +
                          (line_code.empty() ? std::string(18, ' ') : fit(line_code, 17) + " ");
  // Concepts 01 and 04 are the surgery lines themselves; they alone carry the date, copayment,
  // patient and procedure codes.
  const bool with_codes = concept_number == 1 || concept_number == 4;
  const VoucherAmounts& a = s.amounts;
  // The copayment is kept in whole units and without its sign.
  const Decimal copayment(print_road::whole_part(a.copayment, 10).abs().to_int(), 0);
  // The first post under a key creates the record and fixes its date and codes; later posts only
  // add to the value and copayment, so those fields remain the first voucher's.
  if (!s.work.read_by_key(key)) {
    w.initialize();
    w.put(cq::LLAVE, key);
    w.put(cq::DESCRIPCION, description);
    w.set(cq::VALOR, amount);
    if (with_codes) {
      w.put(cq::FECHA, a.date);
      w.set(cq::COPAGO, copayment);
      w.put(cq::ID_PACIENTE, a.patient_id);
      w.put(cq::PROCEDIMIENTO, concept_number == 1 ? a.package_code : a.surgery_code);
      w.put(cq::EQUIVALENCIA, concept_number == 1 ? a.package_equivalent : a.surgery_equivalent);
    }
    s.work.write();
    return;
  }
  // A surgery line may have been created before its description was known; a later post fills it
  // in, but one already there is not replaced.
  if (is_blank(w.get(cq::DESCRIPCION)) && with_codes)
    w.put(cq::DESCRIPCION, concept_number == 1 ? surgery_description(s) : s.last_ordinary);
  w.set(cq::VALOR, print_road::amount_field(w.num(cq::VALOR) + amount));
  if (with_codes) w.set(cq::COPAGO, kept_in(w.num(cq::COPAGO) + copayment, 10, 0));
  s.work.rewrite();
}

// ---- the lines of a voucher --------------------------------------------------------

std::string article_description(SurgicalConcepts& s, const Record& v, int k) {
  // Articles are stored under a "0" followed by the code. When there is no such record, the first
  // two characters of the code choose a general text.
  if (s.articulos.read_by_key("0" + v.str(fs::ART(k))))
    return s.articulos.rec.str(rec::maesart::ART_DESCRIPCION).substr(0, 30);
  const std::string group = v.str(fs::ART(k)).substr(0, 2);
  return group == "PO"   ? "MEDICAMENTO POS"
         : group == "NP" ? "MEDICAMENTO NOPOS"
         : group == "MQ" ? "MATERIAL QUIRURGICO"
         : group == "MO" ? "MATERIAL DE OSTEOSINTESIS"
                         : "OTROS MEDICAMENTOS";
}

std::string tariff_description(SurgicalConcepts& s, const Record& v, int k) {
  const std::string code = v.str(fs::ART(k)).substr(0, 12);
  // Uses the tariff and class digit that voucher set for this voucher; a code missing from the
  // table is shown as its own description.
  if (s.tablas.read_by_key(s.tariff + s.class_digit + code)) return s.tablas.rec.str(tb::DESCRIPTAB);
  return code;
}

bool is_one_of(const std::string& code, std::initializer_list<std::string_view> codes) {
  // The item code is a 17-character field, so each short code is padded to that width and must
  // match whole, not as a prefix.
  for (std::string_view c : codes)
    if (code == fit(c, 17)) return true;
  return false;
}

// Sends one item line to its concept; the order of the tests decides. Concepts 10 and 11 are
// written at once, one record per code. The urgent and pathology sums wait for voucher_step of the
// same voucher, and whatever matches no test waits in pending for patient_break.
void line_step(SurgicalConcepts& s, const Record& v, int k) {
  const Decimal value = v.num(fs::VLR(k));
  if (value.is_zero()) return;
  const std::string code = v.str(fs::ART(k));
  const long long cls = v.whole(fs::CL);
  // This test comes first, so a line of a 'P' invoice marked "D" for a patient other than the
  // header's goes to concept 10 whatever its class or code.
  if (v.get(fs::FACTURA)[0] == 'P' && v.get(fs::ID_HISTORIA) != s.invoice.numeracion.rec.get(n::IDPAC_NUM) &&
      v.get(kOtherPatientMark) == "D") {
    accumulate(s, 10, value, cls == 0 ? article_description(s, v, k) : tariff_description(s, v, k), code);
  } else if (cls == 1) {
    // surgeries are posted by the voucher step
  } else if (cls == 0 && (code.compare(0, 2, "99") == 0 || code.compare(0, 2, "MO") == 0)) {
    accumulate(s, 11, value, article_description(s, v, k), code);
  } else if (cls == 0 && code.compare(2, 11, "J06BI007701") == 0 && code.compare(13, 2, "  ") == 0) {
    accumulate(s, 11, value, article_description(s, v, k), code);
  } else if (code.compare(0, 2, "87") == 0 || code == fit("939400", 17)) {
    // No class test here: a class 0 line with such a code also lands in concept 11 and takes its
    // text from the tariff table, not the article file.
    accumulate(s, 11, value, tariff_description(s, v, k), code);
  } else if (code == fit("890701", 17)) {
    s.amounts.urgent = print_road::amount_field(s.amounts.urgent + value);
  } else if (is_one_of(code, {"898201", "898002", "898003", "898006", "898007", "898101", "898221", "898241"})) {
    s.amounts.pathology = print_road::amount_field(s.amounts.pathology + value);
  } else {
    s.pending = print_road::amount_field(s.pending + value);
  }
}

// Must run after line_step has seen every item of the voucher, since it posts the urgent and
// pathology sums gathered there.
void voucher_step(SurgicalConcepts& s, const Record& v) {
  VoucherAmounts& a = s.amounts;
  const Decimal deduction = v.num(fs::VALOR_DES_CON_SIGNO);
  // A positive deduction comes off the urgent sum if there is one, otherwise off the package. The
  // package may start below zero: a deduction of 20000 and lines worth 500000 end as 480000.
  if (deduction > Decimal(0, 2)) {
    if (!a.urgent.is_zero())
      a.urgent = print_road::amount_field(a.urgent - deduction);
    else
      a.package = print_road::amount_field(a.package - deduction);
  }
  const bool surgery = v.whole(fs::CL) == 1;
  if (surgery) {
    const std::string code = v.str(fs::ART(1)).substr(0, 12);
    std::string description, package, equivalent;
    if (s.tablas.read_by_key(s.tariff + s.class_digit + code)) {
      description = s.tablas.rec.str(tb::DESCRIPTAB);
      package = s.tablas.rec.str(tb::CODPAQINT);
      equivalent = s.tablas.rec.str(tb::CODRIPSTAB);
    }
    // A blank package code, or no table record at all, means an ordinary surgery whose item lines
    // are split over the concepts; a package adds its six lines into concept 01 alone.
    if (is_blank(package)) {
      s.last_ordinary = description;
      a.surgery_code = code;
      a.surgery_equivalent = equivalent.substr(0, 10);
      static constexpr int kLineOf[] = {1, 2, 3, 4, 6, 5};  // concepts 04 to 09: the procedure, fees, room, material
      for (int c = 0; c < 6; ++c) a.surgery[c] = print_road::amount_field(a.surgery[c] + v.num(fs::VLR(kLineOf[c])));
    } else {
      s.last_package = description;
      a.package_code = code;
      a.package_equivalent = package;
      for (int k = 1; k <= 6; ++k) a.package = print_road::amount_field(a.package + v.num(fs::VLR(k)));
    }
  }
  // The surgery's place in the table.
  s.order_digit = '1';
  if (surgery) {
    const std::string code = v.str(fs::ART(1));
    // Slot 0 needs no test because '1' is already set, and a surgery found in no later slot keeps
    // it too. A match in slot 2 gives '3'. The table holds codes cut to 12 characters, hence the
    // padding before the comparison.
    for (int i = 1; i < 4; ++i)
      if (!s.surgeries[i].free() && code == fit(s.surgeries[i].code, 17)) {
        s.order_digit = static_cast<char>('1' + i);
        break;
      }
  }
  struct Concept {
    int number;
    const char* text;  // nullptr: the surgery's own description
  };
  static constexpr Concept kConcepts[] = {{1, nullptr},
                                          {2, "CONSULTA DE URGENCIAS"},
                                          {3, "ESTUDIO COLORACION BASICA"},
                                          {4, nullptr},
                                          {5, "HONORARIOS DEL CIRUJANO"},
                                          {6, "HONORARIOS DE AYUDANTIA"},
                                          {7, "HONORARIOS DE ANESTESIA"},
                                          {8, "DERECHOS DE SALA"},
                                          {9, "MATERIAL QUIRURGICO"}};
  for (const Concept& c : kConcepts) {
    Decimal amount = c.number == 1   ? a.package
                     : c.number == 2 ? a.urgent
                     : c.number == 3 ? a.pathology
                                     : a.surgery[c.number - 4];
    const std::string description = c.number == 1   ? surgery_description(s)
                                    : c.number == 4 ? s.last_ordinary
                                                    : std::string(c.text);
    if (c.number == 4) s.running_04 = print_road::amount_field(s.running_04 + amount);
    // Other concepts post only when positive. Concept 04 also posts at zero once an ordinary
    // surgery has been described, which still brings the voucher's copayment to that line.
    if (amount > Decimal(0, 2) || (c.number == 4 && !is_blank(description)))
      accumulate(s, c.number, amount, description);
  }
}

// The other lines of the patient just finished go to the surgery line.
void patient_break(SurgicalConcepts& s, const std::string& next_patient) {
  // Must be called while patient_name and order_digit still belong to the finished patient, as
  // accumulate builds the key from them. Without the per-patient option it runs once, after the
  // last voucher.
  if (!s.pending.is_zero()) {
    const std::string description = !is_blank(s.last_ordinary) ? s.last_ordinary : s.last_package;
    accumulate(s, s.running_04 > Decimal(0, 2) ? 4 : 1, s.pending, description);
  }
  s.pending = Decimal(0, 2);
  s.current_patient = next_patient;
}

void voucher(SurgicalConcepts& s, const Record& stored) {
  Record v = stored;  // the date rule changes the print's copy only
  const std::string patient = v.str(fs::ID_HISTORIA);
  // The first voucher of a file only sets the current patient; otherwise the cleared value would
  // differ from it and cause a break.
  if (s.first_of_file) {
    s.first_of_file = false;
    s.current_patient = patient;
  }
  // Has to come before the name is replaced below, or the pending amount would be posted under the
  // next patient.
  if (s.per_patient && patient != s.current_patient) patient_break(s, patient);
  // An 'A' invoice line dated before the header's admission date is printed with that date.
  if (v.get(fs::FACTURA)[0] == 'A' && v.get(fs::FECHA) < s.invoice.numeracion.rec.get(n::FECHA_ING))
    v.put(fs::FECHA, s.invoice.numeracion.rec.get(n::FECHA_ING));
  s.class_digit = as_digit(v.get(fs::CL)[0]);
  if (v.whole(fs::CL) > 0) s.tariff = s.invoice.tariff_code(v);
  if (s.per_patient) {
    // A patient without a record is listed under the identification, so the key still tells
    // patients apart.
    s.patient_name = s.pacientes.read_by_key(patient) ? s.pacientes.rec.str(rec::pacientes::NOMBRE) : patient;
    s.patient_name = fit(s.patient_name, 50);
    s.patient_id = patient;
  } else {
    // A blank name gives all patients the same key part, which merges their amounts into one set
    // of lines.
    s.patient_name.clear();
    s.patient_id.clear();
  }
  // Each voucher starts from zero sums; whatever must last longer is kept outside amounts.
  s.amounts = VoucherAmounts{};
  s.amounts.copayment = v.num(fs::COPAGO_CON_SIGNO).rescaled(2);
  s.amounts.date = v.str(fs::FECHA);
  s.amounts.patient_id = s.patient_id;
  s.copayment_type = v.str(fs::TIPO_COPAGO);  // the invoice's last voucher's, on every line
  for (int k = 1; k <= fs::kItemLines; ++k) line_step(s, v, k);
  voucher_step(s, v);
}

// ---- the answer -------------------------------------------------------------------

std::string answer_line(const SurgicalConcepts& s, const Record* w) {
  // A null record asks for the closing element: blank values and no comma after it, so the list
  // ends properly even when the work file is empty.
  const bool blank = w == nullptr;
  auto get = [&](const Field& f) { return blank ? std::string() : w->str(f); };
  JsonElement e;
  e.pair("PREFIJO", get(cq::ORDEN), 1)
      .pair("PACIENTE", get(cq::PACIENTE), 50)
      .pair("COD", get(cq::CONCEPTO), 2)
      .pair("MAT", get(cq::CODIGO_LINEA) + get(cq::RELLENO), 18)
      .pair("CONCEPTO", get(cq::DESCRIPCION), 30)
      .pair("VALOR", blank ? "" : edited(Picture::Amount, w->num(cq::VALOR)), 15)
      .pair("IDPAC", get(cq::ID_PACIENTE), 15)
      .pair("FECHA", get(cq::FECHA), 8)
      .pair("CODIGO", get(cq::PROCEDIMIENTO), 12)
      .pair("COPAGO", get(cq::COPAGO), 10)
      .pair("TIPO_COPAGO", blank ? "" : s.copayment_type, 1)
      .pair("LLAVE", get(cq::LLAVE), 71, {.after_colon = 1})
      .pair("NIT", blank ? "" : s.nit, 10, {.after_colon = 3})
      .pair("DV", blank ? "" : s.dv, 1)
      .pair("CODEQUIV", get(cq::EQUIVALENCIA), 10);
  return e.text(blank ? ' ' : ',');
}

void end_step(SurgicalConcepts& s) {
  // Reopening for input puts the reading at the first key, whatever record the last post touched.
  s.work.close();
  s.work.open_input();
  while (s.work.next()) print_road::send_line(s.req, answer_line(s, &s.work.rec), print_road::Send::Raw);
  print_road::send_line(s.req, answer_line(s, nullptr), print_road::Send::Raw);
  print_road::send_line(s.req, "]}", print_road::Send::Raw);
}

void work(Request& req) {
  SurgicalConcepts s(req);
  // Opening for output leaves an empty file; it is then reopened for both reading and writing,
  // which accumulate needs to look up a key and rewrite it.
  s.work.open_output();
  s.work.close();
  s.work.open_io();
  File* files[] = {&s.invoice.terceros, &s.pacientes, &s.invoice.numeracion, &s.articulos,
                   &s.cups,             &s.tablas,    &s.invoice.tarifas};
  for (File* f : files) f->open_input();
  print_road::send_line(req, "{\"FACTURA\":[", print_road::Send::Raw);
  // The first pass: the header, agreement and payer of every class file
  // that holds the invoice, and its package surgeries.
  s.invoice.scan(
      print_road::kInvoiceOnly, "",
      [&] {
        s.nit = s.invoice.billed_nit();
        s.dv = s.invoice.terceros.rec.str(rec::terceros::DV);
      },
      [&](Record& v) { collect_surgery(s, v); });
  // Belongs between the passes: voucher_step turns a surgery's slot into its order digit, so the
  // slots may not move once posting begins.
  order_surgeries(s.surgeries);
  // The second pass: every voucher posted to its concepts.
  s.invoice.header_each_file = false;
  // The per-file step here only resets the patient tracking; nit and dv keep what the first pass
  // stored.
  s.invoice.scan(print_road::kInvoiceOnly, "", [&] {
        s.current_patient.clear();
        s.first_of_file = true;
      },
      [&](Record& v) { voucher(s, v); });
  // No further patient arrives to trigger the last break, so the amounts still pending are posted
  // here, before the work file is read back.
  patient_break(s, s.current_patient);
  end_step(s);
  for (File* f : {&s.invoice.tarifas, &s.invoice.terceros, &s.pacientes, &s.invoice.numeracion, &s.articulos,
                  &s.cups, &s.tablas})
    f->close();
  req.end_list();
}

const Endpoint kInvoicePrintSurgicalConcepts{
    kIdentifier,
    {kSessionKey, kCompanyDir, kPathPiece, {"invoice-key", 7}, {"per-patient-option", 1}, {"operator-code", 4}},
    print_road::kPrintFrame, work,
                             {&rec::ARCHIVO_TEMPORAL_CQ, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_PACIENTES,
                              &rec::ARCHIVO_NUMERACION, &rec::MAESTRO_ARTICULOS, &rec::ARCHIVO_CUPS,
                              &rec::ARCHIVO_TABLAS, &rec::ARCHIVO_TARIFAS, &rec::FACTURA_SERVICIOS},
                             {answers::kList},
    "Answers the print data of one invoice grouped by surgical concepts"};

}  // namespace

IPS_MODULE(kInvoicePrintSurgicalConcepts)
