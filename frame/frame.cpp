#include "frame/frame.h"

#include <sys/time.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>

#include "frame/endpoint.h"
#include "frame/json.h"
#include "frame/pages.h"
#include "platform/common/log.h"
#include "platform/common/settings.h"
#include "platform/web/web_state.h"
#include "records/archivo-sesion.h"
#include "records/archivo-usuarios.h"
#include "records/archivo-usunet.h"

namespace ips {

#define IPS_WHERE_STR2(x) #x
#define IPS_WHERE_STR(x) IPS_WHERE_STR2(x)
#define IPS_WHERE __FILE__ ":" IPS_WHERE_STR(__LINE__)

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

// ---- File ---------------------------------------------------------------------

namespace {

files::FileSpec spec_of(const Layout& layout, const FileOptions& options) {
  files::FileSpec spec = layout.spec();
  spec.access = options.access;
  spec.optional = options.optional;
  return spec;
}

}  // namespace

File::File(Request& req, const Layout& layout, FileOptions options)
    : rec(layout), name(100), req_(req), f_(spec_of(layout, options)) {}

File::File(Request& req, const Layout& layout, NameField n, FileOptions options)
    : rec(layout), name(std::move(n)), req_(req), f_(spec_of(layout, options)) {}

// The runtime closes a file still open.
File::~File() {
  if (!remove_at_end || name.refused()) return;
  if (f_.is_open()) f_.close();
  files::remove_file(name.name());
}

Status File::open(OpenMode mode) {
  if (name.refused()) {
    status_ = files::status::kMissing;
  } else {
    status_ = f_.open(rtrim(name.field()), mode);
  }
  req_.note_file(rec.layout());
  req_.last_status_ = status_;
  return status_;
}

Status File::try_open_io() { return open(OpenMode::InputOutput); }

bool File::open_input_or_missing() {
  Status s = open(OpenMode::Input);
  if (s == files::status::kMissing) return false;
  check(s);
  return true;
}

bool File::open_io_or_missing() {
  Status s = open(OpenMode::InputOutput);
  if (s == files::status::kMissing) return false;
  check(s);
  return true;
}

bool File::open_input_or_other_layout() {
  Status s = open(OpenMode::Input);
  if (s == files::status::kAttributes) return false;
  check(s);
  return true;
}

void File::open_input_creating() {
  if (open_input_or_missing()) return;
  if (name.refused()) check(status_);  // a refused name names no file to make
  // Made through an optional description of the same file: an open for
  // extend makes a missing file ("05") and leaves one that another request
  // made meanwhile as it is.
  files::FileSpec spec = f_.spec();
  spec.optional = true;
  files::RecordFile maker(spec);
  status_ = maker.open(name.name(), OpenMode::Extend);
  req_.last_status_ = status_;
  check(status_);
  status_ = maker.close();
  req_.last_status_ = status_;
  check(status_);
  open_input();
}

void File::hold(std::string_view part) {
  if (name.refused()) return;  // a refused name opens nothing
  status_ = hold_.take(name.name(), part);
  req_.last_status_ = status_;
  check(status_);
}

void File::close() {
  status_ = f_.close();
  req_.last_status_ = status_;
  check(status_);
}

bool File::read(int k) {
  status_ = f_.read(rec.data(), k);
  req_.last_status_ = status_;
  if (status_ == files::status::kNotFound) return false;
  check(status_);
  return true;
}

bool File::read_by_key(std::string_view key, int k) {
  const files::KeySpec& spec = rec.layout().keys.at(static_cast<size_t>(k));
  rec.put(spec.offset, spec.length, key);
  return read(k);
}

bool File::next() {
  status_ = f_.read_next(rec.data());
  req_.last_status_ = status_;
  if (status_ == files::status::kAtEnd) return false;
  check(status_);
  return true;
}

bool File::next_no_lock() {
  status_ = f_.read_next_no_lock(rec.data());
  req_.last_status_ = status_;
  if (status_ == files::status::kAtEnd) return false;
  check(status_);
  return true;
}

bool File::previous() {
  status_ = f_.read_previous(rec.data());
  req_.last_status_ = status_;
  if (status_ == files::status::kAtEnd) return false;
  check(status_);
  return true;
}

bool File::start(int k, Relation rel, uint32_t length) {
  if (length == 0) length = rec.layout().keys.at(static_cast<size_t>(k)).length;
  status_ = f_.start(rec.data(), k, rel, length);
  req_.last_status_ = status_;
  if (status_ == files::status::kNotFound) return false;
  check(status_);
  return true;
}

bool File::write() {
  status_ = f_.write(rec.data());
  req_.last_status_ = status_;
  if (status_ == files::status::kDuplicate) return false;
  check(status_);
  return true;
}

Status File::try_write() {
  status_ = f_.write(rec.data());
  req_.last_status_ = status_;
  return status_;
}

bool File::rewrite() {
  status_ = f_.rewrite(rec.data());
  req_.last_status_ = status_;
  if (status_ == files::status::kNotFound) return false;
  check(status_);
  return true;
}

bool File::erase() {
  status_ = f_.erase(rec.data());
  req_.last_status_ = status_;
  if (status_ == files::status::kNotFound) return false;
  check(status_);
  return true;
}

bool File::read_line(std::string* line) {
  uint32_t len = 0;
  status_ = f_.read_line(rec.data(), &len);
  req_.last_status_ = status_;
  if (status_ == files::status::kAtEnd) return false;
  check(status_);
  if (line) line->assign(rec.data(), std::min<size_t>(len, rec.size()));
  return true;
}

void File::write_line(std::string_view line) {
  rec.assign(line);
  status_ = f_.write_line(rec.data(), static_cast<uint32_t>(std::min(line.size(), rec.size())));
  req_.last_status_ = status_;
  check(status_);
}

void File::check(Status s) {
  if (s.successful()) return;
  fail(s);
}

void File::fail(Status s) {
  // Faults of the disk or the engine are logged with the runtime's reason
  // (the answer carries only the status and the file's name).
  if (s.str()[0] == '3' && s != files::status::kMissing && !f_.error_detail().empty())
    log::line(req_.identifier() + ": file status " + std::string(s.str()) + " on " + name.name() + ": " +
              f_.error_detail());
  if (routine) throw RoutineFailure{s, name.field()};
  std::string code(s.str());
  code += "  ";
  req_.fail(code, error_text.empty() ? name.field() : error_text,
            error_detail.empty() ? req_.identifier() : error_detail);
}

// ---- Request -------------------------------------------------------------------

Request::Request(IPS_ECB* ecb, const Endpoint& endpoint)
    : endpoint_(&endpoint),
      scope_(std::make_unique<files::RequestScope>()),
      session_(rec::ARCHIVO_SESION),
      web_config_(rec::ARCHIVO_USUNET),
      company_(rec::ARCHIVO_USUARIOS),
      data_root_(100),
      company_root_(100),
      third_party_file_(50, ' ') {
  std::memset(&block_, 0, sizeof block_);
  block_.ecb = ecb;
  for (size_t i = 0; i < endpoint.items.size(); ++i) {
    std::string_view name = endpoint.items[i].name;
    if (name == kSessionKey.name && session_item_ < 0) session_item_ = static_cast<int>(i);
    if (name == kCompanyDir.name && company_item_ < 0) company_item_ = static_cast<int>(i);
  }
}

Request::~Request() = default;

const std::string& Request::identifier() const { return endpoint_->identifier; }
const FrameBuild& Request::build() const { return endpoint_->frame; }

void Request::web_call(int rc, const char* where) {
  if (rc != 0) throw WebCallFailed{where, web::last_failure_reason()};
}

std::string_view Request::item(size_t index) const {
  if (index >= items_.size()) return {};
  return items_[index];
}

std::string_view Request::item(std::string_view name) const {
  const auto& list = endpoint_->items;
  for (size_t i = 0; i < list.size(); ++i)
    if (name == list[i].name) return items_[i];
  return {};
}

long long Request::item_number(std::string_view name) const { return text_to_number(item(name)).to_int(); }

std::string_view Request::session_key() const {
  return session_item_ < 0 ? std::string_view() : item(static_cast<size_t>(session_item_));
}

std::string_view Request::company_dir() const {
  return company_item_ < 0 ? std::string_view() : item(static_cast<size_t>(company_item_));
}

std::string Request::field(std::string_view name, size_t width) {
  move_text(block_.field_name, sizeof(block_.field_name), name);
  web_call(web::COBW3_GET_VALUE(&block_), IPS_WHERE);
  std::string value(block_.value, std::min(width, sizeof(block_.value)));
  value.resize(width, ' ');
  return value;
}

std::optional<std::string> Request::field_if(std::string_view name, size_t width) {
  std::string value = field(name, width);
  if (block_.found != '1') return std::nullopt;
  return value;
}

std::vector<std::string_view> split_pieces(std::string_view buf, size_t count) {
  std::vector<std::string_view> pieces;
  pieces.reserve(std::min<size_t>(count, 64));
  size_t pos = 0;
  while (pieces.size() < count && pos < buf.size()) {
    size_t bar = buf.find('|', pos);
    if (bar == std::string_view::npos) {
      pieces.push_back(buf.substr(pos));
      break;
    }
    pieces.push_back(buf.substr(pos, bar - pos));
    pos = bar + 1;
  }
  return pieces;
}

std::vector<std::string> split_items(std::string_view buf, const std::vector<Item>& list) {
  std::vector<std::string> out(list.size());
  for (size_t i = 0; i < list.size(); ++i)
    out[i] = list[i].number ? std::string(list[i].width, '0') : std::string(list[i].width, ' ');
  std::vector<std::string_view> pieces = split_pieces(buf, list.size());
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (list[i].number) {
      move_unsigned(out[i].data(), list[i].width, 0, text_to_unsigned_whole(pieces[i]));
    } else {
      move_text(out[i].data(), list[i].width, pieces[i]);
    }
  }
  return out;
}

