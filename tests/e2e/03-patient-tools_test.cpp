// The patient tools over HTTP: the identification-type list, the key and
// name repair, the companion field clear and the correspondence note list.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "vocabulary/fixed.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-usunet.h"
#include "records/corresponsalia-pacientes.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace pa = rec::pacientes;
namespace co = rec::corresponsalia;

// Tests of three tools read and write this one patient file, so each test first installs the
// records it needs, or removes the file, and relies on nothing left by an earlier test. The
// company directory sits inside the path, unlike in the path of the note file further down.
const std::string kPatientFile = std::string(demo::kDataRoot) + kCompany + "\\CONTROL\\KQ-PACIE.DAT";
const std::string kUsunet = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";

// Parses with exceptions turned off: a malformed body gives a discarded value and a test failure
// showing at most 2000 bytes of it, not a thrown error. The checks are EXPECT, so the caller still
// gets a value after a failure and goes on with it.
json parse(const Response& r) {
  EXPECT_EQ(r.status, 200);
  json j = json::parse(r.body, nullptr, false);
  EXPECT_FALSE(j.is_discarded()) << r.body.substr(0, 2000);
  return j;
}

// Builds a record that the age list leaves alone by default: an adult with type "CC ". The
// last-correction operator and date are filled because the list passes over records without them;
// a test about ages would otherwise find nothing listed. Tests then overwrite just the fields they
// are about.
Record patient(std::string_view cod, std::string_view type = "CC ", std::string_view born = "19800101") {
  Record r(rec::ARCHIVO_PACIENTES);
  r.initialize();
  r.put(pa::COD, cod);
  r.put(pa::TIPO_ID, type);
  r.put(pa::_1ER_APEL, "APELLIDO");
  r.put(pa::_1ER_NOM, "NOMBRE");
  r.put(pa::NACIM, born);
  r.put(pa::OPER_CORR, "ADMI");
  r.put(pa::FECHA_CORR, "20210810");
  return r;
}

// Takes the records in any order. The tests that read the file back find them in key order, so
// indexes into the stored list follow the keys and not the order given here.
void put_patients(const std::vector<Record>& list) {
  std::vector<std::string> raw;
  for (const Record& r : list) raw.emplace_back(r.bytes());
  write_records(kPatientFile, rec::ARCHIVO_PACIENTES, raw);
}

// The identification is the record's key and fills its first 15 bytes; the same offset is used
// wherever a key is cut from a raw record.
std::vector<std::string> stored_keys() {
  std::vector<std::string> out;
  for (const std::string& raw : records_of(kPatientFile, rec::ARCHIVO_PACIENTES)) out.push_back(raw.substr(0, 15));
  return out;
}

// Puts the web configuration back after a test removed or changed it.
class KeepConfig {
 public:
  // Reads the configuration at construction, so the object must exist before a test removes or
  // changes the file. The destructor writes the records back, also when an ASSERT leaves the test
  // early.
  KeepConfig() : saved_(records_of(kUsunet, rec::ARCHIVO_USUNET)) {}
  ~KeepConfig() { write_records(kUsunet, rec::ARCHIVO_USUNET, saved_); }
  // Works from the saved copy and not from the file, so it can also be called after the file was
  // removed, and then brings it back with one record whose user is blank. At least one record must
  // have been saved, or at(0) throws.
  void blank_user() {
    Record u(rec::ARCHIVO_USUNET);
    u.assign(saved_.at(0));
    u.put(rec::usunet::USUARIO, "");
    write_records(kUsunet, rec::ARCHIVO_USUNET, {std::string(u.bytes())});
  }

 private:
  std::vector<std::string> saved_;
};

// ---- the identification-type list ------------------------------------------------

class PatientMasterList : public DemoTest {
 public:
  // Fixes today as 1 September 2021. The birth dates below are chosen around that day, so moving
  // the clock changes which patients are expected in the list.
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", "20210901101500"}}}); }

 protected:
  static Response list() { return call("patient-master-list", datosh({kSession, kCompany, "\\CONTROL\\"})); }
  // Collects the listed identifications without the closing entry, whose key is fifteen blanks and
  // which the tool adds even when no patient is listed.
  static std::set<std::string> listed() {
    json j = parse(list());
    std::set<std::string> out;
    for (const json& e : j["PACIENTES"])
      if (e["COD"] != std::string(15, ' ')) out.insert(e["COD"].get<std::string>());
    return out;
  }
};

