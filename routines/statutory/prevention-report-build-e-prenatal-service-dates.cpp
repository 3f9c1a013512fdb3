// prevention-report-build-E: the prenatal-care dates of a patient from her vouchers.

#include "routines/statutory/prevention-report-build-e-prenatal-service-dates.h"

#include <cstring>

#include "records/factura-servicios.h"
#include "routines/call-block.h"
#include "routines/statutory/prevention-routine-kit.h"
#include "routines/statutory/statutory-routine-files.h"
#include "vocabulary/fixed.h"

namespace ips::routines {

namespace f = rec::factura_servicios;

namespace {

// Gathers prenatal control, nutrition, psychology and lactation dates, and a count of controls,
// from one patient's vouchers. The entry routine filters the vouchers of the eight class files by
// date, class and purpose, and take_part applies each one to the block. The dates start from the
// values the caller passes in, while the count starts from zero, so repeated calls on one block do
// not add up their counts.
constexpr int kKeyPatient = 5;

void take_part(const Record& v, PreventionReportBuildEBlock& b, int& count) {
  const std::string_view d = v.get(f::FECHA_ING_ESTAD);
  const std::string_view first_line = v.get(f::ART(1));
  const std::string_view pregnancy = v.get(f::EMBAR_ESTAD);
  if (prevention::prenatal_control_code(first_line) && (pregnancy == "1" || pregnancy == "2" || pregnancy == "3")) {
    if (v.get(f::_1RA_VEZ) == "S" || first_line.substr(0, 6) == "890201")
      prevention::lower_date(b.first_control, d);
    else
      prevention::raise_date(b.last_control, d);
    // First visits and follow-ups both count, by voucher and not by day: one first visit and two
    // follow-ups on the same date give 003.
    ++count;
  }
  const std::string_view professional = v.get(f::PERSONAL_ELAB);
  if (professional == "8") prevention::raise_date(b.nutrition, d);
  if (professional == "7") prevention::raise_date(b.psychology, d);
  for (int line = 1; line <= 10; ++line) {
    if (prevention::lactation_counselling_code(v.get(f::ART(line)))) {
      prevention::raise_date(b.lactation, d);
      break;
    }
  }
}

}  // namespace

PreventionReportBuildEBlock::PreventionReportBuildEBlock() { blank_block(*this); }

void PREVENTION_REPORT_BUILD_E(Request& req, PreventionReportBuildEBlock& b, statutory::ClassFiles* open) {
  const std::string_view server(b.server, sizeof b.server), directory(b.directory, sizeof b.directory);
  const std::string patient(b.patient, 15), reference(b.reference, 8);
  int count = 0;
  // The count is stored before the first class file and again after each matching voucher, so that
  // a later file failure leaves the block with the controls found so far, in step with the dates.
  const auto store_count = [&] { std::memcpy(b.control_count, digits(count, 3).data(), 3); };
  try {
    prevention::read_company_first(req, server, directory);
    const std::string from = prevention::nine_months_before(reference);
    store_count();
    for (int digit = 0; digit <= 7; ++digit) {
      statutory::ClassVouchersOf vouchers(req, server, directory, digit, kKeyPatient, f::ID_HISTORIA, patient, open);
      const Record& v = vouchers.voucher();
      while (vouchers.next()) {
        const std::string_view d = v.get(f::FECHA_ING_ESTAD);
        // Both ends of the window are included, so a voucher dated on the reference date itself is
        // taken.
        if (d < std::string_view(from) || d > std::string_view(reference)) continue;
        if (digit_value(v.get(f::CL)[0]) != 7 || v.whole(f::FINALID_ESTAD) != 6) continue;
        take_part(v, b, count);
        store_count();
      }
      vouchers.close();
    }
  } catch (const RoutineFailure& failure) {
    prevention::fail_block(b.code, b.message, failure);
  }
}

}  // namespace ips::routines
