// The lot's next voucher number over HTTP on the demo root: the counter
// rules of the lot kinds, the entry made for a lot without one, the lots
// file choosing the journal, and the errors.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "records/archivo-lotes.h"
#include "records/archivo-usunet.h"
#include "records/movimiento-diario.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {

namespace mv = rec::movimiento_diario;
const char* kId = "last-voucher-number";
const std::string kLots = demo::Writer::data("PROG\\DATOS\\KQ-ARCHLOTE.DAT");
const std::string kJournal = demo::Writer::company("\\CONTROL\\KQ-ARCHMOV.DAT");
const std::string kPeriodJournal = demo::Writer::company("\\DIC\\KQ-ARCHMOV.DAT");

Record entry(std::string_view lot, std::string_view six, std::string_view nine, std::string_view lt,
             std::string_view date = "191126") {
  Record r(rec::MOVIMIENTO_DIARIO);
  r.initialize();
  r.put(mv::ULTIMO_MARCA, "99999999");
  r.put(mv::CLASE_LLAVE, "0");
  r.put(mv::LOTE_ULTIMO, lot);
  r.put(mv::DETALLE, "ULTIMO COMPROBANTE");
  r.put(mv::CONSECUTIVO, six);
  r.put(mv::CONSECUTIVO_Q, nine);
  r.put(mv::CONSECUTIVO_LT, lt);
  r.put(mv::FECHA_ULT, date);
  // A journal key of its own per entry.
  r.put(mv::CUENTA, std::string("9") + std::string(lot));
  return r;
}

void lot(std::string_view code, std::string_view indicator) {
  Record r(rec::ARCHIVO_LOTES);
  r.initialize();
  r.put(rec::lotes::LOTE, code);
  r.put(rec::lotes::CONSECUTIVO, indicator);
  put_record(kLots, rec::ARCHIVO_LOTES, r.bytes());
}

// The entries of a lot in a journal.
std::vector<Record> entries_of(const std::string& journal, std::string_view code) {
  std::vector<Record> out;
  for (const std::string& raw : records_of(journal, rec::MOVIMIENTO_DIARIO)) {
    Record r(rec::MOVIMIENTO_DIARIO);
    r.assign(raw);
    if (r.get(mv::COMPROBANTE) == "999999990" + std::string(code)) out.push_back(r);
  }
  return out;
}

class LastVoucherNumber : public DemoTest {
 protected:
  static Response ask(std::string_view lot_code, std::string_view folder = "\\DIC\\") {
    return call(kId, datosh({kSession, kCompany, folder, lot_code}));
  }
  static void expect_answer(const Response& r, const std::string& record) {
    ErrorPage p = error_page(r.body);
    ASSERT_TRUE(p.parsed) << r.body;
    EXPECT_EQ(p.statuscode, "00");
    EXPECT_EQ(p.datosrecibidos, record);
    EXPECT_EQ(p.programa_id, kId);
  }
};

// The three counters: "Q" lots the nine digits, "LT" the last six of its
// own, the others six digits behind "000"; each wraps within its digits, and
// a counter that is no number counts as zero.
TEST_F(LastVoucherNumber, CounterRulesOfTheLotKinds) {
  struct Case {
    const char* lot;
    const char* six;
    const char* nine;
    const char* lt;
    const char* answer;
  } cases[] = {
      {"05", "000041", "000000777", "000000888", "05|000000042|191126"},
      {"06", "999999", "000000000", "000000000", "06|000000000|191126"},
      {"07", "AB 12 ", "000000000", "000000000", "07|000000001|191126"},
      {"1Q", "000041", "000004567", "000000888", "1Q|000004568|191126"},
      {"2Q", "000041", "999999999", "000000000", "2Q|000000000|191126"},
      {"LT", "000555", "000000000", "000000123", "LT|000000124|191126"},
  };
  for (const Case& c : cases) put_record(kJournal, rec::MOVIMIENTO_DIARIO, entry(c.lot, c.six, c.nine, c.lt).bytes());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lot);
    expect_answer(ask(c.lot), c.answer);
  }
  // The LT counter's first three digits stay; a counter of letters is zero
  // for the answer only.
  put_record(kJournal, rec::MOVIMIENTO_DIARIO, entry("LT", "000000", "000000000", "123999999").bytes());
  expect_answer(ask("LT"), "LT|123000000|191126");
  put_record(kJournal, rec::MOVIMIENTO_DIARIO, entry("LT", "000000", "000000000", "12X456789").bytes());
  expect_answer(ask("LT"), "LT|000000001|191126");
  EXPECT_EQ(entries_of(kJournal, "07").at(0).get(mv::CONSECUTIVO), "AB 12 ");
}

