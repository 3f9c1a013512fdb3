// nonpos-drug-detail: every billed item of one invoice's vouchers with what a
// recovery claim for drugs and services outside the benefit plan needs,
// as the list {"FACTURA":[ ... ]}: the voucher and item, the patient, the
// professional, the drug with its homologous benefit-plan drug and their
// table prices, the recovery value and the patient's justification
// (patient-appointment-history-NP).  One object per item, sent in two lines
// (990 and 370 characters), then a closing object of initial values.
//
// The vouchers come from the class files 0 to 7, each positioned on the
// invoice ("KQ-1" / "08" when none holds it); each class file's pass reads
// the invoice header ("KQ-1" / "01" when no pass found it by class 7), its
// agreement and its payer.  The four switches: "N" one "DROGAS" object per
// drug voucher, "N" drug vouchers numbered "000000" and dated from the
// header, "N" drug vouchers dated "00000000", "S" every voucher dated at
// least the invoice's date.  A voucher's own values (DETALLE, COMPROB, FECHA
// ...) show on its first object only: the line record is cleared after each
// object.  Amounts show their magnitude.  The voucher's copayment lowers the
// recovery value of its first object only.
//
// Settings: branch-order-company-nit (the company whose objects carry the
// voucher prefix in ORD_SUC), alternate-id-payer-nit (the payer whose
// patients show their second identification), surgery-group-company-nit-1
// and -2 (the companies whose surgery concepts carry the surgical group).
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "frame/endpoint.h"
#include "records/archivo-cups.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-lote-farm.h"
#include "records/archivo-nopos.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "routines/billing/patient-appointment-history-np-justification-lookup.h"
#include "routines/call-block.h"
#include "vouchers/invoice_vouchers.h"

