// The catalogue views of the maintenance screens over HTTP on the demo root:
// procedure-cost-view, consent-by-procedure-list, consent-by-procedure-dated,
// tariff-table-record-view, tariff-table-record-read, tariff-table-key-check,
// school-with-city-view and tariff-name-list-early.  Each answer found, not
// found, empty and byte-compared, each list parsed as JSON, each missing file.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/files/record_file.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-colegios.h"
#include "records/archivo-consen-cup.h"
#include "records/archivo-costo.h"
#include "records/archivo-cups.h"
#include "records/archivo-nombre-tar.h"
#include "records/archivo-tablas.h"
#include "records/archivo-usuarios.h"
#include "records/archivo-usunet.h"
#include "tests/e2e/demo_support.h"
#include "vocabulary/fixed.h"

namespace ips::test {
namespace {

using nlohmann::json;

// Two files share the name KQ-ARCHUSU.DAT: this one in the web folder is read with the
// ARCHIVO_USUNET layout, the one behind kCompanyRecord with ARCHIVO_USUARIOS. Swapping the two
// paths would read a record with the other layout's field positions.
const std::string kUsunet = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
const std::string kSessions = std::string(demo::kWebFolder) + "KQ-SESION.DAT";
const std::string kCompanyRecord = demo::Writer::company("\\CONTROL\\KQ-ARCHUSU.DAT");
const std::string kCups = demo::Writer::data(rec::ARCHIVO_CUPS.default_name);
const std::string kCosto = demo::Writer::company(rec::ARCHIVO_COSTO.default_name);
const std::string kConsen = demo::Writer::data("PROG\\DATOS\\KQ-CONSENCUP.DAT");
const std::string kTablas = demo::Writer::company(rec::ARCHIVO_TABLAS.default_name);
const std::string kNombres = demo::Writer::company(rec::ARCHIVO_NOMBRE_TAR.default_name);
const std::string kColegios = demo::Writer::data(rec::ARCHIVO_COLEGIOS.default_name);
const std::string kCiudades = demo::Writer::data(rec::ARCHIVO_CIUDAD.default_name);
// No test lays a session record for this id, and the refusal pages are expected to give it back as
// sent. It must therefore stay different from any session on the demo root.
const std::string kUnknownSession = "999999999999999XXXXXXXXXXXXXX";

// The answers come in Latin-1, while the JSON library accepts only UTF-8, so the body is converted
// first. A body that is not valid JSON throws and fails the running test, which is why a call
// whose result is dropped still checks something.
json parse(const std::string& body) { return json::parse(latin1_to_utf8(body)); }

// Changes one field of the record on file and puts the whole record back, so its other fields keep
// their demo values. It needs a record to start from: on an empty file at(0) throws. Tests
// therefore blank the user item first and remove the file afterwards.
void set_user_item(std::string_view user) {
  Record u(rec::ARCHIVO_USUNET);
  u.assign(records_of(kUsunet, rec::ARCHIVO_USUNET).at(0));
  u.put(rec::usunet::USUARIO, user);
  put_record(kUsunet, rec::ARCHIVO_USUNET, u.bytes());
}

// Works like set_user_item, on the company record: the class is swapped inside the stored record
// and the rest stays as laid. Once a test has emptied this file the helper can no longer be used,
// because at(0) would throw.
void set_company_class(std::string_view klass) {
  Record c(rec::ARCHIVO_USUARIOS);
  c.assign(records_of(kCompanyRecord, rec::ARCHIVO_USUARIOS).at(0));
  c.put(rec::usuarios::TIPO_EMPRESA, klass);
  put_record(kCompanyRecord, rec::ARCHIVO_USUARIOS, c.bytes());
}

// Puts a bar between fields and none at the end, and keeps empty fields: "a", "" and "b" give
// "a||b". Blanks at the end of the last field stay; shown() is what drops them.
std::string joined(const std::vector<std::string>& fields) {
  std::string out;
  for (size_t i = 0; i < fields.size(); ++i) out += (i ? "|" : "") + fields[i];
  return out;
}

// The plain answer as the page shows it: its trailing blanks dropped.
std::string shown(const std::string& record) { return std::string(rtrim(record)); }

// ---- the procedure with its cost centre ---------------------------------------------------

std::string procedure(std::string_view code, std::string_view cost) {
  namespace p = rec::cups;
  // The record is initialized before the puts so that fields the test does not name hold the
  // layout's initial values and not chance bytes.
  Record r(rec::ARCHIVO_CUPS);
  r.initialize();
  r.put(p::LLAVE, code);
  r.put(p::DESCRIP, "CONSULTA DE PRIMERA VEZ");
  r.put(p::TIPO_CUPS, "5");
  r.put(p::ABREVE, "CONSU");
  r.put(p::CTA_CONTAB_1, "41050500001");
  r.put(p::CTA_CONTAB_2, "41050500002");
  r.put(p::CTA_CONTAB_3, "41050500003");
  r.put(p::DIV2, "D2");
  r.put(p::COPAGO, "1");
  r.put(p::NOPOS, "N");
  r.put(p::DURACION, "020");
  r.put(p::NIVEL, "3");
  r.put(p::DIV1, "D1");
  r.put(p::NIT_OTR, "000000077 ");  // a blank last digit
  r.put(p::MED_100, "S");
  r.put(p::CTA_OTR, "51050500009");
  r.put(p::DIAGN, "D");
  r.put(p::SEXO, "F");
  r.put(p::EDAD_MIN, "018");
  r.put(p::EDAD_MAX, "065");
  r.put(p::UND_EDAD, "1");
  // Two characters in a field of three: the answer is expected to show "050", the blank last
  // position read as a zero. The blank last digit of NIT_OTR above follows the same rule,
  // "000000077 " being shown as "0000000770".
  r.put(p::PORC_CL, "05 ");
  r.put(p::COSTO, cost);
  r.put(p::CIS, "C");
  // Four digits stored, three answered: cost_view expects "234", so the leading digit is dropped.
  r.put(p::PORC_OTR, "1234");
  r.put(p::OPER_ELAB, "ADMI");
  r.put(p::FECHA_ELAB, "20240101");
  return std::string(r.bytes());
}

// Builds the record from its raw widths instead of through the layout: 4 + 20 + 143 = 167
// characters. A change of the record's length has to be made here by hand.
std::string cost_centre(std::string_view code, std::string_view name) {
  return fit(code, 4) + fit(name, 20) + std::string(143, ' ');
}

// The 30 fields of a procedure as `procedure` stores it.
std::string cost_view(std::string_view found, std::string_view centre_found, std::string_view cost,
                      std::string_view centre_name, std::string_view klass) {
  // The fields stand in the order of the answer, not in that of the record. The values fixed here
  // must match those put by procedure(), so a change in one needs the same change in the other;
  // the parameters carry what differs between cases, namely the two statuses, the cost centre and
  // the company class.
  return joined({std::string(found), std::string(centre_found), fit("CONSULTA DE PRIMERA VEZ", 80), "5", "CONSU",
                 "020", "3", "1", "N", "C", "018", "065", "1", "F", "D", fit(cost, 4), fit(centre_name, 20), "S",
                 "050", "234", "51050500009", "0000000770", "41050500001", "41050500002", "41050500003", "D1", "D2",
                 "ADMI", "20240101", std::string(klass)});
}

// The two procedures differ in their cost centre: C001 is on file and C999 is not. The centre with
// a blank code is laid on purpose, because a procedure that is not on file leads to a lookup with
// a blank cost code.
class ProcedureCostView : public DemoTest {
 protected:
  // The base SetUp has to run first, since the writes below replace files of the demo root and
  // set_company_class needs the company record to be there already.
  void SetUp() override {
    DemoTest::SetUp();
    write_records(kCups, rec::ARCHIVO_CUPS, {procedure("890201", "C001"), procedure("890202", "C999")});
    write_records(kCosto, rec::ARCHIVO_COSTO, {cost_centre("C001", "CONSULTA EXTERNA"), cost_centre("", "SIN")});
    set_company_class("3");
  }
  // The procedure code is the fifth item of the request; "01" and "XXXX" only hold the two places
  // before it. Putting the code elsewhere would test another item.
  static Response view(std::string_view code) {
    return call("procedure-cost-view", datosh({kSession, kCompany, "01", "XXXX", code}));
  }
};

// Covers the two lookups separately: the first status tells whether the procedure was found, the
// second whether its cost centre was. The four pairs of interest are 00|00, 00|01 and, for a
// missing procedure beside a blank-coded centre, 01|00.
TEST_F(ProcedureCostView, FoundNotFoundAndTheCompanyClass) {
  Response a = view("890201");
  EXPECT_EQ(a.body, shown(cost_view("00", "00", "C001", "CONSULTA EXTERNA", "3")));
  // Checks the expected text itself, so that a wrong width in cost_view is not mistaken for a
  // wrong answer. The 30 fields take 208 characters and the 29 bars between them bring the total
  // to 237.
  EXPECT_EQ(cost_view("00", "00", "C001", "CONSULTA EXTERNA", "3").size(), 237u);
  // A cost centre that is not on file: its code, a blank name.
  EXPECT_EQ(view("890202").body, shown(cost_view("00", "01", "C999", "", "3")));
  // A procedure that is not on file: a blank record, the cost centre looked
  // up with four blanks (found here: a centre with a blank code is on file).
  const std::string blank = joined({"01", "00", fit("", 80), " ", fit("", 5), "   ", " ", " ", " ", " ", "   ", "   ",
                                    " ", " ", " ", "    ", fit("SIN", 20), " ", "  0", "  0", fit("", 11),
                                    "         0", fit("", 11), fit("", 11), fit("", 11), "  ", "  ", "    ",
                                    "        ", "3"});
  // Even in the blank record the numeric fields end in a zero, "  0" for the percentages and nine
  // blanks with a zero for NIT_OTR. The class is still "3" because it comes from the company
  // record and not from the procedure. As the text ends in that digit it needs no trimming by
  // shown().
  EXPECT_EQ(view("999999").body, blank);
  // Cut to twelve characters; a short code is filled with blanks.
  EXPECT_EQ(view("890201      XYZ").body, a.body);
  // Only items up to the 100th character are read.
  EXPECT_EQ(call("procedure-cost-view", datosh({kSession, kCompany, "01", std::string(60, 'X'), "890201"})).body,
            blank);
  // The company record is rewritten on each pass, so the cases do not depend on their order.
  // Classes 1 and 5 are answered as stored, while 6, 0 and blank give a blank. That blank is the
  // last field, so the expected answer then ends in a bar once shown() has trimmed it.
  for (auto [klass, shown_class] : {std::pair{"1", "1"}, {"5", "5"}, {"6", " "}, {"0", " "}, {" ", " "}}) {
    set_company_class(klass);
    EXPECT_EQ(view("890201").body, shown(cost_view("00", "00", "C001", "CONSULTA EXTERNA", shown_class))) << klass;
  }
}

// The failures are piled up without restoring the files, and this works because each new one is
// met earlier in the request than those before it. The order of the removals is thus part of the
// check: it shows procedures being read first, then cost centres, then the company record.
TEST_F(ProcedureCostView, FileAndFrameErrors) {
  // An emptied company record is answered with status 10, while the missing files further down
  // give 35. Both the cost and the procedure file are still in place here, so the request gets as
  // far as this record.
  write_records(kCompanyRecord, rec::ARCHIVO_USUARIOS, {});
  expect_error_page(view("890201"), "10", "\\\\DEMO\\DATOS\\EMPRESA\\CONTROL\\KQ-ARCHUSU.DAT", "procedure-cost-view");
  remove_file(kCosto);
  expect_error_page(view("890201"), "35", "\\\\DEMO\\DATOS\\EMPRESA\\CONTROL\\KQ-ARCHCOS.DAT", "procedure-cost-view");
  remove_file(kCups);
  expect_error_page(view("890201"), "35", "\\\\DEMO\\DATOS\\PROG\\DATOS\\KQ-ARCHCUPS.DAT", "procedure-cost-view-CUPS");
  // Both data files are gone by now, and the answer is still the session refusal: the session is
  // checked before they are opened.
  expect_error_page(call("procedure-cost-view", datosh({kUnknownSession, kCompany, "01", "X", "890201"})), "KQ",
                    kUnknownSession, "Sesion no valida!");
  // The blank user item has to be tested before the file is removed, because set_user_item reads
  // the record it changes.
  set_user_item("");
  expect_error_page(view("890201"), "Va", "Falta configurar usuario", "Kq");
  remove_file(kUsunet);
  expect_error_page(view("890201"), "Va", "Falta configurar usuario", "Kq");
  // The file was removed just above, so this record was made by the refused request itself. It
  // starts with "0" followed by "." as the user item, and a request that finds it missing is still
  // refused.
  EXPECT_EQ(records_of(kUsunet, rec::ARCHIVO_USUNET).at(0).substr(0, 2), "0.");
}

// ---- the consents ---------------------------------------------------------------------------

struct Consent {
  // The cases fill this struct by position, so the order of the members must not change. The two
  // dates are given as eight characters, year first, and are cut into fields by consent().
  std::string code, description, title, oc, created, om, changed, header, text, risks, benefits;
};

std::string consent(const Consent& k) {
  namespace c = rec::consen_cup;
  Record r(rec::ARCHIVO_CONSEN_CUP);
  r.initialize();
  r.put(c::CODIGO, k.code);
  r.put(c::DESCRIP, k.description);
  r.put(c::TITULO, k.title);
  r.put(c::OPER_CREA, k.oc);
  // "20200331" is split into "2020", "03" and "31". The string must be eight characters long even
  // for a blank date, which is why a case passes eight blanks: with an empty string substr(4, 2)
  // would throw.
  r.put(c::ANO_CREA, k.created.substr(0, 4));
  r.put(c::MES_CREA, k.created.substr(4, 2));
  r.put(c::DIA_CREA, k.created.substr(6, 2));
  r.put(c::OPER_MODIF, k.om);
  r.put(c::ANO_MODIF, k.changed.substr(0, 4));
  r.put(c::MES_MODIF, k.changed.substr(4, 2));
  r.put(c::DIA_MODIF, k.changed.substr(6, 2));
  r.put(c::ENCABEZADO, k.header);
  r.put(c::DESCRIPCION, k.text);
  r.put(c::RIESGOS, k.risks);
  r.put(c::BENEFICIOS, k.benefits);
  return std::string(r.bytes());
}

std::string consent_line(std::string_view code, std::string_view description, char sep) {
  std::string l = "{\"CODIGO\":\"" + fit(code, 12) + "\",\"DESCRIP\":\"" + fit(description, 80) + "\"}" +
                  std::string(1, sep);
  // The width is measured before trimming: 11 + 12 + 13 + 80 + 2 + 1 = 119, the two values among
  // the fixed JSON text and one character for the separator. EXPECT is used because ASSERT cannot
  // stand in a function that returns a value.
  EXPECT_EQ(l.size(), 119u);
  // With a blank as separator the line ends at its closing brace; with a comma nothing is trimmed.
  return std::string(rtrim(l));
}

class Consents : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    // Laid with 890201 before 0101, so that the list test can tell code order from the order of
    // writing. The last text is given its length, 13, because a plain literal would end at the
    // NUL. The second record has one date of blanks and one of zeros, which the dated form shows
    // differently.
    write_records(kConsen, rec::ARCHIVO_CONSEN_CUP,
                  {consent({"890201", "CONSULTA \"GENERAL\" *", "CONSENTIMIENTO * DE CONSULTA", "ADMI", "20200331",
                            "OPER", "20240105", "YO, EL PACIENTE \\ ACEPTO", "DESCRIPCION*", "RIESGOS",
                            std::string("NUL\0BENEFICIO", 13)}),
                   consent({"0101 ", "PRIMERO", "", "", "        ", "", "00000000", "", "", "", ""})});
  }
};

