// The Resolution 4505 build's routines: the failure into the block, the
// company record read first, the prenatal lookups' codes and date moves.

#include "routines/statutory/prevention-routine-kit.h"

#include <cstring>
#include <initializer_list>

#include "records/archivo-usuarios.h"
#include "routines/statutory/statutory-plain-lines.h"
#include "routines/statutory/statutory-routine-files.h"

namespace ips::routines::prevention {

// Holds the steps the Resolution 4505 routines share: the company file check they start with, the
// window and code tests they filter by, the date moves they apply, and the transfer of a failure
// into their block. Dates are eight characters compared as text, and the moves write straight into
// the caller's field.
void fail_block(char (&code)[2], char (&message)[100], const RoutineFailure& failure) {
  plain::failure_code(code, failure.status);
  move_text(message, sizeof message, failure.name);
}

// The size test comes first because two characters are read: "00" gives false and "23" gives true.
bool return_above_zero(std::string_view code) {
  return code.size() == 2 && read_signed(code.data(), 2, 0) > Decimal::whole(0);
}

std::string nine_months_before(std::string_view date) {
  const std::string d = fit(date, 8);
  long long year = read_unsigned(d.data(), 4, 0).to_int(), month = read_unsigned(d.data() + 4, 2, 0).to_int();
  // September takes the other branch, since 9 less 9 would give month 0: 20210905 gives 20201205,
  // and 20211005 gives 20210105.
  if (month > 9) {
    month -= 9;
  } else {
    year -= 1;
    month += 3;
  }
  return digits(year, 4) + digits(month, 2) + d.substr(6, 2);
}

namespace {

// The comparison covers all 17 characters, so a longer code that merely begins with a listed one
// does not match.
bool is_code(std::string_view art, std::initializer_list<std::string_view> codes) {
  for (std::string_view c : codes)
    if (art == fit(c, 17)) return true;
  return false;
}

}  // namespace

bool prenatal_control_code(std::string_view art) { return is_code(art, {"890201", "890301", "890302", "890305"}); }

bool lactation_counselling_code(std::string_view art) {
  return is_code(art, {"A10003", "990223", "99020103", "99020403", "99020106", "99020406"});
}

// The date must hold at least eight characters, as eight are copied.
void raise_date(char (&held)[8], std::string_view date) {
  if (date > std::string_view(held, 8)) std::memcpy(held, date.data(), 8);
}

// The month test is needed because a held 00000000 sorts below any real date and would otherwise
// never be replaced.
void lower_date(char (&held)[8], std::string_view date) {
  if ((digit_value(held[4]) == 0 && digit_value(held[5]) == 0) || date < std::string_view(held, 8))
    std::memcpy(held, date.data(), 8);
}

// The record read is not handed back; callers run this inside their try block, so a failure here
// is reported before any date moves.
void read_company_first(Request& req, std::string_view server, std::string_view directory) {
  File usuarios(req, rec::ARCHIVO_USUARIOS,
                statutory::company_file(server, directory, rec::ARCHIVO_USUARIOS.default_name));
  usuarios.routine = true;
  usuarios.open_input();
  usuarios.rec.clear();
  usuarios.next();  // the end of the file is no failure
  usuarios.close();
}

}  // namespace ips::routines::prevention
