// e-bill-print-data over HTTP on the demo root: the CUFE of the invoices of
// one dispatch, of a range of dispatch months and of one invoice.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "vocabulary/fixed.h"
#include "records/archivo-elecenvios.h"
#include "records/archivo-firma.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-usuarios.h"
#include "tests/e2e/invoice_header_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace el = rec::elecenvios;
namespace n = rec::numeracion;

const char* kPrint = "e-bill-print-data";
const std::string kDispatches = demo::Writer::company(rec::ARCHIVO_ELECENVIOS.default_name);

// Builds one list element. The CUFE is filled out to 127 characters inside the quotes, so a wrong
// fill still shows in a comparison; blanks after the end character are trimmed by answer() and
// expected().
std::string element(std::string_view key, std::string_view cufe, char end = ',') {
  return "{\"NRO_FACT\":\"" + std::string(key) + "\",\"CUFE\":      \"" + fit(cufe, 127) + "\"}" + end;
}
// The fixed last element of a list. Its end is a blank instead of a comma, since nothing follows
// it in the array; expected() adds it even when no invoice is listed.
const std::string kClosing = element(" 000000", "", ' ');

void put_header(std::string_view key, std::string_view cufe) {
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(n::LLAVE_NUM, key);
  h.put(n::CUFE_NUM, cufe);
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes());
}
// Each slot is a pair of position, counted from 1, and invoice key. Positions left out keep their
// initial value, which lets a test lay gaps.
void put_dispatch(std::string_view number, std::string_view date, std::vector<std::pair<size_t, std::string>> slots) {
  Record d(rec::ARCHIVO_ELECENVIOS);
  d.initialize();
  d.put(el::NUMERO, number);
  d.put(el::FECHA, date);
  for (auto& [i, key] : slots) d.put(el::factura(i), key);
  put_record(kDispatches, rec::ARCHIVO_ELECENVIOS, d.bytes());
}

class EBillPrintData : public ListingDemoTest {
 protected:
  void SetUp() override {
    ListingDemoTest::SetUp();
    // The three invoices cover three states of the CUFE: text broken by runs of 40 and 39 blanks,
    // which the answer closes up to ABCDEFGHI; a blank field, answered as ERROR; and 127 NUL
    // bytes, answered as blanks.
    put_header("A000900", std::string("ABC") + std::string(40, ' ') + "DEF" + std::string(39, ' ') + "GHI");
    put_header("A000901", "");
    put_header("A000902", std::string(127, '\0'));
    // Slot 2 stays empty between two used ones, and slot 601 lies one past the last slot listed,
    // so A000902 must not show up for this dispatch.
    put_dispatch("000010", "20240105", {{1, "A000900"}, {3, "A000901"}, {601, "A000902"}});
    put_dispatch("000011", "20240215", {{1, "A000902"}});
    put_dispatch("000012", "20231120", {{1, "A000901"}});
    put_dispatch("000013", "20240310", {{1, "A000900"}});
  }
  // Selection S takes a dispatch or a range of months, N one invoice. Items a request does not use
  // go in empty, but their separators stay so that the later items keep their place.
  static Response print(std::string_view selection, std::string_view dispatch, std::string_view first = "",
                        std::string_view last = "", std::string_view invoice = "") {
    return call(kPrint, kSession + "|" + kCompany + "|\\CONTROL\\|" + std::string(selection) + "|" +
                            std::string(dispatch) + "|" + std::string(first) + "|" + std::string(last) + "|" +
                            std::string(invoice));
  }
  static std::vector<std::string> answer(const Response& r) {
    std::vector<std::string> lines = list_lines(r, kPrint);
    for (std::string& l : lines) l = std::string(rtrim(l));
    return lines;
  }
  static std::vector<std::string> expected(std::vector<std::string> elements) {
    std::vector<std::string> out{"{\"ELECIMPRESION\":["};
    for (auto& e : elements) out.push_back(std::string(rtrim(e)));
    out.push_back(std::string(rtrim(kClosing)));
    out.push_back("]}");
    return out;
  }
};

TEST_F(EBillPrintData, OneDispatchListsItsFirst600Slots) {
  for (const char* s : {"S", "s"})
    EXPECT_EQ(answer(print(s, "10")),
              expected({element("A000900", "ABCDEFGHI"), element("A000901", "ERROR")})) << s;
  Response r = print("S", "000011");
  EXPECT_EQ(answer(r), expected({element("A000902", "")}));  // NUL bytes: blanks, not ERROR
  // The invoice and the closing element make two; parsing also proves that the list is valid JSON.
  EXPECT_EQ(json::parse(list_json(r))["ELECIMPRESION"].size(), 2u);
}

TEST_F(EBillPrintData, ARangeOfMonthsListsEveryDispatchWithin) {
  // The dispatch of November 2023 comes after one of January 2024 in key
  // order: the scan goes on past it.
  EXPECT_EQ(answer(print("S", "999999", "202311", "202402")),
            expected({element("A000900", "ABCDEFGHI"), element("A000901", "ERROR"), element("A000902", ""),
                      element("A000901", "ERROR")}));
  // First and last month are the same, so both bounds count as inside the range.
  EXPECT_EQ(answer(print("S", "999999", "202403", "202403")), expected({element("A000900", "ABCDEFGHI")}));
  EXPECT_EQ(answer(print("S", "999999", "202501", "202512")), expected({}));
}

TEST_F(EBillPrintData, OneInvoice) {
  EXPECT_EQ(answer(print("N", "", "", "", "A000900")), expected({element("A000900", "ABCDEFGHI")}));
  ErrorPage e = error_page(print("N", "", "", "", "A000999").body);
  EXPECT_EQ(e.statuscode, "KQ-1");
  EXPECT_EQ(e.datosrecibidos, "01");
}

TEST_F(EBillPrintData, Errors) {
  ErrorPage e = error_page(print("S", "000099").body);
  EXPECT_EQ(e.statuscode, "KQ-1");
  EXPECT_EQ(e.datosrecibidos, "01");
  EXPECT_EQ(e.programa_id, kPrint);
  // A slot whose invoice is missing ends the request.
  put_dispatch("000020", "20240101", {{1, "A000900"}, {2, "A000777"}});
  // Slot 1 holds a good invoice, yet the answer is the error page and not a list cut short after
  // it.
  e = error_page(print("S", "20").body);
  EXPECT_EQ(e.statuscode, "KQ-1");
  // The signature file must be there, though none of its records is read.
  remove_file(demo::Writer::company(rec::ARCHIVO_FIRMA.default_name));
  // The same request succeeds in OneInvoice, so the missing file alone causes this answer.
  e = error_page(print("N", "", "", "", "A000900").body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCHFIRM.DAT");
  EXPECT_EQ(e.programa_id, kPrint);
}

}  // namespace
}  // namespace ips::test
