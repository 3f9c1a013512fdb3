// The invoice totals routines on real files: the value table store's
// character compare and its "ZZ" clearing, the value table of a year built
// from the vouchers of the eight class files, the discharge-date variant,
// the co-payments, the numbering record, and their failures.
#include <gtest/gtest.h>

#include <functional>

#include "vouchers/voucher_file.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "routines/billing/invoice-totals.h"
#include "routines/billing/invoice-value-table-store.h"
#include "tests/unit/files_test_util.h"
#include "tests/unit/frame_request_util.h"

namespace ips {
namespace {

using frame_testing::FrameTest;
namespace n = rec::numeracion;
namespace fs = rec::factura_servicios;

// fill() gives the routines this same path in two parts, server and directory, so a change here
// must be made there as well.
const std::string kCompanyRoot = "\\\\DEMO\\DATOS\\EMPRESA";
const std::string kUsuarios = kCompanyRoot + "\\CONTROL\\KQ-ARCHUSU.DAT";
const std::string kNumer = kCompanyRoot + "\\CONTROL\\KQ-NUMER.DAT";
std::string class_file(char d) { return kCompanyRoot + voucher_class_relative(d); }

const Endpoint kProbe{"totals-probe", {}, frames::no_session_import(), frame_testing::answer_probe};

// A template because the value table store takes a block type of its own, while the other routines
// share InvoiceBlock.
template <class Block>
void fill(Block& b, std::string_view invoice) {
  b.set_server("\\\\DEMO\\DATOS");
  b.set_directory("\\EMPRESA");
  b.set_invoice(invoice);
}

// An entry of the value table: year, month, amount in cents.
std::string entry(int year, int month, long long cents) {
  // The fields are set in slot 1 of a scratch record and its 20 characters cut out, so the text
  // has the record's own encoding, sign included, and can be compared with any other slot.
  Record r(rec::ARCHIVO_NUMERACION);
  r.set(n::ANO_FACT(1), year);
  r.set(n::MES_FACT(1), month);
  r.set(n::VLR_FACT(1), Decimal(cents, 2));
  return r.str(at(n::fact_at(1), 20));
}
// An empty slot holds a signed zero, which is not the same text as twenty plain zeros; the store
// test relies on that difference.
const std::string kEmpty = entry(0, 0, 0);

// Most tests lay a header and some vouchers, run a routine through call(), and compare the
// returned code and message as well as the header read back by stored(). SetUp provides a company,
// a bare header Q000001 and the eight class files, which stay empty until a test adds vouchers.
// Headers are compared as characters rather than numbers, because the routines are expected to
// leave untouched entries exactly as they were.
class InvoiceTotals : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    lay_frame(frame_testing::kWebFolder);
    company(900111222);
    Record h(rec::ARCHIVO_NUMERACION);
    h.initialize();
    h.put(n::LLAVE_NUM, "Q000001");
    put(kNumer, rec::ARCHIVO_NUMERACION, h.bytes());
    for (char d = '0'; d <= '7'; ++d) empty(class_file(d), rec::FACTURA_SERVICIOS);
  }
  void TearDown() override {
    // The setting outlives the test that changes it. A client list left behind would make the
    // store clear ZZ entries in later tests that expect them kept.
    settings::set("zz-clearing-clients", "");
    FrameTest::TearDown();
  }
  static void company(long long nit) {
    Record c(rec::ARCHIVO_USUARIOS);
    c.initialize();
    c.set(rec::usuarios::NIT, nit);
    put(kUsuarios, rec::ARCHIVO_USUARIOS, c.bytes());
  }
  // Writing under a key already on file replaces that record, so a test that lays Q000001
  // overrides the bare header from SetUp.
  static void header(const Record& h) { put(kNumer, rec::ARCHIVO_NUMERACION, h.bytes()); }
  // Reads by key through a file handle of its own, apart from the routine under test. A failed
  // open or read is reported with the test going on, so later mismatches in the same test may only
  // follow from it.
  static Record stored(std::string_view key) {
    files::RecordFile f(rec::ARCHIVO_NUMERACION.spec());
    Record h(rec::ARCHIVO_NUMERACION);
    h.put(n::LLAVE_NUM, key);
    EXPECT_TRUE(f.open(kNumer, files::OpenMode::Input).ok());
    EXPECT_TRUE(f.read(h.data()).ok()) << key;
    f.close();
    return h;
  }
  // A voucher of `invoice`: line 1 of `cents`, line 30 of 1.00.
  static Record voucher_record(std::string_view key, std::string_view invoice, std::string_view date, long long cents,
                               long long discount = 0, long long vat = 0, long long copay = 0) {
    Record v(rec::FACTURA_SERVICIOS);
    v.initialize();
    v.put(fs::LLAVE, key);
    v.put(fs::FACTURA, invoice);
    v.put(fs::FECHA, date);
    v.set(fs::VLR(1), Decimal(cents, 2));
    v.set(fs::VLR(30), Decimal(100, 2));
    v.set(fs::VALOR_DES, Decimal(discount, 2));
    v.set(fs::VLR_IVA, Decimal(vat, 2));
    // Unlike the other amounts, the co-payment is given in whole units and not in cents.
    v.set(fs::COPAGO_ESTIM, copay);
    return v;
  }
  // The same in the class file of its key.
  static void voucher(std::string_view key, std::string_view invoice, std::string_view date, long long cents,
                      long long discount = 0, long long vat = 0, long long copay = 0) {
    put(kCompanyRoot + voucher_file_relative(key), rec::FACTURA_SERVICIOS,
        voucher_record(key, invoice, date, cents, discount, vat, copay).bytes());
  }
  std::string call(std::function<std::string(Request&)> fn) { return probe_answer(kProbe, std::move(fn)); }
  template <class Block>
  static std::string result(const Block& b) {
    return b.return_code() + "#" + std::string(rtrim(b.file_message())) + "#";
  }
  std::string store(std::string_view invoice, const std::vector<std::string>& entries) {
    return call([&](Request& r) {
      routines::ValueTableBlock b;
      fill(b, invoice);
      // Entry e goes to offset 20 * e. The copy takes exactly 20 characters and checks nothing, so
      // each string must be at least that long and the list must not exceed the table of ten.
      for (size_t e = 0; e < entries.size(); ++e) std::memcpy(b.table + 20 * e, entries[e].data(), 20);
      routines::INVOICE_VALUE_TABLE_STORE(r, b);
      return result(b);
    });
  }
};

