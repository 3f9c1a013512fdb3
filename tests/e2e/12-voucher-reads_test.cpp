// The voucher endpoints of the invoice header editor over HTTP on the demo
// root: private-bill-number-save (the private-patient invoice header from a
// voucher), billed-drug-list and voucher-record-read.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "vouchers/voucher_file.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-usunet.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "tests/e2e/invoice_header_support.h"
#include "tests/e2e/store_support.h"
#include "tools/ips-data/demo-voucher.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace n = rec::numeracion;
namespace fs = rec::factura_servicios;

// Puts vouchers into the demo's class files, calls three endpoints over HTTP and checks both the
// answer and what is left on disk. The helpers voucher(), line() and store() build a record in
// memory and then write it, so a line added after store() does not reach the endpoint. Each
// fixture wraps one endpoint: one writes an invoice header from a voucher, one lists a patient's
// billed drugs, one only reads. The third character of a voucher key picks the class file, and
// several tests turn on that rule or break it on purpose.
std::string voucher_file(std::string_view key) { return demo::Writer::company(voucher_file_relative(key)); }

// The operator is set to OPE2 so that a header written from such a voucher can be told from one
// written from the demo's own voucher, which gives ADMI.
Record voucher(std::string_view key, std::string_view invoice, std::string_view patient = "1012345678",
               std::string_view date = "20240311") {
  Record v = demo::demo_voucher(key, date, invoice, patient);
  v.put(fs::OPER_ELAB, "OPE2");
  return v;
}
// Amounts are given in hundredths: a quantity of 250 is 2.50 and a value of 30000 is 300.00. The
// line number n counts from 1.
void line(Record& v, int n, std::string_view article, std::string_view batch, long long quantity_cents,
          long long value_cents) {
  v.put(fs::ART(n), article);
  v.put(fs::COD_LOTE(n), batch);
  v.set(fs::CANT(n), Decimal(quantity_cents, 2));
  v.set(fs::VLR(n), Decimal(value_cents, 2));
}
// With no file given, the voucher goes where its key points. Naming a file puts it somewhere its
// key does not lead, which the misplaced voucher cases need.
void store(const Record& v, std::string file = "") {
  put_record(file.empty() ? voucher_file(v.get(fs::LLAVE)) : file, rec::FACTURA_SERVICIOS, v.bytes());
}
void article(std::string_view code, std::string_view name, std::string_view vat) {
  Record a(rec::MAESTRO_ARTICULOS);
  a.initialize();
  a.put(rec::maesart::ARTICULO, code);
  a.put(rec::maesart::ART_DESCRIPCION, name);
  a.put(rec::maesart::ART_IVA, vat);
  put_record(demo::Writer::company(rec::MAESTRO_ARTICULOS.default_name), rec::MAESTRO_ARTICULOS, a.bytes());
}

// ---- private-bill-number-save -------------------------------------------------------

class PrivateBillNumberSave : public ListingDemoTest {
 protected:
  static Response save(std::string_view key) {
    // An item MAS follows the key; none of the answers expected in these tests carries it.
    return call("private-bill-number-save", datosh({kSession, kCompany, "\\CONTROL\\", key, "MAS"}));
  }
  static void expect_answer(const Response& r, std::string_view key, std::string_view invoice) {
    // The list goes by the name invoice-print-header, not by the endpoint that was called, while
    // error pages do carry the endpoint's own name.
    std::vector<std::string> lines = list_lines(r, "invoice-print-header");
    ASSERT_EQ(lines.size(), 4u) << r.body;
    EXPECT_EQ(lines[0], "{\"COMPROBANTES\":[");
    EXPECT_EQ(lines[1], "{\"COMPROBANTE\":\"" + std::string(key) + "\",\"LLAVE_NUM\":\"" + std::string(invoice) + "\"},");
    // A blank entry of nine and seven spaces closes the list. It has no comma after it, which
    // keeps the whole valid JSON, and it makes the parsed count two for one voucher.
    EXPECT_EQ(lines[2], "{\"COMPROBANTE\":\"         \",\"LLAVE_NUM\":\"       \"}");
    EXPECT_EQ(lines[3], "]}");
    EXPECT_EQ(json::parse(list_json(r))["COMPROBANTES"].size(), 2u);
  }
  static void expect_error(const Response& r, const char* code, const std::string& text) {
    ErrorPage e = error_page(r.body);
    EXPECT_EQ(e.statuscode, code) << r.body;
    EXPECT_EQ(e.datosrecibidos, text);
    EXPECT_EQ(e.programa_id, "private-bill-number-save");
  }
};

