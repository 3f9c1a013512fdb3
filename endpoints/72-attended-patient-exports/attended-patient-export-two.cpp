// attended-patient-export-two: every reported service line of the service
// vouchers of a period (or of one invoice) in the eight class files, as the
// list "CONSULTA": one row a line with voucher, invoice, payer, care
// setting, diagnoses, professional, specialty, line detail (article, lot,
// drug codes, ATC data, procedure, surgical group) and the patient with
// decoded demographics, narrowed by the request's selectors.  Each row goes
// out as four line images through the answer-line conversion with its blank
// runs squeezed; the closing row carries the empty values.
//
// The selection, fee split, value factor, body-mass index, cause and decode
// tables are the subsystem's shared rules (attended-patient-rules.h,
// voucher-selection.h).  A class-1 voucher reports its net once (not scaled
// by the factor again); a record not on file gives empty fields, never an
// earlier record's (procedure, article and lot for lines that read none,
// the invoice header, the zone); values go through the JSON value rule.
#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "frame/endpoint.h"
#include "frame/json.h"
#include "endpoints/72-attended-patient-exports/attended-files.h"
#include "endpoints/72-attended-patient-exports/attended-patient-rules.h"
#include "endpoints/72-attended-patient-exports/voucher-selection.h"
#include "endpoints/shared/billing-report-kit.h"
#include "endpoints/shared/slot-text.h"
#include "records/archivo-atc.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-cups.h"
#include "records/archivo-enfermedad.h"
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
#include "records/archivo-zonas.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "routines/patient/kq-edad-age-between-dates.h"
#include "routines/words/kq-letter-accented-letters-to-latin1.h"