void Request::split() { items_ = split_items(buffer_, endpoint_->items); }

void Request::take_clock() {
  std::string fixed = settings::get("test-clock", "");
  if (fixed.size() >= 14 && all_digits(std::string_view(fixed).substr(0, 14))) {
    date_ = fixed.substr(0, 8);
    time_ = fixed.substr(8, 6);
    return;
  }
  // The local date and time of a second, made once by each thread.
  thread_local time_t second = -1;
  thread_local char date[48], time[48];
  const time_t t = ::time(nullptr);
  if (t != second) {
    struct tm lt;
    localtime_r(&t, &lt);
    std::snprintf(date, sizeof date, "%04d%02d%02d", lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday);
    std::snprintf(time, sizeof time, "%02d%02d%02d", lt.tm_hour, lt.tm_min, lt.tm_sec);
    second = t;
  }
  date_ = date;
  time_ = time;
}

std::string Request::time_hundredths() const {
  // The fixed clock of the tests: its time and no hundredths.
  std::string fixed = settings::get("test-clock", "");
  if (fixed.size() >= 14 && all_digits(std::string_view(fixed).substr(0, 14))) return time_ + "00";
  struct timeval tv;
  gettimeofday(&tv, nullptr);
  struct tm lt;
  localtime_r(&tv.tv_sec, &lt);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02d%02d%02d%02d", lt.tm_hour, lt.tm_min, lt.tm_sec,
                static_cast<int>(tv.tv_usec / 10000));
  return buf;
}

