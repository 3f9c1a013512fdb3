// invoice-followup-report: follows invoices through filing, payer
// objections, payments and returns: one object per invoice header kept, with
// its dates, state, gross value, co-payments, objections by stage, payments,
// balances and last return, a "TOTAL" object after each group (each payer
// when the report groups by payer), the "GRAN TOTAL" object and a blank
// closing object.
//
// The invoice pass reads the invoice headers either by discharge date from
// the from date (payer filter 99; one prefix or all) or payer by payer (one
// payer's headers, every prefix), keeps those discharged up to the to date
// that are not part of another invoice, and writes one work record each:
// its value table up to the to month is its gross value; its movements up to
// the cut-off date are, by their dates against the reference date (the
// discharge date, a month later for the prefixes "P" and "T"), co-payments
// or its first, second and later payments; "G" movements count only for the
// zero-balance test.  Its return is the last return of the invoice dated on
// or after its discharge date.  The objection pass then folds the objections
// dated from the from date to the cut-off date into their invoices' records,
// stage by stage.  The read-back lists the work file in group and invoice
// order.  The invoice state is no filter.  Nothing in the data store
// changes; a missing returns file is made empty.
//
// Where the system left it open: the work file carries a part of its own in
// its name (two requests of one operator in one second never share one) and
// is removed at the end; a payer missing from the third parties shows its
// code in its group's total; missing items are blank (zero for the numbers).
#include <array>
#include <string>

#include "endpoints/shared/aging.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-devolnum.h"
#include "records/archivo-glosas.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-temporal-seguimiento.h"
#include "records/archivo-terceros.h"

namespace {
using namespace ips;
namespace n = rec::numeracion;
namespace g = rec::glosas;
namespace d = rec::devolnum;
namespace t = rec::terceros;
namespace w = rec::seguimiento;

constexpr const char* kIdentifier = "invoice-followup-report";
constexpr ListForm kForm{.close_on_same_line = true, .line_width = 1000};
constexpr int kPayerKey = 3;       // the headers' alternate key of the payer
constexpr int kDischargeKey = 8;   // the headers' alternate key of the discharge date
constexpr int kInvoiceKey = 1;     // the work file's alternate key of the invoice
constexpr int kReturnInvoiceKey = 1;  // the returns' alternate key of the invoice
constexpr int kObjectionPayerKey = 1;
constexpr int kObjectionDateKey = 4;
constexpr int kObjectionItems = 12;
constexpr int kStages = 5;

// The request as the passes read it.
struct Asked {
  std::string prefix, from, to, cut;
  bool by_payer = false;
  bool grouped = false;
  bool zero_left_out = false;
  Decimal payer;

  explicit Asked(Request& req)
      : prefix(fit(req.item("prefix-filter"), 1)),
        from(fit(req.item("from-date"), 8)),
        to(fit(req.item("to-date"), 8)),
        cut(fit(req.item("cut-off-date"), 8)),
        by_payer(req.item_number("payer-filter") != 99),
        grouped(req.item_number("grouping-option") == 2),
        zero_left_out(req.item("zero-balance-option") == "N"),
        payer(Decimal::whole(req.item_number("payer-filter"))) {}
};

// ---- the invoice pass ---------------------------------------------------------------

struct InvoicePass {
  Request& req;
  const Asked& asked;
  File& numeracion;
  File& devolnum;
  File& terceros;
  File& temp;
  bool kept = false;

  void run() {
    Record& h = numeracion.rec;
    // The first positioning: the prefix (or every header).
    if (asked.prefix == "*") {
      h.put(n::LLAVE_NUM, "0000000");
      if (!numeracion.start(0, Relation::Greater)) req.fail("KQ-2", "01", kIdentifier);
    } else {
      h.put(n::PREFIJO, asked.prefix);
      if (!numeracion.start(0, Relation::Equal, 1)) req.fail("KQ-2", "01", kIdentifier);
    }
    // The second one decides the order: by discharge date, or the payer's headers.
    if (!asked.by_payer) {
      h.put(n::FECHA_RET, asked.from);
      if (!numeracion.start(kDischargeKey, Relation::GreaterEqual)) req.fail("KQ-2", "08", kIdentifier);
    } else {
      h.set(n::NIT_NUM, asked.payer);
      if (!numeracion.start(kPayerKey, Relation::Equal)) req.fail("KQ-2", "08", kIdentifier);
    }
    aging::open_empty(temp);
    while (numeracion.next()) {
      if (aging::part_of_another(h)) continue;
      if (!asked.by_payer) {
        if (h.get(n::FECHA_RET) > asked.to) break;
        if (asked.prefix != "*" && h.get(n::PREFIJO) != asked.prefix) continue;
      } else {
        if (h.num(n::NIT_NUM) != asked.payer) break;
        if (h.get(n::FECHA_RET) < asked.from || h.get(n::FECHA_RET) > asked.to) continue;
      }
      build();
    }
  }

