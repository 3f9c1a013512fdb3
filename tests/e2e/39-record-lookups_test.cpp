// The lookups of the older billing screens that answer a record with the
// records it names, over HTTP on the demo root: an invoice with its
// discharge order and capitation contract figures, a tariff entry with its
// procedure (the full-code rule) and specialty link, an article with its
// edited values, a specialty checked against a procedure, a voucher with its
// diagnoses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vocabulary/fixed.h"
#include "records/archivo-cont-cap.h"
#include "records/archivo-cups.h"
#include "records/archivo-enfermedad.h"
#include "records/archivo-especialidad-cup.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-orden-salida.h"
#include "records/archivo-tablas.h"
#include "records/archivo-usunet.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {

namespace n = rec::numeracion;
namespace c = rec::cont_cap;

std::string company_file(std::string_view relative) { return demo::Writer::company(relative); }
// Names passed here have no leading backslash, while those for company_file start with one.
std::string data_file(std::string_view relative) { return demo::Writer::data(relative); }

// The fields of an answer record ("|" between them).
std::vector<std::string> fields_of(const std::string& body) {
  // Empty items are kept, so a body that ends with a bar gives an empty last item. The procedure
  // answer does this: its f[29] is "".
  std::vector<std::string> out;
  size_t p = 0;
  for (;;) {
    size_t bar = body.find('|', p);
    out.push_back(body.substr(p, bar == std::string::npos ? std::string::npos : bar - p));
    if (bar == std::string::npos) return out;
    p = bar + 1;
  }
}

// The helpers write records straight to the demo files and the tests then read them back through a
// lookup. An invoice points to its order and its contract by key alone, so a test can leave either
// one out to get a miss.
class RecordLookups : public DemoTest {
 protected:
  // An invoice header naming a discharge order and a contract.
  static void invoice(std::string_view key, std::string_view order, int contract) {
    Record h(rec::ARCHIVO_NUMERACION);
    h.initialize();
    h.put(n::LLAVE_NUM, key);
    h.put(n::LLAVESALID_NUM, order);
    // The contract is set as a number and goes out as four digits: 12 becomes "0012".
    h.set(n::CONTROLCAP_NUM, contract);
    h.put(n::CONVENIO_NUM, "T1");
    h.set(n::NIT_NUM, 800130907LL);
    h.put(n::DESCRIP_NUM, "EPS SALUD TOTAL");
    // Sixteen characters are stored and the answer shows the first eight, "FARMACIA".
    h.put(n::FARMA_NUM, "FARMACIA12345678");
    h.put(n::NROAUTORI_NUM, "AUT-000000001-Z");
    put_record(company_file("\\CONTROL\\KQ-NUMER.DAT"), rec::ARCHIVO_NUMERACION, h.bytes());
  }
  // A contract: its amount, the four additions and the value table.
  static void contract(int code, Decimal amount, std::vector<long long> additions, Decimal each, Decimal last) {
    Record k(rec::ARCHIVO_CONT_CAP);
    k.initialize();
    k.set(c::CUENTA, code);
    k.set(c::VALOR, amount);
    // The additions are whole amounts, four of them, and a shorter list makes at() throw. The
    // fields count from 1 and the vector from 0, hence the a - 1.
    for (int a = 1; a <= 4; ++a) k.set(c::ADICION(a), Decimal::whole(additions.at(static_cast<size_t>(a - 1))));
    for (int i = 1; i < 25; ++i) k.set(c::MONTO_TABLA(i), each);
    // The 25th amount is set apart from the other 24, so that a case can show whether it enters
    // the sum.
    k.set(c::MONTO_TABLA(25), last);
    put_record(company_file("\\CONTROL\\KQ-CONTR.DAT"), rec::ARCHIVO_CONT_CAP, k.bytes());
  }
  static std::string contract_request(std::string_view prefix, std::string_view number) {
    // The invoice key is sent as two items: "B" and "000777" together name the stored "B000777".
    return datosh({kSession, kCompany, "03", "2024", prefix, number});
  }
};

