// The patient lists over HTTP: the search list and the second base's list,
// their filters, encodings and missing files.
#include "tests/e2e/patient_lookups_fixture.h"

namespace ips::test {
namespace {

// ---- patient-search-list ---------------------------------------------------------------

std::string search(std::string_view filter, std::string_view text, std::string_view base = "",
                   std::string_view op = demo::kOperator, std::string_view session = demo::kSessionKey) {
  // The fields go out by position, so a new argument must keep this order. With the defaults the
  // request names the session's own operator, who is shown the restricted patient; tests that want
  // plain rows pass "XXXX" as the operator instead.
  return datosh({session, kCompany, "01", filter, text, base, op});
}

// Trailing blanks are stripped so that codes compare as plain text, and a row with a blank code
// comes back as an empty string. The order of the list is kept, so comparing the result also
// checks the order of the rows.
std::vector<std::string> cods(const json& list, const char* name) {
  std::vector<std::string> out;
  for (const json& e : list[name]) out.push_back(std::string(rtrim(s(e["COD"]))));
  return out;
}

// Seven records, of which four are listed for an ordinary operator: a has codes with names, b has
// codes without, and c and d have names close to those of a, for the filter. The restricted
// patient depends on the operator, and the records with a blank or a NUL code are not expected in
// a list. Several tests count on these exact names and codes.
void search_fixture() {
  P a("000000000000001", "GARCIA", "LOPEZ", "PEDRO");
  a.set(pa::EPS, "EPS001").set(pa::OCUP_V8, "0021").set(pa::CIUDAD, "11001").set(pa::SEXO, "M").set(pa::TIPO, "S");
  a.set(pa::EST_CIV, "U").set(pa::DERECHO, "1").set(pa::PARENT, "01").set(pa::FECHA_VENCE, "20220805");
  a.set(pa::TIPO_AFIL, "2").set(pa::ESTRATO, "3").set(pa::CABEZA_FAM, "1").set(pa::ID_COTIZ, "000000000000009");
  a.set(pa::APELLIDOS_ACOMP, "ACOMP \"UNO\"");
  P b("000000000000002", "GARCIA", "RUIZ", "MARTA");
  b.set(pa::EPS, "XXX999").set(pa::OCUP_V8, "9999").set(pa::CIUDAD, "99999").set(pa::PARENT, "02");
  // These two digit fields are filled with a blank at their offsets, so that the row has to answer
  // something for a digit that is not there: "SIN DETERMIN" for TIPO_AFIL and "0" for ESTRATO.
  b.raw(pa::TIPO_AFIL.offset, " ").raw(pa::ESTRATO.offset, " ").set(pa::EST_CIV, "X").set(pa::DERECHO, "7");
  P restricted("000000000000003", "*RESERVADO", "PRUEBA", "ANA");
  P blank("               ", "SIN", "CODIGO", "X");
  // The length is given because a plain literal would end at its first NUL and leave an empty
  // code.
  P nul(std::string(15, '\0'), "NUL", "CODIGO", "X");
  P c("000000000000004", "ABAD", "GARCIA", "LUIS", "AB");
  P d("000000000000005", "VALDERRAMAS", "GARCIAS", "ROSA");
  patients({a, b, restricted, blank, nul, c, d});
}

TEST_F(PatientLookups, SearchListListsEveryPatientInKeyOrder) {
  search_fixture();
  Response r = call("patient-search-list", search("0", "", "", "XXXX"));
  auto lines = lines_of(r.body);
  // One heading line and four rows; the closing brackets share the last row's line. The check is
  // fatal because the lines are indexed below.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "{\"PACIENTES\":[");
  // The loop stops before the last row, which ends differently. A row has 793 characters up to the
  // closing quote of its last value, then three more for quote, brace and comma, 796 in all; the
  // last row has five there, so 798. A line shorter than 793 makes substr throw rather than fail
  // the check.
  for (size_t i = 1; i + 1 < lines.size(); ++i) {
    EXPECT_EQ(lines[i].size(), 796u) << i;
    EXPECT_EQ(lines[i].substr(793), "\"},");
  }
  EXPECT_EQ(lines.back().substr(793), "\"} ]}");
  json j = parse_list(r.body);
  EXPECT_EQ(cods(j, "PACIENTES"),
            (std::vector<std::string>{"000000000000001", "000000000000002", "000000000000004", "000000000000005"}));
  const json& a = j["PACIENTES"][0];
  // Values keep their full column width, so the expected text is padded to it. Comparing the
  // padded text also catches a name that pushes the next column out of place.
  EXPECT_EQ(s(a["EPS"]), fit("EPS001  EPS SALUD TOTAL", 74));
  EXPECT_EQ(s(a["OCUPACION"]), fit("0021 - MEDICOS GENERALES", 128));
  EXPECT_EQ(s(a["CIUDAD"]), fit("11001 - BOGOTA", 26));
  EXPECT_EQ(s(a["SEXO"]), fit("M  MASCULINO", 12));
  EXPECT_EQ(s(a["TIPO"]), fit("SUBSIDIADO", 18));
  EXPECT_EQ(s(a["CIVIL"]), "U - Union libr");
  EXPECT_EQ(s(a["DERECHO"]), fit("En base datos activo", 22));
  EXPECT_EQ(s(a["PARENTESCO"]), fit("01 CONYUGUE", 15));
  // Built from 20220805: month 08 as "Agt", then day 05 and the year, eleven characters in all. A
  // patient without the date gets eleven blanks, as the next row shows.
  EXPECT_EQ(s(a["FECHA_VENC"]), "Agt 05/2022");
  EXPECT_EQ(s(a["TIPO_AFIL"]), fit("BENEFICIARIO", 12));
  EXPECT_EQ(s(a["ESTRATO"]), "3");
  EXPECT_EQ(s(a["CAB_FAMI"]), "1");
  // Each double quote becomes one blank, so ACOMP "UNO" keeps its length and cannot end the JSON
  // string early.
  EXPECT_EQ(s(a["ACOMPANANTE"]), fit("ACOMP  UNO ", 30));
  EXPECT_EQ(s(a["ID-COTIZANTE"]), "000000000000009");
  // Codes not found and blank digits; nothing left of the row before.
  const json& b = j["PACIENTES"][1];
  // A payer that is not found answers its bare code, while occupation and city keep the " - "
  // after theirs with nothing behind it.
  EXPECT_EQ(s(b["EPS"]), fit("XXX999", 74));
  EXPECT_EQ(s(b["OCUPACION"]), fit("9999 - ", 128));
  EXPECT_EQ(s(b["CIUDAD"]), fit("99999 - ", 26));
  EXPECT_EQ(s(b["PARENTESCO"]), fit("02 HIJO", 15));
  EXPECT_EQ(s(b["TIPO_AFIL"]), fit("SIN DETERMIN", 12));
  EXPECT_EQ(s(b["ESTRATO"]), "0");
  EXPECT_EQ(s(b["CIVIL"]), fit("X", 14));
  EXPECT_EQ(s(b["DERECHO"]), std::string(22, ' '));
  EXPECT_EQ(s(b["FECHA_VENC"]), std::string(11, ' '));
  EXPECT_EQ(s(b["SEXO"]), std::string(12, ' '));
  // A second request answers the same.
  EXPECT_EQ(call("patient-search-list", search("0", "", "", "XXXX")).body, r.body);
}

// Rows that repeat a payer, an occupation and a city, found and not found,
// each show the name of their own code.
TEST_F(PatientLookups, SearchListRowsThatRepeatCodesEachShowTheirOwnNames) {
  struct Row {
    const char *cod, *eps, *ocup, *ciudad;
  };
  // The order matters: codes found and not found alternate, and later rows mix them differently.
  // The second row would show EPS SALUD TOTAL if the name from the first were left over, and the
  // last pairs a known payer and occupation with an unknown city, so the three lookups must be
  // independent of each other.
  const Row rows[] = {{"000000000000011", "EPS001", "0021", "11001"}, {"000000000000012", "XXX999", "9999", "99999"},
                      {"000000000000013", "EPS001", "9999", "11001"}, {"000000000000014", "XXX999", "0021", "99999"},
                      {"000000000000015", "EPS001", "0021", "99999"}};
  std::vector<std::string> ps;
  for (const Row& r : rows) {
    P p(r.cod, "PACIENTE", "REPETIDO", "X");
    p.set(pa::EPS, r.eps).set(pa::OCUP_V8, r.ocup).set(pa::CIUDAD, r.ciudad);
    ps.push_back(p);
  }
  patients(ps);
  json j = parse_list(call("patient-search-list", search("0", "", "", "XXXX")).body);
  // Fatal, because the loop below indexes the answer by the position in rows.
  ASSERT_EQ(j["PACIENTES"].size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    const json& e = j["PACIENTES"][i];
    const Row& r = rows[i];
    const bool eps = std::string_view(r.eps) == "EPS001", ocup = std::string_view(r.ocup) == "0021",
               city = std::string_view(r.ciudad) == "11001";
    EXPECT_EQ(s(e["EPS"]), fit(eps ? "EPS001  EPS SALUD TOTAL" : "XXX999", 74)) << r.cod;
    EXPECT_EQ(s(e["OCUPACION"]), fit(ocup ? "0021 - MEDICOS GENERALES" : "9999 - ", 128)) << r.cod;
    EXPECT_EQ(s(e["CIUDAD"]), fit(city ? "11001 - BOGOTA" : "99999 - ", 26)) << r.cod;
  }
}

// The codes in listed leave out the restricted patient, which the test removes from the answer
// before it compares.
struct FilterCase {
  const char* filter;
  const char* text;
  std::vector<std::string> listed;
};

TEST_F(PatientLookups, SearchListNameFilter) {
  search_fixture();
  // Matching is by capital letters as stored and finds a surname or a later name as well as the
  // first one. Blanks at the end of the text do not count: "GARCIA" with four of them still finds
  // GARCIAS. Blanks at its head do: GARCIA fills 6 of its 15 characters, so nine blanks stand
  // before RUIZ and " RUIZ" and "  RUIZ" both match, while "A RUIZ", with one blank between, does
  // not.
  const std::vector<FilterCase> cases = {
      {"", "", {"000000000000001", "000000000000002", "000000000000004", "000000000000005"}},
      {"0", "GARCI", {"000000000000001", "000000000000002", "000000000000004", "000000000000005"}},
      {"1", "GARCI", {"000000000000001", "000000000000002", "000000000000004", "000000000000005"}},
      {"1", "garci", {}},
      {"1", "RUIZ", {"000000000000002"}},
      {"1", "AB", {"000000000000004"}},             // "AB" and a blank: the second name, not "ABAD"
      {"1", "GARCIAS", {"000000000000005"}},
      {"00", "VALDERRAMA", {"000000000000005"}},    // ten characters
      {"1", "VALDERRAMZ", {}},                      // ten characters, sought whole
      {"1", "GARCIA    ", {"000000000000001", "000000000000002", "000000000000004", "000000000000005"}},
      {"1", " RUIZ", {"000000000000002"}},          // a blank at the head must match a blank
      {"1", "  RUIZ", {"000000000000002"}},
      {"1", "A RUIZ", {}},                          // the surnames are 15 characters apart
  };
  for (const FilterCase& c : cases) {
    Response r = call("patient-search-list", search(c.filter, c.text));
    json j = parse_list(r.body);
    auto listed = cods(j, "PACIENTES");
    // The privileged session operator also sees the restricted patient when it matches.
    std::erase(listed, "000000000000003");
    EXPECT_EQ(listed, c.listed) << "filter '" << c.filter << "' text '" << c.text << "'";
  }
}

TEST_F(PatientLookups, SearchListRestrictedNamesOnlyForThePrivilegedSessionOperator) {
  search_fixture();
  // Each operator gets a session of their own, so that the same name can be sent both with its own
  // session and with another's. JEFE is refused with the default session and accepted with this
  // one; CAJA is refused with both.
  add_session("000000000000777OTRASESIONXXXX", "JEFE");
  add_session("000000000000778TERCERAXXXXXXX", "CAJA");
  // The start of the body is checked first, so that an error page is reported with its text before
  // the parse and is not taken for a list without the patient.
  auto restricted_shown = [](const std::string& d) {
    Response r = call("patient-search-list", d);
    EXPECT_EQ(r.body.rfind("{\"PACIENTES\"", 0), 0u) << d << " -> " << r.body.substr(0, 300);
    auto listed = cods(parse_list(r.body), "PACIENTES");
    return std::find(listed.begin(), listed.end(), "000000000000003") != listed.end();
  };
  EXPECT_TRUE(restricted_shown(search("0", "", "", "ADMI")));   // privileged and the session's operator
  EXPECT_FALSE(restricted_shown(search("0", "", "", "JEFE")));  // privileged, not this session's
  EXPECT_FALSE(restricted_shown(search("0", "", "", "")));
  EXPECT_FALSE(restricted_shown(search("0", "", "", "CAJA")));
  EXPECT_TRUE(restricted_shown(search("0", "", "", "JEFE", "000000000000777OTRASESIONXXXX")));
  EXPECT_FALSE(restricted_shown(search("0", "", "", "CAJA", "000000000000778TERCERAXXXXXXX")));
  // The restricted name is shown with its "*".
  json j = parse_list(call("patient-search-list", search("1", "*RESER")).body);
  // One row shows that the asterisk is sought as an ordinary character and not as a wildcard.
  ASSERT_EQ(j["PACIENTES"].size(), 1u);
  EXPECT_EQ(s(j["PACIENTES"][0]["NOMBRE"]).substr(0, 10), "*RESERVADO");
}

TEST_F(PatientLookups, SearchListHeldBackLastRowWhenTheLastRecordsAreSkipped) {
  search_fixture();
  // RUIZ is in the second of seven records, so five more are read after the last match without
  // giving a row. The closing brackets must still stand on that row, which means the end of a row
  // cannot be chosen from whether more records follow in the file.
  Response r = call("patient-search-list", search("1", "RUIZ", "", "XXXX"));
  auto lines = lines_of(r.body);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].substr(793), "\"} ]}");
  EXPECT_EQ(parse_list(r.body)["PACIENTES"].size(), 1u);
}

