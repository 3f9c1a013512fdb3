// operator-mapping-save: the laboratory user codes' equivalences
// (EQUIVALENCIAS-OPERADOR).  "7" creates the equivalence of a code that has
// none, "8" replaces the operator code and the number of one that has one,
// "9" deletes it; each answers "00|CORRECTO".  A create of a code on file, a
// change of a code that is not, and any other action code write nothing and
// answer "99|ERROR".  A number that another code carries makes the write or
// rewrite the file's "22".  Errors of the file carry the identifier as text
// and the file's name as detail.
#include "frame/endpoint.h"
#include "frame/maintain.h"
#include "records/equivalencias-operador.h"

namespace {
using namespace ips;
namespace e = rec::equi_ope;

// 54 characters: the status, the message in 30, and 20 blanks.
std::string answer_record(std::string_view status, std::string_view text) {
  return join({status, fit(text, 30), std::string(20, ' ')});
}

void work(Request& req) {
  File equivalencias(req, rec::EQUIVALENCIAS_OPERADOR, req.data_name(rec::EQUIVALENCIAS_OPERADOR.default_name));
  equivalencias.error_text = req.identifier();
  equivalencias.error_detail = equivalencias.name.field();
  // One open for update: the code's record stays locked from its read to the change.
  equivalencias.open_io();
  const std::string_view action = req.item("action");
  SaveResult done = SaveResult::Exists;  // an action code of no meaning is refused
  if (action == "7" || action == "8" || action == "9") {
    done = save_record(equivalencias, save_action(action), req.item("lab-code"), [&](Record& r) {
      r.initialize();  // the whole record from the request, the reserve blank
      r.put(e::LAB, req.item("lab-code"));
      r.put(e::OPERADOR, req.item("operator-code"));
      r.put(e::ID, req.item("operator-id"));
    });
  }
  equivalencias.close();
  req.answer(done == SaveResult::Done ? answer_record("00", "CORRECTO") : answer_record("99", "ERROR"));
}

const Endpoint kOperatorMappingSave{"operator-mapping-save",
                                    {kSessionKey, {"company-dir", 8}, {"path-piece", 2}, {"action", 1},
                                     {"lab-code", 5}, {"operator-code", 4}, {"operator-id", 10, true}},
                                    frames::current({.buffer = 500,
                                                     .create = ConfigCreate::WriteOnUpdate,
                                                     .missing = missing::vali(),
                                                     .all_slashes = true}),
                                    work,
                                    {&rec::EQUIVALENCIAS_OPERADOR},
                                    {answers::kRecord},
                                    "Creates, changes or deletes one operator equivalence"};
}  // namespace

IPS_MODULE(kOperatorMappingSave)
