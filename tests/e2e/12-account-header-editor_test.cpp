// account-header-editor over HTTP on the demo root: its four operations (the
// prefix check, the accident-claim check, the header save and the header
// summary) with their errors; and header modifies running beside the
// private-patient invoice's rewrites of the same header.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "records/archivo-furips.h"
#include "records/archivo-prefijos.h"
#include "records/archivo-terceros.h"
#include "tests/e2e/invoice_header_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace n = rec::numeracion;

class AccountHeaderEditor : public ListingDemoTest {
 protected:
  // operation | action | prefix | number | the 68 header fields | SEGRIPS_NUM again
  static std::string request(std::string_view operation, std::string_view action, std::string_view key,
                             std::vector<std::string> items = header_items(), std::string_view segrips = "T") {
    std::string d = kSession + "|" + kCompany + "|\\CONTROL\\|" + std::string(operation) + "|" +
                    std::string(action) + "|" + std::string(key.substr(0, 1)) + "|" +
                    std::string(key.substr(std::min<size_t>(1, key.size())));
    for (const std::string& i : items) d += "|" + i;
    return d + "|" + std::string(segrips);
  }
  static Response edit(std::string_view operation, std::string_view action, std::string_view key) {
    return call("account-header-editor", request(operation, action, key));
  }
  // The one line of a quoted answer, and the page's other conversions.
  static void expect_quoted(const Response& r, const std::string& value) {
    ASSERT_EQ(r.status, 200);
    EXPECT_EQ(list_lines(r, "account-header-editor"), std::vector<std::string>{"\"" + value + "\""}) << r.body;
  }
  static void expect_error(const Response& r, const char* code, const char* text, const char* detail) {
    ErrorPage e = error_page(r.body);
    EXPECT_EQ(e.statuscode, code) << r.body;
    EXPECT_EQ(e.datosrecibidos, text);
    EXPECT_EQ(e.programa_id, detail);
  }
};

TEST_F(AccountHeaderEditor, PrefixCheckAnswersTheCompanysCodeOfTheLetter) {
  // "1" and every code other than 2, 3 and 4 check the prefix.
  for (const char* op : {"1", "7", "X", ""}) {
    SCOPED_TRACE(op);
    expect_quoted(edit(op, "7", "A000041"), "110001");
  }
  expect_quoted(edit("1", "", "Q000001"), "110002");  // O to Z: the second code
  expect_quoted(edit("1", "", "E000001"), "110001");
  // Only the first eight entries count; the letter is compared exactly.
  for (const char* key : {"Z000001", "a000041", " 000041", "B000001"}) {
    SCOPED_TRACE(key);
    expect_error(edit("1", "", key), "KQ-1", "03", "account-header-editor");
  }
  // A file without a record has no entries; a missing file is its "35".
  write_records(kPrefixes, rec::ARCHIVO_PREFIJOS, {});
  expect_error(edit("1", "", "A000041"), "KQ-1", "03", "account-header-editor");
  remove_file(kPrefixes);
  expect_error(edit("1", "", "A000041"), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCHPREF.DAT",
               "account-header-editor");
}

TEST_F(AccountHeaderEditor, AccidentClaimCheckAnswersThePolicyOfAnAccountWithClaimAndHeader) {
  expect_quoted(edit("2", "", "A000041"), "AT130500000012345678" "9012");
  expect_error(edit("2", "", "A000042"), "KQ-1", "01", "FURIPS");
  Record c(rec::ARCHIVO_FURIPS);
  c.initialize();
  c.put(rec::furips::LLAVE_FUR, "A000099");
  put_record(kClaims, rec::ARCHIVO_FURIPS, c.bytes());
  expect_error(edit("2", "", "A000099"), "KQ-1", "01", "NUMERACION");
  // Blank policy fields: 24 blanks between the quotes.
  c.put(rec::furips::LLAVE_FUR, "A000042");
  put_record(kClaims, rec::ARCHIVO_FURIPS, c.bytes());
  EXPECT_EQ(list_json(edit("2", "", "A000042")).substr(0, 26), "\"" + std::string(24, ' ') + "\"");
}

