// voucher-text-correction over HTTP on the demo root: a stored voucher
// replaced by the header of "datosh" and the lines of a text file, compared
// byte for byte (what the request cannot carry keeps its stored value), and
// its error answers: a short "datosh", a missing or refused text file, an
// unknown key, a text file of more than 140 lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/archivo-usunet.h"
#include "tests/e2e/voucher_text_support.h"

namespace ips::test {
namespace {

namespace fs = rec::factura_servicios;

const std::string kKey = "011000123";
const char* kModule = "voucher-text-correction";
// The answer record (its blanks after the text are not sent).
const std::string kCorrect = "00|CORRECTO";

// A stored voucher with every byte a letter, so that a byte the correction
// should not touch shows; six lines.
Record busy_voucher() {
  Record v(rec::FACTURA_SERVICIOS);
  for (size_t i = 0; i < v.size(); ++i) v.data()[i] = static_cast<char>('a' + i % 26);
  v.put(fs::LLAVE, kKey);
  v.set(fs::REFACTURA, 654321);
  v.set(fs::UPC, Decimal(-123456, 2));
  v.set(fs::VLR_ABON_SALUD(1), Decimal(50000, 2));
  v.put(fs::OPER_CORREC, "JEFE");
  v.put(fs::FECHA_CORREC, "20241115");
  v.put(fs::HORA_CORREC, "0815");
  v.put(fs::DATOS_4505, std::string(60, 'P'));
  v.put(at(16806, 120), std::string(120, 'G'));
  for (int n = 1; n <= 6; ++n) {
    v.put(fs::ALM(n), "ALM0" + std::to_string(n));
    v.set(fs::LOTE_TARVEXO(n), 900 + n);
    v.set(fs::VLR_RESUL(n), 40 + n);
    v.put(fs::VLR_INTERP(n), "I");
  }
  return v;
}

class VoucherTextCorrection : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    write_records(kVoucherFile, rec::FACTURA_SERVICIOS, {std::string(busy_voucher().bytes())});
  }
  static void expect_error(const Response& r, const std::string& code, const std::string& text) {
    ErrorPage e = error_page(r.body);
    ASSERT_TRUE(e.parsed) << r.body;
    EXPECT_EQ(e.statuscode, code);
    EXPECT_EQ(e.datosrecibidos, text);
    EXPECT_EQ(e.programa_id, kModule);
  }
  static void expect_unchanged() {
    EXPECT_EQ(single_file_vouchers(), std::vector<std::string>{std::string(busy_voucher().bytes())});
  }
};

TEST_F(VoucherTextCorrection, ReplacesWhatTheRequestCarriesAndKeepsEveryOtherByte) {
  write_text_file("CORR1", line_texts(sent_lines()));
  Response r = call(kModule, joined(request_items(sent_items(kKey), "CORR1")));
  EXPECT_EQ(r.body, kCorrect);

  // What it should be: the stored voucher with the items and the lines in
  // place, entries 5 and 6 emptied.
  Record expected = busy_voucher();
  for (const SentItem& i : sent_items(kKey)) expected.put(i.offset, static_cast<uint32_t>(i.stored.size()), i.stored);
  put_sent_lines(expected, sent_lines());
  for (int n = 5; n <= fs::kLines; ++n)
    for (const Field& f : fs::line_fields(n)) {
      if (f.kind == Kind::Text) {
        expected.put(f, "");
      } else {
        expected.set(f, Decimal::whole(0));
      }
    }
  const Record got = single_file_voucher(kKey);
  ASSERT_EQ(single_file_vouchers().size(), 1u);
  for (uint32_t b = 0; b < got.size(); ++b)
    ASSERT_EQ(got.data()[b], expected.data()[b]) << "byte " << b;

  // The fields no line carries kept their stored values in entries 1 to 4.
  EXPECT_EQ(got.whole(fs::LOTE_TARVEXO(4)), 904);
  EXPECT_EQ(got.str(fs::VLR_INTERP(1)), "I");
  EXPECT_EQ(got.str(fs::CANT(6)), "0000000000000@");
  EXPECT_EQ(got.num(fs::UPC), Decimal(-123456, 2));
  EXPECT_EQ(got.str(fs::OPER_CORREC), "JEFE");
}

TEST_F(VoucherTextCorrection, AnEmptyTextFileEmptiesTheLineTable) {
  write_text_file("VACIO", {});
  EXPECT_EQ(call(kModule, joined(request_items(sent_items(kKey), "VACIO"))).body, kCorrect);
  const Record got = single_file_voucher(kKey);
  for (int n : {1, 6, 140}) {
    EXPECT_EQ(got.str(fs::ALM(n)), "     ") << n;
    EXPECT_EQ(got.str(fs::VLR(n)), "0000000000000@") << n;
    EXPECT_EQ(got.whole(fs::LOTE_TARVEXO(n)), 0) << n;
    EXPECT_EQ(got.get(fs::RESERVADO_LINEA(n)), busy_voucher().get(fs::RESERVADO_LINEA(n))) << n;
  }
}

