// invoices-by-payer: the invoice headers of one payer tax number as the list
// "NITFACT", in the order of the payer key (the order they were written for
// one payer): key, prefix, state, tax number, description and patient name.
// A payer without headers is the error "KQ-1" / "08".  Stored values go out
// by the JSON value rule.  Reads only.
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-numeracion.h"

namespace {
using namespace ips;
namespace n = rec::numeracion;

JsonElement element(const Record* h) {
  JsonElement e;
  e.pair("FACTURA", h ? h->get(n::LLAVE_NUM) : "", 7)
      .pair("PREF_NUM", h ? h->get(n::PREFIJO) : "", 1)
      .pair("EST_NUM", h ? h->get(n::ESTADO_NUM) : "", 1, {.after_colon = 1})
      .pair("NIT_NUM", h ? unsigned_image(h->get(n::NIT_NUM)) : "0000000000", 10)
      .pair("NOM_NUM", h ? h->get(n::DESCRIP_NUM) : "", 40)
      .pair("NOM_PACI", h ? h->get(n::PACIENTE_NUM) : "", 40);
  return e;
}

void work(Request& req) {
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  numeracion.open_input();
  Record& h = numeracion.rec;
  const Decimal payer = text_to_number(req.item("nit"));
  h.set(n::NIT_NUM, payer);
  if (!numeracion.start(3, Relation::Equal)) req.fail_kq1("08");
  JsonList list(req, "NITFACT");
  while (numeracion.next() && h.num(n::NIT_NUM) == payer) list.add(element(&h));
  list.close(element(nullptr));
  numeracion.close();
  req.end_list();
}

const Endpoint kInvoicesByPayer{"invoices-by-payer",
                                {kSessionKey, kCompanyDir, kPathPiece, {"nit", 10, true}},
                                frames::current({.session_equal = true,
                                                 .create = ConfigCreate::WriteOnOutput,
                                                 .missing = missing::vali(missing::kUser, missing::kUsers),
                                                 .company_record = true}),
                                work,
                                {&rec::ARCHIVO_NUMERACION},
                                {answers::kList},
                                "Lists a payer's invoice headers as JSON"};

}  // namespace

IPS_MODULE(kInvoicesByPayer)
