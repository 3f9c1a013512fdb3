// KQ-EDAD-MESES: the age between two dates in months of 30 days.

#include "routines/patient/kq-edad-meses-age-in-months.h"

#include <cstring>

namespace ips::routines {

void KQ_EDAD_MESES(KqEdadBlock& b) {
  std::memcpy(b.age, " 000", 4);
  if (std::memcmp(b.reference, b.birth, 8) < 0) return;
  put_age_code(b.age, 'M', kq_edad_day_count(b) / 30);
}

std::string kq_edad_meses(std::string_view birth_date, std::string_view reference_date) {
  KqEdadBlock b(birth_date, reference_date);
  KQ_EDAD_MESES(b);
  return b.age_code();
}

}  // namespace ips::routines
