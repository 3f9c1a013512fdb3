// prevention-rows-revised over HTTP on work files of the 2021 layout: each
// row byte-compared with its expected text and the answer parsed as JSON,
// the lines of one, three and no rows, missing patients, an empty and a
// missing work file, names outside the build's form, the dates completed
// from the vouchers and kept for a second call, a failed search, and a walk
// that waits while a build holds the file.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/file_claim.h"
#include "records/archivo-entidades.h"
#include "records/archivo-terceros.h"
#include "records/evolucion-historia.h"
#include "records/historia-clinica.h"
#include "records/tablas-oms.h"
#include "records/archivo-resol4505-21.h"
#include "tests/e2e/raw_record_support.h"
#include "tests/e2e/statutory_support.h"

namespace ips::test {
namespace {

using namespace statutory;
namespace w = rec::resol4505_21;

// Serves twice: as the request name passed to call() and as the program name that the error pages
// of this request are expected to carry.
constexpr const char* kIdentifier = "prevention-rows-revised";
// The name as a caller sends it, without the share. kWork is built from it, so this constant must
// stay above kWork in the file.
const std::string kRelative = "\\PROG\\DATOS\\RS20210323456-21.DAT";
const std::string kWork = "\\\\DEMO\\DATOS" + kRelative;
const std::string kEntities = demo::Writer::data("PROG\\DATOS\\KQ-ARCHENT.DAT");
// Stored patient numbers are 15 digits with leading zeros. The row shows the zeros as blanks at
// the same width: 000000052111222 becomes seven blanks and 52111222.
const std::string kAna = "000000052111222", kBeto = "000000052333444", kCata = "000000052555666";

// The keys in row order with the blanks after their colons.
const std::pair<const char*, int> kKeys[] = {
    {"tipo", 0}, {"eps", 0}, {"nombre_eps", 0}, {"subs_consec", 0}, {"llave_eps", 0}, {"consenc", 0},
    {"cod_habil", 0}, {"tipo_id", 0}, {"id", 0}, {"primer_apel", 0}, {"segundo_apel", 0}, {"primer_nomb", 0},
    {"segundo_nomb", 0}, {"fecha_naci", 0}, {"sexo", 0}, {"etnia", 0}, {"ocupa", 0}, {"niv_est", 0},
    {"gestacion", 1}, {"sifilis", 1}, {"minimental", 0}, {"hipotir", 3}, {"sinto_resp", 1}, {"tabaquismo", 0},
    {"lepra", 1}, {"nutricion", 1}, {"tacto_rectal", 0}, {"acid_fol_precon", 0}, {"resul_sang_heces", 0},
    {"enf_mental", 1}, {"cancer_cervix", 1}, {"agud_vis_lej_oi", 0}, {"agud_vis_lej_od", 0}, {"fecha_peso", 1},
    {"peso", 1}, {"fecha_talla", 1}, {"talla", 1}, {"fecha_apro_parto", 2}, {"pais", 0}, {"riesg_gest", 0},
    {"result_colonosc", 0}, {"result_tamiz_aud_neo", 0}, {"result_tamiz_vis_neo", 0}, {"dpt", 1},
    {"result_vale", 0}, {"neumoco", 1}, {"result_hepat_c", 0}, {"escala_mot_gru", 0}, {"escala_mot_fin", 0},
    {"escala_per_soc", 0}, {"escala_mot_leng", 0}, {"criotera", 0}, {"result_oximet_conduc", 0},
    {"fecha_aten_parto", 0}, {"fecha_sali_parto", 0}, {"fecha_cons_lacta", 0}, {"fecha_cons_integ", 0},
    {"fecha_1er_pla_familiar", 1}, {"sumin_anticocep", 0}, {"fecha_sumin", 0}, {"fecha_1er_cnt_prenatal", 1},
    {"result_glicem_basal", 0}, {"fecha_ult_cnt_prenatal", 1}, {"sumin_acido_foli_gest", 1},
    {"sumin_sulfa_ferr_gest", 1}, {"sumin_carbo_calc_gest", 1}, {"fecha_valora_agud_visual", 1}, {"fecha_vale", 0},
    {"fecha_tacto_rect", 0}, {"fecha_oxim_ductal", 0}, {"fecha_colonosc", 0}, {"fecha_sangre_heces", 0},
    {"fecha_consul_psicol", 1}, {"fecha_tamiz_aud_neonat", 0}, {"sumin_sulfa_ferr_nino", 1},
    {"sumin_vita_a_nino", 1}, {"fecha_toma_ldl", 0}, {"fecha_toma_psa", 0}, {"preser_entr_vih", 2},
    {"fecha_tamiz_vis_neo", 0}, {"fecha_cons_odont", 0}, {"sumin_hierro_24_59m", 0}, {"fecha_antig_hepb_gest", 1},
    {"resul_antig_hepb_gest", 1}, {"fecha_serol_sifil", 1}, {"resul_serol_sifil", 1}, {"fecha_exam_vih", 1},
    {"resul_exam_vih", 1}, {"fecha_exam_tsh_neon", 1}, {"resul_exam_tsh_neon", 1}, {"tamiz_cancer_cuello_ut", 1},
    {"fecha_citol", 1}, {"resul_citol", 2}, {"calid_muest_citol", 1}, {"cod_ips_citol", 1}, {"fecha_colposcod", 1},
    {"result_ldl", 0}, {"fecha_biop_cerv", 1}, {"result_biop_cerv", 0}, {"result_hdl", 0}, {"fecha_mamograf", 0},
    {"resul_mamograf", 1}, {"result_triglic", 0}, {"fecha_biop_seno", 3}, {"fecha_resul_biop_seno", 1},
    {"resul_biop_seno", 0}, {"cod_x_persona", 5}, {"fecha_hemoglo", 1}, {"resul_hemoglo", 1},
    {"fecha_toma_glicem", 0}, {"fecha_creatinina", 1}, {"resul_creatinina", 1}, {"fecha_entreg_preserv", 0},
    {"resul_psa", 0}, {"fecha_toma_hepat_c", 4}, {"fecha_toma_hdl", 0}, {"fecha_bacilosco", 1},
    {"resul_bacilosco", 1}, {"clasif_riesg_cardio", 0}, {"tratam_sifilis_gest", 2}, {"tratam_sifilis_conge", 2},
    {"clasif_riesg_metab", 0}, {"fecha_toma_triglice", 1}, {"edad_corte", 1},};

// What the rows of a woman of 30 with an empty work record hold (the
// defaults of every rule), key by key.
std::map<std::string, std::string> plain_values() {
  // Blanks inside the values count, because rows are compared byte by byte. Several values differ
  // from what is stored: weight 06550 is answered as " 65.5", and the education 5 written by
  // lay_people as "4 ". Dates the work record leaves unset come out as 18000101 or 18450101,
  // depending on the rule of that key.
  return {{"tipo", "2"}, {"eps", "EPS001"}, {"nombre_eps", fit("NUEVA EPS", 70)}, {"subs_consec", "1"},
          {"llave_eps", "01EPS0011"}, {"consenc", "000001"}, {"cod_habil", "          01"}, {"tipo_id", "CC"},
          {"id", "       52111222"}, {"primer_apel", fit("PEREZ", 15)}, {"segundo_apel", fit("GOMEZ", 15)},
          {"primer_nomb", fit("ANA", 12)}, {"segundo_nomb", fit("LUCIA", 12)}, {"fecha_naci", "19910101"},
          {"sexo", "F"}, {"etnia", "1 "}, {"ocupa", "2511"}, {"niv_est", "4 "}, {"gestacion", " 2"},
          {"sifilis", " 0"}, {"minimental", " 0"}, {"hipotir", " 0"}, {"sinto_resp", " 0"}, {"tabaquismo", "99"},
          {"lepra", "21"}, {"nutricion", "21"}, {"tacto_rectal", " 0"}, {"acid_fol_precon", "21"},
          {"resul_sang_heces", " 0"}, {"enf_mental", "21"}, {"cancer_cervix", " 0"}, {"agud_vis_lej_oi", " 0"},
          {"agud_vis_lej_od", " 0"}, {"fecha_peso", "20210310"}, {"peso", " 65.5"}, {"fecha_talla", "20210310"},
          {"talla", "160"}, {"fecha_apro_parto", "18450101"}, {"pais", "  0"}, {"riesg_gest", " 0"},
          {"result_colonosc", " 0"}, {"result_tamiz_aud_neo", " 0"}, {"result_tamiz_vis_neo", " 0"}, {"dpt", " 0"},
          {"result_vale", " 0"}, {"neumoco", " 0"}, {"result_hepat_c", " 0"}, {"escala_mot_gru", " 0"},
          {"escala_mot_fin", " 0"}, {"escala_per_soc", " 0"}, {"escala_mot_leng", " 0"}, {"criotera", "21"},
          {"result_oximet_conduc", " 0"}, {"fecha_aten_parto", "18450101"}, {"fecha_sali_parto", "18450101"},
          {"fecha_cons_lacta", "18450101"}, {"fecha_cons_integ", "18000101"}, {"fecha_1er_pla_familiar", "18000101"},
          {"sumin_anticocep", "21"}, {"fecha_sumin", "18000101"}, {"fecha_1er_cnt_prenatal", "18450101"},
          {"result_glicem_basal", " 998"}, {"fecha_ult_cnt_prenatal", "18450101"}, {"sumin_acido_foli_gest", " 0"},
          {"sumin_sulfa_ferr_gest", " 0"}, {"sumin_carbo_calc_gest", " 0"}, {"fecha_valora_agud_visual", "18000101"},
          {"fecha_vale", "18450101"}, {"fecha_tacto_rect", "18450101"}, {"fecha_oxim_ductal", "18450101"},
          {"fecha_colonosc", "18450101"}, {"fecha_sangre_heces", "18450101"}, {"fecha_consul_psicol", "18450101"},
          {"fecha_tamiz_aud_neonat", "18450101"}, {"sumin_sulfa_ferr_nino", " 0"}, {"sumin_vita_a_nino", " 0"},
          {"fecha_toma_ldl", "18000101"}, {"fecha_toma_psa", "18450101"}, {"preser_entr_vih", "  0"},
          {"fecha_tamiz_vis_neo", "18450101"}, {"fecha_cons_odont", "18000101"}, {"sumin_hierro_24_59m", " 0"},
          {"fecha_antig_hepb_gest", "18450101"}, {"resul_antig_hepb_gest", " 0"}, {"fecha_serol_sifil", "18450101"},
          {"resul_serol_sifil", " 0"}, {"fecha_exam_vih", "18450101"}, {"resul_exam_vih", " 0"},
          {"fecha_exam_tsh_neon", "18450101"}, {"resul_exam_tsh_neon", " 0"}, {"tamiz_cancer_cuello_ut", "21"},
          {"fecha_citol", "18000101"}, {"resul_citol", " 21"}, {"calid_muest_citol", "999"},
          {"cod_ips_citol", "999         "}, {"fecha_colposcod", "18450101"}, {"result_ldl", "998"},
          {"fecha_biop_cerv", "18000101"}, {"result_biop_cerv", " 21"}, {"result_hdl", "998"},
          {"fecha_mamograf", "18450101"}, {"resul_mamograf", "  0"}, {"result_triglic", "998"},
          {"fecha_biop_seno", "18000101"}, {"fecha_resul_biop_seno", "18000101"}, {"resul_biop_seno", " 21"},
          {"cod_x_persona", "          21"}, {"fecha_hemoglo", "18450101"}, {"resul_hemoglo", "0    "},
          {"fecha_toma_glicem", "18000101"}, {"fecha_creatinina", "18450101"}, {"resul_creatinina", "    0"},
          {"fecha_entreg_preserv", "18450101"}, {"resul_psa", "00"}, {"fecha_toma_hepat_c", "18450101"},
          {"fecha_toma_hdl", "18000101"}, {"fecha_bacilosco", "18000101"}, {"resul_bacilosco", "21"},
          {"clasif_riesg_cardio", "21"}, {"tratam_sifilis_gest", " 0"}, {"tratam_sifilis_conge", " 0"},
          {"clasif_riesg_metab", "21"}, {"fecha_toma_triglice", "18000101"}, {"edad_corte", "A030"}};
}

// The expected row text: the plain values with `changes`.
std::string expected_row(const std::map<std::string, std::string>& changes = {}) {
  std::map<std::string, std::string> v = plain_values();
  // A changed key must be spelled as in kKeys. Another spelling would only add an entry to the map
  // that the loop below does not print, and the row would keep its plain value.
  for (const auto& [k, x] : changes) v[k] = x;
  std::string out;
  bool first = true;
  for (const auto& [key, blanks] : kKeys) {
    // Each pass first closes the value of the key before it, so the text starts
    // {"tipo":"2","eps":"EPS001" and the last value is still open when the loop ends.
    out += first ? "{\"" : "\",\"";
    first = false;
    // The blanks stand between the colon and the opening quote, so gestacion, with one blank,
    // gives "gestacion": " 2". The call to at() throws when a key of kKeys has no plain value,
    // which shows a gap between the two tables at once.
    out += std::string(key) + "\":" + std::string(static_cast<size_t>(blanks), ' ') + "\"" + v.at(key);
  }
  // Ends in a comma, as a row followed by another does. For the last row of an answer the callers
  // turn that comma into a blank and append ]}.
  return out + "\"},";
}

// A work record of the woman of 30: group 01EPS0011, number `number`.
std::string work(std::string_view id, std::string_view number, std::initializer_list<std::pair<Field, std::string>> more = {},
                 std::string_view branch = "01") {
  Record r(rec::ARCHIVO_RESOL4505_21);
  // The group key is not set by name here. It is the joined view of three fields: SUCURSAL_EPS 01,
  // EPS_LLAVE EPS001 and SUBS_LLAVE 1 read together as 01EPS0011. Changing SUCURSAL_EPS to 02
  // therefore moves the record to group 02EPS0011. EPS is a separate field and can differ from the
  // group's.
  r.assign(raw(rec::ARCHIVO_RESOL4505_21,
               {{w::SUCURSAL, std::string(branch)}, {w::ID, std::string(id)}, {w::EPS_LLAVE, "EPS001"},
                {w::SUBS_LLAVE, "1"}, {w::SUCURSAL_EPS, "01"}, {w::EPS, "EPS001"}, {w::SUBS_CONSEC, "1"},
                {w::CONSENC, std::string(number)}, {w::EDAD_CORTE, "A030"}, {w::EDAD_ATENCION, "A030"},
                {w::FECHA_PESO, "20210310"}, {w::PESO, "06550"}, {w::FECHA_TALLA, "20210310"}, {w::TALLA, "160"}}));
  // Applied after the defaults, so a field given in `more` wins over the value set above.
  for (const auto& [f, x] : more) r.put(f, x);
  return std::string(r.bytes());
}

Patient woman(std::string id, std::string name = "ANA") {
  // Born on 19910101, she is 30 at the default reference date 20210615, and 33 in March 2024,
  // where the build test expects A033.
  return {.id = std::move(id), .surname1 = "PEREZ", .surname2 = "GOMEZ", .name1 = std::move(name), .name2 = "LUCIA",
          .birth = "19910101", .sex = "F", .ethnic = "1"};
}

// Lays the entity, patient and voucher files before each test, while the tests write the work file
// themselves. Requests go out through rows(), and rows_of() turns the answer back into whole rows
// that can be compared with expected_row().
class PreventionRowsRevised : public DemoTest {
 public:
  // The demo is started once for the suite with a fixed clock, so results that depend on the
  // current date do not change with the day the tests run.
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", statutory::kClock}}}); }

