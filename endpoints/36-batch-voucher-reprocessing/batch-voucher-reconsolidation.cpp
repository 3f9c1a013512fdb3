// batch-voucher-reconsolidation: re-issues from stock, in one request, the
// service vouchers of one class and a date range whose first 30 article
// lines carry the requested inventory group ("**": every group); for the
// special client it re-posts them to the journal instead.  It walks the
// eight class files 0 to 7, each positioned on the voucher date and read to
// the final date, and answers the list "RECONSCOMPRO" with one object for
// every voucher selected, whether or not a routine was called for it.
//
// A routine's failure ends the request with "KQ-2", its return code and its
// message; what was done for the earlier vouchers stays: each voucher's
// issue (or posting) is committed once its routine has returned, so that a
// later failure, a routine's or a file's (a class file missing), takes back
// only the voucher it met.  Running the batch again is the recovery: an
// issue replaces the voucher's earlier movements, a posting its earlier
// entry.  Two runs of one company never interleave: each holds the
// company's batch lock.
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

bool has_group(const Record& v, std::string_view group) {
  if (group == "**") return true;
  for (int n = 1; n <= fs::kItemLines; ++n)
    if (v.get(fs::GRUPO(n)) == group) return true;
  return false;
}

void work(Request& req) {
  // One batch of a company at a time.
  File company_lock(req, rec::ARCHIVO_USUARIOS, req.company_name(rec::ARCHIVO_USUARIOS.default_name));
  SharedFileLock lock(company_lock);

  File grupos(req, rec::ARCHIVO_GRUPOS, req.company_name(rec::ARCHIVO_GRUPOS.default_name));
  grupos.open_input();
  reprocessing::Calls calls(req, true);
  const bool special = reprocessing::special_client(req);
  const bool stock = reprocessing::stock_switch(req);
  const long long wanted = req.item_number("class") % 10;
  const std::string_view group = req.item("group");

  req.line("{\"RECONSCOMPRO\":[");
  reprocessing::Progress p;
  reprocessing::walk_class_files(
      req,
      [&] {
        p = reprocessing::Progress{};
        p.state = "00";
        p.search = "BUSCANDO FACTURAS";
      },
      [&](const Record& v) {
        std::string number = v.str(fs::NRO);
        number.back() = as_digit(number.back());
        p.number = number;
        p.date = v.str(fs::FECHA);
        const std::string key = v.str(fs::LLAVE);
        const int cl = reprocessing::voucher_class(key);
        if (cl != wanted) return;
        if (!has_group(v, group)) return;
        p.cl = as_digit(key[2]);
        p.macro = as_digit(v.get(fs::MACRO)[0]);
        p.processing = "PROCESANDO FACTURAS";
        p.key = key;
        if (special)
          calls.post(key);
        else if (stock && (cl == 0 || p.macro == '1'))
          calls.issue(key);
        req.commit_writes();  // the voucher done: a later failure leaves it so
        req.line(p.voucher_text());
      });
  reprocessing::Progress closing;
  closing.separator = ' ';
  req.line(closing.voucher_text());
  req.line("]}");
  grupos.close();
  req.end_list();
}

const Endpoint kBatchVoucherReconsolidation{"batch-voucher-reconsolidation",
                                            {kSessionKey,
                                             kCompanyDir,
                                             kPathPiece,
                                             {"class", 1, true},
                                             {"initial-date", 8},
                                             {"final-date", 8},
                                             {"group", 2},
                                             {"unused", 4}},
                                            frames::current({.buffer = 100,
                                                             .create = ConfigCreate::WriteOnUpdate,
                                                             .create_sets_dot = true,
                                                             .missing = missing::kq2(),
                                                             .all_slashes = true,
                                                             .company_record = true}),
                                            work,
                                            {&rec::ARCHIVO_GRUPOS, &rec::FACTURA_SERVICIOS, &rec::ARCHIVO_USUARIOS,
                                             &rec::REGCONT, &rec::MAESTRO_ARTICULOS, &rec::ARCHIVO_TABLAS,
                                             &rec::ARCHIVO_TARIFAS, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_GR_SER,
                                             &rec::ARCHIVO_CUPS, &rec::ARCHIVO_ESPECIALIDAD, &rec::ARCHIVO_PACIENTES,
                                             &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_PROFESIONALES,
                                             &rec::MOVIMIENTO_DIARIO, &rec::ARCHIVO_MAESTROS, &rec::MOVIMIENTO_INVENT,
                                             &rec::ARCHIVO_SALDOS, &rec::ARCHIVO_TRANSACC},
                                            {answers::kList},
                                            "Re-runs the stock step of billing over a date range's vouchers by class and inventory group"};
}  // namespace

IPS_MODULE(kBatchVoucherReconsolidation)
