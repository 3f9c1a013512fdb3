// voucher-detail-view: one service voucher in full for the billing screens,
// named by its key: its header with the names of its third party, patient,
// specialty, professionals, agreement, cost centre and care unit, its care
// purpose or chronic condition, its first two diagnoses, its totals and its
// first 30 service lines with the names of their procedures or articles, as
// the "FACTURA" list of one voucher object in 36 lines.  It only reads.
//
// The voucher is read from the voucher file of its key's class; the names of
// the third-party and patient files come from the company record.  Built with
// IPS_VIEW_ALT it is voucher-detail-view-alt, the older build of the same
// view: the company's single voucher file, its own third-party and patient
// files, the fixed web data folder, and the header in two parts instead of
// three (no invoice state).
#include <string>

#include "endpoints/38-voucher-detail-queries/detail-masters.h"
#include "endpoints/38-voucher-detail-queries/detail-texts.h"
#include "frame/endpoint.h"
#include "frame/json.h"
#include "vouchers/voucher_file.h"
#include "records/archivo-costo.h"
#include "records/archivo-cups.h"
#include "records/archivo-enfermedad.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/archivo-unid-serv.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "records/patologias-cronicas.h"

namespace {
using namespace ips;
using namespace ips::voucher_detail;
namespace fs = rec::factura_servicios;
namespace pa = rec::pacientes;

#ifdef IPS_VIEW_ALT
constexpr bool kAlt = true;
constexpr const char* kIdentifier = "voucher-detail-view-alt";
#else
constexpr bool kAlt = false;
constexpr const char* kIdentifier = "voucher-detail-view";
#endif

// What a lookup that finds nothing answers in place of a name.
const std::string kNotFound(30, '*');

std::string blank(size_t n) { return std::string(n, ' '); }

// The line's description as this view shows it: no quote or "*" of its own,
// and "?" as the byte A5 of the screens' code page.
std::string cleaned_description(std::string s) {
  for (char& c : s) {
    if (c == '"' || c == '*')
      c = ' ';
    else if (c == '?')
      c = '\xA5';
  }
  return s;
}

// The lookup files, opened for input in the order of the view: the shared
// ones, then the articles, the chronic conditions and the care units.
struct Lookups : DetailMasters {
  File articulos, cronicas, unidades;
  explicit Lookups(Request& req)
      : DetailMasters(req, kAlt ? req.company_name(rec::ARCHIVO_TERCEROS.default_name) : req.third_party_name(),
                      kAlt ? req.company_name(rec::ARCHIVO_PACIENTES.default_name) : req.patient_name()),
        articulos(req, rec::MAESTRO_ARTICULOS, req.company_name(rec::MAESTRO_ARTICULOS.default_name)),
        cronicas(req, rec::PATOLOGIAS_CRONICAS, req.data_name(rec::PATOLOGIAS_CRONICAS.default_name)),
        unidades(req, rec::ARCHIVO_UNID_SERV, req.company_name(rec::ARCHIVO_UNID_SERV.default_name)) {}

  void open() {
    DetailMasters::open();
    for (File* f : {&articulos, &cronicas, &unidades}) f->open_input();
  }

