// rips-services-export over HTTP: the stay records' date and cause rules, the
// drug codes, forms and units, the medicine values of the configured
// companies and the invoice number rule by municipality.
#include "tests/e2e/rips_services_fixture.h"

namespace ips::test {
namespace {

// Each case stores its header and vouchers, runs the step over that one invoice and compares the
// single stay record it leaves, flattened to one string. Vouchers of earlier cases stay on file,
// so a new case needs voucher keys and an invoice number of its own.
TEST_F(RipsServices, StayRecordsFollowTheirDateAndCauseRules) {
  struct Voucher {
    const char* key;
    const char* code;  // S12101 a stay (days), 471100 a surgery reported whole
    // In hundredths, so 100 is one day. The quantities of the stay lines are added and the
    // fraction of the sum is dropped: 300 and 250 make 5.50, expected as 0005. Surgery lines add
    // nothing, hence 0000 for an invoice that has only 471100.
    long long quantity_cents;
    const char* admission;  // date and hour
    const char* diagnosis;
    // When blank, the discharge fields stay as the initialized voucher has them, and the record is
    // expected to repeat the admission's date, hour and diagnosis as the discharge.
    const char* discharge;  // date and hour
    const char* cause;
    const char* outcome = "1";
  };
  struct Case {
    const char* name;
    const char* invoice;
    std::vector<Voucher> vouchers;
    // days|admission|hour|diagnosis|discharge|hour|diagnosis|cause|state, "" for no record
    const char* stay;
    const char* finding = "";
  };
  // Dates, hours and diagnoses move together: in the first case the second voucher gives the
  // admission of 1 March with K359, while the first keeps the discharge of 7 March with J069. Hour
  // 24 becomes 00 on the same date, so 2445 is 0045, both when the record is created and when an
  // earlier admission replaces the one there. Cause 00 survives only while the discharge equals
  // the admission; a later discharge turns it into 13. Between two vouchers the greater cause
  // stays: 15 replaces 13, and 02 does not replace 15.
  const Case cases[] = {
      {"earliest admission, latest discharge", "A000801",
       {{"014000001", "S12101", 100, "202403050830", "J069", "202403071830", "13"},
        {"014000002", "S12101", 100, "202403010715", "K359", "202403061200", "13"}},
       "0002|20240301|0715|K359|20240307|1830|J069|13|1"},
      {"hour 24 at the creation", "A000802", {{"014000003", "S12101", 100, "202403052445", "J069", "", "13"}},
       "0001|20240305|0045|J069|20240305|0045|J069|13|1"},
      {"hour 24 of an earlier admission", "A000803",
       {{"014000004", "S12101", 100, "202403050830", "J069", "", "13"},
        {"014000005", "S12101", 100, "202403012430", "J069", "", "13"}},
       "0002|20240301|0030|J069|20240305|0830|J069|13|1"},
      {"days of two lines", "A000804",
       {{"014000006", "S12101", 300, "202403050830", "J069", "", "13"},
        {"014000007", "S12101", 250, "202403050830", "J069", "", "13"}},
       "0005|20240305|0830|J069|20240305|0830|J069|13|1"},
      {"cause 00 and nothing changed", "A000805", {{"011000008", "471100", 100, "202403050830", "K359", "", "00"}},
       "0000|20240305|0830|K359|20240305|0830|K359|00|1"},
      {"cause 00 and a later discharge", "A000806",
       {{"011000009", "471100", 100, "202403050830", "K359", "202403061000", "00"}},
       "0000|20240305|0830|K359|20240306|1000|K359|13|1"},
      {"a greater cause", "A000807",
       {{"014000010", "S12101", 100, "202403050830", "J069", "", "13"},
        {"014000011", "S12101", 100, "202403050830", "J069", "", "15"}},
       "0002|20240305|0830|J069|20240305|0830|J069|15|1"},
      {"a smaller cause and nothing changed", "A000808",
       {{"014000012", "S12101", 100, "202403050830", "J069", "", "15"},
        {"011000013", "471100", 100, "202403050830", "J069", "", "02"}},
       "0001|20240305|0830|J069|20240305|0830|J069|15|1"},
      {"dead without a death diagnosis", "A000809",
       {{"014000014", "S12101", 100, "202403050830", "J069", "", "13", "2"}},
       "0001|20240305|0830|J069|20240305|0830|J069|13|2", "FALTA DIAGNOSTICO MUERTE"},
      {"a delivery of an invoice T", "T000810", {{"017000015", "735300", 100, "202403050830", "J069", "", "13"}},
       ""},
  };
  put_procedure("S12101", "ESTANCIA GENERAL");
  put_procedure("471100", "APENDICECTOMIA");
  put_procedure("735300", "PARTO NORMAL");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_header(header(c.invoice));
    for (const Voucher& x : c.vouchers) {
      Record v = voucher(x.key, c.invoice);
      // The quantity comes before the value, both in cents; every line is worth 100000.00, as the
      // value plays no part in the expected stay.
      line(v, 1, x.code, x.quantity_cents, 10000000);
      const std::string admission(x.admission), discharge(x.discharge);
      v.put(fs::FECHA_ING_ESTAD, admission.substr(0, 8));
      v.put(fs::HORA_ATEN_ESTAD, admission.substr(8, 4));
      // The guard is needed: substr(8, 4) on an empty string throws std::out_of_range.
      if (!discharge.empty()) {
        v.put(fs::FECHA_SAL_ESTAD, discharge.substr(0, 8));
        v.put(fs::HORA_SALID_ESTAD, discharge.substr(8, 4));
      }
      v.put(fs::COD_DIAG_ESTAD(1), x.diagnosis);
      v.put(fs::CAUSA_ESTAD, x.cause);
      v.put(fs::ESTAD_SAL_ESTAD, x.outcome);
      put_voucher(v);
    }
    // Empties the inconsistency work file before the run, so that a finding left by an earlier
    // case is not counted in this one.
    write_records(kTemp + "ADMIIN000030.TMP", rec::ARCHIVO_INCONS, {});
    put_transactions({transaction(c.invoice)});
    Response r = run();
    // A normal end answers in three lines. A failed ASSERT leaves the whole test, so the cases
    // after it do not run.
    ASSERT_EQ(answer(r).size(), 3u) << r.body;
    std::vector<std::string> stays = records_of(kTemp + "ADMIAH000030.TMP", rec::ARCHIVO_HOSPITALIZ);
    // A blank expectation means the work file must hold no stay at all; the case ends here, since
    // there is no record to take apart.
    if (*c.stay == 0) {
      EXPECT_TRUE(stays.empty());
      continue;
    }
    ASSERT_EQ(stays.size(), 1u);
    Record st(rec::ARCHIVO_HOSPITALIZ);
    st.assign(stays[0]);
    namespace ho = rec::hospitaliz;
    std::string got;
    // The order of this list is the order of the expected string. The day count is read from
    // SECUENCIA, the first field.
    for (const Field& f : {ho::SECUENCIA, ho::FECHA_INGRESO, ho::HORA_INGRESO, ho::DIAG_INGRESO, ho::FECHA_EGRESO,
                           ho::HORA_EGRESO, ho::DIAG_EGRESO, ho::CAUSA_EXTERNA, ho::ESTADO_SALIDA})
      got += (got.empty() ? "" : "|") + st.str(f);
    EXPECT_EQ(got, c.stay);
    std::vector<std::string> f = findings();
    // Only a case with a text has its findings looked at; a blank one does not require that there
    // are none, unlike in the drug code test below.
    if (*c.finding) {
      ASSERT_EQ(f.size(), 1u);
      // The text of a finding starts at offset 18 and is 58 characters wide, padded with blanks
      // that are trimmed before comparing.
      EXPECT_EQ(std::string(rtrim(f[0].substr(18, 58))), c.finding);
    }
  }
}


// A drug article of the tests: no article codes (so no fallback ATC code)
// unless a test gives them.
Record drug_article(std::string_view number11, std::string_view rips_code) {
  Record a(rec::MAESTRO_ARTICULOS);
  a.initialize();
  // The key is 18 characters: the three of the prefix and the number padded to 15. Voucher lines
  // name the same drug as "PO" and the number, without the leading 0.
  a.put(ma::ART_CODIGO, "0PO" + fit(number11, 15));
  // The number in the description makes it unique per drug; the form and unit test finds its work
  // records by this text.
  a.put(ma::ART_DESCRIPCION, "DROGA " + std::string(number11));
  a.put(ma::ART_UNIDAD, "TAB");
  a.put(ma::ART_OTROS1, "TABLETA");
  a.put(ma::ART_CODIGO_RIPS, rips_code);
  a.put(ma::ART_COD_FORMA, "2 ");
  a.put(ma::ART_COD_UNIDAD, "1 ");
  a.put(ma::ART_CONCENTRACION, "500 MG");
  return a;
}
void put_equivalence(std::string_view number11, std::string_view atc) {
  Record e(rec::ARCHIVO_EQUIV_POS);
  e.initialize();
  // The equivalence is keyed by the bare 11-character number, not by the 18-character article key
  // that a batch carries.
  e.put(rec::equiv_pos::CODIGO, number11);
  e.put(rec::equiv_pos::EQUIVALENTE, atc);
  put_record(kEquivalences, rec::ARCHIVO_EQUIV_POS, e.bytes());
}
void put_atc(std::string_view code, std::string_view form = "TABLETA RECUBIERTA", std::string_view strength = "500MG") {
  Record a(rec::ARCHIVO_ATC);
  a.initialize();
  a.put(rec::atc::CODIGO, code);
  a.put(rec::atc::CONCENTRADO, strength);
  a.put(rec::atc::FORMA, form);
  put_record(kAtc, rec::ARCHIVO_ATC, a.bytes());
}
void put_batch(long long key, std::string_view article18, std::string_view cum15) {
  Record l(rec::ARCHIVO_LOTE_FARM);
  l.initialize();
  // The batch has its own numeric key, which a voucher line may quote, and also names its article,
  // so it can be reached either way.
  l.set(rec::lote_farm::COD_LOTE, key);
  l.put(rec::lote_farm::ARTICULO, article18);
  l.put(rec::lote_farm::PRODUCTO, cum15);
  put_record(kBatches, rec::ARCHIVO_LOTE_FARM, l.bytes());
}
// The company's batch switch (the CUM check of plan drugs).
void company_lots(std::string_view flag) {
  // All records are read and written back with only the first one changed, because write_records
  // is given the whole content of the file. An empty company file makes at(0) throw.
  std::vector<std::string> company = records_of(kCompanyFile, rec::ARCHIVO_USUARIOS);
  Record c(rec::ARCHIVO_USUARIOS);
  c.assign(company.at(0));
  c.put(us::MANEJA_LOTES, flag);
  company[0] = std::string(c.bytes());
  write_records(kCompanyFile, rec::ARCHIVO_USUARIOS, company);
}
std::vector<std::string> comma_fields(const std::string& line) {
  std::vector<std::string> out;
  size_t at = 0;
  // Empty fields are kept so that positions hold: "a,,b" gives three fields, and an empty line
  // gives one empty field. Quotes are not considered, so a comma inside them splits too.
  for (;;) {
    size_t comma = line.find(',', at);
    out.push_back(line.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
    if (comma == std::string::npos) return out;
    at = comma + 1;
  }
}

// The drug code of a plan drug's medicines line under the ATC kind (2) and
// the national-code kind (3), and the check of its catalogue.
TEST_F(RipsServices, DrugCodesOfTheAtcAndNationalKinds) {
  struct Case {
    const char* name;
    const char* kind;
    const char* atc_short = "";
    const char* rips_code = "";
    // For example "REF0A01AA010101": the 11 characters from offset 4 are A01AA010101, of which the
    // nine-character code A01AA0101 is expected.
    const char* codes = "";        // the article codes (the ATC fallback in their last 11)
    const char* equivalent = "";   // the drug's equivalence
    bool atc_on_file = false;      // the equivalent (or fallback) in the ATC catalogue
    const char* cum = "";          // the article's own national code
    const char* batch = nullptr;   // the national code of its batch (none: no batch)
    bool later_batch = false;      // a batch of the article after it in key order
    const char* lots = "";         // the company's batch check
    // The value 1 is a marker replaced by the key of the batch stored for the case, which is not
    // known when the table is written. Any other value goes into the line as it is: 0 for none,
    // 999999999 for a key that has no batch.
    long long line_batch = 0;      // the line's batch key (1: its batch's)
    // This member has no default, so every case must give it; left out it would be a null pointer,
    // from which no std::string may be built.
    const char* code;              // the AM line's drug code
    const char* finding = "";
  };
  // Under kind 2 an ATC code on file is cut to nine characters, or to seven with the short option;
  // one not on file gives the RIPS code, or NEXATC without one, plus a finding. With no ATC code
  // at all the RIPS code or the article number is used and nothing is reported. Under kind 3 the
  // batch's code wins over the article's own. A batch of zeros falls back to the article's code,
  // and to blank if there is none, whereas having neither batch nor code gives NEXCUM. A missing
  // quoted batch adds a finding but leaves the code unchanged.
  const Case cases[] = {
      {.name = "ATC of nine", .kind = "2", .equivalent = "N02BE010101", .atc_on_file = true, .code = "N02BE0101"},
      {.name = "ATC of seven", .kind = "2", .atc_short = "S", .equivalent = "N02BE010101", .atc_on_file = true,
       .code = "N02BE01"},
      {.name = "ATC not in the catalogue", .kind = "2", .rips_code = "19930101", .equivalent = "Z99ZZ999999",
       .code = "19930101", .finding = "MED.(Archivo ATC)Z99ZZ999999   NO EXISTE"},
      {.name = "ATC not in the catalogue, no RIPS code", .kind = "2", .equivalent = "Z99ZZ999999", .code = "NEXATC",
       .finding = "MED.(Archivo ATC)Z99ZZ999999   NO EXISTE"},
      {.name = "ATC of the article codes", .kind = "2", .codes = "REF0A01AA010101", .atc_on_file = true,
       .code = "A01AA0101"},
      {.name = "no ATC", .kind = "2", .rips_code = "19930101", .code = "19930101"},
      {.name = "no ATC, no RIPS code", .kind = "2", .code = "="},  // the article number
      {.name = "batch CUM", .kind = "3", .cum = "20001234-5", .batch = "19960011-01", .code = "19960011-01"},
      {.name = "batch of zeros", .kind = "3", .cum = "20001234-5", .batch = "000000000000000", .code = "20001234-5"},
      {.name = "batch of zeros, no CUM", .kind = "3", .batch = "000000000000000", .code = ""},
      {.name = "no batch", .kind = "3", .cum = "20001234-5", .code = "20001234-5"},
      {.name = "no batch, no CUM", .kind = "3", .code = "NEXCUM"},
      {.name = "another article's batch", .kind = "3", .cum = "20005555-1", .later_batch = true,
       .code = "20005555-1"},
      {.name = "batch check, batch on file", .kind = "3", .batch = "19960011-01", .lots = "S", .line_batch = 1,
       .code = "19960011-01"},
      {.name = "batch check, batch missing", .kind = "3", .batch = "19960011-01", .lots = "S", .line_batch = 999999999,
       .code = "19960011-01", .finding = "MED.(Archivo CUM)              NO EXISTE"},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ++i;
    const std::string invoice = "A" + digits(900 + i, 6);
    // Always 11 characters, with a letter that differs per case: i is already 1 in the first case,
    // giving 000000000BN. Letters run out after i = 25.
    const std::string number = "000000000" + std::string(1, static_cast<char>('A' + i)) + "N";
    const std::string line_code = "PO" + number;
    put_header(header(invoice));
    Record a = drug_article(number, c.rips_code);
    a.put(ma::ART_REFERENCIA, c.codes);
    a.put(ma::ART_CODIGO_CUM, c.cum);
    put_record(kArticles, rec::MAESTRO_ARTICULOS, a.bytes());
    if (*c.equivalent) put_equivalence(number, c.equivalent);
    // The catalogue key is the full 11-character code, from the equivalence if there is one and
    // otherwise from the article codes. A case that sets atc_on_file with neither would make
    // substr throw.
    if (c.atc_on_file) put_atc(*c.equivalent ? std::string(c.equivalent) : std::string(c.codes).substr(4, 11));
    const std::string key18(a.get(ma::ART_CODIGO));
    // Gives 900000001 upwards, clear of both the 800000000 range used for the other article's
    // batch and the 999999999 that must not be found.
    const long long batch_key = 900000000 + i;
    if (c.batch) put_batch(batch_key, key18, c.batch);
    if (c.later_batch) {
      std::string later = key18;
      // Position 17 is the last of the key and blank in these articles, so Z makes the nearest key
      // after it. A search by article that lands on this batch must notice that the article
      // differs, or 99999999-9 would come out as the code.
      later[17] = 'Z';
      put_batch(800000000 + i, later, "99999999-9");
    }
    // Set in every case, also to blank, since the switch stays in the company file from one case
    // to the next.
    company_lots(c.lots);
    Record d = voucher("010" + digits(i, 6), invoice);
    line(d, 1, line_code, 100, 100000);
    d.set(fs::LOTE_TARVEXO(1), c.line_batch == 1 ? batch_key : c.line_batch);
    put_voucher(d);
    write_records(kTemp + "ADMIIN000030.TMP", rec::ARCHIVO_INCONS, {});
    put_transactions({transaction(invoice)});
    Response r = run("000030", {{10, c.kind}, {17, c.atc_short}});
    ASSERT_EQ(answer(r).size(), 3u) << r.body;
    ASSERT_EQ(file("AM").size(), 1u);
    // The drug code is the sixth field of the line. The whole line is shown on failure.
    EXPECT_EQ(comma_fields(file("AM")[0]).at(5), std::string(c.code) == "=" ? number : c.code) << file("AM")[0];
    std::vector<std::string> f = findings();
    if (*c.finding == 0) {
      EXPECT_TRUE(f.empty()) << (f.empty() ? "" : f[0]);
      continue;
    }
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(std::string(rtrim(f[0].substr(18, 58))), c.finding);
  }
}


// The form and unit words of the drug work record of a plan drug (ATC kind,
// with the unit, form and strength option): the article's codes through the
// word tables, an unknown form code the ATC record's form, an unknown unit
// code the article's unit; a drug outside the plan without form text takes
// the unit word as its form.
TEST_F(RipsServices, DrugFormAndUnitWords) {
  struct Case {
    // Codes are a character and a blank, and case matters: "A " is SOLUCIONES, while "a " is
    // unknown and takes GOTAS ORALES from the ATC record. Likewise unit "A " is MILIEQUIVALENTE
    // but "a " falls back to the article's TAB.
    const char* form_code;
    const char* unit_code;
    const char* form;  // the work record's form word
    const char* unit;  // its unit word
    const char* rips_code = "";  // "NP": outside the plan, without form text
  };
  // The last row is the drug outside the plan: form code 2 would give TABLETAS, yet GRAMOS, the
  // word of unit code 3, is expected as its form.
  const Case cases[] = {
      {"1 ", "1 ", "CAPSULA", "UNIDAD"},         {"2 ", "2 ", "TABLETAS", "KILOGRAMOS"},
      {"3 ", "3 ", "PILDORAS", "GRAMOS"},        {"4 ", "4 ", "GRAGEAS", "MILIGRAMOS"},
      {"5 ", "5 ", "POLVO", "MICROGRAMOS"},      {"6 ", "6 ", "SUPOSITORIOS", "LITROS"},
      {"7 ", "7 ", "OVULOS", "MILILITROS"},      {"8 ", "8 ", "POMADAS", "CENTIMETROS"},
      {"9 ", "9 ", "CREMAS", "CENTIMETROS CUB"}, {"A ", "A ", "SOLUCIONES", "MILIEQUIVALENTE"},
      {"B ", "P ", "JARABE", "TAB"},             {"C ", "a ", "COLIRIOS", "TAB"},
      {"D ", "1 ", "LOCIONES", "UNIDAD"},        {"E ", "1 ", "LINIMENTOS", "UNIDAD"},
      {"F ", "1 ", "ELIXIR", "UNIDAD"},          {"G ", "1 ", "ENEMAS", "UNIDAD"},
      {"H ", "1 ", "INHALADOR", "UNIDAD"},       {"I ", "1 ", "AEROSOL", "UNIDAD"},
      {"J ", "1 ", "UNIDAD", "UNIDAD"},          {"K ", "1 ", "AMPOLLA", "UNIDAD"},
      {"L ", "1 ", "GOTAS ORALES", "UNIDAD"},    {"a ", "1 ", "GOTAS ORALES", "UNIDAD"},
      {"2 ", "3 ", "GRAMOS", "GRAMOS", "NP"},
  };
  put_header(header("A000101"));
  std::vector<Record> vouchers = {voucher("010000001", "A000101"), voucher("010000002", "A000101")};
  int i = 0;
  for (const Case& c : cases) {
    // The increment happens here, so every later use of i in this pass sees the number of the
    // current case, counted from 1.
    const std::string number = "00000000" + digits(++i, 2) + "F";
    Record a = drug_article(number, c.rips_code);
    a.put(ma::ART_COD_FORMA, c.form_code);
    a.put(ma::ART_COD_UNIDAD, c.unit_code);
    // drug_article fills in a form text, which has to be cleared for the unit word to take its
    // place.
    if (*c.rips_code) a.put(ma::ART_OTROS1, "");
    put_record(kArticles, rec::MAESTRO_ARTICULOS, a.bytes());
    // Each plan drug's ATC record, whose form stands in for an unknown form code.
    const std::string atc = digits(i, 2) + "W00000000";
    put_equivalence(number, atc);
    put_atc(atc, "GOTAS ORALES");
    line(vouchers[(i - 1) / 20], (i - 1) % 20 + 1, "PO" + number, 100, 100000);
  }
  // Stored only after the loop, once all the lines have been added to the records in memory.
  for (const Record& v : vouchers) put_voucher(v);
  put_transactions({transaction("A000101")});
  Response r = run("000030", {{10, "2"}, {16, "S"}});
  ASSERT_EQ(answer(r).size(), 3u) << r.body;
  // Keyed by description. emplace keeps the first record of a description, so the size check below
  // counts distinct drugs rather than records.
  std::map<std::string, Record> drugs;
  for (const std::string& raw : records_of(kTemp + "ADMIAM000030.TMP", rec::ARCHIVO_DROGA_RIPS)) {
    Record d(rec::ARCHIVO_DROGA_RIPS);
    d.assign(raw);
    drugs.emplace(d.str(rec::droga_rips::DESCRIPCION), d);
  }
  ASSERT_EQ(drugs.size(), std::size(cases));
  i = 0;
  for (const Case& c : cases) {
    // Rebuilds the description padded to the 30 characters under which the map holds it; the cases
    // must be walked in the same order as when they were stored.
    const std::string name = fit("DROGA 00000000" + digits(++i, 2) + "F", 30);
    SCOPED_TRACE(name);
    ASSERT_TRUE(drugs.count(name));
    const Record& d = drugs.at(name);
    EXPECT_EQ(d.str(rec::droga_rips::FORMA), fit(c.form, 15));
    EXPECT_EQ(d.str(rec::droga_rips::UNIDAD), fit(c.unit, 15));
    EXPECT_EQ(d.whole(rec::droga_rips::MARCA), *c.rips_code ? 2 : 1);
  }
}

// The value check of the configured companies: the summed value of a drug
// must be a whole unit price times its summed quantity.
TEST_F(RipsServices, MedicineValuesAreCheckedForTheConfiguredCompanies) {
  struct Case {
    const char* name;
    long long company;
    // The value comes first here, while line() takes the quantity first; the call below swaps
    // them.
    std::vector<std::pair<long long, long long>> lines;  // value and quantity in cents, one voucher each
    std::vector<bool> found;  // a value finding for each voucher
  };
  // 1000 over 3 is 333.33, not whole, so it is reported; 900 over 3 and 150 over 0.5 both give
  // 300. A quantity of zero is reported, and so is a negative one, although 500 over -2 is a whole
  // -250. The sum is checked as each voucher is added: the first stands at 1000 over 3 and is
  // reported, the second brings it to 1500 over 6, which is 250, and passes, though its own 500
  // over 3 would not.
  const Case cases[] = {
      {"1000 for 3", 900999008, {{100000, 300}}, {true}},
      {"900 for 3", 900999008, {{90000, 300}}, {false}},
      {"150 for half a unit", 900999008, {{15000, 50}}, {false}},
      {"no quantity", 900999008, {{120000, 0}}, {true}},
      {"a negative quantity", 900999008, {{50000, -200}}, {true}},
      {"summed over two vouchers", 900999008, {{100000, 300}, {50000, 300}}, {true, false}},
      {"another company", 900999000, {{100000, 300}}, {false}},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ++i;
    // The company number is stored on file and decides whether the check applies, so it is set
    // again before each run.
    company_nit(c.company);
    const std::string invoice = "A" + digits(950 + i, 6);
    const std::string number = "00000000" + digits(i, 2) + "V";
    put_header(header(invoice));
    put_record(kArticles, rec::MAESTRO_ARTICULOS, drug_article(number, "").bytes());
    int k = 0;
    for (auto [value, quantity] : c.lines) {
      // Case 6 gets vouchers 010000061 and 010000062. The loop that reads the findings rebuilds
      // the same keys, so both formulas must change together.
      Record d = voucher("010" + digits(i * 10 + ++k, 6), invoice);
      line(d, 1, "PO" + number, quantity, value);
      put_voucher(d);
    }
    write_records(kTemp + "ADMIIN000030.TMP", rec::ARCHIVO_INCONS, {});
    put_transactions({transaction(invoice)});
    Response r = run("000030", {{10, "2"}});
    ASSERT_EQ(answer(r).size(), 3u) << r.body;
    std::map<std::string, std::string> got;
    // The first nine characters of a finding are its voucher key. Two findings on one voucher
    // would leave only the later one in the map.
    for (const std::string& f : findings()) got[f.substr(0, 9)] = f;
    for (size_t n = 0; n < c.found.size(); ++n) {
      const std::string key = "010" + digits(i * 10 + static_cast<int>(n) + 1, 6);
      SCOPED_TRACE(key);
      if (!c.found[n]) {
        EXPECT_FALSE(got.count(key)) << got[key];
        continue;
      }
      ASSERT_TRUE(got.count(key));
      EXPECT_EQ(std::string(rtrim(got[key].substr(18, 58))), "ERROR EN VALOR DE MEDICAMENTO");
      EXPECT_EQ(got[key].substr(92, 3), "000");
    }
  }
}

// Invoice-number rule 7: the mark and letter by the invoice's municipality.
TEST_F(RipsServices, InvoiceNumberRuleSevenGoesByTheMunicipality) {
  struct Case {
    const char* invoice;
    const char* municipality;
    // Sent as request item 27; S puts an underscore between the letters and the number, as in
    // CM_104.
    const char* separator;
    const char* start;  // of the consultation line
  };
  // In 11001 the letters A and P give CM and B gives CB; the other two municipalities give IN, for
  // T as well as A. The number loses its leading zeros, so A000101 becomes CM101.
  const Case cases[] = {
      {"A000101", "11001", "", "CM101,"}, {"A000102", "76001", "", "IN102,"}, {"A000103", "05001", "", "IN103,"},
      {"P000104", "11001", "S", "CM_104,"}, {"T000105", "05001", "", "IN105,"}, {"B000106", "11001", "", "CB106,"},
  };
  company_nit(900999007);
  put_procedure("890201", "CONSULTA");
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.invoice);
    Record h = header(c.invoice);
    // Replaces the municipality that header() has filled in, before the record is stored.
    h.put(n::CIUDAD_NUM, c.municipality);
    put_header(h);
    Record v = voucher("015" + digits(++i, 6), c.invoice);
    line(v, 1, "890201", 100, 1000000);
    put_voucher(v);
    put_transactions({transaction(c.invoice)});
    Response r = run("000030", {{27, c.separator}});
    ASSERT_EQ(answer(r).size(), 3u) << r.body;
    ASSERT_EQ(file("AC").size(), 1u);
    // The comma that ends the expected start is compared too, so extra digits after the number
    // would fail.
    EXPECT_EQ(file("AC")[0].substr(0, std::string(c.start).size()), c.start);
  }
}

}  // namespace
}  // namespace ips::test