// The birth dates sit on both sides of each age limit. With today at 20210901, someone born
// 20030831 counts as 18, but someone born 20030901 still counts as 17: the birthday itself does
// not yet complete the year. The same step separates 7 from 6 years at 20140831 and 20140901.
TEST_F(PatientMasterList, ListsThePatientsWhoseTypeDoesNotFitTheirAge) {
  struct Case {
    const char* cod;
    const char* type;
    const char* born;
    bool listed;
  } cases[] = {
      {"000001000000001", "CC ", "20030831", false},  // 18 years
      {"000001000000002", "CC ", "20030901", true},   // 17 years as the age routine counts: rule 6
      {"000001000000003", "TI ", "20140831", false},  // 7 years
      {"000001000000004", "TI ", "20140901", true},   // 6 years: rule 2
      {"000001000000005", "TI ", "20210301", true},   // months: rule 3
      {"000001000000006", "TI ", "20210820", true},   // days: rule 4
      {"000001000000007", "RC ", "20110831", false},  // 10 years
      {"000001000000008", "RC ", "20100831", true},   // 11 years: rule 8
      {"000001000000009", "RC ", "20020831", true},   // 19 years: rules 5 and 8
      {"000001000000010", "MSI", "20030831", false},  // 18 years
      {"000001000000011", "MSI", "20020831", true},   // 19 years: rule 5
      {"000001000000012", "CN ", "20020831", true},
      {"000001000000013", "NUI", "20020831", true},
      {"000001000000014", "NUI", "20090101", false},  // under 15 but outside the identification range
      {"000000004000000", "NUI", "20090101", true},   // rule 1
      {"000000004000001", "CE ", "20090101", false},  // rule 1 leaves "CE " out
      {"000000004000002", "TI ", "20090101", true},   // rule 1
      {"000000003000000", "TI ", "20090101", false},  // both ends of the range are out
      {"000000009000000", "TI ", "20090101", false},
      {"000000005000000", "CC ", "19800101", false},  // an adult in the range
      {"000001000000015", "CC ", "20211201", true},   // born after today: rule 7
      {"000001000000016", "ASI", "20210820", true},   // days: rule 7
      {"000001000000017", "CC ", "19800101", false},
      {"000000000000000", "CC ", "20211201", false},  // no identification
      {"               ", "CC ", "20211201", false},
      {"000001000000018", "CC ", "00000000", false},  // no birth date
      {"000001000000019", "CC ", "        ", false},
  };
  // All cases go into one file and are answered by one request, so every key in the table must be
  // different. The failure message names the key, type and birth date, since the check runs in a
  // loop.
  std::vector<Record> list;
  for (const Case& c : cases) list.push_back(patient(c.cod, c.type, c.born));
  put_patients(list);
  std::set<std::string> got = listed();
  for (const Case& c : cases) EXPECT_EQ(got.count(c.cod), c.listed ? 1u : 0u) << c.cod << " " << c.type << " " << c.born;
}

// Each patient here is 11 years old with type "CC ", which the age rules would list, so only the
// correction fields decide who appears.
TEST_F(PatientMasterList, OnlyPatientsWithALastCorrectionAreListed) {
  Record a = patient("000000005123456", "CC ", "20100315");
  // The name field covers the four name parts: 15 + 15 + 12 + 12 = 54 bytes. Writing it replaces
  // the surname and first name that patient() put there.
  a.put(pa::NOMBRE, fit("SURNAMEA", 15) + fit("SURNAMEB", 15) + fit("GIVENA", 12) + fit("GIVENB", 12));
  Record no_operator = patient("000000005123457", "CC ", "20100315");
  no_operator.put(pa::OPER_CORR, "");
  Record no_date = patient("000000005123458", "CC ", "20100315");
  no_date.put(pa::FECHA_CORR, "");
  // Eight zeros count as a date present, so this patient is listed, while a single zero followed
  // by blanks, in the next record, does not.
  Record zero_date = patient("000000005123459", "CC ", "20100315");
  zero_date.put(pa::FECHA_CORR, "00000000");
  Record zero_blanks = patient("000000005123460", "CC ", "20100315");
  zero_blanks.put(pa::FECHA_CORR, "0");
  put_patients({a, no_operator, no_date, zero_date, zero_blanks});
  Response r = list();
  auto lines = lines_of(r.body);
  // Four lines are the opening, the two listed patients and the closing entry. Since the blank
  // entry comes last, each real patient's line can end in a comma and the array still parses.
  ASSERT_EQ(lines.size(), 4u) << r.body;
  EXPECT_EQ(lines[0], "{\"PACIENTES\":[");
  EXPECT_EQ(lines[1],
            "{\"COD\":\"000000005123456\",\"NOMBRE\":\"SURNAMEA       SURNAMEB       GIVENA      GIVENB      \","
            "\"NACIMIENTO\":\"20100315\"},");
  // The 23 characters compared are the 8 that open the entry and the 15 of the key, enough to show
  // which patient came second.
  EXPECT_EQ(lines[2].substr(0, 23), "{\"COD\":\"000000005123459");
  EXPECT_EQ(lines[3], "{\"COD\":\"               \",\"NOMBRE\":\"" + std::string(54, ' ') +
                          "\",\"NACIMIENTO\":\"00000000\"} ]}");
}