TEST_F(PrivateBillNumberSave, ANewHeaderIsAPrivateInvoiceOfTheVoucher) {
  // The demo voucher 010000101: third party 123 (not on file), the demo
  // patient, one line of 10.50 of an article without VAT.
  ASSERT_TRUE(stored_header("E000101").empty());
  expect_answer(save("010000101"), "010000101", "E000101");
  // The expected header is built from initial values and compared as a whole, so a field the
  // endpoint fills beyond those set here fails the test too.
  Record want(rec::ARCHIVO_NUMERACION);
  want.initialize();
  want.put(n::LLAVE_NUM, "E000101");
  want.put(n::CONVENIO_NUM, "CL");
  want.put(n::ESTADO_NUM, "1");
  // The third party 123 is padded with zeros to ten digits; its absence from the file does not
  // stop the save.
  want.put(n::NIT_NUM, "0000000123");
  // Surnames take 15 places each and the given name 10, which makes a name of 40 characters.
  want.put(n::PACIENTE_NUM, fit("GOMEZ", 15) + fit("PEREZ", 15) + fit("JUAN", 10));
  want.put(n::IDPAC_NUM, "1012345678");
  for (const Field& f : {n::FECHA_ING, n::FECHA_RET, n::FECHA_PRE, n::FECHACRE_NUM}) want.put(f, "20240311");
  want.put(n::OBSERV_NUM, "FACTURA PARTICULAR");
  want.put(n::ANO_FACT(1), "2024");
  want.put(n::MES_FACT(1), "03");
  want.set(n::VLR_FACT(1), Decimal(1000, 2));  // 10.50 in whole units
  want.put(n::OPER_NUM, "ADMI");
  EXPECT_EQ(stored_header("E000101"), std::string(want.bytes()));
}

TEST_F(PrivateBillNumberSave, AnExistingHeaderTakesTheVoucherFieldsAndKeepsTheRest) {
  // The first save only creates the header. The fields changed by hand below then show which
  // values a second save overwrites and which it leaves.
  ASSERT_EQ(save("010000101").status, 200);
  Record h = header_record("E000101");
  h.put(n::ESTADO_NUM, "2");
  h.put(n::HAB_NUM, "H-01");
  h.put(n::OBSERV_NUM, "CAMBIADA");
  h.set(n::VLR_FACT(2), Decimal(777, 2));
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes());
  // A second voucher of the invoice: another payer, patient and date.
  article("0201IVAUNO", "ARTICULO CON IVA", "1");
  Record v = voucher("010000102", "E000101", "52987654", "20240415");
  // Lines of 100.50 and 20.25. Only the first uses the article stored above with VAT flag 1.
  line(v, 1, "0201IVAUNO", "", 100, 10050);
  line(v, 2, "0101ACETAMINOF", "", 100, 2025);
  store(v);
  expect_answer(save("010000102"), "010000102", "E000101");
  Record got = header_record("E000101");
  // The payer now comes from the second voucher, again padded to ten digits, in place of
  // 0000000123.
  EXPECT_EQ(got.str(n::NIT_NUM), "0800130907");
  EXPECT_EQ(got.str(n::IDPAC_NUM), fit("52987654", 15));
  for (const Field& f : {n::FECHA_ING, n::FECHA_RET, n::FECHA_PRE, n::FECHACRE_NUM})
    EXPECT_EQ(got.str(f), "20240415") << f.name;
  EXPECT_EQ(got.str(n::MES_FACT(1)), "04");
  // The lines alone add up to 120.75, so the expected 139.10 also contains tax. The 10.00 of the
  // first voucher is replaced, not added to.
  EXPECT_EQ(got.num(n::VLR_FACT(1)), Decimal(13910, 2));  // the second voucher's value alone
  EXPECT_EQ(got.str(n::OPER_NUM), "OPE2");
  // Kept: state, description, the patient's name, observations, the rest.
  EXPECT_EQ(got.str(n::ESTADO_NUM), "2");
  // The name stays that of the first patient although the identification above is now the second
  // one's.
  EXPECT_EQ(got.str(n::PACIENTE_NUM), h.str(n::PACIENTE_NUM));
  EXPECT_EQ(got.str(n::OBSERV_NUM), fit("CAMBIADA", 240));
  EXPECT_EQ(got.str(n::HAB_NUM), "H-01");
  EXPECT_EQ(got.num(n::VLR_FACT(2)), Decimal(777, 2));
  EXPECT_EQ(got.str(n::CONVENIO_NUM), "CL");
}

