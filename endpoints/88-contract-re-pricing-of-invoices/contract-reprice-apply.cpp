// contract-reprice-apply: prices the billed vouchers of one invoice again
// by its agreement, in the company's voucher file "\CONTROL\KQ-FACSA.DAT",
// and lists the vouchers it went through ("RELIQUIDA").  The header must
// exist ("01"), not be closed ("01" / "NO EXISTE CONVENIO") and name an
// agreement ("01" / "NO EXISTE TARIFA"); an agreement's zero or non-numeric
// daily minimum wage takes the company's (monthly / 30, rounded).  The
// invoice's vouchers (alternate key 3) of the header's entry year whose
// lines 1 to 3 carry a value are read for update and priced line by line
// (reprice-engine.h, variant "apply"); a class-1 voucher is never priced.
// A voucher that changed is first copied as it was into the audit file by
// CON090V2 (kind "I46", change 8; a copy that fails is answered "KQ-2" and
// the voucher is not rewritten), then stamped with the operator, the date
// and the remark "RELIQUIDA CONVENIO" (not for the remark-exempt payers) and
// rewritten through that handle.  Nothing is re-totalled or posted.
#include <memory>
#include <string>

#include "endpoints/88-contract-re-pricing-of-invoices/reprice-engine.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-aud.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-saldos.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "records/tabla-medicamentos.h"
#include "routines/common/con090v2-audit-copy-with-image.h"

namespace {
using namespace ips;
using namespace ips::reprice;

constexpr const char* kIdentifier = "contract-reprice-apply";

// One element of the list (95 characters, its separator included).
std::string element(std::string_view branch, std::string_view klass, std::string_view number,
                    std::string_view date, std::string_view invoice, char separator) {
  std::string e = "{\"SUCURSAL\":\"" + fit(branch, 2) + "\",\"CLFACT\":\"" + fit(klass, 1) + "\",\"NROFACT\":\"" +
                  fit(number, 6) + "\",\"FECHAFAT\": \"" + fit(date, 8) + "\",\"CTAFACT\":  \"" + fit(invoice, 7) +
                  "\"}" + separator;
  replace_all(e, '\0', ' ');
  return e;
}

// The audit copy of the voucher as it was (its first 31,000 characters).
void audit_copy(Request& req, const Record& header, std::string_view key, std::string_view before) {
  auto b = std::make_unique<routines::Con090V2Block>();
  using B = routines::Con090V2Block;
  B::set(b->server, req.server_name(30).field());
  B::set(b->directory, "\\" + std::string(req.company_dir()));
  B::set(b->identification, req.company().get(rec::usuarios::NIT));
  // The audit files go by month and year: the header's entry date.
  B::set(b->name_a1, header.get(at(133, 2)));
  B::set(b->name_m1, header.get(at(135, 2)));
  B::set(b->operator_code, req.item("operator"));
  B::set(b->record.kind, "I46");
  B::set(b->record.change, "8");
  B::set(b->record.key, key);
  B::set(b->record.image, before.substr(0, 31000));
  routines::CON090V2(req, *b);
  if (!b->ok()) req.fail("KQ-2", std::string(b->code, 2), std::string(b->message, 70));
}

void work(Request& req) {
  const std::string invoice(req.item("invoice-key"));
  const reprice::Settings settings = reprice::Settings::read(Variant::Apply);
  const Decimal daily = LinePricer::daily_wage(Variant::Apply, req.company());

  reprice::PricingFiles files(req);
  File vouchers(req, rec::FACTURA_SERVICIOS, req.company_name("\\CONTROL\\KQ-FACSA.DAT"));
  vouchers.open_io();
  vouchers.rec.initialize();
  JsonList list(req, "RELIQUIDA", {.close_on_same_line = true});

  if (!files.headers.read_by_key(invoice)) req.fail_kq1("01");
  if (files.headers.rec.get(n::ESTADO_NUM) == "1") req.fail_kq1("01", "NO EXISTE CONVENIO");
  if (!files.tarifas.read_by_key(files.headers.rec.get(n::CONVENIO_NUM))) req.fail_kq1("01", "NO EXISTE TARIFA");
  LinePricer::make_good_wage(files.tarifas.rec, daily);
  LinePricer pricer(Variant::Apply, settings, req.company(), files.headers.rec, files.tarifas.rec,
                    files.sources());

  vouchers.rec.put(fs::FACTURA, invoice);
  if (!vouchers.start(3, Relation::Equal)) req.fail_kq1("08");
  const std::string_view year = files.headers.rec.get(at(131, 4));
  while (vouchers.next()) {
    Record& v = vouchers.rec;
    if (v.get(fs::CL) == "1") continue;
    if (v.get(fs::FACTURA) != invoice) break;
    if (text_to_unsigned_whole(v.get(fs::FECHA).substr(0, 4)) != text_to_unsigned_whole(year)) continue;
    if (v.num(fs::VLR(1)).is_zero() && v.num(fs::VLR(2)).is_zero() && v.num(fs::VLR(3)).is_zero()) continue;
    const std::string before(v.bytes());
    pricer.voucher(v);
    if (v.bytes() != before) {  // the whole record compared; the audit image is its first 31,000
      audit_copy(req, files.headers.rec, v.get(fs::LLAVE), before);
      v.put(fs::OPER_CORREC, req.item("operator"));
      v.put(fs::FECHA_CORREC, req.date());
      if (!pricer.payer_is(v, settings.remark_exempt_payers)) v.put(fs::DETALLE, "RELIQUIDA CONVENIO");
      vouchers.rewrite_must();
      req.commit_writes();  // with its audit copy: a later failure leaves both
    }
    list.add_line(element(v.get(fs::SUC), unsigned_image(v.get(fs::CL)), unsigned_image(v.get(fs::NRO)),
                          v.get(fs::FECHA), v.get(fs::FACTURA), ','));
  }
  list.close_line(element("  ", "0", "000000", "00000000", " 000000", ' '));
  files.close();
  vouchers.close();
  req.end_list();
}

const Endpoint kContractRepriceApply{
    kIdentifier,
    {kSessionKey, kCompanyDir, kPathPiece, {"invoice-key", 7}, {"operator", 4}},
    frames::current({.missing = missing::vali(), .company_record = true}),
    work,
    {&rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_TARIFAS, &rec::TABLA_MEDICAMENTOS, &rec::ARCHIVO_TABLAS,
     &rec::MAESTRO_ARTICULOS, &rec::ARCHIVO_SALDOS, &rec::FACTURA_SERVICIOS, &rec::ARCHIVO_AUD},
    {answers::kList},
    "Re-prices the billed vouchers of one invoice by its agreement, keeping each old voucher in the audit file"};

}  // namespace

IPS_MODULE(kContractRepriceApply)
