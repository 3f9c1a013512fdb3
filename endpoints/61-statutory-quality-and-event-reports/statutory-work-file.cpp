#include "endpoints/61-statutory-quality-and-event-reports/statutory-work-file.h"

#include "frame/work_names.h"
#include "records/archivo-usuarios.h"
#include "records/regcont.h"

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
  std::string tail(req.company().get(rec::usuarios::NIT).substr(5, 5));
  tail.back() = as_digit(tail.back());
  NameField work_name = private_work_file_name(Request::temp_folder(), "RS" + year + month + "-" + tail, ".DAT");
  if (!safe_name_piece(year + month)) work_name.refuse();
  return work_name;
}

}  // namespace ips::statutory
