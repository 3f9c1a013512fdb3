// The credit and debit notes over HTTP on the demo root: the note editor's
// article lookups, its save (creation over taken numbers, modification, the
// article lines, the amounts as sent) and read, and the list of a class.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/archivo-grupos.h"
#include "records/archivo-terceros.h"
#include "records/maestro-articulos.h"
#include "records/nota-credito.h"
#include "tests/e2e/invoice_header_support.h"

namespace ips::test {
namespace {

namespace nc = rec::nota_credito;
namespace ma = rec::maesart;
const char* kEdit = "credit-note-edit";
const char* kList = "credit-note-list";
// Credit and debit notes share one record layout, rec::NOTA_CREDITO; only the file a note sits in
// tells the two apart.
const std::string kCredit = demo::Writer::company("\\CONTROL\\KQ-NOTACREDITO.DAT");
const std::string kDebit = demo::Writer::company("\\CONTROL\\KQ-NOTADEBITO.DAT");
const std::string kArticles = demo::Writer::company("\\CONTROL\\KQ-MAESART.DAT");
const std::string kGroups = demo::Writer::company("\\CONTROL\\KQ-GRUPOINV.DAT");
const std::string kThirdParties = demo::Writer::company("\\CONTROL\\KQ-ARCHTER.DAT");

std::string b(size_t n) { return std::string(n, ' '); }

// Takes the lines by value, so the caller's copy keeps its padding. Only the right end is trimmed;
// leading blanks, as in a right-aligned amount, still count in a comparison.
std::vector<std::string> trimmed_lines(std::vector<std::string> lines) {
  for (std::string& l : lines) l = std::string(rtrim(l));
  return lines;
}

// The key is 18 characters: the group with a leading 0 (0AB), 13 digits of article code and 2 of
// class. The price comes in cents, so 125050 is stored as 1250.50.
void article(std::string_view key, std::string_view description, long long cents, std::string_view vat = "1") {
  Record r(rec::MAESTRO_ARTICULOS);
  r.initialize();
  r.put(ma::ART_CODIGO, key);
  r.put(ma::ART_DESCRIPCION, description);
  r.put(ma::ART_IVA, vat);
  r.set(ma::ART_PRECIO_VENTA(1), Decimal(cents, 2));
  put_record(kArticles, rec::MAESTRO_ARTICULOS, r.bytes());
}

// Matches on the first 7 characters of the raw record, the class letter and six digits. A missing
// note is a non-fatal failure: the test runs on with a record that holds no note, so later
// mismatches may only follow from this one.
Record stored_note(const std::string& file, std::string_view key) {
  Record r(rec::NOTA_CREDITO);
  for (const std::string& raw : records_of(file, rec::NOTA_CREDITO))
    if (raw.compare(0, 7, key) == 0) {
      r.assign(raw);
      return r;
    }
  ADD_FAILURE() << "no note " << key;
  return r;
}

// The note of a save request, items 8 to 27.
struct Save {
  // The defaults make a creation (action 7) in the credit notes (selector 2); a test changes just
  // the items it is about.
  std::string key = "C000005", invoice = "A000041", date = "20250110", nit = "800123456";
  // In order: gross, VAT, net, the two withholdings (TOTALRETEFUENT, TOTALRETEICA), other, final.
  // The defaults agree with each other: 119000 - 2500 - 1000 = 115500.
  std::string totals[7] = {"100000", "19000", "119000", "2500", "1000", "0", "115500"};
  std::string remarks = "DEVOLUCION", tiporet = "2", cufe = "CUFE-123", opercrea = "ADMI", fechacrea = "20250110",
              opermod = "", fechamod = "", action = "7", selector = "2";
};

class CreditNotes : public ListingDemoTest {
 protected:
  void SetUp() override {
    ListingDemoTest::SetUp();
    Record g(rec::ARCHIVO_GRUPOS);
    g.initialize();
    // The stored key has a leading 0 that requests leave out: they send AB.
    g.put(rec::grupos::LLAVE, "0AB");
    g.put(rec::grupos::DESCRIP, "MEDICAMENTOS");
    put_record(kGroups, rec::ARCHIVO_GRUPOS, g.bytes());
    // Empties the article file first, so that the three articles below are the whole of it and the
    // "next in key order" answers are fixed.
    write_records(kArticles, rec::MAESTRO_ARTICULOS, {});
    article("0AB0000000000001XY", "ACETAMINOFEN 500 MG", 125050);
    // The leading asterisk in the description is what makes lookup 3 answer "13" for this article.
    article("0AB0000000000003ZZ", "*RETIRADO", 1000);
    article("0AB0000000000004ZZ", "SIN PRECIO", 0, "0");
  }
  // The session, company and folder are items 1 to 3 of datosh, so the first item a caller passes
  // is item 4, the operation. The other form fields come in by value, so a list of lines can be
  // used for several saves.
  static Response edit(std::initializer_list<std::string_view> items, Fields more = {}) {
    std::vector<std::string_view> all = {kSession, kCompany, "\\CONTROL\\"};
    all.insert(all.end(), items);
    std::string d;
    for (size_t i = 0; i < all.size(); ++i) d += (i ? "|" : "") + std::string(all[i]);
    more.insert(more.begin(), {"datosh", d});
    return post(kEdit, more);
  }
  // The three blanks fill items 5 to 7, which puts the key at item 8 and the selector at item 27.
  // The article lines are not part of datosh: each is a form field of its own, LIN-001 onwards.
  static Response save(const Save& s, Fields lines = {}) {
    return edit({"4", "", "", "", s.key, s.invoice, s.date, s.nit, s.totals[0], s.totals[1], s.totals[2],
                 s.totals[3], s.totals[4], s.totals[5], s.totals[6], s.remarks, s.tiporet, s.cufe, s.opercrea,
                 s.fechacrea, s.opermod, s.fechamod, s.action, s.selector},
                lines);
  }
  // Only the key and the selector matter here; the blank items between them keep the selector at
  // the position it has in a save.
  static Response read(std::string_view key, std::string_view selector = "2") {
    return edit({"5", "", "", "", key, "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
                 selector});
  }
  static std::vector<std::string> lines(const Response& r, const char* id = kEdit) {
    return trimmed_lines(list_lines(r, id));
  }
  // Checks the three parts of an error page: the status code, the text returned as received data,
  // and the program or file description that reports it. The body is printed only when the code
  // differs.
  static void expect_error(const Response& r, const char* code, const std::string& text, const std::string& detail) {
    ErrorPage e = error_page(r.body);
    EXPECT_EQ(e.statuscode, code) << r.body;
    EXPECT_EQ(e.datosrecibidos, text);
    EXPECT_EQ(e.programa_id, detail);
  }
};

TEST_F(CreditNotes, ArticleLookups) {
  EXPECT_EQ(lines(edit({"1", "AB"})), (std::vector<std::string>{"\"" + fit("MEDICAMENTOS", 30) + "\""}));
  // Any other code is the group name.
  EXPECT_EQ(lines(edit({" ", "AB"})), (std::vector<std::string>{"\"" + fit("MEDICAMENTOS", 30) + "\""}));
  expect_error(edit({"1", "ZZ"}), "KQ-1", "01", kEdit);
  // The class of the article, or of the next one in key order.
  EXPECT_EQ(lines(edit({"2", "AB", "0000000000001"})), (std::vector<std::string>{"\"XY\""}));
  // Code 2 is not on file, so the answer comes from code 3, class ZZ. That article is the one
  // marked with an asterisk: this lookup still finds it, while lookup 3 refuses it.
  EXPECT_EQ(lines(edit({"2", "AB", "0000000000002"})), (std::vector<std::string>{"\"ZZ\""}));
  expect_error(edit({"2", "ZZ", "0000000000001"}), "KQ-1", "01", kEdit);
  // VALOR is 16 wide with a blank at the end, where the amounts of a note read are 15 wide.
  EXPECT_EQ(lines(edit({"3", "AB", "0000000000001", "XY"})),
            (std::vector<std::string>{"{\"IVA\":\"1\",\"VALOR\":\"        1250.50 \",\"DESCRIPCION\":\"" +
                                      fit("ACETAMINOFEN 500 MG", 50) + "\"}"}));
  // A price of zero is answered as blanks, not as 0.00.
  EXPECT_EQ(lines(edit({"3", "AB", "0000000000004", "ZZ"})),
            (std::vector<std::string>{"{\"IVA\":\"0\",\"VALOR\":\"" + b(16) + "\",\"DESCRIPCION\":\"" +
                                      fit("SIN PRECIO", 50) + "\"}"}));
  expect_error(edit({"3", "AB", "0000000000003", "ZZ"}), "KQ-1", "13", kEdit);
  // The article exists under class XY, so a wrong class is "not found" and does not fall through
  // to a neighbour as lookup 2 does.
  expect_error(edit({"3", "AB", "0000000000001", "ZZ"}), "KQ-1", "01", kEdit);
}

// A creation over taken numbers takes the next free one of its class; the
// record holds every item as sent, the amounts by the money-text rule.
TEST_F(CreditNotes, SaveCreatesUnderTheNextFreeNumber) {
  Save s;
  s.key = "C000001";  // the demo's note
  // The currency sign and the comma are dropped and the third decimal is cut, not rounded: 1234.56
  // is stored, not 1234.57.
  s.totals[0] = "$1,234.567";
  s.totals[1] = "-15.5";
  EXPECT_EQ(lines(save(s, {{"LIN-001", "0AB0000000000001XY|2|1,250.50|475.19|2976.19"}})),
            (std::vector<std::string>{"\"000002\""}));
  // The same request again: 1 and 2 are now taken, so it gets 3. The answer holds the six digits
  // without the class letter.
  EXPECT_EQ(lines(save(s)), (std::vector<std::string>{"\"000003\""}));
  s.key = "X999999";
  EXPECT_EQ(lines(save(s)), (std::vector<std::string>{"\"999999\""}));
  // With 999999 taken, the search wraps round to 000000.
  EXPECT_EQ(lines(save(s)), (std::vector<std::string>{"\"000000\""}));

  Record n = stored_note(kCredit, "C000002");
  EXPECT_EQ(n.get(nc::LLAVEFACT), "A000041");
  EXPECT_EQ(n.get(nc::FECHA), "20250110");
  // The nine digits sent are stored as ten, with a zero in front.
  EXPECT_EQ(n.get(nc::NIT), "0800123456");
  EXPECT_EQ(n.num(nc::TOTALBRUTO), Decimal(123456, 2));
  // The sign sits in the last character together with the last digit: P is a 0 with minus, @ a 0
  // with plus. So -15.5 is 1550 negative cents, ending in 155P, and 119000 ends in 0000@.
  EXPECT_EQ(n.get(nc::TOTALIVA), "0000000000155P");
  EXPECT_EQ(n.get(nc::TOTALNETO), "0000001190000@");
  EXPECT_EQ(n.get(nc::TOTALOTR), "0000000000000@");
  EXPECT_EQ(n.str(nc::OBSERVACIONES), fit("DEVOLUCION", 50));
  EXPECT_EQ(n.get(nc::TIPORET), "2");
  EXPECT_EQ(n.str(nc::CUFE), fit("CUFE-123", 127));
  EXPECT_EQ(n.get(nc::OPERCREA), "ADMI");
  // The posted line is split at the bars into key, quantity, unit price, VAT and total with VAT: 2
  // x 1250.50 = 2501.00, plus 475.19 is 2976.19.
  EXPECT_EQ(n.get(nc::ARTICULO_LLAVE(1)), "0AB0000000000001XY");
  EXPECT_EQ(n.num(nc::CANTIDAD(1)), Decimal(200, 2));
  EXPECT_EQ(n.num(nc::VLRUNIT(1)), Decimal(125050, 2));
  EXPECT_EQ(n.num(nc::VLRTOTIVA(1)), Decimal(297619, 2));
  EXPECT_TRUE(is_blank(n.get(nc::LINEA(2))));
  EXPECT_TRUE(is_blank(n.get(nc::GLOSA)));
  EXPECT_TRUE(is_blank(n.get(nc::LIBRE)));
  EXPECT_TRUE(is_blank(n.get(nc::RESERVADO)));
  // Nothing went into the debit notes.
  EXPECT_EQ(records_of(kDebit, rec::NOTA_CREDITO).size(), 1u);
}

// A modification replaces the note whole but for the glosa and note type the
// glosa postings wrote; the lines stop at the first one not posted; a note
// that does not exist is not made.
TEST_F(CreditNotes, SaveModifies) {
  // Puts a glosa and a note type into the demo's note directly, because a save request has no item
  // for either.
  Record glosa = stored_note(kCredit, "C000001");
  glosa.put(nc::GLOSA, "GL00000077");
  glosa.put(nc::TIPO_NOTA, "3");
  put_record(kCredit, rec::NOTA_CREDITO, glosa.bytes());
  Save s;
  s.key = "C000001";
  s.action = "8";
  s.opermod = "JEFE";
  EXPECT_EQ(lines(save(s, {{"LIN-001", "0AB0000000000001XY|1|10|0|10"}, {"LIN-003", "0AB0000000000004ZZ|1|5|0|5"}})),
            (std::vector<std::string>{"\"000001\""}));
  Record n = stored_note(kCredit, "C000001");
  EXPECT_EQ(n.get(nc::GLOSA), "GL00000077");
  EXPECT_EQ(n.get(nc::TIPO_NOTA), "3");
  EXPECT_EQ(n.get(nc::OPERMOD), "JEFE");
  EXPECT_EQ(n.get(nc::ARTICULO_LLAVE(1)), "0AB0000000000001XY");
  EXPECT_TRUE(is_blank(n.get(nc::LINEA(2))));
  EXPECT_TRUE(is_blank(n.get(nc::LINEA(3))));
  // Five lines, then two: lines 3 to 5 blank.
  Fields five;
  for (int i = 1; i <= 5; ++i) five.push_back({"LIN-00" + std::to_string(i), "0AB0000000000001XY|1|1|0|1"});
  // The answers of these two saves are not checked; the stored record read afterwards shows their
  // effect.
  save(s, five);
  save(s, {five[0], five[1]});
  n = stored_note(kCredit, "C000001");
  EXPECT_FALSE(is_blank(n.get(nc::LINEA(2))));
  EXPECT_TRUE(is_blank(n.get(nc::LINEA(3)) ) && is_blank(n.get(nc::LINEA(5))));

  s.key = "C000444";
  expect_error(save(s), "KQ-1", "01", kEdit);
  EXPECT_EQ(records_of(kCredit, rec::NOTA_CREDITO).size(), 1u);
  // An amount that is no amount saves nothing.
  s.key = "C000001";
  // The net amount is the bad one. The stored net must still be the 119000 of the saves before.
  s.totals[2] = "12A";
  EXPECT_EQ(error_page(save(s).body).statuscode, "KQ-1");
  EXPECT_EQ(stored_note(kCredit, "C000001").num(nc::TOTALNETO), Decimal(11900000, 2));
}

// The selector: 1 the debit notes, 2 or 0 the credit notes; a missing file
// is made by the first save.
TEST_F(CreditNotes, SelectorAndMissingFile) {
  // Without the file the demo's D000001 is gone too, so number 1 is free again for the save below.
  remove_file(kDebit);
  Save s;
  s.key = "D000001";
  s.selector = "1";
  EXPECT_EQ(lines(save(s)), (std::vector<std::string>{"\"000001\""}));
  EXPECT_EQ(records_of(kDebit, rec::NOTA_CREDITO).size(), 1u);
  // The same key goes into the credit notes this time. No D number is taken there, so it stays
  // 000001 and joins the demo's note, which makes two records.
  s.selector = "0";
  EXPECT_EQ(lines(save(s)), (std::vector<std::string>{"\"000001\""}));
  EXPECT_EQ(records_of(kCredit, rec::NOTA_CREDITO).size(), 2u);
  // A read of a missing file is its "35".
  remove_file(kDebit);
  expect_error(read("D000001", "1"), "35",
               "//DEMO/DATOS/EMPRESA/CONTROL/KQ-NOTADEBITO.DAT", kEdit);
}

TEST_F(CreditNotes, ReadNote) {
  Save s;
  s.key = "C000007";
  // A negative total is read back without its sign: the header below shows 1500.00.
  s.totals[0] = "-1500";
  // The second article is not in the article file; the save takes the line all the same.
  save(s, {{"LIN-001", "0AB0000000000001XY|2|1,250.50|475.19|2976.19"}, {"LIN-002", "0AB0000000000009QQ|1|1|0|1"}});
  std::vector<std::string> l = lines(read("C000007"));
  // The header, six table entries and the closing bracket.
  ASSERT_EQ(l.size(), 8u);
  const std::string header = "{\"LLAVE\":\"C000007\",\"LLAVEFACT\":\"A000041\",\"FECHA\":\"20250110\",\"NIT\":\"0800123456\","
                             "\"TOTALBRUTO\":\"        1500.00\",\"TOTALIVA\":\"       19000.00\","
                             "\"TOTALNETO\":\"      119000.00\",\"TOTALRETEFUENT\":\"        2500.00\","
                             "\"TOTALRETEICA\":\"        1000.00\",\"TOTALOTR\":\"" + b(15) + "\","
                             "\"TOTALFINAL\":\"      115500.00\",\"OBSERVACIONES\":\"" + fit("DEVOLUCION", 50) +
                             "\",\"TIPORET\":\"2\",\"CUFE\":\"" + fit("CUFE-123", 127) + "\",\"OPERCREA\":\"ADMI\","
                             "\"FECHACREA\":\"20250110\",\"OPERMOD\":\"    \",\"FECHAMOD\":\"        \",\"TABLA\":[";
  // The sizes pin the fixed width of the lines apart from their text, so a wrong pad in the
  // expected string shows up here first.
  EXPECT_EQ(header.size(), 606u);
  EXPECT_EQ(l[0], header);
  const std::string first = "{\"GRUPO\":\"AB\",\"ARTICULO\":\"0000000000001\",\"CL\":\"XY\",\"DESCRIPCION\":\"" +
                            fit("ACETAMINOFEN 500 MG", 50) + "\",\"CANTIDAD\":\"           2.00\","
                            "\"VLRUNIT\":\"        1250.50\",\"VLRTOTIVA\":\"        2976.19\","
                            "\"IVA\":\"         475.19\"}" + b(18) + ",";
  EXPECT_EQ(first.size(), 248u);
  EXPECT_EQ(l[1], first);
  // An article not on file has a blank description; empty entries blank
  // values.
  EXPECT_NE(l[2].find("\"DESCRIPCION\":\"" + b(50) + "\""), std::string::npos) << l[2];
  const std::string empty = "{\"GRUPO\":\"  \",\"ARTICULO\":\"" + b(13) + "\",\"CL\":\"  \",\"DESCRIPCION\":\"" + b(50) +
                            "\",\"CANTIDAD\":\"" + b(15) + "\",\"VLRUNIT\":\"" + b(15) + "\",\"VLRTOTIVA\":\"" + b(15) +
                            "\",\"IVA\":\"" + b(15) + "\"}" + b(18);
  EXPECT_EQ(l[3], empty + ",");
  EXPECT_EQ(l[5], empty + ",");
  // The last entry has no comma, so its padding is at the end of the line, where lines() trims it;
  // the expected text must be trimmed as well.
  EXPECT_EQ(l[6], rtrim(empty));
  EXPECT_EQ(l[7], "]}");
  expect_error(read("C000008"), "KQ-1", "01", kEdit);
}

// ---- the list ----

std::string element(std::string_view key, std::string_view invoice, std::string_view nit, std::string_view name,
                    std::string_view value, std::string_view type, std::string_view glosa, char sep) {
  // The 16 blanks stand between the NIT label and its opening quote, outside the value. The
  // separator is a comma for a note and a blank for the entry that closes the array.
  return "{\"LLAVENOTA\":\"" + fit(key, 7) + "\",\"FACTURA\":\"" + fit(invoice, 13) + "\",\"NIT\":" + b(16) + "\"" +
         fit(nit, 10) + "\",\"DESCRIP\":\"" + fit(name, 35) + "\",\"VALOR\":\"" + fit(value, 15) + "\",\"TIPO\":\"" +
         fit(type, 17) + "\",\"GLOSA\":\"" + fit(glosa, 10) + "\"}" + sep;
}

// Writes the note straight into the file, which lets a test choose the note type and the glosa.
// The amount is in cents and may be negative.
void note(const std::string& file, std::string_view key, long long nit, long long cents, std::string_view type,
          std::string_view glosa = "") {
  Record n(rec::NOTA_CREDITO);
  n.clear();
  n.put(nc::LLAVE, key);
  n.put(nc::LLAVEFACT, "A000041");
  n.set(nc::NIT, nit);
  n.set(nc::TOTALNETO, Decimal(cents, 2));
  n.put(nc::TIPO_NOTA, type);
  n.put(nc::GLOSA, glosa);
  put_record(file, rec::NOTA_CREDITO, n.bytes());
}

TEST_F(CreditNotes, ListOfAClass) {
  Record t(rec::ARCHIVO_TERCEROS);
  t.initialize();
  t.set(rec::terceros::NIT, 700000001LL);
  // The name holds quotes and Latin-1 letters. The list turns the quotes into blanks and the
  // letters D1 and F1 into A5 and A4, then cuts the name to 35. The literal is split after \xD1
  // because the A that follows would be read as another hex digit.
  t.put(rec::terceros::NOMBRE, "CLINICA \"LA PE\xD1" "A\" Y COMPA\xF1IA DE SERVICIOS MEDICOS");
  put_record(kThirdParties, rec::ARCHIVO_TERCEROS, t.bytes());
  write_records(kCredit, rec::NOTA_CREDITO, {});
  // Written out of key order and mixed with class H, so the list has to sort by key and leave out
  // H000001.
  note(kCredit, "G000002", 700000001, -10000, "3", "GL00000001");
  note(kCredit, "G000001", 700000002, 5, "1");
  note(kCredit, "H000001", 700000001, 100, "2");
  note(kCredit, "G000003", 700000001, 0, "9");
  std::vector<std::string> l = lines(post(kList, {{"datosh", datosh({kSession, kCompany, "\\CONTROL\\", "2", "G"})}}),
                                     kList);
  ASSERT_EQ(l.size(), 6u);
  EXPECT_EQ(l[0], "{\"NOTA\":[");
  // No third party has this NIT, so a fixed text takes the place of the name. Five cents print as
  // .05, with no zero before the point.
  EXPECT_EQ(l[1], element("G000001", "A000041", "0700000002", "NO EXISTE TERCERO", "            .05", "DEVOLUCION", "", ','));
  EXPECT_EQ(l[1].size(), 207u);
  // The stored -100.00 is listed without its sign.
  EXPECT_EQ(l[2], element("G000002", "A000041", "0700000001", "CLINICA  LA PE\xA5" "A  Y COMPA\xA4IA DE SER",
                          "         100.00", "GLOSA", "GL00000001", ','));
  // A zero amount is blank, and so is the type, as 9 has no name.
  EXPECT_EQ(l[3], element("G000003", "A000041", "0700000001", "CLINICA  LA PE\xA5" "A  Y COMPA\xA4IA DE SER", "",
                          "", "", ','));
  // Each note ends with a comma, so a blank element without one follows the last note and keeps
  // the array well formed.
  EXPECT_EQ(l[4], std::string(rtrim(element("", "", "", "", "", "", "", ' '))));
  EXPECT_EQ(l[5], "]}");
  // The debit notes by "A" or "1"; a class no key begins with.
  for (const char* sel : {"1", "A"}) {
    l = lines(post(kList, {{"datosh", datosh({kSession, kCompany, "\\CONTROL\\", sel, "D"})}}), kList);
    ASSERT_EQ(l.size(), 4u) << sel;
    EXPECT_EQ(l[1].substr(0, 21), "{\"LLAVENOTA\":\"D000001");
  }
  // With no notes only the opening, the blank element and the closing are left.
  EXPECT_EQ(lines(post(kList, {{"datosh", datosh({kSession, kCompany, "\\CONTROL\\", "B", "Q"})}}), kList).size(), 3u);
}

TEST_F(CreditNotes, ListErrors) {
  // Selector 0 is refused here, though the note editor takes it for the credit notes.
  for (const char* sel : {"0", "C", " "}) {
    ErrorPage e = error_page(post(kList, {{"datosh", datosh({kSession, kCompany, "\\CONTROL\\", sel, "C"})}}).body);
    EXPECT_EQ(e.statuscode, "35") << sel;
    EXPECT_EQ(e.programa_id, "NOTA CREDITO");
  }
  remove_file(kCredit);
  ErrorPage e = error_page(post(kList, {{"datosh", datosh({kSession, kCompany, "\\CONTROL\\", "2", "C"})}}).body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-NOTACREDITO.DAT");
  EXPECT_EQ(e.programa_id, "NOTA CREDITO");
  remove_file(kThirdParties);
  // The credit file is still missing, so the debit notes are asked for; that leaves the
  // third-party file as the one that fails.
  e = error_page(post(kList, {{"datosh", datosh({kSession, kCompany, "\\CONTROL\\", "1", "D"})}}).body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.programa_id, "TERCEROS");
  // The company record names the third-party file: its failure is answered.
  remove_file(demo::Writer::company("\\CONTROL\\KQ-ARCHUSU.DAT"));
  e = error_page(post(kList, {{"datosh", datosh({kSession, kCompany, "\\CONTROL\\", "1", "D"})}}).body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCHUSU.DAT");
  EXPECT_EQ(e.programa_id, kList);
}

// The session file's failures name its description.
TEST_F(CreditNotes, SessionFileByItsDescription) {
  remove_file(std::string(demo::kWebFolder) + "KQ-SESION.DAT");
  for (const char* id : {kEdit, kList}) {
    // One list-style request serves both programs, since the session fails before the rest of the
    // items count.
    ErrorPage e = error_page(post(id, {{"datosh", datosh({kSession, kCompany, "\\CONTROL\\", "2", "C"})}}).body);
    EXPECT_EQ(e.statuscode, "35") << id;
    // Comparing the pointers is enough, because the loop takes its values from these same two
    // constants.
    EXPECT_EQ(e.datosrecibidos, id == kEdit ? "ARCHIVO-SESION" : "D:/WEB/MAIN-NOVAL/DATOS/KQ-SESION.DAT");
    EXPECT_EQ(e.programa_id, id);
  }
}

}  // namespace
}  // namespace ips::test
