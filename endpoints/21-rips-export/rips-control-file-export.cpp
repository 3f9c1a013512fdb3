// rips-control-file-export: the closing step of the RIPS export of a
// remittance, after the transactions, services and users steps of the same
// operator and remittance.  Walks the transaction work file in grouping-key
// order: each transaction's invoice amount is checked against the services
// total the services step stored in it (a mismatch is a finding on the whole
// invoice), and each group of one grouping key gives one transactions line
// (AF) and a grouped-services line (AD) per concept of positive value.  The
// copayment work file gives the copayments lines (PU).  Then every RIPS file
// of the remittance is counted; the control file (CT) gets one line per file
// with a counted line, the remittance record its ten counts.  Answers the
// step's state with the finding of the highest key and the names of the
// four files it wrote ("RUTAS3").
//
// Every file is counted before the control file and the remittance are
// touched: a file that an earlier step did not write answers "35" with its
// name and leaves both as they were.  The remittance record is read again
// for its update under its record lock and only its counts are replaced, so
// a change made to it while the step ran is kept.  The step holds its
// remittance for its whole run.
//
// Companies that report their files with differences of their own (another
// invoice lead and letters, a provider code per branch, the tax number with
// its check digit, one fixed concept code) are rows of the setting
// "rips-company-adjustments"; with none, every line follows the general rule.
#include <optional>
#include <string>
#include <vector>

#include "vocabulary/dates.h"
#include "endpoints/shared/rips-steps.h"
#include "frame/endpoint.h"
#include "vocabulary/fixed.h"
#include "frame/json.h"
#include "frame/setting_lists.h"
#include "platform/common/settings.h"
#include "records/archivo-copagos.h"
#include "records/archivo-envios.h"
#include "records/archivo-incons.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-plano-control.h"
#include "records/archivo-trans-temp.h"
#include "records/archivo-usuarios.h"
#include "routines/rips/rips-export.h"
#include "routines/rips/rips-lines.h"

namespace {
using namespace ips;
namespace t = rec::trans_temp;
namespace cp = rec::copagos;
namespace e = rec::envios;
namespace in = rec::incons;
namespace us = rec::usuarios;

// The RIPS files of a remittance in the order of their counts and control
// lines; the first ten counts are stored in the remittance.
const char* const kCounted[] = {"AF", "US", "AD", "AC", "AP", "AH", "AU", "AN", "AM", "AT", "PU"};
constexpr int kFiles = 11;
constexpr int kConcepts = t::kConcepts;

// ---- company adjustments ------------------------------------------------------

// An invoice lead and its letter conversion: pairs of a letter and the
// character that replaces it.
struct LeadForm {
  std::string lead = "  ";
  std::string pairs;
};

struct Adjustment {
  LeadForm form;
  std::vector<std::pair<std::string, LeadForm>> variants;  // by the five-character code
  std::optional<LeadForm> variant_default;
  std::vector<std::pair<std::string, std::string>> branches;  // provider code by branch
  std::optional<std::string> branch_default;
  bool check_digit = false;
  std::string concept_code;  // fixed concept code, blank: the concept's number
};

// In the setting "~" stands for a blank.
std::string blanks_of(std::string_view value) {
  std::string s(value);
  replace_all(s, '~', ' ');
  return s;
}

LeadForm lead_form(std::string_view lead, std::string_view pairs) {
  return LeadForm{fit(blanks_of(lead), 2), blanks_of(pairs)};
}

// The row of the company's tax number in the setting, whose form the start
// checked: lead=XX, convert=PAIRS, variant=CODE:LEAD:PAIRS ("*" for any
// other code), branch=PP:CODE ("*" for any other branch), check-digit=S,
// concept=CC.
std::optional<Adjustment> company_adjustment(const Decimal& nit) {
  for (const settings::Row& row : *settings::rows("rips-company-adjustments")) {
    if (!listed_number(row.number, nit)) continue;
    Adjustment a;
    for (const settings::RowItem& item : row.items) {
      const std::vector<std::string>& part = item.parts;
      if (item.name == "lead") a.form.lead = fit(blanks_of(part[0]), 2);
      if (item.name == "convert") a.form.pairs = blanks_of(part[0]);
      if (item.name == "variant") {
        if (part[0] == "*")
          a.variant_default = lead_form(part[1], part[2]);
        else
          a.variants.emplace_back(fit(part[0], 5), lead_form(part[1], part[2]));
      }
      if (item.name == "branch") {
        if (part[0] == "*")
          a.branch_default = fit(part[1], 12);
        else
          a.branches.emplace_back(fit(part[0], 2), fit(part[1], 12));
      }
      if (item.name == "check-digit") a.check_digit = part[0] == "S";
      if (item.name == "concept") a.concept_code = fit(part[0], 2);
    }
    return a;
  }
  return std::nullopt;
}

// ---- value forms of the closing lines --------------------------------------------

using rips_steps::as_digits;

// The last day of the month, blank for a month outside 01 to 12.
std::string month_end_day(std::string_view month2, std::string_view year4) {
  return rips_steps::month_end_day(month2, year4, "  ");
}

// An accumulator without sign: the magnitude of its sum, twelve digits.
Decimal unsigned_sum(const Decimal& total, const Decimal& add) { return kept_in((total + add).abs(), 12, 0); }

// The answer's "LN_PROVIS" and "COMP_INC" and "NUM" carry nothing.
struct Answer {
  std::string estado = "  ";
  std::string remittance;
  std::string msj_trans, fact_temp, msj, llave_cop, cod_pac;
  std::string voucher, invoice, message, code, item;  // the finding of the highest key

