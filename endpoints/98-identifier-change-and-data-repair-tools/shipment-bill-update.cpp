// shipment-bill-update: releases the invoices of one remittance.  Every
// entry of the remittance's invoice table (all 4500, an empty one does not
// end the walk) whose invoice header is on file has the header's remittance
// number cleared and is itself emptied; the header is read for update
// through one handle and rewritten, then the remittance record.  An entry
// without a header stays.  Each entry released is committed, the header
// with the remittance record: a failure keeps the entries released before
// it, and the request sent again releases the rest.  A remittance not on
// file is answered "KQ-1" / "01" and changes nothing.
#include "frame/endpoint.h"
#include "frame/maintain.h"
#include "records/archivo-envios.h"
#include "records/archivo-numeracion.h"

namespace {
using namespace ips;
namespace en = rec::envios;

void work(Request& req) {
  File remittances(req, rec::ARCHIVO_ENVIOS, req.company_name(rec::ARCHIVO_ENVIOS.default_name));
  File headers(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  remittances.open_io();
  headers.open_io();
  if (!remittances.read_by_key(digits(req.item_number("remittance"), 6))) {
    remittances.close();
    headers.close();
    req.fail_kq1("01");
  }
  for (size_t n = 1; n <= en::kFacturas; ++n) {
    if (remittances.rec.num(en::numero(n)).is_zero()) continue;
    if (!headers.read_by_key(remittances.rec.get(en::factura(n)))) continue;
    headers.rec.set(rec::numeracion::ENVIO_NUM, 0);
    remittances.rec.put(en::prefijo(n), " ");
    remittances.rec.set(en::numero(n), 0);
    headers.rewrite_must();
    remittances.rewrite_must();
    req.commit_writes();  // the entry released in both records, whatever fails after
  }
  remittances.close();
  headers.close();
  answer_done_page(req, "Proceso terminado");
}

const Endpoint kShipmentBillUpdate{"shipment-bill-update",
                                   {kSessionKey, kCompanyDir, kPathPiece, {"remittance", 6, true}},
                                   frames::kSessionEqualCompanyQuietCreatedKq2,
                                   work,
                                   {&rec::ARCHIVO_ENVIOS, &rec::ARCHIVO_NUMERACION},
                                   {answers::record_on(frame_pages::kErrorPage)},
                                   "Releases the invoices of a remittance"};

}  // namespace

IPS_MODULE(kShipmentBillUpdate)
