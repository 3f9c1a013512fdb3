// header-batch-recompute (the endpoint and the routine as the invoice status
// report calls it) and invoice-balances-by-payer over HTTP: a range of active
// headers recomputed from their vouchers, the invalid selectors, a failing
// third header of five; the balances by payer at a cut-off date with their
// windows, movement kinds, objection rules, ages and the detail flag.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frame/endpoint.h"
#include "records/regcont.h"
#include "routines/billing/header-batch-recompute.h"
#include "tests/e2e/invoice_listing_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
using namespace listing;

// Stands for a blanked fixed-width field, so b(14) is what an amount of zero looks like in the
// balances below.
std::string b(size_t k) { return std::string(k, ' '); }

// Five active F headers opened on 1 to 5 March and closed on the 10th, the
// third with a value table full of the year before; a G header; headers
// that the selection passes over.
struct Recompute : public DemoTest {
  void SetUp() override {
    DemoTest::SetUp();
    lay();
    std::vector<Voucher> v;
    // One voucher of 125.00 per header, numbered 015000001 to 015000009. The headers to be passed
    // over get one too, so a header selected by mistake would gain a March value and show up in
    // recomputed().
    int number = 0;
    for (const char* key : {"F000001", "F000002", "F000003", "F000004", "F000005", "G000001", "F000006", "F000007",
                            "F000008"})
      v.push_back({"015" + digits(++number, 6), key, {{"CONS", 12500}}});
    lay_vouchers(v);
    Record c(rec::REGCONT);
    c.initialize();
    // The endpoint needs this control record; the routine test passes the same date, 240315, in
    // its block instead.
    c.put(rec::regcont::FECHA_CONTROL, "240315");
    write_records(company(rec::REGCONT), rec::REGCONT, {std::string(c.bytes())});
  }
  // The headers as they were before any recompute.
  static void lay() {
    // Rewrites the header file whole, so calling it again undoes the value tables that an earlier
    // recompute filled. The vouchers and the control record stay as SetUp() left them.
    std::vector<std::string> raws;
    auto header = [&](std::string key, std::string state, std::string opening, std::string closing) {
      Record h(rec::ARCHIVO_NUMERACION);
      h.initialize();
      h.put(n::LLAVE_NUM, key);
      h.put(n::ESTADO_NUM, state);
      h.put(n::FECHA_ING, opening);
      h.put(n::FECHA_RET, closing);
      // Takes up all kMonths entries with periods of 2023, so March 2024 finds no entry to go into
      // and the recompute fails on this header. The amount of 100 also differs from the 125.00
      // that recomputed() looks for.
      if (key == "F000003")
        for (int e = 1; e <= n::kMonths; ++e) {
          h.put(n::FECHA_FACT(e), "2023" + digits(e, 2));
          h.set(n::VLR_FACT(e), Decimal(100, 0));
        }
      raws.emplace_back(h.bytes());
    };
    // Opening dates run from 20240301 to 20240305, one day per header, which lets a test cut the
    // selection by its from date.
    for (int k = 1; k <= 5; ++k) header("F00000" + std::to_string(k), "0", "2024030" + std::to_string(k), "20240310");
    header("G000001", "0", "20240302", "20240309");
    header("F000006", "1", "20240302", "20240309");   // closed
    header("F000007", "0", "20240302", "00000000");   // not yet closed
    header("F000008", "0", "20240302", "20240420");   // closed after the range
    lay_headers_raw(raws);
  }
  static void lay_headers_raw(const std::vector<std::string>& raws) {
    write_records(company(rec::ARCHIVO_NUMERACION), rec::ARCHIVO_NUMERACION, raws);
  }
  // The invoices whose value table now holds March 2024's 125.00.
  static std::vector<std::string> recomputed() {
    // A key is added once per matching entry, not once per header. A month written into two
    // entries of the same table would list the key twice and fail the comparison. The period and
    // the amount must both match, so the 2023 entries of F000003 never count.
    std::vector<std::string> keys;
    for (const Record& h : records_in(company(rec::ARCHIVO_NUMERACION), rec::ARCHIVO_NUMERACION))
      for (int e = 1; e <= n::kMonths; ++e)
        if (h.get(n::FECHA_FACT(e)) == "202403" && h.num(n::VLR_FACT(e)) == Decimal(12500, 2))
          keys.push_back(h.str(n::LLAVE_NUM));
    return keys;
  }
  static Response recompute(std::string_view prefix, std::string_view from = "20240301",
                            std::string_view to = "20240331") {
    return call("header-batch-recompute", datosh({kSession, kCompany, "\\CONTROL\\", prefix, from, to}));
  }
};

