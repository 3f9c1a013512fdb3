// The data-file setup and housekeeping tools over HTTP on the demo root:
// data-file-create and consult-file-create (files made empty with their
// layout, files on file left alone, concurrent makers), formulary-build
// (selection, codes, names, ATC), formulary-hide and article-hide (every
// entry hidden once), third-party-fix (group zero marked and listed).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/record_file.h"
#include "records/archivo-elecenvios.h"
#include "records/archivo-entregas.h"
#include "records/archivo-interconsulta.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-paquete-integ.h"
#include "records/archivo-pos.h"
#include "records/archivo-terceros.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "records/nota-credito.h"
#include "tests/e2e/crash_rerun_support.h"
#include "tests/e2e/demo_support.h"
#include "vocabulary/fixed.h"

namespace ips::test {
namespace {

namespace fsys = std::filesystem;
namespace a = rec::maesart;
namespace p = rec::pos;
namespace t = rec::terceros;

std::string company(std::string_view relative) { return demo::Writer::company(relative); }
std::string data_file(std::string_view relative) { return demo::Writer::data(relative); }

// One file that a single selector makes. The layout is held by reference, so it must name an
// object that outlives the list, as the record layouts do; a temporary would leave the reference
// dangling.
struct SingleFile {
  char selector;
  const Layout& layout;
  std::string name;
};
// The order of the entries matters: tests take index 0 for the headers, 1 for the patients and 2
// for the deliveries, so a new entry goes at the end. Selector 2 is absent because it makes eight
// class files rather than one, and has its own test. The list is static, so references to its
// entries stay good for the whole run.
const std::vector<SingleFile>& single_files() {
  static const std::vector<SingleFile> files = {
      {'1', rec::ARCHIVO_NUMERACION, company("\\CONTROL\\KQ-NUMER.DAT")},
      {'3', rec::ARCHIVO_PACIENTES, company("\\CONTROL\\KQ-PACIE.DAT")},
      {'4', rec::ARCHIVO_ENTREGAS, company("\\CONTROL\\KQ-ENTREG.DAT")},
      {'5', rec::ARCHIVO_ELECENVIOS, company("\\CONTROL\\ARCH-ELENV.DAT")},
      {'6', rec::ARCHIVO_PAQUETE_INTEG, company("\\CONTROL\\KQ-PAQUE.DAT")},
      {'7', rec::NOTA_CREDITO, company("\\CONTROL\\KQ-NOTACREDITO.DAT")},
  };
  return files;
}
// Takes the digits 0 to 7 of the voucher class files: slot(2) ends in KQ-FACSA-2.DAT.
std::string slot(int digit) { return company("\\CONTROL\\KQ-FACSA-" + std::to_string(digit) + ".DAT"); }

bool exists(const std::string& name) { return files::file_exists(name); }
// A full name as an error answer shows it.
std::string slashed(std::string name) {
  // Works on its own copy, so the caller's name keeps its backslashes for opening the file;
  // "\CONTROL\KQ-PACIE.DAT" comes back as "/CONTROL/KQ-PACIE.DAT".
  for (char& c : name)
    if (c == '\\') c = '/';
  return name;
}

// The file opens through its layout's description (record length and keys
// as made) and holds `records` records.
void expect_made(const std::string& name, const Layout& layout, size_t records) {
  // The open is closed again before records_of reads the same file by itself. The checks are
  // EXPECT, so a failed open is reported with the name and the count is still compared.
  files::RecordFile f(layout.spec());
  EXPECT_EQ(f.open(name, files::OpenMode::Input).str(), "00") << name;
  f.close();
  EXPECT_EQ(records_of(name, layout).size(), records) << name;
}

// The quotation marks are part of the body, and tests compare the whole body with this text.
std::string done_list() { return "\"PROCESO TERMINADO\""; }

// Every test starts with all the single files present, because one that is missing turns even
// another selector's answer into an error at the close. A test therefore removes just the files it
// is about.
class DataFileSetup : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    // Only missing files are laid, empty; one that an earlier test left keeps its records, so a
    // test that counts records must first write or remove the file itself.
    for (const SingleFile& f : single_files())
      if (!exists(f.name)) write_records(f.name, f.layout, {});
  }
  // The selector is the fourth field and goes out as given, so a test can send an empty one or one
  // longer than a character.
  Response create(std::string_view selector) {
    return call("data-file-create", datosh({kSession, kCompany, "\\CONTROL\\", selector}));
  }
};

