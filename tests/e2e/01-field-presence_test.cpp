// The frame's read of a named form field only when the request carries it,
// over HTTP through a probe module: an absent field is told apart from an
// empty or blank one, in url-encoded and multipart requests alike.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace ips::test
