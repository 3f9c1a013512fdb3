// The correspondence notes and the voucher tools of the invoice delivery
// workflow over HTTP on the demo root: patient-note-save and
// patient-note-list (probe, create, replace, the text fields, the list by
// date), invoice-correspondence-notes and bill-note-lookup, voucher-key-update
// (filters, limits, the audit copies, concurrent transfers) and
// daily-movement-rebuild (vouchers of the class files and their journal
// lines, a taken key, a second run).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "records/archivo-aud.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-usuarios.h"
#include "records/corresponsalia-num.h"
#include "records/corresponsalia-pacientes.h"
#include "records/factura-servicios.h"
#include "records/movimiento-diario.h"
#include "records/regcont.h"
#include "platform/files/record_file.h"
#include "platform/files/windows_name.h"
#include "tests/e2e/demo_support.h"
#include "tests/e2e/refused_write_support.h"
#include "vocabulary/fixed.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace co = rec::corresponsalia;
namespace cn = rec::corresponsalia_num;
namespace f = rec::factura_servicios;
namespace md = rec::movimiento_diario;

// Gives n blanks, for spelling out the padding that fixed-width fields carry in the expected
// values.
std::string b(size_t n) { return std::string(n, ' '); }

// ---- patient notes ----

const std::string kNotes = demo::Writer::data("PROG\\DATOS\\KQ-patient-correspondent-list.DAT");

// Works on a notes file the fixture has emptied, so the positions notes[0] and [1] in the tests
// refer to notes the test itself saved or laid down.
class PatientNotes : public DemoTest {
 protected:
  // The base fixture is set up first, then the notes file is written with an empty list of
  // records.
  void SetUp() override {
    DemoTest::SetUp();
    write_records(kNotes, rec::CORRESPONSALIA_PACIENTES, {});
  }
  // Sends one save request. The key parts and the fixed operator OPE1 and hour 0930 travel joined
  // in "datosh", in this order, while the text lines are separate form fields appended behind it.
  // Without `lines` the request carries no text at all, which is enough for a probe.
  Response save(std::string_view action, std::string_view mode, std::string_view patient, std::string_view date,
                std::string_view sequence, const Fields& lines = {}) {
    Fields fields = {{"datosh", datosh({kSession, kCompany, "\\CONTROL\\", action, mode, patient, date, sequence,
                                        "OPE1", "0930"})}};
    fields.insert(fields.end(), lines.begin(), lines.end());
    return post("patient-note-save", fields);
  }
  // Builds the answer the page should show: five parts of widths 2, 8, 15, 2 and 30 joined by
  // bars. The parts are padded before the trim, so only the tail goes: a new note gives
  // "08|00000000|NUEVO", ten blanks, a bar, two blanks and a closing bar.
  static std::string record(std::string_view probe, std::string_view date, std::string_view message,
                            std::string_view save, std::string_view save_message) {
    // The page shows the record without its trailing blanks.
    return std::string(rtrim(fit(probe, 2) + "|" + fit(date, 8) + "|" + fit(message, 15) + "|" + fit(save, 2) + "|" +
                             fit(save_message, 30)));
  }
};

