// The procedure catalogue's views over HTTP on the demo root:
// procedure-detail (one procedure with the names of what it refers to) and
// procedure-catalogue-list (the catalogue by group, filtered by account).
// Every list answer is parsed as JSON.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "vocabulary/fixed.h"
#include "platform/files/record_file.h"
#include "records/archivo-costo.h"
#include "records/archivo-cups.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-usuarios.h"
#include "records/archivo-usunet.h"
#include "records/regcont.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace c = rec::cups;

// Full name of the catalogue file in the demo data folder. Procedure::store writes to this file
// and remove_record takes records out of it, so a procedure stored by one step is there for the
// requests that follow.
const std::string kCatalogue = demo::Writer::data(rec::ARCHIVO_CUPS.default_name);


// Erases the record with this key from a file that must already exist. The ASSERT leaves only this
// helper when the open fails, not the calling test, which is also why the function returns void.
void remove_record(const std::string& name, const Layout& layout, const std::string& key) {
  files::RecordFile f(layout.spec());
  ASSERT_TRUE(f.open(name, files::OpenMode::InputOutput).ok());
  // The key is padded with blanks to the full record length, so the buffer handed to erase is as
  // long as a record and starts with the key: "91" becomes "91" plus blanks.
  std::string area = fit(key, layout.length);
  f.erase(area.data());
  f.close();
}

// Splits an answer at its newlines. getline drops the newline, so the line sizes the tests check
// do not count it, and a newline at the very end adds no empty last element.
std::vector<std::string> lines_of(const std::string& body) {
  std::vector<std::string> out;
  std::istringstream in(body);
  std::string l;
  while (std::getline(in, l)) out.push_back(l);
  return out;
}

// A procedure record built field by field.
struct Procedure {
  // Fields a test does not put keep what initialize gives them. The tests below rely on this: an
  // unset third party counts as zero, an unset division as blank.
  Record r{rec::ARCHIVO_CUPS};
  explicit Procedure(std::string_view code) {
    // This must come before the key is put, because it resets the whole record and would wipe the
    // key.
    r.initialize();
    r.put(c::LLAVE, code);
  }
  // Returns the object itself so that a test can chain its fields and end with store() in one
  // expression, even on a temporary.
  Procedure& put(const Field& f, std::string_view v) {
    r.put(f, v);
    return *this;
  }
  // Nothing reaches the file until this is called. The percentage test stores 990003 once per case
  // and expects the newest value each time, so a code already on file has to be replaced, not
  // refused.
  void store() { put_record(kCatalogue, rec::ARCHIVO_CUPS, std::string(r.bytes())); }
};

// ---- procedure-detail ---------------------------------------------------------

class ProcedureDetail : public DemoTest {
 protected:
  // The pieces go in a fixed order: session, company, path piece, code. The path piece "01" comes
  // back as the data of the error page when the code is not on file.
  static Response detail(std::string_view code) {
    return call("procedure-detail", datosh({kSession, kCompany, "01", code}));
  }
  // For codes expected to be on file. A body that is not JSON makes parse throw, which gtest
  // reports as a failure of the calling test; the body is printed when the array does not hold
  // exactly one element.
  static json record(std::string_view code) {
    Response r = detail(code);
    json j = json::parse(r.body);
    EXPECT_EQ(j["CUPS"].size(), 1u) << r.body;
    return j["CUPS"][0];
  }
};