std::string Request::operator_code() const { return session_.str(rec::sesion::OPERADOR); }

std::string Request::setting(std::string_view name, std::string_view fallback) {
  return settings::get(name, fallback);
}
std::string Request::temp_folder() { return settings::get("temp-folder", "C:\\ZELTRIO\\TEMP\\"); }
std::string Request::export_folder() { return settings::get("export-folder", "C:\\ZELTRIO\\EXPORTAR\\"); }
std::string Request::flat_file_folder() { return settings::get("flat-file-folder", "C:\\ZELTRIO\\PLANOS\\"); }

std::string Request::module_folder() {
  block_.info_code = '4';
  web_call(web::COBW3_GET_REQUEST_INFO(&block_), IPS_WHERE);
  int32_t n = std::max<int32_t>(0, std::min<int32_t>(block_.result_length, 256));
  return std::string(block_.result, static_cast<size_t>(n));
}

std::string Request::web_folder() const {
  switch (build().folder) {
    case WebFolder::Fixed: return settings::get("web-data-folder", "D:\\WEB\\MAIN-NOVAL\\DATOS\\");
    case WebFolder::Oldest: return settings::get("oldest-web-data-folder", "D:\\prognoval\\DATOS\\");
    case WebFolder::Newest: return std::string(up_to_blank(webdir_)) + "\\..\\..\\DATOS\\";
  }
  return {};
}

