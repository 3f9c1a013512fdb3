// The Resolution 4505 build's routines through their call blocks on real
// files of a temp root: the work-record numbering (prevention-report-build-N),
// the growth-table lookup (MAT-DESA), the history flag (consult-billing-batch-TSH),
// the laboratory and cytology completions (consult-billing-batch-L,
// history-consult-billing-IT) and the newborn screening lookups
// (patient-prior-invoices-RR, -R2); and the reading of a return code.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frame/endpoint.h"
#include "platform/files/windows_name.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-resol4505.h"
#include "records/evolucion-historia.h"
#include "records/factura-servicios.h"
#include "records/historia-clinica.h"
#include "records/historia-detallada.h"
#include "records/tablas-oms.h"
#include "routines/statutory/consult-billing-batch-l-laboratory-result-completion.h"
#include "routines/statutory/consult-billing-batch-tsh-history-flag-lookup.h"
#include "routines/statutory/history-consult-billing-it-cytology-result-completion.h"
#include "routines/statutory/mat-desa-growth-table-lookup.h"
#include "routines/statutory/patient-prior-invoices-rr-newborn-screening-voucher.h"
#include "routines/statutory/prevention-report-build-n-work-record-numbering.h"
#include "routines/statutory/prevention-routine-kit.h"
#include "tests/unit/consult_billing_util.h"
#include "tests/unit/record_files_util.h"

