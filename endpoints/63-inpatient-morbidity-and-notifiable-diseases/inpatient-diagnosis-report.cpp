// inpatient-diagnosis-report: the diagnoses of a period's hospital stays
// ranked by their occurrences, in twelve age groups by sex.
//
// The vouchers of the eight class files from "date-from" to "date-to" pass
// the tax number (99 all), classes 1, 4 and 5, the specialty on two
// characters, the cost centre, the service group of lines 1 to 3 and the
// patient's entity.  A voucher is a stay voucher when its line 1 ends as
// "S1" or "10": a line "XX" whose procedure's description begins "HABIT" or
// "ESTAN" makes it "S1", then an "S1" and then a "10" among lines 1 to 4
// (a voucher without a first diagnosis that lacks either is passed over).
// Each patient gets one stay record: the greatest age, and up to fifty
// invoice accounts, each marked as a stay once a stay voucher of it is met,
// with its latest date and up to ten distinct diagnoses.
//
// Every code of every marked stay is one occurrence in the tally; with
// "readmission" "S" only the codes of a stay that lies more than one and
// fewer than thirty days (by the day count of the stay dates) after the
// patient's earliest stay of that code, of a code met more than once (the
// first 20 codes of the patient).
//
// The answer: {"LISTADO":[ the ranked elements (every code beginning "R" or
// "Z" and the two ranges left out unless "keep-all" is "S"), the total, a
// blank closing element and "]}".
#include <algorithm>
#include <array>
#include <cstdlib>

#include "endpoints/shared/morbidity-kit.h"
#include "frame/endpoint.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-cups.h"
#include "records/archivo-enfermedad.h"
#include "records/archivo-gr-ser.h"

namespace {
using namespace ips;
namespace fs = rec::factura_servicios;
namespace rm = rec::morbidity;
namespace ho = rec::morbidity::hospit;
using namespace ips::morbidity;

constexpr const char* kIdentifier = "inpatient-diagnosis-report";

struct Filters {
  std::string from, to, specialty, cost, group, all_diagnoses, readmission, entity;
  long long nit = 0;
  Ranking ranking;

  explicit Filters(const Request& req)
      : from(req.item("date-from")),
        to(req.item("date-to")),
        specialty(req.item("specialty")),
        cost(req.item("cost-centre")),
        group(req.item("service-group")),
        all_diagnoses(req.item("all-diagnoses")),
        readmission(req.item("readmission")),
        entity(req.item("entity")),
        nit(req.item_number("nit")) {
    ranking = ranking_items(req, true);
    ranking.excluded = excluded_ranges_and_symptom_codes;
  }
};

// ---- the voucher scan and the stay records ----------------------------------

struct Stays {
  const Filters& f;
  File& pacientes;
  File& cups;
  File& hospit;

  bool passes(const Record& v) {
    if (f.nit != 99 && v.whole(fs::NIT) != f.nit) return false;
    const int cl = digit_value(v.get(fs::CL)[0]);
    if (cl != 1 && cl != 4 && cl != 5) return false;
    if (f.specialty.substr(0, 2) != "**" && v.get(fs::ESPEC_ELAB).substr(0, 2) != f.specialty.substr(0, 2))
      return false;
    if (f.cost != "****" && v.get(fs::COSTO) != f.cost) return false;
    if (f.group != "**" && !one_of(f.group, {line_code(v, 1), line_code(v, 2), line_code(v, 3)})) return false;
    return true;
  }

  // True when a line of the voucher names a stay procedure ("HABIT", "ESTAN").
  bool stay_procedure(const Record& v) {
    for (int n = 1; n <= 3; ++n) {
      if (!cups.read_by_key(v.get(at(fs::line_at(n) + 5, 12)))) continue;
      const std::string_view d = cups.rec.get(rec::cups::DESCRIP).substr(0, 5);
      if (d == "HABIT" || d == "ESTAN") return true;
    }
    return false;
  }

  // The group line 1 ends with; empty when the voucher is passed over.
  std::string line_one(const Record& v, bool first_blank) {
    std::array<std::string, 4> lines;
    for (int n = 1; n <= 4; ++n) lines[n - 1] = std::string(line_code(v, n));
    if (lines[0] != "S1" && lines[0] != "10" && one_of("XX", {lines[0], lines[1], lines[2]}) && stay_procedure(v))
      lines[0] = "S1";
    auto any = [&](std::string_view g) { return one_of(g, {lines[0], lines[1], lines[2], lines[3]}); };
    if (any("S1")) lines[0] = "S1";
    else if (first_blank) return {};
    if (any("10")) lines[0] = "10";
    else if (first_blank) return {};
    return lines[0];
  }

