// diagnosis-frequency-report: the diagnoses of a period's service vouchers
// ranked by their cases, one case per patient and diagnosis, in seven age
// bands by sex, optionally per city of the patient, with the cases of each
// diagnosis per service unit.
//
// The vouchers of the eight class files from "date-from" to "date-to" pass,
// in this order, the recoded class, the branch, service unit, specialty,
// cost centre, professional type, invoice, patient type and entity filters
// (each "all" value switches its filter off), the class-5 "93" exclusion and
// the dental flag (a diagnosis beginning "K0").  Diagnosis 1 is counted, and
// with "principal-only" "N" diagnoses 2 and 3 too.  A pair's first voucher
// decides its band, sex, city and service unit; a voucher whose age unit is
// none of "D", "M", "A" ends there, the pair kept as counted.
//
// The answer: {"LISTADO":[ the ranked elements, the total, a blank element
// and "]," then "UNSERV":[ every pair of diagnosis and service unit and the
// closing pair "000000" and "]}".
#include "endpoints/shared/morbidity-kit.h"
#include "frame/endpoint.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-enfermedad.h"
#include "records/factura-servicios.h"
#include "frame/json.h"

namespace {
using namespace ips;
namespace fs = rec::factura_servicios;
namespace rm = rec::morbidity;
using namespace ips::morbidity;

constexpr const char* kIdentifier = "diagnosis-frequency-report";

// The report's own items beside the shared selection.
struct Options {
  std::string dental, by_city, principal;
  explicit Options(const Request& req)
      : dental(req.item("dental")), by_city(req.item("city-breakdown")), principal(req.item("principal-only")) {}
};

// The shared filters, in their order; the dental flag comes last.
constexpr std::initializer_list<Filter> kFilters = {
    Filter::Class,   Filter::Branch,           Filter::Unit,    Filter::Specialty,
    Filter::CostFour, Filter::ProfessionalType, Filter::Invoice, Filter::PatientType,
    Filter::Entity,  Filter::NotClassFive93};

bool dental_diagnosis(const Record& v) {
  for (int k = 1; k <= 4; ++k)
    if (v.get(fs::COD_DIAG_ESTAD(k)).substr(0, 2) == "K0") return true;
  return false;
}

struct Scan {
  Request& req;
  const Selection& f;
  const Options& o;
  Masters& masters;
  Cases& cases;
  Units& units;
  Tally& tally;

  bool passes(const Record& v, int cl, Patient* patient) {
    if (!morbidity::passes(f, masters, v, cl, kFilters, patient)) return false;
    return !(o.dental == "S" && !dental_diagnosis(v));
  }

  // False when the voucher's work ends (an age unit of no band).
  bool count(const Record& v, const Patient& patient, std::string_view diagnosis) {
    const std::string code = counted_code(diagnosis);
    if (code.empty()) return true;
    if (!cases.first(code, v.get(fs::ID_HISTORIA))) return true;
    const std::string city = o.by_city == "S" ? patient.city : "00000";
    units.add(code, v.get(fs::UNSERV));
    const int band = age_band(v, Bands::Seven);
    if (band == 0) return false;
    tally.add(code + city, band, patient.male());
    return true;
  }

