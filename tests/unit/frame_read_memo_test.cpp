// The frame's reads that a thread answers from what it read before (the
// session check, the web configuration, the company record, a master
// lookup): after any change
// to the file between two requests, the thread that remembers answers what a
// thread that never read the file answers.

#include <chrono>
#include <functional>
#include <thread>

#include "frame/lookup.h"
#include "frame/read_memo.h"
#include "platform/files/file_stamps.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-usuarios.h"
#include "tests/unit/frame_request_util.h"

namespace ips::frame_testing {
namespace {

void probe(Request& req) {
  req.answer("00|" + req.operator_code() + "|" + std::string(rtrim(req.web_config().get(rec::usunet::SERVIDOR))) +
             "|" + std::string(rtrim(req.web_config().get(rec::usunet::USUARIO))));
}
const Endpoint kProbe{"probe", {kSessionKey, kCompanyDir, kPathPiece}, frames::current(), probe};

// The company record's name and its third-party file (the name the frame
// keeps from it).
void company_probe(Request& req) {
  req.answer("00|" + std::string(rtrim(req.company().get(rec::usuarios::LLAVE))) + "|" +
             std::string(rtrim(req.third_party_name().name())));
}
const Endpoint kCompanyProbe{"company-probe", {kSessionKey, kCompanyDir, kPathPiece},
                             frames::current({.company_record = true}), company_probe};

const Lookup kCities{.layout = &rec::ARCHIVO_CIUDAD, .name_width = 100, .code = {"code", 5},
                     .answer = {{rec::ciudad::NOMBRE}, {rec::ciudad::INDICADOR}}};
const Endpoint kCityLookup = lookup_endpoint("city-probe", kLookupFrame, kCities, "Looks up a city by its code");

const std::string kSessionFile = std::string(kWebFolder) + "KQ-SESION.DAT";
const std::string kConfigFile = std::string(kWebFolder) + "KQ-ARCHUSU.DAT";
const std::string kCityFile = "\\\\DEMO\\DATOS\\PROG\\DATOS\\KQ-ARCHCIUD.DAT";
const std::string kCompanyFile = "\\\\DEMO\\DATOS\\EMPRESA\\CONTROL\\KQ-ARCHUSU.DAT";
const std::string kSecond = "000000000012345" "20240315" "10" "WXYZ";  // a later record of the session's identifier

std::string session_record(std::string_view key, std::string_view op) {
  Record s(rec::ARCHIVO_SESION);
  s.put(rec::sesion::LLAVE, key);
  s.put(rec::sesion::OPERADOR, op);
  return std::string(s.bytes());
}

std::string config_record(std::string_view user, std::string_view server) {
  Record u(rec::ARCHIVO_USUNET);
  u.initialize();
  u.put(rec::usunet::USUARIO, user);
  u.set(rec::usunet::NUMERO, 1);
  u.put(rec::usunet::SERVIDOR, server);
  return std::string(u.bytes());
}

std::string company_record(std::string_view name, std::string_view third_parties) {
  Record c(rec::ARCHIVO_USUARIOS);
  c.initialize();
  c.put(rec::usuarios::LLAVE, name);
  c.put(rec::usuarios::ARCHIVO_TERCEROS, third_parties);
  return std::string(c.bytes());
}

std::string city_record(std::string_view code, std::string_view name) {
  Record c(rec::ARCHIVO_CIUDAD);
  c.put(rec::ciudad::CODIGO, code);
  c.put(rec::ciudad::NOMBRE, name);
  c.put(rec::ciudad::INDICADOR, "S");
  return std::string(c.bytes());
}

void erase(const std::string& name, const Layout& layout, std::string_view raw) {
  files::RecordFile f(layout.spec());
  ASSERT_TRUE(f.open(name, files::OpenMode::InputOutput).ok()) << name;
  std::string area(layout.length, ' ');
  area.replace(0, raw.size(), raw);
  ASSERT_TRUE(f.read(area.data()).successful()) << name;
  ASSERT_TRUE(f.erase(area.data()).successful()) << name;
  ASSERT_TRUE(f.close().ok()) << name;
}

class ReadMemo : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    lay_frame(kWebFolder);
    put(kCityFile, rec::ARCHIVO_CIUDAD, city_record("11001", "BOGOTA"));
    put(kCompanyFile, rec::ARCHIVO_USUARIOS, company_record("MEDICOS", "EMPRESA\\KQ-ARCHTER.DAT"));
    read_memo::forget();
  }

  // The answer of a request run on a thread of its own, which never read
  // the files before.
  std::string fresh(const Endpoint& e, const std::string& datosh) {
    std::string text;
    std::thread t([&] { text = run(e, datosh).text; });
    t.join();
    return text;
  }
};

struct Read {
  const char* what;
  const Endpoint* endpoint;
  std::string datosh;
  const std::string* file;
  const Layout* layout;
};

struct Change {
  const char* what;
  std::function<void(const Read&)> apply;
};

