// The duplicate search (both builds), the name and insurer lookup, the family
// group, the displaced-persons register and the key check over HTTP.
#include "tests/e2e/patient_lookups_fixture.h"

namespace ips::test {
namespace {

// ---- duplicate-patient-search and its second build ----------------------------------

std::string duplicate(std::string_view s1, std::string_view s2, std::string_view n1, std::string_view n2,
                      std::string_view id, std::string_view birth) {
  // The items are positional: three leading items shared with the other lookups here, then two
  // surnames, two given names, the patient's own number and the birth date. Swapping two of them
  // still compiles, because all are string views.
  return datosh({kSession, kCompany, "01", s1, s2, n1, n2, id, birth});
}

// Records 10 and 11 agree in name and birth date but differ in insurer and city, so an answer
// shows which one was taken. Record 12 differs only in birth date and 13 only in one letter of the
// second surname. Neither may count as a duplicate of 10.
void duplicate_fixture() {
  patients({P("000000000000010", "TORRES", "DIAZ", "ANA").set(pa::NACIM, "19900101").set(pa::EPS, "EPS001").set(pa::CIUDAD, "76001"),
            P("000000000000011", "TORRES", "DIAZ", "ANA").set(pa::NACIM, "19900101").set(pa::EPS, "EPS002").set(pa::CIUDAD, "05001"),
            P("000000000000012", "TORRES", "DIAZ", "ANA").set(pa::NACIM, "19911111"),
            P("000000000000013", "TORRES", "DIAS", "ANA").set(pa::NACIM, "19900101"),
            P("000000000000014", "ROJAS*", "PEREZ", "LUIS").set(pa::NACIM, "20000202")});
}

TEST_F(PatientLookups, DuplicateSearchAnswersOneElement) {
  duplicate_fixture();
  // The later of two duplicates.
  json d = duplicates("duplicate-patient-search", duplicate("TORRES", "DIAZ", "ANA", "", "000000000000099", "19900101"));
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(s(d[0]["CEDULA"]), "000000000000011");
  EXPECT_EQ(s(d[0]["EPS"]), "EPS002");
  EXPECT_EQ(s(d[0]["FECHA"]), "19900101");
  // The stored city 05001 comes back as its last three digits, left-justified in a field of five.
  EXPECT_EQ(s(d[0]["CIUDA"]), "001  ");
  // Surnames are padded to 15 each before the given name follows, and the whole is padded to 54.
  // Padding only the end would put the second surname in the wrong column.
  EXPECT_EQ(s(d[0]["NOMBRES"]), fit(fit("TORRES", 15) + fit("DIAZ", 15) + "ANA", 54));
  // No patient of that name: the cleared element.
  d = duplicates("duplicate-patient-search", duplicate("NADIE", "DIAZ", "ANA", "", "", "19900101"));
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(s(d[0]["NOMBRES"]), std::string(54, ' '));
  // Zeros in date and city mean that no patient bears the name. The next case, a known name with
  // another birth date, answers blanks instead, so the two outcomes must stay distinguishable.
  EXPECT_EQ(s(d[0]["FECHA"]), "00000000");
  EXPECT_EQ(s(d[0]["CIUDA"]), "00000");
  // The name, not the birth date: blank values.
  d = duplicates("duplicate-patient-search", duplicate("TORRES", "DIAZ", "ANA", "", "", "19500101"));
  EXPECT_EQ(s(d[0]["FECHA"]), std::string(8, ' '));
  EXPECT_EQ(s(d[0]["CIUDA"]), std::string(5, ' '));
  // The patient's own record first ends the scan.
  d = duplicates("duplicate-patient-search", duplicate("TORRES", "DIAZ", "ANA", "", "000000000000010", "19900101"));
  // Record 11 is a real duplicate here, yet it is not reported: record 10 matches first, carries
  // the number sent as the patient's own, and stops the search with blanks.
  EXPECT_EQ(s(d[0]["CEDULA"]), std::string(15, ' '));
  // Case and blanks count.
  d = duplicates("duplicate-patient-search", duplicate("torres", "DIAZ", "ANA", "", "", "19900101"));
  EXPECT_EQ(s(d[0]["FECHA"]), "00000000");
  // An asterisk stored in a name stays an asterisk: only the line's own
  // stars become quotes, so the list is still JSON.
  d = duplicates("duplicate-patient-search", duplicate("ROJAS*", "PEREZ", "LUIS", "", "", "20000202"));
  EXPECT_EQ(s(d[0]["NOMBRES"]).substr(0, 6), "ROJAS*");
}

TEST_F(PatientLookups, DuplicateVariantListsEveryDuplicate) {
  duplicate_fixture();
  // Same own number as in the case above, but this build does not stop at it: record 10 is listed
  // along with 11.
  Response r = call("duplicate-patient-variant", duplicate("TORRES", "DIAZ", "ANA", "", "000000000000010", "19900101"));
  auto lines = lines_of(r.body);
  // Five lines are the opening, two duplicates, the closing element and the end of the list.
  // Element lines have a fixed width, 147 characters with the trailing comma, so a changed field
  // width shows up here even when the JSON still parses.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[1].back(), ',');
  EXPECT_EQ(lines[1].size(), 147u);
  json d = parse_list(r.body)["DUPLICADO"];
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(s(d[0]["CEDULA"]), "000000000000010");
  EXPECT_EQ(s(d[1]["CEDULA"]), "000000000000011");
  // The list ends with a cleared element, recognised by its zero date. A reader of the list must
  // expect one element more than there are duplicates.
  EXPECT_EQ(s(d[2]["FECHA"]), "00000000");
  // The asterisk stays in this build.
  d = duplicates("duplicate-patient-variant", duplicate("ROJAS*", "PEREZ", "LUIS", "", "", "20000202"));
  EXPECT_EQ(s(d[0]["NOMBRES"]).substr(0, 6), "ROJAS*");
}

TEST_F(PatientLookups, DuplicateSearchWithoutThePatientFileAnswers35WithItsName) {
  remove_file(kPatientFile);
  for (const char* module : {"duplicate-patient-search", "duplicate-patient-variant"}) {
    ErrorPage e = error_of(module, duplicate("TORRES", "DIAZ", "ANA", "", "", "19900101"));
    EXPECT_EQ(e.statuscode, "35") << module;
    EXPECT_EQ(e.datosrecibidos, shown(kPatientFile)) << module;
    // Both builds report the same program name, so the error page does not tell which of the two
    // was called.
    EXPECT_EQ(e.programa_id, "duplicate-patient-search") << module;
  }
}

TEST_F(PatientLookups, DuplicateSearchTakesOnly1000Characters) {
  duplicate_fixture();
  // The birth date item starts past the 1000th character: blank.
  std::string s1 = "TORRES" + std::string(1000, ' ');
  // The first surname alone takes 1006 characters, so all items after it fall beyond the limit and
  // are read as blank. The search then runs for TORRES with no second surname, which matches
  // nobody.
  json d = duplicates("duplicate-patient-search", duplicate(s1, "DIAZ", "ANA", "", "", "19900101"));
  EXPECT_EQ(s(d[0]["FECHA"]), "00000000") << "the second surname is blank too: no such name";
}

// ---- patient-entity-lookup ----------------------------------------------------------------

TEST_F(PatientLookups, EntityLookupReadsTheSecondBase) {
  // The same number is stored in both patient files under different names, so the name in the
  // answer proves which file was read.
  base_patients({P("000000080200001", "RAMIREZ", "CASTRO", "JULIAN").set(pa::EPS, "EPS002")});
  patients({P("000000080200001", "OTRO", "DE LA", "EMPRESA")});
  Response r = call("patient-entity-lookup", datosh({kSession, kCompany, "01", "000000080200001"}));
  EXPECT_EQ(r.body.size(), 97u);
  json j = parse_list(r.body);
  EXPECT_EQ(s(j["BASE09"][0]["PACIENTE"]), fit(fit("RAMIREZ", 15) + fit("CASTRO", 15) + "JULIAN", 54));
  EXPECT_EQ(s(j["BASE09"][0]["EPS"]), "EPS002");

  // The number is compared as sent: without its seven leading zeros it does not match the stored
  // 15-character key, and the answer is an error page rather than an empty list.
  ErrorPage e = error_of("patient-entity-lookup", datosh({kSession, kCompany, "01", "80200001"}));
  EXPECT_EQ(e.statuscode, "KQ-1");
  EXPECT_EQ(e.datosrecibidos, "01");
  EXPECT_EQ(e.programa_id, "patient-entity-lookup");

  // The city file is required even though the checks above read no city from the answer. Its
  // absence alone turns a lookup that just succeeded into status 35.
  remove_file(kCityFile);
  e = error_of("patient-entity-lookup", datosh({kSession, kCompany, "01", "000000080200001"}));
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, shown(kCityFile));
  // The city file goes back first, so that the base file is the only one missing in the next call
  // and the reported name can be tied to it.
  write_records(kCityFile, rec::ARCHIVO_CIUDAD, cities_);
  remove_file(kBaseFile);
  e = error_of("patient-entity-lookup", datosh({kSession, kCompany, "01", "000000080200001"}));
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, shown(kBaseFile));
}

