// The consultation-billing batch's routines through their parameter blocks,
// on real files in a temp root: its own road history-consult-billing-O
// (each way it differs from the main road, the walks, the default
// diagnoses, the completion) and the result interpretations
// consult-billing-batch-R (window, backward order, folio prefix, marks); and
// the request's commit of a routine's rewrite while the batch's scan of the
// same file stays open.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

#include "frame/endpoint.h"
#include "platform/common/settings.h"
#include "platform/files/record_file.h"
#include "records/archivo-cups.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-usuarios.h"
#include "records/evolucion-detallada.h"
#include "records/evolucion-historia.h"
#include "records/factura-servicios.h"
#include "records/historia-clinica.h"
#include "records/historia-detallada.h"
#include "routines/clinical-billing/consult-billing-batch-r-result-interpretations.h"
#include "routines/clinical-billing/history-consult-billing-o-batch-consult-completion.h"
#include "routines/clinical-billing/history-consult-billing.h"
#include "tests/unit/consult_billing_util.h"
#include "tests/unit/record_files_util.h"

namespace ips {
namespace {

using test::put_records;
using test::read_record;

namespace f = rec::factura_servicios;
namespace h = rec::historia_clinica;
namespace e = rec::evolucion_historia;

using namespace test::consult;

// Each Request in these tests is opened with this one caller, so the roads compared below run
// under the same endpoint.
const Endpoint kCaller{"consult-billing-batch-test", {}, frames::current(), nullptr};
// The NIT that the default-diagnosis test writes into the company record and names in the setting.
// It differs from the fixture's 900123456, so no other test becomes this client by accident.
const long long kClientA = 800111222;

// Notes are kept in one file per year, named by the third and fourth characters of the date:
// "20210331" gives KQ-HCEVO21.S17. Dates of the same year therefore share a file.
std::string evolutions_of(std::string_view date) { return kData + "KQ-HCEVO" + std::string(date.substr(2, 2)) + ".S17"; }
std::string evolution_texts_of(std::string_view date) {
  return kData + "KQ-DETEVO" + std::string(date.substr(2, 2)) + ".S17";
}

// The third character of the key is the voucher's class. The default "015000001" is class 5, a
// consultation, and "890305" is a procedure that the catalogue laid in SetUp does not list.
Record voucher(std::string_view key = kKey, std::string_view art = "890305", std::string_view date = kDate) {
  return consult_voucher(key, art, date);
}

// Adds a first diagnosis, so a folio that was taken leaves K021 behind. The default hour 0800 lies
// before the 1000 of evolution(), which makes a default note the later record of the day.
Record folio(std::string_view number, std::string_view date = kDate, std::string_view time = "0800") {
  Record r = consult_folio(number, date, time);
  r.put(h::DIAGNOSES, "K021");
  return r;
}

// The diagnoses stay blank. A test that needs a note with its own diagnosis must put one, because
// a blank first entry leaves the folio's table in place.
Record evolution(std::string_view number, std::string_view date = kDate, std::string_view time = "1000") {
  return consult_evolution(number, date, time);
}

// An examination result of the note: item J with its interpretation.
Record result(Record r, int j, std::string_view item, char mark) {
  // The item and its mark share index J; calls can be nested to fill several items of one note,
  // since the record is taken and returned by value.
  r.put(e::order_item(j), item);
  r.put(e::result_interpretation(j), std::string(1, mark));
  return r;
}

// Lays a complete set of files for one voucher, so that a test rewrites just the file it is about.
// The usual cycle is folios, evolutions and vouchers, then a call_ helper, then stored() to read
// the voucher back from disk.
class BatchRoutines : public ConsultBillingRoot {
 protected:
  // The root must come first, since the other files are laid under it. The 300 ms busy wait keeps
  // a blocked writer short in the scan test at the end.
  void SetUp() override {
    open_root("consult-batch", kSettings, 300);
    // A fatal assertion inside open_root leaves that function only. Without this check the set-up
    // would go on to lay files with no root.
    if (HasFatalFailure()) return;
    put_records(kData + "KQ-ARCHCUPS.DAT", rec::ARCHIVO_CUPS, {cups_entry("890201", "N")});
    lay_invoice_and_details();
    Record prof = professional_77();
    // The first specialty is "021" and the sixth "030". The cut-off test relies on this gap,
    // because its check reads the first five.
    prof.put(rec::profesionales::esp(6), "030");
    put_records(kCompanyRoot + "KQ-ARCHPROF.DAT", rec::ARCHIVO_PROFESIONALES, {prof});
    patient("F");
    vouchers({voucher()});
    // Empty files are laid on purpose: an absent evolution file is a failure with status 35, while
    // an empty one just yields no notes.
    folios({});
    evolutions({});
  }