 protected:
  void SetUp() override {
    DemoTest::SetUp();
    Record e(rec::ARCHIVO_ENTIDADES);
    e.initialize();
    e.put(rec::entidades::CODIGO, "EPS001");
    e.put(rec::entidades::NOMBRE, "NUEVA EPS");
    // The single entity on file. Its code is what the EPS field of a work record must match for
    // nombre_eps to be filled.
    write_records(kEntities, rec::ARCHIVO_ENTIDADES, {std::string(e.bytes())});
    lay_people({woman(kAna), woman(kBeto, "BETY"), woman(kCata, "CAROL")});
    // Voucher files without records still have to be there: the walk searches them for missing
    // dates, and an absent one ends the request, as AFailedSearchEndsTheRequest shows.
    lay_vouchers({});
  }
  // The patients, with the education and occupation every row shows.
  static void lay_people(const std::vector<Patient>& people) {
    lay_patients(people);
    std::vector<std::string> out;
    // The records just laid are read back, given two more fields and written again as a whole.
    // Occupation 2511 reaches the row unchanged, while education 5 is answered as 4.
    for (Record r : records_in(kPatients, rec::ARCHIVO_PACIENTES)) {
      r.put(pa::NIV_ESTUD, "5");
      r.put(pa::OCUP_V8, "2511");
      out.push_back(std::string(r.bytes()));
    }
    write_records(kPatients, rec::ARCHIVO_PACIENTES, out);
  }
  static Response rows(std::string_view name = kRelative, std::string_view reference = "20210615",
                       std::string_view clearing = "N") {
    // The order of the parts is the request's layout: reference date sixth, file name seventh,
    // clearing flag eighth. The name is passed as given, so tests can send one in the wrong form.
    return call(kIdentifier, datosh({kSession, kCompany, "\\CONTROL\\", "XXXX", "YYYYYYYY", reference, name, clearing}));
  }
  // The rows of an answer: each row's four lines padded back to where the
  // row was cut (1,000, 1,001, 999 characters and the rest), checking that
  // the lines come six a row after the opening line and that the fifth and
  // sixth are blank.
  static std::vector<std::string> rows_of(const Response& r) {
    // Use this on answers with at least one row. An answer without rows also has seven lines, so
    // its lone ]} would come back here as one padded row; the test for that case reads the lines
    // directly.
    const std::vector<std::string> lines = lines_of(r.body);
    EXPECT_EQ(lines.at(0), "{\"informe\":[");
    // One opening line plus six lines a row: 7 lines for one row, 13 for two, 19 for three.
    EXPECT_EQ((lines.size() - 1) % 6, 0u) << r.body.substr(0, 300);
    std::vector<std::string> out;
    for (size_t at = 1; at + 6 <= lines.size(); at += 6) {
      // Blanks at the end of a line are gone from the answer, so a row cut just after a blank
      // would lose a character when joined. Padding to the three cut widths puts the fourth line
      // at offset 3,000 again, where it starts in expected_row().
      std::string row = fit(lines[at], 1000) + fit(lines[at + 1], 1001) + fit(lines[at + 2], 999) + lines[at + 3];
      EXPECT_EQ(lines[at + 4], "");
      EXPECT_EQ(lines[at + 5], "");
      out.push_back(row);
    }
    return out;
  }
};

TEST_F(PreventionRowsRevised, OneRecordIsOneRowOfSixLines) {
  write_records(kWork, rec::ARCHIVO_RESOL4505_21, {work(kAna, "000001")});
  Response r = rows();
  const std::vector<std::string> lines = lines_of(r.body);
  // An assertion that stops the test, since the lines are indexed directly below.
  ASSERT_EQ(lines.size(), 7u) << r.body.substr(0, 400);
  EXPECT_EQ(lines[1].size(), 999u) << "1,000 characters, the last a blank";
  EXPECT_EQ(lines[2].size(), 1001u) << "the cut past the key's closing quote";
  EXPECT_TRUE(lines[2].ends_with("\"fecha_cons_odont\""));
  EXPECT_EQ(lines[3].size(), 999u);
  std::string last = expected_row();
  // The comma after the row gives way to a blank rather than being dropped, so the last row keeps
  // its length before the closing ]}.
  last.back() = ' ';
  EXPECT_EQ(rows_of(r), std::vector<std::string>{last + "]}"});
  const nlohmann::json j = parse(r);
  ASSERT_EQ(j["informe"].size(), 1u);
  // A JSON object merges repeated keys, so 124 members also means that 124 different keys were
  // read.
  EXPECT_EQ(j["informe"][0].size(), 124u);
  // The padding belongs to the value: PEREZ is answered with ten blanks after it.
  EXPECT_EQ(s(j["informe"][0]["primer_apel"]), fit("PEREZ", 15));
}

// Rows in llave_eps and number order, not the prime key's; a record whose
// patient is missing gives no row and repeats none.
TEST_F(PreventionRowsRevised, RowsInGroupOrderAndMissingPatients) {
  // Written out of order on purpose. By patient number Ana would come first, but the expected
  // order is group 01 with numbers 1 and 3, then group 02 with number 1. Number 2 of group 01 has
  // no patient and drops out between the first two rows.
  write_records(kWork, rec::ARCHIVO_RESOL4505_21,
                {work(kCata, "000001", {}, "01"), work(kAna, "000003"), work("000000099999999", "000002"),
                 work(kBeto, "000001", {{w::SUCURSAL_EPS, "02"}})});
  const std::vector<std::string> got = rows_of(rows());
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0], expected_row({{"id", "       52555666"}, {"primer_nomb", fit("CAROL", 12)}}));
  EXPECT_EQ(got[1], expected_row({{"id", "       52111222"}, {"consenc", "000003"}}));
  std::string last = expected_row({{"id", "       52333444"}, {"primer_nomb", fit("BETY", 12)}, {"llave_eps", "02EPS0011"}});
  last.back() = ' ';
  EXPECT_EQ(got[2], last + "]}");

