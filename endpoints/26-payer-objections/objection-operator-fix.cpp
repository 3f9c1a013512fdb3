// objection-operator-fix: mends the audit stamps of the company's objections
// (ARCHIVO-GLOSAS) where an operator code was left in the date field.  A
// creation or modification date whose first four characters hold something
// and whose last four are blanks or NUL bytes gives those four characters to
// the pair's operator; the creation date then becomes the reception date, the
// modification date the response date when that is a complete date (else it
// stays).  One pass in key order rewrites each mended record and answers the
// list "MODIF": one object per mended record with the old and the new values,
// closed by an object of blanks.  The mended records are committed a
// thousand at a time, so that a failure leaves the records of the steps
// before it mended; the pass run again finds nothing more to mend in them.
//
// The web configuration's user item is not tested; a missing web
// configuration file is created (its user item ".") and answered "KQ-2" /
// "Falta configurar usuario".
#include "frame/endpoint.h"
#include "frame/json.h"
#include "frame/step_commits.h"
#include "records/archivo-glosas.h"
#include "vocabulary/dates.h"

namespace {
using namespace ips;
namespace g = rec::glosas;

// A date field holding an operator code: something in its first four
// characters, blanks or NUL bytes in characters 5-6 and in 7-8.
bool holds_operator(std::string_view date) {
  return !is_unwritten(dates::year_text(date)) && is_unwritten(dates::month_text(date)) && is_unwritten(dates::day_text(date));
}

// A date whose year, month and day are each written and not zero.
bool complete(std::string_view date) {
  for (std::string_view part : {dates::year_text(date), dates::month_text(date), dates::day_text(date)})
    if (is_unwritten(part) || read_unsigned(part.data(), part.size(), 0).is_zero()) return false;
  return true;
}

// The ten values of an answer object, blank until a pair is mended.
struct Change {
  std::string factura = fit("", 7), llave = fit("", 10);
  std::string old_cre_date = fit("", 8), new_cre_date = fit("", 8);
  std::string old_cre_oper = fit("", 4), new_cre_oper = fit("", 4);
  std::string old_mod_date = fit("", 8), new_mod_date = fit("", 8);
  std::string old_mod_oper = fit("", 4), new_mod_oper = fit("", 4);
};

std::string object(const Change& c) {
  JsonElement e;
  e.pair("FACTURA", c.factura, 7).pair("LLAVE", c.llave, 10);
  e.pair("FECHA_VIEJA_CREA", c.old_cre_date, 8).pair("FECHA_NUEVA_CREA", c.new_cre_date, 8);
  e.pair("OPER_VIEJO_CREA", c.old_cre_oper, 4, {.after_colon = 1});
  e.pair("OPER_NUEVO_CREA", c.new_cre_oper, 4, {.after_colon = 1});
  e.pair("FECHA_VIEJA_MOD", c.old_mod_date, 8, {.after_colon = 1});
  e.pair("FECHA_NUEVA_MOD", c.new_mod_date, 8, {.after_colon = 1});
  e.pair("OPER_VIEJO_MOD", c.old_mod_oper, 4, {.after_colon = 2});
  e.pair("OPER_NUEVO_MOD", c.new_mod_oper, 4, {.after_colon = 2});
  return e.closed();
}

void work(Request& req) {
  req.line("{\"MODIF\":[");
  File objections(req, rec::ARCHIVO_GLOSAS, req.company_name(rec::ARCHIVO_GLOSAS.default_name));
  objections.open_io();
  StepCommits steps(req);
  Record& r = objections.rec;
  while (objections.next()) {
    Change c;
    bool mended = false;
    if (holds_operator(r.get(g::FECHACRE))) {
      mended = true;
      c.old_cre_date = r.str(g::FECHACRE);
      c.old_cre_oper = r.str(g::OPERCRE);
      r.put(g::OPERCRE, r.get(g::FECHACRE).substr(0, 4));
      r.put(g::FECHACRE, r.get(g::FECHARECEP));
      c.new_cre_oper = r.str(g::OPERCRE);
      c.new_cre_date = r.str(g::FECHACRE);
    }
    if (holds_operator(r.get(g::FECHAMOD))) {
      mended = true;
      c.old_mod_date = r.str(g::FECHAMOD);
      c.old_mod_oper = r.str(g::OPERMOD);
      r.put(g::OPERMOD, r.get(g::FECHAMOD).substr(0, 4));
      if (complete(r.get(g::FECHARESP2))) r.put(g::FECHAMOD, r.get(g::FECHARESP2));
      c.new_mod_oper = r.str(g::OPERMOD);
      c.new_mod_date = r.str(g::FECHAMOD);
    }
    if (!mended) continue;
    c.factura = r.str(g::CTA);
    c.llave = r.str(g::LLAVE);
    req.line(object(c));
    req.line(",");
    objections.rewrite_must();
    steps.done();
  }
  req.line(object(Change{}) + "]}");
  objections.close();
  req.end_list();
}

constexpr FrameBuild fix_frame() {
  FrameBuild b = frames::current({.create = ConfigCreate::WriteOnUpdate,
                                  .create_sets_dot = true,
                                  .missing = missing::kq2_identified(),
                                  .company_record = true,
                                  .description_names = true});
  b.config_test = false;
  return b;
}

const Endpoint kObjectionOperatorFix{"objection-operator-fix", {kSessionKey, kCompanyDir, kPathPiece}, fix_frame(),
                                     work,
                                     {&rec::ARCHIVO_GLOSAS},
                                     {answers::kList},
                                     "Repairs the operator codes left in the objections' audit dates"};
}  // namespace

IPS_MODULE(kObjectionOperatorFix)
