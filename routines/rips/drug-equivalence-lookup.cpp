// drug-equivalence-lookup: the benefit-plan equivalent of a drug code.

#include "routines/rips/drug-equivalence-lookup.h"

#include <cstring>

#include "records/archivo-equiv-pos.h"
#include "routines/call-block.h"

namespace ips::routines {

namespace q = rec::equiv_pos;

DrugEquivalenceBlock::DrugEquivalenceBlock() {
  blank_block(*this);
}

void DRUG_EQUIVALENCE_LOOKUP(Request& req, DrugEquivalenceBlock& b) {
  NameField name(100, rtrim(std::string_view(b.server, sizeof b.server)));
  name.append(rec::ARCHIVO_EQUIV_POS.default_name);
  File equivalences(req, rec::ARCHIVO_EQUIV_POS, name);
  equivalences.routine = true;
  const std::string drug(b.drug, sizeof b.drug);
  try {
    equivalences.open_input();
    Record& r = equivalences.rec;
    r.clear();
    r.put(q::CODIGO, drug);
    // The first pair of the code: positioned on the key's first 11
    // characters (the drug code), the record positioned at read.
    if (equivalences.start(0, Relation::Equal, q::CODIGO.width) && equivalences.next())
      std::memcpy(b.equivalent, r.get(q::EQUIVALENTE).data(), sizeof b.equivalent);
    equivalences.close();
  } catch (const RoutineFailure& failure) {
    std::string c(failure.status.str());
    c[1] = as_digit(c[1]);
    std::memcpy(b.code, c.data(), 2);
    move_text(b.message, sizeof b.message, failure.name.substr(0, 70));
  }
}

}  // namespace ips::routines
