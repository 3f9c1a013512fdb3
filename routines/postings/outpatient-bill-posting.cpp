// outpatient-bill-posting: the posting of an outpatient invoice
// (routines/postings/invoice-posting.h tells the road).
//
// The accounting voucher is lot "9" with the invoice's prefix letter and the
// invoice number; its lines carry the invoice's payer, the invoice key, the
// discharge date and the document type "AMBCAP" (a capitation invoice),
// "AMBHIJ" (a child of one) or "AMBEVE".  Every voucher of the invoice is
// walked, each read once: the invoice's value table is stored again from
// the vouchers as the walk read them (Setup::store_walked_values), so that a
// voucher saved since the set-up's re-totalling leaves the header's values
// and the receivable one figure.  Each service line is shared between the
// institution (the revenue account of its tariff entry, or its catalogue
// entry in the routine form for vouchers of 2002 to 2089), the other share
// of its service group and the professional (income received for third
// parties when the company splits fees off), the client share rules of the
// configured clients applied; drug and supply lines are credited to their
// articles' accounts.  The shares are summed in the posting table by
// account, line class and cost centre, and written after the walk: a fee
// entry becomes its cost, withholding and payable lines.  Then the invoice-level lines: receivable (by capitation
// group for a child invoice of the group-receivable company), copayments
// with the excess-copayment pair "ZA "/"ZB ", VAT, CREE self-withholding and,
// for the withholding company, the withholdings "ZY "/"ZZ " and the payer's,
// each recorded in the header through invoice-header-post-update.  The
// endpoint answers the "INCONSISTENCIAS" list of the lines whose accounts the
// chart lacks.
#include <cstring>

#include "frame/json.h"
#include "frame/setting_lists.h"
#include "records/archivo-cups.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-maestros.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "records/movimiento-diario.h"
#include "records/regcont.h"
#include "routines/postings/invoice-header-post-update.h"
#include "routines/postings/invoice-posting.h"
#include "routines/postings/posting-rules.h"

namespace ips::invoice_posting {

namespace {

namespace c = rec::cups;
using posting::AccumulationTable;

constexpr const char* kIdentifier = "outpatient-bill-posting";

// The inconsistency item (89 characters).
std::string item(std::string_view invoice, std::string_view voucher, std::string_view account, std::string_view cup,
                 char separator) {
  return JsonElement(Values::NulAsBlank)
      .pair("FACTURA", invoice, 7)
      .pair("LLAVE", voucher, 9)
      .pair("CTA", account, 11)
      .pair("CUP", cup, 18)
      .text(separator);
}

// One object posts one invoice. The line methods hand their results on through members:
// revenue_step leaves the account, group_step the share and the group record, classify the amount
// and kind, and share_post turns these into a table entry. Changing the call order therefore
// changes what a later step reads. The routine form and the endpoint run the same code and part
// ways on form.routine.
class OutpatientPosting : public Setup, private PostingFiles {
 public:
  OutpatientPosting(Request& r, Form f, Names nm)
      : Setup(r, std::move(f), std::move(nm)),
        PostingFiles(r),
        voucher(rec::FACTURA_SERVICIOS),
        payer(rec::ARCHIVO_TERCEROS),
        table({1850, form.routine, false}) {}

  void run();

 private:
  void open_files();
  bool set_up();
  void walk();
  void party_lookup();
  void service_line(int line);
  void classify(int line);
  void revenue_step(int line);
  void group_step(int line);
  void surgery_step(int line);
  void rule_set_1(int line);
  void rule_set_2();
  void rule_set_3();
  void article_line(int line);
  void share_post(int line);
  void flush();
  void entry_post(const posting::AccumulationEntry& e);
  void line_post();
  void fee_lines();
  void invoice_lines();
  void withholding_lines();
  void payer_withholding();
  void header_update(const char* routine_tag);
  void post(const std::string& account, const Decimal& value, std::string_view what);
  void finish();

