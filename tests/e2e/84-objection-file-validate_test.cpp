// The first step of the glosa file import over HTTP on the demo root: a file
// of rows failing each check once in the order of the checks, rows of one
// key summed into one work record, the decimal separator of the values, the
// month and structure stops, a response import, the set-up's error answers
// and the work file's name (a taken name moves to the next second).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "records/archivo-glosas.h"
#include "records/detalle-glosas.h"
#include "records/archivo-motivos-glosa.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-temporal-glosa-validada.h"
#include "records/archivo-terceros.h"
#include "records/regcont.h"
#include "tests/e2e/invoice_header_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace n = rec::numeracion;
namespace v = rec::glosa_validada;

const char* kValidate = "objection-file-validate";
const std::string kParties = demo::Writer::company(rec::ARCHIVO_TERCEROS.default_name);
const std::string kPatients = demo::Writer::company("\\CONTROL\\KQ-PACIE.DAT");
// The reasons table sits under the data root, while the other files laid here belong to the
// company's own folder, so a change of company does not move it.
const std::string kReasons = demo::Writer::data(rec::ARCHIVO_MOTIVOS_GLOSA.default_name);
const std::string kObjections = demo::Writer::company(rec::ARCHIVO_GLOSAS.default_name);
const std::string kControl = demo::Writer::company(rec::REGCONT.default_name);
const std::string kTemp = "C:\\ZELTRIO\\TEMP\\";
// The payer the fixture registers and puts on most invoices. request() spells the same number out
// as ten digits, "0800100100", so the two have to change together.
constexpr long long kPayer = 800100100;
// Patient keys are 15 digits filled with zeros on the left. The document "CC-1.234.567" of a row
// comes down to its digits 1234567, which is kPatientA once filled.
const std::string kPatientA = "000000001234567", kPatientF = "000000007654321";

// Builds an invoice header that the validation accepts for its payer and patient. Callers then
// spoil one field to provoke one check. Passing cufe as false leaves the electronic code blank,
// which is refused for prefix "B" but not for prefix "Z".
Record header(std::string_view key, std::string_view patient, long long value_cents, bool cufe = true,
              long long payer = kPayer) {
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(n::LLAVE_NUM, key);
  h.put(n::ESTADO_NUM, "1");
  h.set(n::NIT_NUM, payer);
  h.put(n::IDPAC_NUM, patient);
  if (cufe) h.put(n::CUFE_NUM, "CUFE-" + std::string(key));
  h.put(n::FECHA_FACT(1), "202401");
  // The amount is given in cents with a scale of 2, so 100000 is an invoice of 1000.00. The
  // amounts in the rows are whole pesos, so compare 500 with 1000.00, not with 100000.
  h.set(n::VLR_FACT(1), Decimal(value_cents, 2));
  return h;
}

// A glosa file row: 27 columns, each closed by a comma.
struct Cols {
  // The defaults form a row that passes against the fixture: invoice A000001, its patient, a known
  // reason and 500 of the 1000.00 invoiced. A test changes only the columns it is about, so a new
  // default that fails a check would hide the error a test means to provoke.
  std::string month = "ENERO", year = "2024", filing = "05/03/2024", second = "06/03/2024", reference = "REF-1",
              prefix = "A", number = "1", patient = "CC-1.234.567", text = "glosa uno", reason = "101",
              value = "500", accepted = "", supported = "", response = "", end = "FIN";
};
std::string row(const Cols& c) {
  // One element more than the 27 columns, so that each index equals its column number. Element 0
  // is never written out, and the columns not set here go out empty but keep their comma.
  std::vector<std::string> col(28);
  col[1] = c.month;
  col[2] = c.year;
  col[3] = c.filing;
  col[4] = c.second;
  col[9] = c.reference;
  col[10] = c.prefix;
  col[11] = c.number;
  col[13] = c.patient;
  col[20] = c.text;
  col[21] = c.reason;
  col[22] = c.value;
  col[23] = c.accepted;
  col[24] = c.supported;
  col[25] = c.response;
  col[27] = c.end;
  std::string line;
  // The last column gets a comma as well. The reader needs it: MonthAndStructureStops drops just
  // that comma and the row counts as incomplete.
  for (int i = 1; i <= 27; ++i) line += col[i] + ",";
  return line;
}

