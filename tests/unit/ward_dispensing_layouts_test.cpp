// The ward's records: the dispensing records, the clinical orders, the
// triage record, the audit copies and the clinical-record notifications:
// lengths, keys and files, and what a new triage record holds.
#include <gtest/gtest.h>

#include <string>

#include "records/archivo-aud.h"
#include "records/archivo-triage.h"
#include "records/control-dispensacion.h"
#include "records/notificacion-historia.h"
#include "records/pedidos-historia.h"
#include "tests/unit/layout_shape.h"

namespace ips {
namespace {
namespace t = rec::triage;

// Pins the stored shape of five record layouts and the starting contents of the triage record. The
// shape test runs once for each Shape in the list, handing it to the shared expect_shape. The
// triage test then goes deeper into one layout, first walking its fields and then initializing a
// record over filler bytes.
class WardLayoutShape : public ::testing::TestWithParam<Shape> {};
TEST_P(WardLayoutShape, LengthKeysAndFile) { expect_shape(GetParam()); }
// Keys may overlap: in PEDIDOS_HISTORIA the key at 2544 lies inside the one covering 2529 to 2567.
INSTANTIATE_TEST_SUITE_P(
    Layouts, WardLayoutShape,
    ::testing::Values(
        Shape{&rec::CONTROL_DISPENSACION, "CONTROL-DISPENSACION", 5000,
              {{0, 16, false}, {40, 8, true}, {48, 8, true}}, "PROG\\DATOS\\KQ-A1A1DISPE.S17"},
        Shape{&rec::PEDIDOS_HISTORIA, "PEDIDOS-HISTORIA", 10000,
              {{0, 7, false}, {7, 8, true}, {19, 10, true}, {2529, 39, true}, {2544, 8, true}},
              "PROG\\DATOS\\KQ-PEDID.S17"},
        Shape{&rec::ARCHIVO_TRIAGE, "ARCHIVO-TRIAGE", 18102,
              {{0, 27, false}, {12, 15, true}, {10391, 8, true}}, "PROG\\DATOS\\KQ-TRIAG.S17"},
        Shape{&rec::ARCHIVO_AUD, "ARCHIVO-AUD", 31140, {{0, 39, false}, {21, 8, true}, {35, 4, true}},
              "\\PROG\\DATOS\\AUD\\N1N2-M1A1.DAT"},
        Shape{&rec::NOTIFICACION_HISTORIA, "NOTIFICACION-HISTORIA", 2029, {{0, 39, false}, {23, 8, true}},
              "PROG\\DATOS\\KQ-HCNOT.S17"}));

TEST(TriageRecord, EveryByteIsAFieldAndANewRecordHoldsItsNewValues) {
  uint32_t end = 0;
  for (const Field& f : rec::ARCHIVO_TRIAGE.fields) {
    // Fails on an overlap as well as a gap; end then restarts from this field, so one misplaced
    // field is not reported again for all that follow.
    EXPECT_EQ(f.offset, end) << f.name << ": a stretch of the record no field covers";
    end = f.offset + f.width;
  }
  EXPECT_EQ(end, 18102u);

  Record r(rec::ARCHIVO_TRIAGE);
  // Filler that matches none of the expected values, so a checked byte that initialize leaves
  // alone shows up.
  r.assign(std::string(18102, 'x'));
  r.initialize();
  EXPECT_EQ(r.str(t::ACCOUNT_KEY), " 000000");
  EXPECT_EQ(r.str(t::FOLIO), "  000000");
  EXPECT_EQ(r.str(t::VOUCHER_KEY), "  0000000");
  EXPECT_EQ(r.bytes(31, 12), "000000000000");  // attention date and time
  EXPECT_EQ(r.str(t::DISPOSITION), "0");
  EXPECT_EQ(r.bytes(994, 21), std::string(21, '0'));
  EXPECT_EQ(r.bytes(1220, 100), std::string(100, '0'));
  EXPECT_EQ(r.bytes(1020, 200), std::string(200, ' '));
  // Runs to the last byte of the record: 10920 + 7182 = 18102.
  EXPECT_EQ(r.bytes(10920, 7182), std::string(7182, ' '));
}

}  // namespace
}  // namespace ips
