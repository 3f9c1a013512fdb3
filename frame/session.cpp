// The frame's checks before the work: the session check (ARCHIVO-SESION)
// and the web configuration record (ARCHIVO-USUNET).
#include "frame/frame.h"

#include <cstring>

#include "frame/builds.h"
#include "frame/frame_pages.h"
#include "frame/read_memo.h"
#include "platform/common/settings.h"
#include "records/archivo-sesion.h"
#include "records/archivo-usunet.h"

namespace ips {

using namespace frame_pages;

namespace {

// The name of a file of the web data folder, put into its field without a
// string of its own.
void name_in_folder(NameField& name, const std::string& folder, std::string_view file) {
  char joined[256];
  if (folder.size() + file.size() > sizeof joined) {
    name.set(folder + std::string(file));
    return;
  }
  std::memcpy(joined, folder.data(), folder.size());
  std::memcpy(joined + folder.size(), file.data(), file.size());
  name.set(std::string_view(joined, folder.size() + file.size()));
}

}  // namespace

// An older page set's session has expired when it began on an earlier day,
// or when the current hour is past its hour plus 3.
bool Request::session_expired(const Record& session) const {
  if (session.num(rec::sesion::FECHA) < read_unsigned(date_.data(), 8, 0)) return true;
  return read_unsigned(time_.data(), 2, 0) > session.num(rec::sesion::HORA) + Decimal::whole(3);
}

// Session check: of the session records of the request's identifier the first
// stays and every later one is deleted; none answers "KQ-2" / "UM".
void Request::check_session() {
  NameField name(100);
  name_in_folder(name, request_web_folder(), "KQ-SESION.DAT");
  char copy_area[33];  // a 29-character key and 4 blanks, or a 33-character item
  move_text(copy_area, sizeof copy_area, session_key());
  const std::string_view copy(copy_area, sizeof copy_area);
  // The session this thread found before under the same key, in a file that
  // did not change since, is the one a read would find now (read_memo.h):
  // the outcome of an open and a read that found one record of the
  // identifier and nothing to delete.
  const bool expiring = build().session_expiry;
  const bool notice = build().era == Era::OlderPageSet && build().session_open_notice;
  char memo_key[sizeof copy_area + 1];
  std::memcpy(memo_key, copy_area, sizeof copy_area);
  memo_key[sizeof copy_area] = build().session_equal ? '=' : '>';
  const std::string_view key(memo_key, sizeof memo_key);
  bool recalled_found = false;
  const read_memo::Recall recalled =
      expiring || notice || name.refused()
          ? read_memo::Recall::Unviewed
          : read_memo::recall(read_memo::Kind::Session, rec::ARCHIVO_SESION, name.field(), key, session_,
                              &recalled_found);
  if (recalled == read_memo::Recall::Answered) {
    note_file(rec::ARCHIVO_SESION);
    last_status_ = files::status::kOk;
    return;
  }
  File sesion(*this, rec::ARCHIVO_SESION, std::move(name));
  if (build().description_names) sesion.error_text = rec::ARCHIVO_SESION.name;
  sesion.error_detail = build().session_detail.empty() ? build().frame_detail : build().session_detail;
  // Opened for update to delete what is to go, which is seldom: a request
  // whose check deletes nothing reports nothing of others' saves, and waits
  // for no flush of theirs for it (a lookup waits for none).
  sesion.may_change_at_write();
  if (notice) {
    Status opened = sesion.try_open_io();
    if (!opened.successful()) older_notice(opened.str(), copy);
  } else {
    sesion.open_io();
  }
  sesion.rec.put(rec::sesion::LLAVE, copy.substr(0, 29));
  // The identifier's 15 characters as a number; where both are plain digits
  // the numbers are equal when the characters are.
  const bool wanted_digits = all_digits(copy.substr(0, 15));
  const Decimal wanted = wanted_digits ? Decimal() : read_unsigned(copy.data(), 15, 0);
  auto same_identifier = [&](const char* id) {
    if (wanted_digits && all_digits(std::string_view(id, 15))) return std::memcmp(id, copy.data(), 15) == 0;
    return read_unsigned(id, 15, 0) == (wanted_digits ? read_unsigned(copy.data(), 15, 0) : wanted);
  };

  // The records are read without a lock: the one that stays is only read,
  // and a read of the record after the last of the identifier (another
  // session's) needs none, so that checks that run at once do not wait for
  // each other.  A later record of the identifier is read again under its
  // lock before it is deleted; one that another check deleted meanwhile is
  // passed over.  A session that may expire (its first record deleted when
  // it has) is read with locks, as every read of a file open for update.
  bool first = true;
  bool later = false;  // a later record of the identifier was met
  bool found = sesion.start(0, build().session_equal ? Relation::Equal : Relation::GreaterEqual, 15);
  while (found && (expiring ? sesion.next() : sesion.next_no_lock())) {
    if (!same_identifier(sesion.rec.data())) break;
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
      continue;
    }
    later = true;
    if (expiring || sesion.read()) {
      sesion.erase_must();
    } else {
      found = sesion.start(0, Relation::Greater, rec::sesion::LLAVE.width);
    }
  }
  sesion.close();
  if (!first) {
    if (recalled == read_memo::Recall::Missed && !later)
      read_memo::remember(read_memo::Kind::Session, rec::ARCHIVO_SESION, sesion.name.field(), key, session_, true);
    return;
  }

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
  NameField name(100);
  name_in_folder(name, request_web_folder(), "KQ-ARCHUSU.DAT");
  // The first record read from the file (made where the build makes it;
  // missing_config when it is not configured).
  auto read_file = [&](File& usunet) {
    if (build().description_names) usunet.error_text = rec::ARCHIVO_USUNET.name;
    usunet.error_detail = build().frame_detail;
    if (build().create == ConfigCreate::AnswerOnly) {
      if (!usunet.open_input_or_missing()) missing_config(true);
    } else if (build().create != ConfigCreate::None) {
      // The file is made under the hold of its name, and only while it is
      // still missing once the hold is got: two requests that find it missing
      // make it once, and the second reads the record the first wrote.
      bool present = usunet.open_input_or_missing();
      if (!present) {
        usunet.hold();
        present = usunet.open_input_or_missing();
      }
      if (!present) {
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
        commit_writes();  // written for all before the hold is given up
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
  };
  // The record this thread read before, from a file that did not change
  // since, is the one a read would give now (read_memo.h).
  bool found = false;
  const read_memo::Recall recalled =
      name.refused() ? read_memo::Recall::Unviewed
                     : read_memo::recall(read_memo::Kind::WebConfig, rec::ARCHIVO_USUNET, name.field(), {},
                                         web_config_, &found);
  if (recalled == read_memo::Recall::Answered) {
    note_file(rec::ARCHIVO_USUNET);
    last_status_ = files::status::kOk;
  } else {
    File usunet(*this, rec::ARCHIVO_USUNET, std::move(name));
    read_file(usunet);
    if (recalled == read_memo::Recall::Missed)
      read_memo::remember(read_memo::Kind::WebConfig, rec::ARCHIVO_USUNET, usunet.name.field(), {}, web_config_,
                          true);
  }
  if (!build().config_test) return;
  if (is_blank(web_config_.get(rec::usunet::USUARIO))) missing_config(false);
  if (build().config_zero_test && web_config_.num(rec::usunet::NUMERO).is_zero()) missing_config(false);
}

}  // namespace ips