  // A diagnosis name (78), blank when the code is not on file.
  std::string diagnosis(std::string_view code) { return DetailMasters::diagnosis(code, 78); }
};

// The line object: position, code, description, warehouse, quantity, unit,
// unit value and value; all blank for the closing object.
struct LineValues {
  std::string position, code, description, warehouse, quantity, unit, unit_value, value;
};
std::string line_object(const LineValues& l, char separator) {
  JsonElement e;
  e.pair("POSICION", l.position, 2)
      .pair("ARTICULO", l.code, 17)
      .pair("DESCRIP_ART", l.description, 30)
      .pair("ALMACEN", l.warehouse, 5)
      .pair("CANTIDAD", l.quantity, 8)
      .pair("UNIDAD", l.unit, 5)
      .pair("VALOR_UNIT", l.unit_value, 11)
      .pair("VALOR_FACT", l.value, 11);
  return e.text(separator);
}

void work(Request& req) {
  const std::string key(req.item("voucher-key"));
  File facturas(req, rec::FACTURA_SERVICIOS,
                kAlt ? req.company_name(rec::FACTURA_SERVICIOS.default_name) : voucher_file_name(req, key));
  Lookups m(req);
  if (kAlt) facturas.open_input();
  m.open();
  req.line("{\"FACTURA\":[");

  // The voucher.
  if (!kAlt) facturas.open_input();
  Record& v = facturas.rec;
  v.initialize();
  if (!facturas.read_by_key(key)) req.fail("KQ-1", "NO EXISTE FACTURA", kIdentifier);
  const int voucher_class = code_value(v.get(fs::CL));

  // The agreement: vouchers of the prefixes "E" and "C" are priced under "CL".
  const std::string prefix = v.str(fs::PREFIJO);
  const std::string tarif = prefix == "E" || prefix == "C" ? "CL" : v.str(fs::TARIF);

  // Third party and patient.
  std::string third_party = kNotFound;
  if (m.terceros.read_by_key(unsigned_image(v.get(fs::NIT)))) third_party = m.terceros.rec.str(rec::terceros::NOMBRE);
  const Record& p = m.pacientes.rec;
  const std::string patient = m.patient(v.get(fs::ID_HISTORIA), kNotFound);

  // Specialty.
  const std::string specialty = m.specialty(v.get(fs::ESPEC_ELAB));

  // Totals.
  const Totals totals(v);

  // Professionals, invoice header, agreement, cost centre.
  const std::string professional = m.professional(v.get(fs::MED_OTR));
  const std::string referring = m.professional(v.get(fs::REMITE));
  const bool header = m.numeracion.read_by_key(v.get(fs::FACTURA));
  const std::string header_agreement = header ? m.numeracion.rec.str(rec::numeracion::CONVENIO_NUM) : blank(2);
  std::string agreement_name = "ERROR NO EXISTE CONVENIO";
  if (m.tarifas.read_by_key(is_blank(tarif) ? header_agreement : tarif))
    agreement_name = m.tarifas.rec.str(rec::tarifas::DESCRIP);
  std::string cost_name = blank(20);
  if (!is_blank(v.get(fs::COSTO))) {
    cost_name = "COSTO NO EXISTE";
    if (m.costos.read_by_key(v.get(fs::COSTO))) cost_name = m.costos.rec.str(rec::costo::NOMBRE);
  }

  // Header part 1.
  JsonElement h1;
  h1.pair("SUC", v, fs::SUC)
      .pair("CLASE", voucher_class_text(v.get(fs::CL)), 20)
      .pair("NRO", v, fs::NRO)
      .pair("FECHA", date_slashes(v.get(fs::FECHA)), 10)
      .pair("PREFIJO", v, fs::PREFIJO)
      .pair("NRO_CTA", v, fs::NRO_CTA)
      .pair("PUERTA_ESTAD", std::string(1, as_digit(v.get(fs::PUERTA_ESTAD)[0])), 1)
      .pair("DESCRIP_PUERTA", entry_point_text(v.get(fs::PUERTA_ESTAD)), 16)
      .pair("NIT_TER", nit_grouped(v.get(fs::NIT)), 11)
      .pair("DESCRIP_TER", third_party, 30)
      .pair("ID_PACIENTE", v, fs::ID_HISTORIA)
      .pair("DESCRIP_PACI", patient, 30)
      .pair("OCUP_PACI", p, pa::OCUP)
      .pair("MED_OTR_FACT", v, fs::MED_OTR)
      .pair("DESCRIP_MED1", professional, 50)
      .pair("REMITE_FACT", v, fs::REMITE)
      .pair("DESCRIP_MED2", referring, 50)
      .pair("COD_TAR", header_agreement, 2, {.after_colon = 4})
      .pair("DESCRIP_TAR", agreement_name, 25)
      .pair("NOMBRE_COSTO", cost_name, 30)
      .pair("SEXO", p, pa::SEXO)
      .pair("EDAD", v, fs::EDAD_ELAB)
      .pair("ESTRATO", p, pa::ESTRATO)
      .pair("ESPEC", v, fs::ESPEC_ELAB)
      .pair("DESCRIP_ESPEC", specialty, 70)
      .pair("OPER_ELAB", v, fs::OPER_ELAB)
      .pair("OPER_CORREC", v, fs::OPER_CORREC)
      .pair("FECHA_CORREC", date_slashes(v.get(fs::FECHA_CORREC)), 10)
      .pair("SECU_ABON", v.get(fs::SECU_ABON_SALUD(1)), 9)
      .pair("REFACTURA", v, fs::REFACTURA)
      .pair("DESTINO", v, fs::DESTINO_REFACT)
      .pair("FECHA_ING", date_slashes(v.get(fs::FECHA_ING_ESTAD)), 10)
      .pair("VALOR_BRUTO", amount_edit(totals.gross), 12)
      .pair("VALOR_IVA", amount_edit(totals.vat), 12);
  req.line(h1.pairs() + ",");
  // The older build's header part 1 goes on with the totals and the
  // agreement: a line of their own, so that the list's lines break between
  // JSON values and not inside one.
  JsonElement closing_totals = JsonElement::continued();
  closing_totals.pair("COPAGO_ESTIM_PAGO", amount_edit(totals.copayment), 12)
      .pair("VALOR_TOTAL", amount_edit(totals.total), 12, {.after_colon = 6});
  if (kAlt) req.line(closing_totals.pair("TARIF", tarif, 2).pairs() + ",");

  // Header part 2: the care unit, the care purpose, the diagnoses.
  std::string care_unit = kNotFound;
  if (m.unidades.read_by_key(v.get(fs::UNSERV))) care_unit = m.unidades.rec.str(rec::unid_serv::DESCRIP);
  std::string purpose = blank(30);
  if (voucher_class == 7) {
    purpose = care_purpose_text(v.get(fs::FINALID_ESTAD));
  } else if (code_value(v.get(fs::FINALID_ESTAD)) == 11) {
    purpose = kNotFound;
    if (m.cronicas.read_by_key(v.get(fs::CRONICO))) purpose = m.cronicas.rec.str(rec::cronicas::DESCRIPCION);
  }
  const std::string diagnosis1 = m.diagnosis(v.get(fs::COD_DIAG_ESTAD(1)));
  const std::string diagnosis2 = m.diagnosis(v.get(fs::COD_DIAG_ESTAD(2)));
  JsonElement h2 = JsonElement::continued();
  h2.pair("COSTO_FACT", v, fs::COSTO)
      .pair("EPS_PACI", p, pa::EPS)
      .pair("CIUDAD_PACI", p, pa::CIUDAD)
      .pair("UNIDAD_SERVICIO", v, fs::UNSERV)
      .pair("ZONA_PACI", p, pa::ZONA)
      .pair("DETALLE_FACT", v, fs::DETALLE)
      .pair("NRO_AUTOR_ELAB", v, fs::NRO_AUTOR_ELAB)
      .pair("FECHA_SAL_ESTAD", v, fs::FECHA_SAL_ESTAD)
      .pair("HORA_ELAB", v.get(fs::HORA_ELAB), 4, {.after_colon = 6})
      .pair("PERSONAL_ELAB", v, fs::PERSONAL_ELAB)
      .pair("CEL_PACI", p.str(pa::CEL), 12)
      .pair("DIRECC_PACI", p, pa::DIRECC)
      .pair("ACOMPA_PACI", p, pa::APELLIDOS_ACOMP)
      .pair("NOMBRE_ENF1", diagnosis1, 78)
      .pair("NOMBRE_ENF2", diagnosis2, 78)
      .pair("FECHA_ELAB", date_slashes(v.get(fs::FECHA_ELAB)), 10, {.after_colon = 2})
      .pair("FINALIDAD", purpose, 30)
      .pair("DESCRIP_UNISERV", care_unit, 30)
      .pair("MACRO_FACT", std::string(1, as_digit(v.get(fs::MACRO)[0])), 1, {.after_colon = 1})
      .pair("CTR_FACT", std::string(1, as_digit(v.get(fs::CONTROL_MES)[0])), 1, {.after_colon = 3});
  if (kAlt) {
    req.line(h2.pairs() + ",\"TABLA\":[");
  } else {
    req.line(h2.pairs() + ",");
    // Header part 3: the state of the voucher's invoice, read again.
    std::string state = "2";
    if (m.numeracion.read_by_key(v.get(fs::FACTURA))) state = m.numeracion.rec.str(rec::numeracion::ESTADO_NUM);
    JsonElement h3 = JsonElement::continued();
    h3.pair("ESTADO_NUM", state, 1, {.after_colon = 3}).pair("TARIF", tarif, 2);
    req.line(h3.pairs() + "," + closing_totals.pairs() + ",\"TABLA\":[");
  }

  // The first 30 lines, shown also when empty, then the closing object.
  for (int n = 1; n <= fs::kItemLines; ++n) {
    LineValues l;
    l.position = position_edit(n);
    l.code = v.str(fs::ART(n));
    l.warehouse = v.str(fs::ALM(n));
    const Decimal quantity = v.num(fs::CANT(n));
    const Decimal value = v.num(fs::VLR(n));
    l.quantity = quantity_edit(quantity);
    if (!is_unwritten(l.code.substr(0, 2))) {
      if (voucher_class == 0) {
        l.description = "CODIGO NO EXISTE";
        if (m.articulos.read_by_key("0" + l.code)) {
          l.description = m.articulos.rec.str(rec::maesart::ART_DESCRIPCION);
          l.unit = m.articulos.rec.str(rec::maesart::ART_UNIDAD);
        }
      } else {
        l.description = "CODIGO NO EXISTE";
        if (m.cups.read_by_key(l.code.substr(0, 12))) l.description = m.cups.rec.str(rec::cups::DESCRIP);
      }
    }
    if (!kAlt) l.description = cleaned_description(fit(l.description, 30));
    Decimal unit_value = Decimal::whole(0);
    if (!quantity.is_zero()) unit_value = Decimal::divide(value, quantity, 2);
    l.unit_value = amount_edit(unit_value).substr(0, 11);
    l.value = amount_edit(value).substr(0, 11);
    req.line(line_object(l, ','));
  }
  req.line(line_object(LineValues{}, ' '));
  req.line("]}]}");
  req.end_list();
}

// The two builds differ in their frame and their summary only.
#ifdef IPS_VIEW_ALT
constexpr FrameBuild kFrame = frames::current({.session_equal = true,
                                               .create = ConfigCreate::WriteOnUpdate,
                                               .missing = missing::kq2_identified(missing::kUser)});
constexpr std::string_view kSummary = "Answers one service voucher in full from the single voucher file";
#else
constexpr FrameBuild kFrame = frames::newest({.session_equal = true,
                                              .missing = missing::kq2_identified(missing::kUsers),
                                              .config_zero_test = true,
                                              .company_record = true,
                                              .company_record_quiet = true});
constexpr std::string_view kSummary = "Answers one voucher with every code named, from its class file";
#endif

const Endpoint kView{kIdentifier,
                     {kSessionKey, kCompanyDir, kPathPiece, {"voucher-key", 9}},
                     kFrame,
                     work,
                     {&rec::ARCHIVO_ESPECIALIDAD, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_CUPS, &rec::ARCHIVO_PACIENTES,
                      &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_PROFESIONALES, &rec::ARCHIVO_TARIFAS,
                      &rec::ARCHIVO_COSTO, &rec::ARCHIVO_ENFERMEDAD, &rec::MAESTRO_ARTICULOS,
                      &rec::PATOLOGIAS_CRONICAS, &rec::ARCHIVO_UNID_SERV, &rec::FACTURA_SERVICIOS},
                     {answers::kList},
                     kSummary};

}  // namespace

IPS_MODULE(kView)
