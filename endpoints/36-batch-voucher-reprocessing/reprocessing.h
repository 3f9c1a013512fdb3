// What the batch reprocessing of service vouchers decides the same way in
// each of its endpoints: the line test of a voucher's first 30 article lines,
// whether the company is the special client, and the walk of the eight class
// files over a date range.
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"
#include "frame/json.h"
#include "vouchers/voucher_file.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"

namespace ips::reprocessing {


struct LineTest {
  // The sum of the lines' quantities, kept to its six low-order digits with
  // its sign (the quantity's last six digits).
  long long total = 0;
  // Some line names a warehouse: its first three characters are neither
  // blanks nor "SIN".
  bool stock_line = false;
};

inline LineTest test_lines(const Record& voucher) {
  namespace fs = rec::factura_servicios;
  __int128 sum = 0;
  LineTest t;
  for (int n = 1; n <= fs::kItemLines; ++n) {
    sum += voucher.num(fs::CANT(n)).units();
    std::string_view warehouse = voucher.get(fs::ALM(n)).substr(0, 3);
    if (warehouse != "   " && warehouse != "SIN") t.stock_line = true;
  }
  t.total = static_cast<long long>(sum % 1000000);
  return t;
}

// The progress object a batch answers for a voucher it selected, "," after
// it (a blank after the closing one).  The two walks name and order its
// pairs differently; every value goes out at its width (the bill walk's
// with NUL bytes as blanks).
struct Progress {
  std::string state = "  ";
  std::string search = "";
  std::string key = "  0000000";
  std::string date = "00000000";
  std::string invoice = " 000000";  // the bill walk's invoice account
  std::string number = "000000";    // the voucher walk's number
  char cl = '0';
  char macro = '0';
  char flag = '0';  // the bill walk's stock line
  std::string processing = "";
  char separator = ',';

  // The bill walk's object: 205 characters and its separator.
  std::string bill_text() const {
    JsonElement e(Values::NulAsBlank);
    e.pair("ESTADO", state, 2)
        .pair("MENSAJEUNO", search, 25)
        .pair("LLAVEFACT", key, 9)
        .pair("FECHAFAT", date, 8, {.after_colon = 1})
        .pair("CTAFACT", invoice, 7)
        .pair("CLIND", std::string_view(&cl, 1), 1)
        .pair("MACROIND", std::string_view(&macro, 1), 1)
        .pair("INVEIND", std::string_view(&flag, 1), 1)
        .pair("MENSAJEDOS", processing, 25);
    return e.text(separator);
  }
  // The voucher walk's object: 204 characters and its separator, the values
  // as stored.
  std::string voucher_text() const {
    JsonElement e(Values::AsStored);
    e.pair("ESTADO", state, 2)
        .pair("MENSAJEUNO", search, 25)
        .pair("NROFACT", number, 6)
        .pair("FECHAFAT", date, 8, {.after_colon = 1})
        .pair("LLAVEFACT", key, 9)
        .pair("CLIND", std::string_view(&cl, 1), 1)
        .pair("MACROIND", std::string_view(&macro, 1), 1)
        .pair("INVEIND", "0", 1)
        .pair("MENSAJEDOS", processing, 25);
    return e.text(separator);
  }
};

// The voucher class of a key as a one-digit number (a blank is 0).
inline int voucher_class(std::string_view key) { return digit_value(key[2]); }

// The company's tax number equals the setting special-client-tax-number,
// compared as numbers; no company is the special client while it is empty.
inline bool special_client(Request& req) {
  std::string setting(trim(Request::setting("special-client-tax-number", "")));
  if (setting.empty()) return false;
  return req.company().num(rec::usuarios::NIT) == Decimal::whole(std::stoll(setting));
}

// The company's stock switch allows the stock step.
inline bool stock_switch(Request& req) { return req.company().get(rec::usuarios::INVENTARIO) == "S"; }

// Walks the class files 0 to 7, each positioned on the request's
// "initial-date" and read up to its "final-date": `opened()` where a class
// file holds a voucher from the initial date on, then `each(voucher)` for
// each voucher up to the final date.  When none of the eight holds one the
// request ends with "01".
template <class Opened, class Each>
void walk_class_files(Request& req, Opened opened, Each each) {
  namespace fs = rec::factura_servicios;
  bool found = false;
  for (char digit = '0'; digit <= '7'; ++digit) {
    File facturas(req, rec::FACTURA_SERVICIOS, voucher_class_file_name(req, digit));
    facturas.open_input();
    facturas.rec.put(fs::FECHA, req.item("initial-date"));
    if (!facturas.start(2, Relation::GreaterEqual)) {
      if (!found && digit == '7') req.fail_kq1("01");
      facturas.close();
      continue;
    }
    found = true;
    opened();
    const std::string_view final_date = req.item("final-date");
    while (facturas.next()) {
      if (facturas.rec.get(fs::FECHA) > final_date) break;
      each(facturas.rec);
    }
    facturas.close();
  }
}

}  // namespace ips::reprocessing
