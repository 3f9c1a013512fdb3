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

constexpr int kKeyPatient = 5;

// A date of the block: later or earlier than another, as eight characters.
void take_later(char (&date)[8], std::string_view d) {
  if (d > std::string_view(date, 8)) std::memcpy(date, d.data(), 8);
}

bool empty_date(const char (&date)[8]) { return digit_value(date[4]) == 0 && digit_value(date[5]) == 0; }

bool lactation_code(std::string_view c) {
  return c == "A10003           " || c == "990223           " || c == "99020103         " ||
         c == "99020403         " || c == "99020106         " || c == "99020406         ";
}

bool prenatal_code(std::string_view c) {
  return c == "890201           " || c == "890301           " || c == "890302           " ||
         c == "890305           ";
}

void take_part(const Record& v, PreventionReportBuildEBlock& b, int& count) {
  const std::string_view d = v.get(f::FECHA_ING_ESTAD);
  const std::string_view first_line = v.get(f::ART(1));
  const std::string_view pregnancy = v.get(f::EMBAR_ESTAD);
  if (prenatal_code(first_line) && (pregnancy == "1" || pregnancy == "2" || pregnancy == "3")) {
    if (v.get(f::_1RA_VEZ) == "S" || first_line.substr(0, 6) == "890201") {
      if (empty_date(b.first_control) || d < std::string_view(b.first_control, 8))
        std::memcpy(b.first_control, d.data(), 8);
    } else {
      take_later(b.last_control, d);
    }
    ++count;
  }
  const std::string_view professional = v.get(f::PERSONAL_ELAB);
  if (professional == "8") take_later(b.nutrition, d);
  if (professional == "7") take_later(b.psychology, d);
  for (int line = 1; line <= 10; ++line) {
    if (lactation_code(v.get(f::ART(line)))) {
      take_later(b.lactation, d);
      break;
    }
  }
}

}  // namespace

PreventionReportBuildEBlock::PreventionReportBuildEBlock() { blank_block(*this); }

void PREVENTION_REPORT_BUILD_E(Request& req, PreventionReportBuildEBlock& b) {
  const std::string_view server(b.server, sizeof b.server), directory(b.directory, sizeof b.directory);
  const std::string patient(b.patient, 15), reference(b.reference, 8);
  int count = 0;
  const auto store_count = [&] { std::memcpy(b.control_count, digits(count, 3).data(), 3); };
  try {
    prevention::read_company_first(req, server, directory);
    const std::string from = prevention::nine_months_before(reference);
    store_count();
    for (int digit = 0; digit <= 7; ++digit) {
      File facturas(req, rec::FACTURA_SERVICIOS, statutory::voucher_class_file(server, directory, digit));
      facturas.routine = true;
      facturas.open_input();
      Record& v = facturas.rec;
      v.clear();
      v.put(f::ID_HISTORIA, patient);
      if (facturas.start(kKeyPatient, Relation::Equal)) {
        while (facturas.next() && v.get(f::ID_HISTORIA) == patient) {
          const std::string_view d = v.get(f::FECHA_ING_ESTAD);
          if (d < std::string_view(from) || d > std::string_view(reference)) continue;
          if (digit_value(v.get(f::CL)[0]) != 7 || v.whole(f::FINALID_ESTAD) != 6) continue;
          take_part(v, b, count);
          store_count();
        }
      }
      facturas.close();
    }
  } catch (const RoutineFailure& failure) {
    prevention::fail_block(b.code, b.message, failure);
  }
}

}  // namespace ips::routines
