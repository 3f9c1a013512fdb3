// The two steps of the period list of glosa answers that work on records
// in memory: add-distribution-entry, which adds one accounting entry of a
// glosa into the distribution table of a period work record, and
// month-payment-lookup, the payment of an invoice header in the month of the
// period's end.
#pragma once

#include <string_view>

#include "endpoints/shared/glosa-documents.h"
#include "records/archivo-glosas.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-temporal-glosa-periodo.h"

namespace ips::glosa_period {

namespace g = rec::glosas;
namespace n = rec::numeracion;
namespace w = rec::glosa_periodo;
using glosa_docs::kept;

inline constexpr int kPaymentEntries = 20;

// add-distribution-entry: accounting entry `i` of the glosa into the work
// record's table, into the entry of its concept_code and centre (a centre of two
// characters), else into the first free entry; dropped when neither exists.
inline void add_distribution_entry(const Record& glosa, int i, Record& work) {
  const Decimal amount = glosa.num(g::VLRCONTAB(i));
  if (amount.is_zero()) return;
  const long long concept_code = glosa.whole(g::CTACONTAB(i));
  const std::string_view centre = glosa.get(g::COSTO(i));
  const bool two_character_centre = centre.substr(2, 2) == "  ";
  for (int j = 1; j <= w::kEntries; ++j)
    if (two_character_centre && work.whole(w::CTA(j)) == concept_code && work.get(w::COSTO(j)) == centre.substr(0, 2)) {
      work.set(w::VALOR(j), kept(work.num(w::VALOR(j)) + amount));
      return;
    }
  for (int j = 1; j <= w::kEntries; ++j)
    if (work.num(w::VALOR(j)).is_zero()) {
      work.set(w::CTA(j), concept_code);
      work.put(w::COSTO(j), centre.substr(0, 2));
      work.set(w::VALOR(j), kept(work.num(w::VALOR(j)) + amount));
      return;
    }
}

// month-payment-lookup: the amount of the first of the header's first 20
// entries dated in the year and month of `period_end`; zero when none is.
inline Decimal month_payment(const Record& header, std::string_view period_end) {
  const std::string end = fit(period_end, 8);
  const Decimal year = read_unsigned(end.data(), 4, 0), month = read_unsigned(end.data() + 4, 2, 0);
  for (int i = 1; i <= kPaymentEntries; ++i)
    if (header.num(n::ANO_ABON(i)) == year && header.num(n::MES_ABON(i)) == month) return header.num(n::VLR_ABON(i));
  return Decimal();
}

}  // namespace ips::glosa_period
