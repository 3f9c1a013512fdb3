/*
 * Turns an Endpoint table into Markdown and, while a request runs, records where its behaviour
 * departs from that same table. describe assembles the whole text, taking the frame part from
 * describe_frame and the error part from describe_error_form, without running the endpoint's work.
 * The two Request methods at the end compare an opened layout or a given answer with the table's
 * lists and hand a mismatch to note, which appends it to the module's file. Both depend on one
 * folder setting, and an empty one turns them off.
 */
#include "frame/describe.h"

#include <dlfcn.h>

#include <cstdio>
#include <fstream>
#include <mutex>

#include "frame/frame_pages.h"
#include "platform/common/settings.h"

namespace ips {

using namespace frame_pages;

namespace {

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }
std::string code(std::string_view s) { return "`" + std::string(s) + "`"; }

// A value outside the enumerators leaves the switch and gives "?", so a description can still be
// formed; create_name and answer_name do the same.
const char* era_name(const FrameBuild& b) {
  switch (b.era) {
    case Era::Current: return "current frame";
    case Era::Of2020: return b.long_message ? "2020 frame with the current message record" : "2020 frame";
    case Era::Late2019: return "late-2019 frame";
    case Era::TaxPage: return "tax-page frame";
    case Era::OlderPageSet: return "older page set";
  }
  return "?";
}

const char* create_name(ConfigCreate c) {
  switch (c) {
    case ConfigCreate::None: return "None";
    case ConfigCreate::WriteOnOutput: return "WriteOnOutput";
    case ConfigCreate::WriteOnUpdate: return "WriteOnUpdate";
    case ConfigCreate::AnswerOnly: return "AnswerOnly";
  }
  return "?";
}

const char* answer_name(AnswerKind k) {
  switch (k) {
    case AnswerKind::Record: return "record";
    case AnswerKind::List: return "list";
    case AnswerKind::Page: return "page";
  }
  return "?";
}

// An empty detail stands for the endpoint's identifier. Code "01", blank text "A", created text
// "B" and no detail give: "01" "A" (after creating the file "B") the identifier.
std::string missing_text(const MissingConfig& m) {
  std::string s = quoted(m.code) + " " + quoted(m.text_blank);
  if (m.text_created != m.text_blank) s += " (after creating the file " + quoted(m.text_created) + ")";
  s += " " + (m.detail.empty() ? std::string("the identifier") : quoted(m.detail));
  if (m.as_error_record) s += " as the message record";
  if (!m.created_code.empty()) s += "; after creating the file " + quoted(m.created_code) + " " + quoted(m.created_detail);
  return s;
}

// Decides whether describe_frame mentions the missing-configuration answer at all: a field not
// compared here could differ from the default and go undescribed.
bool operator==(const MissingConfig& a, const MissingConfig& b) {
  return a.code == b.code && a.detail == b.detail && a.text_blank == b.text_blank &&
         a.text_created == b.text_created && a.as_error_record == b.as_error_record &&
         a.created_code == b.created_code && a.created_detail == b.created_detail;
}

}  // namespace

