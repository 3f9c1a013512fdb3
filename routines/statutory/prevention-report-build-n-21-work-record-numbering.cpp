// prevention-report-build-N-21: the next consecutive number of a group of the 2021 work file.

#include "routines/statutory/prevention-report-build-n-21-work-record-numbering.h"

#include "records/archivo-resol4505-21.h"

namespace ips::routines {

void PREVENTION_REPORT_BUILD_N_21(Request& req, PreventionReportBuildNBlock& block) {
  number_work_record(req, block, rec::ARCHIVO_RESOL4505_21);
}

}  // namespace ips::routines
