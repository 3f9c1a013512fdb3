// bill-totals-rebuild: nine repairs of the company's invoice headers behind
// one option item.
//
// Option "1" walks the headers in key order from the first key of the
// settings totals-rebuild-first / -last (P000472 to P003000) and hands every
// header of that prefix letter and number range to bill-value-totals-alt,
// which re-totals it from its vouchers and rewrites it through handles of
// its own while the walk's handle stays where it is; the answer lists the
// keys handed over ("FACTURAS", "LLAVE_NUM").  A failure the routine reports
// ends the request with "KQ-2", its return code and its message; what it
// rewrote before stays.
//
// Options "2" to "9" set one field of the one invoice the request names
// (two for "4") and answer its key as the object {"FACTURA":...}.  Every
// value is checked before the header is read: the co-payment nine digits,
// each date a real date (a retirement or due date may also be all zeros,
// no date), the time a time of day and the state one of "0" to "3"; a value
// that is not answers "KQ-1" / "02" and nothing is written.  A key not on
// file answers "KQ-1" / "01" / "bill-totals-rebuild".  Any other option
// answers the list without lines.
#include "endpoints/92-invoice-numbering-repair-tools/numbering-repair.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "routines/billing/invoice-totals.h"
#include "vocabulary/dates.h"

namespace {
using namespace ips;
namespace n = rec::numeracion;
namespace nr = numbering_repair;

constexpr std::string_view kPassDetail = "bill-totals-rebuild";

// Option "1": the range re-totalled by the shared routine.
void rebuild_range(Request& req) {
  File headers(req, rec::ARCHIVO_NUMERACION, nr::headers_name(req));
  headers.error_detail = repair::kWalkDetail;
  headers.open_input();
  req.line("{\"FACTURAS\":[");
  const std::string year(trim(settings::get("totals-rebuild-year")));
  const nr::KeyRange range = nr::key_range(settings::get("totals-rebuild-first"), settings::get("totals-rebuild-last"));
  nr::walk_range(headers, range, [&](const std::string& key) {
    routines::InvoiceBlock b;
    b.set_server(req.data_root().field().substr(0, 30));
    b.set_directory(req.company_dir());
    b.set_invoice(key);
    routines::BILL_VALUE_TOTALS_ALT(req, b, year);
    if (b.failed()) req.fail("KQ-2", b.return_code(), b.file_message());
    req.line(repair::key_element("LLAVE_NUM", key));
  });
  req.line(repair::closing_element("LLAVE_NUM"));
  headers.close();
}

bool date_or_none(std::string_view date) { return date == "00000000" || dates::valid_date(date); }
bool time_of_day(std::string_view hhmm) {
  return all_digits(hhmm) && hhmm.size() == 4 && std::stoi(std::string(hhmm.substr(0, 2))) < 24 &&
         std::stoi(std::string(hhmm.substr(2, 2))) < 60;
}

// The value items of a pass, refused before anything is read when they are
// not what the field holds.
void check_values(Request& req, char option) {
  bool good = true;
  switch (option) {
    case '2': good = all_digits(req.item("estimated-copayment")); break;
    case '3': good = date_or_none(req.item("due-date")); break;
    case '4': good = date_or_none(req.item("retirement-date")) && time_of_day(req.item("retirement-time")); break;
    case '6': good = std::string_view("0123").find(req.item("invoice-state")[0]) != std::string_view::npos; break;
    case '7': good = dates::valid_date(req.item("date")); break;
    case '9': good = date_or_none(req.item("date")); break;
    default: break;
  }
  if (!good) repair::refuse_value(req, kPassDetail);
}

// Options "2" to "9": one field of one invoice.
void correct_one(Request& req, char option) {
  check_values(req, option);
  File headers(req, rec::ARCHIVO_NUMERACION, nr::headers_name(req));
  headers.error_detail = repair::kWalkDetail;
  headers.open_io();
  if (!headers.read_by_key(req.item("invoice-key"))) req.fail_kq1("01", kPassDetail);
  Record& h = headers.rec;
  switch (option) {
    case '2': h.put(n::NUMERO_903, req.item("estimated-copayment")); break;
    case '3': h.put(n::FECHA_1439, req.item("due-date")); break;
    case '4':
      h.put(n::FECHA_RET, req.item("retirement-date"));
      h.put(n::HORARET_NUM, req.item("retirement-time"));
      break;
    case '5': h.put(n::FACTCAPIT_NUM, " 000000"); break;
    case '6': h.put(n::ESTADO_NUM, req.item("invoice-state")); break;
    case '7': h.put(n::FECHA_ING, req.item("date")); break;
    case '8': h.put(n::OPERMOD_NUM, "    "); break;
    case '9': h.put(n::FECHA_RET, req.item("date")); break;
  }
  headers.rewrite_must();
  req.line("{\"FACTURA\":\"");
  req.line(h.get(n::LLAVE_NUM));
  req.line("\"}");
  headers.close();
}

void work(Request& req) {
  const char option = req.item("option")[0];
  if (option == '1') rebuild_range(req);
  if (option >= '2' && option <= '9') correct_one(req, option);
  req.end_list();
}

const Endpoint kBillTotalsRebuild{std::string(repair::kIdentifier),
                                  {kSessionKey,
                                   kCompanyDir,
                                   kPathPiece,
                                   {"option", 1},
                                   {"invoice-key", 7},
                                   {"due-date", 8},
                                   {"retirement-date", 8, true},
                                   {"retirement-time", 4, true},
                                   {"estimated-copayment", 9},
                                   {"invoice-state", 1},
                                   {"date", 8}},
                                  repair::kFrame,
                                  work,
                                  {&rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_USUARIOS, &rec::FACTURA_SERVICIOS},
                                  {answers::kList, answers::page(frame_pages::kListPage)},
                                  "Re-totals the invoices of a configured range, or lists their totals"};
}  // namespace

IPS_MODULE(kBillTotalsRebuild)
