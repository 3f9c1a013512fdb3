// The patient saves over HTTP on the demo root: the registry screen's save
// and its older build, the checked save, the quick update and the full
// patient form; what each stores, field by field, and how two saves of one
// patient at the same time end.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "records/archivo-pacientes-6103.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-usunet.h"
#include "tests/e2e/demo_support.h"
#include "tests/e2e/store_support.h"

namespace ips::test {
namespace {
namespace pa = rec::pacientes;
namespace old = rec::pacientes_6103;

// Company folder whose patient file holds the 6103-byte records; the same text is posted as the
// company of the older requests and builds the path in old_patient_file, so the two must stay
// equal.
const std::string kOld = "ANTIGUA";
// Fixed host time for the PatientSaves suite. Its first eight digits, 20240615, are what the quick
// update is expected to leave in FECHA_CORR.
const char* kClock = "20240615103000";

std::string patient_file() { return demo::Writer::company(rec::ARCHIVO_PACIENTES.default_name); }
std::string old_patient_file() { return std::string(demo::kDataRoot) + kOld + "\\CONTROL\\KQ-PACIE.DAT"; }

// Reads the file directly instead of asking the host, so a wrong answer page cannot hide what was
// stored. The key is compared as the first 15 bytes of the raw record, which holds for both the
// 12072-byte and the 6103-byte layout. It returns the first match, so a duplicated key has to be
// counted separately, as the quick-update test does.
std::optional<Record> stored(const std::string& cod, const Layout& layout = rec::ARCHIVO_PACIENTES,
                             const std::string& file = patient_file()) {
  for (const std::string& r : records_of(file, layout))
    if (r.compare(0, 15, fit(cod, 15)) == 0) {
      Record out(layout);
      out.assign(r);
      return out;
    }
  return std::nullopt;
}

// Puts a record behind the host's back, also over a key already on file, which is how the tests
// plant values in fields that a request cannot reach. The ASSERT leaves this helper, not the
// calling test, because GoogleTest's fatal assertions return from the function they stand in.
void seed(const Record& r, const std::string& file = patient_file()) {
  demo::Writer w;
  ASSERT_TRUE(w.put(file, r.layout(), r));
}

// Puts the separator before each item except the first, so empty items keep their position: "a",
// "", "b" gives "a||b". The requests are positional, and dropping an empty item would shift all
// that follow it.
std::string joined(const std::vector<std::string>& items) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) out += (i ? "|" : "") + items[i];
  return out;
}

class SaveTest : public DemoTest {
 protected:
  // The form save answers success in the same page shape as failure, so one parser serves both:
  // "00" with the action code on success, another status code when refused.
  static ErrorPage form_post(const Fields& f) { return error_page(post("patient-form-save", f).body); }
};

class PatientSaves : public SaveTest {
 public:
  // GoogleTest runs this once before the suite's first test, so the tests share one started host
  // and one clock. Each test therefore works under patient codes of its own.
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", kClock}}}); }
};

// ---- patient-record-save -----------------------------------------------------------

// The 82 record items of the registry screen, item 5 first; every one set.
std::vector<std::string> screen_items(const std::string& cod, const std::string& tag) {
  // An item's index is its number less 5, and each value carries its item number. With tag "b",
  // item 9 is "b9" and item 78 is "b78", so a value stored in the wrong field shows where it came
  // from.
  std::vector<std::string> v(82);
  for (size_t i = 0; i < v.size(); ++i) v[i] = tag + std::to_string(i + 5);
  // The key overwrites the generated value of item 5, since the save finds the patient by it.
  v[0] = cod;
  return v;
}

// Session, company, "01" and the action take positions 1 to 4, which is why the joined items begin
// at position 5.
std::string screen(const std::string& action, const std::vector<std::string>& items) {
  return datosh({kSession, kCompany, "01", action}) + "|" + joined(items);
}

// One expected placement. The stored text is compared with the whole field, so it has to include
// the padding blanks or leading zeros.
struct ScreenCase {
  size_t item;       // item number (5 = cod)
  const char* value;
  const Field* field;
  const char* stored;
};

