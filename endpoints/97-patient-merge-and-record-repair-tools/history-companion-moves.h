// The companion records of a clinical-history folio moved with it to another
// history key (patient and folio), in this order: the evolution notes with
// their detailed text in the files of every year slot, the clinical
// documents, the dispensing records of every year and the justifications of
// drugs outside the benefit plan.  Each record is written under its new key
// before its old key is deleted; a record whose new key is taken stays
// where it is and is added to `kept`.  A year without its evolution-note
// file, or a note that moves while its year has no detailed-evolution file,
// ends the request with that file's "35"; a year without its dispensing file
// is passed over.  What moved before a failure stays moved.
#pragma once

#include <string_view>

#include "frame/frame.h"
#include "routines/common/record-rekey-move.h"

namespace ips::folio {

struct HistoryMove {
  std::string origin_patient, origin_folio, destination_patient, destination_folio;
  std::string origin_key() const { return origin_patient + origin_folio; }
  std::string destination_key() const { return destination_patient + destination_folio; }
};

void move_companion_records(Request& req, const HistoryMove& move, routines::KeptRecords& kept);

}  // namespace ips::folio
