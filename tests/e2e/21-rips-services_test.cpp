// rips-services-export over HTTP on the demo root: the transactions of a
// remittance turned into the five service files (AC, AP, AU, AM, AT), the
// users, hospital-stay and inconsistency work records and the totals stored
// back into the transactions, compared byte for byte; the errors that stop
// the step; a rerun over the same transactions; the routing and the
// identification edits as tables.
#include "tests/e2e/rips_services_fixture.h"
#include "tests/e2e/refused_write_support.h"

namespace ips::test {
namespace {

TEST_F(RipsServices, ARemittanceGivesItsFiveFilesWorkRecordsAndTotals) {
  lay_remittance();
  // The pairs passed to run are option item numbers and their values, so this sets item 10 to "1".
  // Items left out keep what the fixture gives them.
  Response r = run("000030", {{10, "1"}});
  std::vector<std::string> a = answer(r);
  // A fatal check, because the parts are read by index just below: with fewer than three, a[1] or
  // a[2] would read past the end. The body is printed to show what came back instead.
  ASSERT_EQ(a.size(), 3u) << r.body;
  EXPECT_EQ(a[0], R"({"ESTADO":"  ","LLAVE_FACT":"         ","FACT_TEMP":"A000102","MSJINI":   "Buscando negativos:)"
                  R"(                ","LLFACTU":  "012000002","DESCRIPPROF":"DRA ANA MARIA ROJAS PEREZ     ",)"
                  R"("COTAERROR":"000000","DRG":      "A000101000000012345678GASA0001         REF0001ATC0001 00000",)"
                  R"("VLRDRG":   "000000002000    ","CANTDRG":  "0000004")");
  EXPECT_EQ(a[1], R"(,"RUTAS":[)");
  EXPECT_EQ(a[2], R"("AC000030.TXT","AP000030.TXT","AU000030.TXT","AM000030.TXT","AT000030.TXT"]})");
  EXPECT_EQ(file("AC"), kAC);
  EXPECT_EQ(file("AP"), kAP);
  EXPECT_EQ(file("AU"), kAU);
  EXPECT_EQ(file("AM"), kAM);
  EXPECT_EQ(file("AT"), kAT);
  // Each voucher keeps its first finding.
  EXPECT_EQ(findings(), (std::vector<std::string>{
                            "010000004A000101  MED.(Archivo Pos)PO19930101    NO EXISTE                    19930101",
                            "017000007A000102  FALTA FINALIDAD EN LA CONSULTA P Y P                        890201"}));
  // The type and number of the identification key these records, so the two patients give one
  // record each although the first one has several vouchers in the remittance.
  EXPECT_EQ(work_records("ADMIUS000030.TMP", rec::PACIENTE_TEMPORAL),
            (std::vector<std::string>{"000000012345678A034               C", "0000098765-01  A034               C"}));
  EXPECT_EQ(work_records("ADMIAH000030.TMP", rec::ARCHIVO_HOSPITALIZ),
            (std::vector<std::string>{
                "A0001010000000123456780002CC0202403050830               13K359K359                1    "
                "202403071830                      11001",
                "A0001020000098765-01  0002TI0202403050830               13J069J069                1    "
                "202403050830                      11001"}));
  // The concept totals and the services total of each invoice.
  std::map<std::string, Record> got = transactions();
  // One expected concept slot. The count is in hundredths and the value in whole units: {2, 200,
  // 18000} means concept 2 with a count of 2.00 and a value of 18000.
  struct Concept {
    int k;
    long long count_cents, value;
  };
  // Checks one invoice's stored totals. The gross total is an argument of its own and not the sum
  // of the list: for A000101 the listed values add up to 929500 while the gross expected is
  // 926000. The copayment and the invoice amount are the same for both invoices, so they are fixed
  // here.
  auto expect_concepts = [&](const std::string& key, std::vector<Concept> list, long long total) {
    const Record& tr = got.at(key);
    // Walks through the whole range of concepts and not just the list, so a value counted under a
    // concept that is not listed fails too: a slot without an entry is compared with a default
    // Decimal.
    for (int k = 1; k <= t::kConcepts; ++k) {
      Decimal count, value;
      for (const Concept& c : list)
        if (c.k == k) count = Decimal(c.count_cents, 2), value = Decimal::whole(c.value);
      EXPECT_EQ(tr.num(t::CANT_CONCEPTO(k)), count) << key << " concept " << k;
      EXPECT_EQ(tr.num(t::VLR_CONCEPTO(k)), value) << key << " concept " << k;
    }
    EXPECT_EQ(tr.num(t::VALOR_BRUTO), Decimal::whole(total)) << key;
    EXPECT_EQ(tr.num(t::COPAGO), Decimal::whole(1000)) << key;
    EXPECT_EQ(tr.num(t::VALOR_FACT), Decimal::whole(600000)) << key;
  };
  expect_concepts("A000101",
                  {{1, 100, 45000},
                   {2, 200, 18000},
                   {4, 100, 530000},
                   {6, 200, 240000},
                   {8, 100, 90000},
                   {9, 400, 2000},
                   {12, 300, 4500}},
                  926000);
  expect_concepts("A000102", {{1, 100, 30000}, {6, 100, 800000}}, 830000);
  // Each call closed its files: the drug work file holds the last invoice's.
  EXPECT_TRUE(records_of(kTemp + "ADMIAM000030.TMP", rec::ARCHIVO_DROGA_RIPS).empty());
}