TEST_F(Recompute, TheEndpointRecomputesTheSelectionUpToAFailingHeader) {
  // The third header's table is full: the request ends there, the first two recomputed.
  expect_error_page(recompute("F"), "KQ-2", "09", "TABLA DE VALORES LLENA");
  // F000004 and F000005 are in the selection too but come after the failing F000003, so they stay
  // as laid. The values written before the failure are kept.
  EXPECT_EQ(recomputed(), (std::vector<std::string>{"F000001", "F000002"}));
}

TEST_F(Recompute, SelectorsAndTheEmptyRange) {
  // An invalid selector is no error: the answer is the normal closing line and no header changes.
  // The lowercase "g" is among them, although the routine called directly further down accepts a
  // lowercase "f".
  for (const char* selector : {"C", "E", "U", " ", "7", "g"}) {
    const Response r = recompute(selector);
    EXPECT_EQ(filled_lines_of(r.body), std::vector<std::string>{"Proceso Terminado"}) << selector;
  }
  EXPECT_TRUE(recomputed().empty());
  // From date after the to date: nothing selected.
  EXPECT_EQ(filled_lines_of(recompute("*", "20240303", "20240302").body), std::vector<std::string>{"Proceso Terminado"});
  EXPECT_TRUE(recomputed().empty());
  // Unlike the reversed range above, where headers opened on or after 20240303 do exist, no header
  // here is opened on or after the from date, and that gives the "08".
  expect_error_page(recompute("*", "20250101", "20250131"), "KQ-1", "08", "header-batch-recompute");
  // G alone.
  EXPECT_EQ(filled_lines_of(recompute("G").body), std::vector<std::string>{"Proceso Terminado"});
  // The headers have not been laid again since SetUp(), so this exact list also shows that none of
  // the calls above recomputed anything.
  EXPECT_EQ(recomputed(), std::vector<std::string>{"G000001"});
  // A control file without a record is its "10": nothing recomputed.
  write_records(company(rec::REGCONT), rec::REGCONT, {});
  EXPECT_EQ(error_page(recompute("*").body).statuscode, "10");
}

// The invoice status report's call: its block, a ninth item after it that
// the routine leaves alone.
const Endpoint kStatusReport{"bill-status-report", {}, frames::current({}), nullptr};
struct StatusReportCall {
  routines::HeaderBatchBlock block;
  // Filled with "ABCD" before the call and compared afterwards, to notice a write that runs past
  // the end of the block.
  char ninth[4];
};

// The endpoint stops at F000003, but the routine goes on to F000004 and F000005. The code "09" and
// its message must still be in the block at the end, not overwritten by the headers that succeed
// after the failure.
TEST_F(Recompute, TheRoutineFormGoesOnAfterAFailure) {
  struct Case {
    const char* what;
    std::string prefix, from, to, code, message;
    std::vector<std::string> recomputed;
  };
  const std::vector<Case> cases = {
      {"every F header, the third failing", "f", "20240301", "20240331", "09", "TABLA DE VALORES LLENA",
       {"F000001", "F000002", "F000004", "F000005"}},
      {"an invalid selector", "c", "20240301", "20240331", "00", "", {}},
      {"no header from the from date on", "*", "20250101", "20250131", "08", "NO HAY MOVIM", {}},
  };
  for (const Case& c : cases) {
    // Lays the headers afresh for each case; otherwise the values recomputed by the first case
    // would still be found by recomputed() in the two that expect an empty list.
    lay();
    StatusReportCall call;
    // Must come before the fields are filled, since it resets the whole block.
    routines::blank_block(call.block);
    std::memcpy(call.ninth, "ABCD", 4);
    call.block.prefix[0] = c.prefix[0];
    move_text(call.block.server, 30, demo::kDataRoot);
    move_text(call.block.directory, 35, "\\EMPRESA");
    move_text(call.block.from, 8, c.from);
    move_text(call.block.to, 8, c.to);
    move_text(call.block.year, 6, "240315");  // the control record's date
    Request req(nullptr, kStatusReport);
    routines::HEADER_BATCH_RECOMPUTE(req, call.block);
    // The block's fields are fixed-width characters, so the lengths are given explicitly here, and
    // the expected message is padded to 70 to match. An empty message therefore means 70 blanks.
    EXPECT_EQ(std::string(call.block.code, 2), c.code) << c.what;
    EXPECT_EQ(std::string(call.block.message, 70), fit(c.message, 70)) << c.what;
    EXPECT_EQ(std::string(call.block.year, 6), "240315") << c.what;
    EXPECT_EQ(std::string(call.ninth, 4), "ABCD") << c.what;
    EXPECT_EQ(recomputed(), c.recomputed) << c.what;
  }
}

