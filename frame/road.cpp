// The road every request runs, from the web server's call to its answer
// (frame/frame.h tells the steps).
#include "frame/frame.h"

#include <chrono>
#include <cstdint>
#include <exception>
#include <thread>

#include "frame/endpoint.h"
#include "frame/frame_pages.h"
#include "platform/common/log.h"
#include "platform/files/commit_hold.h"
#include "platform/files/held_take_back.h"
#include "platform/files/short_run.h"
#include "platform/web/web_state.h"

namespace ips {

using namespace frame_pages;

// A request's writes are one commit, made as its answer goes out (or by
// its own steps: commit_writes).  A request that fails or refuses takes
// back what it wrote after its last commit before the error page goes out
// (platform/files/held_take_back.h): the page's commit then commits
// nothing of it, and the files stand as before the request.
int Request::run() {
  const FrameBuild& b = build();
  files::hold_commits(true);
  try {
    try {
      web_call(web::COBW3_INIT(&block_), IPS_WHERE);
      buffer_ = field("datosh", std::min<size_t>(b.buffer, 1024));
      if (b.whole_datosh) {
        const web::RequestState* state = web::state_of(block_.ecb);
        const std::string* whole = state ? state->field("datosh") : nullptr;
        if (whole && whole->size() > buffer_.size()) buffer_ = *whole;
      }
      split();
      take_clock();
      if (endpoint_->before_session) endpoint_->before_session(*this);
      if (b.folder == WebFolder::Newest) webdir_ = fit(module_folder(), 50);
      if (b.session_check && session_item_ >= 0) check_session();
      read_web_config();
      build_roots();
      if (b.company_record) read_company_record();
      working_ = true;
      endpoint_->work(*this);
    } catch (const ErrorExit&) {
      files::take_back_held_writes();
      if (!answered_ && !files::moved() && !runs_again()) error_exit();
    } catch (const RoutineFailure& f) {
      // A routine's failure that its caller did not take.
      files::take_back_held_writes();
      message_ = {std::string(f.status.str()) + "  ", f.name, identifier()};
      if (!answered_ && !files::moved() && !runs_again()) error_exit();
    } catch (const std::exception& e) {
      files::take_back_held_writes();
      log::request_line(identifier() + ": unexpected failure: " + e.what());
      message_ = {"99  ", "ERROR INTERNO", identifier()};
      if (!answered_ && !files::moved()) error_exit();
    } catch (const MovedAway&) {
      // Moved from a short run: nothing of it stays and nothing is
      // answered; its caller runs it again from its start.
      files::take_back_held_writes();
    }
    web_call(web::COBW3_FREE(&block_), IPS_WHERE);
  } catch (const WebCallFailed& w) {
    // Not answered: the request's end must not commit what its steps left.
    files::take_back_held_writes();
    log::request_line(identifier() + ": web interface call failed at " + w.where + ": " + w.reason);
  } catch (const MovedAway&) {
    // Moved while the error exit answered (its page's commit would have
    // waited for another's): as above, nothing of it stays.
    files::take_back_held_writes();
  }
  return 1;
}

// A request refused a wait that would have closed a circle of waits is
// taken back whole: nothing of it is stored and nothing answered.  It runs
// again from its start once the other request had a moment to end, as the
// clerk would send it again; after kRunsAgain runs it is answered the
// refusal.
bool Request::runs_again() {
  if (again_ >= kRunsAgain || repeats_sent_ || !files::refused_for_circle()) return false;
  // Run short, it runs again on a worker, not here (platform/files/short_run.h).
  if (files::moves_before_lasting_change()) return true;
  run_again_ = true;
  return true;
}

int run_endpoint(IPS_ECB* ecb, const Endpoint& endpoint) {
  try {
    for (int again = 0;; ++again) {
      if (again > 0) {
        // Apart from the other request's next step: a few hundred microseconds, more each time.
        thread_local uint32_t seed = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&seed));
        seed = seed * 1664525u + 1013904223u;
        std::this_thread::sleep_for(std::chrono::microseconds(200 * again + (seed >> 22)));
      }
      Request req(ecb, endpoint, again);
      const int rc = req.run();
      if (!req.run_again()) return rc;
    }
  } catch (const std::exception& e) {
    log::request_line(endpoint.identifier + ": request failed before it could be answered: " + e.what());
    return 1;
  } catch (...) {
    log::request_line(endpoint.identifier + ": request failed before it could be answered");
    return 1;
  }
}

}  // namespace ips
