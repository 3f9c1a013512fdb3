// duplicate-patient-search: is there already a patient with the same full name
// and birth date as the one being entered?  The JSON list "DUPLICADO" holds
// one element: the last duplicate met before the scan ends, the cleared
// element when no patient has the name, or blank values.
//
// The second build (IPS_DUPLICATE_VARIANT, deployed as
// duplicate-patient-variant) lists every duplicate, reads the whole run of the
// name, takes its patient file from the company record and writes its JSON
// with plain double quotes.
#include "frame/endpoint.h"
#include "endpoints/04-patient-lookups/patient-row.h"

namespace {
using namespace ips;
namespace pa = rec::pacientes;

constexpr Item kSurname1{"surname-1", 15};
constexpr Item kSurname2{"surname-2", 15};
constexpr Item kName1{"name-1", 12};
constexpr Item kName2{"name-2", 12};
constexpr Item kPatient{"patient", 15};
constexpr Item kBirth{"birth-date", 8};

#ifdef IPS_DUPLICATE_VARIANT
constexpr bool kVariant = true;
constexpr size_t kWorkLine = 1024;
constexpr Item kPath{"path-piece", 9};
#else
constexpr bool kVariant = false;
constexpr size_t kWorkLine = 200;
constexpr Item kPath{"path-piece", 2};
#endif

struct Values {
  std::string name, id, eps, birth, city;
};

Values blank_values() { return {std::string(54, ' '), std::string(15, ' '), std::string(6, ' '), std::string(8, ' '),
                                std::string(5, ' ')}; }
Values cleared_values() { return {std::string(54, ' '), std::string(15, ' '), std::string(6, ' '), "00000000", "00000"}; }
Values filled_values(const Record& r) {
  return {r.str(pa::NOMBRE), r.str(pa::COD), r.str(pa::EPS), r.str(pa::NACIM), std::string(r.bytes(83, 3)) + "  "};
}

// The 147-character element, star-quote JSON in the first build; the stored
// values keep their width and cannot break the line.
std::string element(const Values& v, char separator) {
  if (kVariant) {
    // Written with plain quotes: an asterisk stored in a value stays.
    return "{\"NOMBRES\":\"" + json_text(fit(v.name, 54)) + "\",\"CEDULA\":\"" + json_text(fit(v.id, 15)) +
           "\",\"EPS\":\"" + json_text(fit(v.eps, 6)) + "\",\"FECHA\":\"" + json_text(fit(v.birth, 8)) +
           "\",\"CIUDA\": \"" + json_text(fit(v.city, 5)) + "\"}" + separator;
  }
  std::string e = "{*NOMBRES*:*" + star_text(fit(v.name, 54)) + "*,*CEDULA*:*" + star_text(fit(v.id, 15)) +
                  "*,*EPS*:*" + star_text(fit(v.eps, 6)) + "*,*FECHA*:*" + star_text(fit(v.birth, 8)) +
                  "*,*CIUDA*: *" + star_text(fit(v.city, 5)) + "*}" + separator;
  star_quotes(e);
  return e;
}

void send(Request& req, std::string_view text) { req.line(fit(text, kWorkLine)); }

NameField patient_file(Request& req) {
  if (kVariant) return req.patient_name();
  // "\\", the server-and-share item with every "/" as "\", "\", the company
  // directory and "\CONTROL\KQ-PACIE.DAT".
  return req.company_name("\\CONTROL\\KQ-PACIE.DAT");
}

void work(Request& req) {
  const std::string wanted_name = fit(req.item(kSurname1.name), 15) + fit(req.item(kSurname2.name), 15) +
                                  fit(req.item(kName1.name), 12) + fit(req.item(kName2.name), 12);
  const std::string wanted_birth = fit(req.item(kBirth.name), 8);
  const std::string own_id = fit(req.item(kPatient.name), 15);

  File pacientes(req, rec::ARCHIVO_PACIENTES, patient_file(req));
  pacientes.open_input();
  send(req, "{\"DUPLICADO\":[");

  Values v = blank_values();
  pacientes.rec.put(pa::NOMBRE, wanted_name);
  if (!pacientes.start(1, Relation::Equal)) {
    v = cleared_values();
  } else {
    while (pacientes.next()) {
      // Past the run of the requested name nothing can match any more.
      if (pacientes.rec.get(pa::NOMBRE) != wanted_name) break;
      if (!kVariant && pacientes.rec.get(pa::COD) == own_id) break;
      if (pacientes.rec.get(pa::NACIM) != wanted_birth) continue;
      v = filled_values(pacientes.rec);
      if (kVariant) send(req, element(v, ','));
    }
    if (kVariant) v = cleared_values();
  }
  send(req, element(v, ' '));
  send(req, "]}");

  pacientes.close();
  req.end_list();
}

// Both builds answer as "duplicate-patient-search".
const Endpoint kDuplicatePatientSearch{
    "duplicate-patient-search",
    {kSessionKey, kCompanyDir, {"path-piece", 2}, kSurname1, kSurname2, kName1, kName2, kPatient, kBirth},
    frames::current({.buffer = 1000,
                     .missing = missing::kq2_identified(missing::kUsers),
                     .all_slashes = true,
                     .description_names = true}),
    work};
const Endpoint kDuplicatePatientVariant{
    "duplicate-patient-search",
    {kSessionKey, kCompanyDir, kPathPiece, kSurname1, kSurname2, kName1, kName2, kPatient, kBirth},
    frames::current(
        {.missing = missing::kq2_identified(missing::kUsers), .company_record = true, .description_names = true}),
    work};
}  // namespace

#ifdef IPS_DUPLICATE_VARIANT
IPS_MODULE(kDuplicatePatientVariant)
#else
IPS_MODULE(kDuplicatePatientSearch)
#endif
