// contract-tariff-list: for one capitation contract (9999: every contract),
// in contract code order, every contract that has a tariff agreement: a
// heading with the contract, its third party and its agreement, then the
// entries of the tariffs the agreement links, as the list "LISTADO".  Slot n
// of the agreement lists the entries of type n of its tariff, each amount at
// the slot's percentage; a table heading with the tariff's name comes before
// the first entry of each tariff.  From the column option 2 on, an entry
// priced in minimum wages shows their value in pesos in place of its ledger
// account.
#include "endpoints/42-tariff-table-listings/tariff-listing.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-cont-cap.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-nombre-tar.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/regcont.h"

namespace {
using namespace ips;
namespace t = rec::tablas;
namespace tar = rec::tarifas;
namespace cc = rec::cont_cap;

// The values of one object of the list, each at its width.
struct Values {
  std::string cod = {}, grser = {}, cdser = {}, monto = {}, descrip = {}, tipo = {}, forma_liq = {}, cta = {}, cod_rips = {};
};

// An object: 359 characters with its separator.  Blank values are the
// closing object's.
JsonElement object(const Values& v) {
  JsonElement o;
  o.pair("COD_TAB_L", v.cod, 4)
      .pair("GRSER_TAB_L", v.grser, 2)
      .pair("CDSER_TAB_L", v.cdser, 10)
      .pair("MONTO_TAB_L", v.monto, 11)
      .pair("DESCRIP_TAB_L", v.descrip, 50)
      .pair("TIPO_L", v.tipo, 50)
      .pair("FORMA_LIQ_L", v.forma_liq, 25)
      .pair("CTA_L", v.cta, 11)
      .pair("COD_RIPS_TAB_L", v.cod_rips, 25)
      .pair("PORC_CL_GRSER_L", "", 3);
  return o;
}

// The contract heading: the contract, its third party's name (its NIT when
// the third party is not on file) and its agreement.
Values contract_heading(const Record& contract, File& terceros, const Record& agreement) {
  std::string nit = contract.str(cc::NIT);
  std::string name = terceros.read_by_key(unsigned_image(nit)) ? terceros.rec.str(rec::terceros::NOMBRE) : nit;
  return {contract.str(cc::CUENTA), "", "", nit, name, contract.str(cc::DESCRIP), contract.str(cc::NRO_CONTRATO),
          contract.str(cc::CONVENIO), agreement.str(tar::DESCRIP)};
}

struct Walk {
  JsonList& list;
  File& tablas;
  File& nombre_tar;
  Decimal monthly_wage;
  bool wage_values;            // the column option is 2 or more
  std::string running_tariff;  // the tariff of the last table heading

  // The entries of the agreement's six slots: slot n lists the entries of
  // type n of its own tariff, each slot positioned on its own key.
  void slots(const Record& agreement) {
    for (int n = 1; n <= tariff::kSlots; ++n) {
      std::string tariff = agreement.str(tar::CODTABTAR(n));
      if (is_blank(tariff)) continue;
      tablas.rec.put(t::CODTAB, tariff);
      tablas.rec.set(t::TIPO, n);
      if (!tablas.start(0, Relation::Equal, 3)) continue;
      while (tablas.next()) {
        const Record& entry = tablas.rec;
        if (entry.get(t::CODTAB) != tariff || digit_value(entry.get(t::TIPO)[0]) != n) break;
        if (tariff != running_tariff) table_heading(tariff);
        list.add(object(entry_values(entry, agreement.num(tar::PORCTABTAR(n)))));
      }
    }
  }

  void table_heading(const std::string& tariff) {
    std::string name = nombre_tar.read_by_key(tariff) ? nombre_tar.rec.str(rec::nombre_tar::DESCRIP)
                                                      : std::string(25, '*');
    list.add(object({.cod = tariff, .descrip = name}));
    running_tariff = tariff;
  }