TEST_F(RecordLookups, AnInvoiceWithItsOrderAndContractFigures) {
  // The order and the contract number given here must match the records stored below, or their
  // parts of the answer would be misses.
  invoice("B000777", "2024000777", 12);
  Record o(rec::ARCHIVO_ORDEN_SALIDA);
  o.initialize();
  o.put(rec::orden_salida::LLAVE, "2024000777");
  o.put(rec::orden_salida::FECHA_SAL, "20240309");
  put_record(company_file("\\CONTROL\\KQ-SALID.DAT"), rec::ARCHIVO_ORDEN_SALIDA, o.bytes());

  struct Case {
    Decimal amount;
    std::vector<long long> additions;
    Decimal each, last;
    // The expected texts are the edited fields with their blanks: 13 characters for the total, 14
    // for the accumulated amount and 8 for the percentage.
    const char *total, *accumulated, *percentage;
  };
  // The percentage is cut to a whole number before it is edited, not rounded: 1234.56 of 10000.00
  // is 12.3456 and shows 12.00, and 9999.99 of 10000.00 is 99.9999 and shows 99.00. In the second
  // case the sum is 600 + 24 x 100 = 3000, which is 60 % of 5000.
  const Case cases[] = {
      // 4000.00 + 500 + 500; 24 x 100.00 over a 25th of 0; 2400 / 5000 = 48 %.
      {Decimal(400000, 2), {500, 500, 0, 0}, Decimal(10000, 2), Decimal(0, 2), "      5000.00", "       2400.00",
       "   48.00"},
      // The stored 25th amount starts the sum.
      {Decimal(400000, 2), {500, 500, 0, 0}, Decimal(10000, 2), Decimal(60000, 2), "      5000.00",
       "       3000.00", "   60.00"},
      // 1234.56 / 10000.00 and 9999.99 / 10000.00: whole percentages.
      {Decimal(1000000, 2), {0, 0, 0, 0}, Decimal(0, 2), Decimal(123456, 2), "     10000.00", "       1234.56",
       "   12.00"},
      {Decimal(1000000, 2), {0, 0, 0, 0}, Decimal(0, 2), Decimal(999999, 2), "     10000.00", "       9999.99",
       "   99.00"},
      // Above the total; negative amounts show their magnitudes.
      {Decimal(100000, 2), {0, 0, 0, 0}, Decimal(0, 2), Decimal(150000, 2), "      1000.00", "       1500.00",
       "  150.00"},
      {Decimal(-100000, 2), {0, 0, 0, 0}, Decimal(0, 2), Decimal(-50000, 2), "      1000.00", "        500.00",
       "   50.00"},
      // A total of zero: no division, the percentage blank; all zero: all blank.
      {Decimal(0, 2), {0, 0, 0, 0}, Decimal(0, 2), Decimal(50000, 2), "             ", "        500.00", "        "},
      {Decimal(0, 2), {0, 0, 0, 0}, Decimal(0, 2), Decimal(0, 2), "             ", "              ", "        "},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.total) + "/" + k.accumulated);
    // Each round writes contract 12 again with the figures of its case, while the invoice and the
    // order stay as they are.
    contract(12, k.amount, k.additions, k.each, k.last);
    std::string body = call("capitation-contract-lookup", contract_request("B", "000777")).body;
    // The length does not depend on the figures, since a zero goes out as blanks of the same
    // width. The 36 bars leave 224 characters for the fields.
    EXPECT_EQ(body.size(), 260u) << body;
    std::vector<std::string> f = fields_of(body);
    // The indexes below go up to 36, so a shorter answer must stop the test here.
    ASSERT_EQ(f.size(), 37u) << body;
    EXPECT_EQ(f[0], "00");
    EXPECT_EQ(f[1], "2024000777");
    EXPECT_EQ(f[13], "0800130907");
    EXPECT_EQ(f[15], "0012");
    EXPECT_EQ(f[17], "FARMACIA");
    EXPECT_EQ(f[18], "T1");
    EXPECT_EQ(f[19], std::string(7, ' '));
    EXPECT_EQ(f[21], fit("EPS SALUD TOTAL", 40));
    EXPECT_EQ(f[25], "20240309");
    EXPECT_EQ(f[26], k.total);
    EXPECT_EQ(f[27], k.accumulated);
    EXPECT_EQ(f[28], k.percentage);
    EXPECT_EQ(f[30], "00");
    EXPECT_EQ(f[31], "00");
    EXPECT_EQ(f[36], "AUT-000000001-Z");
  }
}

