// Demo records of the billing from clinical records: a consultation voucher
// of a patient, a history folio and an evolution note.
#pragma once

#include <string_view>

#include "vocabulary/record.h"
#include "records/evolucion-historia.h"
#include "records/factura-servicios.h"
#include "records/historia-clinica.h"
#include "tools/ips-data/demo-voucher.h"
#include "tools/ips-data/demo.h"

namespace ips::demo {

// A consultation voucher of `invoice` (payer 800130907) for `patient`, aged
// `age_years`, written by the demo operator on `date` at `hour`, its first
// line `art` of warehouse "SIN01".
inline Record consult_voucher(std::string_view key, std::string_view date, std::string_view invoice,
                              std::string_view patient, std::string_view art, std::string_view age_years,
                              std::string_view hour) {
  namespace fs = rec::factura_servicios;
  Record v = demo_voucher(key, date, invoice, patient);
  v.put(fs::FECHA_ING_ESTAD, date);
  v.put(fs::ALM(1), "SIN01");
  v.put(fs::ART(1), art);
  v.put(fs::UNSERV, "01");
  v.put(fs::UNID_EDAD_ELAB, "A");
  v.put(fs::VLR_EDAD_ELAB, age_years);
  v.put(fs::OPER_ELAB, kOperator);
  v.put(fs::FECHA_ELAB, date);
  v.put(fs::HORA_ELAB, hour);
  return v;
}

// A closed history folio of `patient` at `age` ("A054").
inline Record clinical_folio(std::string_view patient, std::string_view number, std::string_view date,
                             std::string_view time, std::string_view age) {
  namespace h = rec::historia_clinica;
  Record r(rec::HISTORIA_CLINICA);
  r.initialize();
  r.put(h::ID_PACIENTE, patient);
  r.put(h::FOLIO, number);
  r.put(h::ESTADO, "2");
  r.put(h::DATE, date);
  r.put(h::TIME, time);
  r.put(h::AGE, age);
  return r;
}

// An evolution note of `patient`'s folio `number`.
inline Record clinical_evolution(std::string_view patient, std::string_view number, std::string_view date,
                                 std::string_view time) {
  namespace e = rec::evolucion_historia;
  Record r(rec::EVOLUCION_HISTORIA);
  r.initialize();
  r.put(e::ID_PACIENTE, patient);
  r.put(e::FOLIO, number);
  r.put(e::DATE, date);
  r.put(e::TIME, time);
  r.put(e::KEY_SUFFIX, "0001");
  return r;
}

}  // namespace ips::demo
