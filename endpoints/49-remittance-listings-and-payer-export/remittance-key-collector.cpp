// remittance-key-collector: the first request of a remittance's payer export.
// It walks the remittance's 4500 invoice slots, the vouchers of each invoice
// in the eight class files and the item lines of each voucher, and sums the
// lines into the payer key list (one entry per service code, invoice and
// patient), placing each voucher's patient contribution ("A" invoices) or
// the invoice's "1R"-"8R" deduction (other prefixes) on one entry.  It
// answers the key list's name under "NOMBRE_TEM" and, under "LLAVES", the
// first-line entries the contribution fallback looked for and did not find.
//
// The key list and the invoice marker file are named in the temp folder by
// the operator, the time of day and (the key list) the remittance's last two
// digits, "XX" for the marker file; a name that another running request
// holds moves on to the next second, so two collectors of one operator in
// one second never share a file.  Both files stay behind for the export.
#include <string>

#include "endpoints/49-remittance-listings-and-payer-export/payer-export.h"
#include "frame/endpoint.h"
#include "records/archivo-envios.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-temporal-pagador.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "routines/billing/patient-prior-invoices-nu-patient-payments.h"
#include "vouchers/invoice_vouchers.h"
#include "frame/json.h"
#include "platform/files/file_claim.h"

namespace {
using namespace ips;
namespace e = rec::envios;
namespace n = rec::numeracion;
namespace v = rec::factura_servicios;
namespace t = rec::temporal_pagador;
namespace m = rec::temporal_marcas;

constexpr const char* kIdentifier = "remittance-key-collector";

struct Collector {
  Request& req;
  File lista, marcas, envios, numeracion;
  files::FileClaim lista_claim, marcas_claim;
  Record prepared{rec::ARCHIVO_TEMPORAL_PAGADOR};  // the voucher fields of the current voucher's entries
  Record* voucher = nullptr;
  Decimal invoice_other, invoice_copay;  // the invoice's totals from patient-prior-invoices-NU
  bool copay_placed = false, deduction_placed = false;

  explicit Collector(Request& r)
      : req(r),
        lista(r, rec::ARCHIVO_TEMPORAL_PAGADOR),
        marcas(r, rec::ARCHIVO_TEMPORAL_MARCAS),
        envios(r, rec::ARCHIVO_ENVIOS, r.company_name(rec::ARCHIVO_ENVIOS.default_name)),
        numeracion(r, rec::ARCHIVO_NUMERACION, r.company_name(rec::ARCHIVO_NUMERACION.default_name)) {}

  // ---- the work files ---------------------------------------------------------

  void name_work_files() {
    const std::string op = fit(req.item("operator"), 4);
    const std::string nn = fit(req.item("remittance"), 6).substr(4, 2);
    payer_export::claim_timed_names(req.time(), [&](const std::string& time) {
      lista.name = payer_export::key_list_name(op, time, nn);
      marcas.name = payer_export::key_list_name(op, time, "XX");
      if (lista.name.refused() || marcas.name.refused()) return true;  // answered as missing at the open
      if (!claim_now(lista_claim, lista.name)) return false;
      if (claim_now(marcas_claim, marcas.name)) return true;
      lista_claim.release();
      return false;
    });
    for (File* f : {&lista, &marcas}) {
      f->open_output();
      f->close();
      f->open_io();
    }
  }

  // ---- the walk ---------------------------------------------------------------

  void run() {
    envios.open_input();
    numeracion.open_input();
    envios.rec.initialize();
    if (!envios.read_by_key(fit(req.item("remittance"), 6))) req.fail("KQ-2", "NO EXISTE ENVIO", kIdentifier);
    envios.close();
    req.line(std::string("{\"INFO\":["));
    std::string name = lista.name.field().substr(0, 35);
    replace_all(name, '\\', '/');
    req.line("{\"NOMBRE_TEM\":\"" + json_text(name) + "\",\"LLAVES\":[");
    for (size_t slot = 1; slot <= e::kFacturas; ++slot) invoice(envios.rec.str(e::factura(slot)));
    req.line("{\"LLAVE_NO_EXISTE\":\"" + std::string(39, ' ') + "\"}]}]}");
    for (File* f : {&lista, &marcas, &numeracion}) f->close();
    req.end_list();
  }

