// prevention-report-rows over HTTP on hand-laid work files: the row byte for
// byte and its template, the six lines a row and where they are cut, the
// list's end with and without rows, records whose patient is missing, the
// members' rules as tables, the prenatal dates from the patient's vouchers
// (window, first and follow-up controls, nutrition, psychology, lactation)
// and when they are written back, the clearing option, the name check of
// the work file, the failures, and a walk that waits for the build's lock.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <map>
#include <string>
#include <vector>

#include "platform/files/file_claim.h"
#include "records/archivo-entidades.h"
#include "records/archivo-resol4505.h"
#include "records/archivo-usunet.h"
#include "tests/e2e/raw_record_support.h"
#include "tests/e2e/statutory_support.h"

namespace ips::test {
namespace {

using namespace statutory;
namespace w = rec::resol4505;

// The full path through which the tests write and read the file. It is kItem with \\DEMO\DATOS in
// front, so the two constants must name the same file: kItem is what a request sends.
const std::string kWork = "\\\\DEMO\\DATOS\\PROG\\DATOS\\RS20240323456.DAT";
const std::string kItem = "\\PROG\\DATOS\\RS20240323456.DAT";
const std::string kEntities = demo::Writer::data(rec::ARCHIVO_ENTIDADES.default_name);
// Patient ids are 15 characters wide. The two made of digits lose their leading zeros in a row
// (000000052345678 is answered as seven blanks and 52345678), while the one with letters is
// answered as stored.
const std::string kAna = "000000052345678", kBeto = "000000000022222", kCata = "CE0000000033333";

// ---- laying the files ----

// A work record: its site, patient, entity and number, then the fields given.
std::string work_record(std::string site, std::string id, std::string number,
                        std::initializer_list<std::pair<Field, std::string>> fields = {}) {
  // The fields left out stay at zeros after initialize(), which TheClearingOption checks on a date
  // and on TETANO. The caller's fields are put last, so they win over the defaults set here.
  // LLAVE_EPS must repeat the site, the entity and the 1 of SUBS_LLAVE: site 01 gives 01EPS0011,
  // the value a row answers as llave_eps.
  Record r(rec::ARCHIVO_RESOL4505);
  r.initialize();
  r.put(w::SEDE_HABIL, site);
  r.put(w::ID, id);
  r.put(w::EPS_LLAVE, "EPS001");
  r.put(w::SUBS_LLAVE, "1");
  r.put(w::LLAVE_EPS, site + "EPS0011");
  r.put(w::CONSENC, number);
  r.put(w::GESTACION, "02");
  r.put(w::EDAD_ELAB_RESOL, "A030");
  r.put(w::EDAD_CORTE, "A030");
  for (const auto& [f, v] : fields) r.put(f, v);
  return std::string(r.bytes());
}

// Filled by position, so a case names the leading values and leaves the rest to these defaults.
// The defaults are not all answered as they stand: an empty second surname becomes NONE,
// occupation 0000 becomes 9999 and education 4 becomes "3 ".
struct Person {
  std::string id, surname1 = "GOMEZ", surname2 = "", name1 = "ANA", name2 = "MARIA", birth = "19940101",
                  sex = "F", type = "CC ", ethnic = "6", education = "4", occupation = "0000", chronic = "N";
};

// Tests call this again to drop patients as well as to add them. RecordsWhosePatientIsMissing
// counts on a person left out of the list being absent from the file afterwards.
void lay_people(const std::vector<Person>& people) {
  std::vector<Patient> out;
  for (const Person& p : people)
    out.push_back({p.id, p.type, p.surname1, p.surname2, p.name1, p.name2, p.birth, p.sex, p.ethnic, p.education,
                   p.occupation, p.chronic});
  lay_patients(out);
}

// A consultation voucher of the prenatal search: class 7 and purpose 06
// unless told, its first line, pregnancy code, professional and first-visit mark.
struct Consultation {
  // The third character of the key is the voucher's class and picks the file it goes to: 017000001
  // is class 7. The order of these members matters, since the cases fill them by position.
  std::string key, date, first_line = "890301", pregnancy = "2", professional = " ", first = " ";
  std::string purpose = "06", patient = kAna;
  std::vector<std::pair<int, std::string>> lines = {};
};

// The voucher is built by the shared helper first, and then the fields that the prenatal search
// reads are put over its bytes. Assigning after the puts would lose them.
std::string consultation(const Consultation& c) {
  Record r(rec::FACTURA_SERVICIOS);
  r.assign(voucher({.key = c.key, .date = c.date, .patient = c.patient, .purpose = c.purpose,
                    .lines = {code(c.first_line)}}));
  for (const auto& [line, item] : c.lines) r.put(f::ART(line), code(item));
  r.put(f::EMBAR_ESTAD, c.pregnancy);
  r.put(f::PERSONAL_ELAB, c.professional);
  r.put(f::_1RA_VEZ, c.first);
  return std::string(r.bytes());
}

// Writes the eight class files 0 to 7 on each call, those without vouchers as empty files. That
// clears what an earlier case laid, and it keeps the files present: the search ends in an error
// page when one is missing, as TheFailures shows for class 4.
void lay_consultations(const std::vector<Consultation>& list) {
  for (char d = '0'; d <= '7'; ++d) {
    std::vector<std::string> of;
    for (const Consultation& c : list)
      if (c.key[2] == d) of.push_back(consultation(c));
    write_records(voucher_file(d), rec::FACTURA_SERVICIOS, of);
  }
}

// ---- the answer ----


nlohmann::json informe(const Response& r) {
  EXPECT_EQ(r.status, 200);
  nlohmann::json j = parse(r);
  // at() throws when the key is absent, so an answer that is JSON but has no list ends the test
  // here instead of passing for an empty list.
  return j.at("informe");
}

// The ids of the rows, their blanks cut.
std::vector<std::string> ids(const Response& r) {
  std::vector<std::string> out;
  for (const auto& row : informe(r)) {
    std::string id = s(row.at("id"));
    // An id of nothing but blanks would make find_first_not_of return npos and substr throw.
    // Fifteen zeros are answered that way, so that case reads the member itself and does not come
    // through here.
    out.push_back(id.substr(id.find_first_not_of(' ')));
  }
  return out;
}

// Starts each test from empty voucher files and three known patients; the work file is left to the
// test. With no vouchers the prenatal search finds nothing, so a row shows just what its work
// record and its patient give until a test lays consultations.
class PreventionRows : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    lay_vouchers({});
    lay_people({{kAna}, {kBeto, "RUIZ", "PAZ", "BETO", "", "20231101", "M", "NUI", "1", "B", "2310"},
                {kCata, "DIAZ", "", "CATA", "", "19500101", "F", "CE ", "3", "1", "12AB", "S"}});
  }
  // Builds the request's positional fields: the order and the two blank fillers of four and eight
  // characters belong to the format. A test varies the file, the reference date that closes the
  // prenatal window, and the clearing option.
  static Response rows(std::string_view item = kItem, std::string_view reference = "20240331",
                       std::string_view clearing = "N") {
    return post("prevention-report-rows", {{"datosh", datosh({kSession, kCompany, "\\CONTROL\\", "    ", "        ",
                                                              reference, item, clearing})}});
  }
  static void lay_work(const std::vector<std::string>& records) { write_records(kWork, rec::ARCHIVO_RESOL4505, records); }
  // Reads the file itself and not the answer, to show what a request wrote back. When the id is
  // not found it records a failure and returns an unfilled record, so the caller runs on and its
  // own checks fail too.
  static Record stored(std::string_view id) {
    for (const Record& r : records_in(kWork, rec::ARCHIVO_RESOL4505))
      if (r.get(w::ID) == id) return r;
    ADD_FAILURE() << "no work record of " << id;
    return Record(rec::ARCHIVO_RESOL4505);
  }
};

// The pregnant woman of 30 whose row is built by hand below.
std::string ana() {
  // The first control, nutrition and psychology dates are all given, so the vouchers are not
  // searched and the count 003 stays as stored. Some values are here to be changed by the row's
  // rules: weight 06555 is answered as 65.5, body mass 025 gives nutrition 3, and the delivery
  // date 20240101 is answered as 18450101 because she is pregnant.
  return work_record("01", kAna, "000001",
                     {{w::GESTACION, "01"}, {w::HIPERTE, "01"}, {w::SINTO_RESP, "01"}, {w::CANCER_CERVIX, "02"},
                      {w::FLUOROS_DENTAL, "01"}, {w::FECHA_PESO, "20240305"}, {w::PESO, "06555"},
                      {w::FECHA_TALLA, "20240305"}, {w::TALLA, "160"}, {w::FECHA_APRO_PARTO, "20240901"},
                      {w::FECHA_ATEN_PARTO, "20240101"}, {w::FECHA_1ER_CNT_PRENATAL, "20240310"},
                      {w::NRO_CTN_PREANATAL, "003"}, {w::FECHA_ULT_CNT_PRENATAL, "20240320"},
                      {w::SUMIN_ACIDO_FOLI_GEST, "01"}, {w::FECHA_CONSUL_NUTRI, "20240312"},
                      {w::FECHA_CONSUL_PSICOL, "20240313"}, {w::FECHA_SEROL_SIFIL, "20240305"},
                      {w::FECHA_CITOL, "20240201"}, {w::CALID_MUEST_CITOL, "003"}, {w::IMC, "025"}});
}

