// vaccination-care-export over HTTP on the demo root: a prepared work file
// of 5,002 records paged by "contador" (0, 1, a fraction, text that is no
// number), each entry's lines rejoined and parsed as JSON with its lookups
// and decodes, and the names of "nom_tmp" that are not directly in the temp
// folder answered as missing.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "records/archivo-actividad.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-enfermedad.h"
#include "records/archivo-entidades.h"
#include "records/archivo-etnias.h"
#include "records/archivo-ocupaciones.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-restriccion.h"
#include "records/archivo-temporal-vacunacion.h"
#include "records/archivo-terceros.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {

using nlohmann::json;

// Lies directly in the temp folder, as the export requires of a work file's name. It is the
// default name in page().
const std::string kWork = "C:\\ZELTRIO\\TEMP\\VACUNAS-ADMI.TMP";
std::string company(std::string_view relative) { return demo::Writer::company(relative); }

// Builds record k at fixed offsets. The running number is written into both the key and the nine
// characters at 21, so a test can tell from the first entry where a page began.
std::string work_record(int k) {
  Record w(rec::ARCHIVO_TEMPORAL_VACUNACION);
  w.clear();
  w.put(0, 18, "0890201000000" + digits(k, 5));
  w.put(18, 3, "250");
  w.put(21, 9, "01" + digits(k, 7));
  // Only the last record has quotes and a comma in its text, so the blanking of both is seen in
  // the final entry of a page.
  w.put(30, 80, k == 5002 ? "VACUNA \"COVID\", DOSIS" : "VACUNACION");
  w.put(110, 7, "E000001");
  w.put(117, 1, "2");
  w.put(118, 6, "000100");
  w.put(124, 11, "00000123450");
  w.put(195, 8, "20240315");
  w.put(203, 4, "0930");
  w.put(332, 15, "000000012345678");
  w.put(399, 4, "ADMI");
  w.put(403, 6, "240314");
  w.put(412, 1, "2");
  // Weight 070 and height 170 in one field: 70 / (1.70 x 1.70) is 24.221, the imc the test
  // expects.
  w.put(326, 6, "070170");
  w.put(561, 1, "4");
  w.put(947, 8, "20000101");
  w.put(959, 5, "2123");
  // The key of the activity record that SetUp lays, giving SALUD HUMANA.
  w.put(964, 2, "90");
  return std::string(w.bytes());
}

// Prepares the work file and the lookup records behind it. page() asks for one page and entries()
// gives back its parsed entries without the closing empty object.
class Vaccination : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    std::vector<std::string> records;
    // Two records more than the 5,000 of a full page, so that a second page exists and is short.
    for (int k = 1; k <= 5002; ++k) records.push_back(work_record(k));
    write_records(kWork, rec::ARCHIVO_TEMPORAL_VACUNACION, records);
    // An operator's name takes two steps: ADMI leads through this record to the identification
    // 0800999888, and the third party under that number has the name. The two numbers must stay
    // equal.
    Record r(rec::ARCHIVO_RESTRICCION);
    r.initialize();
    r.put(rec::restriccion::OPERADOR, "ADMI");
    r.put(rec::restriccion::IDENTIFICACION, "0800999888");
    put_record(demo::Writer::data(rec::ARCHIVO_RESTRICCION.default_name), rec::ARCHIVO_RESTRICCION, r.bytes());
    Record t(rec::ARCHIVO_TERCEROS);
    t.initialize();
    t.put(rec::terceros::NIT, "0800999888");
    t.put(rec::terceros::NOMBRE, "ADMINISTRADOR");
    put_record(company(rec::ARCHIVO_TERCEROS.default_name), rec::ARCHIVO_TERCEROS, t.bytes());
    Record a(rec::ARCHIVO_ACTIVIDAD);
    a.initialize();
    a.put(rec::actividad::CODIGO, "90");
    a.put(rec::actividad::NOMBRE, "SALUD HUMANA");
    put_record(demo::Writer::data(rec::ARCHIVO_ACTIVIDAD.default_name), rec::ARCHIVO_ACTIVIDAD, a.bytes());
    Record e(rec::ARCHIVO_ESPECIALIDAD);
    e.initialize();
    e.put(0, 3, "250");
    e.put(3, 70, "MEDICINA GENERAL");
    put_record(demo::Writer::data(rec::ARCHIVO_ESPECIALIDAD.default_name), rec::ARCHIVO_ESPECIALIDAD, e.bytes());
    // Emptied on purpose of any headers, so invoice E000001 of the work records has none.
    write_records(company(rec::ARCHIVO_NUMERACION.default_name), rec::ARCHIVO_NUMERACION, {});
    // These files must be present but their contents matter little here, so an empty one is
    // written only where no records are found and existing demo records are kept.
    for (const Layout* l : {&rec::ARCHIVO_PROFESIONALES, &rec::ARCHIVO_ETNIAS})
      if (records_of(company(l->default_name), *l).empty()) write_records(company(l->default_name), *l, {});
    for (const Layout* l : {&rec::ARCHIVO_ENTIDADES, &rec::ARCHIVO_ENFERMEDAD, &rec::ARCHIVO_CIUDAD, &rec::ARCHIVO_OCUPACIONES})
      if (records_of(demo::Writer::data(l->default_name), *l).empty())
        write_records(demo::Writer::data(l->default_name), *l, {});
  }
  // The counter travels as text, since fractions and negative values are part of what the tests
  // send.
  static Response page(std::string_view contador, std::string_view name = kWork) {
    return post("vaccination-care-export", {{"datosh", datosh({kSession, kCompany, "\\CONTROL\\"})},
                                            {"nom_tmp", std::string(name)},
                                            {"contador", std::string(contador)}});
  }
  // Puts the line breaks back between the lines, converts to UTF-8 and parses without exceptions.
  // Failure gives an empty array after recording the error; messages are cut to 2,000 characters
  // because a full page is very long.
  static json entries(const Response& r) {
    std::string text;
    for (const std::string& l : filled_lines_of(r.body)) text += l + "\n";
    json j = json::parse(latin1_to_utf8(text), nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << r.body.substr(0, 2000);
    if (j.is_discarded()) return json::array();
    json all = j["CONSULTA"];
    EXPECT_TRUE(all.is_array() && !all.empty()) << r.body.substr(0, 2000);
    // The expectation above does not stop the function, so this return is what keeps back() from
    // being called on an empty array.
    if (!all.is_array() || all.empty()) return json::array();
    EXPECT_TRUE(all.back().empty()) << "the closing empty object";
    all.erase(all.size() - 1);
    return all;
  }
};

