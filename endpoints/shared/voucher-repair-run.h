// The voucher repair run: the road that the one-off repairs of stored service
// vouchers share (the field repairs, the article repairs and the deletion
// tools).  The company's voucher file is opened (for update, or for input
// where the tool only reads), positioned by a key, read on in that key's
// order and each voucher handed to the tool's step, which tests it, changes
// it and sends its list lines; the run rewrites in place (or deletes),
// through the handle that read it for update, every voucher the step asks it
// to.
//
// The scan position is the key value and write sequence of the voucher last
// read (platform/files/engine.h): a rewrite that changes the very key walked,
// or a write or delete made through another handle of the file, neither
// repeats nor skips a voucher.
//
//   RepairRun run(req, "voucher-window-fix");
//   if (!run.position(2, Relation::GreaterEqual, first)) run.fail_no_movement();
//   JsonList list(req, "DATOS");
//   run.walk([&](Record& v) {
//     if (v.get(fs::FECHA) > last) return Step::End;
//     ...
//     return Step::Rewrite;
//   });
//   list.close_line(closing.closed());
//   run.close();
//   req.end_list();
#pragma once

#include <string>
#include <string_view>

#include "frame/builds.h"
#include "frame/frame.h"
#include "records/factura-servicios.h"
#include "vocabulary/fixed.h"
#include "routines/common/record-rekey-move.h"

namespace ips::repair {

// What the step makes of the voucher it was handed.
enum class Step {
  Pass,     // not selected, or nothing to write: read on
  Rewrite,  // rewrite it, then read on
  Delete,   // delete it, then read on (the deletion tools)
  End,      // beyond the range: the walk ends (the voucher is not touched)
};

// The identifier most field repairs answer with, and the detail of their
// voucher file's error answers.
inline constexpr const char* kPrintHeader = "invoice-print-header";
inline constexpr const char* kWindowDetail = "voucher-window-fix";

// The frame of the field repairs: the session checked on its identifier, a
// missing web configuration answered by its file's error procedure, a blank
// one "Vali" / "Falta configurar usuario" / "Kq", the session and web
// configuration files named by their descriptions with the detail
// "invoice-print-header".
inline constexpr FrameBuild kRepairFrame = frames::current({.session_equal = true,
                                                            .missing = missing::vali(),
                                                            .description_names = true,
                                                            .frame_detail = kPrintHeader});
// The same that reads the company record.
inline constexpr FrameBuild kRepairFrameCompany = frames::current({.session_equal = true,
                                                                   .missing = missing::vali(),
                                                                   .company_record = true,
                                                                   .description_names = true,
                                                                   .frame_detail = kPrintHeader});
// The frames of the repairs that answer with their own identifier: the
// same, the frame files' details being that identifier.
inline constexpr FrameBuild kOwnRepairFrame = frames::current({.session_equal = true,
                                                               .missing = missing::vali(),
                                                               .description_names = true});
inline constexpr FrameBuild kOwnRepairFrameCompany = frames::current({.session_equal = true,
                                                                      .missing = missing::vali(),
                                                                      .company_record = true,
                                                                      .description_names = true});

// The voucher lines the repairs visit in each voucher (lines 1 to 30).
inline constexpr int kRepairLines = rec::factura_servicios::kItemLines;

class RepairRun {
 public:
  // The company's voucher file ("\CONTROL\KQ-FACSA.DAT"), opened in `mode`;
  // `detail` is the detail of its error answers, whose text is its full name.
  RepairRun(Request& req, std::string_view detail, OpenMode mode = OpenMode::InputOutput);
  // Another file of the voucher layout under `name` (a class file).
  RepairRun(Request& req, const NameField& name, std::string_view detail, OpenMode mode = OpenMode::InputOutput);
  RepairRun(const RepairRun&) = delete;
  RepairRun& operator=(const RepairRun&) = delete;

  File vouchers;
  Record& voucher() { return vouchers.rec; }

  // Positions key `k` (0 the voucher key, 2 the date, 3 the invoice, 5 the
  // patient) at `value`, compared on its first `length` bytes (0: the whole
  // key): false when no voucher qualifies.  The value goes into the key's
  // bytes of the record area.
  bool position(int k, Relation rel, std::string_view value, uint32_t length = 0);
  // The start error of the positioned walks: the positioning's status and
  // two blanks, the voucher file's full name, "SIN MOV" (or `detail`).
  [[noreturn]] void fail_no_movement(std::string_view detail = "SIN MOV");

  // Reads on from the position (from the first voucher in voucher-key order
  // when there was none) and hands each voucher to `step` until it answers
  // End or the file ends.
  template <class StepFn>
  void walk(StepFn&& step) {
    while (vouchers.next()) {
      Step s = step(vouchers.rec);
      if (s == Step::End) return;
      if (s == Step::Rewrite) vouchers.rewrite_must();
      if (s == Step::Delete) {
        vouchers.erase_must();
        if (deleted_) deleted_->add(vouchers.rec);
      }
      if (each_step_ && (s == Step::Rewrite || s == Step::Delete)) {
        req_.commit_writes();
        if (deleted_) deleted_->committed();
      }
    }
  }

  // From now on every voucher the walk rewrites or deletes is committed at
  // once, for a repair whose changes stay when a later voucher or file
  // fails: each voucher lands whole, and the failing one is taken back.
  void committing_each_step() { each_step_ = true; }

  // The walk of the drug and supply vouchers (class 0) in date order up to
  // `last`: `line(voucher, n)` for each of lines 1 to 30, true when it
  // changed the line; a voucher with a changed line is rewritten once.  The
  // walk ends at the first voucher dated after `last`.
  template <class LineFn>
  void walk_drug_lines(std::string_view last, LineFn&& line) {
    namespace fs = rec::factura_servicios;
    walk([&](Record& v) {
      if (v.get(fs::FECHA) > last) return Step::End;
      if (digit_value(v.get(fs::CL)[0]) != 0) return Step::Pass;
      bool changed = false;
      for (int n = 1; n <= kRepairLines; ++n) changed = line(v, n) || changed;
      return changed ? Step::Rewrite : Step::Pass;
    });
  }

  // Notes in `deleted` every voucher the walk deletes from now on.
  void noting_deletions(routines::KeptRecords& deleted) { deleted_ = &deleted; }

  // Rewrites the voucher read now: for a step whose list line shows the
  // voucher as rewritten (it then answers Pass).
  void rewrite() {
    vouchers.rewrite_must();
    if (each_step_) req_.commit_writes();
  }
  void close() { vouchers.close(); }

 private:
  Request& req_;
  routines::KeptRecords* deleted_ = nullptr;
  bool each_step_ = false;
};

// A date of the installation's settings (8 digits YYYYMMDD), its default as
// given.
std::string date_setting(std::string_view name, std::string_view fallback);

}  // namespace ips::repair
