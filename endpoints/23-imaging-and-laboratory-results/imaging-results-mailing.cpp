// imaging-results-mailing: the imaging results of a date range with the
// patients' e-mail addresses as the results hold them, as the JSON list
// "FACTURA" in key order (option "2"): key, date, patient and name,
// procedure, entity and e-mail; for any other option, whether a result is
// dated on or after the date from.  Nothing is mailed.
#include "endpoints/23-imaging-and-laboratory-results/imaging.h"
#include "frame/endpoint.h"
#include "records/resultados-rx.h"

namespace {
using namespace ips;
namespace rx = rec::resultados_rx;

std::string result_object(const Record* r, char separator) {
  auto value = [&](const Field& f) { return star_text(r ? r->str(f) : std::string(f.width, ' ')); };
  return "{*LLAVE_FACT*:*" + value(rx::LLAVE) + "*,*FECHA_FACTRX*:*" + value(rx::FECHA_FACT) +
         "*,*IDHISTORIA_FACTRX*:*" + value(rx::ID_HISTORIA_FACT) + "*,*DESCRIPPACI_FACTRX*:*" +
         value(rx::DESCRIP_PACI) + "*,*DESCRIPCUP_RX*:*" + value(rx::DESCRIP_CUP) + "*,*ENTIDAD_RX*:*" +
         value(rx::ID_ENTIDAD) + "*,*EMAIL_RX*:*" + value(rx::EMAIL) + "*}" + separator;
}

void list(Request& req) {
  File resultados(req, rec::RESULTADOS_RX, imaging::results_file_name(req));
  resultados.open_input();
  req.star_line("{*FACTURA*:[");
  // The bounds as 8-digit numbers: the last character made a digit.
  const std::string from = unsigned_image(req.item("date-from")), to = unsigned_image(req.item("date-to"));
  const Record& r = resultados.rec;
  while (resultados.next()) {
    std::string_view date = r.get(rx::FECHA_FACT);
    if (date > std::string_view(to) || date < std::string_view(from)) continue;
    req.star_line(result_object(&r, ','));
  }
  req.star_line(result_object(nullptr, ' '));
  req.line("]}");
  resultados.close();
  req.end_list();
}

void work(Request& req) {
  if (req.item("option") == "2") return list(req);
  imaging::answer_exists_from(req, req.item("date-from"), "08");
}

const Endpoint kImagingResultsMailing{
    "imaging-results-mailing",
    {kSessionKey, kCompanyDir, {"path-piece", 5}, {"option", 1}, {"date-from", 8}, {"date-to", 8}},
    imaging::kListFrame,
    work,
    {&rec::RESULTADOS_RX},
    {answers::kList},
    "Answers two questions about the imaging results, chosen by the request's option"};
}  // namespace

IPS_MODULE(kImagingResultsMailing)