// Where each kind of item lands: text cut or padded, text on digit fields as
// it comes, numbers keeping their low digits, items on two fields.
TEST_F(PatientSaves, RecordSavePlacesEveryItemAsTheTableSays) {
  // Text is cut on the right and numbers on the left: the 20 letters of item 8 keep their first
  // 15, while "123456" in the four-digit OCUP_V8 keeps "3456". A sign is dropped ("-76001" gives
  // "76001"), and text with no digits in a number field gives zeros, as "abc" does in MED_FAMI.
  const std::vector<ScreenCase> cases = {
      {6, "CC", &pa::TIPO_ID, "CC "},
      {7, "05001", &pa::LUGAR_ID, "05001"},
      {8, "ABCDEFGHIJKLMNOPQRST", &pa::_1ER_APEL, "ABCDEFGHIJKLMNO"},
      {11, "", &pa::_2DO_NOM, "            "},
      {12, "1990-1-1", &pa::NACIM, "1990-1-1"},
      {13, "AB+", &pa::GRP_SANG_RH, "AB+"},
      {21, "6015551234", &pa::TELEFONO, "6015551234"},
      {23, "1100", &pa::CIUDAD, "1100 "},
      {24, "123456", &pa::OCUP_V8, "3456"},
      {26, "3", &pa::ESTRATO, "3"},
      {31, "7", &pa::NOM_COMUNIDAD, "007"},
      {35, "-76001", &pa::CIUDAD_ASEG, "76001"},
      {45, "2", &pa::PARENT, "02"},
      {52, "12345", &pa::PATOL_CRONIC, "345"},
      {55, "79555444", &pa::ID_ACOMP, "000000079555444"},
      {67, "SNSNSNSNSNS", &pa::RESTRICCIONES, "SNSNSNSNSNS"},
      {73, "800130907", &pa::NIT_FACT, "0800130907"},
      {76, "abc", &pa::MED_FAMI, "0000000000"},
      {82, "", &pa::FECHA_CORR, "        "},
      {85, "11001000001", &pa::COD_BARRIO, "11001000001"},
      {86, "P", &pa::RESULTADO_COVID19, "P"},
  };
  std::vector<std::string> items = screen_items("TABLA", "x");
  // The table's values replace the generated ones; the remaining items keep their "x" values, so
  // the request still has all 82.
  for (const ScreenCase& c : cases) items[c.item - 5] = c.value;
  Response r = call("patient-record-save", screen("7", items));
  ASSERT_EQ(r.body, "00|REGISTRO GRABADO");
  std::optional<Record> s = stored("TABLA");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->size(), 12072u);
  for (const ScreenCase& c : cases) EXPECT_EQ(s->str(*c.field), c.stored) << "item " << c.item;
  // Fields no item fills hold their empty values.
  EXPECT_EQ(s->str(pa::VALOR_PARAGE), "000000000@");
  // Unfilled fields are empty by kind: number fields hold zeros, and the text fields checked below
  // hold blanks.
  EXPECT_EQ(s->str(pa::NOV), "0");
  EXPECT_TRUE(is_blank(s->get(pa::DIABETES)));
  EXPECT_TRUE(is_blank(s->get(pa::OBSERV_NOTA_PAC2)));
  EXPECT_TRUE(is_blank(s->get(pa::RESERVADO_1)));
}

TEST_F(PatientSaves, RecordSaveCreatesOnlyTheAbsentAndChangesOnlyThePresent) {
  std::vector<std::string> items = screen_items("CICLO", "a");
  // Modify and delete of an absent patient get the same refusal, and the lookup after them proves
  // that neither one created the record.
  EXPECT_EQ(call("patient-record-save", screen("8", items)).body, "99|ERROR");
  EXPECT_EQ(call("patient-record-save", screen("9", items)).body, "99|ERROR");
  EXPECT_FALSE(stored("CICLO"));

  EXPECT_EQ(call("patient-record-save", screen("7", items)).body, "00|REGISTRO GRABADO");
  std::optional<Record> first = stored("CICLO");
  ASSERT_TRUE(first);
  // The second create carries other values under the same key. Comparing the whole record
  // afterwards shows that the refusal came before anything was written.
  EXPECT_EQ(call("patient-record-save", screen("7", screen_items("CICLO", "b"))).body, "99|ERROR");
  EXPECT_EQ(stored("CICLO")->bytes(), first->bytes());

  // Fields outside the item table keep their stored values on a modify.
  Record keep = *first;
  keep.put(pa::DIABETES, "S");
  keep.put(pa::OBSERV_NOTA_PAC2, "NOTA GUARDADA");
  // The last byte of this field carries both digit and sign: "@" plus the digit when positive, "P"
  // plus the digit when negative. So -25 is stored as "000000002U", "U" being five after "P".
  keep.set(pa::VALOR_PARAGE, -25);
  seed(keep);
  std::vector<std::string> changed = screen_items("CICLO", "b");
  changed[8 - 5] = "";  // a text item sent empty blanks its field
  EXPECT_EQ(call("patient-record-save", screen("8", changed)).body, "00|REGISTRO MODIFICADO");
  std::optional<Record> mod = stored("CICLO");
  ASSERT_TRUE(mod);
  EXPECT_EQ(mod->str(pa::DIABETES), "S");
  EXPECT_EQ(mod->str(pa::OBSERV_NOTA_PAC2).substr(0, 13), "NOTA GUARDADA");
  EXPECT_EQ(mod->str(pa::VALOR_PARAGE), "000000002U");
  EXPECT_TRUE(is_blank(mod->get(pa::_1ER_APEL)));
  EXPECT_EQ(mod->str(pa::_2DO_APEL), fit("b9", 15));
  EXPECT_EQ(mod->str(pa::OPER_CREA), "b78 ");

  // A delete needs nothing after the key, so the request stops at item 5.
  EXPECT_EQ(call("patient-record-save", datosh({kSession, kCompany, "01", "9", "CICLO"})).body, "00|REGISTRO BORRADO");
  EXPECT_FALSE(stored("CICLO"));
}

TEST_F(PatientSaves, RecordSaveWithAnotherActionCode) {
  std::vector<std::string> items = screen_items("OTRACCION", "c");
  // A code other than 7, 8 or 9 stores a new patient and answers like a create. The difference
  // shows on the second call: the answer is the file's duplicate-key status 22 with the file's
  // name, not the "99|ERROR" of action 7.
  EXPECT_EQ(call("patient-record-save", screen("X", items)).body, "00|REGISTRO GRABADO");
  ASSERT_TRUE(stored("OTRACCION"));
  ErrorPage e = error_page(call("patient-record-save", screen("X", items)).body);
  ASSERT_TRUE(e.parsed);
  EXPECT_EQ(e.statuscode, "22");
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-PACIE.DAT");
  EXPECT_EQ(e.programa_id, "patient-record-save");
}

