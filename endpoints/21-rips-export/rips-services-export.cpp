// rips-services-export: the second step of the RIPS export of a remittance.
// Creates the five service files of the remittance (AC, AP, AU, AM, AT in
// the export folder) and the users and hospital-stay work files empty, then
// walks the transaction work file that the transactions step left (operator
// + "AF" + remittance in the temp folder) in key order: each invoice's
// vouchers get their consultation codes (remittance-consult-billing), then
// their service lines (rips-service-files-write), and the totals the
// routine returns go back into the invoice's transaction.  Answers the
// state of the last call and the names of the five files ("RUTAS").
//
// The step holds its remittance for its whole run.  What a run adds to the
// copayment and invoice totals of the transactions is kept in a work file of
// its own (operator + "AJ" + remittance) and taken back by the next run over
// the same transactions, so that a rerun after a failure adds them once.
// Each invoice is committed once its totals are stored (its vouchers'
// consultation codes, its work records, its totals and what they added), so
// that a failure at a later invoice leaves the invoices before it done.
#include <memory>
#include <string>
#include <vector>

#include "frame/endpoint.h"
#include "vocabulary/fixed.h"
#include "frame/json.h"
#include "frame/setting_lists.h"
#include "records/ajuste-trans-temp.h"
#include "records/archivo-atc.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-cups.h"
#include "records/archivo-droga-rips.h"
#include "records/archivo-enfermedad.h"
#include "records/archivo-equiv-pos.h"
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
#include "records/archivo-trans-temp.h"
#include "records/archivo-usuarios.h"
#include "records/evolucion-detallada.h"
#include "records/evolucion-historia.h"
#include "records/evolucion-odontologia.h"
#include "records/factura-servicios.h"
#include "records/historia-clinica.h"
#include "records/historia-odontologia.h"
#include "records/maestro-articulos.h"
#include "records/negativo-temporal.h"
#include "records/paciente-temporal.h"
#include "routines/clinical-billing/remittance-consult-billing.h"
#include "routines/rips/rips-export.h"
#include "routines/rips/rips-lines.h"
#include "routines/rips/rips-service-files-write.h"
#include "records/regcont.h"

namespace {
using namespace ips;
namespace t = rec::trans_temp;
namespace aj = rec::ajuste_trans;
namespace us = rec::usuarios;

const char* const kCodes[] = {"AC", "AP", "AU", "AM", "AT"};

// A return code above zero: its two characters read as digits.
bool failed(std::string_view code2) { return digit_value(code2[0]) * 10 + digit_value(code2[1]) > 0; }

struct ProviderRules {
  std::vector<std::string> fixed, posted;
  std::string regional, site_default;
  std::vector<std::pair<std::string, std::string>> sites;
};

ProviderRules provider_rules() {
  ProviderRules r;
  for (const std::string& entry : settings::list("rips-provider-code-rules")->filled()) {
    const size_t eq = entry.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string name(trim(entry.substr(0, eq))), value(trim(entry.substr(eq + 1)));
    if (name == "fixed") r.fixed.push_back(value);
    if (name == "posted") r.posted.push_back(value);
    if (name == "regional") r.regional = value;
    if (name == "site-default") r.site_default = value;
    if (name == "site") {
      const size_t colon = value.find(':');
      if (colon != std::string::npos) r.sites.emplace_back(value.substr(0, colon), value.substr(colon + 1));
    }
  }
  return r;
}

bool listed(const std::vector<std::string>& numbers, const Decimal& nit) {
  for (const std::string& n : numbers)
    if (listed_number(n, nit)) return true;
  return false;
}

struct ServicesStep {
  Request& req;
  const std::string remittance;
  const std::string op;
  rips::RemittanceLock lock;
  File trans, adjustments;
  Decimal nit;
  ProviderRules rules;
  std::string provider;
  routines::RipsServiceBlock block;
  std::string last_invoice = std::string(7, ' ');
  bool called = false;

  explicit ServicesStep(Request& r)
      : req(r),
        remittance(r.item("remittance")),
        op(r.item("operator")),
        lock(r, remittance),
        trans(r, rec::ARCHIVO_TRANS_TEMP, rips::work_file_name(op, "AF", remittance)),
        adjustments(r, rec::ARCHIVO_AJUSTE_TRANS, rips::work_file_name(op, "AJ", remittance),
                    FileOptions{.optional = true}) {
    trans.error_detail = r.identifier() + "-TRANS";
    adjustments.error_detail = r.identifier() + "-AJUS";
    nit = r.company().num(us::NIT);
    rules = provider_rules();
  }