  std::string object() const {
    auto v = [](std::string_view value, size_t width) { return star_text(fit(value, width)); };
    std::string o = "{*ESTADO*:*" + v(estado, 2) + "*,*NRO_ENV*:   *" + v(remittance, 6) + "*,*MSJ_TRANS*:*" +
                    v(msj_trans, 35) + "*,*FACT_TEMP*:*" + v(fact_temp, 7) + "*,*MSJ*:      *" + v(msj, 35) +
                    "*,*LLAVE_COP*:*" + v(llave_cop, 22) + "*,*COD_PAC*:  *" + v(cod_pac, 15) +
                    "*,*LN_PROVIS*:*" + std::string(350, ' ') + "*,*COMP_INC*: *" + std::string(6, ' ') +
                    "*,*LLAVE_FACT2*:*" + v(voucher, 9) + "*,*CTA2*:     *" + v(invoice, 7) + "*,*DESCRIP2*: *" +
                    v(message, 58) + "*,*CUP2*:     *" + v(code, 12) + "*,*ITEM2*:    *" + v(item, 3) +
                    "*,*NUM*:      *" + std::string(2, ' ') + "* ";
    star_quotes(o);
    return o;
  }
};

// One AF invoice group: the transactions of one grouping key.
struct Group {
  std::string key;      // the grouping key
  std::string invoice;  // lead and invoice field (10)
  rips::Line af;        // the AF line up to its amounts
  Decimal copay, discount, services;
  Decimal quantity[kConcepts], value[kConcepts];
};

struct ClosingStep {
  Request& req;
  const std::string remittance;  // six digits
  const std::string op;          // four characters, blanks kept
  std::optional<rips::RemittanceLock> lock;
  std::string remittance_date;   // YYYYMMDD, for the control lines
  std::optional<Adjustment> adjustment;
  std::string provider;          // twelve characters
  std::string separator;         // of the invoice field: "_" or a blank
  File trans, incons, copagos, patients;
  File af, ad, pu;
  Answer answer;
  std::optional<Group> group;
  long long counts[kFiles] = {};

  explicit ClosingStep(Request& r)
      : req(r),
        remittance(r.item("remittance")),
        op(r.item("operator")),
        trans(r, rec::ARCHIVO_TRANS_TEMP, rips::work_file_name(op, "AF", remittance)),
        incons(r, rec::ARCHIVO_INCONS, rips::work_file_name(op, "IN", remittance)),
        copagos(r, rec::ARCHIVO_COPAGOS, rips::work_file_name(op, "PU", remittance)),
        patients(r, rec::ARCHIVO_PACIENTES, r.patient_name()),
        af(r, rec::ARCHIVO_PLANO_TRANS, rips::file_name("AF", remittance)),
        ad(r, rec::ARCHIVO_PLANO_AGRUP, rips::file_name("AD", remittance)),
        pu(r, rec::ARCHIVO_PLANO_COPA, rips::file_name("PU", remittance)) {
    const std::string id = r.identifier();
    trans.error_detail = id + "-TRAN";
    copagos.error_detail = id + "-COPA";
    patients.error_detail = id + "-PAC";
    answer.remittance = remittance;
    separator = fit(rips::invoice_separator(r.item("separator")), 1);
  }

