// third-party-fix: marks the third parties of group zero.  The register is
// walked along its group key from the first third party of group "00" to the
// end; each of group zero gets "*" in front of its name (the 50th character
// dropped) and is rewritten, every other field as read, and its NIT (the ten
// characters as stored) is listed.  One marked already is passed over, so a
// second run changes and lists nothing.  No third party of group "00"
// answers "KQ-1" / "08".  The endpoint answers under the identifier
// "invoice-print-header", as the front end expects of it.
#include "endpoints/99-data-file-setup-and-housekeeping/hiding.h"
#include "frame/endpoint.h"
#include "records/archivo-terceros.h"

namespace {
using namespace ips;
namespace t = rec::terceros;

constexpr int kGroupKey = 2;

void work(Request& req) {
  File terceros(req, rec::ARCHIVO_TERCEROS, req.third_party_name());
  terceros.open_io();
  terceros.rec.put(t::GRUPO, "00");
  if (!terceros.start(kGroupKey, Relation::Equal)) req.fail_kq1("08");
  req.line("{\"TERCEROS\":[");
  while (terceros.next()) {
    if (!terceros.rec.num(t::GRUPO).is_zero() || housekeeping::hidden(terceros.rec.get(t::NOMBRE))) continue;
    req.line("{\"NIT\":\"" + std::string(terceros.rec.get(t::NIT)) + "\"},");
    terceros.rec.put(t::NOMBRE, housekeeping::hidden_form(terceros.rec.get(t::NOMBRE)));
    terceros.rewrite_must();
    req.commit_writes();  // a later failure leaves it marked; a second run passes over it
  }
  req.line("{\"NIT\":\"\"}]}");
  terceros.close();
  req.end_list();
}

const Endpoint kThirdPartyFix{
    "invoice-print-header",
    {kSessionKey, kCompanyDir, kPathPiece},
    frames::current({.company_record = true, .company_record_quiet = true, .description_names = true}),
    work,
    {&rec::ARCHIVO_TERCEROS},
    {answers::kList},
    "Hides the group-zero formulary entries, articles and third parties with a leading \"*\""};

}  // namespace

IPS_MODULE(kThirdPartyFix)
