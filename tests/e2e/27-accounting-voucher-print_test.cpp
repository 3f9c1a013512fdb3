// The accounting voucher print over HTTP on the demo root: the journal lines
// of one voucher with their third parties, account names, the patients of
// the receivable documents (service voucher or invoice header), the running
// totals and the company's city.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "records/archivo-ciudad.h"
#include "records/archivo-maestros.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/movimiento-diario.h"
#include "tests/e2e/voucher_detail_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
using namespace detail;
namespace mv = rec::movimiento_diario;

// Checks the printed form of one voucher by laying down small record files and comparing the
// answer character by character. The fixture writes the company, third parties, account names,
// patients, an invoice header and two service vouchers; a test then writes its journal with
// lines(), asks for a voucher with print(), and reads the reply as raw lines or as parsed JSON.
// The files on the demo root are the state these steps share, so a change to the company or the
// removal of a file must come before the request that should see it.
const std::string kJournal = demo::Writer::company("\\CONTROL\\KQ-ARCHMOV.DAT");
const std::string kCompanyFile = demo::Writer::company("\\CONTROL\\KQ-ARCHUSU.DAT");
const std::string kTerceros = demo::Writer::company("\\CONTROL\\KQ-ARCHTER.DAT");
const std::string kPacientes = demo::Writer::company("\\CONTROL\\KQ-PACIE.DAT");
const std::string kNumeracion = demo::Writer::company("\\CONTROL\\KQ-NUMER.DAT");
const std::string kMaestros = demo::Writer::company("\\CONTROL\\KQ-ARCHMAE.DAT");
const std::string kClass5 = demo::Writer::company("\\CONTROL\\KQ-FACSA-5.DAT");
const char* kId = "accounting-voucher-print";

std::string b(size_t n) { return std::string(n, ' '); }

// One journal line in short form, filled by position. The defaults give a line of voucher 000123
// without detail, other data or branch, so a test may stop after the five leading values.
struct Entry {
  const char* seq;
  const char* account;
  long long nit;
  const char* document;
  // Signed hundredths: 10000000 is 100000.00 and adds to TOTAL_DB, while -2500 is 25.00 and adds
  // to TOTAL_CR.
  long long cents;
  const char* detail = "";
  const char* other = "";
  const char* branch = "";     // at 195
  const char* mark = "0000";   // the four characters at 2207
  const char* voucher = "000123";
};

// The fixed values REF001, XYZ, OP27 and 250111 exist to be found again in REFER_MOV, OTRO_MOV and
// OPER_MOV, so changing one here changes the expected texts below.
Record journal_line(const Entry& e) {
  Record r(rec::MOVIMIENTO_DIARIO);
  r.initialize();
  r.put(mv::CUENTA, e.account);
  r.set(mv::NIT, e.nit);
  r.put(mv::DOCUMENTO, e.document);
  r.put(mv::FECHA, "250110");
  r.put(mv::LOTE, "01");
  r.put(mv::NRO_COMP, e.voucher);
  r.put(mv::SECUENCIA, e.seq);
  r.put(mv::TIPO_DOC, "REF001");
  r.set(mv::VALOR, Decimal(e.cents, 2));
  r.put(mv::DETALLE, e.detail);
  r.put(mv::OTROS, e.other);
  r.put(mv::TEXTO_192_3, "XYZ");
  r.put(mv::SUCURSAL, e.branch);
  r.put(mv::OPERADOR, "OP27");
  r.put(mv::FECHA_2201, "250111");
  r.put(mv::TEXTO_2207, e.mark);
  return r;
}

