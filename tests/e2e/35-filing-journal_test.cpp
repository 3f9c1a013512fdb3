// filing-journal-posting over HTTP on the demo root: check mode as a table
// of control periods, schemes and companies; post mode's clean-up of every
// "R" voucher class, its positioning before anything is deleted, its walk
// (filing dates, periods, capitation, the net value and the payments) and
// the voucher lines compared with hand-computed ones; the journal held
// against a second rebuild.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/files/file_claim.h"
#include "records/archivo-usunet.h"
#include "tests/e2e/posting_support.h"

namespace ips::test {
namespace {

using namespace posting_data;

// The installation's companies C1 .. C11 and payers P1 .. P4.
const std::string kC[] = {"", "900000001", "900000002", "900000003", "900000004", "900000005", "900000006",
                          "900000007", "900000008", "900000009", "900000010", "900000011"};
constexpr long long kP3 = 800000003LL;
long long company(int n) { return std::stoll(kC[n]); }

void lay_control_year(int year, std::string_view yymmdd) {
  Record r(rec::REGCONT);
  r.initialize();
  r.set(rec::regcont::ANO_CONTROL, year);
  r.put(rec::regcont::FECHA_CONTROL, yymmdd);
  write_records(demo::Writer::company("\\CONTROL\\KQ-REGCONT.DAT"), rec::REGCONT, {std::string(r.bytes())});
}

Record journal_entry(std::string_view account, std::string_view voucher) {
  Record r(rec::MOVIMIENTO_DIARIO);
  r.initialize();
  r.put(m::CUENTA, account);
  r.put(m::COMPROBANTE, voucher);
  return r;
}

// A filed header: discharged 20210510, filed 20210520 in period 21 05, one
// value of 100000.00, payer kPayer.
Record filed(std::string_view key, std::string_view filing = "20210520", std::string_view period = "2105") {
  Record h = header(key, "20210501", "20210510");
  h.put(n::FECHA_PRE, filing);
  h.put(n::ANO_PERRAD, period.substr(0, 2));
  h.put(n::MES_PERRAD, period.substr(2, 2));
  h.set(n::VLR_FACT(1), Decimal(10000000, 2));
  return h;
}

// The filing lines of the journal: class, number, sequence, account, third
// party and amount, in voucher order.
std::vector<std::string> filing_lines() {
  std::vector<std::string> out;
  Record r(rec::MOVIMIENTO_DIARIO);
  for (const std::string& raw : records_of(kJournal, rec::MOVIMIENTO_DIARIO)) {
    r.assign(raw);
    if (r.get(m::LOTE)[0] != 'R') continue;
    out.push_back(r.str(m::COMPROBANTE) + " " + r.str(m::CUENTA) + " " + std::to_string(r.whole(m::NIT)) + " " +
                  r.num(m::VALOR).rescaled(2).str());
  }
  std::sort(out.begin(), out.end());
  return out;
}
// The raw records of entries of these accounts and vouchers.
std::vector<std::string> entries(std::initializer_list<std::pair<const char*, const char*>> list) {
  std::vector<std::string> out;
  for (const auto& [account, voucher] : list) out.push_back(std::string(journal_entry(account, voucher).bytes()));
  return out;
}
std::vector<std::string> classes_in_journal() {
  std::vector<std::string> out;
  for (const std::string& raw : records_of(kJournal, rec::MOVIMIENTO_DIARIO)) out.push_back(raw.substr(34, 2));
  std::sort(out.begin(), out.end());
  return out;
}

class FilingJournal : public DemoTest {
 public:
  static void SetUpTestSuite() {
    HostOptions o{.settings = {{"test-clock", "20240320100500"}, {"shared-file-lock-wait-ms", "300"}}};
    for (int c = 1; c <= 11; ++c) o.settings.push_back({"posting-company-c" + std::to_string(c), kC[c]});
    for (int y = 1; y <= 4; ++y)
      o.settings.push_back({"posting-payer-p" + std::to_string(y), "80000000" + std::to_string(y)});
    start_demo(o);
  }

