// What the Resolution 4505 builds of both layouts (prevention-report-build,
// prevention-report-revised) share: the eight voucher class files checked
// before a work file is emptied and then scanned over the period, the
// success answer with the work file's name, the site of a branch in an
// installation's table, the telehealth purpose derivation, the digit rule
// of their numbers and the installation test of their settings.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "frame/frame.h"
#include "platform/common/setting_list.h"

namespace ips::r4505 {

// Opens and closes the eight class files ("\CONTROL\KQ-FACSA-0.DAT" to
// "-7.DAT"), so that a missing one is answered before anything is emptied.
void check_class_files(Request& req);

// The eight passes, class 0 to 7: each file positioned on its date key at
// `start` and read while the voucher's date is not after `end`; `each` gets
// every voucher read.  No voucher from `start` on in any file: "KQ-2" /
// "08" with `identifier`, after the eighth pass.
void scan_class_files(Request& req, std::string_view start, std::string_view end, std::string_view identifier,
                      const std::function<void(const Record&)>& each);

// The build's success: "00", the work file's relative name with every NUL
// a blank and every "\" a "/", and `identifier`, through RECIBIDOSPLANO.
void answer_work_file(Request& req, std::string name, std::string_view identifier);

// The site of `branch` in a table setting of "BBSS" entries (branch, site);
// "01" for a branch the table does not hold.
std::string site_of(const settings::List& table, std::string_view branch);

// A telehealth voucher's purpose from the age at the service and the first
// diagnosis, and its pregnancy state from a pregnancy-supervision diagnosis
// (the voucher's area only).
void derive_consultation_purpose(Record& voucher);

// The voucher's payer: the third party of its tax number (the sign of the
// last digit dropped) read into `terceros.rec`; a payer not on file leaves
// an initialised area holding only that tax number (group 0, no entity), so
// that the patient's codes decide the report entity.  True for the payers
// reported by the patient's municipality (groups 31 and 38).
bool read_payer(File& terceros, const Record& voucher);

// The value of a digit field: a byte counts by its low four bits and a sign
// in the last one, so a blank reads 0 and " 1", "0A" and "P1" read 1.
long long digits_value(std::string_view bytes);

// The company whose tax number is `company_nit` is the installation that a
// setting's tax number `nit` names (empty: none).
bool is_installation(std::string_view nit, long long company_nit);

}  // namespace ips::r4505
