// voucher-journal-posting: the voucher's accounts and parties, its service,
// article, tax and receivable lines, and the journal line writer.

#include "routines/postings/voucher-posting-run.h"

namespace ips::voucher_posting {

// ---- the voucher's accounts and parties --------------------------------------------

void VoucherPosting::choose_accounts() {
  // The plan's accounts are kept for the whole run: cash starts from them here, and the share
  // split, the receivable line and the choice of payable lines read them later.
  accounts = plan_accounts(plan());
  CashInputs in;
  in.second_cash_company = listed(setting("voucher-second-cash-company"), company_nit());
  in.branch_cash_company = listed(setting("voucher-branch-cash-companies"), company_nit());
  in.branch = voucher.get(fs::SUC);
  in.company_code = company.get(u::SUCURSAL);
  in.payment_code = static_cast<int>(voucher.whole(fs::F_PAGO));
  cash = cash_account(accounts.cash, in);
}

// Looks up the invoice header by the voucher's prefix and account number. Without a header the
// payer is zero and the agreement blank, so agreement_read() then looks for a blank key.
void VoucherPosting::invoice_header_read() {
  const std::string key = voucher.str(fs::PREFIJO) + unsigned_image(voucher.get(fs::NRO_CTA));
  if (numeracion.read_by_key(key)) {
    header = numeracion.rec;
  } else {
    header = numeracion.rec;
    header.set(n::NIT_NUM, 0);
    header.put(n::CONVENIO_NUM, "  ");
  }
  agreement_key = header.str(n::CONVENIO_NUM);
}

// Settles who the professional is and which agreement applies. Cash and credit vouchers use the
// fixed agreement "CL", or "SO" when "CL" is not on file; the others take the one in their invoice
// header. It runs once at the start and again for each surgery line with a value, because
// surgery_account() changes MED_OTR and the name and auxiliary must follow it.
void VoucherPosting::professional_party_read() {
  if (cash_or_credit()) {
    agreement_key = "CL";
    if (!tarifas.read_by_key(agreement_key)) agreement_key = "SO";
  } else {
    invoice_header_read();
    if (listed(setting("voucher-share-rule-companies"), company_nit()) && header.str(n::FECHA_ING) > "20030331" &&
        listed(setting("voucher-substituted-professionals"), voucher.num(fs::MED_OTR)))
      voucher.set(fs::MED_OTR, text_to_unsigned_whole(setting("voucher-substitute-party")));
  }
  const Decimal party = voucher.num(fs::MED_OTR);
  // A party not on file is shown as asterisks, and party_code() gets that same filler as its name.
  std::string name = std::string(50, '*');
  if (terceros.read_by_key(digits(party.to_int(), 10))) name = terceros.rec.str(t::NOMBRE);
  professional_name = fit(name, 30);
  professional_auxiliary = posting::party_code(name, party);
}

// Finds the payer's name and group and derives the receivable account from them. It reads the
// header that professional_party_read() fetched, so it has to run after it.
void VoucherPosting::payer_and_receivable() {
  const Decimal payer = voucher.num(fs::NIT);
  std::string name = std::string(50, '*');
  payer_group = 0;  // a payer not on file has no group
  if (terceros.read_by_key(digits(payer.to_int(), 10))) {
    name = terceros.rec.str(t::NOMBRE);
    payer_group = static_cast<int>(terceros.rec.whole(t::GRUPO));
  }
  // In plans 4 and 6 the groups 41 to 45 count as group 31: a payer of group 43 is posted as 31,
  // both here and in receivable_line().
  if ((plan() == '4' || plan() == '6') && payer_group >= 41 && payer_group <= 45) payer_group = 31;
  payer_name = fit(name, 30);
  payer_full_name = fit(name, 50);
  ReceivableInputs in;
  in.plan = plan();
  in.group = payer_group;
  in.build = build;
  in.contract_code_company = listed(setting("voucher-contract-code-company"), company_nit());
  in.header_code_598 = header.get(n::COSTO_NUM);
  in.header_code_671 = header.get(n::CTAPIC_NUM);
  in.subaccount_payer = position_in(setting("voucher-subaccount-payers"), header.num(n::NIT_NUM), 4);
  receivable = copayment_receivable(in);
  line_total_sum();
}

// Each partial sum goes through kept_in(), not just the final one, so the total is held to its
// field size at each step.
void VoucherPosting::line_total_sum() {
  line_total = Decimal();
  for (int i = 1; i <= fs::kItemLines; ++i) line_total = kept_in(line_total + voucher.num(fs::VLR(i)), 9, 0);
}

// Reads the agreement and builds the three leading characters of the tariff key: a two-character
// table code and the voucher class. The voucher's own TARIF wins over the agreement's table. Class
// 7 borrows table 5, so with a blank TARIF and "05" in that table the prefix becomes "057".
// Returns false, with the prefix untouched, when there is no agreement.
bool VoucherPosting::agreement_read() {
  if (!tarifas.read_by_key(agreement_key)) return false;
  const int cl = voucher_class();
  tariff_prefix[2] = static_cast<char>('0' + cl);
  if (cl > 0) {
    const int k = cl == 7 ? 5 : cl;
    const std::string own = voucher.str(fs::TARIF);
    tariff_prefix.replace(0, 2, is_blank(own) ? tarifas.rec.str(rec::tarifas::CODTABTAR(k)) : own);
  }
  return true;
}

// ---- the roads ----------------------------------------------------------------------------

void VoucherPosting::copayment_only() {
  const Decimal copayment = voucher.num(fs::COPAGO_ESTIM);
  // The copayment goes as a credit to the receivable and as a debit to cash, so the two lines sum
  // to zero.
  line().put(m::CUENTA, receivable.base + receivable.sub);
  line().set(m::VALOR, -copayment);
  line_post(nullptr);
  // Has to stand between the two lines, because it copies the amount then in the line area: for a
  // copayment of 5000 that is the receivable's -5000, not the cash line's 5000.
  posting_reference_mark();
  line().put(m::CUENTA, cash);
  line().set(m::VALOR, copayment);
  line_post(nullptr);
}

// Notes the journal entry in one of the voucher's payment slots. A slot with the same year, month
// and entry number is overwritten, so posting again does not use up a second one.
void VoucherPosting::posting_reference_mark() {
  const Record& l = line();
  const long long yy = text_to_unsigned_whole(l.get(m::FECHA).substr(0, 2)).to_int();
  const long long mm = text_to_unsigned_whole(l.get(m::FECHA).substr(2, 2)).to_int();
  bool found = false;
  for (int i = 1; i <= fs::kPayments && !found; ++i) {
    const std::string_view date = voucher.get(fs::FECHA_ABON_SALUD(i));
    if (text_to_unsigned_whole(date.substr(0, 4)).to_int() == yy &&
        text_to_unsigned_whole(date.substr(4, 2)).to_int() == mm &&
        voucher.get(fs::SECU_ABON_SALUD(i)) == l.get(m::COMPROBANTE)) {
      voucher.set(fs::VLR_ABON_SALUD(i), l.num(m::VALOR));
      found = true;
    }
  }
  // Otherwise the first slot with a zero amount is taken. The date is stored with "00" before year
  // and month, "0601" as "000601", and the search above reads it back as year 6, month 1. With no
  // free slot nothing is noted.
  for (int i = 1; i <= fs::kPayments && !found; ++i) {
    if (!voucher.num(fs::VLR_ABON_SALUD(i)).is_zero()) continue;
    voucher.put(fs::FECHA_ABON_SALUD(i), "00" + std::string(l.get(m::FECHA).substr(0, 4)));
    voucher.put(fs::SECU_ABON_SALUD(i), l.get(m::COMPROBANTE));
    voucher.set(fs::VLR_ABON_SALUD(i), l.num(m::VALOR));
    found = true;
  }
  // The whole voucher record is rewritten, so changes made to it in memory earlier in the run,
  // such as a substituted professional, are stored too.
  File facturas(req, rec::FACTURA_SERVICIOS, voucher_name);
  prepare(facturas);
  facturas.open_io();
  facturas.rec = voucher;
  facturas.rewrite_must();
  facturas.close();
}

// Item lines are first gathered in the summary table and written only when all of them are in.
// Class 0 vouchers hold articles, higher classes services. VAT, self-withholding and the
// receivable follow, all using the one shared line area, so each step inherits the fields that the
// step before it left.
void VoucherPosting::post_lines() {
  const int cl = voucher_class();
  for (int i = 1; i <= fs::kItemLines; ++i) {
    if (cl > 0)
      service_line(i);
    else
      article_line(i);
  }
  for (const AccumulationEntry& e : summary.entries()) summary_flush(e);
  // Flushing the summary leaves the cost centre of the last entry in the line area, so the
  // voucher's own is put back for the lines that follow.
  line().put(m::COSTO, voucher.get(fs::COSTO));
  vat_lines();
  cree_lines();
  receivable_line();
  // The account in the line area is the receivable's here, since receivable_line() sets it even
  // when the amount is zero and no line is written.
  if (prefix() != 'E') register_account(line().get(m::CUENTA), payer_name);
}

void VoucherPosting::service_line(int i) {
  const int cl = voucher_class();
  if (cl == 1 && i == 1) {
    line_account_lookup(1);
    line_share_lookup(1);
    saved_share = clinic_share;
  }
  if (voucher.num(fs::VLR(i)).is_zero()) return;
  if (cl == 1) {
    clinic_share = saved_share;
    surgery_account(i);
  } else {
    line_account_lookup(i);
    line_share_lookup(i);
  }
  share_split(i);
}

// The procedure and tariff records are read into a cleared area: a record
// not found leaves nothing of an earlier line's.
void VoucherPosting::line_account_lookup(int i) {
  const std::string code = fit(voucher.get(fs::ART(i)), 17).substr(0, 12);
  cups.rec.initialize();
  tablas.rec.initialize();
  if (voucher.whole(fs::FECHA_ANO) > 2001) {
    std::string key = code;
    // The procedure file is keyed by the first six characters padded with blanks: "890201AB1234"
    // is looked up as "890201      ". Codes starting with "XX" and the share-rule companies keep
    // all twelve.
    if (code.substr(0, 2) != "XX" && !listed(setting("voucher-share-rule-companies"), company_nit()))
      key.replace(6, 6, std::string(6, ' '));
    if (cups.read_by_key(key)) {
      switch (plan()) {
        case '1':
        case '3':
        case '7': line_account = cups.rec.str(c::CTA_CONTAB_1); break;
        case '2': line_account = cups.rec.str(c::CTA_CONTAB_2); break;
        case '4':
        case '5':
        case '6': line_account = cups.rec.str(c::CTA_CONTAB_3); break;
        default: break;
      }
    } else {
      cups.rec.initialize();
      line_account = std::string(11, ' ');
    }
  } else {
    line_account = tablas.read_by_key(tariff_prefix + code) ? tablas.rec.str(rec::tablas::CTATAB)
                                                            : std::string(11, ' ');
  }
  // Just one of the two records was read, depending on the voucher's year; the other is still in
  // its initialised state. So the tariff name counts up to 2001, and the procedure's party and
  // med_100 from 2002 on.
  tariff_name_first = tablas.rec.get(rec::tablas::DESCRIPTAB)[0];
  procedure_party = cups.rec.num(c::NIT_OTR);
  med_100 = cups.rec.get(c::MED_100)[0];
  posting::RevenueLine l;
  l.procedure = code;
  l.service_unit = voucher.get(fs::UNSERV);
  l.specialty = voucher.get(fs::ESPEC_ELAB);
  l.operator_code = voucher.get(fs::OPER_ELAB);
  l.cost_centre = voucher.get(fs::COSTO);
  l.voucher_class = voucher_class();
  posting::RevenueRules rules;
  rules.operator_area = listed(setting("voucher-unit-operator-company"), company_nit());
  rules.intensive_care_prefix = setting("voucher-intensive-care-operator");
  rules.imaging_prefix = setting("voucher-imaging-operator");
  rules.intensive_care_low_area = "08";
  // The voucher number becomes part of this account: a six-digit 001234 gives "4105001234 ", which
  // fills the eleven positions.
  rules.blank_account = "4105" + unsigned_image(voucher.get(fs::NRO)) + " ";
  rules.specialty_by_prefix = true;
  rules.unit_template_b = "41200100021";
  rules.class_7_subaccount = true;
  line_account = posting::revenue_account(line_account, l, rules);
}

// Starts from 100 percent for the clinic and nothing for a third party, then applies the service
// group named by the first two characters of the code. It must follow line_account_lookup(), whose
// procedure record and med_100 it reads.
void VoucherPosting::line_share_lookup(int i) {
  grser.rec.initialize();
  int clinic = 100;
  third_share = Decimal();
  third_account = std::string(11, ' ');
  if (grser.read_by_key(fit(voucher.get(fs::ART(i)), 2))) {
    clinic = static_cast<int>(grser.rec.whole(g::PORCENTAJE));
    third_share = grser.rec.num(g::PORCENTAJE_OTR);
    third_account = grser.rec.str(g::CUENTA_OTR);
  }
  const Decimal porc_cl = cups.rec.num(c::PORC_CL), porc_otr = cups.rec.num(c::PORC_OTR);
  // The procedure's own shares replace those of the group as a set, third account included. With a
  // group at 70 and 0 and a procedure at 60 and 10, the result is 60 and 10. A med_100 of 'S'
  // forces this even when both percentages are zero.
  if (porc_cl > Decimal() || porc_otr > Decimal() || med_100 == 'S') {
    clinic = static_cast<int>(porc_cl.abs().to_int());
    third_share = porc_otr.abs().rescaled(1);
    third_account = cups.rec.str(c::CTA_OTR);
  }
  clinic_share = clinic;
}

void VoucherPosting::surgery_account(int i) {
  if (i >= 2 && i <= 6) {
    Decimal party = company_nit();
    if (i == 2) party = voucher.num(fs::MED_CIR);
    if (i == 3) party = voucher.num(fs::MED_AYU);
    if (i == 4) party = voucher.num(fs::MED_ANE);
    // MED_OTR is how the party reaches professional_party_read() below and share_split()
    // afterwards.
    voucher.set(fs::MED_OTR, party);
    posting::SurgeryLine s;
    s.line = i;
    s.scheme = plan();
    s.client = i == 6 ? listed(setting("voucher-lead-share-rule-company"), company_nit())
                      : listed(setting("voucher-share-rule-companies"), company_nit());
    s.first_group = voucher.get(fs::GRUPO(1));
    s.service_unit = voucher.get(fs::UNSERV);
    s.specialty = voucher.get(fs::ESPEC_ELAB);
    line_account = posting::surgery_account(posting::voucher_surgery_table(), s, line_account);
    if (i == 6) clinic_share = 100;
  }
  professional_party_read();
}

// Decides what percentage stays with the institution, then adds up to three amounts to the
// summary: institution, third party and professional. A professional not on the register, and
// every one in the older build, counts as contract 1.
void VoucherPosting::share_split(int i) {
  const Decimal professional = voucher.num(fs::MED_OTR);
  int contrato = 1, porcent = 0;
  if (!older() && profesionales.read_by_key(digits(professional.to_int(), 10))) {
    contrato = static_cast<int>(profesionales.rec.whole(rec::profesionales::CONTRATO));
    porcent = static_cast<int>(profesionales.rec.whole(rec::profesionales::PORCENT));
  }
  const bool no_shares = company.get(u::DIVIDE_HONORARIOS) == "N";
  // A company that does not divide fees overrides the professional's own terms.
  if (no_shares) {
    contrato = 1;
    porcent = 0;
    med_100 = 'N';
  }
  // Contract 1 leaves everything with the institution and drops the third party. Otherwise the
  // professional's percentage and the third share both come off 100: with 30 and 10 the clinic
  // keeps 60.
  if (contrato == 1) {
    clinic_share = 100;
    third_share = Decimal();
  } else if (porcent > 0) {
    clinic_share = whole_share(Decimal::whole(100 - porcent) - third_share);
  }
  // When the professional is the company itself there is nobody to share with but the third party,
  // and the client rules are not consulted.
  if (professional == company_nit() || no_shares) {
    clinic_share = whole_share(Decimal::whole(100) - third_share);
    med_100 = 'N';
  } else {
    ClientRuleInputs in;
    const std::string code = fit(voucher.get(fs::ART(i)), 17).substr(0, 12);
    in.service_code = code;
    in.name_first = tariff_name_first;
    in.tariff = std::string_view(tariff_prefix).substr(0, 2);
    in.voucher_class = voucher_class();
    in.date = voucher.get(fs::FECHA);
    in.prefix = prefix();
    in.payer = voucher.num(fs::NIT);
    in.professional = position_in(setting("voucher-share-rule-professionals"), professional, 7);
    if (listed(setting("voucher-share-rule-companies"), company_nit()))
      client_rules_a(in, clinic_share, third_share);
    else if (listed(setting("voucher-share-rule-company-b"), company_nit()))
      client_rules_b(in, clinic_share, third_share);
    else if (listed(setting("voucher-share-rule-company-c"), company_nit()))
      client_rules_c(in, clinic_share, third_share);
  }
  SplitInputs in;
  in.value = voucher.num(fs::VLR(i));
  in.clinic_share = clinic_share;
  in.third_share = third_share;
  in.med_100 = med_100 == 'S';
  in.full_value = full_value_period();
  const SplitAmounts a = split_amounts(in);
  // The institution's amount must be added first, while line_account is still the revenue account;
  // the steps below replace it with the third party's and then the professional's account.
  summary_add(a.institution, 0, Decimal());
  const std::string code = fit(voucher.get(fs::ART(i)), 17);
  const int posting_class = posting::line_class(code.substr(0, 2), code[2], voucher_class());
  if (third_share > Decimal()) {
    clinic_share = a.third_percent;
    line_account = third_account;
    summary_add(a.third_party, posting_class, procedure_party);
  }
  if (!a.professional.is_zero()) {
    // line_post() recognises this prefix and turns the entry into a payable line.
    line_account = accounts.liability_prefix + professional_auxiliary;
    summary_add(a.professional, posting_class, professional);
  }
}

void VoucherPosting::article_line(int i) {
  maesart.rec.initialize();
  std::string account = std::string(11, ' ');
  // An article not on file goes on with a blank account, and article_account() makes the final
  // choice in either case.
  if (maesart.read_by_key("0" + fit(voucher.get(fs::ART(i)), 17))) account = maesart.rec.str(rec::maesart::ART_CUENTA);
  ArticleInputs in;
  in.prefix = prefix();
  in.plan = plan();
  in.number6 = voucher.get(fs::NRO);
  in.article_revenue_company = listed(setting("voucher-article-revenue-company"), company_nit());
  const std::string op = setting("voucher-intensive-care-operator");
  // The empty check matters: an unset operator cut to three positions would otherwise match
  // vouchers with no operator. Just the first three characters are compared.
  in.intensive_care_operator = listed(setting("voucher-unit-operator-company"), company_nit()) && !op.empty() &&
                               fit(voucher.get(fs::OPER_ELAB), 3) == fit(op, 3);
  in.account_remap_company = listed(setting("voucher-account-remap-company"), company_nit());
  line_account = article_account(account, in);
  // Revenue is a credit, so the item's value is negated.
  summary_add(kept_in(-voucher.num(fs::VLR(i)), 13, 2), 0, Decimal());
}

// Adds an amount under the current line_account, so callers set the account first. A full table
// refuses the posting; as the summary is written after the last item, no line of this voucher has
// gone out by then.
void VoucherPosting::summary_add(const Decimal& amount, int posting_class, const Decimal& party) {
  posting::Share s;
  s.line_class = posting_class;
  s.cost_centre = voucher.str(fs::COSTO);
  s.account = line_account;
  s.amount = amount;
  s.party = party;
  if (summary.add(s) == AccumulationTable::Added::Full) throw Refusal{"TABLA DE CUENTAS LLENA"};
}

// Turns a summary entry into a journal line. The line area is filled even for a zero amount, but
// no line is posted then.
void VoucherPosting::summary_flush(const AccumulationEntry& e) {
  std::string account = fit(e.account, 11);
  line().put(m::COSTO, routine() ? e.cost_centre : e.cost_centre + "  ");
  const std::string auxiliary = account.substr(6, 5);
  // An account without an auxiliary gets the professional's: "41050100000" with auxiliary 12345
  // becomes "41050112345".
  if (auxiliary == "00000" || is_blank(auxiliary)) account.replace(6, 5, fit(professional_auxiliary, 5));
  line().put(m::CUENTA, account);
  line().set(m::VALOR, kept_in(e.amount, 13, 2));
  if (!e.amount.is_zero()) line_post(&e);
}

void VoucherPosting::vat_lines() {
  if (voucher.num(fs::VLR_IVA).is_zero()) return;
  // A VAT total that is not broken down counts wholly as the first bucket; otherwise the loop
  // would find nothing to post.
  if (voucher.num(fs::VLR_IVA1).is_zero() && voucher.num(fs::VLR_IVA2).is_zero() &&
      voucher.num(fs::VLR_IVA3).is_zero())
    voucher.set(fs::VLR_IVA1, voucher.num(fs::VLR_IVA));
  const Field buckets[] = {fs::VLR_IVA1, fs::VLR_IVA2, fs::VLR_IVA3};
  for (int k = 0; k < 3; ++k) {
    const Decimal amount = voucher.num(buckets[k]);
    if (!(amount > Decimal())) continue;
    // The bucket number is the last digit of the account, so the second bucket goes to
    // 24080100002.
    line().put(m::CUENTA, "2408010000" + std::to_string(k + 1));
    line().set(m::VALOR, -amount);
    line_post(nullptr);
  }
}

// Posts self-withholding as a debit and a credit of the same amount, which leaves the voucher's
// balance unchanged. The rate comes from the debit account's record in the chart.
void VoucherPosting::cree_lines() {
  CreeInputs in;
  in.prefix = prefix();
  in.switch_1117 = company.get(u::CREE)[0];
  in.company_name = company.get(u::LLAVE);
  in.company = company_nit();
  in.excluded_company = listed(setting("voucher-cree-excluded-company"), company_nit());
  in.plan = plan();
  in.switch_438 = company.get(u::RETENCION_FUENTE)[0];
  in.switch_282 = company.get(u::RETENCION_HONORARIOS)[0];
  in.date = voucher.get(fs::FECHA);
  if (!cree_applies(in)) return;
  const Decimal base = kept_in(line_total + voucher.num(fs::VLR_IVA) - voucher.num(fs::VALOR_DES), 13, 2);
  const CreePair accounts_pair = cree_accounts(plan(), listed(setting("voucher-cree-account-company"), company_nit()), build);
  // A plan without self-withholding accounts posts no pair.
  if (accounts_pair.debit.empty()) return;
  File maestros(req, rec::ARCHIVO_MAESTROS, maestros_name);
  prepare(maestros);
  maestros.open_input();
  Decimal rate;
  if (maestros.read_by_key(rec::maestros::auxiliary_key(accounts_pair.debit)))
    rate = maestros.rec.num(rec::maestros::TASA);
  maestros.close();
  // Covers both an account not in the chart and one stored with a zero rate.
  if (rate.is_zero()) rate = Decimal(60, 2);
  Decimal amount = cree_amount(base, rate);
  // In the routine build a low base brings the amount to zero, except for the listed companies;
  // the pair is still handed to the writer.
  if (routine() && base < Decimal(12700000, 2) && !listed(setting("voucher-cree-low-base-companies"), company_nit()))
    amount = Decimal();
  Record& l = line();
  l.put(m::CUENTA, accounts_pair.debit);
  // The detail is the payer's name, whatever third party a withholding read
  // since.
  l.put(m::DETALLE, payer_full_name);
  l.set(m::VALOR, amount);
  // Fee lines may have left a professional's number in the line area, so the payer's is set again.
  l.set(m::NIT, voucher.num(fs::NIT));
  l.set(m::BASE, base);
  line_write();
  l.put(m::CUENTA, accounts_pair.credit);
  l.set(m::VALOR, -amount);
  line_write();
}

// Posts what the payer owes, the debit that faces the revenue and VAT credits. A detail typed on
// the voucher replaces the one in the line area; a blank one leaves it as it is.
void VoucherPosting::receivable_line() {
  const bool in_groups = payer_group == accounts.groups[0] || payer_group == accounts.groups[1];
  const std::string account =
      receivable_line_account(plan(), cash_or_credit(), in_groups, accounts.company_type_account, build);
  Record& l = line();
  l.put(m::CUENTA, account);
  // Items of 100000 with VAT of 19000 and a VALOR_DES of 5000 give 114000.
  l.set(m::VALOR, kept_in(line_total + voucher.num(fs::VLR_IVA) - voucher.num(fs::VALOR_DES), 14, 2));
  if (!is_blank(voucher.get(fs::DETALLE))) l.put(m::DETALLE, voucher.get(fs::DETALLE).substr(0, 50));
  if (!l.num(m::VALOR).is_zero()) line_post(nullptr);
}

// An account missing in the chart is added on an initialised record with its
// key and name; one that another posting added meanwhile ("22") is there.
void VoucherPosting::register_account(std::string_view account, std::string_view name) {
  File maestros(req, rec::ARCHIVO_MAESTROS, maestros_name);
  prepare(maestros);
  maestros.open_io();
  const std::string key = rec::maestros::auxiliary_key(fit(account, 11));
  // An account already in the chart keeps its stored name, whatever name is passed in.
  if (!maestros.read_by_key(key)) {
    maestros.rec.initialize();
    maestros.rec.put(rec::maestros::LLAVE, key);
    maestros.rec.put(rec::maestros::NOMBRE, name);
    maestros.write();
  }
  maestros.close();
}

// ---- the journal line writer ---------------------------------------------------------

bool VoucherPosting::full_value_period() const {
  // The date is compared as text with a two-digit year, so "990131" would rank above "020100"; the
  // four-digit year rules such dates out.
  return control.str(rec::regcont::FECHA_CONTROL) > "020100" && control.whole(rec::regcont::ANO_CONTROL) > 2001;
}

// Sends summary entries on liability or 2335 accounts to the payable road and the rest straight to
// the writer. Callers passing no entry always get a plain line, whatever the account.
void VoucherPosting::line_post(const AccumulationEntry* entry) {
  const std::string account = line().str(m::CUENTA);
  if (entry != nullptr && (account.compare(0, 6, accounts.liability_prefix) == 0 || account.compare(0, 4, "2335") == 0)) {
    payable_line_post(*entry);
    return;
  }
  line_write();
}

// Posts a professional's or third party's share as a payable on 2335, subaccount 90 or 95, keeping
// the auxiliary: 12345 gives "23359012345". The account is registered before any line refers to
// it.
void VoucherPosting::payable_line_post(const AccumulationEntry& e) {
  const std::string account = line().str(m::CUENTA);
  const bool client = listed(setting("voucher-payable-subaccount-company"), company_nit());
  const std::string payable = "2335" + std::string(client ? "95" : "90") + account.substr(6, 5);
  register_account(payable, professional_name);
  // This call writes its own lines through the same line area, so it has to come before the
  // payable's account, payer and value are filled in.
  const Decimal withheld = full_value_period() ? fee_cost_and_withholding(e) : Decimal();
  Record& l = line();
  l.put(m::CUENTA, payable);
  l.set(m::NIT, voucher.num(fs::NIT));
  // Cost, withholding and payable sum to zero. For an entry of -100000 the cost line is 100000; a
  // withholding of -11000 leaves a payable of -89000.
  l.set(m::VALOR, kept_in(e.amount - withheld, 14, 2));
  line_write();
}

// Writes the fee as a cost, then the withholding if one applies, and returns the withheld amount
// for the caller to take off the payable. Zero means nothing was withheld.
Decimal VoucherPosting::fee_cost_and_withholding(const AccumulationEntry& e) {
  Record& l = line();
  const std::string cost = fee_cost_account(e.line_class);
  if (!cost.empty()) l.put(m::CUENTA, cost);
  l.set(m::NIT, e.party);
  l.put(m::COSTO, voucher.get(fs::COSTO));
  const Decimal cost_value = -e.amount;
  l.set(m::VALOR, cost_value);
  line_write();
  bool withhold = company.get(u::RETENCION_HONORARIOS) != "N";
  // A party not on file is withheld from, since exemption is known just from its record.
  if (withhold && terceros.read_by_key(digits(e.party.to_int(), 10)))
    withhold = terceros.rec.get(t::EXENTO_RETENCION) != "S";
  if (!withhold) return Decimal();
  const Withholding w = withholding_of(e.party, cost_value);
  l.put(m::COSTO, "00  ");
  l.put(m::CUENTA, w.account);
  l.set(m::VALOR, w.amount);
  line_write();
  return w.amount;
}

}  // namespace ips::voucher_posting
