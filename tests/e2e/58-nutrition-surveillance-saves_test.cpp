// The nutrition-surveillance record's saves over HTTP on the demo root:
// growth-record-save (and its older build nutrition-record-edit-old),
// child-growth-save and maternal-measure-save, on one real record file.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/files/record_file.h"
#include "records/archivo-sisvan.h"
#include "records/archivo-usunet.h"
#include "tests/e2e/demo_support.h"
#include "vocabulary/fixed.h"

namespace ips::test {
namespace {
namespace s = rec::sisvan;

// The same file in two forms: the path the tests open, and the text by which the error pages name
// it.
const std::string kFile = demo::Writer::data(rec::ARCHIVO_SISVAN.default_name);
const std::string kFileText = "//DEMO/DATOS/PROG/DATOS/KQ-SISVAN.DAT";

// Finds a record by its first 15 characters, the patient code padded to full width, so 1001 cannot
// match 10012. It returns an empty string when there is none, which the tests use as proof that
// nothing was written.
std::string stored(std::string_view cod) {
  for (const std::string& r : records_of(kFile, rec::ARCHIVO_SISVAN))
    if (r.compare(0, 15, fit(cod, 15)) == 0) return r;
  return "";
}

// The initialised record of `cod`, as a save that creates it starts.
std::string initial(std::string_view cod) {
  Record r(rec::ARCHIVO_SISVAN);
  r.initialize();
  r.put(s::COD_SIS, cod);
  return std::string(r.bytes());
}

std::string at(const std::string& r, const Field& f) { return r.substr(f.offset, f.width); }

// "|00|REGISTRO CREADO...|": 35 characters.
std::string result(std::string_view code, std::string_view message) {
  return "|" + std::string(code) + "|" + fit(message, 30) + "|";
}

// Each test starts from an empty nutrition file. The helpers send a request and return what the
// page reports; the tests then read the file itself with stored(), because an answer alone does
// not prove what was written.
class NutritionSaves : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    write_records(kFile, rec::ARCHIVO_SISVAN, {});
  }
  // Puts the session, the company and "01" before the items of the caller, so the first of these
  // is item 4, the action, and the second is the patient code.
  static ErrorPage head(std::initializer_list<std::string_view> own, const std::string& module = "growth-record-save") {
    std::vector<std::string_view> all = {kSession, kCompany, "01"};
    all.insert(all.end(), own.begin(), own.end());
    std::string d;
    for (size_t i = 0; i < all.size(); ++i) d += (i ? "|" : "") + std::string(all[i]);
    return error_page(call(module, d).body);
  }
  // The entry saves take the patient code as the fourth item of datosh and their measures as
  // separate form fields, unlike the head save, which carries everything in one list.
  static Response entry(const std::string& module, std::string_view cod, const Fields& fields) {
    Fields f = {{"datosh", datosh({kSession, kCompany, "000000001", cod})}};
    f.insert(f.end(), fields.begin(), fields.end());
    return post(module, f);
  }
  // Success and refusal both come back in datosrecibidos for this save, for example
  // POSICION:000002 or PACIENTE MAYOR DE EDAD, so the text is all that the tests need.
  static std::string growth(std::string_view cod, const Fields& fields) {
    return error_page(entry("child-growth-save", cod, fields).body).datosrecibidos;
  }
  static std::string maternal(std::string_view cod, const Fields& fields) {
    return error_page(entry("maternal-measure-save", cod, fields).body).datosrecibidos;
  }
  // One request on a connection of its own (for requests of several threads).
  static std::string own(const std::string& module, const Fields& fields) {
    // A connection per call keeps requests of different threads from mixing on one stream.
    HttpConnection c(host().port());
    return error_page(c.request("POST", "/" + module, url_encode(fields),
                                {{"Content-Type", "application/x-www-form-urlencoded"}})
                          .body)
        .datosrecibidos;
  }
  // Builds the same form as entry(), but leaves the sending to the caller, so that own() can post
  // it from a thread.
  static Fields entry_fields(std::string_view cod, Fields fields) {
    fields.insert(fields.begin(), {"datosh", datosh({kSession, kCompany, "000000001", cod})});
    return fields;
  }
};

// ---- growth-record-save ------------------------------------------------------