// Each stored item is followed by a comma, and a blank item without one closes the array. That
// closing item is what keeps the JSON valid for any number of records. The extra request items
// after the company are sent to show that they change nothing.
TEST_F(Consents, TheListInCodeOrderWithTheBlankItem) {
  Response r = call("consent-by-procedure-list", datosh({kSession, kCompany, "PATH", "OTRA", "COSA"}));
  // A stored "*" stays a "*"; quotes and backslashes by the JSON value rule.
  EXPECT_EQ(lines_of(r.body),
            (std::vector<std::string>{"{\"CONSENCUPS\":[", consent_line("0101", "PRIMERO", ','),
                                      consent_line("890201", "CONSULTA  GENERAL  *", ','),
                                      consent_line("", "", ' '), "]}"}));
  // Two consents on file plus the closing blank item make three. The code is compared with its six
  // trailing blanks, since values keep their full field width inside the JSON.
  json j = parse(r.body);
  ASSERT_EQ(j["CONSENCUPS"].size(), 3u);
  EXPECT_EQ(j["CONSENCUPS"][1]["CODIGO"], "890201      ");
  // With an empty file the answer is not an error: only the blank item remains, between the
  // opening and closing lines.
  write_records(kConsen, rec::ARCHIVO_CONSEN_CUP, {});
  Response e = call("consent-by-procedure-list", datosh({kSession, kCompany}));
  EXPECT_EQ(lines_of(e.body),
            (std::vector<std::string>{"{\"CONSENCUPS\":[", consent_line("", "", ' '), "]}"}));
  parse(e.body);
}

