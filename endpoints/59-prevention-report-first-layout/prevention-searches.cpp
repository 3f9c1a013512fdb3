// The searches that several variable steps of the build share: the dose
// and follow-up mark searches over a voucher's first ten lines, the
// newborn of the voucher's invoice (patient-prior-invoices-RR) and
// BIRTH-SEARCH, the weight and length at birth from the births file.
#include <string>

#include "endpoints/59-prevention-report-first-layout/prevention-builder.h"
#include "endpoints/59-prevention-report-first-layout/prevention-scans.h"
#include "records/archivo-nacimientos.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-resol4505.h"
#include "records/factura-servicios.h"
#include "routines/statutory/patient-prior-invoices-rr-newborn-screening-voucher.h"

namespace ips::prevention {

namespace f = rec::factura_servicios;
namespace w = rec::resol4505;
namespace n = rec::nacimientos;
namespace pa = rec::pacientes;

namespace {
constexpr int kMotherKey = 2;  // the births file's alternate key on the mother's identification
}

bool Builder::dose_search(const scan::List& codes) {
  // Blanked before the search, so a miss leaves eight blanks and no code from an earlier dose
  // step. On a hit it holds the six-character code and its two-character mark, which dose_mark and
  // dose_number read afterwards.
  found_code = std::string(8, ' ');
  return bounded_search([&](int i) {
    const std::string_view code = scan::dose_code(voucher, i, codes);
    if (code.empty()) return false;
    found_code = fit(code, 8);
    return true;
  });
}

// Unlike dose_search, this leaves found_code as it was; the callers need only the answer.
bool Builder::mark_search(bool (*hit)(const Record&, int)) {
  return bounded_search([&](int i) { return hit(voucher, i); });
}

bool Builder::discharge_counselling_client() const {
  return client(Request::setting("r4505-discharge-counselling-client", ""));
}

bool Builder::woman_under_50() const {
  // The number counts as years only with unit "A", so an age recorded in months or days fails
  // whatever its number.
  return voucher.get(f::UNID_EDAD_ELAB) == "A" && digits_value(voucher.get(f::VLR_EDAD_ELAB)) < 50 &&
         pacientes.rec.get(pa::SEXO) == "F";
}

void Builder::prior_invoices() {
  newborn_id = std::string(15, ' ');
  routines::PatientPriorInvoicesRrBlock b;
  path_pieces(b);
  move_text(b.invoice, sizeof b.invoice, voucher.get(f::FACTURA));
  move_text(b.patient, sizeof b.patient, voucher.get(f::ID_HISTORIA));
  // Age, identification and date travel both ways: the routine gets the current values, and its
  // answers replace them below. The steps that follow then date their entries with the returned
  // service date.
  move_text(b.newborn_age, sizeof b.newborn_age, newborn_age);
  move_text(b.newborn_id, sizeof b.newborn_id, newborn_id);
  move_text(b.match_date, sizeof b.match_date, service_date);
  routines::PATIENT_PRIOR_INVOICES_RR(req_, b);
  check_call(b, "patient-prior-invoices-RR");
  newborn_age = b.age();
  newborn_id = b.newborn();
  service_date = b.date();
}

void Builder::birth_search() {
  // The key is "0" and the first 14 characters of the voucher's identification, so "12345" is
  // sought as "012345" with its trailing blanks.
  const std::string mother = "0" + std::string(voucher.get(f::ID_HISTORIA).substr(0, 14));
  Record& birth = nacimientos.rec;
  birth.put(n::ID_MADRE, mother);
  if (!nacimientos.start(kMotherKey, Relation::Equal)) return;
  const long long year = digits_value(std::string_view(service_date).substr(0, 4));
  const long long month = digits_value(std::string_view(service_date).substr(4, 2));
  Record& r = trabajo.rec;
  // The alternate key groups a mother's births, so the first other mother ends the loop. When
  // several births qualify, the last one read stays in the row.
  while (nacimientos.next() && birth.get(n::ID_MADRE) == mother) {
    const long long born_year = digits_value(birth.get(n::FECHA).substr(0, 4));
    const long long born_month = digits_value(birth.get(n::FECHA).substr(4, 2));
    // The month before a January is the December of the year before.
    const bool same_month = born_year == year && born_month == month;
    // A service in 202401 accepts births of 202401 and 202312; one in 202405 accepts 202405 and
    // 202404.
    const bool month_before = month == 1 ? born_year == year - 1 && born_month == 12
                                         : born_year == year && born_month == month - 1;
    if (!same_month && !month_before) continue;
    // Whole division drops the last digit: 3258 becomes 325, stored as "00325".
    r.put(w::PESO, digits(digits_value(birth.get(n::PESO_NAC(1))) * 100 / 1000, 5));
    r.put(w::TALLA, "0" + digits(digits_value(birth.get(n::TALLA_NAC(1))), 2));
    r.put(w::FECHA_PESO, service_date);
    r.put(w::FECHA_TALLA, service_date);
  }
}

}  // namespace ips::prevention