// Runs the step three times: on new transactions, on the ones the first run already updated, and
// on new ones again. The three must end in the same bytes, which fails if a run adds its totals or
// its rounding difference on top of earlier ones.
TEST_F(RipsServices, ARerunGivesTheSameFilesAndTotals) {
  lay_remittance();
  // A supply whose whole unit value leaves a rounding difference: the
  // invoice amount takes it once, whatever the number of runs.
  Record d = voucher("010000008", "A000102", "0000098765-01  ");
  // 3.00 units for 1000.00 give 333.33 a unit, cut to 333. Three times 333 is 999, one less than
  // the line's value, so the invoice amount goes from 600000 to 599999.
  line(d, 1, "MQGASA0001", 300, 100000);
  put_voucher(d);
  // Kept in one list for the three runs, so that a difference between them cannot come from the
  // options.
  const std::initializer_list<std::pair<int, std::string>> options = {{10, "1"}, {8, "S"}};
  run("000030", options);
  const std::map<std::string, Record> first = transactions();
  EXPECT_EQ(first.at("A000102").num(t::VALOR_FACT), Decimal::whole(599999));
  // The rounding difference counts under the supplies concept.
  EXPECT_EQ(first.at("A000102").num(t::VLR_CONCEPTO(9)), Decimal::whole(999));
  EXPECT_EQ(file("AT").back(), "A102,110012345607,TI,98765-01,,1,GASA0001,GASAESTERIL10X10,3,333.00,999.00");
  // The contents are copied now because the next run writes to the same file names; reading them
  // afterwards would compare the second run with itself.
  std::map<std::string, std::vector<std::string>> files;
  for (const char* code : {"AC", "AP", "AU", "AM", "AT"}) files[code] = file(code);
  const auto users = work_records("ADMIUS000030.TMP", rec::PACIENTE_TEMPORAL);
  const auto stays = work_records("ADMIAH000030.TMP", rec::ARCHIVO_HOSPITALIZ);

  Response again = run("000030", options);
  EXPECT_EQ(answer(again).size(), 3u) << again.body;
  for (const char* code : {"AC", "AP", "AU", "AM", "AT"}) EXPECT_EQ(file(code), files[code]) << code;
  EXPECT_EQ(work_records("ADMIUS000030.TMP", rec::PACIENTE_TEMPORAL), users);
  EXPECT_EQ(work_records("ADMIAH000030.TMP", rec::ARCHIVO_HOSPITALIZ), stays);
  const std::map<std::string, Record> second = transactions();
  // Compares whole records and not chosen fields, so a change in a field that no other check reads
  // is caught as well.
  for (auto& [key, r] : first) EXPECT_EQ(second.at(key).bytes(), r.bytes()) << key;

  // Transactions made again by their step take nothing back.
  put_transactions({transaction("A000101"), transaction("A000102")});
  // The second run started from an amount of 599999, this one from the amount before the
  // difference. Reaching the same bytes from both shows that the step tells an amount already
  // adjusted from a new one.
  run("000030", options);
  const std::map<std::string, Record> third = transactions();
  for (auto& [key, r] : first) EXPECT_EQ(third.at(key).bytes(), r.bytes()) << key;
}

