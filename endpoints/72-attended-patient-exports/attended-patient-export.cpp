// attended-patient-export: every reported service line of the company's
// service vouchers of a period (or of one invoice) written as the list
// "CONSULTA" into a new JSON file of the temp folder, one 2,857-character
// line per service line (attended-line-record.h) in 5,000-character
// records, closed by a line of initial values and "]}"; the answer is the
// file's name, which the front end then fetches.
//
// The file is named by the request's export code ("\", "/" and ":" written
// "_"), "_", the date and the time with hundredths; it is made only under a
// name no file has, a taken name moving on to the next hundredth, so that no
// request replaces the file of another.
//
// The selection, fee split, value factor, body-mass index, cause and decode
// tables are the subsystem's shared rules.  A surgery voucher reports its
// net once (not scaled by the factor again); a record not on file gives
// empty fields, never an earlier record's (article, lot and procedure for
// lines that read none, the invoice header, the patient).
#include <string>
#include <vector>

#include "endpoints/72-attended-patient-exports/attended-files.h"
#include "endpoints/72-attended-patient-exports/attended-line-record.h"
#include "endpoints/72-attended-patient-exports/attended-patient-rules.h"
#include "endpoints/72-attended-patient-exports/voucher-selection.h"
#include "frame/endpoint.h"
#include "frame/work_names.h"
#include "records/archivo-atc.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-cups.h"
#include "records/archivo-entidades.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-etnias.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-grupos.h"
#include "records/archivo-lote-farm.h"
#include "records/archivo-nacimientos.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-ocupaciones.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-paises-rips.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/archivo-unid-serv.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"

namespace {
using namespace ips;
using attended::ARCHIVO_JSON;
namespace fs = rec::factura_servicios;

// Holds the state of one request: the lookup files, the voucher file, the output file and a single
// line buffer. Calls go in a fixed order: voucher_values once per voucher, then service_line per
// item, which ends in patient_and_invoice and the write. The buffer is cleared per voucher and not
// between items, so a field set by voucher_values carries over to each line of that voucher.
struct Export : attended::LookupFiles {
  Request& req;
  attended::ExportLine line;
  File vouchers, json;
  attended::Selectors sel;
  std::string affiliation_selector;
  char company_class;
  // Set by voucher_values and applied by service_line to the item values, so it belongs to the
  // current voucher and is stale until voucher_values has run.
  Decimal ratio;

  explicit Export(Request& r)
      : LookupFiles(r),
        req(r),
        vouchers(r, rec::FACTURA_SERVICIOS, r.company_name(rec::FACTURA_SERVICIOS.default_name)),
        json(r, ARCHIVO_JSON),
        company_class(r.company().get(rec::usuarios::TIPO_EMPRESA)[0]) {
    sel = attended::selectors_of(r);
    // Kept as a copy rather than read from the request each time, because patient() may overwrite
    // it with "*".
    affiliation_selector = std::string(r.item("affiliation-type-selector"));
  }

  // The one list used both to open and to close the files read. The JSON file is left out because
  // it is created by open_new_json_temp_file and closed on its own.
  std::vector<File*> inputs() {
    return {&vouchers, &numeracion, &terceros, &pacientes, &unidades, &profesionales, &nacimientos,
            &articulos, &grupos,    &gr_ser,   &lotes,     &paises,   &atc,           &cups,
            &entidades, &ciudades,  &ocupaciones, &etnias, &especialidad, &tarifas,   &tablas};
  }
  std::string_view item(const char* name) const { return req.item(name); }
  // The first character decides how much a line carries: '1' adds the patient's identity, '2' can
  // add invoice sums, '3' turns the affiliation filter off and '4' skips most voucher fields.
  char key_choice() const { return item("row-key-choice")[0]; }

  // The argument is the character that ends the line: ',' after a service line, a blank after the
  // closing one, so the array has no comma before its "]}".
  void write(char last) { json.write_line(fit(line.line(last), attended::kJsonRecord)); }

  // ---- the voucher's own values --------------------------------------------------