// ---- patient-family-group ---------------------------------------------------------------

std::string family(std::string_view id) { return datosh({kSession, kCompany, "01", id, "0000"}); }

TEST_F(PatientLookups, FamilyGroupListsTheMembers) {
  const std::string head = "000000079100001";
  // Membership follows ID_COTIZ, not the surname: three records point to the head, the head's own
  // among them, and the fourth points elsewhere and must stay out. The third has a relationship
  // code outside the table and a lowercase right code.
  patients({P(head, "GARCIA", "LOPEZ", "PEDRO").set(pa::ID_COTIZ, head).set(pa::PARENT, "00").set(pa::DERECHO, "1"),
            P("000000079100002", "GARCIA", "RUIZ", "MARTA").set(pa::ID_COTIZ, head).set(pa::PARENT, "01").set(pa::DERECHO, "B").set(pa::EPS, "EPS001").set(pa::NACIM, "19821103"),
            P("000000079100003", "GARCIA", "RUIZ", "LUIS").set(pa::ID_COTIZ, head).set(pa::PARENT, "09").set(pa::DERECHO, "b"),
            P("000000079100004", "OTRO", "GRUPO", "X").set(pa::ID_COTIZ, "000000079100009").set(pa::PARENT, "02")});
  Response r = call("patient-family-group", family(head));
  auto lines = lines_of(r.body);
  // One opening line, three members, the closing element and the end of the list make six.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "{\"FAMILIAR\":[");
  EXPECT_EQ(lines[1].size(), 321u);
  EXPECT_EQ(lines[5], "]}");
  json j = parse_list(r.body);
  const json& m = j["FAMILIAR"];
  ASSERT_EQ(m.size(), 4u);
  EXPECT_EQ(s(m[0]["PACIENTE"]), fit(fit("GARCIA", 15) + fit("LOPEZ", 15) + "PEDRO", 54));
  EXPECT_EQ(s(m[0]["CEDULA"]), head);
  EXPECT_EQ(s(m[0]["PARENT"]), std::string(10, ' '));
  // The status text is exactly 13 characters and ends in mid-word, as does PERIODO INTEG below.
  // The field width cuts it, so the full wording would not match.
  EXPECT_EQ(s(m[0]["ESTADO"]), fit("Activo base d", 13));
  EXPECT_EQ(s(m[1]["PARENT"]), fit("CONYUG", 10));
  EXPECT_EQ(s(m[1]["ESTADO"]), "PERIODO INTEG");
  EXPECT_EQ(s(m[1]["EPS"]), "EPS001");
  EXPECT_EQ(s(m[1]["NACIM"]), "19821103");
  EXPECT_EQ(s(m[1]["NOMB1"]), fit("MARTA", 12));
  EXPECT_EQ(s(m[1]["MOMB2"]), std::string(12, ' '));
  // Codes outside the tables answer blanks, not the member before.
  EXPECT_EQ(s(m[2]["PARENT"]), std::string(10, ' '));
  // Uppercase B gave a text for the member before, lowercase b gives none: the code is matched
  // with its case.
  EXPECT_EQ(s(m[2]["ESTADO"]), std::string(13, ' '));
  EXPECT_EQ(s(m[2]["CEDULA"]), "000000079100003");
  // The closing element: every value blank.
  EXPECT_EQ(s(m[3]["PACIENTE"]), std::string(54, ' '));
  EXPECT_EQ(s(m[3]["CEDULA"]), std::string(15, ' '));
}

