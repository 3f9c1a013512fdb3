// bill-posting-entry-list: the posting of a hospital or SOAT invoice under
// the second account scheme (routines/postings/invoice-posting.h tells the road).
//
// The accounting voucher is the lot of the invoice's prefix letter ("40" P
// ... "45" U, "30" T ... "36" Z; for the alternate CREE-account and
// capitation-account companies the lot's second character is the invoice
// number's first digit) and the invoice number.  Every voucher of the
// invoice dated in the posting period is walked; each service line is
// shared between the institution (its revenue account), the other share of
// its service group and the professional, each share accumulated by class,
// cost centre, account and third party; drug and supply lines are credited
// whole to their articles' revenue accounts.  After the walk the table is
// written one line per entry, then the invoice-level lines: the deducted
// share of subsidised invoices, the invoice total (receivable, capitation or
// PE account), the PE transfer at discharge, VAT, CREE self-withholding and,
// for the withholding company, the withholdings recorded in the header
// through invoice-header-post-update.  The endpoint answers the "MOVIMIENTO"
// list: one element per voucher posted.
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

using posting::AccumulationTable;

constexpr const char* kIdentifier = "bill-posting-entry-list";

// The answer element of a voucher (181 characters).
struct Answer {
  // The eight fields are blank-padded to the widths that element() gives them: 20 + 1 + 7 + 20 + 7
  // + 9 + 11 + 12 = 87 characters. An element built without setting anything, as finish() does, is
  // therefore complete and blank apart from its "0".
  std::string estadomov = std::string(20, ' ');
  std::string seg = "0";
  std::string factura = std::string(7, ' ');
  std::string estadofact = std::string(20, ' ');
  std::string cta = std::string(7, ' ');
  std::string llave = std::string(9, ' ');
  std::string cuenta = std::string(11, ' ');
  std::string cups = std::string(12, ' ');
  // Two pairs are keyed "CTA": the voucher's invoice, then the account posted.
  std::string element(char separator) const {
    return JsonElement(Values::NulAsBlank)
        .pair("ESTADOMOV", estadomov, 20)
        .pair("SEG", seg, 1)
        .pair("FACTURA", factura, 7)
        .pair("ESTADOFACT", estadofact, 20)
        .pair("CTA", cta, 7)
        .pair("LLAVE", llave, 9)
        .pair("CTA", cuenta, 11)
        .pair("CUPS", cups, 12)
        .text(separator);
  }
};

// Posts one invoice in a fixed order that run() keeps. remove_previous() gives the voucher key and
// the scheme word, which prepare_journal_line() copies into the journal line. walk() then only
// adds up: it fills the table and the invoice and VAT totals without writing any journal line.
// closing_lines() writes them all. The line posting work (share, source, account, amounts) is
// shared by the methods for one service line and is overwritten by the next, so those methods
// can't be reordered freely.
class HospitalPosting : public Setup, private PostingFiles {
 public:
  HospitalPosting(Request& r, Form f, Names nm)
      : Setup(r, std::move(f), std::move(nm)),
        PostingFiles(r),
        voucher(rec::FACTURA_SERVICIOS),
        table({950, true, true}) {}

  void run();

 private:
  void open_files();
  void normalise_cost_centre();
  bool remove_previous();
  void prepare_journal_line();
  void choose_receivable();
  bool walk();
  void voucher_step();
  void party_read();
  void line_dispatch(int line);
  void line_share(int line);
  void revenue_lookup(int line);
  void group_lookup(int line);
  void surgery_line(int line);
  void special_rules(int line);
  void exception_rule(int line);
  void article_line(int line);
  void accumulate(int line);
  void closing_lines();
  void capitation_transfer();
  void withholding_at_source();
  void self_withholding();
  void header_update(const char* where);
  // Hands a line to the writer: only when its amount is not zero, unless
  // `always` (the zero line then takes its number).  A line with an amount
  // and no account ends the posting with an answer naming it.
  void write_line(const std::string& account, const Decimal& value, std::string_view what, bool always = false);
  void finish();
  bool capitation_company() const { return company_in(setting("alternate-capitation-account-company")); }

