// The account editor's field lookups over HTTP on the demo root: each
// lookup's found and not-found answers, how it forms its key, its missing
// file, its frame's session and configuration answers, and that a not-found
// answer never shows the record of an earlier request.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/files/record_file.h"
#include "records/archivo-camas-hosp.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-cod-ips.h"
#include "records/archivo-cont-cap.h"
#include "records/archivo-costo.h"
#include "records/archivo-division.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-prefijos.h"
#include "records/archivo-serv-hosp.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/archivo-usunet.h"
#include "tests/e2e/demo_support.h"
#include "tests/e2e/store_support.h"

namespace ips::test {
namespace {

using demo::Writer;

const std::string kPrefixFile = Writer::company(rec::ARCHIVO_PREFIJOS.default_name);
const std::string kCompanyFile = Writer::company(rec::ARCHIVO_USUARIOS.default_name);
const std::string kUsunet = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";

std::string blanks(size_t n) { return std::string(n, ' '); }

// The records the cases below look up, laid over the demo's own.
void seed() {
  {
    namespace p = rec::prefijos;
    Record r(rec::ARCHIVO_PREFIJOS);
    r.initialize();
    r.put(p::PREFIJO(1), "A");
    r.put(p::PREFIJO(3), "B01");  // entry 2 is free
    r.put(p::PREFIJO(8), "H");
    r.put(p::PREFIJO(9), "Z");    // past the eight entries searched
    write_records(kPrefixFile, rec::ARCHIVO_PREFIJOS, {std::string(r.bytes())});
  }
  {
    Record c(rec::ARCHIVO_USUARIOS);
    c.assign(records_of(kCompanyFile, rec::ARCHIVO_USUARIOS).at(0));
    c.put(rec::usuarios::CODIGO_PREFIJOS_A, "110001");
    c.put(rec::usuarios::CODIGO_PREFIJOS_O, "110002");
    write_records(kCompanyFile, rec::ARCHIVO_USUARIOS, {std::string(c.bytes())});
  }
  {
    namespace c = rec::cont_cap;
    const std::string file = Writer::company(rec::ARCHIVO_CONT_CAP.default_name);
    struct Contract {
      const char* key;
      const char* state;
      const char* nit;
    };
    for (const Contract& k : {Contract{"0007", "1", "0800130907"}, Contract{"12 0", " ", "080013090G"},
                              Contract{"1231", "2", "0800130907"}}) {
      Record r(rec::ARCHIVO_CONT_CAP);
      r.initialize();
      r.put(c::CUENTA.offset, 4, k.key);
      r.put(c::ESTADO.offset, 1, k.state);
      r.put(c::NIT.offset, 10, k.nit);
      r.put(c::DESCRIP, "CONTRATO");
      r.put(c::FECHAINI, "20240101");
      r.put(c::FECHAFIN, "20241231");
      put_record(file, rec::ARCHIVO_CONT_CAP, r.bytes());
    }
  }
  {
    namespace t = rec::terceros;
    Record r(rec::ARCHIVO_TERCEROS);
    r.initialize();
    r.put(t::NIT, "0800555111");
    r.put(t::NOMBRE, "DISTRIBUIDORA MEDICA DEL SUR");
    r.put(t::GRUPO.offset, 2, "1C");           // activity 13 with its sign
    r.put(t::NIT_FACTURA.offset, 10, "080055511A");  // NIT 0800555111 with its sign
    r.put(t::APELLIDO_1, "PEREZ");
    r.put(t::APELLIDO_2, "DIAZ");
    r.put(t::NOMBRE_PERSONA_1, "JUAN");
    r.put(t::NOMBRE_PERSONA_2, "PABLO");
    r.put(t::CONVENIO, "H4");
    r.put(t::ZONA, "07");
    r.put(t::ENTIDAD, "EPS001");
    r.put(t::REFERENCIA, "PROVEEDOR DE INSUMOS");
    put_record(Writer::company(rec::ARCHIVO_TERCEROS.default_name), rec::ARCHIVO_TERCEROS, r.bytes());
  }
  {
    namespace p = rec::pacientes;
    Record r(rec::ARCHIVO_PACIENTES);
    r.initialize();
    r.put(p::COD, "000001234567890");
    r.put(p::NOMBRE, fit("GOMEZ", 15) + fit("RUIZ", 15) + fit("ANA", 12) + fit("LUCIA", 12));
    r.put(p::NACIM, "19800315");
    r.put(p::DERECHO, "2");
    put_record(Writer::company(rec::ARCHIVO_PACIENTES.default_name), rec::ARCHIVO_PACIENTES, r.bytes());
  }
  {
    // Beside the demo's ward "05": a one-character code "5" must find "50".
    Record r(rec::ARCHIVO_SERV_HOSP);
    r.clear();
    r.set(rec::serv_hosp::CODIGO, 50);
    r.put(rec::serv_hosp::NOMBRE, "OBSERVACION PEDIATRICA");
    put_record(Writer::data(rec::ARCHIVO_SERV_HOSP.default_name), rec::ARCHIVO_SERV_HOSP, r.bytes());
  }
  {
    Record r(rec::ARCHIVO_COD_IPS);
    r.initialize();
    r.put(rec::cod_ips::COD, "110010001001");
    r.put(rec::cod_ips::DESCRIP, "HOSPITAL UNIVERSITARIO DEL CENTRO");
    put_record(Writer::data(rec::ARCHIVO_COD_IPS.default_name), rec::ARCHIVO_COD_IPS, r.bytes());
  }
  {
    Record r(rec::ARCHIVO_COSTO);
    r.initialize();
    r.put(rec::costo::CODIGO, "0012");
    r.put(rec::costo::NOMBRE, "LABORATORIO CLINICO");
    put_record(Writer::company(rec::ARCHIVO_COSTO.default_name), rec::ARCHIVO_COSTO, r.bytes());
  }
  for (auto [code, name] : {std::pair{"5 ", "DIVISION CINCO"}, std::pair{"05", "DIVISION CERO CINCO"}}) {
    Record r(rec::ARCHIVO_DIVISION);
    r.initialize();
    r.put(rec::division::CODIGO, code);
    r.put(rec::division::DESCRIPCION, name);
    put_record(Writer::company(rec::ARCHIVO_DIVISION.default_name), rec::ARCHIVO_DIVISION, r.bytes());
  }
  {
    Record r(rec::ARCHIVO_TARIFAS);
    r.initialize();
    r.put(rec::tarifas::COD, "Z9");
    r.put(rec::tarifas::DESCRIP, "CONVENIO DE PRUEBA");
    put_record(Writer::company(rec::ARCHIVO_TARIFAS.default_name), rec::ARCHIVO_TARIFAS, r.bytes());
  }
}

class AccountLookups : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    seed();
  }
};

