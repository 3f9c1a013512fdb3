// The budget routines as the receipt posting calls them, inside a probe
// request: the income movement PRE005X writes for money received against a
// budget document, and the balances PRE510A rebuilds from an item's
// movements; what both write into the return code and the message.
#include <gtest/gtest.h>

#include <optional>

#include "records/archivo-correspon.h"
#include "records/archivo-plan-pre.h"
#include "records/archivo-usuarios.h"
#include "records/movimiento-pre.h"
#include "records/saldos-pre.h"
#include "routines/budget/pre005x-budget-income-movement.h"
#include "routines/budget/pre510a-budget-item-balance-rebuild.h"
#include "tests/unit/files_test_util.h"
#include "tests/unit/frame_request_util.h"
#include "tests/unit/layout_shape.h"

namespace ips {
namespace {

using frame_testing::FrameTest;
namespace mp = rec::movimiento_pre;
namespace sp = rec::saldos_pre;

const std::string kCompany = "\\\\DEMO\\DATOS\\EMPRESA\\";
const std::string kMovements = kCompany + "PRE\\KQ-MOVIP.DAT";
const std::string kBalances = kCompany + "PRE\\KQ-SALDP.DAT";
// Seven characters, shorter than the 19 of the item field, so comparisons with a stored CODIGO go
// through fit(kItem, 19).
const std::string kItem = "2110101";

// Two decimals are kept in the integer: pesos(10) is 1000 with scale 2, that is 10.00. Amounts
// with cents are written as Decimal directly, as in Decimal(101, 2) for 1.01.
Decimal pesos(long long whole) { return Decimal(whole * 100, 2); }

// The defaults describe an opening movement: type 10, document 21042, 1,000,000.00 and no link.
// Its reference 00001 differs from the 77001 of the receipts, so the opening and the income never
// share a key in these tests.
struct Movement {
  std::string item = kItem, extension, type = "10", document = "21042", reference = "00001";
  Decimal amount = pesos(1000000);
  std::string link, link_reference;
  Decimal link_amount;
  std::string date = "210101";
};

// Builds the record from an initialised one, so the two sequence fields that are not set here stay
// "00". PRE005X seeks the opening under those zeros, and the test with the stray movement changes
// one of them afterwards.
std::string movement_record(const Movement& m) {
  Record r(rec::MOVIMIENTO_PRE);
  r.initialize();
  r.put(mp::CODIGO, m.item);
  r.put(mp::EXTENSION, m.extension);
  r.put(mp::FECHA, m.date);
  r.put(mp::TIPO, m.type);
  // Five digits and one blank fill the six positions of the field. The same blank must be there in
  // a search by key, which is why movement() fits its arguments to six.
  r.put(mp::DOCUMENTO, m.document + " ");
  r.put(mp::REFERENCIA, m.reference + " ");
  r.set(mp::NIT, 800100200LL);
  r.set(mp::VALOR, m.amount);
  // Sixteen characters on purpose: an income carries just the first twelve, "AB1234566543", so the
  // cut can be seen.
  r.put(mp::CRUCE, "AB123456654321XY");
  r.put(mp::ENLACE, m.link);
  r.put(mp::REF_ENLACE, m.link_reference);
  r.set(mp::VALOR_ENLACE, m.link_amount);
  r.put(mp::OPERADOR, "OPEN");
  return std::string(r.bytes());
}

// Each test starts with a laid frame, one company record and empty movement and balance files.
// Tests put the openings they need, run a routine through receive() or recompute(), and then read
// the files again with movement() and balance().
class BudgetRoutines : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    lay_frame(frame_testing::kWebFolder);
    Record c(rec::ARCHIVO_USUARIOS);
    c.initialize();
    // The same number is given to the setting budget-full-opening-company in the test of that
    // rule; with the setting empty the ordinary share applies.
    c.set(rec::usuarios::NIT, 891200300LL);
    put(kCompany + "CONTROL\\KQ-ARCHUSU.DAT", rec::ARCHIVO_USUARIOS, c.bytes());
    make_empty(kMovements, rec::MOVIMIENTO_PRE);
    make_empty(kBalances, rec::SALDOS_PRE);
  }
  void TearDown() override {
    // Emptied before the frame goes down, so that the company chosen by one test does not change
    // the amounts of the next.
    settings::set("budget-full-opening-company", "");
    FrameTest::TearDown();
  }
  // Opening for output and closing leaves a file that exists with no record. The routines need it
  // to exist: without the folder they answer 35. An ASSERT here ends this helper and not the SetUp
  // that called it.
  static void make_empty(const std::string& name, const Layout& layout) {
    files::RecordFile f(layout.spec());
    ASSERT_TRUE(f.open(name, files::OpenMode::Output).ok());
    ASSERT_TRUE(f.close().ok());
  }

