// consent-by-procedure-dated: the informed-consent form of one procedure
// (ARCHIVO-CONSEN-CUP, by its 12-character code) as the list "CONSENCUPS_2":
// the form's title, who created and last changed it with the dates as
// day/month/year, and its header, description, risks and benefits texts,
// then a blank closing element.  A code that is not on file is answered
// from the empty record (blank texts, dates 00/00/0000), with "00".
//
// An element is longer than a line, so it goes out in five lines; each ends
// with the quote that closes its last value, so that the values keep their
// width when the page drops a line's trailing blanks, and only the lines
// joined in order make the JSON text.  Values follow the JSON value rule.
#include "endpoints/45-master-catalogue-maintenance-screens/consent-file.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-consen-cup.h"

namespace {
using namespace ips;
namespace k = rec::consen_cup;

// "DD/MM/AAAA" with the stored day, month and year, as stored.
std::string date(const Record& r, const Field& year, const Field& month, const Field& day) {
  return r.str(day) + "/" + r.str(month) + "/" + r.str(year);
}

// The five lines of one element: the title, operators and dates, then each
// text on a line of its own; the last closes the element with `separator`.
void send_element(JsonList& list, const Record* r, char separator) {
  auto value = [&](const Field& f) { return r ? r->str(f) : std::string(); };
  JsonElement first;
  first.pair("TITULO", value(k::TITULO), k::TITULO.width)
      .pair("OPER_CREA", value(k::OPER_CREA), 4)
      .pair("FECHA_CREA", r ? date(*r, k::ANO_CREA, k::MES_CREA, k::DIA_CREA) : "", 10)
      .pair("OPER_MODIF", value(k::OPER_MODIF), 4)
      .pair("FECHA_MODFI", r ? date(*r, k::ANO_MODIF, k::MES_MODIF, k::DIA_MODIF) : "", 10);
  list.send(first.pairs());
  const std::pair<const char*, Field> texts[] = {
      {"ENCABEZADO", k::ENCABEZADO}, {"DESCRIPCION", k::DESCRIPCION}, {"RIESGOS", k::RIESGOS}};
  for (const auto& [key, field] : texts) {
    JsonElement line = JsonElement::continued();
    line.pair(key, value(field), field.width);
    list.send("," + line.pairs());
  }
  JsonElement last = JsonElement::continued();
  last.pair("BENEFICIOS", value(k::BENEFICIOS), k::BENEFICIOS.width);
  list.send("," + last.text(separator));
}

void work(Request& req) {
  File consen(req, rec::ARCHIVO_CONSEN_CUP, consent::file_name(req));
  consen.open_input();
  consen.rec.initialize();
  JsonList list(req, "CONSENCUPS_2");
  if (!consen.read_by_key(req.item("procedure"))) consen.rec.initialize();
  send_element(list, &consen.rec, ',');
  send_element(list, nullptr, ' ');
  list.close();
  consen.close();
  req.end_list();
}

const Endpoint kConsentByProcedureDated{"consent-by-procedure-dated",
                                        {kSessionKey, kCompanyDir, kPathPiece, {"procedure", 12}},
                                        consent::kFrame,
                                        work,
                                        {&rec::ARCHIVO_CONSEN_CUP},
                                        {answers::kList},
                                        "Answers the informed-consent form of one procedure, dated"};
}  // namespace

IPS_MODULE(kConsentByProcedureDated)
