// shipment-date-update: the filing of invoices with their payer.  By the
// option of the request:
//   "2" tells whether the remittance file of a year's folder opens;
//   "3" records the filing of one invoice in its header, with the due date
//       that the payer's payment term gives;
//   "4" records the filing in the header of every invoice of a remittance
//       (all 4,500 entries of its list), with the control record's period;
//   "5" records the result of one invoice's electronic submission;
//   any other value answers a remittance's date and the payer's group, once
//       the payer's record holds a check digit, an address and an e-mail
//       address with one "@" and one to five ".".
// Each header is read for update and rewritten through that same open, so
// what another request changed in it meanwhile stays.  The due date is the
// filing date plus the term in calendar days; a filing date of zero, or one
// that is no calendar date, gives "00000000".
//
// The module also exports the leap-year test KQ-BISIESTO, which it does not
// call itself.
#include <algorithm>
#include <string>

#include "endpoints/shared/control-record.h"
#include "frame/endpoint.h"
#include "frame/json.h"
#include "records/archivo-envios.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-terceros.h"
#include "records/regcont.h"
#include "routines/common/kq-bisiesto-leap-year.h"
#include "vocabulary/dates.h"

namespace {
using namespace ips;
namespace n = rec::numeracion;
namespace t = rec::terceros;
namespace e = rec::envios;

constexpr const char* kIdentifier = "shipment-date-update";
constexpr const char* kDone = "\"PROCESO TERMINADO\"";

std::string invoice_key(const Request& req) {
  return std::string(req.item("invoice-prefix")) + std::string(req.item("invoice-number"));
}

// The payment term of the payer, 0 when the payer is not on file.
long long payment_term(File& terceros, std::string_view payer) {
  return terceros.read_by_key(payer) ? terceros.rec.whole(t::PLAZO) : 0;
}

std::string due_date(std::string_view filing, long long term) {
  if (read_unsigned(filing.data(), filing.size(), 0).is_zero()) return "00000000";
  const std::string due = dates::add_days(filing, term);
  return due.empty() ? "00000000" : due;
}

// Option 1: the payer's contact data checked, then the remittance's date.
void remittance_date(Request& req) {
  File terceros(req, rec::ARCHIVO_TERCEROS, req.third_party_name());
  File envios(req, rec::ARCHIVO_ENVIOS, req.company_name(rec::ARCHIVO_ENVIOS.default_name));
  terceros.open_input();
  envios.open_input();
  if (!terceros.read_by_key(req.item("payer"))) req.fail_kq1("01");
  const Record& p = terceros.rec;
  if (is_blank(p.get(t::DV))) req.fail_kq1("9I");
  if (is_blank(p.get(t::DIRECCION))) req.fail_kq1("84");
  std::string email(p.get(t::EMAIL));
  if (!is_blank(p.get(t::EMAIL_FACTURA))) email = fit(p.get(t::EMAIL_FACTURA), email.size());
  const auto ats = std::count(email.begin(), email.end(), '@');
  const auto dots = std::count(email.begin(), email.end(), '.');
  if (is_blank(email) || ats != 1 || dots < 1 || dots > 5) req.fail_kq1("2K");
  const std::string date = envios.read_by_key(req.item("remittance")) ? json_text(envios.rec.get(e::FECHA)) : "00000000";
  req.line("{\"CONSULTA\":[{\"FECHA\":\"" + date + "\",\"ACTIVIDAD\":\"" + json_text(p.get(t::GRUPO)) + "\"}]}");
  terceros.close();
  envios.close();
}

// Option 2: the remittance file of the year's folder opens; the list page
// goes out without a line.
void year_file_check(Request& req) {
  File year_file(req, rec::ARCHIVO_ENVIOS, req.data_name(std::string(req.item("year")) + "\\CONTROL\\ARCH-ENV.DAT"));
  year_file.open_input();
  year_file.close();
}

// The filing fields options 3 and 4 both set.
void move_filing(Record& h, const Request& req, const std::string& due) {
  h.put(n::FECHA_PRE, req.item("filing-date"));
  h.put(n::RADICACION_EXT_NUM, req.item("payer-filing-number"));
  h.put(n::FECHA_RADICO, req.item("registration-date"));
  h.put(n::OPER_RADICO, req.item("filing-operator"));
  h.put(n::FECHA_1439, due);
}

// Option 3: one invoice filed.
void invoice_filing(Request& req) {
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  File terceros(req, rec::ARCHIVO_TERCEROS, req.third_party_name());
  numeracion.open_io();
  terceros.open_io();
  if (!numeracion.read_by_key(invoice_key(req))) req.fail_kq1("01");
  const std::string due = due_date(req.item("filing-date"), payment_term(terceros, req.item("payer")));
  Record& h = numeracion.rec;
  move_filing(h, req, due);
  h.put(n::ANO_PERRAD, req.item("period-year"));
  h.put(n::MES_PERRAD, req.item("period-month"));
  h.put(n::FECHA_RAD2, req.item("alternate-filing-date"));
  h.put(n::FECHARADGLO_NUM, req.item("objection-filing-date"));
  numeracion.rewrite_must();
  numeracion.close();
  terceros.close();
  req.line(kDone);
}

// Option 4: every invoice of a remittance filed, under the control record's
// period.  A company whose control file holds no record has no period: the
// request is answered as that file's end before any header is written.
void remittance_filing(Request& req, File& regcont, bool have_control) {
  File envios(req, rec::ARCHIVO_ENVIOS, req.company_name(rec::ARCHIVO_ENVIOS.default_name));
  File terceros(req, rec::ARCHIVO_TERCEROS, req.third_party_name());
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  envios.open_input();
  terceros.open_input();
  if (!envios.read_by_key(req.item("remittance"))) req.fail_kq1("01");
  const std::string due = due_date(req.item("filing-date"), payment_term(terceros, req.item("payer")));
  if (!have_control) regcont.check(Status::of("10"));
  numeracion.open_io();
  const Record& r = envios.rec;
  for (size_t k = 1; k <= e::kFacturas; ++k) {
    if (r.num(e::numero(k)).is_zero()) continue;
    if (!numeracion.read_by_key(r.get(e::factura(k)))) continue;
    Record& h = numeracion.rec;
    move_filing(h, req, due);
    h.put(n::ANO_PERRAD, regcont.rec.get(rec::regcont::ANO));
    h.put(n::MES_PERRAD, regcont.rec.get(rec::regcont::MES_CONTROL));
    numeracion.rewrite_must();
  }
  req.line(kDone);
  envios.close();
  numeracion.close();
  terceros.close();
}

// Option 5: the electronic submission's date, state and code.
void electronic_result(Request& req) {
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  numeracion.open_io();
  if (!numeracion.read_by_key(invoice_key(req))) req.fail_kq1("01");
  Record& h = numeracion.rec;
  h.put(n::FECHAFE_NUM, req.item("einvoice-date"));
  h.put(n::ESTADOFE_NUM, req.item("einvoice-state"));
  h.put(n::CUFE_NUM, req.item("einvoice-code"));
  numeracion.rewrite_must();
  numeracion.close();
  req.line(kDone);
}

void work(Request& req) {
  File regcont(req, rec::REGCONT, control_record_name(req));
  regcont.open_input();
  const bool have_control = regcont.next();
  regcont.close();
  const std::string_view option = req.item("option");
  if (option == "2")
    year_file_check(req);
  else if (option == "3")
    invoice_filing(req);
  else if (option == "4")
    remittance_filing(req, regcont, have_control);
  else if (option == "5")
    electronic_result(req);
  else
    remittance_date(req);
  req.end_list();
}

const Endpoint kShipmentDates{kIdentifier,
                              {kSessionKey, kCompanyDir, kPathPiece,
                               {"option", 1},
                               {"payer", 10},
                               {"remittance", 6},
                               {"year", 4, true},
                               {"invoice-prefix", 1},
                               {"invoice-number", 6},
                               {"objection-filing-date", 8},
                               {"filing-date", 8, true},
                               {"payer-filing-number", 15},
                               {"alternate-filing-date", 8},
                               {"period-year", 2},
                               {"period-month", 2},
                               {"filing-operator", 4},
                               {"einvoice-code", 127},
                               {"einvoice-state", 1},
                               {"einvoice-date", 8},
                               {"registration-date", 8, true}},
                              frames::kSessionEqualCompanyDescribed,
                              work,
                              {&rec::REGCONT, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_ENVIOS, &rec::ARCHIVO_NUMERACION},
                              {answers::kList, answers::page(frame_pages::kListPage)},
                              "Records the filing of one invoice, or of a remittance's invoices, with due dates"};

}  // namespace

IPS_MODULE(kShipmentDates)

// KQ-BISIESTO as the module exports it: the four-digit year in, the flag
// ("S" or "N") out.
extern "C" __attribute__((visibility("default"))) void KQ_BISIESTO(const char* year, char* flag) {
  ips::routines::KqBisiestoBlock b(std::string_view(year, 4));
  ips::routines::KQ_BISIESTO(b);
  *flag = b.flag;
}