  // False when the voucher is left out.
  bool voucher_values(Record& v, char klass) {
    // Clears what the previous voucher left in the buffer. It has to come before the first field
    // is set, since several fields below are filled under a condition and otherwise keep their
    // initial value.
    line.initialise();
    // Read before anything else because the row key below and patient() later both take their
    // values from pacientes.rec without reading it again.
    pacientes.read_or_initialize(v.get(fs::ID_HISTORIA));
    if (key_choice() != '4') {
      line.text("CTA", v.get(fs::FACTURA));
      // A reference to the file's record, so it shows the invoice header once the read on the next
      // line has filled it; capitation_kind depends on that order.
      const Record& h = numeracion.rec;
      const bool header = numeracion.read_or_initialize(v.get(fs::FACTURA));
      line.text("DESCRIP_CTA", header ? h.bytes(31, 1) : "N");
      line.text("TIPO_CAPIT", attended::capitation_kind(h));
      line.text("PUERTA", attended::door_text(v));
      line.text("CONVENIO", v.get(fs::TARIF));
      line.text("TIPO_DR", v.get(fs::TIPO_DR));
      line.text("COMP_DR", attended::return_kind(v));
      // The rule may give no key for this choice; LLAVE then keeps its initial value.
      if (const auto key = attended::row_key_text(v, key_choice(), pacientes.rec.get(rec::pacientes::EPS)))
        line.text("LLAVE", *key);
      line.text("COSTO", v.get(fs::COSTO));
      line.text("UNIDAD",
                unidades.read_or_initialize(v.get(fs::UNSERV)) ? unidades.rec.get(rec::unid_serv::DESCRIP).substr(0, 20) : "");
      line.text("FINALID", klass == '5' || klass == '7' ? v.get(fs::FINALID_ESTAD) : "");
      line.text("ENF1", v.get(fs::COD_DIAG_ESTAD(1)));
      line.text("ENF2", v.get(fs::COD_DIAG_ESTAD(2)));
      line.text("ENF3", v.get(fs::COD_DIAG_ESTAD(3)));
      // Height takes bytes 14787 to 14789 and weight the four that follow. PESO reports just the
      // first three weight digits, while the body-mass index is worked out from all four.
      const std::string weight(v.bytes(14790, 4)), height(v.bytes(14787, 3));
      line.stored_digits("PESO", weight.substr(0, 3));
      line.stored_digits("TALLA", height);
      line.text("IMC", attended::body_mass_index(weight, height));
      line.text("TIP_DIAG", v.get(fs::TIP_DIAG_ESTAD));
      // A professional who is not on file counts as type '0' when the cause is chosen.
      const char type = profesionales.read_or_initialize(v.get(fs::MED_OTR)) ? profesionales.rec.bytes(506, 1)[0] : '0';
      line.text("CAUSA",
                attended::reported_cause(klass, v.get(fs::CAUSA_ESTAD), req.company().whole(rec::usuarios::NIT), type));
      line.text("TIPO_PROC", std::string(v.get(fs::TIPO_PROC_ESTAD)) + " ");
      line.text("HORA_ING", v.get(fs::HORA_ATEN_ESTAD));
      line.text("HORA_SAL", v.get(fs::HORA_ELAB));
      line.text("TRIM_EMBAR", v.get(fs::EMBAR_ESTAD));
      // The reported professional depends on the class: MED_CIR for class '1'; for class '0',
      // REMITE when MED_OTR is zero; MED_OTR in the other cases. It is given for choice '1' alone,
      // like the patient's identity.
      if (key_choice() == '1')
        line.stored_digits("ID_MED", klass == '1'                                ? v.get(fs::MED_CIR)
                                     : klass == '0' && v.whole(fs::MED_OTR) == 0 ? v.get(fs::REMITE)
                                                                                 : v.get(fs::MED_OTR));
    }
    if (item("specialty-switch") == "N") {
      line.text("ESPEC", "000");
    } else {
      // When the specialty is not on file its code stands in for the description, so the reader
      // still sees which one was meant.
      const std::string spec(v.get(fs::ESPEC_ELAB));
      line.text("ESPEC", spec);
      line.text("DESCRIPESP", especialidad.read_or_initialize(spec) ? especialidad.rec.bytes(3, 20) : std::string_view(spec));
    }
    // Adds up the untouched item values. This must happen before the surgery branch replaces the
    // first value and before service_line scales them in place, or the factor would rest on
    // altered amounts.
    Decimal total(0, 2);
    for (int n = 1; n <= fs::kItemLines; ++n) total = kept_in(total + v.num(fs::VLR(n)), 13, 2);
    const Decimal deduction = v.num(fs::VALOR_DES_CON_SIGNO);
    ratio = attended::value_factor(total, deduction);
    if (ratio < Decimal()) ratio = -ratio;  // kept without its sign
    // A class '1' voucher is left out when its first four quantities are all zero; one that is not
    // zero is enough to keep it.
    if (klass == '1') {
      bool any = false;
      for (int n = 1; n <= 4; ++n) any = any || !v.num(fs::CANT(n)).is_zero();
      if (!any) return false;
    }
    // Birth data is added when the first item's group is 73 or 74 and a birth record exists under
    // the voucher's LLAVE. Otherwise these fields keep their initial values.
    if (one_of(v.get(fs::GRUPO(1)), {"73", "74"}) && nacimientos.read_or_initialize(v.get(fs::LLAVE))) {
      const Record& b = nacimientos.rec;
      line.stored_digits("PESO_NAC", b.bytes(2070, 4));
      // The stored height has two digits and gets a leading zero, so "49" is written as "049".
      line.stored_digits("TALLA_NAC", "0" + std::string(b.bytes(2074, 2)));
      line.stored_digits("FECHA_NAC", b.bytes(9, 8));
      line.stored_digits("GESTAC_NACI", b.bytes(54, 2));
      line.text("SEXO_NACI", b.bytes(2069, 1));
    }
    // A surgery voucher is folded into its first item: quantity 1.00 and the total less the
    // deduction. With a total of 1,000.00 and a deduction of 200.00 the item becomes 800.00, and
    // the factor of 1.0000 leaves it so in service_line. The changes are made to the record in
    // memory, which the loop in work then reads for one line. A blank first group leaves the
    // voucher out.
    if (klass == '1') {
      v.set(fs::CANT(1), Decimal(100, 2));
      if (is_blank(v.get(fs::GRUPO(1)))) return false;
      // The voucher's net, reported once: the line is not scaled again.
      v.set(fs::VLR(1), kept_in(total - deduction, 14, 2));
      ratio = Decimal(10000, 4);
    }
    return true;
  }

