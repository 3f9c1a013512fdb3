// voucher-stock-issue-undo: undoes the stock issue of one inventory voucher
// (class 0).  Its document ("12" for a voucher of returns, the voucher's
// issue code for one of issues, then "1" and the voucher number) keeps its
// first movement annulled (quantity and values zero, "ANULAD") and loses the
// others; after each change stock-posting-old-D settles that movement's
// item-day.  Answers the list line "PROCESO TERMINADO" in double quotes, or
// the first settle that failed, once every movement has been handled.
#include <optional>

#include "frame/endpoint.h"
#include "vouchers/voucher_file.h"
#include "records/archivo-grupos.h"
#include "records/archivo-saldos.h"
#include "records/archivo-transacc.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "records/movimiento-invent.h"
#include "routines/stock/stock-posting-old-d-item-day-settle.h"
#include "routines/stock/stock-rules.h"

namespace {
using namespace ips;
namespace m = rec::movinv;

void work(Request& req) {
  std::string key(req.item("voucher-key"));
  std::string piece(req.item("path-piece"));
  NameField movements_name = stock::folder_name(req, piece, "KQ-MOVINV.DAT");
  // A folder or company directory that leaves the company's folder names no
  // file: answered as missing before any data file is opened.
  if (movements_name.refused()) req.fail("35  ", movements_name.field(), req.identifier());
  stock::Company company = stock::read_company(req, req.company_name(rec::ARCHIVO_USUARIOS.default_name), false);

  routines::StockPostingBlock block;
  block.set_server(req.server_name(30).field());
  block.set_directory("\\" + std::string(req.company_dir()));
  block.set_piece(piece);

  File facturas(req, rec::FACTURA_SERVICIOS, voucher_file_name(req, key));
  facturas.open_input();
  facturas.rec.clear();
  if (!facturas.read_by_key(key)) req.fail_kq1("01");
  facturas.close();
  if (digit_value(facturas.rec.get(rec::factura_servicios::CL)[0]) != 0)
    req.fail_kq1("COMPROBANTE NO CORRESPONDE A INVENTARIOS");
  std::string_view kind = facturas.rec.get(rec::factura_servicios::TIPO_DR);
  std::string code;
  if (kind == "2") {
    code = "12";
  } else if (kind == "1") {
    code = stock::issue_code(key, company, false);
  } else {
    req.fail_kq1("COMPROBANTE NO VALIDO");
  }

  File movements(req, rec::MOVIMIENTO_INVENT, movements_name);
  movements.open_io();
  std::string prefix = code + "1" + key.substr(3, 6);
  movements.rec.clear();
  movements.rec.put(m::DOCUMENTO_PREFIJO, prefix);
  bool first = true;
  std::optional<std::pair<std::string, std::string>> failure;
  if (movements.start(m::kKeyDocumento, Relation::GreaterEqual, 9)) {
    while (movements.next()) {
      Record& mv = movements.rec;
      if (mv.get(m::DOCUMENTO_PREFIJO) != prefix) break;
      std::string item(mv.get(m::ITEM_DIA));
      if (first) {
        mv.set(m::CANTIDAD, 0);
        mv.set(m::VALOR, 0);
        mv.set(m::VLR_VENTA, 0);
        mv.put(m::TIPO_DOC, "ANULAD");
        movements.rewrite_must();
        first = false;
      } else {
        movements.erase_must();
      }
      // A lot of blanks or NUL bytes is settled as lot zero.
      if (is_unwritten(std::string_view(item).substr(23, 9))) item.replace(23, 9, "000000000");
      item[31] = as_digit(item[31]);
      block.reset();
      block.set_item_day(item);
      routines::STOCK_POSTING_OLD_D(req, block, false);
      // A settle that fails does not stop the reversal; the first one is answered.
      if (stock::failed(block.return_code()) && !failure)
        failure.emplace(block.return_code(), block.file_message());
    }
  }
  movements.close();
  if (failure) req.fail(failure->first + "  ", failure->second, req.identifier());
  req.line("\"PROCESO TERMINADO\"");
  req.end_list();
}

const Endpoint kVoucherStockIssueUndo{
    "voucher-stock-issue-undo",
    {kSessionKey, kCompanyDir, kPathPiece, {"voucher-key", 9}},
    frames::current({.missing = missing::vali(), .all_slashes = true, .description_names = true}),
    work,
    {&rec::ARCHIVO_USUARIOS, &rec::FACTURA_SERVICIOS, &rec::MOVIMIENTO_INVENT, &rec::ARCHIVO_GRUPOS,
     &rec::ARCHIVO_TRANSACC, &rec::ARCHIVO_SALDOS, &rec::MAESTRO_ARTICULOS},
    {answers::kList},
    "Undoes the stock issue of one billed service voucher"};
}  // namespace

IPS_MODULE(kVoucherStockIssueUndo)
