// appointment-activity-report: the activity of the appointment book over a
// period.  Mode "2" lists, as "REPORTE", every appointment from the start
// date to the end date (in the agenda file of the company's slot) that
// passes the filters of the request (professional, billing type, entity,
// purpose, branch, specialty, city, payer), each with its patient, its
// professional and the hours the professional's agenda books in the period,
// its attention (looked up by its service voucher when the appointment does
// not say), and the days waited from the requested and the recording dates;
// then a blank row and "TOTALES": the count, the two waiting-day totals and
// their averages.  Any other mode only checks that the agenda holds an
// appointment from the start date on ("Proceso Terminado").  None: "KQ-1" /
// "08".  Every line goes out with NUL as blank, "\" as "/", the accented
// letters in Latin-1 and each run of blanks as one.
//
// Waiting days count true calendar days; the specialties are read from the
// data root as everywhere; the hour grid is a work file of the request's
// own, removed at its end.
#include <string>

#include "endpoints/shared/control-record.h"
#include "endpoints/shared/purpose-labels.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "frame/work_names.h"
#include "platform/common/settings.h"
#include "records/archivo-citas.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-clasipaci.h"
#include "records/archivo-cups.h"
#include "records/archivo-entidades.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-sucur.h"
#include "records/archivo-terceros.h"
#include "records/archivo-unid-serv.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/temporal-horas.h"
#include "routines/appointments/appointment-activity-report-h-booked-minutes.h"
#include "routines/appointments/patient-prior-invoices-d-appointment-voucher.h"
#include "routines/patient/kq-edad-age-between-dates.h"
#include "routines/words/kq-letter-accented-letters-to-latin1.h"
#include "vocabulary/day_number.h"
#include "vocabulary/fixed.h"

