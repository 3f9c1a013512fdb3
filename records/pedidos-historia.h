// PEDIDOS-HISTORIA: the clinical orders of the histories, one record per
// order number: the ordering doctor and unit, up to 30 ordered articles
// with their quantities, and the evolution the order belongs to.  Written
// on the clinical side, outside the system; the dispensing control reads it.
#pragma once
#include <vector>

#include "vocabulary/record.h"

namespace ips::rec {

namespace pedidos {
inline constexpr Field ORDER_NUMBER = unsigned_digits(0, 7, 0, "order number");
inline constexpr Field ALTERNATE_1 = text(7, 8, "alternate key 1");  // not interpreted
inline constexpr Field BYTES_15 = text(15, 4, "bytes 15");            // not interpreted
inline constexpr Field DOCTOR = unsigned_digits(19, 10, 0, "ordering doctor");
inline constexpr Field SERVICE_UNIT = text(29, 2, "order service unit");
// The 30 ordered articles, 57 bytes apart (n = 1..30): group and article
// (the key of ARCHIVO-POS) and the quantity, three whole digits and tenths
// (zero: an empty entry).
inline constexpr int kArticles = 30;
constexpr uint32_t article_at(int n) { return static_cast<uint32_t>(31 + 57 * (n - 1)); }
constexpr Field article_group(int n) { return text(article_at(n), 2, "ordered group"); }
constexpr Field article_code(int n) { return text(article_at(n) + 2, 11, "ordered article"); }
constexpr Field article_quantity(int n) { return unsigned_digits(article_at(n) + 13, 4, 1, "ordered quantity"); }
constexpr Field article_rest(int n) { return text(article_at(n) + 17, 40, "ordered entry rest"); }
inline constexpr Field BYTES_1741 = text(1741, 2529 - 1741, "bytes 1741");
inline constexpr Field PATIENT = text(2529, 15, "order patient");
inline constexpr Field FOLIO = text(2544, 8, "order folio");          // alternate key 4
inline constexpr Field EVOLUTION_REST = text(2552, 16, "order evolution date, time and operator");
inline constexpr Field REST = text(2568, 10000 - 2568, "order rest");

// Groups.
inline constexpr Field HISTORY_KEY = text(2529, 23, "order history key");  // patient and folio
inline constexpr Field EVOLUTION_KEY = text(2529, 39, "order evolution key");  // alternate key 3

inline std::vector<Field> fields() {
  std::vector<Field> f{ORDER_NUMBER, ALTERNATE_1, BYTES_15, DOCTOR, SERVICE_UNIT};
  for (int n = 1; n <= kArticles; ++n)
    for (Field x : {article_group(n), article_code(n), article_quantity(n), article_rest(n)}) f.push_back(x);
  for (Field x : {BYTES_1741, PATIENT, FOLIO, EVOLUTION_REST, REST}) f.push_back(x);
  return f;
}
}  // namespace pedidos

inline const Layout PEDIDOS_HISTORIA{
    "PEDIDOS-HISTORIA", Organization::Indexed, 10000,
    {key(pedidos::ORDER_NUMBER), key(pedidos::ALTERNATE_1, kDuplicates), key(pedidos::DOCTOR, kDuplicates),
     key(pedidos::EVOLUTION_KEY, kDuplicates), key(pedidos::FOLIO, kDuplicates)},
    pedidos::fields(),
    "PROG\\DATOS\\KQ-PEDID.S17",
    {pedidos::HISTORY_KEY, pedidos::EVOLUTION_KEY}};
IPS_REGISTER_LAYOUT(PEDIDOS_HISTORIA);

}  // namespace ips::rec