namespace {
using namespace ips;
namespace fs = rec::factura_servicios;
namespace n = rec::numeracion;
namespace a = rec::maesart;
namespace p = rec::pacientes;
namespace tb = rec::tablas;

constexpr const char* kIdentifier = "nonpos-drug-detail";
constexpr const char* kGenericPatient = "000000000000001";
constexpr int kArticleKey = 1;

// ---- value forms -------------------------------------------------------------------

// The magnitude: 12 whole positions (at least one digit), the point and two
// decimals; zero is 15 blanks.
std::string amount(const Decimal& v) { return v.is_zero() ? std::string(15, ' ') : edit(v.abs(), "Z(11)9.99"); }
// The first 12 characters of the amount form.
std::string whole_amount(const Decimal& v) { return amount(v).substr(0, 12); }
// The 11 digits at `offset` of an article's price table entry, 9 whole and 2 decimals.
Decimal table_price(const Record& article, int item) {
  return article.num(at(a::price_at(item) + 3, 11, Kind::Unsigned, 2));
}
// A tax number setting (empty: none) names `nit`.
bool names(const std::string& setting, const Decimal& nit) {
  const std::string value(trim(setting));
  return !value.empty() && text_to_unsigned_whole(value) == nit;
}

// ---- the line record and the template ------------------------------------------------

// What one object shows of its voucher and item; cleared after each object.
struct LineRecord {
  std::string ord_suc, detalle, orden = "0", comprob, fecha = "00000000", idpac, paciente, edad, sexo, espec, autor,
                                         diagn, costo, unserv = "00", red_ext, cum, fecha_ser, autor2, tipo;
  Decimal copago;
  std::string medico = "0000000000";
  std::string concepto = std::string(47, ' '), cups, codigo;
  std::string iva_por = "00", cod_art, homologo, cum_homo, atc_homo, detalle_homo;
  Decimal vlr_myt, vlr_myt_homo, vlr_myt_dife;
};

// The template's own values: written per request, pass or voucher, kept
// from one object to the next.
struct TemplateValues {
  std::string nit, dv, pac_fac, cronico, nitu, nombreusu;
};

struct Slot {
  const char* key;
  int blanks;
  size_t width;
};

// The object's keys in order, with the blanks after each colon and each
// value's width; the first 41 make the first line.
constexpr Slot kSlots[] = {
    {"ORD_SUC", 1, 2},       {"DETALLE", 0, 40},      {"ITEM", 0, 3},          {"CRONICO", 0, 1},
    {"ORDEN", 0, 1},         {"CONCEPTO", 0, 47},     {"CUPS", 0, 17},         {"COMPROB", 0, 9},
    {"FECHA", 0, 8},         {"NIT", 0, 10},          {"DV", 0, 1},            {"CANT", 0, 15},
    {"VALOR", 0, 15},        {"IDPAC", 0, 15},        {"PACIENTE", 0, 40},     {"MEDICO", 0, 10},
    {"COPAGO", 0, 12},       {"TIPO", 2, 1},          {"CODIGO", 0, 12},       {"EDAD", 0, 4},
    {"SEXO", 0, 4},          {"ESPEC", 0, 3},         {"AUTOR", 0, 8},         {"DIAGN", 0, 4},
    {"IVA", 0, 15},          {"COSTO", 1, 4},         {"UNSERV", 0, 2},        {"RED_EXT", 0, 1},
    {"CUM", 3, 15},          {"FECHA_SER", 0, 8},     {"AUTOR2", 0, 20},       {"IVA_POR", 0, 2},
    {"REGULADO", 0, 2},      {"COD_ART", 0, 18},      {"VLR_MYT", 0, 12},      {"HOMOLOGO", 2, 18},
    {"CUM_HOMO", 2, 15},     {"ATC_HOMO", 0, 15},     {"DETALLE_HOMO", 0, 30}, {"VLR_MYT", 0, 12},
    {"VLR_MYT_DIFE", 0, 12}, {"PAC_FAC", 0, 54},      {"FECHA_PERIODO", 2, 5}, {"PREFIJO", 0, 1},
    {"NUMERO", 0, 6},        {"NITU", 0, 10},         {"NOMBREUSU", 0, 30},    {"VLR_UNITARIO", 0, 15},
    {"VLR_RECOBRO", 0, 15},  {"UNIDAD_ART", 0, 5},    {"DOSISDIA", 0, 7},      {"DIAGNOPOS", 0, 4},
    {"DIASFORMU", 0, 3},     {"VLR_DIFERENCIA", 0, 15}};
constexpr size_t kFirstHalf = 41;

// The two lines of one object from its 54 values, NUL bytes as blanks.
std::pair<std::string, std::string> object_lines(const std::vector<std::string>& values, char separator) {
  std::string first = "{", second;
  for (size_t i = 0; i < std::size(kSlots); ++i) {
    const Slot& s = kSlots[i];
    std::string& out = i < kFirstHalf ? first : second;
    out += "\"" + std::string(s.key) + "\":" + std::string(s.blanks, ' ') + "\"" + fit(values[i], s.width) + "\"";
    if (i + 1 < std::size(kSlots)) out += ",";
  }
  second += "}";
  second += separator;
  for (std::string* l : {&first, &second}) replace_all(*l, '\0', ' ');
  return {first, second};
}

// ---- the request's working storage --------------------------------------------------

struct Detail {
  Request& req;
  File gr_ser, tablas, tarifas, articulos, cups, pacientes, lotes, terceros, numeracion;
  const std::string invoice = std::string(req.item("invoice"));
  const bool drug_summary = req.item("summary-switch") == "N";
  const bool drug_number = req.item("number-switch") == "N";
  const bool drug_date = req.item("date-switch") == "N";
  const bool date_floor = req.item("floor-switch") == "S";
  bool header_found = false;
  bool pass_header = false;
  int counter = 0;  // the voucher records read, three digits
  LineRecord line;
  TemplateValues tpl;
  Decimal quantity, value, vat;
  routines::JustificationBlock justification;
  bool copay_pending = false;       // the voucher's copayment not yet subtracted
  Decimal voucher_copay;            // the copayment of the voucher record
  std::string tariff_code;          // 2 characters, with the class digit
  char class_digit = '0';
  std::string unidad_art = std::string(5, ' ');