// A transaction the work file refuses to rewrite stops the step at its
// invoice: the invoice before it keeps its totals and what they added, the
// refused one keeps the values the transactions step gave it; the step run
// again gives both the totals of one whole run, what the first invoice
// added counted once.
TEST_F(RipsServices, AnInvoiceThatFailsLeavesTheInvoicesBeforeItDone) {
  // A rounding difference on the first invoice: its amount takes it once.
  auto lay = [] {
    // Called twice below: the second call puts vouchers and transactions back as they were before
    // the whole run, so the refused run starts from the same data.
    lay_remittance();
    Record d = voucher("010000008", "A000101");
    // The same 3.00 units for 1000.00 as in the rerun test, now on the first invoice, the one that
    // is finished before the refusal.
    line(d, 1, "MQGASA0001", 300, 100000);
    put_voucher(d);
  };
  const std::initializer_list<std::pair<int, std::string>> options = {{10, "1"}, {8, "S"}};
  lay();
  // Taken before the first run: these are the bytes the refused invoice must still have after the
  // failure.
  const std::map<std::string, Record> laid = transactions();
  ASSERT_EQ(answer(run("000030", options)).size(), 3u);
  // The reference for the rest of the test: the totals of a run that nothing interrupted. The
  // check that follows makes sure the first invoice's amount really moved; without that, counting
  // the addition once or twice would look the same.
  const std::map<std::string, Record> whole = transactions();
  // The run added to the first invoice's amount.
  ASSERT_NE(whole.at("A000101").num(t::VALOR_FACT), laid.at("A000101").num(t::VALOR_FACT));
  std::map<std::string, std::vector<std::string>> files;
  for (const char* code : {"AC", "AP", "AU", "AM", "AT"}) files[code] = file(code);

  lay();
  {
    // The refusal is aimed at one key of the transaction work file and tied to this object's
    // scope. The block must close before the step is run again, or the last run would fail as
    // well.
    RefusedWrite refused(kTemp + "ADMIAF000030.TMP", "A000102");
    ErrorPage e = error_page(run("000030", options).body);
    ASSERT_TRUE(e.parsed);
    EXPECT_EQ(e.programa_id, "rips-services-export-TRANS");
    const std::map<std::string, Record> kept = transactions();
    // The invoice before the refusal must already match the whole run, and the refused one must
    // match the laid data, with no partial totals in it.
    EXPECT_EQ(kept.at("A000101").bytes(), whole.at("A000101").bytes());
    EXPECT_EQ(kept.at("A000102").bytes(), laid.at("A000102").bytes());
  }
  // This run meets a mixed file: A000101 already has its rounding difference, A000102 has nothing
  // yet. Both must end as in the whole run.
  ASSERT_EQ(answer(run("000030", options)).size(), 3u);
  const std::map<std::string, Record> again = transactions();
  for (const auto& [key, r] : whole) EXPECT_EQ(again.at(key).bytes(), r.bytes()) << key;
  for (const char* code : {"AC", "AP", "AU", "AM", "AT"}) EXPECT_EQ(file(code), files[code]) << code;
}