namespace {
using namespace ips;
namespace fs = rec::factura_servicios;

// Answers one request by walking the chosen vouchers and sending a row for every service line that
// passes the selectors. work opens the files and starts the pass; each voucher then goes from
// Export::voucher through lines and line to detail, which sends the row. The methods talk through
// shared state: one Row filled piece by piece, and the record areas of the lookup files, where a
// method reads what an earlier one looked up. The row is not cleared between lines or vouchers, so
// a member keeps its value until the next set. A false from patient travels back to lines and ends
// the voucher.
constexpr const char* kIdentifier = "attended-patient-export-two";

// ---- the row ---------------------------------------------------------------------

struct Member {
  // The key goes out exactly as written here, inner blanks included, as in "Dispac paci"; set must
  // be called with the same spelling.
  std::string_view key;
  // Fixed blanks written between the opening quote and the value. They come on top of width:
  // Codigo takes 1 + 18 characters in its image before the line is squeezed.
  int blanks;
  int width;
};
// The order here is the order of output, and kImageLast counts positions in it. A member added,
// removed or moved across an image's end needs those counts changed too.
constexpr Member kMembers[] = {
    {"Codigo", 1, 18}, {"Especialidad", 0, 3}, {"Nombre_especialidad", 0, 20}, {"Comprobante", 0, 9},
    {"Descripcion", 0, 80}, {"Factura", 0, 7}, {"Descrip_cuenta", 0, 40}, {"Modalidad", 0, 3},
    {"Cod_Modalidad", 0, 25}, {"Tipo_capita", 3, 7}, {"Puerta", 0, 10}, {"Cantidad", 0, 16},
    {"Valor_ventas", 0, 16}, {"Valor_iva", 0, 16}, {"Puerta_urg", 0, 16}, {"Valor_urg", 0, 16},
    {"Puerta_ext", 0, 16}, {"Valor_ext", 0, 16}, {"Puerta_hosp", 0, 16}, {"Valor_hosp", 0, 16}, {"Fecha", 5, 10},
    {"Hora_ing", 0, 5}, {"Hora_sal", 0, 5}, {"Fecha_aten", 0, 10}, {"Costo", 0, 4}, {"Finalidad", 0, 2},
    {"Causa", 0, 2}, {"Unidad", 0, 20}, {"Tipo_proced", 0, 2}, {"Tipo_id", 0, 3}, {"Id_paci", 0, 15},
    {"1er_Apellido", 0, 15}, {"2do_apellido", 0, 15}, {"1er_nombre", 0, 12}, {"2do_nombre", 2, 12},
    {"Edad", 5, 4}, {"Clasif", 5, 2}, {"Ciudad", 9, 12}, {"Ocupacion", 0, 4}, {"Descrip_Ocup", 3, 50},
    {"Telefono_paci", 0, 10}, {"Sexo_paci", 0, 1}, {"Estado_civil", 0, 15}, {"Fecha_nacim", 0, 10},
    {"Zona", 0, 6}, {"Direccion_paci", 0, 30}, {"Etnia_paci", 0, 20}, {"Regimen", 0, 12}, {"Lab_paci", 0, 30},
    {"Dispac paci", 0, 13}, {"Grupoetnia", 0, 9}, {"Nivel_estudio", 0, 9}, {"Contrato_pac", 0, 20},
    {"Cod_eps_paci", 0, 6}, {"Nombre_eps_paci", 0, 50}, {"Diag1", 0, 4}, {"Nombre_Diag1", 0, 40},
    {"Diag2", 0, 4}, {"Nombre_Diag2", 0, 40}, {"Diag3", 0, 4}, {"Tipo_diag", 0, 1}, {"Peso", 0, 3},
    {"Talla", 0, 3}, {"Imc", 0, 7}, {"Entidad", 0, 30}, {"Cod_ent", 0, 6}, {"Id_medico", 0, 10},
    {"Medico", 2, 50}, {"Operario", 0, 4}, {"Oper_correc", 0, 4}, {"Fecha_elab", 0, 10}, {"Nivel", 0, 1},
    {"Grupo_quir", 0, 2}, {"T_afiliado", 0, 15}, {"NOR_AUTOR", 0, 20}, {"Estado_embarazo", 0, 1},
    {"Valor_bruto", 0, 16}, {"Valor_rbo", 0, 16}, {"Valor_not", 0, 16}, {"Cta", 0, 11}, {"tipo_copago", 0, 1},
    {"descrip_copago", 0, 12}, {"Vlr_copago", 0, 16}, {"ALmacen", 0, 5}, {"Estado_fact", 0, 8},
    {"Fecha_ing", 0, 10}, {"Fecha_ret", 0, 10}, {"Fecha_pre", 0, 10}, {"Convenio", 0, 2}, {"Cod_envio", 0, 6},
    {"Marca_art", 0, 15}, {"Ref_art", 0, 15}, {"Unidad_art", 0, 5}, {"Atc_art", 0, 15}, {"Ref_atc", 0, 30},
    {"Principio_atc", 2, 40}, {"Tipo_dr", 0, 1}, {"Tipo_comp", 0, 10}, {"Contrato", 0, 20},
    {"Codigo_CUM", 0, 15}, {"Invima", 0, 20}, {"Dias_trat", 1, 3}, {"Detalle_fact", 0, 50},
    {"Lote_zeltrio", 0, 4}, {"Lote_vexor", 0, 9}, {"Peso_nacido", 0, 4}, {"Talla_nacido", 0, 3},
    {"Fecha_nacido", 0, 10}, {"Edad_gest", 0, 2}, {"Sexo_nacido", 0, 2}, {"Pais_Origen", 0, 30},
    {"Regimen_factura", 0, 15}, {"Electronica", 0, 2}, {"Radicacion_Cuentas", 0, 15}
};
// The images end after 1er_nombre, Id_medico, Ref_atc and Radicacion_Cuentas. The last count must
// equal the number of members, 114: a larger one would read past kMembers, a smaller one would
// leave the last members out.
constexpr int kImageLast[4] = {34, 67, 95, 114};  // the last member of each line image (1-based)

// Keeps one value per member at full width, apart from the images built from them, so converting
// an image for output never alters the stored values.
class Row {
 public:
  // The index has to be filled before empty runs, because empty goes through set, which finds its
  // member in the index. The keys are views of the literals in kMembers, which outlive the row.
  Row() : values_(std::size(kMembers)) {
    index_.reserve(std::size(kMembers));
    for (size_t i = 0; i < std::size(kMembers); ++i) index_.emplace(kMembers[i].key, i);
    empty();
  }
  // The member's value, cut or blank-padded to its width, in the member's own bytes.
  void set(std::string_view key, std::string_view value) {
    // An unknown key throws std::out_of_range instead of being dropped silently; this also covers
    // names put together at run time, such as "Diag" + n.
    const size_t i = index_.at(key);
    const size_t width = static_cast<size_t>(kMembers[i].width);
    // Filling with blanks first makes a short or empty value clear what the member held before:
    // set(key, "") is how the methods below blank a member.
    values_[i].assign(width, ' ');
    move_text(values_[i].data(), width, value);
  }
  // The empty values of the closing row.
  void empty() {
    // Everything is blanked first, then the numeric members get their zeros. The age is a blank
    // and three zeros, not four zeros.
    for (size_t i = 0; i < std::size(kMembers); ++i) values_[i] = std::string(static_cast<size_t>(kMembers[i].width), ' ');
    for (auto [key, value] : {std::pair{"Codigo", "0"}, {"Fecha_aten", "0000000000"}, {"Id_medico", "0000000000"},
                              {"Fecha_elab", "0000000000"}, {"Edad", " 000"}, {"Peso", "000"}, {"Talla", "000"},
                              {"Grupo_quir", "00"}, {"Cta", "00000000000"}, {"Cod_envio", "000000"}, {"Dias_trat", "000"},
                              {"Lote_vexor", "000000000"}, {"Peso_nacido", "0000"}, {"Talla_nacido", "000"},
                              {"Edad_gest", "00"}})
      set(key, value);
  }
  // The four line images, made anew in the row's own buffers; `separator`
  // follows the closing key text.
  std::array<std::string, 4>& images(char separator) {
    // m runs on through all four images, so each image starts with the member after the previous
    // one's last.
    size_t m = 0;
    for (int img = 0; img < 4; ++img) {
      std::string& t = images_[static_cast<size_t>(img)];
      t.clear();
      // The first member of a later image gets only its opening quote, because the image before it
      // already ended with a quote and a comma. Joined, the four images form one JSON object.
      const size_t first = m;
      for (; m < static_cast<size_t>(kImageLast[img]); ++m) {
        if (m == 0) t += "{\"";
        else if (m == first) t += "\"";
        else t += "\",\"";
        t += kMembers[m].key;
        t += "\":\"";
        t.append(static_cast<size_t>(kMembers[m].blanks), ' ');
        // The start is kept as a position, not a pointer, because appending the value may move the
        // string's buffer.
        const size_t at = t.size();
        t += values_[m];
        // The escaping works inside the value's own slot and is given its exact length, so the
        // image keeps its fixed layout.
        json_text_in_place(t.data() + at, values_[m].size());
        blank_cut_letter(t.data() + at, values_[m].size());  // a letter its slot cut must not take the quote
      }
      if (img < 3) {
        t += "\",";
      } else {
        // Only the last image closes the object; the separator stands after eleven blanks, a comma
        // when another row follows and a blank on the closing row.
        t += "\"}";
        t.append(11, ' ');
        t += separator;
      }
    }
    // The caller gets the row's own buffers and may change them; the next call clears and rebuilds
    // them.
    return images_;
  }

