// An article's stock in one warehouse, as the article popup and the article
// catalogue export read it from a balance file (ARCHIVO-SALDOS): the balance
// records of the warehouse and article (one per lot) each hold the quantity
// brought forward and the quantities received and issued day by day; their
// sum is the stock.  No record: stock 0.
#pragma once

#include <string>
#include <string_view>

#include "vocabulary/fixed.h"
#include "frame/frame.h"
#include "records/archivo-saldos.h"

namespace ips::popups {

// One balance record's quantity: brought forward, plus received, less issued.
inline Decimal record_quantity(const Record& r) {
  namespace s = rec::saldos;
  Decimal q = r.num(s::CANT_ENTRADA(s::kBroughtForward));
  for (int d = 1; d <= s::kDays; ++d) q = q + r.num(s::CANT_ENTRADA(d)) - r.num(s::CANT_SALIDA(d));
  return q;
}

// The stock of `article` (18 characters) in `warehouse` (5): the balance file
// started on the first 23 characters of its key and read while they match.
inline Decimal warehouse_stock(File& saldos, std::string_view warehouse, std::string_view article) {
  namespace s = rec::saldos;
  const std::string wanted = fit(warehouse, 5) + fit(article, 18);
  Decimal stock = Decimal::whole(0);
  saldos.rec.clear();
  saldos.rec.put(s::ALMACEN_ARTICULO, wanted);
  if (!saldos.start(0, Relation::Equal, 23)) return stock;
  while (saldos.next() && saldos.rec.get(s::ALMACEN_ARTICULO) == wanted) stock = stock + record_quantity(saldos.rec);
  return stock;
}

}  // namespace ips::popups
