// The second step of the glosa file import over HTTP on the demo root: new
// glosas and added lines (kind "1") with their details and numbering, a
// second commit of the same file, answers of glosa lines (kind "2") with
// their credit notes (new, replaced, debit, none for prefix "Z"), records
// with no line to take them, the work-file name's form, the whole road from
// the validation, twelve concurrent commits and one commit posted by
// several clerks at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "records/archivo-glosas.h"
#include "records/archivo-lotes.h"
#include "records/archivo-temporal-glosa-validada.h"
#include "records/detalle-glosas.h"
#include "records/maestro-articulos.h"
#include "records/movimiento-diario.h"
#include "records/nota-credito.h"
#include "tests/e2e/at_once_support.h"
#include "tests/e2e/invoice_header_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace g = rec::glosas;
namespace v = rec::glosa_validada;
namespace nc = rec::nota_credito;

const char* kCommit = "objection-file-commit";
const std::string kObjections = demo::Writer::company(rec::ARCHIVO_GLOSAS.default_name);
const std::string kDetails = demo::Writer::company(rec::DETALLE_GLOSAS.default_name);
const std::string kArticles = demo::Writer::company(rec::MAESTRO_ARTICULOS.default_name);
const std::string kLots = demo::Writer::company(rec::ARCHIVO_LOTES.default_name);
const std::string kJournal = demo::Writer::company(rec::MOVIMIENTO_DIARIO.default_name);
const std::string kCredits = demo::Writer::company("\\CONTROL\\KQ-NOTACREDITO.DAT");
const std::string kDebits = demo::Writer::company("\\CONTROL\\KQ-NOTADEBITO.DAT");
const std::string kTemp = "C:\\ZELTRIO\\TEMP\\";
const std::string kPatient = "000000001234567";

struct Item {
  std::string invoice;
  std::string reason;
  long long objected = 0, accepted = 0, supported = 0;
  std::string patient = kPatient;
};

void work_file(const std::string& name, const std::vector<Item>& items) {
  std::vector<std::string> raw;
  for (const Item& i : items) {
    Record w(rec::ARCHIVO_TEMPORAL_GLOSA_VALIDADA);
    w.initialize();
    w.put(v::CTA, i.invoice);
    w.put(v::PACIENTE, i.patient);
    w.put(v::MOTIVO, i.reason);
    w.set(v::NIT, 800100100LL);
    w.put(v::ANO, "2024");
    w.put(v::FECHA_RADICACION, "20240305");
    w.put(v::REFERENCIA, "REF-" + i.reason);
    w.put(v::TEXTO_GLOSA, "TEXTO GLOSA " + i.reason);
    w.set(v::VLR_GLOSA, Decimal(i.objected, 0));
    w.set(v::VLR_ACEPTADO, Decimal(i.accepted, 0));
    w.set(v::VLR_SOPORTADO, Decimal(i.supported, 0));
    w.put(v::TEXTO_RESPUESTA, "RESPUESTA " + i.reason);
    raw.emplace_back(w.bytes());
  }
  write_records(kTemp + name, rec::ARCHIVO_TEMPORAL_GLOSA_VALIDADA, raw);
}

std::string request(std::string_view name, std::string_view kind = "1") {
  return datosh({kSession, kCompany, "\\CONTROL\\", name, kind, "20240401", "OPER"});
}

// A glosa on file: key, invoice, its lines' reasons (state 1, 100 each).
void glosa(std::string_view key, std::string_view invoice, const std::vector<std::string>& reasons,
           long long accepted_total = 0) {
  Record o(rec::ARCHIVO_GLOSAS);
  o.initialize();
  o.put(g::LLAVE, key);
  o.set(g::NIT, 800100100LL);
  o.put(g::CTA, invoice);
  o.put(g::PACIENTE, kPatient);
  o.put(g::FECHA, "20240201");
  o.put(g::FECHARECEP, "20240202");
  o.put(g::ESTADO, "1");
  o.put(g::OPERCRE, "CREA");
  for (size_t l = 0; l < reasons.size(); ++l) {
    o.put(g::MOTIVO(int(l) + 1), reasons[l]);
    o.set(g::VLRGLOSA(int(l) + 1, 1), Decimal(100, 0));
  }
  o.set(g::TOTACEPT(2), Decimal(accepted_total, 0));
  put_record(kObjections, rec::ARCHIVO_GLOSAS, o.bytes());
}