// One member as the row writes it.
std::string m(std::string_view name, size_t blanks, std::string_view value) {
  // The blanks go between the colon and the opening quote, outside the value. The row's template
  // has a fixed gap for each member, from 0 to 4, and the byte offsets depend on it. The value
  // must come in already padded to its width.
  return "\"" + std::string(name) + "\":" + std::string(blanks, ' ') + "\"" + std::string(value) + "\"";
}

// Written by hand from ana() and the default Person, not computed from the rules, so that a
// changed rule shows up as a difference. Values keep their widths: a surname is 15 characters
// (GOMEZ and 10 blanks), a first name 12, the entity's name 70. Dates stored as zeros come out as
// 18000101 or 18450101 depending on the member and the patient.
std::string ana_row() {
  const std::vector<std::string> members = {
      m("tipo", 0, "2"), m("eps", 0, "EPS001"), m("nombre_eps", 0, "EPS SALUD TOTAL" + blanks(55)),
      m("subs_consec", 0, "1"), m("llave_eps", 0, "01EPS0011"), m("consenc", 0, "000001"),
      m("cod_habil", 0, blanks(10) + "01"), m("tipo_id", 0, "CC"), m("id", 0, "       52345678"),
      m("primer_apel", 0, "GOMEZ" + blanks(10)), m("segundo_apel", 0, "NONE" + blanks(11)),
      m("primer_nomb", 0, "ANA" + blanks(9)), m("segundo_nomb", 0, "MARIA" + blanks(7)),
      m("fecha_naci", 0, "19940101"), m("sexo", 0, "F"), m("etnia", 0, "6 "), m("ocupa", 0, "9999"),
      m("niv_est", 0, "3 "), m("gestacion", 1, " 1"), m("sifilis", 1, "21"), m("hiperte", 3, " 1"),
      m("hipotir", 3, " 0"), m("sinto_resp", 1, " 1"), m("tubercolosis", 1, " 0"), m("lepra", 1, " 0"),
      m("nutricion", 1, " 3"), m("maltrato", 1, " 0"), m("violen_sexo", 1, " 0"), m("infecc_sexo", 1, " 0"),
      m("enf_mental", 1, " 0"), m("cancer_cervix", 1, " 2"), m("cancer_seno", 1, "21"),
      m("fluoros_dental", 0, " 1"), m("fecha_peso", 1, "20240305"), m("peso", 1, " 65.5"),
      m("fecha_talla", 1, "20240305"), m("talla", 1, "160"), m("fecha_apro_parto", 2, "20240901"),
      m("edad_gesta", 1, "  0"), m("bcg", 1, " 0"), m("hepatitis_b", 1, " 0"), m("penta", 1, " 0"),
      m("polio", 1, " 0"), m("dpt", 1, " 0"), m("rotavir", 1, " 0"), m("neumoco", 1, " 0"),
      m("influen_nin", 1, " 0"), m("fiebre_amar", 1, " 0"), m("hepatitis_a", 1, " 0"), m("triple_vir", 0, " 0"),
      m("vir_papil", 1, "22"), m("tetano", 1, "22"), m("control_placa", 1, "22"),
      m("fecha_aten_parto", 0, "18450101"), m("fecha_sali_parto", 0, "18450101"),
      m("fecha_cons_lacta", 0, "18000101"), m("fecha_cont_recie", 0, "18450101"),
      m("fecha_1er_pla_familiar", 1, "18000101"), m("sumin_anticocep", 0, "21"), m("fecha_sumin", 0, "18000101"),
      m("fecha_1er_cnt_prenatal", 1, "20240310"), m("nro_ctn_preanatal", 0, "  3"),
      m("fecha_ult_cnt_prenatal", 1, "20240320"), m("sumin_acido_foli_gest", 1, " 1"),
      m("sumin_sulfa_ferr_gest", 1, "20"), m("sumin_carbo_calc_gest", 1, "20"),
      m("fecha_valora_agud_visual", 1, "18000101"), m("fecha_consul_oftamlmo", 1, "18450101"),
      m("fecha_diagn_nutri", 1, "18450101"), m("fecha_consul_maltra", 1, "18450101"),
      m("fecha_consul_viol_sexo", 0, "18000101"), m("fecha_consul_nutri", 2, "20240312"),
      m("fecha_consul_psicol", 1, "20240313"), m("fecha_1er_consu_creci", 1, "18450101"),
      m("sumin_sulfa_ferr_nino", 1, " 0"), m("sumin_vita_a_nino", 1, " 0"),
      m("fecha_1er_consu_joven", 1, "18450101"), m("fecha_1er_consu_adult", 1, "18450101"),
      m("preser_entr_vih", 2, "  0"), m("fecha_test_vih_pre", 1, "18000101"),
      m("fecha_test_vih_pos", 1, "18000101"), m("aten_enf_mental", 4, " 0"),
      m("fecha_antig_hepb_gest", 1, "18000101"), m("resul_antig_hepb_gest", 1, "22"),
      m("fecha_serol_sifil", 1, "20240305"), m("resul_serol_sifil", 1, "22"), m("fecha_exam_vih", 1, "18000101"),
      m("resul_exam_vih", 1, "22"), m("fecha_exam_tsh_neon", 1, "18450101"), m("resul_exam_tsh_neon", 1, " 0"),
      m("tamiz_cancer_cuello_ut", 1, " 1"), m("fecha_citol", 1, "20240201"), m("resul_citol", 2, "999"),
      m("calid_muest_citol", 1, "  3"), m("cod_ips_citol", 1, blanks(10) + "01"),
      m("fecha_colposcod", 1, "18450101"), m("cod_ips_colposcod", 1, "0" + blanks(11)),
      m("fecha_biop_cerv", 1, "18450101"), m("result_biop_cerv", 0, "  0"),
      m("cod_ips_biop_cerv", 1, "0" + blanks(11)), m("fecha_mamograf", 0, "18450101"),
      m("resul_mamograf", 1, "  0"), m("cod_ips_mamograf", 1, "0" + blanks(11)),
      m("fecha_biop_seno", 3, "18450101"), m("fecha_resul_biop_seno", 1, "18450101"),
      m("resul_biop_seno", 0, "  0"), m("cod_ips_biop_seno", 1, "0" + blanks(11)),
      m("fecha_hemoglo", 1, "18000101"), m("resul_hemoglo", 1, "0    "), m("fecha_toma_glicem", 0, "18000101"),
      m("fecha_creatinina", 1, "18450101"), m("resul_creatinina", 1, "    0"),
      m("fecha_hemoglob_glic", 1, "18450101"), m("resul_hemoglob_glic", 1, "    0"),
      m("fecha_toma_microalbum", 1, "18450101"), m("fecha_toma_hdl", 0, "18450101"),
      m("fecha_bacilosco", 1, "18000101"), m("resul_bacilosco", 1, "22"), m("tratam_hipotiro", 1, " 0"),
      m("tratam_sifilis_gest", 2, " 0"), m("tratam_sifilis_conge", 2, " 0"), m("tratam_lepra", 2, " 0"),
      m("fecha_term_lesmana", 2, "18450101"), m("edad_corte", 1, "A030")};
  // Ends with the comma that separates rows. A row that closes the list has a blank in that place,
  // so the caller changes the last character before comparing.
  std::string row = "{";
  for (size_t i = 0; i < members.size(); ++i) row += (i ? "," : "") + members[i];
  return row + "},";
}

// Where each member's value begins in the row (from 1), in row order.
constexpr int kValueAt[124] = {
    10,   20,   42,   129,  145,  167,  188,  213,  223,  255,  288,  320,  350,  378,  396,  408,  421,  438,
    456,  472,  490,  508,  527,  548,  562,  580,  597,  617,  637,  656,  678,  698,  720,  739,  758,  781,
    801,  828,  853,  866,  886,  900,  914,  926,  942,  958,  978,  998,  1018, 1036, 1054, 1069, 1091, 1115,
    1145, 1175, 1205, 1242, 1271, 1290, 1327, 1358, 1390, 1426, 1456, 1486, 1519, 1555, 1587, 1621, 1657, 1691,
    1725, 1761, 1797, 1823, 1853, 1889, 1920, 1948, 1981, 2014, 2044, 2080, 2106, 2138, 2161, 2190, 2218, 2252,
    2283, 2303, 2330, 2357, 2380, 2414, 2446, 2480, 2510, 2537, 2569, 2598, 2624, 2660, 2696, 2725, 2752, 2784,
    2812, 2840, 2871, 2902, 2933, 2967, 3000, 3028, 3058, 3088, 3112, 3141, 3171, 3193, 3221, 3246};

