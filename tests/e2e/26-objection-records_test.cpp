// The objection record endpoint over HTTP on the demo root: objection-record-
// save's consult (the 701-line document, parsed as JSON), its lookup, create
// and modify with reason lines, detail texts and value tables, its delete and
// its next-free-number search; twelve creates at once.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "vocabulary/fixed.h"
#include "records/archivo-glosas.h"
#include "records/detalle-glosas.h"
#include "records/regcont.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace g = rec::glosas;
namespace dg = rec::detalle_glosas;

const std::string kObjections = demo::Writer::company(rec::ARCHIVO_GLOSAS.default_name);
// The path of kObjections as the server prints it on an error page; the two have to name the same
// file.
const std::string kObjectionsText = "//DEMO/DATOS/EMPRESA/CONTROL/KQ-AR-GLOSA.DAT";
const std::string kDetails = demo::Writer::company(rec::DETALLE_GLOSAS.default_name);
const std::string kDetailsText = "//DEMO/DATOS/EMPRESA/CONTROL/KQ-AR-GLOSA2.DAT";
const std::string kDone = "\"PROCESO TERMINADO\"";
// Serves twice: as the endpoint the requests go to and as the program name expected on its error
// pages.
const char* const kModule = "objection-record-save";

std::vector<std::string> trimmed_lines(const Response& r) {
  std::vector<std::string> out;
  for (const std::string& l : lines_of(r.body)) out.emplace_back(rtrim(l));
  return out;
}

void expect_lines(const Response& r, const std::vector<std::string>& lines, const std::string& what = "") {
  EXPECT_EQ(trimmed_lines(r), lines) << what << ": " << r.body.substr(0, 300);
}

// The stored objection of a key, or nothing.
std::optional<Record> objection(std::string_view llave) {
  for (const std::string& raw : records_of(kObjections, rec::ARCHIVO_GLOSAS))
    if (raw.compare(0, 10, llave) == 0) {
      Record r(rec::ARCHIVO_GLOSAS);
      r.assign(raw);
      return r;
    }
  // Absence is an empty optional. Tests that dereference the result directly rely on the objection
  // being on file.
  return std::nullopt;
}

std::map<std::string, std::string> details() {
  std::map<std::string, std::string> out;
  for (const std::string& raw : records_of(kDetails, rec::DETALLE_GLOSAS)) out[raw.substr(0, 13)] = raw;
  return out;
}

Record new_objection(std::string_view llave, std::string_view cta, std::string_view paciente) {
  Record r(rec::ARCHIVO_GLOSAS);
  r.initialize();
  r.put(g::LLAVE, llave);
  // The invoice is padded to 7 characters so that the patient starts at the eighth, as in the
  // "A000041" values posted by the tests.
  r.put(g::CTA_PACIENTE, fit(cta, 7) + std::string(paciente));
  return r;
}

void store(const Record& r) { put_record(kObjections, rec::ARCHIVO_GLOSAS, r.bytes()); }

// The "datosh" items of a save after the action and the key.
struct Header {
  // The dates and operator codes all differ, so a value stored in the wrong field shows up. Mode
  // "7" creates and "8" modifies.
  std::string nit = "0800130907", cta_paciente = "A000041" + std::string("52987654"), mode = "7";
  std::string fecha = "20240301", radicacion = "RAD-77", fecharecep = "20240302", estado = "1";
  std::string fecharesp2 = "20240303", fechadefin = "20240304", levanta = " ", fechalevanta = "20240305";
  std::string operlevanta = "OPLV", nroradic = "R00001", fecharadic = "20240306", operradic = "OPRA";
  std::string fechagrab = "20240307", opercre = "OPCR", opermod = "OPMO", responsable = "0900123456";
};

std::string save_datosh(std::string_view llave, const Header& h) {
  // The items go by position: "3" in fourth place asks for a save, the key is fifth and the mode
  // eighth. Moving one shifts all that follow.
  return datosh({kSession, kCompany, "\\CONTROL\\", "3", llave, h.nit, h.cta_paciente, h.mode, h.fecha, h.radicacion,
                 h.fecharecep, h.estado, h.fecharesp2, h.fechadefin, h.levanta, h.fechalevanta, h.operlevanta,
                 h.nroradic, h.fecharadic, h.operradic, h.fechagrab, h.opercre, h.opermod, h.responsable});
}

