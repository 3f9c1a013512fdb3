// invoice-print-contract: the print data of one invoice in the contract
// format, one object of 26 values per printed line: a class-0 voucher's net
// drug line, a surgery's fee lines, or one line per procedure (by its CUPS
// equivalent) or service group.  The print line record is reset whole after
// every line sent, so the voucher's own values reach its first line only;
// the payer's NIT and DV stand in every line until the closing object.
#include "endpoints/shared/print-road.h"
#include "frame/endpoint.h"
#include "frame/json.h"
#include "frame/setting_lists.h"
#include "records/archivo-cups.h"
#include "records/archivo-gr-ser.h"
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

constexpr const char* kIdentifier = "invoice-print-contract";
constexpr int kSlots = 40;     // the grouped lines of one voucher

// The print line record: what the next line object carries.  A sent line
// resets all of it (blank texts, zero digits and amounts).
struct LineRecord {
  std::string contract, concept_text = std::string(40, ' '), detail, date = "00000000", key = "  0000000",
                        sequence = "000", patient_id, patient_name, professional = "0000000000",
                        copayment = "0000000000", code, age, sex, specialty, authorization, diagnosis,
                        authorization_long, cups;
  char cls = '0';
  Decimal quantity{0, 2}, value{0, 2}, vat{0, 2};
};

// One grouped line: a procedure (its CUPS equivalent) or a service group.
struct Slot {
  std::string code, description, cups;  // cups: the line code of the first voucher line placed here
  Decimal value{0, 2}, quantity{0, 2};
};

struct Contract : print_road::Lookups {
  explicit Contract(Request& r)
      : Lookups(r), req(r), invoice(r, r.item("invoice-key")), with_contract(r.item("contract-flag") == "S") {}

  Request& req;
  print_road::Invoice invoice;
  bool with_contract;

  LineRecord line;
  std::string nit, dv;  // written at each header read, blanked by the closing object
  std::string tariff;   // the voucher's tariff code
  std::vector<Slot> slots;
  bool material = false;
};

std::string object(const LineRecord& x, std::string_view nit, std::string_view dv, const Decimal& unit,
                   char separator) {
  const bool blank = separator == ' ';
  auto amount = [&](const Decimal& v) { return blank ? std::string() : edited(Picture::Amount, v); };
  JsonElement e;
  e.pair("CONTRATO", x.contract, 15)
      .pair("NIT", nit, 10)
      .pair("DV", dv, 1)
      .pair("CANT", amount(x.quantity), 15)
      .pair("VALOR", amount(x.value), 15)
      .pair("VALOR_UNIT", amount(unit), 15)
      .pair("IDPAC", x.patient_id, 15)
      .pair("PACIENTE", x.patient_name, 40)
      .pair("MEDICO", blank ? "" : x.professional, 10)
      .pair("COPAGO", blank ? "" : x.copayment, 10)
      .pair("CODIGO", x.code, 12)
      .pair("EDAD", x.age, 4)
      .pair("SEXO", x.sex, 4)
      .pair("ESPEC", x.specialty, 3)
      .pair("AUTOR", x.authorization, 8)
      .pair("DIAGN", x.diagnosis, 4)
      .pair("IVA", amount(x.vat), 15)
      .pair("AUTOR2", x.authorization_long, 20)
      .pair("CUPS", x.cups, 17)
      .pair("TIPO", blank ? "" : std::string(1, x.cls), 1)
      .pair("CONCEPTO", x.concept_text, 40)
      .pair("DETALLE", x.detail, 40)
      .pair("FECHA", blank ? "" : x.date, 8)
      .pair("LLAVE_FACT", blank ? "" : x.key, 9)
      .pair("NRO_FACT", blank ? "" : x.key.substr(3), 6, {.after_colon = 2})
      .pair("SECU", blank ? "" : x.sequence, 3);
  return e.text(separator);
}

// One line object from the print line record; nothing for a zero value.
void line_step(Contract& c) {
  LineRecord& x = c.line;
  if (x.value.is_zero()) return;
  const Decimal unit = print_road::unit_value(x.value, x.quantity);
  print_road::send_line(c.req, object(x, c.nit, c.dv, unit, ','));
  x = LineRecord{};
}

// ---- the lines of one voucher ------------------------------------------------

print_road::TariffEntry tariff_entry(Contract& c, char cls, std::string_view code12) {
  return print_road::tariff_entry(c.tablas, c.tariff, cls, code12);
}