// With no patients the closing entry stands alone after the opening line, so the array holds one
// blank row and is not empty.
TEST_F(PatientMasterList, AnEmptyFileAnswersTwoLines) {
  put_patients({});
  auto lines = lines_of(list().body);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "{\"COD\":\"               \",\"NOMBRE\":\"" + std::string(54, ' ') +
                          "\",\"NACIMIENTO\":\"00000000\"} ]}");
}

TEST_F(PatientMasterList, NamesGoOutAsValidJson) {
  Record q = patient("000001000000020", "TI ", "19800101");
  // The NUL bytes are built with a count because a plain literal would end at the first one. Each
  // unsuitable byte is replaced one for one, so the name keeps its width of 54.
  q.put(pa::NOMBRE, std::string("O\"NEIL\\X") + std::string(3, '\0') + "ANA");
  put_patients({q});
  json j = parse(list());
  ASSERT_EQ(j["PACIENTES"].size(), 2u);
  // A quote and NUL bytes as blanks, a backslash as "/".
  EXPECT_EQ(j["PACIENTES"][0]["NOMBRE"], fit("O NEIL/X   ANA", 54));
}

// Takes the failures one at a time: patient file missing, configuration missing, user blank,
// session refused. Each cause is put right before the next, so that an answer can come from one
// cause only.
TEST_F(PatientMasterList, FailuresAreAnswered) {
  remove_file(kPatientFile);
  ErrorPage e = error_page(list().body);
  ASSERT_TRUE(e.parsed);
  EXPECT_EQ(e.statuscode, "35");
  // The path in the answer has forward slashes where the file constant has backslashes.
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-PACIE.DAT");
  EXPECT_EQ(e.programa_id, "patient-search-list- PAC");
  // An empty patient file is put back so that the answers below come from the configuration and
  // not from the missing file.
  put_patients({});

  {
    // The inner block ends before the session check, so the configuration is whole again when that
    // request is made.
    KeepConfig keep;
    remove_file(kUsunet);
    e = error_page(list().body);
    EXPECT_EQ(e.statuscode, "KQ-2");
    EXPECT_EQ(e.datosrecibidos, "Falta configurar usuario");
    EXPECT_EQ(e.programa_id, "patient-search-list");
    EXPECT_TRUE(records_of(kUsunet, rec::ARCHIVO_USUNET).empty());  // not created
    keep.blank_user();
    e = error_page(list().body);
    EXPECT_EQ(e.statuscode, "KQ-2");
    EXPECT_EQ(e.programa_id, "patient-search-list");
  }
  e = error_page(call("patient-master-list", datosh({"000000000099999ABCDEFGHIJKLMN", kCompany, "X"})).body);
  EXPECT_EQ(e.statuscode, "KQ-2");
  EXPECT_EQ(e.datosrecibidos, "UM");
}

// ---- the key and name repair -------------------------------------------------------

class PatientRekeyFix : public DemoTest {
 protected:
  // The fourth item chooses the work: "1" repairs the keys and "2" the names. Other values are
  // sent through the same helper and get an empty body.
  static Response repair(std::string_view mode) {
    return call("patient-rekey-fix", datosh({kSession, kCompany, "\\CONTROL\\", mode}));
  }
};

// A record whose name carries a tag, so that a moved record can be followed.
Record tagged(std::string_view key, std::string_view tag) {
  Record r = patient(key);
  r.put(pa::_1ER_APEL, tag);
  r.put(pa::DIRECC, std::string("CALLE ") + std::string(tag));
  return r;
}

