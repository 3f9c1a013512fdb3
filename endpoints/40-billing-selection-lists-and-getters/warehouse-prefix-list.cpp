// warehouse-prefix-list: the warehouse prefix of a workstation, from the
// warehouse selector of its printer settings file (the first line) and the
// company record's tax number, site and type.  The settings file is the
// numbered "\PROG\DATOS\PRINTER-nnn.kq" of the data root for a three-digit
// number other than "000", else the local one (setting
// local-printer-settings-file).  The particular clients' tax numbers are the
// settings warehouse-client-tax-number-a to -d; an empty one matches no
// company.  The answer is the list {"ALM_PREF":[{"ALM_PREF":"ALM01"}]}.
#include "frame/endpoint.h"
#include "frame/list.h"
#include "frame/setting_lists.h"
#include "records/archivo-printer.h"
#include "records/archivo-usuarios.h"

namespace {
using namespace ips;

// The settings file that the request's number names.
NameField settings_file(Request& req) {
  const std::string number(req.item("settings-file"));
  if (!all_digits(number) || number == "000")
    return NameField(100, Request::setting("local-printer-settings-file", "C:\\ZELTRIO\\PRINTER.KQ"));
  NameField name = req.server_name(100);
  name.append("\\PROG\\DATOS\\PRINTER-XXX.kq");
  name.fill("XXX", number);
  return name;
}

// The selector as a two-digit number, a blank position counting as 0.
int selector_of(std::string_view s) { return digit_value(s[0]) * 10 + digit_value(s[1]); }

// Whether the company is one of the particular clients (an empty setting
// is no client).
struct Clients {
  bool a, b, c, d;
};
Clients clients_of(Request& req) {
  const Decimal nit = req.company().num(rec::usuarios::NIT);
  return {listed_number(Request::setting("warehouse-client-tax-number-a", ""), nit),
          listed_number(Request::setting("warehouse-client-tax-number-b", ""), nit),
          listed_number(Request::setting("warehouse-client-tax-number-c", ""), nit),
          listed_number(Request::setting("warehouse-client-tax-number-d", ""), nit)};
}

// The decision table: the selector's row, then its conditions in order.
std::string prefix(Request& req, int selector) {
  const Clients is = clients_of(req);
  const std::string type = req.company().str(rec::usuarios::TIPO_EMPRESA);
  const bool type_4_or_6 = type == "4" || type == "6";
  switch (selector) {
    case 1:
      if (type_4_or_6) return "DR001";
      if (is.b && req.company().get(rec::usuarios::SUCURSAL) == "08") return "SIN99";
      return "ALM01";
    case 2:
      if (is.c) return "DR003";
      if (is.b) return "ALM02";
      if (is.d) return "URG01";
      if (is.a) return "DR047";
      return "DR002";
    case 3:
      return is.c ? "DR002" : "DR003";
    case 4:
      return is.b ? "ALM00" : "DR004";
    case 5:
      return is.a ? "DR034" : "DR005";
    case 8:
      return "SIN98";
    case 9:
      return "SIN99";
    default:
      return type_4_or_6 ? "DR001" : "ALM01";
  }
}

void work(Request& req) {
  File printer(req, rec::ARCHIVO_PRINTER, settings_file(req));
  printer.open_input();
  printer.rec.clear();
  printer.read_line(nullptr);
  printer.close();
  const std::string chosen = prefix(req, selector_of(printer.rec.get(rec::printer::UBICACION)));
  JsonList list(req, "ALM_PREF");
  list.close_line(JsonElement(Values::AsStored).pair("ALM_PREF", chosen).closed());
  req.end_list();
}

const Endpoint kWarehousePrefixList{"warehouse-prefix-list",
                                    {kSessionKey, kCompanyDir, kPathPiece, {"unused", 1}, {"settings-file", 3}},
                                    frames::kSessionEqualCompanyDescribedAllSlashes,
                                    work,
                                    {&rec::ARCHIVO_PRINTER},
                                    {answers::kList},
                                    "Answers the warehouse prefix that applies to the caller"};

}  // namespace

IPS_MODULE(kWarehousePrefixList)
