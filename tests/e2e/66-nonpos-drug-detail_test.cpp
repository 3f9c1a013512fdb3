// nonpos-drug-detail over HTTP on the demo root: one invoice's vouchers in
// several class files, each billed item as one object of two lines with its
// drug, homologous drug, prices, recovery value and the patient's
// justification; the switches, a surgery voucher, the generic patient, the
// per-voucher values on the first object only, and the errors.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <tuple>
#include <string>
#include <vector>

#include "records/archivo-cups.h"
#include "records/archivo-lote-farm.h"
#include "records/archivo-nopos.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/archivo-usunet.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "tests/e2e/demo_support.h"
#include "vouchers/voucher_file.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace fs = rec::factura_servicios;
namespace n = rec::numeracion;
namespace a = rec::maesart;

// The object splits this number: PREFIJO gets "A" and NUMERO gets "777" right-aligned in six,
// without the leading zeros.
const std::string kInvoice = "A000777";
const std::string kPatient = "000000066100001";
// Master keys have 18 characters with a leading "0". Voucher lines hold the code without it, hence
// the substr(1) wherever this constant goes into a line.
const std::string kArticle = "0NP0000000000001AA";     // with a homologous drug
const std::string kHomologous = "0PO0000000000001AA";

// Expected image of a blank field of k characters, as objects keep their widths when a value is
// missing.
std::string b(size_t k) { return std::string(k, ' '); }
std::string company_file(const Layout& l) { return demo::Writer::company(l.default_name); }
void put(const Record& r) { put_record(company_file(r.layout()), r.layout(), r.bytes()); }

// The third character of the key is the voucher's class: "010000001" is class 0 and "011000002"
// class 1. lay() files each record by it, and the first two characters are the prefix expected in
// ORD_SUC.
Record voucher(std::string_view key, std::string_view invoice, std::string_view patient, std::string_view date) {
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(fs::LLAVE, key);
  v.put(fs::FECHA, date);
  v.put(fs::FACTURA, invoice);
  v.put(fs::ID_HISTORIA, patient);
  v.put(fs::FECHA_ING_ESTAD, date);
  v.put(fs::MED_OTR, "0000000055");
  v.put(fs::ESPEC_ELAB, "320");
  v.put(fs::UNSERV, "02");
  v.put(fs::EDAD_ELAB, "A040");
  v.put(fs::TABLA_DIAG_ESTAD, "J189");
  // The braces and the length are on purpose: AUTOR is expected as "AUT 123 ", with each brace
  // turned into a blank and the text cut to eight characters.
  v.put(fs::NRO_AUTOR_ELAB, "AUT{123}45");
  return v;
}
// Fills slot i of a voucher, counted from 1, with quantity and value in hundredths. The marker
// matters: "SIN99" makes a drug line show its homologous drug in the concept and in COD_ART, while
// the default leaves the billed article there.
void line(Record& v, int i, std::string_view code, long long quantity_cents, long long value_cents,
          std::string_view marker = "FAR01") {
  v.put(fs::ALM(i), marker);
  v.put(fs::ART(i), code);
  v.set(fs::CANT(i), Decimal(quantity_cents, 2));
  v.set(fs::VLR(i), Decimal(value_cents, 2));
}

// Price 1 is 1234.56 for every article and price 2 is the caller's, so an expected amount tells
// which price was used. The homologous flag and code are set together or not at all; an empty
// argument makes an article without a homologous drug.
Record article(std::string_view key, std::string_view description, std::string_view cum, std::string_view unit,
               std::string_view homologous = "", long long price_2 = 0) {
  Record r(rec::MAESTRO_ARTICULOS);
  r.initialize();
  r.put(a::ART_CODIGO, key);
  r.put(a::ART_DESCRIPCION, description);
  r.put(a::ART_REFERENCIA, cum);
  r.put(a::ART_UNIDAD, unit);
  r.set(a::ART_PRECIO_VENTA(1), Decimal(123456, 2));
  r.set(a::ART_PRECIO_VENTA(2), Decimal(price_2, 2));
  if (!homologous.empty()) {
    r.put(a::ART_HOMOLOGO, "S");
    r.put(a::ART_EQUIVALENTE, homologous);
  }
  return r;
}

