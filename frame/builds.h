// The frame's builds, by name.  Every endpoint runs one build of the request
// frame; the builds differ in how they answer errors, where they find the web
// data folder and what they do with a missing web configuration.  A build is
// a preset of its era with the endpoint's few differences given by name:
//
//   constexpr FrameBuild kFrame = frames::current({
//       .create = ConfigCreate::WriteOnOutput,
//       .missing = missing::vali(missing::kUser, missing::kUsers),
//       .all_slashes = true});
//
// Options are listed in the order of the road (designated initialisers must
// keep it).  A new endpoint uses frames::current.
#pragma once

#include <cstddef>
#include <string_view>

namespace ips {

// How a build answers its errors and which page set it uses.
enum class Era {
  Current,       // error page RECIBIDOSPLANO, message record 4 / 1000 / 1000
  Of2020,        // like Current without the NUL replacement; message record 2 / 100 / 1000 unless long
  Late2019,      // like Of2020, message record 4 / 1000 / 50
  TaxPage,       // errors through RECIBIDOSTAX, plain answers through the FRAMEWORKS page
  OlderPageSet,  // the message record itself is the plain answer
};

// Where the session and web configuration files are.
enum class WebFolder {
  Fixed,   // the setting web-data-folder, "D:\WEB\MAIN-NOVAL\DATOS\"
  Oldest,  // the setting oldest-web-data-folder, "D:\prognoval\DATOS\"
  Newest,  // "..\..\DATOS\" beside the module folder
};

// What a missing web configuration file makes the build do.
enum class ConfigCreate {
  None,             // the "35" goes to the file error procedure
  WriteOnOutput,    // open output, write the initialised record, close
  WriteOnUpdate,    // open output, close, open i-o, write, close
  AnswerOnly,       // the "35" is answered as the missing configuration; nothing is created
};

// The missing-configuration answer: code, text and detail.  The named forms
// below are the ones the system uses; an endpoint names its form.
struct MissingConfig {
  std::string_view code = "Vali";
  std::string_view detail = "Kq";  // empty: the endpoint's identifier
  std::string_view text_blank = "Falta configurar usuario";    // blank user item
  std::string_view text_created = "Falta configurar usuario";  // after creating the file
  // Older page set: answer through the message record (code, text, detail)
  // instead of the short heading record.
  bool as_error_record = false;
  // A code and detail of their own for the answer after creating the file
  // (empty: `code` and `detail`).
  std::string_view created_code = {};
  std::string_view created_detail = {};
};

namespace missing {

inline constexpr std::string_view kUser = "Falta configurar usuario";
inline constexpr std::string_view kUsers = "Falta configurar usuarios";

// "Vali", the text, "Kq".
constexpr MissingConfig vali(std::string_view text = kUser) { return {"Vali", "Kq", text, text}; }
// "Vali" with a text for the blank user item and one for the created file.
constexpr MissingConfig vali(std::string_view blank, std::string_view created) {
  return {"Vali", "Kq", blank, created};
}
// "KQ-2", the text, the endpoint's identifier.
constexpr MissingConfig kq2_identified(std::string_view text = kUser) { return {"KQ-2", "", text, text}; }
// "KQ" and two blanks, the text, the endpoint's identifier.
constexpr MissingConfig kq_identified(std::string_view text = kUsers) { return {"KQ  ", "", text, text}; }
// "KQ-2", the text, "Kq".
constexpr MissingConfig kq2(std::string_view text = kUser) { return {"KQ-2", "Kq", text, text}; }
constexpr MissingConfig kq2(std::string_view blank, std::string_view created) {
  return {"KQ-2", "Kq", blank, created};
}
// "Va", "Falta configurar usuario", "Kq": builds whose message record has a
// two-character code.
constexpr MissingConfig va() { return {"Va", "Kq", kUser, kUser}; }
// The older page set's message record form ("Va", "Falta configurar
// usuario", "Kq") in place of its heading record.
constexpr MissingConfig va_error_record() { return {"Va", "Kq", kUser, kUser, true}; }
// "KQ-1", "Falta configurar usuario", the endpoint's identifier for a blank
// (or zero) configuration; "Vali", the same text, "Kq" after creating the file.
constexpr MissingConfig kq1_identified_vali_created() { return {"KQ-1", "", kUser, kUser, false, "Vali", "Kq"}; }

}  // namespace missing

// What an endpoint chooses within its build, in the order of the road.
struct FrameOptions {
  size_t buffer = 1024;                 // how much of "datosh" is taken
  // The whole posted "datosh" is split, however long, not its first
  // `buffer` characters (a form whose items do not fit in 1024).
  bool whole_datosh = false;
  bool session_equal = false;           // session records positioned with "=" instead of ">="
  std::string_view session_text = {};   // text of the no-session answer "KQ-2" (empty: "UM")
  bool session_kq = false;              // the no-session answer is "KQ" / the session key / "Sesion no valida!"
  ConfigCreate create = ConfigCreate::None;
  bool create_sets_dot = false;         // the created record's user item is "."
  MissingConfig missing = {};
  bool config_zero_test = false;        // also refuse a zero 10-digit item at 61
  // A web configuration file that holds no record is answered as the missing
  // configuration (else as the file's "10").
  bool empty_config_missing = false;
  bool all_slashes = false;             // every "/" of the server item becomes "\"
  bool keep_slashes = false;            // the server item goes into the roots unchanged
  bool company_record = false;          // read the company record (ARCHIVO-USUARIOS)
  // The company record's file is read without its error procedure: a missing
  // file leaves the record blank (so the names taken from it are blank and
  // the files named by them answer their own errors).
  bool company_record_quiet = false;
  // The session and web configuration files' error answers name the file
  // description ("ARCHIVO-SESION", "ARCHIVO-USUNET") instead of the full name.
  bool description_names = false;
  // Detail of the session and web configuration files' error answers (empty:
  // the identifier).
  std::string_view frame_detail = {};
  // Detail of the company record file's error answers (empty: the identifier).
  std::string_view company_detail = {};
  // Detail of the session file's error answers (empty: frame_detail).
  std::string_view session_detail = {};
  // A company record file without a record is answered as that file's "10"
  // (end of file): the endpoint names a file after the record.
  bool company_required = false;
  // The older page set's notice record (session and configuration notices):
  // a title of 50, "| ", and two lines of this width each, "| " between.
  size_t notice_width = 50;
  // The older page set: a session file that does not open is answered as a
  // notice with the status as title (not through its error procedure).
  bool session_open_notice = false;
};

// A build: its era's fixed traits and the endpoint's options.
struct FrameBuild : FrameOptions {
  Era era = Era::Current;
  bool long_message = false;            // Of2020: the current frame's 4/1000/1000 message record
  WebFolder folder = WebFolder::Fixed;
  bool session_check = true;            // run the session check (when the request has a session key)
  bool config_test = true;              // test the user item at all
  bool mid_2021 = true;                 // path table of the builds from mid-2021 on
  // The page of the plain answers (empty: RECIBIDOS.ASPX); in the
  // OlderPageSet, the page of every answer.
  std::string_view older_page = {};
  // Current and late-2019 eras: the no-session answer "KQ-2" carries the
  // session key (and 4 blanks) as text and "Sesion no valida!" as detail.
  bool session_key_text = false;
  // The older page set's session check: a session record of the request's
  // identifier that began before today, or whose hour plus 3 is below the
  // current hour, is deleted and the request is answered through the error
  // page ERROR.HTML ("Sesion ha Caducado!" and the identifier).
  bool session_expiry = false;
  // The older page set's data paths: "datosh" names the data server (the
  // item "data-server"), and the data root is two backslashes, that server,
  // "\", the share of the setting older-data-share ("ZLT$") and "\"; the
  // company root follows with the company directory.  The web configuration
  // record plays no part in them, and the company record is named in a
  // 60-character field.
  bool request_server = false;
  // The older page set's page of its failures (empty: the plain answer
  // page): the message record goes out as "ERROR-H" (the code), "MENSAJE1-H"
  // (the text) and "MENSAJE2-H" (the detail), and an expired session as
  // "Sesion ha Caducado!" and its identifier.
  std::string_view message_page = {};
};

// The presets.
namespace frames {

// The current frame.
constexpr FrameBuild current(FrameOptions o = {}) { return FrameBuild{o}; }

// The current frame whose missing session is answered "KQ-2" with the
// session key (and 4 blanks) as text and "Sesion no valida!" as detail.
constexpr FrameBuild current_key_text(FrameOptions o = {}) {
  FrameBuild b{o};
  b.session_key_text = true;
  return b;
}

// The newest frame: the current one, with the session and web configuration
// files beside the module's folder ("..\..\DATOS\").
constexpr FrameBuild newest(FrameOptions o = {}) {
  FrameBuild b{o};
  b.folder = WebFolder::Newest;
  return b;
}

// A flat-file import: no session key, no session check, and no test of the
// web configuration's user item.
constexpr FrameBuild no_session_import(FrameOptions o = {}) {
  FrameBuild b{o};
  b.session_check = false;
  b.config_test = false;
  return b;
}

// The 2020 frame: no NUL replacement, the short message record (code 2,
// text 100, detail 1000).
constexpr FrameBuild of_2020(FrameOptions o = {}) {
  FrameBuild b{o};
  b.era = Era::Of2020;
  return b;
}

// The 2020 frame with the current frame's message record (4 / 1000 / 1000).
constexpr FrameBuild of_2020_long_message(FrameOptions o = {}) {
  FrameBuild b = of_2020(o);
  b.long_message = true;
  return b;
}

// The 2020 frame of the older tariff screens: the current frame's error
// answers, the plain answers through "..\..\FRAMEWORKS\PAGINAS\RECIBIDOS.ASPX",
// and a missing session answered "KQ-2" with the session key and
// "Sesion no valida!".
constexpr FrameBuild frameworks_2020(FrameOptions o = {}) {
  FrameBuild b{o};
  b.older_page = "..\\..\\FRAMEWORKS\\PAGINAS\\RECIBIDOS.ASPX";
  b.session_key_text = true;
  return b;
}

// The late-2019 frame: message record 4 / 1000 / 50.
constexpr FrameBuild late_2019(FrameOptions o = {}) {
  FrameBuild b{o};
  b.era = Era::Late2019;
  return b;
}

// The tax-page frame: errors through "..\PAGINAS\RECIBIDOSTAX.ASPX", plain
// answers through the FRAMEWORKS page.
constexpr FrameBuild tax_page(FrameOptions o = {}) {
  FrameBuild b{o};
  b.era = Era::TaxPage;
  return b;
}

// The older page set: every answer, errors included, through
// "..\PAGINAS\RECIBIDOS.ASPX".
constexpr FrameBuild older_page_set(FrameOptions o = {}) {
  FrameBuild b{o};
  b.era = Era::OlderPageSet;
  return b;
}

// The older page set of the older stock builds: plain answers through
// "..\PAGINAS\RECIBIDOS.ASPX", failures through "..\..\PAGINAS\MENSAJE.HTML"
// (message_page), and the session check that deletes an expired session.
constexpr FrameBuild older_page_set_messages(FrameOptions o = {}) {
  FrameBuild b = older_page_set(o);
  b.message_page = "..\\..\\PAGINAS\\MENSAJE.HTML";
  b.session_expiry = true;
  return b;
}

// The oldest frame: the older page set through
// "..\..\FRAMEWORKS\PAGINAS\RECIBIDOS.ASPX", the web data folder
// "D:\prognoval\DATOS\".
constexpr FrameBuild oldest(FrameOptions o = {}) {
  FrameBuild b = older_page_set(o);
  b.folder = WebFolder::Oldest;
  b.older_page = "..\\..\\FRAMEWORKS\\PAGINAS\\RECIBIDOS.ASPX";
  return b;
}

// The oldest frame of the catalogue screens: the first `buffer` characters
// of "datosh"; the session check deletes an expired session and answers it on
// ERROR.HTML; a missing web configuration is created and answered "Va" /
// "Falta configurar usuario" / "Kq" through the message record.  The created
// record's user item is blank unless the endpoint asks for "."
// (create_sets_dot).  The options name the endpoint's other differences
// (their create and missing-configuration choices are the preset's).
constexpr FrameBuild oldest_expiring(FrameOptions o = {.buffer = 100}) {
  o.create = ConfigCreate::WriteOnUpdate;
  o.missing = missing::va_error_record();
  FrameBuild b = oldest(o);
  b.session_expiry = true;
  return b;
}
constexpr FrameBuild oldest_expiring(size_t buffer) { return oldest_expiring(FrameOptions{.buffer = buffer}); }

// The oldest catalogue frame whose "datosh" names the data server: after the
// session key come the data server (18 characters), the company directory
// (8) and a month number (2), and the files are those of that server's share
// "ZLT$" (request_server).
constexpr FrameBuild oldest_expiring_on_server(FrameOptions o = {.buffer = 100}) {
  FrameBuild b = oldest_expiring(o);
  b.request_server = true;
  return b;
}

// ---- builds that endpoints of several subsystems share ---------------------

// The current frame that reads the company record, answers a missing web
// configuration "Vali" and names the files of its error answers by their
// descriptions.
inline constexpr FrameBuild kCompanyDescribed = current({.missing = missing::vali(),
                                                         .company_record = true,
                                                         .description_names = true});
// kCompanyDescribed with every "/" of the server item turned.
inline constexpr FrameBuild kCompanyDescribedAllSlashes = current({.missing = missing::vali(),
                                                                   .all_slashes = true,
                                                                   .company_record = true,
                                                                   .description_names = true});
// kCompanyDescribedAllSlashes answering a session of another request's key
// as such.
inline constexpr FrameBuild kSessionEqualCompanyDescribedAllSlashes = current({.session_equal = true,
                                                                               .missing = missing::vali(),
                                                                               .all_slashes = true,
                                                                               .company_record = true,
                                                                               .description_names = true});
// The current frame of the catalogue views of the first 100 characters of
// "datosh" that make no missing web configuration: it is answered "Vali" /
// "Falta configurar usuario"; every "/" of the server item is turned and the
// files of its error answers are named by their descriptions.
inline constexpr FrameBuild kValiAllSlashesDescribed = current({.buffer = 100,
                                                                .missing = missing::vali(),
                                                                .all_slashes = true,
                                                                .description_names = true});
// The current frame answering a session of another request's key as such,
// reading the company record, and answering a missing web configuration
// "KQ-2" / "Falta configurar usuarios" with the endpoint's identifier
// without making it.
inline constexpr FrameBuild kSessionEqualCompanyUnmadeKq2 =
    current({.session_equal = true,
             .create = ConfigCreate::AnswerOnly,
             .missing = missing::kq2_identified(missing::kUsers),
             .company_record = true});
// The current frame that reads the company record and makes a missing web
// configuration on output, answered "Vali" / "Falta configurar usuarios".
inline constexpr FrameBuild kCompanyCreatedVali = current({.create = ConfigCreate::WriteOnOutput,
                                                           .missing = missing::vali(missing::kUsers),
                                                           .company_record = true});
// kCompanyCreatedVali answering a session of another request's key as such.
inline constexpr FrameBuild kSessionEqualCompanyCreatedVali = current({.session_equal = true,
                                                                       .create = ConfigCreate::WriteOnOutput,
                                                                       .missing = missing::vali(missing::kUsers),
                                                                       .company_record = true});
// kCompanyDescribed answering a session of another request's key as such.
inline constexpr FrameBuild kSessionEqualCompanyDescribed = current({.session_equal = true,
                                                                     .missing = missing::vali(),
                                                                     .company_record = true,
                                                                     .description_names = true});
// The current frame that reads the company record, makes a missing web
// configuration on output, answered "KQ-2" / "Falta configurar usuarios" with
// the endpoint's identifier, and names the files of its error answers by
// their descriptions.
inline constexpr FrameBuild kCompanyCreatedKq2Described = current({.create = ConfigCreate::WriteOnOutput,
                                                                   .missing = missing::kq2_identified(missing::kUsers),
                                                                   .company_record = true,
                                                                   .description_names = true});
// kCompanyCreatedKq2Described answering a session of another request's key as
// such.
inline constexpr FrameBuild kSessionEqualCompanyCreatedKq2Described =
    current({.session_equal = true,
             .create = ConfigCreate::WriteOnOutput,
             .missing = missing::kq2_identified(missing::kUsers),
             .company_record = true,
             .description_names = true});
// The current frame of the catalogue lists of the first 100 characters of
// "datosh": it makes a missing web configuration on output, answered "Vali"
// / "Falta configurar usuario(s)", and turns every "/" of the server item.
inline constexpr FrameBuild kCreatedValiAllSlashes = current({.buffer = 100,
                                                              .create = ConfigCreate::WriteOnOutput,
                                                              .missing = missing::vali(missing::kUser, missing::kUsers),
                                                              .all_slashes = true});
// kCreatedValiAllSlashes naming the files of its error answers by their
// descriptions.
inline constexpr FrameBuild kCreatedValiAllSlashesDescribed = current({.buffer = 100,
                                                                       .create = ConfigCreate::WriteOnOutput,
                                                                       .missing = missing::vali(missing::kUser,
                                                                                                missing::kUsers),
                                                                       .all_slashes = true,
                                                                       .description_names = true});
// The tax page of the first 100 characters of "datosh": it makes a missing
// web configuration when it writes (with "." in its server item), answers
// it "Va", turns every "/" of the server item and names the files of its
// error answers by their descriptions.
inline constexpr FrameBuild kTaxPageCreatedVa = tax_page({.buffer = 100,
                                                          .create = ConfigCreate::WriteOnUpdate,
                                                          .create_sets_dot = true,
                                                          .missing = missing::va(),
                                                          .all_slashes = true,
                                                          .description_names = true});
// The current frame that reads the company record without answering its
// absence, and makes a missing web configuration on output, answered "KQ-2"
// / "Falta configurar usuarios" / "Kq".
inline constexpr FrameBuild kCompanyQuietCreatedKq2 = current({.create = ConfigCreate::WriteOnOutput,
                                                               .missing = missing::kq2(missing::kUsers),
                                                               .company_record = true,
                                                               .company_record_quiet = true});
// kCompanyQuietCreatedKq2 answering a session of another request's key as
// such.
inline constexpr FrameBuild kSessionEqualCompanyQuietCreatedKq2 = current({.session_equal = true,
                                                                           .create = ConfigCreate::WriteOnOutput,
                                                                           .missing = missing::kq2(missing::kUsers),
                                                                           .company_record = true,
                                                                           .company_record_quiet = true});
// The current frame that reads the company record and makes a missing web
// configuration on update, answered "KQ-2" / "Falta configurar usuario" with
// the endpoint's identifier.
inline constexpr FrameBuild kCompanyUpdatedKq2 = current({.create = ConfigCreate::WriteOnUpdate,
                                                          .missing = missing::kq2_identified(missing::kUser),
                                                          .company_record = true});
// kCompanyUpdatedKq2 answering a session of another request's key as such.
inline constexpr FrameBuild kSessionEqualCompanyUpdatedKq2 =
    current({.session_equal = true,
             .create = ConfigCreate::WriteOnUpdate,
             .missing = missing::kq2_identified(missing::kUser),
             .company_record = true});
// The newest frame answering a session of another request's key as such, a
// missing, blank or zero web configuration "KQ-2" / "Falta configurar
// usuarios" with the endpoint's identifier.
inline constexpr FrameBuild kNewestChecked = newest({.session_equal = true,
                                                     .missing = missing::kq2_identified(missing::kUsers),
                                                     .config_zero_test = true});
// The newest frame that reads the company record, answers a missing, blank
// or zero web configuration "KQ-2" / "Falta configurar usuarios" with the
// endpoint's identifier, and names the files of its error answers by their
// descriptions (a session is positioned with ">=", unlike kNewestChecked).
inline constexpr FrameBuild kNewestCompanyDescribedKq2 = newest({.missing = missing::kq2_identified(missing::kUsers),
                                                                 .config_zero_test = true,
                                                                 .company_record = true,
                                                                 .description_names = true});
// kNewestChecked that also reads the company record.
inline constexpr FrameBuild kNewestCheckedCompany = newest({.session_equal = true,
                                                            .missing = missing::kq2_identified(missing::kUsers),
                                                            .config_zero_test = true,
                                                            .company_record = true});
// The flat-file import that reads the company record and makes a missing web
// configuration on output, answered "KQ-2" / "Falta configurar usuario(s)".
inline constexpr FrameBuild kCompanyImport =
    no_session_import({.create = ConfigCreate::WriteOnOutput,
                       .missing = missing::kq2(missing::kUser, missing::kUsers),
                       .company_record = true});
// kNewestCheckedCompany naming the files of its error answers by their
// descriptions.
inline constexpr FrameBuild kNewestCheckedCompanyDescribed =
    newest({.session_equal = true,
            .missing = missing::kq2_identified(missing::kUsers),
            .config_zero_test = true,
            .company_record = true,
            .description_names = true});
// kNewestCheckedCompanyDescribed answering a web configuration file that
// holds no record as the missing configuration.
inline constexpr FrameBuild kNewestCheckedCompanyDescribedEmptyMissing =
    newest({.session_equal = true,
            .missing = missing::kq2_identified(missing::kUsers),
            .config_zero_test = true,
            .empty_config_missing = true,
            .company_record = true,
            .description_names = true});
// The current frame answering a session of another request's key as such,
// that makes a missing web configuration on output, answered "KQ-2" / "Falta
// configurar usuarios" with the endpoint's identifier, turns every "/" of the
// server item and names the files of its error answers by their
// descriptions (it reads no company record).
inline constexpr FrameBuild kSessionEqualCreatedKq2AllSlashesDescribed =
    current({.session_equal = true,
             .create = ConfigCreate::WriteOnOutput,
             .missing = missing::kq2_identified(missing::kUsers),
             .all_slashes = true,
             .description_names = true});

}  // namespace frames

}  // namespace ips
