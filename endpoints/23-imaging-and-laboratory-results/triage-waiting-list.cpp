// triage-waiting-list: the triage records from the previous day on, as the
// JSON list "TRIAGE", in arrival order: those sent to urgent consultation,
// hospitalised or in conduct 7 to 9, not of priority 4; conduct 7 only while
// it has waited at most 180 minutes.  The filter "N" leaves out records
// already billed to an account.  Each element has the patient and insurer
// from the patient master and the health entities, and the minutes waited
// since the triage attention (none once a clinical-history folio follows it),
// counted on the real calendar.
#include "vocabulary/dates.h"
#include "frame/endpoint.h"
#include "vocabulary/fixed.h"
#include "frame/list.h"
#include "records/archivo-entidades.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-triage.h"
#include "records/archivo-usuarios.h"

namespace {
using namespace ips;
namespace g = rec::triage;
namespace pa = rec::pacientes;
namespace en = rec::entidades;

// The day before by the list's own rule: the first of a month goes back to
// the 30th (the 28th in February), so that after a 31-day month both the
// 30th and the 31st are read; the first of January to the 31st of December.
std::string start_date(std::string_view today) {
  int y = dates::year(today);
  int m = dates::month(today);
  int d = dates::day(today);
  if (d > 1) {
    --d;
  } else if (m > 1) {
    --m;
    d = m == 2 ? 28 : 30;
  } else {
    --y;
    m = 12;
    d = 31;
  }
  return digits(y, 4) + digits(m, 2) + digits(d, 2);
}

// Minutes of a moment: calendar days from year 1 for a real date; for a date
// that is none (never set), the 365-day year count that such dates have
// always given.
long long minutes(std::string_view date, int hour, int minute) {
  long long days;
  if (dates::valid_date(date)) {
    days = dates::days_between("00010101", date);
  } else {
    static constexpr int kBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    auto v = [&](size_t at, size_t n) { return read_unsigned(date.data() + at, n, 0).to_int(); };
    long long m = v(4, 2);
    days = v(0, 4) * 365 + (m >= 1 && m <= 12 ? kBefore[m - 1] : 0) + v(6, 2);
  }
  return (days * 24 + hour) * 60 + minute;
}

constexpr const char* kMonths[] = {"ENE", "FEB", "MAR", "ABR", "MAY", "JUN",
                                   "JUL", "AGT", "SEP", "OCT", "NOV", "DIC"};

std::string attention_date(const Record& t) {
  std::string_view date = t.get(g::ATTENTION_DATE);
  int month = all_digits(dates::month_text(date)) ? dates::month(date) : 0;
  if (month < 1 || month > 12) return std::string(11, ' ');
  return std::string(kMonths[month - 1]) + " " + dates::day_text(date) + "/" +
         dates::year_text(date);
}

std::string attention_hour(const Record& t) {
  std::string sep = trim(t.get(g::ATTENTION_DATE)).empty() ? " " : ":";
  return edit(t.num(g::ATTENTION_HOUR), "ZZ") + sep + edit(t.num(g::ATTENTION_MINUTE), "ZZ");
}

std::string cause(const Record& t) {
  std::string_view c = t.get(g::CAUSE_CODE);
  if (c == "00" || c == "  ") return "   ";
  if (c == "02") return "SOA";
  long long n = t.whole(g::CAUSE_CODE);
  return all_digits(c) && n >= 1 && n <= 15 ? "GEN" : "   ";
}

struct Values {
  std::string edad, fecha, hora, id, paciente, tipo, eps_paci, nomeps_paci, dato_ing, embar, ing_remit, trauma,
      fact, remitido, prioridad, oper, espera, eps, nomb_eps, causa;
};

JsonElement element(const Values& v) {
  JsonElement e(ips::Values::AsStored);
  e.pair("EDAD", v.edad, 4)
      .pair("FECHA_ATEN", v.fecha, 11)
      .pair("HORA_ATEN", v.hora, 5)
      .pair("ID", v.id, 15)
      .pair("PACIENTE", v.paciente, 45)
      .pair("TIPO_PACI", v.tipo, 3)
      .pair("EPS_PACI", v.eps_paci, 6)
      .pair("NOMEPS_PACI", v.nomeps_paci, 50)
      .pair("DATO_ING", v.dato_ing, 27)
      .pair("EMBAR", v.embar, 1)
      .pair("ING_REMIT", v.ing_remit, 1)
      .pair("TRAUMA", v.trauma, 1)
      .pair("FACT", v.fact, 7)
      .pair("REMITIDO", v.remitido, 20)
      .pair("PRIORIDAD", v.prioridad, 1)
      .pair("OPER", v.oper, 4)
      .pair("ESPERA", v.espera, 5)
      .pair("EPS", v.eps, 6)
      .pair("NOMB_EPS", v.nomb_eps, 25)
      .pair("CAUSA", v.causa, 3);
  return e;
}

void work(Request& req) {
  File pacientes(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  File entidades(req, rec::ARCHIVO_ENTIDADES, req.data_name(rec::ARCHIVO_ENTIDADES.default_name));
  File triage(req, rec::ARCHIVO_TRIAGE, req.data_name(rec::ARCHIVO_TRIAGE.default_name));
  pacientes.error_detail = "triage-waiting-list-PACI";
  entidades.error_detail = "triage-waiting-list-ENT";
  triage.error_detail = "triage-waiting-list-TRIAG";
  pacientes.open_input();
  entidades.open_input();
  triage.open_input();

  const std::string today = req.date();
  std::string age_company = std::string(trim(Request::setting("triage-age-column-company", "")));
  bool age_column = !age_company.empty() && req.company().whole(rec::usuarios::NIT) == std::stoll(age_company);
  bool unbilled_only = req.item("account-filter") == "N";

  JsonList list(req, "TRIAGE", {.line_width = 1024});
  triage.rec.clear();
  triage.rec.put(g::KEY, start_date(today) + "0000");
  if (!triage.start(0, Relation::GreaterEqual, 8))
    req.fail("KQ-1", "No hay pacientes pendientes para triage", "triage-waiting-list");

  while (triage.next()) {
    const Record& t = triage.rec;
    long long conduct = t.whole(g::DISPOSITION), priority = t.whole(g::PRIORITY);
    if (conduct == 0 || conduct == 2 || conduct == 4 || conduct == 5 || conduct == 6 || priority == 4) continue;

    long long waited = 0;
    if (t.whole(g::FOLIO_NUMBER) == 0) {
      std::string now = req.time_hundredths();
      waited = minutes(today, std::stoi(now.substr(0, 2)), std::stoi(now.substr(2, 2))) -
               minutes(t.get(g::ATTENTION_DATE), static_cast<int>(t.whole(g::ATTENTION_HOUR)),
                       static_cast<int>(t.whole(g::ATTENTION_MINUTE)));
      waited %= 100000;
    }
    if (conduct == 7 && waited > 180) continue;
    if (unbilled_only && t.whole(g::ACCOUNT_NUMBER) > 0) continue;

    Values v;
    std::string_view unit = t.get(g::AGE_UNIT);
    long long age = t.whole(g::AGE);
    bool shown = !age_column || (unit == "A" && age <= 5) || (unit == "M" && age <= 60) || unit == "D";
    v.edad = shown ? std::string(t.get(g::AGE_WITH_UNIT)) : unsigned_image(t.get(g::PRIORITY)) + "   ";
    v.fecha = attention_date(t);
    v.hora = attention_hour(t);
    v.id = std::string(t.get(g::PATIENT_IDENTIFIER));

    pacientes.rec.clear();
    if (pacientes.read_by_key(v.id)) {
      v.paciente = std::string(pacientes.rec.get(pa::NOMBRE));
      v.tipo = std::string(pacientes.rec.get(pa::TIPO_ID));
      v.eps_paci = std::string(pacientes.rec.get(pa::EPS));
    } else {
      v.paciente = std::string(54, '*');
      v.tipo = "   ";
      v.eps_paci = "      ";
    }
    entidades.rec.clear();
    v.nomeps_paci = entidades.read_by_key(v.eps_paci) ? std::string(entidades.rec.get(en::NOMBRE)) : "NO EXISTE EPS";
    v.eps = std::string(t.get(g::HEALTH_ENTITY));
    entidades.rec.clear();
    v.nomb_eps = entidades.read_by_key(v.eps) ? std::string(entidades.rec.get(en::NOMBRE)) : v.eps;

    v.dato_ing = std::string(t.get(g::KEY));
    v.embar = unsigned_image(t.get(g::PREGNANCY_INDICATOR));
    v.ing_remit = std::string(t.get(g::REFERRED_ADMISSION_INDICATOR));
    v.trauma = std::string(t.get(g::TRAUMA_INDICATOR));
    v.fact = std::string(t.get(g::ACCOUNT_KEY));
    v.remitido = std::string(t.get(g::REFERRAL));
    v.prioridad = unsigned_image(t.get(g::PRIORITY));
    v.oper = std::string(t.get(g::CREATING_OPERATOR));
    v.espera = edit(Decimal::whole(waited % 10000), "-ZZZZ");
    v.causa = cause(t);
    list.add(element(v));
  }

  Values closing;
  closing.edad = " 000";
  closing.embar = "0";
  closing.prioridad = "0";
  list.send(element(closing).closed());
  list.send("]}");
  pacientes.close();
  entidades.close();
  triage.close();
  req.end_list();
}

const Endpoint kTriageWaitingList{"triage-waiting-list",
                                  {{"session-key", 33}, kCompanyDir, kPathPiece, {"account-filter", 1}},
                                  frames::current({.session_equal = true,
                                                   .create = ConfigCreate::WriteOnUpdate,
                                                   .missing = missing::kq2_identified(missing::kUser),
                                                   .company_record = true,
                                                   .company_detail = "triage-waiting-list-USU"}),
                                  work,
                                  {&rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_ENTIDADES, &rec::ARCHIVO_TRIAGE},
                                  {answers::kList},
                                  "Lists the triage waiting list as \"TRIAGE\""};
}  // namespace

IPS_MODULE(kTriageWaitingList)