// The seven are the five service files and the work files of users and hospital stays. The service
// files are laid with old text first, so that finding them empty proves they were emptied and not
// just left alone.
TEST_F(RipsServices, AnEmptyTransactionFileGivesSevenEmptyFiles) {
  put_transactions({});
  // Maps a path with an added "X" and cuts that letter off again, which leaves the local form of
  // the export directory. It has to exist beforehand, since an ofstream does not create
  // directories and would fail without a word.
  std::filesystem::create_directories(local(kExport + "X").substr(0, local(kExport + "X").size() - 1));
  for (const char* code : {"AC", "AP", "AU", "AM", "AT"})
    std::ofstream(local(kExport + code + "000030.TXT")) << "old\r\n";
  std::vector<std::string> a = answer(run());
  ASSERT_EQ(a.size(), 3u);
  // With no invoice read, the answer keeps its fields at full width but filled with blanks, the
  // numeric ones included: COTAERROR is six blanks here, where the full remittance gives "000000".
  EXPECT_EQ(a[0], R"({"ESTADO":"  ","LLAVE_FACT":"         ","FACT_TEMP":"       ","MSJINI":   ")" +
                      std::string(35, ' ') + R"(","LLFACTU":  "         ","DESCRIPPROF":")" + std::string(30, ' ') +
                      R"(","COTAERROR":"      ","DRG":      ")" + std::string(59, ' ') +
                      R"(","VLRDRG":   "                ","CANTDRG":  "       ")");
  for (const char* code : {"AC", "AP", "AU", "AM", "AT"}) EXPECT_TRUE(file(code).empty()) << code;
  EXPECT_TRUE(records_of(kTemp + "ADMIUS000030.TMP", rec::PACIENTE_TEMPORAL).empty());
  EXPECT_TRUE(records_of(kTemp + "ADMIAH000030.TMP", rec::ARCHIVO_HOSPITALIZ).empty());
}

TEST_F(RipsServices, FailuresAnswerTheFileOrTheCheck) {
  // No transaction work file: nothing is created.
  std::filesystem::create_directories(local(kExport + "X").substr(0, local(kExport + "X").size() - 1));
  // A marker in a service file of the same remittance number. It must survive, which shows that
  // the missing transaction file is noticed before the service files are opened for writing; once
  // past that point they are emptied, as the test above shows.
  std::ofstream(local(kExport + "AC000031.TXT")) << "kept\r\n";
  expect_error(run("000031"), "35", "C:/ZELTRIO/TEMP/ADMIAF000031.TMP", "rips-services-export-TRANS");
  EXPECT_EQ(file("AC", "000031"), std::vector<std::string>{"kept"});

  lay_remittance();
  // A master missing: the routine's status and the file's label.
  remove_file(demo::Writer::data("\\PROG\\DATOS\\KQ-MEDATC.DAT"));
  expect_error(run("000030", {{10, "1"}}), "KQ-2", "35", "NOM-ATC-LNK");
}

