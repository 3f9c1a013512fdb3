// The voucher detail view over HTTP on the demo root: voucher-detail-view
// (the voucher file of the key's class, three header parts) and its older
// build voucher-detail-view-alt (the single voucher file, two header parts).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "records/archivo-usuarios.h"
#include "records/archivo-usunet.h"
#include "tests/e2e/voucher_detail_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
using namespace detail;

// Checks the JSON and the error pages that a voucher query answers with, by writing records into
// the demo files, calling the module and comparing what comes back. A test builds a voucher with
// voucher() and line(), stores it through keep() or store(), and then asks for it by key with
// view(). Good answers pass through list_lines() and are compared as fixed-width text, as parsed
// JSON or as both; failures pass through error_page(). The files on disk are the state the steps
// share, so order matters inside a test: a call made after a file is removed or rewritten sees
// that change.
std::string b(size_t n) { return std::string(n, ' '); }
// Builds one JSON member as the answer spells it. The value is not escaped, and after_colon puts
// blanks between the colon and the opening quote: kv("COD_TAR", "38", 4) leaves four there. Those
// blanks count in the line lengths although a JSON parser ignores them.
std::string kv(std::string_view key, std::string_view value, size_t after_colon = 0) {
  return "\"" + std::string(key) + "\":" + b(after_colon) + "\"" + std::string(value) + "\"";
}
const std::string kSingleFile = demo::Writer::company("\\CONTROL\\KQ-FACSA.DAT");

class DetailView : public ListingDemoTest {
 protected:
  void SetUp() override {
    ListingDemoTest::SetUp();
    masters();
  }
  // Both builds take the same four items in this order, so one helper serves them and only the
  // module name differs.
  static Response view(std::string_view module, std::string_view key) {
    return call(std::string(module), datosh({kSession, kCompany, "\\CONTROL\\", key}));
  }
  // Stores the voucher where the module reads it.
  static void keep(std::string_view module, const Record& v) {
    // The older build needs the single file named; an empty path leaves the choice of file to
    // store().
    store(v, module == "voucher-detail-view-alt" ? kSingleFile : "");
  }
  // Uses EXPECT throughout, so a wrong code still lets the text and the program name be compared.
  // The whole body is printed with the code because it shows what was answered instead.
  static void expect_error(const Response& r, const char* code, const std::string& text, std::string_view module) {
    ErrorPage e = error_page(r.body);
    EXPECT_EQ(e.statuscode, code) << r.body;
    EXPECT_EQ(e.datosrecibidos, text);
    EXPECT_EQ(e.programa_id, module);
  }
};

// The voucher used by most tests: class 5, two lines, every lookup found.
Record consultation(std::string_view key = "015800031") {
  Record v = voucher(key);
  // Quantity and value are given in hundredths: 300 is shown as 3.00 and 100000 as 1,000.
  line(v, 1, "383802", 300, 100000);
  line(v, 2, "0138ARTICULO", 100, 570);  // a procedure voucher looks it up as a procedure
  // -19.00, which the view shows with the sign behind the number, as "19-", and which lowers the
  // total.
  v.set(fs::VLR_IVA, Decimal(-1900, 2));
  v.put(fs::COPAGO_ESTIM, "000000010");
  // With purpose 11 the text shown comes from the CRONICO code set below, so the two belong
  // together; an unknown CRONICO code gives asterisks instead.
  v.put(fs::FINALID_ESTAD, "11");
  v.put(fs::CRONICO, "038");
  v.put(fs::COD_DIAG_ESTAD(2), "R509");
  v.put(fs::MACRO, "1");
  v.put(fs::CONTROL_MES, "2");
  v.put(fs::PERSONAL_ELAB, "3");
  return v;
}

