// patient-full-record: one patient of ARCHIVO-PACIENTES with 125 values and
// the names of its codes (city and department, insurer, billing party, family
// doctor, school, occupation, neighbourhood, contributor), as the JSON list
// "REG-PACI" of one element.  The answer text is sent in lines of at most
// 1024 characters, cut after a member's separator, each through the answer-line conversion with the blank squeeze.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "frame/endpoint.h"
#include "frame/json_shape.h"
#include "endpoints/04-patient-lookups/patient-row.h"
#include "vocabulary/dates.h"
#include "records/archivo-barrios.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-colegios.h"
#include "records/archivo-entidades.h"
#include "records/archivo-ocupaciones.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-terceros.h"
#include "routines/words/kq-letter-accented-letters-to-latin1.h"

namespace {
using namespace ips;
using namespace ips::patient_lookups;
namespace pa = rec::pacientes;

constexpr Item kPatient{"patient", 15};
constexpr Item kNotFoundSwitch{"not-found-switch", 2};

// The promissory note amount: digits right-aligned in 10, leading zeros as
// blanks, no sign; zero gives blanks.
std::string edited_amount(const Record& p) {
  const Decimal v = p.num(pa::VALOR_PARAGE);
  return v.is_zero() ? std::string() : edit(v, "Z(10)");
}

// The name of the record keyed `key`, or `missing`: a view of the file's
// record until its next read (its pair cuts or pads it to the slot's width).
std::string_view lookup(File& f, std::string_view key, const Field& name, std::string_view missing) {
  if (f.read_by_key(key)) return f.rec.get(name);
  return missing;
}

// The insurer's file has no error procedure: a file that cannot be opened or
// read gives no name, and the request goes on.
struct Insurers {
  File& f;
  bool open = false;
  void open_input() {
    try {
      f.open_input();
      open = true;
    } catch (const RoutineFailure&) {
      open = false;
    }
  }
  std::string_view name(std::string_view code) {
    if (open) {
      try {
        if (f.read_by_key(code)) return f.rec.get(rec::entidades::NOMBRE);
      } catch (const RoutineFailure&) {
      }
    }
    return "NO EXISTE ENTIDAD";
  }
  void close() {
    if (!open) return;
    try {
      f.close();
    } catch (const RoutineFailure&) {
    }
  }
};

// The companion identification whose first surname is answered blank (the
// setting "blanked-companion-id"; none by default).
bool blanked_companion(std::string_view id15) {
  std::string setting(trim(Request::setting("blanked-companion-id", "")));
  if (setting.empty() || !all_digits(setting) || setting.size() > 15) return false;
  return zero_padded(setting, 15) == fit(id15, 15);
}

// Values with some bytes blanked.
const std::string_view kStarQuote("*\"", 2);
const std::string_view kStarQuoteNul("*\"\0", 3);
const std::string_view kCompanionFirst("*\"\xA4\xA5", 4);

// A value whose bytes in `which` go out as blanks.
struct Blanked {
  std::string_view value;
  std::string_view which;
};
// A value as json_text gives it.
struct AsJson {
  std::string_view value;
};

// The names the lookups found, and the companion's first surname.
struct Names {
  std::string city;
  std::string_view department, insurer, billing, doctor, school, occupation, hood, contributor;
  std::string_view apel1_acomp;
};

// The element's pairs are written once, in put_pairs, and serve twice: once
// per module load they lay out the element (its keys, quotes and blanks, and
// which slots take a stored field as it stands), and for each request they
// place the values into the slots of a copy of that layout, in the same
// order, cleaned once over the whole element at the end.  The stored fields
// are copied from the record in one loop when the copy is made.
struct Layout {
  struct Copy {
    size_t slot;
    uint32_t offset, width;
  };
  JsonShape shape;
  std::vector<Copy> copies;
};

class Pairs {
 public:
  Pairs(std::vector<JsonShape::Slot>* slots, std::vector<Layout::Copy>* copies) : slots_(slots), copies_(copies) {}
  Pairs(const Layout& layout, const Record& p, std::string& text) : shape_(&layout.shape), text_(&text) {
    shape_->start(text);
    // A field's bytes as Record::get gives them.
    const std::string_view stored = p.bytes();
    for (const Layout::Copy& c : layout.copies)
      shape_->place(text, c.slot, c.offset < stored.size() ? stored.substr(c.offset, c.width) : std::string_view());
  }

