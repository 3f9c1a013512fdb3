// The morbidity kit: work files, the voucher as the diagnosis reports read
// it, the date scan of the class files, the counts, the ranking and the list
// lines (morbidity-kit.h).
#include "endpoints/shared/morbidity-kit.h"

#include <cctype>

#include "frame/json.h"
#include "records/archivo-ciudad.h"
#include "frame/work_names.h"
#include "records/archivo-costo.h"
#include "records/archivo-enfermedad.h"
#include "records/archivo-entidades.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-terceros.h"
#include "records/factura-servicios.h"
#include "vouchers/voucher_file.h"

namespace ips::morbidity {

namespace fs = rec::factura_servicios;
namespace rm = rec::morbidity;

// ---- the work files ---------------------------------------------------------

WorkNames work_names(const Request& req, std::string_view operator_code) {
  NameField tally = private_timed_work_file_name(Request::temp_folder(), "AAAAT1T1T1", operator_code, req.now14(),
                                                 ".TMP");
  // The other names swap only the extension, so the four files of a request share one private
  // stem.
  auto with = [&](std::string_view extension) {
    NameField n = tally;
    n.replace_first(".TMP", extension);
    return n;
  };
  return {tally, with(".DUP"), with(".UND"), with(".TEM")};
}

void create_empty(File& f) {
  // Marked for removal before it is created, so a failure in the opens below does not lose the
  // mark.
  f.remove_at_end = true;
  f.open_output();
  f.close();
  // Open for update, because the counters read a record by key and then write or rewrite it.
  f.open_io();
}

// ---- the voucher ------------------------------------------------------------

std::string_view line_code(const Record& voucher, int n) { return voucher.get(fs::GRUPO(n)); }

bool any_line_code(const Record& voucher, std::initializer_list<std::string_view> codes) {
  for (int n = 1; n <= 3; ++n)
    if (one_of(line_code(voucher, n), codes)) return true;
  return false;
}

// The rules run in order on the running class, so an earlier one wins: a class 7 voucher with
// groups "72" and "89" becomes 5 and is no longer tested for 1. No rule yields 4, so the last one
// meets only vouchers stored as class 4.
int recoded_class(const Record& voucher, Recoding rules) {
  int cl = digit_value(voucher.get(fs::CL)[0]);
  if (cl == 7 && any_line_code(voucher, {"89", "95", "99"})) cl = 5;
  if (rules == Recoding::ThreeRules && cl == 7 && one_of(line_code(voucher, 1), {"72", "73", "74"})) cl = 1;
  if (cl == 4 && any_line_code(voucher, {"23", "36", "38", "89"})) cl = 5;
  return cl;
}

bool excluded_class_five(const Record& voucher, int recoded) {
  return recoded == 5 && line_code(voucher, 1) == "93";
}

// Gives the four-character form under which a diagnosis is counted, or an empty text for one that
// is not counted ("0000" or blanks). "J45" becomes "J45X", while a full "J459" stays as it is.
std::string counted_code(std::string_view code) {
  std::string c = fit(code, 4);
  if (c == "0000" || is_blank(c)) return {};
  if (c[3] == ' ') c[3] = 'X';
  return c;
}

// Band 1 belongs to units "D" and "M" whatever the number; ages in unit "A" start at band 2, and
// any other unit gives 0, which has no counter. Each limit is the last age of its band: with seven
// bands, age 5 gives 2, 6 gives 3, 60 gives 6 and 61 gives 7.
int age_band(std::string_view unit, int age, Bands bands) {
  if (unit == "D" || unit == "M") return 1;
  if (unit != "A") return 0;
  switch (bands) {
    case Bands::Seven: {
      const int limits[] = {5, 11, 17, 29, 60};
      for (int i = 0; i < 5; ++i)
        if (age <= limits[i]) return i + 2;
      return 7;
    }
    case Bands::Twelve: {
      const int limits[] = {4, 14, 18, 44, 49, 54, 59, 64, 69, 74};
      for (int i = 0; i < 10; ++i)
        if (age <= limits[i]) return i + 2;
      return 12;
    }
    case Bands::Eight: {
      const int limits[] = {5, 11, 17, 30, 45, 80};
      for (int i = 0; i < 6; ++i)
        if (age <= limits[i]) return i + 2;
      return 8;
    }
  }
  return 0;
}

int age_band(const Record& voucher, Bands bands) {
  return age_band(voucher.get(fs::UNID_EDAD_ELAB), static_cast<int>(voucher.whole(fs::VLR_EDAD_ELAB)), bands);
}

// ---- the patient and the professional ---------------------------------------

Patient read_patient(File& pacientes, std::string_view id) {
  namespace p = rec::pacientes;
  Patient pa;
  // A patient not on file comes back with `found` unset and the defaults of Patient, not as an
  // error.
  if (!pacientes.read_by_key(id)) return pa;
  const Record& r = pacientes.rec;
  pa.found = true;
  pa.sex = r.str(p::SEXO);
  pa.city = r.str(p::CIUDAD);
  pa.type = r.str(p::TIPO);
  // A patient on file with a blank type counts as type "S", so the type filter "S" takes it as
  // well.
  if (is_blank(pa.type)) pa.type = "S";
  pa.entity = r.str(p::EPS);
  return pa;
}

// A professional not on file has the type of one blank, so a filter on a given type passes the
// voucher over.
std::string professional_type(File& profesionales, std::string_view id) {
  if (!profesionales.read_by_key(id)) return " ";
  return profesionales.rec.str(rec::profesionales::ATIENDE);
}

// Only names the six files; each report opens the ones it needs through open.
Masters::Masters(Request& req)
    : pacientes(req, rec::ARCHIVO_PACIENTES, req.patient_name()),
      terceros(req, rec::ARCHIVO_TERCEROS, req.company_name(rec::ARCHIVO_TERCEROS.default_name)),
      numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name)),
      costo(req, rec::ARCHIVO_COSTO, req.company_name(rec::ARCHIVO_COSTO.default_name)),
      entidades(req, rec::ARCHIVO_ENTIDADES, req.data_name(rec::ARCHIVO_ENTIDADES.default_name)),
      profesionales(req, rec::ARCHIVO_PROFESIONALES, req.company_name(rec::ARCHIVO_PROFESIONALES.default_name)) {}