  // One work record from the header in the record area.
  void build() {
    const Record& h = numeracion.rec;
    Record& r = temp.rec;
    r.initialize();
    last_return();
    if (asked.grouped) r.put(w::GRUPO, h.get(n::NIT_NUM));
    r.put(w::FACT, h.get(n::LLAVE_NUM));
    r.put(w::CONVENIO, h.get(n::CONVENIO_NUM));
    r.put(w::ESTADO, h.get(n::ESTADO_NUM));
    r.set(w::NIT, h.num(n::NIT_NUM));
    r.put(w::DESCRIP, h.get(n::DESCRIP_NUM));
    r.put(w::ENVIO, h.get(n::ENVIO_NUM));
    r.put(w::FECHA_ING, h.get(n::FECHA_ING));
    r.put(w::FECHA_RET, h.get(n::FECHA_RET));
    r.put(w::FECHA_PRE, h.get(n::FECHA_PRE));
    r.put(w::FECHA_PRE2, h.get(n::FECHA_RAD2));
    r.put(w::FECHA_FACT_ARMA, h.get(n::FECHAFACT_NUM));
    r.put(w::FECHA_ARMA_FACT, h.get(n::FECHAARMA_NUM));
    r.put(w::FECHA_ARMA_RADI, h.get(n::FECHAARMARADI_NUM));
    r.put(w::FECHA_RADI_ARMA, h.get(n::FECHARADIARMA_NUM));

    // The gross value: the value table up to the to month.
    const std::string_view to_month = std::string_view(asked.to).substr(0, 6);
    for (int i = 1; i <= n::kValueEntries; ++i)
      if (h.get(n::FECHA_FACT(i)) <= to_month) add(w::VLR_BRUTO, h.num(n::VLR_FACT(i)));

    // The movements up to the cut-off date: co-payments before the reference
    // date, payments from it on; objection movements apart.
    const std::string reference = reference_date();
    Decimal objections;
    for (int i = 1; i <= 20; ++i) {
      const std::string_view dated = h.get(n::FECHA_ABON(i));
      const Decimal v = h.num(n::VLR_ABON(i));
      if (dated > asked.cut) continue;
      if (h.get(n::CLASE_ABON(i)).substr(0, 1) == "G") {
        objections = kept_in(objections + v, 11, 0);
      } else if (dated < reference) {
        add(w::VLR_COPAGOS, v);
      } else if (r.num(w::VLR_PAGO1).is_zero()) {
        r.put(w::FECHA_PAG1, dated);
        add(w::VLR_PAGO1, v);
      } else if (r.num(w::VLR_PAGO2).is_zero()) {
        r.put(w::FECHA_PAG2, dated);
        add(w::VLR_PAGO2, v);
      } else {
        r.put(w::FECHA_PAG3, dated);
        add(w::VLR_PAGO3, v);
      }
    }
    r.set(w::VLR_COPAGOS, r.num(w::VLR_COPAGOS) - h.num(n::COPAGOS_NUM));

    if (asked.zero_left_out) {
      const Decimal balance = r.num(w::VLR_BRUTO) + r.num(w::VLR_COPAGOS) + r.num(w::VLR_PAGO1) +
                              r.num(w::VLR_PAGO2) + r.num(w::VLR_PAGO3) + objections;
      if (kept_in(balance, 12, 0).is_zero()) return;
    }
    temp.write_must();
    kept = true;
  }

  void add(const Field& f, const Decimal& amount) { temp.rec.set(f, temp.rec.num(f) + amount); }