// One entry of a posted entry block: date 8, three amounts of 15.
std::string entry(std::string_view date, std::string_view objected = "", std::string_view accepted = "",
                  std::string_view answered = "") {
  // One entry is 53 characters and has no separator, so a state is known by its place in the
  // block. Skipping a state takes a blank entry, not a missing one.
  return fit(date, 8) + fit(objected, 15) + fit(accepted, 15) + fit(answered, 15);
}

class ObjectionRecordSave : public DemoTest {
 public:
  // The fixed clock makes the dates that the server stamps itself predictable: 20240315 for
  // FECHACRE and FECHAMOD.
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", "20240315101500"}}}); }

 protected:
  static Response save(std::string_view llave, const Header& h, Fields extra = {}) {
    Fields f{{"datosh", save_datosh(llave, h)}};
    for (auto& e : extra) f.push_back(e);
    return post(kModule, f);
  }
  static Response action(std::string_view action, std::string_view llave, std::string_view cta_paciente = "") {
    // The empty item after the key holds the place of the nit, so that cta_paciente stays seventh
    // as in a save.
    return call(kModule, datosh({kSession, kCompany, "\\CONTROL\\", action, llave, "", cta_paciente}));
  }
};

// ---- create ----------------------------------------------------------------------

TEST_F(ObjectionRecordSave, CreateTakesTheNextFreeNumberAndStoresEveryPostedValue) {
  store(new_objection("0003000005", "B000001", "1"));
  store(new_objection("0003000006", "B000002", "1"));
  Header h;
  const std::string line3 = "A01|REF0000001|" + entry("20210315", "1,234.50", "0", "$1,234.50") +
                            entry("") + entry("", "999") + entry("20210401", "-12.345", "1234567890123.4", "50 CR");
  // An entry is 2 characters of account, 4 of cost centre and 15 of amount. The second has a blank
  // account, and the third has a single digit and a blank.
  std::string contab = fit("41", 2) + "CC01" + fit("$1,000.00", 15) + fit("  ", 2) + "XXXX" + fit("5", 15) +
                       "7" + " " + "C002" + fit("-3", 15);
  // Groups of three amounts, objected, accepted and answered. The second group has no objected
  // value, so its two nines must not be stored.
  std::string valores = fit("100", 15) + fit("20", 15) + fit("80", 15) + fit("", 15) + fit("9", 15) + fit("9", 15);
  Response r = save("0003000005", h,
                    {{"LIN-003", line3},
                     {"DET-031", "TEXTO DE RESPUESTA|RESTO QUE NO VA"},
                     {"DET-034", std::string(950, 'T')},
                     {"DET-032", "ENTRADA SIN FECHA: NO SE LEE"},
                     {"CONTAB", contab},
                     {"CONTAB2", fit("", 15) + fit("77.7", 15)},
                     {"VALORES", valores}});
  expect_lines(r, {kDone}, "create");

  EXPECT_FALSE(objection("0003000007") == std::nullopt) << "the first free number after 5 and 6";
  Record o = *objection("0003000007");
  EXPECT_EQ(o.get(g::NIT), "0800130907");
  EXPECT_EQ(o.get(g::CTA_PACIENTE), fit("A00004152987654", 22));
  EXPECT_EQ(o.get(g::FECHA), "20240301");
  EXPECT_EQ(o.get(g::RADICACION), fit("RAD-77", 20));
  EXPECT_EQ(o.get(g::ESTADO), "1");
  EXPECT_EQ(o.get(g::FECHARESP2), "20240303") << "a create keeps the posted response date";
  EXPECT_EQ(o.get(g::LEVANTA), " ");
  EXPECT_EQ(o.get(g::NRORADIC), "R00001");
  EXPECT_EQ(o.get(g::RESPONSABLE), "0900123456");
  EXPECT_EQ(o.get(g::OPERCRE), "OPCR");
  // The creation date comes from the server's clock, not from the posted 20240307.
  EXPECT_EQ(o.get(g::FECHACRE), "20240315");
  // The posted "OPMO" is left out on a create; the modification pair stays blank until a modify.
  EXPECT_EQ(o.get(g::OPERMOD), "    ");
  EXPECT_EQ(o.get(g::FECHAMOD), "        ");
  // The raw form of an amount that has not been written, used below to tell untouched fields.
  EXPECT_EQ(o.get(g::RECOBRO), "0000000000000@");

  EXPECT_EQ(o.get(g::MOTIVO(3)), "A01");
  EXPECT_EQ(o.get(g::REFER(3)), "REF0000001");
  EXPECT_EQ(o.get(g::FECHARESP(3, 1)), "20210315");
  // Thousands commas are dropped, and so is the dollar sign two checks further down: "1,234.50"
  // and "$1,234.50" both give 123450 hundredths.
  EXPECT_EQ(o.num(g::VLRGLOSA(3, 1)), Decimal(123450, 2));
  EXPECT_EQ(o.num(g::VLRACEPT(3, 1)), Decimal(0, 2));
  EXPECT_EQ(o.num(g::VLRRESPU(3, 1)), Decimal(123450, 2));
  EXPECT_EQ(o.get(g::FECHARESP(3, 2)), "00000000") << "a blank date leaves the entry alone";
  // The 999 posted for state 3 is lost with its missing date.
  EXPECT_EQ(o.get(g::VLRGLOSA(3, 3)), "0000000000000@");
  // -12.345 is cut to -12.34, not rounded to -12.35.
  EXPECT_EQ(o.num(g::VLRGLOSA(3, 4)), Decimal(-1234, 2)) << "a third decimal dropped";
  // The field holds 12 whole digits and two decimals, so 1234567890123.4 loses its leading 1 and
  // becomes 234567890123.40.
  EXPECT_EQ(o.num(g::VLRACEPT(3, 4)), Decimal(23456789012340, 2)) << "the thirteenth whole digit lost";
  // A trailing "CR" makes the amount negative.
  EXPECT_EQ(o.num(g::VLRRESPU(3, 4)), Decimal(-5000, 2));
  EXPECT_EQ(o.get(g::MOTIVO(1)), "   ");

  EXPECT_EQ(o.get(g::CTACONTAB(1)), "41");
  EXPECT_EQ(o.get(g::COSTO(1)), "CC01");
  EXPECT_EQ(o.num(g::VLRCONTAB(1)), Decimal(100000, 2));
  EXPECT_EQ(o.get(g::COSTO(2)), "    ") << "an entry without its account code is skipped";
  EXPECT_EQ(o.get(g::CTACONTAB(3)), "70") << "the last digit of the code made a digit";
  EXPECT_EQ(o.num(g::VLRCONTAB(3)), Decimal(-300, 2));
  EXPECT_EQ(o.get(g::VLRCONTAB2(1)), "0000000000000@");
  EXPECT_EQ(o.num(g::VLRCONTAB2(2)), Decimal(7770, 2));
  EXPECT_EQ(o.num(g::TOTGLOSA(1)), Decimal(10000, 2));
  EXPECT_EQ(o.num(g::TOTRESPU(1)), Decimal(8000, 2));
  EXPECT_EQ(o.get(g::TOTACEPT(2)), "0000000000000@") << "an entry without its objected value is skipped";

  std::map<std::string, std::string> d = details();
  // DET-032 has left no record, since state 2 of the line has no date. This check also guards the
  // lookups below against a missing key.
  ASSERT_EQ(d.size(), 3u) << "the demo's detail and the two of dated entries";
  // The detail text ends at the first bar; what follows it is not stored.
  EXPECT_EQ(d["0003000007031"].substr(13, 1800), fit("TEXTO DE RESPUESTA", 1800));
  // Of the 950 letters 900 are kept, and the second half of the 1800-character text stays blank.
  EXPECT_EQ(d["0003000007034"].substr(13, 1800), std::string(900, 'T') + std::string(900, ' '));
  EXPECT_EQ(d["0003000007031"].substr(1813), std::string(5000, ' '));
}

