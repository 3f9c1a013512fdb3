// batch-bill-reconsolidation: re-runs, for the service vouchers of a date
// range whose invoice key begins with the requested prefix letter, the steps
// billing runs one voucher at a time: the journal posting (prefixes "E" and
// "C", or every voucher of the special client), the stock issue and the check
// that the issue left movements.  It walks the eight class files 0 to 7, each
// positioned on the voucher date and read to the final date, and answers the
// list "RECONSOLIDA" with one object for every voucher it issued from stock.
//
// A voucher whose first 30 lines' quantities total zero (six low-order
// digits kept) is passed over.  A routine's failure ends the request with
// "KQ-2", its return code and its message; what the routines did for the
// earlier vouchers stays, and so does a voucher's posting when its stock
// issue fails: each step is committed once its routine has returned, so
// that a failure takes back only the step it met.  Running the batch again
// is the recovery.  Two runs of one company never interleave: each holds
// the company's batch lock for the whole walk.

#include "endpoints/36-batch-voucher-reprocessing/reprocessing.h"
#include "endpoints/36-batch-voucher-reprocessing/routine_calls.h"
#include "frame/endpoint.h"
#include "frame/shared_lock.h"
#include "records/archivo-cups.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-grupos.h"
#include "records/archivo-maestros.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-saldos.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/archivo-transacc.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "records/movimiento-diario.h"
#include "records/movimiento-invent.h"
#include "records/regcont.h"

namespace {
using namespace ips;
namespace fs = rec::factura_servicios;

void work(Request& req) {
  // One batch of a company at a time.
  File company_lock(req, rec::ARCHIVO_USUARIOS, req.company_name(rec::ARCHIVO_USUARIOS.default_name));
  SharedFileLock lock(company_lock);

  reprocessing::Calls calls(req, false);
  const bool special = reprocessing::special_client(req);
  const bool stock = reprocessing::stock_switch(req);
  const std::string_view prefix = req.item("prefix");

  req.line("{\"RECONSOLIDA\":[");
  reprocessing::Progress p;
  reprocessing::walk_class_files(
      req,
      [&] {
        p.state = "00";
        p.search = "BUSCANDO FACTURAS";
      },
      [&](const Record& v) {
        p.key = v.str(fs::LLAVE);
        p.date = v.str(fs::FECHA);
        p.invoice = v.str(fs::FACTURA);
        if (v.get(fs::PREFIJO) != prefix) return;
        const reprocessing::LineTest lines = reprocessing::test_lines(v);
        if (lines.total == 0) return;
        const int cl = reprocessing::voucher_class(p.key);
        p.cl = as_digit(p.key[2]);
        p.macro = as_digit(v.get(fs::MACRO)[0]);
        p.flag = lines.stock_line ? '1' : '0';
        p.processing = "PROCESANDO FACTURAS";
        if (prefix == "E" || prefix == "C" || special) {
          calls.post(p.key);
          req.commit_writes();  // the posting stays if the issue fails
        }
        if (special) return;
        if (!(stock && (cl == 0 || p.macro == '1') && lines.stock_line)) return;
        calls.issue(p.key);
        req.commit_writes();
        if (!calls.has_movements(p.key) && cl == 0) p.state = "3M";
        req.line(p.bill_text());
      });
  reprocessing::Progress closing;
  closing.separator = ' ';
  req.line(closing.bill_text());
  req.line("]}");
  req.end_list();
}

const Endpoint kBatchBillReconsolidation{"batch-bill-reconsolidation",
                                         {kSessionKey,
                                          kCompanyDir,
                                          kPathPiece,
                                          {"prefix", 1},
                                          {"initial-date", 8},
                                          {"final-date", 8}},
                                         frames::newest({.buffer = 100,
                                                         .missing = missing::kq2_identified(missing::kUsers),
                                                         .config_zero_test = true,
                                                         .company_record = true}),
                                         work,
                                         {&rec::FACTURA_SERVICIOS, &rec::ARCHIVO_USUARIOS, &rec::MOVIMIENTO_INVENT,
                                          &rec::REGCONT, &rec::MAESTRO_ARTICULOS, &rec::ARCHIVO_TABLAS,
                                          &rec::ARCHIVO_TARIFAS, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_GR_SER,
                                          &rec::ARCHIVO_CUPS, &rec::ARCHIVO_ESPECIALIDAD, &rec::ARCHIVO_PACIENTES,
                                          &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_PROFESIONALES,
                                          &rec::MOVIMIENTO_DIARIO, &rec::ARCHIVO_MAESTROS, &rec::ARCHIVO_SALDOS,
                                          &rec::ARCHIVO_GRUPOS, &rec::ARCHIVO_TRANSACC},
                                         {answers::kList},
                                         "Re-posts and re-issues from stock the vouchers of a date range by invoice prefix"};
}  // namespace

IPS_MODULE(kBatchBillReconsolidation)
