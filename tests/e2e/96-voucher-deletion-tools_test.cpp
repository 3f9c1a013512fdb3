// The deletion tools over HTTP on the demo root: what each removes and what
// stays, their refusals, the re-key's numbering and two re-key runs at once;
// each deletion posted by several clerks at once against the same requests
// one after another, and a failure half way that names what went.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "records/archivo-lotes.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/maestro-articulos.h"
#include "records/movimiento-diario.h"
#include "records/movimiento-invent.h"
#include "records/nota-credito.h"
#include "tests/e2e/at_once_support.h"
#include "tests/e2e/patient_moves_support.h"
#include "tests/e2e/voucher_repair_support.h"

namespace ips::test {
namespace {

namespace nu = rec::numeracion;
namespace nc = rec::nota_credito;
namespace mv = rec::movinv;

const std::string kHeaders = demo::Writer::company("\\CONTROL\\KQ-NUMER.DAT");
const std::string kDebitNotes = demo::Writer::company("\\CONTROL\\KQ-NOTADEBITO.DAT");
const std::string kCreditNotes = demo::Writer::company("\\CONTROL\\KQ-NOTACREDITO.DAT");
const std::string kMovements = demo::Writer::company("\\CONTROL\\KQ-MOVINV.DAT");

std::string class_file(char d) { return demo::Writer::company("\\CONTROL\\KQ-FACSA-" + std::string(1, d) + ".DAT"); }

void put_headers(std::initializer_list<std::pair<const char*, const char*>> list) {
  std::vector<std::string> raw;
  for (auto [key, state] : list) {
    Record h(rec::ARCHIVO_NUMERACION);
    h.initialize();
    h.put(nu::LLAVE_NUM, key);
    h.put(nu::ESTADO_NUM, state);
    raw.emplace_back(h.bytes());
  }
  write_records(kHeaders, rec::ARCHIVO_NUMERACION, raw);
}

std::set<std::string> header_keys() {
  std::set<std::string> out;
  for (const std::string& r : records_of(kHeaders, rec::ARCHIVO_NUMERACION)) out.insert(r.substr(0, 7));
  return out;
}

std::set<std::string> keys_in(const std::string& file) {
  std::set<std::string> out;
  for (const std::string& r : records_of(file, rec::FACTURA_SERVICIOS)) out.insert(r.substr(0, 9));
  return out;
}

Record of_invoice(std::string_view key, std::string_view invoice) {
  Record v = voucher(key, "20210105");
  v.put(fs::FACTURA, invoice);
  return v;
}

void put_in(const std::string& file, const std::vector<Record>& list) {
  std::vector<std::string> raw;
  for (const Record& r : list) raw.emplace_back(r.bytes());
  write_records(file, rec::FACTURA_SERVICIOS, raw);
}

// ---- voucher-delete ----------------------------------------------------------------

class VoucherDelete : public RepairTest {};

TEST_F(VoucherDelete, TheFiltersChooseWhatGoes) {
  struct Case {
    const char* prefix;
    const char* klass;
    std::set<std::string> gone;
  } cases[] = {
      {"**", "*", {"010000001", "015000002", "020000003"}},
      {"01", "*", {"010000001", "015000002"}},
      {"**", "5", {"015000002"}},
      {"02", "5", {}},
      {"* ", "*", {}},  // one star is no wildcard
  };
  for (const Case& c : cases) {
    put_headers({{"P000123", "0"}});
    put_vouchers({of_invoice("010000001", "P000123"), of_invoice("015000002", "P000123"),
                  of_invoice("020000003", "P000123"), of_invoice("010000004", "P000124")});
    Response r = repair("voucher-delete", {c.prefix, c.klass, "P000123"});
    json j = parse(r);
    std::set<std::string> listed;
    for (const json& e : j["DATOS"])
      if (e.contains("COMPROBANTE")) {
        listed.insert(e["COMPROBANTE"].get<std::string>());
        EXPECT_EQ(e["FACTURA"], "P000123");
      }
    EXPECT_EQ(listed, c.gone) << c.prefix << c.klass;
    std::set<std::string> left = keys_in(kVouchers);
    for (const std::string& k : c.gone) EXPECT_EQ(left.count(k), 0u) << k;
    EXPECT_EQ(left.size(), 4 - c.gone.size()) << c.prefix << c.klass;
    EXPECT_EQ(left.count("010000004"), 1u);
    EXPECT_EQ(filled_lines_of(r.body).back(), "{\"LLAVE_NUM\":\"\"}]}");
  }
}

TEST_F(VoucherDelete, RefusalsDeleteNothing) {
  struct Case {
    const char* state;
    const char* invoice;
    const char* text;
  } cases[] = {
      {"0", "P000999", "01"},  // no header
      {"1", "P000123", "13"},  // closed
      {"0", "P000124", "08"},  // a header without vouchers
  };
  for (const Case& c : cases) {
    put_headers({{"P000123", c.state}, {"P000124", "0"}});
    put_vouchers({of_invoice("010000001", "P000123"), of_invoice("010000002", "P000999")});
    auto before = stored_bytes();
    expect_error_page_of(repair("voucher-delete", {"**", "*", c.invoice}), "KQ-1", c.text, "voucher-delete", c.text);
    EXPECT_EQ(stored_bytes(), before) << c.text;
  }
  // Every other state lets the deletion go on.
  for (const char* state : {"2", "3", " "}) {
    put_headers({{"P000123", state}});
    put_vouchers({of_invoice("010000001", "P000123")});
    EXPECT_EQ(parse(repair("voucher-delete", {"**", "*", "P000123"}))["DATOS"].size(), 2u) << state;
    EXPECT_TRUE(keys_in(kVouchers).empty()) << state;
  }
}

// ---- voucher-bulk-annul --------------------------------------------------------------

class VoucherBulkAnnul : public RepairTest {
 protected:
  void SetUp() override {
    RepairTest::SetUp();
    for (char d = '0'; d <= '7'; ++d) put_in(class_file(d), {});
  }
};

TEST_F(VoucherBulkAnnul, EveryClassFileGivesUpTheInvoicesVouchers) {
  put_headers({{"P000123", "0"}});
  put_in(class_file('0'), {of_invoice("010000001", "P000123"), of_invoice("010000002", "P000122"),
                           of_invoice("010000003", "P000124")});
  put_in(class_file('5'), {of_invoice("015000004", "P000123"), of_invoice("015000005", "P000123")});
  put_in(class_file('7'), {of_invoice("017000006", "P000123")});
  Response r = repair("voucher-bulk-annul", {"P000123"});
  std::vector<std::string> lines = filled_lines_of(r.body);
  EXPECT_EQ(lines, (std::vector<std::string>{"{\"DATOS\":[", "{\"LLAVE_NUM\":\"P000123\",\"COMPROBANTE\":\"010000001\"},",
                                             "{\"LLAVE_NUM\":\"P000123\",\"COMPROBANTE\":\"015000004\"},",
                                             "{\"LLAVE_NUM\":\"P000123\",\"COMPROBANTE\":\"015000005\"},",
                                             "{\"LLAVE_NUM\":\"P000123\",\"COMPROBANTE\":\"017000006\"},",
                                             "{\"LLAVE_NUM\":\"\"}]}"}));
  parse(r);
  EXPECT_EQ(keys_in(class_file('0')), (std::set<std::string>{"010000002", "010000003"}));
  EXPECT_TRUE(keys_in(class_file('5')).empty());
  EXPECT_TRUE(keys_in(class_file('7')).empty());
  EXPECT_EQ(header_keys(), (std::set<std::string>{"P000123"}));
  // A second run finds nothing left.
  expect_error_page_of(repair("voucher-bulk-annul", {"P000123"}), "KQ-1", "08", "SIN MOV");
}

TEST_F(VoucherBulkAnnul, RefusalsAndAMissingClassFile) {
  put_in(class_file('0'), {of_invoice("010000001", "P000123")});
  put_in(class_file('4'), {of_invoice("014000001", "P000123")});
  put_headers({{"P000123", "1"}});
  expect_error_page_of(repair("voucher-bulk-annul", {"P000123"}), "KQ-1", "13", "voucher-bulk-annul");
  put_headers({});
  expect_error_page_of(repair("voucher-bulk-annul", {"P000123"}), "KQ-1", "01", "voucher-bulk-annul");
  EXPECT_EQ(keys_in(class_file('0')).size(), 1u);
  put_headers({{"P000123", "0"}});
  remove_file(class_file('3'));
  // The voucher of file 0 went before the missing file was met: named.
  expect_error_page_of(repair("voucher-bulk-annul", {"P000123"}), "35",
                       "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACSA-3.DAT - BORRADOS: FACTURA-SERVICIOS 010000001",
                       "voucher-bulk-annul");
  EXPECT_TRUE(keys_in(class_file('0')).empty());       // before the missing file: done
  EXPECT_EQ(keys_in(class_file('4')).size(), 1u);      // after it: untouched
}

// ---- voucher-rekey-post ----------------------------------------------------------------

class VoucherRekeyPost : public RepairTest {
 protected:
  void SetUp() override {
    RepairTest::SetUp();
    Record lot(rec::ARCHIVO_LOTES);
    lot.initialize();
    lot.put(rec::lotes::LOTE, "84");
    lot.set(rec::lotes::CONSECUTIVO, 1);
    write_records(demo::Writer::company("\\CONTROL\\KQ-ARCHLOTE.DAT"), rec::ARCHIVO_LOTES, {std::string(lot.bytes())});
    write_records(demo::Writer::company("\\CONTROL\\KQ-ARCHMOV.DAT"), rec::MOVIMIENTO_DIARIO, {});
  }
  static Record procedure(std::string_view key, std::initializer_list<int> lines) {
    Record v = voucher(key, "20210105");
    for (int i : lines) v.put(fs::ART(i), "I865101");
    v.put(at(20000, 5), "TAIL.");  // beyond what a move carries
    return v;
  }
};

TEST_F(VoucherRekeyPost, TheProceduresVouchersMoveUnderNewNumbers) {
  Record taken = voucher("024000002", "20210105");  // the second move's number is taken under its prefix
  put_vouchers({procedure("010000001", {1, 5}), procedure("050000003", {2}), procedure("010000004", {31}),
                taken, procedure("020000005", {3})});
  auto before = stored_bytes();
  Response r = repair("voucher-rekey-post");
  EXPECT_EQ(filled_lines_of(r.body),
            (std::vector<std::string>{"{\"DATOS\":[", "{\"LLAVE_NUM\":\"010000001\"},", "{\"LLAVE_NUM\":\"020000005\"},",
                                      "{\"LLAVE_NUM\":\"050000003\"},", "{\"LLAVE_NUM\":\"\"}]}"}));
  parse(r);
  auto after = stored_bytes();
  EXPECT_EQ(after.count("010000001") + after.count("020000005") + after.count("050000003"), 0u);
  EXPECT_EQ(after.count("010000004"), 1u);  // line 31 does not count
  // Each move takes a number of its own; a taken key is passed.
  ASSERT_EQ(after.count("014000001"), 1u);
  ASSERT_EQ(after.count("024000003"), 1u);
  ASSERT_EQ(after.count("054000003"), 1u);
  EXPECT_EQ(after["024000002"], before["024000002"]);
  const std::string& moved = after["014000001"];
  EXPECT_EQ(moved.substr(fs::ART(1).offset, 17), "865101           ");
  EXPECT_EQ(moved.substr(fs::ART(5).offset, 17), "865101           ");
  EXPECT_EQ(moved.substr(20000, 5), "     ");
  expect_only_changed(before["010000001"], moved,
                      {{2, 1}, {3, 6}, {fs::ART(1).offset, 17}, {fs::ART(5).offset, 17}, {17635, 32760 - 17635}},
                      "moved");
  // A second run moves nothing.
  EXPECT_EQ(filled_lines_of(repair("voucher-rekey-post").body).size(), 2u);
}

// Two runs at once over two halves of the vouchers: every voucher moves once
// and no number is handed out twice.
TEST_F(VoucherRekeyPost, TwoRunsAtOnceNeverShareANumber) {
  std::vector<Record> list;
  for (int n = 1; n <= 12; ++n) list.push_back(procedure("01" + std::string(n % 2 ? "0" : "5") + digits(n, 6), {1}));
  put_vouchers(list);
  Response a, b;
  std::thread other([&] { b = host().post("voucher-rekey-post", {{"datosh", datosh({kSession, kCompany, "\\CONTROL\\"})}}); });
  a = repair("voucher-rekey-post");
  other.join();
  EXPECT_EQ(a.status, 200);
  EXPECT_EQ(b.status, 200);
  auto after = stored_bytes();
  ASSERT_EQ(after.size(), 12u);
  for (const auto& [key, raw] : after) EXPECT_EQ(key.substr(0, 3), "014") << key;
}

TEST_F(VoucherRekeyPost, AFailingNumberingKeepsTheVoucher) {
  put_vouchers({procedure("010000001", {1})});
  remove_file(demo::Writer::company("\\CONTROL\\KQ-ARCHMOV.DAT"));
  Response r = repair("voucher-rekey-post");
  ErrorPage e = error_page(r.body);
  ASSERT_TRUE(e.parsed) << r.body.substr(0, 300);
  EXPECT_EQ(e.statuscode, "KQ-2");
  EXPECT_EQ(e.datosrecibidos, "35");
  EXPECT_EQ(keys_in(kVouchers), (std::set<std::string>{"010000001"}));
}

// ---- voucher-site-purge ---------------------------------------------------------------

class VoucherSitePurge : public RepairTest {};

TEST_F(VoucherSitePurge, TheRunsVouchersGo) {
  put_vouchers({of_invoice("010000001", "A137583"), of_invoice("010000002", "A137583"),
                of_invoice("010000003", "A137600"), of_invoice("010000004", "A138015"),
                of_invoice("010000005", "A138016"), of_invoice("010000006", "A137582"),
                of_invoice("010000007", "a137600"), of_invoice("010000008", "B000001")});
  Response r = repair("voucher-site-purge");
  EXPECT_EQ(filled_lines_of(r.body),
            (std::vector<std::string>{"{\"DATOS\":[", "{\"LLAVE_NUM\":\"A137583\"},", "{\"LLAVE_NUM\":\"A137583\"},",
                                      "{\"LLAVE_NUM\":\"A137600\"},", "{\"LLAVE_NUM\":\"A138015\"},",
                                      "{\"LLAVE_NUM\":\"\"}]}"}));
  parse(r);
  EXPECT_EQ(keys_in(kVouchers), (std::set<std::string>{"010000005", "010000006", "010000007", "010000008"}));
  expect_error_page_of(repair("voucher-site-purge"), "23", kVoucherName, "SIN MOV");
}

// ---- bill-record-purge -----------------------------------------------------------------

class BillRecordPurge : public RepairTest {
 protected:
  void SetUp() override {
    RepairTest::SetUp();
    for (char d = '0'; d <= '7'; ++d) put_in(class_file(d), {});
  }
};

TEST_F(BillRecordPurge, HeadersOfThePrefixGoUnlessVouchersNameThem) {
  put_headers({{"A000001", "0"}, {"E000001", "0"}, {"E000002", "1"}, {"E000003", "0"}, {"e000004", "0"}, {"F000001", "0"}});
  put_vouchers({of_invoice("010000001", "E000002")});
  put_in(class_file('6'), {of_invoice("016000009", "E000003")});
  Response r = repair("bill-record-purge");
  EXPECT_EQ(filled_lines_of(r.body),
            (std::vector<std::string>{"{\"DATOS\":[", "{\"COMPROBANTE\":\"         \",\"LLAVE_NUM\":\"E000001\"},",
                                      "{\"COMPROBANTE\":\"010000001\",\"LLAVE_NUM\":\"E000002\"},",
                                      "{\"COMPROBANTE\":\"016000009\",\"LLAVE_NUM\":\"E000003\"},",
                                      "{\"COMPROBANTE\":\"         \",\"LLAVE_NUM\":\"       \"}", "]}"}));
  parse(r);
  EXPECT_EQ(header_keys(), (std::set<std::string>{"A000001", "E000002", "E000003", "e000004", "F000001"}));
  remove_file(kVouchers);
  expect_error_page_of(repair("bill-record-purge"), "35", kVoucherName, "bill-record-purge");
  EXPECT_EQ(header_keys().size(), 5u);
}

// ---- stock-movement-purge -----------------------------------------------------------------

class StockMovementPurge : public RepairTest {};

TEST_F(StockMovementPurge, OldMovementsOfTheKindGo) {
  struct M {
    const char* document;  // the 12 characters of alternate key 2
    const char* year;
    bool gone;
  } cases[] = {
      {"1E1000000001", "2020", true}, {"1E1000000002", "2021", false}, {"1E1000000003", "    ", true},
      {"1E2000000004", "2019", false}, {"1e1000000005", "2019", false}, {"0E1000000006", "2019", false},
  };
  std::vector<std::string> raw;
  int n = 0;
  for (const M& m : cases) {
    Record r(rec::MOVIMIENTO_INVENT);
    r.initialize();
    r.put(mv::ALMACEN, "DR001");
    r.put(at(23, 9), digits(++n, 9));
    r.put(at(32, 4), m.year);
    r.put(at(40, 12), m.document);
    raw.emplace_back(r.bytes());
  }
  write_records(kMovements, rec::MOVIMIENTO_INVENT, raw);
  Response r = repair("stock-movement-purge");
  EXPECT_EQ(filled_lines_of(r.body), (std::vector<std::string>{"{\"DATOS\":[", "{\"LLAVE_NUM\":\"\"}]}"}));
  std::set<std::string> left;
  for (const std::string& m : records_of(kMovements, rec::MOVIMIENTO_INVENT)) left.insert(m.substr(40, 12));
  for (const M& m : cases) EXPECT_EQ(left.count(m.document), m.gone ? 0u : 1u) << m.document;
  // A folder that leaves the company's is refused: answered as a missing file.
  ErrorPage e = error_page(post("stock-movement-purge", {{"datosh", datosh({kSession, kCompany, "\\..\\..\\"})}}).body);
  EXPECT_EQ(e.statuscode, "35");
  write_records(kMovements, rec::MOVIMIENTO_INVENT, {});
  expect_error_page_of(repair("stock-movement-purge"), "KQ-1", "01", "stock-movement-purge");
}

// ---- debit-note-delete -------------------------------------------------------------------

class DebitNoteDelete : public RepairTest {};

void put_notes(const std::string& file, std::initializer_list<const char*> keys) {
  std::vector<std::string> raw;
  for (const char* k : keys) {
    Record n(rec::NOTA_CREDITO);
    n.initialize();
    n.put(nc::LLAVE, k);
    raw.emplace_back(n.bytes());
  }
  write_records(file, rec::NOTA_CREDITO, raw);
}

std::set<std::string> note_keys(const std::string& file) {
  std::set<std::string> out;
  for (const std::string& r : records_of(file, rec::NOTA_CREDITO)) out.insert(r.substr(0, 7));
  return out;
}

TEST_F(DebitNoteDelete, TheRunOfNotesGoes) {
  put_notes(kDebitNotes, {"P000011", "P000012", "P0001  ", "P000200", "P000316", "P000317", "Q000001"});
  put_notes(kCreditNotes, {"P000200"});
  Response r = repair("debit-note-delete");
  EXPECT_EQ(filled_lines_of(r.body), (std::vector<std::string>{"\"PROCESO TERMINADO\""}));
  EXPECT_EQ(note_keys(kDebitNotes), (std::set<std::string>{"P000011", "P000317", "Q000001"}));
  EXPECT_EQ(note_keys(kCreditNotes), (std::set<std::string>{"P000200"}));
  put_notes(kDebitNotes, {"P000011"});
  expect_error_page_of(repair("debit-note-delete"), "KQ-1", "08", "SIN MOV");
}

// ---- credit-note-delete -----------------------------------------------------------------

class CreditNoteDelete : public RepairTest {};

// Each case lays one note and what names it: nothing, its journal voucher,
// a payment entry of its invoice.
TEST_F(CreditNoteDelete, ANoteInUseStays) {
  const std::string journal = demo::Writer::company("\\MAR\\KQ-ARCHMOV.DAT");
  struct Case {
    const char* name;
    bool in_journal, in_header;
    const char* code;
    const char* text;
  } cases[] = {
      {"free", false, false, nullptr, nullptr},
      {"posted", true, false, "KQ-1", "NOTA CONTABILIZADA"},
      {"applied", false, true, "KQ-1", "NOTA APLICADA A FACTURA"},
  };
  for (const Case& c : cases) {
    Record note(rec::NOTA_CREDITO);
    note.initialize();
    note.put(nc::LLAVE, "C000007");
    note.put(nc::LLAVEFACT, "P000123");
    note.put(nc::FECHA, "20210315");
    write_records(kCreditNotes, rec::NOTA_CREDITO, {std::string(note.bytes())});
    put_notes(kDebitNotes, {"C000007"});
    Record line(rec::MOVIMIENTO_DIARIO);
    line.initialize();
    line.put(rec::movimiento_diario::COMPROBANTE, c.in_journal ? "BC000007001" : "BC000008001");
    write_records(journal, rec::MOVIMIENTO_DIARIO, {std::string(line.bytes())});
    Record h(rec::ARCHIVO_NUMERACION);
    h.initialize();
    h.put(nu::LLAVE_NUM, "P000123");
    h.put(nu::SECU_ABON(3), c.in_header ? "BC000007089" : "BC000009089");
    h.set(nu::VLR_ABON(3), Decimal(-50000, 2));
    write_records(kHeaders, rec::ARCHIVO_NUMERACION, {std::string(h.bytes())});
    Response r = repair("credit-note-delete", {"C000007"});
    if (!c.code) {
      EXPECT_EQ(filled_lines_of(r.body), (std::vector<std::string>{"\"PROCESO TERMINADO\""})) << c.name;
      EXPECT_TRUE(note_keys(kCreditNotes).empty()) << c.name;
    } else {
      expect_error_page_of(r, c.code, c.text, "credit-note-delete", c.name);
      EXPECT_EQ(note_keys(kCreditNotes).size(), 1u) << c.name;
    }
    EXPECT_EQ(note_keys(kDebitNotes).size(), 1u) << c.name;  // the debit note of the same key stays
  }
  put_notes(kCreditNotes, {"C000008"});
  expect_error_page_of(repair("credit-note-delete", {"C000007"}), "KQ-2", "01", "NO EXISTE");
  remove_file(kCreditNotes);
  expect_error_page_of(repair("credit-note-delete", {"C000007"}), "35",
                       "//DEMO/DATOS/EMPRESA/CONTROL/KQ-NOTACREDITO.DAT", "credit-note-delete");
}

// ---- bill-from-vouchers-rebuild ---------------------------------------------------------

class BillFromVouchersRebuild : public RepairTest {
 protected:
  void SetUp() override {
    RepairTest::SetUp();
    const std::string company_file = demo::Writer::company("\\CONTROL\\KQ-ARCHUSU.DAT");
    Record c(rec::ARCHIVO_USUARIOS);
    c.assign(records_of(company_file, rec::ARCHIVO_USUARIOS).at(0));
    c.put(rec::usuarios::IVA_INCLUIDO, "S");
    c.set(rec::usuarios::TARIFA_IVA(1), 19);
    c.set(rec::usuarios::TARIFA_IVA(2), 5);
    c.set(rec::usuarios::TARIFA_IVA(3), 0);
    write_records(company_file, rec::ARCHIVO_USUARIOS, {std::string(c.bytes())});
    Record t(rec::ARCHIVO_TERCEROS);
    t.initialize();
    t.set(rec::terceros::NIT, 900123456LL);
    t.put(rec::terceros::NOMBRE, "ASEGURADORA DEL TEST CON UN NOMBRE DE MAS DE CUARENTA");
    put_record(demo::Writer::company(rec::ARCHIVO_TERCEROS.default_name), rec::ARCHIVO_TERCEROS, t.bytes());
    Record p(rec::ARCHIVO_PACIENTES);
    p.initialize();
    p.put(rec::pacientes::COD, "000000001234567");
    p.put(rec::pacientes::_1ER_APEL, "PEREZ");
    p.put(rec::pacientes::_2DO_APEL, "GOMEZ");
    p.put(rec::pacientes::_2DO_NOM, "MARIA FERNANDA");
    put_record(demo::Writer::company("\\CONTROL\\KQ-PACIE.DAT"), rec::ARCHIVO_PACIENTES, p.bytes());
    Record a(rec::MAESTRO_ARTICULOS);
    a.initialize();
    a.put(rec::maesart::ART_CODIGO, "0MQTAXED         ");
    a.put(rec::maesart::ART_IVA, "1");
    write_records(demo::Writer::company(rec::MAESTRO_ARTICULOS.default_name), rec::MAESTRO_ARTICULOS,
                  {std::string(a.bytes())});
  }
  static Record taxed(std::string_view key, std::string_view invoice, std::string_view date) {
    Record v = of_invoice(key, invoice);
    v.put(fs::FECHA, date);
    v.set(fs::NIT, 900123456LL);
    v.put(fs::ART(1), "MQTAXED");
    v.set(fs::VLR(1), Decimal(11900, 2));  // 100.00 without its tax
    v.put(fs::ART(2), "MQTAXED");
    v.set(fs::VLR(2), Decimal(10000, 2));  // 84.00: 100 / 119 taken at three decimals
    v.set(fs::VALOR_DES, Decimal(1000, 2));
    v.put(fs::OPER_ELAB, "OPER");
    return v;
  }
};

TEST_F(BillFromVouchersRebuild, HeadersOfThePrefixFromTheirVouchers) {
  Record kept(rec::ARCHIVO_NUMERACION);
  kept.initialize();
  kept.put(nu::LLAVE_NUM, "E000002");
  kept.put(nu::CONVENIO_NUM, "07");
  kept.put(nu::ESTADO_NUM, "0");
  kept.put(nu::DESCRIP_NUM, "PAGADOR GUARDADO");
  write_records(kHeaders, rec::ARCHIVO_NUMERACION, {std::string(kept.bytes())});
  put_vouchers({taxed("010000001", "E000001", "20210310"), taxed("010000002", "E000002", "20210311"),
                taxed("010000003", "E000001", "20210412"), of_invoice("010000004", "P000001")});
  Response r = repair("bill-from-vouchers-rebuild");
  EXPECT_EQ(filled_lines_of(r.body),
            (std::vector<std::string>{"{\"COMPROBANTES\":[", "{\"COMPROBANTE\":\"010000001\",\"LLAVE_NUM\":\"E000001\"},",
                                      "{\"COMPROBANTE\":\"010000002\",\"LLAVE_NUM\":\"E000002\"},",
                                      "{\"COMPROBANTE\":\"010000003\",\"LLAVE_NUM\":\"E000001\"},",
                                      "{\"COMPROBANTE\":\"         \",\"LLAVE_NUM\":\"       \"}", "]}"}));
  parse(r);
  std::map<std::string, Record> headers;
  for (Record& h : records_in(kHeaders, rec::ARCHIVO_NUMERACION)) headers.emplace(h.str(nu::LLAVE_NUM), h);
  ASSERT_EQ(headers.size(), 2u);
  const Record& made = headers.at("E000001");
  EXPECT_EQ(made.str(nu::CONVENIO_NUM), "CL");
  EXPECT_EQ(made.str(nu::ESTADO_NUM), "1");
  EXPECT_EQ(made.str(nu::NIT_NUM), "0900123456");
  EXPECT_EQ(made.str(nu::DESCRIP_NUM), "ASEGURADORA DEL TEST CON UN NOMBRE DE MA");
  EXPECT_EQ(made.str(nu::PACIENTE_NUM), fit("PEREZ", 15) + fit("GOMEZ", 15) + "MARIA FERN");
  EXPECT_EQ(made.str(nu::IDPAC_NUM), "000000001234567");
  EXPECT_EQ(made.str(nu::FECHA_ING), "20210412");  // the last voucher of the invoice
  EXPECT_EQ(made.str(nu::FECHACRE_NUM), "20210412");
  EXPECT_EQ(made.num(nu::ANO_FACT(1)), Decimal::whole(2021));
  EXPECT_EQ(made.num(nu::MES_FACT(1)), Decimal::whole(4));
  // 184 (whole units) + 34.96 of tax at 19 % - 10.00 of discount.
  EXPECT_EQ(made.num(nu::VLR_FACT(1)), Decimal(20896, 2));
  EXPECT_EQ(made.str(nu::OPER_NUM), "OPER");
  EXPECT_EQ(std::string(made.bytes(155, 60)), fit("FACTURA PARTICULAR", 60));
  const Record& rewritten = headers.at("E000002");
  EXPECT_EQ(rewritten.str(nu::CONVENIO_NUM), "07");
  EXPECT_EQ(rewritten.str(nu::ESTADO_NUM), "0");
  EXPECT_EQ(rewritten.str(nu::DESCRIP_NUM), fit("PAGADOR GUARDADO", 40));
  EXPECT_EQ(rewritten.str(nu::NIT_NUM), "0900123456");
  EXPECT_EQ(rewritten.num(nu::VLR_FACT(1)), Decimal(20896, 2));
}

// A new header's name over forty "*": a first surname that ends in ten "*"
// makes a run with the stars after it, so the second surname and the given
// name move left over them and ten "*" stay at the end.
TEST_F(BillFromVouchersRebuild, ASurnameEndingInStarsMovesTheNamesAfterItLeft) {
  Record p(rec::ARCHIVO_PACIENTES);
  p.initialize();
  p.put(rec::pacientes::COD, "000000001234567");
  p.put(rec::pacientes::_1ER_APEL, "PEREZ**********");
  p.put(rec::pacientes::_2DO_APEL, "SOTO");
  p.put(rec::pacientes::_1ER_NOM, "MARIA");
  put_record(demo::Writer::company("\\CONTROL\\KQ-PACIE.DAT"), rec::ARCHIVO_PACIENTES, p.bytes());
  write_records(kHeaders, rec::ARCHIVO_NUMERACION, {});
  put_vouchers({taxed("010000001", "E000105", "20210310")});
  repair("bill-from-vouchers-rebuild");
  std::vector<Record> headers = records_in(kHeaders, rec::ARCHIVO_NUMERACION);
  ASSERT_EQ(headers.size(), 1u);
  EXPECT_EQ(headers[0].str(nu::LLAVE_NUM), "E000105");
  EXPECT_EQ(headers[0].str(nu::PACIENTE_NUM), "PEREZ" + fit("SOTO", 15) + fit("MARIA", 10) + std::string(10, '*'));
}

// ---- the deletions posted at once, and a failure half way ---------------------------------

// One deletion: its request, the fixture it deletes from (laid afresh) and
// the files it deletes from.
struct Deletion {
  const char* module;
  std::vector<std::string> own;  // the items after the path piece
  std::function<void()> lay;
  std::vector<patient_moves::MovedFile> files;
};

std::string note_key(int n) { return "P" + digits(n, 6); }

void put_note_run(const std::string& file, int first, int count) {
  std::vector<std::string> raw;
  for (int n = first; n < first + count; ++n) {
    Record note(rec::NOTA_CREDITO);
    note.initialize();
    note.put(nc::LLAVE, note_key(n));
    raw.emplace_back(note.bytes());
  }
  write_records(file, rec::NOTA_CREDITO, raw);
}

// Each tool over a fixture large enough for a second clerk to come while the
// first still deletes; a serial repeat finds nothing left of what it deletes
// (the vouchers of one invoice answer "08", the run of invoices "SIN MOV",
// the old movements "01", the run of notes "SIN MOV", the note "NO EXISTE",
// the headers an empty list).
std::vector<Deletion> deletions() {
  constexpr int kMany = 150;
  const patient_moves::MovedFile vouchers{kVouchers, &rec::FACTURA_SERVICIOS};
  const patient_moves::MovedFile headers{kHeaders, &rec::ARCHIVO_NUMERACION};
  std::vector<patient_moves::MovedFile> class_files;
  for (char d = '0'; d <= '7'; ++d) class_files.push_back({class_file(d), &rec::FACTURA_SERVICIOS});
  return {
      {"voucher-delete", {"**", "*", "P000123"},
       [] {
         put_headers({{"P000123", "0"}, {"P000124", "0"}});
         std::vector<Record> list;
         for (int n = 1; n <= kMany; ++n) list.push_back(of_invoice("01" + digits(n, 7), "P000123"));
         list.push_back(of_invoice("019999999", "P000124"));
         put_vouchers(list);
       },
       {vouchers, headers}},
      {"voucher-bulk-annul", {"P000123"},
       [] {
         put_headers({{"P000123", "0"}});
         for (char d = '0'; d <= '7'; ++d) {
           std::vector<Record> list;
           for (int n = 1; n <= kMany / 8; ++n) list.push_back(of_invoice("01" + std::string(1, d) + digits(n, 6), "P000123"));
           list.push_back(of_invoice("01" + std::string(1, d) + "999999", "P000124"));
           put_in(class_file(d), list);
         }
       },
       class_files},
      {"voucher-site-purge", {},
       [] {
         std::vector<Record> list;
         for (int n = 0; n < kMany; ++n) list.push_back(of_invoice("01" + digits(n + 1, 7), "A" + digits(137583 + n, 6)));
         list.push_back(of_invoice("019999999", "A138016"));
         put_vouchers(list);
       },
       {vouchers}},
      {"bill-record-purge", {},
       [] {
         std::vector<std::string> raw;
         for (int n = 1; n <= kMany + 1; ++n) {
           Record h(rec::ARCHIVO_NUMERACION);
           h.initialize();
           h.put(nu::LLAVE_NUM, (n > kMany ? "F" : "E") + digits(n, 6));
           raw.emplace_back(h.bytes());
         }
         write_records(kHeaders, rec::ARCHIVO_NUMERACION, raw);
         put_vouchers({of_invoice("010000001", "F000151")});
       },
       {headers}},
      {"stock-movement-purge", {},
       [] {
         std::vector<std::string> raw;
         for (int n = 1; n <= kMany + 1; ++n) {
           Record r(rec::MOVIMIENTO_INVENT);
           r.initialize();
           r.put(mv::ALMACEN, "DR001");
           r.put(at(23, 9), digits(n, 9));
           r.put(at(32, 4), "2020");
           r.put(at(40, 12), (n > kMany ? "1E2" : "1E1") + digits(n, 9));
           raw.emplace_back(r.bytes());
         }
         write_records(kMovements, rec::MOVIMIENTO_INVENT, raw);
       },
       {{kMovements, &rec::MOVIMIENTO_INVENT}}},
      {"debit-note-delete", {},
       [] { put_note_run(kDebitNotes, 11, kMany + 1); },
       {{kDebitNotes, &rec::NOTA_CREDITO}}},
      {"credit-note-delete", {"C000007"},
       [] {
         put_notes(kCreditNotes, {"C000006", "C000007", "C000008"});
         put_headers({});
       },
       {{kCreditNotes, &rec::NOTA_CREDITO}}},
  };
}

std::string datosh_of(const Deletion& d) {
  std::string out = kSession + "|" + kCompany + "|\\CONTROL\\";
  for (const std::string& item : d.own) out += "|" + item;
  return out;
}

// Every record of the files a deletion deletes from, each as its prime key
// and a digest of its bytes: equal when the records are.
std::map<std::string, std::vector<std::string>> stored_of(const Deletion& d) {
  std::map<std::string, std::vector<std::string>> out;
  for (const patient_moves::MovedFile& f : d.files) {
    const size_t key_length = f.layout->keys.at(0).length;
    for (const std::string& r : records_of(f.name, *f.layout))
      out[f.name].push_back(r.substr(0, key_length) + " " + std::to_string(std::hash<std::string>{}(r)));
  }
  return out;
}

class DeletionsAtOnce : public RepairTest {
 public:
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", "20240315103000"}}}); }

