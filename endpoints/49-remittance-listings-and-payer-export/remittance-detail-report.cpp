// remittance-detail-report: the invoices of remittances as the list "ENVIOS".
// Option "1" only confirms that the remittance exists ("PROCESO TERMINADO");
// option "2" lists the remittances of one payer from a period on, in period
// order; any other option lists the one remittance.  Every invoice slot of a
// remittance with a number is one object: the invoice and remittance, the
// date, the patient and the patient's companion, the city, the gross,
// payment, fee and net values, and a count that runs on across remittances.
// For the voucher-totals company the payment and fee values of an invoice of
// a capital prefix other than C, E and U come from its service vouchers
// (patient-prior-invoices-NU, the single voucher file).
//
// All 4500 slots of a remittance are walked.  A slot whose invoice header is
// missing is answered from a blank header with its key.  Stored values go
// into the objects by the JSON value rule.  Reads only.
#include <string>

#include "endpoints/49-remittance-listings-and-payer-export/payer-line.h"
#include "endpoints/shared/slot-text.h"
#include "frame/endpoint.h"
#include "frame/setting_lists.h"
#include "records/archivo-envios.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "routines/billing/patient-prior-invoices-nu-patient-payments.h"
#include "routines/words/kq-letter-accented-letters-to-latin1.h"

namespace {
using namespace ips;
namespace e = rec::envios;
namespace n = rec::numeracion;
namespace pa = rec::pacientes;

constexpr const char* kIdentifier = "remittance-detail-report";

// The amount format of 19 characters: a sign floating before the first
// shown digit, 12 digits in groups of three, two decimals; zero is blank.
std::string amount_19(const Decimal& v) {
  const Decimal kept = kept_in(v, 14, 2);
  if (kept.is_zero()) return std::string(19, ' ');
  return edit(kept, "----,---,---,---.99");
}
// The whole format of 14 characters: the low ten whole digits in groups of
// three, the sign floating; zero whole pesos are blank.
std::string whole_14(const Decimal& v) {
  const Decimal kept = kept_in(v, 10, 0);
  if (kept.is_zero()) return std::string(14, ' ');
  return edit(kept, "--,---,---,---");
}

// The invoice object's values, in its order.
struct Values {
  std::string llave, envio, nit, per, fecha, nombre, id, bruto, abono, cta_mode, neto, ciudad, factura, acompanante,
      conteo, prefijo, numero;
};

std::string object(const Values& x, char separator) {
  auto v = [](const std::string& s, size_t w) { return slot_text(s, w); };
  return "{\"LLAVE\":\"" + v(x.llave, 7) + "\",\"ENVIO\":\"" + v(x.envio, 6) + "\",\"NIT_ENVIO\":\"" + v(x.nit, 10) +
         "\",\"PER_ENVIO\":\"" + v(x.per, 6) + "\",\"FECHA_ENVIO\":\"" + v(x.fecha, 8) + "\",\"NOMBRE_PACIENTE\":\"" +
         v(x.nombre, 50) + "\",\"ID_PACIENTE\":\"" + v(x.id, 15) + "\",\"VALOR_BRUTO\":\"" + v(x.bruto, 19) +
         "\",\"VALOR_ABONO\":\"" + v(x.abono, 14) + "\",\"CTA_MODE\":\"" + v(x.cta_mode, 14) + "\",\"VALOR_NETO\":\"" +
         v(x.neto, 19) + "\",\"CIUDAD\":\"" + v(x.ciudad, 5) + "\",\"FACTURA\":\"" + v(x.factura, 10) +
         "\",\"ACOMPANANTE\":\"" + v(x.acompanante, 30) + "\",\"CONTEO\": \"" + v(x.conteo, 3) + "\",\"PREFIJO\":\"" +
         v(x.prefijo, 1) + "\",\"NUMERO\":\"" + v(x.numero, 6) + "\"}" + separator;
}

struct Report {
  Request& req;
  File envios, numeracion, pacientes;
  const bool voucher_totals =
      listed_number(Request::setting("remittance-voucher-totals-company", ""), req.company().num(rec::usuarios::NIT));
  int counter = 0;

  explicit Report(Request& r)
      : req(r),
        envios(r, rec::ARCHIVO_ENVIOS, r.company_name(rec::ARCHIVO_ENVIOS.default_name)),
        numeracion(r, rec::ARCHIVO_NUMERACION, r.company_name(rec::ARCHIVO_NUMERACION.default_name)),
        pacientes(r, rec::ARCHIVO_PACIENTES, r.patient_name()) {}

  void send(std::string text) {
    text.resize(1024, ' ');
    routines::convert_answer_line_in_place(text, routines::line_form::kKeepStrays);
    req.line(text);
  }

  void run() {
    for (File* f : {&envios, &numeracion, &pacientes}) f->open_input();
    const std::string option(req.item("option"));
    if (option == "2") {
      payer_listing();
    } else {
      if (!envios.read_by_key(req.item("remittance"))) req.fail_kq1("01");
      if (option == "1") {
        for (File* f : {&envios, &numeracion, &pacientes}) f->close();
        send("\"PROCESO TERMINADO\"");
        req.end_list();
        return;
      }
      send("{\"ENVIOS\":[");
      walk();
    }
    send(object(Values{}, ' '));
    send("]}");
    for (File* f : {&envios, &numeracion, &pacientes}) f->close();
    req.end_list();
  }

