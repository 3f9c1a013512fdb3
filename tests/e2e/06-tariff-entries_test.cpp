// The tariff-table editor over HTTP on the demo root: tariff-entry-save (the
// 7/8/9 roads and the whole-record image), tariff-entry-load (the 273-byte
// answer, the edited amount), the tariff screens' checks, the older
// single-entry rewrites and procedure-record-view-old.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "vocabulary/fixed.h"
#include "records/archivo-cups.h"
#include "records/archivo-division.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-usunet.h"
#include "tests/e2e/tariff_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace t = rec::tablas;

// An unknown session and the two forms of file name: kUsunet is the path the tests change,
// kTablasShown the spelling the answers print for the tariff table.
const std::string kUnknownSession = "999999999999999XXXXXXXXXXXXXX";
const std::string kUsunet = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
const std::string kTablasShown = "//DEMO/DATOS/EMPRESA/CONTROL/KQ-TABLA.DAT";

// Puts a file of another record length in place of `name`: every open of it
// fails with "39".
void spoil(const std::string& name) {
  // Leaves an indexed file of 10-byte records with a one-byte key under `name`. Callers take a
  // Saved first, because the real contents are gone after this. The file is closed before the
  // service is called, so that the failure comes from the layout and not from a file still open.
  remove_file(name);
  files::RecordFile f(files::FileSpec{files::Organization::Indexed, 10, {{0, 1, false}}});
  ASSERT_TRUE(f.open(name, files::OpenMode::Output).ok());
  f.close();
}

// ---- tariff-entry-save ------------------------------------------------------------

const std::string kConcept = fit("PRIMERA LINEA", 30) + fit("SEGUNDA LINEA", 30) + fit("TERCERA", 30) + "CUARTA";

// Items 5 to 22 of a full request.
std::vector<std::string> full_items(const std::string& key) {
  // Position i in this list is item i + 5 of the request, since session, company, "01" and the
  // action come first. Tests that change single items count on this: items[3] is the amount.
  return {key,  "CONSULTA PRIORITARIA", "3",  "00000002500000", "PAQ0000001", "R890201", "X",  "012", "5",
          "02", kConcept,               "01", "02",             "03",         "04",      "05", "OPER", "20240315"};
}

// The entry those items make.
std::string full_entry(const std::string& key) {
  // Built field by field from the same values as full_items, so the two must be changed together.
  // The account is not set, as no request item supplies it.
  Entry e(key);
  e.put(t::DESCRIPTAB, "CONSULTA PRIORITARIA").form(3).put(t::MONTO, "00000002500000");
  e.put(t::CODPAQINT, "PAQ0000001").put(t::CODRIPSTAB, "R890201").put(t::MARCATAB, "X").put(t::NUMTAB, "012");
  e.put(t::INCREM, "5").put(t::DIVTAB, "02").put(t::CONC_EXT, kConcept);
  e.put(t::CIFRA1TAB, "01").put(t::CIFRA2TAB, "02").put(t::CIFRA3TAB, "03").put(t::CIFRA4TAB, "04");
  e.put(t::CIFRA5TAB, "05").put(t::OPERTAB, "OPER").put(t::FECHATAB, "20240315");
  return e.bytes();
}

// An entry holding an account and bytes in every stretch that has no field.
std::string filled_entry(const std::string& key) {
  // Serves as the "before" record: the account and the three RESERVADO stretches hold text that no
  // request can send, so anything that survives a modify is easy to see.
  Entry e(key);
  e.put(t::DESCRIPTAB, "ANTERIOR").form(1).put(t::MONTO, "00000000009900").put(t::CTATAB, "41250100001");
  e.put(t::RESERVADO_1, "RESERVADO-1").put(t::RESERVADO_2, "RESERVADO-2").put(t::RESERVADO_3, "RESERVADO-3");
  return e.bytes();
}

class TariffEntrySave : public DemoTest {
 protected:
  // Sends the action as item 4 and the entry's items after it, and returns the answer line.
  // Failures that come as an error page are read by calling the service directly.
  static std::string save(std::string_view action, const std::vector<std::string>& items) {
    std::string d = kSession + "|" + kCompany + "|01|" + std::string(action);
    for (const std::string& i : items) d += "|" + i;
    return body_line(call("tariff-entry-save", d));
  }
};

