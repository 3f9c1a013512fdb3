// rips-users-newborn-export: the third step of the RIPS export of a
// remittance.  Writes the users file (US: one line per patient of the users
// work file, operator + "US" + remittance in the temp folder), the stays file
// (AH: one line per stay of the stay work file, "AH", whose stay days are
// not zero) and the newborns file (AN: the newborns of the first birth record
// that belongs to each reported stay) into the export folder, and copies
// each reported stay's days into its invoice header.  Answers the last keys
// handled and the names of the three files ("RUTAS2").
//
// A stay's admission and discharge dates are bounded by the period of its
// invoice (patient-prior-invoices-N2), unless the stay is reported under
// another invoice.  The header is rewritten only when its days differ, read
// for update so that its record lock keeps the other changes of the record.
// The step holds its remittance for its whole run.  Every line starts from
// blank fields: nothing carries over from the patient or stay before.
#include <algorithm>
#include <string>
#include <vector>

#include "endpoints/shared/rips-steps.h"
#include "frame/endpoint.h"
#include "vocabulary/fixed.h"
#include "frame/json.h"
#include "frame/setting_lists.h"
#include "records/archivo-hospitaliz.h"
#include "records/archivo-nacimientos.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-plano-usuarios.h"
#include "records/archivo-usuarios.h"
#include "records/paciente-temporal.h"
#include "routines/words/kq-letter-accented-letters-to-latin1.h"
#include "routines/rips/patient-prior-invoices-n2-period-dates.h"
#include "routines/rips/rips-export.h"
#include "routines/rips/rips-lines.h"
#include "vocabulary/dates.h"

namespace {
using namespace ips;
namespace pt = rec::paciente_temporal;
namespace pa = rec::pacientes;
namespace ho = rec::hospitaliz;
namespace na = rec::nacimientos;
namespace n = rec::numeracion;
namespace us = rec::usuarios;
using namespace rips_steps;

constexpr StayFields kStay{ho::VIA_INGRESO,   ho::HORA_INGRESO,      ho::AUTORIZACION,  ho::CAUSA_EXTERNA,
                           ho::DIAG_INGRESO,  ho::DIAG_EGRESO,       ho::DIAG_REL(1),   ho::DIAG_REL(2),
                           ho::DIAG_REL(3),   ho::DIAG_COMPLICACION, ho::ESTADO_SALIDA, ho::DIAG_MUERTE,
                           ho::HORA_EGRESO};

// An identification of fifteen digits of the type "RC": zeros dropped only
// from its first five positions, so at least ten digits stay.
std::string ten_digits(const std::string& id15) {
  size_t first = 0;
  while (first < 5 && id15[first] == '0') ++first;
  return id15.substr(first);
}

// The identification of the users line.
std::string user_identification(std::string_view stored, std::string_view type2) {
  const std::string id = fit(stored, 15);
  if (type2 == "RC" && all_digits(id)) return ten_digits(id);
  if (all_digits(id)) return without_leading_zeros(id);
  const size_t dash = id.find('-');
  if (dash != std::string::npos) {
    std::string number(trim(id.substr(0, std::min<size_t>(dash, 13))));
    number = without_leading_zeros(number);
    if (number.size() > 12) number = number.substr(number.size() - 12);
    std::string after = id.substr(dash + 1);
    after = after.substr(0, after.find('-')).substr(0, 2);
    return number + "-" + after;
  }
  return without_leading_zeros(id);
}

// The identification of the stay and newborn lines.
std::string stay_identification(std::string_view stored, std::string_view type2) {
  const std::string id = fit(stored, 15);
  if (!all_digits(id)) return id;
  return type2 == "RC" ? ten_digits(id) : without_leading_zeros(id);
}

// The users line's identification type from the patient's stored type; a
// type outside the table (blank included) is "CC".
std::string user_document_type(std::string_view type3) {
  const std::string t = fit(type3, 3);
  if (t == "NU " || t == "NUI") return "RC";
  if (t == "ASI") return "AS";
  if (t == "MSI") return "MS";
  for (const char* known : {"CC", "CE", "PA", "RC", "TI", "CD", "SC", "PE", "CN"})
    if (t == std::string(known) + " ") return known;
  return "CC";
}

// The user type of an affiliation letter; blank for a letter outside the table.
std::string user_type(char letter) {
  const std::string_view letters = "CSVPODEF";
  const size_t at = letters.find(letter);
  return at == std::string_view::npos || letter == '\0' ? " " : std::string(1, static_cast<char>('1' + at));
}

// The age unit as its digit: years 1, months 2, days 3, none 0; any other
// character as stored.
std::string age_unit(char unit) {
  switch (unit) {
    case 'A':
      return "1";
    case 'M':
      return "2";
    case 'D':
      return "3";
    case ' ':
      return "0";
    default:
      return std::string(1, unit);
  }
}

// The invoice key rewrite of a configured company: a lead character before
// the invoice number, and the letters of the key replaced by one character
// (by another one when the stay's invoice header code is not the row's code).
struct KeyRewrite {
  std::string lead;
  std::string letters;
  char to = ' ';
  std::string code;  // empty: `to` for every stay
  char other = ' ';
};

KeyRewrite key_rewrite(const Decimal& nit) {
  for (const std::string& entry : settings::list("rips-invoice-key-rewrites")->filled()) {
    const settings::List parts(entry, ':');
    const std::vector<std::string>& part = parts.entries();
    if (part.size() < 4 || !listed_number(part[0], nit)) continue;
    KeyRewrite r;
    r.lead = part[1].substr(0, 1);
    r.letters = part[2];
    r.to = part[3].empty() ? ' ' : part[3][0];
    if (part.size() >= 6) {
      r.code = part[4];
      r.other = part[5].empty() ? ' ' : part[5][0];
    }
    return r;
  }
  return {};
}

struct UsersStep {
  Request& req;
  const std::string remittance;
  const std::string op;
  rips::RemittanceLock lock;
  File patients, stays, users, births, newborn_file, stay_file, user_file;
  // Settings of the users line.
  const std::string type_5_entity = Request::setting("rips-us-type-5-entity", "RES001");
  const std::string type_5_to_2_entity = Request::setting("rips-us-type-5-to-2-entity", "EPS026");
  const std::string own_entity = Request::setting("rips-us-own-entity-code", "IPS001");
  const std::string no_entity_prefix = Request::setting("rips-us-no-entity-prefix", "SIN");
  Decimal nit;
  std::string provider;
  KeyRewrite rewrite;
  routines::InvoiceDatesBlock dates;
  bool stays_missing = false;
  // The progress record's values.
  std::string users_message = std::string(35, ' '), last_user = std::string(15, ' ');
  std::string stays_message = std::string(35, ' '), last_stay = std::string(22, ' ');
  std::string last_birth = std::string(9, ' '), birth_account = std::string(7, ' ');
  std::string birth_invoice = std::string(7, ' ');

