// branch-warehouse-prefix: the warehouse prefix of one branch of the company
// (ARCHIVO-SUCUR), as the list {"SUCURS":[{"ALM_PREF":"....."}]}; the
// prefix is answered at its five characters, and a branch not on file (an
// empty branch file too) answers five blanks.  The stored prefix passes the
// JSON value rule.  The company's prefix file must open, though nothing of
// it is read.
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-prefijos.h"
#include "records/archivo-sucur.h"

namespace {
using namespace ips;

void work(Request& req) {
  JsonList list(req, "SUCURS");
  File sucur(req, rec::ARCHIVO_SUCUR, req.company_name(rec::ARCHIVO_SUCUR.default_name));
  File prefijos(req, rec::ARCHIVO_PREFIJOS, req.company_name(rec::ARCHIVO_PREFIJOS.default_name));
  sucur.open_input();
  prefijos.open_input();
  sucur.rec.clear();
  const std::string prefix =
      sucur.read_by_key(req.item("branch")) ? sucur.rec.str(rec::sucur::ALM_PREF) : std::string(5, ' ');
  list.close_line(JsonElement().pair("ALM_PREF", prefix).closed());
  sucur.close();
  prefijos.close();
  req.end_list();
}

const Endpoint kBranchWarehousePrefix{
    "branch-warehouse-prefix",
    {kSessionKey, kCompanyDir, kPathPiece, {"branch", 2}},
    frames::current({.missing = missing::vali(missing::kUser), .company_record = true, .description_names = true}),
    work,
    {&rec::ARCHIVO_SUCUR, &rec::ARCHIVO_PREFIJOS},
    {answers::kList},
    "Tells which warehouse prefix belongs to one branch of the institution"};

}  // namespace

IPS_MODULE(kBranchWarehousePrefix)
