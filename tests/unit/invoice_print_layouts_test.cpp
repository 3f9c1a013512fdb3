// The records the invoice prints read: the zone table, the third party's
// kind and second reference, the surgical group of a tariff entry and the
// clinical history number of an invoice header, at the offsets every reader
// relies on.
#include <gtest/gtest.h>

#include "records/archivo-numeracion.h"
#include "records/archivo-tablas.h"
#include "records/archivo-terceros.h"
#include "records/archivo-zonas.h"
#include "tests/unit/layout_shape.h"

namespace ips {
namespace {

TEST(ZoneRecord, ShapeAndKey) {
  expect_shape({&rec::ARCHIVO_ZONAS, "ARCHIVO-ZONAS", 73, {{0, 3, false}, {3, 20, true}},
                "\\CONTROL\\KQ-ARCHZONA.DAT"});
  EXPECT_EQ(rec::zone_key("05"), "105");
  EXPECT_EQ(rec::zone_key("  "), "1  ");
  Record z(rec::ARCHIVO_ZONAS);
  z.clear();
  z.put(rec::zonas::LLAVE, rec::zone_key("07"));
  z.put(rec::zonas::DESCRIP, "ZONA SUR");
  EXPECT_EQ(z.get(rec::zonas::CLASE), "1");
  EXPECT_EQ(z.get(rec::zonas::CODIGO), "07");
  EXPECT_EQ(z.bytes().substr(3, 8), "ZONA SUR");
}

TEST(InvoicePrintFields, StandWhereTheReadersTakeThem) {
  EXPECT_EQ(rec::terceros::CLASE.offset, 117u);
  EXPECT_EQ(rec::terceros::REFERENCIA_2.offset, 276u);
  EXPECT_EQ(rec::terceros::REFERENCIA_2.width, 40u);
  Record e(rec::ARCHIVO_TABLAS);
  e.initialize();
  e.set(rec::tablas::MONTO, Decimal(1234500, 2));  // ...00012345.00: group 45 at 56
  EXPECT_EQ(e.whole(rec::tablas::GRUPO_QX), 45);
  EXPECT_EQ(rec::numeracion::NROHIST_NUM.offset, 575u);
  EXPECT_EQ(rec::numeracion::NROHIST_NUM.offset + rec::numeracion::NROHIST_NUM.width,
            rec::numeracion::RADIC_NUM.offset);
}

}  // namespace
}  // namespace ips