// Writes the rows under a title line, which counts as row 1 in the stop messages, so the first
// data row is row 2. Opening the file truncates it, so a test can reuse a name. Binary mode keeps
// the line ends exactly as written.
void glosa_file(const std::string& name, const std::vector<std::string>& rows) {
  std::ofstream out(local(kTemp + name), std::ios::binary);
  out << "MES,ANO,FECHA RADICACION,...\r\n";
  for (const std::string& r : rows) out << r << "\r\n";
}

// Kind "1" imports new objections and kind "2" answers to recorded ones. The payer is ten digits,
// and "0000000099" turns the payer check off.
std::string request(std::string_view file = "GLOSAS.CSV", std::string_view kind = "1",
                    std::string_view payer = "0800100100") {
  return datosh({kSession, kCompany, "\\CONTROL\\", "ADMI", file, payer, kind});
}

// Lays, before each test, the files the validation looks things up in. A test then writes a row
// file, posts request(), and reads both the JSON answer and the work file named in it.
class ObjectionFileValidate : public ListingDemoTest {
 protected:
  void SetUp() override {
    ListingDemoTest::SetUp();
    // glosa_file() opens its stream without creating folders, so the temp folder has to exist
    // before any test writes a row file.
    std::filesystem::create_directories(local(kTemp));
    Record control(rec::REGCONT);
    control.initialize();
    // The process year as two digits, standing for the 2024 the default rows carry. With this
    // record absent the limit is the current year, as the end of SetUpAnswersAndNames shows.
    control.set(rec::regcont::ANO, 24);
    write_records(kControl, rec::REGCONT, {std::string(control.bytes())});
    Record party(rec::ARCHIVO_TERCEROS);
    party.initialize();
    party.set(rec::terceros::NIT, kPayer);
    put_record(kParties, rec::ARCHIVO_TERCEROS, party.bytes());
    for (const std::string& id : {kPatientA, kPatientF}) {
      Record p(rec::ARCHIVO_PACIENTES);
      p.initialize();
      p.put(rec::pacientes::COD, id);
      put_record(kPatients, rec::ARCHIVO_PACIENTES, p.bytes());
    }
    std::vector<std::string> reasons;
    for (const char* code : {"101", "102"}) {
      Record m(rec::ARCHIVO_MOTIVOS_GLOSA);
      m.initialize();
      m.put(rec::motivos_glosa::CODIGO, code);
      reasons.emplace_back(m.bytes());
    }
    write_records(kReasons, rec::ARCHIVO_MOTIVOS_GLOSA, reasons);
    // An invoice in state "0" is still open. It is otherwise valid, so a row for D000005 gets as
    // far as the open-invoice check.
    Record open = header("D000005", kPatientA, 100000);
    open.put(n::ESTADO_NUM, "0");
    Record zero = header("H000007", kPatientA, 10000);
    zero.put(n::FECHA_ABON(1), "20240201");
    // The payment is stored negative: 100.00 invoiced and -100.00 paid leave a balance of 0, which
    // is what the "CARTERA EN CERO" check refuses.
    zero.set(n::VLR_ABON(1), Decimal(-10000, 2));
    std::vector<std::string> headers;
    // Apart from A000001, each invoice serves one case: F has a glosa, Z and B lack the electronic
    // code, D is open, G belongs to another payer and H is paid off. Reusing one for a second
    // purpose may change which check answers first.
    for (const Record& h : {header("A000001", kPatientA, 100000), header("F000002", kPatientF, 100000),
                            header("Z000003", kPatientA, 50000, false), header("B000004", kPatientA, 100000, false),
                            open, header("G000006", kPatientA, 100000, true, 900900900), zero})
      headers.emplace_back(h.bytes());
    write_records(kHeaders, rec::ARCHIVO_NUMERACION, headers);
    // A glosa recorded for F000002's patient.
    Record g(rec::ARCHIVO_GLOSAS);
    g.initialize();
    g.set(rec::glosas::LLAVE, 2024000001LL);
    g.put(rec::glosas::CTA, "F000002");
    g.put(rec::glosas::PACIENTE, kPatientF);
    // This one glosa makes F000002 fail an objection import as already existing and pass a
    // response import, which needs a glosa to answer. A000001 behaves the other way round in both.
    write_records(kObjections, rec::ARCHIVO_GLOSAS, {std::string(g.bytes())});
  }

