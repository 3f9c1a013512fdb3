/*
 * Prepares and runs the scan behind a submission file. The control record supplies the year and
 * month that name the work file, ScanFiles holds that file beside the three masters, and scan
 * hands each voucher to the caller's function. The order is control_record, work_file_name,
 * construction, open_masters, scan, as each step needs the one before.
 */
#include "endpoints/61-statutory-quality-and-event-reports/statutory-work-file.h"

#include "endpoints/shared/class-files.h"
#include "frame/work_names.h"
#include "records/archivo-nacimientos.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/regcont.h"
#include "routines/words/kq-letter-accented-letters-to-latin1.h"

namespace ips::statutory {

Record control_record(Request& req) {
  NameField name = req.company_root();
  name.append_path_item(rtrim(req.item("path-piece")));
  name.append("KQ-REGCONT.DAT");
  File regcont(req, rec::REGCONT, name);
  regcont.open_input();
  if (!regcont.next()) regcont.check(files::status::kAtEnd);
  regcont.close();
  return regcont.rec;
}

NameField work_file_name(Request& req, const Record& control) {
  const std::string year(control.get(rec::regcont::ANO)), month(control.get(rec::regcont::MES_CONTROL));
  // Characters 6 to 10 of the tax number: 0123456789 gives 56789.
  std::string tail(req.company().get(rec::usuarios::NIT).substr(5, 5));
  tail.back() = as_digit(tail.back());
  NameField work_name = private_work_file_name(Request::temp_folder(), "RS" + year + month + "-" + tail, ".DAT");
  // Year and month come from a record and enter a path, so they are checked before the name can be
  // opened.
  if (!safe_name_piece(year + month)) work_name.refuse();
  return work_name;
}

ScanFiles::ScanFiles(Request& req, const Layout& work, const NameField& work_name)
    : trabajo(req, work, work_name),
      pacientes(req, rec::ARCHIVO_PACIENTES, req.patient_name()),
      terceros(req, rec::ARCHIVO_TERCEROS, req.third_party_name()),
      nacimientos(req, rec::ARCHIVO_NACIMIENTOS, req.company_name(rec::ARCHIVO_NACIMIENTOS.default_name)) {
  trabajo.remove_at_end = true;
}

void ScanFiles::open_masters() {
  // Opening for output and closing at once leaves an empty file for the later open for update.
  trabajo.open_output();
  trabajo.close();
  pacientes.open_input();
  terceros.open_input();
  nacimientos.open_input();
}

void ScanFiles::scan(Request& req, const std::function<void(const Record&)>& take) {
  class_files::scan(req, req.item("start-date"), req.item("end-date"), take, [&] { req.fail_kq1("08"); });
  // The work file is not closed here; that stays with the caller.
  pacientes.close();
  terceros.close();
  nacimientos.close();
}

void answer_name(Request& req, std::string_view name) {
  req.line(routines::convert_answer_line("\"" + std::string(name) + "\"", routines::line_form::kSqueezed));
  req.end_list();
}

}  // namespace ips::statutory
