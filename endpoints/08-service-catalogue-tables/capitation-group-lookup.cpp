// capitation-group-lookup: one capitation group of a company by its code
// (ARCHIVO-GR-CAP), answered as "00", its name and the marks of the eight
// kinds of service it covers, each as stored; a code not on file is answered
// "01" with blanks of the same widths.  The code is taken as text: "5" is
// looked up as "5 ".
//
// Errors of the session and web configuration files name the file by its
// description and carry the short identifier "capitation-group"; the group
// file's give the identifier as text and the file's name as detail.
#include "frame/endpoint.h"
#include "records/archivo-gr-cap.h"

namespace {
using namespace ips;
namespace g = rec::gr_cap;

void work(Request& req) {
  File grupos(req, rec::ARCHIVO_GR_CAP, req.company_name(rec::ARCHIVO_GR_CAP.default_name));
  grupos.error_text = req.identifier();
  grupos.error_detail = grupos.name.field();
  grupos.open_input();
  grupos.rec.clear();
  grupos.rec.put(g::CODIGO, req.item("group"));
  const bool found = grupos.read();
  if (!found) grupos.rec.clear();
  grupos.close();

  const Record& r = grupos.rec;
  std::string answer = std::string(found ? "00" : "01") + "|" + r.str(g::DESCRIP);
  for (const Field& mark : g::kKinds) answer += "|" + r.str(mark);
  req.answer(answer);
}

const Endpoint kCapitationGroupLookup{"capitation-group-lookup",
                                      {kSessionKey, kCompanyDir, {"path-piece", 2}, {"group", 2}, {"unused", 4}},
                                      frames::current({.buffer = 100,
                                                       .create = ConfigCreate::WriteOnUpdate,
                                                       .create_sets_dot = true,
                                                       .description_names = true,
                                                       .frame_detail = "capitation-group"}),
                                      work,
                                      {&rec::ARCHIVO_GR_CAP},
                                      {answers::kRecord},
                                      "Answers one capitation group of the company's capitation-group table"};
}  // namespace

IPS_MODULE(kCapitationGroupLookup)
