// remittance-editor: the back end of the remittance screen.  The fourth item
// chooses the job: "2" the invoices that may go into the remittance, "3" the
// save (a new remittance under the first free number, or the rewrite of the
// stored one) with the attachment of its invoices, "4" the detach of one
// invoice, any other value the consult of one remittance with its payer, the
// payer's entity and the invoices of its table with their values.
//
// Built as remittance-invoice-assign (REMITTANCE_ASSIGN_BUILD), the older
// screen's consult and detach: seven items, the sixth choosing "1" the
// consult and any other value the detach; a missing remittance answered as
// the object with ESTADO "01", no "ACTTER" and no "ELECT", invoices of prefix
// "A" with their second co-payment subtracted, and a detach that clears the
// remittance number and, for the rips clients, the RIPS mark only.
//
// Every list answer of both builds carries "remittance-invoice-assign".
#include <string>
#include <vector>

#include "endpoints/29-remittances/remittance.h"
#include "frame/endpoint.h"
#include "vocabulary/fixed.h"
#include "frame/json.h"
#include "records/archivo-entidades.h"
#include "records/archivo-envios.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-terceros.h"

namespace {
using namespace ips;
namespace e = rec::envios;
namespace n = rec::numeracion;
namespace t = rec::terceros;

constexpr const char* kIdentifier = "remittance-invoice-assign";

#ifdef REMITTANCE_ASSIGN_BUILD
constexpr bool kAssign = true;
#else
constexpr bool kAssign = false;
#endif

// The endpoint's files, with the detail of their error answers.
struct Files {
  File terceros, envios, entidades, numeracion;
  explicit Files(Request& req)
      : terceros(req, rec::ARCHIVO_TERCEROS, req.third_party_name()),
        envios(req, rec::ARCHIVO_ENVIOS, req.company_name(rec::ARCHIVO_ENVIOS.default_name)),
        entidades(req, rec::ARCHIVO_ENTIDADES, req.data_name(rec::ARCHIVO_ENTIDADES.default_name)),
        numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name)) {
    terceros.error_detail = "remittance-invoice-assign-TER";
    envios.error_detail = "remittance-invoice-assign-ENV";
    entidades.error_detail = "remittance-invoice-assign-ENT";
    numeracion.error_detail = "remittance-invoice-assign-NUM";
  }
  void open_for_consult() {
    terceros.open_input();
    envios.open_input();
    entidades.open_input();
    numeracion.open_input();
  }
  void close_consult() {
    terceros.close();
    envios.close();
    entidades.close();
    numeracion.close();
  }
};

// ---- consult --------------------------------------------------------------

// The value of an invoice: its 20 values and the payments of a batch, less
// the co-payment (for the older build, of prefix "A" also less the second
// co-payment); each sum kept in 14 digits.
Decimal invoice_value(const Record& h) {
  Decimal values = Decimal::whole(0), payments = Decimal::whole(0);
  for (int j = 1; j <= n::kValueEntries; ++j) values = kept_in(values + h.num(n::VLR_FACT(j)), 14, 2);
  for (int j = 1; j <= n::kPayments; ++j) {
    if (is_unwritten(h.get(n::CLASE_ABON(j)))) continue;
    payments = kept_in(payments + h.num(n::VLR_ABON(j)), 14, 2);
  }
  Decimal value = values + payments - h.num(n::COPAGO_NUM);
  if (kAssign && h.get(n::PREFIJO) == "A") value = value - h.num(n::COPAGOS_NUM);
  return kept_in(value, 14, 2);
}

// What the consult answers of the payer and its entity.
struct Payer {
  std::string name = fit("NO EXISTE TERCERO", 50);
  std::string activity = "  ";
  std::string entity = "      ";
  std::string entity_name = fit("NO EXISTE ENTIDAD", 70);
};

