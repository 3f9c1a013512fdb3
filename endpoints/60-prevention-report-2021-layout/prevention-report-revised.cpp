// prevention-report-revised: the Resolution 4505 work file of the 2021
// layout of a company for a period.  The request's named fields "fecha_ini"
// and "fecha_fin" (the period), "separar" ("S": rows by branch), "sucursal"
// (the branch filter, "**" every branch) and "telesalud" ("S": telehealth
// vouchers recoded).  The work file "\PROG\DATOS\RS" + the start's year and
// month + the company's last five tax digits + "-21.DAT" under the data root
// is emptied and filled from the vouchers of the period in the eight voucher
// class files, one record per branch, patient, payer entity and regime digit,
// numbered within its group; the answer is its relative name with "/" for
// "\", which the front end hands to prevention-rows-revised.
//
// One build of a name runs at a time: the build holds an exclusive lock on
// the name from before the emptying to the answer (waiting up to
// shared-file-lock-wait-ms), and the rows endpoint takes the same lock.  The
// patient, third-party and births files and every voucher file are opened
// and checked before the work file is emptied, so a build that cannot run
// leaves the earlier report as it was.
//
// No voucher from the period start on in any file: "KQ-2" / "08".
#include "endpoints/60-prevention-report-2021-layout/prevention-builder-21.h"
#include "endpoints/60-prevention-report-2021-layout/prevention-work-file-21.h"
#include "endpoints/shared/r4505-build.h"
#include "frame/endpoint.h"
#include "frame/shared_lock.h"
#include "records/archivo-nacimientos.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-resol4505-21.h"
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

constexpr std::string_view kIdentifier = "prevention-report-revised";

// The request's values, the work file's names and the path pieces of the
// linked routines.
void set_up(Request& req, prevention21::Builder& b) {
  r4505::read_request(req, b);
  b.report_name = prevention21::work_file_relative_name(b.period_start, req.company());
  b.work_file_name = prevention21::work_file_full_name(req.web_config(), b.report_name);
}

// The scan's own tests of a voucher and the values it prepares; false when
// the voucher is dropped.
bool prepared(prevention21::Builder& b) {
  Record& v = b.voucher;
  if (b.client(Request::setting("r4505-first-line-client", "")) && v.get(f::ART(1)).substr(0, 6) == "A10002")
    v.initialize(f::line_at(1), f::line_at(1) + 71);
  if (is_blank(v.get(f::GRUPO(1))) && is_blank(v.get(f::GRUPO(2))) && is_blank(v.get(f::GRUPO(3)))) return false;
  if (b.branch_filter != "**" && b.branch_filter != v.get(f::SUC)) return false;
  if (prevention21::digits_value(v.get(f::FECHA_ING_ESTAD).substr(4, 2)) == 0) v.put(f::FECHA_ING_ESTAD, v.get(f::FECHA));
  b.service_date = v.str(f::FECHA_ING_ESTAD);
  b.delivery = b.contraceptive = b.supplement = b.payer_group = b.counted = b.dental = false;
  if (b.telehealth == 'S' && v.get(f::UNSERV) == "63" && prevention21::digits_value(v.get(f::CL)) == 7)
    r4505::derive_consultation_purpose(v);
  return true;
}

void work(Request& req) {
  r4505::build<prevention21::Builder>(req, rec::ARCHIVO_RESOL4505_21, kIdentifier, set_up,
                                      [](prevention21::Builder& b, const Record& v) {
                                        b.voucher_key = v.str(f::LLAVE);
                                        return prepared(b);
                                      });
}

const Endpoint kPreventionReportRevised{
    "prevention-report-revised",
    {kSessionKey, kCompanyDir, kPathPiece},
    frames::kSessionEqualCompanyUnmadeKq2,
    work,
    {&rec::ARCHIVO_RESOL4505_21, &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_NACIMIENTOS,
     &rec::FACTURA_SERVICIOS, &rec::ARCHIVO_USUARIOS, &rec::TABLAS_OMS, &rec::HISTORIA_CLINICA,
     &rec::HISTORIA_DETALLADA, &rec::EVOLUCION_HISTORIA},
    {answers::record_on(frame_pages::kErrorPage)},
    "Fills the Resolution 4505 work file of a period in the 2021 layout"};

}  // namespace

IPS_MODULE(kPreventionReportRevised)
