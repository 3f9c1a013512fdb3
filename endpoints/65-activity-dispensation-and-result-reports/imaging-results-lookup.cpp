// imaging-results-lookup: one of four operations over the imaging results
// (RESULTADOS-RX), by the fourth item: "4" the results of a date range,
// for one entity, one further code and one voucher prefix or any
// ("0000000099", "0000000099", "**"), in result-key order over the whole
// file; "2" a third party's name (the company's "\CONTROL\KQ-ARCHTER.DAT",
// by item 7's ten characters as digits, so a code without its leading
// zeros finds none); "3" a division's name; anything else the check that
// results exist from a date, which positions on the date key and reads
// nothing.  Lines are written with "*" for the quote; stored values pass
// the JSON value rule, so a stored "*" stays "*" and a stored quote goes out
// as a blank.
#include "frame/endpoint.h"
#include "frame/json.h"
#include "records/archivo-division.h"
#include "records/archivo-terceros.h"
#include "records/resultados-rx.h"

namespace {
using namespace ips;
namespace rx = rec::resultados_rx;

std::string description(std::string_view value, char separator) {
  return "{*DESCRIP*:*" + star_text(fit(value, 50)) + "*}" + std::string(1, separator);
}

// The answer of the three one-value operations.
void consultation(Request& req, std::string_view value) {
  req.star_line("{*CONSULTA*:[");
  req.star_line(description(value, ','));
  req.star_line(description("", ' '));
  req.star_line("]}");
}

struct Result {
  std::string key, date, patient, name, procedure, entity;
};

std::string result_entry(const Result& v, char separator) {
  return "{*LLAVE_FACT*:*" + star_text(fit(v.key, 40)) + "*,*FECHA_FACTRX*:*" + star_text(fit(v.date, 8)) +
         "*,*IDHISTORIA_FACTRX*:*" + star_text(fit(v.patient, 15)) + "*,*DESCRIPPACI_FACTRX*:*" +
         star_text(fit(v.name, 54)) + "*,*DESCRIPCUP_RX*:*" + star_text(fit(v.procedure, 60)) + "*,*ENTIDAD_RX*:*" +
         star_text(fit(v.entity, 10)) + "*}" + std::string(1, separator);
}

// The shared results file: the data root, which ends in "\", and
// "PROG\DATOS\KQ-RESRX.DAT" (the layout's name without its first "\").
NameField results_name(const Request& req) {
  return req.data_name(std::string_view(rec::RESULTADOS_RX.default_name).substr(1));
}

long long date_number(std::string_view s) { return read_unsigned(s.data(), s.size(), 0).to_int(); }

void availability(Request& req) {
  File results(req, rec::RESULTADOS_RX, results_name(req));
  results.open_input();
  results.rec.put(rx::FECHA_FACT, req.item("start-date"));
  if (!results.start(4, Relation::GreaterEqual)) req.fail_kq1("08");
  consultation(req, "00");
  results.close();
}

void third_party(Request& req) {
  File parties(req, rec::ARCHIVO_TERCEROS, req.company_name("\\CONTROL\\KQ-ARCHTER.DAT"));
  parties.open_input();
  if (!parties.read_by_key(unsigned_image(req.item("third-party")))) req.fail_kq1("01");
  consultation(req, parties.rec.get(rec::terceros::NOMBRE));
  parties.close();
}

void division(Request& req) {
  File divisions(req, rec::ARCHIVO_DIVISION, req.company_name(rec::ARCHIVO_DIVISION.default_name));
  divisions.open_input();
  if (!divisions.read_by_key(req.item("division"))) req.fail_kq1("01");
  consultation(req, divisions.rec.get(rec::division::DESCRIPCION));
  divisions.close();
}

void result_list(Request& req) {
  File results(req, rec::RESULTADOS_RX, results_name(req));
  results.open_input();
  req.star_line("{*FACTURA*:[");
  const long long first = date_number(req.item("start-date")), last = date_number(req.item("end-date"));
  const std::string_view prefix = req.item("voucher-prefix"), entity = req.item("third-party"),
                         code = req.item("second-code");
  while (results.next()) {
    const Record& r = results.rec;
    if (prefix != "**" && prefix != r.get(rx::SUC_FACT)) continue;
    if (entity != "0000000099" && entity != r.get(rx::ID_ENTIDAD)) continue;
    if (code != "0000000099" && code != r.get(rx::SALA)) continue;
    const long long date = r.whole(rx::FECHA_FACT);
    if (date > last || date < first) continue;
    req.star_line(result_entry({r.str(rx::LLAVE), r.str(rx::FECHA_FACT), r.str(rx::ID_HISTORIA_FACT),
                                r.str(rx::DESCRIP_PACI), r.str(rx::DESCRIP_CUP), r.str(rx::ID_ENTIDAD)},
                               ','));
  }
  req.star_line(result_entry({}, ' '));
  req.star_line("]}");
  results.close();
}

void work(Request& req) {
  const std::string_view operation = req.item("operation");
  if (operation == "2") {
    third_party(req);
  } else if (operation == "3") {
    division(req);
  } else if (operation == "4") {
    result_list(req);
  } else {
    availability(req);
  }
  req.end_list();
}

const Endpoint kImagingResultsLookup{
    "imaging-results-lookup",
    {kSessionKey, kCompanyDir, {"unused", 9}, {"operation", 1}, {"start-date", 8}, {"end-date", 8},
     {"third-party", 10}, {"second-code", 10}, {"division", 2}, {"voucher-prefix", 2}},
    frames::current({.buffer = 200, .missing = missing::vali(), .all_slashes = true, .description_names = true}),
    work,
    {&rec::RESULTADOS_RX, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_DIVISION},
    {answers::kList},
    "Lists the imaging results of a date range by entity, code and voucher prefix"};

}  // namespace

IPS_MODULE(kImagingResultsLookup)