TEST_F(NutritionSaves, HeadCreateModifyDeleteAndRefusals) {
  ErrorPage e = head({"7", "1001", "123", "20240115", "TEXTO", "EL CENTRO", "FA", "S", "N", "5", "OPE1", "240115",
                      "OPE2", "240116"});
  EXPECT_EQ(e.statuscode, "00");
  EXPECT_EQ(e.datosrecibidos, result("00", "REGISTRO CREADO"));
  EXPECT_EQ(e.programa_id, "growth-record-save");
  std::string want = initial("1001");
  // NRO_SIS is six wide: the item fills the first five and the last is a 0 digit, so "123" is
  // stored as 123, two blanks and 0. NUM_SIS at 81 works alike, and "5" becomes 50.
  want.replace(15, 6, "123  0");
  want.replace(21, 8, "20240115");
  want.replace(29, 20, fit("TEXTO", 20));
  want.replace(49, 20, fit("EL CENTRO", 20));
  want.replace(69, 2, "FA");
  want.replace(79, 2, "SN");
  want.replace(81, 2, "50");
  // Two stamps of 4 characters for the operator and 8 for the date. The dates sent have six digits
  // and are padded with blanks on the right.
  want.replace(11613, 24, "OPE1240115  OPE2240116  ");
  EXPECT_EQ(stored("1001"), want);

  // "7" again, "8"/"9" of an absent patient: refused with "statuscode" "00".
  for (auto [action, cod] : std::vector<std::pair<const char*, const char*>>{{"7", "1001"}, {"8", "2002"}, {"9", "2002"}}) {
    ErrorPage r = head({action, cod, "999"});
    EXPECT_EQ(r.statuscode, "00");
    EXPECT_EQ(r.datosrecibidos, result("99", "ERROR")) << action;
  }
  // Three refused requests later the record is still the same, byte for byte.
  EXPECT_EQ(stored("1001"), want);

  // A modify changes the head only: tables, NRO_GESTA, FECHA_AUX_SIS and the
  // reserved areas stay byte for byte.
  std::string filled = want;
  // Each area gets a filler of its own, so a byte that moves or is cleared shows. The offsets fit
  // together: 83 + 1000 + 30 x 172 = 6243 for NRO_GESTA, and 6245 + 44 x 122 = 11613 for the
  // stamps.
  filled.replace(71, 8, "20230101");
  filled.replace(83, 1000, std::string(1000, 'R'));
  filled.replace(s::growth_at(3), 172, std::string(172, '7'));
  filled.replace(6243, 2, "04");
  filled.replace(s::maternal_at(10), 122, std::string(122, '8'));
  filled.replace(11637, 5000, std::string(5000, 'Z'));
  // Written straight to the file, since the head save has no way to fill these areas.
  put_record(kFile, rec::ARCHIVO_SISVAN, filled);
  EXPECT_EQ(head({"8", "1001", "", "", std::string(25, 'T')}).datosrecibidos, result("00", "REGISTRO MODIFICADO"));
  std::string modified = filled;
  modified.replace(15, 6, "     0");
  modified.replace(21, 8, "        ");  // carried empty: blanks
  // 25 characters were sent and the field keeps 20. The fields that follow were not sent, and a
  // modify blanks them instead of keeping their old content.
  modified.replace(29, 20, std::string(20, 'T'));
  modified.replace(49, 20, std::string(20, ' '));
  modified.replace(69, 2, "  ");
  modified.replace(79, 2, "  ");
  modified.replace(81, 2, " 0");  // not carried: blank, its last made a digit
  modified.replace(11613, 24, std::string(24, ' '));
  EXPECT_EQ(stored("1001"), modified);

  EXPECT_EQ(head({"9", "1001"}).datosrecibidos, result("00", "REGISTRO ELIMINADO"));
  EXPECT_EQ(stored("1001"), "");
  // A second delete finds no record and is refused, so a delete cannot be repeated with success.
  EXPECT_EQ(head({"9", "1001"}).datosrecibidos, result("99", "ERROR"));
}