  // The answer as JSON, and the work file it names.
  static json answer(const Response& r) {
    // The JSON starts after the first line, which holds the status. Parsing runs without
    // exceptions, so a malformed or missing body fails the test with its text shown and gives an
    // empty object.
    size_t at = r.body.find('\n');
    json j = json::parse(at == std::string::npos ? std::string() : r.body.substr(at + 1), nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << r.body.substr(0, 3000);
    return j.is_discarded() ? json::object() : j;
  }
  static std::string work_name(const json& j) {
    if (!j.contains("INFO")) return "";
    return std::string(rtrim(j["INFO"][0]["NOMBRE_TEM"].get<std::string>()));
  }
  static std::vector<Record> work_records(const std::string& name) {
    return records_in(kTemp + name, rec::ARCHIVO_TEMPORAL_GLOSA_VALIDADA);
  }
  // Lists the messages in row order. The answer closes with a blank entry, so the list ends in ""
  // and a run without errors gives exactly {""}. Use it only on an answer that holds INFO.
  static std::vector<std::string> messages(const json& j) {
    std::vector<std::string> out;
    for (const json& e : j["INFO"][0]["ERRORES"]) out.emplace_back(rtrim(e["MENSAJE_ERROR"].get<std::string>()));
    return out;
  }
};

TEST_F(ObjectionFileValidate, EachCheckOnceInItsOrder) {
  auto with = [](auto change) {
    Cols c;
    change(c);
    return row(c);
  };
  // Of the 19 rows, 5 pass and 14 fail, one message each. A row stops at its first failed check:
  // the 1999 row also names invoice 99, yet only the year is reported. The row of 5000 exceeds its
  // 1000.00 invoice and is answered "ERROR VALOR ACEPTADO", although its accepted column is empty.
  // The last row shows that lower case, a zero-filled number and "cc " before the document are
  // accepted.
  glosa_file("GLOSAS.CSV",
             {row(Cols{}),                                                       // passes: A000001 101, 500
              with([](Cols& c) { c.value = "250.00"; }),                         // passes: zero decimals, summed
              with([](Cols& c) { c.reason = "102"; c.value = "1.000"; }),       // passes: another reason
              with([](Cols& c) { c.value = "12.50"; }),                          // decimals: rejected
              with([](Cols& c) { c.year = "1999"; c.number = "99"; }),           // year first
              with([](Cols& c) { c.filing = "31/04/2024"; }),
              with([](Cols& c) { c.prefix = "C"; }),
              with([](Cols& c) { c.number = "99"; }),
              with([](Cols& c) { c.prefix = "B"; c.number = "4"; }),
              with([](Cols& c) { c.prefix = "Z"; c.number = "3"; c.patient = "999"; c.value = "100"; }),  // passes
              with([](Cols& c) { c.prefix = "D"; c.number = "5"; }),
              with([](Cols& c) { c.prefix = "G"; c.number = "6"; }),
              with([](Cols& c) { c.patient = "555"; }),
              with([](Cols& c) { c.reason = "999"; }),
              with([](Cols& c) { c.value = "0"; }),
              with([](Cols& c) { c.prefix = "H"; c.number = "7"; }),
              with([](Cols& c) { c.value = "5000"; }),
              with([](Cols& c) { c.prefix = "F"; c.number = "2"; }),
              "enero,2024,05/03/2024,x,,,,,ref-2,a,000001,,cc 1234567,,,,,,,texto,101,10,,,,,fin,"});  // passes
  Response r = call(kValidate, request());
  const json j = answer(r);
  EXPECT_EQ(messages(j),
            (std::vector<std::string>{"ERROR VALOR GLOSA", "ERROR EN ANO DE PROCESO", "ERROR EN FECHA RADICACION",
                                      "ERROR EN PREFIJO FACTURA", "ERROR FACTURA NO EXISTE", "FACTURA NO TIENE CUFE",
                                      "ERROR FACTURA ABIERTA", "ERROR FACTURA DE OTRA ENTI", "ERROR PACIENTE NO EXISTE",
                                      "ERROR CODIGO MOTIVO GLOSA", "ERROR VALOR GLOSA", "ERROR CARTERA EN CERO",
                                      "ERROR VALOR ACEPTADO", "ERROR GLOSA YA EXISTE!", ""}));
  const json& first = j["INFO"][0]["ERRORES"][0];
  EXPECT_EQ(first["FACTURA"], "A000001");
  EXPECT_EQ(first["PACIENTE"], kPatientA);
  EXPECT_EQ(first["VALOR"], "000000000000012");  // its whole pesos
  // The date reported is the row's fourth column, not the filing date 05/03/2024 of the third,
  // which goes to the work record instead.
  EXPECT_EQ(first["FECHA"], "06/03/2024");
  EXPECT_EQ(first["MOTIVO"], "101");
  const json& closing = j["INFO"][0]["ERRORES"].back();
  EXPECT_EQ(closing["VALOR"], "000000000000000");
  EXPECT_EQ(closing["FACTURA"], "       ");

  // The lines: the name line of 63 characters, a 171-character object then
  // a line holding a comma, and the closing object with "]}]}".
  const std::vector<std::string> lines = trimmed_list_lines(r, kValidate);
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], "{\"INFO\":[");
  EXPECT_EQ(lines[1].size(), 63u);
  EXPECT_EQ(lines[2].size(), 171u);
  EXPECT_EQ(lines[3], ",");
  EXPECT_EQ(lines.back().size(), 175u);
  EXPECT_EQ(lines.back().substr(171), "]}]}");

  const std::string name = work_name(j);
  EXPECT_EQ(name.substr(0, 8), "ADMI-GL-");
  // 18 characters: "ADMI-GL-" is 8, six digits follow and ".TMP" is 4. The commit accepts only
  // this form and refuses a name with five digits.
  EXPECT_EQ(name.size(), 18u);
  const std::vector<Record> w = work_records(name);
  // The five rows that passed make three records, because rows with the same invoice, patient and
  // reason are added together.
  ASSERT_EQ(w.size(), 3u);
  // A000001, its patient, 101: 500 + 250 + 10, the first row's texts.
  EXPECT_EQ(w[0].get(v::LLAVE), "A000001" + kPatientA + "101");
  EXPECT_EQ(w[0].num(v::VLR_GLOSA), Decimal(760, 0));
  EXPECT_EQ(w[0].str(v::FECHA_RADICACION), "20240305");
  EXPECT_EQ(rtrim(w[0].get(v::TEXTO_GLOSA)), "GLOSA UNO");
  EXPECT_EQ(rtrim(w[0].get(v::REFERENCIA)), "REF-1");
  EXPECT_EQ(w[0].num(v::NIT), Decimal(kPayer, 0));
  EXPECT_EQ(w[0].str(v::ANO), "2024");
  EXPECT_EQ(w[0].num(v::VLR_ACEPTADO), Decimal());
  EXPECT_EQ(w[1].get(v::LLAVE), "A000001" + kPatientA + "102");
  // Three digits after the point make it a thousands mark, while the two in "250.00" are decimals.
  // Decimals other than zero, as in "12.50", are refused.
  EXPECT_EQ(w[1].num(v::VLR_GLOSA), Decimal(1000, 0));  // "1.000": a thousands separator
  // Z000003: not prefix "A", so the invoice's patient stands for the row's.
  EXPECT_EQ(w[2].get(v::LLAVE), "Z000003" + kPatientA + "101");
}

