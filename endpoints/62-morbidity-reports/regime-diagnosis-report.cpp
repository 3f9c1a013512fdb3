// regime-diagnosis-report: a period's service vouchers counted as cases of
// their patient's affiliation regime (the patient's type code), every
// voucher that passes one case, in eight age bands by sex.
//
// The vouchers of the eight class files from "date-from" to "date-to" pass
// the service unit, specialty, cost centre, professional type, invoice,
// patient type and entity filters; the class is not selected (the tenth
// item is taken and not used).  A patient of blank type counts
// as "S", as the type filter takes it.
//
// The answer: {"LISTADO":[ one line per regime with a label, in the order of
// the codes, the total line, a blank closing element and "]}".
#include <utility>

#include "endpoints/shared/morbidity-kit.h"
#include "frame/endpoint.h"
#include "frame/json.h"
#include "records/archivo-enfermedad.h"

namespace {
using namespace ips;
namespace fs = rec::factura_servicios;
namespace rm = rec::morbidity;
using namespace ips::morbidity;

constexpr const char* kIdentifier = "regime-diagnosis-report";
constexpr rm::TallyShape kShape = rm::kRegimeTally;

// The filters, in their order (the class is not selected).
constexpr std::initializer_list<Filter> kFilters = {Filter::Unit,    Filter::Specialty,   Filter::CostFour,
                                                    Filter::ProfessionalType, Filter::Invoice, Filter::PatientType,
                                                    Filter::Entity};

std::string_view label(std::string_view type) {
  static constexpr std::pair<std::string_view, std::string_view> kLabels[] = {
      {"C", "Contributivos"}, {"S", "Subsidiados"}, {"V", "Vinculados"},     {"P", "Particulares"},
      {"O", "Otros Tipos"},   {"D", "Desplazados"}, {"F", "Desplazado Vinc"}};
  for (auto [code, text] : kLabels)
    if (code == type) return text;
  return {};
}

void voucher(const Selection& f, Masters& masters, Tally& tally, const Record& v) {
  Patient patient;
  if (!passes(f, masters, v, 0, kFilters, &patient)) return;
  const int band = age_band(v, Bands::Eight);
  if (band == 0) return;
  tally.add(patient.type, band, patient.male());
}

std::string line(std::string_view code, std::string_view text, const long long* men, const long long* women,
                 char sep, bool blank = false) {
  std::string table;
  long long sum = 0;
  for (int b = 0; b < kShape.bands; ++b) {
    table += (blank ? std::string(7, ' ') : shown(men[b])) + "," + (blank ? std::string(7, ' ') : shown(women[b])) + ",";
    if (!blank) sum += men[b] + women[b];
  }
  JsonElement e;
  e.pair("COD_LN", code, 1)
      .pair("ENFER_LN", text, 78)
      .pair("TABLA_LN", table)
      .pair("TOTAL_LN", blank ? std::string(7, ' ') : shown(sum), 7);
  return e.text(sep);
}

void work(Request& req) {
  const Selection f(req);
  const WorkNames names = work_names(req, req.item("operator"));
  Masters masters(req);
  Tally tally(req, rec::ARCHIVO_TEMPORAL_REGIMEN, kShape, names.tally);

  Masters::open({&masters.pacientes, &masters.terceros, &masters.numeracion, &masters.costo, &masters.entidades,
                 &masters.profesionales});
  create_empty(tally.file);
  scan_dated_vouchers(req, f.from, f.to, [&](const Record& v) { voucher(f, masters, tally, v); });
  masters.close();
  tally.file.close();

  File enfermedad(req, rec::ARCHIVO_ENFERMEDAD, req.data_name(rec::ARCHIVO_ENFERMEDAD.default_name));
  tally.file.open_input();
  enfermedad.open_input();
  req.line("{\"LISTADO\":[");
  long long men_total[8] = {}, women_total[8] = {};
  const Record& t = tally.file.rec;
  while (tally.file.next()) {
    const std::string type = t.str(kShape.type());
    if (label(type).empty()) continue;
    long long men[8], women[8];
    for (int b = 1; b <= kShape.bands; ++b) {
      men[b - 1] = t.whole(kShape.men(b));
      women[b - 1] = t.whole(kShape.women(b));
      men_total[b - 1] += men[b - 1];
      women_total[b - 1] += women[b - 1];
    }
    req.line(line(type, label(type), men, women, ','));
  }
  req.line(line(" ", "TOTAL DEL REPORTE", men_total, women_total, ','));
  req.line(line(" ", "", men_total, women_total, ' ', true) + "]}");
  tally.file.close();
  enfermedad.close();
  req.end_list();
}

const Endpoint kReport{kIdentifier,
                       {kSessionKey, kCompanyDir, kPathPiece, {"operator", 4}, {"service-unit", 2},
                        {"invoice-prefix", 1}, {"invoice-number", 6, true}, {"date-from", 8}, {"date-to", 8},
                        {"unused", 1}, {"specialty", 3}, {"cost-centre", 4}, {"patient-type", 1}, {"entity", 6},
                        {"professional-type", 1}},
                       frames::kNewestCompanyDescribedKq2,
                       work,
                       {&rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_COSTO,
                        &rec::ARCHIVO_ENTIDADES, &rec::ARCHIVO_PROFESIONALES, &rec::FACTURA_SERVICIOS,
                        &rec::ARCHIVO_TEMPORAL_REGIMEN, &rec::ARCHIVO_ENFERMEDAD},
                       {answers::kList},
                       "Reports a period's diagnoses by the patients' affiliation regime"};

}  // namespace

IPS_MODULE(kReport)