class ObjectionFileCommit : public ListingDemoTest {
 public:
  static void SetUpTestSuite() { start_listing({.settings = {{"test-clock", "20240401100000"}}}); }

 protected:
  void SetUp() override {
    ListingDemoTest::SetUp();
    std::filesystem::create_directories(local(kTemp));
    write_records(kObjections, rec::ARCHIVO_GLOSAS, {});
    write_records(kDetails, rec::DETALLE_GLOSAS, {});
    write_records(kArticles, rec::MAESTRO_ARTICULOS, {});
    write_records(kLots, rec::ARCHIVO_LOTES, {});
    write_records(kJournal, rec::MOVIMIENTO_DIARIO, {});
    remove_file(kCredits);
    remove_file(kDebits);
  }
  static json answer(const Response& r) {
    size_t at = r.body.find('\n');
    json j = json::parse(at == std::string::npos ? std::string() : r.body.substr(at + 1), nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << r.body.substr(0, 2000);
    return j.is_discarded() ? json::object() : j;
  }
  static std::vector<std::string> reported(const json& j) {
    std::vector<std::string> out;
    if (!j.contains("INFO")) return out;
    for (const json& e : j["INFO"]) out.push_back(std::string(rtrim(e["FACTURA"].get<std::string>())) + "|" +
                                                  std::string(rtrim(e["LLAVE"].get<std::string>())) + "|" +
                                                  std::string(rtrim(e["FECHA"].get<std::string>())));
    return out;
  }
  static std::vector<Record> glosas() { return records_in(kObjections, rec::ARCHIVO_GLOSAS); }
  static Record detail(std::string_view key) {
    for (Record& d : records_in(kDetails, rec::DETALLE_GLOSAS))
      if (d.get(rec::detalle_glosas::LLAVE) == key) return d;
    return Record(rec::DETALLE_GLOSAS);
  }
};

TEST_F(ObjectionFileCommit, NewGlosaLinesAndASecondCommit) {
  glosa("2023000005", "B000009", {"101"});  // another year's numbers play no part
  work_file("ADMI-GL-101010.TMP", {{"A000001", "101", 500}, {"A000001", "205", 300}, {"A000001", "310", 200}});
  Response r = call(kCommit, request("ADMI-GL-101010.TMP"));
  const std::vector<std::string> lines = trimmed_list_lines(r, kCommit);
  ASSERT_EQ(lines.size(), 2u) << r.body.substr(0, 500);
  EXPECT_EQ(lines[0], "{\"INFO\":[");
  EXPECT_EQ(lines[1], "{\"FACTURA\":\"       \",\"PACIENTE\":\"" + std::string(15, ' ') + "\",\"LLAVE\":\"" +
                          std::string(10, ' ') + "\",\"FECHA\":\"" + std::string(10, ' ') + "\"}]}");
  const std::vector<Record> all = glosas();
  ASSERT_EQ(all.size(), 2u);
  const Record& o = all[1];
  EXPECT_EQ(o.get(g::LLAVE), "2024000001");
  EXPECT_EQ(o.get(g::CTA_PACIENTE), "A000001" + kPatient);
  EXPECT_EQ(o.get(g::ESTADO), "1");
  EXPECT_EQ(o.get(g::FECHA), "20240305");
  EXPECT_EQ(o.get(g::FECHARECEP), "20240305");
  EXPECT_EQ(o.get(g::MOTIVO(1)), "101");
  EXPECT_EQ(o.get(g::MOTIVO(2)), "205");
  EXPECT_EQ(o.get(g::MOTIVO(3)), "310");
  EXPECT_EQ(o.num(g::VLRGLOSA(3, 1)), Decimal(200, 0));
  EXPECT_EQ(o.num(g::TOTGLOSA(1)), Decimal(1000, 0));
  EXPECT_EQ(o.get(g::OPERCRE), "OPER");
  EXPECT_EQ(o.get(g::FECHACRE), "20240401");
  EXPECT_EQ(o.get(g::OPERMOD), "OPER");
  for (const char* line : {"01", "02", "03"})
    EXPECT_EQ(detail("2024000001" + std::string(line) + "1").get(rec::detalle_glosas::AREA).substr(0, 12),
              "TEXTO GLOSA ")
        << line;
  // Applied whole: the work file is gone.
  EXPECT_FALSE(files::file_exists(kTemp + "ADMI-GL-101010.TMP"));

  // The same file again: every reason has its line, so each is listed and
  // nothing is added.
  work_file("ADMI-GL-101010.TMP", {{"A000001", "101", 500}, {"A000001", "205", 300}, {"A000001", "310", 200}});
  const json j = answer(call(kCommit, request("ADMI-GL-101010.TMP")));
  EXPECT_EQ(reported(j), (std::vector<std::string>{"A000001|2024000001|2024/03/05",
                                                   "A000001|2024000001|2024/03/05", "A000001|2024000001|2024/03/05",
                                                   "||"}));
  EXPECT_EQ(glosas()[1].get(g::MOTIVO(4)), "   ");
  EXPECT_EQ(glosas()[1].num(g::TOTGLOSA(1)), Decimal(1000, 0));
}

TEST_F(ObjectionFileCommit, NumberingAndFullGlosas) {
  glosa("2024000007", "B000009", {"101"});
  std::vector<std::string> thirty;
  for (int l = 1; l <= 30; ++l) thirty.push_back(digits(100 + l, 3));
  glosa("2024000003", "C000001", thirty);
  work_file("ADMI-GL-101011.TMP", {{"A000002", "101", 50}, {"C000001", "999", 40}});
  const json j = answer(call(kCommit, request("ADMI-GL-101011.TMP")));
  // The year's highest is 7: the new glosa is 8.  A glosa whose 30 lines are
  // taken lists the record.
  EXPECT_EQ(reported(j), (std::vector<std::string>{"C000001|2024000003|2024/02/01", "||"}));
  std::vector<std::string> keys;
  for (const Record& o : glosas()) keys.emplace_back(o.get(g::LLAVE));
  EXPECT_EQ(keys, (std::vector<std::string>{"2024000003", "2024000007", "2024000008"}));
}

TEST_F(ObjectionFileCommit, AnswersAndCreditNotes) {
  glosa("2024000001", "A000001", {"101", "102"});
  glosa("2024000002", "Z000002", {"101"});
  glosa("2024000003", "D000003", {"101"}, -1000);
  work_file("ADMI-GL-202020.TMP", {{"A000001", "101", 500, 300, 200},
                                   {"A000001", "999", 10, 0, 0},  // no line of that reason
                                   {"D000003", "101", 100, 0, 100},
                                   {"Z000002", "101", 100, 80, 20}});
  const json j = answer(call(kCommit, request("ADMI-GL-202020.TMP", "2")));
  EXPECT_EQ(reported(j), (std::vector<std::string>{"A000001|2024000001|2024/02/01", "||"}));
  const std::vector<Record> all = glosas();
  const Record& a = all[0];
  EXPECT_EQ(a.get(g::ESTADO), "2");
  EXPECT_EQ(a.get(g::FECHARESP(1, 2)), "20240305");
  EXPECT_EQ(a.num(g::VLRGLOSA(1, 2)), Decimal(500, 0));
  EXPECT_EQ(a.num(g::VLRACEPT(1, 2)), Decimal(300, 0));
  EXPECT_EQ(a.num(g::VLRRESPU(1, 2)), Decimal(200, 0));
  EXPECT_EQ(a.num(g::TOTACEPT(2)), Decimal(300, 0));
  EXPECT_EQ(detail("2024000001012").get(rec::detalle_glosas::AREA).substr(0, 13), "RESPUESTA 101");
  // A credit note of lot "AX": the first number of the lot.
  const std::vector<Record> credits = records_in(kCredits, rec::NOTA_CREDITO);
  ASSERT_EQ(credits.size(), 1u);
  const Record& n1 = credits[0];
  EXPECT_EQ(n1.get(nc::LLAVE), "A000001");
  EXPECT_EQ(n1.get(nc::LLAVEFACT), "A000001");
  EXPECT_EQ(n1.get(nc::FECHA), "20240202");
  EXPECT_EQ(n1.get(nc::ARTICULO_LLAVE(1)), "09900001" + std::string(10, ' '));
  EXPECT_EQ(n1.num(nc::CANTIDAD(1)), Decimal(1, 0));
  EXPECT_EQ(n1.num(nc::VLRUNIT(1)), Decimal(300, 0));
  EXPECT_EQ(n1.num(nc::TOTALNETO), Decimal(300, 0));
  EXPECT_EQ(rtrim(n1.get(nc::OBSERVACIONES)), "NOTA CREDITO CREADA POR UNA GLOSA, NO CONTABILIZA");
  EXPECT_EQ(n1.get(nc::GLOSA), "2024000001");
  EXPECT_EQ(n1.get(nc::TIPO_NOTA), "3");
  EXPECT_EQ(n1.get(nc::OPERCREA), "CREA");
  // The settlement articles were made.
  std::vector<std::string> articles;
  for (const Record& m : records_in(kArticles, rec::MAESTRO_ARTICULOS)) articles.emplace_back(m.get(rec::maesart::ART_CODIGO));
  EXPECT_EQ(articles, (std::vector<std::string>{"09900001" + std::string(10, ' '), "09900002" + std::string(10, ' ')}));
  // D000003's accepted total stays below zero: a debit note of lot "Dx".
  const std::vector<Record> debits = records_in(kDebits, rec::NOTA_CREDITO);
  ASSERT_EQ(debits.size(), 1u);
  EXPECT_EQ(debits[0].get(nc::LLAVEFACT), "D000003");
  EXPECT_EQ(debits[0].num(nc::TOTALBRUTO), Decimal(-1000, 0));
  // Prefix "Z": no note.

  // The second line answered: the note of the same glosa and state, without
  // an electronic code, is replaced under its key with the new total.
  work_file("ADMI-GL-202021.TMP", {{"A000001", "102", 100, 50, 50}});
  call(kCommit, request("ADMI-GL-202021.TMP", "2"));
  const std::vector<Record> replaced = records_in(kCredits, rec::NOTA_CREDITO);
  ASSERT_EQ(replaced.size(), 1u);
  EXPECT_EQ(replaced[0].get(nc::LLAVE), "A000001");
  EXPECT_EQ(replaced[0].num(nc::TOTALBRUTO), Decimal(350, 0));
  // With an electronic code it stays, and a new note takes the lot's next number.
  Record coded = replaced[0];
  coded.put(nc::CUFE, "CUFE-1");
  put_record(kCredits, rec::NOTA_CREDITO, coded.bytes());
  glosa("2024000001", "A000001", {"101", "102", "103"}, 350);
  work_file("ADMI-GL-202022.TMP", {{"A000001", "103", 100, 10, 90}});
  call(kCommit, request("ADMI-GL-202022.TMP", "2"));
  std::vector<std::string> keys;
  for (const Record& n : records_in(kCredits, rec::NOTA_CREDITO)) keys.emplace_back(n.get(nc::LLAVE));
  EXPECT_EQ(keys, (std::vector<std::string>{"A000001", "A000002"}));
}

// The notes are numbered by the data root's shared lots file, not by the
// company's: lot "PX" continues (flag 0) there, in the period's journal, and
// is numbered in the company's control journal (flag 1) in the company's
// file.  The note takes the period journal's next number, which that journal
// records; the control journal's entry stays as it was.
TEST_F(ObjectionFileCommit, CreditNotesAreNumberedByTheSharedLotsFile) {
  namespace mv = rec::movimiento_diario;
  const std::string shared_lots = demo::Writer::data("PROG\\DATOS\\KQ-ARCHLOTE.DAT");
  const std::string period_journal = demo::Writer::company("\\ENE\\KQ-ARCHMOV.DAT");
  std::vector<std::string> shared_before;
  for (const Record& l : records_in(shared_lots, rec::ARCHIVO_LOTES)) shared_before.emplace_back(l.bytes());
  auto lot = [](std::string_view flag) {
    Record l(rec::ARCHIVO_LOTES);
    l.initialize();
    l.put(rec::lotes::LOTE, "PX");
    l.put(rec::lotes::CONSECUTIVO, flag);
    return l;
  };
  auto entry = [](std::string_view six) {
    Record r(rec::MOVIMIENTO_DIARIO);
    r.initialize();
    r.put(mv::ULTIMO_MARCA, "99999999");
    r.put(mv::CLASE_LLAVE, "0");
    r.put(mv::LOTE_ULTIMO, "PX");
    r.put(mv::DETALLE, "ULTIMO COMPROBANTE");
    r.put(mv::CONSECUTIVO, six);
    r.put(mv::CUENTA, "9PX");
    return r;
  };
  put_record(shared_lots, rec::ARCHIVO_LOTES, lot("0").bytes());
  put_record(kLots, rec::ARCHIVO_LOTES, lot("1").bytes());
  put_record(kJournal, rec::MOVIMIENTO_DIARIO, entry("000004").bytes());
  write_records(period_journal, rec::MOVIMIENTO_DIARIO, {std::string(entry("000020").bytes())});
  glosa("2024000001", "P000001", {"101"});
  work_file("ADMI-GL-404040.TMP", {{"P000001", "101", 500, 300, 200}});
  const Response r = call(kCommit, datosh({kSession, kCompany, "\\ENE\\", "ADMI-GL-404040.TMP", "2", "20240401",
                                          "OPER"}));
  write_records(shared_lots, rec::ARCHIVO_LOTES, shared_before);
  answer(r);
  std::vector<std::string> keys;
  for (const Record& n : records_in(kCredits, rec::NOTA_CREDITO)) keys.emplace_back(n.get(nc::LLAVE));
  EXPECT_EQ(keys, (std::vector<std::string>{"P000021"}));
  auto counter = [](const std::string& journal) {
    for (const Record& e : records_in(journal, rec::MOVIMIENTO_DIARIO))
      if (e.get(mv::LOTE_ULTIMO) == "PX" && e.get(mv::ULTIMO_MARCA) == "99999999") return e.str(mv::CONSECUTIVO);
    return std::string("none");
  };
  EXPECT_EQ(counter(period_journal), "000021");
  EXPECT_EQ(counter(kJournal), "000004");
}

TEST_F(ObjectionFileCommit, CreditNoteFailureEndsTheCommit) {
  // No stock master: the routine answers the file's "35", the glosa's
  // rewrite is taken back, its detail is not written and the later records
  // wait.
  remove_file(kArticles);
  glosa("2024000001", "A000001", {"101"});
  work_file("ADMI-GL-303030.TMP", {{"A000001", "101", 500, 300, 200}, {"B000002", "101", 100}});
  const ErrorPage e = error_page(call(kCommit, request("ADMI-GL-303030.TMP", "2")).body);
  EXPECT_EQ(e.statuscode, "KQ-2");
  EXPECT_EQ(e.datosrecibidos, "35");
  EXPECT_NE(e.programa_id.find("KQ-MAESART.DAT"), std::string::npos);
  const std::vector<Record> all = glosas();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].get(g::ESTADO), "1");
  EXPECT_EQ(detail("2024000001012").get(rec::detalle_glosas::LLAVE), std::string(13, ' '));
  EXPECT_TRUE(files::file_exists(kTemp + "ADMI-GL-303030.TMP"));
}

