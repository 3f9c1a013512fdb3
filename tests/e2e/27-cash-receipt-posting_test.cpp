// The cash-receipt screen over HTTP on the demo root: the lot query, the
// receipt preview with its receivable account by scheme and group, the
// journal balance, the second pass, the voucher and appointment checks, and
// the posting of the lines the screen sends, with the payment recorded on
// the voucher or the invoice, the appointment marked and the co-payment
// lowered; a receipt sent again, a voucher whose slots are full, 300 lines,
// two receipts paying one voucher at once and one receipt posted by several
// clerks at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "vouchers/voucher_file.h"
#include "records/archivo-citas.h"
#include "records/archivo-costo.h"
#include "records/archivo-lotes.h"
#include "records/archivo-maestros.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-restriccion.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/archivo-usunet.h"
#include "records/factura-servicios.h"
#include "records/movimiento-diario.h"
#include "tests/e2e/at_once_support.h"
#include "tests/e2e/invoice_header_support.h"
#include "tests/e2e/receipt_support.h"
#include "tests/e2e/store_picture_support.h"

namespace ips::test {
namespace {

using namespace receipt_data;

using nlohmann::json;
namespace fs = rec::factura_servicios;
namespace nu = rec::numeracion;
namespace mv = rec::movimiento_diario;
namespace u = rec::usuarios;

const std::string kModule = "cash-receipt-posting";
const std::string kAppointments = demo::Writer::data("PROG\\DATOS\\KQ-AGEND00.S19");
const std::string kRestrictions = demo::Writer::data("PROG\\DATOS\\KQ-ARCHREST.KQ");
const std::string kPayerNit = "0800111222";
const std::string kAppointmentKey = fit("20240315000001234510123456789   A890201      01", 48);

std::string vouchers(std::string_view key, char type = 'A') {
  return demo::Writer::company(voucher_file_relative(key, type));
}
Decimal pesos(long long whole) { return Decimal(whole * 100, 2); }

// The nineteen items of "datosh", named.
struct Items {
  std::string mode = "1", lot = "CJ", voucher_class, voucher_prefix, document, second_document, first_line_account,
              second_letter, voucher_number = "000777", operator_code = "ADMI", payment_reference, balance_document,
              third_party, voucher_date = "240315", second_class, appointment, journal_folder = "\\CONTROL\\";
  std::string datosh() const {
    return ips::test::datosh({kSession, kCompany, journal_folder, mode, lot, voucher_class, voucher_prefix, document,
                              second_document, first_line_account, second_letter, voucher_number, operator_code,
                              payment_reference, balance_document, third_party, voucher_date, second_class,
                              appointment});
  }
};

struct Line {
  std::string account, cost = "0000", nit = kPayerNit, letter = "P", number = "000123", value = "0", base = "0",
                       detail = "RECIBO", ninth = "X", tenth = "", flow = "";
  std::string text() const {
    return account + "|" + cost + "|" + nit + "|" + letter + "|" + number + "|" + value + "|" + base + "|" + detail +
           "|" + ninth + "|" + tenth + "|" + flow;
  }
};

class CashReceipts : public ListingDemoTest {
 protected:
  void SetUp() override {
    ListingDemoTest::SetUp();
    company('3');
    write_records(kJournal, rec::MOVIMIENTO_DIARIO, {});
    write_records(kHeaders, rec::ARCHIVO_NUMERACION, {});
    write_records(kPatients, rec::ARCHIVO_PACIENTES, {});
    write_records(kAppointments, rec::ARCHIVO_CITAS, {});
    for (char d = '0'; d <= '7'; ++d) {
      write_records(demo::Writer::company(voucher_class_relative(d)), rec::FACTURA_SERVICIOS, {});
      write_records(demo::Writer::company(voucher_class_relative(d, 'B')), rec::FACTURA_SERVICIOS, {});
    }
    write_records(kThirdParties, rec::ARCHIVO_TERCEROS, {third_party(kPayerNit, "EPS SALUD", 10)});
    Record c(rec::ARCHIVO_COSTO);
    c.initialize();
    c.put(rec::costo::CODIGO, "0000");
    c.put(rec::costo::NOMBRE, "ADMINISTRACION");
    write_records(kCosts, rec::ARCHIVO_COSTO, {std::string(c.bytes())});
    write_records(kMasters, rec::ARCHIVO_MAESTROS,
                  {chart("13051000001", "CLIENTES NACIONALES", 0), chart("11050500001", "CAJA GENERAL", 0)});
    Record lot(rec::ARCHIVO_LOTES);
    lot.initialize();
    lot.put(rec::lotes::LOTE, "CJ");
    lot.put(rec::lotes::NOMBRE, "RECIBOS DE CAJA");
    lot.put(rec::lotes::CODIGO, "SU");
    lot.put(rec::lotes::CONSECUTIVO, "1");
    write_records(kLots, rec::ARCHIVO_LOTES, {std::string(lot.bytes())});
  }

  static void company(char scheme, std::string_view control = "S", long long nit = 900123456LL) {
    Record c(rec::ARCHIVO_USUARIOS);
    c.initialize();
    c.put(u::LLAVE, "CLINICA DEMO IPS");
    c.set(u::NIT, nit);
    c.put(u::TIPO_EMPRESA, std::string(1, scheme));
    c.put(u::CONTROL_FACTURA, control);
    c.put(u::ARCHIVO_TERCEROS, std::string(demo::kCompany) + "\\CONTROL\\KQ-ARCHTER.DAT");
    write_records(demo::Writer::company("\\CONTROL\\KQ-ARCHUSU.DAT"), rec::ARCHIVO_USUARIOS, {std::string(c.bytes())});
  }
  static std::string third_party(std::string_view nit, std::string_view name, int group) {
    Record t(rec::ARCHIVO_TERCEROS);
    t.initialize();
    t.put(rec::terceros::NIT, nit);
    t.put(rec::terceros::NOMBRE, name);
    t.set(rec::terceros::GRUPO, group);
    return std::string(t.bytes());
  }
  static std::string chart(std::string_view account, std::string_view name, long long percent_thousandths) {
    Record a(rec::ARCHIVO_MAESTROS);
    a.initialize();
    a.put(rec::maestros::LLAVE, std::string(account) + "4");
    a.put(rec::maestros::NOMBRE, name);
    a.set(rec::maestros::PORCENT, Decimal(percent_thousandths, 3));
    return std::string(a.bytes());
  }
  static Record header(std::string_view key, long long copay, std::string_view second_date = "20240310") {
    Record h(rec::ARCHIVO_NUMERACION);
    h.initialize();
    h.put(nu::LLAVE_NUM, key);
    h.put(nu::NIT_NUM, kPayerNit);
    h.put(nu::FECHA_RET, "20240301");
    h.put(nu::FECHA_PRE, second_date);
    h.set(nu::COPAGO_NUM, copay);
    h.set(nu::PORCENTCOP_NUM, Decimal(1000, 2));
    return h;
  }
  static Record voucher(std::string_view key, std::string_view invoice, long long copay = 0) {
    return receipt_data::receipt_voucher(key, invoice, kPayerNit, copay);
  }
  static void slot(Record& v, int k, std::string_view reference, long long cents) {
    v.put(fs::FECHA_ABON_SALUD(k), "002403");
    v.put(fs::SECU_ABON_SALUD(k), reference);
    v.set(fs::VLR_ABON_SALUD(k), Decimal(cents, 2));
  }
  static void patient(std::string_view id, std::string_view s1, std::string_view s2, std::string_view n1) {
    Record p(rec::ARCHIVO_PACIENTES);
    p.initialize();
    p.put(rec::pacientes::COD, id);
    p.put(rec::pacientes::_1ER_APEL, s1);
    p.put(rec::pacientes::_2DO_APEL, s2);
    p.put(rec::pacientes::_1ER_NOM, n1);
    put_record(kPatients, rec::ARCHIVO_PACIENTES, p.bytes());
  }