TEST_F(RipsServices, NegativeValuesInTheLinesEndTheRun) {
  struct Case {
    const char* code;  // a pharmacy line, netted below zero by a second one
    const char* file;
    const char* tail;  // the end of the line written
    const char* message;
  };
  // The two files write the negative value differently, AT with two decimals and AM without, both
  // with the sign at the end. The messages differ too, by a blank after "FACT:", and are compared
  // exactly.
  const Case cases[] = {
      {"MQGASA0001", "AT", ",2000.00-", "EL ARCHIVO AT TIENE VALORES NEGATIVOS FACT:A101"},
      {"PO00000000001", "AM", ",2000-", "EL ARCHIVO AM TIENE VALORES NEGATIVOS FACT: A101"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    put_header(header("A000101"));
    put_article("0PO00000000001    ", "ACETAMINOFEN 500 MG", "19930101");
    put_article("0MQGASA0001       ", "GASA ESTERIL 10X10", "");
    Record d = voucher("010000001", "A000101");
    line(d, 1, c.code, 100, 100000);
    // One unit for 1000.00 and one for -3000.00 under the same code are netted into a single line
    // of -2000, hence the tails "2000.00-" and "2000-".
    line(d, 2, c.code, 100, -300000);
    put_voucher(d);
    put_transactions({transaction("A000101")});
    expect_error(run("000030", {{10, "1"}}), "KQ-2", "01", c.message);
    // The run ends in an error, yet the offending line is in the file: the negative value is
    // written first and stops the step afterwards.
    ASSERT_EQ(file(c.file).size(), 1u);
    const std::string written = file(c.file).front();
    EXPECT_EQ(written.substr(written.size() - std::string(c.tail).size()), c.tail);
  }
}

// One invoice of one voucher of one line: its file and concept.
TEST_F(RipsServices, ServiceLinesAreRoutedByClassAndCode) {
  struct Case {
    int voucher_class;
    const char* code;
    const char* catalogue_flag;  // "" = not in the catalogue
    const char* options;         // "S" = surgery vouchers line by line
    const char* file;            // "" = no line at all
    int concept_k;               // 0 = no concept counted
    const char* line_tail;       // the end of the line written
  };
  // Rows to read together: 471100 in class 1 counts under concept 2 with item 21 set to "S" and
  // under 4 without it, with the same line written. XX0100 writes an AT line but counts under no
  // concept. In class 9 even a catalogued code such as 890201 gives no line.
  const Case cases[] = {
      {5, "890201", "S", "", "AC", 1, ",1,10000,0,10000"},
      {5, "890202", "N", "", "AP", 2, "890202,1,1,,,,,,10000"},
      {5, "931000", "S", "", "AP", 3, "931000,1,1,,J069,,,,10000"},
      {6, "898101", "S", "", "AP", 2, "898101,1,4,,J069,,,,10000"},
      {7, "898001", "S", "", "AP", 1, "898001,1,2,,J069,,,,10000"},
      {7, "XX0001", "", "", "AT", 9, ",1,,,1,10000.00,10000.00"},
      {4, "890303", "S", "", "AC", 1, "890303,10,13,J069,,,,1,10000,0,10000"},
      {4, "C12345", "", "", "AP", 3, "C12345,1,1,,J069,,,,10000"},
      {4, "ZZ0001", "", "", "AT", 9, ",1,ZZ0001,,1,10000.00,10000.00"},
      {4, "AMB", "S", "", "AT", 14, ",2,AMB,SERVICIO,1,10000.00,10000.00"},
      {4, "890601", "S", "", "AT", 7, ",4,890601,SERVICIO,1,10000.00,10000.00"},
      {3, "881201", "S", "", "AP", 2, "881201,1,1,,J069,,,,10000"},
      {3, "XX0010", "", "", "AT", 9, ",1,,,1,10000.00,10000.00"},
      {2, "M21471", "S", "", "AT", 13, ",1,M21471,SERVICIO,1,10000.00,10000.00"},
      {1, "471100", "S", "S", "AP", 2, "471100,1,1,,J069,,,1,10000"},
      {1, "471100", "S", "", "AP", 4, "471100,1,1,,J069,,,1,10000"},
      {1, "XX0100", "", "", "AT", 0, ",1,,,1,10000.00,10000.00"},
      {9, "890201", "S", "", "", 0, ""},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.voucher_class) + " " + c.code + " " + c.options);
    // A new invoice for each row keeps the vouchers of earlier rows out of its run: the first row
    // uses A000201, the second A000202.
    const std::string invoice = "A" + digits(200 + ++i, 6);
    put_header(header(invoice));
    if (*c.catalogue_flag) put_procedure(c.code, "SERVICIO", c.catalogue_flag);
    // The third digit of the voucher number is the class, so row one, of class 5, becomes
    // 015000001.
    Record v = voucher("01" + std::to_string(c.voucher_class) + digits(i, 6), invoice);
    // 1.00 unit for 10000.00, both given in hundredths; the tails and the concept value therefore
    // show 10000 throughout.
    line(v, 1, c.code, 100, 1000000);
    put_voucher(v);
    put_transactions({transaction(invoice)});
    Response r = run("000030", {{21, c.options}});
    ASSERT_EQ(answer(r).size(), 3u) << r.body;
    for (const char* code : {"AC", "AP", "AU", "AM", "AT"}) {
      std::vector<std::string> lines = file(code);
      // The files other than the expected one must be empty, so a line written twice to different
      // files fails. An empty expected name matches none of the five codes and so requires all of
      // them to be empty.
      if (std::string(code) != c.file) {
        EXPECT_TRUE(lines.empty()) << code;
        continue;
      }
      ASSERT_EQ(lines.size(), 1u) << code;
      const std::string tail(c.line_tail);
      EXPECT_EQ(lines[0].substr(lines[0].size() - tail.size()), tail) << lines[0];
    }
    const Record tr = transactions().at(invoice);
    // Concepts are numbered from 1, so a concept_k of 0 matches none and requires zero in the
    // whole range.
    for (int k = 1; k <= t::kConcepts; ++k)
      EXPECT_EQ(tr.num(t::VLR_CONCEPTO(k)), Decimal::whole(k == c.concept_k ? 10000 : 0)) << "concept " << k;
  }
}