  void invoice(const std::string& key) {
    deduction_placed = copay_placed = false;
    if (is_blank(key.substr(1)) || read_unsigned(key.data() + 1, 6, 0).is_zero()) return;
    walk_invoice_vouchers(req, key, "",
                          {.positioned = [&](char) { return totals(key); },
                           .voucher = [&](Record& r) { this->voucher_of_invoice(r); }},
                          "KQ-2", files::Relation::Equal);
  }

  // The invoice's payment totals, asked again at each class file that holds
  // its vouchers (each call starts from zero and gives the same totals).
  bool totals(const std::string& key) {
    routines::VoucherPaymentsBlock b;
    b.set_server(req.server_name(30).field());
    b.set_directory("\\" + std::string(req.company_dir()));
    b.set_invoice(key);
    routines::PATIENT_PRIOR_INVOICES_NU(req, b, routines::PaymentVoucherFiles::ByClass);
    if (read_unsigned(b.code, 2, 0) > Decimal()) req.fail("KQ-2", b.return_code(), b.failure_message());
    invoice_other = b.moderating_fees;
    invoice_copay = b.copayments;
    return true;
  }

  void voucher_of_invoice(Record& r) {
    voucher = &r;
    numeracion.rec.initialize();
    if (!numeracion.read_by_key(r.get(v::FACTURA))) numeracion.rec.initialize();
    prepare();
    copay_placed = false;
    if (r.get(v::CL) == "1") {
      r.set(v::CANT(1), Decimal(100, 2));
      line(1);
    } else {
      for (int l = 1; l <= 30; ++l) line(l);
    }
  }

  void prepare() {
    const Record& r = *voucher;
    prepared.initialize();
    prepared.put(t::PREFIJO, r.get(v::PREFIJO));
    prepared.put(t::NRO_FACT, unsigned_image(r.get(v::NRO_CTA)));
    prepared.put(t::ID_PACIENTE, r.get(v::ID_HISTORIA));
    prepared.put(t::MES_COMP, r.get(v::FECHA).substr(0, 6));
    prepared.put(t::COMPROBANTE, r.get(v::LLAVE));
    prepared.put(t::NIT, unsigned_image(r.get(v::NIT)));
    prepared.set(t::TOTAL_OTROS, invoice_other);
    prepared.set(t::TOTAL_COPAGOS, invoice_copay);
    const std::string_view own = r.get(v::NRO_AUTOR_ELAB).substr(0, 20);
    prepared.put(t::REFERENCIA, is_blank(own) ? fit(numeracion.rec.get(n::NROAUTORI_NUM), 20) : std::string(own));
  }

  // ---- the line step ------------------------------------------------------------

  std::string key_of(std::string_view code) const {
    return fit(code, 17) + prepared.str(t::FACTURA) + prepared.str(t::ID_PACIENTE);
  }
  Decimal contribution() const { return voucher->num(v::COPAGO_ESTIM); }
  const Field& contribution_field() const {
    return voucher->get(v::TIPO_COPAGO) == "1" ? t::COPAGOS : t::OTROS_APORTES;
  }
  bool a_invoice() const { return voucher->get(v::PREFIJO) == "A"; }

  void line(int l) {
    Record& r = *voucher;
    const Decimal q = r.num(v::CANT(l)), value = r.num(v::VLR(l));
    const bool skipped = (q.is_zero() && value.is_zero()) || (r.get(v::CL) != "1" && q > Decimal() && value.is_zero());
    if (a_invoice() && l == 30 && contribution() > Decimal() && !copay_placed) fallback();
    if (!skipped) add(l);
  }