  explicit Detail(Request& r)
      : req(r),
        gr_ser(r, rec::ARCHIVO_GR_SER, r.company_name(rec::ARCHIVO_GR_SER.default_name)),
        tablas(r, rec::ARCHIVO_TABLAS, r.company_name(rec::ARCHIVO_TABLAS.default_name)),
        tarifas(r, rec::ARCHIVO_TARIFAS, r.company_name(rec::ARCHIVO_TARIFAS.default_name)),
        articulos(r, rec::MAESTRO_ARTICULOS, r.company_name(rec::MAESTRO_ARTICULOS.default_name)),
        cups(r, rec::ARCHIVO_CUPS, r.data_name(rec::ARCHIVO_CUPS.default_name)),
        pacientes(r, rec::ARCHIVO_PACIENTES, r.patient_name()),
        lotes(r, rec::ARCHIVO_LOTE_FARM, r.company_name(rec::ARCHIVO_LOTE_FARM.default_name)),
        terceros(r, rec::ARCHIVO_TERCEROS, r.third_party_name()),
        numeracion(r, rec::ARCHIVO_NUMERACION, r.company_name(rec::ARCHIVO_NUMERACION.default_name)) {
    tpl.nitu = unsigned_image(req.company().get(rec::usuarios::NIT));
    tpl.nombreusu = req.company().str(rec::usuarios::LLAVE).substr(0, 30);
    justification.set_server(req.server_name(30).field());
    justification.set_directory("\\" + std::string(req.company_dir()));
    clear_justification();
  }
  void clear_justification() {
    std::memcpy(justification.diagnosis, "    ", 4);
    std::memcpy(justification.dose, "0000", 4);
    std::memcpy(justification.days, "000", 3);
  }
  Record& header() { return numeracion.rec; }
  const Record& header() const { return numeracion.rec; }

  // ---- the object -------------------------------------------------------------------

  std::vector<std::string> values() const {
    const LineRecord& l = line;
    const Record& h = numeracion.rec;
    const Decimal unit = quantity.is_zero() ? Decimal() : Decimal::divide(value, quantity, 2);
    const Decimal dose = justification.daily_dose(), days = justification.days_prescribed();
    const std::string number = h.whole(at(1, 6, Kind::Unsigned)) == 0 ? "" : edit(h.num(at(1, 6, Kind::Unsigned)), "ZZZZZ9");
    return {l.ord_suc,
            l.detalle,
            digits(counter, 3),
            tpl.cronico,
            l.orden,
            l.concepto,
            l.cups,
            l.comprob,
            l.fecha,
            tpl.nit,
            tpl.dv,
            amount(quantity),
            amount(value),
            l.idpac,
            l.paciente,
            l.medico,
            whole_amount(l.copago),
            l.tipo,
            l.codigo,
            l.edad,
            l.sexo.substr(0, 2) + "  ",
            l.espec,
            l.autor,
            l.diagn,
            amount(vat),
            l.costo,
            l.unserv,
            l.red_ext,
            l.cum,
            l.fecha_ser,
            l.autor2,
            l.iva_por,
            "00",
            l.cod_art,
            whole_amount(l.vlr_myt),
            l.homologo,
            l.cum_homo,
            l.atc_homo,
            l.detalle_homo,
            whole_amount(l.vlr_myt_homo),
            whole_amount(l.vlr_myt_dife),
            tpl.pac_fac,
            fit(l.fecha, 8).substr(0, 2) + "/" + fit(l.fecha, 8).substr(4, 2),
            std::string(h.get(n::PREFIJO)),
            number,
            tpl.nitu,
            tpl.nombreusu,
            amount(unit),
            amount(value - (copay_pending ? voucher_copay : Decimal())),
            unidad_art,
            dose.is_zero() ? std::string(7, ' ') : edit(dose, "ZZ9.9") + "  ",
            justification.found_diagnosis(),
            days.is_zero() ? std::string(3, ' ') : edit(days, "ZZ9"),
            amount(l.vlr_myt_homo)};
  }

