// triage-link-update over HTTP on the demo root: a triage takes the account
// while it is unlinked and keeps it after; concurrent links of one triage.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "tests/e2e/invoice_header_support.h"

namespace ips::test {
namespace {

namespace t = rec::triage;

// The demo's triage of the demo patient, unlinked (a blank and six zeros).
const std::string kKey = std::string("202403100905") + fit("1012345678", 15);

class TriageLink : public ListingDemoTest {
 protected:
  static Response link(std::string_view triage, std::string_view account) {
    return call("triage-link-update", datosh({kSession, kCompany, "\\CONTROL\\", triage, account}));
  }
  static std::string stored() {
    for (const std::string& r : records_of(kTriage, rec::ARCHIVO_TRIAGE))
      if (r.compare(0, 27, kKey) == 0) return r;
    return "";
  }
  static void set_account(std::string_view account) {
    Record r(rec::ARCHIVO_TRIAGE);
    r.assign(stored());
    r.put(t::ACCOUNT_KEY, account);
    put_record(kTriage, rec::ARCHIVO_TRIAGE, r.bytes());
  }
  static void expect_done(const Response& r) {
    EXPECT_EQ(list_lines(r, "triage-link-update"), std::vector<std::string>{"\"Proceso Terminado\""});
  }
};

TEST_F(TriageLink, AnUnlinkedTriageTakesTheAccountAndNothingElseChanges) {
  const std::string before = stored();
  ASSERT_EQ(before.substr(8903, 7), " 000000");
  expect_done(link(kKey, "A000041"));
  std::string after = stored();
  EXPECT_EQ(after.substr(8903, 7), "A000041");
  EXPECT_EQ(after.substr(0, 8903), before.substr(0, 8903));
  EXPECT_EQ(after.substr(8910), before.substr(8910));
  // Linked now: another account does not replace it.
  expect_done(link(kKey, "A000042"));
  EXPECT_EQ(stored(), after);
}

TEST_F(TriageLink, WhatCountsAsUnlinked) {
  struct Case {
    std::string field;
    const char* account;
    std::string want;
  };
  const Case cases[] = {
      {"       ", "A000041", "A000041"},
      {" 000000", "A41", "A41    "},                      // a short item is padded
      {"       ", "A0000419", "A000041"},                 // a long one cut
      {" 000000", "", " 000000"},                         // a blank account links nothing
      {std::string(7, '\0'), "A000041", std::string(7, '\0')},  // NUL bytes are no blank
      {" 000001", "A000041", " 000001"},
      {"A000041", "A000041", "A000041"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.account);
    set_account(c.field);
    expect_done(link(kKey, c.account));
    EXPECT_EQ(stored().substr(8903, 7), c.want);
  }
}

TEST_F(TriageLink, NoSuchTriageAndNoTriageFile) {
  const std::string before = stored();
  expect_done(link(std::string("202403100906") + fit("1012345678", 15), "A000041"));
  expect_done(link("", "A000041"));
  EXPECT_EQ(stored(), before);
  remove_file(kTriage);
  ErrorPage e = error_page(link(kKey, "A000041").body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/PROG/DATOS/KQ-TRIAG.S17");
  EXPECT_EQ(e.programa_id, "triage-link-update");
  EXPECT_FALSE(files::file_exists(kTriage));
}

// Many requests link one triage to different accounts at once: one of them
// links it, and once a link is on file no other request replaces it.
TEST_F(TriageLink, ConcurrentLinksNeverReplaceALinkWritten) {
  for (int round = 0; round < 3; ++round) {
    set_account(" 000000");
    std::atomic<bool> running{true};
    std::set<std::string> seen;
    std::thread watcher([&] {
      std::string first;
      while (running) {
        std::string a = stored().substr(8903, 7);
        if (a == " 000000") continue;
        seen.insert(a);
      }
    });
    std::vector<std::thread> clients;
    for (int c = 0; c < 12; ++c)
      clients.emplace_back([&, c] { link(kKey, "A" + digits(100 + c, 6)); });
    for (std::thread& th : clients) th.join();
    running = false;
    watcher.join();
    std::string final_link = stored().substr(8903, 7);
    seen.insert(final_link);
    EXPECT_EQ(seen.size(), 1u) << "a link was replaced in round " << round;
    EXPECT_EQ(final_link.substr(0, 4), "A000") << final_link;
  }
}

}  // namespace
}  // namespace ips::test
