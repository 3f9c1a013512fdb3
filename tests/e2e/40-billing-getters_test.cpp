// The billing screens' menu option list, service line pricing, warehouse
// prefixes and invoice number lookup over HTTP on the demo root.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "vouchers/voucher_file.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-opciones.h"
#include "records/archivo-sucur.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-usuarios.h"
#include "records/archivo-usunet.h"
#include "records/factura-servicios.h"
#include "tests/e2e/invoice_header_support.h"

namespace ips::test {
namespace {

using demo::Writer;

// Four paths come from each layout's default file name under the data or the company folder. The
// web configuration is named by hand, because it lies in the web folder.
const std::string kOptions = Writer::data(rec::ARCHIVO_OPCIONES.default_name);
const std::string kCompanyFile = Writer::company(rec::ARCHIVO_USUARIOS.default_name);
const std::string kAgreements = Writer::company(rec::ARCHIVO_TARIFAS.default_name);
const std::string kEntries = Writer::company(rec::ARCHIVO_TABLAS.default_name);
const std::string kUsunet = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";

// Builds "datosh": the session, the company and "\CONTROL\", then each item with a "|" before it
// and none at the end. request({"A", "007"}) ends in "|\CONTROL\|A|007", while request({}) stops
// after the third part.
std::string request(std::initializer_list<std::string_view> items) {
  std::string d = kSession + "|" + kCompany + "|\\CONTROL\\";
  for (std::string_view i : items) d += "|" + std::string(i);
  return d;
}

// Changes the company record.
template <class F>
void change_company(F f) {
  // The first stored record is read, handed to `f` and written back as the file's only record, so
  // fields that `f` leaves alone keep their values. On an empty file at(0) throws and the test
  // fails there.
  Record c(rec::ARCHIVO_USUARIOS);
  c.assign(records_of(kCompanyFile, rec::ARCHIVO_USUARIOS).at(0));
  f(c);
  write_records(kCompanyFile, rec::ARCHIVO_USUARIOS, {std::string(c.bytes())});
}

// ---- menu-option-list ----------------------------------------------------------

class MenuOptions : public ListingDemoTest {};

// The texts are string_views so that a name may hold a NUL byte. The record is returned by value,
// so callers copy its bytes() into a string within the same expression, while the temporary still
// lives.
Record option(std::string_view key, std::string_view name, std::string_view program) {
  Record r(rec::ARCHIVO_OPCIONES);
  r.clear();
  r.put(rec::opciones::LLAVE, key);
  r.put(rec::opciones::NOMBRE, name);
  r.put(rec::opciones::PROGRAMA, program);
  return r;
}

// "0102" is written ahead of "01" so that the answer has to show key order. A quote and a NUL come
// out as a blank, runs of blanks shrink to one, "\" becomes "/", and both the code page 850 byte
// E0 and the UTF-8 pair C3 B1 become single Latin-1 letters. One blank remains after a value
// shorter than its field, and none after the ten characters of "ABCDEFGHIJ".
TEST_F(MenuOptions, EveryOptionInKeyOrderSqueezedAndConverted) {
  write_records(kOptions, rec::ARCHIVO_OPCIONES,
                {std::string(option("0102", "FACTURACION \"ESPECIAL\"", "FAC102").bytes()),
                 std::string(option("01", "ADMISI\xE0N   DE   PACIENTES", "").bytes()),
                 std::string(option("0103", "NI\xC3\xB1OS C:\\TEMP", "ABCDEFGHIJ").bytes()),
                 std::string(option("0104", std::string("A\0B", 3), "X").bytes())});
  Response r = call("menu-option-list", request({}));
  std::vector<std::string> lines = list_lines(r, "menu-option-list");
  const std::vector<std::string> want = {
      "{\"REG_OPC\":[",
      "{",
      "\"llave\":\"01 \",\"nombre_opc\":\"ADMISI\xD3N DE PACIENTES \",\"prog_opc\":\" \"}",
      ",{",
      "\"llave\":\"0102 \",\"nombre_opc\":\"FACTURACION ESPECIAL \",\"prog_opc\":\"FAC102 \"}",
      ",{",
      "\"llave\":\"0103 \",\"nombre_opc\":\"NI\xF1OS C:/TEMP \",\"prog_opc\":\"ABCDEFGHIJ\"}",
      ",{",
      "\"llave\":\"0104 \",\"nombre_opc\":\"A B \",\"prog_opc\":\"X \"}",
      "]}"};
  EXPECT_EQ(lines, want);
}

// An options file without records is still a good answer, an empty list. Only a file that does not
// exist gives status 35, with its name written in forward slashes.
TEST_F(MenuOptions, AnEmptyFileAndAMissingOne) {
  write_records(kOptions, rec::ARCHIVO_OPCIONES, {});
  EXPECT_EQ(list_lines(call("menu-option-list", request({})), "menu-option-list"),
            (std::vector<std::string>{"{\"REG_OPC\":[", "]}"}));
  remove_file(kOptions);
  ErrorPage e = error_page(call("menu-option-list", request({})).body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/PROG/DATOS/KQ-ARCHOPCI.DAT");
  EXPECT_EQ(e.programa_id, "menu-option-list");
}

// The getters' frame: the web data folder beside the module folder, the
// configuration refused when its number is zero, and never created.
TEST_F(MenuOptions, ItsFrame) {
  // The well-formed but unknown session is sent while the configuration is still in place, so the
  // refusal can only come from the session check.
  const std::string unknown = "999999999999999ABCDEFGHIJKLMN";
  ErrorPage e = error_page(call("menu-option-list", unknown + "|" + kCompany + "|X").body);
  EXPECT_EQ(e.statuscode, "KQ-2");
  EXPECT_EQ(e.datosrecibidos, "UM");
  // The stored bytes are kept so that only the number changes in the copy below, and so that the
  // file can be put back at the end of the test.
  const std::string configured = records_of(kUsunet, rec::ARCHIVO_USUNET).at(0);
  Record u(rec::ARCHIVO_USUNET);
  u.assign(configured);
  u.set(rec::usunet::NUMERO, 0);
  write_records(kUsunet, rec::ARCHIVO_USUNET, {std::string(u.bytes())});
  e = error_page(call("menu-option-list", request({})).body);
  EXPECT_EQ(e.statuscode, "KQ-2");
  EXPECT_EQ(e.datosrecibidos, "Falta configurar usuarios");
  EXPECT_EQ(e.programa_id, "menu-option-list");
  // A missing file and a zero number are answered differently: here status 35 with the path as the
  // module builds it, "../.." included, and above "KQ-2" with a sentence. The last check makes
  // sure that asking did not create the file.
  remove_file(kUsunet);
  e = error_page(call("menu-option-list", request({})).body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "D:/WEB/MAIN-NOVAL/BIN/ISAPI/../../DATOS/KQ-ARCHUSU.DAT");
  EXPECT_FALSE(files::file_exists(kUsunet));
  write_records(kUsunet, rec::ARCHIVO_USUNET, {configured});
}

// ---- tariff-numbering-lookup ---------------------------------------------------

class ServiceLinePricing : public ListingDemoTest {};

// Amounts and percentages are digit strings with two implied decimals: "09000" is 90.00 % and
// "00000123456" is 1,234.56. The defaults are zeros of the full field width, so an agreement names
// only what its cases need.
struct Agreement {
  std::string code;
  std::vector<std::pair<std::string, std::string>> kinds;  // per-kind entries 1..6: table code, percentage (5 digits)
  std::string daily_wage = "00000000";
  std::string unit_surgeon = "00000000000", unit_assistant = "00000000000", unit_anaesthetist = "00000000000";
};

// Numbers are written as raw digits by offset and width (5, 8 or 11), so each string must have
// exactly that many digits. `kinds` counts from zero and the record's entries from one: kinds[0]
// fills entry 1. Entries that are not given stay initialised.
void put_agreement(const Agreement& a, std::initializer_list<std::tuple<int, int, const char*>> fees = {}) {
  namespace t = rec::tarifas;
  Record r(rec::ARCHIVO_TARIFAS);
  r.initialize();
  r.put(t::COD, a.code);
  for (size_t n = 0; n < a.kinds.size(); ++n) {
    r.put(t::CODTABTAR(static_cast<int>(n) + 1), a.kinds[n].first);
    r.put(t::PORCTABTAR(static_cast<int>(n) + 1).offset, 5, a.kinds[n].second);
  }
  r.put(t::SAL_MIN.offset, 8, a.daily_wage);
  r.put(t::VLR_UNIDAD_CIRUJANO.offset, 11, a.unit_surgeon);
  r.put(t::VLR_UNIDAD_AYUDANTE.offset, 11, a.unit_assistant);
  r.put(t::VLR_UNIDAD_ANESTESIOLOGO.offset, 11, a.unit_anaesthetist);
  for (auto [group, k, value] : fees) r.put(t::FEE(group, k).offset, 11, value);
  put_record(kAgreements, rec::ARCHIVO_TARIFAS, r.bytes());
}

// Stores one priced service under table, kind and code. `amount` takes 14 digits with two implied
// decimals, and `form` decides how it is read: "00000000001000" is 10 units under form 1 but would
// be the amount 10.00 under form 2.
void put_entry(std::string_view table, int kind, std::string_view code, char form, std::string_view amount,
               char type = '0') {
  namespace t = rec::tablas;
  Record r(rec::ARCHIVO_TABLAS);
  r.initialize();
  r.put(t::CODTAB, table);
  r.put(t::TIPO.offset, 1, std::to_string(kind));
  r.put(t::CODSERTAB, code);
  r.put(t::FORMA_LIQ.offset, 1, std::string(1, form));
  r.put(t::MONTO.offset, 14, amount);
  r.put(t::INCREM.offset, 1, std::string(1, type));
  put_record(kEntries, rec::ARCHIVO_TABLAS, r.bytes());
}

// Only the key and the agreement code are filled; the code is what leads the pricing from an
// invoice to its agreement.
void put_invoice(std::string_view key, std::string_view agreement) {
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(rec::numeracion::LLAVE_NUM, key);
  h.put(rec::numeracion::CONVENIO_NUM, agreement);
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes());
}

// The priced examples: agreements, entries and invoices, then the cases.
void seed_pricing() {
  // Both files are emptied first, so the demo root's own agreements and entries cannot answer for
  // a case that is meant to find nothing.
  write_records(kAgreements, rec::ARCHIVO_TARIFAS, {});
  write_records(kEntries, rec::ARCHIVO_TABLAS, {});
  // This wage matters only to an agreement whose own daily wage is zero, as with "SA" below.
  change_company([](Record& c) { c.set(rec::usuarios::SALARIO_MINIMO, 908526LL); });
  // SA: daily minimum wage zero, so the company's 908,526 / 30 = 30,284.20.
  put_agreement({"SA",
                 {{"S1", "10000"}, {"S2", "09000"}, {"S3", "05000"}, {"ST", "10000"}, {"S5", "08525"}, {"S6", "08524"}},
                 "00000000", "00000123456"});
  // "CL" prices invoices without a header and those that start with "E". All its percentages are
  // 100, so a result that differs from the entry's amount comes from some other rule, such as the
  // surcharge.
  put_agreement({"CL", {{"C1", "10000"}, {"C2", "10000"}, {"C3", "10000"}, {"IS", "10000"}, {"C5", "10000"}}});
  // Surgeries: the worked example under "QX", and "H4" rounding to the unit.
  put_agreement({"QX", {{"Q1", "09000"}}, "00000000", "00000100000", "00000030000", "00000045050"},
                {{2, 3, "00008000075"}, {2, 4, "00012000000"}});
  // The two fees of group 1 are 12,349.00 and 12,350.00, on either side of the halfway point
  // between hundreds. They become 12,300 and 12,400, which gives the 24,700 expected of "SURG02".
  // The unit values stay zero and add nothing.
  put_agreement({"H4", {{"H1", "10000"}}, "00000000"}, {{1, 0, "00001234900"}, {1, 1, "00001235000"}});
  // "P999999" must stay without a header, since its case tests the fallback to "CL".
  put_invoice("P000123", "SA");
  put_invoice("P123450", "SA");
  put_invoice("A000001", "CL");
  put_invoice("E000123", "SA");  // never read: "E" prices under CL
  put_invoice("Q000001", "QX");
  put_invoice("H000001", "H4");
  put_entry("ST", 4, "890201", '4', "00000000000410");           // 4.10 x 30,284.20
  put_entry("S2", 2, "890301", '1', "00000000001000");           // 10 units x 1,234.56, 90.0 %
  put_entry("S3", 3, "890401", '2', "00000000123456", '3');      // 1,234.56 at 50.0 %
  put_entry("S3", 3, "890402", '5', "00000000123456", '3');      // form 5: nothing
  put_entry("S3", 3, "890403", '3', "00000000123456", '1');      // form 3 as 2, type 1: 100.0 %
  // The entry lies in S5 because kind 7 borrows the table code of kind 5, yet its percentage is
  // the 50.00 of kind 3: 1,000.00 becomes 500.
  put_entry("S5", 7, "880101", '2', "00000000100000");           // kind 7: table of kind 5, type from "88": 3
  // A type from 1 to 6 picks the percentage of that kind. With '5' it is the 85.25 of kind 5,
  // taken to one decimal before it is applied: 1,000.00 at 85.3 % is 853.
  put_entry("S5", 5, "500001", '2', "00000000100000", '5');      // 85.25 % -> 85.3
  put_entry("S6", 6, "600001", '2', "00000000100000", '6');      // 85.24 % -> 85.2
  put_entry("S3", 3, "890404", '2', "00000000100000", '7');      // type 7: no entry, 100.0
  // 35,000.00 with ten percent more is the 38,500 expected of "P999999". The "A" and "E" invoices
  // read the same entry and stay at 35,000.
  put_entry("IS", 4, "939400", '2', "00000003500000");           // therapy surcharge on "P"
  put_entry("C1", 1, "000001", '3', "00000000001000");           // a surgery of form 3: zero
  // The 90 % applies to the units alone: 25.50 x (1,000.00 + 300.00 + 450.50) = 44,637.75, of
  // which 90 % is 40,173.975. The two fees of group 2 add 200,000.75 in full, which makes
  // 240,174.725, answered as 240174. Taking 90 % of the fees as well would give about 220,174.
  put_entry("Q1", 1, "SURG01", '1', "00000000002550");           // 25.50 fee units
  put_entry("H1", 1, "SURG02", '2', "00000000000001");           // group 1 on H4, rounding unit 100
}

// `value` is the whole number answered, nine digits with leading zeros and no decimals. The other
// three are the request's items in the order they are sent.
struct PriceCase {
  const char* invoice;
  const char* kind;
  const char* item;
  const char* value;
};

// The cases share one seeding and only read, so their order does not matter. Ordinary services
// round to the nearest unit: 617.28 gives 617 and 1,234.56 gives 1235.
TEST_F(ServiceLinePricing, WorkedExamples) {
  seed_pricing();
  const PriceCase cases[] = {
      {"P000123", "4", "890201", "000124165"},  // daily wage 30,284.20: 124,165.22
      {"P000123", "2", "890301", "000011111"},  // 12,345.60 at 90.0 %: 11,111.04
      {"P000123", "3", "890401", "000000617"},  // 1,234.56 at 50.0 %: 617.28
      {"P000123", "3", "890402", "000000000"},  // form 5
      {"P000123", "3", "890403", "000001235"},  // form 3 as the amount, 100.0 %: 1,234.56
      {"P000123", "7", "880101", "000000500"},  // kind 7 reads S5 7 880101; type 3 at 50.0 %
      {"P000123", "5", "500001", "000000853"},  // 1,000.00 at 85.3 %
      {"P000123", "6", "600001", "000000852"},  // 1,000.00 at 85.2 %
      {"P000123", "3", "890404", "000001000"},  // service type 7: 100.0 %
      {"P000123", "14", "890201", "000124165"}, // the units digit of the kind
      {"P000123", "0", "890201", "000000000"},  // kind 0
      {"P000123", "10", "890201", "000000000"}, // units digit 0
      {"P000123", "8", "890201", "000000000"},  // kind 8: no table code
      {"P000123", "9", "890201", "000000000"},  // kind 9: no table code
      {"P000123", "4", "999999", "000000000"},  // no entry
      {"P12345", "4", "890201", "000124165"},   // the seventh character blank: P123450
      {"A000001", "4", "939400", "000035000"},  // under CL, no surcharge on "A"
      {"E000123", "4", "939400", "000035000"},  // "E": CL, not the header's SA
      {"P999999", "4", "939400", "000038500"},  // no header: CL; surcharge on "P"
      {"Q000001", "1", "SURG01", "000240174"},  // the surgery worked example
      {"A000001", "1", "000001", "000000000"},  // a surgery of form 3
      {"H000001", "1", "SURG02", "000024700"},  // 12,349 -> 12,300 and 12,350 -> 12,400
  };
  for (const PriceCase& c : cases) {
    SCOPED_TRACE(std::string(c.invoice) + " " + c.kind + " " + c.item);
    // The items go as written, so "P12345" arrives with six characters and the module itself has
    // to complete the key.
    Response r = call("tariff-numbering-lookup", request({c.invoice, c.kind, c.item}));
    EXPECT_EQ(list_lines(r, "tariff-numbering-lookup"),
              (std::vector<std::string>{std::string("{\"VLR_MAT\":\"") + c.value + "\"}"}));
  }
  // No agreement CL at all: nine zeros, no error.
  write_records(kAgreements, rec::ARCHIVO_TARIFAS, {});
  // The agreements file still exists here but has no records. That is a price of zero, unlike the
  // missing file of the next test, which is an error.
  EXPECT_EQ(list_lines(call("tariff-numbering-lookup", request({"A000001", "4", "939400"})), "tariff-numbering-lookup"),
            (std::vector<std::string>{"{\"VLR_MAT\":\"000000000\"}"}));
}

TEST_F(ServiceLinePricing, KindZeroOpensNoFileAndAMissingFileIs35) {
  // With the entries file gone, a request that opened it would have to answer 35. Nine zeros for
  // kind 0 therefore show that the module decided before opening, and kind 4 shows the error that
  // was avoided.
  remove_file(kEntries);
  EXPECT_EQ(list_lines(call("tariff-numbering-lookup", request({"P000123", "0", "890201"})), "tariff-numbering-lookup"),
            (std::vector<std::string>{"{\"VLR_MAT\":\"000000000\"}"}));
  ErrorPage e = error_page(call("tariff-numbering-lookup", request({"P000123", "4", "890201"})).body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-TABLA.DAT");
  EXPECT_EQ(e.programa_id, "tariff-numbering-lookup");
}

// ---- warehouse-prefix-list -----------------------------------------------------

class WarehousePrefixes : public ListingDemoTest {
 public:
  // Runs once before the tests of this class and starts the server with four client tax numbers.
  // The decision table relies on these exact values: 900000001 to 900000004 are clients a to d,
  // and 800000000 is none of them.
  static void SetUpTestSuite() {
    start_listing({.settings = {{"warehouse-client-tax-number-a", "900000001"},
                                {"warehouse-client-tax-number-b", "900000002"},
                                {"warehouse-client-tax-number-c", "900000003"},
                                {"warehouse-client-tax-number-d", "900000004"}}});
  }
};

// Writes a settings file of one line with the two-character selector at offset 551, after filler
// and before 111 blanks; a selector at another offset would not be found. An empty selector leaves
// a file with no line at all, which is a case of its own. An earlier file is replaced.
void write_printer(std::string_view windows_name, std::string_view selector) {
  std::string path = local(windows_name);
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!selector.empty()) out << std::string(551, 'x') << selector << std::string(111, ' ') << "\n";
}

TEST_F(WarehousePrefixes, TheDecisionTable) {
  // A row gives the selector, the company's tax number, type and site, and the prefix these lead
  // to. Under "02", client c gets DR003 and a company that is no client DR002; under "03" the two
  // are swapped. The blank in front of " 4" still leads to a row of its own, while "3 " with the
  // blank behind falls to the default ALM01.
  struct Case {
    const char* selector;
    long long nit;
    const char* type;
    const char* site;
    const char* prefix;
  } cases[] = {
      {"01", 800000000, "6", "01", "DR001"}, {"01", 900000002, "1", "08", "SIN99"}, {"01", 900000002, "1", "07", "ALM01"},
      {"02", 900000003, "1", "01", "DR003"}, {"02", 900000002, "1", "01", "ALM02"}, {"02", 900000004, "1", "01", "URG01"},
      {"02", 900000001, "1", "01", "DR047"}, {"02", 800000000, "1", "01", "DR002"}, {"03", 900000003, "1", "01", "DR002"},
      {"03", 800000000, "1", "01", "DR003"}, {" 4", 900000002, "1", "01", "ALM00"}, {"04", 800000000, "1", "01", "DR004"},
      {"05", 900000001, "1", "01", "DR034"}, {"05", 800000000, "1", "01", "DR005"}, {"08", 900000002, "4", "08", "SIN98"},
      {"09", 800000000, "6", "01", "SIN99"}, {"06", 800000000, "4", "01", "DR001"}, {"07", 800000000, "2", "01", "ALM01"},
      {"10", 800000000, "1", "01", "ALM01"}, {"  ", 800000000, "6", "01", "DR001"}, {"3 ", 900000003, "1", "01", "ALM01"},
  };
  // The number in this name is the second item of the request, "007", so the module reads the file
  // that each pass rewrites.
  const std::string numbered = "\\\\DEMO\\DATOS\\PROG\\DATOS\\PRINTER-007.kq";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("selector '") + c.selector + "' " + std::to_string(c.nit) + " " + c.type + " " + c.site);
    // The company's three fields and the settings file are both set before the call, since the
    // prefix depends on them together. All three fields are written in every pass, so nothing
    // carries over from the row before.
    change_company([&](Record& r) {
      r.set(rec::usuarios::NIT, c.nit);
      r.put(rec::usuarios::TIPO_EMPRESA, c.type);
      r.put(rec::usuarios::SUCURSAL, c.site);
    });
    write_printer(numbered, c.selector);
    Response r = call("warehouse-prefix-list", request({"Z", "007"}));
    EXPECT_EQ(list_lines(r, "warehouse-prefix-list"),
              (std::vector<std::string>{"{\"ALM_PREF\":[", std::string("{\"ALM_PREF\":\"") + c.prefix + "\"}", "]}"}));
  }
}

