// attended-patient-export over HTTP on the demo root: vouchers of the drug,
// surgery and consultation classes in the company's voucher file, exported
// into a new JSON file of the temp folder whose name is answered; the file
// read back line by line (5,000-character records, the 2,857-character
// lines) and parsed as JSON: netted values, the copay on the first line, the
// surgery voucher's net reported once, care-setting columns, signed and
// edited values, the patient's decodes, the invoice sums, the closing line;
// two exports of one code in one hundredth, the export code's "_", the
// selection modes and the no-voucher answer with its first line only.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "records/archivo-atc.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-cups.h"
#include "records/archivo-entidades.h"
#include "records/archivo-etnias.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-grupos.h"
#include "records/archivo-lote-farm.h"
#include "records/archivo-nacimientos.h"
#include "records/archivo-ocupaciones.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-unid-serv.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-paises-rips.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "tests/e2e/demo_support.h"
#include "tests/e2e/attended_export_support.h"
#include "tests/e2e/file_text_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace fs = rec::factura_servicios;

// Folder the export writes to; the answer carries the bare file name, which the tests append to
// this.
const std::string kTemp = "C:\\ZELTRIO\\TEMP\\";
using namespace attended_data;
std::string company(std::string_view relative) { return demo::Writer::company(relative); }
std::string data_file(std::string_view relative) { return demo::Writer::data(relative); }

// The file's lines without their line ends.
std::vector<std::string> file_lines(const std::string& windows_name) {
  // Trailing blanks are kept, since the width checks in entries() depend on them. A line end at
  // the very end of the file adds no empty line.
  std::vector<std::string> out;
  std::istringstream in(text_of(windows_name));
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    out.push_back(l);
  }
  return out;
}

// Fixture for the export that writes a file: run() sends the request, answered_name() takes the
// file name from the answer, and entries() reads that file back, checks its layout and returns the
// data entries. One file holds the vouchers of all classes here.
class FileExport : public DemoTest {
 public:
  // The clock is fixed at 09:30:00 on 1 April 2024 because the file name carries the time; with a
  // running clock the names expected below could not be written down.
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", "20240401093000"}}}); }

