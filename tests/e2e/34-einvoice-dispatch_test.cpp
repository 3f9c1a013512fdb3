// einvoice-dispatch and einvoice-dispatch-early over HTTP on the demo root:
// the consult of a dispatch, the save (a new one under the first free
// number, the stored one replaced whole) with the marks of its invoices'
// headers, the release of one invoice, the jobs the screen does not have,
// concurrent saves, and the early build's preparation of every invoice.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "records/archivo-elecenvios.h"
#include "records/archivo-entidades.h"
#include "records/archivo-terceros.h"
#include "tests/e2e/billed_voucher_support.h"
#include "tests/e2e/remittance_support.h"

namespace ips::test {
namespace {
namespace el = rec::elecenvios;
namespace n = rec::numeracion;

// The tests write and read the demo's files directly through these paths, beside the HTTP
// requests. Dispatches and third parties resolve through the company's directory, entities through
// the general data one.
const std::string kDispatches = demo::Writer::company(rec::ARCHIVO_ELECENVIOS.default_name);
const std::string kThirdParties = demo::Writer::company(rec::ARCHIVO_TERCEROS.default_name);
const std::string kEntities = demo::Writer::data(rec::ARCHIVO_ENTIDADES.default_name);
constexpr const char* kId = "einvoice-dispatch";
// SetUpTestSuite hands this payer to the server as a setting. In the ordinary build a header of
// this payer stays in the dispatch that already holds it; the early build moves it like any other.
constexpr long long kKeepingPayer = 860000001;

// Builds a stored dispatch whose observation, MINI and SOAT differ from the defaults of Items
// ("ENVIO ELECTRONICO", M and S against "ENVIO NUEVO", X and Y), so a test can tell an old record
// from one rewritten by a save.
Record dispatch(std::string_view number, const std::vector<std::string>& keys) {
  Record r(rec::ARCHIVO_ELECENVIOS);
  r.initialize();
  r.put(el::NUMERO, number);
  r.set(el::NIT, 800130907LL);
  r.put(el::PERIODO, "203001");
  r.put(el::FECHA, "20300131");
  r.put(el::OBSERV, "ENVIO ELECTRONICO");
  r.put(el::OPER_CRE, "ADMI");
  r.put(el::FECHA_CRE, "300131");
  r.put(el::OPER_MOD, "JEFE");
  r.put(el::FECHA_MOD, "300201");
  r.set(el::CANT_CARP, 12);
  r.set(el::CANT_FOL, 3456);
  r.put(el::MINI, "M");
  r.put(el::SOAT, "S");
  // Entries count from 1: keys[0] goes into factura(1). Entries past the given keys stay as
  // initialize() left them.
  for (size_t i = 0; i < keys.size(); ++i) r.put(el::factura(i + 1), keys[i]);
  return r;
}
void put_dispatch(const Record& r) { put_record(kDispatches, rec::ARCHIVO_ELECENVIOS, r.bytes()); }
std::vector<std::string> stored_dispatches() { return records_of(kDispatches, rec::ARCHIVO_ELECENVIOS); }
// Finds a dispatch by the first six bytes of its raw record, so the number must be given with its
// leading zeros. With no match it returns the record as constructed and reports nothing; the
// caller notices only when a field comparison fails.
Record stored_dispatch(std::string_view number) {
  Record r(rec::ARCHIVO_ELECENVIOS);
  for (const std::string& raw : stored_dispatches())
    if (raw.compare(0, 6, number) == 0) r.assign(raw);
  return r;
}

// An invoice header in dispatch `held` (0: none) of date `held_date`.
Record header(std::string_view key, long long held = 0, long long payer = 800130907,
              std::string_view admission = "20300110") {
  // The default admission date, 20300110, lies before the default limit of Items, 20300115, so
  // such a header gets the date flag S in a consult.
  Record h = remit::header({.key = std::string(key), .payer = payer});
  h.put(n::FECHA_ING, admission);
  h.set(n::ELENV_NUM, held);
  // The old date 20291231 differs from the request's 20300131, which lets a test see whether a
  // save kept or rewrote it. A header in no dispatch gets eight blanks, the full width of the
  // date.
  h.put(n::FECHA_ELENV_NUM, held ? "20291231" : "        ");
  h.put(n::SEG_ELENV_NUM, held ? "S" : " ");
  return h;
}

// The items of a request of either build, by name.
struct Items {
  // The defaults make a consult. Job 1 consults the dispatch in shown, job 2 saves under number,
  // and job 3 releases invoice. In a save, fresh "7" asks for a new dispatch and a blank replaces
  // the stored one. The limit decides the date flag of the consult's invoices.
  std::string job = "1", shown = "000000", number = "000000", fresh = " ", nit = "800130907", period = "203001",
              date = "20300131", observation = "ENVIO NUEVO", oper_cre = "ADMI", fecha_cre = "300131",
              oper_mod = "JEFE", fecha_mod = "300201", folders = "12", sheets = "3456", mini = "X", soat = "Y",
              text = "TEXTO LIBRE", invoice = "", limit = "20300115", op = "OPER";
};
// The values are positional, so their order here must match what the server reads. The two builds
// differ in the next-to-last one: the early build gets op there, the ordinary build the invoice to
// release, so an early request made here never carries an invoice.
std::string dispatch_datosh(const Items& i, bool early) {
  return datosh({kSession, kCompany, "\\CONTROL\\", i.job, i.shown, i.number, i.fresh, i.nit, i.period, i.date,
                 i.observation, i.oper_cre, i.fecha_cre, i.oper_mod, i.fecha_mod, i.folders, i.sheets, i.mini,
                 i.soat, i.text, early ? i.op : i.invoice, i.limit});
}
// Names the lines without gaps from LIN-001 (j = 0 gives 001). The numbering matters because the
// server stops reading at the first missing line.
Fields lin_fields(const std::vector<std::string>& keys) {
  Fields f;
  for (size_t j = 0; j < keys.size(); ++j) f.push_back({"LIN-" + digits(static_cast<long long>(j + 1), 3), keys[j]});
  return f;
}

// Starts the demo server once for the suite and gives the tests short ways to send a request and
// read its answer. A test usually writes records to the demo files, posts through request() or
// save(), then compares the answer and the records now stored.
class EInvoiceDispatch : public ListingDemoTest {
 public:
  static void SetUpTestSuite() {
    // The keeping payer affects the marks of the ordinary build, the first-send customer those of
    // the early one. Customer 870000002 is used again as the payer of R000901.
    start_listing({.settings = {{"einvoice-dispatch-keeping-payer", std::to_string(kKeepingPayer)},
                                {"einvoice-first-send-customer", "870000002"},
                                {"einvoice-release-marking-company", "900123456"}}});
  }