// The five lines of a consent's element as the page shows them.
std::vector<std::string> form_lines(const std::string& title, const std::string& oc, const std::string& created,
                                    const std::string& om, const std::string& changed, const std::string& header,
                                    const std::string& text, const std::string& risks, const std::string& benefits,
                                    char sep) {
  // A comma that separates two members opens the next line instead of closing the one before, so
  // no line but the last can lose anything but blanks. Only that last line is trimmed, for the
  // case where the separator is a blank.
  std::vector<std::string> l = {
      "{\"TITULO\":\"" + fit(title, 70) + "\",\"OPER_CREA\":\"" + fit(oc, 4) + "\",\"FECHA_CREA\":\"" +
          fit(created, 10) + "\",\"OPER_MODIF\":\"" + fit(om, 4) + "\",\"FECHA_MODFI\":\"" + fit(changed, 10) + "\"",
      ",\"ENCABEZADO\":\"" + fit(header, 700) + "\"", ",\"DESCRIPCION\":\"" + fit(text, 900) + "\"",
      ",\"RIESGOS\":\"" + fit(risks, 900) + "\"",
      std::string(rtrim(",\"BENEFICIOS\":\"" + fit(benefits, 900) + "\"}" + std::string(1, sep)))};
  return l;
}

// The answer holds two elements, the procedure asked for and a closing blank one, each in five
// lines. With the opening and closing lines that gives 1 + 5 + 5 + 1 = 12.
TEST_F(Consents, TheFormOfOneProcedureInTwelveLines) {
  struct Case {
    const char* code;
    std::vector<std::string> form;
  };
  const std::vector<std::string> blank = form_lines("", "", "", "", "", "", "", "", "", ' ');
  // Dates are turned from the stored year, month and day into day/month/year: "20200331" becomes
  // "31/03/2020". A backslash in a text comes out as a slash and a NUL as a blank, while "*" is
  // kept.
  const Case cases[] = {
      {"890201", form_lines("CONSENTIMIENTO * DE CONSULTA", "ADMI", "31/03/2020", "OPER", "05/01/2024",
                            "YO, EL PACIENTE / ACEPTO", "DESCRIPCION*", "RIESGOS", "NUL BENEFICIO", ',')},
      // Stored blanks keep the slashes; zeros give 00/00/0000.
      {"0101", form_lines("", "", "  /  /    ", "", "00/00/0000", "", "", "", "", ',')},
      // A code not on file: the empty record.
      {"999999", form_lines("", "", "00/00/0000", "", "00/00/0000", "", "", "", "", ',')},
      {"", form_lines("", "", "00/00/0000", "", "00/00/0000", "", "", "", "", ',')},
      // Cut to twelve characters.
      {"890201      MAS", form_lines("CONSENTIMIENTO * DE CONSULTA", "ADMI", "31/03/2020", "OPER", "05/01/2024",
                                     "YO, EL PACIENTE / ACEPTO", "DESCRIPCION*", "RIESGOS", "NUL BENEFICIO", ',')},
  };
  for (const Case& k : cases) {
    Response r = call("consent-by-procedure-dated", datosh({kSession, kCompany, "PATH", k.code}));
    std::vector<std::string> expected = {"{\"CONSENCUPS_2\":["};
    // The blank element follows a found and a missing procedure alike. For a code that is not on
    // file the answer therefore holds two elements equal but for the comma between them.
    expected.insert(expected.end(), k.form.begin(), k.form.end());
    expected.insert(expected.end(), blank.begin(), blank.end());
    expected.push_back("]}");
    EXPECT_EQ(lines_of(r.body), expected) << k.code;
    // The lines joined in order are the JSON text, the values at full width.
    json j = parse(r.body);
    // Parsing checks what the comparison by lines cannot: that the pieces form one JSON text and
    // that the long values keep their 700 and 900 characters of blanks.
    ASSERT_EQ(j["CONSENCUPS_2"].size(), 2u);
    EXPECT_EQ(j["CONSENCUPS_2"][0]["ENCABEZADO"].get<std::string>().size(), 700u);
    EXPECT_EQ(j["CONSENCUPS_2"][1]["BENEFICIOS"].get<std::string>(), std::string(900, ' '));
  }
}

