// rips-transactions-export: the first step of the RIPS export of a
// remittance.  Walks the remittance's invoice list in slot order and writes
// one transaction per invoice into the transaction work file (operator +
// "AF" + remittance + ".TMP" in the temp folder), creating the inconsistency
// ("IN") and copayment ("PU") work files of the export empty.  Each invoice
// must be closed (state "1") and closed in the remittance's period; its
// transaction takes the benefit plan, dates, payer, contract and policy from
// the header, the payer and the capitation contract, then its copayment,
// discount and total; its vouchers' copayments go into the copayment work
// file.  An invoice listed twice is written once.  With the voucher-pass
// option 1 the private-patient accounts ("E" and "C" vouchers) of the
// remittance's month are added under the payer "PARTICULARES".
//
// The step holds its remittance for its whole run: two runs on one
// remittance, by any operators, never interleave.  Every transaction starts
// from an empty record, so no field carries the bytes of the one before.
#include <string>

#include "endpoints/shared/rips-steps.h"
#include "frame/endpoint.h"
#include "frame/json.h"
#include "vocabulary/fixed.h"
#include "frame/setting_lists.h"
#include "vouchers/voucher_file.h"
#include "records/archivo-cont-cap.h"
#include "records/archivo-copagos.h"
#include "records/archivo-envios.h"
#include "records/archivo-incons.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-terceros.h"
#include "records/archivo-trans-temp.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "routines/rips/patient-prior-invoices-pu-copayments-work-file.h"
#include "routines/rips/patient-prior-invoices-r-discount-total.h"
#include "routines/rips/rips-export.h"
#include "routines/rips/rips-lines.h"
#include "vocabulary/dates.h"

namespace {
using namespace ips;
namespace e = rec::envios;
namespace n = rec::numeracion;
namespace t = rec::trans_temp;
namespace fs = rec::factura_servicios;
using namespace rips_steps;

constexpr int kPayments = 20;
constexpr int kVoucherDateKey = 2;

// The answer object of the voucher pass and of the closing line.
std::string answer_object(std::string_view voucher6, std::string_view invoice7, char separator) {
  return JsonElement(Values::NulAsBlank)
      .pair("ERROR", "", 35)
      .pair("FACTURA", voucher6, 6, {.after_colon = 2})
      .pair("LLAVE_NUM", invoice7, 7)
      .text(separator);
}

struct TransactionsStep {
  Request& req;
  const std::string remittance;  // six digits
  const std::string op;          // four characters, blanks kept
  rips::RemittanceLock lock;
  File envios, numeracion, terceros, trans, incons, copagos;
  std::string server, directory;  // the routines' path parameters
  std::string last_invoice;       // the key of the header read last
  // The company's settings, read once.
  bool closing_exempt, default_contract;
  std::string default_contract_number, default_contract_cutoff;
  const TransactionSettings settings{req};

  explicit TransactionsStep(Request& r)
      : req(r),
        remittance(r.item("remittance")),
        op(r.item("operator")),
        lock(r, remittance),
        envios(r, rec::ARCHIVO_ENVIOS, r.company_name(rec::ARCHIVO_ENVIOS.default_name)),
        numeracion(r, rec::ARCHIVO_NUMERACION, r.company_name(rec::ARCHIVO_NUMERACION.default_name)),
        terceros(r, rec::ARCHIVO_TERCEROS, r.third_party_name()),
        trans(r, rec::ARCHIVO_TRANS_TEMP, rips::work_file_name(op, "AF", remittance)),
        incons(r, rec::ARCHIVO_INCONS, rips::work_file_name(op, "IN", remittance)),
        copagos(r, rec::ARCHIVO_COPAGOS, rips::work_file_name(op, "PU", remittance)) {
    const std::string id = r.identifier();
    envios.error_detail = id + "-ENV";
    numeracion.error_detail = id + "-NUMER";
    terceros.error_detail = id + "-TERCE";
    trans.error_detail = id + "-TRANS";
    incons.error_detail = id + "-INCONS";
    copagos.error_detail = id + "-COP";
    server = r.server_name(30).field();
    directory = fit("\\" + std::string(r.company_dir()), 30);
    Decimal nit = r.company().num(rec::usuarios::NIT);
    closing_exempt = listed_number(Request::setting("rips-closing-month-exempt-company", ""), nit);
    default_contract = listed_number(Request::setting("rips-default-contract-company", ""), nit);
    default_contract_number = Request::setting("rips-default-contract-number", "");
    default_contract_cutoff = fit(Request::setting("rips-default-contract-cutoff", "20141231"), 8);
  }

  Record& area() { return trans.rec; }

  // ---- the remittance and the work files ------------------------------------------

  void read_remittance() {
    envios.open_input();
    envios.rec.clear();
    envios.rec.put(e::NUMERO, remittance);
    if (!envios.read()) {
      envios.close();
      req.fail("KQ-2", "01", req.identifier());
    }
    envios.close();
  }

  void create_work_files() {
    numeracion.open_input();
    trans.open_output();
    trans.close();
    trans.open_io();
    incons.open_output();
    copagos.open_output();
    copagos.close();
  }

