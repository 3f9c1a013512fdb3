// rips-users-newborn-export over HTTP on the demo root: the users, stay and
// newborn files of a remittance from the work files the service files step
// leaves, compared byte for byte; the users line's rules as a table; the
// stays bounded by their invoices' periods and their days copied into the
// headers; the newborns of the birth record that belongs to a stay; the
// configured companies' invoice numbers and provider codes; the errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files/file_claim.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-cups.h"
#include "records/archivo-enfermedad.h"
#include "records/archivo-equiv-pos.h"
#include "records/archivo-hospitaliz.h"
#include "records/archivo-incons.h"
#include "records/archivo-nacimientos.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-trans-temp.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/paciente-temporal.h"
#include "records/regcont.h"
#include "tests/e2e/invoice_header_support.h"
#include "tests/e2e/refused_write_support.h"
#include "tests/e2e/rips_support.h"

namespace ips::test {
namespace {

using namespace rips_data;

namespace n = rec::numeracion;
namespace pa = rec::pacientes;
namespace pt = rec::paciente_temporal;
namespace ho = rec::hospitaliz;
namespace na = rec::nacimientos;
namespace us = rec::usuarios;

// Doubles as the start of programa_id in this step's error answers, some of which add a suffix,
// such as the -NUM expected when a header cannot be written.
const char* kStep = "rips-users-newborn-export";
// The work file names join three parts that run() has to match: the ADMI prefix sent as item 8, a
// two-letter file code and the remittance padded to six digits, so 31 becomes 000031.
const std::string kUsersWork = kTemp + "ADMIUS000031.TMP";
const std::string kStaysWork = kTemp + "ADMIAH000031.TMP";

// A text file of the export as it stands, or "<missing>".
std::string file_text(const std::string& windows_name) {
  // Binary mode keeps the carriage returns and the single-byte letters as they are on disk, which
  // the comparisons with lines() need. A file that is absent gives a text different from that of
  // an empty one, so expecting "" also proves that the file was made.
  std::ifstream in(local(windows_name), std::ios::binary);
  if (!in) return "<missing>";
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
// The lines as the file must hold them.
std::string lines(const std::vector<std::string>& list) {
  // The last line is closed with CR LF too, and an empty list gives an empty text.
  std::string out;
  for (const std::string& l : list) out += l + "\r\n";
  return out;
}

// The defaults describe a patient whose line is
// CC,12345678,EPS002,1,DELAROSA,,MARIAJOSE,,34,1,F,11,001,U when paired with the defaults of
// user(). The space in the surname and the hyphen in the name are there to be dropped, and the
// blank zone comes out as U. The identification fills its 15 characters with leading zeros, and
// the same text is the key of the users work record.
struct Patient {
  std::string id = "000000012345678";
  std::string type = "CC ";
  std::string surname1 = "DE LA ROSA", surname2 = "", name1 = "MARIA-JOSE", name2 = "";
  std::string sex = "F", city = "11001", zone = " ", letter = "C", entity = "EPS002";
};

// Adds one patient to whatever the patients file already holds, so a test that needs a known set
// must empty the file first, as UsersLineRules does.
void put_patient(const Patient& x) {
  Record p(rec::ARCHIVO_PACIENTES);
  p.initialize();
  p.put(pa::COD, x.id);
  p.put(pa::TIPO_ID, x.type);
  p.put(pa::_1ER_APEL, x.surname1);
  p.put(pa::_2DO_APEL, x.surname2);
  p.put(pa::_1ER_NOM, x.name1);
  p.put(pa::_2DO_NOM, x.name2);
  p.put(pa::SEXO, x.sex);
  p.put(pa::CIUDAD, x.city);
  p.put(pa::ZONA, x.zone);
  p.put(pa::TIPO, x.letter);
  p.put(pa::EPS, x.entity);
  put_record(kPatients, rec::ARCHIVO_PACIENTES, p.bytes());
}

// A users work record: identification, age unit and digits, letter.
std::string user(std::string_view id, std::string_view unit = "A", std::string_view age = "034",
                 std::string_view letter = "C") {
  Record w(rec::PACIENTE_TEMPORAL);
  w.clear();
  w.put(pt::ID_PACIENTE, id);
  w.put(pt::UNID_EDAD, unit);
  w.put(pt::EDAD, age);
  w.put(pt::TIPO_AFIL, letter);
  return std::string(w.bytes());
}

// Each field is text as the work record stores it. Several tests rely on these defaults: days of
// 0007 so that the stay is reported, a patient equal to that of Patient, and an authorization with
// a space that the export drops. The city is what selects a letter for a company whose rewrite
// depends on it.
struct Stay {
  std::string invoice = "A001234", patient = "000000012345678", days = "0007", type = "CC";
  std::string route = "2", admitted = "20210305", admitted_at = "0830", authorization = "AUT 77";
  std::string cause = "13", diag_in = "O800", diag_out = "O800", related1 = "", complication = "";
  std::string state = "1", death = "", discharged = "20210310", discharged_at = "1200", grouping = "";
  std::string city = "11001";
};

// Builds the record bytes without writing them, because the order in which a test lists its stays
// matters: the last stay of an invoice decides the days left in its header.
std::string stay(const Stay& x) {
  Record s(rec::ARCHIVO_HOSPITALIZ);
  s.clear();
  s.put(ho::FACTURA, x.invoice);
  s.put(ho::ID_PACIENTE, x.patient);
  s.put(ho::SECUENCIA, x.days);
  s.put(ho::TIPO_ID, x.type);
  s.put(ho::VIA_INGRESO, x.route);
  s.put(ho::FECHA_INGRESO, x.admitted);
  s.put(ho::HORA_INGRESO, x.admitted_at);
  s.put(ho::AUTORIZACION, x.authorization);
  s.put(ho::CAUSA_EXTERNA, x.cause);
  s.put(ho::DIAG_INGRESO, x.diag_in);
  s.put(ho::DIAG_EGRESO, x.diag_out);
  s.put(ho::DIAG_REL(1), x.related1);
  s.put(ho::DIAG_COMPLICACION, x.complication);
  s.put(ho::ESTADO_SALIDA, x.state);
  s.put(ho::DIAG_MUERTE, x.death);
  s.put(ho::FECHA_EGRESO, x.discharged);
  s.put(ho::HORA_EGRESO, x.discharged_at);
  s.put(ho::FACTURA_REPORTADA, x.grouping);
  s.put(ho::CIUDAD, x.city);
  return std::string(s.bytes());
}

// The period from..to is what the stay's dates are held against. The days are three characters
// here but four in the stay, and they are kept as given, so a test can store "  3" and see whether
// it was rewritten.
void put_header(std::string_view key, std::string_view from, std::string_view to, std::string_view days = "005") {
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(n::LLAVE_NUM, key);
  h.put(n::ESTADO_NUM, "1");
  h.put(n::IDPAC_NUM, "000000012345678");
  h.put(n::FECHA_ING, from);
  h.put(n::FECHA_RET, to);
  h.put(n::DIASEST_NUM, days);
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes());
}

// One child of a birth record. A blank sex marks an entry that gives no line, and a cause that is
// blank or 0000 leaves the three death columns empty.
struct Newborn {
  std::string sex = "F", weight = "3200", diag = "Z380", cause = "", died = "", died_at = "", born_at = "0415";
};

// The export finds the record through the mother, then the account or the class in the key decides
// whether it belongs to the stay. The third digit sets the class-7 key 017000003 apart from the
// other keys used here.
void put_birth(std::string_view key, std::string_view account, std::string_view mother,
               const std::vector<Newborn>& entries, std::string_view born = "20210306") {
  Record b(rec::ARCHIVO_NACIMIENTOS);
  b.initialize();
  b.put(na::LLAVE, key);
  b.put(na::FECHA, born);
  b.put(na::CUENTA, account);
  b.put(na::ID_MADRE, mother);
  b.put(na::EDAD_GEST, "39");
  b.put(na::CONTROL_PRENAT, "1");
  // The record numbers its newborn slots from 1 while the vector counts from 0. Slots past the
  // list stay as initialize() leaves them.
  for (size_t e = 0; e < entries.size(); ++e) {
    const int k = static_cast<int>(e) + 1;
    b.put(na::RN_SEXO(k), entries[e].sex);
    b.put(na::RN_PESO(k), entries[e].weight);
    b.put(na::RN_DIAG(k), entries[e].diag);
    b.put(na::RN_DIAG_MUERTE(k), entries[e].cause);
    b.put(na::RN_FECHA_MUERTE(k), entries[e].died);
    b.put(na::RN_HORA_MUERTE(k), entries[e].died_at);
    b.put(na::RN_HORA(k), entries[e].born_at);
  }
  put_record(kBirths, rec::ARCHIVO_NACIMIENTOS, b.bytes());
}

std::string header_days(std::string_view key) {
  for (const std::string& raw : records_of(kHeaders, rec::ARCHIVO_NUMERACION)) {
    Record h(rec::ARCHIVO_NUMERACION);
    h.assign(raw);
    if (h.get(n::LLAVE_NUM) == key) return h.str(n::DIASEST_NUM);
  }
  return "<none>";
}

class RipsUsers : public ListingDemoTest {
 public:
  static void SetUpTestSuite() {
    // The settings serve the table of configured companies. A rewrite entry holds the company's
    // number, an optional leading letter, the letter to replace and its replacement:
    // 900999005:E:A:C turns A1234 into EC1234. Company 900999007 adds a place and a second letter,
    // M for stays of 11001 and N otherwise. Site codes go by the first two digits of item 9, with
    // * for the rest. The short lock wait keeps the busy case quick.
    start_listing({.settings = {{"test-clock", "20240401100000"},
                                {"shared-file-lock-wait-ms", "300"},
                                {"rips-invoice-key-rewrites",
                                 "900999001::A:E,900999005:E:A:C,900999008:B:A:K,900999007::A:M:11001:N,900999006::P:C"},
                                {"rips-site-codes", "900999002,11=REGIONAL0011,05=REGIONAL0005,*=REGIONAL0000"},
                                {"rips-provider-overrides", "900999003"}}});
  }

