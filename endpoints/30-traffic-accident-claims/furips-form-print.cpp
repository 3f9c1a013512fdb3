// furips-form-print: the print data of one traffic-accident claim form, as
// the list "FACTURA" of one object in seven lines (the claim and provider,
// the patient's place and the event, the vehicle and its policy, the owner,
// the driver, referral and ambulance, the physician and the claimed values),
// then the same seven lines with every value blank for the form's second
// copy.  Print mode "2" prints only a closed account ("KQ-1" / "1B"); a
// missing claim is "KQ-1" / "01".  Nothing is written.
//
// Each line is a template of key texts with "*" for the quote and every
// value at its width between them.  Stored values pass the JSON value rule
// (a quote as a blank, a backslash as "/"), so a stored "*" stays a "*".
// Each line then goes through the answer-line conversion, KQ-LETTER once:
// no value is converted before, so an "é" arrives as "é", never "Ú".
#include <vector>

#include "frame/endpoint.h"
#include "frame/json.h"
#include "records/archivo-carros.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-cod-ips.h"
#include "records/archivo-enfermedad.h"
#include "records/archivo-furips.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "routines/words/kq-letter-accented-letters-to-latin1.h"

namespace {
using namespace ips;
namespace fu = rec::furips;
namespace n = rec::numeracion;
namespace p = rec::pacientes;
namespace t = rec::terceros;
namespace u = rec::usuarios;

constexpr const char* kIdentifier = "furips-form-print";

// ---- the template ------------------------------------------------------------

// One value of a line: the key text before it, its width, the value.  A
// kept value is answered in the blank copy too.
struct Slot {
  std::string_view key;
  size_t width;
  std::string value;
  bool kept = false;
};

// A line of the form: its values and the text that ends it.
struct Section {
  std::vector<Slot> slots;
  std::string end;

  Section& add(std::string_view key, std::string_view value, size_t width) {
    slots.push_back({key, width, std::string(value)});
    return *this;
  }
  Section& kept(std::string_view key, std::string_view value, size_t width) {
    slots.push_back({key, width, std::string(value), true});
    return *this;
  }

  // The line's text, every "*" of the template a quote; `blank` for the
  // second copy.
  std::string text(bool blank) const {
    std::string line;
    for (const Slot& s : slots) {
      line += s.key;
      line += blank && !s.kept ? std::string(s.width, ' ') : value_text(s.value, s.width);
    }
    line += end;
    star_quotes(line);
    return line;
  }

  // The value at its width through the JSON value rule.  A UTF-8 lead byte
  // cut off from its partner at the value's end would take the closing
  // quote with it in the line conversion: it goes out as a blank.
  static std::string value_text(std::string_view value, size_t width) {
    std::string v = fit(value, width);
    if (!v.empty() && v.back() == '\xC3') v.back() = ' ';
    return star_text(v);
  }
};

// ---- edits ------------------------------------------------------------------------

// A number right-aligned without leading zeros, zero as blanks.
std::string number(const Decimal& v, size_t width) { return edit(v.abs(), std::string(width, 'Z')); }
// An amount: twelve whole positions, the point and two decimals, no sign,
// zero as blanks.
std::string amount(const Decimal& v) { return edit(v.abs(), "ZZZZZZZZZZZZ.ZZ"); }
// Year, month, day as "DD/MM/AAAA".
std::string slashed(std::string_view ymd) {
  return std::string(ymd.substr(6, 2)) + "/" + std::string(ymd.substr(4, 2)) + "/" + std::string(ymd.substr(0, 4));
}
// The two characters when both are digits, else "01".
std::string prefix_or_01(std::string_view two) { return all_digits(two) ? std::string(two) : std::string("01"); }
// Every "-", "#" and "/" as a blank.
std::string registration(std::string_view r) {
  std::string s(r);
  for (char& c : s)
    if (c == '-' || c == '#' || c == '/') c = ' ';
  return s;
}

// The 30 characters of names cut at the first blank after a first
// character: the text before it, and everything after it (its blanks too).
// A blank in the first position is passed over.
std::pair<std::string, std::string> cut_names(std::string_view names) {
  std::string first, second;
  bool cut = false;
  for (size_t i = 0; i < names.size(); ++i) {
    const char c = names[i];
    if (cut) {
      second += c;
    } else if (c != ' ') {
      first += c;
    } else if (i > 0) {
      cut = true;
    }
  }
  return {fit(first, 30), fit(second, 30)};
}

// ---- the files -------------------------------------------------------------------

struct Files {
  File usuarios, terceros, numeracion, pacientes, furips, profesionales, ciudad, carros, cod_ips, enfermedad;

