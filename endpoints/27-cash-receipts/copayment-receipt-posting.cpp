// copayment-receipt-posting: the co-payment screen of a service voucher.
// One request does one job, chosen by its mode:
//   "2" the names of a ledger account and a cost centre;
//   "3" the next free receipt number of a lot, from the number asked upward;
//   "4" the posting of one receipt line to the journal, the payment recorded
//       in a payment slot of the paid voucher where the line settles it;
//   any other (the query): the co-payment and balance of a voucher, with its
//       invoice account, third party and patient.
// A journal line already on file is refused ("Ya existe codigo digitado") and
// nothing is written; a voucher whose payment slots 1 to 5 are all taken
// refuses the settling line before it is written.  A lot whose numbers are
// used up to 999999 has no next number and is answered as such.
#include <optional>
#include <string>

#include "frame/endpoint.h"
#include "frame/json.h"
#include "frame/same_work.h"
#include "vouchers/voucher_file.h"
#include "records/archivo-costo.h"
#include "records/archivo-maestros.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/movimiento-diario.h"
#include "routines/words/kq-letter-accented-letters-to-latin1.h"
#include "routines/postings/receipt-settlement.h"

namespace {
using namespace ips;
namespace fs = rec::factura_servicios;
namespace mv = rec::movimiento_diario;

constexpr const char* kIdentifier = "copayment-receipt-posting";

// The answer-line step: NUL to blank, "\" to "/", KQ-LETTER and the squeeze.
void send(Request& req, std::string_view text) {
  req.line(routines::convert_answer_line(fit(text, 1024), routines::line_form::kSqueezed));
}

std::string item(const Request& req, const char* name) { return std::string(req.item(name)); }

// The voucher file of the request: "KQ-FACEX-" for the flag "D".
NameField vouchers_name(const Request& req, std::string_view key) {
  return voucher_file_name(req, key, req.item("voucher-file-flag") == "D" ? 'B' : 'A');
}

// "\\", the server and share with every "/" as "\", then `rest` (the
// journal's folder pieces, or the chart's location).
NameField journal_name(const Request& req) {
  NameField n = req.server_name();
  n.put_at_first_blank('\\');
  n.append_item(req.company_dir());
  n.append_path_item(req.item("journal-folder"));
  n.append("KQ-ARCHMOV.DAT");
  return n;
}
NameField chart_name(Request& req) {
  NameField n = req.server_name();
  n.append(req.company().get(rec::usuarios::ARCHIVO_MAESTROS));
  std::string s = n.field();
  replace_all(s, '/', '\\');
  n.set(s);
  return n;
}

Decimal kept13(const Decimal& v) { return kept_in(v, 13, 2); }
Decimal whole9(const Decimal& v) { return kept_in(Decimal::whole(v.to_int()), 9, 0); }

// ---- the query ----

void query(Request& req) {
  const std::string key = item(req, "voucher-key");
  File facturas(req, rec::FACTURA_SERVICIOS, vouchers_name(req, key));
  facturas.open_input();
  const bool found = facturas.read_by_key(key);
  facturas.close();
  if (!found) req.fail_kq1("No existe la factura");
  const Record& v = facturas.rec;

  Decimal copay, balance, slots;
  for (int k = 1; k <= 5; ++k) {
    copay = whole9(copay + v.num(fs::VLR_ABON_SALUD(k)));
    slots = kept13(slots + v.num(fs::VLR_ABON_SALUD(k)));
  }
  const char prefix = v.get(fs::FACTURA)[0];
  if (prefix == 'C' || prefix == 'E') {
    copay = whole9(v.num(fs::COPAGO_ESTIM) + slots);
    // Taken on the voucher's own day: the date's last six digits are the receipt date.
    const bool same_day = v.str(fs::FECHA).substr(2, 6) == item(req, "receipt-date");
    if (same_day && copay > Decimal()) {
      balance = copay;
    } else {
      for (int n = 1; n <= fs::kItemLines; ++n) balance = kept13(balance + v.num(fs::VLR(n)));
      balance = kept13(balance + v.num(fs::VLR_IVA) - v.num(fs::VALOR_DES) + slots);
    }
  } else {
    File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
    numeracion.open_input();
    const bool open = numeracion.read_by_key(v.get(fs::FACTURA)) && numeracion.rec.get(rec::numeracion::ESTADO_NUM) != "1";
    numeracion.close();
    if (!open && req.item("closed-override") != "D") req.fail_kq1("Factura cerrada");
    balance = kept13(v.num(fs::COPAGO_ESTIM) + slots);
  }

  send(req, "{\"VLRCOPAGO\":[");
  File terceros(req, rec::ARCHIVO_TERCEROS, req.third_party_name());
  terceros.open_input();
  std::string name(50, '0'), group = "90";
  if (terceros.read_by_key(v.get(fs::NIT))) {
    name = terceros.rec.str(rec::terceros::NOMBRE);
    group = terceros.rec.str(rec::terceros::GRUPO);
  }
  File pacientes(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  pacientes.open_input();
  const std::string id = edit(read_unsigned(v.get(fs::ID_HISTORIA).data(), 15, 0), "ZZZ,ZZZ,ZZZ,ZZZ,ZZZ");
  const std::string patient =
      pacientes.read_by_key(v.get(fs::ID_HISTORIA)) ? pacientes.rec.str(rec::pacientes::NOMBRE) : std::string(54, ' ');
  JsonElement e;
  e.pair("TOTALFACT", edited_amount(balance.abs(), 11), 14)
      .pair("CTA_FACT", v.get(fs::FACTURA), 7, {.after_colon = 1})
      .pair("COPAGO", digits(copay.abs().to_int(), 9), 9)
      .pair("DESCRIP_TER", name, 50)
      .pair("COD_TER", v.get(fs::NIT), 10)
      .pair("ACT_TER", group, 2)
      .pair("DESCRIP_PACI", patient, 54)
      .pair("ID_PACI", id, 19);
  send(req, e.closed());
  send(req, "]}");
  terceros.close();
  pacientes.close();
  req.end_list();
}

// ---- mode "2": the account and cost-centre names ----

void account_lookup(Request& req) {
  File maestros(req, rec::ARCHIVO_MAESTROS, chart_name(req));
  maestros.open_input();
  if (!maestros.read_by_key(item(req, "lookup-account") + "4")) {
    maestros.close();
    req.fail_kq1("No existe codigo digitado");
  }
  send(req, "{\"CONSULTA\":[");
  File costo(req, rec::ARCHIVO_COSTO, req.company_name(rec::ARCHIVO_COSTO.default_name));
  costo.open_input();
  const std::string cost =
      costo.read_by_key(req.item("lookup-cost-centre")) ? costo.rec.str(rec::costo::NOMBRE) : std::string(20, ' ');
  JsonElement e;
  e.pair("NOMBRE_MAE", maestros.rec, rec::maestros::NOMBRE).pair("NOMBRE_COSTO", cost, 20);
  send(req, e.closed());
  send(req, "]}");
  maestros.close();
  costo.close();
  req.end_list();
}

// ---- mode "3": the next free receipt number ----

void receipt_number(Request& req) {
  File journal(req, rec::MOVIMIENTO_DIARIO, journal_name(req));
  journal.open_input();
  long long candidate = req.item_number("receipt-number");
  const std::string lot = item(req, "lot");
  for (;;) {
    journal.rec.put(mv::COMPROBANTE, lot + digits(candidate, 6));
    if (!journal.start(1, Relation::Equal, 8)) break;
    // The lot's last number has no successor.
    if (candidate == 999999) req.fail_kq1("Lote sin numeros disponibles");
    ++candidate;
  }
  send(req, JsonElement(Values::AsStored).pair("COMP_INGRESO", digits(candidate, 6)).closed());
  journal.close();
  req.end_list();
}

// ---- mode "4": the posting of one receipt line ----

// The settlement account of the company's class, or the request's.
std::string settlement_account(Request& req) {
  switch (req.company().get(rec::usuarios::TIPO_EMPRESA)[0]) {
    case '2':
    case '3': return "28150500010";
    case '4': return "29050500010";
    case '5': return "25010106001";
    case '6': return "24070600010";
    default: return item(req, "settlement-account");
  }
}

Record journal_line(Request& req) {
  Record j(rec::MOVIMIENTO_DIARIO);
  j.initialize();
  j.put(mv::CUENTA, req.item("account"));
  j.set(mv::NIT, req.item("third-party"));
  j.put(mv::PREFIJO_DOC, req.item("voucher-class"));
  j.put(mv::NRO_DOC, req.item("voucher-number"));
  j.put(mv::FECHA, req.item("receipt-date"));
  j.put(mv::LOTE, req.item("lot"));
  j.put(mv::NRO_COMP, req.item("receipt-number"));
  j.put(mv::SECUENCIA, req.item("line-sequence"));
  j.put(mv::COSTO, item(req, "cost-centre") + "  ");
  j.put(mv::TIPO_DOC, req.item("document-type"));
  j.set(mv::VALOR, kept_in(text_to_number(req.item("value-text")), 14, 2));
  j.put(mv::DETALLE, req.item("description"));
  j.put(mv::FLUJO, req.item("cash-flow"));
  j.put(mv::SUCURSAL, req.item("branch"));
  j.put(mv::OPERADOR, req.item("operator"));
  j.put(mv::FECHA_2201, req.date().substr(2, 6));
  j.put(mv::TEXTO_2207, req.time().substr(0, 4));
  return j;
}

void posting(Request& req) {
  const Record line = journal_line(req);
  const bool settles =
      req.company().get(rec::usuarios::CONTROL_FACTURA) == "S" || line.get(mv::CUENTA) == settlement_account(req);

  File journal(req, rec::MOVIMIENTO_DIARIO, journal_name(req));
  // One posting of a receipt line at a time: a second one waits for the
  // first and then finds the line on file, as the line sent again does.
  SameWork turn(journal, line.get(mv::COMPROBANTE));
  journal.open_io();
  journal.rec = line;
  if (journal.read()) {
    journal.close();
    req.fail_kq1("Ya existe codigo digitado");
  }
  // The paid voucher, held from before the line is written.
  std::optional<routines::PaidVoucher> paid;
  if (settles) {
    const std::string key = item(req, "branch") + as_digit(req.item("voucher-class")[0]) + item(req, "voucher-number");
    paid.emplace(req, vouchers_name(req, key));
    if (paid->read(key) && paid->choice(line.get(mv::COMPROBANTE)).full())
      req.fail_kq1("TABLA DE ABONOS LLENA");
  }
  journal.rec = line;
  journal.write_must();
  journal.close();
  if (paid) paid->settle(line);
  send(req, JsonElement().pair("LLAVE_MOV", line, mv::LLAVE).closed());
  req.end_list();
}

void work(Request& req) {
  switch (req.item("mode")[0]) {
    case '2': return account_lookup(req);
    case '3': return receipt_number(req);
    case '4': return posting(req);
    default: return query(req);
  }
}

const Endpoint kCopaymentReceiptPosting{
    kIdentifier,
    {kSessionKey, kCompanyDir, {"journal-folder", 9}, {"mode", 1}, {"voucher-key", 9}, {"closed-override", 1},
     {"receipt-date", 6}, {"lookup-account", 11}, {"lookup-cost-centre", 4}, {"lot", 2},
     {"receipt-number", 6, true}, {"operator", 4}, {"account", 11}, {"third-party", 10}, {"value-text", 16},
     {"cost-centre", 2}, {"unused", 1}, {"voucher-number", 6}, {"description", 50}, {"branch", 2},
     {"cash-flow", 11}, {"voucher-class", 1}, {"line-sequence", 3}, {"unused", 4}, {"unused", 4},
     {"unused", 2}, {"settlement-account", 11}, {"voucher-file-flag", 1}, {"document-type", 6}},
    frames::newest({.missing = missing::kq2_identified(missing::kUsers),
                    .config_zero_test = true,
                    .empty_config_missing = true,
                    .company_record = true,
                    .description_names = true}),
    work,
    {&rec::FACTURA_SERVICIOS, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_NUMERACION,
     &rec::ARCHIVO_MAESTROS, &rec::ARCHIVO_COSTO, &rec::MOVIMIENTO_DIARIO},
    {answers::kList},
    "Takes a co-payment receipt for a service voucher and posts it"};

}  // namespace

IPS_MODULE(kCopaymentReceiptPosting)
