// discharge-order-register: the discharge orders of the inpatient accounts
// (ARCHIVO-ORDEN-SALIDA), by the action item:
//   "1" (and any value but "2" to "4") the number a new order of the year
//       would take;
//   "2" one order as the JSON list "ORDSALIDA", with its account's header,
//       tariff agreement and patient;
//   "3" whether an order may be made for a patient and account: for account
//       prefixes that are capital letters outside discharge-check-skip-
//       prefixes, a consultation voucher of the account not yet stamped
//       ("9A" when none) and, for the companies of discharge-evolution-check-
//       clients, the physician's discharge order in the patient's evolution
//       notes since the cutoff ("6L" when none); answers the patient's name;
//   "4" saves: "7" (and any value but "8" and "9") creates, "8" replaces the
//       whole order with the request's, "9" deletes it.
// A create reads the account's header under its lock first (a missing one
// is the header file's error and nothing is written), writes the order
// under the first free number at or above the one asked for (a number
// written meanwhile by another request sends it on, 999999 followed by
// 000000, one turn at most), stamps that key on the patient's vouchers of
// the account that carry none (sub-action "7" only) and on the header with
// the discharge pass.  Answer, vouchers and header carry the number
// written.  A delete takes the key off the vouchers that carry it and off
// the header that names it (the pass stamps stay).
#include "frame/endpoint.h"
#include "frame/list.h"
#include "frame/setting_lists.h"
#include "platform/common/settings.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-orden-salida.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-usuarios.h"
#include "records/evolucion-historia.h"
#include "records/factura-servicios.h"
#include "vocabulary/dates.h"
#include "vouchers/voucher_file.h"

