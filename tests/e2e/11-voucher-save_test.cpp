// voucher-record-save over HTTP on the demo root: a new voucher, the rewrite
// of a stored one (its kept fields, its lines), the creation that meets a
// taken number, concurrent creations of one number, the money texts and the
// lines as the screen sends them.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "vocabulary/fixed.h"
#include "vouchers/voucher_file.h"
#include "records/factura-servicios.h"
#include "records/archivo-usunet.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {
namespace fs = rec::factura_servicios;

// Only the class, the third character, matters for the path. The number part of these two keys is
// arbitrary.
const std::string kClass1 = demo::Writer::company(voucher_file_relative("011000000"));
const std::string kClass4 = demo::Writer::company(voucher_file_relative("014000000"));

// The 74 items of a save, numbered as the screen sends them (1 to 74).
struct SaveItems {
  // Has 75 places so that an index equals the screen's item number. Place 0 is never sent.
  std::vector<std::string> items = std::vector<std::string>(75);
  SaveItems() {
    items[1] = kSession;
    items[2] = kCompany;
    items[3] = "\\CONTROL\\";
  }
  // Returns the object so that calls can be chained. The number is not checked, so it must stay
  // within 0 to 74.
  SaveItems& set(int n, std::string v) {
    items[static_cast<size_t>(n)] = std::move(v);
    return *this;
  }
  // Joins items 1 to last with bars. A smaller last gives a request cut short, which is different
  // from one with empty items at the end. Nothing is escaped, so a value must not contain a bar.
  std::string datosh(int last = 74) const {
    std::string d = items[1];
    for (int i = 2; i <= last; ++i) d += "|" + items[static_cast<size_t>(i)];
    return d;
  }
};

// A voucher of the screen: every item filled.
SaveItems full_voucher(std::string_view key) {
  SaveItems s;
  // The position in this list is the item number. The first four places are never read, since the
  // loop starts at 5, and the key is set afterwards. Adding or dropping a value shifts all those
  // behind it.
  const char* values[] = {
      nullptr,      nullptr, nullptr,       nullptr, "", "20240401", "A000777", "0800130907", "1012345678",
      "20240331",  "$ 1,500.00-", "1",      "000005000", "2,375.505", "1000000005", "1000000001",
      "1000000002", "1000000003", "1000000004", "01", "02", "03", "S", "04", "1", "IS", "0002", "001",
      "DETALLE DE LA CONSULTA", "C1", "AUT-000123-RESTO", "02", "1234567890123456", "CA12", "ADMI", "20240401",
      "1015", "1000", "RECP", "20240402", "1116", "A034", "13", "N", "2", "1", "2", "10", "3", "20240402", "1200",
      "1000000006", "002", "01", "1", "0", "890201AB", "01A000099", "C12", "S", "011000050", "20240405", "0800",
      "002", "1", "N", "100.00", "-200.50", "3,000", "2024000123", "$ 45,000.75", "20240115", "EMPRESA DEL PACIENTE",
      "11001", ""};
  for (int i = 5; i <= 74; ++i) s.set(i, values[i]);
  s.set(4, std::string(key));
  return s;
}

// Returns the raw record, or an empty string if the key is not on file. The refusal test relies on
// the empty string to show that nothing was written.
std::string stored(const std::string& file, std::string_view key) {
  for (const std::string& r : records_of(file, rec::FACTURA_SERVICIOS))
    if (r.compare(0, 9, key) == 0) return r;
  return "";
}

// Gives the stored bytes without decoding them, so padding and sign characters can be checked. On
// an empty record substr throws for any field that does not start at 0.
std::string field(const std::string& record, const Field& f) { return record.substr(f.offset, f.width); }