TEST_F(AccountHeaderEditor, HeaderSaveCreatesModifiesAndDeletes) {
  // Create: the next free number when the posted one is taken.
  expect_quoted(edit("3", "7", "A000041"), "A000043");
  Record h = header_record("A000043");
  EXPECT_EQ(h.str(n::SEGRIPS_NUM), "T");  // the second SEGRIPS_NUM stays
  EXPECT_EQ(h.str(n::HAB_NUM), "301B");
  // Any other action creates as well.
  expect_quoted(edit("3", "5", "A000041"), "A000044");

  // Modify: the posted fields over the stored header, the rest kept.
  Record old = busy_header("A000080");
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, old.bytes());
  expect_quoted(edit("3", "8", "A000080"), "A000080");
  Record m = header_record("A000080");
  EXPECT_EQ(m.str(n::OBSERV_NUM), fit("OBSERVACIONES DE LA CUENTA", 240));
  EXPECT_EQ(m.str(n::SEGRIPS_NUM), "T");
  EXPECT_EQ(m.num(n::VLR_FACT(1)), Decimal(1234567, 2));
  EXPECT_EQ(m.str(n::FECHA_PRE), old.str(n::FECHA_PRE));
  EXPECT_EQ(m.bytes(3982, 100), old.bytes(3982, 100));

  // Delete, then modify or delete a key that is gone.
  expect_quoted(edit("3", "9", "A000080"), "A000080");
  EXPECT_TRUE(stored_header("A000080").empty());
  expect_error(edit("3", "8", "A000080"), "KQ-1", "99", "ERROR");
  expect_error(edit("3", "9", "A000080"), "KQ-1", "99", "ERROR");
  expect_quoted(edit("3", "8", "A000041"), "A000041");  // the indicator starts afresh
}

// The object of the summary, piece by piece as the screen reads it.
std::string object(const std::vector<std::string>& v, char separator) {
  static const char* kPieces[] = {"{\"FACTURA\":\"",    "\",\"CEDULA\":\"",      "\",\"PACIENTE\":\"",
                                  "\",\"EPS\":\"",       "\",\"NOMBREEPS\":\"",   "\",\"HABITACION\":\"",
                                  "\",\"ANOING\": \"",   "\",\"MESING\": \"",     "\",\"DIAING\": \"",
                                  "\",\"ANORET\":\"",    "\",\"MESRET\":\"",      "\",\"DIARET\":\"",
                                  "\",\"FUNCIONARIO\":\"", "\",\"NOMBREFUNC\":\"", "\",\"OBSERVACION\":\"",
                                  "\",\"OPERCREADO\":\"", "\",\"FECHACREADO\":\"", "\",\"OPERMODIF\":\"",
                                  "\",\"FECHAMODIF\":\"", "\",\"OPERBLOQ\":\""};
  std::string s;
  for (size_t i = 0; i < v.size(); ++i) s += kPieces[i] + v[i];
  return s + "\"}" + separator;
}

TEST_F(AccountHeaderEditor, HeaderSummaryAnswersTheHeaderAndTheBlankObject) {
  Response r = edit("4", "", "A000041");
  auto lines = list_lines(r, "account-header-editor");
  ASSERT_EQ(lines.size(), 4u) << r.body;
  EXPECT_EQ(lines[0], "{\"FACTURAS\":[");
  const std::string header =
      object({"A000041", fit("1012345678", 15), fit("GOMEZ", 15) + fit("PEREZ", 15) + fit("JUAN", 12) + fit("CARLOS", 12),
              "0800130907", fit("EPS SALUD TOTAL SA", 40), "201A", "2024", fit("MARZO", 20), "10", "2024",
              fit("MARZO", 20), "12", "0052111222", fit("MARTINEZ LOPEZ CLAUDIA", 50), fit("CUENTA DE PRUEBA", 50),
              "ADMI", "20240310", "ADMI", "20240312", "    "},
             ',');
  EXPECT_EQ(lines[1], header);
  EXPECT_EQ(header.size(), 604u);  // the object and its separator
  EXPECT_EQ(lines[2], rtrim(object({" 000000", fit("", 15), fit("", 54), "0000000000", fit("", 40), fit("", 4),
                                    "0000", fit("", 20), "00", "0000", fit("", 20), "00", "0000000000", fit("", 50),
                                    fit("", 50), fit("", 4), "00000000", fit("", 4), "00000000", fit("", 4)},
                                   ' ')));
  EXPECT_EQ(lines[3], "]}");
  json j = json::parse(list_json(r));
  ASSERT_EQ(j["FACTURAS"].size(), 2u);
}

