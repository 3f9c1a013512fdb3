// invoice-totals-report: the invoices of a selection (one prefix or every
// prefix "*", one payer or every payer 99, admission from a date, discharge
// up to a bound, without those billed under another invoice's capitation
// when asked "N") whose vouchers do not add up to the gross value of their
// header: one object per invoice with the vouchers' total, the gross value
// of the value table and their difference, payer totals when grouped (2) and
// a grand total, as the list {"Listado":[ ... ]}.
//
// Invoices of prefix "A" are taken only when closed; an invoice without a
// discharge month is taken whatever its dates.  The vouchers are found in the
// eight class files by the invoice key and valued in whole pesos.  The rows
// gather in a work file of the request's own, removed at its end.
#include <array>
#include <string>

#include "endpoints/73-invoice-listings/listing-kit.h"
#include "frame/endpoint.h"
#include "frame/json.h"
#include "frame/work_names.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-temporal-diferencias.h"
#include "records/factura-servicios.h"
#include "vouchers/invoice_vouchers.h"

namespace {
using namespace ips;
using listings::money_value;
using listings::whole_sum;
namespace n = rec::numeracion;
namespace w = rec::temporal_diferencias;

// Below every key written: ten blanks, a blank and six zeros.
constexpr std::string_view kFirstKey = "           000000";
constexpr const char* kIdentifier = "invoice-totals-report";
constexpr size_t kEndBoundTail = 11;  // the item that completes the end bound

struct Report {
  Request& req;
  File numeracion, temporal;
  const std::string from = std::string(req.item("start-date"));
  std::string bound;  // 14 characters
  const bool by_payer = req.item_number("grouping") == 2;

  explicit Report(Request& r)
      : req(r),
        numeracion(r, rec::ARCHIVO_NUMERACION, r.company_name(rec::ARCHIVO_NUMERACION.default_name)),
        temporal(r, rec::ARCHIVO_TEMPORAL_DIFERENCIAS,
                 private_timed_work_file_name(Request::temp_folder(), "AAAAT1T1T1", r.item("operator"), r.now14(),
                                              ".TMP")) {
    temporal.remove_at_end = true;
    // The end date, its last six characters replaced by the tail item when
    // the request carries it.
    bound = std::string(r.item("end-date"));
    if (split_pieces(std::string_view(r.datosh()).substr(0, 1024), kEndBoundTail).size() >= kEndBoundTail)
      bound = bound.substr(0, 8) + std::string(r.item("end-tail"));
  }

  // The header filter: false passes the header over.
  bool taken(const Record& h) const {
    if (h.get(n::PREFIJO) == "A" && h.get(n::ESTADO_NUM) != "1") return false;
    const std::string_view month = h.get(n::MES_RET);
    if (digit_value(month[0]) == 0 && digit_value(month[1]) == 0) return true;
    if (h.get(n::FECHA_ING) < std::string_view(from)) return false;
    if (std::string(h.get(n::FECHA_RET)) + std::string(6, ' ') > bound) return false;
    return !(req.item("capitation") == "N" && listings::belongs_to_other_capitation(h));
  }

  void record(const Record& h) {
    Record& r = temporal.rec;
    r.initialize();
    if (by_payer) r.put(w::GRUPO, h.get(n::NIT_NUM));
    r.put(w::FACTURA, h.get(n::LLAVE_NUM));
    r.put(w::NIT, unsigned_image(h.get(n::NIT_NUM)));
    r.put(w::ENTIDAD, h.get(n::DESCRIP_NUM));
    r.put(w::FECHA_ING, h.get(n::FECHA_ING));
    r.put(w::FECHA_RET, h.get(n::FECHA_RET));
    r.put(w::FACT_CAPIT, h.get(n::FACTCAPIT_NUM));
    r.set(w::BRUTO, listings::value_table_sum(h));
    temporal.write_must();
  }

  // Positions the work file at its first record; "KQ-2" / "08" when empty.
  void first_record() {
    temporal.rec.initialize();
    temporal.rec.put(w::LLAVE, kFirstKey);
    if (!temporal.start(0, Relation::Greater)) {
      temporal.close();
      req.fail("KQ-2", "08", kIdentifier);
    }
  }

  // Each invoice's vouchers of the eight class files, their sum rewritten
  // into its record.
  void voucher_pass() {
    while (temporal.next()) {
      Decimal sum;
      const std::string invoice = temporal.rec.str(w::FACTURA);
      walk_invoice_vouchers(req, invoice, "",
                            {[](char) { return true; },
                             [&](Record& v) { sum = whole_sum(sum, listings::voucher_value(v)); }},
                            "", Relation::Equal);
      temporal.rec.set(w::COMPROBANTES, sum);
      temporal.rewrite_must();
    }
  }
};

// ---- the answer -------------------------------------------------------------------

using Money = std::array<Decimal, 3>;  // vouchers, gross, difference

constexpr listings::LabelFields kLabels{w::FACTURA,   w::NIT,       w::ENTIDAD,
                                        w::FECHA_ING, w::FECHA_RET, w::FACT_CAPIT};

struct Line : listings::InvoiceLabels {
  Money money{};

  std::string text(char separator) const {
    return labels_text() + "," + listings::member("VLR_COMP_J", money_value(money[0])) + "," +
           listings::member("VLR_BRUTO_J", money_value(money[1])) + "," +
           listings::member("VLR_DESCU_J", money_value(money[2])) + "}" + separator;
  }
  void total(const Money& sums, bool keep_nit) {
    total_labels(keep_nit);
    money = sums;
  }
};

void answer(Report& rep) {
  Request& req = rep.req;
  File& t = rep.temporal;
  listings::PayerTotals<Line, std::tuple_size_v<Money>> totals(req, rep.by_payer);
  Line line;
  while (t.next()) {
    const Record& r = t.rec;
    const Decimal difference = whole_sum(r.num(w::COMPROBANTES), -r.num(w::BRUTO));
    if (difference.is_zero()) continue;
    totals.before(r.get(w::GRUPO), line);
    line.from(r, kLabels);
    line.money = {r.num(w::COMPROBANTES), r.num(w::BRUTO), difference};
    totals.send(line);
  }
  // The totals, then the blank element that closes the list.
  totals.finish(line);
  t.close();
  req.end_list();
}

void work(Request& req) {
  Report rep(req);
  listings::select_headers(req, rep.numeracion, rep.temporal, [&](const Record& h) {
    if (rep.taken(h)) rep.record(h);
  });
  rep.first_record();
  rep.voucher_pass();
  rep.first_record();
  answer(rep);
}

const Endpoint kReport{kIdentifier,
                       {kSessionKey, kCompanyDir, kPathPiece, {"operator", 4}, {"prefix", 1}, {"nit", 10, true},
                        {"start-date", 8}, {"end-date", 14}, {"grouping", 1, true}, {"capitation", 1},
                        {"end-tail", 6}},
                       frames::current({.session_equal = true,
                                        .create = ConfigCreate::WriteOnOutput,
                                        .missing = missing::kq2_identified(missing::kUsers),
                                        .empty_config_missing = true,
                                        .company_record = true,
                                        .description_names = true}),
                       work,
                       {&rec::ARCHIVO_NUMERACION, &rec::FACTURA_SERVICIOS, &rec::ARCHIVO_TEMPORAL_DIFERENCIAS},
                       {answers::kList},
                       "Lists the invoices whose vouchers do not add up to their header's gross value"};

}  // namespace

IPS_MODULE(kReport)
