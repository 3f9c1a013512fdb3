// The frame's file calls take every status beginning with "0" as a done
// operation: each call that the runtime can answer with "02", "04" or "05"
// is driven there on real files and goes on; every other status goes to the
// file's error procedure.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "frame/endpoint.h"
#include "platform/files/record_file.h"

using namespace ips;

namespace {

// 40-byte records: prime key at 0 (8), alternate key 1 at 8 (6, duplicates),
// alternate key 2 at 14 (4, unique).
const Layout kLayout{"TEST-FILE", Organization::Indexed, 40, {{0, 8, false}, {8, 6, true}, {14, 4, false}}, {}, ""};
const Layout kRecords{"TEST-RECORDS", Organization::RecordSequential, 10, {}, {}, ""};
const Endpoint kCaller{"file-calls-test", {}, frames::current(), nullptr};
const char* kName = "D:\\DATA\\T.DAT";

class FileCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "file-calls-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    files::RuntimeConfig c;
    c.root = root_;
    files::configure(c);
  }
  void TearDown() override {
    files::configure(files::RuntimeConfig{});
    std::filesystem::remove_all(root_);
  }
  // T.DAT with A1, B1, C1, all with alternate key X1.
  void seed() {
    Request req(nullptr, kCaller);
    File f(req, kLayout, NameField(100, kName));
    f.open_output();
    for (const char* p : {"A1", "B1", "C1"}) {
      put(f, p, "X1", p);
      f.write_must();
    }
    f.close();
  }
  static void put(File& f, std::string_view prime, std::string_view alt, std::string_view unique) {
    f.rec.clear();
    f.rec.put(0, 8, prime);
    f.rec.put(8, 6, alt);
    f.rec.put(14, 4, unique);
  }
  std::string root_;
};

struct Call {
  const char* what;
  const char* status;  // what the call's operation answers
  bool optional;       // the file description says optional
  bool seeded;         // T.DAT is there
  std::function<bool(File&)> run;  // true: the call went on as done
};

TEST_F(FileCalls, EveryCallGoesOnWithAStatusBeginningWithZero) {
  auto is = [](std::string_view want) {
    return [want](File& f) { return f.rec.bytes(0, 2) == want; };
  };
  const std::vector<Call> calls = {
      {"open_input", "05", true, false, [](File& f) { f.open_input(); return f.is_open(); }},
      {"open_io", "05", true, false, [](File& f) { f.open_io(); return f.is_open(); }},
      {"open_extend", "05", true, false, [](File& f) { f.open_extend(); return f.is_open(); }},
      {"open_input_or_missing", "05", true, false, [](File& f) { return f.open_input_or_missing(); }},
      {"open_io_or_missing", "05", true, false, [](File& f) { return f.open_io_or_missing(); }},
      {"open_input_creating", "05", true, false,
       [](File& f) {
         f.open_input_creating();
         return f.is_open() && !files::file_exists(kName);
       }},
      {"read by a duplicated alternate key", "02", false, true,
       [&](File& f) {
         f.open_input();
         put(f, "", "X1", "");
         return f.read(1) && is("A1")(f);
       }},
      {"read_must by a duplicated alternate key", "02", false, true,
       [&](File& f) {
         f.open_input();
         put(f, "", "X1", "");
         f.read_must(1);
         return is("A1")(f);
       }},
      {"next along a duplicated alternate key", "02", false, true,
       [&](File& f) {
         f.open_input();
         put(f, "", "X1", "");
         return f.start(1, Relation::Equal) && f.next() && is("A1")(f);
       }},
      {"previous along a duplicated alternate key", "02", false, true,
       [&](File& f) {
         f.open_input();
         put(f, "", "X1", "");
         return f.start(1, Relation::LessEqual) && f.previous() && is("C1")(f);
       }},
      {"write with a duplicated alternate key", "02", false, true,
       [](File& f) {
         f.open_io();
         put(f, "D1", "X1", "D1");
         return f.write();
       }},
      {"write_must with a duplicated alternate key", "02", false, true,
       [](File& f) {
         f.open_io();
         put(f, "D1", "X1", "D1");
         f.write_must();
         return true;
       }},
      {"rewrite to a duplicated alternate key", "02", false, true,
       [](File& f) {
         f.open_io();
         put(f, "D1", "X2", "D1");
         f.write_must();
         put(f, "D1", "X1", "D1");
         return f.rewrite();
       }},
      {"rewrite_must to a duplicated alternate key", "02", false, true,
       [](File& f) {
         f.open_io();
         put(f, "D1", "X2", "D1");
         f.write_must();
         put(f, "D1", "X1", "D1");
         f.rewrite_must();
         return true;
       }},
  };
  for (const Call& c : calls) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    if (c.seeded) seed();
    Request req(nullptr, kCaller);
    File f(req, kLayout, NameField(100, kName), FileOptions{.optional = c.optional});
    bool went_on = false;
    try {
      went_on = c.run(f);
    } catch (const ErrorExit&) {
      ADD_FAILURE() << c.what << " went to the error procedure with " << req.message().code;
    }
    EXPECT_TRUE(went_on) << c.what;
    EXPECT_EQ(f.status().str(), c.status) << c.what;
  }
}

