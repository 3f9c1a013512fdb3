// The "informe" row of the 2021 Resolution 4505 work file: one fixed
// 3222-character JSON object of 124 keys, built from a work record, its
// patient, its entity's name and the company record.  The key texts (and the
// blanks after their colons) are one template; every value slot is filled at
// its full width on every row, so every row has the same length and no value
// of one row shows in another.  Stored values go in through the JSON value
// rule (a double quote or a control byte as a blank, a backslash as "/").
//
// The row is built in key order: the patient and entity data and the
// provider code `cod_habil` first, then the value rules, which complete
// missing dates with the placeholders "18000101" (applies, missing) and
// "18450101" (does not apply), fill missing results with fixed codes, blank
// what does not concern the patient's sex or age and write the report's
// number forms.  Some rules store an adjusted value into the work record
// image that later rules read; the caller hands a copy of the record it
// read, so nothing of that reaches the work file.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "endpoints/shared/r4505-rows.h"
#include "vocabulary/record.h"

namespace ips::prevention21 {

// One key of the row: its name, the blanks after its colon, its slot's width.
struct RowKey {
  std::string_view name;
  int blanks;
  int width;
};

inline constexpr size_t kRowKeys = 124;

// What one row is built from.
struct RowSources {
  Record& work;                  // the work record image (a copy of the record read)
  Record& patient;               // the patient read by the record's identification
  std::string_view entity_name;  // the entity's 70-character name, or blanks
  const Record& company;         // the company configuration record
  bool clear_pregnancy;          // the request's pregnancy clearing flag was "S"
};

class InformeRow {
 public:
  static constexpr size_t kLength = 3222;

  InformeRow();

  // Builds the row of `s` into the image.
  void build(RowSources s);

  // The row text: the 3222 characters, ending in "},".
  std::string_view text() const { return image_; }

  // A slot's value as written, and the writing of one (cut or padded to the
  // slot's width, through the JSON value rule).
  std::string_view slot(size_t key) const;
  void put(size_t key, std::string_view value);

 private:
  void patient_and_entity(RowSources& s);
  void value_rules(RowSources& s);

