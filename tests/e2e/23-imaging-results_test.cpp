// The imaging results over HTTP on the demo root: the intake of a voucher's
// imaged lines, the patient's results in full, the print data, the text
// update from a plain file, and the lists by doctor, by procedure and for
// mailing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "vocabulary/fixed.h"
#include "vouchers/voucher_file.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-usunet.h"
#include "records/factura-servicios.h"
#include "records/resultados-rx.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {
namespace rx = rec::resultados_rx;
namespace fs = rec::factura_servicios;
using nlohmann::json;

// The patient's results answer texts of up to 10800 characters in whole
// lines of 1024: a text spans lines, and only the lines joined without a
// break are the JSON (json::parse(joined(...)) below).
constexpr const char* kTextsSpanLines = "result texts span the answer's lines";

const std::string kResults = demo::Writer::data(rec::RESULTADOS_RX.default_name.substr(1));
const std::string kUsunet = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
const std::string kProfessionals = demo::Writer::company(rec::ARCHIVO_PROFESIONALES.default_name);
const std::string kPatients = demo::Writer::company("\\CONTROL\\KQ-PACIE.DAT");
const std::string kNit = "0900123456";  // the demo company
const std::string kPatient = "1012345678";
const std::string kBadSession = "999999999999999XXXXXXXXXXXXXX";

// A result of the demo company for voucher `voucher`, line `item` of
// procedure `code`.
Record result(std::string_view voucher, std::string_view code, int item, std::string_view patient = kPatient) {
  Record r(rec::RESULTADOS_RX);
  r.initialize();
  r.put(rx::LLAVE, kNit + std::string(voucher) + fit(code, 17) + digits(item, 2));
  r.put(rx::ID_HISTORIA_FACT, patient);
  r.put(rx::DESCRIP_PACI, "GOMEZ          PEREZ          JUAN        CARLOS");
  r.put(rx::FECHA_FACT, "20240312");
  r.put(rx::RESULTADO_PPAL, "NORMAL");
  r.set(rx::ID_ENTIDAD, 800130907LL);
  r.put(rx::CTA_NUM, "P000501");
  r.set(rx::SALA, 2LL);
  return r;
}

std::string key_of(const Record& r) { return r.str(rx::LLAVE); }

// Replaces the whole file with the records in the order given. An empty list leaves a file that
// exists without records, which is not the same as removing it.
void put_results(const std::vector<Record>& list) {
  std::vector<std::string> raw;
  for (const Record& r : list) raw.emplace_back(r.bytes());
  write_records(kResults, rec::RESULTADOS_RX, raw);
}

Record stored(std::string_view key) {
  // Without a match the record returned is as newly made, so a missing result shows up as failed
  // field comparisons. The key has to be the full 38 characters: a shorter one never equals the 38
  // bytes it is compared with.
  Record r(rec::RESULTADOS_RX);
  for (const std::string& raw : records_of(kResults, rec::RESULTADOS_RX))
    if (raw.compare(0, 38, key) == 0) r.assign(raw);
  return r;
}

// No separator is put in, because a text may be cut in the middle by a line's end and any added
// character would become part of it.
std::string joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& l : lines) all += l;
  return all;
}

void write_text_file(std::string_view windows_name, const std::string& content) {
  // The Windows name is turned into the path on this machine and its folders are made if needed.
  // The file is written in binary mode so that each "\r\n" in the content reaches the program as
  // it is.
  std::filesystem::path p = local(windows_name);
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << content;
}

// ---- intake ---------------------------------------------------------------

class ImagingResultIntake : public DemoTest {
 public:
  // The clock stands at 08:15:30. The intake stamps hour and minute from it, which is where the
  // "0815" in the tests below comes from.
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", "20240315081530"}}}); }

 protected:
  void SetUp() override {
    DemoTest::SetUp();
    // The demo's own results are cleared after the base set-up, so that keys() lists only what an
    // intake wrote.
    put_results({});
  }
  // A voucher of the demo patient with the lines given (article, quantity).
  static void voucher(std::string_view key, std::vector<std::pair<std::string, long long>> lines,
                      std::string_view patient = kPatient, long long professional = 123) {
    Record v(rec::FACTURA_SERVICIOS);
    v.initialize();
    v.put(fs::LLAVE, key);
    v.put(fs::FECHA, "20240312");
    v.put(fs::FACTURA, "P000501");
    v.set(fs::NIT, 800130907LL);
    v.put(fs::ID_HISTORIA, patient);
    v.set(fs::MED_AYU, professional);
    v.set(fs::MED_OTR, 7LL);
    v.put(fs::OPER_ELAB, "TRAN");
    v.put(fs::OPER_CORR_RIPS, "CORR");
    v.put(fs::EDAD_ELAB, "A038");
    v.put(fs::BIRADS, "3");
    v.put(fs::BLOQUEO_IMP, "1");
    int n = 0;
    for (const auto& [art, qty] : lines) {
      // The count goes up for each pair, also for one with a blank article or no quantity, so the
      // position in the list is the line number that ends up in the result's key.
      ++n;
      v.put(fs::ART(n), art);
      // Quantities are given in hundredths: 100 is 1.00 and -100 is -1.00.
      v.set(fs::CANT(n), Decimal(qty, 2));
    }
    // The path is derived from the voucher's key, so the record has to be written to the file that
    // this key leads to, or the intake would not find it.
    put_record(demo::Writer::company(voucher_file_relative(key)), rec::FACTURA_SERVICIOS, v.bytes());
  }
  static Response intake(std::string_view key) {
    return call("imaging-result-intake", datosh({kSession, kCompany, "\\CONTROL\\", key}));
  }
  static std::vector<std::string> keys() {
    std::vector<std::string> out;
    for (const std::string& raw : records_of(kResults, rec::RESULTADOS_RX)) out.push_back(raw.substr(0, 38));
    return out;
  }
};

