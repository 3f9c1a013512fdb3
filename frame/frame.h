// The request frame: the road every endpoint runs, from the web server's call
// to the one page it answers.
//
//   1. bind the web interface block, read "datosh" and split it into items;
//   2. take the request clock;
//   3. check the session (ARCHIVO-SESION);
//   4. read the web configuration record (ARCHIVO-USUNET);
//   5. build the data root and the company root (and read the company record
//      where the endpoint needs it);
//   6. the endpoint's own work;
//   7. answer: plain, list or error, through a page template.
//
// An endpoint is a table (its identifier, its items, its frame build) and a
// work function.  The work function reads like its description: it opens its
// files, says at each call which outcomes it handles, and answers.  Every
// other outcome goes to the file's error procedure, which fills the message
// record and unwinds to the error exit.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vocabulary/fixed.h"
#include "frame/names.h"
#include "vocabulary/record.h"
#include "platform/files/file_hold.h"
#include "platform/files/record_file.h"
#include "platform/web/cobw3.h"

namespace ips {

using files::OpenMode;
using files::Relation;
using files::Status;

// The frame's builds (frame/builds.h) and an endpoint's table
// (frame/endpoint.h): the road only needs to know they exist.
struct FrameBuild;
struct Endpoint;

// ---- items ----------------------------------------------------------------

struct Item {
  const char* name;
  uint16_t width;
  bool number = false;   // unsigned digits: text-to-number, low digits kept
};

// The first items of the usual request forms.
inline constexpr Item kSessionKey{"session-key", 29};
inline constexpr Item kCompanyDir{"company-dir", 30};
inline constexpr Item kPathPiece{"path-piece", 9};
// The older page set's items after the session key when "datosh" names the
// data server (frames::oldest_expiring_on_server).
inline constexpr Item kDataServer{"data-server", 18};
inline constexpr Item kOlderCompanyDir{"company-dir", 8};
inline constexpr Item kMonth{"month", 2};

// Cuts a request buffer on "|" into the items: each item's text runs to the
// next "|" or the buffer's end; text items are cut or blank-padded, number
// items take the text-to-number value's low digits; items the buffer does not
// carry are blank (zero).
std::vector<std::string> split_items(std::string_view buffer, const std::vector<Item>& items);
// The "|"-separated pieces a buffer carries, at most `count`: each runs to
// the next "|" (not part of it) or to the buffer's end.  The scan ends with
// a piece that runs to the end or whose "|" is the buffer's last character,
// so the pieces after it are not carried, not even as empty ones.
std::vector<std::string_view> split_pieces(std::string_view buffer, size_t count);

class Request;
using Work = std::function<void(Request&)>;

// ---- the message record ----------------------------------------------------

struct Message {
  std::string code;
  std::string text;
  std::string detail;
};

// Thrown by the error procedures and the frame's checks; caught by the road,
// which answers the error.  Endpoints never catch it.
struct ErrorExit {};
// Thrown where a request that runs short was moved (platform/files/short_run.h):
// the road takes back what it wrote and answers nothing, and the request runs
// again from its start where it may take its time.  Endpoints never catch it.
struct MovedAway {};
// Thrown when a web interface call fails; the road logs where and why.
struct WebCallFailed {
  const char* where;
  std::string reason;
};
// A shared routine's file failure: the routine turns it into its return code
// and message.
struct RoutineFailure {
  Status status;
  std::string name;
};

// ---- files --------------------------------------------------------------------

// What a file description says beside its layout: how the records are
// reached and whether the file may be missing (files::FileSpec tells the
// rules).  A file that an open for extend or update must make when it is
// missing is optional.
struct FileOptions {
  files::Access access = files::Access::Dynamic;
  bool optional = false;
};

// One file description of an endpoint: its record area, its name field and
// its error procedure.  Every status beginning with "0" is a done operation
// ("02" a duplicated alternate key, "05" an optional file that was missing).
class File {
 public:
  File(Request& req, const Layout& layout, FileOptions options = {});
  File(Request& req, const Layout& layout, NameField name, FileOptions options = {});
  ~File();

  Record rec;
  NameField name;
  // Detail of this file's error answers (default: the endpoint's identifier).
  std::string error_detail;
  // Text of this file's error answers (default: the full name field).
  std::string error_text;
  // In a shared routine: failures become RoutineFailure instead of answers.
  bool routine = false;

