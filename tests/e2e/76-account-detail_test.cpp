// account-number-detail over HTTP on the demo root: one account in full
// with what its codes name in the masters, the patient's latest triage, the
// three amounts, the value, payment and code tables, the line rule
// (backslashes, NUL bytes, KQ-LETTER) and the not-found answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/archivo-ciudad.h"
#include "records/archivo-cod-ips.h"
#include "records/archivo-costo.h"
#include "records/archivo-division.h"
#include "records/archivo-entidades.h"
#include "records/archivo-estados.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-serv-hosp.h"
#include "records/archivo-sucur.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/archivo-triage.h"
#include "records/archivo-zonas.h"
#include "tests/e2e/invoice_header_queries_support.h"

namespace ips::test {
namespace {
using nlohmann::json;
using namespace queries;

// Patients are reached by a literal path, payers by the default name of their layout; lay_account
// writes one patient through the first and two records through the second.
const std::string kPatientFile = demo::Writer::company("\\CONTROL\\KQ-PACIE.DAT");
const std::string kPayerFile = demo::Writer::company(rec::ARCHIVO_TERCEROS.default_name);

// Starts from an initialized record, so that a field the callback leaves alone holds its layout's
// initial value instead of stray bytes, and then stores the record in the given file. Tests can
// therefore name just the fields they assert on.
template <class Fill>
void put(const std::string& file, const Layout& layout, Fill fill) {
  Record r(layout);
  r.initialize();
  fill(r);
  put_record(file, layout, r.bytes());
}
// The masters are split between two roots, and each put in lay_account has to pick the root where
// the endpoint looks. A master laid under the other one would read as missing and change the
// answer.
std::string company(const Layout& l) { return demo::Writer::company(l.default_name); }
std::string data(const Layout& l) { return demo::Writer::data(l.default_name); }

// The masters of account A000050 and the account itself.
void lay_account() {
  // The keys laid from here on are the codes that detailed_account stores: agreement 07, cost
  // centre C777, division D1 and so on. Change a code in both places, or its name drops out of the
  // answer.
  put(company(rec::ARCHIVO_TARIFAS), rec::ARCHIVO_TARIFAS, [](Record& r) {
    r.put(rec::tarifas::COD, "07");
    r.put(rec::tarifas::DESCRIP, "CONVENIO SIETE");
    r.put(rec::tarifas::ACUERDO, "S");
  });
  // Keyed 04 although the account stores 0D: the name is found only after the letter has been
  // turned into its digit.
  put(data(rec::ARCHIVO_SERV_HOSP), rec::ARCHIVO_SERV_HOSP, [](Record& r) {
    r.put(rec::serv_hosp::CODIGO, "04");
    r.put(rec::serv_hosp::NOMBRE, "HOSPITALIZACION");
  });
  put(company(rec::ARCHIVO_COSTO), rec::ARCHIVO_COSTO, [](Record& r) {
    r.put(rec::costo::CODIGO, "C777");
    r.put(rec::costo::NOMBRE, "URGENCIAS");
  });
  put(company(rec::ARCHIVO_DIVISION), rec::ARCHIVO_DIVISION, [](Record& r) {
    r.put(rec::division::CODIGO, "D1");
    r.put(rec::division::DESCRIPCION, "DIVISION UNO");
  });
  // The backslash and the byte 90 test the cleaning of a master's text: the answer shows a slash
  // and the Latin-1 byte C9 in their places.
  put(data(rec::ARCHIVO_COD_IPS), rec::ARCHIVO_COD_IPS, [](Record& r) {
    r.put(rec::cod_ips::COD, "110010001001");
    r.put(rec::cod_ips::DESCRIP, "HOSPITAL \\ SAN \x90NRIQUE");
  });
  // Three cities, one each for the account (11001), the payer (05001) and the patient (76001), so
  // that a name taken from the wrong record shows up in the comparison.
  for (auto [code, name] : {std::pair{"11001", "BOGOTA"}, {"05001", "MEDELLIN"}, {"76001", "CALI"}})
    put(data(rec::ARCHIVO_CIUDAD), rec::ARCHIVO_CIUDAD, [&](Record& r) {
      r.put(rec::ciudad::CODIGO, code);
      r.put(rec::ciudad::NOMBRE, name);
    });
  put(kPayerFile, rec::ARCHIVO_TERCEROS, [](Record& r) {
    r.set(rec::terceros::NIT, 800555111LL);
    r.put(rec::terceros::NOMBRE, "EPS DEL PAGADOR");
    // Longer than the 20 characters of DIRECC_TER, so the answer has to cut it to "CALLE 1 # 2-3
    // OFICIN".
    r.put(rec::terceros::DIRECCION, "CALLE 1 # 2-3 OFICINA 501 TORRE NORTE");
    r.put(rec::terceros::DV, "7");
    r.put(rec::terceros::ZONA, "02");
    r.put(rec::terceros::TELEFONO, "6015551234");
    r.put(rec::terceros::CIUDAD, "05001");
  });
  // The authorizing person is looked up by number in the same file as the payer, so this second
  // record supplies DESCRIP_AUT.
  put(kPayerFile, rec::ARCHIVO_TERCEROS, [](Record& r) {
    r.set(rec::terceros::NIT, 52111222LL);
    r.put(rec::terceros::NOMBRE, "AUDITORA AUTORIZANTE");
  });
  put(kPatientFile, rec::ARCHIVO_PACIENTES, [](Record& r) {
    r.put(rec::pacientes::COD, "1099888777");
    r.put(rec::pacientes::TIPO_ID, "CC");
    // The name parts sit in fixed columns of 15, 15 and 12 characters. MARIA starts at offset 42,
    // beyond the 40 characters of PACIENTE_NUM, which is why the expected name ends with ANA.
    r.put(rec::pacientes::NOMBRE, "LOPEZ          RUIZ           ANA         MARIA       ");
    r.put(rec::pacientes::NACIM, "19900215");
    r.put(rec::pacientes::SEXO, "F");
    r.put(rec::pacientes::CIUDAD, "76001");
    r.put(rec::pacientes::EPS, "EPS001");
    r.put(rec::pacientes::NRO_AFIL, "AF-1");
    r.put(rec::pacientes::DIRECC, "CARRERA 5");
  });
  // The key is date and time followed by the patient. The latest entry is laid in the middle, so
  // that picking the first or the last one written gives T000001 or T000002 instead of the
  // expected T000003.
  const std::vector<std::pair<std::string, std::string>> triages{
      {"202401010800", "T000001"}, {"202403011000", "T000003"}, {"202402010900", "T000002"}};
  for (const auto& [when, account] : triages)
    put(kTriage, rec::ARCHIVO_TRIAGE, [&](Record& r) {
      r.put(rec::triage::KEY, when + "1099888777");
      r.put(rec::triage::ACCOUNT_KEY, account);
    });
  // Later than every entry above but for a patient whose number differs in the last digit. A
  // search that takes the newest triage without comparing the whole patient number would answer
  // OTHER01.
  put(kTriage, rec::ARCHIVO_TRIAGE, [](Record& r) {
    r.put(rec::triage::KEY, "2025010108001099888778");
    r.put(rec::triage::ACCOUNT_KEY, "OTHER01");
  });
  put(company(rec::ARCHIVO_SUCUR), rec::ARCHIVO_SUCUR, [](Record& r) {
    r.put(rec::sucur::SUCURSAL, "03");
    r.put(rec::sucur::DESCSUC, "SEDE NORTE");
  });
  put(company(rec::ARCHIVO_ESTADOS), rec::ARCHIVO_ESTADOS, [](Record& r) {
    r.put(rec::estados::ID, "05");
    r.put(rec::estados::DESCRIPCION, "RADICADA");
  });
  put(company(rec::ARCHIVO_ZONAS), rec::ARCHIVO_ZONAS, [](Record& r) {
    // The payer holds zone 02 while the zone master is keyed 102, so the lookup needs the leading
    // 1 as well as the payer's two digits.
    r.put(rec::zonas::LLAVE, "102");
    r.put(rec::zonas::DESCRIP, "ZONA ANTIOQUIA");
  });
  put(data(rec::ARCHIVO_ENTIDADES), rec::ARCHIVO_ENTIDADES, [](Record& r) {
    r.put(rec::entidades::CODIGO, "EPS001");
    r.put(rec::entidades::NOMBRE, "EPS SALUD TOTAL");
  });
}

// Builds the account that the tests start from. Its codes point at the records of lay_account, and
// its texts and amounts carry the awkward cases: quotes, line ends, NUL bytes, letters standing
// for digits, negative values and table entries outside the sums.
Record detailed_account() {
  Record h = account({.key = "A000050", .patient = "1099888777", .payer = 800555111});
  h.put(n::SUCUR_NUM, "03");
  h.put(n::CONVENIO_NUM, "07");
  h.put(n::COSTO_NUM, "C777");
  h.put(n::DIVISION_NUM, "D1");
  h.put(n::SERVIC_NUM, "0D");  // "D" is 4 by the digit rule
  h.put(n::ORIGREMIT_NUM, "110010001001");
  h.put(n::CIUDAD_NUM, "11001");
  h.set(n::FUNCAUTO_NUM, 52111222LL);
  // By the same digit rule E is 5. ESTCOB_NUM is answered as 05, whereas SERVIC_NUM keeps its
  // stored 0D and uses the digit just for the lookup.
  h.put(n::ESTCOB_NUM, "0E");
  h.put(n::OBSERV_NUM, "LINEA \"UNO\"\r\nDOS \\ TRES");
  h.put(n::RADIC_NUM, "12\r4A");
  // The sign is lost in the answer, which shows 1234; VLRLEV_NUM below likewise comes out as
  // 1234.50.
  h.set(n::GLOSADISC_NUM, -1234LL);
  h.set(n::PORCENTCOP_NUM, Decimal(50, 2));
  h.set(n::VLRLEV_NUM, Decimal(-123450, 2));
  // The explicit length keeps the text after the embedded NUL, where the constructor would
  // otherwise stop. Both that NUL and the literal's closing one, the 25th byte, must come out as
  // blanks.
  h.put(n::DESCRIP_NUM, std::string("DESCRIPCION CON \0NUL Y \xA4", 25));
  h.put(n::CODIC1_NUM(1), "CODIGO \xA0 UNO");
  h.put(n::CODIC2_NUM(1), "SEGUNDO");
  h.put(n::SECU_ABON(2), "SEC\\2");
  // Total: 1000.75 - 5.00 - 100 of copay = 895.75, answered without its cents as 895.00. Balance:
  // 1000.75 - 200.00 paid - 100 = 700.75, cents kept.
  h.set(n::VLR_FACT(1), Decimal(100075, 2));  // 1000.75
  h.set(n::VLR_FACT(5), Decimal(-500, 2));    // -5: in the total, not in the balance
  h.set(n::VLR_FACT(11), Decimal(999999, 2));  // in no amount
  h.set(n::VLR_ABON(1), Decimal(-20000, 2));
  // Payment entry 11 is outside the sum, so the paid amount stays at 200.00 and does not move by
  // 7.77.
  h.set(n::VLR_ABON(11), Decimal(777, 2));
  h.set(n::COPAGOS_NUM, 100LL);
  return h;
}

// Gives the tests one way to ask for an account and one way to read the single object of the
// answer.
class AccountDetail : public ListingDemoTest {
 protected:
  static Response ask(std::string_view key, std::string_view mode = "") {
    return call("account-number-detail", datosh({kSession, kCompany, "\\CONTROL\\", key, mode}));
  }
  // The answer's text is Latin-1, which the JSON parser would reject for bytes such as F1, so it
  // is converted to UTF-8 first. Expected texts with such bytes need the same conversion.
  static json object(const Response& r) {
    json j = json::parse(latin1_to_utf8(list_json(r)));
    EXPECT_EQ(j["NUMER19"].size(), 1u);
    return j["NUMER19"][0];
  }
};

TEST_F(AccountDetail, AnAccountInFullWithItsCodesNamed) {
  lay_account();
  lay_records({detailed_account()});
  Response r = ask("A000050");
  std::vector<std::string> lines = list_lines(r, "account-number-detail");
  // Fatal on purpose, because the checks below index fixed lines. Of the 240 lines, 224 are table
  // rows: 21 + 51 + 151 + 1.
  ASSERT_EQ(lines.size(), 240u);
  EXPECT_EQ(rtrim(lines[0]), "{\"NUMER19\":[");
  // Trimmed lengths of the six lines of single values that follow the opening. Any change in a
  // field's width or in the spacing between names moves one of them, even where the parsed JSON
  // stays equal.
  const size_t widths[] = {1009, 971, 1013, 725, 996, 380};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(rtrim(lines[1 + i]).size(), widths[i]) << "line " << i + 2;
  }
  EXPECT_EQ(rtrim(lines.back()), "}]}");

