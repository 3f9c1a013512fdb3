// The contract tariff list and the tariff agreement list over HTTP on the
// demo root: the contracts with their headings, every linked-tariff slot of
// their agreements positioned on its own key, the amounts at the slots'
// percentages, the checks in their order; and every agreement with its
// surgery rows and linked tariffs.  Lines are compared byte for byte and
// every list is parsed as JSON.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/archivo-cont-cap.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usunet.h"
#include "tests/e2e/tariff_listing_support.h"

namespace ips::test {
namespace {

using namespace listing;
using namespace std::string_literals;

// This file lies in the web folder, apart from the company's files, and is removed in the last
// checks of both fixtures to reach the answer about users, which comes before every other answer
// tried here.
const std::string kUsunet = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
const std::string kContracts = demo::Writer::company(rec::ARCHIVO_CONT_CAP.default_name);
const std::string kParties = demo::Writer::company("\\CONTROL\\KQ-ARCHTER.DAT");

// Builds one contract record. The agreement code is what ties the contract to kTarifas, and a
// blank or unknown one leaves the contract out of the list. The contract number is derived from
// the code, so "0012" carries "REF-0012", which the expected heading shows under FORMA_LIQ_L.
std::string contract(std::string_view code, long long nit, std::string_view description, std::string_view agreement) {
  namespace cc = rec::cont_cap;
  Record r(rec::ARCHIVO_CONT_CAP);
  r.initialize();
  r.put(cc::CUENTA, code);
  r.set(cc::NIT, nit);
  r.put(cc::DESCRIP, description);
  r.put(cc::CONVENIO, agreement);
  r.put(cc::NRO_CONTRATO, "REF-" + std::string(code));
  return std::string(r.bytes());
}

// Only parties laid through here have a name to show. The contract list falls back to the ten
// digits of the number when the contract's NIT matches no party.
std::string party(long long nit, std::string_view name) {
  Record r(rec::ARCHIVO_TERCEROS);
  r.initialize();
  r.set(rec::terceros::NIT, nit);
  r.put(rec::terceros::NOMBRE, name);
  return std::string(r.bytes());
}

// Lays the records both fixtures share. The contracts cover four cases: 0012 is complete, 0013 has
// a blank agreement, 0020 has a NIT with no party, and 0030 points to agreement 77, which is not
// laid. Changing a record here shifts the line counts and indexes the tests below rely on.
void lay_contracts() {
  company(908526);
  control(24);
  // A slot is a tariff and a percentage with two implied decimals, so "08000" is 80.00. The
  // position of the slot matters: the first lists the tariff's entries of type 1, the second those
  // of type 2, and so on up to six. Agreement 05 repeats A1 six times, so its types 4 and 6, which
  // have no A1 entries, test slots that find nothing.
  write_records(kTarifas, rec::ARCHIVO_TARIFAS,
                {agreement("01", "CONVENIO \"UNO\"", {{"A1", "10000"}, {"A1", "08000"}, {"A3", "08500"}, {"  ", "10000"},
                                                      {"A1", "10000"}, {"A6", "10000"}}),
                 agreement("05", "CONVENIO CINCO", std::vector<Slot>(6, Slot{"A1", "12000"}))});
  // An entry's key is the tariff, one digit of type, two of group and then the code: "A11890201"
  // is tariff A1, type 1, group 89, code 0201. The number after the description is the form, and
  // the amount has two implied decimals, so 1234567 is 12,345.67. A67898002 is of type 7, beyond
  // the six slots, and must not appear in the contract list.
  write_records(kTablas, rec::ARCHIVO_TABLAS,
                {entry({"A11890201", "CONSULTA CIRUGIA", 3, 1234567, " ", "41050500001", "CUPS890201"}),
                 entry({"A11XX0001", "MARCADOR", 2, 100000}),
                 entry({"A12902210", "HEMOGRAMA \"IV\"", 1, 1250}),
                 entry({"A13871121", "RADIOGRAFIA A1", 3, 4000000}),
                 entry({"A15890301", "CONSULTA SALARIO", 4, 1000}),
                 entry({"A33871121", "RADIOGRAFIA", 5, 500}),
                 entry({"A66898001", "PATOLOGIA", 3, 50000}),
                 entry({"A67898002", "CITOLOGIA", 3, 70000})});
  // A3 is left without a name on purpose. The contract list shows asterisks for it, while the
  // agreement list shows a text of its own.
  write_records(kNombres, rec::ARCHIVO_NOMBRE_TAR, {tariff_name("A1", "TARIFA UNO"), tariff_name("A6", "TARIFA SEIS")});
  write_records(kGroups, rec::ARCHIVO_GR_SER, {group("89", "CONSULTAS", 20)});
  write_records(kContracts, rec::ARCHIVO_CONT_CAP,
                {contract("0012", 800130907, "CAPITA \"URBANA\"", "01"), contract("0013", 800130907, "SIN CONVENIO", "  "),
                 contract("0020", 999, "CAPITA RURAL", "05"), contract("0030", 800130907, "CONVENIO PERDIDO", "77")});
  write_records(kParties, rec::ARCHIVO_TERCEROS, {party(800130907, "EPS SALUD TOTAL")});
}

// ---- contract-tariff-list ---------------------------------------------------------------

class ContractTariffList : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    lay_contracts();
  }
  // Sends the six fields in the order the program reads them. The defaults are the case most tests
  // want: "**" passes the group check without naming a group, and option "01" shows the ledger
  // account in CTA_L.
  static Response contracts(std::string_view code, std::string_view group = "**", std::string_view option = "01") {
    return call("contract-tariff-list", datosh({kSession, kCompany, "\\CONTROL\\", code, group, option}));
  }
  // Code, amount and account of every object.
  static std::vector<std::string> listed(const Response& r) {
    // Contract headings, tariff headings and entries all come out in the same form, because the
    // three kinds of row share their columns. On a contract heading the amount is the party's
    // number and the account is the agreement code, which gives "0012|0800130907 |01".
    std::vector<std::string> out;
    json list = parse(r)["LISTADO"];
    for (const json& e : list)
      out.push_back(std::string(rtrim(s(e["COD_TAB_L"]))) + std::string(rtrim(s(e["GRSER_TAB_L"]) + s(e["CDSER_TAB_L"]))) + "|" +
                    s(e["MONTO_TAB_L"]) + "|" + std::string(rtrim(s(e["CTA_L"]))));
    // The list ends in an object of blanks, which is dropped here. On an empty list it is the only
    // object, so the result is an empty vector.
    out.pop_back();
    return out;
  }
};