  // ---- one service line --------------------------------------------------------------

  // False when the patient's selectors drop the voucher.
  bool service_line(Record& v, char klass, int n) {
    line.text("ALMACEN", v.get(fs::ALM(n)));
    // An item counts as empty only when quantity and value are both zero; one with a quantity and
    // no value is still reported. Returning true moves on to the next item, whereas false ends the
    // voucher.
    if (v.num(fs::CANT(n)).is_zero() && v.num(fs::VLR(n)).is_zero()) return true;
    const std::string code(v.get(fs::ART(n)));  // group and code
    const std::string_view group_selector = item("line-group-selector");
    // "**" accepts any group. The code selector below starts with '*' to accept any code, and is
    // otherwise compared with the 15 characters after the two of the group.
    if (group_selector != "**" && group_selector != v.get(fs::GRUPO(n))) return true;
    const std::string_view code_selector = item("line-code-selector");
    if (code_selector[0] != '*' && code_selector != std::string_view(code).substr(2, 15)) return true;
    // The copayment belongs to the voucher, not to an item. Clearing the field after use sends
    // later items of the same voucher to the other branch, which also wipes what the buffer still
    // holds, so the amount is not repeated on them.
    if (v.whole(fs::COPAGO_ESTIM) > 0) {
      const std::string type(v.get(fs::TIPO_COPAGO));
      line.text("TIPO_COPAGO", type);
      line.signed_number("VLR_COPAGO", v.num(fs::COPAGO_ESTIM));
      line.text("DECRIP_COPAGO", type == "1" ? "COPAGO" : type == "2" ? "CTA MODERAD" : type == "3" ? "CONTADO" : "");
      v.set(fs::COPAGO_ESTIM, 0LL);
    } else {
      line.text("TIPO_COPAGO", "");
      line.signed_number("VLR_COPAGO", Decimal());
      line.text("DECRIP_COPAGO", "");
    }
    // The scaled value replaces the stored one, and patient_and_invoice reads it from there. Each
    // item is visited once per voucher, so the factor is applied once; a second pass would scale
    // it again.
    v.set(fs::VLR(n), attended::scaled_value(v.num(fs::VLR(n)), ratio));
    line.text("DETALLE", v.get(fs::DETALLE).substr(0, 50));

    std::string description;
    const Record& a = articulos.rec;
    const Record& p = cups.rec;
    // Articles are looked up for class '0' alone, under "0" followed by group and code, and the
    // key itself serves as description when none is found. For other classes the record is
    // cleared, because the conversion factor, brand, ATC and unit are taken from it further down
    // whatever the class.
    if (klass == '0') {
      const std::string key = "0" + code;
      description = articulos.read_or_initialize(key) ? std::string(a.get(rec::maesart::ART_DESCRIPCION)) : key;
      line.text("GRUPO_QUIR", "00");
      line.stored_digits("DIAS_TRATA", v.get(fs::DIAS_TRATA(n)));
    } else {
      articulos.rec.initialize();
    }
    // Each branch leaves cups.rec in a known state, filled by procedure() or cleared, before the
    // selectors below look at it. Without the clearing, an item of class '0' or '1' would be
    // tested against the procedure of an earlier line.
    if (klass == '1') {
      cups.rec.initialize();
      tariff_group(v, code);
    } else if (klass != '0') {
      description = procedure(code.substr(0, 12));
      line.text("GRUPO_QUIR", "00");
    } else {
      cups.rec.initialize();
    }
    // Both selectors are compared with the procedure record prepared above, "**" and "*" accepting
    // anything. For classes '0' and '1' that record is cleared, so a specific selector is compared
    // with initial bytes.
    const std::string_view field_selector = item("procedure-selector-a");
    if (field_selector != "**" && field_selector != p.bytes(139, 2)) return true;
    const std::string_view level_selector = item("procedure-selector-b");
    if (level_selector != "*" && level_selector != p.bytes(138, 1)) return true;
    Decimal quantity = v.num(fs::CANT(n));
    // The article's conversion factor has two decimals and is used when positive: a quantity of 4
    // with a factor of 2.50 is reported as 10. Zero means no conversion, not a quantity of zero.
    // The result is then rounded to a whole number.
    const Decimal factor = read_signed(a.data() + 128, 6, 2);
    if (klass == '0' && factor > Decimal()) quantity = quantity * factor;
    quantity = kept_in(quantity.rounded(0), 6, 0);

    // With detail on, the line shows the full code and the description found above. Otherwise COD
    // is the group, and the group's name replaces that description, taken from grupos or gr_ser
    // according to the request's class-selector, not the voucher's class.
    if (item("line-detail-switch") == "S") {
      line.text("COD", code + " ");
    } else {
      const std::string group(v.get(fs::GRUPO(n)));
      line.text("COD", group);
      if (item("class-selector") == "0")
        description = grupos.read_or_initialize("0" + group) ? std::string(grupos.rec.bytes(3, 30)) : "0" + group;
      else
        description = gr_ser.read_or_initialize(group) ? std::string(gr_ser.rec.bytes(2, 30)) : group;
    }
    const std::string lot_code(v.get(fs::COD_LOTE(n)));
    // The key is five zeros and the four-character lot code, its last character passed through
    // as_digit. When the lot is on file CUM comes from it, otherwise from the article; INVIMA is
    // read from the lot record either way, which is cleared on a miss.
    const bool lot = lotes.read_or_initialize("00000" + lot_code.substr(0, 3) + as_digit(lot_code[3]));
    line.text("CUM", lot ? lotes.rec.get(rec::lote_farm::PRODUCTO) : a.bytes(438, 15));
    line.text("INVIMA", lotes.rec.get(rec::lote_farm::INVIMA));
    line.text("FECHA_FACT", v.get(fs::FECHA));
    line.stored_digits("FECHA_ATEN", v.get(fs::FECHA_ING_ESTAD));
    // The quantity is written without its sign, so -3 appears as 3, in six digits and a trailing
    // blank. The same text is reused for the care setting columns.
    const std::string quantity_text = digits(quantity.negative() ? -quantity.to_int() : quantity.to_int(), 6) + " ";
    line.text("CANT", quantity_text);
    const std::string value = attended::edited_money(v.num(fs::VLR(n)));
    line.text("VALOR_FACT", value.substr(0, 11));
    line.text("VLR_IVA", attended::edited_money(v.num(fs::VLR_IVA)));
    line.text("DESCRIP", description);
    line.text("MARCA_ART", a.bytes(83, 15));
    line.text("ATC", a.bytes(100, 15));
    line.text("UND_ART", a.bytes(115, 5));
    line.stored_digits("LOTE_TARVEX", v.get(fs::LOTE_TARVEXO(n)));
    line.text("COD_LOTE", lot_code);
    if (klass == '0' && a.bytes(1, 2) == "PO") atc.read_or_initialize(a.bytes(104, 11));
    return patient_and_invoice(v, n, quantity_text);
  }