class VoucherPrint : public ListingDemoTest {
 protected:
  void SetUp() override {
    ListingDemoTest::SetUp();
    // Has to follow the base set-up: company() edits the record already on the demo root, and its
    // at(0) throws when there is none.
    company('1');
    put(kTerceros, rec::ARCHIVO_TERCEROS, [](Record& r) {
      r.set(rec::terceros::NIT, 800123456LL);
      r.put(rec::terceros::NOMBRE, "CLINICA SAN JOSE");
      r.put(rec::terceros::DIRECCION, "CARRERA 27 NUMERO 10-20 BARRIO CENTRO");
      r.put(rec::terceros::TELEFONO, "6041234567");
    });
    put(kTerceros, rec::ARCHIVO_TERCEROS, [](Record& r) {
      // The one third party with a second tax number: its lines print 0900555000 in NIT_TER but
      // keep 0900555111 in ID_PAC.
      r.set(rec::terceros::NIT, 900555111LL);
      r.put(rec::terceros::NOMBRE, "EPS DEL PACIENTE");
      r.set(rec::terceros::NIT_FACTURA, 900555000LL);
    });
    // Accounts 13060500001 and 41050100001 of the main voucher are left out on purpose; the first
    // of them proves that an account without a name prints blanks.
    for (auto [account, name] : {std::pair{"11050100001", "CAJA GENERAL"}, std::pair{"13050500001", "CLIENTES NACIONALES"}})
      put(kMaestros, rec::ARCHIVO_MAESTROS, [&](Record& r) {
        r.put(rec::maestros::LLAVE, rec::maestros::auxiliary_key(account));
        r.put(rec::maestros::NOMBRE, name);
      });
    // Links document A000100 to patient 12345678, which is how an invoice receivable line comes to
    // show GOMEZ PEREZ.
    put(kNumeracion, rec::ARCHIVO_NUMERACION, [](Record& r) {
      r.put(rec::numeracion::LLAVE, "A000100");
      r.put(rec::numeracion::IDPAC_NUM, "12345678");
    });
    patient("12345678", "GOMEZ", "PEREZ", "ANA", "MARIA", "3001112233");
    patient("87654321", "RUIZ", "DIAZ", "LUIS", "", "3109998877");
    patient("11112222", "OTRO", "PACIENTE", "DE", "BRANCH01", "3000000000");
    Record v = voucher("025000777", "20250110", "87654321");
    store(v, kClass5);
    // A decoy with the same number under the company's own branch 01. Were the line's branch
    // ignored, the print would show OTRO PACIENTE instead of RUIZ DIAZ.
    Record w = voucher("015000777", "20250110", "11112222");
    store(w, kClass5);
  }
  // Rewrites the company file with its first record, changing just three fields, so the rest of
  // the demo company survives. It can be called again within a test to switch the class between
  // requests.
  static void company(char klass) {
    std::vector<std::string> c = records_of(kCompanyFile, rec::ARCHIVO_USUARIOS);
    Record r(rec::ARCHIVO_USUARIOS);
    r.assign(c.at(0));
    r.put(rec::usuarios::TIPO_EMPRESA, std::string(1, klass));
    r.put(rec::usuarios::SUCURSAL, "01");
    r.put(rec::usuarios::ITEM_111, "05001");
    write_records(kCompanyFile, rec::ARCHIVO_USUARIOS, {std::string(r.bytes())});
  }
  // The name is one packed text of 15 + 15 + 12 + 12 characters. The print cuts it after 30,
  // giving the surnames in APELLIDO_PACI and the given names in the 24 of NOMBRE_PACI.
  static void patient(std::string_view id, std::string_view s1, std::string_view s2, std::string_view n1,
                      std::string_view n2, std::string_view phone) {
    put(kPacientes, rec::ARCHIVO_PACIENTES, [&](Record& r) {
      r.put(rec::pacientes::COD, id);
      r.put(rec::pacientes::NOMBRE, fit(s1, 15) + fit(s2, 15) + fit(n1, 12) + fit(n2, 12));
      r.put(rec::pacientes::TELEFONO, phone);
    });
  }
  static void lines(const std::vector<Entry>& entries) {
    std::vector<std::string> raw;
    // The bytes are copied into the vector within this statement, before the temporary record they
    // belong to is destroyed.
    for (const Entry& e : entries) raw.emplace_back(journal_line(e).bytes());
    write_records(kJournal, rec::MOVIMIENTO_DIARIO, raw);
  }
  // Puts the receivable prefixes, if there are some, after the voucher number; with none the
  // request ends at the number.
  static Response print(std::string_view number = "000123", std::initializer_list<std::string_view> prefixes = {}) {
    std::vector<std::string_view> items = {kSession, kCompany, "\\CONTROL\\", "01", number};
    items.insert(items.end(), prefixes);
    std::string d;
    // The separator goes before each item but the first, and empty items keep their place:
    // prefixes "", "" and "1305" arrive as a third prefix with two blank ones ahead of it.
    for (size_t i = 0; i < items.size(); ++i) d += (i ? "|" : "") + std::string(items[i]);
    return call(kId, d);
  }
  static std::vector<std::string> answer(const Response& r) { return trimmed(list_lines(r, kId)); }
  // Parsing throws on malformed text, so a test that reads through here also checks that the
  // joined lines form valid JSON. The returned array includes the blank object that closes the
  // list.
  static json objects(const Response& r) { return json::parse(joined(answer(r)))["IMPRESION"]; }
  static void expect_error(const Response& r, const char* code, const std::string& text) {
    ErrorPage e = error_page(r.body);
    EXPECT_EQ(e.statuscode, code) << r.body;
    EXPECT_EQ(e.datosrecibidos, text);
    EXPECT_EQ(e.programa_id, kId);
  }
};