  // ---- the remittance and the provider code -------------------------------------

  // Read before the remittance is held, so that a missing one is answered
  // at once; its record is read again for the update.
  void read_remittance() {
    File envios(req, rec::ARCHIVO_ENVIOS, req.company_name(rec::ARCHIVO_ENVIOS.default_name));
    envios.error_detail = req.identifier() + "-ENV";
    envios.open_input();
    if (!envios.read_by_key(remittance)) {
      envios.close();
      req.fail("KQ-2", "08", req.identifier());
    }
    remittance_date = envios.rec.str(e::FECHA);
    envios.close();
  }

  // The company record's place and code parts and its branch; the posted
  // code for the override companies, the code of the request's branch for a
  // company with codes by branch.
  void build_provider() {
    const Record& c = req.company();
    const Decimal nit = c.num(us::NIT);
    provider = rips::provider_code(c, req.item("short-code") == "S");
    if (listed_number(Request::setting("rips-provider-overrides", ""), nit) && rips::branch_takes_posted_provider(c))
      provider = fit(req.item("posted-provider"), 12);
    adjustment = company_adjustment(nit);
    if (adjustment && (!adjustment->branches.empty() || adjustment->branch_default)) {
      const std::string site = fit(req.item("site"), 2);
      std::optional<std::string> code = adjustment->branch_default;
      for (auto& [prefix, listed] : adjustment->branches)
        if (prefix == site) {
          code = listed;
          break;
        }
      if (code) provider = *code;
    }
  }

  // ---- the transaction walk --------------------------------------------------------

  // The lead and the invoice field of a grouping key: prefix letter,
  // separator and the number without leading zeros (none when zero), the
  // company's letters converted.
  std::string invoice_number(const Record& r) {
    const std::string key = r.str(t::AGRUPA);
    std::string field = key.substr(0, 1) + separator +
                        rips::number_blank_when_zero(read_unsigned(key.data() + 1, 6, 0), 6);
    LeadForm form;
    if (adjustment) {
      form = adjustment->form;
      if (!adjustment->variants.empty() || adjustment->variant_default) {
        const std::string code = r.str(t::CIUDAD);
        form = adjustment->variant_default.value_or(LeadForm{});
        for (auto& [listed, variant] : adjustment->variants)
          if (listed == code) {
            form = variant;
            break;
          }
      }
    }
    for (size_t i = 0; i + 1 < form.pairs.size(); i += 2) replace_all(field, form.pairs[i], form.pairs[i + 1]);
    return form.lead + field;
  }

  // The company's identification: the tax number without leading zeros, or
  // its last nine digits and the check digit.
  std::string company_identification() {
    const Record& c = req.company();
    if (adjustment && adjustment->check_digit) return c.str(us::NIT).substr(1, 9) + c.str(us::DV);
    return rips::number_blank_when_zero(c.num(us::NIT), 10);
  }

  void start_group(const Record& r) {
    Group g;
    g.key = r.str(t::AGRUPA);
    g.invoice = invoice_number(r);
    const std::string start = r.str(t::FECHA_INI), end = r.str(t::FECHA_FIN);
    const std::string end_month = as_digits(end.substr(2, 2)), end_year = as_digits(end.substr(4, 4));
    g.af.add(provider, 12)
        .add_protected(req.company().str(us::LLAVE).substr(0, 30), 30)
        .add("NI", 2)
        .add(company_identification(), 10)
        .add(g.invoice, 10)
        .add(rips::date_from_dmy(as_digits(r.get(t::FECHA_FACT))))
        .add("01/" + as_digits(start.substr(2, 2)) + "/" + as_digits(start.substr(4, 4)))
        .add(month_end_day(end_month, end_year) + "/" + end_month + "/" + end_year)
        .add(r.get(t::ENTIDAD), 6)
        .add_protected(r.str(t::NOMBRE_ENT).substr(0, 30), 30)
        .add(r.get(t::CONTRATO), 15)
        .add(r.get(t::PLAN), 30)
        .add(r.get(t::POLIZA), 10);
    group = std::move(g);
  }