  std::string image_;
  std::array<size_t, kRowKeys> offset_{};
};

// ---- value forms ---------------------------------------------------------

// Z9, ZZ9, ZZZ9 of a number (high digits beyond the form lost).
std::string z9(long long v);
std::string zz9(long long v);
std::string zzz9(long long v);
// `id`: the fifteen characters right-aligned without leading zeros when all
// are digits (fifteen zeros: blanks), as stored otherwise.
std::string identification(std::string_view id);
// `peso`: five digits of kilograms with two decimals.
std::string weight(std::string_view stored);
// `talla`: three digits of centimetres.
std::string height(std::string_view stored);
// A laboratory value of four digits with one decimal in five positions: the
// whole part right-aligned when `whole_below` is above the value, else
// "ZZ9.9".
std::string laboratory(std::string_view stored, long long whole_below_tenths);
// The ethnic-group and education translations, shared with the first
// layout's rows.
using r4505::education_level;
using r4505::ethnic_group;

// ---- the key table -------------------------------------------------------

// The keys in row order: name, blanks after the colon, slot width.
inline constexpr std::array<RowKey, kRowKeys> kRowKeyTable = {{
    {"tipo", 0, 1}, {"eps", 0, 6}, {"nombre_eps", 0, 70}, {"subs_consec", 0, 1}, {"llave_eps", 0, 9},
    {"consenc", 0, 6}, {"cod_habil", 0, 12}, {"tipo_id", 0, 2}, {"id", 0, 15}, {"primer_apel", 0, 15},
    {"segundo_apel", 0, 15}, {"primer_nomb", 0, 12}, {"segundo_nomb", 0, 12}, {"fecha_naci", 0, 8}, {"sexo", 0, 1},
    {"etnia", 0, 2}, {"ocupa", 0, 4}, {"niv_est", 0, 2}, {"gestacion", 1, 2}, {"sifilis", 1, 2}, {"minimental", 0, 2},
    {"hipotir", 3, 2}, {"sinto_resp", 1, 2}, {"tabaquismo", 0, 2}, {"lepra", 1, 2}, {"nutricion", 1, 2},
    {"tacto_rectal", 0, 2}, {"acid_fol_precon", 0, 2}, {"resul_sang_heces", 0, 2}, {"enf_mental", 1, 2},
    {"cancer_cervix", 1, 2}, {"agud_vis_lej_oi", 0, 2}, {"agud_vis_lej_od", 0, 2}, {"fecha_peso", 1, 8},
    {"peso", 1, 5}, {"fecha_talla", 1, 8}, {"talla", 1, 3}, {"fecha_apro_parto", 2, 8}, {"pais", 0, 3},
    {"riesg_gest", 0, 2}, {"result_colonosc", 0, 2}, {"result_tamiz_aud_neo", 0, 2}, {"result_tamiz_vis_neo", 0, 2},
    {"dpt", 1, 2}, {"result_vale", 0, 2}, {"neumoco", 1, 2}, {"result_hepat_c", 0, 2}, {"escala_mot_gru", 0, 2},
    {"escala_mot_fin", 0, 2}, {"escala_per_soc", 0, 2}, {"escala_mot_leng", 0, 2}, {"criotera", 0, 2},
    {"result_oximet_conduc", 0, 2}, {"fecha_aten_parto", 0, 8}, {"fecha_sali_parto", 0, 8},
    {"fecha_cons_lacta", 0, 8}, {"fecha_cons_integ", 0, 8}, {"fecha_1er_pla_familiar", 1, 8},
    {"sumin_anticocep", 0, 2}, {"fecha_sumin", 0, 8}, {"fecha_1er_cnt_prenatal", 1, 8}, {"result_glicem_basal", 0, 4},
    {"fecha_ult_cnt_prenatal", 1, 8}, {"sumin_acido_foli_gest", 1, 2}, {"sumin_sulfa_ferr_gest", 1, 2},
    {"sumin_carbo_calc_gest", 1, 2}, {"fecha_valora_agud_visual", 1, 8}, {"fecha_vale", 0, 8},
    {"fecha_tacto_rect", 0, 8}, {"fecha_oxim_ductal", 0, 8}, {"fecha_colonosc", 0, 8}, {"fecha_sangre_heces", 0, 8},
    {"fecha_consul_psicol", 1, 8}, {"fecha_tamiz_aud_neonat", 0, 8}, {"sumin_sulfa_ferr_nino", 1, 2},
    {"sumin_vita_a_nino", 1, 2}, {"fecha_toma_ldl", 0, 8}, {"fecha_toma_psa", 0, 8}, {"preser_entr_vih", 2, 3},
    {"fecha_tamiz_vis_neo", 0, 8}, {"fecha_cons_odont", 0, 8}, {"sumin_hierro_24_59m", 0, 2},
    {"fecha_antig_hepb_gest", 1, 8}, {"resul_antig_hepb_gest", 1, 2}, {"fecha_serol_sifil", 1, 8},
    {"resul_serol_sifil", 1, 2}, {"fecha_exam_vih", 1, 8}, {"resul_exam_vih", 1, 2}, {"fecha_exam_tsh_neon", 1, 8},
    {"resul_exam_tsh_neon", 1, 2}, {"tamiz_cancer_cuello_ut", 1, 2}, {"fecha_citol", 1, 8}, {"resul_citol", 2, 3},
    {"calid_muest_citol", 1, 3}, {"cod_ips_citol", 1, 12}, {"fecha_colposcod", 1, 8}, {"result_ldl", 0, 3},
    {"fecha_biop_cerv", 1, 8}, {"result_biop_cerv", 0, 3}, {"result_hdl", 0, 3}, {"fecha_mamograf", 0, 8},
    {"resul_mamograf", 1, 3}, {"result_triglic", 0, 3}, {"fecha_biop_seno", 3, 8}, {"fecha_resul_biop_seno", 1, 8},
    {"resul_biop_seno", 0, 3}, {"cod_x_persona", 5, 12}, {"fecha_hemoglo", 1, 8}, {"resul_hemoglo", 1, 5},
    {"fecha_toma_glicem", 0, 8}, {"fecha_creatinina", 1, 8}, {"resul_creatinina", 1, 5},
    {"fecha_entreg_preserv", 0, 8}, {"resul_psa", 0, 2}, {"fecha_toma_hepat_c", 4, 8}, {"fecha_toma_hdl", 0, 8},
    {"fecha_bacilosco", 1, 8}, {"resul_bacilosco", 1, 2}, {"clasif_riesg_cardio", 0, 2},
    {"tratam_sifilis_gest", 2, 2}, {"tratam_sifilis_conge", 2, 2}, {"clasif_riesg_metab", 0, 2},
    {"fecha_toma_triglice", 1, 8}, {"edad_corte", 1, 4},
}};

// The index of a key in the row (0 for `tipo`), found while compiling.
consteval size_t key_index(std::string_view name) {
  for (size_t i = 0; i < kRowKeys; ++i)
    if (kRowKeyTable[i].name == name) return i;
  throw "no such key";
}

}  // namespace ips::prevention21