  // Runs `body` inside a request of the frame.
  void in_request(const std::function<void(Request&)>& body) {
    // The session and the company directory in the request text fill the two parameters of the
    // probe. The body runs as the handler, and the answer is closed after it with a line and the
    // end of the list.
    Endpoint probe{"probe", {kSessionKey, kCompanyDir}, frames::current(), [&](Request& req) {
                     body(req);
                     req.line("done");
                     req.end_list();
                   }};
    run(probe, std::string(frame_testing::kSession) + "|EMPRESA");
  }

  // The defaults pay the default opening in full. Operator and sequence are optional because
  // leaving them out is a case of its own: the setter is then not called and the block keeps what
  // it was built with.
  struct Receipt {
    std::string document = "21042", reference = "77001", date = "210315";
    Decimal amount = pesos(1000000);
    std::optional<std::string> operator_code;
    std::optional<std::string> sequence;  // the income's reference sequence
  };
  // One call of PRE005X: the return code and the message.
  std::string receive(const Receipt& r) {
    // Filled inside the handler by reference. If the request never reaches the body it stays
    // empty, and the comparison with kDone fails instead of passing by accident.
    std::string result;
    in_request([&](Request& req) {
      routines::Pre005xBlock b;
      b.set_server("\\\\DEMO\\DATOS");
      b.set_directory("\\EMPRESA");
      b.set_document(r.document);
      b.set_reference(r.reference);
      b.set_date(r.date);
      b.set_amount(r.amount);
      if (r.operator_code) b.set_operator(*r.operator_code);
      if (r.sequence) b.set_reference_sequence(*r.sequence);
      routines::PRE005X(req, b);
      // Two characters of code followed by twenty of message, 22 in all, so one comparison covers
      // both and shows a stray text left beside a good code.
      result = b.return_code() + b.message_text();
    });
    return result;
  }
  std::string recompute(std::string_view item = kItem) {
    std::string result;
    in_request([&](Request& req) {
      routines::Pre510aBlock b;
      b.set_server("\\\\DEMO\\DATOS");
      b.set_directory("\\EMPRESA");
      // The item code takes the first 19 characters of the parameter. The text after it would
      // spoil the search if the routine read any further.
      b.set_movement(fit(item, 19) + "ignored after the item code");
      routines::PRE510A(req, b);
      result = b.return_code() + b.message_text();
    });
    return result;
  }

  // The movement of type, document and reference (alternate key 2), if any.
  static std::optional<Record> movement(std::string_view type, std::string_view document,
                                        std::string_view reference, std::string_view sequence = "00") {
    // Reads through its own file handle after the request has ended, so it sees what the routine
    // left on disk. The key is type, document, document sequence, reference and reference
    // sequence: 2 + 6 + 2 + 6 + 2 = 18 bytes, the length of the third key in the shape test.
    files::RecordFile f(rec::MOVIMIENTO_PRE.spec());
    EXPECT_TRUE(f.open(kMovements, files::OpenMode::Input).ok());
    Record r(rec::MOVIMIENTO_PRE);
    r.initialize();
    r.put(mp::TIPO, type);
    r.put(mp::DOCUMENTO, fit(document, 6));
    r.put(mp::REFERENCIA, fit(reference, 6));
    r.put(mp::SEC_REFERENCIA, sequence);
    // A read that is not successful counts as "no such movement". The open is checked apart, so an
    // unreadable file is reported and not taken for an absent record.
    const bool found = f.read(r.data(), 2).ok();
    f.close();
    if (!found) return std::nullopt;
    return r;
  }
  // The key has 25 positions: 19 of item and 6 of extension. A caller that gives just the item
  // asks for the balance with a blank extension.
  static std::optional<Record> balance(std::string_view item = kItem) {
    files::RecordFile f(rec::SALDOS_PRE.spec());
    EXPECT_TRUE(f.open(kBalances, files::OpenMode::Input).ok());
    Record r(rec::SALDOS_PRE);
    r.put(sp::LLAVE, item);
    const bool found = f.read(r.data()).ok();
    f.close();
    if (!found) return std::nullopt;
    return r;
  }
};