TEST_F(RecordLookups, AnInvoiceNotOnFileAnswersAnEmptyHeaderOfItsOwn) {
  // The order 2024000778 is not stored, so the invoice and its contract are found and the order
  // alone is missing.
  invoice("B000778", "2024000778", 13);
  contract(13, Decimal(100000, 2), {0, 0, 0, 0}, Decimal(0, 2), Decimal(50000, 2));
  std::vector<std::string> f = fields_of(call("capitation-contract-lookup", contract_request("B", "000778")).body);
  ASSERT_EQ(f.size(), 37u);
  EXPECT_EQ(f[0], "00");
  EXPECT_EQ(f[25], "00000000");  // no such order
  // The statuses are separate: f[0] is the invoice's, f[30] the contract's and f[31] the order's.
  // A missing order does not change the other two.
  EXPECT_EQ(f[31], "01");
  EXPECT_EQ(f[30], "00");

  // The number "778" sent short is "778  0": no such invoice.
  std::string body = call("capitation-contract-lookup", contract_request("B", "778")).body;
  f = fields_of(body);
  ASSERT_EQ(f.size(), 37u) << body;
  // The key becomes "B778  0". Without an invoice there is no order or contract to follow, so both
  // of their statuses are "01" as well, numbers and dates are zeros, and texts and amounts are
  // blank.
  EXPECT_EQ(f[0], "01");
  EXPECT_EQ(f[1], std::string(10, ' '));
  EXPECT_EQ(f[13], "0000000000");
  EXPECT_EQ(f[15], "0000");
  EXPECT_EQ(f[21], std::string(40, ' '));
  EXPECT_EQ(f[25], "00000000");
  EXPECT_EQ(f[26], std::string(13, ' '));
  EXPECT_EQ(f[30], "01");
  EXPECT_EQ(f[31], "01");
}

// A tariff entry of group `group`, a procedure under its whole code and
// under its first six characters (told apart by their level), and the link
// of the whole code.
class ProcedureLookup : public RecordLookups {
 protected:
  void SetUp() override {
    // This override hides the fixture's own SetUp, which would not run without this call.
    RecordLookups::SetUp();
    // Both entries are alike except for the group in the key, so a different result for "01" and
    // "XX" comes from the group alone.
    for (const char* group : {"01", "XX"}) {
      Record e(rec::ARCHIVO_TABLAS);
      e.initialize();
      e.put(rec::tablas::LLAVE, std::string("T11") + group + "8902010001");
      e.put(rec::tablas::DESCRIPTAB, "CONSULTA DE PRIMERA VEZ");
      e.set(rec::tablas::MONTO, Decimal(1234567, 2));
      e.put(rec::tablas::CODPAQINT, "PAQ-000001");
      e.set(rec::tablas::INCREM, 1);
      put_record(company_file("\\CONTROL\\KQ-TABLA.DAT"), rec::ARCHIVO_TABLAS, e.bytes());
    }
    // Keys are padded to twelve characters. The level is the marker: "W" in the answer means that
    // the whole code was read, "S" that its first six characters were.
    for (auto [key, level] : {std::pair{"8902010001  ", "W"}, std::pair{"890201      ", "S"}}) {
      Record p(rec::ARCHIVO_CUPS);
      p.initialize();
      p.put(rec::cups::LLAVE, key);
      p.put(rec::cups::DESCRIP, "CONSULTA MEDICINA GENERAL");
      p.put(rec::cups::NIVEL, level);
      p.set(rec::cups::EDAD_MAX, 120);
      put_record(data_file("PROG\\DATOS\\KQ-ARCHCUPS.DAT"), rec::ARCHIVO_CUPS, p.bytes());
    }
    Record l(rec::ARCHIVO_ESPEC_CUP);
    l.initialize();
    // No link is stored under the six characters, so a link that is found must have been read with
    // the whole code.
    l.put(rec::espec_cup::CODIGO, "8902010001");
    std::string raw(l.bytes());
    raw[rec::espec_cup::ATIENDE.offset] = '\0';  // a byte of value zero
    raw[rec::espec_cup::TIP_PROC.offset] = '\0';
    // Two bytes replace two, which keeps the record at its length.
    raw.replace(rec::espec_cup::FINALIDAD.offset, 2, "10");
    put_record(data_file("PROG\\DATOS\\KQ-ESP-CUP.DAT"), rec::ARCHIVO_ESPEC_CUP, raw);
  }
  // The code inside the tariff key is fixed and the last item chooses the procedure and its link,
  // so a test can make the tariff entry and the procedure miss independently. The length is 250
  // whether the records are found or not.
  static std::vector<std::string> lookup(std::string_view group, std::string_view tax, std::string_view code) {
    std::string body = call("procedure-code-lookup", datosh({kSession, kCompany, "03", "2024",
                                                             std::string("T11") + std::string(group) + "8902010001",
                                                             tax, "  ", code}))
                           .body;
    EXPECT_EQ(body.size(), 250u) << body;
    return fields_of(body);
  }
};

