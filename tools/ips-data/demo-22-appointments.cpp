// Demo records of the appointment book and the professional schedules: the
// schedule days and special schedules of the physician 123 in the week of
// 11 March 2024, his schedule extension, three booked appointments in the
// shared agenda KQ-AGEND00.S19 (and an empty agenda 15), their
// recommendations, an authorization rule, two capitation contracts of the
// payer 800130907 on the agreement "01" (one of them closed), and the
// supplies macro of the consultation 890201.
#include "records/archivo-citas.h"
#include "records/archivo-citaut.h"
#include "records/archivo-cont-cap.h"
#include "records/archivo-horario-prof.h"
#include "records/archivo-horarios-esp-profe.h"
#include "records/archivo-macro-inv.h"
#include "records/archivo-recomendacion.h"
#include "records/extension-profesionales.h"
#include "tools/ips-data/demo.h"

namespace ips::demo {
namespace {

// Fills a small appointment week for the physician 0000000123, with a second professional holding
// one booking. appointments() runs the helpers in turn; each helper builds fresh records, writes
// them and returns nothing, so the Writer is all they share. Schedule days, bookings,
// recommendations and the authorization rule go to the common data folder, while special
// schedules, the extension, contracts and the macro go to the company's. The physician number and
// the dates are repeated as literals and have to agree between files.
void schedule_day(Writer& w, const char* date, int weekday, const char* words) {
  namespace h = rec::horario_prof;
  Record r(rec::ARCHIVO_HORARIO_PROF);
  r.initialize();
  r.put(h::MEDICO, "0000000123");
  r.put(h::FECHA, date);
  // The weekday and the date in words come from the caller and are not derived from the date, so
  // all three must be changed together: 20240311 goes with 1 and "LUNES".
  r.set(h::DIA_SEMANA, weekday);
  r.put(h::FECHA_LETRAS, words);
  r.put(h::OBSERVACION, "CONSULTA EXTERNA");
  r.put(h::SUCURSAL(1), "01");
  r.put(h::HORA_INI(1), "0800");
  r.put(h::HORA_FIN(1), "1200");
  // From 0800 to 1200 in steps of 20 minutes gives 12 slots; the second block, 1400 to 1600 in
  // steps of 30, gives 4.
  r.set(h::INTERVALO(1), 20);
  r.put(h::SUCURSAL(2), "02");
  r.put(h::HORA_INI(2), "1400");
  r.put(h::HORA_FIN(2), "1600");
  r.set(h::INTERVALO(2), 30);
  r.put(h::OPER_CREA, kOperator);
  r.put(h::FECHA_CREA, "20240301");
  w.put(Writer::data(rec::ARCHIVO_HORARIO_PROF.default_name), rec::ARCHIVO_HORARIO_PROF, r);
}

// Writes a special schedule with one time range; the second range is filled with "0000" at both
// ends.
void special(Writer& w, const char* kind, const char* date, const char* start, const char* end, const char* remark) {
  namespace e = rec::horarios_esp;
  Record r(rec::ARCHIVO_HORARIOS_ESP_PROFE);
  r.clear();
  r.put(e::ACCION, kind);
  r.put(e::MEDICO, "0000000123");
  r.put(e::FECHA, date);
  r.put(e::SUCURSAL, "01");
  r.put(e::HORAINI1, start);
  r.put(e::HORAFIN1, end);
  r.put(e::HORAINI2, "0000");
  r.put(e::HORAFIN2, "0000");
  r.put(e::OBSERVACION, remark);
  r.put(e::OPER_CREA, kOperator);
  r.put(e::FECHA_CREA, "20240305");
  w.put(Writer::company(rec::ARCHIVO_HORARIOS_ESP_PROFE.default_name), rec::ARCHIVO_HORARIOS_ESP_PROFE, r);
}

// Each call writes a booking and its recommendation. The day is fixed at 20240311, and the
// alternate physician and date repeat the main ones, so callers vary just the professional, time
// and patient.
void appointment(Writer& w, const char* professional, const char* time, const char* patient, const char* name) {
  namespace c = rec::citas;
  Record r(rec::ARCHIVO_CITAS);
  r.initialize();
  r.put(c::FECHA, "20240311");
  r.put(c::MEDICO, professional);
  r.put(c::PACIENTE, patient);
  r.put(c::TIPO_FACT, "1");
  r.put(c::CUP, "890201");
  r.put(c::SUCURSAL, "01");
  r.put(c::MEDICO_ALT, professional);
  r.put(c::FECHA_ALT, "20240311");
  r.put(c::HORA_CITA, time);
  r.put(c::NOMBRE, name);
  r.put(c::OBSERV, "PRIMERA VEZ");
  r.put(c::CONTRATO, "0001");
  r.put(c::CONVENIO, "01");
  r.set(c::VALOR, Decimal::whole(25000));
  r.put(c::FECHA_SOLIC, "20240305");
  r.put(c::HORA_ELAB, "0915");
  r.put(c::EPS, "EPS001");
  r.put(c::ESTADO, "0");
  r.put(c::TEL, "3001234567");
  r.put(c::OPER_ELAB, kOperator);
  r.put(c::FECHA_ELAB, "20240305");
  w.put(Writer::data(rec::ARCHIVO_CITAS.default_name), rec::ARCHIVO_CITAS, r);

  namespace rc = rec::recomendacion;
  Record recom(rec::ARCHIVO_RECOMENDACION);
  recom.clear();
  // The key is read back from the finished booking, which keeps the two records linked. It must
  // therefore stay below the lines that fill the booking's fields.
  recom.put(rc::LLAVE, r.get(c::LLAVE_SIN_SUCURSAL));
  recom.put(rc::MEDICO, professional);
  recom.put(rc::HORA, time);
  w.put(Writer::data(rec::ARCHIVO_RECOMENDACION.default_name), rec::ARCHIVO_RECOMENDACION, recom);
}

// The payer, agreement, dates, value and contract number are the same on each call, so contracts
// differ just by code, description and state. A search by payer and agreement meets both, and the
// state has to tell them apart.
void contract(Writer& w, long long code, const char* description, int state) {
  namespace cc = rec::cont_cap;
  Record r(rec::ARCHIVO_CONT_CAP);
  r.initialize();
  r.set(cc::CUENTA, code);
  r.set(cc::NIT, 800130907LL);
  r.put(cc::DESCRIP, description);
  r.put(cc::CONVENIO, "01");
  r.set(cc::ESTADO, state);
  r.set(cc::VALOR, Decimal::whole(120000000));
  r.put(cc::FECHAINI, "20240101");
  r.put(cc::FECHAFIN, "20241231");
  r.put(cc::NRO_CONTRATO, "CTO-2024-01");
  w.put(Writer::company(rec::ARCHIVO_CONT_CAP.default_name), rec::ARCHIVO_CONT_CAP, r);
}

void appointments(Writer& w) {
  schedule_day(w, "20240311", 1, "LUNES 11 MARZO 2024");
  schedule_day(w, "20240312", 2, "MARTES 12 MARZO 2024");
  // 13 March has no schedule day above, so this record is all the physician has for that date; the
  // next one falls on a regular day, before its 0800 start.
  special(w, "2", "20240313", "0700", "0900", "JORNADA ESPECIAL DE VACUNACION");
  special(w, "1", "20240311", "0600", "0700", "REUNION DE COMITE");

  namespace x = rec::extension_prof;
  Record ext(rec::EXTENSION_PROFESIONALES);
  ext.clear();
  ext.put(x::MEDICO, "0000000123");
  ext.put(x::FECHA, "20240311");
  // The extension runs from 0700 to 1300 and so surrounds the first regular block of that day,
  // 0800 to 1200.
  ext.put(x::HORA_INI, "0700");
  ext.put(x::HORA_FIN, "1300");
  w.put(Writer::company(rec::EXTENSION_PROFESIONALES.default_name), rec::EXTENSION_PROFESIONALES, ext);

  appointment(w, "0000000123", "0800", "1012345678", "GOMEZ PEREZ JUAN CARLOS");
  // 0840 is the third slot of the 20-minute block that starts at 0800.
  appointment(w, "0000000123", "0840", "52123456", "MARTINEZ LOPEZ CAROLINA");
  // The patient of the first booking again, an hour later and with another professional, so a
  // lookup by patient finds two bookings on one day.
  appointment(w, "0079555444", "0900", "1012345678", "GOMEZ PEREZ JUAN CARLOS");
  w.create(Writer::data("PROG\\DATOS\\KQ-AGEND15.S19"), rec::ARCHIVO_CITAS);

  namespace ca = rec::citaut;
  Record aut(rec::ARCHIVO_CITAUT);
  aut.clear();
  aut.put(ca::CODIGO, "AUT001");
  aut.set(ca::CANTMED, 3);
  aut.set(ca::CANTESP, 12);
  w.put(Writer::data(rec::ARCHIVO_CITAUT.default_name), rec::ARCHIVO_CITAUT, aut);

  contract(w, 1, "CAPITACION CONSULTA EXTERNA 2024", 0);
  // State 1 marks the closed contract, 0 the open one.
  contract(w, 2, "CAPITACION CERRADA 2023", 1);

  namespace m = rec::macro_inv;
  Record macro(rec::ARCHIVO_MACRO_INV);
  macro.clear();
  macro.put(m::LLAVE, m::supplies_key("871121"));
  macro.put(m::DESCRIP, "INSUMOS RADIOGRAFIA DE TORAX");
  macro.put(m::CODIGO_ITEM(1), "871121");
  // The quantity is 1.50, a fraction of a unit.
  macro.set(m::CANTIDAD(1), Decimal(150, 2));
  w.put(Writer::company(rec::ARCHIVO_MACRO_INV.default_name), rec::ARCHIVO_MACRO_INV, macro);
}

}  // namespace
IPS_DEMO_STEP("22-appointments", appointments);
}  // namespace ips::demo