 private:
  std::vector<std::string> values_;
  std::unordered_map<std::string_view, size_t> index_;  // the members' keys, by name
  std::array<std::string, 4> images_;
};

// For short fixed texts such as the opening and end of the list: the text is first widened to the
// conversion's full length, which the row images skip.
void send(Request& req, std::string_view line) {
  req.line(routines::convert_answer_line(fit(line, routines::kLetterText), routines::line_form::kSqueezed));
}
// A line of the caller's sent through the answer-line conversion where it stands.
void send_in_place(Request& req, std::string& line) {
  // Changes the caller's string. For a row image this does no harm, since images builds it anew
  // for the next row.
  routines::convert_answer_line_in_place(line, routines::line_form::kSqueezed);
  req.line(line);
}
void send_row(Request& req, Row& row, char separator) {
  for (std::string& image : row.images(separator)) send_in_place(req, image);
}

// The 16-character edited amount: sign, twelve whole positions, point, two decimals.
std::string amount(const Decimal& v) {
  // Fourteen digits of which two are decimals leave twelve whole positions. A zero gives sixteen
  // blanks, not "0.00", so an empty amount and a zero one look the same in the list.
  const Decimal k = kept_in(v, 14, 2);
  return k.is_zero() ? std::string(16, ' ') : (k.negative() ? "-" : " ") + edited_amount(k, 12);
}
std::string edited_date(std::string_view d) {
  // "20240315" becomes "2024/03/15". The slashes are put in whatever the digits are, so a blank
  // date gives blanks around two slashes. The text must have at least six characters, or substr
  // throws.
  return std::string(d.substr(0, 4)) + "/" + std::string(d.substr(4, 2)) + "/" + std::string(d.substr(6, 2));
}
std::string plain_digits(std::string_view stored) { return unsigned_image(stored); }

// ---- the request -------------------------------------------------------------------

struct Export : attended::LookupFiles {
  // Base and members are built in declaration order: the lookup files first, then the request, the
  // row and the two further files.
  Request& req;
  // The single row of the whole request, also used for the closing row after work has emptied it.
  Row row;
  File enfermedad, zonas;
  attended::Selectors sel;
  // An own copy, because patient may overwrite it with "*".
  std::string affiliation_selector;
  // First character of the company's type. It takes part in the voucher selection and decides
  // which of two procedure fields fills Cta.
  char company_class;

  explicit Export(Request& r)
      : LookupFiles(r),
        req(r),
        enfermedad(r, rec::ARCHIVO_ENFERMEDAD, r.data_name(rec::ARCHIVO_ENFERMEDAD.default_name)),
        zonas(r, rec::ARCHIVO_ZONAS, r.company_name(rec::ARCHIVO_ZONAS.default_name)),
        company_class(r.company().get(rec::usuarios::TIPO_EMPRESA)[0]) {
    // Goes with the RoutineFailure handlers in zone_name and close_zones, which let the request go
    // on when this file fails.
    zonas.routine = true;
    sel = attended::selectors_of(r);
    affiliation_selector = std::string(r.item("affiliation-type-selector"));
    // Each name is paired with the address of the member it fills. The members are views, so the
    // request's items must stay in place as long as this object reads them.
    for (auto [name, value] : {std::pair{"line-group-selector", &line_group_selector},
                               {"line-code-selector", &line_code_selector},
                               {"procedure-selector-a", &procedure_selector_a},
                               {"procedure-selector-b", &procedure_selector_b},
                               {"line-detail-switch", &line_detail_switch},
                               {"class-selector", &class_selector},
                               {"country-selector", &country_selector},
                               {"specialty-switch", &specialty_switch}})
      *value = r.item(name);
    row_key = r.item("row-key-choice")[0];
  }
  // The request's items the rows read, looked up once.
  std::string_view line_group_selector, line_code_selector, procedure_selector_a, procedure_selector_b,
      line_detail_switch, class_selector, country_selector, specialty_switch;
  // Fixed for the whole request. Choice 1 fills the patient's and professional's data, 2 can add
  // the invoice's totals, 3 lifts the affiliation selector, and 4 leaves out the invoice and
  // clinical values.
  char row_key = ' ';

  // The files with an error procedure, in the order they are opened; the
  // zones file comes after them.
  std::vector<File*> files() {
    // Twenty files from LookupFiles plus enfermedad. work opens and closes them in this order, and
    // kExport declares them in the same one.
    return {&numeracion, &grupos,        &articulos, &gr_ser, &tablas,      &tarifas,   &pacientes, &terceros,
            &especialidad, &entidades,   &cups,      &unidades, &atc,       &enfermedad, &profesionales, &lotes,
            &paises,     &nacimientos,   &ciudades,  &ocupaciones, &etnias};
  }
  // The zones file has no error procedure: a file that cannot be opened or
  // read is not answered and the request goes on; a lookup it cannot make
  // gives the name as the record area holds it (blanks until a read fills
  // it), one that finds no record gives blanks.
  void open_zones() { zonas.try_open(OpenMode::Input); }
  std::string_view zone_name(std::string_view key) {
    if (zonas.is_open()) {
      try {
        // A record not found gives an empty view, which set turns into blanks. The view of a found
        // name points into the record area, so it must be copied before the next read.
        return zonas.read_or_initialize(key) ? zonas.rec.bytes(3, 20) : std::string_view();
      } catch (const RoutineFailure&) {
      }
    }
    return zonas.rec.bytes(3, 20);
  }
  void close_zones() {
    // open_zones may have left the file unopened, and then there is nothing to close.
    if (!zonas.is_open()) return;
    try {
      zonas.close();
    } catch (const RoutineFailure&) {
    }
  }
  char key_choice() const { return row_key; }


  // ---- the voucher's own values -------------------------------------------------

