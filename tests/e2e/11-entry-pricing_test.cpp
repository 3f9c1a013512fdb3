// voucher-entry-support, option "8", over HTTP on the demo root: the tariff
// entry and procedure of a service line, and its checks against the
// patient's sex and age, the invoice's care level and the rules of the
// companies named by the settings.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "vocabulary/fixed.h"
#include "records/archivo-cups.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-tablas.h"
#include "tests/e2e/entry_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace c = rec::cups;

// Stores a patient, an invoice header, a tariff entry and a procedure in the demo files, then asks
// for the price of one service line and checks the line or the refusal. SetUp writes the first
// three but no procedure, so a test must call put_procedure before it can expect a line. The tests
// then change one record or item at a time. ServicePriceCompanies repeats this with settings that
// name the demo company, which turns on rules that stay off in ServicePrice.
const std::string kCups = demo::Writer::data(rec::ARCHIVO_CUPS.default_name);
const std::string kTables = demo::Writer::company(rec::ARCHIVO_TABLAS.default_name);
const std::string kPatients = demo::Writer::company(rec::ARCHIVO_PACIENTES.default_name);
const std::string kHeaders = demo::Writer::company(rec::ARCHIVO_NUMERACION.default_name);

// The defaults describe a procedure that passes the sex, age and level checks, so a case names
// only what it changes. Designated initializers must follow the declaration order, so moving a
// member can break the cases below.
struct Procedure {
  const char* code = "991001";
  const char* sex = " ";
  const char* min = "000";  // as stored: signed zoned
  const char* max = "000";
  const char* unit = "A";
  const char* level = "1";
  const char* cis = "N";
  const char* name = "PROCEDIMIENTO DE PRUEBA";
};

void put_procedure(const Procedure& p) {
  Record r(rec::ARCHIVO_CUPS);
  r.initialize();
  r.put(c::LLAVE, p.code);
  r.put(c::DESCRIP, p.name);
  r.put(c::SEXO, p.sex);
  r.put(c::EDAD_MIN, p.min);
  r.put(c::EDAD_MAX, p.max);
  r.put(c::UND_EDAD, p.unit);
  r.put(c::NIVEL, p.level);
  r.put(c::CIS, p.cis);
  // The two divisions get different values so that an answer with them swapped would fail.
  r.put(c::DIV2, "D2");
  r.put(c::DIV1, "D1");
  r.put(c::DIAGN, "S");
  r.put(c::COPAGO, "2");
  // Tests store the same code repeatedly and count on the new record replacing the old one.
  put_record(kCups, rec::ARCHIVO_CUPS, r.bytes());
}

// The key is the three-character tariff type followed by the service code, for example "ZZ1" and
// "991001". The amount is given as the 14 stored characters with two implied decimals, so a test
// can also supply a signed last character.
void put_entry(std::string_view key, std::string_view name, std::string_view amount) {
  Record r(rec::ARCHIVO_TABLAS);
  r.initialize();
  r.put(rec::tablas::LLAVE, key);
  r.put(rec::tablas::DESCRIPTAB, name);
  r.put(rec::tablas::MONTO, amount);
  r.set(rec::tablas::FORMA_LIQ, 3);
  r.put(rec::tablas::CODPAQINT, "PAQ0000001");
  r.set(rec::tablas::INCREM, 1);
  put_record(kTables, rec::ARCHIVO_TABLAS, r.bytes());
}

void put_header(std::string_view key, std::string_view level, std::string_view cis) {
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(rec::numeracion::LLAVE, key);
  h.put(rec::numeracion::NIVELCUPS_NUM, level);
  h.put(rec::numeracion::CIS_NUM, cis);
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes());
}

