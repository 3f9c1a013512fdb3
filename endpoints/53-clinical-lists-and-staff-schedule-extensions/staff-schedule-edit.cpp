// staff-schedule-edit: the date-bound schedule extension of a professional
// (EXTENSION-PROFESIONALES).  Path "2" maintains the entry of one
// professional and date: "7" creates it, "9" deletes it, any other action
// replaces its times and observation; each change is stamped with the
// operator sent and the server's date and time.  A create on an existing
// entry is answered "KQ-1" / "00", a change or delete of a missing one
// "KQ-1" / "01"; a replacement keeps every other byte of the record, the
// reserved area included.  Any other path lists the professional's name
// (ARCHIVO-PROFESIONALES; "KQ-1" / "01" when not in the register) and every
// entry of the professional, newest date first.  The professional's code
// goes into a key with its tenth character made a digit; the list stops at
// the first entry whose code differs from the code as sent.  Stored values
// pass the JSON value rule.
#include "frame/endpoint.h"
#include "frame/json.h"
#include "records/archivo-profesionales.h"
#include "records/extension-profesionales.h"

namespace {
using namespace ips;
namespace ex = rec::extension_prof;

// The professional's code as a key: the ten characters as sent, the last one
// a digit (a blank becomes "0").
std::string professional_key(std::string_view code) {
  std::string k = fit(code, 10);
  k.back() = as_digit(k.back());
  return k;
}

JsonElement entry(const Record& r) {
  JsonElement e;
  e.pair("FECHA", r, ex::FECHA_TEXTO)
      .pair("HORAINICIAL", r.get(ex::HORA_INI), 4)
      .pair("HORAFINAL", r.get(ex::HORA_FIN), 4)
      .pair("OBSERVACION", r.get(ex::OBSERVACION), 50)
      .pair("OPERADOR", r.get(ex::OPERADOR), 4)
      .pair("FECHA_MOD", r.get(ex::FECHA_MOD), 8)
      .pair("HORA_MOD", r.get(ex::HORA_MOD), 4);
  return e;
}

void list(Request& req) {
  const std::string_view code = req.item("professional");
  File professionals(req, rec::ARCHIVO_PROFESIONALES, req.company_name(rec::ARCHIVO_PROFESIONALES.default_name));
  File entries(req, rec::EXTENSION_PROFESIONALES, req.company_name(rec::EXTENSION_PROFESIONALES.default_name));
  professionals.open_input();
  entries.open_input();
  professionals.rec.clear();
  if (!professionals.read_by_key(professional_key(code))) req.fail_kq1("01");

  JsonElement head;
  head.pair("DESCRIPCION", professionals.rec.get(rec::profesionales::DESCRIP), 50);
  req.line(head.pairs() + ",\"HORARIO\":[");
  entries.rec.clear();
  entries.rec.put(ex::MEDICO_TEXTO, professional_key(code));
  if (entries.start(0, Relation::Equal, 10)) {
    entries.rec.put(ex::FECHA_TEXTO, "999999  ");
    if (entries.start(0, Relation::LessEqual)) {
      while (entries.previous() && entries.rec.get(ex::MEDICO_TEXTO) == fit(code, 10))
        req.line(entry(entries.rec).text(','));
    }
  }
  JsonElement closing;
  closing.pair("FECHA", "").pair("HORAINICIAL", "").pair("HORAFINAL", "").pair("OBSERVACION", "");
  req.line(closing.closed());
  professionals.close();
  entries.close();
  req.line("]}");
  req.end_list();
}

void maintain(Request& req) {
  File entries(req, rec::EXTENSION_PROFESIONALES, req.company_name(rec::EXTENSION_PROFESIONALES.default_name));
  entries.open_io();
  Record& r = entries.rec;
  r.clear();
  r.put(ex::MEDICO_TEXTO, professional_key(req.item("professional")));
  r.put(ex::FECHA_TEXTO, req.item("date"));
  const bool found = entries.read();
  const std::string_view action = req.item("action");
  const bool create = action == "7";
  if (create && found) req.fail_kq1("00");
  if (!create && !found) req.fail_kq1("01");
  if (action == "9") {
    entries.erase_must();
  } else {
    r.put(ex::HORA_INI, req.item("start-time"));
    r.put(ex::HORA_FIN, req.item("end-time"));
    r.put(ex::OBSERVACION, req.item("observation"));
    r.put(ex::FECHA_MOD, req.date());
    r.put(ex::HORA_MOD, req.time().substr(0, 4));
    r.put(ex::OPERADOR, req.item("operator"));
    if (create)
      entries.write_must();
    else
      entries.rewrite_must();
  }
  entries.close();
  req.line("\"PROCESO TERMINADO\"");
  req.end_list();
}

void work(Request& req) {
  if (req.item("path") == "2")
    maintain(req);
  else
    list(req);
}

const Endpoint kStaffScheduleEdit{"staff-schedule-edit",
                                  {kSessionKey, kCompanyDir, kPathPiece, {"path", 1}, {"professional", 10},
                                   {"action", 1}, {"date", 8}, {"start-time", 4}, {"end-time", 4},
                                   {"observation", 50}, {"operator", 4}},
                                  frames::current({.create = ConfigCreate::WriteOnOutput,
                                                   .missing = missing::vali(missing::kUsers),
                                                   .company_record = true}),
                                  work,
                                  {&rec::ARCHIVO_PROFESIONALES, &rec::EXTENSION_PROFESIONALES},
                                  {answers::kList},
                                  "Lists, creates, replaces or deletes a professional's date-bound schedule entries"};
}  // namespace

IPS_MODULE(kStaffScheduleEdit)
