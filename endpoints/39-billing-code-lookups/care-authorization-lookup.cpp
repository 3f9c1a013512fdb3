// care-authorization-lookup: one health authorization (AUTORIZACIONES-SALUD,
// the file of the setting authorization-file that the voucher entry reads
// too) by its nine-character key (no year item): "00", the estimated
// co-payment, the first payment's sequence and date, the patient, the first
// six characters of the first article and the items of the other four, the
// surgical team, the specialty and the five payments, each field followed
// by "|"; a key not on file is the message "01" "NO EXISTE LLAVE".
#include "endpoints/39-billing-code-lookups/code-read.h"
#include "records/autorizaciones-salud.h"

namespace {
using namespace ips;
using namespace ips::codes;
namespace a = rec::autorizaciones;

std::vector<Answered> fields() {
  std::vector<Answered> f{{a::COPAGO_ESTIM}, {a::SECUENCIA(1)}, {a::FECHA_ABONO(1)}, {a::ID_PACIENTE},
                          {a::ARTICULO_ITEM(1), 0, 0, 6}};
  for (int i = 2; i <= 5; ++i) f.push_back({a::ARTICULO_ITEM(i)});
  f.push_back({a::EQUIPO});
  f.push_back({a::ESPEC});
  for (int j = 1; j <= a::kPayments; ++j) f.push_back({a::ABONO(j), 28});
  return f;
}

const CodeRead kAuthorizations{.layout = &rec::AUTORIZACIONES_SALUD,
                               .file_setting = "authorization-file",
                               .key_width = 9,
                               .year_item = false,
                               .fields = fields(),
                               .not_found = {"01", "NO EXISTE LLAVE"},
                               .closing_bar = true};
const Endpoint kCareAuthorizationLookup = code_read_endpoint("care-authorization-lookup", kAuthorizations,
                                                             "Looks up a care authorization of the voucher entry's authorization file");
}  // namespace

IPS_MODULE(kCareAuthorizationLookup)