  // The line building: one object for an item of non-zero value, then the
  // line record cleared.
  void send() {
    if (value.is_zero()) return;
    auto [first, second] = object_lines(values(), ',');
    req.line(first);
    line = LineRecord{};
    copay_pending = false;
    req.line(second);
  }

  // ---- the lookups ------------------------------------------------------------------

  // The CUM of the first of an article's batches that has one.
  std::string batch_cum(std::string_view article_key) {
    Record& l = lotes.rec;
    l.initialize();
    l.put(rec::lote_farm::ARTICULO, article_key);
    if (!lotes.start(kArticleKey, Relation::Equal)) return "";
    while (lotes.next() && l.get(rec::lote_farm::ARTICULO) == article_key)
      if (!is_blank(l.get(rec::lote_farm::PRODUCTO))) return l.str(rec::lote_farm::PRODUCTO);
    return "";
  }

  // An article read by key; a missing one is a cleared record with its key
  // and the description given.
  void read_article(std::string_view key, std::string_view missing_description) {
    Record& r = articulos.rec;
    if (articulos.read_by_key(key)) return;
    r.initialize();
    r.put(a::ART_CODIGO, key);
    r.put(a::ART_DESCRIPCION, missing_description);
  }

  void drug_line(const Record& v, int i) {
    const std::string_view code = v.get(fs::ART(i));
    Record& r = articulos.rec;
    read_article("0" + std::string(code), "DROGA");
    line.vlr_myt = table_price(r, i);
    const char vat_class = r.get(a::ART_IVA)[0];
    line.iva_por = vat_class >= '1' && vat_class <= '3'
                       ? unsigned_image(req.company().get(rec::usuarios::TARIFA_IVA(vat_class - '0')))
                       : "00";
    std::string text = fit(r.get(a::ART_DESCRIPCION), 47);
    if (header().get(n::TIPOPACI_NUM) == "S" && r.get(a::ART_HOMOLOGO) == "S" && v.get(fs::ALM(i)) == "SIN99") {
      const std::string first = text.substr(0, 31);
      const std::string homologous(r.get(a::ART_EQUIVALENTE));
      read_article(homologous, "NO EXISTE");
      text = first + fit(r.get(a::ART_DESCRIPCION), 16);
    }
    text.replace(40, 7, fit(r.get(a::ART_REFERENCIA), 7));
    line.concepto = text;
    line.codigo = code.substr(0, 12);
    line.cups = code;
    value = v.num(fs::VLR(i));
    quantity = v.num(fs::CANT(i));
    line.medico = unsigned_image(v.get(fs::MED_OTR));
    line.cod_art = r.str(a::ART_CODIGO);
    if (r.get(a::ART_HOMOLOGO) == "S") {
      line.homologo = r.str(a::ART_EQUIVALENTE);
      read_article(line.homologo, "");
      line.vlr_myt_homo = table_price(r, i);
      line.detalle_homo = r.str(a::ART_DESCRIPCION).substr(0, 30);
      line.cum_homo = r.str(a::ART_REFERENCIA);
      line.atc_homo = r.str(a::ART_CODIGO_CUM).substr(0, 15);
      line.vlr_myt_dife = line.vlr_myt_homo;
    }
    unidad_art = r.str(a::ART_UNIDAD);
    line.cum = batch_cum(std::string(r.get(a::ART_CODIGO)));
    send();
  }

  // The tariff entry of an item: its description from the procedure
  // catalogue when the entry is missing, its other values blank.
  Record& tariff_entry(std::string_view code12) {
    Record& t = tablas.rec;
    if (tablas.read_by_key(tariff_code + class_digit + std::string(code12))) return t;
    t.initialize();
    t.put(tb::LLAVE, tariff_code + class_digit + std::string(code12));
    if (cups.read_by_key(code12)) t.put(tb::DESCRIPTAB, cups.rec.get(rec::cups::DESCRIP).substr(0, 30));
    return t;
  }
  // CODIGO: the entry's report code, or the tariff key's code part when it
  // has none or the voucher has no year.
  std::string code_of(const Record& t, const Record& v) const {
    const std::string_view report = t.get(tb::CODRIPSTAB);
    if (is_blank(report) || v.whole(fs::FECHA_ANO) == 0) return t.str(tb::CODSERTAB);
    return std::string(report) + " ";
  }