TEST_F(PatientLookups, FamilyGroupKeepsStarsAndQuotesOfValuesOutOfTheJson) {
  const std::string head = "000000079100001";
  // Only a member is stored, with no record under the head's own number. The group is still
  // listed, and PACIENTE then holds NO EXISTE PAC, 13 characters plus 41 blanks to fill 54.
  patients({P("000000079100003", "GARCIA*", "RU\"IZ", "LUIS").set(pa::ID_COTIZ, head)});
  Response r = call("patient-family-group", family(head));
  EXPECT_NE(r.body.find("\"PACIENTE\":    \"NO EXISTE PAC" + std::string(41, ' ') + "\""), std::string::npos);
  json m = parse_list(r.body)["FAMILIAR"];
  EXPECT_EQ(s(m[0]["APEL1"]), "GARCIA*" + std::string(8, ' '));
  // The double quote inside the surname is answered as a blank, keeping the length at 15 and the
  // list parseable, while the star in the first surname passes unchanged.
  EXPECT_EQ(s(m[0]["APEL2"]), "RU IZ" + std::string(10, ' '));
}

TEST_F(PatientLookups, FamilyGroupEmptyAndMissingFile) {
  // The patient exists, but its ID_COTIZ names another head. Its own number therefore heads no
  // group, and the answer is KQ-1 instead of an empty list.
  patients({P("000000079100001", "GARCIA", "LOPEZ", "PEDRO").set(pa::ID_COTIZ, "000000079100009")});
  ErrorPage e = error_of("patient-family-group", family("000000079100001"));
  EXPECT_EQ(e.statuscode, "KQ-1");
  EXPECT_EQ(e.datosrecibidos, "08");
  EXPECT_EQ(e.programa_id, "patient-family-group");
  remove_file(kPatientFile);
  e = error_of("patient-family-group", family("000000079100001"));
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, shown(kPatientFile));
  EXPECT_EQ(e.programa_id, "patient-family-group");
}

