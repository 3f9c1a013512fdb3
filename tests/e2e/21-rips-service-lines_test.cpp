// rips-services-export over HTTP: the lines as they are written: diagnoses
// completed, negative lines netted, the VAT of drugs, discount lines, the
// emergency lines, and the outputs and work files that fail.
#include "tests/e2e/rips_services_fixture.h"

namespace ips::test {
namespace {

TEST_F(RipsServices, DiagnosesAreCompletedAndStored) {
  put_header(header("A000101"));
  put_procedure("890201", "CONSULTA");
  Record v = voucher("015000001", "A000101");
  line(v, 1, "890201", 100, 1000000);
  v.put(fs::COD_DIAG_ESTAD(1), "J06 ");
  v.put(fs::COD_DIAG_ESTAD(2), "J06 ");
  v.put(fs::COD_DIAG_ESTAD(3), "R50X");
  v.put(fs::TIP_DIAG_ESTAD, "N");
  put_voucher(v);
  put_transactions({transaction("A000101")});
  Response r = run();
  ASSERT_EQ(answer(r).size(), 3u) << r.body;
  // Class 5: a related diagnosis equal to the principal one is dropped, the
  // third moves up, the categories are completed; the type N is written 2.
  EXPECT_EQ(file("AC"), std::vector<std::string>{
                            "A101,110012345607,CC,12345678,05/03/2024,,890201,10,13,J069,R509,,,2,10000,0,10000"});
  Record stored(rec::FACTURA_SERVICIOS);
  for (const std::string& raw : records_of(kVouchers, rec::FACTURA_SERVICIOS))
    if (raw.substr(0, 9) == "015000001") stored.assign(raw);
  EXPECT_EQ(stored.str(fs::COD_DIAG_ESTAD(1)), "J069");
  EXPECT_EQ(stored.str(fs::COD_DIAG_ESTAD(2)), "R509");
  EXPECT_EQ(stored.str(fs::COD_DIAG_ESTAD(3)), "    ");
  // Corrections made after the rewrite stay in memory.
  EXPECT_EQ(stored.str(fs::TIP_DIAG_ESTAD), "N");
}

// The demo remittance: its transactions, then its service files.
TEST_F(RipsServices, TheDemoRemittanceGoesThroughBothSteps) {
  Response tr = call("rips-transactions-export",
                     datosh({kSession, kCompany, "\\CONTROL\\", "000021", "0", "N", "ADMI", "", " "}));
  ASSERT_EQ(lines_of(tr.body).at(0), "00|rips-transactions-export") << tr.body;
  Response r = run("000021");
  std::vector<std::string> a = answer(r);
  ASSERT_EQ(a.size(), 3u) << r.body;
  EXPECT_EQ(a[2], R"("AC000021.TXT","AP000021.TXT","AU000021.TXT","AM000021.TXT","AT000021.TXT"]})");
  EXPECT_EQ(file("AP", "000021").size(), 2u);
  EXPECT_EQ(file("AT", "000021").size(), 1u);
}

// A negative line is netted once, into the first line reported under its
// key, whatever the options.
TEST_F(RipsServices, NegativeLinesAreNettedOnce) {
  struct Case {
    int voucher_class;
    const char* options;  // item 21 (surgery line by line), item 22 (one line per unit)
    const char* file;
    std::vector<std::string> tails;
  };
  const Case cases[] = {
      // Other services under the unit option: the netted value split by units.
      {4, "-S", "AT", {",1,4000.00,4000.00", ",1,4000.00,4000.00"}},
      {4, "--", "AT", {",2,4000.00,8000.00"}},
      // Surgery line by line: its lines take the first line's code, and so
      // does the negative one's key.
      {1, "S-", "AP", {",1,8000", ",1,10000"}},
  };
  put_procedure("ZZ0001", "SERVICIO");
  put_procedure("471100", "CIRUGIA", "N");
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.voucher_class) + c.options);
    const std::string invoice = "A" + digits(500 + ++i, 6);
    put_header(header(invoice));
    Record v = voucher("01" + std::to_string(c.voucher_class) + digits(i, 6), invoice);
    const char* code = c.voucher_class == 1 ? "471100" : "ZZ0001";
    line(v, 1, code, 200, 1000000);
    if (c.voucher_class == 1) line(v, 2, "471200", 100, 1000000);
    line(v, 3, c.voucher_class == 1 ? "471300" : code, 100, -200000);
    put_voucher(v);
    put_transactions({transaction(invoice)});
    Response r = run("000030", {{21, c.options[0] == 'S' ? "S" : ""}, {22, c.options[1] == 'S' ? "S" : ""}});
    ASSERT_EQ(answer(r).size(), 3u) << r.body;
    std::vector<std::string> lines = file(c.file);
    ASSERT_EQ(lines.size(), c.tails.size());
    for (size_t k = 0; k < lines.size(); ++k)
      EXPECT_EQ(lines[k].substr(lines[k].size() - c.tails[k].size()), c.tails[k]) << lines[k];
    EXPECT_TRUE(records_of(kTemp + "ADMING" + invoice + ".TMP", rec::NEGATIVO_TEMPORAL).empty());
  }
}

