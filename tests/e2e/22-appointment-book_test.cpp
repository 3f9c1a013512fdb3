// The reading operations of appointment-book-endpoint over HTTP on the demo
// root: schedules ("0", "5", "6"), procedure and specialty checks ("1",
// "2"), pricing ("3", "C", "I") as tables of cases, authorization counts
// ("4"), lookups ("7", "8", "D") and lists ("E", "G", "H"), and the frame's
// particulars of the endpoint.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "records/archivo-citaut.h"
#include "records/archivo-cont-cap.h"
#include "records/archivo-cups.h"
#include "records/archivo-especialidad-cup.h"
#include "records/archivo-macro-inv.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-sesion.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usunet.h"
#include "tests/e2e/appointment_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace c = rec::citas;
namespace p = rec::profesionales;

// These paths are built from the record descriptions' default names, so a changed name is followed
// here, while the web configuration below spells its file name out.
const std::string kProfessionals = demo::Writer::company(rec::ARCHIVO_PROFESIONALES.default_name);
const std::string kUsunet = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
const std::string kTariffs = demo::Writer::company(rec::ARCHIVO_TARIFAS.default_name);
const std::string kTables = demo::Writer::company(rec::ARCHIVO_TABLAS.default_name);
const std::string kContracts = demo::Writer::company(rec::ARCHIVO_CONT_CAP.default_name);
const std::string kMacros = demo::Writer::company(rec::ARCHIVO_MACRO_INV.default_name);
const std::string kSpecialties = demo::Writer::data(rec::ARCHIVO_ESPEC_CUP.default_name);
const std::string kCatalogue = demo::Writer::data(rec::ARCHIVO_CUPS.default_name);
// The professional's number in its full ten digits, zeros in front. Requests, record keys and the
// prefix comparison below use it in this form, and the bare "123" is refused as not found.
constexpr const char* kDoctor = "0000000123";

class Book : public DemoTest {
 public:
  // Items map an item number of the request to its text. An item left out of the map is a case of
  // its own in several tests, such as a price request without a payer.
  static Response op(std::string_view operation, const std::map<int, std::string>& items = {}) {
    return call("appointment-book-endpoint", book_datosh(operation, items));
  }
};

// The page is checked with non-fatal expectations, so one failing call still reports code, text
// and detail together. The default detail is the endpoint's own name, and a caller passes another
// one only where the answer carries something else.
void expect_error(const Response& r, std::string_view code, std::string_view text,
                  std::string_view detail = "appointment-book-endpoint") {
  ErrorPage e = error_page(r.body);
  EXPECT_TRUE(e.parsed) << r.body;
  EXPECT_EQ(e.statuscode, code);
  EXPECT_EQ(e.datosrecibidos, text);
  EXPECT_EQ(e.programa_id, detail);
}

// ---- schedules ------------------------------------------------------------------------

TEST_F(Book, TheTimetableAnswersSevenDaysTheSettingsAndAClosingDay) {
  Record r(rec::ARCHIVO_PROFESIONALES);
  // The demo record is looked up by its first ten bytes and then edited, so the fields not touched
  // here keep the demo values that the expectations below read.
  for (const std::string& s : records_of(kProfessionals, rec::ARCHIVO_PROFESIONALES))
    if (s.compare(0, 10, kDoctor) == 0) r.assign(s);
  // Two fields get a "*" because the answer treats them differently: here "A*B*" must come out as
  // "AXBX", while the hour "08*0" of the sixth day must come out unchanged.
  r.put(p::OPERAUT4, "A*B*");
  r.put(p::horaing(6, 1), "08*0");
  put_record(kProfessionals, rec::ARCHIVO_PROFESIONALES, r.bytes());

  // "0" is the timetable's own code. The other four belong to no other operation tested here and
  // must give the same answer.
  for (const char* code : {"0", "Z", "a", " ", "F"}) {
    Response a = op(code, {{10, kDoctor}});
    std::vector<std::string> lines = lines_of(a.body);
    // Eleven lines are the opening line, nine objects and the closing line, so object n of the
    // list stands on line n + 1. ASSERT stops the test here because the indexing below needs them.
    ASSERT_EQ(lines.size(), 11u) << code;
    EXPECT_EQ(lines[1].substr(0, 60), "{\"HORAINI1_PROF\": \"0800\",\"HORAFIN1_PROF\": \"1200\",\"HORAINI2_P");
    json j = answer_json(a);
    const json& list = j["CONSULTA"];
    ASSERT_EQ(list.size(), 9u);
    EXPECT_EQ(list[0]["HORAFIN2_PROF"], "1800");
    EXPECT_EQ(list[0]["SUCINI2_PROF"], "02");
    EXPECT_EQ(list[0]["INTMINTABLA_PROF"], "20");
    EXPECT_EQ(list[5]["HORAINI1_PROF"], "08*0");  // a stored "*" stays a "*"
    EXPECT_EQ(list[5]["INTMINTABLA_PROF"], "15");
    EXPECT_EQ(list[6]["HORAINI1_PROF"], "0000");
    // After the seven days, index 7 holds the professional's settings and index 8 is a closing
    // object of blanks.
    const json& s = list[7];
    EXPECT_EQ(s["MEDICO"], kDoctor);
    EXPECT_EQ(s["NOMBRE_MEDICO"], fit("GOMEZ PEREZ JUAN CARLOS", 50));
    EXPECT_EQ(s["OPERAUT_PROF"], "ADMI");
    EXPECT_EQ(s["OPERAUT4_PROF"], "AXBX");
    EXPECT_EQ(s["FORMAAGE_PROF"], "N   ");
    EXPECT_EQ(s["ESP2_PROF"], "002");
    EXPECT_EQ(s["INTMIN_P"], "20");
    EXPECT_EQ(list[8]["HORAINI1_PROF"], "    ");
    // The parsed object loses the blanks between a colon and its value, so the spacing is compared
    // on the raw line.
    EXPECT_NE(lines[8].find("\"ESTADO_PROF\":  \"1\""), std::string::npos);
    EXPECT_NE(lines[8].find("\"INTMIN_P\":     \"20\""), std::string::npos);
    EXPECT_EQ(lines[10], "]}");
  }
  expect_error(op("0", {{10, "123"}}), "KQ-1", "01");
  expect_error(op("0", {{10, "0000000999"}}), "KQ-1", "01");
}

