// consent-by-procedure-list: every record of the informed-consent file
// (ARCHIVO-CONSEN-CUP) as the list "CONSENCUPS", in code order: each
// procedure code with its description, at their full width.  The list closes
// with a blank element.  Values follow the JSON value rule (a stored "*"
// stays a "*"), so a line keeps its 119 characters.
#include "endpoints/45-master-catalogue-maintenance-screens/consent-file.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-consen-cup.h"

namespace {
using namespace ips;
namespace k = rec::consen_cup;

JsonElement element(const Record* r) {
  JsonElement e;
  e.pair("CODIGO", r ? r->get(k::CODIGO) : "", k::CODIGO.width)
      .pair("DESCRIP", r ? r->get(k::DESCRIP) : "", k::DESCRIP.width);
  return e;
}

void work(Request& req) {
  File consen(req, rec::ARCHIVO_CONSEN_CUP, consent::file_name(req));
  consen.open_input();
  consen.rec.initialize();
  JsonList list(req, "CONSENCUPS");
  while (consen.next()) list.add(element(&consen.rec));
  list.close(element(nullptr));
  consen.close();
  req.end_list();
}

const Endpoint kConsentByProcedureList{"consent-by-procedure-list",
                                       {kSessionKey, kCompanyDir, kPathPiece},
                                       consent::kFrame,
                                       work,
                                       {&rec::ARCHIVO_CONSEN_CUP},
                                       {answers::kList},
                                       "Answers the informed-consent form of one procedure"};
}  // namespace

IPS_MODULE(kConsentByProcedureList)
