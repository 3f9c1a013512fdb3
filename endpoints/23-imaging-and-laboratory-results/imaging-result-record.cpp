// imaging-result-record: every imaging result of one patient, in full, as the
// JSON list "RESULTADOS-RX": one object per result of the patient (in the
// order of the patient key), then an object whose values are blank.  An
// object goes out in three pieces of 1024-character lines: its 1118-character
// head of 38 fixed-width members ending in the member name RESULTADO_PPAL
// with the main text, then the complementary text, then the additional one.
// Lines that are wholly blank are not sent, so a short text arrives short;
// a line break "\.br\" that lies wholly in a line goes out as five blanks.
#include <string>
#include <vector>

#include "endpoints/23-imaging-and-laboratory-results/imaging.h"
#include "frame/endpoint.h"
#include "records/resultados-rx.h"

namespace {
using namespace ips;
namespace rx = rec::resultados_rx;

// A 10-digit number with its leading zeros as blanks; zero as 10 blanks.
std::string zero_suppressed(std::string_view stored) {
  return edit(read_unsigned(stored.data(), stored.size(), 0), "Z(10)");
}

// The object head: "{"FECHA_FACT":"...", ... ,"RESULTADO_PPAL":, the values
// of `r` (all blank without a record).
std::string head(const Record* r) {
  struct Member {
    const char* key;
    Field field;
    int form;  // 0 as stored, 1 zero-suppressed number, 2 the time and two blanks
  };
  static const Member members[] = {
      {"FECHA_FACT", rx::FECHA_FACT, 0},      {"SUC_FACT", rx::SUC_FACT, 0},
      {"CL_FACT", rx::CL_FACT, 0},            {"NRO_FACT", rx::NRO_FACT, 0},
      {"GRUPO_FACT", rx::GRUPO_FACT, 0},      {"COD_ART_FACT", rx::COD_ART_FACT, 0},
      {"CLASE_ART_FACT", rx::CLASE_ART_FACT, 0}, {"ITEM_FACT", rx::ITEM_FACT, 0},
      {"DESCRIP_CUP", rx::DESCRIP_CUP, 0},    {"NIT_USU", rx::NIT_USU, 0},
      {"ID_HISTORIA_FACT", rx::ID_HISTORIA_FACT, 0}, {"DESCRIP_PACI", rx::DESCRIP_PACI, 0},
      {"ID_RADIOLOGO", rx::ID_RADIOLOGO, 1},  {"NOM_MEDICO", rx::NOM_MEDICO, 0},
      {"REG_MEDICO", rx::REG_MEDICO, 0},      {"ID_TECNOLOGO", rx::ID_TECNOLOGO, 1},
      {"NOM_TECNOLOGO", rx::NOM_TECNOLOGO, 0}, {"SALA", rx::SALA, 0},
      {"EDAD", rx::EDAD, 0},                  {"SEXO", rx::SEXO, 0},
      {"CTA_NUM", rx::CTA_NUM, 0},            {"ID_ENTIDAD", rx::ID_ENTIDAD, 1},
      {"DX", rx::DX, 0},                      {"TIPO_DX", rx::TIPO_DX, 0},
      {"DESCRIP_DX", rx::DESCRIP_DX, 0},      {"ADMI_MODIF", rx::ADMI_MODIF, 0},
      {"FECHA_MODIF", rx::FECHA_MODIF, 0},    {"HORA_MODIF", rx::HORA_MODIF, 0},
      {"ADMI_TRANS", rx::ADMI_TRANS, 0},      {"FECHA_TRANS", rx::FECHA_TRANS, 0},
      {"HORA_TRANS", rx::HORA_TRANS, 0},      {"BIRADS", rx::BIRADS, 0},
      {"COMPLEJIDAD", rx::COMPLEJIDAD, 0},    {"NORMALIDAD", rx::NORMALIDAD, 0},
      {"EMAIL", rx::EMAIL, 0},                {"FECHA_EMAIL", rx::FECHA_EMAIL, 0},
      {"HORA_EMAIL", rx::HORA_EMAIL, 2},      {"ARCHIVO_MSG", rx::ARCHIVO_MSG, 0},
  };
  std::string out = "{";
  for (const Member& m : members) {
    if (out.size() > 1) out += "*,";
    out += "*";
    out += m.key;
    out += "*:*";
    std::string value;
    size_t width = m.form == 2 ? 8 : m.field.width;
    if (r) {
      std::string_view stored = r->get(m.field);
      value = m.form == 1 ? zero_suppressed(stored) : std::string(stored);
    }
    out += star_text(fit(value, width));
  }
  out += "*,*RESULTADO_PPAL*:";
  return out;
}

void work(Request& req) {
  File resultados(req, rec::RESULTADOS_RX, imaging::results_file_name(req));
  resultados.open_input();
  std::string patient(req.item("patient"));
  resultados.rec.put(rx::ID_HISTORIA_FACT, patient);
  if (!resultados.start(1, Relation::Equal)) {
    resultados.close();
    req.fail_kq1("01");
  }

  req.star_line("{*RESULTADOS-RX*:[");
  imaging::TextTable table(req);
  while (resultados.next() && resultados.rec.get(rx::ID_HISTORIA_FACT) == patient) {
    const Record& r = resultados.rec;
    table.send({{head(&r)}, {"*"}, imaging::text_part(r.get(rx::RESULTADO_PPAL)), {"*,"}}, 12);
    table.send({{"*RESULTADO_COMP*:*"}, imaging::text_part(r.get(rx::RESULTADO_COMP)), {"*,"}}, 11);
    table.send({{"*RESULTADO_ADIC*:*"}, imaging::text_part(r.get(rx::RESULTADO_ADIC)), {"*},"}}, 11);
  }
  table.send({{head(nullptr)}, {"**}]}"}}, 2);
  resultados.close();
  req.end_list();
}

const Endpoint kImagingResultRecord{
    "imaging-result-record",
    {kSessionKey, kCompanyDir, {"path-piece", 5}, {"unused", 4}, {"patient", 15}},
    imaging::kRecordFrame,
    work,
    {&rec::RESULTADOS_RX},
    {answers::kList},
    "Answers every imaging result of one patient in full"};
}  // namespace

IPS_MODULE(kImagingResultRecord)
