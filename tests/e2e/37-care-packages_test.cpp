// care-package-maintenance over HTTP on the demo root: the step dispatch,
// the package numbering, consultation, save, check and list, and the voucher
// lines of an invoice with their rewrite.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "vouchers/voucher_file.h"
#include "records/archivo-paquete-integral.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "records/regcont.h"
#include "tests/e2e/invoice_header_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace pq = rec::paquete_integral;
namespace fs = rec::factura_servicios;

// Requests are posted to this module name, and expect_error also wants it as the program id in an
// error page.
const char* kModule = "care-package-maintenance";
const std::string kPackages = demo::Writer::company(rec::ARCHIVO_PAQUETE_INTEGRAL.default_name);

// The third digit of a voucher key is its class and picks the file: 016000001 lives in
// KQ-FACSA-6.DAT. A test that removes or reads a class file can therefore pass a key of that
// class, stored or not.
std::string class_file(std::string_view key) { return demo::Writer::company(voucher_file_relative(key)); }

// Tests vary the number and the invoice alone. Creation and modification carry different operators
// and dates, so that an answer which swapped the two pairs would show.
Record package(long long number, std::string_view invoice = "P000500") {
  Record p(rec::ARCHIVO_PAQUETE_INTEGRAL);
  p.initialize();
  p.set(pq::NUMERO, number);
  p.put(pq::CLASE, "2");
  p.put(pq::FACTURA, invoice);
  p.put(pq::CONVENIO, "IS");
  p.put(pq::CODIGO, "PAQ01");
  p.put(pq::OBSERVACION, "PAQUETE PARTO");
  p.set(pq::VALOR, 150000LL);
  p.put(pq::PACIENTE, "1012345678");
  p.put(pq::OPER_CREA, "ADMI");
  p.put(pq::FECHA_CREA, "20240301");
  p.put(pq::OPER_MOD, "JEFE");
  p.put(pq::FECHA_MOD, "20240302");
  return p;
}
void store(const Record& p) { put_record(kPackages, rec::ARCHIVO_PAQUETE_INTEGRAL, p.bytes()); }
std::vector<std::string> stored_numbers() {
  std::vector<std::string> out;
  // The number is the first eight bytes of the record, so the raw bytes can be compared without
  // building a Record.
  for (const std::string& r : records_of(kPackages, rec::ARCHIVO_PAQUETE_INTEGRAL)) out.push_back(r.substr(0, 8));
  return out;
}
// When no record carries the number, the record comes back as constructed, so a caller should
// check NUMERO before it relies on the other fields.
Record stored_package(std::string_view number) {
  Record p(rec::ARCHIVO_PAQUETE_INTEGRAL);
  for (const std::string& r : records_of(kPackages, rec::ARCHIVO_PAQUETE_INTEGRAL))
    if (r.compare(0, 8, number) == 0) p.assign(r);
  return p;
}

// Fixture for the module's tests. step() builds one request, answer() reads a listing and
// expect_error() an error page. What a request did to the file is read back through
// stored_numbers() and stored_package(), not taken from the answer.
class CarePackages : public ListingDemoTest {
 protected:
  void SetUp() override {
    ListingDemoTest::SetUp();
    // The package file is written empty before each test, so numbering and listing start from no
    // package and depend only on what the test stores.
    write_records(kPackages, rec::ARCHIVO_PAQUETE_INTEGRAL, {});
  }
  // A request of step `paso` ("" leaves a field out).
  static Response step(std::string_view paso, std::string_view novedad, Fields more = {},
                       std::vector<std::string> items = {}) {
    // The positional items follow the session, company and control folder, joined by bars. Their
    // order is therefore the request's layout, and an item left out in the middle would shift the
    // later ones.
    std::string d = kSession + "|" + kCompany + "|\\CONTROL\\";
    for (const std::string& i : items) d += "|" + i;
    Fields f = {{"datosh", d}};
    // An empty argument leaves the field out altogether. A field that is sent but holds nothing
    // before its first bar has to be written as "|2".
    if (!paso.empty()) f.push_back({"paso", std::string(paso)});
    if (!novedad.empty()) f.push_back({"novedad", std::string(novedad)});
    f.insert(f.end(), more.begin(), more.end());
    return post(kModule, f);
  }
  static std::vector<std::string> answer(const Response& r) {
    std::vector<std::string> lines = list_lines(r, kModule);
    // Trailing blanks are dropped from each line, so expected lines are written without them.
    // Blanks inside a line stay, and the width checks below count them.
    for (std::string& l : lines) l = std::string(rtrim(l));
    return lines;
  }
  static void expect_error(const Response& r, const std::string& code, const std::string& text) {
    ErrorPage e = error_page(r.body);
    // A fatal assertion here ends only this helper: it keeps the fields of an unparsed page from
    // being compared, and the calling test goes on.
    ASSERT_TRUE(e.parsed) << r.body;
    EXPECT_EQ(e.statuscode, code);
    EXPECT_EQ(e.datosrecibidos, text);
    EXPECT_EQ(e.programa_id, kModule);
  }
};

