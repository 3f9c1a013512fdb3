// rips-selection-users and rips-selection-control over HTTP on the demo
// root: one selection through the chain (the transactions step, the services
// step's work and RIPS files as that step leaves them, the users step, the
// control step), the files byte for byte, CT against the lines, the findings
// answer as JSON; the users line's rules as a table; the newborns of a stay;
// the stay value into the invoice header; the AF dates; missing files; and
// the company settings (invoice letters, tax number, single branch and
// concept).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/files/file_claim.h"
#include "records/archivo-nacimientos.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/regcont.h"
#include "records/rips-selection-work-files.h"
#include "tests/e2e/invoice_header_support.h"
#include "tests/e2e/refused_write_support.h"
#include "tests/e2e/rips_support.h"

namespace ips::test {
namespace {

using namespace rips_data;

namespace n = rec::numeracion;
namespace t = rec::sel_trans;
namespace pt = rec::sel_users;
namespace ho = rec::sel_stays;
namespace pr = rec::sel_private;
namespace in = rec::sel_incons;
namespace pa = rec::pacientes;
namespace na = rec::nacimientos;
namespace us = rec::usuarios;

// Besides selecting the call, these names are the start of the program name in an error answer,
// which adds a suffix for the file concerned, as in -PACITEMP or -TRANS.
const char* kUsersStep = "rips-selection-users";
const char* kControlStep = "rips-selection-control";
constexpr long long kPayer = 800130907LL;
constexpr long long kConfigured = 900777888LL;  // the company of every company setting
// The stays, users and findings files carry the operator, ADMI, in their names, while the private
// and transaction files carry just the selection number. A request sent by another operator would
// not use the first three.
const std::string kStays = kTemp + "ADMIAH210930.TMP";
const std::string kUsers = kTemp + "ADMIUS210930.TMP";
const std::string kPrivate = kTemp + "PA210930.TMP";
const std::string kFindings = kTemp + "ADMIIN210930.TMP";
const std::string kTransactions = kTemp + "AF210930.TMP";

// Closing date and value are parameters here because the AF file shows both. The value is in
// hundredths: 10000000 is 100000.00.
Record header(std::string_view key, std::string_view opening, std::string_view closing, long long value_cents) {
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(n::LLAVE_NUM, key);
  h.put(n::ESTADO_NUM, "1");
  h.set(n::NIT_NUM, kPayer);
  h.put(n::IDPAC_NUM, "000000000000001");
  h.put(n::FECHA_ING, opening);
  h.put(n::FECHA_RET, closing);
  h.put(n::TIPOPACI_NUM, "C");
  h.set(n::VLR_FACT(1), Decimal(value_cents, 2));
  return h;
}
// Also used to store a changed header again under the same key, as the stay-value test does.
void put_header(const Record& h) { put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes()); }

// The fields are held as they are stored, unpadded, so a case can copy kPerez and change one of
// them.
struct Patient {
  std::string id, type, surname1, surname2, name1, name2, sex, city, zone, affiliation, insurer, nationality;
};
// The id is the record's key and must match the one in the users and stays work files, zeros in
// front included, for the steps to find the patient.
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
  p.put(pa::TIPO, x.affiliation);
  p.put(pa::EPS, x.insurer);
  p.put(pa::PAIS_ORIG, x.nationality);
  put_record(kPatients, rec::ARCHIVO_PACIENTES, p.bytes());
}
// The second surname has blanks inside so that the compaction shows (DELAHOZ), the id has zeros in
// front that most lines drop, and the municipality 05001 is split into 05 and 001.
const Patient kPerez{"000000080123456", "CC ", "PEREZ", "DE LA HOZ", "MARIA", "JOSE", "F", "05001", "U", "C",
                     "EPS002", ""};

// The unit is a letter here and a digit in the US file: A becomes 1, M becomes 2 and D becomes 3.
// The age loses its zeros, so 034 is written as 34.
std::string user_record(std::string_view id, std::string_view unit, std::string_view age) {
  Record u(rec::SELECTION_PACIENTE_TEMPORAL);
  u.initialize();
  u.put(pt::ID_PACIENTE, id);
  u.put(pt::UNID_EDAD, unit);
  u.put(pt::EDAD, age);
  return std::string(u.bytes());
}

// The stay of the example: P000200 of kPerez, two days.
Record stay(std::string_view invoice = "P000200", std::string_view days = "0002") {
  // The defaults describe a complete stay; cases replace single fields. The stay's patient type is
  // stored here as well, and the AH line uses this CC even when the patient's own record says RC
  // or PE.
  Record s(rec::SELECTION_HOSPITALIZ);
  s.initialize();
  s.put(ho::FACTURA, invoice);
  s.put(ho::ID_PACIENTE, kPerez.id);
  s.put(ho::ESTANCIA, days);
  s.put(ho::TIPO_ID, "CC");
  s.put(ho::VIA_INGRESO, "2");
  s.put(ho::FECHA_INGRESO, "20210905");
  s.put(ho::HORA_INGRESO, "0830");
  s.put(ho::AUTORIZACION, "AUT99");
  s.put(ho::CAUSA_EXTERNA, "13");
  s.put(ho::DIAG_INGRESO, "K359");
  // Four zeros mean no discharge diagnosis. The AH line then repeats the admission diagnosis,
  // which is why K359 appears twice.
  s.put(ho::DIAG_EGRESO, "0000");
  s.put(ho::ESTADO_SALIDA, "1");
  s.put(ho::FECHA_EGRESO, "20210907");
  s.put(ho::HORA_EGRESO, "1015");
  return s;
}

// A birth record of kPerez on the account `account`, newborns to add.
Record birth(std::string_view key, std::string_view account) {
  // A birth belongs to a stay when its account is the stay's invoice and its mother is the stay's
  // patient. The newborn entries stay empty until newborn() fills them.
  Record b(rec::ARCHIVO_NACIMIENTOS);
  b.initialize();
  b.put(na::LLAVE, key);
  b.put(na::FECHA, "20210906");
  b.put(na::CUENTA, account);
  b.put(na::ID_MADRE, kPerez.id);
  b.put(na::GESTAC, "39");
  b.put(na::CONTROL, "1");
  return b;
}
void newborn(Record& b, int e, std::string_view sex, std::string_view weight, std::string_view diag,
             std::string_view born_at, std::string_view cause = "", std::string_view died = "",
             std::string_view died_at = "") {
  // e counts the entries of the birth record from 1. With the last three arguments left out the AN
  // line ends in three empty fields: cause, date and hour of death.
  b.put(na::RN_SEXO(e), sex);
  b.put(na::RN_PESO(e), weight);
  b.put(na::RN_DIAG(e), diag);
  b.put(na::RN_HORA(e), born_at);
  b.put(na::RN_DIAG_MUERTE(e), cause);
  b.put(na::RN_FECHA_MUERTE(e), died);
  b.put(na::RN_HORA_MUERTE(e), died_at);
}

