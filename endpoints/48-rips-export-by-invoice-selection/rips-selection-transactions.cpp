// rips-selection-transactions: the first step of the RIPS export by invoice
// selection.  Walks the invoice headers of a date range (every payer by
// opening date, or one payer's by tax number), chooses those that pass the
// request's filters (foreign patients only, invoice state, prefix, payer,
// dates, and with the value switch a net amount of at least 1.00) and writes
// one record per chosen invoice into the selection's transaction work file
// ("AF" + selection number): its benefit plan, grouping key, dates, payer,
// contract, policy, and its copayment, discounts and gross value.  It also
// empties the findings file "IN" + selection number.  It answers
// "PROCESO TERMINADO" however many invoices were chosen.
//
// The walk reads the headers in the order of its key; past the payer, or
// past the final date, no header can be chosen, and it stops there.  Every
// transaction starts from an empty record; a key already written keeps its
// first record.  The step holds the selection's export lock for its whole
// run, and every file is closed on every road.
#include <string>

#include "endpoints/48-rips-export-by-invoice-selection/selection-chain.h"
#include "endpoints/shared/rips-steps.h"
#include "frame/endpoint.h"
#include "frame/setting_lists.h"
#include "records/archivo-cont-cap.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/rips-selection-work-files.h"
#include "routines/rips/account-number-list-w-invoice-net-amount.h"
#include "vocabulary/dates.h"

namespace {
using namespace ips;
namespace n = rec::numeracion;
namespace t = rec::sel_trans;
using namespace rips_steps;

constexpr int kKeyPayer = 3;        // the headers' alternate key of the payer tax number
constexpr int kKeyOpening = 7;      // and of the opening date
constexpr int kPaymentEntries = 20;
constexpr const char* kNoPatient = "000000000000001";

struct TransactionsStep {
  Request& req;
  const std::string initial, final_date, selection, prefix_filter;
  const Decimal payer;
  const bool every_payer, grouping, foreign1, foreign2, value_switch;
  selection::SelectionLock lock;
  File numeracion, trans, incons;
  std::string server, directory;  // the net-amount routine's path parameters
  // The company's settings, read once.
  const TransactionSettings settings{req};

  explicit TransactionsStep(Request& r)
      : req(r),
        initial(r.item("initial-date")),
        final_date(r.item("final-date")),
        selection(selection::selection_number(final_date)),
        prefix_filter(r.item("prefix-filter")),
        payer(text_to_number(r.item("payer"))),
        every_payer(payer == Decimal::whole(99)),
        grouping(r.item("grouping") == "S"),
        foreign1(r.item("country-prefix-1") == "S"),
        foreign2(r.item("country-prefix-2") == "S"),
        value_switch(r.item("value-switch") == "S"),
        lock(r, selection),
        numeracion(r, rec::ARCHIVO_NUMERACION, r.company_name(rec::ARCHIVO_NUMERACION.default_name)),
        trans(r, rec::SELECTION_TRANS_TEMP, selection::work_file("AF", selection)),
        incons(r, rec::SELECTION_INCONS, selection::work_file("IN", selection)) {
    const std::string id = r.identifier();
    numeracion.error_detail = id + "-NUMER";
    trans.error_detail = id + "-TRANS";
    incons.error_detail = id + "-INCONS";
    server = r.server_name(30).field();
    directory = fit("\\" + std::string(r.company_dir()), 35);
  }

  Record& header() { return numeracion.rec; }

  // ---- the files and the positioning ----------------------------------------------

  void open_files() {
    numeracion.open_input();
    trans.open_output();
    trans.close();
    trans.open_io();
    incons.open_output();
  }

  bool position() {
    Record& h = header();
    h.clear();
    if (every_payer) {
      h.put(n::FECHA_ING, initial);
      return numeracion.start(kKeyOpening, Relation::GreaterEqual);
    }
    h.set(n::NIT_NUM, payer);
    return numeracion.start(kKeyPayer, Relation::Equal);
  }