TEST_F(ObjectionRecordSave, CreateGoesRoundTheNumbersOfItsPrefix) {
  // The search starts at 999999, which is taken, goes round to 000000, also taken, and ends at
  // 000001.
  store(new_objection("0004999999", "B000001", "1"));
  store(new_objection("0004000000", "B000002", "1"));
  store(new_objection("0005000002", "B000003", "1"));
  Header h;
  expect_lines(save("0004999999", h, {{"LIN-001", "101|R|" + entry("20240101")}, {"DET-011", "X"}}), {kDone});
  ASSERT_TRUE(objection("0004000001"));
  // The detail is filed under the number given to the objection, not under the one posted.
  EXPECT_TRUE(details().count("0004000001011"));
  EXPECT_FALSE(objection("0005000000")) << "the prefix stays";
}

TEST_F(ObjectionRecordSave, AnInvoiceAndPatientOfAnotherObjectionStopTheCreateBeforeAnyDetail) {
  Header h;
  h.cta_paciente = "A0000411012345678";  // the demo objection 0001000001
  // Number 0001000005 is free, so the invoice and patient are the one thing that can stop this
  // create.
  Response r = save("0001000005", h, {{"LIN-001", "101|R|" + entry("20240101", "5")}, {"DET-011", "NUEVO"}});
  expect_error_page_of(r, "22", kObjectionsText, kModule);
  EXPECT_FALSE(objection("0001000005"));
  EXPECT_EQ(details().size(), 1u) << "no detail text written";
  // The same invoice with another patient can.
  h.cta_paciente = "A000041" + std::string("99");
  // The same number goes through now, so the refused create has not used it up.
  expect_lines(save("0001000005", h), {kDone});
  EXPECT_TRUE(objection("0001000005"));
}