TEST_F(PatientLookups, SearchListOfAnEmptyFile) {
  patients({});
  Response r = call("patient-search-list", search("0", ""));
  // With no row to carry them, the closing brackets stand on a line of their own right after the
  // heading.
  EXPECT_EQ(r.body, "{\"PACIENTES\":[\n]}");
  EXPECT_TRUE(parse_list(r.body)["PACIENTES"].empty());
}

TEST_F(PatientLookups, SearchListConvertsEveryEncodingToLatin1) {
  // The literals are split before an A because a hex escape takes in all the hex digits that
  // follow: "\xA4A" would be one escape. An O is no hex digit, so "\xA5OZ" needs no split.
  P cp("000000000000001", "MU\xA5OZ", "PE\xA4" "A", "SOF\xD6" "A");            // CP850
  P utf("000000000000002", "MU\xC3\x91OZ", "PE\xC3\xB1" "A", "SOF\xC3\x8D" "A");  // UTF-8
  P latin("000000000000003", "MU\xD1OZ", "PE\xF1" "A", "SOF\xCD" "A");           // Latin-1
  P path("000000000000004", "A\\B", "", "");
  patients({cp, utf, latin, path});
  Response r = call("patient-search-list", search("0", "", "", "XXXX"));
  json j = parse_list(r.body);
  ASSERT_EQ(j["PACIENTES"].size(), 4u);
  // The three records store the same name in different bytes and must read the same. The expected
  // text is UTF-8, which is how the parsed list gives the Latin-1 answer back.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(words(s(j["PACIENTES"][i]["NOMBRE"])), "MU\xC3\x91OZ PE\xC3\xB1" "A SOF\xC3\x8D" "A") << i;
  EXPECT_EQ(s(j["PACIENTES"][3]["NOMBRE"]).substr(0, 3), "A/B");
  // A UTF-8 row is shorter by one character per letter.
  auto lines = lines_of(r.body);
  // The CP850 row has one byte per letter and keeps its 796. The UTF-8 row has three two-byte
  // letters that each go out as one byte, so 796 - 3 = 793.
  EXPECT_EQ(lines[1].size(), 796u);
  EXPECT_EQ(lines[2].size(), 793u);
}