  // Missing patients first and last: the row is the last one.
  write_records(kWork, rec::ARCHIVO_RESOL4505_21,
                {work("000000099999991", "000001"), work(kAna, "000002"), work("000000099999992", "000003")});
  const std::vector<std::string> one = rows_of(rows());
  ASSERT_EQ(one.size(), 1u);
  // The closing blank and ]} must follow Ana's row although a record comes after hers in the file.
  // Whether a row is the last one depends on the rows written, not on the records left to read.
  EXPECT_TRUE(one[0].ends_with("\"A030\"} ]}")) << one[0].substr(3100);
}

TEST_F(PreventionRowsRevised, NoPatientNoRowAndNoRecord) {
  write_records(kWork, rec::ARCHIVO_RESOL4505_21, {work("000000099999991", "000001"), work("000000099999992", "000002")});
  Response r = rows();
  const std::vector<std::string> lines = lines_of(r.body);
  // The same seven lines as an answer with one row, but with ]} directly after the opening line,
  // which still parses as an empty list.
  ASSERT_EQ(lines.size(), 7u) << r.body;
  EXPECT_EQ(lines[0], "{\"informe\":[");
  EXPECT_EQ(lines[1], "]}");
  EXPECT_EQ(parse(r)["informe"].size(), 0u);

  // A file without records, or whose records all stand in the group of
  // eight blanks and "0".
  write_records(kWork, rec::ARCHIVO_RESOL4505_21, {});
  // A file without records is an error with 08, unlike a file whose patients are missing, which
  // answers an empty list.
  expect_only_error(rows(), "KQ-2", "08", kIdentifier, "an empty work file");
  Record blank_group(rec::ARCHIVO_RESOL4505_21);
  blank_group.assign(work(kAna, "000001"));
  // Overwrites the joined group key that work() had filled with 01EPS0011. The patient is on file,
  // so the error can come only from the group, not from a missing patient.
  blank_group.put(w::LLAVE_EPS, "        0");
  write_records(kWork, rec::ARCHIVO_RESOL4505_21, {std::string(blank_group.bytes())});
  expect_only_error(rows(), "KQ-2", "08", kIdentifier, "no group above blanks and 0");
}