  explicit UsersStep(Request& r)
      : req(r),
        remittance(r.item("remittance")),
        op(r.item("operator")),
        lock(r, remittance),
        patients(r, rec::ARCHIVO_PACIENTES, r.patient_name()),
        stays(r, rec::ARCHIVO_HOSPITALIZ, rips::work_file_name(op, "AH", remittance)),
        users(r, rec::PACIENTE_TEMPORAL, rips::work_file_name(op, "US", remittance)),
        births(r, rec::ARCHIVO_NACIMIENTOS, r.company_name(rec::ARCHIVO_NACIMIENTOS.default_name)),
        newborn_file(r, rec::ARCHIVO_PLANO_NACIM, rips::file_name("AN", remittance)),
        stay_file(r, rec::ARCHIVO_PLANO_HOSPIT, rips::file_name("AH", remittance)),
        user_file(r, rec::ARCHIVO_PLANO_PACIEN, rips::file_name("US", remittance)) {
    name_users_files(r.identifier(), patients, stays, users, births, newborn_file, stay_file, user_file);
    nit = r.company().num(us::NIT);
    rewrite = key_rewrite(nit);
  }

  // The provider code of the company record, then the site table and the
  // override of the configured companies.
  void build_provider() {
    provider = rips::provider_code(req.company(), req.item("short-code") == "S");
    std::vector<std::string> sites = settings::list("rips-site-codes")->filled();
    if (!sites.empty() && listed_number(sites[0], nit)) {
      const std::string site = fit(req.item("site"), 2);
      std::string chosen, first, fallback;
      for (size_t i = 1; i < sites.size(); ++i) {
        const size_t eq = sites[i].find('=');
        if (eq == std::string::npos) continue;
        const std::string prefix(trim(sites[i].substr(0, eq))), code(trim(sites[i].substr(eq + 1)));
        if (prefix == "*") {
          fallback = code;
          continue;
        }
        if (first.empty()) first = code;
        if (chosen.empty() && fit(prefix, 2) == site) chosen = code;
      }
      if (chosen.empty()) chosen = fallback.empty() ? first : fallback;
      provider = fit(chosen, 12);
    }
    if (listed_number(Request::setting("rips-provider-overrides", ""), nit) &&
        rips::branch_takes_posted_provider(req.company()))
      provider = fit(req.item("provider-override"), 12);
  }

