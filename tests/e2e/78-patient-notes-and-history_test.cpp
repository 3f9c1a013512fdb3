// The patient notes, promissory note and change history over HTTP on the
// demo root: patient-change-history over a month's audit file of several
// patients and kinds, patient-charge-vouchers over files 2 and 5,
// patient-promissory-check (twice, with lines 4 and 5, and beside another
// save of the same patient at the same moment) and patient-notes-view.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "records/archivo-aud.h"
#include "records/archivo-pacientes-6184.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-terceros.h"
#include "tests/e2e/billed_voucher_support.h"
#include "tests/e2e/catalogue_list_support.h"
#include "tests/e2e/invoice_header_support.h"

namespace ips::test {
namespace {
namespace p = rec::pacientes;
namespace i6 = rec::pacientes_6184;
namespace fs = rec::factura_servicios;
using nlohmann::json;

// Checks four modules by laying records straight into the demo files, calling the module and
// comparing its reply, or the stored patient record, with fixed expected text. Each test starts
// from patient_record(), whose values audit() repeats in its image, so that only what a test
// alters shows up as a change. PatientNotes joins the request items itself. PromissoryNotes has
// its own host with a fixed test clock, because the notice stores the day it was written. Many
// checks are on exact widths: the replies are made of fixed-width fields, so a moved blank counts
// as a failure.
const std::string kPatient = "7770001";
const std::string kPatientFile = demo::Writer::company("\\CONTROL\\KQ-PACIE.DAT");
// The audit file of March 2024 of the demo company (identification ending 3456).
const std::string kAudit = demo::Writer::data("PROG\\DATOS\\AUD\\3456-0324.DAT");

// The patient as now on file. audit() sets the same surname, name, regime, phone, address and
// right in its image, so a value changed here must be changed there too, or extra elements appear
// in the history.
Record patient_record() {
  Record r(rec::ARCHIVO_PACIENTES);
  r.initialize();
  r.put(p::COD, kPatient);
  r.put(p::_1ER_APEL, "GOMEZ");
  r.put(p::_1ER_NOM, "ANA");
  r.put(p::TIPO, "C");
  r.put(p::TELEFONO, "3001234567");
  r.put(p::DIRECC, "CALLE 1");
  // The history prints this 9 as INGRESA X TRASLADO, and the 1 put in the audit image as EN BASE
  // DATOS, ACTIVO.
  r.put(p::DERECHO, "9");
  r.put(p::PARENT, "  ");
  return r;
}
void put_patient(const Record& r) { put_record(kPatientFile, rec::ARCHIVO_PACIENTES, r.bytes()); }
// Reads the whole file again on each call, so it sees what the host has just saved. The
// identification is padded to 15 characters before comparing, as it is stored.
Record stored_patient(std::string_view id) {
  for (const Record& r : records_in(kPatientFile, rec::ARCHIVO_PACIENTES))
    if (r.get(p::COD) == fit(id, 15)) return r;
  // An identification not found gives a fresh record, not a failure; the caller's own comparison
  // has to notice it.
  return Record(rec::ARCHIVO_PACIENTES);
}

// An audit record of `kind` and change kind `change`, its image made by `fill`.
template <class Fill>
std::string audit(std::string_view kind, std::string_view subject, char change, std::string_view date,
                  std::string_view time, Fill fill) {
  Record a(rec::ARCHIVO_AUD);
  a.clear();
  a.put(rec::aud::PROCESS, kind);
  a.put(rec::aud::SUBJECT, subject);
  a.put(rec::aud::DATE, date);
  a.put(rec::aud::TIME, time);
  a.put(rec::aud::OPERATOR, "OPE1");
  a.put(rec::aud::NOVELTY, std::string(1, change));
  // The image has its own record layout, apart from that of the patient file, so its fields are
  // named through i6 and not through p.
  Record image(rec::ARCHIVO_PACIENTES_6184);
  image.initialize();
  image.put(i6::COD, kPatient);
  image.put(i6::_1ER_APEL, "GOMEZ");
  image.put(i6::_1ER_NOM, "ANA");
  image.put(i6::TIPO, "C");
  image.put(i6::TELEFONO, "3001234567");
  image.put(i6::DIRECC, "CALLE 1");
  image.put(i6::DERECHO, "9");
  // Runs after the common values are in place, so a test can override any of them, even the
  // identification, and before the image is copied into the audit record.
  fill(image);
  a.put(rec::aud::IMAGE, image.bytes());
  return std::string(a.bytes());
}

// Tests whose request is the session key, the company and the path piece, followed by the items of
// the module.
class PatientNotes : public ListingDemoTest {
 protected:
  static Response ask(const std::string& module, const std::vector<std::string>& tail) {
    std::string d = kSession + "|" + kCompany + "|\\CONTROL\\";
    // The bar goes before each item, so nothing trails the last one and an empty item still holds
    // its place: {"A", ""} ends in "|A|".
    for (const std::string& t : tail) d += "|" + t;
    return call(module, d);
  }
};

// Six records are laid and two of them give elements. A differs in surname, relationship and
// right, and E in the address, which makes four; the blank closing element makes five. X is of
// another process, B equals the current record, C is of change kind 7 and D holds another
// patient's image.
TEST_F(PatientNotes, AMonthsChangesFieldByField) {
  put_patient(patient_record());
  write_records(kAudit, rec::ARCHIVO_AUD,
                {audit("AB001 ", "X", '8', "20240301", "080000", [](Record&) {}),
                 audit("TQ482 ", "A", '8', "20240305", "090500", [](Record& i) {
                   i.put(i6::_1ER_APEL, "GOMES *\"2\"");  // changed since
                   i.put(i6::PARENT, "01");             // now blank: COTIZANTE
                   i.put(i6::TIPO, "Z");                // a regime of no text: no element
                   i.put(i6::DIRECC, "");               // blank before: no element
                   i.put(i6::TELEFONO, "3001234567  ");  // ten characters and two blanks: the same phone
                   i.put(i6::DERECHO, "1");
                 }),
                 audit("TQ482 ", "B", '8', "20241305", "101010", [](Record&) {}),  // the same record
                 audit("TQ482 ", "C", '7', "20240306", "101010", [](Record& i) { i.put(i6::SEXO, "M"); }),
                 audit("TQ482 ", "D", '8', "20240307", "111111", [](Record& i) {
                   i.put(i6::COD, "7770002");
                   i.put(i6::SEXO, "M");
                 }),
                 audit("TQ482 ", "E", '8', "20241307", "121212", [](Record& i) { i.put(i6::DIRECC, std::string(29, 'X') + "Y"); })});
  // The year with four digits and the month with one lead to the same file as "24" and "03"
  // further down, 3456-0324.DAT.
  Response r = ask("patient-change-history", {kPatient, "2024", "3"});
  std::vector<std::string> lines = trimmed_list_lines(r, "patient-change-history");
  // The reply is Latin-1 and the parser takes UTF-8, so it is converted first.
  const json j = json::parse(latin1_to_utf8(list_json(r)));
  const json& b = j["BASEDATOS"];
  ASSERT_EQ(b.size(), 5u) << r.body.substr(0, 2000);
  EXPECT_EQ(s(b[0]["CAMPO"]), "1ER");
  EXPECT_EQ(s(b[0]["ANTERIOR"]), fit("GOMES * 2", 29)) << "a stored star stays a star, a quote goes";
  EXPECT_EQ(s(b[0]["ACTUAL"]), fit("GOMEZ", 29));
  EXPECT_EQ(s(b[0]["FECHA"]), "MAR 05/2024");
  // The stored time is 090500; the seconds are left out.
  EXPECT_EQ(s(b[0]["HORA"]), "09:05");
  EXPECT_EQ(s(b[0]["OPER"]), "OPE1");
  EXPECT_EQ(s(b[0]["COD"]), fit(kPatient, 15));
  // The two surnames take 15 characters each, so GOMEZ and 25 blanks fill the first 30 and the
  // first name starts at the 31st.
  EXPECT_EQ(s(b[0]["DESCRIP"]), fit("GOMEZ" + blanks(25) + "ANA", 54));
  // The key opens with the six characters of the process, its blank included, and goes on with the
  // subject, here A.
  EXPECT_EQ(s(b[0]["LLAVEAUD"]).substr(0, 7), "TQ482 A");
  EXPECT_EQ(s(b[1]["CAMPO"]), "PAR");
  EXPECT_EQ(s(b[1]["ANTERIOR"]), fit("CONYUGE", 29));
  EXPECT_EQ(s(b[1]["ACTUAL"]), fit("COTIZANTE", 29));
  EXPECT_EQ(s(b[2]["CAMPO"]), "DER");
  EXPECT_EQ(s(b[2]["ANTERIOR"]), fit("EN BASE DATOS, ACTIVO", 29));
  EXPECT_EQ(s(b[2]["ACTUAL"]), fit("INGRESA X TRASLADO", 29));
  EXPECT_EQ(s(b[3]["CAMPO"]), "DIR") << "only the 30th character differs";
  // The stored address is 29 times X and then a Y; the element has room for 29 characters, so the
  // Y is cut.
  EXPECT_EQ(s(b[3]["ANTERIOR"]), std::string(29, 'X'));
  // A date that names no month does not drop the change: the record is in the March file and is
  // listed with its date blank.
  EXPECT_EQ(s(b[3]["FECHA"]), blanks(11)) << "month 13";
  EXPECT_EQ(s(b[4]["COD"]), blanks(15)) << "the blank closing element";
  // Stops the test here if the list is short, since the next checks index lines[1].
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[1].size(), 410u);  // the separator "," is the 410th character
  EXPECT_EQ(lines[1].back(), ',');

