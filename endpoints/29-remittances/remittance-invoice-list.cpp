// remittance-invoice-list: the closed invoices of one payer and month that may
// go into a remittance (in none yet, or in the one given), from a start date
// on, narrowed to a cost centre and a hospital service ("****", "**": any),
// as the JSON list "FACT" of their prefix letters and numbers.  Reads only;
// the remittance file must exist and open.
#include "endpoints/29-remittances/remittance.h"
#include "frame/endpoint.h"
#include "records/archivo-envios.h"
#include "records/archivo-numeracion.h"

namespace {
using namespace ips;

void work(Request& req) {
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  File envios(req, rec::ARCHIVO_ENVIOS, req.company_name(rec::ARCHIVO_ENVIOS.default_name));
  numeracion.open_input();
  envios.open_input();
  remittance::InvoiceList list{.start = std::string(req.item("start")),
                               .year = text_to_number(req.item("year")),
                               .month = text_to_number(req.item("month")),
                               .cost_centre = std::string(req.item("cost-centre")),
                               .service = std::string(req.item("service")),
                               .payer = text_to_number(req.item("nit")),
                               .remittance = text_to_number(req.item("nro")),
                               .none_detail = req.identifier()};
  remittance::invoice_list(req, numeracion, list);
  numeracion.close();
  envios.close();
  req.end_list();
}

const Endpoint kRemittanceInvoiceList{"remittance-invoice-list",
                                      {kSessionKey,
                                       kCompanyDir,
                                       kPathPiece,
                                       {"start", 8},
                                       {"year", 4, true},
                                       {"month", 2, true},
                                       {"cost-centre", 4},
                                       {"nit", 10, true},
                                       {"service", 2},
                                       {"nro", 6, true}},
                                      frames::kCompanyQuietCreatedKq2,
                                      work,
                                      {&rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_ENVIOS},
                                      {answers::kList},
                                      "Lists the invoices that may make up a given remittance"};
}  // namespace

IPS_MODULE(kRemittanceInvoiceList)
