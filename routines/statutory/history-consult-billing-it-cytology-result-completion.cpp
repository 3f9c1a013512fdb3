// history-consult-billing-IT: a voucher line's cytology result from the evolution notes.

#include "routines/statutory/history-consult-billing-it-cytology-result-completion.h"

#include <cstring>

#include "records/evolucion-historia.h"
#include "records/factura-servicios.h"
#include "routines/call-block.h"
#include "routines/statutory/prevention-routine-kit.h"
#include "routines/statutory/statutory-routine-files.h"

namespace ips::routines {

namespace f = rec::factura_servicios;
namespace e = rec::evolucion_historia;

// Fills in a voucher line's cytology result by scanning the patient's notes in at most two yearly
// files. The entry routine hands its work to complete_voucher as a callback that receives the
// voucher file; the callback picks the years and reading_of_year scans one of them, changing the
// voucher only in memory. The rewrite and commit follow in the callback, and only when a full
// reading was found.
HistoryConsultBillingItBlock::HistoryConsultBillingItBlock() { blank_block(*this); }

namespace {

// The result character's code: "1".."9" are 001..009, "A".."I" 010..018;
// 0 for any other character.
int result_code(char c) {
  if (c >= '1' && c <= '9') return c - '0';
  // 'C' gives 10 + 2 = 12, which the block later holds as "012".
  if (c >= 'A' && c <= 'I') return 10 + (c - 'A');
  return 0;
}
int quality_code(char c) { return c >= '1' && c <= '4' ? c - '0' : 0; }

// One year's notes of the patient from the voucher date on: true when the
// reading was found (and stored in the voucher and the block).
bool reading_of_year(File& evoluciones, Record& v, HistoryConsultBillingItBlock& b, int line) {
  const std::string patient(v.get(f::ID_HISTORIA)), from(v.get(f::FECHA));
  evoluciones.open_input();
  Record& r = evoluciones.rec;
  r.clear();
  r.put(e::ID_PACIENTE, patient);
  // Compares only the first 15 key characters, the patient, so the scan begins at the patient's
  // first note whatever the rest of the key holds.
  if (evoluciones.start(0, Relation::Equal, 15)) {
    while (evoluciones.next() && r.get(e::ID_PACIENTE) == patient) {
      if (r.get(e::DATE) < from || r.get(e::TYPE) != "4") continue;
      const char result = r.get(e::CYTOLOGY_RESULT)[0], quality = r.get(e::SAMPLE_QUALITY)[0];
      if (result_code(result) == 0) continue;
      // Written before the quality is checked, so a later note with a valid result overwrites it;
      // the voucher itself waits until both are valid.
      std::memcpy(b.results, digits(result_code(result), 3).data(), 3);
      if (quality_code(quality) == 0) continue;
      std::memcpy(b.results + 3, digits(quality_code(quality), 3).data(), 3);
      v.put(f::VLR_INTERP(line), std::string(1, result));
      v.put(f::CALID_MUEST, std::string(1, quality));
      evoluciones.close();
      return true;
    }
  }
  evoluciones.close();
  return false;
}

}  // namespace

void HISTORY_CONSULT_BILLING_IT(Request& req, HistoryConsultBillingItBlock& b) {
  const std::string_view server(b.server, sizeof b.server), directory(b.directory, sizeof b.directory);
  const std::string key(b.voucher_key, 9);
  const int line = static_cast<int>(read_unsigned(b.line, 3, 0).to_int());
  prevention::complete_voucher(req, server, directory, key, b.code, b.message, [&](File& facturas) {
    const std::string today = fit(req.date(), 8);
    Record& v = facturas.rec;
    const std::string year(v.get(f::FECHA).substr(0, 4));
    // A voucher of the current year starts at pass 2, so its file is not read twice. With today in
    // 2024, a voucher of 2022 tries "22" and then "24", not "23".
    for (int pass = year == today.substr(0, 4) ? 2 : 1; pass <= 2; ++pass) {
      const std::string yy = pass == 1 ? year.substr(2, 2) : today.substr(2, 2);
      File evoluciones(req, rec::EVOLUCION_HISTORIA,
                       statutory::year_data_file(server, "\\PROG\\DATOS\\KQ-HCEVOX1.S17", yy));
      evoluciones.routine = true;
      // The range test comes first because the line number selects the voucher field to be
      // written.
      if (line >= 1 && line <= f::kLines && reading_of_year(evoluciones, v, b, line)) {
        facturas.rewrite_must();
        req.commit_writes();
        break;
      }
    }
  });
}

}  // namespace ips::routines
