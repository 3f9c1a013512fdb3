// patient-invoice-list: one patient's service vouchers in the eight slot
// files as the list "FACT": number, date in the month display, account,
// class label ("DEVOLU" for a drug return), the article of the first line,
// authorization, professional, state "00" and key.  A class filter other
// than 9 keeps one class; the excluded account and the accounts whose header
// is in state "1", "2" or "3" are left out (an account without a header is
// listed).  Every line goes through KQ-LETTER and has its blank runs
// squeezed to one blank.  Stored values go out by the JSON value rule (the
// twelve "*" of an article not in the master stay inside their string).
// Reads only.
#include <string>

#include "endpoints/77-patient-invoice-queries/slot-scan.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-terceros.h"
#include "records/maestro-articulos.h"
#include "routines/words/kq-letter-accented-letters-to-latin1.h"

namespace {
using namespace ips;
namespace fs = rec::factura_servicios;

void line_output(std::string& line) { routines::convert_answer_line_in_place(line, routines::line_form::kSqueezed); }

// The name of the voucher's professional: the other professional, else the
// referring one; none when both are zero.
std::string professional(File& terceros, const Record& v) {
  Decimal code = v.num(fs::MED_OTR);
  if (code.is_zero()) code = v.num(fs::REMITE);
  if (code.is_zero()) return "";
  const std::string key = digits(static_cast<long long>(code.to_int()), 10);
  return terceros.read_by_key(key) ? terceros.rec.str(rec::terceros::NOMBRE) : key;
}

std::string article_name(File& articulos, const Record& v) {
  return articulos.read_by_key("0" + v.str(fs::ART(1))) ? articulos.rec.str(rec::maesart::ART_DESCRIPCION)
                                                         : std::string(50, '*');
}

JsonElement element(const std::string& nro, const std::string& fecha, std::string_view cta, const std::string& cl,
                    const std::string& art, std::string_view autor, const std::string& medic, std::string_view llave) {
  JsonElement e;
  e.pair("NRO_FACT", nro, 6, {.after_colon = 1})
      .pair("FECHA", fecha, 12, {.after_colon = 4})
      .pair("CTA", cta, 7, {.after_colon = 6})
      .pair("CL", cl, 6, {.after_colon = 7})
      .pair("CL_FACT", " ", 1)
      .pair("ART", art.substr(0, 12), 12, {.after_colon = 6})
      .pair("AUTOR", autor, 27, {.after_colon = 4})
      .pair("MEDIC", medic, 15, {.after_colon = 4})
      .pair("ESTADO", "00", 2, {.after_colon = 3})
      .pair("LLAVEFACT", llave, 9);
  return e;
}

void work(Request& req) {
  const std::string_view patient = req.item("patient");
  const char filter = req.item("class-filter")[0];
  const std::string_view excluded = req.item("excluded-account");
  File articulos(req, rec::MAESTRO_ARTICULOS, req.company_name(rec::MAESTRO_ARTICULOS.default_name));
  File terceros(req, rec::ARCHIVO_TERCEROS, req.third_party_name());
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  articulos.open_input();
  terceros.open_input();
  numeracion.open_input();
  JsonList list(req, "FACT", {.convert = line_output});
  const bool any = slot_scan::walk(req, 'A', slot_scan::kPatientKey, patient, [&](Record& v) {
    if (v.get(fs::ID_HISTORIA) != patient) return false;
    if (v.get(fs::FACTURA) == excluded) return true;
    const char cl = v.get(fs::CL)[0];
    if (filter != '9' && filter != cl) return true;
    if (numeracion.read_by_key(v.get(fs::FACTURA)) &&
        one_of(numeracion.rec.get(rec::numeracion::ESTADO_NUM), {"1", "2", "3"}))
      return true;
    const std::string label = cl == '0' && v.get(fs::TIPO_DR) == "2" ? "DEVOLU" : slot_scan::class_label(cl, "P Y P ");
    list.add(element(v.str(fs::NRO), slot_scan::month_display(v.get(fs::FECHA), false) + " ", v.get(fs::FACTURA),
                     label, article_name(articulos, v), v.get(fs::NRO_AUTOR_ELAB), professional(terceros, v),
                     v.get(fs::LLAVE)));
    return true;
  });
  if (!any) req.fail_kq1("08");
  list.close(element("000000", "", "", "", "", "", "", ""));
  terceros.close();
  articulos.close();
  numeracion.close();
  req.end_list();
}

const Endpoint kPatientInvoiceList{"patient-invoice-list",
                                   {kSessionKey, kCompanyDir, kPathPiece, {"patient", 15}, {"class-filter", 1, true},
                                    {"unused", 4}, {"unused", 1, true}, {"excluded-account", 7}},
                                   frames::kNewestCheckedCompany,
                                   work,
                                   {&rec::FACTURA_SERVICIOS, &rec::ARCHIVO_NUMERACION, &rec::MAESTRO_ARTICULOS,
                                    &rec::ARCHIVO_TERCEROS},
                                   {answers::kList},
                                   "Lists one patient's service vouchers, one object per voucher"};

}  // namespace

IPS_MODULE(kPatientInvoiceList)
