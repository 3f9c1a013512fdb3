// record-notification-list: the clinical-record notifications
// (NOTIFICACION-HISTORIA) from a start value (item 5, compared with the first
// six characters of the date key) to the end of the file, over all
// patients, each with its patient's name and its operator's name and
// identification (CON003); with the filter "N" only those without a billing
// operator.  No notification at or after the start value answers "KQ-2" /
// "08".  The operator's name and identification are cleared before each
// lookup, so a failed lookup shows blanks and zeros, never the operator of
// an earlier notification.  Stored values pass the JSON value rule.
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-restriccion.h"
#include "records/notificacion-historia.h"
#include "routines/common/con003-operator-name-lookup.h"

namespace {
using namespace ips;
namespace n = rec::notificacion;

struct Notification {
  std::string date, patient, patient_name, op, op_id, op_name, text, billing_op;
};

JsonElement element(const Notification& v) {
  JsonElement e;
  e.pair("FECHA", v.date, 11)
      .pair("IDENTIFICACION", v.patient, 15)
      .pair("NOMBRE_PACIENTE", v.patient_name, 54)
      .pair("FOLIO", "", 8)
      .pair("OPERADOR", v.op, 4)
      .pair("IDENTIFICACION_OPERADOR", v.op_id, 10)
      .pair("NOMBRE", v.op_name, 30, {.after_colon = 1})
      .pair("DETALLE", v.text, 500)
      .pair("OPERADOR_FACT", v.billing_op, 4);
  return e;
}

void work(Request& req) {
  File notes(req, rec::NOTIFICACION_HISTORIA, req.data_name(rec::NOTIFICACION_HISTORIA.default_name));
  File patients(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  notes.open_input();
  patients.open_input();
  notes.rec.put(n::DATE_KEY, req.item("start"));
  if (!notes.start(1, Relation::GreaterEqual)) req.fail("KQ-2", "08", req.identifier());

  const bool unbilled_only = req.item("filter") == "N";
  JsonList list(req, "NOTAS");
  while (notes.next()) {
    const Record& r = notes.rec;
    if (unbilled_only && !is_blank(r.get(n::BILLING_OPERATOR))) continue;
    routines::Con003Block op;  // name blank, identification zeros
    op.server = req.server_name(30).field();
    op.operator_code = r.str(n::OPERATOR);
    routines::CON003(req, op);
    Notification v;
    v.patient = r.str(n::PATIENT);
    v.patient_name = patients.read_by_key(v.patient) ? patients.rec.str(rec::pacientes::NOMBRE) : v.patient;
    v.date = std::string(r.get(n::DATE_KEY).substr(0, 6)) + " " + r.str(n::KEY_31);
    v.op = r.str(n::OPERATOR);
    v.op_id = op.written ? op.identity : std::string(10, '0');
    v.op_name = op.written ? op.name : std::string(30, ' ');
    v.text = r.str(n::TEXT);
    v.billing_op = r.str(n::BILLING_OPERATOR);
    list.add(element(v));
  }
  list.close(element(Notification{}));
  notes.close();
  patients.close();
  req.end_list();
}

const Endpoint kRecordNotificationList{
    "record-notification-list",
    {kSessionKey, kCompanyDir, {"unused", 9}, {"filter", 1}, {"start", 6}},
    frames::current({.create = ConfigCreate::WriteOnUpdate,
                     .missing = missing::kq2_identified(missing::kUser),
                     .company_record = true}),
    work,
    {&rec::NOTIFICACION_HISTORIA, &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_RESTRICCION},
    {answers::kList},
    "Lists the clinical-record notifications from a date"};

}  // namespace

IPS_MODULE(kRecordNotificationList)