  Record voucher;
  std::unique_ptr<posting::JournalWriter> journal;
  AccumulationTable table;
  // One element serves all the vouchers of the walk. What accumulate() puts in it stays there for
  // the following elements until it is overwritten.
  Answer answer;
  std::string voucher_key8, scheme_word, pe_account, receivable, cutoff;
  int receivable_group = 0;
  Decimal invoice_total, vat_total, deducted;
  std::string party_sub;  // the account suffix of the last third party read
  // Line posting work.
  int share = 0, saved_share = 0, source = 1, line_class = 0;
  Decimal line_amount, remainder;
  std::string account;
  std::string tariff_prefix = "   ";
  TariffPrefix tariff;
};

// The invoice's cost centre in memory: "0000" for the group-receivable
// company, its blanks made zeros for every other (again after the header is
// read anew).
void HospitalPosting::normalise_cost_centre() {
  // The value decides more than the header: walk() copies the invoice's cost centre over the
  // voucher's own unless it is "0000". So the group-receivable company, and an invoice whose cost
  // centre is blank, keep the cost centre of each voucher, while "12  " becomes "1200" and is
  // forced on them all.
  if (company_in(setting("group-receivable-company"))) {
    header.put(n::COSTO_NUM, "0000");
  } else {
    std::string cc = fit(header.get(n::COSTO_NUM), 4);
    replace_all(cc, ' ', '0');
    header.put(n::COSTO_NUM, cc);
  }
}

void HospitalPosting::open_files() {
  name_files(names, company, form.routine);
  for (File* f : {&maesart, &tablas, &cups, &terceros, &numeracion, &grser, &especialidad, &profesionales, &maestros})
    prepare(*f), f->open_input();
  prepare(tarifas);
  tarifas.open_input();
}

void HospitalPosting::run() {
  read_company_and_control();
  open_files();
  // The endpoint closes the file and fails the request, whereas a calling routine gets the refusal
  // with code "01". The same two ways out are used again in remove_previous() and, with other
  // codes, in walk().
  if (!numeracion.read_by_key(invoice)) {
    if (!form.routine) {
      numeracion.close();
      req.fail("KQ-1", "01", kIdentifier);
    }
    refuse("NO EXISTE LLAVE DIGITADA", "01");
  }
  header = numeracion.rec;
  list_line("{\"MOVIMIENTO\":[");
  // The last four digits of the date are month and day, so 20190315 gives 315 and then month 3,
  // and FECHA_PRE is taken. A zero date gives month 0 and the discharge date is used instead.
  // closing_lines() leaves out the payments dated after this cutoff.
  cutoff = header.num(n::FECHA_PRE).to_int() % 10000 / 100 > 0 ? header.str(n::FECHA_PRE) : header.str(n::FECHA_RET);
  normalise_cost_centre();
  if (!remove_previous()) return finish();
  // This test stands after remove_previous(), so a child invoice of scheme 6 discharged in 2020 or
  // later loses its earlier posting and gets no new one here. It applies to the routine alone; the
  // endpoint goes on and posts such an invoice.
  if (form.routine && scheme() == '6' && header.num(n::FACTCAPIT_NRO) > Decimal() &&
      header.num(n::FECHA_RET).to_int() / 10000 > 2019 && child_invoice())
    return finish();
  prepare_journal_line();
  choose_receivable();
  if (!walk()) return finish();
  closing_lines();
  finish();
}

// Clears the ground for the new voucher. It returns false when the journal can't be opened in the
// period, and run() then finishes without posting. The key and the word set here must exist before
// prepare_journal_line() runs.
bool HospitalPosting::remove_previous() {
  File diario(req, rec::MOVIMIENTO_DIARIO, names.journal);
  if (!open_journal_in_period(diario)) return false;
  const bool lot_by_number = company_in(setting("alternate-cree-account-company")) ||
                             company_in(setting("alternate-capitation-account-company"));
  const posting::VoucherLot lot = posting::hospital_lot(header.get(n::LLAVE_NUM), lot_by_number);
  // The prefix letter is dropped and the lot put before the six digits: invoice P123456 with lot
  // "40" becomes 40123456. prepare_journal_line() adds "000" to it, which makes the eleven
  // characters of the voucher field.
  voucher_key8 = lot.lot + std::string(header.get(n::LLAVE_NUM).substr(1, 6));
  scheme_word = lot.word;
  const bool found = retotal_and_reread(numeracion);
  normalise_cost_centre();
  if (!found) {
    diario.close();
    if (!form.routine) {
      numeracion.close();
      req.fail("KQ-1", "01", kIdentifier);
    }
    refuse("NO EXISTE LLAVE DIGITADA", "01");
  }
  if (remove_earlier_posting(diario, voucher_key8)) answer.estadomov = fit("ANULANDO COMP ANT.", 20);
  // The journal is closed before the writer of prepare_journal_line() is made, since both work on
  // the same journal name.
  diario.close();
  return true;
}