// Removes the padding at the end of the lines, so expected text can be written without it. A line
// of blanks becomes an empty string but stays in the list, which matters to code that counts
// lines.
std::vector<std::string> trimmed(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& l : lines) out.emplace_back(rtrim(l));
  return out;
}
// The number is usually the selection's. With both switches on, the steps name their RIPS files by
// year and month, and the caller must pass 202109.
std::vector<std::string> rips_file(std::string_view code, std::string_view number = "210930") {
  return trimmed(text_lines(kExport + std::string(code) + std::string(number) + ".TXT"));
}

// Lays the files that the services step would leave, then runs the real users and control steps
// over them. The order matters: the control step counts the lines of the files the users step
// writes, so tests call users_step before control_step.
class RipsSelectionChain : public ListingDemoTest {
 public:
  static void SetUpTestSuite() {
    // The three company settings name 900777888, while SetUp lays company 900123456. The special
    // rules therefore stay off until a test lays the configured company.
    start_listing({.settings = {{"test-clock", "20211101100000"},
                                {"shared-file-lock-wait-ms", "300"},
                                {"rips-selection-single-branch-company", "900777888"},
                                {"rips-selection-invoice-letter-company", "900777888"},
                                {"rips-selection-single-concept-company", "900777888"}}});
  }

 protected:
  void SetUp() override {
    ListingDemoTest::SetUp();
    write_records(kHeaders, rec::ARCHIVO_NUMERACION, {});
    // Replaces the company before the steps run, so the provider code and tax number in the
    // expected lines are known.
    lay_company(900123456LL);
    Record p(rec::ARCHIVO_TERCEROS);
    p.initialize();
    p.set(rec::terceros::NIT, kPayer);
    p.put(rec::terceros::NOMBRE, "EPS SALUD TOTAL SA DE LA CIUDAD DE BOGOTA Y ALREDEDORES");
    p.put(rec::terceros::ENTIDAD, "EPS002");
    put_record(kPayers, rec::ARCHIVO_TERCEROS, p.bytes());
    // The three literals have no commas between them, so they join into one record.
    write_records(kControl, rec::REGCONT, {"0000000000000000" "2021" "210930"});
    write_records(kBirths, rec::ARCHIVO_NACIMIENTOS, {});
    // An empty users file is not the same as a missing one: the users step answers a missing file
    // with 35, so it has to exist even for tests without users.
    write_records(kUsers, rec::SELECTION_PACIENTE_TEMPORAL, {});
    write_records(kStays, rec::SELECTION_HOSPITALIZ, {});
  }
  static void lay_company(long long nit, std::string_view branch = "02") {
    Record u(rec::ARCHIVO_USUARIOS);
    // Keeps the rest of the demo company's record and overwrites the fields that the RIPS lines
    // show.
    u.assign(records_of(kCompanyFile, rec::ARCHIVO_USUARIOS).at(0));
    u.put(us::LLAVE, "IPS DEMO SALUD");
    u.set(us::NIT, nit);
    u.put(us::DV, "6");
    // These three fields make up the provider code at the head of the lines: 05001, 12345 and
    // branch 02 give 050011234502.
    u.put(us::ITEM_111, "05001");
    u.put(us::ITEM_131, "12345");
    u.put(us::SUCURSAL, branch);
    write_records(kCompanyFile, rec::ARCHIVO_USUARIOS, {std::string(u.bytes())});
  }

  // The arguments are ordered by how often tests set them, not as they are sent: the branch switch
  // is third here but goes before the operator in the request. The same holds for control_step.
  static Response users_step(std::string_view prefix1 = "N", std::string_view prefix2 = "N",
                             std::string_view branch = "N", std::string_view op = "ADMI") {
    return call(kUsersStep, datosh({kSession, kCompany, "\\CONTROL\\", "20210930", branch, op, prefix1, prefix2}));
  }
  static Response control_step(std::string_view prefix1 = "N", std::string_view prefix2 = "N",
                               std::string_view branch = "N", std::string_view op = "ADMI") {
    return call(kControlStep, datosh({kSession, kCompany, "\\CONTROL\\", "20210930", branch, op, prefix1, prefix2}));
  }
  // Selects the whole of September for every payer, and so creates the AF210930.TMP file that
  // mark() then rewrites.
  static Response transactions_step() {
    return call("rips-selection-transactions",
                datosh({kSession, kCompany, "\\CONTROL\\", "20210901", "20210930", "99", "ADMI", "N", "N", "N", "*",
                        "N"}));
  }
  // The services step's RIPS files, `lines` lines in AC and AP, the rest empty.
  static void lay_service_files(std::string_view number = "210930") {
    // The second AP line is blank and must not be counted, so CT shows 1 for AP and 2 for AC. The
    // three empty files get no CT line but still have to exist, since a missing one stops the
    // control step.
    write_text(kExport + "AC" + std::string(number) + ".TXT", {"AC LINE 1", "AC LINE 2"});
    write_text(kExport + "AP" + std::string(number) + ".TXT", {"AP LINE 1", "   "});
    for (const char* code : {"AU", "AM", "AT"}) write_text(kExport + code + std::string(number) + ".TXT", {});
  }
  // The services step's marks and concept entries on the transactions.
  static void mark(std::string_view key, bool first, std::initializer_list<std::pair<int, std::pair<long long, long long>>>
                                                         concepts = {}) {
    // Reads the whole transaction file, changes the record of one invoice and writes everything
    // back, so the transactions step must have run before. A concept is given as its number with a
    // quantity in hundredths and a whole value: {5, {300, 10000}} is 3.00 units worth 10000.
    std::vector<std::string> out;
    for (Record r : records_in(kTransactions, rec::SELECTION_TRANS_TEMP)) {
      if (r.str(t::FACTURA) == key) {
        r.put(t::MARCA1, first ? "S" : " ");
        r.put(t::MARCA2, "S");
        for (auto& [k, qv] : concepts) {
          r.set(t::CANT_CONCEPTO(k), Decimal(qv.first, 2));
          r.set(t::VLR_CONCEPTO(k), qv.second);
        }
      }
      out.emplace_back(r.bytes());
    }
    write_records(kTransactions, rec::SELECTION_TRANS_TEMP, out);
  }
  static std::vector<std::string> users_lines(const Response& r) { return trimmed_list_lines(r, kUsersStep); }
};

