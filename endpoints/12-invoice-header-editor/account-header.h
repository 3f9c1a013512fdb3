// The steps the account (invoice header) screens share: the header fields a
// save request carries, the save itself (create under the first free number
// of the prefix, modify, delete), the prefix check, the accident-claim check
// and the header object of the "FACTURAS" lists.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "frame/form.h"
#include "frame/frame.h"
#include "frame/json.h"
#include "vouchers/numbering.h"
#include "records/archivo-furips.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-prefijos.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"

namespace ips::account_header {

namespace n = rec::numeracion;

// ---- the header fields of a save request ------------------------------------

// The 68 header fields a save request carries after the account key, in
// request order.  Text items and the dates, times and copayment percentage
// are placed as they come; the number items take their text-to-number value.
inline FieldMap header_fields() {
  FieldMap m{copy(n::UNSERV),         number(n::NIT_NUM),       copy(n::DESCRIP_NUM),    copy(n::CONVENIO_NUM),
             copy(n::ESTADO_NUM),     copy(n::SUCUR_NUM),       number(n::PORCRETENC_NUM), copy(n::SEGRIPS_NUM),
             number(n::CTAPIC_NUM),   copy(n::IDPAC_NUM),       copy(n::PACIENTE_NUM),   number(n::TIPOFAC_NUM),
             copy(n::HAB_NUM),        copy(n::PORCENTCOP_NUM),  copy(n::FECHA_ING),      copy(n::FECHA_RET),
             copy(n::HORAING_NUM),    copy(n::HORARET_NUM),     copy(n::SERVIC_NUM),     copy(n::REDEXTER_NUM),
             copy(n::CONTRATO_NUM),   copy(n::DIVISION_NUM),    copy(n::FACTCAPIT_NUM),  number(n::FORMACOPAG_NUM),
             copy(n::COSTO_NUM),      number(n::ENVIO_NUM),     number(n::CONTROLCAP_NUM), copy(n::OBSERV_NUM),
             copy(n::TIPOPACI_NUM),   {n::TEXTO_853, 0, Take::Copy, "fifty-character-text"}, copy(n::CTLNROPACI_NUM), copy(n::CIS_NUM),
             copy(n::MYT_NUM),        copy(n::CTRLSERV_NUM),    copy(n::CTRLCLO_NUM)};
  for (int i = 1; i <= 7; ++i) m.push_back(copy(n::CTRLCL_NUM(i)));
  for (MapEntry e : {copy(n::ARTIVA_NUM),     copy(n::NROPOL_NUM),      copy(n::DIVNUM_NUM),
                     number(n::DIASEST_NUM),  number(n::CLASIF_NUM),    copy(n::ENTRAREMIT_NUM),
                     copy(n::ORIGREMIT_NUM),  number(n::TIPOEVENT_NUM), number(n::CIUDAD_NUM),
                     number(n::FUNCAUTO_NUM), copy(n::NROAUTORI_NUM),   copy(n::OBSERVCRE_NUM),
                     copy(n::OPER_NUM),       copy(n::FECHACRE_NUM),    copy(n::FECHAMOD_NUM),
                     copy(n::OPERMOD_NUM),    copy(n::OPERBLOQ_NUM),    copy(n::FECHAINGAUT_NUM),
                     copy(n::HORAAINGAUT_NUM), copy(n::FECHARETAUT_NUM), copy(n::HORARETAUT_NUM),
                     copy(n::CTRLXDIAG_NUM),  copy(n::LLAVESALID_NUM),  copy(n::NIVELCUPS_NUM),
                     copy(n::CONVID19),       copy(n::NOPBS)})
    m.push_back(e);
  return m;
}

// A request's header image: the initialised record (blanks, zeros, "...@"
// in the signed fields) with the items from `first` on placed by `map`
// (items the request does not carry keep the initial values).
inline Record header_image(const Request& req, size_t first, const FieldMap& map) {
  Record image(rec::ARCHIVO_NUMERACION);
  image.initialize();
  fill_from_items(image, req, first, map);
  return image;
}

// ---- the header save ----------------------------------------------------------

// The message number of the error answer "KQ-1" when a create finds every
// number of the prefix taken.
inline constexpr std::string_view kPrefixFull = "98";

enum class Saved {
  Created,     // written under `key`: the requested number or the first free one after it
  Modified,    // the posted fields rewritten onto the stored header
  Deleted,
  Missing,     // modify or delete of a key that has no header: nothing changed
  PrefixFull,  // every number of the prefix is taken: nothing written
};
struct SaveOutcome {
  Saved saved;
  std::string key;  // the key written, rewritten or deleted
};

namespace detail {

// Create: the image under the first number of its prefix, from its own on,
// that no header has (999999 is followed by 000000; the letter never
// changes).  The number is looked for under the input open; the write is
// made under the update open, and a key another request wrote meanwhile
// ("22") sends the search on to the next number.  One full turn of the
// prefix's numbers at most.
inline SaveOutcome create(File& numeracion, Record image) {
  bool for_update = false;
  bool first = true;  // the requested key is looked for as posted
  std::optional<long long> number =
      take_next_free(image.whole(n::NUMERO), static_cast<int>(n::NUMERO.width), [&](long long candidate) {
        if (!first) image.set(n::NUMERO, candidate);
        first = false;
        numeracion.rec.put(n::LLAVE_NUM, image.get(n::LLAVE_NUM));
        if (numeracion.start(0, Relation::Equal)) return false;
        if (!for_update) {
          numeracion.close();
          numeracion.open_io();
          for_update = true;
        }
        numeracion.rec.assign(image.bytes());
        return numeracion.write();
      });
  numeracion.close();
  if (!number) return {Saved::PrefixFull, ""};
  return {Saved::Created, image.str(n::LLAVE_NUM)};
}

// Modify: the header is read again under the update open, which holds it
// against the other writers until the rewrite, and the posted fields are put
// onto what it holds then, so the fields other programs wrote since the first
// read stay.  A header removed meanwhile is the file's "23".
inline SaveOutcome modify(File& numeracion, const Record& image, const FieldMap& posted, const std::string& key) {
  numeracion.close();
  numeracion.open_io();
  if (!numeracion.read_by_key(key)) numeracion.check(files::status::kNotFound);
  overlay(numeracion.rec, image, posted);
  numeracion.rewrite_must();
  numeracion.close();
  return {Saved::Modified, key};
}

// Delete: only the key's existence is checked, as the screen has always
// relied on.
inline SaveOutcome erase(File& numeracion, const std::string& key) {
  numeracion.close();
  numeracion.open_io();
  numeracion.rec.put(n::LLAVE_NUM, key);
  if (!numeracion.erase()) numeracion.check(files::status::kNotFound);
  numeracion.close();
  return {Saved::Deleted, key};
}

}  // namespace detail

// The save of the account screens by the action code: "7" creates, "8"
// modifies, "9" deletes; any other code creates too, after a read whose
// result it does not use.  `posted` are the fields a modify puts onto the
// stored header.  The file is opened for input here and closed on every
// road.
inline SaveOutcome save_header(File& numeracion, const Record& image, std::string_view action,
                               const FieldMap& posted) {
  const std::string key = image.str(n::LLAVE_NUM);
  numeracion.open_input();
  bool found = false;
  if (action != "7") found = numeracion.read_by_key(key);
  if ((action == "8" || action == "9") && !found) {
    numeracion.close();
    return {Saved::Missing, ""};
  }
  if (action == "8") return detail::modify(numeracion, image, posted, key);
  if (action == "9") return detail::erase(numeracion, key);
  return detail::create(numeracion, image);
}

// ---- the prefix check -----------------------------------------------------------

// True when `letter` is the letter of one of the first eight entries of the
// company's prefix table (the first record of ARCHIVO-PREFIJOS; a file with
// no record has no entries).  A blank letter is never found; the comparison
// is exact.
inline bool prefix_defined(File& prefijos, std::string_view letter) {
  prefijos.open_input();
  prefijos.rec.clear();
  bool any = prefijos.next();
  prefijos.close();
  return any && rec::prefijos::letter_defined(prefijos.rec, letter);
}

// The company's 6-character code for a prefix letter: the one for the
// letters O to Z, or the one for every other letter.
inline std::string company_code(Request& req, std::string_view letter) {
  const bool late = !letter.empty() && letter[0] >= 'O' && letter[0] <= 'Z';
  return req.company().str(late ? rec::usuarios::CODIGO_PREFIJOS_O : rec::usuarios::CODIGO_PREFIJOS_A);
}

// ---- the accident-claim check ---------------------------------------------------

// The policy of the account's traffic-accident claim (its 20 and 4
// characters, as stored) after checking that both the claim and the account
// header exist: "KQ-1" / "01" with the detail "FURIPS" or "NUMERACION" when
// one is missing.  Both files are opened for input here and closed before the
// answer or the error answer.
inline std::string claim_policy(Request& req, File& furips, File& numeracion, std::string_view key) {
  furips.open_input();
  numeracion.open_input();
  if (!furips.read_by_key(key)) {
    furips.close();
    numeracion.close();
    req.fail_kq1("01", "FURIPS");
  }
  std::string policy = furips.rec.str(rec::furips::POLIZA_FUR) + furips.rec.str(rec::furips::POLIZA2_VEH);
  if (!numeracion.read_by_key(key)) {
    furips.close();
    numeracion.close();
    req.fail_kq1("01", "NUMERACION");
  }
  furips.close();
  numeracion.close();
  return policy;
}

// ---- the header object of the "FACTURAS" lists ----------------------------------

// The month name of a two-digit month, padded to 20; 20 blanks for "00" and
// any value outside 01 to 12.
inline std::string month_name(std::string_view mm) {
  static constexpr const char* kNames[12] = {"ENERO", "FEBRERO", "MARZO",      "ABRIL",   "MAYO",      "JUNIO",
                                             "JULIO", "AGOSTO",  "SEPTIEMBRE", "OCTUBRE", "NOVIEMBRE", "DICIEMBRE"};
  if (mm.size() != 2 || !all_digits(mm)) return fit("", 20);
  int m = (mm[0] - '0') * 10 + (mm[1] - '0');
  return fit(m >= 1 && m <= 12 ? kNames[m - 1] : "", 20);
}

// The patient's name of a header, 54 characters: the header's own name when
// the identification sorts at or below "000000000000001" (blank and zeros
// among them), else the patient record's name, or the identification when
// the patient file does not hold it.
inline std::string patient_name(File& pacientes, const Record& h) {
  const std::string id = h.str(n::IDPAC_NUM);
  if (id.compare("000000000000001") <= 0) return fit(h.get(n::PACIENTE_NUM), 54);
  if (pacientes.read_by_key(id)) return pacientes.rec.str(rec::pacientes::NOMBRE);
  return fit(id, 54);
}

// The name of the official in charge, 50 characters: blanks for a blank or
// zero code, "NO EXISTE TERCERP" for a code no third party has.
inline std::string official_name(File& terceros, const Record& h) {
  std::string_view code = h.get(n::FUNCAUTO_NUM);
  if (is_blank(code) || h.num(n::FUNCAUTO_NUM).is_zero()) return fit("", 50);
  if (terceros.read_by_key(unsigned_image(code))) return terceros.rec.str(rec::terceros::NOMBRE);
  return fit("NO EXISTE TERCERP", 50);
}

// The values of one object of the "FACTURAS" lists, each at its width.
struct HeaderObject {
  std::string factura, cedula, paciente, eps, nombreeps, habitacion, anoing, mesing, diaing, anoret, mesret, diaret,
      funcionario, nombrefunc, observacion, opercreado, fechacreado, opermodif, fechamodif, operbloq;

