// voucher-entry-support: the catalogue records of the codes typed on the
// voucher entry screen, each one keyed read answered as one JSON line:
//   "3" third party (a list "TERCERO" of one), "5" professional with its
//   class and specialty codes, "9" warehouse location, "A" inventory group,
//   "D" cost centre, "E" diagnosis, "F" procedure, "G" chronic condition,
//   "H" capitation group with its class codes.
// A code not on file is "KQ-1" "01", but for "F", which answers its object
// with every value blank.  "D" refuses a cost centre whose name begins with
// "*" ("13", no line); "9" refuses a location marked "N" ("30", after its
// line: the error page is then the answer).
#include "endpoints/11-service-voucher-capture/entry-support.h"
#include "records/archivo-costo.h"
#include "records/archivo-cups.h"
#include "records/archivo-enfermedad.h"
#include "records/archivo-gr-cap.h"
#include "records/archivo-grupos.h"
#include "records/archivo-localizacion.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-terceros.h"
#include "records/patologias-cronicas.h"

namespace ips::entry {

namespace {
// The key of a ten-digit code: the item's ten characters, the last one read
// as its digit (a trailing blank gives "0").
std::string ten_digit_key(const Request& req, const Item& item) { return unsigned_image(req.item(item.name)); }

// Opens a company or data-root catalogue and reads the item's code: the
// record, or "KQ-1" "01".
void read_or_01(Request& req, File& file, std::string_view key) {
  file.open_input();
  if (!file.read_by_key(key)) req.fail_kq1("01");
}
}  // namespace

void third_party(Request& req) {
  namespace t = rec::terceros;
  File terceros(req, rec::ARCHIVO_TERCEROS, req.third_party_name());
  read_or_01(req, terceros, ten_digit_key(req, kThirdParty));
  const Record& r = terceros.rec;
  JsonElement e;
  e.pair("COD", "  " + r.str(t::NIT), 12)
      .pair("DESCRIP", r, t::NOMBRE)
      .pair("ACT", r, t::GRUPO)
      .pair("ENTIDAD", r, t::ENTIDAD)
      .pair("DESCRIP2", r, t::NOMBRE_2)
      .pair("CONVENIO", r, t::CONVENIO)
      .pair("VENDEDOR", r, t::VENDEDOR)
      .pair("CODCIU", r, t::CIUDAD);
  req.line("{\"TERCERO\":[");
  req.line(e.closed());
  req.line("]}");
  req.end_list();
}

void professional(Request& req) {
  namespace p = rec::profesionales;
  File profesionales(req, rec::ARCHIVO_PROFESIONALES, req.company_name(rec::ARCHIVO_PROFESIONALES.default_name));
  read_or_01(req, profesionales, ten_digit_key(req, kProfessional));
  const Record& r = profesionales.rec;
  JsonElement e;
  e.pair("DESCRIPCION", r, p::DESCRIP)
      .pair("ESTADO", r, p::ESTADO)
      .pair("DIV", r, p::DIVISION)
      .pair("ATIENDE", r, p::ATIENDE)
      .pair("REG_MED", r, p::REGISTRO)
      .literal(",\"TABLA_CL\":[");
  for (int i = 1; i <= 7; ++i) e.literal(JsonElement().pair("CL", r, p::cl(i)).text(i < 7 ? ',' : ' '));
  e.literal("],\"TABLA_ESP\":[");
  for (int j = 1; j <= 10; ++j) e.literal(JsonElement().pair("ESP", r, p::esp(j)).text(j < 10 ? ',' : ' '));
  req.line(e.pairs() + "]}");
  req.end_list();
}

void location(Request& req) {
  namespace l = rec::localizacion;
  File almacenes(req, rec::ARCHIVO_LOCALIZACION, req.company_name(rec::ARCHIVO_LOCALIZACION.default_name));
  read_or_01(req, almacenes, req.item(kCode5.name));
  const Record& r = almacenes.rec;
  req.line(JsonElement().pair("NOMBRE", r, l::NOMBRE).pair("RESTIRC", r, l::RESTRIC).closed());
  if (r.get(l::RESTRIC) == "N") req.fail_kq1("30");
  almacenes.close();
  req.end_list();
}

void inventory_group(Request& req) {
  namespace g = rec::grupos;
  File grupos(req, rec::ARCHIVO_GRUPOS, req.company_name(rec::ARCHIVO_GRUPOS.default_name));
  read_or_01(req, grupos, req.item(kInventoryGroup.name));
  const Record& r = grupos.rec;
  req.line(JsonElement()
               .pair("DESCRIPCION", r, g::DESCRIP)
               .pair("OPCLOTE", r, g::OPC_LOTE)
               .pair("INICIO", r, g::INICIO)
               .closed());
  req.end_list();
}

void cost_centre(Request& req) {
  File costos(req, rec::ARCHIVO_COSTO, req.company_name(rec::ARCHIVO_COSTO.default_name));
  read_or_01(req, costos, req.item(kCostCentre.name));
  if (costos.rec.get(rec::costo::NOMBRE)[0] == '*') req.fail_kq1("13");
  req.line(JsonElement().pair("NOMBRE", costos.rec, rec::costo::NOMBRE).closed());
  costos.close();
  req.end_list();
}

void diagnosis(Request& req) {
  namespace d = rec::enfermedad;
  File enfermedades(req, rec::ARCHIVO_ENFERMEDAD, req.data_name(rec::ARCHIVO_ENFERMEDAD.default_name));
  read_or_01(req, enfermedades, req.item(kCode5.name));
  req.line(JsonElement().pair("NOMBRE", enfermedades.rec, d::NOMBRE).pair("SEXO", enfermedades.rec, d::SEXO).closed());
  enfermedades.close();
  req.end_list();
}

void procedure(Request& req) {
  namespace c = rec::cups;
  File cups(req, rec::ARCHIVO_CUPS, req.data_name(rec::ARCHIVO_CUPS.default_name));
  cups.open_input();
  ProcedureObject p;
  if (cups.read_by_key(req.item(kCode18.name).substr(0, 12))) {
    const Record& r = cups.rec;
    p.nivel = r.str(c::NIVEL);
    p.cis = r.str(c::CIS);
    p.ocultar = r.str(c::DESCRIP).substr(0, 1);
    p.sexo = r.str(c::SEXO);
    p.unidadedad = r.str(c::UND_EDAD);
    p.edadmin = r.str(c::EDAD_MIN);
    p.edadmax = r.str(c::EDAD_MAX);
    p.div2 = r.str(c::DIV2);
    p.division = r.str(c::DIV1);
    p.diagn = r.str(c::DIAGN);
    p.copagomod = r.str(c::COPAGO);
    p.descripcup = r.str(c::DESCRIP);
  }
  req.line(procedure_line(p));
  req.end_list();
}

void chronic_condition(Request& req) {
  File cronicas(req, rec::PATOLOGIAS_CRONICAS, req.data_name(rec::PATOLOGIAS_CRONICAS.default_name));
  read_or_01(req, cronicas, req.item(kCode3.name));
  req.line(JsonElement().pair("NOMBRE", cronicas.rec, rec::cronicas::DESCRIPCION).closed());
  cronicas.close();
  req.end_list();
}

void capitation_group(Request& req) {
  namespace g = rec::gr_cap;
  const Field kClasses[9] = {g::PROCED, g::LABORAT,   g::IMAGEN, g::OTRS_SER, g::CONSULT,
                             g::PATOLG, g::PROMYPREV, g::MEDICM, g::MARCA_9};
  File grupos(req, rec::ARCHIVO_GR_CAP, req.company_name(rec::ARCHIVO_GR_CAP.default_name));
  read_or_01(req, grupos, req.item(kCode2.name));
  const Record& r = grupos.rec;
  JsonElement e;
  e.pair("DESCRIPCION", r, g::DESCRIP).literal(",\"TABLA_CLASE\":[");
  for (int k = 1; k <= 9; ++k)
    e.literal(JsonElement().pair("CLASE", r, kClasses[k - 1]).closed() + std::string(14, ' ') + (k < 9 ? ',' : ' '));
  req.line(e.pairs() + "]}");
  grupos.close();
  req.end_list();
}

}  // namespace ips::entry