  void open_input() { check(open(OpenMode::Input)); }
  void open_io() { check(open(OpenMode::InputOutput)); }
  void open_output() { check(open(OpenMode::Output)); }
  void open_extend() { check(open(OpenMode::Extend)); }
  // Open for input; false on "35" (the caller creates the file).
  bool open_input_or_missing();
  bool open_io_or_missing();
  // Open for input; false when the file was made with another record
  // description ("39"): a file that installations keep in one of two
  // layouts is then opened through the other description.
  bool open_input_or_other_layout();
  // Open for update and give the status to the caller (no error procedure).
  Status try_open_io();
  // Its opens for update make the request one that may answer others'
  // saves (and wait for their flush) only once it changes a record of the
  // file (files::RecordFile::may_change_at_write): a look of the frame's own.
  void may_change_at_write() { f_.may_change_at_write(); }
  // The open in `mode`, its status handed back unchecked (the caller decides
  // which statuses pass).
  Status try_open(OpenMode mode) { return open(mode); }
  // Open a line file for output only when no file of the name exists:
  // false when one does (it is left as it is and nothing is opened).
  bool open_new_output();
  // Open input; on "35" create the file empty (open extend, close: a file
  // another request made meanwhile is left as it is) and open input.
  void open_input_creating();
  void close();

  // Read by key `k` (taken from the record area): false when not found.
  bool read(int k = 0);
  // Read by key `k` after putting `key` (cut or blank-padded) into that
  // key's bytes of the record area; the rest of the area stays as it is.
  // False when not found.
  bool read_by_key(std::string_view key, int k = 0);
  // The same, and when no record has the key the record area holds blanks
  // and zeros (the layout's initial values), so nothing of an earlier
  // record shows.
  bool read_or_initialize(std::string_view key, int k = 0);
  // The record area's INITIALIZE (blanks, and zeros in the digit fields);
  // after this File's first, copied from what the first left in the area,
  // instead of made field by field again (a file that codes are looked up
  // in, record after record, misses often).
  void initialize();
  // Read by key without an invalid-key branch.
  void read_must(int k = 0) { check(status_ = f_.read(rec.data(), k)); }
  // Read next: false at end of file.
  bool next();
  // Read next WITH NO LOCK (a file open for update leaves the record read
  // unlocked): false at end of file.
  bool next_no_lock();
  bool previous();
  // Start on key `k` compared on `length` bytes (0: the whole key): false when none.
  bool start(int k, Relation rel, uint32_t length = 0);
  // Write: false when the prime key exists.
  bool write();
  void write_must() { check(status_ = f_.write(rec.data())); }
  // Write and give the status to the caller (no error procedure): for a
  // write whose failure must first undo what went before it.
  Status try_write();
  // Rewrite / delete the record with the area's prime key: false when absent.
  bool rewrite();
  void rewrite_must() { check(status_ = f_.rewrite(rec.data())); }
  bool erase();
  void erase_must() { check(status_ = f_.erase(rec.data())); }
  // Delete and give the status to the caller (no error procedure): for a
  // delete whose failure must first undo what went before it.
  Status try_erase();

  // A work file of the request's own: closed and removed when the File ends,
  // on every road (an error answer too).
  bool remove_at_end = false;

  // Line-sequential files.
  bool read_line(std::string* line);
  void write_line(std::string_view line);

  // Holds the file's name against the same hold of other requests until
  // release_hold() or the end of the File, for work that must not interleave
  // with theirs: making a missing file with its first records, writing a line
  // file that another request may write too.  A hold not got within
  // lock-wait-ms is answered as the file's "51".  `part` holds one part of
  // the file only (a professional and date of an agenda), against the holds
  // of the same part.
  void hold(std::string_view part = {});
  void release_hold() { hold_.release(); }

  Status status() const { return status_; }
  bool is_open() const { return f_.is_open(); }
  const std::string& local_path() const { return f_.local_path(); }

  // The error procedure: answers `s` (unless it begins with "0") and does
  // not return.
  void check(Status s);

 private:
  Status open(OpenMode mode);
  void took();  // after an operation: the status kept, a short run's bound looked at
  [[noreturn]] void fail(Status s);

  Request& req_;
  files::FileHold hold_;  // given up after the file is closed
  files::RecordFile f_;
  Status status_;
  // The area as this File's first initialize left it, and its layout.
  std::string initial_;
  const Layout* initial_of_ = nullptr;
};

// ---- the request: the working storage of one call -----------------------------

class Request {
 public:
  // `again`: how many times the request ran before and was taken back
  // (runs_again).
  Request(IPS_ECB* ecb, const Endpoint& endpoint, int again = 0);
  ~Request();
  Request(const Request&) = delete;
  Request& operator=(const Request&) = delete;

