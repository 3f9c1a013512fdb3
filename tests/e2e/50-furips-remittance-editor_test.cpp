// furips-remittance-editor over HTTP on the demo root: the next-number
// proposal, the lookup of a remittance, the save (new under the first free
// number, replace) with the stamping of its invoices, the release of an
// invoice, and the candidate invoices of a month by date or by payer.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "records/archivo-envio-furips.h"
#include "tests/e2e/at_once_support.h"
#include "tests/e2e/remittance_support.h"

namespace ips::test {
namespace {
namespace f = rec::envio_furips;
namespace n = rec::numeracion;

constexpr const char* kEditor = "furips-remittance-editor";
const std::string kFurips = demo::Writer::company(rec::ARCHIVO_ENVIO_FURIPS.default_name);

// The items of a request after the frame's three, by name.
struct Items {
  std::string operation = "1", action = " ", nro = "", llave_per = "GRUPO1", nit = "", fecha = "20300315",
              start = "20300101", llave_num = "";
};
std::string editor_datosh(const Items& i) {
  return datosh({kSession, kCompany, "01", i.operation, i.action, i.nro, i.llave_per, i.nit, i.fecha, i.start,
                 i.llave_num});
}
Fields lines_of_keys(const std::vector<std::string>& keys) {
  Fields out;
  for (size_t j = 0; j < keys.size(); ++j) out.push_back({"LIN-" + digits(static_cast<long long>(j + 1), 3), keys[j]});
  return out;
}

Record remittance(std::string_view nro, const std::vector<std::string>& keys) {
  Record r(rec::ARCHIVO_ENVIO_FURIPS);
  r.initialize();
  r.put(f::NRO, nro);
  r.put(f::LLAVE_PER, "GRUPO1");
  r.put(f::FECHA, "20300315");
  for (size_t i = 0; i < keys.size(); ++i) r.put(f::factura(i + 1), keys[i]);
  return r;
}
void put_remittance(const Record& r) { put_record(kFurips, rec::ARCHIVO_ENVIO_FURIPS, r.bytes()); }
Record stored(std::string_view nro) {
  Record r(rec::ARCHIVO_ENVIO_FURIPS);
  for (const std::string& raw : records_of(kFurips, rec::ARCHIVO_ENVIO_FURIPS))
    if (raw.compare(0, 6, nro) == 0) r.assign(raw);
  return r;
}
std::vector<std::string> stored_numbers() {
  std::vector<std::string> out;
  for (const std::string& raw : records_of(kFurips, rec::ARCHIVO_ENVIO_FURIPS)) out.push_back(raw.substr(0, 6));
  return out;
}

// The numbers of the stored remittances that list `key`.
std::vector<std::string> numbers_listing(std::string_view key) {
  std::vector<std::string> out;
  for (const Record& r : records_in(kFurips, rec::ARCHIVO_ENVIO_FURIPS))
    for (size_t i = 1; i <= f::kFacturas; ++i)
      if (r.get(f::factura(i)) == key) {
        out.push_back(r.str(f::NRO));
        break;
      }
  return out;
}

// An accident-claim invoice header: closed, of payer 800130907, discharged
// on `discharge`, with its FURIPS stamp.
struct Invoice {
  std::string key;
  std::string stamp = "000000";
  std::string discharge = "20300310";
  std::string estado = "1";
  long long payer = 800130907;
  std::string capitation = "";
};
Record header(const Invoice& i) {
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(n::LLAVE_NUM, i.key);
  h.put(n::ESTADO_NUM, i.estado);
  h.set(n::NIT_NUM, i.payer);
  h.put(n::FECHA_RET, i.discharge);
  h.put(n::FACTCAPIT_NUM, i.capitation);
  h.put(n::ENVIO_FURIPS, i.stamp);
  h.put(n::OBSERV_NUM, "OBSERVACION " + i.key);
  return h;
}
void put_invoices(const std::vector<Invoice>& list) {
  std::vector<std::string> all;
  for (const Invoice& i : list) all.emplace_back(header(i).bytes());
  write_records(kHeaders, rec::ARCHIVO_NUMERACION, all);
}
std::string stamp_of(std::string_view key) { return header_record(key).str(n::ENVIO_FURIPS); }

class FuripsRemittanceEditor : public ListingDemoTest {
 protected:
  static Response editor(const Items& i, const Fields& lines = {}) {
    Fields form{{"datosh", editor_datosh(i)}};
    form.insert(form.end(), lines.begin(), lines.end());
    return post(kEditor, form);
  }
  static std::vector<std::string> answer(const Items& i, const Fields& lines = {}) {
    return trimmed_list_lines(editor(i, lines), kEditor);
  }
  static std::vector<std::string> save(std::string_view action, std::string_view nro,
                                       const std::vector<std::string>& keys) {
    Items i;
    i.operation = "4";
    i.action = action;
    i.nro = nro;
    return answer(i, lines_of_keys(keys));
  }
};

std::string invoice_line(std::string_view prefix, std::string_view number) {
  return "{\"PREFIJO\":\"" + std::string(prefix) + "\",\"NUMERO\":     \"" + std::string(number) + "\"}";
}

// ---- next number ------------------------------------------------------------

TEST_F(FuripsRemittanceEditor, TheProposalIsTheHighestNumberPlusOne) {
  EXPECT_EQ(answer(Items{}), std::vector<std::string>{"\"000001\""});  // the demo's file is empty
  put_remittance(remittance("000005", {}));
  put_remittance(remittance("000123", {}));
  for (const char* op : {"1", "0", "6", "A", ""}) {
    Items i;
    i.operation = op;
    EXPECT_EQ(answer(i), std::vector<std::string>{"\"000124\""}) << op;
  }
  // Only the frame's three items: the proposal too.
  EXPECT_EQ(trimmed_list_lines(post(kEditor, {{"datosh", datosh({kSession, kCompany, "01"})}}), kEditor),
            std::vector<std::string>{"\"000124\""});
  // A remittance numbered 999999 is passed over: the proposal is never 000000.
  put_remittance(remittance("999999", {}));
  EXPECT_EQ(answer(Items{}), std::vector<std::string>{"\"000124\""});
}

TEST_F(FuripsRemittanceEditor, AMissingRemittanceFileOrWebConfigurationIsTheFilesError) {
  remove_file(kFurips);
  ErrorPage e = error_page(editor(Items{}).body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_NE(e.datosrecibidos.find("KQ-ENV-FURIP.DAT"), std::string::npos) << e.datosrecibidos;
  EXPECT_EQ(e.programa_id, kEditor);
  EXPECT_FALSE(files::file_exists(kFurips));  // nothing makes it

  remove_file(std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT");
  e = error_page(editor(Items{}).body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "ARCHIVO-USUNET");
  EXPECT_EQ(e.programa_id, kEditor);
}

// ---- lookup -----------------------------------------------------------------

TEST_F(FuripsRemittanceEditor, TheLookupListsTheFilledSlotsInOrder) {
  Record r = remittance("000012", {"T000001", "P000002", "Q000000", "       ", "V000005"});
  r.put(f::factura(6), "   0077");  // a blank prefix with a number (two blanks, 77) is listed
  r.put(f::factura(7), "X");       // a prefix without a number is not
  r.put(f::factura(600), "T000600");
  r.put(f::LLAVE_PER, std::string("AB\0\0  ", 6));
  put_remittance(r);
  for (const char* posted : {"12", "000012", "1000012"}) {
    Items i;
    i.operation = "2";
    i.nro = posted;
    const std::vector<std::string> l = answer(i);
    const std::vector<std::string> want{"{\"CONSULTA\":[",
                                        "{\"NRO\":\"000012\",\"LLAVE_PER\":\"AB    \",\"FECHA\":\"20300315\",\"FACTURAS\":[",
                                        invoice_line("T", "000001"), ",", invoice_line("P", "000002"), ",",
                                        invoice_line("V", "000005"), ",", invoice_line(" ", "  0077"), ",",
                                        invoice_line("T", "000600"), ",", invoice_line(" ", "000000"), "]}]}"};
    EXPECT_EQ(l, want) << posted;
  }
  EXPECT_EQ(std::string("{\"NRO\":\"000012\",\"LLAVE_PER\":\"AB    \",\"FECHA\":\"20300315\",\"FACTURAS\":[").size(), 68u);
  EXPECT_EQ(invoice_line("T", "000001").size(), 38u);
}

TEST_F(FuripsRemittanceEditor, AMissingRemittanceIsZeroOneForANewOneAndAnErrorOtherwise) {
  put_remittance(remittance("000003", {"T000001"}));
  Items i;
  i.operation = "2";
  i.nro = "000004";
  i.action = "7";
  EXPECT_EQ(answer(i), std::vector<std::string>{"\"01\""});
  i.nro = "000003";  // no file stayed open
  EXPECT_EQ(answer(i).size(), 6u);
  for (const char* action : {"8", ""}) {
    i.nro = "000004";
    i.action = action;
    expect_error_page(editor(i), "KQ-1", "01", kEditor);
  }
}

// ---- save and stamping ----------------------------------------------------------

TEST_F(FuripsRemittanceEditor, ANewRemittanceTakesTheFirstFreeNumberAndStampsItsInvoices) {
  put_invoices({{"T000001"}, {"T000002"}, {"T000003"}});
  put_remittance(remittance("000001", {}));
  put_remittance(remittance("000002", {}));
  put_remittance(remittance("000005", {}));
  EXPECT_EQ(save("7", "000001", {"T000001", "T000002|RESTO|DE|LINEA", "T000001", "T0000", "T000999"}),
            std::vector<std::string>{"\"000003\""});
  const Record r = stored("000003");
  EXPECT_EQ(r.str(f::LLAVE_PER), "GRUPO1");
  EXPECT_EQ(r.str(f::FECHA), "20300315");
  EXPECT_EQ(r.str(f::factura(1)), "T000001");
  EXPECT_EQ(r.str(f::factura(2)), "T000002");
  EXPECT_EQ(r.str(f::factura(3)), "T000001");
  EXPECT_EQ(r.str(f::factura(4)), "T0000  ");  // stored, but too short to stamp
  EXPECT_EQ(r.str(f::factura(5)), "T000999");  // no header: passed over
  EXPECT_EQ(r.str(f::factura(6)), std::string(7, ' '));
  EXPECT_EQ(r.bytes().substr(4220, 2000), std::string(2000, ' '));
  EXPECT_EQ(stamp_of("T000001"), "000003");
  EXPECT_EQ(stamp_of("T000002"), "000003");
  EXPECT_EQ(stamp_of("T000003"), "000000");
  EXPECT_EQ(header_record("T000001").str(n::OBSERV_NUM).substr(0, 19), "OBSERVACION T000001");

  // A gap in the line numbers ends the list; a posted zero is never stored
  // as remittance 000000.
  Items i;
  i.operation = "4";
  i.action = "7";
  i.nro = "0";
  EXPECT_EQ(answer(i, {{"LIN-001", "T000003"}, {"LIN-002", "|T000001"}, {"LIN-004", "T000002"}}),
            std::vector<std::string>{"\"000004\""});
  const Record g = stored("000004");
  EXPECT_EQ(g.str(f::factura(1)), "T000003");
  EXPECT_EQ(g.str(f::factura(2)), std::string(7, ' '));
  EXPECT_EQ(g.str(f::factura(3)), std::string(7, ' '));
  EXPECT_EQ(stamp_of("T000002"), "000003");
  EXPECT_EQ(stored_numbers(), (std::vector<std::string>{"000001", "000002", "000003", "000004", "000005"}));
}

// An invoice that another remittance's stamp holds refuses a save, new or
// replacing, naming the invoice and that remittance; the refused save
// leaves the remittances and the headers as they were, the stamps of the
// free invoices it listed before too.  The remittance that holds it is saved
// again with it, and a release followed by a save without it lets it go to
// the other.
TEST_F(FuripsRemittanceEditor, AnInvoiceOfAnotherRemittanceRefusesTheSaveAndChangesNothing) {
  put_invoices({{"T000001"}, {"T000002"}, {"T000003"}, {"T000004", "000009"}});
  ASSERT_EQ(save("7", "1", {"T000001"}), std::vector<std::string>{"\"000001\""});
  ASSERT_EQ(save("7", "1", {"T000002"}), std::vector<std::string>{"\"000002\""});
  struct Case {
    const char* what;
    const char* action;
    const char* nro;
    std::vector<std::string> keys;
    const char* text;
  };
  for (const Case& c : std::vector<Case>{
           {"a new one", "7", "1", {"T000003", "T000001"}, "FACTURA T000001 EN EL ENVIO 000001"},
           {"a new one on the holder's number", "7", "2", {"T000002"}, "FACTURA T000002 EN EL ENVIO 000002"},
           {"a replace", "8", "2", {"T000002", "T000003", "T000001"}, "FACTURA T000001 EN EL ENVIO 000001"},
           {"a stamp laid by hand", "8", "1", {"T000001", "T000004"}, "FACTURA T000004 EN EL ENVIO 000009"}}) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> remittances = records_of(kFurips, rec::ARCHIVO_ENVIO_FURIPS);
    const std::vector<std::string> headers = records_of(kHeaders, rec::ARCHIVO_NUMERACION);
    Items i;
    i.operation = "4";
    i.action = c.action;
    i.nro = c.nro;
    expect_error_page(editor(i, lines_of_keys(c.keys)), "KQ-2", c.text, kEditor);
    EXPECT_EQ(records_of(kFurips, rec::ARCHIVO_ENVIO_FURIPS), remittances);
    EXPECT_EQ(records_of(kHeaders, rec::ARCHIVO_NUMERACION), headers);
  }
  EXPECT_EQ(stamp_of("T000003"), "000000");

  EXPECT_EQ(save("8", "1", {"T000001"}), std::vector<std::string>{"\"000001\""});  // its own invoices
  EXPECT_EQ(stamp_of("T000001"), "000001");
  Items release;
  release.operation = "5";
  release.llave_num = "T000001";
  ASSERT_EQ(answer(release), std::vector<std::string>{"\"PROCESO TERMINADO\""});
  ASSERT_EQ(save("8", "1", {}), std::vector<std::string>{"\"000001\""});
  EXPECT_EQ(save("8", "2", {"T000002", "T000001"}), std::vector<std::string>{"\"000002\""});
  EXPECT_EQ(stamp_of("T000001"), "000002");
  EXPECT_EQ(stored("000002").str(f::factura(2)), "T000001");
  EXPECT_EQ(stored("000001").str(f::factura(1)), std::string(7, ' '));
}

TEST_F(FuripsRemittanceEditor, ConcurrentNewRemittancesOnOneNumberEachGetTheirOwn) {
  std::vector<std::string> answers(12);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < answers.size(); ++t)
    threads.emplace_back([&, t] {
      Items i;
      i.operation = "4";
      i.action = "7";
      i.nro = "000001";
      Response r = editor(i, {{"LIN-001", "T" + digits(static_cast<long long>(t + 1), 6)}});
      std::vector<std::string> l = filled_lines_of(r.body);
      answers[t] = l.size() == 2 ? l[1] : r.body;
    });
  for (std::thread& t : threads) t.join();
  std::set<std::string> numbers(answers.begin(), answers.end());
  EXPECT_EQ(numbers.size(), 12u);
  EXPECT_EQ(stored_numbers().size(), 12u);
  for (const std::string& a : answers) EXPECT_TRUE(a.size() == 8 && a[0] == '"') << a;
}

TEST_F(FuripsRemittanceEditor, AReplaceRewritesTheListAndKeepsTheStoredTail) {
  put_invoices({{"T000001"}, {"T000002"}, {"T000003"}});
  Record r = remittance("000007", {"T000001", "T000002", "T000003"});
  r.put(4220, 10, "RESERVADO");
  put_remittance(r);
  EXPECT_EQ(save("8", "7", {"T000002"}), std::vector<std::string>{"\"000007\""});
  const Record g = stored("000007");
  EXPECT_EQ(g.str(f::factura(1)), "T000002");
  EXPECT_EQ(g.str(f::factura(2)), std::string(7, ' '));
  EXPECT_EQ(g.bytes().substr(4220, 10), "RESERVADO ");
  EXPECT_EQ(stamp_of("T000002"), "000007");
  EXPECT_EQ(stamp_of("T000001"), "000000");  // never stamped by this save, and not cleared either

  Items i;
  i.operation = "4";
  i.action = "8";
  i.nro = "000008";
  expect_error_page(editor(i, lines_of_keys({"T000003"})), "KQ-1", "01", kEditor);
  EXPECT_EQ(stamp_of("T000003"), "000000");
  EXPECT_EQ(stored_numbers(), std::vector<std::string>{"000007"});
}

TEST_F(FuripsRemittanceEditor, AReleaseClearsAnyStampAndAnswersTheSameEveryTime) {
  put_invoices({{"T000001", "000042"}, {"T000002", "      "}});
  put_remittance(remittance("000042", {"T000001"}));
  for (const char* key : {"T000001", "T000002", "T000404"}) {
    Items i;
    i.operation = "5";
    i.llave_num = key;
    EXPECT_EQ(answer(i), std::vector<std::string>{"\"PROCESO TERMINADO\""}) << key;
  }
  EXPECT_EQ(stamp_of("T000001"), "000000");
  EXPECT_EQ(stamp_of("T000002"), "      ");  // blanks read as zero: not rewritten
  EXPECT_EQ(stored("000042").str(f::factura(1)), "T000001");  // the list is left alone
}

// The stamping reads each header for update: a change another request makes
// to another field of the header meanwhile stays.
TEST_F(FuripsRemittanceEditor, StampingKeepsAConcurrentChangeToAnotherFieldOfTheHeader) {
  constexpr int kCount = 60;
  std::vector<std::string> keys;
  std::vector<Invoice> invoices;
  for (int k = 1; k <= kCount; ++k) {
    keys.push_back("T" + digits(k, 6));
    invoices.push_back({keys.back()});
  }
  put_invoices(invoices);
  for (const std::string& key : keys) {  // every invoice also in remittance 5 of the remittance screen
    Record h = header_record(key);
    h.set(n::ENVIO_NUM, 5);
    put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes());
  }
  std::thread saver([&] { save("7", "1", keys); });
  std::thread detacher([&] {
    for (const std::string& key : keys) {
      remit::EditorItems d;
      d.job = "4";
      d.invoice = key;
      post("remittance-editor", {{"datosh", remit::editor_datosh(d)}});
    }
  });
  saver.join();
  detacher.join();
  for (const std::string& key : keys) {
    const Record h = header_record(key);
    EXPECT_EQ(h.str(n::ENVIO_FURIPS), "000001") << key;
    EXPECT_TRUE(h.num(n::ENVIO_NUM).is_zero()) << key;
  }
}

// Saves on a fixed clock, posted at once.
class FuripsRemittanceEditorAtOnce : public FuripsRemittanceEditor {
 public:
  static void SetUpTestSuite() { start_listing({.settings = {{"test-clock", "20300315101500"}}}); }
};

// Two screens save new remittances that list one invoice, each beside an
// invoice of its own, at the same moment, round after round: in every round
// one remittance gets the invoice, its stamp names that remittance, and the
// other save is refused naming the invoice and the remittance and leaves
// nothing, its remittance and the stamp of its own invoice taken back.
TEST_F(FuripsRemittanceEditorAtOnce, TwoNewRemittancesListingOneInvoiceAtOnceGiveItToOne) {
  constexpr int kRounds = 30;
  std::vector<Invoice> invoices;
  for (int round = 0; round < kRounds; ++round)
    for (int k : {100, 200, 300}) invoices.push_back({"T" + digits(k + round, 6)});
  put_invoices(invoices);
  int together = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string shared = "T" + digits(100 + round, 6);
    const std::vector<std::string> own = {"T" + digits(200 + round, 6), "T" + digits(300 + round, 6)};
    const size_t before = stored_numbers().size();
    std::vector<Posting> postings;
    for (const std::string& mine : own) {
      Items i;
      i.operation = "4";
      i.action = "7";
      i.nro = "1";  // both screens propose the same number
      Fields form{{"datosh", editor_datosh(i)}};
      const Fields lines = lines_of_keys({mine, shared});
      form.insert(form.end(), lines.begin(), lines.end());
      postings.push_back({kEditor, form});
    }
    const AtOnceRun run = post_each_at_once_together(host(), postings);
    together += run.together;

    std::vector<size_t> saved, refused;
    run.split(std::string("00|") + kEditor, &saved, &refused);
    if (saved.size() != 1) {
      ADD_FAILURE() << saved.size() << " saves answered their numbers:\n"
                    << answer_seen(run.answers[0]) << "\n" << answer_seen(run.answers[1]);
      continue;
    }
    const std::vector<std::string> l = trimmed_list_lines(run.answers[saved[0]], kEditor);
    ASSERT_EQ(l.size(), 1u);
    const std::string number = l[0].substr(1, 6);
    expect_error_page(run.answers[refused[0]], "KQ-2", "FACTURA " + shared + " EN EL ENVIO " + number, kEditor);
    EXPECT_EQ(numbers_listing(shared), std::vector<std::string>{number});
    EXPECT_EQ(stored_numbers().size(), before + 1);
    EXPECT_EQ(stamp_of(shared), number);
    EXPECT_EQ(stamp_of(own[saved[0]]), number);
    EXPECT_EQ(stamp_of(own[refused[0]]), "000000");
  }
  std::printf("two new FURIPS remittances of one invoice: %d of %d rounds in the host together\n", together,
              kRounds);
  EXPECT_EQ(together, kRounds) << "the host holds each request until the other has come";
}

