// appointment-invoice-link over HTTP on the demo root: the care data of a
// voucher corrected from the request, and the voucher's appointment marked
// linked in the agenda of its year.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/archivo-citas.h"
#include "records/factura-servicios.h"
#include "tests/e2e/invoice_header_support.h"

namespace ips::test {
namespace {
namespace f = rec::factura_servicios;
namespace c = rec::citas;

const std::string kVouchers = demo::Writer::company(rec::FACTURA_SERVICIOS.default_name);
// The agenda of 2024, the year of the voucher's date. Both the year in the request and the date in
// the appointment key have to agree with it for a mark.
const std::string kAgenda24 = demo::Writer::data("PROG\\DATOS\\KQ-AGEND24.S19");
// The third digit, 5, is the class that appears in the appointment key.
const std::string kKey = "015000901";
const std::string kPatient = fit("52000111", 15);

// The voucher: every byte a letter, so that a byte the correction should
// not touch shows; its key, date, professional, patient and class set.
Record busy_voucher() {
  Record v(rec::FACTURA_SERVICIOS);
  // Each byte is overwritten, so the record needs no initialize. Neighbouring bytes differ, so a
  // field written one place too far would show.
  for (size_t i = 0; i < v.size(); ++i) v.data()[i] = static_cast<char>('a' + i % 26);
  v.put(f::LLAVE, kKey);
  v.put(f::FECHA, "20240412");
  v.put(f::MED_OTR, "0079111222");
  v.put(f::ID_HISTORIA, kPatient);
  return v;
}

// Finds the voucher by the nine characters of its key. If it is gone the result is an empty
// string, which can't equal a full record.
std::string stored_voucher() {
  for (const std::string& r : records_of(kVouchers, rec::FACTURA_SERVICIOS))
    if (r.compare(0, 9, kKey) == 0) return r;
  return "";
}

// An appointment of the voucher's date, professional, patient and class.
std::string appointment(std::string_view procedure, std::string_view branch, char state) {
  Record a(rec::ARCHIVO_CITAS);
  a.initialize();
  // The key is the date (8), professional (10), patient (15), class (1), procedure (12) and
  // branch. The first 34 characters come from the voucher, while procedure and branch tell apart
  // several appointments that match it.
  a.put(c::LLAVE, std::string("20240412") + "0079111222" + kPatient + "5" + fit(procedure, 12) + std::string(branch));
  a.put(c::NOMBRE, "PACIENTE DE PRUEBA");
  a.put(c::ESTADO, std::string(1, state));
  return std::string(a.bytes());
}

// The 41 items of a request: the care data of a correction.
std::vector<std::string> care_items(std::string_view action) {
  // Items are counted from 1 in the comments, so item n is at index n - 1. Their positions carry
  // the meaning, so an item may be emptied but not left out.
  return {kSession, kCompany, "\\CONTROL\\", std::string(action), kKey,
          "1",                              // 6 pregnancy
          "3",                              // 7 triage
          std::string(40, 'D'),             // 8 detail: 40 sent, 30 kept
          "AUT-778899",                     // 9 authorisation
          "2",                              // 10 diagnosis type
          "J069", "I10X", "Z012",           // 11-13: the third keeps 3 characters
          "1",                              // 14 external cause: "1" stores "10"
          "4", "1", "1", "320", "N", "005", "R99X", "10", "S",
          "20240412", "0930", "20240413", "1100",
          "0065",                           // 28 weight: 65.0
          "158", "2", "28", "S", "N", "N", "N", "N",
          "00125",                          // 37 result value: 125.0
          "XYZ",                            // 38 not stored
          "CORR", "20240420", "24"};
}
// Puts a bar between items and none at the end. An empty item still leaves its bar, which keeps
// the later ones in place.
std::string joined(const std::vector<std::string>& items) {
  std::string s;
  for (size_t i = 0; i < items.size(); ++i) s += (i ? "|" : "") + items[i];
  return s;
}

// The expected voucher after care_items is applied. It works on a copy, so the fields not set here
// keep the letters of busy_voucher, and comparing whole records proves that they were left alone.
Record corrected(Record v) {
  v.put(f::EMBAR_ESTAD, "1");
  v.put(f::TRIAGE_ESTAD, "3");
  v.put(f::DETALLE, std::string(30, 'D'));
  v.put(f::NRO_AUTOR_ELAB, "AUT-778899");
  v.put(f::TIP_DIAG_ESTAD, "2");
  v.put(f::COD_DIAG_ESTAD(1), "J069");
  v.put(f::COD_DIAG_ESTAD(2), "I10X");
  // The item sent is "Z012"; three characters are kept and the fourth place is blank.
  v.put(f::COD_DIAG_ESTAD(3), "Z01 ");
  v.put(f::CAUSA_ESTAD, "10");
  v.put(f::PERSONAL_ELAB, "4");
  v.put(f::TIPO_PROC_ESTAD, "1");
  v.put(f::ESTAD_SAL_ESTAD, "1");
  v.put(f::ESPEC_REMI, "320");
  v.put(f::REPETID_ESTAD, "N");
  v.put(f::DIAS_INC_ESTAD, "005");
  v.put(f::DIAG_MUER_ESTAD, "R99X");
  v.put(f::FINALID_ESTAD, "10");
  v.put(f::_1RA_VEZ, "S");
  v.put(f::FECHA_ING_ESTAD, "20240412");
  v.put(f::HORA_ATEN_ESTAD, "0930");
  v.put(f::FECHA_SAL_ESTAD, "20240413");
  v.put(f::HORA_SALID_ESTAD, "1100");
  // The first character of "0065" is dropped and a zero for the decimal is added: "065" becomes
  // "0650".
  v.put(f::PESO, "0650");
  v.put(f::TALLA, "158");
  v.put(f::FLUOROSIS, "2");
  v.put(f::EDAD_GEST, "28");
  v.put(f::SINTOM_RESPI, "S");
  v.put(f::SINTOM_PIEL, "N");
  v.put(f::VICTI_MALTRATO, "N");
  v.put(f::VICTI_VIOLENCIA, "N");
  v.put(f::ENFER_MENTAL, "N");
  // The first two characters of "00125" are dropped and a decimal zero is added, giving "1250".
  v.put(f::VLR_RESUL(1), "1250");
  v.put(f::OPER_CORR_RIPS, "CORR");
  v.put(f::FECHA_CORR_RIPS, "20240420");
  return v;
}

class AppointmentLink : public ListingDemoTest {
 protected:
  void SetUp() override {
    ListingDemoTest::SetUp();
    // Each test starts from an uncorrected voucher.
    put_record(kVouchers, rec::FACTURA_SERVICIOS, busy_voucher().bytes());
  }
  static Response link(const std::vector<std::string>& items) { return call("appointment-invoice-link", joined(items)); }
  // Builds a marking request: action "2" with the key as item 5, then 36 bars, which bring the
  // year to item 41. The care items between them stay empty.
  static Response mark(std::string_view key, std::string_view year) {
    return call("appointment-invoice-link", datosh({kSession, kCompany, "\\CONTROL\\", "2", key}) +
                                                std::string(36, '|') + std::string(year));
  }
  static std::vector<std::string> answer(const Response& r) {
    return trimmed_list_lines(r, "appointment-invoice-link");
  }
};

TEST_F(AppointmentLink, EveryActionButTwoCorrectsTheCareDataAndNothingElse) {
  for (const char* action : {"1", " ", "X"}) {
    SCOPED_TRACE(action);
    // The voucher is reset for each action. Otherwise the second and third would find it already
    // corrected and pass without writing anything.
    put_record(kVouchers, rec::FACTURA_SERVICIOS, busy_voucher().bytes());
    EXPECT_EQ(answer(link(care_items(action))), std::vector<std::string>{"\"" + kKey + "\""});
    EXPECT_EQ(stored_voucher(), std::string(corrected(busy_voucher()).bytes()));
  }
}

TEST_F(AppointmentLink, DigitItemsAndTheWeightAndResultForms) {
  struct Case {
    size_t item;  // counted from 1
    const char* sent;
    Field field;
    const char* stored;
  };
  // A digit item shorter than its field gets a zero in the last place: "15" is held as "15 " and
  // becomes "150". An empty cause becomes " 0", as the first blank stays.
  const Case cases[] = {
      {14, "01", f::CAUSA_ESTAD, "01"},
      {14, "", f::CAUSA_ESTAD, " 0"},  // stored as sent, the last character made a digit
      {29, "15", f::TALLA, "150"},
      {28, "9072", f::PESO, "0720"},  // the first character is not used
      {37, "00000", f::VLR_RESUL(1), "0000"},
      {37, "99007", f::VLR_RESUL(1), "0070"},  // nor are the first two here
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sent);
    std::vector<std::string> items = care_items("1");
    items[c.item - 1] = c.sent;
    link(items);
    // Compares the tested field alone. The voucher is not reset between cases, but each request
    // sends the complete set of items again.
    EXPECT_EQ(stored_voucher().substr(c.field.offset, c.field.width), c.stored);
  }
}

TEST_F(AppointmentLink, AVoucherNotOnFileWritesNothing) {
  const std::vector<std::string> before = records_of(kVouchers, rec::FACTURA_SERVICIOS);
  std::vector<std::string> items = care_items("1");
  items[4] = "015999998";
  expect_error_page(link(items), "KQ-1", "01", "appointment-invoice-link");
  // This appointment would match the voucher on file, so its staying unmarked shows that a wrong
  // key stops the request before the agenda is changed.
  write_records(kAgenda24, rec::ARCHIVO_CITAS, {appointment("890201", "01", ' ')});
  expect_error_page(mark("015999998", "24"), "KQ-1", "01", "appointment-invoice-link");
  EXPECT_EQ(records_of(kVouchers, rec::FACTURA_SERVICIOS), before);
  EXPECT_EQ(records_of(kAgenda24, rec::ARCHIVO_CITAS), std::vector<std::string>{appointment("890201", "01", ' ')});
}

// The appointment of the voucher's date, professional, patient and class:
// the first that is not cancelled takes the mark; a cancellation stays.
TEST_F(AppointmentLink, MarkTakesTheFirstAppointmentNotCancelled) {
  // The three appointments of this patient differ only in procedure and state, so in key order the
  // cancelled one comes first and has to be passed over to reach the open one.
  const std::string cancelled = appointment("890201", "01", 'C');
  const std::string open = appointment("890301", "01", ' ');
  const std::string later = appointment("890401", "01", ' ');
  const std::string other_patient = [] {
    std::string a = appointment("890101", "01", ' ');
    // Replaces the patient, which starts at byte 18, after the 8 of the date and the 10 of the
    // professional.
    a.replace(18, 15, fit("99", 15));
    return a;
  }();
  write_records(kAgenda24, rec::ARCHIVO_CITAS, {cancelled, open, later, other_patient});
  EXPECT_EQ(answer(mark(kKey, "24")), std::vector<std::string>{"\"PROCESO TERMINADO\""});
  std::string marked = open;
  // The mark is a single byte. The expected record is otherwise the original, so another changed
  // byte would fail the comparison.
  marked[315] = '*';
  const std::vector<std::string> want = {cancelled, marked, later, other_patient};
  std::vector<std::string> got = records_of(kAgenda24, rec::ARCHIVO_CITAS);
  // Both sides are sorted, so the check doesn't depend on the order in which the records are read
  // back.
  std::sort(got.begin(), got.end());
  std::vector<std::string> sorted = want;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(got, sorted);
  // Marked again: the same answer, nothing changes.
  EXPECT_EQ(answer(mark(kKey, "2024")), std::vector<std::string>{"\"PROCESO TERMINADO\""});
  got = records_of(kAgenda24, rec::ARCHIVO_CITAS);
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, sorted);
  // Only cancelled appointments left: none to mark.
  write_records(kAgenda24, rec::ARCHIVO_CITAS, {cancelled, other_patient});
  // With just a cancellation and another patient's appointment left, the answer is the same error
  // as for an unknown voucher, and both records stay unchanged.
  expect_error_page(mark(kKey, "24"), "KQ-1", "01", "appointment-invoice-link");
  got = records_of(kAgenda24, rec::ARCHIVO_CITAS);
  std::sort(got.begin(), got.end());
  std::vector<std::string> kept = {cancelled, other_patient};
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(got, kept);
}

