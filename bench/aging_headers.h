// The closed invoice headers that the receivables aging benchmarks walk:
// numbers "A000000" on, each retired in January and filed in February
// 2024 for one of `customers` customers (800000000 on), billed 1,000.00 and
// a little more in January, with a receipt "1R" of `receipt` on 1 March and
// a glosa "GL" of 10.00 on 2 March.  The headers from `laid` to `count` are
// added to the company's invoice header file (made when `laid` is 0).
#pragma once

#include <string>

#include "bench/bench_root.h"
#include "platform/files/record_file.h"
#include "records/archivo-numeracion.h"
#include "vocabulary/fixed.h"

namespace ips::bench {

inline void lay_aging_headers(int laid, int count, int customers, const Decimal& receipt) {
  namespace n = rec::numeracion;
  if (count <= laid) return;
  files::RecordFile f(rec::ARCHIVO_NUMERACION.spec());
  const std::string name = company_file(rec::ARCHIVO_NUMERACION.default_name);
  if (!f.open(name, laid ? files::OpenMode::InputOutput : files::OpenMode::Output).ok()) die("open " + name);
  Record h(rec::ARCHIVO_NUMERACION);
  for (int k = laid; k < count; ++k) {
    h.initialize();
    h.put(n::LLAVE_NUM, "A" + digits(k, 6));
    h.put(n::ESTADO_NUM, "1");
    h.set(n::NIT_NUM, 800000000LL + k % customers);
    h.put(n::FECHA_RET, "202401" + digits(1 + k % 28, 2));
    h.put(n::FECHA_PRE, "202402" + digits(1 + k % 28, 2));
    h.put(n::FECHA_FACT(1), "202401");
    h.set(n::VLR_FACT(1), Decimal(100000 + k, 2));
    h.put(n::FECHA_ABON(1), "20240301");
    h.put(n::CLASE_ABON(1), "1R");
    h.set(n::VLR_ABON(1), receipt);
    h.put(n::FECHA_ABON(2), "20240302");
    h.put(n::CLASE_ABON(2), "GL");
    h.set(n::VLR_ABON(2), Decimal(-1000, 2));
    files::Status st = f.write(h.data());
    if (!st.ok() && st != files::status::kDuplicateAlt) die("write " + name);
  }
  if (!f.close().ok()) die("close " + name);
}

}  // namespace ips::bench