// Lays one invoice whose vouchers are spread over classes 0, 1, 2, 5 and 7, with the master
// records they lead to. Related records hold different values for the same kind of data, such as
// three distinct CUMs, so that each field of the answer shows where it was taken from.
void lay() {
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(n::LLAVE_NUM, kInvoice);
  h.put(n::CONVENIO_NUM, "ZZ");
  h.set(n::NIT_NUM, 800111222LL);
  // Shorter than the name in the patient file, "RUIZ ANACLETA": PACIENTE is expected from this
  // header and DETALLE from the patient's record.
  h.put(n::PACIENTE_NUM, "RUIZ ANA");
  h.put(n::IDPAC_NUM, kPatient);
  h.put(n::FECHA_ING, "20240310");
  // The day and month of this date come back in FECHA_PERIODO as "20/03".
  h.put(n::FECHA_RET, "20240320");
  h.put(n::REDEXTER_NUM, "N");
  h.put(n::TIPOPACI_NUM, "S");
  write_records(company_file(rec::ARCHIVO_NUMERACION), rec::ARCHIVO_NUMERACION, {std::string(h.bytes())});

  // The header's agreement "ZZ" leads here, and the slot number is the voucher class: T1 for
  // surgery in class 1, T2 for the laboratory in class 2.
  Record agreement(rec::ARCHIVO_TARIFAS);
  agreement.initialize();
  agreement.put(rec::tarifas::COD, "ZZ");
  agreement.put(rec::tarifas::CODTABTAR(1), "T1");
  agreement.put(rec::tarifas::CODTABTAR(2), "T2");
  agreement.put(rec::tarifas::CODTABTAR(5), "T5");
  put(agreement);
  namespace tb = rec::tablas;
  // The key joins table code, class digit and procedure code: "T22903801" is T2, 2 and 903801.
  // There is no such record for T5 and 890201, so that procedure takes its description from the
  // CUPS file.
  for (auto [key, description, report] : {std::tuple{"T22903801", "HEMOGRAMA", "CODRIPS0001"},
                                          std::tuple{"T11471101", "APENDICECTOMIA", "QX01"}}) {
    Record t(rec::ARCHIVO_TABLAS);
    t.initialize();
    t.put(tb::LLAVE, key);
    t.put(tb::DESCRIPTAB, description);
    t.put(tb::CODRIPSTAB, report);
    t.set(tb::GRUPO_QX, 12LL);
    put(t);
  }
  // This file and the justifications lie in the data folder and not in the company's, so put()
  // cannot be used for them.
  Record procedure(rec::ARCHIVO_CUPS);
  procedure.initialize();
  procedure.put(rec::cups::LLAVE, "890201");
  procedure.put(rec::cups::DESCRIP, "CONSULTA MEDICINA GENERAL");
  put_record(demo::Writer::data(rec::ARCHIVO_CUPS.default_name), rec::ARCHIVO_CUPS, procedure.bytes());

  // Price 2 is 45.00 for the billed drug and 15.00 for the homologous one; the difference fields
  // are expected to show 15.
  put(article(kArticle, "ACETAMINOFEN JARABE NO POS DE CONCENTRACION ALTA", "CUM-NP1", "FRASC", kHomologous, 4500));
  put(article(kHomologous, "ACETAMINOFEN TABLETA POS", "CUM-PO1", "TABLE", "", 1500));
  // Gives the homologous drug a second CUM. The second object shows this one in CUM and the
  // master's "CUM-PO1" in CUM_HOMO.
  Record lot(rec::ARCHIVO_LOTE_FARM);
  lot.initialize();
  lot.set(rec::lote_farm::COD_LOTE, 31LL);
  lot.put(rec::lote_farm::ARTICULO, kHomologous);
  lot.put(rec::lote_farm::PRODUCTO, "CUM-LOT-PO1");
  put(lot);

  namespace t = rec::terceros;
  Record payer(rec::ARCHIVO_TERCEROS);
  payer.initialize();
  payer.set(t::NIT, 800111222LL);
  payer.put(t::DV, "7");
  put_record(demo::Writer::company(rec::ARCHIVO_TERCEROS.default_name), rec::ARCHIVO_TERCEROS, payer.bytes());
  namespace p = rec::pacientes;
  Record patient(rec::ARCHIVO_PACIENTES);
  patient.initialize();
  patient.put(p::COD, kPatient);
  patient.put(p::_1ER_APEL, "RUIZ");
  patient.put(p::_1ER_NOM, "ANACLETA");
  patient.put(p::SEXO, "F");
  patient.put(p::CRONICO, "S");
  patient.put(p::NRO_AFIL, "AFIL-12345");
  put_record(demo::Writer::company(rec::ARCHIVO_PACIENTES.default_name), rec::ARCHIVO_PACIENTES, patient.bytes());
  namespace np = rec::nopos;
  // The diagnosis differs from the vouchers' J189, so DIAGNOPOS proves that the justification was
  // read. The dose has one implied decimal: "0125" is answered as 12.5, and "010" days as 10.
  Record why(rec::ARCHIVO_NOPOS);
  why.initialize();
  why.put(np::ID_PACIENTE, kPatient);
  why.put(np::FOLIO, "AA000001");
  why.put(np::FECHA, "20240301");
  why.put(np::DIAGNOSTICO, "J450");
  why.put(np::DOSIS_DIA, "0125");
  why.put(np::DIAS, "010");
  write_records(demo::Writer::data(rec::ARCHIVO_NOPOS.default_name), rec::ARCHIVO_NOPOS, {std::string(why.bytes())});

  // Dated five days before the invoice's 20240310, so the date switches have something to change.
  // Its four lines give three objects.
  Record drugs = voucher("010000001", kInvoice, kPatient, "20240305");
  line(drugs, 1, kArticle.substr(1), 200, 1000000, "SIN99");
  line(drugs, 2, kArticle.substr(1), 100, 500000);
  line(drugs, 3, "NP0000000000000AA", 0, 0);  // no value: no object
  line(drugs, 4, "NP0000000000009AA", 300, 100000);  // not in the article master
  // Voucher-wide amounts, not amounts of a line. The copayment is taken from the first object
  // alone: 10000 - 3500 = 6500 to recover, while the second keeps its full 5000.
  drugs.set(fs::COPAGO_CON_SIGNO, Decimal::whole(3500));
  drugs.set(fs::VLR_IVA, Decimal(1900, 2));
  // In a surgery the slots have fixed roles: slot 1 carries the procedure and quantity, slots 2, 4
  // and 6 the values answered as H.QX, ANES and SALA. The unused slots have no value and give no
  // object.
  Record surgery = voucher("011000002", kInvoice, kPatient, "20240312");
  line(surgery, 1, "471101", 100, 0);
  line(surgery, 2, "", 0, 300000);
  line(surgery, 4, "", 0, 100000);
  line(surgery, 6, "", 0, 25000);
  surgery.put(fs::MED_CIR, "0000000011");
  surgery.put(fs::MED_ANE, "0000000033");
  Record lab = voucher("012000003", kInvoice, kPatient, "20240312");
  line(lab, 1, "903801", 300, 1000);
  // An identification of zeros ending in 1 is the generic patient; the name then comes from the
  // voucher's own DETALLE.
  Record generic = voucher("015000004", kInvoice, "000000000000001", "20240312");
  generic.put(fs::DETALLE, "PACIENTE GENERICO DE LA CAMPANA");
  line(generic, 1, "890201", 100, 2500000);
  // Shares the class 5 file with the generic voucher. It yields no object but is still counted as
  // read, which moves the later ITEM numbers up by one.
  Record other = voucher("015000005", "A000778", kPatient, "20240312");  // another invoice
  line(other, 1, "890201", 100, 100);
  Record late = voucher("017000006", kInvoice, kPatient, "20240312");
  line(late, 1, "890201", 100, 700000);
  std::vector<Record> all{drugs, surgery, lab, generic, other, late};
  // Writes all eight class files, also those left empty (3, 4 and 6), so that vouchers of the demo
  // data cannot mix with these. Within a class the records keep their order in the vector, which
  // is ascending by key.
  for (char d = '0'; d <= '7'; ++d) {
    std::vector<std::string> raw;
    for (const Record& v : all)
      if (v.get(fs::CL)[0] == d) raw.emplace_back(v.bytes());
    write_records(demo::Writer::company(voucher_class_relative(d)), rec::FACTURA_SERVICIOS, raw);
  }
}

