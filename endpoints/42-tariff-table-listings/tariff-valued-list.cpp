// tariff-valued-list: the tariff-table entries that one tariff agreement
// ("**": every agreement) links to, as the list "LISTADO", each with its
// procedure's description and ledger account, its price, the percentage the
// agreement applies, its value by liquidation form and its value without the
// percentage.  An agreement's entries come in six passes, one per linked
// tariff: pass t lists the entries of type t of the tariff of slot t (types
// 7 to 9 of the sixth tariff as 6).  The type filter keeps one type ("7":
// types 2, 4 and 5), and two switches leave out the placeholder entries
// (procedure "XX...") and the starred ones (description "*...").
#include "endpoints/42-tariff-table-listings/tariff-listing.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-cups.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-nombre-tar.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-usuarios.h"
#include "records/regcont.h"

namespace {
using namespace ips;
namespace t = rec::tablas;
namespace tar = rec::tarifas;

// The liquidation form's label; a form without one shows its character.
std::string form_label(char form) {
  std::string_view label = listing::name_of(form, {"PUNTOS", "GRUPOS", "VALOR", "S.M.L"});
  return label.empty() ? std::string(1, form) : std::string(label);
}

// An entry's object: 398 characters with its separator; without an entry,
// the closing object of blank values.
struct Listed {
  const Record& entry;
  std::string description;  // the procedure's, 80 asterisks when not on file
  std::string account;      // the procedure's ledger account
  tariff::Valuation value;
};
JsonElement object(const Listed* l) {
  auto e = [l](const Field& f) { return l ? l->entry.str(f) : std::string(); };
  const tariff::Valuation* v = l ? &l->value : nullptr;
  char form = l ? l->entry.get(t::FORMA_LIQ)[0] : ' ';
  JsonElement o;
  o.pair("COD_L", e(t::CODTAB), 2)
      .pair("COD_SER_L", e(t::CODSERTAB), 12)
      .pair("DESCRIPCION_L", l ? l->description : "", 80)
      .pair("DESCRIPCION2_L", e(t::DESCRIPTAB), 30)
      .pair("TIPO_L", l ? listing::long_type_name(listing::listed_type(l->entry)) : "", 18)
      .pair("PRECIO_L", l ? edit(l->entry.num(t::MONTO), "ZZZ,ZZZ.ZZ") : "", 10)
      .pair("FORMA_LIQ_L", l ? form_label(form) : "", 10)
      .pair("FACTOR_L", v ? edit(v->percentage, "ZZZ.ZZ") : "", 6)
      .pair("VALOR_L", v ? edit(kept_in(v->value, 6, 0), "ZZZ,ZZZ.ZZ") : "", 10)
      .pair("COD_EQUIV_L", e(t::CODRIPSTAB), 10)
      .pair("COD_CUENTA_L", l ? l->account : "", 11)
      .pair("VALORSIN_L", v ? digits(v->value_without_percentage.to_int(), 9) : "", 10, {.after_colon = 1});
  return o;
}

bool left_out(const Request& req, const Record& entry, int type) {
  if (req.item("group-xx-switch") == "N" && entry.get(t::CODSERTAB).substr(0, 2) == "XX") return true;
  if (req.item("starred-entry-switch") == "N" && entry.get(t::DESCRIPTAB)[0] == '*') return true;
  char filter = req.item("type-filter")[0];
  if (filter == '*') return false;
  if (filter == '7') return type != 2 && type != 4 && type != 5;
  return filter != '0' + type;
}

void work(Request& req) {
  std::string agreement_code(req.item("agreement-code"));
  const bool every_agreement = agreement_code == "**";
  Record& company = req.company();
  const Decimal daily_wage = tariff::daily_minimum_wage(company.num(rec::usuarios::SALARIO_MINIMO));
  const char selector = company.get(rec::usuarios::TIPO_EMPRESA)[0];
  const Field& account = selector == '4' || selector == '6' ? rec::cups::CTA_CONTAB_3 : rec::cups::CTA_CONTAB_1;
  {
    File regcont(req, rec::REGCONT, control_record_name(req));
    regcont.open_input();
    first_control_year(regcont);
  }
  File gr_ser(req, rec::ARCHIVO_GR_SER, req.company_name(rec::ARCHIVO_GR_SER.default_name));
  File tablas(req, rec::ARCHIVO_TABLAS, req.company_name(rec::ARCHIVO_TABLAS.default_name));
  File tarifas(req, rec::ARCHIVO_TARIFAS, req.company_name(rec::ARCHIVO_TARIFAS.default_name));
  File nombre_tar(req, rec::ARCHIVO_NOMBRE_TAR, req.company_name(rec::ARCHIVO_NOMBRE_TAR.default_name));
  File cups(req, rec::ARCHIVO_CUPS, req.data_name(rec::ARCHIVO_CUPS.default_name));
  for (File* f : {&gr_ser, &tablas, &tarifas, &nombre_tar, &cups}) f->open_input();

  tarifas.rec.put(tar::COD, every_agreement ? "  " : agreement_code);
  if (!tarifas.start(0, every_agreement ? Relation::GreaterEqual : Relation::Equal)) req.fail("KQ-2", "02", req.identifier());
  JsonList list(req, "LISTADO", {.close_on_same_line = true});

  listing::walk_agreements(
      tarifas, tablas, gr_ser, agreement_code,
      [&req](const Record& entry, int type) { return !left_out(req, entry, type); },
      [&](const Record& entry, const tariff::Terms& terms) {
        bool known = cups.read_by_key(entry.get(t::CODSERTAB));
        Listed l{entry, known ? cups.rec.str(rec::cups::DESCRIP) : std::string(80, '*'),
                 known ? cups.rec.str(account) : "",
                 tariff::value_entry(listing::entry_of(entry), terms, daily_wage)};
        list.add(object(&l));
      });
  list.close(object(nullptr));
  for (File* f : {&gr_ser, &tablas, &tarifas, &nombre_tar, &cups}) f->close();
  req.end_list();
}

const Endpoint kTariffValuedList{"tariff-valued-list",
                                 {kSessionKey, kCompanyDir, kPathPiece, {"agreement-code", 2}, {"type-filter", 1},
                                  {"group-xx-switch", 1}, {"starred-entry-switch", 1}},
                                 listing::kPriceListFrame,
                                 work,
                                 {&rec::REGCONT, &rec::ARCHIVO_GR_SER, &rec::ARCHIVO_TABLAS, &rec::ARCHIVO_TARIFAS,
                                  &rec::ARCHIVO_NOMBRE_TAR, &rec::ARCHIVO_CUPS},
                                 {answers::kList},
                                 "Lists the tariff-table entries the company's agreements value, as \"LISTADO\""};
}  // namespace

IPS_MODULE(kTariffValuedList)
