// The period list's two steps on records in memory: add-distribution-entry
// (matching by concept_code and two-character centre, the first free entry, an
// entry back at zero free again, the 31st distinct entry dropped) and
// month-payment-lookup (the first entry of the month among the first 20).
#include <gtest/gtest.h>

#include <string>

#include "endpoints/85-glosa-response-documents/period-work-table.h"

namespace ips {
namespace {

namespace g = rec::glosas;
namespace n = rec::numeracion;
namespace w = rec::glosa_periodo;
using glosa_period::add_distribution_entry;
using glosa_period::month_payment;

struct Entry {
  int concept_code;
  const char* centre;
  long long cents;
};

Record glosa_with(std::initializer_list<Entry> entries) {
  Record r(rec::ARCHIVO_GLOSAS);
  r.initialize();
  int i = 1;
  for (const Entry& e : entries) {
    r.set(g::CTACONTAB(i), e.concept_code);
    r.put(g::COSTO(i), e.centre);
    r.set(g::VLRCONTAB(i), Decimal(e.cents, 2));
    ++i;
  }
  return r;
}

Record new_work() {
  Record r(rec::ARCHIVO_TEMPORAL_GLOSA_PERIODO);
  r.initialize();
  return r;
}

void add_all(const Record& glosa, Record& work) {
  for (int i = 1; i <= g::kAccounting; ++i) add_distribution_entry(glosa, i, work);
}

TEST(GlosaPeriodWorkTable, EntriesMatchByConceptAndTwoCharacterCentre) {
  Record work = new_work();
  add_all(glosa_with({{0, "    ", 0}, {1, "AB  ", 0}}), work);
  EXPECT_EQ(work.bytes(), new_work().bytes()) << "zero amounts change nothing";

  add_all(glosa_with({{1, "AB  ", 1000}}), work);
  add_all(glosa_with({{1, "AB  ", 2500}, {2, "AB  ", 700}}), work);
  EXPECT_EQ(work.whole(w::CTA(1)), 1);
  EXPECT_EQ(work.str(w::COSTO(1)), "AB");
  EXPECT_EQ(work.num(w::VALOR(1)), Decimal(3500, 2)) << "one entry carries the sum";
  EXPECT_EQ(work.whole(w::CTA(2)), 2) << "another concept_code takes the next free entry";
  EXPECT_EQ(work.num(w::VALOR(2)), Decimal(700, 2));

  // A four-character centre never matches: each takes a new entry with its
  // first two characters, which a two-character centre then matches.
  add_all(glosa_with({{3, "CDEF", 100}}), work);
  add_all(glosa_with({{3, "CDEF", 200}}), work);
  EXPECT_EQ(work.str(w::COSTO(3)), "CD");
  EXPECT_EQ(work.num(w::VALOR(3)), Decimal(100, 2));
  EXPECT_EQ(work.num(w::VALOR(4)), Decimal(200, 2));
  add_all(glosa_with({{3, "CD  ", 50}}), work);
  EXPECT_EQ(work.num(w::VALOR(3)), Decimal(150, 2));

  // An entry back at zero is free for the next unmatched entry.
  add_all(glosa_with({{2, "AB  ", -700}}), work);
  EXPECT_TRUE(work.num(w::VALOR(2)).is_zero());
  add_all(glosa_with({{9, "ZZ  ", 900}}), work);
  EXPECT_EQ(work.whole(w::CTA(2)), 9);
  EXPECT_EQ(work.str(w::COSTO(2)), "ZZ");
  EXPECT_EQ(work.num(w::VALOR(2)), Decimal(900, 2));
}

TEST(GlosaPeriodWorkTable, AThirtyFirstEntryIsNotKept) {
  Record work = new_work();
  for (int k = 1; k <= w::kEntries; ++k) add_all(glosa_with({{k, "AA  ", 100}}), work);
  const std::string full(work.bytes());
  add_all(glosa_with({{31, "AA  ", 100}}), work);
  EXPECT_EQ(work.bytes(), full);
  add_all(glosa_with({{30, "AA  ", 100}}), work);
  EXPECT_EQ(work.num(w::VALOR(30)), Decimal(200, 2)) << "entry 30 is still looked at";
}

TEST(GlosaPeriodWorkTable, MonthPaymentIsTheFirstEntryOfTheMonth) {
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  auto entry = [&](int i, const char* date, long long cents) {
    h.put(n::FECHA_ABON(i), date);
    h.set(n::VLR_ABON(i), Decimal(cents, 2));
  };
  entry(1, "20210228", 100);
  entry(2, "20210301", 200);
  entry(3, "20210331", 300);
  entry(21, "20210401", 400);
  EXPECT_EQ(month_payment(h, "20210315"), Decimal(200, 2)) << "the day is not compared";
  EXPECT_EQ(month_payment(h, "20200315"), Decimal()) << "nor is another year's March";
  EXPECT_EQ(month_payment(h, "20210430"), Decimal()) << "entry 21 is never looked at";
  EXPECT_EQ(month_payment(h, "20211301"), Decimal());
}

}  // namespace
}  // namespace ips
