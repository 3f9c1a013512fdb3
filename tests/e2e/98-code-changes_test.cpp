// The professional and ledger account code changes over HTTP on the demo
// root: the text key list (1, 11 and 12 lines, every line handled), the
// journal entries re-keyed, the gate of the later steps and each later file,
// a taken new key kept and listed, equal codes refused, and the catalogue
// step on every request.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "records/archivo-citas.h"
#include "records/archivo-cups.h"
#include "records/archivo-glosas.h"
#include "records/archivo-horario-prof.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-usuarios.h"
#include "records/cartera-medicos.h"
#include "records/evolucion-historia.h"
#include "records/factura-servicios.h"
#include "records/historia-clinica.h"
#include "records/movimiento-diario.h"
#include "platform/files/record_file.h"
#include "tests/e2e/at_once_support.h"
#include "tests/e2e/demo_support.h"
#include "tests/e2e/refused_write_support.h"

namespace ips::test {
namespace {
namespace fs = rec::factura_servicios;
namespace md = rec::movimiento_diario;
using nlohmann::json;

// Ten characters fill the third-party field from edge to edge, so the checks can cut exactly ten
// bytes and compare. This is the code a professional change looks for, and kNew is the one it
// writes.
const std::string kOld = "0000000100";
const std::string kNew = "0000000200";
// A third code that no default call asks for. Entries laid with it show that a change leaves the
// others alone.
const std::string kOther = "0000000300";
// The number is padded to two digits, so journal(3) names KQ-MOV03.DAT and journal(12) names
// KQ-MOV12.DAT. list_line pads the same way; the two must agree, or the list would point at files
// the test never wrote.
std::string journal(int n) { return demo::Writer::company("\\CONTROL\\KQ-MOV" + digits(n, 2) + ".DAT"); }
std::string class_file(int n) { return demo::Writer::company("\\CONTROL\\KQ-FACSA-" + std::to_string(n) + ".DAT"); }
const std::string kCompanyRecord = demo::Writer::company("\\CONTROL\\KQ-ARCHUSU.DAT");
// The procedure catalogue lies under PROG\DATOS and not in the company's CONTROL folder, so it is
// built with data() where the journals use company().
const std::string kCups = demo::Writer::data("PROG\\DATOS\\KQ-ARCHCUPS.DAT");

// Replaces the whole list on each call, so a shorter list leaves no lines of a longer one behind.
// Binary mode keeps the explicit CR LF as written on every platform; text mode could add a second
// CR.
void write_list(const std::string& name, const std::vector<std::string>& lines) {
  const std::string path = local("C:\\ZELTRIO\\TEMP\\" + name + ".TXT");
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (const std::string& l : lines) out << l << "\r\n";
}
// The key-list line of journal file n: "\EMPRESA\CONTROL" | "M" | "\KQ-MOVnn.DAT".
std::string list_line(int n) { return "\\EMPRESA\\CONTROL|M|\\KQ-MOV" + digits(n, 2) + ".DAT"; }

// A journal entry of an account and third party; `seq` keeps its unique keys apart.
std::string entry(std::string_view account, std::string_view third, int seq, std::string_view sequence = "AB") {
  // Offsets follow the journal layout: account at 0 for 11 bytes, third party right after it,
  // document at 21, the sequence at 34 as two letters and nine digits. Sequence "AB" with seq 7
  // gives "AB000000007", the name by which third_parties finds the entry later.
  Record r(rec::MOVIMIENTO_DIARIO);
  r.initialize();
  r.put(at(0, 11), account);
  r.put(md::NIT, third);
  r.put(at(21, 13), "DOC0001240101");
  r.put(at(34, 11), std::string(sequence) + digits(seq, 9));
  // A marker the changes have no reason to touch. Reading it back as "000777" shows that the rest
  // of the record survived the re-keying.
  r.put(at(242, 6), "000777");
  return std::string(r.bytes());
}
// Maps each entry's sequence to "account/third/stamp/marker". The sequence stays the same through
// a change, so an entry can be found after its account or third party has moved. In the value the
// account starts at 0, the third party at 12, the stamp at 23 and the marker at 34, which is where
// the substr calls below cut. Two entries of equal sequence in one file would collapse into one.
std::map<std::string, std::string> third_parties(const std::string& file) {
  std::map<std::string, std::string> out;
  for (const Record& r : records_in(file, rec::MOVIMIENTO_DIARIO))
    out[std::string(r.bytes(34, 11))] = std::string(r.bytes(0, 11)) + "/" + r.str(md::NIT) + "/" +
                                        std::string(r.bytes(2197, 10)) + "/" + std::string(r.bytes(242, 6));
  return out;
}

// Rewrites the company file from its first record with two bytes altered, so afterwards the file
// holds that record alone. `control` at 294 is the gate of the later steps, open with 'S';
// `selector` at 297 picks which ledger account of a procedure the catalogue step changes. The
// bytes stay set for the tests that follow, so each test that depends on them sets them first.
void set_company_switches(char control, char selector) {
  Record c = records_in(kCompanyRecord, rec::ARCHIVO_USUARIOS).at(0);
  c.put(at(294, 1), std::string(1, control));
  c.put(at(297, 1), std::string(1, selector));
  write_records(kCompanyRecord, rec::ARCHIVO_USUARIOS, {std::string(c.bytes())});
}

// An empty body gives a null json and not a crash: indexing it yields null, and the comparison in
// the test then fails with a readable message. The text is turned into UTF-8 before parsing
// because the parser accepts nothing else, and the last argument keeps malformed text from
// throwing inside parse.
json first_line(const Response& r) {
  std::vector<std::string> lines = filled_lines_of(r.body);
  return lines.empty() ? json() : json::parse(latin1_to_utf8(lines.front()), nullptr, false);
}

// Shares one demo root among its tests. Files laid by one test are still there for the next, so
// each test writes the lists and journals it relies on before it posts.
class CodeChanges : public DemoTest {
 public:
  // The clock is fixed at 10:30 on 15 March 2024. Moved entries carry the day in their stamp, so
  // "OPER240315" can be expected literally and repeated runs give equal bytes.
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", "20240315103000"}}}); }