  // The tariff group of a surgery line.
  void tariff_group(const Record& v, const std::string& code) {
    // Goes from the voucher's agreement to its tariff table, or uses the agreement itself as table
    // when no tariff is on file, then looks up table, "1" and the first 12 characters of the code.
    // Only an entry of kind 2 gives its own group; a missing entry is treated as kind 3 and so
    // gives "00".
    const std::string agreement(v.get(fs::TARIF));
    const std::string table = tarifas.read_or_initialize(agreement) ? std::string(tarifas.rec.bytes(27, 2)) : agreement;
    const bool entry = tablas.read_or_initialize(table + "1" + code.substr(0, 12));
    const long long kind = entry ? read_unsigned(tablas.rec.data() + 45, 1, 0).to_int() : 3;
    line.text("GRUPO_QUIR", kind == 2 ? tablas.rec.bytes(56, 2) : "00");
  }

  // The procedure's description, level and ledger account.
  std::string procedure(const std::string& key) {
    // Leaves the procedure in cups.rec for the selector tests in service_line. The ledger account
    // has two places in the record: company classes '3' and '5' use the one at 98, '4' and '6' the
    // one at 120, and other classes leave CTA_CONTAB alone. A procedure not on file returns its
    // key as description.
    const Record& p = cups.rec;
    const bool found = cups.read_or_initialize(key);
    line.text("NIVEL", p.bytes(138, 1));
    if (company_class == '3' || company_class == '5') line.stored_digits("CTA_CONTAB", p.bytes(98, 11));
    if (company_class == '4' || company_class == '6') line.stored_digits("CTA_CONTAB", p.bytes(120, 11));
    return found ? std::string(p.bytes(12, 80)) : key;
  }