// ---- one selection through the chain -------------------------------------------

TEST_F(RipsSelectionChain, OneSelectionThroughTheChain) {
  // The three headers differ in what follows: A000101 has a copayment, A000102 will lack the first
  // mark, and P000200 has a stay and newborns.
  Record a = header("A000101", "20210910", "20211005", 10000000);
  a.set(n::COPAGOS_NUM, 20000);
  put_header(a);
  put_header(header("A000102", "20210910", "20211005", 1000000));
  Record p = header("P000200", "20210905", "20210907", 5000000);
  // The stay will say two days, so this 5 must be replaced. The text in the next field is there to
  // show that the rest of the header survives the update.
  p.set(n::DIASEST_NUM, 5);
  p.put(n::OBSERV_NUM, "OBSERVACION DE LA CUENTA QUE NADIE TOCA");
  put_header(p);
  ASSERT_EQ(trimmed_list_lines(transactions_step(), "rips-selection-transactions"),
            std::vector<std::string>{"\"PROCESO TERMINADO\""});

  // What the services step leaves: marks and concepts, its five RIPS files,
  // the users, stays, private-patient and findings work files.
  mark("A000101", true, {{1, {100, 50000}}, {3, {200, 0}}, {5, {300, 10000}}});
  mark("A000102", false);
  mark("P000200", true, {{4, {50, 8000}}});
  lay_service_files();
  put_patient(kPerez);
  // The second record has an id of zeros and gives no US line. The third has no patient record and
  // gives a line with defaults. The lines come out in order of id, so 12345678 precedes 80123456.
  write_records(kUsers, rec::SELECTION_PACIENTE_TEMPORAL,
                {user_record(kPerez.id, "A", "034"), user_record("000000000000000", "A", "020"),
                 user_record("000000012345678", "M", "010")});
  // The stay of zero days is left out: AH gets one line.
  write_records(kStays, rec::SELECTION_HOSPITALIZ,
                {std::string(stay().bytes()), std::string(stay("P000201", "0000").bytes())});
  // This birth is on another account and must not appear. Of the two records on P000200 further
  // down, the first alone gives newborns, so the one named later adds no line.
  Record other = birth("011000000", "P000999");
  newborn(other, 1, "M", "3000", "Z381", "0100");
  Record twins = birth("011000001", "P000200");
  newborn(twins, 1, "F", "3150", "Z380", "0412");
  // The second twin died. The cause is stored with a blank in its fourth place, which the AN line
  // fills with an X: P07X.
  newborn(twins, 2, "M", "2900", "P219", "0425", "P07 ", "20210906", "2300");
  Record later = birth("011000002", "P000200");
  newborn(later, 1, "F", "3100", "Z380", "0500");
  write_records(kBirths, rec::ARCHIVO_NACIMIENTOS,
                {std::string(other.bytes()), std::string(twins.bytes()), std::string(later.bytes())});
  Record priv(rec::ARCHIVO_PARTICULAR_TEMP);
  priv.initialize();
  priv.put(pr::LLAVE, "E000300");
  priv.put(pr::FECHA, "15092021");
  priv.put(pr::FACTURA, "E000300");
  priv.set(pr::VALOR, 45000);
  Record again = priv;  // an invoice the transaction walk wrote
  again.put(pr::LLAVE, "A000102");
  again.put(pr::FACTURA, "A000102");
  // The two private records test both outcomes. A000102 is already written from the transactions
  // and is skipped, while E000300 is added as the last AF line.
  write_records(kPrivate, rec::ARCHIVO_PARTICULAR_TEMP, {std::string(again.bytes()), std::string(priv.bytes())});
  Record f1(rec::SELECTION_INCONS);
  f1.clear();
  f1.put(in::COMPROBANTE, "015000001");
  f1.put(in::FACTURA, "A000101");
  f1.put(in::MENSAJE, "FALTA FINALIDAD EN LA CONSULTA P Y P");
  f1.put(in::CODIGO, "890201");
  Record f2 = f1;
  f2.put(in::COMPROBANTE, "015000002");
  // The message holds characters that would break a JSON string. In the answer the quotes and the
  // zero byte become blanks and the backslash becomes a slash. The zero byte is added as a
  // separate string because a literal converted to std::string ends at its first zero.
  f2.put(in::MENSAJE, std::string("ERROR \"EN\" EL C\\DIGO") + std::string(1, '\0'));
  f2.put(in::CODIGO, "123456789012");
  write_records(kFindings, rec::SELECTION_INCONS, {std::string(f1.bytes()), std::string(f2.bytes())});

  // The users step.
  Response r = users_step();
  EXPECT_EQ(users_lines(r), std::vector<std::string>{R"({"RUTAS2":["AN210930.TXT","US210930.TXT","AH210930.TXT"]})"});
  EXPECT_EQ(rips_file("US"), (std::vector<std::string>{"CC,12345678,,0,,,,,10,2,,05,001,U",
                                                       "CC,80123456,EPS002,1,PEREZ,DELAHOZ,MARIA,JOSE,34,1,F,05,001,U"}));
  // The expected line has the stored zeros removed from the patient number, and dates and hours in
  // their printed form: 20210905 is 05/09/2021 and 0830 is 08:30.
  EXPECT_EQ(rips_file("AH"), std::vector<std::string>{"P000200,050011234502,CC,80123456,2,05/09/2021,08:30,AUT99,13,"
                                                      "K359,K359,,,,,1,,07/09/2021,10:15"});
  EXPECT_EQ(rips_file("AN"),
            (std::vector<std::string>{"P000200,050011234502,CC,80123456,06/09/2021,04:12,39,1,F,3150,Z380,,,",
                                      "P000200,050011234502,CC,80123456,06/09/2021,04:25,39,1,M,2900,P219,P07X,"
                                      "06/09/2021,23:00"}));
  // The compaction leaves no blank in a line.
  for (const char* code : {"US", "AH", "AN"})
    for (const std::string& l : rips_file(code)) EXPECT_EQ(l.find(' '), std::string::npos) << l;
  // The stay value into its header; every other byte as it was.
  Record stored = header_record("P000200");
  // The stay holds four digits and the header three, so 0002 is stored as 002.
  EXPECT_EQ(stored.str(n::DIASEST_NUM), "002");
  // The expected header is built from the record laid at the start with this one field changed;
  // comparing all its bytes would reveal any other change.
  Record expected = p;
  expected.set(n::DIASEST_NUM, 2);
  EXPECT_EQ(stored.bytes(), expected.bytes());

  // The control step.
  r = control_step();
  const std::vector<std::string> lines = trimmed_list_lines(r, kControlStep);
  // The period runs from the first day of the opening month to the last day of the closing month:
  // 10 September to 5 October becomes 01/09 to 31/10. The last field is gross less copayment,
  // 100000 - 20000 = 80000 for A000101. The payer name is cut at thirty characters.
  EXPECT_EQ(rips_file("AF"),
            (std::vector<std::string>{
                "050011234502,IPS DEMO SALUD,NI,900123456,A000101,05/10/2021,01/09/2021,31/10/2021,EPS002,"
                "EPS SALUD TOTAL SA DE LA CIUDA,,CONTRIBUTIVO,,20000,0,0,80000",
                "050011234502,IPS DEMO SALUD,NI,900123456,A000102,05/10/2021,01/09/2021,31/10/2021,EPS002,"
                "EPS SALUD TOTAL SA DE LA CIUDA,,CONTRIBUTIVO,,0,0,0,10000",
                "050011234502,IPS DEMO SALUD,NI,900123456,P000200,07/09/2021,01/09/2021,30/09/2021,EPS002,"
                "EPS SALUD TOTAL SA DE LA CIUDA,,CONTRIBUTIVO,,0,0,0,50000",
                "050011234502,IPS DEMO SALUD,NI,900123456,E000300,15/09/2021,01/09/2021,30/09/2021,,PARTICULAR,,,,0,"
                "0,0,45000"}));
  // Unit values are the value divided by the quantity: 10000 / 3 is 3333.33. Concept 3 of A000101
  // has no value and gives no line. Concept 4 of P000200 has a quantity of 0.50, less than one
  // whole unit, so quantity and unit value are left empty while the value 8000 stays.
  EXPECT_EQ(rips_file("AD"), (std::vector<std::string>{"A000101,050011234502,01,1,50000.00,50000",
                                                       "A000101,050011234502,05,3,3333.33,10000",
                                                       "P000200,050011234502,04,,,8000"}));
  EXPECT_EQ(rips_file("CT"),
            (std::vector<std::string>{"050011234502,30/09/2021,AC210930,2", "050011234502,30/09/2021,AP210930,1",
                                      "050011234502,30/09/2021,AH210930,1", "050011234502,30/09/2021,AN210930,2",
                                      "050011234502,30/09/2021,US210930,2", "050011234502,30/09/2021,AF210930,4"}));
  // CT's counts are the files' lines.
  for (const std::string& line : rips_file("CT")) {
    // The provider code, the date and their commas take 24 characters. The file stem fills the
    // next eight, and the count starts at 33, after another comma.
    const std::string stem = line.substr(24, 8);
    size_t count = 0;
    // Blank lines were trimmed to empty strings by rips_file and are not counted, the same rule CT
    // follows for the AP file.
    for (const std::string& l : rips_file(stem.substr(0, 2))) count += !l.empty();
    EXPECT_EQ(line.substr(33), std::to_string(count)) << stem;
  }

  // The findings answer: fixed entries, then one JSON object.
  ASSERT_EQ(lines.size(), 5u) << r.body;
  EXPECT_EQ(lines[0], "{\"RESPUESTA\":[");
  EXPECT_EQ(lines[1], "{\"ESTADOTEMP\":\"  \",\"FACT\":\"P000200\",\"PARTITEMP\":\"  \",\"COMPROB\":\"015000001\","
                      "\"FACTURA\":\"A000101\",\"DESCRIP\":\"" +
                          fit("FALTA FINALIDAD EN LA CONSULTA P Y P", 58) + "\",\"CUPS\":\"890201     0\"},");
  // The entries have a fixed size, so the description is padded to 58 characters and the code
  // fills twelve positions.
  EXPECT_EQ(lines[1].size(), 189u);
  EXPECT_EQ(lines[4], R"(],"RUTAS3":["CT210930.TXT","AF210930.TXT","AD210930.TXT"]})");
  // A single line is not valid JSON; only the lines joined in order can be parsed. This also shows
  // that the cleaned message no longer breaks the text.
  std::string joined;
  for (const std::string& l : lines) joined += l;
  const nlohmann::json answer = nlohmann::json::parse(joined);
  ASSERT_EQ(answer["RESPUESTA"].size(), 3u);
  EXPECT_EQ(answer["RESPUESTA"][1]["DESCRIP"].get<std::string>(), fit("ERROR  EN  EL C/DIGO", 58));
  EXPECT_EQ(answer["RESPUESTA"][1]["CUPS"].get<std::string>(), "123456789012");
  EXPECT_EQ(answer["RESPUESTA"][2]["FACT"].get<std::string>(), "       ");
  EXPECT_EQ(answer["RESPUESTA"][2]["CUPS"].get<std::string>(), "000000000000");
  EXPECT_EQ(answer["RUTAS3"][1].get<std::string>(), "AF210930.TXT");

  // A second run of each step answers and writes the same.
  const std::vector<std::string> af = rips_file("AF");
  // Running the steps again must replace their files, not add to them, and must leave the header
  // as it already is.
  EXPECT_EQ(users_lines(users_step()).size(), 1u);
  EXPECT_EQ(header_record("P000200").bytes(), expected.bytes());
  EXPECT_EQ(trimmed_list_lines(control_step(), kControlStep), lines);
  EXPECT_EQ(rips_file("AF"), af);

  // Only the records the services step marked first, with switch 1: the
  // invoice left out is then written by the private walk.
  r = control_step("S");
  const std::vector<std::string> marked = rips_file("AF");
  ASSERT_EQ(marked.size(), 4u);
  // The provider code, company name, document type and tax number, with their commas, take 41
  // characters, so the invoice starts there.
  EXPECT_EQ(marked[2].substr(41, 8), "A000102,") << marked[2];
  EXPECT_NE(marked[2].find(",PARTICULAR,"), std::string::npos) << marked[2];
}

