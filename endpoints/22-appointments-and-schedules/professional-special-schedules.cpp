// professional-special-schedules: the screen of the professionals' special
// (date-bound) schedules, ARCHIVO-HORARIOS-ESP-PROFE, and of a
// professional's disabled period.  The form field "PASO" (its first
// character) chooses the work:
//   "1" checks the key "LLAVE" before an edit: with "NOVEDAD" "7" the key
//       must be free (the line "PROCESO TERMINADO"), with any other action
//       it must be on file (the record's object); else "KQ-1" / "01";
//   "2" lists the special schedules "HORARIOS" of one professional dated
//       from "FECHAINICIAL" to "FECHAFINAL", of the kind "ACCION" ("*" every
//       kind);
//   "3" creates ("7"), modifies ("8") or deletes ("9") the record posted in
//       "REGISTRO" (ten "|"-separated items), stamping today as the creation
//       date of a new record and as the change date of a modified one;
//   "4" writes the disabled period "FECHAHORARIO1" to "FECHAHORARIO2" into
//       the professional "MEDICO"'s record, both times 23:59;
//   any other value answers the line "FALTA PASO".
// The special schedule file is made empty when the key check or the listing
// finds it missing.  Values are stored as sent, unchecked; a remark that
// holds "|" shifts the later items of "REGISTRO" by one, and a blank key is
// stored like any other.
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-horarios-esp-profe.h"
#include "records/archivo-profesionales.h"