// Expected text of the first header line, the same for both builds. Only class and number vary;
// the other values repeat what the stored voucher and its lookups yield, so a change to those
// records must be made here too. It ends in a comma because the object continues on the next line.
// The number is the key without its branch and class: 015800031 gives 800031.
std::string header_part_1(std::string_view klass, std::string_view nro) {
  return "{" + kv("SUC", "01") + "," + kv("CLASE", fit(klass, 20)) + "," + kv("NRO", nro) + "," +
         kv("FECHA", "2025/01/10") + "," + kv("PREFIJO", "P") + "," + kv("NRO_CTA", "038001") + "," +
         kv("PUERTA_ESTAD", "1") + "," + kv("DESCRIP_PUERTA", fit("URGENCIAS", 16)) + "," +
         kv("NIT_TER", "     12,345") + "," + kv("DESCRIP_TER", "ASEGURADORA TREINTA Y OCHO DE ") + "," +
         kv("ID_PACIENTE", fit("3838000001", 15)) + "," + kv("DESCRIP_PACI", fit("RESTREPO", 15) + fit("ARANGO", 15)) +
         "," + kv("OCUP_PACI", "123") + "," + kv("MED_OTR_FACT", "0000003801") + "," +
         kv("DESCRIP_MED1", fit("ALVAREZ MEJIA CARLOS", 50)) + "," + kv("REMITE_FACT", "0000003802") + "," +
         kv("DESCRIP_MED2", fit("BOTERO RUIZ ANA", 50)) + "," + kv("COD_TAR", "38", 4) + "," +
         kv("DESCRIP_TAR", fit("CONVENIO TREINTA Y OCHO", 25)) + "," +
         kv("NOMBRE_COSTO", fit("CONSULTA PRIORITARIA", 30)) + "," + kv("SEXO", "F") + "," + kv("EDAD", "A034") + "," +
         kv("ESTRATO", "3") + "," + kv("ESPEC", "038") + "," + kv("DESCRIP_ESPEC", fit("MEDICINA FAMILIAR", 70)) +
         "," + kv("OPER_ELAB", "OP38") + "," + kv("OPER_CORREC", "    ") + "," + kv("FECHA_CORREC", "0000/00/00") +
         "," + kv("SECU_ABON", b(9)) + "," + kv("REFACTURA", "000000") + "," + kv("DESTINO", "000000") + "," +
         kv("FECHA_ING", "2025/01/05") + "," + kv("VALOR_BRUTO", "      1,005 ") + "," +
         kv("VALOR_IVA", "         19-") + ",";
}