  // The provider code of the company record: its two five-character parts
  // and the branch.
  void build_provider() {
    provider = rips::provider_code(req.company(), req.item("short-code") == "S", listed(rules.fixed, nit));
  }

  // Configured companies: the regional provider table by the place code,
  // the posted provider code.
  void configured_provider() {
    if (!rules.regional.empty() && listed_number(rules.regional, nit)) {
      std::string code = rules.site_default;
      const std::string place = std::string(req.item("place")).substr(0, 2);
      for (auto& [prefix, site] : rules.sites)
        if (fit(prefix, 2) == place) {
          code = site;
          break;
        }
      provider = fit(code, 12);
    }
    if (listed(rules.posted, nit) && rips::branch_takes_posted_provider(req.company()))
      provider = fit(req.item("posted-provider"), 12);
  }

  // The five service files and the two work files made empty: the seven
  // opened for output in this order, then closed in the same order.  An
  // open that finds no file to make ("35") lets the step go on with that
  // file closed; its close then fails and is answered with the file's name.
  void create_files() {
    const char* const tags[] = {"CONSU", "PROC", "URG", "MED", "SERV"};
    std::vector<std::unique_ptr<File>> outputs;
    for (int i = 0; i < 5; ++i) {
      const std::string code = kCodes[i];
      const Layout& l = code == "AM" ? rec::ARCHIVO_PLANO_MEDIC : rec::ARCHIVO_PLANO_CONSUL;
      outputs.push_back(std::make_unique<File>(req, l, rips::file_name(code, remittance)));
      outputs.back()->error_detail = req.identifier() + tags[i];
    }
    outputs.push_back(std::make_unique<File>(req, rec::ARCHIVO_HOSPITALIZ, rips::work_file_name(op, "AH", remittance)));
    outputs.back()->error_detail = req.identifier() + "HOSP";
    outputs.push_back(std::make_unique<File>(req, rec::PACIENTE_TEMPORAL, rips::work_file_name(op, "US", remittance)));
    outputs.back()->error_detail = req.identifier() + "TEMP";
    for (auto& f : outputs) {
      const Status s = f->try_open(OpenMode::Output);
      if (s != files::status::kMissing) f->check(s);
    }
    for (auto& f : outputs) f->close();
  }

  // A run before this one over the same transactions: its additions taken
  // back, the record of them emptied.
  void take_back_earlier_run() {
    adjustments.open_io();
    Record& a = adjustments.rec;
    a.clear();
    if (adjustments.start(0, Relation::GreaterEqual)) {
      while (adjustments.next()) {
        if (!trans.read_by_key(a.get(aj::FACTURA))) continue;
        Record& r = trans.rec;
        if (r.num(t::COPAGO) != a.num(aj::COPAGO_DEJADO) || r.num(t::VALOR_FACT) != a.num(aj::VALOR_DEJADO)) continue;
        r.set(t::COPAGO, kept_in(r.num(t::COPAGO) - a.num(aj::COPAGO), 12, 0));
        r.set(t::VALOR_FACT, kept_in(r.num(t::VALOR_FACT) - a.num(aj::VALOR_FACT), 12, 0));
        trans.rewrite_must();
      }
    }
    adjustments.close();
    adjustments.open_output();
    adjustments.close();
    adjustments.open_io();
  }

