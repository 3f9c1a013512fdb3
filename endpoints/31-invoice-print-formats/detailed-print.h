// The detailed per-line prints (diagnosis, drug lots): the line values of a
// voucher and of each of its billed items, the tariff, procedure, article
// and lot lookups behind them, over the print road.  Each format holds its
// own line object and write-one-line step; the line steps here end in it.
#pragma once

#include <functional>
#include <string>

#include "endpoints/shared/print-road.h"

namespace ips::detailed_print {

// The values the next line object carries.  The per-voucher step sets them
// all; after a written line the co-payment and the tax are reset, so they
// reach the voucher's first written line only.
struct LineValues {
  std::string identification, branch, date, concept_text = std::string(47, ' '), name, payer, check_digit,
                                                professional = "0000000000", copayment = "0000000000",
                                                copayment_type, code, age, sex, specialty, authorization, cost,
                                                unit, cum, service_date, authorization_long, vat_percent = " 0";
  std::string cups;  // the item's code and class; blank on surgery components
  Decimal quantity{0, 0}, value{0, 0}, tax{0, 0};
  char cls = '0';
  std::string tariff;
};

// How a format differs on the shared road.
struct Form {
  bool drug_date_cleared = true;  // a drug voucher's date is zeros
  bool early_date_raised = true;  // a voucher dated before the admission takes its date
  bool braces_blanked = false;    // "{" and "}" of the authorization become blanks
  bool described = false;         // service and surgery lines carry the tariff entry's description
};

// How the voucher's patient was read.
enum class Patient { Generic, Missing, Found };

struct Print : print_road::Lookups {
  Print(Request& r, Form f);

  Request& req;
  Form form;
  print_road::Invoice invoice;
  LineValues line;
  Patient patient = Patient::Generic;
  // The format's write-one-line step.
  std::function<void()> write_line;
  // A format's own values of a voucher, after the shared ones; and its own
  // lines of a voucher (true when it gave them).
  std::function<void(Record&)> voucher_extra;
  std::function<bool(const Record&)> own_lines;

  // The header values of each positioned class file.
  void positioned();
  // The lines of one voucher.
  void voucher(Record& v);

 private:
  void voucher_values(Record& v);
  void service_line(const Record& v, int k);
  void surgery_breakdown(const Record& v);
  void drug_line(const Record& v, int k);
  std::string drug_code(const std::string& article_key);
};

}  // namespace ips::detailed_print
