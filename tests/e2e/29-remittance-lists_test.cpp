// The lists of the invoices that may go into a remittance over HTTP: the
// remittance editor's job 2 (with the balance test and "ELECT") and
// remittance-invoice-list (payer, month, cost centre and service; in no
// remittance or in the one given), their "KQ-1" / "08" answers, the 4500
// cap and the skip client.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/remittance_support.h"

namespace ips::test {
namespace {
using namespace remit;

// Sends the same filter to both list endpoints and reduces their answers to invoice keys, so that
// the two can be compared.
class RemittanceLists : public ListingDemoTest {
 protected:
  // job 2 of the editor for remittance `nro`, from `start` on.
  static Response editor_list(std::string_view start, std::string_view nro, std::string_view cost = "****",
                              std::string_view service = "**") {
    EditorItems i;
    i.job = "2";
    i.nro = nro;
    i.start = start;
    i.cost = cost;
    i.service = service;
    return post("remittance-editor", {{"datosh", editor_datosh(i)}});
  }
  static Response invoice_list(std::string_view start, std::string_view nro, std::string_view cost = "****",
                               std::string_view service = "**", std::string_view nit = "800130907") {
    // The first day goes out whole and again as year and month: "20300110" also gives "2030" and
    // "01".
    return post("remittance-invoice-list",
                {{"datosh", datosh({kSession, kCompany, "01", start, start.substr(0, 4), start.substr(4, 2), cost,
                                    nit, service, nro})}});
  }
  // The invoice keys of a list answer (the closing element and brackets
  // checked).
  static std::vector<std::string> keys_of(const Response& r, const std::string& identifier, bool elect) {
    std::vector<std::string> l = trimmed(list_lines(r, identifier));
    std::vector<std::string> keys;
    // Head, closing element and bracket are the least a list has; with a single line, l.size() - 2
    // below would wrap round. ADD_FAILURE and a plain return serve here because the ASSERT macros
    // do not compile in a function that returns a value.
    if (l.size() < 3) {
      ADD_FAILURE() << r.body.substr(0, 300);
      return keys;
    }
    EXPECT_EQ(l.front(), "{\"FACT\":[");
    EXPECT_EQ(l.back(), "]}");
    const std::string closing = elect ? "{\"ESTADO\":\"  \",\"PREFIJO\":    \" \",\"NUMERO\":     \"000000\",\"ELECT\":\"  \"}"
                                      : "{\"ESTADO\":\"  \",\"PREFIJO\":    \" \",\"NUMERO\":     \"000000\"}";
    EXPECT_EQ(l[l.size() - 2], closing);
    for (size_t k = 1; k + 2 < l.size(); ++k) {
      const std::string& line = l[k];
      EXPECT_EQ(line.size(), elect ? 70u : 57u) << line;
      // Elements have fixed columns: the letter at 30, six digits at 48, the "ELECT" value at 65.
      // With "ELECT" an element is 69 characters and a comma, without it 56 and a comma, hence the
      // 70 and 57 checked above.
      keys.push_back(line.substr(30, 1) + line.substr(48, 6) + (elect ? line.substr(65, 2) : ""));
    }
    return keys;
  }
};

// January 2030 of payer 800130907, with one invoice for each test of the
// lists.
void lay_month() {
  // The fields are key, remittance, date, state and payer. The rows differ from the first in one
  // respect or two, so a wrong key in a list points to the test that let it through.
  std::vector<Invoice> month = {
      {"L000001", 0, "20300105"},        // free
      {"L000002", 950, "20300110"},      // in the remittance asked for
      {"L000003", 951, "20300110"},      // in another remittance
      {"L000004", 0, "20300111", "0"},   // open
      {"L000005", 0, "20300112", "2"},   // annulled
      {"L000006", 0, "20300113", "1", 860000001},  // another payer
      {"L000007", 0, "20300114"},        // capitation invoice of its own key
      {"L000008", 0, "20300115"},        // net balance zero
      {"L000009", 0, "20300116"},        // another cost centre
      {"L000010", 0, "20300117"},        // another service, electronic
      {"L000011", 0, "20300201"},        // next month: ends the scan
      {"L000012", 0, "20300202"},
  };
  std::vector<std::string> all = records_of(kHeaders, rec::ARCHIVO_NUMERACION);
  for (const Invoice& i : month) {
    Record h = header(i);
    // An invoice whose FACTCAPIT_NUM is its own key is left out of both lists. L000001 names
    // another key there and stays in, so it is the match with the own key that counts, not the
    // field being filled.
    if (i.key == "L000007") h.put(n::FACTCAPIT_NUM, "L000007");
    if (i.key == "L000001") h.put(n::FACTCAPIT_NUM, "L000099");
    // With 100 in COPAGOS_NUM the balance comes to zero: the editor's list drops L000008 and the
    // invoice list keeps it.
    if (i.key == "L000008") h.set(n::COPAGOS_NUM, 100);
    if (i.key == "L000009") h.put(n::COSTO_NUM, "C002");
    if (i.key == "L000010") {
      h.put(n::SERVIC_NUM, "02");
      // A NUL before the blanks is enough for the field not to count as blank, and L000010 is
      // answered with "SI".
      h.put(n::CUFE_NUM, std::string(1, '\0') + "  ");
    }
    all.push_back(std::string(h.bytes()));
  }
  write_records(kHeaders, rec::ARCHIVO_NUMERACION, all);
}

TEST_F(RemittanceLists, BothListsPassTheSameTestsButTheBalance) {
  lay_month();
  EXPECT_EQ(keys_of(editor_list("20300101", "000950"), "remittance-invoice-assign", true),
            (std::vector<std::string>{"L000001NO", "L000002NO", "L000009NO", "L000010SI"}));
  EXPECT_EQ(keys_of(invoice_list("20300101", "000950"), "remittance-invoice-list", false),
            (std::vector<std::string>{"L000001", "L000002", "L000008", "L000009", "L000010"}));
}

TEST_F(RemittanceLists, FiltersStartDayAndRemittance) {
  lay_month();
  struct Case {
    const char* start;
    const char* nro;
    const char* cost;
    const char* service;
    std::vector<std::string> editor;  // with "ELECT"
    std::vector<std::string> list;    // no balance test: L000008 too
  };
  // Traced against the month laid: remittance 000000 leaves the free invoices, so L000002 of 950
  // goes; the start 20300110 drops L000001 of the 5th and includes the 10th itself; cost centre
  // C001 drops L000009 of C002; service 02 leaves L000010 alone. The last row joins both filters.
  for (const Case& c : std::vector<Case>{
           {"20300101", "000000", "****", "**", {"L000001NO", "L000009NO", "L000010SI"},
            {"L000001", "L000008", "L000009", "L000010"}},
           {"20300110", "000950", "****", "**", {"L000002NO", "L000009NO", "L000010SI"},
            {"L000002", "L000008", "L000009", "L000010"}},
           {"20300101", "000950", "C001", "**", {"L000001NO", "L000002NO", "L000010SI"},
            {"L000001", "L000002", "L000008", "L000010"}},
           {"20300101", "000950", "****", "02", {"L000010SI"}, {"L000010"}},
           {"20300101", "000950", "C001", "01", {"L000001NO", "L000002NO"}, {"L000001", "L000002", "L000008"}},
       }) {
    SCOPED_TRACE(std::string(c.start) + " " + c.nro + " " + c.cost + " " + c.service);
    EXPECT_EQ(keys_of(editor_list(c.start, c.nro, c.cost, c.service), "remittance-invoice-assign", true), c.editor);
    EXPECT_EQ(keys_of(invoice_list(c.start, c.nro, c.cost, c.service), "remittance-invoice-list", false), c.list);
  }
  // A payer sent without its leading zeros is the same number.
  EXPECT_EQ(keys_of(invoice_list("20300101", "000000", "****", "01", "0800130907"), "remittance-invoice-list", false),
            (std::vector<std::string>{"L000001", "L000008", "L000009"}));
}

TEST_F(RemittanceLists, NothingToListIsKq108) {
  lay_month();
  struct Case {
    const char* start;
    const char* why;
  };
  // Three ways to find nothing: no header lies in 2099 or later; from December 2029 on the first
  // one is L000001 of January, another month; from 18 January on the next is L000011 of February,
  // which ends the scan.
  for (Case c : {Case{"20990101", "no header from the start on"}, Case{"20291201", "the first header is of January"},
                 Case{"20300118", "nothing of the month after the start"}}) {
    for (const Response& r : {editor_list(c.start, "000950"), invoice_list(c.start, "000950")}) {
      ErrorPage p = error_page(r.body);
      EXPECT_EQ(p.statuscode, "KQ-1") << c.why;
      EXPECT_EQ(p.datosrecibidos, "08") << c.why;
      // The editor's list, too, answers here under the name of the other endpoint.
      EXPECT_EQ(p.programa_id, "remittance-invoice-list") << c.why;
    }
  }
}

TEST_F(RemittanceLists, AListStopsAt4500Invoices) {
  std::vector<Invoice> many;
  // One invoice over the cap, all of one day in a month of their own; the closing element does not
  // count towards the 4500.
  for (long long k = 1; k <= 4501; ++k) many.push_back({"M" + digits(k, 6), 0, "20310301"});
  put_invoices(many);
  std::vector<std::string> e = keys_of(editor_list("20310301", "000000"), "remittance-invoice-assign", true);
  ASSERT_EQ(e.size(), 4500u);
  EXPECT_EQ(e.back(), "M004500NO");
  std::vector<std::string> l = keys_of(invoice_list("20310301", "000000"), "remittance-invoice-list", false);
  ASSERT_EQ(l.size(), 4500u);
  EXPECT_EQ(l.back(), "M004500");
}

TEST_F(RemittanceLists, TheInvoiceListNeedsTheRemittanceFile) {
  lay_month();
  std::vector<std::string> keep = records_of(kRemittances, rec::ARCHIVO_ENVIOS);
  remove_file(kRemittances);
  ErrorPage p = error_page(invoice_list("20300101", "000950").body);
  // Put back before the checks, so that whatever runs next finds the file again.
  write_records(kRemittances, rec::ARCHIVO_ENVIOS, keep);
  EXPECT_EQ(p.statuscode, "35");
  EXPECT_EQ(p.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCH-ENV.DAT");
  EXPECT_EQ(p.programa_id, "remittance-invoice-list");
}

class RemittanceListsSkipClient : public RemittanceLists {
 public:
  static void SetUpTestSuite() { start_listing({.settings = {{"remittance-list-skip-client", "900123456"}}}); }
};

TEST_F(RemittanceListsSkipClient, TheSkipClientGetsProcesoTerminadoOnly) {
  lay_month();
  // The whole answer is one line, without head or closing element, so keys_of does not fit here.
  EXPECT_EQ(trimmed(list_lines(editor_list("20300101", "000950"), "remittance-invoice-assign")),
            std::vector<std::string>{"\"PROCESO TERMINADO\""});
  EXPECT_EQ(trimmed(list_lines(invoice_list("20300101", "000950"), "remittance-invoice-list")),
            std::vector<std::string>{"\"PROCESO TERMINADO\""});
  // The start is looked for before the client is: from 2099 on there is no header, and this client
  // gets "08" like the others.
  EXPECT_EQ(error_page(invoice_list("20990101", "000950").body).datosrecibidos, "08") << "no starting point first";
}

}  // namespace
}  // namespace ips::test
