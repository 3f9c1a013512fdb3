// voucher-date-fix: repairs the admission date and the missing entry
// operator of the service vouchers of a week.  Every voucher dated in the
// window (the settings date-fix-first and date-fix-last, the first week of
// 2021 by default) is walked in date order: its admission date is brought to
// eight digits (the characters other than blanks and NUL bytes right-aligned,
// slashes and the free places in front as zeros) and replaced by the
// voucher's own date when its day, month or year is zero or it begins with
// "00"; an entry operator that is blank, NUL bytes or "unde" becomes "ADMI".
// Every voucher of the window is rewritten and listed with its voucher date
// and admission date as rewritten.  It answers as "invoice-print-header".
// Each voucher rewritten is committed: a failure keeps those before it
// repaired, and a second run finishes the rest.
#include "endpoints/shared/voucher-repair-run.h"
#include "frame/endpoint.h"
#include "frame/list.h"

namespace {
using namespace ips;
using repair::Step;
namespace fs = rec::factura_servicios;

// The admission date right-aligned without its blanks and NUL bytes, then
// every slash, NUL byte and blank as "0".
std::string eight_digits(std::string_view stored) {
  std::string out(8, ' ');
  int to = 7;
  for (int from = 7; from >= 0; --from) {
    char c = stored[static_cast<size_t>(from)];
    if (c != ' ' && c != '\0') out[static_cast<size_t>(to--)] = c;
  }
  for (char& c : out)
    if (c == '/' || c == '\0' || c == ' ') c = '0';
  return out;
}

bool all_zero_digits(std::string_view part) {
  for (char c : part)
    if (digit_value(c) != 0) return false;
  return true;
}

bool unusable(std::string_view d) {
  return all_zero_digits(d.substr(6, 2)) || all_zero_digits(d.substr(4, 2)) || all_zero_digits(d.substr(0, 4)) ||
         d.substr(0, 2) == "00";
}

bool no_operator(std::string_view op) {
  return op == "unde" || op.find_first_not_of(' ') == std::string_view::npos ||
         op.find_first_not_of('\0') == std::string_view::npos;
}

void work(Request& req) {
  const std::string first = repair::date_setting("date-fix-first", "20210101");
  const std::string last = repair::date_setting("date-fix-last", "20210107");

  repair::RepairRun run(req, repair::kWindowDetail);

  run.committing_each_step();
  if (!run.position(2, Relation::GreaterEqual, first)) run.fail_no_movement();
  JsonList list(req, "DATOS", {.close_on_same_line = true});
  run.walk([&](Record& v) {
    if (v.get(fs::FECHA) > last) return Step::End;
    std::string admitted = eight_digits(v.get(fs::FECHA_ING_ESTAD));
    if (unusable(admitted)) admitted = v.str(fs::FECHA);
    v.put(fs::FECHA_ING_ESTAD, admitted);
    if (no_operator(v.get(fs::OPER_ELAB))) v.put(fs::OPER_ELAB, "ADMI");
    run.rewrite();  // whether anything changed or not
    JsonElement e;
    e.pair("LLAVE_NUM", v, fs::LLAVE).pair("F_FACT", v, fs::FECHA).pair("F_ING", " " + admitted);
    list.add(e);
    return Step::Pass;
  });
  list.close_line(JsonElement().pair("COMPROBANTE", "").closed());
  run.close();
  req.end_list();
}

const Endpoint kVoucherDateFix{repair::kPrintHeader,
                               {kSessionKey, kCompanyDir, kPathPiece},
                               repair::kRepairFrame,
                               work,
                               {&rec::FACTURA_SERVICIOS},
                               {answers::kList},
                               "Repairs the admission dates and entry operators of early-January 2021 vouchers"};

}  // namespace

IPS_MODULE(kVoucherDateFix)