// Checks the same row in two ways: as raw lines, which fixes the cuts and the padding, and as
// offsets of the values, which fixes the template. Seven lines are the list's opening and the six
// of the one row, the last two of them empty.
TEST_F(PreventionRows, TheRowByteForByteInItsSixLines) {
  lay_work({ana()});
  Response r = rows();
  const std::vector<std::string> lines = lines_of(r.body);
  ASSERT_EQ(lines.size(), 7u) << r.body.substr(0, 300);
  EXPECT_EQ(lines[0], "{\"informe\":[");
  // Lines 2 to 4 carry the row, cut after the closing quotes of fiebre_amar's
  // value, the name aten_enf_mental and fecha_toma_microalbum's value; the
  // last row's comma is a blank and "]}" follows.
  std::string expected = ana_row();
  // Agrees with the last entry of kValueAt: edad_corte begins at 3246 and takes 4 characters to
  // 3249, then come the quote at 3250, the brace at 3251 and the comma at 3252.
  ASSERT_EQ(expected.size(), 3252u);
  expected.back() = ' ';
  expected += "]}";
  // The first cut falls right after a value: fiebre_amar begins at 998, fills two characters and
  // closes its quote at 1000. The three full lines hold 1000 + 1007 + 1001 = 3008 characters,
  // which leaves 246 of the 3254 expected for the fourth.
  EXPECT_EQ(lines[1].size(), 1000u);
  EXPECT_EQ(lines[2].size(), 1007u);
  EXPECT_EQ(lines[3].size(), 1001u);
  // Comparing the joined lines checks the content whatever the cuts are; the sizes above and the
  // two line edges below fix where the cuts lie.
  EXPECT_EQ(lines[1] + lines[2] + lines[3] + lines[4], expected);
  EXPECT_EQ(lines[2].substr(lines[2].size() - 17), "\"aten_enf_mental\"");
  EXPECT_EQ(lines[3].substr(0, 6), ":    \"");
  EXPECT_EQ(lines[5], "");
  EXPECT_EQ(lines[6], "");
  // The answer as JSON, and each value where the template puts it.
  const nlohmann::json list = informe(r);
  ASSERT_EQ(list.size(), 1u);
  const std::string row = ana_row();
  size_t at = 0;
  for (int i = 0; i < 124; ++i) {
    // Steps through the row by its quotes and colons. It works because no value of this row
    // contains a quote, and because a colon is looked for from the start of a name.
    const size_t name = row.find('"', at);
    const size_t open = row.find('"', row.find(':', name));
    // open counts from 0 and points at the quote, while the table counts from 1 and points at the
    // value, hence the 2. For tipo the quote is at index 8 and the value is character 10.
    EXPECT_EQ(open + 2, static_cast<size_t>(kValueAt[i])) << "member " << i + 1 << " at " << row.substr(name, 30);
    // Moves past the closing quote and the comma after it, to the opening quote of the next name.
    at = row.find('"', open + 1) + 2;
  }
  EXPECT_EQ(row.find("\"tubercolosis\":"), 530u);
  EXPECT_NE(row.find("\"nro_ctn_preanatal\":"), std::string::npos);
  EXPECT_EQ(r.body.find("\\"), std::string::npos);
}

// The walk goes by site and entity and then by number: site 01 with number 000001, site 01 with
// 000002, then site 02. The patients' ids play no part in that order.
TEST_F(PreventionRows, RowsInGroupOrderEachOnceAndTheListsEnd) {
  // Prime-key order differs from the group order the walk follows.
  lay_work({work_record("02", kAna, "000001"), work_record("01", kBeto, "000002"),
            work_record("01", kCata, "000001")});
  Response r = rows();
  EXPECT_EQ(ids(r), (std::vector<std::string>{"CE0000000033333", "22222", "52345678"}));
  const std::vector<std::string> lines = lines_of(r.body);
  ASSERT_EQ(lines.size(), 1u + 6 * 3);
  for (size_t row = 0; row < 3; ++row) {
    EXPECT_EQ(lines[1 + 6 * row].substr(0, 9), "{\"tipo\":\"") << "a row starts its own first line";
    if (row < 2) {
      EXPECT_EQ(lines[4 + 6 * row].substr(lines[4 + 6 * row].size() - 8), "\"A030\"},");
    }
  }
  EXPECT_EQ(lines[16].substr(lines[16].size() - 10), "\"A030\"} ]}") << "the last row ends the list";
}

// A record without its patient gives no row, but it must not disturb the list's end. The case with
// the last one missing matters most: the closing has to follow the last row answered, not the last
// record read.
TEST_F(PreventionRows, RecordsWhosePatientIsMissing) {
  struct Case {
    const char* what;
    std::vector<std::string> present;  // the patients on file, of kAna, kBeto, kCata
    std::vector<std::string> answered;
  };
  const std::vector<Case> cases = {
      {"first missing", {kBeto, kCata}, {"22222", "CE0000000033333"}},
      {"middle missing", {kAna, kCata}, {"52345678", "CE0000000033333"}},
      {"last missing", {kAna, kBeto}, {"52345678", "22222"}},
      {"all missing", {}, {}},
  };
  lay_work({work_record("01", kAna, "000001"), work_record("01", kBeto, "000002"),
            work_record("01", kCata, "000003")});
  for (const Case& c : cases) {
    std::vector<Person> people;
    // The id alone is enough; the defaults of Person fill the rest, so here the three patients
    // differ in nothing but their id.
    for (const std::string& id : c.present) people.push_back({id});
    lay_people(people);
    Response r = rows();
    EXPECT_EQ(ids(r), c.answered) << c.what;
    const std::vector<std::string> lines = lines_of(r.body);
    // An answer without rows still has seven lines, as many as with one row, hence the max with 1.
    // Two rows give 13.
    EXPECT_EQ(lines.size(), 1 + 6 * std::max<size_t>(c.answered.size(), 1)) << c.what;
    if (c.answered.empty()) {
      // No row of this request, and none of an earlier one: the list's end alone.
      EXPECT_EQ(filled_lines_of(r.body), (std::vector<std::string>{"{\"informe\":[", "]}"})) << c.what;
    } else {
      EXPECT_EQ(lines.back(), "") << c.what;
    }
  }
}

// Two rows in one answer are needed here, since a value left over from the first row could not
// show with a single one.
TEST_F(PreventionRows, EachRowStartsFromBlankValues) {
  // The second patient's ethnic code has no translation: blanks, not the
  // first row's "6 ".
  lay_people({{kAna}, {kBeto, "RUIZ", "", "BETO", "", "19900101", "F", "CC ", "7"}});
  lay_work({work_record("01", kAna, "000001"), work_record("01", kBeto, "000002")});
  const nlohmann::json list = informe(rows());
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(s(list[0].at("etnia")), "6 ");
  EXPECT_EQ(s(list[1].at("etnia")), "  ");
}

// ---- the members' rules ----

struct MemberCase {
  // One work record and its patient. The fields in work are put over the defaults of
  // work_record(), and expected names just the members the case is about; the others are not
  // checked.
  const char* what;
  std::vector<std::pair<Field, std::string>> work;
  Person patient;
  std::map<std::string, std::string> expected;
};

class PreventionRowMembers : public PreventionRows {
 protected:
  // Runs each case as a request of its own, with a work file of one record and a patient file of
  // one person, so no case sees another's data. clearing is the last field of the request and
  // holds for the whole table.
  void check(const std::vector<MemberCase>& cases, std::string_view clearing = "N") {
    for (const MemberCase& c : cases) {
      Record r(rec::ARCHIVO_RESOL4505);
      r.assign(work_record("01", c.patient.id, "000001"));
      // Put one by one because work_record() takes an initializer list and a case carries a
      // vector. A case that changes ID here must give its patient the same id, or the record has
      // no patient and no row comes out.
      for (const auto& [f, v] : c.work) r.put(f, v);
      lay_work({std::string(r.bytes())});
      lay_people({c.patient});
      const nlohmann::json list = informe(rows(kItem, "20240331", clearing));
      // A failed ASSERT leaves check() and not the test: the remaining cases of this table are
      // skipped, and the test goes on after the call.
      ASSERT_EQ(list.size(), 1u) << c.what;
      for (const auto& [member, value] : c.expected) EXPECT_EQ(s(list[0].at(member)), value) << c.what << ": " << member;
    }
  }
};

const Person kWoman{kAna};
// Has the same id as kWoman, so the default work record fits either of them and a case changes the
// sex without touching the record.
const Person kMan{kAna, "RUIZ", "PAZ", "LUIS", "", "19940101", "M"};

