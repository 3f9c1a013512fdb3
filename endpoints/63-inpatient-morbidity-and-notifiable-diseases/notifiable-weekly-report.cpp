// notifiable-weekly-report: the cases of the notifiable diseases among the
// service vouchers of four weeks the request gives, by week and age group.
//
// The vouchers of the eight class files from the first week's start to the
// fourth week's end pass the tax-number filter (99 all), classes 1 and 5 and
// the cost centre ("****" all).  Diagnoses 1 to 3 are looked up in
// ARCHIVO-ENF-TRANSMI under code + "1", the death diagnosis under code +
// "2" (a blank fourth character as "X"); a notifiable code is a case the
// first time it meets the patient, counted under the disease's order number
// in the week of the voucher (by the weeks' start dates) and its age group:
// under a year, 0-4, 5-14, 15-44, 45-59, 60 and over.
//
// The answer: {"Listado":[ one element per disease in order number and code
// order, its weeks' and groups' counts edited with commas in nine
// characters, the total, a blank closing element and "]}".
#include "endpoints/shared/morbidity-kit.h"
#include "frame/endpoint.h"
#include "frame/json.h"
#include "frame/work_names.h"
#include "records/archivo-enf-transmi.h"
#include "records/archivo-enfermedad.h"

namespace {
using namespace ips;
namespace fs = rec::factura_servicios;
namespace rm = rec::morbidity;
namespace et = rec::enf_transmi;
using namespace ips::morbidity;

constexpr const char* kIdentifier = "notifiable-weekly-report";

struct Filters {
  std::string week_start[4], last, cost;
  long long nit = 0;

  explicit Filters(const Request& req)
      : week_start{std::string(req.item("week-1-start")), std::string(req.item("week-2-start")),
                   std::string(req.item("week-3-start")), std::string(req.item("week-4-start"))},
        last(req.item("week-4-end")),
        cost(req.item("cost-centre")),
        nit(req.item_number("nit")) {}

  int week(std::string_view date) const {
    for (int w = 4; w >= 2; --w)
      if (date >= week_start[w - 1]) return w;
    return 1;
  }
};

int age_group(const Record& v) {
  if (v.get(fs::UNID_EDAD_ELAB) != "A") return 1;
  const long long age = v.whole(fs::VLR_EDAD_ELAB);
  if (age < 5) return 2;
  if (age < 15) return 3;
  if (age < 45) return 4;
  if (age < 60) return 5;
  return 6;
}

struct Scan {
  const Filters& f;
  File& transmi;
  File& enfermedad;
  Cases& cases;
  File& tally;

  void add(const Record& v, long long order, const std::string& code) {
    Record& t = tally.rec;
    t.initialize();
    t.set(rm::ORDEN_TRANSMI, order);
    t.put(rm::DIAGN_TRANSMI, code);
    const Field group = rm::edad_transmi(age_group(v));
    const Field week = rm::semana_transmi(f.week(v.get(fs::FECHA)));
    if (!tally.read()) {
      t.initialize();
      t.set(rm::ORDEN_TRANSMI, order);
      t.put(rm::DIAGN_TRANSMI, code);
      t.put(rm::NOMBRE_TRANSMI, diagnosis_name(enfermedad, code).substr(0, 40));
      t.set(rm::TOTAL_TRANSMI, 1);
      t.set(group, 1);
      t.set(week, 1);
      tally.write_must();
      return;
    }
    t.set(rm::TOTAL_TRANSMI, t.whole(rm::TOTAL_TRANSMI) + 1);
    t.set(group, t.whole(group) + 1);
    t.set(week, t.whole(week) + 1);
    tally.rewrite_must();
  }

  void check(const Record& v, std::string_view diagnosis, char type) {
    const std::string code = counted_code(diagnosis);
    if (code.empty()) return;
    if (!transmi.read_by_key(code + type)) return;
    if (!cases.first(code, v.get(fs::ID_HISTORIA))) return;
    add(v, transmi.rec.whole(et::ORDEN), code);
  }