TEST_F(ProcedureDetail, AnswersTheRecordWithTheNamesItRefersTo) {
  Response r = detail("902210");
  ASSERT_EQ(r.status, 200);
  std::vector<std::string> lines = lines_of(r.body);
  // An ASSERT, because the checks below index up to lines[5] and would read past the end of a
  // shorter answer.
  ASSERT_EQ(lines.size(), 6u) << r.body;
  EXPECT_EQ(lines[0], "{\"CUPS\":[");
  // The sizes pin the padding: values go out at their full stored width, so a line keeps its
  // length whatever the record holds. A value trimmed or widened by one character shows up here.
  EXPECT_EQ(lines[1].size(), 654u);
  EXPECT_EQ(lines[1].back(), ',');
  EXPECT_EQ(lines[2].size(), 198u);
  EXPECT_EQ(lines[3].size(), 264u);
  EXPECT_EQ(lines[5], "]}]}");
  // The blanks that stand between some keys and their values.
  EXPECT_NE(lines[1].find("\"TIPO_CUPS\":   \"2 - LABORATORIO     \""), std::string::npos);
  EXPECT_NE(lines[1].find("\"ABREVE\": \"HEMOG\""), std::string::npos);
  EXPECT_NE(lines[1].find("\"DESCRIP_NIT\":    \"EPS SALUD TOTAL SA"), std::string::npos);
  // A procedure that was never modified: operator and hour are blank while the date is eight
  // zeros, not blanks.
  EXPECT_NE(lines[2].find("\"OPER_MOD\": \"    \",\"FECHA_MOD\": \"00000000\",\"HORA_MOD\": \"    \",\"ESTADO\": \"00\""),
            std::string::npos);
  EXPECT_EQ(lines[3].substr(0, 22), "{\"MAY_CUP\":    \"4125\",");

  json p = json::parse(r.body)["CUPS"][0];
  EXPECT_EQ(p["LLAVE"], "902210      ");
  EXPECT_EQ(p["DESCRIP"], fit("HEMOGRAMA IV", 100));
  EXPECT_EQ(p["DIV1"], "03");
  EXPECT_EQ(p["DESCRIP_DIV1"], "LABORATORIO CLI");  // first 15 of the division's 20
  EXPECT_EQ(p["DIV2"], "01");
  EXPECT_EQ(p["DESCRIP_DIV2"], "AYUDAS DIAGNOST");
  EXPECT_EQ(p["COPAGO"], "1 - COPAGO     ");
  EXPECT_EQ(p["DURACION"], "000");
  EXPECT_EQ(p["NIT_OTR"], "0800130907");
  EXPECT_EQ(p["DESCRIP_NIT"], fit("EPS SALUD TOTAL SA", 50));
  EXPECT_EQ(p["MED_100"], "N");  // stored blank
  EXPECT_EQ(p["CTA_OTR"], "28150502001");
  EXPECT_EQ(p["NOMBRE_MAE"], "INGRESOS RECIBIDOS PARA TERCER");
  EXPECT_EQ(p["EDAD_MAX"], "120");
  EXPECT_EQ(p["COSTO"], "0003");
  EXPECT_EQ(p["DESCRIPCOSTO"], fit("LABORATORIO", 20));
  EXPECT_EQ(p["PORC_OTR"], "12.50");
  EXPECT_EQ(p["FECHA_ELAB"], "20240115");
  EXPECT_EQ(p["ESTADO"], "00");
  ASSERT_EQ(p["CTA_CONTAB"].size(), 6u);
  // The eleven-character account is sent whole and also in three parts: 41250400050 gives 4125
  // (first four), 04 (next two) and 00050 (last five).
  EXPECT_EQ(p["CTA_CONTAB"][0], (json{{"MAY_CUP", "4125"}, {"SCTA_CUP", "04"}, {"CTA_CONTAB_CUP", "41250400050"},
                                      {"AUXIL_CUP", "00050"}}));
  EXPECT_EQ(p["CTA_CONTAB"][2]["CTA_CONTAB_CUP"], "48050400050");
  // The array has six places though this record fills only three. The others are still sent, each
  // part blank at its own width, so a reader can count on six elements.
  for (int i = 3; i < 6; ++i)
    EXPECT_EQ(p["CTA_CONTAB"][i], (json{{"MAY_CUP", "    "}, {"SCTA_CUP", "  "}, {"CTA_CONTAB_CUP", "           "},
                                        {"AUXIL_CUP", "     "}}));
}