  void voucher(Record& v) {
    // The selection comes first, so a refused voucher costs no patient read and changes nothing in
    // the row.
    if (!attended::selected(sel, v, numeracion, terceros, company_class)) return;
    const char klass = v.get(fs::CL)[0];
    // Must come before invoice_values, which takes the patient's EPS for the row key, and before
    // patient, which reads this record for every line without looking it up again.
    pacientes.read_or_initialize(v.get(fs::ID_HISTORIA));
    if (key_choice() == '4') {
      // These stay blank under choice 4. The other members that only the two skipped methods set
      // keep the constructor's empty values, since the choice cannot change during a request.
      for (const char* k : {"Comprobante", "Costo", "Finalidad", "Hora_ing", "Hora_sal", "Unidad", "Factura", "Ciudad",
                            "Descrip_Ocup", "Ocupacion", "Estado_embarazo", "Convenio"})
        row.set(k, "");
    } else {
      invoice_values(v);
      clinical_values(v, klass);
    }
    // Runs after clinical_values, which sets id_medico. It also replaces the payer's record that
    // invoice_values left in terceros.rec, so nothing of the payer can be read from there
    // afterwards.
    row.set("Medico", terceros.read_or_initialize(row_value_id()) ? terceros.rec.get(rec::terceros::NOMBRE) : "");
    if (specialty_switch == "N") {
      // Nombre_especialidad is not touched here; the switch is fixed for the request, so it stays
      // blank in every row.
      row.set("Especialidad", "000");
    } else {
      const std::string spec(v.get(fs::ESPEC_ELAB));
      row.set("Especialidad", spec);
      // A specialty not on file shows its code as its name.
      row.set("Nombre_especialidad", especialidad.read_or_initialize(spec) ? especialidad.rec.bytes(3, 20) : std::string_view(spec));
    }
    lines(v, klass);
  }
  // Stays at zeros unless the row key choice is 1.
  std::string id_medico = "0000000000";
  std::string row_value_id() const { return id_medico; }

  void invoice_values(const Record& v) {
    row.set("Factura", v.get(fs::FACTURA));
    // A reference to the record area, so it shows the header as soon as the read on the next line
    // is done, or the initialised record if there is none.
    const Record& h = numeracion.rec;
    const bool header = numeracion.read_or_initialize(v.get(fs::FACTURA));
    row.set("Descrip_cuenta", header ? h.bytes(31, 40) : "NO EXISTE");
    // Any character other than a blank or NUL in these 127 bytes means "SI". The view needs its
    // explicit length 2, because a plain literal would end at the NUL and leave it out of the set.
    row.set("Electronica", h.bytes(1127, 127).find_first_not_of(std::string_view(" \0", 2)) == std::string::npos ? "NO" : "SI");
    row.set("Radicacion_Cuentas", h.bytes(997, 15));
    // The payer's number comes from the invoice header. The two-character modality is copied to a
    // string because it is used again after further reads: with a blank for Modalidad, and behind
    // a "1" as the zone key.
    const std::string modality = terceros.read_or_initialize(unsigned_image(h.bytes(21, 10))) ? std::string(terceros.rec.bytes(106, 2)) : "  ";
    row.set("Modalidad", modality + " ");
    row.set("Cod_Modalidad", zone_name("1" + modality));
    row.set("Tipo_capita", attended::capitation_kind(h));
    row.set("Puerta", attended::door_text(v));
    row.set("Convenio", v.get(fs::TARIF));
    row.set("Tipo_dr", v.get(fs::TIPO_DR));
    row.set("Tipo_comp", attended::return_kind(v));
    // The row key text is optional: without one, Comprobante keeps what it held.
    if (const auto key = attended::row_key_text(v, key_choice(), pacientes.rec.get(rec::pacientes::EPS)))
      row.set("Comprobante", *key);
    row.set("Costo", v.get(fs::COSTO));
  }

  void clinical_values(const Record& v, char klass) {
    row.set("Unidad", unidades.read_or_initialize(v.get(fs::UNSERV)) ? unidades.rec.get(rec::unid_serv::DESCRIP).substr(0, 20) : "");
    // Only classes 5 and 7 report a purpose; the others get blanks.
    row.set("Finalidad", klass == '7' || klass == '5' ? v.get(fs::FINALID_ESTAD) : "");
    for (int d = 1; d <= 2; ++d) {
      const std::string code(v.get(fs::COD_DIAG_ESTAD(d)));
      const std::string n = std::to_string(d);
      row.set("Diag" + n, code);
      // Diagnosis names are filed under "2" and the code. The blank test comes first, so an absent
      // diagnosis causes no read. The third diagnosis has no name member, only its code.
      row.set("Nombre_Diag" + n, !is_blank(code) && enfermedad.read_or_initialize("2" + code) ? enfermedad.rec.bytes(5, 40) : "");
    }
    row.set("Diag3", v.get(fs::COD_DIAG_ESTAD(3)));
    // The height's three bytes lie directly before the weight's four: 14787 + 3 = 14790. Peso
    // shows the first three weight digits, while the body-mass index gets all four.
    const std::string weight(v.bytes(14790, 4)), height(v.bytes(14787, 3));
    row.set("Peso", plain_digits(weight.substr(0, 3)));
    row.set("Talla", plain_digits(height));
    row.set("Imc", attended::body_mass_index(weight, height));
    row.set("Tipo_diag", v.get(fs::TIP_DIAG_ESTAD));
    // A professional not on file counts as type '0' for the cause rule.
    const char type = profesionales.read_or_initialize(v.get(fs::MED_OTR)) ? profesionales.rec.bytes(506, 1)[0] : '0';
    row.set("Causa", attended::reported_cause(klass, v.get(fs::CAUSA_ESTAD), req.company().whole(rec::usuarios::NIT), type));
    row.set("Tipo_proced", std::string(v.get(fs::TIPO_PROC_ESTAD)) + " ");
    // "0830" becomes "08:30".
    auto hhmm = [](std::string_view t) { return std::string(t.substr(0, 2)) + ":" + std::string(t.substr(2, 2)); };
    row.set("Hora_ing", hhmm(v.get(fs::HORA_ATEN_ESTAD)));
    row.set("Hora_sal", hhmm(v.get(fs::HORA_ELAB)));
    row.set("Estado_embarazo", v.get(fs::EMBAR_ESTAD));
    // Reset for each voucher, so no earlier professional remains. Class 1 takes MED_CIR; class 0
    // takes REMITE when MED_OTR is zero; all other cases take MED_OTR.
    id_medico = "0000000000";
    if (key_choice() == '1')
      id_medico = plain_digits(klass == '1'                             ? v.get(fs::MED_CIR)
                               : klass == '0' && v.whole(fs::MED_OTR) == 0 ? v.get(fs::REMITE)
                                                                           : v.get(fs::MED_OTR));
    row.set("Id_medico", id_medico);
  }

