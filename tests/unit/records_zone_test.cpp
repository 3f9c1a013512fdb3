// The zone the host names at its start as the one that dates the records.
#include "platform/host/records_zone.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace ips::host {
namespace {

namespace fs = std::filesystem;

class RecordsZone : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string t = (fs::temp_directory_path() / "ips-zone-XXXXXX").string();
    ASSERT_NE(::mkdtemp(t.data()), nullptr);
    dir_ = t;
    fs::create_directories(dir_ + "/usr/share/zoneinfo/America");
    std::ofstream(dir_ + "/usr/share/zoneinfo/America/Bogota") << "TZif";
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string dir_;
};

// TZ, where set, is the zone, whatever the zone file says; the C library's
// own readings of an empty TZ and of a leading ':'.
TEST_F(RecordsZone, TzWhereSetIsTheZone) {
  const std::string file = dir_ + "/localtime";
  fs::create_symlink(dir_ + "/usr/share/zoneinfo/America/Bogota", file);
  EXPECT_EQ(records_zone("America/Bogota", file), "America/Bogota (TZ)");
  EXPECT_EQ(records_zone(":Europe/Madrid", file), "Europe/Madrid (TZ)");
  EXPECT_EQ(records_zone("COT5", file), "COT5 (TZ)");
  EXPECT_EQ(records_zone("", file), "UTC (TZ empty)");
  EXPECT_EQ(records_zone(":", file), "UTC (TZ \":\")");
}

// TZ unset: the zone file's name by where its link leads (an absolute or a
// relative link, or a link to a link outside any zoneinfo folder), the
// file's own path where it is no link, UTC where there is none or its link
// leads nowhere.
TEST_F(RecordsZone, TzUnsetNamesTheMachinesZoneFile) {
  struct Case {
    std::string what;
    std::string link;  // the zone file a link to this ("" a file of its own, "-" none)
    std::string zone;
  };
  const std::string file = dir_ + "/etc/localtime";
  const Case cases[] = {
      {"an absolute link", dir_ + "/usr/share/zoneinfo/America/Bogota", "America/Bogota (" + file + ", TZ unset)"},
      {"a relative link", "../usr/share/zoneinfo/America/Bogota", "America/Bogota (" + file + ", TZ unset)"},
      {"a link to a link", dir_ + "/zone-link", "America/Bogota (" + file + ", TZ unset)"},
      {"a copy of the zone's file", "", file + " (TZ unset)"},
      {"no zone file", "-", "UTC (TZ unset, no " + file + ")"},
      {"a link that leads nowhere", dir_ + "/usr/share/zoneinfo/Nowhere", "UTC (TZ unset, " + file + " leads to nothing)"},
  };
  fs::create_symlink(dir_ + "/usr/share/zoneinfo/America/Bogota", dir_ + "/zone-link");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_ + "/etc");
    fs::create_directories(dir_ + "/etc");
    if (c.link.empty()) std::ofstream(file) << "TZif";
    else if (c.link != "-") fs::create_symlink(c.link, file);
    EXPECT_EQ(records_zone(nullptr, file), c.zone);
  }
}

TEST(UtcOffset, IsTheLocalTimesOffsetAtThatTime) {
  const char* was = std::getenv("TZ");
  const std::string kept = was ? was : "";
  struct Case {
    const char* tz;
    std::time_t at;
    const char* offset;
  };
  const Case cases[] = {
      {"UTC0", 1798770060, "UTC+00:00"},
      {"COT5", 1798770060, "UTC-05:00"},
      {"IST-5:30", 1798770060, "UTC+05:30"},
      {"NST3:30", 1798770060, "UTC-03:30"},
      {"CET-1CEST,M3.5.0,M10.5.0/3", 1782900000, "UTC+02:00"},  // in July: summer time
      {"CET-1CEST,M3.5.0,M10.5.0/3", 1798770060, "UTC+01:00"},  // in January
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tz);
    ::setenv("TZ", c.tz, 1);
    ::tzset();
    EXPECT_EQ(utc_offset(c.at), c.offset);
  }
  if (was) ::setenv("TZ", kept.c_str(), 1);
  else ::unsetenv("TZ");
  ::tzset();
}

}  // namespace
}  // namespace ips::host