  // open_root clears these settings before each test and TearDown after it. A setting changed by a
  // test but not listed here would carry over into the next one.
  static constexpr const char* kSettings[] = {"consult-default-diagnosis-client",
                                              "consult-batch-history-purpose-clients",
                                              "consult-batch-evolution-purpose-clients"};

  // Lays the note file and its text file of the same year together. For a voucher outside 2024
  // pass its date as year_of, or the notes land in a file the routine does not read.
  void evolutions(const std::vector<Record>& v, std::string_view year_of = kDate) {
    put_records(evolutions_of(year_of), rec::EVOLUCION_HISTORIA, v);
    put_records(evolution_texts_of(year_of), rec::EVOLUCION_DETALLADA, {});
  }

  // The Request lives for this call only and has ended before the test reads the voucher back. Two
  // spaces in the return code mean success.
  routines::HistoryConsultBillingOBlock call_o(std::string_view key = kKey) {
    auto b = voucher_block<routines::HistoryConsultBillingOBlock>(key);
    Request req(nullptr, kCaller);
    routines::HISTORY_CONSULT_BILLING_O(req, b);
    return b;
  }
  // Runs the main road in its Batch variant on the same voucher, for comparison with call_o. The
  // block's code is blanked here first, a step the other two helpers do not have.
  routines::HistoryConsultBillingBlock call_main(std::string_view key = kKey) {
    auto b = voucher_block<routines::HistoryConsultBillingBlock>(key);
    std::memset(b.code, ' ', 2);
    Request req(nullptr, kCaller);
    routines::HISTORY_CONSULT_BILLING(req, b, routines::HistoryBuild::Batch);
    return b;
  }
  // Runs the interpretation pass, which the tests below use on class 2 vouchers, the class that
  // call_o passes over without opening a file.
  routines::ConsultBillingBatchRBlock call_r(std::string_view key = kKey) {
    auto b = voucher_block<routines::ConsultBillingBatchRBlock>(key);
    Request req(nullptr, kCaller);
    routines::CONSULT_BILLING_BATCH_R(req, b);
    return b;
  }
};

// ---- history-consult-billing-O: its differences from the main road ----------

// Each row sets up one voucher and its clinical records, and names a field
// whose value the batch's own road and the main road leave apart.
TEST_F(BatchRoutines, OwnRoadDiffersFromTheMainRoad) {
  // The setup function edits a default voucher, folio and note before they are laid. Own and main
  // are the values of the same field after each road, so every row must hold two different texts.
  struct Case {
    const char* what;
    std::function<void(Record& v, Record& folio, Record& note)> setup;
    bool with_note;
    Field field;
    const char* own;
    const char* main;
  };
  const Case cases[] = {
      {"the voucher date, not the attention date",
       [](Record& v, Record&, Record&) { v.put(f::FECHA_ING_ESTAD, "20240409"); }, false, f::HORA_ATEN_ESTAD,
       "0800", "0000"},
      {"unit 01 restricts the notes too",
       [](Record& v, Record& fo, Record& n) {
         // The folio is moved to 1 April, off the voucher's date, which leaves the note as the
         // only candidate. Its unit 01 against the voucher's 02 makes the own road skip it, so the
         // origin stays blank.
         v.put(f::UNSERV, "02");
         fo.put(h::DATE, "20240401");
         n.put(e::SERVICE_UNIT, "01");
       },
       true, f::ORIG_RIPS, "     ", "EVO  "},
      {"no laboratory values", [](Record&, Record& fo, Record&) { fo.put(h::HEMO_GLICOSILADA, "0065"); }, false,
       f::HEMO_GLICOSILADA, "0000", "0065"},
      {"no blood pressure", [](Record&, Record& fo, Record&) { fo.put(h::MEASURE_B, "120080"); }, false, f::TENS1,
       "000", "120"},
      {"no visual acuity", [](Record&, Record& fo, Record&) { fo.put(h::VISUAL_ACUITY_LEFT_1, "020"); }, false,
       f::AGUD_VISUAL_OI_1, "000", "020"},
      {"no screening result",
       [](Record& v, Record&, Record&) { v.put(f::VLR_EDAD_ELAB, "010"); v.put(f::CALC_VALE, "4"); }, false,
       f::CALC_VALE, "4", " "},
      {"a history cause replaces a differing one",
       [](Record& v, Record& fo, Record&) {
         // The voucher arrives with cause 13 and the folio has 5. The own road writes "05" over
         // it, while the main road keeps "13".
         v.set(f::CAUSA_ESTAD, 13);
         fo.set(h::EXTERNAL_CAUSE, 5);
       },
       false, f::CAUSA_ESTAD, "05", "13"},
      {"no cause 13 for procedure 890206", [](Record& v, Record&, Record&) { v.put(f::ART(1), "890206"); }, false,
       f::CAUSA_ESTAD, "00", "13"},
      {"no pregnancy default 4 or 9", [](Record&, Record&, Record&) {}, false, f::EMBAR_ESTAD, " ", "4"},
      {"a note never carries an external cause",
       [](Record&, Record& fo, Record& n) { fo.put(h::DATE, "20240401"); n.set(e::EXTERNAL_CAUSE, 7); }, true,
       f::CAUSA_ESTAD, "00", "07"},
  };
  for (const Case& c : cases) {
    Record v = voucher();
    Record fo = folio("HC000001");
    Record n = evolution("HC000001");
    // Set before the row's setup runs, so that a row can still change it. A note with a first
    // diagnosis is one that can replace the folio's.
    n.put(e::diagnosis(1), "J00 ");
    c.setup(v, fo, n);
    folios({fo});
    evolutions(c.with_note ? std::vector<Record>{n} : std::vector<Record>{});
    vouchers({v});
    EXPECT_EQ(call_o().return_code(), "  ") << c.what;
    EXPECT_EQ(stored().str(c.field), c.own) << c.what;
    // The voucher is laid again because the first call has already rewritten it. Otherwise the
    // main road would start from the own road's result.
    vouchers({v});
    EXPECT_EQ(call_main().return_code(), "  ") << c.what;
    EXPECT_EQ(stored().str(c.field), c.main) << c.what;
  }
}

TEST_F(BatchRoutines, OwnRoadEntryClassesAndFailures) {
  // Classes 2 and 3: nothing is opened, nothing written.
  std::filesystem::remove_all(root_);
  // With the whole root gone, opening any file would give a status and a tag. A blank code and
  // message therefore show that these classes return before the first open.
  for (const char* key : {"012000001", "013000001"}) {
    auto b = call_o(key);
    EXPECT_EQ(b.return_code(), "  ");
    EXPECT_EQ(b.file_message(), std::string(70, ' '));
  }
  // Builds a new temp root in place of the removed one. root_ then names the new directory, which
  // is the one TearDown deletes.
  SetUp();
  EXPECT_EQ(call_o("015999999").return_code(), "01");
  EXPECT_EQ(call_o("015999999").file_message(), fit("NO EXISTE FACT", 70));

  // Pharmacy only with group MO or an S group; the catalogue's "N" keeps a
  // consultation out; surgery is never looked up.
  folios({folio("HC000001")});
  struct Case {
    const char* key;
    const char* art;
    bool completed;
  };
  // Catalogue entry 890201 carries mark "N": it keeps consultation 015000002 out, yet surgery
  // 011000002 with the same code is completed. For class 0 the article decides: 890305 is left
  // alone, MO0001 and S10001 are completed.
  for (Case c : {Case{"010000001", "890305", false}, Case{"010000002", "MO0001", true},
                 Case{"010000003", "S10001", true}, Case{"015000002", "890201", false},
                 Case{"011000002", "890201", true}, Case{"015000003", "990101", true}}) {
    Record v = voucher(c.key, c.art);
    vouchers({v});
    EXPECT_EQ(call_o(c.key).return_code(), "  ") << c.key;
    EXPECT_EQ(stored(c.key).str(f::ORIG_RIPS) == "HC   ", c.completed) << c.key;
    if (!c.completed) {
      // A voucher that is kept out must stay the same in every byte, not just in its origin.
      EXPECT_EQ(stored(c.key).bytes(), v.bytes()) << c.key;
    }
  }

  // File failures: the status and the file's tag.
  vouchers({voucher()});
  files::remove_file(evolutions_of(kDate));
  auto b = call_o();
  EXPECT_EQ(b.return_code(), "35");
  EXPECT_EQ(b.file_message(), fit("NOM-HCEVO", 70));
  // The evolution file is still missing at this point. Getting the company file's tag instead of
  // NOM-HCEVO shows that the company file is opened first.
  files::remove_file(kCompanyRoot + "KQ-ARCHUSU.DAT");
  b = call_o();
  EXPECT_EQ(b.return_code(), "35");
  EXPECT_EQ(b.file_message(), fit("NOM-USUAR-ECBL-LNK", 70));
}

TEST_F(BatchRoutines, OwnRoadDetailFileOfThePatientsLastDigit) {
  // A folio with a pregnancy condition reads the gestation detail of the
  // patient's file: the 15th character, "0" when it is not a digit.
  Record fo = folio("HC000001");
  // The condition code is what leads the routine to the detail file; the default folio has none.
  fo.set(h::CONDITION_CODE, 2);
  folios({fo});
  // The patient number fills 15 characters with trailing spaces, so its last character is a space
  // and the file is number 0. The other nine detail files stay in place, which shows that this one
  // is the file wanted.
  files::remove_file(kData + "KQ-HCDETA-0.S17");
  auto b = call_o();
  EXPECT_EQ(b.return_code(), "35");
  EXPECT_EQ(b.file_message(), fit("NOM-HCDET", 70));
  // The file is back but empty. A detail that is not found is no failure: the condition is still
  // written and the gestation age stays "00".
  put_records(kData + "KQ-HCDETA-0.S17", rec::HISTORIA_DETALLADA, {});
  EXPECT_EQ(call_o().return_code(), "  ");
  Record s = stored();
  EXPECT_EQ(s.str(f::EMBAR_ESTAD), "2");  // the folio's condition, found detail or not
  EXPECT_EQ(s.str(f::EDAD_GEST), "00");
}

TEST_F(BatchRoutines, OwnRoadProfessionalCutOffsOfFoliosAndNotes) {
  // Group 89, a professional whose first five specialties miss the voucher's
  // (his sixth is it): skipped where the check applies.
  struct Case {
    const char* date;
    bool folio_taken;
    bool note_taken;
  };
  // The two cut-offs differ. On 31 October 2013 both records are taken, on 30 November the folio
  // alone, and on 1 December neither, so the folio check starts with December and the note check
  // earlier.
  for (Case c : {Case{"20131130", true, false}, Case{"20131201", false, false}, Case{"20131031", true, true}}) {
    Record v = voucher(kKey, "890305", c.date);
    // "030" is the professional's sixth specialty. The check does not reach it, so to the routine
    // he does not have the voucher's specialty.
    v.put(f::ESPEC_ELAB, "030");
    Record fo = folio("HC000001", c.date);
    fo.set(h::PROFESSIONAL, 77);
    Record n = evolution("HC000001", c.date);
    n.set(e::PROFESSIONAL, 77);
    n.put(e::diagnosis(1), "J00 ");
    folios({fo});
    evolutions({n}, c.date);
    vouchers({v});
    EXPECT_EQ(call_o().return_code(), "  ") << c.date;
    Record s = stored();
    // The note is tested first because it is handled after the folio: when both are taken, the
    // origin ends as "EVO  ".
    std::string expected = c.note_taken ? "EVO  " : c.folio_taken ? "HC   " : "     ";
    EXPECT_EQ(s.str(f::ORIG_RIPS), expected) << c.date;
  }
  // Unit 02: a folio by another professional than the voucher's is skipped;
  // procedure 890701 is never checked.
  for (const char* art : {"890305", "890701"}) {
    Record v = voucher(kKey, art);
    v.put(f::UNSERV, "02");
    // "021" is the folio professional's first specialty, so the specialty check passes and a skip
    // can come only from the differing professional, 78 against 77.
    v.put(f::ESPEC_ELAB, "021");
    v.set(f::MED_OTR, 78);
    Record fo = folio("HC000001");
    fo.set(h::PROFESSIONAL, 77);
    folios({fo});
    evolutions({});
    vouchers({v});
    call_o();
    EXPECT_EQ(stored().str(f::ORIG_RIPS), std::string(art) == "890701" ? "HC   " : "     ") << art;
  }
}

TEST_F(BatchRoutines, OwnRoadWalksSummariesAndWeights) {
  // The two folios of the day are built to separate what the later one replaces from what the
  // earlier one leaves: the second has no weight, no 4341 code and a lower level.
  Record a = folio("HC000001", kDate, "0800");
  a.put(h::DIAGNOSES, "K021J00 Z000");
  a.set(h::LEVEL_CODE, 2);
  a.put(h::CODE_4341, "R99X");
  a.set(h::WEIGHT, 725000);
  a.put(h::CONSULTATION_REASON, "PRIMERA");
  Record b = folio("HC000002", kDate, "0900");
  // The later folio replaces the whole table, blanks included: K021, J00 and Z000 all give way,
  // and the voucher ends with A000 and nine blank entries.
  b.put(h::DIAGNOSES, "A000    ");  // the second folio's ten entries, blank ones included
  b.set(h::LEVEL_CODE, 1);
  b.set(h::EXTERNAL_CAUSE, 2);
  b.put(h::CONSULTATION_REASON, "SEGUNDA");
  // A folio of the day before. Its Z999 must not reach the voucher, although its number is the
  // highest of the three.
  Record other = folio("HC000003", "20240409");
  other.put(h::DIAGNOSES, "Z999");
  folios({a, b, other});
  Record v = voucher();
  v.put(f::ESTAD_SAL_ESTAD, "3");
  vouchers({v});
  EXPECT_EQ(call_o().return_code(), "  ");
  Record s = stored();
  EXPECT_EQ(s.str(f::TABLA_DIAG_ESTAD).substr(0, 12), "A000        ");
  EXPECT_EQ(s.str(f::ESTAD_SAL_ESTAD), "2");  // level 2 forces it down from 3
  // This code comes from the first folio. The second has none, and its blank does not erase it;
  // the weight below is kept the same way.
  EXPECT_EQ(s.str(f::DIAG_MUER_ESTAD), "R99X");
  EXPECT_EQ(s.str(f::CAUSA_ESTAD), "02");
  EXPECT_EQ(s.str(f::PESO), "0725");
  EXPECT_EQ(s.str(f::HORA_ATEN_ESTAD), "0900");
  EXPECT_EQ(s.str(f::MOTIVO_CONSUL_RIPS), fit("SEGUNDA", 190));
  EXPECT_EQ(s.str(f::TIP_DIAG_ESTAD), "1");
  EXPECT_EQ(s.str(f::FECHA_SAL_ESTAD) + s.str(f::HORA_SALID_ESTAD), kDate + "0900");
  EXPECT_EQ(s.str(f::ORIG_RIPS), "HC   ");

  // Folio weights; note weights in grams, kilograms with one decimal.
  struct Weight {
    // A value of -1 in kilograms means that no note is laid and the folio's weight counts alone.
    long long history, kilograms, grams;
    const char* peso;
  };
  // 725 and 4999 are stored as they stand, while 725000 is divided by 1000. In a note, grams win
  // over kilograms: 3456 is 34.56 tenths and rounds to "0035", 3449 is 34.49 and gives "0034". 70
  // kilograms without grams become "0700", and 800 grams alone leave "0000".
  for (Weight w : {Weight{725, -1, 0, "0725"}, Weight{4999, -1, 0, "4999"}, Weight{725000, -1, 0, "0725"},
                   Weight{0, 0, 800, "0000"}, Weight{0, 0, 2500, "0025"}, Weight{0, 70, 0, "0700"},
                   Weight{0, 3, 3456, "0035"}, Weight{0, 3, 3449, "0034"}}) {
    Record fo = folio("HC000001");
    fo.set(h::WEIGHT, w.history);
    folios({fo});
    Record n = evolution("HC000001");
    // Turns the -1 of a row without a note into zero before it goes into the field; that record is
    // then not laid.
    n.set(e::WEIGHT, w.kilograms < 0 ? 0 : w.kilograms);
    n.set(e::WEIGHT_GRAMS, w.grams);
    evolutions(w.kilograms < 0 ? std::vector<Record>{} : std::vector<Record>{n});
    vouchers({voucher()});
    call_o();
    EXPECT_EQ(stored().str(f::PESO), w.peso) << w.history << " " << w.kilograms << " " << w.grams;
  }

  // A note whose first diagnosis is blank leaves the folio's; a skipped note
  // of the day still moves the record date and time; the evolution's level 3
  // raises the state again.
  Record n1 = evolution("HC000001", kDate, "1000");
  // B000 sits in the second entry while the first is blank. The first alone decides, so the note's
  // whole table is ignored.
  n1.put(e::diagnosis(2), "B000");
  n1.set(e::LEVEL_CODE, 3);
  // This note gives the discharge hour 1130 although its unit bars it. The attention hour stays at
  // 1000, from the last note that was really taken.
  Record n2 = evolution("HC000001", kDate, "1130");
  n2.set(e::SERVICE_UNIT, 1);  // skipped for a unit 02 voucher
  folios({a});
  evolutions({n1, n2});
  v = voucher();
  v.put(f::UNSERV, "02");
  v.put(f::HORA_SALID_ESTAD, "0000");
  vouchers({v});
  call_o();
  s = stored();
  EXPECT_EQ(s.str(f::TABLA_DIAG_ESTAD).substr(0, 12), "K021J00 Z000");
  EXPECT_EQ(s.str(f::ESTAD_SAL_ESTAD), "3");
  EXPECT_EQ(s.str(f::HORA_SALID_ESTAD), "1130");
  EXPECT_EQ(s.str(f::HORA_ATEN_ESTAD), "1000");
  EXPECT_EQ(s.str(f::TIP_DIAG_ESTAD), "2");
  EXPECT_EQ(s.str(f::ORIG_RIPS), "EVO  ");
}

TEST_F(BatchRoutines, OwnRoadPurposeChecksOfConfiguredClients) {
  // Folio and note both carry purpose 3 against the voucher's 5, so whichever list names the
  // company 900123456 makes its own kind of record drop out.
  Record fo = folio("HC000001");
  fo.set(h::PURPOSE, 3);
  Record n = evolution("HC000001");
  n.set(e::PURPOSE, 3);
  n.put(e::diagnosis(1), "J00 ");
  Record v = voucher("017000001", "990101");
  v.set(f::FINALID_ESTAD, 5);
  struct Case {
    const char* history_list;
    const char* evolution_list;
    const char* orig;
  };
  // The lists are separate and hold NITs parted by commas, in any position. With the company in
  // the history list alone the note is still taken; in both lists nothing is; in the evolution
  // list alone the folio remains as the origin.
  for (Case c : {Case{"", "", "EVO  "}, Case{"900123456,1", "", "EVO  "}, Case{"1,900123456", "900123456", "     "},
                 Case{"", "900123456", "HC   "}}) {
    settings::set("consult-batch-history-purpose-clients", c.history_list);
    settings::set("consult-batch-evolution-purpose-clients", c.evolution_list);
    folios({fo});
    evolutions({n});
    vouchers({v});
    call_o("017000001");
    EXPECT_EQ(stored("017000001").str(f::ORIG_RIPS), c.orig) << c.history_list << "/" << c.evolution_list;
  }
}

TEST_F(BatchRoutines, OwnRoadDefaultDiagnosesOfClientA) {
  settings::set("consult-default-diagnosis-client", std::to_string(kClientA));
  struct Case {
    const char* what;
    long long nit;
    const char* art;
    const char* espec;
    const char* unserv;
    const char* date;
    const char* first;  // the voucher's first diagnosis
    bool folio;         // a folio of the date with diagnosis K021
    const char* expected_first;
    const char* orig;
  };
  // The rows keep a pointer into this string, so it must live as long as the table does.
  const std::string nul(4, '\0');
  const Case cases[] = {
      {"K055 for 997103", kClientA, "997103", "   ", "01", kDate.c_str(), "    ", false, "K055", "EVO  "},
      {"K055 over four NUL bytes", kClientA, "997103", "   ", "01", kDate.c_str(), nul.c_str(), false, "K055", "EVO  "},
      {"no default over a diagnosis", kClientA, "997103", "   ", "01", kDate.c_str(), "A000", false, "A000", "     "},
      {"another company", 900123456, "997102", "   ", "01", kDate.c_str(), "    ", false, "    ", "     "},
      {"Z018 for 890202 of 021", kClientA, "890202", "021", "01", kDate.c_str(), "    ", false, "Z018", "EVO  "},
      {"Z124 over a folio's diagnosis", kClientA, "892901", "   ", "01", kDate.c_str(), "    ", true, "Z124", "EVO  "},
      {"Z012 for 997310", kClientA, "997310", "   ", "01", kDate.c_str(), "    ", false, "Z012", "EVO  "},
      {"Z532 for unit 02", kClientA, "890305", "   ", "02", kDate.c_str(), "    ", false, "Z532", "EVO  "},
      {"Z532 not on 27 December 2013", kClientA, "890305", "   ", "02", "20131227", "    ", false, "    ", "     "},
      {"Z532 on 31 December 2013", kClientA, "890305", "   ", "02", "20131231", "    ", false, "Z532", "EVO  "},
      {"Z532 on 23 December 2013", kClientA, "890305", "   ", "02", "20131223", "    ", false, "Z532", "EVO  "},
      {"Z532 not for unit 01", kClientA, "890305", "   ", "01", kDate.c_str(), "    ", false, "    ", "     "},
  };
  for (const Case& c : cases) {
    // The company record is laid anew for each row, since the default depends on its NIT matching
    // the setting.
    company(c.nit);
    Record v = voucher(kKey, c.art, c.date);
    v.put(f::ESPEC_ELAB, c.espec);
    v.put(f::UNSERV, c.unserv);
    // The length is given because the row with NUL bytes would otherwise read as an empty text.
    // For this reason each first diagnosis in the table has at least four characters.
    v.put(f::COD_DIAG_ESTAD(1), std::string_view(c.first, 4));
    vouchers({v});
    folios(c.folio ? std::vector<Record>{folio("HC000001", c.date)} : std::vector<Record>{});
    evolutions({}, c.date);
    EXPECT_EQ(call_o().return_code(), "  ") << c.what;
    Record s = stored();
    EXPECT_EQ(s.str(f::COD_DIAG_ESTAD(1)), std::string(c.expected_first, 4)) << c.what;
    EXPECT_EQ(s.str(f::ORIG_RIPS), c.orig) << c.what;
    if (std::string(c.orig) == "EVO  ") {
      // A default diagnosis marks the voucher as if a note had supplied it: origin "EVO  " and
      // diagnosis type 2, even where a folio of the day was present.
      EXPECT_EQ(s.str(f::TIP_DIAG_ESTAD), "2") << c.what;
    }
  }
}

TEST_F(BatchRoutines, OwnRoadMergeCountsNulEntriesAsEmpty) {
  // Voucher entries Z532, A000, NUL...: A000 stays, B000 takes the Z532
  // entry, C000 the first NUL entry.
  Record fo = folio("HC000001");
  fo.put(h::DIAGNOSES, "A000B000C000");
  folios({fo});
  Record v = voucher();
  // Two codes of four characters and 32 NUL bytes fill the table's 40 bytes, that is its ten
  // entries. The length must be explicit, as a plain literal would end at the first NUL.
  v.put(f::TABLA_DIAG_ESTAD, "Z532A000" + std::string(32, '\0'));
  vouchers({v});
  call_o();
  // The order follows the places that were free in the voucher, not the folio's order, so B000
  // comes before A000.
  EXPECT_EQ(stored().str(f::TABLA_DIAG_ESTAD).substr(0, 12), "B000A000C000");
}

// ---- consult-billing-batch-R ------------------------------------------------

TEST_F(BatchRoutines, InterpretationWindowLowersTheMonthAndKeepsTheDay) {
  // January goes back to December of the year before. The day is not corrected: "20210231" is no
  // calendar date, but as text it still lies between "20210228" and "20210301", which is all a
  // lower limit needs.
  EXPECT_EQ(clinical_billing::interpretation_window_start("20210115"), "20201215");
  EXPECT_EQ(clinical_billing::interpretation_window_start("20210331"), "20210231");
  EXPECT_EQ(clinical_billing::interpretation_window_start("20211231"), "20211131");
}

TEST_F(BatchRoutines, InterpretationsMarkTheFirstTenExaminationLines) {
  const std::string date = "20210331";
  Record v = voucher("012000001", "906317", date);
  v.put(f::ART(2), "902213");
  v.put(f::ART(3), "890305");  // not an examination
  v.put(f::ART(4), "903841");
  v.put(f::ART(5), "904903");
  v.put(f::ART(6), "906916");
  v.put(f::ART(7), "906916     01");  // a class in the code's last characters
  v.put(f::ART(11), "906249");        // never marked
  // A mark already in the voucher. None of the four notes that name 903841 offers a usable result,
  // so the "7" must survive.
  v.put(f::VLR_INTERP(4), "7");
  vouchers({v});
  struct Note {
    const char* folio;
    const char* date;
    const char* time;
    const char* type;
  };
  std::vector<Record> notes;
  // The newest folio first: its marks decide.
  Record n1 = evolution("00000009", "20210310", "1000");
  n1.put(e::TYPE, "1");
  // 902213 appears as items 2 and 3 of the same note; the mark of item 3, "5", is the one stored.
  n1 = result(result(result(n1, 1, "906317", '3'), 2, "902213", '2'), 3, "902213", '5');  // the later item decides
  n1 = result(n1, 4, "890305", '4');  // a line not in the list stays
  n1 = result(n1, 5, "906916", '6');
  n1 = result(n1, 6, "906249", '1');
  notes.push_back(n1);
  // This note is five days later than the first but has a lower folio number. The order goes by
  // folio, so 906317 keeps the "3" and does not become "8".
  Record n2 = evolution("00000008", "20210315", "1000");
  n2.put(e::TYPE, "2");
  n2 = result(result(n2, 1, "906317", '8'), 2, "903841", '9');  // 9 is no mark
  notes.push_back(n2);
  Record n3 = evolution("00000007", "20210301", "0800");
  n3.put(e::TYPE, "2");
  n3 = result(n3, 1, "904903", '2');
  notes.push_back(n3);
  // With the voucher on 31 March the window starts at "20210231", so 28 February falls just before
  // it, while the note of 1 March above is inside.
  Record outside = evolution("00000006", "20210228", "0800");
  outside.put(e::TYPE, "1");
  outside = result(outside, 1, "903841", '4');
  notes.push_back(outside);
  // The date is within the window and the result is a valid mark, so type "E" is the only reason
  // this note is passed over.
  Record scale = evolution("00000005", "20210320", "0800");
  scale.put(e::TYPE, "E");
  scale = result(scale, 1, "903841", '4');
  notes.push_back(scale);
  Record blank_results = evolution("00000004", "20210320", "0800");
  blank_results.put(e::TYPE, "1");
  blank_results.put(e::order_item(1), "903841");  // the item without a result
  notes.push_back(blank_results);
  evolutions(notes, date);
  EXPECT_EQ(call_r("012000001").return_code(), "  ");
  // Starts from the voucher as laid and adds the four marks expected. Comparing all the bytes also
  // proves that nothing else was changed.
  Record expected = v;
  expected.put(f::VLR_INTERP(1), "3");
  expected.put(f::VLR_INTERP(2), "5");
  expected.put(f::VLR_INTERP(5), "2");
  expected.put(f::VLR_INTERP(6), "6");
  EXPECT_EQ(stored("012000001").bytes(), expected.bytes());
}

TEST_F(BatchRoutines, InterpretationsUnderTheFolioPrefix) {
  const std::string date = "20210331";
  Record v = voucher("012000001", "906317", date);
  struct Case {
    const char* code_136;
    const char* folio;
    const char* mark;
  };
  // The prefix sets the highest folio to look at. Blank counts as 00, so 00999999 is used and
  // 01000001 is not. With 01 the limit is 01999999, and lower prefixes still count: 00000001 gives
  // its mark, 02000001 does not.
  for (Case c : {Case{"  ", "00999999", "3"}, Case{"  ", "01000001", " "}, Case{"01", "00000001", "3"},
                 Case{"01", "01999999", "3"}, Case{"01", "02000001", " "}}) {
    company(900123456, c.code_136);
    vouchers({v});
    Record n = evolution(c.folio, "20210310");
    n.put(e::TYPE, "1");
    evolutions({result(n, 1, "906317", '3')}, date);
    EXPECT_EQ(call_r("012000001").return_code(), "  ") << c.code_136 << c.folio;
    EXPECT_EQ(stored("012000001").str(f::VLR_INTERP(1)), c.mark) << c.code_136 << c.folio;
  }
  // Another patient's note, before and after ours, gives nothing.
  company(900123456, "00");
  vouchers({v});
  Record before = evolution("00000001", "20210310");
  // 52111221 and 52111223 are the direct neighbours of the test patient 52111222, so a walk that
  // ran past either end of his notes would meet them at once.
  before.put(e::ID_PACIENTE, "52111221");
  before.put(e::TYPE, "1");
  Record after = before;
  after.put(e::ID_PACIENTE, "52111223");
  evolutions({result(before, 1, "906317", '3'), result(after, 1, "906317", '3')}, date);
  call_r("012000001");
  EXPECT_EQ(stored("012000001").bytes(), v.bytes());
}

TEST_F(BatchRoutines, InterpretationsFailures) {
  EXPECT_EQ(call_r("012999999").return_code(), "01");
  EXPECT_EQ(call_r("012999999").file_message(), fit("NO EXISTE FACT", 70));
  // Only the year file of the voucher date is read.
  Record v = voucher("012000001", "906317", "20210115");
  vouchers({v});
  // The file for 2021 is removed, and its absence alone is enough for the failure.
  files::remove_file(evolutions_of("20210115"));
  auto b = call_r("012000001");
  EXPECT_EQ(b.return_code(), "35");
  EXPECT_EQ(b.file_message(), fit("NOM-HCEVO", 70));
  // 20 December is inside the window, which starts on 20201215 for this voucher. The note is left
  // out purely because it lies in the file for 2020.
  Record old = evolution("00000001", "20201220");
  old.put(e::TYPE, "1");
  evolutions({result(old, 1, "906317", '3')}, "20201220");  // the year before: not read
  evolutions({}, "20210115");
  EXPECT_EQ(call_r("012000001").return_code(), "  ");
  EXPECT_EQ(stored("012000001").bytes(), v.bytes());
}

// ---- commits while the batch's scan is open -----------------------------------

TEST_F(BatchRoutines, CommittedRewriteLetsOthersWriteWhileTheScanStaysOpen) {
  std::vector<Record> vs;
  // The three vouchers share one date and differ in key, so the scan by date meets them one after
  // the other.
  for (int i = 1; i <= 3; ++i) vs.push_back(voucher("01500000" + std::to_string(i)));
  vouchers(vs);
  folios({folio("HC000001")});
  Request req(nullptr, kCaller);
  File scan(req, rec::FACTURA_SERVICIOS, NameField(100, kVouchers));
  scan.open_input();
  scan.rec.clear();
  scan.rec.put(f::FECHA, kDate);
  // Positions on the second key using its first 8 bytes, the date. The record is cleared
  // beforehand so that nothing but the date is set in it.
  ASSERT_TRUE(scan.start(2, Relation::GreaterEqual, 8));
  int seen = 0;
  while (scan.next()) {
    ++seen;
    routines::HistoryConsultBillingOBlock b;
    b.set_server(kServer);
    b.set_directory(kDirectory);
    b.set_voucher_key(scan.rec.get(f::LLAVE));
    routines::HISTORY_CONSULT_BILLING_O(req, b);
    ASSERT_EQ(b.return_code(), "  ");
    // Ends the request's hold on the file after the rewrite while the scan keeps its place.
    // Without it the writer below would have to wait for this request and run out of its 300 ms.
    req.commit_writes();
    // Another request saves a voucher now, within a short wait for writers.
    std::string status;
    // The thread has a request scope and a file handle of its own, so it acts as a different user.
    // It is joined before the scan moves on, which keeps the order of steps fixed.
    std::thread other([&] {
      files::RequestScope scope;
      files::RecordFile file(rec::FACTURA_SERVICIOS.spec());
      Record w = voucher("015000009");
      status = std::string(file.open(kVouchers, files::OpenMode::InputOutput).str());
      // The first round adds voucher 015000009; from then on it exists, so later rounds rewrite
      // it.
      if (status == "00") status = std::string(seen == 1 ? file.write(w.data()).str() : file.rewrite(w.data()).str());
      file.close();
    });
    other.join();
    EXPECT_EQ(status.substr(0, 1), "0") << seen << " " << status;  // "02": the date is shared
  }
  // The new voucher has the same date and a higher key, so it lies ahead of the open scan, which
  // must reach it as its fourth record.
  EXPECT_EQ(seen, 4);  // the three vouchers and the one saved during the first
  // Voucher 015000009 is left out because the other thread lays it fresh again after the routine
  // has completed it.
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(stored("01500000" + std::to_string(i)).str(f::ORIG_RIPS), "HC   ");
}

}  // namespace
}  // namespace ips
