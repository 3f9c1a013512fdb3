// accident-claims-list over HTTP on laid accounts, claim forms and
// vouchers: the filters, the totals by kind of service with their dropped
// cents, the edits, the closing and the frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/archivo-furips.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-sesion.h"
#include "tests/e2e/statutory_support.h"

namespace ips::test {
namespace {

using namespace statutory;
namespace n = rec::numeracion;
namespace u = rec::furips;

const std::string kAccounts = demo::Writer::company(rec::ARCHIVO_NUMERACION.default_name);
const std::string kForms = demo::Writer::company(rec::ARCHIVO_FURIPS.default_name);

// The tests give key and admission by position, and since all four members are strings a change of
// order would compile and lay wrong accounts. The defaults are a payer and a state that the
// listing accepts, so a case names only the member it means to differ in.
struct Account {
  std::string key, admission;
  std::string payer = "0800111222", state = "1";
};

std::string account(const Account& a) {
  Record r(rec::ARCHIVO_NUMERACION);
  r.initialize();
  r.put(n::LLAVE_NUM, a.key);
  r.put(n::ESTADO_NUM, a.state);
  r.put(n::NIT_NUM, a.payer);
  r.put(n::IDPAC_NUM, "000000000012345");
  r.put(n::FECHA_ING, a.admission);
  r.put(n::FECHA_RET, "20240305");
  r.put(n::FECHA_PRE, "20240310");
  return std::string(r.bytes());
}

// The first three members are given by position too, so their order matters. The defaults describe
// a form that is listed.
struct Form {
  std::string key, accident, policy_end;
  int insured = 1;
  std::string policy = "POL*123", place = "CALLE 10 # 5-20";
};

std::string claim_form(const Form& x) {
  Record r(rec::ARCHIVO_FURIPS);
  r.initialize();
  r.put(u::LLAVE_FUR, x.key);
  r.put(u::DIR_OCUR_FUR, x.place);
  r.put(u::FECHA_OCUR_FUR, x.accident);
  r.set(u::ASEG_VEH_FUR, x.insured);
  r.put(u::POLIZA_FUR, x.policy);
  r.put(u::FECHA_FIN_POL, x.policy_end);
  return std::string(r.bytes());
}

// A voucher of an account with line values in cents, each line's code group.
std::string valued(std::string key, std::string account, std::vector<std::pair<std::string, long long>> lines) {
  Record r(rec::FACTURA_SERVICIOS);
  // The invoice is what ties the voucher to its account. In this function the name account is the
  // string parameter and hides the helper of that name above.
  r.assign(voucher({.key = key, .date = "20240305", .invoice = account}));
  for (size_t i = 0; i < lines.size(); ++i) {
    // Voucher lines count from 1, the vector from 0.
    const int line = static_cast<int>(i + 1);
    r.put(f::ART(line), fit(lines[i].first, 17));
    // The 2 places the decimals in a whole number of cents: 1060 is laid as 10.60 and -50000 as
    // -500.00.
    r.set(f::VLR(line), Decimal(lines[i].second, 2));
  }
  return std::string(r.bytes());
}

class AccidentClaimsList : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    // T000005 gets no claim form below, A000006 has another prefix, T000007 another payer, T000008
    // state 0, and T000010 is admitted one day after the default range.
    write_records(kAccounts, rec::ARCHIVO_NUMERACION,
                  {account({"T000001", "20240301"}), account({"T000002", "20240310"}),
                   account({"T000003", "20240311"}), account({"T000004", "20240312"}),
                   account({"T000005", "20240313"}), account({"A000006", "20240313"}),
                   account({.key = "T000007", .admission = "20240314", .payer = "0000009998"}),
                   account({.key = "T000008", .admission = "20240315", .state = "0"}),
                   account({"T000009", "20240331"}), account({"T000010", "20240401"})});
    // The forms of A000006, T000007, T000008 and T000010 are in force on the accident day, so the
    // form cannot be what keeps those accounts out of the list.
    write_records(kForms, rec::ARCHIVO_FURIPS,
                  {claim_form({"T000001", "20240228", "20241231"}),
                   claim_form({"T000002", "20240310", "20240309"}),  // ended the day before
                   claim_form({"T000003", "20240311", "20240311"}),  // ends on the accident day
                   claim_form({.key = "T000004", .accident = "20240312", .policy_end = "20241231", .insured = 2}),
                   claim_form({"A000006", "20240312", "20241231"}), claim_form({"T000007", "20240312", "20241231"}),
                   claim_form({"T000008", "20240312", "20241231"}), claim_form({"T000009", "20240312", "20241231"}),
                   claim_form({"T000010", "20240312", "20241231"})});
    // All eight class files must exist before a request, as a missing one ends it with 35 even
    // when no voucher is expected in it. The calls below then fill four of them.
    for (char d = '0'; d <= '7'; ++d) write_records(voucher_file(d), rec::FACTURA_SERVICIOS, {});
    // These are 1000.50, 200.25 and 50.00. The PO line shows in VLR-MEDI-J as 1000 and the MQ line
    // in VLR-INSU-J as 200, while the XX line is in none of the four kinds and reaches only
    // VLR-FACT-J.
    write_records(voucher_file('0'), rec::FACTURA_SERVICIOS,
                  {valued("010000001", "T000001", {{"PO1234", 100050}, {"MQ0001", 20025}, {"XX0001", 5000}})});
    write_records(voucher_file('1'), rec::FACTURA_SERVICIOS,
                  {valued("011000001", "T000001", {{"890201", 1060}, {"890202", 2070}})});
    // The negative voucher must keep its sign in the totals. The 700.00 belongs to the account
    // with the other prefix and must not show.
    write_records(voucher_file('2'), rec::FACTURA_SERVICIOS,
                  {valued("012000001", "T000003", {{"890201", -50000}}),
                   valued("012000002", "A000006", {{"890201", 70000}})});
    // This has the same code as a class 1 line that counts as a procedure, yet its 99.99 is
    // expected as 99 in VLR-OTRO-J, so the class file matters and not only the code.
    write_records(voucher_file('7'), rec::FACTURA_SERVICIOS,
                  {valued("017000001", "T000001", {{"890201", 9999}})});
  }
  static Response ask(std::string_view from = "20240301", std::string_view to = "20240331") {
    return call("accident-claims-list", datosh({kSession, kCompany, "\\CONTROL\\", from, to, "XX"}));
  }
};

