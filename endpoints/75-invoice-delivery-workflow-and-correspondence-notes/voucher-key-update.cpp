// voucher-key-update: moves service vouchers of the company's voucher file
// from one invoice to another.  Of the vouchers of the origin invoice, those
// that pass the filters of the request (same-day change, patient, branch,
// number, class, unit, cost code, dates, the patient's insurer, city,
// contract and type, operator, procedure code and, for the company of
// procedure-flag-client-tax-number, the catalogue's procedure flag) are
// moved one by one, up to the limit (9999: every one; 0: none): the audit
// copy of the stored voucher first (CON090), then the voucher read again
// and rewritten with the destination invoice, the new third party, the
// operator and today's date, every other field as stored; one that no
// longer carries the origin invoice is passed over.  Then both invoices are
// re-totalled, the origin first.  The answer names both keys.  No voucher of
// the origin invoice: "KQ-1" / "01".
//
// The vouchers go in rounds of up to kCopiesPerCommit: the round's audit
// copies are written with the audit file held open and committed together,
// then the round's vouchers are moved.  A voucher's move is never committed
// before its copy (a copy a voucher costs one commit of several pages
// otherwise).  A copy that fails still moves the vouchers copied before it,
// then answers the failure, as one by one; a move that fails leaves the
// copies of the round's later vouchers too.
#include <algorithm>
#include <string>
#include <vector>

#include "frame/endpoint.h"
#include "frame/json.h"
#include "frame/setting_lists.h"
#include "endpoints/shared/control-record.h"
#include "platform/common/settings.h"
#include "records/archivo-aud.h"
#include "records/archivo-cups.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "routines/billing/invoice-totals.h"
#include "routines/common/con090-audit-copy.h"
#include "vocabulary/fixed.h"