// The answer ends with an object of zero hours that repeats the requested date. A date without an
// extension therefore gives that object alone and not an error page, unlike operation "6" below.
TEST_F(Book, TheScheduleExtensionOfADate) {
  EXPECT_EQ(op("5", {{10, kDoctor}, {12, "20240311"}}).body,
            "{\"CONSULTA\":[\n"
            "{\"HORAINI_PROF1\":\"0700\",\"HORAFIN_PROF1\":\"1300\",\"FECHA\":\"20240311\"},\n"
            "{\"HORAINI_PROF1\":\"0000\",\"HORAFIN_PROF1\":\"0000\",\"FECHA\":\"20240311\"}]}");
  EXPECT_EQ(op("5", {{10, kDoctor}, {12, "20240312"}}).body,
            "{\"CONSULTA\":[\n{\"HORAINI_PROF1\":\"0000\",\"HORAFIN_PROF1\":\"0000\",\"FECHA\":\"20240312\"}]}");
}

TEST_F(Book, TheScheduleOfADate) {
  Response r = op("6", {{10, kDoctor}, {12, "20240311"}});
  std::vector<std::string> lines = lines_of(r.body);
  ASSERT_EQ(lines.size(), 4u);
  // The uneven blanks after the colons and the member name HORAFINI2_PROF are part of the expected
  // text, so the start of the line is compared byte for byte before the rest is read as JSON.
  EXPECT_EQ(lines[1].substr(0, 118),
            "{\"HORAINI1_PROF\":\"0800\",\"HORAFIN1_PROF\": \"1200\",\"HORAINI2_PROF\":\"1400\",\"HORAFINI2_PROF\":\"1600\","
            "\"HORAINI3_PROF\": \"0000\"");
  json j = answer_json(r)["CONSULTA"];
  EXPECT_EQ(j[0]["HORAFINI4_PROF"], "0000");
  EXPECT_EQ(j[0]["SUCINI3_PROF"], "  ");
  EXPECT_EQ(j[0]["SUCINI2_PROF"], "02");
  EXPECT_EQ(j[0]["INTMIN_PROF"], "20");
  EXPECT_EQ(j[0]["INTMIN2TABLA_PROF"], "30");
  EXPECT_EQ(j[1]["HORAINI1_PROF"], "    ");
  // A date without a schedule is refused with "9Q", not with the "01" that an unknown professional
  // gets in the timetable.
  expect_error(op("6", {{10, kDoctor}, {12, "20240313"}}), "KQ-1", "9Q");
}

// ---- procedure and specialty checks ------------------------------------------------------

TEST_F(Book, TheProcedureLookup) {
  Record star(rec::ARCHIVO_CUPS);
  star.initialize();
  star.put(rec::cups::LLAVE, "999001");
  star.put(rec::cups::DESCRIP, "PROCEDIMIENTO *ESPECIAL*");
  // The duration comes back in the member OCULTAR_CUP as three digits, so 45 is expected as "045".
  star.set(rec::cups::DURACION, 45);
  put_record(kCatalogue, rec::ARCHIVO_CUPS, star.bytes());
  std::vector<std::string> lines = lines_of(op("1", {{5, "999001"}}).body);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], "{\"DESCRIP_CUP\":\"" + fit("PROCEDIMIENTO *ESPECIAL*", 80) + "\",\"OCULTAR_CUP\":\"045\"},");
  EXPECT_EQ(lines[2], "{\"DESCRIP_CUP\":\"" + std::string(80, ' ') + "\",\"OCULTAR_CUP\":\"   \"}");
  expect_error(op("1", {{5, "999002"}}), "KQ-1", "01");
}

