// tariff-table-list: the entries of the company's tariff table, of one
// tariff or ("**") of every tariff, in key order, as the list "Listado": each
// with its service group's name and percentage and its tariff's name, and in
// one member either its ledger account or, from the second control year on,
// the value in pesos of an entry priced in minimum wages.  A procedure mark
// other than "*" keeps the entries whose procedure carries it.  The service
// group and the ledger account of the request are looked up and narrow
// nothing.
#include "endpoints/42-tariff-table-listings/tariff-listing.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-cups.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-maestros.h"
#include "records/archivo-nombre-tar.h"
#include "records/archivo-tablas.h"
#include "records/archivo-usuarios.h"
#include "records/regcont.h"

namespace {
using namespace ips;
namespace t = rec::tablas;

// What an entry's object carries of its tariff and its service group.
struct Names {
  std::string tariff;  // 25 characters
  std::string group;   // 30
  std::string group_percentage;
};

// An entry's object: 321 characters with its separator; without an entry,
// the closing object of blank values.
JsonElement object(const Record* entry, const Names& names, std::string_view account_or_value) {
  auto e = [entry](const Field& f) { return entry ? entry->str(f) : std::string(); };
  char type = entry ? entry->get(t::TIPO)[0] : ' ';
  char form = entry ? entry->get(t::FORMA_LIQ)[0] : ' ';
  JsonElement o;
  o.pair("COD_J", e(t::CODTAB), 2)
      .pair("GR_SER_J", e(t::GRSERTAB), 2)
      .pair("CD_SER_J", e(t::CDSER), 10)
      .pair("DESCRIP_J", e(t::DESCRIPTAB), 30)
      .pair("PORC_J", names.group_percentage, 3)
      .pair("TIPO_J", listing::name_of(as_digit(type), {"CIRUG", "LABOR", "R X", "OTROS", "CONSU", "PATOL", "P Y P"}), 5)
      .pair("VALOR_J", entry ? edit(Decimal::whole(entry->num(t::MONTO).to_int()), "ZZZ,ZZZ,ZZZ,ZZZ") : "", 15)
      .pair("FORMA_LIQ_J", listing::name_of(as_digit(form), {"PUNTOS", "GRUPOS", "VALOR", "SALAR"}), 6)
      .pair("CTA_L", account_or_value, 11)
      .pair("COD_RIPS_J", e(t::CODRIPSTAB), 11)
      .pair("DESCRIP_L", names.tariff, 25)
      .pair("DESCRIPCION_L", names.group, 30);
  return o;
}

// The key of the request's ledger account in the account master.
std::string account_key(std::string account) {
  if (account.substr(0, 4) == "****") account = std::string(11, '*');
  if (account.substr(4, 2) == "**") return account.substr(0, 4) + "0000000" + "2";
  if (account[6] == '*') return account.substr(0, 6) + "00000" + "3";
  return account + "4";
}

void work(Request& req) {
  std::string tariff_code(req.item("tariff-code"));
  std::string service_group(req.item("service-group"));
  const char mark = req.item("procedure-mark")[0];
  const bool every_tariff = tariff_code == "**";
  const Decimal monthly_wage = req.company().num(rec::usuarios::SALARIO_MINIMO);

  File nombre_tar(req, rec::ARCHIVO_NOMBRE_TAR, req.company_name(rec::ARCHIVO_NOMBRE_TAR.default_name));
  File gr_ser(req, rec::ARCHIVO_GR_SER, req.company_name(rec::ARCHIVO_GR_SER.default_name));
  File cups(req, rec::ARCHIVO_CUPS, req.data_name("\\PROG\\DATOS\\KQ-ARCHCUPS.DAT"));
  File maestros(req, rec::ARCHIVO_MAESTROS, req.company_name(rec::ARCHIVO_MAESTROS.default_name));
  File tablas(req, rec::ARCHIVO_TABLAS, req.company_name(rec::ARCHIVO_TABLAS.default_name));
  File regcont(req, rec::REGCONT, control_record_name(req));
  for (File* f : {&nombre_tar, &gr_ser, &cups, &maestros, &tablas, &regcont}) f->open_input();

  if (service_group != "**" && !gr_ser.read_by_key(service_group))
    req.fail("KQ-2", "Grupo de servicio no encontrado", req.identifier());
  const bool wage_values = first_control_year(regcont) > 1;
  JsonList list(req, "Listado");
  nombre_tar.read_by_key(tariff_code);
  maestros.read_by_key(account_key(std::string(req.item("ledger-account"))));
  if (!every_tariff) {
    tablas.rec.put(t::CODTAB, tariff_code);
    if (!tablas.start(0, Relation::Equal, 2)) req.fail("KQ-2", "Tarifa no existe - Repita", req.identifier());
  }

  std::string current_tariff, current_group;  // none read yet
  Names names;
  while (tablas.next()) {
    const Record& entry = tablas.rec;
    if (!every_tariff && entry.get(t::CODTAB) != tariff_code) break;
    if (mark != '*') {
      char procedure_mark = cups.read_by_key(entry.get(t::CODSERTAB)) ? cups.rec.get(rec::cups::NIVEL)[0] : '0';
      if (procedure_mark != mark) continue;
    }
    if (entry.get(t::CODTAB) != current_tariff) {
      current_tariff = entry.str(t::CODTAB);
      names.tariff = nombre_tar.read_by_key(current_tariff) ? nombre_tar.rec.str(rec::nombre_tar::DESCRIP)
                                                             : std::string(25, '*');
    }
    if (entry.get(t::GRSERTAB) != current_group) {
      current_group = entry.str(t::GRSERTAB);
      bool found = gr_ser.read_by_key(current_group);
      names.group = found ? gr_ser.rec.str(rec::gr_ser::DESCRIPCION) : std::string(30, '*');
      names.group_percentage = found ? edit(gr_ser.rec.num(rec::gr_ser::PORCENTAJE), "ZZZ") : "";
    }
    std::string account_or_value = entry.str(t::CTATAB);
    if (wage_values)
      account_or_value = digit_value(entry.get(t::FORMA_LIQ)[0]) == 4
                             ? edit(tariff::minimum_wage_value(entry.num(t::MONTO), monthly_wage), "Z(11)")
                             : "";
    list.add(object(&entry, names, account_or_value));
  }
  for (File* f : {&gr_ser, &tablas, &nombre_tar, &cups, &maestros}) f->close();
  list.close(object(nullptr, {}, ""));
  req.end_list();
}

const Endpoint kTariffTableList{"tariff-table-list",
                                {kSessionKey, kCompanyDir, kPathPiece, {"tariff-code", 2}, {"service-group", 2},
                                 {"procedure-mark", 1}, {"ledger-account", 11}},
                                listing::kTableListFrame,
                                work,
                                {&rec::ARCHIVO_NOMBRE_TAR, &rec::ARCHIVO_GR_SER, &rec::ARCHIVO_CUPS,
                                 &rec::ARCHIVO_MAESTROS, &rec::ARCHIVO_TABLAS, &rec::REGCONT},
                                {answers::kList},
                                "Lists the entries of one tariff, or of all, with group, tariff name and minimum-wage value"};
}  // namespace

IPS_MODULE(kTariffTableList)