TEST_F(ImagingResultIntake, TakesTheImagedLinesOfTheVoucher) {
  // Only the first and the last line are taken. Between them are two articles that are not imaging
  // procedures, a zero quantity, a negative quantity and a blank article, each of which must be
  // passed over.
  voucher("014000301", {{"871121", 100}, {"MQ0000000000001", 100}, {"881201", 0}, {"881201", -100},
                        {"XX0000000000002", 100}, {"", 100}, {"881201", 200}});
  Response r = intake("014000301");
  ASSERT_EQ(r.status, 200);
  auto lines = lines_of(r.body);
  ASSERT_EQ(lines.size(), 1u) << r.body;
  EXPECT_EQ(lines[0], "\"PROCESO TERMINADO\"");
  std::string line1 = kNit + "014000301" + fit("871121", 17) + "01";
  // The second result ends in "07" and not "02": the line number is the position in the voucher
  // and not a count of the results taken.
  std::string line7 = kNit + "014000301" + fit("881201", 17) + "07";
  EXPECT_EQ(keys(), (std::vector<std::string>{line1, line7}));

  Record got = stored(line1);
  EXPECT_EQ(got.str(rx::ID_HISTORIA_FACT), fit(kPatient, 15));
  // The patient's name keeps the fixed columns of its parts, 15, 15 and 12 characters before the
  // last one, while the doctor's name below has single blanks.
  EXPECT_EQ(got.str(rx::DESCRIP_PACI), fit("GOMEZ          PEREZ          JUAN        CARLOS", 54));
  EXPECT_EQ(got.str(rx::DESCRIP_CUP), fit("RADIOGRAFIA DE TORAX PA O AP Y LATERAL", 60));
  EXPECT_EQ(got.str(rx::NOM_MEDICO), fit("GOMEZ PEREZ JUAN CARLOS", 30));
  EXPECT_EQ(got.str(rx::FECHA_FACT), "20240312");
  EXPECT_EQ(got.str(rx::HORA_FACT), "0815");
  EXPECT_EQ(got.str(rx::CTA_NUM), "P000501");
  EXPECT_EQ(got.str(rx::ID_ENTIDAD), "0800130907");
  // The room comes from the voucher's MED_OTR, set to 7 by the helper. Likewise ADMI_TRANS and
  // ADMI_MODIF are its OPER_ELAB and OPER_CORR_RIPS.
  EXPECT_EQ(got.str(rx::SALA), "0000000007");
  EXPECT_EQ(got.str(rx::EDAD), "A038");
  EXPECT_EQ(got.str(rx::SEXO), "M");
  EXPECT_EQ(got.str(rx::BIRADS), "3");
  EXPECT_EQ(got.str(rx::BLOQUEO_FACT), "1");
  EXPECT_EQ(got.str(rx::ADMI_TRANS), "TRAN");
  EXPECT_EQ(got.str(rx::ADMI_MODIF), "CORR");
  // What the intake does not set starts from blanks and zeros.
  EXPECT_EQ(got.str(rx::ID_RADIOLOGO), "0000000000");
  EXPECT_EQ(got.str(rx::FECHA_TRANS), "00000000");
  EXPECT_EQ(got.str(rx::FECHA_EMAIL), "00000000");
  EXPECT_EQ(got.str(rx::NORMALIDAD), "0");
  EXPECT_TRUE(is_blank(got.get(rx::RESULTADO_PPAL)));
  EXPECT_TRUE(is_blank(got.get(rx::DX)));
  EXPECT_TRUE(is_blank(got.bytes(468, 2300 - 468)));
}

TEST_F(ImagingResultIntake, AnExistingResultKeepsItsTextsAndStamps) {
  voucher("014000302", {{"871121", 100}, {"881201", 100}});
  // A result that already has a text, a diagnosis, a radiologist and a transcription date, and
  // names that differ from the masters. The intake must keep the first group and renew the second.
  Record kept = result("014000302", "871121", 1);
  kept.put(rx::RESULTADO_PPAL, "TEXTO YA TRANSCRITO");
  kept.put(rx::DX, "R91X");
  kept.set(rx::ID_RADIOLOGO, 55LL);
  kept.put(rx::FECHA_TRANS, "20240313");
  kept.put(rx::DESCRIP_PACI, "NOMBRE ANTERIOR");
  kept.put(rx::DESCRIP_CUP, "DESCRIPCION ANTERIOR");
  put_results({kept});
  ASSERT_EQ(intake("014000302").status, 200);
  Record got = stored(key_of(kept));
  EXPECT_EQ(rtrim(got.get(rx::RESULTADO_PPAL)), "TEXTO YA TRANSCRITO");
  EXPECT_EQ(got.str(rx::DX), "R91X");
  EXPECT_EQ(got.str(rx::ID_RADIOLOGO), "0000000055");
  EXPECT_EQ(got.str(rx::FECHA_TRANS), "20240313");
  // Taken afresh.
  EXPECT_EQ(rtrim(got.get(rx::DESCRIP_PACI)), "GOMEZ          PEREZ          JUAN        CARLOS");
  EXPECT_EQ(rtrim(got.get(rx::DESCRIP_CUP)), "RADIOGRAFIA DE TORAX PA O AP Y LATERAL");
  // The next line's new record holds the initial values.
  Record fresh = stored(kNit + "014000302" + fit("881201", 17) + "02");
  EXPECT_TRUE(is_blank(fresh.get(rx::RESULTADO_PPAL)));
  EXPECT_EQ(fresh.str(rx::ID_RADIOLOGO), "0000000000");
  // Twice is the same.
  ASSERT_EQ(intake("014000302").status, 200);
  // The second intake finds both keys and updates them. Two records, not four, show that it can be
  // repeated.
  EXPECT_EQ(records_of(kResults, rec::RESULTADOS_RX).size(), 2u);
}

TEST_F(ImagingResultIntake, AClassSevenVoucherTakesOnlyTheConfiguredProcedures) {
  // The third character of the voucher, "7", is its class. 871121 is taken from a class 4 voucher
  // but not here, and 881431 counts only as the whole 17 characters: neither "88143101" nor the
  // code with "01" in its last two places is accepted.
  voucher("017000303", {{"871121", 100}, {"881431", 100}, {"88143101", 100}, {fit("881431", 15) + "01", 100},
                        {"873302", 100}});
  ASSERT_EQ(intake("017000303").status, 200);
  EXPECT_EQ(keys(), (std::vector<std::string>{kNit + "017000303" + fit("873302", 17) + "05",
                                              kNit + "017000303" + fit("881431", 17) + "02"}));
}