// The voucher of most tests: cash, an invoice receivable, a service voucher
// receivable whose voucher is missing, one that is found by the line's own
// branch, an income line without a document; then the next voucher.
const std::vector<Entry> kVoucher = {
    {"001", "11050100001", 800123456, "A000000", 10000000, "RECIBO DE CAJA"},
    {"002", "13050500001", 800123456, "A000100", -10000000, "ABONO FACTURA", "AAAAA BBBBBBBBBBBBBB"},
    {"003", "13050500001", 900555111, "C000555", -2500, "COPAGO", "", "02", "10A5"},
    {"004", "13060500001", 900555111, "D000777", -7500, "CUOTA", "", "02", "1015"},
    {"005", "41050100001", 700000001, "A000000", 2000, "INGRESO"},
    {"001", "11050100001", 800123456, "A000100", 99900, "OTRO", "", "", "0000", "000124"},
};

TEST_F(VoucherPrint, LinesTotalsAndPatients) {
  lines(kVoucher);
  Response r = print();
  std::vector<std::string> l = answer(r);
  // The opening, five lines of voucher 000123, a blank object and the closing make 8; the line of
  // 000124 must not appear.
  ASSERT_EQ(l.size(), 8u) << r.body;
  EXPECT_EQ(l[0], "{\"IMPRESION\":[");
  // The whole first line: a cash line before any receivable one shows the
  // third party as the patient; the address is cut to 30.
  EXPECT_EQ(l[1], "{\"NIT_TER\":\"0800123456\",\"FECHA_MOV\":\"250110\",\"REFER_MOV\":\"REF001\","
                  "\"OTRO_MOV\":\"2501110000AXYZ      \",\"TIPO_COMP\":\"" + b(17) + "\",\"ID_PAC\":\"0800123456\","
                  "\"DESCRIP_TER\": \"" + fit("CLINICA SAN JOSE", 50) + "\",\"DIRECC_PACI\": \"CARRERA 27 NUMERO 10-20 BARRIO\","
                  "\"TEL_TER\":\"6041234567  \",\"DETALLE_MOV\":\"" + fit("RECIBO DE CAJA", 50) + "\","
                  "\"OPER_MOV\":\"OP27\",\"NOMBRE_PACI\":\"" + b(24) + "\","
                  "\"APELLIDO_PACI\":\"" + fit("CLINICA SAN JOSE", 30) + "\",\"TELEFONO_PACI\":\"" + b(12) + "\","
                  "\"NETO\":\"      100000.00\",\"NOMBRE_MAE\":\"" + fit("CAJA GENERAL", 30) + "\","
                  "\"DOCUM_MOV\":\"       \",\"CUENTA_MOV\":\"11050100001\",\"TOTAL_DB\":\"      100000.00 \","
                  "\"TOTAL_CR\":\"" + b(16) + "\",\"NOMBRE_CIU\":\"" + fit("MEDELLIN", 20) + "\"},");
  EXPECT_EQ(l[1].size(), 718u);
  // The closing object has the members and widths of a printed line, filled with blanks. It
  // carries no comma, which lets the printed lines before it all end in one.
  EXPECT_EQ(l[6], "{\"NIT_TER\":\"" + b(10) + "\",\"FECHA_MOV\":\"" + b(6) + "\",\"REFER_MOV\":\"" + b(6) + "\",\"OTRO_MOV\":\"" +
                      b(20) + "\",\"TIPO_COMP\":\"" + b(17) + "\",\"ID_PAC\":\"" + b(10) + "\",\"DESCRIP_TER\": \"" + b(50) +
                      "\",\"DIRECC_PACI\": \"" + b(30) + "\",\"TEL_TER\":\"" + b(12) + "\",\"DETALLE_MOV\":\"" + b(50) +
                      "\",\"OPER_MOV\":\"" + b(4) + "\",\"NOMBRE_PACI\":\"" + b(24) + "\",\"APELLIDO_PACI\":\"" + b(30) +
                      "\",\"TELEFONO_PACI\":\"" + b(12) + "\",\"NETO\":\"" + b(15) + "\",\"NOMBRE_MAE\":\"" + b(30) +
                      "\",\"DOCUM_MOV\":\"" + b(7) + "\",\"CUENTA_MOV\":\"" + b(11) + "\",\"TOTAL_DB\":\"" + b(16) +
                      "\",\"TOTAL_CR\":\"" + b(16) + "\",\"NOMBRE_CIU\":\"" + b(20) + "\"}");
  EXPECT_EQ(l[7], "]}");

  json o = objects(r);
  ASSERT_EQ(o.size(), 6u);
  // 2: the invoice's patient; no room in the other data but for the prefix.
  EXPECT_EQ(o[1]["APELLIDO_PACI"], fit("GOMEZ", 15) + fit("PEREZ", 15));
  EXPECT_EQ(o[1]["NOMBRE_PACI"], fit("ANA", 12) + fit("MARIA", 12));
  EXPECT_EQ(o[1]["TELEFONO_PACI"], "3001112233  ");
  // The line's own text was five A, a blank and fourteen B; the blank is taken by the letter of
  // document A000100, and nothing else fits in the 20 characters.
  EXPECT_EQ(o[1]["OTRO_MOV"], "AAAAAABBBBBBBBBBBBBB");
  EXPECT_EQ(o[1]["DOCUM_MOV"], "A000100");
  EXPECT_EQ(o[1]["NOMBRE_MAE"], fit("CLIENTES NACIONALES", 30));
  EXPECT_EQ(o[1]["TIPO_COMP"], b(17));
  EXPECT_EQ(o[1]["NETO"], "      100000.00");
  EXPECT_EQ(o[1]["TOTAL_DB"], "      100000.00 ");
  EXPECT_EQ(o[1]["TOTAL_CR"], "      100000.00-");
  // 3: a missing voucher (the company's branch: the line's mark is no
  // number) shows its document; the other tax number of the third party.
  EXPECT_EQ(o[2]["APELLIDO_PACI"], fit("C000555", 30));
  EXPECT_EQ(o[2]["NOMBRE_PACI"], b(24));
  EXPECT_EQ(o[2]["TELEFONO_PACI"], b(12));
  EXPECT_EQ(o[2]["TIPO_COMP"], fit("COMP CONSULTA", 17));
  EXPECT_EQ(o[2]["NIT_TER"], "0900555000");
  EXPECT_EQ(o[2]["ID_PAC"], "0900555111");
  EXPECT_EQ(o[2]["TOTAL_CR"], "      100025.00-");
  // 4: the voucher of the line's own branch 02; an account without a name.
  EXPECT_EQ(o[3]["APELLIDO_PACI"], fit("RUIZ", 15) + fit("DIAZ", 15));
  EXPECT_EQ(o[3]["TELEFONO_PACI"], "3109998877  ");
  EXPECT_EQ(o[3]["NOMBRE_MAE"], b(30));
  // Built from 250111, the mark 1015, the document letter D, the text XYZ and the branch 02, then
  // padded to 20.
  EXPECT_EQ(o[3]["OTRO_MOV"], "2501111015DXYZ02    ");
  EXPECT_EQ(o[3]["TOTAL_CR"], "      100100.00-");
  // 5: an income line keeps the latest receivable line's patient and label;
  // its third party is missing: blanks, and its own tax number.
  EXPECT_EQ(o[4]["APELLIDO_PACI"], fit("RUIZ", 15) + fit("DIAZ", 15));
  EXPECT_EQ(o[4]["TIPO_COMP"], fit("COMP CONSULTA", 17));
  EXPECT_EQ(o[4]["NIT_TER"], "0700000001");
  EXPECT_EQ(o[4]["DESCRIP_TER"], b(50));
  EXPECT_EQ(o[4]["DIRECC_PACI"], b(30));
  EXPECT_EQ(o[4]["TEL_TER"], b(12));
  // NETO is not the amount of the line being printed: this one is worth 20.00, yet the figure is
  // still the 100000.00 of the first line.
  EXPECT_EQ(o[4]["NETO"], "      100000.00");
  // The debit total does move: 100000.00 + 20.00.
  EXPECT_EQ(o[4]["TOTAL_DB"], "      100020.00 ");
  // Document A000000 has a zero number and prints as blanks, letter included.
  EXPECT_EQ(o[4]["DOCUM_MOV"], b(7));

  // The totals start afresh at every request.
  EXPECT_EQ(print().body, r.body);
}