  // Another patient's and a missing one's changes.
  r = ask("patient-change-history", {"7779999", "24", "03"});
  const json none = json::parse(latin1_to_utf8(list_json(r)));
  EXPECT_EQ(none["BASEDATOS"].size(), 1u);
  // Writes the file anew with a single record of another process. The same question is now
  // answered with error 08 instead of an empty list.
  write_records(kAudit, rec::ARCHIVO_AUD, {audit("AB001 ", "X", '8', "20240301", "080000", [](Record&) {})});
  expect_error_page(ask("patient-change-history", {kPatient, "24", "03"}), "KQ-1", "08", "patient-change-history");
  // April has no audit file, and the error names the path that was built from the year and month
  // asked for.
  expect_error_page(ask("patient-change-history", {kPatient, "24", "04"}), "35",
                    "//DEMO/DATOS/PROG/DATOS/AUD/3456-0424.DAT", "patient-change-history");
}

// Two vouchers of one invoice in different files, with two of other invoices beside them that must
// stay out. The error cases follow: no header, a header without vouchers, and a voucher file that
// is gone.
TEST_F(PatientNotes, AnInvoicesVouchersInFilesTwoAndFive) {
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(rec::numeracion::LLAVE_NUM, "V000100");
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes());
  // This second invoice has a header and never gets a voucher, which is what tells its 08 further
  // down from the 01 of V000199, which has no header at all.
  h.put(rec::numeracion::LLAVE_NUM, "V000101");
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes());
  put_patient(patient_record());
  Record t(rec::ARCHIVO_TERCEROS);
  t.initialize();
  // Matches the REMITE of voucher five, 0000000555, once the number is filled with zeros to ten
  // digits; its name is then shown as the doctor.
  t.set(rec::terceros::NIT, 555LL);
  t.put(rec::terceros::NOMBRE, "DR \"QUOTE\" \\ SLASH");
  put_record(demo::Writer::company(rec::ARCHIVO_TERCEROS.default_name), rec::ARCHIVO_TERCEROS, t.bytes());

  // The third digit of the voucher number picks the file: 015000001 goes to file 5 and 012000001
  // to file 2.
  Record five = billed::billed_voucher("015000001", "V000100", "20210309", kPatient, "0000000000");
  five.put(fs::REMITE, "0000000555");
  billed::line(five, 1, "890201", 100, 10000);
  // A line without a code still counts in the value. The lines give 100.00 + 23.45 = 123.45; the
  // tax of 19.00 makes 142.45, and the discount of 2.45 leaves the 140.00 expected below.
  billed::line(five, 2, "", 0, 2345);
  billed::line(five, 31, "", 0, 99999);  // past line 30: not in the value
  five.set(fs::VLR_IVA, Decimal(1900, 2));
  five.set(fs::VALOR_DES_CON_SIGNO, Decimal(245, 2));
  billed::put_voucher(five);
  Record two = billed::billed_voucher("012000001", "V000100", "20210310", "7770009", "0000000000");
  billed::line(two, 1, "902210", 100, -5000);
  billed::put_voucher(two);
  // The invoice numbers just below and just above V000100, so that a search running past its key
  // would show up as extra elements.
  billed::put_voucher(billed::billed_voucher("012000002", "V000099", "20210310"));
  billed::put_voucher(billed::billed_voucher("012000003", "V000102", "20210310"));

  Response r = ask("patient-charge-vouchers", {"V000100"});
  std::vector<std::string> lines = trimmed_list_lines(r, "patient-charge-vouchers");
  // The opening line, two vouchers, the blank closing element and the closing brackets.
  ASSERT_EQ(lines.size(), 5u) << r.body.substr(0, 1000);
  EXPECT_EQ(lines[0], "{\"COMPROBANTE\":[");
  EXPECT_EQ(lines[1].size(), 266u);
  const json j = json::parse(latin1_to_utf8(list_json(r)));
  const json& c = j["COMPROBANTE"];
  // Voucher five was stored first and has the earlier date, so neither of these decides the order.
  EXPECT_EQ(s(c[0]["COMPROBANTE"]), "012000001") << "file 2 first";
  EXPECT_EQ(s(c[0]["PACIENTE"]), fit("7770009", 50)) << "a patient not on file";
  EXPECT_EQ(s(c[0]["MEDICO"]), blanks(52));
  EXPECT_EQ(s(c[0]["VALOR"]), std::string(3 + 10, ' ') + "50.00") << "a negative value as its magnitude";
  EXPECT_EQ(s(c[1]["COMPROBANTE"]), "015000001");
  EXPECT_EQ(s(c[1]["ID"]), "     " + fit(kPatient, 15));
  EXPECT_EQ(s(c[1]["PACIENTE"]), fit("GOMEZ" + blanks(25) + "ANA", 50));
  EXPECT_EQ(s(c[1]["FECHA"]), "   20210309");
  EXPECT_EQ(s(c[1]["CODIGO"]), "  " + fit("890201", 17));
  // Both quotes turn into blanks and the backslash into a slash, which keeps the text valid inside
  // a JSON string.
  EXPECT_EQ(s(c[1]["MEDICO"]), "  " + fit("DR  QUOTE  / SLASH", 50));
  EXPECT_EQ(s(c[1]["VALOR"]), std::string(3 + 9, ' ') + "140.00");
  EXPECT_EQ(s(c[2]["VALOR"]), blanks(18));

  expect_only_error(ask("patient-charge-vouchers", {"V000199"}), "KQ-1", "01", "patient-charge-vouchers");
  expect_only_error(ask("patient-charge-vouchers", {"V000101"}), "KQ-2", "08", "patient-charge-vouchers");
  // Neither voucher of V000100 is in file 3, yet the request fails without it: the files between
  // the two that matter must open as well.
  remove_file(billed::class_file("013000000"));
  expect_only_error(ask("patient-charge-vouchers", {"V000100"}), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACSA-3.DAT",
                    "patient-charge-vouchers");
}