  // The group's AF line, then an AD line per concept of positive value.
  void end_group() {
    Group& g = *group;
    rips::Line l = g.af;
    l.add(rips::number_with_digit(g.copay, 8))
        .add("0", 1)
        .add(rips::number_with_digit(g.discount, 8))
        .add(rips::number_with_digit((g.services - g.copay).abs(), 10));
    af.write_line(rips::record(l, 230));
    for (int k = 1; k <= kConcepts; ++k) {
      const Decimal value = g.value[k - 1];
      if (value <= Decimal()) continue;
      const Decimal quantity = g.quantity[k - 1].rescaled(0);
      // The unit value rounded once, half up; no quantity, no unit value.
      std::string unit(10, ' ');
      if (!quantity.is_zero())
        unit = rips::number_blank_when_zero(Decimal::divide(value, quantity, 1).rounded(0), 10);
      const std::string code =
          adjustment && !is_blank(adjustment->concept_code) ? adjustment->concept_code : digits(k, 2);
      rips::Line a;
      a.add(g.invoice, 10)
          .add(provider, 12)
          .add(code, 2)
          .add(rips::number_blank_when_zero(quantity, 10))
          .add(unit)
          .add(rips::number_blank_when_zero(value, 10));
      ad.write_line(rips::record(a, 230));
    }
  }

  // The invoice amount (less the copayment but for "P" and "T" invoices)
  // against the services total, to the unit.
  void check_totals(const Record& r) {
    const std::string key = r.str(t::FACTURA);
    Decimal check = r.num(t::VALOR_FACT);
    if (key[0] != 'P' && key[0] != 'T') check = check - r.num(t::COPAGO);
    check = kept_in(check.abs(), 12, 0);
    const Decimal services = r.num(t::VALOR_BRUTO);
    if (check == services) return;
    const std::string difference = digits(kept_in((check - services).abs(), 10, 0).to_int(), 10);
    rips::record_invoice_finding(incons, key, fit("ERROR ARCHIVO AF NO = + AC AP AT AM " + difference, 58));
  }

  void transaction_walk() {
    Record& r = trans.rec;
    r.clear();
    if (!trans.start(1, Relation::GreaterEqual)) {
      answer.estado = "08";
      return;
    }
    while (trans.next()) {
      answer.fact_temp = r.str(t::FACTURA);
      if (!group) {
        start_group(r);
      } else if (r.str(t::AGRUPA) != group->key) {
        end_group();
        start_group(r);
      }
      check_totals(r);
      Group& g = *group;
      g.copay = unsigned_sum(g.copay, r.num(t::COPAGO));
      g.discount = unsigned_sum(g.discount, r.num(t::DESCUENTO));
      g.services = unsigned_sum(g.services, r.num(t::VALOR_BRUTO));
      for (int k = 1; k <= kConcepts; ++k) {
        g.quantity[k - 1] = kept_in(g.quantity[k - 1] + r.num(t::CANT_CONCEPTO(k)), 8, 2);
        g.value[k - 1] = kept_in(g.value[k - 1] + r.num(t::VLR_CONCEPTO(k)), 12, 0);
      }
    }
  }

  // ---- the copayment walk -------------------------------------------------------------

  void copayment_walk() {
    answer.msj = "leyendo archivo Copagos PU";
    Record& c = copagos.rec;
    c.clear();
    if (!copagos.start(0, Relation::GreaterEqual)) {
      answer.estado = "07";
      return;
    }
    patients.open_input();
    while (copagos.next()) {
      answer.llave_cop = c.str(cp::LLAVE);
      const std::string id = c.str(cp::ID_PACIENTE);
      if (id == "000000000000000") continue;
      std::string type;
      if (patients.read_by_key(id)) {
        type = patients.rec.str(rec::pacientes::TIPO_ID);
      } else {
        answer.cod_pac = id;
      }
      rips::Line l;
      l.add(c.get(cp::FACTURA), 7)
          .add(provider, 12)
          .add(type, 3)
          .add(rips::identification(id, type, rips::kServicesId), 15)
          .add(rips::number_with_digit(c.num(cp::COPAGO_2), 8))
          .add(rips::number_with_digit(c.num(cp::COPAGO_1), 8));
      pu.write_line(rips::record(l.filled(), 230, rips::Drop::Nothing, true));
    }
    patients.close();
  }

  // ---- counts, control lines and the remittance -----------------------------------------

  int last_file() const { return req.item("copay-count") == "S" ? kFiles : kFiles - 1; }

