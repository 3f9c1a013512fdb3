// A save that finds its work made writes nothing of its own: a receipt sent
// again finds its lines on file, a patient changed to what the record holds
// changes no byte.  Its answer reports the changes of the save before it,
// which may still wait for their flush to disk: it is answered only once
// they are there.  The first save is held after its commit and before its
// flush (test-flush-hold) on one of the host's two workers, the second runs
// on the other; the host runs on the store that keeps every write not yet
// synced in its memory (test-unsynced-writes), so that its kill -9 leaves on
// disk what a power cut would.
// - Killed while the first is held: the second has had no answer, and no
//   save answered done is missing from the disk.
// - The hold let go, then killed: both are answered done, and the changes
//   are on the disk.
// And a lookup beside such saves reports nothing of theirs: it waits for
// none of their flushes, however its frame opens the session file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/record_file.h"
#include "records/archivo-pacientes.h"
#include "records/movimiento-diario.h"
#include "tests/e2e/demo_support.h"
#include "tests/e2e/file_text_support.h"
#include "tests/e2e/receipt_support.h"

namespace ips::test {
namespace {

namespace fs = std::filesystem;
namespace pa = rec::pacientes;

const std::string kPatientFile = demo::Writer::company(rec::ARCHIVO_PACIENTES.default_name);
const std::string kPatient = "REPETIDO";

// The first surname of the stored patient ("" when there is none).
std::string stored_surname() {
  for (const std::string& raw : records_of(kPatientFile, rec::ARCHIVO_PACIENTES)) {
    if (raw.compare(0, 15, fit(kPatient, 15)) != 0) continue;
    Record r(rec::ARCHIVO_PACIENTES);
    r.assign(raw);
    return std::string(rtrim(r.str(pa::_1ER_APEL)));
  }
  return "";
}

// One save that, sent twice, finds at its second time what its first made.
struct Repeat {
  const char* name;
  std::function<void()> seed;                 // laid with the host stopped
  std::function<Response(Host&)> save;        // the save, the same both times
  std::function<bool(const Response&)> done;  // its answer says it is done
  std::function<bool()> on_disk;              // what the first made is on the disk (the host gone)
};

const Repeat kRepeats[] = {
    {.name = "a cash receipt sent again",
     .seed = receipt_data::seed_cash_receipt,
     .save = receipt_data::post_cash_receipt,
     .done = [](const Response& r) {
       return r.status == 200 && !error_page(r.body).parsed && r.body.find("PROCESO TERMINADO") != std::string::npos;
     },
     .on_disk = [] { return records_of(receipt_data::kJournal, rec::MOVIMIENTO_DIARIO).size() == 2; }},
    {.name = "a patient changed twice to the same",
     .seed =
         [] {
           Record p(rec::ARCHIVO_PACIENTES);
           p.initialize();
           p.put(pa::COD, kPatient);
           p.put(pa::_1ER_APEL, "ANTES");
           put_record(kPatientFile, rec::ARCHIVO_PACIENTES, p.bytes());
         },
     .save =
         [](Host& h) {
           return h.post("patient-form-save", {{"datosh", datosh({kSession, kCompany, "01"})},
                                               {"novedad", "8"},
                                               {"cod", kPatient},
                                               {"_1er_apel", "DESPUES"}});
         },
     .done = [](const Response& r) { return r.status == 200 && error_page(r.body).statuscode == "00"; },
     .on_disk = [] { return stored_surname() == "DESPUES"; }},
};

// The shared index of every store of the root, which held the host's
// writes that never reached the disk, removed as a power cut would.
void drop_shared_indexes(const std::string& root) {
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const std::string p = e.path().string();
    if (p.size() > 4 && p.compare(p.size() - 4, 4, "-wal") == 0) ::unlink((p.substr(0, p.size() - 4) + "-shm").c_str());
  }
}

TEST(SavesFoundMade, AreAnsweredOnlyOnceWhatTheyReportIsOnTheDisk) {
  for (const Repeat& c : kRepeats) {
    for (const bool let_go : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (let_go ? ", the hold let go before the cut" : ", cut while held"));
      const std::string folder = make_temp_folder("ips-found-made");
      const std::string hold = folder + "/hold";
      Host host({.settings = {{"threads", "2"},
                              {"durability", "flushed"},
                              {"test-unsynced-writes", "1"},
                              {"test-flush-hold", hold}}});
      const std::string root = host.root();
      host.stop();
      copy_demo(root);
      use_root(root);
      c.seed();
      files::close_all();
      host.restart();

      std::ofstream(hold) << "held\n";
      const std::string waits = "ips-host: a request's changes are written, and their flush waits until " + hold;
      Response first, second;
      std::atomic<bool> second_answered{false};
      std::thread one([&] { first = c.save(host); });
      const bool first_held = host.wait_for_log(waits);
      EXPECT_TRUE(first_held) << host.log();
      std::thread two([&] {
        second = c.save(host);
        second_answered = true;
      });
      // The second held as well (its answer waits for the same flush), or
      // answered before it.
      const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
      while (first_held && !second_answered.load() && occurrences(host.log(), waits) < 2 &&
             std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      EXPECT_FALSE(second_answered.load()) << "answered before the first save's flush: " << second.body;

      if (let_go) fs::remove(hold);
      else host.kill();
      one.join();
      two.join();
      if (let_go) {
        EXPECT_TRUE(c.done(first)) << first.status << " " << first.body << first.error;
        EXPECT_TRUE(c.done(second)) << second.status << " " << second.body << second.error;
        host.kill();
      }
      drop_shared_indexes(root);
      use_root(root);
      const bool kept = c.on_disk();
      files::close_all();
      EXPECT_TRUE(kept || !c.done(first)) << "the first save was answered done and is not on the disk";
      EXPECT_TRUE(kept || !c.done(second)) << "the second save was answered done on changes not on the disk";
      fs::remove_all(folder);
    }
  }
}

// Three receipts held after their commits and before their flush, on three
// of the host's four workers (each sent again finds the first's lines and
// waits for its flush).  A lookup reads only: the session check opens the
// session file for update, to delete what is to go, and deletes nothing;
// so the lookups sent meanwhile, on new connections and on a kept one, are
// answered on the fourth worker while the receipts are held, and none is
// held with them (the log would say a fourth hold).  The fourth worker has
// run nothing before: its first session check is no recall of an earlier
// one (frame/read_memo.h).
TEST(SavesFoundMade, ALookupBesideSavesHeldBeforeTheirFlushWaitsForNone) {
  const std::string folder = make_temp_folder("ips-found-made");
  const std::string hold = folder + "/hold";
  Host host({.settings = {{"threads", "4"}, {"durability", "flushed"}, {"test-flush-hold", hold}}});
  const std::string root = host.root();
  host.stop();
  copy_demo(root);
  use_root(root);
  receipt_data::seed_cash_receipt();
  files::close_all();
  host.restart();

  std::ofstream(hold) << "held\n";
  const std::string waits = "ips-host: a request's changes are written, and their flush waits until " + hold;
  std::vector<Response> saved(3);
  std::vector<std::thread> saves;
  for (size_t i = 0; i < saved.size(); ++i) {
    saves.emplace_back([&, i] { saved[i] = receipt_data::post_cash_receipt(host); });
    EXPECT_TRUE(host.wait_for_log(waits, i + 1)) << host.log();
  }
  const Fields lookup = {{"datosh", datosh({kSession, kCompany, "01", "11001", "0000"})}};
  std::vector<Response> looked;
  std::atomic<bool> done{false};
  std::thread lookups([&] {
    for (int i = 0; i < 3; ++i) looked.push_back(host.post("city-code-lookup", lookup));
    HttpConnection kept(host.port());
    for (int i = 0; i < 3; ++i)
      looked.push_back(kept.request("POST", "/city-code-lookup", url_encode(lookup),
                                    {{"Content-Type", "application/x-www-form-urlencoded"}}));
    done = true;
  });
  // Until every lookup is answered, or one is held as well.  The deadline
  // only ends a test whose event never comes.
  const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  while (!done.load() && occurrences(host.log(), waits) == saved.size() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(done.load()) << "a lookup waited for the flush of the receipts beside it:\n" << host.log();
  EXPECT_EQ(occurrences(host.log(), waits), saved.size()) << host.log();

  fs::remove(hold);
  lookups.join();
  for (std::thread& t : saves) t.join();
  ASSERT_EQ(looked.size(), 6u);
  for (const Response& r : looked) EXPECT_EQ(r.status, 200) << r.body << r.error;
  for (const Response& r : looked) EXPECT_EQ(r.body, "00|BOGOTA              |S");
  for (const Response& r : saved)
    EXPECT_TRUE(r.status == 200 && !error_page(r.body).parsed && r.body.find("PROCESO TERMINADO") != std::string::npos)
        << r.status << " " << r.body << r.error;
  EXPECT_EQ(host.stop(), 0) << host.log();
  fs::remove_all(folder);
}

}  // namespace
}  // namespace ips::test
