// What the patient invoice queries share: the walk over the eight voucher
// slot files of one kind, each opened, positioned on the patient's (or the
// invoice's) first voucher, read on and closed before the next; the class
// labels and the month display of a voucher.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "frame/frame.h"
#include "records/factura-servicios.h"
#include "vouchers/voucher_file.h"

namespace ips::slot_scan {

namespace fs = rec::factura_servicios;

inline constexpr int kPatientKey = 5;  // alternate key 5: the patient identification
inline constexpr int kInvoiceKey = 3;  // alternate key 3: the invoice key

// The file type of the voucher file names for a voucher kind: 2 the external
// vouchers ("KQ-FACEX-"), 3 the risk contracts' ("KQ-FACRI-"), any other kind
// the service vouchers ("KQ-FACSA-").
inline char file_type_of_kind(int kind) { return kind == 2 ? 'B' : kind == 3 ? 'R' : 'A'; }

// Walks slot files 0 to 7 of `file_type`: each file is opened for input
// (every one must exist: a missing one is answered "35" with its name),
// positioned on key `key` equal to `value`, and read on while `voucher`
// takes the record and answers true; then closed.  True when any file
// positioned.
inline bool walk(Request& req, char file_type, int key, std::string_view value,
                 const std::function<bool(Record&)>& voucher) {
  bool positioned = false;
  for (char slot = '0'; slot <= '7'; ++slot) {
    File facturas(req, rec::FACTURA_SERVICIOS, voucher_class_file_name(req, slot, file_type));
    facturas.open_input();
    facturas.rec.clear();
    facturas.rec.put(key == kPatientKey ? fs::ID_HISTORIA : fs::FACTURA, value);
    if (facturas.start(key, Relation::Equal)) {
      positioned = true;
      while (facturas.next() && voucher(facturas.rec)) {
      }
    }
    facturas.close();
  }
  return positioned;
}

// The month display of a voucher date: the month's template with the day
// and the year of the date as stored ("AGT 05/2024" for 5 August 2024); a
// month outside 1 to 12 gives blanks.
inline std::string month_display(std::string_view yyyymmdd, bool mixed_case) {
  static constexpr const char* kUpper[] = {"ENE", "FEB", "MAR", "ABR", "MAY", "JUN",
                                          "JUL", "AGT", "SEP", "OCT", "NOV", "DIC"};
  static constexpr const char* kMixed[] = {"Ene", "Feb", "Mar", "Abr", "May", "Jun",
                                          "Jul", "Agt", "Sep", "Oct", "Nov", "Dic"};
  const std::string date = fit(yyyymmdd, 8);
  const std::string_view month = std::string_view(date).substr(4, 2);
  if (month.size() != 2 || !all_digits(month)) return std::string(11, ' ');
  const int m = (month[0] - '0') * 10 + (month[1] - '0');
  if (m < 1 || m > 12) return std::string(11, ' ');
  return std::string(mixed_case ? kMixed[m - 1] : kUpper[m - 1]) + " " + date.substr(6, 2) + "/" + date.substr(0, 4);
}

// The 6-character label of a voucher class digit; `pyp` is the label of
// class 7 ("P Y P " or "P.Y.P.").
inline std::string class_label(char digit, std::string_view pyp) {
  switch (digit) {
    case '0': return "DROGAS";
    case '1': return "CIRUG.";
    case '2': return "LABOR.";
    case '3': return "IMAGEN";
    case '4': return "OTROS ";
    case '5': return "CONSUL";
    case '6': return "PATOL.";
    case '7': return std::string(pyp);
    default: return "      ";
  }
}

}  // namespace ips::slot_scan
