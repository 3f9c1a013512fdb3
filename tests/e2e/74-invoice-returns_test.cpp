// invoice-returns-edit and invoice-returns-list over HTTP: the next and last
// return numbers, the save of "registro" by "novedad" with its fields and
// amounts as a table, the missing fields, twelve creates of one number at
// once; the list of returns with their invoice, sender and reason, and one
// return by "llave".
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "records/archivo-devolnum.h"
#include "records/archivo-motivos-glosa.h"
#include "records/archivo-terceros.h"
#include "tests/e2e/invoice_listing_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
using namespace listing;
namespace d = rec::devolnum;

std::string b(size_t k) { return std::string(k, ' '); }
// An amount of cents as stored: 14 digits, the sign in the last byte's zone.
std::string zoned(long long cents) {
  // Fourteen zeros are the buffer the encoder writes over. Expected amounts come from the same
  // kind of helper that a record would use, so the sign byte itself is pinned separately by the
  // literal "0000012345678I" in the save test.
  std::string s(14, '0');
  move_signed(s.data(), 14, 2, Decimal(cents, 2));
  return s;
}

// Starts from an empty returns file with one reason, one sender and one invoice header in place,
// so that a saved return can be joined to the three of them.
class InvoiceReturns : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    write_records(company(rec::ARCHIVO_DEVOLNUM), rec::ARCHIVO_DEVOLNUM, {});
    Record m(rec::ARCHIVO_MOTIVOS_GLOSA);
    m.initialize();
    // The saves below send the reason as "5"; it is stored as "005", which is the key this record
    // must have for the list to find its description.
    m.put(rec::motivos_glosa::CODIGO, "005");
    m.put(rec::motivos_glosa::DESCRIPCION, "FACTURACION DUPLICADA O ERRADA");
    put_record(demo::Writer::data(rec::ARCHIVO_MOTIVOS_GLOSA.default_name), rec::ARCHIVO_MOTIVOS_GLOSA, m.bytes());
    Record t(rec::ARCHIVO_TERCEROS);
    t.initialize();
    t.set(rec::terceros::NIT, 800123456LL);
    t.put(rec::terceros::NOMBRE, "EPS DEL SUR SOCIEDAD ANONIMA");
    put_record(company(rec::ARCHIVO_TERCEROS), rec::ARCHIVO_TERCEROS, t.bytes());
    lay_headers({{"A123456", "1", 800123456, "PAGADOR DEL SUR", "20210301", "20210310"}});
  }
  // Replaces the whole returns file with records that carry a number and nothing else, so one case
  // of numbers leaves nothing behind for the next.
  static void lay_numbers(const std::vector<std::string>& numbers) {
    std::vector<std::string> raws;
    for (const std::string& k : numbers) {
      Record r(rec::ARCHIVO_DEVOLNUM);
      r.initialize();
      r.put(d::NUMERO, k);
      raws.emplace_back(r.bytes());
    }
    write_records(company(rec::ARCHIVO_DEVOLNUM), rec::ARCHIVO_DEVOLNUM, raws);
  }
  // Takes the fields by value to put the session frame ahead of them. A field the caller leaves
  // out is really absent from the request, which lets the tests tell a missing field from an empty
  // one.
  static Response edit(std::vector<std::pair<std::string, std::string>> fields) {
    fields.insert(fields.begin(), {"datosh", datosh({kSession, kCompany, "\\CONTROL\\"})});
    return post("invoice-returns-edit", fields);
  }
  // Sends no "paso", which is what separates a save from a question for the numbers. In the tests
  // action "7" creates, "8" changes and "9" deletes.
  static Response save(std::string_view key, std::string_view action, std::string_view registro) {
    return edit({{"llave", std::string(key)}, {"novedad", std::string(action)}, {"registro", std::string(registro)}});
  }
  // Reads the file itself and not an answer, so a save is judged by what it left on disk.
  static std::vector<Record> stored() { return records_in(company(rec::ARCHIVO_DEVOLNUM), rec::ARCHIVO_DEVOLNUM); }
};

TEST_F(InvoiceReturns, NextAndLastNumbers) {
  // The number goes out on a line of its own between the object's two halves.
  AnswersNotHeldToJson three_lines("the front end joins the three lines of the number's object");
  struct Case {
    std::vector<std::string> numbers;
    std::vector<std::string> next, last;
  };
  // Numbers with letters do not count: "00004A" and "ABCDEF" sort after "000041", yet the last is
  // 000041 and the next 000042. After 999999 the six digits wrap to 000000. An empty file answers
  // its object on one line, the others on three.
  const std::vector<Case> cases = {
      {{}, {"{\"NRO\":\"000001\"}"}, {"{\"NRO\":\"000000\"}"}},
      {{"000007", "000041", "00004A", "ABCDEF"}, {"{\"NRO\":\"", "000042", "\"}"}, {"{\"NRO\":\"", "000041", "\"}"}},
      {{"000099"}, {"{\"NRO\":\"", "000100", "\"}"}, {"{\"NRO\":\"", "000099", "\"}"}},
      {{"000003", "999999"}, {"{\"NRO\":\"", "000000", "\"}"}, {"{\"NRO\":\"", "999999", "\"}"}},
  };
  for (const Case& c : cases) {
    lay_numbers(c.numbers);
    const std::string what = c.numbers.empty() ? "empty" : c.numbers.back();
    EXPECT_EQ(filled_lines_of(edit({{"paso", "1"}}).body), c.next) << what;
    EXPECT_EQ(filled_lines_of(edit({{"paso", "12"}}).body), c.next) << what;  // its first character
    EXPECT_EQ(filled_lines_of(edit({{"paso", "2"}}).body), c.last) << what;
  }
}