// An id of digits loses its leading zeros and is aligned right; one letter in it is enough to keep
// it as stored. The ethnic and education codes go through tables: ethnic 3 and 5 give "2 ", 6 and
// 9 give "6 ", and 7 has no entry; education 4 gives "3 ", 1 gives "13" and D gives "12". Document
// type NUI is answered as RC.
TEST_F(PreventionRowMembers, IdentificationAndPatient) {
  // An occupation is kept when it is a number such as 2310; 12AB becomes 9999. Site 0A is answered
  // as 01: the letter A is 0x41 in ASCII, and the low digit of that is the 1.
  check({
      {"a digit identification right-aligned", {}, kWoman, {{"id", "       52345678"}, {"tipo_id", "CC"}}},
      {"a letter anywhere: as stored", {{w::ID, "000000052A45678"}}, {"000000052A45678"}, {{"id", "000000052A45678"}}},
      {"fifteen zeros", {{w::ID, std::string(15, '0')}}, {std::string(15, '0')}, {{"id", blanks(15)}}},
      {"NUI is RC, occupation kept, names",
       {},
       {kAna, "RUIZ", "PAZ", "LUIS", "JOSE", "19940101", "M", "NUI", "3", "2", "2310"},
       {{"tipo_id", "RC"}, {"ocupa", "2310"}, {"segundo_apel", "PAZ" + blanks(12)},
        {"segundo_nomb", "JOSE" + blanks(8)}, {"etnia", "2 "}, {"niv_est", "1 "}}},
      {"occupation not digits", {}, {kAna, "A", "", "B", "", "19940101", "F", "CC ", "5", "1", "12AB"},
       {{"ocupa", "9999"}, {"etnia", "2 "}, {"niv_est", "13"}}},
      {"ethnic code outside the table: blanks, never an earlier row's",
       {}, {kAna, "A", "", "B", "", "19940101", "F", "CC ", "7", "D"}, {{"etnia", "  "}, {"niv_est", "12"}}},
      {"ethnic 9, education A", {}, {kAna, "A", "", "B", "", "19940101", "F", "CC ", "9", "A"},
       {{"etnia", "6 "}, {"niv_est", "9 "}}},
      {"the site's second character as its digit", {{w::SEDE_HABIL, "0A"}}, kWoman, {{"cod_habil", blanks(10) + "01"}}},
      {"the key parts and the age",
       {{w::EDAD_CORTE, "M002"}},
       kWoman,
       {{"tipo", "2"}, {"eps", "EPS001"}, {"llave_eps", "01EPS0011"}, {"subs_consec", "1"}, {"consenc", "000001"},
        {"edad_corte", "M002"}, {"nombre_eps", "EPS SALUD TOTAL" + blanks(55)}}},
      {"an entity not on file: a blank name", {{w::EPS, "EPS999"}}, kWoman,
       {{"eps", "EPS999"}, {"nombre_eps", blanks(70)}}},
  });
}

// Stored codes are answered after checks on sex, age and pregnancy. Code 0 becomes 2 for a woman
// of 25 but stays 0 for one of 60 and for a man. Syphilis and hypertension are set to 0 when she
// is not pregnant; when she is, syphilis 0 becomes 21, and syphilis 1 also sets the sexual
// infection to 1.
TEST_F(PreventionRowMembers, PregnancyAndConditions) {
  // Two ages take part. The hypothyroidism pair keeps EDAD_CORTE at 2 years and moves
  // EDAD_ELAB_RESOL from 1 to 3, which turns 21 into 0. Nutrition goes by the stored body mass: 60
  // kg at 160 cm would work out at about 23, yet the stored 019 gives 21, and 020 gives 3. A
  // height of zeros gives 21 whatever code is stored.
  check({
      {"woman of 25, code 0", {{w::GESTACION, "00"}, {w::EDAD_CORTE, "A025"}}, kWoman,
       {{"gestacion", " 2"}, {"sifilis", " 0"}, {"hiperte", " 0"}}},
      {"woman of 60, code 0", {{w::GESTACION, "00"}, {w::EDAD_CORTE, "A060"}}, kWoman, {{"gestacion", " 0"}}},
      {"man, code 0", {{w::GESTACION, "00"}}, kMan, {{"gestacion", " 0"}, {"hiperte", " 0"}}},
      {"pregnant, syphilis 0 and 3, hypertension kept",
       {{w::GESTACION, "01"}, {w::HIPERTE, "01"}}, kWoman, {{"sifilis", "21"}, {"hiperte", " 1"}}},
      {"pregnant, syphilis 3", {{w::GESTACION, "01"}, {w::SIFILIS, "03"}}, kWoman, {{"sifilis", " 3"}}},
      {"syphilis 1 makes the infection 01", {{w::GESTACION, "01"}, {w::SIFILIS, "01"}}, kWoman,
       {{"sifilis", " 1"}, {"infecc_sexo", " 1"}}},
      {"two months, syphilis 0", {{w::EDAD_CORTE, "M002"}, {w::GESTACION, "00"}}, kWoman,
       {{"sifilis", "21"}, {"hipotir", "21"}}},
      {"two months, syphilis 2", {{w::EDAD_CORTE, "M002"}, {w::GESTACION, "00"}, {w::SIFILIS, "02"}}, kWoman,
       {{"sifilis", " 2"}}},
      {"not pregnant: syphilis and hypertension 0", {{w::SIFILIS, "01"}, {w::HIPERTE, "01"}}, kWoman,
       {{"sifilis", " 0"}, {"hiperte", " 0"}}},
      {"hypothyroidism: service age 1 year", {{w::EDAD_CORTE, "A002"}, {w::EDAD_ELAB_RESOL, "A001"}}, kWoman,
       {{"hipotir", "21"}}},
      {"hypothyroidism: service age 3 years", {{w::EDAD_CORTE, "A002"}, {w::EDAD_ELAB_RESOL, "A003"}}, kWoman,
       {{"hipotir", " 0"}}},
      {"height 0: nutrition 21", {{w::PESO, "06000"}, {w::NUTRICION, "01"}}, kWoman, {{"nutricion", "21"}}},
      {"body mass 20", {{w::PESO, "06000"}, {w::TALLA, "160"}, {w::IMC, "020"}}, kWoman, {{"nutricion", " 3"}}},
      {"body mass 19", {{w::PESO, "06000"}, {w::TALLA, "160"}, {w::IMC, "019"}}, kWoman, {{"nutricion", "21"}}},
      {"breast cancer and fluorosis outside 1 and 2",
       {{w::CANCER_SENO, "03"}, {w::FLUOROS_DENTAL, "02"}, {w::TUBERCOLOSIS, "02"}}, kWoman,
       {{"cancer_seno", "21"}, {"fluoros_dental", " 2"}, {"tubercolosis", " 2"}}},
  });
}