 protected:
  void SetUp() override {
    RepairTest::SetUp();
    for (char d = '0'; d <= '7'; ++d) put_in(class_file(d), {});
  }
};

// The same deletion posted by one, two and four clerks at the same moment
// ends as the same requests one after another: the first deletes, the
// others answer what a repeat after it answers, and nothing else changes.
TEST_F(DeletionsAtOnce, EachDeletionPostedAtOnceEndsAsOneAfterAnother) {
  for (const Deletion& d : deletions())
    for (int clerks : {1, 2, 4})
      expect_at_once_as_in_turn(host(), d.module, {{"datosh", datosh_of(d)}}, clerks, d.lay, [&] { return stored_of(d); });
}

// A write that fails half way (a voucher file kept busy by another writer
// past the busy wait): the vouchers of the files before it are gone and the
// failure's answer names exactly those after its text; nothing else has
// changed, and the same request posted again deletes the rest.
class DeletionFailure : public DeletionsAtOnce {
 public:
  static void SetUpTestSuite() { start_demo({.settings = {{"busy-wait-ms", "200"}}}); }
};

// The keys the text names after " - BORRADOS: " (each "FACTURA-SERVICIOS
// key"), and the count of those it does not fit (" Y n MAS").
struct Named {
  std::string head;
  std::vector<std::string> keys;
  int more = 0;
};
Named named(const std::string& text) {
  Named out;
  const std::string mark = " - BORRADOS: ";
  const size_t at = text.find(mark);
  out.head = text.substr(0, at);
  if (at == std::string::npos) return out;
  std::string rest = text.substr(at + mark.size());
  const size_t tail = rest.rfind(" Y ");
  if (tail != std::string::npos && rest.size() > 4 && rest.substr(rest.size() - 4) == " MAS") {
    out.more = std::stoi(rest.substr(tail + 3, rest.size() - 4 - tail - 3));
    rest = rest.substr(0, tail);
  }
  size_t from = 0;
  while (from < rest.size()) {
    size_t end = rest.find("; ", from);
    if (end == std::string::npos) end = rest.size();
    const std::string entry = rest.substr(from, end - from);
    EXPECT_EQ(entry.rfind("FACTURA-SERVICIOS ", 0), 0u) << entry;
    out.keys.push_back(entry.substr(entry.find(' ') + 1));
    from = end + 2;
  }
  return out;
}

TEST_F(DeletionFailure, AnAnnulmentThatFailsHalfWayNamesWhatWent) {
  struct Case {
    char busy;     // the class file kept busy
    int per_file;  // vouchers of the invoice in each class file
  } cases[] = {{'0', 2}, {'3', 2}, {'7', 2}, {'1', 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.busy) + " " + std::to_string(c.per_file));
    put_headers({{"P000123", "0"}});
    std::set<std::string> before_busy;
    for (char d = '0'; d <= '7'; ++d) {
      std::vector<Record> list;
      for (int n = 1; n <= c.per_file; ++n) {
        list.push_back(of_invoice("01" + std::string(1, d) + digits(n, 6), "P000123"));
        if (d < c.busy) before_busy.insert("01" + std::string(1, d) + digits(n, 6));
      }
      list.push_back(of_invoice("01" + std::string(1, d) + "999999", "P000124"));
      put_in(class_file(d), list);
    }
    std::map<char, std::set<std::string>> laid;
    for (char d = '0'; d <= '7'; ++d) laid[d] = keys_in(class_file(d));
    const patient_moves::MovedFile busy{class_file(c.busy), &rec::FACTURA_SERVICIOS};
    ErrorPage p;
    {
      patient_moves::BusyFile held(busy, patient_moves::stranger(busy));
      ASSERT_TRUE(held.held()) << held.why();
      p = error_page(repair("voucher-bulk-annul", {"P000123"}).body);
    }
    ASSERT_TRUE(p.parsed);
    EXPECT_EQ(p.statuscode, "30");
    EXPECT_EQ(p.programa_id, "voucher-bulk-annul");
    const std::string text(rtrim(p.datosrecibidos));
    const Named n = named(text);
    EXPECT_EQ(n.head, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACSA-" + std::string(1, c.busy) + ".DAT");
    EXPECT_LE(text.size(), 1000u);
    // What the text names, and counts, is exactly what went.
    std::set<std::string> gone;
    for (char d = '0'; d <= '7'; ++d)
      for (const std::string& k : laid[d])
        if (!keys_in(class_file(d)).count(k)) gone.insert(k);
    EXPECT_EQ(gone, before_busy);
    EXPECT_EQ(n.keys.size() + static_cast<size_t>(n.more), gone.size());
    for (const std::string& k : n.keys) EXPECT_EQ(gone.count(k), 1u) << k;
    EXPECT_EQ(std::set<std::string>(n.keys.begin(), n.keys.end()).size(), n.keys.size());
    // The rest goes with the request posted again.
    EXPECT_EQ(filled_lines_of(repair("voucher-bulk-annul", {"P000123"}).body).back(), "{\"LLAVE_NUM\":\"\"}]}");
    for (char d = '0'; d <= '7'; ++d)
      EXPECT_EQ(keys_in(class_file(d)), (std::set<std::string>{"01" + std::string(1, d) + "999999"})) << d;
  }
}

// ---- each voucher a step of its own -----------------------------------------------------

// The re-key and the header rebuild commit each voucher moved or header
// written: killed in their walk, they leave the ones before the kill done;
// the same request posted again does the rest, each once, the store as a
// run never killed leaves it.
TEST(RekeyAndRebuildKilled, WhatWasDoneBeforeTheKillStaysAndTheRerunFinishes) {
  const std::string lots = demo::Writer::company("\\CONTROL\\KQ-ARCHLOTE.DAT");
  const std::string journal = demo::Writer::company("\\CONTROL\\KQ-ARCHMOV.DAT");
  const KeptSteps cases[] = {
      // A move: the lot entry's reservation (its first a write and a rewrite,
      // then a rewrite each), the voucher written under its new key and
      // deleted under its old one, and the instant between the two files'
      // commits.
      {"voucher-rekey-post",
       repair_tool("voucher-rekey-post", {},
                   [lots, journal] {
                     Record lot(rec::ARCHIVO_LOTES);
                     lot.initialize();
                     lot.put(rec::lotes::LOTE, "84");
                     lot.set(rec::lotes::CONSECUTIVO, 1);
                     write_records(lots, rec::ARCHIVO_LOTES, {std::string(lot.bytes())});
                     write_records(journal, rec::MOVIMIENTO_DIARIO, {});
                     put_vouchers(four([](Record& v) { v.put(fs::ART(1), "I865101"); }));
                   },
                   {}, {{kVouchers, &rec::FACTURA_SERVICIOS}, {journal, &rec::MOVIMIENTO_DIARIO}}),
       counting([](const Record& v) { return v.get(fs::CL) == "4"; }), 4, 10, 2},
      {"bill-from-vouchers-rebuild",
       repair_tool("bill-from-vouchers-rebuild", {},
                   [] {
                     write_records(kHeaders, rec::ARCHIVO_NUMERACION, {});
                     std::vector<Record> v = four([](Record&) {});
                     for (size_t i = 0; i < v.size(); ++i) v[i].put(fs::FACTURA, "E00000" + std::to_string(i + 1));
                     put_vouchers(v);
                   },
                   {}, {{kVouchers, &rec::FACTURA_SERVICIOS}, {kHeaders, &rec::ARCHIVO_NUMERACION}}),
       counting([](const Record&) { return true; }, kHeaders, rec::ARCHIVO_NUMERACION), 4, 3, 2},
  };
  for (const KeptSteps& k : cases) expect_steps_kept(k);
}

}  // namespace
}  // namespace ips::test
