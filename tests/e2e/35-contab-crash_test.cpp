// invoice-posting-contab killed while it posts again an invoice of many
// journal lines: the old lines deleted and the new ones written are more
// than the runtime's thousand changes to one file.  What the killed run
// left is the invoice as it was posted before, whole, never its old lines
// gone with a part of the new ones.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/crash_rerun_support.h"
#include "tests/e2e/posting_support.h"

namespace ips::test {
namespace {

using namespace posting_data;

constexpr int kVouchers = 900;  // one journal line each: a cost centre of its own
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
  h.put(n::COSTO_NUM, "0000");  // each voucher keeps its own cost centre
  write_records(kHeaders, rec::ARCHIVO_NUMERACION, {std::string(h.bytes())});
  std::vector<std::string> vouchers;
  for (int i = 1; i <= kVouchers; ++i) {
    Record v = voucher("014" + digits(i, 6), kInvoice, "890201", Decimal(50000, 2));
    v.put(fs::COSTO, digits(i, 4));
    vouchers.emplace_back(v.bytes());
  }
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

// Kill points of the second posting: past the journal's first thousand
// changes (its old lines deleted, some new ones written) and near the end.
class ContabKilled : public ::testing::TestWithParam<uint64_t> {};

TEST_P(ContabKilled, AnInvoicePostedAgainStaysWholeOrIsPostedWhole) {
  std::unique_ptr<Host> host = seeded_host(kContab, 0);
  ASSERT_EQ(kContab.post(*host).status, 200);
  const Stored posted = kContab.stored();
  ASSERT_GT(lines_of_invoice(posted), 500u) << posted.at("journal").size() << " "
                                            << (posted.at("journal").empty() ? "" : posted.at("journal")[0].substr(0, 200));
  host->set_settings(run_settings(kContab, GetParam()));
  host->restart();
  use_root(host->root());
  const Response again = kContab.post(*host);
  ASSERT_TRUE(again.status == 0 && host->kill() == 128 + 9) << "the run ended before change " << GetParam();
  expect_same_store(posted, kContab.stored(), "killed at " + std::to_string(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Points, ContabKilled, ::testing::Values(1200, 1700));

}  // namespace
}  // namespace ips::test
