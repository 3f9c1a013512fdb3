// The patient lookups over HTTP: the answers every endpoint shares (an
// unknown session, a missing configuration), the full record, and every
// endpoint on the demo root as ips-data lays it.  Each test lays the records
// it needs into the demo root's files.
#include "tests/e2e/patient_lookups_fixture.h"

namespace ips::test {
namespace {

// One request serves all the modules because the session is refused before their differing fields
// matter. No patient is laid for it.
TEST_F(PatientLookups, UnknownSessionIsAnsweredKq2Um) {
  for (const char* module : {"patient-full-record", "patient-search-list", "patient-base-list",
                             "duplicate-patient-search", "duplicate-patient-variant", "patient-entity-lookup",
                             "patient-family-group", "displaced-person-lookup", "patient-key-check"}) {
    ErrorPage e = error_of(module, datosh({kUnknownSession, kCompany, "01", "000000079100001"}));
    EXPECT_EQ(e.statuscode, "KQ-2") << module;
    EXPECT_EQ(e.datosrecibidos, "UM") << module;
  }
}

// What a module is expected to answer: code is the page's statuscode, text its datosrecibidos and
// detail its programa_id.
struct ConfigCase {
  const char* module;
  const char* code;
  const char* text;
  const char* detail;
};

TEST_F(PatientLookups, BlankConfigurationItemIsAnsweredInEachForm) {
  // The file stays in place with its user blank, unlike the test below where the whole file is
  // gone. No module changes this, so setting it once before the loop is enough.
  configure([](Record& u) { u.put(rec::usunet::USUARIO, ""); });
  // The differences are part of the answers and must not be evened out: the text ends in "usuario"
  // or "usuarios" by module, two modules answer "Vali" with "Kq", and the base list and the
  // duplicate variant answer under the name of the module they resemble.
  for (ConfigCase c : {ConfigCase{"patient-full-record", "KQ-2", "Falta configurar usuario", "patient-full-record"},
                       ConfigCase{"patient-search-list", "KQ-2", "Falta configurar usuario", "patient-search-list"},
                       ConfigCase{"patient-base-list", "KQ-2", "Falta configurar usuario", "patient-search-list"},
                       ConfigCase{"duplicate-patient-search", "KQ-2", "Falta configurar usuarios",
                                  "duplicate-patient-search"},
                       ConfigCase{"duplicate-patient-variant", "KQ-2", "Falta configurar usuarios",
                                  "duplicate-patient-search"},
                       ConfigCase{"patient-entity-lookup", "Vali", "Falta configurar usuario", "Kq"},
                       ConfigCase{"patient-family-group", "Vali", "Falta configurar usuario", "Kq"},
                       ConfigCase{"displaced-person-lookup", "KQ-2", "Falta configurar usuarios",
                                  "displaced-person-lookup"},
                       ConfigCase{"patient-key-check", "KQ-2", "Falta configurar usuarios", "patient-key-check"}}) {
    ErrorPage e = error_of(c.module, datosh({kSession, kCompany, "01", "000000079100001"}));
    EXPECT_EQ(e.statuscode, c.code) << c.module;
    EXPECT_EQ(e.datosrecibidos, c.text) << c.module;
    EXPECT_EQ(e.programa_id, c.detail) << c.module;
  }
}

// A missing configuration file: created by some, answered as a file error by
// others, answered without creating it by the search list.
struct MissingConfigCase {
  // The field created tells whether a configuration file with one record must exist after the
  // call; the other three are the expected page, as in ConfigCase.
  const char* module;
  bool created;
  const char* code;
  const char* text;
  const char* detail;
};

TEST_F(PatientLookups, MissingConfigurationFileIsAnsweredInEachForm) {
  // The wording can differ from that for a blank item: patient-entity-lookup says "usuario" there
  // and "usuarios" here. Two modules answer 35 with the file's internal name instead of a path.
  for (MissingConfigCase c :
       {MissingConfigCase{"patient-full-record", true, "KQ-2", "Falta configurar usuario", "patient-full-record"},
        MissingConfigCase{"patient-search-list", false, "KQ-2", "Falta configurar usuario", "patient-search-list"},
        MissingConfigCase{"patient-base-list", true, "KQ-2", "Falta configurar usuario", "patient-search-list"},
        MissingConfigCase{"duplicate-patient-search", false, "35", "ARCHIVO-USUNET", "duplicate-patient-search"},
        MissingConfigCase{"patient-entity-lookup", true, "Vali", "Falta configurar usuarios", "Kq"},
        MissingConfigCase{"patient-family-group", true, "Vali", "Falta configurar usuarios", "Kq"},
        MissingConfigCase{"displaced-person-lookup", true, "KQ-2", "Falta configurar usuarios",
                          "displaced-person-lookup"},
        MissingConfigCase{"patient-key-check", false, "35", "ARCHIVO-USUNET", "patient-key-check"}}) {
    // Removed again in each round, since the module before may have created it and the next would
    // then meet a blank item instead of a missing file.
    remove_file(kUsunetFile);
    ErrorPage e = error_of(c.module, datosh({kSession, kCompany, "01", "000000079100001"}));
    EXPECT_EQ(e.statuscode, c.code) << c.module;
    EXPECT_EQ(e.datosrecibidos, c.text) << c.module;
    EXPECT_EQ(e.programa_id, c.detail) << c.module;
    auto created = records_of(kUsunetFile, rec::ARCHIVO_USUNET);
    EXPECT_EQ(created.size(), c.created ? 1u : 0u) << c.module;
    // The count above is a check that does not stop the test, so the list is tested for being
    // empty before its first record is read.
    if (c.created && !created.empty()) {
      // The first byte is left out of the comparison; the 60 after it must be blank in a newly
      // created record.
      EXPECT_EQ(created[0].substr(1, 60), std::string(60, ' ')) << c.module;
    }
  }
}

// ---- patient-full-record ------------------------------------------------------------

std::string full_record(std::string_view id, std::string_view sw = "") {
  // The switch decides what a missing patient gets: "0" asks for a filled-in record, while blank
  // and "1" get an error page.
  return datosh({kSession, kCompany, "01", id, sw});
}

// A patient whose codes have names on the demo root and whose texts are awkward on purpose:
// asterisks, quotes, a backslash, a CP850 letter and a date with month 00. Tests change single
// fields of it, so a new value here can alter what several of them expect.
P full_patient() {
  P p("000000079100001", "GARCIA*", "LOPEZ", "PEDRO*", "JOSE");
  p.set(pa::TIPO_ID, "CC ")
      .set(pa::NACIM, "19800615")
      .set(pa::SEXO, "M")
      .set(pa::CIUDAD, "11001")
      .set(pa::ZONA, "U")
      .set(pa::TIPO, "C")
      .set(pa::EPS, "EPS001")
      .set(pa::TIPO_AFIL, "1")
      .set(pa::ID_COTIZ, "000000079100002")
      .set(pa::APELLIDOS_ACOMP, "PE\xA4" "A*          MORA*")
      .set(pa::DIRECC, "CALLE 1\\2 \"B\"")
      .set(pa::FECHA_VENCE, "20250012")
      .set(pa::FECHA_AFIL, "20240315")
      .set(pa::OCUP_V8, "0021")
      .set(pa::INSTITUTO, "O11001000001")
      .set(pa::MED_FAMI, "0000000123")
      .set(pa::NIT_FACT, "0900123456")
      .set(pa::COD_BARRIO, "11001000001")
      .set(pa::OBSERV_NOTA_PAC2, "NOTA DE PRUEBA")
      .set(pa::OPER_CREA, "ADMI");
  // The amount is a number, not text, so it is set on the record itself with a 64-bit value.
  p.r.set(pa::VALOR_PARAGE, 1500000LL);
  return p;
}

TEST_F(PatientLookups, FullRecordAnswersOneElementWithItsLookups) {
  // This code is the one full_patient names as its contributor. Without the record NOMBRE-COTIZ
  // would come out as a single blank.
  P contributor("000000079100002", "GARCIA", "RUIZ", "MARTA");
  patients({full_patient(), contributor});
  Response r = call("patient-full-record", full_record("000000079100001"));
  ASSERT_EQ(r.status, 200);
  auto lines = lines_of(r.body);
  EXPECT_EQ(lines.size(), 4u);
  // Padding is squeezed to one blank, which is why the short values expected below end in exactly
  // one.
  for (const std::string& l : lines) EXPECT_EQ(l.find("  "), std::string::npos) << "runs of blanks are squeezed";
  // The address holds double quotes, which are blanked, so the element parses.
  json j = parse_list(r.body, true);
  ASSERT_EQ(j["REG-PACI"].size(), 1u);
  const json& e = j["REG-PACI"][0];
  EXPECT_EQ(e.size(), 125u);
  EXPECT_EQ(s(e["COD"]), "000000079100001");
  EXPECT_EQ(s(e["DESCRIP"]), "GARCIA* LOPEZ PEDRO* JOSE ") << "as stored";
  // The asterisk that DESCRIP keeps is blanked in the separate name parts, and the blank then
  // merges with the padding behind it.
  EXPECT_EQ(s(e["APELL-PACI1"]), "GARCIA ");
  EXPECT_EQ(s(e["NOM-PACI1"]), "PEDRO ");
  EXPECT_EQ(s(e["DESCRIP-CIUDAD"]), "BOGOTA ");
  // The department is looked up apart from the city: 11001 belongs to department 11000, which has
  // a name of its own even when the city has none.
  EXPECT_EQ(s(e["DESCRIP-DEPA"]), "BOGOTA D.C. ");
  EXPECT_EQ(s(e["NOMBRE-EPS"]), "EPS SALUD TOTAL ");
  EXPECT_EQ(s(e["NOMBRE-COTIZ"]), "GARCIA RUIZ MARTA ");
  EXPECT_EQ(s(e["DESCRIP-NIT-FACT"]), "CLINICA DEMO IPS ");
  EXPECT_EQ(s(e["NOMBRE-MED-FAMI"]), "GOMEZ PEREZ JUAN CARLOS ");
  EXPECT_EQ(s(e["DESCRIP-INST"]), "COLEGIO DISTRITAL SAN JOSE ");
  EXPECT_EQ(s(e["NOMBRE-OCUP"]), "MEDICOS GENERALES ");
  EXPECT_EQ(s(e["DESCRIP-BARRIO"]), "CHAPINERO ");
  EXPECT_EQ(s(e["DIRECC"]), "CALLE 1/2 B ") << "quotes blanked, backslash as slash";
  // The stored date is 20250012. It is replaced by zeros as a whole, with the year 2025 lost too,
  // while the valid 20240315 below goes out unchanged.
  EXPECT_EQ(s(e["FECHA-VENCE"]), "00000000") << "month 00";
  EXPECT_EQ(s(e["FECHA-AFIL"]), "20240315");
  EXPECT_EQ(s(e["NACIM"]), "19800615");
  EXPECT_EQ(s(e["VALOR-PAGARE"]), " 1500000 ");
  // The companion's surnames share one field, the first in its first 15 characters: the five of
  // the stored name and ten blanks, after which MORA* begins. The parts are cleaned; ACOMPA below
  // gives the whole field with its asterisks.
  EXPECT_EQ(s(e["APEL1_ACOMP"]), "PE A ") << "cp850 n and * blanked in the companion's first surname";
  EXPECT_EQ(s(e["APEL2_ACOMP"]), "MORA ");
  EXPECT_EQ(s(e["ACOMPA"]), "PE\xC3\xB1" "A* MORA* ") << "as stored, then through the letter conversion";
  EXPECT_EQ(s(e["FECHA-CORR"]), "00000000");
  EXPECT_EQ(s(e["OBSERV-NOTA"]), "NOTA DE PRUEBA ");
  EXPECT_EQ(s(e["OPER-CREA"]), "ADMI");
}

TEST_F(PatientLookups, FullRecordOfAPatientNotFound) {
  patients({full_patient()});
  // A blank switch and "1" are refused alike, with an error page and not an empty list.
  for (const char* sw : {"", "1"}) {
    ErrorPage e = error_of("patient-full-record", full_record("000000000000999", sw));
    EXPECT_EQ(e.statuscode, "KQ-1") << sw;
    EXPECT_EQ(e.datosrecibidos, "01") << sw;
    EXPECT_EQ(e.programa_id, "patient-full-record") << sw;
  }
  Response r = call("patient-full-record", full_record("000000000000999", "0"));
  json j1 = parse_list(r.body, true);
  const json& e = j1["REG-PACI"][0];
  EXPECT_EQ(s(e["COD"]), "000000000000999");
  EXPECT_EQ(s(e["DESCRIP"]), "NO EXITS PACIENTE! ");
  // The not-found text is laid in the name field and then cut like a name: the first 15 characters
  // end at "PACIEN", and the rest, "TE!", falls into the second surname.
  EXPECT_EQ(s(e["APELL-PACI1"]), "NO EXITS PACIEN");
  EXPECT_EQ(s(e["APELL-PACI2"]), "TE! ");
  EXPECT_EQ(s(e["NACIM"]), "00000000");
  // A patient who is not found gets this text, while a stored institution code that is unknown
  // gives "* " instead, as the lookups test below shows.
  EXPECT_EQ(s(e["DESCRIP-INST"]), "COLEGIO NO ASIGNADO ");
  EXPECT_EQ(s(e["DESCRIP-CIUDAD"]), "NO EXISTE CIUDAD ");
  EXPECT_EQ(s(e["NOMBRE-EPS"]), "NO EXISTE ENTIDAD ");
  EXPECT_EQ(s(e["NOMBRE-COTIZ"]), " ");
}

// The insurer file is read without an error procedure; a missing file must
// give the not-found text, never a name of another record or request.
TEST_F(PatientLookups, FullRecordWithoutTheInsurerFileSaysNoEntity) {
  patients({full_patient()});
  // The name is first shown to be found with the file in place. This makes the later not-found
  // text the result of removing the file, and gives the server a name that would show if it were
  // kept between requests.
  ASSERT_EQ(s(parse_list(call("patient-full-record", full_record("000000079100001")).body, true)["REG-PACI"][0]
                  ["NOMBRE-EPS"]),
            "EPS SALUD TOTAL ");
  remove_file(kEntityFile);
  Response r = call("patient-full-record", full_record("000000079100001"));
  json j2 = parse_list(r.body, true);
  const json& e = j2["REG-PACI"][0];
  EXPECT_EQ(s(e["NOMBRE-EPS"]), "NO EXISTE ENTIDAD ");
  EXPECT_EQ(s(e["DESCRIP-CIUDAD"]), "BOGOTA ");
}

TEST_F(PatientLookups, FullRecordLookupsNotFound) {
  P p = full_patient();
  // None of these codes has a name, but 11999 still falls in department 11000, so the department
  // is expected to be found while the city is not.
  p.set(pa::CIUDAD, "11999").set(pa::INSTITUTO, "X99999999999").set(pa::OCUP_V8, "9999").set(pa::EPS, "ZZZ999");
  p.set(pa::ID_COTIZ, "").set(pa::MED_FAMI, "0000000999");
  // A zero amount is answered as a blank and not as "0".
  p.r.set(pa::VALOR_PARAGE, 0LL);
  patients({p});
  json j3 = parse_list(call("patient-full-record", full_record("000000079100001")).body, true);
  const json& e = j3["REG-PACI"][0];
  EXPECT_EQ(s(e["DESCRIP-CIUDAD"]), "NO EXISTE CIUDAD ");
  EXPECT_EQ(s(e["DESCRIP-DEPA"]), "BOGOTA D.C. ") << "department 11000 exists";
  EXPECT_EQ(s(e["DESCRIP-INST"]), "* ");
  EXPECT_EQ(s(e["NOMBRE-OCUP"]), "NO EXISTE OCUPACION ");
  EXPECT_EQ(s(e["NOMBRE-EPS"]), "NO EXISTE ENTIDAD ");
  EXPECT_EQ(s(e["NOMBRE-MED-FAMI"]), " ");
  EXPECT_EQ(s(e["NOMBRE-COTIZ"]), " ");
  EXPECT_EQ(s(e["VALOR-PAGARE"]), " ");
}

// A patient who is their own contributor shows their own name as the
// contributor's, as stored (the contributor's name is not cleaned); one whose
// contributor is missing, or who is not found (also by a blank code, whose
// blank contributor is no patient either), shows none.
TEST_F(PatientLookups, FullRecordOfAPatientWhoIsTheirOwnContributor) {
  P own = full_patient();
  // The asterisk in the middle of the name tells the two forms apart: the contributor's name must
  // keep it, where a cleaned part would show a blank.
  own.set(pa::ID_COTIZ, "000000079100001").set(pa::_1ER_NOM, "PED*RO");
  P other("000000079100003", "PEREZ", "", "ANA");
  // No record with this code is laid, so the contributor is missing. The third case then asks for
  // that code as a patient, with "0" to get a record and not an error page.
  other.set(pa::ID_COTIZ, "000000079100009");
  patients({own, other});
  struct Case {
    std::string_view id, sw, contributor;
  } cases[] = {
      {"000000079100001", "", "GARCIA* LOPEZ PED*RO JOSE "},
      {"000000079100003", "", " "},
      {"000000079100009", "0", " "},
      {"", "0", " "},
  };
  for (const Case& c : cases) {
    Response r = call("patient-full-record", full_record(c.id, c.sw));
    std::string joined;
    // The lines are joined because the answer is broken over several and the pair sought must be
    // whole. The match is on the raw text, including the blank after this key's colon.
    for (const std::string& l : lines_of(r.body)) joined += l;
    EXPECT_NE(joined.find("\"NOMBRE-COTIZ\": \"" + std::string(c.contributor) + "\","), std::string::npos)
        << c.id << ": " << joined;
  }
}

TEST_F(PatientLookups, FullRecordConvertsAccentedLettersToLatin1) {
  P p = full_patient();
  p.set(pa::_1ER_APEL, "MU\xA5OZ").set(pa::_1ER_NOM, "JOS\xC3\x89");  // CP850 Ñ, UTF-8 É
  patients({p});
  Response r = call("patient-full-record", full_record("000000079100001"));
  // Both letters reach the wire as one Latin-1 byte, D1 from the CP850 name and C9 from the UTF-8
  // one. The missing C3 below shows that no two-byte letter was left over.
  EXPECT_NE(r.body.find("MU\xD1OZ"), std::string::npos);
  EXPECT_NE(r.body.find("JOS\xC9"), std::string::npos);
  EXPECT_EQ(r.body.find('\xC3'), std::string::npos);
  json j4 = parse_list(r.body, true);
  const json& e = j4["REG-PACI"][0];
  EXPECT_EQ(s(e["APELL-PACI1"]), "MU\xC3\x91OZ ");  // Ñ read back as UTF-8
}

TEST_F(PatientLookups, FullRecordBlanksTheConfiguredCompanion) {
  P p = full_patient();
  // The same patient without this id answers "PE A " for the companion's first surname, so the
  // blank comes from the id and not from missing data.
  p.set(pa::ID_ACOMP, "000000088877766");
  patients({p});
  json j5 = parse_list(call("patient-full-record", full_record("000000079100001")).body, true);
  const json& e = j5["REG-PACI"][0];
  EXPECT_EQ(s(e["APEL1_ACOMP"]), " ");
}

// A double quote in a name is blanked, in the name parts and in the whole
// name, so the record stays JSON.
TEST_F(PatientLookups, FullRecordBlanksQuotesInTheNames) {
  P p = full_patient();
  p.set(pa::_1ER_NOM, "PEDRO\"");
  patients({p});
  std::string joined;
  Response r = call("patient-full-record", full_record("000000079100001"));
  for (const std::string& l : lines_of(r.body)) joined += l;
  // Looked for in the raw text as well as in the parsed record. The blanked quote and the padding
  // after it are squeezed into the one blank before the closing quote.
  EXPECT_NE(joined.find("\"NOM-PACI1\":\"PEDRO \","), std::string::npos) << joined;
  EXPECT_NE(joined.find("LOPEZ PEDRO JOSE"), std::string::npos) << joined;  // blanks squeezed
  json j = parse_list(r.body, true);
  EXPECT_EQ(s(j["REG-PACI"][0]["NOM-PACI1"]).substr(0, 6), "PEDRO ");
}

// The contributor's name goes out as the patient's own whole name does: a
// double quote in it is blanked, whether the contributor is another patient
// or the patient, so the record stays JSON.
TEST_F(PatientLookups, FullRecordBlanksQuotesInTheContributorsName) {
  P own = full_patient();
  // Two characters are told apart here: the asterisk in GARCIA* stays in the contributor's name,
  // while the double quote goes, since it would end the JSON string.
  own.set(pa::ID_COTIZ, "000000079100001").set(pa::_1ER_NOM, "PEDRO\"");
  P other("000000079100003", "PEREZ", "", "ANA");
  other.set(pa::ID_COTIZ, "000000079100004");
  // The quote ends the first surname and the second is empty, so quote, padding and empty slot all
  // shrink to the one blank in "RUIZ MARTA ".
  P contributor("000000079100004", "RUIZ\"", "", "MARTA");
  patients({own, other, contributor});
  struct Case {
    std::string_view id, contributor;
  } cases[] = {
      {"000000079100001", "GARCIA* LOPEZ PEDRO JOSE "},
      {"000000079100003", "RUIZ MARTA "},
  };
  for (const Case& c : cases) {
    Response r = call("patient-full-record", full_record(c.id));
    json j = parse_list(r.body, true);
    ASSERT_EQ(j["REG-PACI"].size(), 1u) << c.id << ": " << r.body;
    EXPECT_EQ(s(j["REG-PACI"][0]["NOMBRE-COTIZ"]), c.contributor) << c.id;
  }
}

// Stored NUL bytes go out as blanks wherever they stand (the first line and
// the second), and a name that fills its slot with the first byte of a
// two-byte letter ends in a blank, so that the answer line's letter step
// cannot take the closing quote for the letter's second byte.
TEST_F(PatientLookups, FullRecordAnswersNulsAndACutLetterAsBlanks) {
  P p = full_patient();
  // The lengths are given so that the text does not end at its NUL: 3 + 1 + 3 = 7 and 4 + 1 + 3 =
  // 8. The first literal is split because "\0555" would be read as an octal escape. PEDROJOSEMA
  // has eleven letters, so the C3 falls on the twelfth and last byte of the name.
  p.set(pa::TELEFONO, std::string("601\0" "555", 7))
      .set(pa::_1ER_NOM, "PEDROJOSEMA\xC3")
      .set(pa::OBSERV_NOTA_PAC2, std::string("NOTA\0UNO", 8));
  patients({p});
  Response r = call("patient-full-record", full_record("000000079100001"));
  EXPECT_EQ(r.body.find('\0'), std::string::npos);
  json j = parse_list(r.body, true);
  ASSERT_EQ(j["REG-PACI"].size(), 1u) << r.body;
  const json& e = j["REG-PACI"][0];
  EXPECT_EQ(s(e["TELEFONO"]), "601 555 ");
  EXPECT_EQ(s(e["NOM-PACI1"]), "PEDROJOSEMA ");
  EXPECT_EQ(s(e["OBSERV-NOTA"]), "NOTA UNO ");
  EXPECT_EQ(s(e["SEXO"]), "M");  // the pairs after them in their places
}

TEST_F(PatientLookups, FullRecordWithoutThePatientFileAnswers35) {
  remove_file(kPatientFile);
  ErrorPage e = error_of("patient-full-record", full_record("000000079100001"));
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, shown(kPatientFile));
  // The bare module name, without the file tag that the search list adds for the same missing
  // file.
  EXPECT_EQ(e.programa_id, "patient-full-record");
}


// Every endpoint of the patient lookups on the demo root as laid by ips-data.
class PatientLookupsOnTheDemo : public DemoTest {};

TEST_F(PatientLookupsOnTheDemo, EveryEndpointAnswersTheDemoRecords) {
  const std::string sess = demo::kSessionKey;
  json full = parse_list(call("patient-full-record", datosh({sess, kCompany, "01", "000000079100004"})).body, true);
  // The two surnames are stored in different encodings and must both come back as proper letters
  // from the same record.
  EXPECT_EQ(s(full["REG-PACI"][0]["APELL-PACI1"]), "MART\xC3\x8DNEZ ");  // UTF-8 I, back from Latin-1
  EXPECT_EQ(s(full["REG-PACI"][0]["APELL-PACI2"]), "PE\xC3\x91" "A ");   // CP850 N

  json list = parse_list(call("patient-search-list", datosh({sess, kCompany, "01", "1", "GARCIA"})).body);
  // A lower bound is enough for the two lists, where more demo patients may be added; the counts
  // further down are exact and follow the demo data.
  EXPECT_GE(list["PACIENTES"].size(), 3u);
  json base = parse_list(call("patient-base-list", datosh({sess, kCompany, "01", "0", ""})).body);
  EXPECT_GE(base["PACIBASE09"].size(), 3u);
  json dup = parse_list(call("duplicate-patient-search",
                             datosh({sess, kCompany, "01", "TORRES", "DIAZ", "ANA", "", "000000079100005", "19900101"}))
                            .body);
  // The request carries the patient's own code, 000000079100005, and the first element is expected
  // to be blank.
  EXPECT_EQ(s(dup["DUPLICADO"][0]["CEDULA"]), std::string(15, ' ')) << "the patient's own record ends the scan";
  json variant = parse_list(call("duplicate-patient-variant",
                                 datosh({sess, kCompany, "01", "TORRES", "DIAZ", "ANA", "", "", "19900101"}))
                                .body);
  // The same name and birth date are sent here with the code left blank.
  EXPECT_EQ(variant["DUPLICADO"].size(), 3u);
  json entity = parse_list(call("patient-entity-lookup", datosh({sess, kCompany, "01", "000000080200001"})).body);
  EXPECT_EQ(s(entity["BASE09"][0]["EPS"]), "EPS002");
  json group = parse_list(call("patient-family-group", datosh({sess, kCompany, "01", "000000079100001"})).body);
  EXPECT_EQ(group["FAMILIAR"].size(), 4u);
  json displaced = parse_list(call("displaced-person-lookup", datosh({sess, kCompany, "01"})).body);
  EXPECT_EQ(displaced["DESPLAZADO"].size(), 3u);
  // This endpoint answers plain text, not JSON, so the start of the body is compared: "00|" and
  // the six letters of the surname make nine characters.
  EXPECT_EQ(call("patient-key-check", datosh({sess, kCompany, "01", "000000079100001"})).body.substr(0, 9),
            "00|GARCIA");
}

}  // namespace
}  // namespace ips::test