// Drops blanks and NUL bytes and fills with zeros on the left: "1 2 3" becomes "000000000000123",
// and a blank key becomes fifteen zeros.
std::string normal(std::string_view key) {
  std::string kept;
  for (char c : key)
    if (c != ' ' && c != '\0') kept += c;
  // The key must keep at most 15 characters; with more, the unsigned subtraction would wrap around
  // and the string construction would throw.
  return std::string(15 - kept.size(), '0') + kept;
}

// What the repair does, walked as the record-file runtime walks: in key
// order, every step from the key last read, so that records written ahead
// of the walk are met and deleted ones are passed.
std::map<std::string, std::string> model_repair(std::map<std::string, std::string> file) {
  std::string at;
  bool started = false;
  for (;;) {
    // Searching anew from the last key, in place of advancing an iterator, is what lets the walk
    // survive the erase and see the insertions made below.
    auto it = started ? file.upper_bound(at) : file.begin();
    if (it == file.end()) break;
    started = true;
    // A copy, since the map's own key is gone once the entry is erased.
    at = it->first;
    std::string key = normal(at);
    // Three outcomes: the normal form is free and the record moves; it is taken and the key has a
    // blank, so the record is dropped; or the record stays. A key already in normal form finds
    // itself here and, having no blank, stays.
    if (!file.count(key)) {
      // The record is copied before the erase that destroys it, and only its first 15 bytes are
      // then changed.
      std::string moved = it->second;
      moved.replace(0, 15, key);
      file.erase(it);
      file[key] = moved;
    } else if (at.find(' ') != std::string::npos) {
      file.erase(it);
    }
  }
  return file;
}

TEST_F(PatientRekeyFix, KeysComeToTheirNormalForm) {
  // The explicit lengths keep the NUL inside the key. Without it, ten zeros and "5555" are 14
  // characters, which fill up to "000000000005555", the key of TARGET; the next key comes to
  // "000000000000666", which is free.
  const std::string nul_taken = std::string("0000000000\0", 11) + "5555";
  const std::string nul_free = std::string("00000000\0", 9) + "000666";
  put_patients({tagged("12345", "MOVED"), tagged("67890", "DROPPED"), tagged("000000000067890", "KEPT"),
                tagged("1 2 3", "SPACED"), tagged("               ", "BLANK"), tagged("ABCDEFGHIJKLMNO", "FULL"),
                tagged(nul_taken, "NULSTAYS"), tagged("000000000005555", "TARGET"), tagged(nul_free, "NULMOVES"),
                tagged("AB12", "LETTERS"), tagged("0 00000001234", "AHEAD")});
  // The starting state is read back from the file, so the model walks the same stored bytes as the
  // tool does.
  std::map<std::string, std::string> before;
  for (const std::string& raw : records_of(kPatientFile, rec::ARCHIVO_PACIENTES)) before[raw.substr(0, 15)] = raw;

  Response r = repair("1");
  json j = parse(r);
  std::map<std::string, std::string> after;
  for (const std::string& raw : records_of(kPatientFile, rec::ARCHIVO_PACIENTES)) after[raw.substr(0, 15)] = raw;
  auto want = model_repair(before);
  std::vector<std::string> keys;
  for (auto& [k, v] : after) keys.push_back(k);
  std::vector<std::string> want_keys;
  for (auto& [k, v] : want) want_keys.push_back(k);
  EXPECT_EQ(keys, want_keys);

  // Gives an empty string for an absent key, so a missing record fails its comparison instead of
  // throwing. The count check also keeps the lookup from adding an entry to the map.
  auto tag_of = [&](const std::string& key) { return after.count(key) ? after[key].substr(18, 15) : std::string(); };
  EXPECT_EQ(tag_of("000000000012345"), fit("MOVED", 15));
  EXPECT_EQ(after.count(fit("12345", 15)), 0u);
  EXPECT_EQ(tag_of("000000000067890"), fit("KEPT", 15));  // the record found is never changed
  EXPECT_EQ(after.count(fit("67890", 15)), 0u);          // the one with blanks is dropped
  EXPECT_EQ(tag_of("000000000000123"), fit("SPACED", 15));
  EXPECT_EQ(tag_of("000000000000000"), fit("BLANK", 15));
  EXPECT_EQ(tag_of("ABCDEFGHIJKLMNO"), fit("FULL", 15));
  EXPECT_EQ(tag_of(nul_taken), fit("NULSTAYS", 15));     // NUL bytes and no blank: it stays
  EXPECT_EQ(tag_of("000000000005555"), fit("TARGET", 15));
  EXPECT_EQ(tag_of("000000000000666"), fit("NULMOVES", 15));
  EXPECT_EQ(tag_of("00000000000AB12"), fit("LETTERS", 15));
  EXPECT_EQ(tag_of("000000000001234"), fit("AHEAD", 15));
  // A moved record keeps every other byte.
  std::string moved = before.at(fit("12345", 15));
  moved.replace(0, 15, "000000000012345");
  EXPECT_EQ(after.at("000000000012345"), moved);

  // The list shows the repaired keys in order, and it is closed.
  const json& rows = j["PACIENTES"];
  // Each row is an array holding one object, hence the extra index [0]. NUL bytes are shown as
  // blanks, so the expected key is changed the same way before it is compared.
  ASSERT_EQ(rows.size(), keys.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    std::string shown = keys[i];
    std::replace(shown.begin(), shown.end(), '\0', ' ');
    EXPECT_EQ(rows[i][0]["PACIENTE"], shown) << i;
  }
  auto lines = lines_of(r.body);
  ASSERT_EQ(keys[0], nul_taken);  // NUL sorts first; it goes out as a blank
  EXPECT_EQ(lines[1], "[{\"PACIENTE\":\"0000000000 5555\"}],");
  // The last row goes without a comma because, unlike in the master list, no blank entry follows
  // it; only the closing line comes after.
  EXPECT_EQ(lines[lines.size() - 2], "[{\"PACIENTE\":\"" + keys.back() + "\"}]");
  EXPECT_EQ(lines.back(), "]}");
}

