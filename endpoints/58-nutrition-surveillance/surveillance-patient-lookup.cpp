// surveillance-patient-lookup: tells the surveillance screens whether a
// patient identification is on the company's patient master and under which
// name: "00|" then the found mark ("00", or two blanks) and the 54-character
// name as stored (blanks when there is none), 60 characters.  The 2019 frame:
// every answer through the FRAMEWORKS page, the web data folder
// "D:\prognoval\DATOS\", an 8-character company directory, a missing web
// configuration created (its user item ".") and answered "Va"; file errors
// in the 1,104-character message record.  The answer starts blank on every
// request.  Only reads.
#include <string>

#include "frame/endpoint.h"
#include "records/archivo-pacientes.h"

namespace {
using namespace ips;
namespace p = rec::pacientes;

constexpr const char* kIdentifier = "surveillance-patient-lookup";

void work(Request& req) {
  File pac(req, rec::ARCHIVO_PACIENTES, req.company_name("\\CONTROL\\KQ-PACIE.DAT", 60));
  pac.error_text = "ARCHIVO-PACIENTES-" + std::string(kIdentifier);
  pac.error_detail = std::string(pac.name.field());
  pac.open_input();
  std::string mark = "  ", name(54, ' ');
  if (pac.read_by_key(req.item("cod-pac"))) {
    mark = "00";
    name = std::string(pac.rec.get(p::NOMBRE));
  }
  pac.close();
  req.answer(join({"00", mark, name}));
}

constexpr FrameBuild frame() {
  return frames::oldest({.buffer = 100,
                         .session_equal = true,
                         .create = ConfigCreate::WriteOnUpdate,
                         .create_sets_dot = true,
                         .missing = missing::va_error_record(),
                         .description_names = true});
}

const Endpoint kSurveillancePatientLookup{kIdentifier,
                                          {kSessionKey, kOlderCompanyDir, {"path-piece", 2}, {"cod-pac", 15}},
                                          frame(),
                                          work,
                                          {&rec::ARCHIVO_PACIENTES},
                                          {answers::kFrameworksRecord},
                                          "Tells the nutrition-surveillance screens whether a patient exists, with the name"};
}  // namespace

IPS_MODULE(kSurveillancePatientLookup)