  static Response ask(const Items& i) { return call(kModule, i.datosh()); }
  static Response post_lines(const Items& i, const std::vector<Line>& lines) {
    Fields f{{"datosh", i.datosh()}};
    for (size_t n = 0; n < lines.size(); ++n) f.emplace_back("LIN-" + digits(static_cast<long long>(n + 1), 3), lines[n].text());
    return post(kModule, f);
  }
  std::vector<std::string> lines(const Response& r) { return detail_lines(list_lines(r, kModule)); }
  static std::vector<std::string> detail_lines(std::vector<std::string> l) {
    for (std::string& s : l) s = std::string(rtrim(s));
    return l;
  }
  static json objects(const Response& r) {
    std::string s;
    for (const std::string& l : lines_of(list_json(r))) s += l;
    return json::parse(s);
  }
  static void expect_error(const Response& r, std::string_view code, std::string_view text,
                           std::string_view detail = "cash-receipt-posting") {
    ErrorPage e = error_page(r.body);
    EXPECT_EQ(e.statuscode, code) << r.body;
    EXPECT_EQ(e.datosrecibidos, text) << r.body;
    EXPECT_EQ(e.programa_id, detail) << r.body;
  }
  static std::vector<Record> journal() { return records_in(kJournal, rec::MOVIMIENTO_DIARIO); }
  static Record stored(const std::string& file, const Layout& layout, std::string_view key) {
    for (const std::string& raw : records_of(file, layout))
      if (raw.substr(0, key.size()) == key) {
        Record r(layout);
        r.assign(raw);
        return r;
      }
    ADD_FAILURE() << "no record " << key << " in " << file;
    return Record(layout);
  }
};

// ---- the lot query ----

TEST_F(CashReceipts, LotQueryForAnyOtherMode) {
  struct Case {
    std::string mode, lot, line;
  } cases[] = {
      {"1", "CJ", "{\"NOMBRE_LOTE\": \"RECIBOS DE CAJA \",\"PREFIJO_LOTE\":\"SU\",\"CONSEC_LOTE\":\"1\"}"},
      {"9", "ZZ", "{\"NOMBRE_LOTE\": \"Recibo de caja \",\"PREFIJO_LOTE\":\" \",\"CONSEC_LOTE\":\" \"}"},
      {" ", "CJ", "{\"NOMBRE_LOTE\": \"RECIBOS DE CAJA \",\"PREFIJO_LOTE\":\"SU\",\"CONSEC_LOTE\":\"1\"}"},
  };
  for (const Case& c : cases) {
    Items i;
    i.mode = c.mode;
    i.lot = c.lot;
    std::vector<std::string> l = lines(ask(i));
    ASSERT_EQ(l.size(), 3u) << c.mode;
    EXPECT_EQ(l[0], "{\"CONSULTA\":[");
    EXPECT_EQ(l[1], c.line) << c.mode;
    EXPECT_EQ(l[2], "]}");
  }
  // A "datosh" that ends after the lot: the query still runs.
  std::vector<std::string> l =
      lines(call(kModule, ips::test::datosh({kSession, kCompany, "\\CONTROL\\", "1", "CJ"})));
  ASSERT_EQ(l.size(), 3u);
  EXPECT_NE(l[1].find("RECIBOS DE CAJA"), std::string::npos);
}

TEST_F(CashReceipts, FrameAnswers) {
  Items i;
  std::string bad = i.datosh();
  bad.replace(0, 15, "000000000099999");
  expect_error(call(kModule, bad), "KQ-2", "UM", "000000000099999" + std::string(kSession).substr(15));
  // A web configuration whose number is zero is not configured.
  const std::string usunet = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
  Record web(rec::ARCHIVO_USUNET);
  web.assign(records_of(usunet, rec::ARCHIVO_USUNET).at(0));
  Record zero = web;
  zero.set(rec::usunet::NUMERO, 0);
  write_records(usunet, rec::ARCHIVO_USUNET, {std::string(zero.bytes())});
  expect_error(ask(i), "KQ-2", "Falta configurar usuarios");
  write_records(usunet, rec::ARCHIVO_USUNET, {std::string(web.bytes())});
  // The company without a record is answered as that file's end.
  write_records(demo::Writer::company("\\CONTROL\\KQ-ARCHUSU.DAT"), rec::ARCHIVO_USUARIOS, {});
  ErrorPage e = error_page(ask(i).body);
  EXPECT_EQ(e.statuscode, "10");
}

// ---- the preview ----

TEST_F(CashReceipts, PreviewOfAnInvoiceWithItsPendingCopayment) {
  // Co-payment 20000, two qualifying payments (CR, AR) before the cut-off
  // date, one after it, one of kind GR: 20000 - 5000 - 3000 = 12000.
  Record h = header("P000123", 20000, "20240310");
  struct Payment {
    const char *date, *kind;
    long long cents;
  } pays[] = {{"20240305", "CR", -500000}, {"20240306", "AR", -300050}, {"20240320", "CR", -100000},
              {"20240305", "GR", -100000}};
  for (int n = 1; n <= 4; ++n) {
    h.put(nu::FECHA_ABON(n), pays[n - 1].date);
    h.put(nu::CLASE_ABON(n), pays[n - 1].kind);
    h.set(nu::VLR_ABON(n), Decimal(pays[n - 1].cents, 2));
  }
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes());
  write_records(kThirdParties, rec::ARCHIVO_TERCEROS, {third_party(kPayerNit, "EPS SALUD", 10)});
  Items i;
  i.mode = "2";
  i.document = "P000123";
  Response r = ask(i);
  std::vector<std::string> l = lines(r);
  ASSERT_EQ(l.size(), 4u) << r.body;
  EXPECT_EQ(l[0], "{\"CONSULTA\":[");
  EXPECT_EQ(l[1],
            "{\"SW_INVALID\":\" \",\"CODIGO_CONTROL\":\"130510000014\",\"DESCRIP_CODIGO\":\"CLIENTES NACIONALES \","
            "\"COSTO\":\"0000\",\"DESCRIP_COSTO\":\" ADMINISTRACION \",\"NIT\":\"0800111222\",\"DESCRIP_NIT\":\"EPS "
            "SALUD \",\"SUCURSAL\":\"P\",\"DOCUM\":\"000123\",\"VALOR\":\" 12000.00-\",\"BASE_RET\":\" \",\"DETALLE\":\" "
            "ABONO HOSPITALIZACION \",\"TIPO_DOC\":\"0\",\"FECHA_VENCE\":\"000000\",\"FLUJO\":\" \",\"COPAGO_NUM\":"
            "\"000020000\",\"REFER\":\"EFECTV\"},");
  json j = objects(r);
  ASSERT_EQ(j["CONSULTA"].size(), 2u);
  const json& cash = j["CONSULTA"][1];
  EXPECT_EQ(cash["CODIGO_CONTROL"], "110505000014");
  EXPECT_EQ(cash["DESCRIP_CODIGO"], "CAJA GENERAL ");
  EXPECT_EQ(cash["VALOR"], " 12000.00 ");
  EXPECT_EQ(cash["FLUJO"], "* ");
  EXPECT_EQ(cash["REFER"], "EFECTV");
  EXPECT_EQ(cash["COPAGO_NUM"], "000020000");
  EXPECT_EQ(cash["DETALLE"], " ABONO HOSPITALIZACION ");