  const Endpoint& endpoint() const { return *endpoint_; }
  const std::string& identifier() const;
  const FrameBuild& build() const;

  // Items of "datosh", at their width (number items as digits).
  std::string_view item(size_t index) const;
  std::string_view item(std::string_view name) const;
  long long item_number(std::string_view name) const;
  const std::string& datosh() const { return buffer_; }
  std::string_view session_key() const;   // 29 characters
  std::string_view company_dir() const;   // 30 characters

  // A named form field: its first `width` characters, blank padded (blank
  // when the request does not carry it).
  std::string field(std::string_view name, size_t width = 1024);
  // The same, only when the request carries the field (the web interface's
  // found indicator): no value for a field that is absent, a blank-padded
  // value for one that is present, also when it is empty.
  std::optional<std::string> field_if(std::string_view name, size_t width = 1024);

  // The request clock.
  const std::string& date() const { return date_; }   // YYYYMMDD
  const std::string& time() const { return time_; }   // HHMMSS
  std::string now14() const { return date_ + time_; }
  // The time of day with hundredths (8 digits), read when asked (with the
  // fixed test clock: its time and "00").
  std::string time_hundredths() const;

  // The session record the check kept, and its operator (4 characters at 29;
  // blank when no check ran).
  const Record& session() const { return session_; }
  std::string operator_code() const;

  // The web configuration record (ARCHIVO-USUNET) and the company record.
  const Record& web_config() const { return web_config_; }
  Record& company() { return company_; }

  // Names.  The roots are built in 100-character fields; `data_name` and
  // `company_name` build a file's full name in a field of `width`.
  const NameField& data_root() const { return data_root_; }
  const NameField& company_root() const { return company_root_; }
  NameField data_name(std::string_view relative, size_t width = 100) const;
  NameField company_name(std::string_view relative, size_t width = 100) const;
  // "\\" and the server-and-share item with every "/" as "\": the start of
  // the names that some endpoints build themselves from the item.
  NameField server_name(size_t width = 100) const;
  // The third-party file of the company record, and the patient file made
  // from it ("KQ-ARCHTER.DAT" -> "KQ-PACIE.DAT").
  NameField third_party_name() const;
  NameField patient_name() const;
  // The web data folder of this build ("D:\WEB\MAIN-NOVAL\DATOS\").
  std::string web_folder() const;
  // The module folder (COBW3_GET_REQUEST_INFO "4"), without final "\".
  std::string module_folder();
  // A folder setting of the machine: temp, export, flat-file.
  static std::string temp_folder();
  static std::string export_folder();
  static std::string flat_file_folder();
  static std::string setting(std::string_view name, std::string_view fallback);

  // ---- answers ----
  // Plain answer: "datosrecibidos" := record, through RECIBIDOS.ASPX (or the
  // template given).
  void answer(std::string_view record);
  void answer_through(std::string_view record, std::string_view template_name);
  // One list line (cut or padded to 1024) as a repeated "datosrecibidos".
  void line(std::string_view text);
  // A star-quote line: every "*" becomes a double quote first.
  void star_line(std::string_view text);
  // Ends a list: "statuscode" "00", "programa-id", RECIBIDOSLISTADO.ASPX.
  void end_list();
  // Sets one conversion (for answers of their own form).
  void set_cnv(std::string_view name, std::string_view value);
  void set_repeat(std::string_view name, std::string_view value);
  // Sends the page `template_name` ("..\PAGINAS\RECIBIDOS.ASPX") now.
  void send(std::string_view template_name);
  // The older page set's error page "..\..\PAGINAS\ERROR.HTML": "ID-H"
  // blank, "ERROR-H" the error (60 characters), "MENSAJE1-H" the message (the
  // first 1024 of 2000 characters), "MENSAJE2-H" blank.
  void answer_error_page(std::string_view error, std::string_view message);
  // The older page set's message page of the build (message_page):
  // "ERROR-H" the error (60 characters), "MENSAJE1-H" the message (the first
  // 1024 of 2000 characters), "MENSAJE2-H" a second text (1000).
  void answer_message_page(std::string_view error, std::string_view message, std::string_view more);
  bool answered() const { return answered_; }

  // ---- errors: fill the message record and go to the error exit ----
  [[noreturn]] void fail(std::string_view code, std::string_view text, std::string_view detail);
  // "KQ-1" with a message number and the identifier.
  [[noreturn]] void fail_kq1(std::string_view number);
  [[noreturn]] void fail_kq1(std::string_view number, std::string_view detail);
  Message& message() { return message_; }

