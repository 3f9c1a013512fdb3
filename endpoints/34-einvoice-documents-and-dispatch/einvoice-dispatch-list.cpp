// einvoice-dispatch-list: the invoices that an electronic-invoice dispatch
// may take, for one customer and month.  The invoice headers are read along
// their discharge date from the start date (item 4) while they stay in the
// month of items 5 and 6; a header is listed when it is of the customer of
// item 8, its status is "1", its cost centre and service pass the filters of
// items 7 and 9 ("****" and "**" pass all) and it is in no dispatch or in the
// dispatch of item 10.  Each element carries the flag FECHAMAXIMA: "S" when
// the discharge date lies before the date limit of item 11.  At most 3000
// invoices are listed.  For the dispatch-lookup company the answer is
// "PROCESO TERMINADO" only.
//
// The lines are written with their own double quotes: a stored value never
// becomes anything else than what it is.  The remittance file and the
// dispatch file are opened and not read: a missing one is still answered.
#include <string>

#include "frame/endpoint.h"
#include "vocabulary/fixed.h"
#include "frame/json.h"
#include "frame/setting_lists.h"
#include "records/archivo-elecenvios.h"
#include "records/archivo-envios.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-usuarios.h"

namespace {
using namespace ips;
namespace n = rec::numeracion;

constexpr size_t kMaxListed = 3000;
constexpr int kDischargeKey = 8;  // the headers' alternate key of the discharge date

std::string element(std::string_view prefix, std::string_view number, std::string_view limit_flag, char separator) {
  JsonElement e;
  e.pair("ESTADO", "", 2)
      .pair("PREFIJO", prefix, 1, {.after_colon = 4})
      .pair("NUMERO", number, 6, {.after_colon = 5})
      .pair("FECHAMAXIMA", limit_flag, 1);
  return e.text(separator);
}

// The header passes the request's filters (the month is tested by the walk).
bool listed(Request& req, const Record& h) {
  const std::string_view centre = req.item("cost-centre"), service = req.item("service");
  if (centre != "****" && centre != h.get(n::COSTO_NUM)) return false;
  if (h.num(n::NIT_NUM) != Decimal::whole(req.item_number("nit"))) return false;
  if (service != "**" && service != h.get(n::SERVIC_NUM)) return false;
  if (h.get(n::ESTADO_NUM) != "1") return false;
  const Decimal held = h.num(n::ELENV_NUM);
  return held.is_zero() || held == Decimal::whole(req.item_number("dispatch"));
}

void work(Request& req) {
  File headers(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  File remittances(req, rec::ARCHIVO_ENVIOS, req.company_name(rec::ARCHIVO_ENVIOS.default_name));
  File dispatches(req, rec::ARCHIVO_ELECENVIOS, req.company_name(rec::ARCHIVO_ELECENVIOS.default_name));
  headers.error_detail = "einvoice-dispatch-NUM";
  headers.open_input();
  remittances.open_input();
  dispatches.open_input();

  Record& h = headers.rec;
  h.clear();
  h.put(n::FECHA_RET, req.item("start"));
  if (!headers.start(kDischargeKey, Relation::GreaterEqual)) req.fail_kq1("08");
  if (listed_number(Request::setting("einvoice-dispatch-lookup-company", ""), req.company().num(rec::usuarios::NIT))) {
    req.line("\"PROCESO TERMINADO\"");
  } else {
    req.line("{\"FACT\":[");
    const std::string_view limit = req.item("date-limit");
    size_t count = 0;
    while (count < kMaxListed && headers.next()) {
      if (h.num(n::ANO_RET) != Decimal::whole(req.item_number("year")) ||
          h.num(n::MES_RET) != Decimal::whole(req.item_number("month")))
        break;
      if (!listed(req, h)) continue;
      const std::string_view flag = h.get(n::FECHA_RET) < limit ? "S" : " ";
      req.line(element(h.get(n::PREFIJO), h.get(n::NUMERO), flag, ','));
      ++count;
    }
    if (count == 0) req.fail_kq1("08");
    req.line(element(" ", "000000", " ", ' '));
    req.line("]}");
  }
  headers.close();
  remittances.close();
  dispatches.close();
  req.end_list();
}

const Endpoint kDispatchList{"einvoice-dispatch",
                             {kSessionKey, kCompanyDir, kPathPiece, {"start", 8}, {"year", 4, true},
                              {"month", 2, true}, {"cost-centre", 4}, {"nit", 10, true}, {"service", 2},
                              {"dispatch", 6, true}, {"date-limit", 8, true}},
                             frames::current({.create = ConfigCreate::WriteOnOutput,
                                              .missing = missing::kq2(missing::kUsers),
                                              .company_record = true,
                                              .company_required = true}),
                             work,
                             {&rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_ENVIOS, &rec::ARCHIVO_ELECENVIOS},
                             {answers::kList},
                             "Lists the invoices a dispatch of electronic invoices may take"};

}  // namespace

IPS_MODULE(kDispatchList)
