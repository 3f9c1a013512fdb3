// The account screen's reads over HTTP on the demo root: account-header-load,
// account-header-list, account-header-read, account-accident-claim-check,
// account-number-scan and account-third-party-check.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "records/archivo-furips.h"
#include "records/archivo-serv-hosp.h"
#include "records/archivo-terceros.h"
#include "records/archivo-triage.h"
#include "tests/e2e/invoice_header_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace n = rec::numeracion;

// Only line ends come off; trailing blanks stay, because these answers are fixed-width and a
// comparison must still see a last column that is padded.
std::string plain(const Response& r) {
  std::string b = r.body;
  while (!b.empty() && (b.back() == '\n' || b.back() == '\r')) b.pop_back();
  return b;
}

// Bars stand between fields and none follows the last, so 64 fields give 63 bars. An empty field
// still keeps its place.
std::string joined(const std::vector<std::string>& fields) {
  std::string s;
  for (size_t i = 0; i < fields.size(); ++i) s += (i ? "|" : "") + fields[i];
  return s;
}

// The four name parts are padded to 15, 15, 12 and 12, which makes the 54 characters of the
// patient column.
const std::string kPatientName = fit("GOMEZ", 15) + fit("PEREZ", 15) + fit("JUAN", 12) + fit("CARLOS", 12);

// ---- account-header-load ------------------------------------------------------------

class AccountHeaderLoad : public ListingDemoTest {
 protected:
  // The fifth item has a default so that one test can post it empty and show that the answer stays
  // the same.
  static std::string load(std::string_view key, std::string_view item5 = "ADMI") {
    return plain(call("account-header-load", datosh({kSession, kCompany, "\\CONTROL\\", key, item5})));
  }
  // Splits at each bar and keeps empty pieces, so positions stay fixed: text without a bar gives
  // one field, and a closing bar would give an extra empty one. Callers assert 64 fields before
  // they index.
  static std::vector<std::string> fields(const std::string& answer) {
    std::vector<std::string> f;
    size_t from = 0;
    for (size_t at; (at = answer.find('|', from)) != std::string::npos; from = at + 1) f.push_back(answer.substr(from, at - from));
    f.push_back(answer.substr(from));
    return f;
  }
  // The record is stored under the key it carries, so a test that starts from A000041 changes
  // LLAVE_NUM first and leaves the demo header as it was.
  static void put(const Record& h) { put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes()); }
};

TEST_F(AccountHeaderLoad, AnswersTheHeaderWithWhatItsCodesName) {
  // The 64 columns in answer order, each at full width. Indexes into fields() in the later tests
  // count from 0 in this list: 5 is the agreement, 11 the patient name, 14 the copayment
  // percentage, 20 the triage column and 63 the balance.
  std::vector<std::string> want{
      "00", "A000041", "0800130907", fit("EPS SALUD TOTAL SA", 40), "01", fit("CONVENIO ISS MAS 30", 25), "0", "00",
      " ", "00000", fit("1012345678", 15), kPatientName, "0", "201A", "11.50", "20240310", "20240312", "0915",
      "1700", "  ", " 000000", " ", fit("", 20), "  ", "A000041", "0", "    ", "000000", "0000",
      fit("HOSPITALIZACION POR NEUMONIA", 240), " ", fit("", 50), " ", " ", " ", " ", " ", " ", " ", " ", " ",
      " ", " ", " ", " ", fit("", 30), "  ", "000", "0", " ", "110010001001",
      fit("HOSPITAL UNIVERSITARIO SAN IGNACIO", 80), "00", "11001", fit("BOGOTA", 20), "0052111222",
      fit("MARTINEZ LOPEZ CLAUDIA", 50), fit("", 15), fit("CUENTA DE PRUEBA", 50),
      "ADMI" "20240310" "20240312" "    ", "  ", "ADMI", "19850412", "0000014700@"};
  ASSERT_EQ(want.size(), 64u);
  std::string answer = load("A000041");
  EXPECT_EQ(answer, joined(want));
  // The widths add up to 886 characters, and 63 bars bring the answer to 949. A changed column
  // width shows here even if the expected text was changed with it.
  EXPECT_EQ(answer.size(), 949u);
  EXPECT_EQ(load("A000041", ""), answer);  // item 5 changes nothing
}

