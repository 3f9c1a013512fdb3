// bill-date-fix: the invoices of the prefixes of date-fix-prefixes ("A",
// "P", "T") entered in the months of date-fix-window (2021 "00" to "03")
// that are not annulled, lie in no remittance and have a blank presentation
// date are reopened when a service voucher carries their key (state "0",
// entry date date-fix-reopen-date "20210401", retirement date "00000000")
// and annulled otherwise (state "2", the retirement date kept as the
// blocking date).  One pass in key order through a scan handle; each header
// is read again by key through a second handle of the same file and that
// record is the one changed and rewritten, so changes made meanwhile by
// others survive outside the fields set.  The answer lists each rewrite
// with its new state.
#include "endpoints/92-invoice-numbering-repair-tools/numbering-repair.h"
#include "frame/setting_lists.h"
#include "records/factura-servicios.h"

namespace {
using namespace ips;
namespace n = rec::numeracion;
namespace fs = rec::factura_servicios;
namespace nr = numbering_repair;

struct Window {
  std::string prefixes;
  long long first = 0, last = 0;  // year and month, YYYYMM
  std::string reopen_date;
};

Window window() {
  Window w;
  w.prefixes = settings::get("date-fix-prefixes");
  const std::string months = settings::get("date-fix-window");
  const size_t comma = months.find(',');
  w.first = read_unsigned(months.data(), std::min<size_t>(6, months.size()), 0).to_int();
  const std::string last = comma == std::string::npos ? months : months.substr(comma + 1);
  w.last = read_unsigned(std::string(trim(last)).data(), 6, 0).to_int();
  w.reopen_date = fit(trim(settings::get("date-fix-reopen-date")), 8);
  return w;
}

bool selected(const Record& h, const Window& w) {
  if (!listed_code(w.prefixes, h.get(n::PREFIJO))) return false;
  const long long month = read_unsigned(h.get(n::FECHA_ING).data(), 6, 0).to_int();
  if (month < w.first || month > w.last) return false;
  if (h.get(n::ESTADO_NUM) == "2") return false;
  // The remittance number is signed: zero or less is no remittance.
  if (read_signed(h.get(n::ENVIO_NUM).data(), 6, 0) > Decimal::whole(0)) return false;
  return h.get(n::FECHA_PRE) <= "0       ";
}

void work(Request& req) {
  const Window w = window();
  File scan(req, rec::ARCHIVO_NUMERACION, nr::headers_name(req));
  File vouchers(req, rec::FACTURA_SERVICIOS, req.company_name(rec::FACTURA_SERVICIOS.default_name));
  File update(req, rec::ARCHIVO_NUMERACION, scan.name);
  scan.error_detail = repair::kWalkDetail;
  vouchers.error_detail = repair::kWalkDetail;
  update.error_detail = "bill-status-report-15";
  scan.open_input();
  vouchers.open_input();
  update.open_io();
  req.line("{\"FACTURAS\":[");
  while (scan.next()) {
    if (!selected(scan.rec, w)) continue;
    const std::string key = scan.rec.str(n::LLAVE_NUM);
    if (!update.read_by_key(key)) continue;
    Record& h = update.rec;
    vouchers.rec.put(fs::FACTURA, key);
    if (vouchers.start(3, Relation::Equal, 7)) {
      h.put(n::ESTADO_NUM, "0");
      h.put(n::FECHA_ING, w.reopen_date);
      h.put(n::FECHA_RET, "00000000");
    } else {
      h.put(n::ESTADO_NUM, "2");
      h.put(n::FECHAMOD_NUM, h.get(n::FECHA_RET));
    }
    update.rewrite_must();
    req.commit_writes();  // a later failure leaves it so; a second run no longer selects it
    req.line("{\"LLAVE_NUM\":\"" + key + "\",\"ESTADO\":\"" + h.str(n::ESTADO_NUM) + "\"},");
  }
  req.line(repair::closing_element("LLAVE-NUM"));
  scan.close();
  vouchers.close();
  update.close();
  req.end_list();
}

const Endpoint kBillDateFix{std::string(repair::kIdentifier),
                            {kSessionKey, kCompanyDir, kPathPiece},
                            repair::kFrame,
                            work,
                            {&rec::ARCHIVO_NUMERACION, &rec::FACTURA_SERVICIOS},
                            {answers::kList},
                            "Reopens or annuls the invoices of a date window that have no remittance"};
}  // namespace

IPS_MODULE(kBillDateFix)