  // ---- the patient, care setting and invoice; the write --------------------------

  bool patient_and_invoice(const Record& v, int n, const std::string& quantity_text) {
    // Comes before the write, so a rejected patient puts nothing in the file. The patient is the
    // same for the whole voucher, which is why the caller can stop at the first rejection.
    if (!patient(v)) return false;
    // All three settings are blanked first because the buffer still holds the previous item's
    // values; then exactly one pair of quantity and value is filled.
    for (const char* k : {"PUERTA_UR", "PUERTA_EX", "PUERTA_HO"}) line.text(k, "");
    line.text("VLR_UR", "");
    line.text("VALOR_EX", "");
    line.text("VALOR_HO", "");
    // The prefix is tested before the door: a voucher with prefix P or Q goes to the HO columns
    // even when PUERTA_ESTAD is 1.
    const char prefix = v.get(fs::PREFIJO)[0];
    const Decimal value = v.num(fs::VLR(n));
    if (prefix == 'P' || prefix == 'Q') {
      line.text("PUERTA_HO", quantity_text);
      line.money("VALOR_HO", value);
    } else if (v.whole(fs::PUERTA_ESTAD) == 1) {
      line.text("PUERTA_UR", quantity_text);
      line.money("VLR_UR", value);
    } else {
      line.text("PUERTA_EX", quantity_text);
      line.money("VALOR_EX", value);
    }
    line.text("OPER", v.get(fs::OPER_ELAB));
    line.stored_digits("FECHA_ELAB", v.get(fs::FECHA_ELAB));
    line.text("NOR_AUTOR", v.bytes(13366, 20));
    // The sums start at zero here since invoice() returns early for most choices and fills them
    // just for the summed form.
    for (const char* k : {"VLR_BRUTO", "VLR_RBO", "VLR_NOT"}) line.signed_number(k, Decimal());
    invoice(v);
    for (const char* k : {"REF_ART", "REF_ATC", "PRINC_ACT"}) line.text(k, "");
    write(',');
    return true;
  }

