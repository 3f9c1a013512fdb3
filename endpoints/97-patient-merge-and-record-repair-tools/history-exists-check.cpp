// history-exists-check: tells whether the clinical history holds a folio of
// the patient identification that begins the history key of the request
// (its folio part plays no part): the list line "PROCESO TERMINADO" between
// double quotes when one does, "KQ-1" / "08" when none does.  It reads no
// record and changes nothing.
#include "frame/endpoint.h"
#include "records/historia-clinica.h"

namespace {
using namespace ips;

constexpr const char* kIdentifier = "history-exists-check";

void work(Request& req) {
  File histories(req, rec::HISTORIA_CLINICA, req.data_name(rec::HISTORIA_CLINICA.default_name));
  histories.open_input();
  histories.rec.clear();
  histories.rec.put(at(0, 15), req.item("history-key").substr(0, 15));
  if (!histories.start(0, Relation::Equal, 15)) {
    histories.close();
    req.fail_kq1("08");
  }
  req.line("\"PROCESO TERMINADO\"");
  histories.close();
  req.end_list();
}

const Endpoint kHistoryExistsCheck{
    kIdentifier,
    {kSessionKey, kCompanyDir, kPathPiece, {"unused", 1}, {"history-key", 23}, {"unused", 15}},
    frames::kSessionEqualCompanyUpdatedKq2,
    work,
    {&rec::HISTORIA_CLINICA},
    {answers::kList},
    "Tells whether a patient has clinical-history folios"};

}  // namespace

IPS_MODULE(kHistoryExistsCheck)
