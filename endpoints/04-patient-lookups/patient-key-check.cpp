// patient-key-check: is this key in the company's patient file?  Answers
// "00|name|affiliation type|" or "01|blanks|0|" as one plain record.
#include "frame/endpoint.h"
#include "endpoints/04-patient-lookups/patient-row.h"
#include "records/archivo-pacientes.h"

namespace {
using namespace ips;
using namespace ips::patient_lookups;
namespace pa = rec::pacientes;

constexpr Item kPath{"path-piece", 2};
constexpr Item kPatient{"patient", 15};

void work(Request& req) {
  // "\\", the server-and-share item with every "/" as "\", "\", the company
  // directory and "\CONTROL\KQ-PACIE.DAT", in a field that holds it whole.
  File pacientes(req, rec::ARCHIVO_PACIENTES, req.company_name(rec::ARCHIVO_PACIENTES.default_name));
  pacientes.open_input();

  std::string answer;
  if (pacientes.read_by_key(req.item(kPatient.name))) {
    answer = join({"00", pacientes.rec.get(pa::NOMBRE), unsigned_image(pacientes.rec.get(pa::TIPO_AFIL)), ""});
  } else {
    answer = join({"01", fit("", pa::NOMBRE.width), "0", ""});
  }
  pacientes.close();
  req.answer(answer);
}

const Endpoint kPatientKeyCheck{"patient-key-check", {kSessionKey, kCompanyDir, kPath, kPatient},
                                frames::current({.buffer = 500,
                                                 .missing = missing::kq2_identified(missing::kUsers),
                                                 .all_slashes = true,
                                                 .description_names = true}),
                                work,
                                {&rec::ARCHIVO_PACIENTES},
                                {answers::kRecord},
                                "Tells whether a patient key exists in the company's patient file"};
}  // namespace

IPS_MODULE(kPatientKeyCheck)
