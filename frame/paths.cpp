/*
 * Turns a layout's name into the full name of its data file for one request. path_of tries its
 * rules in a fixed order and the first that fits answers: the notes file, the legacy folders when
 * asked for, the branch file, then the table; what none of them settles gets the company root with
 * an empty relative name. Each rule only chooses a relative name and a root, and the request joins
 * the two through company_name or data_name. The table is constant and shared by all requests.
 * stock_month_folder stands apart and only recognises a path piece.
 */
#include "frame/paths.h"

#include "frame/builds.h"

namespace ips {

// NOTA-CREDITO and ARCHIVO-SUCUR are not listed because their names depend on the options or the
// build, which one fixed row cannot express; path_of settles both before it searches here. A new
// row needs a layout name of its own, since the search stops at the first match.
const std::vector<PathEntry>& path_table() {
  // Built once, on the first call, so the reference handed out stays valid for later requests. A
  // row of three values leaves mid_2021 false and so serves every build.
  static const std::vector<PathEntry> table = {
      {"REGCONT", "\\CONTROL\\KQ-REGCONT.DAT", true},
      {"ARCHIVO-USUARIOS", "\\CONTROL\\KQ-ARCHUSU.DAT", true},
      {"ARCHIVO-CIUDAD", "PROG\\DATOS\\KQ-ARCHCIUD.DAT", false},
      {"ARCHIVO-ENTIDADES", "PROG\\DATOS\\KQ-ARCHENT.DAT", false},
      {"ARCHIVO-OCUPACIONES", "PROG\\DATOS\\KQ-ARCHOCU.DAT", false},
      {"ARCHIVO-COLEGIOS", "PROG\\DATOS\\KQ-COLEG.DAT", false},
      {"ARCHIVO-SERV-HOSP", "PROG\\DATOS\\KQ-SERVHOS.DAT", false},
      {"ARCHIVO-COD-IPS", "PROG\\DATOS\\KQ-CODIP.DAT", false},
      {"ARCHIVO-CUPS", "PROG\\DATOS\\KQ-ARCHCUPS.DAT", false},
      {"ARCHIVO-HORARIO-PROF", "PROG\\DATOS\\KQ-HORAR.DAT", false},
      {"ARCHIVO-ACTIVIDAD", "PROG\\DATOS\\KQARCHACT.DAT", false},
      {"ARCHIVO-RESTRICCION", "PROG\\DATOS\\KQ-ARCHREST.KQ", false},
      {"ARCHIVO-ESPECIALIDAD", "PROG\\DATOS\\KQ-ARCHESP.DAT", false},
      {"ARCHIVO-ESPEC-CUP", "\\PROG\\DATOS\\KQ-ESP-CUP.DAT", false},
      {"ARCHIVO-ENFERMEDAD", "PROG\\DATOS\\KQ-ARCHENF.DAT", false},
      {"ARCHIVO-PAISES-RIPS", "PROG\\DATOS\\KQ-PAIRIP.DAT", false},
      {"ARCHIVO-ATC", "PROG\\DATOS\\KQ-MEDATC.DAT", false},
      {"ARCHIVO-BARRIOS", "PROG\\DATOS\\KQ-BARRIO-P.DAT", false},
      {"ARCHIVO-MOTIVOS-GLOSA", "PROG\\DATOS\\KQ-ARCHMOTG.DAT", false},
      {"ARCHIVO-MACRO-GLOSA", "PROG\\DATOS\\KQ-FOR-MAGLO.DAT", false},
      {"ARCHIVO-NOPOS", "PROG\\DATOS\\KQ-NOPOS.S17", false},
      {"ARCHIVO-TRIAGE", "PROG\\DATOS\\KQ-TRIAG.S17", false},
      {"ARCHIVO-CAMAS-HOSP", "PROG\\DATOS\\KQ-CAMAS.S17", false},
      {"ARCHIVO-FORMULA-IMAG", "PROG\\DATOS\\KQ-IMAGE.DAT", false},
      {"ARCHIVO-FORMULA-LAB", "PROG\\DATOS\\KQ-LABOR.DAT", false},
      {"ARCHIVO-FORMULA-ORD", "PROG\\DATOS\\KQ-ORDMEDIC.DAT", false},
      {"ARCHIVO-FORMULA-CONS", "PROG\\DATOS\\KQ-CONST.DAT", false},
      {"ARCHIVO-CARROS", "PROG\\DATOS\\KQ-CARROS.DAT", false},
      {"HISTORIA-CLINICA", "PROG\\DATOS\\KQ-HCAPER.S17", false},
      {"PEDIDOS-HISTORIA", "PROG\\DATOS\\KQ-PEDID.S17", false},
      {"NOTIFICACION-HISTORIA", "PROG\\DATOS\\KQ-HCNOT.S17", false},
      {"ARCHIVO-VIA-ACCESO", "PROG\\DATOS\\KQ-VIAS.DAT", false},
      {"ARCHIVO-MACRO-EVOL", "PROG\\DATOS\\KQ-MACRO-EV.DAT", false},
      {"ARCHIVO-POS", "PROG\\DATOS\\KQ-FARMA.DAT", false},
      {"ARCHIVO-CORRESPON", "PROG\\DATOS\\KQ-CORRES.DAT", false},
      {"DOCUMENTOS-HISTORIA", "PROG\\DATOS\\KQ-HCDOC.S17", false},
      {"ARCHIVO-INTERCONSULTA", "\\PROG\\DATOS\\INTCONS2014.S17", false},
      {"FACTURA-SERVICIOS", "\\CONTROL\\KQ-FACSA.DAT", true},
      {"ARCHIVO-NUMERACION", "\\CONTROL\\KQ-NUMER.DAT", true},
      {"ARCHIVO-TARIFAS", "\\CONTROL\\KQ-ARCHTAR.DAT", true},
      {"ARCHIVO-COSTO", "\\CONTROL\\KQ-ARCHCOS.DAT", true},
      {"ARCHIVO-DIVISION", "\\CONTROL\\KQ-DIVIS.DAT", true},
      {"ARCHIVO-PREFIJOS", "\\CONTROL\\KQ-ARCHPREF.DAT", true},
      {"ARCHIVO-CONT-CAP", "\\CONTROL\\KQ-CONTR.DAT", true},
      {"ARCHIVO-MAESTROS", "\\CONTROL\\KQ-ARCHMAE.DAT", true},
      {"CARTERA-MEDICOS", "\\CONTROL\\KQ-MEDIC.DAT", true},
      {"ARCHIVO-PROFESIONALES", "\\CONTROL\\KQ-ARCHPROF.DAT", true},
      {"EXTENSION-PROFESIONALES", "\\CONTROL\\KQ-ARCHPROF2.DAT", true},
      {"ARCHIVO-GLOSAS", "\\CONTROL\\KQ-AR-GLOSA.DAT", true},
      {"DETALLE-GLOSAS", "\\CONTROL\\KQ-AR-GLOSA2.DAT", true},
      {"ARCHIVO-TABLAS", "\\CONTROL\\KQ-TABLA.DAT", true},
      {"ARCHIVO-GR-SER", "\\CONTROL\\KQ-GRUPOSER.DAT", true},
      {"ARCHIVO-FURIPS", "\\CONTROL\\KQ-FURIP.DAT", true},
      {"MAESTRO-ARTICULOS", "\\CONTROL\\KQ-MAESART.DAT", true},
      {"ARCHIVO-UNID-SERV", "\\CONTROL\\KQ-UNSER.DAT", true},
      {"ARCHIVO-ENVIOS", "\\CONTROL\\KQ-ARCH-ENV.DAT", true},
      {"ARCHIVO-ZONAS", "\\CONTROL\\KQ-ARCHZONA.DAT", true},
      {"CORRESPONSALIA-NUM", "\\CONTROL\\KQ-CORRES-NUM.DAT", true},
      {"ARCHIVO-NACIMIENTOS", "\\CONTROL\\KQ-NACIM.DAT", true},
      {"RESULTADOS-LAB", "\\CONTROL\\KQ-RESLAB.DAT", true},
      {"ARCHIVO-USO", "\\CONTROL\\KQ-ARCHUSO.DAT", true},
      {"ARCHIVO-FIRMA", "\\CONTROL\\KQ-ARCHFIRM.DAT", true},
      {"TABLA-MEDICAMENTOS", "\\CONTROL\\KQ-TABMED.DAT", true},
      {"ARCHIVO-ENTREGAS", "\\CONTROL\\KQ-ENTREG.DAT", true},
      {"ARCHIVO-LOTE-FARM", "\\CONTROL\\KQ-LOTEF.DAT", true},
      {"ARCHIVO-GRUPOS", "\\CONTROL\\KQ-GRUPOINV.DAT", true},
      {"ARCHIVO-PLAN-PRE", "\\PRE\\KQ-PLANPRE.DAT", true},
      {"ARCHIVO-ETNIAS", "\\CONTROL\\KQ-ETNIAS.DAT", true},
      {"ARCHIVO-CARTERA-NIIF", "\\CONTROL\\KQ-CARTNIIF.DAT", true},
      {"ARCHIVO-GR-CAP", "\\CONTROL\\KQ-GRUPOCAP.DAT", true},
      {"ARCHIVO-LOTES", "\\CONTROL\\KQ-ARCHLOTE.DAT", true},
      {"ARCHIVO-LIMI-CUP", "\\CONTROL\\KQ-LIMICUP.DAT", true},
      {"ARCHIVO-NOMBRE-TAR", "\\CONTROL\\KQ-GRUPOTAR.DAT", true},
      {"ARCHIVO-ESTADOS", "\\CONTROL\\KQ-ESTADOS.DAT", true},
      {"ARCHIVO-LOCALIZACION", "\\CONTROL\\KQ-ALMAC.DAT", true},
      {"ARCHIVO-AUTORIZACION", "\\CONTROL\\KQ-SOAUT.DAT", true},
      {"ARCHIVO-ORDEN-SALIDA", "\\CONTROL\\KQ-SALID.DAT", true},
      {"ARCHIVO-ENVIO-FURIPS", "\\CONTROL\\KQ-ENV-FURIP.DAT", true},
      {"ARCHIVO-PAQUETE-INTEG", "\\CONTROL\\KQ-PAQUE.DAT", true},
      {"ARCHIVO-CLASIPACI", "\\CONTROL\\KQ-CLASPACI.DAT", true},
      // The frames built from mid-2021 on.
      {"PATOLOGIAS-CRONICAS", "PROG\\DATOS\\KQ-CRONI.DAT", false, true},
      {"ARCHIVO-SISVAN", "PROG\\DATOS\\KQ-SISVAN.DAT", false, true},
      {"TABLAS-OMS", "PROG\\DATOS\\KQ-TABOMS.DAT", false, true},
      {"ARCHIVO-ERRORFORM", "PROG\\DATOS\\KQ-ERRFORMU.DAT", false, true},
      {"HISTORIA-ODONTOLOGIA", "\\PROG\\DATOS\\KQ-HISOD.S17", false, true},
      {"EVOLUCION-ODONTOLOGIA", "\\PROG\\DATOS\\KQ-ODEVO.S17", false, true},
      {"ARCHIVO-DEVOLNUM", "\\CONTROL\\KQ-DEVOLNUM.DAT", true, true},
      {"ARCHIVO-PAQUETE-INTEGRAL", "\\CONTROL\\KQ-PAQUETEINT.DAT", true, true},
      {"ARCHIVO-HORARIOS-ESP-PROFE", "\\CONTROL\\KQ-HORARESP.DAT", true, true},
      {"ARCHIVO-FIRMA1", "\\CONTROL\\KQ-ARCHFIRM1.DAT", true, true},
      {"ARCHIVO-NOMBRE-COMU", "\\CONTROL\\KQ-GRUPOCOMU.DAT", true, true},
      {"ARCHIVO-NOMBRE-RESGUARDO", "\\CONTROL\\KQ-GRUPORESGU.DAT", true, true},
  };
  return table;
}

namespace {
// One file's place in the old folders. There is no root flag as in PathEntry: path_of joins each
// of these to the data root, so a file under the company root needs its own test there.
struct LegacyEntry {
  const char* layout;
  const char* relative;
};
// The legacy-folder step: these files are read from the old data folders.
const LegacyEntry kLegacy[] = {
    {"HISTORIA-CLINICA", "\\ANTIGUOS\\HC\\DATOS\\KQ-HCAPER.S17"},
    {"ARCHIVO-ENFERMEDAD", "\\ANTIGUOS\\DATOS\\ARCHENF.DAT"},
    {"ARCHIVO-ENTIDADES", "\\ANTIGUOS\\DATOS\\ARCHENT.DAT"},
    {"ARCHIVO-ESPECIALIDAD", "\\ANTIGUOS\\DATOS\\ARCHESP.DAT"},
    {"ARCHIVO-CIUDAD", "\\ANTIGUOS\\DATOS\\ARCHCIUD.DAT"},
    {"HISTORIA-ODONTOLOGIA", "\\ANTIGUOS\\HC\\DATOS\\KQ-HISOD.S17"},
};
}  // namespace

// The order of the tests matters: the special layouts and the legacy names must be settled before
// the table, which holds ordinary names for several of the same layouts.
NameField path_of(const Request& req, std::string_view layout, const PathOptions& options) {
  // Decided by note_kind alone, ahead of the legacy step, so legacy_folder changes nothing for
  // notes. The default kind 0, like any value but 1 and 2, names no file.
  if (layout == "NOTA-CREDITO") {
    if (options.note_kind == 1) return req.company_name("\\CONTROL\\KQ-NOTADEBITO.DAT");
    if (options.note_kind == 2) return req.company_name("\\CONTROL\\KQ-NOTACREDITO.DAT");
    return req.company_name("");
  }
  // A layout without a legacy name falls through to the ordinary rules below, so the option can be
  // set for any layout. With it, HISTORIA-CLINICA gives "\ANTIGUOS\HC\DATOS\KQ-HCAPER.S17";
  // without it, the table's "PROG\DATOS\KQ-HCAPER.S17".
  if (options.legacy_folder) {
    // Kept out of kLegacy because this one stays under the company root.
    if (layout == "ARCHIVO-PROFESIONALES") return req.company_name("\\CONTROL\\ARCHPROF.DAT");
    // These names are returned without a look at the build, so HISTORIA-ODONTOLOGIA is answered
    // here even for a build that its mid_2021 row in the table would turn away.
    for (const LegacyEntry& e : kLegacy)
      if (layout == e.layout) return req.data_name(e.relative);
  }
  // Older frames keep the branch file under the data root; the frames from
  // mid-2021 on under the company root.
  if (layout == "ARCHIVO-SUCUR")
    return req.build().mid_2021 ? req.company_name("\\CONTROL\\KQ-SUCUR.DAT") : req.data_name("PROG\\DATOS\\KQ-SUCUR.DAT");
  // A plain scan in table order, comparing whole names with case: "ARCHIVO-FIRMA" does not match
  // the row "ARCHIVO-FIRMA1".
  for (const PathEntry& e : path_table()) {
    if (layout != e.layout) continue;
    // Leaves the loop instead of going on: the name is found but this build does not have it, so
    // it ends like an unknown layout.
    if (e.mid_2021 && !req.build().mid_2021) break;
    return e.company ? req.company_name(e.relative) : req.data_name(e.relative);
  }
  // Two ways lead here: a layout with no row, and a mid-2021 row asked for by an older build. The
  // caller gets a name either way and no separate sign that the lookup failed.
  return req.company_name("");
}

// Compares all nine characters, blanks included and capitals only, so the piece must come at its
// full width: "/ENE/" followed by four blanks passes, while a trimmed "/ENE/", "/ene/" or "\ENE\"
// does not.
bool stock_month_folder(std::string_view piece) {
  for (std::string_view month : {"/ENE/    ", "/FEB/    ", "/MAR/    ", "/ABR/    ", "/MAY/    ", "/JUN/    ",
                                 "/JUL/    ", "/AGO/    ", "/SEP/    ", "/OCT/    ", "/NOV/    ", "/DIC/    "})
    if (piece == month) return true;
  return false;
}

}  // namespace ips
