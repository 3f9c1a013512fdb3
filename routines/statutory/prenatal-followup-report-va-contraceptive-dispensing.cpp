// prenatal-followup-report-VA: the latest contraceptive dispensing date of a patient in a period.

#include "routines/statutory/prenatal-followup-report-va-contraceptive-dispensing.h"

#include <cstring>

#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "routines/call-block.h"
#include "routines/statutory/statutory-plain-lines.h"
#include "routines/statutory/statutory-routine-files.h"

namespace ips::routines {

namespace f = rec::factura_servicios;

// Searches the eight voucher class files for one patient and keeps the latest date in the period
// on which a listed article was given. Each voucher passes the cheap tests on date, lines and
// class before its thirty lines are compared with the article list. The running maximum is held in
// a local string and reaches the block only after the last file, so a failure midway leaves the
// result as the caller passed it.
PrenatalFollowupReportVaBlock::PrenatalFollowupReportVaBlock() {
  blank_block(*this);
  std::memcpy(result, "00000000", 8);
}

namespace {

constexpr int kKeyPatient = 5;
// The codes are padded to 13 characters because they are compared with the whole article field.
constexpr std::string_view kContraceptives[] = {"G03AL005161  ", "G03DM004011  ", "G03DM004711  ", "G03AC03TNP1A0",
                                                "G03AC03TNP2A0", "G03FA01TNPOA0", "G03AA08SHIMC0", "G03AA07IPMPA0"};

bool carries_contraceptive(const Record& v) {
  for (int i = 1; i <= f::kItemLines; ++i)
    for (std::string_view a : kContraceptives)
      if (v.get(f::COD_ART(i)) == a) return true;
  return false;
}

bool lines_present(const Record& v) {
  return !is_blank(v.get(f::GRUPO(1))) || !is_blank(v.get(f::GRUPO(2))) || !is_blank(v.get(f::GRUPO(3)));
}

}  // namespace

void PRENATAL_FOLLOWUP_REPORT_VA(Request& req, PrenatalFollowupReportVaBlock& b) {
  const std::string_view server(b.server, sizeof b.server), directory(b.directory, sizeof b.directory);
  const std::string patient(b.patient, 15), start(b.start, 8), end(b.end, 8);
  try {
    Record company(rec::ARCHIVO_USUARIOS);
    plain::read_company(req, server, directory, company);
    // Dates are compared as text in year, month, day order, so these zeros sort below any real
    // date and remain when nothing qualifies.
    std::string latest = "00000000";
    for (int d = 0; d <= 7; ++d) {
      statutory::ClassVouchersOf vouchers(req, server, directory, d, kKeyPatient, f::ID_HISTORIA, patient);
      const Record& v = vouchers.voucher();
      while (vouchers.next()) {
        std::string_view date = v.get(f::FECHA);
        if (date < start || date > end || !lines_present(v) || v.get(f::CL) != "0") continue;
        // The date is a view into the voucher record, which the next read refills, so it is copied
        // here.
        if (carries_contraceptive(v) && date > latest) latest = std::string(date);
      }
      vouchers.close();
    }
    std::memcpy(b.result, latest.data(), 8);
  } catch (const RoutineFailure& failure) {
    plain::failure_code(b.code, failure.status);
    plain::failure_message(b.message, failure.name);
  }
}

}  // namespace ips::routines
