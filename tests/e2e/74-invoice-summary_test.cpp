// invoice-voucher-list over HTTP: one invoice's summary with its state in
// words, its dates, the seven amounts in their "$" picture and the balance;
// the blank element; the invoice that is not there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/invoice_listing_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
using namespace listing;

std::string b(size_t k) { return std::string(k, ' '); }

class InvoiceSummary : public DemoTest {
 protected:
  static Response summary(std::string_view invoice) {
    return call("invoice-voucher-list", datosh({kSession, kCompany, "\\CONTROL\\", invoice}));
  }
};

TEST_F(InvoiceSummary, AmountsStatesAndTheBlankElement) {
  std::vector<std::string> raws;
  // One invoice per character, F000001 with "0" up to F000005 with "X", the last being a state
  // without a word.
  const char* states = "0123X";
  for (int k = 0; k < 5; ++k) {
    Record h(rec::ARCHIVO_NUMERACION);
    h.initialize();
    h.put(n::LLAVE_NUM, "F00000" + std::to_string(k + 1));
    h.put(n::ESTADO_NUM, std::string(1, states[k]));
    h.put(n::FECHA_ING, "20240301");
    h.put(n::FECHA_RET, "20240310");
    h.put(n::FECHA_PRE, "20240320");
    if (k == 0) {
      // 600,000.00 and 400,000.00 make the gross of 1,000,000; the entry numbered 11 holds
      // 999,999.00 and must not reach the sum.
      h.set(n::VLR_FACT(1), Decimal(60000000, 2));
      h.set(n::VLR_FACT(2), Decimal(40000000, 2));
      h.set(n::VLR_FACT(11), Decimal(99999900, 2));  // beyond the ten entries
      h.put(n::CLASE_ABON(1), "R1");
      // Payments are stored negative. Class "R1" goes to the payments and class "GA" to the
      // accepted amount, so 250,000 and 1,500 come out apart.
      h.set(n::VLR_ABON(1), Decimal(-25000000, 2));
      h.put(n::CLASE_ABON(2), "GA");
      h.set(n::VLR_ABON(2), Decimal(-150000, 2));
      h.put(n::CLASE_ABON(18), "R1");
      h.set(n::VLR_ABON(18), Decimal(-777700, 2));  // entry 18 counts nowhere
      h.set(n::COPAGOS_NUM, 50000LL);
      h.set(n::COPAGO_NUM, 7777LL);  // the estimated copayment is not the one charged
      h.set(n::GLOSA_NUM, 1500LL);
      h.set(n::VLRLEV_NUM, Decimal(75, 2));  // below one: blank
    }
    raws.emplace_back(h.bytes());
  }
  write_records(company(rec::ARCHIVO_NUMERACION), rec::ARCHIVO_NUMERACION, raws);

  const Response r = summary("F000001");
  const std::vector<std::string> lines = filled_lines_of(r.body);
  ASSERT_EQ(lines.size(), 4u) << r.body;
  EXPECT_EQ(lines[0], "{\"COMPROBANTES\":[");
  EXPECT_EQ(lines[1].size(), 334u);
  EXPECT_EQ(lines[3], "]}");
  const json l = parsed(r)["COMPROBANTES"];
  ASSERT_EQ(l.size(), 2u);
  const json& s = l[0];
  // The state word takes eight characters, so number, dash and word make eighteen.
  EXPECT_EQ(s["FACTURA"], "F000001 - Activo  ");
  EXPECT_EQ(s["FECHA_RADIC"], "20240320");
  EXPECT_EQ(s["VALOR_FACT"], "$" + b(4) + "1,000,000 " + b(3));
  EXPECT_EQ(s["COPAGOS"], "$" + b(7) + "50,000 " + b(3));
  EXPECT_EQ(s["ABONOS"], "$" + b(6) + "250,000-" + b(3));
  EXPECT_EQ(s["GLOSA_INICI"], "$" + b(8) + "1,500 " + b(3));
  EXPECT_EQ(s["GLOSA_LEVAN"], b(18));
  // Initial and accepted amounts are both 1,500 here, yet the balance below takes 1,500 off once.
  // Different numbers would be needed to tell which of them counts.
  EXPECT_EQ(s["GLOSA_ACEPT"], "$" + b(8) + "1,500-");
  // 1,000,000 - 250,000 - 1,500 - 50,000
  EXPECT_EQ(s["SALDO"], "$" + b(6) + "698,500 " + b(3));
  // The blank element keeps the same eighteen characters with only the dash left.
  EXPECT_EQ(l[1]["FACTURA"], b(8) + "-" + b(9));
  EXPECT_EQ(l[1]["SALDO"], b(18));

  const std::vector<std::pair<std::string, std::string>> words = {
      {"F000002", "Retirado"}, {"F000003", "Anulado "}, {"F000004", "Bloqueo "}, {"F000005", b(8)}};
  // State "X" must give eight blanks after the dash rather than fail or shorten the value.
  for (const auto& [key, word] : words)
    EXPECT_EQ(parsed(summary(key))["COMPROBANTES"][0]["FACTURA"], key + " - " + word) << key;
  expect_error_page(summary("Z000001"), "KQ-1", "01", "invoice-voucher-list");
}

}  // namespace
}  // namespace ips::test
