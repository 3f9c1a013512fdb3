// The lines of a voucher that the dispensing reports count.  A surgery
// voucher (class 1) counts once: its first line, of quantity 1 and the
// voucher's whole total.  Every other line counts when it has a quantity and
// passes the group filter ("**" every group) and the article filter ("*"
// first: every article; else the article code and two blanks); its value is
// reduced by the voucher's discount factor and written back into the
// report's copy of the voucher before the report counts it.  The discount is
// so taken once, by the factor.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "records/factura-servicios.h"
#include "vocabulary/discount_factor.h"

namespace ips::dispensing {

// `skip` (may be empty): a report's own rule that passes a line over, tested
// after the quantity.
inline void each_counted_line(Record& v, const Decimal& total, std::string_view group, std::string_view article,
                              const std::function<void(int n)>& count,
                              const std::function<bool(int n)>& skip = nullptr) {
  namespace f = rec::factura_servicios;
  constexpr int kLines = 30;
  const Decimal factor = discount_factor(total, v.num(f::VALOR_DES_CON_SIGNO));
  const bool surgery = v.get(f::CL) == "1";
  if (surgery) {
    v.set(f::CANT(1), Decimal(100, 2));
    v.set(f::VLR(1), total);
  }
  for (int n = 1; n <= (surgery ? 1 : kLines); ++n) {
    if (v.num(f::CANT(n)).is_zero()) continue;
    if (skip && skip(n)) continue;
    if (group != "**" && group != v.get(f::GRUPO(n))) continue;
    if (article[0] != '*' && article != std::string(v.get(f::COD_ART(n))) + "  ") continue;
    v.set(f::VLR(n), (v.num(f::VLR(n)) * factor).rounded(2));
    count(n);
  }
}

}  // namespace ips::dispensing