  static std::string converted_unit(std::string_view unit) {
    if (unit == "D") return "1";
    if (unit == "M") return "2";
    if (unit == "A") return "3";
    return std::string(unit);
  }

  void voucher(const Record& v) {
    if (!passes(v)) return;
    std::array<std::string, 10> diagnoses;
    for (int k = 1; k <= 10; ++k) diagnoses[k - 1] = std::string(v.get(fs::COD_DIAG_ESTAD(k)));
    if (diagnoses[0] == "0000") diagnoses[0] = "    ";
    const std::string_view id = v.get(fs::ID_HISTORIA);
    const bool found = pacientes.read_by_key(id);
    const std::string entity = found ? pacientes.rec.str(rec::pacientes::EPS) : std::string(6, ' ');
    if (f.entity != "******" && entity != f.entity) return;
    const std::string group = line_one(v, is_blank(diagnoses[0]));
    if (group.empty()) return;
    const bool stay = group == "S1" || group == "10";
    const std::string unit_age = converted_unit(v.get(fs::UNID_EDAD_ELAB)) + std::string(v.get(fs::VLR_EDAD_ELAB));

    Record& h = hospit.rec;
    if (!hospit.read_by_key(id)) {
      h.initialize();
      h.put(ho::ID, id);
      // A patient not on file: 54 stars as name, male.
      h.put(ho::NOMBRE, found ? pacientes.rec.str(at(18, 54)) : std::string(54, '*'));
      h.put(ho::SEXO, found ? pacientes.rec.str(rec::pacientes::SEXO) : std::string("M"));
      h.put(ho::UNIDAD_Y_EDAD, unit_age);
      hospit.write_must();
    }
    const std::string_view account = v.get(fs::FACTURA);
    const std::string date6(v.get(fs::FECHA).substr(2, 6));
    int entry = 0;
    for (int n = 1; n <= ho::kStays && entry == 0; ++n)
      if (h.get(ho::cuenta(n)) == account) entry = n;
    if (entry != 0) {
      if (stay) h.set(ho::marca(entry), 1);
      if (date6 > h.get(ho::fecha(entry))) h.put(ho::fecha(entry), date6);
    } else {
      for (int n = 1; n <= ho::kStays && entry == 0; ++n)
        if (h.get(ho::prefijo(n)) == " ") entry = n;
      if (entry == 0) return;  // fifty other accounts
      h.put(ho::cuenta(entry), account);
      h.put(ho::fecha(entry), date6);
      h.set(ho::marca(entry), stay ? 1 : 0);
    }
    const int last = f.all_diagnoses == "N" ? 1 : 10;
    for (int k = 1; k <= last; ++k) {
      const std::string& code = diagnoses[k - 1];
      if (is_blank(code)) continue;
      int free_slot = 0;
      bool held = false;
      for (int j = 1; j <= ho::kCodes; ++j) {
        const std::string_view slot = h.get(ho::diagnostico(entry, j));
        if (slot == code) held = true;
        if (free_slot == 0 && is_blank(slot)) free_slot = j;
      }
      if (!held && free_slot != 0) h.put(ho::diagnostico(entry, free_slot), code);
    }
    if (unit_age > h.get(ho::UNIDAD_Y_EDAD)) h.put(ho::UNIDAD_Y_EDAD, unit_age);
    hospit.rewrite_must();
  }
};

// ---- the tally --------------------------------------------------------------

// The day count of a stay date: two-digit year x 365.25 + month x 30 + day.
long long day_count(const Record& h, int n) {
  return h.whole(ho::ano(n)) * 36525 / 100 + h.whole(ho::mes(n)) * 30 + h.whole(ho::dia(n));
}

// The codes of the marked stays that are readmissions: the others blanked
// in the record held (the file is not changed).
void keep_readmissions(Record& h) {
  struct Entry {
    std::string code;
    int count = 0;
    std::string date;
    int stay = 0;
  };
  std::vector<Entry> table;
  // Each code of a marked stay, with its entry in the table (none: end).
  auto each_code = [&](auto take) {
    for (int n = 1; n <= ho::kStays; ++n) {
      if (h.whole(ho::marca(n)) == 0) continue;
      for (int j = 1; j <= ho::kCodes; ++j) {
        const std::string code = h.str(ho::diagnostico(n, j));
        if (is_blank(code)) continue;
        take(n, j, code, std::find_if(table.begin(), table.end(), [&](const Entry& e) { return e.code == code; }));
      }
    }
  };
  each_code([&](int n, int, const std::string& code, auto it) {
    if (it != table.end()) {
      ++it->count;
      if (h.get(ho::fecha(n)) < it->date) {
        it->date = h.str(ho::fecha(n));
        it->stay = n;
      }
    } else if (table.size() < 20) {
      table.push_back({code, 1, h.str(ho::fecha(n)), n});
    }
  });
  each_code([&](int n, int j, const std::string&, auto it) {
    bool repeated = false;
    if (it != table.end() && it->count > 1) {
      const long long distance = std::llabs(day_count(h, n) - day_count(h, it->stay));
      repeated = distance > 1 && distance < 30;
    }
    if (!repeated) h.put(ho::diagnostico(n, j), "    ");
  });
}

void tally_stays(const Filters& f, File& hospit, Tally& tally) {
  Record h(rec::TEMPORAL_HOSPIT);
  while (hospit.next()) {
    h.assign(hospit.rec.bytes());
    if (f.readmission == "S") keep_readmissions(h);
    const std::string_view unit = h.get(ho::UNIDAD_EDAD);
    const int age = static_cast<int>(h.whole(ho::EDAD));
    const int group = unit == "1" || unit == "2" ? 1 : unit == "3" ? age_band("A", age, Bands::Twelve) : 0;
    const bool male = h.get(ho::SEXO) == "M";
    for (int n = 1; n <= ho::kStays; ++n) {
      if (h.whole(ho::marca(n)) == 0) continue;
      for (int j = 1; j <= ho::kCodes; ++j) {
        std::string code = h.str(ho::diagnostico(n, j));
        if (is_blank(code)) continue;
        if (code[3] == ' ') code[3] = 'X';
        if (group == 0) break;
        tally.add(code + "     ", group, male);
      }
      if (group == 0) break;
    }
  }
}

void work(Request& req) {
  const Filters f(req);
  const WorkNames names = work_names(req, req.item("operator"));
  NameField stays_name = names.tally;
  stays_name.replace_first(".TMP", ".HOS");

  Masters masters(req);
  File cups(req, rec::ARCHIVO_CUPS, req.data_name(rec::ARCHIVO_CUPS.default_name));
  File gr_ser(req, rec::ARCHIVO_GR_SER, req.company_name(rec::ARCHIVO_GR_SER.default_name));
  File hospit(req, rec::TEMPORAL_HOSPIT, stays_name);
  Tally tally(req, rec::ARCHIVO_TEMPORAL_DIAG_12, rm::kCityTally, names.tally);
  File ordered(req, rec::ARCHIVO_ORDENADO_DIAG_12, names.ranking);

  Masters::open({&masters.pacientes, &masters.costo, &masters.terceros, &gr_ser, &masters.entidades, &cups});
  create_empty(hospit);
  create_empty(tally.file);

  Stays stays{f, masters.pacientes, cups, hospit};
  scan_dated_vouchers(req, f.from, f.to, [&](const Record& v) { stays.voucher(v); });
  hospit.close();
  hospit.open_input();
  tally_stays(f, hospit, tally);
  for (File* file : {&masters.pacientes, &masters.terceros, &masters.costo, &tally.file, &hospit, &gr_ser,
                     &masters.entidades, &cups})
    file->close();

  rank(tally, ordered, rm::kCityRank, f.ranking, false);
  answer_ranked_list(req, ordered, rm::kCityRank, {.opening = "{\"LISTADO\":[", .code_blanks = 5, .city = true}, Cities::Read);
}

const Endpoint kReport{kIdentifier,
                       {kSessionKey, kCompanyDir, kPathPiece, {"operator", 4}, {"date-from", 8}, {"date-to", 8},
                        {"nit", 10, true}, {"specialty", 3}, {"cost-centre", 4}, {"service-group", 2},
                        {"all-diagnoses", 1}, {"readmission", 1}, {"unused", 1}, {"unused", 4}, {"entity", 6},
                        {"list-length", 4, true}, {"keep-all", 1}, {"rank-order", 1}},
                       frames::kNewestCompanyDescribedKq2,
                       work,
                       {&rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_COSTO, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_GR_SER,
                        &rec::ARCHIVO_ENTIDADES, &rec::ARCHIVO_CUPS, &rec::FACTURA_SERVICIOS, &rec::TEMPORAL_HOSPIT,
                        &rec::ARCHIVO_TEMPORAL_DIAG_12, &rec::ARCHIVO_ORDENADO_DIAG_12, &rec::ARCHIVO_ENFERMEDAD,
                        &rec::ARCHIVO_CIUDAD},
                       {answers::kList},
                       "Reports the morbidity of a period's hospital stays, twelve age groups by sex"};

}  // namespace

IPS_MODULE(kReport)