// Builds two lists, traits joined by "; " and options joined by ", ", and puts the options last.
std::string describe_frame(const FrameBuild& b) {
  // The defaults to compare with: create, missing and notice_width are described only where the
  // build differs from them.
  const FrameOptions d{};
  std::vector<std::string> traits{era_name(b)};
  switch (b.folder) {
    case WebFolder::Fixed: traits.push_back("web data folder the setting web-data-folder"); break;
    case WebFolder::Oldest: traits.push_back("web data folder the setting oldest-web-data-folder"); break;
    case WebFolder::Newest: traits.push_back("web data folder " + code("..\\..\\DATOS\\") + " beside the module"); break;
  }
  if (!b.session_check) traits.push_back("no session check");
  if (!b.config_test) traits.push_back("no test of the configuration's user item");
  if (!b.mid_2021) traits.push_back("the path table of the builds before mid-2021");
  if (!b.older_page.empty()) traits.push_back("plain answers on " + code(b.older_page));
  if (b.session_key_text) traits.push_back("no-session answer with the session key");
  if (b.session_expiry) traits.push_back("expired sessions deleted and answered on " + code(kOlderErrorPage));
  if (b.request_server) traits.push_back("data server named in \"datosh\"");
  // The buffer is always given, so the list is never empty and add can put a comma before whatever
  // follows.
  std::string options = "buffer " + std::to_string(b.buffer);
  auto add = [&](const std::string& s) { options += ", " + s; };
  if (b.whole_datosh) add("whole_datosh");
  if (b.session_equal) add("session_equal");
  if (!b.session_text.empty()) add("session_text " + quoted(b.session_text));
  if (b.session_kq) add("session_kq");
  if (b.create != d.create) add(std::string("create ") + create_name(b.create));
  if (b.create_sets_dot) add("create_sets_dot");
  if (!(b.missing == d.missing)) add("missing " + missing_text(b.missing));
  if (b.config_zero_test) add("config_zero_test");
  if (b.empty_config_missing) add("empty_config_missing");
  if (b.all_slashes) add("all_slashes");
  if (b.keep_slashes) add("keep_slashes");
  if (b.company_record) add("company_record");
  if (b.company_record_quiet) add("company_record_quiet");
  if (b.description_names) add("description_names");
  if (!b.frame_detail.empty()) add("frame_detail " + quoted(b.frame_detail));
  if (!b.company_detail.empty()) add("company_detail " + quoted(b.company_detail));
  if (!b.session_detail.empty()) add("session_detail " + quoted(b.session_detail));
  if (b.company_required) add("company_required");
  if (b.notice_width != d.notice_width) add("notice_width " + std::to_string(b.notice_width));
  if (b.session_open_notice) add("session_open_notice");
  std::string out;
  // The separator goes before each trait but the first, which is the era's name.
  for (const std::string& t : traits) out += (out.empty() ? "" : "; ") + t;
  return out + "; options: " + options;
}

// The widths come from message_shape for this build, so the text follows the build's own message
// record; the era then picks the field names and the page.
std::string describe_error_form(const FrameBuild& b) {
  MessageShape m = message_shape(b);
  auto widths = [&](const char* code_name, const char* text_name, const char* detail_name) {
    return quoted(code_name) + " (code, " + std::to_string(m.code) + "), " + quoted(text_name) + " (text, " +
           std::to_string(m.text) + "), " + quoted(detail_name) + " (detail, " + std::to_string(m.detail) + ")";
  };
  switch (b.era) {
    case Era::OlderPageSet:
      // A build of this era with a message page names three separate fields; without one, the same
      // three widths describe a single value split by "|".
      if (!b.message_page.empty()) return widths("ERROR-H", "MENSAJE1-H", "MENSAJE2-H") + " on " + code(b.message_page);
      return "the message record code (" + std::to_string(m.code) + ") | text (" + std::to_string(m.text) +
             ") | detail (" + std::to_string(m.detail) + ") as \"datosrecibidos\" on " + code(plain_page(b));
    case Era::TaxPage:
      return widths("statuscode", "datosrecibidos", "programa-id") + " on " + code(kTaxPage);
    default:
      return widths("statuscode", "datosrecibidos", "programa-id") + " on " + code(kErrorPage);
  }
}