  // The discharge date, a month later (the day kept) for the prefixes "P"
  // and "T".
  std::string reference_date() const {
    const Record& h = numeracion.rec;
    const std::string discharged = h.str(n::FECHA_RET);
    if (h.get(n::PREFIJO) != "P" && h.get(n::PREFIJO) != "T") return discharged;
    long long year = aging::digits_number(discharged.substr(0, 4));
    long long month = aging::digits_number(discharged.substr(4, 2));
    if (month == 12) {
      month = 1;
      ++year;
    } else {
      ++month;
    }
    return digits(year, 4) + digits(month, 2) + discharged.substr(6, 2);
  }

  // The invoice's return read last in return-date order among those dated on
  // or after its discharge date: the latest, and of one date the last
  // delivered.  The invoice's own returns are read (along the invoice key),
  // which gives the same return as reading every later return.
  void last_return() {
    const Record& h = numeracion.rec;
    const std::string discharged = h.str(n::FECHA_RET);
    devolnum.rec.put(d::FACTURA, h.get(n::LLAVE_NUM));
    if (!devolnum.start(kReturnInvoiceKey, Relation::Equal)) return;
    std::string best_date;
    std::string best;
    while (devolnum.next() && devolnum.rec.get(d::FACTURA) == h.get(n::LLAVE_NUM)) {
      const std::string dated = devolnum.rec.str(d::FECHA);
      if (dated < discharged || (!best.empty() && dated < best_date)) continue;
      best_date = dated;
      best = devolnum.rec.bytes();
    }
    if (best.empty()) return;
    devolnum.rec.assign(best);
    Record& r = temp.rec;
    r.put(w::FECHA_DEVOL, devolnum.rec.get(d::FECHA));
    r.put(w::NRO_DEVOLNUM, unsigned_image(devolnum.rec.get(d::NUMERO)));
    r.put(w::CONCEPTO_DEVOL, unsigned_image(devolnum.rec.get(d::CONCEPTO)));
    terceros.rec.set(t::NIT, devolnum.rec.num(d::REMITE));
    r.put(w::CLIENTE_DEVOL, terceros.read() ? terceros.rec.get(t::NOMBRE).substr(0, 30) : std::string_view());
  }
};

// ---- the objection pass --------------------------------------------------------------

struct ObjectionPass {
  Request& req;
  const Asked& asked;
  File& glosas;
  File& temp;

  void run() {
    Record& o = glosas.rec;
    if (!asked.by_payer) {
      o.put(g::FECHA, asked.from);
      if (!glosas.start(kObjectionDateKey, Relation::GreaterEqual)) return;
    } else {
      o.set(g::NIT, asked.payer);
      if (!glosas.start(kObjectionPayerKey, Relation::Equal)) return;
    }
    while (glosas.next()) {
      if (!asked.by_payer) {
        if (o.get(g::FECHA) > asked.cut) break;
      } else {
        if (o.num(g::NIT) != asked.payer) break;
        if (o.get(g::FECHA) < asked.from || o.get(g::FECHA) > asked.cut) continue;
      }
      temp.rec.put(w::FACT, o.get(g::CTA));
      if (!temp.read(kInvoiceKey)) continue;  // an invoice the report does not list
      for (int item = 1; item <= kObjectionItems; ++item)
        for (int stage = 1; stage <= kStages; ++stage) fold(item, stage);
      temp.rewrite_must();
    }
  }

  // The stage rule: a stage entry with values fixes its stage's date (the
  // first one only) and adds its amounts.
  void fold(int item, int stage) {
    const Record& o = glosas.rec;
    const Decimal objected = o.num(g::VLRGLOSA(item, stage));
    const Decimal accepted = o.num(g::VLRACEPT(item, stage));
    const Decimal answered = o.num(g::VLRRESPU(item, stage));
    const Decimal zero;
    const std::string_view stage_date = o.get(g::FECHARESP(item, stage));
    switch (stage) {
      case 1:
        if (objected > zero) take(w::FECHA_GLO1, o.get(g::FECHA), {{&w::VLR_GLOSA1, objected}});
        break;
      case 3:
        if (objected > zero) take(w::FECHA_GLO3, stage_date, {{&w::VLR_GLOSA3, objected}});
        break;
      case 2:
        if (accepted > zero || answered > zero)
          take(w::FECHA_GLO2, stage_date, {{&w::VLR_ACEP2, accepted}, {&w::VLR_RESP2, answered}});
        break;
      case 4:
        if (accepted > zero || answered > zero)
          take(w::FECHA_GLO4, stage_date, {{&w::VLR_ACEP4, accepted}, {&w::VLR_RESP4, answered}});
        break;
      case 5:
        if (accepted > zero || answered > zero)
          take(w::FECHA_GLO5, stage_date, {{&w::VLR_ACEP5, accepted}, {&w::VLR_RESP5, answered}});
        break;
    }
  }