TEST_F(ImagingResultIntake, MissingMastersAndVoucher) {
  // The procedure 999999, the patient 555555555 and the professional 4242 are in none of the
  // masters. The intake goes on and stores each number in the place of the missing name.
  voucher("014000304", {{"999999", 100}}, "555555555", 4242);
  ASSERT_EQ(intake("014000304").status, 200);
  Record got = stored(kNit + "014000304" + fit("999999", 17) + "01");
  EXPECT_EQ(got.str(rx::DESCRIP_PACI), fit("555555555", 54));
  EXPECT_EQ(got.str(rx::DESCRIP_CUP), fit("999999", 60));
  EXPECT_EQ(got.str(rx::NOM_MEDICO), fit("0000004242", 30));
  EXPECT_EQ(got.str(rx::REG_MEDICO), fit("", 10));
  // Not the sex or e-mail of another patient.
  EXPECT_EQ(got.str(rx::SEXO), " ");
  EXPECT_TRUE(is_blank(got.get(rx::EMAIL)));

  ErrorPage p = error_page(intake("014999999").body);
  EXPECT_EQ(p.statuscode, "KQ-1");
  EXPECT_EQ(p.datosrecibidos, "01");
  EXPECT_EQ(p.programa_id, "imaging-result-intake");

  remove_file(kResults);
  // A voucher that does exist is written first, so that the error can only come from the missing
  // results file and not from the voucher.
  voucher("014000305", {{"871121", 100}});
  p = error_page(intake("014000305").body);
  EXPECT_EQ(p.statuscode, "35");
  EXPECT_EQ(p.datosrecibidos, "//DEMO/DATOS/PROG/DATOS/KQ-RESRX.DAT");
}

// The intake's results are those the readers answer.
TEST_F(ImagingResultIntake, TheReadersSeeWhatTheIntakeTookIn) {
  voucher("014000306", {{"871121", 100}});
  ASSERT_EQ(intake("014000306").status, 200);
  std::string key = kNit + "014000306" + fit("871121", 17) + "01";
  auto record = [] {
    // The guard lasts until the lambda returns, so it covers this one call and not the print and
    // list calls after it.
    AnswersNotHeldToJson spans(kTextsSpanLines);
    return lines_of(call("imaging-result-record", datosh({kSession, kCompany, "", "", kPatient})).body);
  }();
  json j = json::parse(joined(record));
  // One result and the blank object that closes the list. The voucher number in it is only the
  // last six digits of "014000306".
  ASSERT_EQ(j["RESULTADOS-RX"].size(), 2u);
  EXPECT_EQ(j["RESULTADOS-RX"][0]["NRO_FACT"], "000306");
  auto print = lines_of(call("imaging-result-print", datosh({kSession, kCompany, "", "", key})).body);
  ASSERT_EQ(print.size(), 31u);
  EXPECT_EQ(json::parse(joined(print))["IMPRESION"][0]["HORA_FACTRX"], "0815");
  // The mailing list and the list by procedure have it (the list by doctor
  // leaves out a result without a text).
  auto mailing = lines_of(call("imaging-results-mailing", datosh({kSession, kCompany, "", "2", "20240312", "20240312"})).body);
  // Opening, one result, blank object and closing. The mailing list gives the key in its 38
  // characters, while the list by procedure below fills it with blanks to 40.
  ASSERT_EQ(mailing.size(), 4u) << joined(mailing);
  EXPECT_EQ(json::parse(joined(mailing))["FACTURA"][0]["LLAVE_FACT"], key);
  auto by_procedure = lines_of(call("imaging-results-by-procedure",
                                    datosh({kSession, kCompany, "", "", "4", "20240101", "20241231", "0000000099",
                                            "871121", "871121"})).body);
  EXPECT_EQ(json::parse(joined(by_procedure))["FACTURA"][0]["LLAVE_FACT"], fit(key, 40));
}

// ---- the patient's results in full ----------------------------------------

class ImagingResultRecord : public DemoTest {
 protected:
  static Response record(std::string_view patient) {
    // The guard is declared before the call and lives until the answer is returned, so each use of
    // this helper accepts lines that are not JSON by themselves.
    AnswersNotHeldToJson spans(kTextsSpanLines);
    return call("imaging-result-record", datosh({kSession, kCompany, "", "", patient}));
  }
};

TEST_F(ImagingResultRecord, EveryResultOfThePatientInKeyOrderThenABlankObject) {
  Record a = result("014000401", "871121", 1);
  // Numbers are shown without their zeros on the left but at full width: 42 becomes eight blanks
  // and "42", and a zero becomes ten blanks.
  a.set(rx::ID_RADIOLOGO, 42LL);
  a.set(rx::ID_TECNOLOGO, 0LL);
  a.put(rx::HORA_EMAIL, "101500");
  // Covers what the answer does to special characters: a quote becomes a blank, a backslash
  // becomes "/", and an asterisk stays.
  a.put(rx::NOM_MEDICO, "DR \"QUOTE\" *STAR* BACK\\SLASH");
  a.put(rx::RESULTADO_PPAL, "LINEA UNO\\.br\\LINEA DOS");
  a.put(rx::RESULTADO_COMP, "COMPLEMENTO *");
  Record b = result("014000401", "881201", 2);
  b.put(rx::ID_ENTIDAD, std::string(10, ' '));
  Record other = result("014000402", "871121", 1, "1012345679");
  put_results({a, b, other});  // b is written after a: the patient key answers a first

  Response r = record(kPatient);
  ASSERT_EQ(r.status, 200);
  auto lines = lines_of(r.body);
  EXPECT_EQ(lines[0], "{\"RESULTADOS-RX\":[");
  json j = json::parse(joined(lines));
  auto& list = j["RESULTADOS-RX"];
  ASSERT_EQ(list.size(), 3u);  // two results, then the blank object
  EXPECT_EQ(list[0]["ITEM_FACT"], "01");
  EXPECT_EQ(list[0]["ID_RADIOLOGO"], "        42");
  EXPECT_EQ(list[0]["ID_TECNOLOGO"], "          ");
  EXPECT_EQ(list[0]["ID_ENTIDAD"], " 800130907");
  EXPECT_EQ(list[0]["HORA_EMAIL"], "101500  ");
  EXPECT_EQ(list[0]["NOM_MEDICO"], fit("DR  QUOTE  *STAR* BACK/SLASH", 30));
  // The break marker has five characters and becomes five blanks, so the text keeps its length: 9
  // + 5 + 9 characters and five blanks of filling make the 28 compared.
  EXPECT_EQ(std::string(list[0]["RESULTADO_PPAL"]).substr(0, 28), "LINEA UNO     LINEA DOS     ");
  EXPECT_EQ(std::string(list[0]["RESULTADO_COMP"]).substr(0, 13), "COMPLEMENTO *");
  EXPECT_EQ(list[1]["ITEM_FACT"], "02");
  EXPECT_EQ(list[1]["ID_ENTIDAD"], "          ");
  EXPECT_EQ(list[2]["FECHA_FACT"], "        ");
  // The closing object gives its texts as empty strings, while its short fields are blanks at full
  // width.
  EXPECT_EQ(list[2]["RESULTADO_PPAL"], "");
  // A result with short texts: head (2 lines), the main text's closing
  // line, and two lines for each other text; the closing piece 2 lines.
  EXPECT_EQ(lines.size(), 1u + 2 * 7 + 2);
  EXPECT_EQ(lines.back().substr(lines.back().size() - 5), "\"\"}]}");
}