namespace {
using namespace ips;
namespace e = rec::horarios_esp;
namespace p = rec::profesionales;

constexpr const char* kDone = "\"PROCESO TERMINADO\"";

// A professional code as a 10-digit number: the ten characters, the zone of
// the last one forced to a digit's (a trailing blank reads "0").
std::string professional_number(std::string_view code) {
  std::string n = fit(code, 10);
  n.back() = as_digit(n.back());
  return n;
}

// The row object of a special schedule; without a record, the closing
// object of blank values.
JsonElement row(const Record* r) {
  auto v = [&](const Field& f) { return r ? r->get(f) : std::string_view(); };
  JsonElement o;
  o.pair("MEDICO", v(e::MEDICO), 10)
      .pair("FECHA", v(e::FECHA), 8)
      .pair("ACCION", v(e::ACCION), 1)
      .pair("SUCURSAL", v(e::SUCURSAL), 2)
      .pair("OBSERVACION", v(e::OBSERVACION), 100)
      .pair("HORAINI1", v(e::HORAINI1), 4)
      .pair("HORAFIN1", v(e::HORAFIN1), 4)
      .pair("HORAINI2", v(e::HORAINI2), 4)
      .pair("HORAFIN2", v(e::HORAFIN2), 4)
      .pair("OPER_CREA", v(e::OPER_CREA), 4)
      .pair("FECHA_CREA", v(e::FECHA_CREA), 8)
      .pair("OPER_MOD", v(e::OPER_MOD), 4)
      .pair("FECHA_MOD", v(e::FECHA_MOD), 8);
  return o;
}

File special_file(Request& req) {
  return File(req, rec::ARCHIVO_HORARIOS_ESP_PROFE, req.company_name(rec::ARCHIVO_HORARIOS_ESP_PROFE.default_name));
}

// "PASO" "1": the key check before an edit.
void check_key(Request& req, char action) {
  File especial = special_file(req);
  especial.open_input_creating();
  const bool found = especial.read_by_key(req.field("LLAVE", 19));
  if (found == (action == '7')) req.fail_kq1("01");
  if (found)
    req.line(row(&especial.rec).text(' '));
  else
    req.line(kDone);
  especial.close();
  req.end_list();
}

// The stored professional equals the requested one as 10-digit numbers,
// digit by digit; a stored code ending in a blank equals only an all-zero
// one.
bool same_professional(std::string_view stored, std::string_view wanted) {
  auto zero = [](std::string_view s) {
    for (char c : s)
      if (digit_value(c) != 0) return false;
    return true;
  };
  if (stored.back() == ' ') return zero(stored) && zero(wanted);
  for (size_t i = 0; i < stored.size(); ++i)
    if (digit_value(stored[i]) != digit_value(wanted[i])) return false;
  return true;
}

// "PASO" "2": the special schedules of a professional and a period.
void list_period(Request& req) {
  const std::string first = req.field("FECHAINICIAL", 8);
  const std::string last = req.field("FECHAFINAL", 8);
  const std::string professional = professional_number(req.field("PROFESIONAL", 10));
  const std::string kind = req.field("ACCION", 1);

  File especial = special_file(req);
  especial.open_input_creating();
  JsonList list(req, "HORARIOS");
  especial.rec.put(e::FECHA, first);
  if (especial.start(1, Relation::GreaterEqual)) {
    while (especial.next()) {
      const Record& r = especial.rec;
      std::string_view date = r.get(e::FECHA);
      if (date < std::string_view(first) || date > std::string_view(last)) continue;
      if (kind != "*" && kind != r.get(e::ACCION)) continue;
      if (!same_professional(r.get(e::MEDICO), professional)) continue;
      list.add(row(&r));
    }
  }
  list.close(row(nullptr));
  especial.close();
  req.end_list();
}

// "PASO" "3": create, modify or delete the posted record.
void maintain(Request& req) {
  const std::string action = req.field("NOVEDAD", 1);
  const std::string registro = req.field("REGISTRO", 1024);

  // The work copy: a fresh record with the items "REGISTRO" carries.
  static const std::vector<Item> kItems{{"llave", 19},     {"sucursal", 2}, {"horaini1", 4},    {"horafin1", 4},
                                        {"horaini2", 4},   {"horafin2", 4}, {"observacion", 100},
                                        {"oper-crea", 4},  {"oper-mod", 4}, {"fecha-crea", 8}};
  const Field targets[] = {e::LLAVE,    e::SUCURSAL,  e::HORAINI1, e::HORAFIN1, e::HORAINI2,
                           e::HORAFIN2, e::OBSERVACION, e::OPER_CREA, e::OPER_MOD, e::FECHA_CREA};
  std::vector<std::string> items = split_items(registro, kItems);
  Record work(rec::ARCHIVO_HORARIOS_ESP_PROFE);
  work.clear();
  for (size_t i = 0; i < items.size(); ++i) work.put(targets[i], items[i]);
  if (action == "7") {
    work.put(e::FECHA_CREA, req.date());
    work.put(e::FECHA_MOD, "");
  } else if (action == "8") {
    work.put(e::FECHA_MOD, req.date());
  }

  File especial = special_file(req);
  // A missing file is not made here: the read that follows answers it.
  especial.open_io_or_missing();
  const bool found = especial.read_by_key(work.get(e::LLAVE));
  if (!found) {
    if (action != "7") req.fail_kq1("01");
    especial.rec.assign(work.bytes());
    especial.write_must();
    req.line(kDone);
  } else if (action == "7") {
    req.fail_kq1("00");
  } else if (action == "8") {
    especial.rec.assign(work.bytes());
    especial.rewrite_must();
    req.line(kDone);
  } else if (action == "9") {
    especial.erase_must();
    req.line(kDone);
  }
  especial.close();
  req.end_list();
}

// "PASO" "4": a professional's disabled period, read and rewritten on one
// opening for update, so that the record stays locked in between.
void disable_period(Request& req) {
  const std::string code = professional_number(req.field("MEDICO", 10));
  const std::string from = req.field("FECHAHORARIO1", 8);
  const std::string to = req.field("FECHAHORARIO2", 8);

  File profesionales(req, rec::ARCHIVO_PROFESIONALES, req.company_name(rec::ARCHIVO_PROFESIONALES.default_name));
  profesionales.open_io_or_missing();
  if (!profesionales.read_by_key(code)) req.fail_kq1("01");
  Record& r = profesionales.rec;
  r.put(p::FECHAINI, from);
  r.put(p::HORAINI, "2359");
  r.put(p::FECHAFIN, to);
  r.put(p::HORAFIN, "2359");
  req.line(kDone);
  profesionales.rewrite_must();
  profesionales.close();
  req.end_list();
}

void work(Request& req) {
  const char kind = req.field("PASO", 1)[0];
  const char action = req.field("NOVEDAD", 1)[0];
  switch (kind) {
    case '1': return check_key(req, action);
    case '2': return list_period(req);
    case '3': return maintain(req);
    case '4': return disable_period(req);
  }
  req.line("\"FALTA PASO\"");
  req.end_list();
}

const Endpoint kProfessionalSpecialSchedules{
    "professional-special-schedules", {kSessionKey, kCompanyDir, kPathPiece},
    frames::kCompanyDescribed, work,
    {&rec::ARCHIVO_HORARIOS_ESP_PROFE,
     &rec::ARCHIVO_PROFESIONALES},
    {answers::kList, answers::page(frame_pages::kListPage)},
    "Serves the screen of professionals' special schedules and disabled periods"};
}  // namespace

IPS_MODULE(kProfessionalSpecialSchedules)