  explicit Files(Request& req)
      : usuarios(req, rec::ARCHIVO_USUARIOS, req.company_name(rec::ARCHIVO_USUARIOS.default_name)),
        terceros(req, rec::ARCHIVO_TERCEROS, req.company_name(rec::ARCHIVO_TERCEROS.default_name)),
        numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name)),
        pacientes(req, rec::ARCHIVO_PACIENTES, req.company_name(rec::ARCHIVO_PACIENTES.default_name)),
        furips(req, rec::ARCHIVO_FURIPS, req.company_name(rec::ARCHIVO_FURIPS.default_name)),
        profesionales(req, rec::ARCHIVO_PROFESIONALES, req.company_name(rec::ARCHIVO_PROFESIONALES.default_name)),
        ciudad(req, rec::ARCHIVO_CIUDAD, req.data_name(rec::ARCHIVO_CIUDAD.default_name)),
        carros(req, rec::ARCHIVO_CARROS, req.data_name(rec::ARCHIVO_CARROS.default_name)),
        cod_ips(req, rec::ARCHIVO_COD_IPS, req.data_name(rec::ARCHIVO_COD_IPS.default_name)),
        enfermedad(req, rec::ARCHIVO_ENFERMEDAD, req.data_name(rec::ARCHIVO_ENFERMEDAD.default_name)) {}

  void open() {
    for (File* f : all()) f->open_input();
  }
  void close() {
    for (File* f : all()) f->close();
  }
  std::vector<File*> all() {
    return {&usuarios, &terceros, &numeracion, &pacientes, &furips,
            &profesionales, &ciudad, &carros, &cod_ips, &enfermedad};
  }

  // The name of a city or department; blank when there is none.
  std::string city(std::string_view code) {
    if (!ciudad.read_by_key(code)) return std::string(rec::ciudad::NOMBRE.width, ' ');
    return ciudad.rec.str(rec::ciudad::NOMBRE);
  }
  std::string department(std::string_view code) { return city(std::string(code.substr(0, 2)) + "000"); }
  // The first 40 characters of a provider's name; blank for a blank code or
  // none.
  std::string provider(std::string_view code) {
    if (is_blank(code) || !cod_ips.read_by_key(code)) return std::string(40, ' ');
    return cod_ips.rec.str(rec::cod_ips::DESCRIP_1);
  }
};

// ---- the sections ------------------------------------------------------------------

void line(Request& req, std::string_view text) { req.line(routines::convert_answer_line(text)); }

Section section_a(const Record& claim, const Record& account, const Record& company, const Record& patient) {
  Section s;
  s.add("{*FECHA_RAD*:*", slashed(claim.get(fu::FECHA_RAD)), 10)
      .add("*,*NRO_RAD*:*", claim.get(fu::NRO_RAD), 15)
      .add("*,*NRO_RAD_ANT*:*", claim.get(fu::NRO_RAD_ANT), 15)
      .add("*,*PREFIJO_FUR*:*", claim.get(fu::PREFIJO_FUR), 1)
      .add("*,*NRO_FUR*:*", number(claim.num(fu::NRO_FUR), 6), 6)
      .add("*,*OPER_BLOQ_NUM*:*", account.get(n::OPERBLOQ_NUM), 4)
      .add("*,*OPER_NUM*:*", account.get(n::OPER_NUM), 4)
      .add("*,*NOMBRE_USU*:*", company.get(u::LLAVE), 30)
      .add("*,*COD_CIU_USU*:*", company.get(u::ITEM_111), 5)
      .add("*,*NUIR_USU*:*", company.get(u::ITEM_131), 5)
      .add("*,*PREFIJO_USU*:*", prefix_or_01(company.get(u::SUCURSAL)), 2)
      .add("*,*NIT_USU*:*", number(company.num(u::NIT), 10), 10)
      .add("*,*DV_USU*:*", " " + company.str(u::DV), 2)
      .add("*,*1ER_APEL_PACI*:*", patient.get(p::_1ER_APEL), 15)
      .add("*,*2DO_APEL_PACI*:*", patient.get(p::_2DO_APEL), 15)
      .add("*,*1ER_NOM_PACI*:*", patient.get(p::_1ER_NOM), 12)
      .add("*,*2DO_NOM_PACI*:*", patient.get(p::_2DO_NOM), 12)
      .add("*,*TIPO_ID_PACI*:*", patient.get(p::TIPO_ID), 2)
      .add("*,*ID_PACI*:*", number(patient.num(p::COD_NUMERO), 12), 12)
      .add("*,*SEXO_PACI*:*", patient.get(p::SEXO), 1)
      .add("*,*NACIM_PACI*:*", patient.get(p::NACIM), 8)
      .add("*,*DIRECC_PACI*:*", patient.get(p::DIRECC), 30)
      .add("*,*COND_AMB_FUR*:*", claim.get(fu::COND_AMB_FUR), 10);
  s.end = "*,";
  return s;
}

