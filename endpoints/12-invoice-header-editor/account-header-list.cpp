// account-header-list: one account (invoice header) as the list "FACTURAS"
// of the list screen: the header with its patient's name (from the patient
// master unless the header has no patient record) and its official's name,
// the admission and discharge dates as year, month name and day, and three
// items of the request echoed (a NIT, a description and a code); then the
// blank object.  A key not on file is the error "KQ-1" / "01", after the
// list's opening line.  Stored values go out by the JSON value rule.
#include "endpoints/12-invoice-header-editor/account-header.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-entidades.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-terceros.h"

namespace {
using namespace ips;
namespace ah = ips::account_header;
namespace n = rec::numeracion;

constexpr const char* kIdentifier = "account-header-list";

JsonElement element(const ah::HeaderObject& o, std::string_view nit, std::string_view description,
                    std::string_view admin) {
  JsonElement e;
  e.pair("FACTURA", o.factura, 7).pair("NIT", nit, 10).pair("DESCRIPCION", description, 40);
  o.add_pairs(e);
  e.pair("ADMIN", admin, 4);
  return e;
}

void work(Request& req) {
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  File entidades(req, rec::ARCHIVO_ENTIDADES, req.data_name(rec::ARCHIVO_ENTIDADES.default_name));
  File pacientes(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  File terceros(req, rec::ARCHIVO_TERCEROS, req.company_name(rec::ARCHIVO_TERCEROS.default_name));
  numeracion.open_input();
  entidades.open_input();
  pacientes.open_input();
  terceros.open_input();

  JsonList list(req, "FACTURAS");
  if (!numeracion.read_by_key(req.item("account-key"))) req.fail_kq1("01");
  const Record& h = numeracion.rec;
  ah::HeaderObject header = ah::HeaderObject::of(h, ah::patient_name(pacientes, h), ah::official_name(terceros, h));
  list.add(element(header, req.item("nit"), req.item("description"), req.item("admin")));
  list.close(element(ah::HeaderObject::blank(), "0000000000", "", ""));

  numeracion.close();
  entidades.close();
  pacientes.close();
  terceros.close();
  req.end_list();
}

const Endpoint kAccountHeaderList{kIdentifier,
                                  {kSessionKey, kCompanyDir, kPathPiece, {"account-key", 7}, {"nit", 10, true},
                                   {"description", 40}, {"admin", 4}},
                                  frames::current({.session_equal = true,
                                                   .create = ConfigCreate::WriteOnOutput,
                                                   .missing = missing::vali(missing::kUsers),
                                                   .all_slashes = true,
                                                   .company_record = true}),
                                  work,
                                  {&rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_ENTIDADES, &rec::ARCHIVO_PACIENTES,
                                   &rec::ARCHIVO_TERCEROS},
                                  {answers::kList},
                                  "Answers one invoice header of the account editor as a list"};

}  // namespace

IPS_MODULE(kAccountHeaderList)