TEST_F(PrivateBillNumberSave, ThePatientsNameOfANewHeader) {
  namespace p = rec::pacientes;
  const std::string patients = demo::Writer::company(rec::ARCHIVO_PACIENTES.default_name);
  struct Case {
    const char* id;
    const char* first;
    const char* second;
    std::string want;
  };
  // With no first name the second one takes the ten places. MAXIMILIANOS has twelve letters and
  // loses the last two. A null first name means that no patient record is stored, and the header
  // is still written, with a blank name.
  const Case cases[] = {
      {"70000001", "", "MARIA", fit("LOPEZ", 15) + fit("DIAZ", 15) + fit("MARIA", 10)},
      {"70000002", "MAXIMILIANOS", "", fit("LOPEZ", 15) + fit("DIAZ", 15) + "MAXIMILIAN"},
      {"70000003", nullptr, nullptr, std::string(40, ' ')},  // not on file
  };
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    if (c.first) {
      Record r(rec::ARCHIVO_PACIENTES);
      r.initialize();
      r.put(p::COD, c.id);
      r.put(p::_1ER_APEL, "LOPEZ");
      r.put(p::_2DO_APEL, "DIAZ");
      r.put(p::_1ER_NOM, c.first);
      r.put(p::_2DO_NOM, c.second);
      put_record(patients, rec::ARCHIVO_PACIENTES, r.bytes());
    }
    // Each case gets its own voucher and invoice, 010000200 with E000200 for the first, so every
    // save creates a header and none updates an earlier one.
    std::string key = "0100002" + digits(k, 2), invoice = "E0002" + digits(k, 2);
    ++k;
    store(voucher(key, invoice, c.id));
    expect_answer(save(key), key, invoice);
    EXPECT_EQ(header_record(invoice).str(n::PACIENTE_NUM), c.want);
  }
}