Payer payer_of(Files& f) {
  Payer p;
  f.terceros.rec.clear();
  if (f.terceros.read_by_key(f.envios.rec.get(e::NIT))) {
    p.name = f.terceros.rec.str(t::NOMBRE);
    p.activity = unsigned_image(f.terceros.rec.get(t::GRUPO));
    p.entity = f.terceros.rec.str(t::ENTIDAD);
  }
  f.entidades.rec.clear();
  if (f.entidades.read_by_key(p.entity)) p.entity_name = f.entidades.rec.str(rec::entidades::NOMBRE);
  return p;
}

// The remittance object (not closed on its line); `r` null gives blank values.
std::string remittance_object(std::string_view estado, const Record* r, const Payer& p) {
  auto v = [&](const Field& f) { return r ? std::string(r->get(f)) : std::string(); };
  JsonElement o(Values::NulAsBlank);
  o.pair("ESTADO", estado, 2).pair("NIT", v(e::NIT), 10, {.after_colon = 8});
  o.pair("DESCRIPTER", r ? p.name : "", 50, {.after_colon = 1});
  if (!kAssign) o.pair("ACTTER", p.activity, 2, {.after_colon = 5});
  o.pair("ENTIDAD", r ? p.entity : "", 6, {.after_colon = 4})
      .pair("DESCRIPENT", r ? p.entity_name : "", 70, {.after_colon = 1})
      .pair("PER_ENV", v(e::PER_ENV), 6)
      .pair("FECHA_ENV", v(e::FECHA_ENV), 8)
      .pair("OBSERV", v(e::OBSERV), 50, {.after_colon = 5})
      .pair("OPER", v(e::OPER), 4, {.after_colon = 7})
      .pair("FECHA_CRE", v(e::FECHA_CRE), 6, {.after_colon = 2})
      .pair("OPER_MOD", v(e::OPER_MOD), 4, {.after_colon = 3})
      .pair("FECHA_MOD", v(e::FECHA_MOD), 6, {.after_colon = 2})
      .pair("CANT_CARP", r ? unsigned_image(r->get(e::CANT_CARP)) : "", 4, {.after_colon = 2})
      .pair("CANT_FOLIO", r ? unsigned_image(r->get(e::CANT_FOLIO)) : "", 6, {.after_colon = 1})
      .pair("MINI", v(e::MINI), 1, {.after_colon = 7})
      .pair("SOAT", v(e::SOAT), 1, {.after_colon = 7});
  return o.pairs() + ",";
}

std::string flag_line(std::string_view seg) {
  return JsonElement::continued(Values::NulAsBlank).pair("SEG", seg, 1, {.after_colon = 4}).pairs();
}

std::string invoice_element(std::string_view prefix, std::string_view number, std::string_view value,
                            std::string_view elect, char separator) {
  JsonElement el(Values::NulAsBlank);
  el.pair("PREFIJO", prefix, 1, {.after_colon = 1})
      .pair("NUMERO", number, 6, {.after_colon = 6})
      .pair("VALOR", value, 16, {.after_colon = 7});
  if (!kAssign) el.pair("ELECT", elect, 2);
  return el.text(separator);
}

// The first invoice of the table and its RIPS mark: an empty entry 1 takes
// entry 2, then entry 10 (in the request's copy only); the mark is that of
// entry 1, or of entry 2 or 3 where the ones before are empty.
std::string first_invoice_mark(Files& f, Record& r) {
  if (!remittance::in_use(r, 1)) r.put(e::factura(1), r.get(e::factura(2)));
  if (!remittance::in_use(r, 1)) r.put(e::factura(1), r.get(e::factura(10)));
  size_t first = remittance::in_use(r, 1) ? 1 : remittance::in_use(r, 2) ? 2 : 3;
  return f.numeracion.read_by_key(r.get(e::factura(first))) ? f.numeracion.rec.str(n::SEGRIPS_NUM) : " ";
}

