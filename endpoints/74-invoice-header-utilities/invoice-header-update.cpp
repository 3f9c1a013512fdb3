// invoice-header-update: fifteen fields of one invoice header overwritten
// from the request: the RIPS mark, the remittance and electronic-invoice
// dispatch numbers, the electronic invoice's unique code, the collection
// state, the two notes, the policy number, the year and month of the
// objection date, the filing number and the four objection amounts.  Every
// field is moved on every request, blanks and zeros too; every other byte of
// the header stays as stored.  A request that does not carry all nineteen
// items changes nothing.  The header is read for update and rewritten
// through the same open, so a change another request made to it meanwhile
// is not written over with an older copy.
#include <string>

#include "frame/amount_text.h"
#include "frame/endpoint.h"
#include "vocabulary/dates.h"
#include "records/archivo-numeracion.h"

namespace {
using namespace ips;
namespace n = rec::numeracion;

constexpr const char* kIdentifier = "invoice-header-update";
constexpr size_t kItems = 19;

// The objection balance as the screen sends it, a currency amount in ten
// characters: its whole part, truncated toward zero, in nine digits with its
// sign (zero is positive).
Decimal objection_balance(std::string_view item) {
  const Decimal amount = money_text(fit(item, 10), 2).value_or(Decimal());
  return kept_in(Decimal::whole(amount.to_int()), 9, 0);
}

void work(Request& req) {
  if (split_pieces(req.datosh(), kItems).size() < kItems) req.fail_kq1("01", "ERROR");
  const Decimal balance = objection_balance(req.item("objection-balance"));

  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  numeracion.error_detail = "invoice-header-update-NUM";
  numeracion.open_io();
  if (!numeracion.read_by_key(req.item("invoice-key"))) req.fail_kq1("01", "ERROR");
  Record& h = numeracion.rec;
  h.put(n::SEGRIPS_NUM, req.item("rips-mark"));
  h.put(n::ENVIO_NUM, req.item("remittance-number"));
  h.put(n::ELENV_NUM, req.item("dispatch-number"));
  h.put(n::ESTCOBRO_NUM, req.item("collection-state"));
  h.put(n::CUFE_NUM, req.item("einvoice-code"));
  h.put(n::DETALLE_NUM, req.item("detail-note"));
  h.put(n::TEXTO_853, req.item("receivables-note"));
  h.put(n::NROPOL_NUM, req.item("policy-number"));
  // The objection date's year and month; its day stays as stored.
  h.put(n::FECHAGLOSA_NUM, std::string(req.item("objection-year")) + std::string(req.item("objection-month")) +
                               dates::day_text(h.get(n::FECHAGLOSA_NUM)));
  h.put(n::RADIC_NUM, req.item("filing-number"));
  h.put(n::GLOSA_NUM, req.item("objection-amount"));
  h.put(n::RESPGLOSA_NUM, req.item("response-amount"));
  h.set(n::GLOSADISC_NUM, balance);
  h.put(n::TRASLGLOSA_NUM, req.item("transferred-amount"));
  numeracion.rewrite_must();
  numeracion.close();
  req.line("\"PROCESO TERMINADO\"");
  req.end_list();
}

const Endpoint kUpdate{kIdentifier,
                       {kSessionKey, kCompanyDir, kPathPiece,
                        {"invoice-key", 7},
                        {"rips-mark", 1},
                        {"remittance-number", 6, true},
                        {"dispatch-number", 6, true},
                        {"collection-state", 2, true},
                        {"einvoice-code", 127},
                        {"detail-note", 50},
                        {"receivables-note", 50},
                        {"policy-number", 30},
                        {"objection-year", 4, true},
                        {"objection-month", 2, true},
                        {"filing-number", 5, true},
                        {"objection-amount", 9, true},
                        {"response-amount", 9, true},
                        {"objection-balance", 10},
                        {"transferred-amount", 9, true}},
                       frames::current({.session_equal = true,
                                        .create = ConfigCreate::WriteOnOutput,
                                        .missing = missing::kq2(missing::kUsers),
                                        .company_record = true}),
                       work,
                       {&rec::ARCHIVO_NUMERACION},
                       {answers::kList},
                       "Overwrites fifteen fields of one invoice header from the request"};

}  // namespace

IPS_MODULE(kUpdate)