TEST_F(WarehousePrefixes, WhichSettingsFile) {
  // A tax number that belongs to no client, and type 1, leave the selector alone to decide. "05"
  // in the local file gives DR005 and "03" in the numbered one DR003, so the prefix tells which
  // file was read.
  change_company([](Record& r) {
    r.set(rec::usuarios::NIT, 800000000LL);
    r.put(rec::usuarios::TIPO_EMPRESA, "1");
  });
  write_printer("C:\\ZELTRIO\\PRINTER.KQ", "05");
  write_printer("\\\\DEMO\\DATOS\\PROG\\DATOS\\PRINTER-007.kq", "03");
  // Returns the single element of the list, or an empty string when the answer has another shape,
  // so that the comparison fails instead of reading past the end.
  auto prefix = [](std::initializer_list<std::string_view> items) {
    std::vector<std::string> l = list_lines(call("warehouse-prefix-list", request(items)), "warehouse-prefix-list");
    return l.size() == 3 ? l[1] : "";
  };
  EXPECT_EQ(prefix({"A", "007"}), "{\"ALM_PREF\":\"DR003\"}");
  EXPECT_EQ(prefix({"B", "0071"}), "{\"ALM_PREF\":\"DR003\"}");  // cut to 007
  // The numbered file is used only for three digits other than "000". Zeros, a letter, a leading
  // blank or no item at all lead to the local file. The request is put together by hand because
  // request() takes a braced list, not a vector.
  for (auto items : {std::vector<std::string>{"A", "000"}, {"A", "12A"}, {"A", " 12"}, {"A"}}) {
    std::string d = kSession + "|" + kCompany + "|\\CONTROL\\";
    for (const std::string& i : items) d += "|" + i;
    std::vector<std::string> l = list_lines(call("warehouse-prefix-list", d), "warehouse-prefix-list");
    ASSERT_EQ(l.size(), 3u) << d;
    EXPECT_EQ(l[1], "{\"ALM_PREF\":\"DR005\"}") << d;  // the local file
  }
  // A settings file without lines: the default row.
  write_printer("\\\\DEMO\\DATOS\\PROG\\DATOS\\PRINTER-007.kq", "");
  // No line gives the same prefix as an unknown selector such as "10" in the decision table.
  EXPECT_EQ(prefix({"A", "007"}), "{\"ALM_PREF\":\"ALM01\"}");
  // A missing one is "35" with its name.
  remove_file("\\\\DEMO\\DATOS\\PROG\\DATOS\\PRINTER-007.kq");
  ErrorPage e = error_page(call("warehouse-prefix-list", request({"A", "007"})).body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/PROG/DATOS/PRINTER-007.kq");
  EXPECT_EQ(e.programa_id, "warehouse-prefix-list");
  // The company record file is read first.
  remove_file(kCompanyFile);
  // Both the company file and the numbered settings file are missing by now, so the name in the
  // answer shows which one was opened first.
  e = error_page(call("warehouse-prefix-list", request({"A", "007"})).body);
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCHUSU.DAT");
}

TEST_F(WarehousePrefixes, AMissingWebConfigurationIsNamedByItsDescription) {
  // Status 35 comes here with the record's description in place of a path, unlike
  // menu-option-list, and the file is not created either.
  remove_file(kUsunet);
  ErrorPage e = error_page(call("warehouse-prefix-list", request({"A", "007"})).body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "ARCHIVO-USUNET");
  EXPECT_FALSE(files::file_exists(kUsunet));
}

// ---- bill-number-lookup and branch-warehouse-prefix ----------------------------

class InvoiceNumberAndBranch : public ListingDemoTest {};

// Covers an invoice on file, one that is not, the option letters that turn "not on file" into an
// error, and a missing header file. The steps build on one another: the file is removed last.
TEST_F(InvoiceNumberAndBranch, BillNumberLookup) {
  namespace n = rec::numeracion;
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(n::LLAVE_NUM, "A000777");
  h.put(n::CONVENIO_NUM, "S*");
  h.put(n::ESTADO_NUM, "1");
  h.set(n::NIT_NUM, 800130907LL);
  h.put(n::IDPAC_NUM, "1012\"345");
  h.put(n::FECHA_ING, "20240315");
  h.put(n::HORAING_NUM, "0930");
  h.put(n::OPERBLOQ_NUM, "ADMI");
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes());
  // The list ends with this element of blanks whether or not the invoice was found. It has no
  // comma after it, which keeps the list valid.
  const std::string closing =
      "{\"ESTADO\":\" \",\"FECHA_ING\":\"        \",\"ANO_ING\":\"    \",\"MES_ING\":\"  \",\"DIA_ING\":\"  \","
      "\"HR_ING\":\"  \",\"MN_ING\":\"  \",\"NIT\":\"          \",\"OPER_BLOQUEO\":\"    \",\"CONVENIO\":\"  \","
      "\"ID_PACI\":\"               \"}";
  // Values keep their full field width: the tax number is filled to ten digits and the patient's
  // identifier to 15 characters, with its quote turned into a blank. The date and the hour are
  // repeated in parts, "0930" as "09" and "30".
  const std::string found =
      "{\"ESTADO\":\"1\",\"FECHA_ING\":\"20240315\",\"ANO_ING\":\"2024\",\"MES_ING\":\"03\",\"DIA_ING\":\"15\","
      "\"HR_ING\":\"09\",\"MN_ING\":\"30\",\"NIT\":\"0800130907\",\"OPER_BLOQUEO\":\"ADMI\",\"CONVENIO\":\"S*\","
      "\"ID_PACI\":\"1012 345       \"},";
  // These two check the expected texts themselves, so that a blank lost while editing them shows
  // up here and not as a puzzling mismatch below.
  ASSERT_EQ(found.size(), 198u);
  ASSERT_EQ(closing.size(), 197u);  // and the blank separator
  // The invoice number is cut to seven characters, so "A00077799" finds "A000777". For an invoice
  // on file the option changes nothing, not even "A" or "B".
  for (const char* option : {"A", "B", "", "X"}) {
    EXPECT_EQ(list_lines(call("bill-number-lookup", request({"A00077799", option})), "bill-number-lookup"),
              (std::vector<std::string>{"{\"NUMERACION\":[", found, closing, "]}"}))
        << option;
  }
  // An invoice not on file gives an initialised record: numbers, dates and hours are zeros and
  // texts blanks. The closing element differs from it in having blanks throughout.
  const std::string blank_element =
      "{\"ESTADO\":\" \",\"FECHA_ING\":\"00000000\",\"ANO_ING\":\"0000\",\"MES_ING\":\"00\",\"DIA_ING\":\"00\","
      "\"HR_ING\":\"00\",\"MN_ING\":\"00\",\"NIT\":\"0000000000\",\"OPER_BLOQUEO\":\"    \",\"CONVENIO\":\"  \","
      "\"ID_PACI\":\"               \"},";
  // Only the capitals "A" and "B" ask for an error when the invoice is missing; the small letters
  // count as any other option.
  for (const char* option : {"", "a", "b", "X"}) {
    EXPECT_EQ(list_lines(call("bill-number-lookup", request({"A000778", option})), "bill-number-lookup"),
              (std::vector<std::string>{"{\"NUMERACION\":[", blank_element, closing, "]}"}))
        << option;
  }
  // The same missing invoice now gives "KQ-1", with "01" for option "A" and a sentence for "B".
  ErrorPage e = error_page(call("bill-number-lookup", request({"A000778", "A"})).body);
  EXPECT_EQ(e.statuscode, "KQ-1");
  EXPECT_EQ(e.datosrecibidos, "01");
  EXPECT_EQ(e.programa_id, "bill-number-lookup");
  e = error_page(call("bill-number-lookup", request({"A000778", "B"})).body);
  EXPECT_EQ(e.statuscode, "KQ-1");
  EXPECT_EQ(e.datosrecibidos, "FACTURA ANULADA!");
  EXPECT_EQ(e.programa_id, "bill-number-lookup");
  remove_file(kHeaders);
  e = error_page(call("bill-number-lookup", request({"A000777", ""})).body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-NUMER.DAT");
}

TEST_F(InvoiceNumberAndBranch, BillNumberLookupFrame) {
  // This module has a rule of its own: it creates the missing configuration and says "usuario",
  // where menu-option-list says "usuarios" and creates nothing. The two texts must not be merged.
  remove_file(kUsunet);
  ErrorPage e = error_page(call("bill-number-lookup", request({"A000777", ""})).body);
  EXPECT_EQ(e.statuscode, "KQ-2");
  EXPECT_EQ(e.datosrecibidos, "Falta configurar usuario");
  EXPECT_EQ(e.programa_id, "bill-number-lookup");
  EXPECT_TRUE(files::file_exists(kUsunet));  // made with its initialised record
}

TEST_F(InvoiceNumberAndBranch, BranchWarehousePrefix) {
  // The new branch is added beside those of the demo root, which still answer "ALM01" for "01"
  // right after it.
  const std::string branches = Writer::company(rec::ARCHIVO_SUCUR.default_name);
  Record b(rec::ARCHIVO_SUCUR);
  b.clear();
  b.put(rec::sucur::SUCURSAL, "07");
  b.put(rec::sucur::ALM_PREF, "A*");
  put_record(branches, rec::ARCHIVO_SUCUR, b.bytes());
  auto lines = [](std::string_view branch) {
    return list_lines(call("branch-warehouse-prefix", request({branch})), "branch-warehouse-prefix");
  };
  auto want = [](std::string prefix) {
    return std::vector<std::string>{"{\"SUCURS\":[", "{\"ALM_PREF\":\"" + prefix + "\"}", "]}"};
  };
  EXPECT_EQ(lines("01"), want("ALM01"));
  EXPECT_EQ(lines("019"), want("ALM01"));      // cut to two
  EXPECT_EQ(lines("07"), want("A*   "));       // a stored "*" stays a star, inside its five characters
  EXPECT_EQ(lines("99"), want("     "));       // not on file
  EXPECT_EQ(lines(""), want("     "));
  // With no records in the branch file even "01" gives five blanks, so the prefix does come from
  // that file.
  write_records(branches, rec::ARCHIVO_SUCUR, {});
  EXPECT_EQ(lines("01"), want("     "));       // an empty branch file
  // The prefixes file has to exist although the branch file is there; without it the answer is 35.
  remove_file(kPrefixes);
  ErrorPage e = error_page(call("branch-warehouse-prefix", request({"01"})).body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCHPREF.DAT");
  EXPECT_EQ(e.programa_id, "branch-warehouse-prefix");
  // The prefixes file is still missing, so the configuration's name in the answer shows that it is
  // checked first.
  remove_file(kUsunet);
  e = error_page(call("branch-warehouse-prefix", request({"01"})).body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "ARCHIVO-USUNET");
}


// ---- the JSON getters of a voucher and a patient --------------------------------

// The page's values joined in order (each without its trailing blanks), as
// UTF-8 for the parser: the answers are Latin-1.
std::string joined(const std::vector<std::string>& lines) {
  // The lines are joined with nothing between them, as one JSON text may be spread over many. A
  // byte from 0x80 up becomes two: F1 gives C3 (C0 with its top two bits) and B1 (80 with its low
  // six). The loop variable must be unsigned, or such bytes could be negative and pass as ASCII.
  std::string out;
  for (const std::string& l : lines)
    for (unsigned char c : l) {
      if (c < 0x80) {
        out += static_cast<char>(c);
      } else {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
      }
    }
  return out;
}

class RecordGetters : public ListingDemoTest {};

TEST_F(RecordGetters, ChargeVoucherJson) {
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  std::string raw(v.bytes());
  // Overwrites in place: as many characters are replaced as are put in, so the record keeps its
  // length and the later offsets stay right.
  auto at = [&](size_t offset, std::string_view s) { raw.replace(offset, s.size(), s); };
  at(0, "013000125");
  at(17, "A000041");
  // The first of the 140 lines of the table starts at 57, and the additions below are offsets
  // within that line.
  at(57, "ALM01");
  at(57 + 7, "890201       ");
  at(57 + 35, "0000000000000U");                   // quantity minus five
  // The NUL is added as a string of its own because a literal would end at it. The literal is
  // split after \xA5 because the "A" that follows is a hexadecimal digit and would be read as part
  // of the escape.
  at(13064, std::string("CONSULTA \"URGENTE\"  C:\\X ") + std::string(1, '\0') + " CAMPA\xA5" "A NI\xC3\xB1O");
  // The file is chosen from the key, whose third digit is the class: "019000001" below belongs to
  // KQ-FACSA-9.DAT.
  put_record(Writer::company(voucher_file_relative("013000125")), rec::FACTURA_SERVICIOS, raw);
  // The key is sent with three characters too many and still finds the voucher, so only the first
  // nine count.
  Response r = post("charge-voucher-json", {{"datosh", request({})}, {"llave", "013000125XYZ"}});
  std::vector<std::string> lines = list_lines(r, "charge-voucher-json");
  // The 44,173 characters of the template in 45 pieces of at most 1000, each
  // ending after a member's separator, between the "{" and "}" lines.
  ASSERT_EQ(lines.size(), 47u) << r.body.substr(0, 300);
  EXPECT_EQ(lines.front(), "{");
  EXPECT_EQ(lines.back(), "}");
  const nlohmann::json j = nlohmann::json::parse(joined(lines));
  EXPECT_EQ(j["llave"]["suc"], "01");
  EXPECT_EQ(j["cta"]["prefijo"], "A");
  EXPECT_EQ(j["tabla"].size(), 140u);
  EXPECT_EQ(j["tabla"][0]["alm"], "ALM01");
  EXPECT_EQ(j["tabla"][0]["art"]["art_comp"]["cod_art"], "890201 ");
  // The sign held in the last character, "U", comes out as a minus in front and the digit 5 at the
  // end.
  EXPECT_EQ(j["tabla"][0]["cant"], " -00000000000005");
  // Quotes as blanks, "\" as "/", NUL as a blank, blanks squeezed, the
  // code page 850 and UTF-8 letters in Latin-1.
  EXPECT_EQ(j["otros_datos"]["detalle"], "CONSULTA URGENTE C:/X CAMPA\xC3\x91" "A NI\xC3\xB1O ");
  // A key not on file, and a class without a file.
  r = post("charge-voucher-json", {{"datosh", request({})}, {"llave", "013999999"}});
  // A voucher that is not on file is a page of three lines, not an error page; only the missing
  // file of its class gives 35.
  EXPECT_EQ(list_lines(r, "charge-voucher-json"), (std::vector<std::string>{"{", "{}", "}"}));
  remove_file(Writer::company(voucher_file_relative("019000001")));
  r = post("charge-voucher-json", {{"datosh", request({})}, {"llave", "019000001"}});
  ErrorPage e = error_page(r.body);
  EXPECT_TRUE(e.parsed) << r.body;
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACSA-9.DAT");
  EXPECT_EQ(e.programa_id, "charge-voucher-json");
}

TEST_F(RecordGetters, PatientRecordJson) {
  namespace p = rec::pacientes;
  Record pat(rec::ARCHIVO_PACIENTES);
  pat.initialize();
  pat.put(p::COD, "000009876543210");
  // The name field is four parts of fixed width, 15, 15, 12 and 12, so each is padded to keep the
  // next in place. The empty fourth part must come back as a single blank. The apostrophe stays,
  // while the quotes become blanks.
  pat.put(p::NOMBRE, fit("P\xA5" "EZ", 15) + fit("O'NEIL \"X\"", 15) + fit("JOS\xC3\x89", 12) + fit("", 12));
  pat.put(p::NACIM, "19800115");
  put_record(Writer::company(rec::ARCHIVO_PACIENTES.default_name), rec::ARCHIVO_PACIENTES, pat.bytes());
  Response r = post("patient-record-json", {{"datosh", request({})}, {"cod_paci", "000009876543210"}});
  std::vector<std::string> lines = list_lines(r, "patient-record-json");
  ASSERT_EQ(lines.size(), 6u) << r.body.substr(0, 300);
  const nlohmann::json j = nlohmann::json::parse(joined(lines));
  EXPECT_EQ(j["cod"], "000009876543210");
  EXPECT_EQ(j["_1er_apel"], "P\xC3\x91" "EZ ");
  EXPECT_EQ(j["_2do_apel"], "O'NEIL X ");
  EXPECT_EQ(j["_1er_nom"], "JOS\xC3\x89 ");
  EXPECT_EQ(j["_2do_nom"], " ");
  EXPECT_EQ(j["nacim"], "19800115");
  EXPECT_EQ(j["acompa2"]["_1er_nomac"], " ");
  // Not on file; without its leading zeros; a blank key before any session check.
  for (const char* key : {"000009876543211", "9876543210"}) {
    ErrorPage e = error_page(post("patient-record-json", {{"datosh", request({})}, {"cod_paci", key}}).body);
    EXPECT_EQ(e.statuscode, "KQ-2") << key;
    EXPECT_EQ(e.datosrecibidos, "PACIENTE NO EXISTE") << key;
    EXPECT_EQ(e.programa_id, "patient-record-json");
  }
  // The session is unknown and no patient code is sent. The answer complains about the parameter,
  // so the code is checked before the session.
  ErrorPage e = error_page(post("patient-record-json", {{"datosh", "999999999999999XXXXXXXXXXXXXX|X|Y"}}).body);
  EXPECT_EQ(e.statuscode, "KQ-2");
  EXPECT_EQ(e.datosrecibidos, "PARAMETRO INVALIDO");
  e = error_page(post("patient-record-json", {{"datosh", request({})}, {"cod_paci", "   "}}).body);
  EXPECT_EQ(e.datosrecibidos, "PARAMETRO INVALIDO");
  // A missing web configuration is answered as unconfigured, and not made.
  remove_file(kUsunet);
  e = error_page(post("patient-record-json", {{"datosh", request({})}, {"cod_paci", "000009876543210"}}).body);
  EXPECT_EQ(e.statuscode, "KQ-2");
  EXPECT_EQ(e.datosrecibidos, "Falta configurar usuarios");
  EXPECT_EQ(e.programa_id, "patient-record-json");
  EXPECT_FALSE(files::file_exists(kUsunet));
}

TEST_F(RecordGetters, ProfessionalRecordJson) {
  const std::string file = Writer::company(rec::ARCHIVO_PROFESIONALES.default_name);
  const size_t stored = records_of(file, rec::ARCHIVO_PROFESIONALES).size();
  // The order check below compares the first two professionals, so the demo root must hold at
  // least two.
  ASSERT_GT(stored, 1u);
  // Asks for one code and returns the page's lines. An empty code, or one of zeros, asks for
  // everyone.
  auto ask = [](std::string_view code) {
    return list_lines(post("professional-record-json", {{"datosh", request({})}, {"cod_prof", std::string(code)}}),
                      "professional-record-json");
  };
  // Every professional, in code order.
  for (const char* all : {"", "0", "0000000000"}) {
    std::vector<std::string> lines = ask(all);
    ASSERT_EQ(lines.size(), 6 * stored + 2) << all;
    const nlohmann::json j = nlohmann::json::parse(joined(lines));
    ASSERT_EQ(j["REG_PROF"].size(), stored);
    EXPECT_LT(j["REG_PROF"][0]["cod"].get<std::string>(), j["REG_PROF"][1]["cod"].get<std::string>());
    EXPECT_EQ(lines[1], "{");
    EXPECT_EQ(lines[7], ",{");
  }
  // One, however its code is written.
  for (const char* one : {"123", "0000000123", " 123", "123.9", "00000001234"}) {
    std::vector<std::string> lines = ask(one);
    ASSERT_EQ(lines.size(), 8u) << one;
    const nlohmann::json j = nlohmann::json::parse(joined(lines));
    EXPECT_EQ(j["REG_PROF"][0]["cod"], "0000000123") << one;
    EXPECT_EQ(j["REG_PROF"][0]["tabla_esp"].size(), 10u);
    EXPECT_EQ(j["REG_PROF"][0]["tabla_turnos"][6].size(), 4u);
  }
  EXPECT_EQ(ask("999"), (std::vector<std::string>{"{\"REG_PROF\":[", "]}"}));
  remove_file(file);
  ErrorPage e = error_page(post("professional-record-json", {{"datosh", request({})}, {"cod_prof", "123"}}).body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCHPROF.DAT");
  EXPECT_EQ(e.programa_id, "professional-record-json");
}

// Every record byte from a pattern of two letters and a blank, in each of its
// three phases: every value of letters and blanks is then runs of at most two
// letters between single blanks, and a blank that a line's end lost would
// join two runs.  The lines between the braces end after a member's
// separator, so the page's dropping of trailing blanks takes none of a value.
TEST_F(RecordGetters, NoValueLosesABlankAtTheEndOfALine) {
  namespace p = rec::pacientes;
  // What differs between the three modules: the form item that carries the key, the file and
  // layout behind it, and where the key lies in the record.
  struct Getter {
    const char* module;
    const char* item;
    std::string key;
    std::string file;
    const Layout& layout;
    Field key_field;
  };
  const std::vector<Getter> getters = {
      {"charge-voucher-json", "llave", "013000125", Writer::company(voucher_file_relative("013000125")),
       rec::FACTURA_SERVICIOS, text(0, 9)},
      {"patient-record-json", "cod_paci", "000009876543210", Writer::company(rec::ARCHIVO_PACIENTES.default_name),
       rec::ARCHIVO_PACIENTES, p::COD},
      {"professional-record-json", "cod_prof", "0000000777", Writer::company(rec::ARCHIVO_PROFESIONALES.default_name),
       rec::ARCHIVO_PROFESIONALES, rec::profesionales::CODIGO},
  };
  // The blanks stand at every third place and the length, nine, is a multiple of three, so
  // repeating the pattern keeps them there. The phase moves them by one, and over the three phases
  // each byte is a blank once.
  const std::string pattern = "AB BA AB ";
  for (const Getter& g : getters) {
    for (size_t phase = 0; phase < 3; ++phase) {
      SCOPED_TRACE(std::string(g.module) + " phase " + std::to_string(phase));
      std::string raw;
      while (raw.size() < g.layout.length) raw += pattern.substr((raw.size() + phase) % pattern.size(), 1);
      // The key is put in after the filling, or the pattern would cover it and the record could
      // not be found.
      raw.replace(g.key_field.offset, g.key_field.width, g.key);
      put_record(g.file, g.layout, raw);
      std::vector<std::string> lines =
          list_lines(post(g.module, {{"datosh", request({})}, {g.item, g.key}}), g.module);
      ASSERT_GT(lines.size(), 2u);
      // The lines of the object itself: all but the braces around it.
      const bool listed = std::string(g.module) == "professional-record-json";
      // The line just before the closing braces ends with the last member, which has no separator
      // after it, so the loop stops short of it. In the professionals' list the line that opens
      // the list is skipped as well.
      for (size_t i = listed ? 2 : 1; i + (listed ? 3 : 2) < lines.size(); ++i)
        EXPECT_EQ(rtrim(lines[i]).back(), ',') << i << ": " << lines[i];
      // Parsing without exceptions gives a discarded value on bad JSON, so the failure is reported
      // with the module and phase of the trace.
      const nlohmann::json j = nlohmann::json::parse(joined(lines), nullptr, false);
      ASSERT_FALSE(j.is_discarded());
      size_t checked = 0;
      // Walks the whole document with a stack of its own instead of recursion. The pointers lead
      // into `j`, which must not change during the walk.
      std::vector<const nlohmann::json*> open{&j};
      while (!open.empty()) {
        const nlohmann::json* at = open.back();
        open.pop_back();
        if (at->is_structured()) {
          for (const nlohmann::json& inner : *at) open.push_back(&inner);
          continue;
        }
        if (!at->is_string()) continue;
        const std::string v = at->get<std::string>();
        // Only values made of the pattern alone are judged. The key, digits and converted values
        // are passed over, and so are values of nothing but blanks.
        if (v.find_first_not_of("AB ") != std::string::npos || v.find_first_not_of(' ') == std::string::npos) continue;
        ++checked;
        size_t run = 0;
        for (char c : v) {
          // If "AB BA" lost its blank it would read "ABBA", a run of four, and fail here.
          run = c == ' ' ? 0 : run + 1;
          EXPECT_LE(run, 2u) << v;
        }
      }
      // Without this, a record whose values were all passed over would let the test succeed
      // without having checked anything.
      EXPECT_GT(checked, 10u);
    }
  }
}

}  // namespace
}  // namespace ips::test