TEST_F(DetailView, TheWholeAnswerOfBothBuilds) {
  for (std::string module : {"voucher-detail-view", "voucher-detail-view-alt"}) {
    SCOPED_TRACE(module);
    const bool alt = module == "voucher-detail-view-alt";
    keep(module, consultation());
    std::vector<std::string> lines = list_lines(view(module, "015800031"), module);
    // One opening line, three header lines, 31 table rows and one closing line make 36. It is an
    // ASSERT because the code below indexes up to t[35].
    ASSERT_EQ(lines.size(), 36u);
    std::vector<std::string> t = trimmed(lines);
    // Lengths after trimming. The builds split the second and third header lines differently: the
    // older one puts totals and TARIF first, 69 + 1 + 12 + 1 = 83 characters, while the newer one
    // ends with them, 112 characters including ESTADO_NUM and the start of TABLA.
    std::vector<size_t> want = {12, 991, alt ? 83u : 1010u, alt ? 1019u : 112u};
    for (int i = 0; i < 30; ++i) want.push_back(207);
    // The last row has no comma after its brace, hence one character less than the 30 before it.
    want.push_back(206);
    want.push_back(4);
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(t[i].size(), want[i]) << "line " << i << ": " << t[i];
    EXPECT_EQ(t[0], "{\"FACTURA\":[");
    EXPECT_EQ(t[1], header_part_1("5 - CONSULTAS-TERAP", "800031"));
    // Total: 1005 - 19 (VAT) - 10 (co-payment) = 976.
    const std::string totals = kv("COPAGO_ESTIM_PAGO", "         10 ") + "," + kv("VALOR_TOTAL", "        976 ", 6);
    if (alt) {
      EXPECT_EQ(t[2], totals + "," + kv("TARIF", "38") + ",");
      // The last ten characters are exactly the opening of the table, so the rows that follow land
      // inside the array.
      EXPECT_EQ(t[3].substr(t[3].size() - 10), ",\"TABLA\":[");
    } else {
      EXPECT_EQ(t[3], kv("ESTADO_NUM", "1", 3) + "," + kv("TARIF", "38") + "," + totals + ",\"TABLA\":[");
    }
    // The unit value is 1,000 divided by 3.00, shown as 333 without its decimals. The description
    // differs by build: the older one keeps the asterisks, the newer one shows blanks in their
    // place.
    EXPECT_EQ(t[4], "{" + kv("POSICION", " 1") + "," + kv("ARTICULO", fit("383802", 17)) + "," +
                        kv("DESCRIP_ART", alt ? "CONSULTA  DE  *CONTROL*       " : "CONSULTA  DE   CONTROL        ") +
                        "," + kv("ALMACEN", "SIN01") + "," + kv("CANTIDAD", "   3.00 ") + "," + kv("UNIDAD", b(5)) +
                        "," + kv("VALOR_UNIT", "        333") + "," + kv("VALOR_FACT", "      1,000") + "},");
    EXPECT_EQ(t[34], "{" + kv("POSICION", "  ") + "," + kv("ARTICULO", b(17)) + "," + kv("DESCRIP_ART", b(30)) + "," +
                         kv("ALMACEN", b(5)) + "," + kv("CANTIDAD", b(8)) + "," + kv("UNIDAD", b(5)) + "," +
                         kv("VALOR_UNIT", b(11)) + "," + kv("VALOR_FACT", b(11)) + "}");
    EXPECT_EQ(t[35], "]}]}");

    // The single lines are only fragments, so parsing them joined proves that together they form
    // one valid document.
    json j = json::parse(joined(lines));
    ASSERT_EQ(j["FACTURA"].size(), 1u);
    const json& o = j["FACTURA"][0];
    EXPECT_EQ(o["TABLA"].size(), 31u);
    // The code exists as an article, but class 5 looks it up as a procedure and does not find it.
    EXPECT_EQ(o["TABLA"][1]["DESCRIP_ART"], fit("CODIGO NO EXISTE", 30));
    // 5.70 is cut to 5, not rounded to 6.
    EXPECT_EQ(o["TABLA"][1]["VALOR_FACT"], b(10) + "5");
    EXPECT_EQ(o["TABLA"][2]["DESCRIP_ART"], b(30));
    EXPECT_EQ(o["FINALIDAD"], fit("ENFERMEDAD PULMONAR OBSTRUCTIVA CRONICA", 30));
    EXPECT_EQ(o["DESCRIP_UNISERV"], fit("URGENCIAS ADULTOS", 30));
    EXPECT_EQ(o["NOMBRE_ENF1"], fit("RINOFARINGITIS AGUDA", 78));
    EXPECT_EQ(o["NOMBRE_ENF2"], fit("FIEBRE NO ESPECIFICADA", 78));
    EXPECT_EQ(o["HORA_ELAB"], "0930");
    EXPECT_EQ(o["FECHA_ELAB"], "2025/01/10");
    EXPECT_EQ(o["PERSONAL_ELAB"], "3");
    EXPECT_EQ(o["MACRO_FACT"], "1");
    EXPECT_EQ(o["CTR_FACT"], "2");
    EXPECT_EQ(o["CEL_PACI"], "3001234567  ");
    EXPECT_EQ(o["DIRECC_PACI"], fit("CALLE 38  B  12-40", 30));
    EXPECT_EQ(o["ACOMPA_PACI"], fit(fit("ARANGO", 15) + "PEDRO", 30));
    // Only the newer build sends ESTADO_NUM.
    EXPECT_EQ(o.contains("ESTADO_NUM"), !alt);
  }
}

