// invoice-header-update and shipment-date-update over HTTP: the fifteen
// fields of a header overwritten and every other byte kept, the amounts'
// forms as a table, the truncated request; the filing of one invoice with
// its due dates as a table, of a remittance's invoices over the whole list,
// the electronic submission's result, the remittance date query with the
// payer's checks, the year file check; both endpoints' changes to one header
// at once.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "records/archivo-envios.h"
#include "records/archivo-terceros.h"
#include "records/regcont.h"
#include "tests/e2e/catalogue_list_support.h"
#include "tests/e2e/invoice_header_support.h"
#include "tests/e2e/invoice_listing_support.h"

namespace ips::test {
namespace {

using namespace listing;
namespace t = rec::terceros;
namespace e = rec::envios;

// kUpdate and kFiling name the endpoint in the request and also come back as the identifier after
// "00|" in a good answer, so one constant serves both sides of a check.
constexpr const char* kUpdate = "invoice-header-update";
constexpr const char* kFiling = "shipment-date-update";
const std::vector<std::string> kDone = {"\"PROCESO TERMINADO\""};

// The lines of a list answer without their trailing blanks, blank ones left
// out, after checking its status and identifier (the listing pages show them
// on the first line).
std::vector<std::string> answered(const Response& r, const std::string& identifier) {
  // The check on the first line does not stop the helper: a refused request fails here and its
  // remaining lines are still returned, so the comparison with kDone shows them too.
  std::vector<std::string> lines = lines_of(r.body);
  EXPECT_EQ(lines.at(0), "00|" + identifier) << r.body.substr(0, 300);
  std::vector<std::string> out;
  for (size_t k = 1; k < lines.size(); ++k)
    if (!rtrim(lines[k]).empty()) out.emplace_back(rtrim(lines[k]));
  return out;
}

// A header whose every byte is set, so that a byte the endpoint should not
// touch shows when it does.
Record seeded_header(std::string_view key) {
  // The stored day 15 matters to the update test: the request carries only year 2024 and month 05,
  // so the field must end as 20240515.
  Record h = busy_header(key);
  h.put(n::FECHAGLOSA_NUM, "20190715");
  h.put(n::ESTADO_NUM, "0");
  return h;
}

// Reads the file again on each call, so a test sees what the endpoint wrote and not a copy from
// before the request. Take the "before" record ahead of the call.
Record header_now(std::string_view key) {
  for (const Record& r : records_in(company(rec::ARCHIVO_NUMERACION), rec::ARCHIVO_NUMERACION))
    if (r.get(n::LLAVE_NUM) == key) return r;
  // ADD_FAILURE does not end the test. The empty record returned next only lets the caller's
  // comparisons run on and fail in their turn.
  ADD_FAILURE() << "no header " << key;
  return Record(rec::ARCHIVO_NUMERACION);
}

// Writes the whole header file anew: headers laid earlier are gone, along with whatever an
// endpoint changed in them.
void lay(const std::vector<Record>& headers) {
  std::vector<std::string> raws;
  for (const Record& h : headers) raws.emplace_back(h.bytes());
  write_records(company(rec::ARCHIVO_NUMERACION), rec::ARCHIVO_NUMERACION, raws);
}

// The nineteen items of an update: the frame's three, the key, then fifteen.
struct Update {
  // The members stand in the order of the request's items 4 to 19, and datosh_value must keep that
  // order because the endpoint knows an item by its position alone. Year and month are two items
  // but land in one stored date, so fifteen items change fourteen record fields.
  std::string key = "A000123", mark = "S", remittance = "000456", dispatch = "000789", state = "03",
              cufe = "CUFE-0123456789ABCDEF", detail = "NOTA DE DETALLE", receivables = "NOTA DE CARTERA",
              policy = "POL-778899", year = "2024", month = "05", filing = "00042", objection = "1500000",
              response = "500000", balance = "1,000,000.00", transferred = "250000";

