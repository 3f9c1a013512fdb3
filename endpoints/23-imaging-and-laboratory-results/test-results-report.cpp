// test-results-report: the laboratory results of a date range as the JSON
// list "LISTADO", in date order: each result with its voucher, paying
// entity, patient and procedure, and the nested list "RESULTADOS_LN" of its
// first fifteen component values with the components' names.  The ordinary
// mode selects up to four procedure codes and a branch ("**" every branch);
// mode "2" takes the second date pair and every result in it.  A result
// whose date holds "/" or "?" is passed over.  Three procedures carry no
// component values.  Fields the report cannot find (voucher, patient) are
// answered blank.  Stored values go out by the JSON value rule (a quote or
// a control byte as a blank, "\" as "/"), so that the list stays JSON.
#include "frame/endpoint.h"
#include "vocabulary/fixed.h"
#include "frame/json.h"
#include "vouchers/voucher_file.h"
#include "records/archivo-componentes-lab.h"
#include "records/archivo-cups.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-terceros.h"
#include "records/factura-servicios.h"
#include "records/resultados-lab.h"

namespace {
using namespace ips;
namespace l = rec::resultados_lab;
namespace pa = rec::pacientes;
namespace fs = rec::factura_servicios;

// The code arrives as the full 12-character field, so each literal is widened to 12 before
// comparing; a bare "894102" has six characters and would never equal it.
bool without_components(std::string_view cup) {
  return cup == fit("88121001", 12) || cup == fit("88121002", 12) || cup == fit("894102", 12);
}

// An unlisted code, a blank one included, gives an empty text, which goes out as blanks. The
// longest texts, such as "NO ESTA EMBARAZADA", have 18 characters, exactly the width of
// EMBARAZO_LN.
std::string pregnancy(std::string_view code) {
  if (code == "0") return "NO APLICA ESTADO";
  if (code == "1") return "1ER TRIM. EMBARAZO";
  if (code == "2") return "2DO TRIM. EMBARAZO";
  if (code == "3") return "3ER TRIM. EMBARAZO";
  if (code == "4") return "NO ESTA EMBARAZADA";
  return "";
}

// The record line's twenty values, blank unless filled.
struct Line {
  // A lookup that finds nothing simply leaves its strings empty, and an untouched Line{} serves as
  // the closing element of the list.
  std::string fecha, suc, cl, comprob, factura, entidad, edad, sexo, tip_doc, id, apel1, apel2, nom1, nom2, nacim,
      finalid, embarazo, cup, descrip, registro;
};

// Gives the pairs of one result with a comma behind them and leaves the JSON object open: the
// caller must go on with "RESULTADOS_LN" and close both that list and the object.
std::string record_line(const Line& v) {
  JsonElement e;
  e.pair("FECHA_LN", v.fecha, 8)
      .pair("SUC_LN", v.suc, 2)
      .pair("CL_LN", v.cl, 2)
      .pair("COMPROB_LN", v.comprob, 6)
      .pair("FACTURA_LN", v.factura, 7)
      .pair("ENTIDAD_LN", v.entidad, 30)
      .pair("EDAD_LN", v.edad, 4)
      .pair("SEXO_LN", v.sexo, 1)
      .pair("TIP_DOC_LN", v.tip_doc, 3)
      .pair("ID_PACIENTE_LN", v.id, 15)
      .pair("1ER_APELLIDO_LN", v.apel1, 15)
      .pair("2DO_APELLIDO_LN", v.apel2, 15)
      .pair("1ER_NOMBRE_LN", v.nom1, 12)
      .pair("2DO_NOMBRE_LN", v.nom2, 12)
      .pair("FECHA_NAC_LN", v.nacim, 8)
      .pair("FINALID_LN", v.finalid, 2)
      .pair("EMBARAZO_LN", v.embarazo, 18)
      .pair("CUP_LN", v.cup, 12)
      .pair("DESCRIP_CUP_LN", v.descrip, 80)
      .pair("REGISTRO_ESCRITO_LN", v.registro, 1);
  return e.pairs() + " ,";
}

// The value's two 30-character halves joined: the second one written over
// the first run of 30 blanks after the first.
std::string joined_value(std::string_view value) {
  NameField text(80, value.substr(0, 30));
  text.append(value.substr(30, 30));
  return text.field();
}

// Walks the results by date and sends each as it is read. Five files stay open for the whole run;
// the voucher file is opened anew for each result.
void work(Request& req) {
  File resultados(req, rec::RESULTADOS_LAB, req.company_name(rec::RESULTADOS_LAB.default_name));
  File pacientes(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  File terceros(req, rec::ARCHIVO_TERCEROS, req.third_party_name());
  File cups(req, rec::ARCHIVO_CUPS, req.data_name(rec::ARCHIVO_CUPS.default_name));
  NameField componentes_name = req.server_name(100);
  componentes_name.append(rec::ARCHIVO_COMPONENTES_LAB.default_name);
  File componentes(req, rec::ARCHIVO_COMPONENTES_LAB, componentes_name);
  resultados.open_input();
  pacientes.open_input();
  terceros.open_input();
  cups.open_input();
  componentes.open_input();

  bool second_mode = req.item("mode") == "2";
  std::string start(req.item(second_mode ? "start-date-2" : "start-date"));
  // The second final date passes through a number: the remainder keeps its last eight digits and
  // digits() restores leading zeros, so it has the eight characters that the text comparison in
  // the loop relies on.
  std::string final_date = second_mode ? digits(text_to_unsigned_whole(req.item("final-date-2")).to_int() % 100000000, 8)
                                       : std::string(req.item("final-date"));
  std::string_view codes[] = {req.item("cup-1"), req.item("cup-2"), req.item("cup-3"), req.item("cup-4")};
  std::string_view branch = req.item("branch");

  resultados.rec.clear();
  resultados.rec.put(l::FECHA, start);
  // Positions on the date key at the first result on or after the start date. When there is none
  // the request fails here, before the opening line of the list is sent.
  if (!resultados.start(1, Relation::GreaterEqual)) req.fail("KQ-1", "08", "test-results-report");

  req.line("{\"LISTADO\":[");
  while (resultados.next()) {
    const Record& r = resultados.rec;
    std::string_view date = r.get(l::FECHA);
    if (date.find_first_of("/?") != std::string_view::npos) continue;
    // Dates ascend along this key, so the first one past the final date ends the reading. The
    // final date itself is included: with "20240531", a result of that day is kept and one of
    // "20240601" stops the loop.
    if (date > std::string_view(final_date)) break;
    std::string cup(r.get(l::CUP));
    // Both filters apply to the ordinary mode only. A result passes when its code equals one of
    // the four requested, compared over the whole field, and its branch matches or "**" was asked.
    if (!second_mode) {
      bool selected = false;
      for (std::string_view c : codes) selected = selected || c == cup;
      if (!selected) continue;
      if (branch != "**" && branch != r.get(l::SUC)) continue;
    }

    Line v;
    v.fecha = std::string(date);
    v.suc = std::string(r.get(l::SUC));
    v.cl = std::string(r.get(l::CL)) + " ";
    v.comprob = std::string(r.get(l::NRO));
    v.factura = std::string(r.get(l::FACTURA));

    // The first nine bytes of the result record serve twice: they decide which voucher file is
    // opened and are the key read in it. As the file depends on the result, it is opened and
    // closed inside the loop.
    std::string voucher_key(r.bytes(0, 9));
    File facturas(req, rec::FACTURA_SERVICIOS, voucher_file_name(req, voucher_key));
    facturas.error_detail = "SALUD";
    facturas.open_input();
    facturas.rec.clear();
    if (facturas.read_by_key(voucher_key)) {
      v.embarazo = pregnancy(facturas.rec.get(fs::EMBAR_ESTAD));
      v.finalid = std::string(facturas.rec.get(fs::FINALID_ESTAD));
    }
    facturas.close();

    terceros.rec.clear();
    std::string nit = unsigned_image(r.get(l::NIT));
    // An entity missing from the third-party file is shown by its number in place of its name.
    v.entidad = terceros.read_by_key(nit) ? std::string(terceros.rec.get(rec::terceros::NOMBRE)) : nit;
    v.edad = std::string(r.get(l::EDAD));
    v.id = std::string(r.get(l::ID_PACIENTE));
    pacientes.rec.clear();
    if (pacientes.read_by_key(v.id)) {
      v.sexo = std::string(pacientes.rec.get(pa::SEXO));
      v.tip_doc = std::string(pacientes.rec.get(pa::TIPO_ID));
      v.apel1 = std::string(pacientes.rec.get(pa::_1ER_APEL));
      v.apel2 = std::string(pacientes.rec.get(pa::_2DO_APEL));
      v.nom1 = std::string(pacientes.rec.get(pa::_1ER_NOM));
      v.nom2 = std::string(pacientes.rec.get(pa::_2DO_NOM));
      v.nacim = std::string(pacientes.rec.get(pa::NACIM));
    } else {
      // For an unknown patient the four name parts are filled with asterisks, while sex, document
      // type and birth date stay blank; the identifier still comes from the result.
      v.apel1 = v.apel2 = std::string(15, '*');
      v.nom1 = v.nom2 = std::string(12, '*');
    }
    v.cup = cup;
    cups.rec.clear();
    if (cups.read_by_key(cup)) v.descrip = std::string(cups.rec.get(rec::cups::DESCRIP));
    bool plain = without_components(cup);
    // The procedures without components also leave REGISTRO_ESCRITO_LN blank.
    if (!plain) v.registro = std::string(r.get(l::REGISTRO_ESCRITO));

    req.line(record_line(v));
    req.line("\"RESULTADOS_LN\":[");
    // Closes the nested list empty. The comma after the object is right even for the last result,
    // because the blank closing element follows.
    if (plain) {
      req.line("]},");
      continue;
    }
    // All fifteen positions are sent, filled or not, so a value keeps its place in the list; a
    // component code that is not found only blanks its title.
    for (uint32_t n = 1; n <= 15; ++n) {
      componentes.rec.clear();
      std::string name = componentes.read_by_key(r.get(l::componente(n)))
                             ? std::string(componentes.rec.get(rec::componentes_lab::NOMBRE))
                             : std::string();
      JsonElement e;
      e.pair("TITULO_LN", name, 80).pair("RESULTADO_LN", joined_value(r.get(l::valor(n))), 80);
      // Elements 1 to 14 end in a comma; the fifteenth instead closes the nested list and the
      // result object that record_line left open.
      req.line(n < 15 ? e.text(',') : e.closed() + "]},");
    }
  }

  // Every result ends in a comma, so a blank element without one must finish the list to keep it
  // valid JSON. It is sent even when no result was selected, and a reader has to expect it as the
  // last element.
  req.line(record_line(Line{}));
  req.line("\"RESULTADOS_LN\":[] } ]}");
  resultados.close();
  terceros.close();
  pacientes.close();
  cups.close();
  componentes.close();
  req.end_list();
}

// The item names here are the ones work() asks for, so a renamed item must change in both places.
// The record files listed are the six that work() opens, the voucher file included.
const Endpoint kTestResultsReport{
    "test-results-report",
    {kSessionKey, kCompanyDir, kPathPiece, {"start-date", 8}, {"final-date", 8}, {"cup-1", 12}, {"cup-2", 12},
     {"cup-3", 12}, {"cup-4", 12}, {"branch", 2}, {"mode", 1}, {"start-date-2", 8}, {"final-date-2", 8}},
    frames::current({.session_equal = true,
                     .create = ConfigCreate::WriteOnOutput,
                     .missing = missing::kq2_identified(missing::kUsers),
                     .all_slashes = true,
                     .company_record = true,
                     .description_names = true}),
    work,
    {&rec::RESULTADOS_LAB, &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_CUPS,
     &rec::ARCHIVO_COMPONENTES_LAB, &rec::FACTURA_SERVICIOS},
    {answers::kList},
    "Lists the laboratory results of a date range as \"LISTADO\""};
}  // namespace

IPS_MODULE(kTestResultsReport)