// A voucher of every class is read from its class file and named by its class.
TEST_F(DetailView, EveryClass) {
  const char* names[] = {"0 - DROGUERIA",       "1 - CIRUGIA",         "2 - LAB Y OTROS DIAG", "3 - RX - ECOGRAFIAS",
                         "4 - OTROS SERVICIOS", "5 - CONSULTAS-TERAP", "6 - PATOLOGIA-CITOL",  "7 - PROMOC. Y PREV.",
                         "",                    ""};
  for (int d = 0; d <= 9; ++d) {
    // The third character of the key is the class digit, which selects the voucher file and the
    // class name.
    const std::string key = "01" + std::to_string(d) + "800040";
    Record v = voucher(key);
    // Class 0 describes its lines from the articles, which also supply the unit; the other classes
    // use a procedure code and show a blank unit.
    line(v, 1, d == 0 ? "0138ARTICULO" : "383802", 100, 1000);
    store(v);
    std::vector<std::string> lines = list_lines(view("voucher-detail-view", key), "voucher-detail-view");
    ASSERT_EQ(lines.size(), 36u) << key;
    json o = json::parse(joined(lines))["FACTURA"][0];
    EXPECT_EQ(o["CLASE"], fit(names[d], 20)) << key;
    EXPECT_EQ(o["TABLA"][0]["DESCRIP_ART"], fit(d == 0 ? "GASA ESTERIL" : "CONSULTA  DE   CONTROL", 30)) << key;
    EXPECT_EQ(o["TABLA"][0]["UNIDAD"], d == 0 ? "CAJA " : b(5)) << key;
  }
}

// The texts of lookups that find nothing; the 30 asterisks stay asterisks.
TEST_F(DetailView, WhatMissingRecordsShow) {
  for (std::string module : {"voucher-detail-view", "voucher-detail-view-alt"}) {
    SCOPED_TRACE(module);
    // Patient, third party, doctor, cost centre and the other codes set here have no match, so one
    // answer shows the fallback of each lookup.
    Record v = voucher("017800032", "20250110", "4040404040", "E038777");
    v.set(fs::NIT, 777LL);
    v.put(fs::ESPEC_ELAB, "999");
    v.set(fs::MED_OTR, 999LL);
    v.put(fs::COSTO, "9999");
    v.put(fs::UNSERV, "99");
    v.put(fs::TARIF, "ZZ");
    v.put(fs::FINALID_ESTAD, "04");
    v.put(fs::PUERTA_ESTAD, "0");
    keep(module, v);
    // The counterpart with blank codes: a blank cost centre stays blank, while the unknown 9999
    // above is reported as not existing.
    Record blank_cost = voucher("018800033", "20250110", "3838000001", "P038999");
    blank_cost.put(fs::COSTO, "    ");
    blank_cost.put(fs::TARIF, "  ");
    blank_cost.put(fs::FINALID_ESTAD, "11");
    blank_cost.put(fs::CRONICO, "999");
    keep(module, blank_cost);

    std::vector<std::string> lines = list_lines(view(module, "017800032"), module);
    ASSERT_EQ(lines.size(), 36u);
    json o = json::parse(joined(lines))["FACTURA"][0];
    EXPECT_EQ(o["DESCRIP_TER"], std::string(30, '*'));
    EXPECT_EQ(o["DESCRIP_PACI"], std::string(30, '*'));
    // Without a patient record the numeric items show zeros and the sex a blank; only the name is
    // filled with asterisks.
    EXPECT_EQ(o["OCUP_PACI"], "000");
    EXPECT_EQ(o["ESTRATO"], "0");
    EXPECT_EQ(o["CIUDAD_PACI"], "00000");
    EXPECT_EQ(o["SEXO"], " ");
    EXPECT_EQ(o["DESCRIP_ESPEC"], fit("ESPECIALIDAD NO EXISTE", 70));
    // An unknown doctor is shown by number, ten digits padded to the 50 characters of the name.
    EXPECT_EQ(o["DESCRIP_MED1"], "0000000999" + b(40));
    EXPECT_EQ(o["NOMBRE_COSTO"], fit("COSTO NO EXISTE", 30));
    EXPECT_EQ(o["DESCRIP_UNISERV"], std::string(30, '*'));
    EXPECT_EQ(o["COD_TAR"], "  ");
    // Prefix "E": priced under "CL" whatever the voucher holds.
    EXPECT_EQ(o["TARIF"], "CL");
    EXPECT_EQ(o["DESCRIP_TAR"], fit("PARTICULARES", 25));
    EXPECT_EQ(o["FINALIDAD"], fit("4 - DET.ALT CRECIM <10", 30));  // class 7
    EXPECT_EQ(o["CLASE"], fit("7 - PROMOC. Y PREV.", 20));
    // Door 0 has no description, yet the digit itself is still sent.
    EXPECT_EQ(o["DESCRIP_PUERTA"], b(16));
    EXPECT_EQ(o["PUERTA_ESTAD"], "0");
    if (module == "voucher-detail-view") {
      EXPECT_EQ(o["ESTADO_NUM"], "2");
    }

    lines = list_lines(view(module, "018800033"), module);
    ASSERT_EQ(lines.size(), 36u) << (module == "voucher-detail-view" ? "class 8 has a file in the demo" : "");
    o = json::parse(joined(lines))["FACTURA"][0];
    EXPECT_EQ(o["CLASE"], b(20));
    EXPECT_EQ(o["NOMBRE_COSTO"], b(30));
    EXPECT_EQ(o["DESCRIP_TAR"], "ERROR NO EXISTE CONVENIO ");
    EXPECT_EQ(o["FINALIDAD"], std::string(30, '*'));
  }
}