TEST_F(ObjectionRecordSave, TwelveCreatesAtOnceTakeTwelveNumbersEachWithItsOwnDetails) {
  constexpr int kCreates = 12;
  // Sized before the threads start. Each thread writes its own element, so no lock is needed, and
  // the answers are read after the joins.
  std::vector<Response> answers(kCreates);
  std::vector<std::thread> threads;
  for (int i = 0; i < kCreates; ++i)
    threads.emplace_back([&answers, i] {
      Header h;
      // A patient of its own for each create, since a repeated invoice and patient would be
      // refused with status 22.
      h.cta_paciente = "Z000001" + digits(i, 3);
      Fields extra;
      for (int n = 1; n <= 4; ++n) {
        // The thread's number goes into the reference and the detail text, so a detail filed under
        // another create's objection can be recognised.
        extra.push_back({"LIN-" + digits(n, 3), "101|R" + digits(i, 3) + "|" + entry("20240101", std::to_string(i))});
        extra.push_back({"DET-" + digits(n, 2) + "1", "DE LA GLOSA " + digits(i, 3)});
      }
      // All twelve ask for the same number, which makes them compete for the next free one.
      answers[i] = save("0007000001", h, extra);
    });
  for (std::thread& t : threads) t.join();
  for (int i = 0; i < kCreates; ++i) expect_lines(answers[i], {kDone}, "create " + std::to_string(i));

  std::set<std::string> numbers;
  std::map<std::string, std::string> d = details();
  for (const std::string& raw : records_of(kObjections, rec::ARCHIVO_GLOSAS)) {
    if (raw.compare(0, 4, "0007") != 0) continue;
    Record o(rec::ARCHIVO_GLOSAS);
    o.assign(raw);
    numbers.insert(o.str(g::LLAVE));
    // The patient tells which create made this record, whatever number it was given; reference and
    // details must carry the same three digits.
    const std::string own = o.str(g::PACIENTE).substr(0, 3);
    EXPECT_EQ(o.get(g::REFER(1)), fit("R" + own, 10));
    for (int n = 1; n <= 4; ++n) {
      const std::string key = o.str(g::LLAVE) + digits(n, 2) + "1";
      ASSERT_TRUE(d.count(key)) << key;
      EXPECT_EQ(d[key].substr(13, 20), fit("DE LA GLOSA " + own, 20)) << key;
    }
  }
  EXPECT_EQ(numbers.size(), static_cast<size_t>(kCreates));
  // First and last number together with the count of twelve prove that the numbers run from 1 to
  // 12 without a gap.
  EXPECT_EQ(*numbers.begin(), "0007000001");
  EXPECT_EQ(*numbers.rbegin(), "0007000012");
}

// ---- modify ----------------------------------------------------------------------