TEST_F(PreventionRowsRevised, TheWorkFileNameIsTheBuildsOnly) {
  // Must run before the work file is written below. The answer names the full path with forward
  // slashes, though the request used backslashes.
  expect_only_error(rows(), "35", "//DEMO/DATOS/PROG/DATOS/RS20210323456-21.DAT", kIdentifier,
                    "a missing work file at its opening");
  // From here on the right file exists, so the refusals below are not caused by its absence.
  write_records(kWork, rec::ARCHIVO_RESOL4505_21, {work(kAna, "000001")});
  EXPECT_EQ(rows_of(rows("/PROG/DATOS/RS20210323456-21.DAT")).size(), 1u) << "the name as the build answers it";
  // Among these are the name of a file that exists (the entity file) and a path through .. that
  // leads to the work file itself. They get the same status 35 as a missing file. The others vary
  // the digits, the suffix, the extension or the start of the path, and the last is empty.
  for (const char* name : {"\\PROG\\DATOS\\RS20210399999-21.DAT", "\\PROG\\DATOS\\RS20210323456.DAT",
                           "\\PROG\\DATOS\\KQ-ARCHENT.DAT", "\\EMPRESA\\CONTROL\\KQ-ARCHUSU.DAT",
                           "\\PROG\\DATOS\\RS2021AB23456-21.DAT", "\\PROG\\DATOS\\..\\DATOS\\RS20210323456-21.DAT",
                           "\\PROG\\DATOS\\RS20210323456-21.DATX", "C:\\PROG\\DATOS\\RS20210323456-21.DAT", ""}) {
    ErrorPage e = error_page(rows(name).body);
    EXPECT_EQ(e.statuscode, "35") << name;
    EXPECT_EQ(e.programa_id, kIdentifier) << name;
  }
  EXPECT_EQ(records_of(kEntities, rec::ARCHIVO_ENTIDADES).size(), 1u) << "nothing else opened for update";
}

