// The voucher selection of the attended-patient exports in a request of its
// own over real invoice-header and third-party files: every selector and
// switch as a table, and what the selection leaves in the voucher in hand
// (the invoice's cost centre, the surgery lines of the selected
// professional, the professionals of each mode).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "endpoints/72-attended-patient-exports/voucher-selection.h"
#include "tests/unit/frame_request_util.h"

namespace ips {
namespace {

namespace fs = rec::factura_servicios;
using attended::Selectors;
using frame_testing::FrameTest;

// The selection reads its files through a Request, so it has to run inside an endpoint. This one
// imports no session and answers with whatever text the probe's function returns.
const Endpoint kProbe{"selection-probe", {}, frames::no_session_import(), frame_testing::answer_probe};
const std::string kNumer = "C:\\SEL\\KQ-NUMER.DAT";
const std::string kTerceros = "C:\\SEL\\KQ-ARCHTER.DAT";

// The starting voucher passes when nothing is selected, so each case needs to change only what it
// tests. The class is the third character of the key. The invoice and the payer match records laid
// in SetUp, and the cost centre 0000 differs from the header's 0105, which makes a replacement
// visible.
Record voucher(char klass, std::string_view invoice = "E000001") {
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(fs::LLAVE, std::string("01") + klass + "000001");
  v.put(fs::FACTURA, invoice);
  v.set(fs::NIT, 800111222LL);
  v.put(fs::COSTO, "0000");
  v.put(fs::ESPEC_ELAB, "125");
  v.put(fs::UNSERV, "12");
  v.put(fs::OPER_ELAB, "ADMI");
  v.put(fs::EMBAR_ESTAD, " ");
  return v;
}

class AttendedSelection : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    lay_frame(frame_testing::kWebFolder);
    Record h(rec::ARCHIVO_NUMERACION);
    h.initialize();
    h.put(rec::numeracion::LLAVE_NUM, "E000001");
    h.put(rec::numeracion::COSTO_NUM, "0105");
    h.put(rec::numeracion::CONTRATO_NUM, "CONTRATO 1");
    put(kNumer, rec::ARCHIVO_NUMERACION, h.bytes());
    // The key is the payer's number in ten digits with a leading zero, so 800111222 in a voucher
    // finds "0800111222". Only the first of these payers is used by the vouchers; the second gives
    // the payer selector a number that must not match.
    for (auto [nit, group] : {std::pair{"0800111222", "41"}, std::pair{"0800333444", "31"}}) {
      Record t(rec::ARCHIVO_TERCEROS);
      t.initialize();
      t.put(rec::terceros::NIT, nit);
      t.put(rec::terceros::GRUPO, group);
      put(kTerceros, rec::ARCHIVO_TERCEROS, t.bytes());
    }
  }
  // Runs the selection of `v` with `s` in a request; true when reported.
  bool select(const Selectors& s, Record& v, char company_class = '1') {
    // The lambda holds `v` by reference, so what the selection writes into the voucher is still
    // there for the caller to check after the request has ended.
    const std::string answer = probe_answer(kProbe, [&](Request& req) {
      File numeracion(req, rec::ARCHIVO_NUMERACION, NameField(100, kNumer));
      File terceros(req, rec::ARCHIVO_TERCEROS, NameField(100, kTerceros));
      // Both files must be open before the selection, which looks up the invoice header and the
      // payer in them.
      numeracion.open_input();
      terceros.open_input();
      return std::string(attended::selected(s, v, numeracion, terceros, company_class) ? "1" : "0");
    });
    // The answer text is the only way the result comes out of the request; anything but "1" counts
    // as not reported.
    return answer == "1";
  }
};