// A second name typed in UTF-8 to its full twelve bytes whose last letter the
// field cut after its first byte ends the 54-byte name with a lone C3: it
// goes out as a blank and the name's closing quote stays, so the page is
// JSON.  A whole letter at the end of the same slot stays a letter.
TEST_F(PatientLookups, SearchListANameEndingInACutLetter) {
  P cut("000000000000001", "GOMEZ", "PEREZ", "ANA", "ABCDEFGHIJK\xC3");
  P whole("000000000000002", "GOMEZ", "PEREZ", "ANA", "ABCDEFGHIJ\xC3\x91");
  patients({cut, whole});
  Response r = call("patient-search-list", search("0", "", "", "XXXX"));
  json j;
  // A swallowed closing quote would show here as a parse error. The variable is declared outside
  // because the macro runs its statement in a block of its own.
  ASSERT_NO_THROW(j = parse_list(r.body)) << r.body;
  ASSERT_EQ(j["PACIENTES"].size(), 2u);
  const std::string head = fit("GOMEZ", 15) + fit("PEREZ", 15) + fit("ANA", 12);
  EXPECT_EQ(s(j["PACIENTES"][0]["NOMBRE"]), head + "ABCDEFGHIJK ");
  // The column after the name still has its full width, so the cut letter did not shift what
  // follows.
  EXPECT_EQ(s(j["PACIENTES"][0]["EPS"]).size(), 74u);
  EXPECT_EQ(s(j["PACIENTES"][1]["NOMBRE"]), head + "ABCDEFGHIJ\xC3\x91");
  auto lines = lines_of(r.body);
  EXPECT_EQ(lines[1].size(), 796u);  // the cut letter's place kept
  EXPECT_EQ(lines[2].size(), 797u);  // the whole letter one Latin-1 byte; the last row, "]}" after it
}