Section section_b(Files& f, const Record& claim, const Record& patient) {
  const std::string_view patient_city = patient.get(p::CIUDAD);
  const std::string_view time = claim.get(fu::HORA_OCUR_FUR);
  const std::string_view description = claim.get(fu::DESCRIP_OCUR_FUR);
  Section s;
  s.add("*NOMBRE_CIU_PACI*:*", f.department(patient_city), 20)
      .add("*,*NOMBRE_CIU2_PACI*:*", f.city(patient_city), 20)
      .add("*,*DPTO_PACI*:*", patient.get(p::DEPARTAMENTO), 2)
      .add("*,*TELEF_PACI*:*", patient.get(p::TELEFONO), 12)
      .add("*,*CIUD_PACI*:*", patient.get(p::MUNICIPIO), 3)
      .add("*,*CONDIC_FUR*:*", claim.get(fu::CONDIC_FUR), 1)
      .add("*,*TIPO_EVEN_FUR*:*", claim.get(fu::TIPO_EVEN_FUR), 2)
      .add("*,*OTR_EVEN_FUR*:*", claim.get(fu::OTR_EVEN_FUR), 25)
      .add("*,*DIR_OCUR_FUR*:*", claim.get(fu::DIR_OCUR_FUR), 40)
      .add("*,*FECHA_OCUR_FUR*:*", claim.get(fu::FECHA_OCUR_FUR), 8)
      .add("*,*HORA_OCUR_FUR*:*", is_blank(time) ? std::string_view("0000") : time, 4)
      .add("*,*NOM_CIUD_OCUR_FUR*:*", f.city(claim.get(fu::CIUDAD_OCUR_FUR)), 20)
      .add("*,*CIUD_OCUR_FUR*:*", claim.get(fu::MUNI_OCUR_FUR), 3)
      .add("*,*ZONA_OCUR_FUR*:*", claim.get(fu::ZONA_OCUR_FUR), 1)
      .add("*,*DESCRIP1_FUR*:*", description.substr(0, 58), 58)
      .add("*,*DESCRIP2_FUR*:*", description.substr(58, 32), 32)
      .add("*,*DESCRIP3_FUR*:*", description.substr(90, 58), 58)
      .add("*,*DESCRIP4_FUR*:*", description.substr(148, 32), 32)
      .add("*,*DESCRIP5_FUR*:*", description.substr(180, 58), 58)
      .add("*,*DESCRIP6_FUR*:*", description.substr(238, 32), 32);
  s.end = "*,";
  return s;
}

