// procedure-group-list: the procedure catalogue (ARCHIVO-CUPS) as the list
// "CUPS", in code order, each procedure with its service group and the
// group's name from the company's service groups (ARCHIVO-GR-SER; "NO
// EXISTE GRUPO" when the group has no record).  With the fourth item "1" only
// the procedures whose description holds the search text of the fifth item
// (at least three characters, upper and lower case apart) are listed.  A
// procedure whose description begins with "*" is listed only for a
// privileged operator (the sixth item one of the setting privileged-operators
// and the operator of the request's session).  The specialty table
// (ARCHIVO-ESPEC-CUP) must open, though nothing of it is read; errors of the
// group file carry the identifier as text and the file's name as detail.
#include "frame/endpoint.h"
#include "frame/list.h"
#include "frame/setting_lists.h"
#include "records/archivo-cups.h"
#include "records/archivo-especialidad-cup.h"
#include "records/archivo-gr-ser.h"

namespace {
using namespace ips;
namespace c = rec::cups;

// One procedure: 227 characters with its separator.
JsonElement element(const Record* p, std::string_view group_name) {
  auto v = [p](const Field& f) { return p ? p->get(f) : std::string_view(); };
  JsonElement e;
  e.pair("LLAVE", v(c::LLAVE), 12)
      .pair("DESCRIP", v(c::DESCRIP), 80)
      .pair("GRUPO", v(c::GRUPO), 2, {.after_colon = 2})
      .pair("NOM_GRUPO", group_name, 30)
      .pair("DIAG", v(c::DIAGN), 1, {.after_colon = 3})
      .pair("TIPO", v(c::TIPO_CUPS), 1)
      .pair("DIV2", v(c::DIV2), 2)
      .pair("DIV", v(c::DIV1), 2, {.after_colon = 1});
  return e;
}

// The text searched for: the item up to its last non-blank character, never
// shorter than its first three characters.
std::string search_text(std::string_view item) { return std::string(item.substr(0, std::max<size_t>(3, rtrim(item).size()))); }

void work(Request& req) {
  File cups(req, rec::ARCHIVO_CUPS, req.data_name(rec::ARCHIVO_CUPS.default_name));
  File espec(req, rec::ARCHIVO_ESPEC_CUP, req.data_name("\\PROG\\DATOS\\KQ-ESP-CUP.DAT"));
  File grupos(req, rec::ARCHIVO_GR_SER, req.company_name(rec::ARCHIVO_GR_SER.default_name));
  grupos.error_text = req.identifier();
  grupos.error_detail = grupos.name.field();
  cups.open_input();
  espec.open_input();
  grupos.open_input();

  const bool search = req.item("search") == "1 ";
  const std::string wanted = search_text(req.item("text"));
  const bool privileged = privileged_operator(req, req.item("operator"));

  JsonList list(req, "CUPS", {.close_on_same_line = true});
  // The group read last and its name: the procedures of a group follow one
  // another, so its record is read once for all of them.
  std::string group, group_name;
  while (cups.next()) {
    const Record& p = cups.rec;
    if (search && p.get(c::DESCRIP).find(wanted) == std::string_view::npos) continue;
    if (p.get(c::DESCRIP)[0] == '*' && !privileged) continue;
    if (group.empty() || p.get(c::GRUPO) != group) {
      group = p.get(c::GRUPO);
      group_name = grupos.read_by_key(group) ? grupos.rec.str(rec::gr_ser::DESCRIPCION) : "NO EXISTE GRUPO";
    }
    list.add(element(&p, group_name));
  }
  list.close(element(nullptr, ""));
  cups.close();
  espec.close();
  grupos.close();
  req.end_list();
}

const Endpoint kProcedureGroupList{"procedure-group-list",
                                   {kSessionKey, kCompanyDir, kPathPiece, {"search", 2}, {"text", 10}, {"operator", 4}},
                                   frames::current({.create = ConfigCreate::WriteOnOutput,
                                                    .missing = missing::kq2_identified(missing::kUsers),
                                                    .config_zero_test = true,
                                                    .company_record = true}),
                                   work,
                                   {&rec::ARCHIVO_CUPS, &rec::ARCHIVO_ESPEC_CUP, &rec::ARCHIVO_GR_SER},
                                   {answers::kList},
                                   "Lists the procedure catalogue with the group names, or by a description search"};
}  // namespace

IPS_MODULE(kProcedureGroupList)
