// A disk that refuses to sync the store's journal (the test-only setting
// test-fail-journal-sync makes the n-th flush fail as such a disk would):
// the commits it was to make durable are read by other requests already, so
// none of them may be answered as done, nor as failed.  The host stops at
// once with exit status 6 and a line naming the journal, answering none of
// the saves that waited for the flush; started again on the root, it serves
// the store SQLite's recovery leaves, and each save that got no answer is
// either whole there or absent, and sent again it is done once.
// The store's journal removed or renamed under the host: the flush syncs the
// file SQLite writes, finds that the journal's name no longer leads to it,
// and the host stops the same way, answering no save done over a commit
// that the next start would not find.
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <string>

#include "platform/files/record_file.h"
#include "platform/files/root_store.h"
#include "records/archivo-cups.h"
#include "tests/e2e/demo_support.h"
#include "tests/e2e/file_text_support.h"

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
  // The first save's answer alone: its access line, which goes through the
  // log's own thread, may come after the failure's line, written at once,
  // or not at all, the process gone before that thread wrote it.
  EXPECT_LE(occurrences(host().log(), "POST procedure-save 200 00"), 1u)
      << "a save was answered after the failed sync: " << host().log();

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

class JournalGoneUnderTheHost : public DemoTest {};

// What is done to the journal's name under the host, and whether it is put
// back before the next start.
struct Gone {
  const char* what;
  bool renamed;
  const char* first;   // the code saved before, and the one saved after
  const char* second;
};

TEST_F(JournalGoneUnderTheHost, NoSaveIsAnsweredDoneOverAJournalThatIsNotUnderItsName) {
  for (const Gone& g : {Gone{"removed", false, "960011", "960012"}, Gone{"renamed", true, "960021", "960022"}}) {
    SCOPED_TRACE(g.what);
    const std::string wal = host().root() + "/" + files::store::kStoreFile + "-wal";
    Response first = call("procedure-save", save(g.first));
    ASSERT_EQ(first.status, 200) << first.error;
    ASSERT_EQ(error_page(first.body).datosrecibidos, "00|REGISTRO GRABADO") << first.body;
    files::close_all();  // this process's connections of the store, before its journal is touched
    const std::string aside = wal + ".aside";
    ASSERT_EQ(g.renamed ? ::rename(wal.c_str(), aside.c_str()) : ::unlink(wal.c_str()), 0) << wal;
    // A save is refused (a connection opened anew finds no journal that
    // agrees with the store's index of it) or its flush fails and the host
    // stops without answering it; none is answered done.
    bool unanswered = false;
    for (int i = 0; i < 3 && !unanswered; ++i) {
      Response second = call("procedure-save", save(g.second));
      if (second.status == 0) {
        unanswered = true;
        break;
      }
      EXPECT_NE(error_page(second.body).datosrecibidos, "00|REGISTRO GRABADO")
          << "a save was answered done over a journal " << g.what << ": " << second.body;
    }
    const int exit = host().stop();
    if (unanswered) {
      EXPECT_EQ(exit, 6) << host().log();
      EXPECT_NE(host().log().find("could not be synced to disk"), std::string::npos) << host().log();
    }
    if (g.renamed) {
      // Put back, the journal holds the first save; the second is whole or
      // absent, and sent again it is done once.
      ASSERT_EQ(::rename(aside.c_str(), wal.c_str()), 0);
      host().restart();
      use_root(host().root());
      EXPECT_EQ(stored(g.first), 1);
      const int before = stored(g.second);
      EXPECT_LE(before, 1);
      Response again = call("procedure-save", save(g.second));
      ASSERT_EQ(again.status, 200) << again.error;
      EXPECT_EQ(error_page(again.body).datosrecibidos, before ? "99|00" : "00|REGISTRO GRABADO") << again.body;
      EXPECT_EQ(stored(g.second), 1);
    } else {
      host().restart();
    }
    files::close_all();
  }
}

}  // namespace
}  // namespace ips::test
