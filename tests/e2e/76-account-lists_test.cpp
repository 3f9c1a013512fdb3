// The account lists of the invoice header queries over HTTP on the demo
// root: account-number-list (search, state and prefix filters, the name
// cleaning), invoices-by-payer, duplicate-invoice-check and -audit,
// account-copay-check and discharge-order-scan, and the frame answers of
// every endpoint of the queries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/archivo-orden-salida.h"
#include "tests/e2e/invoice_header_queries_support.h"

namespace ips::test {
namespace {
using namespace queries;

// Joins with a bar and keeps empty items in place: {"1", "", "B"} gives "1||B". An empty item and
// one left off the end are thus different requests, and some cases below rely on that.
std::string joined(const std::vector<std::string>& items) {
  std::string s;
  for (size_t i = 0; i < items.size(); ++i) s += (i ? "|" : "") + items[i];
  return s;
}

// Shares the request builder and the line checker among the tests of these endpoints.
class AccountQueries : public ListingDemoTest {
 protected:
  // Session, company and path are always the first three items, so tail[0] is the fourth item of
  // the request and tail[3] the seventh.
  static Response ask(const std::string& module, const std::vector<std::string>& tail) {
    std::vector<std::string> items{kSession, kCompany, "\\CONTROL\\"};
    items.insert(items.end(), tail.begin(), tail.end());
    return call(module, joined(items));
  }
  // The keys at `from` (width `width`) of the element lines between the
  // opening and the closing lines, each line checked to be `element` long
  // and to end with ",".
  static std::vector<std::string> keys(const std::vector<std::string>& lines, size_t from, size_t width,
                                       size_t element, size_t closing_lines) {
    std::vector<std::string> out;
    // Skips the opening line and the given number of closing lines. Adding on the left avoids the
    // wrap-around that subtracting from an unsigned size would bring for a very short answer.
    for (size_t i = 1; i + closing_lines < lines.size(); ++i) {
      EXPECT_EQ(rtrim(lines[i]).size(), element) << lines[i];
      EXPECT_EQ(lines[i][element - 1], ',');
      out.push_back(lines[i].substr(from, width));
    }
    return out;
  }
};

// ---- account-number-list ------------------------------------------------------

const std::string kListClosing =
    "{\"COD\":     \" 000000\",\"HABITAC\":\"    \",\"FECHA_ING\":\"        \",\"FECHA_PRE\":\"        \","
    "\"DESCRIP\":    \"" + blanks(40) + "\",\"NOM_PAC\":\"" + blanks(40) + "\",\"CONVENIO\":\"  \",\"ESTADO\":\" \","
    "\"FACT_CAPIT_NUM\":\"       \",\"OPER_BLOQUEO\":\"    \",\"PREFIJO\":\" \",\"FECHARET\":\"        \","
    "\"TIPOEVENTO\":\"  \",\"IDPAC\":\"               \"} ]}";

// The closing line is itself an element with blank values. It follows the comma of the last real
// element, which keeps the JSON valid for an empty list as well as a full one.
TEST_F(AccountQueries, AnEmptyFileListsTheOpeningAndTheClosingLines) {
  lay_accounts({});
  std::vector<std::string> lines = list_lines(ask("account-number-list", {"", "", "", ""}), "account-number-list");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(rtrim(lines[0]), "{\"NUMERACION\":[");
  // Guards the constant itself. Up to its brace it has the 353 characters of a real element; three
  // more, " ]}", make 356, where an element adds one comma and comes to 354.
  EXPECT_EQ(kListClosing.size(), 356u);
  EXPECT_EQ(rtrim(lines[1]), kListClosing);
}

TEST_F(AccountQueries, SearchStateAndPrefixNarrowTheList) {
  // The texts are picked so that each filter separates them: NORTE stands in two descriptions and
  // one patient name, and the last description fills all 40 characters, leaving no blank behind
  // it.
  lay_accounts({{.key = "A000001", .description = "CLINICA DEL NORTE", .name = "PEREZ ANA"},
                {.key = "A000002", .estado = "1", .description = "NORTE SALUD", .name = "RUIZ LUIS"},
                {.key = "B000003", .description = "SUR SALUD", .name = "ANA MARIA DEL NORTE"},
                {.key = "B000004", .estado = "2", .description = "AB", .name = "AB" + blanks(36) + "CD"},
                {.key = "C000005", .description = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCD", .name = "Z"}});
  // The search length follows the text with a minimum of three. "AB" is searched as "AB" and a
  // blank, so B000004 matches and C000005, which goes on with C, does not. "89ABCDEFGH" starts to
  // match in the last six characters of C000005 but must not run on into the next field.
  struct Case {
    std::vector<std::string> tail;  // mode, text, state, prefix
    std::vector<std::string> keys;
    const char* shows;
  } cases[] = {
      {{"", "", "", ""}, {"A000001", "A000002", "B000003", "B000004", "C000005"}, "no filter"},
      {{"1", "NORT", "", ""}, {"A000001", "A000002"}, "four letters anywhere in the description"},
      {{"2", "NORT", "", ""}, {"B000003"}, "in the patient name"},
      {{"1", "NORTE", "S", ""}, {"A000001"}, "state 0 only"},
      {{"1", "NORTE", "N", ""}, {"A000001", "A000002"}, "N: every state"},
      {{"0", "NORTE", "", "B"}, {"B000003", "B000004"}, "mode 0 and a prefix"},
      {{"12", "NORTE", "", ""}, {"A000001", "A000002", "B000003", "B000004", "C000005"}, "two characters: no search"},
      {{"1", "AB", "", ""}, {"B000004"}, "two characters search three: AB and a blank"},
      {{"2", "", "", ""}, {"A000001", "A000002", "B000003", "B000004", "C000005"}, "blank text: three blanks"},
      {{"1", "0123456789", "", ""}, {"C000005"}, "ten characters"},
      {{"1", "89ABCDEFGH", "", ""}, {}, "a text past the field's end"},
      {{"", "", "", "D"}, {}, "no key with the prefix"},
  };
  for (const Case& c : cases) {
    Response r = ask("account-number-list", c.tail);
    std::vector<std::string> lines = list_lines(r, "account-number-list");
    // Fatal, since the calls below take the first and last lines for granted.
    ASSERT_GE(lines.size(), 2u) << c.shows;
    // An element's key starts at offset 13, after the name, the padding blanks and the opening
    // quote.
    EXPECT_EQ(keys(lines, 13, 7, 354, 1), c.keys) << c.shows;
    EXPECT_EQ(rtrim(lines.back()), kListClosing) << c.shows;
    EXPECT_NO_THROW(nlohmann::json::parse(latin1_to_utf8(list_json(r)))) << c.shows;
  }
}

// Searching works on the stored bytes and cleaning happens on output. The search text therefore
// carries the quotes and question mark that the answer no longer shows.
TEST_F(AccountQueries, AnElementCarriesTheFourteenValuesInTheirSlots) {
  Record h = account({.key = "A000007", .description = "DESC \"Q\" ?", .name = "NU?EZ \"X\\Y\""});
  h.put(n::HAB_NUM, "201A");
  h.put(n::FECHA_RET, "20240312");
  h.put(n::FECHA_PRE, "20240311");
  h.put(n::CONVENIO_NUM, "01");
  h.put(n::FACTCAPIT_NUM, "A000041");
  h.put(n::OPERBLOQ_NUM, "BL\"Q");
  h.put(n::TIPOEVENT_NUM, "07");
  // The length of 5 keeps the NUL and what follows it; without it the id would end at "10".
  h.put(n::IDPAC_NUM, std::string("10\0 2", 5));
  lay_records({h});
  std::vector<std::string> lines = list_lines(ask("account-number-list", {"1", "\"Q\" ?", "", ""}), "account-number-list");
  ASSERT_EQ(lines.size(), 3u) << "the search sees the stored quotes and question mark";
  const std::string& e = lines[1];
  EXPECT_EQ(e.substr(0, 20), "{\"COD\":     \"A000007");
  EXPECT_EQ(e.substr(33, 4), "201A");
  EXPECT_EQ(e.substr(52, 8), "20240310");
  EXPECT_EQ(e.substr(75, 8), "20240311");
  EXPECT_EQ(e.substr(83, 17), "\",\"DESCRIP\":    \"");
  // Quotes become blanks one for one and the question mark becomes the byte A5, so the text keeps
  // its length and the slots after it do not move.
  EXPECT_EQ(e.substr(100, 40), fit("DESC  Q  \xA5", 40));
  // The literal is split after A5 because E is a hexadecimal digit and would otherwise be read as
  // part of the escape.
  EXPECT_EQ(e.substr(153, 40), fit("NU\xA5" "EZ  X/Y ", 40));
  EXPECT_EQ(e.substr(207, 2), "01");
  EXPECT_EQ(e.substr(221, 1), "0");
  EXPECT_EQ(e.substr(242, 7), "A000041");
  EXPECT_EQ(e.substr(267, 4), "BL Q") << "a quote of another field by the JSON value rule";
  // The prefix is the first letter of the account key.
  EXPECT_EQ(e.substr(284, 1), "A");
  EXPECT_EQ(e.substr(299, 8), "20240312");
  EXPECT_EQ(e.substr(323, 2), "07");
  EXPECT_EQ(e.substr(336, 15), fit("10  2", 15)) << "a NUL as a blank";
  EXPECT_EQ(e.substr(351, 3), "\"},");
}

// ---- invoices-by-payer ----------------------------------------------------------

TEST_F(AccountQueries, APayersInvoicesStopAtTheNextPayer) {
  // The neighbouring numbers 122 and 124 show that the listing both starts and stops at the right
  // payer. The last number has the same final digits as 123, but only a match of all ten counts.
  lay_accounts({{.key = "A000001", .payer = 123},
                {.key = "B000002", .estado = "9", .payer = 123},
                {.key = "A000003", .payer = 124},
                {.key = "A000004", .payer = 122},
                {.key = "C000005", .payer = 9900000123}});
  std::vector<std::string> lines = list_lines(ask("invoices-by-payer", {"123"}), "invoices-by-payer");
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(rtrim(lines[0]), "{\"NITFACT\":[");
  // Two closing lines are left out here: the blank element and the line with the brackets, which
  // this list writes separately.
  EXPECT_EQ(keys(lines, 12, 7, 182, 2), (std::vector<std::string>{"A000001", "B000002"}));
  EXPECT_EQ(lines[2].substr(33, 1), "B");
  EXPECT_EQ(lines[2].substr(34, 15), "\",\"EST_NUM\": \"9");
  EXPECT_EQ(lines[2].substr(62, 10), "0000000123");
  EXPECT_EQ(rtrim(lines[3]), "{\"FACTURA\":\"       \",\"PREF_NUM\":\" \",\"EST_NUM\": \" \",\"NIT_NUM\":\"0000000000\","
                             "\"NOM_NUM\":\"" + blanks(40) + "\",\"NOM_PACI\":\"" + blanks(40) + "\"}");
  EXPECT_EQ(rtrim(lines[4]), "]}");

  // Of 77009900000123 the leading 7700 is dropped, leaving 9900000123.
  lines = list_lines(ask("invoices-by-payer", {"77009900000123"}), "invoices-by-payer");
  EXPECT_EQ(keys(lines, 12, 7, 182, 2), std::vector<std::string>{"C000005"}) << "the last ten digits";
  // A payer without invoices gets an error, not an empty list, and so does a request without the
  // payer item.
  expect_only_error(ask("invoices-by-payer", {"125"}), "KQ-1", "08", "invoices-by-payer");
  expect_only_error(ask("invoices-by-payer", {}), "KQ-1", "08", "invoices-by-payer");
}

// ---- duplicate-invoice-check and -audit ------------------------------------------

TEST_F(AccountQueries, AnotherAccountOfThePatientFromTheReferenceDateOn) {
  // The search starts four days before the date sent: the 10th looks from the 6th on, the 11th
  // from the 7th. That one day decides whether A000001, admitted on the 6th, is seen.
  lay_accounts({{.key = "A000001", .estado = "0", .admitted = "20240306", .authorization = "AUT1"},
                {.key = "A000002", .estado = "3", .admitted = "20240311"},
                {.key = "A000003", .estado = "1", .admitted = "20240307", .authorization = "AUT1"},
                {.key = "A000004", .estado = "0", .patient = "999", .admitted = "20240308"},
                {.key = "A000005", .estado = "3", .admitted = "20240312", .authorization = "AUT1"}});
  // The check passes over state 1 and accepts states 0 and 3. The audit takes any state but needs
  // the same authorization, and a blank one never matches. Both skip the account at hand. When
  // admissions exist in the range but none qualifies, the answer is seven blanks.
  struct Case {
    const char* module;
    std::vector<std::string> tail;  // patient, date, account, authorization
    const char* found;
    const char* shows;
  } cases[] = {
      {"duplicate-invoice-check", {"1012345678", "20240310", "A000009"}, "A000001", "the 6th on: state 0"},
      {"duplicate-invoice-check", {"1012345678", "20240310", "A000001"}, "A000002", "the account at hand skipped"},
      {"duplicate-invoice-check", {"1012345678", "20240311", "A000009"}, "A000002", "admitted one day before the 7th"},
      {"duplicate-invoice-check", {"1012345678", "20240311", "A000002"}, "A000005", "state 1, another patient"},
      {"duplicate-invoice-check", {"1012345678", "20240316", "A000005"}, "       ", "none qualifies"},
      {"duplicate-invoice-check", {"1012345678", "20240310"}, "A000001", "no account item"},
      {"duplicate-invoice-audit", {"1012345678", "20240311", "A000009", "AUT1"}, "A000003", "any state"},
      {"duplicate-invoice-audit", {"1012345678", "20240311", "A000003", "AUT1"}, "A000005", "the account at hand"},
      {"duplicate-invoice-audit", {"1012345678", "20240311", "A000009", ""}, "       ", "a blank authorization"},
      {"duplicate-invoice-audit", {"1012345678", "20240311", "A000009"}, "       ", "no seventh item"},
      {"duplicate-invoice-audit", {"999", "20240301", "A000009", "AUT1"}, "       ", "the patient's blank authorization"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = list_lines(ask(c.module, c.tail), c.module);
    ASSERT_EQ(lines.size(), 1u) << c.shows;
    EXPECT_EQ(rtrim(lines[0]), std::string("{\"REPETIDO\":[{\"FACTURA\":\"") + c.found + "\"}]}") << c.shows;
  }
  // The latest admission is the 12th, so a search from the 13th finds nothing to read. The check
  // then answers with a closing text instead of blanks, and the audit with an error.
  std::vector<std::string> lines = list_lines(ask("duplicate-invoice-check", {"1012345678", "20240317"}),
                                              "duplicate-invoice-check");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(rtrim(lines[0]), "\"PROCESO TERMINADO\"") << "nothing admitted from the 13th on";
  expect_only_error(ask("duplicate-invoice-audit", {"1012345678", "20240317", "A000009", "AUT1"}), "KQ-1", "08",
                    "duplicate-invoice-audit");
}

// ---- account-copay-check -------------------------------------------------------------

TEST_F(AccountQueries, ThePatientsCopaysOfTheYearOtherAccountsOnly) {
  // Each account beyond the first two fails or bends one condition: another patient, a name that
  // differs in its fifth letter, an admission in the year before. A000006 is there to be left out
  // when it is the account at hand.
  lay_accounts({{.key = "A000001", .admitted = "20240101", .name = "GOMEZ PEREZ", .copay = 12000},
                {.key = "A000002", .admitted = "20241231", .name = "GOMEZ RUIZ", .copay = -500},
                {.key = "A000003", .patient = "77", .admitted = "20240505", .name = "GOMEZ ANA", .copay = 99},
                {.key = "A000004", .admitted = "20240505", .name = "GOMES JUAN", .copay = 7},
                {.key = "A000005", .admitted = "20231231", .name = "GOMEZZ", .copay = 3},
                {.key = "A000006", .admitted = "20240701", .name = "GOMEZ PEREZ", .copay = 1000}});
  // All of 2024 gives 12000 - 500 + 1000 = 12500, and 11500 without A000006. Of the year 92024 the
  // last four digits count. GOMEZ finds GOMEZZ, but the shorter GOME finds nothing, and PEREZ is
  // not found as a second surname.
  struct Case {
    std::vector<std::string> tail;  // account, patient, name, year
    const char* total;
  } cases[] = {
      {{"A000009", "1012345678", "GOMEZ", "2024"}, "0000012500"},
      {{"A000006", "1012345678", "GOMEZ", "2024"}, "0000011500"},
      {{"A000009", "1012345678", "GOMEZ", "2023"}, "0000000003"},
      {{"A000009", "1012345678", "GOMEZ", "92024"}, "0000012500"},
      {{"A000009", "1012345678", "GOME", "2024"}, "0000000000"},
      {{"A000009", "1012345678", "PEREZ", "2024"}, "0000000000"},
      {{}, "0000000000"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = trimmed_list_lines(ask("account-copay-check", c.tail), "account-copay-check");
    EXPECT_EQ(lines, (std::vector<std::string>{"{\"CONSULTA\":[", std::string("{\"COPAGO\":\"") + c.total + "\"}", "]}"}))
        << joined(c.tail);
  }
  // A negative sum keeps its magnitude.
  lay_accounts({{.key = "A000001", .name = "GOMEZ", .copay = -500}, {.key = "A000002", .name = "GOMEZ", .copay = 200}});
  std::vector<std::string> lines =
      trimmed_list_lines(ask("account-copay-check", {"A000009", "1012345678", "GOMEZ", "2024"}), "account-copay-check");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "{\"COPAGO\":\"0000000700\"}");
}

// ---- discharge-order-scan ---------------------------------------------------------------

TEST_F(AccountQueries, TheDischargeOrderOfThePatientsAccount) {
  namespace s = rec::orden_salida;
  const std::string orders = demo::Writer::company(rec::ARCHIVO_ORDEN_SALIDA.default_name);
  // Returns a copy of the bytes, because the record they belong to ends with the call.
  auto order = [](std::string key, std::string account, std::string patient, std::string date) {
    Record o(rec::ARCHIVO_ORDEN_SALIDA);
    o.initialize();
    o.put(s::LLAVE, key);
    o.put(s::FACT, account);
    o.put(s::PACI, patient);
    o.put(s::FECHA_SAL, date);
    return std::string(o.bytes());
  };
  // The first two orders differ just in their date, the third in its patient and the fourth in its
  // account, so each condition of the search has an order that fails it alone.
  write_records(orders, rec::ARCHIVO_ORDEN_SALIDA,
                {order("2024000001", "A000041", "1012345678", "20240228"),
                 order("2024000002", "A000041", "1012345678", "20240305"),
                 order("2024000003", "A000041", "77", "20240301"), order("2024000004", "A000042", "1012345678", "20240301")});
  // The scan also starts four days back. The 9th looks from the 5th and still meets the order of
  // that day; the 10th looks from the 6th, where no order is left, and gets the closing text.
  // Patient 77 has orders in range to read but none on A000042, hence ten blanks.
  struct Case {
    std::vector<std::string> tail;  // patient, date, account
    std::string line;
  } cases[] = {
      {{"1012345678", "20240304", "A000041"}, "\"2024000001\""},  // the 28th: an order of that day
      {{"1012345678", "20240305", "A000041"}, "\"2024000002\""},  // the 1st: the 28th is before
      {{"1012345678", "20240309", "A000041"}, "\"2024000002\""},
      {{"1012345678", "20240304", "A000042"}, "\"2024000004\""},
      {{"77", "20240305", "A000042"}, "\"          \""},
      {{"1012345678", "20240310", "A000041"}, "\"PROCESO TERMINADO\""},
      {{"1012345678", "", "A000041"}, "\"2024000001\""},  // a blank date starts at the first order
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = list_lines(ask("discharge-order-scan", c.tail), "discharge-order-scan");
    ASSERT_EQ(lines.size(), 1u) << joined(c.tail);
    EXPECT_EQ(rtrim(lines[0]), c.line) << joined(c.tail);
  }
}

// ---- the frames -----------------------------------------------------------------------------

TEST_F(AccountQueries, EachEndpointsFrameAnswers) {
  // Stands in for the text of a row that leaves missing_text empty, where the answer names the
  // file by its full path.
  const std::string usunet_name = "D:/WEB/MAIN-NOVAL/DATOS/KQ-ARCHUSU.DAT";
  // Each row gives the answer to a blank configuration, then the answer to a missing file, then
  // whether the request creates that file. The texts differ between endpoints down to "usuario"
  // and "usuarios", so rows must not be made uniform.
  const FrameAnswers frames[] = {
      {"account-number-list", {}, "KQ-2", "Falta configurar usuario", "Kq", "KQ-2", "Falta configurar usuarios", "Kq", true},
      {"account-number-detail", {"A000041"}, "KQ-2", "Falta configurar usuario", "Kq", "KQ-2", "Falta configurar usuarios", "Kq", true},
      {"invoices-by-payer", {"800130907"}, "Vali", "Falta configurar usuario", "Kq", "Vali", "Falta configurar usuarios", "Kq", true},
      {"duplicate-invoice-check", {}, "KQ-2", "Falta configurar usuario", "duplicate-invoice-check", "KQ-2",
       "Falta configurar usuarios", "duplicate-invoice-check", true},
      {"duplicate-invoice-audit", {}, "Vali", "Falta configurar usuario", "Kq", "35", "", "duplicate-invoice-audit", false},
      {"account-copay-check", {}, "Vali", "Falta configurar usuario", "Kq", "35", "ARCHIVO-USUNET", "account-copay-check", false},
      {"discharge-order-scan", {}, "KQ-2", "Falta configurar usuario", "discharge-order-scan", "KQ-2",
       "Falta configurar usuarios", "discharge-order-scan", true},
      {"invoice-shipment-list", {}, "KQ-2", "Falta configurar usuario", "invoice-shipment-list", "KQ-2",
       "Falta configurar usuario", "invoice-shipment-list", true},
      {"electronic-shipment-list", {}, "KQ-2", "Falta configurar usuario", "electronic-shipment-list", "KQ-2",
       "Falta configurar usuario", "electronic-shipment-list", true},
      {"furips-shipment-list", {}, "Vali", "Falta configurar usuario", "Kq", "Vali", "Falta configurar usuarios", "Kq", true},
  };
  // Read before the loop, since the loop blanks and removes the file; every round is rebuilt from
  // this copy.
  const std::vector<std::string> config = records_of(kUsunet, rec::ARCHIVO_USUNET);
  for (const FrameAnswers& f : frames) {
    write_records(kUsunet, rec::ARCHIVO_USUNET, config);
    set_config("", 1);
    expect_only_error(ask(f.module, f.tail), f.blank_code, f.blank_text, f.blank_detail, f.module);
    // Removed only after the blank configuration has been checked, so the next request meets no
    // file at all.
    remove_file(kUsunet);
    const std::string missing_text = std::string(f.missing_text).empty() ? usunet_name : f.missing_text;
    expect_only_error(ask(f.module, f.tail), f.missing_code, missing_text, f.missing_detail, f.module);
    // Has to come before the file is written back. An endpoint that creates the file leaves
    // exactly one record in it; the others leave none.
    EXPECT_EQ(records_of(kUsunet, rec::ARCHIVO_USUNET).size(), f.creates ? 1u : 0u) << f.module;
    // The unknown session is checked with a valid configuration in place; otherwise the
    // configuration error could answer first. Here all endpoints give the same code and text, with
    // the session as detail.
    write_records(kUsunet, rec::ARCHIVO_USUNET, config);
    expect_only_error(call(f.module, joined({kUnknownSession, kCompany, "x"})), "KQ-2", "UM", kUnknownSession, f.module);
  }
}

}  // namespace
}  // namespace ips::test
