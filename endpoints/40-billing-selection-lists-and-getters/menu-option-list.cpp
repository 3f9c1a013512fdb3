// menu-option-list: every menu option of the installation, in option key
// order, as the list "REG_OPC" of objects {"llave", "nombre_opc",
// "prog_opc"}.  Every line goes out through the getters' answer line; the
// stored values pass the JSON value rule first (a double quote in them goes
// out as a blank).  An empty file answers an empty list.
#include "endpoints/40-billing-selection-lists-and-getters/answer-line.h"
#include "frame/endpoint.h"
#include "frame/json.h"
#include "records/archivo-opciones.h"

namespace {
using namespace ips;
namespace o = rec::opciones;

void work(Request& req) {
  getters::send_line(req, "{\"REG_OPC\":[");
  File opciones(req, rec::ARCHIVO_OPCIONES, req.data_name(rec::ARCHIVO_OPCIONES.default_name));
  opciones.open_input();
  opciones.rec.clear();
  bool first = true;
  while (opciones.next()) {
    getters::send_line(req, first ? "{" : ",{");
    first = false;
    const Record& r = opciones.rec;
    getters::send_line(req, "\"llave\":\"" + json_text(r.get(o::LLAVE)) + "\",\"nombre_opc\":\"" +
                                json_text(r.get(o::NOMBRE)) + "\",\"prog_opc\":\"" + json_text(r.get(o::PROGRAMA)) +
                                "\"}");
  }
  opciones.close();
  getters::send_line(req, "]}");
  req.end_list();
}

const Endpoint kMenuOptionList{
    "menu-option-list",
    {kSessionKey, kCompanyDir, kPathPiece},
    frames::kNewestChecked,
    work,
    {&rec::ARCHIVO_OPCIONES},
    {answers::kList},
    "Lists the menu option file as the JSON list \"REG_OPC\""};

}  // namespace

IPS_MODULE(kMenuOptionList)