// Weight is stored in hundredths and answered in five characters with at most one decimal, cut and
// not rounded: 07000 gives 70, 07005 gives 70.0, 00750 gives 7.5, and zeros give 999. The age
// cases stand on both sides of a limit: 5 and 6 years for the vaccines, 8 and 9 for papilloma, 50
// and 51 for tetanus, 1 and 2 for plaque. Outside its ages a stored dose is answered as 0.
TEST_F(PreventionRowMembers, GrowthVaccinationAndMaternalCare) {
  // The cases that exchange or join the control dates use pregnancy code 00 for a reason: that
  // code never goes to the voucher search. With 02 and no nutrition or psychology date the search
  // would run, find nothing and reset the count 003 to 000. The pregnant case with delivery dates
  // avoids the search differently, by giving the first control, nutrition and psychology dates.
  check({
      {"weight 07000, height 165", {{w::PESO, "07000"}, {w::TALLA, "165"}}, kWoman,
       {{"peso", "   70"}, {"talla", "165"}, {"fecha_peso", "18000101"}}},
      {"weight 07005", {{w::PESO, "07005"}, {w::TALLA, "075"}}, kWoman, {{"peso", " 70.0"}, {"talla", " 75"}}},
      {"weight 00750, no height", {{w::PESO, "00750"}}, kWoman, {{"peso", "  7.5"}, {"talla", "999"}}},
      {"no weight", {}, kWoman, {{"peso", "  999"}}},
      {"a newborn", {{w::EDAD_CORTE, "D010"}, {w::EDAD_ELAB_RESOL, "D005"}, {w::BCG, "01"}}, kWoman,
       {{"edad_gesta", "999"}, {"bcg", " 1"}, {"penta", "22"}, {"vir_papil", " 0"}, {"control_placa", " 0"},
        {"fecha_cont_recie", "18000101"}, {"fecha_1er_pla_familiar", "18450101"}, {"sumin_anticocep", " 0"},
        {"fecha_sumin", "18450101"}}},
      {"exactly 5 years", {{w::EDAD_CORTE, "A005"}}, kWoman, {{"edad_gesta", "999"}, {"bcg", "22"}}},
      {"6 years", {{w::EDAD_CORTE, "A006"}, {w::BCG, "01"}, {w::EDAD_GESTA, "38"}}, kWoman,
       {{"edad_gesta", " 38"}, {"bcg", " 0"}}},
      {"girl of 8", {{w::EDAD_CORTE, "A008"}}, kWoman, {{"vir_papil", " 0"}, {"sumin_anticocep", " 0"}}},
      {"girl of 9", {{w::EDAD_CORTE, "A009"}}, kWoman, {{"vir_papil", "22"}}},
      {"woman of 50, tetanus", {{w::EDAD_CORTE, "A050"}}, kWoman, {{"tetano", "22"}}},
      {"woman of 51, a dose stored", {{w::EDAD_CORTE, "A051"}, {w::TETANO, "02"}}, kWoman, {{"tetano", " 0"}}},
      {"man, a dose stored", {{w::TETANO, "02"}}, kMan, {{"tetano", " 0"}}},
      {"child of 1, plaque", {{w::EDAD_CORTE, "A001"}}, kWoman, {{"control_placa", " 0"}}},
      {"child of 2, plaque", {{w::EDAD_CORTE, "A002"}}, kWoman, {{"control_placa", "22"}}},
      {"pregnant without probable delivery", {{w::GESTACION, "01"}}, kWoman,
       {{"fecha_apro_parto", "18000101"}, {"sumin_acido_foli_gest", "20"}, {"nro_ctn_preanatal", "999"},
        {"fecha_cons_lacta", "18000101"}, {"fecha_1er_cnt_prenatal", "18000101"}}},
      {"probable delivery before the first control",
       {{w::FECHA_APRO_PARTO, "20240301"}, {w::FECHA_1ER_CNT_PRENATAL, "20240401"}}, kWoman,
       {{"fecha_apro_parto", "18000101"}}},
      {"first control of the previous year",
       {{w::FECHA_APRO_PARTO, "20240301"}, {w::FECHA_1ER_CNT_PRENATAL, "20230401"}}, kWoman,
       {{"fecha_apro_parto", "20240301"}}},
      {"not pregnant, delivered, not discharged", {{w::FECHA_ATEN_PARTO, "20240110"}}, kWoman,
       {{"fecha_aten_parto", "20240110"}, {"fecha_sali_parto", "20240110"}, {"fecha_apro_parto", "18450101"}}},
      {"pregnant, dates stored", {{w::GESTACION, "01"}, {w::FECHA_ATEN_PARTO, "20240110"},
                                  {w::FECHA_SALI_PARTO, "20240112"}, {w::FECHA_1ER_CNT_PRENATAL, "20240101"},
                                  {w::FECHA_CONSUL_NUTRI, "20240101"}, {w::FECHA_CONSUL_PSICOL, "20240101"}},
       kWoman, {{"fecha_aten_parto", "18450101"}, {"fecha_sali_parto", "18450101"}}},
      {"first control after the last: exchanged",
       {{w::GESTACION, "00"}, {w::FECHA_1ER_CNT_PRENATAL, "20240601"}, {w::FECHA_ULT_CNT_PRENATAL, "20240301"}, {w::NRO_CTN_PREANATAL, "003"}},
       kWoman, {{"fecha_1er_cnt_prenatal", "20240301"}, {"fecha_ult_cnt_prenatal", "20240601"}, {"nro_ctn_preanatal", "  3"}}},
      {"one control: the last is the first",
       {{w::GESTACION, "00"}, {w::FECHA_1ER_CNT_PRENATAL, "20240201"}, {w::FECHA_ULT_CNT_PRENATAL, "20240301"}, {w::NRO_CTN_PREANATAL, "001"}},
       kWoman, {{"fecha_ult_cnt_prenatal", "20240201"}}},
      {"a supply stored with no code", {{w::FECHA_SUMIN, "20240301"}}, kWoman,
       {{"sumin_anticocep", "21"}, {"fecha_sumin", "20240301"}}},
  });
}

// The child's supplements depend on each other: both 0 give 21 and 21, but once one is set the
// other's 0 becomes 20. They follow the age at the service, which is why EDAD_ELAB_RESOL changes
// while EDAD_CORTE may stay at 30 years. Without a cytology a woman of 30 gets 18000101 and 999,
// while a man gets 18450101 and 0 even with one stored.
TEST_F(PreventionRowMembers, ConsultationsScreeningAndLaboratory) {
  // Laboratory results are stored in tenths, and dropping the decimal is a rule of each member:
  // haemoglobin 0125 gives 12.5 but 0012 gives 1, creatinine 0008 gives 0.8, glycated haemoglobin
  // 0065 gives 6.5 but 0049 gives 4. A creatinine or glycated haemoglobin date without a value
  // gives 999. For an exam with no provider stored, the record's own site is answered, as for the
  // breast biopsy.
  check({
      {"child of 8 months, supplements 0/0", {{w::EDAD_ELAB_RESOL, "M008"}, {w::EDAD_CORTE, "M008"}}, kWoman,
       {{"sumin_sulfa_ferr_nino", "21"}, {"sumin_vita_a_nino", "21"}, {"fecha_1er_consu_creci", "18000101"},
        {"fecha_valora_agud_visual", "18450101"}}},
      {"iron 0, vitamin A 1", {{w::EDAD_ELAB_RESOL, "M008"}, {w::SUMIN_VITA_A_NINO, "01"}}, kWoman,
       {{"sumin_sulfa_ferr_nino", "20"}, {"sumin_vita_a_nino", " 1"}}},
      {"iron 3, vitamin A 0", {{w::EDAD_ELAB_RESOL, "M008"}, {w::SUMIN_SULFA_FERR_NINO, "03"}}, kWoman,
       {{"sumin_sulfa_ferr_nino", " 3"}, {"sumin_vita_a_nino", "20"}}},
      {"12 years at the service", {{w::EDAD_ELAB_RESOL, "A012"}, {w::SUMIN_SULFA_FERR_NINO, "03"}}, kWoman,
       {{"sumin_sulfa_ferr_nino", " 0"}}},
      {"supplements F=1 S=0 C=0, not pregnant", {{w::SUMIN_ACIDO_FOLI_GEST, "01"}}, kWoman,
       {{"sumin_acido_foli_gest", " 1"}, {"sumin_sulfa_ferr_gest", "20"}, {"sumin_carbo_calc_gest", "20"}}},
      {"3 years, visual acuity stored", {{w::EDAD_CORTE, "A003"}, {w::FECHA_VALORA_AGUD_VISUAL, "20240101"}}, kWoman,
       {{"fecha_valora_agud_visual", "18450101"}}},
      {"4 years, visual acuity stored", {{w::EDAD_CORTE, "A004"}, {w::FECHA_VALORA_AGUD_VISUAL, "20240101"}}, kWoman,
       {{"fecha_valora_agud_visual", "20240101"}}},
      {"45 and 46 years: adult consultation", {{w::EDAD_CORTE, "A045"}}, kWoman,
       {{"fecha_1er_consu_adult", "18000101"}, {"fecha_1er_consu_joven", "18450101"}}},
      {"46 years", {{w::EDAD_CORTE, "A046"}}, kWoman, {{"fecha_1er_consu_adult", "18450101"}}},
      {"20 years: youth consultation", {{w::EDAD_CORTE, "A020"}}, kWoman, {{"fecha_1er_consu_joven", "18000101"}}},
      {"56 years, ophthalmology stored", {{w::EDAD_CORTE, "A056"}, {w::FECHA_CONSUL_OFTAMLMO, "20240101"}}, kWoman,
       {{"fecha_consul_oftamlmo", "20240101"}}},
      {"abuse 1, sexual violence 2", {{w::MALTRATO, "01"}, {w::VIOLEN_SEXO, "02"}}, kWoman,
       {{"fecha_consul_maltra", "18000101"}, {"fecha_consul_viol_sexo", "18450101"}}},
      {"condoms with infection 1, mental care", {{w::INFECC_SEXO, "01"}, {w::ENF_MENTAL, "03"}}, kWoman,
       {{"preser_entr_vih", "999"}, {"aten_enf_mental", "22"}}},
      {"condoms with infection 2", {{w::INFECC_SEXO, "02"}}, kWoman, {{"preser_entr_vih", "  0"}}},
      {"HIV post-test before the pre-test", {{w::FECHA_TEST_VIH_PRE, "20240301"}, {w::FECHA_TEST_VIH_POS, "20240201"}},
       kWoman, {{"fecha_test_vih_pre", "20240301"}, {"fecha_test_vih_pos", "18000101"}}},
      {"HIV pre-test of 1845, not pregnant", {{w::FECHA_TEST_VIH_PRE, "18450101"}}, kWoman,
       {{"fecha_test_vih_pos", "18450101"}}},
      {"a man: screening excluded", {{w::FECHA_CITOL, "20240101"}, {w::RESUL_CITOL, "005"}}, kMan,
       {{"tamiz_cancer_cuello_ut", " 0"}, {"fecha_citol", "18450101"}, {"resul_citol", "  0"},
        {"calid_muest_citol", "  0"}, {"cod_ips_citol", "0" + blanks(11)}, {"fecha_colposcod", "18450101"},
        {"fecha_biop_cerv", "18450101"}}},
      {"woman of 30 without cytology", {}, kWoman,
       {{"tamiz_cancer_cuello_ut", "22"}, {"fecha_citol", "18000101"}, {"resul_citol", "999"},
        {"calid_muest_citol", "999"}, {"cod_ips_citol", "999" + blanks(9)}, {"fecha_antig_hepb_gest", "18450101"},
        {"fecha_serol_sifil", "18450101"}, {"resul_serol_sifil", " 0"}}},
      {"cytology 17", {{w::FECHA_CITOL, "20240101"}, {w::RESUL_CITOL, "017"}, {w::FECHA_COLPOSCOD, "20240105"},
                       {w::FECHA_BIOP_CERV, "20240106"}, {w::RESULT_BIOP_CERV, "004"}}, kWoman,
       {{"fecha_colposcod", "18450101"}, {"fecha_biop_cerv", "18450101"}, {"result_biop_cerv", "  0"}}},
      {"exams with providers", {{w::FECHA_COLPOSCOD, "20240105"}, {w::COD_IPS_COLPOSCOD, "500010012301"},
                                {w::FECHA_MAMOGRAF, "18000101"}, {w::FECHA_BIOP_SENO, "20240107"},
                                {w::FECHA_RESUL_BIOP_SENO, "20240110"}, {w::RESUL_BIOP_SENO, "002"}}, kWoman,
       {{"cod_ips_colposcod", "500010012301"}, {"resul_mamograf", "999"}, {"cod_ips_mamograf", "999" + blanks(9)},
        {"fecha_biop_seno", "20240107"}, {"fecha_resul_biop_seno", "20240110"}, {"resul_biop_seno", "  2"},
        {"cod_ips_biop_seno", blanks(10) + "01"}}},
      {"a woman of 12 without haemoglobin", {{w::EDAD_CORTE, "A012"}}, kWoman,
       {{"fecha_hemoglo", "18000101"}, {"resul_hemoglo", "0    "}}},
      {"a woman of 15 without haemoglobin", {{w::EDAD_CORTE, "A015"}}, kWoman, {{"fecha_hemoglo", "18450101"}}},
      {"laboratory values", {{w::FECHA_HEMOGLO, "20240101"}, {w::RESUL_HEMOGLO, "0125"},
                             {w::FECHA_CREATININA, "20210101"}, {w::FECHA_HEMOGLOB_GLIC, "20240101"},
                             {w::RESUL_HEMOGLOB_GLIC, "0049"}}, kWoman,
       {{"resul_hemoglo", " 12.5"}, {"resul_creatinina", "  999"}, {"resul_hemoglob_glic", "    4"}}},
      {"small values", {{w::FECHA_HEMOGLO, "20240101"}, {w::RESUL_HEMOGLO, "0012"},
                        {w::FECHA_CREATININA, "20210101"}, {w::RESUL_CREATININA, "0008"},
                        {w::FECHA_HEMOGLOB_GLIC, "20240101"}, {w::RESUL_HEMOGLOB_GLIC, "0065"}}, kWoman,
       {{"resul_hemoglo", "    1"}, {"resul_creatinina", "  0.8"}, {"resul_hemoglob_glic", "  6.5"}}},
      {"a chronic patient of 50", {{w::EDAD_ELAB_RESOL, "A050"}},
       {kAna, "A", "", "B", "", "19740101", "F", "CC ", "6", "4", "0000", "S"},
       {{"fecha_toma_microalbum", "18000101"}, {"fecha_creatinina", "18000101"}, {"resul_creatinina", "  999"},
        {"fecha_hemoglob_glic", "18000101"}, {"resul_hemoglob_glic", "  999"}, {"fecha_toma_hdl", "18000101"},
        {"fecha_toma_glicem", "18000101"}}},
      {"bacilloscopy", {{w::FECHA_BACILOSCO, "20240101"}, {w::RESUL_BACILOSCO, "03"}, {w::SINTO_RESP, "02"}}, kWoman,
       {{"resul_bacilosco", " 3"}}},
      {"bacilloscopy 5", {{w::FECHA_BACILOSCO, "20240101"}, {w::RESUL_BACILOSCO, "05"}}, kWoman,
       {{"resul_bacilosco", "22"}}},
      {"respiratory 2, no bacilloscopy", {{w::SINTO_RESP, "02"}}, kWoman,
       {{"fecha_bacilosco", "18450101"}, {"resul_bacilosco", " 4"}}},
  });
}