TEST_F(ProcedureLookup, TheSixCharacterKeyUnlessAFullCodeGroup) {
  // Group "01" reads the procedure by six characters, although the code is sent whole. The same
  // answer shows the link found under all ten.
  std::vector<std::string> f = lookup("01", "0900000000", "8902010001");
  ASSERT_EQ(f.size(), 30u);
  EXPECT_EQ(f[0], "00");
  EXPECT_EQ(f[1], "00");
  EXPECT_EQ(f[2], fit("CONSULTA DE PRIMERA VEZ", 30));
  EXPECT_EQ(f[3], "01");
  EXPECT_EQ(f[4], "      12345.67");
  EXPECT_EQ(f[5], "0");
  EXPECT_EQ(f[6], "S");  // the six-character key's procedure
  EXPECT_EQ(f[8], "C");
  EXPECT_EQ(f[12], "120");
  EXPECT_EQ(f[13], "   ");
  EXPECT_EQ(f[14], "8902010001");
  EXPECT_EQ(f[15], "T11");
  EXPECT_EQ(f[16], "PAQ-000001");
  EXPECT_EQ(f[19], "1");
  EXPECT_EQ(f[23], " ");   // ATIENDE stored as a zero byte
  EXPECT_EQ(f[24], "00");  // the link read with the whole code
  // This is the tariff key without its first three characters: group "01" and then the code. Those
  // three are in f[15].
  EXPECT_EQ(f[26], "018902010001");
  EXPECT_EQ(f[27], " ");
  EXPECT_EQ(f[28], "10");
  // The record ends with a bar, and what follows it counts as a thirtieth, empty item.
  EXPECT_EQ(f[29], "");

  // The same code and the same tax item are sent, and only the group differs from the call above.
  f = lookup("XX", "0900000000", "8902010001");
  EXPECT_EQ(f[6], "W");  // the whole code
}

TEST_F(ProcedureLookup, RecordsNotOnFileAndTheWholeRequestSplit) {
  // There is no tariff entry for group "02" and no procedure or link for this code, so everything
  // misses at once. f[1] then has a status of its own, "9R", where f[0] and f[24] have "01".
  std::vector<std::string> f = lookup("02", "0900000000", "9999999999");
  ASSERT_EQ(f.size(), 30u);
  EXPECT_EQ(f[0], "01");
  EXPECT_EQ(f[1], "9R");
  EXPECT_EQ(f[2], std::string(30, ' '));
  EXPECT_EQ(f[4], std::string(14, ' '));
  EXPECT_EQ(f[5], "0");
  EXPECT_EQ(f[11], "000");
  EXPECT_EQ(f[19], "0");
  EXPECT_EQ(f[24], "01");
  EXPECT_EQ(f[25], std::string(80, ' '));
  // Without a link this field is "0", while the link stored above gives a blank here.
  EXPECT_EQ(f[27], "0");
  EXPECT_EQ(f[28], "00");

  // Every item at its full width puts the procedure code past the first 100
  // characters: the whole request is split, and the code is read whole.
  std::string d = datosh({kSession, fit(kCompany, 30), "03", "2024", "T11XX8902010001", "0900000000", "  ",
                          "8902010001  "});
  // Guards the setup: a shorter request would pass without testing the split. The items after the
  // session are 75 characters by themselves.
  ASSERT_GT(d.size(), 100u);
  f = fields_of(call("procedure-code-lookup", d).body);
  ASSERT_EQ(f.size(), 30u);
  // Group "XX" needs the whole code, so a code cut at the hundredth character would not find the
  // "W" procedure.
  EXPECT_EQ(f[6], "W");
  EXPECT_EQ(f[24], "00");
}

class ProcedureLookupFullCodeCompanies : public ProcedureLookup {
 public:
  // Google Test runs this once before the tests of the suite, so the demo starts with the setting
  // already in place. The list has a blank after its comma, and the test below uses the second
  // company, so that blank must not become part of the number.
  static void SetUpTestSuite() { start_demo({.settings = {{"full-code-companies", "800000001, 900123456"}}}); }
};