TEST_F(ObjectionRecordSave, ModifyRewritesTheLinesPostedAndKeepsTheRest) {
  // The stored record mixes values the modify must replace with values it must leave alone, and
  // the checks below go through both kinds.
  Record o = new_objection("0002000001", "A000041", "52987654");
  o.put(g::OPERCRE, "ORIG");
  o.put(g::FECHACRE, "20200101");
  o.put(g::RADICACION, "ANTES");
  o.put(g::MOTIVO(2), "OLD");
  o.put(g::REFER(2), "GUARDADA");
  o.put(g::FECHARESP(5, 4), "20210401");
  o.set(g::VLRGLOSA(5, 3), Decimal(777, 0));
  o.put(g::MOTIVO(21), "Z21");
  o.set(g::VLRGLOSA(25, 1), Decimal(5, 0));
  o.put(g::RESERVADO1, "AREA DE OTRO");
  o.set(g::TOTGLOSA(3), Decimal(33, 0));
  o.set(g::VLRCONTAB2(4), Decimal(44, 0));
  store(o);
  put_record(kDetails, rec::DETALLE_GLOSAS, "0002000001052" + fit("VIEJO", 1800) + fit("COLA", 5000));

  Header h;
  h.mode = "8";
  h.nit = "";
  h.radicacion = "";
  h.fecharesp2 = "20210101";
  const std::string line5 = "B22|NUEVA|" + entry("") + entry("20210301", "10") + entry("") + entry("") + entry("") +
                            entry("") + entry("20210601", "70");
  Response r = save("0002000001", h,
                    {{"LIN-005", line5}, {"DET-052", ""}, {"LIN-021", "X21|NO|" + entry("20300101", "1")},
                     {"LIN-007", "C07"}, {"LIN-008", "C08|SOLO REF"}, {"LIN-009", "C09|REF9"},
                     {"VALORES", fit("", 15) + fit("1", 30)}});
  expect_lines(r, {kDone}, "modify");
  Record m = *objection("0002000001");
  EXPECT_EQ(m.get(g::NIT), "         0") << "nine blanks and the digit zero";
  EXPECT_EQ(m.get(g::RADICACION), fit("", 20));
  // The posted "OPCR" is ignored on a modify; the creation pair stays as stored.
  EXPECT_EQ(m.get(g::OPERCRE), "ORIG");
  EXPECT_EQ(m.get(g::FECHACRE), "20200101");
  EXPECT_EQ(m.get(g::OPERMOD), "OPMO");
  EXPECT_EQ(m.get(g::FECHAMOD), "20240315");
  // States 1 to 5 of the line hold 20210301 as posted and 20210401 from the file; the later one
  // replaces the posted 20210101. The 20210601 of state 7 lies outside that range and does not
  // count.
  EXPECT_EQ(m.get(g::FECHARESP2), "20210401") << "the stored state-4 date of the line is the greatest of 1 to 5";
  EXPECT_EQ(m.get(g::MOTIVO(5)), "B22");
  EXPECT_EQ(m.num(g::VLRGLOSA(5, 2)), Decimal(10, 0));
  EXPECT_EQ(m.num(g::VLRGLOSA(5, 3)), Decimal(777, 0)) << "an undated entry keeps its values";
  EXPECT_EQ(m.get(g::FECHARESP(5, 7)), "20210601");
  EXPECT_EQ(m.get(g::MOTIVO(2)), "OLD") << "a line not posted stays";
  EXPECT_EQ(m.get(g::REFER(2)), fit("GUARDADA", 10));
  // The posted LIN-021 had a date and a value, and still nothing of it was taken.
  EXPECT_EQ(m.get(g::MOTIVO(21)), "Z21") << "lines 21 to 30 are never rewritten";
  EXPECT_EQ(m.num(g::VLRGLOSA(25, 1)), Decimal(5, 0));
  EXPECT_EQ(m.get(g::MOTIVO(7)), "C07");
  EXPECT_EQ(m.get(g::MOTIVO(8)), "C08");
  EXPECT_EQ(m.get(g::REFER(8)), fit("SOLO REF", 10));
  EXPECT_EQ(m.get(g::REFER(9)), fit("REF9", 10));
  EXPECT_EQ(m.get(g::RESERVADO1), fit("AREA DE OTRO", 2000));
  EXPECT_EQ(m.num(g::TOTGLOSA(3)), Decimal(33, 0)) << "a totals entry without its objected value is skipped";
  EXPECT_EQ(m.num(g::VLRCONTAB2(4)), Decimal(44, 0)) << "CONTAB2 not posted";
  std::map<std::string, std::string> d = details();
  EXPECT_EQ(d["0002000001052"], "0002000001052" + std::string(1800, ' ') + fit("COLA", 5000))
      << "an empty detail field blanks the text and keeps the rest";
  EXPECT_FALSE(d.count("0002000001057")) << "no detail field, no detail record";

  // With item 8 neither "7" nor "8" the response date is as posted.
  h.mode = " ";
  expect_lines(save("0002000001", h, {{"LIN-005", line5}}), {kDone});
  EXPECT_EQ(objection("0002000001")->get(g::FECHARESP2), "20210101");
}