void invoice_table(Request& req, Files& f, const Record& r) {
  for (size_t i = 1; i <= e::kFacturas; ++i) {
    if (!remittance::in_use(r, i)) {
      req.line(invoice_element(" ", "000000", "", "  ", ' '));
      return;
    }
    const bool found = f.numeracion.read_by_key(r.get(e::factura(i)));
    const std::string value = remittance::edited_value(found ? invoice_value(f.numeracion.rec) : Decimal());
    const std::string_view elect = found && !is_unwritten(f.numeracion.rec.get(n::CUFE_NUM)) ? "SI" : "NO";
    req.line(invoice_element(r.get(e::prefijo(i)), r.get(e::numero(i)), value, elect,
                             i < e::kFacturas ? ',' : ' '));
  }
}

void consult(Request& req, std::string_view number, bool existence_only) {
  Files f(req);
  f.open_for_consult();
  if (kAssign) req.line("{\"ENVIOS\":[");
  f.envios.rec.clear();
  const bool found = f.envios.read_by_key(number);
  if (!found && !kAssign) {
    f.close_consult();
    if (existence_only) {
      req.line("\"01\"");
      return;
    }
    req.fail_kq1("01", "furips-remittance-editor");
  }
  if (kAssign && (!found || existence_only)) {
    req.line(remittance_object(found ? "00" : "01", nullptr, Payer{}));
    req.line(flag_line(" "));
    req.line("}]}");
    f.close_consult();
    return;
  }
  if (!kAssign) req.line("{\"ENVIOS\":[");
  Record r = f.envios.rec;
  const Payer payer = payer_of(f);
  req.line(remittance_object(kAssign ? "00" : "  ", &r, payer));
  req.line(flag_line(first_invoice_mark(f, r)));
  req.line(",\"TAB_REG_ENV\":[");
  invoice_table(req, f, r);
  req.line("]}]}");
  f.close_consult();
}

// ---- detach -----------------------------------------------------------------

void detach(Request& req, std::string_view invoice, std::string_view op) {
  Files f(req);
  File& headers = f.numeracion;
  headers.open_io();
  if (headers.read_by_key(invoice) && !headers.rec.num(n::ENVIO_NUM).is_zero()) {
    Record& h = headers.rec;
    h.set(n::ENVIO_NUM, 0);
    if (remittance::rips_client(req)) {
      h.put(n::SEGRIPS_NUM, "N");
      if (!kAssign) h.put(n::LISTARIPS, "N");
    }
    if (!kAssign) {
      h.put(n::FECHAELIM_RIPS, req.date());
      h.put(n::OPERELIM_RIPS, op);
    }
    headers.rewrite_must();
  }
  headers.close();
  req.line("\"PROCESO TERMINADO\"");
}

#ifndef REMITTANCE_ASSIGN_BUILD

// ---- invoice list -------------------------------------------------------------

void invoice_list(Request& req) {
  Files f(req);
  f.numeracion.open_input();
  const std::string_view start = req.item("start");
  remittance::InvoiceList list{.start = std::string(start),
                               .year = read_unsigned(start.data(), 4, 0),
                               .month = read_unsigned(start.data() + 4, 2, 0),
                               .cost_centre = std::string(req.item("cost-centre")),
                               .service = std::string(req.item("service")),
                               .payer = text_to_number(req.item("nit")),
                               .remittance = read_unsigned(req.item("nro").data(), 6, 0),
                               .balance_test = true,
                               .electronic = true,
                               .none_detail = "remittance-invoice-list"};
  remittance::invoice_list(req, f.numeracion, list);
  f.numeracion.close();
}

// ---- save ---------------------------------------------------------------------

