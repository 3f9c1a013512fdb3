// MAT-DESA: an entry of the growth reference tables (TABLAS-OMS).

#include "routines/statutory/mat-desa-growth-table-lookup.h"

#include <cstring>

#include "records/tablas-oms.h"
#include "routines/call-block.h"
#include "routines/statutory/prevention-routine-kit.h"
#include "routines/statutory/statutory-routine-files.h"

namespace ips::routines {

namespace t = rec::tablas_oms;

// Reads one growth table entry by its key and lays three of its values out as fifteen digits; a
// file failure is turned into a code and message in the block.
MatDesaBlock::MatDesaBlock() { blank_block(*this); }

void MAT_DESA(Request& req, MatDesaBlock& b) {
  // Zeroed before the file is touched, so both an absent entry and a failure leave zeros.
  std::memset(b.values, '0', sizeof b.values);
  File tablas(req, rec::TABLAS_OMS,
              statutory::data_file(std::string_view(b.server, sizeof b.server), "\\PROG\\DATOS\\KQ-TABOMS.DAT"));
  tablas.routine = true;
  try {
    tablas.open_input();
    Record& r = tablas.rec;
    r.clear();
    r.put(t::LLAVE, "IXSF00" + std::string(b.index, 2));
    if (tablas.read()) {
      // Fifteen bytes are copied below, which takes four characters a value: "0123" becomes
      // "01230".
      const std::string values = r.str(t::VALOR(5)) + "0" + r.str(t::VALOR(4)) + "0" + r.str(t::VALOR(3)) + "0";
      std::memcpy(b.values, values.data(), sizeof b.values);
    }
    tablas.close();
  } catch (const RoutineFailure& failure) {
    prevention::fail_block(b.code, b.message, failure);
  }
}

}  // namespace ips::routines
