// rips-selection-users: the third step of the RIPS export by invoice
// selection.  From the services step's work files of the operator and the
// selection number it writes the users file US (one line per patient of the
// users work file), the stays file AH (one line per stay whose stay value is
// not zero) and the newborns file AN (the newborns of the first birth record
// of the stay's patient on the stay's invoice), and brings each reported
// stay's invoice header in line with the stay value.  Answers the names of
// the three files ("RUTAS2").
//
// The header is read for update, under its record lock, and only its stay
// value is replaced, only when it differs: every other byte stays as read.
// A missing stay work file counts as an empty one.  The step holds the
// selection's export locks for its whole run; every line starts from blank
// fields, so nothing carries over from the patient or stay before.
#include <string>

#include "endpoints/48-rips-export-by-invoice-selection/selection-chain.h"
#include "endpoints/shared/rips-steps.h"
#include "frame/endpoint.h"
#include "records/archivo-nacimientos.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-plano-usuarios.h"
#include "records/archivo-usuarios.h"
#include "records/rips-selection-work-files.h"
#include "vocabulary/dates.h"

namespace {
using namespace ips;
namespace pt = rec::sel_users;
namespace ho = rec::sel_stays;
namespace pa = rec::pacientes;
namespace na = rec::nacimientos;
using namespace rips_steps;

constexpr StayFields kStay{ho::VIA_INGRESO,   ho::HORA_INGRESO,      ho::AUTORIZACION,  ho::CAUSA_EXTERNA,
                           ho::DIAG_INGRESO,  ho::DIAG_EGRESO,       ho::DIAG_REL(1),   ho::DIAG_REL(2),
                           ho::DIAG_REL(3),   ho::DIAG_COMPLICACION, ho::ESTADO_SALIDA, ho::DIAG_MUERTE,
                           ho::HORA_EGRESO};

// The document type: "NU" and "NUI" are "RC", a type outside the table
// (blank included) "CC"; three characters.
std::string normalised_type(std::string_view stored) {
  const std::string t = fit(stored, 3);
  if (t == "NU " || t == "NUI") return "RC ";
  if (one_of(t, {"CC ", "CE ", "PA ", "RC ", "TI ", "ASI", "MSI", "NUI", "CD ", "SC ", "PE ", "CN "})) return t;
  return "CC ";
}

// The identification with the nationality in place of its first three
// characters, for a foreign patient of a type the switches name.
std::string with_country(std::string_view id15, std::string_view type3, std::string_view nationality, bool rule1,
                         bool rule2) {
  std::string id = fit(id15, 15);
  if (is_blank(nationality) || fit(nationality, 3) == "COL") return id;
  const bool listed1 = one_of(type3, {"CE ", "ASI", "MSI", "CD ", "SC ", "CN "});
  const bool listed2 = listed1 || type3 == "PE ";
  if ((rule1 && listed1) || (rule2 && listed2)) id.replace(0, 3, fit(nationality, 3));
  return id;
}

// The users line's identification: digits without their leading zeros; with
// a hyphen the number before it (its last 12) + "-" + the two characters
// after it; anything else without its leading zeros.
std::string user_identification(std::string_view stored) {
  const std::string id = fit(stored, 15);
  if (all_digits(id)) return without_leading_zeros(id);
  const size_t dash = id.find('-');
  if (dash == std::string::npos) return std::string(rtrim(without_leading_zeros(id)));
  std::string number = without_leading_zeros(id.substr(0, dash));
  if (number.size() > 12) number = number.substr(number.size() - 12);
  std::string after = id.substr(dash + 1);
  after = after.substr(0, std::min(after.find('-'), size_t{2}));
  return number + "-" + after;
}

struct UsersStep {
  Request& req;
  const std::string final_date, op, selection, rips_number;
  const bool rule1, rule2, letter_rule;
  selection::SelectionLock lock;
  const std::string provider;
  File patients, stays, users, births, newborn_file, stay_file, user_file;
  bool stays_missing = false;
  const std::string type_5_entity = fit(Request::setting("rips-us-type-5-entity", "RES001"), 6);
  const std::string type_2_entity = fit(Request::setting("rips-us-type-2-entity", "EPS025"), 6);
  const std::string type_5_to_2_entity = fit(Request::setting("rips-us-type-5-to-2-entity", "EPS026"), 6);

