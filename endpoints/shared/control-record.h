// The accounting control record file that the drug-tariff and the payer
// objection endpoints read first: the data root, the company directory, the
// path piece of the request and "KQ-REGCONT.DAT", each at the first run of
// blanks that takes it.  The endpoints read its first record (an empty file
// is no error) and use nothing of it, so a company without it is answered
// with its file error.
#pragma once

#include "frame/frame.h"
#include "records/regcont.h"

namespace ips {

inline void read_control_record(Request& req) {
  NameField name = req.data_root();
  name.append_item(req.company_dir());
  name.append_path_item(req.item("path-piece"));
  name.append("KQ-REGCONT.DAT");
  File regcont(req, rec::REGCONT, name);
  regcont.open_input();
  regcont.next();
  regcont.close();
}

}  // namespace ips