  // The patient's part of the line; false when the patient's selectors drop the voucher.
  bool patient(const Record& v) {
    const Record& p = pacientes.rec;
    // Only choice '1' puts personal data in the line; the other choices blank those columns. The
    // selectors further down still apply, as they read the patient record and not the line.
    if (key_choice() == '1') {
      line.text("ID_PAC", v.get(fs::ID_HISTORIA));
      line.text("1ER_APEL", p.bytes(18, 15));
      line.text("2DO_APEL", p.bytes(33, 15));
      line.text("1ER_NOMB", p.bytes(48, 12));
      line.text("2DO_NOMB", p.bytes(60, 12));
      line.text("TIPOID_PACI", p.bytes(15, 3));
      const std::string eps(p.get(rec::pacientes::EPS));
      line.text("CODEPS_PACI", eps);
      line.text("NOMBEPS_PACI", entidades.read_or_initialize(eps) ? entidades.rec.bytes(6, 50) : std::string_view(eps));
      line.text("CODCIU_PACI", ciudades.read_or_initialize(p.bytes(81, 5)) ? ciudades.rec.bytes(8, 12) : "");
      std::string occupation(p.bytes(1484, 4));
      line.text("OCUP_PACI", occupation);
      // OCUP_PACI has already been written with the stored characters; the change affects the
      // lookup key alone.
      occupation[3] = as_digit(occupation[3]);
      line.text("DESCROCUP_PACI", ocupaciones.read_or_initialize(occupation) ? ocupaciones.rec.bytes(4, 50) : "");
      line.text("TELEFONO_PACI", p.bytes(182, 10));
      line.text("SEXO_PACI", p.bytes(80, 1));
      line.text("ZONA_PACI", attended::zone_text(p.bytes(86, 1)[0]));
      line.text("ESTCIV_PACI", attended::marital_status_text(p.bytes(179, 1)[0]));
      line.text("ETNIA_PACI", etnias.read_or_initialize(p.bytes(1477, 2)) ? etnias.rec.bytes(2, 20) : "");
      line.text("REG_PACI", attended::regime_text(p.bytes(87, 1)[0]));
      line.text("EMPRE_PACI", p.bytes(1117, 30));
      line.text("DISCAP_PACI", attended::disability_text(p.bytes(1481, 1)[0]));
      line.text("GRUPOETNIA_PACI", attended::ethnic_group_text(p.bytes(1261, 1)[0]));
      line.text("NIVEST_PACI", attended::education_text(p.bytes(1349, 1)[0]));
      line.text("CLASIF_PACI", p.bytes(177, 2));
      line.text("FECHANAC_PACI", p.bytes(72, 8));
      line.text("DIRECC_PACI", p.bytes(192, 30));
      line.text("CONTRATO_PAC", p.bytes(125, 15));
    } else {
      for (const char* k : {"TIPOID_PACI", "1ER_APEL", "2DO_APEL", "1ER_NOMB", "2DO_NOMB", "EMPRE_PACI", "CLASIF_PACI",
                            "CODCIU_PACI", "OCUP_PACI", "EDAD_PACI", "FECHANAC_PACI", "ZONA_PACI", "TELEFONO_PACI",
                            "DIRECC_PACI", "DISCAP_PACI"})
        line.text(k, "");
    }
    line.text("ENTIDAD", "");
    line.text("COD_ENT", "");
    // The override stays for the rest of the request, which does no harm to later vouchers because
    // the choice is the same for all of them.
    if (key_choice() == '3') affiliation_selector = "*";
    if (affiliation_selector != "*" && affiliation_selector != p.bytes(94, 1)) return false;
    const std::string_view country_selector = item("country-selector");
    if (country_selector != "***" && country_selector != p.bytes(1522, 3)) return false;
    const std::string_view affiliation = attended::affiliation_text(p.bytes(94, 1)[0]);
    // An affiliation letter without a text leaves TIPO_AFIL at the initial value set for the
    // voucher.
    if (!affiliation.empty()) line.text("TIPO_AFIL", affiliation);
    const std::string country(p.bytes(1522, 3));
    line.text("DESCRIP_PAIS", paises.read_or_initialize(country) ? paises.rec.bytes(3, 30) : std::string_view(country));
    return true;
  }

