// appointment-book-endpoint: the back end of the appointment book.  Every
// request carries the same 47 "datosh" items; item 4, one character, chooses
// the operation:
//   "0" a professional's weekly timetable and booking settings (also every
//       code the book does not know), "5" the schedule extension of a date,
//       "6" the schedule day of a date;
//   "1" a procedure's description, "2" whether the professional's
//       specialties allow the procedure;
//   "3" the price of a procedure under a capitation contract, with its
//       supplies; "C" (and "I") the price of an appointment's procedure under
//       a tariff agreement given directly;
//   "4" the two counts of an authorization code;
//   "7" an appointment by its key, "8" the key of the appointment of a slot,
//       "D" one appointment with the patient's, professional's and
//       procedure's names;
//   "A" books an appointment (and a series of further slots), "9" moves one,
//       "B" deletes one;
//   "E" the appointments of a professional from a date on, "G" all of a
//       date, "H" all of a patient.
// Items 14 to 36 and 40 to 47 fill the record image of an appointment (its
// first 420 bytes), which booking writes; a move writes the fields they fill
// over the stored appointment and keeps the others.  The appointment file
// follows the agenda suffix (item 13).  Every success answers through the
// list page, every refusal with "KQ-1" and a message number, or for a taken
// slot or key the text "Ya se encuentra agendada esa cita".
#include <string>
#include <vector>

#include "endpoints/shared/agenda-file.h"
#include "endpoints/22-appointments-and-schedules/appointment-booking.h"
#include "endpoints/22-appointments-and-schedules/appointment-pricing.h"
#include "frame/endpoint.h"
#include "frame/form.h"
#include "frame/list.h"
#include "records/archivo-citas.h"
#include "records/archivo-citaut.h"
#include "records/archivo-cont-cap.h"
#include "records/archivo-cups.h"
#include "records/archivo-especialidad-cup.h"
#include "records/archivo-horario-prof.h"
#include "records/archivo-macro-inv.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-recomendacion.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/extension-profesionales.h"
#include "vocabulary/dates.h"

