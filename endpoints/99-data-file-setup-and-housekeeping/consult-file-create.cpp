// consult-file-create: makes the interconsultation file of the data root
// ("PROG\DATOS\INTCONS2014.S17", one for every company of the share) when it
// is missing: empty, with its record length and its four keys.  A file on
// file, or one that another request made meanwhile, is left as it is.  The
// answer is the one line "PROCESO TERMINADO" between double quotes, in both
// cases; it, and every error answer of this endpoint, names
// "data-file-create", the identifier it shares with the company data files'
// maker.
#include "frame/endpoint.h"
#include "records/archivo-interconsulta.h"

namespace {
using namespace ips;

void work(Request& req) {
  File interconsulta(req, rec::ARCHIVO_INTERCONSULTA, req.data_name(rec::ARCHIVO_INTERCONSULTA.default_name));
  interconsulta.open_input_creating();
  interconsulta.close();
  req.line("\"PROCESO TERMINADO\"");
  req.end_list();
}

const Endpoint kConsultFileCreate{
    "data-file-create",
    {kSessionKey, kCompanyDir, kPathPiece},
    frames::current({.company_record = true, .company_record_quiet = true, .description_names = true}),
    work,
    {&rec::ARCHIVO_INTERCONSULTA},
    {answers::kList},
    "Makes the shared interconsultation file when it is missing"};

}  // namespace

IPS_MODULE(kConsultFileCreate)