TEST_F(Consents, MissingFileAndFrameAnswers) {
  remove_file(kConsen);
  for (const char* module : {"consent-by-procedure-list", "consent-by-procedure-dated"}) {
    expect_error_page(call(module, datosh({kSession, kCompany, "PATH", "890201"})), "35",
                      "//DEMO/DATOS/PROG/DATOS/KQ-CONSENCUP.DAT", module);
    // A request for a missing file must not create it. Otherwise the next request would find an
    // empty file and answer a blank list instead of an error.
    EXPECT_FALSE(files::file_exists(kConsen));
    // The consent file is still missing here, so the session refusal shows that the session is
    // checked before the file is opened.
    expect_error_page(call(module, datosh({kUnknownSession, kCompany})), "KQ-2", kUnknownSession,
                      "Sesion no valida!");
  }
  set_user_item("");
  expect_error_page(call("consent-by-procedure-list", datosh({kSession, kCompany})), "KQ-2",
                    "Falta configurar usuarios", "consent-by-procedure-list");
  remove_file(kUsunet);
  expect_error_page(call("consent-by-procedure-dated", datosh({kSession, kCompany})), "KQ-2",
                    "Falta configurar usuarios", "consent-by-procedure-dated");
  // The dated form makes the missing configuration with a blank user item, "0 ", whereas
  // procedure-cost-view leaves "0." in the same place. The two results must not be unified without
  // changing both expectations.
  EXPECT_EQ(records_of(kUsunet, rec::ARCHIVO_USUNET).at(0).substr(0, 2), "0 ");
}

