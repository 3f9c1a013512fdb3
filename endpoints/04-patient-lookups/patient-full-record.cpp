// patient-full-record: one patient of ARCHIVO-PACIENTES with 125 values and
// the names of its codes (city and department, insurer, billing party, family
// doctor, school, occupation, neighbourhood, contributor), as the JSON list
// "REG-PACI" of one element.  The answer text is sent in lines of 1024
// characters, each through the answer-line conversion with the blank squeeze.
#include <vector>

#include "frame/endpoint.h"
#include "endpoints/04-patient-lookups/patient-row.h"
#include "records/archivo-barrios.h"
#include "records/archivo-colegios.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-terceros.h"
#include "routines/kq-letter.h"

namespace {
using namespace ips;
using namespace ips::patient_lookups;
namespace pa = rec::pacientes;

constexpr Item kPatient{"patient", 15};
constexpr Item kNotFoundSwitch{"not-found-switch", 2};

// The answer element: literal pieces and value slots of fixed width.
class Element {
 public:
  // A value after the usual literal `","KEY":"` (the first: `{"KEY":"`).
  void slot(const char* key, std::string_view value, size_t width) {
    text_ += text_.empty() ? "{\"" : "\",\"";
    text_ += key;
    text_ += "\":\"";
    text_ += fit(value, width);
  }
  // A value after a literal of its own.
  void slot_after(const char* literal, std::string_view value, size_t width) {
    text_ += literal;
    text_ += fit(value, width);
  }
  std::string& text() { return text_; }

