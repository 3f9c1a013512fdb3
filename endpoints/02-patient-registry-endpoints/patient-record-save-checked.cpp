// patient-record-save-checked: one of two jobs per request, chosen by the
// operation item.  "2": create ("7"), modify ("8") or delete ("9") a patient
// from 93 positional items, answered "PROCESO TERMINADO" as a list line; any
// other operation: look a school code up and answer its name.  The item table
// below is the whole mapping of items to record fields.
#include "frame/endpoint.h"
#include "frame/form.h"
#include "frame/maintain.h"
#include "records/archivo-colegios.h"
#include "records/archivo-pacientes.h"

namespace {
using namespace ips;
namespace P = rec::pacientes;

// Items 7 on, in order.  Items 21 and 93 both fill the first 60 characters of
// e_mail, the later one last; a modify writes the whole field from the image,
// so its last 20 characters become blank.
const FieldMap kItems{
    copy(P::COD), copy(P::TIPO_ID), copy(P::LUGAR_ID), copy(P::_1ER_APEL), copy(P::_2DO_APEL), copy(P::_1ER_NOM),
    copy(P::_2DO_NOM), copy(P::NACIM), copy(P::GRP_SANG), copy(P::RH), copy(P::SEXO), copy(P::EST_CIV),
    copy(P::NIV_ESTUD), copy(P::ZONA), copy(P::E_MAIL, 60), copy(P::PADRE), copy(P::MADRE), copy(P::CIUDAD),
    copy(P::PAIS_ORIG), copy(P::TELEFONO), copy(P::CEL), copy(P::DIRECC), copy(P::COD_BARRIO), number(P::OCUP_V8),
    number(P::ESTRATO), copy(P::COPAGO), copy(P::TIPO), copy(P::INSTITUTO), copy(P::ETNIA), copy(P::ETNIA_IND),
    number(P::NOM_COMUNIDAD), number(P::NOM_RESGUARDO), number(P::TIPO_AFIL), copy(P::PORTABILIDAD),
    number(P::CIUDAD_ASEG), copy(P::EPS), copy(P::CONTRATO), copy(P::FECHA_AFIL), copy(P::FICHA), copy(P::NRO_AFIL),
    copy(P::FECHA_VENCE), copy(P::ID_COTIZ), number(P::PARENT), copy(P::EMPRESA), copy(P::VICTI_CONFLICTO),
    copy(P::PROG_ESP), copy(P::ALT_COS), copy(P::RESULTADO_COVID19), copy(P::CRONICO), number(P::PATOL_CRONIC),
    copy(P::TUTELA), copy(P::CLASIF), copy(P::MULTICONSUL), number(P::ID_ACOMP), copy(P::TIPO_ID_ACOMP),
    copy(P::_1ER_NOMAC), copy(P::_2DO_NOMAC), copy(P::_1ER_APELA), copy(P::_2DO_APELA), MapEntry{P::TEL_ACOMP_COMPLETO, 0, Take::Copy, "companion-telephone"},
    copy(P::ULT_MAMO), copy(P::CANDIDATO_PYP), number(P::FINALIDAD_PYP), copy(P::REST_APLI), copy(P::REST_CONS),
    copy(P::REST_ODON), copy(P::REST_PYP), copy(P::REST_LABO), copy(P::REST_IMAG), copy(P::REST_DROG),
    copy(P::REST_TERF), copy(P::REST_TERO), copy(P::REST_CIRU), copy(P::REST_ESTA), copy(P::VICT_ABUSO_SEX),
    copy(P::TIENE_PAGARE), MapEntry{P::PAGARE_FACTURA, 0, Take::Copy, "promissory-note-invoice"}, number(P::VALOR_PARAGE), copy(P::DERECHO), copy(P::OBSERV),
    copy(P::DISCAP), number(P::NIT_FACT), copy(P::FECHA_NIT), copy(P::ANTECED_CANCER), copy(P::EMB_ALTO_RIESG),
    number(P::MED_FAMI), copy(P::E_MAIL, 60), copy(P::OPER_CREA), copy(P::FECHA_CREA), copy(P::HORA_CREA),
    copy(P::OPER_CORR), copy(P::FECHA_CORR), copy(P::HORA_CORR),
};
constexpr size_t kFirstRecordItem = 6;  // after the frame's three, operation, school, action

void school_check(Request& req) {
  File schools(req, rec::ARCHIVO_COLEGIOS, req.data_name(rec::ARCHIVO_COLEGIOS.default_name));
  schools.open_input();
  schools.rec.clear();
  schools.rec.put(rec::colegios::CODIGO, req.item("school"));
  if (!schools.read()) {
    schools.close();
    req.fail("KQ-2", "01", req.identifier());
  }
  req.line("\"" + schools.rec.str(rec::colegios::DESCRIP) + "\"");
  schools.close();
}

void patient_maintenance(Request& req) {
  Record image(rec::ARCHIVO_PACIENTES);
  image.initialize();
  fill_from_items(image, req, kFirstRecordItem, kItems);

  File patients(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  patients.open_io();
  SaveResult r = save_by_code(patients, req.item("action"), image.get(P::COD),
                              [&](Record& stored) { overlay(stored, image, kItems); });
  patients.close();
  if (r != SaveResult::Done) req.fail("KQ-1", "99", "ERROR");
  req.line("\"PROCESO TERMINADO\"");
}

void work(Request& req) {
  if (req.item("operation") == "2") {
    patient_maintenance(req);
  } else {
    school_check(req);
  }
  req.end_list();
}

const Endpoint kPatientRecordSaveChecked{
    "patient-record-save-checked",
    map_items({kSessionKey, kCompanyDir, kPathPiece, {"operation", 1}, {"school", 12}, {"action", 1}}, kItems),
    frames::kSessionEqualCompanyCreatedVali,
    work,
    {&rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_COLEGIOS},
    {answers::kList},
    "Creates, changes or deletes one patient record after checking its fields"};
}  // namespace

IPS_MODULE(kPatientRecordSaveChecked)
