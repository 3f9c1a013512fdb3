// The clinical-history folio of a patient over HTTP on the demo root, with
// the operator lookup, the professionals register and the third parties.
#include <gtest/gtest.h>

#include <string>

#include "vocabulary/fixed.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-restriccion.h"
#include "records/archivo-terceros.h"
#include "records/historia-clinica.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {
namespace h = rec::historia_clinica;

const std::string kFolios = demo::Writer::data(rec::HISTORIA_CLINICA.default_name);
const std::string kRestrictions = demo::Writer::data("PROG\\DATOS\\KQ-ARCHREST.KQ");
const std::string kThirdParties = demo::Writer::company(rec::ARCHIVO_TERCEROS.default_name);
const std::string kProfessionals = demo::Writer::company(rec::ARCHIVO_PROFESIONALES.default_name);
// Fifteen digits: the last ten are the number under which the patient is looked up among the third
// parties, the first five are zeros.
const std::string kPatient = "000009876543210";  // third party 9876543210

// A folio is open for these tests when its state is "1" and its mark is zero. The mark defaults to
// zero, so only the folio meant to be skipped passes one.
std::string folio(std::string_view patient, std::string_view number, std::string_view state, int mark = 0) {
  Record r(rec::HISTORIA_CLINICA);
  r.initialize();
  r.put(h::ID_PACIENTE, patient);
  r.put(h::FOLIO, number);
  r.put(h::ESTADO, state);
  r.set(h::MARCA, mark);
  return std::string(r.bytes());
}

// The identity is stored as text exactly as given, blanks included. The test of blanks in the
// number depends on that.
void operator_record(std::string_view code, std::string_view identity) {
  Record r(rec::ARCHIVO_RESTRICCION);
  r.put(rec::restriccion::OPERADOR, code);
  r.put(rec::restriccion::NOMBRE, "OPERADOR");
  r.put(rec::restriccion::IDENTIFICACION, identity);
  put_record(kRestrictions, rec::ARCHIVO_RESTRICCION, r.bytes());
}

// The type decides whether the operator is restricted: "B" is an auditor, another value such as
// "1" is not. The tests call this again with the same id to replace the record, as they do with
// third_party.
void professional(long long id, std::string_view type) {
  Record r(rec::ARCHIVO_PROFESIONALES);
  r.initialize();
  r.set(rec::profesionales::IDENTIFICACION, id);
  r.put(rec::profesionales::ATIENDE, type);
  put_record(kProfessionals, rec::ARCHIVO_PROFESIONALES, r.bytes());
}

void third_party(long long nit, std::string_view entity) {
  Record r(rec::ARCHIVO_TERCEROS);
  r.initialize();
  r.set(rec::terceros::NIT, nit);
  r.put(rec::terceros::ENTIDAD, entity);
  put_record(kThirdParties, rec::ARCHIVO_TERCEROS, r.bytes());
}

class ClinicalHistoryFolios : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    // Each folio rules out one mistake: the first is in another state, the second is marked, the
    // third is the answer, the fourth is open but later, and the last belongs to the patient with
    // the next number.
    write_records(kFolios, rec::HISTORIA_CLINICA,
                  {folio(kPatient, "HC000001", "2"), folio(kPatient, "HC000002", "1", 1),
                   folio(kPatient, "HC000003", "1"), folio(kPatient, "HC000004", "1"),
                   folio("000009876543211", "HC000001", "1")});
    // An auditor of the entity EPS001 (his own third-party record says so).
    operator_record("AUDI", "0000000777");
    professional(777, "B");
    third_party(777, "EPS001");
  }
  // Gives the first line of the answer, or the raw body when it has no lines, so that a failed
  // comparison shows what came back. The default operator ADMI sees every folio, and the auditor
  // tests pass "AUDI".
  static std::string answer(std::string_view key, std::string_view op = "ADMI") {
    Response r = call("clinical-history-folios", datosh({kSession, kCompany, "\\CONTROL\\", key, op}));
    auto lines = lines_of(r.body);
    return lines.empty() ? r.body : lines[0];
  }
  static std::string expected(std::string_view folio, std::string_view state) {
    return "{\"HCPACI\":[{\"FOLIO\":\"" + std::string(folio) + "\",\"ESTADO\":\"" + std::string(state) + "\"}]}";
  }
};

TEST_F(ClinicalHistoryFolios, TheFirstOpenFolioOfThePatient) {
  // HC000002 is in state "1" but marked; the requested folio plays no part.
  EXPECT_EQ(answer(kPatient + "HC000004"), expected("HC000003", "1"));
  // A folio number that does not exist gives the same result. The number sent is used only when no
  // folio can be shown, when it is given back with a blank state.
  EXPECT_EQ(answer(kPatient + "XXXXXXXX"), expected("HC000003", "1"));
  // No folio of the patient: the requested folio and a blank state.
  EXPECT_EQ(answer("000000000000001HC000777"), expected("HC000777", " "));
  EXPECT_EQ(answer("000000000000001"), expected("        ", " "));
  Response r = call("clinical-history-folios", datosh({kSession, kCompany, "", kPatient, "ADMI"}));
  EXPECT_EQ(lines_of(r.body).size(), 1u);
}

