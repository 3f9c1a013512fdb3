// rips-selection-transactions over HTTP on the demo root: a walk over a few
// hundred invoice headers through every filter and switch, the transaction
// work file against the records expected; the descriptive fields of a
// transaction; its three values from the payments and value tables; the
// answers that stop the step; and two steps on one final date.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/files/file_claim.h"
#include "records/archivo-cont-cap.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/rips-selection-work-files.h"
#include "tests/e2e/invoice_header_support.h"
#include "tests/e2e/rips_support.h"

namespace ips::test {
namespace {

using namespace rips_data;

namespace n = rec::numeracion;
namespace t = rec::sel_trans;
namespace pa = rec::pacientes;

// The step name is also the program name that expect_done and expect_error are given for reading
// an answer, so one constant serves the call and the check.
const char* kStep = "rips-selection-transactions";
const std::string kContracts = demo::Writer::company(rec::ARCHIVO_CONT_CAP.default_name);
constexpr long long kPayer = 800130907LL;
constexpr long long kOtherPayer = 900111222LL;

// A header opened in September 2021 and closed in October, of the demo
// payer, with one value.
Record header(std::string_view key, std::string_view opening = "20210910", long long value_cents = 1000000) {
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(n::LLAVE_NUM, key);
  h.put(n::ESTADO_NUM, "1");
  h.set(n::NIT_NUM, kPayer);
  // This is the number that stands for no particular patient. A test that needs a certain patient
  // overwrites the field and lays that patient's record itself.
  h.put(n::IDPAC_NUM, "000000000000001");
  h.put(n::FECHA_ING, opening);
  h.put(n::FECHA_RET, "20211005");
  h.put(n::TIPOPACI_NUM, "C");
  // This text must not reach a transaction. The contract written there comes from the contract
  // record that CONTROLCAP_NUM points to, and the descriptive test expects blanks where that code
  // finds none, although the header carries this text.
  h.put(n::CONTRATO_NUM, "CONTRATO-DEL-HEADER");
  // The amount is given in hundredths: the default 1000000 is 10000.00, which a transaction shows
  // as a gross value of 10000.
  h.set(n::VLR_FACT(1), Decimal(value_cents, 2));
  return h;
}

// Fills entry i, counted from 1, of the header's payments table. The amount is in hundredths and
// keeps its sign: money received is negative, so -2000000 is a receipt of 20000.00. The kind code
// decides whether the entry can count as a receipt (CR, ER) or as a discount (8G).
void payment(Record& h, int i, std::string_view date, std::string_view kind, long long cents) {
  h.put(n::FECHA_ABON(i), date);
  h.put(n::CLASE_ABON(i), kind);
  h.set(n::VLR_ABON(i), Decimal(cents, 2));
}

// The name is deliberately allowed to be longer than the forty characters a transaction holds, so
// that the cut can be tested.
void put_payer(long long nit, std::string_view name, std::string_view entity) {
  Record p(rec::ARCHIVO_TERCEROS);
  p.initialize();
  p.set(rec::terceros::NIT, nit);
  p.put(rec::terceros::NOMBRE, name);
  p.put(rec::terceros::ENTIDAD, entity);
  put_record(kPayers, rec::ARCHIVO_TERCEROS, p.bytes());
}

// Type and nationality together decide whether the foreigner switches choose a header; the walk
// lays patients that meet just one of the two conditions to show that both are needed.
void put_patient(std::string_view id, std::string_view type, std::string_view nationality) {
  Record p(rec::ARCHIVO_PACIENTES);
  p.initialize();
  p.put(pa::COD, id);
  p.put(pa::TIPO_ID, type);
  p.put(pa::PAIS_ORIG, nationality);
  put_record(kPatients, rec::ARCHIVO_PACIENTES, p.bytes());
}

// The defaults make the widest request for September 2021: payer 99 takes every payer, prefix *
// takes every invoice prefix, and the switches are off. Tests name just the fields they change.
// Designated initializers must follow the order of declaration, so moving a field here breaks the
// requests that list several.
struct Request48 {
  std::string initial = "20210901", final_date = "20210930", payer = "99", op = "ADMI", grouping = "N",
              prefix1 = "N", prefix2 = "N", prefix = "*", value = "N";
};

// Starts one server for the suite and gives each test an empty header file with two known payers.
// Tests lay headers, call run, and then read the transaction work file back through transactions,
// keys or only.
class RipsSelectionTransactions : public ListingDemoTest {
 public:
  static void SetUpTestSuite() {
    // The short lock wait lets the test of a held final date get its busy answer after 300 ms. The
    // clock is fixed so that results do not depend on the day of the run.
    start_listing({.settings = {{"test-clock", "20211101100000"}, {"shared-file-lock-wait-ms", "300"}}});
  }

