// objections-list: every invoice header admitted on or after the control date
// of the company's control record, one line each in the shape of an
// objection follow-up line: the payer's activity, name and city, the invoice,
// the payer's tax number and the filing date, the places for the objection
// dates and values left blank (no objection record is read for them).
//
// The start date is always the control date: the posted "fecha_ini",
// "fecha_fin" and "fecha_rec" bound nothing.  The activity code is only
// validated ("**" takes every activity and never opens the activity file).
// Nothing in the data store changes.
//
// Where the system was plainly wrong: the invoice lines are separated by
// commas, so the list is JSON; a stored value that would break its string
// goes out as the lists' value rule has it (a stored "*" stays a "*"); a
// payer missing from the third parties gives blank payer values; an empty
// control file starts the listing from 00000000.
#include <string>
#include <utility>

#include "frame/endpoint.h"
#include "frame/json.h"
#include "records/archivo-actividad.h"
#include "records/archivo-glosas.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-terceros.h"
#include "records/regcont.h"

namespace {
using namespace ips;
namespace n = rec::numeracion;
namespace t = rec::terceros;

constexpr const char* kIdentifier = "objections-list";

// The line's values, in the order of its template.
struct Line {
  std::string scta, descrip, cta, nit, ciud_nit, fecha_rad;
};

// The 837 characters of one line: the texts of the template with the values
// at their widths, then the separator.
std::string line_text(const Line& v, char separator) {
  std::string s = "{\"LLAVE\":\"" + std::string(59, ' ');
  auto value = [&](std::string_view key, std::string_view text, size_t width, std::string_view lead = "") {
    s += "\",\"";
    s += key;
    s += "\":\"";
    s += lead;
    s += fit(json_text(text), width);
  };
  value("SCTA", v.scta, 2);
  value("DESCRIP", v.descrip, 40);
  value("CTA", v.cta, 7);
  value("NIT", v.nit, 10);
  s += "\",\"DATOS\":{\"TIP-IDENT\":\"  ";
  value("CIUD-NIT", v.ciud_nit, 5);
  value("FECHA", "", 8);
  value("FECHA-RAD", v.fecha_rad, 8);
  value("FECHA-ABO", "", 8);
  value("DIAS", "", 9);
  value("VLRFACT", "", 11);
  value("BRUTO", "", 11, "    ");
  for (std::pair<const char*, size_t> blank : {std::pair{"ABONOS", 11}, {"NOTAS", 11}, {"COPAGOS", 11}, {"GLOSAS", 11},
                                               {"FECHA-GLO1", 8}, {"FECHA-GLO2", 8}, {"FECHA-GLO3", 8},
                                               {"FECHA-GLO4", 8}, {"FECHA-GLO5", 8}, {"FECHA-REC-W", 8},
                                               {"VLR-GLOSA1", 13}, {"VLR-ACEP2", 13}, {"VLR-RESP2", 13},
                                               {"VLR-GLOSA3", 13}, {"VLR-ACEP4", 13}, {"VLR-RESP4", 13},
                                               {"VLR-ACEP5", 13}, {"VLR-RESP5", 13}, {"CONTA-ITEM", 6}})
    value(blank.first, "", blank.second);
  s += "\"}}";
  s += separator;
  return s;
}

void work(Request& req) {
  // The posted dates are read; the start date is the control date whatever
  // they hold.
  req.field("fecha_ini", 8);
  req.field("fecha_fin", 8);
  req.field("fecha_rec", 8);

  File regcont(req, rec::REGCONT, req.company_name(rec::REGCONT.default_name));
  regcont.error_text = rec::REGCONT.name;
  regcont.open_input();
  regcont.rec.initialize();
  regcont.next();
  regcont.close();
  namespace c = rec::regcont;
  const std::string start =
      std::string(regcont.rec.get(c::ANO_CONTROL)) + std::string(regcont.rec.get(c::MES_CONTROL)) +
      std::string(regcont.rec.get(c::DIA_CONTROL));

  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  File terceros(req, rec::ARCHIVO_TERCEROS, req.third_party_name());
  File glosas(req, rec::ARCHIVO_GLOSAS, req.company_name(rec::ARCHIVO_GLOSAS.default_name));
  numeracion.error_text = rec::ARCHIVO_NUMERACION.name;
  terceros.error_text = rec::ARCHIVO_TERCEROS.name;
  glosas.error_text = rec::ARCHIVO_GLOSAS.name;
  numeracion.open_input();
  terceros.open_input();
  glosas.open_input();

  req.line("{\"LISTADO\":[");

  numeracion.rec.put(n::FECHA_ING, start);
  if (!numeracion.start(7, Relation::GreaterEqual))
    req.fail("KQ-1", numeracion.status().str(), rec::ARCHIVO_NUMERACION.name);

  const std::string activity = fit(req.item("activity-code"), 2);
  if (activity != "**") {
    File actividad(req, rec::ARCHIVO_ACTIVIDAD, req.data_name(rec::ARCHIVO_ACTIVIDAD.default_name));
    actividad.error_text = rec::ARCHIVO_ACTIVIDAD.name;
    actividad.open_input();
    const bool known = actividad.read_by_key(activity);
    actividad.close();
    if (!known) req.fail("KQ-1", "01", rec::ARCHIVO_ACTIVIDAD.name);
  }

  const Record& h = numeracion.rec;
  const Record& p = terceros.rec;
  while (numeracion.next()) {
    terceros.rec.set(t::NIT, h.num(n::NIT_NUM));
    Line v;
    if (terceros.read()) {
      v.scta = p.str(t::GRUPO);
      v.descrip = std::string(p.get(t::NOMBRE).substr(0, 40));
      v.ciud_nit = p.str(t::CIUDAD);
    }
    v.cta = h.str(n::LLAVE_NUM);
    v.nit = h.str(n::NIT_NUM);
    v.fecha_rad = h.str(n::FECHA_PRE);
    req.line(line_text(v, ','));
  }
  req.line(line_text(Line{}, ' '));
  req.line("]}");
  numeracion.close();
  terceros.close();
  glosas.close();
  req.end_list();
}

const Endpoint kObjectionsList{kIdentifier,
                               {kSessionKey, kCompanyDir, kPathPiece, {"activity-code", 2}, {"unused", 1},
                                {"unused", 1, true}, {"unused", 1}},
                               frames::kCompanyCreatedKq2Described,
                               work,
                               {&rec::REGCONT, &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_TERCEROS,
                                &rec::ARCHIVO_GLOSAS, &rec::ARCHIVO_ACTIVIDAD},
                               {answers::kList},
                               "Lists the invoices admitted since the control date in the objection follow-up line"};

}  // namespace

IPS_MODULE(kObjectionsList)
