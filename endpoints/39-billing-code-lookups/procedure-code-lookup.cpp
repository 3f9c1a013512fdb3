// procedure-code-lookup: one procedure billed under one tariff: the entry of
// the company's tariff table (ARCHIVO-TABLAS), the procedure of the shared
// catalogue (ARCHIVO-CUPS) and its specialty link (ARCHIVO-ESPEC-CUP), each
// with its status ("01", "9R", "01" when not on file; the fields of a record
// not found blank, its digits zeros).  The catalogue is read with the whole
// procedure code for the companies of the setting full-code-companies and
// the full-code service groups, else with its first six characters; the
// link always with the whole code.  The whole "datosh" is split: its items
// reach past the first 100 characters.
#include "endpoints/39-billing-code-lookups/code-read.h"
#include "frame/setting_lists.h"
#include "records/archivo-cups.h"
#include "records/archivo-especialidad-cup.h"
#include "records/archivo-tablas.h"

namespace {
using namespace ips;
using namespace ips::codes;
namespace t = rec::tablas;
namespace p = rec::cups;
namespace l = rec::espec_cup;

constexpr std::string_view kFullCodeGroups = "XX,F5,F6,F7,E8,E9,D8,D9";

// A byte of value zero in a one-character field is answered as a blank.
std::string no_nul(std::string_view v) {
  std::string s(v);
  replace_all(s, '\0', ' ');
  return s;
}

// The whole code: a company of the setting (its tax number as sent, or as a
// number) or one of the full-code service groups.
bool whole_code(std::string_view tax, std::string_view group) {
  std::string list = Request::setting("full-code-companies", "");
  if (listed_code(list, tax)) return true;
  std::string_view digits_sent = trim(tax);
  if (!digits_sent.empty() && all_digits(digits_sent) && listed_number(list, text_to_number(digits_sent)))
    return true;
  return listed_code(kFullCodeGroups, group);
}

void work(Request& req) {
  File tablas(req, rec::ARCHIVO_TABLAS, req.company_name(rec::ARCHIVO_TABLAS.default_name));
  File cups(req, rec::ARCHIVO_CUPS, req.data_name(rec::ARCHIVO_CUPS.default_name));
  File enlaces(req, rec::ARCHIVO_ESPEC_CUP, req.data_name(rec::ARCHIVO_ESPEC_CUP.default_name));
  tablas.open_input();
  cups.open_input();
  enlaces.open_input();

  const std::string entry_key(req.item("entry"));
  tablas.rec.initialize();
  bool entry = tablas.read_by_key(entry_key);
  const Record& e = tablas.rec;

  const std::string code(req.item("procedure"));
  std::string catalogue_key = code;
  if (!whole_code(req.item("tax-number"), entry_key.substr(3, 2))) catalogue_key = fit(code.substr(0, 6), 12);
  cups.rec.initialize();
  bool procedure = cups.read_by_key(catalogue_key);
  const Record& c = cups.rec;

  enlaces.rec.initialize();
  bool link = enlaces.read_by_key(code);
  const Record& k = enlaces.rec;

  BarRecord a(entry ? "00" : "01");
  a.add(procedure ? "00" : "9R").add(e.get(t::DESCRIPTAB)).add(entry_key.substr(3, 2));
  a.add(edited_amount(e.num(t::MONTO), 11)).add(std::string(1, as_digit(e.get(t::FORMA_LIQ)[0])));
  a.add(c.get(p::NIVEL)).add(c.get(p::CIS)).add(c.get(p::DESCRIP).substr(0, 1)).add(c.get(p::SEXO));
  a.add(c.get(p::UND_EDAD)).add(c.get(p::EDAD_MIN)).add(c.get(p::EDAD_MAX)).add("", 3);
  a.add(entry_key.substr(5, 10)).add(entry_key.substr(0, 3)).add(e.get(t::CODPAQINT)).add("", 12).add("", 17);
  a.add(e.get(t::INCREM)).add("", 2).add("", 2).add(c.get(p::DIAGN)).add(no_nul(k.get(l::ATIENDE)));
  a.add(link ? "00" : "01").add(c.get(p::DESCRIP)).add(entry_key.substr(3, 12)).add(no_nul(k.get(l::TIP_PROC)));
  a.add(k.get(l::FINALIDAD)).bar();

  tablas.close();
  cups.close();
  enlaces.close();
  req.answer(a.str());
}

const Endpoint kProcedureCodeLookup{
    "procedure-code-lookup",
    {kSessionKey, kCompanyDir, {"month", 2}, {"year", 4}, {"entry", 15}, {"tax-number", 10}, {"seventh", 2},
     {"procedure", 12}},
    older_lookup_frame(true, 1024),
    work,
    {&rec::ARCHIVO_TABLAS, &rec::ARCHIVO_CUPS, &rec::ARCHIVO_ESPEC_CUP},
    {answers::kRecord},
    "Answers a tariff entry with its procedure and specialty link"};
}  // namespace

IPS_MODULE(kProcedureCodeLookup)
