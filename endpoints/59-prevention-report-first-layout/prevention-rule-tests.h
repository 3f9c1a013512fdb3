// The tests that the later rules of the Resolution 4505 build share: the
// empty date, the later-date update, the result code of a line's result
// digit and the two ages of a voucher (at the service, on the voucher; at
// the period's end, in the row).
//
// A date of the row is empty when its month reads zero; "18450101" (does
// not apply) and "18000101" (no data) are ordinary dates.  The later date
// is kept by comparing the eight characters as text, strictly.
#pragma once

#include <string_view>

#include "endpoints/59-prevention-report-first-layout/prevention-builder.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-resol4505.h"
#include "records/factura-servicios.h"

namespace ips::prevention::rules {

inline constexpr std::string_view kDoesNotApply = "18450101";

inline bool empty_date(const Record& r, const Field& date) { return digits_value(r.get(date).substr(4, 2)) == 0; }

// The voucher's date into `date` when it is later than the stored one.
inline void keep_later(Record& r, const Field& date, std::string_view voucher_date) {
  if (voucher_date > r.get(date)) r.put(date, voucher_date);
}

// "18450101" into an empty date.
inline void does_not_apply_if_empty(Record& r, const Field& date) {
  if (empty_date(r, date)) r.put(date, kDoesNotApply);
}

// A line's result digit as the two-digit result code.
inline std::string_view result_code(std::string_view digit) {
  switch (digit.empty() ? ' ' : digit[0]) {
    case '1': case '4': case '8': return "01";
    case '2': case '3': case '7': return "02";
    default: return "00";
  }
}

// An age: the unit letter ("A" years, "M" months, "D" days) and its number.
struct Age {
  char unit;
  long long number;
  bool years() const { return unit == 'A'; }
  bool months_or_days() const { return unit == 'M' || unit == 'D'; }
};
inline Age service_age(const Record& voucher) {
  namespace f = rec::factura_servicios;
  return {voucher.get(f::UNID_EDAD_ELAB)[0], digits_value(voucher.get(f::VLR_EDAD_ELAB))};
}
inline Age cut_age(const Record& row) {
  namespace w = rec::resol4505;
  return {row.get(w::UNID_EDAD_CORTE)[0], digits_value(row.get(w::VLR_EDAD_CORTE))};
}

}  // namespace ips::prevention::rules

namespace ips::prevention {

// The names the rule files read the voucher, the row and the patient by.
namespace f = rec::factura_servicios;
namespace w = rec::resol4505;
namespace pa = rec::pacientes;
using rules::Age;

}  // namespace ips::prevention
