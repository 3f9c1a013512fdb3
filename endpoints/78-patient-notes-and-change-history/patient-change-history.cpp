// patient-change-history: what was changed in one patient's record during
// one month, from the month's audit file: for every patient-change record
// ("TQ482 ", change kind 8) whose image is the patient's, one element per
// field of seventeen whose value in the image differs from the current
// record, with the audit key, date, time and operator, the value before
// ("ANTERIOR") and now ("ACTUAL"), coded values as their texts.  A field
// blank before gives no element.  The image is read in the older 6184-byte
// patient layout.  A month without patient-change records is the error
// "KQ-1" / "08"; a missing audit file is answered "35" with its name.
// Stored values go out by the JSON value rule.  Reads only.
#include <string>
#include <string_view>

#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-aud.h"
#include "records/archivo-pacientes-6184.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-usuarios.h"
#include "vocabulary/dates.h"

namespace {
using namespace ips;
namespace p = rec::pacientes;
namespace i6 = rec::pacientes_6184;

// Rebuilds a patient's changes by setting old record images against the record as it stands now.
// work copies the patient's current record, positions the month's audit file on the process code
// below, and reads on from there. Matching images go through the kFields table, whose rows pair a
// field of the old layout with its current counterpart, a comparison and a text conversion.
// Differences become a Change, which element turns into one list entry. The patient file is needed
// only for the first copy, while the audit record's buffer is shared by the whole loop.
constexpr std::string_view kPatientChange = "TQ482 ";

// Looks up the first character only, so the field must not be empty. An unlisted code gives an
// empty text, and when that is the earlier value, work drops the change as blank before.
std::string regime(std::string_view c) {
  static constexpr std::pair<char, const char*> kTable[] = {
      {'C', "CONTRIBUTIVO"}, {'S', "SUBSIDIADO"},   {'V', "VINCULADO"},    {'P', "PARTICULAR"},
      {'O', "OTRO TIPO"},    {'D', "DESPLAZ.CONT"}, {'E', "DESPLAZ.SUBS"}, {'F', "DESPLAZ.VINC"}};
  for (auto [code, text] : kTable)
    if (c[0] == code) return text;
  return "";
}
std::string affiliate(std::string_view c) {
  static constexpr const char* kTable[] = {"SIN DETERMIN", "COTIZANTE",    "BENEFICIARIO", "COT.PENSION.",
                                           "UPC ADICION.", "CABEZA FAMIL", "GRUPO FAMIL."};
  // The range test guards the table index: '2' gives "BENEFICIARIO", while '7' or a blank gives an
  // empty text.
  return c[0] >= '0' && c[0] <= '6' ? kTable[c[0] - '0'] : "";
}
std::string relationship(std::string_view c) {
  static constexpr const char* kTable[] = {"COTIZANTE",    "CONYUGE",      "HIJO (A)",  "PADRE/MADRE",
                                           "2DO GRADO C.", "3ER GRADO C.", "< 12 A?OS", "SUAGRO (A)"};
  // The code is two digits wide, so "03" makes 0 * 10 + 3 = 3, "PADRE/MADRE"; above 7 there is no
  // text.
  const int n = digit_value(c[0]) * 10 + digit_value(c[1]);
  return n <= 7 ? kTable[n] : "";
}
std::string rights(std::string_view c) {
  static constexpr std::pair<char, const char*> kTable[] = {
      {'1', "EN BASE DATOS, ACTIVO"},    {'2', "EN BASE DATOS, INACTIVO"}, {'3', "CREADO X USUARIO"},
      {'4', "PENDIENTE X DETERMINAR"},   {'5', "EN BASE DATOS SIN CARNET"}, {'6', "SUSPENDIDO, PEDIR AUTOR."},
      {'7', "AFILIADO FALLECIDO"},       {'8', "RET.X MULTIAFILIACION"},    {'9', "INGRESA X TRASLADO"},
      {'A', "RETIRO X TRASLADO"},        {'B', "PERIODO INTEGRAL"}};
  for (auto [code, text] : kTable)
    if (c[0] == code) return text;
  return "";
}
std::string as_stored(std::string_view c) { return std::string(c); }
// ANTERIOR and ACTUAL are 29 wide. The comparison still uses the whole address, so a change
// further along is listed with both texts looking alike.
std::string first_29(std::string_view c) { return std::string(c.substr(0, 29)); }

bool same_text(std::string_view a, std::string_view b) { return a == b; }
// Compares by value, so that a difference in leading zeros, such as "01" against "1", is no
// change.
bool same_number(std::string_view a, std::string_view b) {
  return read_unsigned(a.data(), a.size(), 0) == read_unsigned(b.data(), b.size(), 0);
}
// Not symmetric: the current number is brought to the twelve characters of the old image before
// comparing, so the image must be the first argument.
bool same_phone(std::string_view image, std::string_view current) { return image == fit(current, 12); }

// same works on the stored values and shown only on what is displayed; two codes can therefore
// differ even where their texts do not.
struct Compared {
  const char* campo;
  Field image, current;
  bool (*same)(std::string_view, std::string_view);
  std::string (*shown)(std::string_view);
};
// Row order is the order of the elements within one audit record. The campo labels are not unique:
// "1ER" and "2DO" serve surnames and first names, "TIP" the identification type and the affiliate
// type.
const Compared kFields[] = {
    {"1ER", i6::_1ER_APEL, p::_1ER_APEL, same_text, as_stored},
    {"2DO", i6::_2DO_APEL, p::_2DO_APEL, same_text, as_stored},
    {"1ER", i6::_1ER_NOM, p::_1ER_NOM, same_text, as_stored},
    {"2DO", i6::_2DO_NOM, p::_2DO_NOM, same_text, as_stored},
    {"TIP", i6::TIPO_ID, p::TIPO_ID, same_text, as_stored},
    {"FEC", i6::NACIM, p::NACIM, same_text, as_stored},
    {"SEX", i6::SEXO, p::SEXO, same_text, as_stored},
    {"DIR", i6::DIRECC, p::DIRECC, same_text, first_29},
    {"TEL", i6::TELEFONO, p::TELEFONO, same_phone, as_stored},
    {"CIU", i6::CIUDAD, p::CIUDAD, same_text, as_stored},
    {"NIV", i6::ESTRATO, p::ESTRATO, same_number, as_stored},
    {"REG", i6::TIPO, p::TIPO, same_text, regime},
    {"TIP", i6::TIPO_AFIL, p::TIPO_AFIL, same_number, affiliate},
    {"E.P", i6::EPS, p::EPS, same_text, as_stored},
    {"COT", i6::ID_COTIZ, p::ID_COTIZ, same_text, as_stored},
    {"PAR", i6::PARENT, p::PARENT, same_number, relationship},
    {"DER", i6::DERECHO, p::DERECHO, same_text, rights},
};

// "ENE 05/2021" for the 5th of January 2021; blank for a month outside 1 to 12.
std::string change_date(std::string_view yyyymmdd) {
  static constexpr const char* kMonths[] = {"ENE", "FEB", "MAR", "ABR", "MAY", "JUN",
                                            "JUL", "AGT", "SEP", "OCT", "NOV", "DIC"};
  const int m = dates::month(yyyymmdd);
  // The month becomes the index m - 1, so it has to be proved within 1 to 12 first; day and year
  // are copied without a check.
  if (!all_digits(yyyymmdd.substr(4, 2)) || m < 1 || m > 12) return "";
  return std::string(kMonths[m - 1]) + " " + std::string(yyyymmdd.substr(6, 2)) + "/" + std::string(yyyymmdd.substr(0, 4));
}

// The views point into the audit record's buffer and hold only until the next read, so a Change
// must be added to the list before that. before and now own their text because the conversions
// return new strings.
struct Change {
  std::string_view key, date, hour, minute, oper, campo;
  std::string before, now;
};

// A null c gives the closing element, with the same keys and widths but empty values; patient and
// name are then ignored.
JsonElement element(std::string_view patient, std::string_view name, const Change* c) {
  JsonElement e;
  e.pair("COD", c ? patient : "", 15, {.after_colon = 9})
      .pair("DESCRIP", c ? name : "", 54, {.after_colon = 3})
      .pair("ESTADO", "", 15, {.after_colon = 2})
      .pair("LLAVEAUD", c ? c->key : "", 39, {.after_colon = 4})
      .pair("LLAVEAUD2", "", 18, {.after_colon = 3})
      .pair("FECHA", c ? change_date(c->date) : "", 11, {.after_colon = 6})
      .pair("HORA", c ? std::string(c->hour) + ":" + std::string(c->minute) : "", 5, {.after_colon = 7})
      .pair("OPER", c ? c->oper : "", 4, {.after_colon = 7})
      .pair("CAMPO", c ? c->campo : "", 3, {.after_colon = 4})
      .pair("ANTERIOR", c ? c->before : "", 29, {.after_colon = 4})
      .pair("ACTUAL", c ? c->now : "", 29, {.after_colon = 6});
  return e;
}

NameField audit_name(Request& req) {
  NameField file(40, "N1N2-M1A1.DAT");
  // Four characters of the NIT, from the seventh on, open the file name: with "3456" there, month
  // "05" and year "24" the result is "3456-0524.DAT".
  file.fill_item("N1N2", req.company().get(rec::usuarios::NIT).substr(6, 4));
  file.fill_item("M1", req.item("month"));
  file.fill_item("A1", req.item("year"));
  NameField name = req.server_name();
  name.put_at_first_blank('\\');
  name.append("PROG\\DATOS\\AUD\\");
  name.append(file.name());
  // Only the text of file was appended, so its refusal has to be carried over to the full name by
  // hand.
  if (file.refused()) name.refuse();
  return name;
}

void work(Request& req) {
  const std::string_view patient = req.item("patient");
  JsonList list(req, "BASEDATOS");
  File pacientes(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  pacientes.open_input();
  Record current(rec::ARCHIVO_PACIENTES);
  current.clear();
  // A patient not on file is no error: the images are then compared with a cleared record that has
  // just this substitute name.
  if (pacientes.read_by_key(patient))
    current = pacientes.rec;
  else
    current.put(p::NOMBRE, "NO EXISTE PACI");
  pacientes.close();
  const std::string name = current.str(p::NOMBRE);

  File auditoria(req, rec::ARCHIVO_AUD, audit_name(req));
  auditoria.open_input();
  const Record& a = auditoria.rec;
  auditoria.rec.put(rec::aud::PROCESS, kPatientChange);
  // The six bytes are the length of kPatientChange, so this finds the first record whose key
  // starts with it. The error depends on that alone: a month with changes for other patients only
  // ends as a list without changes.
  if (!auditoria.start(0, Relation::Equal, 6)) req.fail_kq1("08");
  Record image(rec::ARCHIVO_PACIENTES_6184);
  while (auditoria.next()) {
    if (a.get(rec::aud::PROCESS) != kPatientChange) continue;
    if (a.get(rec::aud::NOVELTY) != "8") continue;
    // Cut to the old layout's length, since the i6 fields are read by that layout and not by the
    // current one.
    image.assign(a.get(rec::aud::IMAGE).substr(0, rec::ARCHIVO_PACIENTES_6184.length));
    if (image.get(i6::COD) != patient) continue;
    const std::string_view time = a.get(rec::aud::TIME);
    for (const Compared& f : kFields) {
      // The comparison is with today's record, not with the next image. If the regime went from C
      // to S and back to C, the image holding C gives nothing and the one holding S is listed as
      // SUBSIDIADO before, CONTRIBUTIVO now.
      if (f.same(image.get(f.image), current.get(f.current))) continue;
      Change c{a.get(rec::aud::KEY), a.get(rec::aud::DATE), time.substr(0, 2), time.substr(2, 2),
               a.get(rec::aud::OPERATOR), f.campo, f.shown(image.get(f.image)), f.shown(current.get(f.current))};
      // Tests the converted text, not the stored value. The reverse case, a value that has since
      // been blanked, is still listed with an empty ACTUAL.
      if (is_blank(c.before)) continue;
      list.add(element(patient, name, &c));
    }
  }
  list.close(element(patient, name, nullptr));
  auditoria.close();
  req.end_list();
}

// year and month are two characters each, matching the A1 and M1 places that audit_name fills.
const Endpoint kPatientChangeHistory{"patient-change-history",
                                     {kSessionKey, kCompanyDir, kPathPiece, {"patient", 15}, {"year", 2, true},
                                      {"month", 2, true}},
                                     frames::current({.session_equal = true,
                                                      .create = ConfigCreate::WriteOnOutput,
                                                      .missing = missing::vali(missing::kUser, missing::kUsers),
                                                      .company_record = true}),
                                     work,
                                     {&rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_AUD},
                                     {answers::kList},
                                     "Shows what was changed in one patient's master record during one month"};

}  // namespace

IPS_MODULE(kPatientChangeHistory)
