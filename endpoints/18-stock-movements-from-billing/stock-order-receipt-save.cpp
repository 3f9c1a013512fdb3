// stock-order-receipt-save: single steps of the capture of a stock document.
//   "1 " (and any code but the others): the next document number of a
//        transaction type, with the station's location number.  The number
//        is taken from the type's document counter (a movement record of
//        document key "999", "999999" and the type; made when missing) under
//        the counter's record lock and stored back in it, so that no two
//        requests are given one number; a number some movement carries
//        already is answered "KQ-2" / "40", the counter committed past it
//        first, so that the next request gets the one after it.
//   "5 ": stores an article's national drug code (CUM) when it has none.
//   "6 ": makes sure the balance record of a warehouse, article and lot
//        exists in "\CONTROL\" or a month folder ("/ENE/" ...), answering
//        the quantity received and issued up to a day.
//   "3 ", "4 ": only the close of that step, which answers "42".
// Every answer goes through the error page's template.
#include "frame/endpoint.h"
#include "frame/maintain.h"
#include "frame/paths.h"
#include "records/archivo-printer.h"
#include "records/archivo-saldos.h"
#include "records/archivo-transacc.h"
#include "records/maestro-articulos.h"
#include "records/movimiento-invent.h"
#include "routines/stock/stock-rules.h"