TEST_F(InvoiceTotals, StoreComparesEachEntryCharacterForCharacter) {
  struct Case {
    const char* what;
    std::string stored;
    std::string given;
    bool replaced;
  };
  // The third case holds the point of the test: both texts mean zero, but their characters differ,
  // so the stored entry is replaced.
  const Case cases[] = {
      {"equal", entry(2024, 3, 12345), entry(2024, 3, 12345), false},
      {"another amount", entry(2024, 3, 12345), entry(2024, 3, 12346), true},
      {"a plain zero against the signed zero", kEmpty, std::string(20, '0'), true},
      {"another month", entry(2024, 3, 100), entry(2024, 4, 100), true},
  };
  for (const Case& c : cases) {
    Record h(rec::ARCHIVO_NUMERACION);
    h.initialize();
    h.put(n::LLAVE_NUM, "Q000001");
    h.put(at(n::fact_at(2), 20), c.stored);
    // The call supplies ten entries, so the eleventh must come through unchanged.
    h.put(at(n::fact_at(11), 20), entry(2019, 1, 777));
    // GA with ZZ is the pair that gets cleared for a listed client. SetUp's company is not listed
    // here, so the entry must survive the store.
    h.put(n::CLASE_ABON(1), "GA");
    h.put(n::COD_ABON(1), "ZZ ");
    header(h);
    // The leading empty entry is there to bring the tested one into slot 2.
    EXPECT_EQ(store("Q000001", {kEmpty, c.given}), "00##") << c.what;
    Record after = stored("Q000001");
    EXPECT_EQ(after.str(at(n::fact_at(2), 20)), c.replaced ? c.given : c.stored) << c.what;
    EXPECT_EQ(after.str(at(n::fact_at(11), 20)), entry(2019, 1, 777)) << c.what;  // past the ten
    EXPECT_EQ(after.str(n::COD_ABON(1)), "ZZ ") << c.what;                       // not a listed client
  }
}

