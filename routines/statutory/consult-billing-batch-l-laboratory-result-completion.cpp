// consult-billing-batch-L: a voucher's creatinine and haemoglobin results from the clinical history.

#include "routines/statutory/consult-billing-batch-l-laboratory-result-completion.h"

#include <cstring>

#include "records/factura-servicios.h"
#include "records/historia-clinica.h"
#include "records/historia-detallada.h"
#include "routines/call-block.h"
#include "routines/statutory/prevention-routine-kit.h"
#include "routines/statutory/statutory-routine-files.h"

namespace ips::routines {

namespace f = rec::factura_servicios;
namespace h = rec::historia_clinica;
namespace d = rec::historia_detallada;

// Finds creatinine and haemoglobin values in a patient's folios and writes them to the voucher
// lines that bill those tests. first_line locates the two lines, and laboratory_window_end closes
// the date window that opens on the voucher's FECHA_ING_ESTAD. One scan of the folios serves both
// results: creatinine comes from the folio itself, haemoglobin from a detail record read with the
// folio's key. The voucher file stays open during the scan, because the rewrite goes to the record
// read at the start.
ConsultBillingBatchLBlock::ConsultBillingBatchLBlock() {
  blank_block(*this);
  std::memcpy(creatinine, "0000", 4);
  std::memcpy(haemoglobin, "0000", 4);
}

std::string laboratory_window_end(std::string_view date) {
  const std::string d = zero_padded(date.substr(0, 8), 8);
  long long year = read_unsigned(d.data(), 4, 0).to_int();
  long long month = read_unsigned(d.data() + 4, 2, 0).to_int() + 2;
  // November becomes 13 and wraps: 20211130 gives 20220130. A day the month lacks still works as a
  // text bound, since 20220231 sorts after every February date and before March.
  if (month > 12) {
    year += 1;
    month -= 12;
  }
  return digits(year, 4) + digits(month, 2) + d.substr(6, 2);
}

namespace {

constexpr int kLines = 30;

int first_line(const Record& v, std::initializer_list<std::string_view> codes) {
  // Line order decides, not the order of the codes; 0 is free to mean no line because lines count
  // from 1.
  for (int n = 1; n <= kLines; ++n)
    for (std::string_view c : codes)
      if (v.get(f::ART(n)) == fit(c, 17)) return n;
  return 0;
}

}  // namespace

void CONSULT_BILLING_BATCH_L(Request& req, ConsultBillingBatchLBlock& b) {
  const std::string_view server(b.server, sizeof b.server), directory(b.directory, sizeof b.directory);
  const std::string key(b.voucher_key, 9);
  const int cl = digit_value(key[2]);
  // The third key character is the class; any other class returns before a file is opened and
  // leaves the block as the caller set it.
  if (cl != 2 && cl != 7) return;
  File facturas(req, rec::FACTURA_SERVICIOS, statutory::voucher_class_file(server, directory, cl));
  File historias(req, rec::HISTORIA_CLINICA, statutory::data_file(server, "\\PROG\\DATOS\\KQ-HCAPER.S17"));
  for (File* x : {&facturas, &historias}) x->routine = true;
  try {
    prevention::read_company_first(req, server, directory);
    Record& v = facturas.rec;
    v.initialize();
    facturas.open_io();
    if (!facturas.read_by_key(key)) return facturas.close();
    std::memcpy(b.creatinine, "0000", 4);
    std::memcpy(b.haemoglobin, "0000", 4);
    const int creatinine_line = first_line(v, {"903825"});
    const int haemoglobin_line = first_line(v, {"902207", "902208", "902209", "902211", "902213"});
    if (creatinine_line == 0 && haemoglobin_line == 0) return facturas.close();

    const std::string window_start(v.get(f::FECHA_ING_ESTAD)), window_end = laboratory_window_end(window_start);
    const std::string patient(v.get(f::ID_HISTORIA));
    const char last = patient[14];
    // The last character of the patient's id picks the detail file: an id ending in 7 uses
    // KQ-HCDETA-7.S17, and one ending in a blank or a letter uses file 0.
    const char digit = last >= '0' && last <= '9' ? last : '0';
    File detalladas(req, rec::HISTORIA_DETALLADA,
                    statutory::data_file(server, std::string("\\PROG\\DATOS\\KQ-HCDETA-") + digit + ".S17"));
    detalladas.routine = true;
    historias.open_input();
    detalladas.open_input();
    long long creatinine = 0, haemoglobin = 0;
    Record& r = historias.rec;
    r.clear();
    r.put(h::ID_PACIENTE, patient);
    if (historias.start(0, Relation::Equal, 15)) {
      while (historias.next() && r.get(h::ID_PACIENTE) == patient) {
        const std::string_view date = r.get(h::DATE);
        if (date < window_start || date > window_end) continue;
        // With folios of creatinine 12, 0 and 9 and a haemoglobin first found in the third,
        // creatinine ends as 9; if it is found in the second, creatinine stays 12, because that
        // break ends the scan for both.
        if (creatinine_line > 0 && r.whole(h::CREATININE) > 0) creatinine = r.whole(h::CREATININE);
        if (haemoglobin_line == 0) break;
        Record& x = detalladas.rec;
        x.clear();
        x.put(d::LLAVE, std::string(r.get(h::LLAVE)) + "4040");
        const long long value = detalladas.read() ? read_unsigned(x.data() + d::BODY.offset, 3, 0).to_int() : 0;
        if (value > 0) {
          haemoglobin = value;
          break;
        }
      }
    }
    // The block gets both values even when zero, but a zero is not set on the voucher, so a result
    // already on its line is kept.
    std::memcpy(b.creatinine, digits(creatinine, 4).data(), 4);
    std::memcpy(b.haemoglobin, digits(haemoglobin, 4).data(), 4);
    if (creatinine_line > 0 && creatinine > 0) v.set(f::VLR_RESUL(creatinine_line), creatinine);
    if (haemoglobin_line > 0 && haemoglobin > 0) v.set(f::VLR_RESUL(haemoglobin_line), haemoglobin);
    if (creatinine > 0 || haemoglobin > 0) {
      facturas.rewrite_must();
      req.commit_writes();
    }
    facturas.close();
    historias.close();
    detalladas.close();
  } catch (const RoutineFailure& failure) {
    prevention::fail_block(b.code, b.message, failure);
  }
}

}  // namespace ips::routines
