// voucher-balance-list: the vouchers of one payer whose invoice prefix is
// "C", from the eight class files of the company in turn, each walked on its
// payer key: key, date, class, invoice, balance, gross value and payments,
// answered as they are read under the list "COMPROBANTES", which closes with
// an element of blank values.  It answers under the identifier
// "account-balance-list"; when no file holds a voucher of the payer, "KQ-2"
// / "08" with "voucher-balance-list".
//
// The gross value adds item lines 1 to 30, cutting to whole pesos after each
// line, then the VAT less the discount; the payments are the first five;
// the balance is their sum.
#include <string>

#include "endpoints/shared/billing-report-kit.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/factura-servicios.h"

namespace {
using namespace ips;
namespace fs = rec::factura_servicios;

std::string_view class_text(std::string_view cl) {
  static constexpr std::string_view kTexts[] = {"DROGAS", "CIRUG.", "LABOR.", "IMAGEN", "OTROS ", "CONSUL", "PATOL."};
  if (cl.size() == 1 && cl[0] >= '0' && cl[0] <= '6') return kTexts[cl[0] - '0'];
  return "";
}

std::string amount(const Decimal& v) { return report::masked(v, report::masks::kAmountGrouped); }

JsonElement balance_line(const Record* v) {
  JsonElement e;
  if (!v) {
    return e.pair("LLAVE", "", 9).pair("FECHA", "", 8).pair("CLASE", "", 6).pair("FACTURA", "", 7)
        .pair("SALDO", "", 12).pair("VLR_BRUTO", "", 12).pair("ABONOS", "", 12);
  }
  Decimal gross = report::item_lines_whole_total(*v);
  gross = kept_in((gross + v->num(fs::VLR_IVA) - v->num(fs::VALOR_DES)).rescaled(0), 11, 0);
  Decimal payments;
  for (int k = 1; k <= 5; ++k) payments = payments + v->num(fs::VLR_ABON_SALUD(k));
  payments = kept_in(payments.rescaled(0), 11, 0);
  const Decimal balance = kept_in(gross + payments, 11, 0);
  return e.pair("LLAVE", *v, fs::LLAVE)
      .pair("FECHA", *v, fs::FECHA)
      .pair("CLASE", class_text(v->get(fs::CL)), 6)
      .pair("FACTURA", *v, fs::FACTURA)
      .pair("SALDO", amount(balance), 12)
      .pair("VLR_BRUTO", amount(gross), 12)
      .pair("ABONOS", amount(payments), 12);
}

void work(Request& req) {
  const long long payer = req.item_number("payer");
  JsonList list(req, "COMPROBANTES");
  report::ClassPass pass;
  pass.key = 4;
  pass.value = digits(payer, 10);
  pass.relation = Relation::Equal;
  pass.same = [&](const Record& v) { return v.whole(fs::NIT) == payer; };
  pass.each = [&](Record& v) {
    if (v.get(fs::PREFIJO) == "C") list.add(balance_line(&v));
  };
  pass.none_detail = "voucher-balance-list";
  report::run_class_pass(req, pass);
  list.close(balance_line(nullptr));
  req.end_list();
}

const Endpoint kReport{"account-balance-list",
                       {{"session-key", 33}, kCompanyDir, kPathPiece, {"payer", 10, true}},
                       frames::kCompanyUpdatedKq2,
                       work,
                       {&rec::FACTURA_SERVICIOS},
                       {answers::kList},
                       "Lists a payer's \"C\" vouchers with gross value, payments and balance"};

}  // namespace

IPS_MODULE(kReport)