  void take(const Field& date, std::string_view value,
            std::initializer_list<std::pair<const Field*, Decimal>> amounts) {
    Record& r = temp.rec;
    if (r.get(date).substr(4, 2) == "00") r.put(date, value);  // the first qualifying entry fixes it
    for (const auto& [f, v] : amounts) r.set(*f, r.num(*f) + v);
  }
};

// ---- the read-back ----------------------------------------------------------------------

// The 41 values of the follow-up object, in order, with their widths.
enum Value {
  kFact, kConvenio, kDescrip, kFechaIng, kFechaRet, kFechaPre, kFechaPre2, kFechaFactArma, kFechaArmaFact,
  kFechaArmaRadi, kFechaRadiArma, kEnvio, kEstado, kBruto, kCopagos, kNeto, kFechaGlo1, kFechaGlo2, kFechaGlo3,
  kFechaGlo4, kFechaGlo5, kGlosa1, kAcep2, kResp2, kGlosa3, kAcep4, kResp4, kAcep5, kTotGlosa, kSaldoGlosa,
  kFechaPag1, kFechaPag2, kFechaPag3, kPago1, kPago2, kPago3, kSaldoCart, kFechaDevol, kNroDevol, kConceptoDevol,
  kClienteDevol, kValues
};
constexpr aging::Slot kSlots[kValues] = {
    {"FACT_J", 7},           {"CONVENIO_J", 2},        {"DESCRIP_J", 40},         {"FECHA_ING_J", 8},
    {"FECHA_RET_J", 8},      {"FECHA_PRE_J", 8},       {"FECHA_PRE2_J", 8},       {"FECHA_FACT_ARMA_J", 8},
    {"FECHA_ARMA_FACT_J", 8}, {"FECHA_ARMA_RADI_J", 8}, {"FECHA_RADI_ARMA_J", 8}, {"ENVIO_J", 6},
    {"ESTADO_J", 4},         {"VLR_BRUTO_J", 15},      {"VLR_COPAGOS_J", 15},     {"NETO_J", 15},
    {"FECHA_GLO1_J", 8},     {"FECHA_GLO2_J", 8},      {"FECHA_GLO3_J", 8},       {"FECHA_GLO4_J", 8},
    {"FECHA_GLO5_J", 8},     {"VLR_GLOSA1_J", 15},     {"VLR_ACEP2_J", 15},       {"VLR_RESP2_J", 15},
    {"VLR_GLOSA3_J", 15},    {"VLR_ACEP4_J", 15},      {"VLR_RESP4_J", 15},       {"VLR_ACEP5_J", 15},
    {"TOT_GLOSA_J", 15},     {"SALDO_GLOSA_J", 15},    {"FECHA_PAG1_J", 8},       {"FECHA_PAG2_J", 8},
    {"FECHA_PAG3_J", 8},     {"VLR_PAGO1_J", 15},      {"VLR_PAGO2_J", 15},       {"VLR_PAGO3_J", 15},
    {"SALDO_CART_J", 15},    {"FECHA_DEVOL_J", 8},     {"NRO_DEVOLNUM_J", 6},     {"CONCEPTO_DEVOL_J", 3},
    {"CLIENTE_DEVOL_J", 30}};
using Object = std::array<std::string, kValues>;

// The twelve amounts that are summed, in the order of the sums, with the
// value each is shown in.
enum Sum { sBruto, sCopagos, sGlosa1, sAcep2, sResp2, sGlosa3, sAcep4, sResp4, sAcep5, sPago1, sPago2, sPago3, kSums };
constexpr std::pair<const Field*, Value> kSummed[kSums] = {
    {&w::VLR_BRUTO, kBruto}, {&w::VLR_COPAGOS, kCopagos}, {&w::VLR_GLOSA1, kGlosa1}, {&w::VLR_ACEP2, kAcep2},
    {&w::VLR_RESP2, kResp2}, {&w::VLR_GLOSA3, kGlosa3},   {&w::VLR_ACEP4, kAcep4},   {&w::VLR_RESP4, kResp4},
    {&w::VLR_ACEP5, kAcep5}, {&w::VLR_PAGO1, kPago1},     {&w::VLR_PAGO2, kPago2},   {&w::VLR_PAGO3, kPago3}};
using Sums = std::array<Decimal, kSums>;

Decimal kept12(const Decimal& v) { return kept_in(v, 12, 0); }

// The date text: DD/MM/AA, blank when the month is "00" or blank.
std::string date_text(std::string_view stored) {
  const std::string s = fit(stored, 8);
  if (s.substr(4, 2) == "00" || s.substr(4, 2) == "  ") return fit("", 8);
  return s.substr(6, 2) + "/" + s.substr(4, 2) + "/" + s.substr(2, 2);
}

// The amount text: sign, then 14 positions, leading zeros blank; zero blank.
std::string amount_text(const Decimal& v) {
  if (v.is_zero()) return fit("", 15);
  return (v.negative() ? "-" : " ") + edit(v.abs(), "ZZZZZZZZZZZZZZ");
}

std::string state_text(std::string_view state) {
  if (state == "0") return "ACT.";
  if (state == "1") return "RET.";
  if (state == "2") return "ANUL";
  if (state == "3") return "BLOQ";
  return fit(state, 4);
}

// The sixteen amounts of an object from its twelve (NETO, TOT_GLOSA,
// SALDO_GLOSA and SALDO_CART worked out from them).
void put_amounts(Object& o, const Sums& s) {
  for (int k = 0; k < kSums; ++k) o[kSummed[k].second] = amount_text(s[k]);
  const Decimal neto = kept12(s[sBruto] + s[sCopagos]);
  const Decimal tot_glosa = kept12(s[sAcep2] + s[sAcep4] + s[sAcep5]);
  const Decimal saldo_glosa = kept12(neto - tot_glosa);
  const Decimal saldo_cart = kept12(saldo_glosa + s[sPago1] + s[sPago2] + s[sPago3]);
  o[kNeto] = amount_text(neto);
  o[kTotGlosa] = amount_text(tot_glosa);
  o[kSaldoGlosa] = amount_text(saldo_glosa);
  o[kSaldoCart] = amount_text(saldo_cart);
}

struct ReadBack {
  Request& req;
  const Asked& asked;
  File& temp;
  File& terceros;
  JsonList& list;