// The web data folder, looked up once a request for the session and the
// web configuration files.
const std::string& Request::request_web_folder() {
  if (!web_folder_known_) {
    web_folder_ = web_folder();
    web_folder_known_ = true;
  }
  return web_folder_;
}

// An older page set's session has expired when it began on an earlier day,
// or when the current hour is past its hour plus 3.
bool Request::session_expired(const Record& session) const {
  if (session.num(rec::sesion::FECHA) < read_unsigned(date_.data(), 8, 0)) return true;
  return read_unsigned(time_.data(), 2, 0) > session.num(rec::sesion::HORA) + Decimal::whole(3);
}

// Session check: of the session records of the request's identifier the first
// stays and every later one is deleted; none answers "KQ-2" / "UM".
void Request::check_session() {
  File sesion(*this, rec::ARCHIVO_SESION);
  sesion.name.set(request_web_folder() + "KQ-SESION.DAT");
  if (build().description_names) sesion.error_text = rec::ARCHIVO_SESION.name;
  sesion.error_detail = build().session_detail.empty() ? build().frame_detail : build().session_detail;
  std::string copy = fit(session_key(), 33);  // a 29-character key and 4 blanks, or a 33-character item
  if (build().era == Era::OlderPageSet && build().session_open_notice) {
    Status opened = sesion.try_open_io();
    if (!opened.successful()) older_notice(opened.str(), copy);
  } else {
    sesion.open_io();
  }
  sesion.rec.put(rec::sesion::LLAVE, std::string_view(copy).substr(0, 29));
  std::string wanted = copy.substr(0, 15);

  // The records are read without a lock: the one that stays is only read,
  // and a read of the record after the last of the identifier (another
  // session's) needs none, so that checks that run at once do not wait for
  // each other.  A later record of the identifier is read again under its
  // lock before it is deleted; one that another check deleted meanwhile is
  // passed over.  A session that may expire (its first record deleted when
  // it has) is read with locks, as every read of a file open for update.
  const bool expiring = build().session_expiry;
  bool first = true;
  bool found = sesion.start(0, build().session_equal ? Relation::Equal : Relation::GreaterEqual, 15);
  while (found && (expiring ? sesion.next() : sesion.next_no_lock())) {
    if (read_unsigned(sesion.rec.data(), 15, 0) != read_unsigned(wanted.data(), 15, 0)) break;
    if (expiring && session_expired(sesion.rec)) {
      std::string id = sesion.rec.str(rec::sesion::IDENTIFICADOR);
      sesion.erase_must();
      sesion.close();
      if (!build().message_page.empty()) {
        answer_message_page("Sesion ha Caducado!", id, "");
      } else {
        answer_error_page("Sesion ha Caducado!", id);
      }
      throw ErrorExit{};
    }
    if (first) {
      session_.swap(sesion.rec);
      first = false;
    } else if (expiring || sesion.read()) {
      sesion.erase_must();
    } else {
      found = sesion.start(0, Relation::Greater, rec::sesion::LLAVE.width);
    }
  }
  sesion.close();
  if (!first) return;

  switch (build().era) {
    case Era::Current:
      if (build().session_key_text) fail("KQ-2", copy, "Sesion no valida!");
      if (build().session_kq) fail("KQ", copy.substr(0, 29), "Sesion no valida!");
      fail("KQ-2", build().session_text.empty() ? "UM" : build().session_text, copy);
    case Era::Late2019:
      if (build().session_key_text) fail("KQ-2", copy, "Sesion no valida!");
      [[fallthrough]];
    case Era::Of2020:
    case Era::TaxPage: fail("KQ", fit(session_key(), 29), "Sesion no valida!");
    case Era::OlderPageSet: older_notice("Sesion no Valida!", copy);
  }
}

// The older page set's notice: a title (50), "| ", a first line, "| ", a
// second line ("Kq"), the lines of the build's notice width.
[[noreturn]] void Request::older_notice(std::string_view title, std::string_view line) {
  size_t w = build().notice_width;
  answer_through(fit(title, 50) + "| " + fit(line, w) + "| " + fit("Kq", w), plain_page(build()));
  throw ErrorExit{};
}

