// A disk that refuses to sync the store's journal (the test-only setting
// test-fail-journal-sync makes the n-th flush fail as such a disk would):
// the commits it was to make durable are read by other requests already, so
// none of them may be answered as done, nor as failed.  The host stops at
// once with exit status 6 and a line naming the journal, answering none of
// the saves that waited for the flush; started again on the root, it serves
// the store SQLite's recovery leaves, and each save that got no answer is
// either whole there or absent, and sent again it is done once.
#include <gtest/gtest.h>

#include <string>

#include "records/archivo-cups.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {

const std::string kCatalogue = std::string(demo::kDataRoot) + "PROG\\DATOS\\KQ-ARCHCUPS.DAT";

std::string save(std::string_view code) {
  return std::string(kSession) + "|" + kCompany + "|01|7|" + std::string(code) +
         "|RESONANCIA MAGNETICA DE CEREBRO|3|RMCER|45|2|1|S|N|0001|5|90|A|F|S|S|10|0015|28150502001|800130907|"
         "41250500003|43120500003|48050500003|01|02|ADMI|20240301|1015|OPE2|20240302|1116";
}

int stored(std::string_view code) {
  int n = 0;
  for (const std::string& r : records_of(kCatalogue, rec::ARCHIVO_CUPS))
    if (r.compare(0, 12, fit(code, 12)) == 0) ++n;
  return n;
}

class SyncFailure : public DemoTest {
 protected:
  static void SetUpTestSuite() { start_demo({.settings = {{"test-fail-journal-sync", "2"}}}); }
};

TEST_F(SyncFailure, TheHostStopsAnsweringNoneOfTheSavesItCouldNotSync) {
  // The first save's flush is the host's first: it goes through.
  Response first = call("procedure-save", save("960001"));
  ASSERT_EQ(first.status, 200) << first.error;
  EXPECT_EQ(error_page(first.body).datosrecibidos, "00|REGISTRO GRABADO") << first.body;
  // The second save's flush fails: no answer at all, and the host is gone.
  Response second = call("procedure-save", save("960002"));
  EXPECT_EQ(second.status, 0) << "a save whose sync failed was answered: " << second.body;
  const int code = host().stop();
  EXPECT_EQ(code, 6) << host().log();
  EXPECT_NE(host().log().find("could not be synced to disk"), std::string::npos) << host().log();
  EXPECT_EQ(host().log().find("POST procedure-save 200 00", host().log().find("could not be synced")),
            std::string::npos)
      << "a save was answered after the failed sync";

  // Started again without the failure: the first save is there once, the
  // second whole or absent, and sent again it is done (or found done) once.
  host().set_settings({});
  host().restart();
  use_root(host().root());
  EXPECT_EQ(stored("960001"), 1);
  const int before = stored("960002");
  EXPECT_LE(before, 1);
  Response again = call("procedure-save", save("960002"));
  ASSERT_EQ(again.status, 200) << again.error;
  EXPECT_EQ(error_page(again.body).datosrecibidos, before ? "99|00" : "00|REGISTRO GRABADO") << again.body;
  EXPECT_EQ(stored("960002"), 1);
}

}  // namespace
}  // namespace ips::test