namespace {
using namespace ips;
namespace f = rec::factura_servicios;
namespace pa = rec::pacientes;

constexpr int kInvoiceKey = 3;
constexpr long long kNoLimit = 9999;
constexpr size_t kCopiesPerCommit = 100;

struct Transfer {
  Request& req;
  std::string origin, destination, today, year, month;
  bool flag_client = false;
};

// The filters, in their order; false passes the voucher over.
bool passes(Transfer& t, const Record& v, File& pacientes, File& cups) {
  Request& req = t.req;
  auto any = [&](std::string_view item, std::string_view all) { return req.item(item) == all; };
  if (req.item("same-day") == "N" && v.get(f::FECHA_CORREC) == t.today) return false;
  if (!any("patient", "000000000000099") && v.get(f::ID_HISTORIA) != req.item("patient")) return false;
  if (!any("branch", "**") && v.get(f::LLAVE).substr(0, 2) != req.item("branch")) return false;
  if (req.item_number("number") != 99 && v.whole(f::MED_OTR) != req.item_number("number")) return false;
  if (!any("voucher-class", "*") && v.get(f::LLAVE).substr(2, 1) != req.item("voucher-class")) return false;
  if (!any("unit", "**") && v.get(f::UNSERV) != req.item("unit")) return false;
  if (!any("cost-code", "****") && v.get(f::COSTO) != req.item("cost-code")) return false;
  if (std::string_view(v.get(f::FECHA)) < fit(req.item("first-date"), 8) ||
      std::string_view(v.get(f::FECHA)) > fit(req.item("last-date"), 8))
    return false;
  // A patient not on file: blank values, the city "XXXXX".
  if (!pacientes.read_by_key(v.get(f::ID_HISTORIA))) {
    pacientes.rec.clear();
    pacientes.rec.put(pa::CIUDAD, "XXXXX");
  }
  const Record& p = pacientes.rec;
  if (!any("insurer", "******") && p.get(pa::EPS) != req.item("insurer")) return false;
  if (!any("city", "99999") && p.get(pa::CIUDAD) != req.item("city")) return false;
  if (!is_blank(req.item("contract")) && p.get(pa::CONTRATO) != req.item("contract")) return false;
  if (!any("patient-type", "*") && p.get(pa::TIPO) != req.item("patient-type")) return false;
  if (!any("operator", "****") && v.get(f::OPER_ELAB) != req.item("operator")) return false;
  const std::string procedure(req.item("procedure"));
  if (procedure.compare(0, 2, "**") != 0) {
    const std::string_view code = v.get(f::ART(1));
    if (procedure[2] == '*' ? code.substr(0, 2) != procedure.substr(0, 2) : code != fit(procedure, 17)) return false;
  }
  if (t.flag_client) {
    const std::string_view flag = req.item("procedure-flag");
    if (flag == "S") {
      cups.open_input();
      if (!cups.read_by_key(procedure)) cups.rec.clear();  // not in the catalogue: a blank flag
      cups.close();
    } else {
      cups.rec.clear();
    }
    if (flag != "N" && cups.rec.get(rec::cups::CIS) != flag) return false;
  }
  if (!any("spec-code", "***") && v.get(f::ESPEC_ELAB) != req.item("spec-code")) return false;
  return true;
}

routines::Con090Block audit_block(Transfer& t, const Record& v) {
  routines::Con090Block b;
  using B = routines::Con090Block;
  Request& req = t.req;
  B::set(b.server, req.server_name(30).field());
  B::set(b.directory, "\\" + std::string(rtrim(req.company_dir())));
  B::set(b.identification, req.company().get(rec::usuarios::NIT));
  B::set(b.name_m1, t.month);
  B::set(b.name_a1, t.year);
  B::set(b.operator_code, req.item("operator"));
  B::set(b.process, "I46");
  B::set(b.novelty, "8");
  B::set(b.record, v.bytes(0, 27));
  B::set(b.kind, "SALUD");
  return b;
}

void retotal(Transfer& t, std::string_view invoice) {
  routines::InvoiceBlock b;
  b.set_server(t.req.server_name(30).field());
  b.set_directory("\\" + std::string(rtrim(t.req.company_dir())));
  b.set_invoice(invoice);
  routines::BILL_VALUE_TOTALS(t.req, b, t.year);
  if (b.failed()) t.req.fail("KQ-2", b.return_code(), b.file_message());
}

void work(Request& req) {
  File regcont(req, rec::REGCONT, control_record_name(req));
  regcont.open_input();
  const std::string control = regcont.next() ? std::string(regcont.rec.bytes(20, 4)) : "0000";
  regcont.close();
  Transfer t{req, std::string(req.item("origin")), std::string(req.item("destination")), req.date(),
             control.substr(0, 2), control.substr(2, 2)};
  t.flag_client = listed_number(settings::get("procedure-flag-client-tax-number"),
                                req.company().num(rec::usuarios::NIT));

  const NameField vouchers = req.company_name(rec::FACTURA_SERVICIOS.default_name);
  File facturas(req, rec::FACTURA_SERVICIOS, vouchers);
  facturas.error_detail = "SALUD";
  File facturas_w(req, rec::FACTURA_SERVICIOS, vouchers);
  facturas_w.error_detail = "FACTURA-ESPE";
  File pacientes(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  File cups(req, rec::ARCHIVO_CUPS, req.data_name(rec::ARCHIVO_CUPS.default_name));
  facturas.open_input();  // the scan only reads: it holds no record locks
  facturas_w.open_io();
  pacientes.open_input();

  facturas.rec.put(f::FACTURA, t.origin);
  if (!facturas.start(kInvoiceKey, Relation::Equal)) req.fail("KQ-1", "01", "FACT COMPROB");
  long long left = req.item_number("limit");
  routines::KeptAudit kept(req);
  std::vector<std::string> copied;  // the round's vouchers whose copies are written
  // The round's copies committed, then its vouchers moved.
  auto move_copied = [&] {
    routines::Con090Block b;
    if (!kept.close(b)) req.fail("KQ-2", std::string_view(b.code, 2), "CON090");
    for (const std::string& key : copied) {
      if (!facturas_w.read_by_key(key)) req.fail("KQ-1", "01", "COMPROBANTES");
      Record& w = facturas_w.rec;
      if (w.get(f::FACTURA) != t.origin) continue;  // another request moved it meanwhile
      w.put(f::FACTURA, t.destination);
      w.set(f::NIT, Decimal::whole(req.item_number("third-party")));
      w.put(f::OPER_CORREC, req.item("operator"));
      w.put(f::FECHA_CORREC, t.today);
      facturas_w.rewrite_must();
      if (left != kNoLimit) --left;
    }
    copied.clear();
  };
  bool walking = true;
  while (walking && left > 0) {
    // A round: copies of the next vouchers that pass, never more than the
    // limit has left.
    const size_t round = left == kNoLimit ? kCopiesPerCommit : std::min<size_t>(kCopiesPerCommit, left);
    while (copied.size() < round) {
      if (!facturas.next() || facturas.rec.get(f::FACTURA) != t.origin) {
        walking = false;
        break;
      }
      const Record& v = facturas.rec;
      if (!passes(t, v, pacientes, cups)) continue;
      routines::Con090Block b = audit_block(t, v);
      if (kept.open(b)) routines::CON090(req, b);
      if (!b.ok()) {
        move_copied();
        req.fail("KQ-2", std::string_view(b.code, 2), "CON090");
      }
      copied.emplace_back(v.get(f::LLAVE));
    }
    move_copied();
  }
  facturas.close();
  facturas_w.close();
  pacientes.close();

  retotal(t, t.origin);
  retotal(t, t.destination);
  req.line("{\"COMPROBANTE\":[{\"LLAVEDEST\":\"" + json_text(t.destination) + "\",\"LLAVEORIG\":\"" +
           json_text(t.origin) + "\"}]}");
  req.end_list();
}

const Endpoint kVoucherKeyUpdate{
    "voucher-key-update",
    {kSessionKey,         kCompanyDir,          kPathPiece,           {"origin", 7},        {"destination", 7},
     {"voucher-class", 1}, {"insurer", 6},        {"patient", 15},      {"cost-code", 4},     {"unit", 2},
     {"operator", 4},      {"limit", 4, true},    {"same-day", 1},      {"number", 10, true}, {"third-party", 10, true},
     {"procedure-flag", 1}, {"patient-type", 1},  {"contract", 15},     {"spec-code", 3},     {"procedure", 12},
     {"city", 5},          {"branch", 2},         {"first-date", 8},    {"last-date", 8}},
    frames::current({.company_record = true, .description_names = true}),
    work,
    {&rec::REGCONT, &rec::FACTURA_SERVICIOS, &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_CUPS, &rec::ARCHIVO_AUD,
     &rec::ARCHIVO_USUARIOS, &rec::ARCHIVO_NUMERACION},
    {answers::kList},
    "Moves service vouchers from one invoice to another"};

}  // namespace

IPS_MODULE(kVoucherKeyUpdate)