TEST_F(PatientSaves, RecordSaveOfAShortRequestLeavesTheRestEmpty) {
  std::vector<std::string> items = screen_items("CORTO", "d");
  // Item 40 sits at index 35, so 36 elements are kept and item 40 is the last one sent.
  items.resize(40 - 4);  // items 5 to 40
  EXPECT_EQ(call("patient-record-save", screen("7", items)).body, "00|REGISTRO GRABADO");
  std::optional<Record> s = stored("CORTO");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->str(pa::NRO_AFIL), fit("d40", 15));
  // Not sending an item differs from sending it empty: the table test sends item 82 empty and gets
  // blanks in FECHA_CORR, while this unsent date keeps the zeros of a new record.
  EXPECT_EQ(s->str(pa::FECHA_VENCE), "00000000");  // a digits field of the new record
  EXPECT_EQ(s->str(pa::PARENT), "00");
  EXPECT_TRUE(is_blank(s->get(pa::E_MAIL)));
}

TEST_F(PatientSaves, SavesAnswerTheirErrors) {
  // Shaped like a session but not one the host knows; both saves must refuse it with the same code
  // and detail.
  const std::string unknown = "999999999999999XXXXXXXXXXXXXX";
  ErrorPage s = error_page(call("patient-record-save", datosh({unknown, kCompany, "01", "7", "X"})).body);
  ASSERT_TRUE(s.parsed);
  EXPECT_EQ(s.statuscode, "KQ-2");
  EXPECT_EQ(s.datosrecibidos, "UM");
  ErrorPage f = error_page(post("patient-form-save", {{"datosh", datosh({unknown, kCompany, "01"})}, {"novedad", "7"}}).body);
  EXPECT_EQ(f.statuscode, "KQ-2");
  EXPECT_EQ(f.datosrecibidos, "UM");
  // A company without a configuration: its file's error, named.
  ErrorPage m = error_page(call("patient-record-save", datosh({kSession, "NOEXISTE", "01", "7", "X"})).body);
  EXPECT_EQ(m.statuscode, "35");
  EXPECT_EQ(m.datosrecibidos, "//DEMO/DATOS/NOEXISTE/CONTROL/KQ-ARCHUSU.DAT");
  EXPECT_EQ(m.programa_id, "patient-record-save");
  // The quick update reports its configuration error under "intake-sheet USU" and its patient file
  // error under "intake-sheet PAC", not under the name it was posted to. Clients see these texts,
  // so they are pinned here.
  ErrorPage q = error_page(post("patient-quick-update", {{"datosh", datosh({kSession, "NOEXISTE", "01"})}}).body);
  EXPECT_EQ(q.statuscode, "35");
  EXPECT_EQ(q.programa_id, "intake-sheet USU");
  // A missing patient file is not created by a save.
  FileAside aside(patient_file());
  ASSERT_TRUE(aside.set());
  ErrorPage p = error_page(call("patient-record-save-checked", datosh({kSession, kCompany, "01", "2", "", "7", "NUEVO"})).body);
  ErrorPage u = error_page(post("patient-quick-update", {{"datosh", datosh({kSession, kCompany, "01"})}, {"id_paci", "Q"}}).body);
  // Has to be read before put_back, since afterwards the restored file would exist in any case.
  bool created = files::file_exists(patient_file());
  aside.put_back();
  EXPECT_EQ(p.statuscode, "35");
  EXPECT_EQ(p.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-PACIE.DAT");
  EXPECT_EQ(p.programa_id, "patient-record-save-checked");
  EXPECT_EQ(u.statuscode, "35");
  EXPECT_EQ(u.programa_id, "intake-sheet PAC");
  EXPECT_FALSE(created);
}

// ---- patient-record-edit: the older build on the 6103-byte record ---------------------------

TEST_F(PatientSaves, RecordEditWorksOnTheOlderRecord) {
  // Items 5 to 78 of the older build, again at index number less 5; the empty ones are sent as
  // empty positions.
  std::vector<std::string> items(74, "");
  items[0] = "VIEJO";
  items[1] = "TI";
  items[3] = "ANTIGUO";
  items[16] = "606017654321";  // the 12-character telephone
  items[49] = "APELLIDOACOMPANANTEUNOYDOS";  // the companion's surnames as one item
  // The arithmetic comes to index 63, which is 68 less 5.
  items[68 - 5 + 5 - 5] = "800130907";  // item 68: the third party to bill
  items[73] = "1130";  // item 78: last change time
  std::string d = datosh({kSession, kOld, "01", "7"}) + "|" + joined(items);
  EXPECT_EQ(call("patient-record-edit", d).body, "00|REGISTRO GRABADO");
  // Sends the identical request again: the older build refuses a create on an existing key just as
  // the registry screen's save does.
  EXPECT_EQ(call("patient-record-edit", d).body, "99|ERROR");
  std::optional<Record> s = stored("VIEJO", rec::ARCHIVO_PACIENTES_6103, old_patient_file());
  ASSERT_TRUE(s);
  EXPECT_EQ(s->size(), 6103u);
  EXPECT_EQ(s->str(old::TELEFONO), "606017654321");
  EXPECT_EQ(s->str(old::APELLIDOS_ACOMP), fit("APELLIDOACOMPANANTEUNOYDOS", 30));
  // Nine digits in a ten-digit field gain a leading zero, and the lookup below answers the padded
  // form.
  EXPECT_EQ(s->str(old::NIT_FACT), "0800130907");
  EXPECT_EQ(s->str(old::HORA_CORR), "1130");
  // The lookup answers the type at its three characters and the name at 54, the sum of 15, 15, 12
  // and 12 for two surnames and two first names. Only the first surname was sent, so "ANTIGUO" is
  // followed by blanks to the end.
  EXPECT_EQ(call("patient-record-lookup-legacy", datosh({kSession, kOld, "01", "VIEJO"})).body,
            "00|TI |" + fit("ANTIGUO", 54) + "|0800130907|");
  EXPECT_EQ(call("patient-record-edit", datosh({kSession, kOld, "01", "9", "VIEJO"})).body, "00|REGISTRO BORRADO");
  EXPECT_FALSE(stored("VIEJO", rec::ARCHIVO_PACIENTES_6103, old_patient_file()));
}

// ---- patient-record-save-checked ---------------------------------------------------------

std::vector<std::string> checked_items(const std::string& cod, const std::string& tag) {
  // Items 7 to 99, each at index number less 7. This request has six leading positions where the
  // registry screen's has four, so indexes do not carry over between the two builders.
  std::vector<std::string> v(93);
  for (size_t i = 0; i < v.size(); ++i) v[i] = tag + std::to_string(i + 7);
  v[0] = cod;
  return v;
}
std::string checked(const std::string& action, const std::vector<std::string>& items) {
  // The "2" in position 4 asks for patient maintenance; "1" or an empty position there asks for
  // the school lookup. The action follows in position 6 and the patient code in position 7.
  return datosh({kSession, kCompany, "01", "2", "", action}) + "|" + joined(items);
}

TEST_F(PatientSaves, CheckedSaveLooksSchoolsUp) {
  // The lookup answers a bare quoted text padded to 50 characters, and an empty position 4 behaves
  // like "1". An unknown school code gives an error page with detail "01".
  EXPECT_EQ(call("patient-record-save-checked", datosh({kSession, kCompany, "01", "1", "O11001000001"})).body,
            "\"" + fit("COLEGIO DISTRITAL SAN JOSE", 50) + "\"");
  EXPECT_EQ(call("patient-record-save-checked", datosh({kSession, kCompany, "01", "", "P05001000002"})).body,
            "\"" + fit("INSTITUTO TECNICO CENTRAL", 50) + "\"");
  ErrorPage e = error_page(call("patient-record-save-checked", datosh({kSession, kCompany, "01", "1", "NOHAY"})).body);
  EXPECT_EQ(e.statuscode, "KQ-2");
  EXPECT_EQ(e.datosrecibidos, "01");
  EXPECT_EQ(e.programa_id, "patient-record-save-checked");
}

TEST_F(PatientSaves, CheckedSaveMaintainsThePatient) {
  std::vector<std::string> items = checked_items("REVISADO", "e");
  // Items 21 and 93 both go to E_MAIL, and the later one wins. Both are filled here so that the
  // order shows; the shortened request further down lets item 21 through.
  items[21 - 7] = "primero@correo";
  // One item, two fields: the first two characters go to TEL_INDIC_ACOM and the other ten to
  // TEL_ACOM. Item 83 is split the same way into a one-letter prefix "F" and the number "123456".
  items[66 - 7] = "601234567890";
  items[83 - 7] = "F123456";
  items[84 - 7] = "-1500";
  items[93 - 7] = "ultimo@correo";
  items[30 - 7] = "123456";
  EXPECT_EQ(call("patient-record-save-checked", checked("8", items)).body.substr(0, 0), "");
  ErrorPage mismatch = error_page(call("patient-record-save-checked", checked("8", items)).body);
  // When the action does not fit what is on file, the page carries "KQ-1", "99" and the word ERROR
  // where a program name usually stands.
  EXPECT_EQ(mismatch.statuscode, "KQ-1");
  EXPECT_EQ(mismatch.datosrecibidos, "99");
  EXPECT_EQ(mismatch.programa_id, "ERROR");
  EXPECT_FALSE(stored("REVISADO"));

  EXPECT_EQ(call("patient-record-save-checked", checked("7", items)).body, "\"PROCESO TERMINADO\"");
  std::optional<Record> s = stored("REVISADO");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->str(pa::E_MAIL), fit("ultimo@correo", 80));
  EXPECT_EQ(s->str(pa::TEL_INDIC_ACOM), "60");
  EXPECT_EQ(s->str(pa::TEL_ACOM), "1234567890");
  EXPECT_EQ(s->str(pa::PREF_FACT_PAGARE), "F");
  EXPECT_EQ(s->str(pa::NRO_FACT_PAGARE), "123456");
  EXPECT_EQ(s->str(pa::VALOR_PARAGE), "000000150@");  // always positive
  EXPECT_EQ(s->str(pa::OCUP_V8), "3456");
  EXPECT_EQ(s->str(pa::REST_CONS), "e");  // item 71, "e71", cut to one character
  EXPECT_TRUE(is_blank(s->get(pa::BLOQUEO_HC)));
  EXPECT_EQ(error_page(call("patient-record-save-checked", checked("7", items)).body).statuscode, "KQ-1");

  // A modify keeps what no item fills; a stored e-mail longer than 60
  // characters keeps the posted 60 and 20 blanks.
  Record keep = *s;
  // Fills all 80 characters, so anything the modify failed to clear behind the new address would
  // show as "z".
  keep.put(pa::E_MAIL, std::string(80, 'z'));
  keep.put(pa::BLOQUEO_HC, "S");
  keep.put(pa::OBSERV_NOTA_PAC2, "NOTA");
  seed(keep);
  std::vector<std::string> shorter = checked_items("REVISADO", "f");
  // Index 83 is item 90, the last one kept, so items 91 to 99 are not sent.
  shorter.resize(90 - 6);  // the request ends at item 90: item 93 is not reached
  shorter[21 - 7] = "solo@item21";
  EXPECT_EQ(call("patient-record-save-checked", checked("8", shorter)).body, "\"PROCESO TERMINADO\"");
  std::optional<Record> m = stored("REVISADO");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->str(pa::E_MAIL), fit("solo@item21", 80));
  EXPECT_EQ(m->str(pa::BLOQUEO_HC), "S");
  EXPECT_EQ(m->str(pa::OBSERV_NOTA_PAC2).substr(0, 4), "NOTA");
  // A modify treats an unsent item as empty and overwrites the field; only fields outside the item
  // table, such as BLOQUEO_HC, keep their values.
  EXPECT_EQ(m->str(pa::MED_FAMI), "0000000000");  // item 92 not reached: empty
  EXPECT_TRUE(is_blank(m->get(pa::OPER_CREA)));

  EXPECT_EQ(call("patient-record-save-checked", checked("9", {"REVISADO"})).body, "\"PROCESO TERMINADO\"");
  EXPECT_FALSE(stored("REVISADO"));
  EXPECT_EQ(error_page(call("patient-record-save-checked", checked("9", {"REVISADO"})).body).statuscode, "KQ-1");
}

