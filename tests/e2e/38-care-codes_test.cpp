// The care-coded voucher detail over HTTP on the demo root:
// bill-detail-care-codes (the vouchers of a selection, class files 0 to 7)
// and bill-detail-care-codes-copy (one voucher by its key).
#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/e2e/voucher_detail_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
using namespace detail;

// Gives a run of n blanks, so that an expected fixed-width field can be spelled as its padding
// plus its text, as in b(12) + "5.50" for a field of 16.
std::string b(size_t n) { return std::string(n, ' '); }
// Builds one member as the answer writes it, for comparing raw text where the JSON parser would
// hide the spacing. after_colon puts blanks between the colon and the opening quote; in the header
// only VALOR_TOTAL needs them, six.
std::string kv(std::string_view key, std::string_view value, size_t after_colon = 0) {
  return "\"" + std::string(key) + "\":" + b(after_colon) + "\"" + std::string(value) + "\"";
}

// Shared ground of both endpoints' tests. A test stores its vouchers after SetUp, sends a request
// through select() or a raw call, and reads the answer either as raw lines, when lengths and
// padding matter, or as parsed JSON, when only values do.
class CareCodes : public ListingDemoTest {
 protected:
  void SetUp() override {
    ListingDemoTest::SetUp();
    masters();
  }
  // The defaults select every voucher of 2025: "99" stands for all third parties or all patients
  // and "*" for any prefix or class, so a test names only the filter it exercises. Designated
  // initializers must follow the declaration order of these fields, so reordering them breaks the
  // callers.
  struct Selection {
    std::string start = "20250101", end = "20251231", third_party = "99", prefix = "*", number = "",
                klass = "*", patient = "99";
  };
  // The items of the request are positional. The tenth, between class and patient, is sent empty;
  // dropping it would move the patient into its place.
  static Response select(const Selection& s) {
    return call("bill-detail-care-codes", datosh({kSession, kCompany, "\\CONTROL\\", s.start, s.end, s.third_party,
                                                  s.prefix, s.number, s.klass, "", s.patient}));
  }
  // The numbers of the vouchers answered, in answer order.
  static std::vector<std::string> keys(const Response& r) {
    // The lines are pieces of one JSON document and cannot be parsed one by one, so they are
    // joined first.
    std::vector<std::string> lines = list_lines(r, "bill-detail-care-codes");
    std::vector<std::string> out;
    json j = json::parse(joined(lines));
    // The list ends with an empty object after the last voucher. The test on SUC leaves it out of
    // the result, and the check after the loop requires it to be there even when no voucher was
    // selected.
    for (const json& v : j["FACTURA"])
      if (v.contains("SUC")) out.push_back(v["NRO"].get<std::string>());
    EXPECT_EQ(j["FACTURA"].back(), json::object());
    return out;
  }
};