// Compares the tool with the model on a large random file. The seed is fixed and the generator's
// raw numbers are used, so every run builds the same records.
TEST_F(PatientRekeyFix, ThousandsOfRecordsWalkedWhileMoved) {
  std::mt19937 rng(5);
  std::map<std::string, std::string> before;
  std::vector<Record> list;
  auto add = [&](std::string key) {
    // Keys are brought to 15 characters before the duplicate check, because two that differ only
    // in trailing blanks are the same key in the file.
    key = fit(key, 15);
    if (before.count(key)) return;
    Record r = tagged(key, "R" + std::to_string(before.size()));
    before[key] = std::string(r.bytes());
    list.push_back(r);
  };
  for (int i = 0; i < 4000; ++i) {
    // Only 3000 numbers are drawn from, so different spellings of one number meet. For 12345, the
    // keys "12345", "0 12345" and "1234 5" all come to "000000000012345": the first one walked
    // takes it and the later ones are dropped.
    long long n = 10000 + rng() % 3000;
    switch (rng() % 6) {
      case 0: add(digits(n, 15)); break;                              // normal
      case 1: add(std::to_string(n)); break;                          // left-aligned
      case 2: add("0 " + std::to_string(n)); break;                   // its normal form lies ahead
      case 3: add(" " + std::to_string(n) + " 9"); break;             // blanks inside
      case 4: add(std::string("0\0", 2) + digits(n, 13)); break;      // a NUL and no blank
      case 5: add(std::to_string(n / 10) + " " + std::to_string(n % 10)); break;
    }
  }
  // Guards the test itself: skipped duplicates must not leave a file too small to be telling.
  ASSERT_GT(before.size(), 3000u);
  put_patients(list);

  json j = parse(repair("1"));
  std::map<std::string, std::string> after;
  for (const std::string& raw : records_of(kPatientFile, rec::ARCHIVO_PACIENTES)) after[raw.substr(0, 15)] = raw;
  std::map<std::string, std::string> want = model_repair(before);
  ASSERT_EQ(after.size(), want.size());
  // Whole records are compared, not just keys, so this also shows which of several colliding
  // records survived. The plain true-or-false check avoids printing thousands of records on
  // failure.
  EXPECT_TRUE(after == want);
  size_t moved = 0;
  for (auto& [k, v] : after)
    if (!before.count(k)) ++moved;
  // Counts keys that did not exist before, which makes sure that the walk really moved records and
  // the comparison did not pass on an untouched file.
  EXPECT_GT(moved, 500u);
  EXPECT_EQ(j["PACIENTES"].size(), after.size());
  // A second run finds nothing to move.
  parse(repair("1"));
  // What remains is either in normal form or has a NUL and no blank with its normal form taken,
  // and both stay where they are.
  std::vector<std::string> again = stored_keys();
  std::vector<std::string> keys;
  for (auto& [k, v] : after) keys.push_back(k);
  EXPECT_EQ(again, keys);
}