  std::string datosh_value() const {
    return datosh({kSession, kCompany, "\\CONTROL\\", key, mark, remittance, dispatch, state, cufe, detail,
                   receivables, policy, year, month, filing, objection, response, balance, transferred});
  }
};

class HeaderUpdate : public ListingDemoTest {
 protected:
  // The second header is never the target of an update; it is there to show that a rewrite leaves
  // its neighbour as it was.
  void SetUp() override {
    ListingDemoTest::SetUp();
    lay({seeded_header("A000123"), seeded_header("A000124")});
  }
};

// The expected record is the stored one with the changed fields put over it, and the comparison is
// over all bytes. A field written by mistake therefore fails the test even if nobody thought to
// name it here.
TEST_F(HeaderUpdate, FifteenFieldsAndNothingElse) {
  const Record before = header_now("A000123");
  EXPECT_EQ(answered(call(kUpdate, Update{}.datosh_value()), kUpdate), kDone);

  Record expected = before;
  expected.put(n::SEGRIPS_NUM, "S");
  expected.put(n::ENVIO_NUM, "000456");
  expected.put(n::ELENV_NUM, "000789");
  expected.put(n::ESTCOBRO_NUM, "03");
  expected.put(n::CUFE_NUM, "CUFE-0123456789ABCDEF");
  expected.put(n::DETALLE_NUM, "NOTA DE DETALLE");
  expected.put(n::TEXTO_853, "NOTA DE CARTERA");
  expected.put(n::NROPOL_NUM, "POL-778899");
  expected.put(n::FECHAGLOSA_NUM, "20240515");  // the stored day stays
  expected.put(n::RADIC_NUM, "00042");
  expected.put(n::GLOSA_NUM, "001500000");
  expected.put(n::RESPGLOSA_NUM, "000500000");
  // This amount is kept signed, with the sign in the last digit: "@" and "A" to "I" are 0 to 9
  // when positive, "Q" to "Y" are 1 to 9 when negative. So 1,000,000 ends in "@", while the other
  // three amounts are plain digits.
  expected.put(n::GLOSADISC_NUM, "00100000@");
  expected.put(n::TRASLGLOSA_NUM, "000250000");
  EXPECT_EQ(header_now("A000123").bytes(), expected.bytes());
  EXPECT_EQ(header_now("A000124").bytes(), seeded_header("A000124").bytes());
}

TEST_F(HeaderUpdate, ItemFormsAndBlanks) {
  struct Case {
    std::string balance, stored_balance;  // item 18 and the nine signed digits
    std::string remittance, stored_remittance;
  };
  // Amounts lose their decimals without rounding and keep the lowest nine digits: "-1,234.56" is
  // -1234, stored 00000123T, and "1234567891" becomes 234567891, stored 23456789A. A minus may
  // stand before or after the number, and -0.99 is cut to a plain zero. The remittance drops its
  // sign and keeps the lowest six digits, so "1234567" is stored as 234567.
  const std::vector<Case> cases = {
      {"", "00000000@", "", "000000"},
      {"-1,234.56", "00000123T", "-12", "000012"},
      {"$ 12.99", "00000001B", "1234567", "234567"},
      {"-0.99", "00000000@", "7", "000007"},
      {"1234567891", "23456789A", "000001", "000001"},
      {"999999999-", "99999999Y", " 45 ", "000045"},
  };
  // All cases update the same header without laying it again, so each one also has to overwrite
  // the values of the case before.
  for (const Case& c : cases) {
    Update u;
    u.balance = c.balance;
    u.remittance = c.remittance;
    // An empty text item clears the stored field to blanks; it does not mean "keep what is there".
    // The checks on SEGRIPS_NUM and NROPOL_NUM below depend on this.
    u.mark = "";
    u.policy = "";
    EXPECT_EQ(answered(call(kUpdate, u.datosh_value()), kUpdate), kDone) << c.balance;
    const Record h = header_now("A000123");
    EXPECT_EQ(h.get(n::GLOSADISC_NUM), c.stored_balance) << c.balance;
    EXPECT_EQ(h.get(n::ENVIO_NUM), c.stored_remittance) << c.remittance;
    EXPECT_EQ(h.get(n::SEGRIPS_NUM), " ");
    EXPECT_EQ(h.get(n::NROPOL_NUM), std::string(30, ' '));
  }
}

TEST_F(HeaderUpdate, RefusedRequestsChangeNothing) {
  const std::string before(header_now("A000123").bytes());
  // Eighteen items: the transferred amount is missing.
  const std::string truncated = datosh({kSession, kCompany, "\\CONTROL\\", "A000123", "S", "000456", "000789", "03",
                                        "CUFE", "D", "R", "P", "2024", "05", "00042", "1", "2", "3"});
  // A short request and an unknown key get the same answer, so only the comparison of the bytes
  // afterwards shows that the eighteen items that did arrive were not written.
  expect_error_page(call(kUpdate, truncated), "KQ-1", "01", "ERROR");
  Update absent;
  absent.key = "A999999";
  expect_error_page(call(kUpdate, absent.datosh_value()), "KQ-1", "01", "ERROR");
  EXPECT_EQ(header_now("A000123").bytes(), before);

  // The header file stays missing for the rest of this test. The later answers about the session
  // and the web configuration therefore also show that both are checked before the header file is
  // opened.
  remove_file(company(rec::ARCHIVO_NUMERACION));
  expect_error_page(call(kUpdate, Update{}.datosh_value()), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-NUMER.DAT",
                    "invoice-header-update-NUM");
  expect_error_page(call(kUpdate, datosh({kUnknownSession, kCompany, "\\CONTROL\\", "A000123"})), "KQ-2", "UM",
                    kUnknownSession);
  // A missing web configuration is made and answered; a blank one the same.
  remove_file(kUsunet);
  expect_error_page(call(kUpdate, Update{}.datosh_value()), "KQ-2", "Falta configurar usuarios", "Kq");
  // The first call leaves one record in the web configuration. It is blank, so the second call
  // finds the file but gives the same answer.
  EXPECT_EQ(records_of(kUsunet, rec::ARCHIVO_USUNET).size(), 1u);
  expect_error_page(call(kUpdate, Update{}.datosh_value()), "KQ-2", "Falta configurar usuarios", "Kq");
}

// ---- shipment-date-update ------------------------------------------------------

struct Filing {
  // Members follow items 4 to 20 of the request. Their order also binds the tests that use
  // designated initializers, which must name members in declaration order. Prefix and number
  // together form the header key, here A000123.
  std::string option = "3", payer = "0800130907", remittance = "000456", year = "2024", prefix = "A",
              number = "000123", objection_date = "20240220", filing = "20240215", payer_number = "RAD-2024-0001",
              alternate = "20240301", period_year = "24", period_month = "02", op = "OPR1",
              cufe = "CUFE-FE-0001", fe_state = "1", fe_date = "20240216", registered = "20240217";

