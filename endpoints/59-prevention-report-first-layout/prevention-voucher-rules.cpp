// The rule steps of one voucher that lie between the fixed steps of the
// build's sequence: the drugstore articles and laboratory codes of stage A,
// the code-list marks of stage B, the report variables and the completion
// before the rewrite.  They are not built yet: every voucher goes through
// the sequence with none of their marks set and no variable changed.
#include "endpoints/59-prevention-report-first-layout/prevention-builder.h"

namespace ips::prevention {

void Builder::drugstore_article(int) {}
void Builder::laboratory_codes() {}
void Builder::marking_rules() {}
void Builder::variable_rules() {}
void Builder::completion_rules() {}

}  // namespace ips::prevention
