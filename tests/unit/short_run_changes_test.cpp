// The changes of the record-file runtime that no take-back undoes, each
// tried by a request that runs short (platform/files/short_run.h): the
// request is moved instead ("9M"), and nothing of the change stands once
// its scope has ended; the same request, not running short, makes it, so
// that each case is a change indeed.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "platform/files/file_claim.h"
#include "platform/files/file_hold.h"
#include "platform/files/file_rename.h"
#include "platform/files/progress_record.h"
#include "platform/files/short_run.h"
#include "platform/files/work_files.h"
#include "tests/unit/files_test_util.h"

namespace ips::files::testing {
namespace {

namespace fs = std::filesystem;

// Runs a table of changes, each one twice against the same laid state: first under a ShortRun,
// where it must answer kMoved and leave no trace, then in an ordinary RequestScope, where it must
// succeed and stand. All cases share one fixture and its folders, so each works under a folder
// name of its own.
class ShortRunChanges : public FilesTest {};

FileSpec line_spec() {
  FileSpec s;
  s.org = Organization::LineSequential;
  s.record_length = 20;
  return s;
}

FileSpec optional_spec() {
  FileSpec s = test_spec();
  s.optional = true;
  return s;
}

// Reads the bytes unchanged; a file that cannot be opened gives an empty string, which the last
// case of the table therefore counts as a changed file.
std::string text_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// An indexed file of the root's store with one record, made outside any
// request.
void lay_indexed(std::string_view name) {
  // The ASSERT lines return from this helper only, not from the test that called it; the failure
  // is still recorded.
  RecordFile f(test_spec());
  ASSERT_TRUE(f.open(name, OpenMode::Output).ok());
  ASSERT_TRUE(f.write(rec("LAID").data()).ok());
  ASSERT_TRUE(f.close().ok());
}

// One change: what stands before it (laid outside any request), the change
// in a request, and whether it stands.
struct Change {
  const char* name;
  // Called once per case, before both runs; make is called twice, so it must not depend on
  // anything its first call did.
  std::function<void(FilesTest&)> lay;
  std::function<Status(FilesTest&)> make;
  // Asked before the short run, after it and after the full run, each time outside a request
  // scope.
  std::function<bool(FilesTest&)> made;  // null: nothing of it stands on disk either way
};

const Change kChanges[] = {
    {"a step committed on its own",
     [](FilesTest& t) { fs::create_directories(t.local("D/STEP")); },
     [](FilesTest&) {
       RecordFile f(test_spec());
       Status st = f.open("D:\\STEP\\STEP.DAT", OpenMode::Output);
       if (st.ok()) st = f.write(rec("A").data());
       // The commit is made inside the request through the current scope, so this case needs a
       // RequestScope around it. A failed open or write is returned as it is, and the commit is
       // then not tried.
       return st.ok() ? RequestScope::current()->commit() : st;
     },
     [](FilesTest&) { return file_exists("D:\\STEP\\STEP.DAT"); }},
    {"a sequential file written",
     [](FilesTest& t) { fs::create_directories(t.local("D/SEQ")); },
     [](FilesTest&) {
       RecordFile f(line_spec());
       return f.open("D:\\SEQ\\LINES.TXT", OpenMode::Output);
     },
     [](FilesTest& t) { return fs::exists(t.local("D/SEQ/LINES.TXT")); }},
    {"a work file, which commits on its own",
     [](FilesTest& t) { fs::create_directories(t.local("D/WORK")); },
     [](FilesTest&) {
       // The name is declared a work file before the open, so that the open already treats it as
       // one.
       take_as_work_file("D:\\WORK\\WORK.TEM");
       RecordFile f(test_spec());
       return f.open("D:\\WORK\\WORK.TEM", OpenMode::Output);
     },
     [](FilesTest& t) { return fs::exists(t.local("D/WORK/WORK.TEM")); }},
    {"a file removed",
     [](FilesTest&) { lay_indexed("D:\\GONE\\GONE.DAT"); },
     [](FilesTest&) { return remove_file("D:\\GONE\\GONE.DAT"); },
     [](FilesTest&) { return !file_exists("D:\\GONE\\GONE.DAT"); }},
    {"a file renamed",
     [](FilesTest& t) {
       fs::create_directories(t.local("D/NAMED"));
       // The source is laid only once. If the short run had moved it away, the rename in the full
       // run would find no FROM.TXT and fail.
       std::ofstream(t.local("D/NAMED/FROM.TXT")) << "LINE\n";
     },
     [](FilesTest&) { return rename_file("D:\\NAMED\\FROM.TXT", "D:\\NAMED\\TO.TXT"); },
     [](FilesTest& t) { return fs::exists(t.local("D/NAMED/TO.TXT")); }},
    {"a hold, whose holder commits as it lets go",
     [](FilesTest&) {},
     [](FilesTest&) {
       // The hold is a local, so it is let go when this function returns, still inside the request
       // scope. With no test for made, the case is judged by its two statuses alone.
       FileHold hold;
       return hold.take("D:\\HELD\\HELD.DAT");
     },
     nullptr},
    {"a claim for a moment, which the companion keeps",
     [](FilesTest& t) { fs::create_directories(t.local("D/CLAIM")); },
     [](FilesTest&) {
       FileClaim claim;
       return claim.take_for("D:\\CLAIM\\MOMENT.TEM", "20240315120000");
     },
     [](FilesTest& t) { return fs::exists(t.local("D/CLAIM/MOMENT.TEM-lock")); }},
    {"a claim whose companion is made, with its folder",
     [](FilesTest&) {},
     [](FilesTest&) {
       // No folder is laid for this case, so the folder D/CLAIMED is itself the trace: a short run
       // that made it and left it empty would fail too.
       FileClaim claim;
       return claim.take("D:\\CLAIMED\\SHARED.TEM", 0);
     },
     [](FilesTest& t) { return fs::exists(t.local("D/CLAIMED")); }},
    {"a load's mark, written beside its file",
     [](FilesTest& t) { fs::create_directories(t.local("D/MARK")); },
     [](FilesTest&) {
       std::string why;
       return write_line_file_beside("D:\\MARK\\MARK.TXT", "MARK", &why);
     },
     [](FilesTest& t) { return fs::exists(t.local("D/MARK/MARK.TXT.nuevo")); }},
    {"a missing optional file made by an open for update",
     [](FilesTest& t) { fs::create_directories(t.local("D/MADE")); },
     [](FilesTest&) {
       RecordFile f(optional_spec());
       return f.open("D:\\MADE\\MADE.DAT", OpenMode::InputOutput);
     },
     [](FilesTest&) { return file_exists("D:\\MADE\\MADE.DAT"); }},
    {"a missing optional file made by an open for extend, with its folders",
     [](FilesTest&) {},
     [](FilesTest&) {
       RecordFile f(optional_spec());
       // Neither folder of the path exists beforehand. The check looks at the topmost one, NEWCO,
       // so a leftover empty folder counts as a trace even without the file.
       return f.open("D:\\NEWCO\\CONTROL\\MADE.DAT", OpenMode::Extend);
     },
     [](FilesTest& t) { return fs::exists(t.local("D/NEWCO")); }},
    {"the folders of an indexed file opened for output",
     [](FilesTest&) {},
     [](FilesTest&) {
       RecordFile f(test_spec());
       Status st = f.open("D:\\FOLDERS\\BELOW\\OUT.DAT", OpenMode::Output);
       // The write follows only a good open, so a kMoved from the open reaches the test and is not
       // replaced by the status of a write to an unopened file.
       if (st.ok()) st = f.write(rec("A").data());
       return st;
     },
     [](FilesTest& t) { return fs::exists(t.local("D/FOLDERS")); }},
    {"another file under an indexed file's name, replaced",
     [](FilesTest& t) {
       fs::create_directories(t.local("D/OTHER"));
       // Lays plain text under the name that is then opened as an indexed file. The name exists
       // before and after, so only the content can tell whether it was replaced.
       std::ofstream(t.local("D/OTHER/OTHER.DAT")) << "NOT AN INDEXED FILE\n";
     },
     [](FilesTest&) {
       RecordFile f(test_spec());
       return f.open("D:\\OTHER\\OTHER.DAT", OpenMode::Output);
     },
     [](FilesTest& t) { return text_of(t.local("D/OTHER/OTHER.DAT")) != "NOT AN INDEXED FILE\n"; }},
};

TEST_F(ShortRunChanges, EachIsMovedBeforeAndLeavesNothingOfIt) {
  for (const Change& c : kChanges) {
    SCOPED_TRACE(c.name);
    c.lay(*this);
    if (c.made) {
      // The change must not stand yet, or the checks after the two runs would say nothing. A
      // failure here ends the whole test, with the remaining cases untried.
      ASSERT_FALSE(c.made(*this));
    }
    {
      // Declared outside the request scope so that it outlives it: the scope ends with the short
      // run still in force, and moved() can be asked afterwards.
      ShortRun run(std::chrono::hours(1), 0);  // no step moves it: the change alone does
      {
        RequestScope scope;
        EXPECT_EQ(c.make(*this), status::kMoved);
      }  // the scope's end takes back what the moved run wrote
      EXPECT_TRUE(run.moved());
    }
    if (c.made) {
      // Checked only after the scope has closed, because until then the request may still hold
      // writes that its end takes back.
      EXPECT_FALSE(c.made(*this));
    }
    {
      // The same change without a ShortRun and without laying anything again, so it also shows
      // that the short run left the starting state intact.
      RequestScope scope;
      EXPECT_TRUE(c.make(*this).successful());
    }
    if (c.made) {
      EXPECT_TRUE(c.made(*this));
    }
  }
}

}  // namespace
}  // namespace ips::files::testing
