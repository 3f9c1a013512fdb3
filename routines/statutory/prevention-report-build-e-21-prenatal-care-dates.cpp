// prevention-report-build-E-21: the prenatal care dates of a patient.

#include "routines/statutory/prevention-report-build-e-21-prenatal-care-dates.h"


#include "records/factura-servicios.h"
#include "routines/call-block.h"
#include "routines/statutory/prevention-routine-kit.h"
#include "routines/statutory/statutory-routine-files.h"

namespace ips::routines {

namespace f = rec::factura_servicios;

// Moves four prenatal care dates in the caller's block from one patient's vouchers in the eight
// class files. The entry routine checks the company file, works out the start of the window, and
// passes on the vouchers that match in date, class and purpose; take_voucher then raises or lowers
// the dates directly in the block. The dates passed in take part in the comparison, so a caller
// moving to another patient must reset them first.
PreventionReportBuildE21Block::PreventionReportBuildE21Block() { blank_block(*this); }

namespace {

constexpr int kKeyPatient = 5;
constexpr int kCounsellingLines = 10;

// The moves one qualifying voucher makes.
void take_voucher(const Record& v, PreventionReportBuildE21Block& b) {
  const std::string_view date = v.get(f::FECHA_ING_ESTAD);
  const std::string_view first_line = v.get(f::ART(1));
  // A control moves just one of the two dates: a patient whose only control is a first one gets no
  // last date from it.
  if (prevention::prenatal_control_code(first_line) && one_of(v.get(f::EMBAR_ESTAD)[0], "123")) {
    if (v.get(f::_1RA_VEZ) == "S" || first_line == fit("890201", 17))
      prevention::lower_date(b.first_prenatal, date);
    else
      prevention::raise_date(b.last_prenatal, date);
  }
  // This test and the one for counselling do not depend on the control above, so one voucher can
  // move three dates.
  if (v.get(f::PERSONAL_ELAB) == "7") prevention::raise_date(b.psychology, date);
  for (int line = 1; line <= kCounsellingLines; ++line) {
    if (prevention::lactation_counselling_code(v.get(f::ART(line)))) {
      prevention::raise_date(b.breastfeeding, date);
      // All lines of a voucher share its date, so further matches could change nothing.
      break;
    }
  }
}

}  // namespace

void PREVENTION_REPORT_BUILD_E_21(Request& req, PreventionReportBuildE21Block& b, statutory::ClassFiles* open) {
  const std::string_view server(b.server, sizeof b.server), directory(b.directory, sizeof b.directory);
  const std::string patient(b.patient, 15), reference(b.reference, 8);
  try {
    prevention::read_company_first(req, server, directory);
    const std::string start = prevention::nine_months_before(reference);
    for (int d = 0; d <= 7; ++d) {
      statutory::ClassVouchersOf vouchers(req, server, directory, d, kKeyPatient, f::ID_HISTORIA, patient, open);
      const Record& v = vouchers.voucher();
      while (vouchers.next()) {
        const std::string_view date = v.get(f::FECHA_ING_ESTAD);
        if (date < start || date > reference) continue;
        if (digit_value(v.get(f::CL)[0]) != 7 || v.num(f::FINALID_ESTAD) != Decimal::whole(6)) continue;
        take_voucher(v, b);
      }
      vouchers.close();
    }
  } catch (const RoutineFailure& failure) {
    prevention::fail_block(b.code, b.message, failure);
  }
}

}  // namespace ips::routines
