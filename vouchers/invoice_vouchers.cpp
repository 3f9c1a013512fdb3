/*
 * Runs through a company's voucher files of classes 0 to 7, handing records to the caller's
 * callbacks. Each pass opens one file, positions it on a key and reads on from there. A flag
 * remembers whether some file has positioned, so the request is failed only at digit 7 and only
 * when none did. The invoice and date walks choose the key themselves, while the numbered walk
 * leaves positioning and reading to its caller.
 */
#include "vouchers/invoice_vouchers.h"

#include "frame/frame.h"
#include "vocabulary/fixed.h"
#include "vouchers/voucher_file.h"
#include "records/factura-servicios.h"

namespace ips {

bool walk_invoice_vouchers(Request& req, std::string_view invoice, const std::string& error_detail,
                           const InvoiceWalk& walk, std::string_view none_code, files::Relation relation) {
  namespace fs = rec::factura_servicios;
  bool found = false;
  for (char digit = '0'; digit <= '7'; ++digit) {
    // Two filler zeros put the digit third, the place in a voucher key that the class is taken
    // from.
    File facturas(req, rec::FACTURA_SERVICIOS, voucher_file_name(req, std::string("00") + digit));
    if (!error_detail.empty()) facturas.error_detail = error_detail;
    facturas.open_input();
    facturas.rec.put(fs::FACTURA, invoice);
    if (!facturas.start(3, relation)) {
      if (!found && digit == '7' && !none_code.empty()) req.fail(none_code, "08", req.identifier());
      continue;
    }
    // Set by the positioning alone: with GreaterEqual the file may stand on another invoice's
    // voucher, so a true result doesn't prove that the invoice has vouchers.
    found = true;
    if (!walk.positioned(digit)) {
      facturas.close();
      continue;
    }
    while (facturas.next()) {
      // Vouchers of one invoice are adjacent in this key's order, so the first different one ends
      // the file. The comparison is on the whole field, so `invoice` must come at the field's full
      // width; a shorter text matches nothing.
      if (facturas.rec.get(fs::FACTURA) != invoice) {
        // Not run when the file ends right after the invoice's last voucher.
        if (walk.beyond) walk.beyond(facturas.rec);
        break;
      }
      walk.voucher(facturas.rec);
    }
    facturas.close();
  }
  return found;
}

bool scan_invoice_vouchers(Request& req, std::string_view invoice, const std::string& error_detail,
                           const std::function<void()>& positioned, const std::function<void(Record&)>& voucher,
                           std::string_view none_code, files::Relation relation) {
  // Adapts the plain callback to the fuller walk: answering true has every positioned file read,
  // and `beyond` stays unset.
  return walk_invoice_vouchers(req, invoice, error_detail,
                               {[&](char) {
                                  positioned();
                                  return true;
                                },
                                voucher},
                               none_code, relation);
}

void scan_dated_vouchers(Request& req, std::string_view from, std::string_view to, const std::string& error_detail,
                         const std::function<void(Record&)>& voucher, std::string_view none_code,
                         std::string_view none_text) {
  namespace fs = rec::factura_servicios;
  constexpr int kDateKey = 2;
  const std::string last = fit(to, 8);
  bool found = false;
  for (char digit = '0'; digit <= '7'; ++digit) {
    File facturas(req, rec::FACTURA_SERVICIOS, voucher_class_file_name(req, digit));
    if (!error_detail.empty()) facturas.error_detail = error_detail;
    facturas.open_input();
    facturas.rec.initialize();
    facturas.rec.put(fs::FECHA, from);
    if (!facturas.start(kDateKey, Relation::GreaterEqual)) {
      facturas.close();
      // Unlike the invoice walk, an empty `none_code` doesn't suppress this answer.
      if (!found && digit == '7') req.fail(none_code, none_text, req.identifier());
      continue;
    }
    // A file whose first voucher from `from` on is dated after `to` counts as found too, so a
    // period without vouchers can end with no callback and no failure.
    found = true;
    while (facturas.next() && facturas.rec.get(fs::FECHA) <= last) voucher(facturas.rec);
    facturas.close();
  }
}

void walk_numbered_voucher_files(Request& req, char file_type, const std::function<bool(File&)>& position,
                                 const std::function<void(File&)>& scan) {
  bool found = false;
  for (char digit = '0'; digit <= '7'; ++digit) {
    File facturas(req, rec::FACTURA_SERVICIOS, voucher_class_file_name(req, digit, file_type));
    facturas.open_input();
    facturas.rec.initialize();
    // `position` receives the file open with its record area initialized, so it has to fill in the
    // key it starts on.
    if (!position(facturas)) {
      facturas.close();
      if (!found && digit == '7') req.fail("KQ-2", "08", req.identifier());
      continue;
    }
    found = true;
    scan(facturas);
    facturas.close();
  }
}

}  // namespace ips