class VoucherSave : public DemoTest {
 protected:
  // Posts the items as datosh, with the voucher's lines as separate form fields after it.
  static Response save(const SaveItems& s, Fields lines = {}, int last = 74) {
    Fields f{{"datosh", s.datosh(last)}};
    for (auto& l : lines) f.push_back(l);
    return post("voucher-record-save", f);
  }
  // The answer is only the number, the last six characters of the key, in quotation marks:
  // 014000123 gives 000123. A failed ASSERT here leaves this helper but not the test that called
  // it.
  static void expect_number(const Response& r, std::string_view nro) {
    std::vector<std::string> lines = lines_of(r.body);
    ASSERT_EQ(lines.size(), 1u) << r.body;
    EXPECT_EQ(lines[0], "\"" + std::string(nro) + "\"");
  }
};

// Builds the whole expected record by hand and compares every byte, so a value in a wrong place or
// an unexpected initial value fails as well.
TEST_F(VoucherSave, ANewVoucherTakesEveryItemAndItsLines) {
  Response r = save(full_voucher("014000123"), {{"LIN-001", "FAR01|PO0000000000101AB|123456789012|$ 2.5|1,250.999|015"},
                                              {"LIN-003", "SIN01|890201|0|1|35000CR|"}});
  expect_number(r, "000123");
  std::string v = stored(kClass4, "014000123");
  ASSERT_EQ(v.size(), 32760u);

  // The record the save builds: the initial voucher, the items, the lines.
  Record e(rec::FACTURA_SERVICIOS);
  e.clear();
  // Only these fields of the header start as zero. Others, such as UPC, have no zero of their own
  // and depend on the request to fill them.
  for (const Field& f : {fs::NRO, fs::VALOR_DES, fs::VLR_IVA}) e.set(f, 0);
  for (int n = 1; n <= fs::kLines; ++n) {
    e.put(fs::LINEA(n), "");
    for (const Field& f : {fs::LOTE_TARVEXO(n), fs::VLR_RESUL(n), fs::VLR_LATER(n), fs::CANT(n), fs::VLR(n)})
      e.set(f, 0);
  }
  e.put(fs::LLAVE, "014000123");
  e.put(fs::FECHA, "20240401");
  e.put(fs::FACTURA, "A000777");
  e.put(fs::NIT, "0800130907");
  e.put(fs::ID_HISTORIA, "1012345678");
  e.put(fs::FECHA_ING_ESTAD, "20240331");
  // The screen sent $ 1,500.00- with a minus at the end. The currency sign, the comma and the
  // minus are all gone from the stored amount.
  e.set(fs::VALOR_DES, text_to_number("1500.00"));  // its absolute value
  e.put(fs::TIPO_COPAGO, "1");
  e.put(fs::COPAGO_ESTIM, "000005000");
  e.set(fs::VLR_IVA, text_to_number("2375.50"));
  e.put(fs::MED_OTR, "1000000005");
  // Five codes of ten digits in a row: items 15 to 18, then item 14, which is also stored by
  // itself in MED_OTR.
  e.put(fs::MEDICOS, "10000000011000000002100000000310000000041000000005");
  e.put(fs::VIA, "01");
  e.put(fs::MULT, "02");
  e.put(fs::NRO_CIR, "03");
  e.put(fs::CRUENTA, "S");
  e.put(fs::GRUPO_CIR, "04");
  e.put(fs::PUERTA_ESTAD, "1");
  e.put(fs::TARIF, "IS");
  e.put(fs::COSTO, "0002");
  e.put(fs::ESPEC_ELAB, "001");
  e.put(fs::DETALLE, "DETALLE DE LA CONSULTA");
  e.put(fs::CONTROL_CAP_ESTAD, "C1");
  e.put(fs::NRO_AUTOR_ELAB, "AUT-000123-RESTO");
  e.put(fs::F_PAGO, "02");
  e.put(fs::NRO_FORM, "1234567890123456");
  e.put(fs::CAMA_RX, "CA12");
  e.put(fs::OPER_ELAB, "ADMI");
  e.put(fs::FECHA_ELAB, "20240401");
  e.put(fs::HORA_ELAB, "1015");
  e.put(fs::HORA_ATEN_ESTAD, "1000");
  e.put(fs::OPER_CORREC, "RECP");
  e.put(fs::FECHA_CORREC, "20240402");
  e.put(fs::HORA_CORREC, "1116");
  e.put(fs::EDAD_ELAB, "A034");
  e.put(fs::CAUSA_ESTAD, "13");
  e.put(fs::EMBAR_ESTAD, "N");
  e.put(fs::PERSONAL_ELAB, "2");
  e.put(fs::CLASE_PROC_ESTAD, "1");
  e.put(fs::TIPO_PROC_ESTAD, "2");
  e.put(fs::FINALID_ESTAD, "10");
  e.put(fs::TRIAGE_ESTAD, "3");
  e.put(fs::FECHA_SAL_ESTAD, "20240402");
  e.put(fs::HORA_SALID_ESTAD, "1200");
  e.put(fs::REMITE, "1000000006");
  e.put(fs::ESPEC_REMI, "002");
  e.put(fs::UNSERV, "01");
  e.put(fs::TIPO_DR, "1");
  e.put(fs::MACRO, "0");
  e.put(fs::CUP_PAQ_INT, "890201AB");
  e.put(fs::ORDSERV, "01A000099");
  e.put(fs::CRONICO, "C12");
  e.put(fs::PENDIENTE, "S");
  e.put(fs::NRO_PENDI, "011000050");
  e.put(fs::FECHA_PENDI, "20240405");
  e.put(fs::HORA_PENDI, "0800");
  e.put(fs::CANT_PENDI, "002");
  e.put(fs::TIPO_PENDI, "1");
  e.put(fs::FACT_AUTO, "N");
  e.set(fs::VLR_IVA1, text_to_number("100"));
  // Unlike VALOR_DES, this amount keeps its minus.
  e.set(fs::VLR_IVA2, text_to_number("-200.50"));
  e.set(fs::VLR_IVA3, text_to_number("3000"));
  e.put(fs::ORD_SALIDA, "2024000123");
  e.set(fs::UPC, text_to_number("45000.75"));
  e.put(fs::FECHA_ACCID_RIPS, "20240115");
  e.put(fs::EMPRESA_PACI_RIPS, "EMPRESA DEL PACIENTE");
  e.put(fs::CIUDAD, "11001");
  // Line 1 from LIN-001; line 2 from LIN-003 (its empty sixth piece blank).
  e.put(fs::ALM(1), "FAR01");
  e.put(fs::ART(1), "PO0000000000101AB");
  e.put(fs::LOTE_TARVEXO(1), "456789012");  // the last nine digits of the piece
  e.set(fs::CANT(1), text_to_number("2.5"));
  e.set(fs::VLR(1), text_to_number("1250.99"));
  e.put(fs::DIAS_TRATA(1), "015");
  e.put(fs::ALM(2), "SIN01");
  e.put(fs::ART(2), "890201");
  e.set(fs::CANT(2), text_to_number("1"));
  // Sent as 35000CR. The letters CR after the number make it negative.
  e.set(fs::VLR(2), text_to_number("-35000"));
  for (uint32_t i = 0; i < 32760; ++i)
    ASSERT_EQ(v[i], e.bytes()[i]) << "byte " << i << ": " << v.substr(i < 10 ? 0 : i - 10, 30);
  // Two implied decimals turn 35000.00 into the digits 3500000, and the final 0 with a minus is
  // written P.
  EXPECT_EQ(field(v, fs::VLR(2)), "0000000350000P");
  // This field has no sign character, so 1500.00 is fourteen plain digits.
  EXPECT_EQ(field(v, fs::VALOR_DES), "00000000150000");
}

