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
// IPS_OLDER_SERVER (older-server-probe): the older page set's build whose
// "datosh" names the data server (session key 29 | server 18 | company 8 |
// month 2); its work answers "00|", the data root, "|", the full name of the
// company's "\CONTROL\KQ-UNSER.DAT" and "|R" when that name was refused.
#include <string>

#include "frame/endpoint.h"

namespace {
using namespace ips;

#if defined(IPS_OLDER_SERVER)
void work(Request& req) {
  NameField n = req.company_name("\\CONTROL\\KQ-UNSER.DAT", 60);
  req.answer("00|" + req.data_root().name() + "|" + n.name() + (n.refused() ? "|R" : ""));
}

const Endpoint kEndpoint{"older-server-probe",
                         {kSessionKey, kDataServer, kOlderCompanyDir, kMonth},
                         frames::oldest_expiring_on_server(100),
                         work};
#elif defined(IPS_OLDER_PAGE_SET)
void work(Request& req) { req.answer("00|" + req.operator_code()); }

const Endpoint kEndpoint{"older-page-set-probe",
                         {kSessionKey, {"company-dir", 8}, {"month", 2}},
                         frames::oldest_expiring(100),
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