  // The object of a header read, with its patient's and official's names.
  static HeaderObject of(const Record& h, std::string paciente, std::string nombrefunc) {
    return {h.str(n::LLAVE_NUM),     h.str(n::IDPAC_NUM),     std::move(paciente),
            h.str(n::NIT_NUM),       h.str(n::DESCRIP_NUM),   h.str(n::HAB_NUM),
            h.str(n::ANO_ING),       month_name(h.get(n::MES_ING)), h.str(n::DIA_ING),
            h.str(n::ANO_RET),       month_name(h.get(n::MES_RET)), h.str(n::DIA_RET),
            h.str(n::FUNCAUTO_NUM),  std::move(nombrefunc),   h.str(n::OBSERVCRE_NUM),
            h.str(n::OPER_NUM),      h.str(n::FECHACRE_NUM),  h.str(n::OPERMOD_NUM),
            h.str(n::FECHAMOD_NUM),  h.str(n::OPERBLOQ_NUM)};
  }
  // The closing object: texts blank, the numbers zero, the key a blank
  // letter and "000000".
  static HeaderObject blank() {
    return {" 000000", "", "", "0000000000", "", "", "0000", "", "00", "0000", "", "00", "0000000000", "", "", "",
            "00000000", "", "00000000", ""};
  }