  // No later header in the walk's order can be chosen.
  bool past_the_selection() {
    if (every_payer) return header().str(n::FECHA_ING) > final_date;
    return header().num(n::NIT_NUM) != payer;
  }

  // ---- the masters, each opened around its read ---------------------------------------

  // The payer; a missing one leaves every field after the key blank.
  Record read_payer() {
    File terceros(req, rec::ARCHIVO_TERCEROS, req.third_party_name());
    terceros.error_detail = req.identifier() + "-TERCE";
    terceros.open_input();
    if (!terceros.read_by_key(header().get(n::NIT_NUM))) terceros.rec.initialize();
    terceros.close();
    return terceros.rec;
  }

  bool foreign_patient() {
    const std::string id = header().str(n::IDPAC_NUM);
    if (id == kNoPatient) return true;
    File pacientes(req, rec::ARCHIVO_PACIENTES, req.patient_name());
    pacientes.error_detail = req.identifier() + "-PACI";
    pacientes.open_input();
    if (!pacientes.read_by_key(id)) pacientes.rec.initialize();
    pacientes.close();
    return selection::foreign_patient(pacientes.rec.get(rec::pacientes::TIPO_ID),
                                      pacientes.rec.get(rec::pacientes::PAIS_ORIG));
  }

  // The capitation contract's number, 20 blanks without one.
  std::string contract_number() {
    const long long code = header().whole(n::CONTROLCAP_NUM);
    if (code == 0 || code == 9999) return "";
    File contratos(req, rec::ARCHIVO_CONT_CAP, req.company_name(rec::ARCHIVO_CONT_CAP.default_name));
    contratos.error_detail = req.identifier() + "-CONT";
    contratos.open_input();
    std::string number;
    if (contratos.read_by_key(digits(code, 4))) number = contratos.rec.str(rec::cont_cap::NRO_CONTRATO);
    contratos.close();
    return number;
  }

  // The net amount by account-number-list-W: below 1.00 the invoice is left out.
  bool net_amount_reaches_one() {
    routines::NetAmountBlock b;
    b.set_server(server);
    b.set_directory(directory);
    b.set_invoice(header().get(n::LLAVE_NUM));
    routines::ACCOUNT_NUMBER_LIST_W(req, b);
    if (b.return_code() > "0 ") req.fail("KQ-2", b.return_code(), b.message_text());
    return b.net_amount() >= Decimal(100, 2);
  }

  // ---- one header ----------------------------------------------------------------------

  void invoice() {
    Record& h = header();
    bool excluded = false;
    const Record payer_record = read_payer();
    if (foreign1 && !foreign_patient()) excluded = true;
    if (foreign2 && !foreign_patient()) excluded = true;
    if (value_switch && !net_amount_reaches_one()) return;
    if (!one_of(h.get(n::ESTADO_NUM), {"0", "1"})) excluded = true;
    if (prefix_filter != "*" && prefix_filter != h.get(n::PREFIJO)) return;
    if (every_payer ? h.str(n::FECHA_ING) > final_date : h.num(n::NIT_NUM) != payer) excluded = true;
    if (h.str(n::FECHA_ING) < initial || h.str(n::FECHA_ING) > final_date) excluded = true;
    if (excluded) return;
    describe(payer_record);
    values();
    store();
  }

