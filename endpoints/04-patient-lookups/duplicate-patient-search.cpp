// duplicate-patient-search: is there already a patient with the same full name
// and birth date as the one being entered?  The JSON list "DUPLICADO" holds
// one element: the last duplicate met before the scan ends, the cleared
// element when no patient has the name, or blank values.
//
// The second build (deployed as duplicate-patient-variant) lists every
// duplicate, reads the whole run of the name and takes its patient file from
// the company record.
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-pacientes.h"

namespace {
using namespace ips;
namespace pa = rec::pacientes;

constexpr Item kSurname1{"surname-1", 15};
constexpr Item kSurname2{"surname-2", 15};
constexpr Item kName1{"name-1", 12};
constexpr Item kName2{"name-2", 12};
constexpr Item kPatient{"patient", 15};
constexpr Item kBirth{"birth-date", 8};

// What the two builds do differently.
struct Build {
  bool every_duplicate;         // list each duplicate and read the whole run of the name
  size_t work_line;             // the working line the lines are built in
  bool from_company_record;     // the patient file the company record names
};
constexpr Build kFirstBuild{.every_duplicate = false, .work_line = 200, .from_company_record = false};
constexpr Build kVariantBuild{.every_duplicate = true, .work_line = 1024, .from_company_record = true};

struct Values {
  std::string name, id, eps, birth, city;
};

const Values kBlank{};
const Values kCleared{"", "", "", "00000000", "00000"};
Values filled_values(const Record& r) {
  return {r.str(pa::NOMBRE), r.str(pa::COD), r.str(pa::EPS), r.str(pa::NACIM), r.str(pa::MUNICIPIO) + "  "};
}

// The 147-character element; the stored values keep their width and cannot
// break the line.
JsonElement element(const Values& v) {
  JsonElement e;
  e.pair("NOMBRES", v.name, pa::NOMBRE.width)
      .pair("CEDULA", v.id, pa::COD.width)
      .pair("EPS", v.eps, pa::EPS.width)
      .pair("FECHA", v.birth, pa::NACIM.width)
      .pair("CIUDA", v.city, 5, {.after_colon = 1});
  return e;
}

NameField patient_file(Request& req, const Build& b) {
  if (b.from_company_record) return req.patient_name();
  // "\\", the server-and-share item with every "/" as "\", "\", the company
  // directory and "\CONTROL\KQ-PACIE.DAT".
  return req.company_name(rec::ARCHIVO_PACIENTES.default_name);
}

void work(Request& req, const Build& b) {
  const std::string wanted_name = fit(req.item(kSurname1.name), 15) + fit(req.item(kSurname2.name), 15) +
                                  fit(req.item(kName1.name), 12) + fit(req.item(kName2.name), 12);
  const std::string wanted_birth = fit(req.item(kBirth.name), 8);
  const std::string own_id = fit(req.item(kPatient.name), 15);

  File pacientes(req, rec::ARCHIVO_PACIENTES, patient_file(req, b));
  pacientes.open_input();
  JsonList list(req, "DUPLICADO", {.line_width = b.work_line});

  Values v = kBlank;
  pacientes.rec.put(pa::NOMBRE, wanted_name);
  if (!pacientes.start(1, Relation::Equal)) {
    v = kCleared;
  } else {
    while (pacientes.next()) {
      // Past the run of the requested name nothing can match any more.
      if (pacientes.rec.get(pa::NOMBRE) != wanted_name) break;
      if (!b.every_duplicate && pacientes.rec.get(pa::COD) == own_id) break;
      if (pacientes.rec.get(pa::NACIM) != wanted_birth) continue;
      v = filled_values(pacientes.rec);
      if (b.every_duplicate) list.add(element(v));
    }
    if (b.every_duplicate) v = kCleared;
  }
  list.close(element(v));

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
    [](Request& req) { work(req, kFirstBuild); },
    {&rec::ARCHIVO_PACIENTES},
    {answers::kList},
    "Tells whether the patient file holds a patient with the same names and birth date"};
const Endpoint kDuplicatePatientVariant{
    "duplicate-patient-search",
    {kSessionKey, kCompanyDir, kPathPiece, kSurname1, kSurname2, kName1, kName2, kPatient, kBirth},
    frames::current(
        {.missing = missing::kq2_identified(missing::kUsers), .company_record = true, .description_names = true}),
    [](Request& req) { work(req, kVariantBuild); },
    {&rec::ARCHIVO_PACIENTES},
    {answers::kList},
    "Tells whether the patient file holds a patient with the same names and birth date (variant)"};
}  // namespace

#ifdef IPS_DUPLICATE_VARIANT
IPS_MODULE(kDuplicatePatientVariant)
#else
IPS_MODULE(kDuplicatePatientSearch)
#endif
