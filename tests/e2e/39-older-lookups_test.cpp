// The older billing screens' tariff agreement, patient and third-party
// lookups over HTTP on the demo root: the agreement's fee table and DATOS
// with the invoice header's fields, a patient with the name of the
// occupation, a third party; records not on file and the frame's answers.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "vocabulary/fixed.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-ocupaciones.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usunet.h"
#include "tests/e2e/catalogue_list_support.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {

namespace t = rec::tarifas;
namespace n = rec::numeracion;
namespace p = rec::pacientes;

std::string company_file(std::string_view relative) { return demo::Writer::company(relative); }

// Empty items are kept, so there is one item more than there are bars: "01||x" gives "01", "" and
// "x", and a text without a bar gives one item. The field positions checked below rest on this,
// since dropping an empty item would shift those after it.
std::vector<std::string> split_bars(const std::string& s) {
  std::vector<std::string> out;
  size_t from = 0;
  for (;;) {
    size_t bar = s.find('|', from);
    out.push_back(s.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
    if (bar == std::string::npos) return out;
    from = bar + 1;
  }
}

class OlderLookups : public DemoTest {};

TEST_F(OlderLookups, AnAgreementWithItsFeeTableAndAnInvoicesFields) {
  // The agreement and the invoice header are stored under the two keys that the request names.
  // Both must be on file before the call, because one answer joins them.
  Record a(rec::ARCHIVO_TARIFAS);
  a.initialize();
  a.put(t::COD, "Z1");
  a.put(t::DESCRIP, "CONVENIO DE PRUEBA");
  // Values that differ by position, so that a swapped index shows: 1250 * j at two decimals is
  // 12.50 for j = 1 and 75.00 for j = 6. The codes come back as d[8] to d[13], the percentages as
  // d[20] to d[25].
  for (int j = 1; j <= 6; ++j) {
    a.put(t::CODTABTAR(j), std::string("T") + std::to_string(j));
    a.set(t::PORCTABTAR(j), Decimal(1250 * j, 2));
  }
  // Entry 1 is filled at both ends of its row: 1234567.50 takes ten of the twelve places, and 0.75
  // goes out as ".75", without a leading zero. Entry 30 marks the end of the table, and its three
  // amounts are expected a second time in DATOS, as d[18], d[27] and d[28].
  a.set(t::FEE(1, 0), Decimal(123456750, 2));
  a.set(t::FEE(1, 6), Decimal(75, 2));
  a.set(t::FEE(30, 0), Decimal(5, 2));
  a.set(t::FEE(30, 1), Decimal(100000, 2));
  a.set(t::FEE(30, 2), Decimal(200000, 2));
  a.set(t::SAL_MIN, Decimal(90852600, 2));
  a.set(t::BASE_MED, 1);
  // A percentage is six characters wide: 12.50 gets one blank in front in d[3], and 100.00 fills
  // d[6] completely.
  a.set(t::PORC_PO, Decimal(1250, 2));
  a.set(t::PORC_MQ, Decimal(10000, 2));
  put_record(company_file("\\CONTROL\\KQ-ARCHTAR.DAT"), rec::ARCHIVO_TARIFAS, a.bytes());
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(n::LLAVE_NUM, "Z000001");
  // Nine digits set as a number go out as ten, with a zero in front: d[15] is "0800130907".
  h.set(n::NIT_NUM, 800130907LL);
  h.put(n::FACTCAPIT_NUM, "Z000009");
  h.put(n::REDEXTER_NUM, "S");
  h.put(n::CIS_NUM, "C");
  h.put(n::ARTIVA_NUM, "A");
  h.set(n::CLASIF_NUM, 3);
  put_record(company_file("\\CONTROL\\KQ-NUMER.DAT"), rec::ARCHIVO_NUMERACION, h.bytes());

  Response r = call("tariff-table-lookup", datosh({kSession, kCompany, "03", "2024", "Z1", "Z000001"}));
  std::vector<std::string> lines = lines_of(r.body);
  // One line opens the list and one the table, 30 lines are the entries (lines[2] to lines[31]),
  // and one line each follows for the DATOS name, its text and the closing brackets: 35. The stop
  // here protects the fixed indexes below.
  ASSERT_EQ(lines.size(), 35u) << r.body;
  EXPECT_EQ(lines[0], "{\"CONSULTA\":[{");
  EXPECT_EQ(lines[1], "\"TABLA_TAR\":[");
  EXPECT_EQ(lines[2], "{\"HNQUIRTAR\":\"  1234567.50\",\"HNAYUDTAR\":\"            \",\"HNANESTAR\":\"            \","
                      "\"MATQUITAR\":\"            \",\"DRSALATAR\":\"            \",\"HNOTR1TAR\":\"            \","
                      "\"HNOTR2TAR\":\"         .75\"},");
  // Each of the seven members takes 26 characters: 9 of name, 12 of value, four quotes and a
  // colon. That is 182, and six commas, two braces and the comma after the entry make 191.
  EXPECT_EQ(lines[2].size(), 191u);
  EXPECT_EQ(lines[30].back(), ',');
  EXPECT_EQ(lines[31].substr(0, 28), "{\"HNQUIRTAR\":\"         .05\",");
  EXPECT_EQ(lines[31].back(), '}');  // the last entry ends with a blank
  EXPECT_EQ(lines[32], "],\"DATOS\":");
  // The fields add up to 211 characters and the 32 bars between them make it 243; the two JSON
  // quotes around the text give 245. The substr below takes off those quotes.
  ASSERT_EQ(lines[33].size(), 245u);
  std::vector<std::string> d = split_bars(lines[33].substr(1, 243));
  ASSERT_EQ(d.size(), 33u);
  const std::vector<std::string> expected{
      "00",           "Z1",           fit("CONVENIO DE PRUEBA", 25), " 12.50",       "      ",       "      ",
      "100.00",       "908526.00",    "T1",                          "T2",           "T3",           "T4",
      "T5",           "T6",           "Z000009",                     "0800130907",   "        ",     "S",
      "         .05", "C",            " 12.50",                      " 25.00",       " 37.50",       " 50.00",
      " 62.50",       " 75.00",       "Z000001",                     "     1000.00", "     2000.00", std::string(28, ' '),
      "1",            "A",            "3"};
  // Whole vectors are compared, so blanks count too: a right value at a wrong width fails.
  EXPECT_EQ(d, expected);
  EXPECT_EQ(lines[34], "}]}");
  // The whole list is one JSON document.
  nlohmann::json doc = nlohmann::json::parse(r.body);
  EXPECT_EQ(doc["CONSULTA"][0]["TABLA_TAR"].size(), 30u);

  // An agreement and an invoice not on file: every line, "01", blanks and zeros.
  r = call("tariff-table-lookup", datosh({kSession, kCompany, "03", "2024", "Z9", "Z999999"}));
  lines = lines_of(r.body);
  ASSERT_EQ(lines.size(), 35u);
  d = split_bars(lines[33].substr(1, 243));
  ASSERT_EQ(d.size(), 33u);
  EXPECT_EQ(d[0], "01");
  EXPECT_EQ(d[1], "  ");
  EXPECT_EQ(d[2], std::string(25, ' '));
  // The number is ten zeros when its header is absent, while an absent amount such as d[18] is
  // blank.
  EXPECT_EQ(d[15], "0000000000");
  EXPECT_EQ(d[18], std::string(12, ' '));
  EXPECT_EQ(d[26], " 000000");  // an empty header: its prefix blank, its number zeros
}

// Stored texts with a double quote or a backslash, in the agreement and in
// the invoice header: each goes out as a blank or "/", at its width, and the
// answer is still one JSON document.
TEST_F(OlderLookups, QuotesAndBackslashesOfStoredTextsKeepTheAnswerJson) {
  Record a(rec::ARCHIVO_TARIFAS);
  a.initialize();
  a.put(t::COD, "Z2");
  // The C++ escapes stand for single characters, so 23 characters are stored. Each quote becomes
  // one blank and the backslash one "/", which leaves the text at 23 before it is filled up to 25.
  a.put(t::DESCRIP, "CONVENIO \"ESPECIAL\" A\\B");
  a.put(t::CODTABTAR(1), "\\1");
  a.put(t::CODTABTAR(2), "\"2");
  a.set(t::FEE(1, 0), Decimal(150, 2));
  put_record(company_file("\\CONTROL\\KQ-ARCHTAR.DAT"), rec::ARCHIVO_TARIFAS, a.bytes());
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(n::LLAVE_NUM, "Z000002");
  // The quote and the backslash sit inside and at the end of a seven-character key, so d[14] shows
  // both replacements in one field, as "Z 0000/".
  h.put(n::FACTCAPIT_NUM, "Z\"0000\\");
  h.put(n::REDEXTER_NUM, "\"");
  h.put(n::CIS_NUM, "\\");
  h.put(n::ARTIVA_NUM, "\"");
  put_record(company_file("\\CONTROL\\KQ-NUMER.DAT"), rec::ARCHIVO_NUMERACION, h.bytes());

  Response r = call("tariff-table-lookup", datosh({kSession, kCompany, "03", "2024", "Z2", "Z000002"}));
  nlohmann::json doc;
  // A raw quote would end the JSON string early and a raw backslash would start an escape, so
  // parsing is the first check; the body is printed when it fails.
  ASSERT_NO_THROW(doc = parse(r)) << r.body;
  ASSERT_EQ(doc["CONSULTA"].size(), 1u);
  EXPECT_EQ(doc["CONSULTA"][0]["TABLA_TAR"].size(), 30u);
  EXPECT_EQ(doc["CONSULTA"][0]["TABLA_TAR"][0]["HNQUIRTAR"], "        1.50");
  const std::string datos = doc["CONSULTA"][0]["DATOS"].get<std::string>();
  // The length is taken after parsing and equals that of an answer without special characters, so
  // each replacement was one for one.
  ASSERT_EQ(datos.size(), 243u);
  std::vector<std::string> d = split_bars(datos);
  ASSERT_EQ(d.size(), 33u);
  EXPECT_EQ(d[0], "00");
  EXPECT_EQ(d[1], "Z2");
  EXPECT_EQ(d[2], fit("CONVENIO  ESPECIAL  A/B", 25));
  EXPECT_EQ(d[8], "/1");
  EXPECT_EQ(d[9], " 2");
  EXPECT_EQ(d[14], "Z 0000/");
  EXPECT_EQ(d[17], " ");
  EXPECT_EQ(d[19], "/");
  EXPECT_EQ(d[26], "Z000002");
  EXPECT_EQ(d[31], " ");
}

TEST_F(OlderLookups, APatientWithTheNameOfTheOccupation) {
  Record r(rec::ARCHIVO_PACIENTES);
  // The record starts out initialized, so the fields that are not put below also have defined
  // contents when the answer shows them.
  r.initialize();
  r.put(p::COD, "55443322");
  r.put(p::EPS, "EPS002");
  r.put(p::_1ER_APEL, "LOPEZ");
  r.put(p::_1ER_NOM, "MARIA");
  r.put(p::NACIM, "19800101");
  r.put(p::SEXO, "F");
  r.put(p::CIUDAD, "11001");
  r.put(p::TIPO_AFIL, " ");
  r.put(p::ESTRATO, "3");
  r.put(p::REST_DROG, "S");
  r.put(p::TELEFONO, "6011234567");
  r.put(p::CEL, "3001234567");
  r.put(p::OCUP, "021");
  // The 400 characters are made of four letters to show where the note is cut: f[31] takes the 40
  // "a", f[32] the 20 "b", f[33] the 20 "c", and f[34] the first 80 of the 320 "d".
  r.put(p::OBSERV_NOTA_PAC2, std::string(40, 'a') + std::string(20, 'b') + std::string(20, 'c') + std::string(320, 'd'));
  std::string raw(r.bytes());
  raw[p::E_MAIL.offset] = '\0';  // a zero byte goes out as a blank
  put_record(company_file("\\CONTROL\\KQ-PACIE.DAT"), rec::ARCHIVO_PACIENTES, raw);

  // This lookup answers through the error page even when it succeeds: the status is "00" and the
  // record travels in datosrecibidos.
  ErrorPage e = error_page(call("patient-occupation-lookup", datosh({kSession, kCompany, "X", "55443322"})).body);
  ASSERT_TRUE(e.parsed);
  EXPECT_EQ(e.statuscode, "00");
  EXPECT_EQ(e.programa_id, "patient-occupation-lookup");
  std::vector<std::string> f = split_bars(e.datosrecibidos);
  ASSERT_EQ(f.size(), 49u) << e.datosrecibidos;
  EXPECT_EQ(f[0], "EPS002");
  // Surname and first name share one field of 54 characters, each padded to its own part, 30 and
  // 24.
  EXPECT_EQ(f[1], fit("LOPEZ", 30) + fit("MARIA", 24));
  EXPECT_EQ(f[13], "0");  // a blank affiliation type as a digit
  EXPECT_EQ(f[17], "S");
  EXPECT_EQ(f[28], "   ");
  EXPECT_EQ(f[29], "3");
  EXPECT_EQ(f[31], std::string(40, 'a'));
  EXPECT_EQ(f[32], std::string(20, 'b'));
  EXPECT_EQ(f[33], std::string(20, 'c'));
  EXPECT_EQ(f[34], std::string(80, 'd'));
  EXPECT_EQ(f[41], "6011234567  ");
  EXPECT_EQ(f[43], "3001234567  ");
  EXPECT_EQ(f[44], std::string(80, ' '));
  EXPECT_EQ(f[45], "021");
  // The test stores no occupation, so this name comes from the demo's record for code 021.
  EXPECT_EQ(rtrim(f[48]), "MEDICOS GENERALES");
  // One bar is counted for each field, and the one too many is taken off again. The last field is
  // 120 wide but arrives as the 17 characters of its name, so 103 are added back to the 785
  // received, which gives 888.
  size_t length = 0;
  for (const std::string& x : f) length += x.size() + 1;
  EXPECT_EQ(length - 1 + (120 - f[48].size()), 888u);  // the last field's trailing blanks are cut by the page

  // Without an occupation record: the code as stored.
  r.put(p::COD, "55443323");
  // The same record is stored under a second key with an occupation that is not on file. The zero
  // byte is not in it, because that went into the copy in raw.
  r.put(p::OCUP, "777");
  put_record(company_file("\\CONTROL\\KQ-PACIE.DAT"), rec::ARCHIVO_PACIENTES, r.bytes());
  e = error_page(call("patient-occupation-lookup", datosh({kSession, kCompany, "X", "55443323"})).body);
  f = split_bars(e.datosrecibidos);
  ASSERT_EQ(f.size(), 49u);
  EXPECT_EQ(f[48], "777");

  e = error_page(call("patient-occupation-lookup", datosh({kSession, kCompany, "X", "99999999"})).body);
  // A missing patient changes the status, and the message takes the place of the fields in
  // datosrecibidos.
  EXPECT_EQ(e.statuscode, "KQ-1");
  EXPECT_EQ(e.datosrecibidos, "NO EXISTE PACIENTE");
  EXPECT_EQ(e.programa_id, "patient-occupation-lookup");
}

TEST_F(OlderLookups, AThirdParty) {
  Record r(rec::ARCHIVO_TERCEROS);
  r.initialize();
  r.put(rec::terceros::NIT, "0000004321");
  // The name holds 30 characters and then 20 more. The answer gives all 50 in one field and the
  // last 20 again in a field of their own.
  r.put(rec::terceros::NOMBRE, fit("DISTRIBUIDORA", 30) + "SEGUNDA DESCRIPCION ");
  // The blank in the second place is read as a zero, so the group goes out as "40".
  r.put(rec::terceros::GRUPO, "4 ");
  r.put(rec::terceros::ENTIDAD, "EPS001");
  r.put(rec::terceros::CONVENIO, "T1");
  r.put(rec::terceros::VENDEDOR, "V0001");
  r.put(rec::terceros::CIUDAD, "11001");
  put_record(company_file("\\CONTROL\\KQ-ARCHTER.DAT"), rec::ARCHIVO_TERCEROS, r.bytes());

  // Nine digits and a blank: the blank read as "0"... the code "000000432" + "1".
  EXPECT_EQ(call("third-party-code-read", datosh({kSession, kCompany, "03", "2024", "0000004321"})).body,
            "00|" + fit("DISTRIBUIDORA", 30) + "SEGUNDA DESCRIPCION |40|EPS001|SEGUNDA DESCRIPCION |T1|V0001|11001");
  // The low four bits of "A" (0x41) are 1, so this key becomes 0000004321 and finds the same
  // record.
  EXPECT_EQ(call("third-party-code-read", datosh({kSession, kCompany, "03", "2024", "000000432A"})).body.substr(0, 2),
            "00");
  // The tenth place is blank and becomes "0", which makes 0000004320, a key not on file. The
  // fields keep their widths, but the trailing blanks are cut, so the expected text is trimmed as
  // well.
  EXPECT_EQ(call("third-party-code-read", datosh({kSession, kCompany, "03", "2024", "000000432"})).body,
            std::string(rtrim("01|" + std::string(50, ' ') + "|  |      |" + std::string(20, ' ') + "|  |     |")));
}

TEST_F(OlderLookups, TheFramesAnswers) {
  const std::string config = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
  remove_file(config);
  // The tariff lookup does not make the missing file.
  ErrorPage e = error_page(call("tariff-table-lookup", datosh({kSession, kCompany, "03", "2024", "Z1", "Z000001"})).body);
  EXPECT_EQ(e.statuscode, "Vali");
  EXPECT_EQ(e.datosrecibidos, "Falta configurar usuarios");
  EXPECT_EQ(e.programa_id, "Kq");
  // This has to be checked before the next call, because the patient lookup does create the file
  // and puts one record in it.
  EXPECT_TRUE(records_of(config, rec::ARCHIVO_USUNET).empty());
  e = error_page(call("patient-occupation-lookup", datosh({kSession, kCompany, "X", "55443322"})).body);
  EXPECT_EQ(e.statuscode, "KQ-1");
  EXPECT_EQ(e.datosrecibidos, "Falta configurar usuarios");
  EXPECT_EQ(e.programa_id, "patient-occupation-lookup");
  EXPECT_EQ(records_of(config, rec::ARCHIVO_USUNET).size(), 1u);
  // The file exists by now, with the one record from the call before, and this lookup still
  // answers "Vali".
  e = error_page(call("third-party-code-read", datosh({kSession, kCompany, "03", "2024", "0000004321"})).body);
  EXPECT_EQ(e.statuscode, "Vali");
  EXPECT_EQ(e.programa_id, "Kq");
}

TEST_F(OlderLookups, MissingFiles) {
  remove_file(company_file("\\CONTROL\\KQ-ARCHTER.DAT"));
  ErrorPage e = error_page(call("third-party-code-read", datosh({kSession, kCompany, "03", "2024", "0000004321"})).body);
  EXPECT_EQ(e.statuscode, "35");
  // The full name is expected with "/" for each backslash, as in the stored texts above.
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCHTER.DAT");
  EXPECT_EQ(e.programa_id, "third-party-code-read");
}

}  // namespace
}  // namespace ips::test
