// Every preset of the frame through the road: a request that passes, an
// unknown session, an installation that is not configured, and a data file
// that is missing, each answered in the preset's own form.
#include "tests/unit/frame_request_util.h"

namespace ips::frame_testing {
namespace {

const Layout kSmall{"SMALL-FILE", Organization::Indexed, 20, {{0, 4, false}}, {}, ""};

// The probe's work: case "F" opens a data file that is not there; any other
// case answers "00|ok".
void probe(Request& req) {
  if (req.item("case") == "F") {
    File missing(req, kSmall, req.data_name("PROG\\DATOS\\NO-HAY.DAT"));
    missing.open_input();
  }
  req.answer("00|ok");
}

struct Row {
  const char* name;
  FrameBuild frame;
  const char* folder;  // where the session and configuration files are
  std::string ok, session, config, file;
};

// A short record of the older page set: three pieces of 50 after "| ".
std::string short_record(std::string_view a, std::string_view b, std::string_view c) {
  return std::string(rtrim(fit(a, 50) + "| " + fit(b, 50) + "| " + fit(c, 50)));
}

class FramePresets : public FrameTest {};

TEST_F(FramePresets, EachPresetAnswersInItsForm) {
  const std::string unknown(kUnknownSession);
  const std::string name = "\\\\DEMO\\DATOS\\PROG\\DATOS\\NO-HAY.DAT";
  const std::string slashed = "//DEMO/DATOS/PROG/DATOS/NO-HAY.DAT";
  const std::string plano = "[RECIBIDOSPLANO.ASPX]";
  const std::string older_file = "|35|" + fit(name, 100) + "|probe|";
  const std::string older_session = "|" + short_record("Sesion no Valida!", unknown, "Kq") + "|";
  const std::string older_config = "|" + short_record("Validacion de Sesion", "Falta configurar usuarios", "Kq") + "|";
  const Row rows[] = {
      {"current", frames::current(), kWebFolder, "[RECIBIDOS.ASPX]|00|ok|", plano + "KQ-2|UM|" + unknown,
       plano + "Vali|Falta configurar usuario|Kq", plano + "35|" + slashed + "|probe"},
      {"newest", frames::newest(), kWebFolder, "[RECIBIDOS.ASPX]|00|ok|", plano + "KQ-2|UM|" + unknown,
       plano + "Vali|Falta configurar usuario|Kq", plano + "35|" + slashed + "|probe"},
      // No session key, no test of the user item: both requests pass.
      {"no-session import", frames::no_session_import(), kWebFolder, "[RECIBIDOS.ASPX]|00|ok|",
       "[RECIBIDOS.ASPX]|00|ok|", "[RECIBIDOS.ASPX]|00|ok|", plano + "35|" + slashed + "|probe"},
      // The two-character code cuts "Vali" to "Va".
      {"2020", frames::of_2020(), kWebFolder, "[RECIBIDOS.ASPX]|00|ok|", plano + "KQ|" + unknown + "|Sesion no valida!",
       plano + "Va|Falta configurar usuario|Kq", plano + "35|" + slashed + "|probe"},
      {"2020 long message", frames::of_2020_long_message(), kWebFolder, "[RECIBIDOS.ASPX]|00|ok|",
       plano + "KQ|" + unknown + "|Sesion no valida!", plano + "Vali|Falta configurar usuario|Kq",
       plano + "35|" + slashed + "|probe"},
      {"2020 frameworks", frames::frameworks_2020(), kWebFolder, "[FRAMEWORKS]|00|ok|",
       plano + "KQ-2|" + unknown + "|Sesion no valida!", plano + "Vali|Falta configurar usuario|Kq",
       plano + "35|" + slashed + "|probe"},
      {"current, key as text", frames::current_key_text(), kWebFolder, "[RECIBIDOS.ASPX]|00|ok|",
       plano + "KQ-2|" + unknown + "|Sesion no valida!", plano + "Vali|Falta configurar usuario|Kq",
       plano + "35|" + slashed + "|probe"},
      {"late 2019", frames::late_2019(), kWebFolder, "[RECIBIDOS.ASPX]|00|ok|",
       plano + "KQ|" + unknown + "|Sesion no valida!", plano + "Vali|Falta configurar usuario|Kq",
       plano + "35|" + slashed + "|probe"},
      // No replacement: the file name keeps its backslashes.
      {"tax page", frames::tax_page(), kWebFolder, "[FRAMEWORKS]|00|ok|",
       "[RECIBIDOSTAX.ASPX]KQ|" + unknown + "|Sesion no valida!", "[RECIBIDOSTAX.ASPX]Va|Falta configurar usuario|Kq",
       "[RECIBIDOSTAX.ASPX]35|" + name + "|probe"},
      {"older page set", frames::older_page_set(), kWebFolder, "[RECIBIDOS.ASPX]|00|ok|",
       "[RECIBIDOS.ASPX]" + older_session, "[RECIBIDOS.ASPX]" + older_config, "[RECIBIDOS.ASPX]" + older_file},
      // Failures through the message page; the notices stay the older page set's.
      {"older page set, message page", frames::older_page_set_messages(), kWebFolder, "[RECIBIDOS.ASPX]|00|ok|",
       "[RECIBIDOS.ASPX]" + older_session, "[RECIBIDOS.ASPX]" + older_config,
       "[MENSAJE.HTML]35|" + name + "|probe"},
      {"oldest", frames::oldest(), kOldestWebFolder, "[FRAMEWORKS]|00|ok|", "[FRAMEWORKS]" + older_session,
       "[FRAMEWORKS]" + older_config, "[FRAMEWORKS]" + older_file},
      {"oldest expiring", frames::oldest_expiring(), kOldestWebFolder, "[FRAMEWORKS]|00|ok|",
       "[FRAMEWORKS]" + older_session, "[FRAMEWORKS]|Va|" + fit("Falta configurar usuario", 100) + "|Kq|",
       "[FRAMEWORKS]" + older_file},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<Item> items{kCompanyDir, kPathPiece, {"case", 1}};
    if (r.frame.session_check) items.insert(items.begin(), kSessionKey);
    const Endpoint e{"probe", items, r.frame, probe};
    auto request = [&](std::string_view key, std::string_view c) {
      return run(e, (r.frame.session_check ? std::string(key) + "|" : std::string()) + "EMPRESA|01|" + std::string(c));
    };

    lay_frame(r.folder);
    Page ok = request(kSession, "O");
    EXPECT_EQ(ok.sends, 1);
    EXPECT_EQ(ok.text, r.ok);
    EXPECT_EQ(request(kUnknownSession, "O").text, r.session);
    EXPECT_EQ(request(kSession, "F").text, r.file);
    lay_frame(r.folder, false);
    EXPECT_EQ(request(kSession, "O").text, r.config);
  }
}

// The older page set with notices of 60-character lines, and a session file
// that does not open answered as a notice with its status.
TEST_F(FramePresets, WideNoticesAndTheSessionOpenNotice) {
  const Endpoint e{"probe", {kSessionKey, kCompanyDir, kPathPiece, {"case", 1}},
                   frames::older_page_set({.notice_width = 60, .session_open_notice = true}), probe};
  lay_frame(kWebFolder);
  EXPECT_EQ(run(e, std::string(kUnknownSession) + "|EMPRESA|01|O").text,
            "[RECIBIDOS.ASPX]|" + std::string(rtrim(fit("Sesion no Valida!", 50) + "| " + fit(kUnknownSession, 60) +
                                                    "| " + fit("Kq", 60))) +
                "|");
}

TEST_F(FramePresets, ASessionFileThatDoesNotOpenIsANotice) {
  const Endpoint e{"probe", {kSessionKey, kCompanyDir, kPathPiece, {"case", 1}},
                   frames::older_page_set({.notice_width = 60, .session_open_notice = true}), probe};
  // Nothing laid: the session file is missing.
  EXPECT_EQ(run(e, std::string(kSession) + "|EMPRESA|01|O").text,
            "[RECIBIDOS.ASPX]|" + std::string(rtrim(fit("35", 50) + "| " + fit(kSession, 60) + "| " + fit("Kq", 60))) +
                "|");
}

// The message page's build deletes an expired session and answers it on its
// own page.
TEST_F(FramePresets, TheMessagePageAnswersAnExpiredSession) {
  const Endpoint e{"probe", {kSessionKey, kCompanyDir, kPathPiece, {"case", 1}}, frames::older_page_set_messages(),
                   probe};
  lay_frame(kWebFolder);
  Record s(rec::ARCHIVO_SESION);
  s.put(rec::sesion::LLAVE, "000000000054321" "20240314" "10" "ABCD");
  put(std::string(kWebFolder) + "KQ-SESION.DAT", rec::ARCHIVO_SESION, s.bytes());
  EXPECT_EQ(run(e, "000000000054321" "20240314" "10" "ABCD|EMPRESA|01|O").text,
            "[MENSAJE.HTML]Sesion ha Caducado!|000000000054321|");
  EXPECT_EQ(run(e, "000000000054321" "20240314" "10" "ABCD|EMPRESA|01|O").text,
            "[RECIBIDOS.ASPX]|" + short_record("Sesion no Valida!", "000000000054321" "20240314" "10" "ABCD", "Kq") +
                "|");
}

}  // namespace
}  // namespace ips::frame_testing