// ---- the users line ----------------------------------------------------------------

TEST_F(RipsSelectionChain, TheUsersLineByCase) {
  // The expected line is the start of the US line as far as the case concerns it; what follows is
  // not compared.
  struct Case {
    const char* what;
    Patient patient;
    const char* unit;
    const char* age;
    const char* switch1;
    const char* switch2;
    const char* line;
  };
  // A foreigner needs both the foreign document and a nationality other than COL. The cases then
  // change one of these or the switches.
  Patient foreign = kPerez;
  foreign.id = "000000001234567";
  foreign.type = "CE ";
  foreign.nationality = "VEN";
  // Takes the patient by value, so a case changes its own copy and kPerez stays as it is.
  auto with = [](Patient p, auto change) {
    change(p);
    return p;
  };
  // For a foreigner under the matching switch the number is the nationality and the last twelve
  // digits of the id: VEN and 000001234567. CE answers to switch 1, but PE needs switch 2. Unknown
  // and blank types become CC. A number with a hyphen keeps it, and 1234567890123-4 loses its
  // first digit to fit.
  const Case cases[] = {
      {"the example", kPerez, "A", "034", "N", "N", "CC,80123456,EPS002,1,PEREZ,DELAHOZ,MARIA,JOSE,34,1,F,05,001,U"},
      {"NUI is RC", with(kPerez, [](Patient& p) { p.type = "NUI"; }), "A", "034", "N", "N", "RC,80123456,"},
      {"an unknown type is CC", with(kPerez, [](Patient& p) { p.type = "XX "; }), "A", "034", "N", "N", "CC,80123456,"},
      {"a blank type is CC", with(kPerez, [](Patient& p) { p.type = ""; }), "A", "034", "N", "N", "CC,80123456,"},
      {"ASI", with(kPerez, [](Patient& p) { p.type = "ASI"; }), "A", "034", "N", "N", "AS,80123456,"},
      {"PE kept", with(kPerez, [](Patient& p) { p.type = "PE "; }), "A", "034", "N", "N", "PE,80123456,"},
      {"CN kept", with(kPerez, [](Patient& p) { p.type = "CN "; }), "A", "034", "N", "N", "CN,80123456,"},
      {"a foreigner, switch 1", foreign, "A", "034", "S", "N", "CE,VEN000001234567,"},
      {"a foreigner, no switch", foreign, "A", "034", "N", "N", "CE,1234567,"},
      {"PE, switch 1 alone", with(foreign, [](Patient& p) { p.type = "PE "; }), "A", "034", "S", "N", "PE,1234567,"},
      {"PE, switch 2", with(foreign, [](Patient& p) { p.type = "PE "; }), "A", "034", "N", "S", "PE,VEN000001234567,"},
      {"a national", with(foreign, [](Patient& p) { p.nationality = "COL"; }), "A", "034", "S", "S", "CE,1234567,"},
      {"a hyphen", with(kPerez, [](Patient& p) { p.id = "900123456-7"; }), "A", "034", "N", "N", "CC,900123456-7,"},
      {"a long hyphen number", with(kPerez, [](Patient& p) { p.id = "1234567890123-4"; }), "A", "034", "N", "N",
       "CC,234567890123-4,"},
      {"letters", with(kPerez, [](Patient& p) { p.id = "00AB12345"; }), "A", "034", "N", "N", "CC,AB12345,"},
      {"RES001", with(kPerez, [](Patient& p) { p.insurer = "RES001"; }), "A", "034", "N", "N", "CC,80123456,RES001,5,"},
      {"EPS025", with(kPerez, [](Patient& p) { p.insurer = "EPS025"; }), "A", "034", "N", "N", "CC,80123456,EPS025,2,"},
      {"EPS026 with E", with(kPerez, [](Patient& p) {
         // The insurer alone does not decide here. EPS026 gives type 2 with affiliation E but type
         // 1 with C, while EPS025 gives 2 even with C.
         p.insurer = "EPS026";
         p.affiliation = "E";
       }),
       "A", "034", "N", "N", "CC,80123456,EPS026,2,"},
      {"EPS026 with C", with(kPerez, [](Patient& p) { p.insurer = "EPS026"; }), "A", "034", "N", "N",
       "CC,80123456,EPS026,1,"},
      {"affiliation F", with(kPerez, [](Patient& p) { p.affiliation = "F"; }), "A", "034", "N", "N",
       "CC,80123456,EPS002,8,"},
      {"affiliation 4", with(kPerez, [](Patient& p) { p.affiliation = "4"; }), "A", "034", "N", "N",
       "CC,80123456,EPS002,4,"},
      {"affiliation blank", with(kPerez, [](Patient& p) { p.affiliation = ""; }), "A", "034", "N", "N",
       "CC,80123456,EPS002,0,"},
      {"age zero in days", kPerez, "D", "000", "N", "N", "CC,80123456,EPS002,1,PEREZ,DELAHOZ,MARIA,JOSE,1,3,"},
      {"no municipality", with(kPerez, [](Patient& p) { p.city = "05000"; }), "A", "034", "N", "N",
       "CC,80123456,EPS002,1,PEREZ,DELAHOZ,MARIA,JOSE,34,1,F,05,001,U"},
      {"names cut and cleaned", with(kPerez, [](Patient& p) {
         // The hyphen is dropped and the apostrophe kept, giving O'NEILROSS. Names are cut at ten
         // characters, so MARIAFERNAND becomes MARIAFERNA.
         p.surname1 = "O'NEIL-ROSS";
         p.name1 = "MARIAFERNAND";
         p.zone = "R";
       }),
       "A", "034", "N", "N", "CC,80123456,EPS002,1,O'NEILROSS,DELAHOZ,MARIAFERNA,JOSE,34,1,F,05,001,R"},
  };
  for (const Case& c : cases) {
    write_records(kPatients, rec::ARCHIVO_PACIENTES, {});
    put_patient(c.patient);
    write_records(kUsers, rec::SELECTION_PACIENTE_TEMPORAL, {user_record(c.patient.id, c.unit, c.age)});
    users_step(c.switch1, c.switch2);
    // Both switches together change the name of the output file from the selection number to the
    // year and month, 202109. The case of the national uses this path.
    const bool period = std::string(c.switch1) == "S" && std::string(c.switch2) == "S";
    const std::vector<std::string> us_lines = rips_file("US", period ? "202109" : "210930");
    ASSERT_EQ(us_lines.size(), 1u) << c.what;
    EXPECT_EQ(us_lines[0].substr(0, std::string(c.line).size()), c.line) << c.what << ": " << us_lines[0];
  }
}

