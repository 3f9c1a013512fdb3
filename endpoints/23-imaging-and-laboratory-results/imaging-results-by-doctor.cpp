// imaging-results-by-doctor: the imaging results selected by professional
// (the room), entity, branch, invoice prefix, date range and voucher-number
// range, as the JSON list "FACTURA" of their keys and dates in key order
// (option "4"); or the name of an entity (option "2") or of a professional
// (option "3"); or, for any other option, whether a result is dated on or
// after the date from.  "0000000099" stands for every entity or
// professional, "**" for every branch, "*" for every prefix; a result whose
// main text is blank in its first 270 characters is never listed.  The
// professionals file is read in its older 2528-byte record, or in the
// current one where the installation keeps that.
#include "endpoints/23-imaging-and-laboratory-results/imaging.h"
#include "frame/endpoint.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-terceros.h"
#include "records/resultados-rx.h"

namespace {
using namespace ips;
namespace rx = rec::resultados_rx;

constexpr std::string_view kAny = "0000000099";

// The first 30 characters of the professional's name (they stand at the same
// place in both records of the file).
std::string professional_name_in(Request& req, File& profesionales) {
  profesionales.rec.clear();
  if (!profesionales.read_by_key(unsigned_image(req.item("professional")))) {
    profesionales.close();
    req.fail_kq1("01");
  }
  std::string name = profesionales.rec.str(rec::profesionales::NOMBRE_2528);
  profesionales.close();
  return name;
}

void professional_name(Request& req) {
  NameField name = req.company_name(rec::ARCHIVO_PROFESIONALES_2528.default_name, 70);
  File older(req, rec::ARCHIVO_PROFESIONALES_2528, name);
  if (older.open_input_or_other_layout()) return imaging::answer_name(req, professional_name_in(req, older));
  File current(req, rec::ARCHIVO_PROFESIONALES, name);
  current.open_input();
  imaging::answer_name(req, professional_name_in(req, current));
}

// The results listed under their dates.
void list(Request& req) {
  std::string_view branch = req.item("branch"), entity = req.item("entity"), professional = req.item("professional");
  std::string_view from = req.item("date-from"), to = req.item("date-to");
  const bool any_prefix = req.item("prefix-switch") == "*";
  std::string_view prefix = req.item("prefix");
  const std::string from_number = unsigned_image(req.item("number-from"));
  const std::string to_number = unsigned_image(req.item("number-to"));
  const Decimal first = read_unsigned(from_number.data(), 6, 0), last = read_unsigned(to_number.data(), 6, 0);

  imaging::answer_results(req, 8, [&](const Record& r) -> std::optional<std::string_view> {
    if (is_blank(r.get(rx::RESULTADO_PPAL).substr(0, 270))) return std::nullopt;
    if (branch != "**" && r.get(rx::SUC_FACT) != branch) return std::nullopt;
    if (entity != kAny && r.get(rx::ID_ENTIDAD) != entity) return std::nullopt;
    if (professional != kAny && r.get(rx::SALA) != professional) return std::nullopt;
    if (!any_prefix && fit(r.get(rx::PREFIJO_CTA), 6) != prefix) return std::nullopt;
    std::string_view date = r.get(rx::FECHA_FACT);
    if (date > to || date < from) return std::nullopt;
    Decimal number = r.num(rx::NRO_FACT);
    if (number < first || number > last) return std::nullopt;
    return date;
  });
}

void work(Request& req) {
  std::string_view option = req.item("option");
  if (option == "2") return imaging::answer_entity_name(req);
  if (option == "3") return professional_name(req);
  if (option == "4") return list(req);
  imaging::answer_exists_from(req, req.item("date-from"), "08");
}

const Endpoint kImagingResultsByDoctor{"imaging-results-by-doctor",
                                       {kSessionKey,
                                        kCompanyDir,
                                        {"path-piece", 2},
                                        {"unused", 4},
                                        {"option", 1},
                                        {"date-from", 8},
                                        {"entity", 10},
                                        {"professional", 10},
                                        {"branch", 2},
                                        {"prefix-switch", 1},
                                        {"prefix", 6},
                                        {"date-to", 8},
                                        {"number-from", 6},
                                        {"number-to", 6}},
                                       imaging::kListFrame,
                                       work,
                                       {&rec::RESULTADOS_RX, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_PROFESIONALES_2528,
                                        &rec::ARCHIVO_PROFESIONALES},
                                       {answers::kList},
                                       "Lists imaging results by professional, entity, branch, prefix, dates and voucher range"};
}  // namespace

IPS_MODULE(kImagingResultsByDoctor)