  Pairs& pair(std::string_view key, std::string_view value, size_t width, Spacing s = {}) {
    if (slots_) slots_->push_back({key, width, s.before_key, s.after_colon});
    else shape_->place(*text_, next_, value);
    ++next_;
    return *this;
  }
  // A stored field as it stands.
  [[gnu::always_inline]] Pairs& field(std::string_view key, const Field& f, size_t width, Spacing s = {}) {
    if (slots_) return lay_out_field(key, f, width, s);
    ++next_;  // placed with the layout's copy
    return *this;
  }
  Pairs& pair(std::string_view key, Blanked v, size_t width, Spacing s = {}) {
    if (slots_) return pair(key, std::string_view(), width, s);
    JsonShape::blank_bytes(shape_->place(*text_, next_++, v.value), v.which);
    return *this;
  }
  Pairs& pair(std::string_view key, AsJson v, size_t width, Spacing s = {}) {
    if (slots_) return pair(key, std::string_view(), width, s);
    JsonShape::json_text_in_place(shape_->place(*text_, next_++, v.value));
    return *this;
  }
  [[gnu::noinline]] Pairs& lay_out_field(std::string_view key, const Field& f, size_t width, Spacing s) {
    copies_->push_back({next_, f.offset, f.width});
    return pair(key, std::string_view(), width, s);
  }
  // Every value placed: the element cleaned as its layout says.
  void finish() {
    if (shape_) shape_->finish(*text_);
  }