// The allowed specialties are slots of three characters behind a twelve-character procedure code.
// "099   077   001" is 099, blank, 077, blank, 001: a blank in first place allows everyone, but
// later blanks are passed over and the search goes on to 001.
TEST_F(Book, TheSpecialtyCheck) {
  struct Case {
    const char* name;
    const char* slots;  // the procedure's allowed specialties, nullptr: no record
    const char* answer; // "00" allowed, else the refusal
  };
  const Case cases[] = {
      {"no list", nullptr, "00"},
      {"a first slot blank allows all", "   099", "00"},
      {"the professional's second specialty", "099002", "00"},
      {"after blank slots", "099   077   001", "00"},
      {"no specialty of the professional", "099077", "3D"},
  };
  for (const Case& k : cases) {
    // The file is emptied for each case, so the case without a record really finds none and no
    // slots remain from the case before.
    write_records(kSpecialties, rec::ARCHIVO_ESPEC_CUP, {});
    if (k.slots) put_record(kSpecialties, rec::ARCHIVO_ESPEC_CUP, fit("890201", 12) + k.slots);
    Response r = op("2", {{5, "890201"}, {10, kDoctor}});
    if (std::string_view(k.answer) == "00")
      EXPECT_EQ(r.body, "{\"CONSULTA\":[\"00\"]}") << k.name;
    else
      expect_error(r, "KQ-1", k.answer);
  }
  // The procedure's list is still the last case's here, but the answer is "01" and not "3D": an
  // unknown professional is reported as such.
  expect_error(op("2", {{5, "890201"}, {10, "123"}}), "KQ-1", "01");
}

// ---- pricing --------------------------------------------------------------------------

// An agreement of six columns, their tariff codes "Q1" to "Q6" and
// percentages, a unit value of 1,000.00 and a stored daily wage.
void agreement(std::string_view code, std::vector<long long> percents_hundredths) {
  namespace t = rec::tarifas;
  Record r(rec::ARCHIVO_TARIFAS);
  r.initialize();
  r.put(t::COD, code);
  r.put(t::DESCRIP, std::string("CONVENIO ") + std::string(code));
  for (int k = 1; k <= 6; ++k) {
    r.put(t::CODTABTAR(k), "Q" + std::to_string(k));
    r.set(t::PORCTABTAR(k), Decimal(percents_hundredths[static_cast<size_t>(k - 1)], 2));
  }
  r.set(t::FEE(30, 0), Decimal(100000, 2));
  r.set(t::SAL_MIN, Decimal(3333333, 2));
  put_record(kTariffs, rec::ARCHIVO_TARIFAS, r.bytes());
}

// The key is a two-character tariff code, the column digit and the item code, as in "Q1" + "1" +
// "999100". The type selects how the value is read, and the column selects the percentage: 0 takes
// the request's column, 1 to 6 name one, and a number beyond that applies none.
void entry(std::string_view key, int type, long long hundredths, int column) {
  namespace t = rec::tablas;
  Record r(rec::ARCHIVO_TABLAS);
  r.initialize();
  r.put(t::LLAVE, key);
  r.set(t::FORMA_LIQ, type);
  r.set(t::MONTO, Decimal(hundredths, 2));
  r.set(t::INCREM, column);
  put_record(kTables, rec::ARCHIVO_TABLAS, r.bytes());
}

// The numeric code 100 is what a request names as "0100". A payer of 0 leaves the contract open to
// any request, and a state of 1 makes it refused with "13".
void contract(long long code, std::string_view agreement_code, long long payer, int state = 0) {
  namespace cc = rec::cont_cap;
  Record r(rec::ARCHIVO_CONT_CAP);
  r.initialize();
  r.set(cc::CUENTA, code);
  r.set(cc::NIT, payer);
  r.put(cc::CONVENIO, agreement_code);
  r.set(cc::ESTADO, state);
  r.put(cc::FECHAINI, "20240101");
  put_record(kContracts, rec::ARCHIVO_CONT_CAP, r.bytes());
}

// Checks that a price answer is one priced object and one closing object of blanks, then hands
// back the priced one, so callers only compare its members.
json priced(Response r) {
  json j = answer_json(r);
  EXPECT_EQ(j["CONSULTA"].size(), 2u);
  EXPECT_EQ(j["CONSULTA"][1]["VLRTOTALEDIT"], std::string(12, ' '));
  return j["CONSULTA"][0];
}

class Pricing : public Book {
 protected:
  void SetUp() override {
    Book::SetUp();
    // The percentages differ by column so that an amount shows which column was applied: 100, 50,
    // 120, 12.34, 99.99 and 0 percent. H4 is at 100 throughout, since its contract 101 serves to
    // show the rounding to whole pesos.
    agreement("QZ", {10000, 5000, 12000, 1234, 9999, 0});
    agreement("H4", {10000, 10000, 10000, 10000, 10000, 10000});
    contract(100, "QZ", 0);
    contract(101, "H4", 0);
  }
  // Operation "3" for the procedure 999100 in `column` under contract 100.
  static json contract_price(int column, std::string_view contract_code = "0100",
                             std::string_view wage = "1000000") {
    // Item 8 is the column and item 9 the monthly wage. The default of 1,000,000 over 30 gives a
    // daily wage of 33,333.33, the same figure the agreement stores.
    return priced(op("3", {{5, "999100"}, {6, std::string(contract_code)}, {8, std::to_string(column)},
                            {9, std::string(wage)}}));
  }
};

