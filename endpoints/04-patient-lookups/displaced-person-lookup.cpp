// displaced-person-lookup: the company's whole displaced-persons register
// (ARCHIVO-DESPLAZADOS) as the JSON list "DESPLAZADO", in identity-number
// order, closed by one element of blank values.
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-desplazados.h"

namespace {
using namespace ips;
namespace d = rec::desplazados;

// The 147-character element, the values as stored but for NUL bytes (as
// blanks); the closing element is all blanks.
JsonElement element(const Record* r) {
  auto v = [&](const Field& f) { return r ? r->get(f) : std::string_view(); };
  JsonElement e(Values::NulAsBlank);
  e.pair("CEDULA", v(d::CEDULA), d::CEDULA.width)
      .pair("PRIAPELLIDO", v(d::PRIAPELLIDO), d::PRIAPELLIDO.width)
      .pair("SEGAPELLIDO", v(d::SEGAPELLIDO), d::SEGAPELLIDO.width)
      .pair("PRINOMBRE", v(d::PRINOMBRE), d::PRINOMBRE.width)
      .pair("SEGNOMBRE", v(d::SEGNOMBRE), d::SEGNOMBRE.width);
  return e;
}

void work(Request& req) {
  // The register under the company root, named in a field wide enough for the
  // whole name.
  File register_file(req, rec::ARCHIVO_DESPLAZADOS, req.company_name(rec::ARCHIVO_DESPLAZADOS.default_name));
  // The register's error answers carry the identifier as text and the file's
  // name as detail.
  register_file.error_text = req.identifier();
  register_file.error_detail = register_file.name.field();
  register_file.open_input();

  // Lines are built in 500 characters.
  list_every_record(req, register_file, "DESPLAZADO", element, {.line_width = 500});

  register_file.close();
  req.end_list();
}

const Endpoint kDisplacedPersonLookup{"displaced-person-lookup", {kSessionKey, kCompanyDir, kPathPiece},
                                      frames::current({.create = ConfigCreate::WriteOnOutput,
                                                       .missing = missing::kq2_identified(missing::kUsers),
                                                       .all_slashes = true}),
                                      work,
                                      {&rec::ARCHIVO_DESPLAZADOS},
                                      {answers::kList},
                                      "Answers one record of the displaced-persons register"};
}  // namespace

IPS_MODULE(kDisplacedPersonLookup)
