// bill-register-listing: the invoice headers with a billed value or payments
// in one month, for one invoice prefix letter or every one ("*"): the invoice
// key, agreement and payer, patient, room code, the month's billed value and
// payments and the state, then a totals line and a closing element.
//
// The billed value of the month is the sum of the header's billing entries
// of that period (compared as text); the payments those of its year and
// month (as numbers); each addition drops the decimals.  The headers are read
// in key order from the first of the prefix; the first header of another
// prefix ends the scan, for every letter.  The header file is named from the
// web configuration's server item with every "/" turned, and the company
// record is not read.
#include <string>

#include "endpoints/shared/billing-report-kit.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-numeracion.h"

namespace {
using namespace ips;
namespace n = rec::numeracion;

constexpr const char* kIdentifier = "bill-register-listing";

std::string state_text(std::string_view state) {
  if (state == "0") return "ACT.";
  if (state == "1") return "RET.";
  if (state == "2") return "ANUL";
  return fit(state, 4);
}

std::string magnitude(const Decimal& v) { return edit(v.abs(), "Z(15)"); }

JsonElement register_line(std::string_view invoice, std::string_view entity, std::string_view patient,
                          std::string_view room, std::string_view billed, std::string_view paid,
                          std::string_view state) {
  JsonElement e;
  e.pair("FACTURA_LN", invoice, 7)
      .pair("ENTIDAD_LN", entity, 27)
      .pair("PACIENTE_LN", patient, 24)
      .pair("HAB_LN", room, 5)
      .pair("VLR_BRUTO_LN", billed, 15)
      .pair("VLR_ABONOS_LN", paid, 15)
      .pair("EST_LN", state, 4);
  return e;
}

void work(Request& req) {
  const std::string period(req.item("period"));
  const std::string prefix(req.item("prefix"));
  const long long year = read_unsigned(period.data(), 4, 0).to_int();
  const long long month = read_unsigned(period.data() + 4, 2, 0).to_int();
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  numeracion.open_input();
  Record& h = numeracion.rec;
  h.initialize();
  const bool all = prefix == "*";
  h.put(n::PREFIJO, all ? " " : prefix);
  if (!numeracion.start(0, all ? Relation::GreaterEqual : Relation::Equal, all ? 0 : 1))
    req.fail("KQ-1", "08", kIdentifier);
  JsonList list(req, "LISTADO", {.close_on_same_line = true});
  Decimal billed_total, paid_total;
  while (numeracion.next()) {
    if (!all && h.get(n::PREFIJO) != prefix) break;
    Decimal billed, paid;
    for (int k = 1; k <= 10; ++k)
      if (h.get(n::FECHA_FACT(k)) == period) billed = report::add_whole(billed, h.num(n::VLR_FACT(k)), 12);
    for (int k = 1; k <= 20; ++k)
      if (h.whole(n::ANO_ABON(k)) == year && h.whole(n::MES_ABON(k)) == month)
        paid = report::add_whole(paid, h.num(n::VLR_ABON(k)), 12);
    if (billed.is_zero() && paid.is_zero()) continue;
    list.add(register_line(h.get(n::LLAVE_NUM),
                           std::string(h.get(n::CONVENIO_NUM)) + " " + std::string(h.get(n::DESCRIP_NUM).substr(0, 24)),
                           h.get(n::PACIENTE_NUM).substr(0, 24), std::string(h.get(n::HAB_NUM)) + " ",
                           magnitude(billed), magnitude(paid), state_text(h.get(n::ESTADO_NUM))));
    billed_total = kept_in(billed_total + billed, 12, 0);
    paid_total = kept_in(paid_total + paid, 12, 0);
  }
  list.add(register_line("", "", "", "TOTAL", magnitude(billed_total), magnitude(paid_total), ""));
  list.close(register_line("", "", "", "", "", "", ""));
  numeracion.close();
  req.end_list();
}

const Endpoint kListing{kIdentifier,
                        {kSessionKey, kCompanyDir, kPathPiece, {"period", 6}, {"prefix", 1}},
                        frames::kSessionEqualCreatedKq2AllSlashesDescribed,
                        work,
                        {&rec::ARCHIVO_NUMERACION},
                        {answers::kList},
                        "Lists the invoice headers with a billed value or payments in a month"};

}  // namespace

IPS_MODULE(kListing)