TEST_F(ImagingResultRecord, LineBreaksAndWhollyBlankLines) {
  Record a = result("014000403", "871121", 1);
  std::string text(10800, ' ');
  // A marker across the end of the first line of the piece (the head takes
  // 1118 characters and a quote: text position p is piece position 1119 + p)
  // stays; the others become five blanks.
  text.replace(2048 - 1119 - 2, 5, "\\.br\\");
  text.replace(10, 5, "\\.br\\");
  // Text position 5000 is piece position 6119, in the sixth line of 1024 (5120 to 6143). The
  // wholly blank lines before and after it are not sent, which the count below relies on.
  text.replace(5000, 4, "FIN.");
  a.put(rx::RESULTADO_PPAL, text);
  put_results({a});
  auto lines = lines_of(record(kPatient).body);
  std::string all = joined(lines);
  EXPECT_EQ(all.find("\\.br\\"), std::string::npos);
  EXPECT_NE(all.find("/.b"), std::string::npos) << all;  // the cut marker, its backslashes as "/"
  // Lines 1, 2, 3 (the end of the cut marker), 6 (FIN.) and 12 of the first
  // piece, 2 + 2, the closing 2.
  EXPECT_EQ(lines.size(), 1u + 5 + 2 + 2 + 2);
  EXPECT_TRUE(json::accept(all));
}

TEST_F(ImagingResultRecord, NoResultSessionAndConfiguration) {
  // The only result on file belongs to the patient with the next number. A search that took the
  // nearest key without comparing the patient would answer it.
  put_results({result("014000404", "871121", 1, "1012345679")});
  ErrorPage p = error_page(record(kPatient).body);
  EXPECT_EQ(p.statuscode, "KQ-1");
  EXPECT_EQ(p.datosrecibidos, "01");
  EXPECT_EQ(p.programa_id, "imaging-result-record");
  // A "datosh" without the fifth item positions on a blank patient.
  p = error_page(call("imaging-result-record", datosh({kSession, kCompany, "", ""})).body);
  EXPECT_EQ(p.datosrecibidos, "01");

  // With a session that is not valid, the page returns the session text as data and puts the
  // message where the program name is otherwise.
  p = error_page(call("imaging-result-record", datosh({kBadSession, kCompany, "", "", kPatient})).body);
  EXPECT_EQ(p.statuscode, "KQ");
  EXPECT_EQ(p.datosrecibidos, kBadSession);
  EXPECT_EQ(p.programa_id, "Sesion no valida!");

  // A configuration file without a record is a missing configuration.
  write_records(kUsunet, rec::ARCHIVO_USUNET, {});
  p = error_page(record(kPatient).body);
  EXPECT_EQ(p.statuscode, "KQ-2");
  EXPECT_EQ(p.datosrecibidos, "Falta configurar usuario");
  // The same missing configuration is told in two ways: "KQ-2" by the record module and "Vali"
  // with program "Kq" by the lists.
  p = error_page(call("imaging-results-mailing", datosh({kSession, kCompany, "", "1", ""})).body);
  EXPECT_EQ(p.statuscode, "Vali");
  EXPECT_EQ(p.programa_id, "Kq");

  // With the file gone altogether the answer is the same, but the module also makes the file with
  // one record that starts "0. ".
  remove_file(kUsunet);
  p = error_page(record(kPatient).body);
  EXPECT_EQ(p.statuscode, "KQ-2");
  EXPECT_EQ(p.datosrecibidos, "Falta configurar usuario");
  EXPECT_EQ(p.programa_id, "imaging-result-record");
  auto made = records_of(kUsunet, rec::ARCHIVO_USUNET);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].substr(0, 3), "0. ");
}

// ---- print data ------------------------------------------------------------

class ImagingResultPrint : public DemoTest {
 public:
  // The entity set here is the one the print shows for a result whose own entity is zero.
  static void SetUpTestSuite() { start_demo({.settings = {{"imaging-print-default-entity", "800130907"}}}); }

 protected:
  static Response print(std::string_view key) {
    return call("imaging-result-print", datosh({kSession, kCompany, "", "", key}));
  }
};

TEST_F(ImagingResultPrint, TheHeaderAndTheTextsInThirtyOneLines) {
  Record a = result("014000501", "871121", 1);
  a.put(rx::HORA_FACT, "0930");
  a.put(rx::DESCRIP_CUP, "RX *TORAX*");
  a.set(rx::ID_RADIOLOGO, 123LL);
  std::string text(10800, ' ');
  text.replace(0, 15, "UNO\\.br\\DOS \"Q\"");
  // The texts are sent in pieces of 1000 characters. The marker at 998 leaves two characters in
  // the first piece and three in the second, so it is not recognised and only its backslashes
  // change, giving "/." and "br/".
  text.replace(998, 5, "\\.br\\");  // cut by the end of the first piece
  a.put(rx::RESULTADO_PPAL, text);
  a.put(rx::RESULTADO_ADIC, "ADICIONAL");
  put_results({a});

  Response r = print(key_of(a));
  auto lines = lines_of(r.body);
  ASSERT_EQ(lines.size(), 31u) << r.body;
  EXPECT_EQ(lines[0], "{\"IMPRESION\":[");
  EXPECT_EQ(lines[30], "]}");
  json j = json::parse(joined(lines));
  auto& list = j["IMPRESION"];
  // One header, 11 pieces of the main text (10800 characters), 8 for each of the two other texts
  // (7200 each) and the blank object: 29. The additional text therefore starts at list[20]. The
  // number does not depend on how much text there is.
  ASSERT_EQ(list.size(), 29u);
  EXPECT_EQ(list[0]["LLAVE_FACTRX"], kNit + "014000501");
  EXPECT_EQ(list[0]["HORA_FACTRX"], "0930");
  EXPECT_EQ(list[0]["IDENTID_RX"], "0800130907");
  EXPECT_EQ(list[0]["DESCRIP_TER"], fit("EPS SALUD TOTAL SA", 30));
  EXPECT_EQ(list[0]["DESCRIP1_CUPRX"], fit("RX *TORAX*", 60));
  EXPECT_EQ(list[0]["IDRADIOLOGO_RX"], "0000000123");
  // This answer has a blank after the colon. The parsed value cannot show that, so the raw line is
  // searched.
  EXPECT_NE(lines[1].find("\"IDENTID_RX\": \""), std::string::npos);
  std::string first = list[1]["RESULTADOPPAL_RX"];
  // Here a break marker becomes a hyphen and four blanks, still five characters, and not the five
  // blanks of the record module.
  EXPECT_EQ(first.substr(0, 15), "UNO-    DOS  Q ");
  EXPECT_EQ(first.substr(998), "/.");  // the cut marker, backslash as "/"
  EXPECT_EQ(std::string(list[2]["RESULTADOPPAL_RX"]).substr(0, 3), "br/");
  EXPECT_EQ(std::string(list[20]["RESULTADOADIC_RX"]).substr(0, 9), "ADICIONAL");
  EXPECT_EQ(list[28]["LLAVE_FACTRX"], std::string(19, ' '));
}