namespace {
using namespace ips;
namespace ci = rec::citas;
namespace pa = rec::pacientes;
namespace pr = rec::profesionales;

// The cut falls after the 39th member: 1 for the opening brace, 749 for the keys and values of
// those members at their widths, and 39 times 6 for the four quotes, the colon and the comma, 984
// in all. Renaming, resizing, adding or moving a member up to "OPORDESEA" in row changes this
// number.
constexpr size_t kLineA = 984;  // the row up to the comma after "OPORDESEA"

void send_step(std::string& line) { routines::convert_answer_line_in_place(line, routines::line_form::kSqueezed); }

// ---- the label tables -------------------------------------------------------

std::string_view purpose_label(long long code) { return ips::purpose_label(code, "PATOLOGIA CRONICA"); }
// Takes the pregnancy mark of the appointment; a mark other than 1 to 3 gives an empty label,
// which row pads to eight blanks.
std::string_view trimester_label(char c) {
  switch (c) {
    case '1': return "1ER TRIM";
    case '2': return "2DO TRIM";
    case '3': return "3ER TRIM";
    default: return "";
  }
}
// "F" attended, "S" or blank not; any other state shows blanks.
std::string_view attention_label(char c) { return c == 'F' ? "Atendido" : c == 'S' || c == ' ' ? "Sin Aten" : ""; }

// ---- the number forms -------------------------------------------------------

// Waiting days in six places: the last five digits, "-" before the first
// when negative; blanks when zero.
std::string waiting_form(long long days) {
  if (days == 0) return std::string(6, ' ');
  // The remainder leaves at most five digits, so the text with its sign fits the six places and
  // the padding below can't go negative: 7 gives five blanks and "7", -123456 gives "-23456".
  std::string s = std::to_string((days < 0 ? -days : days) % 100000);
  if (days < 0) s = "-" + s;
  return std::string(6 - s.size(), ' ') + s;
}
// A total or average: four integer places (the last digit always shown), a
// point and one decimal, no sign.
std::string total_form(const Decimal& v) { return edit(kept_in(v.abs(), 5, 1), "ZZZ9.9"); }

// ---- the request's working values --------------------------------------------

struct Report {
  // The references follow the order in which work fills this aggregate. They nearly all have the
  // same type, so two files swapped in either place would still compile.
  Request& req;
  File& citas;
  File& unidades;
  File& profesionales;
  File& entidades;
  File& cups;
  File& pacientes;
  File& especialidades;
  File& ciudades;
  File& clases;
  File& horas;
  std::string server, directory;  // the routines' server prefix and directory
  // Read from the control record; it picks the agenda file and goes to the booked-minutes routine,
  // so both work on the same slot.
  long long slot = 0;
  // scan raises the count, while the two day totals grow inside row through waited: the first from
  // the requested date, the second from the recording date.
  long long count = 0, days_1 = 0, days_2 = 0;
};

// The attention of an appointment by its service voucher.
void look_up_attention(Report& r, Record& c) {
  const std::string_view voucher = c.get(ci::COMPROB);
  // A text comparison over the padded value: a blank voucher and a lone "0" sort no higher than
  // "0" with five blanks and are left alone, while "000123" passes because its second character is
  // above a blank.
  if (!(std::string(voucher) > "0     ")) return;
  c.put(ci::MARCA_FACT, " ");
  routines::AppointmentVoucherBlock b;
  move_text(b.server, sizeof b.server, r.server);
  move_text(b.directory, sizeof b.directory, r.directory);
  move_text(b.voucher, sizeof b.voucher, voucher);
  move_text(b.patient, sizeof b.patient, c.get(ci::PACIENTE));
  move_text(b.date, sizeof b.date, c.get(ci::FECHA));
  // Preset to "not found" so that the loop below is entered; the same block is handed back to the
  // routine until it reports a result or its code leaves "00".
  b.attention[0] = ' ';
  b.found[0] = '0';
  while (b.found[0] == '0' && std::string_view(b.code, 2) == "00") routines::PATIENT_PRIOR_INVOICES_D(r.req, b);
  if (std::string_view(b.code, 2) != "00") r.req.fail("KQ-2", std::string_view(b.code, 2), std::string_view(b.message, 70));
  // Changes the record area in memory, not the agenda file; row then takes both "ATENDIDO" and
  // "ACT_FACT" from it.
  c.put(ci::MARCA_FACT, std::string_view(b.attention, 1));
}

// The professional's booked hours, from the grid or computed once.
std::string booked_hours(Report& r, std::string_view professional) {
  long long minutes = 0;
  if (r.horas.read_by_key(professional)) {
    minutes = r.horas.rec.whole(rec::temporal_horas::MINUTOS);
  } else {
    // The grid has no line for this professional yet, so the routine works out the minutes over
    // the whole period. It receives the grid by file name, and nothing in this function writes to
    // the grid itself.
    routines::BookedMinutesBlock b;
    move_text(b.server, sizeof b.server, r.server);
    move_text(b.directory, sizeof b.directory, r.directory);
    move_text(b.grid, sizeof b.grid, r.horas.name.name());
    move_text(b.professional, sizeof b.professional, professional);
    move_text(b.first_date, sizeof b.first_date, r.req.item("start-date"));
    move_text(b.last_date, sizeof b.last_date, r.req.item("end-date"));
    move_signed(b.slot, sizeof b.slot, 0, Decimal::whole(r.slot));
    routines::APPOINTMENT_ACTIVITY_REPORT_H(r.req, b);
    if (std::string_view(b.code, 2) != "00")
      r.req.fail("KQ-2", std::string_view(b.code, 2), std::string_view(b.message, 70));
    minutes = b.minutes_value();
  }
  // Rounds to the nearest hour, halves up: 89 minutes give (89 + 30) / 60 = 1, 90 minutes give 2.
  return digits((minutes + 30) / 60, 8);
}

// Code "341" never reaches the specialty file: trimester 1 to 3 names it obstetrics, any other
// mark gynecology. For the rest the file gives the name, and a code it lacks is shown as it
// stands.
std::string specialty_name(Report& r, std::string_view code, char trimester) {
  if (code == "341") return trimester >= '1' && trimester <= '3' ? "OBSTETRICIA" : "GINECOLOGIA";
  if (r.especialidades.read_by_key(code)) return std::string(r.especialidades.rec.get(rec::especialidad::DESCRIP_ESP));
  return std::string(code);
}

// Days from `from` to the appointment, counted by the "S" rule, added to `total`.
long long waited(Report& r, std::string_view appointment, std::string_view from, long long& total) {
  // An appointment on 20240310 asked for on 20240305 waits 5 days. With the switch at "S" a
  // same-day 0, or a negative count, becomes 1 before it is added, so the row and the total agree.
  long long days = dates::day_number(appointment) - dates::day_number(from);
  if (r.req.item("waiting-days-switch") == "S" && days < 1) days = 1;
  total += days;
  return days;
}

// One row: its 48 members, at their widths.
JsonElement row(Report& r, const Record* c, const Record* p, std::string_view professional_name,
                std::string_view specialty_code, std::string_view procedure_name) {
  Request& req = r.req;
  // This helper and the next turn a null record into an empty value, which lets the closing blank
  // row share this code. The two records must be both given or both null, because p is read
  // directly in places where c alone is tested.
  auto of = [](const Record* x, const Field& f) { return x ? x->get(f) : std::string_view(); };
  auto at_of = [](const Record* x, uint32_t offset, uint32_t width) {
    return x ? x->get(at(offset, width)) : std::string_view();
  };
  JsonElement e;
  e.pair("PACI", of(c, ci::PACIENTE), 15).pair("SEXO_PACI", at_of(p, 80, 1), 1);
  e.pair("TIPO_PAC", c ? " " + std::string(regime_label(p->get(pa::TIPO)[0], kRegimeWordsSpaced)) : "", 13);
  // The age is taken at the request's date, not at the appointment's.
  e.pair("EDAD_PACI", c ? routines::kq_edad(p->get(pa::NACIM), req.date()) : " 000", 4);
  e.pair("ESPEC", specialty_code, 3);
  e.pair("FECHA", of(c, ci::FECHA), 10).pair("TIPO_DOC", of(p, pa::TIPO_ID), 3).pair("CUPS", of(c, ci::CUP), 12);
  e.pair("NOM_CUPS", procedure_name, 30);
  e.pair("HORA", c ? std::string(at_of(c, 66, 2)) + ":" + std::string(at_of(c, 68, 2)) : "", 5);
  std::string requested(of(c, ci::FECHA_SOLIC));
  // When these two positions are "00" or blank, the recording date stands in for the requested
  // one, and both waits of the row then count from the same day.
  if (c && (at_of(c, 301, 2) == "00" || is_blank(at_of(c, 301, 2)))) requested = c->get(ci::FECHA_ELAB);
  e.pair("FECHA_SOLIC", requested, 10).pair("FECHA_ELAB", of(c, ci::FECHA_ELAB), 10);
  e.pair("HORA_ELAB", c ? std::string(at_of(c, 305, 2)) + ":" + std::string(at_of(c, 307, 2)) : "", 5);
  e.pair("TEL", c ? at_of(c, 326, 10) : "0000000000", 10).pair("CIUDAD", at_of(p, 81, 5), 5);
  e.pair("PROFES", professional_name.substr(0, std::min<size_t>(30, professional_name.size())), 30);
  // With the switch at "N" both the entity code and its name go out blank, and the entity file
  // isn't read.
  const bool entity_column = c && req.item("entity-column-switch") != "N";
  e.pair("EPS", entity_column ? c->get(ci::EPS) : "", 6);
  const bool entity = entity_column && r.entidades.read_by_key(c->get(ci::EPS));
  e.pair("NOM_EPS", entity ? r.entidades.rec.get(rec::entidades::NOMBRE) : "", 35);
  e.pair("OBSERV1", at_of(c, 125, 15), 15);
  // The figure covers the professional's whole period and repeats on each of that professional's
  // rows, so adding up the column would count the hours several times.
  e.pair("HORAS_CONT", c ? booked_hours(r, c->get(ci::MEDICO)) : "00000000", 8);
  const Record& u = req.company();
  e.pair("LLAVE_USU",
         c ? std::string(u.get(at(111, 5))) + std::string(u.get(at(131, 5))) + std::string(u.get(at(136, 2))) : "",
         12);
  e.pair("NIT_USU", c ? unsigned_image(u.get(rec::usuarios::NIT)) : "0000000000", 10);
  // scan may already have replaced this mark through look_up_attention, so it isn't necessarily
  // what the agenda file holds.
  const char state = c ? c->get(ci::MARCA_FACT)[0] : '\0';
  e.pair("ATENDIDO", c ? attention_label(state) : "", 10);
  e.pair("FINALIDAD", c ? unsigned_image(c->get(ci::FINALIDAD)) : "00", 2);
  const char trimester = c ? c->get(ci::EMBARAZO)[0] : ' ';
  e.pair("NOM_ESP", c ? specialty_name(r, specialty_code, trimester) : "", 25);
  e.pair("UNSERV", of(c, ci::UNSERV), 2);
  const bool unit = c && r.unidades.read_by_key(c->get(ci::UNSERV));
  e.pair("DESCRIP_UNSERV", unit ? r.unidades.rec.get(rec::unid_serv::DESCRIP) : "", 25);
  e.pair("EMBARAZO", trimester_label(trimester), 8);
  e.pair("COMPROB", of(c, ci::COMPROB), 6).pair("ACT_FACT", of(c, ci::MARCA_FACT), 1);
  e.pair("OPER", of(c, ci::OPER_ELAB), 4).pair("SEDE", of(p, pa::CLASIF), 2);
  e.pair("CORREO", at_of(p, 1364, 60), 60).pair("SUC", of(c, ci::SUC_FACT), 2);
  e.pair("CONTRATO", of(p, pa::CONTRATO), 15).pair("DIRECCI", of(p, pa::DIRECC), 30);
  e.pair("OBSER2", at_of(c, 162, 4), 4);
  const bool class_found = c && r.clases.read_by_key(p->get(pa::CLASIF));
  e.pair("NOM_CLASP", class_found ? r.clases.rec.get(rec::clasipaci::NOMBRE) : of(p, pa::CLASIF), 20);
  const std::string_view date = of(c, ci::FECHA);
  // Calling waited also adds to the report's total, so row has to be built exactly once per
  // counted appointment; the blank row skips both calls and leaves the totals as they are.
  e.pair("OPORDESEA", c ? waiting_form(waited(r, date, requested, r.days_1)) : "", 6);
  e.pair("OPORRA", c ? "   " + waiting_form(waited(r, date, c->get(ci::FECHA_ELAB), r.days_2)) : "", 9);
  e.pair("ITEM", "   " + digits(c ? r.count : 0, 4), 7);
  e.pair("PRINOMBRE", of(p, pa::_1ER_NOM), 12).pair("SEGNOMBRE", of(p, pa::_2DO_NOM), 12);
  e.pair("PRIAPEL", of(p, pa::_1ER_APEL), 15).pair("SEGAPEL", of(p, pa::_2DO_APEL), 15);
  const bool city = c && r.ciudades.read_by_key(p->get(pa::CIUDAD));
  e.pair("NOM_CIUDAD", city ? r.ciudades.rec.get(rec::ciudad::NOMBRE) : "", 20);
  e.pair("NOMB_FINA", c ? purpose_label(c->whole(ci::FINALIDAD)) : "", 18);
  e.pair("NACI_PACI", of(p, pa::NACIM), 8);
  return e;
}

// A row in its two lines.
void send_row(JsonList& list, const JsonElement& e, char separator) {
  // The cut counts positions in the padded text, so it must come before the lines are sent, when
  // send_step squeezes the blanks and positions shift.
  const std::string text = e.text(separator);
  list.send(text.substr(0, kLineA));
  list.send(text.substr(kLineA));
}

// The scan of the report, in the order of its filters.
void scan(Report& r, JsonList& list) {
  Request& req = r.req;
  const std::string end(req.item("end-date")), reserved = settings::get("activity-report-reserved-operator");
  const std::string_view billing = req.item("billing-type"), specialty = req.item("specialty");
  // A reference to the agenda's own record area: each next() replaces its content, and
  // look_up_attention alters it in place.
  Record& c = r.citas.rec;
  while (r.citas.next()) {
    // The agenda is read in date order from the position work set, so the first later date ends
    // the scan instead of being skipped.
    if (std::string_view(c.get(ci::FECHA)) > fit(end, 8)) break;
    // An empty setting turns the operator exclusion off; otherwise that operator's appointments
    // are left out, as are those in state "C".
    if ((!reserved.empty() && c.get(ci::OPER_ELAB) == fit(reserved, 4)) || c.get(ci::ESTADO) == "C") continue;
    const long long professional = c.whole(ci::MEDICO);
    if (req.item_number("professional") != 99 && professional != req.item_number("professional")) continue;
    const std::string_view type = c.get(ci::TIPO_FACT);
    // An appointment without a billing type passes whatever type was asked for.
    if (!(type == " " || billing == "*" || type == billing)) continue;
    if (billing == "*" && req.item("exclude-type-7") == "N" && type == "7") continue;
    // This runs ahead of the remaining filters, so an error in the voucher routine is reported
    // even for an appointment they would have dropped.
    if (c.get(ci::MARCA_FACT) == " " || is_blank(c.get(ci::EPS))) look_up_attention(r, c);
    // Each filter has its own value for "no filter", as wide as its item: stars for the text ones,
    // 99 for the numeric ones.
    if (req.item("entity") != "******" && c.get(ci::EPS) != req.item("entity")) continue;
    if (req.item_number("purpose") != 99 && c.whole(ci::FINALIDAD) != req.item_number("purpose")) continue;
    if (req.item("branch") != "**" && c.get(ci::SUC_FACT) != req.item("branch")) continue;
    // An appointment with no professional is left out even when the request asks for 99.
    if (professional == 0) continue;

    std::string professional_name;
    std::string first_specialty;
    if (r.profesionales.read_by_key(c.get(ci::MEDICO))) {
      professional_name = r.profesionales.rec.get(pr::NOMBRE);
      first_specialty = r.profesionales.rec.get(pr::esp(1));
    } else {
      professional_name = c.get(ci::MEDICO);
      // Blanks this part of the record area so that the specialty test below can't match on what
      // an earlier professional left there.
      r.profesionales.rec.put(60, 516, "");
    }
    if (specialty != "***") {
      bool listed = false;
      // The filter accepts a match in any of the six specialties, not just the first.
      for (int j = 1; j <= 6; ++j) listed = listed || r.profesionales.rec.get(pr::esp(j)) == specialty;
      if (!listed) continue;
    }
    // An appointment whose patient isn't on file is neither listed nor counted, which is also what
    // lets row rely on the patient record.
    if (!r.pacientes.read_by_key(c.get(ci::PACIENTE))) continue;
    const Record& p = r.pacientes.rec;
    if (req.item("city") != "*****" && p.get(pa::CIUDAD) != req.item("city")) continue;
    if (req.item_number("payer") != 99 && p.whole(pa::NIT_FACT) != req.item_number("payer")) continue;

    // Raised after the last filter and before row, which prints it as "ITEM": the first row is
    // number 1.
    ++r.count;
    std::string procedure(c.get(ci::CUP));
    if (r.cups.read_by_key(c.get(ci::CUP))) {
      // The name is cut to its column's 30 places and its commas become points; a procedure not on
      // file shows its code.
      procedure = r.cups.rec.get(rec::cups::DESCRIP).substr(0, 30);
      for (char& ch : procedure)
        if (ch == ',') ch = '.';
    }
    // With a specialty filter the row shows the specialty asked for, even if it is the
    // professional's third; without one it shows the first.
    send_row(list, row(r, &c, &p, professional_name, specialty == "***" ? first_specialty : std::string(specialty),
                       procedure),
             ',');
  }
}

// The agenda is opened and positioned before the mode is looked at, since both modes need to know
// whether an appointment exists from the start date on. The check mode then answers at once, and
// the report mode goes on to open the other files, scan and total.
void work(Request& req) {
  File regcont(req, rec::REGCONT, control_record_name(req));
  regcont.open_input();
  // An empty control file means slot 0.
  const long long slot = regcont.next() ? read_signed(regcont.rec.data() + 20, 2, 0).to_int() : 0;
  regcont.close();
  const std::string server = req.server_name(30).name();
  File citas(req, rec::ARCHIVO_CITAS, routines::agenda_slot_file_name(server, slot));

  const std::string_view op = req.item("operator");
  File horas(req, rec::TEMPORAL_HORAS,
             private_timed_work_file_name(Request::temp_folder(), "AAAAT1T1T1R", op, req.now14(), ".TMP"));
  // The operator becomes part of the work file's name, so one that contains a point is refused
  // before the file is created.
  if (op.find('.') != std::string_view::npos) horas.name.refuse();
  horas.remove_at_end = true;
  // Opening for output creates the grid empty; it is then reopened for input because booked_hours
  // looks it up by key before calling the routine.
  horas.open_output();
  horas.close();
  horas.open_input();

  citas.open_input();
  citas.rec.put(ci::FECHA, req.item("start-date"));
  // Compares just the first eight positions of the key, the date, and leaves the file where scan
  // will start reading.
  const bool any = citas.start(0, Relation::GreaterEqual, 8);
  if (req.item("mode") != "2") {
    if (!any) req.fail_kq1("08");
    std::string line = "\"Proceso Terminado\"";
    send_step(line);
    req.line(line);
    req.end_list();
    return;
  }

  File unidades(req, rec::ARCHIVO_UNID_SERV, req.company_name(rec::ARCHIVO_UNID_SERV.default_name));
  File profesionales(req, rec::ARCHIVO_PROFESIONALES, req.company_name(rec::ARCHIVO_PROFESIONALES.default_name));
  File entidades(req, rec::ARCHIVO_ENTIDADES, req.data_name(rec::ARCHIVO_ENTIDADES.default_name));
  File terceros(req, rec::ARCHIVO_TERCEROS, req.third_party_name());
  File cups(req, rec::ARCHIVO_CUPS, req.data_name(rec::ARCHIVO_CUPS.default_name));
  File pacientes(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  File especialidades(req, rec::ARCHIVO_ESPECIALIDAD, req.data_name(rec::ARCHIVO_ESPECIALIDAD.default_name));
  File ciudades(req, rec::ARCHIVO_CIUDAD, req.data_name(rec::ARCHIVO_CIUDAD.default_name));
  File sucursales(req, rec::ARCHIVO_SUCUR, req.company_name(rec::ARCHIVO_SUCUR.default_name));
  File clases(req, rec::ARCHIVO_CLASIPACI, req.company_name(rec::ARCHIVO_CLASIPACI.default_name));
  for (File* f : {&unidades, &profesionales, &entidades, &terceros, &cups, &pacientes, &especialidades, &ciudades,
                  &sucursales, &clases})
    f->open_input();
  // Tested after the opens, so a file that can't be opened is reported ahead of "08", and before
  // the list starts, so the failure isn't sent in the middle of one.
  if (!any) req.fail_kq1("08");

  Report r{req,      citas,          unidades, profesionales, entidades, cups,
           pacientes, especialidades, ciudades, clases,        horas,     server,
           "\\" + std::string(rtrim(req.company_dir())), slot};
  JsonList list = JsonList::opened_with(req, "{\"REPORTE\":[", {.convert = send_step});
  scan(r, list);

  // The rows of scan each end in a comma; this last one ends in a blank, which closes the array
  // correctly and leaves it with one element when no appointment passed.
  send_row(list, row(r, nullptr, nullptr, "", "", ""), ' ');
  list.send("],\"TOTALES\":[");
  const Decimal count = Decimal::whole(r.count);
  auto average = [&](long long total) {
    // No appointments give an average of zero instead of a division by zero. Otherwise 17 days
    // over 6 appointments give 2.83, shown as 2.8.
    return r.count == 0 ? Decimal() : Decimal::divide(Decimal::whole(total), count, 2).rounded(1);
  };
  JsonElement totals;
  totals.pair("TOTALCIT", total_form(count), 6).pair("DIASTOT1", total_form(Decimal::whole(r.days_1)), 6);
  totals.pair("DIASTOT2", total_form(Decimal::whole(r.days_2)), 6);
  totals.pair("DIASPROM1", total_form(average(r.days_1)), 6).pair("DIASPROM2", total_form(average(r.days_2)), 6);
  list.send(totals.closed() + "]}");
  req.end_list();
}

// The items marked true are the ones scan reads as numbers; the others are compared as text, so
// their widths must stay in step with the star values tested there.
const Endpoint kAppointmentActivityReport{
    "appointment-activity-report",
    {kSessionKey, kCompanyDir, kPathPiece, {"mode", 1}, {"start-date", 8}, {"end-date", 8}, {"billing-type", 1},
     {"exclude-type-7", 1}, {"entity", 6}, {"payer", 10, true}, {"specialty", 3}, {"city", 5},
     {"professional", 10, true}, {"waiting-days-switch", 1}, {"purpose", 2, true}, {"unused", 2}, {"branch", 2},
     {"unused", 1}, {"entity-column-switch", 1}, {"operator", 4}},
    frames::kNewestCompanyDescribedKq2,
    work,
    {&rec::REGCONT, &rec::TEMPORAL_HORAS, &rec::ARCHIVO_CITAS, &rec::ARCHIVO_UNID_SERV, &rec::ARCHIVO_PROFESIONALES,
     &rec::ARCHIVO_ENTIDADES, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_CUPS, &rec::ARCHIVO_PACIENTES,
     &rec::ARCHIVO_ESPECIALIDAD, &rec::ARCHIVO_CIUDAD, &rec::ARCHIVO_SUCUR, &rec::ARCHIVO_CLASIPACI,
     &rec::FACTURA_SERVICIOS},
    {answers::kList},
    "Reports the activity of the appointment book over a date range, with the professionals' hours"};

}  // namespace

IPS_MODULE(kAppointmentActivityReport)