// ---- invoice-balances-by-payer -----------------------------------------------------

struct Invoice {
  // The fixtures fill this struct by position, so a new field belongs at the end, with a default.
  // The filing date goes to FECHA_PRE and the closing date to FECHA_RET.
  std::string key, state = "1", filing, closing;
  long long nit = 800111222;
  std::string payer = "ENTIDAD UNO";
  std::vector<std::pair<std::string, long long>> values = {};                         // period, cents
  std::vector<std::tuple<std::string, std::string, long long>> movements = {};       // date, type, cents
  // The first four are whole pesos, unlike the cents of the values and movements. Only
  // lifted_cents is in cents: 123499 is stored as 1234.99 and listed as 1234.
  long long objection = 0, response = 0, accepted = 0, pending = 0, lifted_cents = 0;
  // When empty, these are not written, and the header keeps what initialize() put there.
  std::string capitation = "", objection_date = "";
};

class Balances : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    // F000001 mixes the movement kinds and dates. F000002 has a filing date without month. F000003
    // is filed on 20210401, after the range, but closed within it, so only the closing date basis
    // lists it. F000004 has state 2 and F000005 belongs to the capitation of G000009, so neither
    // is listed. P000001 is paid off exactly, 100.00 less 100.00, and its payer's name is longer
    // than the 22 characters of the column.
    std::vector<Invoice> invoices = {
        {"F000001", "1", "20210201", "20210110", 800111222, "ENTIDAD UNO",
         {{"202103", 100060}, {"202104", 50000}},
         {{"20210110", "R1", -10000}, {"20210111", "R1", -20000}, {"20210315", "1G", -5000},
          {"20210401", "R1", -99900}, {"20210201", "GP", -7000}},
         500, 200, 0, 300, 123499, "", "20210315"},
        {"F000002", "1", "20210000", "20210120", 800111222, "ENTIDAD UNO", {{"202101", 30000}}},
        {"F000003", "1", "20210401", "20210325", 800111222, "ENTIDAD UNO", {{"202103", 1000}}},
        {"F000004", "2", "20210201", "20210110", 800111222, "ENTIDAD UNO", {{"202101", 1000}}},
        {"F000005", "1", "20210201", "20210110", 800111222, "ENTIDAD UNO", {{"202101", 1000}}, {}, 0, 0, 0, 0, 0,
         "G000009"},
        {"P000001", "1", "20210215", "20210210", 900333444, "ENTIDAD DOS CON UN NOMBRE LARGO", {{"202102", 10000}},
         {{"20210301", "R1", -10000}}, 90, 0, 0, 0},
    };
    std::vector<std::string> raws;
    for (const Invoice& x : invoices) {
      Record h(rec::ARCHIVO_NUMERACION);
      h.initialize();
      h.put(n::LLAVE_NUM, x.key);
      h.put(n::ESTADO_NUM, x.state);
      h.set(n::NIT_NUM, x.nit);
      h.put(n::DESCRIP_NUM, x.payer);
      h.put(n::FECHA_PRE, x.filing);
      h.put(n::FECHA_RET, x.closing);
      h.put(n::RADIC_NUM, "00042");
      for (size_t k = 0; k < x.values.size(); ++k) {
        // Table entries are numbered from 1, hence k + 1: the first value of F000001, period
        // 202103, goes into entry 1.
        h.put(n::FECHA_FACT(static_cast<int>(k) + 1), x.values[k].first);
        h.set(n::VLR_FACT(static_cast<int>(k) + 1), Decimal(x.values[k].second, 2));
      }
      for (size_t k = 0; k < x.movements.size(); ++k) {
        const int e = static_cast<int>(k) + 1;
        h.put(n::FECHA_ABON(e), std::get<0>(x.movements[k]));
        h.put(n::CLASE_ABON(e), std::get<1>(x.movements[k]));
        h.set(n::VLR_ABON(e), Decimal(std::get<2>(x.movements[k]), 2));
      }
      h.set(n::GLOSA_NUM, x.objection);
      h.set(n::RESPGLOSA_NUM, x.response);
      h.set(n::GLOSADISC_NUM, x.accepted);
      h.set(n::TRASLGLOSA_NUM, x.pending);
      h.set(n::VLRLEV_NUM, Decimal(x.lifted_cents, 2));
      if (!x.capitation.empty()) h.put(n::FACTCAPIT_NUM, x.capitation);
      if (!x.objection_date.empty()) h.put(n::FECHAGLOSA_NUM, x.objection_date);
      raws.emplace_back(h.bytes());
    }
    write_records(company(rec::ARCHIVO_NUMERACION), rec::ARCHIVO_NUMERACION, raws);
  }
  static Response balances(std::string_view basis, std::string_view payer, std::string_view detail = "S",
                           std::string_view zero = " ", std::string_view objected = " ") {
    // The range is the same for all the tests, and its end, 20210331, is the cut-off for values,
    // movements and ages.
    return call("invoice-balances-by-payer", datosh({kSession, kCompany, "\\CONTROL\\", basis, "20210101",
                                                     "20210331", payer, detail, zero, objected}));
  }
  static json list(const Response& r) {
    // An answer that is not JSON, such as an error page, becomes an empty array, so a size check
    // fails instead of the lookup throwing.
    json j = parsed(r);
    return j.is_discarded() ? json::array() : j["LISTADO"];
  }
};

