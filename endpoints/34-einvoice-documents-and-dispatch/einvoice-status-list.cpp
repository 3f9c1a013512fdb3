// einvoice-status-list: the invoices of one electronic-invoice dispatch with
// their values and the state of their electronic invoice.  The dispatch of
// item 4 (for the dispatch-lookup company, "999999" stands for the first
// dispatch of the customer of item 5) gives the customer, whose name and
// address open the answer, and its invoice table, of which the first 600
// entries are taken.  Each invoice gets one record of the request's work
// file (the first entry of a key wins): its gross value (the first ten
// values of its header), its payments (the first 36 payments of the header
// but those of code "ZZ", less the moderating fee; for the voucher-payments
// company, from the invoice's service vouchers for most prefixes), its
// moderating fee, its net value and "CUFE OK" or "ERROR".  The work file is
// read back in key order into the list, each element with the patient's
// companion and a line number, then a blank closing element.
//
// An invoice without header counts with blank texts, zero values and
// "ERROR", never with the values of the header read before.  The work file
// is the request's own and is removed at its end.
#include <string>

#include "frame/endpoint.h"
#include "vocabulary/fixed.h"
#include "frame/json.h"
#include "frame/setting_lists.h"
#include "frame/work_names.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-elecenvios.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-temporal-estado-fe.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "routines/billing/patient-prior-invoices-nu-patient-payments.h"
#include "records/factura-servicios.h"

namespace {
using namespace ips;
namespace el = rec::elecenvios;
namespace n = rec::numeracion;
namespace w = rec::temporal_estado_fe;

constexpr const char* kIdentifier = "einvoice-status-list";
constexpr size_t kEntries = 600;     // entries of the dispatch's table taken
constexpr int kGrossEntries = 10;    // value entries of the gross value
constexpr int kPaymentEntries = 36;  // payment entries of the payment total
constexpr int kNitPeriodKey = 1;     // the dispatches' alternate key of customer and period

bool company_is(Request& req, const std::string& listed) {
  return listed_number(listed, req.company().num(rec::usuarios::NIT));
}

struct Files {
  File temp, terceros, numeracion, pacientes, ciudad, elecenvios;
  explicit Files(Request& req)
      : temp(req, rec::ARCHIVO_TEMPORAL_ESTADO_FE,
             private_timed_work_file_name(Request::temp_folder(), "AAAAT1T1T1", req.item("operator"), req.now14(),
                                          ".TMP")),
        terceros(req, rec::ARCHIVO_TERCEROS, req.third_party_name()),
        numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name)),
        pacientes(req, rec::ARCHIVO_PACIENTES, req.patient_name()),
        ciudad(req, rec::ARCHIVO_CIUDAD, req.data_name(rec::ARCHIVO_CIUDAD.default_name)),
        elecenvios(req, rec::ARCHIVO_ELECENVIOS, req.company_name(rec::ARCHIVO_ELECENVIOS.default_name)) {
    temp.remove_at_end = true;
  }
};

// ---- the dispatch ---------------------------------------------------------------

// The dispatch of item 4; for the dispatch-lookup company "999999" is the
// first dispatch of the customer of item 5 (from period 000000 on).
void select_dispatch(Request& req, File& dispatches) {
  Record& d = dispatches.rec;
  d.clear();
  if (req.item("dispatch") == "999999" && company_is(req, Request::setting("einvoice-dispatch-lookup-company", ""))) {
    d.put(el::NIT, req.item("nit"));
    d.put(el::PERIODO, "000000");
    const std::string customer(d.get(el::NIT));
    if (!dispatches.start(kNitPeriodKey, Relation::GreaterEqual) || !dispatches.next() || d.get(el::NIT) != customer)
      req.fail_kq1("08");
    return;
  }
  d.set(el::NUMERO, req.item("dispatch"));
  if (!dispatches.read()) req.fail_kq1("01");
}

// ---- collection ------------------------------------------------------------------

bool voucher_payment_prefix(char p) { return p >= 'A' && p <= 'Z' && p != 'C' && p != 'E' && p != 'U'; }
bool header_payment_prefix(char p) { return p >= 'O' && p <= 'S'; }