TEST_F(AccidentClaimsList, TheClaimsAndTheirTotals) {
  Response r = ask();
  const std::vector<std::string> lines = lines_of(r.body);
  ASSERT_EQ(lines.size(), 5u) << r.body;
  EXPECT_EQ(lines[0], "{\"LISTADO\":[");
  // VLR-FACT-J is not the sum of the four kinds, which is 1329. It adds the vouchers, each cut to
  // whole units: 1250.75, 31.30 and 99.99 give 1250 + 31 + 99 = 1380.
  EXPECT_EQ(lines[1],
            "{\"LLAVE-J\":\"T000001\",\"POLIZA\":\"POL*123 \",\"FECHA-FIN-POL\":\"20241231\",\"ID-PAC-J\":"
            "\"000000000012345\",\"FECHA-OCUR-J\":\"20240228\",\"NIT-J\":\"0800111222\",\"LLAVE-NUM-J\":\"T000001\","
            "\"FECHA-RET-NUM-J\":\"20240305\",\"FECHA-PRE-NUM-J\":\"20240310\",\"VLR-PROC-J\":\" 30\",\"VLR-INSU-J\":"
            "\" 200\",\"VLR-MEDI-J\":\" 1000\",\"VLR-OTRO-J\":\" 99\",\"VLR-FACT-J\":\" 1380\",\"DIR-OCUR-J\":"
            "\"CALLE 10 # 5-20 \"},")
      << "the cents of each line dropped in its kind (10.60 + 20.70 gives 30), those of each voucher in the account";
  const nlohmann::json j = parse(r);
  // Two claims and the blank entry. T000002 is out because its policy ended on the 9th and the
  // accident was on the 10th.
  ASSERT_EQ(j["LISTADO"].size(), 3u);
  EXPECT_EQ(s(j["LISTADO"][1]["LLAVE-J"]), "T000003") << "a policy that ends on the accident day";
  EXPECT_EQ(s(j["LISTADO"][1]["VLR-PROC-J"]), "- 500");
  EXPECT_EQ(s(j["LISTADO"][1]["VLR-FACT-J"]), "- 500");
  EXPECT_EQ(s(j["LISTADO"][1]["VLR-INSU-J"]), " ") << "a zero total";
  // Each claim entry ends with a comma, so this blank one without a comma has to come last for the
  // page to parse. It is there even when no claim is listed.
  EXPECT_EQ(lines[3], "{\"LLAVE-J\":\" \",\"POLIZA\":\" \",\"FECHA-FIN-POL\":\" \",\"ID-PAC-J\":\" \",\"FECHA-OCUR-J\":\" \","
                      "\"NIT-J\":\" \",\"LLAVE-NUM-J\":\" \",\"FECHA-RET-NUM-J\":\" \",\"FECHA-PRE-NUM-J\":\" \","
                      "\"VLR-PROC-J\":\" \",\"VLR-INSU-J\":\" \",\"VLR-MEDI-J\":\" \",\"VLR-OTRO-J\":\" \","
                      "\"VLR-FACT-J\":\" \",\"DIR-OCUR-J\":\" \"}");
  EXPECT_EQ(lines[4], "]}");
}