  explicit UsersStep(Request& r)
      : req(r),
        final_date(r.item("final-date")),
        op(r.item("operator")),
        selection(selection::selection_number(final_date)),
        rips_number(selection::rips_file_number(final_date, r.item("country-prefix-1"), r.item("country-prefix-2"))),
        rule1(r.item("country-prefix-1") == "S"),
        rule2(r.item("country-prefix-2") == "S"),
        letter_rule(selection::letter_company(r)),
        lock(r, selection, rips_number),
        provider(selection::provider_code(r, r.item("branch-suffix"))),
        patients(r, rec::ARCHIVO_PACIENTES, r.patient_name()),
        stays(r, rec::SELECTION_HOSPITALIZ, selection::operator_work_file(op, "AH", selection)),
        users(r, rec::SELECTION_PACIENTE_TEMPORAL, selection::operator_work_file(op, "US", selection)),
        births(r, rec::ARCHIVO_NACIMIENTOS, r.company_name(rec::ARCHIVO_NACIMIENTOS.default_name)),
        newborn_file(r, rec::ARCHIVO_PLANO_NACIM, selection::rips_file("AN", rips_number)),
        stay_file(r, rec::ARCHIVO_PLANO_HOSPIT, selection::rips_file("AH", rips_number)),
        user_file(r, rec::ARCHIVO_PLANO_PACIEN, selection::rips_file("US", rips_number)) {
    name_users_files(r.identifier(), patients, stays, users, births, newborn_file, stay_file, user_file);
  }

  void open_files() {
    stays_missing = open_users_files(patients, stays, users, births, newborn_file, stay_file, user_file);
  }

  // The patient of `id`, or a blank one that carries the identification.
  const Record& patient(std::string_view id) {
    Record& p = patients.rec;
    if (!patients.read_by_key(id)) {
      p.initialize();
      p.put(pa::COD, id);
    }
    return p;
  }

  // ---- users ----------------------------------------------------------------

  std::string user_type(std::string_view entity, char affiliation) const {
    if (entity == type_5_entity) return "5";
    if (entity == type_2_entity) return "2";
    if (entity == type_5_to_2_entity && digit_value(affiliation) == 5) return "2";
    const std::string_view letters = "CSVPODEF";
    const size_t at = letters.find(affiliation);
    if (affiliation != '\0' && at != std::string_view::npos) return std::string(1, static_cast<char>('1' + at));
    return std::string(1, as_digit(affiliation));
  }

  static std::string age_unit(char unit) {
    if (unit == 'A') return "1";
    if (unit == 'M') return "2";
    if (unit == 'D') return "3";
    return std::string(1, as_digit(unit));
  }

  void user_line() {
    const Record& w = users.rec;
    const std::string key = w.str(pt::ID_PACIENTE);
    if (key == std::string(15, '0')) return;
    Record p = patient(key);
    blank_name_punctuation(p);
    if (zero_or_blank(p.get(pa::CIUDAD).substr(2, 3))) p.put(pa::CIUDAD, req.company().get(rec::usuarios::ITEM_111));
    const std::string type = normalised_type(p.get(pa::TIPO_ID));
    const std::string id = with_country(key, type, p.get(pa::PAIS_ORIG), rule1, rule2);
    const std::string age = w.str(pt::EDAD);
    const std::string place(p.get(pa::CIUDAD));
    rips::Line l;
    l.add(type.substr(0, 2), 2)
        .add(user_identification(id), 15)
        .add(p.get(pa::EPS), 6)
        .add(user_type(p.get(pa::EPS), p.get(pa::TIPO)[0]), 1)
        .add(p.get(pa::_1ER_APEL), 15)
        .add(p.get(pa::_2DO_APEL), 15)
        .add(p.str(pa::_1ER_NOM).substr(0, 10), 10)
        .add(p.str(pa::_2DO_NOM).substr(0, 10), 10)
        .add(age == "000" ? "1" : without_leading_zeros(age), 3)
        .add(age_unit(w.get(pt::UNID_EDAD)[0]), 1)
        .add(p.get(pa::SEXO), 1)
        .add(digit_field(place.substr(0, 2)), 2)
        .add(digit_field(place.substr(2, 3)), 3)
        .add(p.get(pa::ZONA) == "R" ? "R" : "U", 1);
    user_file.write_line(rips::record(l.filled(), kUsersRecord));
  }

