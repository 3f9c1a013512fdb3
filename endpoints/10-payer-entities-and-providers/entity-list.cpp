// entity-list: the payer entities of the shared entity file
// (ARCHIVO-ENTIDADES), each with its code, name, tax number, check digit and
// line-item code as stored.  Without the form field "ENTIDAD" it answers the
// list "ENTIDADES" in code order, its blank closing element and "]}" on one
// line; with it, the one entity whose code the field names, as a bare
// element.  An entity whose name begins with "*" is shown only to a
// privileged operator ("usuario" one of the setting privileged-operators and
// the operator of the request's session).  Every line goes through the
// answer-line conversion (accented letters to Latin-1; the bytes 1F and C2
// pass).
#include "frame/endpoint.h"
#include "frame/list.h"
#include "frame/setting_lists.h"
#include "records/archivo-entidades.h"
#include "routines/words/kq-letter-accented-letters-to-latin1.h"

namespace {
using namespace ips;
namespace e = rec::entidades;

// The single-entity errors carry the identifier of the service group lookup.
constexpr const char* kSingleDetail = "service-group-lookup";

std::string convert(std::string_view line) {
  return routines::convert_answer_line(line, routines::line_form::kKeepStrays);
}
void convert_in_place(std::string& line) { routines::convert_answer_line_in_place(line, routines::line_form::kKeepStrays); }

// One element, 178 characters and its separator; a double quote of the name
// goes out as a blank.
JsonElement element(const Record* r) {
  auto v = [r](const Field& f) { return r ? r->get(f) : std::string_view(); };
  JsonElement el;
  el.pair("COD-ENT", v(e::CODIGO), 6)
      .pair("NOMBRE-ENT", v(e::NOMBRE), 70)
      .pair("NIT-ENT", v(e::NIT), 10)
      .pair("DV-ENT", v(e::DV), 1, {.after_colon = 2})
      .pair("RUBRO-ENT", v(e::RUBRO), 19);
  return el;
}

bool restricted(const Record& r) { return r.get(e::NOMBRE)[0] == '*'; }

void work(Request& req) {
  const std::string op = req.field("usuario", 4);
  File entidades(req, rec::ARCHIVO_ENTIDADES, req.data_name(rec::ARCHIVO_ENTIDADES.default_name));
  entidades.open_input();
  const bool privileged = privileged_operator(req, op);

  if (std::optional<std::string> requested = req.field_if("ENTIDAD")) {
    std::string_view value(*requested);
    std::string code = fit(value.substr(0, value.find('|')), 6);
    if (!entidades.read_by_key(code)) req.fail_kq1("01", kSingleDetail);
    if (restricted(entidades.rec) && !privileged) req.fail_kq1("03", kSingleDetail);
    req.line(convert(element(&entidades.rec).text(' ')));
  } else {
    JsonList list(req, "ENTIDADES", {.close_on_same_line = true, .convert = convert_in_place});
    while (entidades.next())
      if (!restricted(entidades.rec) || privileged) list.add(element(&entidades.rec));
    list.close(element(nullptr));
  }
  entidades.close();
  req.end_list();
}

const Endpoint kEntityList{"entity-list", {kSessionKey, kCompanyDir, kPathPiece},
                           frames::current({.create = ConfigCreate::WriteOnOutput,
                                            .missing = missing::kq2_identified(missing::kUsers),
                                            .config_zero_test = true}),
                           work,
                           {&rec::ARCHIVO_ENTIDADES},
                           {answers::kList},
                           "Lists the catalogue of payer entities"};
}  // namespace

IPS_MODULE(kEntityList)
