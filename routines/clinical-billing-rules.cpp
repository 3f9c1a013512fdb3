/*
 * Gathers marks from clinical records and writes them, with diagnoses, into a billing voucher,
 * beside the small lookups and file names this work uses. The two take functions add one folio or
 * note at a time to a summary, so the order of calls decides which given mark stays. The summary's
 * indicator string has seven fixed places, and put_indicators copies the given ones to the voucher
 * field of the same place. Diagnoses take a separate path: merge_diagnoses writes straight into
 * the voucher, asking diagnosis_slot_free where a code may go.
 */
#include "routines/clinical-billing-rules.h"

#include "frame/frame.h"
#include "frame/setting_lists.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-usuarios.h"
#include "records/evolucion-historia.h"
#include "records/factura-servicios.h"
#include "records/historia-clinica.h"

namespace ips::clinical_billing {

namespace f = rec::factura_servicios;

namespace {
bool yes_no(std::string_view c) { return c == "S" || c == "N"; }
}  // namespace

void take_folio_marks(const Record& hc, const Record& v, HistorySummary& s) {
  namespace h = rec::historia_clinica;
  const long long purpose = hc.whole(h::PURPOSE);
  const bool unit_08 = hc.get(h::SERVICE_UNIT) == "08";
  if (digit_value(v.get(f::CL)[0]) == 7 && unit_08 && v.whole(f::FINALID_ESTAD) == 0 && purpose > 0)
    s.purpose = purpose;
  // Place 6 takes the character as it stands, without the S or N test, so a blank replaces an
  // earlier folio's mark.
  if (purpose == 3) s.indicators[6] = hc.get(h::CODE_142)[0];
  if (yes_no(hc.get(h::INDICATOR_1118))) s.indicators[0] = hc.get(h::INDICATOR_1118)[0];
  for (size_t i = 1; i <= 4; ++i) {
    const Field mark = h::indicator_1145(static_cast<int>(i));
    if (yes_no(hc.get(mark))) s.indicators[i] = hc.get(mark)[0];
  }
  if (unit_08) s.indicators[5] = hc.get(h::INDICATOR_3240)[0];
}

void take_evolution_marks(const Record& ev, const Record& v, EvolutionSummary& s) {
  namespace e = rec::evolucion_historia;
  if (ev.whole(e::LEVEL_CODE) > s.level) s.level = ev.whole(e::LEVEL_CODE);
  const bool unit_08 = ev.get(e::SERVICE_UNIT) == "08";
  if (digit_value(v.get(f::CL)[0]) == 7 && unit_08) s.purpose = ev.whole(e::PURPOSE);
  if (ev.whole(e::PURPOSE) == 3) s.indicators[6] = ev.get(e::CODE_19858)[0];
  if (unit_08) s.indicators[5] = ev.get(e::INDICATOR_19798)[0];
  const Field marks[5] = {e::INDICATOR_19797, e::INDICATOR_19799, e::indicator_20265(1), e::indicator_20265(2),
                          e::indicator_20265(3)};
  for (size_t i = 0; i < 5; ++i)
    if (yes_no(ev.get(marks[i]))) s.indicators[i] = ev.get(marks[i])[0];
}

bool diagnosis_slot_free(std::string_view entry, DiagnosisSlots slots) {
  if (is_unwritten(entry)) return true;
  return slots == DiagnosisSlots::Z532Free && entry == "Z532";
}

void merge_diagnoses(Record& voucher, std::string_view list, DiagnosisSlots slots) {
  for (int i = 0; i < f::kDiagnoses; ++i) {
    std::string_view code = list.substr(static_cast<size_t>(4 * i), 4);
    bool present = false;
    // The voucher is searched afresh for each code, so a code repeated in the list finds the copy
    // placed earlier, while that copy still stands.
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

NameField routine_company_name(std::string_view server, std::string_view directory, std::string_view relative) {
  return routine_file_name(server.substr(0, 30), directory.substr(0, 30), relative);
}

NameField routine_data_name(std::string_view server, std::string_view relative) {
  NameField n(100, server.substr(0, 30));
  n.append("\\" + std::string(relative));
  return n;
}

bool specialty_among_first_five(const Record& professional, std::string_view specialty) {
  for (int j = 1; j <= 5; ++j)
    if (professional.get(rec::profesionales::esp(j)) == specialty) return true;
  return false;
}

char detail_file_slot(std::string_view patient_id) {
  // The 15th character decides: "000001234567895" gives '5', while a shorter identification or a
  // letter in that place gives '0'.
  char last = patient_id.size() >= 15 ? patient_id[14] : ' ';
  return (last >= '0' && last <= '9') ? last : '0';
}

// `marks` must hold at least seven characters, one for each field below in the order the summaries
// fill them.
void put_indicators(Record& v, std::string_view marks) {
  const Field fields[7] = {f::SINTOM_RESPI, f::SINTOM_PIEL, f::VICTI_MALTRATO, f::VICTI_VIOLENCIA,
                           f::ENFER_MENTAL, f::_1RA_VEZ,    f::PLANIFIC};
  for (size_t i = 0; i < 7; ++i)
    if (marks[i] != ' ') v.put(fields[i], marks.substr(i, 1));
}

}  // namespace ips::clinical_billing
