/*
 * Walks the eight voucher class files in digit order, one open at a time. check only proves that
 * each opens, while scan reads each from the start date on and hands the vouchers to the caller
 * until one is dated past the end.
 */
#include "endpoints/shared/class-files.h"

#include "records/factura-servicios.h"
#include "vouchers/voucher_file.h"

namespace ips::class_files {

namespace f = rec::factura_servicios;

namespace {
constexpr int kKeyDate = 2;
}  // namespace

void check(Request& req) {
  for (char d = '0'; d <= '7'; ++d) {
    File facturas(req, rec::FACTURA_SERVICIOS, voucher_class_file_name(req, d));
    facturas.open_input();
    facturas.close();
  }
}

void scan(Request& req, std::string_view start, std::string_view end, const std::function<void(const Record&)>& each,
          const std::function<void()>& none) {
  bool positioned = false;
  for (char d = '0'; d <= '7'; ++d) {
    File facturas(req, rec::FACTURA_SERVICIOS, voucher_class_file_name(req, d));
    facturas.open_input();
    Record& v = facturas.rec;
    v.clear();
    v.put(f::FECHA, start);
    if (!facturas.start(kKeyDate, Relation::GreaterEqual)) {
      facturas.close();
      // Held back to file 7, since a later file may still position after an earlier one did not.
      if (!positioned && d == '7') none();
      continue;
    }
    positioned = true;
    while (facturas.next() && v.get(f::FECHA) <= end) each(v);
    facturas.close();
  }
}

}  // namespace ips::class_files