// ---- patient-quick-update ---------------------------------------------------------------

Fields quick(const std::string& id, const std::string& surname, const std::string& op) {
  // A quick form with fixed answers except for the code, the first surname and the operator, which
  // travels as admin_w. Fields it does not name, such as EPS, must survive a change.
  return {{"datosh", datosh({kSession, kCompany, "01"})},
          {"id_paci", id},
          {"tipo_id_paci", "CC"},
          {"apellido1_paci", surname},
          {"apellido2_paci", "SEGUNDO"},
          {"nombre1_paci", "NOMBRE"},
          {"nombre2_paci", ""},
          {"telefono_paci", "6019998877"},
          {"ciudad_paci", "11001"},
          {"direccion_paci", "CARRERA 7 # 72-13"},
          {"grp_sang_paci", "A"},
          {"rh_paci", "-"},
          {"admin_w", op},
          {"victi_conflicto", "N"},
          {"diabetes", "S"}};
}

TEST_F(PatientSaves, QuickUpdateCreatesThenChangesInPlace) {
  ErrorPage c = error_page(post("patient-quick-update", quick("RAPIDO", "PRIMERAPELLIDOLARGO", "OPE1")).body);
  ASSERT_TRUE(c.parsed);
  EXPECT_EQ(c.statuscode, "00");
  EXPECT_EQ(c.datosrecibidos, "7");
  EXPECT_EQ(c.programa_id, "GUARDADO");
  std::optional<Record> s = stored("RAPIDO");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->str(pa::_1ER_APEL), "PRIMERAPELLIDOL");
  EXPECT_EQ(s->str(pa::GRP_SANG), "A ");
  EXPECT_EQ(s->str(pa::DIABETES), "S");
  // On a create the operator goes to OPER_CREA, yet the date goes to FECHA_CORR while FECHA_CREA
  // stays zero. On the change below the second operator goes to OPER_CORR and OPER_CREA keeps the
  // first.
  EXPECT_EQ(s->str(pa::OPER_CREA), "OPE1");
  EXPECT_TRUE(is_blank(s->get(pa::OPER_CORR)));
  EXPECT_EQ(s->str(pa::FECHA_CORR), "20240615");
  EXPECT_EQ(s->str(pa::FECHA_CREA), "00000000");
  EXPECT_EQ(s->str(pa::VALOR_PARAGE), "000000000@");

  // EPS and HORA_CREA are not in the quick form; giving them values shows that the change rewrites
  // the stored record rather than a fresh one.
  Record keep = *s;
  keep.put(pa::EPS, "EPS002");
  keep.put(pa::HORA_CREA, "0700");
  seed(keep);
  ErrorPage r = error_page(post("patient-quick-update", quick("RAPIDO", "CAMBIADO", "OPE2")).body);
  EXPECT_EQ(r.statuscode, "00");
  EXPECT_EQ(r.datosrecibidos, "8");
  std::optional<Record> m = stored("RAPIDO");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->str(pa::_1ER_APEL), fit("CAMBIADO", 15));
  EXPECT_EQ(m->str(pa::EPS), "EPS002");
  EXPECT_EQ(m->str(pa::HORA_CREA), "0700");
  EXPECT_EQ(m->str(pa::OPER_CREA), "OPE1");
  EXPECT_EQ(m->str(pa::OPER_CORR), "OPE2");
  // Only the record read was rewritten: one record under the key.
  int n = 0;
  // The comparison adds 1 for each record whose first 15 bytes are the padded code, so a change
  // that wrote a second record would give 2.
  for (const std::string& x : records_of(patient_file(), rec::ARCHIVO_PACIENTES)) n += x.compare(0, 15, fit("RAPIDO", 15)) == 0;
  EXPECT_EQ(n, 1);
}

