// The statutory submission files' kit (the column forms, blank removal, the
// provider code) and, through their call blocks on real files in a temp
// root, the quality-indicator writer's generic patients and the voucher
// weight and height completion consult-billing-batch-1, which no module calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frame/endpoint.h"
#include "platform/files/windows_name.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-resol256.h"
#include "records/archivo-usuarios.h"
#include "records/evolucion-detallada.h"
#include "records/evolucion-historia.h"
#include "records/factura-servicios.h"
#include "records/historia-clinica.h"
#include "routines/statutory/consult-billing-batch-1-weight-height-completion.h"
#include "routines/statutory/patient-appointment-history-care-dates.h"
#include "routines/statutory/quality-indicator-file-b-submission-file.h"
#include "routines/statutory/statutory-plain-lines.h"
#include "tests/unit/consult_billing_util.h"
#include "tests/unit/record_files_util.h"

namespace ips {
namespace {

using routines::plain::column_text;
using routines::plain::Form;
using test::put_records;
using test::read_record;
using namespace test::consult;
namespace f = rec::factura_servicios;

TEST(StatutoryPlainLines, ColumnForms) {
  struct Case {
    Form form;
    const char* stored;
    const char* written;
  };
  // Several forms read the same digits differently. OneDecimal takes the last digit as the tenth
  // and drops leading zeros, so 0125 is 12.5 and 0005 is .5. ThreeDecimals also takes the last
  // digit as the tenth but drops at most one leading zero, so 0055 becomes 05.500. A blank date
  // leaves the bare hyphens under Date, 0-0-0 under ForcedDate and nothing under OptionalDate,
  // which also refuses month 00 and blanks inside the date.
  const Case cases[] = {
      {Form::Date, "20210315", "2021-03-15"},
      {Form::Date, "        ", "--"},
      {Form::OptionalDate, "20210315", "2021-03-15"},
      {Form::OptionalDate, "20210015", ""},
      {Form::OptionalDate, "2021  15", ""},
      {Form::DateFlag, "20210315", "1"},
      {Form::DateFlag, "00000000", "2"},
      {Form::ForcedDate, "        ", "0-0-0"},
      {Form::ForcedDate, "20240301", "2024-03-01"},
      {Form::Time, "0930", "09:30"},
      {Form::Time, "    ", "0:0"},
      {Form::Count, "000057", "57"},
      {Form::Count, "000000", ""},
      {Form::Digit, "02", "2"},
      {Form::Digit, "00", ""},
      {Form::OneDecimal, "0125", "12.5"},
      {Form::OneDecimal, "0050", "5.0"},
      {Form::OneDecimal, "0005", ".5"},
      {Form::OneDecimal, "0000", ""},
      {Form::OneDecimal, "1250", "125.0"},  // the hundreds are written
      {Form::ThreeDecimals, "0655", "65.500"},
      {Form::ThreeDecimals, "0055", "05.500"},
      {Form::ThreeDecimals, "1055", "105.500"},
      {Form::ThreeDecimals, "065 ", "65.000"},
      {Form::IdNumber, "000000012345678", "12345678"},
      {Form::IdNumber, "000000000000000", ""},
      {Form::IdNumber, "CE0000000000987", "CE0000000000987"},
  };
  // As written: after blank removal.
  for (const Case& c : cases)
    EXPECT_EQ(routines::plain::without_blanks(column_text(c.form, c.stored)), c.written) << c.stored;
}

TEST(StatutoryPlainLines, BlankRemovalAndTheProviderCode) {
  // Blanks go from inside the values too, so DE LA CRUZ becomes DELACRUZ. The bars stay, and a
  // blank column is left as two bars side by side, which keeps the columns in their places.
  EXPECT_EQ(routines::plain::without_blanks("3|  12|DE LA CRUZ|   |x "), "3|12|DELACRUZ||x");
  Record c(rec::ARCHIVO_USUARIOS);
  c.initialize();
  c.put(rec::usuarios::ITEM_111, "50001");
  c.put(rec::usuarios::ITEM_131, "0012 ");
  // The code is 50001, then 0012 without its trailing blank, then the part as three digits. A part
  // of 00 or of blanks counts as 01, which gives 001 at the end, while 07 gives 007.
  for (auto [part, code] : {std::pair{"00", "500010012001"}, {"  ", "500010012001"}, {"07", "500010012007"}}) {
    c.put(rec::usuarios::CODIGO_136, part);
    EXPECT_EQ(routines::plain::provider_code(c), code) << part;
  }
}

TEST(StatutoryPlainLines, TheAppointmentBookOfAYear) {
  // The cases stand on both sides of the limits: 15 and 89 have a book of their own, while 14, 90
  // and a blank year fall back to book 00.
  for (auto [year, book] : {std::pair{"00", "00"}, {"14", "00"}, {"15", "15"}, {"21", "21"}, {"89", "89"},
                            {"90", "00"}, {"99", "00"}, {"  ", "00"}})
    EXPECT_EQ(routines::appointment_book_of(year), std::string("\\PROG\\DATOS\\KQ-AGEND") + book + ".S19") << year;
}

const Endpoint kCaller{"statutory-routines-test", {}, frames::current(), nullptr};

// Opens the temp root before each test, so the routines work on real files there. Derived fixtures
// must run this SetUp first, because their own files are written below that root.
class StatutoryRoutines : public ConsultBillingRoot {
 protected:
  void SetUp() override { open_root("statutory", {}, 0); }
};

// ---- quality-indicator-file-B ----

TEST_F(StatutoryRoutines, TheWritersGenericPatients) {
  const std::string work = kCompanyRoot + "RS-WORK.DAT";
  std::vector<Record> records;
  // The number 999 appears once padded with zeros and once left-aligned with blanks, two stored
  // forms of the same id, next to an ordinary patient number.
  for (const char* id : {"000000000000999", "999            ", "000000000012345"}) {
    Record r(rec::ARCHIVO_RESOL256);
    r.initialize();
    r.put(rec::resol256::CATEGORIA, "2");
    r.put(rec::resol256::ID_PACIENTE, id);
    records.push_back(r);
  }
  put_records(work, rec::ARCHIVO_RESOL256, records);
  // The patient file exists but holds no records, so the run has to complete without finding the
  // patients of the work file.
  put_records(kCompanyRoot + "KQ-PACIE.DAT", rec::ARCHIVO_PACIENTES, {});
  struct Case {
    const char* client;
    size_t lines;
  };
  // The client 900123456 is the number that also appears in the exported file's name. For it the
  // file has one line break fewer than for an empty or a different client, 2 against 3.
  for (Case c : {Case{"", 3}, Case{"900123456", 2}, Case{"800000001", 3}}) {
    settings::set("quality-file-generic-patient-client", c.client);
    settings::set("export-folder", "C:\\EXPORT\\");
    Request req(nullptr, kCaller);
    routines::QualityIndicatorFileBBlock b;
    move_text(b.server, 30, kServer);
    // Each field of the block has a fixed width that must be given with the text. The directory
    // takes 35 characters here but 30 in the block of consult-billing-batch-1.
    move_text(b.directory, 35, kDirectory);
    move_text(b.work_file, 100, work);
    move_text(b.start, 8, "20240301");
    move_text(b.end, 8, "20240331");
    routines::QUALITY_INDICATOR_FILE_B(req, b);
    // Stops here on a failure, since the file read below exists only if the routine wrote it.
    ASSERT_EQ(b.return_code(), "00") << b.file_message();
    std::string local;
    // The routine is given a Windows folder, so the test has to map the name to the local path
    // before it can open the file. The name carries the end date and the company number padded to
    // twelve digits.
    ASSERT_TRUE(files::map_windows_name("C:\\EXPORT\\MCA195MOCA20240331NI000900123456C03.TXT", &local));
    std::ifstream in(local, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    size_t lines = std::count(text.begin(), text.end(), '\n');
    EXPECT_EQ(lines, c.lines) << "client " << c.client;
    // Lines end with a carriage return and a line feed, so cutting at the first carriage return
    // isolates the control line. Its last column stays 3 for all three clients, even where fewer
    // lines are written.
    EXPECT_EQ(text.substr(0, text.find('\r')), "1|001|NI|900123456|2024-03-01|2024-03-31|3")
        << "every record counted (a company without provider code: only the forced digit and 01)";
  }
  // Settings outlive a single test, so both are emptied again for the tests that follow.
  settings::set("quality-file-generic-patient-client", "");
  settings::set("export-folder", "");
}

// ---- consult-billing-batch-1 ----

const std::string kEvolutions = kData + "KQ-HCEVO24.S17";

// The weight is in tenths of a kilogram, so 700 stands for 70.0. A zero means that the folio has
// no such measure, and the completion then looks further.
Record folio_with(std::string_view number, long long weight_tenths, long long height) {
  Record r = consult_folio(number, kDate, "0800");
  r.set(rec::historia_clinica::WEIGHT, weight_tenths);
  r.set(rec::historia_clinica::MEASURE_A, height);
  return r;
}
// An evolution keeps its weight in two fields, kilograms and grams, unlike a folio. The cases use
// one of them at a time.
Record note_with(std::string_view number, long long kilograms, long long grams, long long height) {
  namespace e = rec::evolucion_historia;
  Record r = consult_evolution(number, kDate, "1000");
  r.set(e::WEIGHT, kilograms);
  r.set(e::WEIGHT_GRAMS, grams);
  r.set(e::MEASURE_A, height);
  return r;
}
// The voucher stores the weight as four digits in tenths and the height as three digits, so 0650
// and 160 are 65.0 and 160. Zeros in a field mark it as still to be completed.
Record measured(std::string_view weight, std::string_view height, std::string_view key = kKey) {
  Record v = consult_voucher(key, "890201");
  v.put(f::PESO, weight);
  v.put(f::TALLA, height);
  return v;
}

// Starts each test with empty folio and evolution files in place, because a file that does not
// exist ends the run with code 35 instead of leaving the values at zero.
class WeightHeightCompletion : public StatutoryRoutines {
 protected:
  void SetUp() override {
    StatutoryRoutines::SetUp();
    folios({});
    put_records(kEvolutions, rec::EVOLUCION_HISTORIA, {});
    put_records(kData + "KQ-DETEVO24.S17", rec::EVOLUCION_DETALLADA, {});
  }
  // Hands the block back by value, so a test can read the return code and the message after the
  // request is gone. By default the period is the single day of the test's records.
  routines::ConsultBillingBatch1Block run(std::string_view start = kDate, std::string_view end = kDate) {
    Request req(nullptr, kCaller);
    routines::ConsultBillingBatch1Block b;
    move_text(b.server, 30, kServer);
    move_text(b.directory, 30, kDirectory);
    move_text(b.start, 8, start);
    move_text(b.end, 8, end);
    routines::CONSULT_BILLING_BATCH_1(req, b);
    return b;
  }
  // Reads the voucher back from the file, so the cases check what was stored and not what the
  // block reports.
  std::string weight_height() {
    Record v = stored();
    return std::string(v.get(f::PESO)) + "/" + std::string(v.get(f::TALLA));
  }
};

TEST_F(WeightHeightCompletion, TheValuesTakenFromTheRecord) {
  struct Case {
    const char* what;
    std::vector<Record> folios, notes;
    std::string weight, height, result;
  };
  // A folio weight up to 5000 tenths is kept as it is, but 5001 is read as 500.1 grams, about half
  // a kilogram, and stored as 0005. An evolution's 3250 grams are 3.25 kilograms, rounded to 33
  // tenths. A later folio replaces a value only where it has one: weight 610 wins over 600, while
  // its zero height leaves 150 standing. Once the history gives a height, the evolution's 70
  // kilograms are not used.
  const std::vector<Case> cases = {
      {"a measured voucher stays", {folio_with("AA000001", 700, 170)}, {}, "0650", "160", "0650/160"},
      {"the history's height, the weight kept", {folio_with("AA000001", 0, 158)}, {}, "0650", "000", "0650/158"},
      {"500.0 is kilograms", {folio_with("AA000001", 5000, 0)}, {}, "0000", "000", "5000/000"},
      {"500.1 is grams", {folio_with("AA000001", 5001, 0)}, {}, "0000", "000", "0005/000"},
      {"a later folio's value", {folio_with("AA000001", 600, 150), folio_with("AA000002", 610, 0)}, {}, "0000",
       "000", "0610/150"},
      {"a history height: no evolution weight", {folio_with("AA000001", 0, 158)}, {note_with("AA000001", 70, 0, 0)},
       "0000", "000", "0000/158"},
      {"the evolution's grams", {}, {note_with("AA000001", 0, 3250, 51)}, "0000", "000", "0033/051"},
      {"750 grams give no weight", {}, {note_with("AA000001", 0, 750, 0)}, "0000", "000", "0000/000"},
      {"whole kilograms", {}, {note_with("AA000001", 70, 0, 0)}, "0000", "000", "0700/000"},
      {"nothing on record", {}, {}, "0000", "000", "0000/000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    folios(c.folios);
    put_records(kEvolutions, rec::EVOLUCION_HISTORIA, c.notes);
    // The routine changes the voucher, so each case writes it anew together with its own folios
    // and notes.
    vouchers({measured(c.weight, c.height)});
    routines::ConsultBillingBatch1Block b = run();
    EXPECT_EQ(b.return_code(), "00") << b.file_message();
    EXPECT_EQ(weight_height(), c.result);
  }
}

TEST_F(WeightHeightCompletion, NoVoucherFromTheStartAndAMissingFile) {
  vouchers({measured("0000", "000")});
  // The period starts after the date of the stored voucher, so the run ends with code 01 and a
  // message, although the file itself can be read.
  routines::ConsultBillingBatch1Block b = run("20240411", "20240430");
  EXPECT_EQ(b.return_code(), "01");
  EXPECT_EQ(std::string(rtrim(b.file_message())), "NO EXISTE FACT");
  // With the evolutions removed, the same period that holds a voucher now ends with 35, the file
  // status for a file that is not there, and the message names the file concerned.
  files::remove_file(kEvolutions);
  b = run();
  EXPECT_EQ(b.return_code(), "35");
  EXPECT_EQ(std::string(rtrim(b.file_message())), "NOM-HCEVO");
}

}  // namespace
}  // namespace ips