  // The remittance's payer; a payer without a record leaves the code and
  // name blank.
  void read_payer() {
    terceros.open_input();
    if (!terceros.read_by_key(envios.rec.get(e::NIT))) terceros.rec.initialize();
    terceros.close();
  }

  // ---- one invoice ----------------------------------------------------------------------

  void invoice(const std::string& key) {
    if (!numeracion.read_by_key(key)) req.fail("KQ-2", "01", "NO EXISTE FACTURA! " + key);
    last_invoice = key;
    Record& h = numeracion.rec;
    if (h.get(n::ESTADO_NUM) != "1") req.fail("KQ-2", "FACTURA ABIERTA! " + key, req.identifier());
    if (h.str(n::FECHA_RET).substr(0, 6) != envios.rec.str(e::PER_ENV) && !closing_exempt)
      req.fail("KQ-2", "ERROR FECHA RETIRO FACTURA: " + key, req.identifier());
    std::string reference = header_values(key);
    amounts(key, reference);
  }

  // The transaction's fields from the header, the payer and the capitation
  // contract; the reference date of the payment entries comes back.
  std::string header_values(const std::string& key) {
    Record& r = area();
    Record& h = numeracion.rec;
    r.initialize();
    r.put(t::FACTURA, key);
    std::string grouping = h.str(n::FACTCAPIT_NUM);
    bool grouped = req.item("grouping") == "S" && grouping[0] != ' ' && grouping[0] != '0';
    r.put(t::AGRUPA, grouped ? grouping : key);
    r.put(t::FECHA_FACT, day_month_year(h.get(n::FECHA_RET)));
    r.put(t::FECHA_INI, day_month_year(h.get(n::FECHA_ING)));
    r.put(t::FECHA_FIN, day_month_year(h.get(n::FECHA_RET)));
    const Record& payer = terceros.rec;
    std::string entity = payer.str(rec::terceros::ENTIDAD);
    r.put(t::ENTIDAD, listed_code(settings.no_entity_codes, entity) ? "" : entity);
    r.put(t::NOMBRE_ENT, payer.get(rec::terceros::NOMBRE));
    r.put(t::CONTRATO, contract_number());
    r.put(t::POLIZA, policy(h.get(n::NROPOL_NUM)));
    r.put(t::PLAN, benefit_plan(h.get(n::TIPOPACI_NUM)));
    r.put(t::CIUDAD, h.get(n::CIUDAD_NUM));
    r.set(t::DESCUENTO, 0);
    return month_after(h.get(n::FECHA_RET));
  }

  // The header's contract number, replaced by its capitation contract's
  // when that has one, or by the company's default contract.
  std::string contract_number() {
    Record& h = numeracion.rec;
    long long code = h.whole(n::CONTROLCAP_NUM);
    if (code != 0 && code != 9999) {
      File contratos(req, rec::ARCHIVO_CONT_CAP, req.company_name(rec::ARCHIVO_CONT_CAP.default_name));
      contratos.error_detail = req.identifier() + "-CONT";
      contratos.open_input();
      if (contratos.read_by_key(h.get(n::CONTROLCAP_NUM))) {
        std::string number = contratos.rec.str(rec::cont_cap::NRO_CONTRATO);
        if (!is_blank(number)) h.put(n::CONTRATO_NUM, number);
      }
      contratos.close();
    }
    if (default_contract && is_blank(h.get(n::CONTRATO_NUM)) && h.str(n::FECHA_RET) < default_contract_cutoff)
      h.put(n::CONTRATO_NUM, fit(default_contract_number, 14));
    return h.str(n::CONTRATO_NUM).substr(0, 15);
  }

  // Copayment, discount and total; then the transaction is stored.
  void amounts(const std::string& key, const std::string& reference) {
    Record& r = area();
    Record& h = numeracion.rec;
    const std::string option(req.item("amount-option"));
    const Decimal estimated = h.num(n::COPAGO_NUM);
    Decimal receipts;
    auto add_discount = [&](const Decimal& amount) { r.set(t::DESCUENTO, r.num(t::DESCUENTO) + whole_units(-amount)); };
    for (int i = 1; i <= kPayments; ++i) {
      const Decimal amount = h.num(n::VLR_ABON(i));
      const std::string code = h.str(n::CLASE_ABON(i));
      const bool receipt = code[1] == 'R' && h.str(n::FECHA_ABON(i)) <= reference;
      if (option == "S") {
        if (!receipt || amount < Decimal()) add_discount(amount);
      } else if (code == "8G" && amount < Decimal()) {
        add_discount(amount);
      } else if (receipt && (estimated <= Decimal() || whole_units(-amount) <= estimated + estimated)) {
        receipts = kept_in(receipts + whole_units(-amount), 12, 0);
      }
    }
    if (settings.copay_floor_company && in_range(settings.copay_floor_payers, h.num(n::NIT_NUM)) &&
        estimated > receipts)
      receipts = estimated;
    h.set(n::COPAGOS_NUM, h.num(n::COPAGOS_NUM) + receipts);
    // The copayment and the invoice total are written without their sign.
    r.set(t::COPAGO, h.num(n::COPAGOS_NUM).abs());

    if (option == "N") {
      routines::DiscountVoucherBlock b;
      b.set_server(server);
      b.set_directory(directory);
      b.set_invoice(key);
      routines::PATIENT_PRIOR_INVOICES_R(req, b);
      if (b.return_code() > "0 ") req.fail("KQ-2", b.return_code(), b.message_text());
      r.set(t::DESCUENTO, b.result_value());
    }

    Decimal total;
    for (int k = 1; k <= n::kMonths; ++k) total = total + h.num(n::VLR_FACT(k));
    total = kept_in(total, 12, 0);
    if (total.is_zero()) req.fail("KQ-2", "07", "FACTURA: " + key);
    if (option == "S") total = total - r.num(t::DESCUENTO);
    r.set(t::VALOR_FACT, total.abs());

    if (stored(key)) return;
    routines::CopaymentBlock c;
    c.set_server(server);
    c.set_directory(directory);
    c.set_invoice(key);
    c.set_copayments(copagos.name.field());
    routines::PATIENT_PRIOR_INVOICES_PU(req, c);
    if (c.return_code() > "0 ") req.fail("KQ-2", c.return_code(), c.message_text());
    trans.write_must();
  }