  // The transaction's descriptive fields from the header, its payer and its
  // capitation contract.
  void describe(const Record& payer_record) {
    Record& r = trans.rec;
    Record& h = header();
    r.initialize();
    const std::string key = h.str(n::LLAVE_NUM);
    r.put(t::FACTURA, key);
    const std::string grouping_key = h.str(n::FACTCAPIT_NUM);
    r.put(t::AGRUPA, grouping && grouping_key[0] != ' ' && grouping_key[0] != '0' ? grouping_key : key);
    r.put(t::FECHA_FACT, day_month_year(h.get(n::FECHA_RET)));
    r.put(t::FECHA_INI, day_month_year(h.get(n::FECHA_ING)));
    r.put(t::FECHA_FIN, day_month_year(h.get(n::FECHA_RET)));
    const std::string entity = payer_record.str(rec::terceros::ENTIDAD);
    r.put(t::ENTIDAD, listed_code(settings.no_entity_codes, entity) ? "" : entity);
    r.put(t::NOMBRE_ENT, payer_record.get(rec::terceros::NOMBRE));
    // The contract replaces the header's own number, in memory only.
    h.put(n::CONTRATO_NUM, contract_number());
    r.put(t::CONTRATO, h.str(n::CONTRATO_NUM).substr(0, 15));
    r.put(t::POLIZA, policy(h.get(n::NROPOL_NUM)));
    r.put(t::PLAN, benefit_plan(h.get(n::TIPOPACI_NUM)));
  }

  // The copayment (base amount and receipts), the discounts ("8G") and the
  // gross value, each in whole units with the decimals dropped.
  void values() {
    Record& r = trans.rec;
    Record& h = header();
    const std::string cutoff = month_after(h.get(n::FECHA_RET));
    const Decimal reference = h.num(n::COPAGO_NUM);
    Decimal receipts, discounts;
    for (int i = 1; i <= kPaymentEntries; ++i) {
      const Decimal amount = h.num(n::VLR_ABON(i));
      const std::string kind = h.str(n::CLASE_ABON(i));
      if (kind == "8G" && amount.negative()) {
        discounts = kept_in(discounts + whole_units(-amount), 12, 0);
      } else if (kind[0] != 'G' && kind[1] == 'R' && -amount <= reference + reference &&
                 h.str(n::FECHA_ABON(i)) <= cutoff) {
        receipts = kept_in(receipts + whole_units(-amount), 12, 0);
      }
    }
    if (settings.copay_floor_company && in_range(settings.copay_floor_payers, h.num(n::NIT_NUM)) && reference > receipts)
      receipts = reference;
    h.set(n::COPAGOS_NUM, (h.num(n::COPAGOS_NUM) + receipts).abs());
    r.set(t::COPAGO, h.num(n::COPAGOS_NUM));
    r.set(t::DESCUENTO, discounts);
    Decimal gross;
    for (int i = 1; i <= n::kMonths; ++i) gross = kept_in(gross + h.num(n::VLR_FACT(i)), 15, 2);
    r.set(t::VALOR_FACT, whole_units(gross).abs());
  }

  // Written unless the key is there already: the first record stays.
  void store() {
    const std::string transaction(trans.rec.bytes());
    if (trans.read()) return;
    trans.rec.assign(transaction);
    trans.write_must();
  }

  // ---- the whole step ---------------------------------------------------------------------

  void run() {
    open_files();
    if (!position()) {
      numeracion.close();
      req.fail_kq1("08");
    }
    while (numeracion.next() && !past_the_selection()) invoice();
    req.line("\"PROCESO TERMINADO\"");
    numeracion.close();
    incons.close();
    trans.close();
    req.end_list();
  }
};

void work(Request& req) {
  TransactionsStep step(req);
  step.run();
}

const Endpoint kRipsSelectionTransactions{
    "rips-selection-transactions",
    {kSessionKey, kCompanyDir, kPathPiece, {"initial-date", 8}, {"final-date", 8}, {"payer", 10, true},
     {"operator", 4}, {"grouping", 1}, {"country-prefix-1", 1}, {"country-prefix-2", 1}, {"prefix-filter", 1},
     {"value-switch", 1}},
    frames::current({.missing = missing::kq2_identified(missing::kUsers), .company_record = true}),
    work,
    {&rec::ARCHIVO_NUMERACION, &rec::SELECTION_TRANS_TEMP, &rec::SELECTION_INCONS, &rec::ARCHIVO_TERCEROS,
     &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_CONT_CAP, &rec::ARCHIVO_USUARIOS},
    {answers::kList},
    "Selects the invoice headers of a date range as RIPS transactions"};
}  // namespace

IPS_MODULE(kRipsSelectionTransactions)