// ---- the tariff-table entries ----------------------------------------------------------------

std::string entry(std::string_view tariff, std::string_view type, std::string_view item,
                  std::string_view description) {
  namespace t = rec::tablas;
  // The group that the tariff-table views search for is the first two characters of CODSERTAB, so
  // an item such as "890201" belongs to group "89".
  Record r(rec::ARCHIVO_TABLAS);
  r.initialize();
  r.put(t::CODTAB, tariff);
  r.put(t::TIPO, type);
  r.put(t::CODSERTAB, item);
  r.put(t::DESCRIPTAB, description);
  return std::string(r.bytes());
}

class TariffTableEntries : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    // Group 89 has three entries and the one with tariff 00 is written third, so that first in
    // tariff order is not the same as first written. Its description contains a bar and another
    // item contains "*", both of which the answers must carry without breaking.
    write_records(kTablas, rec::ARCHIVO_TABLAS,
                  {entry("01", "1", "890201", "CONSULTA \"GENERAL\""), entry("02", "3", "890301", "OTRA CONSULTA"),
                   entry("00", "9", "89ZZZZ", "LA PRIMERA|DEL GRUPO"), entry("10", "1", "8*0001", "CON ESTRELLA"),
                   entry("01", "2", "870001", "IMAGEN")});
  }
};

TEST_F(TariffTableEntries, RecordViewAnswersTheGroupsFirstEntry) {
  struct Case {
    const char* group;
    std::string answer;
  };
  // The bar inside the description is not escaped, so the answer cannot be split blindly on bars
  // and is compared whole. In "01|8 |" the blank survives the trimming because a bar follows it.
  const Case cases[] = {
      {"89", "00|89|" + fit("LA PRIMERA|DEL GRUPO", 30)},
      {"87", "00|87|IMAGEN"},
      {"870", "00|87|IMAGEN"},  // cut to two
      {"8*", "00|8*|CON ESTRELLA"},
      {"8", "01|8 |"},          // "8 " is no group on file
      {"55", "01|55|"},
  };
  for (const Case& k : cases) {
    // Here the group is the fourth item, with a filler after it; tariff-table-record-read takes it
    // from the fifth. The two requests are not interchangeable.
    Response r = call("tariff-table-record-view", datosh({kSession, kCompany, "01", k.group, "XXXX"}));
    EXPECT_EQ(r.body, shown(k.answer)) << k.group;
  }
  // A not-found answer after a found one shows nothing of it.
  call("tariff-table-record-view", datosh({kSession, kCompany, "01", "89"}));
  EXPECT_EQ(call("tariff-table-record-view", datosh({kSession, kCompany, "01", "55"})).body, "01|55|");
  // The group beyond the 100th character is not read.
  EXPECT_EQ(call("tariff-table-record-view", datosh({kSession, kCompany, std::string(70, 'P'), "89"})).body,
            "01|  |");
}

// The search uses the group as sent and only the answer replaces the star. "8*" is found through
// the item "8*0001" and then shown as "8X", and "7*" is shown as "7X" although it is not on file.
TEST_F(TariffTableEntries, RecordReadAnswersTheGroupWithItsStarsAsX) {
  struct Case {
    const char* group;
    const char* answer;
  };
  // Longer groups are cut to two characters, "123" giving "12". An empty group is answered as two
  // blanks, which disappear at the end of the text and leave "01|".
  const Case cases[] = {
      {"89", "00|89"}, {"8*", "00|8X"}, {"7*", "01|7X"}, {"123", "01|12"}, {"87", "00|87"}, {"", "01|"},
  };
  for (const Case& k : cases) {
    Response r = call("tariff-table-record-read", datosh({kSession, kCompany, "AB", "CDEF", k.group}));
    EXPECT_EQ(r.body, k.answer) << k.group;
  }
}

