// voucher-text-import over HTTP on the demo root: a new voucher from the
// header of "datosh" and the lines of a text file, compared byte for byte
// with the layout's initialised record; the first free number after a
// taken run, after 999999, under twelve concurrent imports of one number;
// the items as the screens may send them; the error answers of the older
// page set (the text file, more than 140 lines, the session, the
// configuration).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "records/archivo-usunet.h"
#include "tests/e2e/voucher_text_support.h"

namespace ips::test {
namespace {

namespace fs = rec::factura_servicios;

const char* kModule = "voucher-text-import";

// A stored voucher of `key` (every other field initialised).
std::string voucher_of(std::string_view key) {
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(fs::LLAVE, key);
  v.put(fs::DETALLE, "YA ESTABA");
  return std::string(v.bytes());
}

class VoucherTextImport : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    write_records(kVoucherFile, rec::FACTURA_SERVICIOS, {});
    write_text_file("LINEAS", line_texts(sent_lines()));
  }
  static Response import(const std::string& key, const std::string& text_name = "LINEAS") {
    return call(kModule, joined(request_items(sent_items(key), text_name)));
  }
  static std::string answer_for(const std::string& number) { return "00|" + number + "|" + number; }
  // The older page set's error answer: code (2), "|", text (100), "|", the
  // identifier, in 1024 characters (the blanks at its end are not sent).
  static std::string error_answer(const std::string& code, const std::string& text) {
    return std::string(rtrim((fit(code, 2) + "|" + fit(text, 100) + "|" + fit(kModule, 1000)).substr(0, 1024)));
  }
  static std::string notice(const std::string& title, const std::string& text) {
    return std::string(rtrim(fit(title, 50) + "| " + fit(text, 60) + "| " + fit("Kq", 60)));
  }
};

TEST_F(VoucherTextImport, StoresTheRequestAndTheLinesOnTheInitialisedRecord) {
  EXPECT_EQ(import("011000125").body, answer_for("000125"));
  ASSERT_EQ(single_file_vouchers().size(), 1u);

  Record expected(rec::FACTURA_SERVICIOS);
  expected.initialize();
  for (const SentItem& i : sent_items("011000125"))
    expected.put(i.offset, static_cast<uint32_t>(i.stored.size()), i.stored);
  put_sent_lines(expected, sent_lines());
  const Record got = single_file_voucher("011000125");
  for (uint32_t b = 0; b < got.size(); ++b) ASSERT_EQ(got.data()[b], expected.data()[b]) << "byte " << b;

  // What no item fills stays initialised; what no field covers is blank.
  EXPECT_EQ(got.str(fs::FECHA_ENTR_RX), "00000000");
  EXPECT_EQ(got.str(fs::GRUPO_CIR), "00");
  EXPECT_EQ(got.str(fs::UPC), "0000000000000@");
  EXPECT_EQ(got.str(fs::LOTE_TARVEXO(1)), "000000000");
  EXPECT_EQ(got.str(fs::ALM(5)), "     ");
  EXPECT_EQ(got.get(fs::RESERVADO_LINEA(1)), std::string(20, ' '));
  EXPECT_EQ(got.get(fs::RESERVADO_FINAL), std::string(fs::RESERVADO_FINAL.width, ' '));
}

TEST_F(VoucherTextImport, TakesTheFirstFreeNumberOfItsBranchAndClass) {
  write_records(kVoucherFile, rec::FACTURA_SERVICIOS,
                {voucher_of("011000125"), voucher_of("011000126"), voucher_of("011000127"), voucher_of("021000128"),
                 voucher_of("012000128"), voucher_of("011999999"), voucher_of("021000300")});
  EXPECT_EQ(import("011000125").body, answer_for("000128"));
  EXPECT_EQ(import("011000125").body, answer_for("000129"));  // the same request again
  EXPECT_EQ(import("011999999").body, answer_for("000000"));
  EXPECT_EQ(import("011000300").body, answer_for("000300"));  // another branch's number does not move it
  std::vector<std::string> keys;
  for (const std::string& r : single_file_vouchers()) keys.push_back(r.substr(0, 9));
  EXPECT_EQ(keys, (std::vector<std::string>{"011000000", "011000125", "011000126", "011000127", "011000128",
                                            "011000129", "011000300", "011999999", "012000128", "021000128",
                                            "021000300"}));
  // No stored voucher changed.
  EXPECT_EQ(single_file_voucher("011000125").str(fs::DETALLE), fit("YA ESTABA", 300));
  EXPECT_EQ(single_file_voucher("011000128").str(fs::DETALLE), fit("DETALLE DE LA CORRECCION", 300));
}