TEST_F(DataFileSetup, EachSelectorMakesItsMissingFileEmpty) {
  // Removed before the requests, so that finding it absent at the end shows that none of the six
  // selectors made it.
  remove_file(company("\\CONTROL\\KQ-NOTADEBITO.DAT"));
  for (const SingleFile& f : single_files()) {
    SCOPED_TRACE(std::string(1, f.selector));
    // One file is missing at a time: the request below makes it again, so the next round finds the
    // earlier ones in place and its close meets no other gap.
    remove_file(f.name);
    Response r = create(std::string(1, f.selector));
    EXPECT_EQ(r.body, done_list());
    expect_made(f.name, f.layout, 0);
  }
  // The debit notes are never made.
  EXPECT_FALSE(exists(company("\\CONTROL\\KQ-NOTADEBITO.DAT")));
}

// The file holds one record beforehand, so a request that made it anew would show as a count of 0
// instead of 1.
TEST_F(DataFileSetup, AFileOnFileIsLeftAsItIs) {
  Record header(rec::ARCHIVO_NUMERACION);
  header.initialize();
  header.put(rec::numeracion::LLAVE_NUM, "A000001");
  write_records(single_files()[0].name, rec::ARCHIVO_NUMERACION, {std::string(header.bytes())});
  EXPECT_EQ(create("1").body, done_list());
  EXPECT_EQ(create("12").body, done_list());  // only the first character counts
  expect_made(single_files()[0].name, rec::ARCHIVO_NUMERACION, 1);
}

TEST_F(DataFileSetup, TheVoucherSelectorMakesTheMissingClassFilesOfAllEight) {
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(rec::factura_servicios::LLAVE, "A00000001");
  // Gaps are spread over the eight files, with others before, between and after them, so stopping
  // at the first file found or the first one made would be noticed.
  for (int d = 0; d <= 7; ++d)
    if (d == 2 || d == 5 || d == 7) {
      remove_file(slot(d));
    } else {
      write_records(slot(d), rec::FACTURA_SERVICIOS, {std::string(v.bytes())});
    }
  // A single request has to fill all three gaps.
  EXPECT_EQ(create("2").body, done_list());
  for (int d = 0; d <= 7; ++d) {
    SCOPED_TRACE(d);
    // The conditional binds looser than the || chain, so the count is 0 for digits 2, 5 and 7,
    // which were just made, and 1 for the files that kept their record.
    expect_made(slot(d), rec::FACTURA_SERVICIOS, d == 2 || d == 5 || d == 7 ? 0 : 1);
  }
}

// Two files are missing and selector 1 makes only the first. The answer is an error naming the
// second, yet the first stays made: an error answer here does not mean that nothing was done.
TEST_F(DataFileSetup, AnotherMissingFileIsAnsweredAtItsClose) {
  const SingleFile& numer = single_files()[0];
  const SingleFile& patients = single_files()[1];
  remove_file(numer.name);
  remove_file(patients.name);
  Response r = create("1");
  expect_error_page(r, "42", slashed(patients.name), "data-file-create");
  expect_made(numer.name, numer.layout, 0);  // made all the same
  EXPECT_FALSE(exists(patients.name));
  // A selector that makes nothing meets the same close; with every file
  // there it answers the line.
  for (std::string_view selector : {"9", "", " "}) {
    SCOPED_TRACE(std::string(selector));
    expect_error_page(create(selector), "42", slashed(patients.name), "data-file-create");
  }
  EXPECT_FALSE(exists(patients.name));
  // With the patients' file back, the same selector 9 that was refused above now gets the finished
  // line.
  write_records(patients.name, patients.layout, {});
  EXPECT_EQ(create("9").body, done_list());
  // Here the selector field is left out altogether, not sent blank, and the request is answered
  // like a selector that makes nothing.
  EXPECT_EQ(call("data-file-create", datosh({kSession, kCompany, "\\CONTROL\\"})).body, done_list());
}