// The VAT of a drug's class at the company's rate; an unknown class none.
TEST_F(RipsServices, DrugsCarryTheVatOfTheirClass) {
  std::vector<std::string> company = records_of(kCompanyFile, rec::ARCHIVO_USUARIOS);
  Record co(rec::ARCHIVO_USUARIOS);
  co.assign(company.at(0));
  co.set(us::TARIFA_IVA(1), 19);
  company[0] = std::string(co.bytes());
  write_records(kCompanyFile, rec::ARCHIVO_USUARIOS, company);
  put_header(header("A000101"));
  for (auto [key, vat] : {std::pair{"0PO00000000001    ", "1"}, std::pair{"0PO00000000002    ", "5"}}) {
    put_article(key, "DROGA", std::string("1993010") + key[13]);
    std::vector<std::string> all = records_of(kArticles, rec::MAESTRO_ARTICULOS);
    for (std::string& raw : all)
      if (raw.substr(0, 18) == key) {
        Record a(rec::MAESTRO_ARTICULOS);
        a.assign(raw);
        a.put(ma::ART_IVA, vat);
        raw = std::string(a.bytes());
      }
    write_records(kArticles, rec::MAESTRO_ARTICULOS, all);
  }
  Record d = voucher("010000001", "A000101");
  line(d, 1, "PO00000000001", 100, 100000);
  line(d, 2, "PO00000000002", 100, 100000);
  put_voucher(d);
  put_transactions({transaction("A000101")});
  Response r = run("000030", {{10, "1"}});
  ASSERT_EQ(answer(r).size(), 3u) << r.body;
  std::vector<std::string> am = file("AM");
  ASSERT_EQ(am.size(), 2u);
  EXPECT_EQ(am[0].substr(am[0].size() - 12), ",1,1190,1190");
  EXPECT_EQ(am[1].substr(am[1].size() - 12), ",1,1000,1000");
}


// An output of the step that cannot be made (its name leads into a folder
// that is not there) lets the open pass: the seven are opened for output,
// then closed in order, and the close of that one fails with its name.
TEST_F(RipsServices, AnOutputThatCannotBeMadeFailsAtItsClose) {
  struct Case {
    const char* code;
    const char* detail;
  };
  const Case cases[] = {{"AU", "rips-services-exportURG"}, {"AT", "rips-services-exportSERV"}};
  std::filesystem::create_directories(local(kExport + "X").substr(0, local(kExport + "X").size() - 1));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    lay_remittance();
    Record user(rec::PACIENTE_TEMPORAL);
    user.initialize();
    user.put(rec::paciente_temporal::ID_PACIENTE, "000000099999999");
    write_records(kTemp + "ADMIUS000030.TMP", rec::PACIENTE_TEMPORAL, {std::string(user.bytes())});
    for (const char* code : {"AC", "AP", "AU", "AM", "AT"}) {
      const std::string path = local(kExport + code + "000030.TXT");
      std::filesystem::remove(path);
      if (std::string(code) == c.code)
        std::filesystem::create_symlink(local(kExport + "NOFOLDER\\" + code + ".TXT"), path);
      else
        std::ofstream(path) << "old\r\n";
    }
    files::note_files_changed_outside();
    const std::string transaction_before(transactions().at("A000101").bytes());
    expect_error(run("000030", {{10, "1"}}), "42", "C:/ZELTRIO/EXPORTAR/" + std::string(c.code) + "000030.TXT",
                 c.detail);
    // Every other output was made empty; no invoice was written, and the
    // work files stand as before the step (their emptying and the invoice's
    // totals are taken back with the failure).
    for (const char* code : {"AC", "AP", "AU", "AM", "AT"}) {
      if (std::string(code) == c.code) continue;
      EXPECT_TRUE(file(code).empty()) << code;
    }
    EXPECT_EQ(records_of(kTemp + "ADMIUS000030.TMP", rec::PACIENTE_TEMPORAL),
              std::vector<std::string>{std::string(user.bytes())});
    EXPECT_EQ(transactions().at("A000101").bytes(), transaction_before);
    std::filesystem::remove(local(kExport + c.code + "000030.TXT"));
    files::note_files_changed_outside();
  }
}

