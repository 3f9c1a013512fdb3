// bill-summary-report: one month of billing summed per invoice key into
// eight class columns (surgery, laboratory, imaging, other services,
// consultations and therapies, pathology, promotion and prevention, and the
// drugstore for classes 0 and 8) with the row's total, in invoice-key order,
// then a totals line; for every invoice letter ("*") or one.
//
// The month's vouchers are read from the eight class files on their date;
// a voucher's amount adds its item lines 1 to 30, dropping the decimals at
// each line, then its VAT less its discount.  The rows are kept in a work
// file of the request's own, each column to 9 digits; a voucher of a class
// with no column (9, or no digit) adds nothing.
#include <string>

#include "endpoints/shared/billing-report-kit.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-temporal-resumen-factura.h"
#include "records/factura-servicios.h"

namespace {
using namespace ips;
namespace fs = rec::factura_servicios;
namespace t = rec::temporal_resumen_factura;

constexpr const char* kIdentifier = "bill-summary-report";
const char* const kColumns[] = {"CIRUGIA",     "LABORATORIO", "IMAGENOLOGIA", "OTROS_SERV",
                                "CONSULT_TER", "PATOL_CITOL", "PROM_PREV",    "DROGUERIA"};

// The class column of a voucher (1 to 8), 0 for none.
int column_of(std::string_view cl) {
  if (cl.size() != 1 || cl[0] < '0' || cl[0] > '8') return 0;
  return cl[0] == '0' || cl[0] == '8' ? 8 : cl[0] - '0';
}

std::string amount(const Decimal& v) { return report::masked(v, report::masks::kAmount); }

JsonElement summary_line(std::string_view key, const Decimal& total, const Decimal (&columns)[8]) {
  JsonElement e;
  e.pair("LLAVE", key, 7).pair("TOTAL_FACT", amount(total), 15);
  for (int c = 0; c < 8; ++c) e.pair(kColumns[c], amount(columns[c]), 15, {.after_colon = c == 0 ? 3u : 0u});
  return e;
}

void work(Request& req) {
  const std::string period(req.item("period"));
  const std::string letter(req.item("letter"));
  JsonList list(req, "LISTADO");
  File temporal(req, rec::ARCHIVO_TEMPORAL_RESUMEN_FACTURA, report::work_file_name(req, req.item("operator")));
  report::create_work_file(temporal);

  const long long year = read_unsigned(period.data(), 4, 0).to_int();
  const long long month = read_unsigned(period.data() + 4, 2, 0).to_int();
  report::ClassPass pass;
  pass.key = 2;
  pass.value = period.substr(0, 6) + "00";
  pass.relation = Relation::Greater;
  pass.same = [&](const Record& v) {
    const std::string_view date = v.get(fs::FECHA);
    return read_unsigned(date.data(), 4, 0).to_int() == year && read_unsigned(date.data() + 4, 2, 0).to_int() == month;
  };
  pass.each = [&](Record& v) {
    if (letter != "*" && v.get(fs::PREFIJO) != letter) return;
    const int c = column_of(v.get(fs::CL));
    if (c == 0) return;
    Decimal voucher = report::item_lines_whole_total(v);
    voucher = kept_in((voucher + v.num(fs::VLR_IVA) - v.num(fs::VALOR_DES_CON_SIGNO)).rescaled(0), 11, 0);
    report::add_to_work(
        temporal, v.get(fs::FACTURA), [&](Record& w) { w.set(t::COLUMNA(c), kept_in(voucher, 9, 0)); },
        [&](Record& w) { w.set(t::COLUMNA(c), kept_in(w.num(t::COLUMNA(c)) + voucher, 9, 0)); });
  };
  report::run_class_pass(req, pass);

  report::reopen_for_reading(temporal);
  Decimal totals[8], overall;
  while (temporal.next()) {
    Decimal columns[8], row;
    for (int c = 0; c < 8; ++c) {
      columns[c] = temporal.rec.num(t::COLUMNA(c + 1));
      row = kept_in(row + columns[c], 11, 0);
      totals[c] = kept_in(totals[c] + columns[c], 12, 0);
      overall = kept_in(overall + columns[c], 12, 0);
    }
    list.add(summary_line(temporal.rec.get(t::LLAVE), row, columns));
  }
  list.close(summary_line("TOTAL  ", overall, totals));
  temporal.close();
  req.end_list();
}

const Endpoint kReport{kIdentifier,
                       {kSessionKey, kCompanyDir, kPathPiece, {"operator", 4}, {"period", 8}, {"letter", 1}},
                       frames::kNewestCheckedCompany,
                       work,
                       {&rec::FACTURA_SERVICIOS, &rec::ARCHIVO_TEMPORAL_RESUMEN_FACTURA},
                       {answers::kList},
                       "Summarises one month of billing by invoice in eight voucher-class columns"};

}  // namespace

IPS_MODULE(kReport)