TEST_F(InvoiceReturns, TheSaveSplitsTheRecordAndConvertsTheAmount) {
  // Thirteen pieces parted by bars. The amount loses its "$" and commas and keeps two decimals, so
  // $1,234,567.891 is stored as 123456789 cents.
  const std::string example =
      "000007|A123456|20210315|0930|800123456|5|PARTIAL RETURN|$1,234,567.891|20210316|CLERK ON DUTY|OPE1|20210316|OPE2";
  ASSERT_EQ(filled_lines_of(save("000007", "7", example).body), std::vector<std::string>{"\"PROCESO TERMINADO\""});
  std::vector<Record> s = stored();
  ASSERT_EQ(s.size(), 1u);
  const Record& r = s[0];
  EXPECT_EQ(r.get(d::NUMERO), "000007");
  EXPECT_EQ(r.get(d::FACTURA), "A123456");
  EXPECT_EQ(r.get(d::FECHA), "20210315");
  EXPECT_EQ(r.get(d::HORA), "0930");
  // The nine-digit sender is filled to ten digits with a leading zero.
  EXPECT_EQ(r.get(d::REMITE), "0800123456");
  EXPECT_EQ(r.get(d::CONCEPTO), "005");
  EXPECT_EQ(r.get(d::DESCRIPCION), fit("PARTIAL RETURN", 180));
  EXPECT_EQ(r.get(d::VALOR), "0000012345678I");  // 1234567.89, plus in the last byte
  EXPECT_EQ(r.get(d::PERSONA), fit("CLERK ON DUTY", 40));
  EXPECT_EQ(r.get(d::OPER_MODI), "OPE2");

  struct Amount {
    std::string text;
    long long cents;
  };
  // 1234567890123 is 123456789012300 cents, fifteen digits for a field of fourteen, so the leading
  // 1 is lost and 23456789012300 stays. "-0" is stored as a plain zero with the plus sign.
  for (const Amount& a : std::vector<Amount>{{"-50", -5000},
                                             {"0", 0},
                                             {"-0", 0},
                                             {"1234567890123", 23456789012300},
                                             {"$1,234,567,890.55", 123456789050}}) {
    // The text ends at the amount, so the save must also accept a record without its last five
    // pieces. The sender has eleven digits, of which the last ten are kept.
    const std::string registro = "000008|A123456|20210315|0930|12345678901|5|X|" + a.text;
    save("000008", "7", registro);
    std::vector<Record> now = stored();
    ASSERT_EQ(now.size(), 2u) << a.text;
    // The return 000007 from above is still in the file and sorts first, so the new one is at
    // index 1.
    EXPECT_EQ(now[1].get(d::VALOR), zoned(a.cents)) << a.text;
    EXPECT_EQ(now[1].get(d::REMITE), "2345678901") << a.text;
    // Deleted again so that the next amount's create finds the number free; a create over a
    // present number is refused.
    save("000008", "9", registro);
  }
}

TEST_F(InvoiceReturns, ActionsAndMissingFields) {
  const std::string rec7 = "000010|A123456|20210315|0930|800123456|5|FIRST|100";
  const std::string rec7b = "000010|A123456|20210315|0930|800123456|5|SECOND|200";
  // Changing or deleting an absent number answers "01" and must not leave a record behind.
  expect_error_page(save("000010", "8", rec7), "KQ-1", "01", "invoice-returns-edit");
  expect_error_page(save("000010", "9", rec7), "KQ-1", "01", "invoice-returns-edit");
  EXPECT_TRUE(stored().empty());
  save("000010", "X", rec7);  // any other action creates an absent number
  ASSERT_EQ(stored().size(), 1u);
  // Creating over a present number answers "00" and keeps the stored text, as the check for FIRST
  // after the next save shows.
  expect_error_page(save("000010", "7", rec7b), "KQ-1", "00", "invoice-returns-edit");
  save("000010", "X", rec7b);  // and changes nothing of a present one
  EXPECT_EQ(stored()[0].get(d::DESCRIPCION).substr(0, 5), "FIRST");
  save("000010", "8", rec7b);
  EXPECT_EQ(stored()[0].get(d::DESCRIPCION).substr(0, 6), "SECOND");
  // A delete needs no content in "registro", but the field is still sent; leaving it out is
  // refused further down.
  save("000010", "9", "");
  EXPECT_TRUE(stored().empty());

  // The checks run in the order "llave", "novedad", "registro", and they ask for presence: an
  // empty "llave" gets past the first check and the answer then names the missing action.
  expect_error_page(edit({}), "KQ-1", "LLAVE DE DEVOLUCION INVALIDA", "invoice-returns-edit");
  expect_error_page(edit({{"llave", ""}}), "KQ-1", "NOVEDAD NO DEFINIDA", "invoice-returns-edit");
  expect_error_page(edit({{"llave", "000010"}, {"novedad", "7"}}), "KQ-1", "REGISTRO NO DEFINIDO",
                    "invoice-returns-edit");
  remove_file(company(rec::ARCHIVO_DEVOLNUM));
  EXPECT_EQ(error_page(edit({{"paso", "1"}}).body).statuscode, "35");
}

