// The record-file runtime under a running host: a disk that fills up, and
// request items that would name a file outside the data root.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "records/archivo-gr-ser.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {

const std::string kGroups = demo::Writer::company(rec::ARCHIVO_GR_SER.default_name);

// The size of the demo root's store as laid.
uint64_t demo_store_size() {
  const std::string dir = make_temp_folder("ips-demo-size");
  copy_demo(dir);
  std::error_code ec;
  const uint64_t size = std::filesystem::file_size(dir + "/.ips-store", ec);
  std::filesystem::remove_all(dir, ec);
  return ec ? 0 : size;
}

// A host whose files may not grow past 16 KiB more than the demo root's
// store: the store's journal reaches that after some dozens of saves and is
// folded in each time; the store itself reaches it after some two hundred
// saves of the service-group file's records (2 KB, their rows some tens of
// bytes: the blanks past their last key are left off).
class FullDisk : public DemoTest {
 public:
  static void SetUpTestSuite() { start_demo({.file_size_limit = demo_store_size() + (16 << 10)}); }
};

TEST_F(FullDisk, SavesPastTheLimitAnswerAFailureAndTheHostKeepsServing) {
  std::vector<std::string> saved;
  ErrorPage failed;
  for (int i = 0; i < 36 * 20 && !failed.parsed; ++i) {
    const std::string code = std::string(1, "GHIJKLMNOPQRSTUVWXYZ"[i / 36]) + "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[i % 36];
    ErrorPage p = error_page(
        call("service-group-save", datosh({kSession, kCompany, "01", "7", code, "GRUPO LLENO", "1", "001", "1"})).body);
    ASSERT_TRUE(p.parsed);
    if (p.statuscode == "00") {
      saved.push_back(code);
    } else {
      failed = p;
    }
  }
  ASSERT_TRUE(failed.parsed) << "no save failed after " << saved.size();
  EXPECT_GT(saved.size(), 150u) << "the journal was not folded when it filled";
  EXPECT_EQ(failed.statuscode, "30");
  EXPECT_EQ(failed.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-GRUPOSER.DAT");
  EXPECT_EQ(failed.programa_id, "service-group-save");
  // The log is written by its own thread: wait for the line.
  const std::string line = "service-group-save: file status 30 on";
  host().wait_for_log(line);
  EXPECT_NE(host().log().find(line), std::string::npos) << host().log();

  // Later saves fail the same way; the host answers the reads as before.
  ErrorPage again = error_page(
      call("service-group-save", datosh({kSession, kCompany, "01", "7", "P0", "GRUPO LLENO", "1", "001", "1"})).body);
  EXPECT_EQ(again.statuscode, "30");
  EXPECT_EQ(call("city-code-lookup", datosh({kSession, kCompany, "01", "11001", "0000"})).body,
            "00|BOGOTA              |S");
  EXPECT_TRUE(host().running());

  // Every save that was answered done is in the file, and nothing else.
  std::vector<std::string> stored;
  for (const std::string& r : records_of(kGroups, rec::ARCHIVO_GR_SER))
    if (r.compare(2, 11, "GRUPO LLENO") == 0) stored.push_back(r.substr(0, 2));
  EXPECT_EQ(stored, saved);

  // A journal the stop cannot fold in is told, the store's.
  host().stop();
  const std::string log = host().log();
  const size_t kept = log.find("keeps its journal (");
  if (kept != std::string::npos) {
    EXPECT_NE(log.find(host().root() + "/.ips-store keeps its journal ("), std::string::npos) << log;
  }
}

// Company items that would name a file outside the data root, or hold a
// NUL, build no name: the missing-file answer, and nothing beside the root
// (the canary folder) is opened or made.
class HostileItems : public DemoTest {};

std::map<std::string, std::string> listing(const std::string& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
    struct stat st;
    ::lstat(e.path().c_str(), &st);
    out[e.path().string()] =
        std::to_string(st.st_size) + "@" + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
  }
  return out;
}

TEST_F(HostileItems, CompanyItemsNameNothingOutsideTheRoot) {
  const std::string canary = host().folder() + "/CANARY";
  std::filesystem::create_directories(canary + "/CONTROL");
  std::ofstream(canary + "/CONTROL/KQ-ARCHCLASI.DAT") << "canary";
  const auto before = listing(canary);
  const std::string nul(1, '\0');
  for (const std::string& bad :
       {std::string("EMPRESA") + nul, nul + "EMPRESA", "EMP" + nul + "RESA", std::string("..\\..\\..\\CANARY"),
        std::string("\\..\\..\\..\\CANARY"), std::string("../../../CANARY"), std::string(".."),
        std::string("C:\\CANARY"), std::string("\\\\..\\CANARY")}) {
    SCOPED_TRACE(::testing::PrintToString(bad));
    for (const char* module : {"patient-class-lookup", "service-group-save"}) {
      std::string d = std::string(module) == "service-group-save"
                          ? datosh({kSession, bad, "01", "7", "H1", "HOSTIL", "1", "001", "1"})
                          : datosh({kSession, bad, "01", "01", "0000"});
      ErrorPage e = error_page(call(module, d).body);
      ASSERT_TRUE(e.parsed) << module;
      EXPECT_EQ(e.statuscode, "35") << module;
      EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/") << module;
    }
  }
  EXPECT_EQ(listing(canary), before);
  std::vector<std::string> beside;
  for (const auto& e : std::filesystem::directory_iterator(host().folder()))
    if (e.is_directory()) beside.push_back(e.path().filename().string());
  std::sort(beside.begin(), beside.end());
  EXPECT_EQ(beside, (std::vector<std::string>{"CANARY", "modules", "root"}));
}

}  // namespace
}  // namespace ips::test