  void add(int l) {
    Record& r = *voucher;
    Decimal q = r.num(v::CANT(l)), value = r.num(v::VLR(l));
    if (r.get(v::TIPO_DR) == "1" && value > Decimal() && q < Decimal(100, 2)) q = Decimal(100, 2);
    if (r.get(v::CL) == "1") {
      Decimal sum;
      for (int k = 1; k <= 30; ++k) sum = payer_export::whole_sum(sum, r.num(v::VLR(k)));
      value = sum.rescaled(2);
      q = Decimal(100, 2);
    }
    const std::string code(r.get(v::ART(l)));
    if (!lista.read_by_key(key_of(code))) {
      Record entry = prepared;
      entry.put(t::CODIGO, code);
      entry.set(t::VALOR, value);
      entry.set(t::CANTIDAD, Decimal::whole(q.to_int()));
      if (a_invoice()) {
        if (value > contribution() && !copay_placed) {
          entry.set(contribution_field(), contribution());
          copay_placed = true;
        } else if (l == 30 && contribution() > Decimal() && !copay_placed) {
          fallback();
        }
      } else {
        deduction(entry, value);
      }
      lista.rec = entry;
      lista.write_must();
      return;
    }
    Record& entry = lista.rec;
    entry.set(t::VALOR, kept_in(entry.num(t::VALOR) + value, 14, 2));
    entry.set(t::CANTIDAD, Decimal::whole(kept_in(entry.num(t::CANTIDAD) + q, 4, 0).to_int()));
    if (a_invoice()) {
      if (value > contribution() && !copay_placed) {
        entry.set(contribution_field(), kept_in(entry.num(contribution_field()) + contribution(), 14, 2));
        copay_placed = true;
      }
      lista.rewrite_must();
      return;
    }
    Record updated = entry;
    place_deduction(updated, updated.num(t::VALOR));
    lista.rec = updated;
    lista.rewrite_must();
    write_marker();
  }

  // The invoice deduction of a new entry: the marker goes before the entry.
  void deduction(Record& entry, const Decimal& compared) {
    place_deduction(entry, compared);
    write_marker();
  }

  // Places the invoice's deduction (the negated sum of its "1R" to "8R"
  // adjustments) on the entry when the invoice's marker does not say it is
  // placed, the entry is worth more and no entry of the invoice took it yet.
  void place_deduction(Record& entry, const Decimal& compared) {
    marker_found = marcas.read_by_key(prepared.str(t::FACTURA));
    if (marker_found && !marcas.rec.num(m::DESCUENTO_PUESTO).is_zero()) return;
    Decimal sum;
    for (int k = 1; k <= n::kValueEntries; ++k)
      if (one_of(numeracion.rec.get(n::CLASE_ABON(k)), {"1R", "2R", "3R", "4R", "5R", "6R", "7R", "8R"}))
        sum = payer_export::whole_sum(sum, numeracion.rec.num(n::VLR_ABON(k)));
    const Decimal deduction = -sum;
    if (compared > deduction && !deduction_placed) {
      entry.set(t::DESCUENTO, deduction);
      deduction_placed = true;
    }
  }

  bool marker_found = false;

  void write_marker() {
    marcas.rec.initialize();
    marcas.rec.put(m::FACTURA, prepared.get(t::FACTURA));
    marcas.rec.put(m::ID_PACIENTE, prepared.get(t::ID_PACIENTE));
    marcas.rec.set(m::DESCUENTO_PUESTO, Decimal::whole(deduction_placed ? 1 : 0));
    if (marker_found)
      marcas.rewrite_must();
    else
      marcas.write_must();
  }

  // The contribution of a voucher that no line was worth: added to the entry
  // of the voucher's first line, or answered as a missing key.
  void fallback() {
    const std::string key = key_of(voucher->get(v::ART(1)));
    if (!lista.read_by_key(key)) {
      req.line("{\"LLAVE_NO_EXISTE\":\"" + json_text(key) + "\"}");
      req.line(",");
      return;
    }
    lista.rec.set(contribution_field(), kept_in(lista.rec.num(contribution_field()) + contribution(), 14, 2));
    copay_placed = true;
    lista.rewrite_must();
  }
};

void work(Request& req) {
  Collector c(req);
  c.name_work_files();
  c.run();
}

constexpr FrameBuild collector_frame() {
  FrameBuild b = frames::current({.create = ConfigCreate::WriteOnUpdate,
                                  .missing = missing::kq2_identified(missing::kUser),
                                  .company_record = true});
  b.config_test = false;
  return b;
}

const Endpoint kRemittanceKeyCollector{kIdentifier,
                                       {kSessionKey, kCompanyDir, kPathPiece, {"operator", 4}, {"remittance", 6},
                                        {"unused", 1}},
                                       collector_frame(),
                                       work,
                                       {&rec::ARCHIVO_TEMPORAL_PAGADOR, &rec::ARCHIVO_TEMPORAL_MARCAS,
                                        &rec::ARCHIVO_ENVIOS, &rec::ARCHIVO_NUMERACION, &rec::FACTURA_SERVICIOS,
                                        &rec::ARCHIVO_USUARIOS},
                                       {answers::kList},
                                       "Collects a remittance's invoices and voucher lines into the payer key list"};

}  // namespace

IPS_MODULE(kRemittanceKeyCollector)