TEST_F(PatientNotes, ProbeCreateAndReplace) {
  // A probe of a key that is not on file answers 08 with a zero date. It leaves no record behind,
  // since the create that follows finds the key free and the file then holds one note.
  expect_error_page(save("1", "", "PAC1", "20240301", "7"), "00", record("08", "00000000", "NUEVO", "", ""),
                    "patient-note-save");
  // 200 characters longer than the 1000 that are kept of one text field, so that the cut shows in
  // the stored text.
  const std::string long_text(1200, 'A');
  // LIN-003 is left out on purpose: the fields are read in sequence up to the first gap, so
  // LIN-004 must not turn up in the stored text.
  Response created = save("2", "7", "PAC1", "20240301", "7",
                          {{"LIN-001", long_text}, {"LIN-002", "SEGUNDA"}, {"LIN-004", "NEVER READ"}});
  expect_error_page(created, "00", record("", "00000000", "", "00", "CREADO"), "patient-note-save");
  std::vector<Record> notes = records_in(kNotes, rec::CORRESPONSALIA_PACIENTES);
  ASSERT_EQ(notes.size(), 1u);
  // The sequence is stored in two digits, so the "7" sent becomes "07".
  EXPECT_EQ(notes[0].get(co::SECUENCIA), "07");
  EXPECT_EQ(notes[0].get(co::OPERADOR), "OPE1");
  EXPECT_EQ(notes[0].get(co::HORA), "0930");
  // Each text field takes a block of 1024 in the stored text: 1000 characters and 24 blanks. Two
  // blocks make 2048, and the other 3652 of the 5700 must be blank, which also proves that neither
  // the 200 cut characters nor LIN-004 got in.
  EXPECT_EQ(notes[0].get(co::TEXTO), std::string(1000, 'A') + b(24) + fit("SEGUNDA", 1024) + b(5700 - 2048));
  // These three actions all act as probes. Sequence "107" must find the note stored under "07",
  // because only its last two digits count.
  for (std::string_view action : {"1", "3", " "}) {
    SCOPED_TRACE(std::string(action));
    expect_error_page(save(action, "", "PAC1", "20240301", "107"), "00",
                      record("00", "20240301", "YA EXISTE", "", ""), "patient-note-save");
  }
  // A create over a taken key is the file's "22"; a replace rewrites the
  // whole note.
  EXPECT_EQ(error_page(save("2", "7", "PAC1", "20240301", "7").body).statuscode, "22");
  expect_error_page(save("2", "8", "PAC1", "20240301", "7", {{"LIN-001", "CORTA"}}), "00",
                    record("", "00000000", "", "00", "MODIFICADO"), "patient-note-save");
  // The shorter text replaces the whole 5700 characters; nothing of the earlier A's or of SEGUNDA
  // may remain behind it.
  EXPECT_EQ(records_in(kNotes, rec::CORRESPONSALIA_PACIENTES)[0].get(co::TEXTO), fit("CORTA", 5700));
  // A request in mode 9 for a key that is not on file gets the file status 23, the counterpart of
  // the 22 for a taken key.
  EXPECT_EQ(error_page(save("2", "9", "PAC1", "20240302", "1").body).statuscode, "23");
  // Six full fields: 1000 and 24 blanks each, 580 of the sixth.
  Fields six;
  // Each field is filled with its own digit, so a block that lands in the wrong place is seen at
  // once.
  for (int n = 1; n <= 6; ++n) six.push_back({"LIN-00" + std::to_string(n), std::string(1000, static_cast<char>('0' + n))});
  save("2", "7", "PAC2", "20240301", "1", six);
  std::string expected;
  // Five whole blocks take 5 x 1024 = 5120 characters, which leaves 5700 - 5120 = 580 for the
  // sixth field.
  for (int n = 1; n <= 5; ++n) expected += std::string(1000, static_cast<char>('0' + n)) + b(24);
  expected += std::string(580, '6');
  // PAC2 comes after PAC1, so its note is the second record.
  EXPECT_EQ(records_in(kNotes, rec::CORRESPONSALIA_PACIENTES)[1].get(co::TEXTO), expected);
}

// Builds the bytes of a stored note directly, without the save request, so that a test can lay
// down values such as a month 13 or an operator with "*". The hour is fixed at 0705, which the
// list shows as "07:05".
std::string patient_note(std::string_view patient, std::string_view date, std::string_view seq, std::string_view text) {
  Record r(rec::CORRESPONSALIA_PACIENTES);
  r.initialize();
  r.put(co::PACIENTE, patient);
  r.put(co::FECHA, date);
  r.put(co::SECUENCIA, seq);
  r.put(co::OPERADOR, "OP*1");
  r.put(co::HORA, "0705");
  r.put(co::TEXTO, text);
  return std::string(r.bytes());
}

TEST_F(PatientNotes, ListNewestFirstFromTheDate) {
  // Two notes share the date 20201105 to settle the order within a day, one lies beyond the
  // requested date, and one has a month that does not exist. The last two are left out for
  // 20221231 and appear for 99999999.
  write_records(kNotes, rec::CORRESPONSALIA_PACIENTES,
                {patient_note("PAC1", "20201105", "01", "PRIMERA \"NOTA\""), patient_note("PAC2", "20201105", "01", "B"),
                 patient_note("PAC1", "20210801", "01", std::string(1500, 'X')),
                 patient_note("PAC3", "20221301", "01", "MES 13"), patient_note("PAC4", "20230101", "01", "LATER")});
  Response r = call("patient-note-list", datosh({kSession, kCompany, "\\CONTROL\\", "20221231"}));
  json list = json::parse(latin1_to_utf8(r.body))["CORRESPOND"];
  ASSERT_EQ(list.size(), 4u);  // three notes on or before the date and the closing entry
  EXPECT_EQ(list[0]["ID_CORREC"], fit("PAC1", 15));
  EXPECT_EQ(list[0]["FECHA_CORREC"], fit("agt 01/2021", 20));
  EXPECT_EQ(list[0]["HORA_CORREC"], "07:05");
  EXPECT_EQ(list[0]["OPER_CORREC"], "OP*1");  // a stored "*" stays
  // The list cuts the stored text every 1000 characters, so 1500 X's fill the first line and half
  // of the second. The sixth line starts at 5000, where only 700 stored characters are left, and
  // is still filled up to 1000.
  ASSERT_EQ(list[0]["RENGLONES"].size(), 6u);
  EXPECT_EQ(list[0]["RENGLONES"][1], std::string(500, 'X') + b(500));
  EXPECT_EQ(list[0]["RENGLONES"][5], b(1000));
  EXPECT_EQ(list[1]["FECHA_CORREC"], fit("nov 05/2020", 20));
  // Each quote becomes a blank, which leaves two blanks before NOTA and one after it. This PAC1
  // note comes behind the PAC2 note of the same day: within a date the patients run downwards too.
  EXPECT_EQ(list[2]["RENGLONES"][0], fit("PRIMERA  NOTA ", 1000));  // quotes by the JSON value rule
  // The closing entry has a blank status and a single line of one blank instead of the six lines
  // of a real note.
  EXPECT_EQ(list[3]["ESTADO"], "  ");
  EXPECT_EQ(list[3]["RENGLONES"], json::array({" "}));
  // The stored month 13 is listed after the earlier dates? No: it sorts
  // after 20221231 and is not reached.
  for (const json& e : list) EXPECT_NE(e["ID_CORREC"], fit("PAC3", 15));
  // The date is earlier than the oldest note, so there is nothing to list and the answer is an
  // error page, not a list with just the closing entry.
  expect_error_page(call("patient-note-list", datosh({kSession, kCompany, "\\CONTROL\\", "20200101"})), "KQ-1",
                    "No se encontraron notas de corresponsalia", "patient-note-list");
  json all = json::parse(latin1_to_utf8(
      call("patient-note-list", datosh({kSession, kCompany, "\\CONTROL\\", "99999999"})).body))["CORRESPOND"];
  // All five notes and the closing entry. Dates are compared as stored digits, so 20221301 stands
  // between 20230101 and 20210801, at index 1.
  ASSERT_EQ(all.size(), 6u);
  EXPECT_EQ(all[1]["FECHA_CORREC"], b(20));  // month 13: no date text
}