TEST_F(PrivateBillNumberSave, TheVoucherFileOfTheClassAndTheRefusals) {
  // The class digit is the key's third character's low four bits.
  store(voucher("01A000103", "E000103"));
  // The letter A is 0x41, whose low four bits are 1, so a letter in the third place shares a file
  // with the digit 1.
  EXPECT_EQ(voucher_file("01A000103"), demo::Writer::company("\\CONTROL\\KQ-FACSA-1.DAT"));
  expect_answer(save("01A000103"), "01A000103", "E000103");
  // Not on file (a voucher of class 1 kept in the class 0 file is not found).
  store(voucher("011000104", "E000104"), demo::Writer::company("\\CONTROL\\KQ-FACSA-0.DAT"));
  expect_error(save("011000104"), "KQ-1", "01");
  // A voucher that is not found must not leave a half-made header behind.
  EXPECT_TRUE(stored_header("E000104").empty());
  // An invoice that is no private-patient invoice: nothing touched.
  const std::string a = stored_header("A000041");
  // This voucher is on file, so the code is 97 and not the 01 of a missing one.
  expect_error(save("010000041"), "KQ-1", "97");
  EXPECT_EQ(stored_header("A000041"), a);
  // A missing class file.
  remove_file(demo::Writer::company("\\CONTROL\\KQ-FACSA-4.DAT"));
  expect_error(save("014000001"), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACSA-4.DAT");
}

TEST_F(PrivateBillNumberSave, TheFrameNamesItsWebFilesByTheirDescriptions) {
  const std::string usunet = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
  remove_file(usunet);
  // The answer gives the file's description where a missing class file, in the test above, is
  // named by its path.
  expect_error(save("010000101"), "35", "ARCHIVO-USUNET");
  // The failed request must not create the file.
  EXPECT_FALSE(files::file_exists(usunet));
}

// ---- billed-drug-list -------------------------------------------------------------------

class BilledDrugList : public ListingDemoTest {
 protected:
  static Response list(std::string_view patient, std::string_view invoice) {
    return call("billed-drug-list", datosh({kSession, kCompany, "\\CONTROL\\", patient, invoice}));
  }
  // The entries of the list (the closing blank entry left out).
  static json entries(const Response& r) {
    json a = json::parse(list_json(r))["MEDICAMENTOS"];
    // The closing entry is checked before it is dropped, so a list cut short fails here and does
    // not pass as a shorter result.
    EXPECT_EQ(a.back()["ARTICULO"], std::string(21, ' '));
    a.erase(a.size() - 1);
    return a;
  }
  static std::string key(std::string_view article, std::string_view batch) {
    // Article and batch together fill 21 places, the same width as the blank ARTICULO of the
    // closing entry.
    return fit(article, 17) + fit(batch, 4);
  }
};

TEST_F(BilledDrugList, TheDemoPatientsDrugsWithTheVouchersDiscount) {
  // Lines of 3000.00 and 1000.00, discount 400.00: the factor 0.9000.
  Response r = list("1012345678", "A000041");
  std::vector<std::string> lines = list_lines(r, "voucher-entry-support");
  ASSERT_EQ(lines.size(), 5u) << r.body;
  EXPECT_EQ(lines[0], "{\"MEDICAMENTOS\":[");
  // Quantity and value are 16 characters wide with the sign in the last place, a blank when
  // positive. That is why 10.00 is followed by a space.
  EXPECT_EQ(lines[1], "{\"ARTICULO\":\"" + key("0101ACETAMINOF", "L001") + "\",\"DESCRIPCION\":\"" +
                          fit("ACETAMINOFEN 500 MG TABLETA", 30) + "\",\"LABORATORIO\":\"" +
                          fit("LABORATORIO DEMO", 20) + "\",\"REF\":\"ACE500    \",\"CANTIDAD\":\"" +
                          fit("", 10) + "10.00 \",\"VALOR\":\"" + fit("", 8) + "2700.00 \",\"COD_BARRAS\":\"" +
                          fit("7702001001001", 15) + "\"},");
  // The fields have fixed widths, so the length of an entry, its trailing comma included, does not
  // depend on its contents.
  EXPECT_EQ(lines[1].size(), 228u);
  EXPECT_EQ(lines[3], "{\"ARTICULO\":\"" + fit("", 21) + "\",\"DESCRIPCION\":\"" + fit("", 30) +
                          "\",\"LABORATORIO\":\"" + fit("", 20) + "\",\"REF\":\"" + fit("", 10) + "\",\"CANTIDAD\":\"" +
                          fit("", 16) + "\",\"VALOR\":\"" + fit("", 16) + "\",\"COD_BARRAS\":\"" + fit("", 15) + "\"}");
  EXPECT_EQ(lines[4], "]}");
  json e = entries(r);
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[1]["ARTICULO"], key("0101AMOXICILIN", "L007"));
  EXPECT_EQ(e[1]["VALOR"], fit("", 9) + "900.00 ");
  EXPECT_EQ(e[1]["CANTIDAD"], fit("", 11) + "2.00 ");
  EXPECT_EQ(e[1]["DESCRIPCION"], fit("AMOXICILINA 500 MG, CAPSULA", 30));
  EXPECT_EQ(e[1]["REF"], fit("", 10));
}

