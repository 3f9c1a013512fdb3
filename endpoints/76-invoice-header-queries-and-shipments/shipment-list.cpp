// invoice-shipment-list (and electronic-shipment-list, built with
// IPS_ELECTRONIC_SHIPMENTS): the remittances as the list "ENVIOS"
// ("ELECENVIOS"): number, payer code and name, date, period and the first 30
// characters of the remark.  Without a period every remittance is listed in
// number order.  With one, the list starts at the first remittance of that
// period (none: the error "KQ-1" / "08" after the opening line); the invoice
// remittances list that period only, the electronic ones that period and
// every later one.  A payer missing from the third parties is named "NO
// EXISTE TERCERO".  Stored values go out by the JSON value rule.  Reads only.
#include <string>

#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-terceros.h"
#ifdef IPS_ELECTRONIC_SHIPMENTS
#include "records/archivo-elecenvios.h"
#else
#include "records/archivo-envios.h"
#endif

namespace {
using namespace ips;
namespace t = rec::terceros;

#ifdef IPS_ELECTRONIC_SHIPMENTS
namespace r = rec::elecenvios;
const Layout& kShipments = rec::ARCHIVO_ELECENVIOS;
constexpr Field kPeriod = r::PERIODO;
constexpr const char* kIdentifier = "electronic-shipment-list";
constexpr const char* kListName = "ELECENVIOS";
#else
namespace r = rec::envios;
const Layout& kShipments = rec::ARCHIVO_ENVIOS;
constexpr Field kPeriod = r::PER_ENV;
constexpr const char* kIdentifier = "invoice-shipment-list";
constexpr const char* kListName = "ENVIOS";
#endif
constexpr int kPeriodKey = 2;

// The payer's name as the list shows it: the first 30 characters, the
// Latin-1 N with tilde as the code-page-850 letters.
std::string payer_name(File& terceros, std::string_view code) {
  if (!terceros.read_by_key(unsigned_image(code))) return fit("NO EXISTE TERCERO", 30);
  return latin1_enye_to_cp850(terceros.rec.get(t::NOMBRE).substr(0, 30));
}

JsonElement element(const Record* s, std::string_view payer) {
  JsonElement e;
  e.pair("NRO", s ? s->get(r::NUMERO) : "", 6)
      .pair("NIT", s ? s->get(r::NIT) : "", 10)
      .pair("DESCRIPCION_TERCERO", payer, 30)
      .pair("FECHA", s ? s->get(r::FECHA) : "", 8)
      .pair("PER", s ? s->get(kPeriod) : "", 6)
      .pair("OBSERVACION", s ? s->get(r::OBSERV).substr(0, 30) : "", 30);
  return e;
}

NameField shipments_name(Request& req) {
#ifdef IPS_ELECTRONIC_SHIPMENTS
  // Named from the server item with every "/" turned, whatever the frame's
  // roots turned.
  NameField name = req.server_name();
  name.put_at_first_blank('\\');
  name.append_item(req.company_dir());
  name.append(kShipments.default_name);
  return name;
#else
  return req.company_name(kShipments.default_name);
#endif
}

void work(Request& req) {
  const std::string_view period = req.item("period");
  const bool every = is_unwritten(period);
  File envios(req, kShipments, shipments_name(req));
  File terceros(req, rec::ARCHIVO_TERCEROS, req.third_party_name());
  envios.open_input();
  terceros.open_input();
  JsonList list(req, kListName);
  Record& s = envios.rec;
  if (!every) {
    s.put(kPeriod, period);
    if (!envios.start(kPeriodKey, Relation::Equal)) req.fail_kq1("08");
  }
  while (envios.next()) {
#ifndef IPS_ELECTRONIC_SHIPMENTS
    if (!every && s.get(kPeriod) > period) continue;
#endif
    list.add(element(&s, payer_name(terceros, s.get(r::NIT))));
  }
  list.close(element(nullptr, ""));
  envios.close();
  terceros.close();
  req.end_list();
}

#if defined(IPS_ELECTRONIC_SHIPMENTS)
constexpr std::string_view kBuildSummary = "Lists the electronic-invoice dispatches with their remarks";
#else
constexpr std::string_view kBuildSummary = "Lists the remittances of invoices to payers";
#endif
const Endpoint kShipmentList{kIdentifier,
                             {kSessionKey, kCompanyDir, kPathPiece, {"period", 6}},
                             frames::current({.session_equal = true,
                                              .create = ConfigCreate::WriteOnOutput,
                                              .missing = missing::kq2_identified(missing::kUser),
                                              .company_record = true}),
                             work,
                             {&kShipments, &rec::ARCHIVO_TERCEROS},
                             {answers::kList},
                             kBuildSummary};

}  // namespace

IPS_MODULE(kShipmentList)
