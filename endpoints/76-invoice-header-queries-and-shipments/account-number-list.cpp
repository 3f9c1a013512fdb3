// account-number-list: every numbering record (patient account or invoice
// header) in invoice-key order as the list "NUMERACION", narrowed by the
// prefix, by state "0" and by a text searched anywhere in the description
// (mode "1") or the patient name (mode "2").  The search is byte for byte
// over the stored 40 characters, for the search text up to its last
// non-blank character but never fewer than three characters.  In the two
// names a "?" is shown as the code-page-850 letter A5, and stored values go
// out by the JSON value rule.  Reads only.
#include <algorithm>
#include <string>
#include <string_view>

#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-numeracion.h"

namespace {
using namespace ips;
namespace n = rec::numeracion;

constexpr const char* kIdentifier = "account-number-list";

// The searched text: the first characters of the search item up to its last
// non-blank one, at least three.
std::string_view searched_text(std::string_view search) {
  size_t length = rtrim(search).size();
  if (length < 3) length = 3;
  return search.substr(0, std::min(length, search.size()));
}

std::string shown_name(std::string_view stored) {
  std::string name(stored);
  replace_all(name, '?', '\xA5');
  return name;
}

JsonElement element(const Record* h) {
  JsonElement e;
  if (!h) {
    e.pair("COD", " 000000", 7, {.after_colon = 5});
    for (auto [key, width, after] : {std::tuple{"HABITAC", 4, 0}, {"FECHA_ING", 8, 0}, {"FECHA_PRE", 8, 0},
                                     {"DESCRIP", 40, 4}, {"NOM_PAC", 40, 0}, {"CONVENIO", 2, 0}, {"ESTADO", 1, 0},
                                     {"FACT_CAPIT_NUM", 7, 0}, {"OPER_BLOQUEO", 4, 0}, {"PREFIJO", 1, 0},
                                     {"FECHARET", 8, 0}, {"TIPOEVENTO", 2, 0}, {"IDPAC", 15, 0}})
      e.pair(key, "", static_cast<size_t>(width), {.after_colon = static_cast<size_t>(after)});
    return e;
  }
  e.pair("COD", h->get(n::LLAVE_NUM), 7, {.after_colon = 5})
      .pair("HABITAC", h->get(n::HAB_NUM), 4)
      .pair("FECHA_ING", h->get(n::FECHA_ING), 8)
      .pair("FECHA_PRE", h->get(n::FECHA_PRE), 8)
      .pair("DESCRIP", shown_name(h->get(n::DESCRIP_NUM)), 40, {.after_colon = 4})
      .pair("NOM_PAC", shown_name(h->get(n::PACIENTE_NUM)), 40)
      .pair("CONVENIO", h->get(n::CONVENIO_NUM), 2)
      .pair("ESTADO", h->get(n::ESTADO_NUM), 1)
      .pair("FACT_CAPIT_NUM", h->get(n::FACTCAPIT_NUM), 7)
      .pair("OPER_BLOQUEO", h->get(n::OPERBLOQ_NUM), 4)
      .pair("PREFIJO", h->get(n::PREFIJO), 1)
      .pair("FECHARET", h->get(n::FECHA_RET), 8)
      .pair("TIPOEVENTO", h->get(n::TIPOEVENT_NUM), 2)
      .pair("IDPAC", h->get(n::IDPAC_NUM), 15);
  return e;
}

void work(Request& req) {
  const std::string_view mode = req.item("search-mode");
  const std::string_view search = searched_text(req.item("search-text"));
  const char state = req.item("state-flag")[0];
  const char prefix = req.item("prefix")[0];
  const bool every_state = state == ' ' || state == 'N' || state == '\0';

  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  numeracion.open_input();
  JsonList list(req, "NUMERACION", {.close_on_same_line = true});
  const Record& h = numeracion.rec;
  while (numeracion.next()) {
    if (prefix != ' ' && h.get(n::PREFIJO)[0] != prefix) continue;
    if (!every_state && h.get(n::ESTADO_NUM) != "0") continue;
    if (mode == "1 " && h.get(n::DESCRIP_NUM).find(search) == std::string_view::npos) continue;
    if (mode == "2 " && h.get(n::PACIENTE_NUM).find(search) == std::string_view::npos) continue;
    list.add(element(&h));
  }
  list.close(element(nullptr));
  numeracion.close();
  req.end_list();
}

const Endpoint kAccountNumberList{kIdentifier,
                                  {kSessionKey, kCompanyDir, kPathPiece, {"search-mode", 2}, {"search-text", 10},
                                   {"state-flag", 1}, {"prefix", 1}},
                                  frames::current({.session_equal = true,
                                                   .create = ConfigCreate::WriteOnOutput,
                                                   .missing = missing::kq2(missing::kUser, missing::kUsers)}),
                                  work,
                                  {&rec::ARCHIVO_NUMERACION},
                                  {answers::kList},
                                  "Lists the company's accounts in key order, searched by description or patient name"};

}  // namespace

IPS_MODULE(kAccountNumberList)