  // ---- the service lines -----------------------------------------------------------

  void lines(Record& v, char klass) {
    Decimal total;
    // The total covers all lines, also those the selectors drop later, so the factor belongs to
    // the whole voucher. It must be worked out before line starts to overwrite the values.
    for (int n = 1; n <= fs::kItemLines; ++n) total = kept_in(total + v.num(fs::VLR(n)), 14, 2);
    const Decimal deduction = v.num(fs::VALOR_DES_CON_SIGNO);
    const Decimal factor = attended::value_factor(total, deduction);
    if (klass != '1') {
      bool any = false;
      // Only the first four quantities are tested: when all four are zero, the voucher gives no
      // row.
      for (int n = 1; n <= 4; ++n) any = any || !v.num(fs::CANT(n)).is_zero();
      if (!any) return;
    }
    // The first line's group decides for the whole voucher. The birth record is read under the
    // voucher's own key, and one not on file gives zeros and blanks.
    if (one_of(v.get(fs::GRUPO(1)), {"73", "74"})) {
      const Record& b = nacimientos.rec;
      if (nacimientos.read_or_initialize(v.get(fs::LLAVE))) {
        row.set("Peso_nacido", plain_digits(b.bytes(2070, 4)));
        // The stored length has two digits and the member three: 50 goes out as "050".
        row.set("Talla_nacido", "0" + plain_digits(b.bytes(2074, 2)));
        row.set("Fecha_nacido", b.bytes(9, 8));
        row.set("Edad_gest", plain_digits(b.bytes(54, 2)));
        row.set("Sexo_nacido", b.bytes(2069, 1));
      } else {
        row.set("Peso_nacido", "0000");
        row.set("Talla_nacido", "000");
        row.set("Fecha_nacido", "");
        row.set("Edad_gest", "00");
        row.set("Sexo_nacido", "");
      }
    }
    if (klass == '1') {
      // One row: the voucher's net, reported once (not scaled again).
      v.set(fs::CANT(1), Decimal(100, 2));
      if (is_blank(v.get(fs::GRUPO(1)))) return;
      v.set(fs::VLR(1), kept_in(total - deduction, 14, 2));
      line(v, klass, 1, Decimal(10000, 4));
      return;
    }
    for (int n = 1; n <= fs::kItemLines; ++n)
      if (!line(v, klass, n, factor)) return;
  }

  // One service line; false when the patient's selectors drop the voucher.
  bool line(Record& v, char klass, int n, const Decimal& factor) {
    row.set("ALmacen", v.get(fs::ALM(n)));
    const std::string code(v.get(fs::ART(n)));
    // True here and at the tests below means that this line gives no row but the loop goes on to
    // the next one.
    if (v.num(fs::CANT(n)).is_zero() && v.num(fs::VLR(n)).is_zero()) return true;
    if (!report::passes(line_group_selector, "**", v.get(fs::GRUPO(n)))) return true;
    const std::string_view code_selector = line_code_selector;
    // The selector is compared with the fifteen characters after the code's first two; a selector
    // starting with "*" accepts every code.
    if (code_selector[0] != '*' && code_selector != std::string_view(code).substr(2, 15)) return true;
    if (v.whole(fs::COPAGO_ESTIM) > 0) {
      const std::string type(v.get(fs::TIPO_COPAGO));
      row.set("tipo_copago", type);
      row.set("Vlr_copago", std::string(v.get(fs::COPAGO_ESTIM)));
      row.set("descrip_copago", type == "1" ? "COPAGO" : type == "2" ? "CTA MODERAD" : type == "3" ? "CONTADO" : "");
      // The copayment goes to the first line that gets this far. Setting it to zero in v makes the
      // voucher's later lines take the other branch and show blanks.
      v.set(fs::COPAGO_ESTIM, 0LL);
    } else {
      for (const char* k : {"tipo_copago", "Vlr_copago", "descrip_copago"}) row.set(k, "");
    }
    // The scaled value replaces the stored one, because detail reads it from v for both
    // Valor_ventas and the care-setting value. Each line is scaled once, since lines visits it
    // once.
    v.set(fs::VLR(n), attended::scaled_value(v.num(fs::VLR(n)), factor));
    row.set("Detalle_fact", v.get(fs::DETALLE).substr(0, 50));
    std::string description;
    const Record& a = articulos.rec;
    if (klass == '0') {
      const std::string key = "0" + code;
      // An article not on file is described by its lookup key, the code with "0" before it.
      description = articulos.read_or_initialize(key) ? std::string(a.get(rec::maesart::ART_DESCRIPCION)) : key;
      row.set("Grupo_quir", "00");
      row.set("Dias_trat", plain_digits(v.get(fs::DIAS_TRATA(n))));
    } else {
      // detail reads the article record in every class, so it is emptied here; otherwise it would
      // show the article of an earlier class-0 line.
      articulos.initialize();
    }
    // The procedure or tariff lookup of the line.
    const Record& p = cups.rec;
    if (klass == '1') {
      // The procedure selectors below read this record in every class; emptied, it cannot pass on
      // an earlier line's procedure.
      cups.initialize();
      const std::string agreement(v.get(fs::TARIF));
      // The agreement names the tariff table; without a tariff record, the agreement code itself
      // serves as the table.
      const std::string table = tarifas.read_or_initialize(agreement) ? std::string(tarifas.rec.bytes(27, 2)) : agreement;
      const bool entry = tablas.read_or_initialize(table + "1" + code.substr(0, 12));
      // Only kind 2 has a surgical group to report. A missing entry counts as kind 3 and so gives
      // "00".
      const long long kind = entry ? read_unsigned(tablas.rec.data() + 45, 1, 0).to_int() : 3;
      row.set("Grupo_quir", kind == 2 ? tablas.rec.bytes(56, 2) : "00");
    } else if (klass != '0') {
      description = cups.read_or_initialize(code.substr(0, 12)) ? std::string(p.bytes(12, 80)) : code.substr(0, 12);
      row.set("Nivel", p.bytes(138, 1));
      // The account comes from one of two places in the procedure record by company class; other
      // classes leave Cta as it is.
      if (company_class == '3' || company_class == '5') row.set("Cta", p.bytes(98, 11));
      if (company_class == '4' || company_class == '6') row.set("Cta", p.bytes(120, 11));
      row.set("Grupo_quir", "00");
    } else {
      cups.initialize();
    }
    if (!report::passes(procedure_selector_a, "**", p.bytes(139, 2))) return true;
    if (!report::passes(procedure_selector_b, "*", p.bytes(138, 1))) return true;
    Decimal quantity = v.num(fs::CANT(n));
    const Decimal article_factor = read_signed(a.data() + 128, 6, 0);
    // The factor is in hundredths: a quantity of 10.00 with factor 50 gives 10 × 50 × 0.01 = 5.00.
    // A zero or negative factor leaves the quantity as stored.
    if (klass == '0' && article_factor > Decimal())
      quantity = kept_in((quantity * article_factor * Decimal(1, 2)).rounded(2), 14, 2);
    return detail(v, klass, n, code, description, quantity);
  }

