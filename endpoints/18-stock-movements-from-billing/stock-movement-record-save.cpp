// stock-movement-record-save: stores the movement lines of one stock
// document.  "datosh" carries the movement header (date, class and number
// of the document, the last line number used, and the header's fields); the
// form fields "LIN-000" and "LIN-001" one line each (article, lot,
// warehouse, the three amounts, two codes).  Each line with an amount takes
// the next line number and becomes one MOVIMIENTO-INVENT record, written
// when no movement carries its document key; a movement on file stays as it
// is.  Answers the outcome of the last line saved, "REG-INVENT WRITE" or
// "REG-INVENT REWRITE", under the identifier of the stock order receipt.
// Each line is committed as it is saved, so that a failure at the second
// leaves the first saved; the request sent again finds it on file.
#include "frame/endpoint.h"
#include "frame/maintain.h"
#include "records/movimiento-invent.h"
#include "routines/stock/stock-rules.h"

namespace {
using namespace ips;
namespace m = rec::movinv;

// An amount of a line: the text as an unsigned whole number, its last 12
// digits as whole units.
Decimal amount(std::string_view text) {
  return Decimal(text_to_unsigned_whole(text).units() % static_cast<__int128>(1000000000000LL), 0);
}

void work(Request& req) {
  NameField name = stock::folder_name(req, req.item("path-piece"), "KQ-MOVINV.DAT");
  File movinv(req, rec::MOVIMIENTO_INVENT, name);
  movinv.open_io();

  Record header(rec::MOVIMIENTO_INVENT);
  header.initialize();
  header.put(m::ARTICULO, req.item("article"));
  header.put(m::LOTE, req.item("lot"));
  header.put(m::FECHA, req.item("date"));
  header.put(m::COD_SUBCOD, req.item("class"));
  header.put(m::NUMERO_DOC, req.item("number"));
  header.put(m::NIT, req.item("nit"));
  header.put(m::REFERENCIA_50, req.item("reference"));
  header.put(m::TIPO_DOC, req.item("document-type"));
  header.put(m::DIGITO_170, req.item("digit-170"));
  header.put(m::DETALLE, req.item("detail"));
  header.put(m::NUM_2, req.item("number-203"));
  header.put(m::NUMERO_244, req.item("number-244"));
  header.put(m::DIGITO_280, req.item("digit-280"));
  header.put(m::NUMERO_281_5, req.item("number-281"));
  header.put(m::TEXTO_286, req.item("text-286"));
  header.put(m::FECHA_2, req.item("date-296"));
  header.put(m::EXT_2, req.item("extension-2280"));
  long long line_number = req.item_number("last-line");

  std::string answer;
  for (const char* field : {"LIN-000", "LIN-001"}) {
    std::string line = req.field(field, 1000);
    if (is_unwritten(line)) continue;
    std::vector<std::string> items = split_items(
        line, {{"mark", 1}, {"article", 18}, {"lot", 9, true}, {"warehouse", 5}, {"amount-5", 18}, {"mark-6", 1},
               {"amount-7", 18}, {"amount-8", 18}, {"code-9", 11}, {"code-10", 2}});
    Decimal qty = amount(items[4]), sale = amount(items[6]), cost = amount(items[7]);
    if (qty.is_zero() && sale.is_zero() && cost.is_zero()) continue;
    line_number = (line_number + 1) % 1000;
    Record mv = header;
    mv.put(m::ALMACEN, items[3]);
    mv.put(m::ARTICULO, items[1]);
    mv.put(m::LOTE, items[2]);
    mv.put(m::SECUENCIA, edit(Decimal::whole(line_number), "ZZZ"));
    mv.set(m::CANTIDAD, qty);
    mv.set(m::VALOR, cost);
    mv.set(m::VLR_VENTA, sale);
    mv.put(m::CENTRO_COSTO, items[8].substr(0, 4));
    mv.put(m::TEXTO_171, items[9]);
    movinv.rec.assign(mv.bytes());
    if (movinv.read(m::kKeyDocumento)) {
      movinv.rewrite_must();  // the stored movement stays as it is
      answer = "REG-INVENT REWRITE";
    } else {
      movinv.rec.assign(mv.bytes());
      movinv.write_must();
      answer = "REG-INVENT WRITE";
    }
    req.commit_writes();  // the line saved: a later failure leaves it so
  }
  movinv.close();
  answer_done_page(req, fit(answer, 100));
}

const Endpoint kStockMovementRecordSave{
    "stock-order-receipt-save",
    {kSessionKey, kCompanyDir, kPathPiece, {"article", 18}, {"lot", 9, true}, {"date", 8}, {"class", 3},
     {"number", 6, true}, {"last-line", 3, true}, {"nit", 10, true}, {"reference", 50}, {"document-type", 6, true},
     {"digit-170", 1, true}, {"detail", 30}, {"number-203", 10, true}, {"number-244", 6, true}, {"digit-280", 1, true},
     {"number-281", 5, true}, {"text-286", 10}, {"date-296", 8}, {"unused", 4}, {"unused", 3, true}, {"extension-2280", 6}},
    frames::current({.buffer = 100,
                     .session_text = "Sesion no valida!",
                     .create = ConfigCreate::WriteOnOutput,
                     .missing = missing::vali(missing::kUser, missing::kUsers)}),
    work,
    {&rec::MOVIMIENTO_INVENT},
    {answers::record_on(frame_pages::kErrorPage)},
    "Stores the stock movements of one document line by line"};
}  // namespace

IPS_MODULE(kStockMovementRecordSave)