// The tariff is cut or filled to two characters before it is compared: "015" becomes "01" and is
// found, "1" becomes "1 " and is not. The answer ends in a bar, so the two blanks before it stay
// visible.
TEST_F(TariffTableEntries, KeyCheckComparesTheWholeTariffCode) {
  struct Case {
    const char* tariff;
    const char* status;
  };
  const Case cases[] = {{"01", "00"}, {"015", "00"}, {"10", "00"}, {"1", "01"}, {"", "01"}, {"99", "01"}, {"00", "00"}};
  for (const Case& k : cases) {
    Response r = call("tariff-table-key-check", datosh({kSession, kCompany, "AB", k.tariff, "XYZW", "MAS"}));
    EXPECT_EQ(r.body, std::string(k.status) + "|  |") << k.tariff;
  }
  // An entry with a blank tariff makes the missing item a key that can be found. The same empty
  // tariff was answered with 01 in the cases above, before this entry was laid.
  put_record(kTablas, rec::ARCHIVO_TABLAS, entry("  ", "1", "X", "SIN TARIFA"));
  EXPECT_EQ(call("tariff-table-key-check", datosh({kSession, kCompany})).body, "00|  |");
  // An empty table is a plain not found, status 01; only a missing file leads to an error page.
  write_records(kTablas, rec::ARCHIVO_TABLAS, {});
  EXPECT_EQ(call("tariff-table-key-check", datosh({kSession, kCompany, "AB", "01"})).body, "01|  |");
}

// The three modules word the same failures differently, in the code, the text and the place of the
// module name, so each expectation is written out. They cannot be folded into one loop except
// where two modules agree.
TEST_F(TariffTableEntries, MissingFileAndFrameAnswersOfTheThreeForms) {
  remove_file(kTablas);
  expect_error_page(call("tariff-table-record-view", datosh({kSession, kCompany, "01", "89"})), "35",
                    "//DEMO/DATOS/EMPRESA/CONTROL/KQ-TABLA.DAT", "tariff-table-record-view");
  expect_error_page(call("tariff-table-record-read", datosh({kSession, kCompany, "01", "XXXX", "89"})), "35",
                    "tariff-table-record-read-ARCHIVO-TABLAS", "tariff-table-record-read");
  expect_error_page(call("tariff-table-key-check", datosh({kSession, kCompany, "01", "89"})), "35",
                    "//DEMO/DATOS/EMPRESA/CONTROL/KQ-TABLA.DAT", "tariff-table-key-check");
  EXPECT_FALSE(files::file_exists(kTablas));
  for (const char* module : {"tariff-table-record-view", "tariff-table-record-read"})
    expect_error_page(call(module, datosh({kUnknownSession, kCompany})), "KQ", kUnknownSession, "Sesion no valida!");
  expect_error_page(call("tariff-table-key-check", datosh({kUnknownSession, kCompany})), "KQ-2", kUnknownSession,
                    "Sesion no valida!");
  set_user_item("");
  expect_error_page(call("tariff-table-record-view", datosh({kSession, kCompany})), "Va", "Falta configurar usuarios",
                    "Kq");
  expect_error_page(call("tariff-table-record-read", datosh({kSession, kCompany})), "Va", "Falta configurar usuario",
                    "Kq");
  expect_error_page(call("tariff-table-key-check", datosh({kSession, kCompany})), "Vali", "Falta configurar usuarios",
                    "Kq");
  // Removing the file first lets the request make its own record. It is removed again further down
  // because the record made here would otherwise be found by tariff-table-record-read, whose own
  // result is "0." and not "0 ".
  remove_file(kUsunet);
  expect_error_page(call("tariff-table-key-check", datosh({kSession, kCompany})), "Vali", "Falta configurar usuarios",
                    "Kq");
  EXPECT_EQ(records_of(kUsunet, rec::ARCHIVO_USUNET).at(0).substr(0, 2), "0 ");
  remove_file(kUsunet);
  expect_error_page(call("tariff-table-record-read", datosh({kSession, kCompany})), "Va", "Falta configurar usuario",
                    "Kq");
  EXPECT_EQ(records_of(kUsunet, rec::ARCHIVO_USUNET).at(0).substr(0, 2), "0.");
  // The session file's failures name the file description.
  remove_file(kSessions);
  // The configuration left by the last request would be refused with "Va", yet the expected answer
  // is 35: the missing session file is met before the user item is judged.
  expect_error_page(call("tariff-table-record-read", datosh({kSession, kCompany})), "35", "ARCHIVO-SESION",
                    "tariff-table-record-read");
}

// ---- the school with its city -------------------------------------------------------------------

std::string city(std::string_view code, std::string_view name) {
  Record r(rec::ARCHIVO_CIUDAD);
  r.initialize();
  r.put(rec::ciudad::CODIGO, code);
  r.put(rec::ciudad::NOMBRE, name);
  return std::string(r.bytes());
}

// Laid out by hand in stored order: key, name, nucleus, city code, zone, address, telephone and
// 2000 blanks, 2118 characters in all. The address contains a bar on purpose, to show that it
// passes into the answer unchanged.
std::string school(std::string_view key, std::string_view name, std::string_view city_code) {
  return fit(key, 12) + fit(name, 50) + fit("NUCLEO 1", 10) + fit(city_code, 5) + "2" + fit("CALLE 10 # 5|20", 30) +
         fit("6017654321", 10) + std::string(2000, ' ');
}

std::string school_answer(std::string_view status, std::string_view key, std::string_view name,
                          std::string_view city_code, std::string_view city_name, bool filled = true) {
  // The answer's order differs from the record's: zone and address come before the city code, and
  // the city name is placed before the telephone. With filled set to false the school's own fields
  // are blanks of the same width, so the bars keep their positions.
  return shown(joined({std::string(status), "  ", fit(key, 12), fit(name, 50), fit(filled ? "NUCLEO 1" : "", 10),
                       filled ? "2" : " ", fit(filled ? "CALLE 10 # 5|20" : "", 30), fit(city_code, 5),
                       fit(city_name, 20), fit(filled ? "6017654321" : "", 10)}));
}