  bool detail(const Record& v, char klass, int n, const std::string& code, std::string description,
              const Decimal& quantity) {
    const Record& a = articulos.rec;
    // With "S" the row shows the line's own code and the description found by line. Otherwise it
    // shows the group's code and name, taken from grupos for class selector "0" and from gr_ser
    // for the rest; a group not on file shows its key.
    if (line_detail_switch == "S") {
      row.set("Codigo", code + " ");
    } else {
      const std::string group(v.get(fs::GRUPO(n)));
      row.set("Codigo", group);
      if (class_selector == "0")
        description = grupos.read_or_initialize("0" + group) ? std::string(grupos.rec.bytes(3, 30)) : "0" + group;
      else
        description = gr_ser.read_or_initialize(group) ? std::string(gr_ser.rec.bytes(2, 30)) : group;
    }
    std::string lot_code(v.get(fs::COD_LOTE(n)));
    // Five zeros, three characters and a cleaned last digit make the nine-character key: "0123"
    // becomes "000000123". The row itself gets the lot code as stored.
    const std::string lot_key = "00000" + lot_code.substr(0, 3) + as_digit(lot_code[3]);
    const bool lot = lotes.read_or_initialize(lot_key);
    // The lot's own product code comes before the article's. Invima has no such fallback: without
    // a lot it is read from the initialised record.
    row.set("Codigo_CUM", lot ? lotes.rec.get(rec::lote_farm::PRODUCTO) : a.bytes(438, 15));
    row.set("Invima", lotes.rec.get(rec::lote_farm::INVIMA));
    row.set("Fecha", edited_date(v.get(fs::FECHA)));
    row.set("Fecha_aten", edited_date(v.get(fs::FECHA_ING_ESTAD)));
    row.set("Cantidad", amount(quantity));
    row.set("Valor_ventas", amount(v.num(fs::VLR(n))));
    row.set("Valor_iva", amount(v.num(fs::VLR_IVA)));
    row.set("Descripcion", description);
    row.set("Marca_art", a.bytes(83, 15));
    row.set("Atc_art", a.bytes(100, 15));
    row.set("Lote_vexor", plain_digits(v.get(fs::LOTE_TARVEXO(n))));
    row.set("Lote_zeltrio", lot_code);
    // Only the branch for "PO" articles sets these two, so they are cleared first or they would
    // carry over from an earlier article.
    row.set("Ref_atc", "");
    row.set("Principio_atc", "");
    if (klass == '0' && a.bytes(1, 2) == "PO") {
      // The key is the last eleven of the fifteen characters shown as Atc_art: that code starts at
      // 100, the key at 104, and both end at 114. In this branch the article's reference comes
      // from the ATC record instead.
      const bool found = atc.read_or_initialize(a.bytes(104, 11));
      row.set("Ref_art", found ? atc.rec.bytes(191, 15) : "");
      row.set("Ref_atc", found ? atc.rec.bytes(221, 30) : "");
      row.set("Principio_atc", found ? atc.rec.bytes(111, 40) : "");
    } else {
      row.set("Ref_art", a.bytes(100, 15));
    }
    row.set("Unidad_art", a.bytes(115, 5));
    // Must come before send_row, so that a dropped patient sends nothing. Every line of a voucher
    // has the same patient, so false ends the voucher, not just the line.
    if (!patient(v)) return false;
    for (const char* k : {"Puerta_urg", "Valor_urg", "Puerta_ext", "Valor_ext", "Puerta_hosp", "Valor_hosp"}) row.set(k, "");
    const char prefix = v.get(fs::PREFIJO)[0];
    // Exactly one of the three settings gets the quantity and value; the loop above blanks all six
    // members first. Prefix P or Q decides before the door does: a Q voucher with door "1" counts
    // as "hosp".
    const char* where = prefix == 'P' || prefix == 'Q' ? "hosp" : v.get(fs::PUERTA_ESTAD) == "1" ? "urg" : "ext";
    row.set(std::string("Puerta_") + where, amount(quantity));
    row.set(std::string("Valor_") + where, amount(v.num(fs::VLR(n))));
    row.set("Operario", v.get(fs::OPER_ELAB));
    row.set("Oper_correc", v.get(fs::OPER_CORREC));
    row.set("Fecha_elab", edited_date(v.get(fs::FECHA_ELAB)));
    row.set("NOR_AUTOR", v.bytes(13366, 20));
    row.set("Valor_bruto", "");
    row.set("Valor_not", "");
    // Comes after the blanking of Valor_bruto and Valor_not, which it fills again for one
    // combination of choices.
    invoice_block(v);
    send_row(req, row, ',');
    return true;
  }

