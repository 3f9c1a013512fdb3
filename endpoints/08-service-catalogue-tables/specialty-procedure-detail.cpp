// specialty-procedure-detail: everything stored about one procedure in the
// specialty-procedure table, as one list answer of 54 lines: the opening
// line; the procedure object with two flags (is the code in the procedure
// catalogue, has it an entry in the table), the catalogue's description and
// the entry's attributes; then its 50 slots, one object per slot in slot
// order, each with the name its specialty has in ARCHIVO-ESPECIALIDAD (a
// blank code and name when none has the slot's code); the closing line.  A
// code without an entry answers the cleared entry.  52 keyed reads, no scan.
//
// IPS_OLD (specialty-procedure-view-old): the older build writes its lines
// with "*" standing for the double quote, names the list after itself and
// has its own no-session answer.
#include "endpoints/08-service-catalogue-tables/specialty-lines.h"
#include "frame/endpoint.h"
#include "records/archivo-cups.h"
#include "records/archivo-especialidad-cup.h"
#include "records/archivo-especialidad.h"

namespace {
using namespace ips;
using specialty::pair;
using specialty::Quote;
namespace e = rec::espec_cup;
namespace c = rec::cups;

#ifdef IPS_OLD
constexpr Quote kQuote = Quote::Star;
#else
constexpr Quote kQuote = Quote::Real;
#endif

void work(Request& req) {
  File cups(req, rec::ARCHIVO_CUPS, req.data_name(rec::ARCHIVO_CUPS.default_name));
  File especialidades(req, rec::ARCHIVO_ESPECIALIDAD, req.data_name(rec::ARCHIVO_ESPECIALIDAD.default_name));
  File tabla(req, rec::ARCHIVO_ESPEC_CUP, req.data_name(rec::ARCHIVO_ESPEC_CUP.default_name));
  cups.open_input();
  especialidades.open_input();
  tabla.open_input();
  auto send = [&](std::string_view text) { specialty::send_line(req, kQuote, text); };

  send("{" + specialty::key(kQuote, req.identifier()) + ":[");

  const std::string code = fit(req.item("procedure"), 12);
  cups.rec.clear();
  cups.rec.put(c::LLAVE, code);
  const bool in_catalogue = cups.read();
  cups.close();
  // Without a catalogue record there is no description.
  const std::string description = in_catalogue ? cups.rec.str(c::DESCRIP) : std::string(80, ' ');

  Record& t = tabla.rec;
  t.initialize();
  t.put(e::CODIGO, code);
  const bool in_table = tabla.read();
  if (!in_table) {
    t.initialize();
    t.put(e::CODIGO, code);
  }

  send("{" + pair(kQuote, "CODIGO", t.get(e::CODIGO)) + "," +
       pair(kQuote, "INVALID_CUPS", in_catalogue ? "00" : "01") + "," +
       pair(kQuote, "INVALID_ESCUPS", in_table ? "00" : "01") + "," + pair(kQuote, "DESCRIP_CUP", description) +
       "," + pair(kQuote, "COD_CUPS", code) + "," + pair(kQuote, "OPER", t.get(e::OPER)) + "," +
       pair(kQuote, "FECHA", t.get(e::FECHA)) + "," + pair(kQuote, "SEXO", t.get(e::SEXO)) + "," +
       pair(kQuote, "ATIENDE", t.get(e::ATIENDE)) + "," + pair(kQuote, "PYP", t.get(e::PYP)) + "," +
       pair(kQuote, "TIP_PROC", unsigned_image(t.get(e::TIP_PROC))) + "," +
       pair(kQuote, "FINALIDAD", unsigned_image(t.get(e::FINALIDAD))));
  send(specialty::slots_opening(kQuote));

  // Every slot is read, a blank one too: its object carries the specialty's
  // own code and name, or blanks.
  for (int i = 1; i <= e::kSlots; ++i) {
    bool found = specialty::read_specialty(especialidades, t.get(e::slot(i)));
    const Record& s = especialidades.rec;
    send(specialty::slot_object(kQuote, i, found ? s.get(rec::especialidad::COD_ESP) : "",
                                found ? s.get(rec::especialidad::DESCRIP_ESP) : ""));
  }
  send("]}");

  tabla.close();
  especialidades.close();
  req.end_list();
}

using specialty::kFrame;
using specialty::kOldFrame;

const Endpoint kSpecialtyProcedureDetail{"specialty-procedure-detail", {kSessionKey, kCompanyDir, kPathPiece, {"procedure", 12}}, kFrame, work,
                         {&rec::ARCHIVO_CUPS, &rec::ARCHIVO_ESPECIALIDAD, &rec::ARCHIVO_ESPEC_CUP}, {answers::kList},
                                         "Answers what is stored about one procedure code in the specialty-procedure table"};
const Endpoint kSpecialtyProcedureViewOld{"specialty-procedure-view-old", {kSessionKey, kCompanyDir, kPathPiece, {"procedure", 12}}, kOldFrame, work,
                         {&rec::ARCHIVO_CUPS, &rec::ARCHIVO_ESPECIALIDAD, &rec::ARCHIVO_ESPEC_CUP}, {answers::kList},
                                          "Answers what is stored about one procedure code in the specialty-procedure table (older build)"};
}  // namespace

#ifdef IPS_OLD
IPS_MODULE(kSpecialtyProcedureViewOld)
#else
IPS_MODULE(kSpecialtyProcedureDetail)
#endif