Section section_c(Files& f, const Record& claim) {
  namespace c = rec::carros;
  const std::string plate = claim.str(fu::PLACA_CAR);
  std::string brand(15, ' '), plate_text(15, ' '), service(1, ' ');
  if (!is_blank(plate)) {
    plate_text = plate;
    if (f.carros.read_by_key(plate)) {
      brand = f.carros.rec.str(c::MARCA);
      service = f.carros.rec.str(c::TIPO_SERVICIO);
    } else {
      brand = std::string(15, 'X');
    }
  }
  const std::string_view policy2 = claim.get(fu::POLIZA2_VEH);
  Section s;
  s.add("*ASEG_VEH_FUR*:*", claim.get(fu::ASEG_VEH_FUR), 1)
      .add("*,*MARCA_CAR*:*", brand, 15)
      .add("*,*PLACA_CAR*:*", plate_text, 15)
      .add("*,*SERV_CAR*:*", service, 1)
      .add("*,*COD_POL*:*", claim.get(fu::COD_POL), 6)
      .add("*,*NUM_POL*:*", claim.get(fu::NUM_POL), 14)
      .add("*,*POLIZA2_VEH*:*", policy2 == "unde" ? std::string_view() : policy2, 4)
      .add("*,*INTERV_AUT*:*", claim.get(fu::INTERV_AUT), 1)
      .add("*,*COB_EXCED*:*", claim.get(fu::COB_EXCED), 1)
      .add("*,*FECHA_INI_POL*:*", claim.get(fu::FECHA_INI_POL), 8)
      .add("*,*FECHA_FIN_POL*:*", claim.get(fu::FECHA_FIN_POL), 8)
      .add("*,*TIPO2_CAR*:*", "", 13)
      .add("*,*CIAG_ASEG_VEH*:*", claim.get(fu::CIAG_ASEG_VEH), 20)
      .add("*,*PLACA_VEH2*:   *", claim.get(fu::PLACA_VEH2), 6)
      .add("*,*ID_PROP_VEH2*: *", claim.get(fu::ID_PROP_VEH2), 10)
      .add("*,*DESCRIP_VEH2*: *", "", 50)
      .add("*,*PLACA_VEH3*:   *", claim.get(fu::PLACA_VEH3), 6)
      .add("*,*ID_PROP_VEH3*: *", claim.get(fu::ID_PROP_VEH3), 10)
      .add("*,*DESCRIP_VEH3*: *", "", 50);
  s.end = "*,*PROPIETARIO*:{";
  return s;
}

// The owner or the driver: the third party of the identification; an
// identification of zeros reads nothing (an empty record), one that is not
// there gives the names "X" and the document "CC".
Section person(Files& f, const Record& claim, const Field& identification, std::string_view end) {
  Record& r = f.terceros.rec;
  const std::string key = unsigned_image(claim.get(identification));
  if (claim.num(identification).is_zero()) {
    r.initialize();
  } else if (!f.terceros.read_by_key(key)) {
    r.initialize();
    r.put(t::NIT, key);
    r.put(t::APELLIDO_1, std::string(20, 'X'));
    r.put(t::APELLIDO_2, std::string(20, 'X'));
    r.put(t::NOMBRE_PERSONA, std::string(30, 'X'));
    r.put(t::TIPO_ID, "CC");
  }
  const auto [names_1, names_2] = cut_names(r.get(t::NOMBRE_PERSONA));
  const std::string city = r.str(t::CIUDAD);
  Section s;
  s.add("*APEL1_TER2*:*", r.get(t::APELLIDO_1), 20)
      .add("*,*APEL2_TER2*:*", r.get(t::APELLIDO_2), 20)
      .add("*,*NOMB_1*:*", names_1, 30)
      .add("*,*NOMB_2*:*", names_2, 30)
      .add("*,*TIPO_ID_TER*:*", r.get(t::TIPO_ID), 2)
      .add("*,*NIT_TI*:*", r.str(t::FECHA_211_CORTA) + "-" + r.str(t::NIT_ULTIMOS_5), 12)
      .add("*,*ID_PROP_VEH*:*", claim.get(identification), 12)
      .add("*,*DIRECC_TER*:*", r.get(t::DIRECCION), 45)
      .add("*,*NOM_CIU1_TER*:*", f.department(city), 20)
      .add("*,*DPTO_CIU_TER*:*", r.get(t::DPTO_CIUDAD), 2)
      .add("*,*INDIC_TER*:*", r.get(t::INDICATIVO), 3)
      .add("*,*TEL_TER*:*", r.get(t::TELEFONO), 12)
      .add("*,*NOM_CIU2_TER*:*", f.city(city), 20)
      .add("*,*CIUD_CIU_TER*:*", r.get(t::MUNI_CIUDAD), 3)
      .kept("*,*FOLIOS_FUR*:*", claim.get(fu::FOLIOS_FUR), 3);
  s.end = std::string(end);
  return s;
}

