// invoice-value-breakdown: the closed invoices of a selection (one prefix or
// every prefix "*", one payer or every payer 99, a range of discharge dates,
// without the invoices billed under another invoice's capitation when asked
// "N") with their billed value by kind of service: drugs, surgery,
// laboratory, imaging, stays, transfers, others, consultations and
// prevention, beside the gross, receivable and discount values.  One object
// per invoice ("S"), or the sums per payer (grouping 2) or of the whole
// selection; payer totals when grouped and a grand total, as the list
// {"Listado":[ ... ]}.
//
// Each invoice's vouchers are found in the eight class files by the invoice
// key and valued in whole pesos; the column is chosen by the voucher's class
// (class 4 by the first two characters of its first line code).  The rows
// gather in a work file of the request's own, removed at its end.
#include <array>
#include <string>

#include "endpoints/73-invoice-listings/listing-kit.h"
#include "frame/endpoint.h"
#include "frame/json.h"
#include "frame/work_names.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-temporal-desglose.h"
#include "records/factura-servicios.h"
#include "vouchers/invoice_vouchers.h"

namespace {
using namespace ips;
using listings::money_value;
using listings::whole_sum;
namespace n = rec::numeracion;
namespace fs = rec::factura_servicios;
namespace w = rec::temporal_desglose;

// Below every key written: ten blanks, a blank and six zeros.
constexpr std::string_view kFirstKey = "           000000";
constexpr const char* kIdentifier = "invoice-value-breakdown";
constexpr int kColumns = w::kColumns;
using Columns = std::array<Decimal, kColumns>;
const std::string kNoInvoice = " 000000";

// The column of a voucher (1 to 9), 0 for a class without one.
int column_of(const Record& v) {
  switch (v.whole(fs::CL)) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 3;
    case 3: return 4;
    case 4: {
      const std::string_view code = v.get(fs::ART(1)).substr(0, 2);
      if (code == "S1" || code == "S2") return 5;
      if (code == "S3") return 6;
      return 7;
    }
    case 5: return 8;
    case 7: return 9;
    default: return 0;
  }
}

struct Breakdown {
  Request& req;
  File numeracion, temporal;
  const std::string from = std::string(req.item("start-date")), to = std::string(req.item("end-date"));
  const bool per_invoice = req.item("per-invoice") == "S";
  const bool by_payer = req.item_number("grouping") == 2;

  explicit Breakdown(Request& r)
      : req(r),
        numeracion(r, rec::ARCHIVO_NUMERACION, r.company_name(rec::ARCHIVO_NUMERACION.default_name)),
        temporal(r, rec::ARCHIVO_TEMPORAL_DESGLOSE,
                 private_timed_work_file_name(Request::temp_folder(), "AAAAT1T1T1", r.item("operator"), r.now14(),
                                              ".TMP")) {
    temporal.remove_at_end = true;
  }

  // The header filter: false passes the header over.
  bool taken(const Record& h) const {
    if (h.get(n::ESTADO_NUM) != "1") return false;
    const std::string_view discharge = h.get(n::FECHA_RET);
    if (discharge < std::string_view(from) || discharge > std::string_view(to)) return false;
    return !(req.item("capitation") == "N" && listings::belongs_to_other_capitation(h));
  }

  // The eight class files' vouchers of the invoice, valued into the columns.
  Columns columns(const Record& h) {
    Columns c{};
    const std::string invoice(h.get(n::LLAVE_NUM));
    walk_invoice_vouchers(req, invoice, "",
                          {[](char) { return true; },
                           [&](Record& v) {
                             const int col = column_of(v);
                             const Decimal value = listings::voucher_value(v);
                             if (col > 0) c[col - 1] = whole_sum(c[col - 1], value);
                           }},
                          "", Relation::Equal);
    return c;
  }

