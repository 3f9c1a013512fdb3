// account-third-party-check: checks one account (invoice header) against a
// posted third party and date, in this order: the account exists ("01"); its
// capitation invoice key is its own key ("5C"); its payer is the posted third
// party or the one the posted third party refers to ("06"), unless the
// installation exempts the company and that third party; its admission month
// is the posted date's, unless the posted code frees it ("37").  The first
// check that fails is answered "KQ-1" with its number; when all pass the
// list's only line is "PROCESO TERMINADO" in quotes.
//
// A posted third party that the file does not hold has no referred code: the
// check then rests on the payer being the posted third party.
#include "frame/endpoint.h"
#include "frame/setting_lists.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"

namespace {
using namespace ips;
namespace n = rec::numeracion;

constexpr const char* kIdentifier = "account-third-party-check";

// The installation's exemption: the company's tax number and the posted third
// party are both configured.
bool exempt(Request& req, const Decimal& third_party) {
  return listed_number(Request::setting("third-party-check-exempt-company", ""),
                       req.company().num(rec::usuarios::NIT)) &&
         listed_number(Request::setting("third-party-check-exempt-payers", ""), third_party);
}

// Year and month (the first six characters) of two dates, compared as
// numbers.
bool same_month(std::string_view a, std::string_view b) {
  return read_unsigned(a.data(), 6, 0) == read_unsigned(b.data(), 6, 0);
}

void work(Request& req) {
  File terceros(req, rec::ARCHIVO_TERCEROS, req.third_party_name());
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  terceros.open_input();
  numeracion.open_input();

  if (!numeracion.read_by_key(req.item("account-key"))) req.fail_kq1("01");
  const Record& h = numeracion.rec;
  if (h.get(n::FACTCAPIT_NUM) != h.get(n::LLAVE_NUM)) req.fail_kq1("5C");

  const std::string third_party(req.item("third-party"));
  const Decimal posted = read_unsigned(third_party.data(), third_party.size(), 0);
  if (!exempt(req, posted)) {
    bool found = terceros.read_by_key(third_party);
    const Decimal payer = h.num(n::NIT_NUM);
    if (payer != posted && !(found && payer == terceros.rec.num(rec::terceros::NIT_FACTURA))) req.fail_kq1("06");
  }

  const std::string admission = h.str(n::FECHA_ING);
  if (!same_month(admission, fit(req.item("date"), 8))) {
    std::string_view code = req.item("code");
    bool freed = code == "P" || code == "O" || code == "Q" || code == "R" || code == "S" ||
                 (code == "U" && same_month(admission, fit(req.item("second-date"), 8)));
    if (!freed) req.fail_kq1("37");
  }
  numeracion.close();
  terceros.close();
  req.line("\"PROCESO TERMINADO\"");
  req.end_list();
}

const Endpoint kAccountThirdPartyCheck{
    kIdentifier,
    {kSessionKey, kCompanyDir, kPathPiece, {"code", 1}, {"account-key", 7}, {"third-party", 10, true},
     {"date", 8}, {"second-date", 8}},
    frames::current({.session_equal = true, .missing = missing::vali(), .company_record = true}),
    work,
    {&rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_NUMERACION},
    {answers::kList},
    "Checks the third party of one account against its payer rules"};

}  // namespace

IPS_MODULE(kAccountThirdPartyCheck)