TEST_F(ContractTariffList, EveryContractWithItsSlots) {
  Response r = contracts("9999");
  std::vector<std::string> lines = filled_lines_of(r.body);
  // One opening line, eighteen rows and the closing. Contract 0012 gives eleven rows and 0020
  // gives seven; 0013 and 0030 give none, not even a heading.
  ASSERT_EQ(lines.size(), 1u + 18u + 1u) << r.body;
  EXPECT_EQ(lines[0], "{\"LISTADO\":[");
  // The contract heading puts other data in the entry columns: the NIT in the amount, the party's
  // name in the description, the contract's own description in the type, its number in the form,
  // and the agreement's code and name in the last two filled columns. Each quote becomes a blank,
  // hence the two blanks in "CAPITA  URBANA".
  const std::string heading = "{" + member("COD_TAB_L", "0012", 4) + "," + member("GRSER_TAB_L", "", 2) + "," +
                              member("CDSER_TAB_L", "", 10) + "," + member("MONTO_TAB_L", "0800130907", 11) + "," +
                              member("DESCRIP_TAB_L", "EPS SALUD TOTAL", 50) + "," +
                              member("TIPO_L", "CAPITA  URBANA", 50) + "," + member("FORMA_LIQ_L", "REF-0012", 25) +
                              "," + member("CTA_L", "01", 11) + "," + member("COD_RIPS_TAB_L", "CONVENIO  UNO", 25) +
                              "," + member("PORC_CL_GRSER_L", "", 3) + "},";
  EXPECT_EQ(heading.size(), 359u);
  EXPECT_EQ(lines[1], heading);
  // A tariff heading carries only the tariff and its name. It is written when the tariff changes,
  // not for every slot: slots one and two of agreement 01 are both A1 and share this one, while
  // the fifth slot gets a new A1 heading because A3 came between.
  EXPECT_EQ(lines[2], "{" + member("COD_TAB_L", "A1", 4) + "," + member("GRSER_TAB_L", "", 2) + "," +
                          member("CDSER_TAB_L", "", 10) + "," + member("MONTO_TAB_L", "", 11) + "," +
                          member("DESCRIP_TAB_L", "TARIFA UNO", 50) + "," + member("TIPO_L", "", 50) + "," +
                          member("FORMA_LIQ_L", "", 25) + "," + member("CTA_L", "", 11) + "," +
                          member("COD_RIPS_TAB_L", "", 25) + "," + member("PORC_CL_GRSER_L", "", 3) + "},");
  // The first entry, 12,345.67 at 100.00 percent, loses its decimals without rounding and shows
  // 12345 aligned to the right. The type digit 1 appears as "CIRUG" and form 3 as "VLR FIJO".
  EXPECT_EQ(lines[3], "{" + member("COD_TAB_L", "A1", 4) + "," + member("GRSER_TAB_L", "89", 2) + "," +
                          member("CDSER_TAB_L", "0201", 10) + "," + member("MONTO_TAB_L", "      12345", 11) + "," +
                          member("DESCRIP_TAB_L", "CONSULTA CIRUGIA", 50) + "," + member("TIPO_L", "CIRUG", 50) + "," +
                          member("FORMA_LIQ_L", "VLR FIJO", 25) + "," + member("CTA_L", "41050500001", 11) + "," +
                          member("COD_RIPS_TAB_L", "CUPS890201", 25) + "," + member("PORC_CL_GRSER_L", "", 3) + "},");
  // The rows before it end in a comma, so the list needs a last object without one to stay valid
  // JSON. Its members keep their full widths, filled with blanks.
  std::string closing = "{";
  for (auto [key, width] : {std::pair{"COD_TAB_L", 4}, {"GRSER_TAB_L", 2}, {"CDSER_TAB_L", 10}, {"MONTO_TAB_L", 11},
                            {"DESCRIP_TAB_L", 50}, {"TIPO_L", 50}, {"FORMA_LIQ_L", 25}, {"CTA_L", 11},
                            {"COD_RIPS_TAB_L", 25}, {"PORC_CL_GRSER_L", 3}})
    closing += (closing.size() > 1 ? "," : "") + member(key, "", width);
  EXPECT_EQ(lines[19], closing + "} ]}");
  // Each slot positioned on its own key: the blank fourth slot and the
  // third slot's other tariff end only their slot.  Type 7 is never listed.
  EXPECT_EQ(listed(r), (std::vector<std::string>{
                           "0012|0800130907 |01", "A1|           |",
                           "A1890201|      12345|41050500001", "A1XX0001|       1000|41050500001",
                           "A1902210|         10|41050500001",  // 12.50 at 80.00
                           "A3|           |", "A3871121|          4|41050500001",  // 5.00 at 85.00
                           "A1|           |", "A1890301|         10|41050500001",
                           "A6|           |", "A6898001|        500|41050500001",
                           // 0020: third party not on file; agreement 05 at 120.00.
                           "0020|0000000999 |05", "A1|           |",
                           "A1890201|      14814|41050500001", "A1XX0001|       1200|41050500001",
                           "A1902210|         15|41050500001", "A1871121|      48000|41050500001",
                           "A1890301|         12|41050500001"}))
      << r.body;
  // The indexes count the objects from zero, headings included: 0 to 10 belong to contract 0012,
  // and 11 is the heading of 0020, whose NIT 999 shows as ten digits for want of a name.
  json list = parse(r)["LISTADO"];
  EXPECT_EQ(s(list[11]["DESCRIP_TAB_L"]), fit("0000000999", 50));
  EXPECT_EQ(s(list[5]["DESCRIP_TAB_L"]), fit(std::string(25, '*'), 50));  // tariff A3 not named
  EXPECT_EQ(s(list[4]["DESCRIP_TAB_L"]), fit("HEMOGRAMA  IV", 50));
  EXPECT_EQ(s(list[6]["TIPO_L"]), fit("R X", 50));
  EXPECT_EQ(s(list[6]["FORMA_LIQ_L"]), fit("", 25));  // form 5 has no label
  EXPECT_EQ(s(list[3]["FORMA_LIQ_L"]), fit("GRUPOS", 25));
}