  void users_pass() {
    users.rec.clear();
    if (users.start(0, Relation::GreaterEqual))
      while (users.next()) user_line();
    users.close();
  }

  // ---- stays -------------------------------------------------------------------

  void stay_line() {
    const Record& s = stays.rec;
    if (s.num(ho::ESTANCIA).is_zero()) return;
    const std::string second = s.str(ho::FACTURA2);
    const std::string invoice = selection::lettered(is_blank(second) ? s.str(ho::FACTURA) : second, letter_rule);
    const Record& p = patient(s.get(ho::ID_PACIENTE));
    const std::string type = normalised_type(p.get(pa::TIPO_ID));
    // Either switch reaches every foreign type here.
    std::string id = with_country(s.get(ho::ID_PACIENTE), type, p.get(pa::PAIS_ORIG), rule1 || rule2, rule1 || rule2);
    if (all_digits(id) && type != "RC ") id = without_leading_zeros(id);
    const std::string doc_type = s.str(ho::TIPO_ID);
    stay_file.write_line(rips_steps::stay_line(s, kStay, {invoice, 7, provider, doc_type, id},
                                               s.get(ho::FECHA_INGRESO), s.get(ho::FECHA_EGRESO), rips::Drop::Nothing));
    header_days(req, s.str(ho::FACTURA), s.num(ho::ESTANCIA));
    newborns(invoice, doc_type, id);
  }

  // ---- newborns ----------------------------------------------------------------

  void newborns(const std::string& invoice, const std::string& doc_type, const std::string& mother_id) {
    const Record& s = stays.rec;
    const std::string mother = s.str(ho::ID_PACIENTE), digits6 = s.str(ho::FACTURA).substr(1, 6);
    Record& b = births.rec;
    b.clear();
    b.put(na::ID_MADRE, mother);
    if (!births.start(kMotherKey, Relation::GreaterEqual)) return;
    while (births.next() && b.get(na::ID_MADRE) == mother) {
      if (b.get(na::NRO_FACT) != digits6) continue;
      birth_lines(invoice, doc_type, mother_id);
      return;
    }
  }

  void birth_lines(const std::string& invoice, const std::string& doc_type, const std::string& mother_id) {
    newborn_lines(births.rec, {invoice, 7, provider, doc_type, mother_id}, newborn_file, rips::Drop::Nothing);
  }

  void stays_pass() {
    if (stays_missing) return;
    stays.rec.clear();
    if (stays.start(0, Relation::GreaterEqual))
      while (stays.next()) stay_line();
  }

  void run() {
    open_files();
    users_pass();
    stays_pass();
    patients.close();
    births.close();
    if (!stays_missing) stays.close();
    newborn_file.close();
    stay_file.close();
    user_file.close();
    req.line("{\"RUTAS2\":[\"" + selection::short_name("AN", rips_number) + "\",\"" +
             selection::short_name("US", rips_number) + "\",\"" + selection::short_name("AH", rips_number) + "\"]}");
    req.end_list();
  }
};

void work(Request& req) {
  UsersStep step(req);
  step.run();
}

const Endpoint kRipsSelectionUsers{
    "rips-selection-users",
    {kSessionKey, kCompanyDir, kPathPiece, {"final-date", 8}, {"branch-suffix", 1}, {"operator", 4},
     {"country-prefix-1", 1}, {"country-prefix-2", 1}},
    frames::current({.missing = missing::kq2_identified(missing::kUsers), .company_record = true}),
    work,
    {&rec::ARCHIVO_PACIENTES, &rec::SELECTION_HOSPITALIZ, &rec::SELECTION_PACIENTE_TEMPORAL,
     &rec::ARCHIVO_NACIMIENTOS, &rec::ARCHIVO_PLANO_NACIM, &rec::ARCHIVO_PLANO_HOSPIT, &rec::ARCHIVO_PLANO_PACIEN,
     &rec::ARCHIVO_USUARIOS, &rec::ARCHIVO_NUMERACION},
    {answers::kList},
    "Writes the RIPS users, hospital-stay and newborn files of an invoice selection"};
}  // namespace

IPS_MODULE(kRipsSelectionUsers)