TEST_F(PatientLookups, SearchListReadsTheSecondServerUnderRm) {
  configure([](Record& u) { u.put(rec::usunet::SERVIDOR_PACIENTES, "RMSRV/DATOS"); });
  // The path is the configured server and share followed by the company's own directories; the
  // setting is written with a slash and the file is found under backslashes.
  write_records("\\\\RMSRV\\DATOS\\EMPRESA\\CONTROL\\KQ-PACIE.DAT", rec::ARCHIVO_PACIENTES,
                {P("000000000000042", "REMOTO", "SERVIDOR", "UNO")});
  // The local file is laid too, so that the codes in the answer tell which of the two was read.
  search_fixture();
  EXPECT_EQ(cods(parse_list(call("patient-search-list", search("0", "", "RM")).body), "PACIENTES"),
            std::vector<std::string>{"000000000000042"});
  // Lower case "rm" does not select the second server: the four local rows come back.
  EXPECT_EQ(cods(parse_list(call("patient-search-list", search("0", "", "rm", "XXXX")).body), "PACIENTES").size(), 4u);
}

TEST_F(PatientLookups, SearchListMissingFilesAnswer35WithTheirTag) {
  search_fixture();
  remove_file(kCityFile);
  ErrorPage e = error_of("patient-search-list", search("0", ""));
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, shown(kCityFile));
  EXPECT_EQ(e.programa_id, "patient-search-list- CIUD");
  // The city file is put back before the patient file is removed, so that the next error can come
  // from the patient file alone.
  write_records(kCityFile, rec::ARCHIVO_CIUDAD, cities_);
  remove_file(kPatientFile);
  e = error_of("patient-search-list", search("0", ""));
  EXPECT_EQ(e.datosrecibidos, shown(kPatientFile));
  EXPECT_EQ(e.programa_id, "patient-search-list- PAC");
  // A company without a directory is answered with the path of its user file, not of its patient
  // file.
  e = error_of("patient-search-list", datosh({kSession, "NOEXISTE", "01", "0", ""}));
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/NOEXISTE/CONTROL/KQ-ARCHUSU.DAT");
  EXPECT_EQ(e.programa_id, "patient-search-list- USU");
}