// Without bars just the first three characters are used, as the reason code. The date and amount
// behind them are ignored, and the posted detail text is not stored either.
TEST_F(ObjectionRecordSave, ALineValueWithoutItsSecondBarChangesNoStateEntry) {
  Record o = new_objection("0002000002", "A000041", "77");
  o.put(g::FECHARESP(1, 1), "20200101");
  o.set(g::VLRGLOSA(1, 1), Decimal(1, 0));
  store(o);
  Header h;
  h.mode = "8";
  h.cta_paciente = "A00004177";
  // The entry block that follows is another line's: it must not land here.
  expect_lines(save("0002000002", h, {{"LIN-001", "M01" + entry("20990101", "5")}, {"DET-011", "NO"}}), {kDone});
  Record m = *objection("0002000002");
  EXPECT_EQ(m.get(g::MOTIVO(1)), "M01");
  EXPECT_EQ(m.get(g::FECHARESP(1, 1)), "20200101");
  EXPECT_EQ(m.num(g::VLRGLOSA(1, 1)), Decimal(1, 0));
  EXPECT_FALSE(details().count("0002000002011"));
}

TEST_F(ObjectionRecordSave, ModifyOfAMissingKeyAndASecondInvoiceAndPatientAreRefused) {
  Header h;
  h.mode = "8";
  expect_error_page_of(save("0009000009", h), "KQ-1", "00", kModule);
  // A modify does not turn into a create when its key is missing.
  EXPECT_FALSE(objection("0009000009"));
  h.cta_paciente = "A0000411012345678";  // the demo objection 0001000001's
  // Objection 0001000002 exists, so the refusal comes from the pair it tries to take over, and its
  // own pair must survive.
  expect_error_page_of(save("0001000002", h), "22", kObjectionsText, kModule);
  EXPECT_EQ(objection("0001000002")->get(g::CTA_PACIENTE), fit("A00004252987654", 22));
}

// ---- consult ----------------------------------------------------------------------