TEST_F(BilledDrugList, LinesGatherPerArticleAndBatchOverVouchersAndClassFiles) {
  const std::string patient = "52987654";
  Record a = voucher("010000301", "A000300", patient);
  line(a, 1, "0101ACETAMINOF", "L001", 100, 30000);
  line(a, 2, "0101ACETAMINOF", "L002", 100, 10000);
  line(a, 3, "0101ACETAMINOF", "L001", 0, 5000);  // no quantity: not listed, but in the total
  a.set(fs::VALOR_DES, Decimal(10000, 2));        // T = 450.00: factor (450 - 100) / 450 = 0.7778
  line(a, 31, "0101ACETAMINOF", "L001", 100, 99900);  // past line 30: neither listed nor counted
  store(a);
  Record b = voucher("010000302", "A000300", patient);  // a second voucher, full values
  line(b, 1, "0101ACETAMINOF", "L001", 250, 1000);
  // This article is not on file and the value is negative. The line is still listed, with
  // asterisks for the description and a blank bar code.
  line(b, 2, "9999NOEXISTE", "", 100, -5000);
  store(b);
  Record other = voucher("010000303", "A000399", patient);  // another invoice
  line(other, 1, "0101ACETAMINOF", "L001", 100, 1000);
  store(other);
  // Patient and invoice both match, so only the class digit 1 in the key keeps this voucher out of
  // the list.
  Record supplies = voucher("011000304", "A000300", patient);  // class 1: no drug voucher
  line(supplies, 1, "0101ACETAMINOF", "L001", 100, 1000);
  store(supplies);
  // The third character of the key is 0, and the voucher counts although it lies in another class
  // file. Its 1.00 of quantity and of value are part of the totals expected below.
  Record stray = voucher("020000305", "A000300", patient);  // a class-0 voucher kept in the class 7 file
  line(stray, 1, "0101ACETAMINOF", "L001", 100, 100);
  store(stray, demo::Writer::company("\\CONTROL\\KQ-FACSA-7.DAT"));

  json e = entries(list(patient, "A000300"));
  ASSERT_EQ(e.size(), 3u) << e.dump();
  EXPECT_EQ(e[0]["ARTICULO"], key("0101ACETAMINOF", "L001"));
  EXPECT_EQ(e[0]["CANTIDAD"], fit("", 11) + "4.50 ");        // 1 + 2.50 + 1
  EXPECT_EQ(e[0]["VALOR"], fit("", 9) + "244.34 ");          // 233.34 + 10.00 + 1.00
  EXPECT_EQ(e[1]["ARTICULO"], key("0101ACETAMINOF", "L002"));
  // 100.00 times the rounded factor 0.7778; batch L002 stays apart from L001 of the same article.
  EXPECT_EQ(e[1]["VALOR"], fit("", 10) + "77.78 ");
  EXPECT_EQ(e[2]["ARTICULO"], key("9999NOEXISTE", ""));
  EXPECT_EQ(e[2]["DESCRIPCION"], std::string(30, '*'));
  // A negative amount carries its minus sign behind the digits, in the place that is blank for
  // positive ones.
  EXPECT_EQ(e[2]["VALOR"], fit("", 10) + "50.00-");
  EXPECT_EQ(e[2]["COD_BARRAS"], fit("", 15));
}