// The first record has quotes in its name and a key that mode "1" would move; the second has
// quotes only in its address. Together they show that mode "2" touches neither keys nor other
// fields.
TEST_F(PatientRekeyFix, NameRepairBlanksTheQuotesOfEveryName) {
  Record a = patient("12345");
  a.put(pa::NOMBRE, "\"GARCIA\" LOPEZ \"JR\"");
  Record b = patient("000000000000002");
  b.put(pa::DIRECC, "CALLE \"5\"");
  put_patients({a, b});
  json j = parse(repair("2"));
  ASSERT_EQ(j["PACIENTES"].size(), 2u);
  EXPECT_EQ(j["PACIENTES"][0][0]["PACIENTE"], "000000000000002");
  EXPECT_EQ(j["PACIENTES"][1][0]["PACIENTE"], fit("12345", 15));  // keys untouched in mode "2"
  auto stored = records_of(kPatientFile, rec::ARCHIVO_PACIENTES);
  ASSERT_EQ(stored.size(), 2u);
  // Each quote becomes one blank, so the letters keep their positions: the quoted GARCIA keeps a
  // blank on either side, and a second one parts it from LOPEZ.
  EXPECT_EQ(stored[1].substr(18, 54), fit(" GARCIA  LOPEZ  JR ", 54));
  Record want_b = b;
  EXPECT_EQ(stored[0], std::string(want_b.bytes()));  // only the name is repaired
}

// The unknown modes are sent while the patient file is missing, and mode "1" afterwards reports
// that same absence, which shows that the difference lies in the mode.
TEST_F(PatientRekeyFix, EmptyFilesOtherModesAndFailures) {
  put_patients({});
  for (const char* mode : {"1", "2"}) {
    auto lines = lines_of(repair(mode).body);
    ASSERT_EQ(lines.size(), 2u) << mode;
    EXPECT_EQ(lines[0], "{\"PACIENTES\":[");
    EXPECT_EQ(lines[1], "]}");
  }
  remove_file(kPatientFile);
  for (const char* mode : {"3", " ", ""}) {
    Response r = repair(mode);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "") << mode;  // no file opened: the missing file is not noticed
  }
  // Only three items are sent, so there is no mode at all, and the answer is the same empty body
  // as for an unknown one.
  EXPECT_EQ(call("patient-rekey-fix", datosh({kSession, kCompany, "X"})).body, "");
  ErrorPage e = error_page(repair("1").body);
  ASSERT_TRUE(e.parsed);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-PACIE.DAT");
  EXPECT_EQ(e.programa_id, "invoice-print-header");
  // The file is put back so that mode "2" below fails on the configuration alone.
  put_patients({});

  // Lives until the end of the test, so the configuration is restored after both the blank user
  // and the removed file have been tried.
  KeepConfig keep;
  keep.blank_user();
  e = error_page(repair("2").body);
  EXPECT_EQ(e.statuscode, "Vali");
  EXPECT_EQ(e.datosrecibidos, "Falta configurar usuario");
  EXPECT_EQ(e.programa_id, "Kq");
  remove_file(kUsunet);
  e = error_page(repair("2").body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "ARCHIVO-USUNET");
  EXPECT_EQ(e.programa_id, "invoice-print-header");
}

// ---- the companion field clear -------------------------------------------------------

class PatientFieldClear : public DemoTest {
 protected:
  static Response clear(std::string_view id) {
    return call("patient-field-clear", datosh({kSession, kCompany, "\\CONTROL\\", id}));
  }
};