// Starts from an empty table, so the stored bytes can come from the request alone.
TEST_F(TariffEntrySave, CreateStoresTheRequestAloneWithABlankAccount) {
  tariffs({});
  EXPECT_EQ(save("7", full_items("015890201")), "00|REGISTRO GRABADO");
  EXPECT_EQ(stored_entry("015890201"), full_entry("015890201"));
  // A second create of the key is refused and changes nothing.
  EXPECT_EQ(save("7", {"015890201", "OTRA"}), "99|ERROR");
  EXPECT_EQ(stored_entry("015890201"), full_entry("015890201"));
}

// Unlike service-group-save, where a modify keeps the bytes outside its fields, this one writes a
// whole new record. The result must equal that of a create with the same items.
TEST_F(TariffEntrySave, ModifyReplacesTheStoredEntryWhole) {
  tariffs({filled_entry("015890201")});
  EXPECT_EQ(save("8", full_items("015890201")), "00|REGISTRO MODIFICADO");
  // The account and the stretches without a field do not survive.
  EXPECT_EQ(stored_entry("015890201"), full_entry("015890201"));
}

// Only the key counts for a delete. The second entry, with a neighbouring key, must stay byte for
// byte.
TEST_F(TariffEntrySave, DeleteRemovesTheEntryWhateverTheOtherItems) {
  tariffs({filled_entry("015890201"), filled_entry("015890301")});
  EXPECT_EQ(save("9", {"015890201", "X", "Y"}), "00|REGISTRO BORRADO");
  EXPECT_EQ(stored_entry("015890201"), "");
  EXPECT_EQ(stored_entry("015890301"), filled_entry("015890301"));
}

// Compares the complete list of records, so an entry added under the absent key would be noticed
// as well as a change to the existing one.
TEST_F(TariffEntrySave, ModifyOrDeleteOfAnAbsentKeyIsRefused) {
  tariffs({filled_entry("015890301")});
  for (const char* action : {"8", "9"}) {
    EXPECT_EQ(save(action, full_items("015890201")), "99|ERROR") << action;
    EXPECT_EQ(records_of(tariff_file(), rec::ARCHIVO_TABLAS), std::vector<std::string>{filled_entry("015890301")});
  }
}

// An action other than 7, 8 and 9 goes straight to the write. Each gets a free key: "01589020B"
// for the empty action, then "01589020X" and "015890201".
TEST_F(TariffEntrySave, AnyOtherActionCreatesWithoutTheTest) {
  tariffs({filled_entry("015890301")});
  for (const char* action : {"", "X", "1"}) {
    std::string key = std::string("01589020") + (*action ? action : "B");
    EXPECT_EQ(save(action, full_items(key)), "00|REGISTRO GRABADO") << "[" << action << "]";
    EXPECT_EQ(stored_entry(key), full_entry(key));
  }
  // On an existing key the write fails: "22" with the identifier first.
  ErrorPage e = error_page(call("tariff-entry-save", kSession + "|" + kCompany + "|01| |015890301|NUEVA").body);
  // The page's two texts change places compared with the group service: the identifier stands in
  // datosrecibidos and the file name in programa_id.
  EXPECT_EQ(e.statuscode, "22");
  EXPECT_EQ(e.datosrecibidos, "legacy-edit-form");
  EXPECT_EQ(e.programa_id, kTablasShown);
  EXPECT_EQ(stored_entry("015890301"), filled_entry("015890301"));
}

// Number items are fitted to their width from the right: form "12" keeps "2", "7" becomes "007"
// and an empty item "0". The amount is an exception and is stored as text from the left, so
// "1500000" is not the same as the 14-digit form with leading zeros.
TEST_F(TariffEntrySave, ItemsAreStoredAsSentOrAsWholeNumbers) {
  tariffs({});
  // The amount is stored as the characters sent: "1500000" and 7 blanks.
  std::vector<std::string> items = full_items("015890201");
  items[2] = "12";
  items[3] = "1500000";
  items[7] = "7";
  items[8] = "";
  EXPECT_EQ(save("7", items), "00|REGISTRO GRABADO");
  std::string s = stored_entry("015890201");
  EXPECT_EQ(s.substr(45, 1), "2");
  EXPECT_EQ(s.substr(46, 14), "1500000       ");
  // Two fields side by side: three digits from items[7] at offset 105 and one from items[8] at
  // offset 108.
  EXPECT_EQ(s.substr(105, 4), "0070");

  // A request that ends after item 7: the amount blank, the date zeros.
  EXPECT_EQ(save("7", {"013871121", "RX", "3"}), "00|REGISTRO GRABADO");
  Entry e("013871121");
  e.put(t::DESCRIPTAB, "RX").form(3).put(t::MONTO, "");
  EXPECT_EQ(stored_entry("013871121"), e.bytes());

  // A short key is filled with blanks.
  EXPECT_EQ(save("7", {"IS5"}), "00|REGISTRO GRABADO");
  // Only the presence of the entry is checked here, by its first characters.
  EXPECT_NE(stored_entry("IS5"), "");
}