TEST_F(VoucherTextImport, TwelveConcurrentImportsOfOneNumberTakeTwelveNumbers) {
  std::vector<std::string> answers(12);
  std::vector<std::thread> clients;
  for (size_t i = 0; i < answers.size(); ++i)
    clients.emplace_back([&, i] { answers[i] = import("014000500").body; });
  for (auto& t : clients) t.join();
  std::set<std::string> numbers;
  for (const std::string& a : answers) {
    ASSERT_EQ(a.size(), 16u) << a;
    EXPECT_EQ(a.substr(0, 3), "00|");
    EXPECT_EQ(a.substr(3, 6), a.substr(10, 6));
    numbers.insert(a.substr(3, 6));
  }
  EXPECT_EQ(numbers.size(), 12u);
  EXPECT_EQ(*numbers.begin(), "000500");
  EXPECT_EQ(*numbers.rbegin(), "000511");
  EXPECT_EQ(single_file_vouchers().size(), 12u);
}

// One item sent otherwise than in the whole request, and what it stores.
struct ItemCase {
  int item;
  std::string sent;
  Field field;
  std::string stored;
};

TEST_F(VoucherTextImport, ItemsAreStoredByTheirKind) {
  const std::vector<ItemCase> cases = {
      {9, "12345678901234567890", fs::ID_HISTORIA, "123456789012345"},
      {9, "", fs::ID_HISTORIA, std::string(15, ' ')},
      {11, "1234567890123", fs::VALOR_DES, "23456789012300"},
      {13, "", fs::COPAGO_ESTIM, "000000000"},
      {14, "-250.75", fs::VLR_IVA, "0000000002500@"},
      {28, std::string(320, 'D'), fs::DETALLE, std::string(300, 'D')},
      {32, "123456789", fs::NRO_FORM, "123456789       "},
      {35, "", fs::FECHA_ELAB, "        "},
      {39, "1234", fs::VLR_EDAD_ELAB, "234"},
      {40, "115", fs::CAUSA_ESTAD, "15"},
      {41, "SI", fs::EMBAR_ESTAD, "S"},
      {46, "2021", fs::FECHA_SAL_ESTAD, "2021    "},
      {48, "123456789012", fs::REMITE, "3456789012"},
      {50, "", fs::UNSERV, "  "},
      {54, "ABC", fs::ORDSERV, "ABC      "},
      {61, "12345", fs::CANT_PENDI, "345"},
      {64, "15", fs::VLR_IVA1, "0000000000150@"},
  };
  int number = 200;
  for (const ItemCase& c : cases) {
    SCOPED_TRACE("item " + std::to_string(c.item) + " sent as " + c.sent.substr(0, 20));
    const std::string key = "011000" + std::to_string(number++);
    std::vector<SentItem> items = sent_items(key);
    items.at(static_cast<size_t>(c.item - 5)).sent = c.sent;
    Response r = call(kModule, joined(request_items(items, "LINEAS")));
    ASSERT_EQ(r.body, answer_for(key.substr(3)));
    const Record got = single_file_voucher(key);
    EXPECT_EQ(got.str(c.field), c.stored);
    // The item after it is still its own.
    const SentItem next = sent_items(key).at(static_cast<size_t>(c.item - 4));
    EXPECT_EQ(std::string(got.bytes(next.offset, static_cast<uint32_t>(next.stored.size()))), next.stored);
  }
}

