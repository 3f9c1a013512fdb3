// The budget income from the ledger over HTTP on the demo root: the period
// check, the next posting day, the income listing with its amounts and the
// budget items of the client profiles, the inconsistency text list, and the
// replacement of the days' budget income movements.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/files/file_claim.h"
#include "records/archivo-lotes.h"
#include "records/archivo-maestros.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-plan-pre.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/movimiento-diario.h"
#include "records/movimiento-pre.h"
#include "records/regcont.h"
#include "tests/e2e/voucher_detail_support.h"
#include "platform/files/file_stamps.h"

namespace ips::test {
namespace {

using nlohmann::json;
using detail::joined;
using detail::trimmed;
namespace mv = rec::movimiento_diario;
namespace mp = rec::movimiento_pre;

const char* kId = "budget-income-from-ledger";
const std::string kJournal = demo::Writer::company("\\CONTROL\\KQ-ARCHMOV.DAT");
const std::string kControl = demo::Writer::company("\\CONTROL\\KQ-REGCONT.DAT");
const std::string kCompanyFile = demo::Writer::company("\\CONTROL\\KQ-ARCHUSU.DAT");
const std::string kLots = demo::Writer::company(rec::ARCHIVO_LOTES.default_name);
const std::string kParties = demo::Writer::company("\\CONTROL\\KQ-ARCHTER.DAT");
const std::string kMasters = demo::Writer::company(rec::ARCHIVO_MAESTROS.default_name);
const std::string kInvoices = demo::Writer::company(rec::ARCHIVO_NUMERACION.default_name);
const std::string kVouchers = demo::Writer::company(rec::FACTURA_SERVICIOS.default_name);
const std::string kPlan = demo::Writer::company(rec::ARCHIVO_PLAN_PRE.default_name);
const std::string kMovements = demo::Writer::company(rec::MOVIMIENTO_PRE.default_name);
const std::string kTemp = "C:\\ZELTRIO\\TEMP\\";
const char* kClock = "20250320101500";  // the incons list of operator ADMI: ADMI101500.TXT

// Company tax numbers of the profiles, the payer and the parties the host's
// settings name.
constexpr long long kProfileA = 833333333, kProfileB = 844444444, kProfileE = 811111111, kProfileG = 822222222,
                    kNoProfile = 899999999, kPayer2 = 900200200, kParty1 = 700000001, kParty5 = 700000005;

// Spells out the blank padding of fixed-width columns in expected answers: b(6) + "150000.00" is
// an amount column of 15 characters, and b(15) is the same column for a zero amount.
std::string b(size_t n) { return std::string(n, ' '); }

// One journal line, with defaults chosen so that a test names just the account and the amount. The
// tests fill it by position, so a new field belongs at the end, or the existing initializers
// shift.
struct Line {
  const char* account;
  // Hundredths, negative for a credit: -15000000 is stored as -150000.00.
  long long cents;
  // The default party is the one SetUp stores with group 41; 0 gives a line without a party.
  long long nit = 800100100;
  // The default is an invoice header that SetUp dates in 2025, the control year. The answers show
  // the first six characters, A00010.
  const char* document = "A000101";
  const char* mark = "A";  // at 176: the invoice prefix, "C" or "E" for a service voucher
  const char* date = "250315";
  const char* lot = "01";
  const char* op = "ADMI";
  const char* type = "RC0001";  // the six characters at 49
};

// Builds the journal record of one line. The number n becomes the six-digit voucher number while
// the sequence stays 001, so the third line of lot 01 is answered as voucher 01000003.
Record journal_line(const Line& l, int n) {
  Record r(rec::MOVIMIENTO_DIARIO);
  r.initialize();
  r.put(mv::CUENTA, l.account);
  r.set(mv::NIT, l.nit);
  r.put(mv::DOCUMENTO, l.document);
  r.put(mv::FECHA, l.date);
  r.put(mv::LOTE, l.lot);
  r.put(mv::NRO_COMP, digits(n, 6));
  r.put(mv::SECUENCIA, "001");
  r.put(mv::TIPO_DOC, l.type);
  r.set(mv::VALOR, Decimal(l.cents, 2));
  r.put(mv::PREFIJO_FACT, l.mark);
  r.put(mv::OPERADOR, l.op);
  // Comes back as OPER_MOD in the listing, beside the operator in OPER_ELAB.
  r.put(mv::MARCA, "MOD1");
  return r;
}

// Replaces the whole journal, so a second call within a test starts afresh and an empty list
// leaves no lines. Voucher numbers follow the position in the list, counted from 1; inserting a
// line in the middle of a test's journal therefore changes the vouchers its expectations name.
void journal(const std::vector<Line>& lines) {
  std::vector<std::string> raw;
  for (size_t i = 0; i < lines.size(); ++i) raw.emplace_back(journal_line(lines[i], static_cast<int>(i + 1)).bytes());
  write_records(kJournal, rec::MOVIMIENTO_DIARIO, raw);
}

using detail::put;

// Rewrites the company file with its first record alone, changed to the given tax number and chart
// type. The tax number picks the client profile and the chart decides how accounts are relabelled,
// so a test can switch either between two runs over the same journal. at(0) throws when the file
// holds no record.
void company(long long nit, char chart = '6') {
  Record c(rec::ARCHIVO_USUARIOS);
  c.assign(records_of(kCompanyFile, rec::ARCHIVO_USUARIOS).at(0));
  c.set(rec::usuarios::NIT, nit);
  c.put(rec::usuarios::TIPO_EMPRESA, std::string(1, chart));
  c.put(rec::usuarios::SUCURSAL, "01");
  // Points the company at the same party file that SetUp fills through kParties; the party names
  // and groups are looked up there.
  c.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA\\CONTROL\\KQ-ARCHTER.DAT");
  write_records(kCompanyFile, rec::ARCHIVO_USUARIOS, {std::string(c.bytes())});
}

// A budget movement as another run or the receipts left it.
Record movement(const std::string& type, const std::string& document, const std::string& reference,
                const char* item = "1010201") {
  Record r(rec::MOVIMIENTO_PRE);
  r.initialize();
  r.put(mp::ITEM, item);
  // The day is taken from characters 4 and 5 of the document: "03015 " gives 250315. Year and
  // month are fixed, so "04005 " gets 250305 and differs from a March record by its document.
  r.put(mp::FECHA, "2503" + document.substr(3, 2));
  r.put(mp::TIPO, type);
  r.put(mp::DOCUMENTO, document);
  r.put(mp::REFERENCIA, reference);
  // An amount that no journal line of these tests uses. A -999.00 in an expected list therefore
  // marks a record that the run left alone, and any other amount one that it wrote.
  r.set(mp::VALOR, Decimal(-99900, 2));
  r.put(mp::CONCEPTO, "ANTERIOR");
  return r;
}

// The movements as "type document reference item amount" texts.
std::vector<std::string> movements() {
  // Turns the movement file into short texts that can be compared as a list. The document and
  // reference fields are six wide and end in a blank, which gives the spacing of "05 03015 01001
  // 1010201 -100.00".
  std::vector<std::string> out;
  for (const std::string& raw : records_of(kMovements, rec::MOVIMIENTO_PRE)) {
    Record r(rec::MOVIMIENTO_PRE);
    r.assign(raw);
    out.push_back(r.str(mp::TIPO) + " " + r.str(mp::DOCUMENTO) + r.str(mp::REFERENCIA) + std::string(rtrim(r.get(mp::ITEM))) +
                  " " + r.num(mp::VALOR).str());
  }
  // Sorted so that the expectations do not depend on the order in which the records are read.
  std::sort(out.begin(), out.end());
  return out;
}

// Reads a text list from the demo root without its line ends. A missing file gives an empty result
// just like an empty one, so a test that must tell them apart also asks file_exists.
std::vector<std::string> file_lines(const std::string& windows_name) {
  std::vector<std::string> out;
  std::ifstream in(local(windows_name));
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    out.push_back(l);
  }
  return out;
}

// Fixture of all the budget income tests. The suite starts the demo once with a fixed clock and
// the profile numbers; SetUp then lays down a small ledger world for each test, and the tests add
// a journal, send a request through run() and read the answer, the text list or the movement file.
class BudgetIncome : public ListingDemoTest {
 public:
  static void SetUpTestSuite() {
    // The clock must stay fixed because the text list is named after operator and time. The other
    // settings tie the constants above to the profiles, the payer and the parties that the rules
    // single out; without them no company number would select a profile.
    start_listing({.settings = {{"test-clock", kClock},
                                {"budget-profile-a", std::to_string(kProfileA)},
                                {"budget-profile-b", std::to_string(kProfileB)},
                                {"budget-profile-e", std::to_string(kProfileE)},
                                {"budget-profile-g", std::to_string(kProfileG)},
                                {"budget-payer-2", std::to_string(kPayer2)},
                                {"budget-party-1", std::to_string(kParty1)},
                                {"budget-party-5", std::to_string(kParty5)}}});
  }