 protected:
  void SetUp() override {
    DemoTest::SetUp();
    lay_company('5');
    lay_control_year(2021, "210531");
    lay_masters(10);
    write_records(kJournal, rec::MOVIMIENTO_DIARIO, {});
    write_records(kHeaders, rec::ARCHIVO_NUMERACION, {});
  }
  static Response filing(std::string_view mode, std::string_view closing = "20210531",
                         std::string_view window_start = "20210101", std::string_view window_end = "20211231") {
    return call("filing-journal-posting",
                datosh({kSession, kCompany, "\\CONTROL\\", mode, "OPRD", closing, window_start, window_end}));
  }
  static std::string answer(const Response& r) {
    std::vector<std::string> l = lines_of(r.body);
    if (l.size() != 1) return "lines: " + std::to_string(l.size()) + " " + r.body;
    return std::string(rtrim(l[0]));
  }
};

// ---- check mode --------------------------------------------------------------------

TEST_F(FilingJournal, CheckModeTableOfControlPeriodsSchemesAndCompanies) {
  struct Case {
    char scheme;
    long long nit;
    int year;
    const char* period;
    const char* closing;
    const char* start;  // or the error's message number
    const char* end;
  } cases[] = {
      {'3', kCompanyNit, 2021, "210531", "20210531", "20200101", "20210531"},
      {'3', kCompanyNit, 2021, "210531", "20210430", "32", nullptr},        // end after the same day of May
      {'3', kCompanyNit, 2021, "211231", "20211201", "20200101", "20211231"},  // December admits its year
      {'3', kCompanyNit, 2022, "220115", "20211231", "32", nullptr},        // ... and none of the next
      {'3', kCompanyNit, 2021, "211315", "20211231", "32", nullptr},        // month 13
      {'3', kCompanyNit, 2011, "111231", "20111231", "49", nullptr},        // before 120101
      {'3', kCompanyNit, 2012, "120101", "20120101", "19800101", "20120101"},  // the scheme's first period
      {'3', company(7), 2012, "120131", "20120131", "20100101", "20120131"},
      {'3', kCompanyNit, 2012, "120215", "20120215", "49", nullptr},        // its year, another month
      {'4', kCompanyNit, 2012, "120131", "20120131", "20110101", "20120131"},
      {'6', kCompanyNit, 2012, "120131", "20120131", "20110101", "20120131"},
      {'3', company(8), 2013, "130601", "20130601", "49", nullptr},         // C8 starts in 2014
      {'5', company(9), 2014, "140131", "20140131", "19800101", "20140131"},
      {'7', company(10), 2013, "130131", "20130131", "19800101", "20130131"},
      {'3', company(11), 2012, "121231", "20121231", "49", nullptr},
      {'2', kCompanyNit, 2012, "120131", "20120131", "20110101", "20120131"},  // no scheme period
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.scheme) + " " + std::to_string(c.nit) + " " + c.period + " " + c.closing);
    lay_company(c.scheme, " ", c.nit);
    lay_control_year(c.year, c.period);
    Response r = filing("1", c.closing);
    if (!c.end) {
      ErrorPage e = error_page(r.body);
      EXPECT_EQ(e.statuscode, "KQ-1");
      EXPECT_EQ(e.datosrecibidos, c.start);
      EXPECT_EQ(e.programa_id, "filing-journal-posting");
      continue;
    }
    const std::string want = std::string("{\"RESP\":[{\"INICIO\":\"") + c.start + "\",\"FINAL\":\"" + c.end +
                             "\",\"ESTADO\":\"04\"}]}";
    EXPECT_EQ(want.size(), 65u);
    EXPECT_EQ(answer(r), want);
  }
}