  // An invoice that is not on file.
  i.document = "P000999";
  expect_error(ask(i), "KQ-1", "01");
}

// The receivable account of line 1 by scheme, document letter and the third
// party's group.
class CashReceiptsOfClients : public CashReceipts {
 public:
  static void SetUpTestSuite() {
    start_listing({.settings = {{"receipt-group-05-company", "900123456"},
                                {"receipt-group-27-company", "900123456"},
                                {"receipt-payer-auxiliary-table", "1,2,800111222,4"}}});
  }
};

TEST_F(CashReceiptsOfClients, PreviewAccountByScheme) {
  struct Case {
    char scheme;
    std::string letter;
    int group;  // 0: the third party not on file
    std::string second_date, code, account, invalid, flow;
  } cases[] = {
      {'1', "A", 10, "20240310", "    ", "13050500001", " ", " "},
      {'2', "A", 10, "20240310", "    ", "16150200001", " ", " "},
      {'3', "A", 10, "20240310", "    ", "13061000001", " ", " "},
      {'3', "P", 10, "20240310", "    ", "13051000001", " ", " "},
      {'3', "A", 5, "20240310", "    ", "13062500001", " ", " "},  // the group-05 company
      {'3', "C", 7, "20240310", "    ", "28150500010", " ", " "},
      {'3', "C", 25, "20240310", "    ", "13052500001", " ", " "},
      {'3', "A", 0, "20240310", "    ", "13052500001", " ", " "},  // not on file: group 90
      {'4', "A", 21, "20240315", "    ", "14092000001", " ", " "},
      {'4', "A", 21, "20240015", "    ", "14090100001", " ", " "},
      {'4', "A", 27, "20240315", "70  ", "14090700002", " ", " "},
      {'4', "A", 39, "20240315", "    ", "14092700005", " ", " "},  // the table's third payer
      {'4', "A", 46, "20240015", "    ", "14091800005", " ", " "},
      {'4', "A", 43, "20240315", "    ", "14091100001", " ", " "},  // counted as 31
      {'4', "A", 0, "20240315", "    ", "14099000001", " ", " "},
      {'4', "E", 12, "20240315", "    ", "29050500010", " ", "112 "},
      {'5', "A", 7, "20240315", "    ", "13012607", " ", " "},
      {'5', "A", 7, "20240015", "    ", "13012507", " ", " "},
      {'6', "A", 72, "20240315", "    ", "13840600002", " ", " "},
      {'6', "A", 25, "20240015", "    ", "24070600010", "8K", " "},
      {'6', "A", 27, "20240315", "80  ", "24070600003", " ", " "},
      {'6', "A", 39, "20240315", "    ", "24070600005", " ", " "},
      {'6', "A", 0, "20240315", "    ", "24070600010", " ", " "},
      {'6', "A", 31, "20240315", "    ", "24070600001", " ", " "},
      {'6', "A", 38, "20240315", "    ", "24070600002", " ", " "},
      {'4', "A", 38, "20240015", "    ", "14092700002", " ", " "},
  };
  for (const Case& c : cases) {
    company(c.scheme);
    write_records(kThirdParties, rec::ARCHIVO_TERCEROS,
                  c.group == 0 ? std::vector<std::string>{} : std::vector<std::string>{third_party(kPayerNit, "EPS", c.group)});
    // The letter's document: an invoice for "P", a voucher of kind A or C/E otherwise.
    Items i;
    i.mode = "2";
    if (c.letter == "P") {
      Record h = header("P000123", 15000, c.second_date);
      h.put(nu::COSTO_NUM, c.code);
      write_records(kHeaders, rec::ARCHIVO_NUMERACION, {std::string(h.bytes())});
      i.document = "P000123";
    } else {
      Record h = header("A000050", 0, c.second_date);
      h.put(nu::COSTO_NUM, c.code);
      h.put(nu::ESTADO_NUM, " ");
      write_records(kHeaders, rec::ARCHIVO_NUMERACION, {std::string(h.bytes())});
      Record v = voucher("SU1000050", "A000050", 15000);
      write_records(vouchers("SU1"), rec::FACTURA_SERVICIOS, {std::string(v.bytes())});
      i.document = c.letter + "000050";
      i.voucher_prefix = "SU";
      i.voucher_class = "1";
    }
    Response r = ask(i);
    json j = objects(r);
    ASSERT_EQ(j["CONSULTA"].size(), 2u) << c.scheme << " " << c.group << r.body;
    const json& one = j["CONSULTA"][0];
    EXPECT_EQ(one["CODIGO_CONTROL"], std::string(rtrim(c.account)) + (c.account.size() < 11 ? " 4" : "4"))
        << c.scheme << " " << c.letter << " " << c.group;
    EXPECT_EQ(one["SW_INVALID"], c.invalid) << c.scheme << " " << c.group;
    EXPECT_EQ(one["FLUJO"], c.flow) << c.scheme << " " << c.group;
  }
}

TEST_F(CashReceipts, PreviewOfAVoucherAndItsRefusals) {
  // A kind "C" voucher: lines 50000 + 30000, discount 10000, one payment of
  // -20000: balance 50000.
  Record v = voucher("SU3004321", "C012345");
  v.set(fs::VLR(1), pesos(50000));
  v.set(fs::VLR(2), pesos(30000));
  v.set(fs::VALOR_DES, pesos(10000));
  slot(v, 1, "RC000001001", -2000000);
  write_records(vouchers("SU3"), rec::FACTURA_SERVICIOS, {std::string(v.bytes())});
  patient("000001012345678", "DE LA TORRE", "RUIZ", "ANA MARIA");
  Items i;
  i.mode = "2";
  i.document = "C004321";
  i.voucher_prefix = "SU";
  i.voucher_class = "3";
  json j = objects(ask(i));
  ASSERT_EQ(j["CONSULTA"].size(), 2u);
  const json& one = j["CONSULTA"][0];
  EXPECT_EQ(one["VALOR"], " 50000.00-");
  EXPECT_EQ(one["DETALLE"], " C012345 DE LA TORRE RUIZ ANA MARIA ");
  EXPECT_EQ(one["DOCUM"], "304321");
  EXPECT_EQ(one["TIPO_DOC"], "3");
  // Scheme 3, letter "C", group 10 (neither 25 nor 30): the account for third parties.
  EXPECT_EQ(one["CODIGO_CONTROL"], "281505000104");

  // The refusals: nothing left ("16"), a kind "E" voucher before June 2006
  // ("49"), an invoice closed ("70"), a voucher not on file ("01").
  slot(v, 2, "RC000002001", -5000000);
  write_records(vouchers("SU3"), rec::FACTURA_SERVICIOS, {std::string(v.bytes())});
  expect_error(ask(i), "KQ-1", "16");
  Record old = voucher("SU3004321", "E000777");
  old.put(fs::FECHA, "20060531");
  write_records(vouchers("SU3"), rec::FACTURA_SERVICIOS, {std::string(old.bytes())});
  expect_error(ask(i), "KQ-1", "49");
  Record b = voucher("SU3004321", "B000050", 8000);
  write_records(vouchers("SU3"), rec::FACTURA_SERVICIOS, {std::string(b.bytes())});
  Record closed = header("B000050", 0);
  closed.put(nu::ESTADO_NUM, "1");
  write_records(kHeaders, rec::ARCHIVO_NUMERACION, {std::string(closed.bytes())});
  i.document = "A004321";
  expect_error(ask(i), "KQ-1", "70");
  i.document = "A009999";
  expect_error(ask(i), "KQ-1", "01");
  // The letter "D" reads the external vouchers' file; a missing header passes.
  write_records(kHeaders, rec::ARCHIVO_NUMERACION, {});
  write_records(vouchers("SU4", 'B'), rec::FACTURA_SERVICIOS, {std::string(voucher("SU4000777", "B000050", 8000).bytes())});
  i.document = "D000777";
  i.voucher_class = "4";
  json d = objects(ask(i));
  EXPECT_EQ(d["CONSULTA"][0]["VALOR"], " 8000.00-");
  // No document and scheme 3: nothing to collect ("07").
  i.document = "A999999";
  expect_error(ask(i), "KQ-1", "07");
  // The restrictions file missing: the operator check answers its status.
  remove_file(kRestrictions);
  i.document = "C004321";
  expect_error(ask(i), "KQ-2", "35", "//DEMO/DATOS/PROG/DATOS/KQ-ARCHREST.KQ");
}

// ---- the journal balance, the second pass, the checks ----

TEST_F(CashReceipts, JournalBalance) {
  auto entry = [](std::string_view nit, std::string_view doc, std::string_view seq, long long cents,
                  std::string_view due) {
    Record j(rec::MOVIMIENTO_DIARIO);
    j.initialize();
    j.put(mv::CUENTA, "13050500001");
    j.put(mv::NIT, nit);
    j.put(mv::DOCUMENTO, doc);
    j.put(mv::FECHA, "240101");
    j.put(mv::LOTE, "FV");
    j.put(mv::NRO_COMP, "000001");
    j.put(mv::SECUENCIA, seq);
    j.set(mv::VALOR, Decimal(cents, 2));
    j.put(mv::FECHA_ULT, due);
    put_record(kJournal, rec::MOVIMIENTO_DIARIO, j.bytes());
  };
  entry(kPayerNit, "P000123", "001", 10000000, "240130");
  entry(kPayerNit, "P000123", "002", -3000000, "240315");
  entry(kPayerNit, "P000999", "003", 500000, "249999");
  Items i;
  i.mode = "3";
  i.third_party = kPayerNit;
  i.balance_document = "P000123";
  i.voucher_date = "240201";
  std::vector<std::string> l = lines(ask(i));
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0], "{\"CONSULTA\":[{\"VALOR\":\" 70000.00-\",\"TOTAL_FACT\":\" 70000.00 \",\"FECHA_VENCE\":\"240315\"}]}");
  // A document of the third party with no line, later keys on file: blank values.
  i.balance_document = "P000200";
  l = lines(ask(i));
  EXPECT_EQ(l[0], "{\"CONSULTA\":[{\"VALOR\":\" \",\"TOTAL_FACT\":\" \",\"FECHA_VENCE\":\" \"}]}");
  // No line at or after the key: "01".
  i.third_party = "0999999999";
  expect_error(ask(i), "KQ-1", "01");
  // A journal folder that would leave the company's folder names no file.
  i.journal_folder = "\\..\\..\\";
  EXPECT_EQ(error_page(ask(i).body).statuscode, "35");
}

