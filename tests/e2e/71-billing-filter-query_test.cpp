// billing-filter-query over HTTP on the demo root: the invoice and date
// checks, the filtered query over vouchers and authorizations with the
// receipts of the journal (completed, deleted for another operator, added
// for a voucher the query left out), its objects compared value by value,
// the line switches as a table, the routine's failure and the work file
// removed at the end.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "records/archivo-lotes.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-restriccion.h"
#include "records/archivo-terceros.h"
#include "records/archivo-unid-serv.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/movimiento-diario.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace fs = rec::factura_servicios;

const std::string kP1 = "000000070100001";
std::string company(std::string_view relative) { return demo::Writer::company(relative); }
// Expected JSON values are fixed-width, so the tests spell out their padding with this; a count
// that is off by one fails the comparison.
std::string b(size_t n) { return std::string(n, ' '); }

// Sets only the fields that the tests' vouchers have in common; amounts, copay, unit and the
// re-invoice flag stay as initialize() leaves them until the caller sets them. The result stays a
// Record, not bytes, so that SetUp can go on filling it.
Record voucher(std::string_view key, std::string_view date, std::string_view invoice, long long nit,
               std::string_view patient, std::string_view creator = "ADMI") {
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(fs::LLAVE, key);
  v.put(fs::FECHA, date);
  v.put(fs::FACTURA, invoice);
  v.set(fs::NIT, nit);
  v.put(fs::ID_HISTORIA, patient);
  v.put(fs::OPER_ELAB, creator);
  return v;
}

// Builds one receipt of the journal. doc7 is the voucher key without its first two digits, so
// "4000001" points at "014000001"; the date has six digits, yymmdd, where vouchers use eight.
// Receipts are given as negative cents: -260000 is stored as -2600.00 and answered as 2600. The
// mark decides whether the entry belongs to a voucher (blank) or to an authorization ("D").
std::string entry(std::string_view doc7, std::string_view date, std::string_view lot, std::string_view number,
                  long long cents, std::string_view op, std::string_view mark = " ") {
  Record e(rec::MOVIMIENTO_DIARIO);
  e.initialize();
  e.put(0, 11, "13050500000");
  e.put(21, 7, doc7);
  e.put(28, 6, date);
  e.put(34, 2, lot);
  e.put(36, 7, number);
  e.set(rec::movimiento_diario::VALOR, Decimal(cents, 2));
  e.put(176, 1, mark);
  e.put(2197, 4, op);
  e.put(539, 2, "  ");  // no branch of its own: the lot's
  return std::string(e.bytes());
}