// ---- invoice notes ----

const std::string kInvoiceNotes = demo::Writer::company("\\CONTROL\\KQ-CORRES-NUM.DAT");

// Builds the bytes of a stored invoice note; the hour and minute go in as one field of four
// digits.
std::string invoice_note(std::string_view invoice, std::string_view date, std::string_view hhmm, std::string_view op,
                         std::string_view text) {
  Record r(rec::CORRESPONSALIA_NUM);
  r.initialize();
  r.put(cn::FACTURA, invoice);
  r.put(cn::FECHA, date);
  r.put(cn::HORA_MINUTO, hhmm);
  r.put(cn::OPERADOR, op);
  r.put(cn::TEXTO, text);
  return std::string(r.bytes());
}

class InvoiceNotes : public DemoTest {};

TEST_F(InvoiceNotes, ListFromTheInvoiceDownAndLookup) {
  // The walk starts at the newest note of A000010 and goes down through its older note to A000009.
  // A000011 lies above the start and must not appear, which gives three notes and the closing
  // entry.
  write_records(kInvoiceNotes, rec::CORRESPONSALIA_NUM,
                {invoice_note("A000010", "20201231", "2359", "OPE1", std::string(800, 'T')),
                 invoice_note("A000010", "20210105", "0705", "OPE2", "SEGUNDA"),
                 invoice_note("A000009", "20200101", "0800", "OPE3", "ANTERIOR"),
                 invoice_note("A000011", "20210101", "0800", "OPE4", "POSTERIOR")});
  Response r = call("invoice-correspondence-notes", datosh({kSession, kCompany, "\\CONTROL\\", "A000010"}));
  json list = json::parse(latin1_to_utf8(r.body))["CORRESPFACT"];
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0]["FACT_CNUM"], fit("A000010", 15));
  EXPECT_EQ(list[0]["FECHA_CNUM"], fit("ene 05/2021", 20));
  EXPECT_EQ(list[1]["FECHA_CNUM"], fit("dic 31/2020", 20));
  EXPECT_EQ(list[1]["HORA_CNUM"], "23:59");
  ASSERT_EQ(list[1]["RENGLONES"].size(), 6u);
  // Lines here are 792 characters wide, not 1000 as in the patient notes: 800 T's fill the first
  // and leave 8 for the second. The sixth line is two characters shorter than these.
  EXPECT_EQ(list[1]["RENGLONES"][0], std::string(792, 'T'));
  EXPECT_EQ(list[1]["RENGLONES"][1], std::string(8, 'T') + b(784));
  EXPECT_EQ(list[1]["RENGLONES"][5].get<std::string>().size(), 790u);
  EXPECT_EQ(list[2]["FACT_CNUM"], fit("A000009", 15));  // the walk goes on into lower invoices
  // The last entry is the closing one, with a blank operator.
  EXPECT_EQ(list[3]["OPER_CNUM"], b(4));
  // A000008 is below the lowest invoice on file, so the downward walk finds nothing at all.
  expect_error_page(call("invoice-correspondence-notes", datosh({kSession, kCompany, "\\CONTROL\\", "A000008"})),
                    "KQ-1", "No se encontraron notas de corresponsalia", "invoice-correspondence-notes");

  // Asks for a note by invoice, date and hour. The answer is plain text: a status and the date,
  // separated by a bar.
  auto lookup = [&](std::string_view invoice, std::string_view date, std::string_view hour) {
    return call("bill-note-lookup", datosh({kSession, kCompany, "\\CONTROL\\", invoice, date, hour})).body;
  };
  // The hour alone is enough to find the note stored at 0705; the minutes are not asked for.
  EXPECT_EQ(lookup("A000010", "20210105", "7"), "00|20210105");
  // Only the last two digits of the hour count, so "107" is read as 07.
  EXPECT_EQ(lookup("A000010", "20210105", "107"), "00|20210105");
  EXPECT_EQ(lookup("A000010", "20210105", "8"), "08|00000000");
  // A date of seven digits matches no stored date and is answered like a missing note.
  EXPECT_EQ(lookup("A000010", "2021010", "7"), "08|00000000");
}