// Tests of the notice, on a host whose clock stands at 15 March 2024, 10:15:00, so the stored date
// can be compared with a constant.
class PromissoryNotes : public ListingDemoTest {
 public:
  static void SetUpTestSuite() { start_listing({.settings = {{"test-clock", "20240315101500"}}}); }
  static Response promissory(std::string_view action, std::string_view op) {
    return call("patient-promissory-check", datosh({kSession, kCompany, "\\CONTROL\\", action, kPatient, op}));
  }
};

TEST_F(PromissoryNotes, TheNoticeWrittenOnceAndReadBack) {
  Record r = patient_record();
  r.set(p::VALOR_PARAGE, 1500000LL);
  r.put(p::PAGARE_FACTURA, "A000123");
  r.put(p::OBSERV_NOTA_PAC2, std::string(240, ' ') + "LINEA CUATRO");
  put_patient(r);

  // Action 1 gives the same answer as a finished save, so only the stored record can show that
  // nothing was written.
  EXPECT_EQ(list_lines(promissory("1", "OPE1"), "patient-promissory-check"),
            std::vector<std::string>{"\"PROCESO TERMINADO\""});
  EXPECT_EQ(stored_patient(kPatient).str(p::FECHA_NOTA_PAC2), r.str(p::FECHA_NOTA_PAC2)) << "another action writes nothing";

  promissory("2", "OPE1");
  Record s1 = stored_patient(kPatient);
  const std::string note = s1.str(p::OBSERV_NOTA_PAC2);
  EXPECT_EQ(note.substr(0, 80), fit("EL PACIENTE TIENE ACTUALMENTE UN PAGARE CON NOSOTROS POR", 80));
  EXPECT_EQ(note.substr(80, 80), fit("VALOR DE    1,500,000  REGISTRADO CON FACTURA NRO A000123", 80));
  EXPECT_EQ(note.substr(240, 80), fit("LINEA CUATRO", 80)) << "lines 3 to 5 kept";
  EXPECT_EQ(s1.str(p::FECHA_NOTA_PAC2), "20240315");
  EXPECT_EQ(s1.str(p::OPER_OBSE_NOTA_PAC2), "OPE1");
  promissory("2", "OPE2");
  EXPECT_EQ(stored_patient(kPatient).str(p::OPER_OBSE_NOTA_PAC2), "OPE2") << "a line 4: rewritten every time";

  // Lines 4 and 5 blank: a second notice rewrites nothing.
  Record blank = stored_patient(kPatient);
  blank.put(p::OBSERV_NOTA_PAC2, note.substr(0, 240));
  // The stored notice still says 1,500,000, so the OPE3 request finds a text that no longer fits
  // and writes it; the OPE4 request then finds the fitting text and leaves it.
  blank.set(p::VALOR_PARAGE, -125LL);
  put_patient(blank);
  promissory("2", "OPE3");
  // A negative amount carries its sign behind the digits.
  EXPECT_EQ(stored_patient(kPatient).str(p::OBSERV_NOTA_PAC2).substr(80, 22), "VALOR DE          125-");
  promissory("2", "OPE4");
  EXPECT_EQ(stored_patient(kPatient).str(p::OPER_OBSE_NOTA_PAC2), "OPE3") << "the second notice rewrote nothing";

  // The notes view reads it back.
  std::vector<std::string> lines = trimmed_list_lines(
      call("patient-notes-view", datosh({kSession, kCompany, "\\CONTROL\\", kPatient})), "patient-notes-view");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "{\"NOTASPACI\":[");
  EXPECT_EQ(lines[1].substr(0, 35), "{\"FECHA-NOTA\":\"15/03/2024          ");
  // The opening and the 20 characters of the date make 35, four note lines with their names 98
  // each, the fifth 100 for its two extra blanks, and the name of the operator item 20: 547. The
  // operator and its closing quote make 552.
  EXPECT_EQ(lines[1].size(), 552u);
  EXPECT_NE(lines[1].find("\",\"OBSERV5-NOTA\":  \""), std::string::npos);
  EXPECT_EQ(lines[1].substr(547), "OPE3\"");
  EXPECT_EQ(lines[2], "}]}");

  expect_only_error(call("patient-promissory-check", datosh({kSession, kCompany, "\\CONTROL\\", "2", "7779999", "X"})),
                    "KQ-2", "01", "patient-promissory-check");
}