TEST_F(ProcedureDetail, CodesNotOnFileAnswerTheirOwnTexts) {
  // None of these codes is on file, and type 6 and co-payment class 4 have no text. The third
  // party must not be zero here, since zero counts as no code and would answer blanks.
  Procedure("990001")
      .put(c::DIV1, "77")
      .put(c::DIV2, "78")
      .put(c::NIT_OTR, "0000000123")
      .put(c::CTA_OTR, "99999999999")
      .put(c::COSTO, "9999")
      .put(c::TIPO_CUPS, "6")
      .put(c::COPAGO, "4")
      .store();
  json p = record("990001");
  EXPECT_EQ(p["DESCRIP_DIV1"], "NO EXISTE DIVIS");
  // A missing second division answers asterisks, unlike the first one, which answers a text.
  EXPECT_EQ(p["DESCRIP_DIV2"], std::string(15, '*'));
  // The 15-character text "NO EXISTE TERCE" is repeated until the 50 characters are full: three
  // times makes 45, and "NO EX" supplies the last 5.
  EXPECT_EQ(p["DESCRIP_NIT"], "NO EXISTE TERCENO EXISTE TERCENO EXISTE TERCENO EX");
  EXPECT_EQ(p["NOMBRE_MAE"], "NO EXISTE CTAMAE" + std::string(14, ' '));
  EXPECT_EQ(p["DESCRIPCOSTO"], "NO EXISTE COSTO     ");
  EXPECT_EQ(p["TIPO_CUPS"], std::string(20, ' '));
  EXPECT_EQ(p["COPAGO"], std::string(15, ' '));
  // The percentage was never put, so it is zero, and zero is shown as five blanks.
  EXPECT_EQ(p["PORC_OTR"], "     ");
}

TEST_F(ProcedureDetail, BlankCodesAreNotLookedUp) {
  // Only the type, co-payment class, percentage and flag are set. The codes left blank or zero
  // answer blank names instead of a "NO EXISTE" text, with the cost centre as the exception.
  Procedure("990002").put(c::TIPO_CUPS, "7").put(c::COPAGO, "3").put(c::PORC_OTR, "0550").put(c::MED_100, "S").store();
  json p = record("990002");
  EXPECT_EQ(p["DESCRIP_DIV1"], std::string(15, ' '));
  EXPECT_EQ(p["DESCRIP_DIV2"], std::string(15, ' '));
  EXPECT_EQ(p["DESCRIP_NIT"], std::string(50, ' '));  // third party zero
  EXPECT_EQ(p["NOMBRE_MAE"], std::string(30, ' '));
  EXPECT_EQ(p["DESCRIPCOSTO"], "NO EXISTE COSTO     ");  // a blank cost centre too
  EXPECT_EQ(p["TIPO_CUPS"], fit("7 - PROMOCION Y PREV", 20));
  EXPECT_EQ(p["COPAGO"], fit("3 - NO APLICA", 15));
  EXPECT_EQ(p["MED_100"], "S");
  EXPECT_EQ(p["PORC_OTR"], " 5.50");
}

// The four characters in the record and the five-character text expected for them.
struct OtherShare {
  const char* stored;
  const char* shown;
};

TEST_F(ProcedureDetail, TheOtherSharePercentageIsEdited) {
  // The last two digits are decimals and leading zeros of the whole part become blanks: "0550"
  // gives " 5.50" and "0050" gives "  .50". All zeros blank the point too. In "005U" the last
  // character is shown as the digit 5, giving "  .55".
  const OtherShare cases[] = {{"1250", "12.50"}, {"0550", " 5.50"}, {"0050", "  .50"}, {"0000", "     "},
                              {"005U", "  .55"}, {"1500", "15.00"}};
  for (const OtherShare& s : cases) {
    // Each case starts from a fresh record under the same code, so nothing of the previous case is
    // left in it.
    Procedure("990003").put(c::PORC_OTR, s.stored).store();
    EXPECT_EQ(record("990003")["PORC_OTR"], s.shown) << s.stored;
  }
}