// ---- voucher transfer ----

const std::string kVouchers = demo::Writer::company("\\CONTROL\\KQ-FACSA.DAT");
const std::string kPatients = demo::Writer::company("\\CONTROL\\KQ-PACIE.DAT");
const std::string kHeaders = demo::Writer::company(rec::ARCHIVO_NUMERACION.default_name);

// Builds the bytes of a service voucher. The third party 800111222 is the same for all of them, so
// a voucher that a transfer has rewritten is recognised by a different number.
std::string voucher(std::string_view key, std::string_view invoice, std::string_view patient, std::string_view date,
                    std::string_view code = "890201") {
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(f::LLAVE, key);
  v.put(f::FACTURA, invoice);
  v.put(f::ID_HISTORIA, patient);
  v.put(f::FECHA, date);
  v.put(f::ART(1), code);
  v.put(f::OPER_ELAB, "OPE1");
  v.set(f::NIT, 800111222);
  return std::string(v.bytes());
}

// Lays down four vouchers, three of them on invoice A000001, and starts with no audit file, so
// that the number of audit copies equals the number of vouchers moved in the test.
class VoucherTransfer : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    // A control record of 26 characters, all zeros but for "2403" at offset 20. The audit file
    // name further down carries the same two pairs the other way round, as 0324.
    std::string control(26, '0');
    control.replace(20, 4, "2403");
    write_records(demo::Writer::company("\\CONTROL\\KQ-REGCONT.DAT"), rec::REGCONT, {control});
    for (std::string_view key : {"A000001", "A000002"}) {
      Record h(rec::ARCHIVO_NUMERACION);
      h.initialize();
      h.put(rec::numeracion::LLAVE_NUM, key);
      put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes());
    }
    Record p(rec::ARCHIVO_PACIENTES);
    p.initialize();
    p.put(rec::pacientes::COD, "PAC1");
    p.put(rec::pacientes::EPS, "EPS001");
    p.put(rec::pacientes::CIUDAD, "05001");
    put_record(kPatients, rec::ARCHIVO_PACIENTES, p.bytes());
    // The file is read back in key order, not in the order written here: 010000001, 010000002,
    // 010000004, 050000003. The voucher of A000003 is therefore third in the lists the tests
    // compare, and the one of the unknown patient NOBODY is last.
    write_records(kVouchers, rec::FACTURA_SERVICIOS,
                  {voucher("010000001", "A000001", "PAC1", "20240301"), voucher("010000002", "A000001", "PAC1", "20240302"),
                   voucher("050000003", "A000001", "NOBODY", "20240303", "90"),
                   voucher("010000004", "A000003", "PAC1", "20240304")});
    // The audit file is named after four digits of the company's number, those at offsets 6 to 9,
    // so they are read from the demo's own company record.
    Record company = records_in(demo::Writer::company("\\CONTROL\\KQ-ARCHUSU.DAT"), rec::ARCHIVO_USUARIOS)[0];
    audit_ = demo::Writer::data("PROG\\DATOS\\AUD\\") + std::string(company.get(rec::usuarios::NIT).substr(6, 4)) +
             "-0324.DAT";
    remove_file(audit_);
  }
  // Sends a transfer whose default items let the four vouchers of the fixture through. `filters`
  // replaces items by position: 9 is the flag for a repeated run, 11 the new third party, 16 the
  // procedure code, 17 the city, 19 and 20 the first and last date. An empty entry keeps the
  // default, so an item cannot be blanked this way.
  Response transfer(std::string_view origin, std::string_view destination, std::string_view limit,
                    std::vector<std::string> filters = {}) {
    //                          class insurer  patient             cost    unit  oper    limit same  number
    std::vector<std::string> items = {std::string(origin), std::string(destination), "*", "******", "000000000000099",
                                      "****", "**", "OPE1", std::string(limit), " ", "99", "900999888", "N", "*",
                                      "", "***", "**", "99999", "**", "20240101", "20241231"};
    for (size_t i = 0; i < filters.size(); ++i)
      if (!filters[i].empty()) items[i] = filters[i];
    std::string d = datosh({kSession, kCompany, "\\CONTROL\\"});
    for (const std::string& i : items) d += "|" + i;
    return call("voucher-key-update", d);
  }
  // Lists the invoice of each voucher in key order, so that one comparison shows both which
  // vouchers moved and which stayed.
  std::vector<std::string> invoices_of_vouchers() {
    std::vector<std::string> v;
    for (const Record& r : records_in(kVouchers, rec::FACTURA_SERVICIOS)) v.emplace_back(r.get(f::FACTURA));
    return v;
  }
  std::string audit_;
};

