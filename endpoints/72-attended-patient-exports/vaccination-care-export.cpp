// vaccination-care-export: one page (5,000 entries; "contador" the page
// number from 0, fractions allowed, anything but a plain non-negative
// number page 0) of a work file prepared outside the system whose name
// "nom_tmp" gives (a file directly in the temp folder; any other name is
// answered as missing), as the list "CONSULTA": each record with its
// invoice, specialty, operator, places, patient, occupation, professional,
// diagnoses, insurer, ethnic group and activity, the demographic and
// vaccination decodes and the days to the authorization's end (KQ-DIAS30),
// one fixed-width entry sent in lines cut after a member, each at most
// 1,024 characters; then "{}]}".
//
// The operator lookup (CON003) runs once per operator of the request; a
// record not on file leaves blank fields (relatives, record number, contract
// kind, places), never an earlier record's.
#include <cstdlib>
#include <map>
#include <string>

#include "frame/endpoint.h"
#include "frame/json.h"
#include "endpoints/72-attended-patient-exports/attended-patient-rules.h"
#include "records/archivo-actividad.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-enfermedad.h"
#include "records/archivo-entidades.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-etnias.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-ocupaciones.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-restriccion.h"
#include "records/archivo-temporal-vacunacion.h"
#include "records/archivo-terceros.h"
#include "routines/common/con003-operator-name-lookup.h"
#include "routines/common/kq-dias30-thirty-day-month-days.h"
#include "routines/words/kq-letter-accented-letters-to-latin1.h"

