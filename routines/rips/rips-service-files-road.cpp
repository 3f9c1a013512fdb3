// rips-service-files-write: the service lines of one invoice of a RIPS export.

#include "routines/rips/rips-service-files-write.h"

#include <algorithm>

#include "routines/call-block.h"
#include "routines/rips/rips-service-files-run.h"
#include "platform/common/setting_list.h"
#include "platform/files/work_files.h"

namespace ips::routines {

// The blanks must come first: blank_block covers the whole block, and would wipe the zeros that
// the numeric fields need in order to be read as numbers.
RipsServiceBlock::RipsServiceBlock() {
  blank_block(*this);
  zero_totals();
  move_unsigned(missing_diag, sizeof missing_diag, 0, Decimal());
  move_signed(drug_value, sizeof drug_value, 0, Decimal());
  move_unsigned(drug_quantity, sizeof drug_quantity, 0, Decimal());
}

// Each of the 14 concept entries takes 20 characters: a count of 8 with two decimals, then a value
// of 12 without decimals. add_to_concept relies on the same layout, so a change of width must be
// made in both. The missing-diagnosis and drug fields are left alone.
void RipsServiceBlock::zero_totals() {
  for (int k = 0; k < 14; ++k) {
    move_signed(concepts + 20 * k, 8, 2, Decimal());
    move_signed(concepts + 20 * k + 8, 12, 0, Decimal());
  }
  move_signed(rounding, sizeof rounding, 0, Decimal());
  move_signed(negatives, sizeof negatives, 0, Decimal());
  move_signed(services_total, sizeof services_total, 0, Decimal());
}

namespace rips_service_files {

namespace {

// The client invoice-number rules: (mark, letters converted, replacement).
struct InvoiceRule {
  const char* mark;
  const char* letters;
  char to;
};
// With rule 3, for example, a number whose letter is A, P or T gets the mark " S" and the letter
// E. An unknown rule number yields a blank mark and converts no letter.
InvoiceRule invoice_rule(int rule, std::string_view municipality) {
  switch (rule) {
    case 1:
      return {"  ", "A", ' '};
    case 2:
      return {"  ", "APT", ' '};
    case 3:
      return {" S", "APT", 'E'};
    case 4:
      return {" 1", "APT", '1'};
    case 5:
      return {"EP", "APT", 'C'};
    case 6:
      return {"  ", "P", 'C'};
    case 7: {
      const std::string first = Request::setting("rips-invoice-rule7-municipalities", "");
      // Only the text before the first comma is compared with the municipality; a setting without
      // a comma is compared whole. An empty municipality is ruled out first, so it cannot match an
      // empty setting.
      const size_t comma = first.find(',');
      if (!municipality.empty() && std::string(trim(first.substr(0, comma))) == municipality) return {" C", "APT", 'M'};
      return {" I", "APT", 'N'};
    }
    case 8:
      return {"BM", "APT", 'K'};
    default:
      return {"  ", "", ' '};
  }
}

// The diagnosis completion table: a category's two forms (the category and
// a blank, the category and "X") become a code, in the fields listed.
struct Completion {
  const char* forms;   // "Z34 " / "FEB1": only that form; otherwise a 3-letter category
  const char* fields;  // "1", "12", "123", "13", "2" (D1, D2, D3)
  const char* code;
};
// No row's result is itself a form that another row matches, so one pass is enough and the order
// of the rows does not matter. New rows should keep this true. The Z34 row has four characters and
// so covers only the blank form.
const Completion kCompletions[] = {
    {"Z34 ", "1", "Z349"},  {"FEB1", "1", "R509"},  {"A06", "1", "A069"},  {"A81", "1", "A819"},
    {"A53", "1", "A539"},   {"B01", "1", "B010"},   {"B35", "1", "B359"},  {"B57", "1", "B575"},
    {"B81", "1", "B818"},   {"B82", "1", "B829"},   {"B90", "1", "B909"},  {"D50", "1", "D509"},
    {"D51", "1", "D519"},   {"E05", "1", "E059"},   {"E10", "12", "E109"}, {"E11", "123", "E119"},
    {"E14", "13", "E149"},  {"E66", "12", "E669"},  {"F70", "1", "F709"},  {"F79", "1", "F799"},
    {"G43", "1", "G439"},   {"G44", "1", "R51X"},   {"H05", "1", "H059"},  {"H10", "1", "H109"},
    {"H40", "1", "H409"},   {"H57", "1", "H579"},   {"H60", "1", "H609"},  {"H66", "1", "H669"},
    {"I42", "1", "I429"},   {"I50", "1", "I509"},   {"I84", "1", "I849"},  {"J03", "1", "J039"},
    {"J06", "1", "J069"},   {"J20", "1", "J209"},   {"J30", "1", "J304"},  {"J45", "1", "J459"},
    {"J62", "1", "J620"},   {"K02", "1", "K029"},   {"K03", "1", "K039"},  {"K06", "1", "K069"},
    {"K27", "1", "K279"},   {"K29", "12", "K297"},  {"K40", "1", "K400"},  {"K51", "12", "K519"},
    {"K80", "1", "K808"},   {"K91", "1", "K919"},   {"L01", "1", "L010"},  {"L50", "1", "L509"},
    {"L60", "1", "L609"},   {"L92", "1", "L929"},   {"M00", "1", "M009"},  {"M06", "12", "M060"},
    {"M13", "12", "M130"},  {"M15", "12", "M150"},  {"M19", "12", "M190"}, {"M33", "1", "M339"},
    {"M53", "123", "M539"}, {"M54", "123", "M540"}, {"M75", "1", "M759"},  {"M76", "12", "M769"},
    {"M79", "123", "M790"}, {"N04", "1", "N049"},   {"N39", "12", "N399"}, {"N43", "1", "N433"},
    {"N70", "12", "N709"},  {"N71", "123", "N719"}, {"N76", "12", "N760"}, {"N83", "1", "N839"},
    {"N91", "1", "N912"},   {"O01", "1", "O010"},   {"O34", "1", "O349"},  {"O63", "1", "O639"},
    {"O80", "1", "O809"},   {"P50", "1", "P509"},   {"R50", "12", "R509"}, {"S01", "2", "S019"},
    {"S05", "2", "S059"},   {"S52", "2", "S529"},   {"S61", "2", "S619"},  {"S81", "2", "S819"},
    {"V17", "1", "V179"},   {"W45", "2", "W459"},   {"W54", "1", "W549"},  {"W59", "1", "W599"},
    {"Z30", "1", "Z300"},
};

// "J06 " and "J06X" match the category J06 but "J069" does not, so a code that is already complete
// is left alone. A value that is not four characters long matches nothing.
bool forms_match(const Completion& c, std::string_view value) {
  std::string_view forms(c.forms);
  if (forms.size() == 4) return value == forms;
  return value.size() == forms.size() + 1 && value.substr(0, forms.size()) == forms &&
         (value.back() == ' ' || value.back() == 'X');
}

// A date copied part by part: the last character of each part as its digit.
std::string date_parts(std::string_view ymd) {
  // Fitting to eight characters first makes the three positions below valid even for a short or
  // empty date.
  std::string d = fit(ymd, 8);
  for (size_t i : {3u, 5u, 7u}) d[i] = as_digit(d[i]);
  return d;
}

}  // namespace

NameField ServiceFilesRun::data(std::string_view relative) const {
  return routine_file_name(str(b.server, 30), str(b.directory, 35), relative);
}

// Unlike data(), the directory is left out, so these names stand directly under the server.
NameField ServiceFilesRun::shared(std::string_view relative) const {
  NameField n(100, rtrim(str(b.server, 30)));
  n.append(relative);
  return n;
}

NameField ServiceFilesRun::control_name() const {
  NameField n = routine_file_name(str(b.server, 30), str(b.directory, 35), "");
  n.append_path_item(rtrim(str(b.path_piece, 9)));
  n.append("KQ-REGCONT.DAT");
  return n;
}

NameField ServiceFilesRun::work(std::string_view kind) const {
  return rips::work_file_name(str(b.operator_code, 4), kind, str(b.remittance, 6));
}

std::vector<File*> ServiceFilesRun::all() {
  return {&numeracion, &usuarios,    &facturas, &negativo,   &regcont,       &pacientes, &articulos, &tablas, &cups,
          &pos,        &nacimientos, &ciudad,   &enfermedad, &profesionales, &atc,       &lote,      &consul, &proced,
          &urgen,      &medic,       &servic,   &hospitaliz, &temporal,      &incons,    &droga};
}

// The label a failure of a file answers.
std::string ServiceFilesRun::label(const std::string& name) {
  // The failing file is recognised by its name, and the label goes into the caller's message. A
  // file missing from this table would be reported as NOM-SALUD, the same label as the voucher
  // file, so a new file needs a row here.
  const std::pair<File*, const char*> labels[] = {{&usuarios, "NOM-USUAR-ECBL-LNK"},
                                                  {&regcont, "NOM-FECHA-ECBL-LNK"},
                                                  {&facturas, "NOM-SALUD"},
                                                  {&pacientes, "NOM-PACIE-LNK"},
                                                  {&numeracion, "NOM-NUMER-LNK"},
                                                  {&articulos, "NOM-ART-LNK"},
                                                  {&tablas, "NOM-TAB-LNK"},
                                                  {&pos, "NOM-POS-ECBL-LNK"},
                                                  {&cups, "NOM-CUPS-ECBL-LNK"},
                                                  {&enfermedad, "NOM-ENFER-LNK"},
                                                  {&ciudad, "NOM-CIUDA-ECBL-LNK"},
                                                  {&nacimientos, "NOM-NACI-ECBL-LNK"},
                                                  {&profesionales, "NOM-PROF-LNK"},
                                                  {&atc, "NOM-ATC-LNK"},
                                                  {&lote, "NOM-LTFAR-LNK"},
                                                  {&consul, "NOM-CONSUL"},
                                                  {&proced, "NOM-PROCED"},
                                                  {&urgen, "NOM-URGEN"},
                                                  {&medic, "NOM-MEDIC"},
                                                  {&servic, "NOM-SERVIC"},
                                                  {&droga, "NOM-DRG"},
                                                  {&hospitaliz, "HOSP-TEMP"},
                                                  {&temporal, "PACI-TEMPP"},
                                                  {&negativo, "NEGA-TEMP"},
                                                  {&incons, "NOM-INCONS"}};
  for (auto& [f, text] : labels)
    if (f->name.field() == name) return text;
  return "NOM-SALUD";
}

// A RIPS text file or work file: a missing one lets the open pass, and its
// first operation fails.
void ServiceFilesRun::open_tolerant(File& f, OpenMode mode) {
  Status s = f.try_open(mode);
  if (s != files::status::kMissing) f.check(s);
}

// ---- parameters ----------------------------------------------------------------

void ServiceFilesRun::add_to_total(const Decimal& v) {
  // The total has no decimals and drops the fraction at each addition: 100.60 added twice gives
  // 200. Callers that want rounding must round before calling. The sum is held to the field's
  // twelve digits.
  move_signed(b.services_total, 12, 0, kept_in(whole_part(services_total() + v), 12, 0));
}

// k counts from 1 and must not pass 14, since nothing here checks it. Entry 3 starts at character
// 40, with its count there and its value at character 48. The count keeps two decimals and the
// value none.
void ServiceFilesRun::add_to_concept(int k, const Decimal& count, const Decimal& value) {
  char* e = b.concepts + 20 * (k - 1);
  move_signed(e, 8, 2, kept_in(read_signed(e, 8, 2) + count, 8, 2));
  move_signed(e + 8, 12, 0, kept_in(whole_part(read_signed(e + 8, 12, 0) + value), 12, 0));
}

// ---- the voucher in hand -------------------------------------------------------

// The voucher's first finding is kept; the code of the procedure held is
// its code.
void ServiceFilesRun::finding(std::string_view message, std::string_view reference) {
  rips::record_finding(incons,
                       rips::Finding{v().str(fs::LLAVE), v().str(fs::FACTURA), fit(message, rips::kMessageWidth),
                                     cups.rec.str(cu::LLAVE), std::string(reference)});
}

// The patient of `id`; one not on file leaves a blank area with its key.
bool ServiceFilesRun::read_patient(std::string_view id) {
  if (pacientes.read_by_key(fit(id, 15))) return true;
  p().initialize();
  p().put(pa::COD, id);
  return false;
}

// With header_auth on, the invoice's authorization is preferred and the voucher's fills in when
// that is blank. The result can still be blank, for selected() clears the voucher's number when
// COMP_AUTOR_ELAB is blank.
std::string ServiceFilesRun::authorization() {
  std::string a = is_s(b.header_auth) ? header_auth : v().str(fs::NRO_AUTOR_ELAB).substr(0, 15);
  if (is_blank(a)) a = v().str(fs::NRO_AUTOR_ELAB).substr(0, 15);
  return a;
}

// The first character of the key is left out because letter stands for it, possibly converted by
// the client rule. A key A123456 contributes 123456.
std::string ServiceFilesRun::invoice_field(std::string_view separator) const {
  return rips::invoice_number(mark, letter, separator, invoice_key.substr(1, 6));
}

// The fields every service line begins with: the invoice, the provider and
// the patient's identification type and number.
rips::Line ServiceFilesRun::line_head(std::string_view separator, const std::string& id_type) {
  // patient() and id_type must speak of the same person, so minor_as_invoice_patient has to run
  // before this method. The number is formatted according to the type.
  rips::Line l;
  l.add(invoice_field(separator), 10)
      .add(rips::text(str(b.provider, 12), 12))
      .add(id_type, 2)
      .add(rips::identification(patient(), id_type, rips::kServicesId), 15);
  return l;
}

// A time of the voucher; an hour "24" is written back into it as "00".
std::string ServiceFilesRun::voucher_time(const Field& f) {
  std::string t = v().str(f);
  if (t.substr(0, 2) == "24") {
    t.replace(0, 2, "00");
    v().put(f, t);
  }
  return t;
}

// A minor without identification reported as the invoice's patient: the
// patient read again, the voucher's patient in memory replaced.
void ServiceFilesRun::minor_as_invoice_patient(std::string& id_type) {
  // Acts only when the switch is on and the full three-character type is "MSI". It changes three
  // things together: the patient area, the caller's id_type and the voucher's patient. Values
  // taken from the patient before the call belong to the minor.
  if (!is_s(b.minor_switch) || p().str(pa::TIPO_ID) != "MSI") return;
  const std::string id = h().str(nu::IDPAC_NUM);
  read_patient(id);
  id_type = p().str(pa::TIPO_ID).substr(0, 2);
  v().put(fs::ID_HISTORIA, id);
}

// ---- set-up --------------------------------------------------------------------

bool ServiceFilesRun::set_up() {
  // An invoice without a numbering record does not stop the run: its area is initialized with just
  // the key, and the payer, kind and authorization copied below come from that.
  numeracion.open_input();
  if (!numeracion.read_by_key(invoice)) {
    h().initialize();
    h().put(nu::LLAVE_NUM, invoice);
  }
  numeracion.close();
  header_payer = h().str(nu::NIT_NUM);
  header_kind = h().str(nu::CONVENIO_NUM);
  header_auth = h().str(nu::NROAUTORI_NUM);

  usuarios.open_input();
  if (!usuarios.next()) usuarios.rec.initialize();
  usuarios.close();
  company_nit = usuarios.rec.num(us::NIT);
  std::fill(std::begin(company_rules), std::end(company_rules), 0);

  // The reported invoice number: the alternate key when asked for, the
  // company's client rule's mark and letters.
  const std::string reported = str(b.reported_key, 7);
  // This key is used only for the number that is printed. Vouchers are still read by invoice,
  // whatever number is reported.
  invoice_key = is_s(b.use_reported) && !is_blank(reported) ? reported : invoice;
  letter = invoice_key.substr(0, 1);
  int rule = 0;
  // Entries have the form clients=rule. The first entry that lists the company decides and the
  // later ones are not looked at; an entry without "=" is skipped. When none matches, the rule
  // stays 0 and the number keeps its own letter.
  for (const std::string& entry : settings::list("rips-invoice-number-rules")->filled()) {
    const size_t eq = entry.find('=');
    if (eq == std::string_view::npos) continue;
    if (listed_number(trim(entry.substr(0, eq)), company_nit)) {
      rule = static_cast<int>(text_to_number(entry.substr(eq + 1)).to_int());
      break;
    }
  }
  if (rule != 0) {
    InvoiceRule r = invoice_rule(rule, trim(h().str(nu::CIUDAD_NUM)));
    mark = r.mark;
    // Under rule 2 a T becomes a blank, and the next line turns a blank into no letter at all. A
    // letter the rule does not name is kept.
    if (std::strchr(r.letters, letter[0]) && letter[0] != ' ') letter = std::string(1, r.to);
    if (letter == " ") letter.clear();
  }

  facturas.open_io();
  // Only the invoice is set in a cleared record, so the start lands on the first voucher with this
  // invoice or a higher one. The scans check the invoice themselves and stop at the first that
  // differs.
  v().clear();
  v().put(fs::FACTURA, invoice);
  if (!facturas.start(kInvoiceKey, Relation::GreaterEqual)) {
    facturas.close();
    return false;
  }
  negativo.rec.clear();
  negativo.rec.set(ng::SECUENCIA, 0);
  // The negatives are the call's own: the file is made anew as a work file.
  if (!negativo.name.refused()) files::take_as_work_file(negativo.name.field());
  // Opening for output leaves the file empty. It is then reopened for input and output because
  // prescan() reads and rewrites records and take_negative() erases them.
  open_tolerant(negativo, OpenMode::Output);
  negativo.close();
  open_tolerant(negativo, OpenMode::InputOutput);
  return true;
}

// ---- negative values -----------------------------------------------------------

void ServiceFilesRun::prescan() {
  // Goes through the whole invoice before any line is written, because a negative may stand on a
  // voucher that comes after the positive line it must reduce. The amounts are added up by
  // invoice, patient and code. This moves the voucher file to the end of the invoice, so
  // open_run() has to position it again.
  while (facturas.next()) {
    if (v().str(fs::FACTURA) != invoice) return;
    const int cl = voucher_class();
    if (cl == 0) continue;
    // A surgery voucher reported whole carries its own negative lines in
    // its total: they are netted there, once.
    if (cl == 1 && !is_s(b.line_detail)) continue;
    for (int n = 1; n <= kPrescanLines; ++n) {
      const Decimal amount = value(n);
      if (!(amount < kZero)) continue;
      // A discount line goes to the invoice's discounts, not into a line.
      if (discount_code(cl, code(n))) continue;
      move_text(b.activity, sizeof b.activity, "Buscando negativos: ");
      move_text(b.voucher, sizeof b.voucher, v().get(fs::LLAVE));
      Record& r = negativo.rec;
      r.put(ng::FACTURA, v().get(fs::FACTURA));
      r.put(ng::ID_PACIENTE, patient());
      // The lines of a surgery voucher reported line by line all carry
      // their first line's code when they are reported.
      r.put(ng::CODIGO, cl == 1 ? code(1) : code(n));
      r.set(ng::SECUENCIA, 0);
      // A second negative for the same key is added to the first: -20000 and -5000 leave one
      // record of -25000. Fractions are dropped.
      if (negativo.read()) {
        r.set(ng::VALOR, kept_in(whole_part(r.num(ng::VALOR) + amount), 12, 0));
        negativo.rewrite_must();
      } else {
        r.set(ng::VALOR, kept_in(whole_part(amount), 12, 0));
        negativo.write_must();
      }
    }
  }
}

// The negative value recorded under the line's key, taken once.
Decimal ServiceFilesRun::take_negative(std::string_view line_code) {
  // Zero means that nothing is recorded. The amount returned is negative, so callers add it.
  // Because the record is erased, the next line with the same key gets zero and the reduction is
  // not applied twice.
  Record& r = negativo.rec;
  r.put(ng::FACTURA, v().get(fs::FACTURA));
  r.put(ng::ID_PACIENTE, patient());
  r.put(ng::CODIGO, line_code);
  r.set(ng::SECUENCIA, 0);
  if (!negativo.read()) return kZero;
  const Decimal amount = r.num(ng::VALOR);
  negativo.erase_must();
  return amount;
}

// ---- the run's files -----------------------------------------------------------

bool ServiceFilesRun::open_run() {
  regcont.open_input();
  regcont.rec.clear();
  regcont.next();
  regcont.close();
  for (File* f : {&pacientes, &articulos, &tablas, &cups, &pos, &nacimientos, &ciudad, &enfermedad, &profesionales,
                  &atc, &lote})
    f->open_input();
  // The five text files are opened to append, so each call adds its invoice after the lines
  // already there.
  for (File* f : {&consul, &proced, &urgen, &medic, &servic}) open_tolerant(*f, OpenMode::Extend);
  for (File* f : {&hospitaliz, &temporal, &incons}) open_tolerant(*f, OpenMode::InputOutput);
  // The drug file, in contrast, starts empty at each call and is then reopened so that it can be
  // both written and read.
  open_tolerant(droga, OpenMode::Output);
  droga.close();
  open_tolerant(droga, OpenMode::InputOutput);
  cups.rec.clear();
  // prescan() left the voucher file past this invoice, so it is positioned at the beginning again.
  // Without this vouchers() would find nothing.
  v().clear();
  v().put(fs::FACTURA, invoice);
  return facturas.start(kInvoiceKey, Relation::GreaterEqual);
}

// ---- the voucher scan ----------------------------------------------------------

void ServiceFilesRun::vouchers() {
  // The steps depend on their order. selected() sets the concept and the voucher total,
  // dates_and_patient() sets the dates and loads the patient, and the next two check and register
  // that patient before route() handles the lines. Vouchers that are not selected skip all of it.
  while (facturas.next()) {
    if (v().str(fs::FACTURA) != invoice) return;
    if (!selected()) continue;
    dates_and_patient();
    patient_checks();
    users_record();
    route();
  }
}

// Decides whether the voucher is reported, but also tidies it and sets voucher_total and
// rips_concept. The diagnoses are handled before the total and the branch are tested, so a voucher
// refused for those reasons may already have been rewritten or have a finding.
bool ServiceFilesRun::selected() {
  const int cl = voucher_class();
  const char option = b.class_option[0];
  // Option 1 takes class 7 vouchers, plus class 0 ones whose UNSERV is "08"; option 2 takes all
  // but class 7. Any other value filters nothing.
  if (option == '1' && !(cl == 7 || (cl == 0 && v().str(fs::UNSERV) == "08"))) return false;
  if (option == '2' && cl == 7) return false;
  if (v().whole(fs::FINALID_ESTAD) == 11) v().put(fs::FINALID_ESTAD, "10");
  if (is_blank(v().get(fs::COMP_AUTOR_ELAB))) v().put(fs::NRO_AUTOR_ELAB, "");
  diagnoses();
  if (v().whole(fs::VLR_EDAD_ELAB) > 120)
    finding(rips::message_with("ERROR EN EDAD PACIENTE E1E1", "E1E1", v().get(fs::EDAD_ELAB)));
  voucher_total = kZero;
  // Negative lines count too, so a voucher with 50000 and -50000 adds up to zero and is left out.
  // For a surgery voucher reported whole this sum is the value that goes out.
  for (int n = 1; n <= fs::kItemLines; ++n) voucher_total = kept_in(voucher_total + value(n), 14, 2);
  if (voucher_total.is_zero()) return false;
  const std::string branch = str(b.branch, 2);
  if (branch != "**" && v().str(fs::SUC) != branch) return false;
  const std::string type = v().str(fs::TIP_DIAG_ESTAD);
  if (type == "I") v().put(fs::TIP_DIAG_ESTAD, "1");
  if (type == "N") v().put(fs::TIP_DIAG_ESTAD, "2");
  if (type == "R") v().put(fs::TIP_DIAG_ESTAD, "3");
  const std::string admission = v().str(fs::FECHA_ING_ESTAD);
  // A "/" or "?" inside the admission date carries the concept: its position plus one. A mark in
  // the fifth position gives 6, the concept that feeds the hospital stay. The first mark found
  // decides, and the voucher's date then takes the place of the marked one. Without a mark the
  // concept is 9.
  rips_concept = 9;
  for (int i = 1; i <= 8; ++i) {
    if (admission[i - 1] == '/' || admission[i - 1] == '?') {
      v().put(fs::FECHA_ING_ESTAD, v().get(fs::FECHA));
      rips_concept = i + 1;
      break;
    }
  }
  // A date whose month is "00" is also replaced by the voucher's date.
  if (digit_value(v().str(fs::FECHA_ING_ESTAD)[4]) == 0 && digit_value(v().str(fs::FECHA_ING_ESTAD)[5]) == 0)
    v().put(fs::FECHA_ING_ESTAD, v().get(fs::FECHA));
  return true;
}

// The voucher's diagnoses tidied (stored when a code was completed) and
// looked up in the catalogue.
void ServiceFilesRun::diagnoses() {
  Record& r = v();
  const Field d1 = fs::COD_DIAG_ESTAD(1), d2 = fs::COD_DIAG_ESTAD(2), d3 = fs::COD_DIAG_ESTAD(3),
              d4 = fs::COD_DIAG_ESTAD(4), dx = fs::DIAG_MUER_ESTAD;
  bool changed = false;
  // On class 5 vouchers a second or third diagnosis equal to the first is blanked. This comes
  // before the gaps are closed, so the next diagnosis can move up.
  if (voucher_class() == 5) {
    if (r.get(d2) == r.get(d1)) {
      r.put(d2, "");
      changed = true;
    }
    if (r.get(d3) == r.get(d1)) {
      r.put(d3, "");
      changed = true;
    }
  }
  // Closes gaps: with the second blank, the third takes its place, and then the fourth moves to
  // the third. Moving up does not set changed, so by itself it holds only in memory.
  if (is_blank(r.get(d2)) && !is_blank(r.get(d3))) {
    r.put(d2, r.get(d3));
    r.put(d3, "");
  }
  if (is_blank(r.get(d3)) && !is_blank(r.get(d4))) {
    r.put(d3, r.get(d4));
    r.put(d4, "");
  }
  for (const Completion& c : kCompletions)
    for (const char* f = c.fields; *f; ++f) {
      const Field field = fs::COD_DIAG_ESTAD(*f - '0');
      if (forms_match(c, r.get(field))) {
        r.put(field, c.code);
        changed = true;
      }
    }
  if (r.get(d3) == "0000") r.put(d3, "");
  if (r.get(dx) == "0000") r.put(dx, "");
  // Three-character codes are padded with X, so "I10 " becomes "I10X". This must follow the
  // completion table: the Z34 row matches only the blank form and would miss "Z34X".
  for (const Field& f : {d1, d2, d3, dx}) {
    std::string d = r.str(f);
    if (!is_blank(d.substr(0, 3)) && d[3] == ' ') {
      d[3] = 'X';
      r.put(f, d);
      changed = true;
    }
  }
  if (changed) facturas.rewrite_must();
  // The voucher's date chooses revision 1 or 2, which is the first character of the catalogue key.
  // The same code can therefore be valid on one voucher and reported as an error on another.
  const char revision = r.str(fs::FECHA) > "20030100" ? '2' : '1';
  for (const Field& f : {d1, d2, d3, dx}) {
    const std::string d = r.str(f);
    if (is_blank(d)) continue;
    if (!enfermedad.read_by_key(std::string(1, revision) + d))
      finding(rips::message_with("ERROR EN DIAGN. D1D1", "D1D1", d));
  }
}

// Dates, commas, the patient and the identification rules.
void ServiceFilesRun::dates_and_patient() {
  // Settles entry_date, exit_date and exit_state and loads the patient; the later steps take all
  // of these from here. Corrections to the patient are made in memory.
  Record& r = v();
  const bool recorded = is_s(b.recorded_dates);
  const bool grouped = !is_blank(str(b.reported_key, 7));
  if (!recorded && voucher_class() == 3 && r.str(fs::FECHA_ING_ESTAD) > r.str(fs::FECHA))
    r.put(fs::FECHA_ING_ESTAD, r.get(fs::FECHA));
  entry_date = date_parts(r.get(fs::FECHA_ING_ESTAD));
  const std::string period_start = h().str(nu::FECHA_ING), period_end = h().str(nu::FECHA_RET);
  // The entry date is held within the invoice period. The lower limit is waived for exempt
  // companies, for recorded dates and when a reported key is given. The upper limit is waived only
  // in the last of these cases.
  if (!listed_number(Request::setting("rips-entry-date-exempt-companies", ""), company_nit) && !recorded &&
      !grouped && entry_date < period_start)
    entry_date = period_start;
  if (!grouped && entry_date > period_end) entry_date = period_end;
  const std::string discharge = r.str(fs::FECHA_SAL_ESTAD);
  // A discharge date whose month is "00" counts as absent. With prefix P the end of the period is
  // used, otherwise eight zeros.
  if (digit_value(discharge[4]) == 0 && digit_value(discharge[5]) == 0)
    r.put(fs::FECHA_SAL_ESTAD, r.str(fs::PREFIJO) == "P" ? period_end : "00000000");
  exit_date = date_parts(r.get(fs::FECHA_SAL_ESTAD));
  // The exported lines are separated by commas, so a comma inside a voucher field would shift the
  // columns after it. The blanks must be in place before the fields are copied into lines.
  replace_all_in(r, ',', ' ');
  exit_state = r.str(fs::ESTAD_SAL_ESTAD) == "2" ? "2" : "1";

  // A patient who is not on file gets the name from the voucher's detail and a city of "00000".
  // patient_checks() takes that city as having no municipality and uses the company's instead.
  if (!read_patient(patient())) {
    p().put(pa::NRO_AFIL, "");
    p().put(pa::SEXO, "");
    p().put(pa::CIUDAD, "00000");
    p().put(pa::NOMBRE, r.str(fs::DETALLE).substr(0, 54));
  }
  const Decimal nit = r.num(fs::NIT);
  const bool special = listed_number(Request::setting("rips-special-client", ""), company_nit);
  if (nit > Decimal::whole(9000) && nit < Decimal::whole(10000) && r.str(fs::UNID_EDAD_ELAB) == "A" && !special) {
    const long long age = r.whole(fs::VLR_EDAD_ELAB);
    const std::string type = p().str(pa::TIPO_ID);
    // For ages in years, TI, RC or MSI above 17 becomes ASI, and an RC left above 7 becomes TI. An
    // RC aged 20 ends as ASI, while one aged 10 ends as TI. The first rule must come first, or
    // that RC of 20 would pass through TI on its way.
    if (age > 17 && one_of(type, {"TI ", "RC ", "MSI"})) p().put(pa::TIPO_ID, "ASI");
    if (age > 7 && p().str(pa::TIPO_ID) == "RC ") p().put(pa::TIPO_ID, "TI ");
  }
  if (p().str(pa::TIPO_ID) == "CC " && !all_digits(p().get(pa::COD)))
    finding(rips::message_at_blanks("NRO IDENT. DEBE SER NUMERICO PARA ESE TIPO:", p().get(pa::COD)));
}

// The voucher's area is long and its commas few: each is found by memchr.
void ServiceFilesRun::replace_all_in(Record& r, char from, char to) {
  char* d = r.data();
  char* const end = d + r.size();
  while (d < end) {
    d = static_cast<char*>(std::memchr(d, from, static_cast<size_t>(end - d)));
    if (!d) break;
    *d++ = to;
  }
}

void ServiceFilesRun::patient_checks() {
  const std::string id = p().str(pa::COD);
  if (p().str(pa::TIPO_ID) == "CC ") {
    // Numbers are compared as text, which works because they are zero-filled to fifteen digits.
    // Numbers up to 100000000 pass, as do those from 1000000000 to 1999000000; 123456789 falls in
    // the gap and is reported.
    if (id > "000001999000000" || (id > "000000100000000" && id < "000001000000000"))
      finding(rips::message_at_blanks("NRO IDENT. CORRESPONDE A UNA CED. CIUDADAN:", id));
  }
  // The last three of the five digits are the municipality, so "05000" has none.
  auto no_municipality = [&] {
    const std::string c = fit(p().get(pa::CIUDAD), 5);
    return digit_value(c[2]) == 0 && digit_value(c[3]) == 0 && digit_value(c[4]) == 0;
  };
  const std::string city_message =
      rips::message_with("ERROR EN LA CIUDAD PACIENTE XXXXXXXXXXXXXXX", "XXXXXXXXXXXXXXX", id);
  // The company's own city is tried first, and a finding is made only if the result is still
  // unknown or still lacks a municipality.
  if (no_municipality()) p().put(pa::CIUDAD, usuarios.rec.get(us::CIUDAD));
  if (!ciudad.read_by_key(p().get(pa::CIUDAD))) finding(city_message);
  if (no_municipality()) finding(city_message);
  const std::string sex = p().str(pa::SEXO);
  if (sex != "M" && sex != "F")
    finding(rips::message_with("ERROR SEXO DEL PACIENTE     XXXXXXXXXXXXXXX", "XXXXXXXXXXXXXXX", id));
}

// Normalizes the identification type and registers the patient once. NU and NUI become RC, and a
// type outside the list becomes CC. When the patient is already in the work file nothing is
// written, so the first voucher decides the age recorded.
void ServiceFilesRun::users_record() {
  std::string type = p().str(pa::TIPO_ID);
  if (type == "NU " || type == "NUI") type = "RC ";
  if (!one_of(type, {"CC ", "CE ", "PA ", "RC ", "TI ", "CD ", "SC ", "PE ", "CN ", "ASI", "MSI"})) type = "CC ";
  p().put(pa::TIPO_ID, type);
  Record& t = temporal.rec;
  t.clear();
  t.put(pt::ID_PACIENTE, patient());
  if (temporal.read()) return;
  t.clear();
  t.put(pt::ID_PACIENTE, patient());
  t.put(pt::UNID_EDAD, v().get(fs::UNID_EDAD_ELAB));
  t.put(pt::EDAD, v().get(fs::VLR_EDAD_ELAB));
  const std::string invoice_type = h().str(nu::TIPOPACI_NUM);
  // The invoice's type is used unless it is blank or "*", in which case the patient's own is
  // taken.
  t.put(pt::TIPO_AFIL, invoice_type == " " || invoice_type == "*" ? p().get(pa::TIPO) : invoice_type);
  // Twelve months are recorded as one year: unit A and age 001.
  if (v().str(fs::UNID_EDAD_ELAB) == "M" && v().whole(fs::VLR_EDAD_ELAB) == 12) {
    t.put(pt::UNID_EDAD, "A");
    t.put(pt::EDAD, "001");
  }
  temporal.write_must();
}

// ---- end of the invoice --------------------------------------------------------

// Every file of the run closed, in this order.  A RIPS text file or work
// file whose open found nothing ("35") stayed closed: its close fails.
void ServiceFilesRun::close_run() {
  for (File* f : {&facturas,    &pacientes, &articulos,  &tablas,        &consul, &proced, &urgen,
                  &servic,      &medic,     &hospitaliz, &temporal,      &incons, &cups,   &pos,
                  &nacimientos, &ciudad,    &enfermedad, &profesionales, &atc,    &lote,   &negativo})
    f->close();
}

// The lines this call appended to AT, then to AM, scanned for a negative
// total (a trailing or leading "-").
void ServiceFilesRun::negative_scan() {
  move_text(b.activity, sizeof b.activity, "Buscando negativos:");
  auto negative = [](const std::string& line, size_t field) {
    // Fields count from 1, so field 11 lies after the tenth comma. A line with fewer commas is
    // treated as not negative.
    size_t start = 0;
    for (size_t i = 1; i < field; ++i) {
      start = line.find(',', start);
      if (start == std::string::npos) return false;
      ++start;
    }
    const size_t end = line.find(',', start);
    return text_to_number(rtrim(line.substr(start, end == std::string::npos ? std::string::npos : end - start))) <
           kZero;
  };
  auto first_field = [](const std::string& line) { return fit(line.substr(0, line.find(',')), 10); };
  // Field 11 is the total of the AT line, the last column that write_other_service adds. If
  // columns are added there, this number must follow. The first negative line ends the scan, and
  // the lines already written stay in the file.
  for (const std::string& l : at_lines)
    if (negative(l, 11)) throw Stop{"01", "EL ARCHIVO AT TIENE VALORES NEGATIVOS FACT:" + first_field(l)};
  for (const std::string& l : am_lines)
    if (negative(l, 14)) throw Stop{"01", "EL ARCHIVO AM TIENE VALORES NEGATIVOS FACT: " + first_field(l)};
}

// The steps share files and positions, so the order matters: set_up() prepares the negatives,
// prescan() fills them, open_run() returns to the first voucher, and vouchers() consumes them. The
// final scan works on lines kept in memory, so it can follow the closing.
void ServiceFilesRun::run() {
  try {
    // set_up() has already closed the voucher file when it returns false, so there is nothing to
    // close here. open_run(), by contrast, has opened the whole set by the time it answers, hence
    // the close_run() below.
    if (!set_up()) return;
    prescan();
    if (!open_run()) {
      close_run();
      return;
    }
    vouchers();
    drug_read_back();
    close_run();
    negative_scan();
  } catch (const RoutineFailure& f) {
    // The caller learns of a failure through the two-character code and the message. The second
    // character of a file status may not be a digit, so it is turned into one. A run without
    // errors leaves both fields as it found them.
    std::string c(f.status.str());
    c[1] = as_digit(c[1]);
    std::memcpy(b.code, c.data(), 2);
    move_text(b.message, sizeof b.message, label(f.name));
  } catch (const Stop& s) {
    std::memcpy(b.code, fit(s.code, 2).data(), 2);
    move_text(b.message, sizeof b.message, s.message);
  }
  // Every file still open is closed as its description ends.
}

}  // namespace rips_service_files

void RIPS_SERVICE_FILES_WRITE(Request& req, RipsServiceBlock& block) {
  rips_service_files::ServiceFilesRun run(req, block);
  run.run();
}

}  // namespace ips::routines