void Masters::open(std::initializer_list<File*> files) {
  for (File* f : files) f->open_input();
}

void Masters::close() {
  // Tests each file first, because a report may have opened only some of them.
  for (File* f : {&pacientes, &terceros, &numeracion, &costo, &entidades, &profesionales})
    if (f->is_open()) f->close();
}

// ---- the date scan of the eight class files --------------------------------

void scan_dated_vouchers(Request& req, std::string_view from, std::string_view to,
                         const std::function<void(const Record&)>& voucher, std::string_view file_detail) {
  bool positioned = false;
  const std::string last = fit(to, 8);
  for (char digit = '0'; digit <= '7'; ++digit) {
    File vouchers(req, rec::FACTURA_SERVICIOS, voucher_class_file_name(req, digit));
    // Set before the open, so that a missing class file is already answered with this detail.
    if (!file_detail.empty()) vouchers.error_detail = std::string(file_detail);
    vouchers.open_input();
    vouchers.rec.put(fs::FECHA, fit(from, 8));
    if (!vouchers.start(2, Relation::GreaterEqual)) {
      vouchers.close();
      // Answered only after the last file, and only when none of the eight held a voucher dated
      // `from` or later.
      if (!positioned && digit == '7') req.fail("KQ-2", "08", req.identifier());
      continue;
    }
    // Positioning is enough, even if the first voucher found is past `to`: for March, a file
    // holding only an April voucher gives no lines, yet the no-voucher answer is not sent.
    positioned = true;
    while (vouchers.next() && vouchers.rec.get(fs::FECHA) <= last) voucher(vouchers.rec);
    vouchers.close();
  }
}

// ---- counting -----------------------------------------------------------------

Cases::Cases(Request& req, NameField name) : file(req, rec::ARCHIVO_DUPLICADOS, std::move(name)) {}