TEST_F(NutritionSaves, HeadOtherCodesShortRequestsAndTheTwoHundredCharacters) {
  // Only the first five items: FECHA_SIS zeros, NRO_SIS five blanks and a 0.
  EXPECT_EQ(head({"7", "3003"}).datosrecibidos, result("00", "REGISTRO CREADO"));
  std::string r = stored("3003");
  EXPECT_EQ(at(r, s::NRO_SIS), "     0");
  // A date that is not carried at all is stored as zeros, while one carried empty becomes blanks,
  // as the modify in the test before shows.
  EXPECT_EQ(at(r, s::FECHA_SIS), "00000000");
  EXPECT_EQ(at(r, s::NUM_SIS), " 0");
  // From position 83 on, a create leaves the record as initialised: the tables, the pregnancy
  // number and the stamps.
  EXPECT_EQ(r.substr(83), initial("3003").substr(83));
  // Another code creates; on a patient on file it meets the duplicate key.
  EXPECT_EQ(head({"5", "4004"}).datosrecibidos, result("00", "REGISTRO CREADO"));
  // An empty action is also one of the other codes. It tries to create, and since 4004 is now on
  // file it ends with file status 22 instead of the usual refusal.
  expect_error_page(call("growth-record-save", datosh({kSession, kCompany, "01", "", "4004"})), "22", kFileText,
                    "growth-record-save");
  // No action item at all: refused, nothing written.
  EXPECT_EQ(error_page(call("growth-record-save", datosh({kSession, kCompany, "01"})).body).datosrecibidos,
            result("99", "ERROR"));
  // Only 3003 and 4004 exist: neither the duplicate nor the request without an action added a
  // record.
  EXPECT_EQ(records_of(kFile, rec::ARCHIVO_SISVAN).size(), 2u);
  // Items past the 200th character count as missing: item 13 runs to the
  // 200th, the stamps after it are not carried.
  std::string lead = datosh({kSession, kCompany, "01", "7", "5005", "1", "20240101", std::string(20, 'X'),
                             std::string(20, 'B'), "DI", "S", "S", "7"});
  // Guards the subtraction on the next line, which would wrap around if lead were longer than 200.
  ASSERT_LT(lead.size(), 200u);
  // The blanks lengthen item 13 until it ends exactly at character 200, so the separator before
  // OPE1 is the first character beyond the limit.
  std::string d = lead + std::string(200 - lead.size(), ' ') + "|OPE1|240101";
  EXPECT_EQ(error_page(call("growth-record-save", d).body).datosrecibidos, result("00", "REGISTRO CREADO"));
  // The long item 13 is cut to its one character and followed by the 0 digit, so its padding does
  // no harm.
  EXPECT_EQ(at(stored("5005"), s::NUM_SIS), "70");
  EXPECT_EQ(at(stored("5005"), s::OPER1_SIS), "    ");
  EXPECT_EQ(at(stored("5005"), s::FECHA1_SIS), std::string(8, ' '));
}

TEST_F(NutritionSaves, OlderHeadBuildAndTheMissingFile) {
  ErrorPage e = head({"7", "1001", "12"}, "nutrition-record-edit-old");
  EXPECT_EQ(e.statuscode, "00");
  EXPECT_EQ(e.datosrecibidos, result("00", "REGISTRO CREADO"));
  EXPECT_EQ(e.programa_id, "nutrition-record-edit-old");
  EXPECT_EQ(at(stored("1001"), s::NRO_SIS), "12   0");
  // Its missing session: "KQ", the session key, "Sesion no valida!".
  std::string other = "999999999999999ABCDEFGHIJKLMN";
  expect_error_page(call("nutrition-record-edit-old", datosh({other, kCompany, "01", "7", "1"})), "KQ", other,
                    "Sesion no valida!");
  // The current build reports the same lost session in another way: code KQ-2, then UM, with the
  // session key in last place. The two forms are not interchangeable.
  expect_error_page(call("growth-record-save", datosh({other, kCompany, "01", "7", "1"})), "KQ-2", "UM", other);
  // The file is never created.
  remove_file(kFile);
  // remove_file ran once, before the loop. The second module therefore also proves that the first
  // did not create the file.
  for (const char* module : {"growth-record-save", "nutrition-record-edit-old"}) {
    ErrorPage m = head({"7", "1001"}, module);
    EXPECT_EQ(m.statuscode, "35") << module;
    EXPECT_EQ(m.datosrecibidos, kFileText);
    EXPECT_EQ(m.programa_id, module);
  }
  expect_error_page(entry("child-growth-save", "1", {{"edad_dias", "100"}}), "35", kFileText, "child-growth-save");
  expect_error_page(entry("maternal-measure-save", "1", {{"edad_gesta", "10"}}), "35", kFileText,
                    "maternal-measure-save");
  EXPECT_TRUE(records_of(kFile, rec::ARCHIVO_SISVAN).empty());
}