  // Adds the invoice header for choices '1' and '4', and for choice '2' when line detail is "N",
  // the one case that also gets the sums. It reads the header itself, because voucher_values skips
  // that read for choice '4'. An invoice not on file leaves the fields as they are.
  void invoice(const Record& v) {
    const char choice = key_choice();
    const bool sums = choice == '2' && item("line-detail-switch") == "N";
    if (choice != '1' && choice != '4' && !sums) return;
    const std::string key = std::string(v.get(fs::FACTURA)).substr(0, 6) + as_digit(v.get(fs::FACTURA)[6]);
    const Record& h = numeracion.rec;
    if (!numeracion.read_or_initialize(key)) return;
    static constexpr std::string_view kStates[] = {"ACTIVO", "INACTIVO", "ANULADO", "BLOQUEO"};
    const char state = h.bytes(20, 1)[0];
    // The stored digit is the index into the table, so '2' gives ANULADO; any other character
    // leaves ESTADO unset and never indexes past the end.
    if (state >= '0' && state <= '3') line.text("ESTADO", kStates[state - '0']);
    line.stored_digits("FECHA_ING", h.bytes(131, 8));
    line.stored_digits("FECHA_RET", h.bytes(139, 8));
    line.stored_digits("FECHA_PRE", h.bytes(147, 8));
    line.text("CONTRATO_NUM", h.bytes(939, 20));
    line.stored_digits("COD_ENVIO", h.bytes(796, 6));
    if (!sums) return;
    Decimal gross, notes, receipts;
    // Amounts are stored with two decimals but summed in whole units, each one reduced before it
    // is added and the running sum kept to nine digits.
    auto add = [](const Decimal& sum, const char* amount) {
      return kept_in(sum + kept_in(read_signed(amount, 14, 2), 14, 0), 9, 0);
    };
    // One loop walks two adjacent tables: 20 gross entries of 20 bytes from 1908, which end
    // exactly at 2308, where 36 entries of 33 bytes begin. The test on j keeps the gross read
    // inside the first table. In the second, byte 8 equal to 'G' marks a note and anything else
    // counts as a receipt; the 14-byte amount at 19 fills the entry to its end.
    for (int j = 1; j <= 36; ++j) {
      if (j <= 20) gross = add(gross, h.data() + 1908 + 20 * (j - 1) + 6);
      const char* entry = h.data() + 2308 + 33 * (j - 1);
      if (entry[8] == 'G') notes = add(notes, entry + 19);
      else receipts = add(receipts, entry + 19);
    }
    // The header's own whole-unit amount at 916 is taken off the receipts once, after the loop.
    receipts = kept_in(receipts - read_signed(h.data() + 916, 9, 0), 9, 0);
    line.signed_number("VLR_BRUTO", gross);
    line.signed_number("VLR_NOT", notes);
    line.signed_number("VLR_RBO", receipts);
  }
};

void work(Request& req) {
  Export e(req);
  for (File* f : e.inputs()) f->open_input();
  std::string code(req.item("export-code"));
  for (char& c : code)
    if (c == '\\' || c == '/' || c == ':') c = '_';
  const std::string short_name =
      open_new_json_temp_file(e.json, Request::temp_folder(), code, req.date(), req.time_hundredths(), 90);
  e.json.write_line(fit("{\"CONSULTA\":[", attended::kJsonRecord));

  const std::string invoice(req.item("invoice-selector"));
  // An invoice selector starting with '*', or with "999999" after its first character, means no
  // particular invoice, and the run goes by period.
  const bool by_date = invoice[0] == '*' || invoice.substr(1, 6) == "999999";
  const std::string first(req.item("first-date")), last(req.item("last-date"));
  Record& v = e.vouchers.rec;
  // The search key is built in an otherwise cleared record: the first date for key 2, started at
  // the first voucher on or after it, or the invoice for key 3, started at an exact match.
  v.initialize();
  if (by_date) v.put(fs::FECHA, first);
  else v.put(fs::FACTURA, invoice);
  if (!e.vouchers.start(by_date ? 2 : 3, by_date ? Relation::GreaterEqual : Relation::Equal)) req.fail_kq1("08");
  while (e.vouchers.next()) {
    // Commas in bytes 57 to 13452 become blanks before any test or copy, so text taken from there,
    // such as the 20 bytes for NOR_AUTOR, cannot bring a comma into the output.
    std::string region(v.bytes(57, 13396));
    replace_all(region, ',', ' ');
    v.put(text(57, 13396, "region"), region);
    // Vouchers arrive in date order here, so the first one past the last date ends the run. By
    // invoice the order is that of the invoice instead: a different invoice ends the run, while a
    // date outside the period just skips that voucher.
    if (by_date && v.get(fs::FECHA) > last) break;
    if (!by_date) {
      if (v.get(fs::FACTURA) != invoice) break;
      if (v.get(fs::FECHA) < first || v.get(fs::FECHA) > last) continue;
    }
    if (!attended::selected(e.sel, v, e.numeracion, e.terceros, e.company_class)) continue;
    const char klass = v.get(fs::CL)[0];
    if (!e.voucher_values(v, klass)) continue;
    // voucher_values has folded a surgery voucher into its first item, so reading the others would
    // report its value again.
    const int lines = klass == '1' ? 1 : fs::kItemLines;
    for (int n = 1; n <= lines; ++n)
      if (!e.service_line(v, klass, n)) break;
  }
  // Each service line ends in a comma, so one more element without a comma is needed to close the
  // array properly. It also means that a selection with no vouchers still gives an array with one
  // element of initial values.
  e.line.initialise();
  e.write(' ');
  e.json.write_line(fit("]}", attended::kJsonRecord));
  for (File* f : e.inputs()) f->close();
  // The file is closed before its name is answered, so the front end does not fetch it while lines
  // are still to be written.
  e.json.close();
  req.answer(short_name + "  |");
}

// The selectors come from the shared selection list, followed by export-code, the one item named
// here and used for the file name.
std::vector<Item> items() {
  std::vector<Item> all{kSessionKey, kCompanyDir, kPathPiece};
  for (const Item& i : attended::selection_items()) all.push_back(i);
  all.push_back({"export-code", 4});
  return all;
}

// The company record is requested because Export takes the company class and NIT from it. The file
// list matches inputs() plus the JSON file, so a lookup file added to one has to be added to the
// other.
const Endpoint kExport{"attended-patient-export",
                       items(),
                       frames::current({.missing = missing::vali(), .company_record = true}),
                       work,
                       {&rec::FACTURA_SERVICIOS,    &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_TERCEROS,
                        &rec::ARCHIVO_PACIENTES,    &rec::ARCHIVO_UNID_SERV,  &rec::ARCHIVO_PROFESIONALES,
                        &rec::ARCHIVO_NACIMIENTOS,  &rec::MAESTRO_ARTICULOS,  &rec::ARCHIVO_GRUPOS,
                        &rec::ARCHIVO_GR_SER,       &rec::ARCHIVO_LOTE_FARM,  &rec::ARCHIVO_PAISES_RIPS,
                        &rec::ARCHIVO_ATC,          &rec::ARCHIVO_CUPS,       &rec::ARCHIVO_ENTIDADES,
                        &rec::ARCHIVO_CIUDAD,       &rec::ARCHIVO_OCUPACIONES, &rec::ARCHIVO_ETNIAS,
                        &rec::ARCHIVO_ESPECIALIDAD, &rec::ARCHIVO_TARIFAS,    &rec::ARCHIVO_TABLAS,
                        &ARCHIVO_JSON},
                       {answers::kRecord},
                       "Writes the services given to patients of a period into a JSON file of the temp folder"};

}  // namespace

IPS_MODULE(kExport)