// Tells whether this patient is met for the first time with this code, and records the pair in the
// same call. A second call with the same pair gives false, so ask once per case and keep the
// answer.
bool Cases::first(std::string_view code, std::string_view patient) {
  file.rec.clear();
  file.rec.put(rm::DIAGN_DUP, code);
  file.rec.put(rm::PACIENTE_DUP, patient);
  if (file.read()) return false;
  // The pair is put again, so that the record written does not depend on what the failed read left
  // in the area.
  file.rec.clear();
  file.rec.put(rm::DIAGN_DUP, code);
  file.rec.put(rm::PACIENTE_DUP, patient);
  file.write_must();
  return true;
}

Tally::Tally(Request& req, const Layout& layout, TallyShape s, NameField name)
    : file(req, layout, std::move(name)), shape(s) {}

// Counts one case under `key`: the total and one band counter rise together. A man in band 3
// creates the record with total 1 and men 1; a woman in band 3 then makes total 2 and women 1.
// `band` must be a band of the shape, so callers drop 0 first.
void Tally::add(std::string_view key, int band, bool male) {
  Record& t = file.rec;
  t.put(shape.key(), key);
  const Field counter = male ? shape.men(band) : shape.women(band);
  if (!file.read()) {
    t.initialize();
    // Initialising wiped the key as well, so it is put back before the write.
    t.put(shape.key(), key);
    t.set(shape.total(), 1);
    t.set(counter, 1);
    file.write_must();
    return;
  }
  t.set(shape.total(), t.whole(shape.total()) + 1);
  t.set(counter, t.whole(counter) + 1);
  file.rewrite_must();
}

Units::Units(Request& req, NameField name) : file(req, rec::ARCHIVO_UNSERV_W, std::move(name)) {}

// Keeps one count for each pair of code and unit, by the same read, then write or rewrite, as
// Tally::add.
void Units::add(std::string_view code, std::string_view unit) {
  Record& u = file.rec;
  u.clear();
  u.put(rm::DIAGN_UNSERV, code);
  u.put(rm::UNIDAD_UNSERV, unit);
  if (!file.read()) {
    u.initialize();
    u.put(rm::DIAGN_UNSERV, code);
    u.put(rm::UNIDAD_UNSERV, unit);
    u.set(rm::CANT_UNSERV, 1);
    file.write_must();
    return;
  }
  u.set(rm::CANT_UNSERV, u.whole(rm::CANT_UNSERV) + 1);
  file.rewrite_must();
}

// ---- ranking ------------------------------------------------------------------

bool excluded_letters_alone(std::string_view code) {
  // Needs a code padded to at least three characters: a bare "R" would not match "R  ".
  const std::string_view first3 = code.substr(0, 3);
  return first3 == "R  " || first3 == "Z  ";
}

// Strictly between "6770" and "6794", or "7799" and "7810".
static bool in_excluded_ranges(std::string_view code) {
  // The bounds are compared as text and are themselves kept. The filled "X" sorts after the
  // digits, so "677X" and "780X" fall inside, while "679X" and "781X" lie beyond the upper bounds.
  const std::string c = fit(code, 4);
  return (c > "6770" && c < "6794") || (c > "7799" && c < "7810");
}

// Of the letter codes only a lone "R" or "Z" is excluded here; "R10X" stays in the ranking.
bool excluded_ranges_and_letters(std::string_view code) {
  return in_excluded_ranges(code) || excluded_letters_alone(fit(code, 4));
}

// Here every code that begins with "R" or "Z" is excluded, "R10X" included.
bool excluded_ranges_and_symptom_codes(std::string_view code) {
  return in_excluded_ranges(code) || (!code.empty() && (code[0] == 'R' || code[0] == 'Z'));
}

