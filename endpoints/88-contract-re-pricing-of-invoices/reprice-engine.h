// The pricing engine of the contract re-pricing: one voucher's lines 1 to
// 30 priced again by the invoice's agreement, in memory.  A drug voucher
// (class 0) prices each line from its article's cost (the agreement's drug
// cost method: the stock balance, the article's cost fields or its price),
// the drug tariff table, the group percentage, the company's tax rates and
// the regulated surcharge; a service voucher from its tariff-table entry
// (liquidation form, agreement percentage and rounding).  The variants
// differ in their rules, by name:
//
//   reprice  contract-reprice: the stock cost rounded from three decimals,
//            the unit kept on a missing entry, form 1 truncated, the
//            percentage applied truncated, "H4" rounding down;
//   apply    contract-reprice-apply: its own company and payer settings, the
//            drug prices of its three companies, form 1 and the percentage
//            rounded, "H4" rounding to the unit;
//   batch    contract-reprice-batch: the stock cost from the balance's day
//            entries up to the voucher's day, drug unit values in whole
//            units before and after the factor (one rule for every company),
//            the surcharge percentages the other way round, form 3 as an
//            unlisted form, service class 9 not rounded after the
//            percentage and "H4" rounded to whole units after it.
//
// Nothing here opens, writes or answers: the caller holds the files open
// for input and rewrites the voucher.  A missing article counts as no
// article (no tax class, zero prices); the balance read is the lotless one
// (nine blanks, else nine zeros); a zero divisor keeps the unit cost.
#pragma once

#include <string>

#include "frame/frame.h"
#include "records/archivo-numeracion.h"
#include "records/factura-servicios.h"

namespace ips::reprice {

// The voucher and invoice header layouts, as the re-pricing names them.
namespace fs = rec::factura_servicios;
namespace n = rec::numeracion;

enum class Variant { Reprice, Apply, Batch };

// The installation's settings the rules read, by variant.
struct Settings {
  // Company tax numbers (lists of the settings) and payer tax numbers.
  std::string zero_line_skip_company, remark_exempt_payers;
  std::string truncating_company, truncating_payer;
  std::string drug_truncation_companies, whole_unit_drug_company, drug_rounding_companies;
  std::string regulated_surcharge_company;
  std::string apply_company_1, apply_company_2, apply_company_3, apply_payer_1;
  std::string remark_exempt_company;
  std::string whole_peso_agreement, truncating_agreement;  // "H4", "PP"
  std::string warehouse_4_6, warehouse_default;            // "DR001", "ALM01"
  static Settings read(Variant v);
};

// A file of the request's folder: the data root, the company folder and the
// path piece, each cut at its first blank, then `file` ("KQ-SALDO.DAT"), in
// a 100-character name.
NameField path_piece_file(const Request& req, std::string_view file);

// The price sources, open for input.
struct Sources {
  File& tablas;
  File& articulos;
  File& saldos;
  File& tabmed;
};

// The files a re-pricing reads, opened for input here in this order: the
// invoice headers, the agreements, the drug tariff table, the tables, the
// article master and the stock balances (the company's own, or those named
// `balances`).
struct PricingFiles {
  explicit PricingFiles(Request& req);
  PricingFiles(Request& req, const NameField& balances);
  File headers, tarifas, tabmed, tablas, articulos, saldos;
  Sources sources() { return {tablas, articulos, saldos, tabmed}; }
  void close();
};

class LinePricer {
 public:
  LinePricer(Variant variant, const Settings& settings, const Record& company, const Record& header,
             const Record& agreement, Sources sources, char rounding_option = ' ', char zero_option = ' ');

  // The voucher's tax total set to zero and its lines 1 to 30 priced; the
  // tariff code of a service voucher's class stored in it.
  void voucher(Record& v);

  // The company's daily minimum wage: the monthly one / 30, in eight
  // unsigned digits (apply rounds, the others truncate).
  static Decimal daily_wage(Variant variant, const Record& company);
  // The agreement's daily wage made good in memory: a zero or non-numeric
  // value takes `daily`.
  static void make_good_wage(Record& agreement, const Decimal& daily);

  bool company_is(const std::string& list) const;
  bool payer_is(const Record& v, const std::string& list) const;

 private:
  void drug_line(Record& v, int i);
  void service_line(Record& v, int i, std::string_view tariff_code);
  void stock_cost(const Record& v);
  void day_balance_cost(const Record& v);
  int service_class(const Record& v, int i) const;
  Decimal service_percentage(int service_class) const;

  Variant variant_;
  const Settings& s_;
  const Record& company_;
  const Record& header_;
  const Record& agreement_;
  Sources src_;
  char rounding_option_, zero_option_;
};

// Empty line: its article group "00" or blanks.
bool empty_line(const Record& v, int i);
// The empty-line reset: blanks and zeros up to line offset 71.
void reset_line(Record& v, int i);

}  // namespace ips::reprice
