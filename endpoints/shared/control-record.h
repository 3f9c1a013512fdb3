// The accounting control record file that the drug-tariff, the payer
// objection and the tariff listing endpoints read: the data root, the
// company directory, the path piece of the request and "KQ-REGCONT.DAT",
// each at the first run of blanks that takes it.  The endpoints read its
// first record (an empty file is no error), so a company without it is
// answered with its file error.
#pragma once

#include "frame/frame.h"
#include "records/regcont.h"

namespace ips {

inline NameField control_record_name(const Request& req) {
  NameField name = req.data_root();
  name.append_item(req.company_dir());
  name.append_path_item(req.item("path-piece"));
  name.append("KQ-REGCONT.DAT");
  return name;
}

// Reads the first control record of the open file and closes it: its
// two-digit year, zero when the file is empty.
inline long long first_control_year(File& regcont) {
  long long year = regcont.next() ? regcont.rec.whole(rec::regcont::ANO) : 0;
  regcont.close();
  return year;
}

// Opens the file, reads its first record and closes it.
inline void read_control_record(Request& req) {
  File regcont(req, rec::REGCONT, control_record_name(req));
  regcont.open_input();
  first_control_year(regcont);
}

// The same file under the request's company root (the glosa filing and
// accounting endpoints): the company root, the path piece and
// "KQ-REGCONT.DAT".
inline NameField company_control_record_name(const Request& req) {
  NameField name = req.company_root();
  name.append_path_item(req.item("path-piece"));
  name.append("KQ-REGCONT.DAT");
  return name;
}

// Opens that file, reads its first record and closes it.
inline void read_company_control_record(Request& req) {
  File regcont(req, rec::REGCONT, company_control_record_name(req));
  regcont.open_input();
  regcont.next();
  regcont.close();
}

}  // namespace ips
