// patient-family-group: the patients registered under one patient (whose
// contributor identification is the requested identification) as the JSON
// list "FAMILIAR": each member's name parts, identification, insurer, birth
// date, relationship and affiliation state, with the requested patient's name
// in every element.  An empty group is answered "KQ-1" / "08".
#include "frame/endpoint.h"
#include "endpoints/04-patient-lookups/patient-row.h"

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
  std::string apel1 = std::string(15, ' '), apel2 = std::string(15, ' '), nomb1 = std::string(12, ' '),
              nomb2 = std::string(12, ' '), cedula = std::string(15, ' '), eps = std::string(6, ' '),
              nacim = std::string(8, ' '), parent = std::string(10, ' '), estado = std::string(13, ' ');
};

// The 321-character element: star-quote pieces, every "*" then a double quote.
std::string element(std::string_view patient_name, const Member& m, char separator) {
  std::string e = "{*PACIENTE*:    *" + star_text(fit(patient_name, 54)) + "*,*APEL1*:   *" + star_text(m.apel1) +
                  "*,*APEL2*:   *" + star_text(m.apel2) + "*,*NOMB1*:       *" + star_text(m.nomb1) +
                  "*,*MOMB2*:     *" + star_text(m.nomb2) + "*,*CEDULA*:     *" + star_text(m.cedula) +
                  "*,*EPS*:        *" + star_text(m.eps) + "*,*NACIM*:    *" + star_text(m.nacim) +
                  "*,*PARENT*:    *" + star_text(m.parent) + "*,*ESTADO*:  *" + star_text(m.estado) + "*}" +
                  separator;
  star_quotes(e);
  return e;
}

void send(Request& req, std::string_view text) { req.line(fit(text, 1000)); }

void work(Request& req) {
  const std::string wanted = fit(req.item(kPatient.name), 15);
  send(req, "{\"FAMILIAR\":[");

  File pacientes(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  pacientes.open_input();

  std::string patient_name = fit("NO EXISTE PAC", 54);
  if (read_by_key(pacientes, wanted)) patient_name = pacientes.rec.str(pa::NOMBRE);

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
    send(req, element(patient_name, m, ','));
  }
  send(req, element("", Member{}, ' '));
  send(req, "]}");

  pacientes.close();
  req.end_list();
}

const Endpoint kPatientFamilyGroup{"patient-family-group", {kSessionKey, kCompanyDir, kPathPiece, kPatient, kUnused},
                                   frames::current({.create = ConfigCreate::WriteOnOutput,
                                                    .missing = missing::vali(missing::kUser, missing::kUsers),
                                                    .company_record = true}),
                                   work};
}  // namespace

IPS_MODULE(kPatientFamilyGroup)