 private:
  std::string text_;
};

void blank_chars(std::string& s, std::string_view which) {
  for (char& c : s)
    if (which.find(c) != std::string_view::npos) c = ' ';
}

// Dates answered as eight zeros when their month is blank or zero.
std::string zero_date(std::string_view date8) {
  std::string d = fit(date8, 8);
  bool no_month = (d[4] == ' ' || d[4] == '0') && (d[5] == ' ' || d[5] == '0');
  return no_month ? std::string(8, '0') : d;
}

// The promissory note amount: digits right-aligned in 10, leading zeros as
// blanks, no sign; zero gives blanks.
std::string edited_amount(const Record& p) {
  Decimal v = p.num(pa::VALOR_PARAGE);
  long long n = v.to_int();
  if (n < 0) n = -n;
  if (n == 0) return std::string(10, ' ');
  std::string d = std::to_string(n);
  return std::string(10 - std::min<size_t>(10, d.size()), ' ') + d.substr(d.size() > 10 ? d.size() - 10 : 0);
}

// The name of the record keyed `key` cut or padded to `width`, or `missing`.
std::string lookup(File& f, std::string_view key, const Field& name, size_t width, std::string_view missing) {
  if (read_by_key(f, key)) return fit(f.rec.get(name), width);
  return fit(missing, width);
}

// The insurer's file has no error procedure: a file that cannot be opened or
// read gives no name, and the request goes on.
struct Insurers {
  File& f;
  bool open = false;
  void open_input() {
    try {
      f.open_input();
      open = true;
    } catch (const RoutineFailure&) {
      open = false;
    }
  }
  std::string name(std::string_view code) {
    if (open) {
      try {
        if (read_by_key(f, code)) return fit(f.rec.get(rec::entidades::NOMBRE), 50);
      } catch (const RoutineFailure&) {
      }
    }
    return fit("NO EXISTE ENTIDAD", 50);
  }
  void close() {
    if (!open) return;
    try {
      f.close();
    } catch (const RoutineFailure&) {
    }
  }
};

// The companion identification whose first surname is answered blank (the
// setting "blanked-companion-id"; none by default).
bool blanked_companion(std::string_view id15) {
  std::string setting(trim(Request::setting("blanked-companion-id", "")));
  if (setting.empty() || !all_digits(setting) || setting.size() > 15) return false;
  return std::string(15 - setting.size(), '0') + setting == fit(id15, 15);
}

void work(Request& req) {
  File pacientes(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  File ciudad(req, rec::ARCHIVO_CIUDAD, req.data_name(rec::ARCHIVO_CIUDAD.default_name));
  File ocupaciones(req, rec::ARCHIVO_OCUPACIONES, req.data_name(rec::ARCHIVO_OCUPACIONES.default_name));
  File entidades(req, rec::ARCHIVO_ENTIDADES, req.data_name(rec::ARCHIVO_ENTIDADES.default_name));
  File terceros(req, rec::ARCHIVO_TERCEROS, req.third_party_name());
  File profesionales(req, rec::ARCHIVO_PROFESIONALES, req.company_name(rec::ARCHIVO_PROFESIONALES.default_name));
  File colegios(req, rec::ARCHIVO_COLEGIOS, req.data_name(rec::ARCHIVO_COLEGIOS.default_name));
  File barrios(req, rec::ARCHIVO_BARRIOS, req.data_name(rec::ARCHIVO_BARRIOS.default_name));
  entidades.routine = true;
  Insurers insurers{entidades};

  pacientes.open_input();
  ciudad.open_input();
  ocupaciones.open_input();
  insurers.open_input();
  terceros.open_input();
  profesionales.open_input();
  colegios.open_input();
  barrios.open_input();

  // 1. The patient.
  pacientes.rec.initialize();
  if (!read_by_key(pacientes, req.item(kPatient.name))) {
    std::string sw = fit(req.item(kNotFoundSwitch.name), 2);
    if (sw == "1 " || sw == "  ") req.fail_kq1("01");
    pacientes.rec.initialize();
    pacientes.rec.put(pa::COD, req.item(kPatient.name));
    pacientes.rec.put(pa::NOMBRE, "NO EXITS PACIENTE!");
  }
  Record p = pacientes.rec;

  // 2. The lookups, the contributor last.
  std::string city = p.str(pa::CIUDAD);
  std::string city_name = lookup(ciudad, city, rec::ciudad::NOMBRE, 20, "NO EXISTE CIUDAD");
  std::string department_name = lookup(ciudad, rec::department_key(city), rec::ciudad::NOMBRE, 20, "NO EXISTE CIUDAD");
  std::string insurer_name = insurers.name(p.get(pa::EPS));
  std::string billing_name = lookup(terceros, p.get(pa::NIT_FACT), rec::terceros::NOMBRE, 50, "");
  std::string doctor_name = lookup(profesionales, p.get(pa::MED_FAMI), rec::profesionales::NOMBRE, 50, "");
  std::string school_name = is_blank(p.get(pa::INSTITUTO))
                                ? fit("COLEGIO NO ASIGNADO", 50)
                                : lookup(colegios, p.get(pa::INSTITUTO), rec::colegios::DESCRIP, 50, "*");
  std::string occupation_name = lookup(ocupaciones, p.get(pa::OCUP_V8), rec::ocupaciones::NOMBRE, 50, "NO EXISTE OCUPACION");
  std::string hood_name = lookup(barrios, p.get(pa::COD_BARRIO), rec::barrios::NOMBRE, 50, "");
  std::string contributor_name = lookup(pacientes, p.get(pa::ID_COTIZ), pa::NOMBRE, 54, "");

  // 3. Cleaning of copies of the fields; the whole name and the companion as
  // stored go out first.
  auto cleaned = [&p](const Field& f, std::string_view which) {
    std::string s = p.str(f);
    blank_chars(s, which);
    return s;
  };
  const std::string_view star_quote("*\"", 2);
  const std::string_view star_quote_nul("*\"\0", 3);
  const std::string_view companion_first("*\"\xA4\xA5", 4);
  std::string apel1_acomp = cleaned(pa::_1ER_APELA, companion_first);
  if (blanked_companion(p.get(pa::ID_ACOMP))) apel1_acomp = "";

  Element e;
  e.slot("COD", p.get(pa::COD), 15);
  e.slot("TIPO-ID", p.get(pa::TIPO_ID), 3);
  e.slot("DESCRIP", json_text(p.get(pa::NOMBRE)), 54);
  e.slot("NOM-PACI1", cleaned(pa::_1ER_NOM, star_quote), 12);
  e.slot("NOM-PACI2", cleaned(pa::_2DO_NOM, star_quote), 12);
  e.slot("APELL-PACI1", cleaned(pa::_1ER_APEL, star_quote), 15);
  e.slot("APELL-PACI2", cleaned(pa::_2DO_APEL, star_quote), 15);
  e.slot("NACIM", p.get(pa::NACIM), 8);
  e.slot("SEXO", p.get(pa::SEXO), 1);
  e.slot("CIUDAD", city, 9);
  e.slot("DESCRIP-CIUDAD", city_name, 20);
  e.slot("ZONA", p.get(pa::ZONA), 9);
  e.slot("TIPO", p.get(pa::TIPO), 1);
  e.slot("EPS", p.get(pa::EPS), 6);
  e.slot_after("\",\"NOMBRE-EPS\":   \"", insurer_name, 50);
  e.slot("TIPO-AFIL", p.get(pa::TIPO_AFIL), 1);
  e.slot("NRO-AFIL", p.get(pa::NRO_AFIL), 15);
  e.slot("ID-COTIZ", p.get(pa::ID_COTIZ), 15);
  e.slot_after("\",\"NOMBRE-COTIZ\": \"", contributor_name, 54);
  e.slot("CONTRATO", p.get(pa::CONTRATO), 15);
  e.slot("FICHA", p.get(pa::FICHA), 6);
  e.slot("ESTRATO", p.get(pa::ESTRATO), 1);
  e.slot("ACOMPA", json_text(p.get(pa::APELLIDOS_ACOMP)), 30);
  e.slot("CLASIF", p.get(pa::CLASIF), 2);
  e.slot("EST-CIV", p.get(pa::EST_CIV), 1);
  e.slot("TELEFONO", p.get(pa::TELEFONO), 12);
  e.slot("DIRECC", cleaned(pa::DIRECC, star_quote_nul), 30);
  e.slot("OCUP", p.get(pa::OCUP), 3);
  e.slot("DERECHO", p.get(pa::DERECHO), 1);
  e.slot("CRONICO", p.get(pa::CRONICO), 1);
  e.slot("PARENT", p.get(pa::PARENT), 2);
  e.slot("EMPRESA", p.get(pa::EMPRESA), 30);
  e.slot("OBSERV", p.get(pa::OBSERV), 50);
  e.slot("NOV", p.get(pa::NOV), 1);
  e.slot("FECHA-NOV", p.get(pa::FECHA_NOV), 8);
  e.slot("FECHA-VENCE", zero_date(p.get(pa::FECHA_VENCE)), 8);
  e.slot_after("\",\"FECHA-AFIL\":    \"", zero_date(p.get(pa::FECHA_AFIL)), 8);
  e.slot("REST-APLI", p.get(pa::REST_APLI), 1);
  e.slot("REST-DROG", p.get(pa::REST_DROG), 1);
  e.slot("REST-CIRU", p.get(pa::REST_CIRU), 1);
  e.slot("REST-LABO", p.get(pa::REST_LABO), 1);
  e.slot("REST-IMAG", p.get(pa::REST_IMAG), 1);
  e.slot("REST-ESTA", p.get(pa::REST_ESTA), 1);
  e.slot("REST-CONS", p.get(pa::REST_CONS), 1);
  e.slot("REST-TERF", p.get(pa::REST_TERF), 1);
  e.slot("REST-TERO", p.get(pa::REST_TERO), 1);
  e.slot("REST-ODON", p.get(pa::REST_ODON), 1);
  e.slot("REST-PYP", p.get(pa::REST_PYP), 1);
  e.slot("GRP-SANG", p.get(pa::GRP_SANG), 2);
  e.slot("RH", p.get(pa::RH), 1);
  e.slot("ULT-MAMO", p.get(pa::ULT_MAMO), 6);
  e.slot("NIT-FACT", p.get(pa::NIT_FACT), 10);
  e.slot_after("\",\"DESCRIP-NIT-FACT\": \"", billing_name, 50);
  e.slot("FECHA-NIT", p.get(pa::FECHA_NIT), 8);
  e.slot("ANTECED-CANCER", p.get(pa::ANTECED_CANCER), 1);
  e.slot("ETNIA", p.get(pa::ETNIA), 1);
  e.slot("PADRE", p.get(pa::PADRE), 30);
  e.slot("MADRE", p.get(pa::MADRE), 30);
  e.slot("CEL", p.get(pa::CEL), 12);
  e.slot("TEL-ACOM", p.get(pa::TEL_ACOM), 10);
  e.slot("COPAGO", p.get(pa::COPAGO), 1);
  e.slot("ALT-COS", p.get(pa::ALT_COS), 1);
  e.slot("EMB-ALTO-RIESG", p.get(pa::EMB_ALTO_RIESG), 1);
  e.slot("NIV-ESTUD", p.get(pa::NIV_ESTUD), 1);
  e.slot("CERT-ESTUD", p.get(pa::CERT_ESTUD), 6);
  e.slot("FECHA-RET", zero_date(p.get(pa::FECHA_RET)), 8);
  e.slot("E-MAIL", p.get(pa::E_MAIL), 80);
  e.slot("MED-FAMI", p.get(pa::MED_FAMI), 10);
  e.slot("NOMBRE-MED-FAMI", doctor_name, 50);
  e.slot("INSTITUTO", p.get(pa::INSTITUTO), 12);
  e.slot_after("\",\"DESCRIP-INST\":   \"", school_name, 50);
  e.slot("PATOL-CRONIC", p.get(pa::PATOL_CRONIC), 3);
  e.slot("PERI-ESTUD", p.get(pa::PERI_ESTUD), 1);
  e.slot("CERT-ECONO", p.get(pa::CERT_ECONO), 6);
  e.slot("PERI-ECO", p.get(pa::PERI_ECO), 1);
  e.slot("ETNIA-IND", p.get(pa::ETNIA_IND), 2);
  e.slot("TIPO-POBL", p.get(pa::TIPO_POBL), 2);
  e.slot("DISCAP", p.get(pa::DISCAP), 1);
  e.slot("CABEZA-FAM", p.get(pa::CABEZA_FAM), 1);
  e.slot("TUTELA", p.get(pa::TUTELA), 1);
  e.slot("OCUP-V8", p.get(pa::OCUP_V8), 4);
  e.slot_after("\",\"NOMBRE-OCUP\":   \"", occupation_name, 50);
  e.slot("PROG-ESP", p.get(pa::PROG_ESP), 1);
  e.slot("MULTICONSUL", p.get(pa::MULTICONSUL), 1);
  e.slot("COD-ORIGEN", p.get(pa::COD_ORIGEN), 15);
  e.slot("DEMAN-INDU", p.get(pa::DEMAN_INDU), 1);
  e.slot("FECHA-DEMAN-INDU", zero_date(p.get(pa::FECHA_DEMAN_INDU)), 8);
  e.slot("VICTI-CONFLICTO", p.get(pa::VICTI_CONFLICTO), 1);
  e.slot("BLOQUEO-HC", p.get(pa::BLOQUEO_HC), 1);
  e.slot("NOM-COMUNIDAD", p.get(pa::NOM_COMUNIDAD), 3);
  e.slot("NOM-RESGUARDO", p.get(pa::NOM_RESGUARDO), 3);
  e.slot("PAIS-ORIG", p.get(pa::PAIS_ORIG), 3);
  e.slot("CONT-WEB", p.get(pa::CONT_WEB), 8);
  e.slot("REGIS-WEB", p.get(pa::REGIS_WEB), 1);
  e.slot("PORTABILIDAD", p.get(pa::PORTABILIDAD), 1);
  e.slot("CIUDAD-ASEG", p.get(pa::CIUDAD_ASEG), 5);
  e.slot("VICT-ABUSO-SEX", p.get(pa::VICT_ABUSO_SEX), 1);
  e.slot("LUGAR-ID", p.get(pa::LUGAR_ID), 5);
  e.slot("CANDID-PYP", p.get(pa::CANDIDATO_PYP), 1);
  e.slot("DIABETES", p.get(pa::DIABETES), 1);
  e.slot("FINALID-PYP", p.get(pa::FINALIDAD_PYP), 2);
  e.slot_after("\",\"PAGARE\":  \"", p.get(pa::TIENE_PAGARE), 1);
  e.slot("FACT-PAGARE", p.get(pa::PAGARE_FACTURA), 7);
  e.slot_after("\",\"VALOR-PAGARE\":   \"", edited_amount(p), 15);
  e.slot_after("\",\"TIPO-ID-ACOMP\":  \"", p.get(pa::TIPO_ID_ACOMP), 3);
  e.slot_after("\",\"NOM-ACOMP2\":  \"", p.bytes(1586, 24), 24);
  e.slot_after("\",\"COD-BARRIO\":  \"", p.get(pa::COD_BARRIO), 11);
  e.slot_after("\",\"DESCRIP-BARRIO\": \"", hood_name, 50);
  e.slot_after("\",\"FECHA-NOTA\":  \"", zero_date(p.get(pa::FECHA_NOTA_PAC2)), 8);
  e.slot_after("\",\"OPER-OBSE-NOTA\": \"", p.get(pa::OPER_OBSE_NOTA_PAC2), 4);
  e.slot_after("\",\"FACT-NOTA\":   \"", p.bytes(7033, 7), 11);
  e.slot_after("\", \"OPER-CREA\":\"", p.get(pa::OPER_CREA), 4);
  e.slot("FECHA-CREA", p.get(pa::FECHA_CREA), 8);
  e.slot("HORA-CREA", p.get(pa::HORA_CREA), 4);
  e.slot("OPER-CORR", p.get(pa::OPER_CORR), 4);
  e.slot("FECHA-CORR", zero_date(p.get(pa::FECHA_CORR)), 8);
  e.slot("HORA-CORR", p.get(pa::HORA_CORR), 4);
  e.slot("ID-ACOMP", p.get(pa::ID_ACOMP), 15);
  e.slot_after("\",", "", 67);
  e.slot_after("\"OBSERV-NOTA\":  \"", p.get(pa::OBSERV_NOTA_PAC2), 400);
  e.slot("DESCRIP-DEPA", department_name, 20);
  e.slot("RESULT_COVID", p.get(pa::RESULTADO_COVID19), 1);
  e.slot("APEL1_ACOMP", apel1_acomp, 15);
  e.slot("APEL2_ACOMP", cleaned(pa::_2DO_APELA, star_quote), 15);
  e.slot("NOMB1_ACOMP", cleaned(pa::_1ER_NOMAC, star_quote), 12);
  e.slot("NOMB2_ACOMP", cleaned(pa::_2DO_NOMAC, star_quote), 12);
  e.text() += "\"}]}";

  // 4. The answer text in lines of 1024; blank lines are not sent.
  std::string answer = "{\"REG-PACI\":[" + e.text();
  replace_all(answer, '\0', ' ');
  for (size_t at = 0; at < answer.size(); at += routines::kLetterText) {
    std::string line = fit(std::string_view(answer).substr(at, routines::kLetterText), routines::kLetterText);
    if (is_blank(line)) continue;
    req.line(routines::convert_answer_line(line, routines::line_form::kSqueezed));
  }

  pacientes.close();
  ciudad.close();
  ocupaciones.close();
  insurers.close();
  terceros.close();
  profesionales.close();
  colegios.close();
  barrios.close();
  req.end_list();
}

const Endpoint kPatientFullRecord{"patient-full-record", {kSessionKey, kCompanyDir, kPathPiece, kPatient, kNotFoundSwitch},
                                  frames::current({.create = ConfigCreate::WriteOnOutput,
                                                   .missing = missing::kq2_identified(),
                                                   .company_record = true}),
                                  work};
}  // namespace

IPS_MODULE(kPatientFullRecord)