 protected:
  void SetUp() override {
    DemoTest::SetUp();
    const std::string usu = company("\\CONTROL\\KQ-ARCHUSU.DAT");
    Record c(rec::ARCHIVO_USUARIOS);
    c.assign(records_of(usu, rec::ARCHIVO_USUARIOS).at(0));
    c.put(rec::usuarios::TIPO_EMPRESA, "5");
    put_record(usu, rec::ARCHIVO_USUARIOS, c.bytes());
    // Emptied before the puts that follow, since write_records replaces what a file holds. Tables
    // left empty give the values expected for keys not on file.
    for (const Layout* l : {&rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_GRUPOS, &rec::MAESTRO_ARTICULOS, &rec::ARCHIVO_GR_SER,
                            &rec::ARCHIVO_TABLAS, &rec::ARCHIVO_TARIFAS, &rec::ARCHIVO_UNID_SERV,
                            &rec::ARCHIVO_PROFESIONALES, &rec::ARCHIVO_LOTE_FARM, &rec::ARCHIVO_NACIMIENTOS,
                            &rec::ARCHIVO_ETNIAS})
      write_records(company(l->default_name), *l, {});
    for (const Layout* l : {&rec::ARCHIVO_ESPECIALIDAD, &rec::ARCHIVO_ENTIDADES, &rec::ARCHIVO_CUPS, &rec::ARCHIVO_ATC,
                            &rec::ARCHIVO_PAISES_RIPS, &rec::ARCHIVO_CIUDAD, &rec::ARCHIVO_OCUPACIONES})
      write_records(data_file(l->default_name), *l, {});
    put_record(company(rec::ARCHIVO_PACIENTES.default_name), rec::ARCHIVO_PACIENTES,
               patient_record());
    put_record(data_file(rec::ARCHIVO_PAISES_RIPS.default_name), rec::ARCHIVO_PAISES_RIPS,
               raw_at(rec::ARCHIVO_PAISES_RIPS, {{{0, 3}, "170"}, {{3, 30}, "COLOMBIA"}}));
    put_record(data_file(rec::ARCHIVO_ESPECIALIDAD.default_name), rec::ARCHIVO_ESPECIALIDAD,
               raw_at(rec::ARCHIVO_ESPECIALIDAD, {{{0, 3}, "250"}, {{3, 70}, "MEDICINA GENERAL"}}));
    // Just the first of the consultation's two procedures is filed, so the second line has to show
    // its bare code and a blank level.
    put_record(data_file(rec::ARCHIVO_CUPS.default_name), rec::ARCHIVO_CUPS,
               raw_at(rec::ARCHIVO_CUPS, {{{0, 12}, "890201000000"}, {{12, 80}, "CONSULTA GENERAL"},
                                       {{98, 11}, "41050500001"}, {{138, 1}, "1"}, {{139, 2}, "AB"}}));
    // The factor is a signed number whose last character holds both digit and sign: "@" is a
    // positive 0, so 00005@ reads as 000050, or 0.50. The exported amounts end the same way.
    put_record(company(rec::MAESTRO_ARTICULOS.default_name), rec::MAESTRO_ARTICULOS,
               raw_at(rec::MAESTRO_ARTICULOS, {{{0, 18}, "0PO0000000000001  "},
                                            {{33, 50}, "ACETAMINOFEN 500"},
                                            {{83, 15}, "GENFAR"},
                                            {{115, 5}, "TAB"},
                                            {{128, 6}, "00005@"},
                                            {{438, 15}, "19900101-01"}}));
    // An invoice header with its amount tables (row key "2", detail "N").
    Record h(rec::ARCHIVO_NUMERACION);
    h.initialize();
    h.put(0, 7, "E000001");
    h.put(20, 1, "1");
    h.put(31, 40, "FACTURA DE EVENTO");
    h.put(131, 8, "20240301");
    h.put(939, 20, "CONTRATO 7");
    // Writes an amount as 14 signed digits with two decimals at a byte offset. The argument is in
    // hundredths, so 150099 is 1500.99. move_signed fills the digits in place, hence the string of
    // 14 zeros to start from.
    auto amount = [&](uint32_t at, long long cents) {
      std::string d(14, '0');
      move_signed(d.data(), 14, 2, Decimal(cents, 2));
      h.put(at, 14, d);
    };
    // The two entries add up to 2000.99, and the export shows 00000200@, that is 2000: the cents
    // are cut, where rounding would give 2001.
    amount(1908 + 6, 150099);               // first table, entry 1: 1500.99
    amount(1908 + 20 + 6, 50000);           // entry 2: 500.00
    h.put(2308 + 8, 1, "G");
    amount(2308 + 19, 30000);               // second table, entry 1, type G: 300.00
    amount(2308 + 33 + 19, 20000);          // entry 2, another type: 200.00
    amount(2308 + 33 * 36 + 19, 99900);     // entry 37: never counted
    put_record(company(rec::ARCHIVO_NUMERACION.default_name), rec::ARCHIVO_NUMERACION, h.bytes());

    Record v0 = voucher("010000001", "20240305", "E000001");
    line(v0, 1, "PO0000000000001  ", 300, 100000);
    line(v0, 2, "PO0000000000002  ", 100, 30000);
    v0.set(fs::COPAGO_ESTIM, 5000LL);
    v0.put(fs::TIPO_COPAGO, "1");
    // The comma is replaced by a blank and the blank after it stays, so two blanks are expected in
    // the entry.
    v0.put(fs::DETALLE, "FORMULA, DOS");
    Record v1 = voucher("011000003", "20240307", "E000003");
    line(v1, 1, "QX0000000000001  ", 100, 100000);
    v1.set(fs::MED_CIR, 11LL);
    v1.set(fs::MED_AYU, 22LL);
    v1.set(fs::MED_ANE, 33LL);
    v1.set(fs::VALOR_DES, Decimal(10000, 2));
    Record v5 = voucher("015000002", "20240306", "P000002");
    line(v5, 1, "890201000000     ", 100, 10000);
    line(v5, 2, "890202000000     ", 100, 30000);
    v5.set(fs::VALOR_DES, Decimal(4000, 2));
    v5.put(fs::COD_DIAG_ESTAD(1), "A000");
    v5.put(14787, 3, "170");
    v5.put(14790, 4, "0700");
    v5.set(fs::FINALID_ESTAD, 10LL);
    // Same invoice as the consultation voucher but dated in April: outside the default range, it
    // counts only when a test moves the end date.
    Record late = voucher("015000009", "20240415", "P000002");
    line(late, 1, "890201000000     ", 100, 10000);
    write_records(company(rec::FACTURA_SERVICIOS.default_name), rec::FACTURA_SERVICIOS,
                  {std::string(v0.bytes()), std::string(v1.bytes()), std::string(v5.bytes()),
                   std::string(late.bytes())});
  }

