/*
 * Turns request items and stored journal fields into the file names, account codes, lot lists and
 * fixed-width texts of the collection reports, with no state kept between calls.
 */
#include "endpoints/82-collections-and-glosa-reports/collections.h"

#include <algorithm>

#include "vocabulary/fixed.h"

namespace ips::collections {

NameField period_file_name(const Request& req, std::string_view file) {
  NameField name = req.company_root();
  name.append_path_item(req.item("path-piece"));
  name.append(file);
  return name;
}

std::array<std::string, 3> account_codes(char plan) {
  switch (plan) {
    case '2': return {"1605", "1605", "2815"};
    case '3': return {"1305", "1306", "2815"};
    case '4': return {"1409", "1409", "2905"};
    case '5': return {"1301", "1301", "2815"};
    case '6': return {"1319", "1319", "2407"};
    // The activity report's scan takes a blank first code as the sign to skip every entry.
    default: return {"    ", "    ", "    "};
  }
}

std::vector<std::string> requested_lots(const Request& req, size_t first) {
  std::vector<std::string> lots;
  for (size_t i = first; i < first + 5; ++i) {
    std::string lot = fit(req.item(i), 2);
    // A lot kept twice would be walked twice, and its entries would count double in the totals.
    if (is_blank(lot) || std::find(lots.begin(), lots.end(), lot) != lots.end()) continue;
    lots.push_back(lot);
  }
  return lots;
}

std::string collection_date(std::string_view yymmdd) {
  std::string d = fit(yymmdd, 6);
  return "20" + d;
}

std::string month_name_date(std::string_view yyyymmdd, std::string_view otherwise) {
  static constexpr const char* kMonths[] = {"ENE", "FEB", "MAR", "ABR", "MAY", "JUN",
                                            "JUL", "AGT", "SEP", "OCT", "NOV", "DIC"};
  std::string d = fit(yyyymmdd, 8);
  const int month = digit_value(d[4]) * 10 + digit_value(d[5]);
  // Month 00, as in an invoice date left at zero, falls back to the raw digits of `otherwise`.
  // Both forms are 12 characters wide: "20240815" gives "AGT 15/2024 ".
  if (month < 1 || month > 12) return fit(otherwise, 8) + "    ";
  return std::string(kMonths[month - 1]) + " " + d.substr(6, 2) + "/" + d.substr(0, 4) + " ";
}

std::string amount_15(const Decimal& v) { return edited_amount(v, 12); }

}  // namespace ips::collections
