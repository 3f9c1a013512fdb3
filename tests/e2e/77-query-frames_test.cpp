// The frame of each endpoint of the patient invoice queries and of the
// patient notes: a blank user item and a missing web configuration file,
// each answered as that endpoint's build answers it, and whether the missing
// file is made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/catalogue_list_support.h"
#include "tests/e2e/invoice_header_support.h"

namespace ips::test {
namespace {

const std::string kFixedName = "D:/WEB/MAIN-NOVAL/DATOS/KQ-ARCHUSU.DAT";
const std::string kNewestName = "D:/WEB/MAIN-NOVAL/BIN/ISAPI/../../DATOS/KQ-ARCHUSU.DAT";
const std::string kOldestUsunet = std::string(demo::kOldestWebFolder) + "KQ-ARCHUSU.DAT";

struct Answer {
  std::string code, text, detail;
};
struct Build {
  const char* module;
  std::string tail;  // the items after the session key, company and path piece
  Answer blank;      // a blank user item
  Answer missing;    // a missing file
  bool creates;
};

class QueryFrames : public ListingDemoTest {};

TEST_F(QueryFrames, EachEndpointsConfigurationAnswers) {
  const Build builds[] = {
      {"patient-invoice-list", "5550001|9", {"KQ-2", "Falta configurar usuarios", "patient-invoice-list"},
       {"35", kNewestName, "patient-invoice-list"}, false},
      {"patient-invoice-detail", "5550001|1", {"KQ-2", "Falta configurar usuario", "patient-invoice-detail"},
       {"KQ-2", "Falta configurar usuario", "patient-invoice-detail"}, true},
      {"patient-prior-invoices", "5550001|7", {"Vali", "Falta configurar usuarios", "Kq"},
       {"Vali", "Falta configurar usuarios", "Kq"}, true},
      {"patient-invoice-scan", "A000041|OP01|1", {"KQ-2", "Falta configurar usuarios", "patient-invoice-scan"},
       {"35", kNewestName, "patient-invoice-scan"}, false},
      {"invoice-scan-reply", "A000041", {"Vali", "Falta configurar usuario", "Kq"},
       {"Vali", "Falta configurar usuarios", "Kq"}, true},
      {"invoice-number-check", "A000041", {"KQ-2", "Falta configurar usuario", "VOV904"},
       {"35", kFixedName, "invoice-number-check"}, false},
      {"patient-change-history", "5550001|24|03", {"Vali", "Falta configurar usuario", "Kq"},
       {"Vali", "Falta configurar usuarios", "Kq"}, true},
      {"patient-charge-vouchers", "A000041", {"KQ-2", "Falta configurar usuarios", "patient-charge-vouchers"},
       {"35", "ARCHIVO-USUNET", "patient-charge-vouchers"}, false},
      {"patient-promissory-check", "2|5550001|OPE1",
       {"KQ-2", "Validacion usuario", "patient-promissory-check"},
       {"KQ-2", "Falta configurar usuario", "patient-promissory-check"}, true},
      {"patient-notes-view", "5550001", {"KQ-2", "Validacion usuario", "patient-notes-view"},
       {"KQ-2", "Falta configurar usuario", "patient-notes-view"}, true},
  };
  const std::vector<std::string> config = records_of(kUsunet, rec::ARCHIVO_USUNET);
  for (const Build& b : builds) {
    auto ask = [&] { return call(b.module, kSession + "|" + kCompany + "|\\CONTROL\\|" + b.tail); };
    write_records(kUsunet, rec::ARCHIVO_USUNET, config);
    set_config("", 1);
    expect_only_error(ask(), b.blank.code, b.blank.text, b.blank.detail, b.module);
    remove_file(kUsunet);
    expect_only_error(ask(), b.missing.code, b.missing.text, b.missing.detail, b.module);
    EXPECT_EQ(records_of(kUsunet, rec::ARCHIVO_USUNET).size(), b.creates ? 1u : 0u) << b.module;
  }
  write_records(kUsunet, rec::ARCHIVO_USUNET, config);
  // article-key-lookup reads the oldest web data folder and never makes its file.
  remove_file(kOldestUsunet);
  expect_only_error(call("article-key-lookup", kSession + "|" + kCompany + "|XX|0PO0000000000101"), "35",
                    "D:/prognoval/DATOS/KQ-ARCHUSU.DAT", "article-key-lookup");
  EXPECT_EQ(records_of(kOldestUsunet, rec::ARCHIVO_USUNET).size(), 0u);
}

}  // namespace
}  // namespace ips::test
