// The head lookup of the nutrition-surveillance record over HTTP on the demo
// root: growth-record-lookup and its older build nutrition-patient-view-old.
#include <gtest/gtest.h>

#include <string>

#include "platform/files/record_file.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-pacientes-6103.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-sisvan.h"
#include "tests/e2e/demo_support.h"
#include "vocabulary/fixed.h"

namespace ips::test {
namespace {
namespace s = rec::sisvan;

// The three files behind one answer: the identification finds the head record here and the patient
// in kPatients, and the patient's city code finds the name in kCities. SetUp fills them, and a
// test that empties or removes one changes what every later call in that test gets.
const std::string kFile = demo::Writer::data(rec::ARCHIVO_SISVAN.default_name);
const std::string kPatients = demo::Writer::company("\\CONTROL\\KQ-PACIE.DAT");
const std::string kCities = demo::Writer::data(rec::ARCHIVO_CIUDAD.default_name);

// A patient of `layout` with the fields the lookup answers; the phone and
// the ethnic group at the layout's own places.
std::string patient(const Layout& layout, std::string_view cod, uint32_t phone_at, uint32_t ethnic_at) {
  // The fields go in by offset and length because the same builder serves two layouts. Only the
  // phone and the ethnic group differ in place: 182 and 1261 in today's layout, 180 and 375 in the
  // older one.
  Record r(layout);
  r.initialize();
  r.put(at(0, 15), cod);
  r.put(at(18, 54), "PEREZ          GOMEZ          ANA         MARIA       ");
  r.put(at(72, 8), "20200229");
  r.put(at(80, 1), "F");
  // This code is the link to the city file: the city record put by SetUp starts with the same
  // "91001".
  r.put(at(81, 5), "91001");
  // One two-character field here, but the answer gives it as two, "U|C".
  r.put(at(86, 2), "UC");
  r.put(at(phone_at, 10), "3001234567");
  r.put(at(192, 30), std::string(30, 'D'));
  r.put(at(ethnic_at, 1), "6");
  return std::string(r.bytes());
}

std::string head(std::string_view cod) {
  Record r(rec::ARCHIVO_SISVAN);
  r.initialize();
  r.put(s::COD_SIS, cod);
  r.put(s::NRO_SIS, "123  0");
  r.put(s::FECHA_SIS, "20240115");
  // The explicit length 6 keeps the NUL byte and the "TO" after it, which a plain literal would
  // lose. The answer is expected to show that byte as a blank, "TEX TO".
  r.put(s::TEXTO_SIS, std::string("TEX\0TO", 6));
  r.put(s::BARRIO_SIS, "EL CENTRO");
  r.put(s::BENEFIC_SIS, "FA");
  r.put(s::LACT_ACT, "S");
  r.put(s::LACT_EXCLUS, "N");
  r.put(s::NUM_SIS, "50");
  r.put(s::OPER1_SIS, "OPE1");
  // Eight characters on file, of which the answer carries the first six: "240115XY" comes back as
  // "240115". The same holds for FECHA2_SIS.
  r.put(s::FECHA1_SIS, "240115XY");
  r.put(s::OPER2_SIS, "OPE2");
  r.put(s::FECHA2_SIS, "240116XY");
  return std::string(r.bytes());
}

// Kept in pieces because the answer places the head's number and date between the name and the
// rest. The last piece is the 30 stored characters padded to 50.
const std::string kPatientPart[] = {"PEREZ          GOMEZ          ANA         MARIA       ", "20200229", "F",
                                    std::string(30, 'D') + std::string(20, ' ')};
const std::string kHeadPart = "123  0|20240115";
const std::string kHeadTail = fit("TEX TO", 20) + "|" + fit("EL CENTRO", 20) + "|FA|S|N|50|OPE1|240115|OPE2|240116";

// Builds the whole expected text. A missing patient, head or city turns its fields to blanks of
// the same width and keeps the separators, so every combination is 268 characters long and a field
// never changes position. The two leading marks are "00" for found and "01" for not found, patient
// first.
std::string answer(bool pac, bool sis, std::string_view cod, bool city) {
  std::string b20(20, ' ');
  return std::string(pac ? "00" : "01") + "|" + (sis ? "00" : "01") + "|" + fit(cod, 15) + "|" +
         (pac ? kPatientPart[0] : std::string(54, ' ')) + "|" + (sis ? kHeadPart : "      |        ") + "|" +
         (pac ? kPatientPart[1] + "|" + kPatientPart[2] + "|" + kPatientPart[3] : "        | |" + std::string(50, ' ')) +
         "|" + (city ? fit("LETICIA", 20) : b20) + "|" + (pac ? "3001234567|U|C|6" : "          | | | ") + "|" +
         (sis ? kHeadTail : b20 + "|" + b20 + "|  | | |  |    |      |    |      ");
}

class GrowthRecordLookup : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    // The keys overlap on purpose: 1001 has both a head and a patient, 3003 only a head, 2002 only
    // a patient, and 4004, used below, neither.
    write_records(kFile, rec::ARCHIVO_SISVAN, {head("1001"), head("3003")});
    put_record(kPatients, rec::ARCHIVO_PACIENTES, patient(rec::ARCHIVO_PACIENTES, "1001", 182, 1261));
    put_record(kPatients, rec::ARCHIVO_PACIENTES, patient(rec::ARCHIVO_PACIENTES, "2002", 182, 1261));
    put_record(kCities, rec::ARCHIVO_CIUDAD, "91001   " + fit("LETICIA", 20));
  }
  static ErrorPage lookup(std::string_view cod, const std::string& module = "growth-record-lookup") {
    // The answer travels in the error page even when the lookup succeeds: status "00", with the
    // text in datosrecibidos.
    return error_page(call(module, datosh({kSession, kCompany, "01", cod})).body);
  }
};