TEST_F(AccountHeaderLoad, AKeyNotOnFileAnswers01AndNothingElse) {
  // A header that is found goes first, so anything a request left behind for the next one would
  // show up in the blank answer below.
  load("A000041");
  // The widths of the same 64 columns as in the test above; a column that changes there has to
  // change here too.
  std::vector<size_t> widths{2,  7,  10, 40, 2, 25, 1, 2,  1,  5,  15, 54, 1,  4,  5,  8,  8, 4,  4,  2, 7,  1,
                             20, 2,  7,  1,  4, 6,  4, 240, 1, 50, 1,  1,  1,  1,  1,  1,  1, 1,  1,  1, 1,  1, 1,
                             30, 2,  3,  1,  1, 12, 80, 2,  5, 20, 10, 50, 15, 50, 24, 2,  4, 8,  11};
  // Only the first column has content, the status "01"; the others are blanks of their width.
  std::vector<std::string> blank;
  for (size_t w : widths) blank.push_back(fit(blank.empty() ? "01" : "", w));
  // The answer comes without its trailing blanks: the last column's 11 go, and the text ends at
  // the 63rd bar. Blanks between bars remain.
  EXPECT_EQ(load("A000099"), rtrim(joined(blank)));
  EXPECT_EQ(load(""), rtrim(joined(blank)));
}

TEST_F(AccountHeaderLoad, CodesNotOnFileAnswerThemselves) {
  // A000042: no patient record, no agreement, provider, city or official.
  std::vector<std::string> f = fields(load("A000042"));
  ASSERT_EQ(f.size(), 64u);
  EXPECT_EQ(f[5], fit("", 25));                        // agreement "  " and 23 blanks
  EXPECT_EQ(f[11], fit("VISITANTE SIN HISTORIA", 54));  // the header's own name
  EXPECT_EQ(f[62], "00000000");
  EXPECT_EQ(f[20], fit("", 7));                         // no triage of a blank patient
  EXPECT_EQ(f[51], fit("", 80));
  // A city without a record answers its own code, padded to the width of the name; the official
  // below does the same with ten zeros.
  EXPECT_EQ(f[54], fit("00000", 20));
  EXPECT_EQ(f[56], fit("0000000000", 50));
  EXPECT_EQ(f[60], "  ");                               // CLINICA DEMO IPS has a blank zone

  // A copy of A000041 under a new key, given a patient, payer and agreement that are meant to miss
  // their files while the other fields still match.
  Record h = header_record("A000041");
  h.put(n::LLAVE_NUM, "A000095");
  h.put(n::IDPAC_NUM, "99999999");
  h.set(n::NIT_NUM, 811222333LL);
  h.put(n::CONVENIO_NUM, "77");
  put(h);
  f = fields(load("A000095"));
  EXPECT_EQ(f[11], fit("99999999", 54));
  EXPECT_EQ(f[62], "99999999");
  // The payer is stored as ten digits, so 811222333 becomes 0811222333 and its first two
  // characters are "08", not "81".
  EXPECT_EQ(f[60], "08");  // the payer's first two characters
  EXPECT_EQ(f[5], fit("77", 25));
  // This identification counts as no patient at all: the name comes from the header, which has no
  // CARLOS, and the date column turns to zeros. The unknown 99999999 above was shown as the name
  // instead.
  h.put(n::IDPAC_NUM, "000000000000001");
  put(h);
  f = fields(load("A000095"));
  EXPECT_EQ(f[11], fit("GOMEZ          PEREZ          JUAN", 54));
  EXPECT_EQ(f[62], "00000000");
}