std::string describe(const Endpoint& e, std::string_view module) {
  const FrameBuild& b = e.frame;
  std::string out = "## " + std::string(module) + "\n\n";
  if (!e.summary.empty()) out += std::string(e.summary) + "\n\n";
  out += "Identifier " + quoted(e.identifier) + ".\n\n";
  out += "- Frame: " + describe_frame(b) + ".\n";
  bool session = false;
  // Compared as a string_view so that the characters of the names are compared and not their
  // addresses.
  for (const Item& i : e.items) session = session || std::string_view(i.name) == kSessionKey.name;
  std::string frame_files;
  // The session file is listed only when the build checks sessions and the table has a session-key
  // item; either one alone leaves it out.
  if (b.session_check && session) frame_files = "ARCHIVO-SESION, ";
  frame_files += "ARCHIVO-USUNET";
  if (b.company_record) frame_files += ", ARCHIVO-USUARIOS";
  out += "- Frame files: " + frame_files + ".\n";
  out += "- Errors: " + describe_error_form(b) + ".\n";
  out += "- Items of \"datosh\" (" +
         (b.whole_datosh ? std::string("the whole field") : "its first " + std::to_string(b.buffer) + " characters") +
         ", split on \"|\"):\n\n";
  // The two leading blanks keep the table inside the list item above it in Markdown.
  out += "  | # | item | width | form |\n  |--:|---|--:|---|\n";
  for (size_t i = 0; i < e.items.size(); ++i) {
    const Item& it = e.items[i];
    out += "  | " + std::to_string(i + 1) + " | " + it.name + " | " + std::to_string(it.width) + " | " +
           (it.number ? "number" : "text") + " |\n";
  }
  out += "\n- Files:";
  if (e.files.empty()) out += " none of its own";
  for (size_t i = 0; i < e.files.size(); ++i) {
    // Entries are followed without a test, here and in note_file, so the table must hold no null
    // pointer.
    const Layout& l = *e.files[i];
    out += (i ? ", " : " ") + l.name;
    if (!l.default_name.empty()) out += " (" + code(l.default_name) + ")";
  }
  out += ".\n- Answers:";
  if (e.answers.empty()) out += " none declared";
  for (size_t i = 0; i < e.answers.size(); ++i)
    out += std::string(i ? "; " : " ") + answer_name(e.answers[i].kind) + " on " + code(e.answers[i].page);
  out += ".\n";
  return out;
}

// ---- what a request does that its table does not say ----------------------

namespace {

// The setting undeclared-notes, read once (empty: no notes).
const std::string& undeclared_folder() {
  static const std::string folder = settings::get("undeclared-notes");
  return folder;
}

// The deployed name of the module that holds `endpoint`: its file's name
// without ".so".
std::string module_of(const Endpoint* endpoint) {
  // The endpoint must be an object of the module itself: dladdr finds the loaded file whose memory
  // holds this address, and "unknown" is returned when it finds none.
  Dl_info info{};
  if (!::dladdr(endpoint, &info) || !info.dli_fname) return "unknown";
  std::string name = info.dli_fname;
  // "/a/b/list.so" becomes "list.so" and then "list"; without a slash, rfind gives npos, and npos
  // + 1 is 0, which keeps the whole name.
  name = name.substr(name.rfind('/') + 1);
  return name.ends_with(".so") ? name.substr(0, name.size() - 3) : name;
}

// The lock is held until the temporary stream has written and closed, so lines from threads that
// share this mutex do not mix. A file that cannot be opened raises no exception: the line is
// dropped and the request goes on.
void note(const Endpoint* endpoint, const std::string& line) {
  static std::mutex mutex;
  std::lock_guard<std::mutex> hold(mutex);
  std::ofstream(undeclared_folder() + "/" + module_of(endpoint) + ".txt", std::ios::app) << line << "\n";
}

}  // namespace

// File::open and open_new_output call this whatever status the open gave, so a file that was
// missing is noted too. Nothing is noted until working_ is set.
void Request::note_file(const Layout& layout) const {
  if (!working_ || undeclared_folder().empty()) return;
  for (const Layout* l : endpoint_->files)
    if (l == &layout || (l->name == layout.name && l->length == layout.length)) return;
  note(endpoint_, "FILE " + layout.name + " " + std::to_string(layout.length));
}

void Request::note_answer(std::string_view page) const {
  // Answers from the error exit are passed over because the table declares only those given when
  // the work is done.
  if (!working_ || in_error_exit_ || undeclared_folder().empty()) return;
  // Repeated lines win over a record, so a request that did both counts as a list; with neither,
  // it is a page.
  AnswerKind kind = repeats_sent_ ? AnswerKind::List : (record_set_ ? AnswerKind::Record : AnswerKind::Page);
  // Kind and page must match in one entry: a list declared on one page does not cover a list sent
  // on another.
  for (const Answer& a : endpoint_->answers)
    if (a.kind == kind && a.page == page) return;
  note(endpoint_, std::string("ANSWER ") + answer_name(kind) + " " + std::string(page));
}

}  // namespace ips
