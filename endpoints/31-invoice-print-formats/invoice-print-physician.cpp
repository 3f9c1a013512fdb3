// invoice-print-physician: the print data of one invoice in the physician
// format, one object of 24 values per printed line, each naming the
// physician who gave the service and the physician's specialty.  The line
// values are cleared after every written line, so the voucher's own values
// reach its first written line only; the payer's NIT and DV stand on every
// line.  The patient code of a voucher is read as the system writes codes
// (punctuation and blanks dropped, digits right-aligned with zeros).
#include "endpoints/shared/print-road.h"
#include "frame/endpoint.h"
#include "frame/json.h"
#include "frame/setting_lists.h"
#include "records/archivo-cups.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"

namespace {
using namespace ips;
using namespace ips::print_road;

constexpr const char* kIdentifier = "invoice-print-physician";
// A code that normalises to 1: twelve zeros, the digit and two blanks. It equals only the
// 15-character text that normalised_patient returns, so a raw stored code must not be compared
// with it.
constexpr std::string_view kUnregistered = "0000000000001  ";

// The line values; a written line clears them all.
struct LineValues {
  // Two defaults carry weight. The key is nine characters long because object takes key.substr(3)
  // even for a blank line, and the concept text is 40 blanks because surgery_breakdown replaces
  // characters from position 36, which would throw on a shorter string.
  std::string description, date = "00000000", key = "  0000000", sequence = "000", concept_text = std::string(40, ' '),
                           patient_id, patient_name, physician = "0000000000", copayment = "0000000000", code, age,
                           sex, specialty, authorization, diagnosis;
  Decimal quantity{0, 2}, value{0, 2}, tax{0, 2};
};

// The state of one request. The voucher functions fill line, write_line sends and resets it, and
// whatever has to outlast a written line (nit, dv, voucher_key, tariff, cls, material) is held
// outside it.
struct Physician {
  explicit Physician(Request& r)
      : req(r),
        invoice(r, r.item("invoice-key")),
        summary(r.item("drug-summary") == "N"),
        pacientes(r, rec::ARCHIVO_PACIENTES, r.patient_name()),
        articulos(r, rec::MAESTRO_ARTICULOS, r.company_name(rec::MAESTRO_ARTICULOS.default_name)),
        cups(r, rec::ARCHIVO_CUPS, r.data_name(rec::ARCHIVO_CUPS.default_name)),
        tablas(r, rec::ARCHIVO_TABLAS, r.company_name(rec::ARCHIVO_TABLAS.default_name)),
        especialidades(r, rec::ARCHIVO_ESPECIALIDAD, r.data_name(rec::ARCHIVO_ESPECIALIDAD.default_name)) {}

