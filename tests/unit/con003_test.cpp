// The operator name lookup CON003 inside a probe request: the name, the
// two-character code and the identity number of an operator from the
// restrictions file, in both of its forms, and what a file failure leaves.
#include <gtest/gtest.h>

#include <functional>

#include "platform/common/settings.h"
#include "records/archivo-restriccion.h"
#include "routines/common/con003-operator-name-lookup.h"
#include "tests/unit/frame_request_util.h"

namespace ips {
namespace {

using frame_testing::FrameTest;
namespace r = rec::restriccion;

const std::string kServer = "\\\\DEMO\\DATOS";
const std::string kFile = "\\\\DEMO\\DATOS\\PROG\\DATOS\\KQ-ARCHREST.KQ";

class Con003 : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    lay_frame(frame_testing::kWebFolder);
    operator_record("OPE1", "MARIA PEREZ", "123 45    ", "CJ");
    // A record of the same operator with a restriction code: never the operator's own.
    Record other(rec::ARCHIVO_RESTRICCION);
    other.initialize();
    other.put(r::OPERADOR, "OPE2");
    other.put(r::RESTO_LLAVE, "XX");
    other.put(r::NOMBRE, "NOT THE OPERATOR RECORD");
    put(kFile, rec::ARCHIVO_RESTRICCION, other.bytes());
  }
  void TearDown() override {
    for (const char* s : {"con003-operator-code", "con003-operator-name", "con003-operator-id"}) settings::set(s, "");
    FrameTest::TearDown();
  }
  static void operator_record(std::string_view code, std::string_view name, std::string_view id,
                              std::string_view two) {
    Record o(rec::ARCHIVO_RESTRICCION);
    o.initialize();
    o.put(r::OPERADOR, code);
    o.put(r::NOMBRE, name);
    o.put(r::IDENTIFICACION, id);
    o.put(r::CODIGO, two);
    put(kFile, rec::ARCHIVO_RESTRICCION, o.bytes());
  }
  // One call of the seven-parameter form.
  routines::Con003Block lookup(std::string_view code, std::string_view server = kServer) {
    routines::Con003Block b;
    b.server = fit(server, 30);
    b.operator_code = std::string(code);
    b.name = "untouched";
    b.two_char = "uu";
    b.identity = "untouched";
    in_request([&](Request& req) { routines::CON003(req, b); });
    return b;
  }
  void in_request(const std::function<void(Request&)>& body) {
    Endpoint probe{"probe", {kSessionKey, kCompanyDir}, frames::current(), [&](Request& req) {
                     body(req);
                     req.line("done");
                     req.end_list();
                   }};
    run(probe, std::string(frame_testing::kSession) + "|EMPRESA");
  }
};

TEST_F(Con003, AnswersByCase) {
  settings::set("con003-operator-code", "CONF");
  settings::set("con003-operator-name", "OPERADOR CONFIGURADO");
  settings::set("con003-operator-id", "79555111");
  struct Case {
    const char* code;
    std::string name, two, id;
  } cases[] = {
      {"OPE1", fit("MARIA PEREZ", 30), "CJ", "1230450000"},       // blanks of the number become zeros
      {"NONE", fit("NONE", 30), "  ", "0000000000"},              // not on file: the code is the name
      {"OPE2", fit("OPE2", 30), "  ", "0000000000"},              // only a restriction record
      {"    ", std::string(30, ' '), "  ", "0000000000"},         // blank: nothing read
      {"CONF", fit("OPERADOR CONFIGURADO", 30), "  ", "0079555111"},  // the configured operator
  };
  for (const Case& c : cases) {
    routines::Con003Block b = lookup(c.code);
    EXPECT_EQ(b.code, "00") << c.code;
    EXPECT_EQ(b.message, std::string(70, ' ')) << c.code;
    EXPECT_EQ(b.name, c.name) << c.code;
    EXPECT_EQ(b.two_char, c.two) << c.code;
    EXPECT_EQ(b.identity, c.id) << c.code;
  }
}

TEST_F(Con003, AFileFailureLeavesTheOutputsAndAnswersTheStatus) {
  // No restrictions file under that server: every code fails at the open,
  // the blank and the configured ones too.
  settings::set("con003-operator-code", "CONF");
  for (const char* code : {"OPE1", "    ", "CONF"}) {
    routines::Con003Block b = lookup(code, "\\\\NOWHERE\\DATOS");
    EXPECT_EQ(b.code, "35") << code;
    EXPECT_EQ(b.message, fit("\\\\NOWHERE\\DATOS\\PROG\\DATOS\\KQ-ARCHREST.KQ", 70)) << code;
    EXPECT_EQ(b.name, "untouched") << code;
    EXPECT_EQ(b.two_char, "uu") << code;
    EXPECT_EQ(b.identity, "untouched") << code;
  }
  // The next call, with the file there, passes: nothing of the failure stays.
  EXPECT_EQ(lookup("OPE1").code, "00");
}

TEST_F(Con003, ABlankServerPrefixNamesTheFileWithoutIt) {
  routines::Con003Block b = lookup("OPE1", "");
  EXPECT_EQ(b.code, "35");
  EXPECT_EQ(b.message, fit("\\PROG\\DATOS\\KQ-ARCHREST.KQ", 70));
}

TEST_F(Con003, TheSixParameterFormHasNoTwoCharacterCode) {
  std::string code = "00", message(70, ' '), name = "untouched", identity = "untouched";
  in_request([&](Request& req) { routines::CON003(req, code, message, fit(kServer, 30), "OPE1", name, identity); });
  EXPECT_EQ(code, "00");
  EXPECT_EQ(name, fit("MARIA PEREZ", 30));
  EXPECT_EQ(identity, "1230450000");

  name = identity = "untouched";
  in_request([&](Request& req) { routines::CON003(req, code, message, fit("\\\\NOWHERE", 30), "OPE1", name, identity); });
  EXPECT_EQ(code, "35");
  EXPECT_EQ(message, fit("\\\\NOWHERE\\PROG\\DATOS\\KQ-ARCHREST.KQ", 70));
  EXPECT_EQ(name, "untouched");
  EXPECT_EQ(identity, "untouched");
}

}  // namespace
}  // namespace ips
