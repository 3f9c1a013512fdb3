// rips-service-files-write: the service lines of one invoice of a RIPS export.

#include "routines/rips/rips-service-files-write.h"

#include <cstring>
#include <vector>

#include "frame/setting_lists.h"
#include "records/archivo-atc.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-cups.h"
#include "records/archivo-droga-rips.h"
#include "records/archivo-enfermedad.h"
#include "records/archivo-hospitaliz.h"
#include "records/archivo-incons.h"
#include "records/archivo-lote-farm.h"
#include "records/archivo-nacimientos.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-plano-rips.h"
#include "records/archivo-pos.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-tablas.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "records/negativo-temporal.h"
#include "records/paciente-temporal.h"
#include "records/regcont.h"
#include "routines/rips/drug-equivalence-lookup.h"
#include "routines/rips/patient-prior-invoices-ca-consult-diagnoses.h"
#include "routines/rips/rips-export.h"
#include "routines/rips/rips-lines.h"

namespace ips::routines {

// The whole object is filled with blanks by one memset, so it must stay a plain block of character
// fields. The order matters: the blanks go in first, then the code "00" and the zero images of the
// numeric fields, which would otherwise be wiped. run() writes the code again just when a call
// fails, so "00" is what a call that went well leaves.
RipsServiceBlock::RipsServiceBlock() {
  std::memset(this, ' ', sizeof *this);
  std::memcpy(code, "00", 2);
  zero_totals();
  move_unsigned(missing_diag, sizeof missing_diag, 0, Decimal());
  move_signed(drug_value, sizeof drug_value, 0, Decimal());
  move_unsigned(drug_quantity, sizeof drug_quantity, 0, Decimal());
}

// Each of the 14 concepts takes 20 characters: a count of 8 digits with two decimals, then a value
// of 12 whole digits. Entry k here counts from 0, while add_to_concept counts from 1, so its
// concept 9 is the entry at byte 160. A run adds to these totals and does not clear them; they go
// on growing from call to call until this is called.
void RipsServiceBlock::zero_totals() {
  for (int k = 0; k < 14; ++k) {
    move_signed(concepts + 20 * k, 8, 2, Decimal());
    move_signed(concepts + 20 * k + 8, 12, 0, Decimal());
  }
  move_signed(rounding, sizeof rounding, 0, Decimal());
  move_signed(negatives, sizeof negatives, 0, Decimal());
  move_signed(services_total, sizeof services_total, 0, Decimal());
}

namespace {

namespace fs = rec::factura_servicios;
namespace pa = rec::pacientes;
namespace cu = rec::cups;
namespace ta = rec::tablas;
namespace ma = rec::maesart;
namespace dr = rec::droga_rips;
namespace ho = rec::hospitaliz;
namespace ng = rec::negativo;
namespace pt = rec::paciente_temporal;
namespace nu = rec::numeracion;
namespace us = rec::usuarios;
namespace pr = rec::profesionales;
namespace na = rec::nacimientos;

constexpr int kInvoiceKey = 3;  // the voucher's alternate key of its invoice
constexpr int kLinesRead = 30;  // the service lines a voucher reports
constexpr int kPrescanLines = 20;

const Decimal kZero;
// An amount given in hundredths: cents(100) is 1.00, the form in which the quantities of the lines
// are compared and set.
Decimal cents(long long v) { return Decimal(v, 2); }
// Takes the value to no decimals through rescaled. The lines use rounded(0) instead where
// round_values asks for it, so the two must not be exchanged.
Decimal whole_part(const Decimal& v) { return v.rescaled(0); }

// The switches of the block are single characters. Any character but "S" is off, so the blank that
// the block's constructor leaves means off.
bool is_s(const char* c) { return c[0] == 'S'; }
// The fields of the block have a fixed width and no closing NUL, so the length has to be passed
// with each of them.
std::string str(const char* p, size_t n) { return std::string(p, n); }

// A company rule's tax number list of the installation: "rips-tax-number-"
// and the rule's letter.
std::string tax_setting(char letter) {
  // Each letter reads its own setting by its full name. A new rule letter needs a case here;
  // without one its list is empty, whatever the installation has set.
  switch (letter) {
    case 'a':
      return Request::setting("rips-tax-number-a", "");
    case 'b':
      return Request::setting("rips-tax-number-b", "");
    case 'c':
      return Request::setting("rips-tax-number-c", "");
    case 'd':
      return Request::setting("rips-tax-number-d", "");
    case 'e':
      return Request::setting("rips-tax-number-e", "");
    case 'f':
      return Request::setting("rips-tax-number-f", "");
    case 'h':
      return Request::setting("rips-tax-number-h", "");
    case 'i':
      return Request::setting("rips-tax-number-i", "");
    case 'j':
      return Request::setting("rips-tax-number-j", "");
    case 'l':
      return Request::setting("rips-tax-number-l", "");
    case 'n':
      return Request::setting("rips-tax-number-n", "");
    case 'q':
      return Request::setting("rips-tax-number-q", "");
    default:
      return "";
  }
}

// The client invoice-number rules: (mark, letters converted, replacement).
struct InvoiceRule {
  // Two characters handed to rips::invoice_number ahead of the letter and the number.
  const char* mark;
  // The first letters of an invoice key that the rule converts; an empty text converts none.
  const char* letters;
  // What a converted letter becomes. A blank means that the letter is dropped, since set_up
  // empties a letter that ends as a blank.
  char to;
};
// Gives the conversion for a rule number of the settings. With rule 3 the key A123456 gets the
// mark " S" and the letter "E"; with rule 6 an "A" stays as it is, because just "P" is converted.
// An unknown number gives the blank mark and no conversion.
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
      // The municipality is compared with the text before the first comma, without its blanks;
      // with no comma that is the whole setting. An empty municipality is refused first, or it
      // would match an empty setting and take the mark " C".
      const std::string first = Request::setting("rips-invoice-rule7-municipalities", "");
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
  // The complete code that replaces the field. No code of the table is itself one of the table's
  // forms, so a completed diagnosis is not changed again by a later entry and the order of the
  // entries does not matter.
  const char* code;
};
// An entry works just on the fields it lists. "E14 " in the first or third diagnosis becomes E149,
// but in the second it is left for the step of diagnoses() that puts an "X" in the fourth place,
// and ends as E14X.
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

// The length of the form decides the comparison. "A06" takes the values "A06 " and "A06X" but not
// "A069"; the four characters of "Z34 " take that value alone, so "Z34X" is left as it is. The
// value has to come at its full width of four.
bool forms_match(const Completion& c, std::string_view value) {
  std::string_view forms(c.forms);
  if (forms.size() == 4) return value == forms;
  return value == std::string(forms) + " " || value == std::string(forms) + "X";
}

// The keys carry their trailing blank because form_word compares them with the whole field of the
// article. A code that is not here makes form_word fall back on the form of the ATC record.
const char* kFormWords[][2] = {{"1 ", "CAPSULA"},   {"2 ", "TABLETAS"},     {"3 ", "PILDORAS"}, {"4 ", "GRAGEAS"},
                               {"5 ", "POLVO"},     {"6 ", "SUPOSITORIOS"}, {"7 ", "OVULOS"},   {"8 ", "POMADAS"},
                               {"9 ", "CREMAS"},    {"A ", "SOLUCIONES"},   {"B ", "JARABE"},   {"C ", "COLIRIOS"},
                               {"D ", "LOCIONES"},  {"E ", "LINIMENTOS"},   {"F ", "ELIXIR"},   {"G ", "ENEMAS"},
                               {"H ", "INHALADOR"}, {"I ", "AEROSOL"},      {"J ", "UNIDAD"},   {"K ", "AMPOLLA"}};
// Read by unit_word, which falls back on the article's own unit. A medicine line shows just the
// first five characters of the word, so MILIGRAMOS goes out as MILIG.
const char* kUnitWords[][2] = {{"1 ", "UNIDAD"},         {"2 ", "KILOGRAMOS"},  {"3 ", "GRAMOS"},
                               {"4 ", "MILIGRAMOS"},     {"5 ", "MICROGRAMOS"}, {"6 ", "LITROS"},
                               {"7 ", "MILILITROS"},     {"8 ", "CENTIMETROS"}, {"9 ", "CENTIMETROS CUB"},
                               {"A ", "MILIEQUIVALENTE"}};

// The entries of a comma-separated setting, without their blanks.
std::vector<std::string> entries(std::string_view setting) {
  // The loop runs while the position is at most the length, so the piece after the last comma is
  // read too, and an empty setting gives one empty piece that is dropped. " 1=3 , ,2=5" gives
  // "1=3" and "2=5".
  std::vector<std::string> out;
  size_t at = 0;
  while (at <= setting.size()) {
    size_t comma = setting.find(',', at);
    if (comma == std::string_view::npos) comma = setting.size();
    std::string e(trim(setting.substr(at, comma - at)));
    if (!e.empty()) out.push_back(e);
    at = comma + 1;
  }
  return out;
}

// The comparison covers the length as well: "CC " and "CC" differ. Callers therefore pass either
// the padded field with padded words, or the trimmed code with bare ones.
bool one_of(std::string_view v, std::initializer_list<std::string_view> list) {
  for (std::string_view x : list)
    if (v == x) return true;
  return false;
}
// A value shorter than the prefix does not match, since substr then gives less than the prefix.
bool begins(std::string_view v, std::string_view p) { return v.substr(0, p.size()) == p; }
// NULs count as blanks, so an area that holds either is taken as empty; so is an empty text.
bool blank_or_nul(std::string_view s) {
  for (char c : s)
    if (c != ' ' && c != '\0') return false;
  return true;
}

// A date YYYYMMDD one day back (the last day of the month before for the 1st).
std::string day_before(const std::string& ymd) {
  // 20240301 gives day 0, so the month before is February, and 2024 is a leap year: 20240229.
  // 20240101 goes through month 0 to December and lowers the year: 20231231.
  int y = static_cast<int>(text_to_number(ymd.substr(0, 4)).to_int());
  int m = static_cast<int>(text_to_number(ymd.substr(4, 2)).to_int());
  int d = static_cast<int>(text_to_number(ymd.substr(6, 2)).to_int()) - 1;
  if (d <= 0) {
    // The table is indexed by the month number from 1 to 12; its first entry is just a filler for
    // index 0.
    static constexpr int kLast[] = {31, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int before = m - 1;
    if (before <= 0) {
      before = 12;
      --y;
    }
    d = kLast[before];
    if (before == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) d = 29;
    m = before;
  }
  return digits(y, 4) + digits(m, 2) + digits(d, 2);
}

// A date copied part by part: the last character of each part as its digit.
std::string date_parts(std::string_view ymd) {
  // fit makes the text eight characters long first, so the places 3, 5 and 7 exist even for a
  // short date. They are the last characters of the year, the month and the day; the other five
  // are copied unchanged.
  std::string d = fit(ymd, 8);
  for (size_t i : {3u, 5u, 7u}) d[i] = as_digit(d[i]);
  return d;
}

// An amount written in a RIPS line: the magnitude at `whole` digit places
// (no leading zeros), "." and two decimals, then "-" for a negative value
// or a blank; all blank for zero.
std::string signed_decimal(const Decimal& v, size_t whole) {
  // The width is the digits, the point, two decimals and the sign. Twelve places give 16
  // characters, the width at which the total of an AT line is added, so a zero keeps the same
  // width as a value.
  if (v.is_zero()) return std::string(whole + 4, ' ');
  return rips::decimal_blank_when_zero(v, whole) + (v.negative() ? "-" : " ");
}
std::string signed_number(const Decimal& v, size_t digits_) {
  // The test is on the whole part, so 0.40 is written as blanks just like zero. The width is the
  // digits and one place for the sign, 8 characters for 7 digits.
  if (whole_part(v).is_zero()) return std::string(digits_ + 1, ' ');
  return rips::number_blank_when_zero(v, digits_) + (v.negative() ? "-" : " ");
}

// The value of a negative service line in a message: its whole part's lowest
// nine digits with thousands separators, then "-".
std::string negative_value_text(const Decimal& v) {
  // -1234567 becomes "  1,234,567-". The edited number takes 11 places and the sign one, which is
  // as long as the mark V1V2V3V4V5V6 that it replaces in the finding.
  return edit(kept_in(whole_part(v).abs(), 9, 0), "ZZZ,ZZZ,ZZ9") + "-";
}

// One object serves one call, and its steps talk through shared state. A lookup leaves its result
// in the record areas of cups, tablas, articulos and atc; the routing sets line and rips_concept;
// the writers read all of these instead of taking arguments. A step moved ahead of its lookup
// would therefore report the codes and texts of the line before.
struct ServiceFilesRun {
  Request& req;
  // The caller's block, held by reference. It gives the switches and names of the call and takes
  // the totals, the code and the message, so it has to outlive the run.
  RipsServiceBlock& b;

  // The run's files.
  File numeracion, usuarios, facturas, negativo, regcont, pacientes, articulos, tablas, cups, pos, nacimientos, ciudad,
      enfermedad, profesionales, atc, lote, consul, proced, urgen, medic, servic, hospitaliz, temporal, incons, droga;

  // The call's working values.
  std::string invoice;      // the invoice key (position 7)
  // Its first character becomes the letter and the next six the number of each RIPS line. It can
  // differ from invoice, which stays the key that finds the vouchers, the negatives and the stay.
  std::string invoice_key;  // the reported invoice key
  std::string mark = "  ";  // the client rule's mark
  std::string letter;       // the reported letter, as the rule converts it
  Decimal company_nit;
  std::string header_payer;  // the header's payer tax number
  // Asked by write_procedure, where the kinds "PP" and "PE" with certain payers put the voucher's
  // own diagnoses back on the line.
  std::string header_kind;
  std::string header_auth;

  // Per voucher and line.
  Decimal voucher_total;
  int line = 1;
  // The number, counted from 1, of the concept that the line is added to. It also steers the
  // writers: write_other_service takes the service type from it, and drug_line the mark that sends
  // a drug to AM or to AT. It must be set before either is called.
  int rips_concept = 9;
  // Tells that the voucher's copayment has been taken off the services total. route() clears it
  // for each voucher; service_line, procedure_line and drug_checks test it, so whichever comes
  // first does the deduction.
  bool deducted = false;
  // service_line clears it before each line and write_procedure sets it. A second unit of the same
  // line finds it set and is dated a day earlier.
  bool line_written = false;
  std::string entry_date, exit_date, exit_state = "1";
  std::string professional_name = std::string(50, ' ');
  long long missing = 0;
  // The ATC code that drug_codes found for the article in hand. drug_line and drug_checks use it,
  // and blanks mean that there is none.
  std::string drug_atc = std::string(11, ' ');
  std::string atc_concentration_area;  // what the ATC record area holds for the drug step
  Decimal vat_rate;

  // The AT and AM lines this call appended, scanned at its end.
  std::vector<std::string> at_lines, am_lines;

  // The file names are built by data(), shared(), control_name() and work(), which read b. Members
  // are made in the order of their declaration, so req and b have to stay declared ahead of the
  // files. Nothing is opened here.
  ServiceFilesRun(Request& r, RipsServiceBlock& block)
      : req(r),
        b(block),
        numeracion(r, rec::ARCHIVO_NUMERACION, data("\\CONTROL\\KQ-NUMER.DAT")),
        usuarios(r, rec::ARCHIVO_USUARIOS, data("\\CONTROL\\KQ-ARCHUSU.DAT")),
        facturas(r, rec::FACTURA_SERVICIOS, data("\\CONTROL\\KQ-FACSA.DAT")),
        negativo(r, rec::NEGATIVO_TEMPORAL,
                 rips::work_file_name(str(block.operator_code, 4), "NG", str(block.invoice, 7))),
        regcont(r, rec::REGCONT, control_name()),
        pacientes(r, rec::ARCHIVO_PACIENTES, data("\\CONTROL\\KQ-PACIE.DAT")),
        articulos(r, rec::MAESTRO_ARTICULOS, data("\\CONTROL\\KQ-MAESART.DAT")),
        tablas(r, rec::ARCHIVO_TABLAS, data("\\CONTROL\\KQ-TABLA.DAT")),
        cups(r, rec::ARCHIVO_CUPS, shared("\\PROG\\DATOS\\KQ-ARCHCUPS.DAT")),
        pos(r, rec::ARCHIVO_POS, shared("\\PROG\\DATOS\\KQ-FARMA.DAT")),
        nacimientos(r, rec::ARCHIVO_NACIMIENTOS, data("\\CONTROL\\KQ-NACIM.DAT")),
        ciudad(r, rec::ARCHIVO_CIUDAD, shared("\\PROG\\DATOS\\KQ-ARCHCIUD.DAT")),
        enfermedad(r, rec::ARCHIVO_ENFERMEDAD, shared("\\PROG\\DATOS\\KQ-ARCHENF.DAT")),
        profesionales(r, rec::ARCHIVO_PROFESIONALES, data("\\CONTROL\\KQ-ARCHPROF.DAT")),
        atc(r, rec::ARCHIVO_ATC, shared("\\PROG\\DATOS\\KQ-MEDATC.DAT")),
        lote(r, rec::ARCHIVO_LOTE_FARM, data("\\CONTROL\\KQ-LOTEF.DAT")),
        consul(r, rec::ARCHIVO_PLANO_CONSUL, rips::file_name("AC", str(block.remittance, 6))),
        proced(r, rec::ARCHIVO_PLANO_PROCED, rips::file_name("AP", str(block.remittance, 6))),
        urgen(r, rec::ARCHIVO_PLANO_URGEN, rips::file_name("AU", str(block.remittance, 6))),
        medic(r, rec::ARCHIVO_PLANO_MEDIC, rips::file_name("AM", str(block.remittance, 6))),
        servic(r, rec::ARCHIVO_PLANO_SERVIC, rips::file_name("AT", str(block.remittance, 6))),
        hospitaliz(r, rec::ARCHIVO_HOSPITALIZ, work("AH")),
        temporal(r, rec::PACIENTE_TEMPORAL, work("US")),
        incons(r, rec::ARCHIVO_INCONS, work("IN")),
        droga(r, rec::ARCHIVO_DROGA_RIPS, work("AM")) {
    for (File* f : all()) f->routine = true;
    invoice = str(b.invoice, 7);
  }

  // Files of the company: the server, the company's directory, then the relative name.
  NameField data(std::string_view relative) const {
    return routine_file_name(str(b.server, 30), str(b.directory, 35), relative);
  }
  // Files shared between companies: they hang from the server alone, without the directory.
  NameField shared(std::string_view relative) const {
    NameField n(100, rtrim(str(b.server, 30)));
    n.append(relative);
    return n;
  }
  // The control file lies one directory deeper than the company's other files, under the path
  // piece of the block.
  NameField control_name() const {
    NameField n = routine_file_name(str(b.server, 30), str(b.directory, 35), "");
    n.append_path_item(rtrim(str(b.path_piece, 9)));
    n.append("KQ-REGCONT.DAT");
    return n;
  }
  // The name carries the operator and the remittance, so the work files of two operators or two
  // remittances do not meet. The file of negatives is named in the constructor with the invoice
  // instead of the remittance.
  NameField work(std::string_view kind) const {
    return rips::work_file_name(str(b.operator_code, 4), kind, str(b.remittance, 6));
  }

  // The constructor sets the routine mark through this list, so a file added to the struct has to
  // be added here as well, and in close_run if it stays open through the scan.
  std::vector<File*> all() {
    return {&numeracion, &usuarios,    &facturas, &negativo,   &regcont,       &pacientes, &articulos, &tablas, &cups,
            &pos,        &nacimientos, &ciudad,   &enfermedad, &profesionales, &atc,       &lote,      &consul, &proced,
            &urgen,      &medic,       &servic,   &hospitaliz, &temporal,      &incons,    &droga};
  }

  // The label a failure of a file answers.
  std::string label(const std::string& name) {
    // The failure carries the name of the file, so the label is found by comparing that name with
    // the name of each file of the run.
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
    // A name that belongs to no file of the run is answered with the label of the voucher file.
    return "NOM-SALUD";
  }

  // A RIPS text file or work file: a missing one lets the open pass, and its
  // first operation fails.
  void open_tolerant(File& f, OpenMode mode) {
    Status s = f.try_open(mode);
    if (s != files::status::kMissing) f.check(s);
  }

  // ---- parameters --------------------------------------------------------------

  Decimal services_total() const { return read_signed(b.services_total, 12, 0); }
  // The total lives in the block and is read back for every addition. The decimals go at each
  // step, not at the end: 10.60 added twice to zero gives 10 and then 20. The result is kept to 12
  // digits.
  void add_to_total(const Decimal& v) {
    move_signed(b.services_total, 12, 0, kept_in(whole_part(services_total() + v), 12, 0));
  }
  // k runs from 1 to 14. Concept 4 starts at byte 60, with its count in the first 8 characters and
  // its value in the next 12. The count keeps two decimals, the value none.
  void add_to_concept(int k, const Decimal& count, const Decimal& value) {
    char* e = b.concepts + 20 * (k - 1);
    move_signed(e, 8, 2, kept_in(read_signed(e, 8, 2) + count, 8, 2));
    move_signed(e + 8, 12, 0, kept_in(whole_part(read_signed(e + 8, 12, 0) + value), 12, 0));
  }
  // The list is read from the settings and searched at each question. company_nit has to be set
  // first, which set_up does.
  bool company_is(char letter) const { return listed_number(tax_setting(letter), company_nit); }
  static bool payer_is(const std::string& list, const Decimal& payer) { return listed_number(list, payer); }

  // ---- the voucher in hand ------------------------------------------------------

  Record& v() { return facturas.rec; }
  Record& p() { return pacientes.rec; }
  Record& h() { return numeracion.rec; }
  // The class decides which rules handle the voucher: 0 goes to the pharmacy lookup and the others
  // to the procedure lookup, and a class above 7 is passed over.
  int voucher_class() { return digit_value(v().get(fs::CL)[0]); }
  std::string code(int n) { return v().str(fs::ART(n)); }
  Decimal value(int n) { return v().num(fs::VLR(n)); }
  Decimal quantity(int n) { return v().num(fs::CANT(n)); }
  Decimal copay() { return v().num(fs::COPAGO_CON_SIGNO); }
  std::string patient() { return v().str(fs::ID_HISTORIA); }

  // The voucher's first finding is kept; the code of the procedure held is
  // its code.
  void finding(std::string_view message, std::string_view reference = {}) {
    // The finding takes the code that cups.rec holds at that moment, so a lookup must put its key
    // there before it reports.
    rips::record_finding(incons,
                         rips::Finding{v().str(fs::LLAVE), v().str(fs::FACTURA), fit(message, rips::kMessageWidth),
                                       cups.rec.str(cu::LLAVE), std::string(reference)});
  }

  // The patient of `id`; one not on file leaves a blank area with its key.
  bool read_patient(std::string_view id) {
    // Each call replaces the patient's area, so what the voucher checks had put into it is gone
    // after a new read. On a failed read the area is blank but for the key, and the caller learns
    // it from the answer.
    if (pacientes.read_by_key(fit(id, 15))) return true;
    p().initialize();
    p().put(pa::COD, id);
    return false;
  }

  // The header's authorization is used just when the switch asks for it, and a blank one falls
  // back on the voucher's, cut to 15 characters. The answer can still be blank.
  std::string authorization() {
    std::string a = is_s(b.header_auth) ? header_auth : v().str(fs::NRO_AUTOR_ELAB).substr(0, 15);
    if (is_blank(a)) a = v().str(fs::NRO_AUTOR_ELAB).substr(0, 15);
    return a;
  }

  // From the key A123456 the number is 123456; its letter goes in separately, already converted or
  // emptied by set_up.
  std::string invoice_field(std::string_view separator) const {
    return rips::invoice_number(mark, letter, separator, invoice_key.substr(1, 6));
  }
  std::string separator() const { return rips::invoice_separator(str(b.separator, 1)); }

  // The fields every service line begins with: the invoice, the provider and
  // the patient's identification type and number.
  rips::Line line_head(std::string_view separator, const std::string& id_type) {
    rips::Line l;
    l.add(invoice_field(separator), 10)
        .add(rips::text(str(b.provider, 12), 12))
        .add(id_type, 2)
        .add(rips::identification(patient(), id_type, rips::kServicesId), 15);
    return l;
  }

  // A time of the voucher; an hour "24" is written back into it as "00".
  std::string voucher_time(const Field& f) {
    std::string t = v().str(f);
    // 2430 becomes 0030. The date that goes with the hour is not moved.
    if (t.substr(0, 2) == "24") {
      t.replace(0, 2, "00");
      v().put(f, t);
    }
    return t;
  }

  // A minor without identification reported as the invoice's patient: the
  // patient read again, the voucher's patient in memory replaced.
  void minor_as_invoice_patient(std::string& id_type) {
    // The voucher in memory carries the invoice's patient from here on, so patient() gives the new
    // number to the identification, the stay and the later lines of the voucher. id_type is
    // changed for the caller, whose line must show the type that belongs to that number. It has to
    // run before line_head.
    if (!is_s(b.minor_switch) || p().str(pa::TIPO_ID) != "MSI") return;
    const std::string id = h().str(nu::IDPAC_NUM);
    read_patient(id);
    id_type = p().str(pa::TIPO_ID).substr(0, 2);
    v().put(fs::ID_HISTORIA, id);
  }

  // ---- set-up ---------------------------------------------------------------------

  bool set_up() {
    numeracion.open_input();
    // An invoice without a header does not end the call: the area is left blank but for its key,
    // and the steps that read it work with empty values.
    if (!numeracion.read_by_key(invoice)) {
      h().initialize();
      h().put(nu::LLAVE_NUM, invoice);
    }
    // The file is closed at once, but its record area goes on being read through h() to the end of
    // the run: the period, the invoice's patient and the municipality come from it.
    numeracion.close();
    header_payer = h().str(nu::NIT_NUM);
    header_kind = h().str(nu::CONVENIO_NUM);
    header_auth = h().str(nu::NROAUTORI_NUM);

    usuarios.open_input();
    // The company's data are the first record of the file. An empty file leaves an initialized
    // area, so the company rules then ask with that area's tax number.
    if (!usuarios.next()) usuarios.rec.initialize();
    usuarios.close();
    company_nit = usuarios.rec.num(us::NIT);

    // The reported invoice number: the alternate key when asked for, the
    // company's client rule's mark and letters.
    const std::string reported = str(b.reported_key, 7);
    // The reported key needs both the switch and a key that is not blank; otherwise the lines
    // carry the invoice's own key.
    invoice_key = is_s(b.use_reported) && !is_blank(reported) ? reported : invoice;
    letter = invoice_key.substr(0, 1);
    int rule = 0;
    // Each entry has the form number=rule. With "123=3" the company 123 gets rule 3. The first
    // entry that names the company wins, and an entry without "=" is passed over. No match leaves
    // rule 0, which keeps the key's letter and the blank mark.
    for (const std::string& entry : entries(Request::setting("rips-invoice-number-rules", ""))) {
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
      // With rule 2 the key A123456 turns its letter into a blank, and the next step empties it,
      // so no place is left for it. With rule 8 it becomes "K". A blank first character is not
      // looked up but is emptied all the same.
      if (std::strchr(r.letters, letter[0]) && letter[0] != ' ') letter = std::string(1, r.to);
      if (letter == " ") letter.clear();
    }

    // Opened for reading and writing because diagnoses() stores a voucher whose codes it has
    // completed.
    facturas.open_io();
    v().clear();
    v().put(fs::FACTURA, invoice);
    // The start goes to the first voucher whose invoice is equal or greater. It can therefore land
    // on another invoice, which is why each scan compares the invoice itself. No such voucher ends
    // the call quietly, with the code unchanged.
    if (!facturas.start(kInvoiceKey, Relation::GreaterEqual)) {
      facturas.close();
      return false;
    }
    negativo.rec.clear();
    negativo.rec.set(ng::SECUENCIA, 0);
    // Opening for output first leaves the file empty, so amounts of an earlier run of the same
    // invoice are not taken again; it is then opened anew for reading and writing by key.
    open_tolerant(negativo, OpenMode::Output);
    negativo.close();
    open_tolerant(negativo, OpenMode::InputOutput);
    return true;
  }

  // ---- negative values ------------------------------------------------------------------

  void prescan() {
    // The negative lines are summed by invoice, patient and code before any line is written,
    // because a line may come ahead of the negative that lowers it. With 100 and later -30 for one
    // code, the file holds -30 and the first line of that code goes out at 70. The scan starts
    // where set_up left the file.
    while (facturas.next()) {
      // The vouchers come in the order of their invoice, so the first one of another invoice ends
      // the scan.
      if (v().str(fs::FACTURA) != invoice) return;
      const int cl = voucher_class();
      // Pharmacy vouchers are left out: their negative lines are netted in the drug work file by
      // drug_line.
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
        // The first amount of a key makes the record and the next ones are added to it, each cut
        // to its whole part.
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
  Decimal take_negative(std::string_view line_code) {
    // The key must be built just as prescan built it. The record is erased once read, so a second
    // line with the same code does not take the amount again. The answer is zero or a negative
    // amount, which the caller adds to the line.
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

  // ---- the run's files ------------------------------------------------------------------

  bool open_run() {
    // Just the first record is wanted, for the year that procedure_lookup asks about. The area is
    // cleared first, so an empty file leaves no old content in it.
    regcont.open_input();
    regcont.rec.clear();
    regcont.next();
    regcont.close();
    for (File* f : {&pacientes, &articulos, &tablas, &cups, &pos, &nacimientos, &ciudad, &enfermedad, &profesionales,
                    &atc, &lote})
      f->open_input();
    // The text files are named by the remittance and opened to append, so the invoices of one
    // remittance follow each other in them.
    for (File* f : {&consul, &proced, &urgen, &medic, &servic}) open_tolerant(*f, OpenMode::Extend);
    // The stay, patient and finding files keep their records from call to call, while the drug
    // file below is emptied for each call by the open for output.
    for (File* f : {&hospitaliz, &temporal, &incons}) open_tolerant(*f, OpenMode::InputOutput);
    open_tolerant(droga, OpenMode::Output);
    droga.close();
    open_tolerant(droga, OpenMode::InputOutput);
    cups.rec.clear();
    // prescan has read the vouchers to the end of the invoice, so the file must be placed at its
    // first voucher again.
    v().clear();
    v().put(fs::FACTURA, invoice);
    return facturas.start(kInvoiceKey, Relation::GreaterEqual);
  }

  // ---- the voucher scan -----------------------------------------------------------------

  void vouchers() {
    // The order of the steps matters. selected() tidies the voucher, dates_and_patient() reads the
    // patient that patient_checks() judges, users_record() settles the identification type and
    // records the patient, and route() writes the lines from all of it.
    while (facturas.next()) {
      if (v().str(fs::FACTURA) != invoice) return;
      if (!selected()) continue;
      dates_and_patient();
      patient_checks();
      users_record();
      route();
    }
  }

  bool selected() {
    const int cl = voucher_class();
    const char option = b.class_option[0];
    // Option 1 takes class 7 and the pharmacy vouchers of unit 08; option 2 leaves out class 7;
    // any other value takes all classes.
    if (option == '1' && !(cl == 7 || (cl == 0 && v().str(fs::UNSERV) == "08"))) return false;
    if (option == '2' && cl == 7) return false;
    // Put in before diagnoses(), so that when that step stores the voucher this change is stored
    // with it. The changes made after it stay in memory.
    if (v().whole(fs::FINALID_ESTAD) == 11) v().put(fs::FINALID_ESTAD, "10");
    if (is_blank(v().get(fs::COMP_AUTOR_ELAB))) v().put(fs::NRO_AUTOR_ELAB, "");
    diagnoses();
    if (v().whole(fs::VLR_EDAD_ELAB) > 120)
      finding(rips::message_with("ERROR EN EDAD PACIENTE E1E1", "E1E1", v().get(fs::EDAD_ELAB)));
    voucher_total = kZero;
    // The negative lines count in the sum, so a voucher with 50 and -50 adds up to zero and is not
    // reported. The checks above have been made by then, and their findings remain.
    for (int n = 1; n <= kLinesRead; ++n) voucher_total = kept_in(voucher_total + value(n), 14, 2);
    if (voucher_total.is_zero()) return false;
    const std::string branch = str(b.branch, 2);
    // The branch "**" stands for all of them.
    if (branch != "**" && v().str(fs::SUC) != branch) return false;
    const std::string type = v().str(fs::TIP_DIAG_ESTAD);
    if (type == "I") v().put(fs::TIP_DIAG_ESTAD, "1");
    if (type == "N") v().put(fs::TIP_DIAG_ESTAD, "2");
    if (type == "R") v().put(fs::TIP_DIAG_ESTAD, "3");
    const std::string admission = v().str(fs::FECHA_ING_ESTAD);
    rips_concept = 9;
    for (int i = 1; i <= 8; ++i) {
      if (admission[i - 1] == '/' || admission[i - 1] == '?') {
        v().put(fs::FECHA_ING_ESTAD, v().get(fs::FECHA));
        rips_concept = i + 1;
        break;
      }
    }
    // A month of 00 means that no admission was recorded, and the voucher's own date takes its
    // place.
    if (digit_value(v().str(fs::FECHA_ING_ESTAD)[4]) == 0 && digit_value(v().str(fs::FECHA_ING_ESTAD)[5]) == 0)
      v().put(fs::FECHA_ING_ESTAD, v().get(fs::FECHA));
    return true;
  }

  // The voucher's diagnoses tidied (stored when a code was completed) and
  // looked up in the catalogue.
  void diagnoses() {
    Record& r = v();
    const Field d1 = fs::COD_DIAG_ESTAD(1), d2 = fs::COD_DIAG_ESTAD(2), d3 = fs::COD_DIAG_ESTAD(3),
                d4 = fs::COD_DIAG_ESTAD(4), dx = fs::DIAG_MUER_ESTAD;
    bool changed = false;
    // In class 5 a second or third diagnosis that repeats the first is blanked. This comes before
    // the gaps are closed, so a blanked place is filled from the next one.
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
    // The gaps are closed from the front. With the second blank, B in the third and C in the
    // fourth, B moves to the second, which frees the third for C. The move does not mark the
    // voucher as changed, so by itself it stays in memory.
    if (is_blank(r.get(d2)) && !is_blank(r.get(d3))) {
      r.put(d2, r.get(d3));
      r.put(d3, "");
    }
    if (is_blank(r.get(d3)) && !is_blank(r.get(d4))) {
      r.put(d3, r.get(d4));
      r.put(d4, "");
    }
    // The table has to be applied before the "X" is filled in below. "Z34 " is matched with its
    // blank; as "Z34X" it would no longer become Z349.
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
    for (const Field& f : {d1, d2, d3, dx}) {
      std::string d = r.str(f);
      // A category of three characters that the table did not complete gets "X" in the fourth
      // place: "R51 " becomes "R51X". The diagnosis of death is included.
      if (!is_blank(d.substr(0, 3)) && d[3] == ' ') {
        d[3] = 'X';
        r.put(f, d);
        changed = true;
      }
    }
    if (changed) facturas.rewrite_must();
    // The dates are compared as text. 20030101 is above 20030100 and takes revision 2, while
    // 20021231 takes revision 1. The catalogue's key is the revision followed by the four
    // characters of the code.
    const char revision = r.str(fs::FECHA) > "20030100" ? '2' : '1';
    for (const Field& f : {d1, d2, d3, dx}) {
      const std::string d = r.str(f);
      if (is_blank(d)) continue;
      if (!enfermedad.read_by_key(std::string(1, revision) + d))
        finding(rips::message_with("ERROR EN DIAGN. D1D1", "D1D1", d));
    }
  }

  // Dates, commas, the patient and the identification rules.
  void dates_and_patient() {
    Record& r = v();
    const bool recorded = is_s(b.recorded_dates);
    // With a reported key in the block the dates are not held to the period of this invoice's
    // header.
    const bool grouped = !is_blank(str(b.reported_key, 7));
    if (!recorded && voucher_class() == 3 && r.str(fs::FECHA_ING_ESTAD) > r.str(fs::FECHA))
      r.put(fs::FECHA_ING_ESTAD, r.get(fs::FECHA));
    entry_date = date_parts(r.get(fs::FECHA_ING_ESTAD));
    const std::string period_start = h().str(nu::FECHA_ING), period_end = h().str(nu::FECHA_RET);
    // An admission before the invoice's period is moved to its first day, unless the company is
    // exempt, the recorded dates are asked for or a reported key is given. The limit at the end of
    // the period, just below, is dropped for the reported key alone.
    if (!listed_number(Request::setting("rips-entry-date-exempt-companies", ""), company_nit) && !recorded &&
        !grouped && entry_date < period_start)
      entry_date = period_start;
    if (!grouped && entry_date > period_end) entry_date = period_end;
    const std::string discharge = r.str(fs::FECHA_SAL_ESTAD);
    if (digit_value(discharge[4]) == 0 && digit_value(discharge[5]) == 0)
      r.put(fs::FECHA_SAL_ESTAD, r.str(fs::PREFIJO) == "P" ? period_end : "00000000");
    exit_date = date_parts(r.get(fs::FECHA_SAL_ESTAD));
    // The fields of a RIPS line are parted by commas, so a comma in the voucher's texts would
    // shift those after it. The whole record area is covered, in memory, before any text is taken
    // from it.
    replace_all_in(r, ',', ' ');
    exit_state = r.str(fs::ESTAD_SAL_ESTAD) == "2" ? "2" : "1";

    // A patient not on file gets the name from the voucher's detail and the municipality 00000,
    // which patient_checks then replaces with the company's own.
    if (!read_patient(patient())) {
      p().put(pa::NRO_AFIL, "");
      p().put(pa::SEXO, "");
      p().put(pa::CIUDAD, "00000");
      p().put(pa::NOMBRE, r.str(fs::DETALLE).substr(0, 54));
    }
    const Decimal nit = r.num(fs::NIT);
    const bool special = listed_number(Request::setting("rips-special-client", ""), company_nit);
    // Holds for payers from 9001 to 9999 and ages in years. The order of the two steps counts: an
    // RC of 20 years becomes ASI first and is then passed over by the second, while an RC of 10
    // years becomes TI.
    if (nit > Decimal::whole(9000) && nit < Decimal::whole(10000) && r.str(fs::UNID_EDAD_ELAB) == "A" && !special) {
      const long long age = r.whole(fs::VLR_EDAD_ELAB);
      const std::string type = p().str(pa::TIPO_ID);
      if (age > 17 && one_of(type, {"TI ", "RC ", "MSI"})) p().put(pa::TIPO_ID, "ASI");
      if (age > 7 && p().str(pa::TIPO_ID) == "RC ") p().put(pa::TIPO_ID, "TI ");
    }
    if (p().str(pa::TIPO_ID) == "CC " && !all_digits(p().get(pa::COD)))
      finding(rips::message_at_blanks("NRO IDENT. DEBE SER NUMERICO PARA ESE TIPO:", p().get(pa::COD)));
  }

  static void replace_all_in(Record& r, char from, char to) {
    // Works on the bytes of the record area itself, whatever the field they belong to.
    char* d = r.data();
    for (size_t i = 0; i < r.size(); ++i)
      if (d[i] == from) d[i] = to;
  }

  void patient_checks() {
    const std::string id = p().str(pa::COD);
    if (p().str(pa::TIPO_ID) == "CC ") {
      // The numbers are compared as text, which orders them as numbers because they are padded
      // with zeros to 15 places. Reported are those above 1,999,000,000 and those between
      // 100,000,000 and 1,000,000,000: 150,000,000 is, 52,000,000 is not.
      if (id > "000001999000000" || (id > "000000100000000" && id < "000001000000000"))
        finding(rips::message_at_blanks("NRO IDENT. CORRESPONDE A UNA CED. CIUDADAN:", id));
    }
    // The last three of the five digits are the municipality. All zero means that none is given,
    // even when the first two are filled.
    auto no_municipality = [&] {
      const std::string c = fit(p().get(pa::CIUDAD), 5);
      return digit_value(c[2]) == 0 && digit_value(c[3]) == 0 && digit_value(c[4]) == 0;
    };
    const std::string city_message =
        rips::message_with("ERROR EN LA CIUDAD PACIENTE XXXXXXXXXXXXXXX", "XXXXXXXXXXXXXXX", id);
    if (no_municipality()) p().put(pa::CIUDAD, usuarios.rec.get(us::CIUDAD));
    if (!ciudad.read_by_key(p().get(pa::CIUDAD))) finding(city_message);
    // Asked again after the replacement, because the company's own municipality can be missing
    // too.
    if (no_municipality()) finding(city_message);
    const std::string sex = p().str(pa::SEXO);
    if (sex != "M" && sex != "F")
      finding(rips::message_with("ERROR SEXO DEL PACIENTE     XXXXXXXXXXXXXXX", "XXXXXXXXXXXXXXX", id));
  }

  void users_record() {
    std::string type = p().str(pa::TIPO_ID);
    // NU and NUI go out as RC, and a type outside the list as CC. The type is settled before the
    // patient is looked for, so it is set in memory for the voucher's later steps even when the
    // patient is already recorded.
    if (type == "NU " || type == "NUI") type = "RC ";
    if (!one_of(type, {"CC ", "CE ", "PA ", "RC ", "TI ", "CD ", "SC ", "PE ", "CN ", "ASI", "MSI"})) type = "CC ";
    p().put(pa::TIPO_ID, type);
    Record& t = temporal.rec;
    t.clear();
    t.put(pt::ID_PACIENTE, patient());
    // One record for each patient: the first voucher that names the patient gives the age and the
    // affiliation, and later ones leave them.
    if (temporal.read()) return;
    t.clear();
    t.put(pt::ID_PACIENTE, patient());
    t.put(pt::UNID_EDAD, v().get(fs::UNID_EDAD_ELAB));
    t.put(pt::EDAD, v().get(fs::VLR_EDAD_ELAB));
    const std::string invoice_type = h().str(nu::TIPOPACI_NUM);
    t.put(pt::TIPO_AFIL, invoice_type == " " || invoice_type == "*" ? p().get(pa::TIPO) : invoice_type);
    // An age of 12 months is written as 1 year.
    if (v().str(fs::UNID_EDAD_ELAB) == "M" && v().whole(fs::VLR_EDAD_ELAB) == 12) {
      t.put(pt::UNID_EDAD, "A");
      t.put(pt::EDAD, "001");
    }
    temporal.write_must();
  }

  // ---- routing ---------------------------------------------------------------------------

  void route() {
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
      // Added after procedure_line, which may have lowered voucher_total by a negative amount. The
      // package counts as 1.00 whatever the quantities of its lines.
      add_to_concept(4, cents(100), voucher_total);
      stay_update();
      return;
    }
    // line is the member that the lookups, the rules and the writers read, so the loop counter is
    // itself the hand-over of the line.
    for (line = 1; line <= kLinesRead; ++line) service_line();
  }

  void service_line() {
    const int n = line;
    line_written = false;
    const int cl = voucher_class();
    // The special client's code 992901 comes without a value and would be dropped by the test on
    // the amount below; 1.00 lets it through.
    if (listed_number(Request::setting("rips-special-client", ""), company_nit) && code(n) == fit("992901", 17) &&
        value(n).is_zero())
      v().set(fs::VLR(n), cents(100));
    // Done before the amount is looked at, so the copayment comes off even when the first lines
    // are empty. Classes 0, 4 and 5 are left to the writers: drug_checks, procedure_line and
    // consultation_line.
    if (!deducted && cl != 0 && cl != 4 && cl != 5) {
      add_to_total(-copay());
      deducted = true;
    }
    // Must agree with prescan, which files the negatives of such a voucher under its first line's
    // code.
    if (cl == 1 && is_s(b.line_detail)) v().put(fs::ART(n), code(1));
    const Decimal amount = value(n);
    // A negative line passes in class 0, where the drug file nets it, or as a discount in class 4.
    // The other negative lines were gathered by prescan and stop here.
    if (!(amount > kZero || (amount < kZero && (cl == 0 || discount_code(cl, code(n)))))) return;
    if (cl == 0)
      drug_codes();
    else
      procedure_lookup();
    if (cl > 7) return;  // no rule reports these classes, and nothing is counted
    rules();
    const Decimal q = quantity(n);
    // Quantity and value are read after rules(), which may have changed the line: a discount, for
    // one, has been set to zero and is counted without value. A quantity of zero counts as 1.00.
    add_to_concept(rips_concept, q.is_zero() ? cents(100) : q, value(n));
  }

  std::string procedure_code() { return cups.rec.str(cu::LLAVE); }
  // The word is padded to the width of the key, so "DER" matches that code alone and not one that
  // begins with it; procedure_begins is there for that. line_is does the same with the voucher's
  // own code at 17 places.
  bool procedure_is(std::string_view c) { return procedure_code() == fit(c, 12); }
  bool procedure_begins(std::string_view c) { return begins(procedure_code(), c); }
  bool line_is(std::string_view c) { return code(line) == fit(c, 17); }

  void rules() {
    const std::string c = code(line);
    const std::string group = c.substr(0, 2);
    switch (voucher_class()) {
      case 0: {
        const std::string rips_code = articulos.rec.str(ma::ART_CODIGO_RIPS);
        const bool np = rips_code == fit("NP", 12);
        const std::string form = articulos.rec.str(ma::ART_OTROS1).substr(0, 3);
        // The first match wins. Concept 12 becomes mark 1 in the drug file, 13 becomes mark 2 and
        // 9 becomes mark 3, a supply. An article that starts with PO but has the RIPS code NP goes
        // to 13, unless its form begins with "PO ", which brings it back to 12.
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
          // For company rule b the two codes leave concept 9: concept 7 is reported as service
          // type 4, and concept 6 as type 3 with the quantity added to the stay.
          if (company_is('b') && line_is("XX0010")) stage = 7;
          if (company_is('b') && line_is("XX0015")) stage = 6;
          if (company_is('c') && procedure_begins("MX")) {
            // A line of class 3 has been through the procedure lookup alone. drug_line takes its
            // description, unit and reference from the article's area, so drug_codes has to fill
            // that area first.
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
        // A code whose procedure asks for no diagnosis is a procedure here, even if it begins with
        // 89; 890303 is the exception and goes on to the consultations.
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
        // These codes count as consultations but are written as procedures. The test must stay
        // ahead of the one for 89, which would catch those of them that begin so. Concept 1 also
        // makes write_procedure use purpose "2" where the voucher has none.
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
          // The codes of groups 73 and 74 also make or widen the patient's stay, besides their own
          // line.
          if (group == "73" || group == "74") stay_update();
        }
        return;
      default:
        return;
    }
  }

  // A discount line of other services: a code beginning with "*" or "X"
  // with "C" in its third place, and a negative value.
  static bool discount_code(int voucher_class, const std::string& c) {
    // Looks at the code alone: "XXC1" is one, "XX01" is not. The callers test the sign themselves.
    return voucher_class == 4 && (c[0] == '*' || c[0] == 'X') && c[2] == 'C';
  }

  void class_4(const std::string& c, const std::string& group) {
    if (value(line) < kZero) {
      // Only a discount line comes here negative.  Its whole units go to
      // the invoice's discounts (position 16; the caller adds them to the
      // copayment and the invoice amount); it is counted under supplies
      // without value, and no line is written for it.
      move_signed(b.negatives, sizeof b.negatives, 0,
                  kept_in(read_signed(b.negatives, 12, 0) + whole_part(value(line)), 12, 0));
      // Set to zero once the amount is in the discounts; service_line adds the line's value to the
      // concept afterwards, and would count it a second time.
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
    // group comes from the code of the voucher, pg from the code that the lookup left, which can
    // be the alternate code of the tariff. The two may differ, so each test must keep the one it
    // uses.
    const std::string pg = procedure_code().substr(0, 2);
    // Company rule d has its own table and leaves the method at its end; none of the tests below
    // is reached for it.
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
    // From here the first match wins, so the exact codes stand ahead of the wider groups. 890102
    // begins with a digit and would become a procedure of concept 3 if the test for digits came
    // first.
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
      // Both concepts go to the other services; 7 is written there as type 4 and 8 as type 3.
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

  void supply_set_up(std::string_view form) {
    // The line has no article, so the article's area is filled from the procedure's description.
    // Without this it would still hold the article of an earlier line.
    Record& a = articulos.rec;
    a.put(ma::ART_DESCRIPCION, cups.rec.str(cu::DESCRIP).substr(0, 50));
    a.put(ma::ART_UNIDAD, "UNID ");
    a.put(ma::ART_OTROS1, form);
    a.put(ma::ART_REFERENCIA, "");
  }

  void oxygen_drug_set_up() {
    // Prepares a procedure as a drug for drug_line. "P " is not in the unit table, so unit_word
    // falls back on UNIDA; the blank form code makes form_word take UNIDAD from the ATC area. The
    // ATC code is blanked so that the code of an earlier drug is not used.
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

  // ---- lookups -----------------------------------------------------------------------------

  void procedure_lookup() {
    Record& c = cups.rec;
    const std::string key = code(line).substr(0, 12);
    // With a year above 1 in the control record the code is looked up in the CUPS catalogue;
    // otherwise the code stands as it is, and its description has to come from the tariff table.
    if (regcont.rec.whole(rec::regcont::ANO) > 1) {
      if (!cups.read_by_key(key)) {
        // The key goes in before the finding, which takes its code from this area.
        c.put(cu::LLAVE, key);
        c.put(cu::DESCRIP, "");
        finding("NO EXISTE CODIGO CUP");
      }
      // Compared as text: codes below 87, such as 47, are marked as needing a diagnosis whatever
      // the catalogue says. From 87 on the catalogue decides.
      if (key.substr(0, 2) < "87") c.put(cu::DIAGN, "S");
    } else {
      c.put(cu::LLAVE, key);
      c.put(cu::DESCRIP, "");
      c.put(cu::DIAGN, "");
    }
    Record& t = tablas.rec;
    // The tariff table is keyed by the tariff, the digit of the voucher's class and the first 12
    // characters of the code.
    const std::string tkey = v().str(fs::TARIF) + std::string(1, as_digit(v().get(fs::CL)[0])) + key;
    if (!tablas.read_by_key(tkey)) {
      t.put(ta::LLAVE, tkey);
      t.put(ta::DESCRIPTAB, "");
      t.put(ta::CODRIPSTAB, "");
    }
    const std::string alternate = t.str(ta::CODRIPSTAB);
    // Without a description from the catalogue, both the description and the code come from the
    // tariff table, with the alternate code ahead of the tariff's own.
    if (is_blank(c.get(cu::DESCRIP))) {
      c.put(cu::DESCRIP, t.get(ta::DESCRIPTAB));
      c.put(cu::LLAVE, is_blank(alternate) ? t.str(ta::CODSERTAB) : alternate);
    }
    // With the switch on, the alternate code replaces the catalogue's. procedure_code() then no
    // longer equals the voucher's code, which is why the rules ask about both.
    if (is_s(b.tariff_code) && !is_blank(alternate)) c.put(cu::LLAVE, alternate);
    std::string d = c.str(cu::DESCRIP);
    // A comma in the description would part it into two fields of the line; the other signs are
    // blanked with it.
    for (char& ch : d)
      if (ch == '+' || ch == ',' || ch == '*' || ch == '/' || ch == '"') ch = ' ';
    c.put(cu::DESCRIP, d);
  }

  // The article of a pharmacy line, its ATC code, its drug code for the
  // medicines file and its VAT.
  void drug_codes() {
    Record& a = articulos.rec;
    const int n = line;
    const std::string c = code(n);
    const std::string group = c.substr(0, 2);
    a.initialize();
    a.put(ma::ART_TIPO, "0");
    // The 17 places of a code are the group (2), the number (13) and the class (2). POM0704 gives
    // group PO and number M0704. A code without one of the three groups is taken as PO with its
    // first 13 places as the number, so 01M0704 keeps its 01 in the number.
    if (one_of(group, {"PO", "MQ", "NP"})) {
      a.put(ma::ART_GRUPO, group);
      a.put(ma::ART_NUMERO, c.substr(2, 13));
    } else {
      a.put(ma::ART_GRUPO, "PO");
      a.put(ma::ART_NUMERO, c.substr(0, 13));
    }
    a.put(ma::ART_CLASE, c.substr(15, 2));
    // An article not on file is still reported: the area keeps the key and gets a description made
    // of the key and the voucher's number.
    if (!articulos.read()) {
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
    // Blanked before the lookup, so that the concentration of the drug before does not pass to one
    // without an ATC record.
    atc.rec.put(rec::atc::CONCENTRADO, "");
    DrugEquivalenceBlock e;
    e.set_server(str(b.server, 30));
    e.set_drug(a.str(ma::ART_NUMERO).substr(0, 11));
    DRUG_EQUIVALENCE_LOOKUP(req, e);
    // A failed lookup ends the whole call, not just the line: the Stop is caught in run(), which
    // hands its code and message to the caller.
    if (text_to_number(e.return_code()) > kZero) {
      std::string code2 = e.return_code();
      code2[1] = as_digit(code2[1]);
      throw Stop{code2, e.message_text()};
    }
    drug_atc = e.equivalent_code();
    // Without an equivalence, a PO article takes its ATC code from places 5 to 15 of its
    // reference.
    if (blank_or_nul(drug_atc) && group == "PO") drug_atc = a.str(ma::ART_REFERENCIA).substr(4, 11);

    const char kind = b.drug_code_kind[0];
    const std::string number = a.str(ma::ART_NUMERO).substr(0, 12);
    const std::string rips_code = a.str(ma::ART_CODIGO_RIPS);
    Record& cu_ = cups.rec;
    // The chosen code is left in the key of cups.rec, where drug_line reads it through
    // procedure_code(). Kind 1 gives the RIPS code, or the number when that is blank or rule j
    // holds; kind 2 the ATC code at 7 or 9 characters; kind 3 the national code.
    if (group == "PO" && kind == '1') {
      cu_.put(cu::LLAVE, company_is('j') || is_blank(rips_code) ? number : rips_code);
    } else if (group == "PO" && kind == '2') {
      if (!is_blank(drug_atc)) {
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
    // The article's class 1, 2 or 3 picks one of the company's three rates. A rate of zero turns
    // the class into "0" in memory.
    const std::string vat_class = a.str(ma::ART_IVA);
    if (vat_class == "1" || vat_class == "2" || vat_class == "3") {
      vat_rate = usuarios.rec.num(us::TARIFA_IVA(vat_class[0] - '0'));
      if (vat_rate.is_zero()) a.put(ma::ART_IVA, "0");
    }
    if (value(n) > kZero && vat_rate > kZero) {
      // The rate is a percentage: 12340 at 10 gives 1234, and the line goes on with 13574. The tax
      // is rounded to whole units and added in memory, so the later steps see the value with the
      // tax in it.
      const Decimal vat = kept_in((Decimal::divide(value(n) * vat_rate, Decimal::whole(100), 4)).rounded(0), 9, 0);
      v().set(fs::VLR(n), value(n) + vat);
    }
  }

  // The CUM of the article: the first batch of its own (another article's
  // batch gives nothing), else the article's own code.
  std::string national_code() {
    Record& a = articulos.rec;
    Record& l = lote.rec;
    const std::string cum = a.str(ma::ART_CODIGO_CUM).substr(0, 12);
    l.clear();
    l.put(rec::lote_farm::ARTICULO, a.get(ma::ART_CODIGO));
    // The start finds the first batch whose article is equal or greater, so the article has to be
    // compared again: when it has no batch, the next one belongs to another article.
    if (lote.start(1, Relation::GreaterEqual) && lote.next() &&
        l.get(rec::lote_farm::ARTICULO) == a.get(ma::ART_CODIGO)) {
      const std::string batch = l.str(rec::lote_farm::PRODUCTO);
      // A batch whose code is blank or all zeros says nothing, and the article's own code is
      // given.
      if (is_blank(batch) || batch == std::string(15, '0')) return cum;
      return batch.substr(0, 12);
    }
    // The area is cleared so that it does not keep the batch of the other article that the read
    // brought in.
    l.clear();
    const std::string whole = a.str(ma::ART_CODIGO_CUM);
    return is_blank(whole) ? std::string("NEXCUM") : cum;
  }

  // ---- consultations -----------------------------------------------------------------------

  void consultation_line() {
    const int n = line;
    Record& r = v();
    // The patient is read again, so the type shown is the one on file and not the one that the
    // voucher checks put in memory.
    read_patient(patient());
    std::string id_type = p().str(pa::TIPO_ID).substr(0, 2);
    minor_as_invoice_patient(id_type);
    const std::string sep = company_is('f') ? rips::invoice_separator(str(b.separator, 1), "-") : separator();
    if (company_is('d') && procedure_is("890220")) cups.rec.put(cu::LLAVE, "890201");
    std::string purpose = "10";
    if (voucher_class() == 7) {
      purpose = company_is('b') ? std::string("01") : r.str(fs::FINALID_ESTAD);
      if (purpose == "00") finding("FALTA FINALIDAD EN LA CONSULTA P Y P");
    }
    // Has to come before the cause rules, which look at the kind of staff that this step puts into
    // the voucher, and before the finding below, which names the professional.
    professional();
    move_unsigned(b.missing_diag, 6, 0, Decimal::whole(missing));
    if (cups.rec.str(cu::DIAGN) != "N" && is_blank(r.get(fs::COD_DIAG_ESTAD(1)))) {
      ++missing;
      finding("NO DGTO DIAG " + professional_name.substr(0, 45));
    }
    external_cause_rules();
    const std::string d1 = r.str(fs::COD_DIAG_ESTAD(1)), d2 = r.str(fs::COD_DIAG_ESTAD(2)),
                      d3 = r.str(fs::COD_DIAG_ESTAD(3));
    if (is_blank(d2) && !is_blank(d3)) finding("CUANDO HAY DIAGN. REL 2 DEBE HABER DIAGN-REL 1");
    const std::string type = r.str(fs::TIP_DIAG_ESTAD);
    if (!one_of(type, {"1", "2", "3", "9"})) finding("ERROR EN EL TIPO DE DIAGNOSTICO");

    const std::string zero_copay_insurer = Request::setting("rips-zero-copay-insurer", "EPS013");
    if (p().str(pa::EPS) == fit(zero_copay_insurer, 6) && is_blank(r.get(fs::COPAGO_ESTIM)))
      r.put(fs::COPAGO_ESTIM, "000000000");
    const Decimal payer = r.num(fs::NIT);
    const bool exempt = payer_is(Request::setting("fee-exempt-payer", ""), payer) ||
                        (company_is('a') && payer_is(Request::setting("extra-fee-exempt-payers", ""), payer));
    const std::string copay_type = r.str(fs::TIPO_COPAGO);
    // The fee shown is the copayment when its type is 1, 2 or 3 and the payer is not exempt;
    // otherwise zero.
    const Decimal fee = exempt || !one_of(copay_type, {"1", "2", "3"}) ? kZero : copay();

    // One line per unit: the unit value, each unit its own line.
    long long repeat = 1;
    // A quantity of 3.00 at 90000 gives a unit of 30000 and three equal lines. The count is taken
    // before the quantity is set to 1.00, since it would be lost afterwards.
    if (is_s(b.per_unit) && quantity(n) > cents(100)) {
      const Decimal unit = Decimal::divide(value(n), quantity(n), 0);
      repeat = whole_part(quantity(n)).to_int();
      r.set(fs::CANT(n), cents(100));
      r.set(fs::VLR(n), unit);
    }
    const Decimal amount = value(n);
    const Decimal shown = is_s(b.round_values) ? amount.rounded(0) : whole_part(amount);
    const Decimal net = exempt ? whole_part(amount) : (amount - copay()).rounded(0);

    rips::Line l = line_head(sep, id_type);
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
    // What goes to the services total for each line written. It is rounded when lines go by unit
    // or values are rounded, and cut to its whole part otherwise.
    const Decimal line_net =
        is_s(b.per_unit) || is_s(b.round_values) ? (amount - copay()).rounded(0) : whole_part(amount - copay());
    for (long long i = 0; i < repeat; ++i) {
      add_to_total(line_net);
      consul.write_line(record);
    }
    line_written = true;
  }

  void professional() {
    Record& pf = profesionales.rec;
    // The key is the professional's number at ten digits. One not on file leaves blanks, so the
    // findings then carry no name and the rules on the kind of staff do not apply.
    if (!profesionales.read_by_key(digits(v().whole(fs::MED_OTR), 10))) {
      pf.initialize();
      pf.put(pr::DESCRIP, "");
      pf.put(pr::ATIENDE, "");
    }
    v().put(fs::PERSONAL_ELAB, pf.get(pr::ATIENDE));
    move_text(b.professional, sizeof b.professional, pf.get(pr::DESCRIP));
    professional_name = fit(pf.get(pr::DESCRIP), 50);
  }

  void external_cause_rules() {
    Record& r = v();
    // The rules run in order and a later one overrides an earlier one. For rule l in class 7 the
    // cause ends as 15 whatever was recorded. Staff of kind 6 gives 15, and a cause of 00 becomes
    // 13; both of these are skipped for the exempt clients. The result is put into the voucher for
    // the lines and the stay.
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
    const bool exempt = listed_number(Request::setting("cause-rules-exempt-clients", ""), company_nit);
    if (!exempt && r.str(fs::PERSONAL_ELAB) == "6") cause = "15";
    if (!exempt && digit_value(cause[0]) == 0 && digit_value(cause[1]) == 0) cause = "13";
    r.put(fs::CAUSA_ESTAD, cause);
  }

  // ---- procedures ---------------------------------------------------------------------------

  void procedure_line() {
    const int n = line;
    const int cl = voucher_class();
    const bool package = cl == 1 && !is_s(b.line_detail);
    read_patient(patient());
    std::string id_type = p().str(pa::TIPO_ID).substr(0, 2);
    // A package asks for the negative under its first line's code, a single line under its own. It
    // has to be taken before the amounts are tested: 100 with -30 goes out as 70.
    const Decimal negative = take_negative(package ? code(1) : code(n));
    if (!negative.is_zero()) {
      if (package)
        voucher_total = voucher_total + negative;
      else
        v().set(fs::VLR(n), value(n) + negative);
    }
    if (package) {
      // A package brought to zero or below by its negative gives neither a line nor an amount in
      // the total.
      if (voucher_total > kZero) {
        add_to_total(voucher_total);
        write_procedure(id_type);
      }
    } else if (is_s(b.per_unit) && quantity(n) > cents(100)) {
      const Decimal unit =
          value(n) > kZero ? Decimal::divide(value(n), quantity(n), 0) : kept_in(whole_part(value(n)), 10, 0);
      const long long repeat = whole_part(quantity(n)).to_int();
      v().set(fs::CANT(n), cents(100));
      v().set(fs::VLR(n), unit);
      for (long long i = 0; i < repeat; ++i) add_to_total(unit);
      for (long long i = 0; i < repeat; ++i) write_procedure(id_type);
    } else if (value(n) > kZero) {
      add_to_total(value(n));
      write_procedure(id_type);
    }
    // Reached undeducted by the vouchers that service_line leaves alone: the package of class 1
    // and the procedures of classes 4 and 5.
    if (!deducted) {
      add_to_total(-copay());
      deducted = true;
    }
  }

  void write_procedure(std::string id_type) {
    const int n = line;
    Record& r = v();
    const int cl = voucher_class();
    const bool package = cl == 1 && !is_s(b.line_detail);
    // The units of a line are spread over the days going back. Three units from 20240303 are dated
    // 03, 02 and 01; the first finds line_written off and keeps its date.
    if (is_s(b.per_unit) && line_written) entry_date = day_before(entry_date);
    // The date does not go back past the first day of the invoice's period, except for company
    // rule l.
    if (!company_is('l') && is_s(b.per_unit) && entry_date < h().str(nu::FECHA_ING))
      entry_date = h().str(nu::FECHA_ING);
    minor_as_invoice_patient(id_type);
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
    // A stored purpose outside 1 to 5 is replaced in memory: 2 for the codes that count as
    // consultations, 1 for the rest.
    if (!(purpose_stored >= "1" && purpose_stored <= "5")) r.put(fs::TIPO_PROC_ESTAD, rips_concept == 1 ? "2" : "1");
    const std::string voucher_purpose = r.str(fs::TIPO_PROC_ESTAD);
    const std::string c = code(n);
    const std::string c2 = c.substr(0, 2);
    std::string purpose = voucher_purpose;
    // Rule b gives 1 for all. Otherwise class 7 goes by the first two digits, so 73 gives 3 and 88
    // gives 4, and the other classes by a list of whole codes. What matches nothing keeps the
    // voucher's purpose.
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
    // Comes after the choices above and overrides them all, rule b included.
    if (one_of(c.substr(0, 12),
               {"735300      ", "735910      ", "735930      ", "740100      ", "740200      ", "740300      ",
                "697100      ", "663100      ", "663910      ", "637100      ", "637300      "}))
      purpose = "3";
    const bool birth = procedure_begins("73") || procedure_begins("74");
    if (birth) newborn_check();

    std::string staff = " ";
    // The staff is shown for births and for rule d and is blank otherwise. Kind 6 becomes 3, the
    // kinds 7, 8, 9, A, B, I, O and T become 5, and the rest keep their own character.
    if (birth || company_is('d')) {
      const char t = r.str(fs::PERSONAL_ELAB)[0];
      staff = t == '6' ? "3" : std::string("789ABIOT").find(t) != std::string::npos ? "5" : std::string(1, t);
    }
    long long form = r.whole(fs::MULT);
    // Surgery without a form gets 1, and form 6 is written as 5. Codes that begin with 23 also get
    // 1 unless rule n holds. A zero that remains is shown as a blank.
    if (cl == 1 && form == 0) form = 1;
    if (form == 6) form = 5;
    if (!company_is('n') && procedure_begins("23") && form == 0) form = 1;
    r.set(fs::MULT, form);
    const std::string form_text = form == 0 ? " " : std::string(1, static_cast<char>('0' + form % 10));
    std::string code6 = procedure_code().substr(0, 6);
    if (company_is('a') && payer_is(Request::setting("rips-payer-ba", ""), r.num(fs::NIT)) && line_is("XX2100"))
      code6 = "HON000";

    std::string d1, d2, d3;
    // The diagnoses stay blank on the line when the procedure needs none and the switch does not
    // ask for them.
    if (is_s(b.consult_diag) || cups.rec.str(cu::DIAGN) != "N") {
      d1 = r.str(fs::COD_DIAG_ESTAD(1));
      d2 = r.str(fs::COD_DIAG_ESTAD(2));
      d3 = r.str(fs::COD_DIAG_ESTAD(3));
    }
    const char prefix = r.str(fs::PREFIJO)[0];
    // With no diagnosis on the voucher and a prefix letter other than C and E, the diagnoses are
    // asked of the patient's consultations. They replace those of the line, and the type goes into
    // the voucher's area; the codes on the voucher stay as they were.
    if (is_s(b.consult_diag) && is_blank(r.get(fs::COD_DIAG_ESTAD(1))) && prefix >= 'A' && prefix <= 'Z' &&
        prefix != 'C' && prefix != 'E') {
      PriorConsultationBlock ca;
      ca.set_server(str(b.server, 30));
      ca.set_directory(str(b.directory, 35));
      ca.set_invoice(r.get(fs::FACTURA));
      ca.set_patient(patient());
      ca.set_diagnoses(d1, d2, d3, r.get(fs::TIP_DIAG_ESTAD));
      PATIENT_PRIOR_INVOICES_CA(req, ca);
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
    // For these pairs of company and payer the voucher's own diagnoses come back, over whatever
    // the steps above chose, even if they are blank.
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
    // Set with the first unit, so that the next unit of the same line is moved a day back.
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

  void newborn_check() {
    // A birth needs a record under the voucher's key with the sex of the first newborn. The area
    // is looked at just when the read succeeded, so the record of an earlier birth does not count.
    if (!nacimientos.read_by_key(v().get(fs::LLAVE)) || nacimientos.rec.str(na::RN_SEXO(1)) == " ")
      finding("FALTAN DATOS RECIEN NACIDO");
  }

  // ---- other services --------------------------------------------------------------------------

  void other_service_line() {
    const int n = line;
    read_patient(patient());
    const Decimal negative = take_negative(code(n));
    if (!negative.is_zero()) v().set(fs::VLR(n), value(n) + negative);
    if (is_s(b.per_unit) && quantity(n) > cents(100)) {
      const Decimal unit = Decimal::divide(value(n), quantity(n), 0);
      const long long repeat = whole_part(quantity(n)).to_int();
      v().set(fs::CANT(n), cents(100));
      v().set(fs::VLR(n), unit);
      // Each call adds its own amount to the services total, unlike in procedure_line, where the
      // caller adds it.
      for (long long i = 0; i < repeat; ++i) write_other_service();
    } else if (value(n) > kZero) {
      write_other_service();
    }
  }

  void write_other_service() {
    const int n = line;
    Record& r = v();
    std::string id_type = p().str(pa::TIPO_ID).substr(0, 2);
    minor_as_invoice_patient(id_type);
    // Must come before the list below, which holds S20000 and not S20001: for rule b the code thus
    // counts as emergency observation.
    if (company_is('b') && line_is("S20001")) r.put(fs::ART(n), "S20000");
    std::string type;
    if (one_of(rtrim(code(n)), {"38915", "38925", "S20101", "S20100", "S13002", "S20000"}) && line_is(rtrim(code(n)))) {
      // Such a line gives two records, the observation in AU and the service itself in AT.
      emergency_line();
      type = "3";
    } else {
      switch (rips_concept) {
        case 14:
          type = "2";
          break;
        case 6:
          type = "3";
          // Called once for each line written. When units are split, three days make three calls
          // with a quantity of 1.00, and the stay still gains 3.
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
    // A code that begins with X and has no alternate in the tariff table is reported without a
    // code.
    const std::string service_code =
        code(n)[0] == 'X' && is_blank(tablas.rec.get(ta::CODRIPSTAB)) ? std::string() : procedure_code();
    const Decimal amount = value(n);
    const Decimal rounded_quantity = kept_in(quantity(n).rounded(0).abs(), 4, 0);
    // A quantity of zero divides by 1, so the unit value is the whole amount. An amount of 100 for
    // 3 gives 33.3 and then 33. The line shows a quantity of 1 where the rounded one is zero.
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
    if (amount < kZero)
      finding(
          rips::message_with("VALOR DEL SERVICIO NEGATIVO V1V2V3V4V5V6", "V1V2V3V4V5V6", negative_value_text(amount)));
  }

  void append_at(const std::string& record) {
    // The line is also kept in memory, so that negative_scan looks at the lines of this call and
    // not at those that earlier invoices left in the same file.
    servic.write_line(record);
    at_lines.push_back(record);
  }

  // ---- emergency observation -------------------------------------------------------------------

  void emergency_line() {
    Record& r = v();
    professional();
    const bool needs_diag = cups.rec.str(cu::DIAGN) != "N";
    if (needs_diag && is_blank(r.get(fs::COD_DIAG_ESTAD(1)))) {
      ++missing;
      finding("NO DGTO DIAG " + professional_name.substr(0, 45));
    }
    std::string cause = r.str(fs::CAUSA_ESTAD);
    // The recorded cause is judged here, before the step below replaces one that is not numeric
    // with 13.
    if (needs_diag && (cause == "00" || cause == "  " || !all_digits(cause))) finding("NO DIGITO CAUSA EXTERNA");
    std::string id_type = p().str(pa::TIPO_ID).substr(0, 2);
    minor_as_invoice_patient(id_type);
    const std::string admission = voucher_time(fs::HORA_ATEN_ESTAD);
    if (!all_digits(cause)) {
      cause = "13";
      r.put(fs::CAUSA_ESTAD, cause);
    }
    const std::string d1 = r.str(fs::COD_DIAG_ESTAD(1)), d2 = r.str(fs::COD_DIAG_ESTAD(2)),
                      d3 = r.str(fs::COD_DIAG_ESTAD(3));
    if (is_blank(d2) && !is_blank(d3)) finding("CUANDO HAY DIAGN. REL 2 DEBE HABER DIAGN-REL 1");
    const std::string outcome = r.str(fs::ESTAD_SAL_ESTAD);
    // State 3 becomes destination 2 and state 4 becomes 3; all others give 1.
    const std::string destination = outcome == "3" ? "2" : outcome == "4" ? "3" : "1";
    // A discharge after the invoice's period is brought back to its last day, and it stays so for
    // the rest of the voucher.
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

  // ---- the hospital stay -----------------------------------------------------------------------

  void stay_update() {
    Record& r = v();
    Record& s = hospitaliz.rec;
    // The invoice and the patient have one stay. The first voucher makes the record, and the later
    // ones widen it: the earlier admission, the later discharge, and the diagnoses that were still
    // blank.
    s.initialize();
    s.put(ho::FACTURA, invoice);
    s.put(ho::ID_PACIENTE, patient());
    bool made = true;
    if (!hospitaliz.read()) {
      s.initialize();
      s.put(ho::FACTURA, invoice);
      s.put(ho::ID_PACIENTE, patient());
      // Vouchers of classes 5 and 7 with the prefix T do not make a stay. The steps below still
      // work on the area, but made keeps them from storing it; such a voucher can widen a stay
      // that exists.
      if ((voucher_class() == 5 || voucher_class() == 7) && r.str(fs::PREFIJO) == "T") {
        made = false;
      } else {
        s.put(ho::TIPO_ID, p().str(pa::TIPO_ID).substr(0, 2));
        s.put(ho::AUTORIZACION, authorization());
        s.put(ho::FECHA_INGRESO, entry_date);
        // The discharge starts at the admission date; the comparison below moves it on when the
        // voucher's discharge is later.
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
        // A birth of class 7 starts with a quantity of 1, since no stay line of concept 6 brings
        // one for it.
        s.set(ho::SECUENCIA, (g == "73" || g == "74") && voucher_class() == 7 ? 1 : 0);
        hospitaliz.write_must();
      }
    }
    bool changed = false;
    const std::string d1 = r.str(fs::COD_DIAG_ESTAD(1));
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
    for (auto& [stay, voucher] : fill)
      if (is_blank(s.get(stay)) && !is_blank(r.get(voucher))) {
        changed = true;
        s.put(stay, r.get(voucher));
      }
    if (exit_state == "2" && is_blank(r.get(fs::DIAG_MUER_ESTAD))) finding("FALTA DIAGNOSTICO MUERTE");
    // The states are compared as text, so 2 replaces 1 and a later voucher with 1 does not take it
    // back.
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
    // Just the stay lines add their quantity: a stay of 3 with a further line of 2.00 becomes 5.
    // It marks the record as changed each time, because the sum must be stored.
    if (rips_concept == 6) {
      changed = true;
      s.set(ho::SECUENCIA, kept_in(whole_part(s.num(ho::SECUENCIA) + quantity(line)), 4, 0));
    }
    if (changed && made) hospitaliz.rewrite_must();
  }

  // ---- drugs ------------------------------------------------------------------------------------

  std::string form_word() {
    // The article's own code goes first; without a word for it, the form is the one in the ATC
    // area, cut to 15 characters. That area must belong to the same drug.
    const std::string c = articulos.rec.str(ma::ART_COD_FORMA);
    for (auto& w : kFormWords)
      if (c == w[0]) return w[1];
    return atc.rec.str(rec::atc::FORMA).substr(0, 15);
  }
  std::string unit_word() {
    const std::string c = articulos.rec.str(ma::ART_COD_UNIDAD);
    for (auto& w : kUnitWords)
      if (c == w[0]) return w[1];
    return articulos.rec.str(ma::ART_UNIDAD);
  }

  void drug_line() {
    const int n = line;
    Record& r = v();
    Record& a = articulos.rec;
    Record& d = droga.rec;
    d.initialize();
    // The lines are gathered under the invoice, the patient, the drug code and the article's
    // reference. Equal drugs of several vouchers thus become one record, written to the text files
    // just once, in drug_read_back.
    d.put(dr::COMPROBANTE, "   000000");
    d.put(dr::FACTURA, invoice_key);
    d.put(dr::ID_PACIENTE, patient());
    d.put(dr::COD_DROGA, rips_concept == 9 ? code(n).substr(2, 15) : procedure_code());
    d.put(dr::COD_ARTICULO, a.get(ma::ART_REFERENCIA));
    // A return may come with a positive quantity. It is turned negative so that the sums net out:
    // 10 for 1000 and a return of 2 for -200 leave 8 for 800.
    if (value(n) < kZero && quantity(n) > kZero) r.set(fs::CANT(n), -quantity(n));
    if (!droga.read()) {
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
      auto atc_concentration = [&] {
        const std::string c = atc.rec.str(rec::atc::CONCENTRADO).substr(0, 7);
        return blank_or_nul(c) ? concentration : c;
      };
      if (rips_concept == 9) {
        // The mark decides the later road: 3 goes to the AT file through supply_line, 1 and 2 go
        // to the AM file through medicine_line.
        d.set(dr::MARCA, 3);
      } else if (rips_concept == 12) {
        d.set(dr::MARCA, 1);
        if (is_s(b.pos_detail)) {
          // With the detail asked for, form and concentration come from the ATC side when the kind
          // is 2 or the drug's ATC record is found. Otherwise they come from the article, with the
          // unit in place of a missing form.
          if (b.drug_code_kind[0] == '2') {
            d.put(dr::FORMA, form_word());
            d.put(dr::CONCENTRACION, atc_concentration());
          } else if (is_blank(drug_atc)) {
            d.put(dr::FORMA, a.str(ma::ART_UNIDAD));
            d.put(dr::CONCENTRACION, concentration);
          } else if (!atc.read_by_key(drug_atc)) {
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
      // For rule i with kind 2 the ATC record's own texts replace those chosen above, even when
      // they are blank.
      if (company_is('i') && b.drug_code_kind[0] == '2' && rips_concept == 12) {
        d.put(dr::CONCENTRACION, atc.rec.str(rec::atc::CONCENTRADO).substr(0, 7));
        d.put(dr::FORMA, atc.rec.str(rec::atc::FORMA).substr(0, 15));
      }
      d.set(dr::CANTIDAD, quantity(n));
      d.set(dr::VALOR, kept_in(whole_part(value(n)), 12, 0));
      if (value(n) < kZero) d.put(dr::COMPROBANTE, r.get(fs::LLAVE));
      d.put(dr::NUMERO, is_s(b.no_batch_key) ? std::string(9, ' ') : r.str(fs::LOTE_TARVEXO(n)));
      d.put(dr::MARCA_207, r.get(fs::TIPO_DR));
      droga.write_must();
    } else {
      // The first authorization found is kept; a later voucher fills in just a blank one.
      if (is_blank(d.get(dr::AUTORIZACION)) && !is_blank(r.get(fs::NRO_AUTOR_ELAB)))
        d.put(dr::AUTORIZACION, r.str(fs::NRO_AUTOR_ELAB).substr(0, 15));
      d.set(dr::CANTIDAD, kept_in(d.num(dr::CANTIDAD) + quantity(n), 14, 2));
      d.set(dr::VALOR, kept_in(whole_part(d.num(dr::VALOR) + value(n)), 12, 0));
      // Keeps the number of the last voucher that brought a negative value to this drug.
      if (value(n) < kZero) d.put(dr::COMPROBANTE, r.get(fs::LLAVE));
      droga.rewrite_must();
    }
    drug_checks();
  }

  void drug_checks() {
    // Works on the drug record that drug_line has just stored, so its quantity and value are the
    // sums up to this line.
    Record& d = droga.rec;
    // Pharmacy vouchers reach this point undeducted, since service_line leaves class 0 alone.
    if (!deducted) {
      add_to_total(-copay());
      deducted = true;
    }
    const long long type = d.whole(dr::MARCA);
    const std::string drug = d.str(dr::COD_DROGA);
    if (type == 1) {
      const char kind = b.drug_code_kind[0];
      // The catalogue asked depends on the kind of drug code: the POS file with PO before the
      // code, the ATC file when there is an ATC code, or the batch, provided that the company
      // handles batches.
      if (kind == '1') {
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
      const Decimal again = kept_in(whole_part(unit_whole * q), 9, 0);
      if (again != d.num(dr::VALOR)) finding("ERROR EN VALOR DE MEDICAMENTO", "000");
    }
  }

  // ---- end of the invoice -------------------------------------------------------------------

  void drug_read_back() {
    // Closed and opened again for input, so that the reading starts at the first record after the
    // writing by key.
    droga.close();
    open_tolerant(droga, OpenMode::Input);
    Record& d = droga.rec;
    while (droga.next()) {
      move_text(b.drug_key, sizeof b.drug_key, d.get(dr::LLAVE));
      move_signed(b.drug_value, sizeof b.drug_value, 0, d.num(dr::VALOR));
      move_unsigned(b.drug_quantity, sizeof b.drug_quantity, 0, whole_part(d.num(dr::CANTIDAD)));
      const Decimal total = d.num(dr::VALOR), q = d.num(dr::CANTIDAD);
      // A drug whose returns cancel both its value and its quantity gives no line.
      if (total.is_zero() && q.is_zero()) continue;
      // The value of the drugs enters the services total here, from the netted sums, and not when
      // the voucher lines are gathered.
      add_to_total(total);
      if (d.whole(dr::MARCA) == 3) {
        supply_line();
        continue;
      }
      // For vouchers marked 1 a positive value needs at least one unit: a quantity such as 0.50 is
      // shown as 1.
      if (d.str(dr::MARCA_207) == "1" && total > kZero && q < cents(100)) d.set(dr::CANTIDAD, cents(100));
      medicine_line();
    }
    droga.close();
    missing = 0;
    move_unsigned(b.missing_diag, 6, 0, Decimal());
  }

  void medicine_line() {
    Record& d = droga.rec;
    std::string type = d.str(dr::TIPO_ID);
    std::string id = d.str(dr::ID_PACIENTE);
    // The stored type has two characters, so MSI appears as MS. The line then goes out under the
    // patient of the invoice's header; minor_switch is not asked here.
    if (type == "MS") {
      id = h().str(nu::IDPAC_NUM);
      read_patient(id);
      type = p().str(pa::TIPO_ID).substr(0, 2);
    }
    const Decimal q = d.num(dr::CANTIDAD), total = d.num(dr::VALOR);
    Decimal unit;
    // 1000 for 3 gives 333.33333, shown as 333 or, with unit_decimals, as 333.33. A quantity of
    // zero or less leaves the unit value blank.
    if (q > kZero) {
      unit = is_s(b.round_values) ? Decimal::divide(total, q, 6).abs().rounded(5) : Decimal::divide(total, q, 5).abs();
    }
    std::string unit_text;
    if (!unit.is_zero()) {
      const bool decimals = is_s(b.unit_decimals);
      // Rounded or cut according to round_values, to two decimals or to none.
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

  void supply_line() {
    Record& d = droga.rec;
    const std::string type = d.str(dr::TIPO_ID);
    const Decimal q = d.num(dr::CANTIDAD);
    Decimal total = d.num(dr::VALOR);
    Decimal unit;
    std::string unit_text;
    // "N" shows the unit value with its decimals cut to two; any other value shows it as a whole
    // number.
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

  // Every file of the run closed, in this order.  A RIPS text file or work
  // file whose open found nothing ("35") stayed closed: its close fails.
  void close_run() {
    // Four files are not in the list because they are closed where their reading ends: numeracion
    // and usuarios in set_up, regcont in open_run and droga in drug_read_back.
    for (File* f : {&facturas,    &pacientes, &articulos,  &tablas,        &consul, &proced, &urgen,
                    &servic,      &medic,     &hospitaliz, &temporal,      &incons, &cups,   &pos,
                    &nacimientos, &ciudad,    &enfermedad, &profesionales, &atc,    &lote,   &negativo})
      f->close();
  }

  // The lines this call appended to AT, then to AM, scanned for a negative
  // total (a trailing or leading "-").
  void negative_scan() {
    move_text(b.activity, sizeof b.activity, "Buscando negativos:");
    auto negative = [](const std::string& line, size_t field) {
      // Fields count from 1, so field 11 lies after the tenth comma. That is why the texts lose
      // their commas before they enter a line; one left inside would shift the count. A line with
      // fewer fields is not taken as negative.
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
    for (const std::string& l : at_lines)
      if (negative(l, 11)) throw Stop{"01", "EL ARCHIVO AT TIENE VALORES NEGATIVOS FACT:" + first_field(l)};
    for (const std::string& l : am_lines)
      if (negative(l, 14)) throw Stop{"01", "EL ARCHIVO AM TIENE VALORES NEGATIVOS FACT: " + first_field(l)};
  }

  // A check of the routine's own, or a called routine, that ends the call.
  struct Stop {
    // Two characters, copied as they are into the code of the block.
    std::string code;
    std::string message;
  };

  void run() {
    try {
      // No voucher from this invoice on is not a failure: the call ends with the code it came
      // with.
      if (!set_up()) return;
      prescan();
      if (!open_run()) {
        close_run();
        return;
      }
      // The drugs are read back after the last voucher, because their records go on gathering
      // until then. The scan for negatives comes last, once the files are closed, so its message
      // reports lines that are already written.
      vouchers();
      drug_read_back();
      close_run();
      negative_scan();
    } catch (const RoutineFailure& f) {
      // The file's status becomes the code, with its second character turned into a digit, and the
      // message is the label of the file that failed.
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
};

}  // namespace

// Each call has its own run object, so nothing but the block and the files passes from one invoice
// to the next. Failures of the kinds caught in run() are answered through the block's code and
// message; code is not reset here, so the caller should come with "00".
void RIPS_SERVICE_FILES_WRITE(Request& req, RipsServiceBlock& block) {
  ServiceFilesRun run(req, block);
  run.run();
}

}  // namespace ips::routines
