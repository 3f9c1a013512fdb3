#include "routines/clinical-billing-rules.h"

#include "frame/frame.h"
#include "frame/setting_lists.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"

namespace ips::clinical_billing {

namespace f = rec::factura_servicios;

bool diagnosis_slot_free(std::string_view entry, DiagnosisSlots slots) {
  if (is_unwritten(entry)) return true;
  return slots == DiagnosisSlots::Z532Free && entry == "Z532";
}

void merge_diagnoses(Record& voucher, std::string_view list, DiagnosisSlots slots) {
  for (int i = 0; i < f::kDiagnoses; ++i) {
    std::string_view code = list.substr(static_cast<size_t>(4 * i), 4);
    bool present = false;
    for (int n = 1; n <= f::kDiagnoses && !present; ++n) present = voucher.get(f::COD_DIAG_ESTAD(n)) == code;
    if (present) continue;
    for (int n = 1; n <= f::kDiagnoses; ++n) {
      if (diagnosis_slot_free(voucher.get(f::COD_DIAG_ESTAD(n)), slots)) {
        voucher.put(f::COD_DIAG_ESTAD(n), code);
        break;
      }
    }
  }
}

bool company_listed(const Record& company, std::string_view list) {
  return listed_number(list, company.num(rec::usuarios::NIT));
}

}  // namespace ips::clinical_billing