// A place typed in UTF-8 to the field's width whose last letter lost its
// second byte (C3 last) ends its slot with a blank: the page stays JSON.
TEST_F(AccidentClaimsList, APlaceCutInsideItsLastLetter) {
  // Writing the forms anew leaves T000001 as the only account with a form, hence four lines below:
  // the opening, one claim, the blank entry and the closing.
  write_records(kForms, rec::ARCHIVO_FURIPS,
                {claim_form({.key = "T000001", .accident = "20240228", .policy_end = "20241231",
                             .place = std::string(39, 'K') + "\xC3"})});
  Response r = ask();
  const std::vector<std::string> lines = lines_of(r.body);
  ASSERT_EQ(lines.size(), 4u) << r.body;
  EXPECT_EQ(lines[1].substr(lines[1].find("\"DIR-OCUR-J\"")), "\"DIR-OCUR-J\":\"" + std::string(39, 'K') + " \"},");
  EXPECT_EQ(s(parse(r)["LISTADO"][0]["DIR-OCUR-J"]), std::string(39, 'K') + " ");
}

TEST_F(AccidentClaimsList, ARangeWithoutClaimsAndWithoutAccounts) {
  // The range takes in T000004 to T000008, and T000004 is the one whose form has 2 in
  // ASEG_VEH_FUR.
  Response r = ask("20240312", "20240316");
  const std::vector<std::string> lines = lines_of(r.body);
  ASSERT_EQ(lines.size(), 3u) << "no claim form, another payer or state, another prefix: none listed";
  EXPECT_EQ(lines[2], "]}");
  // The start is one day after the last account laid. Accounts that are merely filtered out give
  // an empty list, as above, but no account at all from the start on gives an error page.
  expect_only_error(ask("20240402", "20240430"), "KQ-2", "08", "accident-claims-list", "no account from the date on");
}

TEST_F(AccidentClaimsList, AMissingClassFileAndTheFrame) {
  // The file stays away for the rest of the test. The later requests still answer with their own
  // errors, so the session and the user are checked before the class files are missed.
  remove_file(voucher_file('5'));
  expect_only_error(ask(), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACSA-5.DAT", "accident-claims-list",
                    "a missing class file");
  expect_only_error(call("accident-claims-list", datosh({kUnknownSession, kCompany, "\\CONTROL\\", "20240301"})),
                    "KQ-2", "UM", kUnknownSession, "an unknown session");
  set_config("", 1);
  expect_only_error(ask(), "KQ-2", "Falta configurar usuarios", "accident-claims-list", "a blank user");
  // This program names the missing configuration by its file description, where the prenatal and
  // quality reports give a path.
  remove_file(kUsunet);
  expect_only_error(ask(), "35", "ARCHIVO-USUNET", "accident-claims-list", "the file description's name");
}

}  // namespace
}  // namespace ips::test
