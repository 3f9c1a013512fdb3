// rips-selection-services: the lines of the consultation (AC), procedure
// (AP), emergency (AU) and other-services (AT) files for the voucher in
// hand, their common head, the stays work file and the newborn check.  Every
// line is its template of fields joined by commas with every blank and NUL
// removed, blank-padded to the file's record.
#include "endpoints/48-rips-export-by-invoice-selection/rips-selection-services/run.h"

namespace ips::selection_services {

namespace ho = rec::sel_stays;
namespace na = rec::nacimientos;
namespace ta = rec::tablas;

// The length must be that of the file's record, since the line is padded to it; medicine_line()
// passes its own.
void Run::write(File& f, const std::string& filled, size_t length) { f.write_line(rips::record(filled, length)); }

// The voucher's identification with the country code of a foreign patient
// in place of its first three characters (in the voucher, for its later
// lines too), for each country-prefix switch that is on.
void Run::foreign_prefix() {
  // Must run before voucher_identification() and stay_update(), which both read the changed field:
  // the line and the key of the stay then carry the same identification. Running it again for the
  // next line, or for the second switch, writes the same three characters.
  for (bool on : {foreign_only, extra_file}) {
    if (!on || !selection::foreign_patient(p().get(pa::TIPO_ID), p().get(pa::PAIS_ORIG))) continue;
    std::string id(v().get(fs::ID_HISTORIA));
    // The code replaces characters and does not push the rest along, so the width stays fifteen:
    // with "VEN", "000000012345678" becomes "VEN000012345678".
    id.replace(0, 3, p().get(pa::PAIS_ORIG));
    v().put(fs::ID_HISTORIA, id);
  }
}

// The identification as the lines of the voucher write it: digits with
// their leading zeros blank; with a hyphen the number before it (13 at most,
// its leading zeros blank), "-" and the character after it; anything else
// with its leading zeros blank.
std::string Run::voucher_identification() {
  const std::string id = fit(v().get(fs::ID_HISTORIA), 15);
  if (all_digits(id)) return zeros_blanked(id);
  const size_t dash = id.find('-');
  if (dash == std::string::npos) return zeros_blanked(id);
  // "0000012345-6" gives "12345", padded to thirteen, then "-6"; the blanks vanish when the line
  // is written. A hyphen in the last position leaves a blank suffix.
  const std::string base = fit(id.substr(0, std::min<size_t>(dash, 13)), 13);
  const std::string suffix = dash + 1 < id.size() ? id.substr(dash + 1, 1) : " ";
  return zeros_blanked(base) + "-" + suffix;
}

// Starts the AC, AP, AU and AT lines of a voucher. The invoice is line_key, so a substitute
// invoice number chosen in pass() is the one reported.
rips::Line Run::head(std::string_view document2) {
  rips::Line l;
  l.add(selection::lettered(line_key, letter_rule), 7).add(provider, 12).add(document2, 2);
  return l;
}

namespace {
// Fitting to eight first keeps the substr calls in range for a short or empty date; 20240315 gives
// 15/03/2024.
std::string digits_date(std::string_view ymd) {
  const std::string d = fit(ymd, 8);
  return unsigned_image(d.substr(6, 2)) + "/" + unsigned_image(d.substr(4, 2)) + "/" + unsigned_image(d.substr(0, 4));
}
std::string digits_time(std::string_view hhmm) {
  const std::string t = fit(hhmm, 4);
  return unsigned_image(t.substr(0, 2)) + ":" + unsigned_image(t.substr(2, 2));
}
}  // namespace

// ---- consultations -------------------------------------------------------------------

void Run::consultation_line() {
  // Writes the AC line and then updates the stay. Several defaults are put back into the voucher
  // and not only into the line, so that stay_update() and later lines see the same values.
  Record& r = v();
  foreign_prefix();
  rips::Line l = head(p().get(pa::TIPO_ID).substr(0, 2));
  l.add(voucher_identification(), 15).add(digits_date(attention)).add(authorization(), 15);
  l.add(procedure_code().substr(0, 6), 6);
  // Only class 7 vouchers report a purpose of their own. A "00" there raises a finding but is
  // still written.
  std::string purpose = "10";
  if (voucher_class() == 7) {
    purpose = purpose_01 ? "01" : r.str(fs::FINALID_ESTAD);
    if (purpose == "00") finding(rips::message_with("FALTA FINALIDAD EN LA CONSULTA P Y P"));
  }
  l.add(purpose, 2);
  diagnosis_entry_rule();
  // A cause of zero becomes "13" unless the company is listed to keep it as is; stay_update()
  // below then stores the same cause.
  if (!cause_unchanged && read_unsigned(r.get(fs::CAUSA_ESTAD).data(), 2, 0).is_zero()) r.put(fs::CAUSA_ESTAD, "13");
  l.add(r.get(fs::CAUSA_ESTAD), 2);
  const std::string main(r.get(fs::COD_DIAG_ESTAD(1))), rel1(r.get(fs::COD_DIAG_ESTAD(2))),
      rel2(r.get(fs::COD_DIAG_ESTAD(3)));
  l.add(main, 4).add(rel1, 4).add(rel2, 4).add("", 4);
  related_rule(rel1, rel2, false);
  // voucher_stage() has already turned I, N and R into 1, 2 and 3. Blank, NUL and "0" raise the
  // finding and are then replaced by "1"; a value such as "5" raises it too but stays.
  const char type = r.get(fs::TIP_DIAG_ESTAD)[0];
  if (type != '1' && type != '2' && type != '3' && type != '9')
    finding(rips::message_with("ERROR EN EL TIPO DE DIAGNOSTICO"));
  if (static_cast<unsigned char>(type) <= '0') r.put(fs::TIP_DIAG_ESTAD, "1");
  l.add(std::string(1, as_digit(r.get(fs::TIP_DIAG_ESTAD)[0])));
  const std::string amount = whole_blank_zero(value(line), 10);
  // The value goes out twice with a fixed zero between the two.
  l.add(amount, 10).add("0").add(amount, 10);
  write(consul, l.filled());
  stay_update();
}

// ---- procedures -------------------------------------------------------------------------

void Run::procedure_line() {
  Record& r = v();
  foreign_prefix();
  rips::Line l = head(p().get(pa::TIPO_ID).substr(0, 2));
  l.add(voucher_identification(), 15).add(digits_date(attention)).add(authorization(), 15);
  l.add(procedure_code().substr(0, 6), 6);
  const int cl = voucher_class();
  std::string care;
  if (cl == 1) {
    care = "2";
    diagnosis_entry_rule();
  } else {
    const std::string pre = prefix();
    // Where the care was given follows from the voucher's prefix: "A" is 1, or 3 when the entry
    // door is "1"; "P" and "T" are 2; any other prefix is 3.
    care = pre == "A" ? (r.get(fs::PUERTA_ESTAD) == "1" ? "3" : "1") : (pre == "P" || pre == "T") ? "2" : "3";
  }
  l.add(care, 1);
  // Anything outside 1 to 5 is replaced in the voucher, by "2" for service concept 1 and by "1"
  // otherwise. The special_1 companies report "1" whatever the voucher holds.
  const char purpose = r.get(fs::TIPO_PROC_ESTAD)[0];
  if (purpose < '1' || purpose > '5')
    r.put(fs::TIPO_PROC_ESTAD, service_concept == 1 ? "2" : "1");
  l.add(special_1 ? "1" : r.str(fs::TIPO_PROC_ESTAD), 1);
  std::string staff;
  // The attending staff is reported only for codes beginning with 73 or 74, which also need the
  // newborn's data. Codes 6, 7 and 8 are recast as 3, 5 and 5; others stand.
  if (procedure_begins("73") || procedure_begins("74")) {
    newborn_check();
    const std::string s(r.get(fs::PERSONAL_ELAB));
    staff = s == "6" ? "3" : (s == "7" || s == "8") ? "5" : s;
  }
  l.add(staff, 1);
  // Relies on cups.rec still holding this line's procedure. One marked "N" goes out without
  // diagnoses, and the rule on related diagnoses is skipped for it.
  const bool no_diagnosis = cups.rec.get(cu::DIAGN) == "N";
  const std::string main = no_diagnosis ? "" : r.str(fs::COD_DIAG_ESTAD(1));
  const std::string rel1 = no_diagnosis ? "    " : r.str(fs::COD_DIAG_ESTAD(2));
  const std::string rel2 = no_diagnosis ? "    " : r.str(fs::COD_DIAG_ESTAD(3));
  l.add(main, 4).add(rel1, 4).add(rel2, 4);
  if (!no_diagnosis) related_rule(rel1, rel2, true);
  // Class 1 turns a missing form into 1, any class turns 6 into 5, and the result is kept in the
  // voucher. Outside class 1 a zero stays and prints as an empty field.
  int form = r.num(fs::MULT).to_int();
  if (cl == 1 && form == 0) form = 1;
  if (form == 6) form = 5;
  if (form != static_cast<int>(r.num(fs::MULT).to_int())) r.set(fs::MULT, Decimal::whole(form));
  l.add(form == 0 ? "" : std::to_string(form % 10), 1);
  l.add(whole_blank_zero(cl == 1 ? voucher_total : value(line), 10), 10);
  write(proced, l.filled());
}

// ---- the emergency observation ---------------------------------------------------------

void Run::emergency_line() {
  // Writes the AU line for other_service_line(), which has already put the country code into the
  // identification; that is why foreign_prefix() is not called here.
  Record& r = v();
  diagnosis_entry_rule();
  rips::Line l = head(p().get(pa::TIPO_ID).substr(0, 2));
  l.add(voucher_identification(), 15).add(digits_date(attention)).add(digits_time(r.get(fs::HORA_ATEN_ESTAD)));
  l.add(authorization(), 15);
  if (!all_digits(r.get(fs::CAUSA_ESTAD))) r.put(fs::CAUSA_ESTAD, "13");
  l.add(r.get(fs::CAUSA_ESTAD), 2);
  const std::string rel1(r.get(fs::COD_DIAG_ESTAD(2))), rel2(r.get(fs::COD_DIAG_ESTAD(3)));
  l.add(r.get(fs::COD_DIAG_ESTAD(1)), 4).add(rel1, 4).add(rel2, 4).add("", 0);
  related_rule(rel1, rel2, true);
  // The voucher's status 3 is written as 2 and 4 as 3, everything else as 1. The field after it is
  // the exit state set by voucher_stage(), "2" or "1".
  const char status = r.get(fs::ESTAD_SAL_ESTAD)[0];
  l.add(status == '3' ? "2" : status == '4' ? "3" : "1").add(exit_status, 1).add(r.get(fs::DIAG_MUER_ESTAD), 4);
  // Tests the month digits of the date. voucher_stage() leaves "00000000" when there is no exit
  // date, and the attention date is then written as the exit.
  const bool no_exit = read_unsigned(r.get(fs::FECHA_SAL_ESTAD).data() + 4, 2, 0).is_zero();
  l.add(digits_date(no_exit ? attention : exit_date)).add(digits_time(r.get(fs::HORA_SALID_ESTAD)));
  write(urgen, l.filled());
}

// ---- other services ---------------------------------------------------------------------

void Run::other_service_line() {
  // Writes the AT line. An observation stay code gives two lines, one in the AU file and this one,
  // and takes precedence over the service concept, so its stay is not updated here.
  foreign_prefix();
  rips::Line l = head(p().get(pa::TIPO_ID).substr(0, 2));
  l.add(voucher_identification(), 15).add(authorization(), 15);
  bool stay_code = false;
  for (const std::string& c : settings::list("rips-observation-stay-codes")->filled())
    if (line_is(c)) stay_code = true;
  // Type 1 is what remains for concepts not named below, among them 9, the supplies. Concept 6
  // also feeds the stays file with its days.
  std::string type = "1";
  if (stay_code) {
    emergency_line();
    type = "3";
  } else if (service_concept == 14) {
    type = "2";
  } else if (service_concept == 6) {
    type = "3";
    stay_update();
  } else if (service_concept == 7) {
    type = "4";
  } else if (service_concept == 8) {
    type = "3";
  }
  l.add(type, 1);
  const std::string_view alternate = tablas.rec().get(ta::CODRIPSTAB);
  // The code is left out when it begins with "X" and has no alternate code, or when the alternate
  // is all NUL; the special_2 companies report it all the same.
  const bool keep_only_for_special =
      (code(line)[0] == 'X' && alternate == std::string(11, ' ')) || alternate == std::string(11, '\0');
  l.add(keep_only_for_special && !special_2 ? "" : procedure_code(), 12);
  l.add(cups.rec.str(cu::DESCRIP).substr(0, 30), 30);
  // A class-1 voucher is reported at its total.
  const Decimal amount = voucher_class() == 1 ? voucher_total : value(line);
  const Decimal q = quantity(line);
  // The divisor starts at 1.00, which matches the "  1.0" printed for a line without quantity: its
  // unit value is then its whole amount.
  Decimal divisor = Decimal(100, 2);
  if (q.is_zero()) {
    l.add("  1.0");
  } else {
    const Decimal shown = kept_in(q.abs(), 4, 1);
    l.add(shown.is_zero() ? std::string(5, ' ') : edit(shown, "ZZZ.9"));
    divisor = kept_in(q, 7, 2);
  }
  // Cutting the quantity to seven digits with two decimals can leave zero, hence the second test
  // before dividing. An amount of 10000 for 3 units gives 3333.33.
  const Decimal unit = divisor.is_zero() ? amount : Decimal::divide(amount, divisor, 3).rounded(2);
  l.add(rips::decimal_blank_when_zero(unit.abs(), 8), 11).add(whole_blank_zero(amount, 10), 10);
  write(servic, l.filled());
  // The line has already been written without its sign; the finding is what tells of the negative
  // value. An amount that comes to zero in whole pesos is reported with blanks for its figure.
  if (amount < Decimal() && !amount.rescaled(0).is_zero()) {
    const Decimal nine = kept_in(amount.abs(), 9, 0);
    const std::string edited = nine.is_zero() ? std::string(12, ' ') : edit(nine, "ZZZ,ZZZ,ZZ9") + "-";
    finding(rips::message_with("VALOR DEL SERVICIO NEGATIVO V1V2V3V4V5V6", "V1V2V3V4V5V6", edited));
  } else if (amount < Decimal()) {
    finding(rips::message_with("VALOR DEL SERVICIO NEGATIVO V1V2V3V4V5V6", "V1V2V3V4V5V6", std::string(12, ' ')));
  }
}

// ---- the stays and the newborns -----------------------------------------------------------

void Run::newborn_check() {
  const bool found = nacimientos.read(v().get(fs::LLAVE));
  // Without a births file the data cannot be judged, so no finding is raised.
  if (!nacimientos.open) return;
  // A record whose first newborn has no sex counts as not filled in.
  if (!found || nacimientos.rec().get(na::SEXO_NAC(1)) == " ")
    finding(rips::message_with("FALTAN DATOS RECIEN NACIDO"));
}

// Keeps one stay per invoice and patient and widens it with each voucher: the entry can only move
// back, the exit only forward, and blank diagnoses are filled in. Attention dates of 10 and 8
// March with an exit on the 15th give a stay from the 8th to the 15th.
void Run::stay_update() {
  Record& r = v();
  Record& s = hospitaliz.rec;
  s.initialize();
  bool store = true;
  const std::string key = line_key + std::string(r.get(fs::ID_HISTORIA));
  if (!hospitaliz.read_by_key(key)) {
    s.initialize();
    s.put(ho::LLAVE, key);
    const int cl = voucher_class();
    // These vouchers do not open a stay, though they may update one that exists. The steps below
    // still run on the record in memory, so the finding on the death diagnosis is not lost; store
    // keeps the final rewrite from touching a record that was never written.
    if ((cl == 5 || cl == 7) && prefix() != "P") {
      store = false;
    } else {
      s.put(ho::TIPO_ID, p().get(pa::TIPO_ID).substr(0, 2));
      s.put(ho::VIA_INGRESO, std::string(1, as_digit(r.get(fs::PUERTA_ESTAD)[0])));
      s.put(ho::FECHA_INGRESO, attention);
      // The exit starts equal to the entry and is moved on below if the voucher has a later exit
      // date.
      s.put(ho::FECHA_EGRESO, attention);
      s.put(ho::HORA_INGRESO, unsigned_image(r.get(fs::HORA_ATEN_ESTAD)));
      s.put(ho::HORA_EGRESO, unsigned_image(r.get(fs::HORA_ATEN_ESTAD)));
      s.put(ho::AUTORIZACION, authorization());
      s.put(ho::CAUSA_EXTERNA, r.get(fs::CAUSA_ESTAD));
      s.put(ho::DIAG_INGRESO, r.get(fs::COD_DIAG_ESTAD(1)));
      s.put(ho::DIAG_EGRESO, r.get(fs::COD_DIAG_ESTAD(1)));
      s.put(ho::DIAG_COMPLICACION, r.get(fs::COD_DIAG_ESTAD(2)));
      s.put(ho::DIAG_MUERTE, r.get(fs::DIAG_MUER_ESTAD));
      s.put(ho::ESTADO_SALIDA, exit_status);
      const bool delivery = group(line) == "73" || group(line) == "74";
      // A class 1 voucher, or a class 7 one for group 73 or 74, counts as one day from the start;
      // other stays begin at zero and grow through concept 6.
      s.set(ho::ESTANCIA, Decimal::whole(cl == 1 || (cl == 7 && delivery) ? 1 : 0));
      hospitaliz.write_must();
    }
  }
  bool changed = false;
  const std::string_view main = r.get(fs::COD_DIAG_ESTAD(1));
  // Both dates are year-month-day text of equal width, so comparing them as text gives their order
  // in time. A blank diagnosis does not wipe the one already held.
  if (s.get(ho::FECHA_INGRESO) > std::string_view(attention)) {
    changed = true;
    s.put(ho::FECHA_INGRESO, attention);
    s.put(ho::HORA_INGRESO, unsigned_image(r.get(fs::HORA_ATEN_ESTAD)));
    if (main != "    ") s.put(ho::DIAG_INGRESO, main);
  }
  if (std::string_view(exit_date) > s.get(ho::FECHA_EGRESO)) {
    changed = true;
    s.put(ho::FECHA_EGRESO, exit_date);
    s.put(ho::HORA_EGRESO, unsigned_image(r.get(fs::HORA_SALID_ESTAD)));
    if (s.get(ho::DIAG_EGRESO) == "    " && !blank_or_nul(main)) s.put(ho::DIAG_EGRESO, main);
  }
  // Fills blanks only, so a diagnosis already present is kept, whichever voucher brought it.
  const std::pair<Field, Field> fills[] = {{ho::DIAG_INGRESO, fs::COD_DIAG_ESTAD(1)},
                                           {ho::DIAG_EGRESO, fs::COD_DIAG_ESTAD(1)},
                                           {ho::DIAG_COMPLICACION, fs::COD_DIAG_ESTAD(2)},
                                           {ho::DIAG_MUERTE, fs::DIAG_MUER_ESTAD}};
  for (const auto& [stay, from] : fills)
    if (s.get(stay) == "    " && !blank_or_nul(r.get(from))) {
      changed = true;
      s.put(stay, r.get(from));
    }
  if (exit_status == "2" && r.get(fs::DIAG_MUER_ESTAD) == "    ")
    finding(rips::message_with("FALTA DIAGNOSTICO MUERTE"));
  // The state only rises: once a voucher has set "2", a later "1" does not undo it. The external
  // cause below works the same way, with the greater code winning, so "13" gives way to "15".
  if (s.get(ho::ESTADO_SALIDA) < std::string_view(exit_status)) {
    changed = true;
    s.put(ho::ESTADO_SALIDA, exit_status);
  }
  if (s.get(ho::CAUSA_EXTERNA) < r.get(fs::CAUSA_ESTAD)) {
    changed = true;
    s.put(ho::CAUSA_EXTERNA, r.get(fs::CAUSA_ESTAD));
  }
  // The quantity of a concept 6 line is its days, added in whole numbers: a stay of 3 and a line
  // of 2 make 5. A negative quantity takes days off.
  if (service_concept == 6) {
    changed = true;
    s.set(ho::ESTANCIA, kept_in(s.num(ho::ESTANCIA) + Decimal::whole(quantity(line).to_int()), 4, 0));
  }
  if (changed && store) hospitaliz.rewrite_must();
}

}  // namespace ips::selection_services
