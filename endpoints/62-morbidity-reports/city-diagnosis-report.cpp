// city-diagnosis-report: the diagnoses of a period's service vouchers
// ranked by their cases, one case per patient and diagnosis, in twelve age
// bands by sex, with filters on the voucher's tax number ("nit", 99 for
// all) and attending staff.
//
// The vouchers of the eight class files from "date-from" to "date-to" pass,
// in this order, the recoded class (two rules), service unit, cost centre
// (two characters and two blanks), invoice, date, attending staff, entity
// and the class-5 "93" exclusion; a "nit" other than 99 keeps the vouchers
// of that tax number.  One diagnosis a voucher is counted: the first, or
// the second when the first is missing.
//
// The answer: {"Listado":[ the ranked elements (in rank order with
// "rank-order" "S", else in code order), each with a blank city, the total,
// a blank closing element and "]}".  The detail of a file's error answers is
// the number of its error procedure.
#include "endpoints/shared/morbidity-kit.h"
#include "frame/endpoint.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-enfermedad.h"

namespace {
using namespace ips;
namespace fs = rec::factura_servicios;
namespace rm = rec::morbidity;
using namespace ips::morbidity;

constexpr const char* kIdentifier = "city-diagnosis-report";

// The filters after the tax number, in their order.
constexpr std::initializer_list<Filter> kFilters = {Filter::Class, Filter::Unit,  Filter::CostTwo,
                                                    Filter::Invoice, Filter::Date, Filter::Staff,
                                                    Filter::Entity, Filter::NotClassFive93};

struct Scan {
  const Selection& f;
  const long long nit;
  Masters& masters;
  Cases& cases;
  Tally& tally;

  bool passes(const Record& v, int cl, Patient* patient) {
    if (nit != 99 && v.whole(fs::NIT) != nit) return false;
    return morbidity::passes(f, masters, v, cl, kFilters, patient);
  }

  void voucher(const Record& v) {
    const int cl = recoded_class(v, Recoding::TwoRules);
    Patient patient;
    if (!passes(v, cl, &patient)) return;
    std::string_view diagnosis = v.get(fs::COD_DIAG_ESTAD(1));
    if (counted_code(diagnosis).empty() && !is_blank(v.get(fs::COD_DIAG_ESTAD(2))))
      diagnosis = v.get(fs::COD_DIAG_ESTAD(2));
    const std::string code = counted_code(diagnosis);
    if (code.empty()) return;
    if (!cases.first(code, v.get(fs::ID_HISTORIA))) return;
    const int band = age_band(v, Bands::Twelve);
    if (band == 0) return;
    tally.add(code + "     ", band, patient.male());
  }
};

void work(Request& req) {
  const Selection f(req);
  const WorkNames names = work_names(req, req.item("operator"));
  Masters masters(req);
  Tally tally(req, rec::ARCHIVO_TEMPORAL_DIAG_12, rm::kCityTally, names.tally);
  Cases cases(req, names.cases);
  File ordered(req, rec::ARCHIVO_ORDENADO_DIAG_12, names.ranking);
  // Each file's error answers carry the number of its error procedure.
  const std::pair<File*, const char*> numbered[] = {
      {&masters.pacientes, "5"}, {&masters.terceros, "6"}, {&masters.costo, "7"}, {&masters.numeracion, "8"},
      {&masters.entidades, "9"}, {&tally.file, "14"},       {&cases.file, "15"},   {&ordered, "16"}};
  for (auto [file, number] : numbered) file->error_detail = number;

  Masters::open({&masters.pacientes, &masters.terceros, &masters.costo, &masters.numeracion, &masters.entidades});
  create_empty(tally.file);
  create_empty(cases.file);

  Scan scan{f, req.item_number("nit"), masters, cases, tally};
  scan_dated_vouchers(req, f.from, f.to, [&](const Record& v) { scan.voucher(v); }, "4");
  masters.close();
  tally.file.close();
  cases.file.close();

  rank(tally, ordered, rm::kCityRank, ranking_items(req, true), false);
  answer_ranked_list(req, ordered, rm::kCityRank, {.opening = "{\"Listado\":[", .code_blanks = 0, .city = true},
                     Cities::Blank, "12", "13");
}

const Endpoint kReport{kIdentifier,
                       {kSessionKey, kCompanyDir, kPathPiece, {"operator", 4}, {"service-unit", 2},
                        {"invoice-prefix", 1}, {"invoice-number", 6, true}, {"date-from", 8}, {"date-to", 8},
                        {"voucher-class", 1, true}, {"nit", 10, true}, {"entity", 6}, {"cost-centre", 2},
                        {"attending-staff", 1}, {"list-length", 4, true}, {"keep-all", 1}, {"rank-order", 1}},
                       frames::newest({.missing = missing::kq2_identified(missing::kUsers),
                                       .config_zero_test = true,
                                       .company_record = true,
                                       .frame_detail = "1",
                                       .company_detail = "3",
                                       .session_detail = "2"}),
                       work,
                       {&rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_COSTO,
                        &rec::ARCHIVO_ENTIDADES, &rec::FACTURA_SERVICIOS, &rec::ARCHIVO_TEMPORAL_DIAG_12,
                        &rec::ARCHIVO_DUPLICADOS, &rec::ARCHIVO_ORDENADO_DIAG_12, &rec::ARCHIVO_ENFERMEDAD,
                        &rec::ARCHIVO_CIUDAD},
                       {answers::kList},
                       "Reports a period's diagnoses by city with the voucher's tax number and staff, twelve age bands"};

}  // namespace

IPS_MODULE(kReport)