// The option S blanks the pregnancy members of a record whose code says she is not pregnant. The
// same fields are sent three times: code 2 with S, code 2 with N, and code 21 with S, so that both
// the option and the code are seen to decide.
TEST_F(PreventionRowMembers, TheClearingOption) {
  // First control, nutrition and psychology are all given so that the voucher search does not run.
  // Code 2 would otherwise go through it, and the count 004 expected below would be recomputed to
  // 0.
  const std::vector<std::pair<Field, std::string>> kept_fields = {
      {w::SIFILIS, "01"}, {w::FECHA_APRO_PARTO, "20240901"}, {w::FECHA_1ER_CNT_PRENATAL, "20240101"},
      {w::NRO_CTN_PREANATAL, "004"}, {w::SUMIN_SULFA_FERR_GEST, "01"}, {w::FECHA_SEROL_SIFIL, "20240101"},
      {w::RESUL_SEROL_SIFIL, "01"}, {w::FECHA_HEMOGLO, "20240101"}, {w::RESUL_HEMOGLO, "0125"},
      {w::FECHA_CONSUL_NUTRI, "20240101"}, {w::FECHA_CONSUL_PSICOL, "20240101"}};
  check({{"code 2, cleared", kept_fields, kWoman,
          {{"fecha_apro_parto", "18450101"}, {"fecha_1er_cnt_prenatal", "18450101"}, {"nro_ctn_preanatal", "  0"},
           {"sumin_sulfa_ferr_gest", " 0"}, {"fecha_serol_sifil", "18450101"}, {"resul_serol_sifil", " 0"},
           {"fecha_hemoglo", "18450101"}}}},
        "S");
  check({{"code 2, not asked", kept_fields, kWoman,
          {{"fecha_apro_parto", "20240901"}, {"nro_ctn_preanatal", "  4"}, {"resul_serol_sifil", " 1"},
           {"fecha_hemoglo", "20240101"}, {"resul_hemoglo", " 12.5"}}}},
        "N");
  std::vector<std::pair<Field, std::string>> pregnant = kept_fields;
  // Put after the defaults of work_record(), so it replaces the 02 set there.
  pregnant.push_back({w::GESTACION, "21"});
  check({{"code 21 keeps them", pregnant, kWoman, {{"fecha_apro_parto", "20240901"}, {"nro_ctn_preanatal", "  4"}}}},
        "S");
  // Nothing of the completion or the row rules reaches the file.
  const Record kept = stored(kAna);
  // Read from the file as the code 21 request left it. Ophthalmology and tetanus are stored as
  // zeros and a row replaces such zeros by its own codes, so zeros here show that the row is
  // worked out on the side and not saved.
  EXPECT_EQ(kept.str(w::FECHA_CONSUL_OFTAMLMO), "00000000");
  EXPECT_EQ(kept.str(w::FECHA_APRO_PARTO), "20240901");
  EXPECT_EQ(kept.str(w::TETANO), "00");
}


// ---- the prenatal dates from the patient's vouchers ----

// A pregnant woman's record without prenatal dates, and what the request
// stores back of it.
struct Prenatal {
  // The order is first control, last control, count, nutrition, psychology and lactation.
  // prenatal_of() fills the members by position and text() joins them in that order, so a member
  // added or moved has to be changed in all three places.
  std::string first = "00000000", last = "00000000", count = "000", nutrition = "00000000",
              psychology = "00000000", lactation = "00000000";
  std::string text() const { return first + "|" + last + "|" + count + "|" + nutrition + "|" + psychology + "|" + lactation; }
};

// With the defaults all the dates are zeros, which sends the record to the voucher search; code
// 01, 02 or 03 is needed for that as well.
std::string pregnant_record(const Prenatal& p, std::string pregnancy = "01") {
  return work_record("01", kAna, "000001",
                     {{w::GESTACION, pregnancy}, {w::FECHA_1ER_CNT_PRENATAL, p.first},
                      {w::FECHA_ULT_CNT_PRENATAL, p.last}, {w::NRO_CTN_PREANATAL, p.count},
                      {w::FECHA_CONSUL_NUTRI, p.nutrition}, {w::FECHA_CONSUL_PSICOL, p.psychology},
                      {w::FECHA_CONS_LACTA, p.lactation}});
}

