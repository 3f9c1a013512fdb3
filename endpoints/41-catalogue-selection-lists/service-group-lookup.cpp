// service-group-lookup: the company's service groups (ARCHIVO-GR-SER) with
// their name, the clinic's share as stored, the third party's share as
// three plain digits behind three blanks, and the third party's account.
// Without the form field "grupo" it answers the list "CODIGOS" in code order
// (a record with a blank code is passed over, a "*" of a name goes out as
// "x"), closed by an empty element; with "grupo" the one group of that code
// as a bare element, its name as stored.  Errors of the group file carry the
// identifier as text and the file's name as detail.
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-gr-ser.h"

namespace {
using namespace ips;
namespace g = rec::gr_ser;

// The stored digits, each as a plain digit (a sign on the last one dropped).
std::string plain_digits(std::string_view stored) {
  std::string out(stored);
  for (char& c : out) c = as_digit(c);
  return out;
}

// One group: 122 characters with its separator.
JsonElement element(std::string_view code, std::string_view name, std::string_view clinic,
                    std::string_view third, std::string_view account) {
  JsonElement e;
  e.pair("COD", code, 2)
      .pair("DESCRIP", name, 30)
      .pair("INGR_CLIN", clinic, 3)
      .pair("INGR_TERC", "   " + std::string(third), 6)
      .pair("COD_CONTAB", account, 11);
  return e;
}

JsonElement element(const Record& r, std::string_view name) {
  return element(r.get(g::CODIGO), name, r.get(g::PORCENTAJE), plain_digits(r.get(g::PORCENTAJE_OTR)),
                 r.get(g::CUENTA_OTR));
}

void work(Request& req) {
  File grupos(req, rec::ARCHIVO_GR_SER, req.company_name(rec::ARCHIVO_GR_SER.default_name));
  grupos.error_text = req.identifier();
  grupos.error_detail = grupos.name.field();
  grupos.open_input();

  if (std::optional<std::string> grupo = req.field_if("grupo", 100)) {
    std::string_view value(*grupo);
    if (!grupos.read_by_key(fit(value.substr(0, value.find('|')), 2))) req.fail_kq1("01");
    JsonList::single(req, element(grupos.rec, grupos.rec.get(g::DESCRIPCION)), {.line_width = 200});
  } else {
    JsonList list(req, "CODIGOS", {.line_width = 200});
    while (grupos.next()) {
      if (is_unwritten(grupos.rec.get(g::CODIGO))) continue;
      std::string name = grupos.rec.str(g::DESCRIPCION);
      replace_all(name, '*', 'x');
      list.add(element(grupos.rec, name));
    }
    list.close(element("", "", "", "000", ""));
  }
  grupos.close();
  req.end_list();
}

const Endpoint kServiceGroupLookup{"service-group-lookup",
                                   {kSessionKey, kCompanyDir, {"path-piece", 2}, {"unused", 4}},
                                   frames::current({.buffer = 100,
                                                    .create = ConfigCreate::WriteOnOutput,
                                                    .missing = missing::kq1_identified_vali_created(),
                                                    .config_zero_test = true,
                                                    .all_slashes = true,
                                                    .description_names = true}),
                                   work,
                                   {&rec::ARCHIVO_GR_SER},
                                   {answers::kList},
                                   "Lists the company's service groups, or one group"};
}  // namespace

IPS_MODULE(kServiceGroupLookup)
