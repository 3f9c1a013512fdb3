// The journal entry delete over HTTP on the demo root: the lot of the
// invoice's prefix, one entry per request, the listed companies' lot, the
// keys that name no voucher, and the errors of its older build.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "records/movimiento-diario.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {

namespace mv = rec::movimiento_diario;
const char* kId = "journal-entry-delete";
const std::string kJournal = demo::Writer::company("\\CONTROL\\KQ-ARCHMOV.DAT");

Record line(std::string_view voucher11, std::string_view account = "13050500001") {
  Record r(rec::MOVIMIENTO_DIARIO);
  r.initialize();
  r.put(mv::CUENTA, account);
  r.put(mv::COMPROBANTE, voucher11);
  r.put(mv::FECHA, "241216");
  return r;
}

// The vouchers of the journal, by alternate key 1, in key order.
std::vector<std::string> vouchers() {
  std::vector<std::string> out;
  for (const std::string& raw : records_of(kJournal, rec::MOVIMIENTO_DIARIO)) {
    Record r(rec::MOVIMIENTO_DIARIO);
    r.assign(raw);
    if (r.get(mv::ULTIMO_MARCA) != "99999999") out.emplace_back(r.get(mv::COMPROBANTE));
  }
  std::sort(out.begin(), out.end());
  return out;
}

void journal(std::initializer_list<const char*> entries) {
  std::vector<std::string> raw;
  int n = 0;
  for (const char* e : entries) raw.emplace_back(line(e, "1305050000" + std::to_string(n++ % 10)).bytes());
  write_records(kJournal, rec::MOVIMIENTO_DIARIO, raw);
}

class JournalEntryDelete : public DemoTest {
 protected:
  static std::string remove(std::string_view invoice) {
    return std::string(rtrim(call(kId, datosh({kSession, kCompany, "XX", invoice})).body));
  }
};

// One entry a request, the first of the voucher along the key; the
// voucher's last request finds nothing and answers "00" all the same.
TEST_F(JournalEntryDelete, OneEntryPerRequest) {
  journal({"5012345 003", "5012345 001", "5012345 002", "5012346 001"});
  EXPECT_EQ(remove("A012345"), "00");
  EXPECT_EQ(vouchers(), (std::vector<std::string>{"5012345 002", "5012345 003", "5012346 001"}));
  EXPECT_EQ(remove("A012345"), "00");
  EXPECT_EQ(remove("A012345"), "00");
  EXPECT_EQ(vouchers(), (std::vector<std::string>{"5012346 001"}));
  EXPECT_EQ(remove("A012345"), "00");
  EXPECT_EQ(vouchers(), (std::vector<std::string>{"5012346 001"}));
}

// The lot by the prefix letter; a letter outside the table, and a voucher
// number of six characters, delete nothing.
TEST_F(JournalEntryDelete, LotOfThePrefix) {
  struct Case {
    const char* invoice;
    const char* deleted;  // "" none
  } cases[] = {
      {"P012345", "4012345 001"}, {"T012345", "3012345 001"}, {"B712345", "5B12345 001"},
      {"Z012345", "5Z12345 001"}, {"C012345", ""},            {"E012345", ""},
      {"U012345", ""},            {"a012345", ""},            {"1012345", ""},
      {"A123456", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.invoice);
    journal({"4012345 001", "3012345 001", "5B12345 001", "5Z12345 001", "50123456001", "5012345 009"});
    const std::vector<std::string> before = vouchers();
    EXPECT_EQ(remove(c.invoice), "00");
    std::vector<std::string> want = before;
    if (*c.deleted) want.erase(std::find(want.begin(), want.end(), c.deleted));
    EXPECT_EQ(vouchers(), want);
  }
}

// Nothing to delete: an empty journal answers "00".
TEST_F(JournalEntryDelete, EmptyJournalAndErrors) {
  write_records(kJournal, rec::MOVIMIENTO_DIARIO, {});
  EXPECT_EQ(remove("A012345"), "00");
  remove_file(kJournal);
  EXPECT_EQ(remove("A012345"),
            "35|" + fit("\\\\DEMO\\DATOS\\EMPRESA\\CONTROL\\KQ-ARCHMOV.DAT", 100) + "|account-number-scan");
  // A company directory longer than 21 is cut to 21 (whose company
  // record is missing here).
  journal({"5012345 001"});
  EXPECT_EQ(rtrim(call(kId, datosh({kSession, "EMPRESAXXXXXXXXXXXXXXYYY", "XX", "A012345"})).body),
            "35|" + fit("\\\\DEMO\\DATOS\\EMPRESAXXXXXXXXXXXXXX\\CONTROL\\KQ-ARCHUSU.DAT", 100) +
                "|account-number-scan");
  // No session: the notice of the older page set.
  const std::string other = "999999999999999ABCDEFGHIJKLMN";
  EXPECT_EQ(rtrim(call(kId, datosh({other, kCompany, "XX", "A012345"})).body),
            fit("Sesion no Valida!", 50) + "| " + fit(other, 50) + "| Kq");
  EXPECT_EQ(vouchers(), (std::vector<std::string>{"5012345 001"}));
}

// The companies of lot-from-number-companies take the lot's second
// character from the invoice number.
class JournalEntryDeleteListed : public JournalEntryDelete {
 public:
  static void SetUpTestSuite() { start_demo({.settings = {{"lot-from-number-companies", "800000001, 900123456"}}}); }
};

TEST_F(JournalEntryDeleteListed, LotFromTheInvoiceNumber) {
  journal({"5712345 001", "5012345 001", "5B12345 001"});
  EXPECT_EQ(remove("A712345"), "00");
  EXPECT_EQ(remove("B712345"), "00");
  EXPECT_EQ(vouchers(), (std::vector<std::string>{"5012345 001", "5B12345 001"}));
}

}  // namespace
}  // namespace ips::test