TEST_F(VoucherTextImport, AShortDatoshLeavesTheFieldsInitialised) {
  // Item 60 the last, without its "|": it takes the blanks after it; the
  // text file's name is blank.
  std::vector<std::string> items = request_items(sent_items("011000400"), "");
  items.resize(60);
  items.back() = "11";
  write_text_file("", {"FAR09|ART9"});
  EXPECT_EQ(call(kModule, joined(items)).body, answer_for("000400"));
  const Record got = single_file_voucher("011000400");
  EXPECT_EQ(got.str(fs::HORA_PENDI), "11  ");
  EXPECT_EQ(got.str(fs::CANT_PENDI), "000");
  EXPECT_EQ(got.str(fs::FACT_AUTO), " ");
  EXPECT_EQ(got.str(fs::VLR_IVA3), "0000000000000@");
  EXPECT_EQ(got.str(fs::EMPRESA_PACI_RIPS), std::string(50, ' '));
  EXPECT_EQ(got.str(fs::ALM(1)), "FAR09");

  // A datosh of more than 1024 characters: the item cut at the 1024th ends
  // the split (and the text file's name is blank again).
  std::vector<std::string> longer = request_items(sent_items("011000401"), "LINEAS");
  longer[27] = std::string(1000, 'X');  // item 28, the detail
  EXPECT_EQ(call(kModule, joined(longer)).body, answer_for("000401"));
  const Record cut = single_file_voucher("011000401");
  EXPECT_EQ(cut.str(fs::DETALLE), std::string(300, 'X'));
  EXPECT_EQ(cut.str(fs::CONTROL_CAP_ESTAD), "  ");
  EXPECT_EQ(cut.str(fs::F_PAGO), "00");
}

TEST_F(VoucherTextImport, FailuresAnswerThroughTheMessageRecordAndWriteNothing) {
  write_text_file("LARGO", std::vector<std::string>(141, "FAR01|ART|L1|1|1|1|1"));
  write_text_file("JUSTO", std::vector<std::string>(140, "FAR01|ART|L1|1|1|1|1"));
  struct Case {
    const char* what;
    std::string text_name, code, text;
  };
  const Case cases[] = {
      {"no such text file", "NOEXISTE", "35", "C:\\ZELTRIO\\TEMP\\NOEXISTE.TXT"},
      {"a name that climbs", "..\\CONTROL\\X", "35", "C:\\ZELTRIO\\TEMP\\"},
      {"a blank name", "", "35", "C:\\ZELTRIO\\TEMP\\.TXT"},
      {"141 lines", "LARGO", "99", "MAS DE 140 LINEAS EN C:\\ZELTRIO\\TEMP\\LARGO.TXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(import("011000125", c.text_name).body, error_answer(c.code, c.text));
    EXPECT_TRUE(single_file_vouchers().empty());
  }
  EXPECT_EQ(import("011000125", "JUSTO").body, answer_for("000125"));
  EXPECT_EQ(single_file_voucher("011000125").str(fs::ALM(140)), "FAR01");

  remove_file(kVoucherFile);
  EXPECT_EQ(import("011000126").body, error_answer("35", "\\\\DEMO\\DATOS\\EMPRESA\\CONTROL\\KQ-FACSA.DAT"));
}

TEST_F(VoucherTextImport, SessionAndConfigurationNotices) {
  std::vector<std::string> items = request_items(sent_items("011000125"), "LINEAS");
  items[0] = "999999999999999ABCDEFGHIJKLMN";
  EXPECT_EQ(call(kModule, joined(items)).body, notice("Sesion no Valida!", items[0]));

  const std::string usunet = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
  remove_file(usunet);
  EXPECT_EQ(import("011000125").body, notice("Validacion de Usuario", "Falta configurar usuarios"));
  EXPECT_EQ(records_of(usunet, rec::ARCHIVO_USUNET).size(), 1u);
  EXPECT_EQ(import("011000125").body, notice("Validacion de Sesion", "Falta configurar usuarios"));

  remove_file(std::string(demo::kWebFolder) + "KQ-SESION.DAT");
  EXPECT_EQ(import("011000125").body, notice("35", kSession));
  EXPECT_TRUE(single_file_vouchers().empty());
}

}  // namespace
}  // namespace ips::test
