// account-number-detail: one numbering record (patient account or invoice
// header) in full as the list "NUMER19" of one object: its stored fields,
// what its codes name in thirteen masters, three amounts of its value
// tables (TOTAL_NUM, VLRTOTALABON, SALDO_NETO), then its value, payment and
// code tables entry by entry.  Every answer line loses its NUL bytes and
// backslashes and goes through KQ-LETTER; stored values go out by the JSON
// value rule.  A missing key answers the line "01" in not-found mode "7",
// else the error "KQ-1" / "01".  Reads only.
//
// A master that has no record for a code answers blanks (or the code where
// the screen shows it), never the fields of another record; the triage
// answered is the patient's latest (the highest triage key of the patient).
#include <string>
#include <string_view>

#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-cod-ips.h"
#include "records/archivo-costo.h"
#include "records/archivo-division.h"
#include "records/archivo-entidades.h"
#include "records/archivo-estados.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-serv-hosp.h"
#include "records/archivo-sucur.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/archivo-triage.h"
#include "records/archivo-zonas.h"
#include "routines/words/kq-letter-accented-letters-to-latin1.h"

namespace {
using namespace ips;
namespace n = rec::numeracion;
namespace p = rec::pacientes;
namespace t = rec::terceros;

// Handed to JsonList as its convert hook in both openings made by work, so the found and the
// not-found answer follow the same rule. The code that builds lines, send_tables included, never
// has to call it.
void line_rule(std::string& line) { routines::convert_answer_line_in_place(line); }

// ---- value forms ------------------------------------------------------------

// A digit field as stored, its last character made a plain digit.
std::string digits_of(const Record& r, const Field& f) { return unsigned_image(r.get(f)); }
// A signed whole number right-aligned without sign; blank when zero.
std::string integer_edit(const Decimal& v, size_t width) {
  // The width goes into the edit picture, so 9 gives "Z(9)". The sign is dropped by abs() first:
  // -1250 at width 9 comes out as five blanks and "1250", the same as +1250.
  return edit(v.abs(), "Z(" + std::to_string(width) + ")");
}
// Twelve integer positions, "." and two decimals, no sign; blank when zero.
std::string decimal_edit(const Decimal& v) { return edited_amount(v, 12); }
// Gives exactly one character in every case, because the callers count on it for their fixed width
// of 16. Zero is tested before the sign, so a zero amount never shows "-".
std::string sign_of(const Decimal& v) { return v.is_zero() ? " " : v.negative() ? "-" : " "; }
// 12 positions, the point and two decimals make 15 characters, and the sign makes the 16 that the
// payment and value pairs declare. For example, -1250.5 becomes eight blanks and "1250.50-".
std::string trailing_sign_edit(const Decimal& v) { return decimal_edit(v) + sign_of(v); }
// Same 16 characters with the sign at the far left, before the padding: -1250.5 becomes "-", eight
// blanks and "1250.50". SALDO_NETO uses this form, while the tables and VLRTOTALABON use the
// trailing one.
std::string leading_sign_edit(const Decimal& v) { return sign_of(v) + decimal_edit(v); }

// ---- what the masters name ----------------------------------------------------

struct Patient {
  // patient_of fills these by position in braced returns, so a field added or moved here must be
  // moved in all three of them. They are owned strings, not views into the record area of the
  // patient file.
  std::string name, birth, id_type, affiliation, address, entity, sex, city;
};

// Has three outcomes: a reserved low identification, an identification with no record, and a
// patient on file. The first two differ in which fields stay empty, and work later uses that to
// decide which masters to read.
Patient patient_of(File& pacientes, const Record& h) {
  const std::string_view id = h.get(n::IDPAC_NUM);
  // A text comparison, right for identifications of equal width; a blank one also sorts below the
  // limit because a blank precedes "0". The name then comes from the account itself, and the city
  // is "00000", not empty, so the city lookup still runs.
  if (id.compare("000000000000001") <= 0) return {h.str(n::PACIENTE_NUM), "00000000", "", "", "", "", "", "00000"};
  // With no record, the identification stands in for the name: 15 characters and 25 blanks fill
  // the 40 of PACIENTE_NUM. City and entity stay empty, which makes work skip both of their
  // lookups.
  if (!pacientes.read_by_key(id)) return {std::string(id) + std::string(25, ' '), "", "", "", "", "", "", ""};
  const Record& r = pacientes.rec;
  return {std::string(r.get(p::NOMBRE).substr(0, 40)), r.str(p::NACIM), r.str(p::TIPO_ID), r.str(p::NRO_AFIL),
          r.str(p::DIRECC), r.str(p::EPS), r.str(p::SEXO), r.str(p::CIUDAD)};
}

// Filled by position like Patient. The flag is kept apart from the texts so that a third party on
// file with blank fields is not taken for a missing one.
struct Payer {
  std::string zone, address, phone, check_digit, city;
  bool found = false;
};

// A miss returns empty texts and found = false; work then reads neither the city nor the zone
// master for the payer. The values are copied out because work reads terceros again for the
// authorising code, which replaces this record.
Payer payer_of(File& terceros, const Record& h) {
  if (!terceros.read_by_key(h.get(n::NIT_NUM))) return {};
  const Record& r = terceros.rec;
  return {r.str(t::ZONA), std::string(r.get(t::DIRECCION).substr(0, 20)), r.str(t::TELEFONO), r.str(t::DV),
          r.str(t::CIUDAD), true};
}

// The text of `f` in the record of `key`, or `missing` when none has it.
std::string named(File& master, std::string_view key, const Field& f, std::string_view missing = "") {
  // The record area is touched only after a successful read, so a failed lookup cannot answer text
  // left there by an earlier one. That matters for ciudad and terceros, which are read several
  // times for one account.
  return master.read_by_key(key) ? master.rec.str(f) : std::string(missing);
}
std::string city_name(File& ciudad, std::string_view code) {
  // An empty code is what patient_of gives for a patient with no record; no read is made for it.
  return code.empty() ? "" : named(ciudad, code, rec::ciudad::NOMBRE);
}

// The account recorded on the patient's latest triage (the highest triage key
// among the patient's records); blank when the patient has none.
std::string latest_triage(File& triage, std::string_view patient) {
  // Without this test a blank identification could match triage records that carry no patient, and
  // one of their accounts would be answered for this one.
  if (is_blank(patient)) return "";
  Record& r = triage.rec;
  r.clear();
  r.put(rec::triage::PATIENT_IDENTIFIER, patient);
  std::string key, account;
  // Positions on key 1 at the patient's first record. The key field must be put into the cleared
  // record before this call, since start takes its value from there.
  if (!triage.start(1, Relation::Equal)) return "";
  // next() runs on past the patient's group, so the identification is compared on every record and
  // the walk ends at the first different one.
  while (triage.next() && r.get(rec::triage::PATIENT_IDENTIFIER) == patient) {
    // Walk order is not trusted to be triage key order, so the highest key so far is remembered.
    // With keys 4, 9 and 7 met in that order, the account of 9 is kept. The first record always
    // passes because the remembered key starts empty.
    if (r.get(rec::triage::KEY) < std::string_view(key)) continue;
    // Copied, not viewed: the next read overwrites the record area that r refers to.
    key = r.str(rec::triage::KEY);
    account = r.str(rec::triage::ACCOUNT_KEY);
  }
  return account;
}

// ---- the amounts --------------------------------------------------------------

Decimal values(const Record& h, int last) {
  // Adds entries 1 to `last`, each with its own sign. The caller chooses the range: ten entries
  // for TOTAL_NUM, four for the balance.
  Decimal sum;
  for (int i = 1; i <= last; ++i) sum = sum + h.num(n::VLR_FACT(i));
  return sum;
}
Decimal payments(const Record& h) {
  Decimal sum;
  // Payments keep their stored sign in the sum, so one stored as negative lowers it. Both the
  // balance and VLRTOTALABON rely on this.
  for (int i = 1; i <= 10; ++i) sum = sum + h.num(n::VLR_ABON(i));
  return sum;
}

// ---- the lines ------------------------------------------------------------------

// A line of pairs: `"KEY":` and its blanks, then the value at its width.
class Line {
 public:
  // One JSON object is spread over six answer lines. The first is built with true and starts the
  // object; the other five use false and go on with it. A second true would start a new object in
  // the middle of the first.
  explicit Line(bool opens) : e_(opens ? JsonElement() : JsonElement::continued()) {}
  // Returns the line itself so that pairs can be chained as repeated calls; they come out in call
  // order. `blanks` is the spacing after the colon and `width` the size of the value in the
  // answer, which need not be the stored field's.
  Line& operator()(std::string_view key, size_t blanks, std::string_view value, size_t width) {
    e_.pair(key, value, width, {.after_colon = blanks});
    return *this;
  }
  // For values sent as stored: the answer width is the field's own width, so it follows any change
  // of the record layout.
  Line& operator()(std::string_view key, size_t blanks, const Record& r, const Field& f) {
    return (*this)(key, blanks, r.get(f), f.width);
  }
  // The object is left open here. Callers pass "," when another line of pairs follows and "" on
  // the last one, because the tables bring their own leading comma.
  std::string text(std::string_view closing) const { return e_.pairs() + std::string(closing); }