// The stored voucher is first given recognisable values in fields the screen does not send. After
// the save these fall into two groups, kept and blanked, and the checks below say which field
// belongs to which.
TEST_F(VoucherSave, TheRewriteOfAStoredVoucherKeepsWhatTheScreenDoesNotSend) {
  std::string before = stored(kClass1, "011000001");
  ASSERT_FALSE(before.empty());
  // Fields the save neither sends nor keeps, set on the stored voucher.
  Record b(rec::FACTURA_SERVICIOS);
  b.assign(before);
  b.put(fs::GEST_RIESG, "S");
  b.put(fs::CONSEC_BARRAS, "1234567890123456");
  b.put(fs::PT_TIPICA_AL, "123");
  b.put(fs::FECHA_ENTR_RX, "20240320");
  b.put(fs::RECIBIDO_RX, "LA MADRE");
  b.put(fs::TALLA, "170");
  b.put(fs::RESERVADO_4505, "DENTRO DEL GRUPO 4505");
  b.put(fs::RESERVADO_2, "RESERVADO");
  put_record(kClass1, rec::FACTURA_SERVICIOS, b.bytes());

  SaveItems s = full_voucher("011000001");
  // With 8 in item 74 the save rewrites the voucher under its key. With 7, used in the tests
  // below, a taken key leads to another number instead.
  s.set(74, "8");
  Response r = save(s, {{"LIN-002", "SIN01|890301|||"}});
  expect_number(r, "000001");
  std::string v = stored(kClass1, "011000001");
  // Request fields replace the stored ones.
  EXPECT_EQ(field(v, fs::FECHA), "20240401");
  EXPECT_EQ(field(v, fs::DETALLE), fit("DETALLE DE LA CONSULTA", 300));
  // One line, from LIN-002; its missing pieces are initial values; the old second line is gone.
  EXPECT_EQ(field(v, fs::ART(1)), fit("890301", 17));
  EXPECT_EQ(field(v, fs::CANT(1)), "0000000000000@");
  EXPECT_EQ(field(v, fs::VLR(1)), "0000000000000@");
  EXPECT_EQ(field(v, fs::DIAS_TRATA(1)), "   ");
  EXPECT_TRUE(is_blank(field(v, fs::ART(2))));
  EXPECT_EQ(field(v, fs::VLR(2)), "0000000000000@");
  // Kept from the stored voucher.
  const std::string kept(b.bytes());
  // Compared with the record as it was put, so whatever the demo voucher already held in these
  // fields is covered too.
  for (const Field& f : {fs::TABLA_DIAG_ESTAD, fs::ESTAD_SAL_ESTAD, fs::TIP_DIAG_ESTAD, fs::REPETID_ESTAD,
                         fs::MOTIVO_CONSUL_RIPS, fs::TABLA_ABON_SALUD, fs::FECHA_ENTR_RX, fs::RECIBIDO_RX,
                         fs::DATOS_4505})
    EXPECT_EQ(field(v, f), field(kept, f)) << f.name;
  EXPECT_EQ(field(v, fs::TALLA), "170");
  // The text put is 21 characters and the field holds 20, so the final 5 is missing from the
  // stored value as well.
  EXPECT_EQ(field(v, fs::RESERVADO_4505), fit("DENTRO DEL GRUPO 4505", 20));
  // Not sent and not kept: blank.
  EXPECT_EQ(field(v, fs::GEST_RIESG), " ");
  // These 120 bytes, 16806 to 16925, are checked by position instead of by field.
  EXPECT_TRUE(is_blank(v.substr(16806, 120)));
  EXPECT_TRUE(is_blank(field(v, fs::RESERVADO_2)));
}