// Expected amount of 15 characters: the whole part right-aligned in 12, a point and two decimals.
// A whole part longer than 12 would wrap the unsigned subtraction.
std::string amount(std::string_view whole, std::string_view decimals = "00") {
  return b(12 - whole.size()) + std::string(whole) + "." + std::string(decimals);
}

class NonposDrugDetail : public DemoTest {
 public:
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", "20240405093000"}}}); }

 protected:
  // lay() comes after the base set-up because it overwrites demo files. Tests may therefore change
  // or remove records, as the next one gets them laid again.
  void SetUp() override {
    DemoTest::SetUp();
    lay();
  }
  // Splits the four switches into four separate request fields. The string needs all four
  // characters: a shorter one would send an empty field or make substr throw.
  static Response detail(std::string_view switches = "YYYS", std::string_view invoice = kInvoice) {
    return call("nonpos-drug-detail",
                datosh({kSession, kCompany, "\\CONTROL\\", invoice, switches.substr(0, 1), switches.substr(1, 1),
                        switches.substr(2, 1), switches.substr(3, 1)}));
  }
  // Parses the joined lines as UTF-8 and returns the object list. Unreadable JSON is recorded as a
  // failure and becomes an empty array, so the size assertion that follows stops the test before
  // anything is indexed.
  static json objects(const Response& r) {
    std::string text;
    for (const std::string& l : filled_lines_of(r.body)) text += l;
    json j = json::parse(latin1_to_utf8(text), nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << r.body;
    return j.is_discarded() ? json::array() : j["FACTURA"];
  }
};

// Every object of the invoice, class by class: the drugs with the homologous
// drug, the surgery components, a procedure, the generic patient; the
// voucher's own values on its first object only, the copayment subtracted
// once, the counter of the records read.
TEST_F(NonposDrugDetail, TheInvoiceAcrossClassFiles) {
  Response r = detail();
  json list = objects(r);
  // Three drug lines, three surgery components, and one object each for the laboratory, the
  // generic patient and the class 7 voucher make nine.
  ASSERT_EQ(list.size(), 10u) << r.body;  // and the closing object

  const json& first = list[0];
  // Fixed columns of 16, 14 and 10 characters: surname, first name, and the identification without
  // leading zeros and with thousands separators.
  EXPECT_EQ(first["DETALLE"], "RUIZ            ANACLETA      66,100,001");
  // Counts voucher records and not objects: all lines of this voucher carry 001, and the surgery's
  // three components 002.
  EXPECT_EQ(first["ITEM"], "001");
  EXPECT_EQ(first["CRONICO"], "S");
  EXPECT_EQ(first["ORDEN"], "1");
  // "SIN99": the article's description, then the homologous drug's, then its CUM.
  EXPECT_EQ(first["CONCEPTO"], "ACETAMINOFEN JARABE NO POS DE C" "ACETAMINO" "CUM-PO1");
  EXPECT_EQ(first["COMPROB"], "010000001");
  EXPECT_EQ(first["FECHA"], "20240310");  // raised to the invoice's date
  EXPECT_EQ(first["FECHA_PERIODO"], "20/03");
  EXPECT_EQ(first["NIT"], "0800111222");
  EXPECT_EQ(first["DV"], "7");
  EXPECT_EQ(first["CANT"], amount("2"));
  EXPECT_EQ(first["VALOR"], amount("10000"));
  EXPECT_EQ(first["VLR_UNITARIO"], amount("5000"));
  EXPECT_EQ(first["VLR_RECOBRO"], amount("6500"));
  EXPECT_EQ(first["COPAGO"], b(8) + "3500");
  EXPECT_EQ(first["IVA"], amount("19"));
  EXPECT_EQ(first["PACIENTE"], fit("RUIZ ANA", 40));
  EXPECT_EQ(first["MEDICO"], "0000000055");
  EXPECT_EQ(first["AUTOR"], "AUT 123 ");
  EXPECT_EQ(first["SEXO"], "F   ");
  EXPECT_EQ(first["EDAD"], "A040");
  EXPECT_EQ(first["DIAGNOPOS"], "J450");
  EXPECT_EQ(first["DOSISDIA"], " 12.5  ");
  EXPECT_EQ(first["DIASFORMU"], " 10");
  EXPECT_EQ(first["PREFIJO"], "A");
  EXPECT_EQ(first["NUMERO"], "   777");
  EXPECT_EQ(first["UNIDAD_ART"], "TABLE");  // the homologous drug's record

  // Same voucher, next line: what belongs to the voucher is blank or zero here, while values of
  // the invoice, the payer and the justification are repeated.
  const json& second = list[1];
  EXPECT_EQ(second["DETALLE"], b(40));
  EXPECT_EQ(second["COMPROB"], b(9));
  EXPECT_EQ(second["FECHA_PERIODO"], "00/00");
  EXPECT_EQ(second["ORDEN"], "0");
  EXPECT_EQ(second["COPAGO"], b(12));
  EXPECT_EQ(second["VLR_RECOBRO"], amount("5000"));  // the copayment only once
  EXPECT_EQ(second["ITEM"], "001");
  EXPECT_EQ(second["NIT"], "0800111222");
  EXPECT_EQ(second["DIAGNOPOS"], "J450");
  EXPECT_EQ(second["HOMOLOGO"], kHomologous);
  EXPECT_EQ(second["CUM_HOMO"], fit("CUM-PO1", 15));
  EXPECT_EQ(second["DETALLE_HOMO"], fit("ACETAMINOFEN TABLETA POS", 30));
  // The homologous drug's price 2, which is 15.00, and not the 30.00 between the two drugs.
  EXPECT_EQ(second["VLR_DIFERENCIA"], amount("15"));
  EXPECT_EQ(second["CUM"], fit("CUM-LOT-PO1", 15));
  EXPECT_EQ(second["COD_ART"], kArticle);

  // The line before this one had a homologous drug, so the blanks show that nothing is carried
  // over from one line to the next. 1000.00 / 3 gives 333.33.
  const json& missing = list[2];
  EXPECT_EQ(missing["CONCEPTO"], fit("DROGA", 47));
  EXPECT_EQ(missing["UNIDAD_ART"], b(5));  // nothing of the article read before
  EXPECT_EQ(missing["VLR_UNITARIO"], amount("333", "33"));
  EXPECT_EQ(missing["HOMOLOGO"], b(18));

  // The surgery's components of a value: the description on the first.
  EXPECT_EQ(list[3]["CONCEPTO"], fit(fit("APENDICECTOMIA", 36) + "H.QX", 47));
  EXPECT_EQ(list[3]["CODIGO"], fit("QX01", 12));
  EXPECT_EQ(list[3]["MEDICO"], "0000000011");
  EXPECT_EQ(list[3]["ITEM"], "002");
  EXPECT_EQ(list[4]["CONCEPTO"], fit(b(36) + "ANES", 47));
  EXPECT_EQ(list[4]["MEDICO"], "0000000033");
  EXPECT_EQ(list[5]["CONCEPTO"], fit(b(36) + "SALA", 47));
  // Slot 6 has the value 250.00 but quantity zero, so there is no unit value to work out.
  EXPECT_EQ(list[5]["VLR_UNITARIO"], b(15));  // no quantity
  EXPECT_EQ(list[5]["UNIDAD_ART"], b(5));

  const json& lab = list[6];
  // The concept is 47 characters: the description in 40 and the first seven of the report code.
  // CODIGO has room for 12, so the full code shows there.
  EXPECT_EQ(lab["CONCEPTO"], fit(fit("HEMOGRAMA", 40) + "CODRIPS", 47));
  EXPECT_EQ(lab["CODIGO"], "CODRIPS0001 ");
  EXPECT_EQ(lab["VLR_UNITARIO"], amount("3", "33"));

  // The generic patient has no record to draw on, so PAC_FAC, CRONICO and the justification stay
  // blank although the voucher is on the same invoice.
  const json& generic = list[7];
  EXPECT_EQ(generic["DETALLE"], fit("PACIENTE GENERICO DE LA CAMPANA", 40));
  EXPECT_EQ(generic["PAC_FAC"], b(54));
  EXPECT_EQ(generic["CRONICO"], " ");
  EXPECT_EQ(generic["DIAGNOPOS"], b(4));
  EXPECT_EQ(generic["ORDEN"], "0");
  EXPECT_EQ(generic["CONCEPTO"], fit("CONSULTA MEDICINA GENERAL", 47));

  EXPECT_EQ(list[8]["ORDEN"], "0");
  EXPECT_EQ(list[8]["ITEM"], "006");  // the record of another invoice was read too

  // The parser keeps one value for a repeated key and drops the spacing, so line widths and the
  // two "VLR_MYT" can be checked on the raw lines only. lines[1] and lines[2] are the first
  // object, lines[3] starts the second.
  std::vector<std::string> lines = filled_lines_of(r.body);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "{\"FACTURA\":[");
  EXPECT_EQ(lines[1].size(), 990u);
  EXPECT_EQ(lines[2].substr(0, 11), "\"PAC_FAC\":\"");
  EXPECT_EQ(lines[2].back(), ',');
  // "VLR_MYT" twice: the article's table price, then the homologous drug's.
  EXPECT_NE(lines[1].find("\"VLR_MYT\":\"        1234\",\"HOMOLOGO\":"), std::string::npos) << lines[1];
  EXPECT_NE(lines[3].find("\"VLR_MYT\":\"          15\",\"VLR_MYT_DIFE\":\"          15\""), std::string::npos)
      << lines[3];
}