TEST_F(VoucherTextCorrection, FailuresAnswerTheFileAndWriteNothing) {
  write_text_file("LARGO", std::vector<std::string>(141, "FAR01|ART|L1|1|1|1|1"));
  write_text_file("JUSTO", std::vector<std::string>(140, "FAR01|ART|L1|1|1|1|1"));
  struct Case {
    const char* what;
    std::string key, text_name, code, text;
  };
  const std::string voucher_file = "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACSA.DAT";
  const Case cases[] = {
      {"no such text file", kKey, "NOEXISTE", "35", "C:/ZELTRIO/TEMP/NOEXISTE.TXT"},
      {"a name that climbs", kKey, "..\\CONTROL\\X", "35", "C:/ZELTRIO/TEMP/"},
      {"a name with a colon", kKey, "D:X", "35", "C:/ZELTRIO/TEMP/"},
      {"a blank name", kKey, "", "35", "C:/ZELTRIO/TEMP/.TXT"},
      {"a key not on file", "011999999", "JUSTO", "23", voucher_file},
      {"141 lines", kKey, "LARGO", "99", "MAS DE 140 LINEAS EN C:/ZELTRIO/TEMP/LARGO.TXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expect_error(call(kModule, joined(request_items(sent_items(c.key), c.text_name))), c.code, c.text);
    expect_unchanged();
  }
  // 140 lines fill the whole table.
  EXPECT_EQ(call(kModule, joined(request_items(sent_items(kKey), "JUSTO"))).body, kCorrect);
  EXPECT_EQ(single_file_voucher(kKey).str(fs::ALM(140)), "FAR01");

  remove_file(kVoucherFile);
  expect_error(call(kModule, joined(request_items(sent_items(kKey), "JUSTO"))), "35", voucher_file);
}

TEST_F(VoucherTextCorrection, AShortDatoshResetsTheItemsItDoesNotReach) {
  // Ten items without a closing "|": no text file name, so the blank name's
  // file is read when it exists.
  std::string d = joined({kSession, kCompany, "12", "2024", kKey, "20241201", "A000041", "0800130907",
                          "1012345678", "202411"});
  expect_error(call(kModule, d), "35", "C:/ZELTRIO/TEMP/.TXT");
  expect_unchanged();

  write_text_file("", {"FAR09|ART9"});
  EXPECT_EQ(call(kModule, d).body, kCorrect);
  const Record got = single_file_voucher(kKey);
  EXPECT_EQ(got.str(fs::FECHA_ING_ESTAD), "202411  ");  // the rest of the area is blank
  EXPECT_EQ(got.str(fs::VALOR_DES), "00000000000000");
  EXPECT_EQ(got.str(fs::VLR_IVA), "0000000000000@");
  EXPECT_EQ(got.str(fs::DETALLE), std::string(300, ' '));
  EXPECT_EQ(got.str(fs::FECHA_SAL_ESTAD), "00000000");
  EXPECT_EQ(got.str(fs::EMPRESA_PACI_RIPS), std::string(50, ' '));
  EXPECT_EQ(got.str(fs::ALM(1)), "FAR09");
  // Bytes that no item covers keep the stored voucher's.
  EXPECT_EQ(got.get(fs::RESERVADO_1), busy_voucher().get(fs::RESERVADO_1));
  EXPECT_EQ(got.str(fs::REFACTURA), "654321");
}

TEST_F(VoucherTextCorrection, SessionAndConfiguration) {
  write_text_file("CORR1", line_texts(sent_lines()));
  std::vector<std::string> items = request_items(sent_items(kKey), "CORR1");
  items[0] = "999999999999999ABCDEFGHIJKLMN";
  ErrorPage no_session = error_page(call(kModule, joined(items)).body);
  EXPECT_EQ(no_session.statuscode, "KQ-2");
  EXPECT_EQ(no_session.datosrecibidos, "UM");
  EXPECT_EQ(no_session.programa_id, items[0]);

  const std::string usunet = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
  remove_file(usunet);
  Response r = call(kModule, joined(request_items(sent_items(kKey), "CORR1")));
  ErrorPage e = error_page(r.body);
  EXPECT_EQ(e.statuscode, "Vali");
  EXPECT_EQ(e.datosrecibidos, "Falta configurar usuarios");
  EXPECT_EQ(e.programa_id, "Kq");
  EXPECT_EQ(records_of(usunet, rec::ARCHIVO_USUNET).size(), 1u);  // created, blank
  EXPECT_EQ(error_page(call(kModule, joined(request_items(sent_items(kKey), "CORR1"))).body).statuscode, "Vali");
  expect_unchanged();
}

}  // namespace
}  // namespace ips::test
