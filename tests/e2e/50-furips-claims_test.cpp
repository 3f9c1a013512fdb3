// furips-invoice-sync and furips-patient-check over HTTP on the demo root: the
// invoice query, the claim assembly and update of the claim form, and the
// patient of a claim or an invoice with the copy of a claim.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/archivo-furips.h"
#include "records/archivo-pacientes.h"
#include "tests/e2e/invoice_header_support.h"

namespace ips::test {
namespace {
namespace fu = rec::furips;
namespace n = rec::numeracion;

// These tests drive two claim-form endpoints end to end: records are written straight into the
// claim, invoice-header and patient files, a request is posted, and both the answer and the stored
// bytes are checked. The put_ helpers lay the records, sync and check build the requests, and
// stored_claim reads the claim file back for comparison with an expected record. The option picks
// the branch of each endpoint, so most tests cover one option along with its failures.
constexpr const char* kSync = "furips-invoice-sync";
constexpr const char* kCheck = "furips-patient-check";
const std::string kPatients = demo::Writer::company(rec::ARCHIVO_PACIENTES.default_name);

// A claim with every byte a letter, so that a byte an endpoint should not
// touch shows, and its patient and accident.
Record claim(std::string_view key, std::string_view patient) {
  Record c(rec::ARCHIVO_FURIPS);
  // The fill has to come before the puts, which then overwrite their own fields. Letters repeat by
  // offset, so bytes 0 and 26 are both 'a'.
  for (size_t i = 0; i < c.size(); ++i) c.data()[i] = static_cast<char>('a' + i % 26);
  c.put(fu::LLAVE_FUR, key);
  c.put(fu::ID_PAC_FUR, patient);
  c.put(fu::FECHA_OCUR_FUR, "20300301");
  c.put(fu::HORA_OCUR_FUR, "1415");
  return c;
}
void put_claim(const Record& c) { put_record(kClaims, rec::ARCHIVO_FURIPS, c.bytes()); }
// Scans the whole claim file for the key. With no match the record comes back as constructed, all
// blanks, which the update test uses to show that no claim was written.
Record stored_claim(std::string_view key) {
  Record c(rec::ARCHIVO_FURIPS);
  for (const std::string& raw : records_of(kClaims, rec::ARCHIVO_FURIPS))
    if (raw.compare(0, 7, key) == 0) c.assign(raw);
  return c;
}
// The dates and event are fixed here because the invoice query test expects exactly these values
// back.
void put_account(std::string_view key, std::string_view patient) {
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(n::LLAVE_NUM, key);
  h.put(n::IDPAC_NUM, patient);
  h.put(n::FECHA_ING, "20300301");
  h.put(n::FECHA_RET, "20300305");
  h.put(n::TIPOEVENT_NUM, "02");
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes());
}
void put_patient(std::string_view id, std::string_view name) {
  Record p(rec::ARCHIVO_PACIENTES);
  p.initialize();
  p.put(rec::pacientes::COD, id);
  p.put(rec::pacientes::NOMBRE, name);
  put_record(kPatients, rec::ARCHIVO_PACIENTES, p.bytes());
}

class FuripsClaims : public ListingDemoTest {
 public:
  // The fixed clock makes the creation stamp of a copied claim predictable: 2025-03-03 is stored
  // as "250303".
  static void SetUpTestSuite() { start_listing({.settings = {{"test-clock", "20250303101500"}}}); }

