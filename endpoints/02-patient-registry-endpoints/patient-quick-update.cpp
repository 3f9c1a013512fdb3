// patient-quick-update: saves a patient's main data from the short edit form.
// An identification not on file creates the patient ("7"); one on file is
// changed in place ("8"): only the form's fields and the change stamp move,
// every other stored field stays.  The answer comes through the error-answer
// page: "00", the action code and "GUARDADO".
//
// The change is one rewrite of the record read, so a failed write leaves the
// patient as it was (a delete followed by a write would lose the patient
// when the write failed).
#include "frame/endpoint.h"
#include "frame/form.h"
#include "frame/maintain.h"
#include "records/archivo-pacientes.h"

namespace {
using namespace ips;
namespace P = rec::pacientes;

MapEntry from(const char* form_field, const Field& target) { return MapEntry{target, 0, Take::Copy, form_field}; }

// The form's fields in the order they are read; "admin_w" is the operator of
// the save, the creator on a create and the last changer on a change.
FieldMap form(const Field& operator_field) {
  return {from("tipo_id_paci", P::TIPO_ID),      from("apellido1_paci", P::_1ER_APEL),
          from("apellido2_paci", P::_2DO_APEL),  from("nombre1_paci", P::_1ER_NOM),
          from("nombre2_paci", P::_2DO_NOM),     from("telefono_paci", P::TELEFONO),
          from("ciudad_paci", P::CIUDAD),        from("direccion_paci", P::DIRECC),
          from("grp_sang_paci", P::GRP_SANG),    from("rh_paci", P::RH),
          from("admin_w", operator_field),       from("victi_conflicto", P::VICTI_CONFLICTO),
          from("diabetes", P::DIABETES)};
}
const FieldMap kCreate = form(P::OPER_CREA);
const FieldMap kChange = form(P::OPER_CORR);

void work(Request& req) {
  File patients(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  patients.error_detail = "intake-sheet PAC";
  patients.open_io();
  std::string id = req.field("id_paci", P::COD.width);
  bool created = save_or_create(
      patients, id,
      [&](Record& r) {
        fill_from_form(r, req, kCreate);
        r.put(P::FECHA_CORR, req.date());
      },
      [&](Record& r) {
        fill_from_form(r, req, kChange);
        r.put(P::FECHA_CORR, req.date());
      });
  patients.close();

  req.set_cnv("statuscode", "00");
  req.set_cnv("datosrecibidos", created ? "7" : "8");
  req.set_cnv("programa-id", "GUARDADO");
  req.send("..\\PAGINAS\\RECIBIDOSPLANO.ASPX");
}

// The build answers its frame's file errors with the identifier "intake-sheet".
const Endpoint kIntakeSheet{"intake-sheet", {kSessionKey, kCompanyDir, kPathPiece},
                            frames::current({.session_equal = true,
                                             .create = ConfigCreate::WriteOnUpdate,
                                             .create_sets_dot = true,
                                             .missing = {.code = "KQ-2", .detail = "diagnosis-code-list"},
                                             .company_record = true,
                                             .company_detail = "intake-sheet USU"}),
                            work,
                            {&rec::ARCHIVO_PACIENTES},
                            {answers::record_on(frame_pages::kErrorPage)},
                            "Updates a few fields of one patient record from the intake sheet"};
}  // namespace

IPS_MODULE(kIntakeSheet)