  // The pairs from "CEDULA" to "OPERBLOQ" (the admission date's keys with a
  // blank after the colon), values by the JSON value rule.
  void add_pairs(JsonElement& e) const {
    const Spacing blank_after_colon{.after_colon = 1};
    e.pair("CEDULA", cedula, 15)
        .pair("PACIENTE", paciente, 54)
        .pair("EPS", eps, 10)
        .pair("NOMBREEPS", nombreeps, 40)
        .pair("HABITACION", habitacion, 4)
        .pair("ANOING", anoing, 4, blank_after_colon)
        .pair("MESING", mesing, 20, blank_after_colon)
        .pair("DIAING", diaing, 2, blank_after_colon)
        .pair("ANORET", anoret, 4)
        .pair("MESRET", mesret, 20)
        .pair("DIARET", diaret, 2)
        .pair("FUNCIONARIO", funcionario, 10)
        .pair("NOMBREFUNC", nombrefunc, 50)
        .pair("OBSERVACION", observacion, 50)
        .pair("OPERCREADO", opercreado, 4)
        .pair("FECHACREADO", fechacreado, 8)
        .pair("OPERMODIF", opermodif, 4)
        .pair("FECHAMODIF", fechamodif, 8)
        .pair("OPERBLOQ", operbloq, 4);
  }
};

}  // namespace ips::account_header
