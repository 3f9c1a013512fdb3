// The traffic-accident claim endpoints over HTTP on the demo root:
// furips-record-save, furips-record-list, furips-selection-list and
// furips-invoice-lines.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "vouchers/voucher_file.h"
#include "records/archivo-furips.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/factura-servicios.h"
#include "tests/e2e/invoice_header_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace fu = rec::furips;
namespace fs = rec::factura_servicios;
namespace n = rec::numeracion;

std::string claim_file() { return kClaims; }
// Reads the whole file and takes the record whose first seven bytes equal the key. When there is
// none, the record comes back as it was constructed, so a caller must test LLAVE_FUR for empty or
// blank.
Record stored_claim(std::string_view key) {
  Record c(rec::ARCHIVO_FURIPS);
  for (const std::string& r : records_of(claim_file(), rec::ARCHIVO_FURIPS))
    if (r.compare(0, 7, key) == 0) c.assign(r);
  return c;
}

// The 64 claim items of a save (items 4 to 67), every one at its full width.
std::vector<std::string> full_form(std::string_view key) {
  // The index here is the item number less 4: [3] is the event type, [54] is VLR_MQ_RECL, [61] the
  // operator. The four amounts from [53] on are written in four ways (currency sign and commas,
  // leading minus, CR, surrounding blanks), and the save must read each of them.
  std::vector<std::string> items = {std::string(key), "001012345678   ", "1", "02", fit("OTRO EVENTO", 25),
                                    fit("CALLE 10 # 20-30", 40), "20240301", "1530", "11001", "U",
                                    std::string(270, 'D'), "20240301", "110010000001", fit("DR REMITENTE", 40),
                                    fit("MEDICO", 30), "20240302", "110010000002", fit("DR ACEPTA", 40),
                                    fit("JEFE URGENCIAS", 30), "0800", "0700", "ABC123", "0000012345",
                                    fit("SITIO", 20), fit("HOSPITAL", 20), "1", "U", "20240301", "1600",
                                    "20240305", "1000", "S065", "S066", "S067", "S068", "S069", "S070",
                                    "0000001234", "012", "1", "XYZ987", fit("ASEGURADORA", 20),
                                    "POL123POLIZA-NUMERO", "20240101", "20241231", "S", "N", "0000000011",
                                    "0000000022", "DEF456", "0000000033", "GHI789", "0000000044",
                                    "$ 1,234,567.899", "-250", "250CR", " 75 ", "ABCD", fit("RAD-001", 15),
                                    "20240310", fit("RAD-000", 15), "ADMI", fit("DESDE 2", 20), fit("HASTA 2", 20)};
  return items;
}

class AccidentClaims : public ListingDemoTest {
 public:
  // The fixed clock gives 20261219 as the day of writing, which the tests expect in the dates of
  // creation and change.
  static void SetUpTestSuite() { start_listing({.settings = {{"test-clock", "20261219103000"}}}); }

 protected:
  // Session, company and folder are the first three items, so items[0] arrives as item 4; a
  // shorter vector sends a shorter form.
  static Response save(const std::vector<std::string>& items) {
    std::string d = kSession + "|" + kCompany + "|\\CONTROL\\";
    for (const std::string& i : items) d += "|" + i;
    return call("furips-record-save", d);
  }
  static std::vector<std::string> answer(const Response& r, const std::string& module) {
    std::vector<std::string> lines = list_lines(r, module);
    for (std::string& l : lines) l = std::string(rtrim(l));
    return lines;
  }
};

// ---- furips-record-save ----------------------------------------------------------------

