// frame-probe: a module of the end-to-end tests that runs the request frame
// and answers what the frame left it.
//
// field-presence-probe: the current build; its work reads the named fields
// "F-001" to "F-003" only when the request carries them and answers one list
// line per field: "F-00n=" and its value without trailing blanks, or
// "F-00n absent".
//
// IPS_OLDER_PAGE_SET (older-page-set-probe): the older page set's build
// (session key 29 | company 8 | month 2); its work answers "00|" and the
// operator of the session the check kept.
//
// IPS_LONG_LIST (long-list-probe): the current build; its work answers
// "lines" list lines (6 digits), line n "LINE ", n in 6 digits, a blank and
// n % 900 + 100 letters of the alphabet by turns, then the end of the list,
// or, when "fails" is "S", the error "KQ-1" "01" in place of it.
//
// IPS_OLDER_SERVER (older-server-probe): the older page set's build whose
// "datosh" names the data server (session key 29 | server 18 | company 8 |
// month 2); its work answers "00|", the data root, "|", the full name of the
// company's "\CONTROL\KQ-UNSER.DAT" and "|R" when that name was refused.
#include <string>

#include "frame/endpoint.h"

namespace {
using namespace ips;

#if defined(IPS_LONG_LIST)
void work(Request& req) {
  const long long lines = req.item_number("lines");
  for (long long n = 1; n <= lines; ++n)
    req.line("LINE " + digits(n, 6) + " " + std::string(static_cast<size_t>(n % 900 + 100), static_cast<char>('A' + n % 26)));
  if (req.item("fails") == "S") req.fail_kq1("01");
  req.end_list();
}

const Endpoint kEndpoint{"long-list-probe",
                         {kSessionKey, kCompanyDir, kPathPiece, {"lines", 6, true}, {"fails", 1}},
                         frames::current(),
                         work};
#elif defined(IPS_OLDER_SERVER)
void work(Request& req) {
  NameField n = req.company_name("\\CONTROL\\KQ-UNSER.DAT", 60);
  req.answer("00|" + req.data_root().name() + "|" + n.name() + (n.refused() ? "|R" : ""));
}

const Endpoint kEndpoint{"older-server-probe",
                         {kSessionKey, kDataServer, kOlderCompanyDir, kMonth},
                         frames::oldest_expiring_on_server({.buffer = 100, .create_sets_dot = true}),
                         work};
#elif defined(IPS_OLDER_PAGE_SET)
void work(Request& req) { req.answer("00|" + req.operator_code()); }

const Endpoint kEndpoint{"older-page-set-probe",
                         {kSessionKey, {"company-dir", 8}, {"month", 2}},
                         frames::oldest_expiring({.buffer = 100, .create_sets_dot = true}),
                         work};
#else
void work(Request& req) {
  for (const char* name : {"F-001", "F-002", "F-003"}) {
    std::optional<std::string> value = req.field_if(name, 20);
    req.line(value ? std::string(name) + "=" + std::string(rtrim(*value)) : std::string(name) + " absent");
  }
  req.end_list();
}

const Endpoint kEndpoint{"field-presence-probe", {kSessionKey, kCompanyDir, kPathPiece}, frames::current(), work};
#endif
}  // namespace

IPS_MODULE(kEndpoint)
