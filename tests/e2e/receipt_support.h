// The company files the receipt postings' tests lay and read (the invoice
// headers: invoice_header_support.h), and a cash receipt of two lines laid
// and posted.
#pragma once

#include <string>
#include <string_view>

#include "records/archivo-citas.h"
#include "records/archivo-costo.h"
#include "records/archivo-lotes.h"
#include "records/archivo-maestros.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/movimiento-diario.h"
#include "tests/e2e/host_fixture.h"
#include "tests/e2e/invoice_header_support.h"
#include "vouchers/voucher_file.h"

namespace ips::test::receipt_data {

inline const std::string kJournal = demo::Writer::company("\\CONTROL\\KQ-ARCHMOV.DAT");
inline const std::string kThirdParties = demo::Writer::company("\\CONTROL\\KQ-ARCHTER.DAT");
inline const std::string kPatients = demo::Writer::company("\\CONTROL\\KQ-PACIE.DAT");
inline const std::string kMasters = demo::Writer::company("\\CONTROL\\KQ-ARCHMAE.DAT");
inline const std::string kCosts = demo::Writer::company("\\CONTROL\\KQ-ARCHCOS.DAT");
inline const std::string kLots = demo::Writer::company("\\CONTROL\\KQ-ARCHLOTE.DAT");

// A service voucher of `invoice` for a receipt: dated 2024-03-12, of the
// payer `payer_nit` and the demo patient, with its estimated co-payment.
inline Record receipt_voucher(std::string_view key, std::string_view invoice, std::string_view payer_nit,
                              long long copay = 0) {
  namespace fs = rec::factura_servicios;
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(fs::LLAVE, key);
  v.put(fs::FECHA, "20240312");
  v.put(fs::FACTURA, invoice);
  v.put(fs::NIT, payer_nit);
  v.put(fs::ID_HISTORIA, "000001012345678");
  v.set(fs::COPAGO_ESTIM, copay);
  return v;
}

// An invoice header's payment table with all fifty entries taken: payments
// of lot "1R" dated 2024-01-02, one peso each.
inline void fill_payment_table(Record& h) {
  namespace nu = rec::numeracion;
  for (int e = 1; e <= nu::kPayments; ++e) {
    h.put(nu::FECHA_ABON(e), "20240102");
    h.put(nu::SECU_ABON(e), "1R" + digits(e, 6) + "001");
    h.set(nu::VLR_ABON(e), Decimal(-100, 2));
  }
}

// The company of a receipt posting: its account scheme, its settling flag
// and its chart (the company's, or another company's file).
inline void lay_receipt_company(char scheme, std::string_view settle, std::string_view chart = "") {
  namespace us = rec::usuarios;
  Record c(rec::ARCHIVO_USUARIOS);
  c.initialize();
  c.put(us::LLAVE, "CLINICA DEMO IPS");
  c.set(us::NIT, 900123456LL);
  c.put(us::TIPO_EMPRESA, std::string(1, scheme));
  c.put(us::CONTROL_FACTURA, settle);
  if (!chart.empty()) c.put(us::ARCHIVO_MAESTROS, chart);
  c.put(us::ARCHIVO_TERCEROS, std::string(demo::kCompany) + "\\CONTROL\\KQ-ARCHTER.DAT");
  write_records(demo::Writer::company("\\CONTROL\\KQ-ARCHUSU.DAT"), rec::ARCHIVO_USUARIOS, {std::string(c.bytes())});
}

inline std::string party(long long nit, std::string_view name, int group) {
  Record t(rec::ARCHIVO_TERCEROS);
  t.initialize();
  t.set(rec::terceros::NIT, nit);
  t.put(rec::terceros::NOMBRE, name);
  t.set(rec::terceros::GRUPO, group);
  return std::string(t.bytes());
}

inline std::string cost_centre(std::string_view code, std::string_view name) {
  Record c(rec::ARCHIVO_COSTO);
  c.initialize();
  c.put(rec::costo::CODIGO, code);
  c.put(rec::costo::NOMBRE, name);
  return std::string(c.bytes());
}

inline std::string account(std::string_view key, std::string_view name) {
  Record a(rec::ARCHIVO_MAESTROS);
  a.initialize();
  a.put(rec::maestros::LLAVE, key);
  a.put(rec::maestros::NOMBRE, name);
  return std::string(a.bytes());
}

// What both receipt screens read: an empty journal, headers, patients and
// voucher class files, the payer.
inline void lay_receipt_files() {
  write_records(kJournal, rec::MOVIMIENTO_DIARIO, {});
  write_records(kHeaders, rec::ARCHIVO_NUMERACION, {});
  write_records(kPatients, rec::ARCHIVO_PACIENTES, {});
  for (char d = '0'; d <= '7'; ++d) {
    write_records(demo::Writer::company(voucher_class_relative(d)), rec::FACTURA_SERVICIOS, {});
    write_records(demo::Writer::company(voucher_class_relative(d, 'B')), rec::FACTURA_SERVICIOS, {});
  }
}

// The payer of the cash receipt below.
inline constexpr long long kCashPayer = 800111222LL;
inline const std::string kCashPayerNit = "0800111222";

// A cash receipt of two lines: the cash, and the credit to invoice P000123
// (its payment entry in the header, its co-payment lowered).
inline void seed_cash_receipt() {
  namespace nu = rec::numeracion;
  lay_receipt_company('3', "S");
  lay_receipt_files();
  write_records(demo::Writer::data("PROG\\DATOS\\KQ-AGEND00.S19"), rec::ARCHIVO_CITAS, {});
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(nu::LLAVE_NUM, "P000123");
  h.put(nu::NIT_NUM, kCashPayerNit);
  h.put(nu::FECHA_RET, "20240301");
  h.put(nu::FECHA_PRE, "20240310");
  h.set(nu::COPAGO_NUM, 10000);
  h.set(nu::PORCENTCOP_NUM, Decimal(1000, 2));
  write_records(kHeaders, rec::ARCHIVO_NUMERACION, {std::string(h.bytes())});
  write_records(demo::Writer::company(voucher_file_relative("SU3")), rec::FACTURA_SERVICIOS,
                {std::string(receipt_voucher("SU3004321", "C000321", kCashPayerNit, 0).bytes())});
  write_records(kThirdParties, rec::ARCHIVO_TERCEROS, {party(kCashPayer, "EPS SALUD", 10)});
  write_records(kCosts, rec::ARCHIVO_COSTO, {cost_centre("0000", "ADMINISTRACION")});
  write_records(kMasters, rec::ARCHIVO_MAESTROS,
                {account("130510000014", "CLIENTES NACIONALES"), account("110505000014", "CAJA GENERAL")});
  Record lot(rec::ARCHIVO_LOTES);
  lot.initialize();
  lot.put(rec::lotes::LOTE, "CJ");
  lot.put(rec::lotes::NOMBRE, "RECIBOS DE CAJA");
  lot.put(rec::lotes::CODIGO, "SU");
  lot.put(rec::lotes::CONSECUTIVO, "1");
  write_records(kLots, rec::ARCHIVO_LOTES, {std::string(lot.bytes())});
}

// The receipt laid by seed_cash_receipt posted: lot CJ, number 000777.
inline Response post_cash_receipt(Host& h) {
  const std::string items = datosh({kSession, kCompany, "\\CONTROL\\", "7", "CJ", "", "", "C004321", "", "", "",
                                    "000777", "ADMI", "", "", "", "240315", "", ""});
  return h.post("cash-receipt-posting",
                {{"datosh", items},
                 {"LIN-001", "11050500001|0000|" + kCashPayerNit + "|P|000123|3500.75|0|RECIBO|X||"},
                 {"LIN-002", "13051000001|0000|" + kCashPayerNit + "|P|000123|-3500.75|0|ABONO FACTURA|X||"}});
}

}  // namespace ips::test::receipt_data