// ---- stays and newborns --------------------------------------------------------------

TEST_F(RipsSelectionChain, TheStayLineByCase) {
  // The patient is laid here and again for each case, because the type and nationality in the
  // patient record change how the number in the stay line is written.
  put_patient(kPerez);
  // The PE case differs from the US file: there PE takes the nationality with switch 2, here
  // already with switch 1. An RC patient keeps all fifteen digits of the number, but the type
  // shown is still the stay's CC.
  struct Case {
    const char* what;
    std::function<void(Record&)> change;
    const char* patient_type;
    const char* nationality;
    const char* switch1;
    const char* line_start;
  } cases[] = {
      {"a second invoice number", [](Record& s) { s.put(ho::FACTURA2, "E000777"); }, "CC ", "", "N", "E000777,"},
      {"RC keeps its zeros", [](Record&) {}, "RC ", "", "N", "P000200,050011234502,CC,000000080123456,"},
      {"letters as stored", [](Record& s) { s.put(ho::ID_PACIENTE, "AB1234567"); }, "CC ", "", "N",
       "P000200,050011234502,CC,AB1234567,"},
      {"PE with switch 1", [](Record&) {}, "PE ", "VEN", "S", "P000200,050011234502,CC,VEN000080123456,"},
      {"a blank discharge diagnosis",
       [](Record& s) {
         // A blank diagnosis is treated like the four zeros and takes the admission one. A blank
         // hour is not an error and comes out as 0:0.
         s.put(ho::DIAG_EGRESO, "");
         s.put(ho::HORA_INGRESO, "");
       },
       "CC ", "", "N", "P000200,050011234502,CC,80123456,2,05/09/2021,0:0,AUT99,13,K359,K359,"},
  };
  for (const auto& c : cases) {
    Patient x = kPerez;
    x.type = c.patient_type;
    x.nationality = c.nationality;
    put_patient(x);
    Record s = stay();
    c.change(s);
    write_records(kStays, rec::SELECTION_HOSPITALIZ, {std::string(s.bytes())});
    users_step(c.switch1);
    const std::vector<std::string> ah = rips_file("AH");
    ASSERT_EQ(ah.size(), 1u) << c.what;
    EXPECT_EQ(ah[0].substr(0, std::string(c.line_start).size()), c.line_start) << c.what << ": " << ah[0];
  }
}

