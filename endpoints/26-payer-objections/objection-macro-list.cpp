// objection-macro-list: the whole objection macro catalogue
// (ARCHIVO-MACRO-GLOSA) as the list "MACROS" in code order, three lines a
// macro: the element head with code, description, operator and date at their
// fixed widths, the 900-character text as one string, and "},".  The list
// closes with a head of blanks and an empty text.  The web configuration is
// read but never created, and the company's control record file must be
// readable though nothing of it is used.
#include "endpoints/shared/control-record.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-macro-glosa.h"
#include "records/regcont.h"

namespace {
using namespace ips;
namespace m = rec::macro_glosa;

// The element head, open on its last pair: the text follows on a line of
// its own.
std::string head(const Record* r) {
  auto v = [r](const Field& f) { return r ? std::string(r->get(f)) : std::string(); };
  JsonElement e;
  e.pair("CUENTA", " " + fit(v(m::CODIGO), 3), 4)
      .pair("DETALLE", v(m::DESCRIPCION), 40)
      .pair("OPER", "   " + fit(v(m::OPERADOR), 4), 7)
      .pair("FECHA", "  " + fit(v(m::FECHA), 8), 10)
      .literal(",\"TABLAMAGLO\": ");
  return e.pairs();
}

void work(Request& req) {
  read_control_record(req);
  File macros(req, rec::ARCHIVO_MACRO_GLOSA, req.data_name(rec::ARCHIVO_MACRO_GLOSA.default_name));
  macros.open_input();
  JsonList list(req, "MACROS");
  while (macros.next()) {
    list.send(head(&macros.rec));
    list.send("\"" + json_text(macros.rec.get(m::TEXTO)) + "\"");
    list.send("},");
  }
  list.send(head(nullptr));
  list.send("\"\"}]}");
  macros.close();
  req.end_list();
}

const Endpoint kObjectionMacroList{"objection-macro-list", {kSessionKey, kCompanyDir, kPathPiece},
                                   frames::kCompanyDescribed,
                                   work,
                                   {&rec::REGCONT, &rec::ARCHIVO_MACRO_GLOSA},
                                   {answers::kList},
                                   "Lists the objection macro catalogue"};
}  // namespace

IPS_MODULE(kObjectionMacroList)