TEST_F(BilledDrugList, DiscountFactors) {
  struct Case {
    std::vector<long long> values;
    long long discount;
    std::vector<const char*> want;
  };
  // The factor is rounded to four decimals before it is applied: (300 - 100) / 300 becomes 0.6667,
  // and 300.00 gives 200.01, not 200.00. A negative discount does not raise the values. Where the
  // lines cancel out there is no total to divide by, and they keep their full values.
  const Case cases[] = {
      {{30000, 10000}, 10000, {"225.00 ", "75.00 "}},
      {{30000}, 10000, {"200.01 "}},
      {{30000}, 0, {"300.00 "}},
      {{30000}, -5000, {"300.00 "}},
      {{10000, -10000}, 5000, {"100.00 ", "100.00-"}},  // no total: no discount
      {{0}, 0, {""}},                                   // a zero sum: blanks
  };
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(k);
    const std::string patient = "8000000" + digits(k, 2), invoice = "A0004" + digits(k, 2);
    Record v = voucher("0100004" + digits(k, 2), invoice, patient);
    ++k;
    // Each line gets a batch of its own, B000, B001 and so on; with equal batches the lines would
    // gather into one entry.
    for (size_t i = 0; i < c.values.size(); ++i)
      line(v, static_cast<int>(i) + 1, "0101ACETAMINOF", "B" + digits(static_cast<long long>(i), 3), 100,
           c.values[i]);
    // The discount is written through a signed description of the same bytes, so that the case of
    // -50.00 keeps its sign on file.
    v.set(Field{fs::VALOR_DES.offset, fs::VALOR_DES.width, Kind::Signed, 2}, Decimal(c.discount, 2));
    store(v);
    json e = entries(list(patient, invoice));
    ASSERT_EQ(e.size(), c.want.size());
    for (size_t i = 0; i < c.want.size(); ++i) {
      const std::string value = c.want[i];
      // Values are right-aligned in 16 places, so the empty string of the last case stands for
      // sixteen blanks.
      EXPECT_EQ(e[i]["VALOR"], std::string(16 - value.size(), ' ') + value) << i;
    }
  }
}

