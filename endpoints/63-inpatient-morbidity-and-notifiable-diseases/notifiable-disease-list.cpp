// notifiable-disease-list: the notifiable-disease table, in one of two modes
// chosen by the form field "paso" (its first two characters).  "1" and a
// blank is the check of the code "codigo" (its first four characters): the
// table is positioned on the code, whatever the disease type, and nothing is
// read; an absent code answers the one element with the code and "NO", a
// code on file "KQ-1" / "2Z".  Any other value lists every entry by disease
// order from "000" (entries of one order in the order they took it) as
// "TRANSMISIBLES", 73-character elements closed by the blank element and
// "]}" on its line; an empty table is the positioning's "23".  Stored values
// go out by the lists' JSON value rule.
#include <string>

#include "endpoints/63-inpatient-morbidity-and-notifiable-diseases/notifiable-disease-table.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-enf-transmi.h"

namespace {
using namespace ips;
namespace et = rec::enf_transmi;

JsonElement element(std::string_view code, std::string_view type, std::string_view order, std::string_view flag) {
  JsonElement e;
  e.pair("COD_ENF_J", code, 4, {.after_colon = 1})
      .pair("TIPO_ENF_J", type, 1)
      .pair("ORDEN_ENF_J", order, 3)
      .pair("EXISTE", flag, 2);
  return e;
}

void check(Request& req, File& table, const std::string& code) {
  table.rec.put(et::COD, code);
  if (table.start(0, Relation::Equal, et::COD.width)) {
    table.close();
    req.fail_kq1("2Z");
  }
  JsonList::single(req, element(code, "", "", "NO"));
}

void list(Request& req, File& table) {
  JsonList list(req, "TRANSMISIBLES", {.close_on_same_line = true});
  table.rec.put(et::ORDEN_TEXTO, "000");
  if (!table.start(1, Relation::GreaterEqual)) table.check(table.status());
  while (table.next())
    list.add(element(table.rec.get(et::COD), table.rec.get(et::TIPO), table.rec.get(et::ORDEN), ""));
  list.close(element("", "", "", ""));
}

void work(Request& req) {
  const std::string paso = req.field("paso", 2);
  const std::string code = req.field("codigo", 4);
  File table(req, rec::ARCHIVO_ENF_TRANSMI, req.data_name(rec::ARCHIVO_ENF_TRANSMI.default_name));
  table.open_input();
  if (paso == "1 ") {
    check(req, table, code);
  } else {
    list(req, table);
  }
  table.close();
  req.end_list();
}

const Endpoint kNotifiableDiseaseList{"notifiable-disease-list",
                                      {kSessionKey, kCompanyDir, kPathPiece},
                                      notifiable::kTableFrame,
                                      work,
                                      {&rec::ARCHIVO_ENF_TRANSMI},
                                      {answers::kList},
                                      "Lists the notifiable-disease table, or checks that a code is not yet there"};
}  // namespace

IPS_MODULE(kNotifiableDiseaseList)