// A commit refused by its credit note ("35": the journal folder holds no
// journal) after it has applied a record and rewritten the next one's
// glosa: the record before stays applied, the refused one's glosa and
// detail stand as the earlier commit left them, and no note is made; with
// the journal there the same file committed again reports the record
// applied and answers the refused one's glosa once.  The glosas are first
// made by a commit of the objection file.
TEST_F(ObjectionFileCommit, ARefusedAnswerLeavesItsGlosaAsItWasAndCommittedAgainAnswersItOnce) {
  work_file("ADMI-GL-505050.TMP", {{"A000000", "101", 200}, {"A000001", "101", 1000}});
  answer(call(kCommit, request("ADMI-GL-505050.TMP", "1")));
  ASSERT_EQ(glosas().size(), 2u);
  auto stored = [&](std::string_view invoice) {
    for (const Record& o : glosas())
      if (o.get(g::CTA) == invoice) return o;
    return Record(rec::ARCHIVO_GLOSAS);
  };
  const Record earlier = stored("A000001");
  ASSERT_EQ(earlier.get(g::ESTADO), "1");
  const std::string refused_key(earlier.get(g::LLAVE));

  work_file("ADMI-GL-606060.TMP", {{"A000000", "101", 200, 0, 200}, {"A000001", "101", 1000, 300, 700}});
  remove_file(kJournal);
  const ErrorPage e = error_page(call(kCommit, request("ADMI-GL-606060.TMP", "2")).body);
  EXPECT_EQ(e.statuscode, "KQ-2");
  EXPECT_EQ(e.datosrecibidos, "35");
  EXPECT_EQ(stored("A000000").get(g::ESTADO), "2") << "the record before stays applied";
  EXPECT_EQ(stored("A000001").bytes(), earlier.bytes());
  EXPECT_EQ(detail(refused_key + "012").get(rec::detalle_glosas::LLAVE), std::string(13, ' '));
  EXPECT_TRUE(records_of(kCredits, rec::NOTA_CREDITO).empty());
  EXPECT_TRUE(files::file_exists(kTemp + "ADMI-GL-606060.TMP"));

  write_records(kJournal, rec::MOVIMIENTO_DIARIO, {});
  const json j = answer(call(kCommit, request("ADMI-GL-606060.TMP", "2")));
  ASSERT_EQ(reported(j).size(), 2u) << j.dump();  // and the closing entry
  EXPECT_EQ(reported(j)[0].substr(0, 8), "A000000|");
  const Record answered = stored("A000001");
  EXPECT_EQ(answered.get(g::ESTADO), "2");
  EXPECT_EQ(answered.num(g::TOTGLOSA(2)), Decimal(1000, 0));
  EXPECT_EQ(answered.num(g::TOTACEPT(2)), Decimal(300, 0));
  EXPECT_EQ(records_of(kCredits, rec::NOTA_CREDITO).size(), 1u);
}