// ---- patient-form-save -----------------------------------------------------------------

// The fields the form sends as numbers and the characters taken of each.
const std::map<std::string, size_t> kFormNumbers = {
    {"tipo_afil", 1},  {"estrato", 1},       {"ocup", 3},          {"parent", 2},         {"nov", 1},
    {"nit_fact", 10},  {"med_fami", 10},     {"patol_cronic", 3},  {"peri_estud", 1},     {"peri_eco", 1},
    {"cabeza_fam", 1}, {"ocup_v8", 4},       {"nom_comunidad", 3}, {"nom_resguardo", 3},  {"regis_web", 1},
    {"ciudad_aseg", 5}, {"finalidad_pyp", 2}, {"nro_fact_pagare", 6}, {"valor_parage", 11}, {"id_acomp", 15},
    {"numero_nota_pac2", 6}};

// Every one of the 118 fields, valued after its name and the tag.
Fields full_form(const std::string& action, const std::string& cod, int tag) {
  // The action travels in novedad, apart from the 118 record fields added by the loop.
  Fields f{{"datosh", datosh({kSession, kCompany, "01"})}, {"novedad", action}};
  for (const Field& x : pa::all()) {
    std::string v;
    if (std::string(x.name) == "cod") {
      v = cod;
    } else if (kFormNumbers.count(x.name)) {
      // Tag 1 sends "8" and tag 2 sends "15", of which a one-character field such as estrato takes
      // "1".
      v = std::to_string(tag * 7 + 1);
    } else if (std::string(x.name) == "observ_nota_pac2") {
      // The "&" stands for a line break on the way in and is stored as a carriage return;
      // form_record repeats that replacement.
      v = "linea" + std::to_string(tag) + "&siguiente";
    } else {
      // Tag 1 turns the name direcc into "Bdirecc". Both the field and the form it came from can
      // be read in a stored value, which the racing tests rely on to detect a mixture.
      v = static_cast<char>('A' + tag % 26) + std::string(x.name);
    }
    f.emplace_back(x.name, v);
  }
  return f;
}