TEST_F(AccountHeaderEditor, HeaderSummaryNamesAndMonthsOfOtherHeaders) {
  // A000042: no patient record (blank identification), no official, not discharged.
  json a = json::parse(list_json(edit("4", "", "A000042")))["FACTURAS"][0];
  EXPECT_EQ(a["PACIENTE"], fit("VISITANTE SIN HISTORIA", 54));
  EXPECT_EQ(a["NOMBREFUNC"], std::string(50, ' '));
  EXPECT_EQ(a["MESING"], fit("ABRIL", 20));
  EXPECT_EQ(a["MESRET"], std::string(20, ' '));
  EXPECT_EQ(a["ANORET"], "2024");
  EXPECT_EQ(a["DIARET"], "00");

  // A patient missing from the patient file, an unknown official, a month
  // 13, and stored quotes and stars.
  Record h = header_record("A000041");
  h.put(n::LLAVE_NUM, "A000090");
  h.put(n::IDPAC_NUM, "99999999");
  h.set(n::FUNCAUTO_NUM, 777);
  h.put(n::FECHA_ING, "20241310");
  h.put(n::OBSERVCRE_NUM, "DIJO \"NO\" * DOS");
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes());
  Response r = edit("4", "", "A000090");
  json b = json::parse(list_json(r))["FACTURAS"][0];
  EXPECT_EQ(b["PACIENTE"], fit("99999999", 54));
  EXPECT_EQ(b["NOMBREFUNC"], fit("NO EXISTE TERCERP", 50));
  EXPECT_EQ(b["MESING"], std::string(20, ' '));
  EXPECT_EQ(b["OBSERVACION"], fit("DIJO  NO  * DOS", 50));
  // An identification of zeros or "000000000000001" is no patient record either.
  for (const char* id : {"000000000000000", "000000000000001"}) {
    h.put(n::IDPAC_NUM, id);
    put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes());
    EXPECT_EQ(json::parse(list_json(edit("4", "", "A000090")))["FACTURAS"][0]["PACIENTE"],
              fit("GOMEZ          PEREZ          JUAN", 54))
        << id;
  }
  // No header: the error, after the list's opening line.
  expect_error(edit("4", "", "A000091"), "KQ-1", "01", "account-header-editor");
}

TEST_F(AccountHeaderEditor, ModifiesBesideThePrivateInvoiceKeepItsValue) {
  // The private-patient invoice rewrites its header's first value while the
  // screen modifies the same header: neither loses what the other wrote.
  ErrorPage first = error_page(call("private-bill-number-save", datosh({kSession, kCompany, "\\CONTROL\\", "010000101"})).body);
  ASSERT_FALSE(first.parsed) << first.datosrecibidos;
  for (int round = 0; round < 10; ++round) {
    Record h = header_record("E000101");
    ASSERT_EQ(h.num(n::VLR_FACT(1)), Decimal(1000, 2));
    h.set(n::VLR_FACT(1), Decimal(0, 2));
    put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes());
    std::vector<std::thread> clients;
    for (int c = 0; c < 12; ++c)
      clients.emplace_back([&, c] {
        if (c == 6) {
          call("private-bill-number-save", datosh({kSession, kCompany, "\\CONTROL\\", "010000101"}));
        } else {
          call("account-header-editor", request("3", "8", "E000101"));
        }
      });
    for (std::thread& t : clients) t.join();
    Record after = header_record("E000101");
    EXPECT_EQ(after.num(n::VLR_FACT(1)), Decimal(1000, 2)) << round;
    EXPECT_EQ(after.str(n::OBSERV_NUM), fit("OBSERVACIONES DE LA CUENTA", 240)) << round;
  }
}

}  // namespace
}  // namespace ips::test
