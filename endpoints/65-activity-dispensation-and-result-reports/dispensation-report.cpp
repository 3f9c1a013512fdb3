// dispensation-report: the medication dispensations of the current year's
// dispensing file (CONTROL-DISPENSACION, "KQ-" + the year + "DISPE.S17")
// dated from "fecha_inicial" to "fecha_final", both included, for the
// branch "SUCURSAL_W" (the voucher key's first two characters; "**" every
// branch), in dispensation-key order, each with its voucher, patient and
// name, folio, date and time.  Only the current year's file is read, so in
// January a December range lists nothing.  The selected records pass
// through a work file of the request's own in the temp folder, removed at
// the end; its failures are answered as file errors.  An empty dispensing
// file answers "KQ-2" / "08".
#include "frame/endpoint.h"
#include "frame/work_names.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-temporal-dispensa.h"
#include "records/archivo-terceros.h"
#include "records/control-dispensacion.h"
#include "frame/json.h"

namespace {
using namespace ips;
namespace w = rec::temporal_dispensa;

void send(Request& req, std::string line) {
  for (char& c : line)
    if (c == '\0') c = ' ';
  req.line(line);
}

std::string entry(const Record& r, std::string_view name) {
  JsonElement j = JsonElement::continued();
  j.pair("COMPROBANTE", r, w::VOUCHER)
      .pair("DISPE", r, w::KEY)
      .pair("NUMERO", r, w::PATIENT)
      .pair("NOMBRE", name, 30)
      .pair("FOLIO", r, w::FOLIO)
      .pair("FECHA", r, w::DATE)
      .pair("HORA", r.str(w::HOUR) + ":" + r.str(w::MINUTE), 5);
  return j.pairs();
}

void work(Request& req) {
  const std::string op = req.field("admin_w", 4);
  const std::string first = req.field("fecha_inicial", 8);
  const std::string last = req.field("fecha_final", 8);
  const std::string branch = req.field("SUCURSAL_W", 2);

  NameField control_name = req.data_name(rec::CONTROL_DISPENSACION.default_name);
  control_name.fill("A1A1", req.date().substr(0, 4));
  send(req, "{\"LISTADO\":[");
  File parties(req, rec::ARCHIVO_TERCEROS, req.third_party_name());
  File control(req, rec::CONTROL_DISPENSACION, control_name);
  control.error_detail = "DISPE";
  File patients(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  patients.error_detail = "PACI";
  File selected(req, rec::ARCHIVO_TEMPORAL_DISPENSA,
                private_timed_work_file_name(Request::temp_folder(), "AAAAT1T1T1", op,
                                             req.date() + req.time_hundredths().substr(0, 6), ".TMP"));
  selected.remove_at_end = true;
  parties.open_input();
  control.open_input();
  patients.open_input();
  selected.open_output();
  control.rec.clear();
  if (!control.start(0, Relation::GreaterEqual)) req.fail("KQ-2", "08", req.identifier());
  selected.close();
  selected.open_io();

  while (control.next()) {
    const Record& r = control.rec;
    const std::string_view date = r.get(rec::dispensacion::DATE_KEY);
    if (date < std::string_view(first) || date > std::string_view(last)) continue;
    if (branch != "**" && branch != r.get(rec::dispensacion::VOUCHER_BRANCH)) continue;
    if (selected.read_by_key(r.get(rec::dispensacion::KEY))) continue;
    selected.rec.assign(r.bytes(0, 64));
    selected.write_must();
  }
  selected.close();
  selected.open_input();

  bool later = false;
  while (selected.next()) {
    send(req, later ? ",{" : "{");
    later = true;
    std::string name = patients.read_by_key(selected.rec.get(w::PATIENT)) ? patients.rec.str(rec::pacientes::NOMBRE) : "";
    send(req, entry(selected.rec, name.substr(0, std::min<size_t>(30, name.size()))));
    send(req, "}");
  }
  parties.close();
  selected.close();
  control.close();
  patients.close();
  send(req, "]}");
  req.end_list();
}

const Endpoint kDispensationReport{
    "dispensation-report",
    {kSessionKey, kCompanyDir, kPathPiece},
    frames::newest({.missing = missing::kq2_identified(missing::kUsers),
                    .config_zero_test = true,
                    .company_record = true}),
    work,
    {&rec::ARCHIVO_TERCEROS, &rec::CONTROL_DISPENSACION, &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_TEMPORAL_DISPENSA},
    {answers::kList},
    "Lists the medication dispensations of the current year in a date range"};

}  // namespace

IPS_MODULE(kDispensationReport)