TEST_F(CashReceipts, SecondPassRechoosesTheFirstLine) {
  company('5');
  write_records(kThirdParties, rec::ARCHIVO_TERCEROS, {third_party(kPayerNit, "EPS SALUD", 5)});
  write_records(kMasters, rec::ARCHIVO_MAESTROS,
                {chart("13012606001", "CLIENTES REGIMEN", 2500), chart("13012506090", "*INACTIVA", 400)});
  Record h = header("A000050", 0, "20210315");
  h.set(nu::VLR_ABON(1), pesos(50000));
  h.set(nu::VLR_ABON(2), pesos(20000));
  write_records(kHeaders, rec::ARCHIVO_NUMERACION, {std::string(h.bytes())});
  Items i;
  i.mode = "4";
  i.second_document = "A000050";
  i.first_line_account = "13010500001";
  i.second_letter = "A";
  std::vector<std::string> l = lines(ask(i));
  ASSERT_EQ(l.size(), 5u);
  EXPECT_EQ(l[1],
            "{\"SW_INVALID\":\" \",\"CODIGO_CONTROL\":\"130126060014\",\"DESCRIP_CODIGO\":\"CLIENTES REGIMEN \","
            "\"COSTO\":\" \",\"DESCRIP_COSTO\":\" \",\"NIT\":\"0000000000\",\"DESCRIP_NIT\":\" \",\"SUCURSAL\":\" \","
            "\"DOCUM\":\" 00000\",\"VALOR\":\" 70000.00 \",\"BASE_RET\":\" \",\"DETALLE\":\" \",\"TIPO_DOC\":\" \","
            "\"FECHA_VENCE\":\"000000\",\"FLUJO\":\" \",\"COPAGO_NUM\":\"000000000\",\"REFER\":\" \"},");
  EXPECT_EQ(l[2], "{\"PORCENT_MAE\":\" 2.500\"},");
  EXPECT_EQ(l[3].substr(0, 16), "{\"SW_INVALID\":\" ");
  EXPECT_EQ(l[3].back(), '}');
  EXPECT_EQ(l[4], "]}");

  // Without a second date and the third party not on file: 13012506090,
  // whose name begins with "*" ("13"); a misshapen account ("01").
  h.put(nu::FECHA_PRE, "00000000");
  write_records(kHeaders, rec::ARCHIVO_NUMERACION, {std::string(h.bytes())});
  write_records(kThirdParties, rec::ARCHIVO_TERCEROS, {});
  expect_error(ask(i), "KQ-1", "13");
  company('5', "N");
  i.first_line_account = "13010000001";
  expect_error(ask(i), "KQ-1", "01");
  i.second_document = "A000051";
  expect_error(ask(i), "KQ-1", "01");
}