  Request& req;
  print_road::Invoice invoice;
  // True when the item "drug-summary" is "N"; any other value leaves it false.
  bool summary;
  File pacientes, articulos, cups, tablas, especialidades;
  LineValues line;
  std::string nit, dv;     // per class file, on every line
  std::string voucher_key;  // the voucher's own key, on every line of it
  // Set by voucher_values only for a class above 0; a class 0 voucher leaves the former tariff
  // standing.
  std::string tariff;
  char cls = '0';
  // Reset for each voucher, set when a class 0 item has group "99", and read by drug_summary_line
  // to choose its text.
  bool material = false;
};

// Builds one printed object. A separator of ' ' asks for the blank form, in which keep and amount
// empty the zero-filled texts and the figures that would otherwise show. NIT, DV and LLAVE_FACT
// come from p and not from x, so they survive the reset after each line. LLAVE joins description,
// date, key and sequence as 40 + 8 + 9 + 3 = 60 characters.
std::string object(const LineValues& x, const Physician& p, std::string_view doctor, std::string_view specialty,
                   char separator) {
  const bool blank = separator == ' ';
  auto amount = [&](const Decimal& v) { return blank ? std::string() : edited(Picture::Amount, v); };
  auto keep = [&](const std::string& v) { return blank ? std::string() : v; };
  JsonElement e;
  e.pair("DETALLE", x.description, 40)
      .pair("FECHA", keep(x.date), 8)
      .pair("LLAVE_FACT", keep(p.voucher_key), 9)
      .pair("SECU", keep(x.sequence), 3)
      .pair("NIT", keep(p.nit), 10, {.after_colon = 3})
      .pair("CONCEPTO", x.concept_text, 40)
      .pair("CANT", amount(x.quantity), 15)
      .pair("VALOR", amount(x.value), 15)
      .pair("IDPAC", x.patient_id, 15)
      .pair("PACIENTE", x.patient_name, 50)
      .pair("MEDICO", keep(x.physician), 10)
      .pair("DESCRIP_MEDICO", doctor, 50)
      .pair("COPAGO", keep(x.copayment), 10)
      .pair("CODIGO", x.code, 12)
      .pair("EDAD", x.age, 4)
      .pair("SEXO", x.sex, 4)
      .pair("ESPEC", x.specialty, 3)
      .pair("NOMBRE_ESPEC", specialty, 60)
      .pair("AUTOR", x.authorization, 8)
      .pair("DIAGN", x.diagnosis, 4)
      .pair("IVA", amount(x.tax), 15)
      .pair("DV", keep(p.dv), 1, {.after_colon = 4})
      .pair("LLAVE", blank ? std::string() : fit(x.description, 40) + x.date + x.key + x.sequence, 60, {.after_colon = 5})
      .pair("NRO_FACT", keep(x.key.substr(3)), 6);
  return e.text(separator);
}

// Sends the line if it has a value, then resets it. A zero line returns before the reset, so the
// voucher's values wait for the next line that has one: with item 1 at 0 and item 2 at 500, the
// line of item 2 carries the patient description, date and co-payment.
void write_line(Physician& p) {
  LineValues& x = p.line;
  if (x.value.is_zero()) return;
  File& terceros = p.invoice.terceros;  // the payer's values were taken at the header read
  // This lookup moves the shared terceros record from the payer to the physician, so from here on
  // its rec no longer describes the payer. A physician not on file prints an empty name.
  const std::string doctor = terceros.read_by_key(x.physician) ? terceros.rec.str(rec::terceros::NOMBRE) : "";
  const std::string specialty = p.especialidades.read_by_key(fit(x.specialty, 3))
                                    ? p.especialidades.rec.str(rec::especialidad::DESCRIP_ESP).substr(0, 60)
                                    : "";
  print_road::send_line(p.req, object(x, p, doctor, specialty, ','));
  x = LineValues{};
}

// ---- the lines of one voucher ------------------------------------------------

struct Entry {
  std::string description, equivalent;
  long long group = 0;
};
// Looks the procedure up under p.tariff and p.cls, so voucher_values must already have run for
// this voucher.
Entry tariff_entry(Physician& p, std::string_view procedure) {
  const print_road::TariffEntry t = print_road::tariff_entry(p.tablas, p.tariff, p.cls, procedure);
  return {t.description, t.equivalent, t.group};
}

// One line for item k. The voucher total that voucher_lines left in value is replaced by the
// item's own amount, so write_line skips items without one.
void service_line(Physician& p, const Record& v, int k) {
  const std::string procedure = v.str(fs::ART(k)).substr(0, 12);
  const Entry t = tariff_entry(p, procedure);
  const long long year = v.whole(fs::FECHA_ANO);
  p.line.concept_text = fit(t.description, 30) + std::string(10, ' ');
  // The text is 40 wide; two blanks and the seven-character equivalent replace its last nine
  // positions, 31 to 39, and leave the width unchanged.
  if (p.tariff != "IS" && year > 1) p.line.concept_text.replace(31, 9, "  " + fit(t.equivalent, 7));
  p.line.code = !is_blank(t.equivalent) && year <= 2001 ? fit(t.equivalent, 11) + " " : procedure;
  p.line.value = v.num(fs::VLR(k));
  p.line.quantity = v.num(fs::CANT(k));
  p.line.physician = unsigned_image(v.get(fs::MED_OTR));
  p.line.sequence = digits(k, 3);
  write_line(p);
}

// Prints a surgery as up to five lines, one for each of items 2 to 6 that has an amount, all under
// the procedure code of item 1. Since write_line resets the line, the description, group and code
// stand on the first written role only; a later one has 36 blanks and its role word, such as
// "H.AY".
void surgery_breakdown(Physician& p, const Record& v) {
  const std::string procedure = v.str(fs::ART(1)).substr(0, 12);
  const Entry t = tariff_entry(p, procedure);
  p.line.concept_text = fit(t.description, 30) + " GR" + edited(Picture::GroupNumber, Decimal(t.group, 0)) + "     ";
  p.line.code = !is_blank(t.equivalent) && v.whole(fs::FECHA_ANO) <= 1 ? fit(t.equivalent, 11) + " " : procedure;
  struct Role {
    const char* word;
    int item;
    Field physician;
    // When set, the line gets a physician of ten zeros and the physician field of that row is not
    // read, as for M.QX and SALA.
    bool zeros;
    const char* sequence;
  };
  const Role roles[] = {{"H.QX", 2, fs::MED_CIR, false, "002"}, {"H.AY", 3, fs::MED_AYU, false, "003"},
                        {"ANES", 4, fs::MED_ANE, false, "004"}, {"M.QX", 5, fs::MED_OTR, true, "005"},
                        {"SALA", 6, fs::MED_OTR, true, "006"}};
  for (const Role& r : roles) {
    // Positions 36 to 39 hold the role word, so each pass overwrites the word of a role that was
    // skipped. A word of another length would change the width of the text.
    p.line.concept_text.replace(36, 4, r.word);
    p.line.value = v.num(fs::VLR(r.item));
    p.line.physician = r.zeros ? std::string("0000000000") : unsigned_image(v.get(r.physician));
    p.line.sequence = r.sequence;
    write_line(p);
  }
}

void drug_line(Physician& p, const Record& v, int k) {
  // The article key is the item code with a "0" in front; an article not on file prints as
  // "DROGA".
  const std::string name = p.articulos.read_by_key("0" + v.str(fs::ART(k)))
                               ? p.articulos.rec.str(rec::maesart::ART_DESCRIPCION)
                               : std::string("DROGA");
  p.line.concept_text = fit(name, 40);
  p.line.code = v.str(fs::ART(k)).substr(0, 12);
  p.line.value = v.num(fs::VLR(k));
  p.line.quantity = v.num(fs::CANT(k));
  p.line.physician = unsigned_image(v.get(fs::MED_OTR));
  p.line.sequence = digits(k, 3);
  write_line(p);
}

// ---- the values of a voucher ---------------------------------------------------

// The patient code as the system writes it: blanks and punctuation dropped
// from its first 13 characters, the rest right-aligned, and zeros in front
// when only digits remain; then two blanks.
std::string normalised_patient(std::string_view code) {
  static constexpr std::string_view kDropped = " -+*/!#?&()=^,.:;@";
  std::string kept;
  // Reading 13 characters at most keeps kept.size() within 13, so the unsigned subtraction in the
  // return cannot wrap. For example, "12.345.678" keeps 12345678, gets five zeros in front and
  // becomes "0000012345678" plus two blanks.
  for (char c : code.substr(0, 13))
    if (kDropped.find(c) == std::string_view::npos) kept += c;
  const char fill = all_digits(kept) ? '0' : ' ';
  return std::string(13 - kept.size(), fill) + kept + "  ";
}

// Works on whatever record pacientes holds, so call it only after a successful read of the
// voucher's patient.
std::string identification_part(Physician& p) {
  return print_road::detail_identification(p.pacientes.rec, p.invoice,
                                           {.payers = Request::setting("affiliation-number-payer", ""), .width = 13});
}

// Loads the voucher's values into the line before any of its lines is built. It changes v, so the
// caller must pass a copy.
void voucher_values(Physician& p, Record& v) {
  LineValues& x = p.line;
  const Record& h = p.invoice.numeracion.rec;
  const char prefix = v.get(fs::PREFIJO)[0];
  // Runs before the date is taken below, because it may change the date in v.
  print_road::raise_to_admission(prefix, v, h);
  p.cls = as_digit(v.get(fs::CL)[0]);
  if (p.cls > '0') p.tariff = p.invoice.tariff_code(v);
  x.date = v.str(fs::FECHA);
  // A text comparison: blanks sort below "0   " and an equal code is not greater, so neither
  // counts as a diagnosis.
  if (v.get(fs::COD_DIAG_ESTAD(1)) > std::string_view("0   ")) x.diagnosis = v.str(fs::COD_DIAG_ESTAD(1));
  x.key = v.str(fs::LLAVE);
  x.key[2] = as_digit(x.key[2]);
  // Copied after the third character has been put in digit form, so LLAVE_FACT and the line's own
  // key agree on the first line.
  p.voucher_key = x.key;
  const std::string code = normalised_patient(v.get(fs::ID_HISTORIA));
  v.put(fs::ID_HISTORIA, code);
  // A voucher that wrote no line leaves its values in place, and the branch for an unknown patient
  // sets neither age nor sex, so both are emptied first.
  x.age.clear();
  x.sex.clear();
  // The unregistered code skips the read altogether. In both cases the voucher's own DETALLE
  // stands in for the patient's name.
  if (code == kUnregistered || !p.pacientes.read_by_key(code)) {
    x.description = v.str(fs::DETALLE).substr(0, 40);
  } else {
    const Record& r = p.pacientes.rec;
    const char invoice_prefix = p.invoice.key[0];
    // Invoices whose key begins with P or T leave the description empty; the others join surname,
    // first name in ten characters and identification.
    x.description = invoice_prefix == 'P' || invoice_prefix == 'T'
                        ? std::string()
                        : r.str(pac::_1ER_APEL) + " " + fit(r.str(pac::_1ER_NOM), 10) + " " + identification_part(p);
    x.sex = r.str(pac::SEXO) + " ";
    x.age = v.str(fs::EDAD_ELAB);
  }
  x.specialty = v.str(fs::ESPEC_ELAB);
  x.authorization = v.str(fs::NRO_AUTOR_ELAB).substr(0, 8);
  x.copayment = p.invoice.copayment(v);
  x.tax = v.num(fs::VLR_IVA);
  x.quantity = Decimal(0, 2);
  // voucher_lines adds the items onto this value, so it has to start at zero; a total left by a
  // voucher that wrote nothing would otherwise be counted again.
  x.value = Decimal(0, 2);
  p.material = false;
}

// A drug voucher as one line.
void drug_summary_line(Physician& p, const Record& v) {
  // The value here is the voucher total. A negative total is tested first, so a return prints as
  // such even when the voucher holds material.
  p.line.concept_text = fit(p.line.value < Decimal(0, 2) ? "MENOS DEVOLUCION DROGA"
                            : p.material                 ? "MATERIAL SEG. ART 57"
                                                         : "DROGAS",
                            40);
  p.line.physician = unsigned_image(v.get(fs::MED_OTR));
  p.line.code.clear();
  p.line.sequence = "001";
  write_line(p);
}

// Totals the voucher, then hands it to the shared routine of the same name, which calls back the
// builders below. Only the drug summary prints the total; the other builders replace it with item
// amounts.
void voucher_lines(Physician& p, Record& v) {
  voucher_values(p, v);
  const long long cls = v.whole(fs::CL);
  for (int k = 1; k <= fs::kItemLines; ++k) {
    p.line.value = print_road::amount_field(p.line.value + v.num(fs::VLR(k)));
    if (cls == 0 && v.get(fs::GRUPO(k)) == "99") p.material = true;
  }
  // Items of 1000 and 500 with a VALOR_DES of 100 and a VLR_IVA of 240 give 1640.
  p.line.value = print_road::amount_field(p.line.value - v.num(fs::VALOR_DES) + v.num(fs::VLR_IVA));
  print_road::voucher_lines(v, p.summary,
                            {.drug_summary = [&] { drug_summary_line(p, v); },
                             .drug = [&](int k) { drug_line(p, v, k); },
                             .service = [&](int k) { service_line(p, v, k); },
                             .surgery = [&] { surgery_breakdown(p, v); }});
}

// Copies the payer's NIT and check digit while terceros still holds the payer; the first written
// line moves that record. Patient id and name go into the line itself, so the reset drops them
// after the first line written.
void header_values(Physician& p) {
  const Record& h = p.invoice.numeracion.rec;
  p.line.patient_id = h.str(n::IDPAC_NUM);
  p.line.patient_name = h.str(n::PACIENTE_NUM);
  p.nit = p.invoice.terceros.rec.str(rec::terceros::NIT);
  p.dv = p.invoice.check_digit();
}

void work(Request& req) {
  Physician p(req);
  print_road::answer_invoice(
      req, p.invoice,
      {&p.invoice.tarifas, &p.invoice.terceros, &p.pacientes, &p.invoice.numeracion, &p.articulos, &p.cups, &p.tablas,
       &p.especialidades},
      print_road::kInvoiceOnly, [&] { header_values(p); },
      [&](Record& v) {
        Record voucher = v;  // the date rule and the patient code change the print's copy only
        voucher_lines(p, voucher);
      },
      [&] {
        // Builds the blank object: the ' ' separator leaves texts and amounts empty, and the payer
        // and voucher values are dropped as well.
        p.nit.clear();
        p.dv.clear();
        p.voucher_key.clear();
        return object(LineValues{}, p, "", "", ' ');
      });
}

// The invoice key and the drug summary switch are the two items the Physician constructor reads.
// The record list holds the eight files passed to answer_invoice, plus FACTURA_SERVICIOS.
const Endpoint kInvoicePrintPhysician{
    kIdentifier,
    {kSessionKey, kCompanyDir, kPathPiece, {"invoice-key", 7}, {"drug-summary", 1}},
    print_road::kPrintFrame, work,
                             {&rec::ARCHIVO_TARIFAS, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_PACIENTES,
                              &rec::ARCHIVO_NUMERACION, &rec::MAESTRO_ARTICULOS, &rec::ARCHIVO_CUPS,
                              &rec::ARCHIVO_TABLAS, &rec::ARCHIVO_ESPECIALIDAD, &rec::FACTURA_SERVICIOS},
                             {answers::kList},
    "Answers the print data of one invoice with each line's physician and specialty"};

}  // namespace

IPS_MODULE(kInvoicePrintPhysician)