  using Changes = std::map<int, std::string>;
  // Sends the 36 items joined by "|", with changes keyed by item number from 1 to 36. The
  // selectors sit one place lower than in the other export: the class is item 9, the row key 27,
  // the detail 33. Item 36 is the export code that starts the file name.
  static Response run(const Changes& changes = {}) {
    std::vector<std::string> items{kSession, kCompany, "\\CONTROL\\", "*", "20240301", "20240331", " ", "**", "*",
                                   " ", " ", " ", "99", "**", "***", "*", "**", "****", "9999", "****", " ", " ",
                                   "1", "99", "99", "**", "1", "S", "**", "*", "**", "*", "S", "*", "***", "0123"};
    for (const auto& [k, v] : changes) items[static_cast<size_t>(k - 1)] = v;
    std::string d;
    for (const std::string& i : items) d += (d.empty() ? "" : "|") + i;
    return call("attended-patient-export", d);
  }
  // The answered name: 26 characters, two blanks and "|".
  static std::string answered_name(const Response& r) {
    const std::string b = body_line(r);
    EXPECT_EQ(b.size(), 29u) << r.body;
    EXPECT_EQ(b.substr(26), "  |") << r.body;
    return b.substr(0, 26);
  }
  // The entries of the exported file, its lines checked on the way; the
  // closing entry checked and left off.
  static json entries(const std::string& name) {
    const std::vector<std::string> lines = file_lines(kTemp + name);
    EXPECT_GE(lines.size(), 3u);
    if (lines.size() < 3) return json::array();
    EXPECT_EQ(rtrim(lines.front()), "{\"CONSULTA\":[");
    EXPECT_EQ(rtrim(lines.back()), "]}");
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_LE(lines[i].size(), 5000u);
      if (i > 0 && i + 1 < lines.size()) {
        // The min() keeps substr from throwing on a line shorter than 2857 characters; the rest is
        // then empty and counts as blank.
        EXPECT_TRUE(is_blank(std::string_view(lines[i]).substr(std::min<size_t>(lines[i].size(), 2857))));
        const std::string l = fit(lines[i], 2857);
        // fit() brings the line to exactly 2857 characters, so back() is the last position of the
        // entry. It holds the comma between entries; the closing entry, just before "]}", must
        // have a blank there, because JSON allows no comma after the last element.
        EXPECT_EQ(l.back(), i + 2 < lines.size() ? ',' : ' ') << "line " << i;
      }
      text += lines[i];
    }
    // Converted to UTF-8 for the parser, which is told not to throw: broken text gives a discarded
    // value and an empty array.
    json j = json::parse(latin1_to_utf8(text), nullptr, false);
    EXPECT_FALSE(j.is_discarded());
    if (j.is_discarded()) return json::array();
    json all = j["CONSULTA"];
    const json& closing = all.back();
    EXPECT_EQ(closing["COD"], "0" + std::string(17, ' '));
    EXPECT_EQ(closing["VLR_COPAGO"], "0000000000@");
    EXPECT_EQ(closing["EDAD_PACI"], " 000");
    all.erase(all.size() - 1);
    return all;
  }
};