TEST_F(VoucherPrint, NoSuchVoucher) {
  lines(kVoucher);
  // 000122 sorts before the stored vouchers and 000999 after them, so the search is tried both
  // where other lines follow and where the file ends.
  for (std::string_view number : {"000122", "000999", "122"}) {
    SCOPED_TRACE(number);
    expect_error(print(number), "KQ-1", "No existe el movimiento");
  }
  // The voucher number is a number: "124" is 000124.
  EXPECT_EQ(objects(print("124")).size(), 2u);
}

// The receivable prefixes: by company class, or the request's for a class
// outside the table; a receivable line names the patient of the lines after it.
TEST_F(VoucherPrint, ReceivablePrefixes) {
  // Both lines carry invoice A000100, so the account prefix alone decides which of them loads the
  // patient. With 1305, GOMEZ on the second line is carried over from the first; with 1105 the
  // first line still shows the clinic. Class 3 sent 1105 keeps GOMEZ on the first line, because a
  // class in the table ignores the request's prefixes.
  lines({{"001", "13050500001", 800123456, "A000100", -5000}, {"002", "11050100001", 800123456, "A000100", 5000}});
  const std::string gomez = fit("GOMEZ", 15) + fit("PEREZ", 15), clinic = fit("CLINICA SAN JOSE", 30);
  struct Case {
    char klass;
    std::initializer_list<std::string_view> prefixes;
    std::string first, second;
  } cases[] = {
      {'1', {}, gomez, gomez},
      {'3', {"1105"}, gomez, gomez},
      {'4', {}, clinic, clinic},
      {'4', {"", "", "1305"}, gomez, gomez},
      {'7', {}, clinic, clinic},
      {'7', {"    ", "    ", "    "}, clinic, clinic},
      {'7', {"1105"}, clinic, gomez},
      {'7', {"", "1305"}, gomez, gomez},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.klass) + " " + std::to_string(c.prefixes.size()));
    // The class is read from the company record, so it is rewritten before the request of each
    // case.
    company(c.klass);
    json o = objects(print("000123", c.prefixes));
    // Two lines and the blank object. A failed ASSERT leaves the whole test, not just this case.
    ASSERT_EQ(o.size(), 3u);
    EXPECT_EQ(o[0]["APELLIDO_PACI"], c.first);
    EXPECT_EQ(o[1]["APELLIDO_PACI"], c.second);
  }
}