TEST_F(InvoiceTotals, StoreClearsTheListedClientsZzEntriesOneToThree) {
  // The company of SetUp stands second, after a comma and a blank, so the list has to be read past
  // its first number.
  settings::set("zz-clearing-clients", "800000001, 900111222");
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(n::LLAVE_NUM, "Q000001");
  // Only entry 2 is to be cleared. Entry 1 has ZZX instead of ZZ and a blank, entry 3 has the
  // right code but class 1G, and entry 4 lies beyond the three that are looked at.
  const std::pair<const char*, const char*> payments[] = {{"40", "ZZX"}, {"GA", "ZZ "}, {"1G", "ZZ "}, {"GT", "ZZ "}};
  for (int e = 1; e <= 4; ++e) {
    h.put(n::CLASE_ABON(e), payments[e - 1].first);
    h.put(n::COD_ABON(e), payments[e - 1].second);
    h.set(n::VLR_ABON(e), Decimal(5000, 2));
  }
  header(h);
  EXPECT_EQ(store("Q000001", {}), "00##");
  Record after = stored("Q000001");
  // The 33 characters are the date (8), the line (11, blank but for five zeros) and the amount
  // (14). The amount ends in a plain 0 here, while the discharge-date variant leaves an @ in that
  // place.
  EXPECT_EQ(after.str(at(n::abon_at(2), 33)), "00000000   00000   00000000000000");
  for (int e : {1, 3, 4}) EXPECT_EQ(after.str(at(n::abon_at(e), 33)), h.str(at(n::abon_at(e), 33))) << e;
}

TEST_F(InvoiceTotals, StoreOfAnInvoiceNotOnFileAndOfAMissingFile) {
  // An invoice without a header is passed over without an error; the discharge-date variant
  // answers 01 in the same situation.
  EXPECT_EQ(store("Q000099", {entry(2024, 1, 1)}), "00##");
  // ASSERT stops the test if the file is still there, since the next check would then mean
  // nothing.
  ASSERT_TRUE(files::testing::remove_indexed(kNumer).ok());
  EXPECT_EQ(store("Q000001", {entry(2024, 1, 1)}), "35#" + kNumer.substr(0, 70) + "#");
}

// The vouchers of Q000001 come to 110.00, 51.00, 21.00 and 31.00, which gives the total of 213.00.
// The 31.00 belongs to 2023 and so counts in the total but not in the rebuilt table.
TEST_F(InvoiceTotals, ValueTotalsRebuildsTheYearFromTheVouchers) {
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(n::LLAVE_NUM, "Q000001");
  h.put(at(n::fact_at(1), 20), entry(2023, 12, 10000));  // another year: kept
  h.put(at(n::fact_at(2), 20), entry(2024, 1, 5000));    // the call's year: rebuilt
  h.put(at(n::fact_at(3), 20), entry(2022, 5, 0));       // zero: emptied
  header(h);
  voucher("010000001", "Q000001", "20240310", 10000, 1000, 1900);  // 100 + 1 - 10 + 19
  voucher("013000002", "Q000001", "20240325", 5000);              // 50 + 1
  voucher("014000003", "Q000001", "20240601", 2000);              // 20 + 1
  voucher("015000004", "Q000001", "20230105", 3000);              // another year: totals only
  voucher("015000005", "Q000002", "20240310", 99900);             // another invoice
  // Only the year of 240401 matters: the June voucher is counted although it is later than April.
  // Other tests pass just 24.
  EXPECT_EQ(call([](Request& r) {
              routines::InvoiceBlock b;
              fill(b, "Q000001");
              routines::BillTotals t;
              routines::BILL_VALUE_TOTALS(r, b, "240401", &t);
              return result(b) + std::string(t.value, 15) + "/" + std::string(t.discount, 15) + "/" +
                     std::string(t.vat, 15);
            }),
            "00##" + std::string("         213.00") + "/" + "          10.00" + "/" + "          19.00");
  Record after = stored("Q000001");
  EXPECT_EQ(after.str(at(n::fact_at(1), 20)), entry(2023, 12, 10000));
  // January had no voucher, so its old entry is gone and March takes the slot with 110.00 + 51.00
  // = 161.00. June then takes slot 3, which the zero entry had freed.
  EXPECT_EQ(after.str(at(n::fact_at(2), 20)), entry(2024, 3, 16100));
  EXPECT_EQ(after.str(at(n::fact_at(3), 20)), entry(2024, 6, 2100));
  for (int e = 4; e <= 10; ++e) EXPECT_EQ(after.str(at(n::fact_at(e), 20)), kEmpty) << e;
}