struct Case {
  const char* module;
  std::vector<std::string> items;  // after the path piece
  std::string answer;              // the page: the answer record without its trailing blanks
};

const std::string kThirdPartyFound =
    "00|0800555111|" + fit("DISTRIBUIDORA MEDICA DEL SUR", 50) + "|13|" + fit("PEREZ", 20) + fit("DIAZ", 20) +
    fit("JUAN", 15) + fit("PABLO", 15) + "|H4|07|0800555111|EPS001|PROVEEDOR DE INSUMOS";
const std::string kPatientFound = "00|2|19800315|      |" + fit("GOMEZ", 15) + fit("RUIZ", 15) + fit("ANA", 12) +
                                  fit("LUCIA", 12) + "|";

std::vector<Case> cases() {
  return {
      // The prefix lookups: entries 1 to 8, one exact character, status last.
      {"account-prefix-lookup", {"A", "0000"}, "1|110002|110001|00|"},
      {"account-prefix-lookup", {"BX"}, "1|110002|110001|00|"},  // cut to "B" (entry 3)
      {"account-prefix-lookup", {"H"}, "1|110002|110001|00|"},   // entry 8
      {"account-prefix-lookup", {"Z"}, "0|110002|110001|03|"},   // entry 9
      {"account-prefix-lookup", {"a"}, "0|110002|110001|03|"},   // case-sensitive
      {"account-prefix-lookup", {""}, "0|110002|110001|03|"},    // a blank letter; entry 2 is free
      {"account-prefix-lookup", {}, "0|110002|110001|03|"},      // "datosh" ends before the letter
      {"invoice-prefix-lookup", {"A", "0000", "extra"}, "00|"},
      {"invoice-prefix-lookup", {"Z"}, "03|"},
      {"invoice-prefix-lookup", {" "}, "03|"},
      // Capitation contracts: the fourth character made a digit.
      {"account-capitation-lookup", {"0007", "99"}, "00|1|0800130907|20240101|20241231"},
      {"account-capitation-lookup", {"12"}, "00|0|0800130907|20240101|20241231"},   // "12 0"; blank state, signed NIT
      {"account-capitation-lookup", {"123A"}, "00|2|0800130907|20240101|20241231"},  // "1231"
      {"account-capitation-lookup", {"7"}, "01| |          |        |"},            // "7  0": no leading zeros
      // Beds: 29/8/2/4/4 of the first 100 characters; a blank bed digit is "0".
      {"account-bed-lookup", {"101"}, "00|3"},
      {"account-bed-lookup", {"B2"}, "00|0"},
      {"account-bed-lookup", {"102XYZ"}, "01|"},  // cut to "102X"
      {"account-bed-lookup", {"999"}, "01|"},
      // Third parties: the code as given; the activity and the NIT without their sign.
      {"account-third-party-lookup", {"0800555111", "0000"}, kThirdPartyFound},
      {"account-third-party-lookup", {"080055511199"}, kThirdPartyFound},  // cut to 10
      {"account-third-party-lookup", {"800555111"}, "01|          |" + blanks(50) + "|  |" + blanks(70) +
                                                         "|  |  |          |      |"},
      // Cities.
      {"account-city-lookup", {"11001"}, "00|BOGOTA"},
      {"account-city-lookup", {"1100199"}, "00|BOGOTA"},
      {"account-city-lookup", {"1100"}, "01|"},
      // Wards: "5" is "50", never "05".
      {"account-ward-lookup", {"5"}, "00|OBSERVACION PEDIATRICA"},
      {"account-ward-lookup", {"05"}, "00|SALAS DE CIRUGIA"},
      {"account-ward-lookup", {"509"}, "00|OBSERVACION PEDIATRICA"},  // cut to "50"
      {"account-ward-lookup", {""}, "01|"},                           // " 0"
      // Patients: the identification as given.
      {"account-patient-lookup", {"000001234567890"}, kPatientFound},
      {"account-patient-lookup", {"000001234567890123"}, kPatientFound},  // cut to 15
      {"account-patient-lookup", {"1234567890"}, "01| |        |      |" + blanks(54) + "|"},
      // The lookups of the provider, cost centre, division and agreement.
      {"account-provider-lookup", {"110010001001", "99"}, "00|HOSPITAL UNIVERSITARIO DEL CENTRO"},
      {"account-provider-lookup", {"110010001"}, "01|"},
      {"account-cost-centre-lookup", {"0012"}, "00|LABORATORIO CLINICO"},
      {"account-cost-centre-lookup", {"12"}, "01|"},
      {"account-division-lookup", {"5"}, "00|DIVISION CINCO"},  // "5 ", not "05"
      {"account-division-lookup", {"05"}, "00|DIVISION CERO CINCO"},
      {"account-division-lookup", {""}, "01|"},
      {"account-agreement-lookup", {"Z9", "0000"}, "00|CONVENIO DE PRUEBA"},
      {"account-agreement-lookup", {"Z"}, "01|"},
  };
}