void place(Contract& c, const Record& v, int i) {
  const char cls = v.get(fs::CL)[0];
  const std::string line_code = v.str(fs::ART(i));
  std::string grouping, description;
  if (cls == '2') {
    grouping = fit(line_code.substr(0, 2), 12);
    if (c.grupos.read_by_key(line_code.substr(0, 2))) description = c.grupos.rec.str(rec::gr_ser::DESCRIPCION);
  } else {
    const print_road::TariffEntry t = tariff_entry(c, cls, line_code.substr(0, 12));
    grouping = is_blank(t.equivalent) ? line_code.substr(0, 12) : t.equivalent + " ";
    description = t.description;
  }
  for (Slot& s : c.slots)
    if (s.code == grouping) {
      s.value = print_road::amount_field(s.value + v.num(fs::VLR(i)));
      s.quantity = print_road::amount_field(s.quantity + v.num(fs::CANT(i)));
      return;
    }
  if (static_cast<int>(c.slots.size()) < kSlots)
    c.slots.push_back({grouping, description, line_code, v.num(fs::VLR(i)), v.num(fs::CANT(i))});
}

void grouped_lines(Contract& c, const Record& v) {
  for (size_t k = 0; k < c.slots.size(); ++k) {
    const Slot& s = c.slots[k];
    if (s.value.is_zero()) continue;
    c.line.code = s.code;
    c.line.concept_text = fit(s.description, 30) + std::string(10, ' ');
    c.line.value = s.value;
    c.line.quantity = s.quantity;
    c.line.sequence = digits(static_cast<long long>(k + 1), 3);
    c.line.professional = unsigned_image(v.get(fs::MED_OTR));
    c.line.cups = s.cups;
    line_step(c);
  }
}

struct FeeLine {
  const char* tag;
  int entry;
  const Field* professional;  // nullptr: ten zeros
  const char* sequence;       // nullptr: not set
  bool set_professional;
};
constexpr Field kSurgeon = fs::MED_CIR, kAssistant = fs::MED_AYU, kAnaesthetist = fs::MED_ANE;
constexpr FeeLine kFeeLines[] = {
    {"H.QX", 2, &kSurgeon, "002", true},     {"H.AY", 3, &kAssistant, "003", true},
    {"ANES", 4, &kAnaesthetist, "004", true}, {"MX  ", 5, nullptr, "005", true},
    {"SALA", 6, nullptr, nullptr, false},     {"INST", 7, nullptr, nullptr, false},
};

void surgery_lines(Contract& c, const Record& v) {
  const std::string first = v.str(fs::ART(1)).substr(0, 12);
  const print_road::TariffEntry t = tariff_entry(c, '1', first);
  c.line.concept_text = fit(t.description, 30) + " GR" + edited(Picture::GroupNumber, Decimal(t.group, 0)) + "     ";
  c.line.code = print_road::printed_code(t, first, v);
  for (const FeeLine& f : kFeeLines) {
    c.line.concept_text.replace(36, 4, f.tag);
    c.line.value = v.num(fs::VLR(f.entry));
    if (f.set_professional) c.line.professional = f.professional ? unsigned_image(v.get(*f.professional)) : "0000000000";
    if (f.sequence) c.line.sequence = f.sequence;
    line_step(c);
  }
}

void voucher_lines(Contract& c, const Record& v) {
  const long long cls = v.whole(fs::CL);
  // Class 1 with a priced first line prints that line as a grouped line.
  const bool first_line_only = cls == 1 && v.num(fs::VLR(1)) > Decimal(0, 2);
  for (int i = 1; i <= fs::kItemLines; ++i) {
    if (cls == 0 && v.get(fs::GRUPO(i)) == "89") c.material = true;
    c.line.value = print_road::amount_field(c.line.value + v.num(fs::VLR(i)));
    if ((cls > 1 || (first_line_only && i == 1)) && !v.num(fs::VLR(i)).is_zero()) place(c, v, i);
  }
  c.line.value = print_road::amount_field(c.line.value - v.num(fs::VALOR_DES));
  if (cls == 0) {
    if (c.line.value < Decimal(0, 2)) {
      c.line.concept_text = fit("MENOS DEVOLUCION DROGA", 40);
    } else if (c.material) {
      c.line.concept_text = fit("MATERIAL SEG. ART 57", 40);
    } else {
      c.line.concept_text = fit("DROGAS", 40);
      c.line.cups = "DROGAS";
    }
    c.line.professional = unsigned_image(v.get(fs::MED_OTR));
    c.line.code.clear();
    line_step(c);
  } else if (cls == 1 && !first_line_only) {
    surgery_lines(c, v);
  } else {
    grouped_lines(c, v);
  }
}