// The amount is value times unit times percentage, then rounded half up to a step set by the type.
// Two daily wages are 66,666.67 and round to 66,670 by tens; 12,345.67 at 120% is 14,814.80 and
// rounds to 14,800 by hundreds. An amount that comes to zero is shown as blanks.
TEST_F(Pricing, TheProcedureAmountByUnitTypeColumnAndRoundingStep) {
  struct Case {
    const char* name;
    int type;
    long long value;  // hundredths
    int entry_column;
    int column;
    const char* amount;
  };
  const Case cases[] = {
      {"pesos, step 100", 2, 1234567, 9, 1, "   12,300.00"},
      {"pesos, half up", 2, 1235000, 9, 1, "   12,400.00"},
      {"unit values, step 1", 1, 150, 9, 1, "    1,500.00"},
      {"daily wages (item 9 over 30), step 10", 4, 200, 9, 1, "   66,670.00"},
      {"another type, step 10", 3, 1234567, 9, 1, "   12,350.00"},
      {"type 5 is pesos for a procedure", 5, 1234567, 9, 1, "   12,350.00"},
      {"the request's column, 50.00%", 2, 1234567, 0, 2, "    6,200.00"},
      {"the entry's column 3, 120.00%", 2, 1234567, 3, 1, "   14,800.00"},
      {"12.34% is a factor of 0.123", 2, 1234567, 4, 1, "    1,500.00"},
      {"99.99% is a factor of 1.000", 2, 1234567, 5, 1, "   12,300.00"},
      {"a percentage column outside the table", 2, 1234567, 7, 1, "   12,300.00"},
      {"a zero percentage", 2, 1234567, 6, 1, "            "},
      {"a value below one peso", 2, 49, 9, 1, "            "},
  };
  for (const Case& k : cases) {
    write_records(kTables, rec::ARCHIVO_TABLAS, {});
    // Column 2 gives the key "Q22999100": the agreement's code for that column, the column digit
    // and the procedure.
    entry("Q" + std::to_string(k.column) + std::to_string(k.column) + "999100", k.type, k.value, k.entry_column);
    json o = contract_price(k.column);
    EXPECT_EQ(o["VLRESTUDIOSEDIT"], k.amount) << k.name;
    EXPECT_EQ(o["VLRTOTALEDIT"], k.amount) << k.name;
    EXPECT_EQ(o["VLRINSUMOS"], std::string(12, ' ')) << k.name;
  }
}

TEST_F(Pricing, ColumnsOutsideTheAgreementFindNoEntry) {
  for (int column : {0, 7, 9}) {
    write_records(kTables, rec::ARCHIVO_TABLAS, {});
    // Both entries are bait. For column 7 they are "Q77999100" and one with a blank tariff code,
    // the two keys a lookup past the sixth column might build; neither may be priced.
    entry("Q" + std::to_string(column) + std::to_string(column) + "999100", 2, 1234567, 9);
    entry(std::string("  ") + std::to_string(column) + "999100", 2, 1234567, 9);
    json o = contract_price(column);
    EXPECT_EQ(o["VLRESTUDIOSEDIT"], std::string(12, ' ')) << column;
    // A zero amount is blank in the edited members but ten zeros in VALORW, which carries the
    // plain digits of the total.
    EXPECT_EQ(o["VALORW"], "0000000000") << column;
  }
}

TEST_F(Pricing, TheContractObject) {
  entry("Q11999100", 2, 1234567, 9);
  Response r = op("3", {{5, "999100"}, {6, "0100"}, {8, "1"}, {9, "1000000"}});
  std::vector<std::string> lines = lines_of(r.body);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "{\"CONSULTA\":[");
  // The whole line is compared as text, which fixes the order of the members, the padding of the
  // agreement's name to 25 characters and the twelve-character amounts.
  EXPECT_EQ(lines[1],
            "{\"NIT_CNCAP\":\"0000000000\",\"ESTADO_CNCAP\":\"0\",\"CONVENIO_CNCAP\":\"QZ\",\"FECHAINI_CNCAP\":\"20240101\","
            "\"VLRINSUMOS\":\"            \",\"VLRTOTALEDIT\":\"   12,300.00\",\"VLRESTUDIOSEDIT\":\"   12,300.00\","
            "\"VALORW\":\"0000012300\",\"DESCRIP_TAR\":\"CONVENIO QZ              \",\"CONTRATO\":\"0100\"},");
  EXPECT_EQ(lines[3], "]}");
  // The contract's four characters with the last one's zone forced: "010"
  // (and a blank) is 0100, "10" is not.
  EXPECT_EQ(priced(op("3", {{5, "999100"}, {6, "010"}, {8, "1"}}))["CONTRATO"], "0100");
  expect_error(op("3", {{5, "999100"}, {6, "10"}, {8, "1"}}), "KQ-1", "01");
}