namespace {
using namespace ips;

// Turns the records of a prepared work file into a JSON list, joining each one to master files by
// keys cut from fixed byte positions. work() opens the files, checks the work file's name, walks
// its records in key order and hands each one on the page to Export::entry, whose text it cuts
// into lines and passes to send(). Export lives for one request and owns the master files; each
// file has a single record area that the next read overwrites, so the order of reads inside entry
// matters. The small functions and code tables ahead of Export shape single values and keep no
// state.
constexpr const char* kIdentifier = "vaccination-care-export";
// Used both for the records skipped and for the limit of the loop in work(); the two must stay
// equal, or neighbouring pages would overlap or leave gaps.
constexpr long long kPageSize = 5000;

// The line is brought to kLetterText before conversion, the same width work() gives
// lines_at_members, so a piece cut there loses nothing here.
void send(Request& req, std::string_view line) {
  req.line(routines::convert_answer_line(fit(line, routines::kLetterText), routines::line_form::kSqueezed));
}

// A name directly in the temp folder.
bool in_temp_folder(std::string_view name) {
  // Both sides are compared in upper case, so the letter case of the folder does not matter. A
  // name no longer than the folder is refused, since no file name would be left.
  const std::string folder = upper_ascii(Request::temp_folder());
  const std::string_view trimmed = rtrim(name);
  if (trimmed.size() <= folder.size() || upper_ascii(trimmed.substr(0, folder.size())) != folder) return false;
  // What follows the folder must be a bare file name: a separator, a colon, a NUL or ".." anywhere
  // in it refuses the name. The explicit length 4 is needed because the set ends in a NUL, which a
  // plain literal would drop.
  const std::string_view rest = trimmed.substr(folder.size());
  return rest.find_first_of(std::string_view("\\/:\0", 4)) == std::string_view::npos && rest.find("..") == std::string_view::npos;
}

// The records to pass over: 5,000 times the page number (page 0 for a text
// that is not a plain non-negative number).
long long skip_count(std::string_view contador) {
  const std::string_view t = trim(contador);
  // A sign, a letter, an inner blank or a second point gives page 0 rather than an error; blanks
  // around the number are trimmed first.
  if (t.empty() || t.find_first_not_of("0123456789.") != std::string_view::npos ||
      t.find('.') != t.rfind('.'))
    return 0;
  // The product is taken before the fraction is dropped, so "2" skips 10,000 records and "1.5"
  // skips 7,500, not 5,000.
  return kept_in((text_to_number(t) * Decimal::whole(kPageSize)).rescaled(0), 10, 0).to_int();
}

// Gives digits_width + 1 characters: a sign column, then the number right-aligned without leading
// zeros. With width 8, -1500 becomes "-", four blanks and "1500". Zero becomes blanks only, so a
// reader cannot tell it from an absent amount.
std::string edited(const Decimal& v, size_t digits_width) {
  const long long n = v.to_int();
  if (n == 0) return std::string(digits_width + 1, ' ');
  return (n < 0 ? "-" : " ") + edit(Decimal::whole(n < 0 ? -n : n), "Z(" + std::to_string(digits_width) + ")");
}
// Expects eight characters, year first, and checks nothing: "20240315" gives "2024/03/15", and a
// blank date still shows its two slashes. A text under six characters would make substr throw.
std::string date(std::string_view d) {
  return std::string(d.substr(0, 4)) + "/" + std::string(d.substr(4, 2)) + "/" + std::string(d.substr(6, 2));
}
// Takes four digits, "0830" giving "08:30"; blank input leaves the colon alone between blanks.
std::string hhmm(std::string_view t) { return std::string(t.substr(0, 2)) + ":" + std::string(t.substr(2, 2)); }
// Replaces character for character, so the length and the fixed-width layout stay as they were.
std::string blanked(std::string_view s, std::string_view chars) {
  std::string out(s);
  for (char& c : out)
    if (chars.find(c) != std::string_view::npos) c = ' ';
  return out;
}

// The comparison is exact, so the slice passed in must be as long as the table's codes: one byte
// for most tables, two for kStages. An unknown code gives an empty text, which add() sends as
// blanks. The returned view points at a literal and stays valid.
template <size_t N>
std::string_view decoded(const std::pair<std::string_view, std::string_view> (&table)[N], std::string_view code) {
  for (const auto& [c, t] : table)
    if (c == code) return t;
  return "";
}
constexpr std::pair<std::string_view, std::string_view> kCareTypes[] = {
    {"1", "URGENCIAS"}, {"2", "C.EXTERNA"}, {"3", "REMITIDO"}, {"4", "NACIDO"}};
constexpr std::pair<std::string_view, std::string_view> kStates[] = {
    {"0", "ACTIVO"}, {"1", "INACTIVO"}, {"2", "ANULADO"}, {"3", "BLOQUEO"}};
// The longest text here fills the 11 characters of "tipo_copago" exactly; a longer one would be
// cut unless that width grows too.
constexpr std::pair<std::string_view, std::string_view> kCopays[] = {{"1", "COPAGO"}, {"2", "CTA MODERAD"}, {"3", "CONTADO"}};
constexpr std::pair<std::string_view, std::string_view> kDoseNumbers[] = {
    {"1", "PRIMERA"}, {"2", "SEGUNDA"}, {"3", "TERCERA"}, {"4", "CUARTA"}, {"5", "QUINTA"}};
constexpr std::pair<std::string_view, std::string_view> kVaccines[] = {
    {"1", "PFIZER"}, {"2", "SINOVAC"}, {"3", "MODERNA"}, {"4", "ASTRAZENECA"}, {"5", "JANSSEN"}};
constexpr std::pair<std::string_view, std::string_view> kDoseKinds[] = {
    {"1", "PRIMERA DOSIS"}, {"2", "SEGUNDA DOSIS"}, {"3", "DOSIS UNICA"}};
// The only table with two-character codes, matched against bytes 962 to 963 of the work record.
constexpr std::pair<std::string_view, std::string_view> kStages[] = {
    {"11", "100 % TRABAJADORES SALUD 1RA LINEA"},
    {"12", "100 % MAYORES DE 80 ANOS"},
    {"21", "100 % POBLACION 60 79 ANOS"},
    {"22", "100 % TRABAJADORES SALUD 2DA Y 3RA LINEA"},
    {"31", "100 % POBLACION 16 59 ANOS CON COMORBILIDADES"},
    {"32", "100 % PROFESORES BASICA Y SECUNDARIA"},
    {"41", "100 % CUIDADORES INSTITUCIONALES"},
    {"42", "100 % POBLACION OCUPACION SITUACION RIESGO"},
    {"51", "100 % 50 59 ANOS"},
    {"52", "100 % 40 49 ANOS"},
    {"53", "100 % 30 39 ANOS"},
    {"54", "100 % 20 29 ANOS"},
    {"55", "100 % 16 19 ANOS"}};

// Construction only binds names to files; work() opens and closes them through files(). The list
// there holds pointers to members, so the object must stay in place while the list is in use.
struct Export {
  Request& req;
  File numeracion, pacientes, terceros, especialidad, entidades, enfermedad, profesionales, ciudades, ocupaciones,
      etnias, actividades;
  // A std::map keeps its elements in place when others are added, which lets operator_id return a
  // reference that later lookups do not invalidate.
  std::map<std::string, std::string> operator_ids;  // CON003's identification per operator