TEST_F(ObjectionFileCommit, WorkFileNames) {
  for (const char* bad : {"ADMI-GL-10101.TMP", "ADMI-XX-101010.TMP", "..\\..\\KQ-NUMER", "ADMI-GL-101010.TMP X"}) {
    const ErrorPage e = error_page(call(kCommit, request(bad)).body);
    EXPECT_EQ(rtrim(e.statuscode), "35") << bad;
    EXPECT_EQ(e.programa_id, kCommit) << bad;
  }
  // A name of the form whose file is missing.
  EXPECT_EQ(rtrim(error_page(call(kCommit, request("ADMI-GL-000000.TMP")).body).statuscode), "35");
}

TEST_F(ObjectionFileCommit, TwelveConcurrentCommits) {
  constexpr int kCommits = 12;
  for (int k = 0; k < kCommits; ++k)
    work_file("CONC-GL-1000" + digits(k, 2) + ".TMP", {{"A0000" + digits(k + 10, 2), "101", 100 + k}});
  std::vector<std::thread> threads;
  std::vector<std::string> statuses(kCommits);
  for (int k = 0; k < kCommits; ++k)
    threads.emplace_back([&, k] {
      Response r = call(kCommit, request("CONC-GL-1000" + digits(k, 2) + ".TMP"));
      statuses[k] = lines_of(r.body).empty() ? "" : lines_of(r.body)[0];
    });
  for (std::thread& t : threads) t.join();
  for (const std::string& s : statuses) EXPECT_EQ(s, "00|" + std::string(kCommit));
  std::vector<std::string> keys;
  for (const Record& o : glosas()) keys.emplace_back(o.get(g::LLAVE));
  ASSERT_EQ(keys.size(), size_t(kCommits));
  for (int k = 0; k < kCommits; ++k) EXPECT_EQ(keys[k], "2024" + digits(k + 1, 6));
}