TEST_F(DataFileSetup, ConcurrentMakersMakeTheFileOnce) {
  const SingleFile& deliveries = single_files()[2];
  remove_file(deliveries.name);
  std::vector<std::thread> callers;
  // Sized before any thread starts: each thread writes only its own element, and the vector must
  // not grow while they hold references into it.
  std::vector<std::string> bodies(8);
  for (size_t i = 0; i < bodies.size(); ++i)
    callers.emplace_back([&, i] { bodies[i] = create("4").body; });
  // All the threads are joined before the answers are read; reading earlier would race with the
  // writes. Every caller must get the finished line, including those that find the file already
  // made.
  for (std::thread& c : callers) c.join();
  for (const std::string& b : bodies) EXPECT_EQ(b, done_list());
  expect_made(deliveries.name, deliveries.layout, 0);
}

TEST_F(DataFileSetup, FrameAnswersNameTheDescriptions) {
  // A session other than the usual one is refused with its own status, while the users' file is
  // still there; the cases below take that file away.
  Response r = call("data-file-create", datosh({"000000000099999ABCDEFGHIJKLMN", kCompany, "\\CONTROL\\", "1"}));
  EXPECT_EQ(error_page(r.body).statuscode, "KQ-2");
  remove_file(demo::kWebFolder + std::string("KQ-ARCHUSU.DAT"));
  remove_file(single_files()[0].name);
  // The error text is the file's description, not its path as in the close error. The checks after
  // it show that the refused request made neither the users' file nor the file it was asked for.
  expect_error_page(create("1"), "35", "ARCHIVO-USUNET", "data-file-create");
  EXPECT_FALSE(exists(demo::kWebFolder + std::string("KQ-ARCHUSU.DAT")));
  EXPECT_FALSE(exists(single_files()[0].name));
  // consult-file-create gives data-file-create as the program in its error page, so the expected
  // name differs from the module called.
  expect_error_page(call("consult-file-create", datosh({kSession, kCompany, "\\CONTROL\\"})), "35",
                    "ARCHIVO-USUNET", "data-file-create");
}

TEST_F(DataFileSetup, TheInterconsultationFileIsMadeOnceForEveryCompany) {
  // The name is built under the data root with no company in it, which is why a call for another
  // company meets the same file.
  const std::string name = data_file(rec::ARCHIVO_INTERCONSULTA.default_name);
  remove_file(name);
  EXPECT_EQ(call("consult-file-create", datosh({kSession, kCompany, "\\CONTROL\\"})).body, done_list());
  expect_made(name, rec::ARCHIVO_INTERCONSULTA, 0);
  // One record is put in so that the second call can be judged: a file made again would count 0.
  put_record(name, rec::ARCHIVO_INTERCONSULTA, fit("K", 3002));
  // A second call, of another (or no) company, leaves it as it is.
  EXPECT_EQ(call("consult-file-create", datosh({kSession, "OTRA", "\\CONTROL\\", "more"})).body, done_list());
  expect_made(name, rec::ARCHIVO_INTERCONSULTA, 1);
}

// ---- the formulary and the article master ----

const std::string kArticles = company(rec::MAESTRO_ARTICULOS.default_name);
// The formulary lies outside the company folders, while the article master above belongs to one
// company.
const std::string kFormulary = data_file(rec::ARCHIVO_POS.default_name);