TEST_F(ImagingResultPrint, TheEntityOfAResultWithoutOne) {
  Record zero = result("014000502", "871121", 1);
  // A zero entity is replaced by the configured one, number and name alike. An entity that is set
  // but not among the third parties, 4444 below, stays and has its ten digits shown as its name.
  zero.set(rx::ID_ENTIDAD, 0LL);
  Record unknown = result("014000503", "871121", 1);
  unknown.set(rx::ID_ENTIDAD, 4444LL);
  put_results({zero, unknown});
  json j = json::parse(joined(lines_of(print(key_of(zero)).body)));
  EXPECT_EQ(j["IMPRESION"][0]["IDENTID_RX"], "0800130907");
  EXPECT_EQ(j["IMPRESION"][0]["DESCRIP_TER"], fit("EPS SALUD TOTAL SA", 30));
  j = json::parse(joined(lines_of(print(key_of(unknown)).body)));
  EXPECT_EQ(j["IMPRESION"][0]["DESCRIP_TER"], fit("0000004444", 30));
}

TEST_F(ImagingResultPrint, NotFoundAndFileErrors) {
  put_results({result("014000504", "871121", 1)});
  ErrorPage p = error_page(print(kNit + "014000599").body);
  EXPECT_EQ(p.statuscode, "KQ-1");
  EXPECT_EQ(p.datosrecibidos, "01");
  EXPECT_EQ(p.programa_id, "imaging-results-by-doctor");
  // The whole key is read, past the 100th character of "datosh".
  Record a = result("014000504", "871121", 1);
  EXPECT_EQ(lines_of(call("imaging-result-print",
                          datosh({kSession, "EMPRESA" + std::string(23, ' '), "XX", "XXXX", key_of(a)})).body)
                .size(),
            31u);
  // The results are on file and the key is right, so the error can only be the third parties'
  // file, which the print needs for the entity's name.
  remove_file(demo::Writer::company("\\CONTROL\\KQ-ARCHTER.DAT"));
  p = error_page(print(key_of(a)).body);
  EXPECT_EQ(p.statuscode, "35");
  EXPECT_EQ(p.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCHTER.DAT");
  // The third parties are still missing, and now the configuration is reported: it is opened
  // first. Unlike the record module, the print does not make the file, which the last line checks.
  remove_file(kUsunet);
  p = error_page(print(key_of(a)).body);
  EXPECT_EQ(p.statuscode, "35");
  EXPECT_EQ(p.datosrecibidos, "ARCHIVO-USUNET");
  EXPECT_TRUE(records_of(kUsunet, rec::ARCHIVO_USUNET).empty());
}

// ---- text update -----------------------------------------------------------

class ImagingResultTextUpdate : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    // Three different texts, so that each test can tell which one was replaced and that the other
    // two were kept.
    Record a = result("014000601", "871121", 1);
    a.put(rx::RESULTADO_PPAL, "PRINCIPAL");
    a.put(rx::RESULTADO_COMP, "COMPLEMENTARIO");
    a.put(rx::RESULTADO_ADIC, "ADICIONAL");
    put_results({a});
  }
  static std::string key() { return key_of(result("014000601", "871121", 1)); }
  static Response update(std::string_view selector, std::string_view file, std::string_view key_nit = kNit,
                         bool with_operator = true) {
    // The request takes the key in parts: number, the voucher's nine characters as 2, 1 and 6, the
    // procedure's 17 as 2, 13 and 2, and the line. The number can be replaced on its own, which is
    // how a key without a result is made.
    std::string k = key();
    std::vector<std::string> items = {kSession,
                                      kCompany,
                                      "",
                                      std::string(key_nit),
                                      k.substr(10, 2),
                                      k.substr(12, 1),
                                      k.substr(13, 6),
                                      k.substr(19, 2),
                                      k.substr(21, 13),
                                      k.substr(34, 2),
                                      k.substr(36, 2),
                                      "12345",
                                      "RM-77",
                                      "DRA. RADIOLOGA",
                                      "0000000099",
                                      "TECNOLOGO",
                                      "1",
                                      "R91X",
                                      "HALLAZGO",
                                      "4",
                                      "A",
                                      "20240320",
                                      "101112",
                                      std::string(selector),
                                      std::string(file)};
    // The operator is the last item, so leaving it out shortens the request and does not send an
    // empty item.
    if (with_operator) items.push_back("OPER");
    std::string d;
    for (size_t i = 0; i < items.size(); ++i) d += (i ? "|" : "") + items[i];
    return call("imaging-result-text-update", d);
  }
  static void ok(const Response& r) {
    ErrorPage p = error_page(r.body);
    EXPECT_EQ(p.statuscode, "00") << r.body;
    EXPECT_EQ(p.datosrecibidos, "Modificado correctamente!");
    EXPECT_EQ(p.programa_id, "imaging-result-text-update");
  }
};

