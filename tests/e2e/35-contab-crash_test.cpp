// invoice-posting-contab killed while it posts an invoice of many vouchers,
// more journal lines than the runtime's thousand changes to one file: what
// the killed run left holds either every line of the invoice with its
// header or none of them, never the first thousand lines alone.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/crash_rerun_support.h"
#include "tests/e2e/posting_support.h"

namespace ips::test {
namespace {

using namespace posting_data;

constexpr int kVouchers = 1200;
const std::string kInvoice = "P000001";

void seed_contab() {
  lay_company('2', "N", 900123457LL);
  Record control(rec::REGCONT);
  control.initialize();
  control.put(rec::regcont::INICIO, "CONTROL DEMO");
  control.set(rec::regcont::ANO_CONTROL, 2024);
  control.put(rec::regcont::FECHA_CONTROL, "240315");
  write_records(demo::Writer::company("\\CONTROL\\KQ-REGCONT.DAT"), rec::REGCONT, {std::string(control.bytes())});
  lay_masters();
  write_records(kJournal, rec::MOVIMIENTO_DIARIO, {});
  Record h = header(kInvoice);
  h.put(n::COSTO_NUM, "05  ");
  write_records(kHeaders, rec::ARCHIVO_NUMERACION, {std::string(h.bytes())});
  std::vector<std::string> vouchers;
  for (int i = 1; i <= kVouchers; ++i)
    vouchers.emplace_back(voucher("014" + digits(i, 6), kInvoice, "890201", Decimal(50000, 2)).bytes());
  write_records(demo::Writer::company(voucher_file_relative("014000001")), rec::FACTURA_SERVICIOS, vouchers);
}

const CrashTool kContab{
    .settings = {{"test-clock", "20240320100000"}},
    .seed = seed_contab,
    .post =
        [](Host& h) {
          return h.post("invoice-posting-contab",
                        {{"datosh", datosh({kSession, kCompany, "\\CONTROL\\", kInvoice, kInvoice, "20240301",
                                            "20240331", "99", "XXXX"})}});
        },
    .stored =
        [] {
          Stored s;
          s["journal"] = records_of(kJournal, rec::MOVIMIENTO_DIARIO);
          s["headers"] = records_of(kHeaders, rec::ARCHIVO_NUMERACION);
          return s;
        }};

size_t lines_of_invoice(const Stored& s) {
  size_t count = 0;
  Record r(rec::MOVIMIENTO_DIARIO);
  for (const std::string& raw : s.at("journal")) {
    r.assign(raw);
    count += r.get(m::DOCUMENTO) == kInvoice;
  }
  return count;
}

// Kill points past the journal's first thousand lines and before the run's
// end.
class ContabKilled : public ::testing::TestWithParam<uint64_t> {};

TEST_P(ContabKilled, AnInvoiceIsStoredWithAllItsLinesOrNone) {
  const Stored done = never_killed(kContab);
  ASSERT_GT(lines_of_invoice(done), 1000u);
  std::unique_ptr<Host> host = seeded_host(kContab, GetParam());
  const Stored laid = kContab.stored();
  const Response first = kContab.post(*host);
  ASSERT_TRUE(first.status == 0 && host->kill() == 128 + 9) << "the run ended before change " << GetParam();
  const Stored left = kContab.stored();
  EXPECT_EQ(lines_of_invoice(left), 0u);
  expect_same_store(laid, left, "killed at " + std::to_string(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Points, ContabKilled, ::testing::Values(1010, 1150));

}  // namespace
}  // namespace ips::test
