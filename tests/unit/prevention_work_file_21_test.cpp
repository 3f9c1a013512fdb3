// The Resolution 4505 work record of the 2021 layout and the name of its
// work file, which the 2021 build and the rows endpoint share.
#include <gtest/gtest.h>

#include <string>

#include "endpoints/60-prevention-report-2021-layout/prevention-work-file-21.h"
#include "records/archivo-resol4505-21.h"
#include "records/archivo-usuarios.h"
#include "records/archivo-usunet.h"

namespace ips {
namespace {

namespace w = rec::resol4505_21;

TEST(PreventionWorkRecord21, FieldsCoverTheRecordEndToEnd) {
  // Every elementary field follows the one before it: 579 bytes of fields
  // and the 1000-byte reserve, nothing over anything else.
  const Layout& l = rec::ARCHIVO_RESOL4505_21;
  EXPECT_EQ(l.length, 1579u);
  uint32_t next = 0;
  for (const Field& f : l.fields) {
    EXPECT_EQ(f.offset, next) << f.name;
    next = f.offset + f.width;
  }
  EXPECT_EQ(next, 1579u);
  EXPECT_EQ(std::size(w::kVariables), 105u);  // report variables 14 to 118
  EXPECT_STREQ(w::kVariables[0].name, "gestacion");
  EXPECT_STREQ(w::kVariables[104].name, "fecha_toma_triglice");
}

TEST(PreventionWorkRecord21, KeysAndTheValuesOfANewRecord) {
  const Layout& l = rec::ARCHIVO_RESOL4505_21;
  ASSERT_EQ(l.keys.size(), 2u);
  EXPECT_EQ(l.keys[0].offset, 0u);
  EXPECT_EQ(l.keys[0].length, 24u);
  EXPECT_EQ(l.keys[1].offset, 24u);
  EXPECT_EQ(l.keys[1].length, 15u);
  EXPECT_FALSE(l.keys[1].duplicates);

  Record r(l);
  r.clear();
  r.initialize();
  EXPECT_EQ(r.get(w::GESTACION), "00");
  EXPECT_EQ(r.get(w::FECHA_PESO), "00000000");
  EXPECT_EQ(r.get(w::COD_IPS_CITOL), std::string(12, ' '));
  EXPECT_EQ(r.get(w::EDAD_ATENCION), " 000");
  EXPECT_EQ(r.get(w::EDAD_CORTE), " 000");
  EXPECT_EQ(r.get(w::CIUDAD), "     ");
  EXPECT_EQ(r.get(w::RESERVA), std::string(1000, ' '));

  // Kilograms with two decimals: 70.5 kg is 07050; the groups read the keys.
  r.set(w::PESO, Decimal(705, 1));
  EXPECT_EQ(r.get(w::PESO), "07050");
  r.set(w::SUCURSAL_EPS, "01");
  r.set(w::EPS, "EPS001");
  r.set(w::SUBS_CONSEC, 2);
  r.set(w::CONSENC, 7);
  EXPECT_EQ(r.get(w::LLAVE_EPS), "01EPS0012");
  EXPECT_EQ(r.get(w::LLAVE_ALT), "01EPS0012000007");
}

Record company_with_nit(std::string_view nit) {
  Record c(rec::ARCHIVO_USUARIOS);
  c.clear();
  c.put(rec::usuarios::NIT, nit);
  return c;
}

TEST(PreventionWorkFileName21, TheMonthAndTheCompanysFiveDigits) {
  struct Case {
    std::string start, nit, name;
  } cases[] = {
      {"20210315", "0800123456", "\\PROG\\DATOS\\RS20210323456-21.DAT"},
      {"20211201", "0000000007", "\\PROG\\DATOS\\RS20211200007-21.DAT"},
      // A last digit stored with its sign nibble is read as the digit.
      {"20210101", "080012345F", "\\PROG\\DATOS\\RS20210123456-21.DAT"},
  };
  for (const Case& c : cases) {
    const std::string name = prevention21::work_file_relative_name(c.start, company_with_nit(c.nit));
    EXPECT_EQ(name.size(), 50u);
    EXPECT_EQ(std::string(up_to_blank(name)), c.name) << c.start << " " << c.nit;
  }
}

TEST(PreventionWorkFileName21, TheFullNameUnderTheDataRoot) {
  Record web(rec::ARCHIVO_USUNET);
  web.clear();
  web.put(rec::usunet::SERVIDOR, "SERVER/SHARE");
  // The build's own name and the answered form with "/" name one file.
  for (std::string_view relative : {"\\PROG\\DATOS\\RS20210323456-21.DAT", "/PROG/DATOS/RS20210323456-21.DAT"}) {
    const NameField n = prevention21::work_file_full_name(web, relative);
    EXPECT_FALSE(n.refused()) << relative;
    EXPECT_EQ(n.name(), "\\\\SERVER\\SHARE" + std::string(relative));
  }
  // A request item that leaves the data root is refused.
  for (std::string_view relative : {"\\PROG\\..\\..\\ETC\\X.DAT", "C:\\X.DAT"})
    EXPECT_TRUE(prevention21::work_file_full_name(web, relative).refused()) << relative;
}

}  // namespace
}  // namespace ips