Section section_f(Files& f, const Record& claim) {
  const std::string plate = claim.str(fu::PLACA_AMB_FUR);
  std::string ambulance(1, ' ');
  if (!is_blank(plate) && f.carros.read_by_key(plate)) ambulance = f.carros.rec.str(rec::carros::TIPO_AMBULANCIA);
  Section s;
  s.add("*FECHA_REMI_FUR*:*", claim.get(fu::FECHA_REMI_FUR), 8)
      .add("*,*HORA_REMI_FUR*:*", claim.get(fu::HORA_REMI_FUR), 4)
      .add("*,*NOMBRE_IPS_REMI*:*", f.provider(claim.get(fu::COD_IPS_REMI_FUR)), 40)
      .add("*,*COD_IPS_REMI*:*", claim.get(fu::COD_IPS_REMI_FUR), 40)
      .add("*,*PERS_REMI*:*", claim.get(fu::PERS_REMI_FUR), 40)
      .add("*,*CARGO_REMI*:*", claim.get(fu::CARGO_REMI_FUR), 30)
      .add("*,*FECHA_ACEP_FUR*:*", claim.get(fu::FECHA_ACEP_FUR), 8)
      .add("*,*HORA_ACEP_FUR*:*", claim.get(fu::HORA_ACEP_FUR), 4)
      .add("*,*NOMBRE_IPS_ACEP*:*", f.provider(claim.get(fu::COD_IPS_ACEP_FUR)), 40)
      .add("*,*COD_IPS_ACEP*:*", claim.get(fu::COD_IPS_ACEP_FUR), 40)
      .add("*,*PERS_ACEP*:*", claim.get(fu::PERS_ACEP_FUR), 40)
      .add("*,*CARGO_ACEP*:*", claim.get(fu::CARGO_ACEP_FUR), 30)
      .add("*,*PLACA_AMB*:*", plate, 6)
      .add("*,*DESDE_AMB*:*", claim.get(fu::DESDE_AMB_FUR), 20)
      .add("*,*HASTA_AMB*:*", claim.get(fu::HASTA_AMB_FUR), 20)
      .add("*,*AMBUL_CAR*:*", ambulance, 1)
      .add("*,*ZONA_AMB*:*", claim.get(fu::ZONA_AMB_FUR), 1)
      .add("*,*FECHA_ING_FUR*:*", claim.get(fu::FECHA_ING_FUR), 8)
      .add("*,*HORA_ING_FUR*:*", claim.get(fu::HORA_ING_FUR), 4)
      .add("*,*FECHA_EGR_FUR*:*", claim.get(fu::FECHA_EGR_FUR), 8)
      .add("*,*HORA_EGR_FUR*:*", claim.get(fu::HORA_EGR_FUR), 4)
      .add("*,*DIAG1ING_FUR*:*", claim.get(fu::DIAG1ING_FUR), 4)
      .add("*,*DIAG2ING_FUR*:*", claim.get(fu::DIAG2ING_FUR), 4)
      .add("*,*DIAG3ING_FUR*:*", claim.get(fu::DIAG3ING_FUR), 4)
      .add("*,*DIAG1EGR_FUR*:*", claim.get(fu::DIAG1EGR_FUR), 4)
      .add("*,*DIAG2EGR_FUR*:*", claim.get(fu::DIAG2EGR_FUR), 4)
      .add("*,*DIAG3EGR_FUR*:* ", claim.get(fu::DIAG3EGR_FUR), 4);
  s.end = "*,*MEDICO*:{ ";
  return s;
}

// The physician: the professional and the third party of the claim's
// identification; without a third party, the professional's name gives the
// surnames and names (20, 20, 10) and the document is "CC".
Section section_g(Files& f, const Record& claim) {
  namespace pr = rec::profesionales;
  const std::string key = unsigned_image(claim.get(fu::MED_ATI_FUR));
  std::string name(50, ' '), reg(10, ' ');
  if (f.profesionales.read_by_key(key)) {
    name = f.profesionales.rec.str(pr::DESCRIP);
    reg = registration(f.profesionales.rec.get(pr::REGISTRO));
  }
  std::string surname_1, surname_2, names, document;
  if (f.terceros.read_by_key(key)) {
    const Record& r = f.terceros.rec;
    surname_1 = r.str(t::APELLIDO_1);
    surname_2 = r.str(t::APELLIDO_2);
    names = r.str(t::NOMBRE_PERSONA);
    document = r.str(t::TIPO_ID);
  } else {
    surname_1 = name.substr(0, 20);
    surname_2 = name.substr(20, 20);
    names = fit(name.substr(40, 10), 30);
    document = "CC";
  }
  const auto [names_1, names_2] = cut_names(names);
  const std::string_view city = claim.get(fu::CIUDAD_OCUR_FUR);
  Section s;
  s.add("*APEL1_TER2*:*", surname_1, 20)
      .add("*,*APEL2_TER2*:*", surname_2, 20)
      .add("*,*NOMB_1*:*", names_1, 30)
      .add("*,*NOMB_2*:*", names_2, 30)
      .add("*,*TIPO_ID_TER*:*", document, 2)
      .add("*,*MED_ATI_FUR*:*", number(claim.num(fu::MED_ATI_FUR), 12), 12)
      .add("*,*REG_MED*:*", reg, 10)
      .add("*},*VLR_MQ_FACT*:*", amount(claim.num(fu::VLR_MQ_FACT)), 15)
      .add("*,*VLR_MQ_RECL*:*", amount(claim.num(fu::VLR_MQ_RECL)), 15)
      .add("*,*VLR_TR_FACT*:*", amount(claim.num(fu::VLR_TR_FACT)), 15)
      .add("*,*VLR_TR_RECL*:*", amount(claim.num(fu::VLR_TR_RECL)), 15)
      .add("*,*COD_CIUD2_OCUR_FUR*:*", claim.get(fu::DPTO_OCUR_FUR), 2)
      .add("*,*NOM_CIUD2_OCUR_FUR*:*", f.department(city), 20)
      .add("*,*DESDE_AMB2*:        *", claim.get(fu::DESDE_AMB2), 20)
      .add("*,*HASTA_AMB2*:        *", claim.get(fu::HASTA_AMB2), 20);
  s.end = "*}";
  return s;
}

