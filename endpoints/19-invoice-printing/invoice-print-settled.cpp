// invoice-print-settled: the print data of a range of invoices of one payer,
// every billed line of each, and on the way each printed invoice brought up
// to date.  Invoice by invoice: re-totalled through the invoice totals
// routines, blocked when asked, printed, closed and posted again to the
// journal through one of the two invoice postings.
//
// The answer is the list "FACTURAS": for each printed invoice an object named
// by its key whose array holds its line objects and a blank closing object
// (one blank object alone for an invoice without vouchers), then a blank end
// object.  Every object is the one 31-key line template, each value at its
// fixed width.
//
// A line is held back until the next one is known: a line equal to it in
// date, voucher, patient detail and concept is merged into it (value and
// quantity added), so a repeated line's amounts reach the answer.  The range
// ends at the first number not on file and at number 999999.
//
// Each step of an invoice (its re-settlement, its block, its close, its
// posting) is committed once done: a failure leaves the invoices handled
// before it closed and posted, and the invoice being handled with what its
// steps before the failing one stored; the failing step itself is taken
// back, so that a posting refused keeps the invoice's earlier posting and
// its header's posting area as they were.
#include <array>
#include <optional>

#include "frame/endpoint.h"
#include "vouchers/invoice_vouchers.h"
#include "frame/json.h"
#include "frame/setting_lists.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-cups.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-maestros.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "records/movimiento-diario.h"
#include "records/regcont.h"
#include "routines/postings/invoice-posting.h"
#include "routines/billing/invoice-totals.h"

namespace {
using namespace ips;
namespace n = rec::numeracion;
namespace fs = rec::factura_servicios;
namespace t = rec::terceros;
namespace pa = rec::pacientes;

constexpr const char* kIdentifier = "invoice-print-settled";
constexpr const char* kGenericPatient = "000000000000001";

// ---- the line template -----------------------------------------------------------

enum Key {
  FECHA, LLAVE_FACT, NROCOMP, DETALLE, IDENTIF, ORDEN, CONCEPTO, NIT, DV, CANT, VALOR, VALOR_UNIT, IDPAC,
  PACIENTE, MEDICO, COPAGO, CODIGO, EDAD, SEXO, ESPEC, AUTOR, DIAGN, IVA, DESCRIPTER, DIRECCTER, TELTER,
  CIUDADTER, DESCRIPTAR, NROAFILPACI, CONTRATONUM, NOMBREESPEC, kKeys
};
struct KeyOf {
  const char* name;
  size_t width;
};
constexpr KeyOf kTemplate[kKeys] = {
    {"FECHA", 8},       {"LLAVE_FACT", 9},  {"NROCOMP", 6},     {"DETALLE", 40},    {"IDENTIF", 15},
    {"ORDEN", 1},       {"CONCEPTO", 40},   {"NIT", 10},        {"DV", 1},          {"CANT", 15},
    {"VALOR", 15},      {"VALOR_UNIT", 15}, {"IDPAC", 15},      {"PACIENTE", 40},   {"MEDICO", 10},
    {"COPAGO", 10},     {"CODIGO", 12},     {"EDAD", 4},        {"SEXO", 4},        {"ESPEC", 3},
    {"AUTOR", 20},      {"DIAGN", 4},       {"IVA", 15},        {"DESCRIPTER", 50}, {"DIRECCTER", 45},
    {"TELTER", 12},     {"CIUDADTER", 20},  {"DESCRIPTAR", 25}, {"NROAFILPACI", 30}, {"CONTRATONUM", 20},
    {"NOMBREESPEC", 50}};

// The values of one line object (blank when empty).
using Values = std::array<std::string, kKeys>;

// The object: 962 characters with its separator ("," after a line, a blank
// after the closing and end objects).
std::string object_text(const Values& v, char separator) {
  JsonElement e;
  for (int k = 0; k < kKeys; ++k) e.pair(kTemplate[k].name, v[k], kTemplate[k].width, {.after_colon = k == 0 ? 3u : 0u});
  return e.text(separator);
}

// Quantities and amounts: twelve whole positions, the point and two
// decimals, no sign; zero is blank.
std::string amount(const Decimal& v) { return edited_amount(v.abs(), 12); }

// ---- the line work record ----------------------------------------------------------

// The slots of the line being built; a fresh one after every line sent.
struct Slots {
  std::string date = "00000000";
  std::string voucher_key = "  0000000";  // branch, class digit, number
  std::string detalle = std::string(40, ' ');  // its last 15 characters are the IDENTIF
  char order = '0';
  std::string concept_text = std::string(40, ' ');  // description 30, blank, "GR", group 2, blank, role 4
  std::string patient_id = std::string(15, ' ');
  std::string patient_name = std::string(40, ' ');
  std::string professional = "0000000000";
  std::string copago = "0000000000";
  std::string code = std::string(12, ' ');
  std::string age = std::string(4, ' ');
  std::string sex = std::string(2, ' ');
  std::string specialty = std::string(3, ' ');
  std::string author = std::string(20, ' ');
  std::string diagnosis = std::string(4, ' ');