// ---- the values of a voucher ---------------------------------------------------

// The patient's identification as the detail prints it.
std::string identification_text(Contract& c) {
  return print_road::detail_identification(c.pacientes.rec, c.invoice,
                                           {.payers = Request::setting("print-payer-tax-number", ""), .after = "  "});
}

// Like the physician format's but its own: the authorization loses its braces, the
// patient is read under the code as stored, and an unsent line's values are dropped.
void voucher_values(Contract& c, Record& v) {
  LineRecord& x = c.line;
  const Record& h = c.invoice.numeracion.rec;
  const char prefix = c.invoice.key[0];
  print_road::raise_to_admission(prefix, v, h);
  std::string authorization = v.str(fs::NRO_AUTOR_ELAB);
  replace_all(authorization, '{', ' ');
  replace_all(authorization, '}', ' ');
  x.cls = as_digit(v.get(fs::CL)[0]);
  c.tariff = c.invoice.tariff_code(v);
  if (v.get(fs::COD_DIAG_ESTAD(1)) > std::string_view("0   ")) x.diagnosis = v.str(fs::COD_DIAG_ESTAD(1));
  x.date = v.str(fs::FECHA);
  x.key = v.str(fs::LLAVE);
  x.key[2] = as_digit(x.key[2]);
  bool found = false;
  const std::string id = v.str(fs::ID_HISTORIA);
  if (id != print_road::kGenericPatient) found = c.pacientes.read_by_key(id);
  if (!found) {
    x.age.clear();
    x.sex.clear();
    x.detail = v.str(fs::DETALLE).substr(0, 40);
  } else {
    const Record& p = c.pacientes.rec;
    x.sex = p.str(pac::SEXO) + " ";
    x.age = v.str(fs::EDAD_ELAB);
    x.detail = prefix == 'P' || prefix == 'T'
                   ? std::string()
                   : p.str(pac::_1ER_APEL) + " " + p.str(pac::_1ER_NOM).substr(0, 8) + " " + identification_text(c);
  }
  x.specialty = v.str(fs::ESPEC_ELAB);
  x.authorization = authorization.substr(0, 8);
  x.authorization_long = authorization.substr(0, 20);
  x.copayment = c.invoice.copayment(v);
  x.contract = c.with_contract && found ? c.pacientes.rec.str(pac::CONTRATO) : std::string();
  x.vat = v.num(fs::VLR_IVA);
  x.sequence = "000";
  x.quantity = Decimal(0, 2);
  x.value = Decimal(0, 2);
  // What an unsent line of the voucher before left is not this voucher's.
  x.concept_text = std::string(40, ' ');
  x.code.clear();
  x.cups.clear();
  x.professional = "0000000000";
  c.slots.clear();
  c.material = false;
}

void header_values(Contract& c) {
  const Record& h = c.invoice.numeracion.rec;
  c.line.patient_id = h.str(n::IDPAC_NUM);
  c.line.patient_name = h.str(n::PACIENTE_NUM);
  c.nit = c.invoice.terceros.rec.str(rec::terceros::NIT);
  c.dv = c.invoice.check_digit();
}

// ---- the request ---------------------------------------------------------------

void work(Request& req) {
  Contract c(req);
  const std::vector<File*> files{&c.invoice.tarifas,    &c.invoice.terceros, &c.pacientes, &c.invoice.numeracion,
                                 &c.articulos, &c.cups, &c.tablas, &c.grupos};
  print_road::answer_invoice(
      req, c.invoice, files, print_road::kFromInvoiceKey, [&] { header_values(c); },
      [&](Record& v) {
        Record voucher = v;  // the date rule changes the print's copy only
        voucher_values(c, voucher);
        voucher_lines(c, voucher);
      },
      [&] { return object(LineRecord{}, "", "", Decimal(0, 2), ' '); });
}

const Endpoint kInvoicePrintContract{
    kIdentifier,
    {kSessionKey, kCompanyDir, kPathPiece, {"invoice-key", 7}, {"contract-flag", 1}},
    print_road::kPrintFrame, work,
                             {&rec::ARCHIVO_TARIFAS, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_PACIENTES,
                              &rec::ARCHIVO_NUMERACION, &rec::MAESTRO_ARTICULOS, &rec::ARCHIVO_CUPS,
                              &rec::ARCHIVO_TABLAS, &rec::ARCHIVO_GR_SER, &rec::FACTURA_SERVICIOS},
                             {answers::kList},
    "Answers the print data of one invoice in the contract format"};

}  // namespace

IPS_MODULE(kInvoicePrintContract)
