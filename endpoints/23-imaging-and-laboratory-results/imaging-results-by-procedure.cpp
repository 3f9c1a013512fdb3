// imaging-results-by-procedure: the imaging results of a date range whose
// procedure is one of two codes, for one entity or for every one
// ("0000000099"), as the JSON list "FACTURA" of their keys and procedure
// fields in key order (option "4"); or the name of an entity (option "2") or
// the description of a procedure (option "3"); or, for any other option,
// whether a result is dated on or after the date from.
#include "endpoints/23-imaging-and-laboratory-results/imaging.h"
#include "frame/endpoint.h"
#include "records/archivo-cups.h"
#include "records/archivo-terceros.h"
#include "records/resultados-rx.h"

namespace {
using namespace ips;
namespace rx = rec::resultados_rx;

constexpr std::string_view kAny = "0000000099";

void procedure_description(Request& req) {
  File cups(req, rec::ARCHIVO_CUPS, req.data_name(rec::ARCHIVO_CUPS.default_name, 70));
  cups.open_input();
  cups.rec.clear();
  if (!cups.read_by_key(req.item("procedure-1"))) {
    cups.close();
    req.fail_kq1("01");
  }
  std::string description = cups.rec.str(rec::cups::DESCRIP);
  cups.close();
  imaging::answer_name(req, description);
}

// The results listed with, under the name FECHA_FACTRX, their 17-character
// procedure field.
void list(Request& req) {
  std::string_view entity = req.item("entity"), from = req.item("date-from"), to = req.item("date-to");
  const std::string first = fit(req.item("procedure-1"), 17), second = fit(req.item("procedure-2"), 17);

  imaging::answer_results(req, 17, [&](const Record& r) -> std::optional<std::string_view> {
    if (entity != kAny && r.get(rx::ID_ENTIDAD) != entity) return std::nullopt;
    std::string_view procedure = r.get(rx::ART_FACT);
    if (procedure != first && procedure != second) return std::nullopt;
    std::string_view date = r.get(rx::FECHA_FACT);
    if (date > to || date < from) return std::nullopt;
    return procedure;
  });
}

void work(Request& req) {
  std::string_view option = req.item("option");
  if (option == "2") return imaging::answer_entity_name(req);
  if (option == "3") return procedure_description(req);
  if (option == "4") return list(req);
  imaging::answer_exists_from(req, req.item("date-from"), "03");
}

const Endpoint kImagingResultsByProcedure{"imaging-results-by-procedure",
                                          {kSessionKey,
                                           kCompanyDir,
                                           {"path-piece", 2},
                                           {"unused", 4},
                                           {"option", 1},
                                           {"date-from", 8},
                                           {"date-to", 8},
                                           {"entity", 10},
                                           {"procedure-1", 12},
                                           {"procedure-2", 12}},
                                          imaging::kListFrame,
                                          work,
                                          {&rec::RESULTADOS_RX, &rec::ARCHIVO_CUPS, &rec::ARCHIVO_TERCEROS},
                                          {answers::kList},
                                          "Serves the screen that selects imaging results by procedure"};
}  // namespace

IPS_MODULE(kImagingResultsByProcedure)