// Code 00 and a blank message of twenty characters, the answer of both routines when all went
// well. A rule that writes no income answers this too, so the tests also look at the files.
const std::string kDone = "00" + std::string(20, ' ');

TEST(BudgetLayouts, ShapeOfTheThreeBudgetFiles) {
  for (const Shape& s : {
           Shape{&rec::ARCHIVO_PLAN_PRE, "ARCHIVO-PLAN-PRE", 2583, {{0, 25, false}, {28, 30, true}, {428, 4, true}},
                 "\\PRE\\KQ-PLANPRE.DAT"},
           Shape{&rec::MOVIMIENTO_PRE,
                 "MOVIMIENTO-PRE",
                 2599,
                 {{0, 59, false}, {25, 24, false}, {31, 18, false}, {49, 10, true}, {487, 16, true}, {575, 4, true}},
                 "\\PRE\\KQ-MOVIP.DAT"},
           Shape{&rec::SALDOS_PRE, "SALDOS-PRE", 2207, {{0, 25, false}}, "\\PRE\\KQ-SALDP.DAT"},
       })
    expect_shape(s);
  // The twelfth total must end exactly at the record length. A changed width or start in the run
  // of totals breaks this sum even if the record length is kept.
  EXPECT_EQ(sp::total(12).offset + sp::total(12).width, 2207u);
}

TEST(BudgetLayouts, TheCorrespondenceFileTheReceiptsOpen) {
  expect_shape({&rec::ARCHIVO_CORRESPON, "ARCHIVO-CORRESPON", 9099, {{0, 10, false}, {22, 10, true}},
                "PROG\\DATOS\\KQ-CORRES.DAT"});
  EXPECT_EQ(rec::correspon::ESTADO.offset, 95u);
}

TEST(BudgetLayouts, AnInitialisedMovementHasBlankTextsAndZeroNumbers) {
  Record r(rec::MOVIMIENTO_PRE);
  // The record is filled with x first, so blanks and zeros found afterwards come from initialize()
  // and not from a fresh buffer.
  r.assign(std::string(2599, 'x'));
  r.initialize();
  EXPECT_EQ(r.get(mp::SEC_DOCUMENTO), "00");
  EXPECT_EQ(r.get(mp::TIPO), "  ");
  EXPECT_TRUE(r.num(mp::VALOR).is_zero());
}

TEST_F(BudgetRoutines, FullPaymentIsTheWholeAmountReceivedWithoutLink) {
  put(kMovements, rec::MOVIMIENTO_PRE, movement_record({}));
  EXPECT_EQ(receive({}), kDone);
  auto income = movement("05", "21042", "77001");
  ASSERT_TRUE(income);
  // Income is stored with the sign turned: 1,000,000 received becomes -1,000,000. The opening
  // keeps its positive amount, and the two are summed in different totals of the balance.
  EXPECT_EQ(income->num(mp::VALOR), pesos(-1000000));
  EXPECT_EQ(income->get(mp::ENLACE), "1C");
  EXPECT_EQ(income->get(mp::REF_ENLACE), "77001 ");
  EXPECT_TRUE(income->num(mp::VALOR_ENLACE).is_zero());
  EXPECT_EQ(income->get(mp::FECHA), "210315");
  EXPECT_EQ(income->get(mp::FECHA_2), "210315");
  EXPECT_EQ(income->get(mp::CODIGO), fit(kItem, 19)) << "the opening's item";
  EXPECT_EQ(income->get(mp::CRUCE), "AB1234566543    ") << "its cross reference, cut at 12";
  EXPECT_EQ(income->get(mp::OPERADOR), "    ") << "no operator passed";
  // Nothing here calls PRE510A, yet the balance exists: PRE005X has the totals of the item rebuilt
  // after it writes the income.
  auto b = balance();
  ASSERT_TRUE(b);
  EXPECT_EQ(b->num(sp::TOTAL_10), pesos(1000000));
  EXPECT_EQ(b->num(sp::total(5)), pesos(-1000000));
}