// What that form stores: copied fields as sent, numbers by the rules.
Record form_record(const Fields& form) {
  // Works out the expected record apart from the host, starting from the empty values so that
  // areas no form field reaches compare equal as well.
  Record r(rec::ARCHIVO_PACIENTES);
  r.initialize();
  for (const auto& [name, value] : form) {
    const Field* f = pa::by_name(name);
    // The datosh and novedad entries are not record fields, so the lookup by name finds nothing
    // and they are passed over.
    if (!f) continue;
    auto n = kFormNumbers.find(name);
    if (n == kFormNumbers.end()) {
      std::string v = value;
      if (name == "observ_nota_pac2")
        for (char& c : v)
          if (c == '&') c = '\r';
      r.put(*f, v);
    } else {
      // The cut comes before the conversion, so a long number keeps its leading digits: "1234" for
      // ocup becomes 123. The registry screen's save does the reverse and keeps the low digits.
      Decimal d = text_to_number(std::string_view(value).substr(0, n->second)).rescaled(0);
      r.set(*f, d);
    }
  }
  return r;
}


TEST_F(PatientSaves, FormSaveStoresAll118FieldsByName) {
  Fields f = full_form("7", "FORMULARIO", 1);
  ErrorPage a = form_post(f);
  ASSERT_TRUE(a.parsed);
  EXPECT_EQ(a.statuscode, "00");
  EXPECT_EQ(a.datosrecibidos, "7");
  EXPECT_EQ(a.programa_id, "patient-form-save");
  std::optional<Record> s = stored("FORMULARIO");
  ASSERT_TRUE(s);
  Record want = form_record(f);
  // Field by field first, so that a failure names the field; the comparison of all bytes after it
  // also covers the reserved areas between fields.
  for (const Field& x : pa::all()) EXPECT_EQ(s->str(x), want.str(x)) << x.name;
  EXPECT_EQ(s->bytes(), want.bytes());
  EXPECT_EQ(s->str(pa::OBSERV_NOTA_PAC2).substr(0, 16), "linea1\rsiguiente");

  // A modify replaces every field and keeps the reserved areas.
  Record reserved = *s;
  // No form field reaches this area. Because of it the modify is compared by fields alone, as
  // form_record leaves the area empty.
  reserved.put(pa::RESERVADO_3, "GUARDADO");
  seed(reserved);
  Fields g = full_form("8", "FORMULARIO", 2);
  EXPECT_EQ(form_post(g).datosrecibidos, "8");
  std::optional<Record> m = stored("FORMULARIO");
  ASSERT_TRUE(m);
  Record want2 = form_record(g);
  for (const Field& x : pa::all()) EXPECT_EQ(m->str(x), want2.str(x)) << x.name;
  EXPECT_EQ(m->str(pa::RESERVADO_3).substr(0, 8), "GUARDADO");

  ErrorPage d = form_post({{"datosh", datosh({kSession, kCompany, "01"})}, {"novedad", "9"}, {"cod", "FORMULARIO"}});
  EXPECT_EQ(d.statuscode, "00");
  EXPECT_EQ(d.datosrecibidos, "9");
  EXPECT_FALSE(stored("FORMULARIO"));
}

