// prevention-report-build-N: the next consecutive number of a Resolution 4505 work-file group.

#include "routines/statutory/prevention-report-build-n-work-record-numbering.h"

#include <cstring>

#include "records/archivo-resol4505.h"
#include "routines/call-block.h"
#include "routines/statutory/prevention-routine-kit.h"

namespace ips::routines {

namespace w = rec::resol4505;

// Finds the next free number of a group by reading the alternate key backwards from the top of the
// group. One routine serves both work file layouts, and the two entry points differ only in the
// layout they pass.
PreventionReportBuildNBlock::PreventionReportBuildNBlock() { blank_block(*this); }

namespace {

constexpr int kKeyGroup = 1;
// The failure of a full group: no six-digit number is left.
constexpr Status kGroupFull{'2', '4'};

}  // namespace

void PREVENTION_REPORT_BUILD_N(Request& req, PreventionReportBuildNBlock& b) {
  number_work_record(req, b, rec::ARCHIVO_RESOL4505);
}

void number_work_record(Request& req, PreventionReportBuildNBlock& b, const Layout& layout) {
  const std::string group(b.key, 9);
  File trabajo(req, layout, NameField(100, std::string_view(b.work_file, 100)));
  trabajo.routine = true;
  try {
    // A missing file is created empty and reopened for input, so the search below simply finds no
    // group; other open failures go to the check.
    if (trabajo.try_open(OpenMode::Input) == files::status::kMissing) {
      trabajo.open_output();
      trabajo.close();
      trabajo.open_input();
    } else {
      trabajo.check(trabajo.status());
    }
    Record& r = trabajo.rec;
    r.clear();
    r.put(w::LLAVE_EPS, group);
    long long number = 1;
    // The group must be known to exist first: without this test, the search backwards could land
    // on the previous group and continue its numbering. With 000041 as the highest number, the
    // result is 000042.
    if (trabajo.start(kKeyGroup, Relation::Equal, 9)) {
      r.put(w::LLAVE_ALT, group + "999999");
      if (!trabajo.start(kKeyGroup, Relation::LessEqual) || !trabajo.previous()) {
        number = 0;
      } else {
        number = r.whole(w::CONSENC) + 1;
        if (number > 999999) throw RoutineFailure{kGroupFull, trabajo.name.field()};
      }
    }
    trabajo.close();
    // Reached only on success; a failure leaves characters 10 to 15 of the key untouched.
    std::memcpy(b.key + 9, digits(number, 6).data(), 6);
  } catch (const RoutineFailure& failure) {
    prevention::fail_block(b.code, b.message, failure);
  }
}

}  // namespace ips::routines