// ---- patient-base-list -----------------------------------------------------------------

std::string base_list(std::string_view filter, std::string_view text, std::string_view company = kCompany) {
  return datosh({kSession, company, "01", filter, text, "XX"});
}

TEST_F(PatientLookups, BaseListListsTheSecondBaseAndClosesWithABlankRow) {
  P a("00000007-100001", "RAM\"REZ", "CA*TRO", "JULIAN");
  a.set(pa::EPS, "EPS002").set(pa::DIRECC, "CRA \"7\" *\x9D").set(pa::APELLIDOS_ACOMP, "MU\x9DOZ");
  a.raw(pa::ESTRATO.offset, " ");
  // The hyphen in the first record's code is answered as a zero, so 00000007-100001 and
  // 000000070100001 are the same code in the list and this record gives no row. The hyphen sorts
  // before "0", which makes this the later of the two in key order.
  P same("000000070100001", "REPETIDO", "", "X");   // the COD of the row before
  P b("000000080200002", "RAMIREZ", "SOTO", "ELENA");
  P blank("               ", "SIN", "", "");
  base_patients({a, same, b, blank});
  // The company's own patient file holds someone else, who must not turn up in the answer.
  patients({P("000000000000001", "DE", "LA EMPRESA", "X")});

  Response r = call("patient-base-list", base_list("", ""));
  auto lines = lines_of(r.body);
  // Heading, two patients and the closing blank row: the repeated code and the blank one give no
  // line.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "{\"PACIBASE09\":[");
  EXPECT_EQ(lines[1].size(), 796u);
  EXPECT_EQ(lines[1].back(), ',');
  EXPECT_EQ(lines[2].back(), ',');
  EXPECT_EQ(lines[3].substr(794), "} ]}");
  // The key itself holds the byte 9D and goes out unchanged, while the same byte inside a value is
  // answered as A5. Read back as UTF-8, the key therefore has C2 9D and the values C2 A5.
  EXPECT_NE(lines[1].find("\"ACOMPA\x9D" "ANTE\":\""), std::string::npos);
  json j = parse_list(r.body);
  const json& list = j["PACIBASE09"];
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(s(list[0]["COD"]), "000000070100001");
  // Here a double quote or an asterisk becomes an X, not a blank as in the search list's
  // companion.
  EXPECT_EQ(s(list[0]["NOMBRE"]).substr(0, 22), "RAMXREZ        CAXTRO ");
  EXPECT_EQ(s(list[0]["DIRECCION"]).substr(0, 11), "CRA X7X X\xC2\xA5");  // 9D answered as A5 (CP850 N)
  EXPECT_EQ(s(list[0]["ACOMPA\xC2\x9D" "ANTE"]).substr(0, 6), "MU\xC2\xA5OZ");
  EXPECT_EQ(s(list[0]["EPS"]), fit("EPS002  NUEVA EPS", 74));
  EXPECT_EQ(s(list[0]["ESTRATO"]), "0");
  EXPECT_EQ(s(list[1]["COD"]), "000000080200002");
  const json& closing = list[2];
  EXPECT_EQ(s(closing["COD"]), std::string(15, ' '));
  EXPECT_EQ(s(closing["ESTRATO"]), "0");
  EXPECT_EQ(s(closing["CAB_FAMI"]), "0");
  EXPECT_EQ(s(closing["OCUPACION"]), std::string(128, ' '));
  // Any company directory that has a configuration reads the same base.
  write_records(kRoot + "OTRA\\CONTROL\\KQ-ARCHUSU.DAT", rec::ARCHIVO_USUARIOS,
                records_of(kRoot + "EMPRESA\\CONTROL\\KQ-ARCHUSU.DAT", rec::ARCHIVO_USUARIOS));
  // OTRA was given just a user file, so the equal answer shows that the rows do not depend on the
  // company's own patients.
  EXPECT_EQ(call("patient-base-list", base_list("", "", "OTRA")).body, r.body);
}