// Contract 101 carries agreement H4, whose amounts are rounded to one peso whatever the type. So
// 12,345.67 gives 12,346 here, where the same entry under QZ gives 12,300 or 12,350.
TEST_F(Pricing, WholePesosUnderTheWholePesoAgreement) {
  struct Case {
    int type;
    long long value;
    const char* amount;
  };
  // Type 4: 0.37 daily wages of 33,333.33 (item 9 over 30) are 12,333.33.
  const Case cases[] = {{2, 1234567, "   12,346.00"}, {3, 1234567, "   12,346.00"}, {4, 37, "   12,333.00"},
                        {1, 1235, "   12,350.00"}};
  for (const Case& k : cases) {
    write_records(kTables, rec::ARCHIVO_TABLAS, {});
    entry("Q11999100", k.type, k.value, 9);
    EXPECT_EQ(contract_price(1, "0101")["VLRESTUDIOSEDIT"], k.amount) << k.type;
  }
}

TEST_F(Pricing, TheSuppliesOfTheProceduresMacro) {
  entry("Q11999100", 2, 1234567, 9);  // 12,300.00
  entry("Q11ART-A", 2, 100000, 9);
  entry("Q11ART-B", 5, 1000, 9);      // 10% of the procedure amount
  entry("Q11ART-C", 2, 33333, 3);     // 333.33 x 1.200 = 399.99, cut
  entry("Q11ART-D", 9, 100000, 9);    // another type: pesos
  namespace m = rec::macro_inv;
  Record macro(rec::ARCHIVO_MACRO_INV);
  macro.clear();
  macro.put(m::LLAVE, m::supplies_key("999100"));
  // Quantities are in hundredths, so 250 is 2.50 units. The list holds the same article twice, a
  // blank code in the middle and a code without an entry: both ART-A lines must count, and the
  // other two must add nothing without ending the sum.
  const std::vector<std::pair<const char*, long long>> items{
      {"ART-A", 250}, {"ART-A", 33}, {"ART-B", 100}, {"", 100}, {"ART-C", 100}, {"NO-HAY", 500}, {"ART-D", 1}};
  for (size_t i = 0; i < items.size(); ++i) {
    macro.put(m::CODIGO_ITEM(static_cast<int>(i + 1)), items[i].first);
    macro.set(m::CANTIDAD(static_cast<int>(i + 1)), Decimal(items[i].second, 2));
  }
  put_record(kMacros, rec::ARCHIVO_MACRO_INV, macro.bytes());
  json o = contract_price(1);
  // 2,500 + 330 + 1,230 + 0 + 399 + 0 + 10
  EXPECT_EQ(o["VLRINSUMOS"], "    4,469.00");
  EXPECT_EQ(o["VLRESTUDIOSEDIT"], "   12,300.00");
  EXPECT_EQ(o["VLRTOTALEDIT"], "   16,769.00");
  EXPECT_EQ(o["VALORW"], "0000016769");

  // Without a macro file the supplies are zero.
  remove_file(kMacros);
  EXPECT_EQ(contract_price(1)["VLRINSUMOS"], std::string(12, ' '));
}

TEST_F(Pricing, TheContractMustExistBeOpenAndBeThePayers) {
  contract(200, "QZ", 800130907LL);
  // Closed and without payer, so the refusal "13" can only come from the state.
  contract(201, "QZ", 0, 1);
  contract(202, "NO", 0);
  entry("Q11999100", 2, 1234567, 9);
  expect_error(op("3", {{5, "999100"}, {6, "0999"}, {8, "1"}}), "KQ-1", "01");
  expect_error(op("3", {{5, "999100"}, {6, "0201"}, {8, "1"}}), "KQ-1", "13");
  // A contract with a payer refuses a request that names none just as it refuses one that names
  // another.
  expect_error(op("3", {{5, "999100"}, {6, "0200"}, {8, "1"}}), "KQ-1", "06");
  expect_error(op("3", {{5, "999100"}, {6, "0200"}, {7, "900123456"}, {8, "1"}}), "KQ-1", "06");
  EXPECT_EQ(priced(op("3", {{5, "999100"}, {6, "0200"}, {7, "800130907"}, {8, "1"}}))["VLRTOTALEDIT"],
            "   12,300.00");
  // A payer not on file is no error; a contract without payer takes any request.
  EXPECT_EQ(priced(op("3", {{5, "999100"}, {6, "0100"}, {7, "123"}, {8, "1"}}))["CONTRATO"], "0100");
  // An agreement that is not on file is no refusal: the contract is still answered, with a fixed
  // text in place of the agreement's name and blank amounts.
  json missing = priced(op("3", {{5, "999100"}, {6, "0202"}, {8, "1"}}));
  EXPECT_EQ(missing["DESCRIP_TAR"], fit("NO EXISTE CONVENIO", 25));
  EXPECT_EQ(missing["VLRTOTALEDIT"], std::string(12, ' '));
}