  std::string datosh_value() const {
    return datosh({kSession, kCompany, "\\CONTROL\\", option, payer, remittance, year, prefix, number,
                   objection_date, filing, payer_number, alternate, period_year, period_month, op, cufe, fe_state,
                   fe_date, registered});
  }
};

// These values pass all the payer's checks of the remittance query, so a test spoils just the
// field it is about. The term is three signed digits: "01E" is 15, "03@" is 30, "00Q" is -1. The
// group "05" is what the query returns as ACTIVIDAD.
Record payer(long long nit, const std::string& term) {
  Record p(rec::ARCHIVO_TERCEROS);
  p.initialize();
  p.set(t::NIT, nit);
  p.put(t::NOMBRE, "EPS SALUD TOTAL SA");
  p.put(t::DV, "7");
  p.put(t::DIRECCION, "CALLE 10 # 20-30");
  p.put(t::EMAIL, "radicacion@salud.com.co");
  p.put(t::GRUPO, "05");
  p.put(t::PLAZO, term);
  return p;
}

// Leaves this payer as the only one on file, so any other number in a request is a payer not
// found.
void lay_payer(const Record& p) {
  write_records(company(rec::ARCHIVO_TERCEROS), rec::ARCHIVO_TERCEROS, {std::string(p.bytes())});
}

// An empty string gives a file that exists but holds no record. That is another case than a
// missing file: the filing answers it with 10, not 35.
void lay_control(const std::string& raw) {
  write_records(company(rec::REGCONT), rec::REGCONT, raw.empty() ? std::vector<std::string>{} : std::vector{raw});
}

class ShipmentDates : public ListingDemoTest {
 protected:
  void SetUp() override {
    ListingDemoTest::SetUp();
    // The control record's period is 24/03 while the request's default is 24/02. The difference is
    // deliberate for the tests: it shows which of the two a filing option stores.
    lay({seeded_header("A000123"), seeded_header("A000124"), seeded_header("B000001"), seeded_header("C004500")});
    lay_payer(payer(800130907, "01E"));  // a term of 15 days
    lay_control("00000000000000002024240309");
  }
  static Response file(const Filing& f) { return call(kFiling, f.datosh_value()); }
};

// Option 3 takes the period from the request, hence month 02 and not the control record's 03.
// FECHA_RAD2 is the request's alternate date, and FECHA_1439 is computed as filing date plus term:
// 14 days reach 29 February 2024, the 15th is 1 March. Both come to 20240301 here, so the table of
// due dates is what proves the computation.
TEST_F(ShipmentDates, OneInvoiceFiledWithItsDueDate) {
  const Record before = header_now("A000123");
  EXPECT_EQ(answered(file(Filing{}), kFiling), kDone);
  Record expected = before;
  expected.put(n::FECHA_PRE, "20240215");
  expected.put(n::ANO_PERRAD, "24");
  expected.put(n::MES_PERRAD, "02");
  expected.put(n::FECHA_RAD2, "20240301");
  expected.put(n::FECHARADGLO_NUM, "20240220");
  expected.put(n::RADICACION_EXT_NUM, "RAD-2024-0001");
  expected.put(n::FECHA_RADICO, "20240217");
  expected.put(n::OPER_RADICO, "OPR1");
  expected.put(n::FECHA_1439, "20240301");
  EXPECT_EQ(header_now("A000123").bytes(), expected.bytes());
  EXPECT_EQ(header_now("A000124").bytes(), seeded_header("A000124").bytes());
}

TEST_F(ShipmentDates, DueDates) {
  struct Case {
    std::string filing, term, due;  // term: three signed digits as stored
  };
  const std::vector<Case> cases = {
      {"20240215", "01E", "20240301"},  // 15 days over the 29th of February
      {"20230215", "03@", "20230317"},  // 30 days, no leap day
      {"20240301", "00Q", "20240229"},  // a negative term goes back
      {"20241231", "00A", "20250101"},
      {"21000228", "00A", "21000301"},  // 2100 has no 29th of February
      {"20000228", "00A", "20000229"},
      {"00000000", "03@", "00000000"},  // no filing date, whatever the term
      {"20241301", "01E", "00000000"},  // no calendar date
      {"20240231", "00A", "00000000"},
  };
  // A filing date that is zero or not in the calendar does not refuse the request: the answer is
  // still the normal one and only the due date becomes zeros.
  for (const Case& c : cases) {
    lay_payer(payer(800130907, c.term));
    Filing f;
    f.filing = c.filing;
    EXPECT_EQ(answered(file(f), kFiling), kDone) << c.filing;
    EXPECT_EQ(header_now("A000123").get(n::FECHA_1439), c.due) << c.filing << " " << c.term;
  }
  // A payer not on file has no term: the due date is the filing date.
  Filing f;
  f.payer = "0000000001";
  f.filing = "120240610";  // the lowest eight digits count
  EXPECT_EQ(answered(file(f), kFiling), kDone);
  EXPECT_EQ(header_now("A000123").get(n::FECHA_1439), "20240610");
  EXPECT_EQ(header_now("A000123").get(n::FECHA_PRE), "20240610");
}

// Option 4 files each invoice named in the remittance record. The used entries lie far apart, with
// blank ones between, so a walk that stops at the first empty entry or at a missing header would
// leave B000001 and C004500 unfiled.
TEST_F(ShipmentDates, RemittanceFiledOverItsWholeList) {
  Record r(rec::ARCHIVO_ENVIOS);
  r.initialize();
  r.set(e::NUMERO, 456);
  r.put(e::FECHA, "20240210");
  r.put(e::factura(1), "A000123");
  r.put(e::factura(2), "A999999");  // no such header: passed over
  r.put(e::factura(3), "B000000");  // no number: an empty entry
  r.put(e::factura(2500), "B000001");
  r.put(e::factura(4500), "C004500");
  write_records(company(rec::ARCHIVO_ENVIOS), rec::ARCHIVO_ENVIOS, {std::string(r.bytes())});

  Filing f;
  f.option = "4";
  EXPECT_EQ(answered(file(f), kFiling), kDone);
  for (const char* key : {"A000123", "B000001", "C004500"}) {
    // Compared with option 3, FECHA_RAD2 and FECHARADGLO_NUM keep their seeded bytes although the
    // request carries both dates.
    Record expected = seeded_header(key);
    expected.put(n::FECHA_PRE, "20240215");
    expected.put(n::ANO_PERRAD, "24");  // the control record's period
    expected.put(n::MES_PERRAD, "03");
    expected.put(n::RADICACION_EXT_NUM, "RAD-2024-0001");
    expected.put(n::FECHA_RADICO, "20240217");
    expected.put(n::OPER_RADICO, "OPR1");
    expected.put(n::FECHA_1439, "20240301");
    EXPECT_EQ(header_now(key).bytes(), expected.bytes()) << key;
  }
  EXPECT_EQ(header_now("A000124").bytes(), seeded_header("A000124").bytes());

  f.remittance = "000999";
  expect_error_page(file(f), "KQ-1", "01", kFiling);
  // Without a control record there is no period to file under: nothing is
  // written.
  lay({seeded_header("A000123")});
  lay_control("");
  f.remittance = "000456";
  expect_error_page(file(f), "10", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-REGCONT.DAT", kFiling);
  EXPECT_EQ(header_now("A000123").bytes(), seeded_header("A000123").bytes());
  // The other options need no control record.
  f.option = "5";
  EXPECT_EQ(answered(file(f), kFiling), kDone);
}

// Option 5 stores only the submission's date, state and CUFE. The filing dates in the same request
// are ignored.
TEST_F(ShipmentDates, ElectronicSubmissionResult) {
  Filing f;
  f.option = "5";
  EXPECT_EQ(answered(file(f), kFiling), kDone);
  Record expected = seeded_header("A000123");
  expected.put(n::FECHAFE_NUM, "20240216");
  expected.put(n::ESTADOFE_NUM, "1");
  expected.put(n::CUFE_NUM, "CUFE-FE-0001");
  EXPECT_EQ(header_now("A000123").bytes(), expected.bytes());
  for (const char* option : {"3", "5"}) {
    f.option = option;
    f.number = "000999";
    expect_error_page(file(f), "KQ-1", "01", kFiling);
  }
}

TEST_F(ShipmentDates, RemittanceDateAndThePayersChecks) {
  Record r(rec::ARCHIVO_ENVIOS);
  r.initialize();
  r.set(e::NUMERO, 456);
  r.put(e::FECHA, "20240210");
  write_records(company(rec::ARCHIVO_ENVIOS), rec::ARCHIVO_ENVIOS, {std::string(r.bytes())});
  const std::vector<std::string> answer = {"{\"CONSULTA\":[{\"FECHA\":\"20240210\",\"ACTIVIDAD\":\"05\"}]}"};
  // Option 1 is also the fallback: another digit, an empty item and a letter all get the query's
  // answer and not an error.
  for (const char* option : {"1", "7", "", "X"}) {
    Filing f;
    f.option = option;
    EXPECT_EQ(answered(file(f), kFiling), answer) << option;
  }
  // An unknown remittance is no error for the query: its date comes back as zeros, and the payer's
  // group is still given.
  Filing f;
  f.option = "1";
  f.remittance = "000999";
  EXPECT_EQ(answered(file(f), kFiling),
            std::vector<std::string>{"{\"CONSULTA\":[{\"FECHA\":\"00000000\",\"ACTIVIDAD\":\"05\"}]}"});

  struct Case {
    std::string what, dv, address, email, second_email, number;  // number: "" for the answer line
  };
  const std::string sixty(60, 'x');
  const std::vector<Case> cases = {
      {"one @ and one .", "7", "CALLE 1", "a@b.co", "", ""},
      {"five .", "7", "CALLE 1", "a.b.c@d.e.f.g", "", ""},
      {"no check digit", " ", "CALLE 1", "a@b.co", "", "9I"},
      {"no address", "7", "", "a@b.co", "", "84"},
      {"no e-mail", "7", "CALLE 1", "", "", "2K"},
      {"no .", "7", "CALLE 1", "a@bco", "", "2K"},
      {"six .", "7", "CALLE 1", "a.b.c@d.e.f.g.h", "", "2K"},
      {"two @", "7", "CALLE 1", "a@b@c.co", "", "2K"},
      {"the second address counts", "7", "CALLE 1", "bad", "fe@salud.com", ""},
      {"a bad second address counts", "7", "CALLE 1", "a@b.co", "bad", "2K"},
      {"only 50 of the second address", "7", "CALLE 1", "a@b.co", std::string(49, 'x') + "@.co", "2K"},
  };
  for (const Case& c : cases) {
    Record p = payer(800130907, "01E");
    p.put(t::DV, c.dv);
    p.put(t::DIRECCION, c.address);
    p.put(t::EMAIL, c.email);
    p.put(t::EMAIL_FACTURA, c.second_email);
    lay_payer(p);
    if (c.number.empty())
      EXPECT_EQ(answered(file(Filing{.option = "1"}), kFiling), answer) << c.what;
    else
      expect_error_page_of(file(Filing{.option = "1"}), "KQ-1", c.number, kFiling, c.what);
  }
  // The query needs the payer on file, unlike the filing of an invoice, which goes on without a
  // term.
  expect_error_page(file(Filing{.option = "1", .payer = "0000000001"}), "KQ-1", "01", kFiling);
}

TEST_F(ShipmentDates, YearRemittanceFile) {
  // An empty file is enough: option 2 only asks whether that year's file can be opened, and a good
  // answer has no line after the status.
  write_records(demo::Writer::data("2023\\CONTROL\\ARCH-ENV.DAT"), rec::ARCHIVO_ENVIOS, {});
  EXPECT_TRUE(answered(file(Filing{.option = "2", .year = "2023"}), kFiling).empty());
  EXPECT_TRUE(answered(file(Filing{.option = "2", .year = "12023"}), kFiling).empty());  // the lowest four digits
  expect_error_page(file(Filing{.option = "2", .year = "2019"}), "35", "//DEMO/DATOS/2019/CONTROL/ARCH-ENV.DAT",
                    kFiling);
}

TEST_F(ShipmentDates, FrameAnswers) {
  expect_error_page(call(kFiling, datosh({kUnknownSession, kCompany, "\\CONTROL\\", "1"})), "KQ-2", "UM",
                    kUnknownSession);
  // A missing web configuration is not made.
  remove_file(kUsunet);
  expect_error_page(file(Filing{}), "35", "ARCHIVO-USUNET", kFiling);
  EXPECT_TRUE(records_of(kUsunet, rec::ARCHIVO_USUNET).empty());
  // A blank user item: "Vali".
  Record blank(rec::ARCHIVO_USUNET);
  blank.initialize();
  blank.put(rec::usunet::LLAVE, "0");
  write_records(kUsunet, rec::ARCHIVO_USUNET, {std::string(blank.bytes())});
  expect_error_page(file(Filing{}), "Vali", "Falta configurar usuario", "Kq");
}

// Each endpoint reads the header for update and rewrites it through that
// open: run at once on the same headers, neither loses the other's fields.
TEST_F(HeaderUpdate, ConcurrentChangesOfOneHeaderBothStay) {
  // The fixture is the update's, which lays headers only; the filing also needs the payer's term
  // for the due date checked at the end.
  lay_payer(payer(800130907, "01E"));
  lay_control("00000000000000002024240309");
  std::vector<Record> headers;
  for (int k = 0; k < 12; ++k) headers.push_back(seeded_header("D0000" + digits(k, 2)));
  lay(headers);
  std::vector<std::thread> threads;
  for (int k = 0; k < 12; ++k) {
    const std::string key = "D0000" + digits(k, 2);
    // The key is captured by value, since the loop's variable is gone before the thread may run.
    threads.emplace_back([key] {
      Update u;
      u.key = key;
      EXPECT_EQ(lines_of(call(kUpdate, u.datosh_value()).body).at(0), "00|invoice-header-update");
    });
    threads.emplace_back([key] {
      Filing f;
      f.prefix = key.substr(0, 1);
      f.number = key.substr(1);
      EXPECT_EQ(lines_of(call(kFiling, f.datosh_value()).body).at(0), "00|shipment-date-update");
    });
  }
  // All threads must have ended before the file is read, or a header could be seen between its two
  // changes.
  for (std::thread& th : threads) th.join();
  for (int k = 0; k < 12; ++k) {
    const Record h = header_now("D0000" + digits(k, 2));
    // The first two fields come from the update and the last two from the filing. If one endpoint
    // rewrote a header it had read before the other's change, its pair would be right and the
    // other pair would be back to the seeded bytes.
    EXPECT_EQ(h.get(n::CUFE_NUM), fit("CUFE-0123456789ABCDEF", 127)) << k;
    EXPECT_EQ(h.get(n::GLOSA_NUM), "001500000") << k;
    EXPECT_EQ(h.get(n::FECHA_PRE), "20240215") << k;
    EXPECT_EQ(h.get(n::FECHA_1439), "20240301") << k;
  }
}

}  // namespace
}  // namespace ips::test
