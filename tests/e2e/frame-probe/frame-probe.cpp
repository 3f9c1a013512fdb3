// frame-probe: a module of the end-to-end tests that runs the request frame
// and answers what the frame left it.
//
// IPS_OLDER_PAGE_SET (older-page-set-probe): the older page set's build
// (session key 29 | company 8 | month 2); its work answers "00|" and the
// operator of the session the check kept.
#include "frame/frame.h"

namespace {
using namespace ips;

#ifdef IPS_OLDER_PAGE_SET
void work(Request& req) { req.answer("00|" + req.operator_code()); }

const Endpoint kEndpoint{"older-page-set-probe",
                         {kSessionKey, {"company-dir", 8}, {"month", 2}},
                         0,
                         1,
                         older_page_set_build(100),
                         work};
#endif
}  // namespace

IPS_MODULE(kEndpoint)