  void procedure_line(const Record& v, int i) {
    const std::string_view code = v.get(fs::ART(i));
    const Record& t = tariff_entry(code.substr(0, 12));
    line.cups = code;
    std::string text = fit(t.get(tb::DESCRIPTAB), 47);
    if (tariff_code != "IS" && v.whole(fs::FECHA_ANO) > 0) text.replace(40, 7, fit(t.get(tb::CODRIPSTAB), 7));
    line.concepto = text;
    line.codigo = code_of(t, v);
    value = v.num(fs::VLR(i));
    quantity = v.num(fs::CANT(i));
    line.medico = unsigned_image(v.get(fs::MED_OTR));
    unidad_art = std::string(5, ' ');  // no article on a procedure line
    send();
  }

  // The surgery components of a class-1 voucher whose first item has no value.
  void surgery_lines(const Record& v) {
    Record& t = tablas.rec;
    const std::string key = tariff_code + class_digit + std::string(v.get(fs::ART(1)).substr(0, 12));
    if (!tablas.read_by_key(key)) {
      t.initialize();
      t.put(tb::LLAVE, key);
    }
    const long long group = t.whole(tb::GRUPO_QX);
    std::string text = fit(t.get(tb::DESCRIPTAB), 30) + std::string(17, ' ');
    const Decimal company = req.company().num(rec::usuarios::NIT);
    if (names(Request::setting("surgery-group-company-nit-1", ""), company) ||
        names(Request::setting("surgery-group-company-nit-2", ""), company)) {
      text.replace(31, 5, "GR" + (group == 0 ? std::string("  ") : edit(Decimal::whole(group), "Z9")) + " ");
      text.replace(40, 7, fit(t.get(tb::CODRIPSTAB), 7));
    }
    line.concepto = text;
    line.codigo = code_of(t, v);
    unidad_art = std::string(5, ' ');
    struct Component {
      const char* text;
      int item;
      const Field* physician;
    };
    const Component components[] = {{"H.QX", 2, &fs::MED_CIR}, {"H.AY", 3, &fs::MED_AYU}, {"ANES", 4, &fs::MED_ANE},
                                    {"M.QX", 5, nullptr},       {"SALA", 6, nullptr}};
    for (const Component& c : components) {
      line.concepto.replace(36, 4, c.text);
      value = v.num(fs::VLR(c.item));
      line.medico = c.physician ? unsigned_image(v.get(*c.physician)) : "0000000000";
      send();
    }
    if (v.num(fs::VLR(7)).is_zero()) return;
    line.concepto.replace(36, 4, "INST");
    value = v.num(fs::VLR(7));
    line.medico = "0000000000";
    send();
  }

  // ---- one pass and one voucher ----------------------------------------------------------

  bool pass(char digit) {
    if (!numeracion.read_by_key(invoice)) {
      if (!header_found && digit == '7') req.fail_kq1("01");
      return false;
    }
    header_found = true;
    const Record& h = header();
    line.paciente = h.str(n::PACIENTE_NUM);
    line.idpac = h.str(n::IDPAC_NUM);
    line.red_ext = h.str(n::REDEXTER_NUM);
    if (!tarifas.read_by_key(h.get(n::CONVENIO_NUM))) tarifas.rec.initialize();
    tpl.nit = unsigned_image(h.get(n::NIT_NUM));
    tpl.dv = terceros.read_by_key(tpl.nit) ? terceros.rec.str(rec::terceros::DV) : " ";
    return true;
  }