TEST_F(ContractTariffList, OneContractByItsLastFourDigits) {
  // The code is brought to four digits before the search: "12" is filled with zeros on the left
  // and "10012" loses its first digit, so all three reach contract 0012.
  for (std::string_view code : {"0012", "12", "10012"}) {
    std::vector<std::string> one = listed(contracts(code));
    ASSERT_EQ(one.size(), 11u) << code;
    EXPECT_EQ(one[0], "0012|0800130907 |01");
  }
  // The cut to four digits comes before the test for every contract, so "19999" becomes 9999 and
  // lists them all.
  EXPECT_EQ(listed(contracts("19999")).size(), 18u);
  // A contract without an agreement, or whose agreement is not on file: only the opening and the closing.
  for (std::string_view code : {"0013", "0030"}) {
    // Both codes are contracts on file, so the answer is an empty list and not the error page that
    // an unknown code such as 0099 gets.
    Response r = contracts(code);
    EXPECT_EQ(filled_lines_of(r.body).size(), 2u) << code;
    EXPECT_EQ(parse(r)["LISTADO"].size(), 1u);
  }
  // The group narrows nothing.
  EXPECT_EQ(listed(contracts("0012", "89")).size(), 11u);
}

TEST_F(ContractTariffList, TheColumnOptionShowsTheWageValue) {
  std::vector<std::string> two = listed(contracts("0012", "**", "02"));
  // 10.00 of a monthly minimum wage of 908,526: 3,028.42 thirtieths, 3,028 hundreds.
  EXPECT_EQ(two[8], "A1890301|         10|     302800");
  // With option "02" an entry that is not in minimum wages leaves the column blank; its ledger
  // account is not shown in its place.
  EXPECT_EQ(two[2], "A1890201|      12345|");
  // Of the options tried, only "02" changes the column. "00" and "X2" give the account just as
  // "01" does.
  EXPECT_EQ(listed(contracts("0012", "**", "00"))[8], "A1890301|         10|41050500001");
  EXPECT_EQ(listed(contracts("0012", "**", "X2"))[8], "A1890301|         10|41050500001");
}