  Record voucher, payer;
  std::unique_ptr<posting::JournalWriter> journal;
  AccumulationTable table;
  std::string fee_prefix, copayment_account, receivable, party_sub;
  int payer_group = 0;
  Decimal running_total, vat_total;
  // Entries 0 to 7 hold the sums of a child invoice's accounts 4105 to 4135 and 4175, entry 8
  // everything else; entry 9 is not added to. Credits are negative here, so invoice_lines turns
  // the sign for the receivable.
  Decimal group_totals[10];
  // Line work.
  int share = 0, saved_share = 0, line_kind = 1, line_class = 0;
  // Credits are negative: line_amount is the credit about to be shared out, and remainder is the
  // part of the line's value that no share has taken yet.
  Decimal line_amount, remainder;
  std::string account = std::string(11, ' ');
  std::string tariff_prefix = "   ";
  TariffPrefix tariff;
  // Points into the table while entry_post writes that entry and is null otherwise. fee_lines
  // reads it without a test, so it must be reached through entry_post.
  const posting::AccumulationEntry* current = nullptr;  // the entry being flushed
};

void OutpatientPosting::open_files() {
  name_files(names, company, form.routine);
  for (File* f : {&terceros, &maestros, &maesart, &tablas, &cups, &numeracion, &grser, &especialidad, &profesionales,
                  &tarifas})
    prepare(*f), f->open_input();
}

// The set-up: the header, the period lock, the re-totalling, the removal of
// the earlier posting, the payer and the journal line's fixed fields.
bool OutpatientPosting::set_up() {
  read_company_and_control();
  open_files();
  if (!numeracion.read_by_key(invoice)) {
    if (!form.routine) req.fail("KQ-1", "01", kIdentifier);
    refuse("NO EXISTE LLAVE DIGITADA", "01");
  }
  header = numeracion.rec;
  // The voucher is "9", prefix and number; line_post's lines start from the same text with "000"
  // behind it. With prefix A and number 001234 the voucher is "9A001234" and the line template
  // "9A001234000". remove_earlier_posting looks for the same voucher, so the two must be built
  // alike.
  const std::string voucher_id = "9" + header.str(n::PREFIJO) + header.str(n::NUMERO);
  {
    File diario(req, rec::MOVIMIENTO_DIARIO, names.journal);
    if (!open_journal_in_period(diario)) {
      // finish closes the list on this path too, so the opening must be written even though
      // nothing is posted.
      list_line("{\"INCONSISTENCIAS\":[");
      return false;
    }
    if (!retotal_and_reread(numeracion)) {
      if (!form.routine) req.fail("KQ-1", "01", kIdentifier);
      refuse("NO EXISTE LLAVE DIGITADA", "01");
    }
    // The removal comes after the period check and the second reading of the header, so an invoice
    // that fails either keeps its earlier posting.
    remove_earlier_posting(diario, voucher_id);
    diario.close();
  }
  const posting::Receivable r = payer_receivable(terceros);
  // The payer is copied because fee_lines reads other third parties into the same file record,
  // while invoice_lines still needs the payer's withholding fields at the end.
  payer = terceros.rec;
  receivable = r.account;
  payer_group = r.group;
  // Six blanks stand for a company that does not split fees off; later tests use is_blank on this
  // prefix, so the blank value must keep its length for the substr calls.
  fee_prefix = company.get(u::DIVIDE_HONORARIOS) == "S" ? "281510" : "      ";
  switch (scheme()) {
    case '3': copayment_account = "28150500010"; break;
    case '4': copayment_account = "29050500010"; break;
    case '5':
    case '7': copayment_account = "25010106001"; break;
    case '6': copayment_account = "24070600010"; break;
    default: copayment_account.clear();
  }
  journal = std::make_unique<posting::JournalWriter>(req, names.journal, form.routine);
  Record& l = journal->line;
  l.initialize();
  l.set(m::NIT, header.num(n::NIT_NUM));
  l.put(m::DOCUMENTO, header.get(n::LLAVE_NUM));
  // The journal date drops the century of the discharge date: 20240315 becomes 240315.
  l.put(m::FECHA, header.str(n::FECHA_RET).substr(2, 6));
  l.put(m::COMPROBANTE, voucher_id + "000");
  l.put(m::TIPO_DOC, capitation_invoice() ? "AMBCAP" : child_invoice() ? "AMBHIJ" : "AMBEVE");
  l.put(m::OPERADOR, "K.Q.");
  l.put(m::FECHA_ASIENTO, req.date().substr(2, 6));
  list_line("{\"INCONSISTENCIAS\":[");
  return true;
}

void OutpatientPosting::run() {
  // The order matters: walk fills the posting table and the totals, flush writes the table and,
  // for a child invoice, fills group_totals, and invoice_lines reads both. Posting the invoice
  // lines before the flush would find the group totals at zero.
  if (set_up()) {
    walk();
    store_walked_values();
    flush();
    invoice_lines();
  }
  finish();
}

void OutpatientPosting::walk() {
  bool found = false;
  const std::string from = header.str(n::FECHA_ING), to = header.str(n::FECHA_RET);
  // The vouchers are spread over eight files, one for each pass; the totals and the posting table
  // run on across them, so one invoice may have vouchers in several files.
  for (int pass = 0; pass <= 7; ++pass) {
    File vouchers(req, rec::FACTURA_SERVICIOS, names.voucher_file(pass));
    if (start_invoice_vouchers(vouchers)) {
      while (vouchers.next() && vouchers.rec.get(fs::FACTURA) == invoice) {
        found = true;
        // The voucher is handed over as stored, before the working copy below has its
        // professional, cost centre, date or amounts changed; the header's values must not come
        // from the altered copy.
        take_walked_voucher(vouchers.rec);
        voucher = vouchers.rec;
        if (voucher.num(fs::MED_OTR).is_zero()) voucher.set(fs::MED_OTR, company_nit());
        if (header.get(n::COSTO_NUM) != "00  ") voucher.put(fs::COSTO, header.get(n::COSTO_NUM));
        const std::string date = voucher.str(fs::FECHA);
        // A date outside the stay is replaced by the discharge date with "00" for the century:
        // 20240315 gives "00240315". revenue_step then reads year 24 and takes the account from
        // the tariff table, also in the routine form.
        if (date < from || date > to) voucher.put(fs::FECHA, "00" + to.substr(2, 6));
        party_lookup();
        // The receivable is the sum of the lines less the discount plus VAT: lines of 100000, a
        // discount of 10000 and VAT of 1900 add 91900.
        running_total = running_total + posting::lines_value(voucher) - voucher.num(fs::VALOR_DES) +
                        voucher.num(fs::VLR_IVA);
        vat_total = vat_total + voucher.num(fs::VLR_IVA);
        if (voucher.whole(fs::CL) == 0) {
          for (int line = 1; line <= fs::kItemLines; ++line) article_line(line);
        } else {
          tariff_prefix = tariff.of(voucher, header, tarifas);
          for (int line = 1; line <= fs::kItemLines; ++line) service_line(line);
        }
      }
    }
    vouchers.close();
  }
  // Finding no voucher does not stop the run; the routine form reports it as "08" in its own
  // posting code and run goes on to the invoice lines.
  if (form.routine) {
    move_text(form.block->posting_code, 2, found ? "00" : "08");
    move_text(form.block->posting_message, 35, found ? "CONTABILIZA COMP" : "NO SE ENCUENTRA MOV");
  }
}

// Sets the account ending of the professional now in the voucher, so it must be called again
// whenever MED_OTR changes, as surgery_step does. For class 1 with a first line above zero the fee
// split runs on each of those calls as well.
void OutpatientPosting::party_lookup() {
  party_sub = read_party(voucher.num(fs::MED_OTR));
  if (voucher.whole(fs::CL) == 1 && voucher.num(fs::VLR(1)) > Decimal()) posting::surgery_fee_split(voucher);
}

void OutpatientPosting::service_line(int line) {
  if (voucher.whole(fs::CL) == 1 && line == 1) {
    revenue_step(1);
    group_step(1);
    saved_share = share;
  }
  if (!voucher.num(fs::VLR(line)).is_zero()) classify(line);
}

void OutpatientPosting::revenue_step(int line) {
  const std::string proc = fit(voucher.get(fs::ART(line)), 12);
  const int year = posting::number(voucher.get(fs::FECHA).substr(0, 4));
  // With a limit of 1990 no year can be above 2001 and below the limit, so the endpoint form takes
  // every account from the tariff table.
  const int limit = form.routine ? 2090 : 1990;
  if (year > 2001 && year < limit) {
    static constexpr const char* kWhole[] = {"XX", "F5", "F6", "F7", "E8", "E9", "D8", "D9", "AU", "F8", "FS"};
    bool whole = posting::listed_among(setting("share-rule-clients"), company_nit(), 5);
    for (const char* w : kWhole) whole = whole || proc.compare(0, 2, w) == 0;
    // The catalogue is keyed by the first six characters, blank-filled to twelve: "890201AB" is
    // looked up as "890201". Codes that begin with one of the listed pairs, and the procedures of
    // the listed clients, are looked up with all twelve.
    const std::string key = whole ? proc : proc.substr(0, 6) + std::string(6, ' ');
    if (cups.read_by_key(key)) {
      switch (scheme()) {
        case '1':
        case '3':
        case '5':
        case '7': account = cups.rec.str(c::CTA_CONTAB_1); break;
        case '2': account = cups.rec.str(c::CTA_CONTAB_2); break;
        case '4':
        case '6': account = cups.rec.str(c::CTA_CONTAB_3); break;
        default: break;
      }
    } else {
      account = std::string(11, ' ');
      // classify reads MED_100 and share_post reads NIT_OTR after this step, so a procedure
      // without a catalogue entry gets neutral values in both.
      cups.rec.put(c::NIT_OTR, "0000000000");
      cups.rec.put(c::MED_100, " ");
    }
  } else {
    // The key is the three-character tariff prefix, chosen once for the voucher in walk, followed
    // by the twelve-character code. An account that is still blank after the revenue rules is
    // replaced in share_post.
    tablas.rec.put(rec::tablas::LLAVE, tariff_prefix + proc);
    account = tablas.read() ? tablas.rec.str(rec::tablas::CTATAB) : std::string(11, ' ');
  }
  posting::RevenueRules rules;
  rules.operator_area = company_in(setting("operator-area-company"));
  rules.redirect = company_in(setting("alternate-capitation-account-company"));
  rules.redirect_list_1 = form.routine ? posting::redirect_list_1_long() : posting::redirect_list_1_short();
  rules.redirect_list_2 = posting::redirect_list_2();
  account = posting::revenue_account(account, {proc, unsigned_image(voucher.get(fs::UNSERV)), voucher.get(fs::ESPEC_ELAB),
                                               voucher.get(fs::OPER_ELAB), header.get(n::COSTO_NUM),
                                               static_cast<int>(voucher.whole(fs::CL))},
                                     rules);
}

void OutpatientPosting::group_step(int line) {
  read_group(voucher.get(fs::GRUPO(line)));
  // A catalogue entry with a percentage of its own, or with MED_100 at "S", takes the place of the
  // service group's shares. The values are written into the group record in memory, so the later
  // steps read one place whichever source applied.
  if (cups.rec.num(c::PORC_CL) > Decimal() || cups.rec.num(c::PORC_OTR) > Decimal() || cups.rec.get(c::MED_100) == "S") {
    grser.rec.set(rec::gr_ser::PORCENTAJE, cups.rec.num(c::PORC_CL).abs());
    grser.rec.put(rec::gr_ser::PORCENTAJE_OTR, unsigned_image(cups.rec.get(c::PORC_OTR)).substr(0, 3));
    grser.rec.put(rec::gr_ser::CUENTA_OTR, cups.rec.get(c::CTA_OTR));
  }
  // Shares are counted in tenths of a percent: 70 percent becomes 700, and 100 percent becomes
  // 1000.
  share = static_cast<int>(grser.rec.whole(rec::gr_ser::PORCENTAJE) % 1000) * 10;
}

void OutpatientPosting::surgery_step(int line) {
  if (line >= 2 && line <= 6) {
    const Field team[3] = {fs::MED_CIR, fs::MED_AYU, fs::MED_ANE};
    voucher.set(fs::MED_OTR, line <= 4 ? voucher.num(team[line - 2]) : company_nit());
    const bool client = posting::listed_among(setting("share-rule-clients"), company_nit(), line == 6 ? 4 : 5);
    account = posting::surgery_account(posting::outpatient_surgery_table(),
                                       {line, scheme(), client, voucher.get(fs::GRUPO(1)),
                                        unsigned_image(voucher.get(fs::UNSERV)), voucher.get(fs::ESPEC_ELAB)},
                                       account);
    if (line == 6) share = 1000;
  }
  party_lookup();
}

int other_tenths(const Record& grser) {
  // One decimal is kept and the point dropped, which gives tenths of a percent: 12.5 becomes 125.
  return static_cast<int>(grser.num(rec::gr_ser::PORCENTAJE_OTR).rescaled(1).units());
}

// Divides one line in up to three credits: the institution's share (kind 1), the other share of
// the group (kind 2) and what is left for the professional (kind 3). With a value of 100000, a
// share of 700 and another of 100, they are 70000, 10000 and 20000. Taking the last as a remainder
// keeps rounding differences out of the sum.
void OutpatientPosting::classify(int line) {
  const int cl = static_cast<int>(voucher.whole(fs::CL));
  if (cl == 1) {
    share = saved_share;
    surgery_step(line);
  } else {
    revenue_step(line);
    group_step(line);
  }
  // The starting values also serve a professional who is not on file: contract 1 gives the
  // institution the whole line and clears the other share.
  int contrato = 1, porcent = 0;
  if (profesionales.read_by_key(digits(voucher.whole(fs::MED_OTR), 10))) {
    contrato = static_cast<int>(profesionales.rec.whole(rec::profesionales::CONTRATO));
    porcent = static_cast<int>(profesionales.rec.whole(rec::profesionales::PORCENT));
  }
  const bool no_fees = company.get(u::DIVIDE_HONORARIOS) == "N";
  if (no_fees) contrato = 1, porcent = 0;
  if (contrato == 1) {
    share = 1000;
    grser.rec.set(rec::gr_ser::PORCENTAJE_OTR, 0);
  } else if (porcent > 0) {
    // The professional's percentage and the other share come off the whole: with 60 percent and an
    // other share of 5 percent, 1000 - 600 - 50 leaves the institution 350.
    share = std::abs(1000 - porcent * 10 - other_tenths(grser.rec)) % 10000;
  }
  // When the company itself is the professional, or fees are not split, the institution takes
  // everything but the other share, so no remainder is left to credit to a professional. This
  // branch comes first and keeps the client share rules from applying to such a line.
  if (voucher.num(fs::MED_OTR) == company_nit() || no_fees) {
    share = 1000 - other_tenths(grser.rec);
    cups.rec.put(c::MED_100, "N");
  } else if (posting::listed_among(setting("share-rule-clients"), company_nit(), 5)) {
    rule_set_1(line);
  } else if (company_in(setting("share-rule-client-6"))) {
    rule_set_2();
  } else if (company_in(setting("share-rule-client-7"))) {
    rule_set_3();
  }
  const Decimal value = voucher.num(fs::VLR(line));
  remainder = value;
  if (cups.rec.get(c::MED_100) == "S") {
    line_amount = Decimal::whole((-value).to_int());
  } else {
    line_amount = -posting::share_of(value, share, 0);
    remainder = remainder + line_amount;
  }
  line_class = cl > 0 ? posting::line_class(voucher.get(fs::GRUPO(line)), fit(voucher.get(fs::ART(line)), 3)[2], cl) : cl;
  line_kind = 1;
  if (!line_amount.is_zero()) share_post(line);
  const int other = other_tenths(grser.rec);
  if (other > 0) {
    line_kind = 2;
    share = other;
    account = grser.rec.str(rec::gr_ser::CUENTA_OTR);
    // The other share's account moves from the "05" to the "10" subaccount of the fee prefix, for
    // example 28150512345 to 28151012345. line_post compares six characters with the prefix, and
    // only the changed form is written out as fee lines.
    if (!is_blank(fee_prefix.substr(0, 4)) && account.compare(0, 4, fee_prefix, 0, 4) == 0 &&
        account.compare(4, 2, "05") == 0)
      account.replace(4, 2, "10");
    line_amount = -posting::share_of(value, other, 0);
    remainder = remainder + line_amount;
    if (!line_amount.is_zero()) share_post(line);
  }
  if (!remainder.is_zero()) {
    line_kind = 3;
    // The professional's account is the first four digits of the fee prefix, "10" and the
    // five-character party ending: with 00123 it is 28151000123. The remainder is cut to a whole
    // amount.
    account = fee_prefix.substr(0, 4) + "10" + fit(party_sub, 5);
    line_amount = Decimal::whole((-remainder).to_int());
    if (!line_amount.is_zero()) share_post(line);
  }
}

// The client share rules of clients 1 to 5.
void OutpatientPosting::rule_set_1(int) {
  // The rules are applied from top to bottom and a later one overwrites the share an earlier one
  // gave, so their order is part of the result: provider entry 9 ends at 300 whatever its service
  // code set before. They change the share and the group record, both of which classify reads
  // afterwards.
  const std::string code = fit(tablas.rec.get(rec::tablas::CODSERTAB), 12);
  const std::string date = voucher.str(fs::FECHA);
  const int cl = static_cast<int>(voucher.whole(fs::CL));
  const int year = posting::number(date.substr(0, 4));
  constexpr int kBound = 2002;
  const std::string tc = tariff_prefix.substr(0, 2);
  // Compares the whole code, blank-filled to twelve, whereas begins compares its first characters:
  // "31" given to begins takes every code of that chapter, but given to is would match a code of
  // just "31".
  auto is = [&](std::initializer_list<const char*> codes) {
    for (const char* x : codes)
      if (code == fit(x, 12)) return true;
    return false;
  };
  auto begins = [&](std::string_view s) { return code.compare(0, s.size(), s) == 0; };
  auto above = [&](const char* d) { return date > fit(d, 8); };
  auto below = [&](const char* d) { return date < fit(d, 8); };
  const Decimal med = voucher.num(fs::MED_OTR);
  const std::string providers = setting("share-rule-providers");
  // The setting holds one entry for each numbered rule, and k picks the entry that the line's
  // professional is looked up in. Renumbering the setting moves providers to other rules.
  auto provider = [&](int k) { return posting::listed_among(posting::list_entry(providers, k), med); };
  const char letter = voucher.get(fs::PREFIJO)[0];
  const std::string letters = form.routine ? "ABDFGHIJKLMNOQRSVWXYZ" : "ABDFGHIJKLMN";
  const bool in_letters = letters.find(letter) != std::string::npos;
  auto other_zero = [&] { grser.rec.set(rec::gr_ser::PORCENTAJE_OTR, 0); };

  if (is({"39145", "35604"})) other_zero(), share = 1000;
  if (cl == 5) {
    if ((is({"39140", "38100"}) || (tc == "IS" && is({"39124"}))) && in_letters)
      share = above("010710") && below("900101") ? 100 : 0;
    else if (begins("39"))
      share = 200;
  }
  if (provider(2) || provider(3)) {
    if (cl == 1) {
      const std::string group = grser.rec.str(rec::gr_ser::CODIGO);
      share = (group == "11" || group == "12") && above("000913") && below("970101") ? 200 : 500;
    } else {
      share = is({"39131"}) ? 500 : 1000;
    }
  }
  if (provider(4)) {
    if (header.get(n::CONVENIO_NUM) == "C1" || tc == "IS" || tc == "SO") share = 250;
    // Tested after the line above so that agreement "CA" ends at 500 even when the tariff has just
    // set 250.
    if (header.get(n::CONVENIO_NUM) == "CA") share = 500;
  }
  if (provider(5) && (tc == "SO" || tc == "IS") && begins("19") && tablas.rec.get(at(15, 1)) == "-") share = 0;
  if (provider(6)) {
    bool five;
    if (tc == "SO") five = begins("31") || begins("2170") || begins("2171") || begins("2172") || is({"21210", "21212"});
    else if (tc == "IS") five = begins("31") || begins("2136");
    else five = begins("31") || begins("46");
    if (five) share = 50;
    else if (!below("990901") || (below("900101") && share == 300)) share = 200;
  }
  if (provider(7)) share = 0;
  if (provider(8) && header.num(n::NIT_NUM) == Decimal::whole(9999)) share = 0;
  if (cl == 4 && begins("41") && above("000601") && below("010401")) {
    static constexpr struct {
      const char* code;
      int share, is_share;
    } kRule8[] = {{"41420", 790, 820}, {"41421", 740, 760}, {"41422", 720, 730}, {"41423", 770, 790},
                  {"41424", 760, 770}, {"41425", 760, 770}, {"41426", 760, 770}, {"41427", 750, 750}};
    // The table gives each code two shares, the second for tariff prefix "IS": 41420 gets 82
    // percent with that prefix and 79 percent with another.
    for (const auto& r : kRule8)
      if (is({r.code})) share = tc == "IS" ? r.is_share : r.share;
  }
  if (above("000601") && below("900101") && (cl == 4 || cl == 5) && year < kBound &&
      is({"27111", "29107", "29108", "29111", "29118", "29120", "29314", "29504", "29908", "35504", "294314"}))
    share = 500;
  if (provider(9)) share = 300;
  if (begins("2030") && year < kBound) other_zero();
  if (listed_number(setting("share-rule-payer"), header.num(n::NIT_NUM)) && in_letters && year < kBound &&
      is({"20301", "20306"}))
    share = 100;
  if (cl == 1 && voucher.str(at(62, 17)) == fit("702201", 17)) {
    voucher.set(fs::VLR(2), kept_in(voucher.num(fs::VLR(2)) + voucher.num(fs::VLR(6)), 14, 2));
    voucher.set(fs::VLR(6), Decimal());
  }
  if (provider(10) && year < kBound && ((tc == "IS" && is({"41402", "18001"})) || (tc == "SO" && is({"39305"}))))
    share = 0;
  if (provider(11)) other_zero(), share = 1000;
}

void OutpatientPosting::rule_set_2() {
  const std::string code = fit(tablas.rec.get(rec::tablas::CODSERTAB), 12);
  if ((code == fit("21210", 12) || code == fit("211210", 12)) && voucher.str(fs::FECHA) < fit("011001", 8)) {
    share = 150;
    grser.rec.set(rec::gr_ser::PORCENTAJE_OTR, 0);
  }
}

void OutpatientPosting::rule_set_3() {
  if (posting::client_7_exception(tablas.rec.get(rec::tablas::CODSERTAB), voucher.num(fs::MED_OTR),
                                  setting("share-rule-providers"))) {
    // With both shares at zero the line's value stays in the remainder, which classify credits to
    // the professional.
    grser.rec.set(rec::gr_ser::PORCENTAJE_OTR, 0);
    share = 0;
  }
}

void OutpatientPosting::article_line(int line) {
  const Decimal value = voucher.num(fs::VLR(line));
  if (value.is_zero()) return;
  const std::string key = "0" + voucher.str(fs::ART(line));
  account = maesart.read_by_key(key) ? maesart.rec.str(rec::maesart::ART_CUENTA) : std::string(11, ' ');
  // The key is put in the record even when the article was not found, because share_post takes the
  // code for the list of inconsistencies from there.
  maesart.rec.put(rec::maesart::ART_CODIGO, key);
  // The comparison is by text, so a blank account sorts below "2000" and gets the default just as
  // an account of class 1 does. The invoice prefixes E and C and then the operator's area may
  // still replace the result, in that order.
  if (account.substr(0, 4) < "2000") account = company_in(setting("article-account-company")) ? "43126200001" : "413501ERROR";
  const char prefix = voucher.get(fs::PREFIJO)[0];
  if (prefix == 'E' || prefix == 'C') account = "41350100002";
  if (company_in(setting("operator-area-company")))
    account = posting::article_area_account(voucher.str(fs::OPER_ELAB), account);
  line_amount = (-value).rounded(0);
  share_post(line);
}

void OutpatientPosting::share_post(int line) {
  // A line without an account goes to "4100", six characters of the voucher's NRO and a blank,
  // which fills the eleven positions.
  if (is_blank(account.substr(0, 4))) account = "4100" + fit(voucher.get(fs::NRO), 6) + " ";
  maestros.rec.put(rec::maestros::LLAVE, rec::maestros::auxiliary_key(fit(account, 11)));
  // An account that the chart lacks is reported but does not hold the share back: it still goes
  // into the table and is posted.
  if (!maestros.read()) {
    const bool drugs = voucher.whole(fs::CL) == 0;
    std::string cup;
    if (drugs) cup = maesart.rec.str(rec::maesart::ART_CODIGO);
    else if (form.routine) cup = cups.rec.str(c::LLAVE);
    else cup = tablas.rec.str(rec::tablas::LLAVE);
    if (form.routine) note_missing_account(voucher.get(fs::FACTURA), voucher.get(at(0, 9)), account, cup);
    else list_line(item(voucher.get(fs::FACTURA), voucher.get(at(0, 9)), account, cup, ','));
  }
  if (company_in(setting("zero-cost-centre-companies"))) voucher.put(fs::COSTO, "0000");
  Decimal party;
  // The party follows the kind: none for the institution's share, the catalogue's NIT_OTR for the
  // other share and the professional for the remainder. fee_lines later posts the cost under it
  // and takes the withholding from it.
  if (line_kind == 2) party = cups.rec.num(c::NIT_OTR);
  if (line_kind == 3) party = voucher.num(fs::MED_OTR);
  posting::Share s{line_class, voucher.str(fs::COSTO), fit(account, 11), line_amount, voucher.num(fs::VLR(line)),
                   party, voucher.num(fs::MED_OTR)};
  // A full table ends the run during the walk, before flush has written a line, but after set_up
  // has removed the earlier posting.
  if (table.add(s) == AccumulationTable::Added::Full) refuse("TABLA DE CONTABILIZACION LLENA", "09");
}

// ---- the journal lines -----------------------------------------------------------

void OutpatientPosting::flush() {
  for (const posting::AccumulationEntry& e : table.entries()) entry_post(e);
}

void OutpatientPosting::entry_post(const posting::AccumulationEntry& e) {
  // Shares summed under one key can cancel out, and such an entry leaves no line.
  if (e.amount.is_zero()) return;
  current = &e;
  Record& l = journal->line;
  l.put(m::COSTO, form.routine ? e.cost_centre : e.cost_centre + "  ");
  l.put(m::CUENTA, with_party_suffix(e.account, party_sub));
  l.set(m::VALOR, e.amount);
  line_post();
  current = nullptr;
  if (child_invoice()) {
    static constexpr const char* kGroups[] = {"4105", "4110", "4115", "4120", "4125", "4130", "4135", "4175"};
    int group = 8;
    for (int g = 0; g < 8; ++g)
      if (l.get(m::CUENTA).substr(0, 4) == kGroups[g]) group = g;
    // The sum is read back from the journal line after writing. For a fee entry that line holds
    // the payable account and the amount after withholding, so it falls in entry 8.
    group_totals[group] = group_totals[group] + l.num(m::VALOR);
  }
}

void OutpatientPosting::line_post() {
  const std::string acct = journal->line.str(m::CUENTA);
  if (current != nullptr && ((!is_blank(fee_prefix) && acct.compare(0, 6, fee_prefix) == 0) || acct.compare(0, 4, "2335") == 0))
    fee_lines();
  else
    journal->write_numbered();
}

// Turns one fee credit into lines that balance. For an entry of -100000 from 2002 on, the cost is
// 100000, the withholding at 10 percent -10000 and the payable -100000 + 10000 = -90000. Before
// 2002 the payable alone is written, with the full amount.
void OutpatientPosting::fee_lines() {
  const posting::AccumulationEntry& e = *current;
  Record& l = journal->line;
  const std::string record_account = l.str(m::CUENTA);
  l.set(m::NIT, e.party);
  const bool known = terceros.read_by_key(digits(e.party.to_int(), 10));
  const bool from_2002 = posting_date > "020100" && posting_year > 2001;
  std::string main;
  if (from_2002) {
    switch (scheme()) {
      case '1':
      case '3':
      case '5': main = "233595"; break;
      case '2': main = "231003"; break;
      case '4':
      case '6': main = "242501"; break;
      case '7': main = form.routine ? "222016" : "212016"; break;
      default: refuse("SIN CUENTA POR PAGAR DE HONORARIOS", "09");
    }
  } else {
    main = fee_prefix.substr(0, 4) + "10";
  }
  // The payable account ends in the last five characters of the entry's own account, which carry
  // the party ending, except for the configured providers, who share "CO629".
  const std::string sub = listed_number(setting("fee-payable-provider"), e.party) ? "CO629" : record_account.substr(6, 5);
  Decimal withholding;
  if (from_2002) {
    static constexpr const char* kCost[] = {"61201020050", "61250320050", "61250220050", "", "61105120050",
                                            "61250420050", "61055620050", "61300720050"};
    // Class 4 picks its cost account by the sign of the entry, which is why its place in the table
    // is empty. A class outside 1 to 8 keeps the entry's own account.
    if (e.line_class == 4) l.put(m::CUENTA, e.amount > Decimal() ? "61250420050" : "61055620050");
    else if (e.line_class >= 1 && e.line_class <= 8) l.put(m::CUENTA, kCost[e.line_class - 1]);
    l.set(m::NIT, e.party);
    l.put(m::COSTO, e.cost_centre.substr(0, 2) + "  ");
    const Decimal cost = -e.amount;
    l.set(m::VALOR, cost);
    journal->write_numbered();
    bool applies = company.get(u::RETENCION_HONORARIOS) != "N";
    if (applies) {
      const bool again = terceros.read_by_key(digits(e.party.to_int(), 10));
      // A party that is not on file counts as not exempt, so the withholding is taken.
      applies = !again || terceros.rec.get(t::EXENTO_RETENCION) != "S";
    }
    if (applies) {
      const bool large = e.party > Decimal::whole(800000000);
      l.put(m::CUENTA, large ? "23651500002" : "23651500001");
      // The rate is negative with two decimals, which makes the withholding a credit: a cost of
      // 100000 gives -10000, or -11000 for a party number above 800000000.
      withholding = (cost * Decimal(large ? -11 : -10, 2)).rounded(0);
    }
    l.put(m::COSTO, "00  ");
    l.set(m::VALOR, withholding);
    journal->write_numbered();
  }
  (void)known;
  l.put(m::CUENTA, main + sub);
  // The payable line returns to the invoice's payer. The line record is shared and entry_post does
  // not set this field, so the entries that follow depend on it being restored here.
  l.set(m::NIT, header.num(n::NIT_NUM));
  l.set(m::VALOR, e.amount - withholding);
  journal->write_numbered();
}

void OutpatientPosting::post(const std::string& acct, const Decimal& value, std::string_view what) {
  write_account_line(*journal, acct, value, what);
}

void OutpatientPosting::invoice_lines() {
  Record& l = journal->line;
  const bool child = child_invoice();
  const char sch = scheme();
  l.put(m::DETALLE, "CONTABILIZACION FACTURA AMBULATORIO");
  l.put(m::COSTO, "0000");
  // The receivable.
  std::string acct = receivable;
  if (child) {
    if (company_in(setting("group-receivable-company"))) {
      static constexpr const char* kCodes[] = {"CAP05", "CAP10", "CAP15", "CAP20", "CAP25",
                                               "CAP30", "CAP35", "CAP75", "CAP01", "CAP99"};
      for (int g = 0; g < 10; ++g) {
        // The group sums are credits, so the sign is turned to make the receivable a debit: -50000
        // under 4105 becomes 50000 in 138090CAP05.
        const Decimal amount = g < 9 ? -group_totals[g] : Decimal();
        if (!amount.is_zero()) post(std::string("138090") + kCodes[g], amount, "LA CAPITACION");
      }
      // The group lines have already taken the whole receivable. Zero here keeps the single
      // receivable line from being written on top, and also leaves the steps below that work on
      // the total without a base.
      running_total = Decimal();
    } else {
      const bool alt = company_in(setting("alternate-capitation-account-company"));
      switch (sch) {
        case '3': acct = "138090CAP01"; break;
        case '5': acct = form.routine ? "138090CAP01" : "13201106001"; break;
        case '4': acct = alt ? "147087CAP01" : "147090CAP01"; break;
        case '6': acct = alt ? "138425CAP01" : "138490CAP01"; break;
        case '7': acct = "130125CAP01"; break;
        default: acct.clear();
      }
    }
  }
  const std::string saved_receivable = acct;
  if (!running_total.is_zero()) post(acct, running_total, "LA CUENTA POR COBRAR");
  // The copayments.
  const int code = static_cast<int>(header.whole(n::FORMACOPAG_NUM));
  const Decimal copayment = header.num(n::COPAGOS_NUM), applied = header.num(n::COPAGOAPLIC_NUM);
  bool copayments = payer_group != 27 && payer_group != 25 && payer_group != 30 && !child;
  if (form.routine) {
    const std::string discharge = header.str(n::FECHA_RET);
    // The dates are compared as text, so the limit "20090400" lets in discharges from 1 April 2009
    // and "20081231" those from 1 January 2009.
    copayments = copayments && code <= 1 &&
                 (((sch == '3' || sch == '5' || sch == '7') && discharge > "20081231") ||
                  ((sch == '4' || sch == '6') && discharge > "20090400"));
  } else {
    copayments = copayments && code != 2 && code != 3;
  }
  if (copayments) {
    post(saved_receivable, -copayment, "EL COPAGO");
    post(copayment_account, (!form.routine && code == 4) ? applied : copayment.abs(), "EL COPAGO");
    // With code 4 the endpoint form debits the applied copayment and posts the difference apart. A
    // copayment of 30000 with 20000 applied leaves 10000 for the first account; with 35000
    // applied, -5000 goes to the second. Either way the lines add up to zero.
    if (!form.routine && code == 4) {
      const Decimal difference = kept_in(copayment - applied, 11, 0);
      post(difference > Decimal() ? "51959500004" : "42953000004", difference, "LA DIFERENCIA DEL COPAGO");
    }
    // A copayment above the invoice's total would leave the receivable in credit. With a total of
    // 20000 and a copayment of 30000, "ZA " debits it by 10000, back to zero, and "ZB " carries
    // the same amount as a credit to 28050500001.
    if (copayment > running_total) {
      const Decimal excess = copayment - running_total;
      journal->open();
      l.put(m::CUENTA, saved_receivable);
      l.set(m::VALOR, excess);
      journal->write_fixed("ZA ");
      const Record za = l;
      l.put(m::CUENTA, "28050500001");
      l.set(m::VALOR, -excess);
      journal->write_fixed("ZB ");
      journal->close();
      const Record zb = l;
      // header_update sends the line record as it stands, so the receivable line is put back for
      // the call and the later one restored after it.
      l = za;
      header_update("invoice-header-post-update 1");
      l = zb;
    }
  }
  // VAT.
  l.put(m::DETALLE, "CAUSACION IVA FACTURA AMBULATORIO");
  if (!vat_total.is_zero()) post("24080100001", -vat_total, "EL IVA");
  // CREE.
  if (posting::cree_applies(company, posting_date, setting("cree-exempt-company"), child)) {
    l.put(m::DETALLE, form.routine ? "CAUSACION AUTORETENCION RENTA" : "CAUSACION AUTORETENCION CREE");
    const posting::CreeAccounts accounts = posting::cree_accounts(sch, company_in(setting("alternate-cree-account-company")));
    Decimal rate = accounts.debit.empty() ? Decimal() : posting::account_rate(maestros, accounts.debit);
    // A rate of zero, whether the chart gives none or the scheme has no account, becomes 0.60
    // percent: a total of 1000000 then posts 6000.
    if (rate.is_zero()) rate = Decimal(60, 2);
    const Decimal cree = Decimal::divide(running_total * rate, Decimal::whole(100), 4).rounded(0);
    post(accounts.debit, cree, "EL CREE");
    post(accounts.credit, -cree, "EL CREE");
  }
  // The withholdings of the withholding company.
  if (company_in(setting("withholding-steps-company"))) {
    if (header.num(n::PORCRETENC_NUM) > Decimal()) withholding_lines();
    if (payer.get(t::RETENCION) == "S" && payer.num(t::PORC_RETENCION) > Decimal() && running_total > Decimal())
      payer_withholding();
  }
}

void OutpatientPosting::withholding_lines() {
  if (child_invoice()) return;
  // The percentage is taken of the invoice's total without decimals: 1000000 at 2.5 percent gives
  // 25000. The "ZY " and "ZZ " pair is written before the header is told of it.
  const Decimal amount = kept_in(
      Decimal::divide(running_total * header.num(n::PORCRETENC_NUM), Decimal::whole(100), 0), 11, 0);
  withholding_at_source_pair(*journal, "13551000001", receivable, amount, "ZY ", "ZZ ");
  header_update("invoice-header-post-update 2");
}

void OutpatientPosting::payer_withholding() {
  // The routine form debits scheme 5's to the scheme 1 account.
  const std::string acct = form.routine && scheme() == '5' ? "13551800001" : posting::payer_withholding_account(scheme());
  const Decimal amount =
      Decimal::divide(running_total * payer.num(t::PORC_RETENCION), Decimal::whole(100), 5).rounded(0);
  post(acct, amount, "LA RETENCION DEL PAGADOR");
  // The receivable credit is posted last because header_update passes on the journal's current
  // line; the other order would hand the header the withholding account.
  post(receivable, -amount, "LA RETENCION DEL PAGADOR");
  header_update("invoice-header-post-update 3");
}

void OutpatientPosting::header_update(const char* routine_tag) {
  post_to_header_or_end(journal->line, routine_tag, "invoice-header-post-update");
}

void OutpatientPosting::finish() {
  // Each reported item ends in a comma, so the list is closed with a blank item whose separator is
  // a blank; without it the array would end in a comma.
  list_line(item("", "", "", "", ' '));
  list_line("]}");
  close_files();
  if (!form.routine) req.end_list();
}

}  // namespace

void outpatient_bill_posting_endpoint(Request& req) { run_posting_endpoint<OutpatientPosting>(req, kIdentifier); }

}  // namespace ips::invoice_posting

namespace ips::routines {

void OUTPATIENT_BILL_POSTING(Request& req, PostingBlock& b) {
  invoice_posting::run_posting_routine<invoice_posting::OutpatientPosting>(req, b, "outpatient-bill-posting");
}

}  // namespace ips::routines
