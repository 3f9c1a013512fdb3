// invoice-generate-direct: copies of a source header.  Given the key of an
// invoice header and a count, it writes that many new headers, each a copy
// of the source under the next number of lot "9" + the source's prefix
// letter, with the copied value tables reset and the request's operator and
// date; each number is recorded as the lot's last.  No voucher is touched.
//
// Answer (43 characters): the status ("00" source found, "01" not found),
// the last new number, "Grabando Factura.." and the last new key.
#include "endpoints/14-invoice-generation-from-service-vouchers/invoice-generation.h"
#include "frame/endpoint.h"
#include "frame/paths.h"
#include "records/archivo-lotes.h"
#include "records/archivo-numeracion.h"
#include "records/movimiento-diario.h"

namespace {
using namespace ips;
namespace ig = ips::invoice_generation;
namespace n = rec::numeracion;

constexpr size_t kDetail = 100;

void work(Request& req) {
  std::string status = "00", new_number, write_message, new_key;
  File numeracion(req, rec::ARCHIVO_NUMERACION, path_of(req, rec::ARCHIVO_NUMERACION.name));
  numeracion.error_detail = "invoice-generate-NUM";
  numeracion.open_io();
  if (!numeracion.read_by_key(req.item("source"))) {
    status = "01";
  } else {
    Record image = numeracion.rec;
    ig::reset_header(image, {.zero_903 = true});
    const std::string prefix = image.str(n::PREFIJO);
    const long long count = req.item_number("count") % 10000;
    for (long long pass = 1; pass <= count; ++pass) {
      routines::VoucherNumberBlock number = ig::take_number(req, "9" + prefix, kDetail);
      new_number = number.number().substr(3, 6);
      image.put(n::NUMERO, new_number);
      image.put(n::OPER_NUM, req.item("operator"));
      image.put(n::FECHACRE_NUM, req.item("date"));
      write_message = "Grabando Factura..";
      new_key = image.str(n::LLAVE_NUM);
      numeracion.rec.assign(image.bytes());
      ig::write_header(req, numeracion);
      ig::record_number(req, number, new_number, kDetail);
    }
  }
  numeracion.close();
  req.answer(status + "|" + fit(new_number, 6) + "|" + fit(write_message, 25) + "|" + fit(new_key, 7));
}

const Endpoint kInvoiceGenerateDirect{
    "invoice-generate-direct",
    {kSessionKey, kCompanyDir, kPathPiece, {"source", 7}, {"count", 4, true}, {"operator", 4}, {"date", 8}},
    frames::current({.create = ConfigCreate::WriteOnUpdate, .missing = missing::kq2(),
                     .company_record = true, .frame_detail = "USUNET", .company_detail = "invoice-generate-USU",
                     .session_detail = "SESION"}),
    work,
    {&rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_LOTES, &rec::MOVIMIENTO_DIARIO},
    {answers::kRecord},
    "Copies an invoice header into new invoices, one per patient"};

}  // namespace

IPS_MODULE(kInvoiceGenerateDirect)
