// displaced-person-lookup: the company's whole displaced-persons register
// (ARCHIVO-DESPLAZADOS) as the JSON list "DESPLAZADO", in identity-number
// order, closed by one element of blank values.
#include "frame/endpoint.h"
#include "records/archivo-desplazados.h"

namespace {
using namespace ips;
namespace d = rec::desplazados;

// The 147-character element.
std::string element(std::string_view cedula, std::string_view apel1, std::string_view apel2, std::string_view nom1,
                    std::string_view nom2, char separator) {
  std::string e = "{\"CEDULA\":\"" + fit(cedula, 15) + "\",\"PRIAPELLIDO\":\"" + fit(apel1, 15) +
                  "\",\"SEGAPELLIDO\":\"" + fit(apel2, 15) + "\",\"PRINOMBRE\":\"" + fit(nom1, 12) +
                  "\",\"SEGNOMBRE\":\"" + fit(nom2, 12) + "\"}" + separator;
  replace_all(e, '\0', ' ');
  return e;
}

void send(Request& req, std::string_view text) { req.line(fit(text, 500)); }

void work(Request& req) {
  // The register under the company root, named in a field wide enough for the
  // whole name.
  File register_file(req, rec::ARCHIVO_DESPLAZADOS, req.company_name(rec::ARCHIVO_DESPLAZADOS.default_name));
  // The register's error answers carry the identifier as text and the file's
  // name as detail.
  register_file.error_text = req.identifier();
  register_file.error_detail = register_file.name.field();
  register_file.open_input();

  send(req, "{\"DESPLAZADO\":[");
  while (register_file.next()) {
    const Record& r = register_file.rec;
    send(req, element(r.get(d::CEDULA), r.get(d::_1ER_APEL), r.get(d::_2DO_APEL), r.get(d::_1ER_NOM),
                      r.get(d::_2DO_NOM), ','));
  }
  send(req, element("", "", "", "", "", ' '));
  send(req, "]}");

  register_file.close();
  req.end_list();
}

const Endpoint kDisplacedPersonLookup{"displaced-person-lookup", {kSessionKey, kCompanyDir, kPathPiece},
                                      frames::current({.create = ConfigCreate::WriteOnOutput,
                                                       .missing = missing::kq2_identified(missing::kUsers),
                                                       .all_slashes = true}),
                                      work};
}  // namespace

IPS_MODULE(kDisplacedPersonLookup)