namespace {
using namespace ips;
namespace m = rec::movinv;
namespace s = rec::saldos;

std::vector<std::string> pieces(Request& req, const std::vector<Item>& items) {
  std::string data(req.item("data"));
  replace_all(data, '$', '|');
  return split_items(data, items);
}

// The station's location number from its settings file.
std::string location(Request& req, long long station) {
  NameField name = req.server_name(100);
  if (station == 0) {
    name.append(rec::ARCHIVO_PRINTER.default_name);
  } else {
    name.append("\\PROG\\DATOS\\PRINTER-XXX.ZLT");
    name.fill("XXX", digits(station, 3));
  }
  File printer(req, rec::ARCHIVO_PRINTER, name);
  printer.open_input();
  printer.rec.clear();
  printer.read_line(nullptr);
  std::string where = printer.rec.str(rec::printer::UBICACION);
  printer.close();
  return where;
}

void next_number(Request& req) {
  std::vector<std::string> p = pieces(req, {{"station", 3, true}, {"unused", 4, true}, {"type", 3}, {"unused-6", 6}});
  std::string where = location(req, read_unsigned(p[0].data(), 3, 0).to_int());
  std::string type = p[2];
  File transacc(req, rec::ARCHIVO_TRANSACC, req.company_name(rec::ARCHIVO_TRANSACC.default_name));
  transacc.open_input();
  NameField name = stock::folder_name(req, req.item("path-piece"), "KQ-MOVINV.DAT");
  File counter(req, rec::MOVIMIENTO_INVENT, name);
  if (name.refused() || !counter.open_io_or_missing()) {
    transacc.close();
    answer_done_page(req, std::string(100, ' '));
    return;
  }
  // The counter, read for update: its lock is held until the new number is
  // stored in it.
  auto read_counter = [&] {
    counter.rec.initialize();
    counter.rec.put(m::DOCUMENTO, "999999999" + type);
    return counter.read(m::kKeyDocumento);
  };
  if (!read_counter()) {
    counter.rec.initialize();
    counter.rec.put(m::DOCUMENTO, "999999999" + type);
    counter.rec.put(m::TIPO_DOC, "");
    counter.write();  // another request may have made it meanwhile
    read_counter();
  }
  std::string last(counter.rec.get(m::TIPO_DOC));
  if (!all_digits(last)) last = "000000";
  std::string fresh = digits((read_unsigned(last.data(), 6, 0).to_int() + 1) % 1000000, 6);
  std::string text(counter.rec.get(m::REFERENCIA_50));
  counter.rec.put(m::TIPO_DOC, fresh);
  counter.rewrite_must();

  File taken(req, rec::MOVIMIENTO_INVENT, name);
  taken.open_input();
  taken.rec.clear();
  taken.rec.put(m::DOCUMENTO_PREFIJO, type + fresh);
  bool used = taken.start(m::kKeyDocumento, Relation::Equal, 9);
  taken.close();
  counter.close();
  transacc.close();
  if (used) {
    // The number stays given: the refusal takes back nothing of the counter.
    req.commit_writes();
    req.fail("KQ-2", "40", req.identifier());
  }
  answer_done_page(req, fit(join({fit(type, 3), fresh, last, fit(text, 50), fit(where, 2), "001"}), 100));
}

void drug_code(Request& req) {
  namespace a = rec::maesart;
  std::vector<std::string> p = pieces(req, {{"cum", 15}, {"article", 18}});
  File articles(req, rec::MAESTRO_ARTICULOS, req.company_name(rec::MAESTRO_ARTICULOS.default_name));
  articles.open_io();
  articles.rec.clear();
  std::string answer;
  if (!articles.read_by_key(p[1])) {
    answer = "LLAVE ARTICULO INVALIDA";
  } else if (is_unwritten(articles.rec.get(a::CUM_ART)) && !is_blank(p[0])) {
    articles.rec.put(a::CUM_ART, p[0]);
    articles.rewrite_must();
    answer = "CUM-W REWRITE EXITOSAMENTE";
  } else {
    answer = "YA EXISTE CUM-ART O CUM-W ESTA VACIA";
  }
  articles.close();
  answer_done_page(req, fit(answer, 100));
}

// "6 ": the balance record, made when missing; the quantity up to a day.
// "3 ", "4 ": only its close, of a file never opened.
void balance_step(Request& req, bool whole) {
  std::vector<std::string> p = pieces(req, {{"warehouse", 5}, {"article", 18}, {"lot", 9}, {"day", 2}});
  std::string piece(req.item("path-piece"));
  NameField name = req.company_root();
  File saldos(req, rec::ARCHIVO_SALDOS, name);
  if (whole) {
    if (stock_month_folder(piece)) {
      saldos.name.append_path_item(piece);
      saldos.name.append("KQ-SALDO.DAT");
    } else {
      saldos.name.append(rec::ARCHIVO_SALDOS.default_name);
    }
  }
  std::string text;
  Decimal total = Decimal::whole(0);
  if (whole) {
    saldos.open_io();
    std::string lot = fit(p[2], 9);
    lot[8] = as_digit(lot[8]);
    saldos.rec.initialize();
    saldos.rec.put(s::LLAVE, fit(p[0], 5) + fit(p[1], 18) + lot);
    Record fresh = saldos.rec;
    if (!saldos.read()) {
      saldos.rec.assign(fresh.bytes());
      saldos.write_must();
      text = "INVALID KEY SALDOS, GRABA |";
    } else {
      text = "LLAVE CORRECTA, NO GRABA |";
      // Days beyond the month are not summed: the table's last entry is the
      // balance brought forward.
      long long days = std::min<long long>(read_unsigned(p[3].data(), 2, 0).to_int(), s::kDays);
      for (int d = 1; d <= days; ++d) {
        if (d == 1) total = total + saldos.rec.num(s::CANT_ENTRADA(s::kBroughtForward));
        // The quantity issued is taken from the stock, not added to it.
        total = total + saldos.rec.num(s::CANT_ENTRADA(d)) - saldos.rec.num(s::CANT_SALIDA(d));
      }
    }
  }
  std::string area = fit(text, 100);
  char digits14[14];
  move_unsigned(digits14, 14, 2, total);
  size_t at = area.find(std::string(14, ' '));
  if (at != std::string::npos) area.replace(at, 14, digits14, 14);
  saldos.check(saldos.is_open() ? files::status::kOk : files::status::kNotOpen);
  saldos.close();
  answer_done_page(req, area);
}

void work(Request& req) {
  std::string_view op = req.item("operation");
  if (op == "5 ") return drug_code(req);
  if (op == "6 ") return balance_step(req, true);
  if (op == "3 " || op == "4 ") return balance_step(req, false);
  next_number(req);
}

const Endpoint kStockOrderReceiptSave{
    "stock-order-receipt-save",
    {kSessionKey, kCompanyDir, kPathPiece, {"operation", 2}, {"data", 100}},
    frames::current({.buffer = 100,
                     .create = ConfigCreate::WriteOnOutput,
                     .missing = missing::vali(missing::kUser, missing::kUsers)}),
    work,
    {&rec::ARCHIVO_PRINTER, &rec::ARCHIVO_TRANSACC, &rec::MOVIMIENTO_INVENT, &rec::MAESTRO_ARTICULOS,
     &rec::ARCHIVO_SALDOS},
    {answers::record_on(frame_pages::kErrorPage)},
    "Stores a stock order receipt with its balance step"};
}  // namespace

IPS_MODULE(kStockOrderReceiptSave)
