// consult-billing-batch-1: the weight and height of a date range's vouchers completed from the clinical record.

#include "routines/statutory/consult-billing-batch-1-weight-height-completion.h"

#include <cstring>

#include "records/archivo-usuarios.h"
#include "records/evolucion-detallada.h"
#include "records/evolucion-historia.h"
#include "records/factura-servicios.h"
#include "records/historia-clinica.h"
#include "routines/call-block.h"
#include "routines/statutory/statutory-plain-lines.h"
#include "routines/statutory/statutory-routine-files.h"

namespace ips::routines {

namespace f = rec::factura_servicios;
namespace h = rec::historia_clinica;
namespace e = rec::evolucion_historia;

// Walks the vouchers of a date range in date order and fills in weight and height from each
// patient's records. For a voucher lacking either figure a fresh Found collects values:
// history_values reads the history folios, and evolution_values is asked only when those give
// neither. The main routine then sets what was found in the voucher record, rewrites it and
// commits. Weights travel as whole tenths of a kilogram and heights as centimetres, with zero
// meaning no value.
ConsultBillingBatch1Block::ConsultBillingBatch1Block() { blank_block(*this); }

namespace {

constexpr int kKeyDate = 2;

// Tenths of a kilogram, rounded half away from zero, of `tenths_of_unit`
// tenths of a unit `divisor` times smaller.
long long rounded_tenths(long long value, long long divisor) {
  // Adding half the divisor before the truncating division rounds a positive value, and both
  // callers pass only positive ones.
  return (value + divisor / 2) / divisor;
}

// The flags say that a folio or note exists, even one without values; the numbers stay zero until
// a positive value is read.
struct Found {
  bool history = false, evolution = false;
  long long history_height = 0, history_weight = 0;      // centimetres, tenths of a kilogram
  long long evolution_height = 0, evolution_weight = 0;
};

void history_values(File& historias, std::string_view patient, Found& found) {
  Record& r = historias.rec;
  r.clear();
  r.put(h::ID_PACIENTE, patient);
  if (!historias.start(0, Relation::Equal, 15)) return;
  // Each positive value overwrites the one before, so the last in key order wins, and weight and
  // height may come from different folios.
  while (historias.next() && r.get(h::ID_PACIENTE) == patient) {
    long long weight = read_signed(r.data() + h::WEIGHT.offset, 6, 0).to_int();  // tenths
    // Above 5000 tenths (500.0) the folio weight is taken as grams: 70500.0 g is read as 705000
    // and gives 705, that is 70.5 kg, while a weight read as 705 is kept.
    if (weight > 0) found.history_weight = weight > 5000 ? rounded_tenths(weight, 1000) : weight;
    long long height = read_signed(r.data() + h::MEASURE_A.offset, 3, 0).to_int();
    if (height > 0) found.history_height = height;
    found.history = true;
  }
}

void evolution_values(File& evoluciones, std::string_view patient, Found& found) {
  Record& r = evoluciones.rec;
  r.clear();
  r.put(e::ID_PACIENTE, patient);
  if (!evoluciones.start(0, Relation::Equal, 15)) return;
  while (evoluciones.next() && r.get(e::ID_PACIENTE) == patient) {
    long long kilograms = read_signed(r.data() + e::WEIGHT.offset, 3, 0).to_int();
    long long grams = read_signed(r.data() + e::WEIGHT_GRAMS.offset, 5, 0).to_int();
    // Grams alone are enough: 0 kg and 70450 g make kilograms 70, which passes the next test, and
    // the weight becomes (70450 + 50) / 100 = 705. From 501 to 999 g the division gives 0 and the
    // note sets no weight.
    if (kilograms == 0 && grams > 500) kilograms = grams / 1000;
    if (kilograms > 0) found.evolution_weight = grams > 500 ? rounded_tenths(grams, 100) : kilograms * 10;
    long long height = read_signed(r.data() + e::MEASURE_A.offset, 3, 0).to_int();
    if (height > 0) found.evolution_height = height;
    found.evolution = true;
  }
}

}  // namespace

void CONSULT_BILLING_BATCH_1(Request& req, ConsultBillingBatch1Block& b) {
  const std::string_view server(b.server, sizeof b.server), directory(b.directory, sizeof b.directory);
  const std::string start(b.start, 8), end(b.end, 8);
  const std::string yy = start.substr(2, 2);
  const NameField evolution_name = statutory::year_data_file(server, "\\PROG\\DATOS\\KQ-HCEVOX1.S17", yy);
  const NameField detail_name = statutory::year_data_file(server, "\\PROG\\DATOS\\KQ-DETEVOX1.S17", yy);

  File historias(req, rec::HISTORIA_CLINICA, statutory::data_file(server, "\\PROG\\DATOS\\KQ-HCAPER.S17"));
  File evoluciones(req, rec::EVOLUCION_HISTORIA, evolution_name);
  File detalladas(req, rec::EVOLUCION_DETALLADA, detail_name);
  File facturas(req, rec::FACTURA_SERVICIOS, statutory::company_file(server, directory, "\\CONTROL\\KQ-FACSA.DAT"));
  for (File* x : {&historias, &evoluciones, &detalladas, &facturas}) x->routine = true;
  try {
    historias.open_input();
    evoluciones.open_input();
    detalladas.open_input();
    Record company(rec::ARCHIVO_USUARIOS);
    plain::read_company(req, server, directory, company);
    facturas.open_io();

    Record& v = facturas.rec;
    v.clear();
    v.put(f::FECHA, start);
    if (!facturas.start(kKeyDate, Relation::GreaterEqual)) {
      std::memcpy(b.code, "01", 2);
      plain::failure_message(b.message, "NO EXISTE FACT");
      return;  // the files close as they end
    }
    while (facturas.next() && v.get(f::FECHA) <= std::string_view(end)) {
      // One missing value brings a lookup of both, so a figure already on the voucher is replaced
      // when the record gives another.
      if (v.whole(f::PESO) > 0 && v.whole(f::TALLA) > 0) continue;
      Found found;
      const std::string patient(v.get(f::ID_HISTORIA));
      history_values(historias, patient, found);
      // A single value from the history, height or weight, is enough to keep the evolution notes
      // out; the two sources are not mixed on one voucher.
      if (found.history_height == 0 && found.history_weight == 0) evolution_values(evoluciones, patient, found);
      if (!found.history && !found.evolution) continue;
      if (found.history) {
        if (found.history_height > 0) v.set(f::TALLA, found.history_height % 1000);
        if (found.history_weight > 0) v.set(f::PESO, found.history_weight % 10000);
      }
      if (found.history_height == 0 && found.history_weight == 0 && found.evolution) {
        if (found.evolution_height > 0) v.set(f::TALLA, found.evolution_height % 1000);
        if (found.evolution_weight > 0) v.set(f::PESO, found.evolution_weight % 10000);
      }
      // The changes leave FECHA, the key being scanned, as it was, so the voucher keeps its place
      // in the date order.
      facturas.rewrite_must();
      req.commit_writes();
    }
    facturas.close();
    historias.close();
    evoluciones.close();
    detalladas.close();
  } catch (const RoutineFailure& failure) {
    plain::failure_code(b.code, failure.status);
    // The voucher file's tag is the default, so a failing name that matches none of the tests
    // below is reported under it too.
    std::string tag = "NOM-SALUD";
    if (failure.name == "NOM-USUAR-ECBL-LNK") tag = failure.name;
    else if (failure.name == historias.name.field()) tag = "NOM-HCAPE";
    else if (failure.name == evoluciones.name.field()) tag = "NOM-HCEVO";
    else if (failure.name == detalladas.name.field()) tag = "NOM-DETEVO";
    plain::failure_message(b.message, tag);
  }
}

}  // namespace ips::routines