  bool started = false;
  std::string group = std::string();
  Sums group_sums{}, report_sums{};

  void run() {
    const Record& r = temp.rec;
    while (temp.next()) {
      if (!started) {
        started = true;
        group = r.str(w::GRUPO);
      }
      if (r.get(w::GRUPO) != group) subtotal();
      send(invoice_object());
      for (int k = 0; k < kSums; ++k) {
        group_sums[k] = kept12(group_sums[k] + r.num(*kSummed[k].first));
        report_sums[k] = kept12(report_sums[k] + r.num(*kSummed[k].first));
      }
    }
    subtotal();
    Object total;
    total[kFact] = "TOTAL";
    total[kDescrip] = "GRAN TOTAL";
    put_amounts(total, report_sums);
    send(total);
    // The blank closing object, then the end of the list.
    const std::string closing = element(Object{}).text(' ');
    const size_t cut = cut_at(closing);
    list.add_line(closing.substr(0, cut));
    list.close_line(closing.substr(cut));
  }

  Object invoice_object() const {
    const Record& r = temp.rec;
    Object o;
    o[kFact] = r.str(w::FACT);
    o[kConvenio] = r.str(w::CONVENIO);
    o[kDescrip] = r.str(w::DESCRIP);
    for (auto [v, f] : {std::pair{kFechaIng, w::FECHA_ING}, std::pair{kFechaRet, w::FECHA_RET},
                        std::pair{kFechaPre, w::FECHA_PRE}, std::pair{kFechaPre2, w::FECHA_PRE2},
                        std::pair{kFechaFactArma, w::FECHA_FACT_ARMA}, std::pair{kFechaArmaFact, w::FECHA_ARMA_FACT},
                        std::pair{kFechaArmaRadi, w::FECHA_ARMA_RADI}, std::pair{kFechaRadiArma, w::FECHA_RADI_ARMA},
                        std::pair{kFechaGlo1, w::FECHA_GLO1}, std::pair{kFechaGlo2, w::FECHA_GLO2},
                        std::pair{kFechaGlo3, w::FECHA_GLO3}, std::pair{kFechaGlo4, w::FECHA_GLO4},
                        std::pair{kFechaGlo5, w::FECHA_GLO5}, std::pair{kFechaPag1, w::FECHA_PAG1},
                        std::pair{kFechaPag2, w::FECHA_PAG2}, std::pair{kFechaPag3, w::FECHA_PAG3},
                        std::pair{kFechaDevol, w::FECHA_DEVOL}})
      o[v] = date_text(r.get(f));
    o[kEnvio] = r.str(w::ENVIO);
    o[kEstado] = state_text(r.get(w::ESTADO));
    Sums own{};
    for (int k = 0; k < kSums; ++k) own[k] = r.num(*kSummed[k].first);
    put_amounts(o, own);
    o[kNroDevol] = r.str(w::NRO_DEVOLNUM);
    o[kConceptoDevol] = r.str(w::CONCEPTO_DEVOL);
    o[kClienteDevol] = r.str(w::CLIENTE_DEVOL);
    return o;
  }