 protected:
  // The order of the pieces is the form's contract. "OPER" and "AB12CD" also matter to the first
  // test, which looks for leftover work files whose names begin with "OPERAB12CD"; altering either
  // here would make that check pass without looking at anything.
  static Response professional(std::string_view list = "LST01", std::string_view old_code = kOld,
                               std::string_view new_code = kNew) {
    return call("professional-id-change",
                datosh({kSession, kCompany, "", old_code, new_code, "AB12CD", "15", "OPER", list}));
  }
  // Reads its own list, LST02, so a list laid for the professional change is not picked up by
  // mistake. `filter` limits the change by the two letters that open an entry's sequence: with
  // "AB" an entry of "CD" stays. `specials` is "N" unless a test wants the special accounts moved
  // too.
  static Response account(std::string_view old_account, std::string_view new_account, std::string_view filter = "**",
                          std::string_view specials = "N") {
    return call("account-code-change", datosh({kSession, kCompany, "", old_account, new_account, filter, specials,
                                               "AB12CD", "OPER", "LST02"}));
  }
};

// Every non-blank line of the list is handled, also past the eleventh.
TEST_F(CodeChanges, EveryLineOfTheKeyListIsHandled) {
  // With the gate closed only the journals matter, so the files of the later steps need not be
  // laid here.
  set_company_switches('N', ' ');
  for (int lines : {1, 11, 12}) {
    SCOPED_TRACE(lines);
    std::vector<std::string> list;
    for (int n = 1; n <= lines; ++n) {
      // Each journal gets one entry to move and one to leave. The offset of 100 keeps their
      // sequences apart: journal 3 holds AB000000003 with the old code and AB000000103 with the
      // other one.
      write_records(journal(n), rec::MOVIMIENTO_DIARIO, {entry("11050500001", kOld, n), entry("11050500001", kOther, 100 + n)});
      list.push_back(list_line(n));
      if (n == 2) list.push_back("   ");  // blank lines take no entry
    }
    write_list("LST01", list);
    Response r = professional();
    ASSERT_EQ(r.status, 200);
    EXPECT_EQ(first_line(r)["ESTADO"], "00");
    for (int n = 1; n <= lines; ++n) {
      // Byte 12 is where the third party begins, after 11 bytes of account and a slash. The sum in
      // the second check comes to 34, the start of the marker.
      const auto moved = third_parties(journal(n));
      EXPECT_EQ(moved.at("AB" + digits(n, 9)).substr(12, 10), kNew) << n;
      EXPECT_EQ(moved.at("AB" + digits(n, 9)).substr(11 + 1 + 10 + 1 + 10 + 1), "000777") << n;
      EXPECT_EQ(moved.at("AB" + digits(100 + n, 9)).substr(12, 10), kOther) << n;
    }
    // The work files are gone.
    for (const auto& f : std::filesystem::directory_iterator(local("C:\\ZELTRIO\\TEMP\\")))
      EXPECT_NE(f.path().filename().string().rfind("OPERAB12CD", 0), 0u) << f.path();
  }
  // A journal without entries of the old code answers "01"; a missing
  // journal is passed over.
  write_records(journal(1), rec::MOVIMIENTO_DIARIO, {entry("11050500001", kOther, 1)});
  // Journal 2 is still on disk from the loop above, with entries of its own. Removing it while the
  // list goes on naming it makes the missing-file case real.
  remove_file(journal(2));
  write_list("LST01", {list_line(1), list_line(2)});
  EXPECT_EQ(first_line(professional())["ESTADO"], "01");
  // A line naming another company's folder is passed over: its journal stays.
  const std::string other = demo::Writer::data("EMPRESB\\CONTROL\\KQ-MOV01.DAT");
  // The entry carries the old code on purpose: if the line were followed, the file would change
  // and the comparison below would show it.
  write_records(other, rec::MOVIMIENTO_DIARIO, {entry("11050500001", kOld, 1)});
  const std::vector<std::string> before = records_of(other, rec::MOVIMIENTO_DIARIO);
  write_list("LST01", {"\\EMPRESB\\CONTROL|M|\\KQ-MOV01.DAT"});
  // A blank state differs from "01": the latter comes from a journal that was read and held no
  // matching entry, the blank from a list in which no journal was taken up.
  EXPECT_EQ(first_line(professional())["ESTADO"], " ");
  EXPECT_EQ(records_of(other, rec::MOVIMIENTO_DIARIO), before);
}

TEST_F(CodeChanges, EqualCodesAndAMissingListAreRefused) {
  write_list("LST01", {list_line(1)});
  write_records(journal(1), rec::MOVIMIENTO_DIARIO, {entry("11050500001", kOld, 1)});
  // Taken before the refused request, so the later comparison shows that the refusal comes before
  // any entry is written.
  const std::vector<std::string> before = records_of(journal(1), rec::MOVIMIENTO_DIARIO);
  // "100" and "0000000100" count as the same code, so the comparison has to be made on the padded
  // form. Comparing the text as sent would let this change through.
  expect_error_page(professional("LST01", kOld, "100"), "KQ-1", "CODIGOS IGUALES", "professional-id-change");
  EXPECT_EQ(records_of(journal(1), rec::MOVIMIENTO_DIARIO), before);
  expect_error_page(account("11050500001", "11050500001"), "KQ-1", "CUENTAS IGUALES", "account-code-change");
  // A list that does not exist answers status 35 and names the path it looked for, with forward
  // slashes although the test wrote the folder with backslashes.
  ErrorPage e = error_page(professional("NOLIST").body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "C:/ZELTRIO/TEMP/NOLIST.TXT");
  // A list name that would leave the temp folder builds no name.
  EXPECT_EQ(error_page(professional("..\\LST01").body).statuscode, "35");
}

// With the company's switch and a second piece in the first line the later
// steps run, each on its file; a record whose new key is taken stays and is
// listed after the answer line.
TEST_F(CodeChanges, TheLaterStepsMoveEveryFile) {
  // 'S' opens the gate; the "M" in the list line supplies the second piece the later steps also
  // need.
  set_company_switches('S', ' ');
  write_list("LST01", {list_line(1)});
  write_records(journal(1), rec::MOVIMIENTO_DIARIO, {entry("11050500001", kOld, 1)});
  // All eight voucher files, 0 to 7, start empty so that nothing left on the demo root can add to
  // the answer. File 2 is then filled with the cases that count.
  for (int n = 0; n < 8; ++n) write_records(class_file(n), rec::FACTURA_SERVICIOS, {});
  // MED_OTR and MED_AYU get the same value, so a difference between them afterwards can only come
  // from the change itself.
  auto voucher = [](std::string_view key, std::string_view professional, std::string_view other, std::string_view date) {
    Record v(rec::FACTURA_SERVICIOS);
    v.initialize();
    v.put(fs::LLAVE, key);
    v.put(fs::FECHA, date);
    v.put(fs::NIT, professional);
    v.put(fs::MED_OTR, other);
    v.put(fs::MED_AYU, other);
    return std::string(v.bytes());
  };
  // Four cases: the old code in all three fields, in the two secondary fields, in none, and in the
  // two secondary fields of a voucher whose date is blank. The last one is the exception checked
  // below.
  write_records(class_file(2), rec::FACTURA_SERVICIOS,
                {voucher("012000001", kOld, kOld, "20240101"), voucher("012000002", kOther, kOld, "20240102"),
                 voucher("012000003", kOther, kOther, "20240103"), voucher("012000004", kOther, kOld, "        ")});
  // Builds a record of any layout from field and value pairs; fields not named keep what
  // initialize() gives them. The key has to be among the pairs, since nothing here fills it in.
  auto keyed = [](const Layout& l, std::initializer_list<std::pair<Field, std::string>> values) {
    Record r(l);
    r.initialize();
    for (const auto& [f, v] : values) r.put(f, v);
    return std::string(r.bytes());
  };
  write_records(demo::Writer::company("\\CONTROL\\KQ-MEDIC.DAT"), rec::CARTERA_MEDICOS,
                {keyed(rec::CARTERA_MEDICOS, {{rec::cartera_medicos::LLAVE, "000001"}, {rec::cartera_medicos::MEDICO, kOld},
                                              {rec::cartera_medicos::FACTURA, "A0000001"}})});
  write_records(demo::Writer::company("\\CONTROL\\KQ-NUMER.DAT"), rec::ARCHIVO_NUMERACION,
                {keyed(rec::ARCHIVO_NUMERACION, {{rec::numeracion::LLAVE_NUM, "A000001"}, {rec::numeracion::NIT_NUM, kOld}})});
  write_records(demo::Writer::company("\\CONTROL\\KQ-AR-GLOSA.DAT"), rec::ARCHIVO_GLOSAS,
                {keyed(rec::ARCHIVO_GLOSAS, {{rec::glosas::LLAVE, "0000000001"}, {rec::glosas::NIT, kOld},
                                             {rec::glosas::CTA, "A000001"}})});
  const std::string agenda = demo::Writer::data("PROG\\DATOS\\KQ-AGEND15.S19");
  // The professional's code is part of the appointment key, after the eight bytes of the date.
  // Changing the code therefore changes the key, and the new key may already belong to another
  // appointment.
  auto appointment = [&](std::string_view date, std::string_view code, std::string_view alt) {
    return keyed(rec::ARCHIVO_CITAS, {{rec::citas::LLAVE, std::string(date) + std::string(code) + "000000000000111A890201      01"},
                                      {rec::citas::MEDICO_ALT, std::string(alt)}});
  };
  // The first appointment is free to move. The second would become 20240402 plus kNew, and the
  // third already holds that key, so the second has to stay.
  write_records(agenda, rec::ARCHIVO_CITAS,
                {appointment("20240401", kOld, kOld), appointment("20240402", kOld, kOld),
                 appointment("20240402", kNew, kNew)});
  write_records(demo::Writer::company("\\CONTROL\\KQ-ARCHPROF.DAT"), rec::ARCHIVO_PROFESIONALES,
                {keyed(rec::ARCHIVO_PROFESIONALES, {{at(0, 10), kOld}, {at(10, 10), "OLD DOCTOR"}})});
  write_records(demo::Writer::data("PROG\\DATOS\\KQ-HORAR.DAT"), rec::ARCHIVO_HORARIO_PROF,
                {keyed(rec::ARCHIVO_HORARIO_PROF, {{rec::horario_prof::LLAVE, kOld + "20240401"}})});
  write_records(demo::Writer::data("PROG\\DATOS\\KQ-HCAPER.S17"), rec::HISTORIA_CLINICA,
                {keyed(rec::HISTORIA_CLINICA, {{at(0, 23), "000000000000111" "01000001"},
                                               {rec::historia_clinica::PROFESSIONAL, kOld}}),
                 keyed(rec::HISTORIA_CLINICA, {{at(0, 23), "000000000000111" "01000002"},
                                               {rec::historia_clinica::PROFESSIONAL, kOther}})});
  // Notes are split over files by year: the note dated 2021 goes in slot 21, the one of 2005 in
  // slot 00. Laying one in each shows that the step does not stop at a single slot.
  const std::string notes21 = demo::Writer::data("PROG\\DATOS\\KQ-HCEVO21.S17");
  const std::string notes00 = demo::Writer::data("PROG\\DATOS\\KQ-HCEVO00.S17");
  write_records(notes21, rec::EVOLUCION_HISTORIA,
                {keyed(rec::EVOLUCION_HISTORIA, {{at(0, 39), "000000000000111" "01000001" "202101010800ADMI"},
                                                 {rec::evolucion_historia::PROFESSIONAL, kOld}})});
  write_records(notes00, rec::EVOLUCION_HISTORIA,
                {keyed(rec::EVOLUCION_HISTORIA, {{at(0, 39), "000000000000111" "01000001" "200501010800ADMI"},
                                                 {rec::evolucion_historia::PROFESSIONAL, kOld}})});

  Response r = professional();
  ASSERT_EQ(r.status, 200);
  const std::vector<std::string> lines = filled_lines_of(r.body);
  // Three lines are the answer, one kept record and a closing pair of empty values. A second kept
  // record would add a line, so the count also shows that nothing else was held back.
  ASSERT_EQ(lines.size(), 3u) << r.body;
  const json answer = json::parse(lines[0]);
  EXPECT_EQ(answer["ESTADO"], "00");
  EXPECT_EQ(answer["ESTADO_COMP"], "Buscando comprobantes ");
  EXPECT_EQ(answer["COD_PROF"], kOld);
  EXPECT_EQ(answer["MOD_HIS"], "Buscando Historias medico");
  const std::string kept_key = "20240402" + kOld + "000000000000111A890201      01";
  EXPECT_EQ(json::parse(lines[1]), (json{{"ARCHIVO", "ARCHIVO-CITAS"}, {"LLAVE", kept_key}}));
  EXPECT_EQ(json::parse(lines[2]), (json{{"ARCHIVO", ""}, {"LLAVE", ""}}));

  std::map<std::string, std::string> vouchers;
  for (const Record& v : records_in(class_file(2), rec::FACTURA_SERVICIOS))
    vouchers[v.str(fs::LLAVE)] = v.str(fs::NIT) + v.str(fs::MED_AYU) + v.str(fs::MED_OTR);
  // Each value is NIT, MED_AYU, MED_OTR in that order. Voucher 4 shows the blank date at work:
  // MED_OTR moves to the new code while MED_AYU keeps the old one. The dated voucher 2 has both
  // moved.
  EXPECT_EQ(vouchers, (std::map<std::string, std::string>{{"012000001", kNew + kNew + kNew},
                                                          {"012000002", kOther + kNew + kNew},
                                                          {"012000003", kOther + kOther + kOther},
                                                          {"012000004", kOther + kOld + kNew}}));
  EXPECT_EQ(records_in(demo::Writer::company("\\CONTROL\\KQ-MEDIC.DAT"), rec::CARTERA_MEDICOS).at(0).str(rec::cartera_medicos::MEDICO), kNew);
  EXPECT_EQ(records_in(demo::Writer::company("\\CONTROL\\KQ-NUMER.DAT"), rec::ARCHIVO_NUMERACION).at(0).str(rec::numeracion::NIT_NUM), kNew);
  EXPECT_EQ(records_in(demo::Writer::company("\\CONTROL\\KQ-AR-GLOSA.DAT"), rec::ARCHIVO_GLOSAS).at(0).str(rec::glosas::NIT), kNew);
  std::vector<std::string> appointments;
  for (const Record& c : records_in(agenda, rec::ARCHIVO_CITAS)) appointments.emplace_back(c.bytes(0, 18));
  // The first 18 bytes are date and code. The kept appointment still has the old code and sorts
  // before its rival of the same day, because 0000000100 is lower than 0000000200.
  EXPECT_EQ(appointments, (std::vector<std::string>{"20240401" + kNew, "20240402" + kOld, "20240402" + kNew}));
  EXPECT_EQ(std::string(records_in(demo::Writer::company("\\CONTROL\\KQ-ARCHPROF.DAT"), rec::ARCHIVO_PROFESIONALES).at(0).bytes(0, 20)),
            kNew + "OLD DOCTOR");
  EXPECT_EQ(std::string(records_in(demo::Writer::data("PROG\\DATOS\\KQ-HORAR.DAT"), rec::ARCHIVO_HORARIO_PROF).at(0).bytes(0, 18)),
            kNew + "20240401");
  std::vector<std::string> folios;
  for (const Record& h : records_in(demo::Writer::data("PROG\\DATOS\\KQ-HCAPER.S17"), rec::HISTORIA_CLINICA))
    folios.push_back(h.str(rec::historia_clinica::PROFESSIONAL));
  EXPECT_EQ(folios, (std::vector<std::string>{kNew, kOther}));
  // The evolution notes of every year slot, the first (00) and 21.
  for (const std::string& f : {notes00, notes21})
    EXPECT_EQ(records_in(f, rec::EVOLUCION_HISTORIA).at(0).str(rec::evolucion_historia::PROFESSIONAL), kNew) << f;
  // The gate closed: the company's switch not "S".
  set_company_switches('N', ' ');
  // The steps above left kNew in the files, so this second change starts from kNew. Had the gate
  // stayed open, the numbering record would now read kOther; finding kNew shows it was not
  // visited.
  write_records(journal(1), rec::MOVIMIENTO_DIARIO, {entry("11050500001", kNew, 1)});
  Response back = call("professional-id-change",
                       datosh({kSession, kCompany, "", kNew, kOther, "AB12CD", "15", "OPER", "LST01"}));
  EXPECT_EQ(first_line(back)["ESTADO_COMP"], " ");
  EXPECT_EQ(records_in(demo::Writer::company("\\CONTROL\\KQ-NUMER.DAT"), rec::ARCHIVO_NUMERACION).at(0).str(rec::numeracion::NIT_NUM), kNew);
}

TEST_F(CodeChanges, TheAccountChangeMovesEntriesAndProcedures) {
  write_list("LST02", {list_line(1)});
  // One entry meets every condition, number 1. Number 2 fails on the filter, 4 as well with its
  // "1N", while 3 and 5 belong to other accounts; 5 differs from the old account in the last digit
  // alone, which rules out a match on a prefix.
  write_records(journal(1), rec::MOVIMIENTO_DIARIO,
                {entry("11050500001", kOther, 1, "AB"), entry("11050500001", kOther, 2, "CD"),
                 entry("11059700001", kOther, 3, "AB"), entry("11050500001", kOther, 4, "1N"),
                 entry("11050500002", kOther, 5, "AB")});
  auto procedure = [](std::string_view code, std::string_view first, std::string_view third) {
    Record p(rec::ARCHIVO_CUPS);
    p.initialize();
    p.put(rec::cups::LLAVE, code);
    p.put(rec::cups::CTA_CONTAB_1, first);
    p.put(rec::cups::CTA_CONTAB_3, third);
    return std::string(p.bytes());
  };
  // The old account sits in the first field of one procedure and in the third field of the other,
  // so the selector decides which of the two changes.
  write_records(kCups, rec::ARCHIVO_CUPS,
                {procedure("890201", "11050500001", "41000000001"), procedure("890202", "41000000001", "11050500001")});
  // The gate is closed here, yet the catalogue is still changed: that step depends on the selector
  // and not on the control switch.
  set_company_switches('N', '6');
  Response r = account("11050500001", "11100500001", "AB");
  ASSERT_EQ(r.status, 200);
  const json answer = first_line(r);
  EXPECT_EQ(answer["ESTADO"], "00");
  // The answer's texts are padded to fixed widths, 25 for the message and 12 for the procedure
  // code, so the expected values are padded likewise.
  EXPECT_EQ(answer["ESTADO_CUPS"], fit("Buscando CUPS ..", 25));
  EXPECT_EQ(answer["LLAVE_CUPS"], fit("890202", 12));
  const auto entries = third_parties(journal(1));
  // Only the AB entries that are not special move, stamped with the operator and the day.
  EXPECT_EQ(entries.at("AB000000001"), "11100500001/" + kOther + "/OPER240315/000777");
  EXPECT_EQ(entries.at("CD000000002").substr(0, 11), "11050500001");
  EXPECT_EQ(entries.at("1N000000004").substr(0, 11), "11050500001");
  EXPECT_EQ(entries.at("AB000000005").substr(0, 11), "11050500002");
  // Selector 6: the third ledger account only.
  std::map<std::string, std::string> accounts;
  for (const Record& p : records_in(kCups, rec::ARCHIVO_CUPS))
    accounts[std::string(rtrim(p.key(0)))] = p.str(rec::cups::CTA_CONTAB_1) + "/" + p.str(rec::cups::CTA_CONTAB_3);
  EXPECT_EQ(accounts, (std::map<std::string, std::string>{{"890201", "11050500001/41000000001"},
                                                          {"890202", "41000000001/11100500001"}}));
  // The specials move with the switch "S"; an empty catalogue answers "08".
  write_records(kCups, rec::ARCHIVO_CUPS, {});
  Response specials = account("11059700001", "11109700001", "**", "S");
  EXPECT_EQ(first_line(specials)["ESTADO"], "08");
  // State "08" speaks of the catalogue alone; the journal entry has moved all the same.
  EXPECT_EQ(third_parties(journal(1)).at("AB000000003").substr(0, 11), "11109700001");
}

// The same account change posted by one, two and four clerks at the same
// moment ends as the same requests one after another: every request is
// answered as its serial place answers, the entries moved once.
TEST_F(CodeChanges, AccountChangesAtOnceEndAsOneAfterAnother) {
  // Puts both journals back to 40 unmoved entries, odd numbers in the first and even ones in the
  // second. It runs before the serial pass and again before the simultaneous one, so both start
  // from equal files.
  auto lay = [] {
    write_list("LST02", {list_line(1), list_line(2)});
    std::vector<std::string> first, second;
    for (int i = 1; i <= 40; ++i) (i % 2 ? first : second).push_back(entry("11050500001", kOther, i));
    write_records(journal(1), rec::MOVIMIENTO_DIARIO, first);
    write_records(journal(2), rec::MOVIMIENTO_DIARIO, second);
    write_records(kCups, rec::ARCHIVO_CUPS, {});
  };
  auto state = [] {
    return std::vector<std::vector<std::string>>{records_of(journal(1), rec::MOVIMIENTO_DIARIO),
                                                 records_of(journal(2), rec::MOVIMIENTO_DIARIO)};
  };
  const std::string body =
      datosh({kSession, kCompany, "", "11050500001", "11100500001", "**", "N", "AB12CD", "OPER", "LST02"});
  // Which clerk gets served first is not fixed, so the answers are compared as a sorted set. With
  // two clerks one answer is that of the change that moved the entries and the other that of a
  // later one, in either order.
  auto bodies = [](const std::vector<Response>& answers) {
    std::vector<std::string> out;
    for (const Response& r : answers) out.push_back(std::to_string(r.status) + " " + r.body);
    std::sort(out.begin(), out.end());
    return out;
  };
  set_company_switches('N', '1');
  for (int clerks : {1, 2, 4}) {
    SCOPED_TRACE(clerks);
    lay();
    // The reference is made by the program itself: the same number of requests posted one by one.
    // The expected answers thus need no literal text here, and one clerk serves as the plain case.
    std::vector<Response> serial;
    for (int i = 0; i < clerks; ++i) serial.push_back(call("account-code-change", body));
    const auto expected = state();
    lay();
    const std::vector<Response> at_once = post_at_once(host(), "account-code-change", {{"datosh", body}}, clerks);
    EXPECT_EQ(bodies(at_once), bodies(serial));
    EXPECT_EQ(state(), expected);
  }
}

// Two changes between the same two codes, one each way (professionals as
// the entries' third party, ledger accounts), posted at the same moment over
// many rounds: each round ends as the two one after the other in one order
// or the other, the answers and the entries of both journal files, never the
// entries of one file moved one way and those of the other the other way.
TEST_F(CodeChanges, OppositeChangesAtOnceEndAsOneAfterTheOther) {
  // Both modules run through the same rounds; a case supplies only what differs, namely the list,
  // the two codes, where the code sits in an entry and how the form is laid out.
  struct Case {
    const char* module;
    std::string list, a, b;
    // An entry of code `code`, `seq` its own.
    std::function<std::string(const std::string& code, int seq)> entry_of;
    // The form of a change from one code to the other.
    std::function<std::string(std::string_view from, std::string_view to)> datosh_of;
  };
  const Case cases[] = {
      {"professional-id-change", "LST01", kOld, kNew,
       [](const std::string& code, int seq) { return entry("11050500001", code, seq); },
       [](std::string_view from, std::string_view to) {
         return datosh({kSession, kCompany, "", from, to, "AB12CD", "15", "OPER", "LST01"});
       }},
      {"account-code-change", "LST02", "11050500001", "11100500001",
       [](const std::string& code, int seq) { return entry(code, kOther, seq); },
       [](std::string_view from, std::string_view to) {
         return datosh({kSession, kCompany, "", from, to, "**", "N", "AB12CD", "OPER", "LST02"});
       }},
  };
  set_company_switches('N', '1');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.module);
    auto lay = [&] {
      write_list(c.list, {list_line(1), list_line(2)});
      std::vector<std::string> first, second;
      // i % 2 chooses the file and i % 4 the code, so both codes occur in both files: 1 is a in
      // the first, 2 is b in the second, 3 is b in the first, 4 is a in the second. That makes ten
      // of each per file. Choosing the code by i % 2 too would give each file a single code and
      // hide a mixed result.
      for (int i = 1; i <= 40; ++i) (i % 2 ? first : second).push_back(c.entry_of(i % 4 < 2 ? c.a : c.b, i));
      write_records(journal(1), rec::MOVIMIENTO_DIARIO, first);
      write_records(journal(2), rec::MOVIMIENTO_DIARIO, second);
      write_records(kCups, rec::ARCHIVO_CUPS, {});
    };
    const std::vector<Posting> postings = {{c.module, {{"datosh", c.datosh_of(c.a, c.b)}}},
                                           {c.module, {{"datosh", c.datosh_of(c.b, c.a)}}}};
    struct Outcome {
      std::vector<std::string> answers;  // in the order of the postings
      std::vector<std::vector<std::string>> entries;
    };
    auto entries = [] {
      return std::vector<std::vector<std::string>>{records_of(journal(1), rec::MOVIMIENTO_DIARIO),
                                                   records_of(journal(2), rec::MOVIMIENTO_DIARIO)};
    };
    auto seen = [](const Response& r) { return std::to_string(r.status) + " " + r.body; };
    // Posts in the given order but stores each answer under its posting's own index. Outcomes of
    // both orders can then be compared directly with the simultaneous answers, which come in
    // posting order.
    auto in_turn = [&](std::vector<size_t> order) {
      lay();
      Outcome o;
      o.answers.resize(postings.size());
      for (size_t i : order) o.answers[i] = seen(post(postings[i].module, postings[i].fields));
      o.entries = entries();
      return o;
    };
    const Outcome first_first = in_turn({0, 1}), second_first = in_turn({1, 0});
    // A to B and then B to A leaves every entry on A; the reverse order leaves them on B. If the
    // two results were equal, the rounds below could not tell one order from the other.
    ASSERT_NE(first_first.entries, second_first.entries);
    // A clash depends on timing and may not show in a single round, so the pair is posted 24
    // times, each from freshly laid files.
    for (int round = 0; round < 24; ++round) {
      SCOPED_TRACE("round " + std::to_string(round));
      lay();
      Outcome now;
      for (const Response& r : post_each_at_once(host(), postings)) now.answers.push_back(seen(r));
      now.entries = entries();
      // Answers and entries must match the same order. Answers of one order together with entries
      // of the other fail, even though each half would be acceptable by itself.
      EXPECT_TRUE((now.answers == first_first.answers && now.entries == first_first.entries) ||
                  (now.answers == second_first.answers && now.entries == second_first.entries))
          << testing::PrintToString(now.answers);
    }
  }
}