// A work file of the routine that is missing lets its open pass; the first
// operation on it fails with that operation's status and the file's label:
// the findings file at the first finding's read, or at the close of the
// invoice's files when there is no finding.
TEST_F(RipsServices, AMissingWorkFileFailsAtItsFirstUse) {
  struct Case {
    const char* diagnosis;  // of the second voucher
    const char* status;
    size_t ac_lines;  // written before the failure
  };
  const Case cases[] = {{"Q999", "47", 1}, {"J069", "42", 2}};
  put_procedure("890201", "CONSULTA");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    put_header(header("A000101"));
    Record first = voucher("015000001", "A000101");
    line(first, 1, "890201", 100, 1000000);
    put_voucher(first);
    Record second = voucher("015000002", "A000101");
    line(second, 1, "890201", 100, 2000000);
    second.put(fs::COD_DIAG_ESTAD(1), c.diagnosis);
    put_voucher(second);
    put_transactions({transaction("A000101")});
    remove_file(kTemp + "ADMIIN000030.TMP");
    expect_error(run(), "KQ-2", c.status, "NOM-INCONS");
    EXPECT_EQ(file("AC").size(), c.ac_lines);
  }
}

// A discount line of other services (a code beginning with "X" or "*" with
// "C" in its third place, with a negative value) writes no line: its whole
// units go into the transaction's copayment and invoice amount, once however
// often the step runs; it is counted under supplies without value.  Other
// negative lines are netted as before.
TEST_F(RipsServices, DiscountLinesOfOtherServicesGoToTheCopayment) {
  struct Case {
    int voucher_class;
    const char* code;
    long long added;      // to the copayment and the invoice amount
    long long count_9;    // concept 9's count, in cents
  };
  const Case cases[] = {
      {4, "XXCDES", 150, 200},
      {4, "**CDES", 150, 200},
      {4, "XXDESC", 0, 100},  // not a discount: no line, nothing added
      {5, "XXCDES", 0, 100},  // another class: no line, nothing added
  };
  put_procedure("ZZ0001", "SERVICIO");
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.voucher_class) + c.code);
    const std::string invoice = "A" + digits(600 + ++i, 6);
    put_header(header(invoice));
    Record v = voucher("014" + digits(i, 6), invoice);
    line(v, 1, "ZZ0001", 100, 1000000);
    put_voucher(v);
    Record d = voucher("01" + std::to_string(c.voucher_class) + digits(50 + i, 6), invoice);
    line(d, 1, c.code, 100, -15040);
    put_voucher(d);
    put_transactions({transaction(invoice)});
    for (int pass = 1; pass <= 2; ++pass) {
      SCOPED_TRACE(pass);
      Response r = run();
      ASSERT_EQ(answer(r).size(), 3u) << r.body;
      EXPECT_EQ(file("AT"), std::vector<std::string>{
                                "A" + std::to_string(600 + i) +
                                ",110012345607,CC,12345678,,1,ZZ0001,SERVICIO,1,10000.00,10000.00"});
      const Record tr = transactions().at(invoice);
      EXPECT_EQ(tr.num(t::COPAGO), Decimal::whole(1000 + c.added));
      EXPECT_EQ(tr.num(t::VALOR_FACT), Decimal::whole(600000 + c.added));
      // The stored digits of the positive totals are plain.
      EXPECT_EQ(tr.get(t::VALOR_FACT), digits(600000 + c.added, 12));
      EXPECT_EQ(tr.num(t::CANT_CONCEPTO(9)), Decimal(c.count_9, 2));
      EXPECT_EQ(tr.num(t::VLR_CONCEPTO(9)), Decimal::whole(10000));
      EXPECT_EQ(tr.num(t::VALOR_BRUTO), Decimal::whole(10000));
    }
  }
}