// ---- child-growth-save -------------------------------------------------------

TEST_F(NutritionSaves, GrowthBracketsAndRefusals) {
  // The rows stand in pairs around a limit: 152 days fall in position 1 and 153 in position 2,
  // 1277 in 9 and 1278 in 10, and 6753 is the last age accepted. A negative number counts without
  // its sign, so -200 acts as 200.
  struct Case {
    const char* days;
    const char* answer;
  } cases[] = {{"152", "POSICION:000001"},  {"153", "POSICION:000002"},        {"-200", "POSICION:000002"},
               {"6753", "POSICION:000024"}, {"6754", "PACIENTE MAYOR DE EDAD"}, {"31000", "PACIENTE MAYOR DE EDAD"},
               {"1277", "POSICION:000009"}, {"1278", "POSICION:000010"}};
  // All rows write to one patient, so their order matters. 153 days must come before -200, because
  // a control with fewer months than the one stored in its position is refused.
  for (const Case& c : cases) EXPECT_EQ(growth("6000", {{"edad_dias", c.days}}), c.answer) << c.days;
  std::string r = stored("6000");
  EXPECT_EQ(at(r, s::EDAD_MES(1)), "004");
  EXPECT_EQ(at(r, s::EDAD_MES(2)), "006");  // -200 days came after 153
  // The age is stored in whole months without rounding up: 152 days give 004, 200 give 006 and
  // 6753 give 221.
  EXPECT_EQ(at(r, s::EDAD_MES(24)), "221");
  // Entries 25 to 30 and the maternal part stay initialised.
  std::string init = initial("6000");
  // Compares from entry 25 to the end of the record, so it also covers the pregnancy number, the
  // maternal table and the stamps.
  EXPECT_EQ(r.substr(s::growth_at(25)), init.substr(s::growth_at(25)));
  // Refused adults write nothing.
  EXPECT_EQ(growth("7000", {{"edad_dias", "7000"}}), "PACIENTE MAYOR DE EDAD");
  EXPECT_EQ(stored("7000"), "");
}

TEST_F(NutritionSaves, GrowthReductionsSignsAndDiagnoses) {
  Fields f = {{"edad_dias", "200"},  {"fecha", "20210722"}, {"peso", "12.55"},       {"talla", "98.5"},
              {"imc", "15.256"},     {"per_cef", "45.5"},   {"estad_peso", "-3"},    {"estad_talla", "12"},
              {"estad_peso_talla", "-0"}, {"estad_per_cef", "3"}, {"finalidad", "AB"},
              {"DIAGN_001", "E440"}, {"DIAGN_002", "A001"}, {"DIAGN_003", "Z001"}};
  EXPECT_EQ(growth("8000", f), "POSICION:000002");
  std::string r = stored("8000");
  const int p = 2;
  std::string e = r.substr(s::growth_at(p), 172);
  // Extra decimals are cut, not rounded: 12.55 is stored as 00125 and 15.256 as 1525. The last
  // five characters are signed digits, 0x40 plus the digit, or 0x50 plus it when negative: -3
  // gives 53, 12 keeps only its last digit and gives 42, -0 gives 40, and a field that was not
  // sent gives 40 too.
  EXPECT_EQ(e.substr(0, 32), std::string("20210722") + "006" + "00125" + "0980" + "455" + "1525" + "\x53" "\x42" "\x40"
                                 "\x43" "\x40");
  // Ten slots of four characters take 40. Three codes fill 12 of them and the other 28 stay blank.
  EXPECT_EQ(e.substr(32, 40), "E440A001Z001" + std::string(28, ' '));
  EXPECT_EQ(e.substr(72, 2), "AB");
  EXPECT_EQ(e.substr(74), std::string(98, ' '));
  // The whole record: the initialised one with that entry.
  std::string want = initial("8000");
  // Placing the entry just checked into an initialised record and comparing the whole proves that
  // the save touched nothing outside entry 2.
  want.replace(s::growth_at(p), 172, e);
  EXPECT_EQ(r, want);

  // A later control of the bracket with one diagnosis keeps slots 2 and 3;
  // one blank diagnosis stops the reading (DIAGN_003 is never read).
  EXPECT_EQ(growth("8000", {{"edad_dias", "213"}, {"talla", "9.5"}, {"DIAGN_001", "J09X"}, {"DIAGN_002", ""},
                            {"DIAGN_003", "XXXX"}}),
            "POSICION:000002");
  e = stored("8000").substr(s::growth_at(p), 172);
  // 213 days are 7 months, still in position 2, so the control replaces the one of 6 months
  // instead of opening another entry.
  EXPECT_EQ(e.substr(8, 3), "007");
  EXPECT_EQ(e.substr(16, 4), "0095");
  EXPECT_EQ(e.substr(32, 12), "J09XA001Z001");
  // The signed digits behave unlike the diagnoses: not sent this time, they are reset to zero and
  // do not keep the values of the earlier control.
  EXPECT_EQ(e.substr(27, 5), std::string(5, '\x40'));
  // Younger than the stored control: refused, unchanged.
  std::string before = stored("8000");
  // 160 days also fall in position 2 but are fewer months than the 007 stored there, hence the
  // refusal.
  EXPECT_EQ(growth("8000", {{"edad_dias", "160"}}), "EDAD MESES MENOR A ULTIMO REGI");
  EXPECT_EQ(stored("8000"), before);
  // Ten diagnoses all stored.
  Fields ten = {{"edad_dias", "10"}};
  // Sends eleven codes for ten slots. D011 must be dropped and not run into the purpose field that
  // follows the slots.
  for (int j = 1; j <= 11; ++j) ten.push_back({"DIAGN_" + digits(j, 3), "D" + digits(j, 3)});
  growth("8000", ten);
  std::string all;
  for (int j = 1; j <= 10; ++j) all += "D" + digits(j, 3);
  EXPECT_EQ(stored("8000").substr(s::growth_at(1) + 32, 40), all);
}

