// prevention-report-build-E-21: the prenatal care dates of a patient.

#include "routines/statutory/prevention-report-build-e-21-prenatal-care-dates.h"

#include <cstdlib>
#include <cstring>

#include "records/factura-servicios.h"
#include "routines/call-block.h"
#include "routines/statutory/prevention-routine-kit.h"
#include "routines/statutory/statutory-routine-files.h"

namespace ips::routines {

namespace f = rec::factura_servicios;

PreventionReportBuildE21Block::PreventionReportBuildE21Block() { blank_block(*this); }

namespace {

constexpr int kKeyPatient = 5;
constexpr int kCounsellingLines = 10;

bool is_code(std::string_view art, std::initializer_list<std::string_view> codes) {
  for (std::string_view c : codes)
    if (art == fit(c, 17)) return true;
  return false;
}

bool control_consultation(std::string_view art) { return is_code(art, {"890201", "890301", "890302", "890305"}); }

bool counselling(std::string_view art) {
  return is_code(art, {"A10003", "990223", "99020103", "99020403", "99020106", "99020406"});
}

int number(std::string_view s) {
  int n = 0;
  for (char c : s) n = n * 10 + digit_value(c);
  return n;
}

// Raises `held` to `date` when the date is later.
void raise(char (&held)[8], std::string_view date) {
  if (date > std::string_view(held, 8)) std::memcpy(held, date.data(), 8);
}

// Lowers `held` to `date` when the date is earlier or the held date's month
// digits read zero.
void lower(char (&held)[8], std::string_view date) {
  if (number(std::string_view(held + 4, 2)) == 0 || date < std::string_view(held, 8)) std::memcpy(held, date.data(), 8);
}

// The moves one qualifying voucher makes.
void take_voucher(const Record& v, PreventionReportBuildE21Block& b) {
  const std::string_view date = v.get(f::FECHA_ING_ESTAD);
  const std::string_view first_line = v.get(f::ART(1));
  if (control_consultation(first_line) && one_of(v.get(f::EMBAR_ESTAD)[0], "123")) {
    if (v.get(f::_1RA_VEZ) == "S" || first_line == fit("890201", 17))
      lower(b.first_prenatal, date);
    else
      raise(b.last_prenatal, date);
  }
  if (v.get(f::PERSONAL_ELAB) == "7") raise(b.psychology, date);
  for (int line = 1; line <= kCounsellingLines; ++line) {
    if (counselling(v.get(f::ART(line)))) {
      raise(b.breastfeeding, date);
      break;
    }
  }
}

}  // namespace

void PREVENTION_REPORT_BUILD_E_21(Request& req, PreventionReportBuildE21Block& b) {
  const std::string_view server(b.server, sizeof b.server), directory(b.directory, sizeof b.directory);
  const std::string patient(b.patient, 15), reference(b.reference, 8);
  try {
    prevention::read_company_first(req, server, directory);
    const std::string start = prevention::nine_months_before(reference);
    for (int d = 0; d <= 7; ++d) {
      File facturas(req, rec::FACTURA_SERVICIOS, statutory::voucher_class_file(server, directory, d));
      facturas.routine = true;
      facturas.open_input();
      Record& v = facturas.rec;
      v.clear();
      v.put(f::ID_HISTORIA, patient);
      if (facturas.start(kKeyPatient, Relation::Equal)) {
        while (facturas.next() && v.get(f::ID_HISTORIA) == patient) {
          const std::string_view date = v.get(f::FECHA_ING_ESTAD);
          if (date < start || date > reference) continue;
          if (digit_value(v.get(f::CL)[0]) != 7 || v.num(f::FINALID_ESTAD) != Decimal::whole(6)) continue;
          take_voucher(v, b);
        }
      }
      facturas.close();
    }
  } catch (const RoutineFailure& failure) {
    prevention::fail_block(b.code, b.message, failure);
  }
}

}  // namespace ips::routines