// The third and fourth fields of a line (identification type and number).
std::string fields_3_4(const std::string& line) {
  size_t a = line.find(',');
  a = line.find(',', a + 1);
  size_t b = line.find(',', a + 1);
  b = line.find(',', b + 1);
  return line.substr(a + 1, b - a - 1);
}

// The patient's identification as the consultation and medicine lines
// write it.
TEST_F(RipsServices, IdentificationsAsTheLinesWriteThem) {
  struct Case {
    const char* id;
    const char* type;
    const char* minor_switch;
    const char* ac_fields;  // identification type and number of the AC line
    const char* am_fields;  // the same of the AM line
  };
  // The AC line drops the leading zeros. The AM line keeps a width of ten for RC (0001234567) and
  // the full stored number for TI, but not for CC. An identification of zeros leaves the number
  // empty. For MSI, item 25 decides whether the AC line carries another identification, CC
  // 12345678; the AM line carries it either way.
  const Case cases[] = {
      {"000000012345678", "CC ", "", "CC,12345678", "CC,12345678"},
      {"0000098765-01  ", "TI ", "", "TI,98765-01", "TI,0000098765-01"},
      {"PA1234567      ", "PA ", "", "PA,PA1234567", "PA,PA1234567"},
      {"000000001234567", "RC ", "", "RC,1234567", "RC,0001234567"},
      {"000000000000000", "CC ", "", "CC,", "CC,"},
      {"000000055555555", "MSI", "S", "CC,12345678", "CC,12345678"},
      {"000000055555555", "MSI", "", "MS,55555555", "CC,12345678"},
  };
  put_procedure("890201", "CONSULTA");
  put_article("0PO00000000001    ", "ACETAMINOFEN", "19930101");
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const std::string invoice = "A" + digits(300 + ++i, 6);
    put_header(header(invoice));
    put_patient(c.id, c.type);
    // Two vouchers of the same patient and invoice, told apart by the class digit: 015 gives the
    // consultation line and 010 the medicine line, so one run shows both ways of writing the
    // identification.
    Record v = voucher("015" + digits(i, 6), invoice, c.id);
    line(v, 1, "890201", 100, 1000000);
    put_voucher(v);
    Record d = voucher("010" + digits(i, 6), invoice, c.id);
    line(d, 1, "PO00000000001", 100, 100000);
    put_voucher(d);
    put_transactions({transaction(invoice)});
    Response r = run("000030", {{10, "1"}, {25, c.minor_switch}});
    ASSERT_EQ(answer(r).size(), 3u) << r.body;
    ASSERT_EQ(file("AC").size(), 1u);
    EXPECT_EQ(fields_3_4(file("AC")[0]), c.ac_fields);
    ASSERT_EQ(file("AM").size(), 1u);
    EXPECT_EQ(fields_3_4(file("AM")[0]), c.am_fields);
  }
}