TEST_F(DetailView, TotalsCountTheFirstThirtyLinesInWholeUnits) {
  Record v = consultation("015800034");
  // 10.60 and 5.70 count as 10 and 5. Adding the exact values would give 44.30, so the expected 43
  // shows that each line is cut before it is added.
  line(v, 1, "383802", 100, 1060);
  line(v, 2, "383802", 100, 570);
  for (int n = 3; n <= 31; ++n) line(v, n, n <= 30 ? "  " : "383802", 0, 100);
  v.set(fs::VLR_IVA, Decimal(0, 2));
  v.set(fs::VALOR_DES, Decimal(5050, 2));
  v.put(fs::COPAGO_ESTIM, "000000000");
  keep("voucher-detail-view", v);
  json o = json::parse(list_json(view("voucher-detail-view", "015800034")))["FACTURA"][0];
  // 10 + 5 + 28 lines of 1 = 43; line 31 is not counted; 43 - 50.50 = -7.50.
  EXPECT_EQ(o["VALOR_BRUTO"], "         43 ");
  // A zero amount is shown as blanks, not as "0".
  EXPECT_EQ(o["VALOR_IVA"], b(12));
  // -7.50 loses its decimals towards zero and gives 7-, not 8-.
  EXPECT_EQ(o["VALOR_TOTAL"], "          7-");
  // With a quantity of zero both quantity and unit value are blank, while the value of the line is
  // still shown.
  EXPECT_EQ(o["TABLA"][2]["CANTIDAD"], b(8));
  EXPECT_EQ(o["TABLA"][2]["VALOR_UNIT"], b(11));
  EXPECT_EQ(o["TABLA"][2]["VALOR_FACT"], b(10) + "1");
}

TEST_F(DetailView, DescriptionsOfTheView) {
  // An article of a class-0 voucher, and a "?" shown as the byte A5.
  Record v = voucher("010800035");
  line(v, 1, "0138ARTICULO", 50, 100);
  // In a class-0 voucher an article without a match leaves description and unit blank, unlike the
  // "CODIGO NO EXISTE" of a procedure.
  line(v, 2, "  NADA", 100, 100);
  store(v);
  Record p = voucher("013800036");
  line(p, 1, "383801", 100, 100);
  store(p);
  json o = json::parse(list_json(view("voucher-detail-view", "010800035")))["FACTURA"][0];
  EXPECT_EQ(o["TABLA"][0]["DESCRIP_ART"], fit("GASA ESTERIL", 30));
  EXPECT_EQ(o["TABLA"][0]["UNIDAD"], "CAJA ");
  EXPECT_EQ(o["TABLA"][0]["CANTIDAD"], "    .50 ");
  EXPECT_EQ(o["TABLA"][1]["DESCRIP_ART"], b(30));
  EXPECT_EQ(o["TABLA"][1]["UNIDAD"], b(5));
  // Compared as raw text: a lone A5 byte is not valid UTF-8, so json::parse would throw on this
  // answer.
  std::vector<std::string> lines = list_lines(view("voucher-detail-view", "013800036"), "voucher-detail-view");
  ASSERT_EQ(lines.size(), 36u);
  EXPECT_NE(lines[4].find(kv("DESCRIP_ART", fit("PROC  TREINTA   OCHO\xA5", 30))), std::string::npos) << lines[4];
}