// A class-3 voucher with every lookup found: its 43 lines, their lengths,
// the header piece byte for byte and the decoded values.
TEST_F(CareCodes, OneVoucherInFull) {
  Record v = voucher("013800001");
  // Quantity and amount are given in hundredths: 3.00 units for 100.00, from which the answer
  // derives a unit value of 33.33.
  line(v, 1, "383801", 300, 10000);
  // A code that is not on file, with quantity zero and an amount of 10.75. It covers the text for
  // a missing code and the unit value left blank when there is nothing to divide by, and its cents
  // show how the gross value is cut.
  line(v, 2, "999999", 0, 1075);
  v.set(fs::VLR_IVA, Decimal(1900, 2));
  v.set(fs::VALOR_DES, Decimal(550, 2));
  v.put(fs::COPAGO_ESTIM, "000000020");
  v.put(fs::FECHA_CORREC, "20210305");
  v.put(fs::PERSONAL_ELAB, "A");
  // The code is left-aligned with a trailing blank. That position matters: "1 " is decoded here,
  // while "01" in the next test gives blanks.
  v.put(fs::CAUSA_ESTAD, "1 ");
  // A two-digit code that the answer shows as a letter: "10" comes out as "A - NO APLICA".
  v.put(fs::FINALID_ESTAD, "10");
  // One implied decimal: "0705" is answered as " 70.5".
  v.put(fs::PESO, "0705");
  v.put(fs::PLANIFIC, "5");
  v.put(fs::ESTAD_SAL_ESTAD, "1");
  // Characters that would break the JSON string. Each quote becomes a blank and the carriage
  // return becomes "&", so the text keeps its length and the answer still parses.
  v.put(fs::MOTIVO_CONSUL_RIPS, "DOLOR \"AGUDO\"\rDESDE AYER");
  v.put(fs::COD_DIAG_ESTAD(2), "ZZZZ");
  store(v);

  std::vector<std::string> lines = list_lines(select({}), "bill-detail-care-codes");
  // The opening line, 43 lines for the voucher and the closing line.
  ASSERT_EQ(lines.size(), 45u);
  EXPECT_EQ(lines.front(), "{\"FACTURA\":[");
  EXPECT_EQ(lines.back(), "{}]}");
  // Lengths by line: the opening, the header, the patient's name, four doctors of 92, and the
  // piece that leads up to TABLA. The patient line, for example, is 14 for the quoted name, 1 for
  // the colon, 56 for the quoted value of 54 and 1 for the comma: 72.
  std::vector<size_t> want = {12, 964, 72, 92, 92, 92, 92, 1018};
  // Items 1 to 29 of TABLA end in a comma; item 30 does not, hence the 344 that opens the next
  // group.
  for (int i = 0; i < 29; ++i) want.push_back(345);
  for (size_t n : {344, 2, 286, 1000, 1000, 732, 3, 4}) want.push_back(n);
  std::vector<std::string> t = trimmed(lines);
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(t[i].size(), want[i]) << "line " << i << ": " << t[i];

  // The amounts show whole units with the cents cut: 100.00 + 10.75 gives 110, not 111. The total
  // of 103 agrees with the gross value already cut, 110 + 19 - 20 - 5.50 = 103.50; keeping the
  // 0.75 would give 104.25.
  const std::string header =
      "{" + kv("SUC", "01") + "," + kv("CLASE", fit("3 - RX - ECOGRAFIAS", 20)) + "," + kv("NRO", "800001") + "," +
      kv("FECHA", "20250110") + "," + kv("PREFIJO", "P") + "," + kv("NRO_CTA", "038001") + "," +
      kv("PUERTA_ESTAD", "1") + "," + kv("DESCRIP_PUERTA", fit("URGENCIAS", 16)) + "," +
      kv("NIT", "    12345  ") + "," + kv("DESCRIP_TER", "ASEGURADORA TREINTA Y OCHO DE ") + "," +
      kv("ID_PACIENTE", fit("3838000001", 15)) + "," + kv("OCUP_PACI", "123") + "," +
      kv("MED_OTR_FACT", "0000003801") + "," + kv("DESCRIP_MED1", fit("ALVAREZ MEJIA CARLOS", 50)) + "," +
      kv("REMITE_FACT", "0000003802") + "," + kv("DESCRIP_MED2", fit("BOTERO RUIZ ANA", 50)) + "," +
      kv("DESCRIP_TAR", fit("CONVENIO TREINTA Y OCHO", 25)) + "," +
      kv("NOMBRE_COSTO", fit("CONSULTA PRIORITARIA", 30)) + "," + kv("SEXO", "F") + "," + kv("EDAD", "A034") +
      "," + kv("ESTRATO", "3") + "," + kv("ESPEC", "038") + "," + kv("DESCRIP_ESPEC", fit("MEDICINA FAMILIAR", 70)) +
      "," + kv("OPER_ELAB", "OP38") + "," + kv("OPER_CORREC", "    ") + "," + kv("FECHA_CORREC", "2021/03/05") +
      "," + kv("REFACTURA", "000000") + "," + kv("DESTINO", "000000") + "," + kv("FECHA_ING", "2025/01/05") + "," +
      kv("VALOR_BRUTO", "        110 ") + "," + kv("VALOR_IVA", "         19 ") + "," +
      kv("COPAGO_ESTIM_PAGO", "         20 ") + "," + kv("VALOR_TOTAL", "        103 ", 6) + ",";
  EXPECT_EQ(t[1], header);
  EXPECT_EQ(t[2], kv("DESCRIP_PACI", fit("RESTREPO", 15) + fit("ARANGO", 15) + fit("LUISA", 12) + "FERNANDA    ") + ",");
  EXPECT_EQ(t[3], kv("MEDCIR", "0000003801") + "," + kv("DESCRIP_MEDCIR", fit("ALVAREZ MEJIA CARLOS", 50)) + ",");
  // A doctor who is not found is shown by number: the ten digits take the place of the name,
  // padded to its 50 characters.
  EXPECT_EQ(t[4], kv("MEDAYU", "0000000000") + "," + kv("DESCRIP_MEDAYU", "0000000000" + b(40)) + ",");
  EXPECT_EQ(t[38], "],");
  EXPECT_EQ(t[43], "]},");

  json j = json::parse(joined(lines));
  // The voucher and the empty object that closes the list.
  ASSERT_EQ(j["FACTURA"].size(), 2u);
  const json& o = j["FACTURA"][0];
  EXPECT_EQ(o["PERSONAL_ELAB"], fit("A - ODONTOLOGOS", 19));
  EXPECT_EQ(o["HR_ATEN"], "09");
  EXPECT_EQ(o["MN_ATEN"], "15");
  EXPECT_EQ(o["CEL_PACI"], "3001234567  ");
  EXPECT_EQ(o["DIRECC_PACI"], fit("CALLE 38  B  12-40", 30));
  EXPECT_EQ(o["CODCIUTER"], "05001");
  EXPECT_EQ(o["ENTIDADTER"], "EPS038");
  EXPECT_EQ(o["ENTRAREMIT"], "S");
  EXPECT_EQ(o["IPS"], "050010000001");
  EXPECT_EQ(o["NOMCIU_IPS"], fit("ANTIOQUIA", 20));
  EXPECT_EQ(o["NOM_IPS"], fit("HOSPITAL REMITENTE DE ANTIOQUIA", 80));
  EXPECT_EQ(o["NOMDEP_IPS"], fit("MEDELLIN", 20));
  EXPECT_EQ(o["CIUDAD_IPS"], "05001");
  EXPECT_EQ(o["MOTIVOCONSULRIPS"], fit("DOLOR  AGUDO &DESDE AYER", 190));
  EXPECT_EQ(o["PESO"], " 70.5");
  EXPECT_EQ(o["FINALID"], fit("A - NO APLICA", 20));
  EXPECT_EQ(o["CAUSA_ESTAD"], fit("1 - ACCIDENTE TRABAJ", 20));
  EXPECT_EQ(o["ESTAD_SAL"], fit("1 - VIVO   (a)", 20));
  EXPECT_EQ(o["PLANIFIC"], "2");
  EXPECT_EQ(o["EMBAR"], b(20));  // a blank code
  EXPECT_EQ(o["ESTADO_NUM"], "1");
  EXPECT_EQ(o["OPER_BLOQ_NUM"], "BLQ1");
  EXPECT_EQ(o["SEGRIPS_NUM"], "N");
  EXPECT_EQ(o["CONVENIO_NUM"], "38");
  EXPECT_EQ(o["FECHAING_NUM"], "20250101");
  EXPECT_EQ(o["VALORDES"], b(12) + "5.50");
  EXPECT_EQ(o["TIPOCOPAGO"], " ");
  EXPECT_EQ(o["TIPO_PACI"], "S");
  EXPECT_EQ(o["TIPO_ID_PACI"], "CC ");
  EXPECT_EQ(o["NOMBRE_ENF1"], fit("RINOFARINGITIS AGUDA", 78));
  EXPECT_EQ(o["NOMBRE_ENF2"], b(78));  // not on file
  const json& items = o["TABLA"];
  ASSERT_EQ(items.size(), 30u);
  EXPECT_EQ(items[0]["POSICION"], " 1");
  EXPECT_EQ(items[0]["GRUPO"], "38");
  EXPECT_EQ(items[0]["DESCRIP_ART"], fit("PROC  TREINTA  *OCHO?", 50));
  EXPECT_EQ(items[0]["CANTIDAD"], b(12) + "3.00" + b(3));
  EXPECT_EQ(items[0]["VALOR_UNIT"], b(11) + "33.33" + b(3));
  EXPECT_EQ(items[0]["VALOR_FACT"], b(10) + "100.00" + b(3));
  EXPECT_EQ(items[0]["UNIDAD"], b(5));  // procedures have no unit
  EXPECT_EQ(items[0]["IVA_ART"], " ");
  EXPECT_EQ(items[1]["DESCRIP_ART"], fit("CODIGO NO EXISTE", 50));
  EXPECT_EQ(items[1]["VALOR_UNIT"], b(19));  // quantity zero
  EXPECT_EQ(items[2]["DESCRIP_ART"], b(50));
  EXPECT_EQ(items[29]["POSICION"], "30");
  const json& diagnoses = o["TABLA_DIAG"];
  ASSERT_EQ(diagnoses.size(), 10u);
  EXPECT_EQ(diagnoses[0]["COD_DIAG"], "J069");
  EXPECT_EQ(diagnoses[0]["DESCRIP"], fit("RINOFARINGITIS AGUDA", 40));
  EXPECT_EQ(diagnoses[1]["DESCRIP"], b(40));
  // COD_DIAG carries three blanks after its colon. Parsing drops them, so only the raw line can
  // show them.
  EXPECT_EQ(lines[42].substr(0, 21), "{\"COD_DIAG\":   \"J069\"");
}

