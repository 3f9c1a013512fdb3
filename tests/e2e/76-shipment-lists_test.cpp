// The remittance lists of the invoice header queries over HTTP on the demo
// root: invoice-shipment-list (the requested period only), electronic-
// shipment-list (the requested period and every later one, the remark
// answered) and furips-shipment-list (the first nine invoices).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/archivo-elecenvios.h"
#include "records/archivo-envio-furips.h"
#include "records/archivo-envios.h"
#include "records/archivo-terceros.h"
#include "tests/e2e/invoice_header_queries_support.h"

namespace ips::test {
namespace {

// These paths sit in the company folder of the demo root, because Writer::company prefixes each
// record file's default name. The writes and removals in the tests must use the same paths that
// the server opens.
const std::string kShipments = demo::Writer::company(rec::ARCHIVO_ENVIOS.default_name);
const std::string kElectronic = demo::Writer::company(rec::ARCHIVO_ELECENVIOS.default_name);
const std::string kFurips = demo::Writer::company(rec::ARCHIVO_ENVIO_FURIPS.default_name);
const std::string kPayers = demo::Writer::company(rec::ARCHIVO_TERCEROS.default_name);

// One remittance independent of any file layout, so the same rows can fill both the plain and the
// electronic file. The members are strings because the payer may end in a blank and the remark may
// hold a NUL byte.
struct Shipment {
  std::string number, payer, period, date, remark;
};

// Builds one record image. Fields supplies the positions that differ between the two layouts, and
// the remark's position comes as an argument because the field structs carry none. initialize()
// must run before the puts, so that fields not set here have defined contents. The bytes are
// copied out because the record dies with the call.
template <class Fields>
std::string shipment(const Layout& layout, const Shipment& s, const Field& remark) {
  Record r(layout);
  r.initialize();
  r.put(Fields::number, s.number);
  r.put(Fields::nit, s.payer);
  r.put(Fields::period, s.period);
  r.put(Fields::date, s.date);
  r.put(remark, s.remark);
  return std::string(r.bytes());
}
struct EnvioFields {
  static constexpr Field number = rec::envios::NUMERO, nit = rec::envios::NIT, period = rec::envios::PER_ENV,
                         date = rec::envios::FECHA;
};
struct ElectronicFields {
  static constexpr Field number = rec::elecenvios::NUMERO, nit = rec::elecenvios::NIT,
                         period = rec::elecenvios::PERIODO, date = rec::elecenvios::FECHA;
};

// Each row sets up a case: 000001 has quotes and a remark longer than the 30 characters answered,
// 000002 has a payer that lay() does not store, 000003 has a payer ending in a blank and a NUL in
// its remark, and 000004 belongs to a later period. The explicit length 7 keeps the text after the
// NUL, which a plain literal would lose.
const std::vector<Shipment> kFour{{"000001", "0800130907", "202403", "20240305", "PRIMER ENVIO \"MARZO\" DE LA EPS Y MAS TEXTO"},
                                  {"000002", "0811222333", "202402", "20240210", ""},
                                  {"000003", "080013090 ", "202403", "20240320", std::string("CON\0NUL", 7)},
                                  {"000004", "0800130907", "202404", "20240402", "ABRIL"}};

class ShipmentLists : public ListingDemoTest {
 protected:
  static Response ask(const std::string& module, std::string_view period) {
    return call(module, datosh({kSession, kCompany, "\\CONTROL\\", period}));
  }
  // The number starts at offset 8, right after the eight characters {"NRO":" of an element.
  static std::string number_of(const std::string& line) { return line.substr(8, 6); }
  // Collects the remittance numbers and checks each element's fixed width on the way. The loop
  // skips the opening line and the last two, the blank closing element and "]}", so 7 lines give 4
  // numbers. Writing i + 2 < size() instead of subtracting keeps a short list from wrapping the
  // unsigned size.
  static std::vector<std::string> numbers(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (size_t i = 1; i + 2 < lines.size(); ++i) {
      EXPECT_EQ(rtrim(lines[i]).size(), 172u) << lines[i];
      EXPECT_EQ(lines[i][171], ',');
      out.push_back(number_of(lines[i]));
    }
    return out;
  }
  // The flag and the layout must agree, since the flag picks the field positions and the remark
  // field used on that layout. Two payers are stored as well: 800130907 for the rows that carry it
  // in full, and 800130900, which matches "080013090 " once its blank is read as 0. Payer
  // 0811222333 is left out on purpose.
  static void lay(const std::string& file, const Layout& layout, bool electronic) {
    std::vector<std::string> records;
    for (const Shipment& s : kFour)
      records.push_back(electronic ? shipment<ElectronicFields>(layout, s, rec::elecenvios::OBSERV)
                                   : shipment<EnvioFields>(layout, s, rec::envios::OBSERV));
    write_records(file, layout, records);
    Record payer(rec::ARCHIVO_TERCEROS);
    payer.initialize();
    payer.set(rec::terceros::NIT, 800130907LL);
    // The literal is split after each hex escape because the following A is itself a hex digit and
    // would be taken into the escape.
    payer.put(rec::terceros::NOMBRE, "EPS \"SALUD\" \xD1" "A\xF1" "A TOTAL SOCIEDAD ANONIMA DE COLOMBIA");
    put_record(kPayers, rec::ARCHIVO_TERCEROS, payer.bytes());
    payer.set(rec::terceros::NIT, 800130900LL);
    payer.put(rec::terceros::NOMBRE, "CERO FINAL");
    put_record(kPayers, rec::ARCHIVO_TERCEROS, payer.bytes());
  }
};

// The list ends with an element of blanks in the same field widths and without a comma, so every
// real element before it can end in one.
const std::string kShipmentClosing = "{\"NRO\":\"      \",\"NIT\":\"          \",\"DESCRIPCION_TERCERO\":\"" + blanks(30) +
                                     "\",\"FECHA\":\"        \",\"PER\":\"      \",\"OBSERVACION\":\"" + blanks(30) +
                                     "\"} ";

TEST_F(ShipmentLists, InvoiceRemittancesAllOrOfOnePeriod) {
  lay(kShipments, rec::ARCHIVO_ENVIOS, false);
  Response r = ask("invoice-shipment-list", "");
  std::vector<std::string> lines = list_lines(r, "invoice-shipment-list");
  // Seven lines are the opening, four remittances, the blank element and "]}".
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(rtrim(lines[0]), "{\"ENVIOS\":[");
  EXPECT_EQ(numbers(lines), (std::vector<std::string>{"000001", "000002", "000003", "000004"}));
  // Quotes in the stored name and remark come back as blanks, which keeps the JSON valid and the
  // widths unchanged. The name is cut at 30 characters, ending in SOCIEDA, and the bytes D1 and F1
  // are answered as A5 and A4.
  EXPECT_EQ(lines[1].substr(0, 172), "{\"NRO\":\"000001\",\"NIT\":\"0800130907\",\"DESCRIPCION_TERCERO\":\"EPS  SALUD  \xA5"
                                     "A\xA4" "A TOTAL SOCIEDA\",\"FECHA\":\"20240305\",\"PER\":\"202403\","
                                     "\"OBSERVACION\":\"PRIMER ENVIO  MARZO  DE LA EPS\"},");
  // Offsets in an element are fixed: the payer code starts at 23, its name at 58 and the remark at
  // 139.
  EXPECT_EQ(lines[2].substr(58, 30), fit("NO EXISTE TERCERO", 30));
  EXPECT_EQ(lines[3].substr(23, 10), "080013090 ") << "the code as stored";
  EXPECT_EQ(lines[3].substr(58, 30), fit("CERO FINAL", 30)) << "looked up with a 0 for the blank";
  // The NUL byte is answered as a blank, since a raw control character would not parse as JSON.
  EXPECT_EQ(lines[3].substr(139, 30), fit("CON NUL", 30));
  EXPECT_EQ(rtrim(lines[5]), rtrim(kShipmentClosing));
  EXPECT_EQ(rtrim(lines[6]), "]}");
  EXPECT_NO_THROW(nlohmann::json::parse(latin1_to_utf8(list_json(r))));

  EXPECT_EQ(numbers(list_lines(ask("invoice-shipment-list", "202403"), "invoice-shipment-list")),
            (std::vector<std::string>{"000001", "000003"}))
      << "that period only";
  // Six NUL bytes count as no period, just like an empty field, so all four are listed.
  EXPECT_EQ(numbers(list_lines(ask("invoice-shipment-list", std::string(6, '\0')), "invoice-shipment-list")).size(), 4u);
  expect_only_error(ask("invoice-shipment-list", "202401"), "KQ-1", "08", "invoice-shipment-list");
}

TEST_F(ShipmentLists, ElectronicRemittancesFromAPeriodOnWithTheirRemark) {
  lay(kElectronic, rec::ARCHIVO_ELECENVIOS, true);
  std::vector<std::string> lines = list_lines(ask("electronic-shipment-list", "202403"), "electronic-shipment-list");
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(rtrim(lines[0]), "{\"ELECENVIOS\":[");
  EXPECT_EQ(numbers(lines), (std::vector<std::string>{"000001", "000003", "000004"})) << "the later periods too";
  EXPECT_EQ(lines[1].substr(139, 30), "PRIMER ENVIO  MARZO  DE LA EPS") << "the remark answered";
  EXPECT_EQ(lines[3].substr(139, 30), fit("ABRIL", 30));
  EXPECT_EQ(numbers(list_lines(ask("electronic-shipment-list", ""), "electronic-shipment-list")).size(), 4u);
  // All four remittances are later than 202401, yet the answer is an error: the list starts only
  // at a period that has a remittance of its own.
  expect_error_page(ask("electronic-shipment-list", "202401"), "KQ-1", "08", "electronic-shipment-list");

  // An empty file and a missing one differ: the empty file gives a valid list with just the blank
  // element, while the missing one gives an error page with status 35 and the file's path.
  write_records(kElectronic, rec::ARCHIVO_ELECENVIOS, {});
  lines = list_lines(ask("electronic-shipment-list", ""), "electronic-shipment-list");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(rtrim(lines[1]), rtrim(kShipmentClosing));
  remove_file(kElectronic);
  expect_error_page(ask("electronic-shipment-list", ""), "35",
                    "//DEMO/DATOS/EMPRESA/CONTROL/ARCH-ELENV.DAT", "electronic-shipment-list");
}

TEST_F(ShipmentLists, FuripsRemittancesWithTheirFirstNineInvoices) {
  namespace f = rec::envio_furips;
  // Fills invoice slots from 1 upwards, so slot i holds "A" and 100 + i in six digits: slot 2 is
  // A000102. The date is day 15 of the period.
  auto remittance = [](std::string number, std::string period, int invoices) {
    Record r(rec::ARCHIVO_ENVIO_FURIPS);
    r.initialize();
    r.put(f::NRO, number);
    r.put(f::LLAVE_PER, period);
    r.put(f::FECHA, period + "15");
    for (int i = 1; i <= invoices; ++i) r.put(f::factura(static_cast<size_t>(i)), "A" + digits(100 + i, 6));
    return std::string(r.bytes());
  };
  write_records(kFurips, rec::ARCHIVO_ENVIO_FURIPS,
                {remittance("000001", "202403", 12), remittance("000002", "202402", 2), remittance("000003", "202403", 1),
                 remittance("000004", "202405", 0)});
  std::vector<std::string> lines = list_lines(ask("furips-shipment-list", ""), "furips-shipment-list");
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(rtrim(lines[0]), "{\"FURIPS\":[");
  std::string want = "{\"CONSECUTIVO\":\"000001\",\"FECHA\":\"20240315\"";
  for (int i = 1; i <= 9; ++i) want += ",\"FACT" + std::to_string(i) + "\":    \"A" + digits(100 + i, 6) + "\"";
  EXPECT_EQ(rtrim(lines[1]), want + "},") << "slots 10 to 12 are not sent";
  // The head up to the date's closing quote takes 42 characters, the nine invoice slots 22 each,
  // and "}," two more: 42 + 198 + 2 = 242.
  EXPECT_EQ(rtrim(lines[1]).size(), 242u);
  // The first invoice value starts at 56 and the next ones follow every 22 characters, so this is
  // slot 2 and the line below it is slot 3.
  EXPECT_EQ(lines[2].substr(56 + 22, 7), "A000102");
  EXPECT_EQ(lines[2].substr(56 + 44, 7), blanks(7)) << "a slot without an invoice";
  std::string closing = "{\"CONSECUTIVO\":\"      \",\"FECHA\":\"        \"";
  for (int i = 1; i <= 9; ++i) closing += ",\"FACT" + std::to_string(i) + "\":    \"       \"";
  EXPECT_EQ(rtrim(lines[5]), closing + "}");
  EXPECT_EQ(rtrim(lines[6]), "]}");

  lines = list_lines(ask("furips-shipment-list", "202403"), "furips-shipment-list");
  ASSERT_EQ(lines.size(), 5u) << "the period's two only";
  EXPECT_EQ(lines[1].substr(16, 6), "000001");
  EXPECT_EQ(lines[2].substr(16, 6), "000003");
  EXPECT_EQ(lines[2][241], ',');
  // Remittance 000004 is of 202405, but a later period does not satisfy a request for 202404 here.
  expect_error_page(ask("furips-shipment-list", "202404"), "KQ-1", "08", "furips-shipment-list");
}

}  // namespace
}  // namespace ips::test