// ---- the request ---------------------------------------------------------------------

TEST_F(CarePackages, TheStepDispatch) {
  // One package is on file, so that a refused request which still wrote or deleted something would
  // show in the number list at the end.
  store(package(7));
  expect_error(step("", "7"), "KQ-1", "NO HA DEFINIDO NINGUN PASO");
  // Only the part before the first bar counts, so "|2" is as good as no step.
  expect_error(step("|2", "7"), "KQ-1", "NO HA DEFINIDO NINGUN PASO");
  expect_error(step("1", ""), "KQ-1", "NO HA DEFINIDO NINGUNA NOVEDAD");
  expect_error(step("1", "9"), "KQ-1", "NOVEDAD INVALIDAD PARA ESTE PASO");
  expect_error(step("1", "4"), "KQ-1", "NOVEDAD INVALIDAD PARA ESTE PASO");
  // The package asked for exists, so the refusal can come only from the pair of step 2 and novedad
  // 5.
  expect_error(step("2", "5", {{"numeropaquete", "00000007"}}), "KQ-1", "NOVEDAD INVALIDAD PARA ESTE PASO");
  expect_error(step("8", "7"), "KQ-1", "PASO INVALIDO");
  EXPECT_EQ(stored_numbers(), std::vector<std::string>{"00000007"});
  // "12" is step 1; step 6 needs no "novedad".
  EXPECT_EQ(answer(step("12", "7|x")), std::vector<std::string>{"{\"NUMERO\":\"00000008\"}"});
  // Four lines are the opening, package 7, the blank closing entry and the end. The proposal of
  // 00000008 just before has thus stored nothing.
  EXPECT_EQ(answer(step("6", "")).size(), 4u);
}