// The switches on the drug voucher and on a procedure voucher.
TEST_F(NonposDrugDetail, Switches) {
  // Expected results for one combination of the four switches: the object count, date and voucher
  // number of the drug voucher, and the date of the laboratory voucher as a control that stays the
  // same.
  struct Case {
    const char* switches;
    size_t objects;
    const char* drug_date;
    const char* comprob;
    const char* lab_date;
  };
  const Case cases[] = {
      {"NYYN", 8, "20240305", "010000001", "20240312"},  // one "DROGAS" object
      {"YNYN", 10, "20240320", "010000000", "20240312"},  // the header's discharge date
      {"YYNS", 10, "00000000", "010000001", "20240312"},  // the floor does not apply
      {"yyns", 10, "20240305", "010000001", "20240312"},  // lower case counts as another value
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.switches);
    json list = objects(detail(c.switches));
    // Fatal on purpose: the index below is derived from this count and would run past a shorter
    // list.
    ASSERT_EQ(list.size(), c.objects);
    EXPECT_EQ(list[0]["FECHA"], c.drug_date);
    EXPECT_EQ(list[0]["COMPROB"], c.comprob);
    // Counted from the end because the drug objects vary in number. After the laboratory come the
    // generic patient, class 7 and the closing object, so it is index 6 of 10 and index 4 of 8.
    EXPECT_EQ(list[c.objects - 4]["FECHA"], c.lab_date);
  }
  json summary = objects(detail("NYYN"));
  EXPECT_EQ(summary[0]["CONCEPTO"], fit("DROGAS", 47));
  // 10000 + 5000 + 1000 for the drug lines and 19 of VAT. The copayment is not taken off this
  // value.
  EXPECT_EQ(summary[0]["VALOR"], amount("16019"));  // lines 1 to 40 with the VAT
}