// The invoice's values from its header (and, where the company takes them
// so, its vouchers) into the work record.
void invoice_values(Request& req, const Record& h, char prefix, Record& r) {
  Decimal gross(0, 2), payments(0, 2);
  for (int j = 1; j <= kGrossEntries; ++j) gross = kept_in(gross + h.num(n::VLR_FACT(j)), 14, 2);
  for (int j = 1; j <= kPaymentEntries; ++j)
    if (h.get(n::COD_ABON(j)) != "ZZ ") payments = kept_in(payments + h.num(n::VLR_ABON(j)), 14, 2);
  payments = kept_in(payments - h.num(n::COPAGOS_NUM), 14, 2);
  const bool voucher_company = company_is(req, Request::setting("einvoice-voucher-payments-company", ""));
  const Decimal copayment = h.num(n::COPAGO_NUM), fee = h.num(n::COPAGOS_NUM);
  const Decimal net = voucher_company && prefix != 'A' ? gross - copayment : gross + payments;
  r.set(w::VLR_BRUTO, gross);

  if (voucher_company && voucher_payment_prefix(prefix)) {
    routines::VoucherPaymentsBlock b;
    b.set_server(req.server_name(30).field());
    b.set_directory("\\" + std::string(rtrim(req.company_dir())));
    b.set_invoice(h.get(n::LLAVE_NUM));
    routines::PATIENT_PRIOR_INVOICES_NU(req, b);
    if (read_unsigned(b.code, 2, 0).to_int() != 0) req.fail("KQ-2", b.return_code(), b.failure_message());
    r.set(w::CTAS_MODE, b.moderating_fees);
    r.set(w::VLR_ABONO, b.copayments);
    if (header_payment_prefix(prefix) && b.moderating_fees.is_zero() && b.copayments.is_zero()) {
      r.set(w::VLR_ABONO, copayment.abs());
      r.set(w::CTAS_MODE, fee.abs());
    }
  } else {
    r.set(w::VLR_ABONO, payments);
    r.set(w::CTAS_MODE, fee.abs());
  }
  if (r.num(w::VLR_ABONO) > r.num(w::VLR_BRUTO)) r.put(w::VLR_ABONO, r.get(w::VLR_BRUTO));
  r.set(w::VLR_NETO, net);
}

// Entry i of the dispatch into the work file, unless it is empty or its
// invoice is there already.
void collect(Request& req, Files& f, const Record& d, size_t i) {
  if (d.num(el::numero(i)).is_zero()) return;
  Record& h = f.numeracion.rec;
  h.clear();
  h.put(n::PREFIJO, d.get(el::prefijo(i)));
  h.put(n::NUMERO, d.get(el::numero(i)));
  const std::string key(h.get(n::LLAVE_NUM));
  if (!f.numeracion.read()) {
    h.initialize();
    h.put(n::LLAVE_NUM, key);
  }
  Record& r = f.temp.rec;
  r.initialize();
  r.put(w::LLAVE, key);
  r.put(w::ENVIO, d.get(el::NUMERO));
  r.put(w::NIT, d.get(el::NIT));
  r.put(w::PERIODO, d.get(el::PERIODO));
  r.put(w::FECHA, is_blank(h.get(n::FECHA_RET)) ? h.get(n::FECHA_ING)
                                                                               : h.get(n::FECHA_RET));
  r.put(w::DESCRIPCION, h.get(n::PACIENTE_NUM).substr(0, 30));
  r.put(w::ID_PACIENTE, h.get(n::IDPAC_NUM));
  r.put(w::CIUDAD, h.get(n::CIUDAD_NUM));
  invoice_values(req, h, key[0], r);
  r.put(w::ESTADO, is_blank(h.get(n::CUFE_NUM)) ? "ERROR  " : "CUFE OK");
  r.put(w::CUFE, h.get(n::CUFE_NUM));
  const Record built = r;
  if (f.temp.read()) return;
  r = built;
  f.temp.write_must();
}

// ---- read-back ------------------------------------------------------------------

const char* const kMonths[] = {"Ene", "Feb", "Mar", "Abr", "May", "Jun", "Jul", "Agt", "Sep", "Oct", "Nov", "Dic"};

std::string date_text(const Record& r) {
  const long long month = r.whole(w::MES);
  if (month < 1 || month > 12) return std::string(11, ' ');
  return std::string(kMonths[month - 1]) + " " + r.str(w::DIA) + "/" + r.str(w::ANO);
}

