// drug-tariff-save: creates ("7"), modifies ("8") or deletes ("9") the price
// of one drug under one tariff (TABLA-MEDICAMENTOS).  The request gives the
// tariff and article codes, the price, the regulated-price mark, the limit
// value and the minimum and maximum percentages; only the record's existence
// is checked (neither the agreement nor the article).  A create or a modify
// writes the whole record from the request.  Any other action code takes the
// create road, where a key on file meets the write's duplicate key.
//
// The price and the limit value are whole numbers of up to nine digits, the
// percentages of up to two, stored with zero decimals; a value that is not
// such a number is refused with a text naming it, and nothing is written.
#include <optional>

#include "frame/amount_text.h"
#include "frame/endpoint.h"
#include "frame/maintain.h"
#include "records/tabla-medicamentos.h"

namespace {
using namespace ips;
namespace m = rec::tabmed;

enum class Road { Create, Modify, Delete };

// The four numbers of a create or a modify, each checked against its digits.
struct Values {
  Decimal price, limit, minimum, maximum;
};

std::optional<Decimal> number_of(Request& req, std::string_view item, int digits, std::string_view refused) {
  std::optional<Decimal> v = whole_number_text(req.item(item), digits);
  if (!v) req.fail("KQ-2", refused, "ERROR");
  return v;
}

Values values(Request& req) {
  return {*number_of(req, "price", 9, "PRECIO NO VALIDO"), *number_of(req, "limit", 9, "VALOR LIMITE NO VALIDO"),
          *number_of(req, "minimum", 2, "PORCENTAJE MINIMO NO VALIDO"),
          *number_of(req, "maximum", 2, "PORCENTAJE MAXIMO NO VALIDO")};
}

// The whole record: codes, mark and numbers, every other byte blank.  A
// create stores the NUL bytes of the codes and the mark as blanks.
void build(Record& r, const Request& req, const Values& v, bool nul_as_blank) {
  auto text = [&](std::string_view item) {
    std::string t(req.item(item));
    if (nul_as_blank) replace_all(t, '\0', ' ');
    return t;
  };
  r.clear();
  r.put(m::TARIF, text("tariff"));
  r.put(m::ARTICULO, text("article"));
  r.set(m::MONTO, v.price);
  r.put(m::REGUL, text("regulated"));
  r.set(m::VLR_LIMITE, v.limit);
  r.set(m::PORCE_MIN, v.minimum);
  r.set(m::PORCE_MAX, v.maximum);
}

void work(Request& req) {
  File tabla(req, rec::TABLA_MEDICAMENTOS, req.company_name(rec::TABLA_MEDICAMENTOS.default_name));
  tabla.open_io();
  tabla.rec.initialize();
  bool exists = tabla.read_by_key(fit(req.item("tariff"), 2) + fit(req.item("article"), 15));

  std::string_view action = req.item("action");
  Road road = action == "8" ? Road::Modify : action == "9" ? Road::Delete : Road::Create;
  bool refused = action == "7" ? exists : (road != Road::Create && !exists);
  if (refused) {
    tabla.close();
    req.fail("KQ-2", action == "7" ? "00" : "01", "ERROR");
  }

  const char* done = "REGISTRO ELIMINADO";
  if (road == Road::Delete) {
    tabla.erase_must();
  } else {
    Values v = values(req);  // a refused value leaves the file closed as the request unwinds
    build(tabla.rec, req, v, road == Road::Create);
    if (road == Road::Create) {
      if (!tabla.write()) tabla.check(files::status::kDuplicate);
      done = "REGISTRO CREADO";
    } else {
      tabla.rewrite_must();
      done = "REGISTRO MODIFICADO";
    }
  }
  tabla.close();
  answer_done_page(req, "00|" + fit(done, 30));
}

const Endpoint kDrugTariffSave{
    "drug-tariff-save",
    {kSessionKey, kCompanyDir, kPathPiece, {"action", 1}, {"tariff", 2}, {"article", 15}, {"price", 100},
     {"regulated", 1}, {"limit", 100}, {"minimum", 100}, {"maximum", 100}},
    frames::current({.session_equal = true,
                     .create = ConfigCreate::WriteOnOutput,
                     .missing = missing::kq2(missing::kUser, missing::kUsers),
                     .all_slashes = true,
                     .description_names = true}),
    work,
    {&rec::TABLA_MEDICAMENTOS},
    {answers::record_on(frame_pages::kErrorPage)},
    "Creates, changes or deletes one drug-tariff entry"};
}  // namespace

IPS_MODULE(kDrugTariffSave)