std::string article(std::string_view code, std::string_view description, std::string_view reference = "") {
  Record r(rec::MAESTRO_ARTICULOS);
  r.initialize();
  // Fills the first 18 positions as one piece: "0PO12345678901AB01" is the type "0", the group
  // "PO", eleven characters and four more. The formulary's code is positions 2 to 14, here
  // "PO12345678901".
  r.put(0, 18, code);
  r.put(a::ART_DESCRIPCION, description);
  r.put(a::ART_REFERENCIA, reference);
  // The same brand in every article lets the hiding test show that a field beside the description
  // is left alone.
  r.put(a::ART_MARCA, "MARCA");
  return std::string(r.bytes());
}
// A code shorter than 13 characters, or an ATC or dose left out, is stored padded with blanks, so
// expected values are compared through fit.
std::string entry(std::string_view code, std::string_view name, std::string_view atc = "",
                  std::string_view dose = "") {
  Record r(rec::ARCHIVO_POS);
  r.initialize();
  r.put(p::CODIGO, code);
  r.put(p::DESCRIP, name);
  r.put(p::ATC, atc);
  r.put(p::CANT_DOSIS, dose);
  return std::string(r.bytes());
}
// The code is padded to 13 characters before comparing, so a short one can be given. A code not on
// file is reported as a failure and a fresh record is returned, so the test goes on and its later
// checks on that entry may fail too.
Record entry_of(const std::string& code) {
  for (Record& r : records_in(kFormulary, rec::ARCHIVO_POS))
    if (r.get(p::CODIGO) == fit(code, 13)) return r;
  ADD_FAILURE() << "no entry " << code;
  return Record(rec::ARCHIVO_POS);
}


class Formulary : public DemoTest {
 protected:
  // Sends no fourth field, as these tools take none here. The company can be changed to reach a
  // folder that has no files.
  Response run(std::string_view module, std::string_view company_dir = kCompany) {
    return call(std::string(module), datosh({kSession, company_dir, "\\CONTROL\\"}));
  }
};

TEST_F(Formulary, BuildTakesTheVisibleDrugsOfTheGroups) {
  // The first two articles share positions 2 to 14 and so give one entry. The next three are taken
  // as well, the blank type counting as 0; the lower-case group, the unknown group, type 1 and the
  // starred name are passed over. The last one meets an entry already on file.
  write_records(kArticles, rec::MAESTRO_ARTICULOS,
                {article("0PO12345678901AB01", "ACETAMINOFEN 500 MG", "ATC-N02BE010001"),
                 article("0PO12345678901CD01", "ACETAMINOFEN 500 MG TABLETA"),  // same 11 characters
                 article("0MQ55555555555  00", "JERINGA 5 ML", "ATC-XXXXXXXXXXX"),
                 article("0NP77777777777  00", std::string(50, 'N'), "ATC-YYYYYYYYYYY"),
                 article(" PO88888888888  00", "BLANK TYPE"),  // a blank type is 0
                 article("0po99999999999  00", "LOWER CASE"),
                 article("0XX11111111111  00", "OTHER GROUP"),
                 article("1PO22222222222  00", "TYPE ONE"),
                 article("0PO33333333333  00", "*HIDDEN"),
                 article("0PO44444444444  00", "RENAMED", "ATC-NEWNEWNEWNE")});
  // One entry belongs to an article that is taken and one to an article that is hidden, so the
  // test sees both what a build rewrites in an existing entry and what it leaves.
  write_records(kFormulary, rec::ARCHIVO_POS,
                {entry("PO44444444444", "OLD NAME", "OLDATCOLDAT", "DOSE"), entry("PO33333333333", "KEPT NAME")});
  Response r = run("formulary-build");
  expect_error_page(r, "00", "Procesio Terminado", "formulary-build");

  std::vector<Record> entries = records_in(kFormulary, rec::ARCHIVO_POS);
  std::vector<std::string> codes;
  for (const Record& e : entries) codes.emplace_back(e.get(p::CODIGO));
  // Ten articles leave five codes from the build, since two share one and four are passed over.
  // The sixth, PO33333333333, is there only because it was on file before.
  EXPECT_EQ(codes, (std::vector<std::string>{"MQ55555555555", "NP77777777777", "PO12345678901", "PO33333333333",
                                             "PO44444444444", "PO88888888888"}));
  Record first = entry_of("PO12345678901");
  EXPECT_EQ(first.get(p::DESCRIP), fit("ACETAMINOFEN 500 MG TABLETA", 57));  // the last of the code
  EXPECT_EQ(first.get(p::ATC), "N02BE010001");                                 // the first's, on writing
  EXPECT_EQ(entry_of("MQ55555555555").get(p::ATC), fit("", 11));               // no ATC outside "PO"
  // The master's description has 50 characters and the formulary's 57, so a full name gains seven
  // blanks and loses nothing.
  EXPECT_EQ(entry_of("NP77777777777").get(p::DESCRIP), std::string(50, 'N') + std::string(7, ' '));
  Record renamed = entry_of("PO44444444444");
  EXPECT_EQ(renamed.get(p::DESCRIP), fit("RENAMED", 57));
  EXPECT_EQ(renamed.get(p::ATC), "OLDATCOLDAT");  // kept on file
  EXPECT_EQ(renamed.get(p::CANT_DOSIS), fit("DOSE", 9));
  EXPECT_EQ(entry_of("PO33333333333").get(p::DESCRIP), fit("KEPT NAME", 57));  // hidden article

  // A second build changes nothing.
  std::vector<std::string> before = records_of(kFormulary, rec::ARCHIVO_POS);
  expect_error_page(run("formulary-build"), "00", "Procesio Terminado", "formulary-build");
  // Whole records are compared, so the entry made from two articles must again end with the second
  // one's name and the first one's ATC.
  EXPECT_EQ(records_of(kFormulary, rec::ARCHIVO_POS), before);
}