TEST_F(FilingJournal, CheckModeTellsWhetherTheJournalHoldsFilingEntries) {
  const std::string lines = "{\"RESP\":[{\"INICIO\":\"20200101\",\"FINAL\":\"20210531\",\"ESTADO\":\"";
  write_records(kJournal, rec::MOVIMIENTO_DIARIO, entries({{"1", "9A000001001"}, {"2", "S1000001001"}}));
  EXPECT_EQ(answer(filing("1")), lines + "04\"}]}");
  put_record(kJournal, rec::MOVIMIENTO_DIARIO, journal_entry("3", "RA000001001").bytes());
  for (const char* mode : {"1", "", "X"}) EXPECT_EQ(answer(filing(mode)), lines + "07\"}]}") << mode;
  EXPECT_EQ(classes_in_journal(), (std::vector<std::string>{"9A", "RA", "S1"}));
  remove_file(kJournal);
  ErrorPage e = error_page(filing("1").body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCHMOV.DAT");
  EXPECT_EQ(e.programa_id, "filing-journal-posting");
}

TEST_F(FilingJournal, FrameAnswers) {
  write_records(demo::Writer::company("\\CONTROL\\KQ-REGCONT.DAT"), rec::REGCONT, {});
  ErrorPage e = error_page(filing("1").body);
  EXPECT_EQ(e.statuscode, "10");
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-REGCONT.DAT");
  lay_control_year(2021, "210531");
  remove_file(std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT");
  e = error_page(filing("1").body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "D:/WEB/MAIN-NOVAL/DATOS/KQ-ARCHUSU.DAT");
  EXPECT_TRUE(records_of(std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT", rec::ARCHIVO_USUNET).empty());
}

// ---- post mode -------------------------------------------------------------------------

TEST_F(FilingJournal, PostModeDeletesEveryRClassAndNothingElse) {
  write_records(kJournal, rec::MOVIMIENTO_DIARIO,
                entries({{"1", "9A000001001"},
                         {"2", "RA000001001"},
                         {"3", "RA000001002"},
                         {"4", "Rp000002001"},
                         {"5", "S1000001001"}}));
  put_header(filed("B000001", "20210520", "2104"));  // not of the period: nothing new
  // The run mode is the piece's first character.
  EXPECT_EQ(answer(filing("2X")), "\"PROCESO TERMINADO\"");
  EXPECT_EQ(classes_in_journal(), (std::vector<std::string>{"9A", "S1"}));
}

TEST_F(FilingJournal, PostModeWithNoHeaderAtTheWindowStartDeletesNothing) {
  write_records(kJournal, rec::MOVIMIENTO_DIARIO, entries({{"2", "RA000001001"}}));
  put_header(filed("B000001"));
  ErrorPage e = error_page(filing("2", "", "20210511").body);
  EXPECT_EQ(e.statuscode, "KQ-1");
  EXPECT_EQ(e.datosrecibidos, "08");
  EXPECT_EQ(e.programa_id, "filing-journal-posting");
  EXPECT_EQ(classes_in_journal(), (std::vector<std::string>{"RA"}));
  // Post mode runs no period check: a control period check mode refuses.
  lay_control_year(2021, "211331");
  EXPECT_EQ(answer(filing("2", "", "20210510")), "\"PROCESO TERMINADO\"");
  EXPECT_TRUE(classes_in_journal().empty());
}

// Scheme 5, control period 21 05 (selection mode 0): the headers of the
// period, their net value and payments, and the voucher lines.
TEST_F(FilingJournal, PostModeWalkAndLinesByControlPeriod) {
  Record h1 = filed("B000001");
  h1.set(n::VLR_FACT(2), Decimal(5000000, 2));
  h1.set(n::COPAGOS_NUM, 20000);
  h1.put(n::FECHA_ABON(1), "20210520");
  h1.set(n::VLR_ABON(1), Decimal(-3000000, 2));  // on the filing date: added
  h1.put(n::FECHA_ABON(2), "20210521");
  h1.set(n::VLR_ABON(2), Decimal(-1000000, 2));  // the day after: not
  put_header(h1);
  Record h2 = filed("D000002", "20210520", "0000");  // the period taken from the filing date
  h2.put(n::FECHA_ABON(3), "        ");
  h2.set(n::VLR_ABON(3), Decimal(-100, 2));         // a blank date counts
  put_header(h2);
  put_header(filed("F000003", "20210520", "2104"));  // another period
  Record h4 = filed("G000004");
  h4.put(n::ESTADO_NUM, "2");
  put_header(h4);
  Record h5 = filed("H000005");
  h5.put(n::FACTCAPIT_NUM, "H000099");  // a child of another invoice's capitation
  put_header(h5);
  put_header(filed("I000006", "20210020"));  // filing month 00
  Record h7 = filed("J000007");
  h7.set(n::NIT_NUM, 123LL);  // not in the third-party file: group 00
  put_header(h7);
  Record h8 = filed("K000008", "20210301");
  h8.put(n::FECHA_RAD2, "20210520");  // a later second filing date: payments up to it
  h8.put(n::FECHA_ABON(1), "20210510");
  h8.set(n::VLR_ABON(1), Decimal(-5000, 2));
  put_header(h8);
  Record h9 = filed("L000009");
  h9.set(n::VLR_FACT(1), Decimal(0, 2));  // nothing to post
  put_header(h9);
  Record h10 = filed("M000010");
  h10.put(n::FECHA_RET, "20201231");  // discharged before the window
  put_header(h10);
  put_header(filed("C000011"));  // prefix C has no voucher class
  Record h12 = filed("N000012");
  h12.put(n::FACTCAPIT_NUM, "N000012");  // a capitation invoice itself goes on
  put_header(h12);

  EXPECT_EQ(answer(filing("2")), "\"PROCESO TERMINADO\"");
  const std::string p = " " + std::to_string(kPayer) + " ";
  EXPECT_EQ(filing_lines(), (std::vector<std::string>{
                                "RB000001001 13012506010" + p + "100000.00",
                                "RB000001002 13012406010" + p + "-100000.00",
                                "RD000002001 13012506010" + p + "99999.00",
                                "RD000002002 13012406010" + p + "-99999.00",
                                "RJ000007001 13012506025 123 100000.00",
                                "RJ000007002 13012406025 123 -100000.00",
                                "RK000008001 13012506010" + p + "99950.00",
                                "RK000008002 13012406010" + p + "-99950.00",
                                "RN000012001 13012506010" + p + "100000.00",
                                "RN000012002 13012406010" + p + "-100000.00",
                            }));
  // Both lines of a voucher from one record: only account, amount and
  // sequence differ.
  Record a = journal_record("RB000001001"), b = journal_record("RB000001002");
  EXPECT_EQ(a.str(m::DOCUMENTO), "B000001");
  EXPECT_EQ(a.str(m::FECHA), "210531");
  EXPECT_EQ(a.str(m::COSTO), "0000");
  EXPECT_EQ(a.str(m::TIPO_DOC), "RADICA");
  EXPECT_EQ(a.str(m::DETALLE), fit("RADICACION DE FACTURAS", 50));
  EXPECT_EQ(a.str(m::PREFIJO_FACT), "B");
  EXPECT_EQ(a.str(m::OPERADOR), "OPRD");
  EXPECT_EQ(a.str(m::FECHA_2201), "240320");
  EXPECT_EQ(a.str(m::TEXTO_2207), "1005");
  std::string x(a.bytes()), y(b.bytes());
  for (const Field& f : {m::CUENTA, m::VALOR, m::SECUENCIA}) {
    x.replace(f.offset, f.width, f.width, ' ');
    y.replace(f.offset, f.width, f.width, ' ');
  }
  EXPECT_EQ(x, y);
}

// Selection mode 1 (scheme 3 in its first period): the filing-date window,
// the date floor of 2012 and the voucher classes by number.
TEST_F(FilingJournal, PostModeWalkByFilingDateWindow) {
  lay_company('3');
  lay_control_year(2012, "120131");
  put_header(filed("P000001", "20110515", "1105"));   // floored to 20120100
  put_header(filed("P500002", "20120105", "1201"));   // above 499000: reduced class
  put_header(filed("A000003", "20120201", "1202"));   // after the window end
  Record h4 = filed("T000004", "20110101", "1101");
  h4.put(n::FECHA_RAD2, "20120110");                  // replaced by the second date, after the window
  put_header(h4);
  EXPECT_EQ(answer(filing("2", "", "20210101", "20111231")), "\"PROCESO TERMINADO\"");
  EXPECT_EQ(filing_lines(), (std::vector<std::string>{}));
  const std::string p = " " + std::to_string(kPayer) + " ";
  EXPECT_EQ(answer(filing("2", "", "20210101", "20120105")), "\"PROCESO TERMINADO\"");
  EXPECT_EQ(filing_lines(), (std::vector<std::string>{
                                "RP000001001 13061000001" + p + "100000.00",
                                "RP000001002 13051000001" + p + "-100000.00",
                                "Rp500002001 13061000001" + p + "100000.00",
                                "Rp500002002 13051000001" + p + "-100000.00",
                            }));
}

// Companies and groups of the walk's and the entry step's rules.
TEST_F(FilingJournal, PostModeCompanyRules) {
  struct Case {
    const char* what;
    char scheme;
    long long nit;
    int group;
    Decimal value, payment, copay;  // payment on the filing date
    bool capitation;
    std::vector<std::string> lines;
  } cases[] = {
      {"zero amount, C6: the value table", '5', company(6), 10, Decimal(50000, 2), Decimal(-50000, 2), {}, false,
       {"RB000001001 13012506010 P 500.00", "RB000001002 13012406010 P -500.00"}},
      {"zero amount, other company", '5', kCompanyNit, 10, Decimal(50000, 2), Decimal(-50000, 2), {}, false, {}},
      {"negative, C2", '5', company(2), 10, Decimal(50000, 2), Decimal(-80000, 2), {}, false,
       {"RB000001001 13012506010 P -300.00", "RB000001002 13012406010 P 300.00"}},
      {"C3, group 27, no net value", '6', company(3), 27, Decimal(0, 2), {}, {}, false, {}},
      {"C3, group 27, paid to zero", '6', company(3), 27, Decimal(50000, 2), Decimal(-50000, 2), {}, false,
       {"RB000001001 13191600001 P 500.00", "RB000001002 13191600001 P -500.00"}},
      {"scheme 6 capitation: the net value", '6', kCompanyNit, 21, Decimal(80000, 2), Decimal(-30000, 2), {}, true,
       {"RB000001001 13190200001 P 800.00", "RB000001002 13190100001 P -800.00"}},
      {"scheme 6 group 38, C2 and P3", '6', company(2), 38, Decimal(80000, 2), {}, {}, false,
       {"RB000001001 13192000003 P 800.00", "RB000001002 13191900003 P -800.00"}},
      {"scheme 4 group 46", '4', kCompanyNit, 46, Decimal(80000, 2), {}, {}, false,
       {"RB000001001 14093200003 P 800.00", "RB000001002 14091800003 P -800.00"}},
      {"scheme 7 group 60", '7', kCompanyNit, 60, Decimal(80000, 2), {}, Decimal::whole(100), false,
       {"RB000001001 13022506060 P 700.00", "RB000001002 13022506060 P -700.00"}},
      {"scheme 3 group 33", '3', kCompanyNit, 33, Decimal(80000, 2), {}, {}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lay_company(c.scheme, " ", c.nit);
    write_records(demo::Writer::company("\\CONTROL\\KQ-ARCHTER.DAT"), rec::ARCHIVO_TERCEROS,
                  {std::string(third_party(kP3, "EPS P3", c.group).bytes())});
    write_records(kJournal, rec::MOVIMIENTO_DIARIO, {});
    Record h = filed("B000001");
    h.set(n::NIT_NUM, kP3);
    h.set(n::VLR_FACT(1), c.value);
    h.set(n::COPAGOS_NUM, c.copay);
    h.put(n::FECHA_ABON(1), "20210520");
    h.set(n::VLR_ABON(1), c.payment);
    if (c.capitation) h.put(n::FACTCAPIT_NUM, "B000001");
    write_records(kHeaders, rec::ARCHIVO_NUMERACION, {std::string(h.bytes())});
    ASSERT_EQ(answer(filing("2")), "\"PROCESO TERMINADO\"");
    std::vector<std::string> want;
    for (std::string l : c.lines) want.push_back(replace_text(l, " P ", " " + std::to_string(kP3) + " "));
    EXPECT_EQ(filing_lines(), want);
  }
}

// Two rebuilds of one journal never interleave: the second waits for the
// first, then gives up with "51".
TEST_F(FilingJournal, PostModeHoldsTheJournal) {
  put_header(filed("B000001"));
  files::FileClaim other;
  ASSERT_EQ(other.take(kJournal, 0), files::status::kOk);
  ErrorPage e = error_page(filing("2").body);
  EXPECT_EQ(e.statuscode, "51");
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCHMOV.DAT");
  EXPECT_TRUE(filing_lines().empty());
  other.release();
  EXPECT_EQ(answer(filing("2")), "\"PROCESO TERMINADO\"");
  EXPECT_EQ(filing_lines().size(), 2u);
  EXPECT_EQ(other.take(kJournal, 0), files::status::kOk);
}

}  // namespace
}  // namespace ips::test
