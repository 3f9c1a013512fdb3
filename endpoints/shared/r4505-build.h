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

// The request's values and the work file's names that a build holds.
struct BuildRequest {
  std::string period_start, period_end;  // "fecha_ini", "fecha_fin": 8 digits
  char separate = ' ';                   // "separar": "S" rows by branch
  std::string branch_filter;             // "sucursal": "**" every branch
  char telehealth = ' ';                 // "telesalud": "S" telehealth vouchers recoded
  long long company_nit = 0;             // company record, offset 50
  std::string company_branch;            // company record, offset 136
  std::string report_name;               // 50 characters
  NameField work_file_name{100};
  std::string server_prefix;             // 30 characters
  std::string company_dir;               // 30 characters
};

// The voucher of the scan (a builder's own copy) and the files a builder
// works in: the third party, patient and work records in their areas.
struct BuildArea {
  BuildArea(File& pacientes, File& terceros, File& nacimientos, File& trabajo);
  Record voucher;
  File& pacientes;
  File& terceros;
  File& nacimientos;
  File& trabajo;
};

// The request's named fields, the company's tax number and branch, and the
// path pieces of the linked routines (the server prefix of the web
// configuration's server, its first two "/" turned "\", and the company
// directory); the work file's names are each layout's own.  Returns the
// server as turned.
std::string read_request(Request& req, BuildRequest& b);

// The files of a build: the work file (named at the run), the patients, the
// third parties and the births.
struct BuildFiles {
  BuildFiles(Request& req, const Layout& work);
  File trabajo, pacientes, terceros, nacimientos;
};

// A build's run: the work file named `b.work_file_name`, held under its
// exclusive lock from before the emptying to the answer; the patient,
// third-party and births files and the class files opened and checked
// before it is emptied; every voucher of the period to `each`; the files
// closed and the work file's name answered.
void run_build(Request& req, const BuildRequest& b, BuildFiles& files, std::string_view identifier,
               const std::function<void(const Record&)>& each);

// A whole build of one layout: its files, its builder `B` (set up by
// `set_up(req, b)` from the request), then the run, each voucher copied
// into the builder and, when `prepared(b, voucher)` keeps it, taken through
// the layout's steps.
template <class B, class SetUp, class Prepared>
void build(Request& req, const Layout& work, std::string_view identifier, SetUp set_up, Prepared prepared) {
  BuildFiles files(req, work);
  B b(req, files.pacientes, files.terceros, files.nacimientos, files.trabajo);
  set_up(req, b);
  run_build(req, b, files, identifier, [&](const Record& v) {
    b.voucher.assign(v.bytes());
    if (prepared(b, v)) b.voucher_steps();
  });
}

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

// The patient of the voucher (a voucher without one is dropped: false) and
// the entity it is reported under, in the third party's area: the payer's,
// the patient's city for the payers reported by municipality
// (`by_municipality`, but for the site-01 installation), else the patient's
// insurer (none: false).  `origin` is the voucher's branch, or the patient's
// classification at the classification installation (blank as "JL", "CA"
// as "CV").
bool patient_and_entity(File& pacientes, File& terceros, const Record& voucher, bool by_municipality,
                        long long company_nit, std::string& origin);

// The site of the work record's key: the branch (`origin` with rows by
// branch, else the company's), by the classification or the branch site
// table at their installations, "01" at the site-01 installation without
// rows by branch.
std::string report_site(char separate, std::string_view branch, std::string_view origin, long long company_nit);

// The regime digit of the work record's key by the payer's group: "2" for
// groups 23 and 57, else "1".
std::string regime_digit(const Record& tercero);

// The value of a digit field: a byte counts by its low four bits and a sign
// in the last one, so a blank reads 0 and " 1", "0A" and "P1" read 1.
long long digits_value(std::string_view bytes);

// The company whose tax number is `company_nit` is the installation that a
// setting's tax number `nit` names (empty: none).
bool is_installation(std::string_view nit, long long company_nit);

}  // namespace ips::r4505