// The companion's second surname and name are filled as well, so a clear that reached too far
// would show in the comparison of the whole record.
TEST_F(PatientFieldClear, BlanksTheCompanionsFirstSurnameOnly) {
  Record a = patient("000000012345678");
  a.put(pa::_1ER_APELA, "COMPANERO");
  a.put(pa::_2DO_APELA, "SEGUNDO");
  a.put(pa::_1ER_NOMAC, "ACOMPA");
  // An empty identification is stored as fifteen blanks, which sort before the zeros: this record
  // is stored[0] and the other stored[1].
  Record blank_key = patient("");
  blank_key.put(pa::_1ER_APELA, "DEL BLANCO");
  put_patients({a, blank_key});
  Response r = clear("000000012345678");
  EXPECT_EQ(r.body, "\"PROCESO TERMINADO\"");
  auto stored = records_of(kPatientFile, rec::ARCHIVO_PACIENTES);
  ASSERT_EQ(stored.size(), 2u);
  Record want = a;
  want.put(pa::_1ER_APELA, "");
  EXPECT_EQ(stored[1], std::string(want.bytes()));
  // Cleared again: rewritten the same, still done.
  EXPECT_EQ(clear("000000012345678|EXTRA|ITEMS").body, "\"PROCESO TERMINADO\"");
  EXPECT_EQ(records_of(kPatientFile, rec::ARCHIVO_PACIENTES)[1], std::string(want.bytes()));
  // No fourth item: the key of fifteen blanks.
  EXPECT_EQ(call("patient-field-clear", datosh({kSession, kCompany, "X"})).body, "\"PROCESO TERMINADO\"");
  // The companion's first surname takes the 15 bytes from offset 147. It held "DEL BLANCO" in this
  // record, so blanks here prove that the request without an identification reached the blank key.
  EXPECT_EQ(records_of(kPatientFile, rec::ARCHIVO_PACIENTES)[0].substr(147, 15), std::string(15, ' '));
}

// "12345" is looked up with blanks behind it and not filled with zeros, so the stored
// "000000000012345" is not found. The key repair above treats those two spellings as one patient;
// this tool does not.
TEST_F(PatientFieldClear, TheIdentificationIsUsedByteForByte) {
  put_patients({patient("000000000012345")});
  ErrorPage e = error_page(clear("12345").body);
  ASSERT_TRUE(e.parsed);
  EXPECT_EQ(e.statuscode, "KQ-1");
  EXPECT_EQ(e.datosrecibidos, "01");
  EXPECT_EQ(e.programa_id, "patient-full-record");
  remove_file(kPatientFile);
  e = error_page(clear("000000000012345").body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-PACIE.DAT");
  EXPECT_EQ(e.programa_id, "invoice-print-header");
  // The patient file is still missing at this point, so getting the session's answer shows that
  // the session is checked before that file is opened.
  e = error_page(call("patient-field-clear", datosh({"000000000099999ABCDEFGHIJKLMN", kCompany, "X", "1"})).body);
  EXPECT_EQ(e.statuscode, "KQ-2");
  EXPECT_EQ(e.datosrecibidos, "UM");
}

// ---- the correspondence note list -----------------------------------------------------

const std::string kNotes = std::string(demo::kDataRoot) + "PROG\\DATOS\\KQ-patient-correspondent-list.DAT";

// The text is filled although it is not sent, so that a tool that did send it would break the
// exact line comparisons.
std::string note(std::string_view id, std::string_view date, std::string_view seq, std::string_view oper,
                 std::string_view time) {
  Record r(rec::CORRESPONSALIA_PACIENTES);
  r.initialize();
  r.put(co::PACIENTE, id);
  r.put(co::FECHA, date);
  r.put(co::SECUENCIA, seq);
  r.put(co::OPERADOR, oper);
  r.put(co::HORA, time);
  r.put(co::TEXTO, "TEXTO QUE NO SE ENVIA");
  return std::string(r.bytes());
}

class PatientCorrespondentList : public DemoTest {
 protected:
  static Response list(std::string_view company = kCompany) {
    return call("patient-correspondent-list", datosh({kSession, company, "01"}));
  }
};

// The notes are written out of order, with two for one patient. They come back by patient and then
// by date, so the one of 20200101 is first although it was written last.
TEST_F(PatientCorrespondentList, EveryNoteInKeyOrder) {
  write_records(kNotes, rec::CORRESPONSALIA_PACIENTES,
                {note("000001098765432", "20200415", "03", "AB12", "0930"),
                 note("000001012345678", "20210101", "01", "ADMI", "1200"),
                 note("000001012345678", "20200101", "02", "ADMI", "0800")});
  Response r = list();
  auto lines = lines_of(r.body);
  ASSERT_EQ(lines.size(), 5u) << r.body;
  EXPECT_EQ(lines[0], "{\"patient-correspondent-list\":[");
  EXPECT_EQ(lines[1], "{\"ID\":\"000001012345678\",\"FECHA\":      \"20200101\",\"SEC\":        \"02\",\"OPER\":       "
                      "\"ADMI\",\"HORA\":       \"0800\"},");
  EXPECT_EQ(lines[1].size(), 111u);
  EXPECT_EQ(lines[3], "{\"ID\":\"000001098765432\",\"FECHA\":      \"20200415\",\"SEC\":        \"03\",\"OPER\":       "
                      "\"AB12\",\"HORA\":       \"0930\"}");  // the last: a blank (trimmed) for the comma
  EXPECT_EQ(lines[4], "]}");
  json j = parse(r);
  ASSERT_EQ(j["patient-correspondent-list"].size(), 3u);
  EXPECT_EQ(j["patient-correspondent-list"][1]["FECHA"], "20210101");
  // The company directory does not choose the notes.
  EXPECT_EQ(list("OTRA").body, r.body);
}

TEST_F(PatientCorrespondentList, StoredBytesGoOutAsValidJson) {
  // The literal is split after the NUL because digits directly behind it would be read as part of
  // the octal escape; the length of 15 counts the NUL. "*" is below "2", so the first note also
  // sorts first.
  write_records(kNotes, rec::CORRESPONSALIA_PACIENTES,
                {note("00000*123456789", "20200415", "0A", "A\"B\\", "0930"),
                 note(std::string("000002\0" "23456789", 15), "2020 415", "1 ", "OP", "09 0")});
  json j = parse(list());
  const json& a = j["patient-correspondent-list"];
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[0]["ID"], "00000*123456789");  // a stored "*" stays a "*"
  // "A" is 0x41, whose low four bits are 1, so "0A" goes out as "01". By the same rule the blank
  // in "1 ", 0x20, gives 0 and the sequence "10".
  EXPECT_EQ(a[0]["SEC"], "01");              // the last digit from its low four bits
  EXPECT_EQ(a[0]["OPER"], "A B/");           // a quote as a blank, a backslash as "/"
  EXPECT_EQ(a[1]["ID"], "000002 23456789");  // NUL as a blank
  EXPECT_EQ(a[1]["FECHA"], "2020 415");      // date and time as stored
  EXPECT_EQ(a[1]["SEC"], "10");
  EXPECT_EQ(a[1]["HORA"], "09 0");
}

