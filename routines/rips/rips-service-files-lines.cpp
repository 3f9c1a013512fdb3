// rips-service-files-write: the consultation (AC), procedure (AP), other-service
// (AT) and emergency (AU) lines, and the hospital-stay work record.

#include "vocabulary/dates.h"
#include "routines/rips/rips-service-files-run.h"

namespace ips::routines::rips_service_files {

namespace {

// The value of a negative service line in a message: its whole part's lowest
// nine digits with thousands separators, then "-".
std::string negative_value_text(const Decimal& v) {
  // Works on the absolute value, so the sign appears just once, at the end: -12500 is shown as
  // 12,500-, with blanks in place of the leading zeros.
  return edit(kept_in(whole_part(v).abs(), 9, 0), "ZZZ,ZZZ,ZZ9") + "-";
}

}  // namespace

// ---- consultations -------------------------------------------------------------

void ServiceFilesRun::consultation_line() {
  const int n = line;
  Record& r = v();
  read_patient(patient());
  // TIPO_ID holds three characters but the line carries two, so "MSI" goes out as "MS". Tests for
  // "MSI" must therefore look at the patient record, as minor_as_invoice_patient does, and not at
  // id_type.
  std::string id_type = p().str(pa::TIPO_ID).substr(0, 2);
  minor_as_invoice_patient(id_type);
  const std::string sep = company_is('f') ? rips::invoice_separator(str(b.separator, 1), "-") : separator();
  // The code is replaced in the procedure record in memory, so a finding recorded later for this
  // line also names 890201, because finding() takes its code from that record.
  if (company_is('d') && procedure_is("890220")) cups.rec.put(cu::LLAVE, "890201");
  // Purpose is "10" except on class 7 vouchers, which send their own FINALID_ESTAD. Company b
  // sends a fixed "01" there, so the "00" finding cannot arise for it.
  std::string purpose = "10";
  if (voucher_class() == 7) {
    purpose = company_is('b') ? std::string("01") : r.str(fs::FINALID_ESTAD);
    if (purpose == "00") finding("FALTA FINALIDAD EN LA CONSULTA P Y P");
  }
  // Has to run before the diagnosis check and the cause rules: the finding below quotes
  // professional_name, and external_cause_rules tests the PERSONAL_ELAB that professional() stores
  // in the voucher.
  professional();
  move_unsigned(b.missing_diag, 6, 0, Decimal::whole(missing));
  if (cups.rec.str(cu::DIAGN) != "N" && is_blank(r.get(fs::COD_DIAG_ESTAD(1)))) {
    ++missing;
    finding("NO DGTO DIAG " + professional_name.substr(0, 45));
  }
  // The adjusted cause is written back into the voucher, and the line below reads it from there,
  // so this call must come before the line is built.
  external_cause_rules();
  const std::string d1 = r.str(fs::COD_DIAG_ESTAD(1)), d2 = r.str(fs::COD_DIAG_ESTAD(2)),
                    d3 = r.str(fs::COD_DIAG_ESTAD(3));
  if (is_blank(d2) && !is_blank(d3)) finding("CUANDO HAY DIAGN. REL 2 DEBE HABER DIAGN-REL 1");
  const std::string type = r.str(fs::TIP_DIAG_ESTAD);
  if (!one_of(type, {"1", "2", "3", "9"})) finding("ERROR EN EL TIPO DE DIAGNOSTICO");

  const std::string zero_copay_insurer = Request::setting("rips-zero-copay-insurer", "EPS013");
  // Only a blank copayment is filled with zeros; an amount already entered for this insurer stays
  // as it is.
  if (p().str(pa::EPS) == fit(zero_copay_insurer, 6) && is_blank(r.get(fs::COPAGO_ESTIM)))
    r.put(fs::COPAGO_ESTIM, "000000000");
  const Decimal payer = r.num(fs::NIT);
  // For an exempt payer the fee column is zero and the net column is the full value. Otherwise a
  // value of 50000 with a copayment of 3500 gives a net of 46500.
  const bool exempt = payer_is(Request::setting("fee-exempt-payer", ""), payer) ||
                      (company_is('a') && payer_is(Request::setting("extra-fee-exempt-payers", ""), payer));
  const std::string copay_type = r.str(fs::TIPO_COPAGO);
  const Decimal fee = exempt || !one_of(copay_type, {"1", "2", "3"}) ? kZero : copay();

  // One line per unit: the unit value, each unit its own line.
  long long repeat = 1;
  // Quantities carry two decimals, so cents(100) is one unit. A quantity of 3 with a value of
  // 90000 becomes quantity 1 and value 30000, with repeat 3. The voucher's own line is
  // overwritten, which is why value(n) below gives the unit value.
  if (is_s(b.per_unit) && quantity(n) > cents(100)) {
    const Decimal unit = Decimal::divide(value(n), quantity(n), 0);
    repeat = whole_part(quantity(n)).to_int();
    r.set(fs::CANT(n), cents(100));
    r.set(fs::VLR(n), unit);
  }
  const Decimal amount = value(n);
  // A value of 1500.60 is shown as 1501 when round_values is on and as 1500 when it is off.
  const Decimal shown = is_s(b.round_values) ? amount.rounded(0) : whole_part(amount);
  const Decimal net = exempt ? whole_part(amount) : (amount - copay()).rounded(0);

  rips::Line l = line_head(sep, id_type);
  // A blank diagnosis type goes out as "0". The line has four diagnosis columns, but the fourth is
  // left empty, so a fourth diagnosis on the voucher is not reported here.
  l.add(rips::date_from_ymd(entry_date))
      .add(authorization(), 15)
      .add(procedure_code().substr(0, 6), 6)
      .add(purpose, 2)
      .add(r.str(fs::CAUSA_ESTAD), 2)
      .add(d1, 4)
      .add(d2, 4)
      .add(d3, 4)
      .add("", 4)
      .add(std::string(1, type == " " ? '0' : as_digit(type[0])), 1)
      .add(rips::number_with_digit(shown, 10), 10)
      .add(rips::number_with_digit(fee, 10), 10)
      .add(rips::number_with_digit(net, 10), 10);
  const std::string record = rips::record(l, 164, rips::Drop::QuestionMarks);
  // The amount added to the invoice total is rounded in per-unit or rounding mode and cut to its
  // whole part otherwise. It is worked out apart from the net column, so a change to one does not
  // reach the other.
  const Decimal line_net =
      is_s(b.per_unit) || is_s(b.round_values) ? (amount - copay()).rounded(0) : whole_part(amount - copay());
  // The record is built once and written once for each unit, and the total grows with each copy,
  // so that the lines in the file and the invoice total move together.
  for (long long i = 0; i < repeat; ++i) {
    add_to_total(line_net);
    consul.write_line(record);
  }
  line_written = true;
}

// Looks up the voucher's MED_OTR as a ten-digit key and replaces PERSONAL_ELAB with what the
// professional's record says. A professional not on file gives a blank name and a blank
// PERSONAL_ELAB, never the values of the professional read before. The cause rules and the staff
// column depend on that replacement.
void ServiceFilesRun::professional() {
  Record& pf = profesionales.rec;
  if (!profesionales.read_by_key(digits(v().whole(fs::MED_OTR), 10))) {
    pf.initialize();
    pf.put(pr::DESCRIP, "");
    pf.put(pr::ATIENDE, "");
  }
  v().put(fs::PERSONAL_ELAB, pf.get(pr::ATIENDE));
  move_text(b.professional, sizeof b.professional, pf.get(pr::DESCRIP));
  professional_name = fit(pf.get(pr::DESCRIP), 50);
}

// Applies the rules one after another, each to the result of the one before, so their order
// decides. A PERSONAL_ELAB of "6" gives "15" near the end and so wins over the "13" that companies
// a and i put in place of "15". Call professional() first, since it sets PERSONAL_ELAB.
void ServiceFilesRun::external_cause_rules() {
  Record& r = v();
  std::string cause = r.str(fs::CAUSA_ESTAD);
  const bool prevention = voucher_class() == 7;
  auto in = [&](std::initializer_list<char> letters) {
    for (char x : letters)
      if (company_is(x)) return true;
    return false;
  };
  if (prevention && in({'a', 'l'}) && cause == "13") cause = "15";
  if (in({'a', 'i'}) && cause == "15") cause = "13";
  if (company_is('l') && prevention) cause = "15";
  // Clients on this list skip the last two rules only; the company rules above still hold for
  // them, and a cause of "00" stays "00".
  const bool exempt = listed_number(Request::setting("cause-rules-exempt-clients", ""), company_nit);
  if (!exempt && r.str(fs::PERSONAL_ELAB) == "6") cause = "15";
  if (!exempt && digit_value(cause[0]) == 0 && digit_value(cause[1]) == 0) cause = "13";
  r.put(fs::CAUSA_ESTAD, cause);
}

// ---- procedures ----------------------------------------------------------------

void ServiceFilesRun::procedure_line() {
  const int n = line;
  const int cl = voucher_class();
  // A class 1 voucher without line detail is reported as one package line worth voucher_total. In
  // the other cases line n is reported with its own value.
  const bool package = cl == 1 && !is_s(b.line_detail);
  read_patient(patient());
  std::string id_type = p().str(pa::TIPO_ID).substr(0, 2);
  // prescan() stored the negative under invoice, patient and code. Taking it also deletes it, so
  // the first line that asks for the code absorbs the whole amount: a value of 80000 with -30000
  // recorded goes out as 50000.
  const Decimal negative = take_negative(package ? code(1) : code(n));
  if (!negative.is_zero()) {
    if (package)
      voucher_total = voucher_total + negative;
    else
      v().set(fs::VLR(n), value(n) + negative);
  }
  if (package) {
    // After the negative is netted, a package worth zero or less produces no line and adds nothing
    // to the total.
    if (voucher_total > kZero) {
      add_to_total(voucher_total);
      write_procedure(id_type);
    }
  } else if (is_s(b.per_unit) && quantity(n) > cents(100)) {
    // A positive value is shared among the units: 120000 with quantity 4 gives four lines of
    // 30000. A value of zero or less is not divided.
    const Decimal unit =
        value(n) > kZero ? Decimal::divide(value(n), quantity(n), 0) : kept_in(whole_part(value(n)), 10, 0);
    const long long repeat = whole_part(quantity(n)).to_int();
    v().set(fs::CANT(n), cents(100));
    v().set(fs::VLR(n), unit);
    // The total receives all the units before the first line is written. write_procedure can throw
    // Stop, and the total then already holds the full amount.
    for (long long i = 0; i < repeat; ++i) add_to_total(unit);
    for (long long i = 0; i < repeat; ++i) write_procedure(id_type);
  } else if (value(n) > kZero) {
    add_to_total(value(n));
    write_procedure(id_type);
  }
  // The flag lets the copayment come off the total once, however many procedure lines pass while
  // it stays set. The deduction is made even when the line itself was not written.
  if (!deducted) {
    add_to_total(-copay());
    deducted = true;
  }
}

// Builds and writes one AP line; procedure_line has already added its value to the total. In
// per-unit mode it is called once for each unit, and changes it makes to the voucher and to
// entry_date carry over to the next call. id_type is a copy, so replacing it here does not reach
// the caller.
void ServiceFilesRun::write_procedure(std::string id_type) {
  const int n = line;
  Record& r = v();
  const int cl = voucher_class();
  const bool package = cl == 1 && !is_s(b.line_detail);
  // Units after the first are dated one day earlier each: three units starting on the 10th go out
  // as the 10th, 9th and 8th. Except for company l, the date stops at the start of the invoice
  // period. Dates are year-month-day text, so comparing strings compares days.
  if (is_s(b.per_unit) && line_written) entry_date = dates::day_before(entry_date);
  if (!company_is('l') && is_s(b.per_unit) && entry_date < h().str(nu::FECHA_ING))
    entry_date = h().str(nu::FECHA_ING);
  minor_as_invoice_patient(id_type);
  // Needed before the missing-diagnosis finding, which quotes the name, and before the staff
  // column, which is derived from the PERSONAL_ELAB stored here.
  professional();
  std::string scope = "1";
  const std::string unit = r.str(fs::UNSERV);
  if (unit == "01" || unit == "05")
    scope = "3";
  else if (unit == "03" || unit == "04" || one_of(unit, {"11", "12", "13", "21", "22", "23", "31", "32", "33"}))
    scope = "2";
  const bool needs_diag = cups.rec.str(cu::DIAGN) != "N";
  if (cl == 1 && needs_diag) {
    if (is_blank(r.get(fs::COD_DIAG_ESTAD(1)))) {
      ++missing;
      finding("NO DGTO DIAG " + professional_name.substr(0, 45));
    }
    const std::string cause = r.str(fs::CAUSA_ESTAD);
    if (cause == "00" || !all_digits(cause)) finding("NO DIGITO CAUSA EXTERNA");
  }
  const std::string purpose_stored = r.str(fs::TIPO_PROC_ESTAD);
  // Any stored value outside "1" to "5", blank included, is replaced in the voucher itself, with
  // "2" for concept 1 and "1" for the others.
  if (!(purpose_stored >= "1" && purpose_stored <= "5")) r.put(fs::TIPO_PROC_ESTAD, rips_concept == 1 ? "2" : "1");
  const std::string voucher_purpose = r.str(fs::TIPO_PROC_ESTAD);
  const std::string c = code(n);
  const std::string c2 = c.substr(0, 2);
  // Starts from the voucher's value and lets the company, the class and the code override it. On a
  // class 7 voucher code 735300 begins with 73 and gives "3". Other classes look up the whole
  // code, blank-padded to twelve characters, so entries added to the list need the same padding.
  std::string purpose = voucher_purpose;
  if (company_is('b')) {
    purpose = "1";
  } else if (cl == 7) {
    if (one_of(c2, {"63", "66", "69", "72", "73", "74", "75"}))
      purpose = "3";
    else if (one_of(c2, {"67", "70", "85", "87", "88", "90", "95"}))
      purpose = "4";
    else if (c2 == "99")
      purpose = company_is('q') ? voucher_purpose : "3";
  } else if (one_of(c.substr(0, 12),
                    {"892901      ", "898001      ", "898005      ", "898009      ", "898101      ", "898102      ",
                     "898103      ", "898104      ", "898105      ", "898196      ", "898107      ", "898110      ",
                     "898111      ", "898112      ", "950101      ", "990204      "})) {
    purpose = "4";
  }
  // Tested last and for all companies and classes, so these codes give "3" even where company b
  // was set to "1" above.
  if (one_of(c.substr(0, 12),
             {"735300      ", "735910      ", "735930      ", "740100      ", "740200      ", "740300      ",
              "697100      ", "663100      ", "663910      ", "637100      ", "637300      "}))
    purpose = "3";
  const bool birth = procedure_begins("73") || procedure_begins("74");
  if (birth) newborn_check();

  // The staff column stays blank unless the code begins with 73 or 74 or the company is d. There
  // "6" becomes "3", the characters 7, 8, 9, A, B, I, O and T become "5", and others pass
  // unchanged.
  std::string staff = " ";
  if (birth || company_is('d')) {
    const char t = r.str(fs::PERSONAL_ELAB)[0];
    staff = t == '6' ? "3" : std::string("789ABIOT").find(t) != std::string::npos ? "5" : std::string(1, t);
  }
  // Zero becomes 1 on class 1 vouchers, and for codes beginning with 23 except in company n; 6
  // becomes 5. The result is stored back in the voucher. A remaining zero is printed as a blank,
  // and only the last digit of a longer number is printed.
  long long form = r.whole(fs::MULT);
  if (cl == 1 && form == 0) form = 1;
  if (form == 6) form = 5;
  if (!company_is('n') && procedure_begins("23") && form == 0) form = 1;
  r.set(fs::MULT, form);
  const std::string form_text = form == 0 ? " " : std::string(1, static_cast<char>('0' + form % 10));
  std::string code6 = procedure_code().substr(0, 6);
  if (company_is('a') && payer_is(Request::setting("rips-payer-ba", ""), r.num(fs::NIT)) && line_is("XX2100"))
    code6 = "HON000";

  std::string d1, d2, d3;
  if (is_s(b.consult_diag) || cups.rec.str(cu::DIAGN) != "N") {
    d1 = r.str(fs::COD_DIAG_ESTAD(1));
    d2 = r.str(fs::COD_DIAG_ESTAD(2));
    d3 = r.str(fs::COD_DIAG_ESTAD(3));
  }
  const char prefix = r.str(fs::PREFIJO)[0];
  // When the voucher has no first diagnosis and its prefix is a letter other than C or E, the
  // diagnoses are asked of another routine. They go into this line only: the voucher keeps its
  // blank diagnosis, so the next per-unit line asks again. The diagnosis type, however, is stored
  // in the voucher.
  if (is_s(b.consult_diag) && is_blank(r.get(fs::COD_DIAG_ESTAD(1))) && prefix >= 'A' && prefix <= 'Z' &&
      prefix != 'C' && prefix != 'E') {
    PriorConsultationBlock ca;
    ca.set_server(str(b.server, 30));
    ca.set_directory(str(b.directory, 35));
    ca.set_invoice(r.get(fs::FACTURA));
    ca.set_patient(patient());
    ca.set_diagnoses(d1, d2, d3, r.get(fs::TIP_DIAG_ESTAD));
    PATIENT_PRIOR_INVOICES_CA(req, ca);
    // A code above zero ends the whole run: run() catches the Stop and copies the code and message
    // into the caller's block. The second character is turned into a digit first.
    if (text_to_number(ca.return_code()) > kZero) {
      std::string code2 = ca.return_code();
      code2[1] = as_digit(code2[1]);
      throw Stop{code2, ca.message_text()};
    }
    d1 = ca.diagnosis(0);
    d2 = ca.diagnosis(1);
    d3 = ca.diagnosis(2);
    r.put(fs::TIP_DIAG_ESTAD, ca.diagnosis_type());
  }
  const Decimal invoice_payer = text_to_number(header_payer);
  // For these payers the voucher's own diagnoses are sent in the end, in place of those brought
  // from an earlier consultation and even where the procedure asks for none.
  if ((company_is('j') &&
       (payer_is(Request::setting("rips-payer-bb", ""), invoice_payer) ||
        payer_is(Request::setting("rips-payer-bc", ""), invoice_payer) ||
        payer_is(Request::setting("rips-payer-bd", ""), invoice_payer)) &&
       (header_kind == "PP" || header_kind == "PE")) ||
      (company_is('a') && payer_is(Request::setting("rips-payer-be", ""), invoice_payer))) {
    d1 = r.str(fs::COD_DIAG_ESTAD(1));
    d2 = r.str(fs::COD_DIAG_ESTAD(2));
    d3 = r.str(fs::COD_DIAG_ESTAD(3));
  }
  if (is_blank(d2) && !is_blank(d3)) finding("CUANDO HAY DIAGN. REL 2 DEBE HABER DIAGN-REL 1");
  // Set after the date step above, so the first unit keeps its date and the later ones move back.
  line_written = true;
  const Decimal amount = package ? voucher_total : value(n);
  const Decimal shown = is_s(b.round_values) ? amount.rounded(0) : whole_part(amount);

  rips::Line l = line_head(separator(), id_type);
  l.add(rips::date_from_ymd(entry_date))
      .add(authorization(), 15)
      .add(code6, 6)
      .add(scope, 1)
      .add(purpose, 1)
      .add(staff, 1)
      .add(d1, 4)
      .add(d2, 4)
      .add(d3, 4)
      .add(form_text, 1)
      .add(rips::number_blank_when_zero(shown, 10), 10);
  proced.write_line(rips::record(l, 164, rips::Drop::QuestionMarks));
}

// A missing birth record and a blank sex for the first newborn give the same finding. The read is
// tested first, so the sex is looked at only in a record that was found. The procedure line is
// written either way.
void ServiceFilesRun::newborn_check() {
  if (!nacimientos.read_by_key(v().get(fs::LLAVE)) || nacimientos.rec.str(na::RN_SEXO(1)) == " ")
    finding("FALTAN DATOS RECIEN NACIDO");
}

// ---- other services ------------------------------------------------------------

void ServiceFilesRun::other_service_line() {
  const int n = line;
  read_patient(patient());
  const Decimal negative = take_negative(code(n));
  // The negative is netted before the split into units, so each unit carries its share: 100000
  // with -20000 and quantity 4 gives four lines of 20000. Unlike procedure_line, this method
  // leaves the total to write_other_service.
  if (!negative.is_zero()) v().set(fs::VLR(n), value(n) + negative);
  if (is_s(b.per_unit) && quantity(n) > cents(100)) {
    const Decimal unit = Decimal::divide(value(n), quantity(n), 0);
    const long long repeat = whole_part(quantity(n)).to_int();
    v().set(fs::CANT(n), cents(100));
    v().set(fs::VLR(n), unit);
    for (long long i = 0; i < repeat; ++i) write_other_service();
  } else if (value(n) > kZero) {
    write_other_service();
  }
}

void ServiceFilesRun::write_other_service() {
  const int n = line;
  Record& r = v();
  std::string id_type = p().str(pa::TIPO_ID).substr(0, 2);
  minor_as_invoice_patient(id_type);
  // Replaced before the next test because S20000 is on the list that also produces an emergency
  // line, and S20001 is not.
  if (company_is('b') && line_is("S20001")) r.put(fs::ART(n), "S20000");
  std::string type;
  if (one_of(rtrim(code(n)), {"38915", "38925", "S20101", "S20100", "S13002", "S20000"}) && line_is(rtrim(code(n)))) {
    emergency_line();
    type = "3";
  } else {
    switch (rips_concept) {
      case 14:
        type = "2";
        break;
      case 6:
        type = "3";
        // Concept 6 lines also feed the hospital-stay record; the AT line is still written.
        stay_update();
        break;
      case 7:
        type = "4";
        break;
      case 8:
        type = "3";
        break;
      default:
        type = "1";
        break;
    }
  }
  if (company_is('c') && begins(code(n), "XX")) type = "3";
  // A code beginning with X that has no CODRIPSTAB in its table goes out with an empty service
  // code.
  const std::string service_code =
      code(n)[0] == 'X' && is_blank(tablas.rec.get(ta::CODRIPSTAB)) ? std::string() : procedure_code();
  const Decimal amount = value(n);
  const Decimal rounded_quantity = kept_in(quantity(n).rounded(0).abs(), 4, 0);
  // A quantity of zero divides by 1, so the unit value equals the amount. A quantity such as 0.40
  // rounds to zero, and the test below then gives a unit value of zero instead of dividing by it.
  // An amount of 10000 with quantity 3 gives 3333.
  const Decimal divisor = quantity(n).is_zero() ? Decimal::whole(1) : kept_in(quantity(n).rounded(0).abs(), 5, 0);
  const Decimal unit = divisor > kZero ? Decimal::divide(amount, divisor, 1).rounded(0).abs() : kZero;
  add_to_total(is_s(b.round_values) ? amount.rounded(0) : whole_part(amount));

  rips::Line l = line_head(separator(), id_type);
  l.add(authorization(), 15)
      .add(type, 1)
      .add(service_code, 12)
      .add(cups.rec.str(cu::DESCRIP).substr(0, 30), 30)
      .add(rounded_quantity.is_zero() ? std::string("1") : rips::number_blank_when_zero(rounded_quantity, 12), 13)
      .add(rips::decimal_blank_when_zero(unit, 12), 15)
      .add(signed_decimal(amount, 12), 16);
  append_at(rips::record(l, 164, rips::Drop::QuestionMarks));
  // The line has already been written at this point; the finding only records it. negative_scan()
  // later reads the same line from at_lines and ends the call with an error code.
  if (amount < kZero)
    finding(
        rips::message_with("VALOR DEL SERVICIO NEGATIVO V1V2V3V4V5V6", "V1V2V3V4V5V6", negative_value_text(amount)));
}

// Each AT line goes to the file and into at_lines, which negative_scan() reads after the files are
// closed. A line written straight to servic would escape that scan.
void ServiceFilesRun::append_at(const std::string& record) {
  servic.write_line(record);
  at_lines.push_back(record);
}

// ---- emergency observation -----------------------------------------------------

void ServiceFilesRun::emergency_line() {
  Record& r = v();
  professional();
  const bool needs_diag = cups.rec.str(cu::DIAGN) != "N";
  if (needs_diag && is_blank(r.get(fs::COD_DIAG_ESTAD(1)))) {
    ++missing;
    finding("NO DGTO DIAG " + professional_name.substr(0, 45));
  }
  std::string cause = r.str(fs::CAUSA_ESTAD);
  if (needs_diag && (cause == "00" || cause == "  " || !all_digits(cause))) finding("NO DIGITO CAUSA EXTERNA");
  std::string id_type = p().str(pa::TIPO_ID).substr(0, 2);
  minor_as_invoice_patient(id_type);
  const std::string admission = voucher_time(fs::HORA_ATEN_ESTAD);
  // A cause that is not numeric becomes "13" in the voucher and in the line. A cause of "00" is
  // numeric, so it is reported when a diagnosis is required but goes out unchanged.
  if (!all_digits(cause)) {
    cause = "13";
    r.put(fs::CAUSA_ESTAD, cause);
  }
  const std::string d1 = r.str(fs::COD_DIAG_ESTAD(1)), d2 = r.str(fs::COD_DIAG_ESTAD(2)),
                    d3 = r.str(fs::COD_DIAG_ESTAD(3));
  if (is_blank(d2) && !is_blank(d3)) finding("CUANDO HAY DIAGN. REL 2 DEBE HABER DIAGN-REL 1");
  const std::string outcome = r.str(fs::ESTAD_SAL_ESTAD);
  // An outcome of "3" is sent as "2", "4" as "3", and anything else as "1".
  const std::string destination = outcome == "3" ? "2" : outcome == "4" ? "3" : "1";
  // The exit date may not pass the end of the invoice period. The member itself is lowered, so
  // lines handled afterwards for the same voucher see the lowered date.
  if (exit_date > h().str(nu::FECHA_RET)) exit_date = h().str(nu::FECHA_RET);
  const std::string discharge = voucher_time(fs::HORA_SALID_ESTAD);

  rips::Line l = line_head(separator(), id_type);
  l.add(rips::date_from_ymd(entry_date))
      .add(rips::time_from_hhmm(admission))
      .add(authorization(), 15)
      .add(cause, 2)
      .add(d1, 4)
      .add(d2, 4)
      .add(d3, 4)
      .add("", 0)
      .add(destination, 1)
      .add(exit_state, 1)
      .add(r.str(fs::DIAG_MUER_ESTAD), 4)
      .add(rips::date_from_ymd(exit_date))
      .add(rips::time_from_hhmm(discharge));
  urgen.write_line(rips::record(l, 164, rips::Drop::QuestionMarks));
}

// ---- the hospital stay ---------------------------------------------------------

void ServiceFilesRun::stay_update() {
  Record& r = v();
  Record& s = hospitaliz.rec;
  s.initialize();
  s.put(ho::FACTURA, invoice);
  s.put(ho::ID_PACIENTE, patient());
  // Tells whether the stay exists in the file. A class 5 or 7 voucher with prefix T creates none;
  // the steps below still run on the area in memory, and the last test keeps them from rewriting a
  // record that is not there.
  bool made = true;
  if (!hospitaliz.read()) {
    s.initialize();
    s.put(ho::FACTURA, invoice);
    s.put(ho::ID_PACIENTE, patient());
    if ((voucher_class() == 5 || voucher_class() == 7) && r.str(fs::PREFIJO) == "T") {
      made = false;
    } else {
      s.put(ho::TIPO_ID, p().str(pa::TIPO_ID).substr(0, 2));
      s.put(ho::AUTORIZACION, authorization());
      s.put(ho::FECHA_INGRESO, entry_date);
      // A new stay begins and ends on the same day. The comparisons further down then widen it
      // with this voucher's exit date and with later vouchers.
      s.put(ho::FECHA_EGRESO, entry_date);
      const std::string t = voucher_time(fs::HORA_ATEN_ESTAD);
      s.put(ho::HORA_INGRESO, t);
      s.put(ho::HORA_EGRESO, t);
      s.put(ho::VIA_INGRESO, std::string(1, as_digit(r.get(fs::PUERTA_ESTAD)[0])));
      s.put(ho::DIAG_INGRESO, r.get(fs::COD_DIAG_ESTAD(1)));
      s.put(ho::DIAG_EGRESO, r.get(fs::COD_DIAG_ESTAD(1)));
      s.put(ho::DIAG_COMPLICACION, r.get(fs::COD_DIAG_ESTAD(2)));
      s.put(ho::DIAG_MUERTE, r.get(fs::DIAG_MUER_ESTAD));
      s.put(ho::CAUSA_EXTERNA, r.get(fs::CAUSA_ESTAD));
      s.put(ho::ESTADO_SALIDA, exit_state);
      s.put(ho::FACTURA_REPORTADA, str(b.reported_key, 7));
      const std::string g = code(line).substr(0, 2);
      // The count starts at 1 for codes beginning with 73 or 74 on a class 7 voucher and at 0
      // otherwise; the quantity of the line is added to it below.
      s.set(ho::SECUENCIA, (g == "73" || g == "74") && voucher_class() == 7 ? 1 : 0);
      hospitaliz.write_must();
    }
  }
  bool changed = false;
  const std::string d1 = r.str(fs::COD_DIAG_ESTAD(1));
  // The stay keeps the earliest entry and the latest exit of its vouchers. An earlier entry brings
  // its own diagnosis with it, while a later exit fills the exit diagnosis only if that is blank.
  if (entry_date < s.str(ho::FECHA_INGRESO)) {
    changed = true;
    s.put(ho::FECHA_INGRESO, entry_date);
    s.put(ho::HORA_INGRESO, voucher_time(fs::HORA_ATEN_ESTAD));
    if (!is_blank(d1)) s.put(ho::DIAG_INGRESO, d1);
  }
  if (exit_date > s.str(ho::FECHA_EGRESO)) {
    changed = true;
    s.put(ho::FECHA_EGRESO, exit_date);
    s.put(ho::HORA_EGRESO, voucher_time(fs::HORA_SALID_ESTAD));
    if (!is_blank(d1) && is_blank(s.get(ho::DIAG_EGRESO))) s.put(ho::DIAG_EGRESO, d1);
  }
  const std::pair<Field, Field> fill[] = {{ho::DIAG_INGRESO, fs::COD_DIAG_ESTAD(1)},
                                          {ho::DIAG_EGRESO, fs::COD_DIAG_ESTAD(1)},
                                          {ho::DIAG_COMPLICACION, fs::COD_DIAG_ESTAD(2)},
                                          {ho::DIAG_MUERTE, fs::DIAG_MUER_ESTAD}};
  // Only blank diagnoses are filled, so the first voucher that has one decides it.
  for (auto& [stay, voucher] : fill)
    if (is_blank(s.get(stay)) && !is_blank(r.get(voucher))) {
      changed = true;
      s.put(stay, r.get(voucher));
    }
  if (exit_state == "2" && is_blank(r.get(fs::DIAG_MUER_ESTAD))) finding("FALTA DIAGNOSTICO MUERTE");
  // The state is "1" or "2", so the comparison only lets it rise: once a voucher has set "2", a
  // later "1" does not undo it.
  if (exit_state > s.str(ho::ESTADO_SALIDA)) {
    changed = true;
    s.put(ho::ESTADO_SALIDA, exit_state);
  }
  const std::string cause = r.str(fs::CAUSA_ESTAD);
  if (cause > s.str(ho::CAUSA_EXTERNA)) {
    changed = true;
    s.put(ho::CAUSA_EXTERNA, cause);
  } else if (text_to_number(cause) > kZero) {
    s.put(ho::CAUSA_EXTERNA, cause);
  } else {
    s.put(ho::CAUSA_EXTERNA, "13");
  }
  s.put(ho::CIUDAD, h().get(nu::CIUDAD_NUM));
  if (rips_concept == 6) {
    changed = true;
    // Quantities add up over the vouchers of the stay: lines of 3 and 2 raise the count by 5. The
    // sum is held to four digits.
    s.set(ho::SECUENCIA, kept_in(whole_part(s.num(ho::SECUENCIA) + quantity(line)), 4, 0));
  }
  if (changed && made) hospitaliz.rewrite_must();
}

}  // namespace ips::routines::rips_service_files