TEST_F(ImagingResultTextUpdate, StoresTheFieldsAndTheChosenText) {
  // Only the first line of the file is stored. Selector 2 chooses the complementary text, 1 the
  // main and 3 the additional one.
  write_text_file("C:\\ZELTRIO\\PLANOS\\RX1.TXT", std::string(20, 'T') + "\r\nSEGUNDA LINEA\r\n");
  ok(update("2", "C:\\ZELTRIO\\PLANOS\\RX1.TXT"));
  Record got = stored(key());
  // The whole field of 7200 characters is replaced, 20 from the file and 7180 blanks, so nothing
  // of the old text is left behind the new one.
  EXPECT_EQ(got.get(rx::RESULTADO_COMP), std::string(20, 'T') + std::string(7180, ' '));
  EXPECT_EQ(rtrim(got.get(rx::RESULTADO_PPAL)), "PRINCIPAL");
  EXPECT_EQ(rtrim(got.get(rx::RESULTADO_ADIC)), "ADICIONAL");
  // The number is stored from the left as sent. Only the blank in its last position becomes "0",
  // while the four before it stay blank.
  EXPECT_EQ(got.str(rx::ID_RADIOLOGO), "12345    0");
  EXPECT_EQ(got.str(rx::ID_TECNOLOGO), "0000000099");
  EXPECT_EQ(got.str(rx::NOM_MEDICO), fit("DRA. RADIOLOGA", 30));
  EXPECT_EQ(got.str(rx::REG_MEDICO), fit("RM-77", 10));
  EXPECT_EQ(got.str(rx::TIPO_DX), "1");
  EXPECT_EQ(got.str(rx::DX), "R91X");
  EXPECT_EQ(got.str(rx::BIRADS), "4");
  EXPECT_EQ(got.str(rx::COMPLEJIDAD), "1");  // "A" made a digit
  EXPECT_EQ(got.str(rx::FECHA_MODIF), "20240320");
  EXPECT_EQ(got.str(rx::HORA_MODIF), "101112");
  EXPECT_EQ(got.str(rx::ADMI_MODIF), "OPER");
  // Without the last item the operator is blank.
  ok(update("9", "C:\\ZELTRIO\\PLANOS\\RX1.TXT", kNit, false));
  EXPECT_EQ(stored(key()).str(rx::ADMI_MODIF), "    ");
}

TEST_F(ImagingResultTextUpdate, ALongLineIsStoredToTheTextsWidth) {
  // 12000 characters are more than the widest text takes. The running alphabet would show a cut at
  // the wrong place or a shift by a single character.
  std::string line;
  for (int i = 0; i < 12000; ++i) line += static_cast<char>('A' + i % 26);
  write_text_file("C:\\ZELTRIO\\PLANOS\\LARGO.TXT", line + "\r\n");
  // The folder is written in lower case here and still accepted: its name is compared without
  // regard to case.
  ok(update("1", "c:\\zeltrio\\planos\\LARGO.TXT"));
  EXPECT_EQ(stored(key()).get(rx::RESULTADO_PPAL), line.substr(0, 10800));
  ok(update("3", "C:\\ZELTRIO\\PLANOS\\LARGO.TXT"));
  EXPECT_EQ(stored(key()).get(rx::RESULTADO_ADIC), line.substr(0, 7200));
}

TEST_F(ImagingResultTextUpdate, EmptyFilesAndOtherSelectorsKeepTheTexts) {
  write_text_file("C:\\ZELTRIO\\PLANOS\\VACIO.TXT", "");
  write_text_file("C:\\ZELTRIO\\PLANOS\\BLANCO.TXT", "      \r\nTEXTO\r\n");
  write_text_file("C:\\ZELTRIO\\PLANOS\\RX.TXT", "NUEVO\r\n");
  ok(update("1", "C:\\ZELTRIO\\PLANOS\\VACIO.TXT"));
  // Only the first line counts, and it is blank, so the text on the second line is not used and
  // the stored text stays.
  ok(update("1", "C:\\ZELTRIO\\PLANOS\\BLANCO.TXT"));
  ok(update("4", "C:\\ZELTRIO\\PLANOS\\RX.TXT"));
  ok(update("", "C:\\ZELTRIO\\PLANOS\\RX.TXT"));
  Record got = stored(key());
  EXPECT_EQ(rtrim(got.get(rx::RESULTADO_PPAL)), "PRINCIPAL");
  EXPECT_EQ(rtrim(got.get(rx::RESULTADO_COMP)), "COMPLEMENTARIO");
  EXPECT_EQ(got.str(rx::DX), "R91X");  // the fields are saved all the same
}

TEST_F(ImagingResultTextUpdate, OnlyFilesInsideTheTextFolder) {
  write_text_file("C:\\ZELTRIO\\TEMP\\RX.TXT", "FUERA\r\n");
  write_text_file("C:\\ZELTRIO\\PLANOS\\SUB\\RX.TXT", "DENTRO\r\n");
  // In turn: a neighbouring folder, a path that leaves the text folder through "..", the folder
  // itself, a file that does not exist and a name without a folder. All are answered alike, with
  // the name in forward slashes.
  for (const char* name : {"C:\\ZELTRIO\\TEMP\\RX.TXT", "C:\\ZELTRIO\\PLANOS\\..\\TEMP\\RX.TXT",
                           "C:\\ZELTRIO\\PLANOS\\", "C:\\ZELTRIO\\PLANOS\\NO-ESTA.TXT", "RX.TXT"}) {
    ErrorPage p = error_page(update("1", name).body);
    EXPECT_EQ(p.statuscode, "35") << name;
    std::string shown(name);
    for (char& c : shown)
      if (c == '\\') c = '/';
    EXPECT_EQ(p.datosrecibidos, shown) << name;
    EXPECT_EQ(p.programa_id, "imaging-result-text-update");
    // Nothing is rewritten.
    EXPECT_EQ(stored(key()).str(rx::DX), "    ") << name;
  }
  // A folder below the text folder is accepted, so the rule is about being inside it and not about
  // one exact folder.
  ok(update("1", "C:\\ZELTRIO\\PLANOS\\SUB\\RX.TXT"));
  EXPECT_EQ(rtrim(stored(key()).get(rx::RESULTADO_PPAL)), "DENTRO");
}

TEST_F(ImagingResultTextUpdate, AKeyWithoutAResult) {
  write_text_file("C:\\ZELTRIO\\PLANOS\\RX.TXT", "NUEVO\r\n");
  // The text file exists, so the refusal comes from the key: with the number "123" in it no result
  // matches.
  ErrorPage p = error_page(update("1", "C:\\ZELTRIO\\PLANOS\\RX.TXT", "123").body);
  EXPECT_EQ(p.statuscode, "KQ-2");
  EXPECT_EQ(p.datosrecibidos, "Comprobante no Existe!");
  EXPECT_EQ(p.programa_id, "imaging-result-text-update");
}

// ---- lists -----------------------------------------------------------------

