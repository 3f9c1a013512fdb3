// stock-movement-exists-check: tells whether the stock movements of one
// service voucher are on file (routines/stock/stock-movement-exists-check.h), in
// the document number layout of this endpoint.  Answers "00|1" (found) or
// "01|0" through the error page's template with "statuscode" "00".  Its file
// errors carry the identifier of its older build as detail.
#include "frame/endpoint.h"
#include "frame/maintain.h"
#include "routines/stock/stock-movement-exists-check.h"
#include "routines/stock/stock-rules.h"
#include "records/archivo-usuarios.h"
#include "records/movimiento-invent.h"

namespace {
using namespace ips;

constexpr std::string_view kOld = "stock-movement-exists-check-old";

void work(Request& req) {
  std::string key(req.item("voucher-key"));
  NameField company = req.company_name(rec::ARCHIVO_USUARIOS.default_name);
  NameField movements = stock::folder_name(req, req.item("path-piece"), "KQ-MOVINV.DAT");
  if (movements.refused()) req.fail("35  ", movements.field(), kOld);
  char found = ' ';
  bool any = false;
  try {
    any = stock::movements_exist(req, company, movements, key, stock::request_document_number(key.substr(3, 6)), true,
                                 &found);
  } catch (const RoutineFailure& f) {  // its file errors name the older build
    req.fail(std::string(f.status.str()) + "  ", f.name, kOld);
  }
  answer_done_page(req, std::string(any ? "00" : "01") + "|" + found);
}

const Endpoint kStockMovementExistsCheck{
    "stock-movement-exists-check",
    {kSessionKey, kCompanyDir, kPathPiece, {"voucher-key", 9}},
    frames::current({.buffer = 100,
                     .create = ConfigCreate::WriteOnOutput,
                     .missing = missing::kq2_identified(missing::kUsers),
                     .frame_detail = kOld}),
    work,
    {&rec::ARCHIVO_USUARIOS, &rec::MOVIMIENTO_INVENT},
    {answers::record_on(frame_pages::kErrorPage)},
    "Tells whether a voucher's stock movements exist"};
}  // namespace

IPS_MODULE(kStockMovementExistsCheck)