 private:
  JsonElement e_;
};

// Finishes the object begun by the header lines, so it must run once and last. Each table opens
// with a comma that separates it from what was sent before.
void send_tables(JsonList& list, const Record& h) {
  list.send(",\"TABLA_FACT\":[");
  for (int i = 1; i <= n::kValueEntries; ++i) {
    JsonElement e;
    e.pair("FECHA_FACT", h, n::FECHA_FACT(i)).pair("VLR_FACT", trailing_sign_edit(h.num(n::VLR_FACT(i))), 16);
    // Every real entry ends in a comma, the last included. The blank element sent after the loop
    // ends without one and so closes the array properly; a reader therefore gets one element more
    // than the table holds. The next two tables work the same way.
    list.send(e.text(','));
  }
  list.send(JsonElement().pair("FECHA_FACT", "", 6).pair("VLR_FACT", "", 16).text(' '));
  list.send("]");
  list.send(",\"TABLA_ABON\":[");
  for (int i = 1; i <= n::kPayments; ++i) {
    JsonElement e;
    e.pair("FECHA_ABON", h, n::FECHA_ABON(i))
        .pair("SECU_ABON", h, n::SECU_ABON(i))
        .pair("VLR_ABON", trailing_sign_edit(h.num(n::VLR_ABON(i))), 16);
    list.send(e.text(','));
  }
  // The blank element repeats the keys and widths of the entries above, 8, 11 and 16, so it has
  // the same shape. Changing a width in the loop means changing it here too.
  list.send(JsonElement().pair("FECHA_ABON", "", 8).pair("SECU_ABON", "", 11).pair("VLR_ABON", "", 16).text(' '));
  list.send("]");
  list.send(",\"TABLA_NUM2\":[");
  for (int i = 1; i <= n::kCodeEntries; ++i) {
    JsonElement e;
    // The leading blanks are part of the value and count in its width: 4 of the 54 leave 50 for
    // the first code, 2 of the 47 leave 45 for the second.
    e.pair("CODIC1", "    " + h.str(n::CODIC1_NUM(i)), 54).pair("CODIC2", "  " + h.str(n::CODIC2_NUM(i)), 47);
    list.send(e.text(','));
  }
  list.send(JsonElement().pair("CODIC1", "", 54).pair("CODIC2", "", 47).text(' '));
  list.send("]");
  list.send(",\"TABLA_ABONSECU\":[");
  // This table takes nothing from the record: its one blank element is the whole content.
  list.send(JsonElement().pair("SECU", "", 9).pair("DETALLE", "", 50).text(' '));
  list.send("]");
  // Closes, in order, the account object, the "NUMER19" list and the outer object opened in work.
  list.send("}]}");
}

void work(Request& req) {
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  File tarifas(req, rec::ARCHIVO_TARIFAS, req.company_name(rec::ARCHIVO_TARIFAS.default_name));
  File serv_hosp(req, rec::ARCHIVO_SERV_HOSP, req.data_name(rec::ARCHIVO_SERV_HOSP.default_name));
  File costo(req, rec::ARCHIVO_COSTO, req.company_name(rec::ARCHIVO_COSTO.default_name));
  File division(req, rec::ARCHIVO_DIVISION, req.company_name(rec::ARCHIVO_DIVISION.default_name));
  File cod_ips(req, rec::ARCHIVO_COD_IPS, req.data_name(rec::ARCHIVO_COD_IPS.default_name));
  File ciudad(req, rec::ARCHIVO_CIUDAD, req.data_name(rec::ARCHIVO_CIUDAD.default_name));
  File terceros(req, rec::ARCHIVO_TERCEROS, req.third_party_name());
  File pacientes(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  // Built by hand from the server name, a backslash and the default file name, unlike the other
  // files, whose names come whole from a request helper.
  NameField triage_name = req.server_name();
  triage_name.append("\\" + std::string(rec::ARCHIVO_TRIAGE.default_name));
  File triage(req, rec::ARCHIVO_TRIAGE, triage_name);
  File sucur(req, rec::ARCHIVO_SUCUR, req.company_name(rec::ARCHIVO_SUCUR.default_name));
  File estados(req, rec::ARCHIVO_ESTADOS, req.company_name(rec::ARCHIVO_ESTADOS.default_name));
  File zonas(req, rec::ARCHIVO_ZONAS, req.company_name(rec::ARCHIVO_ZONAS.default_name));
  File entidades(req, rec::ARCHIVO_ENTIDADES, req.data_name(rec::ARCHIVO_ENTIDADES.default_name));
  // All fourteen files are opened before the account is looked up. The same list is repeated for
  // closing on the not-found path and at the end, so a new file must be added to all three.
  for (File* f : {&numeracion, &tarifas, &serv_hosp, &costo, &division, &cod_ips, &ciudad, &terceros, &pacientes,
                  &triage, &sucur, &estados, &zonas, &entidades})
    f->open_input();

  if (!numeracion.read_by_key(req.item("account"))) {
    // Any mode but "7" ends the request here through the error. Only mode "7" goes on to close the
    // files and answer the single line "01".
    if (req.item("not-found-mode") != "7") req.fail_kq1("01");
    for (File* f : {&numeracion, &tarifas, &serv_hosp, &costo, &division, &cod_ips, &ciudad, &terceros, &pacientes,
                    &triage, &sucur, &estados, &zonas, &entidades})
      f->close();
    JsonList::opened_with(req, "\"01\"", {.convert = line_rule});
    req.end_list();
    return;
  }
  // A reference to the file's record area, not a copy. Every later line reads through it, so
  // numeracion must not be read again before the tables are sent.
  const Record& h = numeracion.rec;
  JsonList list = JsonList::opened_with(req, "{\"NUMER19\":[", {.convert = line_rule});

  // Patient and payer are gathered before the header lines because the first one already needs the
  // patient's name, the birth date and the payer's city.
  const Patient patient = patient_of(pacientes, h);
  const std::string patient_city = city_name(ciudad, patient.city);
  const Payer payer = payer_of(terceros, h);
  const std::string payer_city = payer.found ? city_name(ciudad, payer.city) : "";

  std::string radicado = h.str(n::RADIC_NUM);
  // A line break inside the value would split the answer line. Each is replaced by one blank,
  // which keeps the length, and this comes before unsigned_image so that the last character is
  // already clean when it is converted.
  for (char& c : radicado)
    if (c == '\r' || c == '\n') c = ' ';
  // The answer keys are fixed names and do not always match the field: ANEXOS_NUM carries
  // OBSERV2_NUM. The name and birth date come from patient_of, so they may be its substitutes.
  list.send(Line(true)("LLAVE_NUM", 0, h, n::LLAVE_NUM)("SUCUR_NUM", 1, h, n::SUCUR_NUM)(
                "CONVENIO_NUM", 0, h, n::CONVENIO_NUM)("ESTADO_NUM", 2, h, n::ESTADO_NUM)(
                "NIT_NUM", 0, digits_of(h, n::NIT_NUM), 10)("DESCRIP_NUM", 1, h, n::DESCRIP_NUM)(
                "PACIENTE_NUM", 0, patient.name, 40)("IDPAC_NUM", 0, h, n::IDPAC_NUM)("HAB_NUM", 0, h, n::HAB_NUM)(
                "CLASIF_NUM", 0, digits_of(h, n::CLASIF_NUM), 1)("FECHA_ING", 0, h, n::FECHA_ING)(
                "FECHA_RET", 0, h, n::FECHA_RET)("FECHA_PRE", 0, h, n::FECHA_PRE)("OBSERV_NUM", 0, h, n::OBSERV_NUM)(
                "ANEXOS_NUM", 0, h, n::OBSERV2_NUM)("NROHIST_NUM", 1, h, n::NROHIST_NUM)(
                "RADIC_NUM", 3, unsigned_image(radicado), 5)("ESTCOB_NUM", 2, digits_of(h, n::ESTCOB_NUM), 2)(
                "COSTO_NUM", 3, h, n::COSTO_NUM)("SERVIC_NUM", 2, h.get(n::SERVIC_NUM), 4)(
                "DIVISION_NUM", 0, h.get(n::DIVISION_NUM), 4)("NACIPACI_NUM", 0, patient.birth, 8)(
                "CIUDAD_TER", 0, payer_city, 20)
                .text(","));
  // Two number forms are mixed here. GLOSADISC_NUM is edited, so zero gives nine blanks, while
  // neighbours through digits_of keep their stored zeros. DETCARTERA_NUM is taken from TEXTO_853.
  list.send(Line(false)("HORAING_NUM", 1, h, n::HORAING_NUM)("DIASEST_NUM", 1, digits_of(h, n::DIASEST_NUM), 3)(
                "DIASING_NUM", 1, h, n::DIASING_NUM)("DIASSAL_NUM", 1, h, n::DIASSAL_NUM)(
                "ESTADSAL_NUM", 0, digits_of(h, n::ESTADSAL_NUM), 1)("REMITE_NUM", 2, h, n::REMITE_NUM)(
                "CIUREMIT_NUM", 0, digits_of(h, n::CIUREMIT_NUM), 5)("DIAGMUER_NUM", 0, h, n::DIAGMUER_NUM)(
                "HORARET_NUM", 1, h, n::HORARET_NUM)("CTLNROPACI_NUM", 0, h, n::CTLNROPACI_NUM)(
                "NIVELCUPS_NUM", 1, h, n::NIVELCUPS_NUM)("PERCONTRAD_NUM", 0, h, n::PERCONTRAD_NUM)(
                "CTAPIC_NUM", 2, digits_of(h, n::CTAPIC_NUM), 5)("DIVNUM_NUM", 2, h, n::DIVNUM_NUM)(
                "FORMACOPAG_NUM", 0, digits_of(h, n::FORMACOPAG_NUM), 1)("REDEXTER_NUM", 0, h, n::REDEXTER_NUM)(
                "TIPOEVENT_NUM", 1, digits_of(h, n::TIPOEVENT_NUM), 2)("BOLSAL_NUM", 2, h, n::BOLSAL_NUM)(
                "FARMA_NUM", 3, h, n::FARMA_NUM)("TIPOPACI_NUM", 0, h, n::TIPOPACI_NUM)(
                "CONTRATOANT_NUM", 0, h, n::CONTRATOANT_NUM)("CONTROLCAP_NUM", 0, digits_of(h, n::CONTROLCAP_NUM), 4)(
                "FACTCAPIT_NUM", 2, h, n::FACTCAPIT_NUM)("GLOSA_NUM", 3, digits_of(h, n::GLOSA_NUM), 9)(
                "RESPGLOSA_NUM", 1, digits_of(h, n::RESPGLOSA_NUM), 9)(
                "GLOSADISC_NUM", 1, integer_edit(h.num(n::GLOSADISC_NUM), 9), 9)(
                "TRASLGLOSA_NUM", 0, digits_of(h, n::TRASLGLOSA_NUM), 9)("CARTAGLO_NUM", 2, h, n::CARTAGLO_NUM)(
                "ENTRAREMIT_NUM", 0, h, n::ENTRAREMIT_NUM)("ORIGREMIT_NUM", 1, h, n::ORIGREMIT_NUM)(
                "TIPOFAC_NUM", 1, digits_of(h, n::TIPOFAC_NUM), 1)(
                "PORCRETENC_NUM", 0, digits_of(h, n::PORCRETENC_NUM), 2)("ENVIO_NUM", 3, digits_of(h, n::ENVIO_NUM), 6)(
                "SEGRIPS_NUM", 1, h, n::SEGRIPS_NUM)("DETALLE_NUM", 1, h, n::DETALLE_NUM)(
                "DETCARTERA_NUM", 0, h, n::TEXTO_853)
                .text(","));
  // Several keys differ from their fields: COPAGOEST_NUM is NUMERO_903, FECHAREPRE_NUM is
  // FECHA_RAD2 and COPAGOPGP_NUM is COPAGOAPLIC_NUM. PORCENTCOP_NUM has two integer positions, the
  // point and two decimals, so 12.5 goes out as "12.50".
  list.send(Line(false)("COPAGOEST_NUM", 1, digits_of(h, n::NUMERO_903), 9)(
                "PORCENTCOP_NUM", 0, edited_amount(h.num(n::PORCENTCOP_NUM), 2), 5)(
                "COPAGOS_NUM", 1, digits_of(h, n::COPAGOS_NUM), 9)("ENVIOFURIPS_NUM", 0, digits_of(h, n::ENVIO_FURIPS), 6)(
                "FECHAGLOSA_NUM", 0, h, n::FECHAGLOSA_NUM)("CONTRATO_NUM", 0, h, n::CONTRATO_NUM)(
                "CIS_NUM", 5, h, n::CIS_NUM)("NROAUTORI_NUM", 1, h, n::NROAUTORI_NUM)(
                "FECHAREPRE_NUM", 0, h, n::FECHA_RAD2)("MYT_NUM", 5, h, n::MYT_NUM)(
                "CIUDAD_NUM", 2, digits_of(h, n::CIUDAD_NUM), 5)("FECHARADGLO_NUM", 0, h, n::FECHARADGLO_NUM)(
                "RADICADOEXT_NUM", 0, h, n::RADICACION_EXT_NUM)("CTRLSERV_NUM", 0, h, n::CTRLSERV_NUM)(
                "CTRLCLO_NUM", 1, h, n::CTRLCLO_NUM)("CTRLCL1_NUM", 1, h, n::CTRLCL_NUM(1))(
                "CTRLCL2_NUM", 1, h, n::CTRLCL_NUM(2))("CTRLCL3_NUM", 1, h, n::CTRLCL_NUM(3))(
                "CTRLCL4_NUM", 1, h, n::CTRLCL_NUM(4))("CTRLCL5_NUM", 1, h, n::CTRLCL_NUM(5))(
                "CTRLCL6_NUM", 1, h, n::CTRLCL_NUM(6))("CTRLCL7_NUM", 1, h, n::CTRLCL_NUM(7))(
                "ARTIVA_NUM", 2, h, n::ARTIVA_NUM)("LLAVESALID_NUM", 0, h, n::LLAVESALID_NUM)(
                "FECHAENV_NUM", 0, h, n::FECHAENV_NUM)("IPSANT_NUM", 2, h, n::IPSANT_NUM)(
                "VLRIPSANT_NUM", 1, integer_edit(h.num(n::VLRIPSANT_NUM), 11), 11)(
                "VLRCOPIP_NUM", 0, integer_edit(h.num(n::VLRCOPIP_NUM), 11), 11)("CTRLXDIAG_NUM", 1, h, n::CTRLXDIAG_NUM)(
                "FECHAINGAUT_NUM", 0, h, n::FECHAINGAUT_NUM)("HORAAINGAUT_NUM", 0, h, n::HORAAINGAUT_NUM)(
                "FECHARETAUT_NUM", 0, h, n::FECHARETAUT_NUM)("HORARETAUT_NUM", 0, h, n::HORARETAUT_NUM)(
                "COPAGOPGP_NUM", 1, integer_edit(h.num(n::COPAGOAPLIC_NUM), 10), 10)(
                "LEVANTGLOSA_NUM", 0, h, n::LEVANTGLOSA_NUM)("VLRLEV_NUM", 2, decimal_edit(h.num(n::VLRLEV_NUM)), 15)(
                "FECHALEV_NUM", 0, h, n::FECHALEV_TEXTO)("HORAFACT_NUM", 0, h, n::HORAFACT_NUM)(
                "DOCUMFACT_NUM", 1, digits_of(h, n::DOCUMFACT_NUM), 6)
                .text(","));
  // NAC_PACI repeats the birth date already sent as NACIPACI_NUM, from the same patient value, so
  // the two always agree.
  list.send(Line(false)("FECHAFACT_NUM", 1, h, n::FECHAFACT_NUM)(
                "DOCUMARMAFACT_NUM", 0, digits_of(h, n::DOCUMARMAFACT_NUM), 6)("FECHAARMA_NUM", 1, h, n::FECHAARMA_NUM)(
                "DOCUMARMARAD_NUM", 1, digits_of(h, n::DOCUMARMARAD_NUM), 6)(
                "FECHAARMARADI_NUM", 0, h, n::FECHAARMARADI_NUM)("DOCRADIARMA_NUM", 2, digits_of(h, n::DOCRADIARMA_NUM), 6)(
                "FECHARADIARMA_NUM", 0, h, n::FECHARADIARMA_NUM)("NROPOL_NUM", 0, h, n::NROPOL_NUM)(
                "FECHA_RADICO", 0, h, n::FECHA_RADICO)("OPER_RADICO", 0, h, n::OPER_RADICO)(
                "ELENVIO", 0, digits_of(h, n::ELENV_NUM), 6)("FECHA_ELENV", 0, h, n::FECHA_ELENV_NUM)(
                "SEG_ELENV", 0, h, n::SEG_ELENV_NUM)("CONVID19", 0, h, n::CONVID19)("NOPBS", 0, h, n::NOPBS)(
                "NOTACRE", 0, h, n::NOTACRE)("COPAGOTIPO1_NUM", 0, digits_of(h, n::COPAGOTIPO1_NUM), 9)(
                "COPAGOTIPO2_NUM", 0, digits_of(h, n::COPAGOTIPO2_NUM), 9)("OPERMOD_NUM", 1, h, n::OPERMOD_NUM)(
                "FUNCAUTO_NUM", 0, digits_of(h, n::FUNCAUTO_NUM), 10)("OBSERVCRE_NUM", 1, h, n::OBSERVCRE_NUM)(
                "HORACRE_NUM", 1, h, n::HORACRE_NUM)("OPER_NUM", 0, h, n::OPER_NUM)(
                "FECHACRE_NUM", 0, h, n::FECHACRE_NUM)("FECHAMOD_NUM", 0, h, n::FECHAMOD_NUM)(
                "OPERBLOQ_NUM", 0, h, n::OPERBLOQ_NUM)("NAC_PACI", 4, patient.birth, 8)
                .text(","));

  // Line 6: the names of the header's codes and two amounts.
  const std::string agreement = h.str(n::CONVENIO_NUM);
  // Read directly instead of through named() because two fields of the one record are needed. On a
  // miss the name falls back to the agreement code, the flag to blank.
  const bool tariff_found = tarifas.read_by_key(agreement);
  const std::string tariff_name = tariff_found ? tarifas.rec.str(rec::tarifas::DESCRIP) : agreement;
  const std::string agreement_flag = tariff_found ? tarifas.rec.str(rec::tarifas::ACUERDO) : "";
  const std::string triage_account = latest_triage(triage, h.get(n::IDPAC_NUM));
  const std::string cost_name = named(costo, h.get(n::COSTO_NUM), rec::costo::NOMBRE);
  const std::string division_name = named(division, h.get(n::DIVISION_NUM), rec::division::DESCRIPCION);
  // The key is the code with its last character made a plain digit, not the stored form. A service
  // not on file gives a blank name, as do cost centre, division and state.
  const std::string service_name = named(serv_hosp, digits_of(h, n::SERVIC_NUM), rec::serv_hosp::NOMBRE);
  // Here and for the city, the official and the branch, the fourth argument sends the code itself
  // when the master has no record.
  const std::string provider_name = named(cod_ips, h.get(n::ORIGREMIT_NUM), rec::cod_ips::DESCRIP, h.get(n::ORIGREMIT_NUM));
  const std::string city = named(ciudad, h.get(n::CIUDAD_NUM), rec::ciudad::NOMBRE, h.get(n::CIUDAD_NUM));
  const std::string official = named(terceros, h.get(n::FUNCAUTO_NUM), t::NOMBRE, h.get(n::FUNCAUTO_NUM));
  const std::string branch = named(sucur, h.get(n::SUCUR_NUM), rec::sucur::DESCSUC, h.get(n::SUCUR_NUM));
  const std::string state = named(estados, digits_of(h, n::ESTCOB_NUM), rec::estados::DESCRIPCION);
  const Decimal copay = h.num(n::COPAGOS_NUM);
  // All ten values less the copay, kept to whole units. With values of 107000 and a copay of 10000
  // it is 97000. It is sent through decimal_edit, which shows no sign.
  const Decimal total = kept_in(values(h, 10) - copay, 11, 0);
  const Decimal paid = kept_in(payments(h), 14, 2);
  list.send(Line(false)("FECHAELEC_NUM", 1, h, n::FECHAFE_NUM)("ESTADOELEC_NUM", 3, digits_of(h, n::ESTADOFE_NUM), 1)(
                "APROELEC_NUM", 5, digits_of(h, n::APROELEC_NUM), 1)("CUFEELEC_NUM", 5, h, n::CUFE_NUM)(
                "ZONA_TER", 9, payer.zone, 2)("DESCRIP_TAR", 6, tariff_name, 25)("FACT_TRIA", 8, triage_account, 7)(
                "NOMBRE_IPS", 7, provider_name, 80)("DESCRIP_CIUD", 5, city, 20)("DESCRIP_AUT", 6, official, 50)(
                "DESCRIP_COST", 5, cost_name, 20)("DESCRIP_DIV", 6, division_name, 20)(
                "DESCRIP_HOSP", 5, service_name, 25)("TOTAL_NUM", 8, decimal_edit(total), 15)("UNSERV", 0, h, n::UNSERV)(
                "DESCRIP_SUC", 0, branch, 20)("DESCRIP_EST", 0, state, 20)("COMPORTA_NUM", 0, h, n::MARCA)(
                "FECHAVENCE_NUM", 0, h, n::FECHA_1439)("LISTARIPS", 0, h, n::LISTARIPS)(
                "VLRTOTALABON", 0, trailing_sign_edit(paid), 16)("ACUERDO260", 0, agreement_flag, 1)(
                "DIRECC_TER", 0, payer.address, 20)("TEL_TER", 0, payer.phone, 12)("DV_TER", 0, payer.check_digit, 1)
                .text(","));

  // Line 7: the payer's zone, the patient's data and the balance.
  const std::string zone = payer.found ? named(zonas, "1" + payer.zone, rec::zonas::DESCRIP) : "";
  // Both are empty when the patient has no record, and entidades is then not read. A reserved
  // identification has an empty entity but the city "00000", so for it the lookup does run.
  const std::string entity = patient.entity.empty() && patient.city.empty()
                                 ? ""
                                 : named(entidades, patient.entity, rec::entidades::NOMBRE);
  // Uses only the first four values, unlike TOTAL_NUM. If they sum to 100000, the payments to
  // -30000 and the copay is 10000, the balance is 60000.
  const Decimal balance = kept_in(values(h, 4) + payments(h) - copay, 14, 2);
  list.send(Line(false)("DESCRIP_ZONA", 0, zone, 20)("CIUDAD_PACI", 0, patient_city, 20)(
                "TIPOID_PACI", 0, patient.id_type, 3)("NROAFIL_PACI", 0, patient.affiliation, 15)(
                "DIRECC_PACI", 0, patient.address, 30)("EPS_PACI", 0, patient.entity, 6)(
                "DESCRIP_ENT", 0, entity, 70)("SEXO_PACI", 0, patient.sex, 1)(
                "FECHAELIM_RIPS", 0, digits_of(h, n::FECHAELIM_RIPS), 8)("OPERELIM_RIPS", 0, h, n::OPERELIM_RIPS)(
                "SALDO_NETO", 0, leading_sign_edit(balance), 16)
                .text(""));
  // Must follow the line that ends without a comma, as the first table supplies it.
  send_tables(list, h);

  for (File* f : {&numeracion, &tarifas, &serv_hosp, &costo, &division, &cod_ips, &ciudad, &terceros, &pacientes,
                  &triage, &sucur, &estados, &zonas, &entidades})
    f->close();
  req.end_list();
}

// The account key is 7 characters and the mode one. The record list names the same fourteen files
// that work opens, so the two have to be kept in step.
const Endpoint kAccountNumberDetail{
    "account-number-detail",
    {kSessionKey, kCompanyDir, kPathPiece, {"account", 7}, {"not-found-mode", 1}},
    frames::current({.session_equal = true,
                     .create = ConfigCreate::WriteOnOutput,
                     .missing = missing::kq2(missing::kUser, missing::kUsers),
                     .company_record = true}),
    work,
    {&rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_TARIFAS, &rec::ARCHIVO_SERV_HOSP, &rec::ARCHIVO_COSTO,
     &rec::ARCHIVO_DIVISION, &rec::ARCHIVO_COD_IPS, &rec::ARCHIVO_CIUDAD, &rec::ARCHIVO_TERCEROS,
     &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_TRIAGE, &rec::ARCHIVO_SUCUR, &rec::ARCHIVO_ESTADOS, &rec::ARCHIVO_ZONAS,
     &rec::ARCHIVO_ENTIDADES},
    {answers::kList},
    "Answers one account in full: its codes named, its totals, values, payments and lines"};

}  // namespace

IPS_MODULE(kAccountNumberDetail)