class SchoolWithCity : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    // The first school has its city on file, the second points to 99999, which is not among the
    // two cities written below.
    write_records(kColegios, rec::ARCHIVO_COLEGIOS,
                  {school("O11001000001", "COLEGIO \"SAN\" JOSE", "11001"), school("O05001000002", "LICEO", "99999")});
    write_records(kCiudades, rec::ARCHIVO_CIUDAD, {city("11001", "BOGOTA D.C."), city("05001", "MEDELLIN")});
  }
  static Response view(std::string_view code) {
    return call("school-with-city-view", datosh({kSession, kCompany, "01", "XXXX", code}));
  }
};

TEST_F(SchoolWithCity, FoundNotFoundAndTheCity) {
  EXPECT_EQ(view("O11001000001").body,
            school_answer("00", "O11001000001", "COLEGIO \"SAN\" JOSE", "11001", "BOGOTA D.C."));
  // Guards the width of the answer: the ten fields take 142 characters and the nine bars bring it
  // to 151. It is computed on blank fields and needs no request.
  EXPECT_EQ(joined({"00", "  ", fit("", 12), fit("", 50), fit("", 10), " ", fit("", 30), fit("", 5), fit("", 20),
                    fit("", 10)}).size(),
            151u);
  // A city code not in the city master: "01", the school's fields.
  EXPECT_EQ(view("O05001000002").body, school_answer("01", "O05001000002", "LICEO", "99999", ""));
  // A school not on file: the requested code, blank fields and city.
  EXPECT_EQ(view("O11001999999").body, school_answer("01", "O11001999999", "", "", "", false));
  // The key is cut to twelve characters, so anything added to a complete key is ignored.
  EXPECT_EQ(view("O11001000001EXTRA").body, view("O11001000001").body);
  EXPECT_EQ(call("school-with-city-view", datosh({kSession, kCompany})).body, school_answer("01", "", "", "", "", false));
  // A city with a blank code answers the school that is not on file.
  put_record(kCiudades, rec::ARCHIVO_CIUDAD, city("", "SIN CIUDAD"));
  // The blank school record leads to a lookup with a blank city code, which now finds a name. The
  // status stays 01 all the same, since the school itself was not found.
  EXPECT_EQ(view("NOHAY").body, school_answer("01", "NOHAY", "", "", "SIN CIUDAD", false));
}

// The city file is removed first and the school file second. The second answer names the school
// file although both are gone, which shows that schools are opened before cities.
TEST_F(SchoolWithCity, FileAndFrameErrors) {
  remove_file(kCiudades);
  expect_error_page(view("O11001000001"), "35", "school-with-city-view", "\\\\DEMO\\DATOS\\PROG\\DATOS\\KQ-ARCHCIUD.DAT");
  remove_file(kColegios);
  expect_error_page(view("O11001000001"), "35", "school-with-city-view", "\\\\DEMO\\DATOS\\PROG\\DATOS\\KQ-COLEG.DAT");
  expect_error_page(call("school-with-city-view", datosh({kUnknownSession, kCompany})), "KQ", kUnknownSession,
                    "Sesion no valida!");
  remove_file(kUsunet);
  expect_error_page(view("O11001000001"), "Va", "Falta configurar usuario", "Kq");
  EXPECT_EQ(records_of(kUsunet, rec::ARCHIVO_USUNET).at(0).substr(0, 2), "0.");
}

// ---- the tariff names ----------------------------------------------------------------------------

std::string tariff_name(std::string_view code, std::string_view name) {
  return fit(code, 2) + fit(name, 25) + std::string(2000, ' ');
}
std::string name_line(std::string_view code, std::string_view name, char sep) {
  // The full line is 8 + 2 + 13 + 25 + 2 + 1 = 51 characters, measured before the trimming so that
  // a blank separator is counted too.
  std::string l = "{\"COD\":\"" + fit(code, 2) + "\",\"DESCRIP\":\"" + fit(name, 25) + "\"}" + std::string(1, sep);
  EXPECT_EQ(l.size(), 51u);
  return std::string(rtrim(l));
}

class TariffNamesEarly : public DemoTest {
 protected:
  static Response list() { return call("tariff-name-list-early", datosh({kSession, kCompany, "01", "XXXX"})); }
};

TEST_F(TariffNamesEarly, EveryNameButTheEmptySlots) {
  // Records whose code is two blanks or two NULs count as empty slots and are left out. The
  // strings with NULs are built with their length, as a literal would be cut at the first one. A
  // star becomes "x" in a name but stays in the code "Z*".
  write_records(kNombres, rec::ARCHIVO_NOMBRE_TAR,
                {tariff_name("01", "SOAT *2024*"), tariff_name("  ", "VACIO"), tariff_name(std::string("\0\0", 2), "NUL"),
                 tariff_name("I1", "ISS \"2001\" \\"), tariff_name("Z*", std::string("A\0B", 3))});
  Response r = list();
  EXPECT_EQ(lines_of(r.body),
            (std::vector<std::string>{"{\"NOMTAR\":[", name_line("01", "SOAT x2024x", ','),
                                      name_line("I1", "ISS  2001  /", ','), name_line("Z*", "A B", ','),
                                      name_line("", "", ' '), "]}"}));
  json j = parse(r.body);
  // Five records are laid and two of them are empty slots; the three others and the closing blank
  // item make four.
  ASSERT_EQ(j["NOMTAR"].size(), 4u);
  EXPECT_EQ(call("tariff-name-list-early", datosh({kSession, kCompany})).body, r.body);
  // A file with nothing but empty slots gives the same answer as an empty list: the blank item
  // alone.
  write_records(kNombres, rec::ARCHIVO_NOMBRE_TAR, {tariff_name("  ", "SOLO VACIOS")});
  EXPECT_EQ(lines_of(list().body), (std::vector<std::string>{"{\"NOMTAR\":[", name_line("", "", ' '), "]}"}));
}