  // The patient's part of the row; false when the patient's selectors drop the voucher.
  bool patient(const Record& v) {
    namespace pa = rec::pacientes;
    // Still the record that voucher read; nothing in between reads the patient file.
    const Record& p = pacientes.rec;
    if (key_choice() == '1') {
      row.set("Id_paci", v.get(fs::ID_HISTORIA));
      row.set("Tipo_id", p.bytes(15, 3));
      row.set("1er_Apellido", p.bytes(18, 15));
      row.set("2do_apellido", p.bytes(33, 15));
      row.set("1er_nombre", p.bytes(48, 12));
      row.set("2do_nombre", p.bytes(60, 12));
      const std::string eps(p.get(pa::EPS));
      row.set("Cod_eps_paci", eps);
      row.set("Nombre_eps_paci", entidades.read_or_initialize(eps) ? entidades.rec.bytes(6, 50) : std::string_view(eps));
      row.set("Ciudad", ciudades.read_or_initialize(p.bytes(81, 5)) ? ciudades.rec.bytes(8, 12) : "");
      std::string occupation(p.bytes(1484, 4));
      row.set("Ocupacion", occupation);
      // The row shows the code as stored, but the lookup needs a plain last digit: "123 " is shown
      // as it is and looked up as "1230".
      occupation[3] = as_digit(occupation[3]);
      row.set("Descrip_Ocup", ocupaciones.read_or_initialize(occupation) ? ocupaciones.rec.bytes(4, 50) : "");
      row.set("Telefono_paci", p.bytes(182, 10));
      row.set("Zona", attended::zone_text(p.bytes(86, 1)[0]));
      row.set("Sexo_paci", p.bytes(80, 1));
      row.set("Estado_civil", attended::marital_status_text(p.bytes(179, 1)[0]));
      row.set("Etnia_paci", etnias.read_or_initialize(p.bytes(1477, 2)) ? etnias.rec.bytes(2, 20) : "");
      row.set("Regimen", attended::regime_text(p.bytes(87, 1)[0]));
      row.set("Lab_paci", p.bytes(1117, 30));
      row.set("Dispac paci", attended::disability_text(p.bytes(1481, 1)[0]));
      row.set("Grupoetnia", attended::ethnic_group_text(p.bytes(1261, 1)[0]));
      row.set("Nivel_estudio", attended::education_text(p.bytes(1349, 1)[0]));
      row.set("Fecha_nacim", edited_date(p.bytes(72, 8)));
      // The age is counted up to the request's date, not the date of the service.
      row.set("Edad", routines::kq_edad(p.bytes(72, 8), req.date()));
      row.set("Clasif", p.bytes(177, 2));
      row.set("Direccion_paci", p.bytes(192, 30));
      row.set("Contrato_pac", p.bytes(125, 15));
    } else {
      for (const char* k : {"Tipo_id", "1er_Apellido", "2do_apellido", "1er_nombre", "2do_nombre", "Nivel_estudio",
                            "Lab_paci", "Dispac paci", "Contrato_pac", "Estado_civil", "Clasif", "Grupoetnia", "Ciudad",
                            "Ocupacion", "Descrip_Ocup", "Edad", "Fecha_nacim", "Sexo_paci", "Zona", "Telefono_paci",
                            "Direccion_paci", "Etnia_paci"})
        row.set(k, "");
    }
    row.set("Entidad", "");
    row.set("Cod_ent", "");
    // Choice 3 makes the affiliation selector accept everyone; the change lasts for the rest of
    // the request.
    if (key_choice() == '3') affiliation_selector = "*";
    // Both selectors are tested whatever the row key choice, "*" and "***" meaning no restriction.
    if (affiliation_selector != "*" && affiliation_selector != p.bytes(94, 1)) return false;
    if (country_selector != "***" && country_selector != p.bytes(1522, 3)) return false;
    row.set("T_afiliado", attended::affiliation_text(p.bytes(94, 1)[0]));
    const std::string country(p.bytes(1522, 3));
    row.set("Pais_Origen", paises.read_or_initialize(country) ? paises.rec.bytes(3, 30) : std::string_view(country));
    return true;
  }