TEST_F(Formulary, BuildErrors) {
  write_records(kArticles, rec::MAESTRO_ARTICULOS, {});
  write_records(kFormulary, rec::ARCHIVO_POS, {entry("PO1", "X")});
  // An empty master is an error, but a master whose articles are all passed over, as below, ends
  // normally with the formulary's one entry untouched.
  expect_error_page(run("formulary-build"), "KQ-1", "01", "formulary-build");
  write_records(kArticles, rec::MAESTRO_ARTICULOS, {article("0XX1", "NOT TAKEN")});
  expect_error_page(run("formulary-build"), "00", "Procesio Terminado", "formulary-build");
  EXPECT_EQ(records_of(kFormulary, rec::ARCHIVO_POS).size(), 1u);
  remove_file(kFormulary);
  expect_error_page(run("formulary-build"), "35", slashed(kFormulary), "formulary-build");
  // A missing formulary is answered with its name and is not made, unlike the files of the setup
  // tools.
  EXPECT_FALSE(exists(kFormulary));
}

TEST_F(Formulary, HidingPutsOneStarInFrontOfEveryEntry) {
  write_records(kFormulary, rec::ARCHIVO_POS,
                {entry("", "BLANK CODE"), entry("PO1", std::string(57, 'L'), "ATC", "DOSE"), entry("PO2", "*HIDDEN"),
                 entry("PO3", "SAME"), entry("PO4", "SAME")});
  // The second round expects exactly what the first did: a name that already begins with a star
  // gets no other, so the tool can be run again without eating further characters.
  for (int run_no = 0; run_no < 2; ++run_no) {
    SCOPED_TRACE(run_no);
    expect_error_page(run("formulary-hide"), "00", "Procesio Terminado", "formulary-hide");
    std::vector<Record> e = records_in(kFormulary, rec::ARCHIVO_POS);
    ASSERT_EQ(e.size(), 5u);
    EXPECT_EQ(e[0].get(p::DESCRIP), fit("*BLANK CODE", 57));
    // The star pushes the name one place to the right in a field of 57: 57 letters become the star
    // and 56 letters, and the last one is lost. The dose checked next shows that the shift stays
    // inside the name.
    EXPECT_EQ(e[1].get(p::DESCRIP), "*" + std::string(56, 'L'));
    EXPECT_EQ(e[1].get(p::CANT_DOSIS), fit("DOSE", 9));
    EXPECT_EQ(e[2].get(p::DESCRIP), fit("*HIDDEN", 57));
    EXPECT_EQ(e[3].get(p::DESCRIP), fit("*SAME", 57));
    EXPECT_EQ(e[4].get(p::DESCRIP), fit("*SAME", 57));
  }
  // A file with no entries is an error, whereas one whose entries are all hidden already, as in
  // the second round, ends normally.
  write_records(kFormulary, rec::ARCHIVO_POS, {});
  expect_error_page(run("formulary-hide"), "KQ-1", "01", "formulary-hide");
}