TEST_F(ObjectionFileValidate, ResponseImportAndValueLimits) {
  auto with = [](auto change) {
    Cols c;
    c.prefix = "F";
    c.number = "2";
    c.value = "600";
    c.accepted = "600";
    c.supported = "0";
    c.response = "respuesta";
    change(c);
    return row(c);
  };
  // Accepted and supported are each held against the objected 600. Equal passes, as the first row
  // shows; 601 and 700 do not. The zero row passes too and adds nothing to the 600 of the same
  // key, so a single record is left.
  glosa_file("RESP.CSV", {with([](Cols&) {}), with([](Cols& c) { c.accepted = "601"; }),
                          with([](Cols& c) { c.supported = "700"; }), with([](Cols& c) { c.accepted = "1.5"; }),
                          with([](Cols& c) { c.value = "0"; c.accepted = "0"; }),  // zero passes in an answer
                          with([](Cols& c) { c.prefix = "A"; c.number = "1"; })});
  const json j = answer(call(kValidate, request("RESP.CSV", "2")));
  EXPECT_EQ(messages(j), (std::vector<std::string>{"VALOR ACEPTADO MAYOR A VALOR GLOSA",
                                                   "VALOR SOPORTADO MAYOR A VALOR GLOSA", "ERROR VALOR ACEPTADO",
                                                   "ERROR GLOSA NO EXISTE!", ""}));
  const std::vector<Record> w = work_records(work_name(j));
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0].num(v::VLR_GLOSA), Decimal(600, 0));
  EXPECT_EQ(w[0].num(v::VLR_ACEPTADO), Decimal(600, 0));
  EXPECT_EQ(rtrim(w[0].get(v::TEXTO_RESPUESTA)), "RESPUESTA");

  // An objection import ignores columns 23 to 25.
  const json k = answer(call(kValidate, request("RESP.CSV", "1")));
  EXPECT_EQ(messages(k).front(), "ERROR GLOSA YA EXISTE!");
}