// ---- candidates -------------------------------------------------------------

TEST_F(FuripsRemittanceEditor, TheDateScanListsTheMonthsInvoicesThatPassEveryTest) {
  put_invoices({{"T000001"},
                {"P000002", "000012"},                  // the remittance at hand
                {"Q000003", "000013"},                  // another remittance's
                {"V000004", "      "},                  // blanks are zero
                {"A000005"},                            // prefix
                {"t000006"},                            //
                {"T000007", "000000", "20300310", "0"}, // state
                {"T000008", "000000", "20300310", " "},
                {"T000009", "000000", "20300310", "1", 800130907, "T000009"},  // its own capitation invoice
                {"T000010", "000000", "20300310", "1", 800130907, "T000099"},
                {"T000011", "000000", "20300228"},      // another month
                {"T000012", "000000", "20300101"},      // on the start date, another month
                {"T000013", "000000", "20310310"},      // next year: the scan ends before
                {"T000014", "000000", "20300331", "1", 999}});  // any payer
  Items i;
  i.operation = "3";
  i.nro = "12";
  const std::vector<std::string> want{"{\"FACT\":[",
                                      invoice_line("T", "000001") + ",",
                                      invoice_line("P", "000002") + ",",
                                      invoice_line("V", "000004") + ",",
                                      invoice_line("T", "000010") + ",",
                                      invoice_line("T", "000014") + ",",
                                      invoice_line(" ", "000000"),
                                      "]}"};
  EXPECT_EQ(answer(i), want);
  EXPECT_EQ(want[1].size(), 39u);

  i.start = "20300401";  // after the month: nothing of March is reached
  expect_error_page(editor(i), "KQ-1", "08", kEditor);
  i.start = "20320101";  // no discharge from there on
  expect_error_page(editor(i), "KQ-1", "08", kEditor);
}

