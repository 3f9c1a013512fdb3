// patient-family-group: the patients registered under one patient (whose
// contributor identification is the requested identification) as the JSON
// list "FAMILIAR": each member's name parts, identification, insurer, birth
// date, relationship and affiliation state, with the requested patient's name
// in every element.  An empty group is answered "KQ-1" / "08".
#include "frame/endpoint.h"
#include "endpoints/04-patient-lookups/patient-row.h"
#include "frame/list.h"
#include "records/archivo-pacientes.h"

namespace {
using namespace ips;
using namespace ips::patient_lookups;
namespace pa = rec::pacientes;

constexpr Item kPatient{"patient", 15};
constexpr Item kUnused{"unused", 4};

// Relationship code to its 10-character text; blanks for a code not in the
// table.
std::string relationship_text(std::string_view code) {
  static constexpr const char* kCodes[9][2] = {{"00", ""},       {"01", "CONYUG"}, {"02", "HIJO"},
                                               {"03", "PADRES"}, {"04", "2 GRAD"}, {"05", "3 GRAD"},
                                               {"06", "< 12"},   {"07", "SUEGRO"}, {"08", "OTR-BE"}};
  for (auto& c : kCodes)
    if (code == c[0]) return fit(c[1], 10);
  return std::string(10, ' ');
}

// Affiliation-state code to its 13-character text; blanks for a code not in
// the table.
std::string state_text(std::string_view code) {
  static constexpr const char* kCodes[11][2] = {
      {"1", "Activo base d"}, {"2", "Inactivo base"}, {"3", "Creado manual"}, {"4", "PENDIENTE"},
      {"5", "SIN CARNET"},    {"6", "SUSPENDIDO"},    {"7", "AFILIADO FALL"}, {"8", "RETIRO X MULT"},
      {"9", "INGRESO X TRA"}, {"A", "RETIRO X TRAS"}, {"B", "PERIODO INTEG"}};
  for (auto& c : kCodes)
    if (code == c[0]) return fit(c[1], 13);
  return std::string(13, ' ');
}

struct Member {
  std::string apel1, apel2, nomb1, nomb2, cedula, eps, nacim, parent, estado;
};

// The 321-character element.
JsonElement element(std::string_view patient_name, const Member& m) {
  JsonElement e;
  e.pair("PACIENTE", patient_name, pa::NOMBRE.width, {.after_colon = 4})
      .pair("APEL1", m.apel1, pa::_1ER_APEL.width, {.after_colon = 3})
      .pair("APEL2", m.apel2, pa::_2DO_APEL.width, {.after_colon = 3})
      .pair("NOMB1", m.nomb1, pa::_1ER_NOM.width, {.after_colon = 7})
      .pair("MOMB2", m.nomb2, pa::_2DO_NOM.width, {.after_colon = 5})
      .pair("CEDULA", m.cedula, pa::COD.width, {.after_colon = 5})
      .pair("EPS", m.eps, pa::EPS.width, {.after_colon = 8})
      .pair("NACIM", m.nacim, pa::NACIM.width, {.after_colon = 4})
      .pair("PARENT", m.parent, 10, {.after_colon = 4})
      .pair("ESTADO", m.estado, 13, {.after_colon = 2});
  return e;
}

void work(Request& req) {
  const std::string wanted = fit(req.item(kPatient.name), 15);
  JsonList list(req, "FAMILIAR", {.line_width = 1000});

  File pacientes(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  pacientes.open_input();

  std::string patient_name = "NO EXISTE PAC";
  if (pacientes.read_by_key(wanted)) patient_name = pacientes.rec.str(pa::NOMBRE);

  pacientes.rec.put(pa::ID_COTIZ, wanted);
  if (!pacientes.start(3, Relation::Equal)) {
    pacientes.close();
    req.fail_kq1("08");
  }
  while (pacientes.next() && pacientes.rec.get(pa::ID_COTIZ) == wanted) {
    const Record& r = pacientes.rec;
    // Every value is set for every member: a code outside its table answers
    // blanks, never the text of the member before.
    Member m;
    m.apel1 = r.str(pa::_1ER_APEL);
    m.apel2 = r.str(pa::_2DO_APEL);
    m.nomb1 = r.str(pa::_1ER_NOM);
    m.nomb2 = r.str(pa::_2DO_NOM);
    m.cedula = r.str(pa::COD);
    m.eps = r.str(pa::EPS);
    m.nacim = r.str(pa::NACIM);
    m.parent = relationship_text(r.get(pa::PARENT));
    m.estado = state_text(r.get(pa::DERECHO));
    list.add(element(patient_name, m));
  }
  list.close(element("", Member{}));

  pacientes.close();
  req.end_list();
}

const Endpoint kPatientFamilyGroup{"patient-family-group", {kSessionKey, kCompanyDir, kPathPiece, kPatient, kUnused},
                                   frames::current({.create = ConfigCreate::WriteOnOutput,
                                                    .missing = missing::vali(missing::kUser, missing::kUsers),
                                                    .company_record = true}),
                                   work,
                                   {&rec::ARCHIVO_PACIENTES},
                                   {answers::kList},
                                   "Answers the family group of one patient"};
}  // namespace

IPS_MODULE(kPatientFamilyGroup)