// The value edit as it arrives: 14 characters.
std::string v(long long x) {
  // Zero is all blanks. Otherwise the sign stands in the first column and the digits are
  // right-aligned in the other 13: -200 gives "-", ten blanks and "200".
  if (x == 0) return b(14);
  const std::string d = std::to_string(x < 0 ? -x : x);
  return std::string(x < 0 ? "-" : " ") + b(13 - d.size()) + d;
}

TEST_F(Balances, RowsSubtotalsAndTotalsByPayer) {
  const Response r = balances("1", "99");
  const std::vector<std::string> lines = filled_lines_of(r.body);
  // The opening line and nine elements, one per line: header, two invoices and subtotal of the
  // first payer, header, one invoice and subtotal of the second, the grand total and the blank
  // closing element.
  ASSERT_EQ(lines.size(), 10u) << r.body;
  EXPECT_EQ(lines[0], "{\"LISTADO\":[");
  EXPECT_EQ(lines[2].size(), 537u);
  EXPECT_EQ(lines[9].size(), 539u);
  const json l = list(r);
  ASSERT_EQ(l.size(), 9u);
  EXPECT_EQ(l[0]["FACTURA_LN"], fit("ENTIDAD UNO", 22));  // the payer's header
  EXPECT_EQ(l[0]["VLR_BRUTO_LN"], b(14));
  const json& f = l[1];
  EXPECT_EQ(f["FACTURA_LN"], fit("F000001", 22));
  EXPECT_EQ(f["FECHA_LN"], "20210201");
  // The ages fit months of 30 days: from 1 February to 31 March is 30 + 30 = 60, where the
  // calendar gives 58. F000002 below, from 20 January, gives 60 + 11 = 71.
  EXPECT_EQ(f["DIAS_LN"], "   60 ");
  EXPECT_EQ(f["VLR_BRUTO_LN"], v(1000));     // March's 1000.60 cut, April's left out
  // Only the R1 of 20210111 counts here. The R1 of 20210401 falls after the cut-off and is in no
  // column.
  EXPECT_EQ(f["VLR_ABONOS_LN"], v(-200));    // after the closing date
  EXPECT_EQ(f["VLR_NOTAS_LN"], v(-50));
  EXPECT_EQ(f["VLR_COPAGOS_LN"], v(-100));   // on the closing date
  // 1000 - 200 - 50 - 100 = 650. The GP movement of 70.00 lies within the dates but does not lower
  // the balance.
  EXPECT_EQ(f["SALDO_NETO_LN"], v(650));
  EXPECT_EQ(f["FECHA_GLOSA_LN"], "MAR 21    ");
  EXPECT_EQ(f["NRO_RAD_LN"], "00042");
  EXPECT_EQ(f["VLR_GLOSA_LN"], v(500));
  EXPECT_EQ(f["VLR_RESPUESTA_LN"], v(200));
  EXPECT_EQ(f["VLR_ACEPTADO_LN"], v(300));   // 500 less 200
  EXPECT_EQ(f["PENDIENTE_LN"], b(14));       // equal to the accepted objection
  EXPECT_EQ(f["SALDO_GLOSA_LN"], v(300));
  // The net balance of 650 less the accepted 300.
  EXPECT_EQ(f["SALDO_FACTURA_LN"], v(350));
  EXPECT_EQ(f["LEVANTAMIENTO_LN"], v(1234));
  // A filing date without month takes the closing date.
  EXPECT_EQ(l[2]["FECHA_LN"], "20210120");
  EXPECT_EQ(l[2]["DIAS_LN"], "   71 ");
  EXPECT_EQ(l[3]["FACTURA_LN"], fit("ENTIDAD UNO", 22));  // the subtotal
  // 650 of F000001 and 300 of F000002.
  EXPECT_EQ(l[3]["SALDO_NETO_LN"], v(950));
  EXPECT_EQ(l[3]["LEVANTAMIENTO_LN"], v(1234));
  EXPECT_EQ(l[4]["FACTURA_LN"], "ENTIDAD DOS CON UN NOM");
  // A zero balance clears the objection amounts.
  EXPECT_EQ(l[5]["SALDO_NETO_LN"], b(14));
  // The header stores an objection of 90, but its balance is 100 - 100 = 0.
  EXPECT_EQ(l[5]["VLR_GLOSA_LN"], b(14));
  EXPECT_EQ(l[7]["FACTURA_LN"], fit("TOTAL GENERAL", 22));
  EXPECT_EQ(l[7]["SALDO_NETO_LN"], v(950));
  // 1000 + 300 + 100: P000001 still counts in the gross total though it adds nothing to the
  // balance.
  EXPECT_EQ(l[7]["VLR_BRUTO_LN"], v(1400));
  EXPECT_EQ(l[8]["FACTURA_LN"], b(22));
}

