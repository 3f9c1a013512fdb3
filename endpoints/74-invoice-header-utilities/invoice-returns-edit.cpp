// invoice-returns-edit: the invoices sent back by payers (ARCHIVO-DEVOLNUM).
// "paso" "1" answers the next return number, "2" the last one given (the
// highest number up to "999999"; numbers holding other than digits are
// passed over; the next after "999999" is "000000"); nothing is reserved.
// Any other step saves the posted "registro" (thirteen items) by the action
// of "novedad": "7" creates a number that is absent, "8" modifies one that
// is present, "9" deletes it; any other action creates an absent number and
// changes nothing of a present one.  The number is checked by "llave" and
// written by the record's first item, as the screen sends both the same.
// Of two creates of one number at once the second is refused.
#include <string>

#include "frame/amount_text.h"
#include "frame/endpoint.h"
#include "records/archivo-devolnum.h"
#include "records/archivo-motivos-glosa.h"
#include "records/archivo-numeracion.h"

namespace {
using namespace ips;
namespace d = rec::devolnum;

constexpr const char* kIdentifier = "invoice-returns-edit";

// The text of a named field up to its first "|", at `width`.
std::string first_item(const std::string& value, size_t width) {
  return fit(std::string_view(value).substr(0, value.find('|')), width);
}

// The highest return number of digits up to "999999", or nothing.
std::optional<std::string> highest_number(File& devolnum) {
  devolnum.rec.initialize();
  devolnum.rec.put(d::NUMERO, "999999");
  if (!devolnum.start(0, Relation::LessEqual)) return std::nullopt;
  while (devolnum.previous())
    if (all_digits(devolnum.rec.get(d::NUMERO))) return devolnum.rec.str(d::NUMERO);
  return std::nullopt;
}

void number_query(Request& req, File& devolnum, bool next) {
  const std::optional<std::string> highest = highest_number(devolnum);
  if (!highest) {
    req.line(next ? "{\"NRO\":\"000001\"}" : "{\"NRO\":\"000000\"}");
  } else {
    req.line("{\"NRO\":\"");
    req.line(next ? digits((std::stoll(*highest) + 1) % 1000000, 6) : *highest);
    req.line("\"}");
  }
}

// "registro" split into a fresh work copy: thirteen items, the amount by the
// money-text rule (16 characters, two decimals, twelve whole digits).
Record work_copy(const std::string& registro) {
  Record w(rec::ARCHIVO_DEVOLNUM);
  w.initialize();
  const Field order[] = {d::NUMERO,      d::FACTURA, d::FECHA,     d::HORA,       d::REMITE,
                         d::CONCEPTO,    d::DESCRIPCION, d::VALOR, d::FECHA_ENTREGA, d::PERSONA,
                         d::OPER_CREA,   d::FECHA_MODI,  d::OPER_MODI};
  std::string amount(16, ' ');
  const std::vector<std::string_view> items = split_pieces(std::string_view(registro).substr(0, 1024), 13);
  for (size_t i = 0; i < items.size(); ++i) {
    const Field& f = order[i];
    if (i == 4 || i == 5)
      w.set(f, text_to_unsigned_whole(items[i]));
    else if (i == 7)
      amount = fit(items[i], 16);
    else
      w.put(f, items[i]);
  }
  w.set(d::VALOR, kept_in(money_text(amount, 2).value_or(Decimal()), 14, 2));
  return w;
}

void save(Request& req, File& devolnum, const std::string& key, const std::string& action) {
  const std::optional<std::string> registro = req.field_if("registro");
  if (!registro) req.fail("KQ-1", "REGISTRO NO DEFINIDO", kIdentifier);
  const Record w = work_copy(*registro);
  devolnum.close();
  devolnum.open_io();
  const bool present = devolnum.read_by_key(key);
  if (!present && (action == "8" || action == "9")) req.fail_kq1("01");
  if (present && action == "7") req.fail_kq1("00");
  if (!present) {
    devolnum.rec.assign(w.bytes());
    devolnum.write_must();
  } else if (action == "8") {
    devolnum.rec.assign(w.bytes());
    devolnum.rewrite_must();
  } else if (action == "9") {
    devolnum.erase_must();
  }
  req.line("\"PROCESO TERMINADO\"");
}

void work(Request& req) {
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  File motivos(req, rec::ARCHIVO_MOTIVOS_GLOSA, req.data_name(rec::ARCHIVO_MOTIVOS_GLOSA.default_name));
  File devolnum(req, rec::ARCHIVO_DEVOLNUM, req.company_name(rec::ARCHIVO_DEVOLNUM.default_name));
  for (File* f : {&numeracion, &motivos, &devolnum}) f->open_input();
  const std::string step = first_item(req.field_if("paso").value_or(""), 1);
  if (step == "1" || step == "2") {
    number_query(req, devolnum, step == "1");
  } else {
    const std::optional<std::string> llave = req.field_if("llave");
    if (!llave) req.fail("KQ-1", "LLAVE DE DEVOLUCION INVALIDA", kIdentifier);
    const std::optional<std::string> novedad = req.field_if("novedad");
    if (!novedad) req.fail("KQ-1", "NOVEDAD NO DEFINIDA", kIdentifier);
    save(req, devolnum, first_item(*llave, 6), first_item(*novedad, 1));
  }
  for (File* f : {&numeracion, &motivos, &devolnum}) f->close();
  req.end_list();
}

const Endpoint kEdit{kIdentifier,
                     {kSessionKey, kCompanyDir, kPathPiece},
                     frames::kSessionEqualCompanyCreatedKq2Described,
                     work,
                     {&rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_MOTIVOS_GLOSA, &rec::ARCHIVO_DEVOLNUM},
                     {answers::kList},
                     "Records that a payer sent an invoice back"};

}  // namespace

IPS_MODULE(kEdit)
