// contract-reprice: prices the billed vouchers of one invoice again by the
// tariff agreement its header names.  The header must exist ("01") and not
// be closed ("FACTURA CERRADA"), its agreement must exist ("NO EXISTE
// CONVENIO"); a zero or non-numeric daily minimum wage of the agreement
// takes the company's (its monthly one / 30) for this request.  The eight
// files of the voucher family (1 "KQ-FACSA-", 2 "KQ-FACEX-", 3 "KQ-FACCO-")
// are walked on the invoice key; a class-1 voucher is never priced, and the
// class filter, the period (the voucher's date, or with period source "S"
// the header's: same year or same month) and the zero-line skip company
// choose the others.  Each chosen voucher is read for update, priced line by
// line (reprice-engine.h, variant "reprice") and, when it changed, stamped
// with the operator, the date and the remark "RELIQUIDA CONVENIO" (not for
// the remark-exempt payers) and rewritten through that handle.  No voucher
// file holding the invoice answers "08".  The stock balances follow the
// request's path piece; nothing is re-totalled or posted, and no audit copy
// is made.
#include <string>

#include "endpoints/88-contract-re-pricing-of-invoices/reprice-engine.h"
#include "frame/endpoint.h"
#include "frame/maintain.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-saldos.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "records/tabla-medicamentos.h"
#include "vouchers/voucher_file.h"

namespace {
using namespace ips;
using namespace ips::reprice;

constexpr const char* kIdentifier = "contract-reprice";

char family_type(long long family) { return family == 2 ? 'B' : family == 3 ? 'C' : 'A'; }

// The period test: the date's year within its century or its month.
bool in_period(std::string_view date, std::string_view period) {
  return date.substr(2, 2) == period.substr(0, 2) || date.substr(4, 2) == period.substr(2, 2);
}

void work(Request& req) {
  const std::string invoice(req.item("invoice-key"));
  const std::string klass(req.item("class-filter"));
  const std::string period(req.item("period"));
  const bool header_period = req.item("period-source") == "S";
  const reprice::Settings settings = reprice::Settings::read(Variant::Reprice);

  // The stock balances of the request's folder.
  reprice::PricingFiles files(req, reprice::path_piece_file(req, "KQ-SALDO.DAT"));

  if (!files.headers.read_by_key(invoice)) req.fail_kq1("01");
  if (files.headers.rec.get(n::ESTADO_NUM) == "1") req.fail_kq1("FACTURA CERRADA");
  if (!files.tarifas.read_by_key(files.headers.rec.get(n::CONVENIO_NUM))) req.fail_kq1("NO EXISTE CONVENIO");
  LinePricer::make_good_wage(files.tarifas.rec, LinePricer::daily_wage(Variant::Reprice, req.company()));

  LinePricer pricer(Variant::Reprice, settings, req.company(), files.headers.rec, files.tarifas.rec,
                    files.sources(), req.item("rounding-option")[0],
                    req.item("zero-value-option")[0]);
  const char type = family_type(req.item_number("family"));
  bool found = false;
  for (char digit = '0'; digit <= '7'; ++digit) {
    File vouchers(req, rec::FACTURA_SERVICIOS, voucher_class_file_name(req, digit, type));
    vouchers.open_io();
    vouchers.rec.put(fs::FACTURA, invoice);
    if (!vouchers.start(3, Relation::Equal)) {
      if (!found && digit == '7') req.fail_kq1("08");
      continue;
    }
    found = true;
    while (vouchers.next()) {
      Record& v = vouchers.rec;
      if (v.get(fs::CL) == "1") continue;
      if (v.get(fs::FACTURA) != invoice) break;
      if (klass != "*" && v.get(fs::CL) != klass) continue;
      if (!in_period(header_period ? files.headers.rec.get(n::FECHA_ING) : v.get(fs::FECHA), period)) continue;
      if (pricer.company_is(settings.zero_line_skip_company) && v.num(fs::VLR(1)).is_zero() &&
          v.num(fs::VLR(2)).is_zero() && v.num(fs::VLR(3)).is_zero())
        continue;
      const std::string before(v.bytes());
      pricer.voucher(v);
      if (v.bytes() == before) continue;  // the whole record compared: unchanged, not rewritten
      v.put(fs::OPER_CORREC, req.item("operator"));
      v.put(fs::FECHA_CORREC, req.date());
      if (!pricer.payer_is(v, settings.remark_exempt_payers)) v.put(fs::DETALLE, "RELIQUIDA CONVENIO");
      vouchers.rewrite_must();
      req.commit_writes();  // a later failure leaves it re-priced; a second run finds it so
    }
    vouchers.close();
  }
  files.close();
  answer_done_page(req, "Proceso terminado");
}

const Endpoint kContractReprice{
    kIdentifier,
    {kSessionKey, kCompanyDir, kPathPiece, {"invoice-key", 7}, {"class-filter", 1}, {"family", 1, true},
     {"period-source", 1}, {"rounding-option", 1}, {"zero-value-option", 1}, {"operator", 4}, {"period", 6}},
    frames::current({.missing = missing::kq2_identified(missing::kUser), .company_record = true}),
    work,
    {&rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_TARIFAS, &rec::TABLA_MEDICAMENTOS, &rec::ARCHIVO_TABLAS,
     &rec::MAESTRO_ARTICULOS, &rec::ARCHIVO_SALDOS, &rec::FACTURA_SERVICIOS},
    {answers::record_on(frame_pages::kErrorPage)},
    "Re-prices an invoice's vouchers by its tariff agreement"};

}  // namespace

IPS_MODULE(kContractReprice)