// Step 6 serves as the probe because it needs no other field, so the answers differ only by the
// state of the company and user files.
TEST_F(CarePackages, TheIntakeReadsTheCompanyFiles) {
  remove_file(demo::Writer::company(rec::REGCONT.default_name));
  expect_error(step("6", ""), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-REGCONT.DAT");
  // REGCONT has to be back before the user file is removed, or its own "35" would be answered and
  // hide the case under test.
  write_records(demo::Writer::company(rec::REGCONT.default_name), rec::REGCONT, {});
  EXPECT_EQ(answer(step("6", "")).size(), 3u);  // an empty REGCONT is no error
  remove_file(std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT");
  expect_error(step("6", ""), "35", "ARCHIVO-USUNET");
  // The failed request must not create the user file as a side effect.
  EXPECT_FALSE(files::file_exists(std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT"));
}

// ---- step 1 ---------------------------------------------------------------------------

TEST_F(CarePackages, TheNextNumberFollowsTheHighest) {
  // With no file at all the numbering starts at 1 and the request creates the file, whereas the
  // fixture's setup would have left an empty one.
  remove_file(kPackages);
  EXPECT_EQ(answer(step("1", "7")), std::vector<std::string>{"{\"NUMERO\":\"00000001\"}"});
  EXPECT_TRUE(files::file_exists(kPackages));  // made empty
  // The gap from 4 to 49 is not filled: the proposal is the highest number plus one, 50 + 1 = 51.
  for (long long n : {1, 2, 3, 50}) store(package(n));
  EXPECT_EQ(answer(step("1", "7")), std::vector<std::string>{"{\"NUMERO\":\"00000051\"}"});
  // 99999999 + 1 needs nine digits, and the proposal keeps the low eight, which gives 00000000.
  store(package(99999999));
  EXPECT_EQ(answer(step("1", "7")), std::vector<std::string>{"{\"NUMERO\":\"00000000\"}"});
}

// Entries 1 and 2 are filled, 3 is empty and 4 is filled again. The table ends at the first empty
// entry, which is itself answered as a blank object without a comma, so entry 4 never appears.
TEST_F(CarePackages, AConsultationAnswersThePackageJson) {
  Record p = package(42);
  p.put(pq::ITEM_CLASE(1), "3");
  p.put(pq::ARTICULO(1), "890201");
  p.put(pq::CANTIDAD(1), "001");
  p.put(pq::PRECIO(1), "S");
  p.put(pq::ITEM_CLASE(2), "0");
  p.put(pq::ARTICULO(2), "MQACETAMINOFEN 01");
  p.put(pq::CANTIDAD(2), "010");
  p.put(pq::PRECIO(2), "N");
  p.put(pq::ARTICULO(4), "HIDDEN");  // after the empty entry 3
  store(p);
  // The asked number is cut to its first eight characters, so "000000421" finds package 42 as
  // well.
  for (const char* asked : {"00000042", "000000421"}) {
    std::vector<std::string> lines = answer(step("1", "8", {{"numeropaquete", asked}}));
    ASSERT_EQ(lines.size(), 5u) << asked;
    // The blank after NUMERO and those before OPER_MOD and FECHA_MOD belong to the answer's fixed
    // layout. The 318 bytes checked below hold that layout to the byte.
    const std::string head =
        "{\"NUMERO\":\"00000042 \",\"CLASE\":\"2\",\"FACTURA\":\"P000500\",\"CONVENIO\":\"IS\",\"CODIGO\":\"PAQ01       \","
        "\"OBSERVACION\":\"" + fit("PAQUETE PARTO", 60) + "\",\"VALOR\":\"000000150000\",\"PACIENTE\":\"1012345678     \","
        "\"OPER_CREA\":\"ADMI\",\"FECHA_CREA\":\"20240301\",\"OPER_MOD\":\" JEFE\",\"FECHA_MOD\":\" 20240302\",\"TABLA\":[";
    EXPECT_EQ(head.size(), 318u);
    EXPECT_EQ(lines[0], head);
    EXPECT_EQ(lines[1], "{\"CLASE\":\" 3\",\"ARTICULO\":\"890201           \",\"CANTIDAD\":\"001\",\"PRECIO\":\"S  \"},");
    EXPECT_EQ(lines[1].size(), 78u);
    EXPECT_EQ(lines[2], "{\"CLASE\":\" 0\",\"ARTICULO\":\"MQACETAMINOFEN 01\",\"CANTIDAD\":\"010\",\"PRECIO\":\"N  \"},");
    EXPECT_EQ(lines[3], "{\"CLASE\":\"  \",\"ARTICULO\":\"                 \",\"CANTIDAD\":\"   \",\"PRECIO\":\"   \"}");
    EXPECT_EQ(lines[4], "]}");
    json j = json::parse(list_json(step("1", "8", {{"numeropaquete", asked}})));
    // Three objects: the two filled entries and the blank one that closes the table.
    EXPECT_EQ(j["TABLA"].size(), 3u);
  }
  // A number that is not on file gives the text "01", while a blank or absent number is refused
  // with its own message.
  expect_error(step("1", "8", {{"numeropaquete", "00000043"}}), "KQ-1", "01");
  expect_error(step("1", "8", {{"numeropaquete", "   "}}), "KQ-1", "NO TIENE NINGUN NUMERO DE PAQUETE");
  expect_error(step("1", "8"), "KQ-1", "NO TIENE NINGUN NUMERO DE PAQUETE");
}

// ---- step 2 ---------------------------------------------------------------------------

std::vector<std::string> header_items() {
  // The order is invoice, agreement, code, observation, value, creating operator and date,
  // modifying operator and date, class, patient. The class comes next to last here, although the
  // record and the answer have it near the front.
  return {"P000500", "IS", "PAQ09", "PARTO NORMAL", "1500000", "ADMI", "20240401", "JEFE", "20240402", "2",
          "1012345678"};
}

// 51 and 52 are taken and 60 is the highest. Asking for 51 moves on to 53, the first gap, and not
// to 61, which is what a step 1 proposal would give.
TEST_F(CarePackages, ACreateTakesTheFirstFreeNumberAtOrAboveTheOneAsked) {
  store(package(51));
  store(package(52));
  store(package(60));
  // The lines are class|article|quantity|price. Reading stops at the first missing number: LIN-005
  // is absent, so LIN-006 is never read.
  Fields lines = {{"numeropaquete", "00000051"},
                  {"LIN-001", "2|890201|1|$35,000.00"},
                  {"LIN-002", "1|ABC|2.7|0.50"},
                  {"LIN-003", "12|ABC|1500|10"},
                  {"LIN-004", "1|ABC"},
                  {"LIN-006", "1|NOT READ|1|1"}};
  EXPECT_EQ(answer(step("2", "7", lines, header_items())), std::vector<std::string>{"\"PROCESO TERMINADO\""});
  Record p = stored_package("00000053");
  // This must stop the test when 53 was not created, since the checks below would otherwise read a
  // record that was never filled.
  ASSERT_EQ(p.str(pq::NUMERO), "00000053");
  EXPECT_EQ(p.str(pq::FACTURA) + p.str(pq::CODIGO) + p.str(pq::VALOR) + p.str(pq::FECHA_MOD) + p.str(pq::CLASE),
            "P000500PAQ09       00000150000020240402" "2");
  struct Want {
    const char *clase, *articulo, *cantidad, *precio;
  };
  // Quantity 2.7 loses its decimals and becomes 002, 1500 keeps its first three digits as 150, and
  // class 12 keeps its last digit. The price is stored as a flag: 35,000.00 and 10 give S, while
  // 0.50 and a missing price give N. Entry 5 got no line and keeps its empty state.
  const Want want[] = {{"2", "890201", "001", "S"}, {"1", "ABC", "002", "N"}, {"2", "ABC", "150", "S"},
                       {"1", "ABC", "000", "N"}, {"0", "", "000", " "}};
  for (int n = 1; n <= 5; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(p.str(pq::ITEM_CLASE(n)), want[n - 1].clase);
    EXPECT_EQ(std::string(rtrim(p.get(pq::ARTICULO(n)))), want[n - 1].articulo);
    EXPECT_EQ(p.str(pq::CANTIDAD(n)), want[n - 1].cantidad);
    EXPECT_EQ(p.str(pq::PRECIO(n)), want[n - 1].precio);
  }
  // Below the highest, a free number is taken as it is.
  EXPECT_EQ(answer(step("2", "7", {{"numeropaquete", "00000055"}}, header_items())).size(), 1u);
  // The numbers come back in key order, although 53 and 55 were written after 60.
  EXPECT_EQ(stored_numbers(), (std::vector<std::string>{"00000051", "00000052", "00000053", "00000055", "00000060"}));
  expect_error(step("2", "7", {}, header_items()), "KQ-1", "NO TIENE NINGUN NUMERO DE PAQUETE");
}

TEST_F(CarePackages, ModifyReplacesThePackageWholeAndDeleteRemovesIt) {
  Record old = package(12);
  // Ten articles are stored and the request sends two, so an entry left over from the old package
  // would show that the modify had merged instead of replaced.
  for (int n = 1; n <= 10; ++n) old.put(pq::ARTICULO(n), "OLD" + std::to_string(n));
  store(old);
  Fields lines = {{"numeropaquete", "00000012"}, {"LIN-001", "1|A|1|1"}, {"LIN-002", "1|B|1|1"}};
  EXPECT_EQ(answer(step("2", "8", lines, header_items())).size(), 1u);
  Record p = stored_package("00000012");
  EXPECT_EQ(std::string(rtrim(p.get(pq::ARTICULO(2)))), "B");
  EXPECT_TRUE(is_blank(p.get(pq::ARTICULO(3))));
  // The stored package had 20240301 as its creation date, so 20240401 shows that the modify does
  // not protect the creation stamp.
  EXPECT_EQ(p.str(pq::OPER_CREA) + p.str(pq::FECHA_CREA), "ADMI20240401");  // as the request sends them
  // Neither modify nor delete creates or skips a missing package: both answer "01".
  expect_error(step("2", "8", {{"numeropaquete", "00000013"}}, header_items()), "KQ-1", "01");
  expect_error(step("2", "9", {{"numeropaquete", "00000013"}}), "KQ-1", "01");
  // The delete needs only the number. The line sent with it is not used.
  EXPECT_EQ(answer(step("2", "9", {{"numeropaquete", "00000012"}, {"LIN-001", "1|X|1|1"}})).size(), 1u);
  EXPECT_TRUE(stored_numbers().empty());
}

// The clients all ask for number 2, which is free when they start. How many succeed depends on
// timing, so the test fixes only what must hold for every interleaving: distinct numbers, and one
// stored package for each success.
TEST_F(CarePackages, ConcurrentCreatesFromOneProposalNeverShareANumber) {
  store(package(1));
  constexpr int kClients = 12;
  // The vector gets its full size before the threads start, and each thread writes only its own
  // slot, so no lock is needed. The slots are read after every join.
  std::vector<Response> got(kClients);
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c)
    clients.emplace_back([&, c] { got[c] = step("2", "7", {{"numeropaquete", "00000002"}}, header_items()); });
  for (std::thread& t : clients) t.join();
  size_t created = 0;
  for (const Response& r : got) {
    if (r.body.find("PROCESO TERMINADO") != std::string::npos) {
      ++created;
      continue;
    }
    ErrorPage e = error_page(r.body);
    // A client that loses the race may be told that the key exists, or get file status 22, a
    // duplicate key. Any other failure is an error.
    EXPECT_TRUE((e.statuscode == "KQ-1" && e.datosrecibidos.rfind("YA EXISTE LLAVE", 0) == 0) ||
                e.statuscode == "22")
        << r.body;
  }
  std::vector<std::string> numbers = stored_numbers();
  // The one extra record is package 1, stored before the clients started.
  EXPECT_EQ(numbers.size(), created + 1);
  EXPECT_EQ(std::set<std::string>(numbers.begin(), numbers.end()).size(), numbers.size());
  EXPECT_GE(created, 1u);
}

// ---- steps 5 and 6 ----------------------------------------------------------------------

TEST_F(CarePackages, TheInvoiceCheckNamesTheFirstPackageWritten) {
  // Package 12 is written before package 3, so the answer 00000012 shows that the check follows
  // the order of writing and not the order of numbers.
  store(package(12, "A000041"));
  store(package(3, "A000041"));
  expect_error(step("5", "x", {{"factura", "A000041"}}), "KQ-1", "FACTURA ESTA EN EL PAQUETE 00000012");
  EXPECT_EQ(answer(step("5", "x", {{"factura", "A000042"}})), std::vector<std::string>{"\"PROCESO TERMINADO\""});
  expect_error(step("5", "x"), "KQ-1", "FALTA FACTURA");
  // A blank invoice is refused with its own message even when the package file is missing.
  remove_file(kPackages);
  expect_error(step("5", "x", {{"factura", "   "}}), "KQ-1", "FALTA FACTURA");
}

// Even an empty list carries one blank entry, which closes the array because every real entry ends
// with a comma. A list of n packages therefore has n + 1 objects and n + 3 lines.
TEST_F(CarePackages, TheListAnswersEveryPackage) {
  EXPECT_EQ(answer(step("6", "")),
            (std::vector<std::string>{"{\"PAQUETES\":[",
                                      "{\"NUMERO\":\"        \",\"FACTURA\":\"       \",\"CODIGO\":\"            \","
                                      "\"VALOR\":\"            \",\"PACIENTE\":\"               \"}",
                                      "]}"}));
  // Package 2 is stored first but package 1 is listed first: the list goes by number.
  store(package(2));
  store(package(1, "A000041"));
  std::vector<std::string> lines = answer(step("6", ""));
  ASSERT_EQ(lines.size(), 5u);
  // The nine blanks before the comma are part of the line, so trimming does not remove them and
  // the 127 bytes include them.
  EXPECT_EQ(lines[1], "{\"NUMERO\":\"00000001\",\"FACTURA\":\"A000041\",\"CODIGO\":\"PAQ01       \","
                      "\"VALOR\":\"000000150000\",\"PACIENTE\":\"1012345678     \"}         ,");
  EXPECT_EQ(lines[1].size(), 127u);
  EXPECT_EQ(lines[2].substr(0, 19), "{\"NUMERO\":\"00000002");
  EXPECT_EQ(json::parse(list_json(step("6", "")))["PAQUETES"].size(), 3u);
}

// ---- steps 3 and 4 ----------------------------------------------------------------------

Record voucher(std::string_view key, std::string_view invoice, std::string_view patient) {
  // A voucher with its header fields only. Its detail entries stay as initialize() leaves them
  // until the test fills some.
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(fs::LLAVE, key);
  v.put(fs::FACTURA, invoice);
  v.put(fs::ID_HISTORIA, patient);
  return v;
}
// The key alone decides the file, so vouchers of different classes in one test land in different
// files.
void put_voucher(const Record& v) { put_record(class_file(v.get(fs::LLAVE)), rec::FACTURA_SERVICIOS, v.bytes()); }

// Each filled entry checks one rule: entry 1 the unit value, entry 2 a negative value and an
// unknown article, entry 5 a zero quantity after two empty entries. The second voucher adds
// another class, the third another patient.
TEST_F(CarePackages, TheVoucherLinesOfAnInvoiceAndPatient) {
  Record drugs = voucher("010000300", "A000300", "1012345678");
  drugs.put(fs::ALM(1), "FAR01");
  drugs.put(fs::ART(1), "MQACETAMINOFEN 01");
  // Decimal takes the digits and the number of decimals: 300 with 2 is 3.00. With the value of
  // 10.00 below, the unit value is 10.00 / 3.00 = 3.33.
  drugs.set(fs::CANT(1), Decimal(300, 2));
  drugs.set(fs::VLR(1), Decimal(1000, 2));
  drugs.put(fs::DIAS_TRATA(1), "005");
  drugs.put(fs::ART(2), "MQNOEXISTE     01");
  drugs.set(fs::VLR(2), Decimal(-250, 2));
  drugs.set(fs::CANT(2), Decimal(100, 2));
  // Entries 3 and 4 are empty. They are skipped without ending the voucher, and POSICION still
  // says 5.
  drugs.put(fs::ART(5), "MQAMOXICILINA  01");
  drugs.set(fs::CANT(5), Decimal(0, 2));
  drugs.set(fs::VLR(5), Decimal(50, 2));
  put_voucher(drugs);
  Record care = voucher("013000301", "A000300", "1012345678");
  care.put(fs::ART(1), "890201");
  care.set(fs::CANT(1), Decimal(100, 2));
  put_voucher(care);
  put_voucher(voucher("013000302", "A000300", "52987654"));  // another patient
  // The invoice header has to be on file, or step 3 answers NO EXISTE FACTURA before it lists any
  // voucher.
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(rec::numeracion::LLAVE_NUM, "A000300");
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes());

  Response r = step("3", "x", {{"factura", "A000300"}, {"paciente", "1012345678"}});
  std::vector<std::string> lines = answer(r);
  // Seven lines: the opening, three entries of the class 0 voucher, one of the class 3 voucher,
  // the blank closing entry and the end. The other patient's voucher adds none.
  ASSERT_EQ(lines.size(), 7u) << r.body;
  EXPECT_EQ(lines[0], "{\"COMPROBANTES\":[");
  const std::string first =
      "{\"POSICION\":\" 1\",\"SUCURSAL\":\"01\",\"CLASE\":\"0\",\"NRO\":\"000300\",\"GRUPO\":\"MQ\","
      "\"ARTICULO\":\"MQACETAMINOFEN 01\",\"DESCRIP_ART\":\"" + fit("ACETAMINOFEN 500 MG TABLETA", 50) +
      "\",\"ALMACEN\":\"FAR01\",\"COD_LOTE\":\"         \",\"CANTIDAD\":\"            3.00   \",\"UNIDAD\":\"     \","
      "\"VALOR_UNIT\":\"            3.33   \",\"VALOR_FACT\":\"           10.00   \",\"IVA_ART\":\" \","
      "\"DIASTRATAFACT\":\"005\",\"VLRLATERFACT\":\"0\"},";
  EXPECT_EQ(first.size(), 388u);
  EXPECT_EQ(lines[1], first);
  EXPECT_NE(lines[2].find("\"POSICION\":\" 2\""), std::string::npos);
  EXPECT_NE(lines[2].find("\"DESCRIP_ART\":\"CODIGO NO EXISTE "), std::string::npos);
  // A minus sign stands at the left edge, ahead of the padding. The unit value is -2.50 / 1.00, so
  // both amounts are the same.
  EXPECT_NE(lines[2].find("\"VALOR_UNIT\":\"-           2.50   \",\"VALOR_FACT\":\"-           2.50   \""),
            std::string::npos);
  EXPECT_NE(lines[2].find("\"IVA_ART\":\"0\""), std::string::npos);  // the missing article's code
  EXPECT_NE(lines[3].find("\"POSICION\":\" 5\""), std::string::npos);
  EXPECT_NE(lines[3].find("\"CANTIDAD\":\"                   \",\"UNIDAD\""), std::string::npos);
  // With a zero quantity there is nothing to divide by, and the unit value is left blank. The
  // value itself prints as .50, with no zero before the point.
  EXPECT_NE(lines[3].find("\"VALOR_UNIT\":\"                   \",\"VALOR_FACT\":\"             .50   \""),
            std::string::npos);
  EXPECT_NE(lines[4].find("\"CLASE\":\"3\",\"NRO\":\"000301\""), std::string::npos);
  EXPECT_NE(lines[4].find("CONSULTA DE PRIMERA VEZ"), std::string::npos);
  EXPECT_EQ(lines[6], "]}");
  EXPECT_EQ(json::parse(list_json(r))["COMPROBANTES"].size(), 5u);

  expect_error(step("3", "x", {{"factura", "A000300"}}), "KQ-1", "FALTA FACTURA O PACIENTE");
  expect_error(step("3", "x", {{"factura", "A000399"}, {"paciente", "1"}}), "KQ-1", "NO EXISTE FACTURA");
  // The same record under another number gives an invoice that has a header but no vouchers, and
  // this has an answer of its own.
  h.put(rec::numeracion::LLAVE_NUM, "A000301");
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes());
  expect_error(step("3", "x", {{"factura", "A000301"}, {"paciente", "1"}}), "KQ-1", "NO EXISTEN COMPROBANTES");
  // None of the vouchers listed above is in the class 6 file, yet the step fails without it.
  remove_file(class_file("016000000"));
  expect_error(step("3", "x", {{"factura", "A000300"}, {"paciente", "1012345678"}}), "35",
               "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACSA-6.DAT");
}

TEST_F(CarePackages, UpdateLinesRewriteQuantityAndValueOnly) {
  Record a = voucher("013000123", "A000300", "1012345678");
  a.put(fs::ART(5), "890201");
  put_voucher(a);
  Record b = voucher("010000124", "A000300", "1012345678");
  put_voucher(b);
  // The lines are entry|voucher key|quantity|value. " 5" is entry 5 and "7.9" is entry 7. LIN-001
  // and LIN-003 aim at the same entry. LIN-004 is missing, so LIN-005 is not read and entry 1
  // stays as it was.
  Fields lines = {{"LIN-001", " 5|013000123|2|30000"},
                  {"LIN-002", "7.9|010000124|-3|$1,250.75"},
                  {"LIN-003", "5|013000123|2.5|1.999"},
                  {"LIN-005", "1|013000123|9|9"}};
  EXPECT_EQ(answer(step("4", "x", lines)), std::vector<std::string>{"\"PROCESO TERMINADO\""});
  Record got_a(rec::FACTURA_SERVICIOS), got_b(rec::FACTURA_SERVICIOS);
  for (const std::string& r : records_of(class_file("013000123"), rec::FACTURA_SERVICIOS))
    if (r.compare(0, 9, "013000123") == 0) got_a.assign(r);
  for (const std::string& r : records_of(class_file("010000124"), rec::FACTURA_SERVICIOS))
    if (r.compare(0, 9, "010000124") == 0) got_b.assign(r);
  EXPECT_EQ(got_a.num(fs::CANT(5)), Decimal(250, 2));  // the later line for the same entry
  // 1.999 is cut to 1.99, not rounded to 2.00.
  EXPECT_EQ(got_a.num(fs::VLR(5)), Decimal(199, 2));
  EXPECT_EQ(got_b.num(fs::CANT(7)), Decimal(-300, 2));
  EXPECT_EQ(got_b.num(fs::VLR(7)), Decimal(125075, 2));
  // The original with just two fields changed is compared over all its bytes, so a write to any
  // other entry or header field would fail.
  Record want_a = a;
  want_a.set(fs::CANT(5), Decimal(250, 2));
  want_a.set(fs::VLR(5), Decimal(199, 2));
  EXPECT_EQ(got_a.bytes(), want_a.bytes());

  // Refused lines change nothing, even after a good one.
  const std::string before = std::string(got_a.bytes());
  // Entry 0 is out of range, the second line lacks its value and the third has a quantity that is
  // not a number. The good LIN-001 would store 8, so the unchanged record shows that all lines are
  // checked before the first is written.
  for (const char* bad : {"0|013000123|1|1", "5|013000123|1", "5|013000123|x|1"}) {
    SCOPED_TRACE(bad);
    expect_error(step("4", "x", {{"LIN-001", "5|013000123|8|8"}, {"LIN-002", bad}}), "KQ-1", "LINEA INVALIDA LIN-002");
    for (const std::string& r : records_of(class_file("013000123"), rec::FACTURA_SERVICIOS))
      if (r.compare(0, 9, "013000123") == 0) {
        EXPECT_EQ(r, before);
      }
  }
  expect_error(step("4", "x", {{"LIN-001", "5|013000999|1|1"}}), "KQ-1", "NO EXISTE COMPROBANTE");
  remove_file(class_file("016000000"));
  expect_error(step("4", "x", {{"LIN-001", "5|016000001|1|1"}}), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACSA-6.DAT");
  // A request without lines has nothing to update and still ends normally.
  EXPECT_EQ(answer(step("4", "x")), std::vector<std::string>{"\"PROCESO TERMINADO\""});
}

// The voucher as stored in its class file.
Record stored_voucher(std::string_view key) {
  Record v(rec::FACTURA_SERVICIOS);
  // Clearing first gives a known content when the key is not on file, so a comparison with a
  // stored voucher then fails.
  v.clear();
  for (const std::string& r : records_of(class_file(key), rec::FACTURA_SERVICIOS))
    if (r.compare(0, 9, key) == 0) v.assign(r);
  return v;
}

// An update line that stops the step (its voucher not on file, its class
// file missing) leaves the update lines before it applied and the later
// ones not; the same lines sent again once the voucher is there set every
// line's values, each once.
TEST_F(CarePackages, AnUpdateLineThatStopsTheStepLeavesTheLinesBeforeItApplied) {
  // The step can stop in two ways: the class file is there without the voucher, or the class file
  // itself is missing.
  struct Case {
    std::string key, code, text;
    bool remove_class_file;
  } cases[] = {
      {"010000124", "KQ-1", "NO EXISTE COMPROBANTE", false},
      {"016000001", "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACSA-6.DAT", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Record a = voucher("013000123", "A000300", "1012345678");
    put_voucher(a);
    Record b = voucher(c.key, "A000300", "1012345678");
    if (c.remove_class_file)
      remove_file(class_file(c.key));
    else
      write_records(class_file(c.key), rec::FACTURA_SERVICIOS, {});
    Record later = voucher("013000125", "A000300", "1012345678");
    // In the second case this must overwrite the values that the first case's repeated request
    // left, or the check that the later voucher is untouched would fail.
    put_voucher(later);
    const Fields lines = {{"LIN-001", "5|013000123|2|300"},
                          {"LIN-002", "3|" + c.key + "|4|500"},
                          {"LIN-003", "1|013000125|6|700"}};
    expect_error(step("4", "x", lines), c.code, c.text);
    // The quantity 2 is stored as 2.00, digits 200, and the value 300 as 300.00, digits 30000.
    EXPECT_EQ(stored_voucher("013000123").num(fs::CANT(5)), Decimal(200, 2));
    EXPECT_EQ(stored_voucher("013000123").num(fs::VLR(5)), Decimal(30000, 2));
    EXPECT_EQ(stored_voucher("013000125").bytes(), later.bytes());

    // This supplies what stopped the step, so the same lines can now run to the end.
    put_voucher(b);
    EXPECT_EQ(answer(step("4", "x", lines)), std::vector<std::string>{"\"PROCESO TERMINADO\""});
    Record want_a = a, want_b = b, want_later = later;
    // The first line is applied twice over the two requests. The quantity must still be 2.00 and
    // not 4.00: an update sets the values and does not add to them.
    want_a.set(fs::CANT(5), Decimal(200, 2));
    want_a.set(fs::VLR(5), Decimal(30000, 2));
    want_b.set(fs::CANT(3), Decimal(400, 2));
    want_b.set(fs::VLR(3), Decimal(50000, 2));
    want_later.set(fs::CANT(1), Decimal(600, 2));
    want_later.set(fs::VLR(1), Decimal(70000, 2));
    EXPECT_EQ(stored_voucher("013000123").bytes(), want_a.bytes());
    EXPECT_EQ(stored_voucher(c.key).bytes(), want_b.bytes());
    EXPECT_EQ(stored_voucher("013000125").bytes(), want_later.bytes());
  }
}

}  // namespace
}  // namespace ips::test