TEST_F(Vaccination, PagesByTheCounter) {
  struct Case {
    const char* contador;
    size_t entries;
    int first;  // running number of the first entry
  };
  // The counter times 5,000 is the number of records passed over. 1 skips 5000 and leaves 2;
  // 0.9996 skips 4998, so the page starts at 4999 with 4 entries; 1.5 skips 7500, past the end. A
  // negative counter gives the first page.
  const Case cases[] = {{"1", 2, 5001}, {"0.9996", 4, 4999}, {"1.5", 0, 0}, {"-1", 5000, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.contador);
    Response r = page(c.contador);
    ASSERT_EQ(r.status, 200) << r.body.substr(0, 500);
    const json e = entries(r);
    ASSERT_EQ(e.size(), c.entries);
    if (c.entries) {
      // The entry's key is the first 30 characters of the work record: 18 of code and running
      // number, 3 of specialty, 9 of the second number.
      EXPECT_EQ(e[0]["llave"], "0890201000000" + digits(c.first, 5) + "250" + "01" + digits(c.first, 7));
    }
  }
  // The entries are split over several lines, and none on this page may be longer than 1,024
  // characters.
  for (const std::string& l : filled_lines_of(page("1").body)) EXPECT_LE(l.size(), 1024u);
}

TEST_F(Vaccination, EntryLookupsAndDecodes) {
  const json e = entries(page("0.9996"));  // records 4999 to 5002
  ASSERT_EQ(e.size(), 4u);
  const json& x = e[0];
  EXPECT_EQ(x["cod"], " 0890201000000" "04999");
  EXPECT_EQ(x["puerta_ing"], "C.EXTERNA ");
  EXPECT_EQ(x["nombre_espec"], "MEDICINA GENERAL ");
  EXPECT_EQ(x["fecha_fact"], "2024/03/15");
  EXPECT_EQ(x["cant"], " 100");
  EXPECT_EQ(x["vlr"], " 123450");
  EXPECT_EQ(x["id"], " 12345678");
  // Found through the operator's restriction record and then the third party file.
  EXPECT_EQ(x["nom_oper_elab"], "ADMINISTRADOR ");
  // Stored as 240314 with a two-digit year, while fecha_fact comes from eight digits; both are
  // expected in the same long form.
  EXPECT_EQ(x["fecha_elab"], "2024/03/14");
  EXPECT_EQ(x["descr_afil"], "BENEFICIARIO ");
  EXPECT_EQ(x["etnia"], "AFROCOLOMBIANO ");
  EXPECT_EQ(x["imc"], " 24.221");
  EXPECT_EQ(x["hora_ing"], "09:30");
  EXPECT_EQ(x["descrip_cta"], "NO EXITE ");
  EXPECT_EQ(x["etapa_vacu"], "SEGUNDA");
  EXPECT_EQ(x["tipo_vacu"], "PFIZER ");
  EXPECT_EQ(x["dosis_vacu"], "SEGUNDA DOSIS ");
  EXPECT_EQ(x["tipoetapa_vacu"], " ") << "stage 23 is outside the table";
  EXPECT_EQ(x["nombre_act"], "SALUD HUMANA ");
  // Compares just the leading sign, leaving the number of days unchecked.
  EXPECT_EQ(x["dias_tot"].get<std::string>().substr(0, 2), "- ") << "an authorization ended in 2000";
  // Quotes and commas of the work record are blanks.
  EXPECT_EQ(e[3]["descrip_cod"], "VACUNA COVID DOSIS ");
}