// The prenatal, psychology and breastfeeding dates from the patient's
// vouchers: kept in the work file and answered again by a second call; the
// rules' own values never reach the file.
TEST_F(PreventionRowsRevised, DatesCompletedAndKept) {
  // GESTACION 01 is what brings the prenatal dates and the changed pregnancy values into Ana's
  // row; Beto's record lacks it and keeps the plain ones.
  const std::string pregnant = work(kAna, "000001", {{w::GESTACION, "01"}, {w::SIFILIS, "01"}});
  // The breastfeeding date is already set, so Beto's voucher of 20210401 must leave this record as
  // it is, byte for byte.
  const std::string done = work(kBeto, "000002", {{w::FECHA_CONS_LACTA, "20210101"}});
  write_records(kWork, rec::ARCHIVO_RESOL4505_21, {pregnant, done});
  // Builds a voucher with two service lines, the given one and 990223, then sets two fields
  // directly on the finished record.
  auto visit = [](std::string key, std::string date, std::string patient, std::string art) {
    Record v(rec::FACTURA_SERVICIOS);
    v.assign(voucher({.key = std::move(key), .date = std::move(date), .patient = std::move(patient), .purpose = "06",
                      .lines = {code(art), code("990223")}}));
    v.put(f::EMBAR_ESTAD, "1");
    v.put(f::PERSONAL_ELAB, "7");
    return std::string(v.bytes());
  };
  // Ana's visit of 20210210 with 890201 gives the first prenatal date. Her visit of 20210405 with
  // 890301 gives the last prenatal, the psychology and the breastfeeding date.
  write_records(voucher_file('7'), rec::FACTURA_SERVICIOS,
                {visit("017000001", "20210210", kAna, "890201"), visit("017000002", "20210405", kAna, "890301"),
                 visit("017000003", "20210401", kBeto, "890201")});
  // Dates with a matching voucher show the voucher's day, while the other pregnancy keys get
  // values set by the rules, such as 18000101 with result 21 for the tests not done.
  // fecha_consul_psicol is left out because its row value stays 18450101.
  const std::map<std::string, std::string> completed = {
      {"gestacion", " 1"}, {"fecha_apro_parto", "18000101"}, {"riesg_gest", "21"}, {"fecha_aten_parto", "18450101"},
      {"fecha_sali_parto", "18450101"}, {"fecha_cons_lacta", "20210405"}, {"fecha_1er_cnt_prenatal", "20210210"},
      {"fecha_ult_cnt_prenatal", "20210405"}, {"sumin_acido_foli_gest", "20"}, {"sumin_sulfa_ferr_gest", "20"},
      {"sumin_carbo_calc_gest", "20"}, {"fecha_antig_hepb_gest", "18000101"}, {"resul_antig_hepb_gest", "21"},
      {"fecha_serol_sifil", "18000101"}, {"resul_serol_sifil", "21"}, {"fecha_exam_vih", "18000101"},
      {"resul_exam_vih", "21"}, {"fecha_hemoglo", "18000101"}, {"resul_hemoglo", "998  "},
      {"result_glicem_basal", " 998"}};
  // Both calls must give the same rows. The first takes the dates from the vouchers; these are
  // emptied at the end of the pass, so the second can answer them only from the work file.
  for (int call = 1; call <= 2; ++call) {
    const std::vector<std::string> got = rows_of(rows());
    ASSERT_EQ(got.size(), 2u) << "call " << call;
    EXPECT_EQ(got[0], expected_row(completed)) << "call " << call;
    std::string second = expected_row({{"id", "       52333444"}, {"primer_nomb", fit("BETY", 12)},
                                       {"consenc", "000002"}, {"fecha_cons_lacta", "20210101"}});
    second.back() = ' ';
    EXPECT_EQ(got[1], second + "]}") << "call " << call << ": a set breastfeeding date asks for no search";
    const std::vector<Record> kept = records_in(kWork, rec::ARCHIVO_RESOL4505_21);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].str(w::FECHA_1ER_CNT_PRENATAL), "20210210");
    EXPECT_EQ(kept[0].str(w::FECHA_ULT_CNT_PRENATAL), "20210405");
    EXPECT_EQ(kept[0].str(w::FECHA_CONSUL_PSICOL), "20210405") << "kept, though the row writes 18450101";
    EXPECT_EQ(kept[0].str(w::FECHA_CONS_LACTA), "20210405");
    // The row answers sifilis as " 0" while the file still holds 01, so writing the dates back
    // must not carry the row's values along.
    EXPECT_EQ(kept[0].str(w::SIFILIS), "01") << "the row's own values stay in the row";
    // Still unset in the file although the row shows 18000101, a value made for the answer alone.
    EXPECT_EQ(kept[0].str(w::FECHA_APRO_PARTO), "00000000");
    EXPECT_EQ(std::string(kept[1].bytes()), done);
    // The second call finds the dates stored: no voucher is needed any more.
    lay_vouchers({});
  }
}