// The session is checked before the tariff table is opened. With a valid session and no table the
// answer is "35", and the create does not make the file.
TEST_F(TariffEntrySave, ErrorsOfTheFrameAndTheFile) {
  ErrorPage e = error_page(call("tariff-entry-save", kUnknownSession + "|EMPRESA|01|7|015890201").body);
  EXPECT_EQ(e.statuscode, "KQ-2");
  EXPECT_EQ(e.datosrecibidos, "UM");
  EXPECT_EQ(e.programa_id, kUnknownSession);

  remove_file(tariff_file());
  e = error_page(call("tariff-entry-save", kSession + "|EMPRESA|01|7|015890201").body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "legacy-edit-form");
  EXPECT_EQ(e.programa_id, kTablasShown);
  EXPECT_FALSE(files::file_exists(tariff_file()));
  // The table was removed without a Saved, so an empty one is put back by hand.
  tariffs({});
}

// The first call without a configuration makes one and answers "Vali". Its record begins with "0",
// then the 60-character user item, which holds a dot and 59 blanks.
TEST_F(TariffEntrySave, AMissingWebConfigurationIsCreatedWithADot) {
  Saved keep(kUsunet, rec::ARCHIVO_USUNET);
  remove_file(kUsunet);
  ErrorPage e = error_page(call("tariff-entry-save", kSession + "|EMPRESA|01|7|015890201").body);
  EXPECT_EQ(e.statuscode, "Vali");
  EXPECT_EQ(e.datosrecibidos, "Falta configurar usuario");
  EXPECT_EQ(e.programa_id, "Kq");
  std::vector<std::string> created = records_of(kUsunet, rec::ARCHIVO_USUNET);
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(created[0].substr(0, 61), "0." + std::string(59, ' '));
}

// ---- tariff-entry-load ------------------------------------------------------------

class TariffEntryLoad : public DemoTest {
 protected:
  // The key is the fourth item. Trailing blanks of the answer need care: tests that measure the
  // full length give the entry a date, so that the line does not end in blanks.
  static std::string load(std::string_view key) {
    return body_line(call("tariff-entry-load", datosh({kSession, kCompany, "01", key, "0000"})));
  }
};

// The answer has fixed offsets, so its length is checked before its text: one field of the wrong
// width would shift everything behind it. Number fields are cleaned as they are answered: the
// stored "01B" shows as "012" and "1A" as "11", from the low four bits of the last character.
TEST_F(TariffEntryLoad, AnswersTheEntryAtItsOffsets) {
  Entry e("015890201");
  // The last two digits of the amount are decimals: "00000000123450" is answered as 1234.50,
  // right-aligned in 16 characters.
  e.put(t::DESCRIPTAB, "CONSULTA").form(3).put(t::MONTO, "00000000123450").put(t::CTATAB, "41250100001");
  e.put(t::CODPAQINT, "PAQ1").put(t::CODRIPSTAB, "R1").put(t::MARCATAB, "M").put(t::NUMTAB, "01B");
  e.put(t::INCREM, "9").put(t::DIVTAB, "02").put(t::CONC_EXT, "EXTENDIDO").put(t::CIFRA1TAB, "1A");
  e.put(t::CIFRA5TAB, "05").put(t::OPERTAB, "OPER").put(t::FECHATAB, "20240315");
  tariffs({e.bytes()});
  std::string want = "00|" + fit("015890201", 15) + "|" + fit("CONSULTA", 30) + "|3|         1234.50|" + fit("PAQ1", 10) +
                     "|" + fit("R1", 11) + "|M|012|9|02|" + fit("CONSULTA EXTERNA", 20) + "|" + fit("EXTENDIDO", 120) +
                     "|11|00|00|00|05|OPER|20240315";
  ASSERT_EQ(want.size(), 273u);
  EXPECT_EQ(load("015890201"), want);
  // A longer key item is cut at 15 characters.
  EXPECT_EQ(load("015890201      XYZ"), want);
}