// ---- maternal-measure-save ---------------------------------------------------

TEST_F(NutritionSaves, MaternalReductionsAndWeeks) {
  Fields f = {{"fecha", "20240301"}, {"gesta_prev", "1"},     {"edad_gesta", "12.5"}, {"peso", "1234.56"},
              {"talla", "165"},      {"imc", "23.456"},       {"embarazo", "2"},      {"fur", "2023XX01"},
              {"alt_uterfur", "25.7"}, {"est_nut", "N"},      {"tens_media", "-12"},  {"hemoglob", "11.75"},
              {"toma_calcio", "S"},  {"toma_hierro", "N"},    {"toma_acidof", "S"}};
  EXPECT_EQ(maternal("9000", f), "Guardado correctamente!");
  std::string r = stored("9000");
  std::string want = initial("9000");
  // NRO_GESTA is the number of earlier pregnancies plus one: 1 earlier gives 02.
  want.replace(6243, 2, "02");
  // The 12.5 weeks select entry 12. The weight 1234.56 is cut to one decimal and keeps its last
  // four digits, 2345; 23.456 also gives 2345 with two decimals. The pressure -12 loses its sign,
  // and the FUR date is stored as sent, even with letters in it.
  want.replace(s::maternal_at(12), 41, "20240301" "2345" "N" "2345" "25" "012" "2023XX01" "1650" "117" "2" "SNS");
  EXPECT_EQ(r, want);
  // Weeks: 0.9 stores nothing; 44.5 and 60 give 44; 123 gives 23; height 1.6 stores 1.0.
  struct Case {
    const char* age;
    int week;
  } cases[] = {{"44.5", 44}, {"60", 44}, {"123", 23}, {"1", 1}};
  // Weeks above 44 go to entry 44, the last one, but only after the number is reduced to two
  // digits: 60 gives 44, while 123 becomes 23.
  for (const Case& c : cases) {
    EXPECT_EQ(maternal("9000", {{"gesta_prev", "1"}, {"edad_gesta", c.age}, {"talla", "1.6"}, {"fecha", "7"}}),
              "Guardado correctamente!");
    std::string e = stored("9000").substr(s::maternal_at(c.week), 41);
    // A short date is filled with zeros on the left, so "7" is stored as 00000007.
    EXPECT_EQ(e.substr(0, 8), "00000007") << c.age;
    EXPECT_EQ(e.substr(30, 4), "0010") << c.age;
  }
  std::string before = stored("9000");
  // With less than one whole week the answer is still the success text, but nothing is written:
  // the 5 earlier pregnancies do not change NRO_GESTA, and an absent patient gets no record.
  EXPECT_EQ(maternal("9000", {{"edad_gesta", "0.9"}, {"gesta_prev", "5"}}), "Guardado correctamente!");
  EXPECT_EQ(maternal("9100", {{"edad_gesta", "0"}}), "Guardado correctamente!");
  EXPECT_EQ(stored("9000"), before);
  EXPECT_EQ(stored("9100"), "");
}

