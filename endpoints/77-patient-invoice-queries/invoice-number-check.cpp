// invoice-number-check: the capitation invoice an invoice header belongs to,
// "00|" and the header's capitation key as stored, with "statuscode" "00"
// through RECIBIDOSPLANO; a key no header carries is the error "KQ-1" /
// "NO EXISTE FACTURA".  Reads only.
#include <string>

#include "frame/endpoint.h"
#include "records/archivo-numeracion.h"

namespace {
using namespace ips;
namespace n = rec::numeracion;

constexpr const char* kIdentifier = "invoice-number-check";

void work(Request& req) {
  const std::string_view key = req.item("invoice");
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  numeracion.open_input();
  numeracion.rec.put(n::LLAVE_NUM, key);
  if (!numeracion.start(0, Relation::Equal)) {
    numeracion.close();
    req.fail("KQ-1", "NO EXISTE FACTURA", kIdentifier);
  }
  std::string capitation(7, ' ');
  if (numeracion.next() && numeracion.rec.get(n::LLAVE_NUM) == key) capitation = numeracion.rec.str(n::FACTCAPIT_NUM);
  numeracion.close();
  req.set_cnv("statuscode", "00");
  req.set_cnv("datosrecibidos", "00|" + capitation);
  req.set_cnv("programa-id", kIdentifier);
  req.send(frame_pages::kErrorPage);
}

const Endpoint kInvoiceNumberCheck{kIdentifier,
                                   {kSessionKey, kCompanyDir, kPathPiece, {"invoice", 7}},
                                   frames::current({.session_equal = true,
                                                    .missing = {"KQ-2", "VOV904", missing::kUser, missing::kUser},
                                                    .company_record = true}),
                                   work,
                                   {&rec::ARCHIVO_NUMERACION},
                                   {answers::record_on(frame_pages::kErrorPage)},
                                   "Tells to which capitation invoice an invoice header belongs"};

}  // namespace

IPS_MODULE(kInvoiceNumberCheck)
