// rips-selection-services: the drug work file (one record per invoice,
// patient and drug, its lines summed, with the drug's description and
// checks), the returned-drug pass that turns it into medicine (AM) and supply
// (AT) lines or returned-drug findings, the private-patient invoices and the
// foreign-patient extra file.
#include "endpoints/48-rips-export-by-invoice-selection/rips-selection-services/run.h"

namespace ips::selection_services {

namespace pr = rec::sel_private;

namespace {

// Four digits of a quantity (hundreds to tenths) as "ZZZ.9": blank when
// they are zero, no sign.
std::string quantity_edit(const Decimal& q) {
  // Only the hundreds, tens, units and tenths survive, so the text is always five wide: 12.5 gives
  // " 12.5", and 1234 loses its thousands digit and gives "234.0".
  const Decimal shown = kept_in(q.abs(), 4, 1);
  return shown.is_zero() ? std::string(5, ' ') : edit(shown, "ZZZ.9");
}

}  // namespace

// Folds the line in hand into the drug work file. The first line of a key creates the record and
// fixes its type and descriptive texts; later lines add only their quantity and value, a missing
// authorization and the voucher of a return. The checks at the end run for new and merged lines
// alike and use the type the record holds.
void Run::drug_stage() {
  Record& a = articulos.rec;
  Record& d = drogas.rec;
  // A return may carry a negative value with a positive quantity. The sign is turned in the
  // voucher itself, so that both sums go down: 10 units for 5000 and a return of 4 for -2000 leave
  // 6 units and 3000, not 14 units.
  if (value(line) < Decimal() && quantity(line) > Decimal()) v().set(fs::CANT(line), -quantity(line));
  // Patient and drug are part of the key, so an invoice with several patients keeps their
  // quantities apart. The blanks pad the drug code to the width the key gives it.
  const std::string key = line_key + std::string(v().get(fs::ID_HISTORIA)) + procedure_code() + "     ";
  const std::string auth27(v().get(fs::NRO_AUTOR_ELAB));
  if (!drogas.read_by_key(key)) {
    d.initialize();
    d.put(dr::LLAVE, key);
    d.put(dr::AUTORIZACION, auth27.substr(0, 15));
    d.put(dr::NOMBRE, a.str(ma::ART_DESCRIPCION).substr(0, 30));
    d.put(dr::TIPO_ID, p().get(pa::TIPO_ID).substr(0, 2));
    const std::string unit_word = rips::unit_word(a.get(ma::ART_COD_UNIDAD));
    const std::string unit_short = unit_word.empty() ? a.str(ma::ART_UNIDAD) : unit_word.substr(0, 5);
    const std::string form_text = a.str(ma::ART_OTROS1);
    const std::string article_form = !blank_or_nul(form_text) ? form_text.substr(0, 15)
                                     : unit_word.empty()       ? a.str(ma::ART_UNIDAD)
                                                               : unit_word;
    auto atc_described = [&] {
      const std::string word = rips::form_word(a.get(ma::ART_COD_FORMA));
      d.put(dr::FORMA, !word.empty() ? word : atc.rec().str(rec::atc::FORMA).substr(0, 15));
      // Seven characters and eight blanks make up the fifteen of the field. When the ATC record
      // has no concentration, the article's own text is used.
      const std::string concentration = atc.rec().str(rec::atc::CONCENTRADO).substr(0, 7) + std::string(8, ' ');
      d.put(dr::CONCENTRACION, blank_or_nul(concentration) ? a.str(ma::ART_CONCENTRACION) : concentration);
    };
    // The type decides what follows: returned_drug_pass() sends "3" to the supply file, whose line
    // has no form, concentration or unit, so none are stored for it. Types "1" and "2" become
    // medicine lines.
    if (service_concept == 9) {
      d.put(dr::TIPO, "3");
    } else if (service_concept == 12) {
      d.put(dr::TIPO, "1");
      // With option 2 nothing is read here, and the texts come from the ATC record already in
      // memory. With other options a failed read falls back to the article's form and
      // concentration.
      if (drug_option == 2 || atc.read(atc_key)) {
        atc_described();
      } else {
        d.put(dr::FORMA, article_form);
        d.put(dr::CONCENTRACION, a.get(ma::ART_CONCENTRACION));
      }
      d.put(dr::UNIDAD, unit_short);
    } else {
      d.put(dr::TIPO, "2");
      d.put(dr::UNIDAD, unit_short);
      d.put(dr::FORMA, article_form);
      d.put(dr::CONCENTRACION, a.get(ma::ART_CONCENTRACION));
    }
    d.set(dr::CANTIDAD, quantity(line));
    d.set(dr::VALOR, value(line).rescaled(0));
    d.put(dr::ATC, drug_atc);
    // Keeps the voucher of the return, because returned_drug_pass() runs when no voucher is in
    // hand any more and needs it for its finding. A later return of the same key replaces it.
    d.put(dr::COMPROB_DEVOL, value(line) < Decimal() ? v().get(fs::LLAVE) : "");
    drogas.write_must();
  } else {
    if (is_blank(d.get(dr::AUTORIZACION)) && !is_blank(auth27)) d.put(dr::AUTORIZACION, auth27.substr(0, 15));
    d.set(dr::CANTIDAD, kept_in(d.num(dr::CANTIDAD) + quantity(line), 14, 2));
    d.set(dr::VALOR, kept_in(d.num(dr::VALOR) + value(line), 12, 0));
    if (value(line) < Decimal()) d.put(dr::COMPROB_DEVOL, v().get(fs::LLAVE));
    drogas.rewrite_must();
  }
  // Type "1" is looked up in the POS file only when that file is open; type "2" must have unit,
  // concentration and form. A finding does not stop the line from being exported.
  if (d.get(dr::TIPO) == "1") {
    const std::string plan_key = "PO" + procedure_code().substr(0, 11);
    if (pos.open && !pos.read(plan_key))
      finding(rips::message_with("MEDICAMENTO M1M2M3M4M5M6M NO EXISTE", "M1M2M3M4M5M6M", plan_key));
  } else if (d.get(dr::TIPO) == "2") {
    if (is_blank(d.get(dr::UNIDAD)) || is_blank(d.get(dr::CONCENTRACION)) || is_blank(d.get(dr::FORMA)))
      finding(rips::message_with("FALTAN DATOS MEDIC. NO POS M1M2M3M4M5M6M7M8M", "M1M2M3M4M5M6M7M8M",
                                 procedure_code() + "     "));
  }
}

// The identification of a drug line: the country code of a foreign patient
// first; a registry number ("RC") keeps at least its last ten digits, other
// digits lose their leading zeros, anything else stands.
namespace {
// The patient is read again by the identification in the record, since the drug lines are written
// after all vouchers and the patient in memory is another one. If both switches are on, the second
// replacement puts in the same code again and changes nothing.
std::string drug_identification(Run& run, Record& d) {
  std::string id = d.str(dr::ID_PACIENTE);
  if (run.pacientes.read_by_key(id))
    for (bool on : {run.foreign_only, run.extra_file})
      if (on && selection::foreign_patient(run.p().get(pa::TIPO_ID), run.p().get(pa::PAIS_ORIG)))
        id.replace(0, 3, run.p().get(pa::PAIS_ORIG));
  if (!all_digits(id)) return id;
  if (d.get(dr::TIPO_ID) == "RC") {
    // Only the first five of fifteen positions may lose a zero: "000000012345678" becomes "
    // 0012345678", where zeros_blanked() would also drop the two zeros before the 1.
    for (size_t i = 0; i < 5 && id[i] == '0'; ++i) id[i] = ' ';
    return id;
  }
  return zeros_blanked(id);
}
}  // namespace

// Writes the AT line of a type "3" record, with the same fields that other_service_line() gives a
// voucher line and the service type fixed at "1".
void Run::supply_line(Record& d) {
  rips::Line l;
  l.add(selection::lettered(d.str(dr::FACTURA), letter_rule), 7).add(provider, 12).add(d.get(dr::TIPO_ID), 2);
  l.add(drug_identification(*this, d), 15).add(d.get(dr::AUTORIZACION), 15).add("1");
  l.add(d.get(dr::CODIGO), 12).add(d.get(dr::NOMBRE), 30);
  const Decimal q = d.num(dr::CANTIDAD), total = d.num(dr::VALOR);
  l.add(quantity_edit(q));
  // A record can reach this point with a value but no quantity; the total then stands as the unit
  // value, which also avoids dividing by zero. Otherwise 10000 over 3 gives 3333.333, rounded to
  // 3333.33.
  const Decimal unit = q.is_zero() ? kept_in(total, 8, 0).rescaled(2) : Decimal::divide(total, q, 3).rounded(2);
  l.add(rips::decimal_blank_when_zero(unit.abs(), 8), 11).add(whole_blank_zero(total, 10), 10);
  write(servic, l.filled());
}

void Run::medicine_line(Record& d) {
  rips::Line l;
  l.add(selection::lettered(d.str(dr::FACTURA), letter_rule), 7).add(provider, 12).add(d.get(dr::TIPO_ID), 2);
  l.add(drug_identification(*this, d), 15).add(d.get(dr::AUTORIZACION), 15);
  // A type "2" drug is reported without its code, so its name, form, concentration and unit are
  // what describe it.
  l.add(d.get(dr::TIPO) == "2" ? "" : d.get(dr::CODIGO), 15).add(d.get(dr::TIPO), 1).add(d.get(dr::NOMBRE), 30);
  l.add(d.get(dr::FORMA), 15).add(d.get(dr::CONCENTRACION), 15).add(d.get(dr::UNIDAD), 5);
  const Decimal q = d.num(dr::CANTIDAD), total = d.num(dr::VALOR);
  l.add(quantity_edit(q));
  // Without a quantity the unit value is zero and prints blank, unlike supply_line(), which puts
  // the total there.
  const Decimal unit = q > Decimal() ? Decimal::divide(total, q, 3).rounded(2) : Decimal();
  l.add(rips::decimal_blank_when_zero(unit.abs(), 7), 10).add(whole_blank_zero(total, 10), 10);
  write(medic, l.filled(), 184);
}

// Has to run after the last voucher pass, because a return in a later class file can still change
// a sum. Reopening the work file for input reads it from its beginning.
void Run::returned_drug_pass() {
  drogas.close();
  drogas.open_input();
  Record& d = drogas.rec;
  while (drogas.next()) {
    const Decimal amount = d.num(dr::VALOR), q = d.num(dr::CANTIDAD);
    // A drug returned in full, such as 10 units for 5000 and -10 for -5000, leaves neither a line
    // nor a finding.
    if (amount.is_zero() && q.is_zero()) continue;
    // More returned than sold within the selection: the record goes to the findings in place of
    // the export files, even if only one of the two sums is negative.
    if (amount < Decimal() || q < Decimal()) {
      std::string text = rips::message_with("DEVOL. DROGA M1M2M3M4M5M6M7M8M PACI:P1P2P3P4P5P6P7P", "M1M2M3M4M5M6M7M8M",
                                            d.str(dr::CODIGO) + "     ");
      text = rips::message_with(text, "P1P2P3P4P5P6P7P", d.get(dr::ID_PACIENTE));
      // The text is twelve wide, eleven for the number and one for the sign: -1234567 gives "
      // 1,234,567-".
      const Decimal nine = kept_in(amount.abs(), 9, 0);
      const std::string edited =
          nine.is_zero() ? std::string(12, ' ') : edit(nine, "ZZZ,ZZZ,ZZ9") + (amount < Decimal() ? "-" : " ");
      selection::record_finding(incons, d.get(dr::COMPROB_DEVOL), d.get(dr::FACTURA), text, edited);
      continue;
    }
    if (d.get(dr::TIPO) == "3")
      supply_line(d);
    else
      medicine_line(d);
  }
  drogas.close();
}

// A private patient's invoice: its date and the whole pesos of every
// qualifying line.
void Run::private_patient() {
  // Returns and zero lines are left out, so they never lower the invoice's sum.
  if (!(value(line) > Decimal())) return;
  Record& r = particular.rec;
  const Decimal amount = value(line).rescaled(0);
  if (particular.read_by_key(line_key)) {
    r.set(pr::VALOR, kept_in(r.num(pr::VALOR) + amount, 12, 0));
    particular.rewrite_must();
    return;
  }
  // The date comes from the voucher that creates the record; later lines of the invoice leave it
  // alone. It is turned from year-month-day to day-month-year, 20240315 to 15032024.
  r.clear();
  r.put(pr::LLAVE, line_key);
  const std::string date(v().get(fs::FECHA));
  r.put(pr::FECHA, unsigned_image(date.substr(6, 2)) + unsigned_image(date.substr(4, 2)) +
                       unsigned_image(date.substr(0, 4)));
  r.put(pr::FACTURA, line_key);
  r.set(pr::VALOR, amount);
  particular.write_must();
}

void Run::extra_record() {
  // Unlike the RIPS lines, this record keeps the blanks that pad its fields.
  std::string record = "RIP,IPS,RIPS," + fit(v().get(fs::FECHA_SAL_ESTAD), 8) + ",NI/" +
                       unsigned_image(h().get(nu::NIT_NUM)) + "/" + fit(start, 8) + "," + fit(attention, 8) + "," +
                       fit(p().get(pa::TIPO_ID), 2) + "," + fit(p().get(pa::PAIS_ORIG), 3) + "," +
                       fit(p().get(pa::COD), 15);
  transactions_update(false);
  extra.write_line(fit(record, 500));
}

}  // namespace ips::selection_services