// The second pass's own choice, with the invoice-control flag: the group of
// the invoice's third party, item 11 for the letter, the tables of each scheme.
TEST_F(CashReceipts, SecondPassAccountByScheme) {
  struct Case {
    char scheme;
    std::string start, letter;
    int group;
    std::string second_date, account, invalid;
  } cases[] = {
      {'3', "13050500001", "A", 5, "20240310", "13068000001", " "},
      {'3', "13050500001", "A", 25, "20240310", "13062500001", " "},
      {'3', "13050500001", "D", 40, "20240310", "28150500010", " "},
      {'3', "13058000001", "A", 5, "20240310", "13058000001", " "},  // the scheme's subaccount: kept
      {'3', "11050500001", "A", 5, "20240310", "11050500001", " "},  // not receivable: kept
      {'2', "16050500001", "A", 5, "20240310", "16150200001", " "},
      {'4', "14090500001", "A", 72, "20240310", "14709000002", " "},
      {'4', "14090500001", "A", 12, "20240310", "14099000001", " "},
      {'4', "14090500001", "A", 43, "20240310", "14099000001", " "},  // 41 to 45 stay themselves here
      {'6', "13190500001", "A", 24, "20240515", "13190900001", " "},
      {'6', "13190500001", "A", 24, "20240015", "13190800001", "8K"},
      {'5', "13010500001", "A", 90, "20240015", "13012506090", " "},
  };
  std::map<std::string, std::string> accounts;
  for (const Case& c : cases) accounts[c.account] = chart(c.account, "CUENTA " + c.account, 0);
  std::vector<std::string> chart_records;
  for (const auto& [account, record] : accounts) chart_records.push_back(record);
  write_records(kMasters, rec::ARCHIVO_MAESTROS, chart_records);
  for (const Case& c : cases) {
    company(c.scheme);
    write_records(kThirdParties, rec::ARCHIVO_TERCEROS, {third_party(kPayerNit, "EPS", c.group)});
    write_records(kHeaders, rec::ARCHIVO_NUMERACION, {std::string(header("A000050", 0, c.second_date).bytes())});
    Items i;
    i.mode = "4";
    i.second_document = "A000050";
    i.first_line_account = c.start;
    i.second_letter = c.letter;
    Response r = ask(i);
    json j = objects(r);
    ASSERT_EQ(j["CONSULTA"].size(), 3u) << c.scheme << " " << c.group << r.body;
    EXPECT_EQ(j["CONSULTA"][0]["CODIGO_CONTROL"], c.account + "4") << c.scheme << " " << c.start << " " << c.group;
    EXPECT_EQ(j["CONSULTA"][0]["SW_INVALID"], c.invalid) << c.scheme << " " << c.group;
  }
}

TEST_F(CashReceipts, VoucherAndAppointmentChecks) {
  Record c = voucher("SU1123456", "C000123");
  c.set(fs::VLR(1), pesos(50000));
  patient("000001012345678", "GOMEZ", "PEREZ", "JUAN");
  write_records(vouchers("SU1", 'B'), rec::FACTURA_SERVICIOS, {std::string(c.bytes())});
  Items i;
  i.mode = "5";
  i.voucher_prefix = "SU";
  i.second_class = "1";
  i.second_document = "D123456";
  i.third_party = kPayerNit;
  std::vector<std::string> l = lines(ask(i));
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0], "{\"CONSULTA\":[{\"DETALLE\":\"GOMEZ PEREZ JUAN \",\"VALOR\":\" 50000.00-\"}]}");
  i.third_party = "800111222 ";
  expect_error(ask(i), "KQ-1", "06");
  i.third_party = kPayerNit;
  i.second_document = "P123456";  // the service vouchers' file: not there
  expect_error(ask(i), "KQ-1", "01");
  write_records(vouchers("SU1"), rec::FACTURA_SERVICIOS, {std::string(voucher("SU1123456", "F000123").bytes())});
  expect_error(ask(i), "KQ-1", "71");
  write_records(vouchers("SU1"), rec::FACTURA_SERVICIOS, {std::string(voucher("SU1123456", "U000123").bytes())});
  expect_error(ask(i), "KQ-1", "07");

  Record a(rec::ARCHIVO_CITAS);
  a.initialize();
  a.put(rec::citas::LLAVE, kAppointmentKey);
  write_records(kAppointments, rec::ARCHIVO_CITAS, {std::string(a.bytes())});
  Items six;
  six.mode = "6";
  six.appointment = kAppointmentKey;
  Response found = ask(six);
  for (const std::string& l : lines(found)) EXPECT_EQ(l, "") << found.body;
  six.appointment = "20240315";
  expect_error(ask(six), "KQ-1", "9F");
  remove_file(kAppointments);
  expect_error(ask(six), "35", "//DEMO/DATOS/PROG/DATOS/KQ-AGEND00.S19");
}

// ---- the posting ----