// Lookups that find nothing give their own texts, and a voucher never shows
// what the voucher before it found.
TEST_F(CareCodes, MissingRecordsShowBlanksNotTheVoucherBefore) {
  // This voucher must be answered first, since the test is about values left over from it. Both
  // are in class 0, and its date is one day earlier.
  Record found = voucher("010800001", "20250110");
  line(found, 1, "0138ARTICULO", 200, 5000);
  found.put(fs::PERSONAL_ELAB, "2");
  found.put(fs::FINALID_ESTAD, "03");
  found.put(fs::CAUSA_ESTAD, "5 ");
  found.put(fs::TIPO_PROC_ESTAD, "1");
  store(found);
  // Patient 4040404040 and invoice P038999 have no record, and the fields set below point to other
  // missing records or to codes without a text.
  Record missing = voucher("010800002", "20250111", "4040404040", "P038999");
  missing.set(fs::NIT, 777LL);
  missing.put(fs::ESPEC_ELAB, "999");
  missing.set(fs::MED_OTR, 999LL);
  missing.put(fs::COSTO, "9999");
  missing.put(fs::PERSONAL_ELAB, "Z");
  missing.put(fs::FINALID_ESTAD, "12");
  missing.put(fs::CAUSA_ESTAD, "01");
  missing.put(fs::TIPO_PROC_ESTAD, "7");
  missing.put(fs::TIP_DIAG_ESTAD, "9");
  line(missing, 1, "0138NOHAY", 100, 700);
  // A blank code is an empty line, not a missing article: its IVA_ART is blank, where the unknown
  // article above gets "0".
  line(missing, 2, "  ", 100, 0);
  store(missing);

  Response r = select({.klass = "0"});
  json j = json::parse(list_json(r));
  ASSERT_EQ(j["FACTURA"].size(), 3u) << r.body;
  const json& a = j["FACTURA"][0];
  // The first voucher has to show real values; without them the blanks of the second would prove
  // nothing.
  EXPECT_EQ(a["TABLA"][0]["DESCRIP_ART"], fit("GASA ESTERIL", 50));
  EXPECT_EQ(a["TABLA"][0]["UNIDAD"], "CAJA ");
  EXPECT_EQ(a["TABLA"][0]["IVA_ART"], "1");
  const json& m = j["FACTURA"][1];
  EXPECT_EQ(m["NRO"], "800002");
  // Names that are not found are filled with X, numeric fields with zeros and the remaining text
  // fields with blanks.
  EXPECT_EQ(m["DESCRIP_TER"], std::string(30, 'X'));
  EXPECT_EQ(m["CODCIUTER"], b(5));
  EXPECT_EQ(m["ENTIDADTER"], b(6));
  EXPECT_EQ(m["DESCRIP_PACI"], std::string(54, 'X'));
  EXPECT_EQ(m["OCUP_PACI"], "000");
  EXPECT_EQ(m["ESTRATO"], "0");
  EXPECT_EQ(m["CIUDAD_PACI"], "00000");
  for (const char* k : {"SEXO", "ZONA_PACI", "TIPO_PACI", "EPS_PACI", "DIRECC_PACI", "ACOMPA_PACI", "TIPO_ID_PACI"})
    EXPECT_TRUE(is_blank(m[k].get<std::string>())) << k;
  EXPECT_EQ(m["DESCRIP_ESPEC"], fit("ESPECIALIDAD NO EXISTE", 70));
  EXPECT_EQ(m["DESCRIP_MED1"], "0000000999" + b(40));
  EXPECT_EQ(m["NOMBRE_COSTO"], fit("COSTO NO EXISTE", 30));
  EXPECT_EQ(m["DESCRIP_TAR"], "ERROR NO EXISTE CONVENIO ");
  for (const char* k : {"ENTRAREMIT", "IPS", "NOM_IPS", "NOMCIU_IPS", "NOMDEP_IPS", "CIUDAD_IPS", "ESTADO_NUM",
                        "OPER_BLOQ_NUM", "SEGRIPS_NUM", "CONVENIO_NUM", "FECHAING_NUM", "PERSONAL_ELAB", "FINALID",
                        "CAUSA_ESTAD", "TIPO_PROC", "TIP_DIAG"})
    EXPECT_TRUE(is_blank(m[k].get<std::string>())) << k << ": '" << m[k] << "'";
  EXPECT_EQ(m["TABLA"][0]["DESCRIP_ART"], fit("CODIGO NO EXISTE", 50));
  EXPECT_EQ(m["TABLA"][0]["UNIDAD"], b(5));
  EXPECT_EQ(m["TABLA"][0]["IVA_ART"], "0");
  EXPECT_EQ(m["TABLA"][1]["UNIDAD"], b(5));  // no article line
  EXPECT_EQ(m["TABLA"][1]["IVA_ART"], " ");
}