TEST_F(ObjectionRecordSave, TheConsultAnswersTheWholeObjectionAtFixedWidths) {
  Record o = *objection("0001000001");
  o.put(g::MOTIVO(2), "101");
  o.put(g::CODRESP(2), "R2");
  o.set(g::VLRACEPT(2, 3), Decimal(-500, 0));
  o.set(g::VLRRESPU(2, 3), Decimal(123456750, 2));
  o.set(g::VLRGLOSA(2, 3), Decimal(5, 2));
  // The largest amount the field holds, 12 whole digits and two decimals, to check that the edited
  // form is wide enough.
  o.set(g::RECOBRO, Decimal(99999999999999, 2));
  o.put(g::MOTIVO(21), "ZZZ");
  // The NUL is appended as a character because a literal would end there. The answer turns quote
  // and NUL into blanks and the backslash into a slash.
  o.put(g::REFER(4), std::string("A\"B\\C") + '\0');
  o.set(g::RESPONSABLE, 12LL);
  o.set(g::VLRCONTAB(15), Decimal(1000, 0));
  o.set(g::TOTRESPU(5), Decimal(20, 0));
  store(o);
  put_record(kDetails, rec::DETALLE_GLOSAS, "0001000001208" + fit("DETALLE \"CON\" COMILLAS", 900) + fit("SEGUNDA", 900));

  Response r = action("1", "0001000001");
  std::vector<std::string> lines = lines_of(r.body);
  ASSERT_EQ(lines.size(), 701u) << r.body.substr(0, 500);
  EXPECT_EQ(lines[0], "{\"GLOSA\":[");
  // Both the total width and the single blank at its end are pinned: 699 characters, 698 once
  // trimmed.
  EXPECT_EQ(rtrim(lines[1]).size(), 699u - 1) << "the header ends with one blank";
  EXPECT_EQ(rtrim(lines[2]).size(), 164u);
  EXPECT_EQ(rtrim(lines[3]).size(), 132u);
  EXPECT_EQ(lines.back(), "]}]}");

  json j = json::parse(r.body);
  const json& x = j["GLOSA"][0];
  EXPECT_EQ(x["LLAVE"], "0001000001");
  EXPECT_EQ(x["CTA"], "A000041");
  EXPECT_EQ(x["DESCRIP_NIT"], fit("EPS SALUD TOTAL SA", 50));
  EXPECT_EQ(x["DESCRIP_RES"], fit("NO EXISTE TERCERO", 50));
  EXPECT_EQ(x["RECOBRO"], "999,999,999,999.99");
  EXPECT_EQ(x["FECHACRE"], "20240321");
  ASSERT_EQ(x["TABLA"].size(), 20u) << "lines 21 to 30 are not answered";
  EXPECT_EQ(x["TABLA"][0]["MOTIVO"], "  223");
  EXPECT_EQ(x["TABLA"][0]["DESCRIP_MOTIVO"], fit("TARIFAS - DIFERENCIA EN VALORES PACTADOS", 40));
  EXPECT_EQ(x["TABLA"][0]["TABESTAD"][0]["VLRGLOSA"], "        150,000.00");
  EXPECT_EQ(x["TABLA"][0]["TABESTAD"][1]["DETALLES"][0],
            fit("SE RESPONDE LA GLOSA CON LA TARIFA PACTADA EN EL CONTRATO VIGENTE.", 1000));
  EXPECT_EQ(x["TABLA"][1]["MOTIVO"], "  101");
  EXPECT_EQ(x["TABLA"][1]["CODRESP"], fit("R2", 40));
  // The amount stored is -500; the edited form drops the minus.
  EXPECT_EQ(x["TABLA"][1]["TABESTAD"][2]["VLRACEPT"], "            500.00") << "no sign";
  EXPECT_EQ(x["TABLA"][1]["TABESTAD"][2]["VLRRESPU"], "      1,234,567.50");
  // Amounts below one have no zero before the point.
  EXPECT_EQ(x["TABLA"][1]["TABESTAD"][2]["VLRGLOSA"], "               .05");
  EXPECT_EQ(x["TABLA"][3]["REFER"], fit("A B/C ", 10)) << "the JSON value rule";
  EXPECT_EQ(x["TABLA"][5]["DESCRIP_MOTIVO"], fit("", 40));
  const json& last = x["TABLA"][19]["TABESTAD"][7];
  EXPECT_EQ(last["FECHARESP"], "00000000");
  // A zero amount is answered as 18 blanks, not as ".00".
  EXPECT_EQ(last["VLRGLOSA"], fit("", 18));
  ASSERT_EQ(last["DETALLES"].size(), 1u);
  // The answer has room for 1000 of the 1800 characters: the whole first half and the first 100 of
  // the second.
  EXPECT_EQ(last["DETALLES"][0], fit("DETALLE  CON  COMILLAS", 900) + fit("SEGUNDA", 100));
  // A state without a detail record still gets one element, all blanks, so the shape of the
  // document does not change.
  EXPECT_EQ(x["TABLA"][19]["TABESTAD"][6]["DETALLES"][0], std::string(1000, ' '));
  ASSERT_EQ(x["TABLACONTAB"].size(), 15u);
  EXPECT_EQ(x["TABLACONTAB"][14]["VLRCONTAB"], "          1,000.00");
  EXPECT_EQ(x["TABLACONTAB"][0]["CTACONTAB"], "00");
  ASSERT_EQ(x["TABLACONTAB2"].size(), 15u);
  ASSERT_EQ(x["TABLAVALORESGLO"].size(), 5u);
  EXPECT_EQ(x["TABLAVALORESGLO"][4]["TOTRESPU"], "             20.00");
  EXPECT_EQ(x["TABLAVALORESGLO"][0]["TOTGLOSA"], "        150,000.00");

  expect_error_page_of(action("1", "0001000099"), "KQ-1", "01", kModule, "no such objection");
}