TEST_F(CashReceipts, PostingRecordsThePaymentsOnceAndAResendChangesNothing) {
  // An invoice with co-payment 10000, a voucher of it, an appointment.
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, header("P000123", 10000).bytes());
  Record v = voucher("SU3004321", "C000321");
  slot(v, 1, "RC000001001", -100000);
  write_records(vouchers("SU3"), rec::FACTURA_SERVICIOS, {std::string(v.bytes())});
  Record a(rec::ARCHIVO_CITAS);
  a.initialize();
  a.put(rec::citas::LLAVE, kAppointmentKey);
  write_records(kAppointments, rec::ARCHIVO_CITAS, {std::string(a.bytes())});

  Items i;
  i.mode = "7";
  i.document = "C004321";
  i.appointment = kAppointmentKey;
  Line cash{.account = "11050500001", .value = "$13,500.00"};
  Line invoice{.account = "13051000001", .value = "-3,500.75", .detail = "ABONO FACTURA"};
  Line paid{.account = "28150500010", .letter = "C", .number = "4321", .value = "-10000", .detail = "COPAGO"};
  Line skipped{.account = "13050500001", .value = "0"};
  Line visit{.account = "42954100001", .value = "1000"};
  std::vector<std::string> l = lines(post_lines(i, {cash, invoice, paid, skipped, visit}));
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0], "\"PROCESO TERMINADO\"");

  std::vector<Record> j = journal();
  ASSERT_EQ(j.size(), 4u);  // the zero line of 1305 is left out, its sequence too
  std::vector<std::string> sequences;
  for (const Record& r : j) sequences.push_back(r.str(mv::COMPROBANTE));
  std::sort(sequences.begin(), sequences.end());
  EXPECT_EQ(sequences, (std::vector<std::string>{"CJ000777001", "CJ000777002", "CJ000777003", "CJ000777005"}));
  const Record& credit = stored(kJournal, rec::MOVIMIENTO_DIARIO, "13051000001");
  EXPECT_EQ(credit.str(mv::NIT), kPayerNit);
  EXPECT_EQ(credit.str(mv::DOCUMENTO), "P000123");
  EXPECT_EQ(credit.str(mv::FECHA), "240315");
  EXPECT_EQ(credit.num(mv::VALOR), Decimal(-350075, 2));
  EXPECT_EQ(credit.str(mv::DETALLE), fit("ABONO FACTURA", 50));
  EXPECT_EQ(credit.str(mv::OPERADOR), "ADMI");
  EXPECT_EQ(credit.str(mv::FECHA_ULT), "000000");

  // The invoice: its payment entry and the co-payment lowered (10000 - 3500.75).
  Record h = stored(kHeaders, rec::ARCHIVO_NUMERACION, "P000123");
  EXPECT_EQ(h.num(nu::COPAGO_NUM), Decimal::whole(6499));
  EXPECT_EQ(h.num(nu::PORCENTCOP_NUM), Decimal(1000, 2));
  EXPECT_EQ(h.num(nu::VLR_ABON(1)), Decimal(-350075, 2));
  // The voucher of class 3 (line letter "C"), prefix of the lot "CJ": slot 2.
  Record paid_voucher = stored(vouchers("SU3"), rec::FACTURA_SERVICIOS, "SU3004321");
  EXPECT_EQ(paid_voucher.str(fs::SECU_ABON_SALUD(2)), "CJ000777003");
  EXPECT_EQ(paid_voucher.str(fs::FECHA_ABON_SALUD(2)), "002403");
  EXPECT_EQ(paid_voucher.num(fs::VLR_ABON_SALUD(2)), pesos(-10000));
  EXPECT_TRUE(paid_voucher.num(fs::VLR_ABON_SALUD(3)).is_zero());
  // The appointment marked with the lot and number.
  EXPECT_EQ(stored(kAppointments, rec::ARCHIVO_CITAS, kAppointmentKey).bytes(276, 8), "CJ000777");

  // Sent again: every record as it was.
  const std::vector<std::string> before_journal = records_of(kJournal, rec::MOVIMIENTO_DIARIO);
  const std::vector<std::string> before_headers = records_of(kHeaders, rec::ARCHIVO_NUMERACION);
  const std::vector<std::string> before_vouchers = records_of(vouchers("SU3"), rec::FACTURA_SERVICIOS);
  l = lines(post_lines(i, {cash, invoice, paid, skipped, visit}));
  EXPECT_EQ(l, std::vector<std::string>{"\"PROCESO TERMINADO\""});
  EXPECT_EQ(records_of(kJournal, rec::MOVIMIENTO_DIARIO), before_journal);
  EXPECT_EQ(records_of(kHeaders, rec::ARCHIVO_NUMERACION), before_headers);
  EXPECT_EQ(records_of(vouchers("SU3"), rec::FACTURA_SERVICIOS), before_vouchers);

  // Another receipt on the same lot and number with a new first line: the
  // receipt key is taken ("22"), nothing more is written.
  Line other{.account = "11050500002", .value = "100"};
  Response r = post_lines(i, {other});
  EXPECT_EQ(error_page(r.body).statuscode, "22") << r.body;
  EXPECT_EQ(records_of(kJournal, rec::MOVIMIENTO_DIARIO).size(), 4u);
}

// A receipt sent again with more lines: the lines on file are left as they
// are and run nothing again; the new ones, plain lines between a voucher's
// and an invoice's, are written with their follow-ups, each once.
TEST_F(CashReceipts, AReceiptSentAgainWithMoreLinesPostsOnlyTheNewOnes) {
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, header("P000123", 10000).bytes());
  write_records(vouchers("SU3"), rec::FACTURA_SERVICIOS, {std::string(voucher("SU3004321", "C000321").bytes())});
  Items i;
  i.mode = "7";
  i.document = "C004321";
  Line cash1{.account = "11050500001", .value = "100"};
  Line cash2{.account = "11050500002", .value = "200"};
  Line paid{.account = "28150500010", .letter = "C", .number = "004321", .value = "-300", .detail = "COPAGO"};
  Line cash3{.account = "11050500003", .value = "400"};
  Line invoice{.account = "13051000001", .value = "-500", .detail = "ABONO FACTURA"};
  Line cash4{.account = "11050500004", .value = "600"};
  EXPECT_EQ(lines(post_lines(i, {cash1, cash2})), std::vector<std::string>{"\"PROCESO TERMINADO\""});
  const std::string first(stored(kJournal, rec::MOVIMIENTO_DIARIO, "11050500001").bytes());
  EXPECT_EQ(lines(post_lines(i, {cash1, cash2, paid, cash3, invoice, cash4})),
            std::vector<std::string>{"\"PROCESO TERMINADO\""});
  EXPECT_EQ(lines(post_lines(i, {cash1, cash2, paid, cash3, invoice, cash4})),
            std::vector<std::string>{"\"PROCESO TERMINADO\""});

  std::vector<std::string> posted;
  for (const Record& r : journal()) posted.push_back(r.str(mv::SECUENCIA) + " " + r.str(mv::CUENTA));
  std::sort(posted.begin(), posted.end());
  EXPECT_EQ(posted, (std::vector<std::string>{"001 11050500001", "002 11050500002", "003 28150500010",
                                              "004 11050500003", "005 13051000001", "006 11050500004"}));
  EXPECT_EQ(std::string(stored(kJournal, rec::MOVIMIENTO_DIARIO, "11050500001").bytes()), first);
  // The voucher paid once, in slot 1; the invoice's payment entry once and its
  // co-payment lowered by its credit once (10000 - 500).
  Record v = stored(vouchers("SU3"), rec::FACTURA_SERVICIOS, "SU3004321");
  EXPECT_EQ(v.str(fs::SECU_ABON_SALUD(1)), "CJ000777003");
  EXPECT_EQ(v.num(fs::VLR_ABON_SALUD(1)), pesos(-300));
  EXPECT_TRUE(v.num(fs::VLR_ABON_SALUD(2)).is_zero());
  Record h = stored(kHeaders, rec::ARCHIVO_NUMERACION, "P000123");
  EXPECT_EQ(h.str(nu::SECU_ABON(1)), "CJ000777005");
  EXPECT_EQ(h.num(nu::VLR_ABON(1)), pesos(-500));
  EXPECT_TRUE(h.num(nu::VLR_ABON(2)).is_zero());
  EXPECT_EQ(h.num(nu::COPAGO_NUM), Decimal::whole(9500));
}