TEST_F(ObjectionFileValidate, MonthAndStructureStops) {
  Cols bad_month;
  bad_month.month = "MAY0";
  // The empty line is not counted: title 1, two good rows 2 and 3, then the bad month is reported
  // as row 4 although it is the fifth line. The number is right-aligned in 15 places, hence the 14
  // blanks.
  glosa_file("STOP.CSV", {row(Cols{}), row(Cols{}), "", row(bad_month)});
  expect_error_page(call(kValidate, request("STOP.CSV")), "KQ-2", "MES MAL DIGITADO EN LA FILA: " + std::string(14, ' ') + "4",
                    "");
  Cols no_end;
  no_end.end = "FTN";
  glosa_file("STOP.CSV", {row(Cols{}), row(no_end)});
  expect_error_page(call(kValidate, request("STOP.CSV")), "KQ-2",
                    "ESTRUCTURA DEL PLANO INCORRECTA EN LA FILA: " + std::string(14, ' ') + "3", "FTN");
  // "FINAL" begins with "FIN": the row is complete.
  no_end.end = "final";
  glosa_file("STOP.CSV", {row(no_end)});
  EXPECT_EQ(messages(answer(call(kValidate, request("STOP.CSV")))), (std::vector<std::string>{""}));
  // A row whose "FIN" no comma closes is incomplete.
  std::string open_end = row(Cols{});
  open_end.pop_back();
  glosa_file("STOP.CSV", {open_end});
  expect_error_page(call(kValidate, request("STOP.CSV")), "KQ-2",
                    "ESTRUCTURA DEL PLANO INCORRECTA EN LA FILA: " + std::string(14, ' ') + "2", "");
}

