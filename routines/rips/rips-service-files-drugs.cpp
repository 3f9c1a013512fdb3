// rips-service-files-write: the drug work records of an invoice, and the medicine
// (AM) and supply (AT) lines they give at its end.

#include "routines/rips/rips-service-files-run.h"

namespace ips::routines::rips_service_files {

// ---- drugs ---------------------------------------------------------------------

std::string ServiceFilesRun::form_word() {
  // The article's form code goes first; a code outside the table falls back on the ATC record as
  // it stands at the call, since nothing is read here.
  const std::string w = rips::form_word(articulos.rec.get(ma::ART_COD_FORMA));
  return !w.empty() ? w : atc.rec.str(rec::atc::FORMA).substr(0, 15);
}

std::string ServiceFilesRun::unit_word() {
  const std::string w = rips::unit_word(articulos.rec.get(ma::ART_COD_UNIDAD));
  return !w.empty() ? w : articulos.rec.str(ma::ART_UNIDAD);
}

// Gathers voucher lines into one work record per key: the first line creates it with its
// descriptive fields, later ones add quantity and value. Either way drug_checks then looks at the
// record just stored, and drug_read_back turns the records into export lines at the end of the
// invoice.
void ServiceFilesRun::drug_line() {
  const int n = line;
  Record& r = v();
  Record& a = articulos.rec;
  Record& d = droga.rec;
  d.initialize();
  d.put(dr::COMPROBANTE, "   000000");
  d.put(dr::FACTURA, invoice_key);
  d.put(dr::ID_PACIENTE, patient());
  d.put(dr::COD_DROGA, rips_concept == 9 ? code(n).substr(2, 15) : procedure_code());
  d.put(dr::COD_ARTICULO, a.get(ma::ART_REFERENCIA));
  // Gives the quantity the sign of the value in the voucher's record area: value -5000 with
  // quantity 2 becomes quantity -2, so that a reversal lowers both sums.
  if (value(n) < kZero && quantity(n) > kZero) r.set(fs::CANT(n), -quantity(n));
  if (!droga.read()) {
    // The key must be saved before initialize wipes it; the other fields then start afresh,
    // whatever the failed read left.
    const std::string key(d.get(dr::LLAVE));
    d.initialize();
    d.put(dr::LLAVE, key);
    d.put(dr::COMPROBANTE, "   000000");
    d.put(dr::AUTORIZACION, authorization());
    d.put(dr::DESCRIPCION, a.str(ma::ART_DESCRIPCION).substr(0, 30));
    read_patient(patient());
    d.put(dr::TIPO_ID, p().str(pa::TIPO_ID).substr(0, 2));
    const std::string form_text = a.str(ma::ART_OTROS1);
    const std::string concentration = a.str(ma::ART_CONCENTRACION);
    // Evaluated where it is called, so it sees the ATC record read by the branch conditions below.
    // A blank ATC concentration gives way to the article's.
    auto atc_concentration = [&] {
      const std::string c = atc.rec.str(rec::atc::CONCENTRADO).substr(0, 7);
      return blank_or_nul(c) ? concentration : c;
    };
    // MARCA set here steers the later steps: drug_read_back sends 3 to supply_line and 1 or 2 to
    // medicine_line, and drug_checks tests 1 against a catalogue and 2 for missing descriptions.
    if (rips_concept == 9) {
      d.set(dr::MARCA, 3);
    } else if (rips_concept == 12) {
      d.set(dr::MARCA, 1);
      if (is_s(b.pos_detail)) {
        if (b.drug_code_kind[0] == '2') {
          d.put(dr::FORMA, form_word());
          d.put(dr::CONCENTRACION, atc_concentration());
        } else if (is_blank(drug_atc)) {
          d.put(dr::FORMA, a.str(ma::ART_UNIDAD));
          d.put(dr::CONCENTRACION, concentration);
        } else if (!atc.read_by_key(drug_atc)) {
          // The ATC code has no record here, so the article's own text serves, with the unit word
          // when that text is empty.
          d.put(dr::FORMA, blank_or_nul(form_text) ? unit_word() : form_text.substr(0, 15));
          d.put(dr::CONCENTRACION, concentration);
        } else {
          d.put(dr::FORMA, form_word());
          d.put(dr::CONCENTRACION, atc_concentration());
        }
        d.put(dr::UNIDAD, unit_word());
      }
    } else {
      d.set(dr::MARCA, 2);
      d.put(dr::UNIDAD, unit_word());
      d.put(dr::FORMA, blank_or_nul(form_text) ? unit_word() : form_text.substr(0, 15));
      d.put(dr::CONCENTRACION, concentration);
    }
    // Placed after the branches because it overrides them: for this company the ATC fields are
    // taken even when blank.
    if (company_is('i') && b.drug_code_kind[0] == '2' && rips_concept == 12) {
      d.put(dr::CONCENTRACION, atc.rec.str(rec::atc::CONCENTRADO).substr(0, 7));
      d.put(dr::FORMA, atc.rec.str(rec::atc::FORMA).substr(0, 15));
    }
    d.set(dr::CANTIDAD, quantity(n));
    d.set(dr::VALOR, kept_in(whole_part(value(n)), 12, 0));
    // A negative line leaves its voucher key on the record in place of the zeros; a later negative
    // line replaces it.
    if (value(n) < kZero) d.put(dr::COMPROBANTE, r.get(fs::LLAVE));
    d.put(dr::NUMERO, is_s(b.no_batch_key) ? std::string(9, ' ') : r.str(fs::LOTE_TARVEXO(n)));
    d.put(dr::MARCA_207, r.get(fs::TIPO_DR));
    droga.write_must();
  } else {
    // The first authorization found is kept; a later voucher only fills a blank one.
    if (is_blank(d.get(dr::AUTORIZACION)) && !is_blank(r.get(fs::NRO_AUTOR_ELAB)))
      d.put(dr::AUTORIZACION, r.str(fs::NRO_AUTOR_ELAB).substr(0, 15));
    d.set(dr::CANTIDAD, kept_in(d.num(dr::CANTIDAD) + quantity(n), 14, 2));
    // Decimals are cut from the sum at each line: 1000 plus 250.75 is stored as 1250.
    d.set(dr::VALOR, kept_in(whole_part(d.num(dr::VALOR) + value(n)), 12, 0));
    if (value(n) < kZero) d.put(dr::COMPROBANTE, r.get(fs::LLAVE));
    droga.rewrite_must();
  }
  drug_checks();
}

void ServiceFilesRun::drug_checks() {
  Record& d = droga.rec;
  // The copayment leaves the total once, at the first drug line checked while the flag is down,
  // however many lines follow.
  if (!deducted) {
    add_to_total(-copay());
    deducted = true;
  }
  const long long type = d.whole(dr::MARCA);
  const std::string drug = d.str(dr::COD_DROGA);
  if (type == 1) {
    const char kind = b.drug_code_kind[0];
    if (kind == '1') {
      // Two letters and eleven characters make the 13 of the message's placeholder, so the whole
      // key is shown.
      const std::string key = "PO" + drug.substr(0, 11);
      if (!pos.read_by_key(key))
        finding(rips::message_with("MED.(Archivo Pos)M1M2M3M4M5M6M NO EXISTE", "M1M2M3M4M5M6M", key));
    } else if (kind == '2') {
      if (!is_blank(drug_atc) && !atc.read_by_key(drug_atc))
        finding(rips::message_with("MED.(Archivo ATC)M1M2M3M4M5M6M NO EXISTE", "M1M2M3M4M5M6M", drug_atc + "  "));
    } else if (kind == '3' && usuarios.rec.str(us::MANEJA_LOTES) == "S") {
      if (!lote.read_by_key(unsigned_image(v().get(fs::LOTE_TARVEXO(line))))) {
        lote.rec.clear();
        finding(rips::message_with("MED.(Archivo CUM)M1M2M3M4M5M6M NO EXISTE", "M1M2M3M4M5M6M",
                                   lote.rec.str(rec::lote_farm::PRODUCTO).substr(0, 13)));
      }
    }
  }
  if (type == 2 && (is_blank(d.get(dr::UNIDAD)) || is_blank(d.get(dr::CONCENTRACION)) || is_blank(d.get(dr::FORMA))))
    finding(rips::message_with("FALTAN DATOS MEDIC. NO POS M1M2M3M4M5M6M7M8M", "M1M2M3M4M5M6M7M8M", drug));
  if (company_is('a') || company_is('h')) {
    const Decimal q = d.num(dr::CANTIDAD);
    Decimal unit_whole;
    // The unit value: seven whole digits and five decimals.
    if (q > kZero) unit_whole = kept_in(Decimal::divide(d.num(dr::VALOR).abs(), q, 5), 12, 5).rescaled(0);
    // The value must be rebuilt from a whole unit value: 1000 for 3 units gives 333, and 333 * 3 =
    // 999 raises the finding, while 999 for 3 passes. Without a positive quantity the unit is
    // zero, so any value other than zero raises it.
    const Decimal again = kept_in(whole_part(unit_whole * q), 9, 0);
    if (again != d.num(dr::VALOR)) finding("ERROR EN VALOR DE MEDICAMENTO", "000");
  }
}

// ---- end of the invoice --------------------------------------------------------

void ServiceFilesRun::drug_read_back() {
  // Closed and opened again for input, so that the records written line by line are now read in
  // sequence.
  droga.close();
  open_tolerant(droga, OpenMode::Input);
  Record& d = droga.rec;
  while (droga.next()) {
    move_text(b.drug_key, sizeof b.drug_key, d.get(dr::LLAVE));
    move_signed(b.drug_value, sizeof b.drug_value, 0, d.num(dr::VALOR));
    move_unsigned(b.drug_quantity, sizeof b.drug_quantity, 0, whole_part(d.num(dr::CANTIDAD)));
    const Decimal total = d.num(dr::VALOR), q = d.num(dr::CANTIDAD);
    // Records whose lines cancelled out give no export line; one with a quantity but no value
    // still does.
    if (total.is_zero() && q.is_zero()) continue;
    // The value is added as stored, before supply_line may adjust it for rounding.
    add_to_total(total);
    if (d.whole(dr::MARCA) == 3) {
      supply_line();
      continue;
    }
    // medicine_line writes only the whole part, so 0.50 would show as 0; a quantity under one is
    // raised to one in memory, the file being open for input only.
    if (d.str(dr::MARCA_207) == "1" && total > kZero && q < cents(100)) d.set(dr::CANTIDAD, cents(100));
    medicine_line();
  }
  droga.close();
  missing = 0;
  move_unsigned(b.missing_diag, 6, 0, Decimal());
}

void ServiceFilesRun::medicine_line() {
  Record& d = droga.rec;
  std::string type = d.str(dr::TIPO_ID);
  std::string id = d.str(dr::ID_PACIENTE);
  // For "MS" both the identification and the type are replaced, and the patient must be read again
  // before the type is taken.
  if (type == "MS") {
    id = h().str(nu::IDPAC_NUM);
    read_patient(id);
    type = p().str(pa::TIPO_ID).substr(0, 2);
  }
  const Decimal q = d.num(dr::CANTIDAD), total = d.num(dr::VALOR);
  Decimal unit;
  if (q > kZero) {
    unit = is_s(b.round_values) ? Decimal::divide(total, q, 6).abs().rounded(5) : Decimal::divide(total, q, 5).abs();
  }
  std::string unit_text;
  // A zero unit value leaves the text empty; its blanks vanish in the squeeze and only the comma
  // remains.
  if (!unit.is_zero()) {
    const bool decimals = is_s(b.unit_decimals);
    // 2000 for 3 units shows 666.67 or 667 when values are rounded, and 666.66 or 666 when they
    // are cut.
    const Decimal shown = is_s(b.round_values) ? unit.rounded(decimals ? 2 : 0) : unit.rescaled(decimals ? 2 : 0);
    unit_text = decimals ? rips::decimal_blank_when_zero(shown, 9) : rips::number_blank_when_zero(shown, 11);
  }
  const std::string key_invoice = d.str(dr::FACTURA);
  rips::Line l;
  l.add(rips::invoice_number(mark, letter, separator(), key_invoice.substr(1, 6)), 10)
      .add(rips::text(str(b.provider, 12), 12))
      .add(type, 2)
      .add(rips::identification(id, type, rips::kMedicinesId), 15)
      .add(d.str(dr::AUTORIZACION), 15)
      .add(d.str(dr::COD_DROGA).substr(0, 15), 15)
      .add(d.str(dr::MARCA), 1)
      .add(d.str(dr::DESCRIPCION), 30)
      .add(d.str(dr::FORMA), 15)
      .add(d.str(dr::CONCENTRACION), 15)
      .add(d.str(dr::UNIDAD).substr(0, 5), 5)
      .add(signed_number(kept_in(whole_part(q), 7, 0), 7), 8)
      .add(unit_text, 23)
      .add(signed_number(total, 10), 11);
  const std::string record = rips::record(l, 184, rips::Drop::QuestionMarks);
  medic.write_line(record);
  am_lines.push_back(record);
}

void ServiceFilesRun::supply_line() {
  Record& d = droga.rec;
  const std::string type = d.str(dr::TIPO_ID);
  const Decimal q = d.num(dr::CANTIDAD);
  Decimal total = d.num(dr::VALOR);
  Decimal unit;
  std::string unit_text;
  // For 1000 and 3 units "N" shows 333.33, with further decimals cut; other settings round to a
  // whole unit, shown as 333.00.
  if (b.supply_units[0] == 'N') {
    if (q > kZero) unit = Decimal::divide(total, q, 5).abs();
    unit_text = rips::decimal_blank_when_zero(unit.rescaled(2), 12);
  } else {
    if (q > kZero) unit = Decimal::divide(total, q, 1).abs().rounded(0);
    unit_text = rips::decimal_blank_when_zero(unit, 12);
  }
  if (b.supply_units[0] == 'S') {
    // The rounding difference of the whole unit value: into the total, the
    // rounding adjustment and the supplies rips_concept.
    const Decimal difference = kept_in(whole_part(unit * q - total), 10, 0);
    // With unit 333, quantity 3 and total 1000 the difference is -1: the line's total becomes 999,
    // which agrees with its unit value, and -1 goes into the running adjustment.
    if (!difference.is_zero()) {
      total = kept_in(total + difference, 12, 0);
      d.set(dr::VALOR, total);
      move_signed(b.rounding, 12, 0, kept_in(read_signed(b.rounding, 12, 0) + difference, 12, 0));
      add_to_concept(9, kZero, difference);
    }
  }
  const std::string key_invoice = d.str(dr::FACTURA);
  rips::Line l;
  l.add(rips::invoice_number(mark, letter, separator(), key_invoice.substr(1, 6)), 10)
      .add(rips::text(str(b.provider, 12), 12))
      .add(type, 2)
      .add(rips::identification(d.str(dr::ID_PACIENTE), type, rips::kServicesId), 15)
      .add(d.str(dr::AUTORIZACION), 15)
      .add("1", 1)
      .add(d.str(dr::COD_DROGA).substr(0, 12), 12)
      .add(d.str(dr::DESCRIPCION), 30)
      .add(signed_number(kept_in(whole_part(q), 12, 0), 12), 13)
      .add(unit_text, 15)
      .add(signed_decimal(whole_part(total), 12), 16);
  append_at(rips::record(l, 164, rips::Drop::QuestionMarks));
}

}  // namespace ips::routines::rips_service_files
