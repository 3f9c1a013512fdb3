// The form, the queries and the linked-folio gate of the folio transfers.

#include "endpoints/97-patient-merge-and-record-repair-tools/folio-transfer.h"

#include "frame/maintain.h"

namespace ips::folio {

namespace {
// Blank or all NUL characters.
bool empty_value(std::string_view s) { return s.find_first_not_of(std::string_view(" \0", 2)) == std::string::npos; }
}  // namespace

// The fixed widths matter: 15 characters of patient and 8 of folio join into the 23-character
// history key, and the folio itself is 2 of branch and 6 of number. A "folio_lnk" of 1234567
// becomes "234567".
Form::Form(Request& req)
    : origin_patient(req.field("paciente_ori", 15)),
      destination_patient(req.field("paciente_des", 15)),
      origin_folio(req.field("folio_ori", 8)),
      destination_folio(req.field("folio_des", 8)),
      linked_branch(req.field("suc_lnk", 2)),
      // The number's text as the runtime converts it: its whole part, the
      // six low-order digits kept.
      linked_number(digits(text_to_unsigned_whole(req.field("folio_lnk", 18)).to_int() % 1000000, 6)),
      paso(req.field("paso", 2)) {}

void existence_check(Request& req, File& histories, const Form& f, std::string_view missing) {
  histories.open_input();
  const bool found = histories.read_by_key(f.origin_key());
  histories.close();
  answer_done_page(req, found ? "00" : missing);
}

void next_folio_number(Request& req, File& histories, const Form& f) {
  histories.open_input();
  const std::string branch = f.destination_folio.substr(0, 2);
  // Only the first two characters of the destination folio count here; its number part is ignored.
  if (empty_value(branch) || empty_value(f.destination_patient)) {
    histories.close();
    req.fail("KQ-2", "Datos incompletos", req.identifier());
  }
  histories.rec.clear();
  // Starts from the highest key the branch can hold and reads backwards, so one read finds the
  // last folio: with 000041 as the highest, the answer is 000042.
  histories.rec.put(at(0, 23), f.destination_patient + branch + "999999");
  long long next = 1;
  // The record found may belong to a lower branch or another patient, so both are compared; on a
  // mismatch the number stays 1.
  if (histories.start(0, Relation::LessEqual) && histories.previous() &&
      histories.rec.bytes(0, 15) == f.destination_patient && histories.rec.bytes(15, 2) == branch)
    next = read_unsigned(histories.rec.data() + 17, 6, 0).to_int() + 1;
  histories.close();
  // 999999 plus 1 would not fit the six digits of the key.
  if (next > 999999) req.fail("KQ-2", "NO HAY FOLIO LIBRE", req.identifier());
  answer_done_page(req, digits(next, 6));
}

// Leaves `histories` open with its record area overwritten, so a caller must read the folio it
// wants by key afterwards.
bool linked_folio_found(File& histories, const Form& f) {
  const bool any = f.linked_branch == "**";
  const bool any_number = f.linked_number == "999999";
  histories.rec.clear();
  bool positioned;
  if (any) {
    histories.rec.put(at(0, 15), f.origin_patient);
    positioned = histories.start(0, Relation::Equal, 15);
  } else if (any_number) {
    // Number 000000 sorts before the branch's other folios, but the start may land past the branch
    // or the patient, which the loop checks.
    histories.rec.put(at(0, 23), f.origin_patient + f.linked_branch + "000000");
    positioned = histories.start(0, Relation::GreaterEqual);
  } else {
    histories.rec.put(at(0, 23), f.origin_patient + f.linked_branch + f.linked_number);
    positioned = histories.start(0, Relation::Equal);
  }
  if (!positioned) return false;
  while (histories.next()) {
    if (histories.rec.bytes(0, 15) != f.origin_patient) return false;
    // With "**" the linked number is not looked at.
    if (any) return true;
    if (histories.rec.bytes(15, 2) != f.linked_branch) continue;
    if (any_number || histories.rec.bytes(17, 6) == f.linked_number) return true;
  }
  return false;
}

}  // namespace ips::folio
