// The monthly appointment report's answer: the rows of the work file in the
// order of the professional's detail text (rows of one text as written),
// each decoded into one object of the list "CITASMES" (the procedure's and
// service unit's names, in detail mode "S" the patient with its age today
// and insurer, the regime, affiliate type, contact channel and cancellation
// cause as texts, the specialty's name, the counters and the billing state),
// sent as two lines: the object up to the comma after "CANSANCOVID" and the
// rest with its separator.  The list ends with an object of blank and zero
// values.
#include <array>

#include "endpoints/56-appointment-reports-and-follow-up/monthly-appointment-report.h"
#include "endpoints/shared/purpose-labels.h"
#include "frame/json.h"
#include "records/archivo-cups.h"
#include "records/archivo-entidades.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-temporal-citas.h"
#include "records/archivo-unid-serv.h"
#include "routines/patient/kq-edad-age-between-dates.h"

namespace ips::monthly_report {
namespace {
namespace t = rec::temporal_citas;
namespace pa = rec::pacientes;

// A code that is not exactly one character long, an empty one included, takes the table's "other"
// text, so code[0] is read only when it exists.
std::string_view regime(std::string_view code) {
  return code.size() == 1 ? regime_label(code[0], kRegimeWordsSpaced) : kRegimeWordsSpaced.other;
}

// Only the first character counts. Values 1 to 6 pick their text, so "2" gives "BENEFICIAR"; an
// empty field or a value outside that range gives "SIN DETERM". That covers the "0" which the
// selection stores when the patient file does not hold the patient.
std::string_view affiliate_type(std::string_view digit) {
  static constexpr std::string_view kTypes[] = {"SIN DETERM", "COTIZANTE",  "BENEFICIAR", "COT.PENSIO",
                                                "UPC ADICIO", "CABEZA FAM", "GRUPO FAMI"};
  const int v = digit.empty() ? 0 : digit_value(digit[0]);
  return v >= 1 && v <= 6 ? kTypes[v] : kTypes[0];
}

std::string_view channel(std::string_view code) {
  static constexpr std::string_view kChannels[] = {"VIA PRESENCIAL", "VIA TELEFONICA", "VIA CORREO ELE",
                                                   "VIA MSN TEXTO"};
  // The codes start at "1" and the table at 0, hence the subtraction: "3" reads entry 2, "VIA
  // CORREO ELE".
  if (code.size() == 1 && code[0] >= '1' && code[0] <= '4') return kChannels[code[0] - '1'];
  return "OTRAS VIA";
}

// A code without an entry gives an empty text. The selection stores "0" for an appointment that
// was not cancelled onto 888, and "0" has no entry, so such a row shows no cause.
std::string_view cause(std::string_view code) {
  static constexpr std::pair<char, std::string_view> kCauses[] = {
      {'1', "CANCEL X URGEN"}, {'2', "FALTA SANGRE"},   {'3', "FALTA MAT. MQ"},  {'4', "FALTA APOYO DX"},
      {'5', "FALTA MEDICO"},   {'6', "FALTA SALA"},     {'7', "FALTA CUID INS"}, {'8', "FALTA CUID PAC"},
      {'9', "CUADRO CLINICO"}, {'A', "DECISION PACI."}, {'B', "OTRO MOTIVO"},    {'C', "DECISION PROFE"},
      {'D', "INCAPACI PROFE"}, {'E', "ERROR DE DIGIT"}};
  for (const auto& [k, text] : kCauses)
    if (code.size() == 1 && code[0] == k) return text;
  return {};
}

// A numeric field as the digits of its value, at `n`.
std::string number(std::string_view field, size_t n) {
  // Going through the value gives a fixed count of digits whatever the field's own width. hh_mm
  // sends each half of a time through here, so "0830" becomes "08:30".
  return digits(read_unsigned(field.data(), field.size(), 0).to_int(), n);
}
// "HH:MM" of a four-digit time.
std::string hh_mm(std::string_view hhmm) { return number(hhmm.substr(0, 2), 2) + ":" + number(hhmm.substr(2, 2), 2); }

// True for a field wholly of blanks or wholly of zero bytes, and for one of no length; a field
// that mixes the two counts as filled.
bool empty_field(std::string_view v) {
  return v.find_first_not_of(' ') == std::string_view::npos || v.find_first_not_of('\0') == std::string_view::npos;
}

// The values of one object, in the order of its members.
struct Object {
  // Members left unset stay empty strings and are still sent under their names, so each object has
  // the same members in every detail mode.
  std::string cup, nom_cup, tipo_id, paci, nom1, nom2, apel1, apel2, eps, sexo, edad, tel, fecha_naci, acomp, ciu,
      reg, tipo_afil, hora_cit, fecha_cit, fecha_hc, hora_aten, hora_fact, fecha_fact, fecha_egre, diag, direcc,
      fina, unserv, suc, tipo_cita, causa_cita;
  std::array<std::string, 8> screening;
  std::string espec, nom_tem, nom_esp;
  // The position is the only link between a counter and its name: this order has to match
  // kCounters in send and the field array in object_of. PRIOR comes last here, unlike in the work
  // row's setup.
  std::array<std::string, 8> counters;  // CITAS ASIST INASI CANCE CONTR PRAVEZ REPET PRIOR
  std::string med, oper, nomeps, descripfact, horafin, comprobante, estado, zona;
};

// The two lines of an object: 868 characters up to the comma after
// "CANSANCOVID", then the 596 from "GUSTOCOVID" with the separator.
void send(Request& req, const Object& o, char separator) {
  static constexpr const char* kScreening[8] = {"SINTOMAERA", "CONTCOVID", "FIEBRECOVID", "DIGESCOVID",
                                                "CANSANCOVID", "GUSTOCOVID", "ENFCOVID", "CUARCOVID"};
  static constexpr const char* kCounters[8] = {"CITAS", "ASIST", "INASI", "CANCE", "CONTR", "PRAVEZ", "REPET", "PRIOR"};
  JsonElement first;
  first.pair("CUP", o.cup, 11)
      .pair("NOM_CUP", o.nom_cup, 45)
      .pair("TIPO_ID", o.tipo_id, 3)
      .pair("PACI", o.paci, 15)
      .pair("NOM1_PACI", o.nom1, 12)
      .pair("NOM2_PACI", o.nom2, 12)
      .pair("APEL1_PACI", o.apel1, 15)
      .pair("APEL2_PACI", o.apel2, 15)
      .pair("EPS", o.eps, 6)
      .pair("SEXO", o.sexo, 1)
      .pair("EDAD", o.edad, 4)
      .pair("TEL_PACI", o.tel, 10)
      .pair("FECHA_NACI", o.fecha_naci, 8)
      .pair("ACOMP_PACI", o.acomp, 30)
      .pair("CIU_PACI", o.ciu, 5)
      .pair("REG_PACI", o.reg, 12)
      .pair("TIPO_AFIL", o.tipo_afil, 10)
      .pair("HORA_CIT", o.hora_cit, 5)
      .pair("FECHA_CIT", o.fecha_cit, 8)
      .pair("FECHA_HC", o.fecha_hc, 8)
      .pair("HORA_ATEN", o.hora_aten, 5)
      .pair("HORA_FACT", o.hora_fact, 5)
      .pair("FECHA_FACT", o.fecha_fact, 8)
      .pair("FECHA_EGRE", o.fecha_egre, 8)
      .pair("DIAG", o.diag, 4)
      .pair("DIRECC", o.direcc, 30)
      .pair("FINA", o.fina, 2)
      .pair("UNSERV", o.unserv, 30)
      .pair("SUC", o.suc, 2, {.after_colon = 9})
      .pair("TIPO_CITA", o.tipo_cita, 14)
      .pair("CAUSA_CITA", o.causa_cita, 15);
  // The eight marks are split over the two lines: 0 to 4 end the first, 5 to 7 open the second.
  for (int n = 0; n < 5; ++n) first.pair(kScreening[n], o.screening[n], 1);
  req.line(first.pairs() + ",");

  // This element carries on the object begun by the line just sent, so nothing may be sent between
  // the two.
  JsonElement second = JsonElement::continued();
  for (int n = 5; n < 8; ++n) second.pair(kScreening[n], o.screening[n], 1);
  second.pair("ESPEC", o.espec, 30).pair("NOM_TEM", o.nom_tem, 30).pair("NOM_ESP", o.nom_esp, 30);
  for (int n = 0; n < 8; ++n) second.pair(kCounters[n], o.counters[n], 6, {.after_colon = n == 0 ? 2u : 0u});
  second.pair("MED", o.med, 10)
      .pair("OPER", o.oper, 4)
      .pair("NOMEPS_PACI", o.nomeps, 50)
      .pair("DESCRIPFACT", o.descripfact, 30)
      .pair("HORAFINATEN", o.horafin, 5)
      .pair("COMPROBANTE", o.comprobante, 6)
      .pair("ESTADO_FACT", o.estado, 22)
      .pair("DESCRIPZONA_TER", o.zona, 30);
  req.line(second.text(separator));
}

// Builds the object from the current work row and keyed reads in the other files. None of these
// reads touches the work file, so the row and the position of the caller's loop stay as they are.
// Where a procedure, insurer or service unit is not found, its code is sent in place of the name.
Object object_of(Report& r, const Record& row) {
  Object o;
  o.cup = row.str(t::CUP);
  // The row keeps 11 characters of the procedure code; the blank brings the key to the 12 of an
  // appointment's code.
  o.nom_cup = r.cups.read_by_key(o.cup + " ") ? r.cups.rec.str(rec::cups::DESCRIP) : o.cup;
  // Stands for the modes other than "S", which read no patient; mode "S" replaces it below.
  o.fecha_naci = "00000000";
  if (r.mode == 'S') {
    Record& p = r.pacientes.rec;
    // Without the clear, values of a patient read for an earlier row could be sent under this one.
    // The identifier is taken from the row, so it is sent even when the patient is not found.
    if (!r.pacientes.read_by_key(row.get(t::PACIENTE))) p.clear();
    o.paci = row.str(t::PACIENTE);
    o.tipo_id = p.str(pa::TIPO_ID);
    o.apel1 = p.str(pa::_1ER_APEL);
    o.apel2 = p.str(pa::_2DO_APEL);
    o.nom1 = p.str(pa::_1ER_NOM);
    o.nom2 = p.str(pa::_2DO_NOM);
    o.eps = p.str(pa::EPS);
    o.nomeps = r.entidades.read_by_key(o.eps) ? r.entidades.rec.str(rec::entidades::NOMBRE) : o.eps;
    o.sexo = p.str(pa::SEXO);
    // The age is counted up to the request's date, not the appointment's, so the same period can
    // give other ages when asked for later.
    o.edad = routines::kq_edad(p.get(pa::NACIM), r.req.date());
    o.tel = p.str(pa::TELEFONO);
    o.fecha_naci = p.str(pa::NACIM);
    o.acomp = p.str(pa::APELLIDOS_ACOMP);
    o.ciu = p.str(pa::CIUDAD);
    o.reg = regime(p.get(pa::TIPO));
  }
  o.tipo_afil = affiliate_type(row.get(t::TIPO_AFIL));
  o.hora_cit = hh_mm(row.get(t::HORA_CIT));
  o.fecha_hc = number(row.get(t::FECHA), 8);
  // A new row starts with "0000" here, so a row that the clinical pass did not reach shows
  // "00:00".
  o.hora_aten = hh_mm(row.get(t::HORA_ATEN));
  o.hora_fact = hh_mm(row.get(t::HORA_FACT));
  o.fecha_fact = number(row.get(t::FECHA_FACT), 8);
  o.fecha_cit = row.str(t::FECHA);
  o.fecha_egre = number(row.get(t::FECHA_EGRE), 8);
  o.diag = row.str(t::DIAG);
  o.direcc = row.str(t::DIRECC);
  o.fina = row.str(t::FINALIDAD);
  o.unserv = r.unid_serv.read_by_key(row.get(t::UNSERV)) ? r.unid_serv.rec.str(rec::unid_serv::DESCRIP)
                                                          : row.str(t::UNSERV);
  o.suc = row.str(t::SUC);
  o.tipo_cita = channel(row.get(t::CANAL));
  o.causa_cita = cause(row.get(t::CAUSA));
  // Character n of ENCUESTA is the mark that the selection joined at position n, which is also its
  // place in kScreening.
  for (uint32_t n = 0; n < 8; ++n) o.screening[n] = std::string(row.get(t::ENCUESTA).substr(n, 1));
  o.espec = row.str(t::ESPEC);
  o.nom_tem = row.str(t::NOMBRE_MED);
  o.med = number(row.get(t::MEDICO), 10);
  std::string specialty;
  // Two reads in a chain: the professional's record gives its first specialty code, and that code
  // gives the description. If either read fails the name stays empty. The description is cut to 25
  // characters, then widened to 30.
  if (r.profesionales.read_by_key(o.med) &&
      r.especialidad.read_by_key(r.profesionales.rec.get(rec::profesionales::esp(1))))
    specialty = fit(r.especialidad.rec.get(rec::especialidad::DESCRIP_ESP).substr(0, 25), 30);
  o.nom_esp = specialty;
  const Field counters[8] = {t::CITAS, t::ASIST, t::INASI, t::CANCE, t::CONTR, t::PRAVEZ, t::REPET, t::PRIOR};
  for (int n = 0; n < 8; ++n) o.counters[n] = number(row.get(counters[n]), 6);
  o.oper = row.str(t::OPER);
  o.descripfact = row.str(t::TERCERO);
  o.zona = row.str(t::ZONA_30);
  o.horafin = hh_mm(row.get(t::HORA_FIN));
  o.comprobante = row.str(t::COMPROBANTE);
  // The voucher is that of the appointment that created the row, and it is kept only in detail
  // mode "S"; in the other modes the row counts as having none.
  const bool no_voucher = empty_field(row.get(t::COMPROBANTE));
  // A diagnosis, written by the clinical pass, is the sign that the patient was seen. No voucher
  // and no diagnosis gives "INASISTIDA", a diagnosis without a voucher "PENDIENTE POR FACTURAR",
  // and a voucher gives "FACTURADO" whatever the diagnosis.
  o.estado = no_voucher && empty_field(row.get(t::DIAG)) ? "INASISTIDA"
             : no_voucher                                 ? "PENDIENTE POR FACTURAR"
                                                          : "FACTURADO";
  return o;
}

// The closing object: blanks, its dates and counters zeros.
Object closing() {
  // The members not named here stay empty.
  Object o;
  o.fecha_naci = o.fecha_hc = o.fecha_fact = o.fecha_egre = "00000000";
  o.hora_cit = o.hora_aten = o.hora_fact = o.horafin = "00:00";
  o.counters.fill("000000");
  o.med = "0000000000";
  return o;
}

}  // namespace

// Runs last, once the clinical pass has finished changing the rows, and completes the list that
// report_step opened.
void answer_rows(Report& r) {
  // Blanks sort before letters and digits, so starting at a blank ESPEC on alternate key 1 lands
  // on the first row in that order. If no row is found, as when the selection took no appointment,
  // the request fails with "08" and no closing object is sent.
  r.temporal.rec.put(t::ESPEC, "");
  if (!r.temporal.start(1, Relation::GreaterEqual)) r.req.fail_kq1("08");
  while (r.temporal.next()) send(r.req, object_of(r, r.temporal.rec), ',');
  // Every row was sent with a comma after it, so one more object has to follow for the list to be
  // well formed; this one takes a blank as its separator.
  send(r.req, closing(), ' ');
  r.req.line("]}");
  // The work file is closed with the rest, and its remove_at_end mark was set when the Report was
  // built. A file added to Report and opened in report_step belongs in this list too.
  for (File* f : {&r.temporal, &r.profesionales, &r.pacientes, &r.citas, &r.entidades, &r.tablas, &r.terceros,
                  &r.gr_ser, &r.facturas, &r.zonas, &r.cups, &r.especialidad, &r.unid_serv})
    f->close();
  r.req.end_list();
}

}  // namespace ips::monthly_report
