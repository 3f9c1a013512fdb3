// The payment slot a receipt line takes on the voucher it pays: the first
// free one of slots 1 to 5, never a second one for a receipt reference a
// slot already holds, none when all five are taken (slots 6 to 10 are not
// the receipts'); and what the slot receives from the journal line.
#include <gtest/gtest.h>

#include "records/factura-servicios.h"
#include "records/movimiento-diario.h"
#include "routines/postings/receipt-settlement.h"

namespace ips {
namespace {

namespace fs = rec::factura_servicios;
namespace mv = rec::movimiento_diario;
using routines::SlotChoice;

Record voucher_with(std::initializer_list<std::pair<int, const char*>> taken) {
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  for (auto [k, reference] : taken) {
    v.put(fs::SECU_ABON_SALUD(k), reference);
    v.set(fs::VLR_ABON_SALUD(k), Decimal(-100, 2));
  }
  return v;
}

TEST(ReceiptSettlement, TheSlotOfALine) {
  struct Case {
    Record voucher;
    SlotChoice::Kind kind;
    int slot;
  } cases[] = {
      {voucher_with({}), SlotChoice::Free, 1},
      {voucher_with({{1, "CJ000001001"}, {2, "CJ000002001"}}), SlotChoice::Free, 3},
      {voucher_with({{2, "CJ000002001"}}), SlotChoice::Free, 1},
      {voucher_with({{1, "CJ000001001"}, {3, "CJ000777003"}}), SlotChoice::Held, 3},
      {voucher_with({{1, "A"}, {2, "B"}, {3, "C"}, {4, "D"}, {5, "E"}}), SlotChoice::Full, 0},
      {voucher_with({{1, "A"}, {2, "B"}, {3, "C"}, {4, "D"}, {5, "CJ000777003"}}), SlotChoice::Held, 5},
  };
  for (size_t n = 0; n < std::size(cases); ++n) {
    SlotChoice c = routines::payment_slot(cases[n].voucher, "CJ000777003");
    EXPECT_EQ(c.kind, cases[n].kind) << n;
    EXPECT_EQ(c.slot, cases[n].slot) << n;
  }
  // A reference left in a slot whose value is zero does not hold it.
  Record cleared = voucher_with({});
  cleared.put(fs::SECU_ABON_SALUD(1), "CJ000777003");
  EXPECT_EQ(routines::payment_slot(cleared, "CJ000777003").kind, SlotChoice::Free);
}

TEST(ReceiptSettlement, TheSlotTakesTheLinesDateReferenceAndValue) {
  Record line(rec::MOVIMIENTO_DIARIO);
  line.initialize();
  line.put(mv::FECHA, "210315");
  line.put(mv::COMPROBANTE, "05000123002");
  line.set(mv::VALOR, Decimal(-2000000, 2));
  Record v = voucher_with({{1, "CJ000001001"}});
  routines::fill_payment_slot(v, 2, line);
  EXPECT_EQ(v.str(fs::FECHA_ABON_SALUD(2)), "002103");
  EXPECT_EQ(v.str(fs::LOTE_ABON_SALUD(2)), "05");
  EXPECT_EQ(v.str(fs::COMP_ABON_SALUD(2)), "000123");
  EXPECT_EQ(v.str(fs::ITEM_ABON_SALUD(2)), "002");
  EXPECT_EQ(v.num(fs::VLR_ABON_SALUD(2)), Decimal(-2000000, 2));
  EXPECT_EQ(v.str(fs::SECU_ABON_SALUD(1)), "CJ000001001");
}

}  // namespace
}  // namespace ips