Prenatal prenatal_of(const Record& r) {
  return {r.str(w::FECHA_1ER_CNT_PRENATAL), r.str(w::FECHA_ULT_CNT_PRENATAL), r.str(w::NRO_CTN_PREANATAL),
          r.str(w::FECHA_CONSUL_NUTRI), r.str(w::FECHA_CONSUL_PSICOL), r.str(w::FECHA_CONS_LACTA)};
}

// The window opens nine months before the reference date and closes on that date, both days
// included: 20211015 opens at 20210115. The opening is made on the text without mending the day,
// so 20211130 opens at 20210230. As text 20210228 is smaller and falls out, while 20210301 is in,
// and the count is 1.
TEST_F(PreventionRows, PrenatalDatesFromThePatientsVouchers) {
  struct Case {
    const char* what;
    std::string reference;
    std::vector<Consultation> vouchers;
    Prenatal before, after;
  };
  // A visit counts as a first control by item 890201 or by the mark S, and the earliest one wins;
  // follow-ups move the last control. Both add to the count, so two first visits and one follow-up
  // give 003. Dates already stored can hold against the vouchers, but a stored count is dropped:
  // 009 becomes 002. Professional 8 sets the nutrition date and 7 the psychology date, even under
  // pregnancy code 4, which counts no control.
  const std::vector<Case> cases = {
      {"a follow-up on the reference date",
       "20211015", {{"017000001", "20211015"}}, {}, {.last = "20211015", .count = "001"}},
      {"the window's first day in, the day before out",
       "20211015", {{"017000001", "20210115"}, {"017000002", "20210114"}, {"017000003", "20211016"}}, {},
       {.last = "20210115", .count = "001"}},
      {"the window's day kept as text: 20210230 after 20210228",
       "20211130", {{"017000001", "20210228"}, {"017000002", "20210301", "890302"}}, {},
       {.last = "20210301", .count = "001"}},
      {"the first-visit mark and 890201: the earlier first visit",
       "20211015",
       {{"017000001", "20210601", "890301", "2", " ", "S"}, {"017000002", "20210501", "890201", "1"},
        {"017000003", "20210701", "890305", "3"}},
       {}, {.first = "20210501", .last = "20210701", .count = "003"}},
      {"an earlier first control stays, a later last one stays, the count is recomputed",
       "20211015", {{"017000001", "20210601", "890201"}, {"017000002", "20210602"}},
       {.first = "20210101", .last = "20210901", .count = "009"}, {.first = "20210101", .last = "20210901", .count = "002"}},
      {"pregnancy code 4: no control, the nutritionist and psychologist count",
       "20211015",
       {{"017000001", "20210601", "890201", "4", "8"}, {"017000002", "20210602", "890201", "4", "7"}}, {},
       {.nutrition = "20210601", .psychology = "20210602"}},
      {"purpose 04 and class 5 are passed over",
       "20211015",
       {{"017000001", "20210601", "890301", "2", "8", " ", "04"}, {"015000001", "20210601", "890301", "2", "8"}}, {},
       {}},
      {"lactation on line 3 seen, on line 11 not",
       "20211015",
       {{"017000001", "20210601", "890701", "2", " ", " ", "06", kAna, {{3, "99020103"}}},
        {"017000002", "20210901", "890701", "2", " ", " ", "06", kAna, {{11, "A10003"}}}},
       {}, {.lactation = "20210601"}},
      {"the vouchers of another patient are not hers",
       "20211015", {{"017000001", "20210601", "890201", "2", "8", " ", "06", kBeto}}, {}, {}},
  };
  for (const Case& c : cases) {
    // Laid anew for each case, because the request before may have written its dates into the
    // record.
    lay_work({pregnant_record(c.before)});
    lay_consultations(c.vouchers);
    Response r = rows(kItem, c.reference);
    ASSERT_EQ(informe(r).size(), 1u) << c.what;
    // Five dates of eight digits make the 40 zeros. The count is left out on purpose, since a
    // count alone does not cause a write.
    const bool written =
        c.after.first + c.after.last + c.after.nutrition + c.after.psychology + c.after.lactation != std::string(40, '0');
    // Written back only when one of the five dates is set; else the file keeps its count.
    EXPECT_EQ(prenatal_of(stored(kAna)).text(), written ? c.after.text() : c.before.text()) << c.what;
  }
}

// The one voucher is a first visit of 20240301, inside the window of the default reference date
// 20240331. Whether that date reaches the file therefore shows whether the record went through the
// search.
TEST_F(PreventionRows, WhenTheRecordIsCompletedAndWrittenBack) {
  lay_consultations({{"017000001", "20240301", "890201"}});
  struct Case {
    const char* what;
    std::string pregnancy;
    Prenatal before;
    std::string stored;  // the prenatal fields in the file after the request
  };
  // These three dates are what keep a record out of the search. The last control and the lactation
  // date stay at zeros here and do not bring it back in, and the count 005 survives.
  const Prenatal given{.first = "20240101", .count = "005", .nutrition = "20240102", .psychology = "20240103"};
  const Prenatal only_last{.last = "20240105", .count = "007"};
  // Codes 00 and 21 keep their 007 although the voucher would fit. In the last case the stored
  // last control stays, the first one is filled from the voucher, and the count is the one visit
  // found and not 007 plus one.
  const std::vector<Case> cases = {
      {"all three dates given: not passed", "01", given, given.text()},
      {"code 0: never passed", "00", {.count = "007"}, Prenatal{.count = "007"}.text()},
      {"code 21: never passed", "21", {.count = "007"}, Prenatal{.count = "007"}.text()},
      {"code 3: completed", "03", {}, Prenatal{.first = "20240301", .count = "001"}.text()},
      {"a last control given", "02",
       {.last = "20240105", .count = "007", .nutrition = "00000000"},
       Prenatal{.first = "20240301", .last = "20240105", .count = "001"}.text()},
  };
  for (const Case& c : cases) {
    lay_work({pregnant_record(c.before, c.pregnancy)});
    ASSERT_EQ(informe(rows()).size(), 1u) << c.what;
    EXPECT_EQ(prenatal_of(stored(kAna)).text(), c.stored) << c.what;
  }
  // Nothing found and no date: not written (the file keeps its count).
  lay_consultations({});
  // The search runs and would make the count 000, but with the five dates at zeros the record is
  // not written, so 007 is still in the file. The next two records each carry one date, and there
  // the 000 is written.
  lay_work({pregnant_record({.count = "007"})});
  ASSERT_EQ(informe(rows()).size(), 1u);
  EXPECT_EQ(prenatal_of(stored(kAna)).count, "007");
  // Nothing found, a last control or a breastfeeding date given: written
  // back with the count recomputed.
  lay_work({pregnant_record(only_last)});
  ASSERT_EQ(informe(rows()).size(), 1u);
  EXPECT_EQ(prenatal_of(stored(kAna)).text(), Prenatal{.last = "20240105"}.text());
  lay_work({pregnant_record({.count = "007", .lactation = "20240105"})});
  ASSERT_EQ(informe(rows()).size(), 1u);
  EXPECT_EQ(prenatal_of(stored(kAna)).text(), Prenatal{.lactation = "20240105"}.text());
  // A second request answers the completed dates.
  lay_consultations({{"017000001", "20240301", "890201"}});
  lay_work({pregnant_record({})});
  // This request is the one that writes. The vouchers are then emptied, so the same date in the
  // second answer can come from nowhere but the work file.
  ASSERT_EQ(s(informe(rows())[0].at("fecha_1er_cnt_prenatal")), "20240301");
  lay_consultations({});
  EXPECT_EQ(s(informe(rows())[0].at("fecha_1er_cnt_prenatal")), "20240301");
}

// ---- the work file's name and the failures ----

TEST_F(PreventionRows, OnlyANameOfTheBuildsForm) {
  // The valid work file is in place throughout, so the first request succeeds and the refusals
  // below depend on the name sent.
  lay_work({work_record("01", kAna, "000001")});
  const std::vector<std::string> entities = records_of(kEntities, rec::ARCHIVO_ENTIDADES);
  // Forward slashes are taken as well as the backslashes of kItem; the two spellings lead to the
  // same file.
  EXPECT_EQ(informe(rows("/PROG/DATOS/RS20240323456.DAT")).size(), 1u) << "the name as the build answers it";
  // The names vary one thing at a time: steps up to another directory, a file of another kind in
  // the same one, other digits, letters among the digits, text after the extension, a different
  // directory, a drive in front, and no name. They get the same 35 that a work file not on disk
  // gets.
  const std::vector<std::string> refused = {
      "\\PROG\\DATOS\\..\\..\\CONTROL\\KQ-ARCHUSU.DAT",
      "\\PROG\\DATOS\\KQ-ARCHENT.DAT",
      "\\PROG\\DATOS\\RS20240399999.DAT",
      "\\PROG\\DATOS\\RS2024AB23456.DAT",
      "\\PROG\\DATOS\\RS20240323456.DAT.BAK",
      "\\PROG\\DATOS\\RS20240323456.DATX",
      "\\EMPRESA\\CONTROL\\KQ-FACSA-0.DAT",
      "C:\\PROG\\DATOS\\RS20240323456.DAT",
      "",
  };
  for (const std::string& item : refused) {
    Response r = rows(item);
    ErrorPage page = error_page(r.body);
    EXPECT_EQ(page.statuscode, "35") << item;
    EXPECT_EQ(page.programa_id, "prevention-report-rows") << item;
  }
  // Compares the entity records with the copy taken before the requests, so a refused name that
  // still opened a data file for writing would show here.
  EXPECT_EQ(records_of(kEntities, rec::ARCHIVO_ENTIDADES), entities) << "the entities are as they were";
}