class ImagingResultLists : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    // The four results differ in date, entity, account letter, room and the first digits of the
    // voucher, so that each filter of the lists can be seen to keep or drop a particular one.
    Record a = result("014000701", "871121", 1);  // 20240312, entity 800130907, room 2, P
    Record b = result("014000702", "881201", 1);
    b.put(rx::FECHA_FACT, "20240301");
    b.set(rx::ID_ENTIDAD, 860000001LL);
    b.put(rx::CTA_NUM, "F000777");
    b.put(rx::DESCRIP_PACI, "PACIENTE *ESTRELLA*");
    b.put(rx::EMAIL, "correo@example.com");
    Record blank_text = result("014000703", "871121", 1);
    // The text begins only after 270 blanks. The list by doctor takes this result as one without a
    // text and leaves it out, while the lists by procedure and for mailing include it.
    blank_text.put(rx::RESULTADO_PPAL, std::string(270, ' ') + "TARDE");
    Record c = result("024000704", "871121", 2);
    c.put(rx::FECHA_FACT, "20240320");
    c.set(rx::SALA, 123LL);
    put_results({a, b, blank_text, c});
  }
  static std::vector<std::string> doctor(std::vector<std::string_view> items) {
    // The bars leave items 3 and 4 empty, so the first value passed is item 5, the option. The
    // mailing helper has one bar less because its option is item 4.
    std::string d = std::string(kSession) + "|" + kCompany + "|||";
    for (size_t i = 0; i < items.size(); ++i) d += (i ? "|" : "") + std::string(items[i]);
    return lines_of(call("imaging-results-by-doctor", d).body);
  }
  static std::vector<std::string> keys(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    json j = json::parse(joined(lines));
    for (auto& e : j["FACTURA"])
      if (!is_blank(std::string(e["LLAVE_FACT"]))) out.push_back(std::string(e["LLAVE_FACT"]).substr(10, 9));
    return out;
  }
};

TEST_F(ImagingResultLists, ByDoctorFilters) {
  // In the entity and in the room this number means no restriction.
  const std::string_view any = "0000000099";
  // The values are option, date from, entity, room, first two digits of the voucher, a value the
  // cases vary without effect on its own, account prefix, date to, and voucher number from and to.
  // Both ends of the ranges count, numbers need their zeros on the left, and a blank number range
  // finds nothing.
  struct Case {
    std::vector<std::string_view> items;  // option onwards
    std::vector<std::string> vouchers;
  } cases[] = {
      {{"4", "00000000", any, any, "**", "*", "", "99999999", "000000", "999999"},
       {"014000701", "014000702", "024000704"}},
      {{"4", "20240301", any, any, "**", "*", "", "20240312", "000000", "999999"}, {"014000701", "014000702"}},
      {{"4", "00000000", "0800130907", any, "**", "*", "", "99999999", "000000", "999999"},
       {"014000701", "024000704"}},
      {{"4", "00000000", "800130907", any, "**", "*", "", "99999999", "000000", "999999"}, {}},
      {{"4", "00000000", any, "0000000123", "**", "*", "", "99999999", "000000", "999999"}, {"024000704"}},
      {{"4", "00000000", any, any, "02", "*", "", "99999999", "000000", "999999"}, {"024000704"}},
      {{"4", "00000000", any, any, "**", "", "F", "99999999", "000000", "999999"}, {"014000702"}},
      {{"4", "00000000", any, any, "**", "", "F1", "99999999", "000000", "999999"}, {}},
      {{"4", "00000000", any, any, "**", "*", "", "99999999", "000702", "000704"}, {"014000702", "024000704"}},
      {{"4", "00000000", any, any, "**", "*", "", "99999999", "", ""}, {}},
  };
  for (const Case& c : cases) {
    auto lines = doctor(c.items);
    EXPECT_EQ(keys(lines), c.vouchers) << joined(lines);
    EXPECT_EQ(lines.front(), "{\"FACTURA\":[");
    EXPECT_EQ(lines.back(), "]}");
  }
  auto lines = doctor({"4", "00000000", any, any, "**", "*", "", "99999999", "000000", "999999"});
  EXPECT_EQ(lines[1], "{\"LLAVE_FACT\":\"" + fit(kNit + "014000701" + fit("871121", 17) + "01", 40) +
                          "\",\"FECHA_FACTRX\":\"20240312\"},");
}

TEST_F(ImagingResultLists, ByDoctorLookupsAndExistence) {
  // Existence from a date, whatever the option but 2, 3 and 4.
  for (std::string_view option : {"1", "", "9"}) {
    // 20240320 is the latest date among the results, so something exists from that day on and "00"
    // is answered. One day later, in the check below the loop, nothing does.
    auto lines = doctor({option, "20240320"});
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "{\"DESCRIP\":\"" + fit("00", 50) + "\"},");
    EXPECT_EQ(lines[2], "{\"DESCRIP\":\"" + fit("", 50) + "\"}");
  }
  ErrorPage p = error_page(joined(doctor({"1", "20240321"})));
  EXPECT_EQ(p.statuscode, "KQ-1");
  EXPECT_EQ(p.datosrecibidos, "08");
  EXPECT_EQ(p.programa_id, "imaging-results-by-doctor");

  EXPECT_EQ(doctor({"2", "", "0800130907"})[1], "{\"DESCRIP\":\"" + fit("EPS SALUD TOTAL SA", 50) + "\"},");
  EXPECT_EQ(error_page(joined(doctor({"2", "", "0800130908"}))).datosrecibidos, "01");
  // The professional, in the current record ...
  EXPECT_EQ(doctor({"3", "", "", "0000000123"})[1], "{\"DESCRIP\":\"" + fit("GOMEZ PEREZ JUAN CARLOS", 50) + "\"},");
  EXPECT_EQ(error_page(joined(doctor({"3", "", "", "000000012"}))).datosrecibidos, "01");  // 0000000120
  // ... and in the older 2528-byte one, a name of 30 characters.
  Record old(rec::ARCHIVO_PROFESIONALES_2528);
  old.initialize();
  old.set(rec::profesionales::CODIGO, 120LL);
  old.put(rec::profesionales::NOMBRE_2528, "PROFESIONAL *DEL REGISTRO* DE 2528");
  // The file is removed and written anew because the older layout has records of another length.
  // The name put above has 34 characters and is cut to 30, which loses the "2528" at its end.
  remove_file(kProfessionals);
  write_records(kProfessionals, rec::ARCHIVO_PROFESIONALES_2528, {std::string(old.bytes())});
  EXPECT_EQ(doctor({"3", "", "", "000000012"})[1],
            "{\"DESCRIP\":\"" + fit("PROFESIONAL *DEL REGISTRO* DE", 50) + "\"},");
  // Professional 123 was only in the file just replaced. Not finding him shows that the older file
  // is really the one being read.
  EXPECT_EQ(error_page(joined(doctor({"3", "", "", "0000000123"}))).datosrecibidos, "01");
}

