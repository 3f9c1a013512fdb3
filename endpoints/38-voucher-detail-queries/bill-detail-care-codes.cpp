// bill-detail-care-codes: the service vouchers of a selection (a date range,
// a third party, an invoice, a voucher class, a patient) in full, each with
// its codes turned into the texts of the care reports: its decoded header,
// 30 item objects, the care-report attributes and its ten diagnoses, 43 list
// lines a voucher under "FACTURA".  The vouchers of a company are kept in one
// file per class digit; the endpoint reads those of digits 0 to 7 in turn.
// It only reads.
//
// Built with IPS_CARE_CODES_COPY it is bill-detail-care-codes-copy, which
// answers one voucher named by its key in the same form: the patient's name
// in the header, no patient type in the care-report piece, the N with tilde
// of the descriptions in the screens' code page, and "]}]}" after the voucher.
#include <string>
#include <tuple>

#include "endpoints/38-voucher-detail-queries/detail-masters.h"
#include "endpoints/38-voucher-detail-queries/detail-texts.h"
#include "frame/endpoint.h"
#include "frame/json.h"
#include "vouchers/voucher_file.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-cod-ips.h"
#include "records/archivo-costo.h"
#include "records/archivo-cups.h"
#include "records/archivo-enfermedad.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"

namespace {
using namespace ips;
using namespace ips::voucher_detail;
namespace fs = rec::factura_servicios;
namespace pa = rec::pacientes;
namespace nu = rec::numeracion;

#ifdef IPS_CARE_CODES_COPY
// The two builds differ in this constant, the identifier and the endpoint table at the end. The
// tests on kCopy are ordinary ifs, so both branches are compiled in both builds and a change for
// one of them must still compile in the other.
constexpr bool kCopy = true;
constexpr const char* kIdentifier = "bill-detail-care-codes-copy";
#else
constexpr bool kCopy = false;
constexpr const char* kIdentifier = "bill-detail-care-codes";
#endif

std::string blank(size_t n) { return std::string(n, ' '); }
// Reads the first byte without a length test, so the stored text must hold at least one character.
std::string digit_of(std::string_view stored) { return std::string(1, as_digit(stored[0])); }

// The master files, open for the whole request: the shared ones, then the
// cities, the providers and the articles.
struct Masters : DetailMasters {
  // The cities and the providers are named through data_name, the articles through company_name,
  // so the article master is looked for under the company and not among the common data files.
  File ciudades, ips, articulos;
  // This only names the files. open() has to run before the first lookup, as work does right after
  // building the object.
  explicit Masters(Request& req)
      : DetailMasters(req, req.third_party_name(), req.patient_name()),
        ciudades(req, rec::ARCHIVO_CIUDAD, req.data_name(rec::ARCHIVO_CIUDAD.default_name)),
        ips(req, rec::ARCHIVO_COD_IPS, req.data_name(rec::ARCHIVO_COD_IPS.default_name)),
        articulos(req, rec::MAESTRO_ARTICULOS, req.company_name(rec::MAESTRO_ARTICULOS.default_name)) {}

  // Hides the open of the base, which is called by its qualified name: a plain open() here would
  // call itself without end. Opening through the base alone would leave the cities, providers and
  // articles closed.
  void open() {
    DetailMasters::open();
    for (File* f : {&ciudades, &ips, &articulos}) f->open_input();
  }

