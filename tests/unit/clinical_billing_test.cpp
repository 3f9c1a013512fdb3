// The billing from clinical records through its routines' parameter blocks,
// on real files in a temp root: the consultation billing in its batch and
// remittance builds, the dental billing, the external cause from the
// patient's folios of an invoice (patient-prior-invoices-CB), the diagnosis
// merge, and the shapes of the clinical record layouts.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <cstring>
#include <functional>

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
#include "records/evolucion-odontologia.h"
#include "records/factura-servicios.h"
#include "records/historia-clinica.h"
#include "records/historia-detallada.h"
#include "records/historia-odontologia.h"
#include "routines/clinical-billing/clinical-billing-rules.h"
#include "routines/clinical-billing/dental-consult-billing.h"
#include "routines/clinical-billing/history-consult-billing.h"
#include "routines/clinical-billing/patient-prior-invoices-cb-external-cause.h"
#include "tests/unit/layout_shape.h"
#include "tests/unit/consult_billing_util.h"
#include "tests/unit/record_files_util.h"

namespace ips {
namespace {

using test::put_records;
using test::read_record;

namespace f = rec::factura_servicios;
namespace h = rec::historia_clinica;
namespace e = rec::evolucion_historia;
namespace ho = rec::historia_odontologia;
namespace eo = rec::evolucion_odontologia;
using routines::HistoryBuild;

using namespace test::consult;

// The two digits before the extension are the year, 24 for the default date. A test with another
// year has to lay the files of that year as well, as the 2013 voucher and the prior-invoice tests
// do.
const std::string kEvolutions = kData + "KQ-HCEVO24.S17";
const std::string kEvolutionText = kData + "KQ-DETEVO24.S17";
// The routines are called directly, with no request text and no handler. The endpoint is there
// just because a Request needs one.
const Endpoint kCaller{"clinical-billing-test", {}, frames::current(), nullptr};

// A consultation voucher of the demo patient with its first procedure.
Record voucher(std::string_view key = kKey, std::string_view art = "890201") { return consult_voucher(key, art); }

// The default time 0800 serves as a marker: a voucher whose attention time reads 0800 has taken
// this folio.
Record folio(std::string_view number, std::string_view date = kDate, std::string_view time = "0800") {
  return consult_folio(number, date, time);
}

// Two hours later than the default folio, so the time on the voucher tells which of the two
// sources was used.
Record evolution(std::string_view number, std::string_view date = kDate, std::string_view time = "1000") {
  return consult_evolution(number, date, time);
}

// Lays a whole company in a temporary root: catalogue, invoice files, one professional, one
// patient, one voucher, and folio and evolution files without records. A test replaces what it
// needs, calls the routine and reads the voucher back with stored().
class ClinicalBilling : public ConsultBillingRoot {
 protected:
  void SetUp() override {
    open_root("clinical-billing", kSettings);
    // A fatal assertion inside open_root ends that function only. Without this check the rest
    // would go on to write files in a root that was not set up.
    if (HasFatalFailure()) return;
    // The two marks the catalogue rule tells apart: 890201 has N and 890301 has S. Other codes
    // used by the tests are not in the catalogue, a third case that lets the voucher through.
    put_records(kData + "KQ-ARCHCUPS.DAT", rec::ARCHIVO_CUPS, {cups_entry("890201", "N"), cups_entry("890301", "S")});
    lay_invoice_and_details();
    put_records(kCompanyRoot + "KQ-ARCHPROF.DAT", rec::ARCHIVO_PROFESIONALES, {professional_77()});
    patient("F");
    vouchers({voucher()});
    folios({});
    // Empty but present. The routine opens the evolution files even when there is nothing to read,
    // and an absent one ends the call with 35.
    evolutions({});
    put_records(kEvolutionText, rec::EVOLUCION_DETALLADA, {});
  }

  // Every setting that the tests below change is in this list for open_root; a test that sets
  // another one should add its name here.
  static constexpr const char* kSettings[] = {
      "consult-default-diagnosis-client",    "consult-recoding-client",  "consult-history-purpose-client",
      "consult-routine-client",              "consult-evolution-purpose-client",
      "dental-eligibility-override-clients", "dental-flag-free-clients", "dental-z538-free-clients",
      "dental-coded-default-client"};

  void evolutions(const std::vector<Record>& v) { put_records(kEvolutions, rec::EVOLUCION_HISTORIA, v); }
  // The fill function works on a blank body of 19000 characters, so its positions count from the
  // start of the body and not of the record.
  void detail(std::string_view folio_number, std::string_view code, std::function<void(std::string&)> fill) {
    Record d(rec::HISTORIA_DETALLADA);
    d.clear();
    d.put(rec::historia_detallada::ID_PACIENTE, kPatientId);
    d.put(rec::historia_detallada::FOLIO, folio_number);
    d.put(rec::historia_detallada::DETAIL_CODE, code);
    std::string body(19000, ' ');
    fill(body);
    d.put(rec::historia_detallada::BODY, body);
    put_records(kData + "KQ-HCDETA-0.S17", rec::HISTORIA_DETALLADA, {d});
  }