// Each test starts from the files SetUp writes and may then replace or remove some of them.
// Requests go through ask(), the item list comes from filter(), and rows() and keys() turn the
// answer into something that can be compared.
class FilterQuery : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    const std::string usu = company("\\CONTROL\\KQ-ARCHUSU.DAT");
    Record c(rec::ARCHIVO_USUARIOS);
    // The demo's own company record is read and put back with two fields changed, so that its
    // other fields keep their values.
    c.assign(records_of(usu, rec::ARCHIVO_USUARIOS).at(0));
    c.put(rec::usuarios::TIPO_EMPRESA, "1");
    c.put(rec::usuarios::SUCURSAL, "01");
    put_record(usu, rec::ARCHIVO_USUARIOS, c.bytes());

    // The first third party is the payer of most vouchers; the second is the person behind
    // operator ADMI. NIT 800333444 of voucher 2 is left out on purpose, to test the answer for a
    // third party not on file.
    for (auto [nit, name, city] : {std::tuple{"0800111222", "PROVEEDOR UNO", "05001"},
                                   std::tuple{"0800999888", "ADMINISTRADOR DEL SISTEMA", "11001"}}) {
      Record t(rec::ARCHIVO_TERCEROS);
      t.initialize();
      t.put(rec::terceros::NIT, nit);
      t.put(rec::terceros::NOMBRE, name);
      t.put(rec::terceros::CIUDAD, city);
      put_record(company(rec::ARCHIVO_TERCEROS.default_name), rec::ARCHIVO_TERCEROS, t.bytes());
    }
    // Links the operator code to a third party: ADMI leads to 0800999888, whose name and city are
    // answered as DECRIPOPER_CREO and CIUDOPER_CREO.
    Record r(rec::ARCHIVO_RESTRICCION);
    r.initialize();
    r.put(rec::restriccion::OPERADOR, "ADMI");
    r.put(rec::restriccion::IDENTIFICACION, "0800999888");
    put_record(demo::Writer::data(rec::ARCHIVO_RESTRICCION.default_name), rec::ARCHIVO_RESTRICCION, r.bytes());
    Record p(rec::ARCHIVO_PACIENTES);
    p.initialize();
    p.put(rec::pacientes::COD, kP1);
    p.put(rec::pacientes::_1ER_APEL, "RODRIGUEZ");
    p.put(rec::pacientes::_1ER_NOM, "ANA");
    p.put(rec::pacientes::EPS, "EPS001");
    p.put(rec::pacientes::ESTRATO, "2");
    // The codes are answered as words: "1" here as COTIZANTE, and "S" in TIPO as SUBSIDIADO.
    p.put(rec::pacientes::TIPO_AFIL, "1");
    p.put(rec::pacientes::TIPO, "S");
    put_record(company(rec::ARCHIVO_PACIENTES.default_name), rec::ARCHIVO_PACIENTES, p.bytes());
    Record u(rec::ARCHIVO_UNID_SERV);
    u.initialize();
    u.put(rec::unid_serv::CODIGO, "01");
    u.put(rec::unid_serv::DESCRIP, "URGENCIAS");
    write_records(company(rec::ARCHIVO_UNID_SERV.default_name), rec::ARCHIVO_UNID_SERV, {std::string(u.bytes())});
    // Lot 1R is the only one on file. The journal entry on lot 1X therefore has no lot record to
    // rest on.
    Record l(rec::ARCHIVO_LOTES);
    l.initialize();
    l.put(rec::lotes::LOTE, "1R");
    l.put(rec::lotes::CODIGO, "01");
    write_records(company("\\CONTROL\\KQ-ARCHLOTE.DAT"), rec::ARCHIVO_LOTES, {std::string(l.bytes())});

    // The voucher value is worked out from several fields: 1000.50 + 2000.25 + 100.00 of IVA -
    // 500.75 of discount = 2600.00. Its receipt is for the same 2600.00, so nothing is left in
    // NETO.
    Record b1 = voucher("014000001", "20240305", "E000001", 800111222, kP1);
    b1.set(fs::VLR(1), Decimal(100050, 2));
    b1.set(fs::VLR(2), Decimal(200025, 2));
    b1.set(fs::VLR_IVA, Decimal(10000, 2));
    b1.set(fs::VALOR_DES, Decimal(50075, 2));
    b1.put(fs::TIPO_COPAGO, "1");
    b1.set(fs::COPAGO_ESTIM, 999LL);  // the "E" invoice takes the voucher value instead
    b1.put(fs::OPER_CORREC, "JUAN");
    b1.put(fs::FECHA_CORREC, "20240306");
    b1.put(fs::DETALLE, "OBSERVACION DEL COMPROBANTE");
    b1.put(fs::NRO_AUTOR_ELAB, "AUT123456789");
    b1.put(fs::ART(1), "890201000000     ");
    b1.put(fs::UNSERV, "01");
    // Neither the patient, the third party nor unit 99 is on file, which brings out the
    // replacement texts. The negative value with cents, -1234.56, shows where the sign goes and
    // that the cents are cut, not rounded.
    Record b2 = voucher("014000002", "20240310", "A000002", 800333444, "000000070100999");
    b2.set(fs::VLR(1), Decimal(-123456, 2));
    b2.set(fs::COPAGO_ESTIM, 5000LL);
    b2.put(fs::TIPO_COPAGO, "2");
    b2.put(fs::UNSERV, "99");
    Record b3 = voucher("014000003", "20240315", "A000003", 800111222, kP1);
    // The mark that makes the query pass over voucher 3; only its receipt of 240316 brings it into
    // the answer.
    b3.set(fs::REFACTURA, 1LL);
    // The only voucher by another creator, so a filter on operator ADMI must drop this one alone.
    Record b4 = voucher("014000004", "20240320", "A000004", 800111222, kP1, "OTRO");
    // Dated after March. Its receipt of 240320 lies inside the default period, yet the voucher
    // must stay out: a receipt does not bring in a voucher whose own date is outside.
    Record b5 = voucher("014000005", "20240410", "A000005", 800111222, kP1);
    write_records(company("\\CONTROL\\KQ-FACSA.DAT"), rec::FACTURA_SERVICIOS,
                  {std::string(b1.bytes()), std::string(b2.bytes()), std::string(b3.bytes()), std::string(b4.bytes()),
                   std::string(b5.bytes())});
    // Has the same key as voucher 1 but lives in the authorization file, so a key alone does not
    // identify a row and an entry's mark has to choose between the two.
    Record a1 = voucher("014000001", "20240306", "E000009", 800111222, kP1);
    write_records(company("\\CONTROL\\KQ-FACEX.DAT"), rec::FACTURA_SERVICIOS, {std::string(a1.bytes())});
    // Vouchers 1 and 2 are completed by their receipts, and voucher 3 is added by its own. The
    // CAJ2 entry serves the filter on the receipt's operator. Voucher 4 gets no receipt data in
    // March: one entry is on the unknown lot 1X, the other is dated in April.
    write_records(company("\\CONTROL\\KQ-ARCHMOV.DAT"), rec::MOVIMIENTO_DIARIO,
                  {entry("4000001", "240312", "1R", "0000777", -260000, "CAJA"),
                   entry("4000002", "240315", "1R", "0000778", -200000, "CAJ2"),
                   entry("4000003", "240316", "1R", "0000779", -10000, "CAJA"),
                   entry("4000005", "240320", "1R", "0000780", -10000, "CAJA"),
                   entry("4000004", "240320", "1X", "0000781", -10000, "CAJA"),
                   entry("4000004", "240401", "1R", "0000782", -10000, "CAJA")});
  }

  // The session block goes first and the caller's fields follow in their order. With no fields the
  // request still carries a session, which lets the checks reach the missing-filter answer.
  static Response ask(const Fields& fields) {
    Fields f{{"datosh", datosh({kSession, kCompany, "\\CONTROL\\"})}};
    for (const auto& x : fields) f.push_back(x);
    return post("billing-filter-query", f);
  }
  using Changes = std::map<int, std::string>;
  // Joins the 14 filter items with "|"; changes are keyed by item number from 1, so {12, "S"} sets
  // items[11]. Keys must be 1 to 14, as the index is used unchecked. Item 1 must not be empty,
  // because the bar is written only once the text has content and the later items would move up
  // one place. By default the filter covers March 2024, with authorizations on (item 10).
  static std::string filter(const Changes& changes = {}) {
    std::vector<std::string> items{"99", "*", "**", "*", "20240301", "20240331", "****", "****", " ", "S", " ", " ", " ",
                                   "ADMI"};
    for (const auto& [k, v] : changes) items[static_cast<size_t>(k - 1)] = v;
    std::string s;
    for (const std::string& i : items) s += (s.empty() ? "" : "|") + i;
    return s;
  }
  // Joins the filled lines into one text and converts it from Latin-1, since the JSON parser takes
  // UTF-8. Parsing without exceptions makes a broken answer a test failure that shows the body.
  // The list ends with a closing object whose COMPROBANTE is nine blanks; it is checked and left
  // out of the result.
  static json rows(const Response& r) {
    std::string text;
    for (const std::string& l : filled_lines_of(r.body)) text += l;
    json j = json::parse(latin1_to_utf8(text), nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << r.body;
    if (j.is_discarded()) return json::array();
    json out = json::array();
    const json& all = j["CONSULTA"];
    for (size_t i = 0; i + 1 < all.size(); ++i) out.push_back(all[i]);
    EXPECT_EQ(all.back()["COMPROBANTE"], b(9));
    return out;
  }
  // Adds TIPO_FAC to the key because a voucher and an authorization can share one. The order is
  // that of the answer, so comparisons check the sequence too.
  static std::vector<std::string> keys(const Response& r) {
    std::vector<std::string> out;
    for (const json& o : rows(r)) out.push_back(o["COMPROBANTE"].get<std::string>() + o["TIPO_FAC"].get<std::string>());
    return out;
  }
};