class ServicePrice : public EntryTest {
 protected:
  void SetUp() override {
    EntryTest::SetUp();
    Record p(rec::ARCHIVO_PACIENTES);
    p.initialize();
    p.put(rec::pacientes::COD, "PACIENTE-PRUEBA");
    p.put(rec::pacientes::SEXO, "F");
    put_record(kPatients, rec::ARCHIVO_PACIENTES, p.bytes());
    // The mark "S" together with the default procedure's "N" would be refused with "5L" for a
    // company listed under cis-companies. Here the pair passes, which shows that the rule is off
    // without that setting.
    put_header("T000001", "1", "S");
    put_entry("ZZ1991001", "PROCEDIMIENTO TARIFADO", "00000001234567");
  }
  // Returns the items rather than the response, so a test can override one with a further set. The
  // program finds the tariff entry by joining item 14 to item 10. An age is a unit letter and
  // three digits: "A030" is thirty years.
  static EntryItems line(std::string_view code = "991001", std::string_view age = "A030",
                         std::string_view invoice = "T000001") {
    return EntryItems("8").set(10, code).set(11, "PACIENTE-PRUEBA").set(12, age).set(13, invoice).set(14, "ZZ1");
  }
};

TEST_F(ServicePrice, TheEntryAndTheProcedureAsOneObject) {
  put_procedure({});
  Response r = entry(line());
  std::vector<std::string> lines = lines_of(r.body);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].size(), 495u);
  json j = parsed(r);
  EXPECT_EQ(s(j["DESCRIPCION"]), fit("PROCEDIMIENTO TARIFADO", 30));
  // The service code is split: "99" is the group here, and the remaining "1001" comes back as
  // CDSER.
  EXPECT_EQ(s(j["GRSER"]), "99");
  EXPECT_EQ(s(j["MONTO"]), "       12345.67");
  EXPECT_EQ(s(j["FORMALIQ"]) + s(j["INCREMEN"]), "31");
  // In order: level "1", CIS "N", OCULTAR "P", a blank sex and age unit "A".
  EXPECT_EQ(s(j["NIVEL"]) + s(j["CIS"]) + s(j["OCULTAR"]) + s(j["SEXO"]) + s(j["UNIDADEDAD"]), "1NP A");
  EXPECT_EQ(s(j["EDADMIN"]) + s(j["EDADMAX"]), "000000");
  EXPECT_EQ(s(j["CODTAB"]), "ZZ ");
  EXPECT_EQ(s(j["CDSER"]), fit("1001", 10));
  EXPECT_EQ(s(j["LLAVETIPO"]), "ZZ1");
  EXPECT_EQ(s(j["CODPAQINT"]), "PAQ0000001");
  EXPECT_EQ(s(j["DATOSSEP"]), std::string(12, ' '));
  EXPECT_EQ(s(j["DIV2"]) + s(j["DIVISION"]) + s(j["DIAGN"]) + s(j["COPAGOMOD"]), "D2D1S2");
  EXPECT_EQ(s(j["DESCRIPCUP"]), fit("PROCEDIMIENTO DE PRUEBA", 80));
  EXPECT_EQ(s(j["CODSER"]), " " + fit("991001", 12));

  // Amounts are shown without sign or leading zero, and zero as blanks. "0000000000000U" ends in
  // -5 and gives .05; "0000000012345P" ends in a negative 0, so its digits 123450 give 1234.50.
  for (auto [stored, shown] :
       {std::pair{"00000000000050", "            .50"}, std::pair{"00000000000000", ""},
        std::pair{"0000000000000U", "            .05"}, std::pair{"0000000012345P", "        1234.50"}}) {
    put_entry("ZZ1991001", "PROCEDIMIENTO TARIFADO", stored);
    EXPECT_EQ(s(parsed(entry(line()))["MONTO"]), fit(shown, 15)) << stored;
  }
}

TEST_F(ServicePrice, TheRecordsItNeedsAndTheirRefusals) {
  put_procedure({});
  expect_kq1(entry(line("991001", "A030", "T000999")), "01");  // no invoice
  expect_kq1(entry(line().set(11, "OTRO-PACIENTE")), "01");
  expect_kq1(entry(line().set(14, "ZZ2")), "01");  // no tariff entry
  put_entry("ZZ1991002", "*ENTRADA RETIRADA", "00000000100000");
  // The procedure is stored as well, so that "7R" can only come from the asterisk in the tariff
  // entry's name and not from a missing procedure.
  put_procedure({.code = "991002"});
  Response r = entry(line("991002"));
  expect_kq1(r, "7R");
  put_entry("ZZ1991003", "ENTRADA SIN PROCEDIMIENTO", "00000000100000");
  // The tariff entry exists but its procedure does not, which has its own code, "9R", apart from
  // the "01" of a missing entry.
  expect_kq1(entry(line("991003")), "9R");
  // An invoice key that begins with "C" or "E" is not looked up.
  EXPECT_EQ(s(parsed(entry(line("991001", "A030", "E999999")))["GRSER"]), "99");
  EXPECT_EQ(s(parsed(entry(line("991001", "A030", "C999999")))["GRSER"]), "99");
}

