// account-copay-check: the estimated copays of a patient's other accounts
// admitted in one year, totalled, as {"CONSULTA":[ {"COPAGO":"..."} ]}.  The
// accounts are reached by the first five characters of the patient name (the
// patient-name key) and must carry the patient's identification; the account
// at hand never counts.  Each copay is added with its sign, a negative sum
// keeps its magnitude and the total its ten low digits.  Reads only.
#include <string>

#include "frame/endpoint.h"
#include "records/archivo-numeracion.h"
#include "vocabulary/dates.h"

namespace {
using namespace ips;
namespace n = rec::numeracion;

constexpr __int128 kTenDigits = 10000000000;

void work(Request& req) {
  __int128 total = 0;
  const std::string_view name = req.item("name");
  const int year = static_cast<int>(req.item_number("year"));
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  numeracion.open_input();
  Record& h = numeracion.rec;
  h.put(n::PACIENTE_NUM, name);
  if (numeracion.start(5, Relation::Equal, 5)) {
    while (numeracion.next() && h.get(n::PACIENTE_NUM).substr(0, 5) == name) {
      if (h.get(n::LLAVE_NUM) == req.item("account")) continue;
      if (h.get(n::IDPAC_NUM) != req.item("patient")) continue;
      if (dates::year(h.get(n::FECHA_ING)) != year) continue;
      total += h.num(n::COPAGO_NUM).units();
      if (total < 0) total = -total;
      total %= kTenDigits;
    }
  }
  req.line("{\"CONSULTA\":[");
  req.line("{\"COPAGO\":\"" + digits(static_cast<long long>(total), 10) + "\"}");
  req.line("]}");
  numeracion.close();
  req.end_list();
}

const Endpoint kAccountCopayCheck{"account-copay-check",
                                  {kSessionKey, kCompanyDir, kPathPiece, {"account", 7}, {"patient", 15}, {"name", 5},
                                   {"year", 4, true}},
                                  frames::current({.session_equal = true,
                                                   .missing = missing::vali(missing::kUser),
                                                   .company_record = true,
                                                   .description_names = true}),
                                  work,
                                  {&rec::ARCHIVO_NUMERACION},
                                  {answers::kList},
                                  "Answers a patient's estimated co-payments of one year"};

}  // namespace

IPS_MODULE(kAccountCopayCheck)