TEST_F(AccidentClaims, AFullFormIsStoredWholeThenReplaced) {
  const std::vector<std::string> form = full_form("A000777");
  std::string d;
  for (const std::string& i : form) d += "|" + i;
  // The check of HASTA_AMB2, the last item, proves something only while the form is longer than
  // 1024 characters, so the test stops here if it is not.
  ASSERT_GT(d.size() + 70, 1024u);  // a full form is longer than 1024 characters
  EXPECT_EQ(answer(save(form), "furips-record-save"), std::vector<std::string>{"\"REGISTRO GRABADO\""});
  Record c = stored_claim("A000777");
  EXPECT_EQ(c.str(fu::ID_PAC_FUR), "001012345678   ");
  EXPECT_EQ(c.str(fu::DESCRIP_OCUR_FUR), std::string(270, 'D'));
  // "$ 1,234,567.899" is cut to two decimals and not rounded: 1234567.89. "-250" and "250CR" both
  // give -250.00.
  EXPECT_EQ(c.num(fu::VLR_MQ_FACT), Decimal(123456789, 2));
  EXPECT_EQ(c.num(fu::VLR_MQ_RECL), Decimal(-25000, 2));
  EXPECT_EQ(c.num(fu::VLR_TR_FACT), Decimal(-25000, 2));
  EXPECT_EQ(c.num(fu::VLR_TR_RECL), Decimal(7500, 2));
  // The stored form of 75.00, that is 7500 hundredths: the digits up to 750, then an "@" that
  // carries the last digit 0 and the positive sign.
  EXPECT_EQ(c.str(fu::VLR_TR_RECL), "0000000000750@");
  // The items past the 1024th character are stored too.
  EXPECT_EQ(c.str(fu::HASTA_AMB2), fit("HASTA 2", 20));
  EXPECT_EQ(c.str(fu::OPER_ELAB_FUR) + c.str(fu::FECHA_ELAB_FUR), "ADMI20261219");
  EXPECT_EQ(c.str(fu::OPER_MOD_FUR) + c.str(fu::FECHA_MOD_FUR), "    00000000");

  std::vector<std::string> again = form;
  again[4] = "";        // an empty text is stored blank
  again[6] = "";        // and so is an empty date
  again[3] = "1";       // "1" stays "1 "
  again[61] = "JEFE";   // the operator
  EXPECT_EQ(answer(save(again), "furips-record-save"), std::vector<std::string>{"\"REGISTRO MODIFICADO\""});
  c = stored_claim("A000777");
  EXPECT_EQ(c.str(fu::OTR_EVEN_FUR), std::string(25, ' '));
  EXPECT_EQ(c.str(fu::FECHA_OCUR_FUR), std::string(8, ' '));
  EXPECT_EQ(c.str(fu::TIPO_EVEN_FUR), "1 ");
  // The replacement puts its operator in both fields, so the ADMI of the first save is gone, and
  // fills the date of change.
  EXPECT_EQ(c.str(fu::OPER_ELAB_FUR) + c.str(fu::OPER_MOD_FUR) + c.str(fu::FECHA_MOD_FUR), "JEFEJEFE20261219");
}

TEST_F(AccidentClaims, AnAmountThatIsNoAmountIsRefused) {
  std::vector<std::string> form = full_form("A000778");
  form[54] = "12,3x4";
  expect_error_page(save(form), "KQ-1", "VALOR NO VALIDO: VLR_MQ_RECL", "furips-record-save");
  // Nothing was stored: stored_claim then gives back an untouched record, whose key is empty or
  // blank.
  EXPECT_TRUE(stored_claim("A000778").str(fu::LLAVE_FUR).empty() || is_blank(stored_claim("A000778").get(fu::LLAVE_FUR)));
  // A short form leaves the fields it does not reach empty ("0" digits).
  std::vector<std::string> short_form(form.begin(), form.begin() + 37);
  // The cut after 37 items also drops the wrong amount at [54], so this save passes. MED_ATI_FUR
  // is item 41, the first one missing: it and the amounts read as zero, the operator as blanks.
  EXPECT_EQ(answer(save(short_form), "furips-record-save"), std::vector<std::string>{"\"REGISTRO GRABADO\""});
  Record c = stored_claim("A000778");
  EXPECT_EQ(c.str(fu::MED_ATI_FUR), "0000000000");
  EXPECT_EQ(c.str(fu::OPER_ELAB_FUR), "    ");
  EXPECT_EQ(c.num(fu::VLR_MQ_FACT), Decimal(0, 2));
}

// ---- the lists -----------------------------------------------------------------------