TEST_F(ProcedureDetail, TheCodeIsTakenAtTwelveCharactersAndValuesAsStored) {
  // The six digits and six blanks already fill the twelve-character key, so XYZ falls outside it
  // and the record is still found.
  EXPECT_EQ(record("902210      XYZ")["LLAVE"], "902210      ");
  // A stored double quote goes out as a blank and a backslash as "/": the
  // line stays JSON and the value keeps its width.
  Procedure("990004").put(c::DESCRIP, "PROTESIS 3\" TIPO A\\B").store();
  Response r = detail("990004");
  // Equal sizes show that each character was replaced one for one. A JSON escape such as \" would
  // take two characters and make the line longer.
  EXPECT_EQ(r.body.size(), detail("902210").body.size());
  EXPECT_EQ(json::parse(r.body)["CUPS"][0]["DESCRIP"], fit("PROTESIS 3  TIPO A/B", 100));
}

TEST_F(ProcedureDetail, Errors) {
  // Code not on file and unknown session are told apart by the status, KQ-1 against KQ-2, and by
  // the data: the path piece here, "UM" there.
  ErrorPage e = error_page(detail("999999").body);
  EXPECT_EQ(e.statuscode, "KQ-1");
  EXPECT_EQ(e.datosrecibidos, "01");
  EXPECT_EQ(e.programa_id, "procedure-detail");

  e = error_page(call("procedure-detail", datosh({"999999999999999XXXXXXXXXXXXXX", kCompany, "01", "902210"})).body);
  EXPECT_EQ(e.statuscode, "KQ-2");
  EXPECT_EQ(e.datosrecibidos, "UM");

  // A company without cost centres: "35" with the file's name.
  std::string costs = demo::Writer::company(rec::ARCHIVO_COSTO.default_name);
  // The records are read before the file is removed because they are the only copy; write_records
  // puts them back below.
  std::vector<std::string> saved = records_of(costs, rec::ARCHIVO_COSTO);
  remove_file(costs);
  e = error_page(detail("902210").body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCHCOS.DAT");
  EXPECT_EQ(e.programa_id, "procedure-detail");
  write_records(costs, rec::ARCHIVO_COSTO, saved);
  // The next request finds the cost centre again, so the failed open leaves nothing behind that
  // affects later answers.
  EXPECT_EQ(record("902210")["DESCRIPCOSTO"], fit("LABORATORIO", 20));
}

// ---- procedure-catalogue-list ---------------------------------------------------

class CatalogueList : public DemoTest {
 protected:
  // Here the third piece is the folder of the control record, with its separators, not "01". A
  // group of "**" asks for all groups and an account of "****" for all accounts.
  static Response list(std::string_view group, std::string_view account, std::string_view path = "\\CONTROL\\") {
    return call("procedure-catalogue-list", datosh({kSession, kCompany, path, group, account}));
  }
  // The elements of a list answer; the last (closing) one is checked blank
  // and dropped.
  static json elements(const Response& r) {
    // Meant for list answers only: at() throws when LISTADO is absent. The closing element is
    // copied before the erase, and get throws if one of its values is not a string.
    json j = json::parse(r.body);
    json e = j.at("LISTADO");
    EXPECT_GE(e.size(), 1u);
    json closing = e.back();
    for (auto& [key, value] : closing.items())
      EXPECT_EQ(value.get<std::string>().find_first_not_of(' '), std::string::npos) << key;
    e.erase(e.size() - 1);
    return e;
  }
  // "G87" for a group line, the code for a procedure line.
  static std::vector<std::string> codes(const json& e) {
    std::vector<std::string> out;
    for (const json& x : e) {
      std::string ser = x["COD_SER_L"];
      // A blank COD_SER_L marks a group line. For a procedure the two parts are joined and
      // trimmed: "87" and "1121        " give "871121".
      out.push_back(is_blank(ser) ? "G" + x["COD_L"].get<std::string>()
                                  : x["COD_L"].get<std::string>() + std::string(rtrim(ser)));
    }
    return out;
  }
  // Changes the company type in the file itself, so it stays in force for later requests until it
  // is set again.
  static void company_type(std::string_view type) {
    std::string name = demo::Writer::company(rec::ARCHIVO_USUARIOS.default_name);
    std::vector<std::string> recs = records_of(name, rec::ARCHIVO_USUARIOS);
    ASSERT_FALSE(recs.empty());
    // One character is replaced by exactly one, which keeps the record length and every other
    // field in place. fit turns an empty type into a blank.
    recs[0].replace(297, 1, fit(type, 1));
    write_records(name, rec::ARCHIVO_USUARIOS, recs);
  }
};

TEST_F(CatalogueList, EveryGroupAndProcedureInCodeOrderThenABlankElement) {
  Response r = list("**", "****");
  std::vector<std::string> lines = lines_of(r.body);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "{\"LISTADO\":[");
  for (size_t i = 1; i + 1 < lines.size(); ++i) EXPECT_EQ(lines[i].size(), 288u) << lines[i];
  // The closing line is two characters longer than the others: 287, then a blank and the two
  // closing brackets, 290 in all.
  EXPECT_EQ(lines.back().size(), 290u);
  EXPECT_EQ(lines.back().substr(287), " ]}");

  json e = elements(r);
  EXPECT_EQ(codes(e), (std::vector<std::string>{"G87", "871121", "G88", "881201", "G89", "890201", "890301", "G90",
                                                 "902210"}));
  // A group line: its name, 51 blanks and its percentage; a group without a
  // record shows thirty asterisks and no percentage.
  EXPECT_EQ(e[0]["DESCRIPCION_L"], fit("RADIOLOGIA E IMAGENES", 81) + " 80");
  EXPECT_EQ(e[0]["TIPO_L"], fit("R X", 18));
  EXPECT_EQ(e[0]["CTA_L"], std::string(11, ' '));
  EXPECT_EQ(e[2]["DESCRIPCION_L"], fit(std::string(30, '*'), 84));
  EXPECT_EQ(e[4]["DESCRIPCION_L"], fit("CONSULTAS", 81) + "100");
  // A procedure line.
  EXPECT_EQ(e[1], (json{{"COD_L", "87"}, {"COD_SER_L", "1121        "},
                        {"DESCRIPCION_L", fit("RADIOGRAFIA DE TORAX PA O AP Y LATERAL", 84)},
                        {"TIPO_L", fit("R X", 18)}, {"CTA_L", "41250500001"}, {"ABREV_L", "RXTOR"},
                        {"DURACION_L", " 15"}, {"DIV1_L", "01"}, {"DIV2_L", "  "}, {"NOPOS_L", "N"}, {"CIS_L", "N"}}));
  // A duration of zero is shown as blanks, while 15 is right-aligned as " 15" in the procedure
  // line above.
  EXPECT_EQ(e[8]["DURACION_L"], "   ");  // duration 0
  EXPECT_EQ(e[8]["DIV2_L"], "01");
  // The same request again answers the same lines.
  EXPECT_EQ(list("**", "****").body, r.body);
}