  void open_files() {
    stays_missing = open_users_files(patients, stays, users, births, newborn_file, stay_file, user_file);
    users_message = fit("GENERA ARCHIVO PACIENTES", 35);
  }

  // ---- users -------------------------------------------------------------

  void user_line() {
    const Record& w = users.rec;
    const std::string key = w.str(pt::ID_PACIENTE);
    last_user = key;
    if (all_digits(key) && text_to_number(key).is_zero()) return;
    Record& p = patients.rec;
    if (!patients.read_by_key(key)) {
      p.initialize();
      p.put(pa::COD, key);
    }
    blank_name_punctuation(p);
    const std::string type3 = p.str(pa::TIPO_ID);
    if (req.item("minors") == "S" && type3 == "MSI") return;
    if (zero_or_blank(p.get(pa::CIUDAD).substr(2, 3))) p.put(pa::CIUDAD, req.company().get(us::ITEM_111));
    const std::string type = user_document_type(type3);
    const std::string entity = fit(req.item("entity"), 6);
    std::string payer = entity;
    if (!no_entity_prefix.empty() && entity.compare(0, no_entity_prefix.size(), no_entity_prefix) == 0)
      payer = "";
    else if (entity == fit(own_entity, 6))
      payer = p.str(pa::EPS);
    std::string kind = user_type(w.get(pt::TIPO_AFIL)[0]);
    if (entity == fit(type_5_entity, 6))
      kind = "5";
    else if (entity == fit(type_5_to_2_entity, 6) && kind == "5")
      kind = "2";
    auto name = [&](const Field& f, size_t width) {
      routines::KqLetterBlock b(p.get(f));
      routines::KQ_LETTER(b);
      return b.str().substr(0, width);
    };
    const std::string age_digits = w.str(pt::EDAD);
    const std::string age = zero_or_blank(age_digits) ? "1" : without_leading_zeros(digit_field(age_digits));
    const std::string place(p.get(pa::CIUDAD));
    rips::Line l;
    l.add(type, 2)
        .add(user_identification(key, type), 15)
        .add(payer, 6)
        .add(kind, 1)
        .add(name(pa::_1ER_APEL, 15), 15)
        .add(name(pa::_2DO_APEL, 15), 15)
        .add(name(pa::_1ER_NOM, 10), 10)
        .add(name(pa::_2DO_NOM, 10), 10)
        .add(age, 3)
        .add(age_unit(w.get(pt::UNID_EDAD)[0]), 1)
        .add(p.get(pa::SEXO), 1)
        .add(place.substr(0, 2), 2)
        .add(place.substr(2, 3), 3)
        .add(p.get(pa::ZONA) == "R" ? "R" : "U", 1);
    user_file.write_line(rips::record(l.filled(), kUsersRecord, rips::Drop::ByteOrderMark));
  }

  void users_pass() {
    users.rec.clear();
    if (users.start(0, Relation::GreaterEqual))
      while (users.next()) user_line();
    users.close();
    stays_message = fit("GENERA ARCHIVO HOSPITALIZACION", 35);
  }

  // ---- stays ---------------------------------------------------------------

  // The invoice key of the lines: the number without its leading zeros,
  // right-aligned after the letter, then the company's rewrite.
  std::string line_invoice(std::string_view key7, std::string_view header_code) const {
    const std::string k = fit(key7, 7);
    std::string number = without_leading_zeros(k.substr(1));
    std::string edited = k.substr(0, 1) + std::string(6 - std::min<size_t>(number.size(), 6), ' ') + number;
    const char to = rewrite.code.empty() || fit(rewrite.code, 5) == fit(header_code, 5) ? rewrite.to : rewrite.other;
    for (char& ch : edited)
      if (!rewrite.letters.empty() && rewrite.letters.find(ch) != std::string::npos) ch = to;
    return edited;
  }

  void stay_line() {
    Record& s = stays.rec;
    last_stay = s.str(ho::LLAVE);
    if (zero_or_blank(s.get(ho::SECUENCIA))) return;
    const std::string grouping = s.str(ho::FACTURA_REPORTADA);
    const std::string reported = is_blank(grouping) ? s.str(ho::FACTURA) : grouping;
    dates.set_invoice(reported);
    routines::PATIENT_PRIOR_INVOICES_N2(req, dates);
    if (dates.failed()) req.fail("KQ-2", dates.return_code(), dates.message_text());
    const std::string invoice = line_invoice(std::string_view(dates.invoice, sizeof dates.invoice), s.get(ho::CIUDAD));

    std::string admitted = s.str(ho::FECHA_INGRESO), discharged = s.str(ho::FECHA_EGRESO);
    if (is_blank(grouping)) {
      if (admitted > dates.first()) admitted = dates.first();
      if (discharged > dates.second()) discharged = dates.second();
    }
    const std::string type = s.str(ho::TIPO_ID);
    const std::string id = stay_identification(s.get(ho::ID_PACIENTE), type);
    stay_file.write_line(rips_steps::stay_line(s, kStay, {rewrite.lead + invoice, 0, provider, type, id}, admitted, discharged,
                                               rips::Drop::ByteOrderMark));
    header_days(req, s.str(ho::FACTURA), s.num(ho::SECUENCIA));
    newborns(invoice, id);
  }

