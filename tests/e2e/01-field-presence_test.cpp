// The frame's read of a named form field only when the request carries it,
// over HTTP through a probe module: an absent field is told apart from an
// empty or blank one, in url-encoded and multipart requests alike.  And a
// list answer of many megabytes, which the host keeps in a temporary file
// while it is made: the same bytes, and the error page when the work fails
// after its lines.
#include <gtest/gtest.h>

#include <string>

#include "vocabulary/fixed.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {

class FieldPresence : public DemoTest {
 protected:
  static Fields with_datosh(Fields more) {
    more.insert(more.begin(), {"datosh", datosh({kSession, kCompany, "01"})});
    return more;
  }
};

TEST_F(FieldPresence, OnlyTheFieldsTheRequestCarriesAreRead) {
  std::string want = "F-001=UNO\nF-002 absent\nF-003=";
  Fields fields = with_datosh({{"F-001", "UNO"}, {"F-003", ""}});
  EXPECT_EQ(post("field-presence-probe", fields).body, want);
  EXPECT_EQ(post_multipart("field-presence-probe", fields).body, want);
  // A blank value is carried; a value is cut to the width asked for.
  EXPECT_EQ(post("field-presence-probe", with_datosh({{"F-002", "  "}, {"F-003", std::string(30, 'X')}})).body,
            "F-001 absent\nF-002=\nF-003=" + std::string(20, 'X'));
  EXPECT_EQ(post("field-presence-probe", with_datosh({})).body, "F-001 absent\nF-002 absent\nF-003 absent");
}

class LongList : public DemoTest {
 protected:
  static Response list(int lines, bool fails) {
    return call("long-list-probe", datosh({kSession, kCompany, "01", digits(lines, 6), fails ? "S" : "N"}));
  }
  // What the probe answers: its lines, one a line.
  static std::string lines(int count) {
    std::string out;
    for (int n = 1; n <= count; ++n) {
      if (n > 1) out += '\n';
      out += "LINE " + digits(n, 6) + " " + std::string(static_cast<size_t>(n % 900 + 100), static_cast<char>('A' + n % 26));
    }
    return out;
  }
};

TEST_F(LongList, ManyMegabytesAnswerTheSameBytes) {
  // About 6.7 MB: past the few megabytes the host keeps in memory.
  Response r = list(12000, false);
  ASSERT_EQ(r.status, 200);
  EXPECT_GT(r.body.size(), size_t{6} << 20);
  EXPECT_TRUE(r.body == lines(12000)) << r.body.substr(0, 200);
  // A short list answers as it always has.
  EXPECT_EQ(list(2, false).body, lines(2));
}

TEST_F(LongList, AFailureAfterManyLinesAnswersTheErrorPageAlone) {
  for (int count : {3, 12000}) {
    Response r = list(count, true);
    ASSERT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "{\"statuscode\":\"KQ-1\",\"datosrecibidos\":\"01\",\"programa-id\":\"long-list-probe\"}")
        << count << " lines: " << r.body.substr(0, 200);
  }
}

}  // namespace
}  // namespace ips::test
