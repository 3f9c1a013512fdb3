// drug-equivalence-lookup: the benefit-plan equivalent of one drug code
// (ARCHIVO-EQUIV-POS), answered as the one line of a list: the equivalent
// code of the drug's first pair in double quotes, in a line of 90
// characters.  A code without a pair is "KQ-1" / "08".  The code is looked
// up as posted, by its first 11 characters; the answered code keeps its
// trailing blanks, a stored double quote going out as a blank and a
// backslash as "/" so that the line stays a JSON string.  A missing
// equivalence file is answered at its open.  The frame's files answer their
// failures with their descriptions' names.
#include "frame/endpoint.h"
#include "frame/json.h"
#include "records/archivo-equiv-pos.h"

namespace {
using namespace ips;
namespace q = rec::equiv_pos;

void work(Request& req) {
  File equivalences(req, rec::ARCHIVO_EQUIV_POS, req.data_name("PROG\\DATOS\\KQ-EQUIVPOS.DAT", 70));
  equivalences.open_input();
  equivalences.rec.put(q::CODIGO, req.item("drug-code"));
  if (!equivalences.start(0, Relation::Equal, q::CODIGO.width)) {
    equivalences.close();
    req.fail_kq1("08");
  }
  if (equivalences.next()) req.line(fit("\"" + json_text(equivalences.rec.get(q::EQUIVALENTE)) + "\"", 90));
  equivalences.close();
  req.end_list();
}

const Endpoint kDrugEquivalenceLookup{"drug-equivalence-lookup",
                                      {kSessionKey, kCompanyDir, kPathPiece, {"drug-code", 11}},
                                      frames::current({.missing = missing::vali(),
                                                       .all_slashes = true,
                                                       .description_names = true}),
                                      work,
                                      {&rec::ARCHIVO_EQUIV_POS},
                                      {answers::kList},
                                      "Answers a drug's benefit-plan equivalent code"};
}  // namespace

IPS_MODULE(kDrugEquivalenceLookup)