TEST_F(VoucherTransfer, LimitsAndTheAuditCopies) {
  const std::string answer = "{\"COMPROBANTE\":[{\"LLAVEDEST\":\"A000002\",\"LLAVEORIG\":\"A000001\"}]}";
  // A limit of 0 is a valid request: the answer is the same as for a real transfer, though no
  // voucher changes.
  EXPECT_EQ(transfer("A000001", "A000002", "0").body, answer);  // none moved
  EXPECT_EQ(invoices_of_vouchers(), (std::vector<std::string>{"A000001", "A000001", "A000003", "A000001"}));
  EXPECT_EQ(transfer("A000001", "A000002", "1").body, answer);
  // A limit of 1 takes the first voucher in key order, 010000001.
  EXPECT_EQ(invoices_of_vouchers(), (std::vector<std::string>{"A000002", "A000001", "A000003", "A000001"}));
  Record moved = records_in(kVouchers, rec::FACTURA_SERVICIOS)[0];
  // The third party sent as 900999888 is stored in ten digits with a leading zero.
  EXPECT_EQ(moved.get(f::NIT), "0900999888");
  EXPECT_EQ(moved.get(f::OPER_CORREC), "OPE1");
  EXPECT_EQ(moved.get(f::FECHA), "20240301");  // the rest as stored
  ASSERT_EQ(records_of(audit_, rec::ARCHIVO_AUD).size(), 1u);
  EXPECT_EQ(records_in(audit_, rec::ARCHIVO_AUD)[0].get(rec::aud::PROCESS), "I46   ");
  // 9999: every one that passes; the patient not on file passes only the
  // city filter "99999".
  transfer("A000001", "A000002", "9999", {"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "05001"});
  // The city 05001 belongs to PAC1, so 010000002 moves, while the voucher of NOBODY has no patient
  // record to take a city from and stays.
  EXPECT_EQ(invoices_of_vouchers(), (std::vector<std::string>{"A000002", "A000002", "A000003", "A000001"}));
  transfer("A000001", "A000002", "9999");
  EXPECT_EQ(invoices_of_vouchers(), (std::vector<std::string>{"A000002", "A000002", "A000003", "A000002"}));
  // Three vouchers moved over three transfers, and each left one copy.
  EXPECT_EQ(records_of(audit_, rec::ARCHIVO_AUD).size(), 3u);
  // No voucher is left on A000001, which is an error page, unlike the limit of 0 above.
  expect_error_page(transfer("A000001", "A000002", "9999"), "KQ-1", "01", "FACT COMPROB");
}

TEST_F(VoucherTransfer, FiltersAndOriginEqualToDestination) {
  // The procedure code: two characters and "*", or the whole code.
  transfer("A000001", "A000002", "9999", {"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "90*"});
  // "90*" is compared with the start of the code: "90" passes, "890201" does not, though it
  // contains 90. Only 050000003 moves.
  EXPECT_EQ(invoices_of_vouchers(), (std::vector<std::string>{"A000001", "A000001", "A000003", "A000002"}));
  // The first and last date are the same day and both count as inside, so just 010000002 of
  // 20240302 passes.
  transfer("A000001", "A000002", "9999", {"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "20240302", "20240302"});
  EXPECT_EQ(invoices_of_vouchers(), (std::vector<std::string>{"A000001", "A000002", "A000003", "A000002"}));
  // Same origin and destination: the vouchers keep their invoice and take
  // the new third party; with "N" a second run the same day changes nothing.
  transfer("A000001", "A000001", "9999", {"", "", "", "", "", "", "", "", "", "N", "", "111"});
  const size_t audits = records_of(audit_, rec::ARCHIVO_AUD).size();
  EXPECT_EQ(records_in(kVouchers, rec::FACTURA_SERVICIOS)[0].get(f::NIT), "0000000111");
  transfer("A000001", "A000001", "9999", {"", "", "", "", "", "", "", "", "", "N", "", "222"});
  // The third party sent second, 222, must not replace the 111 of the first run, and no further
  // audit copy may be written.
  EXPECT_EQ(records_in(kVouchers, rec::FACTURA_SERVICIOS)[0].get(f::NIT), "0000000111");
  EXPECT_EQ(records_of(audit_, rec::ARCHIVO_AUD).size(), audits);
}

TEST_F(VoucherTransfer, ConcurrentTransfersMoveEachVoucherOnce) {
  std::vector<std::thread> callers;
  // Sized before the threads start, so each caller writes to its own element and no lock is
  // needed; the bodies are read only after every thread is joined.
  std::vector<std::string> bodies(4);
  for (size_t i = 0; i < bodies.size(); ++i)
    callers.emplace_back([&, i] { bodies[i] = transfer("A000001", "A000002", "9999").body; });
  for (std::thread& c : callers) c.join();
  EXPECT_EQ(invoices_of_vouchers(), (std::vector<std::string>{"A000002", "A000002", "A000003", "A000002"}));
  // Which caller moves the vouchers is left open. One that finds none left gets the KQ-1 page, so
  // either answer is accepted.
  for (const std::string& body : bodies) EXPECT_TRUE(body.find("LLAVEDEST") != std::string::npos || body.find("KQ-1") != std::string::npos) << body;
}

// More vouchers than one round of audit copies: under each limit exactly
// the first vouchers of the invoice move, each with one audit copy of its
// own, and none is copied that does not move.
TEST_F(VoucherTransfer, RoundsOfCopiesMoveWhatTheLimitAllowsEachWithItsCopy) {
  constexpr int kMany = 230;
  std::vector<std::string> many;
  for (int n = 0; n < kMany; ++n) {
    char key[16];
    // The number is padded to seven digits, so key order is the order of n: 020000000 up to
    // 020000229.
    std::snprintf(key, sizeof key, "02%07d", n);
    many.push_back(voucher(key, "A000005", "PAC1", "20240305"));
  }
  write_records(kVouchers, rec::FACTURA_SERVICIOS, many);
  struct Row {
    const char* limit;
    int moved;  // of the invoice's vouchers, in key order, these first ones
  };
  // The limits cover no voucher, values next to each other at 100 and 101, one in between, and
  // 9999, which is more than the 230 there are.
  const Row rows[] = {{"0", 0}, {"100", 100}, {"101", 101}, {"130", 130}, {"9999", kMany}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.limit);
    // Each row starts from unmoved vouchers and no audit file; otherwise the copies of the row
    // before would be counted again.
    write_records(kVouchers, rec::FACTURA_SERVICIOS, many);
    remove_file(audit_);
    EXPECT_EQ(transfer("A000005", "A000006", row.limit).body,
              "{\"COMPROBANTE\":[{\"LLAVEDEST\":\"A000006\",\"LLAVEORIG\":\"A000005\"}]}");
    std::vector<std::string> moved, copied;
    int n = 0;
    for (const Record& r : records_in(kVouchers, rec::FACTURA_SERVICIOS)) {
      const bool was_moved = r.get(f::FACTURA) == "A000006";
      // Checks position, not just the count: with limit 101, the vouchers with n from 0 to 100
      // have moved and the one with n = 101 has not.
      EXPECT_EQ(was_moved, n < row.moved) << n;
      if (was_moved) moved.emplace_back(r.get(f::LLAVE));
      ++n;
    }
    // The first nine characters of the subject are the voucher's key. The keys are sorted before
    // comparing, so the order of the audit file does not matter, while a missing, extra or doubled
    // copy still makes the lists differ.
    for (const Record& a : records_in(audit_, rec::ARCHIVO_AUD)) copied.emplace_back(a.get(rec::aud::SUBJECT).substr(0, 9));
    std::sort(copied.begin(), copied.end());
    EXPECT_EQ(copied, moved);
  }
}

// The audit copies of a round and its vouchers' moves land together, in one
// transaction of the two files, so that a voucher's move is never in its
// file without its copy: a voucher of the last round that the store
// refuses to rewrite fails that round's commit whole, the copies of the
// round with it, and the rounds before it stay whole.
TEST_F(VoucherTransfer, EveryRoundsCopiesAndMovesLandTogether) {
  std::vector<std::string> many;
  for (int n = 0; n < 230; ++n) {
    char key[16];
    std::snprintf(key, sizeof key, "02%07d", n);
    many.push_back(voucher(key, "A000005", "PAC1", "20240305"));
  }
  write_records(kVouchers, rec::FACTURA_SERVICIOS, many);
  {
    // Refuses the rewrite of the highest of the 230 keys, so the failure comes in the last round.
    // The refusal is bound to this inner block and has ended when the request is sent again below.
    RefusedWrite refused(kVouchers, "020000229");
    const ErrorPage e = error_page(transfer("A000005", "A000006", "9999").body);
    EXPECT_TRUE(e.parsed);
  }
  std::vector<std::string> moved, copied;
  for (const Record& r : records_in(kVouchers, rec::FACTURA_SERVICIOS))
    if (r.get(f::FACTURA) == "A000006") moved.emplace_back(r.get(f::LLAVE));
  for (const Record& a : records_in(audit_, rec::ARCHIVO_AUD)) copied.emplace_back(a.get(rec::aud::SUBJECT).substr(0, 9));
  std::sort(copied.begin(), copied.end());
  // Holds whatever the size of a round is: the test compares copies with moves and does not fix
  // how many rounds were finished before the refusal.
  EXPECT_EQ(copied, moved);
  EXPECT_LT(moved.size(), 230u);
  EXPECT_EQ(std::count(moved.begin(), moved.end(), "020000229"), 0);
  // Sent again with room, the rest moves, each voucher copied once.
  EXPECT_EQ(transfer("A000005", "A000006", "9999").body,
            "{\"COMPROBANTE\":[{\"LLAVEDEST\":\"A000006\",\"LLAVEORIG\":\"A000005\"}]}");
  // Exactly 230 copies after both runs: had the failed round left its copies behind, its vouchers
  // would now be there twice.
  EXPECT_EQ(records_of(audit_, rec::ARCHIVO_AUD).size(), 230u);
}

// ---- third party reassignment ----

std::string class_voucher(std::string_view key, std::string_view invoice, long long nit,
                          std::vector<std::tuple<std::string, std::string, long long>> refs) {
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(f::LLAVE, key);
  v.put(f::FACTURA, invoice);
  v.set(f::NIT, nit);
  int n = 0;
  for (auto& [yyyymm, line, cents] : refs) {
    ++n;
    v.put(f::FECHA_ABON_SALUD(n), yyyymm);
    v.put(f::SECU_ABON_SALUD(n), line);
    v.set(f::VLR_ABON_SALUD(n), Decimal(cents, 2));
  }
  return std::string(v.bytes());
}
// Builds a journal line. `line` is the number a voucher's reference points to, and the account
// fills the first eleven characters. The amount is a fixed 123.45, unrelated to the amounts in the
// references.
std::string journal_line(std::string_view account, long long nit, std::string_view line) {
  Record r(rec::MOVIMIENTO_DIARIO);
  r.initialize();
  r.put(at(0, 11), account);
  r.set(md::NIT, nit);
  r.put(md::COMPROBANTE, line);
  r.set(md::VALOR, Decimal(12345, 2));
  return std::string(r.bytes());
}
std::string class_file(int d) { return demo::Writer::company("\\CONTROL\\KQ-FACSA-" + std::to_string(d) + ".DAT"); }
std::string journal(std::string_view month) { return demo::Writer::company("\\" + std::string(month) + "\\KQ-ARCHMOV.DAT"); }

// Runs the rebuild for an invoice, a new third party and a year. The tests lay down the class
// files 0 to 7 themselves, empty ones included.
class Reassignment : public DemoTest {
 protected:
  Response rebuild(std::string_view invoice, std::string_view nit, std::string_view year) {
    return call("daily-movement-rebuild", datosh({kSession, kCompany, "\\CONTROL\\", invoice, nit, year}));
  }
};

TEST_F(Reassignment, VouchersAndTheirJournalLinesTakeTheNewThirdParty) {
  for (int d = 0; d <= 7; ++d) write_records(class_file(d), rec::FACTURA_SERVICIOS, {});
  write_records(class_file(2), rec::FACTURA_SERVICIOS,
                {class_voucher("012000001", "A000005", 800111222,
                               {{"202108", "01000001001", 5000}, {"202008", "01000001002", 5000}, {"202108", "01000001003", 0}})});
  // This voucher and its December line already carry the new third party 123, so the run must also
  // get past a line that has nothing to change.
  write_records(class_file(7), rec::FACTURA_SERVICIOS,
                {class_voucher("017000002", "A000005", 123, {{"202112", "01000002001", 700}})});
  write_records(journal("AGT"), rec::MOVIMIENTO_DIARIO,
                {journal_line("13050501", 800111222, "01000001001"), journal_line("13050501", 800111222, "01000001002")});
  write_records(journal("DIC"), rec::MOVIMIENTO_DIARIO, {journal_line("13050501", 123, "01000002001")});
  // Only the first four characters of the year count; the X's behind them are ignored.
  EXPECT_EQ(rebuild("A000005", "123", "2021XXXX").body, "\"PROCESO TERMINADO\"");
  EXPECT_EQ(records_in(class_file(2), rec::FACTURA_SERVICIOS)[0].get(f::NIT), "0000000123");
  std::vector<Record> august = records_in(journal("AGT"), rec::MOVIMIENTO_DIARIO);
  ASSERT_EQ(august.size(), 2u);
  // Gathered in a set because the order of the lines in the journal may change with their third
  // party.
  std::set<std::string> nits;
  for (const Record& r : august) nits.insert(std::string(r.get(md::COMPROBANTE)) + ":" + std::string(r.get(md::NIT)));
  EXPECT_EQ(nits, (std::set<std::string>{"01000001001:0000000123", "01000001002:0800111222"}));  // 2020 left
  EXPECT_EQ(rebuild("A000005", "123", "2021").body, "\"PROCESO TERMINADO\"");  // a second run
  // The second run neither doubles nor drops a journal line.
  EXPECT_EQ(records_of(journal("AGT"), rec::MOVIMIENTO_DIARIO).size(), 2u);
  // An invoice without vouchers in the class files is answered as KQ-2, apart from the KQ-1 for a
  // missing journal line.
  expect_error_page(rebuild("A000099", "123", "2021"), "KQ-2", "08", "daily-movement-rebuild");
}

TEST_F(Reassignment, MissingLinesAndMonths) {
  for (int d = 0; d <= 7; ++d) write_records(class_file(d), rec::FACTURA_SERVICIOS, {});
  write_records(class_file(0), rec::FACTURA_SERVICIOS,
                {class_voucher("010000001", "A000006", 800111222, {{"202103", "01000009001", 100}})});
  write_records(journal("MAR"), rec::MOVIMIENTO_DIARIO, {journal_line("13050501", 800111222, "01000009999")});
  expect_error_page(rebuild("A000006", "555", "2021"), "KQ-1", "01", "daily-movement-rebuild");
  // A reference of month 13 names no journal: answered as the journal's
  // error, nothing moved.
  write_records(class_file(0), rec::FACTURA_SERVICIOS,
                {class_voucher("010000001", "A000006", 555, {{"202113", "01000009001", 100}})});
  EXPECT_EQ(error_page(rebuild("A000006", "555", "2021").body).statuscode, "35");
}

// A reference whose line is missing stops the run where it is: the voucher
// rewritten before it and the line it moved first keep the new third party,
// the later voucher is not reached.  The line laid and the same request sent
// again, the run finishes: every line once, under its new key.
TEST_F(Reassignment, AMissingLineKeepsWhatMovedBeforeItAndARerunFinishes) {
  for (int d = 0; d <= 7; ++d) write_records(class_file(d), rec::FACTURA_SERVICIOS, {});
  // Of the two March references only the first has a line in the journal, so the run stops in the
  // middle of this voucher, before it gets to class file 3.
  write_records(class_file(0), rec::FACTURA_SERVICIOS,
                {class_voucher("010000001", "A000007", 800111222,
                               {{"202103", "01000007001", 100}, {"202103", "01000007002", 200}})});
  write_records(class_file(3), rec::FACTURA_SERVICIOS,
                {class_voucher("013000001", "A000007", 800111222, {{"202104", "01000007003", 300}})});
  write_records(journal("MAR"), rec::MOVIMIENTO_DIARIO, {journal_line("13050501", 800111222, "01000007001")});
  write_records(journal("ABR"), rec::MOVIMIENTO_DIARIO, {journal_line("13050501", 800111222, "01000007003")});
  // Lists each record as "key:third party" for vouchers and journal lines alike; the caller names
  // the layout and the two fields.
  auto nits = [&](const std::string& file, const Layout& layout, const Field& key, const Field& nit) {
    std::vector<std::string> out;
    for (const Record& r : records_in(file, layout))
      out.push_back(std::string(r.get(key)) + ":" + std::string(r.get(nit)));
    return out;
  };
  expect_error_page(rebuild("A000007", "555", "2021"), "KQ-1", "01", "daily-movement-rebuild");
  // The voucher already has the new number although its second line was missing: it is rewritten
  // before its lines are followed.
  EXPECT_EQ(nits(class_file(0), rec::FACTURA_SERVICIOS, f::LLAVE, f::NIT),
            std::vector<std::string>{"010000001:0000000555"});
  EXPECT_EQ(nits(journal("MAR"), rec::MOVIMIENTO_DIARIO, md::COMPROBANTE, md::NIT),
            std::vector<std::string>{"01000007001:0000000555"});
  EXPECT_EQ(nits(class_file(3), rec::FACTURA_SERVICIOS, f::LLAVE, f::NIT),
            std::vector<std::string>{"013000001:0800111222"});
  EXPECT_EQ(nits(journal("ABR"), rec::MOVIMIENTO_DIARIO, md::COMPROBANTE, md::NIT),
            std::vector<std::string>{"01000007003:0800111222"});

  // The missing line is added to the journal as the first run left it, so 01000007001 already
  // stands under 555. The second run has to accept that line as done and go on to the next.
  std::vector<std::string> march = records_of(journal("MAR"), rec::MOVIMIENTO_DIARIO);
  march.push_back(journal_line("13050501", 800111222, "01000007002"));
  write_records(journal("MAR"), rec::MOVIMIENTO_DIARIO, march);
  EXPECT_EQ(rebuild("A000007", "555", "2021").body, "\"PROCESO TERMINADO\"");
  // Both March lines are there once each, which shows that the line moved in the first run was not
  // laid a second time.
  EXPECT_EQ(nits(journal("MAR"), rec::MOVIMIENTO_DIARIO, md::COMPROBANTE, md::NIT),
            (std::vector<std::string>{"01000007001:0000000555", "01000007002:0000000555"}));
  EXPECT_EQ(nits(class_file(3), rec::FACTURA_SERVICIOS, f::LLAVE, f::NIT),
            std::vector<std::string>{"013000001:0000000555"});
  EXPECT_EQ(nits(journal("ABR"), rec::MOVIMIENTO_DIARIO, md::COMPROBANTE, md::NIT),
            std::vector<std::string>{"01000007003:0000000555"});
}

}  // namespace
}  // namespace ips::test