  json o = object(r);
  struct Value {
    const char* key;
    std::string value;
  } values[] = {
      {"LLAVE_NUM", "A000050"},
      {"NIT_NUM", "0800555111"},
      {"DESCRIP_NUM", fit("DESCRIPCION CON  NUL Y \xF1", 40)},
      {"PACIENTE_NUM", fit("LOPEZ          RUIZ           ANA", 40)},
      {"NACIPACI_NUM", "19900215"},
      {"NAC_PACI", "19900215"},
      {"OBSERV_NUM", fit("LINEA  UNO   DOS / TRES", 240)},
      {"RADIC_NUM", "12 41"},
      {"ESTCOB_NUM", "05"},
      {"SERVIC_NUM", "0D  "},
      {"CIUDAD_TER", fit("MEDELLIN", 20)},
      {"GLOSADISC_NUM", "     1234"},
      {"PORCENTCOP_NUM", "  .50"},
      {"VLRLEV_NUM", "        1234.50"},
      {"COPAGOS_NUM", "000000100"},
      {"ZONA_TER", "02"},
      {"DESCRIP_TAR", fit("CONVENIO SIETE", 25)},
      {"ACUERDO260", "S"},
      {"FACT_TRIA", "T000003"},
      {"NOMBRE_IPS", fit("HOSPITAL / SAN \xC9NRIQUE", 80)},
      {"DESCRIP_CIUD", fit("BOGOTA", 20)},
      {"DESCRIP_AUT", fit("AUDITORA AUTORIZANTE", 50)},
      {"DESCRIP_COST", fit("URGENCIAS", 20)},
      {"DESCRIP_DIV", fit("DIVISION UNO", 20)},
      {"DESCRIP_HOSP", fit("HOSPITALIZACION", 25)},
      {"TOTAL_NUM", "         895.00"},
      {"VLRTOTALABON", "         200.00-"},
      {"DESCRIP_SUC", fit("SEDE NORTE", 20)},
      {"DESCRIP_EST", fit("RADICADA", 20)},
      {"DIRECC_TER", fit("CALLE 1 # 2-3 OFICIN", 20)},
      {"TEL_TER", fit("6015551234", 12)},
      {"DV_TER", "7"},
      {"DESCRIP_ZONA", fit("ZONA ANTIOQUIA", 20)},
      {"CIUDAD_PACI", fit("CALI", 20)},
      {"TIPOID_PACI", "CC "},
      {"NROAFIL_PACI", fit("AF-1", 15)},
      {"DIRECC_PACI", fit("CARRERA 5", 30)},
      {"EPS_PACI", "EPS001"},
      {"DESCRIP_ENT", fit("EPS SALUD TOTAL", 70)},
      {"SEXO_PACI", "F"},
      {"SALDO_NETO", "          700.75"},
  };
  // Expected values are padded to the full field width, so this also checks that trailing blanks
  // are kept.
  for (const Value& v : values) EXPECT_EQ(s(o[v.key]), latin1_to_utf8(v.value)) << v.key;

