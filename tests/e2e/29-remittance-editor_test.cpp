// remittance-editor and remittance-invoice-assign over HTTP on the demo root:
// the consult of a remittance with its payer and invoice values, the save
// (create under the first free number, replace) with the attachment of its
// invoices, the detach of one invoice, and the older build's consult and
// detach.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "records/archivo-entidades.h"
#include "records/archivo-terceros.h"
#include "tests/e2e/at_once_support.h"
#include "tests/e2e/remittance_support.h"

namespace ips::test {
namespace {
using namespace remit;

// Tests seed fixed-layout records straight into the demo company's files, post a form through the
// fixture's editor, save or assign helper, and then check the answer's lines, the records left on
// disk, or both. An invoice is tied to a remittance in two places, the remittance's table of
// invoice keys and the number stamped in the invoice header, so the saving and detaching tests
// look at both. Records must be stored before the request that reads them. The derived fixtures
// reuse the helpers and differ in the settings their host starts with: the clock, the rips clients
// and the keeping payer.
const std::string kThirdParties = demo::Writer::company(rec::ARCHIVO_TERCEROS.default_name);
const std::string kEntities = demo::Writer::data(rec::ARCHIVO_ENTIDADES.default_name);
// Also the title on the editor's own listings and the stem of its file error names, so the tests
// of both programs use it.
constexpr const char* kAssign = "remittance-invoice-assign";

// Requests are told apart by job and mode: job "3" saves, with mode "7" for a new remittance and a
// blank mode for a replace, job "4" detaches one invoice, and job "1" consults.
class RemittanceEditor : public ListingDemoTest {
 protected:
  // The invoice lines travel as form fields of their own behind datosh; a consult or a detach
  // sends none.
  static Response editor(const EditorItems& i, const Fields& lines = {}) {
    Fields f{{"datosh", editor_datosh(i)}};
    f.insert(f.end(), lines.begin(), lines.end());
    return post("remittance-editor", f);
  }
  // The number means different things by mode: with "7" it is where the search for a free number
  // starts, with a blank mode it is the remittance to replace.
  static Response save(std::string_view mode, std::string_view nro, const std::vector<std::string>& keys) {
    EditorItems i;
    i.job = "3";
    i.mode = mode;
    i.nro = nro;
    return editor(i, invoice_fields(keys));
  }
  // Trimming drops the padding of the listing lines, so expected texts must carry no blanks at
  // their ends.
  static std::vector<std::string> answer(const Response& r) { return trimmed(list_lines(r, kAssign)); }
  // Stores a payer whose group 7 is answered as "07" and whose entity code leads to a name in the
  // demo's entities file. The NIT 800130907 has nine digits and comes back with a leading zero, as
  // "0800130907".
  static void payer_with_entity() {
    Record t(rec::ARCHIVO_TERCEROS);
    t.initialize();
    t.set(rec::terceros::NIT, 800130907LL);
    t.put(rec::terceros::NOMBRE, "EPS SALUD TOTAL SA");
    t.set(rec::terceros::GRUPO, 7);
    t.put(rec::terceros::ENTIDAD, "EPS001");
    put_record(kThirdParties, rec::ARCHIVO_TERCEROS, t.bytes());
  }
};

// The consult's invoice element: prefix, number, value and electronic flag.
std::string element(std::string_view p, std::string_view nro, std::string_view value, std::string_view elect,
                    char sep = ',') {
  // The value is padded to 16 columns, and an empty one stands for a blank amount. A sep of ' '
  // marks the last element of the list, which has no comma behind it.
  return "{\"PREFIJO\": \"" + std::string(p) + "\",\"NUMERO\":      \"" + std::string(nro) +
         "\",\"VALOR\":       \"" + fit(value, 16) + "\",\"ELECT\":\"" + std::string(elect) + "\"}" + (sep == ' ' ? "" : ",");  // lines come trimmed
}

// An invoice's value is its charges less the payments that carry a batch code, less the
// co-payment. Payments are stored negative, so -25.50 lowers the value by 25.50. A result of zero
// prints as blanks, just like an invoice without a header, while a negative one prints its sign in
// the first column.
TEST_F(RemittanceEditor, TheConsultAnswersPayerEntityAndInvoicesWithTheirValues) {
  payer_with_entity();
  Record paid = header({"R000101"});  // 100.00 of values, a payment of a batch, a payment without one
  paid.set(n::VLR_ABON(1), Decimal(-2550, 2));
  paid.put(n::CLASE_ABON(1), "PA");
  paid.set(n::VLR_ABON(2), Decimal(99999, 2));  // no batch code: left out
  paid.set(n::COPAGO_NUM, 10);
  // The filled CUFE_NUM is what turns the electronic flag to "SI"; the other two headers leave it
  // alone and answer "NO".
  paid.put(n::CUFE_NUM, "CUFE-1");
  paid.put(n::SEGRIPS_NUM, "S");
  put_header(paid);
  Record negative = header({"R000102"});
  negative.set(n::VLR_FACT(1), Decimal(750, 2));
  negative.set(n::COPAGO_NUM, 20);  // 7.50 - 20 = -12.50
  put_header(negative);
  Record nothing = header({"R000103"});
  nothing.set(n::COPAGO_NUM, 100);  // exactly its co-payment
  put_header(nothing);
  // R000999 is listed without a header being stored, which the consult must survive.
  put_remittance(remittance("000500", {"R000101", "R000102", "R000103", "R000999"}));

  EditorItems i;
  i.nro = "000500";
  std::vector<std::string> l = answer(editor(i));
  // Ten lines: the opening, the object, SEG, the table's opening, four invoices, the closing
  // element and the brackets.
  ASSERT_EQ(l.size(), 10u);
  EXPECT_EQ(l[0], "{\"ENVIOS\":[");
  const std::string object =
      "{\"ESTADO\":\"  \",\"NIT\":        \"0800130907\",\"DESCRIPTER\": \"" + fit("EPS SALUD TOTAL SA", 50) +
      "\",\"ACTTER\":     \"07\",\"ENTIDAD\":    \"EPS001\",\"DESCRIPENT\": \"" + fit("EPS SALUD TOTAL", 70) +
      "\",\"PER_ENV\":\"203001\",\"FECHA_ENV\":\"20300131\",\"OBSERV\":     \"" + fit("ENVIO DE PRUEBA", 50) +
      "\",\"OPER\":       \"ADMI\",\"FECHA_CRE\":  \"300131\",\"OPER_MOD\":   \"JEFE\",\"FECHA_MOD\":  \"300201\","
      "\"CANT_CARP\":  \"0012\",\"CANT_FOLIO\": \"003456\",\"MINI\":       \"M\",\"SOAT\":       \"S\",";
  // Checks the expected text itself, so a slip in its padding shows here and not as a long
  // mismatch below.
  EXPECT_EQ(object.size(), 515u);
  EXPECT_EQ(l[1], object);
  // The mark comes from the header of the first invoice shown, here the "S" put on R000101.
  EXPECT_EQ(l[2], "\"SEG\":    \"S\"");
  EXPECT_EQ(l[3], ",\"TAB_REG_ENV\":[");
  EXPECT_EQ(l[4], element("R", "000101", "           64.50", "SI"));  // 100 - 25.50 - 10
  EXPECT_EQ(l[5], element("R", "000102", "-          12.50", "NO"));
  EXPECT_EQ(l[6], element("R", "000103", "", "NO"));
  EXPECT_EQ(l[7], element("R", "000999", "", "NO"));  // no header
  // Every invoice element ends in a comma, so this empty element without one closes the list and
  // keeps the JSON well formed.
  EXPECT_EQ(l[8], element(" ", "000000", "", "  ", ' '));
  EXPECT_EQ(l[9], "]}]}");
}

// Two ways to miss the entity: payer 123 is not on file at all, so its activity is blank too,
// while the demo payer is found and answers activity "00". Calling payer_with_entity here would
// give the second case an entity and spoil it.
TEST_F(RemittanceEditor, AMissingPayerOrEntityIsNamedSoAndTheConsultGoesOn) {
  Record unknown = remittance("000510", {});
  unknown.set(e::NIT, 123LL);
  put_remittance(unknown);
  put_remittance(remittance("000511", {}));  // the demo payer has no entity
  struct Case {
    const char* nro;
    std::string payer, activity, entity;
  };
  for (const Case& c : {Case{"000510", fit("NO EXISTE TERCERO", 50), "  ", "      "},
                        Case{"000511", fit("EPS SALUD TOTAL SA", 50), "00", "      "}}) {
    EditorItems i;
    i.nro = c.nro;
    std::vector<std::string> l = answer(editor(i));
    ASSERT_GE(l.size(), 2u) << c.nro;
    EXPECT_NE(l[1].find("\"DESCRIPTER\": \"" + c.payer + "\",\"ACTTER\":     \"" + c.activity +
                        "\",\"ENTIDAD\":    \"" + c.entity + "\",\"DESCRIPENT\": \"" + fit("NO EXISTE ENTIDAD", 70) + "\""),
              std::string::npos)
        << c.nro << ": " << l[1];
  }
}

// When the table's first entry is empty, the consult fills the first place from the second entry
// or, failing that, the tenth, and then goes on from the second entry until an empty one. So
// 000501 shows R000111 twice, once borrowed and once in its own place, 000502 shows R000112 once
// because its second entry is empty, and 000503 has the closing element alone.
TEST_F(RemittanceEditor, AnEmptyFirstEntryShowsTheSecondOrTheTenth) {
  put_invoices({{"R000111"}, {"R000112"}});
  Record second = remittance("000501", {" 000000", "R000111"});
  put_remittance(second);
  Record tenth = remittance("000502", {});
  tenth.put(e::factura(10), "R000112");
  put_remittance(tenth);
  put_remittance(remittance("000503", {}));
  struct Case {
    const char* nro;
    std::vector<std::string> elements;
  };
  for (const Case& c : std::vector<Case>{
           {"000501", {element("R", "000111", "          100.00", "NO"), element("R", "000111", "          100.00", "NO"),
                       element(" ", "000000", "", "  ", ' ')}},
           {"000502", {element("R", "000112", "          100.00", "NO"), element(" ", "000000", "", "  ", ' ')}},
           {"000503", {element(" ", "000000", "", "  ", ' ')}}}) {
    EditorItems i;
    i.nro = c.nro;
    std::vector<std::string> l = answer(editor(i));
    // Five lines surround the elements: the opening, the object, SEG, the table's opening and the
    // brackets. For 000501 that makes 5 + 3 = 8.
    ASSERT_EQ(l.size(), 5 + c.elements.size()) << c.nro;
    // SEG follows the borrowed invoice: "N" from its header, and a blank when there is no invoice
    // to take it from.
    EXPECT_EQ(l[2], c.nro == std::string("000503") ? "\"SEG\":    \" \"" : "\"SEG\":    \"N\"") << c.nro;
    for (size_t k = 0; k < c.elements.size(); ++k) EXPECT_EQ(l[4 + k], c.elements[k]) << c.nro;
  }
}

// With mode "7" a missing remittance is the expected outcome, answered as an ordinary listing with
// the single line "01"; without it the same "01" arrives in an error page.
TEST_F(RemittanceEditor, AMissingRemittanceIsZeroOneForANewOneAndAnErrorOtherwise) {
  EditorItems i;
  i.nro = "000123";
  i.mode = "7";
  EXPECT_EQ(answer(editor(i)), std::vector<std::string>{"\"01\""});
  // Job codes without a meaning of their own, such as "9" and a blank, take the consult's path and
  // fail the same way as "1".
  for (const char* job : {"1", "9", " "}) {
    i.mode = " ";
    i.job = job;
    ErrorPage p = error_page(editor(i).body);
    EXPECT_EQ(p.statuscode, "KQ-1") << job;
    EXPECT_EQ(p.datosrecibidos, "01");
    EXPECT_EQ(p.programa_id, "furips-remittance-editor");
  }
  // The remittance exists from here on, so the error below can only come from the shortened
  // number.
  put_remittance(remittance("000123", {}));
  i.nro = "123";  // the number as sent, without its zeros
  EXPECT_EQ(error_page(editor(i).body).statuscode, "KQ-1");
}

// The search climbs one by one from the number sent: 000120 and 000121 are taken, 000122 is free,
// and 000130 beyond the gap plays no part.
TEST_F(RemittanceEditor, ACreateTakesTheFirstFreeNumberAndStampsItsInvoices) {
  put_remittance(remittance("000120", {}));
  put_remittance(remittance("000121", {}));
  put_remittance(remittance("000130", {}));
  put_invoices({{"R000201"}, {"R000202"}, {"R000203"}, {"R000205"}});
  // Only the text before the "|" is the invoice key. With three keys the lines end at the third,
  // which leaves LIN-0004 out and the line pushed below cut off.
  Fields lines = invoice_fields({"R000201|ANY TEXT", "R000202", "R000999"});
  lines.push_back({"LIN-0005", "R000205"});  // after a missing line: not read
  EditorItems i;
  i.job = "3";
  i.mode = "7";
  i.nro = "000120";
  EXPECT_EQ(answer(editor(i, lines)), std::vector<std::string>{"\"000122\""});

  Record r = stored_remittance("000122");
  EXPECT_EQ(r.str(e::NIT), "0800130907");
  EXPECT_EQ(r.str(e::PER_ENV) + r.str(e::FECHA_ENV), "20300120300131");
  EXPECT_EQ(r.str(e::OBSERV), fit("ENVIO NUEVO", 50));
  EXPECT_EQ(r.str(e::OPER) + r.str(e::FECHA_CRE) + r.str(e::OPER_MOD) + r.str(e::FECHA_MOD), "ADMI300131JEFE300201");
  EXPECT_EQ(r.str(e::MINI) + r.str(e::SOAT), "XY");
  // An invoice without a header still takes its place in the table; there is simply nothing to
  // stamp for it.
  EXPECT_EQ(r.str(e::factura(1)) + r.str(e::factura(2)) + r.str(e::factura(3)), "R000201R000202R000999");
  EXPECT_EQ(r.str(e::factura(4)), " 000000");
  EXPECT_EQ(r.str(e::factura(4500)), " 000000");
  EXPECT_EQ(r.str(e::CONTADORES_RIPS), std::string(100, '0'));
  EXPECT_EQ(r.str(e::CANT_CARP) + r.str(e::CANT_FOLIO), "0000000000");
  // These two byte ranges start blank in a new remittance. A replace must instead carry the same
  // ranges over from the stored record, as the client's replace test checks.
  EXPECT_TRUE(is_blank(r.bytes(31710, 18)) && is_blank(r.bytes(31730, 1030)));
  for (const char* key : {"R000201", "R000202", "R000203", "R000205"}) {
    Record h = header_record(key);
    // The keys are C strings, so one side is made a std::string to compare the text and not the
    // pointers.
    const bool in = key != std::string("R000203") && key != std::string("R000205");
    EXPECT_EQ(h.str(n::ENVIO_NUM), in ? "000122" : "000000") << key;
    EXPECT_EQ(h.str(n::FECHAENV_NUM), in ? "20300131" : "        ") << key;
    EXPECT_EQ(h.str(n::SEGRIPS_NUM), "N") << key << ": no rips client";
  }
}

// R000211 is free and comes before the taken R000212, so the whole list has to be checked before
// the first header is stamped. A save that stamped while reading would leave R000211 with a
// number.
TEST_F(RemittanceEditor, ACreateWithAnInvoiceOfARemittanceWritesNothing) {
  put_invoices({{"R000211"}, {"R000212", 7}});
  const size_t before = records_of(kRemittances, rec::ARCHIVO_ENVIOS).size();
  ErrorPage p = error_page(save("7", "000600", {"R000211", "R000212"}).body);
  EXPECT_EQ(p.statuscode, "KQ-2");
  EXPECT_EQ(p.datosrecibidos, "FACTURA EN EL ENVIO 000007");
  EXPECT_EQ(p.programa_id, "remittance-editor");
  EXPECT_EQ(records_of(kRemittances, rec::ARCHIVO_ENVIOS).size(), before);
  EXPECT_EQ(header_record("R000211").str(n::ENVIO_NUM), "000000");
}

// A second new remittance that lists an invoice the first took is refused
// with the first one's number, and leaves the remittances and the headers
// as they were: its own free invoice is not stamped either.
TEST_F(RemittanceEditor, ASecondCreateWithAnInvoiceOfTheFirstIsRefusedAndWritesNothing) {
  put_invoices({{"R000251"}, {"R000252"}});
  ASSERT_EQ(answer(save("7", "000610", {"R000251"})), std::vector<std::string>{"\"000610\""});
  const std::vector<std::string> remittances = records_of(kRemittances, rec::ARCHIVO_ENVIOS);
  const std::vector<std::string> headers = records_of(kHeaders, rec::ARCHIVO_NUMERACION);
  // The free invoice is listed first, so a stamp made before the refusal would show in the headers
  // compared below.
  expect_error_page(save("7", "000610", {"R000252", "R000251"}), "KQ-2", "FACTURA EN EL ENVIO 000610",
                    "remittance-editor");
  EXPECT_EQ(records_of(kRemittances, rec::ARCHIVO_ENVIOS), remittances);
  EXPECT_EQ(records_of(kHeaders, rec::ARCHIVO_NUMERACION), headers);
  EXPECT_EQ(remittances_listing("R000251"), std::vector<std::string>{"000610"});
  EXPECT_EQ(header_record("R000252").str(n::ENVIO_NUM), "000000");
}

// All twelve clients propose 000700, which is taken, and must end up with 000701 to 000712,
// without a gap or a repeat. That holds only if finding the free number and writing the remittance
// are one step to the other requests. Each client sends an invoice key of its own, so none is
// refused for a shared invoice.
TEST_F(RemittanceEditor, TwelveConcurrentCreatesTakeTwelveNumbers) {
  put_remittance(remittance("000700", {}));
  std::vector<std::thread> clients;
  std::vector<std::string> numbers(12);
  for (int c = 0; c < 12; ++c)
    clients.emplace_back([&, c] {
      std::vector<std::string> l = answer(save("7", "000700", {"S" + digits(c, 6)}));
      // Each thread writes only its own slot, so the vector needs no lock; it is read after the
      // joins.
      numbers[c] = l.size() == 1 ? l[0] : "failed";
    });
  for (auto& t : clients) t.join();
  // Failed saves all store the same word, so two or more of them also bring the count of distinct
  // answers below twelve.
  std::set<std::string> distinct(numbers.begin(), numbers.end());
  EXPECT_EQ(distinct.size(), 12u);
  for (int k = 1; k <= 12; ++k) EXPECT_TRUE(distinct.count("\"" + digits(700 + k, 6) + "\"")) << 700 + k;
  for (int k = 1; k <= 12; ++k) EXPECT_TRUE(remittance_exists(digits(700 + k, 6)));
}

// The number has six digits, so one past 999999 wraps round to 000000, which is free here.
TEST_F(RemittanceEditor, TheNumberAfter999999IsZero) {
  put_remittance(remittance("999999", {}));
  EXPECT_EQ(answer(save("7", "999999", {})), std::vector<std::string>{"\"000000\""});
}

// A replace never creates: it fails with the consult's error page before R000221 is touched.
TEST_F(RemittanceEditor, AReplaceOfAMissingRemittanceIsAnErrorAndWritesNothing) {
  put_invoices({{"R000221"}});
  ErrorPage p = error_page(save(" ", "000800", {"R000221"}).body);
  EXPECT_EQ(p.statuscode, "KQ-1");
  EXPECT_EQ(p.datosrecibidos, "01");
  EXPECT_EQ(p.programa_id, "furips-remittance-editor");
  EXPECT_FALSE(remittance_exists("000800"));
  EXPECT_EQ(header_record("R000221").str(n::ENVIO_NUM), "000000");
}

// The table holds 4500 keys. When it is full there is no empty element to end the list, so the
// last invoice itself drops its comma. The values are blank because no headers are stored for
// these keys.
TEST_F(RemittanceEditor, AFullTableIsSavedAndConsultedWithoutAClosingElement) {
  std::vector<std::string> keys = keys_from('T', 1, 4500);
  Fields lines = invoice_fields(keys);
  lines.push_back({"LIN-4501", "T999999"});  // beyond the table: never read
  EditorItems i;
  i.job = "3";
  i.mode = "7";
  i.nro = "000900";
  EXPECT_EQ(answer(editor(i, lines)), std::vector<std::string>{"\"000900\""});
  EXPECT_EQ(stored_remittance("000900").str(e::factura(4500)), "T004500");
  i.job = "1";
  i.mode = " ";
  std::vector<std::string> l = answer(editor(i));
  // One line fewer than a table with room would give: invoice k stands at l[3 + k], so number 4500
  // is l[4503] and the brackets are l[4504].
  ASSERT_EQ(l.size(), 4500u + 5);
  EXPECT_EQ(l[4], element("T", "000001", "", "NO"));
  EXPECT_EQ(l[4503], element("T", "004500", "", "NO", ' '));
  EXPECT_EQ(l[4504], "]}]}");
}

// Two new remittances on a fixed clock, posted at once.
class RemittanceEditorAtOnce : public RemittanceEditor {
 public:
  // gtest calls the static of this name once, before the suite's first test, so the clock holds
  // for the whole suite.
  static void SetUpTestSuite() { start_listing({.settings = {{"test-clock", "20300215101500"}}}); }
};

// Two screens save new remittances that list one invoice, each beside an
// invoice of its own, at the same moment, round after round: in every round
// one remittance gets the invoice, its header carries that remittance's
// number, and the other save is refused naming it and leaves nothing, its
// remittance and the stamp of its own invoice taken back.
TEST_F(RemittanceEditorAtOnce, TwoCreatesListingOneInvoiceAtOnceGiveItToOne) {
  constexpr int kRounds = 30;
  int together = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // The three series start a hundred apart and there are 30 rounds, so no round meets an invoice
    // of an earlier one: round 29 uses R000529, R000629 and R000729.
    const std::string shared = "R" + digits(500 + round, 6);
    const std::vector<std::string> own = {"R" + digits(600 + round, 6), "R" + digits(700 + round, 6)};
    put_invoices({{shared}, {own[0]}, {own[1]}});
    // Counted anew each round, because the remittances saved in earlier rounds stay in the file.
    const size_t before = records_of(kRemittances, rec::ARCHIVO_ENVIOS).size();
    std::vector<Posting> postings;
    for (const std::string& mine : own) {
      EditorItems i;
      i.job = "3";
      i.mode = "7";
      i.nro = "001000";  // both screens propose the same number
      Fields form{{"datosh", editor_datosh(i)}};
      const Fields lines = invoice_fields({mine, shared});
      form.insert(form.end(), lines.begin(), lines.end());
      postings.push_back({"remittance-editor", form});
    }
    const AtOnceRun run = post_each_at_once_together(host(), postings);
    together += run.together;

    std::vector<size_t> saved, refused;
    // Sorts the positions of the two answers by whether they carry the title of a successful save;
    // saved and refused then index both run.answers and own.
    run.split(std::string("00|") + kAssign, &saved, &refused);
    // With two postings, exactly one saved also means exactly one refused. Any other split would
    // leave saved[0] or refused[0] without an element, so the round is reported and skipped.
    if (saved.size() != 1) {
      ADD_FAILURE() << saved.size() << " saves answered their numbers:\n"
                    << answer_seen(run.answers[0]) << "\n" << answer_seen(run.answers[1]);
      continue;
    }
    const std::vector<std::string> l = answer(run.answers[saved[0]]);
    ASSERT_EQ(l.size(), 1u);
    // The answer is the number in quotes, such as "001000", so the six digits start at position 1.
    const std::string number = l[0].substr(1, 6);
    expect_error_page(run.answers[refused[0]], "KQ-2", "FACTURA EN EL ENVIO " + number, "remittance-editor");
    EXPECT_EQ(remittances_listing(shared), std::vector<std::string>{number});
    EXPECT_EQ(records_of(kRemittances, rec::ARCHIVO_ENVIOS).size(), before + 1);
    EXPECT_EQ(header_record(shared).str(n::ENVIO_NUM), number);
    EXPECT_EQ(header_record(own[saved[0]]).str(n::ENVIO_NUM), number);
    EXPECT_EQ(header_record(own[refused[0]]).str(n::ENVIO_NUM), "000000");
    EXPECT_TRUE(remittances_listing(own[refused[0]]).empty());
  }
  std::printf("two creates of one invoice: %d of %d rounds in the host together\n", together, kRounds);
  // Rounds in which the requests merely followed each other would prove nothing about the race, so
  // each one has to have had both in the host.
  EXPECT_EQ(together, kRounds) << "the host holds each request until the other has come";
}

// A rips client and a payer whose invoices stay in their remittance.
class RemittanceEditorClient : public RemittanceEditor {
 public:
  // The list of clients is separated by commas with a blank allowed after them. The entry that
  // matches here is the second, 900123456, as the one-entry list of RemittanceInvoiceAssignClient
  // shows.
  static void SetUpTestSuite() {
    start_listing({.settings = {{"remittance-rips-clients", "800000001, 900123456"},
                                {"remittance-keeping-payer", "860000001"},
                                {"test-clock", "20300215101500"}}});
  }
};

// Unlike a create, a replace is not refused for an invoice of another remittance: it takes the
// invoice over, unless its payer is the keeping one. The client's marks are set on every listed
// invoice that has a header, even on one that keeps its old number.
TEST_F(RemittanceEditorClient, AReplaceMovesInvoicesKeepsTheStoredCountsAndMarksForTheClient) {
  put_invoices({{"R000301"},                        // free: attached
                {"R000302", 400},                   // of another remittance: moved here
                {"R000303", 400, "20300115", "1", 860000001},  // the keeping payer's: stays
                {"R000304", 310},                   // already here: marked only
                {"R000305", 310}});                 // dropped from the table: keeps its number
  Record stored = remittance("000310", {"R000304", "R000305", "R000306"});
  put_remittance(stored);
  EXPECT_EQ(answer(save(" ", "000310", {"R000301", "R000302", "R000303", "R000304"})),
            std::vector<std::string>{"\"000310\""});

  Record r = stored_remittance("000310");
  // The counters, the folder and folio counts and the two byte ranges come from the stored record,
  // where a create would zero or blank them; the fields of the form, such as OBSERV, are replaced.
  EXPECT_EQ(r.str(e::CONTADORES_RIPS), stored.str(e::CONTADORES_RIPS));
  EXPECT_EQ(r.str(e::CANT_CARP) + r.str(e::CANT_FOLIO), "0012003456");
  EXPECT_EQ(r.bytes(31710, 18), stored.bytes(31710, 18));
  EXPECT_EQ(r.bytes(31730, 1030), stored.bytes(31730, 1030));
  EXPECT_EQ(r.str(e::OBSERV), fit("ENVIO NUEVO", 50));
  // The table is rewritten as a whole. The stored third entry, R000306, does not linger, and the
  // fifth place is empty.
  EXPECT_EQ(r.str(e::factura(4)) + r.str(e::factura(5)), "R000304 000000");

  struct Row {
    const char* key;
    const char* envio;
    const char* fechaenv;
    const char* marks;  // SEGRIPS_NUM and LISTARIPS
  };
  // The date is stamped together with the number, so R000303, which stays where it was, and
  // R000304, which was already here, keep a blank date while still getting both marks.
  for (Row row : {Row{"R000301", "000310", "20300131", "SS"}, Row{"R000302", "000310", "20300131", "SS"},
                  Row{"R000303", "000400", "        ", "SS"}, Row{"R000304", "000310", "        ", "SS"},
                  Row{"R000305", "000310", "        ", "NN"}}) {
    Record h = header_record(row.key);
    EXPECT_EQ(h.str(n::ENVIO_NUM), row.envio) << row.key;
    EXPECT_EQ(h.str(n::FECHAENV_NUM), row.fechaenv) << row.key;
    EXPECT_EQ(h.str(n::SEGRIPS_NUM) + h.str(n::LISTARIPS), row.marks) << row.key;
  }
}

// The answer is the same for an attached invoice, a free one and one without a header, so only the
// stored header tells whether anything was detached.
TEST_F(RemittanceEditorClient, ADetachClearsTheNumberStampsDateAndOperatorAndLeavesTheTable) {
  Record in = header({"R000321", 330});
  in.put(n::SEGRIPS_NUM, "S");
  in.put(n::LISTARIPS, "S");
  put_header(in);
  put_invoices({{"R000322"}});
  put_remittance(remittance("000330", {"R000321"}));
  const std::string free_before = stored_header("R000322");
  for (const char* key : {"R000321", "R000322", "R000999"}) {
    EditorItems i;
    i.job = "4";
    i.invoice = key;
    i.op = "OPDX";
    EXPECT_EQ(answer(editor(i)), std::vector<std::string>{"\"PROCESO TERMINADO\""}) << key;
  }
  Record h = header_record("R000321");
  EXPECT_EQ(h.str(n::ENVIO_NUM), "000000");
  EXPECT_EQ(h.str(n::SEGRIPS_NUM) + h.str(n::LISTARIPS), "NN");
  // The date is the day of the suite's test clock, 20300215101500, followed by the operator sent
  // in the request.
  EXPECT_EQ(h.str(n::FECHAELIM_RIPS) + h.str(n::OPERELIM_RIPS), "20300215OPDX");
  // A header that carries no remittance number is left alone byte for byte, with no marks or
  // stamps.
  EXPECT_EQ(stored_header("R000322"), free_before);
  EXPECT_EQ(stored_remittance("000330").str(e::factura(1)), "R000321");
}

// This suite starts without the rips clients setting, so the number is cleared but the "S" stays,
// where a client's detach turns it to "N".
TEST_F(RemittanceEditor, ADetachForAnotherCompanyLeavesTheMarks) {
  Record in = header({"R000341", 340});
  in.put(n::SEGRIPS_NUM, "S");
  put_header(in);
  EditorItems i;
  i.job = "4";
  i.invoice = "R000341";
  answer(editor(i));
  Record h = header_record("R000341");
  EXPECT_EQ(h.str(n::ENVIO_NUM), "000000");
  EXPECT_EQ(h.str(n::SEGRIPS_NUM) + h.str(n::LISTARIPS), "SN");
  EXPECT_EQ(h.str(n::OPERELIM_RIPS), "OPER");
}

TEST_F(RemittanceEditor, FileErrorsNameTheFileWithItsSuffix) {
  // The whole file is kept in memory so it can be put back after both requests have met it
  // missing.
  std::vector<std::string> keep = records_of(kRemittances, rec::ARCHIVO_ENVIOS);
  remove_file(kRemittances);
  ErrorPage p = error_page(save("7", "000001", {}).body);
  EditorItems i;
  ErrorPage c = error_page(editor(i).body);
  write_records(kRemittances, rec::ARCHIVO_ENVIOS, keep);
  EXPECT_EQ(p.statuscode, "35");
  EXPECT_EQ(p.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCH-ENV.DAT");
  // The error is named after the older program plus a suffix for the file, whether a save or a
  // consult ran into it.
  EXPECT_EQ(p.programa_id, "remittance-invoice-assign-ENV");
  EXPECT_EQ(c.programa_id, "remittance-invoice-assign-ENV");
}

// ---- the older build ------------------------------------------------------------

class RemittanceInvoiceAssign : public RemittanceEditor {
 protected:
  // The op decides the job: "1" consults, while "2" and a blank detach. An existence of "7" cuts a
  // consult short to whether the remittance is there.
  static Response assign(std::string_view nro, std::string_view existence, std::string_view op,
                         std::string_view invoice = "") {
    return post(kAssign, {{"datosh", datosh({kSession, kCompany, "01", nro, existence, op, invoice})}});
  }
};

std::string older_element(std::string_view p, std::string_view nro, std::string_view value, char sep = ',') {
  return "{\"PREFIJO\": \"" + std::string(p) + "\",\"NUMERO\":      \"" + std::string(nro) +
         "\",\"VALOR\":       \"" + fit(value, 16) + "\"}" + (sep == ' ' ? "" : ",");
}

// COPAGOS_NUM is a different field from the COPAGO_NUM of the editor's consult, and it counts only
// for prefix A: 100 - 30 = 70.00 there, while B with the same 30 stays at 100.00.
TEST_F(RemittanceInvoiceAssign, TheConsultHasNoActivityNorElectronicFlagAndSubtractsTheSecondCopayOfA) {
  payer_with_entity();
  Record a = header({"A000401"});
  a.set(n::COPAGOS_NUM, 30);
  put_header(a);
  Record b = header({"B000401"});
  b.set(n::COPAGOS_NUM, 30);
  put_header(b);
  put_remittance(remittance("000410", {"A000401", "B000401"}));
  std::vector<std::string> l = answer(assign("000410", " ", "1"));
  ASSERT_EQ(l.size(), 8u);
  // The editor's object is 515 long; leaving out the activity with its label, padding and comma
  // takes away 19 characters.
  EXPECT_EQ(l[1].size(), 496u);
  EXPECT_EQ(l[1].substr(0, 60), "{\"ESTADO\":\"00\",\"NIT\":        \"0800130907\",\"DESCRIPTER\": \"EPS");
  EXPECT_EQ(l[1].find("ACTTER"), std::string::npos);
  EXPECT_EQ(l[4], older_element("A", "000401", "           70.00"));
  EXPECT_EQ(l[5], older_element("B", "000401", "          100.00"));
  EXPECT_EQ(l[6], older_element(" ", "000000", "", ' '));
  EXPECT_EQ(l[7], "]}]}");
}

// Here a missing remittance is no error page but the state "01" with blank fields. The check of an
// existing one answers "00" and blanks as well, without its payer. No table is opened, so the
// answer ends in "}]}" after four lines.
TEST_F(RemittanceInvoiceAssign, AMissingRemittanceOrAnExistenceCheckAnswersTheObjectAlone) {
  put_remittance(remittance("000420", {"A000401"}));
  struct Case {
    const char* nro;
    const char* existence;
    const char* estado;
  };
  for (Case c : {Case{"000421", " ", "01"}, Case{"000421", "7", "01"}, Case{"000420", "7", "00"}}) {
    std::vector<std::string> l = answer(assign(c.nro, c.existence, "1"));
    ASSERT_EQ(l.size(), 4u) << c.nro << c.existence;
    // The 41 characters reach to the closing quote of the NIT, covering all ten of its blanks.
    EXPECT_EQ(l[1].substr(0, 41), "{\"ESTADO\":\"" + std::string(c.estado) + "\",\"NIT\":        \"          \"");
    EXPECT_EQ(l[1].size(), 496u);
    EXPECT_EQ(l[2], "\"SEG\":    \" \"");
    EXPECT_EQ(l[3], "}]}");
  }
}

TEST_F(RemittanceInvoiceAssign, TheDetachClearsTheNumberOnly) {
  Record in = header({"A000431", 430});
  in.put(n::SEGRIPS_NUM, "S");
  put_header(in);
  put_remittance(remittance("000430", {"A000431"}));
  const std::string before = stored_header("A000431");
  // The first op does the detach; the blank one then finds the invoice already free and gives the
  // same answer.
  for (const char* op : {"2", " "})
    EXPECT_EQ(answer(assign("", "", op, "A000431")), std::vector<std::string>{"\"PROCESO TERMINADO\""});
  std::string after = stored_header("A000431");
  Record h = header_record("A000431");
  EXPECT_EQ(h.str(n::ENVIO_NUM), "000000");
  EXPECT_EQ(h.str(n::SEGRIPS_NUM), "S");
  // Puts the old number back into the new bytes, so the comparison of the whole record fails on a
  // change anywhere else.
  after.replace(n::ENVIO_NUM.offset, 6, before.substr(n::ENVIO_NUM.offset, 6));
  EXPECT_EQ(after, before) << "no other byte changes";
  std::vector<std::string> l = answer(assign("000430", " ", "1"));
  ASSERT_GE(l.size(), 5u);
  EXPECT_EQ(l[4], older_element("A", "000431", "          100.00")) << "the table still lists it";
}

class RemittanceInvoiceAssignClient : public RemittanceInvoiceAssign {
 public:
  static void SetUpTestSuite() { start_listing({.settings = {{"remittance-rips-clients", "900123456"}}}); }
};

// Only SEGRIPS_NUM goes back to "N"; LISTARIPS stays "S" and no removal date is written. The
// editor's detach for a client resets both marks and stamps the date and the operator.
TEST_F(RemittanceInvoiceAssignClient, TheDetachOfAClientTakesBackTheRipsMark) {
  Record in = header({"A000441", 440});
  in.put(n::SEGRIPS_NUM, "S");
  in.put(n::LISTARIPS, "S");
  put_header(in);
  answer(assign("", "", "2", "A000441"));
  Record h = header_record("A000441");
  EXPECT_EQ(h.str(n::ENVIO_NUM) + h.str(n::SEGRIPS_NUM) + h.str(n::LISTARIPS), "000000NS");
  EXPECT_TRUE(is_blank(h.get(n::FECHAELIM_RIPS))) << "no stamps";
}

}  // namespace
}  // namespace ips::test