TEST_F(PreventionRowsRevised, AFailedSearchEndsTheRequest) {
  // This record has no breastfeeding date, which is enough to make the walk search the vouchers
  // even without a pregnancy.
  write_records(kWork, rec::ARCHIVO_RESOL4505_21, {work(kAna, "000001")});
  remove_file(voucher_file('3'));
  Response r = rows();
  const ErrorPage e = error_page(r.body);
  EXPECT_EQ(e.statuscode, "KQ-2");
  // The file status 35 moves into the text in front of the path, and the page's own status is
  // KQ-2. The program named below is the build's, not kIdentifier.
  EXPECT_EQ(e.datosrecibidos, "35 - " + std::string("//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACSA-3.DAT"));
  EXPECT_EQ(e.programa_id, "prevention-report-build-E-21");
}

// A walk waits while a build holds the work file, then answers what the
// build wrote.
TEST_F(PreventionRowsRevised, AWalkWaitsForTheBuild) {
  write_records(kWork, rec::ARCHIVO_RESOL4505_21, {work(kAna, "000001")});
  files::FileClaim build;
  // The claim has to be held before the thread starts, or the walk could read the one-record file
  // first.
  ASSERT_EQ(build.take(kWork, 0), files::status::kOk);
  Response r;
  // The thread writes r by reference, so r may be read only after the join. No assertion that
  // returns early may stand in between, because destroying a thread that was not joined ends the
  // whole program.
  std::thread walking([&] { r = rows(); });
  // Gives the request time to arrive at the claimed file. Should it start later than this, it
  // simply finds two records and the result is the same.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // The second record is added while the claim is held. A walk that did not wait would most likely
  // answer one row, so two rows point to a read after the release.
  write_records(kWork, rec::ARCHIVO_RESOL4505_21, {work(kAna, "000001"), work(kBeto, "000002")});
  build.release();
  walking.join();
  EXPECT_EQ(rows_of(r).size(), 2u) << "the records the build left";
}