std::string amount(const Record& r, const Field& f) { return edited_amount(r.num(f), 11) + " "; }

std::string element(const Record* r, std::string_view companion, int item, char separator) {
  auto v = [&](const Field& f) { return r ? r->str(f) : std::string(); };
  std::string description = v(w::DESCRIPCION);
  for (char& c : description)
    if (c == '"') c = ' ';
  JsonElement e(Values::NulAsBlank);
  e.pair("LLAVE", v(w::LLAVE), 7)
      .pair("LLAVEENV", v(w::ENVIO), 6)
      .pair("NIT", v(w::NIT), 10)
      .pair("FECHAENV", r ? date_text(*r) : "", 11)
      .pair("PERENV", v(w::PERIODO), 8)
      .pair("DESCRIP", description, 30)
      .pair("ID", v(w::ID_PACIENTE), 15)
      .pair("VLRBRUTO", r ? amount(*r, w::VLR_BRUTO) : "", 15)
      .pair("VLRABONO", r ? amount(*r, w::VLR_ABONO) : "", 15)
      .pair("CTASMODE", r ? amount(*r, w::CTAS_MODE) : "", 15)
      .pair("VLRNETO", r ? amount(*r, w::VLR_NETO) : "", 15)
      .pair("CIUDAD", v(w::CIUDAD), 5)
      .pair("ESTADO", v(w::ESTADO), 7)
      .pair("CUFE", v(w::CUFE), 127)
      .pair("ACOMPA", companion, 30)
      .pair("ITEM", "  " + digits(item, 4), 6);
  return e.text(separator);
}

void read_back(Request& req, Files& f) {
  Record& r = f.temp.rec;
  r.clear();
  r.put(w::LLAVE, " 000000");
  int count = 0;
  if (f.temp.start(0, Relation::GreaterEqual)) {
    while (f.temp.next()) {
      ++count;
      std::string companion(30, ' ');
      if (f.pacientes.read_by_key(r.get(w::ID_PACIENTE)))
        companion = f.pacientes.rec.str(rec::pacientes::APELLIDOS_ACOMP);
      req.line(element(&r, companion, count, ','));
    }
  }
  req.line(element(nullptr, "", 0, ' '));
}

// ---- the request --------------------------------------------------------------------

void work(Request& req) {
  Files f(req);
  f.temp.open_output();
  f.temp.close();
  f.temp.open_io();
  f.terceros.open_input();
  f.numeracion.open_input();
  f.pacientes.open_input();
  f.ciudad.open_input();
  f.elecenvios.open_input();

  select_dispatch(req, f.elecenvios);
  const Record d = f.elecenvios.rec;
  req.line("{\"FACTURAS\":[");
  std::string name = "CLIENTE NO EXISTE", address;
  if (f.terceros.read_by_key(d.get(el::NIT))) {
    name = f.terceros.rec.str(rec::terceros::NOMBRE);
    address = f.terceros.rec.str(rec::terceros::DIRECCION);
  }
  JsonElement customer(Values::NulAsBlank);
  customer.pair("DESCRIPCION", name, 50).pair("DIRECCION", address, 45);
  req.line(customer.pairs() + ",\"FACTURAS\":[");

  for (size_t i = 1; i <= kEntries; ++i) collect(req, f, d, i);
  read_back(req, f);
  req.line("]}]}");
  f.elecenvios.close();
  f.numeracion.close();
  f.pacientes.close();
  f.terceros.close();
  f.ciudad.close();
  f.temp.close();
  req.end_list();
}

const Endpoint kStatusList{kIdentifier,
                           {kSessionKey, kCompanyDir, kPathPiece, {"dispatch", 6}, {"nit", 10}, {"operator", 4}},
                           frames::current({.missing = missing::vali(),
                                            .company_record = true,
                                            .description_names = true,
                                            .company_required = true}),
                           work,
                           {&rec::ARCHIVO_TEMPORAL_ESTADO_FE, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_NUMERACION,
                            &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_CIUDAD, &rec::ARCHIVO_ELECENVIOS,
                            &rec::ARCHIVO_USUARIOS, &rec::FACTURA_SERVICIOS},
                           {answers::kList},
                           "Lists a dispatch's invoices with their values and their CUFE status"};

}  // namespace

IPS_MODULE(kStatusList)