std::string request_of(const Case& c) {
  std::string d = std::string(c.module) == "account-bed-lookup" ? kSession + "|EMPRESA|01"
                                                                : kSession + "|" + kCompany + "|\\CONTROL\\";
  for (const std::string& i : c.items) d += "|" + i;
  return d;
}

TEST_F(AccountLookups, FoundNotFoundAndKeyForming) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(std::string(c.module) + " " + (c.items.empty() ? "(none)" : c.items[0]));
    Response r = call(c.module, request_of(c));
    ASSERT_EQ(r.status, 200) << r.error;
    EXPECT_EQ(r.body, c.answer);
  }
}

// Each lookup asked for a code it finds and then for one it does not: the
// second answer is the status and blanks, whatever the first one read.
struct Pair {
  const char* module;
  const char* found;
  const char* missing;
  std::string not_found;
};

TEST_F(AccountLookups, NotFoundRightAfterFoundShowsNoRecord) {
  const std::vector<Pair> pairs = {
      {"account-prefix-lookup", "A", "Q", "0|110002|110001|03|"},
      {"invoice-prefix-lookup", "A", "Q", "03|"},
      {"account-capitation-lookup", "0007", "0008", "01| |          |        |"},
      {"account-bed-lookup", "101", "103", "01|"},
      {"account-third-party-lookup", "0800555111", "0800555112",
       "01|          |" + blanks(50) + "|  |" + blanks(70) + "|  |  |          |      |"},
      {"account-city-lookup", "11001", "11002", "01|"},
      {"account-ward-lookup", "50", "60", "01|"},
      {"account-patient-lookup", "000001234567890", "000001234567891", "01| |        |      |" + blanks(54) + "|"},
      {"account-provider-lookup", "110010001001", "110010001002", "01|"},
      {"account-cost-centre-lookup", "0012", "0013", "01|"},
      {"account-division-lookup", "05", "06", "01|"},
      {"account-agreement-lookup", "Z9", "Z8", "01|"},
  };
  for (const Pair& p : pairs) {
    SCOPED_TRACE(p.module);
    Case found{p.module, {p.found}, ""}, missing{p.module, {p.missing}, ""};
    Response first = call(p.module, request_of(found));
    EXPECT_TRUE(first.body.substr(0, 3) == "00|" || first.body.substr(0, 2) == "1|") << first.body;
    EXPECT_EQ(call(p.module, request_of(missing)).body, p.not_found);
  }
}