  // DETALLE's identification part: the second identification for the
  // configured payer, a numeric identification edited with commas, or the
  // identification as stored.
  std::string identification(const Record& pa) const {
    const std::string second(pa.get(p::NRO_AFIL));
    if (names(Request::setting("alternate-id-payer-nit", ""), header().num(n::NIT_NUM)) && !is_blank(second)) return second;
    const std::string_view id = pa.get(p::COD);
    if (!all_digits(id)) return std::string(id);
    const Decimal number = text_to_unsigned_whole(id.substr(2));
    return number.is_zero() ? std::string(15, ' ') : edit(number, "ZZZZZZZ,ZZZ,ZZ9");
  }

  void patient(const Record& v) {
    const std::string id(v.get(fs::ID_HISTORIA));
    // The template's patient values are this voucher's: blank unless read.
    tpl.pac_fac.clear();
    tpl.cronico.clear();
    line.edad.clear();
    line.sexo.clear();
    if (id == kGenericPatient) {
      line.detalle = v.str(fs::DETALLE).substr(0, 40);
      clear_justification();
      return;
    }
    if (pacientes.read_by_key(id)) {
      const Record& pa = pacientes.rec;
      const std::string name = fit(pa.get(p::_1ER_APEL), 15) + " " + fit(pa.get(p::_1ER_NOM), 8) + " ";
      line.detalle = invoice[0] == 'P' ? std::string(40, ' ') : name + fit(identification(pa), 15);
      line.sexo = pa.str(p::SEXO) + " ";
      line.edad = v.str(fs::EDAD_ELAB);
      tpl.pac_fac = pa.str(p::NOMBRE);
      tpl.cronico = pa.str(p::CRONICO);
    } else {
      line.detalle = id + std::string(25, ' ');
    }
    justification.set_patient(id);
    justification.set_date(req.date());
    routines::PATIENT_APPOINTMENT_HISTORY_NP(req, justification);
    if (routines::return_failed(justification))
      req.fail("KQ-2", justification.return_code(), justification.file_message());
  }

  void voucher(const Record& v) {
    if (!pass_header) return;
    counter = (counter + 1) % 1000;
    const Record& h = header();
    class_digit = as_digit(v.get(fs::CL)[0]);
    std::string date(v.get(fs::FECHA));
    if (drug_date && class_digit == '0') {
      date = "00000000";
    } else if (date_floor && v.whole(fs::FECHA) < h.whole(n::FECHA_ING)) {
      date = h.str(n::FECHA_ING);
    }
    std::string authorization(v.get(fs::NRO_AUTOR_ELAB));
    replace_all(authorization, '{', ' ');
    replace_all(authorization, '}', ' ');
    if (class_digit > '0') {
      const int entry = class_digit == '7' ? 5 : class_digit - '0';
      tariff_code = is_blank(v.get(fs::TARIF)) ? tarifas.rec.str(rec::tarifas::CODTABTAR(std::min(entry, 6)))
                                               : v.str(fs::TARIF);
    }
    line.fecha = date;
    line.fecha_ser = v.str(fs::FECHA_ING_ESTAD);
    if (class_digit == '0' && drug_number)
      line.fecha = h.whole(at(143, 2, Kind::Unsigned)) > 0 ? h.str(n::FECHA_RET) : h.str(n::FECHA_ING).substr(0, 6) + "99";
    const std::string_view diagnosis = v.get(fs::TABLA_DIAG_ESTAD).substr(0, 4);
    line.diagn = diagnosis > std::string_view("0   ") ? std::string(diagnosis) : "";
    if (names(Request::setting("branch-order-company-nit", ""), req.company().num(rec::usuarios::NIT))) line.ord_suc = v.str(fs::SUC);
    line.orden = class_digit == '5' || class_digit == '7' ? "0" : "1";
    line.comprob = v.str(fs::SUC) + class_digit + (class_digit == '0' && drug_number ? "000000" : v.str(fs::NRO));
    patient(v);
    line.espec = v.str(fs::ESPEC_ELAB);
    line.unserv = v.str(fs::UNSERV);
    line.autor = authorization.substr(0, 8);
    line.autor2 = authorization.substr(0, 20);
    line.costo = v.str(fs::COSTO);
    line.cum.clear();
    const long long copay_form = h.whole(n::FORMACOPAG_NUM);
    voucher_copay = v.num(fs::COPAGO_CON_SIGNO);
    copay_pending = true;
    line.copago = copay_form == 2 || copay_form == 3 ? Decimal() : voucher_copay.abs();
    line.tipo = v.str(fs::TIPO_COPAGO);
    quantity = value = Decimal();
    vat = Decimal::whole(v.num(fs::VLR_IVA).to_int() % 10000000000LL);
    Decimal total = v.num(fs::VLR_IVA) - v.num(fs::VALOR_DES_CON_SIGNO);
    for (int i = 1; i <= 40; ++i) total = total + v.num(fs::VLR(i));
    value = kept_in(total, 14, 2);

    if (class_digit == '0' && drug_summary) {
      line.concepto = fit("DROGAS", 47);
      line.cups = "DROGAS";
      line.medico = unsigned_image(v.get(fs::MED_OTR));
      unidad_art = std::string(5, ' ');
      send();
    } else if (class_digit == '0') {
      for (int i = 1; i <= fs::kItemLines; ++i)
        if (!v.num(fs::VLR(i)).is_zero()) drug_line(v, i);
    } else if (class_digit == '1' && v.num(fs::VLR(1)) > Decimal()) {
      procedure_line(v, 1);
    } else if (class_digit == '1') {
      surgery_lines(v);
    } else {
      for (int i = 1; i <= fs::kItemLines; ++i)
        if (!v.num(fs::VLR(i)).is_zero()) procedure_line(v, i);
    }
  }