TEST_F(BilledDrugList, NothingToListAndAMissingClassFile) {
  // An unknown or blank patient is no error; the answer is an ordinary list without drugs.
  json e = json::parse(list_json(list("NADIE", "A000041")))["MEDICAMENTOS"];
  ASSERT_EQ(e.size(), 1u);  // the closing blank entry alone
  EXPECT_EQ(json::parse(list_json(list("", "A000041")))["MEDICAMENTOS"].size(), 1u);
  // The demo patient's voucher has class digit 0, yet a missing class 6 file fails the request,
  // since the search goes beyond the file of that voucher.
  remove_file(demo::Writer::company("\\CONTROL\\KQ-FACSA-6.DAT"));
  ErrorPage err = error_page(list("1012345678", "A000041").body);
  EXPECT_EQ(err.statuscode, "35");
  EXPECT_EQ(err.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACSA-6.DAT");
  EXPECT_EQ(err.programa_id, "billed-drug-list");
}

TEST_F(BilledDrugList, EachRequestHasItsOwnWorkFileAndLeavesNone) {
  Record v = voucher("010000501", "A000500", "60000001");
  line(v, 1, "0101AMOXICILIN", "X001", 100, 4200);
  store(v);
  // Both expected lists are fetched one after the other before the threads start, so a mix-up
  // between simultaneous requests shows as a difference from them.
  const json demo_patient = entries(list("1012345678", "A000041"));
  const json other_patient = entries(list("60000001", "A000500"));
  ASSERT_EQ(other_patient.size(), 1u);
  // Sized before the threads start: each one writes only its own element, so no lock is needed,
  // and the results are read after the joins.
  std::vector<json> got(16);
  std::vector<std::thread> clients;
  for (int c = 0; c < 16; ++c)
    clients.emplace_back([&, c] {
      got[c] = c % 2 ? entries(list("60000001", "A000500")) : entries(list("1012345678", "A000041"));
    });
  for (std::thread& t : clients) t.join();
  for (int c = 0; c < 16; ++c) EXPECT_EQ(got[c], c % 2 ? other_patient : demo_patient) << c;
  // The temp folder keeps no work file.
  std::string temp = local("C:\\ZELTRIO\\TEMP\\");
  // If the folder does not exist there is nothing left behind to look for, and the check is passed
  // over.
  if (std::filesystem::exists(temp)) {
    for (const std::string& f : files_in_folder(std::filesystem::path(temp).string()))
      EXPECT_EQ(f.find("KQ-MEDICAMENTOS"), std::string::npos) << f;
  }
}

// ---- voucher-record-read ----------------------------------------------------------------

class VoucherRecordRead : public ListingDemoTest {
 protected:
  static Response read(std::string_view key, std::string_view op = "ADMI", std::string_view detail = "DETALLE") {
    // The operator and detail have defaults because most calls here are only about the key.
    return call("voucher-record-read", datosh({kSession, kCompany, "\\CONTROL\\", key, op, detail}));
  }
  static void expect_missing(const Response& r) {
    ErrorPage e = error_page(r.body);
    EXPECT_EQ(e.statuscode, "KQ-1") << r.body;
    EXPECT_EQ(e.datosrecibidos, "01");
    EXPECT_EQ(e.programa_id, "voucher-record-read");
  }
};

TEST_F(VoucherRecordRead, AVoucherOnFileIsAnswered00AndLeftAsItWas) {
  // The file is read in full before and after the call, so a change to any of its records would be
  // seen, not just one to the voucher asked for.
  const std::string file = voucher_file("010000041");
  const std::vector<std::string> before = records_of(file, rec::FACTURA_SERVICIOS);
  // An operator other than the default and a detail of 400 characters must change neither the
  // answer nor the file.
  Response r = read("010000041", "JEFE", std::string(400, 'D'));
  // Success is the bare text 00, with no JSON around it; failures come back as an error page.
  EXPECT_EQ(r.body, "00");
  EXPECT_EQ(records_of(file, rec::FACTURA_SERVICIOS), before);
  expect_missing(read("010009999"));
  expect_missing(read(""));  // the blank key in the class 0 file
}

TEST_F(VoucherRecordRead, TheClassDigitChoosesTheFile) {
  store(voucher("013000601", "A000600"));
  EXPECT_EQ(read("013000601").body, "00");
  store(voucher("01C000602", "A000600"));
  // The letter C is 0x43, whose low four bits are 3, so this key shares a file with 013000601
  // above.
  EXPECT_EQ(voucher_file("01C000602"), demo::Writer::company("\\CONTROL\\KQ-FACSA-3.DAT"));
  EXPECT_EQ(read("01C000602").body, "00");
  // The file without a class digit is never read.
  store(voucher("016000603", "A000600"), demo::Writer::company("\\CONTROL\\KQ-FACSA.DAT"));
  // The digit 6 sends the search to the class 6 file, where this voucher was not stored.
  expect_missing(read("016000603"));
  remove_file(demo::Writer::company("\\CONTROL\\KQ-FACSA-5.DAT"));
  ErrorPage e = error_page(read("015000001").body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACSA-5.DAT");
  EXPECT_EQ(e.programa_id, "voucher-record-read");
  // A read that fails with status 35 must not leave a new, empty class file behind.
  EXPECT_FALSE(files::file_exists(demo::Writer::company("\\CONTROL\\KQ-FACSA-5.DAT")));
}

}  // namespace
}  // namespace ips::test