// The entries come by date, not in the order the vouchers were written: the drug lines of 5 March
// are o[0] and o[1], the consultation of 6 March o[2] and o[3], the surgery of 7 March o[4].
TEST_F(FileExport, LinesOfEveryClassInTheAnsweredFile) {
  Response r = run();
  ASSERT_EQ(r.status, 200) << r.body;
  const std::string name = answered_name(r);
  EXPECT_EQ(name, "0123_2024040109300000.JSON");
  const json o = entries(name);
  ASSERT_EQ(o.size(), 5u);
  // Class 0: the drug's quantity by its article's factor (3.00 x 0.50 = 1.50,
  // rounded), the copay on the first line only, commas of the voucher blank.
  EXPECT_EQ(o[0]["COD"], "PO0000000000001   ");
  // Quantities are whole numbers here: 1.50 is rounded up to 2.
  EXPECT_EQ(o[0]["CANT"], "000002 ");
  EXPECT_EQ(o[0]["VALOR_FACT"], "      1,000");
  EXPECT_EQ(o[0]["PUERTA_EX"], "000002 ");
  EXPECT_EQ(o[0]["VALOR_EX"], "      1,000 ");
  // An E invoice fills the PUERTA_EX and VALOR_EX columns and leaves the hospital ones blank; the
  // P invoice below does the reverse.
  EXPECT_EQ(o[0]["VALOR_HO"], std::string(12, ' '));
  EXPECT_EQ(o[0]["DESCRIP"], fit("ACETAMINOFEN 500", 80));
  EXPECT_EQ(o[0]["TIPO_COPAGO"], "1");
  EXPECT_EQ(o[0]["DECRIP_COPAGO"], " COPAGO      ");
  // 5000 as eleven signed digits, the final "@" being a positive 0.
  EXPECT_EQ(o[0]["VLR_COPAGO"], "0000000500@");
  EXPECT_EQ(o[0]["CUM"], fit("19900101-01", 15));
  EXPECT_EQ(o[0]["MARCA_ART"], fit("GENFAR", 15));
  EXPECT_EQ(o[0]["DETALLE"], fit("FORMULA  DOS", 50));
  EXPECT_EQ(o[0]["LLAVE"], "010000001");
  EXPECT_EQ(o[0]["CTA"], "E000001");
  // The slot shows three blanks and the first letter of the description, F for "FACTURA DE
  // EVENTO".
  EXPECT_EQ(o[0]["DESCRIP_CTA"], "   F");
  EXPECT_EQ(o[0]["ESTADO"], " INACTIVO");
  EXPECT_EQ(o[0]["FECHA_ING"], "20240301");
  EXPECT_EQ(o[0]["CONTRATO_NUM"], fit("CONTRATO 7", 20));
  EXPECT_EQ(o[0]["VLR_BRUTO"], "00000000@") << "sums only for row key 2 with detail N";
  EXPECT_EQ(o[1]["TIPO_COPAGO"], " ");
  EXPECT_EQ(o[1]["VLR_COPAGO"], "0000000000@");
  EXPECT_EQ(o[1]["DESCRIP"], fit("0PO0000000000002", 80)) << "an article not on file: its key";
  EXPECT_EQ(o[1]["MARCA_ART"], std::string(15, ' ')) << "never the article before";
  EXPECT_EQ(o[1]["CUM"], std::string(15, ' '));
  // Class 5: lines netted by (400 - 40) / 400; an inpatient invoice.
  const json& c = o[2];
  EXPECT_EQ(c["VALOR_FACT"], "         90");
  EXPECT_EQ(o[3]["VALOR_FACT"], "        270");
  EXPECT_EQ(c["PUERTA_HO"], "000001 ");
  EXPECT_EQ(c["VALOR_HO"], "         90 ");
  EXPECT_EQ(c["PUERTA_EX"], std::string(7, ' '));
  EXPECT_EQ(c["DESCRIP"], fit("CONSULTA GENERAL", 80));
  EXPECT_EQ(o[3]["DESCRIP"], fit("890202000000", 80)) << "a procedure not on file: its code";
  EXPECT_EQ(o[3]["NIVEL"], " ") << "never the procedure before";
  EXPECT_EQ(c["NIVEL"], "1");
  EXPECT_EQ(c["CTA_CONTAB"], "41050500001");
  EXPECT_EQ(c["ENF1"], "A000");
  EXPECT_EQ(c["PESO"], "070");
  EXPECT_EQ(c["TALLA"], "170");
  // 70.0 kg over 1.70 m squared: 70 / 2.89 = 24.221.
  EXPECT_EQ(c["IMC"], "   24.221");
  EXPECT_EQ(c["FINALID"], "10");
  EXPECT_EQ(c["ESPEC"], "250");
  EXPECT_EQ(c["DESCRIPESP"], fit("MEDICINA GENERAL", 20));
  EXPECT_EQ(c["ESTCIV_PACI"], fit("UNION LIBRE", 15));
  EXPECT_EQ(c["ZONA_PACI"], "RURAL ");
  EXPECT_EQ(c["REG_PACI"], "SUBSIDIADO  ");
  EXPECT_EQ(c["DISCAP_PACI"], "DISC.COGNITIV");
  EXPECT_EQ(c["GRUPOETNIA_PACI"], "ROM      ");
  EXPECT_EQ(c["NIVEST_PACI"], "PROFESION");
  EXPECT_EQ(c["TIPO_AFIL"], fit("BENEFICIARIO", 15));
  EXPECT_EQ(c["NOMBEPS_PACI"], fit("EPS999", 50));
  EXPECT_EQ(c["DESCRIP_PAIS"], fit("COLOMBIA", 30));
  EXPECT_EQ(c["FECHANAC_PACI"], "19800101");
  EXPECT_EQ(c["1ER_APEL"], "  " + fit("RODRIGUEZ", 15));
  EXPECT_EQ(c["EDAD_PACI"], " 000");
  // Class 1 (dated last): one line, the net once: 1000.00 less 100.00.
  EXPECT_EQ(o[4]["LLAVE"], "011000003");
  EXPECT_EQ(o[4]["VALOR_FACT"], "        900");
  EXPECT_EQ(o[4]["CANT"], "000001 ");
  EXPECT_EQ(o[4]["ID_MED"], "0000000011");
  EXPECT_EQ(o[4]["DESCRIP_CTA"], "   N") << "no invoice header";
  EXPECT_EQ(o[4]["TIPO_CAPIT"], "    Evento ");
  EXPECT_EQ(o[4]["ESTADO"], std::string(9, ' '));
  // Taken from the consultation entry, which has no article behind it, so the article and ATC
  // fields must be blank.
  for (const char* k : {"REF_ART", "REF_ATC", "PRINC_ACT", "ENTIDAD", "COD_ENT"})
    EXPECT_TRUE(is_blank(c[k].get<std::string>())) << k;
  EXPECT_EQ(c["FECHA_RET_AUT"], "00000000");

  // The same code in the same hundredth: the next hundredth's file.
  EXPECT_EQ(answered_name(run()), "0123_2024040109300001.JSON");
  EXPECT_EQ(file_lines(kTemp + "0123_2024040109300001.JSON"), file_lines(kTemp + name));
}