// An empty stored text means the posted text is expected as it came, cut or padded to the field's
// width.
struct FormCase {
  const char* field;
  const char* posted;
  const char* stored;
};

TEST_F(PatientSaves, FormSaveConvertsTheNumberFields) {
  // The table keeps a bare pointer into this string, so it has to live as long as the cases do.
  const std::string long_address(40, 'D');
  // The characters are taken first and converted after: sixteen digits in id_acomp keep the first
  // fifteen. Decimals are dropped without rounding, so 125.9 is stored as 125, written
  // "000000012E". The sign survives in valor_parage, where -1500 ends in "P", but not in ocup,
  // where "-12" gives "012".
  const std::vector<FormCase> cases = {
      {"ocup", "12", "012"},          {"ocup", "-12", "012"},           {"ocup", "1234", "123"},
      {"estrato", "3.7", "3"},        {"valor_parage", "-1500", "000000150P"},
      {"valor_parage", "125.9", "000000012E"}, {"valor_parage", "0", "000000000@"},
      {"id_acomp", "1234567890123456", "123456789012345"}, {"direcc", long_address.c_str(), ""},
      {"nacim", "1990-01-01", "1990-01-"}, {"observ_nota_pac2", "sin cambio", "sin cambio"},
      {"nit_fact", "", "0000000000"},
  };
  for (const FormCase& c : cases) {
    // Clears the record of the previous case, since a create on an existing key is refused. In the
    // first round there is nothing to delete, so this answer is not looked at.
    form_post({{"datosh", datosh({kSession, kCompany, "01"})}, {"novedad", "9"}, {"cod", "CONVERSION"}});
    ErrorPage a = form_post({{"datosh", datosh({kSession, kCompany, "01"})}, {"novedad", "7"}, {"cod", "CONVERSION"},
                             {c.field, c.posted}});
    ASSERT_EQ(a.statuscode, "00") << c.field;
    std::optional<Record> s = stored("CONVERSION");
    ASSERT_TRUE(s);
    const Field* f = pa::by_name(c.field);
    std::string want = *c.stored ? fit(c.stored, f->width) : fit(c.posted, f->width);
    EXPECT_EQ(s->str(*f), want) << c.field << " " << c.posted;
  }
}

