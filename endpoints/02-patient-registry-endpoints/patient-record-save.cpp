// patient-record-save: creates ("7"), modifies ("8") or deletes ("9") one
// patient from the registry screen.  "datosh" carries the action and 82
// positional items; the item table below is the whole mapping of items to
// record fields.  A create writes the record built from the items on a new
// record; a modify takes exactly the fields of the table from the items and
// keeps every other stored field.  The answer is the status, "|" and a
// 30-character message.
//
// The older build deployed as patient-record-edit (IPS_LEGACY) works on the
// 6103-byte record of its time with 74 items (no companion identification,
// names, neighbourhood, history lock or COVID-19 result; the companion's
// surnames as one item; 12-character telephones), names the patient file
// under the company root and answers through the FRAMEWORKS page.
#include "frame/endpoint.h"
#include "frame/form.h"
#include "frame/maintain.h"

#include "endpoints/02-patient-registry-endpoints/patient-build.h"
#include "records/archivo-pacientes-6103.h"
#include "records/archivo-pacientes.h"

namespace {
using namespace ips;

using namespace ips::patient_build;

// Items 5 on, in order.  Text items land as they come, also on date, time and
// code fields; number items keep the low-order digits of their value.
FieldMap item_map() {
  FieldMap m{
      copy(P::COD), copy(P::TIPO_ID), copy(P::LUGAR_ID), copy(P::_1ER_APEL), copy(P::_2DO_APEL),
      copy(P::_1ER_NOM), copy(P::_2DO_NOM), copy(P::NACIM), MapEntry{P::GRP_SANG_RH, 0, Take::Copy, "blood-group-rh"}, copy(P::SEXO),
      copy(P::EST_CIV), copy(P::NIV_ESTUD), copy(P::ZONA), copy(P::PADRE), copy(P::MADRE),
      copy(P::DIRECC), copy(P::TELEFONO), copy(P::CEL), copy(P::CIUDAD), number(P::OCUP_V8),
      copy(P::PAIS_ORIG), number(P::ESTRATO), copy(P::COPAGO), copy(P::TIPO), copy(P::INSTITUTO),
      copy(P::ETNIA), number(P::NOM_COMUNIDAD), number(P::NOM_RESGUARDO), number(P::TIPO_AFIL),
      copy(P::PORTABILIDAD), number(P::CIUDAD_ASEG), copy(P::EPS), copy(P::CONTRATO), copy(P::FECHA_AFIL),
      copy(P::FICHA), copy(P::NRO_AFIL), copy(P::FECHA_VENCE), copy(P::FECHA_DEMAN_INDU), copy(P::DEMAN_INDU),
      copy(P::ID_COTIZ), number(P::PARENT), copy(P::VICTI_CONFLICTO), copy(P::PROG_ESP), copy(P::ALT_COS),
      copy(P::TUTELA), copy(P::EMPRESA), copy(P::CRONICO), number(P::PATOL_CRONIC), copy(P::CLASIF),
  };
#ifdef IPS_LEGACY
  m.insert(m.end(), {MapEntry{P::APELLIDOS_ACOMP, 0, Take::Copy, "companion-surnames"}});
#else
  m.insert(m.end(), {copy(P::TIPO_ID_ACOMP), number(P::ID_ACOMP), copy(P::_1ER_APELA), copy(P::_2DO_APELA),
                     copy(P::_1ER_NOMAC), copy(P::_2DO_NOMAC)});
#endif
  m.insert(m.end(), {
      copy(P::TEL_ACOM), copy(P::CERT_ESTUD), number(P::PERI_ESTUD), copy(P::ULT_MAMO), copy(P::CERT_ECONO),
      number(P::PERI_ECO), copy(P::MULTICONSUL), MapEntry{P::RESTRICCIONES, 0, Take::Copy, "restrictions"}, copy(P::VICT_ABUSO_SEX),
      copy(P::DERECHO), copy(P::OBSERV), copy(P::DISCAP), copy(P::EMB_ALTO_RIESG), number(P::NIT_FACT),
      copy(P::FECHA_NIT), copy(P::ANTECED_CANCER), number(P::MED_FAMI), copy(P::E_MAIL), copy(P::OPER_CREA),
      copy(P::FECHA_CREA), copy(P::HORA_CREA), copy(P::OPER_CORR), copy(P::FECHA_CORR), copy(P::HORA_CORR),
  });
#ifndef IPS_LEGACY
  m.insert(m.end(), {copy(P::BLOQUEO_HC), copy(P::COD_BARRIO), copy(P::RESULTADO_COVID19)});
#endif
  return m;
}

const FieldMap kItems = item_map();
constexpr size_t kFirstRecordItem = 4;  // after session key, company, path piece, action

void work(Request& req) {
  // The record image built from the request: a new record with the items.
  Record image(kPatients);
  image.initialize();
  fill_from_items(image, req, kFirstRecordItem, kItems);

  File patients(req, kPatients, patient_file(req));
#ifdef IPS_LEGACY
  patients.error_detail = "patient-record-edit";
#endif
  std::string action(req.item("action"));
  patients.open_io();
  SaveResult r = save_by_code(patients, action, image.get(P::COD),
                              [&](Record& stored) { overlay(stored, image, kItems); });
  patients.close();

  std::string answer = r == SaveResult::Done ? "00|" + fit(save_text(save_action(action)), 30) : "99|" + fit("ERROR", 30);
#ifdef IPS_LEGACY
  req.answer_through(answer, "..\\..\\FRAMEWORKS\\PAGINAS\\RECIBIDOS.ASPX");
#else
  req.answer(answer);
#endif
}

const Endpoint kPatientRecordSave{"patient-record-save",
                                  map_items({kSessionKey, kCompanyDir, kPathPiece, {"action", 1}}, kItems),
                                  frames::current({.session_equal = true,
                                                   .create = ConfigCreate::WriteOnUpdate,
                                                   .create_sets_dot = true,
                                                   .missing = missing::vali(),
                                                   .company_record = true}),
                                  work,
                                  {&rec::ARCHIVO_PACIENTES},
                                  {answers::kRecord},
                                  "Creates, changes or deletes one patient record"};
const Endpoint kPatientRecordEdit{"patient-record-edit",
                                  map_items({kSessionKey, kCompanyDir, {"path-piece", 2}, {"action", 1}}, kItems),
                                  frames::of_2020({.buffer = 1000,
                                                   .session_equal = true,
                                                   .create = ConfigCreate::WriteOnUpdate,
                                                   .create_sets_dot = true,
                                                   .missing = missing::va()}),
                                  work,
                                  {&rec::ARCHIVO_PACIENTES_6103},
                                  {answers::kFrameworksRecord},
                                  "Creates, changes or deletes one patient record (older build)"};
}  // namespace

#ifdef IPS_LEGACY
IPS_MODULE(kPatientRecordEdit)
#else
IPS_MODULE(kPatientRecordSave)
#endif