TEST_F(AccountHeaderLoad, CopaymentPercentageAndBalance) {
  struct Case {
    long long percent_cents;
    // Entry numbers start at 1, and amounts are in cents; the copayment below is in whole units.
    std::vector<std::pair<int, long long>> values;  // entry, cents
    long long copay;
    const char* percent;
    const char* balance;
  };
  // The balance is the sum of entries 1 to 10 less the copayment, with the cents cut off and the
  // sign carried in the last character. Fourth case: 100.00 + 50.00 + 1.00 - 30 = 121, written
  // 12A; entry 11 is left out. In the second, -1234.56 becomes -1234 and ends in T, where the
  // positive amount ends in D. A zero percentage is blank, and one below 1 has no leading zero.
  const Case cases[] = {
      {0, {}, 0, "     ", "0000000000@"},
      {50, {{1, -123456}}, 0, "  .50", "0000000123T"},
      {550, {{1, 123456}}, 0, " 5.50", "0000000123D"},
      {1234, {{1, 10000}, {5, 5000}, {10, 100}, {11, 99900}}, 30, "12.34", "0000000012A"},  // 1 to 10, once
      {100, {{4, 100}}, 5, " 1.00", "0000000000T"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.balance);
    Record h = header_record("A000041");
    h.put(n::LLAVE_NUM, "A000096");
    h.set(n::PORCENTCOP_NUM, Decimal(c.percent_cents, 2));
    // A000041 brings its own amounts, a balance of 147000, so each entry is cleared before the
    // case's values go in.
    for (int e = 1; e <= n::kValueEntries; ++e) h.set(n::VLR_FACT(e), Decimal(0, 2));
    for (auto [e, cents] : c.values) h.set(n::VLR_FACT(e), Decimal(cents, 2));
    h.set(n::COPAGOS_NUM, c.copay);
    put(h);
    std::vector<std::string> f = fields(load("A000096"));
    ASSERT_EQ(f.size(), 64u);
    EXPECT_EQ(f[14], c.percent);
    EXPECT_EQ(f[63], c.balance);
  }
}

TEST_F(AccountHeaderLoad, TheTriageFileHasNoErrorProcedureTheOthersDo) {
  // Without the triage file the load still answers all 64 fields, with the triage column blank.
  remove_file(kTriage);
  std::vector<std::string> f = fields(load("A000041"));
  ASSERT_EQ(f.size(), 64u);
  EXPECT_EQ(f[20], fit("", 7));
  // The triage file is still gone here, so the 35 must come from this second file. The error names
  // account-prefix-lookup as its program, not the endpoint that was called.
  remove_file(demo::Writer::data(rec::ARCHIVO_SERV_HOSP.default_name));
  ErrorPage e = error_page(call("account-header-load", datosh({kSession, kCompany, "\\CONTROL\\", "A000041"})).body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/PROG/DATOS/KQ-SERVHOS.DAT");
  EXPECT_EQ(e.programa_id, "account-prefix-lookup");
}

// ---- account-header-list ----------------------------------------------------------------

class AccountHeaderList : public ListingDemoTest {
 protected:
  // The default nit has eleven digits on purpose: the answer keeps the last ten, 2345678901.
  static Response list(std::string_view key, std::string_view nit = "12345678901", std::string_view desc = "DESC",
                       std::string_view admin = "ADM1") {
    return call("account-header-list", datosh({kSession, kCompany, "\\CONTROL\\", key, nit, desc, admin}));
  }
};

TEST_F(AccountHeaderList, AnswersTheHeaderWithTheEchoedItemsAndTheBlankObject) {
  Response r = list("A000041");
  std::vector<std::string> lines = list_lines(r, "account-header-list");
  // Four lines: the opening, the header's object, a blank object and the closing. The blank object
  // follows the header's comma, which keeps the list valid JSON.
  ASSERT_EQ(lines.size(), 4u) << r.body;
  EXPECT_EQ(lines[0], "{\"FACTURAS\":[");
  EXPECT_EQ(lines[1],
            "{\"FACTURA\":\"A000041\",\"NIT\":\"2345678901\",\"DESCRIPCION\":\"" + fit("DESC", 40) +
                "\",\"CEDULA\":\"" + fit("1012345678", 15) + "\",\"PACIENTE\":\"" + kPatientName +
                "\",\"EPS\":\"0800130907\",\"NOMBREEPS\":\"" + fit("EPS SALUD TOTAL SA", 40) +
                "\",\"HABITACION\":\"201A\",\"ANOING\": \"2024\",\"MESING\": \"" + fit("MARZO", 20) +
                "\",\"DIAING\": \"10\",\"ANORET\":\"2024\",\"MESRET\":\"" + fit("MARZO", 20) +
                "\",\"DIARET\":\"12\",\"FUNCIONARIO\":\"0052111222\",\"NOMBREFUNC\":\"" +
                fit("MARTINEZ LOPEZ CLAUDIA", 50) + "\",\"OBSERVACION\":\"" + fit("CUENTA DE PRUEBA", 50) +
                "\",\"OPERCREADO\":\"ADMI\",\"FECHACREADO\":\"20240310\",\"OPERMODIF\":\"ADMI\",\"FECHAMODIF\":"
                "\"20240312\",\"OPERBLOQ\":\"    \",\"ADMIN\":\"ADM1\"},");
  // That is the 604 characters of the account-header-editor summary object plus 91 for NIT,
  // DESCRIPCION and ADMIN.
  EXPECT_EQ(lines[1].size(), 695u);
  json j = json::parse(list_json(r));
  ASSERT_EQ(j["FACTURAS"].size(), 2u);
  json blank = j["FACTURAS"][1];
  // A blank key shows as a blank letter and six zeros: number fields of the blank object are
  // zeros, text fields blanks.
  EXPECT_EQ(blank["FACTURA"], " 000000");
  EXPECT_EQ(blank["NIT"], "0000000000");
  EXPECT_EQ(blank["DIAING"], "00");
  EXPECT_EQ(blank["FECHAMODIF"], "00000000");
  EXPECT_EQ(blank["ADMIN"], "    ");
  EXPECT_EQ(lines[3], "]}");
}

TEST_F(AccountHeaderList, StoredQuotesAndStarsKeepTheListJson) {
  Record h = header_record("A000041");
  h.put(n::OBSERVCRE_NUM, "EL \"JEFE\" * DIJO");
  h.put(n::PACIENTE_NUM, "O*NEIL");
  // With no identification the name is taken from the header; otherwise the patient file's name
  // would hide the O*NEIL stored above.
  h.put(n::IDPAC_NUM, "");
  // Month 13 has no name, so MESRET is blank while the year is still answered.
  h.put(n::FECHA_RET, "20241300");
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes());
  json o = json::parse(list_json(list("A000041", "", "CON \"COMILLAS\" *")))["FACTURAS"][0];
  // Each double quote becomes one blank, so the width holds and the JSON parses; stars pass
  // through unchanged.
  EXPECT_EQ(o["OBSERVACION"], fit("EL  JEFE  * DIJO", 50));
  EXPECT_EQ(o["PACIENTE"], fit("O*NEIL", 54));
  EXPECT_EQ(o["DESCRIPCION"], fit("CON  COMILLAS  *", 40));
  EXPECT_EQ(o["NIT"], "0000000000");
  EXPECT_EQ(o["MESRET"], std::string(20, ' '));
  EXPECT_EQ(o["ANORET"], "2024");
}

