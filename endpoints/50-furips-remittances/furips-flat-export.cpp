// furips-flat-export: the two FURIPS files of one FURIPS remittance for the
// accident insurer, in the export folder: FURIPS1, one claim line per
// invoice of the remittance whose header and claim form are on file, and
// FURIPS2, the services billed on each of those invoices.  Both are named by
// the provider's habilitation code and the remittance date, so a run holds
// the two names against any other run of that date until it answers them.
#include <string>

#include "endpoints/50-furips-remittances/furips-export.h"
#include "frame/endpoint.h"
#include "frame/setting_lists.h"
#include "frame/shared_lock.h"
#include "frame/work_names.h"
#include "records/archivo-carros.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-cod-ips.h"
#include "records/archivo-enfermedad.h"
#include "records/archivo-envio-furips.h"
#include "records/archivo-furips.h"
#include "records/archivo-lote-farm.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-plano-furips.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-tablas.h"
#include "records/archivo-temporal-furips.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"

namespace {
using namespace ips;
namespace e = rec::envio_furips;
namespace us = rec::usuarios;

constexpr const char* kIdentifier = "furips-flat-export";

// The provider's habilitation code: the company's two five-character codes
// and its site, "01" when the site is blank, "00" or not two digits.
std::string provider_code(const Record& company) {
  std::string site(company.get(us::SUCURSAL));
  if (!all_digits(site) || site == "00") site = "01";
  return std::string(company.get(us::ITEM_111)) + std::string(company.get(us::ITEM_131)) + site;
}

NameField export_name(std::string_view form, const std::string& provider, std::string_view date) {
  const std::string ddmmyyyy = std::string(date.substr(6, 2)) + std::string(date.substr(4, 2)) +
                               std::string(date.substr(0, 4));
  return joined_work_file_name(Request::export_folder(), {form, provider, ddmmyyyy}, ".TXT", 55);
}

// The answer's form of a name: the name in the export folder, then blanks
// to 35 characters.
std::string answered(const File& f) {
  const std::string name = f.name.name();
  const std::string folder = Request::export_folder();
  return fit(name.substr(name.compare(0, folder.size(), folder) == 0 ? folder.size() : 0), 35);
}

void work(Request& req) {
  File remittances(req, rec::ARCHIVO_ENVIO_FURIPS, req.company_name(rec::ARCHIVO_ENVIO_FURIPS.default_name));
  remittances.open_input();
  if (!remittances.read_by_key(req.item("nro"))) {
    remittances.close();
    req.fail("KQ-2", "08", kIdentifier);
  }
  const Record& remittance = remittances.rec;
  const std::string provider = provider_code(req.company());
  const bool article_code_client =
      listed_number(Request::setting("furips-article-code-clients", ""), req.company().num(us::NIT));

  File furips1(req, rec::ARCHIVO_PLANO_FURIPS1, export_name("FURIPS1", provider, remittance.get(e::FECHA)));
  File furips2(req, rec::ARCHIVO_PLANO_FURIPS2, export_name("FURIPS2", provider, remittance.get(e::FECHA)));
  File temp(req, rec::ARCHIVO_TEMPORAL_FURIPS,
            private_timed_work_file_name(Request::temp_folder(), "AAAAT1T1T1", req.item("operator"), req.now14(),
                                         ".TMP", 55));
  for (auto [file, detail] : {std::pair{&furips1, "-SALIDA"}, {&furips2, "-PLAFACT"}, {&temp, "-TEMP"}}) {
    file->error_detail = std::string(kIdentifier) + detail;
    file->error_text = file->name.field();
  }
  temp.remove_at_end = true;

  File claims(req, rec::ARCHIVO_FURIPS, req.company_name(rec::ARCHIVO_FURIPS.default_name));
  File vehicles(req, rec::ARCHIVO_CARROS, req.data_name(rec::ARCHIVO_CARROS.default_name));
  File providers(req, rec::ARCHIVO_COD_IPS, req.data_name(rec::ARCHIVO_COD_IPS.default_name));
  File parties(req, rec::ARCHIVO_TERCEROS, req.third_party_name());
  File patients(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  File cities(req, rec::ARCHIVO_CIUDAD, req.data_name(rec::ARCHIVO_CIUDAD.default_name));
  File headers(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  File articles(req, rec::MAESTRO_ARTICULOS, req.company_name(rec::MAESTRO_ARTICULOS.default_name));
  File tariffs(req, rec::ARCHIVO_TABLAS, req.company_name(rec::ARCHIVO_TABLAS.default_name));
  File professionals(req, rec::ARCHIVO_PROFESIONALES, req.company_name(rec::ARCHIVO_PROFESIONALES.default_name));
  File diagnoses(req, rec::ARCHIVO_ENFERMEDAD, req.data_name(rec::ARCHIVO_ENFERMEDAD.default_name));
  File lots(req, rec::ARCHIVO_LOTE_FARM, req.company_name(rec::ARCHIVO_LOTE_FARM.default_name));
  for (File* f : {&claims, &vehicles, &providers, &parties, &patients, &cities, &headers, &articles, &tariffs,
                  &professionals, &diagnoses, &lots})
    f->open_input();

  // The statutory names carry no remittance number: one run of a date at a time.
  SharedFileLock hold_1(furips1);
  SharedFileLock hold_2(furips2);
  furips1.open_output();
  furips2.open_output();

  furips_export::Files files{claims, vehicles, parties, patients, articles, tariffs, professionals, lots,
                             temp, furips1, furips2};
  long long count = 0;
  for (size_t n = 1; n <= e::kFacturas; ++n) {
    const std::string invoice(remittance.get(e::factura(n)));
    if (invoice[0] == ' ') continue;
    if (!headers.read_by_key(invoice)) continue;
    if (!claims.read_by_key(invoice)) continue;
    const furips_export::Claim claim = furips_export::write_claim_line(files, provider, ++count);
    furips_export::write_service_lines(req, files, invoice, claim, article_code_client);
  }
  for (File* f : {&parties, &professionals, &headers, &tariffs, &articles, &claims, &patients, &cities, &vehicles,
                  &providers, &diagnoses, &lots, &furips1, &furips2, &remittances})
    f->close();
  req.line("{\"RUTAS\":[\"" + answered(furips1) + "\",\"" + answered(furips2) + "\"]}");
  req.end_list();
}

const Endpoint kFuripsFlatExport{
    kIdentifier,
    {kSessionKey, kCompanyDir, kPathPiece, {"nro", 6, true}, {"operator", 4}},
    frames::newest({.missing = missing::kq2_identified(missing::kUsers), .company_record = true}),
    work,
    {&rec::ARCHIVO_ENVIO_FURIPS, &rec::ARCHIVO_FURIPS, &rec::ARCHIVO_CARROS, &rec::ARCHIVO_COD_IPS,
     &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_CIUDAD, &rec::ARCHIVO_NUMERACION,
     &rec::MAESTRO_ARTICULOS, &rec::ARCHIVO_TABLAS, &rec::ARCHIVO_PROFESIONALES, &rec::ARCHIVO_ENFERMEDAD,
     &rec::ARCHIVO_LOTE_FARM, &rec::ARCHIVO_PLANO_FURIPS1, &rec::ARCHIVO_PLANO_FURIPS2,
     &rec::ARCHIVO_TEMPORAL_FURIPS, &rec::FACTURA_SERVICIOS},
    {answers::kList},
    "Writes the two statutory FURIPS files of one FURIPS remittance"};
}  // namespace

IPS_MODULE(kFuripsFlatExport)