TEST_F(GrowthRecordLookup, TheFourCasesOfPatientAndRecord) {
  struct Case {
    const char* cod;
    bool pac, sis;
  } cases[] = {{"1001", true, true}, {"3003", false, true}, {"2002", true, false}, {"4004", false, false},
               {"1001", true, true}};
  for (const Case& c : cases) {
    ErrorPage e = lookup(c.cod);
    EXPECT_EQ(e.statuscode, "00") << c.cod;
    EXPECT_EQ(e.programa_id, "growth-patient-consult");
    // fit brings the received text to the full 268 characters, so an answer ending in blank fields
    // compares equal whether or not its trailing blanks survived. The patient flag also serves as
    // the city flag, since without a patient there is no city code to look up.
    EXPECT_EQ(fit(e.datosrecibidos, 268), answer(c.pac, c.sis, c.cod, c.pac)) << c.cod;
  }
  // A patient whose city is not on file: the city blank, the marks as they are.
  write_records(kCities, rec::ARCHIVO_CIUDAD, {});
  EXPECT_EQ(fit(lookup("1001").datosrecibidos, 268), answer(true, true, "1001", false));
  // "datosh" beyond 100 characters is not read: the identification cut there.
  std::string d = datosh({kSession, kCompany, "01", ""});
  // The blanks fill the text up to exactly 100 characters, so "1001" starts at the 101st. The
  // identification read is then all blanks and finds neither patient nor head, "01|01", although
  // 1001 is on file. This needs the other fields to take no more than 100 characters.
  std::string cod = std::string(100 - d.size(), ' ') + "1001";
  EXPECT_EQ(fit(error_page(call("growth-record-lookup", d + cod).body).datosrecibidos, 268).substr(0, 5), "01|01");
  // Missing files are errors of the endpoint, never created.
  remove_file(kFile);
  expect_error_page(call("growth-record-lookup", datosh({kSession, kCompany, "01", "1001"})), "35",
                    "//DEMO/DATOS/PROG/DATOS/KQ-SISVAN.DAT", "growth-record-lookup");
  // Checked after the failed call, because opening the missing file must not leave an empty one
  // behind that would turn the next "35" into a plain not found.
  EXPECT_FALSE(files::file_exists(kFile));
}

TEST_F(GrowthRecordLookup, OlderBuildOnTheOlderPatientLayout) {
  // Today's patient master is of another layout: "39".
  ErrorPage e = lookup("1001", "nutrition-patient-view-old");
  EXPECT_EQ(e.statuscode, "39");
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-PACIE.DAT");
  EXPECT_EQ(e.programa_id, "nutrition-patient-view-old");
  // Replaces the master as a whole, since one file holds one layout. The expected answer is the
  // same as the current build's, which shows that phone and ethnic group are read from their older
  // places.
  write_records(kPatients, rec::ARCHIVO_PACIENTES_6103,
                {patient(rec::ARCHIVO_PACIENTES_6103, "1001", 180, 375)});
  e = lookup("1001", "nutrition-patient-view-old");
  EXPECT_EQ(e.statuscode, "00");
  EXPECT_EQ(e.programa_id, "growth-patient-consult");
  EXPECT_EQ(fit(e.datosrecibidos, 268), answer(true, true, "1001", true));
  std::string other = "999999999999999ABCDEFGHIJKLMN";
  expect_error_page(call("nutrition-patient-view-old", datosh({other, kCompany, "01", "1001"})), "KQ", other,
                    "Sesion no valida!");
}

// ---- surveillance-patient-lookup --------------------------------------------

TEST_F(GrowthRecordLookup, SurveillancePatientLookup) {
  auto ask = [](std::string_view company, std::string_view cod) {
    // This module answers with a plain line instead of an error page, so the body is read
    // directly.
    return body_line(call("surveillance-patient-lookup", datosh({kSession, company, "01", cod})));
  };
  const std::string name = "PEREZ          GOMEZ          ANA         MARIA       ";
  // Found, not found right after, found again; a longer company directory
  // counts with its first 8 characters.
  struct Case {
    std::string company, cod, answer;
  } cases[] = {{kCompany, "1001", "00|00|" + name},
               {kCompany, "9999", "00|  |" + std::string(54, ' ')},
               {std::string(kCompany) + " NO CUENTA", "2002", "00|00|" + name}};
  for (const Case& c : cases) EXPECT_EQ(fit(ask(c.company, c.cod), 60), c.answer) << c.cod;
  // No session record of the identifier: the older notice.
  std::string other = "999999999999999ABCDEFGHIJKLMN";
  // The width of 154 is three fields of 50 with two separators of two characters, "| ". The
  // spelling "Valida" and "Kq" differs from the other modules' notice and is compared exactly.
  EXPECT_EQ(fit(body_line(call("surveillance-patient-lookup", datosh({other, kCompany, "01", "1001"}))), 154),
            fit("Sesion no Valida!", 50) + "| " + fit(other, 50) + "| " + fit("Kq", 50));
  // A missing patient master: the file's message record.
  std::string full = fit("\\\\DEMO\\DATOS\\EMPRESA\\CONTROL\\KQ-PACIE.DAT", 60);
  remove_file(kPatients);
  // The first 164 characters are compared: the status and its separator (3), the name in 100 and
  // its separator (101), then the path in 60. What follows in the record is left unchecked.
  EXPECT_EQ(fit(ask(kCompany, "1001"), 1104).substr(0, 104 + 60),
            "35|" + fit("ARCHIVO-PACIENTES-surveillance-patient-lookup", 100) + "|" + full);
}

}  // namespace
}  // namespace ips::test
