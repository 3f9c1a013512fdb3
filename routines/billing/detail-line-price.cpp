// detail-line-price: an imported line priced from its agreement and tariff table.
#include "routines/billing/detail-line-price.h"

#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"

namespace ips::routines {

namespace {
namespace ta = rec::tarifas;
namespace tb = rec::tablas;

const Decimal kLimit(100000000000LL, 2);  // 1,000,000,000.00: past the price's nine whole digits
const Decimal kHundred(1000, 1);

// The increment group of an entry whose code names none: the service class,
// or for class 7 the procedure's first two characters.
int group_of(char service_class, std::string_view code) {
  if (service_class != '7') return service_class - '0';
  std::string pair = fit(code, 2);
  if (pair == "90") return 2;
  if (pair == "87" || pair == "88") return 3;
  if (pair == "89") return 5;
  return pair < "87" ? 1 : 4;
}
}  // namespace

void DETAIL_LINE_PRICE(File& tarifas, File& tablas, DetailLinePrice& p) {
  p.code = "00";
  p.value = Decimal(0, 2);
  p.table_code = "  ";

  // The agreement; without it the line has no price.
  tarifas.rec.initialize();
  if (!tarifas.read_by_key(fit(p.agreement, 2))) {
    p.code = "08";
    return;
  }
  const Record& a = tarifas.rec;
  const int n = p.service_class == '7' ? 5 : p.service_class - '0';
  std::string wage_text = a.str(ta::SAL_MIN);
  Decimal wage = all_digits(wage_text) ? a.num(ta::SAL_MIN) : Decimal(0, 2);
  if (wage.is_zero()) wage = p.wage_when_none;
  p.table_code = a.str(ta::CLASS_CODE(n));

  // The tariff-table entry: a missing one counts as a zero value of form 3.
  char form = '3';
  Decimal amount(0, 2);
  std::string increment = " ";
  tablas.rec.initialize();
  if (tablas.read_by_key(p.table_code + std::string(1, p.service_class) + fit(p.item_code, 12))) {
    form = as_digit(tablas.rec.get(tb::FORMA_LIQ)[0]);
    amount = tablas.rec.num(tb::MONTO);
    increment = tablas.rec.str(tb::INCREM);
  } else if (!p.tolerant) {
    p.code = "09";
  }

  Decimal price;
  if (form == '1')
    price = (amount * a.num(ta::VLR_UNIDAD_CIRUJANO)).rounded(2);
  else if (form == '4')
    price = (amount * wage).rounded(2);
  else
    price = amount;

  if (price.abs() >= kLimit) {
    p.code = "07";
    return;
  }

  // The percentage of the increment group.
  int g = (increment == " " || increment == "0") ? group_of(p.service_class, p.item_code) : digit_value(increment[0]);
  Decimal percentage = kHundred;
  if (form != '5' && g >= 1 && g <= ta::kEntries) {
    // A minus zone on the last digit: a negative percentage, no increment.
    const unsigned zone = static_cast<unsigned char>(a.get(ta::PORCTABTAR(g)).back()) & 0xF0;
    if (zone != 0x50 && zone != 0x70) percentage = a.num(ta::PORCTABTAR(g)).rounded(1);
  }
  price = Decimal::divide(price * percentage, Decimal(100, 0), 3).rounded(2);
  price = (price * p.quantity).rounded(2);
  if (p.whole_units) price = price.rounded(0).rescaled(2);
  if (price.abs() >= kLimit) {
    p.code = "07";
    return;
  }
  p.value = price.abs().rescaled(2);
}

}  // namespace ips::routines