  void record(const Record& h, const Decimal& receivable, const Columns& c) {
    Record& r = temporal.rec;
    r.initialize();
    r.put(w::FACTURA, kNoInvoice);
    r.put(w::FACT_CAPIT, kNoInvoice);
    if (by_payer) r.put(w::GRUPO, h.get(n::NIT_NUM));
    if (per_invoice) r.put(w::FACTURA, h.get(n::LLAVE_NUM));
    if (!temporal.read(0)) {
      r.put(w::NIT, unsigned_image(h.get(n::NIT_NUM)));
      r.put(w::ENTIDAD, h.get(n::DESCRIP_NUM));
      if (per_invoice) {
        r.put(w::FACT_CAPIT, h.get(n::FACTCAPIT_NUM));
        r.put(w::FECHA_ING, h.get(n::FECHA_ING));
        r.put(w::FECHA_RET, h.get(n::FECHA_RET));
      } else {
        r.put(w::FECHA_ING, from);
        r.put(w::FECHA_RET, to);
      }
      r.set(w::CARTERA, receivable);
      for (int k = 1; k <= kColumns; ++k) r.set(w::COLUMNA(k), c[k - 1]);
      temporal.write_must();
      return;
    }
    for (int k = 1; k <= kColumns; ++k) r.set(w::COLUMNA(k), whole_sum(r.num(w::COLUMNA(k)), c[k - 1]));
    r.set(w::CARTERA, whole_sum(r.num(w::CARTERA), receivable));
    temporal.rewrite_must();
  }
};

// ---- the answer -------------------------------------------------------------------

// The twelve money members: the nine columns, gross, receivable, discount.
using Money = std::array<Decimal, 12>;

constexpr listings::LabelFields kLabels{w::FACTURA,   w::NIT,       w::ENTIDAD,
                                        w::FECHA_ING, w::FECHA_RET, w::FACT_CAPIT};

struct Line : listings::InvoiceLabels {
  Money money{};

  std::string text(char separator) const {
    static constexpr const char* kMoneyKeys[] = {"VLR_DROG_J",  "VLR_CIRU_J",  "VLR_LABO_J",  "VLR_IMAG_J",
                                                 "VLR_ESTAN_J", "VLR_TRASL_J", "VLR_OTRO_J",  "VLR_CONS_J",
                                                 "VLR_PYP_J",   "VLR_BRUTO_J", "VLR_CARTERA_J", "VLR_DESCU_J"};
    std::string t = labels_text();
    for (size_t k = 0; k < money.size(); ++k) t += "," + listings::member(kMoneyKeys[k], money_value(money[k]));
    return t + "}" + separator;
  }
  // A total line: the labels blank, "TOTAL" as the invoice, the sums.
  void total(const Money& sums, bool keep_nit) {
    total_labels(keep_nit);
    money = sums;
  }
};

void answer(Breakdown& b) {
  Request& req = b.req;
  File& t = b.temporal;
  t.rec.initialize();
  t.rec.put(w::LLAVE, kFirstKey);
  if (!t.start(0, Relation::GreaterEqual)) {
    t.close();
    req.fail("KQ-2", "08", kIdentifier);
  }
  listings::PayerTotals<Line, std::tuple_size_v<Money>> totals(req, b.by_payer);
  Line line;
  while (t.next()) {
    const Record& r = t.rec;
    totals.before(r.get(w::GRUPO), line);
    line.from(r, kLabels);
    Decimal gross;
    for (int k = 1; k <= kColumns; ++k) {
      line.money[k - 1] = r.num(w::COLUMNA(k));
      gross = whole_sum(gross, line.money[k - 1]);
    }
    line.money[9] = gross;
    line.money[10] = r.num(w::CARTERA);
    line.money[11] = whole_sum(gross, -r.num(w::CARTERA));
    totals.send(line);
  }
  // The totals, then the blank element that closes the list.
  totals.finish(line);
  t.close();
  req.end_list();
}

void work(Request& req) {
  Breakdown b(req);
  listings::select_headers(req, b.numeracion, b.temporal, [&](const Record& h) {
    if (!b.taken(h)) return;
    const Decimal receivable = listings::value_table_sum(h);
    b.record(h, receivable, b.columns(h));
  });
  answer(b);
}

const Endpoint kBreakdown{kIdentifier,
                          {kSessionKey, kCompanyDir, kPathPiece, {"operator", 4}, {"prefix", 1}, {"nit", 10, true},
                           {"start-date", 8}, {"end-date", 8}, {"per-invoice", 1}, {"grouping", 1, true},
                           {"capitation", 1}},
                          frames::kNewestCheckedCompanyDescribedEmptyMissing,
                          work,
                          {&rec::ARCHIVO_NUMERACION, &rec::FACTURA_SERVICIOS, &rec::ARCHIVO_TEMPORAL_DESGLOSE},
                          {answers::kList},
                          "Lists closed invoices with their vouchers valued by kind of service"};

}  // namespace

IPS_MODULE(kBreakdown)
