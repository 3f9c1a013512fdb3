// voucher-entry-support, option "2": one tariff agreement (ARCHIVO-TARIFAS)
// with its 30 surgery fee rows and its 6 tariff tables, each named from the
// tariff-name catalogue, as the list "TARIFA" over forty lines.  Numbers
// are edited without their sign, zero as blanks.  An agreement not on file
// is "KQ-1" "01"; a tariff not in the catalogue is named "Nombre tarifa NO
// Existe".
#include "endpoints/11-service-voucher-capture/entry-support.h"
#include "records/archivo-nombre-tar.h"
#include "records/archivo-tarifas.h"

namespace ips::entry {
namespace t = rec::tarifas;

namespace {
std::string percentage(const Record& r, const Field& f) { return edit(r.num(f).abs(), "ZZZ.ZZ"); }
}  // namespace

void tariff_agreement(Request& req) {
  File tarifas(req, rec::ARCHIVO_TARIFAS, req.company_name(rec::ARCHIVO_TARIFAS.default_name));
  File nombres(req, rec::ARCHIVO_NOMBRE_TAR, req.company_name(rec::ARCHIVO_NOMBRE_TAR.default_name));
  tarifas.open_input();
  nombres.open_input();
  if (!tarifas.read_by_key(req.item(kCode2.name))) req.fail_kq1("01");
  const Record& a = tarifas.rec;

  req.line("{\"TARIFA\":[");
  JsonElement agreement;
  agreement.pair("COD", a, t::COD)
      .pair("DESCRIP", a, t::DESCRIP)
      .pair("PORC_PO", percentage(a, t::PORC_PO), 6)
      .pair("PORC_NP", percentage(a, t::PORC_NP), 6)
      .pair("PORC_MO", percentage(a, t::PORC_MO), 6)
      .pair("PORC_MQ", percentage(a, t::PORC_MQ), 6)
      .pair("BASE_MED", a, t::BASE_MED)
      .pair("ACUERDO", a, t::ACUERDO)
      .pair("SAL_MIN", edit(a.num(t::SAL_MIN).abs(), "Z(6).ZZ"), 9)
      .literal(",\"TABLA_TAR\":[");
  req.line(agreement.pairs());

  for (int row = 1; row <= t::kRows; ++row) {
    JsonElement fees;
    for (int k = 0; k < t::kFees; ++k) fees.pair(t::kFeeNames[k], edit(a.num(t::FEE(row, k)).abs(), "Z(9).ZZ"), 12);
    req.line(fees.text(row < t::kRows ? ',' : ' '));
  }

  req.line("],\"TABLA_TAB\":[");
  for (int n = 1; n <= t::kEntries; ++n) {
    std::string_view code = a.get(t::CODTABTAR(n));
    std::string name =
        nombres.read_by_key(code) ? nombres.rec.str(rec::nombre_tar::DESCRIP) : "Nombre tarifa NO Existe";
    JsonElement entry;
    entry.pair("CODTABTAR", code, 2)
        .pair("DESCRIPTAR", name, 25)
        .pair("PORCTABTAR", percentage(a, t::PORCTABTAR(n)), 6);
    req.line(entry.text(n < t::kEntries ? ',' : ' '));
  }
  req.line("]}]}");
  req.end_list();
}

}  // namespace ips::entry