// A write that fails half way through the account change (a file that
// refuses every change, as one kept busy or failing would): the failure is answered and the
// entries and procedures moved before it are put back; the change posted
// again then moves them all.
class CodeChangeFailure : public CodeChanges {
 public:
  // Hides the parent's set-up, so this suite starts its own demo root and has to repeat the clock
  // setting.
  static void SetUpTestSuite() {
    start_demo({.settings = {{"test-clock", "20240315103000"}, {"busy-wait-ms", "200"}}});
  }
};

TEST_F(CodeChangeFailure, AFailedWriteHalfWayPutsBackWhatHadMoved) {
  auto procedure = [](std::string_view code, std::string_view first) {
    Record p(rec::ARCHIVO_CUPS);
    p.initialize();
    p.put(rec::cups::LLAVE, code);
    p.put(rec::cups::CTA_CONTAB_1, first);
    return std::string(p.bytes());
  };
  // Old-account entries lie in both journals and in one procedure, so whichever file refuses the
  // write, there is something to move in it. Entry 3 and procedure 890202 never match and must
  // come through unchanged.
  auto lay = [&] {
    write_list("LST02", {list_line(1), list_line(2)});
    write_records(journal(1), rec::MOVIMIENTO_DIARIO,
                  {entry("11050500001", kOther, 1), entry("11050500001", kOther, 2), entry("11050500002", kOther, 3)});
    write_records(journal(2), rec::MOVIMIENTO_DIARIO, {entry("11050500001", kOther, 4), entry("11050500001", kOther, 5)});
    write_records(kCups, rec::ARCHIVO_CUPS, {procedure("890201", "11050500001"), procedure("890202", "41000000001")});
  };
  auto state = [] {
    return std::vector<std::vector<std::string>>{records_of(journal(1), rec::MOVIMIENTO_DIARIO),
                                                 records_of(journal(2), rec::MOVIMIENTO_DIARIO),
                                                 records_of(kCups, rec::ARCHIVO_CUPS)};
  };
  set_company_switches('N', '1');
  lay();
  ASSERT_EQ(first_line(account("11050500001", "11100500001"))["ESTADO"], "00");
  // The result of an undisturbed change, kept for comparison with the repeated one. The fixed
  // clock makes the stamps equal, so whole records can be compared.
  const auto done = state();
  struct Case {
    std::string busy;
    // With journal 2 refusing, the entries of journal 1 have to be put back; with the catalogue
    // refusing, those of both journals.
    const Layout* layout;
  } cases[] = {{journal(2), &rec::MOVIMIENTO_DIARIO}, {kCups, &rec::ARCHIVO_CUPS}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.busy);
    lay();
    const auto before = state();
    {
      // The refusal lasts as long as this object, so the inner block must close before the change
      // is posted again.
      RefusedWrite refused(c.busy, "");
      const ErrorPage p = error_page(account("11050500001", "11100500001").body);
      EXPECT_EQ(rtrim(p.statuscode), "30") << p.datosrecibidos;
      EXPECT_EQ(p.datosrecibidos.find("MOVIDOS"), std::string::npos) << p.datosrecibidos;
    }
    EXPECT_EQ(state(), before);
    EXPECT_EQ(first_line(account("11050500001", "11100500001"))["ESTADO"], "00");
    // Equal to the undisturbed result: the failed attempt left nothing behind that alters the next
    // one.
    EXPECT_EQ(state(), done);
  }
}