// Here the column comes from the billing type inside the appointment's key and the agreement from
// item 20, with no contract involved. The wage is the one stored in the agreement: 2.00 times
// 33,333.33 is 66,666.66, which rounds to 66,700 by hundreds where operation "3" gives 66,670 by
// tens.
TEST_F(Pricing, AnAppointmentsProcedureUnderAnAgreement) {
  entry("Q22999100", 2, 1234567, 9);
  entry("Q30999100", 4, 200, 9);  // a blank billing type: column 3, digit 0
  struct Case {
    const char* name;
    std::string key;
    const char* agreement_code;
    const char* answer;  // the amount, or "" for no line
  };
  const Case cases[] = {
      {"column 2", appointment_key("20240311", kDoctor, "1", "2", "999100"), "QZ", "   12,300.00"},
      {"a blank billing type, the stored wage, step 100", appointment_key("20240311", kDoctor, "1", " ", "999100"),
       "QZ", "   66,700.00"},
      {"no entry", appointment_key("20240311", kDoctor, "1", "1", "999100"), "QZ", ""},
      {"no agreement", appointment_key("20240311", kDoctor, "1", "2", "999100"), "XX", ""},
      {"a blank agreement", appointment_key("20240311", kDoctor, "1", "2", "999100"), "", ""},
  };
  for (const Case& k : cases) {
    for (const char* code : {"C", "I"}) {
      Response r = op(code, {{5, "999100"}, {14, k.key}, {20, k.agreement_code}});
      if (std::string_view(k.answer).empty()) {
        // When nothing can be priced these operations answer an empty body, neither an error page
        // nor an object of blanks, so the body must not be parsed.
        EXPECT_EQ(r.body, "") << k.name;
        continue;
      }
      json o = json::parse(r.body);
      EXPECT_EQ(o["VLRESTUDIOSEDIT"], k.answer) << k.name;
      EXPECT_EQ(o["VLRTOTALEDIT"], k.answer) << k.name;
      // The object has the same members as a contract price, but those of the contract and VALORW
      // stay blank.
      EXPECT_EQ(o["VALORW"], "          ");
      EXPECT_EQ(o["NIT_CNCAP"], "          ");
      EXPECT_EQ(r.body.back(), '}');
    }
  }
  // A blank procedure item prices nothing.
  EXPECT_EQ(op("C", {{14, cases[0].key}, {20, "QZ"}}).body, "");
}

// Derives from Book and not from Pricing, so the agreements and contracts are written in the test
// itself. The suite starts its own demo because the setting has to be in place before the first
// request.
class WholePesoSetting : public Book {
 public:
  static void SetUpTestSuite() { start_demo({.settings = {{"whole-peso-agreement-code", "QZ"}}}); }
};

TEST_F(WholePesoSetting, TheWholePesoAgreementIsASetting) {
  agreement("QZ", {10000, 5000, 12000, 1234, 9999, 0});
  agreement("H4", {10000, 10000, 10000, 10000, 10000, 10000});
  contract(100, "QZ", 0);
  contract(101, "H4", 0);
  entry("Q11999100", 2, 1234567, 9);
  // The two agreements change roles: QZ now keeps whole pesos, and H4 falls back to the step of
  // 100.
  EXPECT_EQ(priced(op("3", {{5, "999100"}, {6, "0100"}, {8, "1"}}))["VLRESTUDIOSEDIT"], "   12,346.00");
  EXPECT_EQ(priced(op("3", {{5, "999100"}, {6, "0101"}, {8, "1"}}))["VLRESTUDIOSEDIT"], "   12,300.00");
}

// ---- authorization counts and lookups -------------------------------------------------------

TEST_F(Book, TheAuthorizationCounts) {
  EXPECT_EQ(op("4", {{11, "AUT001"}}).body,
            "{\"CONSULTA\":[\n{\"CANTESP_CITAUT\":\"12\",\"CANTMED_CITAUT\":\"03\"},\n"
            "{\"CANTESP_CITAUT\":\"  \",\"CANTMED_CITAUT\":\"  \"}\n]}");
  // The authorization number must match in full; the beginning of an existing one finds nothing.
  expect_error(op("4", {{11, "AUT00"}}), "KQ-1", "01");
}

// The demo appointment that the lookups and lists below start from: the first professional's
// patient at 0800. The key is 48 characters long.
const std::string kFirst = appointment_key("20240311", kDoctor, "1012345678");

TEST_F(Book, AnAppointmentByItsKeyAndBySlot) {
  EXPECT_EQ(op("7", {{14, kFirst}}).body,
            "{\"CONSULTA\":[\n{\"LLAVE_CIT\":  \"" + kFirst + "\",\"LLAVEALT_CIT\":  \"0000\"},\n"
            "{\"LLAVE_CIT\":  \"" + std::string(48, ' ') + "\",\"LLAVEALT_CIT\":  \"    \"}\n]}");
  // Only the last character differs, so the lookup has to compare the whole key and not settle for
  // the nearest one.
  expect_error(op("7", {{14, kFirst.substr(0, 47) + "2"}}), "KQ-1", "01");

  // Two appointments in one slot: the one written first.
  Record second(rec::ARCHIVO_CITAS);
  second.assign(appointment_of(kFirst));
  // Changing the patient changes the primary key but leaves the slot of professional, date and
  // hour as it was, which makes two records share one slot.
  second.put(c::PACIENTE, "*ESTRELLA*");
  put_record(kAgenda, rec::ARCHIVO_CITAS, second.bytes());
  EXPECT_EQ(op("8", {{15, std::string(kDoctor) + "202403110800"}}).body,
            "{\"CONSULTA\":[\n{\"LLAVE_CIT\":\"" + kFirst + "\"}\n]}");
  const std::string star_key(second.get(c::LLAVE));
  // The agenda is rewritten with the second record alone, so the slot must now lead to it, with
  // the "*" of its key unchanged.
  write_records(kAgenda, rec::ARCHIVO_CITAS, {std::string(second.bytes())});
  EXPECT_EQ(op("8", {{15, std::string(kDoctor) + "202403110800"}}).body,
            "{\"CONSULTA\":[\n{\"LLAVE_CIT\":\"" + star_key + "\"}\n]}");
  expect_error(op("8", {{15, std::string(kDoctor) + "202403110820"}}), "KQ-1", "01");
}