  void prepare_block() {
    routines::RipsServiceBlock& b = block;
    b.set(b.server, sizeof b.server, req.server_name(30).field());
    b.set(b.directory, sizeof b.directory, "\\" + std::string(req.company_dir()));
    b.set(b.remittance, sizeof b.remittance, remittance);
    b.set(b.class_option, 1, req.item("class-option"));
    b.set(b.tariff_code, 1, req.item("tariff-code"));
    b.set(b.supply_units, 1, req.item("supply-units"));
    b.set(b.unused_17, 1, req.item("unused"));
    b.set(b.drug_code_kind, 1, req.item("drug-code-kind"));
    b.set(b.header_auth, 1, req.item("header-auth"));
    b.set(b.use_reported, 1, req.item("reported-key"));
    b.set(b.consult_diag, 1, req.item("consult-diagnoses"));
    b.set(b.pos_detail, 1, req.item("plan-drug-detail"));
    b.set(b.atc_short, 1, req.item("atc-short"));
    b.set(b.branch, 2, req.item("branch"));
    b.set(b.recorded_dates, 1, req.item("recorded-dates"));
    b.set(b.line_detail, 1, req.item("line-detail"));
    b.set(b.per_unit, 1, req.item("per-unit"));
    b.set(b.round_values, 1, req.item("round-values"));
    b.set(b.no_batch_key, 1, req.item("no-batch-key"));
    b.set(b.minor_switch, 1, req.item("minor-switch"));
    b.set(b.unit_decimals, 1, req.item("unit-decimals"));
    b.set(b.separator, 1, req.item("separator"));
    b.set(b.operator_code, 4, op);
    b.set(b.path_piece, 9, req.item("path-piece"));
  }

  void invoice() {
    Record& r = trans.rec;
    const std::string key = r.str(t::FACTURA);
    last_invoice = key;
    routines::ConsultBillingBlock c;
    c.set_server(block.server);
    c.set_directory(std::string_view(block.directory, sizeof block.directory));
    c.set_invoice(key);
    routines::REMITTANCE_CONSULT_BILLING(req, c);
    if (failed(c.return_code())) req.fail("KQ-2", c.return_code(), c.message_text());

    configured_provider();
    routines::RipsServiceBlock& b = block;
    b.set(b.code, 2, "00");
    b.set(b.message, sizeof b.message, "");
    b.set(b.invoice, 7, key);
    b.set(b.provider, 12, provider);
    b.set(b.unused_22, 12, provider);
    b.set(b.reported_key, 7, r.get(t::AGRUPA));
    b.zero_totals();
    routines::RIPS_SERVICE_FILES_WRITE(req, b);
    called = true;
    if (failed(b.return_code())) req.fail("KQ-2", b.return_code(), b.message_text());

    for (int k = 1; k <= t::kConcepts; ++k) {
      r.set(t::CANT_CONCEPTO(k), read_signed(b.concepts + 20 * (k - 1), 8, 2));
      r.set(t::VLR_CONCEPTO(k), read_signed(b.concepts + 20 * (k - 1) + 8, 12, 0));
    }
    r.set(t::VALOR_BRUTO, read_signed(b.services_total, 12, 0));
    Decimal copay_added, value_added;
    const Decimal negatives = read_signed(b.negatives, 12, 0), rounding = read_signed(b.rounding, 12, 0);
    if (negatives < Decimal()) {
      copay_added = -negatives;
      value_added = -negatives;
    }
    if (!rounding.is_zero()) value_added = value_added + rounding;
    r.set(t::COPAGO, kept_in(r.num(t::COPAGO) + copay_added, 12, 0));
    r.set(t::VALOR_FACT, kept_in(r.num(t::VALOR_FACT) + value_added, 12, 0));
    trans.rewrite_must();
    if (!copay_added.is_zero() || !value_added.is_zero()) {
      Record& a = adjustments.rec;
      a.clear();
      a.put(aj::FACTURA, key);
      a.set(aj::COPAGO, copay_added);
      a.set(aj::VALOR_FACT, value_added);
      a.set(aj::COPAGO_DEJADO, r.num(t::COPAGO));
      a.set(aj::VALOR_DEJADO, r.num(t::VALOR_FACT));
      adjustments.write_must();
    }
    req.commit_writes();  // the invoice done: a later failure leaves it so
  }

