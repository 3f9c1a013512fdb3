// prevention-report-build-N-21: the consecutive number of a new record of the
// Resolution 4505 work file of the 2021 layout within its group (branch,
// payer entity, regime digit), as prevention-report-build-N numbers the
// first layout's: through a handle of its own, "000001" for the group's first
// record, else the highest number plus one; a full group answers "24" and the
// work file's name.  Same call block.
#pragma once

#include "routines/statutory/prevention-report-build-n-work-record-numbering.h"

namespace ips::routines {

void PREVENTION_REPORT_BUILD_N_21(Request& req, PreventionReportBuildNBlock& block);

}  // namespace ips::routines