// Each change, made to the file of each read: after it, this thread's
// answer is a fresh thread's.
TEST_F(ReadMemo, EveryChangeToTheFileIsSeenByTheNextRequest) {
  const std::string session = std::string(kSession) + "|EMPRESA|01";
  const std::vector<Read> reads = {
      {"session", &kProbe, session, &kSessionFile, &rec::ARCHIVO_SESION},
      {"web configuration", &kProbe, session, &kConfigFile, &rec::ARCHIVO_USUNET},
      {"company record", &kCompanyProbe, session, &kCompanyFile, &rec::ARCHIVO_USUARIOS},
      {"lookup found", &kCityLookup, session + "|11001|0000", &kCityFile, &rec::ARCHIVO_CIUDAD},
      {"lookup not found", &kCityLookup, session + "|05001|0000", &kCityFile, &rec::ARCHIVO_CIUDAD},
  };
  // The record each read finds, with other contents; another record.
  auto changed = [](const Read& r) {
    if (r.layout == &rec::ARCHIVO_SESION) return session_record(kSession, "NEWOP");
    if (r.layout == &rec::ARCHIVO_USUNET) return config_record("OTRO", "DEMO/DATOS");
    if (r.layout == &rec::ARCHIVO_USUARIOS) return company_record("MEDICOS", "OTRA\\KQ-ARCHTER.DAT");
    return city_record(r.datosh.find("05001") != std::string::npos ? "05001" : "11001", "MEDELLIN");
  };
  auto first_key = [](const Read& r) {
    if (r.layout == &rec::ARCHIVO_SESION) return session_record(kSession, "");
    if (r.layout == &rec::ARCHIVO_USUNET) return config_record("", "");
    if (r.layout == &rec::ARCHIVO_USUARIOS) return company_record("MEDICOS", "");
    return city_record("11001", "");
  };
  const std::vector<Change> changes = {
      {"record rewritten here", [&](const Read& r) { put(*r.file, *r.layout, changed(r)); }},
      {"record rewritten by another thread",
       [&](const Read& r) { std::thread([&] { put(*r.file, *r.layout, changed(r)); }).join(); }},
      {"record deleted", [&](const Read& r) { erase(*r.file, *r.layout, first_key(r)); }},
      {"another record added",
       [&](const Read& r) {
         if (r.layout == &rec::ARCHIVO_SESION) put(*r.file, *r.layout, session_record(kSecond, "LATER"));
         if (r.layout == &rec::ARCHIVO_USUNET) put(*r.file, *r.layout, config_record("PRIMERO", "X/Y"));
         if (r.layout == &rec::ARCHIVO_CIUDAD) put(*r.file, *r.layout, city_record("05001", "MEDELLIN"));
         // A company of a name before the first one's: the first record now.
         if (r.layout == &rec::ARCHIVO_USUARIOS)
           put(*r.file, *r.layout, company_record("ANTES", "ANTES\\KQ-ARCHTER.DAT"));
       }},
      {"file removed", [&](const Read& r) { ASSERT_TRUE(files::remove_file(*r.file).ok()); }},
      {"file made anew with another record",
       [&](const Read& r) {
         ASSERT_TRUE(files::remove_file(*r.file).ok());
         put(*r.file, *r.layout, changed(r));
       }},
  };
  for (const Read& r : reads) {
    for (const Change& c : changes) {
      SCOPED_TRACE(std::string(r.what) + ", " + c.what);
      TearDown();
      SetUp();
      const std::string before = run(*r.endpoint, r.datosh).text;
      // The next requests answer from what this thread read (tries over
      // some seconds: other programs of the user that commit to files or
      // change them by other means move shared words, and the whole suite
      // runs many of them at once, beside others on a busy machine; each
      // move costs a read again).
      const uint64_t recalled = read_memo::recalled();
      for (int i = 0; i < 2500 && read_memo::recalled() == recalled; ++i) {
        EXPECT_EQ(run(*r.endpoint, r.datosh).text, before);
        if (read_memo::recalled() == recalled) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      EXPECT_GT(read_memo::recalled(), recalled) << "the requests read the files again";
      c.apply(r);
      const std::string now = fresh(*r.endpoint, r.datosh);
      EXPECT_EQ(run(*r.endpoint, r.datosh).text, now) << "before the change: " << before;
      // And again, now that this thread read the changed file.
      EXPECT_EQ(run(*r.endpoint, r.datosh).text, now);
    }
  }
}

// Reads of other keys, other files and many keys at once, in turns: each
// answers its own record, the thread keeping a few only.
TEST_F(ReadMemo, ManyKeysInTurnEachAnswerTheirOwnRecord) {
  std::vector<std::string> codes;
  for (int i = 0; i < 40; ++i) {
    char code[6];
    std::snprintf(code, sizeof code, "%05d", 10000 + i * 7);
    codes.push_back(code);
    put(kCityFile, rec::ARCHIVO_CIUDAD, city_record(code, std::string("CIUDAD ") + code));
  }
  const std::string session = std::string(kSession) + "|EMPRESA|01|";
  for (int round = 0; round < 3; ++round) {
    for (size_t i = 0; i < codes.size(); ++i) {
      const std::string& code = codes[(i * (round + 3)) % codes.size()];
      const std::string page = run(kCityLookup, session + code + "|0000").text;
      EXPECT_NE(page.find("|00|CIUDAD " + code + " "), std::string::npos) << code << ": " << page;
    }
  }
  EXPECT_GT(read_memo::recalled(), 0u);
}

}  // namespace
}  // namespace ips::frame_testing