TEST_F(ImagingResultLists, ByDoctorReadsPastTheHundredAndTwentiethCharacter) {
  // A company directory of 30 characters puts item 14 past character 120.
  std::string d = std::string(kSession) + "|" + fit(kCompany, 30) + "|XX|XXXX|4|00000000|0000000099|0000000099|**|*|" +
                  fit("", 6) + "|99999999|000000|999999";
  // Guards the test itself: if the parts became shorter, the request would no longer reach past
  // the limit it is about.
  ASSERT_GT(d.size(), 130u);
  EXPECT_EQ(keys(lines_of(call("imaging-results-by-doctor", d).body)).size(), 3u);
}

TEST_F(ImagingResultLists, ByProcedure) {
  auto by = [](std::vector<std::string_view> items) {
    std::string d = std::string(kSession) + "|" + kCompany + "|||";
    for (size_t i = 0; i < items.size(); ++i) d += (i ? "|" : "") + std::string(items[i]);
    return lines_of(call("imaging-results-by-procedure", d).body);
  };
  EXPECT_EQ(keys(by({"4", "20240101", "20241231", "0000000099", "871121", "881201"})),
            (std::vector<std::string>{"014000701", "014000702", "014000703", "024000704"}));
  EXPECT_EQ(keys(by({"4", "20240301", "20240312", "0000000099", "881201", "881201"})),
            (std::vector<std::string>{"014000702"}));
  EXPECT_EQ(keys(by({"4", "20240101", "20241231", "0860000001", "871121", "881201"})),
            (std::vector<std::string>{"014000702"}));
  EXPECT_EQ(keys(by({"4", "20240313", "20240101", "0000000099", "871121", "881201"})), std::vector<std::string>{});
  // The second code is left out, and the result of the first is still found.
  auto lines = by({"4", "20240301", "20240301", "0000000099", "881201"});
  ASSERT_EQ(lines.size(), 4u);
  // In this list FECHA_FACTRX carries the procedure's code in 17 characters and not the date that
  // the list by doctor gives under the same name.
  EXPECT_EQ(lines[1], "{\"LLAVE_FACT\":\"" + fit(kNit + "014000702" + fit("881201", 17) + "01", 40) +
                          "\",\"FECHA_FACTRX\":\"" + fit("881201", 17) + "\"},");
  EXPECT_EQ(by({"3", "", "", "", "881201"})[1], "{\"DESCRIP\":\"" + fit("ECOGRAFIA DE ABDOMEN TOTAL", 50) + "\"},");
  EXPECT_EQ(error_page(joined(by({"3", "", "", "", "999999"}))).datosrecibidos, "01");
  EXPECT_EQ(by({"2", "", "", "0800130907"})[1], "{\"DESCRIP\":\"" + fit("EPS SALUD TOTAL SA", 50) + "\"},");
  ErrorPage p = error_page(joined(by({"1", "20240321"})));
  // The number for "nothing from this date on" is "03" here and "08" in the list by doctor and the
  // mailing list.
  EXPECT_EQ(p.datosrecibidos, "03");
  EXPECT_EQ(p.programa_id, "imaging-results-by-procedure");
  // Past the 120th character: the second code is whole.
  put_record(kResults, rec::RESULTADOS_RX, result("014000705", "871121000099", 1).bytes());
  std::string d = std::string(kSession) + "|" + fit(kCompany, 30) + "|XX|XXXX|4|20240101|20241231|0000000099|" +
                  fit("999999", 12) + "|871121000099";
  // The second code fills positions 113 to 124. A request cut at 120 would leave "8711210", which
  // matches nothing.
  ASSERT_EQ(d.size(), 125u);
  // The first code, 999999, is greater than the second, and the result is found all the same: the
  // two are separate codes to look for and not the ends of a range.
  EXPECT_EQ(keys(lines_of(call("imaging-results-by-procedure", d).body)), (std::vector<std::string>{"014000705"}));
}

TEST_F(ImagingResultLists, Mailing) {
  auto mail = [](std::vector<std::string_view> items) {
    std::string d = std::string(kSession) + "|" + kCompany + "||";
    for (size_t i = 0; i < items.size(); ++i) d += (i ? "|" : "") + std::string(items[i]);
    return lines_of(call("imaging-results-mailing", d).body);
  };
  auto lines = mail({"2", "20240301", "20240312"});
  ASSERT_EQ(lines.size(), 6u);
  // The result of 20240320 is after the period. The one whose text begins late is included, as no
  // text is asked for here.
  EXPECT_EQ(keys(lines), (std::vector<std::string>{"014000701", "014000702", "014000703"}));
  json j = json::parse(joined(lines));
  EXPECT_EQ(j["FACTURA"][1]["DESCRIPPACI_FACTRX"], fit("PACIENTE *ESTRELLA*", 54));
  EXPECT_EQ(j["FACTURA"][1]["EMAIL_RX"], fit("correo@example.com", 60));
  EXPECT_EQ(j["FACTURA"][1]["ENTIDAD_RX"], "0860000001");
  // Without a date to, nothing.
  EXPECT_EQ(mail({"2", "20240301"}).size(), 3u);
  EXPECT_EQ(mail({"1", ""}).size(), 4u);
  ErrorPage p = error_page(joined(mail({"1", "20240321"})));
  EXPECT_EQ(p.statuscode, "KQ-1");
  EXPECT_EQ(p.datosrecibidos, "08");
  EXPECT_EQ(p.programa_id, "imaging-results-mailing");
  // The session and configuration errors of these lists.
  p = error_page(call("imaging-results-mailing", datosh({kBadSession, kCompany, "", "2"})).body);
  EXPECT_EQ(p.statuscode, "KQ");
  EXPECT_EQ(p.programa_id, "Sesion no valida!");
  remove_file(kResults);
  p = error_page(joined(mail({"2", "20240301", "20240312"})));
  EXPECT_EQ(p.statuscode, "35");
  EXPECT_EQ(p.datosrecibidos, "//DEMO/DATOS/PROG/DATOS/KQ-RESRX.DAT");
  Record u(rec::ARCHIVO_USUNET);
  u.initialize();
  u.put(rec::usunet::LLAVE, "0");
  write_records(kUsunet, rec::ARCHIVO_USUNET, {std::string(u.bytes())});
  // A configuration record that holds nothing but its key counts as missing. The results file is
  // still absent here, so the configuration is checked before it is opened.
  p = error_page(joined(mail({"2"})));
  EXPECT_EQ(p.statuscode, "Vali");
  EXPECT_EQ(p.datosrecibidos, "Falta configurar usuario");
  EXPECT_EQ(p.programa_id, "Kq");
}

}  // namespace
}  // namespace ips::test
