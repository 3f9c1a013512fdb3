/*
 * Opens the voucher file as the run is built, places it on a key for the walk that follows, and
 * turns a positioning that found nothing into the request's error answer.
 */
#include "endpoints/shared/voucher-repair-run.h"

#include "vouchers/voucher_file.h"

namespace ips::repair {

RepairRun::RepairRun(Request& req, std::string_view detail, OpenMode mode)
    : RepairRun(req, single_voucher_file_name(req), detail, mode) {}

RepairRun::RepairRun(Request& req, const NameField& name, std::string_view detail, OpenMode mode)
    : vouchers(req, rec::FACTURA_SERVICIOS, name), req_(req) {
  // Set ahead of the open, whose check is the first that may need it.
  vouchers.error_detail = std::string(detail);
  vouchers.check(vouchers.try_open(mode));
}

bool RepairRun::position(int k, Relation rel, std::string_view value, uint32_t length) {
  const files::KeySpec& key = rec::FACTURA_SERVICIOS.keys.at(static_cast<size_t>(k));
  vouchers.rec.put(key.offset, key.length, value);
  return vouchers.start(k, rel, length);
}

void RepairRun::fail_no_movement(std::string_view detail) {
  // Status and name are copied before the close, so the answer tells of the positioning.
  std::string code = std::string(vouchers.status().str()) + "  ";
  std::string text = vouchers.name.field();
  vouchers.close();
  req_.fail(code, text, detail);
}

std::string date_setting(std::string_view name, std::string_view fallback) {
  return fit(Request::setting(name, fallback), 8);
}

}  // namespace ips::repair