[[noreturn]] void Request::missing_config(bool created) {
  const MissingConfig& m = build().missing;
  std::string_view text = created ? m.text_created : m.text_blank;
  if (build().era == Era::OlderPageSet && !m.as_error_record)
    older_notice(created ? "Validacion de Usuario" : "Validacion de Sesion", "Falta configurar usuarios");
  std::string_view code = m.code, detail = m.detail;
  if (created && !m.created_code.empty()) {
    code = m.created_code;
    detail = m.created_detail;
  }
  fail(code, text, detail.empty() ? std::string_view(identifier()) : detail);
}

// Web configuration: the first record of ARCHIVO-USUNET; a blank user item
// means the installation is not configured.
void Request::read_web_config() {
  File usunet(*this, rec::ARCHIVO_USUNET);
  usunet.name.set(request_web_folder() + "KQ-ARCHUSU.DAT");
  if (build().description_names) usunet.error_text = rec::ARCHIVO_USUNET.name;
  usunet.error_detail = build().frame_detail;
  if (build().create == ConfigCreate::AnswerOnly) {
    if (!usunet.open_input_or_missing()) missing_config(true);
  } else if (build().create != ConfigCreate::None) {
    if (!usunet.open_input_or_missing()) {
      if (build().create == ConfigCreate::WriteOnUpdate) {
        usunet.open_output();
        usunet.close();
        usunet.open_io();
      } else {
        usunet.open_output();
      }
      usunet.rec.initialize();
      if (build().create_sets_dot) usunet.rec.put(rec::usunet::USUARIO, ".");
      usunet.write_must();
      usunet.close();
      missing_config(true);
    }
  } else {
    usunet.open_input();
  }
  usunet.rec.put(rec::usunet::LLAVE, "0");
  bool any = usunet.next();
  if (!any && build().empty_config_missing) {
    usunet.close();
    missing_config(false);
  }
  if (!any) usunet.check(files::status::kAtEnd);
  usunet.close();
  web_config_.swap(usunet.rec);
  if (!build().config_test) return;
  if (is_blank(web_config_.get(rec::usunet::USUARIO))) missing_config(false);
  if (build().config_zero_test && web_config_.num(rec::usunet::NUMERO).is_zero()) missing_config(false);
}

// Data root: "\\", the server-and-share item with its first "/" as "\" (every
// "/", or none, where the build says so), and a "\" in place of the first
// blank after it; company root: the data root followed by the company
// directory.
void Request::build_roots() {
  if (build().request_server) {
    // The older page set's form: the request's data server and the share.
    data_root_.set("\\\\");
    data_root_.append_item(rtrim(item("data-server")));
    data_root_.append("\\" + settings::get("older-data-share", "ZLT$") + "\\");
    company_root_ = data_root_;
    company_root_.append_item(rtrim(company_dir()));
    return;
  }
  std::string server(web_config_.get(rec::usunet::SERVIDOR));
  if (build().all_slashes) {
    replace_all(server, '/', '\\');
  } else if (!build().keep_slashes) {
    size_t slash = server.find('/');
    if (slash != std::string::npos) server[slash] = '\\';
  }
  web_config_.put(rec::usunet::SERVIDOR, server);
  data_root_.set("\\\\");
  data_root_.append(server);
  data_root_.put_at_first_blank('\\');
  company_root_ = data_root_;
  company_root_.append_item(company_dir());
}

NameField Request::build_name(bool company, std::string_view relative, size_t width) const {
  if (build().request_server) {
    NameField n(width, (company ? company_root_ : data_root_).name());
    if ((company ? company_root_ : data_root_).refused()) n.refuse();
    n.append(relative);
    return n;
  }
  NameField n(width);
  n.set("\\\\");
  std::string server(web_config_.get(rec::usunet::SERVIDOR));
  n.append(server);
  n.put_at_first_blank('\\');
  if (company) n.append_item(company_dir());
  n.append(relative);
  return n;
}