  // Every file is counted before anything is written: a missing one
  // answers its "35" with its name.
  void count_files() {
    for (int i = 0; i < last_file(); ++i) {
      File f(req, rec::ARCHIVO_PLANO_PROVIS, rips::file_name(kCounted[i], remittance));
      f.open_input();
      std::string line;
      while (f.read_line(&line))
        if (!is_blank(f.rec.bytes())) ++counts[i];
      f.close();
    }
  }

  void write_control_file() {
    File ct(req, rec::ARCHIVO_PLANO_CONTROL, rips::file_name("CT", remittance));
    ct.open_output();
    const std::string date = rips::date_from_ymd(as_digits(remittance_date));
    for (int i = 0; i < last_file(); ++i) {
      if (counts[i] == 0) continue;
      rips::Line l;
      l.add(provider, 12)
          .add(date)
          .add(std::string(kCounted[i]) + remittance, 8)
          .add(rips::number_blank_when_zero(Decimal::whole(counts[i]), 10));
      ct.write_line(rips::record(l, 43, rips::Drop::ByteOrderMark));
    }
    ct.close();
  }

  // The remittance as it stands now, read under its record lock: only its
  // counts change.
  void store_counts() {
    File envios(req, rec::ARCHIVO_ENVIOS, req.company_name(rec::ARCHIVO_ENVIOS.default_name));
    envios.error_detail = req.identifier() + "-ENV";
    envios.open_io();
    if (!envios.read_by_key(remittance)) req.fail("KQ-2", "08", req.identifier());
    for (size_t n = 1; n <= e::kContadoresRips; ++n)
      envios.rec.set(e::contador_rips(n), Decimal::whole(counts[n - 1]));
    envios.rewrite_must();
    envios.close();
  }

  // ---- the answer ---------------------------------------------------------------------

  // The finding of the highest key from three blanks and "000000" on.
  void last_finding() {
    Record& r = incons.rec;
    r.clear();
    r.put(in::COMPROBANTE, "   000000");
    if (!incons.start(0, Relation::GreaterEqual, 9)) return;
    while (incons.next()) {
      answer.voucher = r.str(in::COMPROBANTE);
      answer.invoice = r.str(in::FACTURA);
      answer.message = r.str(in::MENSAJE);
      answer.code = r.str(in::CODIGO);
      answer.item = r.str(in::ITEM);
    }
  }

  std::string file_names() {
    std::string names;
    for (const char* code : {"CT", "AF", "PU", "AD"}) {
      if (!names.empty()) names += ",";
      names += "\"" + std::string(code) + remittance + ".TXT\"";
    }
    return names + "]}";
  }

  void run() {
    read_remittance();
    lock.emplace(req, remittance);
    build_provider();
    incons.open_io();
    trans.open_input();
    copagos.open_input();
    af.open_output();
    ad.open_output();
    pu.open_output();
    answer.msj_trans = "leyendo archivo transacciones AF";
    transaction_walk();
    copayment_walk();
    if (group) end_group();
    ad.close();
    af.close();
    pu.close();
    count_files();
    write_control_file();
    store_counts();
    last_finding();
    req.line(answer.object());
    req.line(",\"RUTAS3\":[");
    req.line(file_names());
    incons.close();
    trans.close();
    copagos.close();
    req.end_list();
  }
};

void work(Request& req) {
  ClosingStep step(req);
  step.run();
}

const Endpoint kRipsControlFileExport{"rips-control-file-export",
                                      {kSessionKey, kCompanyDir, kPathPiece, {"remittance", 6, true},
                                       {"short-code", 1}, {"operator", 4}, {"site", 5}, {"copay-count", 1},
                                       {"posted-provider", 12}, {"unused", 1}, {"separator", 1}},
                                      frames::current({.missing = missing::kq2_identified(missing::kUsers),
                                                       .company_record = true}),
                                      work,
                                      {&rec::ARCHIVO_ENVIOS, &rec::ARCHIVO_INCONS, &rec::ARCHIVO_TRANS_TEMP,
                                       &rec::ARCHIVO_COPAGOS, &rec::ARCHIVO_PLANO_TRANS, &rec::ARCHIVO_PLANO_AGRUP,
                                       &rec::ARCHIVO_PLANO_COPA, &rec::ARCHIVO_PLANO_PROVIS,
                                       &rec::ARCHIVO_PLANO_CONTROL, &rec::ARCHIVO_PACIENTES},
                                      {answers::kList},
                                      "Writes the RIPS transaction, grouping, co-payment and control files of a remittance"};
}  // namespace

IPS_MODULE(kRipsControlFileExport)