TEST_F(AccountHeaderList, AKeyNotOnFileIsTheError) {
  ErrorPage e = error_page(list("A000099").body);
  EXPECT_EQ(e.statuscode, "KQ-1");
  EXPECT_EQ(e.datosrecibidos, "01");
  EXPECT_EQ(e.programa_id, "account-header-list");
}

// ---- account-header-read ----------------------------------------------------------------

class AccountHeaderRead : public ListingDemoTest {
 protected:
  // Two further items follow the key, and neither appears in the answer.
  static std::string read(std::string_view key) {
    return plain(call("account-header-read", datosh({kSession, kCompany, "\\CONTROL\\", key, "XXXX", "MAS"})));
  }
};

TEST_F(AccountHeaderRead, SevenFieldsEachFollowedByABar) {
  // Unlike account-header-load, a bar closes the last field too, so trailing blanks survive even
  // when no header is found.
  EXPECT_EQ(read("A000041"), "00|20240310|0900|        |    |S000000041|2|S|");
  EXPECT_EQ(read("A000099"), "01|        |    |        |    |          | | |");
  EXPECT_EQ(read("A00004"), read("A000099"));  // a short key is padded, not found
  Record h = header_record("A000041");
  h.put(n::LLAVE_NUM, "A000097");
  // The explicit length is needed because a plain literal would end at the first zero byte. Stored
  // zero bytes are answered as blanks.
  h.put(n::HORAAINGAUT_NUM, std::string("09\0\0", 4));
  h.put(n::CTRLXDIAG_NUM, std::string(1, '\0'));
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes());
  EXPECT_EQ(read("A000097"), "00|20240310|09  |        |    |S000000041|2| |");
}

// ---- account-accident-claim-check ---------------------------------------------------------

class AccountAccidentClaimCheck : public ListingDemoTest {
 protected:
  static Response check(std::string_view key) {
    return call("account-accident-claim-check", datosh({kSession, kCompany, "\\CONTROL\\", key}));
  }
};