TEST_F(FileExport, InvoiceSumsAndSelectionModes) {
  // Row key "2" with detail "N": the invoice sums, the entries past 36 not counted.
  const json sums = entries(answered_name(run({{4, "E000001"}, {27, "2"}, {33, "N"}})));
  ASSERT_EQ(sums.size(), 2u);
  EXPECT_EQ(sums[0]["LLAVE"], "  E000001");
  EXPECT_EQ(sums[0]["VLR_BRUTO"], "00000200@");
  EXPECT_EQ(sums[0]["VLR_NOT"], "00000030@");
  EXPECT_EQ(sums[0]["VLR_RBO"], "00000020@");
  EXPECT_EQ(sums[0]["COD"], "PO" + std::string(16, ' '));
  struct Case {
    Changes changes;
    size_t entries;
  };
  // The default request gives five entries: two drug lines, two consultation lines and one
  // surgery. With the end date moved to 30 April the April voucher joins invoice P000002, 2 + 1 =
  // 3. "PO" in item 29 keeps the two drug lines by the start of their code.
  const Case cases[] = {
      {{{4, "P999999"}}, 2},            // by date, prefix P only
      {{{4, "P000002"}}, 2},            // one invoice, the April voucher out of range
      {{{4, "P000002"}, {6, "20240430"}}, 3},
      {{{9, "5"}}, 2},
      {{{34, "1"}}, 0},                 // affiliation type 2 only
      {{{34, "1"}, {27, "3"}}, 5},      // row key 3: every affiliation type
      {{{35, "171"}}, 0},
      {{{29, "PO"}}, 2},
  };
  for (const Case& c : cases) {
    std::string trace;
    for (const auto& [k, v] : c.changes) trace += "item " + std::to_string(k) + " = '" + v + "' ";
    SCOPED_TRACE(trace);
    Response r = run(c.changes);
    ASSERT_EQ(r.status, 200) << r.body;
    // Each request writes a file of its own under a later hundredth, so the name has to come from
    // the answer and not from a constant.
    EXPECT_EQ(entries(answered_name(r)).size(), c.entries);
  }
}

TEST_F(FileExport, NoVoucherAndTheExportCode) {
  // An invoice without vouchers: "KQ-1" / "08", the file with its first line only.
  expect_error_page(run({{4, "E999990"}, {36, "NONE"}}), "KQ-1", "08", "attended-patient-export");
  const std::vector<std::string> first = file_lines(kTemp + "NONE_2024040109300000.JSON");
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(rtrim(first[0]), "{\"CONSULTA\":[");
  // "\", "/" and ":" of the export code are written "_".
  EXPECT_EQ(answered_name(run({{36, "A/:\\"}})), "A____2024040109300000.JSON");
}

}  // namespace
}  // namespace ips::test