// Fills what all the lines of the voucher have in common. closing_lines() afterwards changes just
// the cost centre, the account and the amount, and the detail text when it comes to the CREE
// lines, so a field set wrongly here goes wrong in the whole voucher.
void HospitalPosting::prepare_journal_line() {
  journal = std::make_unique<posting::JournalWriter>(req, names.journal, form.routine);
  Record& l = journal->line;
  l.initialize();
  l.put(m::COMPROBANTE, voucher_key8 + "000");
  l.set(m::NIT, header.num(n::NIT_NUM));
  l.put(m::DOCUMENTO, header.get(n::LLAVE_NUM));
  l.put(m::FECHA, posting_date);
  l.put(m::TIPO_DOC, scheme_word);
  l.put(m::DETALLE, header.str(n::PACIENTE_NUM));
  l.put(m::OPERADOR, "K.Q.");
  // Takes six characters after the first two, so an eight-digit date such as 20190315 is stored as
  // 190315.
  l.put(m::FECHA_ASIENTO, req.date().substr(2, 6));
  journal->counter = 0;
  // The invoice's lines go into one opening of the journal, closed before
  // the withholdings' own opening and the header's update, and at the end.
  journal->keep_open = true;
  // The account that holds the invoice total until the transfer at discharge. Under any other
  // scheme it is blank, and a total that falls to it then ends the posting in write_line().
  switch (scheme()) {
    case '3':
    case '5': pe_account = "130590PE001"; break;
    case '4': pe_account = "147090PE001"; break;
    case '6': pe_account = "138490PE001"; break;
    default: pe_account.clear();
  }
}

// Account and group are kept in members because they are used again long after the payer was read:
// the group decides the deducted share (31) and which payers have no withholding at source.
void HospitalPosting::choose_receivable() {
  const posting::Receivable r = payer_receivable(terceros);
  receivable = r.account;
  receivable_group = r.group;
  terceros.rec.set(t::GRUPO, r.group);
}

// Looks for the invoice's vouchers in eight voucher files, passes 0 to 7, and posts from each one
// that has some. It returns false when none of them has any, which keeps run() from writing
// closing lines for an empty invoice.
bool HospitalPosting::walk() {
  bool found = false;
  const bool period_company = company_in(setting("invoice-period-companies"));
  const bool year_company = company_in(setting("posting-year-company"));
  const int posting_month = static_cast<int>(control.whole(rec::regcont::MES_CONTROL));
  const std::string discharge = header.str(n::FECHA_RET);
  for (int pass = 0; pass <= 7; ++pass) {
    File vouchers(req, rec::FACTURA_SERVICIOS, names.voucher_file(pass));
    if (!start_invoice_vouchers(vouchers)) {
      vouchers.close();
      // The failure is given on the last pass, and just when the earlier passes found nothing
      // either. An invoice found in pass 2 and absent from pass 7 is a normal end.
      if (!found && pass == 7) {
        if (!form.routine) req.fail("KQ-1", "NO SE ENCONTRO MOVIMIENTO", kIdentifier);
        move_text(form.block->posting_code, 2, "08");
        move_text(form.block->posting_message, 35, "NO SE ENCUENTRA MOV");
        return false;
      }
      continue;
    }
    if (!found && form.routine) {
      move_text(form.block->posting_code, 2, "00");
      move_text(form.block->posting_message, 35, "CONTABILIZA COMP");
    }
    found = true;
    answer.factura = invoice;
    answer.estadofact = fit("ANULANDO COMP ANT.", 20);
    while (vouchers.next() && vouchers.rec.get(fs::FACTURA) == invoice) {
      voucher = vouchers.rec;
      // A voucher without a professional is given to the company itself. line_share() then takes
      // its company branch and leaves nothing for a professional but a rounding difference.
      if (voucher.num(fs::MED_OTR).is_zero()) voucher.set(fs::MED_OTR, company_nit());
      if (period_company) voucher.put(at(9, 6), discharge.substr(0, 6));
      // The net value must be taken before surgery_fee_split() and special_rules() rework the line
      // amounts, so that the invoice total comes from the amounts as the voucher brought them.
      const Decimal net = posting::lines_value(voucher) - voucher.num(fs::VALOR_DES);
      const std::string date = voucher.str(fs::FECHA);
      const bool in_period = posting::number(date.substr(0, 4)) == posting_year &&
                             posting::number(date.substr(4, 2)) == posting_month;
      // With March 2019 as posting period, a voucher of February 2019 is passed over and adds
      // nothing to the table, the totals or the list. For the posting-year company it is posted
      // all the same if the discharge was in 2019.
      if (!in_period && !(year_company && posting::number(discharge.substr(0, 4)) == posting_year)) continue;
      if (header.get(n::COSTO_NUM) != "0000") voucher.put(fs::COSTO, header.get(n::COSTO_NUM));
      if (voucher.whole(fs::CL) == 1 && voucher.num(fs::VLR(1)) > Decimal()) posting::surgery_fee_split(voucher);
      party_read();
      invoice_total = invoice_total + net + voucher.num(fs::VLR_IVA);
      vat_total = vat_total + voucher.num(fs::VLR_IVA);
      voucher_step();
      list_line(answer.element(','));
    }
    vouchers.close();
  }
  return true;
}

