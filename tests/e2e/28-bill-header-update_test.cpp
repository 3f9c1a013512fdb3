// The invoice header's month values over HTTP on the demo root: the months
// rebuilt from the vouchers across years, the payer rules, the coverage
// alerts of "T" invoices, and the faults it answers (a missing header, a
// full table).
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "records/archivo-numeracion.h"
#include "records/factura-servicios.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {

namespace n = rec::numeracion;
namespace fs = rec::factura_servicios;
const char* kId = "bill-header-update";
const std::string kHeaders = demo::Writer::company("\\CONTROL\\KQ-NUMER.DAT");
const std::string kVouchers = demo::Writer::company("\\CONTROL\\KQ-FACSA.DAT");

struct Month {
  int year, month;
  long long cents;
  bool operator==(const Month&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Month& m) { return o << m.year << "-" << m.month << ":" << m.cents; }

Record header(std::string_view key, std::string_view date1, std::string_view date2, std::vector<Month> months = {}) {
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(n::LLAVE_NUM, key);
  h.put(n::FECHA_ING, date1);
  h.put(n::FECHA_RET, date2);
  h.put(n::DESCRIP_NUM, "PAGADOR DE PRUEBA");
  for (size_t e = 0; e < months.size(); ++e) {
    h.set(n::ANO_FACT(static_cast<int>(e) + 1), months[e].year);
    h.set(n::MES_FACT(static_cast<int>(e) + 1), months[e].month);
    h.set(n::VLR_FACT(static_cast<int>(e) + 1), Decimal(months[e].cents, 2));
  }
  return h;
}

Record stored(std::string_view key) {
  Record h(rec::ARCHIVO_NUMERACION);
  for (const std::string& raw : records_of(kHeaders, rec::ARCHIVO_NUMERACION))
    if (raw.compare(0, 7, key) == 0) h.assign(raw);
  return h;
}

std::vector<Month> months_of(const Record& h, int count = 10) {
  std::vector<Month> out;
  for (int e = 1; e <= count; ++e)
    out.push_back({static_cast<int>(h.whole(n::ANO_FACT(e))), static_cast<int>(h.whole(n::MES_FACT(e))),
                   static_cast<long long>(h.num(n::VLR_FACT(e)).rescaled(2).units())});
  return out;
}

// A voucher of `invoice` dated `date` whose item lines hold `cents`.
void voucher(std::string_view key, std::string_view invoice, std::string_view date, std::vector<long long> cents,
             long long discount = 0, long long vat = 0) {
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(fs::LLAVE, key);
  v.put(fs::FECHA, date);
  v.put(fs::FACTURA, invoice);
  for (size_t i = 0; i < cents.size(); ++i) v.set(fs::VLR(static_cast<int>(i) + 1), Decimal(cents[i], 2));
  v.set(fs::VALOR_DES_CON_SIGNO, Decimal(discount, 2));
  v.set(fs::VLR_IVA, Decimal(vat, 2));
  put_record(kVouchers, rec::FACTURA_SERVICIOS, v.bytes());
}

std::vector<Month> with_empty(std::vector<Month> m) {
  m.resize(10, Month{0, 0, 0});
  return m;
}

class BillHeaderUpdate : public DemoTest {
 protected:
  static std::string update(std::string_view invoice, std::string_view period = "200101",
                            std::string_view nit = "800123456", std::string_view wage = "877803") {
    return std::string(rtrim(call(kId, datosh({kSession, kCompany, "XX", "XXXX", invoice, period, nit, wage})).body));
  }
};

// The request's year from the vouchers alone, months of other years kept
// while current, the cents dropped per addition, entries 11 to 20 and the
// header's other fields untouched.
TEST_F(BillHeaderUpdate, MonthsAcrossYears) {
  Record h = header("C000500", "20200115", "20200120",
                    {{2019, 12, 10000}, {2019, 11, 5000}, {2020, 3, 99900}, {2018, 5, 0}, {2019, 12, 7000}});
  h.set(n::ANO_FACT(11), 2015);
  h.set(n::MES_FACT(11), 1);
  h.set(n::VLR_FACT(11), Decimal(7700, 2));
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes());
  voucher("015000501", "C000500", "20200110", {1099, 1099});
  voucher("015000502", "C000500", "20200205", {10000, 5050}, 5000, 1999);
  voucher("015000503", "C000500", "20190701", {12345});
  voucher("015000504", "C000500", "20200120", {500});
  voucher("015000505", "C000501", "20200120", {800});
  EXPECT_EQ(update("C000500"), "00");
  Record after = stored("C000500");
  EXPECT_EQ(months_of(after), with_empty({{2019, 12, 10000}, {2020, 1, 2500}, {2020, 2, 11900}}));
  EXPECT_EQ(months_of(after, 11).back(), (Month{2015, 1, 7700}));
  EXPECT_EQ(after.str(n::DESCRIP_NUM), h.str(n::DESCRIP_NUM));
  // A second run changes nothing.
  const std::string once(after.bytes());
  EXPECT_EQ(update("C000500"), "00");
  EXPECT_EQ(std::string(stored("C000500").bytes()), once);
}