// The number fields come from blanks, not zeros. Only their last character is forced to a digit,
// so three blanks are answered as "  0" and two as " 0". The expected line stops at the bar before
// the date, whose blanks are not part of it.
TEST_F(TariffEntryLoad, AnAbsentEntryAnswersItsKeyAndBlanks) {
  tariffs({Entry("015890201").bytes()});
  std::string want = "01|" + fit("015890301", 15) + "|" + std::string(30, ' ') + "|0|" + std::string(16, ' ') + "|" +
                     std::string(10, ' ') + "|" + std::string(11, ' ') + "| |  0|0|  |" + std::string(20, ' ') + "|" +
                     std::string(120, ' ') + "| 0| 0| 0| 0| 0|    |";
  EXPECT_EQ(load("015890301"), rtrim(want));
  // The answer after a found one carries nothing of it.
  EXPECT_EQ(load("015890201").substr(0, 2), "00");
  // Asks for the absent key once more after a found one, so that values left from the earlier
  // answer would show.
  EXPECT_EQ(load("015890301"), rtrim(want));
}

// Leading zeros are blanked and zero itself is 16 blanks. The hard case is the amount stored as
// sent, "1500000" and seven blanks: it is edited by position, so the digits stay on the left, the
// point falls among the blanks, and only the last blank becomes 0.
TEST_F(TariffEntryLoad, TheAmountIsEditedInSixteenCharacters) {
  struct Amount {
    const char* stored;
    const char* shown;
  };
  const Amount cases[] = {{"00000000123450", "         1234.50"}, {"00000000000700", "            7.00"},
                          {"00000000000005", "             .05"}, {"00000000000000", "                "},
                          {"99999999999999", " 999999999999.99"}, {"0000000012345u", "         1234.55"},
                          {"1500000       ", " 1500000     . 0"}, {"              ", "                "}};
  for (const Amount& a : cases) {
    // The date is set only to keep the line at 273 characters; with a blank date it would end
    // earlier and the length check would fail.
    tariffs({Entry("015890201").put(t::MONTO, a.stored).put(t::FECHATAB, "20240101").bytes()});
    std::string answer = load("015890201");
    ASSERT_EQ(answer.size(), 273u) << a.stored;
    // The amount starts at offset 52, after status 2, key 15, description 30 and form 1, each
    // followed by a bar.
    EXPECT_EQ(answer.substr(52, 16), a.shown) << "[" << a.stored << "]";
  }
}

// Offset 100 holds the division code, a bar and the 20-character name. With no record for "77" the
// code itself stands in place of the name.
TEST_F(TariffEntryLoad, ADivisionNotOnFileAnswersItsCode) {
  tariffs({Entry("015890201").put(t::DIVTAB, "77").put(t::FECHATAB, "20240101").bytes()});
  EXPECT_EQ(load("015890201").substr(100, 23), "77|" + fit("77", 20));
}

