// The request's working storage: its items, its form fields, its clock, its
// settings and folders, its data and company roots and the names under them.
#include "frame/frame.h"

#include <sys/time.h>

#include <algorithm>
#include <cstring>
#include <ctime>

#include "frame/endpoint.h"
#include "frame/frame_pages.h"
#include "frame/read_memo.h"
#include "frame/record_spares.h"
#include "platform/web/web_state.h"
#include "platform/common/settings.h"
#include "records/archivo-sesion.h"
#include "records/archivo-usuarios.h"
#include "records/archivo-usunet.h"

namespace ips {

using namespace frame_pages;

Request::Request(IPS_ECB* ecb, const Endpoint& endpoint, int again)
    : endpoint_(&endpoint),
      scope_(std::make_unique<files::RequestScope>()),
      session_(record_spares::take(rec::ARCHIVO_SESION)),
      web_config_(record_spares::take(rec::ARCHIVO_USUNET)),
      company_(record_spares::take(rec::ARCHIVO_USUARIOS)),
      data_root_(100),
      company_root_(100) {
  std::memset(&block_, 0, sizeof block_);
  block_.ecb = ecb;
  again_ = again;
  for (size_t i = 0; i < endpoint.items.size(); ++i) {
    std::string_view name = endpoint.items[i].name;
    if (name == kSessionKey.name && session_item_ < 0) session_item_ = static_cast<int>(i);
    if (name == kCompanyDir.name && company_item_ < 0) company_item_ = static_cast<int>(i);
  }
}

Request::~Request() {
  record_spares::give_back(company_);
  record_spares::give_back(web_config_);
  record_spares::give_back(session_);
}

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

// Whatever the item holds: its whole part as a field of 18 digits keeps it
// (sign kept, |value| < 10^18).
long long Request::item_number(std::string_view name) const { return text_to_number(item(name)).to_int(); }

std::string_view Request::session_key() const {
  return session_item_ < 0 ? std::string_view() : item(static_cast<size_t>(session_item_));
}

std::string_view Request::company_dir() const {
  return company_item_ < 0 ? std::string_view() : item(static_cast<size_t>(company_item_));
}

// The field's value as COBW3_GET_VALUE leaves it in the block's 1,024-byte
// area, cut or blank-padded to `width`: taken from the request's form
// straight, without the two 1 KB moves and the scan of the name's area
// (the name as the call reads it: at most 1,024 bytes, without its trailing
// blanks and NULs).  A block bound to no request goes through the call, which
// answers that as it always has.
std::string Request::field(std::string_view name, size_t width) {
  const web::RequestState* state = web::state_of(block_.ecb);
  if (!state) {
    move_text(block_.field_name, sizeof(block_.field_name), name);
    web_call(web::COBW3_GET_VALUE(&block_), IPS_WHERE);
    std::string value(block_.value, std::min(width, sizeof(block_.value)));
    value.resize(width, ' ');
    return value;
  }
  name = name.substr(0, std::min(name.size(), sizeof(block_.field_name)));
  while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) name.remove_suffix(1);
  const std::string* found = state->field(name);
  block_.found = found ? '1' : '0';
  block_.status = 0;
  std::string value(width, ' ');
  if (found) {
    const size_t n = std::min({found->size(), width, sizeof(block_.value)});
    std::memcpy(value.data(), found->data(), n);
  }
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
  // The pieces as split_pieces cuts them, each put into its item as it is found.
  size_t pos = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    const Item& item = list[i];
    out[i].assign(item.width, item.number ? '0' : ' ');
    if (pos >= buf.size()) continue;
    const size_t bar = buf.find('|', pos);
    const std::string_view piece = bar == std::string_view::npos ? buf.substr(pos) : buf.substr(pos, bar - pos);
    pos = bar == std::string_view::npos ? buf.size() : bar + 1;
    if (item.number) {
      move_unsigned(out[i].data(), item.width, 0, text_to_unsigned_whole(piece));
    } else {
      move_text(out[i].data(), item.width, piece);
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
  struct Second {
    time_t at = -1;
    char date[48], time[48];
    int date_length = 0, time_length = 0;
  };
  thread_local Second second;
  const time_t t = ::time(nullptr);
  if (t != second.at) {
    struct tm lt;
    localtime_r(&t, &lt);
    second.date_length = std::snprintf(second.date, sizeof second.date, "%04d%02d%02d", lt.tm_year + 1900,
                                       lt.tm_mon + 1, lt.tm_mday);
    second.time_length =
        std::snprintf(second.time, sizeof second.time, "%02d%02d%02d", lt.tm_hour, lt.tm_min, lt.tm_sec);
    second.at = t;
  }
  date_.assign(second.date, static_cast<size_t>(second.date_length));
  time_.assign(second.time, static_cast<size_t>(second.time_length));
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
    NameField n(width, company ? company_root_ : data_root_);
    if ((company ? company_root_ : data_root_).refused()) n.refuse();
    n.append(relative);
    return n;
  }
  NameField n(width);
  n.set("\\\\");
  n.append(web_config_.get(rec::usunet::SERVIDOR));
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
  NameField name = company_name(rec::ARCHIVO_USUARIOS.default_name, build().request_server ? 60 : 100);
  // The first record this thread read before, from a file that did not
  // change since, is the one a read would give now (read_memo.h): the
  // outcome of an open and a read that found a record.  A missing or empty
  // file goes its own road each time.
  bool found = false;
  const read_memo::Recall recalled =
      name.refused() ? read_memo::Recall::Unviewed
                     : read_memo::recall(read_memo::Kind::Company, rec::ARCHIVO_USUARIOS, name.field(), {}, company_,
                                         &found);
  if (recalled == read_memo::Recall::Answered && found) {
    note_file(rec::ARCHIVO_USUARIOS);
    last_status_ = files::status::kOk;
    third_party_file_ = company_.str(rec::usuarios::ARCHIVO_TERCEROS);
    return;
  }
  File usuarios(*this, rec::ARCHIVO_USUARIOS, std::move(name));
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
  found = usuarios.next();
  if (found)
    company_.swap(usuarios.rec);
  else if (build().company_required)
    usuarios.check(files::status::kAtEnd);
  usuarios.close();
  if (found && recalled == read_memo::Recall::Missed)
    read_memo::remember(read_memo::Kind::Company, rec::ARCHIVO_USUARIOS, usuarios.name.field(), {}, company_, true);
  third_party_file_ = company_.str(rec::usuarios::ARCHIVO_TERCEROS);
}

NameField Request::third_party_name() const {
  // Before the company record is read the file's name is blank.
  static constexpr std::string_view kBlankName = "                                                  ";
  static_assert(kBlankName.size() == 50);
  NameField n = data_root_;
  n.append(third_party_file_.empty() ? kBlankName : std::string_view(third_party_file_));
  return n;
}

NameField Request::patient_name() const {
  NameField n = third_party_name();
  n.replace_first("KQ-ARCHTER.DAT", "KQ-PACIE.DAT  ");
  return n;
}

}  // namespace ips