  // ---- newborns ----------------------------------------------------------

  void newborns(const std::string& invoice, const std::string& mother_id) {
    const Record& s = stays.rec;
    const std::string mother = s.str(ho::ID_PACIENTE), own = s.str(ho::FACTURA);
    Record& b = births.rec;
    b.clear();
    b.put(na::ID_MADRE, mother);
    if (!births.start(kMotherKey, Relation::Equal)) return;
    while (births.next()) {
      last_birth = b.str(na::LLAVE);
      birth_account = b.str(na::CUENTA);
      birth_invoice = own;
      if (b.get(na::LLAVE)[2] == '7' ||
          text_to_number(b.get(na::CUENTA).substr(1, 6)) == text_to_number(std::string_view(own).substr(1, 6))) {
        birth_lines(invoice, mother_id);
        return;
      }
      if (b.get(na::ID_MADRE) != mother) return;
    }
  }

  void birth_lines(const std::string& invoice, const std::string& mother_id) {
    const std::string separator = req.item("separator") == "S" ? "_" : "";
    newborn_lines(births.rec,
                  {rewrite.lead + invoice.substr(0, 1) + separator + invoice.substr(1), 0, provider,
                   stays.rec.str(ho::TIPO_ID), mother_id},
                  newborn_file, rips::Drop::ByteOrderMark);
  }

  void stays_pass() {
    dates.set_server(req.server_name(30).field());
    dates.set_directory("\\" + std::string(req.company_dir()));
    if (stays_missing) stays.check(files::Status::of("47"));
    stays.rec.clear();
    if (stays.start(0, Relation::GreaterEqual))
      while (stays.next()) stay_line();
  }

  // ---- answer --------------------------------------------------------------

  std::string progress() const {
    std::string line = "{*MSJ_PACI*:*" + star_text(users_message) + "*,*PACI_TEMP*: *" + star_text(last_user) +
                       "*,*MSJ_TEMP*: *" + star_text(stays_message) + "*,*LLAVE_HOS*:*" + star_text(last_stay) +
                       "*,*LLAVE_NAC*:*" + star_text(last_birth) + "*,*CTA_NAC*:  *" + star_text(birth_account) +
                       "*,*FACT_HOS*: *" + star_text(birth_invoice) + "*,*LLAVE_NUM*:*" + std::string(7, ' ') + "* ";
    std::string out = line;
    replace_all(out, '\0', ' ');
    star_quotes(out);
    return out;
  }

  void run() {
    build_provider();
    open_files();
    users_pass();
    stays_pass();
    patients.close();
    births.close();
    stays.close();
    newborn_file.close();
    stay_file.close();
    user_file.close();
    auto short_name = [&](const char* code) {
      const std::string full = rips::file_name(code, remittance).name();
      return full.substr(full.size() - 12);
    };
    req.line(progress());
    req.line(",\"RUTAS2\":[");
    req.line("\"" + short_name("AN") + "\",\"" + short_name("US") + "\",\"" + short_name("AH") + "\"]}");
    req.end_list();
  }
};

void work(Request& req) {
  UsersStep step(req);
  step.run();
}

const Endpoint kRipsUsersNewbornExport{
    "rips-users-newborn-export",
    {kSessionKey,
     kCompanyDir,
     kPathPiece,
     {"remittance", 6, true},
     {"entity", 6},
     {"unused", 2, true},
     {"short-code", 1},
     {"operator", 4},
     {"site", 5},
     {"provider-override", 12},
     {"minors", 1},
     {"separator", 1}},
    frames::current({.missing = missing::kq2_identified(missing::kUsers), .company_record = true}),
    work,
    {&rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_HOSPITALIZ, &rec::PACIENTE_TEMPORAL, &rec::ARCHIVO_NACIMIENTOS,
     &rec::ARCHIVO_PLANO_NACIM, &rec::ARCHIVO_PLANO_HOSPIT, &rec::ARCHIVO_PLANO_PACIEN, &rec::ARCHIVO_USUARIOS,
     &rec::ARCHIVO_NUMERACION},
    {answers::kList},
    "Writes the RIPS users, hospital-stay and newborn files of a remittance"};
}  // namespace

IPS_MODULE(kRipsUsersNewbornExport)
