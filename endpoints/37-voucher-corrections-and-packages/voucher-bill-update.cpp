// voucher-bill-update: one of two corrections, by the action code.  "2"
// clears a service voucher: its lines and most of its body reset, its key,
// header, creation operator and date kept, the detail text and the
// correcting operator of the request and today's date stored.  Any other
// code reduces an invoice's value of one year and month: the first entry of
// that period in the header's value table whose value exceeds the amount
// loses the amount.  Both answer "Proceso terminado", also when the voucher
// or the invoice is not on file.
#include "frame/endpoint.h"
#include "frame/maintain.h"
#include "records/archivo-numeracion.h"
#include "records/factura-servicios.h"

namespace {
using namespace ips;
namespace fs = rec::factura_servicios;
namespace n = rec::numeracion;

constexpr const char* kIdentifier = "voucher-bill-update";
constexpr const char* kDone = "Proceso terminado";

// The clearing resets the body from the first service line to the RIPS
// origin, but for the stretches that keep their bytes (the last 20 bytes of
// each line hold no field and keep theirs too).
void clear_body(Record& v) {
  v.initialize(57, 16948, {{13034, 13053}, {13453, 14452}, {14797, 14816}, {14926, 16925}});
}

void clear_voucher(Request& req) {
  File facturas(req, rec::FACTURA_SERVICIOS, req.company_name(rec::FACTURA_SERVICIOS.default_name));
  facturas.open_io();
  if (facturas.read_by_key(req.item("voucher-key"))) {
    Record& v = facturas.rec;
    const std::string creator = v.str(fs::OPER_ELAB), created = v.str(fs::FECHA_ELAB);
    clear_body(v);
    v.put(fs::OPER_ELAB, creator);
    v.put(fs::FECHA_ELAB, created);
    v.put(fs::OPER_CORREC, req.item("operator"));
    v.put(fs::FECHA_CORREC, req.date());
    v.put(fs::DETALLE, req.item("detail"));
    facturas.rewrite_must();
  }
  facturas.close();
}

// The amount comes as 11 signed digits in the unit of the table's values
// (two decimals).
void reduce_month_value(Request& req) {
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  numeracion.open_io();
  if (numeracion.read_by_key(req.item("invoice-key"))) {
    Record& h = numeracion.rec;
    std::string_view amount_item = req.item("amount");
    const Decimal amount = read_signed(amount_item.data(), amount_item.size(), 2);
    const long long year = req.item_number("year"), month = req.item_number("month");
    for (int e = 1; e <= n::kMonths; ++e) {
      if (h.whole(n::ANO_FACT(e)) != year || h.whole(n::MES_FACT(e)) != month) continue;
      if (!(h.num(n::VLR_FACT(e)) > amount)) continue;
      h.set(n::VLR_FACT(e), h.num(n::VLR_FACT(e)) - amount);
      numeracion.rewrite_must();
      break;
    }
  }
  numeracion.close();
}

void work(Request& req) {
  if (req.item("action") == "2")
    clear_voucher(req);
  else
    reduce_month_value(req);
  answer_done_page(req, kDone);
}

const Endpoint kVoucherBillUpdate{kIdentifier,
                                  {kSessionKey, kCompanyDir, kPathPiece, {"action", 1}, {"invoice-key", 7},
                                   {"year", 4, true}, {"month", 2, true}, {"amount", 11}, {"operator", 4},
                                   {"detail", 300}, {"voucher-key", 9}},
                                  frames::current({.session_equal = true,
                                                   .create = ConfigCreate::WriteOnOutput,
                                                   .missing = missing::vali(missing::kUsers)}),
                                  work,
                                  {&rec::ARCHIVO_NUMERACION, &rec::FACTURA_SERVICIOS},
                                  {answers::record_on(frame_pages::kErrorPage)},
                                  "Clears a voucher, or reduces an invoice's value of one month"};

}  // namespace

IPS_MODULE(kVoucherBillUpdate)
