// diagnosis-code-check: whether the diagnosis catalogue (ARCHIVO-ENFERMEDAD)
// holds, within the three-character category of a posted code, a code of the
// same type whose fourth character is not "X".  The code comes in the form
// of the catalogue's key (the type digit and the four-character code); its
// fourth code character plays no part.  The answer is always "00" and the
// mark: "93" when such a code is on file, "00" when not.
#include "frame/endpoint.h"
#include "records/archivo-enfermedad.h"

namespace {
using namespace ips;
namespace e = rec::enfermedad;

void work(Request& req) {
  File catalogue(req, rec::ARCHIVO_ENFERMEDAD, req.data_name("PROG\\DATOS\\KQ-ARCHENF.DAT", 70));
  catalogue.open_input();
  // The type and the category, then a blank: the first key of the category.
  const std::string category(req.item("code").substr(0, 4));
  std::string mark = "00";
  catalogue.rec.put(e::LLAVE, category + " ");
  if (catalogue.start(0, Relation::GreaterEqual)) {
    while (catalogue.next()) {
      std::string_view key = catalogue.rec.get(e::LLAVE);
      if (key.substr(0, 4) != category) break;
      if (key[4] == 'X') continue;
      mark = "93";
      break;
    }
  }
  catalogue.close();
  req.answer(join({"00", mark}));
}

const Endpoint kDiagnosisCodeCheck{"diagnosis-code-check",
                                   {kSessionKey, {"company-dir", 20}, {"unused", 2}, {"code", 5}},
                                   frames::current({.buffer = 100, .missing = missing::vali()}),
                                   work,
                                   {&rec::ARCHIVO_ENFERMEDAD},
                                   {answers::kRecord},
                                   "Tells whether a diagnosis category holds a code other than its \"X\" code"};
}  // namespace

IPS_MODULE(kDiagnosisCodeCheck)