TEST_F(CodeChangeFailure, AProfessionalChangeThatFailsHalfWayPutsBackItsEntries) {
  // Two entries of journal 1 match and come first in the list; the only match in journal 2 is the
  // one whose write is refused. The first file is therefore the one that shows whether moved
  // entries return.
  auto lay = [] {
    write_list("LST01", {list_line(1), list_line(2)});
    write_records(journal(1), rec::MOVIMIENTO_DIARIO,
                  {entry("11050500001", kOld, 1), entry("11050500001", kOld, 2), entry("11050500001", kOther, 3)});
    write_records(journal(2), rec::MOVIMIENTO_DIARIO, {entry("11050500001", kOld, 4)});
  };
  auto state = [] {
    return std::vector<std::vector<std::string>>{records_of(journal(1), rec::MOVIMIENTO_DIARIO),
                                                 records_of(journal(2), rec::MOVIMIENTO_DIARIO)};
  };
  set_company_switches('N', '1');
  lay();
  const auto before = state();
  {
    RefusedWrite refused(journal(2), "");
    const ErrorPage p = error_page(professional().body);
    EXPECT_EQ(rtrim(p.statuscode), "30") << p.datosrecibidos;
    // The page names the file that refused the write, journal 2, and not the first one, whose
    // entries had to be restored.
    EXPECT_EQ(p.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-MOV02.DAT");
  }
  EXPECT_EQ(state(), before);
  EXPECT_EQ(third_parties(journal(1)).at("AB000000001").substr(12, 10), kOld);
  ASSERT_EQ(professional().status, 200);
  EXPECT_EQ(third_parties(journal(1)).at("AB000000001").substr(12, 10), kNew);
  EXPECT_EQ(third_parties(journal(2)).at("AB000000004").substr(12, 10), kNew);
}

}  // namespace
}  // namespace ips::test