  void set_identif(std::string_view s) { detalle.replace(25, 15, fit(s, 15)); }
  void set_role(std::string_view role) { concept_text.replace(36, 4, fit(role, 4)); }
};

// A line sent, held back until the next one is known.
struct Held {
  Values values;
  Decimal value, quantity, vat;
  long long whole_quantity = 0;  // the whole units, five digits kept
};

// ---- the working storage of one request ------------------------------------------------

struct Print {
  explicit Print(Request& r);

  Request& req;
  std::string path_piece, nit_filter, observation, second_note, operator_code, city_filter;
  char drug_summary, close_and_post, block;
  Decimal company_nit;
  char detail_hiding;
  bool patient_detail_company, short_code_company, concept_code_company;
  int control_year = 0;
  std::string control_short_year = "00";

  File terceros, pacientes, numeracion, articulos, tarifas, ciudades, tablas, especialidades;

  Values invoice_values;  // the nine invoice-level values
  Slots slots;
  Decimal line_value, voucher_vat, line_quantity;
  std::string tariff_prefix = "   ";  // tariff code and voucher class digit
  std::optional<Held> held;

  void send(const std::string& text) { req.line(text); }
};

Print::Print(Request& r)
    : req(r),
      path_piece(r.item("path-piece")),
      nit_filter(r.item("nit")),
      observation(r.item("observation")),
      second_note(r.item("second-note")),
      operator_code(r.item("operator")),
      city_filter(r.item("city")),
      drug_summary(r.item("drug-summary")[0]),
      close_and_post(r.item("close-and-post")[0]),
      block(r.item("block")[0]),
      company_nit(r.company().num(rec::usuarios::NIT)),
      // The company's flag that hides the patient detail of its lines ("1").
      detail_hiding(r.company().get(rec::usuarios::TIPO_EMPRESA)[0]),
      patient_detail_company(listed_number(Request::setting("settled-print-patient-detail-tax-numbers", ""),
                                           r.company().num(rec::usuarios::NIT))),
      short_code_company(listed_number(Request::setting("settled-print-short-code-tax-number", ""),
                                       r.company().num(rec::usuarios::NIT))),
      concept_code_company(listed_number(Request::setting("settled-print-concept-code-tax-number", ""),
                                         r.company().num(rec::usuarios::NIT))),
      terceros(r, rec::ARCHIVO_TERCEROS, r.third_party_name()),
      pacientes(r, rec::ARCHIVO_PACIENTES, r.patient_name()),
      numeracion(r, rec::ARCHIVO_NUMERACION, r.company_name(rec::ARCHIVO_NUMERACION.default_name)),
      articulos(r, rec::MAESTRO_ARTICULOS, r.company_name(rec::MAESTRO_ARTICULOS.default_name)),
      tarifas(r, rec::ARCHIVO_TARIFAS, r.company_name(rec::ARCHIVO_TARIFAS.default_name)),
      ciudades(r, rec::ARCHIVO_CIUDAD, r.data_name(rec::ARCHIVO_CIUDAD.default_name)),
      tablas(r, rec::ARCHIVO_TABLAS, r.company_name(rec::ARCHIVO_TABLAS.default_name)),
      especialidades(r, rec::ARCHIVO_ESPECIALIDAD, r.data_name(rec::ARCHIVO_ESPECIALIDAD.default_name)) {}

// ---- sending lines ---------------------------------------------------------------------

void flush(Print& p) {
  if (!p.held) return;
  p.send(object_text(p.held->values, ','));
  p.held.reset();
}

void show_amounts(Held& h) {
  h.values[CANT] = amount(Decimal::whole(h.whole_quantity));
  h.values[VALOR] = amount(h.value);
  const Decimal unit = h.quantity.is_zero() ? Decimal(0, 2) : kept_in(Decimal::divide(h.value, h.quantity, 2), 14, 2);
  h.values[VALOR_UNIT] = amount(unit);
  h.values[IVA] = amount(h.vat);
}

// The whole units of a quantity, its last five digits with its sign.
long long whole_units(const Decimal& q) { return q.to_int() % 100000; }

// The line emit step: the line of the slots and the work amounts.
void emit(Print& p) {
  if (p.line_value.is_zero()) return;
  Slots& s = p.slots;
  if (p.held) {
    const Values& last = p.held->values;
    if (last[FECHA] == s.date && last[LLAVE_FACT] == s.voucher_key && last[DETALLE] == s.detalle &&
        last[IDENTIF] == s.detalle.substr(25) && last[CONCEPTO] == s.concept_text) {
      // A repeat of the line before: its amounts go into that line.
      Held& h = *p.held;
      h.value = kept_in(h.value + p.line_value, 14, 2);
      h.quantity = kept_in(h.quantity + p.line_quantity, 14, 2);
      h.whole_quantity = (h.whole_quantity + whole_units(p.line_quantity)) % 100000;
      show_amounts(h);
      p.slots = Slots{};
      return;
    }
  }
  flush(p);
  Held h;
  h.values = p.invoice_values;
  h.value = p.line_value;
  h.quantity = p.line_quantity;
  h.whole_quantity = whole_units(p.line_quantity);
  h.vat = p.voucher_vat;
  Values& v = h.values;
  v[FECHA] = s.date;
  v[LLAVE_FACT] = s.voucher_key;
  v[NROCOMP] = s.voucher_key.substr(3, 6);
  v[DETALLE] = s.detalle;
  v[IDENTIF] = s.detalle.substr(25);
  v[ORDEN] = std::string(1, s.order);
  v[CONCEPTO] = s.concept_text;
  v[IDPAC] = s.patient_id;
  v[PACIENTE] = s.patient_name;
  v[MEDICO] = s.professional;
  v[COPAGO] = s.copago;
  v[CODIGO] = s.code;
  v[EDAD] = s.age;
  v[SEXO] = s.sex;
  v[ESPEC] = s.specialty;
  v[AUTOR] = s.author;
  v[DIAGN] = s.diagnosis;
  show_amounts(h);
  p.especialidades.rec.clear();
  const bool named = p.especialidades.read_by_key(s.specialty);
  v[NOMBREESPEC] = named ? p.especialidades.rec.str(rec::especialidad::DESCRIP_ESP).substr(0, 50) : "";
  p.held = std::move(h);
  p.slots = Slots{};
}

// The closing object of an invoice (and the object of an invoice without
// vouchers, and the end object): every value blank.
void send_blank_object(Print& p) { p.send(object_text(Values{}, ' ')); }

// ---- the lines of a voucher ---------------------------------------------------------------

int voucher_year(const Record& v) { return static_cast<int>(v.whole(fs::FECHA_ANO)); }

// The code a service line prints: the entry's code, or its equivalent code
// for the oldest vouchers; the first six characters for one company.
std::string printed_code(const Print& p, const Record& entry, int year) {
  const std::string equivalent = entry.str(rec::tablas::CODRIPSTAB);
  std::string code = is_blank(equivalent) || year > 1 ? entry.str(rec::tablas::CODSERTAB) : equivalent + " ";
  if (p.short_code_company) code = code.substr(0, 6) + std::string(6, ' ');
  return code;
}

void article_line(Print& p, const Record& v, int m) {
  File& art = p.articulos;
  art.rec.clear();
  const std::string name = art.read_by_key("0" + v.str(fs::ART(m)))
                               ? art.rec.str(rec::maesart::ART_DESCRIPCION)
                               : std::string("DROGA");
  p.slots.concept_text = fit(name, 40);
  p.slots.code = v.str(fs::ART(m)).substr(0, 12);
  p.line_value = v.num(fs::VLR(m));
  p.line_quantity = v.num(fs::CANT(m));
  p.slots.professional = unsigned_image(v.get(fs::MED_OTR));
  emit(p);
}

void service_line(Print& p, const Record& v, int m) {
  Record& entry = p.tablas.rec;
  const std::string line_code = v.str(fs::ART(m)).substr(0, 12);
  std::string tariff_code;
  entry.clear();
  if (line_code.substr(0, 2) == "XM") {
    // Supplies: no tariff entry is read.
    entry.put(rec::tablas::CODSERTAB, "XM1000");
    entry.put(rec::tablas::DESCRIPTAB, "INSUMOS");
    p.slots.order = '2';
  } else {
    p.slots.order = '1';
    tariff_code = p.tariff_prefix.substr(0, 2);
    if (!p.tablas.read_by_key(p.tariff_prefix + line_code)) {
      entry.clear();
      entry.put(rec::tablas::LLAVE, p.tariff_prefix + line_code);
    }
  }
  const int year = voucher_year(v);
  std::string concept_text = fit(entry.get(rec::tablas::DESCRIPTAB), 30) + std::string(10, ' ');
  if (!(p.concept_code_company && (tariff_code == "IS" || year <= 1)))
    concept_text.replace(33, 7, fit(entry.get(rec::tablas::CODRIPSTAB), 7));
  p.slots.concept_text = concept_text;
  p.slots.code = printed_code(p, entry, year);
  p.line_value = v.num(fs::VLR(m));
  p.line_quantity = v.num(fs::CANT(m));
  p.slots.professional = unsigned_image(v.get(fs::MED_OTR));
  emit(p);
}

// A class-1 voucher whose first line carries no value: the fees of the
// surgery, then the operating room.
void surgery_fee_lines(Print& p, const Record& v) {
  Record& entry = p.tablas.rec;
  const std::string line_code = v.str(fs::ART(1)).substr(0, 12);
  entry.clear();
  if (!p.tablas.read_by_key(p.tariff_prefix + line_code)) {
    entry.initialize();
    entry.put(rec::tablas::LLAVE, p.tariff_prefix + line_code);
  }
  const std::string group = edit(entry.num(rec::tablas::GRUPO_QX), "ZZ");
  p.slots.concept_text = fit(entry.get(rec::tablas::DESCRIPTAB), 30) + " GR" + group + " " + std::string(4, ' ');
  p.slots.code = printed_code(p, entry, voucher_year(v));
  struct Fee {
    const char* role;
    int line;
    const Field* professional;
  };
  const Fee fees[] = {{"H.QX", 2, &fs::MED_CIR}, {"H.AY", 3, &fs::MED_AYU}, {"ANES", 4, &fs::MED_ANE},
                      {"M.QX", 5, nullptr}};
  for (const Fee& f : fees) {
    p.slots.set_role(f.role);
    p.line_value = v.num(fs::VLR(f.line));
    p.slots.professional = f.professional ? unsigned_image(v.get(*f.professional)) : "0000000000";
    emit(p);
  }
  p.slots.set_role("SALA");
  p.line_value = v.num(fs::VLR(6));
  p.slots.professional = "0000000000";
  emit(p);
}

// The line dispatch of one voucher: the line value sum holds its thirty
// line values.
void line_dispatch(Print& p, const Record& v) {
  const int cls = static_cast<int>(v.whole(fs::CL));
  if (cls == 0) {
    if (p.drug_summary == 'N') {
      const Decimal net = kept_in(p.line_value - v.num(fs::VALOR_DES), 14, 2);
      p.slots.concept_text = fit(net.negative() ? "MENOS DEVOLUCION DROGA" : "DROGAS", 40);
      p.slots.professional = unsigned_image(v.get(fs::MED_OTR));
      p.slots.code = std::string(12, ' ');
      p.line_value = net;
      emit(p);
      return;
    }
    for (int m = 1; m <= fs::kItemLines; ++m)
      if (!v.num(fs::VLR(m)).is_zero()) article_line(p, v, m);
    return;
  }
  if (cls == 1) {
    if (v.num(fs::VLR(1)) > Decimal::whole(0))
      service_line(p, v, 1);
    else
      surgery_fee_lines(p, v);
    return;
  }
  for (int m = 1; m <= fs::kItemLines; ++m)
    if (!v.num(fs::VLR(m)).is_zero()) service_line(p, v, m);
}

// ---- the voucher walk ---------------------------------------------------------------------

// The last eleven digits of a numeric identification, in groups.
std::string identification_edit(std::string_view id) {
  return edit(read_unsigned(id.data() + 4, 11, 0), "ZZZZZ,ZZZ,ZZZ") + "  ";
}

// The patient slots of a voucher; false when the city filter passes it over.
bool patient_slots(Print& p, const Record& v, const Record& header, std::string& name_parts) {
  Slots& s = p.slots;
  const std::string id = v.str(fs::ID_HISTORIA);
  const std::string patient_text = v.str(fs::DETALLE).substr(0, 40);
  name_parts = std::string(41, ' ');
  if (id == kGenericPatient) {
    // The generic patient: the voucher's own text, no patient record and no
    // city filter.  The companies that keep the patient detail show nothing.
    if (!p.patient_detail_company) s.detalle = patient_text;
    return true;
  }
  Record& pac = p.pacientes.rec;
  pac.clear();
  if (!p.pacientes.read_by_key(id)) {
    pac.clear();
    s.detalle = patient_text;
  } else {
    name_parts = fit(header.get(n::PACIENTE_NUM), 40) + " ";
    const std::string own = pac.str(pa::COD), affiliation = pac.str(pa::NRO_AFIL);
    if (listed_number(Request::setting("print-second-id-payer-tax-number", ""), header.num(n::NIT_NUM)) &&
        !is_blank(affiliation))
      s.set_identif(affiliation);
    else if (all_digits(own))
      s.set_identif(identification_edit(own));
    else
      s.set_identif(own);
    const char prefix = header.get(n::PREFIJO)[0];
    if (prefix == 'P' || prefix == 'T' || p.detail_hiding == '1') {
      if (!p.patient_detail_company) s.detalle = std::string(40, ' ');
    } else {
      s.detalle.replace(0, 25, name_parts.substr(0, 25));
    }
    s.age = v.str(fs::EDAD_ELAB);
    s.sex = pac.str(pa::SEXO) + " ";
    s.patient_id = own;
  }
  return p.city_filter == "*****" || p.city_filter == pac.get(pa::CIUDAD);
}

// One voucher of the invoice, as the walk read it.
void one_voucher(Print& p, Record v, const Record& header, const Record& agreement) {
  // The invoices that bill from the admission on show no earlier date.
  const char voucher_prefix = v.get(fs::PREFIJO)[0];
  if (voucher_prefix >= 'A' && voucher_prefix <= 'Z' && voucher_prefix != 'C' && voucher_prefix != 'E' &&
      voucher_prefix != 'U' && v.get(fs::FECHA) < header.get(n::FECHA_ING))
    v.put(fs::FECHA, header.get(n::FECHA_ING));

  Decimal total(0, 2);
  for (int m = 1; m <= fs::kItemLines; ++m) total = total + v.num(fs::VLR(m));
  if (total <= Decimal::whole(0)) return;

  std::string authorization = v.str(fs::NRO_AUTOR_ELAB);
  for (char& c : authorization)
    if (c == '{' || c == '}') c = ' ';

  // Every voucher starts from a fresh line work record: nothing of the
  // voucher before reaches its lines.
  p.slots = Slots{};
  Slots& s = p.slots;
  const int cls = static_cast<int>(v.whole(fs::CL));
  p.tariff_prefix[2] = v.get(fs::CL)[0];
  if (cls > 0) {
    std::string code = v.str(fs::TARIF);
    if (is_blank(code)) {
      // Classes 8 and 9 have no entry of their own in the agreement.
      const int entry = cls == 7 ? 5 : cls;
      code = entry <= rec::tarifas::kEntries ? agreement.str(rec::tarifas::CODTABTAR(entry)) : "  ";
    }
    p.tariff_prefix.replace(0, 2, fit(code, 2));
  }
  const std::string diagnosis = v.str(fs::COD_DIAG_ESTAD(1));
  if (diagnosis > std::string("0   ")) s.diagnosis = diagnosis;
  s.date = v.str(fs::FECHA);
  s.order = cls == 5 || cls == 7 ? '0' : '1';
  s.voucher_key = v.str(fs::LLAVE);

  std::string name_parts;
  if (!patient_slots(p, v, header, name_parts)) return;
  const char prefix = header.get(n::PREFIJO)[0];
  s.patient_name = (prefix == 'P' || prefix == 'T') && !p.patient_detail_company ? header.str(n::PACIENTE_NUM)
                                                                                  : name_parts.substr(0, 40);
  s.specialty = v.str(fs::ESPEC_ELAB);
  s.author = is_blank(authorization.substr(0, 20)) ? fit(header.get(n::NROAUTORI_NUM), 20)
                                                   : authorization.substr(0, 20);
  s.copago = digits(v.whole(fs::COPAGO_ESTIM), 10);

  p.line_quantity = Decimal(0, 2);
  p.voucher_vat = v.num(fs::VLR_IVA);
  p.line_value = Decimal(0, 2);
  for (int m = 1; m <= fs::kItemLines; ++m) p.line_value = kept_in(p.line_value + v.num(fs::VLR(m)), 14, 2);
  line_dispatch(p, v);
}

// ---- one invoice ----------------------------------------------------------------------------

// The invoice-level values of the line template (payer, agreement,
// patient, contract) and the invoice's opener.
void header_step(Print& p, const Record& header, Record& agreement) {
  p.tarifas.rec.initialize();
  if (!p.tarifas.read_by_key(header.get(n::CONVENIO_NUM))) p.tarifas.rec.initialize();
  agreement = p.tarifas.rec;
  Record& ter = p.terceros.rec;
  ter.initialize();
  if (!p.terceros.read_by_key(unsigned_image(header.get(n::NIT_NUM)))) ter.initialize();
  p.ciudades.rec.clear();
  const bool city = p.ciudades.read_by_key(ter.get(t::CIUDAD));
  Record& pac = p.pacientes.rec;
  pac.clear();
  const bool patient = p.pacientes.read_by_key(header.get(n::IDPAC_NUM));

  Values& v = p.invoice_values;
  v = Values{};
  v[NIT] = unsigned_image(header.get(n::NIT_NUM));
  v[DV] = ter.str(t::DV);
  v[DESCRIPTER] = ter.str(t::NOMBRE);
  v[DIRECCTER] = ter.str(t::DIRECCION);
  v[TELTER] = ter.str(t::TELEFONO);
  v[CIUDADTER] = city ? p.ciudades.rec.str(rec::ciudad::NOMBRE) : "";
  v[DESCRIPTAR] = agreement.str(rec::tarifas::DESCRIP);
  v[NROAFILPACI] = patient ? pac.str(pa::NRO_AFIL) : "";
  v[CONTRATONUM] = header.str(n::CONTRATO_NUM);
  p.send("{\"" + header.str(n::LLAVE_NUM) + "\":[");
}

// The voucher walk: false when no class file holds a voucher of the invoice.
bool voucher_walk(Print& p, const Record& header, const Record& agreement) {
  const std::string invoice = header.str(n::LLAVE_NUM);
  const bool found = scan_invoice_vouchers(
      p.req, invoice, "", [] {}, [&](Record& v) { one_voucher(p, v, header, agreement); }, "",
      files::Relation::Equal);
  flush(p);
  return found;
}

routines::InvoiceBlock invoice_block(const Print& p, std::string_view invoice) {
  routines::InvoiceBlock b;
  b.set_server(p.req.server_name(30).field());
  b.set_directory("\\" + std::string(p.req.company_dir()));
  b.set_invoice(invoice);
  return b;
}

void routine_failed(Print& p, std::string_view code, std::string_view message) { p.req.fail("KQ-2", code, message); }

// The invoice totals of the invoice before it is printed.
void resettle(Print& p, const Record& header) {
  const std::string invoice = header.str(n::LLAVE_NUM);
  const char prefix = invoice[0];
  if (header.get(n::FACTCAPIT_NUM) == header.get(n::LLAVE_NUM)) {
    if (header.whole(n::FECHA_ING) / 10000 == p.control_year) {
      routines::InvoiceBlock b = invoice_block(p, invoice);
      routines::BILL_NUMBER_RECORD_SAVE(p.req, b, unsigned_image(header.get(n::NIT_NUM)));
      if (b.failed()) routine_failed(p, b.return_code(), b.file_message());
    }
  } else if (std::string_view("ABDFGHIJKLMNOQRSWXYZ").find(prefix) != std::string_view::npos) {
    routines::InvoiceBlock b = invoice_block(p, invoice);
    routines::COPAYMENT_TOTALS(p.req, b);
    if (b.failed()) routine_failed(p, b.return_code(), b.file_message());
  }
  if (header.get(n::ESTADO_NUM) != "1") {
    // Its own return code, not tested: the print goes on whatever it reports.
    routines::InvoiceBlock b = invoice_block(p, invoice);
    routines::BILL_VALUE_TOTALS(p.req, b, p.control_short_year);
  }
}

// A header rewrite: the header read again under the update open (its record
// lock), so that what the routines stored stays, changed by `change`.
template <class Change>
void rewrite_header(Print& p, std::string_view invoice, Change change) {
  File& f = p.numeracion;
  f.close();
  f.open_io();
  f.rec.put(n::LLAVE_NUM, invoice);
  f.read_must();
  change(f.rec);
  f.rewrite_must();
  f.close();
  f.open_input();
}

void block_rewrite(Print& p, std::string_view invoice) {
  rewrite_header(p, invoice, [&](Record& h) {
    if (!is_blank(p.observation) && is_blank(h.get(n::OBSERV_NUM))) h.put(n::OBSERV_NUM, p.observation);
    if (!is_blank(p.second_note) && is_blank(h.get(n::OBSERV2_NUM))) h.put(n::OBSERV2_NUM, p.second_note);
    h.put(n::ESTADO_NUM, "3");
    if (p.block == 'S') h.put(n::OPERBLOQ_NUM, p.operator_code);
  });
}

// The close: the discharge date stays as read.
void close_rewrite(Print& p, std::string_view invoice) {
  rewrite_header(p, invoice, [&](Record& h) {
    h.put(n::ESTADO_NUM, "1");
    h.put(n::OPERBLOQ_NUM, p.operator_code);
    h.put(n::FECHAMOD_NUM, p.req.date().substr(2, 6) + "  ");
    h.put(n::HORARET_NUM, p.req.time().substr(0, 4));
  });
}

void repost(Print& p, std::string_view invoice) {
  routines::PostingBlock b;
  b.set_server(p.req.server_name(30).field());
  b.set_directory("\\" + std::string(p.req.company_dir()));
  b.set_invoice(invoice);
  b.set_operator(p.operator_code);
  b.caller[0] = '1';
  b.set_path(p.path_piece);
  if (std::string_view("PTOQRSUVWXYZ").find(invoice[0]) != std::string_view::npos)
    routines::BILL_POSTING_ENTRY_LIST(p.req, b);
  else
    routines::OUTPATIENT_BILL_POSTING(p.req, b);
  if (b.failed()) routine_failed(p, b.return_code(), b.message_text());
}

// One invoice of the range; true when it was printed.
bool one_invoice(Print& p, const Record& read) {
  const std::string invoice = read.str(n::LLAVE_NUM);
  if (unsigned_image(read.get(n::NIT_NUM)) != p.nit_filter) return false;
  const long long discharge_year = read.whole(n::FECHA_RET) / 10000;
  if (discharge_year > 0 && discharge_year != p.control_year) return false;

  resettle(p, read);
  p.req.commit_writes();
  if (read.get(n::ESTADO_NUM) == "3" || p.block == 'S') block_rewrite(p, invoice);
  p.req.commit_writes();

  // The header as read, or as the block rewrite left it.
  const Record header = p.numeracion.rec;
  Record agreement(rec::ARCHIVO_TARIFAS);
  header_step(p, header, agreement);
  if (!voucher_walk(p, header, agreement)) {
    send_blank_object(p);
    return true;
  }
  send_blank_object(p);
  if (p.close_and_post == 'N') return true;
  close_rewrite(p, invoice);
  p.req.commit_writes();
  repost(p, invoice);
  p.req.commit_writes();
  return true;
}

void read_control_record(Print& p) {
  NameField name = p.req.company_root();
  name.append_path_item(rtrim(p.path_piece));
  name.append("KQ-REGCONT.DAT");
  File regcont(p.req, rec::REGCONT, name);
  regcont.open_input();
  if (regcont.next()) {
    p.control_year = static_cast<int>(regcont.rec.whole(rec::regcont::ANO_CONTROL));
    p.control_short_year = regcont.rec.str(rec::regcont::ANO);
  }
  regcont.close();
}

void work(Request& req) {
  Print p(req);
  if (!safe_path_piece(rtrim(p.path_piece))) req.fail_kq1("NOMBRE NO VALIDO");
  read_control_record(p);
  for (File* f : {&p.terceros, &p.pacientes, &p.numeracion, &p.articulos, &p.tarifas, &p.ciudades, &p.tablas,
                  &p.especialidades})
    f->open_input();
  p.send("{\"FACTURAS\":[");

  const std::string prefix(req.item("first-invoice").substr(0, 1));
  long long number = text_to_unsigned_whole(req.item("first-invoice").substr(1)).to_int() % 1000000;
  const long long last = req.item_number("last-number");
  for (;;) {
    const std::string invoice = prefix + digits(number, 6);
    if (!p.numeracion.read_by_key(invoice)) break;
    const Record read = p.numeracion.rec;
    const bool printed = one_invoice(p, read);
    if (printed) p.send("]},");
    // The numbers end at 999999: the range does not wrap to 000000.
    if (number == 999999) break;
    ++number;
    if (number > last) break;
  }

  send_blank_object(p);
  p.send("]}");
  for (File* f : {&p.terceros, &p.pacientes, &p.numeracion, &p.articulos, &p.tarifas, &p.ciudades, &p.tablas,
                  &p.especialidades})
    f->close();
  req.end_list();
}

const Endpoint kInvoicePrintSettled{
    kIdentifier,
    {kSessionKey, kCompanyDir, kPathPiece, {"first-invoice", 7}, {"last-number", 6, true}, {"drug-summary", 1},
     {"unused", 1}, {"close-and-post", 1}, {"block", 1}, {"nit", 10, true}, {"observation", 120},
     {"second-note", 180}, {"operator", 4}, {"city", 5}},
    frames::current({.session_equal = true,
                     .create = ConfigCreate::WriteOnOutput,
                     .missing = missing::kq2_identified(missing::kUser),
                     .company_record = true}),
    work,
    {&rec::REGCONT, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_NUMERACION, &rec::MAESTRO_ARTICULOS,
     &rec::ARCHIVO_TARIFAS, &rec::ARCHIVO_CIUDAD, &rec::ARCHIVO_TABLAS, &rec::ARCHIVO_ESPECIALIDAD,
     &rec::ARCHIVO_USUARIOS, &rec::FACTURA_SERVICIOS, &rec::ARCHIVO_MAESTROS, &rec::ARCHIVO_CUPS, &rec::ARCHIVO_GR_SER,
     &rec::ARCHIVO_PROFESIONALES, &rec::MOVIMIENTO_DIARIO},
    {answers::kList},
    "Answers the print data of a payer's range of invoices, each re-totalled and posted again"};

}  // namespace

IPS_MODULE(kInvoicePrintSettled)