// Letters of code page 850 reach the page in Latin-1; a stored double quote
// or backslash keeps the row JSON; an entity not on file leaves its name blank.
TEST_F(PreventionRowsRevised, LettersQuotesAndAMissingEntity) {
  Patient p = woman(kAna);
  // Byte A5 is the letter Ñ in code page 850 and D1 is the same letter in Latin-1. It stays one
  // byte, so the name is followed by ten blanks to fill 15.
  p.surname1 = "MU\xA5OZ";
  // A quote becomes a blank and a backslash becomes a slash. Each is replaced by one character and
  // not escaped, so the value keeps its width of 12.
  p.name1 = "A\"B\\C";
  // A two-byte letter whose second byte the 15-character field cut off.
  p.surname2 = "ABCDEFGHIJKLMN\xC3\x91";
  lay_people({p});
  // Changes EPS but not the group key, so the record is still found in its group while the name
  // lookup has no entity to match.
  write_records(kWork, rec::ARCHIVO_RESOL4505_21, {work(kAna, "000001", {{w::EPS, "EPS999"}})});
  Response r = rows();
  // Looks at the raw bytes of the body, since the encoding is the point here and the parsed text
  // would not show it.
  EXPECT_NE(r.body.find("\"primer_apel\":\"MU\xD1OZ          \""), std::string::npos) << r.body.substr(0, 400);
  const nlohmann::json j = parse(r);
  ASSERT_EQ(j["informe"].size(), 1u);
  EXPECT_EQ(s(j["informe"][0]["primer_nomb"]), fit("A B/C", 12));
  EXPECT_EQ(s(j["informe"][0]["segundo_apel"]), "ABCDEFGHIJKLMN ") << "the lone first byte a blank";
  EXPECT_EQ(s(j["informe"][0]["primer_nomb"]).size(), 12u);
  EXPECT_EQ(s(j["informe"][0]["eps"]), "EPS999");
  EXPECT_EQ(s(j["informe"][0]["nombre_eps"]), blanks(70));
}