namespace {
using namespace ips;
using namespace ips::appointments;
namespace c = rec::citas;
namespace p = rec::profesionales;
namespace h = rec::horario_prof;
namespace x = rec::extension_prof;
namespace cc = rec::cont_cap;

// ---- the request items -------------------------------------------------------

// Positions (from 0) of the items the operations read by themselves.
enum ItemAt : size_t {
  kCup = 4,
  kContract = 5,
  kPayer = 6,
  kColumn = 7,
  kWage = 8,
  kProfessional = 9,
  kAuthorization = 10,
  kDate = 11,
  kKey = 13,
  kSlotKey = 14,
  kAgreement = 19,
  kSlots = 36,
  kPatient = 37,
  kPreviousKey = 38,
};

// Items 14 to 36: the record image in request order.  The value (item 21)
// is a whole amount stored in the value's integer digits.
const FieldMap kImageFirst{copy(c::LLAVE),     copy(c::LLAVE_ALT),  copy(c::ATIENDE),   copy(c::NOMBRE),
                           copy(c::OBSERV),    number(c::CONTRATO), copy(c::CONVENIO),
                           MapEntry{c::VALOR_ENTERO, 14, Take::Number},
                           copy(c::CLAVE),     number(c::FINALIDAD), copy(c::EMBARAZO), copy(c::FECHA_SOLIC),
                           copy(c::HORA_ELAB), copy(c::EPS),        copy(c::ESTADO),    copy(c::CAUSA_CANC),
                           copy(c::TEL),       copy(c::TEL2),       copy(c::UNSERV),    copy(c::TIPOANES),
                           copy(c::DOBLE),     copy(c::OPER_ELAB),  copy(c::FECHA_ELAB)};
// Items 40 to 47: eight one-character marks.
// The marks, each named by its offset as the appointment record knows them.
const FieldMap kImageLast{{c::MARCA(415), 0, Take::Copy, "mark-415"}, {c::MARCA(416), 0, Take::Copy, "mark-416"},
                          {c::MARCA(417), 0, Take::Copy, "mark-417"}, {c::MARCA_403, 0, Take::Copy, "mark-403"},
                          {c::MARCA(418), 0, Take::Copy, "mark-418"}, {c::MARCA(419), 0, Take::Copy, "mark-419"},
                          {c::MARCA_402, 0, Take::Copy, "mark-402"},  {c::MARCA(414), 0, Take::Copy, "mark-414"}};
constexpr size_t kImageFirstAt = 13, kImageLastAt = 39;
// Every field an item of the image fills: what a move takes from the request.
const FieldMap kImage = [] {
  FieldMap all = kImageFirst;
  all.insert(all.end(), kImageLast.begin(), kImageLast.end());
  return all;
}();

std::vector<Item> items() {
  std::vector<Item> all = map_items({kSessionKey, kCompanyDir, kPathPiece, {"operacion", 1}, {"cup", 12},
                                     {"contrato", 4}, {"nit", 10, true}, {"columna", 1, true}, {"salario", 9, true},
                                     {"medico", 10}, {"autorizacion", 6}, {"fecha", 8}, {"sufijo", 2, true}},
                                    kImageFirst);
  for (Item i : {Item{"cantidad", 2, true}, Item{"paciente", 15}, Item{"llave-anterior", 48}}) all.push_back(i);
  std::vector<Item> last = map_items({}, kImageLast);
  all.insert(all.end(), last.begin(), last.end());
  return all;
}

// The record image: blank text and zero digits, then the posted items.
Record image_of(const Request& req) {
  Record image(rec::ARCHIVO_CITAS);
  image.initialize();
  fill_from_items(image, req, kImageFirstAt, kImageFirst);
  fill_from_items(image, req, kImageLastAt, kImageLast);
  return image;
}

// A code used as a digits key: the characters as sent, the last one's zone
// forced to a digit's (a trailing blank reads "0").
std::string digits_key(std::string_view code) { return unsigned_image(code); }
std::string professional_key(const Request& req) { return digits_key(req.item(kProfessional)); }

// ---- files ------------------------------------------------------------------------

File data_file(Request& req, const Layout& l) { return File(req, l, req.data_name(l.default_name)); }
File company_file(Request& req, const Layout& l) { return File(req, l, req.company_name(l.default_name)); }
File agenda(Request& req) { return File(req, rec::ARCHIVO_CITAS, agenda_file_name(req, req.item(12))); }

// Every answer but the appointment register is the list "CONSULTA".
constexpr const char* kList = "CONSULTA";

// Reads the record of `key` by key `k` in `f`, open for input; without one
// the file is closed and the answer is "KQ-1" with `number`.
void read_or_refuse(Request& req, File& f, std::string_view key, std::string_view number = "01", int k = 0) {
  if (f.read_by_key(key, k)) return;
  f.close();
  req.fail_kq1(number);
}

// The answer of one object: the opening, the object, its blank closing
// object and the closing; then `f` is closed.
void answer_object(Request& req, File& f, const JsonElement& found, const JsonElement& blank) {
  JsonList list(req, kList);
  list.add(found);
  list.close(blank);
  f.close();
  req.end_list();
}

// ---- professional schedules ("0", "5", "6") --------------------------------------

// A weekday of the timetable; without a record, the closing object.
JsonElement weekday(const Record* r, int d) {
  auto v = [&](const Field& f) { return r ? r->get(f) : std::string_view(); };
  JsonElement o;
  for (int s = 1; s <= 4; ++s) {
    o.pair("HORAINI" + std::to_string(s) + "_PROF", v(p::horaing(d, s)), 4, {.after_colon = 1});
    o.pair("HORAFIN" + std::to_string(s) + "_PROF", v(p::horaret(d, s)), 4, {.after_colon = 1});
  }
  for (int s = 1; s <= 4; ++s) o.pair("SUCINI" + std::to_string(s) + "_PROF", v(p::sucursal(d, s)), 2);
  o.pair("INTMINTABLA_PROF", v(p::intmintab(d, 1)), 2)
      .pair("INTMIN2TABLA_PROF", v(p::intmintab(d, 2)), 2)
      .pair("INTMIN_PROF", v(p::INTMIN), 2);
  return o;
}

// An operator code of the settings: every "*" an "X".
std::string operator_code(const Record& r, const Field& f) {
  std::string s = r.str(f);
  replace_all(s, '*', 'X');
  return s;
}

JsonElement booking_settings(const Record& r) {
  JsonElement o;
  o.pair("MEDICO", r, p::IDENTIFICACION)
      .pair("NOMBRE_MEDICO", r, p::DESCRIP)
      .pair("ATIENDE_PROFESIONAL", r, p::ATIENDE)
      .pair("SOBREAGE_PROF", r, p::SOBREAGEN)
      .pair("ESTADO_PROF", r, p::ESTADO, {.after_colon = 2})
      .pair("OPERAUT_PROF", operator_code(r, p::OPERAUT), 4)
      .pair("OPERAUTCIRU_PROF", operator_code(r, p::OPERCIRU), 4)
      .pair("OPERAUTOTRO_PROF", operator_code(r, p::OPEROTR), 4)
      .pair("OPERAUT4_PROF", operator_code(r, p::OPERAUT4), 4)
      .pair("OPERAUT5_PROF", operator_code(r, p::OPERAUT5), 4)
      .pair("FORMAAGE_PROF", r.get(p::FORMAGEN), 4)
      .pair("INTMIN_P", r, p::INTMIN, {.after_colon = 5});
  for (int j = 1; j <= 5; ++j) o.pair("ESP" + std::to_string(j) + "_PROF", r, p::esp(j), {.after_colon = 4});
  o.pair("FECHA_INI_DES", r, p::FECHAINI)
      .pair("HORA_INI_DES", r, p::HORAINI)
      .pair("FECHA_FIN_DES", r, p::FECHAFIN)
      .pair("HORA_FIN_DES", r, p::HORAFIN);
  return o;
}

void professional_timetable(Request& req) {
  File profesionales = company_file(req, rec::ARCHIVO_PROFESIONALES);
  profesionales.open_input();
  read_or_refuse(req, profesionales, professional_key(req));
  const Record& r = profesionales.rec;
  JsonList list(req, kList);
  for (int d = 1; d <= p::kDays; ++d) list.add(weekday(&r, d));
  list.add(booking_settings(r));
  list.close(weekday(nullptr, 1));
  profesionales.close();
  req.end_list();
}

void schedule_extension(Request& req) {
  const std::string date = fit(req.item(kDate), 8);
  File extension = company_file(req, rec::EXTENSION_PROFESIONALES);
  extension.open_input();
  JsonList list(req, kList, {.close_on_same_line = true});
  auto object = [&](std::string_view start, std::string_view end) {
    JsonElement o;
    o.pair("HORAINI_PROF1", start, 4).pair("HORAFIN_PROF1", end, 4).pair("FECHA", date, 8);
    return o;
  };
  if (extension.read_by_key(professional_key(req) + date))
    list.add(object(extension.rec.get(x::HORA_INI), extension.rec.get(x::HORA_FIN)));
  list.close_line(object("0000", "0000").closed());
  extension.close();
  req.end_list();
}

// The schedule of a date; without a record, the closing object.
JsonElement day_schedule(const Record* r) {
  auto v = [&](const Field& f) { return r ? r->get(f) : std::string_view(); };
  JsonElement o;
  o.pair("HORAINI1_PROF", v(h::HORA_INI(1)), 4)
      .pair("HORAFIN1_PROF", v(h::HORA_FIN(1)), 4, {.after_colon = 1})
      .pair("HORAINI2_PROF", v(h::HORA_INI(2)), 4)
      .pair("HORAFINI2_PROF", v(h::HORA_FIN(2)), 4)
      .pair("HORAINI3_PROF", v(h::HORA_INI(3)), 4, {.after_colon = 1})
      .pair("HORAFINI3_PROF", v(h::HORA_FIN(3)), 4)
      .pair("HORAINI4_PROF", v(h::HORA_INI(4)), 4, {.after_colon = 1})
      .pair("HORAFINI4_PROF", v(h::HORA_FIN(4)), 4);
  for (int s = 1; s <= 4; ++s) o.pair("SUCINI" + std::to_string(s) + "_PROF", v(h::SUCURSAL(s)), 2);
  o.pair("INTMIN_PROF", v(h::INTERVALO(1)), 2).pair("INTMIN2TABLA_PROF", v(h::INTERVALO(2)), 2);
  return o;
}

void date_schedule(Request& req) {
  File horario = data_file(req, rec::ARCHIVO_HORARIO_PROF);
  horario.open_input();
  read_or_refuse(req, horario, professional_key(req) + fit(req.item(kDate), 8), "9Q");
  answer_object(req, horario, day_schedule(&horario.rec), day_schedule(nullptr));
}

// ---- procedure and specialty checks ("1", "2") -------------------------------------

JsonElement procedure(std::string_view description, std::string_view hidden) {
  JsonElement o;
  o.pair("DESCRIP_CUP", description, 80).pair("OCULTAR_CUP", hidden, 3);
  return o;
}

void procedure_lookup(Request& req) {
  File cups = data_file(req, rec::ARCHIVO_CUPS);
  cups.open_input();
  read_or_refuse(req, cups, req.item(kCup));
  answer_object(req, cups, procedure(cups.rec.get(rec::cups::DESCRIP), cups.rec.get(rec::cups::DURACION)),
                procedure("", ""));
}

// A professional may perform a procedure when the procedure's first allowed
// specialty is blank (no restriction), or when one of its allowed
// specialties is one of the professional's five.
bool specialty_allows(const Record& allowed, const Record& professional) {
  namespace ec = rec::espec_cup;
  if (is_blank(allowed.get(ec::slot(1)))) return true;
  for (int i = 1; i <= ec::kSlots; ++i) {
    std::string_view code = allowed.get(ec::slot(i));
    if (is_blank(code)) continue;
    for (int j = 1; j <= 5; ++j)
      if (code == professional.get(p::esp(j))) return true;
  }
  return false;
}

void specialty_check(Request& req) {
  File espec = data_file(req, rec::ARCHIVO_ESPEC_CUP);
  File profesionales = company_file(req, rec::ARCHIVO_PROFESIONALES);
  espec.open_input();
  profesionales.open_input();
  if (!espec.read_by_key(req.item(kCup))) espec.rec.initialize();
  if (!profesionales.read_by_key(professional_key(req))) {
    profesionales.close();
    espec.close();
    req.fail_kq1("01");
  }
  const bool allowed = specialty_allows(espec.rec, profesionales.rec);
  espec.close();
  profesionales.close();
  if (!allowed) req.fail_kq1("3D");
  req.line("{\"CONSULTA\":[\"00\"]}");
  req.end_list();
}

// ---- pricing ("3", "C", "I") ----------------------------------------------------

// An amount edited in 12 characters: 9,999,999.99, blank when zero.
std::string edited_amount(const Decimal& v) { return edit(v.abs(), "Z,ZZZ,ZZZ.ZZ"); }

struct Priced {
  Decimal procedure, supplies, total;
};

// The contract object; the values `contract` does not fill stay blank.
JsonElement contract_object(const Record* contract, const Record* agreement, const Priced* priced) {
  auto v = [&](const Field& f) { return contract ? contract->get(f) : std::string_view(); };
  JsonElement o;
  o.pair("NIT_CNCAP", v(cc::NIT), 10)
      .pair("ESTADO_CNCAP", v(cc::ESTADO), 1)
      .pair("CONVENIO_CNCAP", v(cc::CONVENIO), 2)
      .pair("FECHAINI_CNCAP", v(cc::FECHAINI), 8)
      .pair("VLRINSUMOS", priced ? edited_amount(priced->supplies) : "", 12)
      .pair("VLRTOTALEDIT", priced ? edited_amount(priced->total) : "", 12)
      .pair("VLRESTUDIOSEDIT", priced ? edited_amount(priced->procedure) : "", 12)
      .pair("VALORW", contract && priced ? digits(priced->total.abs().to_int(), 10) : "", 10)
      .pair("DESCRIP_TAR", agreement ? agreement->get(rec::tarifas::DESCRIP) : "", 25)
      .pair("CONTRATO", v(cc::CUENTA), 4);
  return o;
}

// The procedure and its supplies priced with `pricing`.
Priced price(Request& req, File& tablas, const Pricing& pricing, const Record* entry, std::string_view cup) {
  Priced r;
  r.procedure = procedure_value(pricing, entry);
  r.supplies = supplies_value(req, tablas, pricing, cup, r.procedure);
  r.total = amount(r.procedure + r.supplies);
  return r;
}

void contract_price(Request& req) {
  File contratos = company_file(req, rec::ARCHIVO_CONT_CAP);
  File terceros = company_file(req, rec::ARCHIVO_TERCEROS);
  File tarifas = company_file(req, rec::ARCHIVO_TARIFAS);
  File tablas = company_file(req, rec::ARCHIVO_TABLAS);
  File* all[] = {&contratos, &terceros, &tarifas, &tablas};
  for (File* f : all) f->open_input();
  auto refuse = [&](std::string_view number) {
    for (File* f : all) f->close();
    req.fail_kq1(number);
  };
  JsonList list(req, kList);

  if (!contratos.read_by_key(digits_key(req.item(kContract)))) refuse("01");
  const Record& contract = contratos.rec;
  if (contract.get(cc::ESTADO) == "1") refuse("13");
  const long long contract_payer = contract.whole(cc::NIT);
  long long payer = 0;
  if (req.item_number("nit") != 0 && contract_payer != 0) {
    terceros.read_by_key(req.item(kPayer));  // a payer not on file is no error
    payer = req.item_number("nit");
  }
  if (contract_payer != payer) refuse("06");

  const std::string code = contract.str(cc::CONVENIO);
  if (!tarifas.read_by_key(code)) {
    tarifas.rec.initialize();
    tarifas.rec.put(rec::tarifas::DESCRIP, "NO EXISTE CONVENIO");
  }
  // The daily minimum wage: the monthly one over 30, to 2 decimals.
  tarifas.rec.set(rec::tarifas::SAL_MIN,
                  Decimal::divide(Decimal::whole(req.item_number("salario")), Decimal::whole(30), 3).rounded(2));

  const Pricing pricing{tarifas.rec, code, static_cast<int>(req.item_number("columna")), 10};
  const std::string cup(req.item(kCup));
  const Record* entry = read_entry(tablas, pricing, static_cast<char>('0' + pricing.column), cup) ? &tablas.rec : nullptr;
  const Priced priced = price(req, tablas, pricing, entry, cup);

  list.add(contract_object(&contract, &tarifas.rec, &priced));
  list.close(contract_object(nullptr, nullptr, nullptr));
  for (File* f : all) f->close();
  req.end_list();
}

// "C" (and "I"): the appointment's procedure (key positions 34-45) under the
// agreement of item 20, in the column of the appointment's billing type
// (key position 33; 3 when it is no digit), with the agreement's stored
// daily minimum wage.  Nothing priced: no line.
void appointment_price(Request& req) {
  File tarifas = company_file(req, rec::ARCHIVO_TARIFAS);
  File tablas = company_file(req, rec::ARCHIVO_TABLAS);
  tarifas.open_input();
  tablas.open_input();
  const std::string code = fit(req.item(kAgreement), 2);
  Record key(rec::ARCHIVO_CITAS);
  key.put(c::LLAVE, req.item(kKey));
  const char billing = key.get(c::TIPO_FACT)[0];
  const std::string cup = key.str(c::CUP);
  if (tarifas.read_by_key(code) && !is_blank(code) && !is_blank(req.item(kCup))) {
    const int column = billing >= '0' && billing <= '9' ? billing - '0' : 3;
    const Pricing pricing{tarifas.rec, code, column, 100};
    if (read_entry(tablas, pricing, as_digit(billing), cup)) {
      const Record entry = tablas.rec;
      const Priced priced = price(req, tablas, pricing, &entry, cup);
      JsonList::single(req, contract_object(nullptr, nullptr, &priced));
    }
  }
  tarifas.close();
  tablas.close();
  req.end_list();
}

// ---- authorization counts ("4") ------------------------------------------------

JsonElement counts(std::string_view specialists, std::string_view physicians) {
  JsonElement o;
  o.pair("CANTESP_CITAUT", specialists, 2).pair("CANTMED_CITAUT", physicians, 2);
  return o;
}

void authorization_counts(Request& req) {
  File citaut = data_file(req, rec::ARCHIVO_CITAUT);
  citaut.open_input();
  read_or_refuse(req, citaut, req.item(kAuthorization));
  answer_object(req, citaut, counts(citaut.rec.get(rec::citaut::CANTESP), citaut.rec.get(rec::citaut::CANTMED)),
                counts("", ""));
}

// ---- appointment lookups ("7", "8", "D") -----------------------------------------

JsonElement keys(std::string_view key, std::string_view alternate) {
  JsonElement o;
  o.pair("LLAVE_CIT", key, 48, {.after_colon = 2}).pair("LLAVEALT_CIT", alternate, 4, {.after_colon = 2});
  return o;
}

void appointment_by_key(Request& req) {
  File citas = agenda(req);
  citas.open_input();
  read_or_refuse(req, citas, req.item(kKey));
  answer_object(req, citas, keys(citas.rec.get(c::LLAVE), citas.rec.get(c::LLAVE_ALT)), keys("", ""));
}

void appointment_of_slot(Request& req) {
  File citas = agenda(req);
  citas.open_input();
  read_or_refuse(req, citas, req.item(kSlotKey), "01", 4);
  // The key's object on one line: a string cut across lines is no JSON.
  JsonList list(req, kList);
  list.send("{\"LLAVE_CIT\":\"" + json_text(citas.rec.get(c::LLAVE)) + "\"}");
  list.close();
  citas.close();
  req.end_list();
}

// The appointment's value edited in 18 characters, of which its whole part
// (the first 15) is answered.
std::string edited_value(const Record& r) { return edit(r.num(c::VALOR), "ZZZ,ZZZ,ZZZ,ZZZ.ZZ").substr(0, 15); }

void appointment_register(Request& req) {
  File citas = agenda(req);
  citas.open_input();
  read_or_refuse(req, citas, req.item(kKey));
  JsonList list(req, "REGISTROCITAS");
  File cups = data_file(req, rec::ARCHIVO_CUPS);
  File terceros = company_file(req, rec::ARCHIVO_TERCEROS);
  File pacientes = company_file(req, rec::ARCHIVO_PACIENTES);
  for (File* f : {&cups, &terceros, &pacientes}) f->open_input();
  const Record& r = citas.rec;

  std::string patient, birth = "00000000";
  if (pacientes.read_by_key(r.get(c::PACIENTE))) {
    patient = pacientes.rec.str(rec::pacientes::NOMBRE);
    birth = pacientes.rec.str(rec::pacientes::NACIM);
  }
  // A procedure not in the catalogue is shown without a description.
  std::string description, duration = "000";
  if (!is_blank(r.get(c::CUP)) && cups.read_by_key(r.get(c::CUP))) {
    description = cups.rec.str(rec::cups::DESCRIP);
    duration = cups.rec.str(rec::cups::DURACION);
  }
  std::string professional;
  if (terceros.read_by_key(digits_key(r.get(c::MEDICO)))) professional = terceros.rec.str(rec::terceros::NOMBRE);

  JsonElement o;
  o.pair("DESCRIP_PACI", patient, 54)
      .pair("FECHA_NACIM", birth, 8)
      .pair("DESCRIP_PROFE", professional, 50)
      .pair("DESCRIP_CUP", description, 80)
      .pair("DURACION_CUP", duration, 3)
      .pair("LLAVE_CIT", r, c::LLAVE)
      .pair("LLAVE_ALT_CIT", r, c::LLAVE_ALT)
      .pair("ATIENDE_CIT", r, c::ATIENDE)
      .pair("NOMBRE_CIT", r, c::NOMBRE)
      .pair("OBSER_CIT", r, c::OBSERV)
      .pair("CONTRATO_CIT", r, c::CONTRATO)
      .pair("CONVENIO_CIT", r, c::CONVENIO)
      .pair("VALOR_CIT", edited_value(r), 15, {.after_colon = 1})
      .pair("FINALIDAD_CIT", r, c::FINALIDAD, {.after_colon = 1})
      .pair("EMBARAZO_CIT", r, c::EMBARAZO, {.after_colon = 1})
      .pair("EPS_CIT", r, c::EPS)
      .pair("ESTADO_CIT", r, c::ESTADO, {.after_colon = 2})
      .pair("COMPROB_CIT", r, c::COMPROB, {.after_colon = 2})
      .pair("ARCHIVO_CIT", r, c::ARCHIVO, {.after_colon = 2})
      .pair("TEL_CIT", r, c::TEL)
      .pair("TEL2_CIT", r, c::TEL2)
      .pair("UBIC_CIT", r, c::UBIC)
      .pair("SUC_FACT_CIT", r, c::SUC_FACT)
      .pair("UNSERV_CIT", r, c::UNSERV);
  list.close_line(o.closed());
  for (File* f : {&citas, &cups, &terceros, &pacientes}) f->close();
  req.end_list();
}

// ---- appointment lists ("E", "G", "H") ---------------------------------------------

struct Names {
  std::string professional, procedure;
};

Names names_of(const Record& r, File& profesionales, File& cups, const char* no_professional) {
  Names n;
  n.professional = profesionales.read_by_key(digits_key(r.get(c::MEDICO)))
                       ? profesionales.rec.str(p::DESCRIP)
                       : no_professional;
  n.procedure = cups.read_by_key(r.get(c::CUP)) ? cups.rec.str(rec::cups::DESCRIP) : "NO EXISTE EL CUP";
  return n;
}

// The object of "E" and "G"; without a record, the closing object.
JsonElement day_item(const Record* r, const Names& n) {
  auto v = [&](const Field& f) { return r ? r->get(f) : std::string_view(); };
  const std::string finalidad = r ? r->str(c::FINALIDAD).substr(0, 1) : "";
  JsonElement o;
  o.pair("MEDICO", v(c::MEDICO), 10)
      .pair("DESCRIP_MEDICO", n.professional, 50)
      .pair("NOMBRE_PACIENTE", v(c::NOMBRE), 56)
      .pair("TIPO_FACT", v(c::TIPO_FACT), 1)
      .pair("SUCUR_CIT", v(c::SUCURSAL), 2)
      .pair("CUP", v(c::CUP), 12)
      .pair("DESCRIP_CUP", n.procedure, 80)
      .pair("FECHA_CIT", v(c::FECHA), 8)
      .pair("FECHAALT_CIT", v(c::FECHA_ALT), 8)
      .pair("HORA_CIT", v(c::HORA_CITA), 4)
      .pair("LLAVE_CIT", v(c::LLAVE), 48)
      .pair("TEL_CIT", v(c::TEL), 12)
      .pair("TEL2_CIT", v(c::TEL2), 12)
      .pair("DOBLE_CIT", v(c::DOBLE), 1)
      .pair("ESTADO_CIT", v(c::ESTADO), 1)
      .pair("FINALID_CIT", finalidad, 1)
      .pair("PACI_CIT", v(c::PACIENTE), 15, {.after_colon = 2})
      .pair("NOMBRE_CIT", v(c::NOMBRE), 56, {.after_colon = 1});
  return o;
}

// The object of "H"; without a record, the closing object.
JsonElement patient_item(const Record* r, const Names& n) {
  auto v = [&](const Field& f) { return r ? r->get(f) : std::string_view(); };
  std::string professional, date, time, patient, value;
  if (r) {
    professional = edit(r->num(c::MEDICO), "Z,ZZZ,ZZZ,ZZZ");
    const std::string d = r->str(c::FECHA);
    date = dates::year_text(d) + "/" + dates::month_text(d) + "/" + dates::day_text(d);
    time = r->str(c::HORA_CITA);
    // The identification's digits as a number (its trailing blanks are no digits).
    patient = edit(text_to_unsigned_whole(r->get(c::PACIENTE)), "ZZZ,ZZZ,ZZZ,ZZZ,ZZZ");
    value = edit(r->num(c::VALOR), "ZZZ,ZZZ,ZZZ,ZZZ.ZZ");
  }
  JsonElement o;
  o.pair("ID_MEDICO", professional, 13)
      .pair("NOMBRE_MEDICO", n.professional, 50)
      .pair("NOMBRE_PACIENTE", v(c::NOMBRE), 56)
      .pair("TIPO", v(c::TIPO_FACT), 1)
      .pair("SUCURSAL", v(c::SUCURSAL), 2)
      .pair("CUP", v(c::CUP), 12)
      .pair("NOMBRE_CUP", n.procedure, 80)
      .pair("FECHA_CITA", date, 10)
      .pair("HORA_CITA", time, 5)
      .pair("LLAVE_CITA", v(c::LLAVE), 48)
      .pair("TEL_CITA", v(c::TEL), 12)
      .pair("TEL2_CITA", v(c::TEL2), 12)
      .pair("DOBLE_CIT", v(c::DOBLE), 1)
      .pair("ESTADO_CITA", v(c::ESTADO), 1)
      .pair("FINALID_CIT", "", 1)
      .pair("ID_PACIENTE", patient, 20)
      .pair("UNSERV_CIT", v(c::UNSERV), 2)
      .pair("CAUSA_CANC", v(c::CAUSA_CANC), 1)
      .pair("EMBARAZO_CIT", v(c::EMBARAZO), 1)
      .pair("CONVENIO_CIT", v(c::CONVENIO), 2)
      .pair("CONTRATO_CIT", v(c::CONTRATO), 4)
      .pair("ATIENDE_PROF", v(c::ATIENDE), 1)
      .pair("VALOR", value, 18)
      .pair("CLAVE", v(c::CLAVE), 12)
      .pair("EPS", v(c::EPS), 6)
      .pair("TIPOANES", v(c::TIPOANES), 1)
      .pair("FECHASOLIC", v(c::FECHA_SOLIC), 8)
      .pair("HORAELAB", v(c::HORA_ELAB), 4)
      .pair("FECHAELAB", v(c::FECHA_ELAB), 8)
      .pair("OPERELAB", v(c::OPER_ELAB), 4)
      .pair("OBSERV", v(c::OBSERV), 45);
  return o;
}

// The three lists: each positions the appointment file on its key and reads
// on to the end of the file, listing the records that belong.
enum class ListKind { Professional, Date, Patient };

void appointment_list(Request& req, ListKind kind) {
  File citas = agenda(req);
  File profesionales = company_file(req, rec::ARCHIVO_PROFESIONALES);
  File cups = data_file(req, rec::ARCHIVO_CUPS);
  File* all[] = {&citas, &profesionales, &cups};
  for (File* f : all) f->open_input();
  JsonList list(req, "CITAS", {.close_on_same_line = true});

  const std::string date = fit(req.item(kDate), 8);
  const std::string professional = fit(req.item(kProfessional), 10);
  const std::string patient = fit(req.item(kPatient), 15);
  bool positioned = false;
  switch (kind) {
    case ListKind::Professional:
      citas.rec.put(c::LLAVE_ALT, professional_key(req) + date + "0000");
      positioned = citas.start(4, Relation::GreaterEqual);
      break;
    case ListKind::Date:
      citas.rec.put(c::FECHA, date);
      positioned = citas.start(0, Relation::Equal, c::FECHA.width);
      break;
    case ListKind::Patient:
      citas.rec.put(c::PACIENTE, patient);
      positioned = citas.start(2, Relation::Equal);
      break;
  }
  if (!positioned) {
    for (File* f : all) f->close();
    req.fail_kq1("01");
  }
  const char* no_professional = kind == ListKind::Patient ? "NO EXISTE PROFESIONAL" : "PROFESIONAL NO EXISTE";
  while (citas.next()) {
    const Record& r = citas.rec;
    bool belongs = false;
    switch (kind) {
      case ListKind::Professional: belongs = r.get(c::MEDICO) == professional && r.get(c::FECHA) >= date; break;
      case ListKind::Date: belongs = r.get(c::FECHA) == date; break;
      case ListKind::Patient: belongs = r.get(c::PACIENTE) == patient; break;
    }
    if (!belongs) continue;
    const Names n = names_of(r, profesionales, cups, no_professional);
    list.add(kind == ListKind::Patient ? patient_item(&r, n) : day_item(&r, n));
  }
  list.close(kind == ListKind::Patient ? patient_item(nullptr, {}) : day_item(nullptr, {}));
  for (File* f : all) f->close();
  req.end_list();
}

// ---- the dispatch ------------------------------------------------------------------

void work(Request& req) {
  switch (req.item(3)[0]) {
    case '1': return procedure_lookup(req);
    case '2': return specialty_check(req);
    case '3': return contract_price(req);
    case '4': return authorization_counts(req);
    case '5': return schedule_extension(req);
    case '6': return date_schedule(req);
    case '7': return appointment_by_key(req);
    case '8': return appointment_of_slot(req);
    case '9': {
      Record image = image_of(req);
      return move_appointment(req, image, kImage, fit(req.item(kPreviousKey), 48));
    }
    case 'A': {
      Record image = image_of(req);
      return book_appointment(req, image, req.item_number("cantidad"));
    }
    case 'B': return delete_appointment(req, req.item(kKey));
    case 'C':
    case 'I': return appointment_price(req);
    case 'D': return appointment_register(req);
    case 'E': return appointment_list(req, ListKind::Professional);
    case 'G': return appointment_list(req, ListKind::Date);
    case 'H': return appointment_list(req, ListKind::Patient);
    default: return professional_timetable(req);
  }
}

const Endpoint kAppointmentBook{"appointment-book-endpoint", items(),
                                frames::current({.session_equal = true,
                                                 .missing = missing::vali(),
                                                 .all_slashes = true,
                                                 .description_names = true}),
                                work,
                                {&rec::ARCHIVO_CONT_CAP, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_TARIFAS,
                                 &rec::ARCHIVO_TABLAS, &rec::ARCHIVO_MACRO_INV, &rec::ARCHIVO_PROFESIONALES,
                                 &rec::EXTENSION_PROFESIONALES, &rec::ARCHIVO_HORARIO_PROF, &rec::ARCHIVO_CUPS,
                                 &rec::ARCHIVO_CITAS, &rec::ARCHIVO_ESPEC_CUP, &rec::ARCHIVO_CITAUT,
                                 &rec::ARCHIVO_RECOMENDACION, &rec::ARCHIVO_PACIENTES},
                                {answers::kList, answers::page(frame_pages::kListPage)},
                                "Serves the appointment book: timetables, schedules, checks, pricing and bookings"};
}  // namespace

IPS_MODULE(kAppointmentBook)