  // The road (used by the module entry point).
  int run();
  // Whether the run was taken back to run again (runs_again).
  bool run_again() const { return run_again_; }

  // Commits every write of the request now, the files staying open: for
  // work that goes on after a change other requests must already see (a
  // batch that completes one record after another).  A commit that fails is
  // answered as at the answer: the status and two blanks, "ERROR AL GRABAR".
  // `before_answer`, when given, runs once such a commit has failed (nothing
  // of it landed), before the failure is answered: for what the caller
  // laid outside the files that the failure must take away.
  void commit_writes(const std::function<void()>& before_answer = {});

  // File bookkeeping.
  Status& last_status() { return last_status_; }

 private:
  friend class File;
  void web_call(int rc, const char* where);
  void split();
  void take_clock();
  void check_session();
  const std::string& request_web_folder();
  bool session_expired(const Record& session) const;
  void read_web_config();
  void build_roots();
  void read_company_record();
  void error_exit();
  void output_step(std::string_view template_name);
  NameField build_name(bool company, std::string_view relative, size_t width) const;
  [[noreturn]] void missing_config(bool created);
  [[noreturn]] void older_notice(std::string_view title, std::string_view line);
  // A file opened and an answer sent by the work that the table does not
  // declare, noted where IPS_UNDECLARED says (frame/describe.h).
  void note_file(const Layout& layout) const;
  void note_answer(std::string_view page) const;

  const Endpoint* endpoint_;
  bool working_ = false;     // the endpoint's work runs
  bool record_set_ = false;  // "datosrecibidos" set once
  int session_item_ = -1;   // the items named "session-key" and "company-dir"
  int company_item_ = -1;
  std::unique_ptr<files::RequestScope> scope_;
  web::WebBlock block_;  // the request's own, in its working storage
  std::string buffer_;
  std::vector<std::string> items_;
  std::string date_, time_;
  Record session_, web_config_, company_;
  NameField data_root_, company_root_;
  std::string third_party_file_;   // 50 characters from the company record
  std::string webdir_;
  std::string web_folder_;  // web_folder() of the request, once asked
  bool web_folder_known_ = false;
  Message message_;
  Status last_status_;
  bool answered_ = false;
  // Runs of a request that a circle of waits took back (run_endpoint).
  static constexpr int kRunsAgain = 50;
  bool runs_again();
  // The indexed files the request opened for writing, by local path: what
  // their error answers say (File::fail), for a commit that fails.
  // A file the endpoint closed is answered as its own failure (its commit
  // is the one its close made in a request of its own); one left open for
  // the answer, as the answer's "ERROR AL GRABAR".
  struct Written {
    std::string local, text, detail, name;
    bool closed = false;
  };
  std::vector<Written> written_;
  void note_written(std::string_view local, std::string_view text, std::string_view detail, std::string_view name);
  void note_closed(const std::string& local);
  int again_ = 0;
  bool run_again_ = false;
  bool in_error_exit_ = false;  // the error exit runs once
  bool repeats_sent_ = false;
};

// Runs one request of `endpoint` (the module's HttpExtensionProc).
int run_endpoint(IPS_ECB* ecb, const Endpoint& endpoint);

// The description of `endpoint` deployed as `module` (frame/describe.h).
std::string describe(const Endpoint& endpoint, std::string_view module);

// The answer record: the fields joined by "|".
std::string join(std::initializer_list<std::string_view> fields);

}  // namespace ips

// The three entry points of a module, calling the frame with `endpoint`
// (an Endpoint of frame/endpoint.h), and IpsDescribe, the module's
// description under the deployed name the host gives (ips-host --describe).
#define IPS_MODULE(endpoint)                                                                         \
  extern "C" __attribute__((visibility("default"))) int GetExtensionVersion(HSE_VERSION_INFO*) {     \
    return 1;                                                                                        \
  }                                                                                                  \
  extern "C" __attribute__((visibility("default"))) int HttpExtensionProc(IPS_ECB* ecb) {            \
    return ::ips::run_endpoint(ecb, endpoint);                                                       \
  }                                                                                                  \
  extern "C" __attribute__((visibility("default"))) int TerminateExtension(uint32_t) { return 1; }   \
  extern "C" __attribute__((visibility("default"))) const char* IpsDescribe(const char* module) {    \
    static const std::string text = ::ips::describe(endpoint, module);                               \
    return text.c_str();                                                                             \
  }