  // The "TOTAL" object of the group that ended; the group key moves on to
  // the current record's.
  void subtotal() {
    Object o;
    o[kFact] = "TOTAL";
    if (asked.grouped) {
      std::string code = group;
      code.back() = as_digit(code.back());
      terceros.rec.put(t::NIT, code);
      o[kDescrip] = terceros.read() ? terceros.rec.str(t::NOMBRE) : code;
    }
    put_amounts(o, group_sums);
    group = temp.rec.str(w::GRUPO);
    send(o);
    group_sums = Sums{};
  }

  static JsonElement element(const Object& o) {
    JsonElement e;
    for (int v = 0; v < kValues; ++v) e.pair(kSlots[v].key, o[v], kSlots[v].width);
    return e;
  }

  // Where an object is cut into its two lines: before the key FECHA_PAG2_J.
  static size_t cut_at(const std::string& text) { return text.find("\"FECHA_PAG2_J\""); }

  void send(const Object& o) {
    const std::string text = element(o).text(',');
    const size_t cut = cut_at(text);
    list.add_line(text.substr(0, cut));
    list.add_line(text.substr(cut));
  }
};

// ---- the request ------------------------------------------------------------------------

void work(Request& req) {
  const Asked asked(req);
  File devolnum(req, rec::ARCHIVO_DEVOLNUM, req.company_name(rec::ARCHIVO_DEVOLNUM.default_name));
  devolnum.hold();  // made empty while missing, under the name's hold, never over another's
  devolnum.open_input_creating();
  devolnum.release_hold();
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  File glosas(req, rec::ARCHIVO_GLOSAS, req.company_name(rec::ARCHIVO_GLOSAS.default_name));
  File terceros(req, rec::ARCHIVO_TERCEROS, req.company_name(rec::ARCHIVO_TERCEROS.default_name));
  numeracion.open_input();
  glosas.open_input();
  terceros.open_input();
  JsonList list = JsonList::opened_with(req, "{\"Listado\":[", kForm);

  File temp(req, rec::ARCHIVO_TEMPORAL_SEGUIMIENTO, aging::work_file_name(req));
  temp.remove_at_end = true;
  InvoicePass invoices{req, asked, numeracion, devolnum, terceros, temp};
  invoices.run();
  if (!invoices.kept) req.fail("KQ-2", "08", kIdentifier);
  ObjectionPass{req, asked, glosas, temp}.run();
  numeracion.close();
  glosas.close();
  temp.close();

  temp.open_input();
  ReadBack{req, asked, temp, terceros, list}.run();
  temp.close();
  terceros.close();
  devolnum.close();
  req.end_list();
}

const Endpoint kInvoiceFollowupReport{
    kIdentifier,
    {kSessionKey, kCompanyDir, {"unused", 9}, {"operator-code", 4}, {"prefix-filter", 1}, {"from-date", 8},
     {"to-date", 8}, {"cut-off-date", 8}, {"grouping-option", 1, true}, {"payer-filter", 10, true},
     {"zero-balance-option", 1}, {"unused", 6}},
    frames::kSessionEqualCompanyCreatedKq2Described,
    work,
    {&rec::ARCHIVO_DEVOLNUM, &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_GLOSAS, &rec::ARCHIVO_TERCEROS,
     &rec::ARCHIVO_TEMPORAL_SEGUIMIENTO},
    {answers::kList},
    "Follows invoices up through filing, objections, payments and returns"};

}  // namespace

IPS_MODULE(kInvoiceFollowupReport)
