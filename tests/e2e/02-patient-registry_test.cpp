// The patient registry lookups over HTTP on the demo root: the existence
// check, the record lookup, the summary with the neighbourhood and the
// decoded detail, and their older builds on the older company "ANTIGUA".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/archivo-pacientes.h"
#include "records/archivo-usuarios.h"
#include "tests/e2e/demo_support.h"
#include "tests/e2e/store_support.h"

namespace ips::test {
namespace {
namespace pa = rec::pacientes;

const std::string kOld = "ANTIGUA";
// The key is as long as a real one, 15 characters of identifier and 14 after it, so a lookup
// refuses it because no session matches and not because of its length.
const std::string kUnknownSession = "999999999999999XXXXXXXXXXXXXX";

std::string patient_file() { return demo::Writer::company(rec::ARCHIVO_PACIENTES.default_name); }

// The items are joined in the order session, company, "01", patient key. The key goes out exactly
// as given, so a test can send leading blanks or more than 15 characters and see what the module
// itself does with them.
std::string ask(const std::string& id, const std::string& company = kCompany) {
  return datosh({kSession, company, "01", id});
}

// The positions of "|" in an answer.
std::vector<size_t> bars(const std::string& s) {
  // Offsets count from 0, so "00\|CC \|" gives {2, 6}. Comparing the whole list checks the number
  // of fields and their widths at once: a field one character too long moves the bars after it.
  std::vector<size_t> out;
  for (size_t i = 0; i < s.size(); ++i)
    if (s[i] == '|') out.push_back(i);
  return out;
}

// The answer page holds the record without the blanks that pad it to 1024.
std::string padded(const std::string& body, size_t n) { return fit(body, n); }

// A patient written beside the running host, every other field empty.
Record seeded(const std::string& cod) {
  // Callers put the fields under test on top of this record before seeding it, so whatever else a
  // lookup answers comes from empty fields. The surname is there to be recognised, as in the
  // contributor's name of the FECHAS patient.
  Record r(rec::ARCHIVO_PACIENTES);
  r.initialize();
  r.put(pa::COD, cod);
  r.put(pa::_1ER_APEL, "SEMBRADO");
  return r;
}
// ASSERT_TRUE needs a function returning void, and a failure leaves this helper, not the test that
// called it. Some tests seed the same key again in a loop, and their expectations hold only if the
// newest record is the one answered.
void seed(const Record& r) {
  demo::Writer w;
  ASSERT_TRUE(w.put(patient_file(), rec::ARCHIVO_PACIENTES, r));
}

// The tests read common demo patients, so those that write one use a key of their own (SIGNO,
// RESUMEN, COLEGIO, DECODE, FECHAS). A new test should do the same, or it may change what another
// one reads.
class PatientRegistry : public DemoTest {};

// ---- patient-exists-check ---------------------------------------------------------

struct ExistsCase {
  const char* what;
  std::string datosh;
  const char* answer;
};

TEST_F(PatientRegistry, ExistsCheckComparesTheWholeKeyAsText) {
  // The key is compared at a width of 15. In the cut case the 8 digits and 7 blanks fill it, so
  // "XYZ" falls off and the patient is found. A leading zero or blank stays part of the key and is
  // not normalised away, and a missing fourth item leaves a blank key, which is answered as not on
  // file and not as an error.
  const std::vector<ExistsCase> cases = {
      {"on file", ask("1012345678"), "00"},
      {"not on file", ask("1012345679"), "01"},
      {"leading zero is another key", ask("01012345678"), "01"},
      {"leading blank is another key", ask(" 1012345678"), "01"},
      {"prefix is not enough", ask("101234567"), "01"},
      {"cut to 15 characters", ask("52987654       XYZ"), "00"},
      {"zero-filled key of another writer", ask("000000079100001"), "00"},
      {"only three items: blank key", datosh({kSession, kCompany, "01"}), "01"},
      {"items after the fourth ignored", datosh({kSession, kCompany, "01", "52987654", "x", "y"}), "00"},
  };
  for (const ExistsCase& c : cases) {
    Response r = call("patient-exists-check", c.datosh);
    ASSERT_EQ(r.status, 200) << r.error;
    EXPECT_EQ(r.body, c.answer) << c.what;
  }
}

TEST_F(PatientRegistry, ExistsCheckChangesNothing) {
  // All records are compared, after one key that is found and one that is not, so a write on
  // either path would show.
  std::vector<std::string> before = records_of(patient_file(), rec::ARCHIVO_PACIENTES);
  for (const char* id : {"1012345678", "nadie"}) call("patient-exists-check", ask(id));
  EXPECT_EQ(records_of(patient_file(), rec::ARCHIVO_PACIENTES), before);
}

// Errors of every lookup: a session nobody holds, a company whose patient
// file is missing, a company without a configuration record.
TEST_F(PatientRegistry, LookupsAnswerTheirErrors) {
  // A company whose configuration names a patient file that is not there.
  Record u(rec::ARCHIVO_USUARIOS);
  u.initialize();
  // The configuration holds no patient file name of its own here. The lookups are expected to look
  // for KQ-PACIE.DAT in the folder of this third parties file, so naming the folder SINPAC, where
  // no patient file was made, is enough to cause the missing file error.
  u.put(rec::usuarios::ARCHIVO_TERCEROS, "SINPAC\\CONTROL\\KQ-ARCHTER.DAT");
  demo::Writer w;
  ASSERT_TRUE(w.put(std::string(demo::kDataRoot) + "SINPAC\\CONTROL\\KQ-ARCHUSU.DAT", rec::ARCHIVO_USUARIOS, u));
  // And one whose configuration file has no record.
  ASSERT_TRUE(w.create(std::string(demo::kDataRoot) + "VACIA\\CONTROL\\KQ-ARCHUSU.DAT", rec::ARCHIVO_USUARIOS));

  for (const char* m : {"patient-exists-check", "patient-record-lookup", "patient-summary-lookup",
                        "patient-detail-decoded"}) {
    // The company and patient are good ones, so the session alone can cause this error. Its page
    // carries the session key in programa_id, where the file errors below carry the module's name.
    ErrorPage s = error_page(call(m, datosh({kUnknownSession, kCompany, "01", "1012345678"})).body);
    ASSERT_TRUE(s.parsed) << m;
    EXPECT_EQ(s.statuscode, "KQ-2") << m;
    EXPECT_EQ(s.datosrecibidos, "UM") << m;
    EXPECT_EQ(s.programa_id, kUnknownSession) << m;

    ErrorPage f = error_page(call(m, ask("1012345678", "SINPAC")).body);
    ASSERT_TRUE(f.parsed) << m;
    // 35 is the status of a file that is not there. The name comes back with forward slashes and
    // the full data root, although the configuration gave it relative and with backslashes.
    EXPECT_EQ(f.statuscode, "35") << m;
    EXPECT_EQ(f.datosrecibidos, "//DEMO/DATOS/SINPAC/CONTROL/KQ-PACIE.DAT") << m;
    EXPECT_EQ(f.programa_id, m);

    // No third parties file name: the patient file's name is the data root.
    ErrorPage e = error_page(call(m, ask("1012345678", "VACIA")).body);
    ASSERT_TRUE(e.parsed) << m;
    EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/") << m;
    EXPECT_EQ(e.programa_id, m);
  }
}

// ---- patient-record-lookup -------------------------------------------------------

TEST_F(PatientRegistry, RecordLookupAnswers73CharactersFoundOrNot) {
  Response a = call("patient-record-lookup", ask("1012345678"));
  ASSERT_EQ(a.status, 200);
  // The body can be compared without padding because the answer ends in "\|", so there are no
  // trailing blanks to lose.
  EXPECT_EQ(a.body, "00|CC |GOMEZ          PEREZ          JUAN        CARLOS      |0800130907|");
  // A second name that is blank stays as 12 blanks inside the name.
  std::string b = padded(call("patient-record-lookup", ask("52987654")).body, 73);
  EXPECT_EQ(b.substr(0, 7), "00|CE |");
  // The name starts at 7 and is 15 + 15 + 12 + 12 = 54 characters long, so the second name begins
  // at 7 + 42 = 49.
  EXPECT_EQ(b.substr(49, 12), std::string(12, ' '));
  EXPECT_EQ(b.substr(62), "0000000001|");
  // Not found right after a found one: separators in place, no data.
  std::string n = padded(call("patient-record-lookup", ask("NADIE")).body, 73);
  // 2 + 1 + 3 + 1 + 54 + 1 + 10 + 1 makes the 73 characters. Asking right after a found patient
  // shows that nothing of the earlier answer is left in the fields.
  EXPECT_EQ(n, "01|   |" + std::string(54, ' ') + "|" + std::string(10, ' ') + "|");
  for (const std::string& s : {padded(a.body, 73), b, n}) EXPECT_EQ(bars(s), (std::vector<size_t>{2, 6, 61, 72}));
}

TEST_F(PatientRegistry, RecordLookupSendsTheThirdPartyUnsigned) {
  Record r = seeded("SIGNO");
  r.put(pa::NIT_FACT, "000000012 ");  // a blank last digit
  seed(r);
  std::string a = padded(call("patient-record-lookup", ask("SIGNO")).body, 73);
  // The blank in the last place is answered as the digit 0, so "000000012 " becomes "0000000120".
  EXPECT_EQ(a.substr(62, 10), "0000000120");
}

// ---- patient-summary-lookup ------------------------------------------------------

TEST_F(PatientRegistry, SummaryAnswers330CharactersWithTheNeighbourhood) {
  std::string a = padded(call("patient-summary-lookup", ask("1012345678")).body, 330);
  // 21 bars: one after the status and one after each of the twenty fields, the last at 329, which
  // closes the answer.
  const std::vector<size_t> want{2,   48,  52,  56,  137, 142, 151, 156, 161, 170, 175,
                                 179, 195, 208, 221, 237, 253, 264, 276, 327, 329};
  EXPECT_EQ(bars(a), want);
  // The name field is 45 characters here, not 54: 15 + 15 + 12 leave 3 for the second name, so
  // CARLOS is cut to CAR.
  EXPECT_EQ(a.substr(0, 49), "00|GOMEZ          PEREZ          JUAN        CAR|");
  EXPECT_EQ(a.substr(49, 8), "012|000|");
  // User, date and hour of the creation come first, then the same three of the last change. The
  // change date therefore starts at 162, the offset the checks below use.
  EXPECT_EQ(a.substr(138, 38), "ADMI|20240102|0815|ADMI|20240305|1130|");
  EXPECT_EQ(a.substr(180, 15), "000000079555444");
  EXPECT_EQ(a.substr(265, 62), "11001000001|" + fit("CHAPINERO", 50));

  // A neighbourhood not on file, and a record never changed since its creation.
  std::string b = padded(call("patient-summary-lookup", ask("52987654")).body, 330);
  EXPECT_EQ(b.substr(0, 3), "00|");
  EXPECT_EQ(b.substr(162, 8), "00000000");
  EXPECT_EQ(b.substr(277, 50), std::string(50, ' '));

  // Not found after found: twenty empty fields, nothing of the earlier patient.
  std::string n = padded(call("patient-summary-lookup", ask("NADIE")).body, 330);
  EXPECT_EQ(n.substr(0, 3), "01|");
  EXPECT_EQ(bars(n), want);
  // The search starts after "01\|", so any character other than a blank or a bar would be
  // something left from the earlier patient.
  EXPECT_EQ(n.find_first_not_of(" |", 3), std::string::npos) << n;
}

TEST_F(PatientRegistry, SummaryForcesDigitsAndTestsTheChangeMonth) {
  struct Case {
    const char* fecha_corr;
    const char* shown;
  };
  // The month, characters 5 and 6, decides. "00", two blanks and " 0" all count as zero and turn
  // the whole date into zeros. "2024010 " has month 01, so it is answered as stored, even with a
  // blank in its day.
  for (Case c : {Case{"20240001", "00000000"}, Case{"2024  01", "00000000"}, Case{"2024 001", "00000000"},
                 Case{"20241201", "20241201"}, Case{"2024010 ", "2024010 "}}) {
    Record r = seeded("RESUMEN");
    r.put(pa::FECHA_CORR, c.fecha_corr);
    r.put(pa::NOM_COMUNIDAD, "   ");
    r.put(pa::ID_ACOMP, std::string(15, ' '));
    seed(r);
    std::string a = padded(call("patient-summary-lookup", ask("RESUMEN")).body, 330);
    EXPECT_EQ(a.substr(162, 8), c.shown) << c.fecha_corr;
    // Just the last place of a blank number is forced to a digit: three blanks give "  0", and 15
    // blanks give 14 blanks and "0".
    EXPECT_EQ(a.substr(49, 3), "  0");
    EXPECT_EQ(a.substr(180, 15), std::string(14, ' ') + "0");
  }
}

TEST_F(PatientRegistry, SummaryOfAMissingNeighbourhoodFileAnswers35) {
  std::string hoods = demo::Writer::data("PROG\\DATOS\\KQ-BARRIO-P.DAT");
  FileAside aside(hoods);
  ASSERT_TRUE(aside.set());
  ErrorPage e = error_page(call("patient-summary-lookup", ask("1012345678")).body);
  // The file goes back before anything is asserted on the answer, so a failed parse does not end
  // the test with the neighbourhood file still aside.
  aside.put_back();
  ASSERT_TRUE(e.parsed);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/PROG/DATOS/KQ-BARRIO-P.DAT");
  EXPECT_EQ(e.programa_id, "patient-summary-lookup");
}

// ---- patient-detail-decoded ------------------------------------------------------

// The items of the detail answer (before the cut to 1024).
std::vector<std::string> detail_items(const std::string& body) {
  // The padding comes first because trailing blanks are not in the body, and the last item would
  // otherwise come out short. The text after the last bar is an item too, so 70 bars give 71
  // items.
  std::string a = padded(body, 1024);
  std::vector<std::string> items;
  size_t from = 0;
  for (size_t bar = a.find('|'); bar != std::string::npos; bar = a.find('|', from)) {
    items.push_back(a.substr(from, bar - from));
    from = bar + 1;
  }
  items.push_back(a.substr(from));
  return items;
}

TEST_F(PatientRegistry, DetailNamesEveryCodeFromItsMaster) {
  Response r = call("patient-detail-decoded", ask("1012345678"));
  ASSERT_EQ(r.status, 200);
  std::vector<std::string> it = detail_items(r.body);
  ASSERT_EQ(it.size(), 71u);
  EXPECT_EQ(it[0], "00");
  EXPECT_EQ(it[4] + it[5] + it[6] + it[7], "GOMEZ          PEREZ          JUAN        CARLOS      ");
  EXPECT_EQ(it[17], "6015551234  ");
  EXPECT_EQ(it[20], fit("BOGOTA", 20));
  EXPECT_EQ(it[22], fit("MEDICOS GENERALES", 120));
  EXPECT_EQ(it[28], fit("COLEGIO DISTRITAL SAN JOSE", 50));
  EXPECT_EQ(it[34], fit("EPS SALUD TOTAL", 70));
  // This patient is their own contributor, so the name of items 4 to 7 appears again as one item
  // of 54 characters.
  EXPECT_EQ(it[43], "GOMEZ          PEREZ          JUAN        CARLOS      ");  // own contributor
  EXPECT_EQ(it[66], fit("EPS SALUD TOTAL SA", 50));
  // The professional's name is cut where the 1024 characters end.
  EXPECT_EQ(it[70], "GOMEZ PEREZ JUAN CARL");
  EXPECT_EQ(padded(r.body, 1024).size(), 1024u);
  // The last bar stands at 1002, which leaves 1024 - 1003 = 21 characters for the name.
  EXPECT_EQ(padded(r.body, 1024).substr(1002, 22), "|GOMEZ PEREZ JUAN CARL");
}

TEST_F(PatientRegistry, DetailTextsForCodesNotOnFile) {
  std::vector<std::string> it = detail_items(call("patient-detail-decoded", ask("52987654")).body);
  ASSERT_EQ(it.size(), 71u);
  // City, occupation, school and entity each have a text of their own for an unknown code, while
  // items 43, 66 and 70 stay blank.
  EXPECT_EQ(it[20], fit("NO EXISTE CIUDAD", 20));
  EXPECT_EQ(it[22], fit("NO EXISTE OCUPACION", 120));
  EXPECT_EQ(it[28], fit("COLEGIO NO ASIGNADO", 50));
  EXPECT_EQ(it[34], fit("NO EXISTE ENTIDAD", 70));
  EXPECT_EQ(it[43], std::string(54, ' '));
  EXPECT_EQ(it[66], std::string(50, ' '));
  EXPECT_EQ(it[70], std::string(21, ' '));

  Record r = seeded("COLEGIO");
  r.put(pa::INSTITUTO, "X99999999999");
  seed(r);
  // The school has a second fallback: this code answers a lone "*" and not COLEGIO NO ASIGNADO.
  EXPECT_EQ(detail_items(call("patient-detail-decoded", ask("COLEGIO")).body)[28], fit("*", 50));

  // Not found after found: every item blank.
  std::vector<std::string> n = detail_items(call("patient-detail-decoded", ask("NADIE")).body);
  ASSERT_EQ(n.size(), 71u);
  EXPECT_EQ(n[0], "01");
  for (size_t i = 1; i < n.size(); ++i) EXPECT_TRUE(is_blank(n[i])) << i << ": " << n[i];
}

// The item is the index in the split answer, and the text is written without its padding. An empty
// text means that the code has no name and the item is all blanks.
struct DecodeCase {
  const Field* field;
  const char* code;
  size_t item;
  const char* text;
};

TEST_F(PatientRegistry, DetailDecodesTheOneCharacterCodes) {
  // Codes are case sensitive: "S" has a name and "s" has none. A blank affiliate type reads as
  // "0", while other unlisted codes, such as 7 and 8 between the ethnic groups 6 and 9, answer
  // blanks.
  const std::vector<DecodeCase> cases = {
      {&pa::EST_CIV, "S", 11, "S - SOLTERO"},      {&pa::EST_CIV, "D", 11, "D - SEPARADO"},
      {&pa::EST_CIV, "s", 11, ""},                 {&pa::NIV_ESTUD, "3", 12, "3 - PRIMARIA."},
      {&pa::NIV_ESTUD, "D", 12, "D - DOCTORADO"},  {&pa::NIV_ESTUD, "E", 12, ""},
      {&pa::TIPO, "E", 26, "E - DESPLAZ SUBS"}, {&pa::TIPO, "O", 26, "O - OTRO TIPO"},
      {&pa::TIPO, "X", 26, ""},                    {&pa::ETNIA, "6", 29, "6 - MESTIZO"},
      {&pa::ETNIA, "9", 29, "9 - NO APL"},         {&pa::ETNIA, "7", 29, ""},
      {&pa::ETNIA, "8", 29, ""},                   {&pa::TIPO_AFIL, "0", 30, "0 - SIN DETERMINAR"},
      {&pa::TIPO_AFIL, " ", 30, "0 - SIN DETERMINAR"}, {&pa::TIPO_AFIL, "3", 30, "3 - COT. PENSIONAD"},
      {&pa::TIPO_AFIL, "7", 30, ""},
  };
  // Indexed by item, with a width just for the items the cases use: 11, 12, 26, 29 and 30. A case
  // for another item needs its width here first, and one above 30 needs a longer array.
  const size_t widths[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 18, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 18,
                           0, 0, 18, 18};
  for (const DecodeCase& c : cases) {
    Record r = seeded("DECODE");
    r.put(*c.field, c.code);
    seed(r);
    std::vector<std::string> it = detail_items(call("patient-detail-decoded", ask("DECODE")).body);
    ASSERT_EQ(it.size(), 71u);
    EXPECT_EQ(it[c.item], fit(c.text, widths[c.item])) << c.field->name << " " << c.code;
  }
}

TEST_F(PatientRegistry, DetailDatesAndNumbers) {
  Record r = seeded("FECHAS");
  r.put(pa::FECHA_AFIL, "2024  15");
  r.put(pa::FECHA_VENCE, "20250100");
  r.put(pa::FECHA_DEMAN_INDU, "2024  15");
  r.put(pa::OCUP_V8, "002 ");
  // The contributor is the patient's own key, so item 43 is looked up in this same record and
  // shows SEMBRADO.
  r.put(pa::ID_COTIZ, "FECHAS");
  seed(r);
  std::vector<std::string> it = detail_items(call("patient-detail-decoded", ask("FECHAS")).body);
  ASSERT_EQ(it.size(), 71u);
  // The blank month turns the affiliation date into zeros, while the expiry date below, with month
  // 01 and day 00, passes unchanged. The same month rule holds as for the summary's change date.
  EXPECT_EQ(it[36], "00000000");
  EXPECT_EQ(it[39], "20250100");
  EXPECT_EQ(it[40], "2024  15");  // the induced-demand date is answered as stored
  EXPECT_EQ(it[21], "0020");
  EXPECT_EQ(it[43], fit("SEMBRADO", 54));
}

// ---- the older builds ----------------------------------------------------------------

TEST_F(PatientRegistry, OlderBuildsReadTheOlderRecord) {
  EXPECT_EQ(call("patient-exists-check-legacy", ask("1012345678", kOld)).body, "00");
  EXPECT_EQ(call("patient-exists-check-legacy", ask("NADIE", kOld)).body, "01");
  EXPECT_EQ(call("patient-record-lookup-legacy", ask("1012345678", kOld)).body,
            "00|CC |GOMEZ          PEREZ          JUAN        CARLOS      |0800130907|");
  std::string s = padded(call("patient-summary-lookup-legacy", ask("1012345678", kOld)).body, 141);
  EXPECT_EQ(bars(s), (std::vector<size_t>{2, 18, 22, 26, 107, 140}));
  EXPECT_EQ(s.substr(0, 27), "00|1012345678     |012|000|");
  // The older summary runs its stamps together without bars: ADMI, 20190102 and 0815 for the
  // creation, then 4 blanks and 12 zeros for a change that never took place, 32 characters in all.
  EXPECT_EQ(s.substr(108, 32), "ADMI201901020815    000000000000");

  std::vector<std::string> d = detail_items(call("patient-detail-decoded-legacy", ask("1012345678", kOld)).body);
  // 68 items, each followed by "|", then the blanks that pad the value.
  ASSERT_EQ(d.size(), 69u);
  EXPECT_TRUE(is_blank(d[68]));
  EXPECT_EQ(d[4], "GOMEZ          PEREZ          JUAN        CARLOS      ");
  EXPECT_EQ(d[14], "606015551234");
  EXPECT_EQ(d[23], "C");  // the regime's stored code
  EXPECT_EQ(d[26], "6");
  EXPECT_EQ(d[27], "1");
  EXPECT_EQ(d[67], fit("GOMEZ PEREZ JUAN CARLOS", 30));
  std::vector<std::string> b = detail_items(call("patient-detail-decoded-legacy", ask("52987654", kOld)).body);
  ASSERT_EQ(b.size(), 69u);
  // Today's build answers NO EXISTE CIUDAD and NO EXISTE ENTIDAD in these two cases; the older one
  // sends the stored code back, padded to the width of the name.
  EXPECT_EQ(b[17], fit("99999", 20));  // an unknown city answers its code
  EXPECT_EQ(b[31], fit("EPS999", 70));
}

TEST_F(PatientRegistry, OlderBuildsAnswerErrorsInTheirForm) {
  ErrorPage s = error_page(call("patient-record-lookup-legacy", datosh({kUnknownSession, kOld, "01", "1"})).body);
  ASSERT_TRUE(s.parsed);
  EXPECT_EQ(s.statuscode, "KQ");
  // Compared with today's page, the session key has moved to datosrecibidos, and programa_id holds
  // the message.
  EXPECT_EQ(s.datosrecibidos, kUnknownSession);
  EXPECT_EQ(s.programa_id, "Sesion no valida!");
  // The oldest page set answers in the plain page.
  Response e = call("patient-exists-check-legacy", datosh({kUnknownSession, kOld, "01", "1"}));
  EXPECT_EQ(e.body.substr(0, 17), "Sesion no Valida!");
  // The older builds on today's record length: the runtime refuses the open.
  Response t = call("patient-exists-check-legacy", ask("1012345678", kCompany));
  // The status is read from the start of the body because this module's errors come in the plain
  // page, which is not split with error_page here.
  EXPECT_EQ(t.body.substr(0, 3), "39|");
}

}  // namespace
}  // namespace ips::test