TEST_F(RipsServices, OneLinePerUnitUnderTheUnitOption) {
  put_header(header("A000101"));
  put_procedure("890201", "CONSULTA");
  put_procedure("903841", "GLUCOSA", "N");
  Record c = voucher("015000001", "A000101");
  // 3.00 units for 100000.00 become three lines of 33333 each; the remaining fraction is not put
  // on any of them.
  line(c, 1, "890201", 300, 10000000);
  line(c, 2, "890201", 50, 100000);  // under one unit: one line of its own figures
  put_voucher(c);
  Record l = voucher("012000002", "A000101");
  // 2.00 units for 100.00, hence two lines of 50.
  line(l, 1, "903841", 200, 10000);
  put_voucher(l);
  put_transactions({transaction("A000101")});
  Response r = run("000030", {{22, "S"}});
  ASSERT_EQ(answer(r).size(), 3u) << r.body;
  const std::string unit = "A101,110012345607,CC,12345678,05/03/2024,,890201,10,13,J069,,,,1,33333,0,33333";
  EXPECT_EQ(file("AC"), (std::vector<std::string>{unit, unit, unit,
                                                  "A101,110012345607,CC,12345678,05/03/2024,,890201,10,13,J069,,,,1,"
                                                  "1000,0,1000"}));
  // The second unit of a procedure is dated one day before the first.
  EXPECT_EQ(file("AP"), (std::vector<std::string>{"A101,110012345607,CC,12345678,05/03/2024,,903841,1,1,,,,,,50",
                                                  "A101,110012345607,CC,12345678,04/03/2024,,903841,1,1,,,,,,50"}));
  // The gross total is the sum of the lines as written, 99999 + 1000 + 100 = 101099, and not the
  // 101100 of the voucher values.
  EXPECT_EQ(transactions().at("A000101").num(t::VALOR_BRUTO), Decimal::whole(3 * 33333 + 1000 + 100));
}

TEST_F(RipsServices, InvoiceNumbersAndProviderCodes) {
  struct Case {
    long long company;
    const char* branch;
    const char* separator;   // item 27
    const char* short_code;  // item 7
    const char* place;       // item 14
    const char* posted;      // item 19
    const char* ac_start;
    const char* ap_start;
  };
  // Rows differ from the first in one or a few settings. Company 900999002 is the one whose AC and
  // AP lines disagree on the separator, which is why both starts are listed. Item 7 cuts the
  // provider code to ten digits. The posted code of item 19 is taken for branch 08 but not for 07
  // of the same company.
  const Case cases[] = {
      {900999000, "07", "", "", "", "", "A101,110012345607,", "A101,110012345607,"},
      {900999000, "07", "S", "", "", "", "A_101,110012345607,", "A_101,110012345607,"},
      {900999002, "07", "S", "", "", "", "A-101,110012345607,", "A_101,110012345607,"},
      {900999001, "07", "S", "", "", "", "SE_101,110012345607,", "SE_101,110012345607,"},
      {900999006, "07", "", "", "", "", "101,110012345607,", "101,110012345607,"},
      {900999000, "07", "", "S", "", "", "A101,1100123456,", "A101,1100123456,"},
      {900999000, "X1", "", "", "", "", "A101,110012345601,", "A101,110012345601,"},
      {900999003, "07", "", "", "", "", "A101,110012345601,", "A101,110012345601,"},
      {900999005, "07", "", "", "11001", "", "A101,REGIONAL0011,", "A101,REGIONAL0011,"},
      {900999005, "07", "", "", "76001", "", "A101,REGIONAL0000,", "A101,REGIONAL0000,"},
      {900999004, "08", "", "", "", "POSTED000001", "A101,POSTED000001,", "A101,POSTED000001,"},
      {900999004, "07", "", "", "", "POSTED000001", "A101,110012345607,", "A101,110012345607,"},
  };
  put_header(header("A000101"));
  put_procedure("890201", "CONSULTA");
  put_procedure("903841", "GLUCOSA", "N");
  Record c = voucher("015000001", "A000101");
  line(c, 1, "890201", 100, 1000000);
  put_voucher(c);
  Record l = voucher("012000002", "A000101");
  line(l, 1, "903841", 100, 10000);
  put_voucher(l);
  for (const Case& x : cases) {
    SCOPED_TRACE(std::to_string(x.company) + " " + x.ac_start);
    company_nit(x.company, x.branch);
    // Header and vouchers serve for the whole table, but the step writes its totals into the
    // transaction, so a new one is laid for each row.
    put_transactions({transaction("A000101")});
    Response r = run("000030", {{27, x.separator}, {7, x.short_code}, {14, x.place}, {19, x.posted}});
    ASSERT_EQ(answer(r).size(), 3u) << r.body;
    ASSERT_EQ(file("AC").size(), 1u);
    ASSERT_EQ(file("AP").size(), 1u);
    // The expected start ends in a comma, so the provider code is checked to its full length:
    // "1100123456," does not match a line with the twelve-digit code.
    EXPECT_EQ(file("AC")[0].substr(0, std::string(x.ac_start).size()), x.ac_start);
    EXPECT_EQ(file("AP")[0].substr(0, std::string(x.ap_start).size()), x.ap_start);
  }
}

