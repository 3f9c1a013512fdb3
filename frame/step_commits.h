// The steps of a tool that keeps what it did before a failure: a walk that
// does its items (lines of a file, records mended, headers recorded) one
// after another, each of them complete on its own and the same when done
// twice.  Every thousand items done, the request's writes are committed
// (Request::commit_writes), so that a failure takes back only the items
// since the last step and the tool run again does those once more.  A
// commit an item would cost a commit for each one (ten times the run of a
// large file); a thousand are one, as the loads commit theirs.
//
//   StepCommits steps(req);
//   while (reader.next()) {
//     ... the line stored ...
//     steps.done();
//   }
#pragma once

#include "frame/frame.h"

namespace ips {

class StepCommits {
 public:
  static constexpr long kItemsPerStep = 1000;

  explicit StepCommits(Request& req) : req_(req) {}

  // One item done: the step committed when it is the step's last.
  void done() {
    if (++done_ % kItemsPerStep == 0) req_.commit_writes();
  }

 private:
  Request& req_;
  long done_ = 0;
};

}  // namespace ips