  // One row more than the 20 values an account holds; the last is a blank closing row. Payments
  // work alike, with 50 entries and 51 rows.
  ASSERT_EQ(o["TABLA_FACT"].size(), 21u);
  EXPECT_EQ(s(o["TABLA_FACT"][0]["VLR_FACT"]), "        1000.75 ");
  EXPECT_EQ(s(o["TABLA_FACT"][4]["VLR_FACT"]), "           5.00-");
  // Entry 6 was never set, and a zero amount shows as 16 blanks, not as .00.
  EXPECT_EQ(s(o["TABLA_FACT"][5]["VLR_FACT"]), blanks(16));
  EXPECT_EQ(s(o["TABLA_FACT"][20]["FECHA_FACT"]), blanks(6));
  ASSERT_EQ(o["TABLA_ABON"].size(), 51u);
  EXPECT_EQ(s(o["TABLA_ABON"][1]["SECU_ABON"]), fit("SEC/2", 11));
  ASSERT_EQ(o["TABLA_NUM2"].size(), 151u);
  // The code texts come with a fixed indent inside their slot, four blanks for CODIC1 and two for
  // CODIC2, while the byte A0 becomes E1.
  EXPECT_EQ(s(o["TABLA_NUM2"][0]["CODIC1"]), latin1_to_utf8(fit("    CODIGO \xE1 UNO", 54)));
  EXPECT_EQ(s(o["TABLA_NUM2"][0]["CODIC2"]), fit("  SEGUNDO", 47));
  ASSERT_EQ(o["TABLA_ABONSECU"].size(), 1u);
  EXPECT_EQ(s(o["TABLA_ABONSECU"][0]["DETALLE"]), blanks(50));
  // Raw lines pin the layout that parsing hides. The table opens at index 7, its 21 rows fill
  // indexes 8 to 28, and the last has no comma.
  EXPECT_EQ(rtrim(lines[7]), ",\"TABLA_FACT\":[");
  EXPECT_EQ(rtrim(lines[8]), "{\"FECHA_FACT\":\"000000\",\"VLR_FACT\":\"        1000.75 \"},");
  EXPECT_EQ(rtrim(lines[28]), "{\"FECHA_FACT\":\"      \",\"VLR_FACT\":\"" + blanks(16) + "\"}");
}

// Total sums value entries 1 to 10 less the copay and drops the cents; entries 5 and 10 count
// there but not in the balance. Each amount is blank when zero. For 0.05 and a copay of 1 the
// result is -0.95: the total loses its cents and turns blank, and the balance shows the sign in
// front.
TEST_F(AccountDetail, TheThreeAmountsTakeTheirOwnEntries) {
  lay_account();
  struct Case {
    std::vector<std::pair<int, long long>> values, payments;  // entry, cents
    long long copay;
    const char* total;
    const char* paid;
    const char* balance;
  } cases[] = {
      {{}, {}, 0, "", "", ""},
      {{{1, 50000}, {2, 50075}}, {}, 0, "        1000.00", "", "         1000.75"},
      {{{11, 999}, {20, 1}}, {{11, 5}, {50, 7}}, 0, "", "", ""},
      {{{5, 1000}, {10, 1000}}, {}, 0, "          20.00", "", ""},
      {{{1, 123450}}, {{10, -246900}}, 0, "        1234.00", "        2469.00-", "-        1234.50"},
      {{{1, 5}}, {}, 1, "", "", "-            .95"},
  };
  for (const Case& c : cases) {
    Record h = detailed_account();
    // detailed_account already fills value entries 1, 5 and 11 and payments 1 and 11. All 20 and
    // 50 entries are cleared so that a case holds nothing but its own amounts.
    for (int i = 1; i <= 20; ++i) h.set(n::VLR_FACT(i), Decimal(0, 2));
    for (int i = 1; i <= 50; ++i) h.set(n::VLR_ABON(i), Decimal(0, 2));
    for (auto [i, v] : c.values) h.set(n::VLR_FACT(i), Decimal(v, 2));
    for (auto [i, v] : c.payments) h.set(n::VLR_ABON(i), Decimal(v, 2));
    h.set(n::COPAGOS_NUM, c.copay);
    lay_records({h});
    json o = object(ask("A000050"));
    EXPECT_EQ(s(o["TOTAL_NUM"]), fit(c.total, 15)) << c.total;
    EXPECT_EQ(s(o["VLRTOTALABON"]), fit(c.paid, 16)) << c.paid;
    EXPECT_EQ(s(o["SALDO_NETO"]), fit(c.balance, 16)) << c.balance;
  }
}

// A code without a master falls back in one of two ways: agreement, institution, city, authorizer
// and branch show the code itself, while cost centre, state and the payer's fields stay blank.
TEST_F(AccountDetail, PatientsAndMastersThatAreNotOnFile) {
  lay_account();
  Record h = detailed_account();
  h.put(n::PACIENTE_NUM, "NOMBRE DE LA CUENTA");
  h.set(n::NIT_NUM, 811000999LL);      // no payer
  h.put(n::CONVENIO_NUM, "99");        // no agreement
  h.put(n::ORIGREMIT_NUM, "999999999999");
  h.put(n::CIUDAD_NUM, "99999");
  h.set(n::FUNCAUTO_NUM, 12LL);
  h.put(n::SUCUR_NUM, "88");
  h.put(n::COSTO_NUM, "XXXX");
  h.put(n::ESTCOB_NUM, "44");
  // Ids 0 and 1 and an id with a leading blank show the name stored in the account. Another
  // unknown id shows the id itself and a blank birth date. The last case is on file, and its name
  // replaces the account's.
  struct Case {
    const char* id;
    std::string name, birth, city;
  } cases[] = {
      {"000000000000001", "NOMBRE DE LA CUENTA", "00000000", ""},
      {"000000000000000", "NOMBRE DE LA CUENTA", "00000000", ""},
      {" 1099888777", "NOMBRE DE LA CUENTA", "00000000", ""},
      {"000000000000002", "000000000000002", "        ", ""},
      {"1099888777", "LOPEZ          RUIZ           ANA", "19900215", "CALI"},
  };
  for (const Case& c : cases) {
    h.put(n::IDPAC_NUM, c.id);
    lay_records({h});
    json o = object(ask("A000050"));
    EXPECT_EQ(s(o["PACIENTE_NUM"]), fit(c.name, 40)) << c.id;
    EXPECT_EQ(s(o["NAC_PACI"]), c.birth) << c.id;
    EXPECT_EQ(s(o["CIUDAD_PACI"]), fit(c.city, 20)) << c.id;
    const bool found = std::string(c.id) == "1099888777";
    EXPECT_EQ(s(o["TIPOID_PACI"]), found ? "CC " : "   ") << c.id;
    EXPECT_EQ(s(o["EPS_PACI"]), found ? "EPS001" : "      ") << c.id;
    EXPECT_EQ(s(o["DESCRIP_ENT"]), fit(found ? "EPS SALUD TOTAL" : "", 70)) << c.id;
    EXPECT_EQ(s(o["FACT_TRIA"]), found ? "T000003" : "       ") << c.id;
    EXPECT_EQ(s(o["ZONA_TER"]), "  ");
    EXPECT_EQ(s(o["DIRECC_TER"]), blanks(20)) << "a payer not on file leaves no other record's address";
    EXPECT_EQ(s(o["CIUDAD_TER"]), blanks(20));
    EXPECT_EQ(s(o["DESCRIP_ZONA"]), blanks(20));
    EXPECT_EQ(s(o["DESCRIP_TAR"]), fit("99", 25));
    EXPECT_EQ(s(o["ACUERDO260"]), " ");
    EXPECT_EQ(s(o["NOMBRE_IPS"]), fit("999999999999", 80));
    EXPECT_EQ(s(o["DESCRIP_CIUD"]), fit("99999", 20));
    // The authorizer's number falls back to its ten-digit form, so 12 appears with leading zeros.
    EXPECT_EQ(s(o["DESCRIP_AUT"]), fit("0000000012", 50));
    EXPECT_EQ(s(o["DESCRIP_SUC"]), fit("88", 20));
    EXPECT_EQ(s(o["DESCRIP_COST"]), blanks(20));
    EXPECT_EQ(s(o["DESCRIP_EST"]), blanks(20));
  }
}

// Mode 7 turns the not-found error into an ordinary one-line answer holding the code; a blank mode
// and mode 8 give the error frame.
TEST_F(AccountDetail, AKeyNotOnFile) {
  lay_account();
  lay_records({detailed_account()});
  std::vector<std::string> lines = list_lines(ask("A000051", "7"), "account-number-detail");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(rtrim(lines[0]), "\"01\"");
  expect_only_error(ask("A000051", ""), "KQ-1", "01", "account-number-detail");
  expect_only_error(ask("A000051", "8"), "KQ-1", "01", "account-number-detail");
  // Kept last because it takes a master away. A whole file missing fails the request with the
  // file's path, even for an account on file, whereas a mere code missing from that master leaves
  // its name blank.
  remove_file(company(rec::ARCHIVO_ESTADOS));
  expect_only_error(ask("A000050"), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ESTADOS.DAT", "account-number-detail");
}

}  // namespace
}  // namespace ips::test
