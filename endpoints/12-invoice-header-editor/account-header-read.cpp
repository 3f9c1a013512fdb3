// account-header-read: seven fields of one account (invoice header) for the
// account screen: the authorised admission date and time, the authorised
// discharge date and time, the discharge key, the CUPS level and the
// diagnosis-control flag, each followed by "|".  A key not on file answers
// "01" with the seven positions blank.  NUL bytes in the dates, times and
// flags go out as blanks; the discharge key goes out as stored.
#include "frame/endpoint.h"
#include "records/archivo-numeracion.h"

namespace {
using namespace ips;
namespace n = rec::numeracion;

constexpr const char* kIdentifier = "account-header-read";

std::string nul_as_blank(std::string s) {
  replace_all(s, '\0', ' ');
  return s;
}

void work(Request& req) {
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  numeracion.open_input();
  std::string answer;
  if (numeracion.read_by_key(req.item("account-key"))) {
    const Record& h = numeracion.rec;
    answer = "00|";
    for (const Field& f : {n::FECHAINGAUT_NUM, n::HORAAINGAUT_NUM, n::FECHARETAUT_NUM, n::HORARETAUT_NUM})
      answer += nul_as_blank(h.str(f)) + "|";
    answer += h.str(n::LLAVESALID_NUM) + "|";
    answer += nul_as_blank(h.str(n::NIVELCUPS_NUM)) + "|" + nul_as_blank(h.str(n::CTRLXDIAG_NUM)) + "|";
  } else {
    answer = "01|" + fit("", 8) + "|" + fit("", 4) + "|" + fit("", 8) + "|" + fit("", 4) + "|" + fit("", 10) +
             "| | |";
  }
  numeracion.close();
  req.answer(answer);
}

const Endpoint kAccountHeaderRead{
    kIdentifier,
    {kSessionKey, kCompanyDir, kPathPiece, {"account-key", 7}, {"unused", 4}},
    frames::kCompanyCreatedVali,
    work,
    {&rec::ARCHIVO_NUMERACION},
    {answers::kRecord},
    "Answers seven fields of one account: admission and discharge dates, discharge key, levels"};

}  // namespace

IPS_MODULE(kAccountHeaderRead)
