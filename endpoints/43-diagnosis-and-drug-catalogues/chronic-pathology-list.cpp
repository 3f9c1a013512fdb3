// chronic-pathology-list: the chronic pathologies (PATOLOGIAS-CRONICAS) as
// the JSON list "PATOLOGIAS", every record in code order with its code and
// its 80-character description, each object followed by a comma, then a
// closing object of blank values and "]}" on a line of its own.  In the
// description a double quote goes out as a blank and the Latin-1 letters N
// and n with tilde as their code-page-850 bytes A5 and A4; in both values a
// backslash goes out as "/" and NUL and the other control bytes as blanks,
// so that the list stays JSON.  Lines are 200 characters.  A missing pathology file is
// answered at its open; a missing web configuration file is made and
// answered as the missing configuration.  The frame's files answer their
// failures with their descriptions' names.
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/patologias-cronicas.h"

namespace {
using namespace ips;
namespace c = rec::cronicas;

std::string cleaned_description(std::string_view stored) {
  std::string d = latin1_enye_to_cp850(stored);
  for (char& ch : d)
    if (ch == '"') ch = ' ';
  return d;
}

// One pathology: 106 characters and the separator.
JsonElement element(const Record* r) {
  JsonElement e;
  e.pair("COD", r ? r->get(c::CODIGO) : "", 3)
      .pair("DESCRIP", r ? cleaned_description(r->get(c::DESCRIPCION)) : "", 80);
  return e;
}

void work(Request& req) {
  File pathologies(req, rec::PATOLOGIAS_CRONICAS, req.data_name(rec::PATOLOGIAS_CRONICAS.default_name, 70));
  pathologies.open_input();
  list_every_record(req, pathologies, "PATOLOGIAS", element, {.line_width = 200});
  pathologies.close();
  req.end_list();
}

const Endpoint kChronicPathologyList{"chronic-pathology-list",
                                     {kSessionKey, {"unused", 21}, {"unused", 2}, {"unused", 3}},
                                     frames::current({.buffer = 100,
                                                      .create = ConfigCreate::WriteOnOutput,
                                                      .missing = missing::vali(missing::kUser, missing::kUsers),
                                                      .description_names = true}),
                                     work,
                                     {&rec::PATOLOGIAS_CRONICAS},
                                     {answers::kList},
                                     "Lists the chronic-pathology catalogue"};
}  // namespace

IPS_MODULE(kChronicPathologyList)