// The invoice amount of a transaction takes the supply rounding difference
// with its sign: below zero it is stored signed, and a rerun takes the
// earlier run's addition back first.
TEST_F(RipsServices, ANegativeInvoiceAmountKeepsItsSign) {
  put_header(header("A000101"));
  put_article("0MQGASA0001       ", "GASA ESTERIL 10X10", "");
  Record d = voucher("010000001", "A000101");
  line(d, 1, "MQGASA0001", 300, 100000);
  put_voucher(d);
  Record tr = transaction("A000101");
  tr.set(t::VALOR_FACT, 0);
  put_transactions({tr});
  for (int pass = 1; pass <= 2; ++pass) {
    SCOPED_TRACE(pass);
    Response r = run("000030", {{10, "1"}, {8, "S"}});
    ASSERT_EQ(answer(r).size(), 3u) << r.body;
    const Record got = transactions().at("A000101");
    EXPECT_EQ(got.num(t::VALOR_FACT), Decimal::whole(-1));
    EXPECT_EQ(got.get(t::VALOR_FACT), "00000000000Q");
    EXPECT_EQ(got.get(t::COPAGO), "000000001000");
  }
}


// The emergency observation line (AU) of a class-4 voucher: destination and
// state at discharge, external cause, dates and hours, identification.
TEST_F(RipsServices, EmergencyLinesAsTheyAreWritten) {
  struct Case {
    const char* name;
    const char* outcome = "1";
    const char* cause = "13";
    const char* flag = "S";  // the procedure's diagnosis check
    const char* discharge = "20240307";
    const char* period_end = "20240315";
    const char* hours = "08301830";  // admission, discharge
    const char* patient = "000000012345678";
    const char* type = "CC ";
    const char* diagnosis = "J069";
    const char* fields;  // the line after invoice and provider code
    const char* finding = "";
  };
  const Case cases[] = {
      {.name = "plain", .fields = "CC,12345678,05/03/2024,08:30,,13,J069,,,,1,1,,07/03/2024,18:30"},
      {.name = "dead", .outcome = "2", .fields = "CC,12345678,05/03/2024,08:30,,13,J069,,,,1,2,,07/03/2024,18:30"},
      {.name = "referred", .outcome = "3", .fields = "CC,12345678,05/03/2024,08:30,,13,J069,,,,2,1,,07/03/2024,18:30"},
      {.name = "sent on", .outcome = "4", .fields = "CC,12345678,05/03/2024,08:30,,13,J069,,,,3,1,,07/03/2024,18:30"},
      {.name = "other outcome", .outcome = "5",
       .fields = "CC,12345678,05/03/2024,08:30,,13,J069,,,,1,1,,07/03/2024,18:30"},
      {.name = "cause 00", .cause = "00", .fields = "CC,12345678,05/03/2024,08:30,,00,J069,,,,1,1,,07/03/2024,18:30",
       .finding = "NO DIGITO CAUSA EXTERNA"},
      {.name = "blank cause", .cause = "  ",
       .fields = "CC,12345678,05/03/2024,08:30,,13,J069,,,,1,1,,07/03/2024,18:30", .finding = "NO DIGITO CAUSA EXTERNA"},
      {.name = "letter cause", .cause = "1A",
       .fields = "CC,12345678,05/03/2024,08:30,,13,J069,,,,1,1,,07/03/2024,18:30", .finding = "NO DIGITO CAUSA EXTERNA"},
      {.name = "no diagnosis needed", .cause = "1A", .flag = "N",
       .fields = "CC,12345678,05/03/2024,08:30,,13,J069,,,,1,1,,07/03/2024,18:30"},
      {.name = "no diagnosis", .diagnosis = "",
       .fields = "CC,12345678,05/03/2024,08:30,,13,,,,,1,1,,07/03/2024,18:30",
       .finding = "NO DGTO DIAG DRA ANA MARIA ROJAS PEREZ"},
      {.name = "discharge after the period", .discharge = "20240320",
       .fields = "CC,12345678,05/03/2024,08:30,,13,J069,,,,1,1,,15/03/2024,18:30"},
      {.name = "no period end", .period_end = "00000000",
       .fields = "CC,12345678,00/00/0000,08:30,,13,J069,,,,1,1,,00/00/0000,18:30"},
      {.name = "hour 24", .hours = "24302415",
       .fields = "CC,12345678,05/03/2024,00:30,,13,J069,,,,1,1,,07/03/2024,00:15"},
      {.name = "zeros on the left", .patient = "000000000000123",
       .fields = "CC,123,05/03/2024,08:30,,13,J069,,,,1,1,,07/03/2024,18:30"},
      {.name = "hyphen", .patient = "123-1          ", .type = "TI ",
       .fields = "TI,123-1,05/03/2024,08:30,,13,J069,,,,1,1,,07/03/2024,18:30"},
      {.name = "hyphen and zeros", .patient = "00045-12       ", .type = "TI ",
       .fields = "TI,45-12,05/03/2024,08:30,,13,J069,,,,1,1,,07/03/2024,18:30"},
      {.name = "long part before the hyphen", .patient = "1234567890123-1", .type = "TI ",
       .fields = "TI,123456789012-1,05/03/2024,08:30,,13,J069,,,,1,1,,07/03/2024,18:30"},
      {.name = "second hyphen", .patient = "12-3-4         ", .type = "TI ",
       .fields = "TI,12-3,05/03/2024,08:30,,13,J069,,,,1,1,,07/03/2024,18:30"},
      {.name = "passport", .patient = "0PA12          ", .type = "PA ",
       .fields = "PA,PA12,05/03/2024,08:30,,13,J069,,,,1,1,,07/03/2024,18:30"},
      {.name = "all zeros", .patient = "000000000000000",
       .fields = "CC,,05/03/2024,08:30,,13,J069,,,,1,1,,07/03/2024,18:30"},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string invoice = "A" + digits(700 + ++i, 6);
    Record h = header(invoice);
    h.put(n::FECHA_RET, c.period_end);
    put_header(h);
    put_procedure("S20101", "OBSERVACION EN URGENCIAS", c.flag);
    put_patient(c.patient, c.type);
    Record v = voucher("014" + digits(i, 6), invoice, c.patient);
    line(v, 1, "S20101", 100, 9000000);
    v.put(fs::ESTAD_SAL_ESTAD, c.outcome);
    v.put(fs::CAUSA_ESTAD, c.cause);
    v.put(fs::FECHA_SAL_ESTAD, c.discharge);
    v.put(fs::HORA_ATEN_ESTAD, std::string(c.hours).substr(0, 4));
    v.put(fs::HORA_SALID_ESTAD, std::string(c.hours).substr(4, 4));
    v.put(fs::COD_DIAG_ESTAD(1), c.diagnosis);
    put_voucher(v);
    write_records(kTemp + "ADMIIN000030.TMP", rec::ARCHIVO_INCONS, {});
    put_transactions({transaction(invoice)});
    Response r = run();
    ASSERT_EQ(answer(r).size(), 3u) << r.body;
    EXPECT_EQ(file("AU"), std::vector<std::string>{"A" + std::to_string(700 + i) + ",110012345607," + c.fields});
    std::vector<std::string> got = findings();
    if (*c.finding == 0) {
      EXPECT_TRUE(got.empty()) << (got.empty() ? "" : got[0]);
      continue;
    }
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(std::string(rtrim(got[0].substr(18, 58))), c.finding);
  }
}


// Every comma of a voucher is taken out of its texts (made a blank, which the
// authorization then drops), so that the line keeps its fields where they are.
TEST_F(RipsServices, EveryCommaOfAVoucherIsTakenOutOfItsTexts) {
  put_header(header("A000601"));
  put_procedure("890201", "CONSULTA");
  Record v = voucher("015000601", "A000601");
  line(v, 1, "890201", 100, 1000000);
  v.put(fs::NRO_AUTOR_ELAB, "A12,34,56,78");
  put_voucher(v);
  put_transactions({transaction("A000601")});
  Response r = run();
  ASSERT_EQ(answer(r).size(), 3u) << r.body;
  ASSERT_EQ(file("AC").size(), 1u);
  EXPECT_EQ(file("AC")[0], "A601,110012345607,CC,12345678,05/03/2024,A12345678,890201,10,13,J069,,,,1,10000,0,10000");
}

// The hospital-stay work record of an invoice and patient, widened by each
// stay line: the earliest admission, the latest discharge, the external
// cause, the state at discharge and the stay days.
}  // namespace
}  // namespace ips::test
