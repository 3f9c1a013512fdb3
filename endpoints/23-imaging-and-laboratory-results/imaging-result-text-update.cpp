// imaging-result-text-update: saves the changes to one imaging result: the
// radiologist, the technologist, the diagnosis, the BI-RADS and complexity
// digits and the change stamp sent by the screen, and one of the three result
// texts (selector "1" main, "2" complementary, "3" additional) from the first
// line of a plain file the screen has left in the folder of the setting
// imaging-text-folder.  The line is stored as far as the chosen text's width
// (10800 or 7200 characters); an empty file, a blank first line or another
// selector leaves the texts as they are.  A file named outside that folder is
// answered as missing.  Answers "Modificado correctamente!".
#include "endpoints/23-imaging-and-laboratory-results/imaging.h"
#include "frame/endpoint.h"
#include "platform/common/settings.h"
#include "records/resultados-rx.h"

namespace {
using namespace ips;
namespace rx = rec::resultados_rx;

// The uploaded text: its first line, up to the width of the longest text.
const Layout ARCHIVO_PLANO{"ARCHIVO-PLANO", Organization::LineSequential, rx::RESULTADO_PPAL.width, {}, {}, ""};

// The plain file's name (60 characters): only a file inside the text folder
// (compared without regard to case) names a file; any other is answered as
// missing.
NameField plain_file_name(std::string_view requested) {
  NameField n(60, requested);
  std::string folder = settings::get("imaging-text-folder");
  std::string name(rtrim(requested));
  bool inside = name.size() > folder.size() && upper_ascii(name.substr(0, folder.size())) == upper_ascii(folder) &&
                safe_path_piece(std::string_view(name).substr(folder.size()));
  if (!inside) n.refuse();
  return n;
}

void work(Request& req) {
  File resultados(req, rec::RESULTADOS_RX, imaging::results_file_name(req));
  resultados.open_io();
  std::string key;
  for (const char* part : {"nit", "branch", "class", "number", "group", "code", "article-class", "invoice-item"})
    key += req.item(part);
  resultados.rec.clear();
  if (!resultados.read_by_key(key)) req.fail("KQ-2", "Comprobante no Existe!", req.identifier());

  Record& r = resultados.rec;
  r.put(rx::ID_RADIOLOGO, unsigned_image(req.item("radiologist")));
  r.put(rx::REG_MEDICO, req.item("registration"));
  r.put(rx::NOM_MEDICO, req.item("radiologist-name"));
  r.put(rx::ID_TECNOLOGO, unsigned_image(req.item("technologist")));
  r.put(rx::NOM_TECNOLOGO, req.item("technologist-name"));
  r.put(rx::TIPO_DX, unsigned_image(req.item("diagnosis-type")));
  r.put(rx::DX, req.item("diagnosis"));
  r.put(rx::DESCRIP_DX, req.item("diagnosis-description"));
  r.put(rx::BIRADS, unsigned_image(req.item("birads")));
  r.put(rx::COMPLEJIDAD, unsigned_image(req.item("complexity")));
  r.put(rx::FECHA_MODIF, req.item("change-date"));
  r.put(rx::HORA_MODIF, req.item("change-time"));
  r.put(rx::ADMI_MODIF, req.item("operator"));

  File plano(req, ARCHIVO_PLANO, plain_file_name(req.item("plain-file")));
  plano.open_input();
  if (plano.next() && !is_unwritten(plano.rec.bytes())) {
    std::string_view selector = req.item("selector");
    if (selector == "1") r.put(rx::RESULTADO_PPAL, plano.rec.bytes());
    if (selector == "2") r.put(rx::RESULTADO_COMP, plano.rec.bytes());
    if (selector == "3") r.put(rx::RESULTADO_ADIC, plano.rec.bytes());
  }
  resultados.rewrite_must();
  plano.close();
  resultados.close();

  req.set_cnv("statuscode", "00");
  req.set_cnv("datosrecibidos", "Modificado correctamente!");
  req.set_cnv("programa-id", req.identifier());
  req.send("..\\PAGINAS\\RECIBIDOSPLANO.ASPX");
}

const Endpoint kImagingResultTextUpdate{
    "imaging-result-text-update",
    {kSessionKey,
     kCompanyDir,
     {"path-piece", 5},
     {"nit", 10},
     {"branch", 2},
     {"class", 1},
     {"number", 6},
     {"group", 2},
     {"code", 13},
     {"article-class", 2},
     {"invoice-item", 2},
     {"radiologist", 10},
     {"registration", 10},
     {"radiologist-name", 30},
     {"technologist", 10},
     {"technologist-name", 30},
     {"diagnosis-type", 1},
     {"diagnosis", 4},
     {"diagnosis-description", 80},
     {"birads", 1},
     {"complexity", 1},
     {"change-date", 8},
     {"change-time", 6},
     {"selector", 1},
     {"plain-file", 60},
     {"operator", 4}},
    imaging::kRecordFrame,
    work,
    {&rec::RESULTADOS_RX, &ARCHIVO_PLANO},
    {answers::record_on(frame_pages::kErrorPage)},
    "Saves the changes to one imaging result's text"};
}  // namespace

IPS_MODULE(kImagingResultTextUpdate)