  // The names come from different resolvers (company, shared data, patient, third party); a file
  // bound through the wrong one would be looked for under another name.
  explicit Export(Request& r)
      : req(r),
        numeracion(r, rec::ARCHIVO_NUMERACION, r.company_name(rec::ARCHIVO_NUMERACION.default_name)),
        pacientes(r, rec::ARCHIVO_PACIENTES, r.patient_name()),
        terceros(r, rec::ARCHIVO_TERCEROS, r.third_party_name()),
        especialidad(r, rec::ARCHIVO_ESPECIALIDAD, r.data_name(rec::ARCHIVO_ESPECIALIDAD.default_name)),
        entidades(r, rec::ARCHIVO_ENTIDADES, r.data_name(rec::ARCHIVO_ENTIDADES.default_name)),
        enfermedad(r, rec::ARCHIVO_ENFERMEDAD, r.data_name(rec::ARCHIVO_ENFERMEDAD.default_name)),
        profesionales(r, rec::ARCHIVO_PROFESIONALES, r.company_name(rec::ARCHIVO_PROFESIONALES.default_name)),
        ciudades(r, rec::ARCHIVO_CIUDAD, r.data_name(rec::ARCHIVO_CIUDAD.default_name)),
        ocupaciones(r, rec::ARCHIVO_OCUPACIONES, r.data_name(rec::ARCHIVO_OCUPACIONES.default_name)),
        etnias(r, rec::ARCHIVO_ETNIAS, r.company_name(rec::ARCHIVO_ETNIAS.default_name)),
        actividades(r, rec::ARCHIVO_ACTIVIDAD, r.data_name(rec::ARCHIVO_ACTIVIDAD.default_name)) {}

  // Drives both the opening and the closing in work(). A new master file belongs here as well as
  // in the constructor and in the table list of kExport.
  std::vector<File*> files() {
    return {&numeracion, &pacientes, &terceros, &especialidad, &entidades, &enfermedad,
            &profesionales, &ciudades, &ocupaciones, &etnias, &actividades};
  }
  // A read by key whose area is empty when the key is not on file.
  std::string city_name(std::string_view code) {
    // Returns a copy, because department and city are read one after the other through the same
    // record area.
    return ciudades.read_or_initialize(code) ? std::string(ciudades.rec.bytes(8, 20)) : std::string();
  }
  // Asks CON003 only for a code not yet in the map. A result code above zero is reported as KQ-2
  // with the routine's own code and message.
  const std::string& operator_id(std::string_view code) {
    auto it = operator_ids.find(std::string(code));
    if (it != operator_ids.end()) return it->second;
    routines::Con003Block b;
    b.server = fit(req.data_root().name(), 30);
    b.operator_code = fit(code, 4);
    routines::CON003(req, b);
    if (text_to_unsigned_whole(b.code).to_int() > 0) req.fail("KQ-2", b.code, b.message);
    return operator_ids.emplace(std::string(code), b.identity).first->second;
  }