// Step 1 looks up an invoice and step 2 a start date. The date passes if a voucher exists on or
// after it: 20240401 finds the one of 20240410, while 20240411 finds none and gives "08". "1|x"
// shows that only the part before the bar selects the step. Any other step, or none, goes on to
// the filter, which is missing here.
TEST_F(FilterQuery, InvoiceAndDateChecks) {
  struct Case {
    Fields fields;
    std::string code, text;  // empty code: "PROCESO TERMINADO"
  };
  const Case cases[] = {
      {{{"paso", "1"}, {"factura", "A000002"}}, "", ""},
      {{{"paso", "1|x"}, {"factura", "A000099"}}, "KQ-1", "08"},
      {{{"paso", "1"}}, "KQ-1", "FALTA DEFINIR FACTURA"},
      {{{"paso", "2"}, {"fecha", "20240401"}}, "", ""},
      {{{"paso", "2"}, {"fecha", "20240411"}}, "KQ-1", "08"},
      {{{"paso", "2"}}, "KQ-1", "FALTA DEFINIR FACTURA"},
      {{{"paso", "3"}}, "KQ-1", "DATOS DEL FILTRADO NO DEFINIDOS"},
      {{}, "KQ-1", "DATOS DEL FILTRADO NO DEFINIDOS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields.empty() ? std::string("no paso") : c.fields[0].second);
    Response r = ask(c.fields);
    if (c.code.empty()) {
      ASSERT_EQ(r.status, 200) << r.body;
      EXPECT_EQ(filled_lines_of(r.body), std::vector<std::string>{"\"PROCESO TERMINADO\""});
    } else {
      expect_error_page(r, c.code, c.text, "billing-filter-query");
    }
  }
}

// Vouchers come first in key order, then authorizations. Voucher 3 stands in its key's place
// although a receipt added it, and voucher 5 is absent.
TEST_F(FilterQuery, VouchersAuthorizationsAndReceipts) {
  Response r = ask({{"filtrado", filter()}});
  ASSERT_EQ(r.status, 200) << r.body;
  const json o = rows(r);
  ASSERT_EQ(o.size(), 5u) << r.body;
  EXPECT_EQ(keys(r), (std::vector<std::string>{"014000001   FACTUR   ", "014000002   FACTUR   ",
                                               "014000003   FACTUR   ", "014000004   FACTUR   ",
                                               "014000001   AUTORI   "}));
  const json& b1 = o[0];
  EXPECT_EQ(b1["FACTURA"], "E000001");
  EXPECT_EQ(b1["FECHA_COMPROBANTE"], "20240305");
  // Fifty characters: 5 blanks, the name in 30, then 15 blanks. The patient's name further down
  // fills the same 30.
  EXPECT_EQ(b1["DESCRIP_FACT"], b(5) + "PROVEEDOR UNO" + b(17) + b(15));
  EXPECT_EQ(b1["ID_PACIENTE"], kP1);
  EXPECT_EQ(b1["TIPO_AFILIACION_PACI"], "COTIZANTE" + b(6));
  EXPECT_EQ(b1["ESTRATO_PACIENTE"], "2");
  EXPECT_EQ(b1["TIPO_PACIENTE"], "SUBSIDIADO  ");
  EXPECT_EQ(b1["TIPO_COPAGO"], "CO-PAGO" + b(6));
  EXPECT_EQ(b1["OPERADOR_CREO"], "ADMI");
  EXPECT_EQ(b1["DECRIPOPER_CREO"], "ADMINISTRADOR DEL SISTEMA" + b(20));
  EXPECT_EQ(b1["CIUDOPER_CREO"], "11001" + b(40));
  EXPECT_EQ(b1["OPERADOR_MOD"], "JUAN");
  // Despite its name this field takes the correction date, 20240306, and not the voucher's own
  // 20240305.
  EXPECT_EQ(b1["FECHA_ELAB"], "20240306");
  EXPECT_EQ(b1["OPERADOR_REC"], "CAJA");
  EXPECT_EQ(b1["FECHA_REC"], " 240312  ");
  EXPECT_EQ(b1["LOTE_REC"], "1R" + b(6));
  EXPECT_EQ(b1["NRO_REC"], "0000777 ");
  EXPECT_EQ(b1["EPS_PACIENTE"], "EPS001");
  EXPECT_EQ(b1["VALOR_COMPROBANTE"], b(8) + "2600.00 ");
  // The estimated copay of 999 is ignored for this "E" invoice.
  EXPECT_EQ(b1["COPAGO_COMPROBANTE"], b(8) + "2600.00 ");
  // Whole units, zero-filled to 11 digits and without the sign of the journal amount.
  EXPECT_EQ(b1["VALOR_REC"], "00000002600" + b(5));
  // A net of zero is answered as blanks, not as 0.00.
  EXPECT_EQ(b1["NETO"], b(16));
  // Text longer than its field is cut: the note and the authorization number to 9 characters, the
  // article to 15.
  EXPECT_EQ(b1["OBSERV"], "OBSERVACI");
  EXPECT_EQ(b1["AUTORIZACION"], "AUT123456");
  EXPECT_EQ(b1["ARTICULO"], "890201000000   ");
  EXPECT_EQ(b1["UNIDAD_SERVICIO"], "URGENCIAS" + b(26));
  // Patient and third party not on file; a unit not on file.
  const json& b2 = o[1];
  EXPECT_EQ(b2["DESCRIP_FACT"], b(5) + "0800333444" + b(20) + b(15));
  EXPECT_EQ(b2["TIPO_AFILIACION_PACI"], "SIN DETERMINAR ");
  EXPECT_EQ(b2["TIPO_PACIENTE"], "SIN DETERMIN");
  EXPECT_EQ(b2["VALOR_COMPROBANTE"], "-" + b(7) + "1234.00 ");
  EXPECT_EQ(b2["COPAGO_COMPROBANTE"], b(8) + "5000.00 ");
  // Copay less receipt: 5000.00 - 2000.00.
  EXPECT_EQ(b2["NETO"], b(8) + "3000.00 ");
  EXPECT_EQ(b2["UNIDAD_SERVICIO"], "NO EXISTE" + b(26));
  // A re-invoiced voucher the query leaves out, added by its receipt with
  // empty operator fields.
  const json& b3 = o[2];
  EXPECT_EQ(b3["DECRIPOPER_CREO"], b(45));
  EXPECT_EQ(b3["CIUDOPER_CREO"], "00000" + b(40));
  EXPECT_EQ(b3["NRO_REC"], "0000779 ");
  // No unit was set on this voucher; a blank code is answered like an unknown one.
  EXPECT_EQ(b3["UNIDAD_SERVICIO"], "NO EXISTE" + b(26));
  // The patient's name in place of the third party's.
  const json p = rows(ask({{"filtrado", filter({{12, "S"}})}}));
  ASSERT_FALSE(p.empty());
  EXPECT_EQ(p[0]["DESCRIP_FACT"], b(5) + "RODRIGUEZ" + b(6) + " " + "ANA" + b(7) + b(4) + b(15));

  // The work file is the request's own and gone at the end.
  for (const auto& e : std::filesystem::directory_iterator(local("C:\\ZELTRIO\\TEMP\\")))
    EXPECT_FALSE(e.path().filename().string().ends_with(".TMP")) << e.path();
}

// Item 8 drops voucher 2, whose receipt is by CAJ2, but keeps 4, which has no counted receipt.
// Item 13 drops voucher 1, paid in full, and 4, with neither copay nor counted receipt; 2 and 3
// have a difference left. Item 11 keeps the two vouchers with a copay. Invoice "A000000" takes the
// whole A series and "A000002" just one, and there the receipts of other invoices add nothing.
TEST_F(FilterQuery, FiltersAndSwitchesAsATable) {
  struct Case {
    // Replaces items of the default filter; the rows that blank item 10 leave the authorizations
    // out to keep the lists short.
    Changes changes;
    std::vector<std::string> keys;
  };
  const std::string f = "   FACTUR   ", a = "   AUTORI   ";
  const Case cases[] = {
      {{{10, " "}}, {"014000001" + f, "014000002" + f, "014000003" + f, "014000004" + f}},
      {{{8, "CAJA"}, {10, " "}}, {"014000001" + f, "014000003" + f, "014000004" + f}},
      {{{7, "ADMI"}, {10, " "}}, {"014000001" + f, "014000002" + f, "014000003" + f}},
      {{{13, "S"}}, {"014000002" + f, "014000003" + f}},
      {{{11, "S"}}, {"014000001" + f, "014000002" + f}},
      {{{4, "A000000"}, {10, " "}}, {"014000002" + f, "014000003" + f, "014000004" + f}},
      {{{4, "A000002"}, {10, " "}}, {"014000002" + f}},
      // The receipts routine does not narrow by entity: the vouchers of the
      // period with a receipt join the one asked for.
      {{{1, "800333444"}, {10, " "}}, {"014000001" + f, "014000002" + f, "014000003" + f}},
      {{{5, "20240306"}, {6, "20240312"}}, {"014000002" + f, "014000001" + a}},
  };
  for (const Case& c : cases) {
    std::string trace;
    for (const auto& [k, v] : c.changes) trace += "item " + std::to_string(k) + " = '" + v + "' ";
    SCOPED_TRACE(trace);
    EXPECT_EQ(keys(ask({{"filtrado", filter(c.changes)}})), c.keys);
  }
  // A period start after every voucher: "08".
  expect_error_page(ask({{"filtrado", filter({{5, "20250101"}, {6, "20250131"}})}}), "KQ-1", "08",
                    "billing-filter-query");
}

TEST_F(FilterQuery, ReceiptsOfAuthorizations) {
  // An entry marked "D" belongs to the authorization of its key: it completes
  // the authorization's record, not the voucher's.
  write_records(company("\\CONTROL\\KQ-ARCHMOV.DAT"), rec::MOVIMIENTO_DIARIO,
                {entry("4000001", "240312", "1R", "0000790", -70000, "CAJA", "D")});
  // The rewritten journal has no entry for voucher 3, so nothing adds it: vouchers 1, 2 and 4 and
  // the authorization make four rows.
  const json o = rows(ask({{"filtrado", filter()}}));
  ASSERT_EQ(o.size(), 4u);
  EXPECT_EQ(o[0]["NRO_REC"], "        ") << "the voucher keeps its own receipt reference";
  EXPECT_EQ(o[3]["TIPO_FAC"], "   AUTORI   ");
  EXPECT_EQ(o[3]["NRO_REC"], "0000790 ");
  EXPECT_EQ(o[3]["VALOR_REC"], "00000000700" + b(5));
  // Without the authorization file the entry is passed over.
  remove_file(company("\\CONTROL\\KQ-FACEX.DAT"));
  const json v = rows(ask({{"filtrado", filter()}}));
  ASSERT_EQ(v.size(), 3u);
  for (const json& row : v) EXPECT_EQ(row["NRO_REC"], "        ");
}

// A missing journal ends the request with the routine's own error, and the path expected in it
// stops in the middle of the file name.
TEST_F(FilterQuery, RoutineFailureIsAnswered) {
  remove_file(company("\\CONTROL\\KQ-ARCHMOV.DAT"));
  Response r = ask({{"filtrado", filter()}});
  expect_error_page(r, "KQ-2", "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARC");
  // Without the authorization file the vouchers alone are answered.
  write_records(company("\\CONTROL\\KQ-ARCHMOV.DAT"), rec::MOVIMIENTO_DIARIO, {});
  // The journal is now present but empty, which is no error, unlike a missing one.
  remove_file(company("\\CONTROL\\KQ-FACEX.DAT"));
  Response v = ask({{"filtrado", filter()}});
  ASSERT_EQ(v.status, 200) << v.body;
  // Vouchers 1, 2 and 4; number 3 needs a receipt to appear.
  EXPECT_EQ(rows(v).size(), 3u);
  EXPECT_FALSE(files::file_exists(company("\\CONTROL\\KQ-FACEX.DAT"))) << "no authorization file is made";
}

}  // namespace
}  // namespace ips::test