TEST_F(ProcedureLookupFullCodeCompanies, ACompanyOfTheSettingReadsTheWholeCode) {
  // The group stays "01", so the company alone brings in the whole code. The number matches with
  // ten digits or with nine, so its leading zero does not count, and a company that is not in the
  // list falls back to six characters.
  EXPECT_EQ(lookup("01", "0900123456", "8902010001")[6], "W");
  EXPECT_EQ(lookup("01", "900123456", "8902010001")[6], "W");
  EXPECT_EQ(lookup("01", "0900000000", "8902010001")[6], "S");
}

TEST_F(RecordLookups, AnArticleWithItsEditedValues) {
  // The article is one of the demo's own records; nothing is stored here.
  std::string body = call("item-master-lookup", datosh({kSession, kCompany, "03", "0PO000000000010101"})).body;
  std::vector<std::string> f = fields_of(body);
  ASSERT_EQ(f.size(), 16u) << body;
  EXPECT_EQ(f[0], "00");
  EXPECT_EQ(f[1], fit("ACETAMINOFEN 500 MG X 10 TABLETAS", 50));
  EXPECT_EQ(f[2], "CAJA ");
  // Amounts are edited to 15 characters, two of them decimals, with blanks in front.
  EXPECT_EQ(f[3], "        3125.50");
  EXPECT_EQ(f[4], "        4500.00");
  EXPECT_EQ(f[8], fit("REGISTRO INVIMA 2019M-0001", 50));
  EXPECT_EQ(f[9], "0");
  EXPECT_EQ(f[10], "        5200.00");
  EXPECT_EQ(f[11], fit("ACE500-10", 15));
  EXPECT_EQ(f[12], "N");
  EXPECT_EQ(f[14], "        3300.00");

  // Not on file after it: blanks, the amounts too.
  body = call("item-master-lookup", datosh({kSession, kCompany, "03", "0PO999999999999999"})).body;
  // This call follows one that found its article, so blanks here also show that no value of that
  // article was left over.
  f = fields_of(body);
  ASSERT_EQ(f.size(), 16u) << body;
  EXPECT_EQ(f[0], "01");
  EXPECT_EQ(f[1], std::string(50, ' '));
  EXPECT_EQ(f[3], std::string(15, ' '));
}

TEST_F(RecordLookups, ASpecialtyCheckedAgainstAProcedure) {
  // Specialties 101 and 102 are stored and 103 is not, so that a missing specialty can be told
  // from a refused one.
  for (auto [code, name] : {std::pair{"101", "MEDICINA INTERNA"}, std::pair{"102", "PEDIATRIA"}}) {
    Record s(rec::ARCHIVO_ESPECIALIDAD);
    s.initialize();
    s.put(rec::especialidad::COD_ESP, code);
    s.put(rec::especialidad::DESCRIP_ESP, name);
    s.put(rec::especialidad::COSTO, "0002");
    put_record(data_file("PROG\\DATOS\\KQ-ARCHESP.DAT"), rec::ARCHIVO_ESPECIALIDAD, s.bytes());
  }
  // Procedure A lists 102 after a blank entry; procedure B's first entry is
  // blank: it admits every specialty.
  for (auto [proc, first, third] : {std::tuple{"PROCA", "999", "102"}, std::tuple{"PROCB", "   ", "101"}}) {
    Record l(rec::ARCHIVO_ESPEC_CUP);
    l.initialize();
    l.put(rec::espec_cup::CODIGO, proc);
    // Slots 1 and 3 are filled and slot 2 stays as initialized, which leaves a gap in the list.
    l.put(rec::espec_cup::slot(1), first);
    l.put(rec::espec_cup::slot(3), third);
    put_record(data_file("PROG\\DATOS\\KQ-ESP-CUP.DAT"), rec::ARCHIVO_ESPEC_CUP, l.bytes());
  }
  auto status = [](std::string_view specialty, std::string_view procedure) {
    std::string body =
        call("specialty-lookup", datosh({kSession, kCompany, "03", "2024", specialty, procedure})).body;
    return body.substr(0, 2);
  };
  // The match is in the third slot, so the search has to go on past the blank second one.
  EXPECT_EQ(status("102", "PROCA"), "00");
  EXPECT_EQ(status("101", "PROCA"), "3D");
  // 103 is not on file, but the refusal by the procedure's list comes out rather than "01".
  EXPECT_EQ(status("103", "PROCA"), "3D");
  EXPECT_EQ(status("101", "PROCB"), "00");
  // The list of PROCB admits it, so the missing specialty shows as "01". NOESTA has no link at all
  // and refuses nothing either, with the same result.
  EXPECT_EQ(status("103", "PROCB"), "01");
  EXPECT_EQ(status("103", "NOESTA"), "01");
  EXPECT_EQ(call("specialty-lookup", datosh({kSession, kCompany, "03", "2024", "101", "PROCB"})).body,
            "00|" + fit("MEDICINA INTERNA", 70) + "|0002");
}

