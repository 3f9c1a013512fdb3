// prevention-report-build: the Resolution 4505 work file of a company for a
// period.  The request's named fields "fecha_ini" and "fecha_fin" (the
// period), "separar" ("S": rows by branch), "sucursal" (the branch filter,
// "**" every branch) and "telesalud" ("S": telehealth vouchers recoded).
// The work file "\PROG\DATOS\RS" + the start's year and month + the
// company's last five tax digits + ".DAT" under the data root is emptied
// and filled from the vouchers of the period in the eight voucher class
// files, one row per patient, site, entity and payer group, numbered within
// its group; the answer is its relative name with "/" for "\".
//
// Two companies whose tax numbers end alike share the one file of a month,
// as the rows endpoint names it.  One build of a name runs at a time: the
// build holds an exclusive lock on the name from before the emptying to the
// answer (waiting up to shared-file-lock-wait-ms), and the rows endpoint
// takes the same lock.  The patient, third-party and births files and every
// voucher file are opened and checked before the work file is emptied, so a
// build that cannot run leaves the earlier report as it was.
//
// No voucher from the period start on in any file: "KQ-2" / "08".
#include "endpoints/59-prevention-report-first-layout/prevention-builder.h"
#include "endpoints/shared/r4505-build.h"
#include "frame/endpoint.h"
#include "frame/shared_lock.h"
#include "records/archivo-nacimientos.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-resol4505.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/archivo-usunet.h"
#include "records/evolucion-historia.h"
#include "records/factura-servicios.h"
#include "records/historia-clinica.h"
#include "records/historia-detallada.h"
#include "records/tablas-oms.h"

namespace {
using namespace ips;
namespace f = rec::factura_servicios;
namespace u = rec::usuarios;

constexpr std::string_view kIdentifier = "prevention-report-build";

// The request's values, the work file's names and the path pieces of the
// linked routines.
void set_up(Request& req, prevention::Builder& b) {
  const std::string server = r4505::read_request(req, b);
  std::string five(req.company().get(u::NIT).substr(5, 5));
  for (char& c : five) c = as_digit(c);
  const std::string month = b.period_start.substr(0, 6);
  b.report_name = fit("\\PROG\\DATOS\\RS" + month + five + ".DAT", 50);
  b.work_file_name.set("\\\\" + server);
  if (!b.work_file_name.append("\\PROG\\DATOS\\RS") || !b.work_file_name.append_item(month) ||
      !b.work_file_name.append(five + ".DAT"))
    b.work_file_name.refuse();
}

// A telehealth voucher's class and purpose set again from the age at the
// service and the first diagnosis (the record copy only).
void telehealth_purpose_recode(Record& v) {
  v.put(f::CL, "7");
  r4505::derive_consultation_purpose(v);
}

// The scan's own tests of a voucher and the values it prepares; false when
// the voucher is dropped.
bool prepared(prevention::Builder& b) {
  Record& v = b.voucher;
  // This layout tests the groups before the first-line rule clears line 1; the 2021 layout after it.
  if (is_blank(v.get(f::GRUPO(1))) && is_blank(v.get(f::GRUPO(2))) && is_blank(v.get(f::GRUPO(3)))) return false;
  if (b.client(Request::setting("r4505-first-line-client", "")) && v.get(f::ART(1)).substr(0, 6) == "A10002")
    v.initialize(f::line_at(1), f::line_at(1) + 71);
  if (b.branch_filter != "**" && b.branch_filter != v.get(f::SUC)) return false;
  if (prevention::digits_value(v.get(f::FECHA_ING_ESTAD).substr(4, 2)) == 0) v.put(f::FECHA_ING_ESTAD, v.get(f::FECHA));
  b.service_date = v.str(f::FECHA_ING_ESTAD);
  b.sw_parto = b.sw_anticonceptivo = b.sw_suplemento = b.sw_eps_municipio = b.sw_actividad = false;
  if (b.telehealth == 'S' && v.get(f::UNSERV) == "63" && prevention::digits_value(v.get(f::CL)) == 7)
    telehealth_purpose_recode(v);
  return true;
}

void work(Request& req) {
  r4505::build<prevention::Builder>(req, rec::ARCHIVO_RESOL4505, kIdentifier, set_up,
                                    [](prevention::Builder& b, const Record&) { return prepared(b); });
}

const Endpoint kPreventionReportBuild{
    "prevention-report-build",
    {kSessionKey, kCompanyDir, kPathPiece},
    frames::kSessionEqualCompanyUnmadeKq2,
    work,
    {&rec::ARCHIVO_RESOL4505, &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_NACIMIENTOS,
     &rec::FACTURA_SERVICIOS, &rec::ARCHIVO_USUARIOS, &rec::TABLAS_OMS, &rec::HISTORIA_CLINICA,
     &rec::HISTORIA_DETALLADA, &rec::EVOLUCION_HISTORIA},
    {answers::record_on(frame_pages::kErrorPage)},
    "Fills the Resolution 4505 work file of a company for a period"};

}  // namespace

IPS_MODULE(kPreventionReportBuild)
