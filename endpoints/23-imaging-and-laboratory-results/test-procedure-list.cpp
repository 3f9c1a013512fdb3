// test-procedure-list: the procedure (CUPS) code of every laboratory result
// of the company, as the JSON list "CUPSLAB", in the results' key order: one
// element per result, repeated codes included, each code as its 12 stored
// characters by the JSON value rule (a quote or a control byte as a blank, a
// backslash as "/"), so that a stored quote does not break the list.  The list answers under the identifier of the notifiable
// disease list; the results file's errors carry the results report's.
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/resultados-lab.h"

namespace {
using namespace ips;
namespace l = rec::resultados_lab;

JsonElement element(std::string_view code) {
  JsonElement e;
  e.pair("CUP_J", code, l::CUP.width);
  return e;
}

void work(Request& req) {
  File resultados(req, rec::RESULTADOS_LAB, req.company_name(rec::RESULTADOS_LAB.default_name));
  resultados.error_detail = "test-results-report";
  resultados.open_input();
  JsonList list(req, "CUPSLAB", {.close_on_same_line = true, .line_width = 1000});
  while (resultados.next()) list.add(element(resultados.rec.get(l::CUP)));
  list.close(element(""));
  resultados.close();
  req.end_list();
}

const Endpoint kTestProcedureList{"notifiable-disease-list", {kSessionKey, kCompanyDir, kPathPiece},
                                  frames::current({.buffer = 100,
                                                   .session_equal = true,
                                                   .missing = missing::kq2_identified(missing::kUsers),
                                                   .all_slashes = true,
                                                   .description_names = true}),
                                  work,
                                  {&rec::RESULTADOS_LAB},
                                  {answers::kList},
                                  "Lists the procedure codes of the laboratory results as \"CUPSLAB\""};
}  // namespace

IPS_MODULE(kTestProcedureList)