TEST_F(BudgetRoutines, PartOfTheDocumentIsProratedAndASecondSendingGivesTheSame) {
  Movement opening;
  opening.link = "1C";
  opening.link_reference = "12345 ";
  opening.link_amount = pesos(200000);
  // The base is the opening plus its link, 1,000,000 + 200,000 = 1,200,000. Receiving 300,000
  // gives the ratio 0.25, hence 250,000 for the item and 50,000 for the link.
  put(kMovements, rec::MOVIMIENTO_PRE, movement_record(opening));
  Receipt r;
  r.amount = pesos(300000);
  r.operator_code = "CAJA";
  for (int sending = 1; sending <= 2; ++sending) {
    EXPECT_EQ(receive(r), kDone);
    auto income = movement("05", "21042", "77001");
    ASSERT_TRUE(income) << "sending " << sending;
    EXPECT_EQ(income->num(mp::VALOR), pesos(-250000)) << "ratio .25 of the opening amount; sending " << sending;
    EXPECT_EQ(income->num(mp::VALOR_ENLACE), pesos(-50000)) << "sending " << sending;
    EXPECT_EQ(income->get(mp::OPERADOR), "CAJA");
    auto b = balance();
    ASSERT_TRUE(b);
    // A second income beside the first would make this -500,000. Sending the same receipt again
    // must replace the movement and leave the total as it was.
    EXPECT_EQ(b->num(sp::total(5)), pesos(-250000)) << "one income movement; sending " << sending;
  }
}

TEST_F(BudgetRoutines, TheRatioIsCutAtEightDecimalsAndTheShareRoundedHalfAway) {
  // Base 3,000,000.00 (2,000,000 + 1,000,000 of link), received 1,000,000.00:
  // ratio 0.33333333 cut, share of 1,999,999.00 = 666,666.33 rounds to 666,666.
  Movement opening;
  opening.amount = pesos(1999999);
  opening.link = "1C";
  opening.link_reference = "12345 ";
  opening.link_amount = pesos(1000001);
  put(kMovements, rec::MOVIMIENTO_PRE, movement_record(opening));
  EXPECT_EQ(receive({}), kDone);
  auto income = movement("05", "21042", "77001");
  ASSERT_TRUE(income);
  EXPECT_EQ(income->num(mp::VALOR), pesos(-666666));
  // The link share is rounded by itself: 1,000,001 x 0.33333333 = 333,333.66, which gives 333,334.
  // Here the two shares still add up to the 1,000,000 received.
  EXPECT_EQ(income->num(mp::VALOR_ENLACE), pesos(-333334));
  // Half a unit rounds away from zero: 0.5 of 1.00 received on a base of 2.00.
  Movement half;
  half.document = "21043";
  half.amount = Decimal(101, 2);
  half.link = "1C";
  half.link_reference = "12345 ";
  // The link part of this document rounds the other way: 0.99 x 0.5 = 0.495 gives 0, so the income
  // has an amount but no link amount.
  half.link_amount = Decimal(99, 2);
  put(kMovements, rec::MOVIMIENTO_PRE, movement_record(half));
  Receipt r;
  r.document = "21043";
  r.amount = pesos(1);
  EXPECT_EQ(receive(r), kDone);
  income = movement("05", "21043", "77001");
  ASSERT_TRUE(income);
  EXPECT_EQ(income->num(mp::VALOR), pesos(-1)) << "1.01 x 0.5 = 0.505 rounds to 1";
}