TEST_F(CatalogueList, OneGroupStopsAtTheNextGroup) {
  // Group 90 follows 89 in the catalogue, so its absence shows that the reading ends where the
  // group changes.
  json e = elements(list("89", "****"));
  EXPECT_EQ(codes(e), (std::vector<std::string>{"G89", "890201", "890301"}));
  EXPECT_EQ(e[0]["TIPO_L"], fit("CONSU", 18));
}

TEST_F(CatalogueList, AGroupWithoutRecordOrWithoutProceduresIsAnError) {
  // Group 91 has no record yet, so the answer is the text. Once it has one but no procedures, the
  // same status comes with "08" instead.
  ErrorPage e = error_page(list("91", "****").body);
  EXPECT_EQ(e.statuscode, "KQ-2");
  EXPECT_EQ(e.datosrecibidos, "NO EXISTE GRUPO SERVICIO");
  EXPECT_EQ(e.programa_id, "procedure-catalogue-list");

  std::string groups = demo::Writer::company(rec::ARCHIVO_GR_SER.default_name);
  put_record(groups, rec::ARCHIVO_GR_SER, "91GRUPO SIN PROCEDIMIENTOS          050000000");
  e = error_page(list("91", "****").body);
  EXPECT_EQ(e.statuscode, "KQ-2");
  EXPECT_EQ(e.datosrecibidos, "08");
  // Takes the extra group out again, so the group file is as the test found it.
  remove_record(groups, rec::ARCHIVO_GR_SER, "91");
}