  void payer_listing() {
    const std::string payer = digits(text_to_unsigned_whole(req.item("payer")).to_int(), 10);
    envios.rec.initialize();
    envios.rec.put(e::LLAVE_ALT_1, payer + std::string(req.item("period")));
    if (!envios.start(1, Relation::GreaterEqual)) req.fail_kq1("01");
    send("{\"ENVIOS\":[");
    while (envios.next())
      if (envios.rec.get(e::NIT) == fit(req.item("payer"), 10)) walk();
  }

  void walk() {
    for (size_t slot = 1; slot <= e::kFacturas; ++slot) {
      const std::string entry = envios.rec.str(e::factura(slot));
      if (read_unsigned(entry.data() + 1, 6, 0).is_zero()) continue;
      const std::string key = entry.substr(0, 1) + unsigned_image(entry.substr(1));
      if (!numeracion.read_by_key(key)) {
        numeracion.rec.initialize();
        numeracion.rec.put(n::LLAVE_NUM, key);
      }
      invoice_line(key);
    }
  }

  void invoice_line(const std::string& key) {
    const Record& h = numeracion.rec;
    const std::string prefix = key.substr(0, 1);
    Decimal gross, payments;
    for (int k = 1; k <= n::kMonths; ++k) gross = kept_in(gross + h.num(n::VLR_FACT(k)), 14, 2);
    for (int k = 1; k <= 36; ++k)
      if (h.get(n::COD_ABON(k)) != "ZZ ") payments = kept_in(payments + h.num(n::VLR_ABON(k)), 14, 2);
    const Decimal copay = h.num(n::COPAGO_NUM), fee = h.num(n::COPAGOS_NUM);
    payments = kept_in(payments - fee - copay, 14, 2);
    const Decimal net = voucher_totals && prefix != "A" ? kept_in(gross - copay, 14, 2) : kept_in(gross + payments, 14, 2);

    Values x;
    x.llave = key;
    x.envio = unsigned_image(envios.rec.get(e::NUMERO));
    x.nit = unsigned_image(envios.rec.get(e::NIT));
    x.per = envios.rec.str(e::PER_ENV);
    x.fecha = !is_blank(h.get(n::FECHA_RET)) ? h.str(n::FECHA_RET) : h.str(n::FECHA_ING);
    x.nombre = h.str(n::PACIENTE_NUM);
    x.id = h.str(n::IDPAC_NUM);
    x.numero = payer_line::blank_zeros(read_unsigned(key.data() + 1, 6, 0), 6);
    x.prefijo = prefix;
    x.factura = prefix + x.numero;
    x.acompanante = pacientes.read_by_key(h.get(n::IDPAC_NUM))
                        ? pacientes.rec.str(pa::_1ER_APELA) + pacientes.rec.str(pa::_2DO_APELA)
                        : std::string(30, ' ');
    x.ciudad = unsigned_image(h.get(n::CIUDAD_NUM));
    x.bruto = amount_19(gross);
    Decimal paid = payments, fee_value = fee.abs();
    const char p = prefix[0];
    if (voucher_totals && p >= 'A' && p <= 'Z' && p != 'C' && p != 'E' && p != 'U') {
      routines::VoucherPaymentsBlock b;
      b.set_server(req.server_name(30).field());
      b.set_directory("\\" + std::string(req.company_dir()));
      b.set_invoice(key);
      routines::PATIENT_PRIOR_INVOICES_NU(req, b);
      if (read_unsigned(b.code, 2, 0) > Decimal()) req.fail("KQ-2", b.return_code(), b.failure_message());
      fee_value = b.moderating_fees;
      paid = b.copayments;
      if ((p == 'P' || p == 'Q') && fee_value.is_zero() && paid.is_zero()) {
        paid = copay.abs();
        fee_value = fee.abs();
      }
    }
    x.abono = whole_14(paid);
    x.cta_mode = whole_14(fee_value);
    x.neto = amount_19(net);
    counter = (counter + 1) % 1000;
    x.conteo = digits(counter, 3);
    std::string o = object(x, ',');
    replace_all(o, '\0', ' ');
    send(o);
  }
};

void work(Request& req) {
  Report r(req);
  r.run();
}

const Endpoint kRemittanceDetailReport{kIdentifier,
                                       {kSessionKey, kCompanyDir, kPathPiece, {"option", 1}, {"remittance", 6},
                                        {"payer", 10}, {"period", 6}},
                                       frames::current({.create = ConfigCreate::WriteOnUpdate,
                                                        .missing = missing::kq2_identified(missing::kUser),
                                                        .company_record = true}),
                                       work,
                                       {&rec::ARCHIVO_ENVIOS, &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_PACIENTES,
                                        &rec::ARCHIVO_USUARIOS, &rec::FACTURA_SERVICIOS},
                                       {answers::kList},
                                       "Lists the invoices of one remittance, or of a payer's remittances"};

}  // namespace

IPS_MODULE(kRemittanceDetailReport)