// The rows of a work file the 2021 build wrote, named by the build's answer.
TEST_F(PreventionRowsRevised, TheRowsOfABuild) {
  // The files from here to the evolutions are laid without records, so that the build finds them
  // present but takes nothing from them.
  write_records(kBirths, rec::ARCHIVO_NACIMIENTOS, {});
  write_records(demo::Writer::data("PROG\\DATOS\\KQ-TABOMS.DAT"), rec::TABLAS_OMS, {});
  write_records(demo::Writer::data("PROG\\DATOS\\KQ-HCAPER.S17"), rec::HISTORIA_CLINICA, {});
  for (const std::string yy : {"23", "24"})
    write_records(demo::Writer::data("PROG\\DATOS\\KQ-HCEVO" + yy + ".S17"), rec::EVOLUCION_HISTORIA, {});
  write_records(statutory::kClockYearEvolutions, rec::EVOLUCION_HISTORIA, {});
  // The payer carries entity EPS001, the code of the one entity laid in SetUp, whose name the row
  // is expected to show at the end.
  Record payer(rec::ARCHIVO_TERCEROS);
  payer.initialize();
  payer.put(rec::terceros::NIT, "0800111222");
  payer.put(rec::terceros::GRUPO, "01");
  payer.put(rec::terceros::ENTIDAD, "EPS001");
  write_records(demo::Writer::company("\\CONTROL\\KQ-ARCHTER.DAT"), rec::ARCHIVO_TERCEROS, {std::string(payer.bytes())});
  // The date 20240305 falls within the build's period of 20240301 to 20240331, so this one voucher
  // yields one work record and one row.
  lay_vouchers({{.key = "017000001", .date = "20240305", .patient = kAna, .age = "033", .lines = {code("890201")}}});
  // The build answers in the layout of an error page even when it succeeds: status 00, with the
  // name of the written file in the data field.
  const ErrorPage built = error_page(post("prevention-report-revised", {{"datosh", datosh({kSession, kCompany, "\\CONTROL\\"})},
                                                                       {"fecha_ini", "20240301"},
                                                                       {"fecha_fin", "20240331"},
                                                                       {"separar", "N"},
                                                                       {"sucursal", "**"},
                                                                       {"telesalud", "N"}})
                                         .body);
  ASSERT_EQ(built.statuscode, "00") << built.datosrecibidos;
  EXPECT_EQ(built.datosrecibidos, "/PROG/DATOS/RS20240323456-21.DAT");
  // The name goes back exactly as the build answered it, with forward slashes, which ties the two
  // requests together without a name fixed here.
  const Response r = rows(built.datosrecibidos, "20240331");
  ASSERT_EQ(rows_of(r).size(), 1u) << r.body.substr(0, 300);
  const nlohmann::json j = parse(r);
  EXPECT_EQ(s(j["informe"][0]["id"]), "       52111222");
  // The group starts with 00 here, unlike the 01 of the records laid by hand, although the payer's
  // GRUPO is 01.
  EXPECT_EQ(s(j["informe"][0]["llave_eps"]), "00EPS0011");
  EXPECT_EQ(s(j["informe"][0]["consenc"]), "000001");
  EXPECT_EQ(s(j["informe"][0]["nombre_eps"]), fit("NUEVA EPS", 70));
  EXPECT_EQ(s(j["informe"][0]["edad_corte"]), "A033");
}

TEST_F(PreventionRowsRevised, TheFrame) {
  // A blank user and a missing configuration file both give KQ-2; the texts differ only in the
  // final s of usuarios.
  set_config("", 1);
  expect_only_error(rows(), "KQ-2", "Falta configurar usuario", kIdentifier, "a blank user");
  remove_file(kUsunet);
  expect_only_error(rows(), "KQ-2", "Falta configurar usuarios", kIdentifier, "a missing configuration");
  // Opening the absent configuration must not leave a new file with records behind.
  EXPECT_TRUE(records_of(kUsunet, rec::ARCHIVO_USUNET).empty()) << "not created";
}

}  // namespace
}  // namespace ips::test