TEST_F(NutritionSaves, MaternalPregnancies) {
  // Stored pregnancy 2 with filled entries and reserved bytes of their own.
  std::string r = initial("9500");
  r.replace(6243, 2, "02");
  // An entry is 122 characters, the 41 in use and 81 reserved. Different fillers let the test see
  // that the emptying reaches the first part only.
  for (int w = 1; w <= 44; ++w) r.replace(s::maternal_at(w), 122, std::string(41, '5') + std::string(81, 'R'));
  r.replace(s::growth_at(1), 172, std::string(172, '4'));
  put_record(kFile, rec::ARCHIVO_SISVAN, r);
  // gesta_prev 2: pregnancy 3, the table emptied first (reserved bytes stay).
  EXPECT_EQ(maternal("9500", {{"gesta_prev", "2"}, {"edad_gesta", "20"}, {"fecha", "20240101"}}),
            "Guardado correctamente!");
  std::string now = stored("9500");
  EXPECT_EQ(at(now, s::NRO_GESTA), "03");
  // The code "x" does not matter, as only the initial content of one maternal entry is taken from
  // this record.
  std::string empty = initial("x").substr(s::maternal_at(1), 41);
  for (int w = 1; w <= 44; ++w) {
    EXPECT_EQ(now.substr(s::maternal_at(w) + 41, 81), std::string(81, 'R')) << w;
    // Week 20 is left out because the same save wrote its new control there after the table was
    // emptied.
    if (w != 20) {
      EXPECT_EQ(now.substr(s::maternal_at(w), 41), empty) << w;
    }
  }
  EXPECT_EQ(now.substr(s::maternal_at(20), 8), "20240101");
  // The growth table and the head lie before 6243 and must survive the change of pregnancy.
  EXPECT_EQ(now.substr(0, 6243), r.substr(0, 6243));
  // gesta_prev 1 (pregnancy 2, smaller): same table, NRO_GESTA stays 3.
  maternal("9500", {{"gesta_prev", "1"}, {"edad_gesta", "21"}, {"fecha", "20240108"}});
  now = stored("9500");
  EXPECT_EQ(at(now, s::NRO_GESTA), "03");
  // Only a larger pregnancy number empties the table. With a smaller one the control of week 20
  // stays and week 21 is added beside it.
  EXPECT_EQ(now.substr(s::maternal_at(20), 8), "20240101");
  EXPECT_EQ(now.substr(s::maternal_at(21), 8), "20240108");
  // 99 earlier pregnancies creating a record: NRO_GESTA "00".
  maternal("9600", {{"gesta_prev", "99"}, {"edad_gesta", "8"}});
  // 99 + 1 is 100, of which the two-digit field keeps 00.
  EXPECT_EQ(at(stored("9600"), s::NRO_GESTA), "00");
}

// ---- the three saves on one patient at once ----------------------------------