void HospitalPosting::party_read() { party_sub = read_party(voucher.num(fs::MED_OTR)); }

void HospitalPosting::voucher_step() {
  if (voucher.whole(fs::CL) > 0) {
    // The prefix is found once for the voucher, before its lines, because revenue_lookup() builds
    // its key from it and special_rules() compares its first two characters.
    tariff_prefix = tariff.of(voucher, header, tarifas);
    for (int line = 1; line <= fs::kItemLines; ++line) line_dispatch(line);
  } else {
    for (int line = 1; line <= fs::kItemLines; ++line) article_line(line);
  }
}

void HospitalPosting::line_dispatch(int line) {
  // The first line of a surgery voucher is looked up even when its amount is zero, since the other
  // lines have no lookup of their own. Its share is saved because line_share() overwrites `share`
  // on each line and has to start the next one from the group's figure.
  if (voucher.whole(fs::CL) == 1 && line == 1) {
    revenue_lookup(1);
    group_lookup(1);
    saved_share = share;
  }
  if (!voucher.num(fs::VLR(line)).is_zero()) line_share(line);
}

// Finds the revenue account under the tariff prefix and the procedure code padded to 12. A missing
// entry gives a blank account, which still goes through the redirection rules. The entry read
// stays in tablas.rec, where special_rules() and exception_rule() take the service code from it.
void HospitalPosting::revenue_lookup(int line) {
  const std::string proc = fit(voucher.get(fs::ART(line)), 12);
  tablas.rec.put(rec::tablas::LLAVE, tariff_prefix + proc);
  account = tablas.read() ? tablas.rec.str(rec::tablas::CTATAB) : std::string(11, ' ');
  posting::RevenueRules rules;
  rules.redirect = company_in(setting("alternate-capitation-account-company"));
  rules.redirect_list_1 = posting::redirect_list_1_long();
  rules.redirect_list_2 = posting::redirect_list_2();
  rules.codes_at_characters_3_4 = true;
  account = posting::revenue_account(account, {proc, unsigned_image(voucher.get(fs::UNSERV)), voucher.get(fs::ESPEC_ELAB),
                                               voucher.get(fs::OPER_ELAB), header.get(n::COSTO_NUM),
                                               static_cast<int>(voucher.whole(fs::CL))},
                                     rules);
}

void HospitalPosting::group_lookup(int line) {
  read_group(voucher.get(fs::GRUPO(line)));
  // Shares are counted in tenths of a percent: 70 percent becomes 700, and 1000 is the whole line.
  share = static_cast<int>(grser.rec.whole(rec::gr_ser::PORCENTAJE)) * 10;
}

void HospitalPosting::surgery_line(int line) {
  switch (line) {
    case 2: voucher.set(fs::MED_OTR, voucher.num(fs::MED_CIR)); break;
    case 3: voucher.set(fs::MED_OTR, voucher.num(fs::MED_AYU)); break;
    case 4: voucher.set(fs::MED_OTR, voucher.num(fs::MED_ANE)); break;
    case 5:
    case 6: voucher.set(fs::MED_OTR, company_nit()); break;
    default: break;
  }
  account = posting::surgery_account(
      posting::hospital_surgery_table(),
      {line, scheme(), posting::listed_among(setting("share-rule-clients"), company_nit(), 5), voucher.get(fs::GRUPO(1)),
       unsigned_image(voucher.get(fs::UNSERV)), voucher.get(fs::ESPEC_ELAB)},
      account);
  if (line == 6) share = 1000;
  party_read();
}