TEST_F(VoucherPrint, StarsInTexts) {
  put(kTerceros, rec::ARCHIVO_TERCEROS, [](Record& r) {
    r.set(rec::terceros::NIT, 800999999LL);
    r.put(rec::terceros::NOMBRE, "LA *ESTRELLA* LTDA");
  });
  lines({{"001", "13050500001", 800123456, "A000100", -5000},
         {"002", "11050100001", 800999999, "A000100", 5000, "PAGO *PARCIAL*"}});
  // Read as text and not through objects(): the stars of a detail come back as plain double
  // quotes, which a JSON parser does not accept inside a value. Stars in a third party's name
  // become blanks instead.
  std::vector<std::string> l = answer(print());
  ASSERT_EQ(l.size(), 5u);
  EXPECT_NE(l[2].find("\"DESCRIP_TER\": \"" + fit("LA  ESTRELLA  LTDA", 50) + "\""), std::string::npos) << l[2];
  EXPECT_NE(l[2].find("\"DETALLE_MOV\":\"" + fit("PAGO \"PARCIAL\"", 50) + "\""), std::string::npos) << l[2];
}

TEST_F(VoucherPrint, Errors) {
  // A receivable line whose invoice header is missing.
  lines({{"001", "11050100001", 800123456, "A000000", 5000}, {"002", "13050500001", 800123456, "A000999", -5000}});
  // 23 is the file status for a record not found. A missing invoice header stops the print, unlike
  // a missing service voucher, whose document number is shown in place of the patient.
  expect_error(print(), "23", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-NUMER.DAT");
  // A service voucher line without the class file.
  lines({{"001", "13050500001", 900555111, "C000555", -2500}});
  // From here on removed files are not put back. Each later removal concerns a file the print
  // needs sooner, so its error hides the earlier ones: the journal before the class file, the
  // company before the journal.
  remove_file(kClass5);
  expect_error(print(), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACSA-5.DAT");
  remove_file(kJournal);
  expect_error(print(), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCHMOV.DAT");
  // A journal folder that leaves the company root names no file.
  expect_error(call(kId, datosh({kSession, kCompany, "\\..\\..\\", "01", "000123"})), "35",
               "//DEMO/DATOS/EMPRESA");
  remove_file(kCompanyFile);
  expect_error(print(), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCHUSU.DAT");
  // The refused session is reported even though the company file is already gone, so it is checked
  // first. Three items are enough because the voucher number is never reached.
  ErrorPage e = error_page(call(kId, datosh({"999999999999999XXXXXXXXXXXXXX", kCompany, "\\CONTROL\\"})).body);
  EXPECT_EQ(e.statuscode, "KQ-2");
  EXPECT_EQ(e.datosrecibidos, "UM");
}

}  // namespace
}  // namespace ips::test