  Values entry_values(const Record& entry, const Decimal& percentage) {
    Decimal valued = tariff::amount_at_percentage(entry.num(t::MONTO), percentage);
    char form = as_digit(entry.get(t::FORMA_LIQ)[0]);
    std::string cta = entry.str(t::CTATAB);
    if (wage_values) cta = form == '4' ? edit(tariff::minimum_wage_value(valued, monthly_wage), "Z(11)") : "";
    return {entry.str(t::CODTAB),
            entry.str(t::GRSERTAB),
            entry.str(t::CDSER),
            edit(Decimal::whole(valued.to_int()), "Z(11)"),
            entry.str(t::DESCRIPTAB),
            std::string(listing::name_of(as_digit(entry.get(t::TIPO)[0]),
                                         {"CIRUG", "LABOR", "R X", "OTROS", "CONSU", "PATOL", "P Y P"})),
            std::string(listing::name_of(form, {"PUNTOS", "GRUPOS", "VLR FIJO", "SALAR"})),
            cta,
            entry.str(t::CODRIPSTAB)};
  }
};

// The column option's first two characters as a number (0 unless digits).
int column_option(std::string_view option) {
  std::string_view two = option.substr(0, 2);
  return all_digits(two) ? std::stoi(std::string(two)) : 0;
}

void work(Request& req) {
  const std::string contract_code(req.item("contract-code"));
  const bool every_contract = contract_code == "9999";
  std::string service_group(req.item("service-group"));

  File gr_ser(req, rec::ARCHIVO_GR_SER, req.company_name(rec::ARCHIVO_GR_SER.default_name));
  File tablas(req, rec::ARCHIVO_TABLAS, req.company_name(rec::ARCHIVO_TABLAS.default_name));
  File cont_cap(req, rec::ARCHIVO_CONT_CAP, req.company_name(rec::ARCHIVO_CONT_CAP.default_name));
  File tarifas(req, rec::ARCHIVO_TARIFAS, req.company_name(rec::ARCHIVO_TARIFAS.default_name));
  File nombre_tar(req, rec::ARCHIVO_NOMBRE_TAR, req.company_name(rec::ARCHIVO_NOMBRE_TAR.default_name));
  File terceros(req, rec::ARCHIVO_TERCEROS, req.company_name(rec::ARCHIVO_TERCEROS.default_name));
  for (File* f : {&gr_ser, &tablas, &cont_cap, &tarifas, &nombre_tar, &terceros}) f->open_input();
  {
    File regcont(req, rec::REGCONT, control_record_name(req));
    regcont.open_input();
    first_control_year(regcont);
  }

  JsonList list(req, "LISTADO", {.close_on_same_line = true});
  if (!every_contract && !cont_cap.read_by_key(contract_code)) req.fail("KQ-2", "03", req.identifier());
  if (service_group != "**" && !gr_ser.read_by_key(service_group)) req.fail("KQ-2", "01", req.identifier());
  if (!every_contract) {
    cont_cap.rec.put(cc::CUENTA, contract_code);
    if (!cont_cap.start(0, Relation::Equal)) req.fail("KQ-2", "03", req.identifier());
  }

  Walk walk{list, tablas, nombre_tar, req.company().num(rec::usuarios::SALARIO_MINIMO),
            column_option(req.item("column-option")) > 1, ""};
  bool first_heading = true;
  std::string last_heading;
  while (cont_cap.next()) {
    const Record& contract = cont_cap.rec;
    if (!every_contract && contract.get(cc::CUENTA) != contract_code) break;
    std::string agreement_code = contract.str(cc::CONVENIO);
    if (is_blank(agreement_code) || !tarifas.read_by_key(agreement_code)) continue;
    if (first_heading || contract.get(cc::CUENTA) != last_heading) {
      first_heading = false;
      list.add(object(contract_heading(contract, terceros, tarifas.rec)));
      last_heading = contract.str(cc::CUENTA);
    }
    walk.slots(tarifas.rec);
  }
  list.close(object({}));
  for (File* f : {&gr_ser, &tablas, &cont_cap, &tarifas, &terceros, &nombre_tar}) f->close();
  req.end_list();
}

const Endpoint kContractTariffList{"contract-tariff-list",
                                   {kSessionKey, kCompanyDir, kPathPiece, {"contract-code", 4, true},
                                    {"service-group", 2}, {"column-option", 6}},
                                   frames::current({.session_equal = true,
                                                    .create = ConfigCreate::WriteOnOutput,
                                                    .missing = missing::kq2_identified(missing::kUsers),
                                                    .all_slashes = true,
                                                    .company_record = true,
                                                    .description_names = true}),
                                   work,
                                   {&rec::ARCHIVO_GR_SER, &rec::ARCHIVO_TABLAS, &rec::ARCHIVO_CONT_CAP,
                                    &rec::ARCHIVO_TARIFAS, &rec::ARCHIVO_NOMBRE_TAR, &rec::ARCHIVO_TERCEROS,
                                    &rec::REGCONT},
                                   {answers::kList},
                                   "Lists the tariff entries a capitation contract's agreement links, valued by its percentages"};
}  // namespace

IPS_MODULE(kContractTariffList)
