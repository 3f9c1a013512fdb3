// appointment-key-lookup: whether the clinical appointment file
// "PROG\HC\DATOS\KQ-AGEND.DAT" of the data root holds an appointment of a
// patient: the plain
// answer "00" when one carries the identification (all 15 characters), "9F"
// when none does.  Read only.  Its file errors name appointments-by-hour.
#include "frame/endpoint.h"
#include "records/archivo-citas.h"

namespace {
using namespace ips;
namespace c = rec::citas;

constexpr int kPatientKey = 2;

void work(Request& req) {
  File citas(req, rec::ARCHIVO_CITAS, req.data_name("PROG\\HC\\DATOS\\KQ-AGEND.DAT", 70));
  citas.open_input();
  citas.rec.initialize();
  const bool found = citas.read_by_key(req.item("patient"), kPatientKey);
  citas.close();
  req.answer(found ? "00" : "9F");
}

const Endpoint kEndpoint{"appointments-by-hour",
                         {kSessionKey, kCompanyDir, kPathPiece, {"patient", 15}},
                         frames::current({.session_equal = true,
                                          .create = ConfigCreate::WriteOnOutput,
                                          .missing = missing::vali(missing::kUsers)}),
                         work,
                         {&rec::ARCHIVO_CITAS},
                         {answers::kRecord},
                         "Tells whether an appointment file holds an appointment for a given patient"};
}  // namespace

IPS_MODULE(kEndpoint)
