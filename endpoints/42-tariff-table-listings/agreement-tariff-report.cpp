// agreement-tariff-report: for one payer entity, the tariff-table entries
// that one tariff agreement ("**": every agreement) applies, as the list
// "Listado".  The agreements are walked in code order; for each, its six
// service types in turn, each the entries of that type in the tariff table
// its percentage element names (types 7 to 9 of the sixth table listed as
// 6); a service-type filter keeps one type.  Each entry is valued by its
// liquidation form from the agreement's percentages, unit values and surgical
// groups and the daily minimum wage, and answered with the company's codes,
// the entity and the control year.
#include "endpoints/42-tariff-table-listings/tariff-listing.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-cups.h"
#include "records/archivo-entidades.h"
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

// The company record's tax number (9 digits), department and municipality.
constexpr Field kCompanyNit = unsigned_digits(51, 9);
constexpr Field kDepartment = text(111, 2);
constexpr Field kMunicipality = text(113, 3);

// What stays the same for every line of a request.
struct Heading {
  std::string nit, department, municipality, entity, year;
};

// The entry line: 336 characters with its separator; without an entry, the
// closing line of blank values.
JsonElement entry_line(const Heading* h, const Record* entry, std::string_view description,
                       const tariff::Valuation* v) {
  auto e = [entry](const Field& f) { return entry ? entry->str(f) : std::string(); };
  std::string type = entry ? std::to_string(listing::listed_type(*entry)) : "";
  JsonElement line;
  line.pair("NIT_J", h ? h->nit : "", 11)
      .pair("COD_DEP_J", h ? h->department : "", 2)
      .pair("COD_MUN_J", h ? h->municipality : "", 3)
      .pair("EPS_J", h ? h->entity : "", 6)
      .pair("TIP_PRES_J", h ? "P" : "", 1)
      .pair("LLAVE_CUP_J", e(t::CODSERTAB), 12)
      .pair("COD_SER2_J", e(t::CODRIPSTAB), 12)
      .pair("DESCRIPCION_J", description, 33)
      .pair("COD_J", e(t::CODTAB), 4)
      .pair("ANO_SER_J", h ? h->year : "", 4)
      .pair("PORRSE_J", v ? edit(tariff::percentage_shown(v->percentage), "ZZZ.ZZ") : "", 6)
      .pair("VALOR_J", v ? edit(kept_in(v->value, 6, 0), "ZZZ,ZZZ.ZZ") : "", 10)
      .pair("CL_J", type, 2)
      .pair("FORM_J", e(t::FORMA_LIQ), 2)
      .pair("MONTO_J", entry ? edit(entry->num(t::MONTO), "ZZZ,ZZZ,ZZZ,ZZZ.ZZ") : "", 18);
  return line;
}

void work(Request& req) {
  std::string agreement_code(req.item("agreement-code"));
  char type_filter = req.item("service-type-filter")[0];
  const bool every_agreement = agreement_code == "**";
  Record& company = req.company();
  const Decimal daily_wage = tariff::daily_minimum_wage(company.num(rec::usuarios::SALARIO_MINIMO));

  File nombre_tar(req, rec::ARCHIVO_NOMBRE_TAR, req.company_name(rec::ARCHIVO_NOMBRE_TAR.default_name));
  File tarifas(req, rec::ARCHIVO_TARIFAS, req.company_name(rec::ARCHIVO_TARIFAS.default_name));
  File gr_ser(req, rec::ARCHIVO_GR_SER, req.company_name(rec::ARCHIVO_GR_SER.default_name));
  File cups(req, rec::ARCHIVO_CUPS, req.data_name("\\PROG\\DATOS\\KQ-ARCHCUPS.DAT"));
  File tablas(req, rec::ARCHIVO_TABLAS, req.company_name(rec::ARCHIVO_TABLAS.default_name));
  File regcont(req, rec::REGCONT, control_record_name(req));
  for (File* f : {&nombre_tar, &tarifas, &gr_ser, &cups, &tablas, &regcont}) f->open_input();

  if (!every_agreement && !tarifas.read_by_key(agreement_code)) req.fail("KQ-2", "Convenio no encontrado", req.identifier());
  const long long year = first_control_year(regcont);

  JsonList list(req, "Listado");
  Heading heading{edit(company.num(kCompanyNit), "ZZZ,ZZZ,ZZZ"), company.str(kDepartment), company.str(kMunicipality),
                  std::string(req.item("entity-code")), digits(2000 + year, 4)};
  {
    File entidades(req, rec::ARCHIVO_ENTIDADES, req.data_name("\\PROG\\DATOS\\KQ-ARCHENT.DAT"));
    entidades.open_input();
    bool found = entidades.read_by_key(heading.entity);
    entidades.close();
    if (!found) req.fail("KQ-2", "ERROR! NO EXISTE ENTIDAD", req.identifier());
  }
  tarifas.rec.put(tar::COD, every_agreement ? "  " : agreement_code);
  if (!tarifas.start(0, every_agreement ? Relation::GreaterEqual : Relation::Equal))
    req.fail("KQ-2", "Dato obligatorio", req.identifier());

  listing::walk_agreements(
      tarifas, tablas, gr_ser, agreement_code,
      [type_filter](const Record&, int type) { return type_filter == '*' || type_filter == '0' + type; },
      [&](const Record& entry, const tariff::Terms& terms) {
        std::string_view procedure = entry.get(t::CODSERTAB);
        std::string description =
            cups.read_by_key(procedure) ? cups.rec.str(rec::cups::DESCRIP) : std::string(80, '*');
        tariff::Valuation v = tariff::value_entry(listing::entry_of(entry), terms, daily_wage);
        list.add(entry_line(&heading, &entry, description.substr(0, 33), &v));
      });
  for (File* f : {&gr_ser, &tablas, &tarifas, &nombre_tar, &cups}) f->close();
  list.close(entry_line(nullptr, nullptr, "", nullptr));
  req.end_list();
}

const Endpoint kAgreementTariffReport{
    "agreement-tariff-report",
    {kSessionKey, kCompanyDir, kPathPiece, {"agreement-code", 2}, {"service-type-filter", 1}, {"entity-code", 6}},
    listing::kTableListFrame,
    work,
    {&rec::ARCHIVO_NOMBRE_TAR, &rec::ARCHIVO_TARIFAS, &rec::ARCHIVO_GR_SER, &rec::ARCHIVO_CUPS, &rec::ARCHIVO_TABLAS,
     &rec::REGCONT, &rec::ARCHIVO_ENTIDADES},
    {answers::kList},
    "Lists, for one payer entity, the tariff-table entries that apply under one tariff agreement"};
}  // namespace

IPS_MODULE(kAgreementTariffReport)