 protected:
  // Prepares the files each test starts from: a company without profile, the open period, lots,
  // parties, account items, one budget plan item, invoices and vouchers. The base SetUp runs first
  // because company() reads the existing company record before changing it.
  void SetUp() override {
    ListingDemoTest::SetUp();
    company(kNoProfile);
    Record c(rec::REGCONT);
    c.initialize();
    c.put(rec::regcont::ANO_CONTROL, "2025");
    // The period is March 2025: a request for day 15 means 250315, and the year decides whether an
    // invoice counts as one of this year or of an earlier one.
    c.put(rec::regcont::FECHA_CONTROL, "250301");
    write_records(kControl, rec::REGCONT, {std::string(c.bytes())});
    // Lots 01 and 02 take part in the budget and 0N does not. Tests also use lots such as 11, 12
    // and A1, which are deliberately absent here.
    for (auto [lot, budget] : {std::pair{"01", "S"}, std::pair{"02", "S"}, std::pair{"0N", "N"}})
      put(kLots, rec::ARCHIVO_LOTES, [&](Record& r) {
        r.put(rec::lotes::LOTE, lot);
        r.put(rec::lotes::PRESUPUESTO, budget);
        r.put(rec::lotes::CODIGO, "01");
        r.put(rec::lotes::INGRESO, "S");
      });
    struct Party {
      long long nit;
      int group;
      const char* name;
    };
    // The four groups lead to different budget items for receivables and collections. The first
    // name is longer than the answer's column: it comes back cut to 30 characters, "EPS
    // CONTRIBUTIVA DEL VALLE S.A".
    for (const Party& p : {Party{800100100, 41, "EPS CONTRIBUTIVA DEL VALLE S.A. SUCURSAL"},
                           Party{800200200, 39, "SECRETARIA DE SALUD"}, Party{800300300, 23, "ASEGURADORA SOAT"},
                           Party{800400400, 31, "REGIMEN SUBSIDIADO"}})
      put(kParties, rec::ARCHIVO_TERCEROS, [&](Record& r) {
        r.set(rec::terceros::NIT, p.nit);
        r.put(rec::terceros::NOMBRE, p.name);
        r.set(rec::terceros::GRUPO, static_cast<long long>(p.group));
      });
    // The MASTER and ANTICIPOS items are markers: one of them in an answer shows that the
    // account's own item was used, and for which account. A collection line on 29050500001 that
    // answers MASTER04 was relabelled to 13190400001, while ANTICIPOS shows that it kept its
    // account.
    for (auto [account, item] :
         {std::pair{"41050500001", "1010201"}, std::pair{"13192200001", "MASTER22"}, std::pair{"13190400001", "MASTER04"},
          std::pair{"13192000004", "MASTER2004"}, std::pair{"29050500001", "ANTICIPOS"}})
      put(kMasters, rec::ARCHIVO_MAESTROS, [&](Record& r) {
        r.put(rec::maestros::LLAVE, rec::maestros::auxiliary_key(account));
        r.put(rec::maestros::PRESUPUESTO, item);
      });
    put(kPlan, rec::ARCHIVO_PLAN_PRE, [](Record& r) {
      r.put(rec::plan_pre::LLAVE, "1010201");
      // 43 characters long, so the answer's 40-character concept column has to cut the last three.
      r.put(rec::plan_pre::CONCEPTO, "VENTA DE SERVICIOS DE SALUD REGIMEN CONTRIB");
    });
    struct Invoice {
      const char* key;
      const char* date;
      const char* code598;
      const char* code676;
      long long payer;
    };
    // Two invoices of the control year with different payers and codes, and one of 2024. They
    // separate the rules that look at the year, at the payer and at the codes; code598 goes to
    // COSTO_NUM and code676 to DIVNUM_NUM.
    for (const Invoice& i : {Invoice{"A000101", "20250310", "01  ", "07", kPayer2},
                             Invoice{"A000102", "20250310", "0199", "  ", 900999999},
                             Invoice{"A000103", "20241120", "3800", "  ", 0}})
      put(kInvoices, rec::ARCHIVO_NUMERACION, [&](Record& r) {
        r.put(rec::numeracion::LLAVE_NUM, i.key);
        r.put(rec::numeracion::FECHA_RET, i.date);
        r.put(rec::numeracion::COSTO_NUM, i.code598);
        r.put(rec::numeracion::DIVNUM_NUM, i.code676);
        r.set(rec::numeracion::NIT_NUM, i.payer);
      });
    // A line marked "C" with document 5000202 finds its voucher under the key 015000202. Both
    // vouchers carry the same date and cost code, so a different item for 0000201 comes from the
    // leading digit of the document alone.
    for (auto [key, date] : {std::pair{"010000201", "20250301"}, std::pair{"015000202", "20250301"}})
      put(kVouchers, rec::FACTURA_SERVICIOS, [&](Record& r) {
        r.put(rec::factura_servicios::LLAVE, key);
        r.put(rec::factura_servicios::FECHA, date);
        r.put(rec::factura_servicios::COSTO, "01  ");
      });
    // Starts with an empty movement file, which also puts it back after the test that removes it.
    write_records(kMovements, rec::MOVIMIENTO_PRE, {});
    std::error_code ec;
    // The clock gives every test the same list name, so a list left by an earlier test would pass
    // for the one a later run should make. Errors are ignored here, as the folder may not exist
    // yet.
    std::filesystem::remove_all(local(kTemp), ec);
    std::filesystem::create_directories(local(kTemp), ec);
  }