TEST_F(ObjectionFileValidate, SetUpAnswersAndNames) {
  // A missing glosa file, a name that leaves the temp folder, an unknown payer.
  const ErrorPage missing = error_page(call(kValidate, request("NOHAY.CSV")).body);
  EXPECT_EQ(missing.statuscode, "KQ-2");
  EXPECT_EQ(missing.datosrecibidos, "ARCHIVO NO SE ENCONTRO EN SERVIDOR !");
  EXPECT_NE(missing.programa_id.find("NOHAY.CSV"), std::string::npos);
  EXPECT_EQ(error_page(call(kValidate, request("..\\KQ-NUMER.DAT")).body).datosrecibidos,
            "ARCHIVO NO SE ENCONTRO EN SERVIDOR !");
  // The row file has to be there first, or the request would be answered as a missing file before
  // the payer mattered. 900900900 appears on invoice G000006 but has no third-party record.
  glosa_file("GLOSAS.CSV", {row(Cols{})});
  expect_error_page(call(kValidate, request("GLOSAS.CSV", "1", "900900900")), "KQ-1", "Tercero no se encontro !",
                    kValidate);
  // "0000000099": no payer is checked, invoices of any payer pass.
  Cols other;
  other.prefix = "G";
  other.number = "6";
  glosa_file("GLOSAS.CSV", {row(other)});
  const json any = answer(call(kValidate, request("GLOSAS.CSV", "1", "0000000099")));
  EXPECT_EQ(messages(any), (std::vector<std::string>{""}));

  // A work file of the same name is never emptied: the name moves on a second.
  const std::string first = work_name(any);
  ASSERT_EQ(work_records(first).size(), 1u);
  // The validation leaves its work file in place, as only a commit takes it away, so the first
  // name is still taken when the same request is repeated.
  const std::string second = work_name(answer(call(kValidate, request("GLOSAS.CSV", "1", "0000000099"))));
  EXPECT_NE(second, first);
  EXPECT_EQ(work_records(first).size(), 1u);
  EXPECT_EQ(work_records(second).size(), 1u);

  // An empty control file: the current year is the latest process year.
  write_records(kControl, rec::REGCONT, {});
  Cols next_year;
  next_year.year = "2099";
  glosa_file("GLOSAS.CSV", {row(Cols{}), row(next_year)});
  EXPECT_EQ(messages(answer(call(kValidate, request()))),
            (std::vector<std::string>{"ERROR EN ANO DE PROCESO", ""}));
}

// The whole road: the name the validation answers is the one the commit
// takes; the rows become a glosa with its lines.
TEST_F(ObjectionFileValidate, ValidatedFileCommitted) {
  // The fixture does not lay the details file, which the commit writes to, so this test empties it
  // first.
  write_records(demo::Writer::company(rec::DETALLE_GLOSAS.default_name), rec::DETALLE_GLOSAS, {});
  Cols second;
  second.reason = "102";
  second.value = "300";
  glosa_file("GLOSAS.CSV", {row(Cols{}), row(second)});
  const std::string name = work_name(answer(call(kValidate, request())));
  ASSERT_EQ(work_records(name).size(), 2u);
  Response r = call("objection-file-commit",
                    datosh({kSession, kCompany, "\\CONTROL\\", name, "1", "20240401", "ADMI"}));
  EXPECT_EQ(lines_of(r.body).at(0), "00|objection-file-commit") << r.body.substr(0, 300);
  const std::vector<Record> all = records_in(kObjections, rec::ARCHIVO_GLOSAS);
  // The glosa of F000002 laid by the fixture has key 2024000001. The new one is numbered after it
  // in the same year, so it is read second.
  ASSERT_EQ(all.size(), 2u);
  const Record& o = all[1];
  EXPECT_EQ(o.get(rec::glosas::CTA_PACIENTE), "A000001" + kPatientA);
  EXPECT_EQ(o.get(rec::glosas::MOTIVO(1)), "101");
  EXPECT_EQ(o.get(rec::glosas::MOTIVO(2)), "102");
  // The two lines of the new glosa add up: 500 for reason 101 and 300 for reason 102.
  EXPECT_EQ(o.num(rec::glosas::TOTGLOSA(1)), Decimal(800, 0));
  EXPECT_FALSE(files::file_exists(kTemp + name));
}

}  // namespace
}  // namespace ips::test
