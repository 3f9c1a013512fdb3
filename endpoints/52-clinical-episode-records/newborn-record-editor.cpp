// newborn-record-editor: the births of a delivery voucher (ARCHIVO-
// NACIMIENTOS, one record under the voucher's key), by the action item:
//   - any action but "2" lists them: the voucher must be on file; its birth
//     record is made from it on the first list (the voucher's key, date,
//     invoice and patient as the mother, every other field empty) and the
//     record is answered as the JSON list "NACIMIENTOS": the birth-level
//     fields, then the newborns of entries 1 to 4 whose weight is above
//     zero, then an empty closing newborn;
//   - "2" saves them: the birth-level fields from "datosh" and up to four
//     newborns from the form fields "LIN-001" to "LIN-004" (the n-th field
//     present fills entry n, so a missing field leaves no gap) over the
//     stored record, whose key, date, invoice and mother stay.  The whole
//     newborn table is replaced: places the request does not fill are empty.
// Stamps are stored as the request sends them, not taken from the clock.
// A first list that meets the record written meanwhile by a concurrent one
// answers that record.  The record is read under the update open and
// rewritten through the same handle.
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-nacimientos.h"
#include "records/factura-servicios.h"
#include "vouchers/voucher_file.h"

namespace {
using namespace ips;
namespace n = rec::nacimientos;
namespace f = rec::factura_servicios;

constexpr const char* kIdentifier = "newborn-record-editor";
constexpr int kListed = 4;  // the fifth entry is never filled nor listed

// The items of a "LIN-" field, in order, and the entry fields they fill.
struct NewbornItem {
  Item item;
  Field (*field)(int);
};
const NewbornItem kNewbornItems[] = {
    {{"HORA_NAC", 4}, n::HORA_NAC},         {{"SEXO_NAC", 1}, n::SEXO_NAC},
    {{"PESO_NAC", 4, true}, n::PESO_NAC},   {{"TALLA_NAC", 2, true}, n::TALLA_NAC},
    {{"DIAG_NAC", 4}, n::DIAG_NAC},         {{"APGAR_NAC", 2, true}, n::APGAR_NAC},
    {{"CAUSAM_NAC", 4}, n::CAUSAM_NAC},     {{"FECHAM_NAC", 8}, n::FECHAM_NAC},
    {{"HORAM_NAC", 4}, n::HORAM_NAC},
};

JsonElement birth(const Record& b) {
  JsonElement e;
  e.pair("GESTAC", b, n::GESTAC).pair("CONTROL", b, n::CONTROL).pair("FECHAMUERTE", b, n::FECHAMUERTE);
  e.pair("CAUSAMUERTE", b, n::CAUSAMUERTE).pair("FECHACRE", b, n::FECHACRE).pair("OPERCRE", b, n::OPERCRE);
  e.pair("FECHAMOD", b, n::FECHAMOD).pair("OPERMOD", b, n::OPERMOD);
  return e;
}

JsonElement newborn(const Record& b, int k) {
  // The weight right-aligned, its leading zeros blank.
  const std::string weight = b.num(n::PESO_NAC(k)).is_zero() ? "    " : edit(b.num(n::PESO_NAC(k)), "ZZZ9");
  JsonElement e;
  e.pair("HORA_NAC", b, n::HORA_NAC(k)).pair("SEXO_NAC", b, n::SEXO_NAC(k)).pair("PESO_NAC", weight, 4);
  e.pair("TALLA_NAC", b, n::TALLA_NAC(k)).pair("DIAG_NAC", b, n::DIAG_NAC(k)).pair("APGAR_NAC", b, n::APGAR_NAC(k));
  e.pair("FECHAM_NAC", b, n::FECHAM_NAC(k)).pair("CAUSAM_NAC", b, n::CAUSAM_NAC(k));
  e.pair("HORAM_NAC", b, n::HORAM_NAC(k));
  return e;
}

// The voucher's birth record as the first list makes it.
void make_birth(Record& b, const Record& voucher) {
  b.initialize();
  b.put(n::LLAVE, voucher.get(f::LLAVE));
  b.put(n::FECHA, voucher.get(f::FECHA));
  b.put(n::CUENTA, voucher.get(f::FACTURA));
  b.put(n::ID_MADRE, voucher.get(f::ID_HISTORIA));
}

void list(Request& req) {
  File births(req, rec::ARCHIVO_NACIMIENTOS, req.company_name(rec::ARCHIVO_NACIMIENTOS.default_name));
  births.open_input();
  File vouchers(req, rec::FACTURA_SERVICIOS, single_voucher_file_name(req));
  vouchers.open_input();
  if (!vouchers.read_by_key(req.item("voucher-key"))) req.fail("KQ-1", "01", "COMPROBANTE");
  std::string_view key = vouchers.rec.get(f::LLAVE);
  req.line("{\"NACIMIENTOS\":[");
  if (!births.read_by_key(key)) {
    births.close();
    births.open_io();
    make_birth(births.rec, vouchers.rec);
    births.write();  // false: a concurrent first list wrote it; it is shown as stored
    births.close();
    births.open_input();
    if (!births.read_by_key(key)) births.check(files::status::kNotFound);
  }
  const Record& b = births.rec;
  req.line(birth(b).pairs());
  req.line(",\"TABLA_NACI\":[");
  for (int k = 1; k <= kListed; ++k)
    if (!b.num(n::PESO_NAC(k)).is_zero()) req.line(newborn(b, k).text(','));
  Record empty(rec::ARCHIVO_NACIMIENTOS);
  empty.initialize();
  req.line(newborn(empty, 1).closed());
  req.line("]");
  req.line("}]}");
  births.close();
  req.end_list();
}

void save(Request& req) {
  // The request's newborn table: five empty places, filled from the LIN
  // fields the request carries, in order.
  Record table(rec::ARCHIVO_NACIMIENTOS);
  table.initialize();
  std::vector<Item> items;
  for (const NewbornItem& i : kNewbornItems) items.push_back(i.item);
  int found = 0;
  for (int k = 1; k <= kListed; ++k) {
    std::optional<std::string> lin = req.field_if("LIN-" + digits(k, 3), 1000);
    if (!lin) continue;
    ++found;
    // The items the field carries fill the leading fields of the place; the
    // others keep the empty place's values.
    const std::vector<std::string> values = split_items(*lin, items);
    const size_t carried = split_pieces(*lin, items.size()).size();
    for (size_t i = 0; i < carried; ++i) table.put(kNewbornItems[i].field(found), values[i]);
  }

  File births(req, rec::ARCHIVO_NACIMIENTOS, req.company_name(rec::ARCHIVO_NACIMIENTOS.default_name));
  births.open_io();
  if (!births.read_by_key(req.item("voucher-key"))) req.fail_kq1("01");
  Record& b = births.rec;
  for (const Field& x : {n::GESTAC, n::CONTROL, n::CAUSAMUERTE, n::FECHAMUERTE, n::FECHACRE, n::OPERCRE,
                         n::FECHAMOD, n::OPERMOD})
    b.put(x, req.item(x.name));
  b.put(n::TABLA_NACI, table.get(n::TABLA_NACI));
  births.rewrite_must();
  req.line("\"" + std::string(req.item("voucher-key")) + "\"");
  req.end_list();
}

void work(Request& req) {
  if (req.item("action") == "2") return save(req);
  list(req);
}

const Endpoint kNewbornRecordEditor{
    kIdentifier,
    {kSessionKey, kCompanyDir, kPathPiece, {"action", 1}, {"voucher-key", 9}, {"GESTAC", 2, true},
     {"CONTROL", 1, true}, {"CAUSAMUERTE", 4}, {"FECHAMUERTE", 8}, {"OPERCRE", 4}, {"FECHACRE", 8, true},
     {"OPERMOD", 4}, {"FECHAMOD", 8, true}},
    frames::kCompanyDescribedAllSlashes,
    work,
    {&rec::ARCHIVO_NACIMIENTOS, &rec::FACTURA_SERVICIOS},
    {answers::kList},
    "Serves the screen on which the newborns of a delivery are recorded"};

}  // namespace

IPS_MODULE(kNewbornRecordEditor)