// The prefixes of the dated list book every voucher under the invoice's
// date (or its admission date when that month is zero); C, E, P, T and U
// keep each voucher's own.
TEST_F(BillHeaderUpdate, DatedPrefixes) {
  for (auto [key, date2, want] : {std::tuple{"A000510", "20200320", Month{2020, 3, 300}},
                                  std::tuple{"B000510", "20200020", Month{2020, 2, 300}},
                                  std::tuple{"U000510", "20200320", Month{2020, 1, 100}}}) {
    SCOPED_TRACE(key);
    put_record(kHeaders, rec::ARCHIVO_NUMERACION, header(key, "20200215", date2).bytes());
    voucher(std::string("01") + "5" + std::string(key).substr(1), key, "20200105", {100});
    voucher(std::string("02") + "5" + std::string(key).substr(1), key, "20200305", {200});
    EXPECT_EQ(update(key), "00");
    EXPECT_EQ(months_of(stored(key))[0], want);
  }
}

// Years: 91 and above the 1900s, 90 and below the 2000s.
TEST_F(BillHeaderUpdate, TwoDigitYears) {
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, header("C000520", "20900101", "20900101").bytes());
  voucher("015000521", "C000520", "20900110", {100});
  voucher("015000522", "C000520", "19910110", {200});
  EXPECT_EQ(update("C000520", "900101"), "00");
  EXPECT_EQ(months_of(stored("C000520"))[0], (Month{2090, 1, 100}));
  // The other year's month stays while current.
  EXPECT_EQ(update("C000520", "910101"), "00");
  EXPECT_EQ(months_of(stored("C000520")), with_empty({{2090, 1, 100}, {1991, 1, 200}}));
}

// The alerts of a "T" invoice against the cover of 800 daily wages: a total
// equal to a threshold matches neither side; the total counts without sign.
TEST_F(BillHeaderUpdate, CoverageAlerts) {
  struct Case {
    long long pesos;
    const char* wage;
    const char* status;
  } cases[] = {
      {500, "30", "00"},  {600, "30", "00"},  {601, "30", "8O"}, {640, "30", "00"},  {650, "30", "8P"},
      {700, "30", "8Q"},  {730, "30", "8R"},  {760, "30", "00"}, {761, "30", "8S"},  {-650, "30", "8P"},
      {18, "1", "00"},    {19, "1", "8O"},    {54, "2", "8S"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pesos) + " " + c.wage);
    put_record(kHeaders, rec::ARCHIVO_NUMERACION, header("T000700", "20200101", "20200101").bytes());
    voucher("015000701", "T000700", "20200110", {c.pesos * 100});
    EXPECT_EQ(update("T000700", "200101", "800123456", c.wage), c.status);
  }
  // Another prefix has no alerts.
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, header("C000700", "20200101", "20200101").bytes());
  voucher("015000702", "C000700", "20200110", {76100});
  EXPECT_EQ(update("C000700", "200101", "800123456", "30"), "00");
}

// A missing header answers "01" and nothing is written, whatever its
// vouchers hold; an eleventh month answers the full table and the header
// stays as it was.
TEST_F(BillHeaderUpdate, MissingHeaderAndFullTable) {
  voucher("015000801", "C000800", "20200110", {100});
  const size_t headers = records_of(kHeaders, rec::ARCHIVO_NUMERACION).size();
  EXPECT_EQ(update("C000800"), "01");
  EXPECT_EQ(update("C000899"), "01");
  EXPECT_EQ(records_of(kHeaders, rec::ARCHIVO_NUMERACION).size(), headers);

  Record h = header("C000810", "20200101", "20200101");
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes());
  for (int m = 1; m <= 11; ++m)
    voucher("0150008" + digits(m, 2), "C000810", "2020" + digits(m, 2) + "10", {100});
  EXPECT_EQ(update("C000810"), "09|" + fit("TABLA DE VALORES LLENA", 100) + "|" + kId);
  EXPECT_EQ(std::string(stored("C000810").bytes()), std::string(h.bytes()));
}

