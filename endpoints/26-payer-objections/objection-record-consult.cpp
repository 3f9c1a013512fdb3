// The consult of objection-record-save (action "1"): the objection of the
// posted key as one document "GLOSA" of 701 lines, whatever the record holds:
// the header with the payer's, the patient's and the responsible party's
// names, twenty reason lines of eight state entries, each entry with its
// detail text, the two accounting lists and the five state totals.  Every
// value goes out at its fixed width through the JSON value rule; amounts are
// edited without sign.
#include "endpoints/26-payer-objections/objection-record.h"
#include "frame/json.h"
#include "records/archivo-glosas.h"
#include "records/archivo-motivos-glosa.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-terceros.h"
#include "records/detalle-glosas.h"

namespace ips::objections {

namespace g = rec::glosas;

std::string detail_key(std::string_view llave, int line, int entry) {
  return fit(llave, 10) + digits(line, 2) + digits(entry, 1);
}

// Zero leaves before the edit and gives 18 blanks. Otherwise the picture holds twelve whole digits
// and two decimals: 1234567.5 and -1234567.5 both give "1,234,567.50" behind six blanks.
std::string edited_amount(const Decimal& value) {
  if (value.is_zero()) return std::string(18, ' ');
  return edit(value.abs(), "ZZZ,ZZZ,ZZZ,ZZZ.ZZ");
}

namespace {

std::string amount(const Record& r, const Field& f) { return edited_amount(r.num(f)); }

// The name at `field` of the record `key` names, or `missing`.
std::string name_of(File& file, std::string_view key, const Field& field, std::string_view missing) {
  // Only a failed read gives `missing`; a record found with a blank name gives blanks.
  if (!file.read_by_key(key)) return fit(missing, 50);
  return fit(file.rec.get(field), 50);
}

std::string header(const Record& r, File& patients, File& third_parties) {
  std::string patient = name_of(patients, r.get(g::PACIENTE), rec::pacientes::NOMBRE, "");
  // Payer and responsible party are read through the same file and share its record area, so the
  // payer's name has to be copied out before the second read replaces it.
  std::string payer = name_of(third_parties, r.get(g::NIT), rec::terceros::NOMBRE, "");
  std::string responsible = name_of(third_parties, r.get(g::RESPONSABLE), rec::terceros::NOMBRE, "NO EXISTE TERCERO");
  JsonElement e;
  e.pair("LLAVE", r, g::LLAVE).pair("NIT", r, g::NIT).pair("CTA", r, g::CTA).pair("PACIENTE", r, g::PACIENTE);
  e.pair("FECHA", r, g::FECHA).pair("RADICACION", r, g::RADICACION).pair("FECHARECEP", r, g::FECHARECEP);
  e.pair("ESTADO", r, g::ESTADO).pair("FECHARESP2", r, g::FECHARESP2).pair("FECHADEFIN", r, g::FECHADEFIN);
  e.pair("RECOBRO", amount(r, g::RECOBRO), 18).pair("RESPONSABLE", r, g::RESPONSABLE);
  e.pair("LEVANTA", r, g::LEVANTA).pair("FECHALEVANTA", r, g::FECHALEVANTA).pair("NRORADIC", r, g::NRORADIC);
  e.pair("FECHARADIC", r, g::FECHARADIC).pair("OPERRADIC", r, g::OPERRADIC).pair("FECHAGRAB", r, g::FECHAGRAB);
  e.pair("OPERCRE", r, g::OPERCRE).pair("FECHACRE", r, g::FECHACRE).pair("OPERMOD", r, g::OPERMOD);
  e.pair("FECHAMOD", r, g::FECHAMOD);
  e.pair("DESCRIP_NIT", payer, 50).pair("DESCRIP_PAC", patient, 50).pair("DESCRIP_RES", responsible, 50);
  // The object stays open here with its "TABLA" array begun; the tables that `consult` sends later
  // are members of this same object.
  e.literal(",\"TABLA\":[ ");
  return e.pairs();
}

std::string reason_line(const Record& r, int n, File& reasons) {
  std::string description(40, ' ');
  // A reason code the catalogue lacks is no error: the description stays at its 40 blanks.
  if (reasons.read_by_key(r.get(g::MOTIVO(n)))) description = reasons.rec.str(rec::motivos_glosa::DESCRIPCION);
  JsonElement e;
  // Two blanks go before the code, which leaves three of the five positions for it.
  e.pair("REFER", r, g::REFER(n)).pair("MOTIVO", "  " + r.str(g::MOTIVO(n)), 5);
  e.pair("DESCRIP_MOTIVO", description, 40).pair("CODRESP", r.get(g::CODRESP(n)), 40);
  e.literal(",\"TABESTAD\":[ ");
  return e.pairs();
}

std::string state_entry(const Record& r, int n, int m) {
  JsonElement e;
  e.pair("FECHARESP", r, g::FECHARESP(n, m)).pair("VLRGLOSA", amount(r, g::VLRGLOSA(n, m)), 18);
  e.pair("VLRACEPT", amount(r, g::VLRACEPT(n, m)), 18).pair("VLRRESPU", amount(r, g::VLRRESPU(n, m)), 18);
  // Left open for the one detail string, after which `consult` sends the closing "]}".
  e.literal(",\"DETALLES\":[");
  return e.pairs();
}

// The detail text of line n, entry m: 1000 characters, blank without a record.
std::string detail_text(File& details, std::string_view llave, int n, int m) {
  if (!details.read_by_key(detail_key(llave, n, m))) return std::string(1000, ' ');
  // Raw bytes are taken from where TEXTO starts, so the length is 1000 whatever the field's own
  // width; the save fits the text it stores there to 900.
  return std::string(details.rec.bytes(rec::detalle_glosas::TEXTO.offset, 1000));
}

}  // namespace

void consult(Request& req) {
  File objections(req, rec::ARCHIVO_GLOSAS, req.company_name(rec::ARCHIVO_GLOSAS.default_name));
  File details(req, rec::DETALLE_GLOSAS, req.company_name(rec::DETALLE_GLOSAS.default_name));
  File patients(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  File third_parties(req, rec::ARCHIVO_TERCEROS, req.third_party_name());
  File reasons(req, rec::ARCHIVO_MOTIVOS_GLOSA, req.data_name(rec::ARCHIVO_MOTIVOS_GLOSA.default_name));
  for (File* f : {&objections, &details, &patients, &third_parties, &reasons}) f->open_input();

  const std::string llave(req.item("llave"));
  // The key is tested before the first line goes out, so an unknown objection gets its refusal
  // without a half-sent document before it.
  if (!objections.read_by_key(llave)) req.fail_kq1("01");
  // `r` refers to the record area of `objections`, so nothing below may read that file again; the
  // lookups go through the other four.
  const Record& r = objections.rec;

  req.line("{\"GLOSA\":[");
  req.line(header(r, patients, third_parties));
  // Lines are sent even when blank, which keeps the count fixed. A reason line takes 33: its own,
  // three for each of eight entries, seven commas and the closing one. Twenty make 660; the two
  // before them and the 39 after them give 701.
  for (int n = 1; n <= g::kScreenLines; ++n) {
    req.line(reason_line(r, n, reasons));
    for (int m = 1; m <= g::kStates; ++m) {
      req.line(state_entry(r, n, m));
      // The detail is a bare array element without a name, so its quotes are added by hand around
      // the escaped text.
      req.line("\"" + json_text(detail_text(details, r.get(g::LLAVE), n, m)) + "\"");
      req.line("]}");
      if (m < g::kStates) req.line(",");
    }
    req.line(n < g::kScreenLines ? "]}," : "]}");
  }
  req.line("],\"TABLACONTAB\":[");
  for (int k = 1; k <= g::kAccounting; ++k) {
    JsonElement e;
    e.pair("CTACONTAB", r, g::CTACONTAB(k)).pair("COSTO", r, g::COSTO(k));
    e.pair("VLRCONTAB", amount(r, g::VLRCONTAB(k)), 18);
    // The last element ends in a blank instead of a comma, which keeps the array valid.
    req.line(e.text(k < g::kAccounting ? ',' : ' '));
  }
  req.line("],\"TABLACONTAB2\":[");
  for (int k = 1; k <= g::kAccounting; ++k) {
    JsonElement e;
    // The second table repeats the name "VLRCONTAB", though its values come from VLRCONTAB2; the
    // array around it tells the two apart.
    e.pair("VLRCONTAB", amount(r, g::VLRCONTAB2(k)), 18);
    req.line(e.text(k < g::kAccounting ? ',' : ' '));
  }
  req.line("],\"TABLAVALORESGLO\":[");
  for (int m = 1; m <= g::kTotals; ++m) {
    JsonElement e;
    e.pair("TOTGLOSA", amount(r, g::TOTGLOSA(m)), 18).pair("TOTACEPT", amount(r, g::TOTACEPT(m)), 18);
    e.pair("TOTRESPU", amount(r, g::TOTRESPU(m)), 18);
    req.line(e.text(m < g::kTotals ? ',' : ' '));
  }
  // Closes, in order, the totals array, the header's object, the "GLOSA" array and the document.
  req.line("]}]}");
  for (File* f : {&objections, &details, &third_parties, &patients, &reasons}) f->close();
}

}  // namespace ips::objections