TEST_F(PatientLookups, BaseListFilterAndEmptyBase) {
  base_patients({P("000000080200001", "RAMIREZ", "CASTRO", "JULIAN"), P("000000080200002", "RAMIREZ", "SOTO", "ELENA")});
  json j = parse_list(call("patient-base-list", base_list("1", "SOTO")).body);
  // The closing blank row counts: one match gives two elements, no match gives one, and so does an
  // empty base. Callers cannot take an empty array as the sign of no patients here.
  ASSERT_EQ(j["PACIBASE09"].size(), 2u);
  EXPECT_EQ(s(j["PACIBASE09"][0]["COD"]), "000000080200002");
  j = parse_list(call("patient-base-list", base_list("1", "NADIE")).body);
  ASSERT_EQ(j["PACIBASE09"].size(), 1u);
  EXPECT_EQ(s(j["PACIBASE09"][0]["COD"]), std::string(15, ' '));
  base_patients({});
  Response r = call("patient-base-list", base_list("0", ""));
  EXPECT_EQ(lines_of(r.body).size(), 2u);
  EXPECT_EQ(parse_list(r.body)["PACIBASE09"].size(), 1u);
}

TEST_F(PatientLookups, BaseListWithoutTheBaseAnswers35) {
  remove_file(kBaseFile);
  ErrorPage e = error_of("patient-base-list", base_list("0", ""));
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, shown(kBaseFile));
  // The base list answers its errors under the search list's name, tags included.
  EXPECT_EQ(e.programa_id, "patient-search-list- PAC");
  // The base is still missing, yet the answer now names the user file, so that file is needed
  // before the base is opened.
  e = error_of("patient-base-list", base_list("0", "", "NOEXISTE"));
  EXPECT_EQ(e.programa_id, "patient-search-list- USU");
}

}  // namespace
}  // namespace ips::test
