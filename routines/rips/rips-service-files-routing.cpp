// rips-service-files-write: the routing of a service line to its writer, the rules
// that change it, and the procedure and drug lookups.

#include "routines/rips/rips-service-files-run.h"

namespace ips::routines::rips_service_files {

// ---- routing -------------------------------------------------------------------

void ServiceFilesRun::route() {
  // Cleared before any line is handled, so service_line() can take the copayment off once for this
  // voucher and not once per line.
  deducted = false;
  if (voucher_class() == 1 && !is_s(b.line_detail)) {
    line = 1;
    procedure_lookup();
    const std::string first = code(1).substr(0, 2);
    if (first == "99" || first == "XX") {
      // The package is reported through its first line at its total.
      rips_concept = 9;
      v().set(fs::VLR(1), voucher_total);
      other_service_line();
      return;
    }
    procedure_line();
    add_to_concept(4, cents(100), voucher_total);
    stay_update();
    return;
  }
  for (line = 1; line <= fs::kItemLines; ++line) service_line();
}

// Handles the line numbered in the member `line`. The lookup loads the article or procedure
// records, rules() picks rips_concept from them and calls the writer, and the amount is then added
// under that concept. rules() needs the records of this same line, so the order matters.
void ServiceFilesRun::service_line() {
  const int n = line;
  line_written = false;
  const int cl = voucher_class();
  // The value has to be set ahead of the amount test below, which would otherwise drop this
  // zero-valued line.
  if (listed_number(Request::setting("rips-special-client", ""), company_nit) && code(n) == fit("992901", 17) &&
      value(n).is_zero())
    v().set(fs::VLR(n), cents(100));
  // This stands before the test for an empty amount, so the first line takes the copayment off
  // even when it has no value itself. Classes 0, 4 and 5 are not reduced here.
  if (!deducted && cl != 0 && cl != 4 && cl != 5) {
    add_to_total(-copay());
    deducted = true;
  }
  if (cl == 1 && is_s(b.line_detail)) v().put(fs::ART(n), code(1));
  const Decimal amount = value(n);
  // A zero value ends the line here. A negative one passes only for class 0 or for a class 4
  // discount code: -500 on a class 2 line is ignored, while -500 on a class 4 line coded "XXC..."
  // goes on to class_4().
  if (!(amount > kZero || (amount < kZero && (cl == 0 || discount_code(cl, code(n)))))) return;
  if (cl == 0)
    drug_codes();
  else
    procedure_lookup();
  // rules() has no case for these classes and would leave rips_concept as an earlier line set it,
  // so the amount would be added under the wrong concept.
  if (cl > 7) return;  // no rule reports these classes, and nothing is counted
  rules();
  const Decimal q = quantity(n);
  // The value is read again instead of using `amount`, because drug_codes() may have added VAT to
  // it and class_4() sets a discount line to zero.
  add_to_concept(rips_concept, q.is_zero() ? cents(100) : q, value(n));
}

// Chooses the concept and the writer by voucher class. Within a class the first matching test
// wins, so special codes stand ahead of the wider groups that would also match them.
void ServiceFilesRun::rules() {
  const std::string c = code(line);
  const std::string group = c.substr(0, 2);
  switch (voucher_class()) {
    case 0: {
      const std::string rips_code = articulos.rec.str(ma::ART_CODIGO_RIPS);
      const bool np = rips_code == fit("NP", 12);
      const std::string form = articulos.rec.str(ma::ART_OTROS1).substr(0, 3);
      // Tested first because this code also begins with "PO" and could otherwise be reported as a
      // drug under concept 12.
      if (line_is("POM0704")) {
        rips_concept = 10;
        other_service_line();
      } else if ((group == "PO" && !np) || (group == "01" && form == "   ") || form == "PO ") {
        rips_concept = 12;
        drug_line();
      } else if (group == "LA") {
        rips_concept = 10;
        other_service_line();
      } else {
        // The condition groups as (group is "NP" or np) ? 13 : 9. A "PO" line whose article has
        // the RIPS code "NP" therefore gets 13, unless its form is "PO ", which was caught above.
        rips_concept = group == "NP" || np ? 13 : 9;
        drug_line();
      }
      return;
    }
    case 1:
      rips_concept = 2;
      procedure_line();
      return;
    case 2:
      if (procedure_is("M21471")) {
        rips_concept = 13;
        supply_set_up("SANGRE");
        other_service_line();
      } else {
        rips_concept = 2;
        procedure_line();
      }
      return;
    case 3:
      if (group == "**" || group == "XX" || group == "XM") {
        int stage = 9;
        if (company_is('b') && line_is("XX0010")) stage = 7;
        if (company_is('b') && line_is("XX0015")) stage = 6;
        if (company_is('c') && procedure_begins("MX")) {
          // The earlier procedure_lookup() filled only the procedure and tariff records.
          // drug_codes() loads the article that drug_line() follows, and replaces the procedure
          // description with the article's name.
          drug_codes();
          rips_concept = 9;
          drug_line();
        } else {
          rips_concept = stage;
          other_service_line();
        }
      } else if (company_is('c') && procedure_begins("MX")) {
        rips_concept = 9;
        drug_codes();
        drug_line();
      } else {
        rips_concept = 2;
        procedure_line();
      }
      return;
    case 4:
      class_4(c, group);
      return;
    case 5:
      // DIAGN comes from procedure_lookup(), which forces "S" on codes sorting below "87" when it
      // reads the catalogue and blanks the field when it does not. In neither case can this branch
      // be taken.
      if (!line_is("890303") && cups.rec.str(cu::DIAGN) == "N") {
        rips_concept = 2;
        procedure_line();
      } else if (procedure_begins("89") || (company_is('d') && procedure_begins("XX")) || procedure_begins("S4") ||
                 procedure_begins("F8") || (procedure_is("39145") && company_is('e'))) {
        rips_concept = 1;
        consultation_line();
      } else {
        rips_concept = 3;
        procedure_line();
      }
      return;
    case 6:
      rips_concept = 2;
      procedure_line();
      return;
    case 7:
      // These codes are tested ahead of the general "89" branch, so they count under concept 1
      // like consultations but are written as procedures.
      if (one_of(rtrim(c), {"892901", "898001", "898005", "898009", "898101", "898102", "898103", "898104", "898105",
                            "898196", "898107", "898110", "898111", "898112", "950101"}) &&
          line_is(rtrim(c))) {
        rips_concept = 1;
        procedure_line();
      } else if (procedure_begins("89") && cups.rec.str(cu::DIAGN) != "N") {
        rips_concept = 1;
        consultation_line();
      } else if (one_of(group, {"**", "XX", "XM", "A1", "A2", "A3", "A4", "A5", "T1", "T2", "T9"})) {
        rips_concept = 9;
        other_service_line();
      } else if (one_of(group, {"87", "88", "90", "91"})) {
        rips_concept = 2;
        procedure_line();
      } else {
        if (procedure_is("990204") && payer_is(Request::setting("rips-payer-g", ""), v().num(fs::NIT))) {
          rips_concept = 13;
          other_service_line();
        } else {
          rips_concept = 6;
          procedure_line();
        }
        // Runs after either writer above, so a "73" or "74" line updates the stay whichever of
        // concepts 13 and 6 it received.
        if (group == "73" || group == "74") stay_update();
      }
      return;
    default:
      return;
  }
}

// A discount line of other services: a code beginning with "*" or "X"
// with "C" in its third place, and a negative value.
bool ServiceFilesRun::discount_code(int voucher_class, const std::string& c) {
  return voucher_class == 4 && (c[0] == '*' || c[0] == 'X') && c[2] == 'C';
}

// Routes a class 4 line. `c` and `group` come from the code on the voucher line, while `pg` comes
// from the procedure code, and the two can differ; check which one a test uses before moving it.
void ServiceFilesRun::class_4(const std::string& c, const std::string& group) {
  if (value(line) < kZero) {
    // Only a discount line comes here negative.  Its whole units go to
    // the invoice's discounts (position 16; the caller adds them to the
    // copayment and the invoice amount); it is counted under supplies
    // without value, and no line is written for it.
    move_signed(b.negatives, sizeof b.negatives, 0,
                kept_in(read_signed(b.negatives, 12, 0) + whole_part(value(line)), 12, 0));
    // service_line() reads the value again after this returns, so zeroing it keeps the discount
    // from also being added to the concept. With -200 already in the negatives, a line of -150
    // leaves -350 there and adds 0 under concept 9.
    v().set(fs::VLR(line), kZero);
    rips_concept = 9;
    return;
  }
  if (procedure_is("939600") || procedure_is("903883")) {
    rips_concept = 13;
    supply_set_up("OXIGENO");
    other_service_line();
    return;
  }
  const std::string pg = procedure_code().substr(0, 2);
  // Company 'd' has its own complete set of rules and returns at the end of them, so a change
  // further down does not reach it.
  if (company_is('d')) {
    if (one_of(rtrim(c), {"XX890182", "XX890183", "XXAD0200", "XXAD0199", "XX890167", "XXE985114"}) &&
        line_is(rtrim(c))) {
      rips_concept = 2;
      procedure_line();
    } else if (one_of(group, {"89", "86", "67", "57"})) {
      rips_concept = 2;
      procedure_line();
    } else if (one_of(pg, {"S1", "S2", "FS", "F8", "10", "11", "12"})) {
      rips_concept = 6;
      other_service_line();
    } else if (procedure_is("S55117") || procedure_is("S55104") || pg == "MQ") {
      rips_concept = 9;
      other_service_line();
    } else {
      rips_concept = 2;
      procedure_line();
    }
    return;
  }
  // Must precede the test for a leading 'X', which would send "XX2100" to concept 9.
  if ((company_is('a') && line_is("XX2100")) || line_is("100100")) {
    rips_concept = 2;
    procedure_line();
  } else if (c[0] == '*' || c[0] == 'X') {
    if (procedure_is("XX40115") && company_is('e')) {
      rips_concept = 12;
      oxygen_drug_set_up();
      drug_line();
    } else {
      rips_concept = 9;
      // No article was read for this line, so the fields are filled from the procedure and the
      // other three blanked; otherwise they would keep what an earlier line left.
      articulos.rec.put(ma::ART_DESCRIPCION, cups.rec.str(cu::DESCRIP).substr(0, 50));
      for (const Field& f : {ma::ART_UNIDAD, ma::ART_OTROS1, ma::ART_REFERENCIA}) articulos.rec.put(f, "");
      other_service_line();
    }
  } else if (group == "25") {
    rips_concept = 2;
    procedure_line();
  } else if (one_of(pg, {"S1", "10", "11", "12"})) {
    // A stay: its other-services line updates the stay once.
    rips_concept = 6;
    other_service_line();
  } else if (pg == "S2" || procedure_is("DER")) {
    // For company 'e', "S22102" gives 7; the same code in another company gives 8.
    rips_concept =
        company_is('e') && one_of(rtrim(c), {"S22102", "S21100", "S22101", "S22103"}) && line_is(rtrim(c)) ? 7 : 8;
    other_service_line();
  } else if (line_is("997500")) {
    rips_concept = 2;
    procedure_line();
  } else if (procedure_is("S55117") || procedure_is("S55104") || pg == "MQ") {
    rips_concept = 9;
    other_service_line();
  } else if (one_of(pg, {"S3", "60", "81", "T3"}) || procedure_is("AMB")) {
    rips_concept = 14;
    other_service_line();
  } else if (company_is('c') && pg == "MX") {
    drug_codes();
    rips_concept = 9;
    drug_line();
  } else if (line_is("890102") || line_is("890303")) {
    // This and the "8906" test below have to come before the leading-digit test, which would
    // report such codes as procedures under concept 3.
    rips_concept = 1;
    consultation_line();
  } else if (company_is('a') && line_is("893801")) {
    rips_concept = 9;
    other_service_line();
  } else if (procedure_begins("8906")) {
    rips_concept = 7;
    other_service_line();
  } else if ((c[0] >= '0' && c[0] <= '9') || c[0] == 'C') {
    rips_concept = 3;
    procedure_line();
  } else {
    rips_concept = 9;
    other_service_line();
  }
}

// Fills the article record in memory for a line that is a supply but was looked up as a procedure.
// Only these four fields change; the rest of the record stays as it was.
void ServiceFilesRun::supply_set_up(std::string_view form) {
  Record& a = articulos.rec;
  a.put(ma::ART_DESCRIPCION, cups.rec.str(cu::DESCRIP).substr(0, 50));
  a.put(ma::ART_UNIDAD, "UNID ");
  a.put(ma::ART_OTROS1, form);
  a.put(ma::ART_REFERENCIA, "");
}

// Does by hand for this one code what drug_codes() does for an article: it sets the article, ATC
// and drug code fields before drug_line() is called. The ATC code is left as eleven blanks.
void ServiceFilesRun::oxygen_drug_set_up() {
  Record& a = articulos.rec;
  a.put(ma::ART_DESCRIPCION, cups.rec.str(cu::DESCRIP).substr(0, 50));
  atc.rec.put(rec::atc::FORMA, "UNIDAD");
  a.put(ma::ART_UNIDAD, "UNIDA");
  atc.rec.put(rec::atc::CONCENTRADO, "1LT");
  a.put(ma::ART_CONCENTRACION, "1LT");
  a.put(ma::ART_COD_UNIDAD, "P ");
  a.put(ma::ART_COD_FORMA, "");
  drug_atc = std::string(11, ' ');
  cups.rec.put(cu::LLAVE, b.drug_code_kind[0] == '3' ? fit(Request::setting("rips-oxygen-drug-code", ""), 10)
                                                     : std::string("V03AN01"));
}

// ---- lookups -------------------------------------------------------------------

void ServiceFilesRun::procedure_lookup() {
  Record& c = cups.rec;
  const std::string key = code(line).substr(0, 12);
  // The procedure catalogue is consulted only when ANO is above 1. A missing code is noted as a
  // finding and the work goes on, with the line's own code and a blank description that the tariff
  // table may fill.
  if (regcont.rec.whole(rec::regcont::ANO) > 1) {
    if (!cups.read_by_key(key)) {
      c.put(cu::LLAVE, key);
      c.put(cu::DESCRIP, "");
      finding("NO EXISTE CODIGO CUP");
    }
    // This is a text comparison: "39" and also "**" sort below "87" and get "S", while "89" and
    // "XX" keep what the record holds.
    if (key.substr(0, 2) < "87") c.put(cu::DIAGN, "S");
  } else {
    c.put(cu::LLAVE, key);
    c.put(cu::DESCRIP, "");
    c.put(cu::DIAGN, "");
  }
  Record& t = tablas.rec;
  // The tariff key is the tariff, one digit of the class and the code, in that order.
  const std::string tkey = v().str(fs::TARIF) + std::string(1, as_digit(v().get(fs::CL)[0])) + key;
  if (!tablas.read_by_key(tkey)) {
    t.put(ta::LLAVE, tkey);
    t.put(ta::DESCRIPTAB, "");
    t.put(ta::CODRIPSTAB, "");
  }
  const std::string alternate = t.str(ta::CODRIPSTAB);
  // A blank description means the catalogue gave nothing usable, so both description and code come
  // from the tariff entry, its alternate code first.
  if (is_blank(c.get(cu::DESCRIP))) {
    c.put(cu::DESCRIP, t.get(ta::DESCRIPTAB));
    c.put(cu::LLAVE, is_blank(alternate) ? t.str(ta::CODSERTAB) : alternate);
  }
  // With this option on, the alternate code wins even when the catalogue did have the procedure.
  if (is_s(b.tariff_code) && !is_blank(alternate)) c.put(cu::LLAVE, alternate);
  std::string d = c.str(cu::DESCRIP);
  for (char& ch : d)
    if (ch == '+' || ch == ',' || ch == '*' || ch == '/' || ch == '"') ch = ' ';
  c.put(cu::DESCRIP, d);
}

// The article of a pharmacy line, its ATC code, its drug code for the
// medicines file and its VAT.
void ServiceFilesRun::drug_codes() {
  Record& a = articulos.rec;
  const int n = line;
  const std::string c = code(n);
  const std::string group = c.substr(0, 2);
  a.initialize();
  a.put(ma::ART_TIPO, "0");
  // The key is built from the line's code: "POM0704" gives group "PO" and number "M0704", while a
  // code from another group is put whole into the number under "PO". `group` still holds the
  // line's own first two characters, and the code choice below relies on that.
  if (one_of(group, {"PO", "MQ", "NP"})) {
    a.put(ma::ART_GRUPO, group);
    a.put(ma::ART_NUMERO, c.substr(2, 13));
  } else {
    a.put(ma::ART_GRUPO, "PO");
    a.put(ma::ART_NUMERO, c.substr(0, 13));
  }
  a.put(ma::ART_CLASE, c.substr(15, 2));
  if (!articulos.read()) {
    // The key is saved first because initialize() wipes it. The missing article then carries its
    // key and the voucher's NRO as its description.
    const std::string key = a.str(ma::ART_CODIGO);
    a.initialize();
    a.put(ma::ART_CODIGO, key);
    a.put(ma::ART_DESCRIPCION, key + "      " + v().str(fs::NRO));
  }
  std::string name = a.str(ma::ART_DESCRIPCION);
  for (char& ch : name)
    if (ch == '+' || ch == ',' || ch == '*' || ch == '/' || ch == '"') ch = ' ';
  a.put(ma::ART_DESCRIPCION, name);
  cups.rec.put(cu::DESCRIP, name);

  drug_atc = std::string(11, ' ');
  atc.rec.put(rec::atc::CONCENTRADO, "");
  DrugEquivalenceBlock e;
  e.set_server(str(b.server, 30));
  e.set_drug(a.str(ma::ART_NUMERO).substr(0, 11));
  DRUG_EQUIVALENCE_LOOKUP(req, e);
  // A positive return code ends the run of this line by exception, before the drug code and VAT
  // are set.
  if (text_to_number(e.return_code()) > kZero) {
    std::string code2 = e.return_code();
    code2[1] = as_digit(code2[1]);
    throw Stop{code2, e.message_text()};
  }
  drug_atc = e.equivalent_code();
  // Without an equivalent code, a "PO" article falls back on characters 5 to 15 of its reference;
  // other groups keep the blank.
  if (blank_or_nul(drug_atc) && group == "PO") drug_atc = a.str(ma::ART_REFERENCIA).substr(4, 11);

  const char kind = b.drug_code_kind[0];
  const std::string number = a.str(ma::ART_NUMERO).substr(0, 12);
  const std::string rips_code = a.str(ma::ART_CODIGO_RIPS);
  Record& cu_ = cups.rec;
  if (group == "PO" && kind == '1') {
    cu_.put(cu::LLAVE, company_is('j') || is_blank(rips_code) ? number : rips_code);
  } else if (group == "PO" && kind == '2') {
    if (!is_blank(drug_atc)) {
      // A known ATC code is cut to 7 or 9 characters by option. An unknown one gives the article's
      // RIPS code, or "NEXATC" when that is blank.
      if (atc.read_by_key(drug_atc))
        cu_.put(cu::LLAVE, atc.rec.str(rec::atc::CODIGO).substr(0, is_s(b.atc_short) ? 7 : 9));
      else
        cu_.put(cu::LLAVE, is_blank(rips_code) ? std::string("NEXATC") : rips_code);
    } else {
      cu_.put(cu::LLAVE, is_blank(rips_code) ? number : rips_code);
    }
  } else if (kind == '3') {
    cu_.put(cu::LLAVE, national_code());
  } else if (group != "PO") {
    cu_.put(cu::LLAVE, c.substr(0, 12));
  }

  // VAT: an article of an unknown class carries none.
  vat_rate = kZero;
  const std::string vat_class = a.str(ma::ART_IVA);
  if (vat_class == "1" || vat_class == "2" || vat_class == "3") {
    vat_rate = usuarios.rec.num(us::TARIFA_IVA(vat_class[0] - '0'));
    if (vat_rate.is_zero()) a.put(ma::ART_IVA, "0");
  }
  // VAT is rounded to whole units and written into the line: 10000 at a rate of 19 becomes 11900.
  // A second call for the same line would add VAT again, so drug_codes() must run once per line.
  // Negative lines are left as they are.
  if (value(n) > kZero && vat_rate > kZero) {
    const Decimal vat = kept_in((Decimal::divide(value(n) * vat_rate, Decimal::whole(100), 4)).rounded(0), 9, 0);
    v().set(fs::VLR(n), value(n) + vat);
  }
}

// The CUM of the article: the first batch of its own (another article's
// batch gives nothing), else the article's own code.
std::string ServiceFilesRun::national_code() {
  Record& a = articulos.rec;
  Record& l = lote.rec;
  const std::string cum = a.str(ma::ART_CODIGO_CUM).substr(0, 12);
  l.clear();
  l.put(rec::lote_farm::ARTICULO, a.get(ma::ART_CODIGO));
  // The search stops at the first key equal to or above the article, which may belong to the next
  // article, so the article is compared before the batch is used.
  if (lote.start(1, Relation::GreaterEqual) && lote.next() &&
      l.get(rec::lote_farm::ARTICULO) == a.get(ma::ART_CODIGO)) {
    const std::string batch = l.str(rec::lote_farm::PRODUCTO);
    // A batch code that is blank or fifteen zeros counts as not filled in, and the article's own
    // code is used.
    if (is_blank(batch) || batch == std::string(15, '0')) return cum;
    return batch.substr(0, 12);
  }
  // Clears the record so that another article's batch does not stay in it.
  l.clear();
  const std::string whole = a.str(ma::ART_CODIGO_CUM);
  return is_blank(whole) ? std::string("NEXCUM") : cum;
}

}  // namespace ips::routines::rips_service_files