// Copies the tally into `ordered`, highest totals first, until the list length is reached. The key
// of `ordered` then decides the order in which the list is read back.
void rank(Tally& tally, File& ordered, RankShape shape, const Ranking& r, bool reopen) {
  const TallyShape ts = tally.shape;
  tally.file.open_input();
  ordered.remove_at_end = true;
  ordered.open_output();
  if (reopen) {
    ordered.close();
    ordered.open_io();
  }
  Record& t = tally.file.rec;
  Record& o = ordered.rec;
  // Starts below a total higher than the counts are expected to reach, so reading backwards gives
  // the largest first. With an empty tally the start fails and `ordered` stays empty.
  t.set(ts.total(), 99999999LL);
  long long rank_counter = 0;
  // The rank is stored in four digits, so no more than 9999 codes are ranked whatever length is
  // asked for.
  const long long highest = std::min<long long>(r.list_length, 9999);
  if (tally.file.start(1, Relation::Less)) {
    while (tally.file.previous()) {
      const std::string code = t.str(ts.diagnosis());
      // Skipped before the counter moves, so an excluded code leaves no gap in the ranks.
      if (!r.keep_all && r.excluded(code)) continue;
      // The counter rises before the test: with a length of 10 the eleventh kept code ends the
      // loop unwritten, and a length of 0 writes nothing.
      if (++rank_counter > highest) break;
      o.initialize();
      const std::string rank_digits = digits(rank_counter, 4);
      if (shape.city) {
        // Keyed by "0001", "0002" and so on the list comes back by rank; keyed by code it comes
        // back by code, with the rank still shown on each line.
        o.put(shape.order(), r.rank_order ? rank_digits : code);
        // A tally key of nine characters carries the city; a tally without it gives five blanks,
        // so the key part is still filled.
        o.put(shape.city_code(), ts.key_width == 9 ? t.get(ts.city()) : std::string_view("     "));
      }
      for (int b = 1; b <= shape.bands; ++b) {
        o.set(shape.men(b), t.num(ts.men(b)));
        o.set(shape.women(b), t.num(ts.women(b)));
      }
      o.set(shape.total(), t.num(ts.total()));
      o.put(shape.diagnosis(), code);
      o.put(shape.rank(), rank_digits);
      ordered.write_must();
    }
  }
  tally.file.close();
  ordered.close();
}

// ---- the list -----------------------------------------------------------------

std::string shown(long long count) { return edit(Decimal::whole(count % 10000000), "ZZZZZZZ"); }

std::string diagnosis_name(File& enfermedad, std::string_view code) {
  // The disease file's key has a leading digit chosen by the code's first character: "7806" is
  // read as "17806" and "J45X" as "2J45X".
  const char system = !code.empty() && std::isdigit(static_cast<unsigned char>(code[0])) ? '1' : '2';
  if (!enfermedad.read_by_key(std::string(1, system) + std::string(code))) return std::string(78, ' ');
  return enfermedad.rec.str(rec::enfermedad::NOMBRE);
}

DiagnosisList::DiagnosisList(Request& req, RankShape shape, ListForm form)
    : req_(req), shape_(shape), form_(form), men_(shape.bands, 0), women_(shape.bands, 0) {}

void DiagnosisList::open() { req_.line(form_.opening); }

// Builds one list element. The table text holds men, then women, for each band, each seven
// characters wide and followed by a comma, the last one too. TOTAL_LN is summed from these counts,
// not taken from the record: bands of 3 and 2, then 1 and 0, show 6.
std::string DiagnosisList::element(std::string_view rank, std::string_view code, std::string_view name,
                                   const long long* men, const long long* women, std::string_view city,
                                   std::string_view city_name, char sep, bool blank_counts) const {
  std::string table;
  long long line_men = 0, line_women = 0;
  for (int b = 0; b < shape_.bands; ++b) {
    table += blank_counts ? std::string(7, ' ') : shown(men[b]);
    table += ',';
    table += blank_counts ? std::string(7, ' ') : shown(women[b]);
    table += ',';
    if (!blank_counts) {
      line_men += men[b];
      line_women += women[b];
    }
  }
  JsonElement e;
  e.pair("ITEM_LN", rank, 4)
      .pair("COD_LN", code, 4, {.after_colon = form_.code_blanks})
      .pair("ENFER_LN", name, 78)
      .pair("TABLA_LN", table)
      .pair("TOTAL_LN", blank_counts ? std::string(7, ' ') : shown(line_men + line_women), 7);
  if (form_.city) e.pair("CIUDAD_L", city, 5).pair("NOMBRE_CIU_L", city_name, 20);
  return e.text(sep);
}