TEST_F(AccidentClaims, TheRecordListSendsEveryClaimInThreePieces) {
  write_records(claim_file(), rec::ARCHIVO_FURIPS, {});
  Response empty = call("furips-record-list", datosh({kSession, kCompany, "\\CONTROL\\"}));
  std::vector<std::string> lines = lines_of(empty.body);
  // Even without claims one blank element is sent, in three pieces like a claim.
  ASSERT_EQ(lines.size(), 1u + 4u) << empty.body;  // status line, head, three pieces
  save(full_form("A000800"));
  std::vector<std::string> form = full_form("A000799");
  // Quotes would end the JSON value and a backslash would start an escape; the answer has blanks
  // and a slash in their place. This claim is saved second but has the lower key, and must be
  // listed first.
  form[5] = "CALLE \"10\" \\ SUR";
  save(form);
  Response r = call("furips-record-list", datosh({kSession, kCompany, "\\CONTROL\\"}));
  lines = lines_of(r.body);
  // Status line, head, then three pieces for each of the two claims and for the closing blank
  // element.
  ASSERT_EQ(lines.size(), 1u + 1 + 3 * 3);
  const std::string object = lines[2] + lines[3];
  // The cut falls right after the quote that opens the name DESDE_AMB_FUR, so a piece alone is not
  // valid JSON and the pieces must be joined with nothing between them.
  EXPECT_EQ(lines[2].size(), 1024u);  // the first piece ends inside the object
  EXPECT_EQ(lines[2].substr(1023), "\"");
  EXPECT_EQ(lines[3].substr(0, 14), "DESDE_AMB_FUR\"");
  std::string joined;  // the pieces joined as they are
  for (size_t i = 1; i < lines.size(); ++i) joined += lines[i];
  json j = json::parse(joined);
  ASSERT_EQ(j["FURIPS"].size(), 3u);
  EXPECT_EQ(j["FURIPS"][0]["LLAVE_FUR"], "A000799");
  EXPECT_EQ(j["FURIPS"][0]["DIR_OCUR_FUR"], fit("CALLE  10  / SUR", 40));  // the JSON value rule
  EXPECT_EQ(j["FURIPS"][1]["HORA_EGR_FUR"], "1000");
  EXPECT_EQ(j["FURIPS"][2]["LLAVE_FUR"], "       ");
}

