// bill-bulk-close: annuls the active invoices of an admission window
// (bulk-close-admission-window, 2021-05-01 to 2021-05-20) that no voucher of
// the eight class files carries.  The selection pass reads the window on the
// admission-date key and writes the keys of the invoices without vouchers to
// a work file of the request's own; the update pass reads it in key order,
// reads each header again for update and annuls it ("0" to "2") only when it
// is still active and still without vouchers, so that neither a change made
// since the selection nor a second run at the same time is overwritten.
// Each annulled invoice is listed ("DATOS") with its tax number and
// description.  No header in or after the window: the positioning's status,
// "NUMERACION", "SIN MOV".
#include "endpoints/93-invoice-closing-and-sending-tools/closing-tools.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-temporal-nume.h"
#include "records/archivo-usuarios.h"

namespace {
using namespace ips;
namespace n = rec::numeracion;
namespace t = rec::temporal_nume;
namespace ct = closing_tools;

constexpr std::string_view kId = "bill-bulk-close";

std::string element(const Record& h) {
  return "{\"FACT\":\"  " + h.str(n::LLAVE_NUM) + "\",\"NIT\":\"" + unsigned_image(h.get(n::NIT_NUM)) +
         "\",\"DESCRIP\":\"" + h.str(n::DESCRIP_NUM) + "\"},";
}

void work(Request& req) {
  const ct::Window w = ct::window(settings::get("bulk-close-admission-window"));
  File work(req, rec::ARCHIVO_TEMPORAL_NUME, ct::work_file());
  ct::make_work_file(work);
  File headers(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  ct::ClassVouchers vouchers(req);
  headers.open_input();
  headers.rec.put(n::FECHA_ING, w.first);
  if (!headers.start(7, Relation::GreaterEqual)) req.fail(std::string(headers.status().str()) + "  ", "NUMERACION", "SIN MOV");
  while (headers.next()) {
    if (headers.rec.get(n::FECHA_ING) > std::string_view(w.last)) break;
    const std::string key = headers.rec.str(n::LLAVE_NUM);
    if (vouchers.has_voucher(key)) continue;
    work.rec.put(t::LLAVE, key);
    work.rec.put(t::DESCRIP, headers.rec.get(n::DESCRIP_NUM));
    work.write_must();
  }
  work.close();
  headers.close();
  work.open_input();
  headers.open_io();
  req.line("{\"DATOS\":[");
  while (work.next()) {
    if (!headers.read_by_key(work.rec.get(t::LLAVE))) req.fail("KQ-1", "NO EXISTE FACTURA", kId);
    if (headers.rec.get(n::ESTADO_NUM) != "0" || vouchers.has_voucher(work.rec.get(t::LLAVE))) continue;
    headers.rec.put(n::ESTADO_NUM, "2");
    headers.rewrite_must();
    req.line(element(headers.rec));
  }
  req.line("{\"FACTURAS\":\"\"}]}");
  work.close();
  headers.close();
  req.end_list();
}

const Endpoint kBillBulkClose{std::string(kId),
                              {kSessionKey, kCompanyDir, kPathPiece},
                              frames::current({.session_equal = true,
                                               .create = ConfigCreate::WriteOnOutput,
                                               .missing = missing::kq2(missing::kUsers),
                                               .company_record = true}),
                              work,
                              {&rec::ARCHIVO_TEMPORAL_NUME, &rec::ARCHIVO_NUMERACION, &rec::FACTURA_SERVICIOS},
                              {answers::kList},
                              "Annuls the active invoices of an admission window that no voucher carries"};
}  // namespace

IPS_MODULE(kBillBulkClose)