TEST_F(Book, TheRegisterOfOneAppointment) {
  Record professional(rec::ARCHIVO_TERCEROS);
  professional.initialize();
  professional.set(rec::terceros::NIT, 123LL);
  // The "MD" ending tells the sources apart: the timetable answers this professional's name
  // without it, so finding it here shows that the name was read from this file.
  professional.put(rec::terceros::NOMBRE, "GOMEZ PEREZ JUAN CARLOS MD");
  put_record(demo::Writer::company(rec::ARCHIVO_TERCEROS.default_name), rec::ARCHIVO_TERCEROS, professional.bytes());
  Response r = op("D", {{14, kFirst}});
  std::vector<std::string> lines = lines_of(r.body);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "{\"REGISTROCITAS\":[");
  EXPECT_EQ(lines[2], "]}");
  json o = json::parse(lines[1]);
  EXPECT_EQ(o["DESCRIP_PACI"].get<std::string>().substr(0, 5), "GOMEZ");
  EXPECT_EQ(o["FECHA_NACIM"], "19850412");
  EXPECT_EQ(o["DESCRIP_PROFE"], fit("GOMEZ PEREZ JUAN CARLOS MD", 50));
  EXPECT_EQ(o["DESCRIP_CUP"], fit("CONSULTA DE PRIMERA VEZ POR MEDICINA GENERAL", 80));
  EXPECT_EQ(o["DURACION_CUP"], "020");
  EXPECT_EQ(o["LLAVE_CIT"], kFirst);
  EXPECT_EQ(o["VALOR_CIT"], "         25,000");
  EXPECT_EQ(o["CONTRATO_CIT"], "0001");
  EXPECT_NE(lines[1].find("\"VALOR_CIT\": \"         25,000\",\"FINALIDAD_CIT\": \"00\""), std::string::npos);
  EXPECT_NE(lines[1].find("\"ESTADO_CIT\":  \"0\",\"COMPROB_CIT\":  \"      \",\"ARCHIVO_CIT\":  \" \""),
            std::string::npos);

  // A patient and a procedure not on file: blanks, and still JSON.
  Record other(rec::ARCHIVO_CITAS);
  other.assign(appointment_of(kFirst));
  const std::string key = appointment_key("20240311", kDoctor, "NADIE", "1", "999999");
  other.put(c::LLAVE, key);
  // The amount 1,234,567.89 is expected as 1,234,567: the decimals are cut, since rounding would
  // give 1,234,568.
  other.set(c::VALOR, Decimal(123456789, 2));
  put_record(kAgenda, rec::ARCHIVO_CITAS, other.bytes());
  json m = json::parse(lines_of(op("D", {{14, key}}).body)[1]);
  EXPECT_EQ(m["DESCRIP_PACI"], std::string(54, ' '));
  EXPECT_EQ(m["FECHA_NACIM"], "00000000");
  EXPECT_EQ(m["DESCRIP_CUP"], std::string(80, ' '));
  EXPECT_EQ(m["DURACION_CUP"], "000");
  EXPECT_EQ(m["VALOR_CIT"], "      1,234,567");
  expect_error(op("D", {{14, appointment_key("20240311", kDoctor, "OTRO")}}), "KQ-1", "01");
}

// ---- lists ---------------------------------------------------------------------------

class Lists : public Book {
 protected:
  void SetUp() override {
    Book::SetUp();
    Record r(rec::ARCHIVO_CITAS);
    r.assign(appointment_of(kFirst));
    // The next day at 0700, with a name holding "*".
    r.put(c::LLAVE, appointment_key("20240312", kDoctor, "1012345678"));
    // The professional and the date stand in both keys, so the alternate key is set along with the
    // primary one to keep the record consistent.
    r.put(c::LLAVE_ALT, std::string(kDoctor) + "202403120700");
    r.put(c::NOMBRE, "GOMEZ *PEREZ*");
    put_record(kAgenda, rec::ARCHIVO_CITAS, r.bytes());
  }
  // The lists name the key LLAVE_CIT or LLAVE_CITA, and both are accepted. The closing object's
  // blank key is kept, so the count is one more than the number of appointments.
  static std::vector<std::string> keys(const Response& r) {
    std::vector<std::string> out;
    json j = answer_json(r)["CITAS"];
    for (const json& o : j) out.push_back(o.contains("LLAVE_CIT") ? o["LLAVE_CIT"] : o["LLAVE_CITA"]);
    return out;
  }
};