void DiagnosisList::add(const Record& ranked, File& enfermedad,
                        const std::function<std::string(std::string_view)>& city_name) {
  std::vector<long long> men(shape_.bands), women(shape_.bands);
  for (int b = 1; b <= shape_.bands; ++b) {
    men[b - 1] = ranked.whole(shape_.men(b));
    women[b - 1] = ranked.whole(shape_.women(b));
    // The report totals grow only from the lines listed, so codes cut off by the list length or
    // excluded are not in them.
    men_[b - 1] += men[b - 1];
    women_[b - 1] += women[b - 1];
  }
  const std::string code = ranked.str(shape_.diagnosis());
  const std::string city = shape_.city ? ranked.str(shape_.city_code()) : std::string(5, ' ');
  // The city name is looked up only when the form shows it and a lookup was given; otherwise
  // twenty blanks stand in.
  req_.line(element(ranked.get(shape_.rank()), code, diagnosis_name(enfermedad, code), men.data(), women.data(),
                    city, form_.city && city_name ? city_name(city) : std::string(20, ' '), ','));
}

void DiagnosisList::total() {
  // Comes after the last add, when the sums are complete, and ends in a comma because the closing
  // element follows.
  req_.line(element("    ", "    ", "TOTAL DEL REPORTE", men_.data(), women_.data(), "     ", "", ','));
}

void DiagnosisList::close(std::string_view end) {
  // The last element has blank counts and a blank instead of the comma, which ends the list
  // properly; the sums passed here are not shown.
  req_.line(element("", "", "", men_.data(), women_.data(), "", "", ' ', true) + std::string(end));
}

void answer_ranked_list(Request& req, File& ordered, RankShape shape, ListForm form, Cities cities,
                        std::string_view masters_detail, std::string_view cities_detail) {
  File enfermedad(req, rec::ARCHIVO_ENFERMEDAD, req.data_name(rec::ARCHIVO_ENFERMEDAD.default_name));
  File ciudad(req, rec::ARCHIVO_CIUDAD, req.data_name(rec::ARCHIVO_CIUDAD.default_name));
  if (!masters_detail.empty()) enfermedad.error_detail = std::string(masters_detail);
  if (!cities_detail.empty()) ciudad.error_detail = std::string(cities_detail);
  ordered.open_input();
  enfermedad.open_input();
  // A mode other than NotOpened opens the file even if no name is read, so its absence is still
  // answered.
  if (cities != Cities::NotOpened) ciudad.open_input();
  DiagnosisList list(req, shape, form);
  list.open();
  auto city_name = [&](std::string_view city) {
    // A blank city, a city not on file and a mode that does not read names all give the same
    // twenty blanks.
    if (cities != Cities::Read || is_blank(city) || !ciudad.read_by_key(city)) return std::string(20, ' ');
    return ciudad.rec.str(rec::ciudad::NOMBRE);
  };
  std::function<std::string(std::string_view)> names;
  if (cities != Cities::NotOpened) names = city_name;
  while (ordered.next()) list.add(ordered.rec, enfermedad, names);
  list.total();
  list.close();
  ordered.close();
  enfermedad.close();
  if (cities != Cities::NotOpened) ciudad.close();
  req.end_list();
}

// ---- the selection --------------------------------------------------------------

Selection::Selection(const Request& req)
    : unit(req.item("service-unit")),
      prefix(req.item("invoice-prefix")),
      invoice(req.item("invoice-number")),
      from(req.item("date-from")),
      to(req.item("date-to")),
      specialty(req.item("specialty")),
      cost(req.item("cost-centre")),
      patient_type(req.item("patient-type")),
      entity(req.item("entity")),
      professional_type(req.item("professional-type")),
      staff(req.item("attending-staff")),
      branch(req.item("branch")),
      voucher_class(static_cast<int>(req.item_number("voucher-class") % 10)) {}