// The account filter as sent and the codes expected in order. An empty list means that only the
// blank closing element was answered.
struct FilterCase {
  const char* account;
  std::vector<std::string> listed;
};

TEST_F(CatalogueList, TheFourFormsOfTheAccountFilter) {
  // "4125" without asterisks is padded to eleven characters and compared whole, so it matches
  // nothing, while "4125**" matches every procedure here. In "412501*XXXX" only "412501" counts.
  const FilterCase cases[] = {
      {"****", {"G87", "871121", "G88", "881201", "G89", "890201", "890301", "G90", "902210"}},
      {"****XYZ", {"G87", "871121", "G88", "881201", "G89", "890201", "890301", "G90", "902210"}},
      // characters 5-6 "**": the first four compared, whatever follows
      {"4125**", {"G87", "871121", "G88", "881201", "G89", "890201", "890301", "G90", "902210"}},
      {"4125**99999", {"G87", "871121", "G88", "881201", "G89", "890201", "890301", "G90", "902210"}},
      {"4312**", {}},
      // character 7 "*": the first six compared
      {"412505*", {"G87", "871121", "G88", "881201"}},
      {"412501*XXXX", {"G89", "890201", "890301"}},
      // otherwise the whole account; a group line only before a procedure that passes
      {"41250100002", {"G89", "890301"}},
      {"41250400050", {"G90", "902210"}},
      {"4125", {}},
      {"", {}},  // eleven blanks: only procedures without an account
  };
  for (const FilterCase& f : cases) {
    Response r = list("**", f.account);
    EXPECT_EQ(codes(elements(r)), f.listed) << "filter \"" << f.account << "\"";
  }
  // Group and account filters work together: "4125**" alone passes all groups, but only group 90
  // is answered.
  EXPECT_EQ(codes(elements(list("90", "4125**"))), (std::vector<std::string>{"G90", "902210"}));
}

TEST_F(CatalogueList, TheCompanyTypeChoosesTheAccount) {
  company_type("2");
  // The filter looks at the account chosen by the company type. With type 2 the filter "4312**"
  // passes all nine lines; in the filter cases above it passes none.
  json e = elements(list("**", "4312**"));
  ASSERT_EQ(e.size(), 9u);
  EXPECT_EQ(e[1]["CTA_L"], "43120500001");
  company_type("6");
  e = elements(list("87", "****"));
  EXPECT_EQ(e[1]["CTA_L"], "48050500001");
  company_type("4");
  // Type 4 picks the same 4805 account as type 6: 48050400050 starts with 480504, so only group 90
  // passes.
  EXPECT_EQ(codes(elements(list("**", "480504*"))), (std::vector<std::string>{"G90", "902210"}));
  // A type that picks no account: the account is blank for list and filter.
  company_type("5");
  e = elements(list("87", "****"));
  EXPECT_EQ(e[1]["CTA_L"], std::string(11, ' '));
  EXPECT_EQ(codes(elements(list("**", "4125**"))), std::vector<std::string>{});
  // Back to type 1, whose 4125 accounts the other list tests expect.
  company_type("1");
  EXPECT_EQ(elements(list("87", "****"))[1]["CTA_L"], "41250500001");
}

