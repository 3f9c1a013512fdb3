// shipment-record-read over HTTP on the demo root: the date of a remittance
// as the one line of a list answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vocabulary/fixed.h"
#include "records/archivo-envios.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {

const std::string kRemittances = demo::Writer::company(rec::ARCHIVO_ENVIOS.default_name);

class ShipmentRecordRead : public DemoTest {
 protected:
  static Response read(std::string_view number) {
    return call("shipment-record-read", datosh({kSession, kCompany, "01", number}));
  }
  static std::string line(std::string_view date) { return fit("\"" + std::string(date) + "\"", 1024); }
};

TEST_F(ShipmentRecordRead, TheStoredDateBetweenQuotes) {
  Response r = read("000001");
  std::vector<std::string> lines = lines_of(r.body);
  ASSERT_EQ(lines.size(), 1u) << r.body;
  // The expected line is cut to the length received, so it matches whether or not the blanks up to
  // 1024 arrive. An empty line would pass this check too, which is why the next one asks for the
  // ten characters themselves.
  EXPECT_EQ(lines[0], line("20210315").substr(0, lines[0].size()));
  EXPECT_EQ(lines[0].substr(0, 10), "\"20210315\"");
}

TEST_F(ShipmentRecordRead, TheNumberIsItsLastSixDigits) {
  Record r(rec::ARCHIVO_ENVIOS);
  r.initialize();
  r.put(rec::envios::NUMERO, "000123");
  r.put(rec::envios::FECHA, "20220101");
  put_record(kRemittances, rec::ARCHIVO_ENVIOS, r.bytes());
  // "123" is filled with zeros on the left and "1000123" loses its leading 1, so all three reach
  // the key 000123.
  for (const char* number : {"123", "000123", "1000123"}) {
    std::vector<std::string> lines = lines_of(read(number).body);
    ASSERT_EQ(lines.size(), 1u) << number;
    EXPECT_EQ(lines[0].substr(0, 10), "\"20220101\"") << number;
  }
}

// An unknown number is not an error here: the answer still has its one line, with eight zeros in
// place of the date.
TEST_F(ShipmentRecordRead, AnUnknownNumberAnswersZeros) {
  std::vector<std::string> lines = lines_of(read("999999").body);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].substr(0, 10), "\"00000000\"");
}

TEST_F(ShipmentRecordRead, AMissingFileIsAnswered35) {
  // The records are kept and written back before the checks, so the file is in place again
  // whatever the checks find.
  std::vector<std::string> keep = records_of(kRemittances, rec::ARCHIVO_ENVIOS);
  remove_file(kRemittances);
  ErrorPage p = error_page(read("000001").body);
  write_records(kRemittances, rec::ARCHIVO_ENVIOS, keep);
  EXPECT_EQ(p.statuscode, "35");
  EXPECT_EQ(p.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCH-ENV.DAT");
  EXPECT_EQ(p.programa_id, "shipment-record-read");
}

}  // namespace
}  // namespace ips::test