// ---- displaced-person-lookup ------------------------------------------------------------

std::string person(std::string_view cedula, std::string_view a1, std::string_view n1) {
  Record r(rec::ARCHIVO_DESPLAZADOS);
  r.put(rec::desplazados::CEDULA, cedula);
  r.put(rec::desplazados::PRIAPELLIDO, a1);
  r.put(rec::desplazados::PRINOMBRE, n1);
  return std::string(r.bytes());
}

TEST_F(PatientLookups, DisplacedRegisterListsEveryPersonInKeyOrder) {
  // The records are written in descending order and expected back in ascending order. The explicit
  // length of 8 is needed because a view built from the literal alone would end at the NUL and
  // lose the A.
  write_records(kDisplacedFile, rec::ARCHIVO_DESPLAZADOS,
                {person("000000010100002", "CUESTA", "JHON"), person("000000010100001", std::string_view("MOSQUE\0A", 8), "ROSA")});
  Response r = call("displaced-person-lookup", datosh({kSession, kCompany, "01"}));
  auto lines = lines_of(r.body);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[1].size(), 147u);
  EXPECT_EQ(lines[3].substr(0, 11), "{\"CEDULA\":\"");
  EXPECT_EQ(lines[4], "]}");
  json j = parse_list(r.body);
  const json& d = j["DESPLAZADO"];
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(s(d[0]["CEDULA"]), "000000010100001");
  EXPECT_EQ(s(d[0]["PRIAPELLIDO"]), fit("MOSQUE A", 15));  // the NUL as a blank
  EXPECT_EQ(s(d[1]["PRIAPELLIDO"]), fit("CUESTA", 15));
  EXPECT_EQ(s(d[1]["PRINOMBRE"]), fit("JHON", 12));
  EXPECT_EQ(s(d[2]["CEDULA"]), std::string(15, ' '));

  // An empty register is not an error: the list holds just the closing blank element. A missing
  // file, in the next test, gives status 35.
  write_records(kDisplacedFile, rec::ARCHIVO_DESPLAZADOS, {});
  r = call("displaced-person-lookup", datosh({kSession, kCompany, "01"}));
  EXPECT_EQ(parse_list(r.body)["DESPLAZADO"].size(), 1u);
}

TEST_F(PatientLookups, DisplacedRegisterMissingAnswersTheIdentifierAsText) {
  remove_file(kDisplacedFile);
  ErrorPage e = error_of("displaced-person-lookup", datosh({kSession, kCompany, "01"}));
  EXPECT_EQ(e.statuscode, "35");
  // The two values sit the other way round than in the other lookups: the program name is in
  // datosrecibidos and the file name in programa_id.
  EXPECT_EQ(e.datosrecibidos, "displaced-person-lookup");
  EXPECT_EQ(e.programa_id, shown(kDisplacedFile));
}

