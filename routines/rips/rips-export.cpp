// What every step of a RIPS export shares: the remittance lock and the inconsistency file.

#include "routines/rips/rips-export.h"

#include "frame/shared_lock.h"
#include "frame/work_names.h"
#include "records/archivo-incons.h"
#include "records/archivo-usuarios.h"

namespace ips::rips {

// The short code is tested first and so wins over `first_branch`. It puts two blanks in the
// branch's place, which keeps the code's length. Otherwise branch "08" stays "08" and "A1" becomes
// "01".
std::string provider_code(const Record& company, bool short_code, bool first_branch) {
  namespace us = rec::usuarios;
  std::string branch = company.str(us::SUCURSAL);
  if (short_code)
    branch = "  ";
  else if (!all_digits(branch) || first_branch)
    branch = "01";
  return company.str(us::ITEM_111) + company.str(us::ITEM_131) + branch;
}

bool branch_takes_posted_provider(const Record& company) {
  const std::string branch = company.str(rec::usuarios::SUCURSAL);
  return branch == "08" || branch == "01" || branch == "02";
}

NameField RemittanceLock::name(std::string_view remittance6) {
  return joined_work_file_name(Request::export_folder(), {"RIPS", remittance6}, ".LCK", 35);
}

RemittanceLock::RemittanceLock(Request& req, std::string_view remittance6) {
  NameField n = name(remittance6);
  if (n.refused()) req.fail("35  ", n.field(), req.identifier());
  // The claim is a member, so the lock lasts as long as the object: a step must keep a named
  // RemittanceLock, since a temporary would give the lock up at the end of its statement.
  files::Status s = claim_.take(n.name(), SharedFileLock::wait_ms());
  if (!s.successful()) req.fail(std::string(s.str()) + "  ", n.field(), req.identifier());
}

namespace i = rec::incons;

bool record_finding(File& incons, const Finding& f) {
  Record& r = incons.rec;
  r.clear();
  r.put(i::COMPROBANTE, f.voucher);
  r.put(i::FACTURA, f.invoice);
  r.put(i::MENSAJE, f.message);
  r.put(i::CODIGO, f.code);
  r.put(i::ITEM, f.reference);
  // The read below uses the same record area, so the finished record is copied first and put back
  // before the write. A view would not do, as it would follow the area's changes.
  const std::string record(r.bytes());
  if (incons.read()) return false;
  r.assign(record);
  incons.write_must();
  return true;
}

bool record_invoice_finding(File& incons, std::string_view invoice, std::string_view message) {
  return record_finding(incons, Finding{"99999999 ", std::string(invoice), std::string(message), "FACTURA", ""});
}

}  // namespace ips::rips
