// evolution-template-list: the whole text of one evolution macro
// (ARCHIVO-MACRO-EVOL, by the key of the fourth item) as the JSON document
// "MACROEVOL": the macro's element with its key, its 28500 characters of text
// in 29 lines of 1000 (the last 500 characters blank), then an empty macro
// with one blank line.  Inside each line every "\.br\" becomes "-" and four
// blanks; a marker cut by the end of a line stays as it is.  A key not on
// file answers its key and 29 blank lines.  The answer is always 35 lines.
// Stored values pass the JSON value rule (a stored "*" stays "*").
#include "frame/endpoint.h"
#include "frame/json.h"
#include "records/archivo-macro-evol.h"

namespace {
using namespace ips;
namespace me = rec::macro_evol;

constexpr size_t kLines = 29;
constexpr size_t kLineWidth = 1000;
constexpr std::string_view kBreak = "\\.br\\";
constexpr std::string_view kBreakShown = "-    ";

std::string macro_element(std::string_view key) {
  return "{\"NOMBRE_PACI\": \"" + std::string(40, ' ') + "\",\"NOMBRE_EXA\":\"" + std::string(60, ' ') +
         "\",\"LLAVE_MACRO\":\"" + json_text(fit(key, 7)) + "\",\"TABL_MACRO\":[";
}

// One text line: its markers shown as breaks, then its value made JSON.
std::string line_element(std::string text, bool last) {
  for (size_t at = text.find(kBreak); at != std::string::npos; at = text.find(kBreak, at + kBreak.size()))
    text.replace(at, kBreak.size(), kBreakShown);
  return "{\"RENG\":\"" + json_text(text) + (last ? "\"} " : "\"},");
}

void work(Request& req) {
  File macros(req, rec::ARCHIVO_MACRO_EVOL, req.data_name(rec::ARCHIVO_MACRO_EVOL.default_name, 70));
  macros.open_input();
  const std::string key = fit(req.item("macro-key"), 7);
  macros.rec.clear();
  if (!macros.read_by_key(key)) {
    macros.rec.clear();
    macros.rec.put(me::LLAVE, key);
  }
  macros.close();

  const std::string text = fit(macros.rec.get(me::TEXTO), kLines * kLineWidth);
  req.line("{\"MACROEVOL\":[");
  req.line(macro_element(macros.rec.get(me::LLAVE)));
  for (size_t n = 0; n < kLines; ++n)
    req.line(line_element(text.substr(n * kLineWidth, kLineWidth), n + 1 == kLines));
  req.line("]},");
  req.line(macro_element(""));
  req.line(line_element(std::string(kLineWidth, ' '), true));
  req.line("]}]}");
  req.end_list();
}

const Endpoint kEvolutionTemplateList{"evolution-template-list",
                                      {kSessionKey, kCompanyDir, {"unused", 2}, {"macro-key", 7}},
                                      frames::current({.buffer = 200,
                                                       .create = ConfigCreate::WriteOnOutput,
                                                       .missing = missing::vali(missing::kUsers)}),
                                      work,
                                      {&rec::ARCHIVO_MACRO_EVOL},
                                      {answers::kList},
                                      "Answers the whole text of one evolution macro"};
}  // namespace

IPS_MODULE(kEvolutionTemplateList)