TEST_F(Formulary, ArticleHidingHidesTheCompanysMaster) {
  write_records(kArticles, rec::MAESTRO_ARTICULOS,
                {article("", "BLANK CODE"), article("0PO1", std::string(50, 'D')), article("0PO2", "*HIDDEN")});
  for (int run_no = 0; run_no < 2; ++run_no) {
    SCOPED_TRACE(run_no);
    expect_error_page(run("article-hide"), "00", "Procesio Terminado", "article-hide");
    std::vector<Record> e = records_in(kArticles, rec::MAESTRO_ARTICULOS);
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].get(a::ART_DESCRIPCION), fit("*BLANK CODE", 50));
    // The description is 50 wide here, so a full one keeps 49 of its letters behind the star.
    EXPECT_EQ(e[1].get(a::ART_DESCRIPCION), "*" + std::string(49, 'D'));
    EXPECT_EQ(e[1].get(a::ART_MARCA), fit("MARCA", 15));
    EXPECT_EQ(e[2].get(a::ART_DESCRIPCION), fit("*HIDDEN", 50));
  }
  write_records(kArticles, rec::MAESTRO_ARTICULOS, {});
  expect_error_page(run("article-hide"), "KQ-1", "01", "article-hide");
  // The article master of a company without one is answered, not made.
  Response r = run("article-hide", "OTRA");
  EXPECT_EQ(error_page(r.body).statuscode, "35");
  EXPECT_FALSE(exists(demo::kDataRoot + std::string("OTRA\\CONTROL\\KQ-MAESART.DAT")));
}

// ---- third parties ----

const std::string kParties = company(rec::ARCHIVO_TERCEROS.default_name);

// The number is stored as given in ten positions: "12345     " is left-aligned, so it sorts after
// the numbers that begin with zeros.
std::string party(std::string_view nit, std::string_view group, std::string_view name) {
  Record r(rec::ARCHIVO_TERCEROS);
  r.initialize();
  r.put(t::NIT, nit);
  r.put(t::GRUPO, group);
  r.put(t::NOMBRE, name);
  r.put(t::DIRECCION, "CALLE 1");
  return std::string(r.bytes());
}

TEST_F(Formulary, GroupZeroThirdPartiesAreMarkedAndListed) {
  write_records(kParties, rec::ARCHIVO_TERCEROS,
                {party("0000000001", "00", "UNO"), party("0000000002", "01", "DOS"),
                 party("12345     ", "00", std::string(50, 'T')), party("0000000004", "05", "CUATRO"),
                 party("0000000005", "00", "CINCO"), party("0000000006", "  ", "BLANK GROUP")});
  Response r = run("third-party-fix");
  // The answer lists the marked parties in the order they were laid, with 12345 second. An entry
  // with an empty number closes the list, which lets each real one end in a comma.
  EXPECT_EQ(filled_lines_of(r.body),
            (std::vector<std::string>{"{\"TERCEROS\":[", "{\"NIT\":\"0000000001\"},", "{\"NIT\":\"12345     \"},",
                                      "{\"NIT\":\"0000000005\"},", "{\"NIT\":\"\"}]}"}));
  std::vector<Record> parties = records_in(kParties, rec::ARCHIVO_TERCEROS);
  ASSERT_EQ(parties.size(), 6u);
  std::vector<std::string> names;
  for (const Record& x : parties) names.emplace_back(rtrim(x.get(t::NOMBRE)));
  // Read back, the file has 12345 last. Only group "00" is marked: a blank group is not taken for
  // zero. The name of 50 letters loses its last one to the star.
  EXPECT_EQ(names, (std::vector<std::string>{"*UNO", "DOS", "CUATRO", "*CINCO", "BLANK GROUP",
                                             "*" + std::string(49, 'T')}));
  EXPECT_EQ(parties[0].get(t::DIRECCION), fit("CALLE 1", 45));

  // A second run marks and lists nothing more.
  std::vector<std::string> before = records_of(kParties, rec::ARCHIVO_TERCEROS);
  // Parties of group zero are still on file but already starred, so the list holds just its
  // closing entry and the answer is no error.
  EXPECT_EQ(filled_lines_of(run("third-party-fix").body),
            (std::vector<std::string>{"{\"TERCEROS\":[", "{\"NIT\":\"\"}]}"}));
  EXPECT_EQ(records_of(kParties, rec::ARCHIVO_TERCEROS), before);

  write_records(kParties, rec::ARCHIVO_TERCEROS, {party("0000000002", "01", "DOS")});
  // With no party of group zero at all the answer is an error instead of an empty list, and the
  // program it names is invoice-print-header, not the module called.
  expect_error_page(run("third-party-fix"), "KQ-1", "08", "invoice-print-header");
}

