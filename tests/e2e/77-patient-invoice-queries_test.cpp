// The patient invoice queries over HTTP on the demo root: patient-invoice-
// list, patient-invoice-detail and patient-prior-invoices over vouchers in
// several slot files, invoice-number-check, invoice-scan-reply,
// patient-invoice-scan (two at once under one name) and article-key-lookup.
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "records/archivo-cups.h"
#include "records/archivo-terceros.h"
#include "records/maestro-articulos.h"
#include "tests/e2e/billed_voucher_support.h"
#include "tests/e2e/catalogue_list_support.h"
#include "tests/e2e/invoice_header_support.h"

namespace ips::test {
namespace {
namespace fs = rec::factura_servicios;
namespace n = rec::numeracion;
using nlohmann::json;

const std::string kPatient = "5550001";

// The type letter picks the file family: 'A' gives the KQ-FACSA- files and 'B' the KQ-FACEX-
// files, as the error paths checked below show.
std::string slot_file(char slot, char type = 'A') {
  return demo::Writer::company(voucher_class_relative(slot, type));
}
// The voucher's own class chooses its slot file, so a test steers a voucher by its key alone:
// 013000013 has class 3 and goes to slot 3. The key must be set before this call.
void put_in(char type, const Record& v) {
  put_record(slot_file(v.get(fs::CL)[0], type), rec::FACTURA_SERVICIOS, v.bytes());
}
// Builds a voucher with no article lines; callers add those they need. The one date goes into both
// the voucher date and the admission date, so a test that passes a malformed date affects both
// fields.
Record voucher(std::string_view key, std::string_view account, std::string_view patient = kPatient,
               std::string_view date = "20240805") {
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(fs::LLAVE, key);
  v.put(fs::FECHA, date);
  v.put(fs::FACTURA, account);
  v.put(fs::ID_HISTORIA, patient);
  v.put(fs::FECHA_ING_ESTAD, date);
  return v;
}
void header(std::string_view key, std::string_view state, std::string_view capitation = "A000041") {
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(n::LLAVE_NUM, key);
  h.put(n::ESTADO_NUM, state);
  h.put(n::FACTCAPIT_NUM, capitation);
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes());
}
void third_party(long long nit, std::string_view name) {
  Record t(rec::ARCHIVO_TERCEROS);
  t.initialize();
  t.set(rec::terceros::NIT, nit);
  t.put(rec::terceros::NOMBRE, name);
  put_record(demo::Writer::company(rec::ARCHIVO_TERCEROS.default_name), rec::ARCHIVO_TERCEROS, t.bytes());
}
// The master's key has 16 characters with a leading 0, while a voucher line carries the 15 after
// it: "PO0000000000101" on a voucher is found as "0PO0000000000101" here. The amount is given in
// hundredths.
void article(std::string_view key, std::string_view name, long long cents = 0) {
  Record a(rec::MAESTRO_ARTICULOS);
  a.initialize();
  a.put(rec::maesart::ART_CODIGO, key);
  a.put(rec::maesart::ART_DESCRIPCION, name);
  a.put(rec::maesart::ART_REFERENCIA, "REF-1");
  a.put(rec::maesart::ART_CODIGO_CUM, "CUM-0001-00000000001");
  a.set(at(6205, 14, Kind::Signed, 2), Decimal(cents, 2));  // the value table's first amount, signed
  put_record(demo::Writer::company(rec::MAESTRO_ARTICULOS.default_name), rec::MAESTRO_ARTICULOS, a.bytes());
}
// The procedure catalogue lives in the shared data folder, not in the company's as the other files
// here do.
void procedure(std::string_view code, std::string_view name) {
  Record c(rec::ARCHIVO_CUPS);
  c.initialize();
  c.put(rec::cups::LLAVE, code);
  c.put(rec::cups::DESCRIP, name);
  put_record(demo::Writer::data(rec::ARCHIVO_CUPS.default_name), rec::ARCHIVO_CUPS, c.bytes());
}

// The patient's vouchers: class 0 in slot 0 (a return and a drug), class 3
// in slot 3, class 5 in slot 5; one of an excluded account, one of an
// account in state 2, one of an account without a header.
void lay_patient() {
  header("P000700", "0");
  header("P000701", "2");
  third_party(4321, "DRA \"LUZ\"  MARINA   GOMEZ DIAZ");
  third_party(77, "DR REFERENTE");
  article("0PO0000000000101", "ACETAMINOFEN 500 MG TABLETA");
  procedure("890201", "CONSULTA DE PRIMERA VEZ POR MEDICINA GENERAL");
  // This voucher exercises the text clean-up: a double blank and a backslash in the authorization,
  // and a professional whose stored name has quotes and repeated blanks.
  Record r = voucher("010000011", "P000700");
  r.put(fs::ART(1), "PO0000000000101");
  r.put(fs::TIPO_DR, "2");
  r.put(fs::MED_OTR, "0000004321");
  r.put(fs::NRO_AUTOR_ELAB, "AUT  123\\X");
  put_in('A', r);
  // Month 13 makes the date invalid, and the professional is given only as the referring one.
  Record d = voucher("010000012", "P000700", kPatient, "20241301");
  d.put(fs::ART(1), "PO0000000000999");  // not in the article master
  d.put(fs::REMITE, "0000000077");
  put_in('A', d);
  Record img = voucher("013000013", "P000709");  // no header: listed
  img.put(fs::ART(1), "871121");
  img.put(fs::MED_OTR, "0000000099");  // not on file
  put_in('A', img);
  Record ex = voucher("015000014", "P000799");
  put_in('A', ex);
  Record closed = voucher("015000015", "P000701");
  put_in('A', closed);
  Record other = voucher("015000016", "P000700", "5550002");
  put_in('A', other);
}

class PatientQueries : public ListingDemoTest {
 protected:
  // Appends just the fields given, so a short tail sends a request that really lacks its last
  // fields instead of sending them empty.
  static Response ask(const std::string& module, const std::vector<std::string>& tail) {
    std::string d = kSession + "|" + kCompany + "|\\CONTROL\\";
    for (const std::string& t : tail) d += "|" + t;
    return call(module, d);
  }
};

TEST_F(PatientQueries, APatientsVoucherList) {
  lay_patient();
  Response r = ask("patient-invoice-list", {kPatient, "9", "", "", "P000799"});
  std::vector<std::string> lines = trimmed_list_lines(r, "patient-invoice-list");
  // Three vouchers plus the opening, the blank element and "]}". Of the patient's five, the
  // P000799 one is excluded by the last field and the P000701 one is dropped for its header's
  // state 2.
  ASSERT_EQ(lines.size(), 6u) << r.body.substr(0, 400);
  EXPECT_EQ(lines[0], "{\"FACT\":[");
  // The article and professional names are cut to 12 characters and the authorization to 10, with
  // its backslash answered as a slash so that it cannot start a JSON escape.
  EXPECT_EQ(lines[1], "{\"NRO_FACT\": \"000011\",\"FECHA\": \"AGT 05/2024 \",\"CTA\": \"P000700\",\"CL\": \"DEVOLU\","
                      "\"CL_FACT\":\" \",\"ART\": \"ACETAMINOFEN\",\"AUTOR\": \"AUT 123/X \",\"MEDIC\": \"DRA LUZ MARI\","
                      "\"ESTADO\": \"00\",\"LLAVEFACT\":\"010000011\"},");
  // The impossible date 20241301 is answered blank and the voucher stays in the list.
  EXPECT_EQ(lines[2].substr(0, 35), "{\"NRO_FACT\": \"000012\",\"FECHA\": \" \",");
  EXPECT_NE(lines[2].find("\"ART\": \"************\""), std::string::npos) << "an article not in the master";
  EXPECT_NE(lines[2].find("\"MEDIC\": \"DR REFERENTE \""), std::string::npos) << "the referring professional";
  EXPECT_NE(lines[3].find("\"CL\": \"IMAGEN\""), std::string::npos) << "an account without a header is listed";
  // A professional who is not on file is shown by the stored number in place of a name.
  EXPECT_NE(lines[3].find("\"MEDIC\": \"0000000099 \""), std::string::npos);
  EXPECT_EQ(lines[4], "{\"NRO_FACT\": \"000000\",\"FECHA\": \" \",\"CTA\": \" \",\"CL\": \" \",\"CL_FACT\":\" \","
                      "\"ART\": \" \",\"AUTOR\": \" \",\"MEDIC\": \" \",\"ESTADO\": \"00\",\"LLAVEFACT\":\" \"}");
  EXPECT_EQ(lines[5], "]}");
  EXPECT_NO_THROW(json::parse(latin1_to_utf8(list_json(r))));

  // The expected counts leave out the three framing lines, which the check adds back. Excluding
  // P000700 leaves two vouchers, those of P000709 and P000799, neither of which has a header.
  struct Case {
    std::vector<std::string> tail;
    size_t vouchers;
  } cases[] = {
      {{kPatient, "0", "", "", "P000799"}, 2},  // class 0 only
      {{kPatient, "3", "", "", "P000799"}, 1},
      {{kPatient, "5"}, 1},                     // no excluded account: the P000799 voucher
      {{kPatient}, 2},                          // the class filter counts as 0
      {{kPatient, "9", "", "", "P000700"}, 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(list_lines(ask("patient-invoice-list", c.tail), "patient-invoice-list").size(), c.vouchers + 3)
        << c.tail.size() << " " << c.tail[c.tail.size() > 1 ? 1 : 0];
  expect_only_error(ask("patient-invoice-list", {"5559999", "9"}), "KQ-1", "08", "patient-invoice-list");
  // No voucher here is of class 6, so the error shows that filter 9 needs every slot file it
  // opens, even one with nothing for the patient. It comes last because the file is not put back.
  remove_file(slot_file('6'));
  expect_only_error(ask("patient-invoice-list", {kPatient, "9"}), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACSA-6.DAT",
                    "patient-invoice-list");
}

TEST_F(PatientQueries, APatientsVouchersWithEveryLine) {
  lay_patient();
  procedure("871121", "RADIOGRAFIA DE TORAX");
  // Kind 2: the external vouchers' slot files, slot 1 and slot 4.
  for (char slot = '0'; slot <= '7'; ++slot) write_records(slot_file(slot, 'B'), rec::FACTURA_SERVICIOS, {});
  put_in('B', voucher("011000001", "P000700"));  // the patient's, its first line blank: passed over
  // Both a surgeon and another professional are set, so the answer shows which one takes
  // precedence. The 140 lines use one catalogued procedure, with 999999 for the rest.
  Record surgery = voucher("011123456", "P000700", kPatient, "20211231");
  surgery.put(fs::MED_CIR, "0000004321");
  surgery.put(fs::MED_OTR, "0000000077");
  for (int i = 1; i <= 140; ++i) billed::line(surgery, i, i == 1 ? "890201" : "999999", 100, -123450);
  put_in('B', surgery);
  put_in('B', voucher("011000002", "P000700", "5550002"));  // another patient's, first line blank
  // Its first line is filled, so only the patient number keeps this voucher out of the answer.
  Record beyond = voucher("011000003", "P000700", "5550003");
  beyond.put(fs::ART(1), "890201");
  put_in('B', beyond);
  Record drugs = voucher("010000021", "P000700");
  billed::line(drugs, 1, "PO0000000000101", 50, 0);
  billed::line(drugs, 2, "PO0000000000555", 100, 1000);
  billed::line(drugs, 4, "PO0000000000101", 100, 1000);  // after the empty line 3: not listed
  put_in('B', drugs);

  Response r = ask("patient-invoice-detail", {kPatient, "2"});
  std::vector<std::string> lines = trimmed_list_lines(r, "patient-invoice-detail");
  const json j = json::parse(latin1_to_utf8(list_json(r)));
  const json& tabla = j["FACTURAS"][0]["TABLA"];
  // Two vouchers and the blank closing one. 011000001 is the patient's too but has an empty first
  // line.
  ASSERT_EQ(tabla.size(), 3u);
  EXPECT_EQ(s(j["FACTURAS"][0]["NOMBRE_PACI"]), blanks(30));
  const json& d = tabla[0];
  EXPECT_EQ(s(d["LLAVE"]), "010000021");
  // The number is edited to seven positions, with leading zeros blanked and a thousands comma:
  // 000021 gives five blanks and 21, and 123456 gives 123,456.
  EXPECT_EQ(s(d["NRO_FACT"]), "     21");
  EXPECT_EQ(s(d["FECHA"]), "Agt 05/2024");
  EXPECT_EQ(s(d["CLASE"]), "DROGAS");
  EXPECT_EQ(s(d["MEDICO"]), blanks(30));
  ASSERT_EQ(d["TABLA_ARTICULOS"].size(), 2u);
  EXPECT_EQ(s(d["TABLA_ARTICULOS"][0]["DESCRIPCION"]), fit("ACETAMINOFEN 500 MG TABLETA", 50));
  // The quantity 50 is in hundredths and prints without a leading zero, while a value of zero
  // prints as blanks.
  EXPECT_EQ(s(d["TABLA_ARTICULOS"][0]["CANTIDAD"]), blanks(13) + ".50");
  EXPECT_EQ(s(d["TABLA_ARTICULOS"][0]["VALOR"]), blanks(16));
  EXPECT_EQ(s(d["TABLA_ARTICULOS"][1]["DESCRIPCION"]), fit("ARTICULO NO ENCONTRADO", 50));
  const json& c = tabla[1];
  EXPECT_EQ(s(c["NRO_FACT"]), "123,456");
  EXPECT_EQ(s(c["FECHA"]), "Dic 31/2021");
  EXPECT_EQ(s(c["CLASE"]), "CIRUG.");
  // Quotes turn into blanks but runs of blanks are kept here, so the name fills exactly 30
  // characters.
  EXPECT_EQ(s(c["MEDICO"]), fit("DRA  LUZ   MARINA   GOMEZ DIAZ", 30)) << "the surgeon";
  ASSERT_EQ(c["TABLA_ARTICULOS"].size(), 140u);
  EXPECT_EQ(s(c["TABLA_ARTICULOS"][0]["DESCRIPCION"]), fit("CONSULTA DE PRIMERA VEZ POR MEDICINA GENERAL", 50));
  EXPECT_EQ(s(c["TABLA_ARTICULOS"][1]["DESCRIPCION"]), fit("CUP NO ENCONTRADO", 50));
  // The sign stands at the left edge of the field, apart from the digits: -123450 hundredths gives
  // 1234.50 after it.
  EXPECT_EQ(s(c["TABLA_ARTICULOS"][139]["VALOR"]), "-        1234.50");
  EXPECT_EQ(s(tabla[2]["LLAVE"]), blanks(9)) << "the blank closing voucher";
  EXPECT_EQ(tabla[2]["TABLA_ARTICULOS"].size(), 0u);
  EXPECT_EQ(lines.back(), "]}]}]}");
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[2].size(), 468u) << "the voucher head";
  EXPECT_EQ(lines[3].size(), 154u) << "a line object";

  expect_only_error(ask("patient-invoice-detail", {"5559999", "2"}), "KQ-1", "PACIENTE NO TIENE FACTURAS",
                    "patient-invoice-detail");
  EXPECT_EQ(lines_of(ask("patient-invoice-detail", {kPatient, "1"}).body).size() > 3, true) << "kind 1: KQ-FACSA-";
  // Slot 5 held no vouchers of this type, and its absence still turns the whole answer into an
  // error page.
  remove_file(slot_file('5', 'B'));
  Response missing = ask("patient-invoice-detail", {kPatient, "2"});
  expect_error_page(missing, "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACEX-5.DAT", "patient-invoice-detail");
}

// A suite of its own, because the client setting is passed when the server starts and so holds for
// every test in the suite.
class PriorInvoices : public ListingDemoTest {
 public:
  static void SetUpTestSuite() { start_listing({.settings = {{"prenatal-follow-up-client", "900123456"}}}); }
  static Response ask(std::string_view kind) {
    return call("patient-prior-invoices", datosh({kSession, kCompany, "\\CONTROL\\", kPatient, kind}));
  }
};

// Varies the article, the date, the diagnosis and, at the end, the requested kind. The date is
// compared as text with "120430" and two blanks: 12043000 is above it since "0" sorts after a
// blank, while "1204" and four blanks is below it at the fifth character.
TEST_F(PriorInvoices, TheFollowUpMarkOnItsFiveTests) {
  procedure("890201", "CONSULTA DE PRIMERA VEZ POR MEDICINA GENERAL");
  struct Case {
    const char* key;
    const char* article;
    const char* date;
    const char* diagnosis;
    bool marked;
  } cases[] = {
      {"015000001", "890201", "20210615", "Z350", true},
      {"015000002", "990301", "20210615", "Z350", false},  // another procedure, not in the catalogue
      {"015000003", "890201", "20210615", "Z360", false},  // a diagnosis outside the thirteen
      {"015000004", "890201", "00000000", "Z340", false},  // a date of zeros
      {"015000005", "890201", "12043099", "Z359", true},   // above "120430" and two blanks, as text
      {"015000006", "890201", "12043000", "Z348", true},
      {"015000007", "890201", "1204    ", "Z348", false},
  };
  for (const Case& c : cases) {
    Record v = voucher(c.key, "P000700", kPatient, c.date);
    v.put(fs::ART(1), c.article);
    v.put(fs::COD_DIAG_ESTAD(1), c.diagnosis);
    put_in('A', v);
  }
  // Stored last but answered first, since it is the one voucher of class 0 and the slots are read
  // in order. The cases that follow it therefore start at element 1.
  Record drug = voucher("010000009", "P000700");
  drug.put(fs::ALM(1), "FAR01");
  drug.put(fs::ART(1), "PO0000000000101");
  drug.put(fs::DETALLE, "DETALLE \"CON\" COMILLAS");
  put_in('A', drug);

  Response r = ask("7");
  const json j = json::parse(latin1_to_utf8(list_json(r)));
  ASSERT_EQ(j["FACTURAS"].size(), 9u);
  const json& first = j["FACTURAS"][0];
  EXPECT_EQ(s(first["DESCRIPCION_CUP"]), fit("MEDICAMENTOS", 80));
  EXPECT_EQ(s(first["DIAG1_CUP"]), "FAR01");
  // Ten characters of the detail are sent, with the quote as a blank: DETALLE, two blanks and C.
  EXPECT_EQ(s(first["DETALLE_FACTURA"]), "DETALLE  C");
  EXPECT_EQ(s(first["FECHA_INGRESO"]), "20240805  ");
  for (size_t i = 0; i < std::size(cases); ++i) {
    const json& e = j["FACTURAS"][1 + i];
    EXPECT_EQ(s(e["LLAVE_FACT"]), cases[i].key);
    EXPECT_EQ(s(e["REF_FACT"]), cases[i].marked ? "890301" : "      ") << cases[i].key;
    EXPECT_EQ(s(e["FINAL_ANT"]), cases[i].marked ? "06" : "  ") << cases[i].key;
  }
  EXPECT_EQ(s(j["FACTURAS"][1]["DESCRIPCION_CUP"]), fit("CONSULTA DE PRIMERA VEZ POR MEDICINA GENERAL", 80));
  // An unknown procedure gets a blank description here, unlike the detail query, which answers CUP
  // NO ENCONTRADO.
  EXPECT_EQ(s(j["FACTURAS"][2]["DESCRIPCION_CUP"]), blanks(80)) << "a procedure not in the catalogue";
  EXPECT_EQ(s(j["FACTURAS"][1]["DIAG1_CUP"]), "Z350 ");
  EXPECT_EQ(rtrim(lines_of(r.body).at(2)).size(), 393u) << "an element";

  // Element 1 is the first case, which is marked under kind 7; asking for kind 5 leaves the mark
  // blank on the same data.
  const json other = json::parse(latin1_to_utf8(list_json(ask("5"))));
  EXPECT_EQ(s(other["FACTURAS"][1]["REF_FACT"]), "      ") << "another kind";
  expect_only_error(call("patient-prior-invoices", datosh({kSession, kCompany, "\\CONTROL\\", "5559999"})), "KQ-1",
                    "PACIENTE NO TIENE FACTURAS", "patient-prior-invoices");
}

TEST_F(PatientQueries, AnInvoicesPatientsAndVouchersCounted) {
  // Each row is a key, a patient and a first article. Patient 5550001 appears twice, so four
  // vouchers make three patients.
  const std::vector<std::vector<std::string>> billed{{"011000031", "5550001", "890201"},
                                                      {"016000032", "5550002", "00XX"},
                                                      {"016000033", "5550001", ""},
                                                      {"013000034", "5550003", "A1"}};
  for (const std::vector<std::string>& b : billed) {
    Record v = voucher(b[0], "Q000900", b[1]);
    v.put(fs::ART(1), b[2]);
    put_in('A', v);
  }
  // A voucher of another invoice with a higher key and a new patient; it must neither raise the
  // count nor become the key answered.
  put_in('A', voucher("016000035", "Q000901", "5550009"));
  // The answer holds the number of distinct patients and the invoice's last voucher key. An
  // invoice without vouchers gives 0000 and a blank key, not an error.
  EXPECT_EQ(rtrim(body_line(ask("patient-invoice-scan", {"Q000900", "OP01", "123456"}))), "0003|016000033|");
  EXPECT_EQ(rtrim(body_line(ask("patient-invoice-scan", {"Q000999", "OP01", "123456"}))), "0000|         |");
  // This count comes back in the data field of an error page with status 00. Of the four articles,
  // 00XX and the empty one are not counted.
  const Response reply = ask("invoice-scan-reply", {"Q000900"});
  EXPECT_EQ(error_page(reply.body).statuscode, "00");
  EXPECT_EQ(rtrim(error_page(reply.body).datosrecibidos), "0002") << "890201 and A1";
  EXPECT_EQ(rtrim(error_page(reply.body).programa_id), "invoice-scan-reply");
  EXPECT_EQ(rtrim(error_page(ask("invoice-scan-reply", {"Q000999"}).body).datosrecibidos), "0000");

  // Two scans at once under one operator and number count their own invoice.
  for (int i = 0; i < 40; ++i) put_in('A', voucher("012" + digits(100 + i, 6), "Q000902", digits(6000 + i, 7)));
  // Takes the invoice by value so that each task owns its string while both run.
  auto scan = [](std::string invoice) {
    return body_line(ask("patient-invoice-scan", {invoice, "OP01", "000777"}));
  };
  // launch::async forces separate threads; the default policy could defer both calls until get()
  // and run them one after the other. Both use OP01 and 000777, so any working data shared under
  // that name would mix the two counts, and repeating the round makes an overlap likelier.
  for (int round = 0; round < 5; ++round) {
    auto a = std::async(std::launch::async, scan, "Q000902");
    auto b = std::async(std::launch::async, scan, "Q000900");
    EXPECT_EQ(a.get().substr(0, 4), "0040");
    EXPECT_EQ(b.get().substr(0, 4), "0003");
  }
  // None of the invoice's vouchers is in slot 4, yet the scan fails without that file. It has to
  // follow the other scans, which need it.
  remove_file(slot_file('4'));
  expect_only_error(ask("patient-invoice-scan", {"Q000900", "OP01", "1"}), "35",
                    "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACSA-4.DAT", "patient-invoice-scan");
}

TEST_F(PatientQueries, AnArticleByItsKeyAndAnInvoicesCapitationParent) {
  article("0PO0000000000101", "ACETAMINOFEN 500 MG TABLETA X 100 UNIDADES", -123456789012);
  const Response found = call("article-key-lookup", kSession + "|" + kCompany + "|XX|0PO0000000000101");
  // The amount keeps its last 11 digits, without sign or decimal point: -123456789012 loses its
  // leading 1. The name is cut at 30 characters and the last code at 15.
  EXPECT_EQ(rtrim(body_line(found)), "00|23456789012|ACETAMINOFEN 500 MG TABLETA X |REF-1          |CUM-0001-000000");
  // An article that is not on file still answers status 00, so a caller can tell it only by the
  // blank fields. The final blank field is removed by rtrim, which is why the text ends in a bar.
  EXPECT_EQ(rtrim(body_line(call("article-key-lookup", kSession + "|" + kCompany + "|XX|0PO0000000000102"))),
            "00|" + blanks(11) + "|" + blanks(30) + "|" + blanks(15) + "|");

  // One invoice has a blank and zeros as its parent and the other names itself; both values are
  // answered exactly as stored.
  header("P000700", "0", " 000000");
  header("P000701", "0", "P000701");
  for (auto [key, answer] : {std::pair{"P000700", "00| 000000"}, {"P000701", "00|P000701"}}) {
    const ErrorPage p = error_page(ask("invoice-number-check", {key}).body);
    EXPECT_EQ(p.statuscode, "00");
    EXPECT_EQ(rtrim(p.datosrecibidos), answer);
    EXPECT_EQ(rtrim(p.programa_id), "invoice-number-check");
  }
  // A key one character short matches no header, and a request without the field gets the same
  // error.
  expect_only_error(ask("invoice-number-check", {"P00070"}), "KQ-1", "NO EXISTE FACTURA", "invoice-number-check");
  expect_only_error(ask("invoice-number-check", {}), "KQ-1", "NO EXISTE FACTURA", "invoice-number-check");
}

}  // namespace
}  // namespace ips::test
