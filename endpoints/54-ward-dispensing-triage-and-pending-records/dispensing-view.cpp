// dispensing-view: the dispensings still pending since yesterday
// (CONTROL-DISPENSACION of the start date's year, by evolution date from
// the day before today), for one service unit or, for the unit filters 11
// to 48, for the units 11 to 48 together; the units 02, 06 and 08 never.
// Each with its evolution and dispensing keys, the patient's name, the
// unit's name, the doctor's name (the third party, or through CON003 the
// operator of the evolution when the record names no doctor), the kind
// ("P" and the order number for a clinical order, "FORM" otherwise) and
// the articles the prescribing evolution lists.  The day before the 1st of
// a month is the last of the month before, the 28th for February in every
// year (the 29th is a later day, so a leap year loses nothing).
#include "endpoints/54-ward-dispensing-triage-and-pending-records/dispensing.h"
#include "frame/endpoint.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-restriccion.h"
#include "records/archivo-terceros.h"
#include "records/archivo-unid-serv.h"
#include "routines/common/con003-operator-name-lookup.h"
#include "frame/json.h"

namespace {
using namespace ips;
namespace d = rec::dispensacion;
namespace e = rec::evolucion_historia;

void send(Request& req, std::string_view line) { dispensing::send(req, line, false); }

std::string start_date(std::string_view today) {
  int year = std::stoi(std::string(today.substr(0, 4))), month = std::stoi(std::string(today.substr(4, 2))),
      day = std::stoi(std::string(today.substr(6, 2)));
  if (day > 1) {
    --day;
  } else if (month == 1) {
    --year;
    month = 12;
    day = 31;
  } else {
    --month;
    day = month == 2 ? 28 : (month == 4 || month == 6 || month == 9 || month == 11) ? 30 : 31;
  }
  return digits(year, 4) + digits(month, 2) + digits(day, 2);
}

struct Entry {
  std::string evolution_key, patient_name, key, unit_name, doctor_name, kind, order = "0000000";
};

std::string record_line(const Entry& v) {
  JsonElement j;
  j.pair("LLAVE", v.evolution_key, 39, {.after_colon = 2})
      .pair("NOMBRE_PACIENTE", v.patient_name, 50)
      .pair("LLAVE2", v.key, 16)
      .pair("UNIDAD", v.unit_name, 20, {.after_colon = 1})
      .pair("MEDICO", v.doctor_name, 30, {.after_colon = 2})
      .pair("TIPO", v.kind, 7, {.after_colon = 5})
      .pair("PEDIDO", v.order, 7)
      .literal(",\"TABLA\":[");
  return j.pairs();
}

std::string article_line(std::string_view group, std::string_view article, std::string_view quantity, char sep) {
  JsonElement j;
  j.pair("GRUPO", std::string(5, ' ') + fit(group, 2), 7).pair("ARTICULO", article, 11).pair("CANTIDAD", quantity, 16);
  return j.text(sep);
}

bool listed_unit(std::string_view unit, long long filter) {
  if (unit == "02" || unit == "06" || unit == "08") return false;
  if (filter > 10 && filter < 49) return unit > std::string_view("10") && unit < std::string_view("49");
  return unit == digits(filter, 2);
}

struct Files {
  File patients, parties, units;
};

std::string doctor_name(Request& req, Files& f, const Record& r) {
  if (r.whole(d::DOCTOR) != 0) {
    if (f.parties.read_by_key(r.get(d::DOCTOR))) return std::string(f.parties.rec.get(rec::terceros::NOMBRE).substr(0, 30));
    return r.str(d::DOCTOR) + std::string(20, ' ');
  }
  std::string code = "00", message(70, ' '), name(30, ' '), identity(10, '0');
  routines::CON003(req, code, message, req.server_name(30).field(), r.get(d::OPERATOR), name, identity);
  if (code != "00") req.fail("KQ-2", message, code);
  return name;
}

void list_record(Request& req, Files& f, const Record& r, std::string_view yy) {
  Entry v;
  v.evolution_key = r.str(d::EVOLUTION_KEY);
  v.key = r.str(d::KEY);
  if (f.patients.read_by_key(r.get(d::PATIENT))) v.patient_name = f.patients.rec.str(rec::pacientes::NOMBRE).substr(0, 50);
  if (r.whole(d::KEY_HIGH) == 0) {
    v.kind = "P" + std::string(r.get(d::ORDER_NUMBER).substr(1, 6));
    v.order = r.str(d::ORDER_NUMBER);
  } else {
    v.kind = "FORM";
  }
  const std::string unit = r.str(d::SERVICE_UNIT);
  v.unit_name = f.units.read_by_key(unit) ? f.units.rec.str(rec::unid_serv::DESCRIP).substr(0, 20) : unit;
  v.doctor_name = doctor_name(req, f, r);
  send(req, record_line(v));

  File evolutions(req, rec::EVOLUCION_HISTORIA, dispensing::evolution_name(req, yy));
  evolutions.open_input();
  if (evolutions.read_by_key(r.get(d::EVOLUTION_KEY))) {
    const Record& ev = evolutions.rec;
    for (int n = 1; n <= e::kOrders; ++n) {
      const Decimal qty = ev.num(e::order_quantity(n));
      if (ev.get(e::order_kind(n)) == "1" && qty > Decimal::whole(0))
        send(req, article_line(ev.get(e::order_group(n)), ev.get(e::order_article(n)),
                               edit(qty, "ZZZZ.9") + std::string(10, ' '), ','));
    }
  }
  evolutions.close();
  send(req, article_line("", "", "", ' '));
  send(req, "]},");
}

void work(Request& req) {
  const std::string yy = dispensing::working_year(req);
  send(req, "{\"DISPENSACION\":[");
  const std::string start = start_date(req.date());
  Files f{File(req, rec::ARCHIVO_PACIENTES, req.patient_name()),
          File(req, rec::ARCHIVO_TERCEROS, req.third_party_name()),
          File(req, rec::ARCHIVO_UNID_SERV, req.company_name(rec::ARCHIVO_UNID_SERV.default_name))};
  File control(req, rec::CONTROL_DISPENSACION, dispensing::dispensing_name(req, start.substr(0, 4)));
  f.patients.open_input();
  f.parties.open_input();
  f.units.open_input();
  control.open_input();
  control.rec.put(d::DATE_KEY, start);
  if (!control.start(2, Relation::GreaterEqual)) req.fail_kq1("08");
  const long long filter = req.item_number("unit-filter");
  while (control.next()) {
    const Record& r = control.rec;
    if (r.whole(d::VOUCHER_NUMBER) != 0 || !listed_unit(r.get(d::SERVICE_UNIT), filter)) continue;
    list_record(req, f, r, yy);
  }
  send(req, record_line({}));
  send(req, "{\"TABLA\":\"\"}]}]}");
  f.patients.close();
  f.parties.close();
  f.units.close();
  control.close();
  req.end_list();
}

const Endpoint kDispensingView{
    "dispensing-view",
    {kSessionKey, kCompanyDir, kPathPiece, {"unit-filter", 2, true}},
    frames::current({.create = ConfigCreate::WriteOnOutput,
                     .missing = missing::kq2_identified(missing::kUsers),
                     .config_zero_test = true,
                     .company_record = true}),
    work,
    {&rec::REGCONT, &rec::CONTROL_DISPENSACION, &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_TERCEROS,
     &rec::ARCHIVO_UNID_SERV, &rec::EVOLUCION_HISTORIA, &rec::ARCHIVO_RESTRICCION},
    {answers::kList},
    "Lists the dispensings pending since yesterday, by service unit"};

}  // namespace

IPS_MODULE(kDispensingView)
