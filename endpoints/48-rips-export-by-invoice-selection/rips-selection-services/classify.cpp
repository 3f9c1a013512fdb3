// rips-selection-services: the classification of a service line (its
// service concept and the stage that writes it), the identification of what
// it bills (the article and its drug code and VAT, or the procedure with the
// catalogue and tariff lookups), and the transactions work-file update with
// the line's concept totals.
#include "endpoints/48-rips-export-by-invoice-selection/rips-selection-services/run.h"
#include "routines/rips/drug-equivalence-lookup.h"
#include "routines/rips/patient-prior-invoices-ca-consult-diagnoses.h"

namespace ips::selection_services {

namespace ta = rec::tablas;
namespace lo = rec::lote_farm;
namespace tr = rec::sel_trans;

// Identification comes before the switch, since the cases read the article or procedure record it
// loads. The transactions update runs even for a line that was not routed, so its invoice is still
// marked.
void Run::classify() {
  routed = false;
  if (prefix() == "E" || prefix() == "C") private_patient();
  // A line of zero value is neither identified nor routed unless zero_lines is set.
  if (!value(line).is_zero() || zero_lines) {
    const int cl = voucher_class();
    if (cl == 0)
      article_identification();
    else
      procedure_identification();
    const std::string c = code(line), g = group(line);
    // The concept is set before the stage runs, so the stage can read it, and routed later lets
    // transactions_update add the amounts.
    auto route = [&](int k, void (Run::*stage)()) {
      service_concept = k;
      routed = true;
      (this->*stage)();
    };
    switch (cl) {
      case 0: {
        const std::string form = articulos.rec.str(ma::ART_OTROS1).substr(0, 3);
        const bool np = articulos.rec.get(ma::ART_CODIGO_RIPS) == fit("NP", 12);
        // The order decides: a form of "PO " gives concept 12 even for an NP article, while a PO
        // article marked NP with another form falls through to 13.
        if ((g == "PO" && !np) || (g == "01" && form == "   ") || form == "PO ")
          route(12, &Run::drug_stage);
        else if (g == "LA")
          route(10, &Run::other_service_line);
        else if (g == "NP" || np)
          route(13, &Run::drug_stage);
        else
          route(9, &Run::drug_stage);
        break;
      }
      case 2:
        if (procedure_begins("91"))
          route(13, &Run::other_service_line);
        else
          route(2, &Run::procedure_line);
        break;
      case 3:
        if (g == "**" || g == "XX" || g == "XM") {
          if (special_1 && line_is("XX0010"))
            route(7, &Run::other_service_line);
          else if (special_1 && line_is("XX0015"))
            route(6, &Run::other_service_line);
          else
            route(9, &Run::other_service_line);
        } else {
          route(2, &Run::procedure_line);
        }
        break;
      case 4:
        // The tests go from particular to general. Placed earlier, the digit test near the end
        // would take a line coded 939600 to concept 3 instead of 13.
        if (procedure_is("939600")) {
          route(13, &Run::other_service_line);
        } else if (c[0] == '*' || c[0] == 'X') {
          // A negative line with C as its third character is set to zero and left unrouted, so it
          // adds to no concept.
          if (value(line) < Decimal() && c[2] == 'C')
            v().set(fs::VLR(line), Decimal(0, 2));
          else
            route(special_2 ? 6 : 7, &Run::other_service_line);
        } else if (g == "25") {
          route(2, &Run::procedure_line);
        } else if (procedure_begins("91") || procedure_is("SANGRE")) {
          route(10, &Run::other_service_line);
        } else if (procedure_begins("S1")) {
          route(6, &Run::other_service_line);
        } else if (procedure_begins("S2") || procedure_is("DER")) {
          route(8, &Run::other_service_line);
        } else if (procedure_is("S55117") || procedure_is("S55104") || procedure_begins("MQ")) {
          route(9, &Run::other_service_line);
        } else if (procedure_begins("S3") || procedure_is("AMB")) {
          route(14, &Run::other_service_line);
        } else if (procedure_code().substr(0, 2) == "89" && procedure_code().substr(2, 2) == "06") {
          route(7, &Run::other_service_line);
        } else if ((c[0] >= '0' && c[0] <= '9') || c[0] == 'C') {
          route(3, &Run::procedure_line);
        } else {
          route(9, &Run::other_service_line);
        }
        break;
      case 5:
        // A procedure that needs no diagnosis goes to concept 2 before the consultation test, even
        // when its code begins with 89.
        if (cups.rec.get(cu::DIAGN) == "N")
          route(2, &Run::procedure_line);
        else if (procedure_begins("89") || procedure_begins("F8"))
          route(1, &Run::consultation_line);
        else
          route(3, &Run::procedure_line);
        break;
      case 6:
        route(2, &Run::procedure_line);
        break;
      case 7:
        if (procedure_begins("89") && cups.rec.get(cu::DIAGN) != "N") {
          route(1, &Run::consultation_line);
        } else if (one_of(g, {"**", "XX", "XM", "A1", "A2", "A3", "A4", "A5", "T1", "T2", "T9"})) {
          route(special_2 ? 6 : 7, &Run::other_service_line);
        } else if (one_of(g, {"87", "88", "90", "91"})) {
          route(2, &Run::procedure_line);
        } else {
          route(5, &Run::procedure_line);
          // The stay is updated after the procedure line, and only for groups 73 and 74.
          if (g == "73" || g == "74") stay_update();
        }
        break;
      // Other classes, class 1 among them, are identified but not routed here; their invoice is
      // still marked below.
      default:
        break;
    }
  }
  // With '1' the update leaves the first mark alone and sets only the second.
  line_mark = '1';
  transactions_update(routed);
}

// ---- the article ---------------------------------------------------------------------

void Run::article_identification() {
  Record& a = articulos.rec;
  const std::string c = code(line), g = c.substr(0, 2);
  std::string key;
  // The three forms of key are all 18 characters. The last one puts PO before the group and drops
  // positions 14 and 15 of the code to make room: LA000000123450001 becomes 0POLA0000001234501.
  if (special_4 && attention.substr(0, 4) == "2001" && control.num(rec::regcont::ANO_CONTROL) == Decimal::whole(2002))
    key = "0" + c.substr(0, 15) + "  ";
  else if (g == "PO" || g == "MQ" || g == "NP")
    key = "0" + c.substr(0, 15) + c.substr(15, 2);
  else
    key = "0PO" + g + c.substr(2, 11) + c.substr(15, 2);
  // An article not on file raises no finding. Its record is blanked except for the alternate code
  // and the bytes from 7145 on, and the description names the key and part of the voucher key so
  // the line can be traced.
  if (!articulos.read_by_key(key)) {
    const std::string kept = a.str(ma::ART_CODIGO_ALT);
    const std::string tail(a.bytes().substr(7145));
    a.initialize();
    a.put(ma::ART_CODIGO, key);
    a.put(ma::ART_CODIGO_ALT, kept);
    a.put(7145, static_cast<uint32_t>(tail.size()), tail);
    a.put(ma::ART_DESCRIPCION, key + " COMP:" + std::string(v().get(fs::LLAVE).substr(3, 6)));
  }
  std::string name = a.str(ma::ART_DESCRIPCION);
  clean_text(name);
  a.put(ma::ART_DESCRIPCION, name);
  // The procedure record carries the article's name, and below its drug code, so both kinds of
  // line leave their name and code in one place.
  cups.rec.put(cu::DESCRIP, name);

  routines::DrugEquivalenceBlock eq;
  eq.set_server(req.server_name(30).field());
  move_text(eq.directory, sizeof eq.directory, "\\" + std::string(req.company_dir()));
  move_text(eq.code, 2, "");
  eq.set_drug(key.substr(3, 13));
  routines::DRUG_EQUIVALENCE_LOOKUP(req, eq);
  if (eq.return_code() > "0 ") req.fail("KQ-2", eq.return_code(), "drug-equivalence-lookup");
  atc_key = eq.equivalent_code();
  // Only group PO falls back to the article's reference when the lookup gives no equivalent.
  if (blank_or_nul(atc_key) && g == "PO") atc_key = std::string(a.get(ma::ART_REFERENCIA).substr(4, 11));
  drug_atc = atc_key;  // the drug work record's ATC code unless the option sets its own

  const std::string number12 = key.substr(3, 12);
  const std::string plan = a.str(ma::ART_CODIGO_RIPS);
  auto plan_or = [&](const std::string& other) { return !is_blank(plan) ? plan : other; };
  std::string drug_code = fit("", 12);  // no code for an option without one
  // The product of the article's first batch is preferred, then the article's CUM code when that
  // product is blank or zeros. NEXCUM appears only when no batch can be looked up and the CUM code
  // is blank.
  auto batch_code = [&]() {
    const std::string cum = a.str(ma::ART_CODIGO_CUM);
    lotes.rec().clear();
    lotes.rec().put(lo::ARTICULO, key);
    if (!lotes.open || !lotes.file.start(1, Relation::Equal)) return is_blank(cum) ? fit("NEXCUM", 12) : cum.substr(0, 12);
    if (!lotes.file.next()) return cum.substr(0, 12);
    const std::string batch = lotes.rec().str(lo::PRODUCTO);
    return is_blank(batch) || batch == "000000000000000" ? cum.substr(0, 12) : batch.substr(0, 12);
  };
  if (g == "PO") {
    if (drug_option == 1) {
      drug_atc = std::string(11, ' ');
      // Option 1 sends no ATC code. With special_3 the article's number is used even when the
      // article has a RIPS code.
      drug_code = special_3 ? number12 : plan_or(number12);
    } else if (drug_option == 2) {
      if (is_blank(atc_key)) {
        drug_code = plan_or(number12);
      } else if (atc.read(atc_key)) {
        // An ATC code found gives its first nine characters padded to 12. One not in the catalogue
        // gives the article's RIPS code or NEXATC, and drug_atc keeps the key that was looked up.
        drug_code = atc.rec().str(rec::atc::CODIGO).substr(0, 9) + "   ";
        drug_atc = atc.rec().str(rec::atc::CODIGO);
      } else {
        drug_code = plan_or(fit("NEXATC", 12));
      }
    } else if (drug_option == 3) {
      drug_code = batch_code();
    }
  } else {
    // Groups other than PO take the batch code under option 3, otherwise the first 12 characters
    // of the line's own code.
    drug_code = drug_option == 3 ? batch_code() : c.substr(0, 12);
  }
  cups.rec.put(cu::LLAVE, drug_code);

  // The line's VAT at the company rate of the article's class.
  Decimal rate;
  const char vat = a.get(ma::ART_IVA)[0];
  if (vat >= '1' && vat <= '3') rate = req.company().num(rec::usuarios::TARIFA_IVA(vat - '0')).abs();
  // VAT is rounded to a whole amount before it is added, and a class outside 1 to 3 has rate zero.
  // A line of 1030.00 at 19 gives 195.70, so 196, and becomes 1226.00.
  const Decimal vat_whole = kept_in(Decimal::divide(value(line) * rate, Decimal::whole(100), 3).rounded(0), 9, 0);
  // The voucher's own line value is replaced, so the stages and the concept totals see it with
  // VAT. Running this twice on one line would add the VAT twice.
  v().set(fs::VLR(line), kept_in(value(line) + vat_whole, 14, 2));
}

// ---- the procedure -------------------------------------------------------------------

void Run::procedure_identification() {
  Record& c = cups.rec;
  if (control.num(rec::regcont::ANO).to_int() < 2) {
    // The plain path: the tariff table names the procedure.
    c.put(cu::DESCRIP, "");
    // A blank is not "N", so the diagnosis rule applies to procedures on this path.
    c.put(cu::DIAGN, " ");
    tariff_lookup();
    return;
  }
  const std::string key = code(line).substr(0, 12);
  if (!cups.read_by_key(key)) {
    // The blank description makes tariff_lookup supply the name, and the code with it.
    c.put(cu::DESCRIP, "");
    finding(rips::message_with("NO EXISTE CODIGO CUP"));
  }
  if (special_2) {
    // Overrides the catalogue, so a diagnosis is required whatever the procedure's record says.
    c.put(cu::DIAGN, "S");
    if (is_blank(v().get(fs::COD_DIAG_ESTAD(1))) && one_of(prefix(), {"P", "A", "T"})) {
      routines::PriorConsultationBlock b;
      b.set_server(req.server_name(30).field());
      b.set_directory("\\" + std::string(req.company_dir()));
      move_text(b.code, 2, "");
      b.set_invoice(v().get(fs::FACTURA));
      b.set_patient(v().get(fs::ID_HISTORIA));
      b.set_diagnoses("", "", "", v().get(fs::TIP_DIAG_ESTAD));
      routines::PATIENT_PRIOR_INVOICES_CA(req, b);
      // The three diagnoses are replaced together, and only when the prior consultation has a
      // first one; otherwise the voucher keeps its own.
      if (b.diagnosis(0) != "    ")
        for (int d = 0; d < 3; ++d) v().put(fs::COD_DIAG_ESTAD(d + 1), b.diagnosis(d));
      v().put(fs::TIP_DIAG_ESTAD, b.diagnosis_type());
      if (b.return_code() > "0 ") req.fail("KQ-2", b.return_code(), "patient-prior-invoices-CA");
    }
  } else if (procedure_code().substr(0, 2) < std::string("87")) {
    // Codes are compared as text by their first two characters: 86 is made to require a diagnosis,
    // 89 keeps what the catalogue says.
    c.put(cu::DIAGN, "S");
  }
  tariff_lookup();
}

void Run::tariff_lookup() {
  Record& c = cups.rec;
  Record& t = tablas.rec();
  // The key is the tariff, one digit of the class and 12 characters of the code. The code
  // therefore starts at offset 3, which is where the fallback below cuts it out again.
  const std::string key = std::string(v().get(fs::TARIF)) + std::string(1, as_digit(v().get(fs::CL)[0])) +
                          code(line).substr(0, 12);
  if (!tablas.read(key)) {
    // Blanked so that the name and code of an earlier line's tariff are not taken for this one.
    t.put(ta::DESCRIPTAB, "");
    t.put(ta::CODRIPSTAB, "");
  }
  // The tariff names the procedure only when the catalogue did not. In that case its alternate
  // code, if filled, also replaces the procedure code.
  if (is_blank(c.get(cu::DESCRIP))) {
    c.put(cu::DESCRIP, t.get(ta::DESCRIPTAB));
    const std::string alternate = t.str(ta::CODRIPSTAB);
    c.put(cu::LLAVE, !is_blank(alternate) ? alternate + " " : key.substr(3, 12));
  }
  std::string description = c.str(cu::DESCRIP);
  clean_text(description);
  c.put(cu::DESCRIP, description);
}

// ---- the transactions work file ---------------------------------------------------------

// Marks the invoice of the line in the transactions work file, and adds a
// routed line's quantity (1 when zero) and whole value to its concept.
void Run::transactions_update(bool add) {
  if (!trans_open) return;
  Record& r = trans.rec;
  r.initialize();
  // An invoice absent from the work file is left out: no record is created for it.
  if (!trans.read_by_key(line_key)) return;
  if (line_mark == '0') r.put(tr::MARCA1, "S");
  // The selection's control step skips records without this second mark, and asks for the first
  // one only under one country prefix.
  r.put(tr::MARCA2, "S");
  // The range test keeps the concept number inside the record's table of totals.
  if (add && service_concept >= 1 && service_concept <= tr::kConcepts) {
    const bool one = voucher_class() == 1;
    // A class 1 voucher counts as one unit of voucher_total instead of the line's own figures.
    // Decimal(100, 2) is 1.00, also used for a line without quantity.
    const Decimal q = one ? Decimal(100, 2) : quantity(line).is_zero() ? Decimal(100, 2) : quantity(line);
    const Decimal amount = (one ? voucher_total : value(line)).rescaled(0);
    r.set(tr::CANT_CONCEPTO(service_concept), kept_in(r.num(tr::CANT_CONCEPTO(service_concept)) + q, 8, 2));
    r.set(tr::VLR_CONCEPTO(service_concept), kept_in(r.num(tr::VLR_CONCEPTO(service_concept)) + amount, 12, 0));
  }
  trans.rewrite_must();
}

}  // namespace ips::selection_services
