// filtered-diagnosis-report: the diagnoses of a period's service vouchers
// ranked by their cases, one case per patient and diagnosis, in eight age
// bands by sex, the first three diagnoses of every voucher counted.
//
// The vouchers of the eight class files from "date-from" to "date-to" pass,
// in this order, the recoded class, service unit, specialty, cost centre
// (two characters and two blanks), professional type, invoice, patient type
// and entity filters and the class-5 "93" exclusion.
//
// The answer: {"LISTADO":[ the ranked elements in rank order, the total, a
// blank closing element and "]}".
#include "endpoints/shared/morbidity-kit.h"
#include "frame/endpoint.h"
#include "records/archivo-enfermedad.h"

namespace {
using namespace ips;
namespace rm = rec::morbidity;
using namespace ips::morbidity;

constexpr const char* kIdentifier = "filtered-diagnosis-report";

// The filters, in their order.
constexpr std::initializer_list<Filter> kFilters = {
    Filter::Class,   Filter::Unit,        Filter::Specialty, Filter::CostTwo,       Filter::ProfessionalType,
    Filter::Invoice, Filter::PatientType, Filter::Entity,    Filter::NotClassFive93};

void work(Request& req) {
  const Selection f(req);
  const WorkNames names = work_names(req, req.item("operator"));
  Masters masters(req);
  Tally tally(req, rec::ARCHIVO_TEMPORAL_DIAG_8, rm::kFilteredTally, names.tally);
  Cases cases(req, names.cases);
  File ordered(req, rec::ARCHIVO_ORDENADO_DIAG_8, names.ranking);

  Masters::open({&masters.pacientes, &masters.terceros, &masters.numeracion, &masters.costo, &masters.entidades,
                 &masters.profesionales});
  create_empty(tally.file);
  create_empty(cases.file);

  scan_dated_vouchers(req, f.from, f.to, [&](const Record& v) {
    Patient patient;
    if (!passes(f, masters, v, recoded_class(v, Recoding::ThreeRules), kFilters, &patient)) return;
    count_first_three(v, cases, tally, Bands::Eight, patient.male());
  });
  masters.close();
  tally.file.close();
  cases.file.close();

  rank(tally, ordered, rm::kFilteredRank, ranking_items(req, false), false);
  answer_ranked_list(req, ordered, rm::kFilteredRank, {.opening = "{\"LISTADO\":[", .code_blanks = 5, .city = false},
                     Cities::NotOpened);
}

const Endpoint kReport{kIdentifier,
                       {kSessionKey, kCompanyDir, kPathPiece, {"operator", 4}, {"service-unit", 2},
                        {"invoice-prefix", 1}, {"invoice-number", 6, true}, {"date-from", 8}, {"date-to", 8},
                        {"voucher-class", 1, true}, {"specialty", 3}, {"cost-centre", 2}, {"patient-type", 1},
                        {"entity", 6}, {"professional-type", 1}, {"list-length", 4, true}, {"keep-all", 1}},
                       frames::kNewestCompanyDescribedKq2,
                       work,
                       {&rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_COSTO,
                        &rec::ARCHIVO_ENTIDADES, &rec::ARCHIVO_PROFESIONALES, &rec::FACTURA_SERVICIOS,
                        &rec::ARCHIVO_TEMPORAL_DIAG_8, &rec::ARCHIVO_DUPLICADOS, &rec::ARCHIVO_ORDENADO_DIAG_8,
                        &rec::ARCHIVO_ENFERMEDAD},
                       {answers::kList},
                       "Reports the first three diagnoses of a period's vouchers, eight age bands"};

}  // namespace

IPS_MODULE(kReport)