TEST_F(AccidentClaims, TheSelectionListOfOnePatient) {
  write_records(claim_file(), rec::ARCHIVO_FURIPS, {});
  Record p(rec::ARCHIVO_PACIENTES);
  p.initialize();
  p.put(rec::pacientes::COD, "000000000000777");
  p.put(rec::pacientes::NOMBRE, "P\xC3\x89REZ");  // "PÉREZ" as UTF-8
  put_record(demo::Writer::company("\\CONTROL\\KQ-PACIE.DAT"), rec::ARCHIVO_PACIENTES, p.bytes());
  for (const char* key : {"A000801", "A000802"}) {
    std::vector<std::string> form = full_form(key);
    form[1] = "000000000000777";
    form[10] = "caf\xC3\xA9 " + std::string(120, 'x');
    save(form);
  }
  save(full_form("A000803"));  // another patient
  Response r = call("furips-selection-list", datosh({kSession, kCompany, "\\CONTROL\\", "000000000000777"}));
  std::vector<std::string> lines = answer(r, "furips-selection-list");
  // Head, the two claims of the patient, closing element and end; A000803 of the other patient is
  // passed over.
  ASSERT_EQ(lines.size(), 5u) << r.body;
  EXPECT_EQ(lines[1].size(), 221u);
  EXPECT_EQ(lines[1].substr(0, 17), "{\"LLAVE\":\"A000801");
  EXPECT_NE(lines[1].find("\"NOMBRE_PACIENTE\":\"P\xC9REZ "), std::string::npos);  // converted once: É, not Ú
  EXPECT_NE(lines[1].find("\"DESCRIPCION\":\"caf\xE9 xxx"), std::string::npos);
  std::string utf8;  // the page's Latin-1 letters as UTF-8, for the parser
  // A byte from 0x80 on becomes two: 0xC9 gives 0xC3 and 0x89. The loop variable is unsigned
  // because a negative char would pass the test for less than 0x80 and be copied as it is.
  for (unsigned char c : list_json(r)) {
    if (c < 0x80) {
      utf8 += static_cast<char>(c);
    } else {
      utf8 += static_cast<char>(0xC0 | (c >> 6));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  json j = json::parse(utf8);
  EXPECT_EQ(j["FACTURAS"].size(), 3u);
  // A patient below every claim's but without claims: the empty list.
  EXPECT_EQ(answer(call("furips-selection-list", datosh({kSession, kCompany, "\\CONTROL\\", "000000000000001"})),
                   "furips-selection-list")
                .size(),
            3u);
  // This number is above the patients of all three claims stored, so there is no record to start
  // from, which is "08" and not the empty list.
  expect_error_page(call("furips-selection-list", datosh({kSession, kCompany, "\\CONTROL\\", "999999999999999"})), "KQ-1",
               "08", "furips-selection-list");
}

// ---- furips-invoice-lines ----------------------------------------------------------------

Record voucher(std::string_view key, std::string_view invoice) {
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(fs::LLAVE, key);
  v.put(fs::FECHA, "20240310");
  v.put(fs::FACTURA, invoice);
  return v;
}
void put_voucher(const Record& v) {
  // The file is worked out from the voucher's key, so a test sets the key and never names a file.
  put_record(demo::Writer::company(voucher_file_relative(v.get(fs::LLAVE))), rec::FACTURA_SERVICIOS, v.bytes());
}

TEST_F(AccidentClaims, TheInvoiceLinesOfAClaim) {
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(n::LLAVE_NUM, "A000900");
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes());
  Record a = voucher("GR0000123", "A000900");
  a.put(fs::ART(1), "890201");
  a.set(fs::CANT(1), Decimal(100, 2));
  a.set(fs::VLR(1), Decimal(1000000, 2));
  a.put(fs::ART(2), "902210*X");
  a.set(fs::CANT(2), Decimal(-100, 2));
  a.set(fs::VLR(2), Decimal(-500000, 2));
  // Discount and tax belong to the voucher and go to its first line: 10000.00 - 200.00 + 190.00 =
  // 9990.00, with 190 under IVA. The second line keeps its plain 5000.00 and a blank IVA, while
  // the copay is repeated on both.
  a.set(fs::VALOR_DES, Decimal(20000, 2));
  a.set(fs::VLR_IVA, Decimal(19000, 2));
  a.put(fs::COPAGO_ESTIM, "000003000");
  put_voucher(a);
  Record none = voucher("013000124", "A000900");  // no line: its tax goes nowhere
  none.set(fs::VLR_IVA, Decimal(77700, 2));
  put_voucher(none);
  Record b = voucher("013000125", "A000900");
  b.put(fs::ART(1), "890202");
  b.set(fs::CANT(1), Decimal(1234500, 2));
  b.set(fs::VLR(1), Decimal(50, 2));
  put_voucher(b);
  put_voucher(voucher("013000126", "A000901"));

  Response r = call("furips-invoice-lines", datosh({kSession, kCompany, "\\CONTROL\\", "A000900"}));
  std::vector<std::string> lines = answer(r, "furips-invoice-lines");
  ASSERT_EQ(lines.size(), 6u) << r.body;
  // The key is sent as eight characters, with GR shown as 01 and the last digit dropped: GR0000123
  // gives 01000012.
  EXPECT_EQ(lines[1],
            "{\"LLAVE\":\"01000012\",\"FECHA\":\"20240310\",\"CUPS\":\"890201           \",\"CANT\":\"   1.00        \","
            "\"VALOR\":\"        9990.00\",\"IVA\":\"         190\",\"COPAGO\":\"000003000 \"},");
  EXPECT_EQ(lines[1].size(), 161u);
  // The quantity of -1.00 keeps its sign as a trailing minus; the value of -5000.00 is sent
  // without one.
  EXPECT_EQ(lines[2],
            "{\"LLAVE\":\"01000012\",\"FECHA\":\"20240310\",\"CUPS\":\"902210*X         \",\"CANT\":\"   1.00-       \","
            "\"VALOR\":\"        5000.00\",\"IVA\":\"            \",\"COPAGO\":\"000003000 \"},");
  // The quantity 12345.00 is sent with four whole digits, 2345.00, and the value 0.50 without a
  // zero before the point. IVA is blank: the 777.00 of the voucher without lines is not carried
  // over to this one. rfind from position 0 compares the start of the line only.
  EXPECT_EQ(lines[3].rfind("{\"LLAVE\":\"01300012\",\"FECHA\":\"20240310\",\"CUPS\":\"890202           \","
                           "\"CANT\":\"2345.00        \",\"VALOR\":\"            .50\",\"IVA\":\"            \"",
                           0),
            0u)
      << lines[3];
  EXPECT_EQ(json::parse(list_json(r))["FACTURA"].size(), 4u);
  // A000901 has a voucher but no line to send and is answered "01"; Z999999, for which the test
  // lays nothing, is answered "08".
  expect_error_page(call("furips-invoice-lines", datosh({kSession, kCompany, "\\CONTROL\\", "A000901"})), "KQ-1", "01",
               "furips-invoice-lines");
  expect_error_page(call("furips-invoice-lines", datosh({kSession, kCompany, "\\CONTROL\\", "Z999999"})), "KQ-1", "08",
               "furips-invoice-lines");
}

}  // namespace
}  // namespace ips::test
