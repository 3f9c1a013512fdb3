// consult-billing-batch-EXA: an examination line's result from the evolution notes.

#include "routines/statutory/consult-billing-batch-exa-examination-result-completion.h"

#include <cstring>

#include "records/evolucion-historia.h"
#include "records/factura-servicios.h"
#include "routines/call-block.h"
#include "routines/statutory/prevention-routine-kit.h"
#include "routines/statutory/statutory-routine-files.h"

namespace ips::routines {

namespace f = rec::factura_servicios;
namespace e = rec::evolucion_historia;

// Looks up one examination's result in a patient's evolution notes and stores it on the voucher
// line. The work is done in a callback given to complete_voucher, which supplies the voucher file.
// The callback derives the earliest note date with examination_window_start, then has
// value_of_year search one yearly file at a time until one gives a value. An empty string means no
// value throughout, and then neither the block's result nor the voucher line is changed.
ConsultBillingBatchExaBlock::ConsultBillingBatchExaBlock() {
  blank_block(*this);
  std::memcpy(result, "0000", 4);
}

std::string examination_window_start(std::string_view date) {
  const std::string d = zero_padded(date.substr(0, 8), 8);
  long long year = read_unsigned(d.data(), 4, 0).to_int();
  long long month = read_unsigned(d.data() + 4, 2, 0).to_int() - 3;
  // March gives 0 and must wrap as well: 20210331 becomes month 12 of 2020, so 20201231. The
  // result is only a lower bound for text comparison, where 20210231 sorts after every real
  // February date and before March.
  if (month < 1) {
    year -= 1;
    month += 12;
  }
  return digits(year, 4) + digits(month, 2) + d.substr(6, 2);
}

namespace {

// The occult-blood value of a result code; empty: none.
std::string_view occult_blood_value(char code) {
  switch (code) {
    case '1':
    case '4':
      return "0050";
    case '2':
    case '3':
      return "0040";
    default:
      return "";
  }
}

// The value of the first qualifying note of one year's file; empty: none.
std::string value_of_year(File& evoluciones, std::string_view patient, std::string_view from,
                          std::string_view service) {
  evoluciones.open_input();
  Record& r = evoluciones.rec;
  r.clear();
  r.put(e::ID_PACIENTE, patient);
  // The code is padded with blanks to eleven characters so that a longer code starting with the
  // same six does not match.
  const std::string wanted = fit(service, 11);
  if (evoluciones.start(0, Relation::GreaterEqual)) {
    while (evoluciones.next() && r.get(e::ID_PACIENTE) == patient) {
      // There is no upper date limit: notes later than the voucher count too.
      if (r.get(e::DATE) < from || r.get(e::TYPE) != "1") continue;
      int entry = 0;
      for (int i = 1; i <= e::kOrders && entry == 0; ++i)
        if (r.get(e::order_item(i)).substr(0, 11) == wanted) entry = i;
      if (entry == 0) continue;
      std::string value;
      if (service == "907008")
        value = occult_blood_value(r.get(e::result_interpretation(entry))[0]);
      else
        value = digits(read_unsigned(r.bytes(e::result_at(entry) + 193, 4).data(), 4, 0).to_int(), 4);
      // Only the occult-blood test can leave the value empty and send the search on; any other
      // code yields four digits, so its first matching note ends the search even with 0000.
      if (value.empty()) continue;
      evoluciones.close();
      return value;
    }
  }
  evoluciones.close();
  return "";
}

}  // namespace

void CONSULT_BILLING_BATCH_EXA(Request& req, ConsultBillingBatchExaBlock& b) {
  const std::string_view server(b.server, sizeof b.server), directory(b.directory, sizeof b.directory);
  const std::string key(b.voucher_key, 9);
  const int line = static_cast<int>(read_unsigned(b.line, 3, 0).to_int());
  const std::string service(b.service, 6);
  prevention::complete_voucher(req, server, directory, key, b.code, b.message, [&](File& facturas) {
    const std::string today = fit(req.date(), 8);
    Record& v = facturas.rec;
    if (line < 1 || line > f::kLines) return;
    const long long stored = v.whole(f::VLR_RESUL(line));
    if (stored == 40 || stored == 50) {
      std::memcpy(b.result, digits(stored, 4).data(), 4);
      return;
    }
    const std::string from = examination_window_start(v.get(f::FECHA));
    const std::string patient(v.get(f::ID_HISTORIA));
    const std::string year_of_start = from.substr(2, 2);
    // Equal years start at pass 2 so that the same file is not searched twice. A window starting
    // 20201115 with today in 2021 covers the files of 20 and 21; with today in 2023 it covers 20
    // and 23 and no year between.
    for (int pass = year_of_start == today.substr(2, 2) ? 2 : 1; pass <= 2; ++pass) {
      File evoluciones(req, rec::EVOLUCION_HISTORIA,
                       statutory::year_data_file(server, "\\PROG\\DATOS\\KQ-HCEVOX1.S17",
                                                 pass == 1 ? year_of_start : today.substr(2, 2)));
      evoluciones.routine = true;
      const std::string value = value_of_year(evoluciones, patient, from, service);
      if (value.empty()) continue;
      std::memcpy(b.result, value.data(), 4);
      v.put(f::VLR_RESUL(line), value);
      facturas.rewrite_must();
      req.commit_writes();
      break;
    }
  });
}

}  // namespace ips::routines
