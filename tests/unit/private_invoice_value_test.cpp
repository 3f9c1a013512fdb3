// The net value of a private-patient invoice's voucher: gross in whole units,
// VAT by the article's class at the company's rates, less the discount.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "endpoints/12-invoice-header-editor/private-invoice-value.h"
#include "records/archivo-numeracion.h"

namespace ips {
namespace {

namespace fs = rec::factura_servicios;
namespace u = rec::usuarios;

// Runs the net value calculation on vouchers built from a table. net_of copies a case's lines and
// discount into a voucher and its flag and rates into a company record, then passes a callback
// that answers each article's VAT class from kClasses. Amounts in the tables are whole cents and
// become two-decimal values on the way in. The calculation also rewrites the voucher's line
// values, so net_of can hand the changed voucher back.
struct Line {
  const char* article;  // group, number and class of the line (17 characters)
  long long cents;      // the line value in cents
};

struct Case {
  const char* what;
  const char* flag;     // the company's VAT-inclusive flag
  int rates[3];         // the company's rates of classes 1, 2, 3
  std::vector<Line> lines;
  long long discount;   // cents
  long long net;        // cents
};

// Articles and their VAT classes; "ZZ" articles are not in the master.
const std::map<std::string, std::string> kClasses{
    {"0" + fit("01A1", 17), "1"}, {"0" + fit("01A2", 17), "2"}, {"0" + fit("01A3", 17), "3"},
    {"0" + fit("01A0", 17), "0"}, {"0" + fit("01AX", 17), "X"}, {"0" + fit("01AB", 17), " "}};

Decimal net_of(const Case& c, Record* voucher_out = nullptr) {
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  int n = 1;
  for (const Line& l : c.lines) {
    // The short article is padded with spaces to the field's 17 characters, which is why the keys
    // of kClasses are built with fit.
    v.put(fs::ART(n), l.article);
    v.set(fs::VLR(n), Decimal(l.cents, 2));
    ++n;
  }
  v.set(private_invoice::kDiscount, Decimal(c.discount, 2));
  Record company(rec::ARCHIVO_USUARIOS);
  company.initialize();
  company.put(u::IVA_INCLUIDO, c.flag);
  // Classes count from 1 and the array from 0, so class 2 takes rates[1].
  for (int k = 1; k <= 3; ++k) company.set(u::TARIFA_IVA(k), Decimal::whole(c.rates[k - 1]));
  Decimal net = private_invoice::private_invoice_net_value(v, company, [](std::string_view key) {
    auto it = kClasses.find(std::string(key));
    // An article missing from the map answers a blank class, the same as "01AB", which is on file
    // without one.
    return it == kClasses.end() ? std::string(" ") : it->second;
  });
  // The copy must come after the calculation, since the caller wants the bases it left in the line
  // values.
  if (voucher_out) voucher_out->assign(v.bytes());
  return net;
}

TEST(PrivateInvoiceNetValue, Table) {
  // The gross drops cents line by line, while VAT works on the value with cents: 100.50 and 20.25
  // give 100 + 20, plus 19.10 of VAT, 139.10. With VAT included the base is cut to one decimal:
  // 100.00 / 1.19 is 84.03, kept as 84.00. A blank class divides by the rate before it but adds no
  // VAT: 100 + 100 + 19 is 219.00. In the last case the class base reaches 1,000,000,000, loses
  // its tenth digit and yields no VAT.
  const Case cases[] = {
      {"the worked example", "N", {19, 5, 0}, {{"01A1", 10050}, {"01A0", 2025}}, 0, 13910},
      {"all lines blank: minus the discount", "N", {19, 5, 0}, {}, 1234, -1234},
      {"cents dropped from the gross", "N", {19, 5, 0}, {{"01AX", 1050}, {"01AX", 1050}}, 0, 2000},
      {"VAT included: 119.00 at 19 is 100.00", "S", {19, 5, 0}, {{"01A1", 11900}}, 0, 11900},
      {"VAT included: 100.00 at 19 is 84.00 and 15.96", "S", {19, 5, 0}, {{"01A1", 10000}}, 0, 9996},
      {"VAT included, class 0: 20.25 is 20.20", "S", {19, 5, 0}, {{"01A0", 2025}}, 0, 2000},
      {"a blank class keeps the rate before it", "S", {19, 5, 0}, {{"01A1", 11900}, {"01AB", 11900}}, 0, 21900},
      {"an article not on file: gross only", "N", {19, 5, 0}, {{"ZZZZ", 10000}}, 0, 10000},
      {"negative values", "N", {19, 5, 0}, {{"01A1", -10050}}, 0, -11910},
      {"zero is positive zero", "N", {19, 5, 0}, {{"01A0", 1000}}, 1000, 0},
      {"a rate's sign counts in the VAT", "N", {19, -5, 0}, {{"01A2", 10000}}, 0, 9500},
      {"a rate's sign does not count in the base", "S", {19, -5, 0}, {{"01A2", 10500}}, 0, 9500},
      {"class 3 at zero", "N", {19, 5, 0}, {{"01A3", 10000}}, 0, 10000},
      {"a negative discount adds", "N", {19, 5, 0}, {{"01A0", 1000}}, -500, 1500},
      {"a class base keeps 9 whole digits", "N", {10, 5, 0}, {{"01A1", 99999999900}, {"01A1", 100}}, 0,
       100000000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Decimal net = net_of(c);
    EXPECT_EQ(net, Decimal(c.net, 2)) << net.str();
    Record h(rec::ARCHIVO_NUMERACION);
    h.initialize();
    // Storing the net in the invoice header and reading it back shows that the field keeps its
    // sign and both decimals.
    h.set(rec::numeracion::VLR_FACT(1), net);
    EXPECT_EQ(h.num(rec::numeracion::VLR_FACT(1)), Decimal(c.net, 2));
  }
}

TEST(PrivateInvoiceNetValue, ZeroIsStoredPositiveAndTheBasesReplaceTheLineValues) {
  Record v(rec::FACTURA_SERVICIOS);
  Decimal net = net_of({"", "S", {19, 5, 0}, {{"01A0", 2025}, {"01A1", 11900}}, 0, 0}, &v);
  EXPECT_EQ(v.num(fs::VLR(1)), Decimal(2020, 2));
  EXPECT_EQ(v.num(fs::VLR(2)), Decimal(10000, 2));
  EXPECT_EQ(net, Decimal(13900, 2));  // 20 + 100 whole, VAT 19.00
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.set(rec::numeracion::VLR_FACT(1), net_of({"", "N", {19, 5, 0}, {{"01A0", 1000}}, 1000, 0}));
  // The last character carries the sign together with the digit, so 10.00 less a discount of 10.00
  // must end in "@", the form of a positive zero.
  EXPECT_EQ(h.str(rec::numeracion::VLR_FACT(1)), "0000000000000@");
}

}  // namespace
}  // namespace ips