// Looked up, never reserved: the demo's lot answers the same number every
// time, and its entry stays as it was.
TEST_F(LastVoucherNumber, LooksUpWithoutReserving) {
  const std::string before = std::string(entries_of(kJournal, "8D").at(0).bytes());
  expect_answer(ask("8D"), "8D|000000121|241216");
  expect_answer(ask("8D"), "8D|000000121|241216");
  EXPECT_EQ(std::string(entries_of(kJournal, "8D").at(0).bytes()), before);
}

// A lot without an entry gets one (counters and date zero, "ULTIMO
// COMPROBANTE"), once; a blank lot code is a lot like another.
TEST_F(LastVoucherNumber, MakesTheMissingEntryOnce) {
  for (const char* code : {"7B", "  "}) {
    SCOPED_TRACE(code);
    expect_answer(ask(code), std::string(code) + "|000000001|000000");
    expect_answer(ask(code), std::string(code) + "|000000001|000000");
    std::vector<Record> e = entries_of(kJournal, code);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].get(mv::LLAVE), "0" + std::string(10, ' ') + std::string(10, '0') + " " + std::string(12, '0') +
                                       "999999990" + code);
    EXPECT_EQ(e[0].str(mv::DETALLE), fit("ULTIMO COMPROBANTE", 50));
    EXPECT_EQ(e[0].get(mv::CONSECUTIVO), "000000");
    EXPECT_EQ(e[0].get(mv::CONSECUTIVO_LT), "000000000");
    EXPECT_EQ(e[0].get(mv::FECHA_ULT), "000000");
  }
}

// Requests that meet a lot without an entry at once all answer from the
// one entry the first of them made.
TEST_F(LastVoucherNumber, FirstRequestsAtOnce) {
  std::vector<std::string> answers(6);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < answers.size(); ++i)
    threads.emplace_back([&, i] { answers[i] = error_page(ask("8C").body).datosrecibidos; });
  for (std::thread& t : threads) t.join();
  for (const std::string& a : answers) EXPECT_EQ(a, "8C|000000001|000000");
  EXPECT_EQ(entries_of(kJournal, "8C").size(), 1u);
}

// The lots file says which journal: indicator 1, or a lot it lacks, the
// main journal whatever the folder; any other indicator the request's folder.
TEST_F(LastVoucherNumber, LotsFileChoosesTheJournal) {
  lot("PF", "2");
  lot("P1", "1");
  put_record(kPeriodJournal, rec::MOVIMIENTO_DIARIO, entry("PF", "000300", "0", "0", "241201").bytes());
  put_record(kJournal, rec::MOVIMIENTO_DIARIO, entry("PF", "000900", "0", "0", "241130").bytes());
  expect_answer(ask("PF"), "PF|000000301|241201");
  put_record(kJournal, rec::MOVIMIENTO_DIARIO, entry("P1", "000010", "0", "0").bytes());
  put_record(kJournal, rec::MOVIMIENTO_DIARIO, entry("P2", "000020", "0", "0").bytes());
  expect_answer(ask("P1"), "P1|000000011|191126");
  expect_answer(ask("P2", "\\NOV\\"), "P2|000000021|191126");
  // A folder piece shorter than five is followed by the file's name.
  lot("PN", "0");
  Response r = ask("PN", "\\N\\");
  ErrorPage e = error_page(r.body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/EMPRESA/N/KQ-ARCHMOV.DAT");
  EXPECT_EQ(e.programa_id, kId);
}

TEST_F(LastVoucherNumber, Errors) {
  remove_file(kLots);
  ErrorPage e = error_page(ask("9A").body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/PROG/DATOS/KQ-ARCHLOTE.DAT");
  EXPECT_EQ(e.programa_id, kId);
  lot("9A", "1");
  remove_file(kJournal);
  e = error_page(ask("9A").body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCHMOV.DAT");
  // No session: the key as text, the notice as detail.
  const std::string other = "999999999999999ABCDEFGHIJKLMN";
  e = error_page(call(kId, datosh({other, kCompany, "\\DIC\\", "9A"})).body);
  EXPECT_EQ(e.statuscode, "KQ-2");
  EXPECT_EQ(e.datosrecibidos, other);
  EXPECT_EQ(e.programa_id, "Sesion no valida!");
}

// A missing web configuration is made and answered as not configured.
TEST_F(LastVoucherNumber, MissingConfigurationIsMade) {
  const std::string config = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
  remove_file(config);
  ErrorPage e = error_page(ask("8D").body);
  EXPECT_EQ(e.statuscode, "KQ-2");
  EXPECT_EQ(e.datosrecibidos, "Falta configurar usuarios");
  EXPECT_EQ(e.programa_id, kId);
  EXPECT_EQ(records_of(config, rec::ARCHIVO_USUNET).size(), 1u);
}

}  // namespace
}  // namespace ips::test
