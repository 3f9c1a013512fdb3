// remittance-file-import over HTTP: the key file of the temp folder read to
// its end (blank lines skipped, 4500 keys at most), the remittance created
// under the first free number or replaced, its invoices attached; unsafe and
// missing key files answered before anything is written.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/remittance_support.h"

namespace ips::test {
namespace {
using namespace remit;

// The answer gives no more than the remittance's number, so the tests read the stored remittance
// and the invoice headers back.
class RemittanceFileImport : public ListingDemoTest {
 protected:
  // Writes the file as NAME.TXT, while the import is sent the bare name. Binary mode lets the line
  // ends and NUL bytes of a test reach the file unchanged, and trunc replaces an earlier file of
  // that name.
  static void key_file(std::string_view name, const std::string& content) {
    const std::string path = local("C:\\ZELTRIO\\TEMP\\" + std::string(name) + ".TXT");
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
  }
  // Action "7" asks for a new remittance, " " for the replacement of `nro`. Of the fixed items the
  // tests meet 20300131 again as the sending date in the headers, and 7 and 88 as the counts
  // "0007" and "000088".
  static Response import(std::string_view action, std::string_view nro, std::string_view file) {
    return post("remittance-file-import",
                {{"datosh", datosh({kSession, kCompany, "01", action, nro, "800130907", "203001", "20300131",
                                    "CARGA DE ARCHIVO", "ADMI", "300131", "JEFE", "300201", "7", "88", "M", "S",
                                    file})}});
  }
  static std::vector<std::string> answer(const Response& r) {
    return trimmed(list_lines(r, "remittance-file-import"));
  }
  // The first `count` entries, counted from 1, each closed by "|" so that a blank letter or an
  // empty entry (" 000000") can be seen.
  static std::string table(const Record& r, size_t count) {
    std::string t;
    for (size_t i = 1; i <= count; ++i) t += r.str(e::factura(i)) + "|";
    return t;
  }
};

TEST_F(RemittanceFileImport, TheKeysFillTheTableInFileOrderAndTheInvoicesAreAttached) {
  // K000124 and K000125 already name 977, the number the import will end up with: 975 is asked
  // for, 975 and 976 are taken, so 977 is the first free one.
  put_invoices({{"K000123"}, {"K000124", 977}, {"K000125", 977, "20300115", "1", 860000001}});
  put_remittance(remittance("000975", {}));
  put_remittance(remittance("000976", {}));
  // The first character gives the letter and the last six digits the number, so "KB|1000125|"
  // becomes K000125; "A" alone becomes A000000, and "|123|" a blank letter with 000123. Fields
  // after the second are ignored, the empty, blank and NUL lines take no entry, and the repeated
  // K|123 takes one of its own.
  key_file("ENV000975",
           "K|123|\r\n\r\n" + std::string(40, ' ') + "\r\nK|000124|X|Y\r\nKB|1000125|\r\n" + std::string(3, '\0') +
               "\r\nA\r\n|123|\r\nK|123\r\n");
  EXPECT_EQ(answer(import("7", "000975", "ENV000975")), std::vector<std::string>{"\"000977\""});
  Record r = stored_remittance("000977");
  EXPECT_EQ(table(r, 7), "K000123|K000124|K000125|A000000| 000123|K000123| 000000|");
  EXPECT_EQ(r.str(e::factura(4500)), " 000000");
  EXPECT_EQ(r.str(e::CANT_CARP) + r.str(e::CANT_FOLIO), "0007000088");
  EXPECT_EQ(r.str(e::CONTADORES_RIPS), std::string(100, '0'));
  EXPECT_EQ(r.str(e::OBSERV), fit("CARGA DE ARCHIVO", 50));
  struct Row {
    const char* key;
    const char* envio;
    const char* fechaenv;
  };
  // Only K000123, which was in no remittance, gets the sending date; the two that already named
  // 977 show a blank one.
  for (Row row : {Row{"K000123", "000977", "20300131"}, Row{"K000124", "000977", "        "},
                  Row{"K000125", "000977", "        "}}) {
    Record h = header_record(row.key);
    EXPECT_EQ(h.str(n::ENVIO_NUM), row.envio) << row.key;
    EXPECT_EQ(h.str(n::FECHAENV_NUM), row.fechaenv) << row.key;
    EXPECT_EQ(h.str(n::SEGRIPS_NUM), "N") << row.key;
  }
}

TEST_F(RemittanceFileImport, AReplaceKeepsTheCountersAndMovesInvoicesOfOtherRemittances) {
  put_invoices({{"K000201", 981}, {"K000202", 982}});
  Record stored = remittance("000981", {"K000201", "K000999"});
  put_remittance(stored);
  // K000999 of the old table is not among these keys and must disappear. Bare \n line ends are
  // read like \r\n.
  key_file("REPLACE", "K|202|\nK|201|\n");
  EXPECT_EQ(answer(import(" ", "000981", "REPLACE")), std::vector<std::string>{"\"000981\""});
  Record r = stored_remittance("000981");
  EXPECT_EQ(table(r, 3), "K000202|K000201| 000000|");
  EXPECT_EQ(r.str(e::CONTADORES_RIPS), stored.str(e::CONTADORES_RIPS));
  // These two stretches outlive the replacement as well; the two bytes between them, 31728 and
  // 31729, are not compared.
  EXPECT_EQ(r.bytes(31710, 18), stored.bytes(31710, 18));
  EXPECT_EQ(r.bytes(31730, 1030), stored.bytes(31730, 1030));
  EXPECT_EQ(r.str(e::CANT_CARP) + r.str(e::CANT_FOLIO), "0007000088");
  EXPECT_EQ(header_record("K000202").str(n::ENVIO_NUM), "000981");
  EXPECT_EQ(header_record("K000202").str(n::FECHAENV_NUM), "20300131");
  EXPECT_EQ(header_record("K000201").str(n::ENVIO_NUM), "000981");
}

TEST_F(RemittanceFileImport, AReplaceOfAMissingRemittanceWritesNothing) {
  put_invoices({{"K000301"}});
  key_file("MISSING", "K|301|\n");
  ErrorPage p = error_page(import(" ", "000985", "MISSING").body);
  EXPECT_EQ(p.statuscode, "KQ-1");
  EXPECT_EQ(p.datosrecibidos, "01");
  EXPECT_EQ(p.programa_id, "remittance-file-import-NUM");
  EXPECT_FALSE(remittance_exists("000985"));
  EXPECT_EQ(header_record("K000301").str(n::ENVIO_NUM), "000000");
}

TEST_F(RemittanceFileImport, UnsafeOrMissingKeyFilesAreAnsweredBeforeAnythingIsWritten) {
  key_file("GOOD", "K|401|\n");
  const size_t before = records_of(kRemittances, rec::ARCHIVO_ENVIOS).size();
  struct Case {
    const char* item;
    const char* name;  // the name answered
  };
  // The name answered tells the two refusals apart: a name with a path, a drive or dots gets the
  // bare folder, a plain name without a file gets its full path.
  for (Case c : {Case{"..\\GOOD", "C:/ZELTRIO/TEMP/"}, Case{"SUB/GOOD", "C:/ZELTRIO/TEMP/"},
                 Case{"C:GOOD", "C:/ZELTRIO/TEMP/"}, Case{"..", "C:/ZELTRIO/TEMP/"},
                 Case{"NOSUCHFILE", "C:/ZELTRIO/TEMP/NOSUCHFILE.TXT"}}) {
    ErrorPage p = error_page(import("7", "000990", c.item).body);
    EXPECT_EQ(p.statuscode, "35") << c.item;
    EXPECT_EQ(std::string(rtrim(p.datosrecibidos)).substr(0, std::string(c.name).size()), c.name) << c.item;
    EXPECT_EQ(p.programa_id, "remittance-file-import") << c.item;
  }
  EXPECT_EQ(records_of(kRemittances, rec::ARCHIVO_ENVIOS).size(), before);
}

TEST_F(RemittanceFileImport, OnlyTheFirst4500KeysAreTaken) {
  std::string content;
  // One key more than the table holds. The test lays no headers for these keys, and they enter the
  // table all the same.
  for (long long k = 1; k <= 4501; ++k) content += "Q|" + std::to_string(k) + "|\r\n";
  key_file("BIG", content);
  EXPECT_EQ(answer(import("7", "000995", "BIG")), std::vector<std::string>{"\"000995\""});
  Record r = stored_remittance("000995");
  EXPECT_EQ(r.str(e::factura(1)), "Q000001");
  EXPECT_EQ(r.str(e::factura(4500)), "Q004500");
  EXPECT_EQ(r.str(e::contador_rips(1)), "0000000000") << "the table does not run over the counters";
}

// The same helpers under two client settings; this SetUpTestSuite hides the base one, so
// start_listing runs with them for this suite.
class RemittanceFileImportClient : public RemittanceFileImport {
 public:
  static void SetUpTestSuite() {
    start_listing({.settings = {{"remittance-rips-clients", "900123456"}, {"remittance-keeping-payer", "860000001"}}});
  }
};

TEST_F(RemittanceFileImportClient, AClientsInvoicesGetTheRipsMarkAndTheKeepingPayersStay) {
  // 996 and 997 exist, so asking for 996 gives 998. K000502 moves there from 996, while K000503
  // belongs to the payer 860000001 of the second setting and stays in 997, though its mark turns
  // to S too.
  put_invoices({{"K000501"}, {"K000502", 996}, {"K000503", 997, "20300115", "1", 860000001}});
  put_remittance(remittance("000996", {"K000502"}));
  put_remittance(remittance("000997", {"K000503"}));
  key_file("CLIENT", "K|501|\nK|502|\nK|503|\n");
  EXPECT_EQ(answer(import("7", "000996", "CLIENT")), std::vector<std::string>{"\"000998\""});
  struct Row {
    const char* key;
    const char* state;  // ENVIO_NUM, SEGRIPS_NUM, LISTARIPS
  };
  for (Row row : {Row{"K000501", "000998SN"}, Row{"K000502", "000998SN"}, Row{"K000503", "000997SN"}})
    EXPECT_EQ(header_record(row.key).str(n::ENVIO_NUM) + header_record(row.key).str(n::SEGRIPS_NUM) +
                  header_record(row.key).str(n::LISTARIPS),
              row.state)
        << row.key;
}

}  // namespace
}  // namespace ips::test