namespace ips {
namespace {

using test::put_records;
using test::read_record;
using namespace test::consult;
namespace f = rec::factura_servicios;
namespace h = rec::historia_clinica;
namespace e = rec::evolucion_historia;
namespace w = rec::resol4505;

const Endpoint kCaller{"prevention-routines-test", {}, frames::current(), nullptr};
const std::string kWork = kData + "RS20240323456.DAT";

// Copies into a string of its own, so the result can be kept or compared after the block or
// temporary it came from is gone.
std::string trimmed(const std::string& s) { return std::string(rtrim(s)); }

// Fills the two fields that tell a routine which company to work on. It is a template because the
// call blocks are separate types that share just the member names; both members must be arrays,
// since sizeof gives the field width. The growth-table block is not passed here, as its test sets
// a server and an index alone.
template <class Block>
void address(Block& b) {
  move_text(b.server, sizeof b.server, kServer);
  move_text(b.directory, sizeof b.directory, kDirectory);
}

// Gives every test below a root opened anew under the same name, then the helpers to lay files and
// read them back. A test lays the files it needs itself, so a file it leaves out can serve as the
// missing-file case.
class PreventionRoutines : public ConsultBillingRoot {
 protected:
  void SetUp() override { open_root("prevention", {}, 0); }
  // The group and number are written twice: joined in ID and apart in LLAVE_EPS and CONSENC. Keep
  // them in step, or a row would be found under one group and counted under another. Group
  // "00EPS0011" with "000007" gives the ID "00EPS0011000007".
  static Record work_row(std::string_view group, std::string_view number) {
    Record r(rec::ARCHIVO_RESOL4505);
    r.initialize();
    r.put(w::ID, std::string(group) + std::string(number));
    r.put(w::LLAVE_EPS, group);
    r.put(w::CONSENC, number);
    return r;
  }
  // Runs the numbering once with a fresh block and gives back the number field as it stands,
  // blanks included. When the caller passes `code`, it receives the return code and the trimmed
  // file message joined by a bar, so "00|" means success with no message.
  static std::string number_of(Request& req, std::string_view group, std::string* code = nullptr) {
    routines::PreventionReportBuildNBlock b;
    move_text(b.work_file, sizeof b.work_file, kWork);
    move_text(b.key, sizeof b.key, group);
    routines::PREVENTION_REPORT_BUILD_N(req, b);
    if (code) *code = b.return_code() + "|" + trimmed(b.file_message());
    return b.number();
  }
  // Sorts the vouchers into the eight class files by the first character of CL. A class without
  // vouchers still gets an empty file, because a scan over the classes would otherwise end with a
  // missing-file code. Vouchers keep the order given, so list those of one class by ascending key.
  void class_files(const std::vector<Record>& vouchers) {
    for (int d = 0; d <= 7; ++d) {
      std::vector<Record> of;
      for (const Record& v : vouchers)
        if (v.get(f::CL)[0] == '0' + d) of.push_back(v);
      put_records(kCompanyRoot + "KQ-FACSA-" + std::to_string(d) + ".DAT", rec::FACTURA_SERVICIOS, of);
    }
  }
  // Reads a voucher back from disk, to check what a routine stored and not just what its block
  // says. The third character of the key names the file: "022000001" is looked up in
  // KQ-FACSA-2.DAT. The key needs at least three characters.
  Record class_voucher(std::string_view key) {
    return read_record(kCompanyRoot + "KQ-FACSA-" + std::string(1, key[2]) + ".DAT", rec::FACTURA_SERVICIOS, key);
  }
};

TEST(PreventionRoutineKit, AReturnCodeReadByItsDigits) {
  // Codes count by the low four bits of their characters, so letters can stand for digits: "A" is
  // hex 41 and reads 1, "P" is hex 50 and reads 0. Hence "0A" and "P1" are above zero.
  for (const char* above : {" 1", "0A", "P1", "35", "24", "01"})
    EXPECT_TRUE(routines::prevention::return_above_zero(above)) << above;
  // A blank is hex 20 and reads 0, so a code field left blank passes for success just as "00"
  // does.
  for (const char* zero : {"00", "  ", "P0", "0 "}) EXPECT_FALSE(routines::prevention::return_above_zero(zero)) << zero;
}

// ---- prevention-report-build-N ----

TEST_F(PreventionRoutines, NumberingOfTheGroups) {
  Request req(nullptr, kCaller);
  EXPECT_EQ(number_of(req, "00EPS0011"), "000001") << "a missing file is made";
  // The numbers 3 to 6 are left out of the first group on purpose: the next number must be 7 + 1 =
  // 8, taken from the highest row and not from a count of rows or the first gap.
  put_records(kWork, rec::ARCHIVO_RESOL4505,
              {work_row("00EPS0011", "000001"), work_row("00EPS0011", "000002"), work_row("00EPS0011", "000007"),
               work_row("00EPS0012", "000041"), work_row("00EPS0031", "000003")});
  std::string code;
  EXPECT_EQ(number_of(req, "00EPS0011", &code), "000008");
  EXPECT_EQ(code, "00|") << "success leaves the caller's code and message";
  EXPECT_EQ(number_of(req, "00EPS0012"), "000042");
  // This group sorts after "00EPS0012" and before "00EPS0031", so a search by key lands on a
  // neighbour's row. The number must start at 000001, not continue from 41 or 3.
  EXPECT_EQ(number_of(req, "00EPS0021"), "000001") << "a new group between two others";
  // Sorts after every row in the file, so here the search meets the end of the file instead of
  // another group's row.
  EXPECT_EQ(number_of(req, "99ZZZZZZ2"), "000001");
}

TEST_F(PreventionRoutines, AFullGroupIsAFailureNotZero) {
  // 999999 is the last number that six digits hold; one more would wrap to 000000 if it were
  // simply cut to the field.
  put_records(kWork, rec::ARCHIVO_RESOL4505, {work_row("00EPS0011", "999998"), work_row("00EPS0011", "999999")});
  Request req(nullptr, kCaller);
  std::string code;
  const std::string number = number_of(req, "00EPS0011", &code);
  EXPECT_EQ(code, "24|" + kWork);
  EXPECT_EQ(number, "      ") << "no number is given";
}

TEST_F(PreventionRoutines, NumberingSeesTheRequestsOwnWrites) {
  put_records(kWork, rec::ARCHIVO_RESOL4505, {});
  Request req(nullptr, kCaller);
  // The test holds the work file open for update while the numbering routine reads the same file
  // within the same request.
  File trabajo(req, rec::ARCHIVO_RESOL4505, NameField(100, kWork));
  trabajo.open_io();
  for (int i = 1; i <= 3; ++i) {
    // Each round depends on the row written in the one before: round 2 gets 000002 only if the
    // routine sees row 000001 while this file is still open. If it did not, the same number would
    // come back and the next write would repeat a key.
    const std::string n = number_of(req, "00EPS0011");
    EXPECT_EQ(n, digits(i, 6));
    trabajo.rec.assign(work_row("00EPS0011", n).bytes());
    trabajo.write_must();
  }
  trabajo.close();
}

TEST_F(PreventionRoutines, NumberingOfAFileThatCannotOpen) {
  Request req(nullptr, kCaller);
  routines::PreventionReportBuildNBlock b;
  // The path climbs above its share, so no file can be opened or made under it, unlike the merely
  // missing work file, which the routine creates.
  move_text(b.work_file, sizeof b.work_file, "\\\\SERVER\\SHARE\\..\\..\\OUT.DAT");
  move_text(b.key, sizeof b.key, "00EPS0011");
  routines::PREVENTION_REPORT_BUILD_N(req, b);
  // Just the sign of failure is checked, not a particular code. The view is given its length of 2
  // because the field is a plain character array without a closing zero.
  EXPECT_TRUE(routines::prevention::return_above_zero(std::string_view(b.code, 2))) << b.return_code();
  EXPECT_EQ(trimmed(b.file_message()), "\\\\SERVER\\SHARE\\..\\..\\OUT.DAT");
}

// ---- MAT-DESA ----

TEST_F(PreventionRoutines, GrowthTableEntries) {
  Request req(nullptr, kCaller);
  // Returns the 15 characters of table values, which the routine fills with zeros when it has
  // nothing to give. The code is therefore what tells a missing file from an absent entry.
  auto lookup = [&req](std::string_view index, std::string* code = nullptr) {
    routines::MatDesaBlock b;
    move_text(b.server, sizeof b.server, kServer);
    move_text(b.index, sizeof b.index, index);
    routines::MAT_DESA(req, b);
    if (code) *code = b.return_code() + "|" + trimmed(b.file_message());
    return b.table_values();
  };
  std::string code;
  EXPECT_EQ(lookup("20", &code), std::string(15, '0'));
  EXPECT_EQ(code, "35|" + kData + "KQ-TABOMS.DAT");
  Record t(rec::TABLAS_OMS);
  t.initialize();
  // The index "20" asked for below must reach this entry, whose key ends in the index widened to
  // four digits.
  t.put(rec::tablas_oms::LLAVE, "IXSF0020");
  // Seven different values, so the answer shows which ones were taken and in what order.
  const char* values[] = {"0102", "0150", "0300", "0412", "0555", "0620", "0700"};
  for (int n = 1; n <= 7; ++n) t.put(rec::tablas_oms::VALOR(n), values[n - 1]);
  put_records(kData + "KQ-TABOMS.DAT", rec::TABLAS_OMS, {t});
  // Three groups of five digits, from values 5, 4 and 3 in that order, each with a zero added at
  // the end: 0555 gives 05550, 0412 gives 04120 and 0300 gives 03000.
  EXPECT_EQ(lookup("20", &code), "055500412003000");
  EXPECT_EQ(code, "00|");
  EXPECT_EQ(lookup("30", &code), std::string(15, '0'));
  EXPECT_EQ(code, "00|") << "an absent entry is no failure";
}

// ---- consult-billing-batch-TSH ----

TEST_F(PreventionRoutines, TheFolioFlagOfADate) {
  // Two folios share 15 March with different flags and hours, so the answer tells which of them
  // the routine takes.
  Record a = consult_folio("01000001", "20210301", "0800"), b = consult_folio("01000002", "20210315", "0800"),
         c = consult_folio("01000003", "20210315", "0900");
  a.put(h::TSH_FLAG, "9");
  b.put(h::TSH_FLAG, "4");
  c.put(h::TSH_FLAG, "7");
  folios({a, b, c});
  Request req(nullptr, kCaller);
  auto flag = [&req](std::string_view patient, std::string_view date) {
    routines::ConsultBillingBatchTshBlock blk;
    address(blk);
    move_text(blk.patient, 15, patient);
    move_text(blk.date, 8, date);
    // A mark no folio carries, so an untouched flag can be told from one the routine set.
    blk.flag[0] = 'x';
    routines::CONSULT_BILLING_BATCH_TSH(req, blk);
    EXPECT_EQ(blk.return_code(), "00");
    return blk.flag[0];
  };
  // The 08:00 folio's flag is expected, not the "7" of the 09:00 folio: the first folio of the
  // date decides.
  EXPECT_EQ(flag(kPatientId, "20210315"), '4');
  EXPECT_EQ(flag(kPatientId, "20210316"), 'x') << "no folio of the date leaves the flag";
  EXPECT_EQ(flag("99999999       ", "20210315"), 'x');
  // A folio that exists but has a blank flag answers '0', which differs from finding no folio,
  // where the caller's value stays.
  b.put(h::TSH_FLAG, " ");
  folios({a, b});
  EXPECT_EQ(flag(kPatientId, "20210315"), '0');
}

// ---- consult-billing-batch-L ----

TEST(PreventionRoutinesWindow, TwoMonthsTheDayKept) {
  // Two is added to the month, and a month past 12 carries into the year: 20211120 has month 13,
  // so it becomes 20220120. The day is not fitted to the month, so 20220231 is a valid bound
  // though no such day exists; dates compare as eight digits. A zero date gets month 02 with no
  // carry.
  for (auto [date, end] : {std::pair{"20210131", "20210331"}, {"20211215", "20220215"}, {"20211231", "20220231"},
                           {"20211120", "20220120"}, {"00000000", "00000200"}})
    EXPECT_EQ(routines::laboratory_window_end(date), end) << date;
}

TEST_F(PreventionRoutines, LaboratoryResultsFromTheFolios) {
  lay_invoice_and_details();
  // The voucher's date opens a window that runs to 20220120. The folios below sit on both edges
  // and one day outside each, so the values 55 and 66 must not appear in the result.
  Record v = consult_voucher("022000001", "", "20211120");
  v.put(f::ART(2), fit("903825", 17));
  v.put(f::ART(3), fit("902208", 17));
  v.put(f::ART(4), fit("902211", 17));
  class_files({v});
  Record before = consult_folio("01000001", "20211119", "0800"), a = consult_folio("01000002", "20211120", "0800"),
         b = consult_folio("01000003", "20220120", "0800"), after = consult_folio("01000004", "20220121", "0800");
  before.put(h::CREATININE, "55");
  // This folio supplies the creatinine. The "00" of the later folio counts as no result and must
  // not replace it.
  a.put(h::CREATININE, "08");
  b.put(h::CREATININE, "00");
  after.put(h::CREATININE, "66");
  folios({before, a, b, after});
  Record detail(rec::HISTORIA_DETALLADA);
  detail.initialize();
  // The haemoglobin is not in the folio itself but in a detail record keyed by the folio's key
  // plus "4040". It hangs on the later folio, so the search has to go on after the creatinine is
  // found in the earlier one.
  detail.put(rec::historia_detallada::LLAVE, std::string(b.get(h::LLAVE)) + "4040");
  detail.put(at(27, 3), "125");
  put_records(kData + "KQ-HCDETA-0.S17", rec::HISTORIA_DETALLADA, {detail});

  Request req(nullptr, kCaller);
  routines::ConsultBillingBatchLBlock blk;
  address(blk);
  move_text(blk.voucher_key, 9, "022000001");
  routines::CONSULT_BILLING_BATCH_L(req, blk);
  EXPECT_EQ(blk.return_code(), "00");
  // The two-digit "08" and the three-digit "125" are both widened to four digits, in the block and
  // on the voucher line alike.
  EXPECT_EQ(std::string(blk.creatinine, 4), "0008");
  EXPECT_EQ(std::string(blk.haemoglobin, 4), "0125");
  const Record stored = class_voucher("022000001");
  EXPECT_EQ(stored.str(f::VLR_RESUL(2)), "0008");
  EXPECT_EQ(stored.str(f::VLR_RESUL(3)), "0125") << "the first haemoglobin line";
  EXPECT_EQ(stored.str(f::VLR_RESUL(4)), "0000");

  // A class the routine does not complete: nothing opened, the block as it was.
  routines::ConsultBillingBatchLBlock other;
  address(other);
  move_text(other.voucher_key, 9, "025000001");
  // A value set beforehand, which would be lost if the routine cleared its results before looking
  // at the class.
  std::memcpy(other.creatinine, "1234", 4);
  routines::CONSULT_BILLING_BATCH_L(req, other);
  EXPECT_EQ(std::string(other.creatinine, 4), "1234");
}

TEST_F(PreventionRoutines, OnlyACreatinineLineLooksAtTheFirstFolio) {
  lay_invoice_and_details();
  Record v = consult_voucher("022000001", "", "20211120");
  // Creatinine is the one examination within the lines looked at, and that limits the search to
  // the first folio of the window.
  v.put(f::ART(1), fit("903825", 17));
  v.put(f::ART(31), fit("902208", 17));  // past line 30: not looked at
  class_files({v});
  Record a = consult_folio("01000002", "20211121", "0800"), b = consult_folio("01000003", "20211122", "0800");
  // The first folio has no result and the second has 12. Both dates lie in the window, so 0000
  // below shows that the search ended at the first.
  a.put(h::CREATININE, "00");
  b.put(h::CREATININE, "12");
  folios({a, b});
  Request req(nullptr, kCaller);
  routines::ConsultBillingBatchLBlock blk;
  address(blk);
  move_text(blk.voucher_key, 9, "022000001");
  routines::CONSULT_BILLING_BATCH_L(req, blk);
  EXPECT_EQ(std::string(blk.creatinine, 4), "0000");
  EXPECT_EQ(std::string(blk.haemoglobin, 4), "0000");
  // The whole record is compared, since a rewrite with zero results could alter fields other than
  // the result lines.
  EXPECT_EQ(class_voucher("022000001").bytes(), v.bytes()) << "not rewritten";
}

// ---- history-consult-billing-IT ----

TEST_F(PreventionRoutines, TheCytologyReadingOfTheEvolutionNotes) {
  // A voucher of another year than the request's: its own year's notes first.
  Record v = consult_voucher("026000001", "", "20231105");
  class_files({v});
  // Builds a type "4" note whose result and quality are single characters; a blank quality stands
  // for a note that gives a result but no usable sample reading.
  auto note = [](std::string_view number, std::string_view date, char result, char quality) {
    Record n = consult_evolution(number, date, "0800");
    n.put(e::TYPE, "4");
    n.put(e::CYTOLOGY_RESULT, std::string(1, result));
    n.put(e::SAMPLE_QUALITY, std::string(1, quality));
    return n;
  };
  const std::string notes23 = kData + "KQ-HCEVO23.S17";
  // Before the voucher date; a result without quality; an unusable result; the reading; one never read.
  put_records(notes23, rec::EVOLUCION_HISTORIA,
              {note("01000001", "20231104", 'C', '1'), note("01000002", "20231106", 'A', ' '),
               note("01000003", "20231107", 'J', '1'), note("01000004", "20231108", 'B', '2'),
               note("01000005", "20231109", '7', '3')});
  // Starts the six result digits at zero, so nonzero digits come from the notes. `line` says which
  // voucher line is to receive the reading: with "002" it is stored in VLR_INTERP(2).
  auto ask = [](std::string_view line) {
    Request req(nullptr, kCaller);
    routines::HistoryConsultBillingItBlock blk;
    address(blk);
    move_text(blk.voucher_key, 9, "026000001");
    std::memcpy(blk.results, "000000", 6);
    move_text(blk.line, 3, line);
    routines::HISTORY_CONSULT_BILLING_IT(req, blk);
    return blk;
  };
  routines::HistoryConsultBillingItBlock found = ask("002");
  EXPECT_EQ(found.return_code(), "00");
  // The note with result B and quality 2 gives 011 and 002. The earlier A without quality had set
  // 010, which this reading replaces, and the search ends here, before the note of 9 November.
  EXPECT_EQ(found.result_codes(), "011002");
  const Record stored = class_voucher("026000001");
  EXPECT_EQ(stored.str(f::VLR_INTERP(2)), "B");
  EXPECT_EQ(stored.str(f::CALID_MUEST), "2");

  // No reading in its year: the result code of the note without quality
  // stays, and the current year's notes must be there.
  class_files({v});
  // With the usable reading gone, the search goes on to the notes of the request's year, which
  // this root does not have; hence code 35 next to a result code already set.
  put_records(notes23, rec::EVOLUCION_HISTORIA, {note("01000002", "20231106", 'A', ' ')});
  routines::HistoryConsultBillingItBlock none = ask("001");
  EXPECT_EQ(none.result_codes(), "010000");
  EXPECT_EQ(none.return_code(), "35");
  EXPECT_EQ(class_voucher("026000001").bytes(), v.bytes()) << "not rewritten";
}

// ---- patient-prior-invoices-RR and -R2 ----

TEST_F(PreventionRoutines, TheNewbornOfAScreeningInvoice) {
  // All vouchers carry the same invoice, which is what links the mother's screening to the
  // newborn's own voucher. Unit "A" marks the mother's age and "D" the newborns'.
  auto voucher = [](std::string_view key, std::string_view patient, std::string_view art, std::string_view unit,
                    std::string_view age, std::string_view date) {
    Record v = consult_voucher(key, art, date);
    v.put(f::ID_HISTORIA, patient);
    v.put(f::FACTURA, "A000777");
    v.put(f::UNID_EDAD_ELAB, unit);
    v.put(f::VLR_EDAD_ELAB, age);
    return v;
  };
  const std::string mother = kPatientId, baby = "000000000000222", unregistered = "000000000000333";
  // The mother's date comes from class 7, 20240305; the class 5 voucher is a day later but does
  // not count. Among the newborn vouchers, class 3 names a patient not on file, class 4 the
  // expected baby and class 6 another registered one.
  class_files({voucher("022000001", mother, fit("904903", 17), "A", "030", "20240301"),
               voucher("027000001", mother, fit("993102", 17), "A", "030", "20240305"),
               voucher("025000001", mother, fit("904903", 17), "A", "030", "20240306"),  // class 5: no match
               voucher("023000001", unregistered, fit("990101", 17), "D", "001", "20240301"),
               voucher("024000001", baby, fit("990101", 17), "D", "002", "20240301"),
               voucher("026000001", "000000000000444", fit("990101", 17), "D", "005", "20240301")});
  Record p(rec::ARCHIVO_PACIENTES);
  p.initialize();
  p.put(rec::pacientes::COD, baby);
  Record q = p;
  q.put(rec::pacientes::COD, "000000000000444");
  // Patients 222 and 444 are registered and 333 is not. The search must pass over 333 and stop at
  // 222, so the age is D002, neither D001 nor D005.
  put_records(kCompanyRoot + "KQ-PACIE.DAT", rec::ARCHIVO_PACIENTES, {p, q});
  Record company(rec::ARCHIVO_USUARIOS);
  company.initialize();
  company.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA1\\CONTROL\\KQ-ARCHTER.DAT");
  put_records(kCompanyRoot + "KQ-ARCHUSU.DAT", rec::ARCHIVO_USUARIOS, {company});

  auto ask = [](std::string_view patient) {
    Request req(nullptr, kCaller);
    routines::PatientPriorInvoicesRrBlock b;
    address(b);
    move_text(b.invoice, 7, "A000777");
    move_text(b.patient, 15, patient);
    routines::PATIENT_PRIOR_INVOICES_RR(req, b);
    return b;
  };
  routines::PatientPriorInvoicesRrBlock found = ask(mother);
  EXPECT_EQ(found.return_code(), "00");
  EXPECT_EQ(found.date(), "20240305") << "the match of the highest file";
  EXPECT_EQ(found.age(), "D002");
  EXPECT_EQ(found.newborn(), baby);

  // Without a matching voucher the answer is empty in each field's own way: a blank unit with age
  // 000, a blank newborn and a date of zeros.
  routines::PatientPriorInvoicesRrBlock none = ask("000000000000999");
  EXPECT_EQ(none.age(), " 000");
  EXPECT_EQ(none.newborn(), std::string(15, ' '));
  EXPECT_EQ(none.date(), "00000000");

  // The mother has matches in classes 2 and 7, yet a gap between them still ends the call with the
  // missing file's name.
  files::remove_file(kCompanyRoot + "KQ-FACSA-6.DAT");
  routines::PatientPriorInvoicesRrBlock missing = ask(mother);
  EXPECT_EQ(missing.return_code(), "35");
  EXPECT_EQ(trimmed(missing.file_message()), kCompanyRoot + "KQ-FACSA-6.DAT");
}

// A company directory with a blank inside names the files of the whole
// directory.
TEST_F(PreventionRoutines, AWholeCompanyDirectory) {
  // Spelled out here because the shared root constant names another company directory. Everything
  // the routine opens must lie under this one.
  const std::string root = "\\\\SERVER\\SHARE\\MI EMPRESA\\CONTROL\\";
  Record company(rec::ARCHIVO_USUARIOS);
  company.initialize();
  put_records(root + "KQ-ARCHUSU.DAT", rec::ARCHIVO_USUARIOS, {company});
  // No vouchers are needed: the empty files let the scan run to its end.
  for (int d = 0; d <= 7; ++d)
    put_records(root + "KQ-FACSA-" + std::to_string(d) + ".DAT", rec::FACTURA_SERVICIOS, {});
  Request req(nullptr, kCaller);
  routines::PatientPriorInvoicesRrBlock b;
  move_text(b.server, sizeof b.server, kServer);
  move_text(b.directory, sizeof b.directory, "\\MI EMPRESA");
  move_text(b.invoice, 7, "A000777");
  move_text(b.patient, 15, kPatientId);
  routines::PATIENT_PRIOR_INVOICES_RR(req, b);
  // If the directory were cut at its blank, the files would be sought under "MI" and the code
  // would not be 00.
  EXPECT_EQ(b.return_code(), "00") << trimmed(b.file_message());
  EXPECT_EQ(b.age(), " 000");
}

}  // namespace
}  // namespace ips
