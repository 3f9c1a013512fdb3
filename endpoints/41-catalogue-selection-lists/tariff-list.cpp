// tariff-list: every tariff agreement of the company (ARCHIVO-TARIFAS) as
// the list "TARIFAS", in code order: the agreement's description, four
// percentages, the minimum wage, the drug-price base code and the whole part
// of the last row's surgeon fee, then its six linked tariff tables, each on a
// line of its own with its percentage, in the agreement's "TABLA" list.
// Numbers show their whole part without leading zeros, the point and two
// decimals, no sign; zero shows blanks.  The list closes with a blank
// agreement whose "TABLA" list is empty.  Errors of its files carry the
// detail "tariff-list-01".
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-tarifas.h"

namespace {
using namespace ips;
namespace t = rec::tarifas;

constexpr const char* kDetail = "tariff-list-01";

std::string percentage(const Record& r, const Field& f) { return edit(r.num(f), "ZZZ.ZZ"); }

// The head of an agreement: 194 characters, ending in the opening of its
// "TABLA" list.
JsonElement head(const Record* r) {
  auto v = [r](const Field& f) { return r ? r->get(f) : std::string_view(); };
  auto pct = [r](const Field& f) { return r ? percentage(*r, f) : ""; };
  JsonElement e;
  e.pair("COD", v(t::COD), 2)
      .pair("DESCRIP", v(t::DESCRIP), 25)
      .pair("PORC_PO", pct(t::PORC_PO), 6)
      .pair("PORC_NP", pct(t::PORC_NP), 6)
      .pair("PORC_MO", pct(t::PORC_MO), 6)
      .pair("PORC_MQ", pct(t::PORC_MQ), 6)
      .pair("SAL_MIN", r ? edit(r->num(t::SAL_MIN), "Z(6).ZZ") : "", 9)
      .pair("BASE_MED", v(t::BASE_MED), 1)
      // The surgeon fee of the thirtieth row: its whole positions only.
      .pair("HN_QUIR", r ? edit(r->num(t::FEE(t::kRows, 0)), "Z(9).ZZ").substr(0, 9) : "", 9)
      .literal(",\"TABLA\":[");
  return e;
}

// Linked tariff table `n` (1 to 6): 43 characters; the sixth closes the
// agreement's list and the agreement.
std::string linked_table(const Record& r, int n) {
  JsonElement e;
  e.pair("COD_TABLA", r.get(t::CODTABTAR(n)), 2).pair("PORC_TABLA", percentage(r, t::PORCTABTAR(n)), 6);
  return e.closed() + (n < t::kEntries ? ",  " : "]},");
}

void work(Request& req) {
  File tarifas(req, rec::ARCHIVO_TARIFAS, req.company_name(rec::ARCHIVO_TARIFAS.default_name, 70));
  tarifas.error_detail = kDetail;
  tarifas.open_input();
  JsonList list(req, "TARIFAS");
  while (tarifas.next()) {
    list.send(head(&tarifas.rec).pairs());
    for (int n = 1; n <= t::kEntries; ++n) list.send(linked_table(tarifas.rec, n));
  }
  list.close_line(head(nullptr).pairs(), "]}]}");
  tarifas.close();
  req.end_list();
}

const Endpoint kTariffList{"tariff-list",
                           {kSessionKey, kCompanyDir, {"path-piece", 2}, {"unused", 2}, {"unused", 4}},
                           frames::current({.buffer = 100,
                                            .create = ConfigCreate::WriteOnOutput,
                                            .missing = missing::vali(missing::kUser, missing::kUsers),
                                            .all_slashes = true,
                                            .description_names = true,
                                            .frame_detail = kDetail}),
                           work,
                           {&rec::ARCHIVO_TARIFAS},
                           {answers::kList},
                           "Lists every tariff agreement of the company with its six tables"};
}  // namespace

IPS_MODULE(kTariffList)