  // Hides the two-argument lookup of the base, so that the calls in answer_voucher need give just
  // the code and share the same second argument, 0.
  std::string diagnosis(std::string_view code) { return DetailMasters::diagnosis(code, 0); }
  // A code that is not on file is no error: the name comes back empty and the voucher is still
  // answered.
  std::string city(std::string_view code) {
    if (ciudades.read_by_key(code)) return ciudades.rec.str(rec::ciudad::NOMBRE);
    return "";
  }
};

// Sends the lines of one voucher.
void answer_voucher(Request& req, Masters& m, const Record& v) {
  // 1. Key, class, date, invoice, entry door.
  const int voucher_class = code_value(v.get(fs::CL));

  // 2. Third party: a missing one shows 50 "X" and no city or entity.
  std::string third_party(50, 'X'), third_party_city = blank(5), third_party_entity = blank(6);
  // The stored NIT goes through unsigned_image before it serves as the key. The three texts are
  // set beforehand and replaced together, so a miss cannot leave the name or city of the third
  // party read for an earlier voucher.
  if (m.terceros.read_by_key(unsigned_image(v.get(fs::NIT)))) {
    third_party = m.terceros.rec.str(rec::terceros::NOMBRE);
    third_party_city = m.terceros.rec.str(rec::terceros::CIUDAD);
    third_party_entity = m.terceros.rec.str(rec::terceros::ENTIDAD);
  }

  // 3. Patient: a missing one is an empty record named 54 "X".
  const Record& p = m.pacientes.rec;
  // p refers to the record area of the patient file, not to a copy, so the patient fields sent
  // further down come from this lookup. Another read of that file before the last piece is sent
  // would change them.
  const std::string patient = m.patient(v.get(fs::ID_HISTORIA), std::string(54, 'X'));

  // 4. Specialty.
  const std::string specialty = m.specialty(v.get(fs::ESPEC_ELAB));

  // 6. Amounts.
  const Totals totals(v);

  // 7. Attending and referring professionals.
  const std::string professional = m.professional(v.get(fs::MED_OTR));
  const std::string referring = m.professional(v.get(fs::REMITE));

  // 8-10. Invoice header, its provider and the provider's cities: a missing
  // header shows none of them.
  Record& h = m.numeracion.rec;
  // h is the shared record area of the invoice headers and outlives the voucher. Without the clear
  // on a miss, the state, agreement and provider code of the previous voucher's invoice would go
  // out with this one, since the later pieces read h without asking whether a header was found.
  const bool header = m.numeracion.read_by_key(v.get(fs::FACTURA));
  if (!header) h.clear();
  std::string provider_name = blank(80), provider_city = blank(5), city_name, department_name;
  if (header) {
    // Three cases result. Without a header the city stays five blanks and no city is looked up;
    // with a header whose provider is not on file it is "00000", and both lookups below then use
    // that same key; with a provider on file it is the provider's own code.
    provider_city = "00000";
    if (m.ips.read_by_key(h.get(nu::ORIGREMIT_NUM))) {
      provider_name = m.ips.rec.str(rec::cod_ips::DESCRIP);
      provider_city = m.ips.rec.str(rec::cod_ips::CODCIUDAD);
    }
    city_name = m.city(provider_city.substr(0, 2) + "000");
    department_name = m.city(provider_city);
  }

  // 11. The agreement of the invoice header.
  std::string agreement = "ERROR NO EXISTE CONVENIO";
  // The agreement comes from the invoice header, not from the tariff code in the voucher, which
  // goes out by itself as "TARIF" in the service piece. When there is no header the lookup runs
  // with the cleared field.
  if (m.tarifas.read_by_key(h.get(nu::CONVENIO_NUM))) agreement = m.tarifas.rec.str(rec::tarifas::DESCRIP);

  // 12. Cost centre.
  std::string cost = "COSTO NO EXISTE";
  if (m.costos.read_by_key(v.get(fs::COSTO))) cost = m.costos.rec.str(rec::costo::NOMBRE);

  // 14. Header piece (this screen's own: the full view edits and orders its fields otherwise).
  JsonElement e;
  // One voucher is one JSON object sent over many lines. This element begins it, the elements made
  // with continued() add further pairs to the same object, and it stays open until the last line
  // of this function. The comma after the pairs therefore needs another piece behind it in both
  // builds.
  e.pair("SUC", v, fs::SUC)
      .pair("CLASE", voucher_class_text(v.get(fs::CL)), 20)
      .pair("NRO", v, fs::NRO)
      .pair("FECHA", v, fs::FECHA)
      .pair("PREFIJO", v, fs::PREFIJO)
      .pair("NRO_CTA", v, fs::NRO_CTA)
      .pair("PUERTA_ESTAD", v, fs::PUERTA_ESTAD)
      .pair("DESCRIP_PUERTA", entry_point_text(v.get(fs::PUERTA_ESTAD)), 16)
      .pair("NIT", nit_plain(v.get(fs::NIT)), 11)
      .pair("DESCRIP_TER", third_party, 30)
      .pair("ID_PACIENTE", v, fs::ID_HISTORIA);
  if (kCopy) e.pair("DESCRIP_PACI", patient, 30);
  e.pair("OCUP_PACI", p, pa::OCUP)
      .pair("MED_OTR_FACT", v, fs::MED_OTR)
      .pair("DESCRIP_MED1", professional, 50)
      .pair("REMITE_FACT", v, fs::REMITE)
      .pair("DESCRIP_MED2", referring, 50)
      .pair("DESCRIP_TAR", agreement, 25)
      .pair("NOMBRE_COSTO", cost, 30)
      .pair("SEXO", p, pa::SEXO)
      .pair("EDAD", v, fs::EDAD_ELAB)
      .pair("ESTRATO", p, pa::ESTRATO)
      .pair("ESPEC", v, fs::ESPEC_ELAB)
      .pair("DESCRIP_ESPEC", specialty, 70)
      .pair("OPER_ELAB", v, fs::OPER_ELAB)
      .pair("OPER_CORREC", v, fs::OPER_CORREC)
      .pair("FECHA_CORREC", date_slashes(v.get(fs::FECHA_CORREC)), 10)
      .pair("REFACTURA", v, fs::REFACTURA)
      .pair("DESTINO", v, fs::DESTINO_REFACT)
      .pair("FECHA_ING", date_slashes(v.get(fs::FECHA_ING_ESTAD)), 10)
      .pair("VALOR_BRUTO", amount_edit(totals.gross), 12)
      .pair("VALOR_IVA", amount_edit(totals.vat), 12)
      .pair("COPAGO_ESTIM_PAGO", amount_edit(totals.copayment), 12)
      .pair("VALOR_TOTAL", amount_edit(totals.total), 12, {.after_colon = 6});
  req.line(e.pairs() + ",");

  // 15. Patient-name piece.
  if (!kCopy) req.line(JsonElement::continued().pair("DESCRIP_PACI", patient, 54).pairs() + ",");

  // 16. The four professionals of a surgery.
  for (auto [code_key, name_key, field] :
       {std::tuple{"MEDCIR", "DESCRIP_MEDCIR", fs::MED_CIR}, std::tuple{"MEDAYU", "DESCRIP_MEDAYU", fs::MED_AYU},
        std::tuple{"MEDANE", "DESCRIP_MEDANE", fs::MED_ANE}, std::tuple{"MEDINS", "DESCRIP_MEDINS", fs::MED_INS}}) {
    // Code and name are sent together for each role, so a surgery without, say, an assistant still
    // yields its line, with whatever professional() returns for that code.
    JsonElement d = JsonElement::continued();
    d.pair(code_key, v, field).pair(name_key, m.professional(v.get(field)), 50);
    req.line(d.pairs() + ",");
  }

  // 17. Service piece.
  std::string address = p.str(pa::DIRECC);
  // This piece mixes four sources: the voucher, the patient area p, the third-party texts saved
  // above and the invoice header h. The hour of attention is cut in two here, "0930" giving "09"
  // for HR_ATEN and "30" for MN_ATEN, and goes out whole again as HORA_ESTAD in the RIPS piece.
  JsonElement s = JsonElement::continued();
  s.pair("COSTO_FACT", v, fs::COSTO)
      .pair("EPS_PACI", p, pa::EPS)
      .pair("MACRO_FACT", v, fs::MACRO)
      .pair("CIUDAD_PACI", p, pa::CIUDAD)
      .pair("UNIDAD_SERVICIO", v, fs::UNSERV)
      .pair("ZONA_PACI", p, pa::ZONA)
      .pair("DETALLE_FACT", v, fs::DETALLE)
      .pair("NRO_AUTOR_ELAB", v, fs::NRO_AUTOR_ELAB)
      .pair("FECHA_SAL_ESTAD", v, fs::FECHA_SAL_ESTAD)
      .pair("HORA_ELAB", v.get(fs::HORA_ELAB), 4, {.after_colon = 6})
      .pair("HR_ATEN", v.get(fs::HORA_ATEN_ESTAD).substr(0, 2), 2)
      .pair("MN_ATEN", v.get(fs::HORA_ATEN_ESTAD).substr(2, 2), 2)
      .pair("PERSONAL_ELAB", staff_type_text(v.get(fs::PERSONAL_ELAB)[0]), 19)
      .pair("CEL_PACI", p.str(pa::CEL), 12)
      .pair("DIRECC_PACI", address, 30)
      .pair("ACOMPA_PACI", p, pa::APELLIDOS_ACOMP)
      .pair("VIA_FACT", v.get(fs::VIA), 2, {.after_colon = 1})
      .pair("EDAD_ELAB", v, fs::EDAD_ELAB)
      .pair("TARIF", v, fs::TARIF)
      .pair("SECU_ABON", v, fs::SECU_ABON_SALUD(1))
      .pair("CODCIUTER", third_party_city, 5)
      .pair("ENTIDADTER", third_party_entity, 6)
      .pair("ENTRAREMIT", h.get(nu::ENTRAREMIT_NUM), 1)
      .pair("IPS", h.get(nu::ORIGREMIT_NUM), 12)
      .pair("NOMCIU_IPS", city_name, 20)
      .pair("NOM_IPS", provider_name, 80);
  // Opens the item array inside the voucher object. The loop below sends complete objects into it,
  // and the line "]," after the loop closes it again.
  req.line(s.pairs() + ",\"TABLA\":[");

  // Item lines: the first 30, empty ones included.
  for (int n = 1; n <= fs::kItemLines; ++n) {
    const std::string code = v.str(fs::ART(n));
    const Decimal quantity = v.num(fs::CANT(n));
    const Decimal value = v.num(fs::VLR(n));
    std::string description = blank(50), unit, vat_code;
    // The group tells whether the line is in use. An unwritten one skips the lookups and keeps its
    // blank description and empty unit and VAT code, while a used line whose code is not found
    // says "CODIGO NO EXISTE".
    if (!is_unwritten(v.get(fs::GRUPO(n)))) {
      description = "CODIGO NO EXISTE";
      // The class decides which master explains the code. Class 0 looks in the articles, under the
      // code with a "0" put before it; the other classes look in the CUPS file by the first 12
      // characters and leave the unit and VAT code empty.
      if (voucher_class == 0) {
        vat_code = "0";
        if (m.articulos.read_by_key("0" + code)) {
          description = m.articulos.rec.str(rec::maesart::ART_DESCRIPCION);
          unit = m.articulos.rec.str(rec::maesart::ART_UNIDAD);
          // A line worth zero keeps the "0" set above even when its article has another VAT code,
          // and so does a line whose article is not on file.
          if (!value.is_zero()) vat_code = m.articulos.rec.str(rec::maesart::ART_IVA);
        }
      } else if (m.cups.read_by_key(code.substr(0, 12))) {
        description = m.cups.rec.str(rec::cups::DESCRIP);
      }
    }
    description = fit(description, 50);
    // The letter takes one byte in Latin-1 and one in code page 850, so converting after the fit
    // keeps the width of 50.
    if (kCopy) description = latin1_enye_to_cp850(description);
    Decimal unit_value = Decimal::whole(0);
    // A quantity of zero leaves the unit value at zero, which also keeps the division from being
    // tried with a zero divisor.
    if (!quantity.is_zero()) {
      unit_value = Decimal::divide(value, quantity, 2);
      // The units are hundredths, so the remainder by 100000000000 keeps eleven digits, nine whole
      // and two decimal, and drops the higher ones. A quotient of 1234567890.12 has 123456789012
      // units, leaves 23456789012 and is shown as 234567890.12.
      unit_value = Decimal(unit_value.units() % 100000000000LL, 2);  // nine whole digits
    }
    JsonElement item;
    item.pair("POSICION", position_edit(n), 2)
        .pair("GRUPO", v, fs::GRUPO(n))
        .pair("ARTICULO", code, 17)
        .pair("DESCRIP_ART", description, 50)
        .pair("ALMACEN", v, fs::ALM(n))
        .pair("COD_LOTE", v, fs::LOTE_TARVEXO(n))
        .pair("CANTIDAD", amount16(quantity), 19)
        .pair("UNIDAD", unit, 5)
        .pair("VALOR_UNIT", amount16(unit_value), 19)
        .pair("VALOR_FACT", amount16(value), 19)
        .pair("IVA_ART", vat_code, 1)
        .pair("DIASTRATAFACT", v, fs::DIAS_TRATA(n))
        .pair("VLRLATERFACT", v, fs::VLR_LATER(n));
    // The thirtieth item is followed by a space in place of the comma, because JSON allows no
    // comma before the closing bracket.
    req.line(item.text(n < fs::kItemLines ? ',' : ' '));
  }
  req.line("],");

  // Provider line: the reason for consultation with its line breaks as "&".
  std::string reason = v.str(fs::MOTIVO_CONSUL_RIPS);
  // JSON does not allow a raw carriage return inside a string. The exchange is one character for
  // one, so the text keeps its length.
  replace_all(reason, '\r', '&');
  JsonElement pr = JsonElement::continued();
  pr.pair("NOMDEP_IPS", department_name, 20)
      .pair("CIUDAD_IPS", provider_city, 5)
      .pair("MOTIVOCONSULRIPS", reason, 190)
      .pair("OBSERVTIPS", v, fs::OBSERV_RIPS);
  req.line(pr.pairs() + ",");

  // Care piece.
  JsonElement c = JsonElement::continued();
  // The keys are what the receiver of the answer looks up, and some differ from the field behind
  // them: "ENFER_METAL" carries ENFER_MENTAL, and "VICT_MALTRATO" carries VICTI_MALTRATO.
  // Correcting a spelling here changes the answer. TIPOCOPAGO comes from no record and is a fixed
  // blank. The first three diagnoses are named here at width 78 and appear again in TABLA_DIAG at
  // width 40.
  c.pair("FECHA_ELAB", v.get(fs::FECHA_ELAB), 8, {.after_colon = 2})
      .pair("PESO", weight_edit(v.get(fs::PESO)), 5, {.after_colon = 2})
      .pair("TALLA", v.get(fs::TALLA), 3, {.after_colon = 6})
      .pair("FLUOROSIS", v.get(fs::FLUOROSIS), 1, {.after_colon = 3})
      .pair("EDAD_GEST", v.get(fs::EDAD_GEST), 2, {.after_colon = 2})
      .pair("SINTOM_PIEL", v.get(fs::SINTOM_PIEL), 1, {.after_colon = 1})
      .pair("SINTOM_RESPI", v, fs::SINTOM_RESPI)
      .pair("VICT_MALTRATO", v.get(fs::VICTI_MALTRATO), 1, {.after_colon = 1})
      .pair("VICT_VIOLENCIA", v, fs::VICTI_VIOLENCIA)
      .pair("ENFER_METAL", v.get(fs::ENFER_MENTAL), 1, {.after_colon = 1})
      .pair("NOMBRE_ENF1", m.diagnosis(v.get(fs::COD_DIAG_ESTAD(1))), 78)
      .pair("NOMBRE_ENF2", m.diagnosis(v.get(fs::COD_DIAG_ESTAD(2))), 78)
      .pair("NOMBRE_ENF3", m.diagnosis(v.get(fs::COD_DIAG_ESTAD(3))), 78)
      .pair("ESTADO_NUM", h.get(nu::ESTADO_NUM), 1)
      .pair("OPER_BLOQ_NUM", h.get(nu::OPERBLOQ_NUM), 4)
      .pair("EMBAR", pregnancy_text(v.get(fs::EMBAR_ESTAD)[0]), 20)
      .pair("FINALID", consultation_purpose_text(v.get(fs::FINALID_ESTAD)), 20)
      .pair("SEGRIPS_NUM", h.get(nu::SEGRIPS_NUM), 1, {.after_colon = 1})
      .pair("VALORDES", amount16(totals.discount), 16)
      .pair("TIPOCOPAGO", " ", 1)
      .pair("GRUPOCIR", v, fs::GRUPO_CIR)
      .pair("CAMARX", v, fs::CAMA_RX)
      .pair("PENDIENTE", v, fs::PENDIENTE)
      .pair("NROPENDI", v, fs::NRO_PENDI)
      .pair("FECHAPENDI", v, fs::FECHA_PENDI)
      .pair("HORAPENDI", v, fs::HORA_PENDI)
      .pair("CANTPENDI", v, fs::CANT_PENDI)
      .pair("TIPOPENDI", v, fs::TIPO_PENDI)
      .pair("FACTAUTO", v, fs::FACT_AUTO)
      .pair("VLRIVA1", amount16(v.num(fs::VLR_IVA1)), 16)
      .pair("VLRIVA2", amount16(v.num(fs::VLR_IVA2)), 16)
      .pair("VLRIVA3", amount16(v.num(fs::VLR_IVA3)), 16)
      .pair("ORDSALIDA", v, fs::ORD_SALIDA)
      .pair("VLRUPC", amount16(v.num(fs::UPC)), 16)
      .pair("FECHAACCID", v, fs::FECHA_ACCID_RIPS)
      .pair("CTRLFACT", digit_of(v.get(fs::CONTROL_MES)), 1, {.after_colon = 3});
  req.line(c.pairs() + ",");

  // RIPS piece.
  JsonElement r = JsonElement::continued();
  // ENTREGA_RX is not a single field's value: it takes 64 raw bytes of the voucher from the offset
  // of FECHA_ENTR_RX on, so it depends on how the record lays out what follows that date. The
  // agreement and entry date come from the invoice header and are cleared values when there is
  // none.
  r.pair("CONTROL_CAP", v.get(fs::CONTROL_CAP_ESTAD), 2, {.after_colon = 1})
      .pair("F_PAGO", v, fs::F_PAGO)
      .pair("BLOQUEO_IMP", v, fs::BLOQUEO_IMP)
      .pair("NRO_FORM", v.get(fs::NRO_FORM), 27)
      .pair("CAUSA_ESTAD", external_cause_text(v.get(fs::CAUSA_ESTAD)), 20)
      .pair("CLASE_PROC", procedure_class_text(v.get(fs::CLASE_PROC_ESTAD)), 20)
      .pair("TIPO_PROC", procedure_purpose_text(v.get(fs::TIPO_PROC_ESTAD)), 20, {.after_colon = 1})
      .pair("COD_SERV", v, fs::COD_SERV_ESTAD)
      .pair("TRIAGE", v, fs::TRIAGE_ESTAD)
      .pair("TIP_DIAG", diagnosis_type_text(v.get(fs::TIP_DIAG_ESTAD)[0]), 20)
      .pair("REPETID", repeated_text(v.get(fs::REPETID_ESTAD)[0]), 20)
      .pair("HOR_OBSERV", v, fs::HOR_OBSER_ESTAD)
      .pair("DIAS_INC", v, fs::DIAS_INC_ESTAD)
      .pair("TIPO_DISCAP", v, fs::TIPO_DISCAP_ELAB)
      .pair("GRADO_DISCAP", v, fs::GRADO_DISCAP_ELAB)
      .pair("ESTAD_SAL", exit_state_text(v.get(fs::ESTAD_SAL_ESTAD)[0]), 20)
      .pair("HORA_SALID", v, fs::HORA_SALID_ESTAD)
      .pair("DIAG_MUER", v, fs::DIAG_MUER_ESTAD)
      .pair("TIPO_DR", v, fs::TIPO_DR)
      .pair("BIRADS", v, fs::BIRADS)
      .pair("ULT_EXAMEN", v, fs::ULT_EXAMEN_ESTAD)
      .pair("COMPLEJIDAD", v, fs::COMPLEJIDAD)
      .pair("CUP_PAQ_INT", v, fs::CUP_PAQ_INT)
      .pair("ORDSERV", v, fs::ORDSERV)
      .pair("ENTREGA_RX", v.bytes(fs::FECHA_ENTR_RX.offset, 64), 64)
      .pair("CRONICO", v, fs::CRONICO)
      .pair("OPER_CORR_RIPS", v, fs::OPER_CORR_RIPS)
      .pair("FECHA_CORR_RIPS", v, fs::FECHA_CORR_RIPS)
      .pair("PRIMERAVEZ", v, fs::_1RA_VEZ)
      .pair("PLANIFIC", std::string(1, planning_code(v.get(fs::PLANIFIC)[0])), 1)
      .pair("ORIG_RIPS", v, fs::ORIG_RIPS)
      .pair("FECHA_PARTO_FUR", v, fs::FECHA_PARTO_FUR)
      .pair("ESPEC_REMITE", v, fs::ESPEC_REMI)
      .pair("CONVENIO_NUM", h.get(nu::CONVENIO_NUM), 2)
      .pair("FECHAING_NUM", h.get(nu::FECHA_ING), 8)
      .pair("HORA_ESTAD", v, fs::HORA_ATEN_ESTAD)
      .pair("EMPRESARIPS", v, fs::EMPRESA_PACI_RIPS);
  if (!kCopy) r.pair("TIPO_PACI", p, pa::TIPO).pair("TIPO_ID_PACI", p, pa::TIPO_ID);
  // TABLA_DIAG has to stay the last member of the voucher, since the closing line below ends the
  // array and the object together.
  req.line(r.pairs() + ",\"TABLA_DIAG\":[");

  // The ten diagnoses.
  std::string diagnoses;
  // Unlike the items, the diagnoses are gathered into one line. The comma goes before every entry
  // but the first, so none is left over at the end.
  for (int k = 1; k <= fs::kDiagnoses; ++k) {
    JsonElement d;
    d.pair("COD_DIAG", v.get(fs::COD_DIAG_ESTAD(k)), 4, {.after_colon = size_t(k == 1 ? 3 : 0)})
        .pair("DESCRIP", m.diagnosis(v.get(fs::COD_DIAG_ESTAD(k))), 40);
    if (k > 1) diagnoses += ',';
    diagnoses += d.closed();
  }
  req.line(diagnoses);
  // The copy closes the diagnoses, the voucher, the FACTURA array and the whole answer, so this
  // function can run just once in that build. The listing closes the diagnoses and the voucher and
  // leaves a comma, which relies on work to send one more element.
  req.line(kCopy ? "]}]}" : "]},");
}

// One pass over the voucher file of a class digit: positioned by date, third
// party or invoice, read on with the selection's tests.  False when the list
// is to end at once (the invoice of the selection does not exist).
bool run_pass(Request& req, Masters& m, File& facturas) {
  // The dates are compared as text with the voucher's date. That gives the order of time when both
  // are written year first at the same width: "20240131" sorts before "20240201".
  const std::string start(req.item("start-date")), end(req.item("end-date"));
  const long long third_party = req.item_number("third-party");
  // Each test has its own value for no restriction: 99 for the third party, "*" for the invoice
  // prefix and the class, and "99" filled with blanks to the 15 characters of the item for the
  // patient.
  const bool all_third_parties = third_party == 99;
  const bool by_invoice = req.item("invoice-prefix") != "*";
  // Prefix and number joined form the key of the invoice header as well as the FACTURA value of
  // the vouchers: "A" and "001234" give "A001234".
  const std::string invoice = std::string(req.item("invoice-prefix")) + std::string(req.item("invoice-number"));
  const std::string klass(req.item("class"));
  const std::string patient(req.item("patient"));
  const bool all_patients = patient == fit("99", 15);

  Record& v = facturas.rec;
  // The position chosen here also fixes the reading order on which the loop's breaks rely: key 2
  // reads by date, key 4 by third party. A start that finds nothing returns true, as this file has
  // no voucher to offer but the next class digit may have one.
  if (all_third_parties) {
    v.put(fs::FECHA, start);
    if (!facturas.start(2, Relation::GreaterEqual)) return true;
  } else {
    v.put(fs::NIT, req.item("third-party"));
    if (!facturas.start(4, Relation::Equal)) return true;
  }
  // An invoice replaces the position just made with one on key 3. Leaving early above loses
  // nothing, because a file without a voucher from the start date on, or without one of the third
  // party, has none that would pass the tests below. The missing header returns false, since the
  // files of the other digits would meet the same miss.
  if (by_invoice) {
    if (!m.numeracion.read_by_key(invoice)) return false;
    v.put(fs::FACTURA, invoice);
    if (!facturas.start(3, Relation::Equal)) return true;
  }

  while (facturas.next()) {
    const std::string date = v.str(fs::FECHA);
    // Read in invoice order, the invoice's vouchers come together: the first
    // of another invoice ends the pass, and those of the invoice outside the
    // dates are passed over.
    if (by_invoice && v.get(fs::FACTURA) != invoice) break;
    if (!all_patients && v.get(fs::ID_HISTORIA) != patient) continue;
    // A test may end the pass only on the field the file is being read by. In date order the first
    // voucher after the end date is followed by none that fits, so it breaks; in invoice or
    // third-party order the dates need not rise, so a voucher outside them is just skipped.
    if (all_third_parties) {
      if (by_invoice) {
        if (date < start || date > end) continue;
      } else if (date > end) {
        break;
      }
    } else {
      if (v.whole(fs::NIT) != third_party) break;
      if (date < start || date > end) continue;
    }
    // The class does not steer the reading, so another class is passed over and the pass goes on.
    if (klass != "*" && v.get(fs::CL) != klass) continue;
    answer_voucher(req, m, v);
  }
  return true;
}

// The masters are opened once and serve all the vouchers of the request, while the voucher files
// are opened and closed one at a time. The opening line must come before the first voucher, as the
// brackets sent at the end close what it opens.
void work(Request& req) {
  Masters m(req);
  m.open();
  req.line("{\"FACTURA\":[");

  if (kCopy) {
    const std::string key(req.item("voucher-key"));
    File facturas(req, rec::FACTURA_SERVICIOS, voucher_file_name(req, key));
    facturas.open_input();
    facturas.rec.initialize();
    if (!facturas.read_by_key(key)) req.fail("KQ-1", "NO EXISTE FACTURA", kIdentifier);
    answer_voucher(req, m, facturas.rec);
    facturas.close();
  } else {
    for (char digit = '0'; digit <= '7'; ++digit) {
      // The file name depends on the class digit, which is the third character of a voucher key.
      // Two blanks fill the place of the branch, so digit 3 asks for the file of the key "  3".
      File facturas(req, rec::FACTURA_SERVICIOS, voucher_file_name(req, std::string("  ") + digit));
      facturas.open_input();
      facturas.rec.initialize();
      const bool go_on = run_pass(req, m, facturas);
      // The close comes before the test, so the file is also closed when the list ends early.
      facturas.close();
      if (!go_on) break;
    }
    // The last voucher ends in a comma, so an empty object follows to keep the array valid. A
    // selection without vouchers answers {"FACTURA":[{}]}, and a reader of the list has to expect
    // that empty last element.
    req.line("{}]}");
  }
  req.end_list();
}

const FrameBuild kFrame = frames::kNewestCheckedCompany;
// The files of both builds.
const std::vector<const Layout*> kFiles{
    &rec::ARCHIVO_ESPECIALIDAD, &rec::ARCHIVO_TERCEROS,      &rec::ARCHIVO_CUPS,    &rec::ARCHIVO_PACIENTES,
    &rec::ARCHIVO_NUMERACION,   &rec::ARCHIVO_PROFESIONALES, &rec::ARCHIVO_TARIFAS, &rec::ARCHIVO_COSTO,
    &rec::ARCHIVO_ENFERMEDAD,   &rec::ARCHIVO_CIUDAD,        &rec::ARCHIVO_COD_IPS, &rec::MAESTRO_ARTICULOS,
    &rec::FACTURA_SERVICIOS};

#ifdef IPS_CARE_CODES_COPY
const Endpoint kCareCodes{kIdentifier,
                          {kSessionKey, kCompanyDir, kPathPiece, {"voucher-key", 9}},
                          kFrame,
                          work,
                          kFiles,
                          {answers::kList},
                          "Answers one voucher by key with its codes decoded into the care-report texts"};
#else
// The widths matter to run_pass: the one-character prefix and class can hold the "*", and the
// patient's 15 are the width to which "99" is filled before comparing. The item "unused" is read
// by neither work nor run_pass but holds its place between the class and the patient.
const Endpoint kCareCodes{kIdentifier,
                          {kSessionKey, kCompanyDir, kPathPiece, {"start-date", 8}, {"end-date", 8},
                           {"third-party", 10, true}, {"invoice-prefix", 1}, {"invoice-number", 6, true},
                           {"class", 1}, {"unused", 2}, {"patient", 15}},
                          kFrame,
                          work,
                          kFiles,
                          {answers::kList},
                          "Lists the vouchers of a selection with their codes decoded into the care-report texts"};
#endif

}  // namespace

IPS_MODULE(kCareCodes)