// Splits one line between the institution (source 1), the other share of the service group (source
// 2) and the professional (source 3). The percentages are settled first, by contract, professional
// and special rules, and the amounts are taken from them afterwards. Amounts are negative because
// these are credits.
void HospitalPosting::line_share(int line) {
  const int cl = static_cast<int>(voucher.whole(fs::CL));
  if (cl == 1) {
    share = saved_share;
    surgery_line(line);
  } else {
    revenue_lookup(line);
    group_lookup(line);
  }
  const bool no_fees = company.get(u::DIVIDE_HONORARIOS) == "N";
  // A professional who isn't on file, or a company that doesn't divide fees, is treated as
  // contract 1 with no percentage. The test below then gives the institution the whole line and
  // clears the other share.
  if (!profesionales.read_by_key(digits(voucher.whole(fs::MED_OTR), 10)) || no_fees) {
    profesionales.rec.set(rec::profesionales::CONTRATO, 1);
    profesionales.rec.set(rec::profesionales::PORCENT, 0);
  }
  const int other = static_cast<int>(grser.rec.num(rec::gr_ser::PORCENTAJE_OTR).rescaled(1).units());
  const long porcent = profesionales.rec.whole(rec::profesionales::PORCENT);
  if (profesionales.rec.whole(rec::profesionales::CONTRATO) == 1) {
    share = 1000;
    grser.rec.set(rec::gr_ser::PORCENTAJE_OTR, 0);
  } else if (porcent > 0) {
    // The institution keeps what the professional and the other share leave. With 60 percent for
    // the professional and 10.0 for the other share, (100 - 60) * 10 - 100 gives 300, that is 30
    // percent.
    share = std::abs(static_cast<int>((100 - porcent) * 10 - other)) % 10000;
  }
  // Read again because the contract branch may just have set the other share to zero; the value in
  // `other` would be out of date.
  const int other_now = static_cast<int>(grser.rec.num(rec::gr_ser::PORCENTAJE_OTR).rescaled(1).units());
  // The company's own lines are settled first, so the special rules and the exception rule don't
  // touch them. With an other share of 100 the institution takes 900, and the professional's part
  // comes to nothing.
  if (voucher.num(fs::MED_OTR) == company_nit() || no_fees) {
    share = std::abs(1000 - other_now);
  } else if (posting::listed_among(setting("share-rule-clients"), company_nit(), 5)) {
    special_rules(line);
  } else if (company_in(setting("share-rule-client-7"))) {
    exception_rule(line);
  }
  const Decimal value = voucher.num(fs::VLR(line));
  // The remainder starts as the whole line and loses each share in turn, and what is left is the
  // professional's. For 100000 with shares 700 and 100 it goes from 30000 to 20000. Taking the
  // last part by subtraction, not by percentage, lets it absorb the rounding of the others.
  remainder = value;
  line_amount = -posting::share_of(value, share);
  remainder = remainder + line_amount;
  if (posting_date > "020100" && posting_year > 2001) line_amount = -value;
  line_class = posting::line_class(voucher.get(fs::GRUPO(line)).substr(0, 2), fit(voucher.get(fs::ART(line)), 3)[2], cl);
  source = 1;
  if (!line_amount.is_zero()) accumulate(line);
  // Read once more, since special_rules() and exception_rule() may have cleared the other share
  // after it was last read.
  const int other_share = static_cast<int>(grser.rec.num(rec::gr_ser::PORCENTAJE_OTR).rescaled(1).units());
  const std::string prefix = posting::professional_prefix(scheme());
  if (other_share > 0) {
    source = 2;
    share = other_share;
    account = grser.rec.str(rec::gr_ser::CUENTA_OTR);
    if (account.compare(0, 4, prefix) == 0 && account.compare(4, 2, "05") == 0) account.replace(4, 2, "10");
    line_amount = -posting::share_of(value, other_share);
    remainder = remainder + line_amount;
    if (!line_amount.is_zero()) accumulate(line);
  }
  if (!remainder.is_zero()) {
    source = 3;
    const bool provider = listed_number(setting("professional-share-provider"), voucher.num(fs::MED_OTR));
    // Four characters of prefix, two of sub-account and five of party suffix make the eleven of an
    // account. The suffix is that of the party last read, which is why surgery_line() reads the
    // party anew for its lines.
    account = fit(prefix, 4) + (provider ? "05" : "10") + fit(party_sub, 5);
    line_amount = -remainder;
    if (!line_amount.is_zero()) accumulate(line);
  }
}