TEST_F(InvoiceTotals, ValueTotalsWithAFullTableStoresNothing) {
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(n::LLAVE_NUM, "Q000001");
  // Ten nonzero entries of 2023 are all kept by a rebuild of 2024, so March 2024 finds no slot.
  for (int e = 1; e <= 10; ++e) h.put(at(n::fact_at(e), 20), entry(2023, e, 100));
  header(h);
  voucher("010000001", "Q000001", "20240310", 10000);
  EXPECT_EQ(call([](Request& r) {
              routines::InvoiceBlock b;
              fill(b, "Q000001");
              routines::BILL_VALUE_TOTALS(r, b, "24");
              return result(b);
            }),
            "09#TABLA DE VALORES LLENA#");
  // The full table is noticed before anything is written, so the header keeps every byte.
  EXPECT_EQ(stored("Q000001").bytes(), h.bytes());
}

// The values of the vouchers a caller walks itself are stored as
// bill-value-totals stores those on file: the table and the totals come
// from the records the caller took, as it read them, whatever the class
// files hold by the time of the store.
TEST_F(InvoiceTotals, InvoiceValuesStoreTheVouchersAsTheCallerReadThem) {
  // The same starting header is used twice, first by the routine that reads the files and then by
  // InvoiceValues, and both answers and headers must agree.
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(n::LLAVE_NUM, "Q000001");
  h.put(at(n::fact_at(1), 20), entry(2023, 12, 10000));
  h.put(at(n::fact_at(2), 20), entry(2024, 1, 5000));
  header(h);
  voucher("010000001", "Q000001", "20240310", 10000, 1000, 1900);
  voucher("013000002", "Q000001", "20240325", 5000);
  const std::string on_file = call([](Request& r) {
    routines::InvoiceBlock b;
    fill(b, "Q000001");
    routines::BillTotals t;
    routines::BILL_VALUE_TOTALS(r, b, "24", &t);
    return result(b) + std::string(t.value, 15);
  });
  // Taken before the header is laid again, because the second run writes to the same record.
  const Record from_files = stored("Q000001");
  // Without this the second run would start from the table already rebuilt, and equal results
  // would prove little.
  header(h);
  // The caller read the second voucher at 50.00; the file holds 80.00 now.
  voucher("013000002", "Q000001", "20240325", 8000);
  EXPECT_EQ(call([](Request& r) {
              routines::InvoiceBlock b;
              fill(b, "Q000001");
              // The year is fixed first, then each voucher is taken, and store writes the table
              // and totals at the end. Reading the files at that point would give 110.00 + 81.00 =
              // 191.00 instead of 161.00.
              routines::InvoiceValues values("24");
              values.take(voucher_record("010000001", "Q000001", "20240310", 10000, 1000, 1900));
              values.take(voucher_record("013000002", "Q000001", "20240325", 5000));
              routines::BillTotals t;
              values.store(r, b, &t);
              return result(b) + std::string(t.value, 15);
            }),
            on_file);
  EXPECT_EQ(stored("Q000001").bytes(), from_files.bytes());
  // A fixed figure as well, since two runs that were wrong in the same way would still agree with
  // each other.
  EXPECT_EQ(from_files.str(at(n::fact_at(2), 20)), entry(2024, 3, 16100));
}

TEST_F(InvoiceTotals, ValueTotalsAltCountsAtDischargeAndEmptiesZzEntries) {
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(n::LLAVE_NUM, "A000001");
  h.put(n::FECHA_ING, "20240301");
  // The voucher and the admission are both in March, so an entry in May can only come from this
  // date.
  h.put(n::FECHA_RET, "20240520");
  h.put(n::CLASE_ABON(10), "50");
  // Slot 10 lies beyond the three the store looks at, and the company is not a listed client, yet
  // this routine empties the entry.
  h.put(n::COD_ABON(10), "ZZ ");
  header(h);
  voucher("010000001", "A000001", "20240310", 10000);
  auto alt = [](std::string_view key) {
    return [key](Request& r) {
      routines::InvoiceBlock b;
      fill(b, key);
      routines::BILL_VALUE_TOTALS_ALT(r, b, "24");
      return result(b);
    };
  };
  EXPECT_EQ(call(alt("A000001")), "00##");
  Record after = stored("A000001");
  EXPECT_EQ(after.str(at(n::fact_at(1), 20)), entry(2024, 5, 10100));
  EXPECT_EQ(after.str(at(n::abon_at(10), 33)), "00000000   00000   0000000000000@");
  EXPECT_EQ(call(alt("A000099")), "01#NO EXISTE LLAVE#");
}