// The notice of the promissory note and a quick update of the same patient
// posted at the same moment, round after round: each reads the record under
// its lock and changes its own fields, so neither change undoes the other.
TEST_F(PromissoryNotes, SavesOfOnePatientAtOnceKeepEveryChange) {
  // One round may run the two saves one after the other by chance; eight give them more occasions
  // to overlap.
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    Record r = patient_record();
    r.set(p::VALOR_PARAGE, 1500000LL);
    r.put(p::PAGARE_FACTURA, "A000123");
    put_patient(r);
    // The operator and the surname carry the round number, so a value left by an earlier round
    // cannot pass for this round's save.
    const std::string op = "OP" + digits(round, 2);
    const std::string surname = "APELLIDO" + digits(round, 2);
    // Each thread fills one of these, and they are read only after both joins.
    Response notice, quick;
    std::thread a([&] { notice = promissory("2", op); });
    std::thread b([&] {
      quick = post("patient-quick-update", {{"datosh", datosh({kSession, kCompany, "01"})},
                                            {"id_paci", kPatient},
                                            {"tipo_id_paci", "CC"},
                                            {"apellido1_paci", surname},
                                            {"apellido2_paci", "SEGUNDO"},
                                            {"nombre1_paci", "ANA"},
                                            {"nombre2_paci", ""},
                                            {"telefono_paci", "6019998877"},
                                            {"ciudad_paci", "11001"},
                                            {"direccion_paci", "CARRERA 7 # 72-13"},
                                            {"grp_sang_paci", "A"},
                                            {"rh_paci", "-"},
                                            {"admin_w", "OPQU"},
                                            {"victi_conflicto", "N"},
                                            {"diabetes", "S"}});
    });
    a.join();
    b.join();
    EXPECT_EQ(list_lines(notice, "patient-promissory-check"), std::vector<std::string>{"\"PROCESO TERMINADO\""});
    EXPECT_EQ(error_page(quick.body).statuscode, "00") << quick.body.substr(0, 300);
    Record now = stored_patient(kPatient);
    EXPECT_EQ(now.str(p::OBSERV_NOTA_PAC2).substr(0, 80),
              fit("EL PACIENTE TIENE ACTUALMENTE UN PAGARE CON NOSOTROS POR", 80));
    // The operator is written by the notice and the surname by the quick update; finding both new
    // shows that neither save put back an old copy of the record.
    EXPECT_EQ(now.str(p::OPER_OBSE_NOTA_PAC2), op);
    EXPECT_EQ(now.str(p::_1ER_APEL), fit(surname, 15));
    EXPECT_EQ(now.str(p::DIRECC).substr(0, 17), "CARRERA 7 # 72-13");
    EXPECT_EQ(now.str(p::OPER_CORR), "OPQU");
  }
}

