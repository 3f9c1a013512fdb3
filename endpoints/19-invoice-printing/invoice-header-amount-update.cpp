// invoice-header-amount-update: stores an invoice's co-payment terms in its
// header: the co-payment value (whole units) and percentage, both posted as
// currency text, and, for an invoice of prefix "P", the co-payment form.
// Every other byte of the header is rewritten as it was read, under the
// header's record lock.
//
// The texts are converted whole: a value of more than nine whole digits, a
// percentage of 100 or more, or a text that is no currency number is refused
// ("VALOR NO VALIDO") and nothing changes; the magnitude is stored, its
// fraction dropped (not rounded) to the field's decimals.  A blank text is
// zero.
#include <optional>

#include "frame/amount_text.h"
#include "frame/endpoint.h"
#include "records/archivo-numeracion.h"

namespace {
using namespace ips;
namespace n = rec::numeracion;

constexpr const char* kIdentifier = "invoice-header-amount-update";

std::optional<Decimal> magnitude(std::string_view text, int decimals, const Decimal& limit) {
  std::optional<Decimal> v = money_text(text, decimals);
  if (!v || v->abs() >= limit) return std::nullopt;
  return v->abs();
}

void work(Request& req) {
  std::optional<Decimal> value = magnitude(req.item("value"), 0, Decimal::whole(1000000000));
  std::optional<Decimal> percentage = magnitude(req.item("percentage"), 2, Decimal::whole(100));
  if (!value || !percentage) req.fail_kq1("VALOR NO VALIDO");

  std::string_view key = req.item("invoice-key");
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  numeracion.open_io();
  if (!numeracion.read_by_key(key)) req.fail_kq1("01");
  Record& h = numeracion.rec;
  h.set(n::NUMERO_903, *value);
  h.set(n::PORCENTCOP_NUM, *percentage);
  if (key.substr(0, 1) == "P") h.put(n::FORMACOPAG_NUM, req.item("form"));
  numeracion.rewrite_must();
  numeracion.close();
  req.line("\"PROCESO TERMINADO\"");
  req.end_list();
}

// The two texts are taken whole, up to their "|": the value's nine digits
// come with their group separators.
const Endpoint kInvoiceHeaderAmountUpdate{
    kIdentifier,
    {kSessionKey, kCompanyDir, kPathPiece, {"invoice-key", 7}, {"percentage", 1024}, {"value", 1024},
     {"form", 1, true}},
    frames::kCompanyUpdatedKq2,
    work,
    {&rec::ARCHIVO_NUMERACION},
    {answers::kList},
    "Stores the co-payment terms of one invoice in its header"};

}  // namespace

IPS_MODULE(kInvoiceHeaderAmountUpdate)