// The selection table: dates, third party, invoice, class and patient, over
// vouchers of several class files.
TEST_F(CareCodes, TheSelectionsOfTheFilters) {
  struct V {
    const char* key;
    const char* date;
    long long nit;
    const char* invoice;
    const char* patient;
  };
  for (V x : {V{"010800011", "20250105", 12345, "P038001", "3838000001"},
              V{"013800012", "20250110", 12345, "P038001", "3838000001"},
              V{"013800013", "20250220", 12345, "P038002", "3838000002"},
              V{"015800014", "20250110", 555, "P038001", "3838000002"},
              V{"017800015", "20250301", 12345, "P038001", "3838000001"},
              V{"013800016", "20241231", 12345, "P038001", "3838000001"},
              V{"01A800017", "20250115", 12345, "P038001", "3838000001"},  // class A: in the file of class 1
              // Of the invoice, after the end date of some cases, and read before the next one.
              V{"013800018", "20250301", 12345, "P038001", "3838000001"},
              V{"013800019", "20250115", 12345, "P038001", "3838000001"}}) {
    // voucher() takes the patient before the invoice, the reverse of the order in V.
    Record v = voucher(x.key, x.date, x.patient, x.invoice);
    v.set(fs::NIT, x.nit);
    store(v);
  }
  put(company_file(rec::ARCHIVO_NUMERACION), rec::ARCHIVO_NUMERACION,
      [](Record& r) { r.put(rec::numeracion::LLAVE_NUM, "P038002"); });
  using K = std::vector<std::string>;
  struct Case {
    const char* what;
    Selection s;
    K want;
  };
  // The expected order is part of each case. Class files come in order, but within a file it
  // depends on the filter: by date when no third party or invoice is given (800019 of 15 January
  // before 800013 of 20 February), and by key for a third party with dates (800013 before 800019).
  const Case cases[] = {
      {"all of the year, by class file then date", {},
       {"010800011", "01A800017", "013800012", "013800019", "013800013", "013800018", "015800014", "017800015"}},
      {"a date range", {.start = "20250110", .end = "20250220"},
       {"01A800017", "013800012", "013800019", "013800013", "015800014"}},
      {"third party 99 written in ten digits", {.end = "20250110", .third_party = "0000000099"},
       {"010800011", "013800012", "015800014"}},
      {"one third party", {.third_party = "555"}, {"015800014"}},
      {"a third party without vouchers", {.third_party = "424242"}, {}},
      {"a third party and dates", {.start = "20250106", .end = "20250228", .third_party = "12345"},
       {"01A800017", "013800012", "013800013", "013800019"}},
      {"an invoice, all third parties: those outside the dates are passed over",
       {.start = "20250106", .end = "20250228", .prefix = "P", .number = "038001"},
       {"01A800017", "013800012", "013800019", "015800014"}},
      {"an invoice of a third party", {.start = "20240101", .third_party = "12345", .prefix = "P", .number = "38001"},
       {"010800011", "01A800017", "013800012", "013800016", "013800018", "013800019", "017800015"}},
      {"an invoice without header", {.prefix = "P", .number = "038999"}, {}},
      {"a class", {.klass = "3"}, {"013800012", "013800019", "013800013", "013800018"}},
      {"a class letter", {.klass = "A"}, {"01A800017"}},
      {"a patient", {.patient = "3838000002"}, {"013800013", "015800014"}},
      {"everything at once",
       {.start = "20250101", .end = "20250331", .third_party = "12345", .prefix = "P", .number = "038001",
        .klass = "7", .patient = "3838000001"},
       {"017800015"}},
  };
  for (const Case& c : cases) {
    K numbers;
    // The answer carries only the last six digits, so branch and class are dropped: "013800012"
    // becomes "800012". The keys above differ in those digits, which keeps each voucher
    // recognizable.
    for (const std::string& k : c.want) numbers.push_back(k.substr(3));
    EXPECT_EQ(keys(select(c.s)), numbers) << c.what;
  }
}