TEST_F(PreventionRows, TheFailures) {
  // No work file: its "35" and its name at the open.
  expect_error_page(rows(), "35", "//DEMO/DATOS/PROG/DATOS/RS20240323456.DAT", "prevention-report-rows");
  // An empty work file: "08".
  lay_work({});
  // A file that exists without records is an error and not an empty list. That differs from
  // records whose patients are all missing, which answer a list without rows.
  expect_error_page(rows(), "KQ-2", "08", "prevention-report-rows");
  // A missing class file in the prenatal search: the routine's code and message.
  lay_work({pregnant_record({})});
  remove_file(voucher_file('4'));
  expect_error_page(rows(), "KQ-2", "35 - //DEMO/DATOS/EMPRESA/CONTROL/KQ-FACSA-4.DAT",
                    "prevention-report-build-E");
}

TEST_F(PreventionRows, TheWebConfiguration) {
  lay_work({work_record("01", kAna, "000001")});
  {
    // Keeps the configuration file's contents while the block changes and then removes it. They
    // are back when the block ends, which the request after the block relies on.
    Saved saved(kUsunet, rec::ARCHIVO_USUNET);
    set_config("", 0);
    expect_error_page(rows(), "KQ-2", "Falta configurar usuario", "prevention-report-rows");
    remove_file(kUsunet);
    expect_error_page(rows(), "KQ-2", "Falta configurar usuarios", "prevention-report-rows");
    // Read after the request, to show that looking for the configuration did not leave a new file
    // behind.
    EXPECT_TRUE(records_of(kUsunet, rec::ARCHIVO_USUNET).empty()) << "not created";
  }
  EXPECT_EQ(informe(rows()).size(), 1u);
}

// The test holds the lock under the same path the request works on. The request runs on a second
// thread, since on this one it would wait for a lock that nobody could release.
TEST_F(PreventionRows, AWalkWaitsForTheBuildsLock) {
  lay_work({work_record("01", kAna, "000001")});
  files::FileClaim claim;
  ASSERT_EQ(claim.take(kWork, 1000).str(), "00");
  std::future<Response> walk = std::async(std::launch::async, [] { return rows(); });
  // EXPECT and not ASSERT, so that release() is reached even when this fails. The destructor of a
  // future made by std::async waits for its task, and walk is destroyed before claim, so leaving
  // early would wait on a request that is itself waiting for the lock.
  EXPECT_EQ(walk.wait_for(std::chrono::milliseconds(400)), std::future_status::timeout);
  claim.release();
  EXPECT_EQ(informe(walk.get()).size(), 1u);
}

// ---- an installation's settings ----

class PreventionRowsConfigured : public PreventionRowMembers {
 public:
  // The settings are given when the server starts, so they hold for the whole suite. That is why
  // these cases have a class of their own, while AnotherCompanyKeepsTheSiteAlone runs on the base
  // fixture without them.
  static void SetUpTestSuite() {
    start_demo({.settings = {{"r4505-habilitation-code", "5000100123"},
                             {"r4505-site-municipality-client", "900123456"},
                             {"r4505-breastfeeding-date-client", "900123456"}}});
  }
};

// The provider code is the ten digits of the setting followed by the site: 5000100123 and 03 give
// 500010012303. Site 05 has its own municipality, so the first five digits change from 50001 to
// 50313, giving 503130012305. The cytology's provider is the same code.
TEST_F(PreventionRowsConfigured, TheSiteMunicipalityAndTheBreastfeedingDate) {
  // In the breastfeeding case the stored date is zeros and the first control's 20240110 takes its
  // place. Nutrition and psychology are given as well, which keeps the voucher search out of it.
  check({
      {"site 05", {{w::SEDE_HABIL, "05"}}, kWoman, {{"cod_habil", "503130012305"}}},
      {"site 03: the default municipality", {{w::SEDE_HABIL, "03"}, {w::FECHA_CITOL, "20240101"}}, kWoman,
       {{"cod_habil", "500010012303"}, {"cod_ips_citol", "500010012303"}}},
      {"breastfeeding from the first control",
       {{w::GESTACION, "01"}, {w::FECHA_1ER_CNT_PRENATAL, "20240110"}, {w::FECHA_CONSUL_NUTRI, "20240110"},
        {w::FECHA_CONSUL_PSICOL, "20240110"}},
       kWoman, {{"fecha_cons_lacta", "20240110"}}},
  });
}

// The counterpart of the configured suite: the same records without the settings. The site is then
// aligned right in its 12 characters, and the missing breastfeeding date stays 18000101 although
// there is a first control.
TEST_F(PreventionRowMembers, AnotherCompanyKeepsTheSiteAlone) {
  check({{"site 05", {{w::SEDE_HABIL, "05"}}, kWoman, {{"cod_habil", blanks(10) + "05"}}},
         {"no breastfeeding date from the first control",
          {{w::GESTACION, "01"}, {w::FECHA_1ER_CNT_PRENATAL, "20240110"}, {w::FECHA_CONSUL_NUTRI, "20240110"},
           {w::FECHA_CONSUL_PSICOL, "20240110"}},
          kWoman, {{"fecha_cons_lacta", "18000101"}}}});
}

TEST_F(PreventionRows, StoredBytesInTheLines) {
  // A quote, a backslash and a NUL in a name keep the width and the list
  // JSON; a UTF-8 letter becomes one Latin-1 byte.
  lay_people({{kAna, "PE\xC3\x91" "A", "O\"NEIL", "AN\\A", std::string("B\0B", 3)}});
  // The patient laid above has its literals written in pieces for a reason: a hexadecimal escape
  // takes as many hex digits as follow, so \x91 directly before an A would be read as one longer
  // number. The name with a NUL needs its length given, since a string made from the bare literal
  // would end at the NUL.
  lay_work({work_record("01", kAna, "000001")});
  const nlohmann::json row = informe(rows())[0];
  // The surname is five stored bytes and ten blanks, 15 in all. As its letter of two bytes is sent
  // as one, the value has 14 characters.
  EXPECT_EQ(s(row.at("primer_apel")), "PE\xC3\x91" "A" + blanks(10));
  // Here one byte is replaced by one byte, so the width stays: the quote becomes a blank, the
  // backslash a slash and the NUL a blank.
  EXPECT_EQ(s(row.at("segundo_apel")), "O NEIL" + blanks(9));
  EXPECT_EQ(s(row.at("primer_nomb")), "AN/A" + blanks(8));
  EXPECT_EQ(s(row.at("segundo_nomb")), "B B" + blanks(9));
}

TEST_F(PreventionRows, ATwoByteLetterCutAtItsWidth) {
  // A 15-character surname whose last letter lost its second byte to the
  // field's width: the lone first byte goes out as a blank, so the value
  // keeps its closing quote and the answer stays JSON.  Letters kept whole,
  // at a slot's end too, stay letters.
  lay_people({{kAna, "ABCDEFGHIJKLMN\xC3\x91", "ABCDEFGHIJKLM\xC3\x91", "\xC3\x91" "ABCDEFGHI\xC3\x91", "ANA"}});
  lay_work({work_record("01", kAna, "000001")});
  const nlohmann::json row = informe(rows())[0];
  // Fourteen letters and a letter of two bytes need 16 bytes for a field of 15, so half of the
  // last letter is stored. With thirteen letters before it, as in the next line, the 15 bytes hold
  // it whole.
  EXPECT_EQ(s(row.at("primer_apel")), "ABCDEFGHIJKLMN ") << "the lone first byte a blank";
  EXPECT_EQ(s(row.at("segundo_apel")), "ABCDEFGHIJKLM\xC3\x91") << "a whole letter at the end";
  // The same cut in a field of 12: two bytes for the first letter and nine for the plain ones
  // leave room for one byte of the last.
  EXPECT_EQ(s(row.at("primer_nomb")), "\xC3\x91" "ABCDEFGHI ") << "a whole letter, then a cut one";
  EXPECT_EQ(s(row.at("segundo_nomb")), "ANA" + blanks(9));
}

}  // namespace
}  // namespace ips::test
