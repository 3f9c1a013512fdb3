// What the two folio transfers share (the clinical-history folio,
// history-folio-transfer, and the dental folio, dental-folio-transfer): the
// named form fields, the two queries the front end asks before a transfer
// ("paso" "1", whether the origin folio exists; "2", the next free folio
// number of the destination patient in the destination branch) and the
// linked-folio gate (the origin patient has a folio that matches the linked
// branch "suc_lnk", "**" for any, and number "folio_lnk", 999999 for any of
// the branch).
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"

namespace ips::folio {

struct Form {
  std::string origin_patient, destination_patient, origin_folio, destination_folio;
  std::string linked_branch;  // 2 characters, "**": any folio of the origin
  std::string linked_number;  // 6 digits, "999999": any folio of the branch
  std::string paso;

  explicit Form(Request& req);
  std::string origin_key() const { return origin_patient + origin_folio; }
  std::string destination_key() const { return destination_patient + destination_folio; }
};

// "paso" "1": reads the origin folio in `histories` (not open) and answers
// "00" when it is there, `missing` when not.
void existence_check(Request& req, File& histories, const Form& f, std::string_view missing);

// "paso" "2": the number after the highest folio of the destination patient
// in the destination branch (000001 when it has none), answered in 6 digits;
// "KQ-2" / "Datos incompletos" when the branch or the patient is blank.  A
// branch whose folios reach 999999 has no next number: "KQ-2" / "NO HAY
// FOLIO LIBRE".
void next_folio_number(Request& req, File& histories, const Form& f);

// The gate over `histories` (open): true when the origin patient has a folio
// that matches the linked folio.
bool linked_folio_found(File& histories, const Form& f);

}  // namespace ips::folio