// No voucher of the invoice: "KQ-1" / "08"; vouchers without a header: "KQ-1"
// / "01"; a missing web configuration is made and answered.
TEST_F(NonposDrugDetail, Errors) {
  // The three errors are provoked in an order that matters, since each step leaves the data more
  // damaged for the next. This first one needs the headers and the configuration still in place.
  expect_error_page(detail("YYYS", "B000001"), "KQ-1", "08", "nonpos-drug-detail");
  write_records(company_file(rec::ARCHIVO_NUMERACION), rec::ARCHIVO_NUMERACION, {});
  expect_error_page(detail(), "KQ-1", "01", "nonpos-drug-detail");
  const std::string config = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
  remove_file(config);
  // The headers are still missing here, yet the configuration is what gets reported: it is checked
  // before the invoice.
  expect_error_page(detail(), "KQ-2", "Falta configurar usuario", "nonpos-drug-detail");
  EXPECT_EQ(records_of(config, rec::ARCHIVO_USUNET).size(), 1u);
}

// A homologous drug missing from the master: "NO EXISTE" in the concept and
// nothing of another article; a patient missing from the file: the
// identification in DETALLE, no PAC_FAC, the justification still looked up;
// a missing justification file ends the request with its status.
TEST_F(NonposDrugDetail, MissingRecords) {
  // Rewrites the article under its own key so that it points to a homologous drug that is not in
  // the master.
  put(article(kArticle, "ACETAMINOFEN JARABE NO POS DE CONCENTRACION ALTA", "CUM-NP1", "FRASC",
              "0PO0000000000099AA", 4500));
  Record drugs = voucher("010000001", kInvoice, "000000066100999", "20240312");
  line(drugs, 1, kArticle.substr(1), 200, 1000000, "SIN99");
  // Replaces the class 0 file alone. The other classes still give six objects, so with this one
  // and the closing object the list has eight.
  write_records(demo::Writer::company(voucher_class_relative('0')), rec::FACTURA_SERVICIOS,
                {std::string(drugs.bytes())});
  json list = objects(detail());
  ASSERT_EQ(list.size(), 8u);
  const json& o = list[0];
  EXPECT_EQ(o["CONCEPTO"], fit("ACETAMINOFEN JARABE NO POS DE C", 31) + fit("NO EXISTE", 16));
  // The "SIN99" marker puts the homologous code here even though its record was not found; the
  // fields that would come from that record are blank.
  EXPECT_EQ(o["COD_ART"], "0PO0000000000099AA");
  EXPECT_EQ(o["UNIDAD_ART"], b(5));
  EXPECT_EQ(o["CUM"], b(15));
  EXPECT_EQ(o["DETALLE"], "000000066100999" + b(25));
  EXPECT_EQ(o["PAC_FAC"], b(54));
  EXPECT_EQ(o["CRONICO"], " ");
  EXPECT_EQ(o["DIAGNOPOS"], b(4));  // no justification of that patient

  // Done after the first request, which needs the file to show that a patient without a
  // justification is no error.
  remove_file(demo::Writer::data(rec::ARCHIVO_NOPOS.default_name));
  Response r = detail();
  ErrorPage e = error_page(r.body);
  EXPECT_EQ(e.statuscode, "KQ-2");
  EXPECT_EQ(e.datosrecibidos, "35");
  EXPECT_NE(e.programa_id.find("KQ-NOPOS.S17"), std::string::npos) << e.programa_id;
}

