// specialty-procedure-table: the whole specialty-procedure table as one list
// answer, in procedure-code order: for each entry its object line (code,
// operator, date and the five attributes), the opening of its slots, one
// line per slot (1 to 50, with the name its specialty has in
// ARCHIVO-ESPECIALIDAD, blank when none has the code) and a separating
// comma; after the last entry a cleared object closes the list.  An entry
// whose code is all blanks or NUL bytes is left out.  53 lines per entry and
// 3 more; each line goes out as soon as it is made.
//
// The slot lines are written with "*" standing for the double quote.
//
// IPS_OLD (specialty-procedure-table-old): the older build writes every line
// that way, names the list after itself and has its own no-session answer.
#include "endpoints/08-service-catalogue-tables/specialty-lines.h"
#include "frame/endpoint.h"
#include "records/archivo-especialidad-cup.h"
#include "records/archivo-especialidad.h"

namespace {
using namespace ips;
using specialty::pair;
using specialty::Quote;
namespace e = rec::espec_cup;

#ifdef IPS_OLD
constexpr Quote kQuote = Quote::Star;
#else
constexpr Quote kQuote = Quote::Real;
#endif

// The object line of one entry, left open for its slots.
std::string object_line(std::string_view code, std::string_view oper, std::string_view date, std::string_view sexo,
                        std::string_view atiende, std::string_view pyp, std::string_view tip,
                        std::string_view finalidad) {
  return "{" + pair(kQuote, "CODIGO", code) + "," + pair(kQuote, "OPER", oper) + "," + pair(kQuote, "FECHA", date) +
         "," + pair(kQuote, "SEXO", sexo) + "," + pair(kQuote, "ATIENDE", atiende) + "," + pair(kQuote, "PYP", pyp) +
         "," + pair(kQuote, "TIP_PROC", tip) + "," + pair(kQuote, "FINALIDAD", finalidad);
}

void work(Request& req) {
  File especialidades(req, rec::ARCHIVO_ESPECIALIDAD, req.data_name(rec::ARCHIVO_ESPECIALIDAD.default_name));
  File tabla(req, rec::ARCHIVO_ESPEC_CUP, req.data_name(rec::ARCHIVO_ESPEC_CUP.default_name));
  especialidades.open_input();
  tabla.open_input();
  auto send = [&](std::string_view text) { specialty::send_line(req, kQuote, text); };

  send("{" + specialty::key(kQuote, "DATOS_" + req.identifier()) + ":[");
  const Record& t = tabla.rec;
  while (tabla.next()) {
    if (is_unwritten(t.get(e::CODIGO))) continue;
    send(object_line(t.get(e::CODIGO), t.get(e::OPER), t.get(e::FECHA), t.get(e::SEXO), t.get(e::ATIENDE),
                     t.get(e::PYP), unsigned_image(t.get(e::TIP_PROC)), unsigned_image(t.get(e::FINALIDAD))));
    send(specialty::slots_opening(kQuote));
    for (int i = 1; i <= e::kSlots; ++i) {
      std::string_view code = t.get(e::slot(i));
      bool found = specialty::read_specialty(especialidades, code);
      req.star_line(specialty::slot_object(Quote::Star, i, code,
                                           found ? especialidades.rec.get(rec::especialidad::DESCRIP_ESP) : ""));
    }
    send(",");
  }
  send(object_line(std::string(12, ' '), std::string(4, ' '), std::string(8, ' '), " ", " ", " ", "0", "00"));
  send("}]}");

  tabla.close();
  especialidades.close();
  req.end_list();
}

using specialty::kFrame;
using specialty::kOldFrame;

const Endpoint kSpecialtyProcedureTable{"specialty-procedure-table", {kSessionKey, kCompanyDir, kPathPiece}, kFrame, work,
                         {&rec::ARCHIVO_ESPECIALIDAD, &rec::ARCHIVO_ESPEC_CUP}, {answers::kList},
                                        "Lists the specialty-by-procedure table"};
const Endpoint kSpecialtyProcedureTableOld{"specialty-procedure-table-old", {kSessionKey, kCompanyDir, kPathPiece}, kOldFrame, work,
                         {&rec::ARCHIVO_ESPECIALIDAD, &rec::ARCHIVO_ESPEC_CUP}, {answers::kList},
                                           "Lists the specialty-by-procedure table (older build)"};
}  // namespace

#ifdef IPS_OLD
IPS_MODULE(kSpecialtyProcedureTableOld)
#else
IPS_MODULE(kSpecialtyProcedureTable)
#endif