TEST_F(ServicePrice, ThePatientsSexAgeAndTheInvoicesLevel) {
  struct Case {
    Procedure p;
    const char* age;
    const char* invoice_level;  // nullptr: an "E" invoice, not read
    const char* answer;         // "00" or the refusal
  };
  // The age rows fit a comparison by unit first, with the numbers compared only when the units are
  // equal. Against a minimum, a smaller unit fails (D080 under 003 months) and a larger one
  // passes. Against a maximum it is the reverse: M070 passes 005 years, and A001 fails 012 months
  // although both are one year. Both limits are inclusive, as A018 and A005 show.
  const Case cases[] = {
      {{.sex = "F"}, "A030", "1", "00"},
      {{.sex = "M"}, "A030", "1", "74"},
      {{.min = "018", .unit = "A"}, "A017", "1", "74"},
      {{.min = "018", .unit = "A"}, "A018", "1", "00"},
      {{.min = "001", .unit = "A"}, "M011", "1", "74"},
      {{.min = "003", .unit = "M"}, "D080", "1", "74"},
      {{.min = "010", .unit = "D"}, "M001", "1", "00"},
      {{.min = "003", .unit = "M"}, "A001", "1", "00"},
      {{.max = "012", .unit = "M"}, "A001", "1", "74"},
      {{.max = "028", .unit = "D"}, "M001", "1", "74"},
      {{.max = "005", .unit = "A"}, "M070", "1", "00"},
      {{.max = "005", .unit = "A"}, "A005", "1", "00"},
      {{.max = "005", .unit = "A"}, "A006", "1", "74"},
      {{.min = "000", .max = "000", .unit = "D"}, "A099", "1", "00"},  // no limits
      {{.min = "00Q", .max = "00Q", .unit = "A"}, "A099", "1", "00"},  // -1: no limits either
      {{.level = "2"}, "A030", "1", "8J"},
      {{.level = "2"}, "A030", "*", "00"},
      {{.level = "2"}, "A030", " ", "00"},
      {{.level = "2"}, "A030", nullptr, "00"},
      {{.level = "1"}, "A030", "1", "00"},
  };
  for (const Case& c : cases) {
    put_procedure(c.p);
    std::string invoice = "T000001";
    if (c.invoice_level) {
      // Only a numeric invoice level limits the procedure: level 2 is refused against 1, but
      // passes against "*", a blank, or an invoice that is not read.
      put_header(invoice, c.invoice_level, "S");
    } else {
      invoice = "E000001";
    }
    Response r = entry(line("991001", c.age, invoice));
    std::string where = std::string("sex ") + c.p.sex + " min " + c.p.min + " max " + c.p.max + " " + c.p.unit +
                        " level " + c.p.level + " age " + c.age;
    // "00" is only this table's word for an accepted line; the program's answer is then the line
    // itself.
    if (std::string_view(c.answer) == "00") {
      EXPECT_EQ(s(parsed(r)["DESCRIPCUP"]), fit("PROCEDIMIENTO DE PRUEBA", 80)) << where;
    } else {
      ErrorPage e = error_page(r.body);
      EXPECT_EQ(e.statuscode, "KQ-1") << where;
      EXPECT_EQ(e.datosrecibidos, c.answer) << where;
    }
  }
}