// The rules run from top to bottom and a later one overrides an earlier one: a line set to 500 by
// its code drops to 300 for provider 9, and provider 11 ends with the whole line whatever came
// before. Changing the order changes the shares.
void HospitalPosting::special_rules(int line) {
  const std::string code = fit(tablas.rec.get(rec::tablas::CODSERTAB), 12);
  const std::string date = voucher.str(fs::FECHA);
  const int cl = static_cast<int>(voucher.whole(fs::CL));
  auto exactly = [&](std::initializer_list<const char*> codes) {
    for (const char* c : codes)
      if (code == fit(c, 12)) return true;
    return false;
  };
  const Decimal med = voucher.num(fs::MED_OTR);
  const std::string providers = setting("share-rule-providers");
  auto provider = [&](int k) { return posting::listed_among(posting::list_entry(providers, k), med); };
  if (date > "20000601" && date < "20900101" && (cl == 4 || cl == 5) &&
      exactly({"27111", "29107", "29108", "29111", "29118", "29120", "29314", "29504", "29908", "35504", "294314"}))
    share = 500;
  if (provider(9)) share = 300;
  if (code.compare(0, 4, "2030") == 0) grser.rec.set(rec::gr_ser::PORCENTAJE_OTR, 0);
  if (cl == 1 && fit(voucher.get(fs::ART(1)), 12) == fit("702201", 12)) {
    voucher.set(fs::VLR(2), voucher.num(fs::VLR(2)) + voucher.num(fs::VLR(6)));
    voucher.set(fs::VLR(6), Decimal());
  }
  const std::string tc = tariff_prefix.substr(0, 2);
  if (provider(10) && posting::number(date.substr(0, 4)) < 2002 &&
      ((tc == "IS" && exactly({"41402", "18001"})) || (tc == "SO" && exactly({"39305"}))))
    share = 0;
  if (provider(11)) {
    grser.rec.set(rec::gr_ser::PORCENTAJE_OTR, 0);
    share = 1000;
  }
  (void)line;
}

void HospitalPosting::exception_rule(int) {
  // With both shares at zero nothing is taken off the remainder, so the professional's entry is
  // the whole line.
  if (posting::client_7_exception(tablas.rec.get(rec::tablas::CODSERTAB), voucher.num(fs::MED_OTR),
                                  setting("share-rule-providers"))) {
    grser.rec.set(rec::gr_ser::PORCENTAJE_OTR, 0);
    share = 0;
  }
}

void HospitalPosting::article_line(int line) {
  const Decimal value = voucher.num(fs::VLR(line));
  if (value.is_zero()) return;
  std::string art = "0" + voucher.str(fs::ART(line));
  account = maesart.read_by_key(art) ? maesart.rec.str(rec::maesart::ART_CUENTA) : std::string(11, ' ');
  // The comparison is by text, and a blank sorts before a digit. An article not on file, or one
  // without an account, therefore gets the error account too, as does one whose account begins
  // below 2000. The prefix and area rules below can still replace it.
  if (account.substr(0, 4) < "2000") account = "413505ERROR";
  const char prefix = voucher.get(fs::PREFIJO)[0];
  if (prefix == 'E' || prefix == 'C') {
    if (scheme() == '3' || scheme() == '5') account = "41350100002";
    if (scheme() == '4' || scheme() == '6') account = "42106000001";
  }
  if (company_in(setting("operator-area-company")))
    account = posting::article_area_account(voucher.str(fs::OPER_ELAB), account);
  line_amount = -value;
  line_class = 0;
  if (!line_amount.is_zero()) accumulate(line);
}

// Adds one share to the table. An account absent from the master is noted in the answer but
// doesn't stop the posting; its amount is accumulated like the others.
void HospitalPosting::accumulate(int line) {
  Decimal party;
  // The party is left at zero for the institution's and the other share, so their amounts aren't
  // kept apart by professional. The professional's own share is.
  if (source == 3) party = voucher.num(fs::MED_OTR);
  if (form.routine) move_text(form.block->last_account, 11, account);
  maestros.rec.put(rec::maestros::LLAVE, rec::maestros::auxiliary_key(fit(account, 11)));
  if (!maestros.read()) {
    answer.cta = voucher.str(fs::FACTURA);
    answer.llave = voucher.str(at(0, 9));
    answer.cuenta = fit(account, 11);
    answer.cups = voucher.whole(fs::CL) == 0 ? maesart.rec.str(at(0, 12)) : fit(voucher.get(fs::ART(line)), 12);
    note_missing_account(answer.cta, answer.llave, answer.cuenta, answer.cups);
  }
  posting::Share s{line_class, voucher.str(fs::COSTO), fit(account, 11), line_amount, voucher.num(fs::VLR(line)),
                   party, voucher.num(fs::MED_OTR)};
  // A full table ends the posting with code "09". At that point no line of the new voucher is in
  // the journal, because the table is written after the walk.
  if (table.add(s) == AccumulationTable::Added::Full) refuse("TABLA DE CUENTAS LLENA", "09");
}