// A creation never overwrites: it moves on to the next free number in the class and answers with
// the number it really used, which the caller must take from the answer.
TEST_F(VoucherSave, ACreationWhoseNumberIsTakenTakesTheNextFreeOne) {
  SaveItems s = full_voucher("011000001");
  s.set(74, "7");
  std::string first = stored(kClass1, "011000001");
  expect_number(save(s), "000003");  // 000001 and 000002 are on file
  // The voucher that already had the number must stay the same in every byte.
  EXPECT_EQ(stored(kClass1, "011000001"), first);
  std::string v = stored(kClass1, "011000003");
  // The new number must be in the record itself as well as in the answer.
  EXPECT_EQ(field(v, fs::NRO), "000003");
  EXPECT_EQ(field(v, fs::DETALLE), fit("DETALLE DE LA CONSULTA", 300));
  // Payments are kept only in a rewrite. A creation must not take them over from the voucher whose
  // number it asked for.
  EXPECT_TRUE(is_blank(field(v, fs::TABLA_ABON_SALUD)));
  // A free key with "7" is a new voucher under that key.
  expect_number(save(full_voucher("011000900").set(74, "7")), "000900");
  // After the highest number comes 000000.
  expect_number(save(full_voucher("011999999").set(74, "7")), "999999");
  // The same request as the line before, but 999999 is now taken, so the search starts again at
  // the bottom.
  expect_number(save(full_voucher("011999999").set(74, "7")), "000000");
}