  void invoice_block(const Record& v) {
    const Record& h = numeracion.rec;
    // The invoice number's seventh character is made a plain digit for this lookup.
    const std::string key = std::string(v.get(fs::FACTURA)).substr(0, 6) + as_digit(v.get(fs::FACTURA)[6]);
    if (key_choice() == '1' || key_choice() == '4') {
      // Under choice 4 invoice_values did not run, so the header has to be read here.
      numeracion.read_or_initialize(key);
      static constexpr std::string_view kStates[] = {"ACTIVO", "INACTIVO", "ANULADO", "BLOQUEO"};
      const char state = h.bytes(20, 1)[0];
      // The state digit is the index: '2' gives "ANULADO". The range test keeps any other
      // character from reading outside the table.
      row.set("Estado_fact", state >= '0' && state <= '3' ? kStates[state - '0'] : "");
      row.set("Fecha_ing", edited_date(h.bytes(131, 8)));
      row.set("Fecha_ret", edited_date(h.bytes(139, 8)));
      row.set("Fecha_pre", edited_date(h.bytes(147, 8)));
      row.set("Contrato", h.bytes(939, 20));
      row.set("Cod_envio", plain_digits(h.bytes(796, 6)));
    }
    if (key_choice() == '2' && line_detail_switch == "N") {
      numeracion.read_or_initialize(key);
      Decimal gross, notes, receipts;
      // Two tables are summed in one loop. The first has 20 entries of 20 bytes from 1908 and ends
      // where the second starts: 1908 + 400 = 2308. The second has 36 entries of 33 bytes, hence
      // the test on j for the first. Each amount fills the last fourteen bytes of its entry: 6 +
      // 14 = 20 and 19 + 14 = 33.
      for (int j = 1; j <= 36; ++j) {
        if (j <= 20) gross = kept_in(gross + read_signed(h.data() + 1908 + 20 * (j - 1) + 6, 14, 2), 14, 2);
        const char* entry = h.data() + 2308 + 33 * (j - 1);
        const Decimal value = read_signed(entry + 19, 14, 2);
        (entry[8] == 'G' ? notes : receipts) = kept_in((entry[8] == 'G' ? notes : receipts) + value, 14, 2);
      }
      row.set("Valor_bruto", amount(gross));
      row.set("Valor_not", amount(notes));
      row.set("Valor_rbo", amount(receipts));
    }
    // Read for every choice. Where neither branch above reads the header, this is the one left by
    // invoice_values.
    row.set("Regimen_factura", attended::regime_text(h.bytes(714, 1)[0]));
  }
};

void work(Request& req) {
  Export e(req);
  for (File* f : e.files()) f->open_input();
  e.open_zones();
  send(req, "{\"CONSULTA\":[");
  const std::string_view invoice = req.item("invoice-selector");
  // "*" in first place, or six nines after the first character, means no invoice was chosen:
  // "A999999" lists by date, "A001234" lists that invoice.
  const bool by_date = invoice[0] == '*' || invoice.substr(1, 6) == "999999";
  const std::string first(req.item("first-date")), last(req.item("last-date")), selector(invoice);
  report::ClassPass pass;
  // By date, the pass starts at the first voucher on or after the first date and goes on while the
  // date is not past the last. By invoice, it starts at an equal key and goes on while the invoice
  // matches.
  pass.key = by_date ? 2 : 3;
  pass.value = by_date ? first : selector;
  pass.relation = by_date ? Relation::GreaterEqual : Relation::Equal;
  pass.none_code = "KQ-1";
  // Dates are compared as text, which gives calendar order because the year comes first, then
  // month and day. The functions hold references to work's own strings, which live until the pass
  // is done.
  pass.same = [&](const Record& v) { return by_date ? v.get(fs::FECHA) <= last : v.get(fs::FACTURA) == selector; };
  pass.each = [&](Record& v) {
    // The invoice's key says nothing of dates, so the period is tested here; an invoice is listed
    // only for its vouchers within the period.
    if (!by_date && (v.get(fs::FECHA) < first || v.get(fs::FECHA) > last)) return;
    e.voucher(v);
  };
  report::run_class_pass(req, pass);
  // Without this the closing row would repeat the last voucher's data. Each earlier row ends in a
  // comma, so this row, ending in a blank, is what lets the array close as valid JSON.
  e.row.empty();
  send_row(req, e.row, ' ');
  send(req, "]}");
  for (File* f : e.files()) f->close();
  e.close_zones();
  req.end_list();
}

std::vector<Item> items() {
  std::vector<Item> all{kSessionKey, kCompanyDir, kPathPiece, {"unused", 1}};
  for (const Item& i : attended::selection_items()) all.push_back(i);
  return all;
}

// The files stand in the order Export::files opens them, followed by zonas and the voucher file.
// Export holds no member for that last one: its records reach voucher through the class pass.
const Endpoint kExport{kIdentifier,
                       items(),
                       frames::newest({.session_equal = true,
                                       .missing = missing::kq2_identified(missing::kUsers),
                                       .config_zero_test = true,
                                       .empty_config_missing = true,
                                       .company_record = true}),
                       work,
                       {&rec::ARCHIVO_NUMERACION,  &rec::ARCHIVO_GRUPOS,      &rec::MAESTRO_ARTICULOS,
                        &rec::ARCHIVO_GR_SER,      &rec::ARCHIVO_TABLAS,      &rec::ARCHIVO_TARIFAS,
                        &rec::ARCHIVO_PACIENTES,   &rec::ARCHIVO_TERCEROS,    &rec::ARCHIVO_ESPECIALIDAD,
                        &rec::ARCHIVO_ENTIDADES,   &rec::ARCHIVO_CUPS,        &rec::ARCHIVO_UNID_SERV,
                        &rec::ARCHIVO_ATC,         &rec::ARCHIVO_ENFERMEDAD,  &rec::ARCHIVO_PROFESIONALES,
                        &rec::ARCHIVO_LOTE_FARM,   &rec::ARCHIVO_PAISES_RIPS, &rec::ARCHIVO_NACIMIENTOS,
                        &rec::ARCHIVO_CIUDAD,      &rec::ARCHIVO_OCUPACIONES, &rec::ARCHIVO_ETNIAS,
                        &rec::ARCHIVO_ZONAS,       &rec::FACTURA_SERVICIOS},
                       {answers::kList},
                       "Lists the services given to patients over a period or one invoice, through some thirty selectors"};

}  // namespace

IPS_MODULE(kExport)