// A single note is both first and last, so its line ends without a comma. With no notes, only the
// opening and closing lines remain, with no blank entry such as the master list has.
TEST_F(PatientCorrespondentList, OneNoteNoNotesAndFailures) {
  write_records(kNotes, rec::CORRESPONSALIA_PACIENTES, {note("000001012345678", "20210101", "01", "ADMI", "1200")});
  auto lines = lines_of(list().body);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].back(), '}');
  write_records(kNotes, rec::CORRESPONSALIA_PACIENTES, {});
  lines = lines_of(list().body);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "]}");

  remove_file(kNotes);
  ErrorPage e = error_page(list().body);
  ASSERT_TRUE(e.parsed);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/PROG/DATOS/KQ-patient-correspondent-list.DAT");
  EXPECT_EQ(e.programa_id, "patient-correspondent-list");

  // The note file stays removed from here to the end, yet the answers are about the session and
  // then the configuration, so both are checked before the notes are opened.
  e = error_page(call("patient-correspondent-list", datosh({"000000000099999ABCDEFGHIJKLMN", kCompany, "01"})).body);
  EXPECT_EQ(e.statuscode, "KQ-2");
  EXPECT_EQ(e.datosrecibidos, "Sesion no valida!");
  EXPECT_EQ(e.programa_id, "000000000099999ABCDEFGHIJKLMN");

  KeepConfig keep;
  remove_file(kUsunet);
  e = error_page(list().body);
  EXPECT_EQ(e.statuscode, "Vali");
  EXPECT_EQ(e.datosrecibidos, "Falta configurar usuarios");
  EXPECT_EQ(e.programa_id, "Kq");
  // Unlike the master list, this tool leaves a configuration file with one record behind when none
  // was there; KeepConfig replaces it at the end of the test.
  EXPECT_EQ(records_of(kUsunet, rec::ARCHIVO_USUNET).size(), 1u);  // created
  // Overwrites the created record with the saved one and a blank user. The message then ends in
  // "usuario", while the one for the missing file ends in "usuarios".
  keep.blank_user();
  e = error_page(list().body);
  EXPECT_EQ(e.statuscode, "Vali");
  EXPECT_EQ(e.datosrecibidos, "Falta configurar usuario");
}

}  // namespace
}  // namespace ips::test