  // The entry of one work record.
  std::string entry(const Record& w) {
    // Takes the first and last byte, both included, counted from 0, while bytes() takes a start
    // and a length: r(110, 116) is bytes(110, 7).
    auto r = [&](uint32_t a, uint32_t b) { return w.bytes(a, b - a + 1); };
    JsonElement e;
    // The value cut or blank-padded to its width, after the lead.
    auto add = [&](const char* key, size_t width, std::string_view value, std::string_view lead = "") {
      // The lead comes on top of the width: "cod" with two blanks in front of 18 characters is
      // sent as 20.
      if (lead.empty()) e.pair(key, value, width);
      else e.pair(key, std::string(lead) + fit(value, width), lead.size() + width);
    };
    // h, like t, p and m below, refers to the file's record area and is no copy. It shows this
    // record's data only after the read, and a second read of the same file before the last use
    // would change the fields sent.
    const Record& h = numeracion.rec;
    const bool invoice = numeracion.read_or_initialize(r(110, 116));
    const std::string spec(r(18, 20));
    // With no specialty on file the code itself stands in for the name; insurer and activity do
    // the same, while occupation and ethnic group go blank.
    const std::string spec_name = especialidad.read_or_initialize(spec) ? std::string(especialidad.rec.bytes(3, 25)) : spec;
    const std::string& op_id = operator_id(r(399, 402));
    const Record& t = terceros.rec;
    // The third party is found by the identification CON003 gave, not by the operator code. The
    // result is not tested: when nothing is found, the initialized area supplies the fields.
    terceros.read_or_initialize(op_id);
    const std::string op_city(t.bytes(166, 5));
    const Record& p = pacientes.rec;
    pacientes.read_or_initialize(r(332, 346));
    std::string occupation = ocupaciones.read_or_initialize(r(309, 312)) ? std::string(ocupaciones.rec.bytes(4, 40)) : "";
    replace_all(occupation, ',', ';');
    const Record& m = profesionales.rec;
    // A professional number of zero is not looked up; the area is initialized instead, so the
    // previous record's professional cannot show through.
    if (read_unsigned(w.data() + 383, 10, 0).is_zero()) profesionales.initialize();
    else profesionales.read_or_initialize(r(383, 392));
    // The key is "2" before the four-character code. The result is the code, a blank and the name
    // at 40 characters, 45 in all, which add() pads to 50. The name is copied out, so the second
    // diagnosis can reuse the area.
    auto diagnosis = [&](uint32_t at) {
      const std::string code(r(at, at + 3));
      const std::string name = enfermedad.read_or_initialize("2" + code) ? blanked(enfermedad.rec.bytes(5, 40), ",;") : "";
      return code + " " + fit(name, 40);
    };
    const std::string eps(r(393, 398));
    const std::string eps_name = entidades.read_or_initialize(eps) ? std::string(entidades.rec.bytes(6, 30)) : eps;
    const std::string ethnic = etnias.read_or_initialize(r(499, 500)) ? std::string(etnias.rec.bytes(2, 20)) : "";
    // The three amounts are added with their own signs and nothing is subtracted: 1000, -200 and 0
    // give 800. The sum is kept in nine digits like its parts.
    const Decimal net = kept_in(read_signed(w.data() + 503, 9, 0) + read_signed(w.data() + 512, 9, 0) +
                                    read_signed(w.data() + 521, 9, 0),
                                9, 0);
    const long long kg = read_unsigned(w.data() + 326, 3, 0).to_int(), cm = read_unsigned(w.data() + 329, 3, 0).to_int();
    std::string imc(7, ' ');
    // The index is worked out in thousandths with whole numbers: weight times 10,000,000 over the
    // height in centimetres squared. For 70 kg and 170 cm that is 700,000,000 / 28,900 = 24,221,
    // shown as " 24.221". A height of zero is skipped to avoid dividing by it, and a zero result
    // also leaves seven blanks.
    if (cm != 0) {
      const long long q = kept_in(Decimal::whole(kg * 10000000LL / (cm * cm)), 6, 0).to_int();
      if (q != 0) imc = edit(Decimal(q, 3), "ZZZ.999");
    }
    // The block takes the request's date and the date at 947, and its value() is read for
    // "dias_tot" only after this call has run.
    routines::KqDias30Block days(req.date(), r(947, 954));
    routines::KQ_DIAS30(days);
    const std::string activity(r(964, 965));
    const std::string activity_name =
        actividades.read_or_initialize(activity) ? std::string(actividades.rec.get(rec::actividad::NOMBRE)) : activity;
    std::string id(r(332, 346));
    // An all-digit number loses its leading zeros and is right-aligned in 15, and zero becomes
    // blank. Anything else is sent as stored.
    if (all_digits(id)) id = read_unsigned(id.data(), 15, 0).is_zero() ? "" : edit(read_unsigned(id.data(), 15, 0), "Z(15)");

    add("cod", 18, r(0, 17), "  ");
    add("descrip_cod", 80, r(30, 109));
    add("puerta_ing", 15, decoded(kCareTypes, r(117, 117)));
    add("espec", 3, spec);
    add("nombre_espec", 50, spec_name.substr(0, 25));
    add("llave_fact", 9, r(21, 29));
    add("fecha_fact", 10, date(r(195, 202)));
    // The first 30 bytes whole, so it repeats "cod" (0 to 17), "espec" (18 to 20) and "llave_fact"
    // (21 to 29); the last is in turn "suc" and "fact".
    add("llave", 30, r(0, 29));
    add("cant", 9, edited(read_signed(w.data() + 118, 6, 0), 8));
    add("vlr", 15, edited(read_signed(w.data() + 124, 11, 0), 14), " ");
    add("puerta_ur", 9, edited(read_signed(w.data() + 144, 6, 0), 8));
    add("vlr_ur", 15, edited(read_signed(w.data() + 150, 11, 0), 14));
    add("puerta_ex", 9, edited(read_signed(w.data() + 161, 6, 0), 8));
    add("vlr_ex", 15, edited(read_signed(w.data() + 167, 11, 0), 14));
    add("puerta_ho", 9, edited(read_signed(w.data() + 178, 6, 0), 8));
    add("vlr_ho", 15, edited(read_signed(w.data() + 184, 11, 0), 14));
    add("fact", 7, r(23, 29));
    add("suc", 2, r(21, 22));
    add("entidad", 30, r(347, 376));
    add("codigo_ent", 6, r(377, 382));
    add("convenio", 2, r(615, 616));
    add("tipo_id", 3, r(295, 297));
    add("id", 15, id);
    add("clasif", 2, r(298, 299));
    add("costo", 4, r(211, 214));
    add("finalid", 2, r(215, 216));
    add("tipo_proc", 2, r(239, 240));
    add("unidad", 25, r(219, 238));
    add("causa", 2, r(217, 218));
    add("cta", 7, r(110, 116));
    add("descrip_cta", 30, invoice ? h.bytes(31, 30) : "NO EXITE");
    // The header is judged only when it was found; otherwise kind and contract number stay blank
    // beside the "NO EXITE" text.
    add("tipo_fact", 6, !invoice ? "" : attended::capitation_kind(h));
    add("fact_capit", 7, invoice ? h.bytes(728, 7) : "");
    add("oper_elab", 4, r(399, 402));
    add("nom_oper_elab", 30, t.bytes(10, 30));
    add("cod_ciu", 5, op_city);
    // A department is the city file's entry for the first two digits followed by "000": for city
    // 05001 the key is 05000. The patient's department further down is found the same way.
    const std::string op_department = city_name(op_city.substr(0, 2) + "000"), op_city_name = city_name(op_city);
    add("nombre_dep_oper", 20, op_department);
    add("nombre_ciu_oper", 20, op_city_name);
    // This date is stored with a two-digit year and the century is fixed at 20, so "240315" gives
    // "2024/03/15".
    add("fecha_elab", 10, std::string("20").append(r(403, 404)).append("/").append(r(405, 406)).append("/").append(r(407, 408)));
    add("grup_quir", 2, r(410, 411));
    add("apellido1", 15, r(241, 255));
    add("apellido2", 15, r(256, 270));
    add("nombre1", 12, r(271, 282));
    add("nombre2", 12, r(283, 294));
    add("ocup", 4, r(309, 312));
    add("nombre_ocu", 40, occupation);
    add("id_med", 10, r(383, 392));
    add("descrip_med", 50, m.bytes(10, 50));
    add("reg_med", 10, m.bytes(60, 10));
    add("nivel", 2, r(409, 409));
    add("fecha_nac", 10, date(r(435, 442)));
    add("edad_pac", 4, r(300, 303));
    add("diag1", 50, diagnosis(313));
    add("tip_diag", 1, r(325, 325));
    const std::string patient_city(r(304, 308));
    add("ciudad_pac", 5, patient_city);
    const std::string dpt = city_name(patient_city.substr(0, 2) + "000"), city = city_name(patient_city);
    add("nombre_dpt_pac", 20, dpt);
    add("nombre_ciu_pac", 20, city);
    add("tipo_afil", 1, r(412, 412));
    add("descr_afil", 20, attended::affiliation_text(w.bytes(412, 1)[0]));
    add("cod_eps", 6, eps);
    add("nombre_eps", 50, eps_name.substr(0, 30));
    add("fecha_aten", 10, date(r(413, 420)));
    add("telefono_pac", 12, r(421, 432));
    add("zona", 6, r(443, 448));
    add("sexo_pac", 1, r(433, 433));
    add("trim_embar", 1, r(502, 502));
    add("nro_autor", 20, r(479, 498), " ");
    add("etnia_ind", 20, ethnic);
    add("regimen", 12, attended::regime_text(w.bytes(501, 1)[0]));
    add("direcc_pac", 30, r(449, 478));
    // The same bytes as "nro_autor", but without the blank that member carries in front.
    add("nro_autor_sql", 20, r(479, 498));
    add("vlr_bruto_fact", 15, edited(read_signed(w.data() + 503, 9, 0), 14));
    add("vlr_rbo_fact", 15, edited(read_signed(w.data() + 512, 9, 0), 14));
    add("vlr_not_fact", 15, edited(read_signed(w.data() + 521, 9, 0), 14));
    add("vlr_tot_net", 15, edited(net, 14));
    add("discap", 20, attended::disability_text(w.bytes(560, 1)[0]));
    add("etnia", 20, attended::ethnic_group_full_text(w.bytes(561, 1)[0]));
    add("cta_contab", 11, r(562, 572));
    add("diag2", 50, diagnosis(317));
    // Unlike the first two diagnoses, the third is sent as its bare code, with no lookup.
    add("diag3", 4, r(321, 324));
    add("estado", 8, decoded(kStates, r(573, 573)));
    add("vlr_copagos", 15, edited(read_signed(w.data() + 575, 11, 0), 14));
    add("tipo_copago", 11, decoded(kCopays, r(574, 574)));
    add("peso", 3, r(326, 328));
    add("talla", 3, r(329, 331));
    add("est_civ", 11, attended::marital_status_text(w.bytes(434, 1)[0]));
    add("alm", 5, r(586, 590));
    add("vlr_iva", 15, edited(read_signed(w.data() + 135, 9, 0), 14));
    add("fecha_ing", 10, date(r(591, 598)));
    add("fecha_ret", 10, date(r(599, 606)));
    add("fecha_pre", 10, date(r(607, 614)));
    add("hora_ing", 5, hhmm(r(203, 206)));
    add("hora_sal", 5, hhmm(r(207, 210)));
    add("victi_conflicto", 1, p.bytes(1514, 1));
    add("imc", 7, imc);
    add("padre_paci", 30, blanked(p.bytes(1262, 30), ",;"));
    add("madre_paci", 30, blanked(p.bytes(1292, 30), ",;"));
    add("acompa_paci", 30, blanked(p.bytes(147, 30), ",;"));
    add("tel_acom", 12, p.bytes(1336, 10));
    add("marca_art", 15, r(623, 637));
    add("ref_art", 15, r(638, 652));
    add("unidad_art", 5, r(653, 657));
    add("atc", 15, r(658, 672));
    add("ref_atc", 30, blanked(r(673, 702), ",;"));
    add("princ_act", 40, blanked(r(703, 742), ",;"));
    // Only "2" marks a return; a blank or any other value counts as billed.
    add("tipo_comp", 10, r(743, 743) == "2" ? "DEVOLUCION" : "FACTURADO");
    add("contrato_num", 20, r(744, 763));
    add("cum", 15, r(764, 778));
    add("invima", 20, r(779, 798));
    add("dias_trata", 3, r(799, 801));
    add("niv_estud", 9, attended::education_text(w.bytes(802, 1)[0]));
    add("detalle", 50, r(803, 852));
    add("cod_lote", 4, r(853, 856));
    add("lote_tarvexo", 9, r(857, 865));
    add("contrato_pac", 20, r(866, 885));
    add("envio", 6, r(617, 622));
    add("peso_nac", 3, r(886, 888));
    add("talla_nac", 3, r(890, 892));
    add("fecha_naci", 10, date(r(893, 900)));
    add("sexo_naci", 2, r(903, 904));
    add("gestac_naci", 2, r(901, 902));
    add("descrip_pais", 30, r(905, 934));
    add("fecha_ing_aut", 10, date(r(935, 942)));
    add("hora_ing_aut", 5, hhmm(r(943, 946)));
    add("fecha_ret_aut", 10, date(r(947, 954)));
    add("hora_ret_aut", 5, hhmm(r(955, 958)));
    // Seven digits and a sign column. A count of zero shows as blanks, as edited() does for
    // amounts.
    add("dias_tot", 8, edited(Decimal::whole(days.value()), 7));
    add("etapa_vacu", 7, decoded(kDoseNumbers, r(959, 959)));
    add("tipoetapa_vacu", 50, decoded(kStages, r(962, 963)));
    add("tipo_vacu", 12, decoded(kVaccines, r(960, 960)));
    add("dosis_vacu", 15, decoded(kDoseKinds, r(961, 961)));
    add("act", 2, activity);
    add("nombre_act", 25, activity_name);
    // The comma follows every entry, the last included, which is why work() closes the list with
    // an empty "{}".
    return e.text(',');
  }
};

// The master files are opened before the work file's name is judged, and the head of the list goes
// out only after the work file's open call.
void work(Request& req) {
  Export x(req);
  for (File* f : x.files()) f->open_input();
  const std::string name = req.field("nom_tmp", 100);
  const long long skip = skip_count(req.field("contador", 10));
  NameField work_name(100, name);
  // The refusal must be set before the File is built from work_name, so that a name outside the
  // temp folder never reaches the open as an ordinary one.
  if (!in_temp_folder(name)) work_name.refuse();
  File temporal(req, rec::ARCHIVO_TEMPORAL_VACUNACION, work_name);
  temporal.open_input();
  send(req, "{\"CONSULTA\":[");
  Record& w = temporal.rec;
  // The area is cleared before start() so that the walk begins from a known state. If nothing can
  // be positioned, the loop is skipped and the answer is a list holding only "{}".
  w.clear();
  long long running = 0, sent = 0;
  if (temporal.start(0, Relation::Greater)) {
    // The count is tested before next(), so no record beyond a full page is read.
    while (sent < kPageSize && temporal.next()) {
      // Quotes and commas are blanked in the record area itself, before entry() cuts fields or
      // lookup keys from it, so neither can break the JSON text. The file is open for input and
      // the change is not written back.
      for (size_t i = 0; i < w.size(); ++i)
        if (w.data()[i] == '"' || w.data()[i] == ',') w.data()[i] = ' ';
      // Skipped records are still read one by one, so later pages take longer. With skip 5,000 the
      // first record sent is number 5,001.
      if (++running <= skip) continue;
      // Kept in a named variable because the pieces below are views and need the text to live
      // until the loop ends.
      const std::string text = x.entry(w);
      for (std::string_view piece : lines_at_members(text, routines::kLetterText)) send(req, piece);
      ++sent;
    }
  }
  send(req, "{}]}");
  for (File* f : x.files()) f->close();
  temporal.close();
  req.end_list();
}

// The table list names the eleven files of Export, the work file and ARCHIVO_RESTRICCION, which
// work() does not open itself.
const Endpoint kExport{kIdentifier,
                       {kSessionKey, kCompanyDir, kPathPiece},
                       frames::kNewestCheckedCompany,
                       work,
                       {&rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_TERCEROS,
                        &rec::ARCHIVO_ESPECIALIDAD, &rec::ARCHIVO_ENTIDADES, &rec::ARCHIVO_ENFERMEDAD,
                        &rec::ARCHIVO_PROFESIONALES, &rec::ARCHIVO_CIUDAD, &rec::ARCHIVO_OCUPACIONES,
                        &rec::ARCHIVO_ETNIAS, &rec::ARCHIVO_ACTIVIDAD, &rec::ARCHIVO_TEMPORAL_VACUNACION,
                        &rec::ARCHIVO_RESTRICCION},
                       {answers::kList},
                       "Answers one page of 5,000 entries of a prepared vaccination work file"};

}  // namespace

IPS_MODULE(kExport)