  // True when the work file holds the key already (the record stays as it
  // is); the record area keeps the new transaction otherwise.
  bool stored(const std::string& key) {
    const std::string transaction(area().bytes());
    if (trans.read_by_key(key)) return true;
    area().assign(transaction);
    return false;
  }

  // ---- the voucher pass -------------------------------------------------------------------

  // The "E" and "C" vouchers of the remittance's month, each account once,
  // under the payer "PARTICULARES"; one answer line per such voucher.
  void voucher_pass() {
    const std::string month = envios.rec.str(e::FECHA).substr(0, 6);
    File facturas(req, rec::FACTURA_SERVICIOS, single_voucher_file_name(req));
    facturas.error_detail = req.identifier() + "-FACT";
    facturas.open_input();
    Record& v = facturas.rec;
    v.clear();
    v.put(fs::FECHA, month + "01");
    if (facturas.start(kVoucherDateKey, Relation::GreaterEqual)) {
      while (facturas.next()) {
        const std::string voucher_number = v.str(fs::NRO);
        const std::string key = v.str(fs::FACTURA);
        if (key[0] != 'E' && key[0] != 'C') continue;
        if (v.str(fs::FECHA).substr(0, 6) != month) break;
        Record& r = area();
        r.initialize();
        r.put(t::FACTURA, key);
        r.put(t::AGRUPA, key);
        r.put(t::NOMBRE_ENT, "PARTICULARES");
        for (const Field& f : {t::FECHA_FACT, t::FECHA_INI, t::FECHA_FIN}) r.put(f, day_month_year(v.get(fs::FECHA)));
        Decimal total;
        for (int i = 1; i <= fs::kItemLines; ++i) total = kept_in(total + v.num(fs::VLR(i)), 12, 0);
        if (total > Decimal() && !stored(key)) {
          r.set(t::VALOR_FACT, total);
          trans.write_must();
        }
        req.line(answer_object(voucher_number, last_invoice, ','));
      }
    }
    facturas.close();
  }

  // ---- the whole step ---------------------------------------------------------------------

  void run() {
    read_remittance();
    req.line("{\"DATOSENV\":[");
    create_work_files();
    read_payer();
    for (size_t i = 1; i <= e::kFacturas; ++i) {
      if (envios.rec.num(e::numero(i)).is_zero()) continue;
      invoice(envios.rec.str(e::factura(i)));
    }
    if (req.item_number("voucher-pass") == 1) voucher_pass();
    req.line(answer_object("000000", " 000000", ' '));
    req.line("]}");
    numeracion.close();
    incons.close();
    trans.close();
    req.end_list();
  }
};

void work(Request& req) {
  TransactionsStep step(req);
  step.run();
}

const Endpoint kRipsTransactionsExport{"rips-transactions-export",
                                       {kSessionKey, kCompanyDir, kPathPiece, {"remittance", 6, true},
                                        {"voucher-pass", 1, true}, {"grouping", 1}, {"operator", 4}, {"unused", 5},
                                        {"amount-option", 1}},
                                       frames::current({.missing = missing::kq2_identified(missing::kUsers),
                                                        .company_record = true}),
                                       work,
                                       {&rec::ARCHIVO_ENVIOS, &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_TRANS_TEMP,
                                        &rec::ARCHIVO_INCONS, &rec::ARCHIVO_COPAGOS, &rec::ARCHIVO_TERCEROS,
                                        &rec::ARCHIVO_USUARIOS, &rec::FACTURA_SERVICIOS, &rec::ARCHIVO_CONT_CAP},
                                       {answers::kList},
                                       "Writes a remittance's closed invoices as RIPS transactions"};
}  // namespace

IPS_MODULE(kRipsTransactionsExport)