void HospitalPosting::write_line(const std::string& acct, const Decimal& value, std::string_view what, bool always) {
  if (value.is_zero() && !always) return;
  write_account_line(*journal, acct, value, what);
}

void HospitalPosting::closing_lines() {
  Record& l = journal->line;
  for (const posting::AccumulationEntry& e : table.entries()) {
    // Entries whose amounts cancelled out are passed over and use up no line number.
    if (e.amount.is_zero()) continue;
    l.put(m::COSTO, e.cost_centre);
    l.put(m::CUENTA, with_party_suffix(e.account, party_sub));
    l.set(m::VALOR, e.amount);
    journal->write_numbered();
  }
  l.put(m::COSTO, "0000");
  const bool child = child_invoice();
  const int month = static_cast<int>(control.whole(rec::regcont::MES_CONTROL));
  const std::string admission = header.str(n::FECHA_ING), discharge = header.str(n::FECHA_RET);
  const bool in_period =
      posting::number(discharge.substr(0, 4)) == posting_year && posting::number(discharge.substr(4, 2)) == month;
  bool s = false;
  deducted = header.num(n::COPAGOS_NUM);
  if (child) {
    deducted = Decimal();
  } else {
    // The deducted share applies to schemes 4 and 6 when characters 5-6 of the receivable are
    // "11", the payer is of group 31 and the discharge falls in the posting period.
    s = (scheme() == '4' || scheme() == '6') && receivable.compare(4, 2, "11") == 0 && receivable_group == 31 &&
        in_period;
    if (s) {
      for (int e = 1; e <= n::kPayments; ++e) {
        if (header.str(n::FECHA_ABON(e)) > cutoff) continue;
        // The payment's sign is turned before it is added to the copayments: 50000 with a stored
        // payment of -20000 becomes 70000.
        const Decimal v = -header.num(n::VLR_ABON(e));
        header.set(n::VLR_ABON(e), v);
        deducted = kept_in(deducted + v, 9, 0);
      }
      if (deducted.is_zero() && header.num(n::NUMERO_903) > Decimal()) deducted = header.num(n::NUMERO_903);
      if (deducted > Decimal()) write_line(receivable.substr(0, 4) + "1300001", deducted, "CUOTA DEDUCIDA");
    }
  }
  // Months are compared, not days. Admission on 20190320 and discharge on 20190402 count as
  // different months, so the total goes to the PE account unless the company posts straight to the
  // receivable.
  const bool same_month = admission.substr(0, 6) == discharge.substr(0, 6);
  std::string total_account;
  if (company_in(setting("direct-receivable-companies")) ||
      (same_month && header.get(n::ESTADO_NUM) == "1"))
    total_account = child ? posting::capitation_account(scheme(), capitation_company()) : receivable;
  else
    total_account = pe_account;
  // The deducted share has its own line, so it is taken off the total: 200000 with 50000 deducted
  // gives lines of 50000 and 150000, which together are the invoice again.
  write_line(total_account, s ? invoice_total - deducted : invoice_total, "EL TOTAL DE LA FACTURA");
  if (header.get(n::ESTADO_NUM) != "0" && !company_in(setting("no-transfer-companies")) &&
      !same_month && in_period && scheme() != '2')
    capitation_transfer();
  write_line("24080100001", -vat_total, "EL IVA");
  const Decimal base = invoice_total - vat_total;
  if (posting::cree_applies(company, posting_date, setting("cree-exempt-company"), child)) {
    l.put(m::DETALLE, "CAUSACION AUTORETENCION CREE");
    const bool alt = company_in(setting("alternate-cree-account-company"));
    const posting::CreeAccounts acc = posting::cree_accounts(scheme(), alt);
    Decimal rate = acc.debit.empty() ? Decimal() : posting::account_rate(maestros, acc.debit);
    // An account without a rate falls back to 0.80 percent; on a base of 1000000 that is 8000.00.
    if (rate.is_zero()) rate = Decimal(80, 2);
    const Decimal cree = Decimal::divide(base * rate, Decimal::whole(100), 4).rounded(2);
    write_line(acc.debit, cree, "EL CREE", true);
    write_line(acc.credit, -cree, "EL CREE", true);
  }
  journal->end_opening();
  if (company_in(setting("withholding-steps-company"))) {
    if (header.num(n::PORCRETENC_NUM) > Decimal()) withholding_at_source();
    if (terceros.rec.get(t::RETENCION) == "S" && terceros.rec.num(t::PORC_RETENCION) > Decimal() &&
        invoice_total > Decimal())
      self_withholding();
  }
  journal->end_opening();
}