// ---- each entry a step of its own -----------------------------------------------------

CrashTool housekeeping_tool(const std::string& module, std::function<void()> seed, std::string file,
                            const Layout& layout) {
  // The module and file names are copied into the functions, which run after this call has
  // returned. The layout is captured by reference, so callers must pass one that lives as long as
  // the tool.
  return CrashTool{.settings = {},
                   .seed = std::move(seed),
                   .post = [module](Host& h) {
                     return h.post(module, {{"datosh", datosh({kSession, kCompany, "\\CONTROL\\"})}});
                   },
                   .stored = [file, &layout] { return Stored{{file, records_of(file, layout)}}; }};
}

// Each tool commits every entry it writes: killed in its walk, it leaves the
// entries written before the kill and the others as they were; the same
// request posted again writes the rest, each once.
TEST(HousekeepingKilled, EachEntryWrittenBeforeTheKillStaysAndTheRerunFinishes) {
  // The numbers closing each case are the entries to write, the change at which the run is killed
  // and the entries that must remain. Each entry is one change, so a kill at the third leaves two
  // of four. The function before them counts finished entries: all records for the build, which
  // starts from an empty formulary, and starred names for the others.
  const KeptSteps cases[] = {
      {"formulary-build",
       housekeeping_tool("formulary-build",
                         [] {
                           std::vector<std::string> raw;
                           for (int i = 1; i <= 4; ++i)
                             raw.push_back(article("0PO1234567890" + std::to_string(i) + "  00", "DRUG"));
                           write_records(kArticles, rec::MAESTRO_ARTICULOS, raw);
                           write_records(kFormulary, rec::ARCHIVO_POS, {});
                         },
                         kFormulary, rec::ARCHIVO_POS),
       records_where(kFormulary, rec::ARCHIVO_POS, [](const Record&) { return true; }), 4, 3, 2},
      {"formulary-hide",
       housekeeping_tool("formulary-hide",
                         [] {
                           // No name starts with a star, so each of the four entries is a write
                           // and the kill at the third falls inside the walk.
                           write_records(kFormulary, rec::ARCHIVO_POS,
                                         {entry("PO1", "A"), entry("PO2", "B"), entry("PO3", "C"), entry("PO4", "D")});
                         },
                         kFormulary, rec::ARCHIVO_POS),
       records_where(kFormulary, rec::ARCHIVO_POS, [](const Record& e) { return e.get(p::DESCRIP)[0] == '*'; }),
       4, 3, 2},
      {"article-hide",
       housekeeping_tool("article-hide",
                         [] {
                           write_records(kArticles, rec::MAESTRO_ARTICULOS,
                                         {article("0PO1", "A"), article("0PO2", "B"), article("0PO3", "C"),
                                          article("0PO4", "D")});
                         },
                         kArticles, rec::MAESTRO_ARTICULOS),
       records_where(kArticles, rec::MAESTRO_ARTICULOS,
                     [](const Record& e) { return e.get(a::ART_DESCRIPCION)[0] == '*'; }),
       4, 3, 2},
      {"third-party-fix",
       housekeeping_tool("third-party-fix",
                         [] {
                           // All four are in group zero and unmarked; a party of another group
                           // would not be written, and the count of changes would no longer match.
                           write_records(kParties, rec::ARCHIVO_TERCEROS,
                                         {party("0000000001", "00", "UNO"), party("0000000002", "00", "DOS"),
                                          party("0000000003", "00", "TRES"), party("0000000004", "00", "CUATRO")});
                         },
                         kParties, rec::ARCHIVO_TERCEROS),
       records_where(kParties, rec::ARCHIVO_TERCEROS, [](const Record& e) { return e.get(t::NOMBRE)[0] == '*'; }),
       4, 3, 2},
  };
  for (const KeptSteps& k : cases) expect_steps_kept(k);
}

}  // namespace
}  // namespace ips::test