TEST_F(BudgetRoutines, IncomeAmountAndLinkByCase) {
  struct Case {
    const char* name;
    long long opening_cents, link_cents;
    const char* link;
    long long received_cents;
    long long amount_cents, link_amount_cents;  // of the income movement
  };
  // The amount is shared out only when less than the base is received and the opening has a usable
  // link code. Otherwise the income is the whole sum received, even above the base: 1,500,000 on a
  // base of 1,200,000 stays 1,500,000.
  const Case cases[] = {
      {"paid in full", 100000000, 0, "  ", 100000000, -100000000, 0},
      {"more than the base", 100000000, 20000000, "1C", 150000000, -150000000, 0},
      {"exactly the base", 100000000, 20000000, "1C", 120000000, -120000000, 0},
      {"a quarter", 100000000, 20000000, "1C", 30000000, -25000000, -5000000},
      {"no link code", 100000000, 20000000, "  ", 30000000, -30000000, 0},
      {"link code **", 100000000, 20000000, "**", 30000000, -30000000, 0},
      // ratio 1/3 cut at 0.33333333: 1,999,999.00 x ratio = 666,666.33 -> 666,666
      {"a third, cut and rounded", 199999900, 100000100, "1C", 100000000, -66666600, -33333400},
      // 1.01 x 0.5 = 0.505 -> 1 (half away from zero)
      {"half a unit", 101, 99, "1C", 100, -100, 0},
      // 3.00 x 0.5 = 1.5 -> 2
      {"a half rounds up", 300, 300, "1C", 300, -200, -100},
      // 1.00 x 0.25 = 0.25 -> 0: a zero income is not written
      {"rounds to nothing", 100, 300, "1C", 100, 0, 0},
      {"a negative receipt", 100000000, 0, "  ", -5000, 5000, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    Movement opening;
    // Gives 21101, 21102 and so on, one document for each case, so no case finds the opening or
    // income of another. The leading 21 keeps them among the documents sought as type 10.
    opening.document = digits(21100 + ++n, 5);
    opening.amount = Decimal(c.opening_cents, 2);
    opening.link = c.link;
    opening.link_reference = "12345 ";
    opening.link_amount = Decimal(c.link_cents, 2);
    put(kMovements, rec::MOVIMIENTO_PRE, movement_record(opening));
    Receipt r;
    r.document = opening.document;
    r.amount = Decimal(c.received_cents, 2);
    EXPECT_EQ(receive(r), kDone) << c.name;
    auto income = movement("05", opening.document, "77001");
    // When the rounded amount is zero there must be no record at all; the link amount of the case
    // is then not compared.
    if (c.amount_cents == 0) {
      EXPECT_FALSE(income) << c.name;
      continue;
    }
    ASSERT_TRUE(income) << c.name;
    EXPECT_EQ(income->num(mp::VALOR), Decimal(c.amount_cents, 2)) << c.name;
    EXPECT_EQ(income->num(mp::VALOR_ENLACE), Decimal(c.link_amount_cents, 2)) << c.name;
  }
}

TEST_F(BudgetRoutines, TheReferenceSequenceKeepsIncomesApartAndTheOpeningIsSoughtWithZeros) {
  // An opening movement with sequences "00"; a stray one with sequence "01"
  // that must not be taken for it.
  Movement opening;
  put(kMovements, rec::MOVIMIENTO_PRE, movement_record(opening));
  Record stray(rec::MOVIMIENTO_PRE);
  Movement other = opening;
  other.item = "OTHER";
  other.amount = pesos(5);
  stray.assign(movement_record(other));
  // Differs from the real opening in the reference sequence, under which the receipts of this test
  // are sent. Taking it for the opening would put the item OTHER and a base of 5.00 into the
  // income.
  stray.put(mp::SEC_REFERENCIA, "01");
  put(kMovements, rec::MOVIMIENTO_PRE, stray.bytes());

  struct Case {
    const char* sequence;
    long long received;
  } cases[] = {{"01", 100}, {"02", 200}, {"01", 300}};
  for (const Case& c : cases) {
    Receipt r;
    r.amount = pesos(c.received);
    r.sequence = c.sequence;
    EXPECT_EQ(receive(r), kDone) << c.sequence;
  }
  auto first = movement("05", "21042", "77001", "01");
  auto second = movement("05", "21042", "77001", "02");
  ASSERT_TRUE(first);
  ASSERT_TRUE(second);
  EXPECT_EQ(first->num(mp::VALOR), pesos(-300)) << "replaced by the third call";
  EXPECT_EQ(second->num(mp::VALOR), pesos(-200));
  EXPECT_EQ(first->get(mp::CODIGO), fit(kItem, 19)) << "the opening of sequence 00";
  EXPECT_FALSE(movement("05", "21042", "77001")) << "nothing under sequence 00";
  auto b = balance();
  ASSERT_TRUE(b);
  // 300 of sequence 01 and 200 of sequence 02. The 100 of the first call must be gone; kept, it
  // would make the total -600.
  EXPECT_EQ(b->num(sp::total(5)), pesos(-500));
}

TEST_F(BudgetRoutines, ALinkWithoutReferenceCountsNoLinkAmount) {
  // Blank and all zeros both mean that there is no reference. If the 200,000 were counted, the
  // base would be 1,200,000 and the item would get 833,333 instead of the full 1,000,000.
  for (const char* reference : {"      ", "00000 "}) {
    Movement opening;
    opening.link = "1C";
    opening.link_reference = reference;
    opening.link_amount = pesos(200000);
    put(kMovements, rec::MOVIMIENTO_PRE, movement_record(opening));
    Receipt r;
    r.amount = pesos(1000000);
    EXPECT_EQ(receive(r), kDone);
    auto income = movement("05", "21042", "77001");
    ASSERT_TRUE(income);
    EXPECT_EQ(income->num(mp::VALOR), pesos(-1000000)) << "base 1,000,000: paid in full; link reference '"
                                                       << reference << "'";
    EXPECT_TRUE(income->num(mp::VALOR_ENLACE).is_zero());
  }
}

TEST_F(BudgetRoutines, ZeroReceivedDeletesTheIncomeAndStillRecomputes) {
  put(kMovements, rec::MOVIMIENTO_PRE, movement_record({}));
  ASSERT_EQ(receive({}), kDone);
  ASSERT_TRUE(movement("05", "21042", "77001"));
  Receipt zero;
  // A zero receipt is how an income is withdrawn: the routine removes the earlier movement and
  // writes none. The rebuild must still run, or total 5 would stay at -1,000,000.
  zero.amount = Decimal();
  EXPECT_EQ(receive(zero), kDone);
  EXPECT_FALSE(movement("05", "21042", "77001"));
  auto b = balance();
  ASSERT_TRUE(b);
  EXPECT_TRUE(b->num(sp::total(5)).is_zero());
  EXPECT_EQ(b->num(sp::TOTAL_10), pesos(1000000));
}

TEST_F(BudgetRoutines, TheOpeningTypeFollowsTheDocumentNumberAndTheYear) {
  struct Case {
    const char* document;
    const char* type;
  };
  // With a receipt dated 210315, the documents starting with 21 are sought as type 10 and the
  // other two as type 08. An opening stored under the other type would not be found.
  for (const Case& c : {Case{"21042", "10"}, Case{"20990", "08"}, Case{"90001", "08"}, Case{"21000", "10"}}) {
    Movement opening;
    opening.document = c.document;
    opening.type = c.type;
    // The item differs for each document, so its presence in the income proves that this very
    // opening was read.
    opening.item = std::string("ITEM") + c.document;
    put(kMovements, rec::MOVIMIENTO_PRE, movement_record(opening));
    Receipt r;
    r.document = c.document;
    EXPECT_EQ(receive(r), kDone);
    auto income = movement("05", c.document, "77001");
    ASSERT_TRUE(income) << c.document;
    EXPECT_EQ(income->get(mp::CODIGO), fit(opening.item, 19)) << "found the type " << c.type << " opening";
  }
}

TEST_F(BudgetRoutines, WithoutOpeningTheIncomeStandsOnAnEmptyRecord) {
  EXPECT_EQ(receive({}), kDone);
  // The income copies its document number from the opening, not from the receipt. With no opening
  // it is stored under a blank document, and a search by 21042 finds nothing.
  auto income = movement("05", "", "77001");
  ASSERT_TRUE(income) << "the document number stays blank, as on the empty record";
  EXPECT_EQ(income->num(mp::VALOR), pesos(-1000000));
  EXPECT_EQ(income->get(mp::CODIGO), std::string(19, ' '));
  EXPECT_EQ(income->whole(mp::NIT), 0);
  EXPECT_FALSE(movement("05", "21042", "77001"));
}

TEST_F(BudgetRoutines, TheFullOpeningCompanyTakesTheWholeOpeningAmount) {
  settings::set("budget-full-opening-company", "891200300");
  put(kMovements, rec::MOVIMIENTO_PRE, movement_record({}));
  Receipt r;
  // 10.00 is received on an opening of 1,000,000.00. For this company the amount received does not
  // count, and the income is the whole opening.
  r.amount = pesos(10);
  EXPECT_EQ(receive(r), kDone);
  auto income = movement("05", "21042", "77001");
  ASSERT_TRUE(income);
  EXPECT_EQ(income->num(mp::VALOR), pesos(-1000000));
  // No opening: nothing to take, nothing written.
  Receipt other;
  other.document = "21077";
  EXPECT_EQ(receive(other), kDone);
  // Sought under the blank document, where an income without opening would stand for any other
  // company.
  EXPECT_FALSE(movement("05", "", "77001"));
}

TEST_F(BudgetRoutines, FileFailuresAreTheStatusAndTheNamesFirstTwentyCharacters) {
  // The company's control files remain; just the folder with the budget files goes. Both routines
  // must then answer 35, the status of a file that is not there.
  files::testing::remove_folder(std::filesystem::path(files::config().root) / "DEMO" / "DATOS" / "EMPRESA" / "PRE");
  EXPECT_EQ(receive({}), "35" + std::string("\\\\DEMO\\DATOS\\EMPRESA"));
  EXPECT_EQ(recompute(), "35" + std::string("\\\\DEMO\\DATOS\\EMPRESA"));
}

TEST_F(BudgetRoutines, TheBalanceIsTheSumOfTheItemsMovementsByType) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, Decimal>> movements;  // type, amount
    std::optional<Decimal> type_10;                          // none: no balance record
    int total;
    Decimal expected;
  };
  // A balance is expected only where some total is not zero: 100 and -100 leave no record, just
  // like an item without movements. Types 12, 04 and blank all fall into total 4, 50 + 25 + 1 =
  // 76.
  const std::vector<Case> cases = {
      {"opening and two incomes", {{"10", pesos(1000000)}, {"05", pesos(-250000)}, {"05", pesos(-100000)}},
       pesos(1000000), 5, pesos(-350000)},
      {"cancelling out", {{"10", pesos(100)}, {"10", pesos(-100)}}, std::nullopt, 0, Decimal()},
      {"other types into total 4", {{"12", pesos(50)}, {"04", pesos(25)}, {"  ", pesos(1)}}, Decimal(), 4,
       pesos(76)},
      {"no movement", {}, std::nullopt, 0, Decimal()},
  };
  int n = 0;
  for (const Case& c : cases) {
    // A new item for each case, so a balance written by an earlier one cannot be found by mistake.
    const std::string item = "ITEM" + std::to_string(++n);
    int reference = 1;
    for (const auto& [type, amount] : c.movements) {
      Movement m;
      m.item = item;
      m.type = type;
      m.document = digits(n, 5);
      m.reference = digits(reference++, 5);
      m.amount = amount;
      put(kMovements, rec::MOVIMIENTO_PRE, movement_record(m));
    }
    // A movement of the item under another extension is not the item's.
    Movement other;
    other.item = item;
    // The same item code with extension X is another key. Its 1,000,000 of type 10 would show in
    // each case, most plainly in the two that expect no balance.
    other.extension = "X";
    other.type = "10";
    other.document = digits(n, 5);
    other.reference = "99999";
    put(kMovements, rec::MOVIMIENTO_PRE, movement_record(other));
    EXPECT_EQ(recompute(item), kDone) << c.name;
    auto b = balance(fit(item, 19) + "      ");
    if (!c.type_10) {
      EXPECT_FALSE(b) << c.name;
      continue;
    }
    ASSERT_TRUE(b) << c.name;
    EXPECT_EQ(b->num(sp::TOTAL_10), *c.type_10) << c.name;
    EXPECT_EQ(b->num(sp::total(c.total)), c.expected) << c.name;
    // TOTAL_10 and total(10) are different fields: the first holds the type 10 movements, here up
    // to 1,000,000, while the numbered totals 10 to 12 must remain zero.
    for (int k = 10; k <= 12; ++k) EXPECT_TRUE(b->num(sp::total(k)).is_zero()) << c.name;
  }
}

TEST_F(BudgetRoutines, AStoredBalanceKeepsItsReservedBytes) {
  Record s(rec::SALDOS_PRE);
  s.initialize();
  s.put(sp::LLAVE, kItem);
  // These ten bytes follow the 25 of the key and belong to no total. The rebuild must rewrite the
  // stored record in place; starting from an empty one would lose them.
  s.put(25, 10, "KEEP THESE");
  s.set(sp::total(7), pesos(5));
  put(kBalances, rec::SALDOS_PRE, s.bytes());
  put(kMovements, rec::MOVIMIENTO_PRE, movement_record({}));
  EXPECT_EQ(recompute(), kDone);
  auto b = balance();
  ASSERT_TRUE(b);
  EXPECT_EQ(b->bytes().substr(25, 10), "KEEP THESE");
  EXPECT_TRUE(b->num(sp::total(7)).is_zero()) << "the old totals go";
  EXPECT_EQ(b->num(sp::TOTAL_10), pesos(1000000));
}

}  // namespace
}  // namespace ips