TEST_F(BillHeaderUpdate, SessionAndConfiguration) {
  const std::string other = "999999999999999ABCDEFGHIJKLMN";
  std::string body = call(kId, datosh({other, kCompany, "XX", "XXXX", "C000500", "200101", "1", "1"})).body;
  EXPECT_EQ(rtrim(body), fit("Sesion no Valida!", 50) + "| " + fit(other, 60) + "| Kq");
  remove_file(kHeaders);
  EXPECT_EQ(update("C000500"),
            "35|" + fit("\\\\DEMO\\DATOS\\EMPRESA\\CONTROL\\KQ-NUMER.DAT", 100) + "|" + kId);
  // A missing web configuration is made and answered as not configured.
  remove_file(std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT");
  EXPECT_EQ(update("C000500"), "Va|" + fit("Falta configurar usuarios", 100) + "|Kq");
  EXPECT_EQ(update("C000500"), "Va|" + fit("Falta configurar usuarios", 100) + "|Kq");
}

// The payer rules: the payer of every year, the protected payer's older
// invoices and the movement cleanup.
class BillHeaderUpdatePayers : public BillHeaderUpdate {
 public:
  static void SetUpTestSuite() {
    start_demo({.settings = {{"all-years-payer", "800123456"},
                             {"protected-payer", "800999999"},
                             {"protected-invoice-limit", "000600"},
                             {"movement-cleanup-payers", "700000001, 700000002"}}});
  }
};

TEST_F(BillHeaderUpdatePayers, AllYearsPayer) {
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, header("C000530", "20200101", "20200101").bytes());
  voucher("015000531", "C000530", "20190310", {100});
  voucher("015000532", "C000530", "20190315", {200});
  voucher("015000533", "C000530", "20200110", {300});
  voucher("015000534", "C000530", "20200111", {400});
  EXPECT_EQ(update("C000530"), "00");
  // Each voucher of another year takes an entry of its own.
  EXPECT_EQ(months_of(stored("C000530")), with_empty({{2019, 3, 100}, {2019, 3, 200}, {2020, 1, 700}}));
  // Another payer: the other year's vouchers are skipped, and its stored
  // months of March 2019 are no longer current.
  EXPECT_EQ(update("C000530", "200101", "800000000"), "00");
  EXPECT_EQ(months_of(stored("C000530")), with_empty({{2020, 1, 700}}));
}

TEST_F(BillHeaderUpdatePayers, ProtectedInvoices) {
  for (auto [key, rewritten] : {std::pair{"A000500", false}, std::pair{"A000600", true}, std::pair{"C000500", true}}) {
    SCOPED_TRACE(key);
    Record h = header(key, "20200101", "20200101");
    put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes());
    voucher(std::string("015") + std::string(key).substr(1), key, "20200110", {100});
    EXPECT_EQ(update(key, "200101", "800999999"), "00");
    EXPECT_EQ(std::string(stored(key).bytes()) != std::string(h.bytes()), rewritten);
  }
}

TEST_F(BillHeaderUpdatePayers, MovementCleanup) {
  Record h = header("C000540", "20200101", "20200101");
  auto movement = [&](int e, const char* code, const char* rest) {
    h.set(n::FECHA_ABON(e), 20200105LL);
    h.put(n::CLASE_ABON(e), code);
    h.put(n::SECU_ABON(e), std::string(code) + rest);
    h.set(n::VLR_ABON(e), Decimal(12300, 2));
  };
  movement(1, "30", "0001200ZZ");
  movement(2, "GA", "0001201ZA");
  movement(3, "GT", "0001202ZZ");
  movement(4, "40", "0001203ZZ");
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes());
  EXPECT_EQ(update("C000540", "200101", "700000002"), "00");
  Record after = stored("C000540");
  for (int e : {1, 3}) {
    EXPECT_EQ(after.get(n::FECHA_ABON(e)), "00000000") << e;
    EXPECT_TRUE(is_blank(after.get(n::SECU_ABON(e)))) << e;
    EXPECT_TRUE(after.num(n::VLR_ABON(e)).is_zero()) << e;
  }
  for (int e : {2, 4}) EXPECT_EQ(after.get(n::SECU_ABON(e)), h.get(n::SECU_ABON(e))) << e;
}

}  // namespace
}  // namespace ips::test