TEST_F(FuripsRemittanceEditor, ThePayerScanReadsThePayersInvoicesOfEveryDate) {
  put_invoices({{"T000001", "000000", "20290310"},
                {"T000002", "000000", "20300310"},
                {"T000003", "000000", "20300311", "1", 860000001},
                {"T000004", "000000", "20310310"}});
  Items i;
  i.operation = "3";
  i.nit = "800130907";
  i.start = "20350101";  // plays no part
  EXPECT_EQ(answer(i), (std::vector<std::string>{"{\"FACT\":[", invoice_line("T", "000002") + ",",
                                                 invoice_line(" ", "000000"), "]}"}));
  i.nit = "123";
  expect_error_page(editor(i), "KQ-1", "08", kEditor);
  i.nit = "860000001";
  i.fecha = "20300415";  // its invoices are all of March
  expect_error_page(editor(i), "KQ-1", "08", kEditor);
}

TEST_F(FuripsRemittanceEditor, TheCandidateListStopsAtSixHundred) {
  std::vector<Invoice> many;
  for (int k = 1; k <= 602; ++k) many.push_back({"T" + digits(k, 6)});
  put_invoices(many);
  Items i;
  i.operation = "3";
  const std::vector<std::string> l = answer(i);
  ASSERT_EQ(l.size(), 603u);
  EXPECT_EQ(l[600], invoice_line("T", "000600") + ",");
  EXPECT_EQ(l[601], invoice_line(" ", "000000"));
  EXPECT_EQ(l[602], "]}");
}

TEST_F(FuripsRemittanceEditor, AllSixHundredLinesAreStoredAndListed) {
  std::vector<std::string> keys;
  std::vector<Invoice> invoices;
  for (int k = 1; k <= 601; ++k) {
    keys.push_back("T" + digits(k, 6));
    invoices.push_back({keys.back()});
  }
  put_invoices(invoices);
  EXPECT_EQ(save("7", "1", keys), std::vector<std::string>{"\"000001\""});
  EXPECT_EQ(stamp_of("T000600"), "000001");
  EXPECT_EQ(stamp_of("T000601"), "000000");  // no line 601
  Items i;
  i.operation = "2";
  i.nro = "1";
  const std::vector<std::string> l = answer(i);
  ASSERT_EQ(l.size(), 2u + 1200u + 2u);
  EXPECT_EQ(l[1200], invoice_line("T", "000600"));
}

}  // namespace
}  // namespace ips::test