TEST_F(ServicePrice, TheSixCharacterProcedureUnlessAFullCodeGroup) {
  put_procedure({.code = "991001", .name = "EL CODIGO DE SEIS"});
  put_procedure({.code = "991001AB", .name = "EL CODIGO ENTERO"});
  // The tariff entry is looked up with all eight characters, even where the procedure is looked up
  // with six. Both procedures exist, so the name in the answer tells which key was used.
  put_entry("ZZ1991001AB", "ENTRADA DEL CODIGO ENTERO", "00000000100000");
  EXPECT_EQ(s(parsed(entry(line("991001AB")))["DESCRIPCUP"]), fit("EL CODIGO DE SEIS", 80));
  // A service group of the setting looks the whole code up.
  put_procedure({.code = "XX1001AB", .name = "GRUPO DE CODIGO ENTERO"});
  put_entry("ZZ1XX1001AB", "ENTRADA DEL GRUPO XX", "00000000100000");
  EXPECT_EQ(s(parsed(entry(line("XX1001AB")))["DESCRIPCUP"]), fit("GRUPO DE CODIGO ENTERO", 80));
  put_entry("ZZ1XX1002AB", "SIN PROCEDIMIENTO ENTERO", "00000000100000");
  put_procedure({.code = "XX1002", .name = "SOLO EL DE SEIS"});
  // For such a group there is no second attempt with six characters: XX1002 exists, yet XX1002AB
  // is refused.
  expect_kq1(entry(line("XX1002AB")), "9R");
}

// The companies of the settings: the demo company's tax number is 900123456.
class ServicePriceCompanies : public ServicePrice {
 public:
  // GoogleTest calls this once before the suite's first test, and it hides a function of the same
  // name in a base class. The demo thus runs with these settings for the whole suite.
  static void SetUpTestSuite() {
    // The blank after the comma is deliberate input: the demo company stands second in this list
    // and must still be recognised. The service groups name only "YY", so a whole-code lookup of
    // group 99 can only come from the company rule.
    start_demo({.settings = {{"full-code-companies", "800000001, 900123456"},
                             {"hidden-procedure-companies", "900123456"},
                             {"cis-companies", "900123456,811111111"},
                             {"full-code-service-groups", "YY"}}});
  }
};

TEST_F(ServicePriceCompanies, TheRulesOfTheListedCompanies) {
  // The whole code for a listed company.
  put_header("T000001", "1", " ");
  put_procedure({.code = "991001", .name = "EL CODIGO DE SEIS"});
  put_procedure({.code = "991001AB", .name = "EL CODIGO ENTERO"});
  put_entry("ZZ1991001AB", "ENTRADA DEL CODIGO ENTERO", "00000000100000");
  EXPECT_EQ(s(parsed(entry(line("991001AB")))["DESCRIPCUP"]), fit("EL CODIGO ENTERO", 80));

  // A hidden procedure is refused after its line.
  put_procedure({.code = "991001", .name = "*PROCEDIMIENTO OCULTO"});
  Response r = entry(line());
  // The tariff entry's name has no asterisk here, so this "7R" comes from the procedure's name.
  expect_kq1(r, "7R");
  EXPECT_EQ(r.body.find("DESCRIPCUP"), std::string::npos);

  // The CIS rule: an invoice marked "S" and a procedure without the mark.
  struct Case {
    const char* cis;
    const char* invoice;
    const char* mark;
    bool refused;
  };
  // Only a procedure marked "S" satisfies an invoice marked "S"; "N", a blank and "0" all count as
  // unmarked. An invoice marked "N" asks for nothing.
  for (Case x : {Case{"N", "T000001", "S", true}, Case{" ", "T000001", "S", true}, Case{"0", "T000001", "S", true},
                 Case{"S", "T000001", "S", false}, Case{"N", "T000001", "N", false},
                 Case{"N", "E000001", "S", false}}) {  // an "E" invoice is not read: its mark counts as blank
    // Storing the procedure anew also restores its default name, which removes the asterisk that
    // would otherwise still refuse it with "7R".
    put_procedure({.cis = x.cis});
    put_header("T000001", "1", x.mark);
    Response a = entry(line("991001", "A030", x.invoice));
    if (x.refused) {
      expect_kq1(a, "5L");
    } else {
      EXPECT_EQ(s(parsed(a)["CIS"]), x.cis) << x.cis << x.mark << x.invoice;
    }
  }
}

}  // namespace
}  // namespace ips::test
