// authorization-request-detail: one service authorization request in full,
// as the list "DATOAUTORIZ" of one object: the request's own fields with
// the names its codes stand for (the payer entity, the patient and the
// department and municipality of residence, the attending professional,
// the entry service unit), then four arrays: the procedures found in the
// catalogue with their quantities, the justification lines, the
// service-type digits and the diagnoses with their names.  A code not on
// file answers its fixed text ("NO EXISTE ENTIDAD", asterisks for the
// patient's name, "** MEDICO NO EXISTE **", 30 asterisks for the unit,
// "NO EXISTE DIAG"); a procedure not in the catalogue is left out.  Every
// line goes out with NUL as blank, "\" as "/" and the accented letters in
// Latin-1 (the bytes 1F and C2 pass).  A request not on file is "KQ-1" /
// "01".
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-autorizacion.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-cups.h"
#include "records/archivo-enfermedad.h"
#include "records/archivo-entidades.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-terceros.h"
#include "records/archivo-unid-serv.h"
#include "routines/words/kq-letter-accented-letters-to-latin1.h"
#include "vocabulary/fixed.h"

namespace {
using namespace ips;
namespace au = rec::autorizacion;
namespace pa = rec::pacientes;

void convert(std::string& line) { routines::convert_answer_line_in_place(line, routines::line_form::kKeepStrays); }

// The quantity as "ZZZZ.99" and its sign ("-" or a blank); zero as blanks.
std::string quantity(const Decimal& q) { return q.is_zero() ? std::string(8, ' ') : edit(q, "ZZZZ.99-"); }

// A justification line with its double quotes and asterisks as blanks.
std::string justification(std::string_view line) {
  std::string j(line);
  for (char& c : j)
    if (c == '"' || c == '*' || c == '\0') c = ' ';
  return j;
}

// A nested list of the object: its name, its elements, its closing element.
void nested(JsonList& list, std::string_view name, const std::vector<JsonElement>& elements,
            const JsonElement& closing) {
  list.send(",\"" + std::string(name) + "\":[");
  for (const JsonElement& e : elements) list.add(e);
  list.send(closing.text(' '));
  list.send("]");
}

JsonElement diagnosis(std::string_view code, std::string_view name) {
  JsonElement e;
  e.pair("DIAG", code, 4).pair("NOMBRE", name, 78);
  return e;
}

void work(Request& req) {
  File cups(req, rec::ARCHIVO_CUPS, req.data_name(rec::ARCHIVO_CUPS.default_name));
  File terceros(req, rec::ARCHIVO_TERCEROS, req.third_party_name());
  File entidades(req, rec::ARCHIVO_ENTIDADES, req.data_name(rec::ARCHIVO_ENTIDADES.default_name));
  File pacientes(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  File enfermedades(req, rec::ARCHIVO_ENFERMEDAD, req.data_name(rec::ARCHIVO_ENFERMEDAD.default_name));
  File unidades(req, rec::ARCHIVO_UNID_SERV, req.company_name(rec::ARCHIVO_UNID_SERV.default_name));
  File solicitudes(req, rec::ARCHIVO_AUTORIZACION, req.company_name(rec::ARCHIVO_AUTORIZACION.default_name));
  File profesionales(req, rec::ARCHIVO_PROFESIONALES, req.company_name(rec::ARCHIVO_PROFESIONALES.default_name));
  File ciudades(req, rec::ARCHIVO_CIUDAD, req.data_name(rec::ARCHIVO_CIUDAD.default_name));
  File* files[] = {&cups, &terceros, &entidades, &pacientes, &enfermedades,
                   &unidades, &solicitudes, &profesionales, &ciudades};
  for (File* f : files) f->open_input();

  if (!solicitudes.read_by_key(req.item("request-key"))) req.fail_kq1("01");
  const Record& s = solicitudes.rec;
  JsonList list(req, "DATOAUTORIZ", {.convert = convert});

  JsonElement object;
  object.pair("SUC", s, au::SUC).pair("NRO", unsigned_image(s.get(au::NRO)), 6);
  object.pair("FECHA", s, au::FECHA).pair("HORA", s, au::HORA).pair("ENTID", s, au::ENTID);
  const bool entity = entidades.read_by_key(s.get(au::ENTID));
  object.pair("NOMB_ENT", entity ? entidades.rec.get(rec::entidades::NOMBRE) : "NO EXISTE ENTIDAD", 35);
  object.pair("ID", s, au::ID);
  const bool patient = pacientes.read_by_key(s.get(au::ID));
  const Record& p = pacientes.rec;
  auto of_patient = [&](const Field& f) { return patient ? p.get(f) : std::string_view(); };
  for (auto [key, field] : {std::pair{"APELPACI1", pa::_1ER_APEL}, std::pair{"APELPACI2", pa::_2DO_APEL},
                            std::pair{"NOMPACI1", pa::_1ER_NOM}, std::pair{"NOMPACI2", pa::_2DO_NOM}})
    object.pair(key, patient ? p.get(field) : std::string(field.width, '*'), field.width);
  object.pair("TIPOIDPACI", of_patient(pa::TIPO_ID), 3).pair("TIPOPACI", of_patient(pa::TIPO), 1);
  object.pair("DIRECCPACI", of_patient(pa::DIRECC), 30).pair("NACIMPACI", of_patient(pa::NACIM), 8);
  const std::string city = fit(of_patient(pa::CIUDAD), 5);
  object.pair("CODCIU_PACI", city, 5);
  const bool department = ciudades.read_by_key(city.substr(0, 2) + "000");
  object.pair("NOMDEP_PACI", department ? ciudades.rec.get(rec::ciudad::NOMBRE) : "", 20);
  const bool municipality = ciudades.read_by_key(city);
  object.pair("NOMMUN_PACI", municipality ? ciudades.rec.get(rec::ciudad::NOMBRE) : "", 20);
  object.pair("TELPACI", patient ? std::string(p.get(pa::INDIC)) + std::string(p.get(pa::TELEFONO)) : "", 12);
  object.pair("CELL_PACI", patient ? std::string(p.get(pa::INDIC_CEL)) + std::string(p.get(pa::CEL)) : "", 12);
  for (auto [key, field] : {std::pair{"TIPO", au::TIPO}, std::pair{"TRIAGE", au::TRIAGE}, std::pair{"PUERTA", au::PUERTA}})
    object.pair(key, unsigned_image(s.get(field)), field.width);
  object.pair("CAMA", s, au::CAMA);
  object.pair("CAUSA", unsigned_image(s.get(au::CAUSA)), 2).pair("GUIA", unsigned_image(s.get(au::GUIA)), 1);
  object.pair("NIT", unsigned_image(s.get(au::NIT)), 10).pair("NROAUTOR", s, au::NROAUTOR);
  const std::string doctor = unsigned_image(s.get(au::MEDATEN));
  object.pair("MEDATEN", doctor, 10);
  const bool professional = profesionales.read_by_key(doctor);
  object.pair("NOM_MEDICO", professional ? profesionales.rec.get(rec::profesionales::NOMBRE) : "** MEDICO NO EXISTE **",
              50);
  object.pair("DETALLE_MEDICO", professional ? profesionales.rec.get(rec::profesionales::DETALLE) : "", 30);
  object.pair("OPERELAB", s, au::OPERELAB).pair("FECELAB", s, au::FECELAB).pair("OPERCORREC", s, au::OPERCORREC);
  const bool unit = unidades.read_by_key(s.get(au::PUERTA));
  object.pair("DESCRIPSERVICIO", unit ? unidades.rec.get(rec::unid_serv::DESCRIP) : std::string(30, '*'), 30);
  object.pair("FECHCORREC", s, au::FECHCORREC);
  list.send(object.pairs());

  std::vector<JsonElement> procedures;
  for (int n = 1; n <= au::kProcedures; ++n) {
    const std::string_view code = s.get(au::CUPS(n));
    if (!cups.read_by_key(code.substr(0, 12))) continue;
    JsonElement e;
    e.pair("CUPS", code.substr(0, 6), 6).pair("DESCRIP_CUP", cups.rec.get(rec::cups::DESCRIP), 30);
    e.pair("CANT", quantity(s.num(au::CANT(n))), 16);
    procedures.push_back(e);
  }
  JsonElement no_procedure;
  no_procedure.pair("CUPS", "", 6).pair("DESCRIP_CUP", "", 30).pair("CANT", "", 16);
  nested(list, "TABLA_CUPS", procedures, no_procedure);

  std::vector<JsonElement> lines;
  for (int n = 1; n <= au::kJustification; ++n) {
    JsonElement e;
    e.pair("JUSTIF", justification(s.get(au::JUSTIF(n))), 80);
    lines.push_back(e);
  }
  JsonElement no_line;
  no_line.pair("JUSTIF", "", 80);
  nested(list, "TABLA_JUST", lines, no_line);

  std::vector<JsonElement> types;
  for (int n = 1; n <= au::kServiceTypes; ++n) {
    JsonElement e;
    e.pair("TIPO", unsigned_image(s.get(au::TIPO_SERV(n))), 1);
    types.push_back(e);
  }
  JsonElement no_type;
  no_type.pair("TIPO", "0", 1);
  nested(list, "TABLA_TIPO", types, no_type);

  std::vector<JsonElement> diagnoses;
  for (int n = 1; n <= au::kDiagnoses; ++n) {
    const std::string_view code = s.get(au::DIAG(n));
    const bool found = enfermedades.read_by_key("2" + std::string(code));
    diagnoses.push_back(diagnosis(code, found ? enfermedades.rec.get(rec::enfermedad::NOMBRE) : "NO EXISTE DIAG"));
  }
  nested(list, "TABLA_DIAG", diagnoses, diagnosis("", ""));
  list.send("}]}");

  for (File* f : files) f->close();
  req.end_list();
}

const Endpoint kAuthorizationRequestDetail{
    "authorization-request-detail",
    {kSessionKey, kCompanyDir, kPathPiece, {"unused", 1}, {"request-key", 8}, {"unused", 1}},
    frames::current({.company_record = true, .description_names = true}),
    work,
    {&rec::ARCHIVO_CUPS, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_ENTIDADES, &rec::ARCHIVO_PACIENTES,
     &rec::ARCHIVO_ENFERMEDAD, &rec::ARCHIVO_UNID_SERV, &rec::ARCHIVO_AUTORIZACION, &rec::ARCHIVO_PROFESIONALES,
     &rec::ARCHIVO_CIUDAD},
    {answers::kList},
    "Answers one service authorization request in full, with the names its codes stand for"};

}  // namespace

IPS_MODULE(kAuthorizationRequestDetail)
