// The Resolution 4505 build's routines: the failure into the block, the company record read first.

#include "routines/statutory/prevention-routine-kit.h"

#include <cstring>

#include "records/archivo-usuarios.h"
#include "routines/statutory/statutory-plain-lines.h"
#include "routines/statutory/statutory-routine-files.h"

namespace ips::routines::prevention {

void fail_block(char (&code)[2], char (&message)[100], const RoutineFailure& failure) {
  plain::failure_code(code, failure.status);
  move_text(message, sizeof message, failure.name);
}

bool return_above_zero(std::string_view code) {
  return code.size() == 2 && read_signed(code.data(), 2, 0) > Decimal::whole(0);
}

std::string nine_months_before(std::string_view date) {
  const std::string d = fit(date, 8);
  long long year = read_unsigned(d.data(), 4, 0).to_int(), month = read_unsigned(d.data() + 4, 2, 0).to_int();
  if (month > 9) {
    month -= 9;
  } else {
    year -= 1;
    month += 3;
  }
  return digits(year, 4) + digits(month, 2) + d.substr(6, 2);
}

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
