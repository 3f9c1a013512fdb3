// procedure-code-list: the procedure catalogue (ARCHIVO-CUPS) for the
// selection lists, each procedure with its group, type, divisions, diagnosis
// and sex fields, its three ledger accounts and whether the specialty table
// (ARCHIVO-ESPEC-CUP) holds an entry for it.  Without the form field "cup" it
// answers the list "CODIGOS" in code order, every procedure or those of the
// service group of the fifth item, closed by a blank element; with "cup" the
// one procedure of that code as a bare element.  A procedure whose
// description begins with "*" is hidden: only a privileged operator (the
// fourth item one of the setting privileged-operators and the operator of
// the request's session) gets it; to anyone else a hidden code asked for by
// "cup" is not on file ("KQ-1" / "01").
#include "frame/endpoint.h"
#include "frame/list.h"
#include "frame/setting_lists.h"
#include "records/archivo-cups.h"
#include "records/archivo-especialidad-cup.h"

namespace {
using namespace ips;
namespace c = rec::cups;

// One procedure: 296 characters with its separator; each ledger account is
// followed by a blank inside its quotes.
JsonElement element(const Record* p, bool specialty) {
  auto v = [p](const Field& f) { return p ? p->get(f) : std::string_view(); };
  auto account = [&](const Field& f) { return fit(v(f), f.width) + ' '; };
  JsonElement e;
  e.pair("LLAVE", v(c::LLAVE), 12)
      .pair("DESCRIP", v(c::DESCRIP), 80)
      .pair("GRUPO", v(c::GRUPO), 2, {.after_colon = 2})
      .pair("DIAG", v(c::DIAGN), 1, {.after_colon = 3})
      .pair("TIPO", v(c::TIPO_CUPS), 1)
      .pair("DIV2", v(c::DIV2), 2)
      .pair("DIV", v(c::DIV1), 2, {.after_colon = 1})
      .pair("CTACONTAB1", p ? account(c::CTA_CONTAB_1) : "", 12, {.after_colon = 2})
      .pair("CTACONTAB2", p ? account(c::CTA_CONTAB_2) : "", 12, {.after_colon = 2})
      .pair("CTACONTAB3", p ? account(c::CTA_CONTAB_3) : "", 12, {.after_colon = 2})
      .pair("ESPEC", p ? (specialty ? "S" : "N") : "", 1)
      .pair("SEXO", v(c::SEXO), 1, {.after_colon = 1});
  return e;
}

bool hidden(const Record& p) { return p.get(c::DESCRIP)[0] == '*'; }

void work(Request& req) {
  File cups(req, rec::ARCHIVO_CUPS, req.data_name(rec::ARCHIVO_CUPS.default_name));
  File espec(req, rec::ARCHIVO_ESPEC_CUP, req.data_name("\\PROG\\DATOS\\KQ-ESP-CUP.DAT"));
  cups.open_input();
  espec.open_input();
  const bool privileged = privileged_operator(req, req.item("operator"));
  auto answered = [&](const Record& p) { return !hidden(p) || privileged; };
  auto element_of = [&](const Record& p) { return element(&p, espec.read_by_key(p.get(c::LLAVE))); };

  if (std::optional<std::string> cup = req.field_if("cup")) {
    std::string_view value(*cup);
    if (!cups.read_by_key(fit(value.substr(0, value.find('|')), 12)) || !answered(cups.rec)) req.fail_kq1("01");
    JsonList::single(req, element_of(cups.rec));
  } else {
    std::string group(req.item("group"));
    JsonList list(req, "CODIGOS");
    while (cups.next()) {
      if (!is_unwritten(group) && cups.rec.get(c::GRUPO) != group) continue;
      if (!answered(cups.rec)) continue;
      list.add(element_of(cups.rec));
    }
    list.close(element(nullptr, false));
  }
  cups.close();
  espec.close();
  req.end_list();
}

const Endpoint kProcedureCodeList{"procedure-code-list",
                                  {kSessionKey, kCompanyDir, kPathPiece, {"operator", 4}, {"group", 2}},
                                  frames::current({.create = ConfigCreate::WriteOnOutput,
                                                   .missing = missing::kq2_identified(missing::kUsers),
                                                   .config_zero_test = true}),
                                  work,
                                  {&rec::ARCHIVO_CUPS, &rec::ARCHIVO_ESPEC_CUP},
                                  {answers::kList},
                                  "Lists the procedure catalogue with its accounts, by group, or one procedure"};
}  // namespace

IPS_MODULE(kProcedureCodeList)