// ---- the request -------------------------------------------------------------------

void work(Request& req) {
  const std::string mode(req.item("mode"));
  const std::string key(req.item("claim"));
  Files f(req);
  f.open();
  line(req, "{\"FACTURA\":[");

  Record& company = f.usuarios.rec;
  if (!f.usuarios.next()) company.initialize();  // no company record: blank provider values

  Record& account = f.numeracion.rec;
  if (!f.numeracion.read_by_key(key)) {
    account.initialize();
    account.put(n::ESTADO_NUM, "0");
  }
  if (mode == "2" && account.get(n::ESTADO_NUM) != "1") req.fail_kq1("1B");

  if (!f.furips.read_by_key(key)) req.fail_kq1("01");
  Record claim = f.furips.rec;
  claim.put(fu::ID_PAC_FUR, account.get(n::IDPAC_NUM));

  Record& patient = f.pacientes.rec;
  if (!f.pacientes.read_by_key(claim.get(fu::ID_PAC_FUR))) {
    patient.initialize();
    for (const Field& name : {p::_1ER_APEL, p::_2DO_APEL, p::_1ER_NOM, p::_2DO_NOM})
      patient.put(name, std::string(name.width, 'X'));
  }

  std::vector<Section> form;
  form.push_back(section_a(claim, account, company, patient));
  line(req, form.back().text(false));
  form.push_back(section_b(f, claim, patient));
  line(req, form.back().text(false));
  form.push_back(section_c(f, claim));
  line(req, form.back().text(false));
  form.push_back(person(f, claim, fu::ID_PROP_VEH, "*},*CONDUCTOR*:{  "));
  line(req, form.back().text(false));
  form.push_back(person(f, claim, fu::ID_COND_FUR, "*},"));
  line(req, form.back().text(false));
  form.push_back(section_f(f, claim));
  line(req, form.back().text(false));
  form.push_back(section_g(f, claim));
  line(req, form.back().text(false) + ",");

  // The second copy: the same lines, every value blank; the object ends
  // with a blank instead of the comma.
  for (size_t i = 0; i < form.size(); ++i) line(req, form[i].text(true) + (i + 1 == form.size() ? " " : ""));
  line(req, "]}");
  f.close();
  req.end_list();
}

const Endpoint kFuripsFormPrint{kIdentifier,
                                {kSessionKey, kCompanyDir, kPathPiece, {"mode", 1}, {"claim", 7}},
                                frames::current({.create = ConfigCreate::WriteOnOutput,
                                                 .missing = missing::kq2_identified(missing::kUser)}),
                                work,
                                {&rec::ARCHIVO_USUARIOS, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_NUMERACION,
                                 &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_FURIPS, &rec::ARCHIVO_PROFESIONALES,
                                 &rec::ARCHIVO_CIUDAD, &rec::ARCHIVO_CARROS, &rec::ARCHIVO_COD_IPS,
                                 &rec::ARCHIVO_ENFERMEDAD},
                                {answers::kList},
                                "Answers the print data of one traffic-accident claim form"};

}  // namespace

IPS_MODULE(kFuripsFormPrint)
