// The frame of each endpoint of the invoice header editor: an unknown
// session, an unconfigured installation and a missing web configuration
// file, each answered as that endpoint's build answers it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/archivo-usunet.h"
#include "tests/e2e/invoice_header_support.h"

namespace ips::test {
namespace {

// Runs one table of endpoints through three faults and compares the error page that comes back.
// builds() holds the request items and expected answers, ask() sends a request and parses the
// page, and expect() checks its three fields. The tests share the demo's KQ-ARCHUSU.DAT: two of
// them damage it inside the loop and write the original record back before the next endpoint, so
// the turns stay independent.
const std::string kUsunet = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
const std::string kFixedName = "D:/WEB/MAIN-NOVAL/DATOS/KQ-ARCHUSU.DAT";
// Leads to the same folder as kFixedName once the two ".." steps are resolved. The answers are
// compared as text, so each spelling has to stay exactly as its endpoints report it.
const std::string kNewestName = "D:/WEB/MAIN-NOVAL/BIN/ISAPI/../../DATOS/KQ-ARCHUSU.DAT";

struct Answer {
  std::string code, text, detail;
};

// The table fills this by position, so a field added or moved here shifts the meaning of the rows
// in builds().
struct Build {
  const char* module;
  std::vector<std::string> items;  // after the session key, company and path piece
  Answer unconfigured;             // blank user item
  bool creates;                    // a missing file is made (and answered as unconfigured)
  Answer missing;                  // a missing file's answer
  bool zero_test;                  // a zero number in the configuration counts as unconfigured
};

// This differs from kValiUser only in the plural, and endpoints are held to one or the other. Both
// carry "Kq" as detail where other answers carry the endpoint's own name.
const Answer kValiUsers{"Vali", "Falta configurar usuarios", "Kq"};
const Answer kValiUser{"Vali", "Falta configurar usuario", "Kq"};

std::vector<Build> builds() {
  return {
      {"account-header-editor", {"1", "", "A", "000041"}, kValiUsers, true, kValiUsers, false},
      {"account-header-save", {"9", "A000099"}, kValiUser, true, kValiUser, false},
      {"account-header-load", {"A000041"}, kValiUsers, true, kValiUsers, false},
      {"account-header-list", {"A000041"}, kValiUsers, true, kValiUsers, false},
      {"account-third-party-check", {" ", "A000041", "800130907", "20240310"}, kValiUser, false,
       {"35", kFixedName, "account-third-party-check"}, false},
      {"account-header-read", {"A000041"}, kValiUsers, true, kValiUsers, false},
      {"account-accident-claim-check", {"A000041"}, kValiUsers, true, kValiUsers, false},
      {"account-number-scan", {"2024", "A000041"}, kValiUser, false, {"35", kFixedName, "account-number-scan"},
       false},
      {"triage-link-update", {"X", "A000041"}, kValiUsers, true, kValiUsers, false},
      {"private-bill-number-save", {"010000041"}, kValiUser, false,
       {"35", "ARCHIVO-USUNET", "private-bill-number-save"}, false},
      {"billed-drug-list", {"1012345678", "A000041"}, {"KQ-2", "Falta configurar usuarios", "billed-drug-list"},
       false, {"35", kNewestName, "billed-drug-list"}, true},
      {"voucher-record-read", {"010000041"}, {"KQ-2", "Falta configurar usuarios", "voucher-record-read"}, false,
       {"35", kNewestName, "voucher-record-read"}, true},
  };
}

class InvoiceHeaderFrames : public ListingDemoTest {
 protected:
  static ErrorPage ask(const Build& b, std::string_view session = kSession) {
    std::string d = std::string(session) + "|" + kCompany + "|\\CONTROL\\";
    for (const std::string& i : b.items) d += "|" + i;
    return error_page(call(b.module, d).body);
  }
  static void expect(const ErrorPage& p, const Answer& a) {
    EXPECT_EQ(p.statuscode, a.code);
    EXPECT_EQ(p.datosrecibidos, a.text);
    EXPECT_EQ(p.programa_id, a.detail);
  }
};

TEST_F(InvoiceHeaderFrames, AnUnknownSessionIsKQ2UM) {
  const std::string unknown = "999999999999999ABCDEFGHIJKLMN";
  for (const Build& b : builds()) {
    SCOPED_TRACE(b.module);
    // The rejected session key itself comes back as the detail, and the answer is the same for
    // every row of the table.
    expect(ask(b, unknown), {"KQ-2", "UM", unknown});
  }
}

TEST_F(InvoiceHeaderFrames, AnUnconfiguredInstallation) {
  // The raw bytes are kept so that each turn can start from, and return to, the same record.
  const std::string configured = records_of(kUsunet, rec::ARCHIVO_USUNET).at(0);
  for (const Build& b : builds()) {
    SCOPED_TRACE(b.module);
    Record u(rec::ARCHIVO_USUNET);
    u.assign(configured);
    u.put(rec::usunet::USUARIO, "");
    write_records(kUsunet, rec::ARCHIVO_USUNET, {std::string(u.bytes())});
    expect(ask(b), b.unconfigured);
    // A zero number counts only where the build tests it.
    u.assign(configured);
    // The user item is filled again by the assign above, so the zero number is the only fault in
    // this second request.
    u.set(rec::usunet::NUMERO, 0);
    write_records(kUsunet, rec::ARCHIVO_USUNET, {std::string(u.bytes())});
    ErrorPage p = ask(b);
    if (b.zero_test) {
      expect(p, b.unconfigured);
    } else {
      // Without the zero test any other outcome will do, even a different error page. Only the
      // pair of code and text that means unconfigured is ruled out.
      EXPECT_TRUE(!p.parsed || p.statuscode != b.unconfigured.code || p.datosrecibidos != b.unconfigured.text)
          << p.statuscode << " " << p.datosrecibidos;
    }
    write_records(kUsunet, rec::ARCHIVO_USUNET, {configured});
  }
}

TEST_F(InvoiceHeaderFrames, AMissingWebConfigurationFile) {
  const std::string configured = records_of(kUsunet, rec::ARCHIVO_USUNET).at(0);
  for (const Build& b : builds()) {
    SCOPED_TRACE(b.module);
    remove_file(kUsunet);
    expect(ask(b), b.missing);
    // Checked both ways: endpoints that report status 35 must also leave the file absent.
    EXPECT_EQ(files::file_exists(kUsunet), b.creates);
    if (b.creates) {
      std::vector<std::string> made = records_of(kUsunet, rec::ARCHIVO_USUNET);
      ASSERT_EQ(made.size(), 1u);
      // A created file holds exactly one record, initial values with key "0", compared byte for
      // byte so that a stray value in any other field shows.
      Record want(rec::ARCHIVO_USUNET);
      want.initialize();
      want.put(rec::usunet::LLAVE, "0");
      EXPECT_EQ(made[0], std::string(want.bytes()));
    }
    write_records(kUsunet, rec::ARCHIVO_USUNET, {configured});
  }
}

}  // namespace
}  // namespace ips::test