TEST_F(Lists, AProfessionalsAppointmentsFromADateOn) {
  Response r = op("E", {{10, kDoctor}, {12, "20240311"}});
  EXPECT_EQ(keys(r), (std::vector<std::string>{kFirst, appointment_key("20240311", kDoctor, "52123456"),
                                               appointment_key("20240312", kDoctor, "1012345678"),
                                               std::string(48, ' ')}));
  json j = answer_json(r)["CITAS"];
  EXPECT_EQ(j[0]["DESCRIP_MEDICO"], fit("GOMEZ PEREZ JUAN CARLOS", 50));
  EXPECT_EQ(j[0]["HORA_CIT"], "0800");
  EXPECT_EQ(j[0]["DESCRIP_CUP"], fit("CONSULTA DE PRIMERA VEZ POR MEDICINA GENERAL", 80));
  EXPECT_EQ(j[0]["FINALID_CIT"], "0");
  EXPECT_EQ(j[0]["NOMBRE_PACIENTE"], fit("GOMEZ PEREZ JUAN CARLOS", 56));
  EXPECT_EQ(j[2]["NOMBRE_CIT"], fit("GOMEZ *PEREZ*", 56));  // a stored "*" stays a "*"
  std::vector<std::string> lines = lines_of(r.body);
  EXPECT_EQ(lines.back().substr(lines.back().size() - 4), "} ]}");
  EXPECT_NE(lines[1].find("\"PACI_CIT\":  \"1012345678     \",\"NOMBRE_CIT\": \""), std::string::npos);

  // The date is a starting point and not a filter for one day: from the 12th on, one appointment
  // and the closing object remain.
  EXPECT_EQ(keys(op("E", {{10, kDoctor}, {12, "20240312"}})).size(), 2u);
  // Nothing of the professional, but records after it: an empty list.
  EXPECT_EQ(keys(op("E", {{10, "0000000001"}, {12, "20240311"}})), std::vector<std::string>{std::string(48, ' ')});
  // Nothing at all from the position on.
  expect_error(op("E", {{10, "0099999999"}, {12, "20240311"}}), "KQ-1", "01");
}

TEST_F(Lists, TheAppointmentsOfADateAndOfAPatient) {
  EXPECT_EQ(keys(op("G", {{12, "20240311"}})).size(), 4u);  // three and the closing object
  // Later appointments exist, yet a date without any is an error here, unlike the empty list that
  // operation "E" gives when records follow its starting position.
  expect_error(op("G", {{12, "20240310"}}), "KQ-1", "01");

  Response r = op("H", {{38, "1012345678"}});
  std::vector<std::string> k = keys(r);
  ASSERT_EQ(k.size(), 4u);
  EXPECT_EQ(k[0], kFirst);  // in the order written
  EXPECT_EQ(k[1], appointment_key("20240311", "0079555444", "1012345678"));
  json o = answer_json(r)["CITAS"][0];
  // This list answers values edited for display: slashes in the date, separators in the patient's
  // number, and the amount with its decimals, which operation "D" leaves out.
  EXPECT_EQ(o["ID_MEDICO"], "          123");
  EXPECT_EQ(o["FECHA_CITA"], "2024/03/11");
  EXPECT_EQ(o["HORA_CITA"], "0800 ");
  EXPECT_EQ(o["ID_PACIENTE"], "      1,012,345,678 ");
  EXPECT_EQ(o["VALOR"], "         25,000.00");
  EXPECT_EQ(o["NOMBRE_CUP"], fit("CONSULTA DE PRIMERA VEZ POR MEDICINA GENERAL", 80));
  EXPECT_EQ(answer_json(r)["CITAS"][1]["NOMBRE_MEDICO"], fit("RODRIGUEZ ANA MARIA", 50));
  expect_error(op("H", {{38, "99"}}), "KQ-1", "01");
}

// ---- the frame ----------------------------------------------------------------------

TEST_F(Book, TheFrameOfTheAppointmentBook) {
  // No session of the request's identifier.
  std::string d = book_datosh("0", {{10, kDoctor}});
  // The session identifier is the first fifteen characters of the request, so replacing them
  // leaves the operation and its items intact. The error page returns the unknown identifier in
  // its detail.
  d.replace(0, 15, "999999999999999");
  expect_error(call("appointment-book-endpoint", d), "KQ-2", "UM", "999999999999999ABCDEFGHIJKLMN");
  // A blank user item, then a missing web configuration: not made.
  std::vector<std::string> config = records_of(kUsunet, rec::ARCHIVO_USUNET);
  ASSERT_EQ(config.size(), 1u);
  Record blank(rec::ARCHIVO_USUNET);
  blank.assign(config[0]);
  blank.put(rec::usunet::USUARIO, "");
  put_record(kUsunet, rec::ARCHIVO_USUNET, blank.bytes());
  expect_error(op("0", {{10, kDoctor}}), "Vali", "Falta configurar usuario", "Kq");
  remove_file(kUsunet);
  expect_error(op("0", {{10, kDoctor}}), "35", "ARCHIVO-USUNET");
  // A request that meets a missing configuration must report it and leave the disk as it is, not
  // create an empty file on opening.
  EXPECT_FALSE(files::file_exists(kUsunet));
}

}  // namespace
}  // namespace ips::test
