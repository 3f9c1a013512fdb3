// form-error-save: creates ("7") an entry of the form-error catalogue
// (ARCHIVO-ERRORFORM) or replaces the name of an existing one ("8").  The
// action is tested before the session: any other first character of
// "novedad" is answered "KQ-2" / "ERROR PARAMETRO" whatever the session.  An
// action that does not match the code's presence is answered "NOVEDAD NO
// COINCIDE" and writes nothing.  The name ("nombre", 30 characters) is
// fetched only once the action is accepted; a modification keeps every byte
// of the record but the name, a new record is blank after the name.  Every
// answer, success included, goes through the plain page.  The catalogue is
// never created.
#include "frame/endpoint.h"
#include "records/archivo-errorform.h"

namespace {
using namespace ips;
namespace ef = rec::errorform;

void reply(Request& req, std::string_view code, std::string_view text) {
  req.set_cnv("statuscode", code);
  req.set_cnv("datosrecibidos", text);
  req.set_cnv("programa-id", req.identifier());
  req.send(frame_pages::kErrorPage);
}

std::string action_of(Request& req) { return req.field("novedad", 1); }

void check_action(Request& req) {
  const std::string action = action_of(req);
  if (action != "7" && action != "8") req.fail("KQ-2", "ERROR PARAMETRO", req.identifier());
}

void work(Request& req) {
  const bool create = action_of(req) == "7";
  const std::string code = req.field("codigo", 2);

  File errors(req, rec::ARCHIVO_ERRORFORM, req.data_name(rec::ARCHIVO_ERRORFORM.default_name));
  errors.open_io();
  errors.rec.clear();
  const bool found = errors.read_by_key(code);
  if (found == create) {
    errors.close();
    return reply(req, "KQ-2", "NOVEDAD NO COINCIDE");
  }
  if (create) {
    errors.rec.clear();
    errors.rec.put(ef::CODIGO, code);
  }
  errors.rec.put(ef::NOMBRE, req.field("nombre", 30));
  if (create)
    errors.write_must();
  else
    errors.rewrite_must();
  errors.close();
  reply(req, "00", "Registro grabado correctamente!");
}

const Endpoint kFormErrorSave{"form-error-save",
                              {kSessionKey, kCompanyDir, kPathPiece},
                              frames::current({.create = ConfigCreate::AnswerOnly,
                                               .missing = missing::kq2_identified(missing::kUsers),
                                               .config_zero_test = true,
                                               .company_record = true}),
                              work,
                              {&rec::ARCHIVO_ERRORFORM},
                              {answers::record_on(frame_pages::kErrorPage)},
                              "Creates an entry of the form-error catalogue",
                              check_action};
}  // namespace

IPS_MODULE(kFormErrorSave)