TEST_F(RecordLookups, AVoucherWithItsDiagnoses) {
  namespace f = rec::factura_servicios;
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(f::LLAVE, "019000555");
  v.put(f::FACTURA, "A000555");
  v.put(f::ID_HISTORIA, "1012345678");
  v.set(f::TRIAGE_ESTAD, 2);
  // The time is stored as four digits and answered as two fields, "09" and "30".
  v.put(f::HORA_ATEN_ESTAD, "0930");
  v.put(f::ESTAD_SAL_ESTAD, "1");
  v.set(f::FINALID_ESTAD, 10);
  v.set(f::CAUSA_ESTAD, 13);
  // J069 has a name in the demo's file and Z999 has none. The second description is therefore 78
  // blanks, while the code itself still goes out in the last field.
  v.put(f::COD_DIAG_ESTAD(1), "J069");
  v.put(f::COD_DIAG_ESTAD(2), "Z999");
  v.put(f::TIP_DIAG_ESTAD, "1");
  v.put(f::REPETID_ESTAD, "N");
  v.put(f::MOTIVO_CONSUL_RIPS, "DOLOR DE GARGANTA");
  put_record(company_file("\\CONTROL\\KQ-FACSA.DAT"), rec::FACTURA_SERVICIOS, v.bytes());

  std::string body = call("voucher-diagnosis-lookup", datosh({kSession, kCompany, "03", "019000555"})).body;
  std::vector<std::string> fl = fields_of(body);
  ASSERT_EQ(fl.size(), 17u) << body;
  // The seventeen fields add up to 399 characters and the 16 bars make 415.
  EXPECT_EQ(body.size(), 415u);
  const std::vector<std::string> expected{"00", "019000555", "A000555", fit("1012345678", 15), "2", "09", "30", "1",
                                          "10", "13", "J069", "1", "N", fit("RINOFARINGITIS AGUDA", 78),
                                          std::string(78, ' '), fit("DOLOR DE GARGANTA", 190), "Z999"};
  EXPECT_EQ(fl, expected);

  body = call("voucher-diagnosis-lookup", datosh({kSession, kCompany, "03", "019000556"})).body;
  fl = fields_of(body);
  ASSERT_EQ(fl.size(), 17u) << body;
  EXPECT_EQ(fl[0], "01");
  // On a miss the key is the one that was sent, while the fields of the voucher are blank or
  // zeros.
  EXPECT_EQ(fl[1], "019000556");
  EXPECT_EQ(fl[2], std::string(7, ' '));
  EXPECT_EQ(fl[4], "0");
  EXPECT_EQ(fl[5], "00");
  EXPECT_EQ(fl[13], std::string(78, ' '));
}

TEST_F(RecordLookups, TheFramesAnswers) {
  // A missing web configuration: "Va" through the message record for the
  // voucher lookup, the notice for the others.
  const std::string config = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
  // The records are kept so that the file can be written back before the last check.
  std::vector<std::string> keep = records_of(config, rec::ARCHIVO_USUNET);
  remove_file(config);
  EXPECT_EQ(call("voucher-diagnosis-lookup", datosh({kSession, kCompany, "03", "019000555"})).body,
            "Va|" + fit("Falta configurar usuarios", 100) + "|Kq");
  EXPECT_EQ(call("item-master-lookup", datosh({kSession, kCompany, "03", "0PO000000000010101"})).body,
            fit("Validacion de Sesion", 50) + "| " + fit("Falta configurar usuarios", 60) + "| Kq");
  // Without the configuration the next call would stop at the notice and not reach the missing
  // order file.
  write_records(config, rec::ARCHIVO_USUNET, keep);
  // A missing file: its status and full name.
  remove_file(company_file("\\CONTROL\\KQ-SALID.DAT"));
  // One missing file replaces the whole answer: its status, its name padded to 100 characters and
  // the module, with no field of the invoice.
  EXPECT_EQ(call("capitation-contract-lookup", contract_request("A", "000041")).body,
            "35|" + fit("\\\\DEMO\\DATOS\\EMPRESA\\CONTROL\\KQ-SALID.DAT", 100) + "|capitation-contract-lookup");
}

}  // namespace
}  // namespace ips::test