TEST_F(RipsSelectionChain, TheNewbornsOfAStay) {
  put_patient(kPerez);
  write_records(kStays, rec::SELECTION_HOSPITALIZ, {std::string(stay().bytes())});
  // The cases differ after this point, from the hour of birth on. The birth date is the one
  // birth() sets.
  const std::string head = "P000200,050011234502,CC,80123456,06/09/2021,";
  struct Case {
    const char* what;
    std::function<std::vector<Record>()> births;
    std::vector<std::string> lines;
  } cases[] = {
      {"entry 4 alone",
       [] {
         Record b = birth("011000001", "P000200");
         // Entries 1 to 3 are empty and must be passed over without ending the search. The cause
         // of four zeros counts as no death.
         newborn(b, 4, "M", "3300", "Z380", "1200", "0000");
         return std::vector<Record>{b};
       },
       {head + "12:00,39,1,M,3300,Z380,,,"}},
      {"no newborn in the first record: none from a second",
       [] {
         // The first record found for the stay decides. It has no newborn, and the step does not
         // go on to the second record, which has one.
         Record b = birth("011000001", "P000200");
         Record later = birth("011000002", "P000200");
         newborn(later, 1, "F", "3100", "Z380", "0500");
         return std::vector<Record>{b, later};
       },
       {}},
      {"a cause of four blanks is none, a death date as stored",
       [] {
         Record b = birth("011000001", "P000200");
         // The hour 042 with a blank at its end is written as 04:20. With a cause of four blanks
         // the death date and hour are dropped too, although both are stored.
         newborn(b, 1, "F", "3150", "Z380", "042 ", "    ", "20210906", "2300");
         newborn(b, 2, "F", "3150", "Z380", "0412", "P219", "20210907", "0105");
         return std::vector<Record>{b};
       },
       {head + "04:20,39,1,F,3150,Z380,,,", head + "04:12,39,1,F,3150,Z380,P219,07/09/2021,01:05"}},
      {"another mother's record is not read",
       [] {
         Record b = birth("011000001", "P000200");
         // The account matches, but the mother's number differs in its last digit, so the record
         // does not belong to this stay.
         b.put(na::ID_MADRE, "000000080123457");
         newborn(b, 1, "F", "3150", "Z380", "0412");
         return std::vector<Record>{b};
       },
       {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> raw;
    for (const Record& b : c.births()) raw.emplace_back(b.bytes());
    write_records(kBirths, rec::ARCHIVO_NACIMIENTOS, raw);
    users_step();
    EXPECT_EQ(rips_file("AN"), c.lines) << c.what;
  }
}

TEST_F(RipsSelectionChain, TheStayValueIntoTheHeader) {
  put_patient(kPerez);
  struct Case {
    const char* stay;
    long long header;
    const char* stored;
  } cases[] = {{"0003", 3, "003"}, {"0003", 2, "003"}, {"1205", 205, "205"}, {"1205", 100, "205"}};
  for (const Case& c : cases) {
    Record h = header("P000200", "20210905", "20210907", 100);
    h.set(n::DIASEST_NUM, c.header);
    h.put(n::OBSERV_NUM, "TEXTO");
    put_header(h);
    write_records(kStays, rec::SELECTION_HOSPITALIZ, {std::string(stay("P000200", c.stay).bytes())});
    // Another request changes another field of the header after it was laid.
    Record changed = header_record("P000200");
    changed.put(n::OBSERV2_NUM, "CAMBIO DE OTRA SOLICITUD");
    put_header(changed);
    users_step();
    // Expectation starts from the changed header, so the step must keep the other request's text
    // while it writes its own field.
    Record expected = changed;
    expected.put(n::DIASEST_NUM, c.stored);
    EXPECT_EQ(header_record("P000200").bytes(), expected.bytes()) << c.stay << " " << c.header;
  }
  // Two stays on one invoice: the later one's value stays; a stay without a
  // header is still reported.
  Record second = stay("P000200", "0005");
  // The second stay of P000200 has another patient number, which tells it apart from the first.
  second.put(ho::ID_PACIENTE, "000000080123457");
  write_records(kStays, rec::SELECTION_HOSPITALIZ,
                {std::string(stay("P000200", "0002").bytes()), std::string(second.bytes()),
                 std::string(stay("P000999", "0001").bytes())});
  users_step();
  // The two stays write 002 and then 005 into one header. The value is replaced, not added up.
  EXPECT_EQ(header_record("P000200").str(n::DIASEST_NUM), "005");
  EXPECT_EQ(rips_file("AH").size(), 3u);
}

// A header that refuses its stay value stops the users step: the header of
// the stay before it keeps the value the step gave it, the refused one keeps
// its own; the step run again gives it the value, once.
TEST_F(RipsSelectionChain, AHeaderThatFailsLeavesTheHeadersBeforeItWithTheirValue) {
  put_patient(kPerez);
  for (const char* key : {"P000200", "P000201"}) {
    Record h = header(key, "20210905", "20210907", 100);
    // Both headers start at 9, a value neither stay has, so a written header can be told from an
    // untouched one.
    h.set(n::DIASEST_NUM, 9);
    put_header(h);
  }
  write_records(kStays, rec::SELECTION_HOSPITALIZ,
                {std::string(stay("P000200", "0002").bytes()), std::string(stay("P000201", "0003").bytes())});
  {
    // Refuses the writing of the P000201 header until the end of this block. P000200 comes first
    // in the stays file and has been updated by the time the step fails; that update is not
    // undone.
    RefusedWrite refused(kHeaders, "P000201");
    ErrorPage e = error_page(users_step().body);
    ASSERT_TRUE(e.parsed);
    EXPECT_NE(e.statuscode, "00");
    // The suffix -NUM tells that the header file, not a work file, caused the answer.
    EXPECT_EQ(e.programa_id, std::string(kUsersStep) + "-NUM");
    EXPECT_EQ(header_record("P000200").str(n::DIASEST_NUM), "002");
    EXPECT_EQ(header_record("P000201").str(n::DIASEST_NUM), "009");
  }
  // With the refusal gone the same request completes. Writing 002 again into the first header
  // changes nothing, so repeating the step does no harm.
  EXPECT_EQ(users_lines(users_step()).size(), 1u);
  EXPECT_EQ(header_record("P000200").str(n::DIASEST_NUM), "002");
  EXPECT_EQ(header_record("P000201").str(n::DIASEST_NUM), "003");
}

TEST_F(RipsSelectionChain, MissingWorkFiles) {
  // A missing stay work file is an empty one.
  remove_file(kStays);
  Response r = users_step();
  EXPECT_EQ(users_lines(r).size(), 1u) << r.body;
  EXPECT_TRUE(rips_file("AH").empty());
  // A missing users work file is answered.
  remove_file(kUsers);
  // The status 35 comes with the path of the missing file, and the suffix names the users work
  // file.
  expect_error(users_step(), "35", "C:/ZELTRIO/TEMP/ADMIUS210930.TMP", "rips-selection-users-PACITEMP");

  // The control step: a missing private file is an empty one ("08"); a
  // missing transaction work file is answered.
  write_records(kTransactions, rec::SELECTION_TRANS_TEMP, {});
  // The control step reads this file too, so it is laid empty to leave the private file as the one
  // that is missing.
  write_records(kFindings, rec::SELECTION_INCONS, {});
  lay_service_files();
  // The users file was removed above and has to exist again before the users step can write the
  // RIPS files that the control step counts.
  write_records(kUsers, rec::SELECTION_PACIENTE_TEMPORAL, {});
  users_step();
  r = control_step();
  const std::vector<std::string> lines = trimmed_list_lines(r, kControlStep);
  // With no findings there are still three lines: the opening, the blank closing entry and the
  // tail. FACT is blank because no invoice was written.
  ASSERT_EQ(lines.size(), 3u) << r.body;
  EXPECT_EQ(lines[1].substr(0, 40), R"({"ESTADOTEMP":"  ","FACT":"       ","PAR)");
  remove_file(kTransactions);
  expect_error(control_step(), "35", "C:/ZELTRIO/TEMP/AF210930.TMP", "rips-selection-control-TRANS");
}

TEST_F(RipsSelectionChain, AMissingRipsFileIsAnsweredBeforeAnyControlLine) {
  write_records(kTransactions, rec::SELECTION_TRANS_TEMP, {});
  write_records(kFindings, rec::SELECTION_INCONS, {});
  lay_service_files();
  users_step();
  // Makes sure CT starts out empty, so that the check after the refused step cannot be met by old
  // lines.
  ASSERT_EQ(rips_file("CT").size(), 0u);
  // AC holds lines, AT is missing: no CT line at all.
  remove_file(kExport + "AT210930.TXT");
  expect_error(control_step(), "35", "C:/ZELTRIO/EXPORTAR/AT210930.TXT", kControlStep);
  // AC has lines and would come first in CT. Its absence shows that the files are checked before
  // the first line is written.
  EXPECT_TRUE(rips_file("CT").empty());
  write_text(kExport + "AT210930.TXT", {});
  control_step();
  // Once AT exists, even empty, the step completes. The files without lines, among them those of
  // the users step, get no entry.
  EXPECT_EQ(rips_file("CT"), (std::vector<std::string>{"050011234502,30/09/2021,AC210930,2",
                                                       "050011234502,30/09/2021,AP210930,1"}));
}

// ---- the AF dates and amounts ------------------------------------------------------------

TEST_F(RipsSelectionChain, TheAfDatesAndAmountsByCase) {
  // The control step needs these files and those of the users step to exist, although this test
  // looks only at AF.
  lay_service_files();
  users_step();
  write_records(kFindings, rec::SELECTION_INCONS, {});
  // The start goes back to the first of its month and the end goes on to the last day of its
  // month. February gives 29 in 2024 and 28 in 2023, April gives 30, and month 13 has no last day,
  // so it comes out as 00/13/2023. The issue date is kept as it is.
  struct Case {
    const char* issue;
    const char* start;
    const char* end;
    long long copay, discount, gross;
    const char* tail;  // the line from its issue date
  } cases[] = {
      {"30012021", "15012021", "15022024", 0, 0, 100000, "30/01/2021,01/01/2021,29/02/2024,"},
      {"30012021", "15012021", "15022023", 0, 0, 100000, "30/01/2021,01/01/2021,28/02/2023,"},
      {"30012021", "15012021", "15132023", 0, 0, 100000, "30/01/2021,01/01/2021,00/13/2023,"},
      {"30012021", "15012021", "15042021", 20000, 0, 100000, "30/01/2021,01/01/2021,30/04/2021,"},
  };
  for (const Case& c : cases) {
    Record r(rec::SELECTION_TRANS_TEMP);
    r.initialize();
    r.put(t::FACTURA, "A000001");
    r.put(t::AGRUPA, "A000001");
    r.put(t::FECHA_FACT, c.issue);
    r.put(t::FECHA_INI, c.start);
    r.put(t::FECHA_FIN, c.end);
    // The blank inside the contract number is removed in the line, which the check for CONT2021
    // confirms.
    r.put(t::CONTRATO, "CONT 2021");
    r.set(t::COPAGO, c.copay);
    r.set(t::DESCUENTO, c.discount);
    r.set(t::VALOR_FACT, c.gross);
    r.put(t::MARCA2, "S");
    write_records(kTransactions, rec::SELECTION_TRANS_TEMP, {std::string(r.bytes())});
    control_step();
    const std::vector<std::string> af = rips_file("AF");
    ASSERT_EQ(af.size(), 1u);
    EXPECT_NE(af[0].find(c.tail), std::string::npos) << af[0];
    EXPECT_NE(af[0].find(",CONT2021,"), std::string::npos) << af[0];
  }
  // Gross equal to the copayment: the net value is empty.
  Record r(rec::SELECTION_TRANS_TEMP);
  r.initialize();
  r.put(t::FACTURA, "A000001");
  r.put(t::AGRUPA, "A000001");
  // Nine digits do not fit the copayment field of the line, so the first is lost and 23456789 is
  // written. The net value is worked out from the full amounts: their difference is zero, and zero
  // is written as an empty field.
  r.set(t::COPAGO, 123456789);
  r.set(t::VALOR_FACT, 123456789);
  r.put(t::MARCA2, "S");
  write_records(kTransactions, rec::SELECTION_TRANS_TEMP, {std::string(r.bytes())});
  control_step();
  const std::string line = rips_file("AF").at(0);
  EXPECT_EQ(line.substr(line.size() - 14), ",23456789,0,0,") << line;
}

// ---- the company settings ---------------------------------------------------------------

TEST_F(RipsSelectionChain, TheConfiguredCompany) {
  // Branch 03 is laid so that the 01 in the expected lines can come only from the single-branch
  // setting.
  lay_company(kConfigured, "03");
  put_patient(kPerez);
  write_records(kStays, rec::SELECTION_HOSPITALIZ, {std::string(stay().bytes())});
  Record twins = birth("011000001", "P000200");
  newborn(twins, 1, "F", "3150", "Z380", "0412");
  write_records(kBirths, rec::ARCHIVO_NACIMIENTOS, {std::string(twins.bytes())});
  lay_service_files();
  users_step();
  // The invoice letter P becomes E and the branch becomes 01 in the files of the users step.
  EXPECT_EQ(rips_file("AH").at(0).substr(0, 21), "E000200,050011234501,");
  EXPECT_EQ(rips_file("AN").at(0).substr(0, 21), "E000200,050011234501,");
  // The header of the stay keeps its own key.
  Record r(rec::SELECTION_TRANS_TEMP);
  r.initialize();
  r.put(t::FACTURA, "P000200");
  // The group key has a third letter, T, and also comes out with E.
  r.put(t::AGRUPA, "T000200");
  r.put(t::FECHA_FIN, "07092021");
  r.set(t::VALOR_FACT, 5000);
  // Two different concepts, 2 and 5, have values; with the single-concept setting both are written
  // under code 06 but remain separate lines.
  r.set(t::CANT_CONCEPTO(2), Decimal(300, 2));
  r.set(t::VLR_CONCEPTO(2), 2);
  r.set(t::CANT_CONCEPTO(5), Decimal(100, 2));
  r.set(t::VLR_CONCEPTO(5), 10);
  r.put(t::MARCA2, "S");
  write_records(kTransactions, rec::SELECTION_TRANS_TEMP, {std::string(r.bytes())});
  write_records(kFindings, rec::SELECTION_INCONS, {});
  control_step();
  const std::string af = rips_file("AF").at(0);
  // The check digit 6 is joined to the tax number for this company, giving 9007778886. The issue
  // date was never set and shows as zeros.
  EXPECT_EQ(af.substr(0, 56), "050011234501,IPS DEMO SALUD,NI,9007778886,E000200,00/00/") << af;
  // 2 divided by 3 is .67, written without a zero before the point.
  EXPECT_EQ(rips_file("AD"), (std::vector<std::string>{"E000200,050011234501,06,3,.67,2",
                                                       "E000200,050011234501,06,1,10.00,10"}));
  // The branch-suffix switch: no branch at all.
  users_step("N", "N", "S");
  // With the switch on, the code ends after 05001 and 12345, even though the company has a
  // configured single branch.
  EXPECT_EQ(rips_file("AH").at(0).substr(0, 19), "E000200,0500112345,");
}

TEST_F(RipsSelectionChain, TheRipsFileNumberAndTheLocks) {
  write_records(kTransactions, rec::SELECTION_TRANS_TEMP, {});
  write_records(kFindings, rec::SELECTION_INCONS, {});
  // The service files are laid under both numbers because the control step is run both with and
  // without the switches. The work files keep the selection number in either case.
  lay_service_files("202109");
  lay_service_files();
  // This run writes the files named 210930, which the last control step of the test needs; the run
  // after it writes the set named 202109.
  users_step();
  Response r = users_step("S", "S");
  EXPECT_EQ(users_lines(r), std::vector<std::string>{R"({"RUTAS2":["AN202109.TXT","US202109.TXT","AH202109.TXT"]})"});
  r = control_step("S", "S");
  EXPECT_EQ(trimmed_list_lines(r, kControlStep).back(), R"(],"RUTAS3":["CT202109.TXT","AF202109.TXT","AD202109.TXT"]})");
  {
    // Another step on the selection number, or on the RIPS file number.
    files::FileClaim other;
    // The lock goes by the selection number, not by the operator, so a request from OTRO is held
    // up as well.
    ASSERT_TRUE(other.take("C:\\ZELTRIO\\EXPORTAR\\RIPS210930.LCK", 0).ok());
    expect_error(users_step("N", "N", "N", "OTRO"), "51", "C:/ZELTRIO/EXPORTAR/RIPS210930.LCK", kUsersStep);
    expect_error(control_step(), "51", "C:/ZELTRIO/EXPORTAR/RIPS210930.LCK", kControlStep);
  }
  {
    files::FileClaim other;
    ASSERT_TRUE(other.take("C:\\ZELTRIO\\EXPORTAR\\RIPS202109.LCK", 0).ok());
    // With both switches the step needs the lock of the RIPS file number too. Without them it uses
    // 210930 alone and completes while 202109 is still held.
    expect_error(control_step("S", "S"), "51", "C:/ZELTRIO/EXPORTAR/RIPS202109.LCK", kControlStep);
    EXPECT_EQ(trimmed_list_lines(control_step(), kControlStep).size(), 3u);
  }
}

}  // namespace
}  // namespace ips::test
