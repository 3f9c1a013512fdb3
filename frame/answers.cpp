// The frame's answers: the page variables, the plain, list and error pages
// and the error exit.
#include "frame/frame.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <new>

#include "frame/builds.h"
#include "frame/frame_pages.h"
#include "frame/json.h"
#include "platform/common/log.h"
#include "platform/files/short_run.h"
#include "platform/web/web_state.h"

namespace ips {

using namespace frame_pages;

std::string join(std::initializer_list<std::string_view> fields) {
  std::string out;
  bool first = true;
  for (std::string_view f : fields) {
    if (!first) out.push_back('|');
    out.append(f);
    first = false;
  }
  return out;
}

namespace {
// A text as the web calls take it from a fixed-width area of `width`: cut to
// the width, without its trailing blanks and NUL bytes (passed over eight at
// a time: the areas are wide and mostly blank).
std::string_view as_in_area(std::string_view text, size_t width) {
  text = text.substr(0, std::min(text.size(), width));
  constexpr uint64_t kBlanks = 0x2020202020202020ull;
  size_t n = text.size();
  while (n >= 8) {
    uint64_t w;
    std::memcpy(&w, text.data() + n - 8, 8);
    if (w != kBlanks && w != 0) break;
    n -= 8;
  }
  while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\0')) --n;
  return text.substr(0, n);
}
}  // namespace

// The variable is handed to the request's page state as COBW3_SET_CNV would
// take it from the block's areas (the name at 30, the value at 1024), without
// the areas' round trip: two 1 KB moves and scans for every variable.  A blank
// name, or a block bound to no request, goes through the call, which answers
// them as it always has.
void Request::set_cnv(std::string_view name, std::string_view value) {
  const std::string_view n = as_in_area(name, sizeof(block_.cnv_name));
  web::RequestState* state = web::state_of(block_.ecb);
  if (n.empty() || !state) {
    move_text(block_.cnv_name, sizeof(block_.cnv_name), name);
    move_text(block_.cnv_value, sizeof(block_.cnv_value), value);
    web_call(web::COBW3_SET_CNV(&block_), IPS_WHERE);
  } else {
    try {
      state->set_conversion(n, as_in_area(value, sizeof(block_.cnv_value)));
    } catch (const web::RequestState::AnswerRefused& refused) {
      web::tell_refusal(block_.ecb, *state->refusal());
      throw WebCallFailed{IPS_WHERE, refused.what()};
    } catch (const std::bad_alloc&) {
      throw WebCallFailed{IPS_WHERE, "no memory"};
    } catch (const std::exception& e) {
      throw WebCallFailed{IPS_WHERE, e.what()};
    } catch (...) {
      throw WebCallFailed{IPS_WHERE, "an exception that is no std::exception"};
    }
  }
  if (name == "datosrecibidos") record_set_ = true;
}

void Request::set_repeat(std::string_view name, std::string_view value) {
  move_text(block_.cnv_name, sizeof(block_.cnv_name), name);
  move_text(block_.cnv_value, sizeof(block_.cnv_value), value);
  web_call(web::COBW3_SET_REPEAT(&block_), IPS_WHERE);
  repeats_sent_ = true;
}

void Request::output_step(std::string_view template_name) {
  block_.info_code = '4';
  web_call(web::COBW3_GET_REQUEST_INFO(&block_), IPS_WHERE);
  std::memset(block_.template_path, ' ', sizeof(block_.template_path));
  int32_t n = std::max<int32_t>(0, std::min<int32_t>(block_.result_length, 256));
  std::string built(block_.result, static_cast<size_t>(n));
  built += "\\";
  built += up_to_blank(fit(template_name, 60));
  move_text(block_.template_path, sizeof(block_.template_path), built);
  web_call(web::COBW3_PUT_HTML(&block_), IPS_WHERE);
}

void Request::commit_writes(const std::function<void()>& before_answer) {
  files::Status committed = scope_->commit();
  if (committed.ok()) return;
  if (committed == files::status::kMoved) throw MovedAway{};  // a step of a short run
  if (before_answer) before_answer();
  // The step's writes are refused at its commit: answered as a failing write
  // of the file whose commit failed would be, its name and the step's own
  // detail, and logged with why.
  std::string name = scope_->failed_path();
  for (const Written& w : written_) {
    if (w.local != scope_->failed_path()) continue;
    log::request_line(identifier() + ": file status " + std::string(committed.str()) + " on " + w.name +
                      ": committing: " + scope_->failed_why());
    fail(std::string(committed.str()) + "  ", w.text, w.detail);
  }
  log::request_line(identifier() + ": file status " + std::string(committed.str()) + " on " + name +
                    ": committing: " + scope_->failed_why());
  fail(std::string(committed.str()) + "  ", "ERROR AL GRABAR", identifier());
}

void Request::send(std::string_view template_name) {
  // A request that runs short and was moved answers nothing; one that
  // answers is settled where it runs by its answer's commit, or moved there
  // where that commit would wait for another's (platform/files/short_run.h).
  if (files::moved()) throw MovedAway{};
  // Every write of the request is committed before its answer goes out, also
  // those of files the error road left open.
  files::Status committed = scope_->commit_answer();
  if (committed == files::status::kMoved) throw MovedAway{};
  // The error exit's own page goes out whatever its commit gives: it answers
  // a failure already, and a file still open would fail the commit again.
  // Any other page, also a done answer on the error exit's page ("00" on
  // RECIBIDOSPLANO.ASPX), waits for its commit.
  if (!committed.ok() && !answered_ && !in_error_exit_) {
    // A write that cannot be committed is answered as failed, never as done:
    // as the file's own failure when the endpoint closed that file.
    message_ = {std::string(committed.str()) + "  ", "ERROR AL GRABAR", identifier()};
    std::string name = scope_->failed_path();
    for (const Written& w : written_) {
      if (w.local != scope_->failed_path()) continue;
      name = w.name;
      if (w.closed) message_ = {std::string(committed.str()) + "  ", w.text, w.detail};
      break;
    }
    log::request_line(identifier() + ": file status " + std::string(committed.str()) + " on " + name +
                      ": committing: " + scope_->failed_why());
    error_exit();
    return;
  }
  note_answer(template_name);
  output_step(template_name);
  answered_ = true;
}

void Request::note_written(std::string_view local, std::string_view text, std::string_view detail,
                           std::string_view name) {
  for (Written& w : written_) {
    if (w.local != local) continue;
    w.closed = false;
    return;
  }
  written_.push_back(Written{std::string(local), std::string(text), std::string(detail), std::string(name)});
}

void Request::note_closed(const std::string& local) {
  for (Written& w : written_)
    if (w.local == local) w.closed = true;
}

void Request::answer(std::string_view record) {
  answer_through(record, record_page(build()));
}

void Request::answer_through(std::string_view record, std::string_view template_name) {
  set_cnv("datosrecibidos", record);
  send(template_name);
}

void Request::answer_error_page(std::string_view error, std::string_view message) {
  set_cnv("ID-H", std::string(10, ' '));
  set_cnv("ERROR-H", fit(error, 60));
  set_cnv("MENSAJE1-H", fit(message, 2000).substr(0, 1024));
  set_cnv("MENSAJE2-H", std::string(60, ' '));
  send(kOlderErrorPage);
}

void Request::answer_message_page(std::string_view error, std::string_view message, std::string_view more) {
  set_cnv("ERROR-H", fit(error, 60));
  set_cnv("MENSAJE1-H", fit(message, 2000).substr(0, 1024));
  set_cnv("MENSAJE2-H", fit(more, 1000));
  send(build().message_page);
}

// A list line goes straight into the answer's conversion: what
// COBW3_SET_REPEAT keeps of the 1024-character area (the text without its
// trailing blanks and NULs), without the copies through the block.
void Request::line(std::string_view text) {
  if (files::moves_after_step()) throw MovedAway{};  // a short run past its bound
  text = as_in_area(text, 1024);
  web::RequestState* state = web::state_of(block_.ecb);
  if (!state) throw WebCallFailed{IPS_WHERE, "the block is bound to no request"};
  try {
    state->add_repeat("datosrecibidos", text);
  } catch (const web::RequestState::AnswerRefused& refused) {
    web::tell_refusal(block_.ecb, *state->refusal());
    throw WebCallFailed{IPS_WHERE, refused.what()};
  } catch (const std::bad_alloc&) {
    throw WebCallFailed{IPS_WHERE, "no memory"};
  } catch (const std::exception& e) {
    throw WebCallFailed{IPS_WHERE, e.what()};
  }
  repeats_sent_ = true;
}

void Request::star_line(std::string_view text) {
  std::string l = fit(text, 1024);
  star_quotes(l);
  line(l);
}

void Request::end_list() {
  set_cnv("statuscode", "00");
  set_cnv("programa-id", identifier());
  send(kListPage);
}

void Request::fail(std::string_view code, std::string_view text, std::string_view detail) {
  message_.code = std::string(code);
  message_.text = std::string(text);
  message_.detail = std::string(detail);
  throw ErrorExit{};
}

void Request::fail_kq1(std::string_view number) { fail("KQ-1", number, identifier()); }
void Request::fail_kq1(std::string_view number, std::string_view detail) { fail("KQ-1", number, detail); }

// The error exit: the message record becomes the error page.
void Request::error_exit() {
  if (in_error_exit_) return;
  in_error_exit_ = true;
  MessageShape shape = message_shape(build());
  std::string code = fit(message_.code, shape.code);
  std::string text = fit(message_.text, shape.text);
  std::string detail = fit(message_.detail, shape.detail);
  Era era = build().era;
  if (era != Era::TaxPage && era != Era::OlderPageSet) {
    for (std::string* s : {&code, &text, &detail}) {
      replace_all(*s, '\\', '/');
      if (era == Era::Current) replace_all(*s, '\0', ' ');
    }
  }
  switch (era) {
    case Era::OlderPageSet: {
      if (!build().message_page.empty()) {
        answer_message_page(rtrim(code), rtrim(text), rtrim(detail));
        return;
      }
      std::string rec = code + "|" + text + "|" + detail;
      set_cnv("datosrecibidos", rec.substr(0, 1024));
      send(plain_page(build()));
      return;
    }
    case Era::TaxPage:
      set_cnv("statuscode", code);
      set_repeat("datosrecibidos", text);
      set_cnv("programa-id", detail);
      send(kTaxPage);
      return;
    default:
      set_cnv("statuscode", code);
      set_cnv("datosrecibidos", text);
      set_cnv("programa-id", detail);
      send(kErrorPage);
      return;
  }
}

}  // namespace ips