 private:
  std::vector<JsonShape::Slot>* slots_ = nullptr;
  std::vector<Layout::Copy>* copies_ = nullptr;
  const JsonShape* shape_ = nullptr;
  std::string* text_ = nullptr;
  size_t next_ = 0;
};

// The 125 pairs of the element.  Stored bytes as they are but for NUL bytes
// (as blanks).
void put_pairs(Pairs& e, const Record& p, const Names& n) {
  e.field("COD", pa::COD, 15);
  e.field("TIPO-ID", pa::TIPO_ID, 3);
  e.pair("DESCRIP", AsJson{p.get(pa::NOMBRE)}, 54);
  e.pair("NOM-PACI1", Blanked{p.get(pa::_1ER_NOM), kStarQuote}, 12);
  e.pair("NOM-PACI2", Blanked{p.get(pa::_2DO_NOM), kStarQuote}, 12);
  e.pair("APELL-PACI1", Blanked{p.get(pa::_1ER_APEL), kStarQuote}, 15);
  e.pair("APELL-PACI2", Blanked{p.get(pa::_2DO_APEL), kStarQuote}, 15);
  e.field("NACIM", pa::NACIM, 8);
  e.field("SEXO", pa::SEXO, 1);
  e.field("CIUDAD", pa::CIUDAD, 9);
  e.pair("DESCRIP-CIUDAD", n.city, 20);
  e.field("ZONA", pa::ZONA, 9);
  e.field("TIPO", pa::TIPO, 1);
  e.field("EPS", pa::EPS, 6);
  e.pair("NOMBRE-EPS", n.insurer, 50, {.after_colon = 3});
  e.field("TIPO-AFIL", pa::TIPO_AFIL, 1);
  e.field("NRO-AFIL", pa::NRO_AFIL, 15);
  e.field("ID-COTIZ", pa::ID_COTIZ, 15);
  e.pair("NOMBRE-COTIZ", AsJson{n.contributor}, 54, {.after_colon = 1});
  e.field("CONTRATO", pa::CONTRATO, 15);
  e.field("FICHA", pa::FICHA, 6);
  e.field("ESTRATO", pa::ESTRATO, 1);
  e.pair("ACOMPA", AsJson{p.get(pa::APELLIDOS_ACOMP)}, 30);
  e.field("CLASIF", pa::CLASIF, 2);
  e.field("EST-CIV", pa::EST_CIV, 1);
  e.field("TELEFONO", pa::TELEFONO, 12);
  e.pair("DIRECC", Blanked{p.get(pa::DIRECC), kStarQuoteNul}, 30);
  e.field("OCUP", pa::OCUP, 3);
  e.field("DERECHO", pa::DERECHO, 1);
  e.field("CRONICO", pa::CRONICO, 1);
  e.field("PARENT", pa::PARENT, 2);
  e.field("EMPRESA", pa::EMPRESA, 30);
  e.field("OBSERV", pa::OBSERV, 50);
  e.field("NOV", pa::NOV, 1);
  e.field("FECHA-NOV", pa::FECHA_NOV, 8);
  e.pair("FECHA-VENCE", dates::zero_if_no_month(p.get(pa::FECHA_VENCE)), 8);
  e.pair("FECHA-AFIL", dates::zero_if_no_month(p.get(pa::FECHA_AFIL)), 8, {.after_colon = 4});
  e.field("REST-APLI", pa::REST_APLI, 1);
  e.field("REST-DROG", pa::REST_DROG, 1);
  e.field("REST-CIRU", pa::REST_CIRU, 1);
  e.field("REST-LABO", pa::REST_LABO, 1);
  e.field("REST-IMAG", pa::REST_IMAG, 1);
  e.field("REST-ESTA", pa::REST_ESTA, 1);
  e.field("REST-CONS", pa::REST_CONS, 1);
  e.field("REST-TERF", pa::REST_TERF, 1);
  e.field("REST-TERO", pa::REST_TERO, 1);
  e.field("REST-ODON", pa::REST_ODON, 1);
  e.field("REST-PYP", pa::REST_PYP, 1);
  e.field("GRP-SANG", pa::GRP_SANG, 2);
  e.field("RH", pa::RH, 1);
  e.field("ULT-MAMO", pa::ULT_MAMO, 6);
  e.field("NIT-FACT", pa::NIT_FACT, 10);
  e.pair("DESCRIP-NIT-FACT", n.billing, 50, {.after_colon = 1});
  e.field("FECHA-NIT", pa::FECHA_NIT, 8);
  e.field("ANTECED-CANCER", pa::ANTECED_CANCER, 1);
  e.field("ETNIA", pa::ETNIA, 1);
  e.field("PADRE", pa::PADRE, 30);
  e.field("MADRE", pa::MADRE, 30);
  e.field("CEL", pa::CEL, 12);
  e.field("TEL-ACOM", pa::TEL_ACOM, 10);
  e.field("COPAGO", pa::COPAGO, 1);
  e.field("ALT-COS", pa::ALT_COS, 1);
  e.field("EMB-ALTO-RIESG", pa::EMB_ALTO_RIESG, 1);
  e.field("NIV-ESTUD", pa::NIV_ESTUD, 1);
  e.field("CERT-ESTUD", pa::CERT_ESTUD, 6);
  e.pair("FECHA-RET", dates::zero_if_no_month(p.get(pa::FECHA_RET)), 8);
  e.field("E-MAIL", pa::E_MAIL, 80);
  e.field("MED-FAMI", pa::MED_FAMI, 10);
  e.pair("NOMBRE-MED-FAMI", n.doctor, 50);
  e.field("INSTITUTO", pa::INSTITUTO, 12);
  e.pair("DESCRIP-INST", n.school, 50, {.after_colon = 3});
  e.field("PATOL-CRONIC", pa::PATOL_CRONIC, 3);
  e.field("PERI-ESTUD", pa::PERI_ESTUD, 1);
  e.field("CERT-ECONO", pa::CERT_ECONO, 6);
  e.field("PERI-ECO", pa::PERI_ECO, 1);
  e.field("ETNIA-IND", pa::ETNIA_IND, 2);
  e.field("TIPO-POBL", pa::TIPO_POBL, 2);
  e.field("DISCAP", pa::DISCAP, 1);
  e.field("CABEZA-FAM", pa::CABEZA_FAM, 1);
  e.field("TUTELA", pa::TUTELA, 1);
  e.field("OCUP-V8", pa::OCUP_V8, 4);
  e.pair("NOMBRE-OCUP", n.occupation, 50, {.after_colon = 3});
  e.field("PROG-ESP", pa::PROG_ESP, 1);
  e.field("MULTICONSUL", pa::MULTICONSUL, 1);
  e.field("COD-ORIGEN", pa::COD_ORIGEN, 15);
  e.field("DEMAN-INDU", pa::DEMAN_INDU, 1);
  e.pair("FECHA-DEMAN-INDU", dates::zero_if_no_month(p.get(pa::FECHA_DEMAN_INDU)), 8);
  e.field("VICTI-CONFLICTO", pa::VICTI_CONFLICTO, 1);
  e.field("BLOQUEO-HC", pa::BLOQUEO_HC, 1);
  e.field("NOM-COMUNIDAD", pa::NOM_COMUNIDAD, 3);
  e.field("NOM-RESGUARDO", pa::NOM_RESGUARDO, 3);
  e.field("PAIS-ORIG", pa::PAIS_ORIG, 3);
  e.field("CONT-WEB", pa::CONT_WEB, 8);
  e.field("REGIS-WEB", pa::REGIS_WEB, 1);
  e.field("PORTABILIDAD", pa::PORTABILIDAD, 1);
  e.field("CIUDAD-ASEG", pa::CIUDAD_ASEG, 5);
  e.field("VICT-ABUSO-SEX", pa::VICT_ABUSO_SEX, 1);
  e.field("LUGAR-ID", pa::LUGAR_ID, 5);
  e.field("CANDID-PYP", pa::CANDIDATO_PYP, 1);
  e.field("DIABETES", pa::DIABETES, 1);
  e.field("FINALID-PYP", pa::FINALIDAD_PYP, 2);
  e.field("PAGARE", pa::TIENE_PAGARE, 1, {.after_colon = 2});
  e.field("FACT-PAGARE", pa::PAGARE_FACTURA, 7);
  e.pair("VALOR-PAGARE", edited_amount(p), 15, {.after_colon = 3});
  e.field("TIPO-ID-ACOMP", pa::TIPO_ID_ACOMP, 3, {.after_colon = 2});
  e.field("NOM-ACOMP2", pa::NOMBRES_ACOMP, 24, {.after_colon = 2});
  e.field("COD-BARRIO", pa::COD_BARRIO, 11, {.after_colon = 2});
  e.pair("DESCRIP-BARRIO", n.hood, 50, {.after_colon = 1});
  e.pair("FECHA-NOTA", dates::zero_if_no_month(p.get(pa::FECHA_NOTA_PAC2)), 8, {.after_colon = 2});
  e.field("OPER-OBSE-NOTA", pa::OPER_OBSE_NOTA_PAC2, 4, {.after_colon = 1});
  e.field("FACT-NOTA", pa::FACTURA_NOTA_PAC2, 11, {.after_colon = 3});
  e.field("OPER-CREA", pa::OPER_CREA, 4, {.before_key = 1});
  e.field("FECHA-CREA", pa::FECHA_CREA, 8);
  e.field("HORA-CREA", pa::HORA_CREA, 4);
  e.field("OPER-CORR", pa::OPER_CORR, 4);
  e.pair("FECHA-CORR", dates::zero_if_no_month(p.get(pa::FECHA_CORR)), 8);
  e.field("HORA-CORR", pa::HORA_CORR, 4);
  e.field("ID-ACOMP", pa::ID_ACOMP, 15);
  e.field("OBSERV-NOTA", pa::OBSERV_NOTA_PAC2, 400, {.before_key = 67, .after_colon = 2});
  e.pair("DESCRIP-DEPA", n.department, 20);
  e.field("RESULT_COVID", pa::RESULTADO_COVID19, 1);
  e.pair("APEL1_ACOMP", Blanked{n.apel1_acomp, kCompanionFirst}, 15);
  e.pair("APEL2_ACOMP", Blanked{p.get(pa::_2DO_APELA), kStarQuote}, 15);
  e.pair("NOMB1_ACOMP", Blanked{p.get(pa::_1ER_NOMAC), kStarQuote}, 12);
  e.pair("NOMB2_ACOMP", Blanked{p.get(pa::_2DO_NOMAC), kStarQuote}, 12);
}

// The element's layout (its keys, widths and blanks, the same for every
// request), closed with "}" and a "]" after it, in the answer's text.
const Layout& element_layout() {
  static const Layout layout = [] {
    std::vector<JsonShape::Slot> slots;
    std::vector<Layout::Copy> copies;
    Pairs laying_out(&slots, &copies);
    Record blank(rec::ARCHIVO_PACIENTES);
    blank.initialize();
    put_pairs(laying_out, blank, Names{});
    return Layout{JsonShape(Values::NulAsBlank, slots, ']', "{\"REG-PACI\":[", "}"), std::move(copies)};
  }();
  return layout;
}

void work(Request& req) {
  File pacientes(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  File ciudad(req, rec::ARCHIVO_CIUDAD, req.data_name(rec::ARCHIVO_CIUDAD.default_name));
  File ocupaciones(req, rec::ARCHIVO_OCUPACIONES, req.data_name(rec::ARCHIVO_OCUPACIONES.default_name));
  File entidades(req, rec::ARCHIVO_ENTIDADES, req.data_name(rec::ARCHIVO_ENTIDADES.default_name));
  File terceros(req, rec::ARCHIVO_TERCEROS, req.third_party_name());
  File profesionales(req, rec::ARCHIVO_PROFESIONALES, req.company_name(rec::ARCHIVO_PROFESIONALES.default_name));
  File colegios(req, rec::ARCHIVO_COLEGIOS, req.data_name(rec::ARCHIVO_COLEGIOS.default_name));
  File barrios(req, rec::ARCHIVO_BARRIOS, req.data_name(rec::ARCHIVO_BARRIOS.default_name));
  entidades.routine = true;
  Insurers insurers{entidades};

  pacientes.open_input();
  ciudad.open_input();
  ocupaciones.open_input();
  insurers.open_input();
  terceros.open_input();
  profesionales.open_input();
  colegios.open_input();
  barrios.open_input();

  // 1. The patient (a record found fills the whole area; one not found is
  // initialised then).
  const bool found = pacientes.read_by_key(req.item(kPatient.name));
  if (!found) {
    std::string sw = fit(req.item(kNotFoundSwitch.name), 2);
    if (sw == "1 " || sw == "  ") req.fail_kq1("01");
    pacientes.rec.initialize();
    pacientes.rec.put(pa::COD, req.item(kPatient.name));
    pacientes.rec.put(pa::NOMBRE, "NO EXITS PACIENTE!");
  }
  // A patient found who is their own contributor (the contributor's
  // identification is the patient's code) has the contributor's name in the
  // record just read, which a read of the same key would find again; only
  // another contributor is read, over the patient file's area, so the
  // patient's record is copied for it.
  const bool own_contributor = found && pacientes.rec.get(pa::ID_COTIZ) == pacientes.rec.get(pa::COD);
  std::optional<Record> patient_copy;
  const Record& p = own_contributor ? pacientes.rec : patient_copy.emplace(pacientes.rec);

  // 2. The lookups, the contributor last.
  Names n;
  std::string city = p.str(pa::CIUDAD);
  // The city's file is read again for the department, so the city's name
  // is kept; every other name is a view of its file's record.
  n.city = std::string(lookup(ciudad, city, rec::ciudad::NOMBRE, "NO EXISTE CIUDAD"));
  n.department = lookup(ciudad, rec::department_key(city), rec::ciudad::NOMBRE, "NO EXISTE CIUDAD");
  n.insurer = insurers.name(p.get(pa::EPS));
  n.billing = lookup(terceros, p.get(pa::NIT_FACT), rec::terceros::NOMBRE, "");
  n.doctor = lookup(profesionales, p.get(pa::MED_FAMI), rec::profesionales::NOMBRE, "");
  n.school = is_blank(p.get(pa::INSTITUTO))
                 ? "COLEGIO NO ASIGNADO"
                 : lookup(colegios, p.get(pa::INSTITUTO), rec::colegios::DESCRIP, "*");
  n.occupation =
      lookup(ocupaciones, p.get(pa::OCUP_V8), rec::ocupaciones::NOMBRE, "NO EXISTE OCUPACION");
  n.hood = lookup(barrios, p.get(pa::COD_BARRIO), rec::barrios::NOMBRE, "");
  n.contributor = own_contributor ? p.get(pa::NOMBRE) : lookup(pacientes, p.get(pa::ID_COTIZ), pa::NOMBRE, "");

  // 3. The companion's first surname, cleaned (blank where the setting says),
  // and the element: its layout, made once, filled with this patient's values.
  n.apel1_acomp = blanked_companion(p.get(pa::ID_ACOMP)) ? std::string_view() : p.get(pa::_1ER_APELA);
  std::string answer;
  Pairs e(element_layout(), p, answer);
  put_pairs(e, p, n);
  e.finish();

  // 4. The answer text in lines of at most 1024, each cut after a member;
  // blank lines are not sent.  Each line is converted where it stands in the
  // text (the conversion never lengthens it).
  for (std::string_view piece : lines_at_members(answer, routines::kLetterText)) {
    if (is_blank(piece)) continue;
    char* at = answer.data() + (piece.data() - answer.data());
    req.line(std::string_view(at, routines::convert_answer_text(at, piece.size(), routines::line_form::kSqueezed)));
  }

  pacientes.close();
  ciudad.close();
  ocupaciones.close();
  insurers.close();
  terceros.close();
  profesionales.close();
  colegios.close();
  barrios.close();
  req.end_list();
}

const Endpoint kPatientFullRecord{"patient-full-record", {kSessionKey, kCompanyDir, kPathPiece, kPatient, kNotFoundSwitch},
                                  frames::current({.create = ConfigCreate::WriteOnOutput,
                                                   .missing = missing::kq2_identified(),
                                                   .company_record = true}),
                                  work,
                                  {&rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_CIUDAD, &rec::ARCHIVO_OCUPACIONES,
                                   &rec::ARCHIVO_ENTIDADES, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_PROFESIONALES,
                                   &rec::ARCHIVO_COLEGIOS, &rec::ARCHIVO_BARRIOS},
                                  {answers::kList},
                                  "Answers one patient of the patient master in full"};
}  // namespace

IPS_MODULE(kPatientFullRecord)