TEST_F(CatalogueList, StoredTextThatJsonCannotCarryAndUnknownTypes) {
  // No other procedure has the account 99999999999, so filtering by it leaves just the group line
  // and this record.
  Procedure("930001").put(c::DESCRIP, "SONDA 3\" CON \\ BARRA").put(c::TIPO_CUPS, "9").put(c::CTA_CONTAB_1, "99999999999").store();
  json e = elements(list("**", "99999999999"));
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[1]["DESCRIPCION_L"], fit("SONDA 3  CON / BARRA", 84));  // the quote as a blank, "\\" as "/"
  EXPECT_EQ(e[1]["TIPO_L"], std::string(18, ' '));                       // no text for type 9
  // The tests that list the whole catalogue expect an exact set of codes, and this record would
  // add a group and a procedure to them.
  remove_record(kCatalogue, rec::ARCHIVO_CUPS, "930001");
}

TEST_F(CatalogueList, TheControlRecordIsNamedByThePathPiece) {
  std::string regcont = demo::Writer::company(rec::REGCONT.default_name);
  // An empty control file is no error.
  std::vector<std::string> saved = records_of(regcont, rec::REGCONT);
  // Leaves the control file in place with no records, which is a different case from a missing
  // file: that one answers "35" below.
  write_records(regcont, rec::REGCONT, {});
  EXPECT_EQ(codes(elements(list("87", "****"))), (std::vector<std::string>{"G87", "871121"}));
  write_records(regcont, rec::REGCONT, saved);

  ErrorPage e = error_page(list("87", "****", "\\OTRO\\").body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/EMPRESA/OTRO/KQ-REGCONT.DAT");
  // A path piece that would leave the company's folder names no file.
  for (const char* bad : {"\\..\\..\\", "C:\\", "/../../"}) {
    e = error_page(list("87", "****", bad).body);
    EXPECT_EQ(e.statuscode, "35") << bad;
    EXPECT_EQ(e.datosrecibidos.find("REGCONT"), std::string::npos) << bad;
  }
  // "/" separates its folders as "\" does: the same control record.
  EXPECT_EQ(codes(elements(list("87", "****", "/CONTROL/"))), (std::vector<std::string>{"G87", "871121"}));
}

TEST_F(CatalogueList, SessionAndConfigurationErrors) {
  // Uses call directly because list() always sends the valid session.
  ErrorPage e = error_page(
      call("procedure-catalogue-list", datosh({"999999999999999XXXXXXXXXXXXXX", kCompany, "\\CONTROL\\", "**", "****"}))
          .body);
  EXPECT_EQ(e.statuscode, "KQ-2");
  EXPECT_EQ(e.datosrecibidos, "UM");

  std::string usunet = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
  std::vector<std::string> config = records_of(usunet, rec::ARCHIVO_USUNET);
  // With the file gone, the first request answers "usuarios" and leaves a new file behind; the
  // second then finds it with a blank user and answers "usuario". The order of the two requests
  // matters.
  remove_file(usunet);
  e = error_page(list("**", "****").body);
  EXPECT_EQ(e.statuscode, "Vali");
  EXPECT_EQ(e.datosrecibidos, "Falta configurar usuarios");
  EXPECT_EQ(e.programa_id, "Kq");
  e = error_page(list("**", "****").body);  // now the file is there, its user item blank
  EXPECT_EQ(e.datosrecibidos, "Falta configurar usuario");
  // Restores the saved configuration. With the blank user left in the file, later list requests
  // would keep answering this error.
  write_records(usunet, rec::ARCHIVO_USUNET, config);
}

}  // namespace
}  // namespace ips::test