TEST_F(CareCodes, ShortRequestsAndMissingFiles) {
  // Only the first three items: blank dates, third party and invoice number
  // zero, blank prefix: positioned on third party 0, no voucher.
  std::vector<std::string> lines =
      list_lines(call("bill-detail-care-codes", datosh({kSession, kCompany, "\\CONTROL\\"})), "bill-detail-care-codes");
  EXPECT_EQ(trimmed(lines), (std::vector<std::string>{"{\"FACTURA\":[", "{}]}"}));

  // The third character of the key picks the class file. No voucher of class 4 is stored by this
  // test, yet a selection over all classes fails as a whole when that file is missing.
  remove_file(class_file("014000000"));
  ErrorPage e = error_page(select({}).body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACSA-4.DAT");
  EXPECT_EQ(e.programa_id, "bill-detail-care-codes");

  // The class 4 file is still missing here, so the error naming the cost file also shows that this
  // file is opened before the class files.
  remove_file(company_file(rec::ARCHIVO_COSTO));
  e = error_page(select({}).body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCHCOS.DAT");
}

TEST_F(CareCodes, TheSessionAndTheConfiguration) {
  // Two items are enough, because the session is refused before the rest is looked at. The error
  // page returns the refused session as its programa_id.
  ErrorPage e = error_page(call("bill-detail-care-codes", datosh({"999999999999999XXXXXXXXXXXXXX", kCompany})).body);
  EXPECT_EQ(e.statuscode, "KQ-2");
  EXPECT_EQ(e.datosrecibidos, "UM");
  EXPECT_EQ(e.programa_id, "999999999999999XXXXXXXXXXXXXX");
}

// The demo's vouchers of March 2024 answer under make serve.
TEST_F(CareCodes, TheDemoVouchers) {
  std::vector<std::string> numbers = keys(select({.start = "20240301", .end = "20240331"}));
  // 010000001, 013000001, 015000001 and 017000001, and the voucher capture's
  // 011000001.
  EXPECT_EQ(std::count(numbers.begin(), numbers.end(), "000001"), 5);
  std::vector<std::string> lines =
      list_lines(call("voucher-detail-view", datosh({kSession, kCompany, "\\CONTROL\\", "015000001"})),
                 "voucher-detail-view");
  ASSERT_EQ(lines.size(), 36u);
  EXPECT_EQ(json::parse(joined(lines))["FACTURA"][0]["FINALIDAD"], fit("HIPERTENSION ARTERIAL", 30));
}

// ---- the second endpoint: one voucher by its key ----

class CareCodesCopy : public CareCodes {
 protected:
  // The fourth item is the whole nine-digit key, in the place where the selection endpoint expects
  // the start date.
  static Response one(std::string_view key) {
    return call("bill-detail-care-codes-copy", datosh({kSession, kCompany, "\\CONTROL\\", key}));
  }
};

TEST_F(CareCodesCopy, OneVoucherByKey) {
  Record v = voucher("015800021");
  line(v, 1, "383801", 100, 5000);
  store(v);
  put(company_file(rec::MAESTRO_ARTICULOS), rec::MAESTRO_ARTICULOS, [](Record& r) {
    r.put(rec::maesart::ART_CODIGO, "0" + fit("0138ENYE", 17));
    r.put(rec::maesart::ART_DESCRIPCION, "GASA \"ESTERIL\" \xD1U\xF1OZ");
  });
  Record drug = voucher("010800022");
  line(drug, 1, "0138ENYE", 100, 5000);
  store(drug);

  std::vector<std::string> lines = list_lines(one("015800021"), "bill-detail-care-codes-copy");
  // Two lines fewer than a selection of one voucher: the patient's name has no line of its own,
  // and no empty object closes the list.
  ASSERT_EQ(lines.size(), 43u);
  std::vector<std::string> t = trimmed(lines);
  EXPECT_EQ(t[0], "{\"FACTURA\":[");
  // The header grows from 964 to 1012 because it now holds the name, cut to 30 characters: 14 + 1
  // + 32 + 1 = 48.
  EXPECT_EQ(t[1].size(), 1012u);
  EXPECT_NE(t[1].find(kv("ID_PACIENTE", fit("3838000001", 15)) + "," +
                      kv("DESCRIP_PACI", fit("RESTREPO", 15) + fit("ARANGO", 15))),
            std::string::npos);
  EXPECT_EQ(t[2].substr(0, 9), "\"MEDCIR\":");  // no patient-name piece
  // The two absent members account for the 37: TIPO_PACI takes 16 characters and TIPO_ID_PACI 21,
  // commas included.
  EXPECT_EQ(t[40].size(), 1000u - 37u);        // no patient type and document type
  EXPECT_EQ(t[42], "]}]}");
  json j = json::parse(joined(lines));
  ASSERT_EQ(j["FACTURA"].size(), 1u);
  EXPECT_EQ(j["FACTURA"][0]["CLASE"], fit("5 - CONSULTAS-TERAP", 20));
  EXPECT_FALSE(j["FACTURA"][0].contains("TIPO_PACI"));

  // The N with tilde of an article's description in the screens' code page.
  lines = list_lines(one("010800022"), "bill-detail-care-codes-copy");
  ASSERT_EQ(lines.size(), 43u);
  // Bytes D1 and F1 of the stored description must come out as A5 and A4. The raw line is searched
  // because such lone bytes are not valid UTF-8 and json::parse would throw on them.
  EXPECT_NE(lines[7].find("\"DESCRIP_ART\":\"" + fit("GASA  ESTERIL  \xA5U\xA4OZ", 50) + "\""), std::string::npos);

  // An unknown key is an error here, whereas a selection that matches nothing answers an empty
  // list.
  ErrorPage e = error_page(one("015899999").body);
  EXPECT_EQ(e.statuscode, "KQ-1");
  EXPECT_EQ(e.datosrecibidos, "NO EXISTE FACTURA");
  EXPECT_EQ(e.programa_id, "bill-detail-care-codes-copy");
}

}  // namespace
}  // namespace ips::test