// Entry after entry, a patient and a professional not on file, then ones on
// file, then others not on file again: the last entry shows nothing of the
// records the one before it found.
TEST_F(Vaccination, RecordsNotOnFileAfterOnesOnFileShowNothingOfThem) {
  const std::string other = "C:\\ZELTRIO\\TEMP\\VACUNAS-TRES.TMP";
  std::vector<std::string> records;
  // Only the middle record's patient 702 and professional 11 get records below. The first entry
  // shows what a miss looks like from the start, the third what it looks like after a hit.
  for (auto [k, patient, professional] : {std::tuple{1, "000000000000701", "0000000001"},
                                          std::tuple{2, "000000000000702", "0000000011"},
                                          std::tuple{3, "000000000000703", "0000000002"}}) {
    Record w(rec::ARCHIVO_TEMPORAL_VACUNACION);
    // Starts from an ordinary work record and overwrites just the patient at 332 and the
    // professional at 383.
    w.assign(work_record(k));
    w.put(332, 15, patient);
    w.put(383, 10, professional);
    records.emplace_back(w.bytes());
  }
  write_records(other, rec::ARCHIVO_TEMPORAL_VACUNACION, records);
  Record p(rec::ARCHIVO_PACIENTES);
  p.initialize();
  p.put(rec::pacientes::COD, "000000000000702");
  p.put(1262, 30, "JUAN PEREZ");
  p.put(1292, 30, "ANA GOMEZ");
  p.put(1336, 10, "3001234567");
  put_record(company(rec::ARCHIVO_PACIENTES.default_name), rec::ARCHIVO_PACIENTES, p.bytes());
  Record m(rec::ARCHIVO_PROFESIONALES);
  m.initialize();
  // Set as a number, it must match the text 0000000011 in the work record.
  m.set(rec::profesionales::IDENTIFICACION, 11LL);
  m.put(rec::profesionales::DESCRIP, "DRA. LOPEZ");
  m.put(rec::profesionales::REGISTRO, "RM-4455");
  put_record(company(rec::ARCHIVO_PROFESIONALES.default_name), rec::ARCHIVO_PROFESIONALES, m.bytes());

  const json e = entries(page("0", other));
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[1]["padre_paci"], "JUAN PEREZ ");
  EXPECT_EQ(e[1]["madre_paci"], "ANA GOMEZ ");
  EXPECT_EQ(e[1]["tel_acom"], "3001234567 ");
  EXPECT_EQ(e[1]["descrip_med"], "DRA. LOPEZ ");
  EXPECT_EQ(e[1]["reg_med"], "RM-4455 ");
  // For entry 2, a lookup buffer not cleared after a failed read would still show JUAN PEREZ or
  // DRA. LOPEZ.
  for (size_t i : {0u, 2u}) {
    SCOPED_TRACE(i);
    for (const char* key : {"padre_paci", "madre_paci", "tel_acom", "descrip_med", "reg_med"})
      EXPECT_EQ(e[i][key], " ") << key;
  }
}

TEST_F(Vaccination, NamesOutsideTheTempFolderAreMissing) {
  // A climb out of the folder, another folder, a subfolder, and a well-placed name with no file
  // behind it. The four get the same status 35, so an answer does not tell a refused name from an
  // absent one.
  for (const char* name : {"C:\\ZELTRIO\\TEMP\\..\\DATOS\\X.TMP", "C:\\OTRA\\VACUNAS.TMP", "C:\\ZELTRIO\\TEMP\\SUB\\X.TMP",
                           "C:\\ZELTRIO\\TEMP\\NOHAY.TMP"}) {
    SCOPED_TRACE(name);
    const ErrorPage e = error_page(page("0", name).body);
    EXPECT_EQ(e.statuscode, "35");
    EXPECT_EQ(e.programa_id, "vaccination-care-export");
    // The error page shows the name with forward slashes and otherwise unchanged, the two dots
    // included.
    std::string shown(name);
    for (char& ch : shown)
      if (ch == '\\') ch = '/';
    EXPECT_EQ(e.datosrecibidos, shown) << "the work file's own name";
  }
}

}  // namespace
}  // namespace ips::test