TEST_F(Balances, FlagsRoadsAndDateBases) {
  struct Case {
    const char* what;
    std::string basis, payer, detail, zero, objected;
    std::vector<std::string> slots;  // FACTURA_LN of each element, trimmed
  };
  // The lowercase "s" does not ask for detail and leaves one element per payer. Where the flags
  // drop P000001, for its zero balance or its cleared objection, its payer keeps the header and
  // the subtotal. A payer number with a leading zero selects the same payer.
  const std::vector<Case> cases = {
      {"no detail", "1", "99", "s", " ", " ", {"ENTIDAD UNO", "ENTIDAD DOS CON UN NOM", "TOTAL GENERAL", ""}},
      {"zero balances left out", "1", "99", "S", "N", " ",
       {"ENTIDAD UNO", "F000001", "F000002", "ENTIDAD UNO", "ENTIDAD DOS CON UN NOM", "ENTIDAD DOS CON UN NOM",
        "TOTAL GENERAL", ""}},
      {"objected only", "1", "99", "S", " ", "S",
       {"ENTIDAD UNO", "F000001", "ENTIDAD UNO", "ENTIDAD DOS CON UN NOM", "ENTIDAD DOS CON UN NOM", "TOTAL GENERAL",
        ""}},
      {"one payer", "1", "900333444", "S", " ", " ",
       {"ENTIDAD DOS CON UN NOM", "P000001", "ENTIDAD DOS CON UN NOM", "TOTAL GENERAL", ""}},
      {"the closing date basis", "2", "0800111222", "S", " ", " ",
       {"ENTIDAD UNO", "F000001", "F000002", "F000003", "ENTIDAD UNO", "TOTAL GENERAL", ""}},
      {"a basis other than 1 and 2 is the filing date", "7", "0800111222", "S", " ", " ",
       {"ENTIDAD UNO", "F000001", "F000002", "ENTIDAD UNO", "TOTAL GENERAL", ""}},
  };
  for (const Case& c : cases) {
    const json l = list(balances(c.basis, c.payer, c.detail, c.zero, c.objected));
    std::vector<std::string> got;
    // Trimming turns the blank closing element into the empty string that ends each expected list.
    for (const json& e : l) got.emplace_back(rtrim(std::string(e["FACTURA_LN"])));
    EXPECT_EQ(got, c.slots) << c.what;
  }
  // The single payer's listing ends at the first invoice of another payer,
  // even one that its tests would leave out.
  const json one = list(balances("1", "800111222"));
  // Header, two invoices, subtotal, grand total and closing element. Element 4 is the grand total,
  // here equal to the only payer's subtotal.
  ASSERT_EQ(one.size(), 6u);
  EXPECT_EQ(one[4]["SALDO_NETO_LN"], v(950));
  expect_error_page(balances("1", "123"), "KQ-1", "08", "invoice-balances-by-payer");
}

}  // namespace
}  // namespace ips::test
