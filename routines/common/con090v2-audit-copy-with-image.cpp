// CON090V2: the audit copy of a changed record from the image its caller holds.

#include "routines/common/con090v2-audit-copy-with-image.h"

#include "routines/common/con090-audit-copy.h"

namespace ips::routines {

// Hands the caller's own record image to write_audit_copy, so no source file is read here; the
// record kind serves as the process code and the changed record's key as the subject.
Con090V2Block::Con090V2Block() { blank_block(*this); }

void CON090V2(Request& req, Con090V2Block& b) {
  auto view = [](const char* p, size_t n) { return std::string_view(p, n); };
  const AuditImageBlock& r = b.record;
  try {
    // AuditCopy takes M1 before A1, the reverse of this block's order.
    write_audit_copy(req, {view(b.server, sizeof b.server), view(b.identification, 10), view(b.name_m1, 2),
                           view(b.name_a1, 2), view(b.operator_code, 4), view(r.kind, 6), view(r.key, 15),
                           r.change[0], view(r.image, sizeof r.image)});
  } catch (const RoutineFailure& f) {
    move_text(b.code, sizeof b.code, failure_code(f));
    move_text(b.message, sizeof b.message, std::string_view(f.name).substr(0, 70));
  }
}

}  // namespace ips::routines
