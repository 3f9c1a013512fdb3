// shipment-diagnosis-report: the diagnoses of the vouchers of one
// remittance's invoices ranked by their cases, one case per patient and
// diagnosis, in twelve age bands by sex.
//
// The remittance ("remittance" on ARCHIVO-ENVIOS; "NO EXISTE CODIGO
// DIGITADO" when it is not on file) lists up to 4,500 invoices; each one
// that is not empty is looked up, on the invoice key, in every one of the
// eight class files, so an invoice whose vouchers lie in any file, or in
// several, is counted whole.  "08" answers a remittance none of whose
// invoices has a voucher.  A voucher passes the service unit, the specialty
// (on its first two characters), the attending staff and the patient's
// entity; its class is recoded and a class-5 "93" voucher is not counted;
// its first three diagnoses are.
//
// The answer: {"Listado":[ the ranked elements in rank order, the total, a
// blank closing element and "]}".
#include <deque>

#include "endpoints/shared/morbidity-kit.h"
#include "frame/endpoint.h"
#include "records/archivo-enfermedad.h"
#include "records/archivo-envios.h"
#include "vouchers/voucher_file.h"

namespace {
using namespace ips;
namespace fs = rec::factura_servicios;
namespace rm = rec::morbidity;
namespace en = rec::envios;
using namespace ips::morbidity;

constexpr const char* kIdentifier = "shipment-diagnosis-report";

struct Scan {
  const Selection& f;
  Masters& masters;
  Cases& cases;
  Tally& tally;

  // Not the kit's filters: every one is tested and the patient read for
  // each voucher, whatever an earlier one found, and the specialty is
  // compared on two characters.
  void voucher(const Record& v) {
    bool skip = false;
    if (f.unit != "**" && v.get(fs::UNSERV) != f.unit) skip = true;
    if (f.specialty.substr(0, 2) != "**" && v.get(fs::ESPEC_ELAB).substr(0, 2) != f.specialty.substr(0, 2))
      skip = true;
    if (f.staff != "*" && v.get(fs::PERSONAL_ELAB) != f.staff) skip = true;
    const Patient patient = read_patient(masters.pacientes, v.get(fs::ID_HISTORIA));
    if (f.entity != "******" && patient.entity != f.entity) skip = true;
    if (skip) return;
    if (excluded_class_five(v, recoded_class(v, Recoding::ThreeRules))) return;
    count_first_three(v, cases, tally, Bands::Twelve, patient.male());
  }
};

bool empty_entry(std::string_view entry) {
  const std::string_view number = entry.substr(1, 6);
  return number.find_first_not_of("0 ") == std::string_view::npos;
}

void work(Request& req) {
  const Selection f(req);
  const WorkNames names = work_names(req, req.item("operator"));
  Masters masters(req);
  File envios(req, rec::ARCHIVO_ENVIOS, req.company_name(rec::ARCHIVO_ENVIOS.default_name));
  Tally tally(req, rec::ARCHIVO_TEMPORAL_ENVIO_DIAG, rm::kShipmentTally, names.tally);
  Cases cases(req, names.cases);
  File ordered(req, rec::ARCHIVO_ORDENADO_ENVIO_DIAG, names.ranking);

  Masters::open({&masters.pacientes, &masters.terceros, &masters.numeracion, &masters.costo, &masters.entidades,
                 &envios});
  create_empty(tally.file);
  create_empty(cases.file);

  envios.rec.initialize();
  envios.rec.set(en::NUMERO, req.item_number("remittance"));
  if (!envios.read()) req.fail("KQ-2", "NO EXISTE CODIGO DIGITADO", kIdentifier);

  std::deque<File> vouchers;
  for (char digit = '0'; digit <= '7'; ++digit) {
    vouchers.emplace_back(req, rec::FACTURA_SERVICIOS, voucher_class_file_name(req, digit));
    vouchers.back().open_input();
  }
  Scan scan{f, masters, cases, tally};
  bool listed = false, found = false;
  for (size_t n = 1; n <= en::kFacturas; ++n) {
    const std::string entry = envios.rec.str(en::factura(n));
    if (empty_entry(entry)) continue;
    listed = true;
    for (File& file : vouchers) {
      file.rec.put(fs::FACTURA, entry);
      if (!file.start(3, Relation::Equal)) continue;
      found = true;
      while (file.next() && file.rec.get(fs::FACTURA) == entry) scan.voucher(file.rec);
    }
  }
  if (listed && !found) req.fail("KQ-2", "08", kIdentifier);
  for (File& file : vouchers) file.close();
  masters.close();
  envios.close();
  tally.file.close();
  cases.file.close();

  rank(tally, ordered, rm::kShipmentRank, ranking_items(req, false), false);
  answer_ranked_list(req, ordered, rm::kShipmentRank, {.opening = "{\"Listado\":[", .code_blanks = 0, .city = false},
                     Cities::NotOpened);
}

const Endpoint kReport{kIdentifier,
                       {kSessionKey, kCompanyDir, kPathPiece, {"operator", 4}, {"service-unit", 2}, {"specialty", 3},
                        {"attending-staff", 1}, {"entity", 6}, {"remittance", 6, true}, {"list-length", 4, true},
                        {"keep-all", 1}},
                       frames::newest({.missing = missing::kq2_identified(missing::kUsers),
                                       .config_zero_test = true,
                                       .company_record = true}),
                       work,
                       {&rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_COSTO,
                        &rec::ARCHIVO_ENTIDADES, &rec::ARCHIVO_ENVIOS, &rec::FACTURA_SERVICIOS,
                        &rec::ARCHIVO_TEMPORAL_ENVIO_DIAG, &rec::ARCHIVO_DUPLICADOS, &rec::ARCHIVO_ORDENADO_ENVIO_DIAG,
                        &rec::ARCHIVO_ENFERMEDAD},
                       {answers::kList},
                       "Reports the diagnoses of one remittance's invoices, twelve age bands"};

}  // namespace

IPS_MODULE(kReport)
