// care-package-edit: the form of the company's integral care packages
// (ARCHIVO-PAQUETE-INTEG).  Mode "2" saves the package from the form: its
// key, observation and value from "datosh", its items from the form fields
// "LIN-001" to "LIN-200" that the request carries, in line order, into the
// entries from the first without gaps; "7" creates, "8" replaces the whole
// package, "9" deletes it, and any other code changes nothing.  Every other
// mode answers the package: its observation and value and the entries 1 to
// 20 of non-zero quantity, each with the name of its article (type 0) or its
// procedure, fifty "*" for a code that neither master holds.
#include <optional>

#include "frame/amount_text.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "frame/maintain.h"
#include "records/archivo-cups.h"
#include "records/archivo-paquete-integ.h"
#include "records/maestro-articulos.h"

namespace {
using namespace ips;
namespace p = rec::paquete;

constexpr int kItemsShown = 20;
constexpr size_t kLineWidth = 500;
constexpr size_t kDescription = 50;

NameField package_file(const Request& req) { return req.company_name(rec::ARCHIVO_PAQUETE_INTEG.default_name); }

// ---- the answer ----------------------------------------------------------------

std::string description(File& cups, File& articulos, const Record& r, int n) {
  if (r.whole(p::TIPO(n)) == 0) {
    if (articulos.read_by_key("0" + r.str(p::ITEM_COD(n)))) return articulos.rec.str(rec::maesart::ART_DESCRIPCION);
  } else if (cups.read_by_key(r.str(p::ITEM_COD(n)).substr(0, 12))) {
    return cups.rec.str(rec::cups::DESCRIP).substr(0, kDescription);
  }
  return std::string(kDescription, '*');
}

void answer_package(Request& req) {
  File paquetes(req, rec::ARCHIVO_PAQUETE_INTEG, package_file(req));
  File cups(req, rec::ARCHIVO_CUPS, req.data_name(rec::ARCHIVO_CUPS.default_name));
  File articulos(req, rec::MAESTRO_ARTICULOS, req.company_name(rec::MAESTRO_ARTICULOS.default_name));
  paquetes.open_input();
  cups.open_input();
  articulos.open_input();

  JsonList list = JsonList::opened_with(req, "{\"PAQINTEGRAL\":[", {.line_width = kLineWidth});
  if (!paquetes.read_by_key(req.item("package-key"))) req.fail_kq1("01");
  const Record& r = paquetes.rec;
  list.send(JsonElement()
                .pair("OBSERVACION", r, p::OBSERVACION)
                .pair("VALOR", r, p::VALOR)
                .literal(",\"TAB_PAQINT\":[")
                .pairs());
  for (int n = 1; n <= kItemsShown; ++n) {
    if (r.whole(p::CANTIDAD(n)) == 0) continue;  // blanks and NUL bytes read as zero too
    list.add(JsonElement()
                 .pair("ITEM", digits(n, 3), 3)
                 .pair("TIPO", r, p::TIPO(n))
                 .pair("CLASE", r, p::CLASE(n))
                 .pair("CANTIDAD", r, p::CANTIDAD(n))
                 .pair("ARTICULO", r, p::ITEM_COD(n))
                 .pair("DESCRIPCION", description(cups, articulos, r, n), kDescription));
  }
  list.send("{\"ITEM\":\"\",\"TIPO\":\"\",\"CANTIDAD\":\"\"}]}]}");
  paquetes.close();
  cups.close();
  articulos.close();
  req.end_list();
}

// ---- the save ------------------------------------------------------------------

// The value as typed ("$1,500,000", "1500.75"): its first 11 characters read
// as a money amount, the fraction and the sign dropped; a text that is no
// amount is zero.
Decimal typed_value(std::string_view text) {
  std::optional<Decimal> v = money_text(text.substr(0, 11), 0);
  return v ? v->abs() : Decimal();
}

// The package as the form gives it, built on the record area.
void build_package(Request& req, Record& r) {
  p::Builder package(r, req.item("package-key"), req.item("observation"), typed_value(req.item("value")), p::kItems);
  for (int line = 1; line <= p::kItems; ++line)
    if (std::optional<std::string> item = req.field_if("LIN-" + digits(line, 3), 1000)) package.add(*item, true);
}

void save_package(Request& req) {
  File paquetes(req, rec::ARCHIVO_PAQUETE_INTEG, package_file(req));
  paquetes.open_io();
  const std::string_view action = req.item("action");
  const std::string_view key = req.item("package-key");
  if (action == "7" || action == "8" || action == "9") {
    switch (save_record(paquetes, save_action(action), key, [&](Record& r) { build_package(req, r); })) {
      case SaveResult::Exists: req.fail_kq1("00");
      case SaveResult::Missing: req.fail_kq1("01");
      case SaveResult::Done: break;
    }
  } else if (!paquetes.read_by_key(key)) {
    req.fail_kq1("01");  // any other code changes nothing, and needs the package
  }
  paquetes.close();
  req.line("\"PROCESO TERMINADO\"");
  req.end_list();
}

void work(Request& req) {
  if (req.item("mode") == "2")
    save_package(req);
  else
    answer_package(req);
}

const Endpoint kCarePackageEdit{"care-package-edit",
                                {kSessionKey, kCompanyDir, kPathPiece, {"mode", 1}, {"package-key", 15},
                                 {"action", 1}, {"observation", 60}, {"value", 11}},
                                frames::current({.create = ConfigCreate::WriteOnUpdate,
                                                 .missing = missing::kq2_identified(),
                                                 .description_names = true}),
                                work,
                                {&rec::ARCHIVO_PAQUETE_INTEG, &rec::ARCHIVO_CUPS, &rec::MAESTRO_ARTICULOS},
                                {answers::kList},
                                "Serves the form of integral-care packages"};
}  // namespace

IPS_MODULE(kCarePackageEdit)