 protected:
  void SetUp() override {
    ListingDemoTest::SetUp();
    // Emptying the header file makes the expected sets exact: a transaction can come only from a
    // header the test itself laid.
    write_records(kHeaders, rec::ARCHIVO_NUMERACION, {});
    put_payer(kPayer, "EPS SALUD TOTAL SA DE LA CIUDAD DE BOGOTA Y ALREDEDORES", "EPS002");
    // SINCOD is an entity code that must come out as blanks in the transaction, while the payer's
    // name is still written. Case B000002 checks this.
    put_payer(kOtherPayer, "OTRA ENTIDAD", "SINCOD");
  }
  // Tests reuse this to lay headers one at a time, so a case that must stand alone empties the
  // file first.
  static void put_header(const Record& h) { put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes()); }

  // Sends the fields in the positions the step reads them. The session, company and control path
  // come first, then the request's fields in their declared order.
  static Response run(const Request48& q) {
    return call(kStep, datosh({kSession, kCompany, "\\CONTROL\\", q.initial, q.final_date, q.payer, q.op,
                               q.grouping, q.prefix1, q.prefix2, q.prefix, q.value}));
  }
  // Success is exactly one list line. The quotes belong to the expected text because the line is
  // itself a JSON string.
  static void expect_done(const Response& r) {
    EXPECT_EQ(trimmed_list_lines(r, kStep), std::vector<std::string>{"\"PROCESO TERMINADO\""}) << r.body;
  }
  // The work file is named by the last six digits of the final date: 20210930 gives AF210930.TMP.
  // A test that sends another final date has to pass its six digits here.
  static std::vector<Record> transactions(std::string_view selection = "210930") {
    return records_in(kTemp + "AF" + std::string(selection) + ".TMP", rec::SELECTION_TRANS_TEMP);
  }
  // A set hides an invoice written twice. Where the number of records matters, count
  // transactions() instead.
  static std::set<std::string> keys(std::string_view selection = "210930") {
    std::set<std::string> out;
    for (const Record& r : transactions(selection)) out.insert(r.str(t::FACTURA));
    return out;
  }
  // Looks in the default selection, 210930. If the invoice is absent the failure is recorded
  // without stopping the test, and an unfilled record is returned, so the field checks that follow
  // may fail as well.
  static Record only(std::string_view key) {
    for (const Record& r : transactions())
      if (r.str(t::FACTURA) == key) return r;
    ADD_FAILURE() << "no transaction " << key;
    return Record(rec::SELECTION_TRANS_TEMP);
  }
};

// ---- the walk ----------------------------------------------------------------

// Header i of the walk and what sets it apart.
struct WalkHeader {
  // Holds what the expected sets are worked out from, so that they are computed apart from the
  // records the step reads.
  std::string key, opening;
  long long payer;
  char state;
  bool foreign, net_below_one;
};

WalkHeader walk_header(int i) {
  // The list holds a date before September, its first day, a middle day, its last day, and two
  // later dates, so both ends of the range are met exactly.
  static const char* openings[] = {"20210815", "20210901", "20210910", "20210930", "20211001", "20211115"};
  WalkHeader w;
  // The different divisors mix the properties. Header 28 is F000028 (28 % 7 is 0), opened 20210930
  // (28 / 3 is 9, 9 % 6 is 3), of the demo payer, state 0, with a foreign patient (28 % 4 is 0)
  // and an amount of 1.00 (28 % 9 is 1).
  w.key = std::string(i % 7 == 0 ? "F" : "A") + digits(i, 6);
  w.opening = openings[(i / 3) % 6];
  w.payer = i % 5 == 0 ? kOtherPayer : kPayer;
  // State 2 marks headers the step must leave out whatever the request; 0 and 1 are both accepted.
  w.state = i % 11 == 0 ? '2' : (i % 2 ? '1' : '0');
  // Patients: a foreigner, no particular patient, a national, a foreign
  // document of a national, one missing from the master.
  w.foreign = i % 17 != 0 && (i % 4 == 0 || i % 4 == 1);
  // Multiples of 9 get 0.99 and the header after each gets exactly 1.00, so the value switch is
  // tested on both sides of its limit.
  w.net_below_one = i % 9 == 0;
  return w;
}

TEST_F(RipsSelectionTransactions, AWalkOverSomeHundredHeadersThroughEveryTest) {
  // Only the first of these three counts as a foreigner. The second has a foreign nationality with
  // a national document, the third a foreign document with the nationality COL.
  put_patient("000000000000100", "CE ", "VEN");
  put_patient("000000000000102", "CC ", "VEN");
  put_patient("000000000000103", "CE ", "COL");
  std::vector<WalkHeader> all;
  for (int i = 1; i <= 300; ++i) {
    WalkHeader w = walk_header(i);
    // 0.99 of net amount, or 1.00 and more.
    Record h = header(w.key, w.opening, w.net_below_one ? 99 : (i % 9 == 1 ? 100 : 100000 + i));
    h.set(n::NIT_NUM, w.payer);
    h.put(n::ESTADO_NUM, std::string(1, w.state));
    // Indexed by i % 4. Entry 1, the number for no particular patient, is also chosen by the
    // foreigner switches, which is why walk_header marks it foreign. The number used for multiples
    // of 17 has no patient record and is not chosen.
    const char* patients[] = {"000000000000100", "000000000000001", "000000000000102", "000000000000103"};
    h.put(n::IDPAC_NUM, i % 17 == 0 ? "000000000099999" : patients[i % 4]);
    put_header(h);
    all.push_back(w);
  }

  // The predicate holds just what a case adds; the state and date tests common to the cases are
  // applied in the loop below.
  struct Case {
    const char* what;
    Request48 request;
    std::function<bool(const WalkHeader&)> also;
  };
  auto every = [](const WalkHeader&) { return true; };
  const Case cases[] = {
      {"every payer", {}, every},
      {"one payer", {.payer = "900111222"}, [](const WalkHeader& w) { return w.payer == kOtherPayer; }},
      {"the demo payer, zeros in front", {.payer = "0800130907"}, [](const WalkHeader& w) { return w.payer == kPayer; }},
      {"prefix F", {.prefix = "F"}, [](const WalkHeader& w) { return w.key[0] == 'F'; }},
      {"foreigners by switch 1", {.prefix1 = "S"}, [](const WalkHeader& w) { return w.foreign; }},
      {"foreigners by switch 2", {.prefix2 = "S"}, [](const WalkHeader& w) { return w.foreign; }},
      {"both switches", {.prefix1 = "S", .prefix2 = "S"}, [](const WalkHeader& w) { return w.foreign; }},
      {"value switch", {.value = "S"}, [](const WalkHeader& w) { return !w.net_below_one; }},
      {"one day", {.initial = "20210930", .final_date = "20210930", .value = "S"},
       [](const WalkHeader& w) { return w.opening == "20210930" && !w.net_below_one; }},
      {"every switch", {.payer = "800130907", .prefix1 = "S", .prefix = "A", .value = "S"},
       [](const WalkHeader& w) { return w.payer == kPayer && w.key[0] == 'A' && w.foreign && !w.net_below_one; }},
  };
  // The cases share the final date 20210930 or its file number, so each run must empty the file
  // the run before it filled. Dates are compared as text, which orders them correctly because they
  // are eight digits, year first; both ends are included.
  for (const Case& c : cases) {
    expect_done(run(c.request));
    std::set<std::string> expected;
    for (const WalkHeader& w : all)
      if (w.state != '2' && w.opening >= c.request.initial && w.opening <= c.request.final_date && c.also(w))
        expected.insert(w.key);
    // Without this check a case whose filter matches no header could pass without testing
    // anything.
    EXPECT_FALSE(expected.empty()) << c.what;
    EXPECT_EQ(keys(), expected) << c.what;
  }

  // Every record as it is written: zeros in the concept table, blank marks.
  for (const Record& r : transactions()) {
    // The file still holds the records of the last case. A freshly initialized record supplies the
    // expected zeros for the whole concept table; the concepts and marks are filled later in the
    // chain.
    Record zeros(rec::SELECTION_TRANS_TEMP);
    zeros.initialize();
    EXPECT_EQ(r.str(t::CONCEPTOS), zeros.str(t::CONCEPTOS));
    EXPECT_EQ(r.str(t::MARCA1) + r.str(t::MARCA2), "  ");
  }
}

TEST_F(RipsSelectionTransactions, TheWorkFilesAreEmptiedAndNamedByTheFinalDate) {
  // Two headers lie on the ends of the default range and the third one day past it, so the first
  // run takes two.
  put_header(header("A000001", "20210901"));
  put_header(header("A000002", "20210930"));
  put_header(header("A000003", "20211001"));
  expect_done(run({}));
  EXPECT_EQ(keys(), (std::set<std::string>{"A000001", "A000002"}));
  EXPECT_TRUE(files::file_exists(kTemp + "IN210930.TMP"));
  // Another final date, its own files; the run of the first date again
  // empties its file first.
  expect_done(run({.final_date = "20211231"}));
  // The longer range also takes the header of 1 October, and its records go to a separate file.
  EXPECT_EQ(keys("211231"), (std::set<std::string>{"A000001", "A000002", "A000003"}));
  // With the old headers gone, any of them still found in the first file would be a leftover from
  // the earlier run. The last check shows that the file of the other date was not touched.
  write_records(kHeaders, rec::ARCHIVO_NUMERACION, {});
  put_header(header("A000009", "20210915"));
  expect_done(run({}));
  EXPECT_EQ(keys(), (std::set<std::string>{"A000009"}));
  EXPECT_EQ(keys("211231").size(), 3u);
}

// ---- the record ----------------------------------------------------------------

TEST_F(RipsSelectionTransactions, TheDescriptiveFieldsOfATransaction) {
  // Contract 12 has a number of twenty characters, and the transaction keeps the first fifteen,
  // CAPITA-2021-NUM.
  Record cc(rec::ARCHIVO_CONT_CAP);
  cc.initialize();
  cc.set(rec::cont_cap::CUENTA, 12);
  cc.put(rec::cont_cap::NRO_CONTRATO, "CAPITA-2021-NUMERO-X");
  put_record(kContracts, rec::ARCHIVO_CONT_CAP, cc.bytes());

  Record h = header("A000101");
  h.put(n::TIPOPACI_NUM, "E");
  h.put(n::FACTCAPIT_NUM, "A000100");
  h.set(n::CONTROLCAP_NUM, 12);
  // The policy loses its blanks and keeps its last ten characters: AB1234567890 becomes
  // 1234567890. A shorter one is set to the right, so SOAT 123 in the table below becomes three
  // blanks and SOAT123.
  h.put(n::NROPOL_NUM, "AB 12 345 6789 0");
  h.put(n::FECHA_RET, "20210930");
  put_header(h);
  expect_done(run({.grouping = "S"}));
  // The whole record is compared, so a field not set here must still have its initial value.
  Record x(rec::SELECTION_TRANS_TEMP);
  x.initialize();
  x.put(t::FACTURA, "A000101");
  x.put(t::PLAN, "DESPLAZADO SUBSIDIADO");
  x.put(t::AGRUPA, "A000100");
  // Dates are turned from year-month-day to day-month-year: 20210930 becomes 30092021. Both the
  // issue date and the end date are expected to match the closing date.
  x.put(t::FECHA_FACT, "30092021");
  x.put(t::FECHA_INI, "10092021");
  x.put(t::FECHA_FIN, "30092021");
  x.put(t::ENTIDAD, "EPS002");
  x.put(t::NOMBRE_ENT, "EPS SALUD TOTAL SA DE LA CIUDAD DE BOGOT");
  x.put(t::CONTRATO, "CAPITA-2021-NUM");
  x.put(t::POLIZA, "1234567890");
  x.set(t::VALOR_FACT, 10000);
  EXPECT_EQ(only("A000101").bytes(), x.bytes());

  // The first group of fields goes into the header, the rest is what the transaction must show. An
  // invoice is grouped under another key only with the switch on and a key that is neither blank
  // nor zeros; otherwise it is grouped under itself. Codes 0, 13 and 9999 find no contract, payer
  // 123456789 has no record, and regime X has no plan name, so those fields stay blank.
  struct Case {
    const char* key;
    const char* regime;
    const char* grouping_key;
    const char* grouping;
    long long contract_code, payer;
    const char* policy;
    const char* plan;
    const char* grouped_under;
    const char* contract;
    const char* policy_written;
    const char* entity;
    const char* entity_name;
  } cases[] = {
      {"B000001", "C", "0000000", "S", 0, kPayer, "SOAT 123", "CONTRIBUTIVO", "B000001", "", "   SOAT123", "EPS002",
       "EPS SALUD TOTAL SA DE LA CIUDAD DE BOGOT"},
      {"B000002", "S", "       ", "S", 9999, kOtherPayer, "", "SUBSIDIADO", "B000002", "", "", "", "OTRA ENTIDAD"},
      {"B000003", "V", "B000900", "N", 13, 123456789LL, "X", "VINCULADO", "B000003", "", "         X", "", ""},
      {"B000004", "D", "B000900", "S", 12, kPayer, "", "DESPLAZADO CONTRIBUTIVO", "B000900", "CAPITA-2021-NUM", "",
       "EPS002", "EPS SALUD TOTAL SA DE LA CIUDAD DE BOGOT"},
      {"B000005", "F", "", "S", 0, kPayer, "", "DESPLAZADO VINCULADO", "B000005", "", "", "EPS002",
       "EPS SALUD TOTAL SA DE LA CIUDAD DE BOGOT"},
      {"B000006", "X", "", "S", 0, kPayer, "", "", "B000006", "", "", "EPS002",
       "EPS SALUD TOTAL SA DE LA CIUDAD DE BOGOT"},
  };
  for (const auto& k : cases) {
    // One header per run, so a grouping key can name an invoice that is not in the file, as
    // B000900 does.
    write_records(kHeaders, rec::ARCHIVO_NUMERACION, {});
    Record b = header(k.key);
    b.put(n::TIPOPACI_NUM, k.regime);
    b.put(n::FACTCAPIT_NUM, k.grouping_key);
    b.set(n::CONTROLCAP_NUM, k.contract_code);
    b.set(n::NIT_NUM, k.payer);
    b.put(n::NROPOL_NUM, k.policy);
    put_header(b);
    expect_done(run({.grouping = k.grouping}));
    const Record got = only(k.key);
    EXPECT_EQ(got.str(t::PLAN), fit(k.plan, 30)) << k.key;
    EXPECT_EQ(got.str(t::AGRUPA), k.grouped_under) << k.key;
    EXPECT_EQ(got.str(t::CONTRATO), fit(k.contract, 15)) << k.key;
    EXPECT_EQ(got.str(t::POLIZA), fit(k.policy_written, 10)) << k.key;
    EXPECT_EQ(got.str(t::ENTIDAD), fit(k.entity, 6)) << k.key;
    EXPECT_EQ(got.str(t::NOMBRE_ENT), fit(k.entity_name, 40)) << k.key;
  }
}

// The three values of one header: first value (copayment), second
// (discounts), third (gross).
struct Values {
  long long copayment, discounts, gross;
};

TEST_F(RipsSelectionTransactions, TheValuesFromThePaymentsAndValueTables) {
  // The function changes a header that base has already filled, so a case states just its
  // difference from the base.
  struct Case {
    const char* what;
    std::function<void(Record&)> set;
    Values expected;
  };
  // Closed 20211215: reference 15000, base 5000, values 100000.00 and 20000.00.
  auto base = [](Record& h) {
    h.put(n::FECHA_RET, "20211215");
    h.set(n::COPAGO_NUM, 15000);
    h.set(n::COPAGOS_NUM, 5000);
    h.set(n::VLR_FACT(1), Decimal(10000000, 2));
    h.set(n::VLR_FACT(2), Decimal(2000000, 2));
  };
  // A receipt counts up to the same day of the month after closing, here 20220115, and up to twice
  // the reference, here 30000.00. A counted one is added to the base: 5000 + 20000 = 25000. One
  // cent over the limit leaves the copayment at 5000.
  const Case cases[] = {
      {"a receipt within the limits", [](Record& h) { payment(h, 1, "20220110", "CR", -2000000); }, {25000, 0, 120000}},
      {"a receipt after the cut-off", [](Record& h) { payment(h, 1, "20220116", "CR", -2000000); }, {5000, 0, 120000}},
      {"a receipt on the cut-off", [](Record& h) { payment(h, 1, "20220115", "CR", -2000000); }, {25000, 0, 120000}},
      {"twice the reference", [](Record& h) { payment(h, 1, "20211220", "CR", -3000000); }, {35000, 0, 120000}},
      {"past twice the reference", [](Record& h) { payment(h, 1, "20211220", "CR", -3000001); }, {5000, 0, 120000}},
      {"a G kind code", [](Record& h) { payment(h, 1, "20211220", "GR", -100000); }, {5000, 0, 120000}},
      {"a positive receipt lowers the sum",
       [](Record& h) {
         // 20000.00 received less 500.00 is 19500, and with the base of 5000 that gives 24500.
         payment(h, 1, "20211220", "CR", -2000000);
         payment(h, 2, "20211220", "ER", 50000);
       },
       {24500, 0, 120000}},
      {"cents dropped from each receipt",
       [](Record& h) {
         // Each 10.50 is cut to 10 before adding, so the sum is 20. Adding first would give 21.00
         // and a copayment of 5021.
         payment(h, 1, "20211220", "CR", -1050);
         payment(h, 2, "20211220", "CR", -1050);
       },
       {5020, 0, 120000}},
      {"an 8G discount", [](Record& h) { payment(h, 1, "20211220", "8G", -150075); }, {5000, 1500, 120000}},
      {"a positive 8G", [](Record& h) { payment(h, 1, "20211220", "8G", 150075); }, {5000, 0, 120000}},
      {"entry 20 counts, entry 21 does not",
       [](Record& h) {
         // Twenty entries are read. Entry 20 gives a discount of 100; entry 21 is ignored both as
         // a discount and as a receipt.
         payment(h, 20, "20211220", "8G", -10000);
         payment(h, 21, "20211220", "8G", -90000);
         payment(h, 21, "20211220", "CR", -90000);
       },
       {5000, 100, 120000}},
      {"a negative value sum",
       [](Record& h) {
         // The sum of -500.50 is written without its sign and without its cents, as 500. The
         // second value is cleared so that it cannot hide the sign.
         h.set(n::VLR_FACT(1), Decimal(-50050, 2));
         h.set(n::VLR_FACT(2), Decimal());
       },
       {5000, 0, 500}},
      {"December's cut-off is January's",
       [](Record& h) {
         // Closing in December moves the cut-off into the next year, to 20220131. The first
         // receipt adds 1000 and the second, a day later, adds nothing.
         h.put(n::FECHA_RET, "20211231");
         payment(h, 1, "20220131", "CR", -100000);
         payment(h, 2, "20220201", "CR", -100000);
       },
       {6000, 0, 120000}},
      {"January's cut-off is 20210231, compared as text",
       [](Record& h) {
         // 20210231 is no calendar date, but as text it sorts after 20210228 and before 20210301.
         // Two receipts count, 5000 + 1000 + 1000 = 7000; turning the cut-off into a real date
         // would change this result.
         h.put(n::FECHA_RET, "20210131");
         payment(h, 1, "20210228", "CR", -100000);
         payment(h, 2, "20210231", "CR", -100000);
         payment(h, 3, "20210301", "CR", -100000);
       },
       {7000, 0, 120000}},
  };
  int i = 0;
  for (const Case& c : cases) {
    write_records(kHeaders, rec::ARCHIVO_NUMERACION, {});
    const std::string key = "C" + digits(++i, 6);
    Record h = header(key);
    base(h);
    c.set(h);
    put_header(h);
    expect_done(run({}));
    const Record got = only(key);
    // The values are stored as twelve digits with zeros in front, so the comparison also fixes the
    // width: 25000 is 000000025000.
    EXPECT_EQ(got.str(t::COPAGO), digits(c.expected.copayment, 12)) << c.what;
    EXPECT_EQ(got.str(t::DESCUENTO), digits(c.expected.discounts, 12)) << c.what;
    EXPECT_EQ(got.str(t::VALOR_FACT), digits(c.expected.gross, 12)) << c.what;
  }
}

TEST_F(RipsSelectionTransactions, TheCopaymentFloorOfTheCompanyTypes) {
  // A company of type 4.
  Record u(rec::ARCHIVO_USUARIOS);
  // Starts from the company record already in the file and changes the type alone, so the step
  // still finds the rest of the company's data.
  u.assign(records_of(kCompanyFile, rec::ARCHIVO_USUARIOS).at(0));
  u.put(rec::usuarios::TIPO_EMPRESA, "4");
  write_records(kCompanyFile, rec::ARCHIVO_USUARIOS, {std::string(u.bytes())});
  // The base copayment is 1000 and the reference 8000. For payers 9991 to 9999 the receipts are
  // raised to the reference when lower: 3000 becomes 8000, giving 9000. Receipts of 9000 stay,
  // giving 10000. Payers 9990 and 10000, just outside, keep the bare 1000.
  struct Case {
    long long payer, reference, receipts_cents, copayment;
  } cases[] = {
      {9999, 8000, 0, 9000},           // the floor: the reference amount
      {9991, 8000, -300000, 9000},     // receipts below it
      {9991, 8000, -900000, 10000},    // receipts above it stay
      {9990, 8000, 0, 1000},           // outside the range: no floor
      {10000, 8000, 0, 1000},
  };
  int i = 0;
  for (const Case& c : cases) {
    write_records(kHeaders, rec::ARCHIVO_NUMERACION, {});
    const std::string key = "D" + digits(++i, 6);
    Record h = header(key);
    h.set(n::NIT_NUM, c.payer);
    h.set(n::COPAGO_NUM, c.reference);
    h.set(n::COPAGOS_NUM, 1000);
    // The date lies before 20211105, the cut-off for the header's closing date, so the limit on
    // dates does not interfere with the floor.
    if (c.receipts_cents) payment(h, 1, "20211010", "CR", c.receipts_cents);
    put_header(h);
    expect_done(run({}));
    EXPECT_EQ(only(key).str(t::COPAGO), digits(c.copayment, 12)) << c.payer;
  }
}

// ---- answers that stop the step -------------------------------------------------

TEST_F(RipsSelectionTransactions, NothingToPositionOnAnswersKq1) {
  // The single header belongs to the demo payer and was opened on 20210910; each refused request
  // misses it by payer or by date.
  put_header(header("A000001"));
  // A payer with no header, and a date range after every header.
  // The refused step leaves nothing: the work file it opened for output is
  // not made (a later step finds no transactions to update in a missing one).
  expect_error(run({.payer = "123456789"}), "KQ-1", "08", kStep);
  EXPECT_FALSE(files::file_exists(kTemp + "AF210930.TMP"));
  expect_error(run({.initial = "20211001", .final_date = "20211031"}), "KQ-1", "08", kStep);
  // The files were closed: the next run goes through.
  expect_done(run({}));
  EXPECT_EQ(transactions().size(), 1u);
  // No header chosen: the same answer.
  expect_done(run({.payer = "800130907", .prefix = "Z"}));
  // Here the payer does have a header to start from and the prefix then rejects it. That is a
  // normal end with an empty file, unlike a start that finds nothing.
  EXPECT_TRUE(transactions().empty());
}

TEST_F(RipsSelectionTransactions, AFinalDateThatIsNoNameAnswersMissing) {
  put_header(header("A000001"));
  // What follows the first two characters would become part of the file names, and here it holds
  // dots and both kinds of slash. The step must answer 35 and create nothing.
  const Response r = run({.final_date = "20..\\/X"});
  EXPECT_EQ(error_page(r.body).statuscode.substr(0, 2), "35") << r.body;
  EXPECT_FALSE(files::file_exists(kTemp + "AF.."));
}

TEST_F(RipsSelectionTransactions, TwoStepsOnOneFinalDateWaitThenAnswerBusy) {
  put_header(header("A000001"));
  {
    // The claim lasts until the end of this block, where its destructor gives the lock up and lets
    // the last run succeed. It is taken without waiting, so a lock left by something else fails
    // the test at once.
    files::FileClaim other;
    ASSERT_TRUE(other.take("C:\\ZELTRIO\\EXPORTAR\\RIPS210930.LCK", 0).ok());
    // Any operator, any other item: the final date is held.
    expect_error(run({.op = "OTRO"}), "51", "C:/ZELTRIO/EXPORTAR/RIPS210930.LCK", kStep);
    expect_error(run({.payer = "800130907"}), "51", "C:/ZELTRIO/EXPORTAR/RIPS210930.LCK", kStep);
    // Another final date is not.
    expect_done(run({.final_date = "20210929"}));
  }
  expect_done(run({.op = "OTRO"}));
  EXPECT_EQ(transactions().size(), 1u);
}

}  // namespace
}  // namespace ips::test