  // The summary line: the state of the last call, every "*" a quote.
  std::string summary() {
    const routines::RipsServiceBlock& b = block;
    auto value = [&](const char* p, size_t n) { return called ? star_text(std::string(p, n)) : std::string(n, ' '); };
    auto digits_of = [&](const char* p, size_t n) {
      return called ? unsigned_image(std::string_view(p, n)) : std::string(n, ' ');
    };
    std::string line = "{*ESTADO*:*" + std::string(2, ' ') + "*,*LLAVE_FACT*:*" + std::string(9, ' ') +
                       "*,*FACT_TEMP*:*" + star_text(last_invoice) + "*,*MSJINI*:   *" + value(b.activity, 35) +
                       "*,*LLFACTU*:  *" + value(b.voucher, 9) + "*,*DESCRIPPROF*:*" + value(b.professional, 30) +
                       "*,*COTAERROR*:*" + digits_of(b.missing_diag, 6) + "*,*DRG*:      *" + value(b.drug_key, 59) +
                       "*,*VLRDRG*:   *" + digits_of(b.drug_value, 12) + "    " + "*,*CANTDRG*:  *" +
                       value(b.drug_quantity, 7) + "* ";
    replace_all(line, '\0', ' ');
    star_quotes(line);
    return line;
  }

  void run() {
    build_provider();
    prepare_block();
    trans.open_io();
    create_files();
    take_back_earlier_run();
    Record& r = trans.rec;
    r.clear();
    if (trans.start(0, Relation::GreaterEqual))
      while (trans.next()) invoice();
    std::string names = "\"";
    for (const char* code : kCodes) {
      if (names.size() > 1) names += "\",\"";
      names += rips::file_name(code, remittance).name().substr(rips::file_name(code, remittance).name().size() - 12);
    }
    names += "\"]}";
    req.line(summary());
    req.line(",\"RUTAS\":[");
    req.line(names);
    trans.close();
    adjustments.close();
    req.end_list();
  }
};

void work(Request& req) {
  ServicesStep step(req);
  step.run();
}

const Endpoint kRipsServicesExport{
    "rips-services-export",
    {kSessionKey,
     kCompanyDir,
     kPathPiece,
     {"remittance", 6, true},
     {"tariff-code", 1},
     {"class-option", 1},
     {"short-code", 1},
     {"supply-units", 1},
     {"unused", 1},
     {"drug-code-kind", 1, true},
     {"header-auth", 1},
     {"reported-key", 1},
     {"operator", 4},
     {"place", 5},
     {"consult-diagnoses", 1},
     {"plan-drug-detail", 1},
     {"atc-short", 1},
     {"branch", 2},
     {"posted-provider", 12},
     {"recorded-dates", 1},
     {"line-detail", 1},
     {"per-unit", 1},
     {"round-values", 1},
     {"no-batch-key", 1},
     {"minor-switch", 1},
     {"unit-decimals", 1},
     {"separator", 1}},
    frames::current({.missing = missing::kq2_identified(missing::kUsers), .company_record = true}),
    work,
    {&rec::ARCHIVO_TRANS_TEMP, &rec::ARCHIVO_PLANO_CONSUL, &rec::ARCHIVO_PLANO_MEDIC, &rec::ARCHIVO_HOSPITALIZ,
     &rec::PACIENTE_TEMPORAL, &rec::ARCHIVO_AJUSTE_TRANS, &rec::ARCHIVO_USUARIOS, &rec::FACTURA_SERVICIOS,
     &rec::ARCHIVO_CUPS, &rec::ARCHIVO_NUMERACION, &rec::EVOLUCION_HISTORIA, &rec::EVOLUCION_DETALLADA,
     &rec::ARCHIVO_PROFESIONALES, &rec::ARCHIVO_PACIENTES, &rec::HISTORIA_CLINICA, &rec::NEGATIVO_TEMPORAL,
     &rec::REGCONT, &rec::MAESTRO_ARTICULOS, &rec::ARCHIVO_TABLAS, &rec::ARCHIVO_POS, &rec::ARCHIVO_NACIMIENTOS,
     &rec::ARCHIVO_CIUDAD, &rec::ARCHIVO_ENFERMEDAD, &rec::ARCHIVO_ATC, &rec::ARCHIVO_LOTE_FARM,
     &rec::ARCHIVO_PLANO_PROCED, &rec::ARCHIVO_PLANO_URGEN, &rec::ARCHIVO_PLANO_SERVIC, &rec::ARCHIVO_INCONS,
     &rec::ARCHIVO_DROGA_RIPS, &rec::ARCHIVO_EQUIV_POS, &rec::HISTORIA_ODONTOLOGIA, &rec::EVOLUCION_ODONTOLOGIA},
    {answers::kList},
    "Writes the RIPS service files (AC, AP, AU, AM, AT) of a remittance"};
}  // namespace

IPS_MODULE(kRipsServicesExport)