  // Sends one request. Mode "3" lists, "2" asks for the next posting day, and "1" checks the
  // period, as do the other values tried here. The lot may be a family such as "*1", "****"
  // accepts every operator, and "S" as replace makes the listing rewrite the budget movements too.
  static Response run(std::string_view mode, std::string_view day, std::string_view lot = "01",
                      std::string_view replace = "", std::string_view operators = "****") {
    return call(kId, datosh({kSession, kCompany, "\\CONTROL\\", mode, day, lot, operators, "ADMI", replace}));
  }
  static std::vector<std::string> answer(const Response& r) { return trimmed(list_lines(r, kId)); }
  // The per-line objects of a listing.
  static json objects(const Response& r) {
    // The answer is split over many lines, so it is joined before parsing. The last element of
    // DATOS is a closing object with three empty lists; it is checked and dropped, leaving one
    // object per listed journal line.
    json all = json::parse(joined(answer(r)))["DATOS"];
    EXPECT_EQ(all.back(), json::parse(R"({"COMPROBANTE":[],"RESUMEN_NIT":[],"RESUMEN":[]})"));
    all.erase(all.size() - 1);
    return all;
  }
  // The budget item of each listed line in listing order, with an empty text for a line without
  // one. Position i answers the i-th listed line, which is not the i-th journal line when some
  // were left out.
  static std::vector<std::string> items(const Response& r) {
    std::vector<std::string> out;
    for (const json& o : objects(r)) out.emplace_back(rtrim(o["COMPROBANTES"]["CTA_PRESUPUESTO"].get<std::string>()));
    return out;
  }
  // Checks the error page's status code and text. It uses EXPECT, so a mismatch prints the body
  // and the test goes on.
  static void expect_error(const Response& r, const std::string& code, const std::string& text) {
    ErrorPage e = error_page(r.body);
    EXPECT_EQ(e.statuscode, code) << r.body;
    EXPECT_EQ(rtrim(e.datosrecibidos), text) << r.body;
  }
};

// ---- the period check and the next posting day ----------------------------------------

TEST_F(BudgetIncome, PeriodCheckFindsTheDayOrTheMonth) {
  journal({{"41050500001", -100000, 800100100, "A000101", "A", "250315"}});
  struct Case {
    const char* mode;
    const char* day;
    bool found;
  };
  // Day "99" is found because the month holds a line, while "00" is not, although the listing
  // takes both as the whole month. An empty or unknown mode behaves as the period check.
  for (const Case& c : {Case{"1", "15", true}, Case{"1", "16", false}, Case{"1", "99", true}, Case{"1", "00", false},
                        Case{"", "15", true}, Case{"7", "16", false}}) {
    SCOPED_TRACE(std::string(c.mode) + "/" + c.day);
    Response r = run(c.mode, c.day);
    if (c.found)
      EXPECT_EQ(answer(r), std::vector<std::string>{"\"PROCESO TERMINADO\""});
    else
      expect_error(r, "KQ-1", "08");
  }
  // With no line at all, even the whole-month check finds nothing.
  journal({});
  expect_error(run("1", "99"), "KQ-1", "08");
}

TEST_F(BudgetIncome, NextPostingDayStartsFromThePeriodsFirstDay) {
  // Two days of the period and one of the next month. The answer must be 250305, the earliest,
  // even though the listing of day 15 ran just before.
  journal({{"41050500001", -100000, 800100100, "A000101", "A", "250305"},
           {"41050500001", -100000, 800100100, "A000101", "A", "250315"},
           {"41050500001", -100000, 800100100, "A000101", "A", "250401"}});
  // Whatever an earlier request listed.
  run("3", "15");
  EXPECT_EQ(answer(run("2", "")), std::vector<std::string>{"{\"CONSULTA\":[{\"FECHA\":\"250305\"}]}"});
  // With only an April line left the search stays inside the period and answers no day.
  journal({{"41050500001", -100000, 800100100, "A000101", "A", "250401"}});
  Response none = run("2", "");
  EXPECT_EQ(list_json(none), "") << none.body;
}

// ---- the income listing -----------------------------------------------------------------

TEST_F(BudgetIncome, ListingSortsEachLineIntoItsAmounts) {
  journal({
      {"11050500001", 10000000},               // a cash debit: left out
      {"11050500001", -250000},                // a cash credit: income, mapped (no item)
      {"41050500001", -15000000},              // income with the account's item
      {"24408000003", -30000},                 // culture stamp: the item of the line before
      {"41050500001", 123450},                 // a debit of income
      {"51050500001", 1250},                   // any other debit: discount
      {"42100500001", 0, 0},                   // zero: income, mapped, no item
      {"41050500001", -50, 800100100, "A000101", "A", "250315", "02"},  // another lot
      {"41050500001", -70, 800100100, "A000101", "A", "250316"},        // the next day
  });
  Response r = run("3", "15");
  std::vector<std::string> lines = answer(r);
  // 59 lines: one that opens the list, nine for each of the six listed vouchers and four that
  // close it. The second voucher's block therefore runs from index 10 to 18, which the next checks
  // rely on.
  ASSERT_EQ(lines.size(), 1 + 6 * 9 + 4u) << r.body;
  EXPECT_EQ(lines[0], "{\"DATOS\":[");
  const std::string name = "EPS CONTRIBUTIVA DEL VALLE S.A";
  // The third line of the list is the income line's voucher line, byte for byte.
  EXPECT_EQ(lines[10], "{\"COMPROBANTES\":");
  // Amounts are 15 wide and a zero is all blanks. DESCUENTOS has one more blank in front, so it is
  // 16 wide even when empty.
  EXPECT_EQ(lines[11], "{\"COMPROBANTE\":\" 01000003\",\"FECHA\":\"250315\",\"FACTURA\":\"      \",\"TERCERO\":\"" + name +
                           "\",\"CTA_PRESUPUESTO\":\"1010201        \",\"VALOR_INGRESO\":\"" + b(6) +
                           "150000.00\",\"PRO_CULTURA\":\"" + b(15) + "\",\"DESCUENTOS\":\" " + b(15) +
                           "\",\"VALOR_NETO\":\"" + b(6) + "150000.00\",\"OPER_ELAB\":\"ADMI\",\"OPER_MOD\":\"MOD1\"}");
  // The budget line pads the item to 21 characters, six blanks and fifteen of item, and the value
  // to 17, two blanks and the 15-wide amount. The summary at index 17 repeats it without the
  // party.
  EXPECT_EQ(lines[14], "{\"RUBRO\":\"" + b(6) + "1010201        \",\"CONCEPTO\":\"" +
                           fit("VENTA DE SERVICIOS DE SALUD REGIMEN CONTRIB", 40) + "\",\"VALOR\":\"  " + b(6) +
                           "150000.00\",\"TERCERO\":\"" + name + "\"}");
  EXPECT_EQ(lines[17], "{\"RUBRO\":\"" + b(6) + "1010201        \",\"CONCEPTO\":\"" +
                           fit("VENTA DE SERVICIOS DE SALUD REGIMEN CONTRIB", 40) + "\",\"VALOR\":\"  " + b(6) +
                           "150000.00\"}");
  EXPECT_EQ(lines[18], "},");
  EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()),
            (std::vector<std::string>{"{\"COMPROBANTE\":[]", ",\"RESUMEN_NIT\":[]", ",\"RESUMEN\":[]", "}]}"}));

  json o = objects(r);
  ASSERT_EQ(o.size(), 6u);
  struct Amounts {
    const char* voucher;
    std::string income, culture, discount, net, item;
  };
  // Voucher 1 is missing because a cash debit is left out. Each amount lands in one column and
  // again in the net, without its sign: the debit of 1234.50 shows as income like a credit would.
  // Voucher 6 has no item of its own account and shows the one carried along, while voucher 7 is
  // mapped afresh and ends with none.
  const std::vector<Amounts> expected = {
      {" 01000002", b(8) + "2500.00", b(15), b(15), b(8) + "2500.00", ""},
      {" 01000003", b(6) + "150000.00", b(15), b(15), b(6) + "150000.00", "1010201"},
      {" 01000004", b(15), b(9) + "300.00", b(15), b(9) + "300.00", "1010201"},
      {" 01000005", b(8) + "1234.50", b(15), b(15), b(8) + "1234.50", "1010201"},
      {" 01000006", b(15), b(15), b(10) + "12.50", b(10) + "12.50", "1010201"},
      {" 01000007", b(15), b(15), b(15), b(15), ""},
  };
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].voucher);
    const json& c = o[i]["COMPROBANTES"];
    EXPECT_EQ(c["COMPROBANTE"], expected[i].voucher);
    EXPECT_EQ(c["VALOR_INGRESO"], expected[i].income);
    EXPECT_EQ(c["PRO_CULTURA"], expected[i].culture);
    EXPECT_EQ(c["DESCUENTOS"], " " + expected[i].discount);
    EXPECT_EQ(c["VALOR_NETO"], expected[i].net);
    EXPECT_EQ(rtrim(c["CTA_PRESUPUESTO"].get<std::string>()), expected[i].item);
  }
  // Only the mapped line with an item has budget lines.
  EXPECT_EQ(o[0]["RESUMENNIT"]["VALOR"], b(17));
  // The culture line shows the carried item in its voucher part, yet its budget line stays blank
  // over the full 21 characters.
  EXPECT_EQ(o[2]["RESUMENNIT"]["RUBRO"], b(21));
  // No budget file is touched without the switch.
  EXPECT_TRUE(records_of(kMovements, rec::MOVIMIENTO_PRE).empty());
}

