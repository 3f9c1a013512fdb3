// The site municipality of the Resolution 4505 rows' provider code: only at
// the company the setting names, from the table setting, its "**" entry for
// the sites it does not list.
#include <gtest/gtest.h>

#include "endpoints/shared/prevention-site-municipality.h"
#include "platform/common/settings.h"
#include "records/archivo-usuarios.h"

namespace ips {
namespace {

// Looks up municipalities for company records that hold little more than a NIT, under two settings
// the test changes as it goes: first no client, then a client with the declared table, then a
// table of its own. The settings outlive a single test, so the fixture puts both back afterwards.
Record company(long long nit) {
  Record c(rec::ARCHIVO_USUARIOS);
  c.initialize();
  c.set(rec::usuarios::NIT, nit);
  return c;
}

class SiteMunicipality : public ::testing::Test {
 protected:
  void TearDown() override {
    settings::set("r4505-site-municipality-client", "");
    // The table goes back to its declared fallback, not to blank, because the lookups rely on that
    // default.
    settings::set("r4505-site-municipalities",
                  settings::find_declared("r4505-site-municipalities")->fallback);
  }
};

TEST_F(SiteMunicipality, OnlyAtTheClientCompany) {
  EXPECT_EQ(prevention::site_municipality(company(900123456), "04"), "     ") << "no client";
  settings::set("r4505-site-municipality-client", "900123456");
  EXPECT_FALSE(prevention::company_is(company(800123456), "900123456"));
  EXPECT_TRUE(prevention::company_is(company(900123456), "0900123456"));
  // A company with NIT zero must not match a blank client setting.
  EXPECT_FALSE(prevention::company_is(company(0), ""));
  EXPECT_EQ(prevention::site_municipality(company(800123456), "04"), "     ");
  const std::pair<const char*, const char*> sites[] = {{"01", "50001"}, {"04", "50006"}, {"13", "50226"},
                                                       {"19", "50001"}, {"03", "50001"}, {"  ", "50001"}};
  for (const auto& [site, municipality] : sites)
    EXPECT_EQ(prevention::site_municipality(company(900123456), site), municipality) << site;
  // An entry is two characters of site and five of municipality, so "0212345" answers "12345" for
  // site "02".
  settings::set("r4505-site-municipalities", "0199999,0212345");
  EXPECT_EQ(prevention::site_municipality(company(900123456), "02"), "12345");
  EXPECT_EQ(prevention::site_municipality(company(900123456), "04"), "     ") << "a table without \"**\"";
}

}  // namespace
}  // namespace ips