// A missing master file is the error answer "35" with the file's name; the
// file is not made.
TEST_F(AccountLookups, AMissingFileIs35WithItsName) {
  struct Missing {
    const char* module;
    std::string file;  // its Windows name
    const char* shown;
  };
  const std::vector<Missing> missing = {
      {"account-prefix-lookup", kPrefixFile, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCHPREF.DAT"},
      {"invoice-prefix-lookup", kPrefixFile, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCHPREF.DAT"},
      {"account-capitation-lookup", Writer::company(rec::ARCHIVO_CONT_CAP.default_name),
       "//DEMO/DATOS/EMPRESA/CONTROL/KQ-CONTR.DAT"},
      {"account-bed-lookup", Writer::data(rec::ARCHIVO_CAMAS_HOSP.default_name), "//DEMO/DATOS/PROG/DATOS/KQ-CAMAS.S17"},
      {"account-third-party-lookup", Writer::company(rec::ARCHIVO_TERCEROS.default_name),
       "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCHTER.DAT"},
      {"account-city-lookup", Writer::data(rec::ARCHIVO_CIUDAD.default_name), "//DEMO/DATOS/PROG/DATOS/KQ-ARCHCIUD.DAT"},
      {"account-ward-lookup", Writer::data(rec::ARCHIVO_SERV_HOSP.default_name),
       "//DEMO/DATOS/PROG/DATOS/KQ-SERVHOS.DAT"},
      {"account-patient-lookup", Writer::company(rec::ARCHIVO_PACIENTES.default_name),
       "//DEMO/DATOS/EMPRESA/CONTROL/KQ-PACIE.DAT"},
      {"account-provider-lookup", Writer::data(rec::ARCHIVO_COD_IPS.default_name), "//DEMO/DATOS/PROG/DATOS/KQ-CODIP.DAT"},
      {"account-cost-centre-lookup", Writer::company(rec::ARCHIVO_COSTO.default_name),
       "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCHCOS.DAT"},
      {"account-division-lookup", Writer::company(rec::ARCHIVO_DIVISION.default_name),
       "//DEMO/DATOS/EMPRESA/CONTROL/KQ-DIVIS.DAT"},
      {"account-agreement-lookup", Writer::company(rec::ARCHIVO_TARIFAS.default_name),
       "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCHTAR.DAT"},
  };
  for (const Missing& m : missing) {
    SCOPED_TRACE(m.module);
    FileAside kept(m.file);
    ErrorPage e = error_page(call(m.module, request_of({m.module, {"A"}, ""})).body);
    ASSERT_TRUE(e.parsed);
    EXPECT_EQ(e.statuscode, "35");
    EXPECT_EQ(e.datosrecibidos, m.shown);
    EXPECT_EQ(e.programa_id, m.module);
    EXPECT_FALSE(files::file_exists(m.file));
  }
}

const char* const kModules[] = {"account-prefix-lookup",      "invoice-prefix-lookup",      "account-capitation-lookup",
                                "account-bed-lookup",         "account-third-party-lookup", "account-city-lookup",
                                "account-ward-lookup",        "account-patient-lookup",     "account-provider-lookup",
                                "account-cost-centre-lookup", "account-division-lookup",    "account-agreement-lookup"};

TEST_F(AccountLookups, SessionAndConfigurationAnswers) {
  const std::string configured = records_of(kUsunet, rec::ARCHIVO_USUNET).at(0);
  for (const char* m : kModules) {
    SCOPED_TRACE(m);
    const std::string unknown = "999999999999999ABCDEFGHIJKLMN";
    std::string d = request_of({m, {"A"}, ""});
    ErrorPage e = error_page(call(m, unknown + d.substr(29)).body);
    EXPECT_EQ(e.statuscode, "KQ-2");
    EXPECT_EQ(e.datosrecibidos, "UM");
    EXPECT_EQ(e.programa_id, unknown);

    Record u(rec::ARCHIVO_USUNET);
    u.assign(configured);
    u.put(rec::usunet::USUARIO, "");
    write_records(kUsunet, rec::ARCHIVO_USUNET, {std::string(u.bytes())});
    e = error_page(call(m, d).body);
    EXPECT_EQ(e.statuscode, "Vali");
    EXPECT_EQ(e.datosrecibidos, "Falta configurar usuarios");
    EXPECT_EQ(e.programa_id, "Kq");

    // A missing file is made with its initialised record, and answered so.
    remove_file(kUsunet);
    e = error_page(call(m, d).body);
    EXPECT_EQ(e.statuscode, "Vali");
    EXPECT_EQ(e.datosrecibidos, "Falta configurar usuarios");
    std::vector<std::string> made = records_of(kUsunet, rec::ARCHIVO_USUNET);
    ASSERT_EQ(made.size(), 1u);
    Record want(rec::ARCHIVO_USUNET);
    want.initialize();
    want.put(rec::usunet::LLAVE, "0");
    EXPECT_EQ(made[0], std::string(want.bytes()));
    write_records(kUsunet, rec::ARCHIVO_USUNET, {configured});
  }
}

// Without the company record file, the lookups that read it answer "35"
// with its name; the bed, division and agreement lookups answer as usual.
TEST_F(AccountLookups, WithoutTheCompanyRecordFile) {
  remove_file(kCompanyFile);
  for (const Case& c : std::vector<Case>{{"account-bed-lookup", {"101"}, "00|3"},
                                         {"account-division-lookup", {"05"}, "00|DIVISION CERO CINCO"},
                                         {"account-agreement-lookup", {"Z9"}, "00|CONVENIO DE PRUEBA"}})
    EXPECT_EQ(call(c.module, request_of(c)).body, c.answer) << c.module;
  for (const char* m : kModules) {
    std::string module(m);
    if (module == "account-bed-lookup" || module == "account-division-lookup" || module == "account-agreement-lookup")
      continue;
    SCOPED_TRACE(m);
    ErrorPage e = error_page(call(m, request_of({m, {"A"}, ""})).body);
    EXPECT_EQ(e.statuscode, "35");
    EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCHUSU.DAT");
    EXPECT_EQ(e.programa_id, module);
  }
}

// A company record file without a record gives the prefix lookup blank
// company codes; a prefix file without a record finds no letter.
TEST_F(AccountLookups, EmptyCompanyAndPrefixFiles) {
  write_records(kCompanyFile, rec::ARCHIVO_USUARIOS, {});
  EXPECT_EQ(call("account-prefix-lookup", request_of({"account-prefix-lookup", {"A"}, ""})).body,
            "1|      |      |00|");
  write_records(kPrefixFile, rec::ARCHIVO_PREFIJOS, {});
  EXPECT_EQ(call("account-prefix-lookup", request_of({"account-prefix-lookup", {"A"}, ""})).body,
            "0|      |      |03|");
  EXPECT_EQ(call("invoice-prefix-lookup", request_of({"invoice-prefix-lookup", {"A"}, ""})).body, "03|");
  // Blank codes are never found in the blank area either.
  EXPECT_EQ(call("invoice-prefix-lookup", request_of({"invoice-prefix-lookup", {" "}, ""})).body, "03|");
}

// The bed lookup takes the first 100 characters of "datosh" only.
TEST_F(AccountLookups, BedLookupSplitsTheFirstHundredCharacters) {
  // 94 characters before the bed code.
  std::string d = kSession + "|" + std::string(60, 'E') + "|01|";
  ASSERT_EQ(d.size(), 94u);
  EXPECT_EQ(call("account-bed-lookup", d + "101").body, "00|3");  // "101" and a blank: "101 "
  EXPECT_EQ(call("account-bed-lookup", d + "10").body, "01|");
  EXPECT_EQ(call("account-bed-lookup", d + "101" + std::string(10, ' ')).body, "00|3");
  // Four characters later the code runs past the 100th character: "101" is cut to "10".
  std::string d2 = kSession + "|" + std::string(64, 'E') + "|01|";
  ASSERT_EQ(d2.size(), 98u);
  EXPECT_EQ(call("account-bed-lookup", d2 + "101").body, "01|");
}

// A server item with more than one "/": the bed and division lookups, which
// turn every "/" into "\", still find their files.
TEST_F(AccountLookups, EveryServerSlashTurnedWhereTheLookupNamesItsFile) {
  const std::string configured = records_of(kUsunet, rec::ARCHIVO_USUNET).at(0);
  Record u(rec::ARCHIVO_USUNET);
  u.assign(configured);
  u.put(rec::usunet::SERVIDOR, "DEMO/DATOS/B");
  write_records(kUsunet, rec::ARCHIVO_USUNET, {std::string(u.bytes())});
  Record bed(rec::ARCHIVO_CAMAS_HOSP);
  bed.initialize();
  bed.put(rec::camas_hosp::CODIGO, "7");
  bed.put(rec::camas_hosp::DIGITO.offset, 1, "4");
  put_record("\\\\DEMO\\DATOS\\B\\PROG\\DATOS\\KQ-CAMAS.S17", rec::ARCHIVO_CAMAS_HOSP, bed.bytes());
  Record div(rec::ARCHIVO_DIVISION);
  div.initialize();
  div.put(rec::division::CODIGO, "77");
  div.put(rec::division::DESCRIPCION, "DIVISION DEL B");
  put_record("\\\\DEMO\\DATOS\\B\\EMPRESA\\CONTROL\\KQ-DIVIS.DAT", rec::ARCHIVO_DIVISION, div.bytes());
  EXPECT_EQ(call("account-bed-lookup", request_of({"account-bed-lookup", {"7"}, ""})).body, "00|4");
  EXPECT_EQ(call("account-division-lookup", request_of({"account-division-lookup", {"77"}, ""})).body,
            "00|DIVISION DEL B");
  write_records(kUsunet, rec::ARCHIVO_USUNET, {configured});
}

// The patient file follows the company record's third-party file name.
TEST_F(AccountLookups, PatientFileFollowsTheCompanysThirdPartyFile) {
  Record c(rec::ARCHIVO_USUARIOS);
  c.assign(records_of(kCompanyFile, rec::ARCHIVO_USUARIOS).at(0));
  c.put(rec::usuarios::ARCHIVO_TERCEROS, "OTRA\\CONTROL\\KQ-ARCHTER.DAT");
  write_records(kCompanyFile, rec::ARCHIVO_USUARIOS, {std::string(c.bytes())});
  ErrorPage e = error_page(call("account-patient-lookup",
                                request_of({"account-patient-lookup", {"000001234567890"}, ""})).body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/OTRA/CONTROL/KQ-PACIE.DAT");
}

}  // namespace
}  // namespace ips::test