TEST_F(AttendedSelection, SelectorsAndSwitches) {
  struct Case {
    const char* what;
    std::function<void(Selectors&)> selectors;
    std::function<void(Record&)> voucher;
    char klass;
    bool reported;
  };
  // A generic lambda, so that the same name can stand for "change nothing" in both the selector
  // and the voucher column.
  auto none = [](auto&) {};
  // A trailing * matches any ending: "12*" takes specialty 125, "123" does not. Some switches
  // depend on the class: a missing diagnosis shuts out class 7 but not class 3. A contract
  // selector needs the invoice's header, so a voucher whose invoice has none is left out.
  const Case cases[] = {
      {"no restriction", none, none, '5', true},
      {"invoice A999999", none, [](Record& v) { v.put(fs::FACTURA, "A999999"); }, '5', false},
      {"P999999 keeps prefix P", [](Selectors& s) { s.invoice = "P999999"; }, none, '5', false},
      {"re-invoice S, none", [](Selectors& s) { s.reinvoice = "S"; }, none, '5', false},
      {"re-invoice N, one", [](Selectors& s) { s.reinvoice = "N"; }, [](Record& v) { v.set(fs::REFACTURA, 1LL); }, '5',
       false},
      {"class 0 left out", [](Selectors& s) { s.class_zero = "N"; }, none, '0', false},
      {"class selector 0 whatever the switch",
       [](Selectors& s) {
         // Asking for class 0 by name wins over the switch that leaves class 0 out.
         s.voucher_class = "0";
         s.class_zero = "N";
       },
       none, '0', true},
      {"specialty 12*", [](Selectors& s) { s.specialty = "12*"; }, none, '5', true},
      {"specialty 123", [](Selectors& s) { s.specialty = "123"; }, none, '5', false},
      {"care unit 1*", [](Selectors& s) { s.care_unit = "1*"; }, none, '5', true},
      {"operator ADM*", [](Selectors& s) { s.operator_code = "ADM*"; }, none, '5', true},
      {"operator ADMX", [](Selectors& s) { s.operator_code = "ADMX"; }, none, '5', false},
      {"contract of the header", [](Selectors& s) { s.contract = "CONTRATO 1"; }, none, '5', true},
      {"contract, no header", [](Selectors& s) { s.contract = "CONTRATO 1"; },
       [](Record& v) { v.put(fs::FACTURA, "E000002"); }, '5', false},
      {"pregnancy S, blank state", [](Selectors& s) { s.pregnancy = "S"; }, none, '5', false},
      {"pregnancy S, state 2", [](Selectors& s) { s.pregnancy = "S"; },
       [](Record& v) { v.put(fs::EMBAR_ESTAD, "2"); }, '5', true},
      {"diagnosis S, class 7 without", [](Selectors& s) { s.diagnosis = "S"; }, none, '7', false},
      {"diagnosis S, class 3 without", [](Selectors& s) { s.diagnosis = "S"; }, none, '3', true},
      {"accident S, class 3 blank", [](Selectors& s) { s.accident = "S"; },
       [](Record& v) { v.put(17043, 282, ""); }, '3', false},
      {"VAT S, none", [](Selectors& s) { s.vat = "S"; }, none, '5', false},
      {"payer", [](Selectors& s) { s.payer = 800333444; }, none, '5', false},
      {"professional 77 in med_otr, mode 1", [](Selectors& s) {
         // Mode 1 looks for the professional in the voucher's own fields, but which ones depends
         // on the class: in class 5 the code counts in MED_OTR and not in MED_CIR.
         s.professional_mode = 1;
         s.professional = 77;
       },
       [](Record& v) { v.set(fs::MED_OTR, 77LL); }, '5', true},
      {"professional 77 as surgeon of a consultation", [](Selectors& s) {
         s.professional_mode = 1;
         s.professional = 77;
       },
       [](Record& v) { v.set(fs::MED_CIR, 77LL); }, '5', false},
      {"mode 2: the referring professional", [](Selectors& s) {
         // Mode 2 compares the referring professional, REMITE, instead.
         s.professional_mode = 2;
         s.professional = 77;
       },
       [](Record& v) { v.set(fs::REMITE, 77LL); }, '5', true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Selectors and voucher are made anew for each case, because the selection writes into the
    // voucher and a reused one would carry changes into the next case.
    Selectors s;
    c.selectors(s);
    Record v = voucher(c.klass);
    c.voucher(v);
    EXPECT_EQ(select(s, v), c.reported);
  }
}

TEST_F(AttendedSelection, CostCentreOfTheInvoice) {
  Selectors s;
  // The voucher's own 0000 would not match 01**. It passes because the header's 0105 is put in
  // first, and that value stays in the voucher.
  s.cost_centre = "01**";
  Record v = voucher('5');
  EXPECT_TRUE(select(s, v));
  EXPECT_EQ(v.get(fs::COSTO), "0105");
  // Four asterisks count as no selector, so the header's cost centre is not copied. A new voucher
  // is needed, as the first one already holds 0105.
  s.cost_centre = "****";
  Record w = voucher('5');
  EXPECT_TRUE(select(s, w));
  EXPECT_EQ(w.get(fs::COSTO), "0000") << "no default without a cost-centre selector";
}

TEST_F(AttendedSelection, SurgeryLinesOfTheSelectedProfessional) {
  Selectors s;
  s.professional_mode = 1;
  s.professional = 77;
  Record v = voucher('1');
  v.set(fs::MED_CIR, 11LL);
  v.set(fs::MED_AYU, 77LL);
  v.set(fs::MED_ANE, 33LL);
  v.set(fs::VLR(1), Decimal(100000, 2));
  v.set(fs::VLR(5), Decimal(900, 2));
  EXPECT_TRUE(select(s, v));
  EXPECT_EQ(v.num(fs::VLR(1)), Decimal());
  EXPECT_EQ(v.num(fs::VLR(2)), Decimal());
  EXPECT_EQ(v.num(fs::VLR(3)), Decimal(7500, 2)) << "the assistant's 7.5 %";
  EXPECT_EQ(v.num(fs::VLR(4)), Decimal());
  EXPECT_EQ(v.num(fs::VLR(5)), Decimal());
  EXPECT_EQ(v.num(fs::VLR(6)), Decimal());
  // The professional field is overwritten with the placeholder, although the match came from the
  // assistant's field.
  EXPECT_EQ(v.whole(fs::MED_OTR), attended::kPlaceholderProfessional);
  // Without a professional selector the split stays whole.
  Selectors every;
  Record w = voucher('1');
  w.set(fs::MED_CIR, 11LL);
  w.set(fs::VLR(1), Decimal(100000, 2));
  EXPECT_TRUE(select(every, w));
  EXPECT_EQ(w.num(fs::VLR(2)), Decimal(28000, 2));
  // With no assistant or anaesthetist, their shares stay in the rest: 1000.00 - 280.00 = 720.00.
  EXPECT_EQ(w.num(fs::VLR(6)), Decimal(72000, 2));
}

TEST_F(AttendedSelection, PayerGroupByCompanyClass) {
  Selectors s;
  s.payer_group = "31";
  Record v = voucher('5');  // payer of group 41
  // The selector is compared with the group after the company class is applied: the stored 41
  // counts as 31 for class 6, but stays 41 for class 1.
  EXPECT_TRUE(select(s, v, '6'));
  EXPECT_FALSE(select(s, v, '1'));
  Record missing = voucher('5');
  // No third-party record has this number. Such a voucher is not dropped for that; it gets the
  // group for a missing payer, 27 for class 6 and 30 for class 2.
  missing.set(fs::NIT, 800999999LL);
  EXPECT_FALSE(select(s, missing, '6'));
  s.payer_group = "27";
  EXPECT_TRUE(select(s, missing, '6'));
  s.payer_group = "30";
  EXPECT_TRUE(select(s, missing, '2'));
}

}  // namespace
}  // namespace ips