TEST_F(ClinicalHistoryFolios, AnAuditorSeesThePatientsOfItsEntityOnly) {
  // No third-party record of the patient: a blank entity, not EPS001.
  EXPECT_EQ(answer(kPatient + "HC000009", "AUDI"), expected("HC000009", " "));
  // The restricted answer is the same as that for a patient without folios, the requested number
  // and a blank state, so it cannot be read as proof that the patient has none.
  third_party(9876543210LL, "EPS002");
  EXPECT_EQ(answer(kPatient + "HC000009", "AUDI"), expected("HC000009", " "));
  third_party(9876543210LL, "EPS001");
  EXPECT_EQ(answer(kPatient + "HC000009", "AUDI"), expected("HC000003", "1"));
  // Another attending type, or an operator not registered: every folio.
  third_party(9876543210LL, "EPS002");
  professional(777, "1");
  EXPECT_EQ(answer(kPatient + "HC000009", "AUDI"), expected("HC000003", "1"));
  EXPECT_EQ(answer(kPatient + "HC000009", "NOPE"), expected("HC000003", "1"));
  // An auditor without a third-party record is not restricted.
  professional(777, "B");
  // The auditor is restricted again first. Otherwise the open answer after the removal below could
  // come from the type "1" and not from the missing third-party record.
  EXPECT_EQ(answer(kPatient + "HC000009", "AUDI"), expected("HC000009", " "));
  Record gone(rec::ARCHIVO_TERCEROS);
  std::vector<std::string> keep;
  for (const std::string& t : records_of(kThirdParties, rec::ARCHIVO_TERCEROS))
    if (t.substr(0, 10) != "0000000777") keep.push_back(t);
  // The file is rewritten without the auditor's record, which is known by its first ten bytes, the
  // number 777 filled with zeros.
  write_records(kThirdParties, rec::ARCHIVO_TERCEROS, keep);
  EXPECT_EQ(answer(kPatient + "HC000009", "AUDI"), expected("HC000003", "1"));
}

TEST_F(ClinicalHistoryFolios, BlanksInTheOperatorsIdentityNumberAreZeros) {
  // "77 " and seven blanks is the professional 7700000000, an auditor of
  // another entity than the patient's.
  operator_record("PART", "77        ");
  professional(7700000000LL, "B");
  third_party(7700000000LL, "EPS009");
  third_party(9876543210LL, "EPS002");
  EXPECT_EQ(answer(kPatient + "HC000009", "PART"), expected("HC000009", " "));
  third_party(9876543210LL, "EPS009");
  EXPECT_EQ(answer(kPatient + "HC000009", "PART"), expected("HC000003", "1"));
}

TEST_F(ClinicalHistoryFolios, AuditorWithABlankEntitySeesPatientsWithoutOne) {
  // The entities are compared as they are, and blank equals blank: the patient without a
  // third-party record is visible to this auditor. As soon as the patient has an entity he is not.
  third_party(777, "");
  EXPECT_EQ(answer(kPatient + "HC000009", "AUDI"), expected("HC000003", "1"));
  third_party(9876543210LL, "EPS002");
  EXPECT_EQ(answer(kPatient + "HC000009", "AUDI"), expected("HC000009", " "));
}

TEST_F(ClinicalHistoryFolios, FailuresOfTheOperatorLookupAndTheFiles) {
  remove_file(kRestrictions);
  ErrorPage p = error_page(call("clinical-history-folios", datosh({kSession, kCompany, "", kPatient, "ADMI"})).body);
  // For this file the members of the page change roles: the file status "35" is in the data and
  // the path stands where the program name is otherwise.
  EXPECT_EQ(p.statuscode, "KQ-2");
  EXPECT_EQ(p.datosrecibidos, "35");
  EXPECT_EQ(p.programa_id, "//DEMO/DATOS/PROG/DATOS/KQ-ARCHREST.KQ");

  // The operators' file is still missing, yet the answer now names the folios: they are opened
  // before the operator is looked up.
  remove_file(kFolios);
  p = error_page(call("clinical-history-folios", datosh({kSession, kCompany, "", kPatient, "ADMI"})).body);
  EXPECT_EQ(p.statuscode, "35");
  EXPECT_EQ(p.datosrecibidos, "//DEMO/DATOS/PROG/DATOS/KQ-HCAPER.S17");
  EXPECT_EQ(p.programa_id, "patient-change-history");
}

}  // namespace
}  // namespace ips::test
