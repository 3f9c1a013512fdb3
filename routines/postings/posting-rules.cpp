// The rules both invoice postings apply to a voucher or an invoice.

#include "routines/postings/posting-rules.h"

#include "frame/setting_lists.h"
#include "records/archivo-maestros.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"

namespace ips::posting {

namespace fs = rec::factura_servicios;

// Turns the codes of a voucher or an invoice (prefix letter, scheme digit, procedure code) into
// lots, line classes and accounts, and works out amounts in exact decimals. The functions share no
// state: most answer from their arguments alone, while surgery_fee_split changes the record it is
// given and account_rate reads through the caller's open file. Texts of uncertain length go
// through fit before they are indexed or compared by position. An unlisted code gives a fallback
// value, not an error.
int number(std::string_view s) { return static_cast<int>(read_unsigned(s.data(), s.size(), 0).to_int()); }

VoucherLot hospital_lot(std::string_view key, bool lot_by_number) {
  static constexpr struct {
    char prefix;
    const char* lot;
    const char* word;
  } kLots[] = {{'P', "40", "HOSPI."}, {'O', "41", "HOSPI."}, {'Q', "42", "HOSPI."}, {'R', "43", "HOSPI."},
               {'S', "44", "HOSPI."}, {'U', "45", "HOSPI."}, {'T', "30", "SOAT  "}, {'V', "32", "SOAT  "},
               {'W', "33", "SOAT  "}, {'X', "34", "SOAT  "}, {'Y', "35", "SOAT  "}, {'Z', "36", "SOAT  "}};
  VoucherLot v{"99", "      "};
  const std::string k = fit(key, 7);
  for (const auto& l : kLots)
    if (l.prefix == k[0]) v = {l.lot, l.word};
  // "P512345" gives lot "40" by prefix and "45" by number, which is also the prefix lot of U, so a
  // lot alone does not identify the prefix. An unlisted prefix keeps "99" in both forms.
  if (lot_by_number && v.lot != "99") v.lot[1] = k[1];
  return v;
}

bool invoice_posting_voucher(std::string_view invoice_key, std::string_view voucher) {
  const std::string key = fit(invoice_key, 7), v = fit(voucher, 8);
  // The number is compared first because every accepted form ends in it: for "P512345" the
  // vouchers "9P512345", "40512345" and "45512345" all match.
  if (v.compare(2, 6, key, 1, 6) != 0) return false;
  if (v[0] == '9' && v[1] == key[0]) return true;
  const std::string lot = hospital_lot(key, false).lot;
  return v.compare(0, 2, lot) == 0 || v.compare(0, 2, hospital_lot(key, true).lot) == 0;
}

Decimal lines_value(const Record& v) {
  Decimal sum;
  for (int line = 1; line <= fs::kItemLines; ++line) sum = sum + v.num(fs::VLR(line));
  // Narrowed to 12 whole digits and 2 decimals once, after the last line, not at each addition.
  return kept_in(sum, 14, 2);
}

void surgery_fee_split(Record& v) {
  const Decimal total = v.num(fs::VLR(1));
  const Field professionals[3] = {fs::MED_CIR, fs::MED_AYU, fs::MED_ANE};
  const int rates[3] = {280, 75, 180};
  for (int k = 0; k < 3; ++k)
    if (!v.num(professionals[k]).is_zero())
      v.set(fs::VLR(k + 2), Decimal::divide(total * Decimal::whole(rates[k]), Decimal::whole(1000), 2));
  v.set(fs::VLR(6), total - v.num(fs::VLR(2)) - v.num(fs::VLR(3)) - v.num(fs::VLR(4)));
  // Cleared last because the total came from it. A second call on the same record would start from
  // zero and wipe the fees, so split a voucher once.
  v.set(fs::VLR(1), Decimal());
}

Decimal share_of(const Decimal& value, int tenths, int scale) {
  // A rate of 25 tenths is 2.5 percent. The intermediate rounding can change the result: 15.62 at
  // 8 tenths is 0.12496, which becomes 0.1250 and then 0.13, where rounding straight to cents
  // would give 0.12.
  return Decimal::divide(value * Decimal(tenths, 1), Decimal::whole(100), 5).rounded(4).rounded(scale);
}

int line_class(std::string_view first_two, char third, int voucher_class) {
  if (first_two == "90") return 2;
  if (first_two == "87" || first_two == "88") return 3;
  // Must stay ahead of the class-7 test: "898" in a class-7 voucher gives 6, while "890" there
  // gives 5 and in another class keeps the voucher class.
  if (first_two == "89" && (third == '8' || third == '9')) return 6;
  if (first_two == "89" && voucher_class == 7) return 5;
  if (first_two == "93") return 8;
  return voucher_class;
}

std::string professional_prefix(char scheme) {
  switch (scheme) {
    case '1':
    case '3':
    case '5': return "2815";
    case '2': return "2310";
    case '4': return "2905";
    case '6': return "2407";
    case '7': return "2501";
    default: return "";
  }
}

// The alternate company changes the account under schemes 4 and 6 only.
std::string capitation_account(char scheme, bool alternate) {
  switch (scheme) {
    case '3':
    case '5': return "138090CAP01";
    case '4': return alternate ? "147087CAP01" : "147090CAP01";
    case '6': return alternate ? "138425CAP01" : "138490CAP01";
    case '7': return "132490CAP01";
    default: return "";
  }
}

// Here the alternate company matters under scheme 3 only, and scheme 5 goes with 7, not with 3 as
// in capitation_account.
CreeAccounts cree_accounts(char scheme, bool alternate) {
  switch (scheme) {
    case '3': return alternate ? CreeAccounts{"13551900002", "23657500099"} : CreeAccounts{"13551900020", "23659000099"};
    case '5':
    case '7': return {"13150706001", "22011406001"};
    default: return {};
  }
}

bool cree_applies(const Record& company, std::string_view control_date, std::string_view exempt, bool child) {
  namespace u = rec::usuarios;
  if (company.get(u::CREE) == "N") return false;
  const std::string name = company.str(u::LLAVE);
  // These are prefix tests on the start of the key. The blank in "UT " matters: without it a name
  // such as "UTILES" would count as a temporary union.
  if (name.compare(0, 7, "CONSORC") == 0 || name.compare(0, 7, "UNION T") == 0 || name.compare(0, 3, "UT ") == 0 ||
      name.compare(0, 3, "UT.") == 0 || name.compare(0, 3, "U T") == 0 || name.compare(0, 4, "U.T.") == 0)
    return false;
  // Compared as text, which follows date order for six digits: "130831" fails and "130901" passes.
  // A blank date sorts below the digits and fails.
  if (fit(control_date, 6) < "130901") return false;
  const char scheme = company.get(u::TIPO_EMPRESA)[0];
  if (scheme == '2' || scheme == '4' || scheme == '6') return false;
  const Decimal nit = company.num(u::NIT);
  // Both limits are themselves accepted.
  if (nit < Decimal::whole(800000000) || nit > Decimal::whole(1000000000) || listed_number(exempt, nit)) return false;
  return !child;
}

Decimal account_rate(File& maestros, std::string_view account) {
  // The key is built in the file's own record area, so a chart record the caller still needs must
  // be copied out before the call.
  maestros.rec.put(rec::maestros::LLAVE, rec::maestros::auxiliary_key(fit(account, 11)));
  if (!maestros.read()) return Decimal();
  return maestros.rec.num(rec::maestros::TASA);
}

}  // namespace ips::posting