TEST_F(ContractTariffList, TheChecksInTheirOrder) {
  // Both the contract and the group are wrong here, and the answer "03" shows that the contract is
  // checked first. With a good contract the same group gives "01", and so does a blank group, even
  // when every contract is asked for.
  expect_error_page(contracts("0099", "55"), "KQ-2", "03", "contract-tariff-list");
  expect_error_page(contracts("0012", "55"), "KQ-2", "01", "contract-tariff-list");
  expect_error_page(contracts("9999", "  "), "KQ-2", "01", "contract-tariff-list");
  // No contracts at all is not an error for 9999: the opening and the closing still come out. This
  // has to run before the parties file is removed, since from then on the request stops at that
  // file.
  write_records(kContracts, rec::ARCHIVO_CONT_CAP, {});
  EXPECT_EQ(filled_lines_of(contracts("9999").body).size(), 2u);
  remove_file(kParties);
  expect_error_page(contracts("9999"), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCHTER.DAT", "contract-tariff-list");
  // The parties file is still missing at this point, so getting the answer about users proves that
  // the users file is dealt with first. The second call gets the same text, unlike the
  // tariff-table list, whose second answer changes.
  remove_file(kUsunet);
  expect_error_page(contracts("9999"), "KQ-2", "Falta configurar usuarios", "contract-tariff-list");
  expect_error_page(contracts("9999"), "KQ-2", "Falta configurar usuarios", "contract-tariff-list");
}

// ---- tariff-agreement-list -----------------------------------------------------------------

class TariffAgreementList : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    lay_contracts();
    namespace tar = rec::tarifas;
    // Agreement 01 is read back, changed and stored under the same key, so its slots and the fees
    // already laid stay as they were. Agreement 05 is left alone.
    Record r(rec::ARCHIVO_TARIFAS);
    r.assign(records_of(kTarifas, rec::ARCHIVO_TARIFAS).at(0));
    // The percentages are digits with two implied decimals. "02550" shows as 25.50, and "00005" as
    // .05 without a zero before the point.
    r.put(tar::PORC_PO, "02550");
    r.put(tar::PORC_NP, "00005");
    r.put(tar::SAL_MIN, "90852600");
    r.put(tar::BASE_MED, "1");
    r.put(tar::ACUERDO, "S");
    // FEE takes the row counted from 1 and the column counted from 0, so this is the last amount
    // of the first row. The final letter holds both the digit 5 and the sign, and the list shows
    // 123.45.
    r.put(tar::FEE(1, 6), "0000001234U");  // a negative amount shows its digits
    put_record(kTarifas, rec::ARCHIVO_TARIFAS, r.bytes());
  }
  static Response agreements() { return call("tariff-agreement-list", datosh({kSession, kCompany, "\\CONTROL\\"})); }
};

