// The summary invoice prints over HTTP on the demo root, on one invoice set
// (drugs, a surgery by fees, a package surgery, laboratory, a stay, a
// consultation, classes 8 and 9, another invoice's voucher after them):
// the event, group, concept, procedure and capitation formats byte-compared
// and parsed as JSON; their filters and options, the agreement arithmetic,
// the running co-payments; no vouchers, no header, a missing class file.
#include "tests/e2e/summary_print_support.h"

namespace ips::test {
namespace {

using namespace summary_print;
using nlohmann::json;

const char* kEvent = "invoice-print-event";
const char* kGroup = "invoice-print-by-group";
const char* kConcept = "invoice-print-by-concept";
const char* kProcedure = "invoice-print-by-procedure";
const char* kCapitation = "invoice-print-capitation";

class SummaryFormats : public SummaryPrintTest {
 protected:
  // The event print with every filter open and the options given.
  static Response event(std::string_view drug_date, std::string_view month, std::string_view summary,
                        std::string_view service, std::string_view patient = "000000000000099",
                        std::string_view drug_code = "**", std::string_view first = "00000000",
                        std::string_view last = "99999999", std::string_view classes = "*  ") {
    return print(kEvent, {kInvoice, patient, drug_code, first, last, classes.substr(0, 1), classes.substr(1, 1),
                          classes.substr(2, 1), drug_date, month, summary, service});
  }
  static std::vector<std::string> column(const json& o, const char* key) {
    std::vector<std::string> v;
    for (const json& x : o) v.push_back(value(x, key));
    return v;
  }
};

// ---- event ----------------------------------------------------------------------

TEST_F(SummaryFormats, EventLinesOfEveryClass) {
  Response r = event(" ", " ", " ", " ");
  std::vector<std::string> lines = answer(r, kEvent);
  ASSERT_EQ(lines.size(), 22u) << r.body;
  EXPECT_EQ(lines.front(), "{\"FACTURA\":[");
  EXPECT_EQ(lines.back(), "]}");
  // A drug of the drug voucher raised to the admission date: the payer's
  // values, the patient's document and detail forms, the voucher's VAT and
  // co-payment, the braces of the authorization blanked.
  EXPECT_EQ(lines[1],
            "{\"ORDENFECHA\":\" \",\"NOMBRE_PACIENTE\":\"PEREZ MARIANAX \",\"DOCUMENTO\":\" 31,415,926\",\"FECHA\":"
            "\"20240305\",\"ORDEN\":\"1\",\"COMP\":\"010000881\",\"NRO_COMP\":\"000881\",\"CONCEPTO\":\"ACETAMINOFEN 500 "
            "MG TABLETA \",\"NIT\":\"0860111222\",\"DV\":\"7\",\"TEL\":\"6\",\"CIUDAD\": \"BOGOTA D.C. \",\"DIR\": "
            "\"CALLE 100 NUMERO 15-20 OFICINA\",\"CANTIDAD\":\" 2.00\",\"VALOR\":\" 2,000.00\",\"IDPAC\":"
            "\"000000031415926\",\"NOMBREPAC\":\"PEREZ GOMEZ MARIANAXXX\",\"IDMEDICO\":\"0000001234\",\"COPAGO\":\" "
            "3,000.00\",\"ARTICULO\":\"MQACETAMINOF\",\"EDAD\":\"A034\",\"SEXO\":\"F \",\"ESPEC\":\"320\",\"NRO_AUTOR\":"
            "\" A12345 \",\"OBSERV\":\" \",\"DIAGN\":\"J069\",\"IVA\":\" 190.00\",\"OPER\":\"ADM1\",\"FECHASER\":"
            "\"20240307\",\"CUENTA\": \"CAPITA \",\"DETALLE\": \" 31,415,926 PEREZ GOMEZ MARIANAXXX\"},");
  EXPECT_EQ(lines[20],
            "{\"ORDENFECHA\":\" \",\"NOMBRE_PACIENTE\":\" \",\"DOCUMENTO\":\" \",\"FECHA\":\" \",\"ORDEN\":\" \",\"COMP\":"
            "\" \",\"NRO_COMP\":\" \",\"CONCEPTO\":\" \",\"NIT\":\" \",\"DV\":\" \",\"TEL\":\" \",\"CIUDAD\": \" \",\"DIR\": "
            "\" \",\"CANTIDAD\":\" \",\"VALOR\":\" \",\"IDPAC\":\" \",\"NOMBREPAC\":\" \",\"IDMEDICO\":\" \",\"COPAGO\":"
            "\" \",\"ARTICULO\":\" \",\"EDAD\":\" \",\"SEXO\":\" \",\"ESPEC\":\" \",\"NRO_AUTOR\":\" \",\"OBSERV\":\" \","
            "\"DIAGN\":\" \",\"IVA\":\" \",\"OPER\":\" \",\"FECHASER\":\" \",\"CUENTA\": \" \",\"DETALLE\": \" \"}");
  json o = objects(r);
  ASSERT_EQ(o.size(), 20u);
  const std::vector<const char*> fields = {"COMP", "CONCEPTO", "VALOR", "CANTIDAD", "ARTICULO", "IDMEDICO", "COPAGO",
                                           "IVA"};
  // Drugs one by one (a missing article is "DROGA"); the surgery's six fees
  // by their tags and professionals; the package's five; a tariff entry's
  // equivalent code after its description; a supply-less stay line; the
  // type-2 co-payment; classes 8 and 9 under a blank tariff code.
  const std::vector<std::vector<std::string>> rows = {
      {"010000881", "ACETAMINOFEN 500 MG TABLETA ", " 2,000.00", " 2.00", "MQACETAMINOF", "0000001234", " 3,000.00",
       " 190.00"},
      {"010000881", "DROGA ", " 500.00", " 1.00", "99GASA ", "0000001234", " 3,000.00", " 190.00"},
      {"011000882", "APENDICECTOMIA GR 7 H.QX", " 100,000.00", " ", "890201 ", "0000000011", " ", " "},
      {"011000882", "APENDICECTOMIA GR 7 H.AY", " 80,000.00", " ", "890201 ", "0000000022", " ", " "},
      {"011000882", "APENDICECTOMIA GR 7 ANES", " 60,000.00", " ", "890201 ", "0000000033", " ", " "},
      {"011000882", "APENDICECTOMIA GR 7 Mx ", " 50,000.00", " ", "890201 ", "0 ", " ", " "},
      {"011000882", "APENDICECTOMIA GR 7 SALA", " 40,000.00", " ", "890201 ", "0 ", " ", " "},
      {"011000882", "APENDICECTOMIA GR 7 INST", " 7,000.00", " ", "890201 ", "0 ", " ", " "},
      {"011000883", "CESAREA PAQUETE GR35 H.QX", " 10,000.00", " ", "890202 ", "0000000000", " ", " "},
      {"011000883", "CESAREA PAQUETE GR35 H.AY", " 10,000.00", " ", "890202 ", "0000000000", " ", " "},
      {"011000883", "CESAREA PAQUETE GR35 ANES", " 10,000.00", " ", "890202 ", "0000000000", " ", " "},
      {"011000883", "CESAREA PAQUETE GR35 Mx ", " 10,000.00", " ", "890202 ", "0 ", " ", " "},
      {"011000883", "CESAREA PAQUETE GR35 SALA", " 10,000.00", " ", "890202 ", "0 ", " ", " "},
      {"012000884", "HEMOGRAMA EQ90221", " 12,000.00", " 1.00", "902210 ", "0000001234", " ", " "},
      {"012000884", " ", " 30,000.00", " 2.00", "890301 ", "0000001234", " ", " "},
      {"014000885", "TERAPIA S5 ", " 5,000.00", " 1.00", "S5001 ", "0000001234", " ", " "},
      {"015000886", "CONSULTA MEDICINA GENERAL ", " 35,000.00", " 1.00", "890201 ", "0000001234", " 2,000.00", " "},
      {"018000887", " ", " 4,000.00", " 1.00", "890201 ", "0000001234", " ", " "},
      {"019000888", " ", " 5,000.00", " 1.00", "890201 ", "0000001234", " ", " "},
  };
  expect_objects_in_order(o, fields, rows);
}

TEST_F(SummaryFormats, EventFiltersAndOptions) {
  struct Case {
    const char* what;
    Response r;
    size_t lines;
    const char* first_comp;
    const char* first_concept;
    const char* first_date;
    const char* first_value;
  };
  const Case cases[] = {
      {"another patient", event(" ", " ", " ", " ", "000000099999999"), 0, "", "", "", ""},
      {"the drug code of none", event(" ", " ", " ", " ", "000000000000099", "02"), 17, "011000882",
       "APENDICECTOMIA GR 7 H.QX", "20240306", " 100,000.00"},
      {"dates up to the drugs' own", event(" ", " ", " ", " ", "000000000000099", "**", "00000000", "20240305"), 2,
       "010000881", "ACETAMINOFEN 500 MG TABLETA ", "20240305", " 2,000.00"},
      {"classes 2 and 5", event(" ", " ", " ", " ", "000000000000099", "**", "00000000", "99999999", "25 "), 3,
       "012000884", "HEMOGRAMA EQ90221", "20240306", " 12,000.00"},
      // The drug summary: the lines' whole parts less the deduction, the material line's concept.
      {"drug summary", event(" ", " ", "N", " "), 18, "010000881", "MATERIAL SEG. ART 57 ", "20240305", " 2,400.00"},
      // The drug date: the second header date, the voucher number "0".
      {"drug date", event("N", " ", "N", " "), 18, "0100 ", "MATERIAL SEG. ART 57 ", "20240312", " 2,400.00"},
      // The service date within the date adjustment.
      {"service date", event(" ", " ", " ", "S"), 19, "010000881", "ACETAMINOFEN 500 MG TABLETA ", "20240307",
       " 2,000.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    json o = objects(c.r);
    ASSERT_EQ(o.size(), c.lines + 1) << c.r.body;
    if (c.lines == 0) continue;
    EXPECT_EQ(value(o[0], "COMP"), c.first_comp);
    EXPECT_EQ(value(o[0], "CONCEPTO"), c.first_concept);
    EXPECT_EQ(value(o[0], "FECHA"), c.first_date);
    EXPECT_EQ(value(o[0], "VALOR"), c.first_value);
  }
  // The month order carries the voucher's year and month.
  EXPECT_EQ(value(objects(event(" ", "S", " ", " "))[0], "ORDENFECHA"), "202403");
  // With no month in the second header date the drug date is the voucher's
  // year, the header month and "99".
  Record h = header();
  h.put(n::FECHA_RET, "20240012");
  put_header(h);
  EXPECT_EQ(value(objects(event("N", " ", "N", " "))[0], "FECHA"), "20240399");
}

TEST_F(SummaryFormats, EventPayerAndAccount) {
  // An event invoice whose payer is not on file: the header's payer code,
  // no check digit, no city.
  Record h = header();
  h.put(n::FACTCAPIT_NUM, "A000001");
  h.set(n::NIT_NUM, 860999999LL);
  put_header(h);
  json o = objects(event(" ", " ", "N", " "));
  ASSERT_EQ(o.size(), 19u);
  for (const json& x : {o[0], o[5]}) {
    EXPECT_EQ(value(x, "CUENTA"), "EVENTO ");
    EXPECT_EQ(value(x, "NIT"), "0860999999");
    EXPECT_EQ(value(x, "DV"), " ");
    EXPECT_EQ(value(x, "CIUDAD"), "NO EXISTE TERCERO ");
  }
}

TEST_F(SummaryFormats, EventPatientWithoutRecordAfterOneWith) {
  // A voucher of a patient not on file after the invoice's others: the name
  // kept in the voucher, no document, no record name (not the patient's before).
  Record v = voucher("017000896");
  v.put(fs::ID_HISTORIA, "000000077777777");
  v.put(fs::DETALLE, "NOMBRE EN EL COMPROBANTE");
  line(v, 1, "890201", 100, 100000);
  put_voucher(v, '7');
  json o = objects(event(" ", " ", " ", " "));
  ASSERT_EQ(o.size(), 21u);
  const json& x = o[19];
  EXPECT_EQ(value(x, "COMP"), "017000896");
  EXPECT_EQ(value(x, "NOMBRE_PACIENTE"), "NOMBRE EN EL COMPROBANTE ");
  EXPECT_EQ(value(x, "DOCUMENTO"), " ");
  EXPECT_EQ(value(x, "NOMBREPAC"), " ");
  EXPECT_EQ(value(x, "DETALLE"), " 77,777,777 ");
  EXPECT_EQ(value(x, "SEXO"), " ");
}

TEST_F(SummaryFormats, EventCoPaymentRuleFourNetsTheDrugs) {
  Record h = header();
  h.set(n::FORMACOPAG_NUM, 4);
  put_header(h);
  EXPECT_EQ(value(objects(event(" ", " ", "N", " "))[0], "VALOR"), "- 500.00");  // 2000 + 500 - 3000
  h.set(n::FORMACOPAG_NUM, 2);
  put_header(h);
  json o = objects(event(" ", " ", "N", " "));
  EXPECT_EQ(value(o[0], "VALOR"), " 2,400.00");
  EXPECT_EQ(value(o[0], "COPAGO"), " ");
}

// ---- by group -------------------------------------------------------------------

TEST_F(SummaryFormats, ByGroupLinesAndRunningCoPayments) {
  Response r = print(kGroup, {kInvoice, "S"});
  std::vector<std::string> lines = answer(r, kGroup);
  ASSERT_EQ(lines.size(), 21u) << r.body;
  EXPECT_EQ(lines[1],
            "{\"CONCEPTO\":\"MEDICAMENTOS \",\"CUPS\":\" \",\"CANT\":\" 3.00\",\"VALOR_BRUTO\":\" 2590.50\",\"VALOR_NETO\": "
            "\" 2590.50\",\"VALOR_IVA\":\" \",\"VALOR_COPAGOS\":\" 3000.00\",\"COPAGO\":\" \",\"NIT\":\"0860111222\","
            "\"DV\":\"7\",\"TIPO_COPAGO\":\"1\"},");
  EXPECT_EQ(lines[19],
            "{\"CONCEPTO\":\" \",\"CUPS\":\" \",\"CANT\":\" \",\"VALOR_BRUTO\":\" \",\"VALOR_NETO\": \" \",\"VALOR_IVA\":"
            "\" \",\"VALOR_COPAGOS\":\" \",\"COPAGO\":\" \",\"NIT\":\" \",\"DV\":\" \",\"TIPO_COPAGO\":\" \"}");
  json o = objects(r);
  ASSERT_EQ(o.size(), 19u);
  const std::vector<const char*> fields = {"CONCEPTO", "CUPS", "VALOR_BRUTO", "VALOR_NETO", "VALOR_COPAGOS", "COPAGO",
                                           "TIPO_COPAGO"};
  // The drugs net of the deduction plus the VAT; the surgery's lines with no
  // name of their class; the tariff entry's description over its agreement
  // factor (120 %); the chapter "89"; the consultation's type-2 co-payment
  // carried to every later line.
  const std::vector<ObjectRow> rows = {
      {0, {"MEDICAMENTOS ", " ", " 2590.50", " 2590.50", " 3000.00", " ", "1"}},
      {1, {" ", " ", " 100000.00", " 100000.00", " 3000.00", " ", " "}},
      {12, {"HEMOGRAMA ", "902210 ", " 10000.00", " 12000.00", " 3000.00", " ", " "}},
      {13, {"CONSULTAS Y TERAPIAS ", "890301 ", " 30000.00", " 30000.00", " 3000.00", " ", " "}},
      {14, {"TERAPIA S5 ", "S5001 ", " 5000.00", " 5000.00", " 3000.00", " ", " "}},
      {15, {"CONSULTAS Y TERAPIAS ", "890201 ", " 35000.00", " 35000.00", " 3000.00", " 2000.00", "2"}},
      {16, {"CONSULTAS Y TERAPIAS ", "890201 ", " 4000.00", " 4000.00", " 3000.00", " 2000.00", " "}},
      {18, {" ", " ", " ", " ", " ", " ", " "}},
  };
  expect_object_rows(o, fields, rows);
  // Without the value option the base is the value.
  EXPECT_EQ(value(objects(print(kGroup, {kInvoice, "N"}))[12], "VALOR_BRUTO"), " 12000.00");
  // Two requests give the same totals.
  EXPECT_EQ(list_json(print(kGroup, {kInvoice, "S"})), list_json(r));
}

TEST_F(SummaryFormats, ByGroupAgreementFactorArithmetic) {
  // One laboratory voucher whose lines name agreement entries of several
  // percentages: factor = percentage / 100 half away to 3 decimals, base =
  // value / factor cut at 3 decimals, then half away to 2.
  Record t(rec::ARCHIVO_TARIFAS);
  for (const std::string& r : records_of(demo::Writer::company(rec::ARCHIVO_TARIFAS.default_name), rec::ARCHIVO_TARIFAS))
    if (r.compare(0, 2, "ZY") == 0) t.assign(r);
  for (const auto& [k, percent_cents] : {std::pair{1, 11550}, std::pair{3, 10005}, std::pair{4, 15000},
                                         std::pair{5, 30000}, std::pair{6, 0}})
    t.set(at(29 + 7 * (k - 1), 5, Kind::Signed, 2), Decimal(percent_cents, 2));
  put_record(demo::Writer::company(rec::ARCHIVO_TARIFAS.default_name), rec::ARCHIVO_TARIFAS, t.bytes());
  struct Case {
    const char* code;
    char percentage_class;
    long long value_cents;
    const char* base;
  };
  const Case cases[] = {
      {"LB0001", '1', 1000000, " 8658.01"},  // 10000 / 1.155 = 8658.008
      {"LB0002", '3', 1000000, " 9990.01"},  // 100.05 % gives 1.001: 9990.00999 cut to 9990.009
      {"LB0003", '4', 10000, " 66.67"},      // 100 / 1.5 = 66.666
      {"LB0004", '5', 10000, " 33.33"},      // 100 / 3 = 33.333
      {"LB0005", '6', 10000, " "},           // a zero percentage: factor 0, no base
      {"LB0006", '9', 10000, " 100.00"},     // no entry
      {"LB0007", 'X', 10000, " 100.00"},     // not a digit: as "9"
      {"LB0008", '2', -120000, " 1000.00"},  // a negative value shows no sign
  };
  Record lab = voucher("012000890");
  int i = 0;
  for (const Case& c : cases) {
    tariff_entry("Q22" + fit(c.code, 12), "LAB", 0, ' ', "", "", c.percentage_class);
    line(lab, ++i, c.code, 100, c.value_cents);
  }
  put_voucher(lab, '3');
  json o = objects(print(kGroup, {kInvoice, "S"}));
  std::vector<std::string> bases;
  for (const json& x : o)
    if (value(x, "CONCEPTO") == "LAB ") bases.push_back(value(x, "VALOR_BRUTO"));
  ASSERT_EQ(bases.size(), std::size(cases));
  for (size_t k = 0; k < bases.size(); ++k) EXPECT_EQ(bases[k], cases[k].base) << cases[k].code;
}

// ---- by concept -----------------------------------------------------------------

TEST_F(SummaryFormats, ByConceptInConceptMode) {
  Response r = print(kConcept, {kInvoice, "N", "S", "S"});
  std::vector<std::string> lines = answer(r, kConcept);
  ASSERT_EQ(lines.size(), 21u) << r.body;
  // Raw lines: the blanks of every slot kept.
  EXPECT_EQ(lines[1],
            "{\"CONCEPTO\":\"MATERIAL SEG. ART 57                    \",\"CONC_EXT\":\"" + std::string(120, ' ') +
                "\",\"CUP\":\"          \",\"TIPO_COPAGO\":\"1\",\"COPAGO\":\"0000003000\",\"LLAVE\":\"010000881\","
                "\"FECHA_FACT\":\"20240305 \",\"ID_HISTORIA\":\"000000031415926\",\"VALOR\":\"00000002400\",\"CANTIDAD\":"
                "\"   3.00    \"},");
  json o = objects(r);
  ASSERT_EQ(o.size(), 19u);
  const std::vector<const char*> fields = {"CONCEPTO", "CUP", "COPAGO", "LLAVE", "VALOR", "CANTIDAD"};
  const std::vector<ObjectRow> rows = {
      {1, {"APENDICECTOMIA              GR 7 H.QX   ", "890201    ", "0000000000", "011000882", "00000100000",
       "   1.00    "}},
      {4, {"APENDICECTOMIA              GR 7 M.Qx   ", "890201    ", "0000000000", "011000882", "00000050000",
       "   1.00    "}},
      {6, {"APENDICECTOMIA              GR 7 INST   ", "890201    ", "0000000000", "011000882", "00000007000",
       "   1.00    "}},
      {12, {"HEMOGRAMA                               ", "902210    ", "0000000000", "012000884", "00000012000",
       "   1.00    "}},
      // No description, so the class's name.
      {13, {"LABORATORIO CLINICO                     ", "890301    ", "0000000000", "012000884", "00000030000",
       "   2.00    "}},
      // The specialty tag of a consultation; its co-payment on its first line.
      {15, {"CONSULTA MEDICINA GENERAL     ESPECIALIS", "890201    ", "0000002000", "015000886", "00000035000",
       "   1.00    "}},
      // Class 8: no description and no name of its class: a blank concept, not the line's before.
      {16, {"                                        ", "890201    ", "0000000000", "018000887", "00000004000",
       "   1.00    "}},
  };
  expect_object_rows(o, fields, rows);
  // The first fee line carries the entry's extended text, the others none.
  EXPECT_EQ(rtrim(value(o[1], "CONC_EXT")), "TEXTO EXTENDIDO DE APENDICECTOMIA");
  EXPECT_EQ(rtrim(value(o[2], "CONC_EXT")), "");
}

TEST_F(SummaryFormats, ByConceptInClassModeAndByServiceGroup) {
  json o = objects(print(kConcept, {kInvoice, " ", " ", " "}));
  std::vector<std::string> concepts;
  for (const json& x : o) concepts.push_back(std::string(rtrim(value(x, "CONCEPTO"))));
  // A surgery by fees and classes 8 and 9 give no line in class mode.
  EXPECT_EQ(concepts,
            (std::vector<std::string>{"DROGAS", "LABORATORIO CLINICO", "OTROS SERVICIOS", "CONSULTAS Y TERAPIAS", ""}));
  EXPECT_EQ(value(o[1], "VALOR"), "00000042000");
  // Concept mode by service group: "89" subdivided by the code's third
  // character, a group not on file by its code.
  Record lab = voucher("012000891");
  line(lab, 1, "894001", 100, 10000);
  line(lab, 2, "QQ0001", 100, 10000);
  put_voucher(lab, '3');
  o = objects(print(kConcept, {kInvoice, "N", "N", " "}));
  std::vector<std::string> named;
  for (const json& x : o)
    if (value(x, "LLAVE") == "012000891") named.push_back(std::string(rtrim(value(x, "CONCEPTO"))));
  EXPECT_EQ(named, (std::vector<std::string>{"PRUEBAS DE STRESS CARDIACO", "QQ"}));
}

TEST_F(SummaryFormats, ByConceptCreatesAMissingWebConfiguration) {
  const std::string config = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
  remove_file(config);
  expect_error(print(kConcept, {kInvoice, "N", "S", " "}), "KQ-2", "Falta configurar usuario", kConcept);
  ASSERT_EQ(records_of(config, rec::ARCHIVO_USUNET).size(), 1u);
  expect_error(print(kConcept, {kInvoice, "N", "S", " "}), "KQ-2", "Falta configurar usuario", kConcept);
}

// ---- by procedure ---------------------------------------------------------------

TEST_F(SummaryFormats, ByProcedureLines) {
  // A line of quantity zero, and a voucher of another invoice amid the
  // invoice's own in a file: the pass ends at it.
  Record c5 = voucher("015000892");
  line(c5, 1, "890201", 0, 700000);
  put_voucher(c5, '5');
  Response r = print(kProcedure, {kInvoice});
  std::vector<std::string> lines = answer(r, kProcedure);
  ASSERT_EQ(lines.size(), 14u) << r.body;
  EXPECT_EQ(lines[0], "{\"FACTURAS\":[");
  EXPECT_EQ(lines[1],
            "{\"LLAVE\":\"MQACETAMINOFEN 01\",\"DESCRIPCION\":\"ACETAMINOFEN 500 MG TABLETA \",\"CUP\":\" \",\"CANTIDAD\":"
            "\" 2.00\",\"VALOR\":\" 2,000.50\",\"VALOR_UNIT\":\" 1,000.25\"},");
  EXPECT_EQ(lines[12], "{\"LLAVE\":\" \",\"DESCRIPCION\":\" \",\"CUP\":\" \",\"CANTIDAD\":\" \",\"VALOR\":\" \","
                       "\"VALOR_UNIT\":\" \"}");
  json o = objects(r, "FACTURAS");
  const std::vector<const char*> fields = {"LLAVE", "DESCRIPCION", "CANTIDAD", "VALOR", "VALOR_UNIT"};
  const std::vector<ObjectRow> rows = {
      {1, {"99GASA 01", "ARTICULO NO EXISTE! ", " 1.00", " 500.00", " 500.00"}},
      // The surgery's lines summed into one of quantity 1.
      {2, {"890201 ", "CONSULTA DE PRIMERA VEZ POR ME", " 1.00", " 337,000.00", " 337,000.00"}},
      {3, {"890202 ", "890202 ", " 1.00", " 50,000.00", " 50,000.00"}},
      {5, {"890301 ", "CONSULTA DE CONTROL POR MEDICI", " 2.00", " 30,000.00", " 15,000.00"}},
      {8, {"890201 ", "CONSULTA DE PRIMERA VEZ POR ME", " ", " 7,000.00", " "}},  // no quantity: no unit value
  };
  expect_object_rows(o, fields, rows);
}

// ---- capitation -----------------------------------------------------------------

TEST_F(SummaryFormats, CapitationObjects) {
  Response r = print(kCapitation, {kInvoice});
  std::vector<std::string> lines = answer(r, kCapitation);
  ASSERT_EQ(lines.size(), 21u) << r.body;
  EXPECT_EQ(lines[1],
            "{\"LLAVE_COMP\": \"010000881\",\"CONCEPTO\": \"DROGAS \",\"FECHA\": \"20240301\",\"NIT\":\"0860111222\","
            "\"DV\":\"7\",\"VLR_UPC\": \" \",\"CANT\":\" \",\"USUAR\": \"00000000\",\"COPAGO\":\"0000003000\","
            "\"TIPO_COPAGO\": \"1 \",\"VALOR\":\" 2590.00\",\"CONTRATO\": \"CONTRATO CAPITA 9 \"},");
  // The closing object: every value blank but USUAR's eight zeros.
  EXPECT_EQ(lines[19],
            "{\"LLAVE_COMP\": \" \",\"CONCEPTO\": \" \",\"FECHA\": \" \",\"NIT\":\" \",\"DV\":\" \",\"VLR_UPC\": \" \","
            "\"CANT\":\" \",\"USUAR\": \"00000000\",\"COPAGO\":\" \",\"TIPO_COPAGO\": \" \",\"VALOR\":\" \","
            "\"CONTRATO\": \" \"}");
  json o = objects(r);
  // The tariff entry's description, else the procedure catalogue's, else blank.
  EXPECT_EQ(value(o[12], "CONCEPTO"), "HEMOGRAMA ");
  EXPECT_EQ(value(o[13], "CONCEPTO"), "CONSULTA DE CONTROL POR MEDICI");
  EXPECT_EQ(value(o[1], "CONCEPTO"), " ");
  EXPECT_EQ(value(o[15], "COPAGO"), "0000002000");
  EXPECT_EQ(value(o[15], "TIPO_COPAGO"), "2 ");
  // A header without co-payment: ten zeros on every object.
  Record h = header();
  h.set(n::FORMACOPAG_NUM, 3);
  put_header(h);
  for (const json& x : objects(print(kCapitation, {kInvoice}))) {
    if (value(x, "LLAVE_COMP") != " ") {
      EXPECT_EQ(value(x, "COPAGO"), "0000000000");
    }
  }
}

// ---- every format's errors -----------------------------------------------------

TEST_F(SummaryFormats, NoVouchersNoHeaderAndAMissingClassFile) {
  struct Format {
    const char* module;
    std::vector<std::string> options;
  };
  const Format formats[] = {
      {kEvent, {"000000000000099", "**", "00000000", "99999999", "*", " ", " ", " ", " ", " ", " "}},
      {kGroup, {"S"}},
      {kConcept, {"N", "S", " "}},
      {kProcedure, {}},
      {kCapitation, {}},
  };
  auto run = [](const Format& f, const std::string& invoice) { return print_with(f.module, invoice, f.options); };
  // An invoice with a header and no voucher anywhere: "08" (by procedure
  // reads the header first and finds it).
  Record other = header();
  other.put(n::LLAVE_NUM, "A000881");
  put_header(other);
  for (const Format& f : formats) {
    SCOPED_TRACE(f.module);
    expect_error(run(f, "A000881"), "KQ-1", "08", f.module);
  }
  // Vouchers without a header: "01".
  remove_file(kHeaders);
  write_records(kHeaders, rec::ARCHIVO_NUMERACION, {});
  for (const Format& f : formats) {
    SCOPED_TRACE(f.module);
    expect_error(run(f, kInvoice), "KQ-1", "01", f.module);
  }
  // A class file missing, though the invoice has no voucher in it.
  put_header(header());
  remove_file(class_file('6'));
  for (const Format& f : formats) {
    SCOPED_TRACE(f.module);
    expect_class_file_6_missing(run(f, kInvoice));
  }
}

// ---- the installations' tax numbers ------------------------------------------------

// The demo company (900123456) as a payer-class and imaging company; the
// invoice's payer as the alternate-document and second-identification payer.
class SummaryFormatsOfListedCompanies : public SummaryPrintTest {
 public:
  static void SetUpTestSuite() {
    start_listing({.settings = {{"print-payer-class-companies", "800000001, 900123456"},
                                {"print-imaging-companies", "900123456"},
                                {"print-alternate-document-payer", "860111222"},
                                {"print-second-id-payer-tax-number", "860111222"}}});
  }

 protected:
  void SetUp() override {
    SummaryPrintTest::SetUp();
    // A drug voucher without material.
    Record d = voucher("010000881", kInvoice, "20240301");
    line(d, 1, "MQACETAMINOFEN 01", 200, 200050);
    line(d, 2, "MQGASA         01", 100, 50000);
    put_voucher(d, '0');
    Record p(rec::ARCHIVO_PACIENTES);
    for (const std::string& r : records_of(demo::Writer::company(rec::ARCHIVO_PACIENTES.default_name),
                                           rec::ARCHIVO_PACIENTES))
      if (r.compare(0, 15, kPatient) == 0) p.assign(r);
    p.put(rec::pacientes::NRO_AFIL, "AFIL-0077");
    put_record(demo::Writer::company(rec::ARCHIVO_PACIENTES.default_name), rec::ARCHIVO_PACIENTES, p.bytes());
  }
  static void supply_class(std::string_view c) {
    Record t(rec::ARCHIVO_TERCEROS);
    for (const std::string& r : records_of(demo::Writer::company(rec::ARCHIVO_TERCEROS.default_name),
                                           rec::ARCHIVO_TERCEROS))
      if (r.compare(0, 10, "0860111222") == 0) t.assign(r);
    t.put(at(117, 1), c);
    put_record(demo::Writer::company(rec::ARCHIVO_TERCEROS.default_name), rec::ARCHIVO_TERCEROS, t.bytes());
  }
  static std::string event_drugs() {
    return value(objects(print(kEvent, {kInvoice, "000000000000099", "**", "00000000", "99999999", "*", " ", " ",
                                        " ", " ", "N", " "}))[0],
                 "CONCEPTO");
  }
  static std::string concept_drugs() {
    return value(objects(print(kConcept, {kInvoice, "N", "S", " "}))[0], "CONCEPTO");
  }
};

TEST_F(SummaryFormatsOfListedCompanies, DrugsNamedByThePayersSupplyClass) {
  struct Case {
    const char* supply;
    const char* concept_text;
  };
  // Optical supplies, drugs, and drugs for a payer of no supply class (never an earlier line's concept).
  for (const Case& c : {Case{"1", "SUMINISTROS OPTICOS"}, Case{"2", "DROGAS"}, Case{" ", "DROGAS"}}) {
    SCOPED_TRACE(c.supply);
    supply_class(c.supply);
    EXPECT_EQ(event_drugs(), std::string(c.concept_text) + " ");
    EXPECT_EQ(rtrim(concept_drugs()), c.concept_text);
  }
  // A payer not on file: its code.
  Record h = header();
  h.set(n::NIT_NUM, 860999999LL);
  put_header(h);
  EXPECT_EQ(event_drugs(), "0860999999 ");
  EXPECT_EQ(rtrim(concept_drugs()), "0860999999");
}

TEST_F(SummaryFormatsOfListedCompanies, ImagingCompanyAndTheAlternateDocuments) {
  json o = objects(print(kConcept, {kInvoice, "N", "S", "S"}));
  // Described lines are imaging services; a consultation keeps its tag.
  EXPECT_EQ(value(o[12], "CONCEPTO"), fit("SERVICIOS DE IMAGENOLOGIA", 40));
  EXPECT_EQ(value(o[15], "CONCEPTO"), fit("SERVICIOS DE IMAGENOLOGIA", 28) + "  ESPECIALIS");
  EXPECT_EQ(value(o[13], "CONCEPTO"), fit("LABORATORIO CLINICO", 40));  // no description: the class's name
  // The payer's patients by their alternate document.
  json e = objects(print(kEvent, {kInvoice, "000000000000099", "**", "00000000", "99999999", "*", " ", " ", " ", " ",
                                  " ", " "}));
  EXPECT_EQ(value(e[0], "DOCUMENTO"), "AFIL-0077 ");
  json s = objects(print("invoice-print-signed", {kInvoice, "N", "N", "S", " "}), "FACTURAS");
  EXPECT_EQ(value(s[0], "DETALLE"), "PEREZ MARIANAX AFIL-0077 ");
}

class SummaryFormatsOfTheOpticalCompany : public SummaryPrintTest {
 public:
  static void SetUpTestSuite() {
    start_listing({.settings = {{"print-payer-class-companies", "900123456"},
                                {"print-optical-supply-company", "900123456"}}});
  }
};

TEST_F(SummaryFormatsOfTheOpticalCompany, DrugsAreOpticalSuppliesWhateverThePayer) {
  Record d = voucher("010000881", kInvoice, "20240301");
  line(d, 1, "MQACETAMINOFEN 01", 200, 200050);
  put_voucher(d, '0');
  EXPECT_EQ(value(objects(print(kEvent, {kInvoice, "000000000000099", "**", "00000000", "99999999", "*", " ", " ",
                                         " ", " ", "N", " "}))[0],
                  "CONCEPTO"),
            "SUMINISTROS OPTICOS ");
  EXPECT_EQ(rtrim(value(objects(print(kConcept, {kInvoice, "N", "S", " "}))[0], "CONCEPTO")), "SUMINISTROS OPTICOS");
}

}  // namespace
}  // namespace ips::test