TEST_F(InvoiceTotals, TheCallersScanOfTheHeaderFileGoesOnAfterARewrite) {
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(n::LLAVE_NUM, "P000001");
  header(h);
  voucher("010000001", "P000001", "20240310", 10000);
  EXPECT_EQ(call([](Request& r) {
              File numeracion(r, rec::ARCHIVO_NUMERACION, NameField(100, kNumer));
              numeracion.open_input();
              // The start key is not on file; the first key at or above it is P000001, the very
              // record the routine rewrites while this scan stays open.
              numeracion.rec.put(n::LLAVE_NUM, "P000000");
              std::string keys;
              if (numeracion.start(0, Relation::GreaterEqual) && numeracion.next()) keys += numeracion.rec.str(n::LLAVE_NUM);
              routines::InvoiceBlock b;
              fill(b, "P000001");
              // The rewrite must not disturb the position of the caller's file: the next read has
              // to give Q000001, without repeating P000001 or ending early.
              routines::BILL_VALUE_TOTALS_ALT(r, b, "24");
              while (numeracion.next()) keys += "," + numeracion.rec.str(n::LLAVE_NUM);
              numeracion.close();
              return result(b) + keys;
            }),
            "00##P000001,Q000001");
  // This header has no discharge date, and the value stands in March, the month of the voucher
  // itself.
  EXPECT_EQ(stored("P000001").str(at(n::fact_at(1), 20)), entry(2024, 3, 10100));
}

TEST_F(InvoiceTotals, CopaymentTotalsAndTheirLimit) {
  // 1500 in class 0 and 2500 in class 6 give 4000, stored as nine digits with leading zeros.
  voucher("010000001", "Q000001", "20240310", 100, 0, 0, 1500);
  voucher("016000002", "Q000001", "20240310", 100, 0, 0, 2500);
  auto copay = [](Request& r) {
    routines::InvoiceBlock b;
    fill(b, "Q000001");
    routines::COPAYMENT_TOTALS(r, b);
    return result(b);
  };
  EXPECT_EQ(call(copay), "00##");
  EXPECT_EQ(stored("Q000001").str(n::NUMERO_903), "000004000");
  // The sum becomes 4000 + 999999999 = 1000003999, ten digits and one too many for the field. The
  // routine refuses it, and the earlier total stays on file.
  voucher("017000003", "Q000001", "20240310", 100, 0, 0, 999999999);
  EXPECT_EQ(call(copay), "09#VALOR DE COPAGOS EXCEDE 9 DIGITOS#");
  EXPECT_EQ(stored("Q000001").str(n::NUMERO_903), "000004000");
}

TEST_F(InvoiceTotals, NumberRecordSaveWritesAMissingHeaderAndKeepsAPresentOne) {
  auto save = [](std::string_view key) {
    return [key](Request& r) {
      routines::InvoiceBlock b;
      fill(b, key);
      routines::BILL_NUMBER_RECORD_SAVE(r, b, "0800130907");
      return result(b);
    };
  };
  EXPECT_EQ(call(save("Q000002")), "00##");
  // The new header is an initialized record with only the key and the NIT filled in; the ten
  // characters 0800130907 are stored as the number 800130907.
  Record want(rec::ARCHIVO_NUMERACION);
  want.initialize();
  want.put(n::LLAVE_NUM, "Q000002");
  want.set(n::NIT_NUM, 800130907LL);
  EXPECT_EQ(stored("Q000002").bytes(), want.bytes());
  Record before = stored("Q000001");
  EXPECT_EQ(call(save("Q000001")), "00##");
  // A header already on file is left alone: the NIT passed in the call is not written to it.
  EXPECT_EQ(stored("Q000001").bytes(), before.bytes());
  // Without the company file the save fails with 35 and that file's name, cut to the 70 characters
  // of the message.
  ASSERT_TRUE(files::testing::remove_indexed(kUsuarios).ok());
  EXPECT_EQ(call(save("Q000003")), "35#" + kUsuarios.substr(0, 70) + "#");
}

}  // namespace
}  // namespace ips
