// remittance-list: the remittances of a period range as the list
// "LSTADOENVIOS", in period order, all payers (99) or one: number, payer and
// its name, the date as "Ene 05/2021", the period, the observation, the
// value of its invoices (their first ten values less the moderating fee,
// with the first 36 payments too for the payment-table companies, each
// invoice in whole pesos) and the two operators.  Any option but "2" only
// checks that a remittance exists from the first period on.  The answers
// carry the identifiers "remittance-detail-report" and, when no remittance
// is found, "invoice-shipment-list", as the front end expects them.
//
// All 4500 invoice slots of a remittance count.  Stored values go into the
// objects by the JSON value rule.  Reads only.
#include <string>

#include "endpoints/49-remittance-listings-and-payer-export/payer-line.h"
#include "frame/endpoint.h"
#include "frame/setting_lists.h"
#include "records/archivo-envios.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "vocabulary/month_names.h"

namespace {
using namespace ips;
namespace e = rec::envios;
namespace n = rec::numeracion;

// The identifier its answers and error details carry: the list was built
// from the detail report, and the front end reads it as that one's.
constexpr const char* kIdentifier = "remittance-detail-report";
constexpr int kPeriodKey = 2;

struct Values {
  std::string nro, nit, tercero, fecha, per, observacion, valor, oper, corre;
};

std::string object(const Values& x, char separator) {
  auto v = [](const std::string& s, size_t w) { return json_text(fit(s, w)); };
  return "{\"NRO\":\"" + v(x.nro, 6) + "\",\"NIT\":\"" + v(x.nit, 10) + "\",\"DESCRIPCION_TERCERO\":\"" +
         v(x.tercero, 30) + "\",\"FECHA\":\"" + v(x.fecha, 11) + "\",\"PER\":\"" + v(x.per, 6) +
         "\",\"OBSERVACION\":\"" + v(x.observacion, 30) + "\",\"VALOR\":      \"" + v(x.valor, 14) + "\",\"OPER\":\"" +
         v(x.oper, 4) + "\",\"CORRE\":\"" + v(x.corre, 4) + "\"}" + separator;
}

// "Ene 05/2021": the month's abbreviation, the day and the year as stored;
// blank for a month outside 1 to 12.
std::string date_text(const Record& r) {
  const std::string month = dates::month_abbreviation_capitalized(digit_value(r.get(e::FECHA)[4]) * 10 +
                                                                  digit_value(r.get(e::FECHA)[5]));
  if (month.empty()) return std::string(11, ' ');
  const std::string_view d = r.get(e::FECHA);
  return month + " " + std::string(d.substr(6, 2)) + "/" + std::string(d.substr(0, 4));
}

struct Listing {
  Request& req;
  File envios, terceros, numeracion;
  const bool payment_table =
      listed_number(Request::setting("remittance-list-payment-table-companies", ""), req.company().num(rec::usuarios::NIT));

  explicit Listing(Request& r)
      : req(r),
        envios(r, rec::ARCHIVO_ENVIOS, r.company_name(rec::ARCHIVO_ENVIOS.default_name)),
        terceros(r, rec::ARCHIVO_TERCEROS, r.third_party_name()),
        numeracion(r, rec::ARCHIVO_NUMERACION, r.company_name(rec::ARCHIVO_NUMERACION.default_name)) {}

  void send(const std::string& text) {
    std::string line = text;
    replace_all(line, '\0', ' ');
    req.line(line);
  }

  std::string payer_name(std::string_view nit) {
    if (!terceros.read_by_key(unsigned_image(nit))) return "NO EXISTE TERCERO";
    std::string name = terceros.rec.str(rec::terceros::NOMBRE);
    for (char& c : name) {
      if (c == '"') c = ' ';
      if (c == '\x9D') c = '\xA5';
    }
    return name.substr(0, 30);
  }

  // The remittance's value: each invoice's in whole pesos, summed in 12 digits.
  Decimal value() {
    Decimal total;
    for (size_t slot = 1; slot <= e::kFacturas; ++slot) {
      const std::string key = envios.rec.str(e::factura(slot));
      if (key[0] == ' ' || !numeracion.read_by_key(key)) continue;
      const Record& h = numeracion.rec;
      Decimal billed;
      for (int k = 1; k <= n::kMonths; ++k) billed = billed + h.num(n::VLR_FACT(k));
      Decimal invoice = kept_in(billed - h.num(n::COPAGOS_NUM), 11, 0);
      if (payment_table) {
        Decimal paid;
        for (int k = 1; k <= 36; ++k) paid = paid + h.num(n::VLR_ABON(k));
        invoice = kept_in(invoice + kept_in(paid, 11, 0), 11, 0);
      }
      total = kept_in(total + invoice, 12, 0);
    }
    return total;
  }

  void run() {
    for (File* f : {&envios, &terceros, &numeracion}) f->open_input();
    const std::string first(req.item("first-period")), last(req.item("last-period"));
    envios.rec.initialize();
    envios.rec.put(e::PER_ENV, first);
    if (!envios.start(kPeriodKey, Relation::GreaterEqual)) req.fail("KQ-1", "08", "invoice-shipment-list");
    if (req.item("option") != "2") {
      send("\"PROCESO TERMINADO\"");
      for (File* f : {&envios, &terceros, &numeracion}) f->close();
      req.end_list();
      return;
    }
    const Decimal payer = text_to_unsigned_whole(req.item("payer")).rescaled(0);
    const bool every = kept_in(payer, 10, 0) == Decimal::whole(99);
    send("{\"LSTADOENVIOS\":[");
    while (envios.next()) {
      const Record& r = envios.rec;
      if (r.get(e::PER_ENV) > std::string_view(last)) break;
      if (!every && !(r.num(e::NIT) == kept_in(payer, 10, 0))) continue;
      Values x;
      x.nro = r.str(e::NUMERO);
      x.nit = r.str(e::NIT);
      x.tercero = payer_name(r.get(e::NIT));
      x.fecha = date_text(r);
      x.per = r.str(e::PER_ENV);
      x.observacion = r.get(e::OBSERV).substr(0, 30);
      x.valor = payer_line::blank_zeros(value(), 14);
      x.oper = r.str(e::OPER);
      x.corre = r.str(e::OPER_MOD);
      send(object(x, ','));
    }
    send(object(Values{}, ' '));
    send("]}");
    for (File* f : {&envios, &terceros, &numeracion}) f->close();
    req.end_list();
  }
};

void work(Request& req) {
  Listing l(req);
  l.run();
}

const Endpoint kRemittanceList{kIdentifier,
                               {kSessionKey, kCompanyDir, kPathPiece, {"option", 1}, {"first-period", 6},
                                {"last-period", 6}, {"payer", 20}},
                               frames::current({.create = ConfigCreate::WriteOnUpdate,
                                                .missing = missing::kq2_identified(missing::kUser),
                                                .company_record = true}),
                               work,
                               {&rec::ARCHIVO_ENVIOS, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_NUMERACION},
                               {answers::kList},
                               "Lists the remittances of a period range with their value and payer"};

}  // namespace

IPS_MODULE(kRemittanceList)