// Finding a free number and writing the voucher must act as one step. Otherwise two clients could
// find the same number free, and one voucher would be lost or refused.
TEST_F(VoucherSave, TwelveConcurrentCreationsOfOneNumberTakeTwelveNumbers) {
  // Sized before the threads start. Each thread writes only its own element, so no lock is needed.
  std::vector<std::string> answers(12);
  std::vector<std::thread> clients;
  for (size_t i = 0; i < answers.size(); ++i)
    clients.emplace_back([&, i] {
      SaveItems s = full_voucher("014000500");
      // A different detail for each client lets the stored vouchers be told apart at the end.
      s.set(74, "7").set(28, "CLIENTE " + std::to_string(i));
      answers[i] = post("voucher-record-save", {{"datosh", s.datosh()}}).body;
    });
  for (auto& t : clients) t.join();
  std::set<std::string> numbers;
  for (const std::string& a : answers) {
    // Six digits and two quotation marks. An error page would fail here, before its text is cut up
    // as a number.
    ASSERT_EQ(a.size(), 8u) << a;
    numbers.insert(a.substr(1, 6));
  }
  // Twelve different numbers from 000500 to 000511 leave no gap: no number was given twice and
  // none was skipped.
  EXPECT_EQ(numbers.size(), 12u);
  EXPECT_EQ(*numbers.begin(), "000500");
  EXPECT_EQ(*numbers.rbegin(), "000511");
  std::set<std::string> details;
  for (const std::string& r : records_of(kClass4, rec::FACTURA_SERVICIOS)) details.insert(field(r, fs::DETALLE));
  // Shows that all twelve vouchers are on file and none replaced another. The count relies on
  // class 4 holding no vouchers beforehand.
  EXPECT_EQ(details.size(), 12u);
}

// Sends LIN-001 and LIN-003 to LIN-031, which is 30 fields. The limit of thirty applies to the
// field's number, not to how many arrived, so 29 lines are stored.
TEST_F(VoucherSave, LinesFromThePresentFieldsOnlyAndAtMostThirty) {
  Fields lines;
  for (int k = 1; k <= 31; ++k)
    if (k != 2) lines.push_back({"LIN-" + digits(k, 3), "ALM" + std::to_string(k) + "|ART" + std::to_string(k) + "|" +
                                                            std::to_string(k) + "|" + std::to_string(k) + "|1"});
  expect_number(save(full_voucher("014000001"), lines), "000001");
  std::string v = stored(kClass4, "014000001");
  EXPECT_EQ(field(v, fs::ALM(1)), "ALM1 ");
  EXPECT_EQ(field(v, fs::ALM(2)), "ALM3 ");
  EXPECT_EQ(field(v, fs::ALM(29)), "ALM30");
  EXPECT_TRUE(is_blank(field(v, fs::ALM(30))));  // LIN-031 is never read
  EXPECT_EQ(field(v, fs::LOTE_TARVEXO(29)), "000000030");
  // Quantity 30 is stored as 30.00: the digits 3000, the last of them written @ for a 0 with a
  // plus.
  EXPECT_EQ(field(v, fs::CANT(29)), "0000000000300@");
  EXPECT_EQ(field(v, fs::VLR(29)), "0000000000010@");
}