namespace {
using namespace ips;
namespace o = rec::orden_salida;
namespace nu = rec::numeracion;
namespace f = rec::factura_servicios;
namespace e = rec::evolucion_historia;

constexpr const char* kIdentifier = "discharge-order-register";
constexpr const char* kHeaderDetail = "discharge-order-register-NUM";
constexpr int kPatientKey = 5;   // the vouchers' alternate key on the patient
constexpr long kNumbers = 1000000;

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

void answer_line(Request& req, std::string_view text) {
  req.line(text);
  req.end_list();
}

// The request's order: its items at their fields, every other byte blank.
Record order_image(const Request& req) {
  Record r(rec::ARCHIVO_ORDEN_SALIDA);
  r.clear();
  r.put(o::LLAVE, req.item("order-key"));
  for (const Field& x : {o::FACT, o::PACI, o::FECHA_SAL, o::HORA_SAL, o::OPER_ELAB, o::FECHA_ELAB, o::OPER_MOD,
                         o::FECHA_MOD})
    r.put(x, req.item(x.name));
  return r;
}

File orders_file(Request& req) {
  return File(req, rec::ARCHIVO_ORDEN_SALIDA, req.company_name(rec::ARCHIVO_ORDEN_SALIDA.default_name));
}
// The invoice headers answer their failures with the detail of their own.
File headers_file(Request& req) {
  return File(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
}
void header_detail(File& headers) { headers.error_detail = kHeaderDetail; }

// Today stepped back five days, every month counted as 30 days.
std::string cutoff(std::string_view today) { return dates::days_back_on_30_day_months(today, 5); }

// ---- next number -----------------------------------------------------------

void next_number(Request& req) {
  File orders = orders_file(req);
  orders.open_input();
  const std::string year(req.item("order-key").substr(0, 4));
  // The year's last order, 999999 included (the number after it is 000000).
  orders.rec.put(o::LLAVE, year + "999999");
  std::string number = "000001";
  if (orders.start(0, Relation::LessEqual) && orders.previous() && orders.rec.get(o::ANO) == year)
    number = digits(orders.rec.whole(o::NRO_SAL) + 1, 6);
  orders.close();
  answer_line(req, quoted(number));
}

// ---- show ----------------------------------------------------------------

// The co-payment percentage: two whole positions without leading zeros, a
// point and two decimals; blanks when zero.
std::string percentage(const Decimal& v) { return v.is_zero() ? "     " : edit(v, "ZZ.99"); }

void show(Request& req) {
  File orders = orders_file(req);
  File patients(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  File headers = headers_file(req);
  header_detail(headers);
  File tariffs(req, rec::ARCHIVO_TARIFAS, req.company_name(rec::ARCHIVO_TARIFAS.default_name));
  orders.open_input();
  patients.open_input();
  headers.open_input();
  tariffs.open_input();
  if (!orders.read_by_key(req.item("order-key"))) {
    if (req.item("sub-action") == "7") return answer_line(req, quoted("01"));
    req.fail_kq1("01");
  }
  const Record& ord = orders.rec;
  req.line("{\"ORDSALIDA\":[");
  const bool header = headers.read_by_key(ord.get(o::FACT));
  if (!header) headers.rec.clear();
  const Record& h = headers.rec;
  std::string agreement = fit(h.get(nu::CONVENIO_NUM), 30);
  if (tariffs.read_by_key(h.get(nu::CONVENIO_NUM))) agreement = fit(tariffs.rec.get(rec::tarifas::DESCRIP), 30);
  std::string patient = fit("NO EXISTE PACIENTE", 30);
  if (patients.read_by_key(ord.get(o::PACI))) patient = fit(patients.rec.get(rec::pacientes::NOMBRE), 30);
  JsonElement el;
  el.pair("ANO", unsigned_image(ord.get(o::ANO))).pair("NRO_SAL", unsigned_image(ord.get(o::NRO_SAL)));
  el.pair("FACT", ord, o::FACT).pair("UNSERV", h, nu::UNSERV);
  el.pair("NIT_NUM", header ? unsigned_image(h.get(nu::NIT_NUM)) : std::string(10, ' '), {.after_colon = 4});
  el.pair("DESCRIP_NUM", h, nu::DESCRIP_NUM).pair("TAR", h, nu::CONVENIO_NUM).pair("NOM_TAR", agreement);
  el.pair("ESTADO", h, nu::ESTADO_NUM).pair("HAB", h, nu::HAB_NUM);
  el.pair("PORCENT", header ? percentage(h.num(nu::PORCENTCOP_NUM)) : std::string(5, ' '));
  el.pair("FECHA_ING", h, nu::FECHA_ING).pair("HORA_ING", h, nu::HORAING_NUM);
  el.pair("FECHA_RET", h, nu::FECHA_RET).pair("HORA_RET", h, nu::HORARET_NUM);
  el.pair("OPER_BOL", h, nu::OPER_BOL).pair("OPER_BLOQ", h, nu::OPERBLOQ_NUM).pair("FECHA_BOL", h, nu::FECHA_BOL);
  el.pair("PACI", ord, o::PACI).pair("NOM_PACI", patient);
  el.pair("FECHA_SAL", ord, o::FECHA_SAL).pair("HORA_SAL", ord, o::HORA_SAL);
  el.pair("OPER_ELAB", ord, o::OPER_ELAB).pair("FECHA_ELAB", ord, o::FECHA_ELAB);
  el.pair("OPER_MOD", ord, o::OPER_MOD, {.after_colon = 2}).pair("FECHA_MOD", ord, o::FECHA_MOD);
  req.line(el.closed());
  req.line("]}");
  orders.close();
  patients.close();
  headers.close();
  tariffs.close();
  req.end_list();
}

// ---- check ---------------------------------------------------------------

bool unstamped(const Record& v) { return v.num(f::NRO_SALIDA).is_zero(); }

// A consultation voucher of the patient and account not yet stamped.
bool account_voucher(Request& req, std::string_view patient, std::string_view account) {
  File vouchers(req, rec::FACTURA_SERVICIOS, single_voucher_file_name(req));
  vouchers.open_input();
  vouchers.rec.put(f::ID_HISTORIA, patient);
  bool found = false;
  if (vouchers.start(kPatientKey, Relation::Equal)) {
    while (!found && vouchers.next() && vouchers.rec.get(f::ID_HISTORIA) == patient) {
      const Record& v = vouchers.rec;
      found = v.get(f::FACTURA) == account && v.get(f::CL) == "5" && v.get(f::ART(1)).substr(0, 2) == "89" &&
              unstamped(v);
    }
  }
  vouchers.close();
  return found;
}

// The physician's discharge order (a medical order of the item code
// discharge-order-item-code) in an evolution note of kind "1" of the
// patient, read backwards from the patient's last note of the company's
// folios to the first one dated before the cutoff.  False when the scan of
// this file ends without one; *older set when it ended on a note before the
// cutoff.
bool discharge_ordered(Request& req, std::string_view year, std::string_view patient, std::string_view since,
                       bool* older) {
  NameField name = req.data_name(rec::EVOLUCION_HISTORIA.default_name);
  name.fill("X1", year.substr(2, 2));
  File notes(req, rec::EVOLUCION_HISTORIA, name);
  notes.open_input();
  const std::string item = fit(settings::get("discharge-order-item-code"), 13);
  bool found = false;
  notes.rec.put(e::ID_PACIENTE, patient);
  if (notes.start(0, Relation::Equal, 15)) {
    notes.rec.put(e::FOLIO_KEY, std::string(patient) + std::string(req.company().get(rec::usuarios::FOLIO_PREFIX)) +
                                    "999999");
    if (notes.start(0, Relation::Less, 23)) {
      while (!found && notes.previous() && notes.rec.get(e::ID_PACIENTE) == patient) {
        if (notes.rec.get(e::ALTERNA_2) < since) {
          *older = true;
          break;
        }
        if (notes.rec.get(e::TYPE) != "1") continue;
        for (int k = 1; k <= e::kOrders && !found; ++k)
          found = notes.rec.get(e::order_kind(k)) == "4" && notes.rec.get(e::order_item(k)) == item;
      }
    }
  }
  notes.close();
  return found;
}

void check(Request& req) {
  std::string_view patient = req.item("PACI");
  std::string_view account = req.item("FACT");
  File patients(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  patients.open_input();
  if (!patients.read_by_key(patient)) req.fail_kq1("01");
  const std::string name(patients.rec.get(rec::pacientes::NOMBRE));
  patients.close();
  const char prefix = account[0];
  const std::string skipped = settings::get("discharge-check-skip-prefixes");
  if (prefix >= 'A' && prefix <= 'Z' && skipped.find(prefix) == std::string::npos) {
    if (!account_voucher(req, patient, account)) req.fail_kq1("9A");
    if (listed_number(settings::get("discharge-evolution-check-clients"), req.company().num(rec::usuarios::NIT))) {
      // The notes from the cutoff to today: today's year file, then the
      // cutoff's when it is an earlier year.
      const std::string since = cutoff(req.date());
      bool older = false;
      bool found = discharge_ordered(req, req.date(), patient, since, &older);
      if (!found && !older && since.substr(0, 4) != req.date().substr(0, 4))
        found = discharge_ordered(req, since, patient, since, &older);
      if (!found) req.fail_kq1("6L");
    }
  }
  answer_line(req, quoted(json_text(name)));
}

// ---- save ----------------------------------------------------------------

// The patient's vouchers of the account: "7" stamps `key` on those that
// carry no order, "9" takes `key` off those that carry it.
void update_vouchers(Request& req, char mode, std::string_view key) {
  std::string_view patient = req.item("PACI");
  File vouchers(req, rec::FACTURA_SERVICIOS, single_voucher_file_name(req));
  vouchers.open_io();
  vouchers.rec.put(f::ID_HISTORIA, patient);
  if (vouchers.start(kPatientKey, Relation::Equal)) {
    while (vouchers.next() && vouchers.rec.get(f::ID_HISTORIA) == patient) {
      Record& v = vouchers.rec;
      if (v.get(f::FACTURA) != req.item("FACT")) continue;
      if (mode == '9' && v.get(f::ORD_SALIDA) == key) {
        v.put(f::PER_SALIDA, "0000");
        v.put(f::NRO_SALIDA, "000000");
        vouchers.rewrite_must();
      } else if (mode == '7' && unstamped(v)) {
        v.put(f::ORD_SALIDA, key);
        vouchers.rewrite_must();
      }
    }
  }
  vouchers.close();
}

void create(Request& req) {
  // The header first, under its lock: a missing one stops the create before
  // anything is written.
  File headers = headers_file(req);
  header_detail(headers);
  headers.open_io();
  if (!headers.read_by_key(req.item("FACT"))) headers.check(files::status::kNotFound);

  File orders = orders_file(req);
  orders.open_io();
  Record& image = orders.rec;
  image.assign(order_image(req).bytes());
  long number = static_cast<long>(image.whole(o::NRO_SAL));
  for (long tried = 1; !orders.write(); ++tried) {
    if (tried == kNumbers) orders.check(files::status::kDuplicate);
    number = (number + 1) % kNumbers;
    image.put(o::NRO_SAL, digits(number, 6));
  }
  const std::string key(image.get(o::LLAVE));
  orders.close();

  if (req.item("sub-action") == "7") update_vouchers(req, '7', key);

  Record& h = headers.rec;
  h.put(nu::OPER_BOL, req.item("pass-operator"));
  h.put(nu::FECHA_BOL, req.date());
  h.put(nu::HORA_BOL, req.time().substr(0, 4));
  h.put(nu::LLAVESALID_NUM, key);
  headers.rewrite_must();
  headers.close();
  answer_line(req, quoted(key.substr(4, 6)));
}

void modify_or_delete(Request& req, bool erase) {
  File orders = orders_file(req);
  orders.open_io();
  if (!orders.read_by_key(req.item("order-key"))) req.fail("KQ-1", "99", "ERROR");
  const std::string key(orders.rec.get(o::LLAVE));
  const std::string account(orders.rec.get(o::FACT));
  if (!erase) {
    orders.rec.assign(order_image(req).bytes());
    orders.rewrite_must();
    orders.close();
    return answer_line(req, quoted("PROCESO TERMINADO"));
  }
  orders.erase_must();
  orders.close();
  update_vouchers(req, '9', key);
  // The header that names the deleted order forgets it, so that its key,
  // which a later create may hand out again, names no other account's order.
  File headers = headers_file(req);
  header_detail(headers);
  headers.open_io();
  if (headers.read_by_key(account) && headers.rec.get(nu::LLAVESALID_NUM) == key) {
    headers.rec.put(nu::LLAVESALID_NUM, "");
    headers.rewrite_must();
  }
  headers.close();
  answer_line(req, quoted("PROCESO TERMINADO"));
}

void save(Request& req) {
  std::string_view sub = req.item("sub-action");
  if (sub == "8" || sub == "9") return modify_or_delete(req, sub == "9");
  create(req);
}

void work(Request& req) {
  std::string_view action = req.item("action");
  if (action == "2") return show(req);
  if (action == "3") return check(req);
  if (action == "4") return save(req);
  next_number(req);
}

const Endpoint kDischargeOrderRegister{
    kIdentifier,
    {kSessionKey, kCompanyDir, kPathPiece, {"action", 1}, {"sub-action", 1}, {"order-key", 10}, {"FACT", 7},
     {"PACI", 15}, {"FECHA_SAL", 8}, {"HORA_SAL", 4}, {"OPER_ELAB", 4}, {"FECHA_ELAB", 8}, {"OPER_MOD", 4},
     {"FECHA_MOD", 8}, {"pass-operator", 4}},
    frames::current({.create = ConfigCreate::AnswerOnly,
                     .missing = missing::kq2(missing::kUsers),
                     .all_slashes = true,
                     .company_record = true}),
    work,
    {&rec::ARCHIVO_ORDEN_SALIDA, &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_TARIFAS, &rec::ARCHIVO_PACIENTES,
     &rec::FACTURA_SERVICIOS, &rec::EVOLUCION_HISTORIA},
    {answers::kList},
    "Serves the discharge-order screen: next number, the order, the checks of patient and account"};

}  // namespace

IPS_MODULE(kDischargeOrderRegister)