// The invoice keys of the lines "LIN-0001" on, up to the first the form
// does not carry; on the create road none may belong to a remittance.  This
// read refuses before anything is written; the attach tests each header
// again under its lock, for the save that stamped it meanwhile.
std::vector<std::string> invoice_lines(Request& req, File& headers, bool create) {
  std::vector<std::string> keys;
  headers.open_input();
  for (int j = 1; j <= static_cast<int>(e::kFacturas); ++j) {
    std::optional<std::string> value = req.field_if("LIN-" + digits(j, 4), 1000);
    if (!value) break;
    keys.push_back(fit(value->substr(0, value->find('|')), 7));
    if (create && headers.read_by_key(keys.back()) && !headers.rec.num(n::ENVIO_NUM).is_zero())
      remittance::refuse_held(req, headers);
  }
  headers.close();
  return keys;
}

void save(Request& req) {
  Files f(req);
  const bool create = req.item("mode") == "7";
  const std::vector<std::string> keys = invoice_lines(req, f.numeracion, create);
  File& envios = f.envios;
  envios.open_io();
  if (create) {
    envios.rec.initialize();
    envios.rec.put(e::NRO, req.item("nro"));
    const long long first = envios.rec.whole(e::NRO);
    remittance::put_request_fields(req, envios.rec, keys, false);
    remittance::write_under_free_number(envios, first);
  } else {
    envios.rec.clear();
    if (!envios.read_by_key(req.item("nro"))) {
      envios.close();
      req.fail_kq1("01", "furips-remittance-editor");
    }
    remittance::put_request_fields(req, envios.rec, keys, false);
    envios.rewrite_must();
  }
  f.numeracion.open_io();
  remittance::attach(req, f.numeracion, envios.rec, req.item("fecha-env"), true,
                     create ? remittance::HeldInvoice::Refused : remittance::HeldInvoice::Moved);
  f.numeracion.close();
  req.line("\"" + envios.rec.str(e::NRO) + "\"");
  envios.close();
}

void work(Request& req) {
  const std::string_view job = req.item("job");
  if (job == "2")
    invoice_list(req);
  else if (job == "3")
    save(req);
  else if (job == "4")
    detach(req, req.item("invoice"), req.item("operator"));
  else
    consult(req, req.item("nro"), req.item("mode") == "7");
  req.end_list();
}

const Endpoint kRemittanceEditor{kIdentifier,
                                 {kSessionKey,
                                  kCompanyDir,
                                  kPathPiece,
                                  {"job", 1},
                                  {"mode", 1},
                                  {"nro", 6},
                                  {"nit", 10, true},
                                  {"per-env", 6},
                                  {"fecha-env", 8},
                                  {"observ", 50},
                                  {"oper", 4},
                                  {"fecha-cre", 6},
                                  {"oper-mod", 4},
                                  {"fecha-mod", 6},
                                  {"mini", 1},
                                  {"soat", 1},
                                  {"start", 8},
                                  {"cost-centre", 4},
                                  {"service", 2},
                                  {"invoice", 7},
                                  {"operator", 4}},
                                 frames::kCompanyQuietCreatedKq2,
                                 work,
                                 {&rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_ENVIOS, &rec::ARCHIVO_ENTIDADES,
                                  &rec::ARCHIVO_NUMERACION},
                                 {answers::kList},
                                 "Serves the remittance screen: consult, candidate invoices, save"};
}  // namespace

IPS_MODULE(kRemittanceEditor)

#else

void work(Request& req) {
  if (req.item("operation") == "1")
    consult(req, req.item("nro"), req.item("existence") == "7");
  else
    detach(req, req.item("invoice"), "");
  req.end_list();
}

const Endpoint kRemittanceInvoiceAssign{
    kIdentifier,
    {kSessionKey, kCompanyDir, kPathPiece, {"nro", 6}, {"existence", 1}, {"operation", 1}, {"invoice", 7}},
    frames::kCompanyQuietCreatedKq2,
    work,
    {&rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_ENVIOS, &rec::ARCHIVO_ENTIDADES, &rec::ARCHIVO_NUMERACION},
    {answers::kList},
    "Answers one remittance with its invoices, or takes one invoice out of its remittance"};
}  // namespace

IPS_MODULE(kRemittanceInvoiceAssign)

#endif