  void run() {
    for (File* f : {&gr_ser, &tablas, &tarifas, &articulos, &cups, &pacientes, &lotes, &terceros, &numeracion})
      f->open_input();
    req.line("{\"FACTURA\":[");
    walk_invoice_vouchers(req, invoice, "",
                          {[&](char digit) { return pass_header = pass(digit); },
                           [&](Record& v) { voucher(v); },
                           [&](Record&) { counter = (counter + 1) % 1000; }},
                          "KQ-1", Relation::Equal);
    std::vector<std::string> closing(std::size(kSlots));
    closing[4] = "0";
    closing[26] = closing[31] = closing[32] = "00";
    auto [first, second] = object_lines(closing, ' ');
    req.line(first);
    req.line(second);
    req.line("]}");
    for (File* f : {&gr_ser, &tablas, &tarifas, &articulos, &cups, &pacientes, &lotes, &terceros, &numeracion})
      f->close();
  }
};

void work(Request& req) {
  Detail(req).run();
  req.end_list();
}

const Endpoint kDetail{kIdentifier,
                       {kSessionKey, kCompanyDir, kPathPiece, {"invoice", 7}, {"summary-switch", 1},
                        {"number-switch", 1}, {"date-switch", 1}, {"floor-switch", 1}},
                       frames::current({.session_equal = true,
                                        .create = ConfigCreate::WriteOnUpdate,
                                        .missing = missing::kq2_identified(missing::kUser),
                                        .all_slashes = true,
                                        .company_record = true}),
                       work,
                       {&rec::ARCHIVO_GR_SER, &rec::ARCHIVO_TABLAS, &rec::ARCHIVO_TARIFAS, &rec::MAESTRO_ARTICULOS,
                        &rec::ARCHIVO_CUPS, &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_LOTE_FARM, &rec::ARCHIVO_TERCEROS,
                        &rec::ARCHIVO_NUMERACION, &rec::FACTURA_SERVICIOS, &rec::ARCHIVO_USUARIOS, &rec::ARCHIVO_NOPOS},
                       {answers::kList},
                       "Lists one invoice's billed items with what a claim for drugs outside the benefit plan needs"};

}  // namespace

IPS_MODULE(kDetail)
