// capitation-group-list: every capitation group of the company
// (ARCHIVO-GR-CAP) as the list "GRCAPITA", in code order: the code, the
// description with its double quotes as blanks and its Latin-1 N with tilde
// as the code-page-850 letters, and the eight marks of the kinds of service
// the group covers, as stored (the ninth mark is not answered).  The list
// closes with a blank element.  The item after the company directory is not
// used.
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-gr-cap.h"

namespace {
using namespace ips;
namespace g = rec::gr_cap;

// The keys of the eight marks, in the order of gr_cap::kKinds.
constexpr const char* kKindKeys[8] = {"PROCED", "LABORAT", "IMAGEN", "OTRS_SER",
                                      "CONSULT", "PATOLG", "PROMYPREV", "MEDICM"};

// One group: 165 characters with its separator.
JsonElement element(const Record* r) {
  JsonElement e;
  e.pair("CODIGO", r ? r->get(g::CODIGO) : "", 2)
      .pair("DESCRIP", r ? latin1_enye_to_cp850(r->get(g::DESCRIP)) : "", 25);
  for (int i = 0; i < 8; ++i) e.pair(kKindKeys[i], r ? r->get(g::kKinds[i]) : "", 1);
  return e;
}

void work(Request& req) {
  // The folder is written in lower case.
  File grupos(req, rec::ARCHIVO_GR_CAP, req.company_name("\\control\\KQ-GRUPOCAP.DAT"));
  grupos.open_input();
  list_every_record(req, grupos, "GRCAPITA", element, {.line_width = 200});
  grupos.close();
  req.end_list();
}

const Endpoint kCapitationGroupList{"capitation-group-list",
                                    {kSessionKey, kCompanyDir, {"third-item", 2}},
                                    frames::kCreatedValiAllSlashesDescribed,
                                    work,
                                    {&rec::ARCHIVO_GR_CAP},
                                    {answers::kList},
                                    "Lists the capitation groups with the kinds of service they cover"};
}  // namespace

IPS_MODULE(kCapitationGroupList)