// Open input, creating: a missing file that is not optional is made empty
// (through an optional description of it) and opened; one that is there is
// opened as it stands.
TEST_F(FileCalls, OpenInputCreatingMakesAMissingFileAndKeepsOneThatIsThere) {
  {
    Request req(nullptr, kCaller);
    File f(req, kLayout, NameField(100, kName));
    f.open_input_creating();
    EXPECT_EQ(f.status().str(), "00");
    EXPECT_TRUE(files::file_exists(kName));
    EXPECT_FALSE(f.next());
    f.close();
  }
  seed();
  Request req(nullptr, kCaller);
  File f(req, kLayout, NameField(100, kName));
  f.open_input_creating();
  ASSERT_TRUE(f.next());
  EXPECT_EQ(f.rec.bytes(0, 2), "A1");
  // A name the checked builder refused is answered as missing, and nothing is made.
  File refused(req, kLayout, NameField(100, "D:\\DATA\\"));
  refused.name.append_item("..");
  EXPECT_THROW(refused.open_input_creating(), ErrorExit);
  EXPECT_EQ(req.message().code, "35  ");
}

// Open input through one of two descriptions: a file made with the other
// record answers false ("39") and stays closed; one of this record opens; a
// missing file is the error procedure's.
TEST_F(FileCalls, OpenInputOrOtherLayoutTellsTheRecordTheFileHolds) {
  const Layout other{"TEST-FILE-OLDER", Organization::Indexed, 30, {{0, 8, false}}, {}, ""};
  Request req(nullptr, kCaller);
  File missing(req, other, NameField(100, kName));
  EXPECT_THROW(missing.open_input_or_other_layout(), ErrorExit);
  EXPECT_EQ(req.message().code, "35  ");
  seed();
  File older(req, other, NameField(100, kName));
  EXPECT_FALSE(older.open_input_or_other_layout());
  EXPECT_EQ(older.status().str(), "39");
  EXPECT_FALSE(older.is_open());
  File current(req, kLayout, NameField(100, kName));
  EXPECT_TRUE(current.open_input_or_other_layout());
  ASSERT_TRUE(current.next());
  EXPECT_EQ(current.rec.bytes(0, 2), "A1");
}

// A record-sequential read of a last record cut short answers "04": done.
TEST_F(FileCalls, NextOfACutLastRecordGoesOn) {
  std::filesystem::create_directories(root_ + "/D/DATA");
  std::ofstream(root_ + "/D/DATA/R.DAT", std::ios::binary) << "0123456789abc";
  Request req(nullptr, kCaller);
  File f(req, kRecords, NameField(100, "D:\\DATA\\R.DAT"));
  f.open_input();
  ASSERT_TRUE(f.next());
  EXPECT_EQ(f.status().str(), "00");
  ASSERT_TRUE(f.next());
  EXPECT_EQ(f.status().str(), "04");
  EXPECT_EQ(f.rec.bytes(), "abc       ");
  EXPECT_FALSE(f.next());
}

// The error procedure itself: "0x" returns, anything else answers the
// status with the file's name.
TEST_F(FileCalls, ErrorProcedureTakesEveryZeroStatusAsDone) {
  Request req(nullptr, kCaller);
  File f(req, kLayout, NameField(100, kName));
  for (char d = '0'; d <= '9'; ++d) EXPECT_NO_THROW(f.check(Status('0', d))) << "0" << d;
  for (const char* s : {"10", "21", "22", "23", "30", "35", "37", "39", "43", "46", "49", "51", "9A"}) {
    SCOPED_TRACE(s);
    EXPECT_THROW(f.check(Status(s[0], s[1])), ErrorExit);
    EXPECT_EQ(req.message().code, std::string(s) + "  ");
    EXPECT_EQ(req.message().text, NameField(100, kName).field());
    EXPECT_EQ(req.message().detail, "file-calls-test");
  }
}

// A file the request removes at its end is its own work file: made for
// output with its journal in memory (the file's header says so; nothing
// lies beside it), and gone when the File ends.  A file of the same
// description that stays is one of the root's store, nothing under its own
// name on disk.
TEST_F(FileCalls, AFileRemovedAtTheEndIsMadeAsAWorkFile) {
  const std::string work = root_ + "/D/DATA/W.DAT", kept = root_ + "/D/DATA/T.DAT";
  auto journal_kind = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char header[20] = {};
    in.read(header, sizeof header);
    return in ? static_cast<int>(header[18]) : -1;
  };
  Request req(nullptr, kCaller);
  {
    File w(req, kLayout, NameField(100, "D:\\DATA\\W.DAT"));
    w.remove_at_end = true;
    File t(req, kLayout, NameField(100, kName));
    for (File* f : {&w, &t}) {
      f->open_output();
      put(*f, "A1", "X1", "A1");
      f->write_must();
      f->close();
    }
    EXPECT_EQ(journal_kind(work), 1);
    EXPECT_FALSE(std::filesystem::exists(work + "-wal"));
    EXPECT_FALSE(std::filesystem::exists(work + "-journal"));
    EXPECT_FALSE(std::filesystem::exists(kept));
    w.open_io();
    EXPECT_TRUE(w.read_by_key("A1"));
  }
  EXPECT_FALSE(std::filesystem::exists(work));
  EXPECT_TRUE(files::file_exists(kName));
}

}  // namespace
