// tariff-increase-apply: raises by a percentage the fixed-value amounts
// (liquidation form 3) of one tariff's entries in ARCHIVO-TABLAS, of every
// service group ("**") or of one, and lists every entry of the tariff and
// group as the JSON list "INCREMENTO": its codes, description and form, the
// amount before, the result in rounding multiples and the amount after.
// New amounts are whole hundreds, or whole pesos ending in 0 or 5 in the
// tariff "IS".  The tariff "99" walks on to the end of the file.
//
// An entry that is not raised (another form, or a result beyond its nine
// digits) is listed with a zero result and its amount unchanged.
#include "endpoints/06-tariff-table-editing/tariff-raise.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-tablas.h"

namespace {
using namespace ips;
namespace t = rec::tablas;

// One 214-character entry line.
struct Line {
  std::string status = "  ";
  std::string group = "  ";
  std::string description = std::string(30, ' ');
  std::string tariff = "  ";
  std::string service = std::string(12, ' ');
  std::string form = " ";
  std::string amount = std::string(14, '0');
  std::string result = std::string(9, '0');
  std::string raised = std::string(14, '0');
  char separator = ' ';

  std::string text() const {
    return JsonElement(Values::AsStored)
        .pair("ESTADO", status)
        .pair("GRSERTAB", group, {.after_colon = 1})
        .pair("DESCRIPTAB", description)
        .pair("CODTAB", tariff, {.after_colon = 1})
        .pair("CODSERTAB", service)
        .pair("FORMA_LIQ", form)
        .pair("MONTO", amount)
        .pair("RESULTADO", result)
        .pair("MONTODES", raised)
        .text(separator);
  }
};

// The description as listed: its "*" (a marked entry's first) and NUL bytes
// shown as blanks.
std::string listed_description(std::string_view stored) {
  std::string d(stored);
  replace_all(d, '*', ' ');
  return json_text(d);
}

void work(Request& req) {
  const std::string tariff(req.item("tariff"));
  const std::string group(req.item("group"));
  const Decimal percent = read_unsigned(req.item("percent").data(), 4, 2);
  const int multiple = tariff::rounding_multiple(tariff);

  File tablas(req, rec::ARCHIVO_TABLAS, req.company_name(rec::ARCHIVO_TABLAS.default_name));
  tablas.open_io();
  JsonList list(req, "INCREMENTO");

  tablas.rec.clear();
  tablas.rec.put(t::CODTAB, tariff);
  if (!tablas.start(0, Relation::Equal, 2)) {
    Line none;
    none.status = "01";
    list.add_line(none.text());
    list.close();
    tablas.close();
    req.end_list();
    return;
  }

  while (tablas.next()) {
    Record& e = tablas.rec;
    if (tariff != "99" && e.get(t::CODTAB) != tariff) break;
    if (group != "**" && e.get(t::GRSERTAB) != group) continue;

    Line l;
    l.status = "00";
    l.group = json_text(e.get(t::GRSERTAB));
    l.description = listed_description(e.get(t::DESCRIPTAB));
    l.tariff = json_text(e.get(t::CODTAB));
    l.service = json_text(e.get(t::CODSERTAB));
    l.form = json_text(e.get(t::FORMA_LIQ));
    l.amount = json_text(e.get(t::MONTO));
    l.raised = l.amount;
    l.separator = ',';
    if (e.whole(t::FORMA_LIQ) == 3) {
      tariff::Raise r = tariff::raise(e.num(t::MONTO), percent, multiple);
      if (r.fits) {
        e.set(t::MONTO, r.amount);
        tablas.rewrite_must();
        l.result = digits(r.result, 9);
        l.raised = e.str(t::MONTO);
      }
    }
    list.add_line(l.text());
  }

  list.close_line(Line{}.text());
  tablas.close();
  req.end_list();
}

const Endpoint kTariffIncreaseApply{
    "tariff-increase-apply",
    {kSessionKey, kCompanyDir, {"path-piece", 2}, {"tariff", 2}, {"group", 2}, {"percent", 4}, {"unused", 4}},
    frames::current({.buffer = 100,
                     .session_equal = true,
                     .create = ConfigCreate::WriteOnOutput,
                     .missing = missing::vali(missing::kUsers),
                     .all_slashes = true}),
    work,
    {&rec::ARCHIVO_TABLAS},
    {answers::kList},
    "Raises one tariff's fixed-value amounts by a percentage and lists them"};
}  // namespace

IPS_MODULE(kTariffIncreaseApply)