TEST_F(CashReceipts, PostingReadsLinesUpToTheFirstAbsentOne) {
  Items i;
  i.mode = "7";
  // Nothing posted: still the end line.
  EXPECT_EQ(lines(post_lines(i, {})), std::vector<std::string>{"\"PROCESO TERMINADO\""});
  EXPECT_TRUE(journal().empty());
  // LIN-001, 002 and 004: the reading stops at 003; a short line is empty past its end.
  Fields f{{"datosh", i.datosh()},
           {"LIN-001", "11050500001|0000|900|P|12345678|$1,234.567"},
           {"LIN-002", "11200000001||||||"},
           {"LIN-004", "11050500003|0000|1|P|1|5"}};
  EXPECT_EQ(lines(post(kModule, f)), std::vector<std::string>{"\"PROCESO TERMINADO\""});
  std::vector<Record> j = journal();
  ASSERT_EQ(j.size(), 2u);
  const Record& first = stored(kJournal, rec::MOVIMIENTO_DIARIO, "11050500001");
  EXPECT_EQ(first.str(mv::NIT), "0000000900");
  EXPECT_EQ(first.str(mv::DOCUMENTO), "P345678");
  EXPECT_EQ(first.num(mv::VALOR), Decimal(123456, 2));
  EXPECT_EQ(first.str(mv::DETALLE), std::string(50, ' '));
  const Record& second = stored(kJournal, rec::MOVIMIENTO_DIARIO, "11200000001");
  EXPECT_TRUE(second.num(mv::VALOR).is_zero());  // posted at zero: its account is not above 1120
  EXPECT_EQ(second.str(mv::COMPROBANTE), "CJ000777002");
}

// A receipt refused at its third line, whose voucher has its five payment
// slots taken ("09"), after its cash line and its payment of another
// voucher: the journal, the headers and the vouchers stand as the first
// receipt left them, no line and no slot of the refused one kept.
TEST_F(CashReceipts, AVoucherWithItsSlotsFullRefusesTheReceiptAndLeavesTheStoreAsItWas) {
  Record full = voucher("SU3004321", "C000321");
  for (int k = 1; k <= 5; ++k) slot(full, k, "RC00000" + std::to_string(k) + "001", -1000);
  write_records(vouchers("SU3"), rec::FACTURA_SERVICIOS,
                {std::string(full.bytes()), std::string(voucher("SU3004322", "C000322").bytes())});
  Items i;
  i.mode = "7";
  i.document = "C004322";
  i.voucher_number = "000776";
  Line cash{.account = "11050500001", .value = "10000"};
  Line paid{.account = "28150500010", .letter = "C", .number = "004322", .value = "-10000"};
  EXPECT_EQ(lines(post_lines(i, {cash, paid})), std::vector<std::string>{"\"PROCESO TERMINADO\""});
  ASSERT_EQ(stored(vouchers("SU3"), rec::FACTURA_SERVICIOS, "SU3004322").str(fs::SECU_ABON_SALUD(1)), "CJ000776002");
  const std::vector<StoredFile> files{{kJournal, &rec::MOVIMIENTO_DIARIO}, {kHeaders, &rec::ARCHIVO_NUMERACION},
                                      {vouchers("SU3"), &rec::FACTURA_SERVICIOS}, {kAppointments, &rec::ARCHIVO_CITAS},
                                      {kLots, &rec::ARCHIVO_LOTES}};
  const StorePicture before = picture_of(files);
  i.voucher_number = "000777";
  cash.value = "20000";
  Line again{.account = "28150500010", .letter = "C", .number = "004322", .value = "-10000"};
  Line refused{.account = "28150500010", .letter = "C", .number = "004321", .value = "-10000"};
  expect_error(post_lines(i, {cash, again, refused}), "KQ-1", "09");
  EXPECT_EQ(picture_differences(picture_of(files), before), "");
  EXPECT_TRUE(stored(vouchers("SU3"), rec::FACTURA_SERVICIOS, "SU3004322").num(fs::VLR_ABON_SALUD(2)).is_zero());
}

// An invoice whose header has all fifty payment entries taken: the receipt
// is refused whole before its first line ("09"), the journal and the header
// as they were; once an entry is free the same request posts, and sent
// again over a full table it changes nothing, its lines being on file.
TEST_F(CashReceipts, AFullPaymentTableRefusesTheWholeReceiptBeforeItsFirstLine) {
  Record full = header("P000123", 0);
  fill_payment_table(full);
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, full.bytes());
  Items i;
  i.mode = "7";
  i.lot = "2R";
  i.voucher_number = "000300";
  i.document = "P000123";
  Line cash{.account = "11050500001", .value = "5,000.00"};
  Line invoice{.account = "13051000001", .value = "-5,000.00", .detail = "ABONO FACTURA"};
  expect_error(post_lines(i, {cash, invoice}), "KQ-2", "09", "TABLA DE ABONOS LLENA");
  EXPECT_TRUE(journal().empty());
  EXPECT_EQ(records_of(kHeaders, rec::ARCHIVO_NUMERACION), std::vector<std::string>{std::string(full.bytes())});
  // Sent again: the same refusal, nothing written.
  expect_error(post_lines(i, {cash, invoice}), "KQ-2", "09", "TABLA DE ABONOS LLENA");
  EXPECT_TRUE(journal().empty());

  // Entry 50 freed: the receipt posts and the header records its line there.
  Record room = full;
  room.set(nu::VLR_ABON(50), Decimal());
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, room.bytes());
  EXPECT_EQ(lines(post_lines(i, {cash, invoice})), std::vector<std::string>{"\"PROCESO TERMINADO\""});
  std::vector<std::string> posted;
  for (const Record& r : journal())
    posted.push_back(r.str(mv::COMPROBANTE) + " " + r.str(mv::CUENTA) + " " + r.num(mv::VALOR).str());
  std::sort(posted.begin(), posted.end());
  EXPECT_EQ(posted, (std::vector<std::string>{"2R000300001 11050500001 5000.00", "2R000300002 13051000001 -5000.00"}));
  Record h = stored(kHeaders, rec::ARCHIVO_NUMERACION, "P000123");
  EXPECT_EQ(h.str(nu::SECU_ABON(50)), "2R000300002");
  EXPECT_EQ(h.num(nu::VLR_ABON(50)), pesos(-5000));
  for (int e = 1; e < nu::kPayments; ++e) EXPECT_EQ(h.str(nu::SECU_ABON(e)), full.str(nu::SECU_ABON(e))) << e;

  // The table full again, its own entry among the fifty: the receipt sent
  // again finds its lines on file and answers as a resent receipt does.
  const std::vector<std::string> before = records_of(kJournal, rec::MOVIMIENTO_DIARIO);
  const std::vector<std::string> headers = records_of(kHeaders, rec::ARCHIVO_NUMERACION);
  EXPECT_EQ(lines(post_lines(i, {cash, invoice})), std::vector<std::string>{"\"PROCESO TERMINADO\""});
  EXPECT_EQ(records_of(kJournal, rec::MOVIMIENTO_DIARIO), before);
  EXPECT_EQ(records_of(kHeaders, rec::ARCHIVO_NUMERACION), headers);
}