TEST_F(BudgetIncome, ListingSelectsLotsDaysAndOperators) {
  journal({
      {"41050500001", -100, 800100100, "A000101", "A", "250305", "01"},
      {"41050500001", -200, 800100100, "A000101", "A", "250315", "11"},
      {"41050500001", -300, 800100100, "A000101", "A", "250315", "02", "OTRO"},
      {"41050500001", -400, 800100100, "A000101", "A", "250315", "A1", "OTRO"},
      {"41050500001", -500, 800100100, "A000101", "A", "250331", "01"},
      {"41050500001", -600, 800100100, "A000101", "A", "250331", "12"},
  });
  auto vouchers = [](const Response& r) {
    std::vector<std::string> out;
    for (const json& o : objects(r)) out.push_back(o["COMPROBANTES"]["COMPROBANTE"]);
    return out;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(vouchers(run("3", "15", "*1")), (V{" 11000002", " A1000004"}));
  EXPECT_EQ(vouchers(run("3", "00", "*1")), (V{" 01000001", " 11000002", " A1000004", " 01000005"}));
  EXPECT_EQ(vouchers(run("3", "99", "01")), (V{" 01000001", " 01000005"}));
  EXPECT_EQ(vouchers(run("3", "15", "*1", "", "OTRO")), (V{" A1000004"}));
  // Day 15 has lines, though none of lot 01: the answer is a listing with no vouchers. The error
  // further down needs a day on which no line exists at all.
  EXPECT_EQ(vouchers(run("3", "15", "01")), V{});
  // A day without lines: no list is made.
  std::filesystem::remove(local(kTemp + "ADMI101500.TXT"));
  // The list was deleted without going through the files layer, so that layer is told before
  // file_exists is asked. Removing the earlier list first is what lets the last check show that
  // this run made none.
  files::note_files_changed_outside();
  expect_error(run("3", "16", "01"), "KQ-1", "08");
  EXPECT_FALSE(files::file_exists(kTemp + "ADMI101500.TXT"));
}

// The receivable lines of one journal under a few client profiles: the
// relabelling of the collection accounts, the origin of each line (its own
// invoice header or service voucher) and the profile's budget item.
TEST_F(BudgetIncome, ProfilesChooseTheBudgetItemOfReceivables) {
  journal({
      {"13192200001", -100000, 800100100, "A000101"},       // 1 group 41, invoice of this year, code "01"
      {"13192200001", -100000, 800100100, "A000102"},       // 2 the same, another code
      {"13192200001", -100000, 800100100, "0000201", "C"},  // 3 a class-0 voucher
      {"13192200001", -100000, 800100100, "5000202", "C"},  // 4 a voucher of this year
      {"13192200001", -100000, 800100100, "A000103"},       // 5 an invoice of an earlier year
      {"29050500001", -100000, 800300300, "A000101"},       // 6 collection, group 23
      {"29050500001", -100000, 800200200, "A000101"},       // 7 group 39, payer 2
      {"29050500001", -100000, 800200200, "A000102"},       // 8 group 39, another payer
      {"13192200001", -100000, 800400400, "A000101"},       // 9 group 31, invoice code "07"
      {"13192200001", -100000, 800400400, "5000202", "C"},  // 10 group 31, a voucher
      {"13192200001", -100000, 800400400, "A000102"},       // 11 group 31, no code
  });
  struct Case {
    long long company;
    std::vector<std::string> items;
  };
  const std::vector<Case> cases = {
      {kProfileG,
       {"1010301030102", "1010301030101", "10103020102", "1010301030102", "10103013001", "MASTER04", "MASTER2004", "",
        "MASTER22", "MASTER22", "MASTER22"}},
      {kProfileE,
       {"10103010301", "10103010301", "10101201", "10103010301", "102021", "MASTER04", "MASTER2004", "", "10101100407",
        "1010110091", "1010110091"}},
      {kProfileA,
       {"10103010302", "10103010302", "101030202", "10103010302", "101030130", "ANTICIPOS", "ANTICIPOS", "ANTICIPOS",
        "MASTER22", "MASTER22", "MASTER22"}},
      {kNoProfile,
       {"10103010301", "10103010301", "101030202", "10103010301", "A0206", "MASTER04", "MASTER2004", "", "MASTER22",
        "MASTER22", "MASTER22"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.company);
    // Only the company changes between the runs; the journal stays as it is, so a different item
    // can come from the profile alone.
    company(c.company);
    Response r = run("3", "15");
    EXPECT_EQ(items(r), c.items) << r.body;
    json o = objects(r);
    ASSERT_EQ(o.size(), 11u);
    // A receivable answers its own document; the budget line its item and concept.
    EXPECT_EQ(o[4]["COMPROBANTES"]["FACTURA"], "A00010");
    EXPECT_EQ(o[4]["RESUMENNIT"]["RUBRO"], b(6) + fit(c.items[4], 15));
  }
  // Chart "4": the collections become 1409 receivables; another chart keeps
  // every account and takes the account master's item.
  company(kNoProfile, '4');
  std::vector<std::string> chart4 = items(run("3", "15"));
  EXPECT_EQ(chart4[0], "MASTER22");
  EXPECT_EQ(chart4[5], "");
  std::vector<std::string> accounts;
  for (const std::string& l : file_lines(kTemp + "ADMI101500.TXT")) accounts.push_back(l.substr(26, 13));
  EXPECT_EQ(accounts, (std::vector<std::string>{"1409,21,00001", "1409,27,00004", "1409,27,00001"}));
  company(kNoProfile, '3');
  EXPECT_EQ(items(run("3", "15")), (std::vector<std::string>{"MASTER22", "MASTER22", "MASTER22", "MASTER22",
                                                             "MASTER22", "ANTICIPOS", "ANTICIPOS", "ANTICIPOS",
                                                             "MASTER22", "MASTER22", "MASTER22"}));
}

// A receipt posting keeps the invoice's whole key in the document and leaves
// the prefix at 176 blank: its line is judged by the invoice it settles, an
// earlier year's, as the same line with the prefix is.
TEST_F(BudgetIncome, AReceiptLineIsJudgedByTheInvoiceItSettles) {
  journal({
      {"13192200001", -100000, 800100100, "A000103"},       // the prefix at 176
      {"13192200001", -100000, 800100100, "A000103", " "},  // as a receipt posts it
      {"13192200001", -100000, 800100100, "A000101", " "},  // a receipt of this year's invoice
  });
  company(kNoProfile);
  // The blank prefix changes nothing: both lines of A000103 give the item of an earlier year, and
  // A000101 that of the current one.
  EXPECT_EQ(items(run("3", "15")), (std::vector<std::string>{"A0206", "A0206", "10103010301"}));
}

TEST_F(BudgetIncome, ProfileBCorrections) {
  // Gives the income account an item that profile B replaces for one party. Without this record
  // both lines would lack the master item that the comparison starts from.
  put(kMasters, rec::ARCHIVO_MAESTROS, [](Record& r) {
    r.put(rec::maestros::LLAVE, rec::maestros::auxiliary_key("41100500001"));
    r.put(rec::maestros::PRESUPUESTO, "A0101010906");
  });
  journal({{"41100500001", -100, kParty5}, {"41100500001", -100, kParty1}, {"13192200001", -100, 800100100, "A000103"}});
  company(kProfileB);
  // Same account and amount, different party: party 5 moves to A010201 while party 1 ends with the
  // account's item. The 2024 receivable gives 10204, where a company without profile has A0206.
  EXPECT_EQ(items(run("3", "15")), (std::vector<std::string>{"A010201", "A0101010906", "10204"}));
}

TEST_F(BudgetIncome, TwelveDigitValuesLoseTheirFirstDigitInTheLineAmounts) {
  journal({{"41050500001", -12345678901234LL}});
  json o = objects(run("3", "15"));
  ASSERT_EQ(o.size(), 1u);
  // The value is 123456789012.34. The line columns have room for eleven whole digits after their
  // leading blank, so the first 1 is gone; the 17-wide budget line still shows all twelve.
  EXPECT_EQ(o[0]["COMPROBANTES"]["VALOR_INGRESO"], " 23456789012.34");
  EXPECT_EQ(o[0]["COMPROBANTES"]["VALOR_NETO"], " 23456789012.34");
  EXPECT_EQ(o[0]["RESUMENNIT"]["VALOR"], "  123456789012.34");
}

TEST_F(BudgetIncome, AMissingBudgetMovementFileIsAnswered) {
  remove_file(kMovements);
  journal({{"41050500001", -100}});
  // The replace switch is on because it is what makes a listing work on the movement file.
  Response r = run("3", "15", "01", "S");
  EXPECT_EQ(error_page(r.body).statuscode, "35") << r.body;
}

// The demo's period folder: a receipt of lot PR whose income credit has
// the budget item DEMO101 and a credit without item.
TEST_F(BudgetIncome, TheDemoPeriodAnswersAndReplacesItsIncome) {
  // The folder input selects the period whose journal is read, here one that comes with the demo
  // root, while the movements still go to the company's own file. Lot PR gives the reference
  // PR001, and the credit without item accounts for the single line in the text list.
  Response r = call(kId, datosh({kSession, kCompany, "\\PRE2503\\", "3", "15", "PR", "****", "ADMI", "S"}));
  EXPECT_EQ(items(r), (std::vector<std::string>{"DEMO101", ""})) << r.body;
  EXPECT_EQ(movements(), std::vector<std::string>{"05 03015 PR001 DEMO101 -150000.00"});
  EXPECT_EQ(file_lines(kTemp + "ADMI101500.TXT").size(), 1u);
  EXPECT_EQ(answer(call(kId, datosh({kSession, kCompany, "\\PRE2503\\", "2"}))),
            std::vector<std::string>{"{\"CONSULTA\":[{\"FECHA\":\"250315\"}]}"});
}

// ---- the inconsistency text list ----------------------------------------------------------

TEST_F(BudgetIncome, CreditsWithoutItemGoToTheInconsistencyList) {
  journal({
      {"13191300001", -250050, 4711, "X004567", "X", "250315", "01", "ADMI", "      "},
      {"42100500001", -50, 0, "X004568", "X"},
      {"42100500001", -300, 123, "X004569", "X", "250315", "01", "ADMI", "AB1234"},
      {"42100500001", 500, 123},    // a debit without item: nothing
      {"42100500001", 0, 123},      // zero: nothing
      {"41050500001", -100, 123},   // an item: nothing
      {"42100500001", -900, 123, "X000001", "X", "250315", "0N"},  // a lot without budget income
  });
  Response r = run("3", "15", "*1");
  ASSERT_EQ(objects(r).size(), 6u) << r.body;
  // The second run has the same list name as the first. Exactly three lines are expected
  // afterwards, so the list must be written anew and not extended.
  r = run("3", "15", "01");
  ASSERT_EQ(objects(r).size(), 6u) << r.body;
  // The document is cut to six characters, the tax number is ten wide and blank when zero, and the
  // amount is fifteen wide with its sign at the end. A value under one has no leading zero: -50
  // hundredths becomes ".50-". The last column begins with lot and voucher number.
  const std::vector<std::string> expected = {
      "01,00000,X00456,25-03-15, 1319,13,00001, " + b(6) + "4711, " + b(6) + ", " + b(7) + "2500.50-, 010000010,",
      "01,00000,X00456,25-03-15, 4210,05,00001, " + b(10) + ", RC0001, " + b(11) + ".50-, 010000020,",
      "01,00000,X00456,25-03-15, 4210,05,00001, " + b(7) + "123, AB1234, " + b(10) + "3.00-, 010000030,",
  };
  // The text file keeps no trailing blanks: the three blanks after the last comma.
  EXPECT_EQ(file_lines(kTemp + "ADMI101500.TXT"), expected);
  // A lot without budget income maps nothing: its credit has no item and
  // no inconsistency line.
  r = run("3", "15", "0N");
  ASSERT_EQ(items(r), std::vector<std::string>{""});
  // An empty result from file_lines could also mean a missing file, so the existence is checked on
  // its own. The three lines of the run before are gone.
  EXPECT_TRUE(files::file_exists(kTemp + "ADMI101500.TXT"));
  EXPECT_TRUE(file_lines(kTemp + "ADMI101500.TXT").empty());
}

TEST_F(BudgetIncome, AListNameThatAnotherListingHoldsMovesToTheNextSecond) {
  journal({{"42100500001", -100, 123}});
  files::FileClaim held;
  // Holds the name that the fixed clock would give, as a listing running at the same moment would.
  ASSERT_TRUE(held.take(kTemp + "ADMI101500.TXT", 0).ok());
  run("3", "15");
  // The held name is not written to; the list moves one second on, to 101501, and is complete
  // there.
  EXPECT_FALSE(files::file_exists(kTemp + "ADMI101500.TXT"));
  EXPECT_EQ(file_lines(kTemp + "ADMI101501.TXT").size(), 1u);
  held.release();
  // The claim is released first, so this error does not come from the held name. An operator of
  // "..\X" does not become part of the file name: the answer names AAAA101500.TXT instead.
  expect_error(call(kId, datosh({kSession, kCompany, "\\CONTROL\\", "3", "15", "01", "****", "..\\X", ""})), "35",
               "C:/ZELTRIO/TEMP/AAAA101500.TXT");
}

// ---- the budget movement replacement ------------------------------------------------------

TEST_F(BudgetIncome, ReplacingADayWritesItsLinesForTheLot) {
  // Only the first two records match type, day and lot, and must go, including 01007, which no new
  // line overwrites. The other three differ in one part of the key each: the lot, the day or the
  // type.
  write_records(kMovements, rec::MOVIMIENTO_PRE,
                {std::string(movement("05", "03015 ", "01001 ").bytes()),
                 std::string(movement("05", "03015 ", "01007 ").bytes()),
                 std::string(movement("05", "03015 ", "02001 ").bytes()),
                 std::string(movement("05", "03014 ", "01001 ").bytes()),
                 std::string(movement("08", "03015 ", "01001 ").bytes())});
  journal({
      {"41050500001", -10000, 800100100},
      {"24408000003", -20000, 800100100},  // not a budget line
      {"41050500001", -30000, 800300300},
      {"41050500001", -40000, 800100100, "A000101", "A", "250315", "02"},
      {"41050500001", 0, 800100100},       // a zero line writes nothing
      {"41050500001", -50000, 800100100},
  });
  Response r = run("3", "15", "01", "S");
  // Five, because the line of lot 02 is not selected; the culture line and the zero line are
  // listed even though they write no movement.
  ASSERT_EQ(objects(r).size(), 5u) << r.body;
  EXPECT_EQ(movements(), (std::vector<std::string>{
                             "05 03014 01001 1010201 -999.00",
                             "05 03015 01001 1010201 -100.00",
                             "05 03015 01002 1010201 -300.00",
                             "05 03015 01003 1010201 -500.00",
                             "05 03015 02001 1010201 -999.00",
                             "08 03015 01001 1010201 -999.00",
                         }));
  // The record of the first line, byte for byte.
  Record e(rec::MOVIMIENTO_PRE);
  e.clear();
  e.initialize();
  e.put(mp::ITEM, "1010201");
  e.put(mp::FECHA, "250315");
  // The 18-character key part holds type 05, document 03015 and reference 01001. The loop below
  // finds the record by these same characters, at offset 31.
  e.put(mp::LLAVE_TIPO, "0503015 0001001 00");
  e.set(mp::NIT, 800100100LL);
  e.set(mp::VALOR, Decimal(-10000, 2));
  e.put(mp::CONCEPTO, "INGRESOS SEGUN CONTABILIDAD");
  e.put(mp::OPERADOR, "ADMI");
  e.put(mp::FECHA_2, "250315");
  bool seen = false;
  for (const std::string& raw : records_of(kMovements, rec::MOVIMIENTO_PRE))
    if (raw.substr(31, 18) == "0503015 0001001 00") {
      EXPECT_EQ(raw, e.bytes());
      seen = true;
    }
  // Without this check the comparison would pass unnoticed if no record had the key.
  EXPECT_TRUE(seen);
  // Sent again: the same movements.
  run("3", "15", "01", "S");
  // A repeated request first removes what the earlier one wrote, so the count stays at six instead
  // of growing.
  EXPECT_EQ(movements().size(), 6u);
}

TEST_F(BudgetIncome, TheWholeMonthReplacesEveryDay) {
  write_records(kMovements, rec::MOVIMIENTO_PRE,
                {std::string(movement("05", "03005 ", "01001 ").bytes()),
                 std::string(movement("05", "03010 ", "01001 ").bytes()),
                 std::string(movement("05", "03010 ", "02001 ").bytes()),
                 std::string(movement("05", "03031 ", "01004 ").bytes()),
                 std::string(movement("05", "04005 ", "01001 ").bytes())});
  journal({{"41050500001", -10000, 800100100, "A000101", "A", "250305"},
           {"41050500001", -20000, 800100100, "A000101", "A", "250305"},
           {"41050500001", -30000, 800100100, "A000101", "A", "250331"}});
  Response r = run("3", "00", "01", "S");
  ASSERT_EQ(objects(r).size(), 3u) << r.body;
  // Day 10 loses its lot 01 movement although the journal has no line for that day. Numbers start
  // again at 001 for each day, so day 31 gets 01001 in place of its old 01004. Lot 02 and the
  // April document are outside the request and stay.
  EXPECT_EQ(movements(), (std::vector<std::string>{
                             "05 03005 01001 1010201 -100.00",
                             "05 03005 01002 1010201 -200.00",
                             "05 03010 02001 1010201 -999.00",
                             "05 03031 01001 1010201 -300.00",
                             "05 04005 01001 1010201 -999.00",
                         }));
}

// Day "99" lists the whole month but replaces day 31 alone: the movements of
// every other day stay as they were, though the run holds lines of them.
TEST_F(BudgetIncome, Day99ReplacesDay31Alone) {
  write_records(kMovements, rec::MOVIMIENTO_PRE,
                {std::string(movement("05", "03010 ", "01001 ").bytes()),
                 std::string(movement("05", "03015 ", "01001 ").bytes()),
                 std::string(movement("05", "03031 ", "01004 ").bytes()),
                 std::string(movement("05", "03031 ", "02001 ").bytes())});
  journal({{"41050500001", -10000, 800100100, "A000101", "A", "250310"},
           {"41050500001", -15000, 800100100, "A000101", "A", "250315"},
           {"41050500001", -20000, 800100100, "A000101", "A", "250320"},
           {"41050500001", -22000, 800100100, "A000101", "A", "250322"},
           {"41050500001", -31000, 800100100, "A000101", "A", "250331"},
           {"41050500001", -31100, 800100100, "A000101", "A", "250331"}});
  Response r = run("3", "99", "01", "S");
  ASSERT_EQ(objects(r).size(), 6u) << r.body;
  // The old 01004 of day 31 goes and its two lines are numbered 001 and 002. Days 20 and 22 had no
  // movement and get none, although their lines were listed.
  EXPECT_EQ(movements(), (std::vector<std::string>{
                             "05 03010 01001 1010201 -999.00",
                             "05 03015 01001 1010201 -999.00",
                             "05 03031 01001 1010201 -310.00",
                             "05 03031 01002 1010201 -311.00",
                             "05 03031 02001 1010201 -999.00",
                         }));
}

TEST_F(BudgetIncome, AFamilyOfLotsReplacesOnlyItsLots) {
  write_records(kMovements, rec::MOVIMIENTO_PRE,
                {std::string(movement("05", "03015 ", "01001 ").bytes()),
                 std::string(movement("05", "03015 ", "21001 ").bytes()),
                 std::string(movement("05", "03015 ", "02001 ").bytes())});
  journal({{"41050500001", -10000, 800100100, "A000101", "A", "250315", "01"},
           {"41050500001", -20000, 800100100, "A000101", "A", "250315", "11"},
           {"41050500001", -30000, 800100100, "A000101", "A", "250315", "02"},
           {"41050500001", -40000, 800100100, "A000101", "A", "250315", "11"}});
  run("3", "15", "*1", "S");
  // Lot 21 belongs to the family "*1", so its movement is deleted even without a journal line to
  // replace it, while lot 02 is untouched. Each lot counts on its own: 11001 and 11002 beside
  // 01001.
  EXPECT_EQ(movements(), (std::vector<std::string>{
                             "05 03015 01001 1010201 -100.00",
                             "05 03015 02001 1010201 -999.00",
                             "05 03015 11001 1010201 -200.00",
                             "05 03015 11002 1010201 -400.00",
                         }));
  // A lot that the lot file does not hold: mapped, with a blank lot record.
  EXPECT_EQ(items(run("3", "15", "11")), (std::vector<std::string>{"1010201", "1010201"}));
}

TEST_F(BudgetIncome, MoreThan999LinesOfADayAndLotDeleteNothing) {
  write_records(kMovements, rec::MOVIMIENTO_PRE, {std::string(movement("05", "03015 ", "01001 ").bytes())});
  // One line more than the three digits of the reference can number. The check has to come before
  // the deletion, or the old movement would be lost without a replacement.
  std::vector<Line> lines(1000, Line{"41050500001", -100});
  lines.push_back({"41050500001", -100, 800100100, "A000101", "A", "250315", "02"});
  journal(lines);
  // The message names the day and the lot that overflowed, not the family that was asked for.
  expect_error(run("3", "15", "*1", "S"), "KQ-2", "MAS DE 999 LINEAS EN EL DIA 15 LOTE 01");
  EXPECT_EQ(movements(), std::vector<std::string>{"05 03015 01001 1010201 -999.00"});
  // 999 lines are written.
  lines.resize(999);
  journal(lines);
  run("3", "15", "01", "S");
  EXPECT_EQ(movements().size(), 999u);
}

}  // namespace
}  // namespace ips::test