TEST_F(TariffAgreementList, EveryAgreementInThirtyNineLines) {
  Response r = agreements();
  std::vector<std::string> lines = filled_lines_of(r.body);
  ASSERT_EQ(lines.size(), 3u + 39u * 2u) << r.body;
  EXPECT_EQ(lines[0], "{\"TARIFAS\":[");
  const std::string head = "{" + member("COD", "01", 2) + "," + member("DESCRIP", "CONVENIO  UNO", 25) + "," +
                           member("PORC_PO", " 25.50", 6) + "," + member("PORC_NP", "   .05", 6) + "," +
                           member("PORC_MO", "", 6) + "," + member("PORC_MQ", "", 6) + "," + member("BASE_MED", "1", 1) +
                           "," + member("ACUERDO", "S", 1) + "," + member("SAL_MIN", "908526.00", 9) +
                           ",\"TABLA_TAR\":[";
  EXPECT_EQ(head.size(), 190u);
  EXPECT_EQ(lines[1], head);
  std::string row1 = "{";
  for (int k = 0; k < 7; ++k) row1 += (k ? "," : "") + member(rec::tarifas::kFeeNames[k], k == 6 ? "      123.45" : "", 12);
  EXPECT_EQ(lines[2], row1 + "},");
  EXPECT_EQ(lines[6], "{" + member("HNQUIRTAR", "        3.50", 12) + "," + member("HNAYUDTAR", "        1.25", 12) + "," +
                          member("HNANESTAR", "        2.00", 12) + "," + member("MATQUITAR", "         .40", 12) + "," +
                          member("DRSALATAR", "        4.10", 12) + "," + member("HNOTR1TAR", "", 12) + "," +
                          member("HNOTR2TAR", "", 12) + "},");
  // Seven members of 26 bytes, six commas and two braces make exactly 190, which leaves no room
  // for a comma before the table closes on the next line.
  EXPECT_EQ(lines[31].size(), 190u);  // row 30, a blank after it
  EXPECT_EQ(lines[32], "],\"TABLA_TAB\":[");
  EXPECT_EQ(lines[33], "{" + member("CODTABTAR", "A1", 2) + "," + member("DESCRIPTAR", "TARIFA UNO", 25) + "," +
                           member("PORCTABTAR", "100.00", 6) + "},");
  // The third slot's tariff has no name on file. The slot is still listed with its percentage, and
  // a fixed text takes the place of the name.
  EXPECT_EQ(lines[35], "{" + member("CODTABTAR", "A3", 2) + "," + member("DESCRIPTAR", "Nombre tarifa NO Existe", 25) +
                           "," + member("PORCTABTAR", " 85.00", 6) + "},");
  EXPECT_EQ(lines[38], "{" + member("CODTABTAR", "A6", 2) + "," + member("DESCRIPTAR", "TARIFA SEIS", 25) + "," +
                           member("PORCTABTAR", "100.00", 6) + "}");
  EXPECT_EQ(lines[39], "]},");
  // The closing object has an empty surgery table and no TABLA_TAB member at all, so code that
  // walks the list must not expect the linked tariffs in the last object.
  EXPECT_EQ(lines[79], "{" + member("COD", "", 2) + "," + member("DESCRIP", "", 25) + "," + member("PORC_PO", "", 6) +
                           "," + member("PORC_NP", "", 6) + "," + member("PORC_MO", "", 6) + "," +
                           member("PORC_MQ", "", 6) + "," + member("BASE_MED", "", 1) + "," + member("ACUERDO", "", 1) +
                           "," + member("SAL_MIN", "", 9) + ",\"TABLA_TAR\":[");
  EXPECT_EQ(lines[80], "]}]}");
  json list = parse(r)["TARIFAS"];
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[1]["TABLA_TAR"].size(), 30u);
  // Agreement 05 comes second, and its sixth slot is listed although A1 has no entries of type 6:
  // this list shows the slots themselves and does not look for their entries.
  EXPECT_EQ(s(list[1]["TABLA_TAB"][5]["PORCTABTAR"]), "120.00");
  EXPECT_TRUE(list[2]["TABLA_TAR"].empty());
}

TEST_F(TariffAgreementList, AnEmptyFileAndTheFilesAnswers) {
  write_records(kTarifas, rec::ARCHIVO_TARIFAS, {});
  Response r = agreements();
  // Without agreements only the opening and the two lines of the closing object are left, the same
  // three that are counted apart from the 39 per agreement above.
  EXPECT_EQ(filled_lines_of(r.body).size(), 3u);
  EXPECT_EQ(parse(r)["TARIFAS"].size(), 1u);
  remove_file(kNombres);
  expect_error_page(agreements(), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-GRUPOTAR.DAT", "tariff-agreement-list");
  // The names file is still missing, so this also shows that the users file is answered first. The
  // page differs from the contract list's: the code is "Vali" and the program "Kq", and it stays
  // the same on a second call.
  remove_file(kUsunet);
  expect_error_page(agreements(), "Vali", "Falta configurar usuarios", "Kq");
  expect_error_page(agreements(), "Vali", "Falta configurar usuarios", "Kq");
}

}  // namespace
}  // namespace ips::test
