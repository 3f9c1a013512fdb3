// The company's accounting control record ("KQ-REGCONT.DAT" in its
// "\CONTROL\" folder) as a benchmark root holds it: the control year and
// the control date (YYMMDD).
#pragma once

#include <string>

#include "bench/bench_root.h"
#include "records/regcont.h"

namespace ips::bench {

inline void lay_control_record(const char* year, const char* date) {
  Record r(rec::REGCONT);
  r.initialize();
  r.put(rec::regcont::ANO_CONTROL, year);
  r.put(rec::regcont::FECHA_CONTROL, date);
  put_records(company_file(rec::REGCONT.default_name), rec::REGCONT, {std::string(r.bytes())});
}

}  // namespace ips::bench
