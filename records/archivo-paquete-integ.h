// ARCHIVO-PAQUETE-INTEG: the integral care packages of a company, one
// 12306-byte record per fifteen-character key: an observation, the package
// value in whole units and 200 items, each a procedure of ARCHIVO-CUPS or an
// article of MAESTRO-ARTICULOS with its quantity.  Items fill the entries
// from the first without gaps; an entry of quantity 0 is empty.  The key is
// kept as one value; its last twelve characters are an alternate key.  A
// record is always written whole from the empty package (INITIALIZE: type
// "0", quantity "000", the rest blank).  Entry bytes 22 to 40 and record
// offsets 8286 to 10285 and 10306 to the end hold no field.
#pragma once
#include <string_view>
#include <vector>

#include "vocabulary/record.h"

namespace ips::rec {

namespace paquete {
inline constexpr Field PREFIJO = text(0, 2, "key-prefix");
inline constexpr Field DIGITO = unsigned_digits(2, 1, 0, "key-digit");
inline constexpr Field CODIGO = text(3, 12, "package-code");
inline constexpr Field OBSERVACION = text(15, 60, "package-observation");
inline constexpr Field VALOR = unsigned_digits(75, 11, 0, "package-value");
inline constexpr Field RESERVADO_1 = text(10286, 10, "reserved-text-1");
inline constexpr Field RESERVADO_2 = text(10296, 10, "reserved-text-2");
inline constexpr Field LLAVE = text(0, 15, "package-key");

// The 200 items, 41 bytes each.  Type 0 is an article (the item code holds
// its group, number and class); any other digit a procedure (the first 12
// characters of the code are its CUPS key).
inline constexpr int kItems = 200;
constexpr uint32_t item_at(int i) { return 86 + 41 * static_cast<uint32_t>(i - 1); }
constexpr Field TIPO(int i) { return unsigned_digits(item_at(i), 1, 0, "item-type"); }
constexpr Field ITEM_COD(int i) { return text(item_at(i) + 1, 17, "item-code"); }
constexpr Field CANTIDAD(int i) { return unsigned_digits(item_at(i) + 18, 3, 0, "item-quantity"); }
constexpr Field CLASE(int i) { return text(item_at(i) + 21, 1, "item-class"); }
// The first two characters of the item code: an article's group.
constexpr Field ITEM_GRUPO(int i) { return text(item_at(i) + 1, 2); }
constexpr Field ITEM_RESTO(int i) { return text(item_at(i) + 3, 15); }

inline std::vector<Field> fields() {
  std::vector<Field> f{PREFIJO, DIGITO, CODIGO, OBSERVACION, VALOR};
  for (int i = 1; i <= kItems; ++i)
    for (Field x : {TIPO(i), ITEM_COD(i), CANTIDAD(i), CLASE(i)}) f.push_back(x);
  f.push_back(RESERVADO_1);
  f.push_back(RESERVADO_2);
  return f;
}
}  // namespace paquete

inline const Layout ARCHIVO_PAQUETE_INTEG{
    "ARCHIVO-PAQUETE-INTEG",         Organization::Indexed, 12306,
    {{0, 15, false}, {3, 12, true}}, paquete::fields(),     "\\CONTROL\\KQ-PAQUE.DAT",
    {paquete::LLAVE}};

IPS_REGISTER_LAYOUT(ARCHIVO_PAQUETE_INTEG);

namespace paquete {

// The one builder of a written package: the record area made the empty
// package record, then the key, the observation and the value, then one
// entry per item in the order received, from entry 1 without gaps, up to
// the writer's limit.  An item is its "|" fields: the type (its last digit),
// the code (17 characters), the quantity (its last three digits) and, when
// the writer has one, the class (its first character); a field the item
// lacks stays as the empty record holds it.
class Builder {
 public:
  Builder(Record& r, std::string_view key, std::string_view observation, const Decimal& value, int limit)
      : r_(r), limit_(limit) {
    r_.initialize();
    r_.put(LLAVE, key);
    r_.put(OBSERVACION, observation);
    r_.set(VALOR, value.abs());
  }
  // The next entry from `item`; false (nothing stored) past the limit.
  bool add(std::string_view item, bool with_class) {
    if (count_ >= limit_ || count_ >= kItems) return false;
    const int n = ++count_;
    const int fields = with_class ? 4 : 3;
    size_t from = 0;
    for (int field = 0; field < fields; ++field) {
      const size_t bar = item.find('|', from);
      const std::string_view piece = item.substr(from, bar == std::string_view::npos ? bar : bar - from);
      switch (field) {
        case 0: r_.set(TIPO(n), piece); break;
        case 1: r_.put(ITEM_COD(n), piece); break;
        case 2: r_.set(CANTIDAD(n), piece); break;
        default: r_.put(CLASE(n), piece.substr(0, 1)); break;
      }
      if (bar == std::string_view::npos || bar + 1 == item.size()) break;
      from = bar + 1;
    }
    return true;
  }
  int count() const { return count_; }

 private:
  Record& r_;
  int limit_;
  int count_ = 0;
};

}  // namespace paquete

}  // namespace ips::rec
