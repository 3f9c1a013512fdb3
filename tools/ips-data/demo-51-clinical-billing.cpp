// Demo records of the billing from clinical records: a consultation voucher
// of the demo patient 52987654 with a folio (its gestation detail) and an
// evolution of its attention date beside a folio and an evolution of other
// dates, a consultation voucher of a day with no record and one whose
// procedure the catalogue keeps out; a dental voucher of patient 1012345678
// with a dental folio and evolutions, and a promotion voucher whose folio
// lacks the billing flag.  The year's evolution files, their detail file and
// the ten folio detail files are laid (empty where nothing is in them).
#include "records/evolucion-detallada.h"
#include "records/evolucion-historia.h"
#include "records/evolucion-odontologia.h"
#include "records/factura-servicios.h"
#include "records/historia-clinica.h"
#include "records/historia-detallada.h"
#include "records/historia-odontologia.h"
#include "tools/ips-data/demo-clinical.h"
#include "tools/ips-data/demo.h"

namespace ips::demo {
namespace {
namespace fs = rec::factura_servicios;
namespace h = rec::historia_clinica;
namespace e = rec::evolucion_historia;
namespace ho = rec::historia_odontologia;
namespace eo = rec::evolucion_odontologia;

const char* kPatient = "52987654";
const char* kDentalPatient = "1012345678";

Record voucher(std::string_view key, std::string_view date, std::string_view patient, std::string_view art) {
  Record v = consult_voucher(key, date, "A000051", patient, art, "054", "0930");
  v.put(fs::HORA_ATEN_ESTAD, "0900");
  v.put(fs::TIP_DIAG_ESTAD, "1");
  return v;
}

Record folio(std::string_view number, std::string_view date, std::string_view time) {
  return clinical_folio(kPatient, number, date, time, "A054");
}

Record evolution(std::string_view number, std::string_view date, std::string_view time) {
  return clinical_evolution(kPatient, number, date, time);
}

void consultations(Writer& w) {
  const std::string vouchers = Writer::company(rec::FACTURA_SERVICIOS.default_name);
  Record v = voucher("015000051", "20240410", kPatient, "890305");
  v.put(fs::COD_DIAG_ESTAD(1), "Z532");
  w.put(vouchers, rec::FACTURA_SERVICIOS, v);
  w.put(vouchers, rec::FACTURA_SERVICIOS, voucher("015000052", "20240305", kPatient, "890305"));
  w.put(vouchers, rec::FACTURA_SERVICIOS, voucher("015000053", "20240410", kPatient, "890301"));

  const std::string folios = Writer::data(rec::HISTORIA_CLINICA.default_name);
  Record old = folio("HC000050", "20240301", "1000");
  old.put(h::DIAGNOSES, "R51X");
  w.put(folios, rec::HISTORIA_CLINICA, old);
  Record f = folio("HC000051", "20240410", "0830");
  f.put(h::DIAGNOSES, "K021J069");
  f.put(h::DIAGNOSIS_TYPE, "2");
  f.set(h::EXTERNAL_CAUSE, 13);
  f.set(h::WEIGHT, 62000);  // grams
  f.set(h::MEASURE_A, 158);
  f.put(h::MEASURE_B, "118076");
  f.set(h::LEVEL_CODE, 1);
  f.set(h::CONDITION_CODE, 1);
  f.put(h::CONSULTATION_REASON, "CONTROL PRENATAL");
  w.put(folios, rec::HISTORIA_CLINICA, f);

  // The folio's gestation detail: risk "S", 28 weeks, last period 10 January.
  for (char d = '0'; d <= '9'; ++d)
    w.create(Writer::data(std::string("PROG\\DATOS\\KQ-HCDETA-") + d + ".S17"), rec::HISTORIA_DETALLADA);
  Record g(rec::HISTORIA_DETALLADA);
  g.clear();
  g.put(rec::historia_detallada::ID_PACIENTE, kPatient);
  g.put(rec::historia_detallada::FOLIO, "HC000051");
  g.put(rec::historia_detallada::DETAIL_CODE, "4040");
  std::string body(19000, ' ');
  body[16] = 'S';
  body.replace(2682, 2, "28");
  body.replace(2694, 8, "20240110");
  g.put(rec::historia_detallada::BODY, body);
  w.put(Writer::data("PROG\\DATOS\\KQ-HCDETA-0.S17"), rec::HISTORIA_DETALLADA, g);

  const std::string evolutions = Writer::data("PROG\\DATOS\\KQ-HCEVO24.S17");
  Record a = evolution("HC000051", "20240410", "1015");
  a.put(e::DIAGNOSES, "O249");
  a.set(e::WEIGHT, 63);
  a.put(e::INDICATOR_19797, "N");
  a.set(e::CONDITION_CODE, 1);
  a.set(e::CODE_19847, 29);
  a.set(e::LEVEL_CODE, 1);
  w.put(evolutions, rec::EVOLUCION_HISTORIA, a);
  Record b = evolution("HC000051", "20240411", "0900");
  b.put(e::DIAGNOSES, "Z348");
  w.put(evolutions, rec::EVOLUCION_HISTORIA, b);
  w.create(Writer::data("PROG\\DATOS\\KQ-DETEVO24.S17"), rec::EVOLUCION_DETALLADA);
}

void dental(Writer& w) {
  const std::string vouchers = Writer::company(rec::FACTURA_SERVICIOS.default_name);
  Record v = voucher("015000061", "20240410", kDentalPatient, "890303");
  w.put(vouchers, rec::FACTURA_SERVICIOS, v);
  w.put(vouchers, rec::FACTURA_SERVICIOS, voucher("017000062", "20240410", kDentalPatient, "997310"));

  Record f(rec::HISTORIA_ODONTOLOGIA);
  f.initialize();
  f.put(ho::ID_PACIENTE, kDentalPatient);
  f.put(ho::FOLIO, "OD000061");
  f.put(ho::DATE, "20240410");
  f.put(ho::TIME, "0800");
  f.put(ho::CONSULTATION_REASON, "CONSULTA ODONTOLOGICA");
  f.put(ho::DIAGNOSES, "K021K051");
  f.set(ho::STAFF_TYPE, 2);
  w.put(Writer::data("PROG\\DATOS\\KQ-HISOD.S17"), rec::HISTORIA_ODONTOLOGIA, f);

  const std::string evolutions = Writer::data("PROG\\DATOS\\KQ-ODEVO.S17");
  for (auto [date, time] : {std::pair{"20240410", "0830"}, std::pair{"20240412", "0900"}}) {
    Record r(rec::EVOLUCION_ODONTOLOGIA);
    r.initialize();
    r.put(eo::ID_PACIENTE, kDentalPatient);
    r.put(eo::FOLIO, "OD000061");
    r.put(eo::DATE, date);
    r.put(eo::TIME, time);
    r.put(eo::KEY_SUFFIX, "0001");
    r.put(eo::DIAGNOSES, "K021K081");
    r.set(eo::PROCEDURE_TYPE, 1);
    r.put(eo::FLUOROSIS, "2");
    r.set(eo::STAFF_TYPE, 3);
    w.put(evolutions, rec::EVOLUCION_ODONTOLOGIA, r);
  }
}

void clinical_billing(Writer& w) {
  consultations(w);
  dental(w);
}

}  // namespace

IPS_DEMO_STEP("51-clinical-billing", clinical_billing);

}  // namespace ips::demo
