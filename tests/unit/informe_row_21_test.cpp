// The "informe" row of the 2021 Resolution 4505 layout on its own: the
// template (length, the blanks after the colons, where the answer lines are
// cut), the value forms, the patient and entity data, and each key's value
// rule as a table of cases; and that no value of one row shows in the next.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "endpoints/60-prevention-report-2021-layout/informe-row-21.h"
#include "platform/common/settings.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-resol4505-21.h"
#include "records/archivo-usuarios.h"

namespace ips {
namespace {

using namespace prevention21;
namespace w = rec::resol4505_21;
namespace pa = rec::pacientes;

// Looks a key up by name, so the cases do not depend on the order of the row's keys. The answer is
// the number that InformeRow::slot takes.
size_t index_of(std::string_view key) {
  for (size_t i = 0; i < kRowKeys; ++i)
    if (kRowKeyTable[i].name == key) return i;
  // A misspelt key is recorded as a failure but does not stop the test. The 0 returned then makes
  // the caller read the first slot, so a second, misleading mismatch may follow this message.
  ADD_FAILURE() << "no key " << key;
  return 0;
}

// The patient and the two ages of a case.
struct Person {
  // The defaults describe a woman of 30, neither chronic nor lacking a name, so a case names just
  // the members in which it differs.
  char sex = 'F';
  // An age is a unit letter and three digits: A for years, M for months, D for days. The age at
  // the cut-off and the age at the service are separate because some rules read the one and some
  // the other.
  std::string cut = "A030", service = "A030";
  std::string ethnic = "1", education = "5", type = "CC ", occupation = "2511";
  std::string surname2 = "GOMEZ", name2 = "LUCIA";
  bool chronic = false;
};

using Fields = std::vector<std::pair<Field, std::string>>;

// Builds the work record around one fixed person and entity. What a case does not list stays as
// initialize() left it, which is how the cases without fields test missing data.
Record work_record(const Fields& fields, const Person& p) {
  Record r(rec::ARCHIVO_RESOL4505_21);
  r.initialize();
  r.put(w::SUCURSAL, "01");
  r.put(w::ID, "000000052111222");
  r.put(w::EPS_LLAVE, "EPS001");
  r.put(w::SUBS_LLAVE, "1");
  r.put(w::SUCURSAL_EPS, "01");
  r.put(w::EPS, "EPS001");
  r.put(w::SUBS_CONSEC, "1");
  r.put(w::CONSENC, "000001");
  r.put(w::EDAD_CORTE, p.cut);
  r.put(w::EDAD_ATENCION, p.service);
  // The case's own fields are put last, so they can replace a value set above, as the cases with
  // another ID or SUCURSAL do.
  for (const auto& [f, v] : fields) r.put(f, v);
  return r;
}

// The patient has the same identification as the work record. Sex, names and the codes to be
// translated come from here, while the two ages go into the work record.
Record patient(const Person& p) {
  Record r(rec::ARCHIVO_PACIENTES);
  r.initialize();
  r.put(pa::COD, "000000052111222");
  r.put(pa::TIPO_ID, p.type);
  r.put(pa::_1ER_APEL, "PEREZ");
  r.put(pa::_2DO_APEL, p.surname2);
  r.put(pa::_1ER_NOM, "ANA");
  r.put(pa::_2DO_NOM, p.name2);
  r.put(pa::NACIM, "19910101");
  r.put(pa::SEXO, std::string(1, p.sex));
  r.put(pa::CRONICO, p.chronic ? "S" : "N");
  r.put(pa::ETNIA, p.ethnic);
  r.put(pa::NIV_ESTUD, p.education);
  r.put(pa::OCUP_V8, p.occupation);
  return r;
}

// This number is the one that TheCompanyRules puts into the settings; the two must stay equal, or
// the company rules would not apply to these rows.
Record company() {
  Record c(rec::ARCHIVO_USUARIOS);
  c.initialize();
  c.set(rec::usuarios::NIT, 900123456LL);
  return c;
}

// Builds one row into `row` and answers the slot of `key`.
std::string slot_of(InformeRow& row, const Fields& fields, const Person& p, std::string_view key,
                    bool clear = false) {
  // Both records are made anew for each call, so nothing done to them while a row is built can
  // reach the next case. The row is the caller's and may already hold an earlier build.
  Record r = work_record(fields, p);
  Record pat = patient(p);
  const Record c = company();
  row.build({r, pat, "NUEVA EPS", c, clear});
  // The slot is copied into a string of its own, so the answer stays valid when the row is built
  // again or goes out of scope.
  return std::string(row.slot(index_of(key)));
}

// Uses a new row for each call, so the order of the cases does not matter. Tests that look for
// leftovers call the other overload with one shared row.
std::string slot_of(const Fields& fields, const Person& p, std::string_view key, bool clear = false) {
  InformeRow row;
  return slot_of(row, fields, p, key, clear);
}

TEST(InformeRow21, TheTemplate) {
  // The row is not built here: its text is the bare template, with the fixed pieces already in
  // place.
  InformeRow row;
  const std::string_view t = row.text();
  // Stops the test on a wrong length, since the offsets checked below mean nothing then and substr
  // throws when it starts past the end.
  ASSERT_EQ(t.size(), InformeRow::kLength);
  EXPECT_EQ(t.substr(0, 9), "{\"tipo\":\"");
  // The row ends in a comma, ready for the next one, so it is not a complete JSON text by itself.
  EXPECT_EQ(t.substr(t.size() - 3), "\"},");
  // These blanks stand between the colon and the opening quote. A JSON reader skips them, but they
  // count towards the fixed length and so towards where the lines are cut.
  for (const char* piece : {"\",\"hipotir\":   \"", "\",\"cod_x_persona\":     \"", "\",\"fecha_toma_hepat_c\":    \"",
                            "\",\"gestacion\": \"", "\",\"fecha_biop_seno\":   \"", "\",\"edad_corte\": \""})
    EXPECT_NE(t.find(piece), std::string_view::npos) << piece;
  // Where the answer lines are cut: after the blank behind the colon of
  // "neumoco", inside the key "fecha_cons_odont", after the comma behind the
  // value of "fecha_toma_hdl".
  EXPECT_EQ(t.substr(990, 11), "neumoco\": \"");
  // The "t" is character 1999, so the second line ends with it and the third begins with the key's
  // closing quote.
  EXPECT_EQ(t.substr(1990, 11), "cons_odont\"");
  // The comma at 2999 is the last character of the third line; the next check starts at 3000, with
  // the quote that opens the following key.
  EXPECT_EQ(t.substr(2999, 3), ",\"f");
  EXPECT_EQ(t.substr(3000, 16), "\"fecha_bacilosco");
}

TEST(InformeRow21, ValueForms) {
  // A weight is stored as five digits, two of them decimals, and written in five characters. 06500
  // is whole and loses its decimals; 12345 is 123.45 and gives 123.4, cut and not rounded; 00005
  // gives 0.0 because just a stored zero is written as 999.
  const std::pair<std::string, std::string> weights[] = {{"00000", "  999"}, {"06500", "   65"}, {"06550", " 65.5"},
                                                         {"12345", "123.4"}, {"00650", "  6.5"}, {"00005", "  0.0"}};
  for (const auto& [stored, written] : weights) EXPECT_EQ(weight(stored), written) << stored;
  // A height has no decimals: leading zeros become blanks, and zero is written as 999.
  const std::pair<std::string, std::string> heights[] = {{"000", "999"}, {"050", " 50"}, {"005", "  5"}, {"165", "165"}};
  for (const auto& [stored, written] : heights) EXPECT_EQ(height(stored), written) << stored;
  // Leading zeros become blanks when the identification is made of digits, and one of zeros alone
  // becomes wholly blank. With letters in it, it is kept as stored, inner zeros included.
  EXPECT_EQ(identification("000001234567890"), "     1234567890");
  EXPECT_EQ(identification("000000000000000"), std::string(15, ' '));
  EXPECT_EQ(identification("AB0001234567890"), "AB0001234567890");
  // The three helpers write widths of two, three and four, with blanks for leading zeros. The last
  // digit is kept, so zero shows as " 0" and not as blanks.
  EXPECT_EQ(z9(0), " 0");
  EXPECT_EQ(z9(21), "21");
  EXPECT_EQ(zz9(21), " 21");
  EXPECT_EQ(zzz9(998), " 998");
  // The translation is not one to one: codes 3 and 5 both give 2, and 6 and 9 both give 6. A code
  // outside the table gives blanks, so the stored code cannot be read back from the row.
  const std::pair<char, std::string> ethnic[] = {{'1', "1 "}, {'2', "3 "}, {'3', "2 "}, {'4', "5 "}, {'5', "2 "},
                                                 {'6', "6 "}, {'9', "6 "}, {' ', "  "}, {'7', "  "}};
  for (const auto& [code, written] : ethnic) EXPECT_EQ(ethnic_group(code), written) << code;
  // Here a blank or unknown code does not give blanks but 13, the same as code 1.
  const std::pair<char, std::string> education[] = {{'1', "13"}, {'2', "1 "}, {'9', "8 "}, {'A', "9 "},
                                                    {'B', "10"}, {'D', "12"}, {' ', "13"}, {'E', "13"}};
  for (const auto& [code, written] : education) EXPECT_EQ(education_level(code), written) << code;
}

TEST(InformeRow21, PatientAndEntityData) {
  struct Case {
    const char* what;
    Person p;
    const char* key;
    std::string expected;
  };
  // Each case changes one thing about the default person. The occupation has three ways to be
  // unusable, zeros, blanks or a letter among the digits, and each gives 9999.
  const Case cases[] = {
      {"NUI is written RC", {.type = "NUI"}, "tipo_id", "RC"},
      {"CC stays", {}, "tipo_id", "CC"},
      {"a three-letter type is cut", {.type = "TIX"}, "tipo_id", "TI"},
      {"occupation of zeros", {.occupation = "0000"}, "ocupa", "9999"},
      {"occupation of blanks", {.occupation = "    "}, "ocupa", "9999"},
      {"occupation with a letter", {.occupation = "12A4"}, "ocupa", "9999"},
      {"occupation kept", {}, "ocupa", "2511"},
      {"blank second surname", {.surname2 = ""}, "segundo_apel", "NONE           "},
      {"blank second name", {.name2 = ""}, "segundo_nomb", "NONE        "},
      {"second surname kept", {}, "segundo_apel", "GOMEZ          "},
      {"first surname at its width", {}, "primer_apel", "PEREZ          "},
      {"ethnic group translated", {.ethnic = "2"}, "etnia", "3 "},
      {"education translated", {.education = "B"}, "niv_est", "10"},
      {"the cut-off age", {.cut = "M007"}, "edad_corte", "M007"},
  };
  for (const Case& c : cases) EXPECT_EQ(slot_of({}, c.p, c.key), c.expected) << c.what;
  EXPECT_EQ(slot_of({}, {}, "id"), "       52111222");
  // The patient still has the old number here, so this shows that the identification comes from
  // the work record. Its letters also keep the zeros in place.
  EXPECT_EQ(slot_of({{w::ID, "CE0000052111222"}}, {}, "id"), "CE0000052111222");
  EXPECT_EQ(slot_of({}, {}, "nombre_eps"), fit("NUEVA EPS", 70));
  // The entity's key is its parts side by side without separators: 01, EPS001 and 1.
  EXPECT_EQ(slot_of({}, {}, "llave_eps"), "01EPS0011");
  // Without the company's own rule the code is ten blanks and the two characters of the branch.
  EXPECT_EQ(slot_of({}, {}, "cod_habil"), "          01") << "not the site-municipality client";
  // A letter in the branch's second place is read as its digit, so 0A gives the same code as 01.
  EXPECT_EQ(slot_of({{w::SUCURSAL, "0A"}}, {}, "cod_habil"), "          01") << "the branch's second character a digit";
}

// Each key's rule: the stored fields, the patient and ages, the key, the slot.
TEST(InformeRow21, ValueRules) {
  // The man differs from the woman in sex alone, so a pair of cases with the same fields isolates
  // that part of a rule.
  const Person woman, man{.sex = 'M'};
  struct Case {
    const char* what;
    Fields fields;
    // Both ages are 30 years unless the case sets them. Setting just one shows which of the two a
    // rule reads: minimental gives 21 for a service age of A060 while the cut-off age is still
    // A030.
    Person p;
    const char* key;
    // The whole slot with its blanks, since a value of the wrong width would shift the rest of the
    // row.
    std::string expected;
  };
  // Cases of one key stand together and try both sides of a limit, such as smoking at A011 and
  // A012. A rule may need both ages: smoking gives 99 at service age A012 but 98 once the cut-off
  // age is in days. Some slots depend on another slot's field: without a mammography date the
  // stored result 004 is written as 0, and with stored control dates 20210515 and 20210315 the
  // earlier one is written first. Haemoglobin has one stored decimal: 0014 gives 1, 0015 gives 1.5
  // and 1250 gives 125.0.
  const Case cases[] = {
      {"a woman of 30 becomes not pregnant", {}, woman, "gestacion", " 2"},
      {"a girl of 9 keeps 0", {}, {.cut = "A009"}, "gestacion", " 0"},
      {"a woman of 60 keeps 0", {}, {.cut = "A060"}, "gestacion", " 0"},
      {"a man keeps 0", {}, man, "gestacion", " 0"},
      {"syphilis is always 0", {{w::SIFILIS, "01"}}, woman, "sifilis", " 0"},
      {"minimental from 60 service years", {}, {.service = "A060"}, "minimental", "21"},
      {"minimental below", {{w::MINIMENTAL, "04"}}, {.service = "A059"}, "minimental", " 0"},
      {"smoking from 12", {}, {.service = "A012"}, "tabaquismo", "99"},
      {"smoking below 12", {}, {.service = "A011"}, "tabaquismo", "98"},
      {"smoking, cut-off in days", {}, {.cut = "D010", .service = "A012"}, "tabaquismo", "98"},
      {"rectal exam of a man of 50", {}, {.sex = 'M', .service = "A050"}, "tacto_rectal", "21"},
      {"folic acid, not pregnant woman", {}, woman, "acid_fol_precon", "21"},
      {"folic acid, a man", {}, man, "acid_fol_precon", " 0"},
      {"vision from 3 years", {{w::AGUD_VIS_LEJ_OI, "07"}}, woman, "agud_vis_lej_oi", " 7"},
      {"an empty weight date", {}, woman, "fecha_peso", "18000101"},
      {"weight", {{w::PESO, "06550"}}, woman, "peso", " 65.5"},
      {"height", {{w::TALLA, "050"}}, woman, "talla", " 50"},
      {"due date, pregnant", {{w::GESTACION, "01"}}, woman, "fecha_apro_parto", "18000101"},
      {"due date, not pregnant", {}, woman, "fecha_apro_parto", "18450101"},
      {"due date before the first control",
       {{w::GESTACION, "01"}, {w::FECHA_APRO_PARTO, "20210101"}, {w::FECHA_1ER_CNT_PRENATAL, "20210301"}},
       woman, "fecha_apro_parto", "18000101"},
      {"due date kept",
       {{w::GESTACION, "01"}, {w::FECHA_APRO_PARTO, "20211101"}, {w::FECHA_1ER_CNT_PRENATAL, "20210301"}},
       woman, "fecha_apro_parto", "20211101"},
      {"risk 4 of a pregnant woman", {{w::GESTACION, "01"}, {w::RIESG_GEST, "04"}}, woman, "riesg_gest", " 4"},
      {"risk 0 of a pregnant woman", {{w::GESTACION, "01"}}, woman, "riesg_gest", "21"},
      {"risk, not pregnant", {{w::RIESG_GEST, "04"}}, woman, "riesg_gest", " 0"},
      {"newborn hearing, days", {}, {.cut = "D010"}, "result_tamiz_aud_neo", "21"},
      {"vale from 13 years", {{w::RESULT_VALE, "04"}}, woman, "result_vale", " 0"},
      {"vale of a child", {}, {.cut = "A005"}, "result_vale", "21"},
      {"scales of a child", {{w::ESCALA_MOT_FIN, "03"}}, {.cut = "A005"}, "escala_mot_fin", " 3"},
      {"scales of a child, none", {}, {.cut = "A005"}, "escala_mot_gru", "21"},
      {"delivery date, pregnant", {{w::GESTACION, "01"}, {w::FECHA_ATEN_PARTO, "20210301"}}, woman,
       "fecha_aten_parto", "18450101"},
      {"discharge takes the delivery date", {{w::FECHA_ATEN_PARTO, "20210301"}}, woman, "fecha_sali_parto",
       "20210301"},
      {"breastfeeding, pregnant", {{w::GESTACION, "01"}}, woman, "fecha_cons_lacta", "18000101"},
      {"breastfeeding, not pregnant", {}, woman, "fecha_cons_lacta", "18450101"},
      {"planning, service in months", {}, {.service = "M010"}, "fecha_1er_pla_familiar", "18450101"},
      {"planning, service of 30 years", {}, woman, "fecha_1er_pla_familiar", "18000101"},
      {"contraceptive, empty date", {}, woman, "sumin_anticocep", "21"},
      {"contraceptive date, empty", {}, woman, "fecha_sumin", "18000101"},
      {"contraceptive, a child", {{w::SUMIN_ANTICOCEP, "03"}}, {.cut = "A009"}, "sumin_anticocep", " 0"},
      {"contraceptive, blank cut-off unit", {}, {.cut = " 030"}, "fecha_sumin", "18000101"},
      {"first control exchanged", {{w::FECHA_1ER_CNT_PRENATAL, "20210515"}, {w::FECHA_ULT_CNT_PRENATAL, "20210315"}},
       woman, "fecha_1er_cnt_prenatal", "20210315"},
      {"last control exchanged", {{w::FECHA_1ER_CNT_PRENATAL, "20210515"}, {w::FECHA_ULT_CNT_PRENATAL, "20210315"}},
       woman, "fecha_ult_cnt_prenatal", "20210515"},
      {"glycaemia of a woman of 20", {{w::RESULT_GLICEM_BASAL, "095"}}, {.cut = "A020"}, "result_glicem_basal",
       "   0"},
      {"glycaemia, pregnant, none", {{w::GESTACION, "01"}}, {.cut = "A020"}, "result_glicem_basal", " 998"},
      {"glycaemia of 30", {{w::RESULT_GLICEM_BASAL, "095"}}, woman, "result_glicem_basal", "  95"},
      {"folic acid, another supply given", {{w::SUMIN_SULFA_FERR_GEST, "01"}}, woman, "sumin_acido_foli_gest", "20"},
      {"ferrous sulphate given", {{w::SUMIN_SULFA_FERR_GEST, "01"}}, woman, "sumin_sulfa_ferr_gest", " 1"},
      {"calcium, another supply given", {{w::SUMIN_SULFA_FERR_GEST, "01"}}, woman, "sumin_carbo_calc_gest", "20"},
      {"supplies of a pregnant woman", {{w::GESTACION, "01"}}, woman, "sumin_carbo_calc_gest", "20"},
      {"supplies, none given", {}, woman, "sumin_acido_foli_gest", " 0"},
      {"vision date from 4 years", {}, woman, "fecha_valora_agud_visual", "18000101"},
      {"vision date of a child of 3", {}, {.cut = "A003"}, "fecha_valora_agud_visual", "18450101"},
      {"rectal exam date of a woman", {}, {.cut = "A060"}, "fecha_tacto_rect", "18450101"},
      {"rectal exam date of a man of 51", {}, {.sex = 'M', .cut = "A051"}, "fecha_tacto_rect", "18000101"},
      {"colonoscopy, blank cut-off unit", {}, {.cut = " 060"}, "fecha_colonosc", "18450101"},
      {"colonoscopy from 50", {{w::FECHA_COLONOSC, "20210301"}}, {.cut = "A050"}, "fecha_colonosc", "20210301"},
      {"psychology always does not apply", {{w::FECHA_CONSUL_PSICOL, "20210301"}}, woman, "fecha_consul_psicol",
       "18450101"},
      {"iron of 6 months", {}, {.cut = "M006"}, "sumin_sulfa_ferr_nino", "21"},
      {"iron at A001", {}, {.cut = "A001"}, "sumin_sulfa_ferr_nino", "21"},
      {"iron at two years", {{w::SUMIN_SULFA_FERR_NINO, "05"}}, {.cut = "A002"}, "sumin_sulfa_ferr_nino", " 0"},
      {"vitamin A of three years", {}, {.cut = "A003"}, "sumin_vita_a_nino", "21"},
      {"psa date of a woman", {}, {.cut = "A060"}, "fecha_toma_psa", "18450101"},
      {"condoms always 0", {{w::PRESER_ENTR_VIH, "005"}}, woman, "preser_entr_vih", "  0"},
      {"dental, in days", {}, {.cut = "D010"}, "fecha_cons_odont", "18450101"},
      {"dental, blank cut-off unit", {}, {.cut = " 030"}, "fecha_cons_odont", "18000101"},
      {"iron 24-59 months as stored", {{w::SUMIN_HIERRO_24_59M, "03"}}, {.cut = "A040"}, "sumin_hierro_24_59m", " 3"},
      {"hepatitis B, pregnant", {{w::GESTACION, "01"}}, woman, "resul_antig_hepb_gest", "21"},
      {"hepatitis B, not pregnant", {{w::RESUL_ANTIG_HEPB_GEST, "02"}}, woman, "resul_antig_hepb_gest", " 0"},
      {"syphilis test made, no result", {{w::FECHA_SEROL_SIFIL, "20210301"}}, woman, "resul_serol_sifil", "21"},
      {"syphilis test not made", {}, woman, "resul_serol_sifil", " 0"},
      {"HIV, pregnant", {{w::GESTACION, "01"}}, woman, "resul_exam_vih", "21"},
      {"TSH prepared", {}, woman, "fecha_exam_tsh_neon", "18450101"},
      {"TSH test made", {{w::FECHA_EXAM_TSH_NEON, "20210301"}}, woman, "resul_exam_tsh_neon", "21"},
      {"cervix screening, no cytology", {}, woman, "tamiz_cancer_cuello_ut", "21"},
      {"cervix screening, cytology", {{w::FECHA_CITOL, "20210301"}}, woman, "tamiz_cancer_cuello_ut", " 1"},
      {"cervix screening, a man", {}, man, "tamiz_cancer_cuello_ut", " 0"},
      {"cytology of a man", {{w::FECHA_CITOL, "20210301"}}, man, "fecha_citol", "18450101"},
      {"cytology result, none", {{w::FECHA_CITOL, "20210301"}}, woman, "resul_citol", " 21"},
      {"cytology sample, none", {{w::FECHA_CITOL, "20210301"}}, woman, "calid_muest_citol", "999"},
      {"cytology provider, blank", {{w::FECHA_CITOL, "20210301"}}, woman, "cod_ips_citol", "          01"},
      {"cytology provider, missing cytology", {}, woman, "cod_ips_citol", "999         "},
      {"cytology provider, a man", {}, man, "cod_ips_citol", "0           "},
      {"cytology provider kept", {{w::FECHA_CITOL, "20210301"}, {w::COD_IPS_CITOL, "500010012301"}}, woman,
       "cod_ips_citol", "500010012301"},
      {"colposcopy after result 17", {{w::RESUL_CITOL, "017"}, {w::FECHA_COLPOSCOD, "20210301"}}, woman,
       "fecha_colposcod", "18450101"},
      {"colposcopy kept", {{w::RESUL_CITOL, "016"}, {w::FECHA_COLPOSCOD, "20210301"}}, woman, "fecha_colposcod",
       "20210301"},
      {"LDL, none from 29", {}, woman, "result_ldl", "998"},
      {"LDL of 20", {{w::RESULT_LDL, "000000000150"}}, {.cut = "A020"}, "result_ldl", "  0"},
      {"LDL kept", {{w::RESULT_LDL, "000000000150"}}, woman, "result_ldl", "150"},
      {"cervix biopsy of a girl", {}, {.cut = "A009"}, "fecha_biop_cerv", "18450101"},
      {"cervix biopsy result, none", {}, woman, "result_biop_cerv", " 21"},
      {"mammography, none", {}, woman, "fecha_mamograf", "18450101"},
      {"mammography result follows its date", {{w::RESUL_MAMOGRAF, "004"}}, woman, "resul_mamograf", "  0"},
      {"mammography 1800", {{w::FECHA_MAMOGRAF, "18000101"}}, woman, "resul_mamograf", "999"},
      {"breast biopsy, none", {}, woman, "fecha_biop_seno", "18000101"},
      {"breast biopsy result, none", {}, woman, "resul_biop_seno", " 21"},
      {"breast biopsy result date, none", {}, woman, "fecha_resul_biop_seno", "18000101"},
      {"breast biopsy after mammography 2",
       {{w::FECHA_MAMOGRAF, "20210301"}, {w::RESUL_MAMOGRAF, "002"}, {w::FECHA_BIOP_SENO, "20210401"}}, woman,
       "fecha_biop_seno", "18450101"},
      {"breast biopsy stored 18000101", {{w::FECHA_BIOP_SENO, "18000101"}, {w::RESUL_BIOP_SENO, "005"}}, woman,
       "resul_biop_seno", " 21"},
      {"breast biopsy made", {{w::FECHA_BIOP_SENO, "20210401"}, {w::RESUL_BIOP_SENO, "005"}}, woman,
       "resul_biop_seno", "  5"},
      {"dental counts, in days", {}, {.cut = "D010"}, "cod_x_persona", "           0"},
      {"dental counts, missing", {}, woman, "cod_x_persona", "          21"},
      {"dental counts kept", {{w::FECHA_CONS_ODONT, "20210301"}, {w::COD_X_PERSONA, "010203040506"}}, woman,
       "cod_x_persona", "010203040506"},
      {"haemoglobin date of a girl of 12", {}, {.cut = "A012"}, "fecha_hemoglo", "18000101"},
      {"haemoglobin date of a woman", {}, woman, "fecha_hemoglo", "18450101"},
      {"haemoglobin missing", {{w::GESTACION, "01"}}, woman, "resul_hemoglo", "998  "},
      {"haemoglobin below 1.5", {{w::FECHA_HEMOGLO, "20210301"}, {w::RESUL_HEMOGLO, "0014"}}, woman, "resul_hemoglo",
       "    1"},
      {"haemoglobin 1.5", {{w::FECHA_HEMOGLO, "20210301"}, {w::RESUL_HEMOGLO, "0015"}}, woman, "resul_hemoglo",
       "  1.5"},
      {"haemoglobin 125.0", {{w::FECHA_HEMOGLO, "20210301"}, {w::RESUL_HEMOGLO, "1250"}}, woman, "resul_hemoglo",
       "125.0"},
      {"glycaemia date from 45 service years", {}, {.service = "A045"}, "fecha_toma_glicem", "18000101"},
      {"glycaemia date below", {}, woman, "fecha_toma_glicem", "18000101"},
      {"glycaemia date of a man of 30", {}, man, "fecha_toma_glicem", "18450101"},
      {"creatinine, chronic", {}, {.chronic = true}, "fecha_creatinina", "18000101"},
      {"creatinine value, chronic", {}, {.chronic = true}, "resul_creatinina", "999.0"},
      {"creatinine value, not concerned", {}, woman, "resul_creatinina", "    0"},
      {"creatinine 998", {{w::FECHA_CREATININA, "20210301"}, {w::RESUL_CREATININA, "9980"}}, woman,
       "resul_creatinina", "  998"},
      {"creatinine 999.0", {{w::FECHA_CREATININA, "20210301"}, {w::RESUL_CREATININA, "9990"}}, woman,
       "resul_creatinina", "999.0"},
      {"creatinine made, no value", {{w::FECHA_CREATININA, "20210301"}}, woman, "resul_creatinina", "  998"},
      {"creatinine 1.2", {{w::FECHA_CREATININA, "20210301"}, {w::RESUL_CREATININA, "0012"}}, woman,
       "resul_creatinina", "  1.2"},
      {"condom date always", {{w::FECHA_ENTREG_PRESERV, "20210301"}}, woman, "fecha_entreg_preserv", "18450101"},
      {"PSA from 50, none", {}, {.cut = "A050"}, "resul_psa", "09"},
      {"PSA from 50", {{w::RESUL_PSA, "1234"}}, {.cut = "A050"}, "resul_psa", "12"},
      {"PSA below 50", {{w::RESUL_PSA, "1234"}}, woman, "resul_psa", "00"},
      {"bacilloscopy, respiratory symptoms 2", {{w::SINTO_RESP, "02"}}, woman, "resul_bacilosco", " 4"},
      {"bacilloscopy, missing", {}, woman, "resul_bacilosco", "21"},
      {"bacilloscopy made", {{w::FECHA_BACILOSCO, "20210301"}, {w::RESUL_BACILOSCO, "03"}}, woman, "resul_bacilosco",
       " 3"},
      {"cardiovascular risk from 18", {}, woman, "clasif_riesg_cardio", "21"},
      {"cardiovascular risk below", {{w::CLASIF_RIESG_CARDIO, "03"}}, {.cut = "A017"}, "clasif_riesg_cardio", " 0"},
      {"syphilis treatments 0", {{w::TRATAM_SIFILIS_GEST, "02"}}, woman, "tratam_sifilis_gest", " 0"},
      {"metabolic risk below 30", {}, {.cut = "A029"}, "clasif_riesg_metab", " 0"},
      {"triglycerides date from 30", {}, woman, "fecha_toma_triglice", "18000101"},
  };
  // Each case runs on a new row and goes on after a mismatch, so one run reports each broken rule
  // by its description.
  for (const Case& c : cases) EXPECT_EQ(slot_of(c.fields, c.p, c.key), c.expected) << c.what;
}

TEST(InformeRow21, ThePregnancyClearing) {
  const Person woman;
  // Code 02 together with data of a pregnancy. The code must stay the first entry, because the
  // last part of the test replaces it by position.
  const Fields record = {{w::GESTACION, "02"},           {w::FECHA_1ER_CNT_PRENATAL, "20210301"},
                         {w::FECHA_SEROL_SIFIL, "20210301"}, {w::RESUL_SEROL_SIFIL, "01"},
                         {w::FECHA_HEMOGLO, "20210301"}, {w::RESUL_HEMOGLO, "0125"}};
  // With the flag on, the three values give way to what a row without them holds, although the
  // record stores a date and results.
  EXPECT_EQ(slot_of(record, woman, "fecha_1er_cnt_prenatal", true), "18450101");
  EXPECT_EQ(slot_of(record, woman, "resul_serol_sifil", true), " 0");
  // The cleared value stands at the left of its slot, unlike the numbers, which stand at the
  // right.
  EXPECT_EQ(slot_of(record, woman, "resul_hemoglo", true), "0    ");
  // The same record with the flag off keeps its values, so the difference comes from the flag
  // alone. The stored 0125 is 12.5, with one decimal.
  EXPECT_EQ(slot_of(record, woman, "fecha_1er_cnt_prenatal", false), "20210301");
  EXPECT_EQ(slot_of(record, woman, "resul_hemoglo", false), " 12.5");
  // A record of code 00 is not cleared, though its row writes 2.
  Fields zero = record;
  // Changes the code in a copy, so the other fields are exactly those cleared above.
  zero[0].second = "00";
  // The clearing goes by the stored code and not by the one written: this row shows 2 for a woman
  // of 30, yet its first control date is kept. Testing the written value instead would clear such
  // records too.
  EXPECT_EQ(slot_of(zero, woman, "fecha_1er_cnt_prenatal", true), "20210301");
  EXPECT_EQ(slot_of(zero, woman, "gestacion", true), " 2");
}

// The slots without a rule of their own in some cases take a value of the
// row's own, never the previous row's.
TEST(InformeRow21, NothingOfThePreviousRow) {
  // One row is used for the whole test on purpose. Its text is filled again in place, so a rule
  // that wrote nothing in some case would leave the earlier value showing.
  InformeRow row;
  EXPECT_EQ(slot_of(row, {}, {.ethnic = "4"}, "etnia"), "5 ");
  // A blank code has no translation, so the slot must be overwritten with blanks; otherwise the 5
  // of the row before would remain.
  EXPECT_EQ(slot_of(row, {}, {.ethnic = " "}, "etnia"), "  ");
  EXPECT_EQ(slot_of(row, {{w::FECHA_BIOP_SENO, "20210401"}, {w::RESUL_BIOP_SENO, "005"}}, {}, "resul_biop_seno"),
            "  5");
  // The first build left 5 in this slot. The second has a biopsy date in 1800 and no result, and
  // must write 21 over it.
  EXPECT_EQ(slot_of(row, {{w::FECHA_BIOP_SENO, "18000301"}}, {}, "resul_biop_seno"), " 21");
  // Reads the row as the last build left it, without building again: the result's date repeats the
  // stored biopsy date, 18000301.
  EXPECT_EQ(row.slot(index_of("fecha_resul_biop_seno")), "18000301");
}

// The two rules of particular companies, each on for the company its
// setting names.
TEST(InformeRow21, TheCompanyRules) {
  // A first prenatal control and no breastfeeding date of its own, which is the state in which the
  // company's rule makes a difference.
  const Fields first_control = {{w::FECHA_1ER_CNT_PRENATAL, "20210301"}};
  // Taken before the setting is made, as the value to compare with: the ordinary rule does not
  // look at the first control.
  EXPECT_EQ(slot_of(first_control, {}, "fecha_cons_lacta"), "18450101");
  // The rule is switched on by the company's number, which is the one company() gives. The setting
  // reaches the row without being passed to build.
  settings::set("r4505-breastfeeding-date-client", "900123456");
  // The missing breastfeeding date is now filled with the date of the first control. A stored date
  // goes first, as the case with 20210401 shows, and with neither date the ordinary value stays.
  EXPECT_EQ(slot_of(first_control, {}, "fecha_cons_lacta"), "20210301");
  EXPECT_EQ(slot_of({}, {}, "fecha_cons_lacta"), "18450101") << "no first control to take";
  EXPECT_EQ(slot_of({{w::FECHA_1ER_CNT_PRENATAL, "20210301"}, {w::FECHA_CONS_LACTA, "20210401"}}, {},
                    "fecha_cons_lacta"),
            "20210401");
  // A setting is not part of the row and outlives it, so the value made above is replaced here
  // before the second rule is tried.
  settings::set("r4505-breastfeeding-date-client", "");

  settings::set("r4505-site-municipality-client", "900123456");
  // The code is now a municipality of five digits chosen by the branch, five blanks and the
  // branch, twelve characters as before: branch 04 gives 50006 and branch 03 gives 50001.
  EXPECT_EQ(slot_of({{w::SUCURSAL, "04"}}, {}, "cod_habil"), "50006     04");
  EXPECT_EQ(slot_of({{w::SUCURSAL, "03"}}, {}, "cod_habil"), "50001     03");
  // This slot takes over the code already worked out for the row, so the company's rule shows here
  // as well. A cytology date is needed, since without one the slot says 999.
  EXPECT_EQ(slot_of({{w::SUCURSAL, "04"}, {w::FECHA_CITOL, "20210301"}}, {}, "cod_ips_citol"), "50006     04")
      << "an empty cytology provider takes the row's own code";
  settings::set("r4505-site-municipality-client", "");
}

TEST(InformeRow21, StoredQuotesAndBackslashes) {
  Person p;
  // A quote or a backslash would end or alter the JSON string, so they are written as a blank and
  // a slash. One character replaces one, and the value still fills its fifteen places.
  p.surname2 = "O\"NEIL\\X";
  EXPECT_EQ(slot_of({}, p, "segundo_apel"), "O NEIL/X       ") << "the JSON value rule, the width kept";
  // A two-byte letter: kept whole at the end of the slot, its first byte a
  // blank when the width cut its second off.
  const std::pair<std::string, std::string> letters[] = {
      {"ABCDEFGHIJKLM\xC3\x91", "ABCDEFGHIJKLM\xC3\x91"},
      {"ABCDEFGHIJKLMN\xC3\x91", "ABCDEFGHIJKLMN "},
      {"ABCDEFGHIJKL\xC3\x91\xC3\x91", "ABCDEFGHIJKL\xC3\x91 "},
  };
  // The slot is fifteen bytes wide, not fifteen letters. Thirteen letters and a two-byte one fill
  // it exactly; after fourteen letters just the first byte would fit, and half a letter is not
  // valid UTF-8, so a blank is written. In the third value the first two-byte letter fits at bytes
  // 13 and 14 and the second is cut.
  for (const auto& [stored, written] : letters) {
    // Replaces the surname with the quote in it; the rest of the person stays the same.
    p.surname2 = stored;
    EXPECT_EQ(slot_of({}, p, "segundo_apel"), written) << stored;
  }
}

}  // namespace
}  // namespace ips
