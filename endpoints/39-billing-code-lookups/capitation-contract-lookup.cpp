// capitation-contract-lookup: one invoice header (ARCHIVO-NUMERACION) by its
// prefix and number, with the date of its discharge order
// (ARCHIVO-ORDEN-SALIDA) and three figures of its capitation contract
// (ARCHIVO-CONT-CAP): the contract total, the accumulated value of the
// contract's value table and that value as a whole percentage of the total.
// A missing invoice, order or contract shows only in its status ("00" /
// "01"); an invoice not on file leaves an empty header of the request's own,
// whose keys the two later reads use.
#include "endpoints/39-billing-code-lookups/code-read.h"
#include "records/archivo-cont-cap.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-orden-salida.h"

namespace {
using namespace ips;
using namespace ips::codes;
namespace n = rec::numeracion;
namespace c = rec::cont_cap;

struct Contract {
  Decimal total, accumulated, percentage;
};

// The contract's figures.  The value table's entries 1 to 24 are added to
// the amount that entry 25 holds (the stored amount starts the sum), kept in
// 14 digits and cut to 13; the total is the amount and the four additions
// (whole units), kept in 12 digits; the percentage is whole (the quotient
// cut to two decimals, times 100), zero when the total is.
Contract figures(const Record& k) {
  Decimal sum = k.num(c::MONTO_TABLA(c::kPeriods));
  for (int i = 1; i < c::kPeriods; ++i) sum = kept_in(sum + k.num(c::MONTO_TABLA(i)), 14, 2);
  Contract out;
  out.accumulated = kept_in(sum, 13, 2);
  Decimal total = k.num(c::VALOR);
  for (int a = 1; a <= c::kAdditions; ++a) total = kept_in(total + k.num(c::ADICION(a)), 15, 2);
  out.total = kept_in(total, 12, 2);
  if (!out.total.is_zero())
    out.percentage =
        kept_in(Decimal::divide(out.accumulated, out.total, 2) * Decimal::whole(100), 7, 2);
  return out;
}

void work(Request& req) {
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  File salidas(req, rec::ARCHIVO_ORDEN_SALIDA, req.company_name(rec::ARCHIVO_ORDEN_SALIDA.default_name));
  File contratos(req, rec::ARCHIVO_CONT_CAP, req.company_name(rec::ARCHIVO_CONT_CAP.default_name));
  numeracion.open_input();
  salidas.open_input();
  contratos.open_input();

  numeracion.rec.initialize();
  std::string key = std::string(req.item("prefix")) + record_key(req.item("number"), 6, codes::KeyForm::LastDigit);
  bool invoice = numeracion.read_by_key(key);
  const Record& h = numeracion.rec;

  salidas.rec.initialize();
  bool order = salidas.read_by_key(h.get(n::LLAVESALID_NUM));
  std::string order_date = order ? std::string(salidas.rec.get(rec::orden_salida::FECHA_SAL)) : "00000000";

  contratos.rec.initialize();
  bool contract = contratos.read_by_key(unsigned_image(h.get(n::CONTROLCAP_NUM)));
  Contract k = contract ? figures(contratos.rec) : Contract{};

  BarRecord a(invoice ? "00" : "01");
  a.add(h.get(n::LLAVESALID_NUM)).add(h.get(n::CTRLSERV_NUM)).add(h.get(n::CTRLCLO_NUM));
  for (int i = 1; i <= 7; ++i) a.add(h.get(n::CTRLCL_NUM(i)));
  a.add(h.get(n::FECHA_ING)).add(h.get(n::ESTADO_NUM)).add(unsigned_image(h.get(n::NIT_NUM)));
  a.add(h.get(n::IDPAC_NUM)).add(unsigned_image(h.get(n::CONTROLCAP_NUM))).add(h.get(n::CTLNROPACI_NUM));
  a.add(h.get(n::FARMA_NUM).substr(0, 8)).add(h.get(n::CONVENIO_NUM)).add("", 7);
  a.add(h.get(n::FECHA_RET)).add(h.get(n::DESCRIP_NUM)).add(h.get(n::HORAING_NUM)).add(h.get(n::FACTCAPIT_NUM));
  a.add(h.get(n::MYT_NUM)).add(order_date);
  a.add(edited_amount(k.total, 10)).add(edited_amount(k.accumulated, 11)).add(edited_amount(k.percentage, 5));
  a.add("", 2).add(contract ? "00" : "01").add(order ? "00" : "01");
  a.add(h.get(n::TIPOPACI_NUM)).add(h.get(n::CONTRATO_NUM)).add(h.get(n::REDEXTER_NUM));
  a.add(h.get(n::FORMACOPAG_NUM)).add(h.get(n::NROAUTORI_NUM));

  numeracion.close();
  salidas.close();
  contratos.close();
  req.answer(a.str());
}

const Endpoint kCapitationContractLookup{
    "capitation-contract-lookup",
    {kSessionKey, kCompanyDir, {"month", 2}, {"year", 4}, {"prefix", 1}, {"number", 6}},
    older_lookup_frame(false),
    work,
    {&rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_ORDEN_SALIDA, &rec::ARCHIVO_CONT_CAP},
    {answers::kRecord},
    "Answers an invoice with its discharge date and its capitation contract's totals"};
}  // namespace

IPS_MODULE(kCapitationContractLookup)