TEST_F(CashReceipts, ThreeHundredLines) {
  Items i;
  i.mode = "7";
  Fields f{{"datosh", i.datosh()}};
  for (int n = 1; n <= 301; ++n)
    f.emplace_back("LIN-" + digits(n, 3), "110505" + digits(n, 5) + "|0000|1|P|1|" + std::to_string(n));
  EXPECT_EQ(lines(post(kModule, f)), std::vector<std::string>{"\"PROCESO TERMINADO\""});
  std::vector<Record> j = journal();
  ASSERT_EQ(j.size(), 300u);
  EXPECT_EQ(stored(kJournal, rec::MOVIMIENTO_DIARIO, "11050500300").str(mv::SECUENCIA), "300");
}

TEST_F(CashReceipts, TwoReceiptsPayingOneVoucherAtOnceTakeTwoSlots) {
  write_records(vouchers("SU3"), rec::FACTURA_SERVICIOS, {std::string(voucher("SU3004321", "C000321").bytes())});
  auto receipt = [](std::string number) {
    Items i;
    i.mode = "7";
    i.document = "C004321";
    i.voucher_number = number;
    std::vector<Line> lines;
    for (int n = 0; n < 20; ++n) lines.push_back(Line{.account = "11050500001", .value = "100"});
    lines.push_back(Line{.account = "28150500010", .letter = "C", .number = "004321", .value = "-100"});
    return post_lines(i, lines);
  };
  Response a, b;
  std::thread ta([&] { a = receipt("000801"); });
  std::thread tb([&] { b = receipt("000802"); });
  ta.join();
  tb.join();
  EXPECT_NE(a.body.find("PROCESO TERMINADO"), std::string::npos) << a.body;
  EXPECT_NE(b.body.find("PROCESO TERMINADO"), std::string::npos) << b.body;
  Record v = stored(vouchers("SU3"), rec::FACTURA_SERVICIOS, "SU3004321");
  std::vector<std::string> refs = {v.str(fs::SECU_ABON_SALUD(1)), v.str(fs::SECU_ABON_SALUD(2))};
  std::sort(refs.begin(), refs.end());
  EXPECT_EQ(refs, (std::vector<std::string>{"CJ000801021", "CJ000802021"}));
}

// The same receipt posted at once, on a host whose reads for update wait for
// a record another request holds no longer than a short while, as a receipt
// of hundreds of lines outlasts the default wait: the later requests must
// wait for the first one's work, not for one of its records.
class CashReceiptsAtOnce : public CashReceipts {
 public:
  static void SetUpTestSuite() {
    start_listing({.settings = {{"test-clock", "20240315101500"}, {"lock-wait-ms", "100"}}});
  }
};

// One receipt posted by several clerks at the same moment: the postings run
// one after the other, each answers "PROCESO TERMINADO" as a receipt sent
// again does, and every payment is recorded once.
TEST_F(CashReceiptsAtOnce, OneReceiptPostedAtOnceAnswersAsPostedInTurn) {
  auto lay = [this] {
    SetUp();
    put_record(kHeaders, rec::ARCHIVO_NUMERACION, header("P000123", 10000).bytes());
    write_records(vouchers("SU3"), rec::FACTURA_SERVICIOS, {std::string(voucher("SU3004321", "C000321").bytes())});
    Record a(rec::ARCHIVO_CITAS);
    a.initialize();
    a.put(rec::citas::LLAVE, kAppointmentKey);
    write_records(kAppointments, rec::ARCHIVO_CITAS, {std::string(a.bytes())});
  };
  auto records = [] {
    std::vector<std::string> all = records_of(kJournal, rec::MOVIMIENTO_DIARIO);
    append(all, records_of(kHeaders, rec::ARCHIVO_NUMERACION));
    append(all, records_of(vouchers("SU3"), rec::FACTURA_SERVICIOS));
    append(all, records_of(kAppointments, rec::ARCHIVO_CITAS));
    return all;
  };
  Items i;
  i.mode = "7";
  i.document = "C004321";
  i.appointment = kAppointmentKey;
  std::vector<Line> receipt;
  for (int n = 0; n < 60; ++n) receipt.push_back(Line{.account = "11050500001", .value = "100"});
  receipt.push_back(Line{.account = "13051000001", .value = "-3,500.75", .detail = "ABONO FACTURA"});
  receipt.push_back(Line{.account = "28150500010", .letter = "C", .number = "4321", .value = "-10000"});
  receipt.push_back(Line{.account = "42954100001", .value = "1000"});
  Fields f{{"datosh", i.datosh()}};
  for (size_t n = 0; n < receipt.size(); ++n)
    f.emplace_back("LIN-" + digits(static_cast<long long>(n + 1), 3), receipt[n].text());
  for (int n : {1, 2, 4}) expect_at_once_as_in_turn(host(), kModule, f, n, lay, records);
  EXPECT_EQ(journal().size(), receipt.size());
  EXPECT_EQ(stored(vouchers("SU3"), rec::FACTURA_SERVICIOS, "SU3004321").str(fs::SECU_ABON_SALUD(1)), "CJ000777062");
  EXPECT_TRUE(stored(vouchers("SU3"), rec::FACTURA_SERVICIOS, "SU3004321").num(fs::VLR_ABON_SALUD(2)).is_zero());
}

}  // namespace
}  // namespace ips::test