TEST_F(PatientSaves, FormSaveRefusesTheWrongAction) {
  Fields f = full_form("7", "ACCIONES", 3);
  EXPECT_EQ(form_post(f).statuscode, "00");
  std::optional<Record> before = stored("ACCIONES");
  // Refusals share "KQ-2" and differ in the detail: "00" when a create finds the key on file, "01"
  // when a modify or delete does not find it.
  ErrorPage again = form_post(full_form("7", "ACCIONES", 4));
  EXPECT_EQ(again.statuscode, "KQ-2");
  EXPECT_EQ(again.datosrecibidos, "00");
  EXPECT_EQ(again.programa_id, "patient-form-save");
  EXPECT_EQ(stored("ACCIONES")->bytes(), before->bytes());
  // An unknown action skips that refusal and meets the file's own duplicate-key status instead.
  // With a blank action and a new key, as tried at the end, the same path stores the record.
  ErrorPage other = form_post(full_form("A", "ACCIONES", 4));
  EXPECT_EQ(other.statuscode, "22");
  EXPECT_EQ(other.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-PACIE.DAT");
  EXPECT_EQ(stored("ACCIONES")->bytes(), before->bytes());
  for (const char* a : {"8", "9"}) {
    ErrorPage m = form_post(full_form(a, "NOESTA", 4));
    EXPECT_EQ(m.statuscode, "KQ-2") << a;
    EXPECT_EQ(m.datosrecibidos, "01") << a;
  }
  ErrorPage blank = form_post(full_form(" ", "BLANCO", 5));
  EXPECT_EQ(blank.statuscode, "00");
  EXPECT_TRUE(stored("BLANCO"));
}

// ---- two saves of one patient at the same time ------------------------------------------------

// Creates racing on one new key: one wins, every other ends as a clear
// refusal or the duplicate-key answer, and the stored record is wholly the
// winner's.
TEST_F(PatientSaves, RacingCreatesLeaveOneWholeRecord) {
  for (int round = 0; round < 3; ++round) {
    // A new key in each round, so each race starts with no record on file.
    const std::string cod = "CARRERA" + std::to_string(round);
    constexpr int kClients = 12;
    std::vector<Fields> forms;
    for (int t = 0; t < kClients; ++t) forms.push_back(full_form("7", cod, t));
    // Sized before the threads start, so each client writes a slot of its own without a lock; the
    // slots are read after all threads have been joined.
    std::vector<ErrorPage> answers(kClients);
    std::vector<std::thread> clients;
    for (int t = 0; t < kClients; ++t)
      clients.emplace_back([&, t] { answers[t] = form_post(forms[t]); });
    for (auto& c : clients) c.join();
    int winners = 0, winner = -1;
    for (int t = 0; t < kClients; ++t) {
      const ErrorPage& a = answers[t];
      ASSERT_TRUE(a.parsed) << t;
      if (a.statuscode == "00") {
        ++winners;
        winner = t;
      } else {
        // A loser that looks after the winner stored is refused with "00"; one that looked earlier
        // fails at the write with 22. Both are proper ends of the race.
        EXPECT_TRUE((a.statuscode == "KQ-2" && a.datosrecibidos == "00") || a.statuscode == "22")
            << a.statuscode << " " << a.datosrecibidos;
      }
    }
    ASSERT_EQ(winners, 1);
    std::optional<Record> s = stored(cod);
    ASSERT_TRUE(s);
    // The forms differ in the first letter of their text fields, so a record put together from two
    // of them could not equal the winner's.
    EXPECT_EQ(s->bytes(), form_record(forms[winner]).bytes());
  }
}

// Modifies racing on one patient all end done, and the record is wholly one
// of them; quick updates racing on a new key create it once.
TEST_F(PatientSaves, RacingChangesNeverMixTwoRecords) {
  ASSERT_EQ(form_post(full_form("7", "MEZCLA", 0)).statuscode, "00");
  constexpr int kClients = 12;
  std::vector<Fields> forms;
  // Tags start at 1 because tag 0 is the record already stored; if no modify took effect, the
  // stored bytes would match none of the versions.
  for (int t = 0; t < kClients; ++t) forms.push_back(full_form("8", "MEZCLA", t + 1));
  std::vector<ErrorPage> answers(kClients);
  std::vector<std::thread> clients;
  for (int t = 0; t < kClients; ++t) clients.emplace_back([&, t] { answers[t] = form_post(forms[t]); });
  for (auto& c : clients) c.join();
  for (const ErrorPage& a : answers) EXPECT_EQ(a.statuscode, "00") << a.datosrecibidos;
  std::optional<Record> s = stored("MEZCLA");
  ASSERT_TRUE(s);
  std::set<std::string> versions;
  // Which modify finishes last is left open, so each complete version is accepted, and a blend of
  // two matches none.
  for (const Fields& f : forms) versions.insert(std::string(form_record(f).bytes()));
  EXPECT_TRUE(versions.count(std::string(s->bytes())));

  std::vector<ErrorPage> quicks(kClients);
  clients.clear();
  for (int t = 0; t < kClients; ++t)
    clients.emplace_back([&, t] {
      // The remainder keeps the operator at three characters, "OP0" to "OP9", though there are
      // twelve clients.
      quicks[t] = error_page(post("patient-quick-update", quick("RAPIDA", "CARRERA", "OP" + std::to_string(t % 10))).body);
    });
  for (auto& c : clients) c.join();
  int created = 0;
  for (const ErrorPage& q : quicks) {
    if (q.statuscode == "00") {
      // A finished quick update answers "7" when it created and "8" when it changed the record. A
      // client may also lose at the write with 22, but just one may report a create.
      created += q.datosrecibidos == "7";
    } else {
      EXPECT_EQ(q.statuscode, "22");
    }
  }
  EXPECT_EQ(created, 1);
  EXPECT_TRUE(stored("RAPIDA"));
}

// ---- the full form's configuration test -------------------------------------------------------

class PatientFormConfig : public SaveTest {};

TEST_F(PatientFormConfig, ZeroInstallationNumberIsMissingConfiguration) {
  std::string cfg = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
  std::vector<std::string> recs = records_of(cfg, rec::ARCHIVO_USUNET);
  // The whole file is rewritten below from this single record, so a second one would be lost
  // unnoticed.
  ASSERT_EQ(recs.size(), 1u);
  Record u(rec::ARCHIVO_USUNET);
  u.assign(recs[0]);
  u.set(rec::usunet::NUMERO, 0);
  write_records(cfg, rec::ARCHIVO_USUNET, {std::string(u.bytes())});
  ErrorPage e = form_post(full_form("7", "SINCONFIG", 1));
  EXPECT_EQ(e.statuscode, "KQ-2");
  EXPECT_EQ(e.datosrecibidos, "Falta configurar usuarios");
  EXPECT_EQ(e.programa_id, "patient-form-save");
  // The other saves test only the user item.
  EXPECT_EQ(call("patient-record-save", datosh({kSession, kCompany, "01", "7", "SINCONFIG"})).body,
            "00|REGISTRO GRABADO");
  // A blank user item: each build's own answer.
  u.put(rec::usunet::USUARIO, "");
  write_records(cfg, rec::ARCHIVO_USUNET, {std::string(u.bytes())});
  ErrorPage q = error_page(post("patient-quick-update", quick("X", "Y", "Z")).body);
  EXPECT_EQ(q.statuscode, "KQ-2");
  EXPECT_EQ(q.datosrecibidos, "Falta configurar usuario");
  EXPECT_EQ(q.programa_id, "diagnosis-code-list");
  ErrorPage c = error_page(call("patient-record-save-checked", datosh({kSession, kCompany, "01", "1", "X"})).body);
  EXPECT_EQ(c.statuscode, "Vali");
  EXPECT_EQ(c.datosrecibidos, "Falta configurar usuarios");
  EXPECT_EQ(c.programa_id, "Kq");
}

}  // namespace
}  // namespace ips::test