TEST_F(TariffNamesEarly, MissingFileAndFrameAnswers) {
  remove_file(kNombres);
  expect_error_page(list(), "35", "tariff-name-list-early-ARCHIVO-NOMBRE-TAR",
                    "//DEMO/DATOS/EMPRESA/CONTROL/KQ-GRUPOTAR.DAT");
  EXPECT_FALSE(files::file_exists(kNombres));
  expect_error_page(call("tariff-name-list-early", datosh({kUnknownSession, kCompany})), "KQ", kUnknownSession,
                    "Sesion no valida!");
  // The name file is still missing here, so this refusal shows that the user item is checked
  // before the file is opened.
  set_user_item("");
  expect_error_page(list(), "Vali", "Falta configurar usuario", "Kq");
  remove_file(kUsunet);
  expect_error_page(list(), "Vali", "Falta configurar usuario", "Kq");
  EXPECT_EQ(records_of(kUsunet, rec::ARCHIVO_USUNET).at(0).substr(0, 2), "0.");
}

// ---- a long company directory ------------------------------------------------------------------

// Company files are named in 100-character fields: a directory of 29
// characters beside the demo's server still reaches its files.
TEST_F(TariffNamesEarly, ALongCompanyDirectoryReachesItsFiles) {
  const std::string dir = "EMPRESA-CON-NOMBRE-LARGO-0001";
  ASSERT_EQ(dir.size(), 29u);
  // File names are added straight to this root, so each has to bring its own leading backslash, as
  // the company record's name below does.
  const std::string root = std::string(demo::kDataRoot) + dir;
  write_records(root + rec::ARCHIVO_NOMBRE_TAR.default_name, rec::ARCHIVO_NOMBRE_TAR, {tariff_name("01", "LARGA")});
  write_records(root + rec::ARCHIVO_TABLAS.default_name, rec::ARCHIVO_TABLAS, {entry("01", "1", "890201", "LARGA")});
  write_records(root + rec::ARCHIVO_COSTO.default_name, rec::ARCHIVO_COSTO, {cost_centre("C001", "LARGA")});
  // The new directory gets a copy of the demo's company record, because procedure-cost-view reads
  // the class from it and would answer an error page without it.
  write_records(root + "\\CONTROL\\KQ-ARCHUSU.DAT", rec::ARCHIVO_USUARIOS, {records_of(kCompanyRecord, rec::ARCHIVO_USUARIOS).at(0)});
  // Procedures lie in the shared data folder and not under the company, so they are written to the
  // usual path. Only the cost centre has to be reached through the long directory.
  write_records(kCups, rec::ARCHIVO_CUPS, {procedure("890201", "C001")});
  EXPECT_EQ(lines_of(call("tariff-name-list-early", datosh({kSession, dir})).body).at(1),
            name_line("01", "LARGA", ','));
  EXPECT_EQ(call("tariff-table-record-read", datosh({kSession, dir, "01", "XXXX", "89"})).body, "00|89");
  EXPECT_EQ(call("tariff-table-record-view", datosh({kSession, dir, "01", "89"})).body, "00|89|LARGA");
  // The first five characters are the two statuses. "00|00" is enough here, as it means that both
  // the shared procedure and the cost centre in the long directory were found.
  EXPECT_EQ(call("procedure-cost-view", datosh({kSession, dir, "01", "XXXX", "890201"})).body.substr(0, 5), "00|00");
}

}  // namespace
}  // namespace ips::test

namespace ips::test {
namespace {

// The demo installation answers the screens as laid.
class CatalogueScreensOnTheDemo : public DemoTest {};

TEST_F(CatalogueScreensOnTheDemo, StatesConsentsAndVehicles) {
  json states = parse(call("status-code-list", datosh({kSession, kCompany})).body);
  // The status list has no closing blank item, so three elements are three stored states. The
  // consent and vehicle lists below do have one, and their counts of 2 and 3 stand for one consent
  // and two vehicles.
  ASSERT_EQ(states["ESTADOS"].size(), 3u);
  EXPECT_EQ(states["ESTADOS"][1]["ID"], "02");
  EXPECT_EQ(states["ESTADOS"][1]["DESCRIPCION"], fit("COBRO PREJURIDICO", 20));
  json consents = parse(call("consent-by-procedure-list", datosh({kSession, kCompany})).body);
  ASSERT_EQ(consents["CONSENCUPS"].size(), 2u);
  EXPECT_EQ(consents["CONSENCUPS"][0]["CODIGO"], "890201      ");
  json form = parse(call("consent-by-procedure-dated", datosh({kSession, kCompany, "PATH", "890201"})).body);
  EXPECT_EQ(form["CONSENCUPS_2"][0]["FECHA_CREA"], "01/03/2024");
  // The demo consent has not been modified, and its date of zeros is shown with slashes rather
  // than as a blank.
  EXPECT_EQ(form["CONSENCUPS_2"][0]["FECHA_MODFI"], "00/00/0000");
  json vehicles = parse(post("ambulance-vehicle-list", {{"datosh", datosh({kSession, kCompany})}}).body);
  ASSERT_EQ(vehicles["CARROS"].size(), 3u);
  EXPECT_EQ(vehicles["CARROS"][0]["PLACA"], "AMB001");
}

}  // namespace
}  // namespace ips::test