// The checks of a voucher and its patient in their order: each voucher
// keeps its first finding, and no check leaves a line out.
TEST_F(RipsServices, EachVoucherKeepsItsFirstFinding) {
  struct Case {
    const char* patient;
    const char* type;
    const char* sex;
    const char* city;
    const char* age;        // unit and three digits
    const char* diagnosis;  // principal
    const char* message;
  };
  // Several rows carry more than one fault to fix the order: a wrong age wins over a wrong sex,
  // the identification over city and sex, and the city over sex. City 11000 gives no finding,
  // while 99999 does. A lower-case "m" is refused as a sex, and an empty diagnosis gives a message
  // with the professional's name.
  const Case cases[] = {
      {"000000012345678", "CC ", "F", "11001", "A034", "Q999", "ERROR EN DIAGN. Q999"},
      {"000000012345678", "CC ", "X", "11001", "A121", "J069", "ERROR EN EDAD PACIENTE A121"},
      {"0000001234567AB", "CC ", "X", "99999", "A034", "J069",
       "NRO IDENT. DEBE SER NUMERICO PARA ESE TIPO:0000001234567AB"},
      {"000000500000000", "CC ", "X", "99999", "A034", "J069",
       "NRO IDENT. CORRESPONDE A UNA CED. CIUDADAN:000000500000000"},
      {"000000012345678", "CC ", "X", "99999", "A034", "J069", "ERROR EN LA CIUDAD PACIENTE 000000012345678"},
      {"000000012345678", "CC ", "F", "11000", "A034", "J069", ""},
      {"000000012345678", "CC ", "m", "11001", "A034", "J069", "ERROR SEXO DEL PACIENTE     000000012345678"},
      {"000000012345678", "CC ", "F", "11001", "A034", "", "NO DGTO DIAG DRA ANA MARIA ROJAS PEREZ"},
  };
  put_procedure("890201", "CONSULTA");
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const std::string invoice = "A" + digits(400 + ++i, 6);
    put_header(header(invoice));
    put_patient(c.patient, c.type, c.sex, c.city);
    Record v = voucher("015" + digits(i, 6), invoice, c.patient);
    line(v, 1, "890201", 100, 1000000);
    // Age and diagnosis are overwritten in the record before put_voucher stores it; edits made
    // after that call would not reach the file the step reads.
    v.put(fs::EDAD_ELAB, c.age);
    v.put(fs::COD_DIAG_ESTAD(1), c.diagnosis);
    put_voucher(v);
    // Emptied before each run, so that what is read back belongs to this row alone; the row that
    // expects no finding depends on it.
    write_records(kTemp + "ADMIIN000030.TMP", rec::ARCHIVO_INCONS, {});
    put_transactions({transaction(invoice)});
    Response r = run();
    ASSERT_EQ(answer(r).size(), 3u) << r.body;
    // The consultation line is expected in every row, with or without a finding.
    EXPECT_EQ(file("AC").size(), 1u);
    std::vector<std::string> got = findings();
    if (*c.message == 0) {
      EXPECT_TRUE(got.empty());
      continue;
    }
    ASSERT_EQ(got.size(), 1u);
    // A finding starts with nine characters of voucher number and seven of invoice, 16 together.
    // Two blanks follow, so the message is read from position 18, with its padding trimmed.
    EXPECT_EQ(got[0].substr(0, 16), "015" + digits(i, 6) + invoice);
    EXPECT_EQ(std::string(rtrim(got[0].substr(18, 58))), c.message);
  }
}

// Diagnoses completed in the stored voucher and the lines.
}  // namespace
}  // namespace ips::test