TEST_F(NutritionSaves, ConcurrentSavesOfOnePatientKeepEveryChange) {
  // Each save rewrites part of one shared record. If two of them read it at once and both wrote it
  // back, one change would be lost. In the odd rounds two saves also race to create the record,
  // and the later one has to add to it instead of failing on the duplicate key.
  for (int round = 0; round < 10; ++round) {
    std::string cod = "C" + std::to_string(round);
    if (round % 2 == 0) head({"7", cod, "1"});  // half the rounds race on a record on file, half on a create
    std::vector<std::thread> clients;
    // Sized before the threads start, and each thread writes its own element, so the vector needs
    // no lock.
    std::vector<std::string> answers(3);
    if (round % 2 == 0)
      clients.emplace_back([&] {
        // Runs in the even rounds only, since action 8 is refused when the patient is not on file
        // yet.
        answers[0] = own("growth-record-save",
                         {{"datosh", datosh({kSession, kCompany, "01", "8", cod, "1", "", "", "BARRIO NUEVO"})}});
      });
    clients.emplace_back([&] {
      answers[1] = own("child-growth-save", entry_fields(cod, {{"edad_dias", "100"}, {"fecha", "20240101"}}));
    });
    clients.emplace_back([&] {
      answers[2] = own("maternal-measure-save", entry_fields(cod, {{"edad_gesta", "30"}, {"fecha", "20240202"}}));
    });
    // The threads hold references to cod and answers, so they must be joined before the round ends
    // and before the answers are read.
    for (auto& c : clients) c.join();
    std::string r = stored(cod);
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(answers[1], "POSICION:000001") << round;
    EXPECT_EQ(answers[2], "Guardado correctamente!");
    // The success texts alone would not show a lost change, so each part is read back from the
    // file.
    EXPECT_EQ(at(r, s::FECHA(1)), "20240101") << round;
    EXPECT_EQ(at(r, s::FECHA_MAT(30)), "20240202") << round;
    if (round % 2 == 0) {
      EXPECT_EQ(answers[0], result("00", "REGISTRO MODIFICADO"));
      EXPECT_EQ(at(r, s::BARRIO_SIS), fit("BARRIO NUEVO", 20)) << round;
    }
  }
}

// ---- the frame of each save ---------------------------------------------------

TEST_F(NutritionSaves, MissingWebConfiguration) {
  const std::string usunet = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
  Saved keep(usunet, rec::ARCHIVO_USUNET);
  // The head save creates the missing file; the entry saves answer without creating it.
  struct Case {
    const char* module;
    // The texts differ by one letter: the head saves say "usuario" and the entry saves "usuarios".
    const char* text;
    bool created;
  } cases[] = {{"growth-record-save", "Falta configurar usuario", true},
               {"nutrition-record-edit-old", "Falta configurar usuario", true},
               {"child-growth-save", "Falta configurar usuarios", false},
               {"maternal-measure-save", "Falta configurar usuarios", false}};
  for (const Case& c : cases) {
    // Removed again for every row, because the head saves put the file back and the next row would
    // otherwise find a configuration.
    remove_file(usunet);
    // The module name picks the request form. "growth-record" does not match child-growth-save,
    // which goes to entry(); there both ages are sent, so that one call serves the growth and the
    // maternal save.
    Response r = std::string(c.module).find("growth-record") != std::string::npos ||
                         std::string(c.module).find("edit-old") != std::string::npos
                     ? call(c.module, datosh({kSession, kCompany, "01", "7", "1001"}))
                     : entry(c.module, "1001", {{"edad_dias", "10"}, {"edad_gesta", "10"}});
    expect_error_page(r, "KQ-2", c.text, c.module);
    EXPECT_EQ(files::file_exists(usunet), c.created) << c.module;
  }
  EXPECT_TRUE(records_of(kFile, rec::ARCHIVO_SISVAN).empty());
}

TEST_F(NutritionSaves, AZeroConfigurationNumberStopsOnlyTheEntrySaves) {
  const std::string usunet = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
  std::vector<Record> config = records_in(usunet, rec::ARCHIVO_USUNET);
  ASSERT_FALSE(config.empty());
  // Only the number is set to 0 and the user keeps its value. This separates the two conditions:
  // the entry saves refuse a zero number, and the head save does not look at it.
  config[0].set(rec::usunet::NUMERO, 0);
  write_records(usunet, rec::ARCHIVO_USUNET, {std::string(config[0].bytes())});
  expect_error_page(entry("child-growth-save", "1001", {{"edad_dias", "10"}}), "KQ-2", "Falta configurar usuarios",
                    "child-growth-save");
  expect_error_page(entry("maternal-measure-save", "1001", {{"edad_gesta", "10"}}), "KQ-2",
                    "Falta configurar usuarios", "maternal-measure-save");
  EXPECT_TRUE(records_of(kFile, rec::ARCHIVO_SISVAN).empty());
  // Comes last because it does create a record, which would break the check for an empty file
  // above.
  EXPECT_EQ(head({"7", "1001"}).datosrecibidos, result("00", "REGISTRO CREADO"));
}

}  // namespace
}  // namespace ips::test