 protected:
  void SetUp() override {
    ListingDemoTest::SetUp();
    // Tests change the company record, so the plain one, which none of the configured rewrites or
    // codes names, is put back before each test.
    company(900999000, "07");
    // Both work files must exist even when a test fills just one of them, since an absent file is
    // an error while an empty one gives an empty export.
    write_records(kUsersWork, rec::PACIENTE_TEMPORAL, {});
    write_records(kStaysWork, rec::ARCHIVO_HOSPITALIZ, {});
  }

  // Changes the first company record in place and writes the others back untouched. Place 11001,
  // 23456 and the branch make up the provider code, 110012345607 for branch 07. The place also
  // stands in for a patient whose municipality is missing or 000. The file must hold at least one
  // record, or at(0) throws.
  static void company(long long nit, std::string_view branch) {
    std::vector<std::string> records = records_of(kCompanyFile, rec::ARCHIVO_USUARIOS);
    Record c(rec::ARCHIVO_USUARIOS);
    c.assign(records.at(0));
    c.put(us::ITEM_111, "11001");
    c.put(us::ITEM_131, "23456");
    c.put(us::SUCURSAL, branch);
    c.set(us::NIT, nit);
    records[0] = std::string(c.bytes());
    write_records(kCompanyFile, rec::ARCHIVO_USUARIOS, records);
  }
  // Items 5 and up by number.
  static Response run(const std::vector<std::pair<int, std::string>>& options = {},
                      std::string_view remittance = "31") {
    // Twelve items are sent in each call, and those not set go out empty so that the later ones
    // keep their positions.
    std::vector<std::string> items(12, "");
    items[0] = kSession;
    items[1] = kCompany;
    items[2] = "\\CONTROL\\";
    items[3] = std::string(remittance);
    items[4] = "EPS002";
    items[7] = "ADMI";
    // Options are numbered from 1 as the step counts its items, hence the minus one. A number
    // outside 1 to 12 would write past the vector. The tests use 5 for the entity, 7 for the short
    // provider code, 9 for the site, 10 for the override code, 11 for the MSI switch and 12 for
    // the separator.
    for (auto& [item, value] : options) items[item - 1] = value;
    std::string d;
    for (size_t i = 0; i < items.size(); ++i) d += (i ? "|" : "") + items[i];
    return call(kStep, d);
  }
  static std::vector<std::string> answer(const Response& r) { return trimmed_list_lines(r, kStep); }
  // Fixed to remittance 31; the demo test, which exports remittance 21, has to name its files
  // itself.
  static std::string file(std::string_view code) { return file_text(kExport + std::string(code) + "000031.TXT"); }
  // The code, text and detail are compared whole, the text after its padding is trimmed. The
  // ASSERT ends this helper alone, so the calling test goes on after an answer that could not be
  // parsed.
  static void expect_error(const Response& r, const std::string& code, const std::string& text,
                           const std::string& detail) {
    ErrorPage p = error_page(r.body);
    ASSERT_TRUE(p.parsed) << r.body;
    EXPECT_EQ(p.statuscode, code);
    EXPECT_EQ(rtrim(p.datosrecibidos), text);
    EXPECT_EQ(p.programa_id, detail);
  }
};


// ---- users ---------------------------------------------------------------------

struct UserCase {
  // The order of the members matters, because the table fills them by position and lets the
  // trailing ones default.
  const char* what;
  Patient patient;
  std::string expected;  // "" : no line
  // Sent as items 5 and 11 of the call.
  std::string entity = "EPS002", minors = "";
  // Go into the users work record, not into the patient: the line takes age and affiliation letter
  // from there.
  std::string unit = "A", age = "034", letter = "C";
  // Leaves the patient out of the patients file while the work record still names the
  // identification.
  bool missing = false;
};

// Lets a table row state just the fields that differ from the default patient.
Patient with(std::function<void(Patient&)> change) {
  Patient p;
  change(p);
  return p;
}

TEST_F(RipsUsers, UsersLineRules) {
  // The columns most rows share: two surnames, two names, age, age unit, sex, department,
  // municipality and zone.
  const std::string tail = "DELAROSA,,MARIAJOSE,,34,1,F,11,001,U";
  // Letters C, S, O and F give types 1, 5, 5 and 8, and entity EPS026 turns a 5 into 2 while
  // leaving a 1 alone. Entity SIN001 empties the column and IPS001 takes the patient's own entity.
  // Units A, M and D give 1, 2 and 3, a blank one 0, and an age of 000 becomes 1.
  const std::vector<UserCase> cases = {
      {"plain", Patient{}, "CC,12345678,EPS002,1," + tail},
      {"NUI is RC with ten digits", with([](Patient& p) { p.type = "NUI"; }), "RC,0012345678,EPS002,1," + tail},
      {"NU is RC", with([](Patient& p) { p.type = "NU "; }), "RC,0012345678,EPS002,1," + tail},
      {"RC drops zeros only from the first five", with([](Patient& p) {
         // Type RC keeps the last ten of the fifteen digits, zeros included: 000000000001234 gives
         // 0000001234, where a CC would lose its leading zeros.
         p.type = "RC ";
         p.id = "000000000001234";
       }),
       "RC,0000001234,EPS002,1," + tail},
      {"unknown type is CC", with([](Patient& p) { p.type = "XX "; }), "CC,12345678,EPS002,1," + tail},
      {"PE stays", with([](Patient& p) { p.type = "PE "; }), "PE,12345678,EPS002,1," + tail},
      {"CN stays", with([](Patient& p) { p.type = "CN "; }), "CN,12345678,EPS002,1," + tail},
      {"ASI", with([](Patient& p) { p.type = "ASI"; }), "AS,12345678,EPS002,1," + tail},
      {"MSI written without the switch", with([](Patient& p) { p.type = "MSI"; }), "MS,12345678,EPS002,1," + tail},
      {"MSI left out with the switch", with([](Patient& p) { p.type = "MSI"; }), "", "EPS002", "S"},
      {"MSI switch leaves others", Patient{}, "CC,12345678,EPS002,1," + tail, "EPS002", "S"},
      {"no entity", Patient{}, "CC,12345678,,1," + tail, "SIN001"},
      {"own entity", with([](Patient& p) { p.entity = "EPS037"; }), "CC,12345678,EPS037,1," + tail, "IPS001"},
      {"type 5 entity", Patient{}, "CC,12345678,RES001,5," + tail, "RES001", "", "A", "034", "S"},
      {"5 to 2 entity, type 5", Patient{}, "CC,12345678,EPS026,2," + tail, "EPS026", "", "A", "034", "O"},
      {"5 to 2 entity, type 1", Patient{}, "CC,12345678,EPS026,1," + tail, "EPS026", "", "A", "034", "C"},
      {"letter F", Patient{}, "CC,12345678,EPS002,8," + tail, "EPS002", "", "A", "034", "F"},
      {"unknown letter is blank", Patient{}, "CC,12345678,EPS002,," + tail, "EPS002", "", "A", "034", "X"},
      {"age 0 days", Patient{}, "CC,12345678,EPS002,1,DELAROSA,,MARIAJOSE,,1,3,F,11,001,U", "EPS002", "", "D",
       "000"},
      {"months", Patient{}, "CC,12345678,EPS002,1,DELAROSA,,MARIAJOSE,,11,2,F,11,001,U", "EPS002", "", "M", "011"},
      {"no age unit", Patient{}, "CC,12345678,EPS002,1,DELAROSA,,MARIAJOSE,,5,0,F,11,001,U", "EPS002", "", " ",
       "005"},
      {"municipality zero takes the company's place", with([](Patient& p) { p.city = "05000"; }),
       "CC,12345678,EPS002,1," + tail},
      {"own place", with([](Patient& p) { p.city = "05001"; }),
       "CC,12345678,EPS002,1,DELAROSA,,MARIAJOSE,,34,1,F,05,001,U"},
      {"rural", with([](Patient& p) { p.zone = "R"; }), "CC,12345678,EPS002,1,DELAROSA,,MARIAJOSE,,34,1,F,11,001,R"},
      {"names cut and cleaned", with([](Patient& p) {
         // Marks and spaces are removed, and a name is cut to ten letters, so MARIALUISABC ends as
         // MARIALUISA and GOMEZ (H) as GOMEZH. In the next row the two UTF-8 bytes of one letter
         // go out as the single byte D1.
         p.surname1 = "PEREZ,";
         p.surname2 = "GOMEZ (H)";
         p.name1 = "MARIALUISABC";
         p.name2 = "ANA.";
       }),
       "CC,12345678,EPS002,1,PEREZ,GOMEZH,MARIALUISA,ANA,34,1,F,11,001,U"},
      {"UTF-8 letters", with([](Patient& p) { p.surname1 = "PE\xC3\x91" "A"; }),
       "CC,12345678,EPS002,1,PE\xD1" "A,,MARIAJOSE,,34,1,F,11,001,U"},
      {"hyphen identification", with([](Patient& p) {
         // Leading zeros and trailing blanks go, but the hyphen inside an identification stays,
         // unlike one in a name.
         p.type = "TI ";
         p.id = "0000098765-01  ";
       }),
       "TI,98765-01,EPS002,1," + tail},
      {"passport loses its leading zeros", with([](Patient& p) {
         p.type = "PA ";
         p.id = "00AB12345      ";
       }),
       "PA,AB12345,EPS002,1," + tail},
      {"fifteen zeros give no line", with([](Patient& p) { p.id = "000000000000000"; }), ""},
      {"missing patient", Patient{}, "CC,12345678,EPS002,1,,,,,34,1,,11,001,U", "EPS002", "", "A", "034", "C", true},
  };
  for (const UserCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Without emptying the file, the patient of an earlier row would still be found, since most
    // rows share one identification, and the missing patient row would prove nothing.
    write_records(kPatients, rec::ARCHIVO_PACIENTES, {});
    if (!c.missing) put_patient(c.patient);
    write_records(kUsersWork, rec::PACIENTE_TEMPORAL, {user(c.patient.id, c.unit, c.age, c.letter)});
    Response r = run({{5, c.entity}, {11, c.minors}});
    ASSERT_EQ(answer(r).size(), 3u) << r.body;
    // A row that expects no line still expects the file itself, because file_text would give
    // "<missing>" otherwise.
    EXPECT_EQ(file("US"), c.expected.empty() ? "" : lines({c.expected}));
  }
}

// A line never takes what the patient before it left: a missing patient
// after a TI patient is CC, an unknown letter after a known one is blank.
TEST_F(RipsUsers, UsersLinesCarryNothingOver) {
  // The first work record, fifteen zeros, gives no line. The second fills type, entity, letter and
  // names, and the third has no patient and an unknown letter, so a value kept from the second
  // would show in its line.
  Patient a;
  a.type = "TI ";
  a.entity = "EPS037";
  put_patient(a);
  write_records(kUsersWork, rec::PACIENTE_TEMPORAL,
                {user("000000000000000"), user(a.id, "A", "034", "O"), user("000000099999999", "D", "000", "X")});
  Response r = run({{5, "IPS001"}});
  std::vector<std::string> got = answer(r);
  ASSERT_EQ(got.size(), 3u) << r.body;
  // With IPS001 the entity comes from the patient, so the missing patient leaves that column empty
  // too, next to the blank type and names. Its age of 000 days comes out as 1 with unit 3.
  EXPECT_EQ(file("US"), lines({"TI,12345678,EPS037,5,DELAROSA,,MARIAJOSE,,34,1,F,11,001,U",
                               "CC,99999999,,,,,,,1,3,,11,001,U"}));
  // The answer reports the last keys read, in fixed widths. With no stays the keys of the stay,
  // birth and header files stay blank, but keep their 22, 9 and 7 characters.
  EXPECT_EQ(got[0], "{\"MSJ_PACI\":\"" + fit("GENERA ARCHIVO PACIENTES", 35) + "\",\"PACI_TEMP\": \"000000099999999" +
                        "\",\"MSJ_TEMP\": \"" + fit("GENERA ARCHIVO HOSPITALIZACION", 35) + "\",\"LLAVE_HOS\":\"" +
                        std::string(22, ' ') + "\",\"LLAVE_NAC\":\"" + std::string(9, ' ') + "\",\"CTA_NAC\":  \"" +
                        std::string(7, ' ') + "\",\"FACT_HOS\": \"" + std::string(7, ' ') + "\",\"LLAVE_NUM\":\"" +
                        std::string(7, ' ') + "\"");
  // The three lines make one JSON object, so the opening and closing brackets are spread over
  // them.
  EXPECT_EQ(got[1], ",\"RUTAS2\":[");
  EXPECT_EQ(got[2], "\"AN000031.TXT\",\"US000031.TXT\",\"AH000031.TXT\"]}");
  // The stay and newborn files are there, empty.
  EXPECT_EQ(file("AH"), "");
  EXPECT_EQ(file("AN"), "");
}

// ---- stays ----------------------------------------------------------------------

TEST_F(RipsUsers, StaysAreBoundedByTheirInvoicesAndTheirDaysGoIntoTheHeaders) {
  // Each header starts with days other than those its stays carry. A000077 is named just as a
  // grouping invoice, with an early period and days of 009 that must survive.
  put_header("A001234", "20210301", "20210315", "005");
  put_header("A001236", "20210301", "20210315", "007");
  put_header("A000077", "20200101", "20200102", "009");
  Stay s1;
  s1.type = "RC";
  // Two stays on invoice A001234, with days 0007 and then 0004, show that the later one is what
  // remains in the header.
  Stay s2 = s1;
  s2.patient = "000000033333333";
  s2.days = "0004";
  s2.type = "CC";
  // This period sticks out of the invoice's at both ends. The earlier of the two start dates and
  // the earlier of the two end dates are written: 28/02/2021 is kept, and 20/03/2021 comes down to
  // 15/03/2021.
  s2.admitted = "20210228";
  s2.discharged = "20210320";
  s2.diag_in = "J189";
  // A discharge diagnosis of 0000 is replaced by the admission one, here J189. The grouped stay
  // below shows the same for a blank.
  s2.diag_out = "0000";
  s2.related1 = "I10X";
  s2.complication = "K359";
  s2.state = "2";
  s2.death = "J189";
  Stay skipped;
  // Zero days, and blank ones in the next stay, keep a stay out of the file. The rest of the
  // record is valid, so the days alone decide.
  skipped.invoice = "A001235";
  skipped.days = "0000";
  Stay blank_days = skipped;
  blank_days.patient = "000000022222222";
  blank_days.days = "    ";
  // The line shows the grouping invoice as A77, while the days go to the header of the stay's own
  // invoice, A001236. Its dates come out as stored, 05/03/2021 and 10/03/2021, although neither
  // header's period starts or ends on them. Blank route and cause become 0.
  Stay grouped;
  grouped.invoice = "A001236";
  grouped.patient = "AB1234567      ";
  grouped.type = "PA";
  grouped.days = "1005";
  grouped.grouping = "A000077";
  grouped.route = " ";
  grouped.cause = "  ";
  grouped.diag_out = "    ";
  grouped.authorization = "";
  Stay unheaded;
  // An invoice without a header still gives a line, but with no period to hold the dates against
  // both come out as 00/00/0000.
  unheaded.invoice = "A001237";
  unheaded.patient = "000000044444444";
  unheaded.days = "0001";
  unheaded.admitted_at = "7   ";
  // The literal is split because the digits after \xBB would otherwise be read as part of the
  // hexadecimal escape. The byte is dropped from the line, as a space is.
  unheaded.authorization = "AUT\xBB" "77";
  unheaded.state = "5";
  // Days equal as numbers: the header is left as it is stored.
  put_header("A001238", "20210301", "20210315", "  3");
  Stay equal;
  equal.invoice = "A001238";
  equal.patient = "000000088888888";
  equal.days = "0003";
  write_records(kStaysWork, rec::ARCHIVO_HOSPITALIZ,
                {stay(s1), stay(s2), stay(skipped), stay(blank_days), stay(grouped), stay(unheaded), stay(equal)});
  Response r = run();
  std::vector<std::string> got = answer(r);
  ASSERT_EQ(got.size(), 3u) << r.body;
  // Five lines for seven stays, in the order of the work file. The invoice loses the zeros after
  // its letter, so A001234 is written A1234.
  const std::string ah = lines({
      "A1234,110012345607,RC,0012345678,2,01/03/2021,08:30,AUT77,13,O800,O800,,,,,1,,10/03/2021,12:00",
      "A1234,110012345607,CC,33333333,2,28/02/2021,08:30,AUT77,13,J189,J189,I10X,,,K359,2,J189,15/03/2021,12:00",
      "A77,110012345607,PA,AB1234567,0,05/03/2021,08:30,,0,O800,O800,,,,,1,,10/03/2021,12:00",
      "A1237,110012345607,CC,44444444,2,00/00/0000,70:0,AUT77,13,O800,O800,,,,,5,,00/00/0000,12:00",
      "A1238,110012345607,CC,88888888,2,01/03/2021,08:30,AUT77,13,O800,O800,,,,,1,,10/03/2021,12:00",
  });
  EXPECT_EQ(file("AH"), ah);
  // The header of each reported stay's own invoice: the last stay's days.
  EXPECT_EQ(header_days("A001234"), "004");
  // The stay's 1005 has four digits and the header field three, so the last three are kept.
  EXPECT_EQ(header_days("A001236"), "005");
  EXPECT_EQ(header_days("A000077"), "009");
  // A stay that is left out does not create a header for its invoice either.
  EXPECT_EQ(header_days("A001235"), "<none>");
  // Stored as "  3", not "003": the comparison by number found nothing to change.
  EXPECT_EQ(header_days("A001238"), "  3");
  // The stay key is the seven characters of the invoice followed by the fifteen of the patient,
  // taken from the last stay read.
  EXPECT_NE(got[0].find("\"LLAVE_HOS\":\"A001238000000088888888\""), std::string::npos) << got[0];

  // Run again: the same files, the days already equal.
  put_header("A001236", "20210301", "20210315", "005");
  Response again = run();
  ASSERT_EQ(answer(again).size(), 3u) << again.body;
  EXPECT_EQ(file("AH"), ah);
  EXPECT_EQ(header_days("A001234"), "004");
}

// A header that refuses its stay days stops the step: the headers of the
// stays before it keep the days the step gave them, that one and the later
// ones keep theirs; the step run again gives the rest their days, once.
TEST_F(RipsUsers, AHeaderThatFailsLeavesTheHeadersBeforeItWithTheirDays) {
  put_header("A001234", "20210301", "20210315", "005");
  // Both headers start at 005, a value neither stay carries, so it is plain which of them the step
  // has changed.
  put_header("A001236", "20210301", "20210315", "005");
  Stay first;
  first.days = "0004";
  Stay second = first;
  second.invoice = "A001236";
  second.days = "0006";
  write_records(kStaysWork, rec::ARCHIVO_HOSPITALIZ, {stay(first), stay(second)});
  {
    // The refusal lasts as long as this block; the second run needs it lifted to complete.
    RefusedWrite refused(kHeaders, "A001236");
    ErrorPage p = error_page(run().body);
    ASSERT_TRUE(p.parsed);
    EXPECT_NE(p.statuscode, "00");
    // The suffix names the headers file as the point of failure, and the days are checked while
    // the refusal still holds.
    EXPECT_EQ(p.programa_id, std::string(kStep) + "-NUM");
    EXPECT_EQ(header_days("A001234"), "004");
    EXPECT_EQ(header_days("A001236"), "005");
  }
  // The same work file is used again: the first header already holds 004 and stays so, and the
  // second now takes 006.
  Response r = run();
  ASSERT_EQ(answer(r).size(), 3u) << r.body;
  EXPECT_EQ(header_days("A001234"), "004");
  EXPECT_EQ(header_days("A001236"), "006");
}

// ---- newborns ------------------------------------------------------------------

TEST_F(RipsUsers, NewbornsOfTheBirthRecordThatBelongsToEachStay) {
  // Three stays with different mothers, one for each way of matching a birth record: by the digits
  // of the account, by the class in the key, and not at all.
  put_header("A001234", "20210301", "20210315");
  put_header("A002000", "20210301", "20210315");
  put_header("A003000", "20210301", "20210315");
  Stay twins;
  twins.patient = "000000055555555";
  twins.days = "0003";
  Stay class7 = twins;
  class7.invoice = "A002000";
  class7.patient = "000000066666666";
  Stay none = twins;
  none.invoice = "A003000";
  none.patient = "000000077777777";
  write_records(kStaysWork, rec::ARCHIVO_HOSPITALIZ, {stay(twins), stay(class7), stay(none)});
  Newborn living;
  Newborn died{"M", "2900", "P220", "P21 ", "20210307", "1030", "0420"};
  // The blank sex alone drops this entry, although weight, diagnosis and hour are filled. The
  // stillborn after it is still written, so a gap does not end the list.
  Newborn empty{" ", "3000", "Z380", "", "", "", "0500"};
  // A cause of 0000 counts as none, so the death date and hour are left out even though they are
  // filled. The entry before it has the cause "P21 ", which is filled up to P21X and brings its
  // date and hour with it.
  Newborn stillborn{"F", "3100", "P95X", "0000", "20210306", "0415", "0415"};
  // Same six digits as the stay's invoice, another letter: it belongs.
  put_birth("010000001", "B001234", twins.patient, {living, died, empty, stillborn});
  // A second record of the same mother, later: no lines once one was written.
  put_birth("010000009", "A001234", twins.patient, {living});
  // A class-7 voucher's birth belongs whatever its account.
  put_birth("017000003", "Z009999", class7.patient, {living}, "20210308");
  // Another account, not class 7: no lines.
  put_birth("010000004", "A009999", none.patient, {living});
  // Item 12 asks for the separator, which gives A_1234 in the newborn file.
  Response r = run({{12, "S"}});
  std::vector<std::string> got = answer(r);
  ASSERT_EQ(got.size(), 3u) << r.body;
  // Type, identification and provider code are the mother's, from the stay, and the birth date
  // comes from the birth record. Invoice A003000 has no line here, since its mother's one record
  // belongs to another account.
  EXPECT_EQ(file("AN"), lines({
                            "A_1234,110012345607,CC,55555555,06/03/2021,04:15,39,1,F,3200,Z380,,,",
                            "A_1234,110012345607,CC,55555555,06/03/2021,04:20,39,1,M,2900,P220,P21X,07/03/2021,10:30",
                            "A_1234,110012345607,CC,55555555,06/03/2021,04:15,39,1,F,3100,P95X,,,",
                            "A_2000,110012345607,CC,66666666,08/03/2021,04:15,39,1,F,3200,Z380,,,",
                        }));
  // The stay line carries no separator.
  EXPECT_EQ(file("AH").substr(0, 6), "A1234,");
  // The last birth record read, of the last stay.
  EXPECT_NE(got[0].find("\"LLAVE_NAC\":\"010000004\",\"CTA_NAC\":  \"A009999\",\"FACT_HOS\": \"A003000\""),
            std::string::npos)
      << got[0];
}

// ---- configured companies ------------------------------------------------------

struct CompanyCase {
  const char* what;
  long long nit;
  std::string branch;
  // Options for run(), by item number.
  std::vector<std::pair<int, std::string>> items;
  // Just the start of each line is compared, up to the comma after the provider code, since the
  // rest does not depend on the company.
  std::string ah_start, an_start;
  // Goes into the stay, for the company whose replacement letter depends on the place.
  std::string city = "11001";
};

TEST_F(RipsUsers, ConfiguredCompaniesInvoiceNumbersAndProviderCodes) {
  put_header("A001234", "20210301", "20210315");
  // The mother is the default patient of Stay and the key is of class 7, so each row of the table
  // gets a newborn line to compare.
  put_birth("017000003", "A001234", "000000012345678", {Newborn{}});
  // Item 12 puts the separator after the rewritten letters and in the newborn file alone: E1234
  // there becomes E_1234, and EC1234 becomes EC_1234. The override code is taken for branch 08 but
  // not for 03, which keeps its own code. Item 7 cuts the branch off the provider code, and a
  // branch that is not digits, A7, counts as 01.
  const std::vector<CompanyCase> cases = {
      {"not configured", 900999000, "07", {}, "A1234,110012345607,", "A1234,110012345607,"},
      {"A becomes E", 900999001, "07", {{12, "S"}}, "E1234,110012345607,", "E_1234,110012345607,"},
      {"lead E, A becomes C", 900999005, "07", {{12, "S"}}, "EC1234,110012345607,", "EC_1234,110012345607,"},
      {"lead B, A becomes K", 900999008, "07", {}, "BK1234,110012345607,", "BK1234,110012345607,"},
      {"by the header code", 900999007, "07", {}, "M1234,110012345607,", "M1234,110012345607,"},
      {"by another header code", 900999007, "07", {}, "N1234,110012345607,", "N1234,110012345607,", "05001"},
      {"a letter the key lacks", 900999006, "07", {}, "A1234,110012345607,", "A1234,110012345607,"},
      {"site listed", 900999002, "07", {{9, "11001"}}, "A1234,REGIONAL0011,", "A1234,REGIONAL0011,"},
      {"other site listed", 900999002, "07", {{9, "05001"}}, "A1234,REGIONAL0005,", "A1234,REGIONAL0005,"},
      {"site not listed", 900999002, "07", {{9, "99001"}}, "A1234,REGIONAL0000,", "A1234,REGIONAL0000,"},
      {"override, branch 08", 900999003, "08", {{10, "OVERRIDE0001"}}, "A1234,OVERRIDE0001,",
       "A1234,OVERRIDE0001,"},
      {"override, branch 03", 900999003, "03", {{10, "OVERRIDE0001"}}, "A1234,110012345603,",
       "A1234,110012345603,"},
      {"short code", 900999000, "07", {{7, "S"}}, "A1234,1100123456,", "A1234,1100123456,"},
      {"branch not digits", 900999000, "A7", {}, "A1234,110012345601,", "A1234,110012345601,"},
  };
  for (const CompanyCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Number and branch are written to the company file before the call, because the step learns
    // from there which configured company it is serving.
    company(c.nit, c.branch);
    Stay s;
    s.city = c.city;
    write_records(kStaysWork, rec::ARCHIVO_HOSPITALIZ, {stay(s)});
    Response r = run(c.items);
    ASSERT_EQ(answer(r).size(), 3u) << r.body;
    EXPECT_EQ(file("AH").substr(0, c.ah_start.size()), c.ah_start);
    EXPECT_EQ(file("AN").substr(0, c.an_start.size()), c.an_start);
  }
}

// ---- errors ----------------------------------------------------------------------

TEST_F(RipsUsers, MissingFilesAreAnswered) {
  put_header("A001234", "20210301", "20210315");
  // SetUp leaves this file empty, so it has to be removed to get the error. The path comes back
  // with forward slashes.
  remove_file(kUsersWork);
  expect_error(run(), "35", "C:/ZELTRIO/TEMP/ADMIUS000031.TMP", "rips-users-newborn-export-PACITEMP");

  // Without the stay work file the users are written, then its read fails.
  put_patient(Patient{});
  // The users work file is put back so that the run gets past the users and fails at the stays.
  write_records(kUsersWork, rec::PACIENTE_TEMPORAL, {user("000000012345678")});
  remove_file(kStaysWork);
  expect_error(run(), "47", "C:/ZELTRIO/TEMP/ADMIAH000031.TMP", "rips-users-newborn-export-HOSPT");
  // The users file is complete at that point: a later failure does not take it back.
  EXPECT_EQ(file("US"), lines({"CC,12345678,EPS002,1,DELAROSA,,MARIAJOSE,,34,1,F,11,001,U"}));

  // The invoice headers missing: the dates routine's failure.
  write_records(kStaysWork, rec::ARCHIVO_HOSPITALIZ, {stay(Stay{})});
  // The answer changes shape here: the code is KQ-2, the file status 35 stands in the text, and
  // the program named is the dates routine instead of this step. The stay file is left empty.
  remove_file(kHeaders);
  expect_error(run(), "KQ-2", "35", "NOM-NUMER-LNK");
  EXPECT_EQ(file("AH"), "");
}

// A remittance number of more than six digits keeps its last six; a star in
// a key goes out as itself (the answer stays one JSON object); a run waits for
// the remittance held by another step, then answers busy.
TEST_F(RipsUsers, RemittanceNumberKeysAndLock) {
  // This identification has no patient behind it, which makes the line a CC without names. The
  // answer keeps the trailing blanks of the 15-character key, and the users line drops them.
  write_records(kUsersWork, rec::PACIENTE_TEMPORAL, {user("AB*1234        ")});
  Response r = run({}, "1000031");
  std::vector<std::string> got = answer(r);
  ASSERT_EQ(got.size(), 3u) << r.body;
  EXPECT_NE(got[0].find("\"PACI_TEMP\": \"AB*1234        \""), std::string::npos) << got[0];
  EXPECT_EQ(got[2], "\"AN000031.TXT\",\"US000031.TXT\",\"AH000031.TXT\"]}");
  EXPECT_EQ(file("US"), lines({"CC,AB*1234,EPS002,1,,,,,34,1,,11,001,U"}));
  {
    files::FileClaim other;
    // The lock is named after the six-digit remittance, so it must match what run() sends. The
    // claim ends with the block, and the run after it goes through.
    ASSERT_TRUE(other.take("C:\\ZELTRIO\\EXPORTAR\\RIPS000031.LCK", 0).ok());
    // With the lock held the step gives up after the 300 ms set for the suite and answers 51 under
    // its own name, without a suffix.
    expect_error(run(), "51", "C:/ZELTRIO/EXPORTAR/RIPS000031.LCK", kStep);
  }
  EXPECT_EQ(answer(run()).size(), 3u);
}

// The demo remittance through the transactions, service files and users
// steps: its patient's users line; a stay of hers on invoice R002101 (laid
// as the service files step leaves one) gives the demo twins.
TEST_F(RipsUsers, TheDemoRemittance) {
  // The steps run in this order because each one reads work files left by the one before it, under
  // the same ADMI prefix and remittance number.
  Response transactions =
      call("rips-transactions-export", datosh({kSession, kCompany, "\\CONTROL\\", "000021", "0", "N", "ADMI", "", " "}));
  ASSERT_EQ(list_lines(transactions, "rips-transactions-export").size(), 3u) << transactions.body;
  std::vector<std::string> items(27, "");
  items[0] = kSession;
  items[1] = kCompany;
  items[2] = "\\CONTROL\\";
  items[3] = "000021";
  items[9] = "1";
  items[12] = "ADMI";
  items[17] = "**";
  std::string d;
  for (size_t i = 0; i < items.size(); ++i) d += (i ? "|" : "") + items[i];
  Response services = call("rips-services-export", d);
  ASSERT_EQ(list_lines(services, "rips-services-export").size(), 3u) << services.body;
  // Sent as 21 here and as 000021 to the earlier steps; this step pads it to reach the same files.
  Response r = run({}, "21");
  ASSERT_EQ(answer(r).size(), 3u) << r.body;
  EXPECT_EQ(file_text(kExport + "US000021.TXT"), lines({"CC,99001,EPS002,1,,,,,1,0,,11,001,U"}));
  EXPECT_EQ(file_text(kExport + "AH000021.TXT"), "");

  // The days must not be zero, or the stay would be left out and its twins with it.
  Stay s;
  s.invoice = "R002101";
  s.patient = "000000000099001";
  s.days = "0003";
  write_records(kTemp + "ADMIAH000021.TMP", rec::ARCHIVO_HOSPITALIZ, {stay(s)});
  // This step alone runs again. Repeating the service files step would write its own stay work
  // file over the one just laid.
  r = run({}, "21");
  ASSERT_EQ(answer(r).size(), 3u) << r.body;
  // Without item 12 the invoice has no separator. The twins share date and mother, and differ in
  // hour, sex and weight.
  EXPECT_EQ(file_text(kExport + "AN000021.TXT"),
            lines({"R2101,110012345607,CC,99001,06/03/2024,08:12,38,1,F,2850,Z380,,,",
                   "R2101,110012345607,CC,99001,06/03/2024,08:15,38,1,M,2700,Z380,,,"}));
  EXPECT_EQ(header_days("R002101"), "003");
}

// ---- the road from the service files step ---------------------------------------

// A remittance through the service files step and this one: the users and
// stay work records that step writes give this step's lines, and the stay's
// days reach the header.
TEST_F(RipsUsers, TheServiceFilesStepsWorkRecordsGiveTheLines) {
  namespace fs = rec::factura_servicios;
  // From here to the births, the master files the service files step looks up are laid with just
  // the entries this remittance uses.
  write_records(demo::Writer::company("\\CONTROL\\KQ-REGCONT.DAT"), rec::REGCONT, {"20240101000000002024020101"});
  write_records(demo::Writer::data("\\PROG\\DATOS\\KQ-EQUIVPOS.DAT"), rec::ARCHIVO_EQUIV_POS, {});
  Record city(rec::ARCHIVO_CIUDAD);
  city.initialize();
  city.put(rec::ciudad::CODIGO, "11001");
  put_record(demo::Writer::data("\\PROG\\DATOS\\KQ-ARCHCIUD.DAT"), rec::ARCHIVO_CIUDAD, city.bytes());
  // The key of a diagnosis is its code with a 2 in front: 2O800 for the O800 on the vouchers.
  for (const char* d : {"2J069", "2O800"}) {
    Record e(rec::ARCHIVO_ENFERMEDAD);
    e.initialize();
    e.put(rec::enfermedad::LLAVE, d);
    put_record(demo::Writer::data("\\PROG\\DATOS\\KQ-ARCHENF.DAT"), rec::ARCHIVO_ENFERMEDAD, e.bytes());
  }
  Record prof(rec::ARCHIVO_PROFESIONALES);
  prof.initialize();
  prof.set(rec::profesionales::IDENTIFICACION, 1234567890LL);
  prof.put(rec::profesionales::DESCRIP, "DRA ANA MARIA ROJAS PEREZ");
  put_record(demo::Writer::company("\\CONTROL\\KQ-ARCHPROF.DAT"), rec::ARCHIVO_PROFESIONALES, prof.bytes());
  for (auto [code, name] : {std::pair{"890201", "CONSULTA DE PRIMERA VEZ"}, std::pair{"S12101", "ESTANCIA GENERAL"}}) {
    Record c(rec::ARCHIVO_CUPS);
    c.initialize();
    c.put(rec::cups::LLAVE, code);
    c.put(rec::cups::DESCRIP, name);
    c.put(rec::cups::DIAGN, "S");
    put_record(demo::Writer::data("\\PROG\\DATOS\\KQ-ARCHCUPS.DAT"), rec::ARCHIVO_CUPS, c.bytes());
  }
  write_records(kTemp + "ADMIIN000031.TMP", rec::ARCHIVO_INCONS, {});
  put_patient(Patient{});
  // Days start at 000, so the 003 expected at the end can have come from the stay alone.
  put_header("A000101", "20240301", "20240315", "000");
  // One voucher of invoice A000101 for the default patient. Amounts are given in cents: 4500000 is
  // 45000.00. The quantity is 3.00 for the stay service S12101 and 1.00 for the consultation.
  auto voucher = [](std::string_view key, std::string_view code, long long cents) {
    Record v(rec::FACTURA_SERVICIOS);
    v.initialize();
    v.put(fs::LLAVE, key);
    v.put(fs::FECHA, "20240305");
    v.put(fs::FACTURA, "A000101");
    v.put(fs::ID_HISTORIA, "000000012345678");
    v.put(fs::FECHA_ING_ESTAD, "20240305");
    v.put(fs::UNID_EDAD_ELAB, "A");
    v.put(fs::VLR_EDAD_ELAB, "034");
    v.put(fs::CAUSA_ESTAD, "13");
    v.put(fs::TIP_DIAG_ESTAD, "1");
    v.put(fs::COD_DIAG_ESTAD(1), "O800");
    v.set(fs::MED_OTR, 1234567890LL);
    v.put(fs::HORA_ATEN_ESTAD, "0830");
    v.put(fs::ART(1), code);
    v.set(fs::CANT(1), Decimal(code == std::string_view("S12101") ? 300 : 100, 2));
    v.set(fs::VLR(1), Decimal(cents, 2));
    return v;
  };
  put_record(demo::Writer::company("\\CONTROL\\KQ-FACSA.DAT"), rec::FACTURA_SERVICIOS,
             voucher("015000001", "890201", 4500000).bytes());
  // From 5 to 8 March is three days, the same as the quantity of 3.00, so the two agree on the
  // length of the stay.
  Record stay_voucher = voucher("014000002", "S12101", 36000000);
  stay_voucher.put(fs::FECHA_SAL_ESTAD, "20240308");
  stay_voucher.put(fs::HORA_SALID_ESTAD, "1130");
  put_record(demo::Writer::company("\\CONTROL\\KQ-FACSA.DAT"), rec::FACTURA_SERVICIOS, stay_voucher.bytes());
  Record t(rec::ARCHIVO_TRANS_TEMP);
  t.initialize();
  t.put(rec::trans_temp::FACTURA, "A000101");
  // The sum of the two vouchers, 45000 and 360000, written in whole units.
  t.set(rec::trans_temp::VALOR_FACT, 405000);
  write_records(kTemp + "ADMIAF000031.TMP", rec::ARCHIVO_TRANS_TEMP, {std::string(t.bytes())});
  // The birth has the key of the stay voucher. That key is not of class 7, so it is the account,
  // equal to the invoice, that makes it belong.
  put_birth("014000002", "A000101", "000000012345678", {Newborn{}}, "20240306");

  std::vector<std::string> items(27, "");
  items[0] = kSession;
  items[1] = kCompany;
  items[2] = "\\CONTROL\\";
  items[3] = "000031";
  items[9] = "1";
  items[12] = "ADMI";
  items[17] = "**";
  std::string d;
  for (size_t i = 0; i < items.size(); ++i) d += (i ? "|" : "") + items[i];
  Response services = call("rips-services-export", d);
  ASSERT_EQ(list_lines(services, "rips-services-export").size(), 3u) << services.body;

  // Nothing is laid between the two calls, so the users and stays read here are those the service
  // files step wrote.
  Response r = run();
  ASSERT_EQ(answer(r).size(), 3u) << r.body;
  EXPECT_EQ(file("US"), lines({"CC,12345678,EPS002,1,DELAROSA,,MARIAJOSE,,34,1,F,11,001,U"}));
  // The admission was on 5 March, but the invoice's period starts on the 1st and the earlier date
  // is written. The discharge of the 8th lies before the period's end and stays.
  EXPECT_EQ(file("AH"),
            lines({"A101,110012345607,CC,12345678,0,01/03/2024,08:30,,13,O800,O800,,,,,1,,08/03/2024,11:30"}));
  EXPECT_EQ(file("AN"), lines({"A101,110012345607,CC,12345678,06/03/2024,04:15,39,1,F,3200,Z380,,,"}));
  EXPECT_EQ(header_days("A000101"), "003");
}

}  // namespace
}  // namespace ips::test