NameField Request::server_name(size_t width) const {
  std::string server(web_config_.get(rec::usunet::SERVIDOR));
  replace_all(server, '/', '\\');
  NameField n(width, "\\\\");
  n.append(server);
  return n;
}

NameField Request::data_name(std::string_view relative, size_t width) const {
  return build_name(false, relative, width);
}

NameField Request::company_name(std::string_view relative, size_t width) const {
  return build_name(true, relative, width);
}

void Request::read_company_record() {
  File usuarios(*this, rec::ARCHIVO_USUARIOS,
                company_name("\\CONTROL\\KQ-ARCHUSU.DAT", build().request_server ? 60 : 100));
  usuarios.error_detail = build().company_detail;
  // Both records are blank here: the request's as it was made (this is its
  // only read), the file's as its area was made.
  if (build().company_record_quiet) {
    if (!usuarios.open_input_or_missing()) {
      third_party_file_ = company_.str(rec::usuarios::ARCHIVO_TERCEROS);
      return;
    }
  } else {
    usuarios.open_input();
  }
  if (usuarios.next())
    company_.swap(usuarios.rec);
  else if (build().company_required)
    usuarios.check(files::status::kAtEnd);
  usuarios.close();
  third_party_file_ = company_.str(rec::usuarios::ARCHIVO_TERCEROS);
}

NameField Request::third_party_name() const {
  NameField n = data_root_;
  n.append(third_party_file_);
  return n;
}

NameField Request::patient_name() const {
  NameField n = third_party_name();
  n.replace_first("KQ-ARCHTER.DAT", "KQ-PACIE.DAT  ");
  return n;
}

// ---- answers -------------------------------------------------------------------

void Request::set_cnv(std::string_view name, std::string_view value) {
  move_text(block_.cnv_name, sizeof(block_.cnv_name), name);
  move_text(block_.cnv_value, sizeof(block_.cnv_value), value);
  web_call(web::COBW3_SET_CNV(&block_), IPS_WHERE);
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

void Request::commit_writes() {
  files::Status committed = scope_->commit();
  if (!committed.ok()) fail(std::string(committed.str()) + "  ", "ERROR AL GRABAR", identifier());
}

void Request::send(std::string_view template_name) {
  // Every write of the request is committed before its answer goes out, also
  // those of files the error road left open.
  files::Status committed = scope_->commit();
  // The error exit's own page goes out whatever its commit gives: it answers
  // a failure already, and a file still open would fail the commit again.
  if (!committed.ok() && !answered_ && !in_error_exit_ && template_name != kErrorPage) {
    // A write that cannot be committed is answered as failed, never as done.
    message_ = {std::string(committed.str()) + "  ", "ERROR AL GRABAR", identifier()};
    error_exit();
    return;
  }
  note_answer(template_name);
  output_step(template_name);
  answered_ = true;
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

void Request::line(std::string_view text) { set_repeat("datosrecibidos", fit(text, 1024)); }

void Request::star_line(std::string_view text) {
  std::string l = fit(text, 1024);
  star_quotes(l);
  set_repeat("datosrecibidos", l);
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


// ---- the road ------------------------------------------------------------------

int Request::run() {
  const FrameBuild& b = build();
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
      if (!answered_) error_exit();
    } catch (const RoutineFailure& f) {
      // A routine's failure that its caller did not take.
      message_ = {std::string(f.status.str()) + "  ", f.name, identifier()};
      if (!answered_) error_exit();
    } catch (const std::exception& e) {
      log::line(identifier() + ": unexpected failure: " + e.what());
      message_ = {"99  ", "ERROR INTERNO", identifier()};
      if (!answered_) error_exit();
    }
    web_call(web::COBW3_FREE(&block_), IPS_WHERE);
  } catch (const WebCallFailed& w) {
    log::line(identifier() + ": web interface call failed at " + w.where + ": " + w.reason);
  }
  return 1;
}

int run_endpoint(IPS_ECB* ecb, const Endpoint& endpoint) {
  try {
    Request req(ecb, endpoint);
    return req.run();
  } catch (const std::exception& e) {
    log::line(endpoint.identifier + ": request failed before it could be answered: " + e.what());
    return 1;
  } catch (...) {
    log::line(endpoint.identifier + ": request failed before it could be answered");
    return 1;
  }
}

}  // namespace ips