 protected:
  static Response request(const Items& i, const Fields& lines = {}, bool early = false) {
    Fields f{{"datosh", dispatch_datosh(i, early)}};
    f.insert(f.end(), lines.begin(), lines.end());
    return post(early ? "einvoice-dispatch-early" : "einvoice-dispatch", f);
  }
  // Sets both shown and number to the same dispatch; everything else keeps the defaults of Items,
  // so the saved date is 20300131. A test that needs another customer or operator fills an Items
  // itself and calls request().
  static Response save(std::string_view fresh, std::string_view number, const Fields& lines, bool early = false) {
    Items i;
    i.job = "2";
    i.fresh = fresh;
    i.number = number;
    i.shown = number;
    return request(i, lines, early);
  }
  // Both builds' listings are read under kId, although the early one is posted to another service
  // name.
  static std::vector<std::string> answer(const Response& r) { return remit::trimmed(list_lines(r, kId)); }
  // The third party points to its entity through the code EPS001, so both records are needed for
  // the consult to show the entity's name. Both names are longer than 25 characters to show that
  // the answer cuts them.
  static void customer_with_entity() {
    Record t(rec::ARCHIVO_TERCEROS);
    t.initialize();
    t.set(rec::terceros::NIT, 800130907LL);
    t.put(rec::terceros::NOMBRE, "EPS SALUD TOTAL SA DE LA COSTA ATLANTICA");
    t.put(rec::terceros::ENTIDAD, "EPS001");
    put_record(kThirdParties, rec::ARCHIVO_TERCEROS, t.bytes());
    Record e(rec::ARCHIVO_ENTIDADES);
    e.initialize();
    e.put(rec::entidades::CODIGO, "EPS001");
    e.put(rec::entidades::NOMBRE, "ENTIDAD PROMOTORA DE SALUD TOTAL");
    put_record(kEntities, rec::ARCHIVO_ENTIDADES, e.bytes());
  }
};

// The consult's object as fixed-width text, uneven spaces included: the NIT has ten digits, and
// FECHA_MOD is padded to eight although the stored date has six. There is no closing brace, since
// the invoice table follows inside the same object.
std::string object_line(std::string_view name, std::string_view entity, std::string_view entity_name,
                        std::string_view seg) {
  return "{\"NIT\":      \"0800130907\",\"NOMBRE_TER\":\"" + fit(name, 25) + "\",\"PER\":       \"203001\"," +
         "\"FECHA\":\"20300131\",\"OBSER\":\"" + fit("ENVIO ELECTRONICO", 50) +
         "\",\"OPER_CRE\":\"ADMI\",\"FECHA_CRE\":\"300131\",\"OPER_MOD\":\"JEFE\",\"FECHA_MOD\":\"300201  \"," +
         "\"CANTCARP\":\"0012\",\"CANTFOL\":\"003456\",\"MINI\":\"M\",\"SOAT\":\"S\",\"ENTIDAD\":\"" + fit(entity, 6) +
         "\",\"NOM_ENTIDAD\":\"" + fit(entity_name, 25) + "\",\"SEG\":\"" + std::string(seg) + "\"";
}

TEST_F(EInvoiceDispatch, TheConsultAnswersTheDispatchItsCustomerAndItsInvoices) {
  customer_with_entity();
  put_dispatch(dispatch("000045", {"P000101", "P000102", "P000103"}));
  // With the limit at 20300115, the admission of the 14th gives S and that of the 15th gives N, so
  // the limit day itself is already outside. An invoice without header gives N too.
  remit::put_header(header("P000101", 45, 800130907, "20300114"));
  remit::put_header(header("P000102", 45, 800130907, "20300115"));
  // P000103 has no header.
  Items i;
  i.shown = "000045";
  const std::string object = object_line("EPS SALUD TOTAL SA DE LA ", "EPS001", "ENTIDAD PROMOTORA DE SALU", "S");
  // Guards the fixed width of the object; the offsets 65 and 306 of the next test depend on it.
  ASSERT_EQ(object.size(), 378u);
  EXPECT_EQ(answer(request(i)),
            (std::vector<std::string>{"{\"ELECFACTURACION\":[", object, ",\"TABLA_FACTELEC\":[",
                                      "{\"PREFIJO\":\"P\",\"NUMERO\":\"000101\",\"FECHAMAXIMA\":\"S\"},",
                                      "{\"PREFIJO\":\"P\",\"NUMERO\":\"000102\",\"FECHAMAXIMA\":\"N\"},",
                                      "{\"PREFIJO\":\"P\",\"NUMERO\":\"000103\",\"FECHAMAXIMA\":\"N\"},",
                                      "{\"PREFIJO\":\" \",\"NUMERO\":\"      \",\"FECHAMAXIMA\":\" \"}", "]}]}"}));
  // The early build lists the invoices without the date flag.
  EXPECT_EQ(answer(request(i, {}, true)),
            (std::vector<std::string>{"{\"ELECFACTURACION\":[", object, ",\"TABLA_FACTELEC\":[",
                                      "{\"PREFIJO\":\"P\",\"NUMERO\":\"000101\"},",
                                      "{\"PREFIJO\":\"P\",\"NUMERO\":\"000102\"},",
                                      "{\"PREFIJO\":\"P\",\"NUMERO\":\"000103\"},",
                                      "{\"PREFIJO\":\" \",\"NUMERO\":\"      \"}", "]}]}"}));
}

TEST_F(EInvoiceDispatch, AMissingCustomerHasNoEntityAndAnEmptyFirstEntryShowsTheSecond) {
  // The first entry has a blank prefix and a zero number. The answer shows P000111 in its place
  // and then again as the second entry, so the table keeps its length.
  Record d = dispatch("000046", {" 000000", "P000111"});
  d.set(el::NIT, 123LL);
  put_dispatch(d);
  remit::put_header(header("P000111", 46));
  Items i;
  i.shown = "000046";
  std::vector<std::string> lines = answer(request(i));
  // Seven lines: the opening, the object, the table's opening, two invoices, the blank closing
  // entry and the closing brackets.
  ASSERT_EQ(lines.size(), 7u);
  // 65 characters reach the end of the name: 14 up to the NIT's opening quote, 10 digits, 16 to
  // the name's opening quote and 25 of name.
  EXPECT_EQ(lines[1].substr(0, 65), "{\"NIT\":      \"0000000123\",\"NOMBRE_TER\":\"" + fit("NO EXISTE TERCERO", 25));
  // The tail from ENTIDAD on is 72 characters long, and 378 - 72 = 306. A missing customer leaves
  // the entity code blank as well, hence the text for an unknown entity.
  EXPECT_EQ(lines[1].substr(306), "\",\"ENTIDAD\":\"      \",\"NOM_ENTIDAD\":\"" + fit("NO EXISTE ENTIDAD", 25) +
                                      "\",\"SEG\":\"S\"");
  EXPECT_EQ(lines[3], "{\"PREFIJO\":\"P\",\"NUMERO\":\"000111\",\"FECHAMAXIMA\":\"S\"},");
  EXPECT_EQ(lines[4], "{\"PREFIJO\":\"P\",\"NUMERO\":\"000111\",\"FECHAMAXIMA\":\"S\"},");
}

TEST_F(EInvoiceDispatch, AnUnknownDispatchIsAnsweredByEachBuild) {
  Items i;
  i.shown = "000999";
  ErrorPage p = error_page(request(i).body);
  // Both builds answer the same status and code; only the program id differs, with the -NUM suffix
  // in the ordinary one.
  EXPECT_EQ(p.statuscode + "|" + p.datosrecibidos + "|" + p.programa_id, "KQ-1|01|einvoice-dispatch-NUM");
  p = error_page(request(i, {}, true).body);
  EXPECT_EQ(p.statuscode + "|" + p.datosrecibidos + "|" + p.programa_id, "KQ-1|01|einvoice-dispatch");
}

TEST_F(EInvoiceDispatch, ANewDispatchTakesTheFirstFreeNumberAndItsInvoicesCarryIt) {
  put_dispatch(dispatch("000120", {}));
  put_dispatch(dispatch("000121", {}));
  remit::put_header(header("R000201"));
  remit::put_header(header("R000202"));
  remit::put_header(header("R000205"));
  // Only the first seven characters of a line are the invoice key: the text after the bar and the
  // eighth character of "R0002021" are dropped.
  Fields lines = lin_fields({"R000201|ANY TEXT", "R0002021"});
  lines.push_back({"LIN-004", "R000205"});  // after a missing line: not read
  Items i;
  i.job = "2";
  i.fresh = "7";
  i.number = "000120";
  i.shown = "000120";
  // The headers belong to payer 800130907, yet they are marked below: a dispatch of another NIT
  // does not stop the marking.
  i.nit = "123";
  // 000120 and 000121 are taken, so the search upward from the asked number ends at 000122.
  EXPECT_EQ(answer(request(i, lines)), std::vector<std::string>{"\"000122\""});

  Record r = stored_dispatch("000122");
  EXPECT_EQ(r.str(el::NIT) + r.str(el::PERIODO) + r.str(el::FECHA), "000000012320300120300131");
  EXPECT_EQ(r.str(el::factura(1)) + r.str(el::factura(2)), "R000201R000202");
  // The 14 is the length of the two seven-character keys checked just above. The bytes after them
  // must be blank, so R000205 left no trace in the record.
  EXPECT_TRUE(is_blank(r.bytes(44, 21000 - 14)));
  EXPECT_EQ(r.str(el::TEXTO), fit("TEXTO LIBRE", 100));
  EXPECT_EQ(r.str(el::OBSERV), fit("ENVIO NUEVO", 50));
  EXPECT_EQ(r.str(el::OPER_CRE) + r.str(el::FECHA_CRE) + r.str(el::OPER_MOD) + r.str(el::FECHA_MOD),
            "ADMI300131JEFE300201");
  EXPECT_EQ(r.str(el::CANT_CARP) + r.str(el::CANT_FOL) + r.str(el::MINI) + r.str(el::SOAT), "0012003456XY");
  EXPECT_EQ(r.str(el::RESERVADO), std::string(8786, ' '));
  // Marked with the number the dispatch was stored under, not the one asked.
  for (const char* key : {"R000201", "R000202"}) {
    Record h = header_record(key);
    EXPECT_EQ(h.str(n::ELENV_NUM) + h.str(n::FECHA_ELENV_NUM) + h.str(n::SEG_ELENV_NUM), "00012220300131S") << key;
  }
  EXPECT_EQ(header_record("R000205").str(n::ELENV_NUM), "000000");
}

TEST_F(EInvoiceDispatch, TheNumberAfter999999IsZero) {
  put_dispatch(dispatch("999999", {}));
  // 999999 is taken and the next number no longer fits six digits, so the search goes on at 000000
  // and the dispatch is really stored there.
  EXPECT_EQ(answer(save("7", "999999", {})), std::vector<std::string>{"\"000000\""});
  EXPECT_EQ(stored_dispatch("000000").str(el::NUMERO), "000000");
}

TEST_F(EInvoiceDispatch, AReplaceRewritesTheWholeRecordAndKeepsTheDroppedInvoicesMarks) {
  put_dispatch(dispatch("000300", {"R000301", "R000302"}));
  remit::put_header(header("R000301", 300));
  remit::put_header(header("R000302", 300));
  // shown stays at "000000" here, which proves that a replace goes by number and not by the
  // dispatch on the screen.
  Items i;
  i.job = "2";
  i.number = "000300";
  i.oper_cre = "";
  EXPECT_EQ(answer(request(i, lin_fields({"R000301"}))), std::vector<std::string>{"\"000300\""});
  Record r = stored_dispatch("000300");
  EXPECT_EQ(r.str(el::OPER_CRE), "    ") << "a replace blanks the creating operator";
  // R000302 was in the second entry and is not in the request, so the entry comes back as seven
  // blanks rather than keeping its old key.
  EXPECT_EQ(r.str(el::factura(1)) + r.str(el::factura(2)), "R000301       ");
  EXPECT_EQ(r.str(el::OBSERV), fit("ENVIO NUEVO", 50));
  EXPECT_EQ(header_record("R000302").str(n::ELENV_NUM), "000300") << "a dropped invoice keeps its mark";
}

TEST_F(EInvoiceDispatch, AReplaceOfAnUnknownDispatchWritesAndMarksNothing) {
  remit::put_header(header("R000311"));
  const size_t before = stored_dispatches().size();
  // Here both builds give the -NUM program id and differ in the code instead: 00 in the early one,
  // 01 in the ordinary one.
  for (bool early : {false, true}) {
    ErrorPage p = error_page(save(" ", "000888", lin_fields({"R000311"}), early).body);
    EXPECT_EQ(p.statuscode + "|" + p.datosrecibidos + "|" + p.programa_id,
              std::string("KQ-1|") + (early ? "00" : "01") + "|einvoice-dispatch-NUM");
  }
  EXPECT_EQ(stored_dispatches().size(), before);
  EXPECT_EQ(header_record("R000311").str(n::ELENV_NUM), "000000");
}

TEST_F(EInvoiceDispatch, TheMarksOfEachKindOfHeader) {
  struct Case {
    const char* key;
    long long held, payer;
    const char* expected;  // number, date, flag
  } cases[] = {
      {"R000401", 0, 800130907, "00040020300131S"},           // in no dispatch: moves in
      {"R000402", 400, 800130907, "00040020291231S"},         // in this one: the flag only
      {"R000403", 57, 800130907, "00040020300131S"},          // in another: moves
      {"R000404", 57, kKeepingPayer, "00005720291231S"},      // of the keeping payer: stays
  };
  std::vector<std::string> keys;
  for (const Case& c : cases) {
    Record h = header(c.key, c.held, c.payer);
    // Every header starts with N, so an S in the expected text can only come from this save. Even
    // the header that stays in dispatch 57 gets it.
    h.put(n::SEG_ELENV_NUM, "N");
    remit::put_header(h);
    keys.push_back(c.key);
  }
  put_dispatch(dispatch("000400", {}));
  EXPECT_EQ(answer(save(" ", "000400", lin_fields(keys))), std::vector<std::string>{"\"000400\""});
  for (const Case& c : cases) {
    Record h = header_record(c.key);
    EXPECT_EQ(h.str(n::ELENV_NUM) + h.str(n::FECHA_ELENV_NUM) + h.str(n::SEG_ELENV_NUM), c.expected) << c.key;
  }
}

TEST_F(EInvoiceDispatch, AReleaseFreesTheInvoiceAndOnlyJobThreeReleases) {
  remit::put_header(header("R000501", 57));
  Items i;
  i.invoice = "R000501";
  // The refused jobs run first, on a header still held by 57, so the check after the loop shows
  // that none of them released it.
  for (const char* job : {"4", " ", "9"}) {
    i.job = job;
    ErrorPage p = error_page(request(i).body);
    EXPECT_EQ(p.statuscode + "|" + p.datosrecibidos + "|" + p.programa_id, "KQ-1|02|einvoice-dispatch") << job;
  }
  EXPECT_EQ(header_record("R000501").str(n::ELENV_NUM), "000057");
  i.job = "3";
  EXPECT_EQ(answer(request(i)), std::vector<std::string>{"\"PROCESO TERMINADO\""});
  Record h = header_record("R000501");
  // The release zeroes the number and sets the flag to N but leaves the old dispatch date in
  // place.
  EXPECT_EQ(h.str(n::ELENV_NUM) + h.str(n::FECHA_ELENV_NUM) + h.str(n::SEG_ELENV_NUM), "00000020291231N");
  i.invoice = "R777777";  // no header
  EXPECT_EQ(answer(request(i)), std::vector<std::string>{"\"PROCESO TERMINADO\""});
}

TEST_F(EInvoiceDispatch, ConcurrentNewDispatchesTakeDistinctNumbers) {
  put_dispatch(dispatch("000700", {}));
  std::vector<std::thread> clients;
  // Each thread writes only its own element and the vector is never resized, so no lock is needed;
  // the results are read after all threads are joined.
  std::vector<std::string> numbers(8);
  for (int c = 0; c < 8; ++c)
    clients.emplace_back([&, c] {
      std::vector<std::string> l = answer(save("7", "000700", lin_fields({"S" + digits(c, 6)})));
      // Any failed answer becomes the same word, so two failures collapse in the set and its size
      // drops below 8. A single one still fails the check for 000701 to 000708.
      numbers[c] = l.size() == 1 ? l[0] : "failed";
    });
  for (auto& t : clients) t.join();
  std::set<std::string> distinct(numbers.begin(), numbers.end());
  EXPECT_EQ(distinct.size(), 8u);
  for (int k = 1; k <= 8; ++k) EXPECT_TRUE(distinct.count("\"" + digits(700 + k, 6) + "\"")) << 700 + k;
}

TEST_F(EInvoiceDispatch, TheEarlyBuildPreparesEveryInvoiceOfTheDispatch) {
  // The demo's invoice A000041 has its vouchers: the preparation passes.
  EXPECT_EQ(answer(save("7", "000800", lin_fields({"A000041"}), true)), std::vector<std::string>{"\"000800\""});
  // 000800 was free, so the search took the asked number itself instead of the one after it.
  EXPECT_EQ(header_record("A000041").str(n::ELENV_NUM), "000800");
  // An invoice without vouchers (its key past every voucher's of the company's
  // voucher file) fails its preparation, after the dispatch is stored and its
  // invoices marked.
  remit::put_header(header("Z000811"));
  ErrorPage p = error_page(save("7", "000810", lin_fields({"A000041", "Z000811"}), true).body);
  EXPECT_EQ(p.statuscode + "|" + p.datosrecibidos + "|" + p.programa_id, "KQ-2|08|Z000811");
  // The error answer does not undo the save: the record and the mark checked next were both
  // written before the preparation failed.
  EXPECT_EQ(stored_dispatch("000810").str(el::factura(2)), "Z000811");
  EXPECT_EQ(header_record("Z000811").str(n::ELENV_NUM), "000810");
  // An invoice without header is not marked, and its preparation fails.
  p = error_page(save("7", "000820", lin_fields({"R777777"}), true).body);
  EXPECT_EQ(p.statuscode + "|" + p.datosrecibidos + "|" + p.programa_id, "KQ-2|01|R777777");
}

// A new dispatch whose preparation fails stays stored with its invoices
// marked.  The cause mended, the same save sent again finds that dispatch
// (passing over a stored one of other data on the way) and completes it:
// no second dispatch beside it, the headers still naming it, every invoice
// prepared.
TEST_F(EInvoiceDispatch, TheEarlyBuildsSaveSentAgainCompletesTheDispatchItStored) {
  put_dispatch(dispatch("000830", {}));
  remit::put_header(header("Z000832"));
  remit::put_header(header("Z000831"));
  // Z000832 comes first although it sorts after Z000831. The error below names it, so the
  // preparation follows the order of the lines and not that of the keys.
  const Fields lines = lin_fields({"Z000832", "Z000831"});
  ErrorPage p = error_page(save("7", "000830", lines, true).body);
  EXPECT_EQ(p.statuscode + "|" + p.datosrecibidos + "|" + p.programa_id, "KQ-2|08|Z000832");
  // Kept whole so that the second save can be compared byte for byte with what the first one
  // stored.
  const Record first = stored_dispatch("000831");
  ASSERT_EQ(first.str(el::factura(1)) + first.str(el::factura(2)), "Z000832Z000831");
  const size_t stored = stored_dispatches().size();
  auto marks = [] {
    std::string out;
    for (const char* key : {"Z000832", "Z000831"}) {
      Record h = header_record(key);
      out += h.str(n::ELENV_NUM) + h.str(n::FECHA_ELENV_NUM) + h.str(n::SEG_ELENV_NUM) + " ";
    }
    return out;
  };
  EXPECT_EQ(marks(), "00083120300131S 00083120300131S ");

  // The voucher laid: the same save again completes dispatch 000831.
  put_record(demo::Writer::company("\\CONTROL\\KQ-FACSA.DAT"), rec::FACTURA_SERVICIOS,
             billed::billed_voucher("011999832", "Z000832", "20300115").bytes());
  // Only Z000832 got a voucher. Z000831 sorts below it, so its key is no longer past every
  // voucher's and it passes too.
  EXPECT_EQ(answer(save("7", "000830", lines, true)), std::vector<std::string>{"\"000831\""});
  EXPECT_EQ(stored_dispatches().size(), stored) << "a second dispatch of the same invoices";
  EXPECT_EQ(stored_dispatch("000831").bytes(), first.bytes());
  EXPECT_EQ(marks(), "00083120300131S 00083120300131S ");
  EXPECT_TRUE(stored_dispatch("000830").num(el::numero(1)).is_zero()) << "the dispatch passed over";
}

TEST_F(EInvoiceDispatch, TheEarlyBuildKeepsTheFirstSendCustomersInvoicesInTheirDispatch) {
  // Both headers are held by dispatch 57 and differ only in payer. Under the early build the
  // first-send customer's stays in 57, while the keeping payer's moves to 000900, the reverse of
  // its treatment in the ordinary build.
  remit::put_header(header("R000901", 57, 870000002));
  remit::put_header(header("R000902", 57, kKeepingPayer));
  put_dispatch(dispatch("000900", {}));
  error_page(save(" ", "000900", lin_fields({"R000901", "R000902"}), true).body);  // no vouchers: fails after marking
  EXPECT_EQ(header_record("R000901").str(n::ELENV_NUM), "000057");
  EXPECT_EQ(header_record("R000902").str(n::ELENV_NUM), "000900");
}

TEST_F(EInvoiceDispatch, AMissingDispatchFileIsAnswered35) {
  // The consult opens the remittance file without reading it: a missing one
  // is still answered.
  put_dispatch(dispatch("000001", {}));
  // The records are kept and written back before the dispatch file is removed, so that the second
  // error can only name the dispatch file.
  const std::vector<std::string> kept = records_of(kRemittances, rec::ARCHIVO_ENVIOS);
  remove_file(kRemittances);
  Items c;
  c.shown = "000001";
  ErrorPage r = error_page(request(c).body);
  EXPECT_EQ(r.statuscode + "|" + r.datosrecibidos, "35|//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCH-ENV.DAT");
  // A dispatch without invoices gives five lines: the opening, the object, the table's opening,
  // the blank entry and the closing brackets.
  EXPECT_EQ(answer(request(c, {}, true)).size(), 5u) << "the early build does not open it";
  write_records(kRemittances, rec::ARCHIVO_ENVIOS, kept);
  remove_file(kDispatches);
  Items i;
  i.shown = "000001";
  ErrorPage p = error_page(request(i).body);
  EXPECT_EQ(p.statuscode, "35");
  EXPECT_EQ(p.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/ARCH-ELENV.DAT");
  EXPECT_EQ(p.programa_id, kId);
  // A new save needs the dispatch file as well: it answers 35 instead of starting an empty file.
  p = error_page(save("7", "000001", {}).body);
  EXPECT_EQ(p.statuscode, "35");
}

}  // namespace
}  // namespace ips::test
