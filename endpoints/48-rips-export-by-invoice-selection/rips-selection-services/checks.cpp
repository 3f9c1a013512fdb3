// rips-selection-services: the checks of a voucher.  The findings work file
// keeps the first finding of a voucher and invoice; the patient checks (age,
// identification, city, sex), the users work file, the diagnosis lookups and
// rules, and the prior-invoice diagnoses of the respiratory selection.
#include "endpoints/48-rips-export-by-invoice-selection/rips-selection-services/run.h"
#include "routines/rips/patient-prior-invoices-cf-cc-invoice-diagnoses.h"

namespace ips::selection_services {

namespace us = rec::sel_users;

// One finding for the voucher: its key, its own invoice key and the line
// code the procedure area holds.
void Run::finding(const std::string& message) {
  // The code reported is whatever cups.rec holds at that moment. article_identification puts a
  // drug code there and tariff_lookup may replace the procedure code, so moving a check before or
  // after the identification changes the code shown with its finding.
  selection::record_finding(incons, v().get(fs::LLAVE), v().get(fs::FACTURA), message, cups.rec.get(cu::LLAVE));
}

void Run::age_check() {
  // Only the three digits count: 120 passes and 121 is a finding. The message shows the whole age
  // field in place of E1E1.
  if (read_unsigned(v().get(fs::VLR_EDAD_ELAB).data(), 3, 0) > Decimal::whole(120))
    finding(rips::message_with("ERROR EN EDAD PACIENTE E1E1", "E1E1", v().get(fs::EDAD_ELAB)));
}

namespace {
// The identification type as the RIPS lines take it.
std::string normalised_type(std::string_view stored) {
  const std::string t = fit(stored, 3);
  // NU and NUI go out as RC. A type outside the list below, a blank one included, becomes CC.
  if (t == "NU " || t == "NUI") return "RC ";
  if (one_of(t, {"CC ", "CE ", "PA ", "RC ", "TI ", "ASI", "MSI", "CD ", "SC ", "PE ", "CN "})) return t;
  return "CC ";
}
}  // namespace

// Works on the stored identification type until its last statement. The CC rules and the
// foreign-patient test must see that type, because normalising first would turn unlisted types
// into CC and hold them to the number rules.
void Run::patient_checks() {
  Record& pt = p();
  const std::string id(v().get(fs::ID_HISTORIA));
  if (!pacientes.read_by_key(id)) {
    // A patient not on file is built from the voucher, with the detail text as name. The zero city
    // makes the municipality test further down take the company's city.
    pt.clear();
    pt.put(pa::COD, id);
    pt.put(pa::NOMBRE, v().get(fs::DETALLE).substr(0, 54));
    pt.put(pa::CIUDAD, "00000");
  }
  if (pt.get(pa::TIPO_ID) == "CC ") {
    const std::string_view number = pt.get(pa::COD);
    if (!all_digits(number)) finding(rips::message_at_blanks("NRO IDENT. DEBE SER NUMERICO PARA ESE TIPO:", number));
    // The comparison is by text, which follows number order while the number is zero filled to 15
    // digits. Thus 000000150000000 is a finding, while 000000052000000 and 000001020000000 pass,
    // as do the three limits themselves.
    if (number > std::string_view("000001999000000") ||
        (number > std::string_view("000000100000000") && number < std::string_view("000001000000000")))
      finding(rips::message_at_blanks("NRO IDENT. CORRESPONDE A UNA CED. CIUDADAN:", number));
  }
  if (read_unsigned(pt.get(pa::MUNICIPIO).data(), 3, 0).is_zero())
    pt.put(pa::CIUDAD, req.company().get(rec::usuarios::CIUDAD));
  const std::string city_text = "ERROR EN LA CIUDAD PACIENTE XXXXXXXXXXXXXXX";
  // Without an open city file a failed read is no finding. The municipality test after it still
  // applies, and fails when the company's own city gave zeros too.
  if (!ciudad.read(pt.get(pa::CIUDAD)) && ciudad.open) finding(rips::message_with(city_text, "XXXXXXXXXXXXXXX", id));
  if (read_unsigned(pt.get(pa::MUNICIPIO).data(), 3, 0).is_zero())
    finding(rips::message_with(city_text, "XXXXXXXXXXXXXXX", id));
  if (pt.get(pa::SEXO) != "M" && pt.get(pa::SEXO) != "F")
    finding(rips::message_with("ERROR SEXO DEL PACIENTE     XXXXXXXXXXXXXXX", "XXXXXXXXXXXXXXX", id));
  if (extra_file && selection::foreign_patient(pt.get(pa::TIPO_ID), pt.get(pa::PAIS_ORIG))) extra_record();
  pt.put(pa::TIPO_ID, normalised_type(pt.get(pa::TIPO_ID)));
}

void Run::users_record() {
  Record& u = usuarios.rec;
  // One record per patient: the first voucher to arrive fixes the age and the patient type, and
  // later ones change nothing.
  if (usuarios.read_by_key(v().get(fs::ID_HISTORIA))) return;
  u.clear();
  u.put(us::ID_PACIENTE, v().get(fs::ID_HISTORIA));
  std::string age(v().get(fs::EDAD_ELAB));
  // M012 is stored as A001; other ages go in as they stand.
  if (age == "M012") age = "A001";
  u.put(15, 4, age);
  const std::string_view header_type = h().get(nu::TIPOPACI_NUM);
  // The invoice header's patient type wins; blank or "*" there falls back to the patient's own.
  // This field and the age are placed by offset and length, so a change of layout must be carried
  // here by hand.
  u.put(34, 1, header_type == " " || header_type == "*" ? p().get(pa::TIPO) : header_type);
  usuarios.write_must();
}

void Run::diagnosis_lookup() {
  // The digit leads the catalogue key and picks the classification by voucher date: 20021231 gives
  // "1", 20030101 gives "2".
  const std::string classification = v().get(fs::FECHA) > std::string_view("20030100") ? "2" : "1";
  for (const Field& f : {fs::COD_DIAG_ESTAD(1), fs::COD_DIAG_ESTAD(2), fs::COD_DIAG_ESTAD(3), fs::DIAG_MUER_ESTAD}) {
    const std::string_view code = v().get(f);
    if (blank_or_nul(code) || !enfermedad.open) continue;
    if (!enfermedad.read(classification + std::string(code)))
      finding(rips::message_with("ERROR EN DIAGN. D1D1", "D1D1", code));
  }
}

void Run::diagnosis_entry_rule() {
  if (cups.rec.get(cu::DIAGN) == "N") return;
  // Both the cause and the first diagnosis are needed; either one missing gives the same finding.
  if (read_unsigned(v().get(fs::CAUSA_ESTAD).data(), 2, 0).is_zero() || blank_or_nul(v().get(fs::COD_DIAG_ESTAD(1))))
    finding(rips::message_with("NO DIGITO DIAGNOSTICO"));
}

void Run::related_rule(std::string_view related_1, std::string_view related_2, bool nul_counts_empty) {
  const bool first_empty = nul_counts_empty ? blank_or_nul(related_1) : is_blank(related_1);
  if (first_empty && related_2 != "    ") finding(rips::message_with("CUANDO HAY DIAGN. REL 2 DEBE HABER DIAGN-REL 1"));
}

namespace {

bool respiratory(std::string_view code) {
  // A two-character entry matches the start of a code, any other entry the whole code padded to
  // four: J1 would match J180, but J18 only "J18 ".
  for (const std::string& c : settings::list("rips-respiratory-diagnoses")->filled())
    if (c.size() == 2 ? code.substr(0, 2) == c : code == fit(c, 4)) return true;
  return false;
}

}  // namespace

// Tells whether one of the voucher's three diagnoses is respiratory. Borrowed diagnoses are
// written into the voucher record itself, so later steps see them as its own.
bool Run::prior_invoice_step() {
  Record& r = v();
  const bool borrows = one_of(r.get(fs::CL), {"0", "2", "3", "4"});
  auto borrow = [&](auto block, auto routine, const char* name) {
    block.set_server(req.server_name(30).field());
    block.set_directory("\\" + std::string(req.company_dir()));
    block.set_invoice(r.get(fs::FACTURA));
    routine(req, block);
    // A failed routine stops the request with its own return code and name.
    if (block.return_code() > "0 ") req.fail("KQ-2", block.return_code(), name);
    for (int d = 0; d < 3; ++d) r.put(fs::COD_DIAG_ESTAD(d + 1), block.diagnosis(d));
  };
  if (blank_or_nul(r.get(fs::COD_DIAG_ESTAD(1))) && borrows)
    borrow(routines::ConsultDiagnosesBlock{}, routines::PATIENT_PRIOR_INVOICES_CF, "patient-prior-invoices-CF");
  // The second routine is asked only when the first left the first diagnosis blank.
  if (blank_or_nul(r.get(fs::COD_DIAG_ESTAD(1))) && borrows)
    borrow(routines::VoucherDiagnosesBlock{}, routines::PATIENT_PRIOR_INVOICES_CC, "patient-prior-invoices-CC");
  for (int d = 1; d <= 3; ++d)
    if (respiratory(r.get(fs::COD_DIAG_ESTAD(d)))) return true;
  return false;
}

}  // namespace ips::selection_services