// Each failure names a different source: the load identifier for the division and tariff files,
// and the tariff screens' identifier for the web configuration.
TEST_F(TariffEntryLoad, FileErrorsNameTheEndpointFirst) {
  tariffs({});
  std::string divisions = demo::Writer::company(rec::ARCHIVO_DIVISION.default_name);
  {
    Saved keep(divisions, rec::ARCHIVO_DIVISION);
    remove_file(divisions);
    // The tariff table is empty here, so there is no entry whose division could be looked up. The
    // answer is still "35": the division file must exist whatever the key.
    ErrorPage e = error_page(call("tariff-entry-load", datosh({kSession, kCompany, "01", "015890201"})).body);
    EXPECT_EQ(e.statuscode, "35");
    EXPECT_EQ(e.datosrecibidos, "legacy-load-form");
    EXPECT_EQ(e.programa_id, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-DIVIS.DAT");
  }
  remove_file(tariff_file());
  ErrorPage e = error_page(call("tariff-entry-load", datosh({kSession, kCompany, "01", "015890201"})).body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "legacy-load-form");
  EXPECT_EQ(e.programa_id, kTablasShown);
  tariffs({});

  // The web configuration's failures name its description and the tariff
  // screens' identifier.
  {
    Saved keep(kUsunet, rec::ARCHIVO_USUNET);
    // The configuration is present but does not open, which gives "39". A missing one would be
    // another case, answered with a message about the user.
    spoil(kUsunet);
    e = error_page(call("tariff-entry-load", datosh({kSession, kCompany, "01", "015890201"})).body);
    EXPECT_EQ(e.statuscode, "39");
    EXPECT_EQ(e.datosrecibidos, "ARCHIVO-USUNET");
    EXPECT_EQ(e.programa_id, "legacy-tariff-form");
  }
  e = error_page(call("tariff-entry-load", datosh({kUnknownSession, kCompany, "01", "015890201"})).body);
  EXPECT_EQ(e.statuscode, "KQ-2");
  EXPECT_EQ(e.datosrecibidos, "UM");
}

// ---- the checks of the tariff screens ----------------------------------------------

class TariffChecks : public DemoTest {
 protected:
  // Sends the same five items to whichever check is named, with the code as the fourth. The
  // company can be changed to show whether a check depends on it.
  static std::string check(const std::string& module, std::string_view code, std::string_view company = kCompany) {
    return body_line(call(module, datosh({kSession, company, "01", code, "0000"})));
  }
};

// The code is cut or filled to two characters and compared with the start of the keys. "01XYZ"
// therefore counts as "01", "0" becomes "0 " and matches nothing, and "is" is not "IS". Both
// builds read the same table but answer in different forms: "08|" in the one is "01|02|" in the
// other.
TEST_F(TariffChecks, CopyCheckTellsWhetherATariffHasEntries) {
  tariffs({Entry("013871121").bytes(), Entry("015890201").bytes(), Entry("IS5890201").bytes()});
  struct Case {
    const char* code;
    const char* current;
    const char* legacy;
  };
  const Case cases[] = {{"01", "00|", "00|01|"}, {"IS", "00|", "00|IS|"}, {"02", "08|", "01|02|"},
                        {"is", "08|", "01|is|"}, {"0", "08|", "01|0 |"},  {"01XYZ", "00|", "00|01|"}};
  for (const Case& c : cases) {
    EXPECT_EQ(check("tariff-table-copy-check", c.code), c.current) << c.code;
    EXPECT_EQ(check("tariff-export-check-legacy", c.code), c.legacy) << c.code;
  }

  ErrorPage e = error_page(call("tariff-export-check-legacy", datosh({kUnknownSession, kCompany, "01", "01"})).body);
  EXPECT_EQ(e.statuscode, "KQ-2");
  EXPECT_EQ(e.datosrecibidos, "Sesion no valida!");
  e = error_page(call("tariff-table-copy-check", datosh({kUnknownSession, kCompany, "01", "01"})).body);
  EXPECT_EQ(e.datosrecibidos, "UM");

  remove_file(tariff_file());
  e = error_page(call("tariff-table-copy-check", datosh({kSession, kCompany, "01", "01"})).body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "tariff-table-copy-check");
  EXPECT_EQ(e.programa_id, kTablasShown);
  // A check only reads, so it must not create the table it failed to open.
  EXPECT_FALSE(files::file_exists(tariff_file()));
  tariffs({});
}

// The code is held in 12 characters: "902210", six blanks and "XYZ" loses the tail and is found. A
// leading blank is kept, so " 902210" is another key and is absent. An absent code answers 80
// blanks and type 0.
TEST_F(TariffChecks, ProcedureCheckAnswersDescriptionAndType) {
  EXPECT_EQ(check("tariff-entry-procedure-check", "902210"), "00|" + fit("HEMOGRAMA IV", 80) + "|2|");
  EXPECT_EQ(check("tariff-entry-procedure-check", "902210      XYZ"), "00|" + fit("HEMOGRAMA IV", 80) + "|2|");
  EXPECT_EQ(check("tariff-entry-procedure-check", "999999"), "01|" + std::string(80, ' ') + "|0|");
  EXPECT_EQ(check("tariff-entry-procedure-check", " 902210"), "01|" + std::string(80, ' ') + "|0|");
  // The catalogue lies under the data root: the company plays no part.
  EXPECT_EQ(check("tariff-entry-procedure-check", "902210", "OTRA"), "00|" + fit("HEMOGRAMA IV", 80) + "|2|");

  std::string catalogue = demo::Writer::data(rec::ARCHIVO_CUPS.default_name);
  Saved keep(catalogue, rec::ARCHIVO_CUPS);
  remove_file(catalogue);
  ErrorPage e = error_page(call("tariff-entry-procedure-check", datosh({kSession, kCompany, "01", "902210"})).body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "tariff-entry-procedure-check");
  EXPECT_EQ(e.programa_id, "//DEMO/DATOS/PROG/DATOS/KQ-ARCHCUPS.DAT");
}

// A group code has two characters, so "905" is read as "90" and found, while "9" becomes "9 " and
// is not. Unlike the procedure check, this one depends on the company directory.
TEST_F(TariffChecks, GroupCheckReadsTheCompanysGroups) {
  EXPECT_EQ(check("tariff-entry-group-check", "90"), "00|" + fit("LABORATORIO CLINICO", 30) + "|");
  EXPECT_EQ(check("tariff-entry-group-check", "9"), "01|" + std::string(30, ' ') + "|");
  EXPECT_EQ(check("tariff-entry-group-check", "905"), "00|" + fit("LABORATORIO CLINICO", 30) + "|");
  EXPECT_EQ(check("tariff-entry-group-check", "99"), "01|" + std::string(30, ' ') + "|");
  // Another company's folder holds no groups: its file is missing.
  ErrorPage e = error_page(call("tariff-entry-group-check", datosh({kSession, "OTRA", "01", "90"})).body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "tariff-entry-group-check");
  EXPECT_EQ(e.programa_id, "//DEMO/DATOS/OTRA/CONTROL/KQ-GRUPOSER.DAT");
  // A blank company directory: two backslashes before the folder.
  e = error_page(call("tariff-entry-group-check", datosh({kSession, "", "01", "90"})).body);
  // The empty company item stays in the path as an empty folder name, hence the two slashes before
  // CONTROL.
  EXPECT_EQ(e.programa_id, "//DEMO/DATOS//CONTROL/KQ-GRUPOSER.DAT");

  Saved keep(kUsunet, rec::ARCHIVO_USUNET);
  spoil(kUsunet);
  e = error_page(call("tariff-entry-group-check", datosh({kSession, kCompany, "01", "90"})).body);
  EXPECT_EQ(e.statuscode, "39");
  EXPECT_EQ(e.datosrecibidos, "ARCHIVO-USUNET");
  // The same damaged configuration is reported under the endpoint's own name here, where
  // tariff-entry-load gives the screens' identifier.
  EXPECT_EQ(e.programa_id, "tariff-entry-group-check");
}

// ---- tariff-table-update-old and -older -------------------------------------------

class TariffUpdateOld : public DemoTest {
 protected:
  // Items 4 to 7 are the tariff, "1", the procedure code and the percentage. Tariff and code
  // together make the entry's key: "01" and "3871121" name "013871121".
  static Response update(const std::string& module, std::string_view tariff, std::string_view code,
                         std::string_view percent, std::string_view company = kCompany) {
    return call(module, datosh({kSession, company, "01", tariff, "1", code, percent}));
  }
};

// "0500" is a raise of 5.00 percent: 12345.00 becomes 12962.25 before rounding. Tariff "01" stores
// 13000.00 and "IS" 12960.00. Lower-case "is" is rounded like "01", so the special rule depends on
// the exact letters.
TEST_F(TariffUpdateOld, RaisesTheNamedEntryOfFormThree) {
  const std::string correcto = "00|" + fit("CORRECTO", 25) + "|";
  for (const char* module : {"tariff-table-update-old", "tariff-table-update-older"}) {
    // The table is written anew for each module; otherwise the second one would raise amounts that
    // the first had already raised.
    tariffs({Entry("013871121").form(3).put(t::MONTO, "00000001234500").bytes(),
             Entry("015890201").form(1).put(t::MONTO, "00000001234500").bytes(),
             Entry("IS5890201").form(3).put(t::MONTO, "00000001234500").bytes(),
             Entry("is5890201").form(3).put(t::MONTO, "00000001234500").bytes()});
    std::string before = stored_entry("013871121");
    EXPECT_EQ(body_line(update(module, "01", "3871121", "0500")), correcto) << module;
    std::string after = stored_entry("013871121");
    EXPECT_EQ(after.substr(46, 14), "00000001300000") << module;
    // Joins the bytes before and after the amount, offsets 46 to 59, to show that nothing else in
    // the entry has changed.
    EXPECT_EQ(after.substr(0, 46) + after.substr(60), before.substr(0, 46) + before.substr(60)) << module;
    // Pesos ending in 0 or 5 for "IS" alone.
    EXPECT_EQ(body_line(update(module, "IS", "5890201", "0500")), correcto);
    EXPECT_EQ(stored_entry("IS5890201").substr(46, 14), "00000001296000");
    EXPECT_EQ(body_line(update(module, "is", "5890201", "0500")), correcto);
    EXPECT_EQ(stored_entry("is5890201").substr(46, 14), "00000001300000");
    // Another form, or a key not on file: nothing is written.
    EXPECT_EQ(body_line(update(module, "01", "5890201", "0500")), correcto);
    // The answer is "CORRECTO" even when nothing was raised, so only the file shows whether an
    // entry was changed. This one has form 1 and keeps its amount.
    EXPECT_EQ(stored_entry("015890201").substr(46, 14), "00000001234500");
    EXPECT_EQ(body_line(update(module, "01", "5999999", "0500")), correcto);
    EXPECT_EQ(stored_entry("015999999"), "");
  }
}

// The two builds do the same work but differ in their error texts: "KQ-2" and "Vali" from -old are
// "KQ" and "Va" from -older, and the file names differ in their slashes. Each answer is therefore
// checked separately.
TEST_F(TariffUpdateOld, EachBuildAnswersErrorsInItsOwnForm) {
  ErrorPage e = error_page(call("tariff-table-update-old", datosh({kUnknownSession, kCompany, "01", "01"})).body);
  EXPECT_EQ(e.statuscode, "KQ-2");
  // The rejected session comes first and the message second, so the two texts stand the other way
  // round from the missing-configuration answer further down.
  EXPECT_EQ(e.datosrecibidos, kUnknownSession);
  EXPECT_EQ(e.programa_id, "Sesion no valida!");
  e = error_page(call("tariff-table-update-older", datosh({kUnknownSession, kCompany, "01", "01"})).body);
  EXPECT_EQ(e.statuscode, "KQ");
  EXPECT_EQ(e.datosrecibidos, kUnknownSession);
  EXPECT_EQ(e.programa_id, "Sesion no valida!");

  // A missing file: -old turns the name's backslashes, -older sends it as it
  // stands.
  e = error_page(update("tariff-table-update-old", "01", "3871121", "0500", "OTRA").body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/OTRA/CONTROL/KQ-TABLA.DAT");
  // Both modules give "tariff-table-update-older" as the program, so this text cannot tell which
  // of them answered.
  EXPECT_EQ(e.programa_id, "tariff-table-update-older");
  e = error_page(update("tariff-table-update-older", "01", "3871121", "0500", "OTRA").body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "\\\\DEMO\\DATOS\\OTRA\\CONTROL\\KQ-TABLA.DAT");
  EXPECT_EQ(e.programa_id, "tariff-table-update-older");
  // -older holds the name in 60 characters: a long company directory leaves
  // no room for the file's own name.
  const std::string longer = "EMPRESA-DE-NOMBRE-MUY-LARGO-30";
  e = error_page(update("tariff-table-update-older", "01", "3871121", "0500", longer).body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "\\\\DEMO\\DATOS\\" + longer);
  e = error_page(update("tariff-table-update-old", "01", "3871121", "0500", longer).body);
  // The same directory through -old gives the complete name, with the control folder and the file.
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/" + longer + "/CONTROL/KQ-TABLA.DAT");

  // A blank user item of the web configuration.
  Saved keep(kUsunet, rec::ARCHIVO_USUNET);
  std::vector<std::string> config = records_of(kUsunet, rec::ARCHIVO_USUNET);
  ASSERT_EQ(config.size(), 1u);
  // Blanks the 60-character user item at offset 1 and leaves the rest of the record as read. The
  // configuration is changed last because every later update in this test would fail on it.
  config[0].replace(1, 60, std::string(60, ' '));
  write_records(kUsunet, rec::ARCHIVO_USUNET, config);
  e = error_page(update("tariff-table-update-old", "01", "3871121", "0500").body);
  EXPECT_EQ(e.statuscode, "Vali");
  EXPECT_EQ(e.datosrecibidos, "Falta configurar usuario");
  EXPECT_EQ(e.programa_id, "Kq");
  e = error_page(update("tariff-table-update-older", "01", "3871121", "0500").body);
  EXPECT_EQ(e.statuscode, "Va");
  EXPECT_EQ(e.datosrecibidos, "Falta configurar usuario");
  EXPECT_EQ(e.programa_id, "Kq");
}

// ---- procedure-record-view-old ------------------------------------------------------

class ProcedureRecordViewOld : public DemoTest {
 protected:
  static Response view(std::string_view code) {
    return call("procedure-record-view-old", datosh({kSession, kCompany, "01", code}));
  }
};

// The text is examined before it is parsed, because parsing would hide the uneven spacing: two
// blanks between the account objects, one before the closing bracket and one after some colons.
TEST_F(ProcedureRecordViewOld, AnswersTheRecordAloneAsOneObject) {
  Response r = view("902210");
  std::vector<std::string> lines = lines_of(body_line(r));
  ASSERT_EQ(lines.size(), 1u) << r.body;
  const std::string& l = lines[0];
  // rfind with position 0 can only match at the very start, so this tests how the line begins.
  EXPECT_EQ(l.rfind("{\"LLAVE\":\"902210      \",\"DESCRIP\":\"HEMOGRAMA IV", 0), 0u) << l;
  EXPECT_NE(l.find("\"LLAVE_ALT\":[\"2        \",\"HEMOG\"],\"CTA_CONTAB\":[{\"MAY_CUP\":\"4125\""), std::string::npos);
  EXPECT_NE(l.find("},  {\"MAY_CUP\":\"4312\""), std::string::npos);
  EXPECT_NE(l.find("\"AUXIL_CUP\":\"00050\"} ],\"DIV1\""), std::string::npos);
  EXPECT_NE(l.find("\"OPER_MOD\": \"    \",\"FECHA_MOD\": \"00000000\",\"HORA_MOD\": \"    \",\"ESTADO\": \"00\"}"),
            std::string::npos);
  json p = json::parse(l);
  EXPECT_EQ(p["DESCRIP"], fit("HEMOGRAMA IV", 100));
  ASSERT_EQ(p["CTA_CONTAB"].size(), 3u);
  // The third account is given both whole and in parts; its last five digits are the "00050" found
  // above as AUXIL_CUP.
  EXPECT_EQ(p["CTA_CONTAB"][2]["CTA_CONTAB_CUP"], "48050400050");
  EXPECT_EQ(p["COPAGO"], "1");
  EXPECT_EQ(p["MED_100"], " ");
  EXPECT_EQ(p["NIT_OTR"], "0800130907");
  EXPECT_EQ(p["PORC_OTR"], "1250 ");
  EXPECT_EQ(p["ESTADO"], "00");
  // This view answers the procedure record alone, so the name of a division, which is kept in
  // another file, must not appear.
  EXPECT_FALSE(p.contains("DESCRIP_DIV1"));
}

// Stores a record with few fields set to see what the view fills in: a blank type is answered as
// "1" and an unset COPAGO as "3".
TEST_F(ProcedureRecordViewOld, DefaultsAndTheDescriptionsOwnQuotes) {
  std::string catalogue = demo::Writer::data(rec::ARCHIVO_CUPS.default_name);
  Saved keep(catalogue, rec::ARCHIVO_CUPS);
  Record r(rec::ARCHIVO_CUPS);
  r.initialize();
  r.put(rec::cups::LLAVE, "990001");
  r.put(rec::cups::DESCRIP, "PROTESIS 3\" *ESPECIAL*");
  r.put(rec::cups::TIPO_CUPS, " ");
  r.put(rec::cups::ABREVE, "A*B");
  put_record(catalogue, rec::ARCHIVO_CUPS, std::string(r.bytes()));
  json p = json::parse(body_line(view("990001")));
  // The quote and both asterisks become blanks, one for one, so the quote, the space and the first
  // asterisk leave three blanks before ESPECIAL. The short name is not treated this way: "A*B"
  // keeps its asterisk.
  EXPECT_EQ(p["DESCRIP"], fit("PROTESIS 3   ESPECIAL", 100));
  EXPECT_EQ(p["LLAVE_ALT"], (json{"1        ", "A*B  "}));
  EXPECT_EQ(p["COPAGO"], "3");
}

// An existing procedure is viewed first, so that any field left from it would show in the answer
// for the absent code.
TEST_F(ProcedureRecordViewOld, AnAbsentCodeAnswersItsKeyAndBlanks) {
  view("902210");
  json p = json::parse(body_line(view("999999")));
  EXPECT_EQ(p["LLAVE"], "999999      ");
  // An absent code is no error page: the object keeps its full shape, with the key asked for,
  // blanks in the fields and "01" as ESTADO.
  EXPECT_EQ(p["ESTADO"], "01");
  EXPECT_EQ(p["DESCRIP"], std::string(100, ' '));
  EXPECT_EQ(p["LLAVE_ALT"], (json{std::string(9, ' '), std::string(5, ' ')}));
  EXPECT_EQ(p["CTA_CONTAB"][0]["CTA_CONTAB_CUP"], std::string(11, ' '));
  // COPAGO is blank here and not "3": that default applies to a record that was found.
  EXPECT_EQ(p["COPAGO"], " ");
  EXPECT_EQ(p["NIT_OTR"], std::string(10, ' '));

  ErrorPage e = error_page(call("procedure-record-view-old", datosh({kUnknownSession, kCompany, "01", "902210"})).body);
  EXPECT_EQ(e.statuscode, "KQ");
  EXPECT_EQ(e.datosrecibidos, kUnknownSession);
  EXPECT_EQ(e.programa_id, "Sesion no valida!");
}

}  // namespace
}  // namespace ips::test