  // Each call has a fresh block and a fresh request, so nothing but the files and the settings
  // passes from one call to the next.
  routines::HistoryConsultBillingBlock call(HistoryBuild build = HistoryBuild::Batch, std::string_view key = kKey) {
    auto b = voucher_block<routines::HistoryConsultBillingBlock>(key);
    Request req(nullptr, kCaller);
    routines::HISTORY_CONSULT_BILLING(req, b, build);
    return b;
  }
};

// ---- the consultation billing ----------------------------------------------

TEST_F(ClinicalBilling, ClassesTwoAndThreeOpenNothingAndTouchNoParameter) {
  std::filesystem::remove_all(root_);  // no file at all: any open would fail
  // The third character of the key is the class: 012000001 is class 2 and 013000001 class 3. With
  // the root gone, code 00 can only mean that the routine returned before its first open.
  for (const char* key : {"012000001", "013000001"}) {
    auto b = call(HistoryBuild::Batch, key);
    EXPECT_EQ(b.return_code(), "00");
    EXPECT_EQ(b.file_message(), std::string(70, ' '));
    EXPECT_EQ(b.notice(), std::string(37, ' '));
  }
}

TEST_F(ClinicalBilling, MissingVoucherAnswersNoExisteFactAndTheNextCallOpensAgain) {
  // Code 01 is the answer for a voucher that is not there, with a text in place of a file name.
  // Trouble with a file gives 35 instead, as the later tests show.
  for (HistoryBuild build : {HistoryBuild::Batch, HistoryBuild::Remittance}) {
    auto b = call(build, "015999999");
    EXPECT_EQ(b.return_code(), "01");
    EXPECT_EQ(b.file_message(), fit("NO EXISTE FACT", 70));
  }
  // The voucher file was closed: a call with a rewrite works.
  folios({folio("HC000001")});
  vouchers({voucher(kKey, "890301")});
  EXPECT_EQ(call().return_code(), "00");
  // The time in the next check shows that the folio was taken. The origin is written only along
  // with a summary, which needs a diagnosis.
  EXPECT_EQ(stored().str(f::ORIG_RIPS), "     ");  // no diagnosis: the summary is not applied
  EXPECT_EQ(stored().str(f::HORA_ATEN_ESTAD), "0800");
}

TEST_F(ClinicalBilling, CatalogueMarkNLeavesTheVoucherUnlessTheRemittanceFindsAnotherLine) {
  folios({folio("HC000001")});
  Record v = voucher(kKey, "890201");  // catalogue "N"
  vouchers({v});
  EXPECT_EQ(call().return_code(), "00");
  // The whole record is compared, so a rewrite that changed any other field would be noticed too.
  EXPECT_EQ(stored().bytes(), v.bytes());
  // The remittance looks at 30 lines: a blank line's code is not in the
  // catalogue, which lets the voucher through.
  EXPECT_EQ(call(HistoryBuild::Remittance).return_code(), "00");
  EXPECT_EQ(stored().str(f::HORA_ATEN_ESTAD), "0800");
  // Class 0 is never completed, class 1 without the catalogue.
  Record drug = voucher("010000001", "890301");
  // Code 890201 is marked N, which stops a consultation. Class 1 does not ask the catalogue, so
  // the batch build completes this one. The class 0 voucher has the S mark and is still left
  // alone.
  Record surgery = voucher("011000001", "890201");
  vouchers({drug, surgery});
  call(HistoryBuild::Batch, "010000001");
  EXPECT_EQ(stored("010000001").bytes(), drug.bytes());
  call(HistoryBuild::Batch, "011000001");
  EXPECT_EQ(stored("011000001").str(f::HORA_ATEN_ESTAD), "0800");
}

TEST_F(ClinicalBilling, FolioFillsTheVoucherAndTheHistorySummary) {
  // Two folios of the same date are merged, and the fields follow different rules: some keep the
  // last folio's value, some the highest, and some the last one that is not blank. The values
  // differ between the folios so that each rule shows.
  Record a = folio("HC000001");
  a.put(h::DIAGNOSES, "K021J00 ");
  a.put(h::DIAGNOSIS_TYPE, "3");
  a.set(h::EXTERNAL_CAUSE, 5);
  a.set(h::WEIGHT, 70500);  // grams: 71 kilograms, rounded
  a.set(h::MEASURE_A, 165);
  a.put(h::MEASURE_B, "120080");
  a.set(h::LEVEL_CODE, 2);
  a.put(h::CODE_4341, "R99X");
  a.put(h::HEMO_GLICOSILADA, "0065");
  a.put(h::CONSULTATION_REASON, "DOLOR DENTAL");
  a.put(h::INDICATOR_1118, "S");
  a.put(h::indicator_1145(2), "X");  // neither S nor N: not carried
  a.put(h::VISUAL_ACUITY_LEFT, "020040");
  Record b = folio("HC000002", kDate, "0930");  // a later folio: its dates win
  b.put(h::DIAGNOSES, "J00 ");
  b.set(h::LEVEL_CODE, 1);
  b.set(h::EXTERNAL_CAUSE, 13);  // every kept folio gives the cause: the last one's stays
  b.put(h::CONSULTATION_REASON, "CONTROL");
  Record other = folio("HC000003", "20240409");  // outside the window
  other.put(h::DIAGNOSES, "Z000");
  folios({a, b, other});
  Record v = voucher(kKey, "890301");
  // An entry with Z532 counts as free, so the diagnosis of the folio replaces it instead of going
  // into the next entry.
  v.put(f::COD_DIAG_ESTAD(1), "Z532");
  vouchers({v});

  EXPECT_EQ(call().return_code(), "00");
  Record s = stored();
  EXPECT_EQ(s.str(f::HORA_ATEN_ESTAD), "0930");
  // The last folio's diagnoses, into the Z532 entry.
  EXPECT_EQ(s.str(f::TABLA_DIAG_ESTAD).substr(0, 8), "J00     ");
  EXPECT_EQ(s.str(f::TIP_DIAG_ESTAD), "3");
  EXPECT_EQ(s.str(f::CAUSA_ESTAD), "13");
  EXPECT_EQ(s.str(f::PESO), "0071");
  EXPECT_EQ(s.str(f::TALLA), "165");
  EXPECT_EQ(s.str(f::TENS1) + s.str(f::TENS2), "120080");
  EXPECT_EQ(s.str(f::ESTAD_SAL_ESTAD), "2");  // the highest level of the folios
  // Given by the first folio alone. The blank field of the second does not erase it, unlike the
  // laboratory value below, where the zero of the last folio replaces 0065.
  EXPECT_EQ(s.str(f::DIAG_MUER_ESTAD), "R99X");
  EXPECT_EQ(s.str(f::HEMO_GLICOSILADA), "0000");  // the last folio's laboratory values
  EXPECT_EQ(s.str(f::MOTIVO_CONSUL_RIPS), fit("CONTROL", 190));
  EXPECT_EQ(s.str(f::SINTOM_RESPI), "S");
  // The X of the folio is dropped and the voucher stays blank, since only S or N may be carried.
  EXPECT_EQ(s.str(f::SINTOM_PIEL), " ");
  EXPECT_EQ(s.str(f::AGUD_VISUAL_OI), "020040");
  EXPECT_EQ(s.str(f::FECHA_SAL_ESTAD), kDate);
  EXPECT_EQ(s.str(f::HORA_SALID_ESTAD), "0930");
  EXPECT_EQ(s.str(f::ORIG_RIPS), "HC   ");
  // No detail was read: the voucher's own patient gives the sex.
  EXPECT_EQ(s.str(f::EMBAR_ESTAD), "4");
}

// Which folios a voucher takes: the unit, professional and client checks, in
// both routine builds.  A taken folio gives the voucher its time.
TEST_F(ClinicalBilling, FolioChecksOfUnitsProfessionalsAndClients) {
  struct Case {
    const char* what;
    const char* art;
    const char* unserv;
    const char* unit_35;
    long long professional;  // the folio's (77 has specialty 021)
    long long med_otr;
    const char* espec;
    const char* fecha;
    const char* client_c;
    const char* client_d;
    const char* key;
    long long purpose;  // the folio's; the voucher's is 5
    bool kept;
  };
  // Each group turns on one rule and differs in one or two values. The unit and professional cases
  // use a consultation key; the purpose rule needs class 7, as the last case shows: key kKey with
  // another purpose is still taken.
  const Case cases[] = {
      {"unit 01 folio, unit 02 voucher", "890305", "02", "01", 0, 0, "   ", kDate.c_str(), "", "", kKey.c_str(), 0, false},
      {"unit 01 folio, group 73", "735100", "02", "01", 0, 0, "   ", kDate.c_str(), "", "", kKey.c_str(), 0, true},
      {"unit 01 folio, unit 01 voucher", "890305", "01", "01", 0, 0, "   ", kDate.c_str(), "", "", kKey.c_str(), 0, true},
      {"own professional and specialty", "890305", "02", "00", 77, 77, "021", kDate.c_str(), "", "", kKey.c_str(), 0, true},
      {"another professional, unit 02", "890305", "02", "00", 77, 78, "021", kDate.c_str(), "", "", kKey.c_str(), 0, false},
      {"another professional, unit 01", "890305", "01", "00", 77, 78, "021", kDate.c_str(), "", "", kKey.c_str(), 0, true},
      {"another specialty", "890305", "01", "00", 77, 77, "022", kDate.c_str(), "", "", kKey.c_str(), 0, false},
      {"missing professional, blank specialty", "890305", "01", "00", 99, 0, "   ", kDate.c_str(), "", "", kKey.c_str(), 0, true},
      {"missing professional, a specialty", "890305", "01", "00", 99, 0, "021", kDate.c_str(), "", "", kKey.c_str(), 0, false},
      {"before December 2013", "890305", "01", "00", 77, 77, "022", "20131131", "", "", kKey.c_str(), 0, true},
      {"890701 is not checked", "890701", "01", "00", 77, 77, "022", kDate.c_str(), "", "", kKey.c_str(), 0, true},
      {"client C, other purpose", "890305", "01", "00", 0, 0, "   ", kDate.c_str(), "900123456", "", "017000001", 3, false},
      {"client C, same purpose", "890305", "01", "00", 0, 0, "   ", kDate.c_str(), "900123456", "", "017000001", 5, true},
      {"client D, other purpose", "890305", "01", "00", 0, 0, "   ", kDate.c_str(), "", "900123456", "017000001", 3, false},
      {"client C, consultation class", "890305", "01", "00", 0, 0, "   ", kDate.c_str(), "900123456", "", kKey.c_str(), 3, true},
  };
  // The evolution files are chosen by the year of the voucher's FECHA. The case dated 20131131
  // needs these two, or it would end with 35 and look like a rejected folio. That date is no
  // calendar day, just a number below 20131201.
  put_records(kData + "KQ-HCEVO13.S17", rec::EVOLUCION_HISTORIA, {});  // the year of the 2013 voucher
  put_records(kData + "KQ-DETEVO13.S17", rec::EVOLUCION_DETALLADA, {});
  for (HistoryBuild build : {HistoryBuild::Batch, HistoryBuild::Remittance}) {
    for (const Case& c : cases) {
      // Both settings are written for every case, empty ones too, so the client of one case does
      // not remain for the next.
      settings::set("consult-history-purpose-client", c.client_c);
      settings::set("consult-routine-client", c.client_d);
      Record fo = folio("HC000001");
      fo.put(h::UNIT_CODE_35, c.unit_35);
      fo.set(h::PROFESSIONAL, c.professional);
      fo.set(h::PURPOSE, c.purpose);
      folios({fo});
      Record v = voucher(c.key, c.art);
      v.put(f::FECHA, c.fecha);
      v.put(f::UNSERV, c.unserv);
      v.set(f::MED_OTR, c.med_otr);
      v.put(f::ESPEC_ELAB, c.espec);
      v.set(f::FINALID_ESTAD, 5);
      // The voucher is laid again for each case. Otherwise an 0800 written by an earlier case
      // would count as a folio taken now.
      vouchers({v});
      call(build, c.key);
      EXPECT_EQ(stored(c.key).str(f::HORA_ATEN_ESTAD) == "0800", c.kept)
          << c.what << (build == HistoryBuild::Batch ? " (batch)" : " (remittance)");
    }
  }
}

TEST_F(ClinicalBilling, PregnancyDefaultReadsTheVouchersPatientWhenNoDetailRan) {
  // The fixture's patient is F, which gives 4 in the summary test above. With M the same path must
  // give 9, read from the patient file because no folio detail was processed.
  patient("M");
  Record a = folio("HC000001");
  a.put(h::DIAGNOSES, "J00 ");
  folios({a});
  vouchers({voucher(kKey, "890301")});
  call();
  EXPECT_EQ(stored().str(f::EMBAR_ESTAD), "9");
}

TEST_F(ClinicalBilling, WindowOfGroupsSeventyThreeAndFourStartsFiveDaysBefore) {
  // The voucher is of 20240410 and its code starts with 73, so the window opens on 20240405. This
  // folio stands on the first day and counts; the one of 20240404 is a day too early.
  Record kept = folio("HC000001", "20240405");
  kept.put(h::DIAGNOSES, "K021");
  Record early = folio("HC000002", "20240404");
  early.put(h::DIAGNOSES, "Z000");
  folios({kept, early});
  vouchers({voucher(kKey, "735100")});  // not in the catalogue: handled
  call();
  Record s = stored();
  EXPECT_EQ(s.str(f::COD_DIAG_ESTAD(1)), "K021");
  EXPECT_EQ(s.str(f::FECHA_ING_ESTAD), "20240405");
}

TEST_F(ClinicalBilling, ScreeningOfTheYoungAndOfTheElderlyFromTheFolioDetails) {
  Record a = folio("HC000001");
  folios({a});
  Record v = voucher(kKey, "890301");
  // The age decides which screening is read: with 012 the answers of detail 9010 count, with 070
  // those of detail 9013.
  v.put(f::VLR_EDAD_ELAB, "012");
  vouchers({v});
  detail("HC000001", "9010", [](std::string& body) {
    // The answers are the 44 positions from 25 to 68, all N but one. The S at 60 is inside and
    // counts, while the one at 24 is just before the first answer and must not.
    body.replace(25, 44, std::string(44, 'N'));
    body[60] = 'S';
    body[24] = 'S';  // outside the answers
  });
  call();
  EXPECT_EQ(stored().str(f::CALC_VALE), "4");

  v.put(f::VLR_EDAD_ELAB, "070");
  vouchers({v});
  detail("HC000001", "9013", [](std::string& body) {
    for (int i = 0; i <= 24; ++i) body[static_cast<size_t>(i)] = '9';  // 22 items count, 3 do not
  });
  call();
  Record s = stored();
  EXPECT_EQ(s.str(f::CALC_MSNE_FIN), "98");  // 22 x 9 = 198, two digits kept
  // Blank again although the detail was read: at this age only the score is filled, and the answer
  // field of the young stays empty.
  EXPECT_EQ(s.str(f::CALC_VALE), " ");
}

TEST_F(ClinicalBilling, EvolutionSummaryOverTheHistorySummary) {
  // The folio and the notes disagree on cause and level, so the result shows which side wins: the
  // folio's cause 13 stays against 1, and the level is the highest of 3, 2 and 1.
  Record a = folio("HC000001", kDate, "0800");
  a.put(h::DIAGNOSES, "K021");
  a.set(h::EXTERNAL_CAUSE, 13);
  a.set(h::LEVEL_CODE, 3);
  folios({a});
  Record first = evolution("HC000001", kDate, "1000");
  first.put(e::DIAGNOSES, "K021J00 ");
  first.set(e::EXTERNAL_CAUSE, 1);
  first.set(e::LEVEL_CODE, 2);
  first.put(e::CODE_19719, "I10X");
  // With the plain weight at zero the grams are used. 3456 grams are taken to one decimal, 3.5,
  // and stand on the voucher as 0035, while the folio's weight in the earlier test is stored in
  // whole kilograms.
  first.set(e::WEIGHT, 0);
  first.set(e::WEIGHT_GRAMS, 3456);  // 3 kilograms; the value 3.5
  first.put(e::INDICATOR_19799, "N");
  Record second = evolution("HC000001", kDate, "1130");
  second.set(e::LEVEL_CODE, 1);
  second.put(e::DIAGNOSIS_TYPE, "1");
  Record other_day = evolution("HC000001", "20240411", "0700");
  other_day.put(e::DIAGNOSES, "Z999");
  evolutions({first, second, other_day});
  Record v = voucher(kKey, "890301");
  // Four NUL bytes are an empty entry just like four blanks. K021 has to go here, and J00 into the
  // entry after it.
  v.put(f::COD_DIAG_ESTAD(1), std::string(4, '\0'));
  vouchers({v});

  call();
  Record s = stored();
  EXPECT_EQ(s.str(f::TABLA_DIAG_ESTAD).substr(0, 8), "K021J00 ");
  EXPECT_EQ(s.str(f::CAUSA_ESTAD), "13");     // the folio's cause stays
  EXPECT_EQ(s.str(f::ESTAD_SAL_ESTAD), "3");  // the higher state stays
  EXPECT_EQ(s.str(f::DIAG_MUER_ESTAD), "I10X");
  // The second note gives type 1, a first diagnosis type that the routine does not leave as it is
  // once evolutions are applied; the voucher ends with 2.
  EXPECT_EQ(s.str(f::TIP_DIAG_ESTAD), "2");   // raised from "1"
  EXPECT_EQ(s.str(f::PESO), "0035");
  EXPECT_EQ(s.str(f::SINTOM_PIEL), "N");
  EXPECT_EQ(s.str(f::FECHA_ING_ESTAD), kDate);
  EXPECT_EQ(s.str(f::HORA_ATEN_ESTAD), "1130");
  EXPECT_EQ(s.str(f::HORA_SALID_ESTAD), "1130");  // the latest time of all the notes of the date
  EXPECT_EQ(s.str(f::ORIG_RIPS), "EVO  ");
}

TEST_F(ClinicalBilling, ProfessionalCheckSkipsButTheScaleAndTheNoticeRemain) {
  Record ev = evolution("HC000001");
  ev.put(e::TYPE, "E");
  // Professional 77 is the one in the register. With 99 the evolution is passed over, and so its
  // Z000 must not reach the voucher.
  ev.set(e::PROFESSIONAL, 99LL);  // not in the register
  ev.put(e::DIAGNOSES, "Z000");
  evolutions({ev});
  Record text(rec::EVOLUCION_DETALLADA);
  text.clear();
  // The text belongs to the evolution through its complete key plus the part number. Another key
  // would leave the four scores empty.
  text.put(rec::evolucion_detallada::EVOLUTION_KEY, ev.get(e::LLAVE));
  text.put(rec::evolucion_detallada::PART, "1");
  std::string lines(28500, ' ');
  // The four scores are three digits each, 45 positions apart from 42 on: 42, 87, 132 and 177.
  // Each has its own value, so an exchange between the fields would show.
  lines.replace(42, 3, "000");
  lines.replace(87, 3, "012");
  lines.replace(132, 3, "034");
  lines.replace(177, 3, "056");
  text.put(rec::evolucion_detallada::TEXT, lines);
  put_records(kEvolutionText, rec::EVOLUCION_DETALLADA, {text});
  Record v = voucher(kKey, "890202");  // group 89, checked
  v.put(f::ESPEC_ELAB, "021");
  vouchers({v});

  auto b = call();
  EXPECT_EQ(b.return_code(), "00");
  // The notice is a channel of its own: it has 01 and a text while the return code remains 00,
  // because the call did finish and rewrite the voucher.
  EXPECT_EQ(b.notice(), "01" + fit("NO EXISTE PROFESIONAL", 35));
  Record s = stored();
  EXPECT_EQ(s.str(f::PT_TIPICA_MG) + s.str(f::PT_TIPICA_MF) + s.str(f::PT_TIPICA_AL) + s.str(f::PT_TIPICA_PS),
            "000012034056");
  EXPECT_EQ(s.str(f::COD_DIAG_ESTAD(1)), "    ");  // the evolution itself was skipped
  EXPECT_EQ(s.str(f::ORIG_RIPS), "EVO  ");
}

TEST_F(ClinicalBilling, EndRulesOfTheConfiguredClients) {
  settings::set("consult-default-diagnosis-client", "900123456");
  struct Case {
    const char* art;
    const char* first;  // the voucher's first diagnosis
    const char* expected;
  };
  // A default is given only if the first diagnosis is blank or NUL, and it depends on the
  // procedure: 997103 gives K055, but with J00 already there nothing changes.
  for (const Case& c : {Case{"997103", "    ", "K055"}, Case{"997103", "\0\0\0\0", "K055"},
                        Case{"997103", "J00 ", "J00 "}, Case{"892901", "    ", "Z124"}, Case{"997310", "    ", "Z012"},
                        Case{"890204", "    ", "Z532"}}) {
    Record v = voucher(kKey, c.art);
    // The length of four is needed for the NUL case; taken as a plain C string it would end at its
    // first byte and be empty.
    v.put(f::COD_DIAG_ESTAD(1), std::string_view(c.first, 4));
    v.put(f::UNSERV, "02");
    vouchers({v});
    call();
    EXPECT_EQ(stored().str(f::COD_DIAG_ESTAD(1)), c.expected) << c.art << " " << c.first;
  }
  // Client D in the routine builds only.
  settings::set("consult-default-diagnosis-client", "");
  settings::set("consult-routine-client", "900123456");
  vouchers({voucher(kKey, "950601")});
  call();
  EXPECT_EQ(stored().str(f::COD_DIAG_ESTAD(1)), "Z010");
  // Client B recodes a Z539 voucher.
  settings::set("consult-recoding-client", "900123456");
  Record v = voucher(kKey, "890301");
  v.put(f::COD_DIAG_ESTAD(1), "Z539");
  vouchers({v});
  call();
  // Two fields of two digits read together: cause 10 and purpose 13. The recoding looks at the
  // Z539 already on the voucher and not at a folio.
  EXPECT_EQ(stored().str(f::CAUSA_ESTAD) + stored().str(f::FINALID_ESTAD), "1013");
}

TEST_F(ClinicalBilling, RemittanceBuildTakesTheCauseOfTheInvoicesFoliosAndKeepsTheDate) {
  Record a = folio("HC000001", "20240301");  // outside the window, but of the invoice
  // The account links the folio to the voucher's invoice. The search for the cause goes by invoice
  // and year, so a folio of March counts for a voucher of April.
  a.put(h::ACCOUNT, "A000123");
  a.set(h::EXTERNAL_CAUSE, 2);
  folios({a});
  Record ev = evolution("HC000001");
  ev.put(e::DIAGNOSES, "J00 ");
  evolutions({ev});
  // The search for the cause goes through the class files 0 to 7, so all eight must exist even
  // without records. Taking away the first one below is enough to end the call.
  for (int d = 0; d <= 7; ++d)
    put_records(kCompanyRoot + "KQ-FACSA-" + char('0' + d) + ".DAT", rec::FACTURA_SERVICIOS, {});
  Record v = voucher(kKey, "890301");
  v.put(f::HORA_ATEN_ESTAD, "0700");
  vouchers({v});

  EXPECT_EQ(call(HistoryBuild::Remittance).return_code(), "00");
  Record s = stored();
  EXPECT_EQ(s.str(f::CAUSA_ESTAD), "02");
  EXPECT_EQ(s.str(f::HORA_ATEN_ESTAD), "0700");  // the voucher has its date: kept

  // A failure of the cause search is the routine's own.
  files::remove_file(kCompanyRoot + "KQ-FACSA-0.DAT");
  vouchers({v});
  auto b = call(HistoryBuild::Remittance);
  EXPECT_EQ(b.return_code(), "35");
  // The failure comes from the inner search and reaches the caller unchanged: its message is the
  // file's internal name, not a path as with the evolution file. The voucher must be exactly as
  // before, since the call stops ahead of the rewrite.
  EXPECT_EQ(b.file_message(), fit("NOM-SALUD", 70));
  EXPECT_EQ(stored().bytes(), v.bytes());
}

TEST_F(ClinicalBilling, RemittanceBuildDatesTenProceduresByTheDischarge) {
  Record a = folio("HC000001");
  a.put(h::DIAGNOSES, "K021");
  // A discharge two days after the folio. For code 100100 the remittance build writes this date
  // and time, and the batch build keeps the folio's own 20240410 and 0800.
  a.put(h::DATE_4329, "20240412");
  a.put(h::TIME_4337, "1745");
  folios({a});
  vouchers({voucher(kKey, "100100")});
  call(HistoryBuild::Remittance);
  EXPECT_EQ(stored().str(f::FECHA_SAL_ESTAD) + stored().str(f::HORA_SALID_ESTAD), "202404121745");
  // Laid again without the discharge, so that the batch result does not rest on what the
  // remittance build has just written.
  vouchers({voucher(kKey, "100100")});
  call(HistoryBuild::Batch);
  EXPECT_EQ(stored().str(f::FECHA_SAL_ESTAD) + stored().str(f::HORA_SALID_ESTAD), "202404100800");
}

TEST_F(ClinicalBilling, FileFailureGivesTheStatusAndTheNameAndClosesTheFiles) {
  // Removed after SetUp made it, so the files that the routine opens before this one are already
  // open when the failure comes. They must be closed again for the next call to work.
  files::remove_file(kEvolutions);
  vouchers({voucher(kKey, "890301")});
  auto b = call(HistoryBuild::Batch);
  EXPECT_EQ(b.return_code(), "35");
  EXPECT_EQ(b.file_message(), fit(kEvolutions, 70));
  // Nothing stays open or locked: the next call completes the voucher.
  evolutions({});
  folios({folio("HC000001")});
  vouchers({voucher(kKey, "890301")});
  EXPECT_EQ(call().return_code(), "00");
  EXPECT_EQ(stored().str(f::HORA_ATEN_ESTAD), "0800");
}

TEST_F(ClinicalBilling, CompanyDirectoryThatLeavesTheShareNamesNoFile) {
  routines::HistoryConsultBillingBlock b;
  b.set_server(kServer);
  // The path would climb out of the share, so no file name is formed and nothing can be opened.
  // The answer has the 35 of an absent file, but the message is the internal name, as there is no
  // path to show.
  b.set_directory("\\..\\OTRA");
  b.set_voucher_key(kKey);
  Request req(nullptr, kCaller);
  routines::HISTORY_CONSULT_BILLING(req, b, HistoryBuild::Batch);
  EXPECT_EQ(b.return_code(), "35");
  EXPECT_EQ(b.file_message(), fit("NOM-USUAR-ECBL-LNK", 70));
}

// ---- the diagnosis merge ----------------------------------------------------

TEST(DiagnosisMerge, FreeEntriesPresentCodesAndBlankCodes) {
  struct Case {
    std::string voucher, list, want;
    clinical_billing::DiagnosisSlots slots;
  };
  using clinical_billing::DiagnosisSlots;
  // A string literal would stop at its first NUL, so the four bytes are built by count.
  std::string nul(4, '\0');
  // The table has ten entries of four characters. In the first case K021 replaces Z532 and J00 is
  // not repeated; in the second Z532 is an ordinary code, so K021 goes to the third entry. A full
  // table without a free entry stays as it is.
  std::vector<Case> cases = {
      {"Z532J00 ", "K021J00 ", "K021J00 ", DiagnosisSlots::Z532Free},
      {"Z532J00 ", "K021J00 ", "Z532J00 K021", DiagnosisSlots::Empty},
      {"A000B000C000D000E000F000G000H000I000J000", "K021", "A000B000C000D000E000F000G000H000I000J000",
       DiagnosisSlots::Z532Free},
      // A blank code blanks a Z532 or NUL entry when no entry is blank.
      {"A000B000C000D000E000F000G000H000I000Z532", "", "A000B000C000D000E000F000G000H000I000    ",
       DiagnosisSlots::Z532Free},
      {"A000" + nul, "K021", "A000K021", DiagnosisSlots::Empty},
  };
  for (const Case& c : cases) {
    Record v(rec::FACTURA_SERVICIOS);
    v.clear();
    v.put(f::TABLA_DIAG_ESTAD, c.voucher);
    // The list is filled up to forty characters, ten codes, so a short list also brings blank
    // codes. Those are what clears the Z532 in the fourth case.
    clinical_billing::merge_diagnoses(v, fit(c.list, 40), c.slots);
    EXPECT_EQ(v.str(f::TABLA_DIAG_ESTAD), fit(c.want, 40)) << c.voucher << " + " << c.list;
  }
}

// ---- patient-prior-invoices-CB ----------------------------------------------

class PriorInvoices : public ClinicalBilling {
 protected:
  // The year chooses the folios that count and also the evolution file to open, so a test with
  // another year must lay that file first.
  routines::PatientPriorInvoicesBlock cb(std::string_view year = "2024") {
    routines::PatientPriorInvoicesBlock b;
    b.set_server(kServer);
    b.set_directory(kDirectory);
    b.set_invoice("A000123");
    b.set_patient(kPatientId);
    b.set_year(year);
    Request req(nullptr, kCaller);
    routines::PATIENT_PRIOR_INVOICES_CB(req, b);
    return b;
  }
  // The digit in the file name is the class, the same as the third character of the keys stored in
  // it.
  void class_file(int d, const std::vector<Record>& v) {
    put_records(kCompanyRoot + "KQ-FACSA-" + char('0' + d) + ".DAT", rec::FACTURA_SERVICIOS, v);
  }
  Record in_class_file(int d, std::string_view key) {
    return read_record(kCompanyRoot + "KQ-FACSA-" + char('0' + d) + ".DAT", rec::FACTURA_SERVICIOS, key);
  }
};

TEST_F(PriorInvoices, LastFolioOfTheInvoiceAndYearWinsAndTheFirstVoucherTakesIt) {
  Record a = folio("HC000001", "20240105");
  a.put(h::ACCOUNT, "A000123");
  a.set(h::EXTERNAL_CAUSE, 13);
  Record b = folio("HC000002", "20240205");
  b.put(h::ACCOUNT, "A000123");
  // This cause is the expected one: it is the last folio of the invoice that has a cause. The
  // later one has zero, and the one after it belongs to another invoice.
  b.set(h::EXTERNAL_CAUSE, 1);
  Record zero = folio("HC000003", "20240305");  // no cause: passed over
  zero.put(h::ACCOUNT, "A000123");
  Record other = folio("HC000004", "20240405");
  other.put(h::ACCOUNT, "A000999");
  other.set(h::EXTERNAL_CAUSE, 5);
  folios({a, b, zero, other});
  evolutions({});
  for (int d = 0; d <= 7; ++d) class_file(d, {});
  Record lab = voucher("012000001");  // class 2: passed over
  Record first = voucher("015000001");
  Record second = voucher("015000002");
  class_file(2, {lab});
  class_file(3, {first, second});
  // The voucher that takes the cause is in file 3, where the search ends. If the routine went on
  // to file 4 the call would answer 35.
  files::remove_file(kCompanyRoot + "KQ-FACSA-4.DAT");  // never opened

  auto r = cb();
  EXPECT_EQ(r.return_code(), "00");
  EXPECT_EQ(r.found_cause(), "01");
  EXPECT_EQ(in_class_file(3, "015000001").str(f::CAUSA_ESTAD), "01");
  // Only the first eligible voucher is rewritten; the second in the same file keeps its zero
  // cause.
  EXPECT_EQ(in_class_file(3, "015000002").str(f::CAUSA_ESTAD), "00");
  EXPECT_EQ(in_class_file(2, "012000001").bytes(), lab.bytes());
}

TEST_F(PriorInvoices, NoFolioOfTheYearGivesZeroAndAMissingFileStops) {
  Record a = folio("HC000001", "20230105");
  a.put(h::ACCOUNT, "A000123");
  a.set(h::EXTERNAL_CAUSE, 13);
  folios({a});
  // Needed by the call for 2023 further down. The call for 2022 has no such file and must stop
  // there.
  put_records(kData + "KQ-HCEVO23.S17", rec::EVOLUCION_HISTORIA, {});
  for (int d = 0; d <= 7; ++d) class_file(d, {});
  Record v = voucher("015000001");
  // A cause that is already present. With no folio in 2024 the search gives 00, and writing that
  // would wipe out the 7.
  v.set(f::CAUSA_ESTAD, 7);
  class_file(5, {v});
  auto r = cb("2024");
  EXPECT_EQ(r.return_code(), "00");
  EXPECT_EQ(r.found_cause(), "00");
  EXPECT_EQ(in_class_file(5, "015000001").str(f::CAUSA_ESTAD), "07");  // not rewritten
  // The same folio and files with the right year give 13, so the 00 before came from the year and
  // not from the invoice or the patient.
  EXPECT_EQ(cb("2023").found_cause(), "13");

  // The evolution file of the year is opened: a missing one stops the call.
  auto missing = cb("2022");
  EXPECT_EQ(missing.return_code(), "35");
  EXPECT_EQ(missing.file_message(), fit(kData + "KQ-HCEVO22.S17", 70));
}

TEST_F(PriorInvoices, TheYearSlotIsTheRelativeNamesNeverTheServers) {
  // The server name holds X1, the same two characters that mark the year in KQ-HCEVOX1.S17.
  // Replacing them in the full path would turn the server into SRV24 and no file would be found,
  // so the year must go into the relative name only.
  const std::string server = "\\\\SRVX1\\SHARE";
  const std::string data = server + "\\PROG\\DATOS\\";
  const std::string control = server + "\\EMPRESA1\\CONTROL\\";
  Record c(rec::ARCHIVO_USUARIOS);
  c.initialize();
  // The fixture's files stand under another server, so each file the routine opens is laid again
  // here. A file sought elsewhere would give 35.
  put_records(control + "KQ-ARCHUSU.DAT", rec::ARCHIVO_USUARIOS, {c});
  put_records(data + "KQ-HCAPER.S17", rec::HISTORIA_CLINICA, {});
  put_records(data + "KQ-HCEVO24.S17", rec::EVOLUCION_HISTORIA, {});
  for (int d = 0; d <= 7; ++d)
    put_records(control + "KQ-FACSA-" + char('0' + d) + ".DAT", rec::FACTURA_SERVICIOS, {});
  routines::PatientPriorInvoicesBlock b;
  b.set_server(server);
  b.set_directory(kDirectory);
  b.set_invoice("A000123");
  b.set_patient(kPatientId);
  b.set_year("2024");
  Request req(nullptr, kCaller);
  routines::PATIENT_PRIOR_INVOICES_CB(req, b);
  EXPECT_EQ(b.return_code(), "00") << b.file_message();
  // There are no folios, so no cause is found. What counts is that every file was opened under the
  // unchanged server name.
  EXPECT_EQ(b.found_cause(), "00");
}

// ---- the dental billing -----------------------------------------------------

class DentalBilling : public ClinicalBilling {
 protected:
  void SetUp() override {
    ClinicalBilling::SetUp();
    // Both dental files must exist, even empty: without the evolutions the routine answers 35.
    dental_folios({});
    dental_evolutions({});
  }
  void dental_folios(const std::vector<Record>& v) { put_records(kData + "KQ-HISOD.S17", rec::HISTORIA_ODONTOLOGIA, v); }
  void dental_evolutions(const std::vector<Record>& v) {
    put_records(kData + "KQ-ODEVO.S17", rec::EVOLUCION_ODONTOLOGIA, v);
  }
  // The time 0815 differs from the times of the dental evolutions, so the voucher shows which of
  // the two gave it.
  static Record dental_folio(std::string_view number, std::string_view date = kDate) {
    Record r(rec::HISTORIA_ODONTOLOGIA);
    r.initialize();
    r.put(ho::ID_PACIENTE, kPatientId);
    r.put(ho::FOLIO, number);
    r.put(ho::DATE, date);
    r.put(ho::TIME, "0815");
    return r;
  }
  static Record dental_evolution(std::string_view number, std::string_view time, std::string_view date = kDate) {
    Record r(rec::EVOLUCION_ODONTOLOGIA);
    r.initialize();
    r.put(eo::ID_PACIENTE, kPatientId);
    r.put(eo::FOLIO, number);
    r.put(eo::DATE, date);
    r.put(eo::TIME, time);
    r.put(eo::KEY_SUFFIX, "0001");
    return r;
  }
  routines::DentalConsultBillingBlock dental(routines::DentalBuild build = routines::DentalBuild::Batch,
                                             std::string_view key = kKey) {
    routines::DentalConsultBillingBlock b;
    b.set_server(kServer);
    b.set_directory(kDirectory);
    b.set_voucher_key(key);
    // The routine leaves the code alone when all goes well. Two blanks therefore mean success in
    // the dental tests, and only a failure writes 35 over them.
    std::memset(b.code, ' ', 2);  // the batch presets blanks
    Request req(nullptr, kCaller);
    routines::DENTAL_CONSULT_BILLING(req, b, build);
    return b;
  }
};

TEST_F(DentalBilling, FolioAndEvolutionsOfTheDateCompleteTheVoucher) {
  Record early = dental_folio("OD000001");
  early.put(ho::DIAGNOSES, "K000");
  Record late = dental_folio("OD000002");
  late.put(ho::DIAGNOSES, "K021K050");
  late.set(ho::EXTERNAL_CAUSE, 0);
  late.set(ho::STAFF_TYPE, 3);
  late.put(ho::CONSULTATION_REASON, "CONTROL ODONTOLOGICO");
  dental_folios({early, late});
  // The evolutions are read from the last folio of the date on. This one has the right date but
  // hangs from OD000001, so its Z999 must not appear.
  Record of_early = dental_evolution("OD000001", "0900");  // before the last folio: not read
  of_early.put(eo::DIAGNOSES, "Z999");
  Record ev = dental_evolution("OD000002", "0930");
  ev.put(eo::DIAGNOSES, "K021K081Z538");
  ev.set(eo::PROCEDURE_TYPE, 2);
  ev.put(eo::FLUOROSIS, "1");
  ev.set(eo::STAFF_TYPE, 4);
  Record other_day = dental_evolution("OD000002", "1000", "20240411");
  other_day.put(eo::DIAGNOSES, "Z888");
  dental_evolutions({of_early, ev, other_day});
  settings::set("dental-z538-free-clients", "900123456");
  Record v = voucher(kKey, "890301");
  v.put(f::TIP_DIAG_ESTAD, "1");
  vouchers({v});

  auto b = dental();
  EXPECT_EQ(b.return_code(), "  ");  // the caller's preset
  Record s = stored();
  // The folio's list replaces what the evolutions collected.
  EXPECT_EQ(s.str(f::TABLA_DIAG_ESTAD).substr(0, 16), "K021K050        ");
  EXPECT_EQ(s.str(f::CAUSA_ESTAD), "13");  // no cause given: general illness on a consultation
  // The folio gives 3 and the evolution 4. Here the evolution wins, the other way round from the
  // diagnoses.
  EXPECT_EQ(s.str(f::PERSONAL_ELAB), "4");
  EXPECT_EQ(s.str(f::TIPO_PROC_ESTAD), "2");
  EXPECT_EQ(s.str(f::FLUOROSIS), "1");
  EXPECT_EQ(s.str(f::TIP_DIAG_ESTAD), "2");
  EXPECT_EQ(s.str(f::HORA_ATEN_ESTAD), "0930");
  EXPECT_EQ(s.str(f::MOTIVO_CONSUL_RIPS), fit("CONTROL ODONTOLOGICO", 190));
  EXPECT_EQ(s.str(f::FECHA_ACCID_RIPS), "00000000");  // the routine does not date the accident
  EXPECT_EQ(s.str(f::ORIG_RIPS), "EV-OD");
}

TEST_F(DentalBilling, ClassesFlagsAndTheCatalogue) {
  Record fo = dental_folio("OD000001");
  fo.put(ho::DIAGNOSES, "K021");
  dental_folios({fo});
  struct Case {
    const char* key;
    const char* art;
    const char* override_clients;
    bool completed;
  };
  // Class 0 and class 2 are left alone. Class 1 passes even with a code marked N; class 5 is
  // stopped by that mark, but passes with 890303, which has no catalogue entry. The client with
  // the override is still not completed in class 4.
  for (const Case& c : {Case{"010000001", "890301", "", false}, Case{"012000001", "890301", "", false},
                        Case{"011000001", "890201", "", true}, Case{"015000001", "890201", "", false},
                        Case{"015000001", "890303", "", true}, Case{"014000001", "890201", "900123456", false}}) {
    settings::set("dental-eligibility-override-clients", c.override_clients);
    Record v = voucher(c.key, c.art);
    vouchers({v});
    dental(routines::DentalBuild::Remittance, c.key);
    // A completed voucher is recognised by its origin HC-OD, written when a dental folio was used
    // and no evolution.
    EXPECT_EQ(stored(c.key).str(f::ORIG_RIPS) == "HC-OD", c.completed) << c.key << " " << c.art;
  }
  // A promotion voucher takes only flagged records, unless the client is flag-free.
  vouchers({voucher("017000001", "890301")});
  dental(routines::DentalBuild::Batch, "017000001");
  // The folio has a diagnosis but no billing flag, so this class ignores it. With the client made
  // flag-free, the same folio is taken and the cause becomes 15.
  EXPECT_EQ(stored("017000001").str(f::ORIG_RIPS), "     ");
  settings::set("dental-flag-free-clients", "900123456");
  dental(routines::DentalBuild::Batch, "017000001");
  EXPECT_EQ(stored("017000001").str(f::CAUSA_ESTAD), "15");
}

TEST_F(DentalBilling, CodedDefaultAndFailures) {
  settings::set("dental-coded-default-client", "900123456");
  Record ev = dental_evolution("OD000001", "0930");
  // The flag lets a class 7 voucher take this evolution. It has no diagnosis, so the first entry
  // remains free for the default of code 997310, Z012.
  ev.put(eo::BILLING_FLAG, "S");
  dental_evolutions({ev});
  vouchers({voucher("017000001", "997310")});
  dental(routines::DentalBuild::Batch, "017000001");
  EXPECT_EQ(stored("017000001").str(f::COD_DIAG_ESTAD(1)), "Z012");
  EXPECT_EQ(stored("017000001").str(f::ORIG_RIPS), "EV-OD");

  files::remove_file(kData + "KQ-ODEVO.S17");
  auto b = dental(routines::DentalBuild::Batch, "017000001");
  EXPECT_EQ(b.return_code(), "35");
  // The dental routine names this file by its internal name and not by its path, unlike the
  // consultation routine with its evolution file.
  EXPECT_EQ(b.file_message(), fit("NOM-EVOODONTO-LNK", 70));
  dental_evolutions({});
  // Once the file is back, the same call succeeds and leaves the blanks of the preset, so the
  // failed call kept nothing open.
  EXPECT_EQ(dental(routines::DentalBuild::Batch, "017000001").return_code(), "  ");
}

// ---- layouts ----------------------------------------------------------------

class ClinicalLayoutShape : public ::testing::TestWithParam<Shape> {};
// One body for all six layouts; a wrong length, key or file name is reported for the layout that
// has it.
TEST_P(ClinicalLayoutShape, LengthKeysAndFile) { expect_shape(GetParam()); }
// The X1 in the evolution names and the X in the detail name are places filled when the file is
// opened: the tests above lay KQ-HCEVO24.S17 and KQ-HCDETA-0.S17 for them. The key positions
// follow the order in which reads refer to them by number, so that order matters too.
INSTANTIATE_TEST_SUITE_P(
    Clinical, ClinicalLayoutShape,
    ::testing::Values(
        Shape{&rec::HISTORIA_CLINICA, "HISTORIA-CLINICA", 22000,
              {{0, 23, false}, {15, 8, true}, {23, 8, true}, {41, 10, true}, {4285, 1, true}},
              "PROG\\DATOS\\KQ-HCAPER.S17"},
        Shape{&rec::EVOLUCION_HISTORIA, "EVOLUCION-HISTORIA", 23696,
              {{0, 39, false}, {15, 8, true}, {23, 8, true}, {40, 10, true}}, "PROG\\DATOS\\KQ-HCEVOX1.S17"},
        Shape{&rec::HISTORIA_DETALLADA, "HISTORIA-DETALLADA", 21027, {{0, 27, false}, {15, 8, true}},
              "PROG\\DATOS\\KQ-HCDETA-X.S17"},
        Shape{&rec::EVOLUCION_DETALLADA, "EVOLUCION-DETALLADA", 32000,
              {{0, 40, false}, {15, 8, true}, {23, 8, true}}, "PROG\\DATOS\\KQ-DETEVOX1.S17"},
        Shape{&rec::HISTORIA_ODONTOLOGIA, "HISTORIA-ODONTOLOGIA", 18000,
              {{0, 23, false}, {15, 8, true}, {23, 8, true}, {39, 10, true}, {12301, 1, true}},
              "PROG\\DATOS\\KQ-HISOD.S17"},
        Shape{&rec::EVOLUCION_ODONTOLOGIA, "EVOLUCION-ODONTOLOGIA", 25002,
              {{0, 39, false}, {15, 8, true}, {23, 8, true}, {40, 10, true}}, "PROG\\DATOS\\KQ-ODEVO.S17"}));

}  // namespace
}  // namespace ips