// A long server item and company directory still give the whole name.
TEST_F(PatientLookups, DisplacedRegisterUnderALongNameIsFound) {
  const std::string server = "SERVIDORLARGO/DATOSX";  // 20 characters
  const std::string company = "EMPRESA-SUCURSAL1";     // 17 characters
  configure([&](Record& u) { u.put(rec::usunet::SERVIDOR, server); });
  // The server item has a forward slash, while the file is found under a path with backslashes and
  // two leading ones. The company sent in the request must equal the directory used here.
  write_records("\\\\SERVIDORLARGO\\DATOSX\\" + company + "\\CONTROL\\KQ-DESPL.DAT", rec::ARCHIVO_DESPLAZADOS,
                {person("000000010100009", "LEJANO", "ALBA")});
  json j = parse_list(call("displaced-person-lookup", datosh({kSession, company, "01"})).body);
  ASSERT_EQ(j["DESPLAZADO"].size(), 2u);
  EXPECT_EQ(s(j["DESPLAZADO"][0]["CEDULA"]), "000000010100009");
}

// ---- patient-key-check --------------------------------------------------------------------

std::string key_check(std::string_view key, std::string_view company = kCompany) {
  return datosh({kSession, company, "01", key});
}

TEST_F(PatientLookups, KeyCheckAnswersFoundAndNotFound) {
  // The second record gets a blank type written straight at its offset, and the third has a short
  // key filled with blanks to 15. Both must answer type 0.
  patients({P("000000079100001", "GARCIA", "LOPEZ", "PEDRO").set(pa::TIPO_AFIL, "2"),
            P("000000079100002", "SIN", "TIPO", "X").raw(pa::TIPO_AFIL.offset, " "),
            P("12345          ", "CORTO", "", "")});
  struct Case {
    std::string key;
    std::string answer;
  };
  const std::string name = fit(fit("GARCIA", 15) + fit("LOPEZ", 15) + "PEDRO", 54);
  // Keys are cut or filled with blanks on the right to 15, never with zeros on the left. So 12345
  // finds its record, while 79100001 misses the one stored with leading zeros. An answer is the
  // code, the name in 54 characters and the type, with bars between, also when nothing is found.
  for (const Case& c : {Case{"000000079100001", "00|" + name + "|2|"},
                        Case{"0000000791000019999", "00|" + name + "|2|"},  // cut to 15
                        Case{"79100001", "01|" + std::string(54, ' ') + "|0|"},
                        Case{"12345", "00|" + fit("CORTO", 54) + "|0|"},
                        Case{"000000079100002", "00|" + fit(fit("SIN", 15) + fit("TIPO", 15) + "X", 54) + "|0|"},
                        Case{"", "01|" + std::string(54, ' ') + "|0|"}}) {
    Response r = call("patient-key-check", key_check(c.key));
    EXPECT_EQ(r.body, c.answer) << c.key;
  }
  // The key starts past the 500th character: blank.
  EXPECT_EQ(call("patient-key-check", datosh({kSession, kCompany, std::string(600, '1'), "000000079100001"})).body,
            "01|" + std::string(54, ' ') + "|0|");
}

TEST_F(PatientLookups, KeyCheckMissingFileIsAnErrorNeverNotFound) {
  remove_file(kPatientFile);
  // A caller reading 01 would take the patient as absent, so an unreadable file has to give an
  // error page and not that answer.
  ErrorPage e = error_of("patient-key-check", key_check("000000079100001"));
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, shown(kPatientFile));
  EXPECT_EQ(e.programa_id, "patient-key-check");
}

// A data root and company directory of more than 49 characters together
// still name the whole patient file.
TEST_F(PatientLookups, KeyCheckUnderALongNameIsFound) {
  const std::string server = "SERVIDORLARGO/DATOSX";
  // This name has 29 characters. With the data root, 23 once its backslashes are added, the path
  // reaches 52 before the control directory begins.
  const std::string company = "EMPRESA-CON-NOMBRE-LARGO-30XX";
  configure([&](Record& u) { u.put(rec::usunet::SERVIDOR, server); });
  write_records("\\\\SERVIDORLARGO\\DATOSX\\" + company + "\\CONTROL\\KQ-PACIE.DAT", rec::ARCHIVO_PACIENTES,
                {P("000000079100001", "LEJOS", "", "")});
  EXPECT_EQ(call("patient-key-check", key_check("000000079100001", company)).body.substr(0, 8), "00|LEJOS");
}

}  // namespace
}  // namespace ips::test
