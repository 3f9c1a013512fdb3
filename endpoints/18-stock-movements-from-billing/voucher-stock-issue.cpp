// voucher-stock-issue: issues the drug and supply lines of one billed service
// voucher from stock (routines/stock/voucher-stock-issue.h): its earlier movements
// removed with their balances rebuilt, one movement per issuable line with
// its item-day settled.  Answers "00" through the error page's template with
// the record: status of the last removal pass | voucher key | invoice key |
// last movement removed | quantity and voucher number of a diagnostic stop |
// last movement stored |.
#include "frame/endpoint.h"
#include "frame/maintain.h"
#include "routines/stock/voucher-stock-issue.h"
#include "records/archivo-grupos.h"
#include "records/archivo-saldos.h"
#include "records/archivo-transacc.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "records/movimiento-invent.h"

namespace {
using namespace ips;

void work(Request& req) {
  stock::IssueAnswer answer = stock::issue_voucher_endpoint(req, req.item("voucher-key"), req.item("path-piece"));
  answer_done_page(req, answer.record());
}

const Endpoint kVoucherStockIssue{
    "voucher-stock-issue",
    {kSessionKey, kCompanyDir, kPathPiece, {"voucher-key", 9}, {"digit", 1, true}},
    frames::current({.buffer = 500,
                     .create = ConfigCreate::WriteOnOutput,
                     .missing = missing::kq2_identified(missing::kUsers),
                     .all_slashes = true}),
    work,
    {&rec::ARCHIVO_USUARIOS, &rec::MOVIMIENTO_INVENT, &rec::ARCHIVO_SALDOS, &rec::MAESTRO_ARTICULOS,
     &rec::FACTURA_SERVICIOS, &rec::ARCHIVO_GRUPOS, &rec::ARCHIVO_TRANSACC},
    {answers::record_on(frame_pages::kErrorPage)},
    "Writes a billed voucher's stock movements, replacing those of an earlier run"};
}  // namespace

IPS_MODULE(kVoucherStockIssue)