TEST_F(DetailView, ErrorsOfTheView) {
  // A key not on file, a class without a voucher file.
  expect_error(view("voucher-detail-view", "015899999"), "KQ-1", "NO EXISTE FACTURA", "voucher-detail-view");
  // A missing voucher file is reported as 35 with its path, whereas a key missing from an existing
  // file gives KQ-1.
  remove_file(class_file("019000000"));
  expect_error(view("voucher-detail-view", "019800001"), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACSA-9.DAT",
               "voucher-detail-view");
  // A blank third character reads the class-0 file.
  Record v = voucher("01 800037");
  // The path is given explicitly because the blank in the key names no class.
  store(v, class_file("010000000"));
  EXPECT_EQ(list_lines(view("voucher-detail-view", "01 800037"), "voucher-detail-view").size(), 36u);
  // Only three items: the blank key is not on file.
  expect_error(call("voucher-detail-view", datosh({kSession, kCompany, "\\CONTROL\\"})), "KQ-1", "NO EXISTE FACTURA",
               "voucher-detail-view");
  // The session.
  ErrorPage e = error_page(call("voucher-detail-view", datosh({"999999999999999XXXXXXXXXXXXXX", kCompany})).body);
  EXPECT_EQ(e.statuscode, "KQ-2");
  EXPECT_EQ(e.datosrecibidos, "UM");
  // A company record that cannot be read is answered by the third-party file.
  remove_file(demo::Writer::company("\\CONTROL\\KQ-ARCHUSU.DAT"));
  e = error_page(view("voucher-detail-view", "015800031").body);
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/");
  EXPECT_EQ(e.programa_id, "voucher-detail-view");
  // The file exists again but holds no records, and the answer is the same as for the missing
  // file.
  write_records(demo::Writer::company("\\CONTROL\\KQ-ARCHUSU.DAT"), rec::ARCHIVO_USUARIOS, {});
  e = error_page(view("voucher-detail-view", "015800031").body);
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/");
}

TEST_F(DetailView, ErrorsOfTheOlderBuild) {
  remove_file(kSingleFile);
  expect_error(view("voucher-detail-view-alt", "015899999"), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACSA.DAT",
               "voucher-detail-view-alt");
  // With the file back but empty, the same key changes from error 35 to KQ-1.
  write_records(kSingleFile, rec::FACTURA_SERVICIOS, {});
  expect_error(view("voucher-detail-view-alt", "015899999"), "KQ-1", "NO EXISTE FACTURA", "voucher-detail-view-alt");
}

// The web configuration: the view refuses a blank user item or a zero number
// and never makes the file; the older build makes a missing one.
TEST_F(DetailView, TheWebConfiguration) {
  const std::string usunet = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
  // Copied before the loop overwrites the file. Each pass starts from this copy, so only one field
  // is wrong at a time and the refusal can be traced to it.
  const std::string stored = records_of(usunet, rec::ARCHIVO_USUNET).at(0);
  for (auto [field, value] : {std::pair{rec::usunet::USUARIO, std::string(60, ' ')},
                              std::pair{rec::usunet::NUMERO, std::string(10, '0')}}) {
    Record u(rec::ARCHIVO_USUNET);
    u.assign(stored);
    u.put(field, value);
    write_records(usunet, rec::ARCHIVO_USUNET, {std::string(u.bytes())});
    expect_error(view("voucher-detail-view", "015800031"), "KQ-2", "Falta configurar usuarios", "voucher-detail-view");
  }
  remove_file(usunet);
  ErrorPage e = error_page(view("voucher-detail-view", "015800031").body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "D:/WEB/MAIN-NOVAL/BIN/ISAPI/../../DATOS/KQ-ARCHUSU.DAT");
  // Asked before the older build on purpose: that call creates the file, after which this check
  // could no longer tell who made it.
  EXPECT_TRUE(records_of(usunet, rec::ARCHIVO_USUNET).empty());
  expect_error(view("voucher-detail-view-alt", "015800031"), "KQ-2", "Falta configurar usuario",
               "voucher-detail-view-alt");
  // The older build still answers with an error, but leaves a file with one record behind.
  EXPECT_EQ(records_of(usunet, rec::ARCHIVO_USUNET).size(), 1u);
}

}  // namespace
}  // namespace ips::test