TEST_F(ObjectionRecordSave, TheConsultNamesThePatientAndTheResponsibleParty) {
  Record o = *objection("0001000002");
  o.set(g::NIT, 1LL);
  store(o);
  json x = json::parse(action("1", "0001000002").body)["GLOSA"][0];
  // An unknown payer gives blanks, where an unknown responsible party gives a message.
  EXPECT_EQ(x["DESCRIP_NIT"], std::string(50, ' ')) << "a payer not on file";
  EXPECT_EQ(x["DESCRIP_RES"], fit("NO EXISTE TERCERO", 50)) << "a zero responsible party is not on file either";
  EXPECT_NE(x["DESCRIP_PAC"], std::string(50, ' ')) << "the demo patient 52987654";
  EXPECT_EQ(x["DESCRIP_PAC"].get<std::string>().size(), 50u);
}

// ---- lookup, delete, next free number -----------------------------------------------------

TEST_F(ObjectionRecordSave, TheLookupAnswersOnlyAnotherObjection) {
  // The answer is the key of the objection that already has this invoice and patient. The key sent
  // is the one to leave out of the search, as the next check shows.
  expect_lines(action("2", "0001000009", "A0000411012345678"), {"\"0001000001\""});
  expect_error_page_of(action("2", "0001000001", "A0000411012345678"), "KQ-1", "01", kModule, "the objection itself");
  expect_error_page_of(action("2", "0001000001", "A0000419"), "KQ-1", "01", kModule, "none");
}

TEST_F(ObjectionRecordSave, DeleteRemovesTheObjectionAndItsDetails) {
  put_record(kDetails, rec::DETALLE_GLOSAS, "0001000001052" + fit("X", 900));
  put_record(kDetails, rec::DETALLE_GLOSAS, "0001000001208" + fit("Y", 900));
  put_record(kDetails, rec::DETALLE_GLOSAS, "0001000001211" + fit("LINEA 21", 900));
  put_record(kDetails, rec::DETALLE_GLOSAS, "0001000002011" + fit("OTRA", 900));
  expect_lines(action("4", "0001000001"), {kDone});
  EXPECT_FALSE(objection("0001000001"));
  std::map<std::string, std::string> d = details();
  // Five details were on file: the demo's, the three put for this objection and one of another.
  // The demo's, 052 and 208 go with the objection.
  EXPECT_EQ(d.size(), 2u);
  EXPECT_TRUE(d.count("0001000001211")) << "lines above 20 are not looked for";
  EXPECT_TRUE(d.count("0001000002011"));
  expect_error_page_of(action("4", "0001000001"), "KQ-1", "01", kModule, "again");
}

TEST_F(ObjectionRecordSave, TheNextFreeNumber) {
  store(new_objection("0001999999", "B000001", "1"));
  store(new_objection("0001000000", "B000002", "1"));
  // The search starts at the number asked for, so a free one is its own answer. Under prefix 0001
  // the numbers 999999, 000000, 000001 and 000002 are taken, which leads 999999 round to 000003.
  // The empty action and "9" search just like "5".
  struct Case {
    std::string action, llave, answer;
  } cases[] = {{"5", "0001000003", "000003"}, {"", "0001000001", "000003"}, {"9", "0001000002", "000003"},
               {"5", "0001999999", "000003"}, {"5", "0002000001", "000001"}};
  // The answer is the six-digit number without its prefix.
  for (const Case& c : cases) expect_lines(action(c.action, c.llave), {"\"" + c.answer + "\""}, c.llave);
}

TEST_F(ObjectionRecordSave, MissingFilesAreFileErrors) {
  remove_file(demo::Writer::company(rec::REGCONT.default_name));
  for (const char* a : {"1", "2", "3", "4", "5"})
    expect_error_page_of(action(a, "0001000001"), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-REGCONT.DAT", kModule, a);
  // Puts the demo files back, so that the next missing file is the details and not KQ-REGCONT.DAT
  // again.
  copy_demo(host().root());
  remove_file(kDetails);
  expect_error_page_of(action("1", "0001000001"), "35", kDetailsText, kModule);
  expect_error_page_of(action("4", "0001000001"), "35", kDetailsText, kModule);
  // The delete stops on the missing details file before it has removed the objection.
  EXPECT_TRUE(objection("0001000001"));
  remove_file(kObjections);
  expect_error_page_of(action("5", "0001000001"), "35", kObjectionsText, kModule);
}

}  // namespace
}  // namespace ips::test
