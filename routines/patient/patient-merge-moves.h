// patient-merge-moves: the record moves that give the records of one patient
// identifier (the origin) to another (the destination), for the patient
// merge and the patient identifier change: the service vouchers with their
// change stamp, the laboratory results of a voucher, the glosas, the
// appointments of one agenda file, the accident claim forms and the bed
// census.
//
// Each step visits once, in the order of the file's patient key, the
// records that carry the origin when it reaches them: the scan goes on from
// its position across its own rewrites and re-keys, so a record that stays
// is never met again and a moved one never twice.  Every move goes through
// record-rekey: a record whose prime key holds the patient (an appointment)
// is written under its new key before the old one is deleted; the others are
// rewritten in one piece.  A record whose destination key is taken (an
// appointment of the destination at the same hour, a glosa whose unique
// account-and-patient key the destination holds) stays as it is, under the
// origin: the merge keeps it in the list of records not moved and goes on;
// the identifier change, which deletes the origin's patient record at its
// end, is refused there with the file's duplicate status "22" (Taken::Refused).
// Failing statuses go to the file's error procedure of the calling request;
// every move is noted in the log, so that a caller that runs the moves
// through putting_back_on_failure puts back what moved before the failure.
//
// The origin and the destination must differ: the caller refuses equal ones.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/frame.h"
#include "routines/common/record-rekey-move.h"

namespace ips::routines {

// The change stamp of a moved voucher: operator code (4), date (8 digits,
// year, month, day) and time (4 digits, hour and minute).
struct VoucherStamp {
  std::string operator_code;
  std::string date;
  std::string time;
};

// Whether a voucher of any voucher file (all_voucher_file_names) names the patient: one
// positioning on the vouchers' patient key a file, no voucher read.  The
// checks a front end asks before a change or a merge look where the moves
// do.
bool patient_has_voucher(Request& req, std::string_view patient);

class PatientMoves {
 public:
  // What a record whose destination key another record holds does: it is
  // kept (listed in kept()) and the moves go on, or the request is refused
  // with the file's "22".
  enum class Taken { Kept, Refused };
  PatientMoves(Request& req, std::string_view origin, std::string_view destination, Taken taken = Taken::Kept);

  // Whether the laboratory results of a voucher move with it: the voucher
  // classes "2" and "7" of the laboratory, also in the form of the class
  // digit with its zone ("B", "G").
  static bool laboratory_voucher(const Record& voucher);

  const std::string& origin() const { return origin_; }
  const std::string& destination() const { return destination_; }

  // The vouchers of `vouchers` (FACTURA-SERVICIOS, open i-o) that carry the
  // origin take the destination and `stamp`; every other byte stays as
  // read.  `after` is called with each moved voucher (its results, a
  // routine's call) before the scan goes on.
  void vouchers(File& vouchers, const VoucherStamp& stamp, const std::function<void(const Record&)>& after);
  // The same in every voucher file (all_voucher_file_names), one after the other:
  // each opened i-o (a missing one is the file's error), its vouchers
  // moved, the request's writes committed and the file closed before the
  // next.  `after` gets the file as well.  The caller opens the results
  // that move with the vouchers before this, so that every commit writes
  // them ahead of the vouchers, and commits in steps of its own of fewer
  // than the thousand changes after which a file commits alone (or holds
  // its commits): a run cut short then leaves no moved voucher whose
  // results stay behind, and a second run moves what the first left.
  void every_voucher_file(const VoucherStamp& stamp, const std::function<void(File&, const Record&)>& after);
  // The laboratory results of one voucher (RESULTADOS-LAB, open i-o): every
  // result whose first 9 key characters are `voucher_key` takes the
  // destination.
  void lab_results(File& results, std::string_view voucher_key);
  // The glosas (ARCHIVO-GLOSAS, not open): a file that does not open is
  // passed over.
  void glosas(File& glosas);
  // The appointments of one agenda file (ARCHIVO-CITAS, not open): a file
  // that does not open is passed over.
  void appointments(File& appointments);
  // The accident claim forms (ARCHIVO-FURIPS, not open): a missing file is
  // made empty; any other failing open is the file's error.
  void claims(File& claims);
  // The beds (ARCHIVO-CAMAS-HOSP, not open; a missing file is the file's
  // error).  With `patients` (ARCHIVO-PACIENTES, open), the destination's
  // record is read before each bed changes, a missing one being no error.
  void beds(File& beds, File* patients = nullptr);

  // The records that stayed with the origin.
  const KeptRecords& kept() const { return kept_; }
  // The moves made so far.
  MoveLog& log() { return log_; }

 private:
  // Visits each record whose key `k` (field `patient`) holds the origin.
  void each_of_origin(File& file, int k, const Field& patient, const std::function<void(Record&)>& visit);
  // A record that stays because its destination key is taken.
  void taken(File& file, const Record& r);
  Request& req_;
  std::string origin_, destination_;
  Taken taken_;
  KeptRecords kept_;
  MoveLog log_;
};

}  // namespace ips::routines
