// invoice-print-diagnosis: the print data of one invoice in the detailed
// layout, one object of 28 values per billed item: drugs with the CUM of
// their article's first lot that has one, services, a surgery's breakdown.
// The co-payment and the tax reach a voucher's first written line only; the
// diagnosis, external-network and regulated-price values are never given.
#include "endpoints/31-invoice-print-formats/detailed-print.h"
#include "frame/endpoint.h"
#include "frame/json.h"
#include "records/archivo-cups.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-lote-farm.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"

namespace {
using namespace ips;
using namespace ips::print_road;

// Sends one 28-value object per billed item by plugging its own writer into the shared detailed
// print. work builds a detailed_print::Print, sets its write_line hook and lets
// print_road::answer_invoice walk the header and the vouchers. The shared code fills p.line; the
// hook adds the physician's name, sends the object and resets the amounts that must not repeat.
constexpr const char* kIdentifier = "invoice-print-diagnosis";

// The separator is also the mode: a blank one builds the closing object, where texts and amounts
// are empty and IVA_POR and REGULADO become 00. The doctor argument is not blanked here, so the
// caller passes an empty text for that object.
std::string object(const detailed_print::LineValues& x, std::string_view doctor, char separator) {
  const bool blank = separator == ' ';
  auto amount = [&](const Decimal& v) { return blank ? std::string() : edited(Picture::Amount, v); };
  auto keep = [&](const std::string& v) { return blank ? std::string() : v; };
  JsonElement e;
  e.pair("IDENTIF", keep(x.identification), 15, {.after_colon = 1})
      .pair("ORD_SUC", keep(x.branch), 2)
      .pair("FECHA", keep(x.date), 8, {.after_colon = 2})
      .pair("CONCEPTO", keep(x.concept_text), 47, {.after_colon = 2})
      .pair("NOMBRE", keep(x.name), 25, {.after_colon = 1})
      .pair("NIT", keep(x.payer), 10)
      .pair("DV", keep(x.check_digit), 1)
      .pair("CANT", amount(x.quantity), 15)
      .pair("VALOR", amount(x.value), 15)
      .pair("MEDICO", keep(x.professional), 10)
      .pair("COPAGO", keep(x.copayment), 10)
      .pair("TIPO_COPAGO", keep(x.copayment_type), 10, {.after_colon = 2})
      .pair("CODIGO", keep(x.code), 12)
      .pair("EDAD", keep(x.age), 4)
      .pair("SEXO", keep(x.sex), 4)
      .pair("ESPEC", keep(x.specialty), 3)
      .pair("AUTOR", keep(x.authorization), 8)
      .pair("DIAGN", "", 4)
      .pair("IVA", amount(x.tax), 15)
      .pair("COSTO", keep(x.cost), 4)
      .pair("UNSERV", keep(x.unit), 2, {.after_colon = 1})
      .pair("RED_EXT", "", 2)
      .pair("CUM", keep(x.cum), 15, {.after_colon = 2})
      .pair("FECHA_SER", keep(x.service_date), 15, {.after_colon = 1})
      .pair("AUTOR2", keep(x.authorization_long), 20, {.after_colon = 4})
      .pair("IVA_POR", blank ? std::string("00") : x.vat_percent, 2, {.after_colon = 3})
      .pair("REGULADO", blank ? "00" : "", 2, {.after_colon = 2})
      .pair("NOMBRE_MED", doctor, 50, {.after_colon = 3});
  return e.text(separator);
}

void work(Request& req) {
  detailed_print::Print p(req, {});
  // This file is not one of the shared lookups, so it is opened here and handed to in_order below
  // to join the request's file list.
  File profesionales(req, rec::ARCHIVO_PROFESIONALES, req.company_name(rec::ARCHIVO_PROFESIONALES.default_name));
  p.write_line = [&] {
    detailed_print::LineValues& x = p.line;
    // Leaving before the resets below keeps the co-payment and tax waiting: if a voucher's first
    // item is worth 0 and its second 1200, the second line carries them.
    if (x.value.is_zero()) return;
    // The name field is filled with asterisks when no record exists for the professional's code.
    std::string doctor(50, '*');
    if (profesionales.read_by_key(x.professional)) doctor = profesionales.rec.str(rec::profesionales::NOMBRE);
    print_road::send_line(req, object(x, doctor, ','));
    // Ten zeros, not an empty text, because COPAGO is a ten-digit field.
    x.copayment = "0000000000";
    x.tax = Decimal(0, 0);
  };
  // The last function builds the closing object from default values, with the blank separator that
  // selects the blank mode.
  print_road::answer_invoice(
      req, p.invoice, p.in_order(p.invoice, {&profesionales}), print_road::kInvoiceOnly, [&] { p.positioned(); },
      [&](Record& v) { p.voucher(v); }, [&] { return object(detailed_print::LineValues{}, "", ' '); });
}

// ARCHIVO_PROFESIONALES is declared here because work opens that file itself.
const Endpoint kInvoicePrintDiagnosis{
    kIdentifier,
    {kSessionKey, kCompanyDir, kPathPiece, {"invoice-key", 7}},
    print_road::kPrintFrame, work,
    print_road::Lookups::layouts({&rec::ARCHIVO_PROFESIONALES, &rec::FACTURA_SERVICIOS}),
    {answers::kList},
    "Answers the print data of one invoice with diagnoses and drug CUMs"};

}  // namespace

IPS_MODULE(kInvoicePrintDiagnosis)