// One bad amount refuses the whole save, and the error page names the item or line field that held
// it.
TEST_F(VoucherSave, AMoneyTextThatIsNoAmountIsRefusedAndNothingIsWritten) {
  struct Case {
    int item;
    const char* value;
    Fields lines;
    const char* named;
  };
  // The bad texts are a letter O in place of a zero, two minus signs, two decimal points and a
  // word. In the last case item 13 is valid and so is LIN-001, so only the second line can cause
  // the refusal.
  for (const Case& c : {Case{13, "12,5O", {}, "vlr_iva"}, Case{10, "--3", {}, "valor_des"},
                        Case{70, "1.2.3", {}, "upc"},
                        Case{13, "10", {{"LIN-001", "A|B|1|1|1"}, {"LIN-002", "A|B|1|DOS|1"}}, "LIN-002"}}) {
    SaveItems s = full_voucher("014000200");
    s.set(c.item, c.value);
    ErrorPage e = error_page(save(s, c.lines).body);
    EXPECT_EQ(e.statuscode, "KQ-1") << c.named;
    EXPECT_EQ(e.datosrecibidos, std::string("VALOR NO VALIDO: ") + c.named);
    EXPECT_EQ(e.programa_id, "voucher-record-save");
    // All cases use the same key, so a voucher written by any of them would show here.
    EXPECT_EQ(stored(kClass4, "014000200"), "");
  }
}

TEST_F(VoucherSave, AShortRequestLeavesTheFieldsOfItsMissingItemsInitial) {
  SaveItems s = full_voucher("014000300");
  // Stops after item 6, the invoice number, so the NIT in item 7 is the first field to stay
  // initial.
  expect_number(save(s, {}, 6), "000300");
  std::string v = stored(kClass4, "014000300");
  EXPECT_EQ(field(v, fs::FACTURA), "A000777");
  EXPECT_TRUE(is_blank(field(v, fs::NIT)));
  // Both amounts start as zero but look different: this field has no sign, while the next one ends
  // in the @ of a signed zero.
  EXPECT_EQ(field(v, fs::VALOR_DES), std::string(14, '0'));
  EXPECT_EQ(field(v, fs::VLR_IVA), "0000000000000@");
  EXPECT_TRUE(is_blank(field(v, fs::UPC)));  // no initial value of its own
  // A key without a number is stored as sent.
  expect_number(save(SaveItems().set(4, "01"), {}, 4), "      ");
  // The key 01 has a blank as its class character, which leads to a file of its own. The key is
  // padded to nine characters, and the six blanks of the answer are its number part.
  EXPECT_EQ(records_of(demo::Writer::company(voucher_file_relative("01 ")), rec::FACTURA_SERVICIOS).at(0).substr(0, 9),
            "01       ");
}

TEST_F(VoucherSave, AMissingClassFileAndAMissingConfiguration) {
  // A save does not create a missing class file. It answers with the error page, and the voucher
  // is not stored.
  remove_file(kClass4);
  ErrorPage e = error_page(save(full_voucher("014000001")).body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACSA-4.DAT");
  EXPECT_EQ(e.programa_id, "voucher-record-save");
  // A class character that gives no name piece names no file.
  e = error_page(save(full_voucher("01J000001")).body);
  EXPECT_EQ(e.statuscode, "35");

  const std::string usunet = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
  remove_file(usunet);
  // Asked twice because the first request must not change the outcome of the second. The
  // configuration file was removed above, yet afterwards it holds exactly one record: it has been
  // created anew, and the repeat has added nothing to it.
  for (int i = 0; i < 2; ++i) {
    e = error_page(save(full_voucher("011000001")).body);
    EXPECT_EQ(e.statuscode, "Vali");
    EXPECT_EQ(e.datosrecibidos, "Falta configurar usuarios");
    EXPECT_EQ(e.programa_id, "Kq");
  }
  EXPECT_EQ(records_of(usunet, rec::ARCHIVO_USUNET).size(), 1u);
}

}  // namespace
}  // namespace ips::test