// One commit posted by several clerks at the same moment: the commits of
// the work file run one after the other; the first applies it, and each
// of the others answers as a second commit of it does: one that found the
// file lists every record and adds nothing, one that came after the file
// was gone is answered its "35".  Never a clash with the first one's
// writes, and the glosas are what one commit leaves.
TEST_F(ObjectionFileCommit, OneCommitPostedAtOnceAnswersAsCommittedInTurn) {
  // A file long enough that the later commits mostly come while the first runs.
  std::vector<Item> items;
  for (int k = 0; k < 1500; ++k) items.push_back({"A" + digits(100 + k, 6), "101", 100 + k});
  items.push_back({"A000001", "205", 300});
  auto lay = [&] {
    SetUp();
    glosa("2024000001", "A000001", {"101"});
    work_file("ADMI-GL-121212.TMP", items);
  };
  auto stored = [] {
    std::vector<std::string> all = records_of(kObjections, rec::ARCHIVO_GLOSAS);
    append(all, records_of(kDetails, rec::DETALLE_GLOSAS));
    return all;
  };
  const Fields commit = {{"datosh", request("ADMI-GL-121212.TMP")}};
  // In turn: the first commit, the same file committed again, and a commit
  // that finds the file gone.
  lay();
  const std::string first = answer_seen(host().post(kCommit, commit));
  work_file("ADMI-GL-121212.TMP", items);
  const std::string again = answer_seen(host().post(kCommit, commit));
  const std::string gone = answer_seen(host().post(kCommit, commit));
  EXPECT_NE(gone.find("\"statuscode\":\"35\""), std::string::npos) << gone.substr(0, 200);
  const std::vector<std::string> stored_in_turn = stored();
  for (int n : {1, 2, 4}) {
    SCOPED_TRACE(n);
    lay();
    int firsts = 0;
    for (const Response& r : post_at_once(host(), kCommit, commit, n)) {
      const std::string seen = answer_seen(r);
      firsts += seen == first;
      EXPECT_TRUE(seen == first || seen == again || seen == gone) << seen.substr(0, 300);
    }
    EXPECT_EQ(firsts, 1);
    EXPECT_TRUE(stored() == stored_in_turn);
    EXPECT_FALSE(files::file_exists(kTemp + "ADMI-GL-121212.TMP"));
  }
  EXPECT_EQ(glosas().size(), 1501u);
}

}  // namespace
}  // namespace ips::test