TEST_F(InvoiceReturns, TwelveCreatesOfOneNumberAtOnce) {
  // Atomic because the twelve threads add to it at the same time.
  std::atomic<int> created{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 12; ++i)
    threads.emplace_back([&, i] {
      // The loop counter is captured by copy, since it moves on while the thread runs; the counter
      // of successes is shared by reference and outlives the threads because they are joined
      // below.
      const Response r = save("000050", "7", "000050|A123456|20210315|0930|800123456|5|TRY " + std::to_string(i));
      if (r.body.find("PROCESO TERMINADO") != std::string::npos) ++created;
    });
  for (std::thread& t : threads) t.join();
  // At most one create succeeds (under a loaded machine a create may also
  // meet the lock wait and be refused), and the file holds what succeeded.
  EXPECT_LE(created.load(), 1);
  // Ties the answers to the file: a create that reported success has its record, and a refused one
  // left none.
  EXPECT_EQ(stored().size(), static_cast<size_t>(created.load()));
}

TEST_F(InvoiceReturns, TheListAndOneReturn) {
  save("000001", "7", "000001|A123456|20210315|0930|800123456|5|DEVUELTA \"URGENTE\"|-50|20210316||OPE1|20210316|OPE2");
  // An invoice, a sender and a reason that have no records, with amount 0, to show what the list
  // puts in place of what it cannot find.
  save("000002", "7", "000002|Z999999|20210320|1000|999|7|SIN FACTURA|0");
  const Response r = post("invoice-returns-list", {{"datosh", datosh({kSession, kCompany, "\\CONTROL\\"})}});
  const std::vector<std::string> lines = filled_lines_of(r.body);
  // The opening line, two returns, the blank closing element and the closing line.
  ASSERT_EQ(lines.size(), 5u) << r.body;
  EXPECT_EQ(lines[1].size(), 628u);  // the 627-character object and its comma
  const json j = parsed(r);
  const json& l = j["DEVOLUCIONES"];
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[0]["FECHA_FACTURA"], "20210301");
  // The return was saved with an empty person, and the list gives the payer's name from the
  // invoice header.
  EXPECT_EQ(l[0]["PERSONA"], fit("PAGADOR DEL SUR", 40));
  // Descriptions are cut to twenty characters, here exactly after SOCIEDAD.
  EXPECT_EQ(l[0]["DESCRIPCION_REMITE"], "EPS DEL SUR SOCIEDAD");
  EXPECT_EQ(l[0]["DESCRIPCION_CONCEPTO"], "FACTURACION DUPLICAD");
  EXPECT_EQ(l[0]["DESCRIPCION"], fit("DEVUELTA  URGENTE ", 180));  // stored quotes blank
  // Sixteen characters with the minus at the left edge; an amount of zero is sixteen blanks.
  EXPECT_EQ(l[0]["VALOR"], "-" + b(10) + "50.00");
  EXPECT_EQ(l[1]["FECHA_FACTURA"], "00000000");
  EXPECT_EQ(l[1]["PERSONA"], b(40));
  EXPECT_EQ(l[1]["DESCRIPCION_REMITE"], b(20));
  EXPECT_EQ(l[1]["DESCRIPCION_CONCEPTO"], b(20));
  EXPECT_EQ(l[1]["VALOR"], b(16));
  EXPECT_EQ(l[2]["DEVOLUCION"], b(6));

  const Response one = post("invoice-returns-list",
                            {{"datosh", datosh({kSession, kCompany, "\\CONTROL\\"})}, {"llave", "000002|X"}});
  const std::vector<std::string> single = filled_lines_of(one.body);
  // One return comes as a bare object on one line, without the list around it or the blank
  // element.
  ASSERT_EQ(single.size(), 1u);
  EXPECT_EQ(json::parse(single[0], nullptr, false)["FACTURA"], "Z999999");
  expect_error_page(post("invoice-returns-list",
                         {{"datosh", datosh({kSession, kCompany, "\\CONTROL\\"})}, {"llave", "000009"}}),
                    "KQ-1", "01", "invoice-returns-list");
}

}  // namespace
}  // namespace ips::test