// The exclusion rule is no request item and is not set here; rank consults it for the codes it
// reads unless `keep_all` is on.
Ranking ranking_items(const Request& req, bool rank_order_item) {
  Ranking r;
  r.list_length = req.item_number("list-length");
  r.keep_all = req.item("keep-all") == "S";
  if (rank_order_item) r.rank_order = req.item("rank-order") == "S";
  return r;
}

bool passes(const Selection& s, Masters& masters, const Record& v, int cl, std::initializer_list<Filter> filters,
            Patient* patient) {
  namespace fs = rec::factura_servicios;
  bool read = false;
  // Reads the patient at most once per voucher, and only when first needed, so a voucher rejected
  // by an earlier filter costs no patient read. After such a rejection `*patient` is not refreshed
  // and must not be used.
  auto the_patient = [&]() -> const Patient& {
    if (!read) *patient = read_patient(masters.pacientes, v.get(fs::ID_HISTORIA));
    read = true;
    return *patient;
  };
  // Filters run in the caller's order and the first failure ends the test, so that order also
  // decides which master files are read.
  for (Filter f : filters) {
    switch (f) {
      case Filter::Class:
        // Compares the class the caller passes in `cl`, which may be recoded, not the one stored
        // in the voucher.
        if (cl != s.voucher_class) return false;
        break;
      case Filter::Branch:
        if (s.branch != "**" && v.get(fs::SUC) != s.branch) return false;
        break;
      case Filter::Unit:
        if (s.unit != "**" && v.get(fs::UNSERV) != s.unit) return false;
        break;
      case Filter::Specialty:
        if (s.specialty != "***" && v.get(fs::ESPEC_ELAB) != s.specialty) return false;
        break;
      case Filter::CostTwo:
        // The two-character cost centre is padded to the four of the field: "12" matches only "12
        // ", not "1201".
        if (s.cost != "**" && v.get(fs::COSTO) != s.cost + "  ") return false;
        break;
      case Filter::CostFour:
        if (s.cost != "****" && v.get(fs::COSTO) != s.cost) return false;
        break;
      case Filter::ProfessionalType: {
        // Read even when the filter is "*", so the professionals file must be open whenever this
        // filter is listed.
        const std::string type = professional_type(masters.profesionales, v.get(fs::MED_OTR));
        if (s.professional_type != "*" && type != s.professional_type) return false;
        break;
      }
      case Filter::Invoice:
        // The "*" in the prefix switches off the whole invoice test, whatever number was posted.
        if (s.prefix != "*" && v.get(fs::FACTURA) != s.prefix + s.invoice) return false;
        break;
      case Filter::Date: {
        const std::string_view date = v.get(fs::FECHA);
        // Both ends belong to the period; year-first dates compare correctly as text.
        if (date < s.from || date > s.to) return false;
        break;
      }
      case Filter::Staff:
        if (s.staff != "*" && v.get(fs::PERSONAL_ELAB) != s.staff) return false;
        break;
      case Filter::PatientType: {
        const Patient& p = the_patient();
        if (s.patient_type != "*" && p.type != s.patient_type) return false;
        break;
      }
      case Filter::Entity: {
        const Patient& p = the_patient();
        if (s.entity != "******" && p.entity != s.entity) return false;
        break;
      }
      case Filter::NotClassFive93:
        if (excluded_class_five(v, cl)) return false;
        break;
    }
  }
  // A voucher that passes always leaves its patient filled in, even when no patient filter was
  // listed.
  the_patient();
  return true;
}

void count_first_three(const Record& v, Cases& cases, Tally& tally, Bands bands, bool male) {
  namespace fs = rec::factura_servicios;
  for (int k = 1; k <= 3; ++k) {
    const std::string code = counted_code(v.get(fs::COD_DIAG_ESTAD(k)));
    if (code.empty()) continue;
    // A code repeated on the voucher, or on another voucher of the same patient, is counted once.
    if (!cases.first(code, v.get(fs::ID_HISTORIA))) continue;
    const int band = age_band(v, bands);
    // The band depends on the voucher alone, so its other codes would have none either.
    if (band == 0) return;
    tally.add(code, band, male);
  }
}

}  // namespace ips::morbidity
