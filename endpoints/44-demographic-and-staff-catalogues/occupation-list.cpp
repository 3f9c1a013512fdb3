// occupation-list: the whole shared catalogue of occupations
// (ARCHIVO-OCUPACIONES) as the JSON list "OCUPACIONES" in code order, each
// occupation its 4-character code and 120-character name as stored by the
// frame's JSON value rule (a double quote as a blank, a backslash as "/"),
// nothing left out; closed by a blank occupation with "]}" on its line.
// Every line goes through the answer-line conversion, the bytes 1F and C2
// left as they are.  A missing catalogue is answered at its open, with its
// name.
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-ocupaciones.h"
#include "routines/words/kq-letter-accented-letters-to-latin1.h"

namespace {
using namespace ips;
namespace o = rec::ocupaciones;

void converted(std::string& line) { routines::convert_answer_line_in_place(line, routines::line_form::kKeepStrays); }

// An occupation, or the blank closing occupation (no record).
JsonElement occupation(const Record* r) {
  JsonElement e;
  e.pair("CODOCU", r ? r->get(o::CODIGO) : "", 4, {.after_colon = 1})
      .pair("NOMBREOCU", r ? r->get(o::NOMBRE) : "", 120, {.after_colon = 1});
  return e;
}

void work(Request& req) {
  File ocupaciones(req, rec::ARCHIVO_OCUPACIONES, req.data_name(rec::ARCHIVO_OCUPACIONES.default_name));
  ocupaciones.open_input();
  list_every_record(req, ocupaciones, "OCUPACIONES", occupation,
                    {.close_on_same_line = true, .line_width = 200, .convert = converted});
  ocupaciones.close();
  req.end_list();
}

const Endpoint kOccupationList{"occupation-list", {kSessionKey, kCompanyDir, kPathPiece},
                               frames::current({.create = ConfigCreate::WriteOnOutput,
                                                .missing = missing::kq2_identified(missing::kUsers),
                                                .config_zero_test = true,
                                                .company_record = true}),
                               work,
                               {&rec::ARCHIVO_OCUPACIONES},
                               {answers::kList},
                               "Lists the occupations catalogue as JSON"};
}  // namespace

IPS_MODULE(kOccupationList)