TEST_F(AccountAccidentClaimCheck, AnswersThePolicyOnlyWhenClaimAndHeaderExist) {
  EXPECT_EQ(list_lines(check("A000041"), "account-accident-claim-check"),
            std::vector<std::string>{"\"AT1305000000123456789012\""});
  // A000042 has a header but no claim, so the error names FURIPS. The claim written below has no
  // header, and the error then names NUMERACION.
  ErrorPage e = error_page(check("A000042").body);
  EXPECT_EQ(e.statuscode, "KQ-1");
  EXPECT_EQ(e.datosrecibidos, "01");
  EXPECT_EQ(e.programa_id, "FURIPS");
  Record c(rec::ARCHIVO_FURIPS);
  c.initialize();
  c.put(rec::furips::LLAVE_FUR, "A000099");
  put_record(kClaims, rec::ARCHIVO_FURIPS, c.bytes());
  EXPECT_EQ(error_page(check("A000099").body).programa_id, "NUMERACION");
  remove_file(kClaims);
  e = error_page(check("A000041").body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FURIP.DAT");
  EXPECT_EQ(e.programa_id, "account-accident-claim-check");
}

// ---- account-number-scan ----------------------------------------------------------------

class AccountNumberScan : public ListingDemoTest {
 protected:
  // The company item is a fixed "OTRA": the file that is searched depends on the year alone.
  static Response scan(std::string_view year, std::string_view key) {
    return call("account-number-scan", datosh({kSession, "OTRA", "\\CONTROL\\", year, key}));
  }
};

TEST_F(AccountNumberScan, TheFollowingYearsFileHoldsTheKeyOrALaterOne) {
  // 2025 holds A000100.
  struct Case {
    const char* year;
    const char* key;
    const char* code;
  };
  // "2R" means the next year's file has a key equal to or after the posted one. A000101 and
  // B000001 sort after A000100 and get "00"; 0000001 sorts before the letters. 12024 is read as
  // 2024, and A00010 is padded with a blank, which sorts before A000100.
  for (Case c : {Case{"2024", "A000050", "2R"}, Case{"2024", "A000100", "2R"}, Case{"2024", "A000101", "00"},
                 Case{"2024", "B000001", "00"}, Case{"2024", "0000001", "2R"}, Case{"12024", "A000050", "2R"},
                 Case{"2024", "A00010", "2R"}}) {
    SCOPED_TRACE(std::string(c.year) + " " + c.key);
    EXPECT_EQ(list_lines(scan(c.year, c.key), "account-number-scan"),
              std::vector<std::string>{"\"" + std::string(c.code) + "\""});
  }
  // With the 2025 file present but empty there is no later key, so the answer is "00" and not an
  // error.
  write_records(demo::Writer::data("2025" + rec::ARCHIVO_NUMERACION.default_name), rec::ARCHIVO_NUMERACION, {});
  EXPECT_EQ(list_lines(scan("2024", "A000050"), "account-number-scan"), std::vector<std::string>{"\"00\""});
}

TEST_F(AccountNumberScan, AYearWithoutItsFileIsThe35OfThatName) {
  // The folder is the year plus one in four digits: 9999 wraps to 0000, and 21 becomes 0022.
  for (auto [year, folder] : {std::pair{"2025", "2026"}, std::pair{"9999", "0000"}, std::pair{"21", "0022"}}) {
    ErrorPage e = error_page(scan(year, "A000050").body);
    EXPECT_EQ(e.statuscode, "35");
    EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/" + std::string(folder) + "/CONTROL/KQ-NUMER.DAT");
    EXPECT_EQ(e.programa_id, "account-number-scan");
  }
}

// ---- account-third-party-check ------------------------------------------------------------

class AccountThirdPartyCheck : public ListingDemoTest {
 protected:
  // The second date matters only to code U, so the other checks leave it empty.
  static Response check(std::string_view code, std::string_view key, std::string_view nit, std::string_view date,
                        std::string_view second = "") {
    return call("account-third-party-check",
                datosh({kSession, kCompany, "\\CONTROL\\", code, key, nit, date, second}));
  }
  static void expect_passes(const Response& r) {
    EXPECT_EQ(list_lines(r, "account-third-party-check"), std::vector<std::string>{"\"PROCESO TERMINADO\""});
  }
  static void expect_refused(const Response& r, const char* number) {
    ErrorPage e = error_page(r.body);
    EXPECT_EQ(e.statuscode, "KQ-1") << r.body;
    EXPECT_EQ(e.datosrecibidos, number);
    EXPECT_EQ(e.programa_id, "account-third-party-check");
  }
};

TEST_F(AccountThirdPartyCheck, TheChecksInTheirOrder) {
  // A000041: payer 800130907, admitted 10 March 2024, its own capitation key.
  expect_passes(check(" ", "A000041", "800130907", "20240331"));
  expect_passes(check(" ", "A000041", "0800130907", "20240301"));
  expect_passes(check(" ", "A000041", "10800130907", "20240315"));  // the last ten digits
  expect_passes(check(" ", "A000041", "860000001", "20240315"));    // it refers to the payer
  expect_refused(check(" ", "A000099", "800130907", "20240315"), "01");
  // The date lies in April 2024, the month A000042 was admitted, so the month rule plays no part
  // in this refusal.
  expect_refused(check(" ", "A000042", "900123456", "20240415"), "5C");
  expect_refused(check(" ", "A000041", "52111222", "20240315"), "06");
  expect_refused(check(" ", "A000041", "777", "20240315"), "06");   // no such third party
  // The date is also outside the month of admission, which alone would give 37; 06 shows that the
  // payer is checked first.
  expect_refused(check(" ", "A000041", "52111222", "20240415"), "06");  // the third party first
}

TEST_F(AccountThirdPartyCheck, TheMonthRuleAndTheCodesThatFreeIt) {
  // These five codes pass a date in April against an admission in March, with no second date
  // posted.
  for (const char* code : {"P", "O", "Q", "R", "S"}) expect_passes(check(code, "A000041", "800130907", "20240401"));
  // Code U is judged by the second date: 31 March passes, while 1 April is refused below. Codes
  // are compared exactly, so a small p frees nothing.
  expect_passes(check("U", "A000041", "800130907", "20240401", "20240331"));
  for (const char* code : {"U", " ", "p", "X"}) {
    SCOPED_TRACE(code);
    expect_refused(check(code, "A000041", "800130907", "20240401", "20240401"), "37");
  }
  expect_refused(check(" ", "A000041", "800130907", "20230310"), "37");  // the year counts too
}

class AccountThirdPartyCheckExempt : public AccountThirdPartyCheck {
 public:
  // Hides the base suite's setup so that the server starts with the exemption settings. The payer
  // list is separated by commas, and a blank after the comma does no harm.
  static void SetUpTestSuite() {
    start_listing({.settings = {{"third-party-check-exempt-company", "900123456"},
                                {"third-party-check-exempt-payers", "52111222, 777"}}});
  }
};

TEST_F(AccountThirdPartyCheckExempt, AnExemptPayerOfTheExemptCompanyPassesUnread) {
  expect_passes(call("account-third-party-check",
                     datosh({kSession, kCompany, "\\CONTROL\\", " ", "A000041", "52111222", "20240320"})));
  // 777 has no third-party record and gets 06 without the exemption, so passing here shows that
  // the lookup is skipped.
  expect_passes(call("account-third-party-check",
                     datosh({kSession, kCompany, "\\CONTROL\\", " ", "A000041", "777", "20240320"})));
  // The month rule still holds.
  ErrorPage e = error_page(call("account-third-party-check",
                                datosh({kSession, kCompany, "\\CONTROL\\", " ", "A000041", "777", "20240420"}))
                               .body);
  EXPECT_EQ(e.datosrecibidos, "37");
}

class AccountThirdPartyCheckOtherCompany : public AccountThirdPartyCheck {
 public:
  // The exemption now names another company while the payer stays listed, so both settings have to
  // match before the check is skipped.
  static void SetUpTestSuite() {
    start_listing({.settings = {{"third-party-check-exempt-company", "900999999"},
                                {"third-party-check-exempt-payers", "52111222"}}});
  }
};

TEST_F(AccountThirdPartyCheckOtherCompany, TheSamePayerOfAnotherCompanyIsChecked) {
  ErrorPage e = error_page(call("account-third-party-check",
                                datosh({kSession, kCompany, "\\CONTROL\\", " ", "A000041", "52111222", "20240320"}))
                               .body);
  EXPECT_EQ(e.datosrecibidos, "06");
}

}  // namespace
}  // namespace ips::test