  void voucher(const Record& v) {
    const int cl = recoded_class(v, Recoding::ThreeRules);
    Patient patient;
    if (!passes(v, cl, &patient)) return;
    const int last = o.principal == "N" ? 3 : 1;
    for (int k = 1; k <= last; ++k)
      if (!count(v, patient, v.get(fs::COD_DIAG_ESTAD(k)))) return;
  }
};

void answer(Request& req, Tally& tally, File& ordered, Units& units) {
  rank(tally, ordered, rm::kFrequencyRank, ranking_items(req, true));
  File enfermedad(req, rec::ARCHIVO_ENFERMEDAD, req.data_name(rec::ARCHIVO_ENFERMEDAD.default_name));
  File ciudad(req, rec::ARCHIVO_CIUDAD, req.data_name(rec::ARCHIVO_CIUDAD.default_name));
  ordered.open_input();
  enfermedad.open_input();
  ciudad.open_input();
  units.file.open_input();

  DiagnosisList list(req, rm::kFrequencyRank, {.opening = "{\"LISTADO\":[", .code_blanks = 5, .city = true});
  list.open();
  auto city_name = [&](std::string_view city) {
    if (is_blank(city) || !ciudad.read_by_key(city)) return std::string(20, ' ');
    return ciudad.rec.str(rec::ciudad::NOMBRE);
  };
  while (ordered.next()) list.add(ordered.rec, enfermedad, city_name);
  list.total();
  list.close("],");
  ordered.close();
  enfermedad.close();
  ciudad.close();

  req.line("\"UNSERV\":[");
  while (units.file.next()) {
    JsonElement e;
    e.pair("LLAVE_UNSERV", units.file.rec, rm::LLAVE_UNSERV).pair("CANT_UNSERV", units.file.rec, rm::CANT_UNSERV);
    req.line(e.text(','));
  }
  units.file.close();
  JsonElement closing;
  closing.pair("LLAVE_UNSERV", "", 6).pair("CANT_UNSERV", "000000", 6);
  req.line(closing.text(' ') + "]}");
  req.end_list();
}

void work(Request& req) {
  const Selection f(req);
  const Options o(req);
  const WorkNames names = work_names(req, req.item("operator"));
  Masters masters(req);
  Tally tally(req, rec::ARCHIVO_TEMPORAL_MORBILIDAD, rm::kFrequencyTally, names.tally);
  tally.file.error_detail = "diagnosis-frequency-report TEM";
  Cases cases(req, names.cases);
  Units units(req, names.units);
  File ordered(req, rec::ARCHIVO_ORDENADO_MORBILIDAD, names.ranking);

  Masters::open({&masters.pacientes, &masters.terceros, &masters.numeracion, &masters.costo, &masters.entidades,
                 &masters.profesionales});
  create_empty(tally.file);
  create_empty(cases.file);
  create_empty(units.file);

  Scan scan{req, f, o, masters, cases, units, tally};
  scan_dated_vouchers(req, f.from, f.to, [&](const Record& v) { scan.voucher(v); });
  masters.close();
  tally.file.close();
  cases.file.close();
  units.file.close();

  answer(req, tally, ordered, units);
}

const Endpoint kReport{kIdentifier,
                       {kSessionKey, kCompanyDir, kPathPiece, {"operator", 4}, {"service-unit", 2},
                        {"invoice-prefix", 1}, {"invoice-number", 6, true}, {"date-from", 8}, {"date-to", 8},
                        {"voucher-class", 1, true}, {"specialty", 3}, {"cost-centre", 4}, {"patient-type", 1},
                        {"entity", 6}, {"professional-type", 1}, {"dental", 1}, {"branch", 2},
                        {"city-breakdown", 1}, {"principal-only", 1}, {"list-length", 4, true}, {"keep-all", 1},
                        {"rank-order", 1}},
                       frames::current({.create = ConfigCreate::WriteOnOutput,
                                        .missing = missing::kq2_identified(missing::kUsers),
                                        .company_record = true,
                                        .description_names = true}),
                       work,
                       {&rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_COSTO,
                        &rec::ARCHIVO_ENTIDADES, &rec::ARCHIVO_PROFESIONALES, &rec::FACTURA_SERVICIOS,
                        &rec::ARCHIVO_TEMPORAL_MORBILIDAD, &rec::ARCHIVO_DUPLICADOS, &rec::ARCHIVO_UNSERV_W,
                        &rec::ARCHIVO_ORDENADO_MORBILIDAD, &rec::ARCHIVO_ENFERMEDAD, &rec::ARCHIVO_CIUDAD},
                       {answers::kList},
                       "Ranks a period's diagnoses by cases, in age bands by sex"};

}  // namespace

IPS_MODULE(kReport)
