// specialty-lookup: one specialty of the shared table (ARCHIVO-ESPECIALIDAD)
// with its name and cost centre, checked against the specialties that a
// procedure admits (its ARCHIVO-ESPEC-CUP record): "00" found, "01" not on
// file, "3D" when the procedure's table lists specialties and not this one.
// A procedure without a record, or whose first entry is blank, admits every
// specialty; of the 50 entries the first equal one ends the search.
#include "endpoints/39-billing-code-lookups/code-read.h"
#include "records/archivo-especialidad-cup.h"
#include "records/archivo-especialidad.h"

namespace {
using namespace ips;
using namespace ips::codes;
namespace s = rec::especialidad;
namespace l = rec::espec_cup;

bool admits(const Record& link, std::string_view specialty) {
  if (is_blank(link.get(l::slot(1)))) return true;
  for (int i = 1; i <= 50; ++i)
    if (link.get(l::slot(i)) == specialty) return true;
  return false;
}

void work(Request& req) {
  File especialidades(req, rec::ARCHIVO_ESPECIALIDAD, req.data_name(rec::ARCHIVO_ESPECIALIDAD.default_name));
  File enlaces(req, rec::ARCHIVO_ESPEC_CUP, req.data_name(rec::ARCHIVO_ESPEC_CUP.default_name));
  especialidades.open_input();
  enlaces.open_input();

  const std::string code(req.item("specialty"));
  especialidades.rec.initialize();
  bool found = especialidades.read_by_key(code);
  enlaces.rec.initialize();
  enlaces.read_by_key(req.item("procedure"));

  std::string status = found ? "00" : "01";
  if (!admits(enlaces.rec, code)) status = "3D";
  BarRecord a(status);
  a.add(especialidades.rec.get(s::DESCRIP_ESP)).add(especialidades.rec.get(s::COSTO));

  especialidades.close();
  enlaces.close();
  req.answer(a.str());
}

const Endpoint kSpecialtyLookup{
    "specialty-lookup",
    {kSessionKey, kCompanyDir, {"month", 2}, {"year", 4}, {"specialty", 3}, {"procedure", 12}},
    older_lookup_frame(),
    work,
    {&rec::ARCHIVO_ESPECIALIDAD, &rec::ARCHIVO_ESPEC_CUP},
    {answers::kRecord},
    "Looks up a specialty, checked against a procedure's specialties"};
}  // namespace

IPS_MODULE(kSpecialtyLookup)