TEST_F(AppointmentLink, TheYearItemNamesTheAgenda) {
  // The agendas must be missing: the failed open puts the chosen file name into the error page,
  // which is how the test sees what the year became.
  remove_file(demo::Writer::data("PROG\\DATOS\\KQ-AGEND00.S19"));
  remove_file(demo::Writer::data("PROG\\DATOS\\KQ-AGEND15.S19"));
  struct Case {
    const char* year;
    const char* file;
  };
  // Years 15 to 89 keep their own agenda, and the rows on both sides of those limits go to "00". A
  // four-digit year counts by its last two digits, and an empty one also gives "00".
  const Case cases[] = {{"14", "00"}, {"15", "15"}, {"89", "89"}, {"90", "00"}, {"99", "00"},
                        {"2021", "21"}, {"", "00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.year);
    expect_error_page(mark(kKey, c.year), "35", std::string("//DEMO/DATOS/PROG/DATOS/KQ-AGEND") + c.file + ".S19",
                      "appointment-invoice-link");
  }
  // The correction opens no agenda.
  std::vector<std::string> items = care_items("1");
  // Names an agenda that the cases above found missing. The correction succeeds anyway.
  items[40] = "21";
  EXPECT_EQ(answer(link(items)), std::vector<std::string>{"\"" + kKey + "\""});
}

}  // namespace
}  // namespace ips::test