// A note full of NUL bytes must be answered as blanks, with the date reduced to its two slashes,
// and a patient not on file gets the very same line.
TEST_F(PatientNotes, TheNoteOfAPatientNeverNoted) {
  Record r = patient_record();
  r.put(p::FECHA_NOTA_PAC2, std::string(8, '\0'));
  r.put(p::OBSERV_NOTA_PAC2, std::string(400, '\0'));
  r.put(p::OPER_OBSE_NOTA_PAC2, std::string(4, '\0'));
  put_patient(r);
  const std::string empty = "{\"FECHA-NOTA\":\"  /  /" + blanks(14) + "\",\"OBSERV1-NOTA\":\"" + blanks(80) +
                            "\",\"OBSERV2-NOTA\":\"" + blanks(80) + "\",\"OBSERV3-NOTA\":\"" + blanks(80) +
                            "\",\"OBSERV4-NOTA\":\"" + blanks(80) + "\",\"OBSERV5-NOTA\":  \"" + blanks(80) +
                            "\",\"OPER-OBSE-NOTA\":\"    \"";
  for (const std::string& id : {kPatient, std::string("7779999")}) {
    std::vector<std::string> lines = list_lines(ask("patient-notes-view", {id}), "patient-notes-view");
    ASSERT_EQ(lines.size(), 3u);
    // These lines come with their padding, unlike those of trimmed_list_lines, so the trailing
    // blanks go before the comparison.
    EXPECT_EQ(rtrim(lines[1]), empty) << id;
  }
}

}  // namespace
}  // namespace ips::test