// The installation's companies and payer of the settings: the voucher
// prefix in ORD_SUC, the patient's second identification in DETALLE, the
// surgical group and report code in a surgery's concept.
class NonposDrugDetailConfigured : public NonposDrugDetail {
 public:
  static void SetUpTestSuite() {
    start_demo({.settings = {{"test-clock", "20240405093000"},
                             {"branch-order-company-nit", "900999111"},
                             {"alternate-id-payer-nit", "800111222"},
                             {"surgery-group-company-nit-2", "900999111"}}});
  }

 protected:
  // The base set-up must come first, as it provides the files changed here. The first company gets
  // the NIT named in two of the settings; the payer of the third setting is already the one on the
  // laid invoice.
  void SetUp() override {
    NonposDrugDetail::SetUp();
    const std::string file = demo::Writer::company(rec::ARCHIVO_USUARIOS.default_name);
    std::vector<Record> company = records_in(file, rec::ARCHIVO_USUARIOS);
    ASSERT_FALSE(company.empty());
    company[0].set(rec::usuarios::NIT, 900999111LL);
    // write_records replaces the file, so all companies read are written back and not just the
    // changed one.
    std::vector<std::string> raw;
    for (const Record& c : company) raw.emplace_back(c.bytes());
    write_records(file, rec::ARCHIVO_USUARIOS, raw);
  }
};

TEST_F(NonposDrugDetailConfigured, TheSettingsCompaniesAndPayer) {
  json list = objects(detail());
  ASSERT_EQ(list.size(), 10u);
  EXPECT_EQ(list[0]["ORD_SUC"], "01");
  EXPECT_EQ(list[0]["DETALLE"], "RUIZ            ANACLETA AFIL-12345     ");
  EXPECT_EQ(list[1]["ORD_SUC"], "  ");  // the voucher's values on its first object only
  // Compare the 36 characters the description gets without these settings: here it has 31,
  // followed by five for the group taken from GRUPO_QX, the component, and the report code in
  // seven, again 47 in all.
  EXPECT_EQ(list[3]["CONCEPTO"], fit("APENDICECTOMIA", 31) + "GR12 " + "H.QX" + "QX01   ");
}

}  // namespace
}  // namespace ips::test