 protected:
  // Joins the items with "|" and adds nothing after the last one, so a test can post text that
  // simply stops early, as the blanking case of the update does.
  static Response sync(std::initializer_list<std::string_view> items) {
    std::vector<std::string_view> all{kSession, kCompany, "01"};
    all.insert(all.end(), items.begin(), items.end());
    std::string d;
    for (size_t i = 0; i < all.size(); ++i) d += (i ? "|" : "") + std::string(all[i]);
    return post(kSync, {{"datosh", d}});
  }
  // Always sends all four items; those left out go as empty text.
  static Response check(std::string_view option, std::string_view key, std::string_view new_key = "",
                        std::string_view op = "") {
    return post(kCheck, {{"datosh", datosh({kSession, kCompany, "01", option, key, new_key, op})}});
  }
};

TEST_F(FuripsClaims, TheInvoiceQueryAnswersThePatientDatesAndEventOfTheAccount) {
  put_account("S000041", "10203*4050");
  // An empty or unknown option falls back to the query just like "1".
  for (const char* op : {"1", "", "9", "A"}) {
    const std::vector<std::string> l = trimmed_list_lines(sync({op, "S000041"}), kSync);
    ASSERT_EQ(l.size(), 3u) << op;
    EXPECT_EQ(l[0], "{\"CONSULTA\":[");
    EXPECT_EQ(l[1], "{\"IDPACNUM\":\"10203*4050     \",\"FECHAINGNUM\":\"20300301\",\"FECHARETNUM\":\"20300305\","
                    "\"TIPOEVENTONUM\":\"02\"}");
    // 68 characters of braces, names and quotes plus values of 15, 8, 8 and 2 make 101.
    EXPECT_EQ(l[1].size(), 101u);
    EXPECT_EQ(l[2], "]}");
  }
  expect_error_page(sync({"1", "S000099"}), "KQ-1", "01", kSync);
}

TEST_F(FuripsClaims, TheClaimUpdateWritesTheSevenFieldsOnly) {
  put_claim(claim("S000041", "1020304050"));
  const Record before = stored_claim("S000041");
  put_account("S000042", "1");  // an invoice without a claim
  const std::string address(45, 'D');
  const std::vector<std::string> no_lines{"00|furips-invoice-sync"};
  // The five items after the key (OPER, ID, two dates and "01") only hold their positions: the
  // expected record below takes none of them. The seven stored values start at "ABC123".
  EXPECT_EQ(filled_lines_of(sync({"3", "S000041", "OPER", "ID", "20300101", "20300102", "01", "ABC123", address, "U",
                                  "11001", "20300303", "0930", "110010001001"})
                                .body),
            no_lines);
  Record want = before;
  want.put(fu::PLACA_AMB_FUR, "ABC123");
  want.put(fu::DIR_OCUR_FUR, address);  // cut to 40
  want.put(fu::ZONA_OCUR_FUR, "U");
  want.put(fu::CIUDAD_OCUR_FUR, "11001");
  want.put(fu::FECHA_REMI_FUR, "20300303");
  want.put(fu::HORA_REMI_FUR, "0930");
  want.put(fu::COD_IPS_REMI_FUR, "110010001001");
  // Comparing the full record, letters included, catches a write to any byte outside the seven
  // fields.
  EXPECT_EQ(stored_claim("S000041").bytes(), want.bytes());

  // Posted text that stops after the key blanks the seven, digits included.
  EXPECT_EQ(filled_lines_of(sync({"3", "S000041"}).body), no_lines);
  for (const Field& fld : {fu::PLACA_AMB_FUR, fu::DIR_OCUR_FUR, fu::ZONA_OCUR_FUR, fu::CIUDAD_OCUR_FUR,
                           fu::FECHA_REMI_FUR, fu::HORA_REMI_FUR, fu::COD_IPS_REMI_FUR})
    EXPECT_EQ(stored_claim("S000041").str(fld), std::string(fld.width, ' '));
  EXPECT_EQ(stored_claim("S000041").str(fu::ID_PAC_FUR), before.str(fu::ID_PAC_FUR));

  // The invoice header of S000042 is not enough: the update needs an existing claim and does not
  // create one.
  expect_error_page(sync({"3", "S000042", "OPER"}), "KQ-1", "01", kSync);
  EXPECT_TRUE(stored_claim("S000042").bytes().find_first_not_of(' ') == std::string::npos);
}

TEST_F(FuripsClaims, TheClaimAssemblyAnswersSuccessAndStoresNothing) {
  const size_t claims = records_of(kClaims, rec::ARCHIVO_FURIPS).size();
  EXPECT_EQ(trimmed_list_lines(sync({"2", "S000077", "OPER", "1020304050", "20300101", "20300102", "01"}), kSync),
            (std::vector<std::string>{"{\"CONSULTA\":[", "{\"EXITOSO\":\"00\"}", "]}"}));
  EXPECT_EQ(records_of(kClaims, rec::ARCHIVO_FURIPS).size(), claims);
  // Without the claim file the assembly fails with status 35, file not found, so it does open the
  // file although it stores nothing.
  remove_file(kClaims);
  ErrorPage e = error_page(sync({"2", "S000077"}).body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_NE(e.datosrecibidos.find("KQ-FURIP.DAT"), std::string::npos);
  EXPECT_EQ(e.programa_id, kSync);
}

TEST_F(FuripsClaims, TheQueriesAnswerThePatientOfAClaimOrAnInvoice) {
  // S000041 is on both files with different patients, 1020304050 in the claim and 77 in the
  // header, so the answer reveals which file was read. S000043 has only a claim and S000044 only a
  // header.
  put_claim(claim("S000041", "1020304050"));
  put_claim(claim("S000043", "99"));
  put_account("S000041", "77");
  put_account("S000044", "1020304050");
  put_patient("1020304050", "GOMEZ          PEREZ          ANA         MARIA");
  const std::string name = fit("GOMEZ          PEREZ          ANA         MARIA", 54);
  auto object = [](std::string_view id, std::string_view date, std::string_view time, std::string_view nm) {
    return "{\"IDPACFUR\":\"" + fit(id, 15) + "\",\"FECHAOCURFUR\":\"" + fit(date, 8) + "\",\"HORAOCURFUR\":\"" +
           fit(time, 4) + "\",\"DESCRIPPACI\":\"" + fit(nm, 54) + "\"}";
  };
  struct Case {
    const char* option;
    const char* key;
    std::string object;
  };
  // Option "2" reads the invoice header and leaves the accident date and time blank; the other
  // options shown read the claim. Patient 99 or 77, not on the patient file, still gives a normal
  // answer with a fixed text as the name.
  for (const Case& c : {Case{"1", "S000041", object("1020304050", "20300301", "1415", name)},
                        Case{"", "S000041", object("1020304050", "20300301", "1415", name)},
                        Case{"A", "S000043", object("99", "20300301", "1415", "PACIENTE NO EXISTE")},
                        Case{"2", "S000044", object("1020304050", "", "", name)},
                        Case{"2", "S000041", object("77", "", "", "PACIENTE NO EXISTE")}}) {
    // One line precedes the list here, so the JSON starts at l[1].
    const std::vector<std::string> l = filled_lines_of(check(c.option, c.key).body);
    ASSERT_EQ(l.size(), 4u) << c.option << c.key;
    EXPECT_EQ(l[1], "{\"CONSULTA\":[");
    EXPECT_EQ(l[2], c.object) << c.option << c.key;
    // 67 characters of markup plus values of 15, 8, 4 and 54 make 148.
    EXPECT_EQ(l[2].size(), 148u);
    EXPECT_EQ(l[3], "]}");
  }
  expect_error_page(check("1", "S000044"), "KQ-1", "01", kCheck);  // an invoice, no claim
  expect_error_page(check("2", "S000043"), "KQ-1", "01", kCheck);  // a claim, no invoice
}

TEST_F(FuripsClaims, TheCopyStoresTheClaimUnderTheNewKeyWithItsCreationStamp) {
  put_claim(claim("S000041", "1020304050"));
  put_claim(claim("S000050", "55"));
  const Record source = stored_claim("S000041");
  EXPECT_EQ(trimmed_list_lines(check("3", "S000041", "S000060", "JEFE"), kCheck),
            (std::vector<std::string>{"{\"CONSULTA\":[", "{\"EXITOSO\":\"00\"}", "]}"}));
  // Only the key, the operator and the date may differ from the source; the remaining letters must
  // be carried over byte for byte.
  Record want = source;
  want.put(fu::LLAVE_FUR, "S000060");
  want.put(fu::OPER_ELAB_FUR, "JEFE");
  // Six digits of year, month and day, padded with two blanks to the field's eight.
  want.put(fu::FECHA_ELAB_FUR, "250303  ");
  EXPECT_EQ(stored_claim("S000060").bytes(), want.bytes());
  EXPECT_EQ(stored_claim("S000041").bytes(), source.bytes());

  // A new key already on file is the claim file's "22"; nothing changes.
  const Record taken = stored_claim("S000050");
  ErrorPage e = error_page(check("3", "S000041", "S000050", "JEFE").body);
  EXPECT_EQ(e.statuscode, "22");
  EXPECT_EQ(e.programa_id, kCheck);
  EXPECT_EQ(stored_claim("S000050").bytes(), taken.bytes());
  // Copying a claim onto its own key is refused as a duplicate too.
  e = error_page(check("3", "S000041", "S000041", "JEFE").body);
  EXPECT_EQ(e.statuscode, "22");
  // A missing source is reported as KQ-1, unlike the "22" of a taken target key.
  expect_error_page(check("3", "S000099", "S000070"), "KQ-1", "01", kCheck);
}

}  // namespace
}  // namespace ips::test
