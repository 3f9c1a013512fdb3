// voucher-entry-support, option "I": empties the body of a stored voucher
// (every field from the service lines through the RIPS origin: text blank,
// digits zero, amounts positive zero; the reserved stretches keep their
// bytes) and writes the operator's note (item 21), the operator (item 20)
// and today's date as its last correction.  The header (key, date, invoice,
// third party, patient, admission) and the fields after the RIPS origin
// keep what they hold.  A voucher not on file is "KQ-1" "01".
#include "endpoints/11-service-voucher-capture/entry-support.h"
#include "vouchers/voucher_file.h"
#include "records/factura-servicios.h"

namespace ips::entry {
namespace fs = rec::factura_servicios;

void empty_voucher(Request& req) {
  std::string_view key = req.item(kVoucherKey.name);
  File facturas(req, rec::FACTURA_SERVICIOS, voucher_file_name(req, key));
  facturas.open_io();
  if (!facturas.read_by_key(key)) req.fail_kq1("01");
  Record& v = facturas.rec;

  const uint32_t body_start = fs::line_at(1), body_end = fs::ORIG_RIPS.offset + fs::ORIG_RIPS.width;
  for (const Field& f : rec::FACTURA_SERVICIOS.fields) {
    if (f.offset < body_start || f.offset + f.width > body_end) continue;
    if (f.kind == Kind::Text) {
      v.put(f, "");
    } else {
      v.set(f, 0);
    }
  }
  v.put(fs::OPER_CORREC, req.item(kOperator.name));
  v.put(fs::FECHA_CORREC, req.date());
  v.put(fs::DETALLE, req.item(kNote.name));
  facturas.rewrite_must();
  facturas.close();
  req.line(kDone);
  req.end_list();
}

}  // namespace ips::entry