  void voucher(const Record& v) {
    if (f.nit != 99 && v.whole(fs::NIT) != f.nit) return;
    const int cl = digit_value(v.get(fs::CL)[0]);
    if (cl != 1 && cl != 5) return;
    if (f.cost != "****" && v.get(fs::COSTO) != f.cost) return;
    for (int k = 1; k <= 3; ++k) check(v, v.get(fs::COD_DIAG_ESTAD(k)), '1');
    check(v, v.get(fs::DIAG_MUER_ESTAD), '2');
  }
};

// A count in nine characters with a comma between thousands; zero blank.
std::string edited(long long count) { return edit(Decimal::whole(count % 10000000), "Z,ZZZ,ZZZ"); }

std::string line(std::string_view order, std::string_view code, std::string_view name, const long long* weeks,
                 const long long* groups, long long total, char sep, bool blank = false) {
  auto cell = [&](long long n) { return blank ? std::string(9, ' ') : edited(n); };
  std::string week_text, group_text;
  for (int w = 0; w < 4; ++w) week_text += cell(weeks[w]) + (w < 3 ? "," : " ");
  for (int g = 0; g < 6; ++g) group_text += cell(groups[g]) + (g < 5 ? "," : " ");
  JsonElement e;
  e.pair("ORDEN_J", order, 3)
      .pair("ENFER_J", code, 4)
      .pair("DESCRIP_J", name, 40)
      .pair("SEMANA_J", week_text)
      .pair("EDAD_J", group_text)
      .pair("TOTAL1_J", cell(total), 9);
  return e.text(sep);
}

// Two requests of one operator in one second: the duplicate file's seconds
// are the request's raised by 5, as two digits with no carry.
std::string raised_seconds(std::string now14) {
  now14.replace(12, 2, digits((std::stoi(now14.substr(12, 2)) + 5) % 100, 2));
  return now14;
}

void work(Request& req) {
  const Filters f(req);
  const std::string op(req.item("operator"));
  File enfermedad(req, rec::ARCHIVO_ENFERMEDAD, req.data_name(rec::ARCHIVO_ENFERMEDAD.default_name));
  File transmi(req, rec::ARCHIVO_ENF_TRANSMI, req.data_name(rec::ARCHIVO_ENF_TRANSMI.default_name));
  File tally(req, rec::ARCHIVO_TEMPORAL_SEMANAL,
             private_timed_work_file_name(Request::temp_folder(), "AAAAT1T1T1", op, req.now14(), ".TMP"));
  Cases cases(req, private_timed_work_file_name(Request::temp_folder(), "AAAAT1T1T1", op,
                                                raised_seconds(req.now14()), ".TMP"));
  enfermedad.open_input();
  transmi.open_input();
  create_empty(tally);
  create_empty(cases.file);

  Scan scan{f, transmi, enfermedad, cases, tally};
  scan_dated_vouchers(req, f.week_start[0], f.last, [&](const Record& v) { scan.voucher(v); });
  enfermedad.close();
  transmi.close();
  tally.close();
  cases.file.close();

  tally.open_input();
  req.line("{\"Listado\":[");
  long long weeks[4] = {}, groups[6] = {}, total = 0;
  const Record& t = tally.rec;
  while (tally.next()) {
    long long w[4], g[6];
    for (int i = 0; i < 4; ++i) weeks[i] += w[i] = t.whole(rm::semana_transmi(i + 1));
    for (int i = 0; i < 6; ++i) groups[i] += g[i] = t.whole(rm::edad_transmi(i + 1));
    total += t.whole(rm::TOTAL_TRANSMI);
    req.line(line(digits(t.whole(rm::ORDEN_TRANSMI), 3), t.get(rm::DIAGN_TRANSMI), t.get(rm::NOMBRE_TRANSMI), w, g,
                  t.whole(rm::TOTAL_TRANSMI), ','));
  }
  req.line(line("", "", "TOTAL DEL REPORTE", weeks, groups, total, ','));
  req.line(line("", "", "", weeks, groups, total, ' ', true) + "]}");
  tally.close();
  req.end_list();
}

constexpr MissingConfig kMissing{"KQ-2", "", missing::kUser, missing::kUsers};

const Endpoint kReport{kIdentifier,
                       {kSessionKey, kCompanyDir, kPathPiece, {"operator", 4}, {"unused", 2, true},
                        {"week-1-start", 8}, {"week-1-end", 8}, {"week-2-start", 8}, {"week-2-end", 8},
                        {"week-3-start", 8}, {"week-3-end", 8}, {"week-4-start", 8}, {"week-4-end", 8},
                        {"nit", 10, true}, {"cost-centre", 4}},
                       frames::current({.create = ConfigCreate::WriteOnOutput,
                                        .missing = kMissing,
                                        .company_record = true}),
                       work,
                       {&rec::ARCHIVO_ENFERMEDAD, &rec::ARCHIVO_ENF_TRANSMI, &rec::FACTURA_SERVICIOS,
                        &rec::ARCHIVO_TEMPORAL_SEMANAL, &rec::ARCHIVO_DUPLICADOS},
                       {answers::kList},
                       "Reports the notifiable diagnoses of four weeks' vouchers by week and age group"};

}  // namespace

IPS_MODULE(kReport)
