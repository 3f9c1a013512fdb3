// atc-medicine-check: one medicine of the ATC catalogue (ARCHIVO-ATC) by its
// code, as posted (its first 11 characters): "00", its description and its
// concentration as stored, byte for byte; a code not on file is "01" with
// both blank.  Its error answers carry the identifier of the catalogue's
// list, "atc-medicine-list".  A missing catalogue is answered at its open.
// The frame's files answer their failures with their descriptions' names.
#include "frame/endpoint.h"
#include "records/archivo-atc.h"

namespace {
using namespace ips;
namespace a = rec::atc;

void work(Request& req) {
  File catalogue(req, rec::ARCHIVO_ATC, req.data_name("PROG\\DATOS\\KQ-MEDATC.DAT"));
  catalogue.open_input();
  const bool found = catalogue.read_by_key(req.item("code"));
  const std::string description = found ? std::string(catalogue.rec.get(a::DESCRIP)) : "";
  const std::string concentration = found ? std::string(catalogue.rec.get(a::CONCENTRADO)) : "";
  catalogue.close();
  req.answer(join({found ? "00" : "01", fit(description, a::DESCRIP.width), fit(concentration, a::CONCENTRADO.width)}));
}

const Endpoint kAtcMedicineCheck{"atc-medicine-list",
                                 {kSessionKey, {"company-dir", 21}, {"unused", 2}, {"code", 11}, {"unused", 4}},
                                 frames::current({.buffer = 100,
                                                  .missing = missing::vali(),
                                                  .description_names = true}),
                                 work,
                                 {&rec::ARCHIVO_ATC},
                                 {answers::kRecord},
                                 "Answers one medicine of the ATC catalogue, or all of them"};
}  // namespace

IPS_MODULE(kAtcMedicineCheck)