void HospitalPosting::capitation_transfer() {
  Decimal total;
  // The fraction is dropped after each month, not once at the end: 100.60 and 200.60 give 100 and
  // then 300, where the exact sum would be 301.20.
  for (int j = 1; j <= n::kMonths; ++j) total = kept_in(Decimal::whole((total + header.num(n::VLR_FACT(j))).to_int()), 11, 0);
  const std::string parent = header.str(n::FACTCAPIT_NUM);
  // A parent number that is blank, zero or the invoice's own means the invoice stands alone, and
  // the transfer goes to the payer's receivable. Otherwise it goes to the capitation account. The
  // comparison is by text, so the blanks after the zero count.
  const std::string acct = (parent <= "0      " || parent == header.str(n::LLAVE_NUM))
                               ? receivable
                               : posting::capitation_account(scheme(), capitation_company());
  const Decimal value = total - header.num(n::COPAGOS_NUM);
  if (value.is_zero()) return;
  write_line(acct, value, "EL TRASLADO DE CAPITACION");
  write_line(pe_account, -value, "EL TRASLADO DEL PE");
}

// Payers of the five groups listed and child invoices have no withholding at source. For the
// others it is worked out on the total without VAT: 1000000 at 2.5 percent gives 25000.00.
void HospitalPosting::withholding_at_source() {
  const int g = receivable_group;
  if (g == 1 || g == 5 || g == 25 || g == 56 || g == 65 || child_invoice()) return;
  const Decimal base = invoice_total - vat_total;
  const Decimal amount = kept_in(Decimal::divide(base * header.num(n::PORCRETENC_NUM), Decimal::whole(100), 4).rounded(2), 14, 2);
  withholding_at_source_pair(*journal, scheme() == '5' ? "13150206001" : "13551000001", receivable, amount, "0ZY", "0ZZ");
  header_update("1");
}

void HospitalPosting::self_withholding() {
  const std::string acct = posting::payer_withholding_account(scheme());
  const Decimal base = invoice_total - vat_total;
  const Decimal amount =
      Decimal::divide(base * terceros.rec.num(t::PORC_RETENCION), Decimal::whole(100), 5).rounded(2);
  // The pair moves the amount from the receivable to the withholding account, so the two lines add
  // up to zero.
  write_line(acct, amount, "LA AUTORRETENCION", true);
  write_line(receivable, -amount, "LA AUTORRETENCION", true);
  header_update("2");
}

void HospitalPosting::header_update(const char*) {
  journal->end_opening();
  post_to_header_or_end(journal->line, "", "");
}

// run() ends here on each path that isn't refused. The endpoint's vouchers were listed with a
// comma after each, so a last blank element without one is needed before the bracket closes, or
// the list would not be valid JSON.
void HospitalPosting::finish() {
  if (!form.routine) {
    Answer closing;
    closing.seg = "0";
    list_line(closing.element(' '));
    list_line("]}");
  }
  close_files();
  if (!form.routine) req.end_list();
}

}  // namespace

void bill_posting_entry_list_endpoint(Request& req) { run_posting_endpoint<HospitalPosting>(req, kIdentifier); }

}  // namespace ips::invoice_posting

namespace ips::routines {

// Runs the same class as the endpoint. What differs is `form.routine`: results and refusals go to
// the caller's block, and finish() doesn't close a list.
void BILL_POSTING_ENTRY_LIST(Request& req, PostingBlock& b) {
  invoice_posting::run_posting_routine<invoice_posting::HospitalPosting>(req, b, "bill-posting-entry-list");
}

}  // namespace ips::routines
