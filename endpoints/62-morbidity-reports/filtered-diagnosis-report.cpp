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
namespace fs = rec::factura_servicios;
namespace rm = rec::morbidity;
using namespace ips::morbidity;

constexpr const char* kIdentifier = "filtered-diagnosis-report";

struct Filters {
  std::string unit, prefix, invoice, from, to, specialty, cost, patient_type, entity, professional_type;
  int voucher_class = 0;
  Ranking ranking;

  explicit Filters(const Request& req)
      : unit(req.item("service-unit")),
        prefix(req.item("invoice-prefix")),
        invoice(req.item("invoice-number")),
        from(req.item("date-from")),
        to(req.item("date-to")),
        specialty(req.item("specialty")),
        cost(req.item("cost-centre")),
        patient_type(req.item("patient-type")),
        entity(req.item("entity")),
        professional_type(req.item("professional-type")),
        voucher_class(static_cast<int>(req.item_number("voucher-class") % 10)) {
    ranking.list_length = req.item_number("list-length");
    ranking.keep_all = req.item("keep-all") == "S";
  }
};

struct Scan {
  const Filters& f;
  Masters& masters;
  Cases& cases;
  Tally& tally;

  bool passes(const Record& v, int cl, Patient* patient) {
    if (cl != f.voucher_class) return false;
    if (f.unit != "**" && v.get(fs::UNSERV) != f.unit) return false;
    if (f.specialty != "***" && v.get(fs::ESPEC_ELAB) != f.specialty) return false;
    if (f.cost != "**" && v.get(fs::COSTO) != f.cost + "  ") return false;
    const std::string prof_type = professional_type(masters.profesionales, v.get(fs::MED_OTR));
    if (f.professional_type != "*" && prof_type != f.professional_type) return false;
    if (f.prefix != "*" && v.get(fs::FACTURA) != f.prefix + f.invoice) return false;
    *patient = read_patient(masters.pacientes, v.get(fs::ID_HISTORIA));
    if (f.patient_type != "*" && patient->type != f.patient_type) return false;
    if (f.entity != "******" && patient->entity != f.entity) return false;
    return !excluded_class_five(v, cl);
  }

  void voucher(const Record& v) {
    const int cl = recoded_class(v, Recoding::ThreeRules);
    Patient patient;
    if (!passes(v, cl, &patient)) return;
    for (int k = 1; k <= 3; ++k) {
      const std::string code = counted_code(v.get(fs::COD_DIAG_ESTAD(k)));
      if (code.empty()) continue;
      if (!cases.first(code, v.get(fs::ID_HISTORIA))) continue;
      const int band = age_band(v, Bands::Eight);
      if (band == 0) return;
      tally.add(code, band, patient.male());
    }
  }
};

void work(Request& req) {
  const Filters f(req);
  const WorkNames names = work_names(req, req.item("operator"));
  Masters masters(req);
  Tally tally(req, rec::ARCHIVO_TEMPORAL_DIAG_8, rm::kFilteredTally, names.tally);
  Cases cases(req, names.cases);
  File ordered(req, rec::ARCHIVO_ORDENADO_DIAG_8, names.ranking);

  Masters::open({&masters.pacientes, &masters.terceros, &masters.numeracion, &masters.costo, &masters.entidades,
                 &masters.profesionales});
  create_empty(tally.file);
  create_empty(cases.file);

  Scan scan{f, masters, cases, tally};
  scan_dated_vouchers(req, f.from, f.to, [&](const Record& v) { scan.voucher(v); });
  masters.close();
  tally.file.close();
  cases.file.close();

  rank(tally, ordered, rm::kFilteredRank, f.ranking, false);
  File enfermedad(req, rec::ARCHIVO_ENFERMEDAD, req.data_name(rec::ARCHIVO_ENFERMEDAD.default_name));
  ordered.open_input();
  enfermedad.open_input();
  DiagnosisList list(req, rm::kFilteredRank, {.opening = "{\"LISTADO\":[", .code_blanks = 5, .city = false});
  list.open();
  while (ordered.next()) list.add(ordered.rec, enfermedad, nullptr);
  list.total();
  list.close();
  ordered.close();
  enfermedad.close();
  req.end_list();
}

const Endpoint kReport{kIdentifier,
                       {kSessionKey, kCompanyDir, kPathPiece, {"operator", 4}, {"service-unit", 2},
                        {"invoice-prefix", 1}, {"invoice-number", 6, true}, {"date-from", 8}, {"date-to", 8},
                        {"voucher-class", 1, true}, {"specialty", 3}, {"cost-centre", 2}, {"patient-type", 1},
                        {"entity", 6}, {"professional-type", 1}, {"list-length", 4, true}, {"keep-all", 1}},
                       frames::newest({.missing = missing::kq2_identified(missing::kUsers),
                                       .config_zero_test = true,
                                       .company_record = true,
                                       .description_names = true}),
                       work,
                       {&rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_COSTO,
                        &rec::ARCHIVO_ENTIDADES, &rec::ARCHIVO_PROFESIONALES, &rec::FACTURA_SERVICIOS,
                        &rec::ARCHIVO_TEMPORAL_DIAG_8, &rec::ARCHIVO_DUPLICADOS, &rec::ARCHIVO_ORDENADO_DIAG_8,
                        &rec::ARCHIVO_ENFERMEDAD},
                       {answers::kList},
                       "Reports the first three diagnoses of a period's vouchers, eight age bands"};

}  // namespace

IPS_MODULE(kReport)
