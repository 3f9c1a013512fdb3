// tariff-table-entries: the entries of the company's tariff tables
// (ARCHIVO-TABLAS) for the selection lists.  Without the form field "tabla"
// it answers the list "TABLA" in key order: every entry, or those whose key
// begins with the table code and type of the fourth item; an entry whose
// description begins with "*", or whose procedure's description in the
// catalogue (ARCHIVO-CUPS) does, is left out.  With "tabla" it answers the
// one entry of that key as a bare element, and refuses an entry marked with
// "*" ("KQ-1" / "13").  In both answers a description's double quotes go out
// as blanks and its Latin-1 N with tilde as the code-page-850 letters.
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-cups.h"
#include "records/archivo-tablas.h"

namespace {
using namespace ips;
namespace t = rec::tablas;

// One entry: 175 characters with its separator.  The amount shows its whole
// part and two decimals without sign; zero shows blanks.
JsonElement element(const Record* r) {
  auto v = [r](const Field& f) { return r ? r->get(f) : std::string_view(); };
  std::string description = r ? latin1_enye_to_cp850(r->get(t::DESCRIPTAB)) : "";
  std::string amount = r ? edit(r->num(t::MONTO).abs(), "Z(12).ZZ") : "";
  JsonElement e;
  e.pair("COD", v(t::CODTAB), 2)
      .pair("TIPO", v(t::TIPO), 1)
      .pair("COD_SER", v(t::CODSERTAB), 12)
      .pair("GR_SER", v(t::GRSERTAB), 2)
      .pair("CD_SER", v(t::CDSER), 2)
      .pair("DESCRIP", description, 30)
      .pair("FORMA_LIQ", v(t::FORMA_LIQ), 1)
      .pair("MONTO", amount, 15)
      .pair("INCREM", v(t::INCREM), 1);
  return e;
}

bool marked(const Record& r, const Field& description) { return r.get(description)[0] == '*'; }

void work(Request& req) {
  File tablas(req, rec::ARCHIVO_TABLAS, req.company_name(rec::ARCHIVO_TABLAS.default_name));
  File cups(req, rec::ARCHIVO_CUPS, req.data_name(rec::ARCHIVO_CUPS.default_name));
  tablas.open_input();
  cups.open_input();

  if (std::optional<std::string> tabla = req.field_if("tabla")) {
    std::string_view value(*tabla);
    if (!tablas.read_by_key(fit(value.substr(0, value.find('|')), 15))) req.fail_kq1("01");
    if (marked(tablas.rec, t::DESCRIPTAB)) req.fail_kq1("13");
    JsonList::single(req, element(&tablas.rec));
  } else {
    std::string filter(req.item("filter"));
    JsonList list(req, "TABLA");
    while (tablas.next()) {
      const Record& entry = tablas.rec;
      if (!is_unwritten(filter) && entry.get(t::LLAVE).substr(0, 3) != filter) continue;
      // A service code that is not in the catalogue keeps its entry.
      if (cups.read_by_key(entry.get(t::CODSERTAB)) && marked(cups.rec, rec::cups::DESCRIP)) continue;
      if (marked(entry, t::DESCRIPTAB)) continue;
      list.add(element(&entry));
    }
    list.close(element(nullptr));
  }
  tablas.close();
  cups.close();
  req.end_list();
}

// The company record is not read: nothing of it is used, and a company
// without one is answered all the same.
const Endpoint kTariffTableEntries{"tariff-table-entries",
                                   {kSessionKey, kCompanyDir, kPathPiece, {"filter", 3}},
                                   frames::current({.buffer = 100, .missing = missing::vali()}),
                                   work,
                                   {&rec::ARCHIVO_TABLAS, &rec::ARCHIVO_CUPS},
                                   {answers::kList},
                                   "Lists the tariff tables' entries by table and type, or one entry"};
}  // namespace

IPS_MODULE(kTariffTableEntries)
