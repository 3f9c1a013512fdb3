// Payer entities, providers and service units over HTTP on the demo root:
// entity-list, service-unit-list, provider-list and the single-record
// lookups entity-record, provider-record and service-unit-record.  Every
// JSON answer is parsed as JSON.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "vocabulary/fixed.h"
#include "records/archivo-cod-ips.h"
#include "records/archivo-entidades.h"
#include "records/archivo-sesion.h"
#include "records/archivo-unid-serv.h"
#include "records/archivo-usunet.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {

using nlohmann::json;

// Drives the catalogue lookups end to end: a test posts fields, or a datosh string alone, and
// checks both the raw lines of the answer and its parsed values. The raw checks pin widths, commas
// and closing marks, which parsing would hide. Where a test needs other data it rewrites or
// deletes the files behind these paths, then asks again, so the order of steps inside a test
// matters. Tests count on finding the demo records in place when they start, since they assert
// exact counts and contents.
const std::string kEntities = demo::Writer::data(rec::ARCHIVO_ENTIDADES.default_name);
const std::string kProviders = demo::Writer::data(rec::ARCHIVO_COD_IPS.default_name);
const std::string kUnits = demo::Writer::company(rec::ARCHIVO_UNID_SERV.default_name);
const std::string kUsunet = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
const std::string kSessions = std::string(demo::kWebFolder) + "KQ-SESION.DAT";
// A second session, for the operator JEFE. It is put on file only by the SetUp of
// EntityListPrivileged, so other suites cannot count on it.
const std::string kChiefSession = "000000000054321JEFEJEFEJEFEJE";

json parse(const Response& r) { return json::parse(latin1_to_utf8(r.body)); }
// Throws when the value is not a JSON string, so a code or number sent without quotes fails the
// test instead of being converted.
std::string s(const json& v) { return v.get<std::string>(); }

// Builds the raw bytes of one entity for write_records or put_record. The text views carry their
// own length, so a NUL inside a value reaches the field. The result is a copy because the record
// dies on return.
std::string entity(std::string_view code, std::string_view name, long long nit, std::string_view dv,
                   std::string_view rubro) {
  Record r(rec::ARCHIVO_ENTIDADES);
  r.initialize();
  r.put(rec::entidades::CODIGO, code);
  r.put(rec::entidades::NOMBRE, name);
  // Stored as a number and answered as ten digits with leading zeros: 800000001 comes back as
  // "0800000001".
  r.set(rec::entidades::NIT, nit);
  r.put(rec::entidades::DV, dv);
  r.put(rec::entidades::RUBRO, rubro);
  return std::string(r.bytes());
}

// ---- entity-list -------------------------------------------------------------------

class EntityList : public DemoTest {
 protected:
  // The extra fields go after datosh, and the session can be swapped to ask as another operator.
  static Response list(Fields extra = {}, const std::string& session = kSession) {
    Fields f{{"datosh", datosh({session, kCompany, "\\CONTROL\\"})}};
    for (auto& e : extra) f.push_back(e);
    return post("entity-list", f);
  }
};

TEST_F(EntityList, ListsTheEntitiesInCodeOrderWithoutTheRestrictedOnes) {
  Response r = list({{"usuario", "ADMI"}});  // no operator is privileged by default
  std::vector<std::string> lines = lines_of(r.body);
  // Four lines are the opening one, two visible entities and a blank closing element. RES001 is on
  // file too, but is left out here.
  ASSERT_EQ(lines.size(), 4u) << r.body;
  EXPECT_EQ(lines[0], "{\"ENTIDADES\":[");
  EXPECT_EQ(lines[1], "{\"COD-ENT\":\"EPS001\",\"NOMBRE-ENT\":\"" + fit("EPS SALUD TOTAL", 70) +
                          "\",\"NIT-ENT\":\"0800130907\",\"DV-ENT\":  \"4\",\"RUBRO-ENT\":\"" + fit("130505", 19) +
                          "\"},");
  // 179 is 12 + 6 for the code, 16 + 70 for the name, 13 + 10 for the NIT, 14 + 1 for the DV, 15 +
  // 19 for the rubro and 3 for the closing quote, brace and comma. The values thus end at offset
  // 176, where the last line has its own ending instead of a comma.
  EXPECT_EQ(lines[1].size(), 179u);
  EXPECT_EQ(lines[3].substr(176), "\"} ]}");
  json j = parse(r);
  // The third element is the blank one that closes the array without a trailing comma. Code that
  // counts entities must leave it out.
  ASSERT_EQ(j["ENTIDADES"].size(), 3u);
  EXPECT_EQ(s(j["ENTIDADES"][1]["COD-ENT"]), "EPS002");
  EXPECT_EQ(s(j["ENTIDADES"][2]["NOMBRE-ENT"]), std::string(70, ' '));
  EXPECT_EQ(s(j["ENTIDADES"][2]["NIT-ENT"]), std::string(10, ' '));
}

// With no records the blank closing element is still sent, so the array has one element and not
// zero.
TEST_F(EntityList, AnEmptyFileAndStoredBytesThatBreakAString) {
  write_records(kEntities, rec::ARCHIVO_ENTIDADES, {});
  std::vector<std::string> lines = lines_of(list().body);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "{\"ENTIDADES\":[");
  EXPECT_EQ(lines[1].substr(0, 12), "{\"COD-ENT\":\"");
  EXPECT_EQ(lines[1].substr(176), "\"} ]}");

  // The literal is split after \x91 because a hex escape takes in all hex digits that follow, and
  // the A of PEÑA would become part of it. The explicit length 3 keeps the NUL inside the rubro.
  write_records(kEntities, rec::ARCHIVO_ENTIDADES,
                {entity("EPS010", "EPS \"LA\\MEJOR\"  PE\xC3\x91" "A MU\xA5OZ\xC2", 800000001, "1", std::string("R\0B", 3))});
  Response r = list();
  // The stored pair C3 91 must leave as one Latin-1 byte, so no C3 may remain in the raw body.
  EXPECT_EQ(r.body.find('\xC3'), std::string::npos);
  EXPECT_NE(r.body.find('\xC2'), std::string::npos);  // this list lets C2 pass
  json j = parse(r);
  // Quotes and the NUL become blanks, the backslash a slash, and A5 an Ñ. The name fills 28 of its
  // 70 stored bytes, which leaves 42 blanks; folding C3 91 into one byte makes the value 69
  // characters long.
  EXPECT_EQ(s(j["ENTIDADES"][0]["NOMBRE-ENT"]),
            std::string("EPS  LA/MEJOR   PE\xC3\x91" "A MU\xC3\x91OZ\xC3\x82") + std::string(42, ' '));
  EXPECT_EQ(s(j["ENTIDADES"][0]["RUBRO-ENT"]), fit("R B", 19));
}

// A name stored to its full 70 bytes whose last letter was cut after its
// first byte: the lone C3 goes out as a blank, the name's closing quote
// stays and the line keeps its length.
TEST_F(EntityList, ANameEndingInACutLetter) {
  // The second name is the counterpart: 68 letters and a whole two-byte Ñ also fill 70 bytes, and
  // there the pair must be converted, not blanked.
  write_records(kEntities, rec::ARCHIVO_ENTIDADES,
                {entity("EPS010", std::string(69, 'A') + "\xC3", 800000001, "1", "130505"),
                 entity("EPS011", std::string(68, 'B') + "\xC3\x91", 800000002, "2", "130505")});
  Response r = list();
  std::vector<std::string> lines = lines_of(r.body);
  ASSERT_EQ(lines.size(), 4u) << r.body;
  EXPECT_EQ(lines[1].size(), 179u);
  json j;
  // If the closing quote were lost with the cut letter, parsing would throw. Printing the body
  // then shows the broken line.
  ASSERT_NO_THROW(j = parse(r)) << r.body;
  EXPECT_EQ(s(j["ENTIDADES"][0]["NOMBRE-ENT"]), std::string(69, 'A') + " ");
  EXPECT_EQ(s(j["ENTIDADES"][0]["NIT-ENT"]), "0800000001");
  EXPECT_EQ(s(j["ENTIDADES"][1]["NOMBRE-ENT"]), std::string(68, 'B') + "\xC3\x91");
}

// The presence of ENTIDAD turns the list into a lookup of one entity, answered as a bare object
// with no array around it and no comma after it.
TEST_F(EntityList, OneEntityByTheFieldENTIDAD) {
  Response r = list({{"ENTIDAD", "EPS002|LO QUE SIGUE"}});
  std::vector<std::string> lines = lines_of(r.body);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].substr(lines[0].size() - 2), "\"}");
  EXPECT_EQ(s(parse(r)["COD-ENT"]), "EPS002");
  EXPECT_EQ(s(parse(list({{"ENTIDAD", "EPS0011"}}))["COD-ENT"]), "EPS001");  // its first six characters

  // A short code does not match as a prefix, and an empty ENTIDAD is an error, not a request for
  // the list.
  for (const char* value : {"EPS", "", "|EPS001", "ZZZ999"}) {
    ErrorPage e = error_page(list({{"ENTIDAD", value}}).body);
    EXPECT_EQ(e.statuscode, "KQ-1") << value;
    EXPECT_EQ(e.datosrecibidos, "01");
    EXPECT_EQ(e.programa_id, "service-group-lookup");
  }
  // A restricted entity is told apart from an unknown one: 03 here, 01 in the loop above.
  ErrorPage e = error_page(list({{"ENTIDAD", "RES001"}, {"usuario", "ADMI"}}).body);
  EXPECT_EQ(e.statuscode, "KQ-1");
  EXPECT_EQ(e.datosrecibidos, "03");
  EXPECT_EQ(e.programa_id, "service-group-lookup");
  // After a single entity the list has its commas again.
  EXPECT_EQ(lines_of(list().body)[1].back(), ',');
}

TEST_F(EntityList, AMissingFileIsAnsweredAtItsOpen) {
  remove_file(kEntities);
  // The file is opened before the two forms part, so a lookup of one entity reports entity-list
  // here and not service-group-lookup.
  for (Fields f : {Fields{}, Fields{{"ENTIDAD", "EPS001"}}}) {
    ErrorPage e = error_page(list(f).body);
    EXPECT_EQ(e.statuscode, "35");
    EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/PROG/DATOS/KQ-ARCHENT.DAT");
    EXPECT_EQ(e.programa_id, "entity-list");
  }
}

// A user count of zero and a missing file get the same answer, but the missing file is also
// created with one record. The zero is written into a copy of the first stored record, so its
// other fields stay as they were.
TEST_F(EntityList, TheWebConfiguration) {
  Record u(rec::ARCHIVO_USUNET);
  u.assign(records_of(kUsunet, rec::ARCHIVO_USUNET).at(0));
  u.set(rec::usunet::NUMERO, 0);
  put_record(kUsunet, rec::ARCHIVO_USUNET, u.bytes());
  ErrorPage e = error_page(list().body);
  EXPECT_EQ(e.statuscode, "KQ-2");
  EXPECT_EQ(e.datosrecibidos, "Falta configurar usuarios");
  EXPECT_EQ(e.programa_id, "entity-list");
  remove_file(kUsunet);
  e = error_page(list().body);
  EXPECT_EQ(e.statuscode, "KQ-2");
  EXPECT_EQ(e.datosrecibidos, "Falta configurar usuarios");
  EXPECT_EQ(records_of(kUsunet, rec::ARCHIVO_USUNET).size(), 1u);
}

// Repeats the entity list with privileged operators configured. The setting is given once for the
// suite, when the demo starts, while the chief's session is added before each test.
class EntityListPrivileged : public EntityList {
 public:
  static void SetUpTestSuite() { start_demo({.settings = {{"privileged-operators", "ADMI, JEFE"}}}); }

 protected:
  void SetUp() override {
    // The base SetUp runs first, so the chief's session is added on top of what it prepares.
    EntityList::SetUp();
    Record chief(rec::ARCHIVO_SESION);
    chief.put(rec::sesion::LLAVE, kChiefSession);
    chief.put(rec::sesion::OPERADOR, "JEFE");
    put_record(kSessions, rec::ARCHIVO_SESION, chief.bytes());
  }
  // Subtracts the blank closing element. It is there even for an empty file, so the unsigned
  // subtraction does not wrap on a list answer; it is not meant for error pages.
  static size_t shown(const Response& r) { return parse(r)["ENTIDADES"].size() - 1; }
};

// Two conditions must hold together: "usuario" names a configured operator, and the session
// belongs to that same operator. ADMI with the chief's session fails just as JEFE does with the
// default one, though both are configured.
TEST_F(EntityListPrivileged, OnlyThePrivilegedOperatorOfTheSessionSeesRestrictedEntities) {
  Response admin = list({{"usuario", "ADMI"}});
  EXPECT_EQ(shown(admin), 3u);
  EXPECT_EQ(s(parse(admin)["ENTIDADES"][2]["NOMBRE-ENT"]), fit("*ENTIDAD RESERVADA DE PRUEBA", 70));
  EXPECT_EQ(shown(list({{"usuario", "JEFE"}})), 2u);  // privileged, but the session is ADMI's
  EXPECT_EQ(shown(list({{"usuario", "JEFE"}}, kChiefSession)), 3u);
  EXPECT_EQ(shown(list({{"usuario", "ADMI"}}, kChiefSession)), 2u);
  EXPECT_EQ(shown(list()), 2u);  // no "usuario"
  EXPECT_EQ(shown(list({{"usuario", "ADMINISTRADOR"}})), 3u);  // its first four characters

  // The single lookup follows the same rule as the list. Without the matching session it gives the
  // 03 of a restricted entity.
  EXPECT_EQ(s(parse(list({{"ENTIDAD", "RES001"}, {"usuario", "JEFE"}}, kChiefSession))["COD-ENT"]), "RES001");
  EXPECT_EQ(error_page(list({{"ENTIDAD", "RES001"}, {"usuario", "JEFE"}}).body).datosrecibidos, "03");
}

// ---- service-unit-list ---------------------------------------------------------------

class ServiceUnitList : public DemoTest {
 protected:
  // Sends datosh alone for the list; a test adds "paso" and "codigo" to ask for one unit.
  static Response units(Fields extra = {}) {
    Fields f{{"datosh", datosh({kSession, kCompany, "\\CONTROL\\"})}};
    for (auto& e : extra) f.push_back(e);
    return post("service-unit-list", f);
  }
  static std::string unit(std::string_view code, std::string_view name, std::string_view min, std::string_view max,
                          std::string_view cost, std::string_view state) {
    Record r(rec::ARCHIVO_UNID_SERV);
    r.put(rec::unid_serv::CODIGO, code);
    r.put(rec::unid_serv::DESCRIP, name);
    r.put(rec::unid_serv::LIMITE_MIN, min);
    r.put(rec::unid_serv::LIMITE_MAX, max);
    r.put(rec::unid_serv::CENCOS, cost);
    r.put(rec::unid_serv::ESTADO, state);
    return std::string(r.bytes());
  }
};

// Unlike the entity list, this one has no blank closing element: the 17 units give 18 lines, and
// the last unit carries the closing marks. Runs of blanks shrink to one, so padded names end in a
// single blank and lines vary in length.
TEST_F(ServiceUnitList, TheListSqueezesBlankRunsAndClosesOnTheLastElement) {
  Response r = units();
  std::vector<std::string> lines = lines_of(r.body);
  ASSERT_EQ(lines.size(), 1u + 17u) << r.body;
  EXPECT_EQ(lines[0], "{\"UNSERV\":[");
  EXPECT_EQ(lines[1], "{\"COD\":\"01\",\"DESCRIP\":\"URGENCIAS \",\"EDADMAX\":\" 000\",\"EDADMIN\":\" 000\",\"CENCOS\": \" \","
                      "\"ESTADO\": \"S\",\"DESCRIPEST\":\"ACTIVA \",\"DESCRIPCOSTO\":\" \"},");
  EXPECT_EQ(lines[17].substr(lines[17].size() - 5), "\"} ]}");
  json j = parse(r);
  ASSERT_EQ(j["UNSERV"].size(), 17u);
  const json& u2 = j["UNSERV"][1];
  EXPECT_EQ(s(u2["EDADMAX"]), "A120");
  EXPECT_EQ(s(u2["EDADMIN"]), "A000");
  EXPECT_EQ(s(u2["CENCOS"]), "0002");
  // The cost centre is answered with a name beside its code: 0002 gives CONSULTA EXTERNA. When no
  // name is found, the code itself stands in, as the 9999 of a later test shows.
  EXPECT_EQ(s(u2["DESCRIPCOSTO"]), "CONSULTA EXTERNA ");
  EXPECT_EQ(s(j["UNSERV"][5]["DESCRIPEST"]), "INACTIVA ");
  for (size_t i = 1; i < 17; ++i) EXPECT_EQ(lines[i].back(), ',') << i;
}

TEST_F(ServiceUnitList, OneUnitByPasoAndCodigo) {
  // The code is brought to two digits before the lookup, so "2", " 2" and "02" all find unit 02.
  for (const char* code : {"2", " 2", "02"}) {
    Response r = units({{"paso", "1"}, {"codigo", code}});
    std::vector<std::string> lines = lines_of(r.body);
    ASSERT_EQ(lines.size(), 1u) << code;
    EXPECT_EQ(lines[0].substr(lines[0].size() - 2), "\"}");
    EXPECT_EQ(s(parse(r)["COD"]), "02");
  }
  // A code not on file: its own element, no age, cost centre or name of any other unit.
  units({{"paso", "1"}, {"codigo", "2"}});
  json j = parse(units({{"paso", "1"}, {"codigo", "99"}}));
  EXPECT_EQ(s(j["COD"]), "99");
  EXPECT_EQ(s(j["DESCRIP"]), "No se encontro unidad servicio");
  EXPECT_EQ(s(j["ESTADO"]), "N");
  EXPECT_EQ(s(j["DESCRIPEST"]), "INACTIVA ");
  // Each of the four fields is squeezed to one blank, so together they make four. A value left in
  // one of them would break the match.
  EXPECT_EQ(s(j["EDADMAX"]) + s(j["EDADMIN"]) + s(j["CENCOS"]) + s(j["DESCRIPCOSTO"]), "    ");
  // Any other "paso" answers the list, with its commas after a single unit.
  for (const char* paso : {"", " 1", "2"}) {
    std::vector<std::string> lines = lines_of(units({{"paso", paso}, {"codigo", "2"}}).body);
    ASSERT_EQ(lines.size(), 18u) << paso;
    EXPECT_EQ(lines[16].back(), ',');
  }
  EXPECT_EQ(lines_of(units({{"codigo", "2"}}).body).size(), 18u);
}

// An empty file gives a truly empty array here, with "]}" on its own line, where the entity list
// would send a blank element.
TEST_F(ServiceUnitList, AnEmptyFileIsAnEmptyListAndStoredBytesAreCleaned) {
  write_records(kUnits, rec::ARCHIVO_UNID_SERV, {});
  Response r = units();
  std::vector<std::string> lines = lines_of(r.body);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "]}");
  EXPECT_EQ(parse(r)["UNSERV"].size(), 0u);

  // Quotes turn into blanks before runs are squeezed, so the quoted C ends up between single
  // blanks. The lower-case "s" shows that only a capital S counts as active.
  write_records(kUnits, rec::ARCHIVO_UNID_SERV,
                {unit("04", "CIRUGIA  A\\B \"C\" CL\xC3\x8DNICA", "A018", "A099", "9999", "s")});
  json j = parse(units());
  ASSERT_EQ(j["UNSERV"].size(), 1u);
  EXPECT_EQ(s(j["UNSERV"][0]["DESCRIP"]), "CIRUGIA A/B C CL\xC3\x8DNICA ");
  EXPECT_EQ(s(j["UNSERV"][0]["DESCRIPCOSTO"]), "9999 ");  // the cost centre's code
  EXPECT_EQ(s(j["UNSERV"][0]["DESCRIPEST"]), "INACTIVA ");
}

// Here a missing configuration is a plain open error and the file stays missing, while entity-list
// and provider-list go on to report users not configured.
TEST_F(ServiceUnitList, AMissingWebConfigurationIsNotCreated) {
  remove_file(kUsunet);
  ErrorPage e = error_page(units().body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "D:/WEB/MAIN-NOVAL/DATOS/KQ-ARCHUSU.DAT");
  EXPECT_EQ(e.programa_id, "service-unit-list");
  EXPECT_TRUE(records_of(kUsunet, rec::ARCHIVO_USUNET).empty());
}

// ---- provider-list ------------------------------------------------------------------

class ProviderList : public DemoTest {
 protected:
  static Response providers(Fields extra = {}) {
    Fields f{{"datosh", datosh({kSession, kCompany, "01", "", "XXXX"})}};
    for (auto& e : extra) f.push_back(e);
    return post("provider-list", f);
  }
};

// A third way to end a list: after the three providers comes a blank element, and then "]}" on a
// line of its own, six lines in all.
TEST_F(ProviderList, TheListWithItsCitiesAndItsBlankClosingElement) {
  Response r = providers();
  std::vector<std::string> lines = lines_of(r.body);
  ASSERT_EQ(lines.size(), 6u) << r.body;
  EXPECT_EQ(lines[0], "{\"IPS\":[");
  EXPECT_EQ(lines[1].size(), 336u);
  EXPECT_NE(lines[1].find("\",\"CARGO\":      \"JEFE DE FACTURACION"), std::string::npos);
  // The 20 characters are the 8 that open the element plus a blank 12-character code.
  EXPECT_EQ(lines[4].substr(0, 20), "{\"COD\":\"" + std::string(12, ' '));
  EXPECT_EQ(lines[5], "]}");
  json j = parse(r);
  ASSERT_EQ(j["IPS"].size(), 4u);
  EXPECT_EQ(s(j["IPS"][0]["COD"]), "050010002002");
  EXPECT_EQ(s(j["IPS"][0]["CIUDAD"]), fit("MEDELLIN", 20));
  EXPECT_EQ(s(j["IPS"][1]["DESCRIP"]), fit("HOSPITAL UNIVERSITARIO SAN IGNACIO", 80));
  // A city code without a name is answered as the code itself, padded to the width of a name.
  EXPECT_EQ(s(j["IPS"][2]["CIUDAD"]), fit("99999", 20));  // no such city
  EXPECT_EQ(s(j["IPS"][3]["CIUDAD"]), std::string(20, ' '));
}

// Only the first twelve characters of IPS count, so trailing text does no harm. A shorter code is
// not a prefix match and gives an error page, as does an empty field.
TEST_F(ProviderList, OneProviderWhenTheRequestCarriesIPS) {
  Response r = providers({{"IPS", "110010001001"}});
  std::vector<std::string> lines = lines_of(r.body);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(s(parse(r)["CIUDAD"]), fit("BOGOTA", 20));
  EXPECT_EQ(s(parse(providers({{"IPS", "110010001001XYZ"}}))["COD"]), "110010001001");
  for (const char* code : {"", "1100100010", "NO EXISTE"}) {
    ErrorPage e = error_page(providers({{"IPS", code}}).body);
    EXPECT_EQ(e.statuscode, "KQ-1") << code;
    EXPECT_EQ(e.datosrecibidos, "01");
    EXPECT_EQ(e.programa_id, "provider-list");
  }
  // The next list has its commas and opens its files again.
  EXPECT_EQ(lines_of(providers().body)[1].back(), ',');
}

TEST_F(ProviderList, StoredBytesEmptyAndMissingFiles) {
  Record x(rec::ARCHIVO_COD_IPS);
  x.initialize();
  x.put(rec::cod_ips::COD, "760010004004");
  // The length 21 covers the 20 written bytes, with the NUL in the middle, and the literal's own
  // terminator. Both NULs come out as blanks, and the last one melts into the padding.
  x.put(rec::cod_ips::DESCRIP, std::string("CLINICA \"VALLE\"\0SUR\\", 21));
  x.set(rec::cod_ips::CODCIUDAD, 76001);
  write_records(kProviders, rec::ARCHIVO_COD_IPS, {std::string(x.bytes())});
  // Runs the list and the single lookup over the same record, because both forms must clean stored
  // bytes and resolve the city alike.
  for (Fields f : {Fields{}, Fields{{"IPS", "760010004004"}}}) {
    json j = parse(providers(f));
    const json& e = f.empty() ? j["IPS"][0] : j;
    EXPECT_EQ(s(e["DESCRIP"]), fit("CLINICA  VALLE  SUR/", 80));
    EXPECT_EQ(s(e["CIUDAD"]), fit("CALI", 20));
  }
  write_records(kProviders, rec::ARCHIVO_COD_IPS, {});
  // Three lines remain for an empty file: the opening one, the blank element and the closing one.
  EXPECT_EQ(lines_of(providers().body).size(), 3u);
  remove_file(kProviders);
  ErrorPage e = error_page(providers().body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/PROG/DATOS/KQ-CODIP.DAT");
  EXPECT_EQ(e.programa_id, "provider-list");
}

// The two calls differ in one letter, "usuarios" and then "usuario": the first meets no file, the
// second the file created by the first. Swapping or dropping a call changes what is tested.
TEST_F(ProviderList, TheWebConfigurationIsCreatedWhenMissing) {
  remove_file(kUsunet);
  ErrorPage e = error_page(providers().body);
  EXPECT_EQ(e.statuscode, "Vali");
  EXPECT_EQ(e.datosrecibidos, "Falta configurar usuarios");
  EXPECT_EQ(e.programa_id, "Kq");
  e = error_page(providers().body);
  EXPECT_EQ(e.statuscode, "Vali");
  EXPECT_EQ(e.datosrecibidos, "Falta configurar usuario");
}

// ---- provider-record, entity-record, service-unit-record --------------------------------

class CatalogueRecords : public DemoTest {};

// A code not on file gives a blank record and not an error page, unlike the IPS lookup of
// provider-list. Its city code is zeros, and since that has no name the city shows the same zeros.
TEST_F(CatalogueRecords, ProviderRecordFoundAndNotFound) {
  Response r = call("provider-record", datosh({kSession, kCompany, "01", "050010002002", "XXXX"}));
  std::vector<std::string> lines = lines_of(r.body);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].size(), 238u);
  json j = parse(r);
  EXPECT_EQ(s(j["COD"]), "050010002002");
  EXPECT_EQ(s(j["TEL"]), fit("6043421010", 15));
  EXPECT_EQ(s(j["FUNCIONARIO"]), fit("CARLOS RUIZ", 30));
  EXPECT_EQ(s(j["CODCIUDAD"]), "05001");
  EXPECT_EQ(s(j["CIUDAD"]), fit("MEDELLIN", 20));
  EXPECT_TRUE(j.find("CARGO") == j.end());

  for (const char* code : {"05001000200", "NOEXISTE", ""}) {
    json n = parse(call("provider-record", datosh({kSession, kCompany, "01", code, "XXXX"})));
    EXPECT_EQ(s(n["COD"]), std::string(12, ' ')) << code;
    EXPECT_EQ(s(n["DESCRIP"]), std::string(80, ' '));
    EXPECT_EQ(s(n["CODCIUDAD"]), "00000");
    EXPECT_EQ(s(n["CIUDAD"]), fit("00000", 20));
  }
}

TEST_F(CatalogueRecords, ProviderRecordConvertsLettersAndCleansStoredBytes) {
  Record x(rec::ARCHIVO_COD_IPS);
  x.initialize();
  x.put(rec::cod_ips::COD, "110010009009");
  x.put(rec::cod_ips::DESCRIP, "CL\xC3\x8DNICA \"NI\xA5OS\" A\\B");
  x.put(rec::cod_ips::FUNCIONARIO, std::string("JUAN\0PEREZ", 10));
  x.set(rec::cod_ips::CODCIUDAD, 11001);
  put_record(kProviders, rec::ARCHIVO_COD_IPS, x.bytes());
  Response r = call("provider-record", datosh({kSession, kCompany, "01", "110010009009", "XXXX"}));
  EXPECT_EQ(r.body.find('\xC3'), std::string::npos);
  json j = parse(r);
  // The width is 81 because the comparison is in UTF-8. The stored name takes 20 of 80 bytes and
  // leaves 60 blanks; the cleaned text takes 21 bytes, as Í and Ñ need two each, and 21 + 60 is
  // 81.
  EXPECT_EQ(s(j["DESCRIP"]), fit("CL\xC3\x8DNICA  NI\xC3\x91OS  A/B", 81));
  EXPECT_EQ(s(j["FUNCIONARIO"]), fit("JUAN PEREZ", 30));
  EXPECT_EQ(s(j["CIUDAD"]), fit("BOGOTA", 20));
}

TEST_F(CatalogueRecords, EntityRecord) {
  // The second field is 30 characters long on purpose. It must not spill into the ones after it,
  // so EPS001 is still found.
  Response r = call("entity-record", datosh({kSession, "UN DIRECTORIO DE MAS DE VEINTE", "\\CONTROL\\", "EPS001"}));
  std::vector<std::string> lines = lines_of(r.body);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "{\"REG-ENT\":[{\"COD-ENT\":\"EPS001\",\"NOMBRE-ENT\":\"" + fit("EPS SALUD TOTAL", 70) +
                          "\",\"NIT-ENT\":\"0800130907\",\"DV-ENT\":  \"4\",\"RUBRO-ENT\":\"" + fit("130505", 19) +
                          "\"}]}");
  // The record has the same layout as a list line: 12 characters to open, the 176 up to the end of
  // the rubro, and 4 to close.
  EXPECT_EQ(lines[0].size(), 192u);
  EXPECT_EQ(s(parse(r)["REG-ENT"][0]["NIT-ENT"]), "0800130907");

  for (const char* code : {"EPS", "EPS00", "ZZZ999"}) {
    ErrorPage e = error_page(call("entity-record", datosh({kSession, kCompany, "\\CONTROL\\", code})).body);
    EXPECT_EQ(e.statuscode, "KQ-1") << code;
    // An unknown code is 08 here, where entity-list answers 01.
    EXPECT_EQ(e.datosrecibidos, "08");
    EXPECT_EQ(e.programa_id, "entity-record");
  }
  // The asterisk passes unchanged while the quote and the NUL become blanks, so cleaning does not
  // strip all punctuation.
  put_record(kEntities, rec::ARCHIVO_ENTIDADES, entity("EPS077", "A*B\"C", 1, "0", std::string("X\0Y", 3)));
  json j = parse(call("entity-record", datosh({kSession, kCompany, "\\CONTROL\\", "EPS077"})));
  EXPECT_EQ(s(j["REG-ENT"][0]["NOMBRE-ENT"]), fit("A*B C", 70));
  EXPECT_EQ(s(j["REG-ENT"][0]["RUBRO-ENT"]), fit("X Y", 19));

  remove_file(kEntities);
  ErrorPage e = error_page(call("entity-record", datosh({kSession, kCompany, "\\CONTROL\\", "EPS001"})).body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/PROG/DATOS/KQ-ARCHENT.DAT");
  EXPECT_EQ(e.programa_id, "entity-record");
}

// Keeps fixed widths where service-unit-list squeezes blanks, so the line is 196 characters long:
// closing marks of 4 from offset 192.
TEST_F(CatalogueRecords, ServiceUnitRecord) {
  auto unit = [](std::string_view code) {
    return call("service-unit-record", datosh({kSession, kCompany, "\\CONTROL\\", code}));
  };
  Response r = unit("2");
  std::vector<std::string> lines = lines_of(r.body);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].size(), 196u);
  EXPECT_EQ(lines[0].substr(0, 18), "{\"UNSERV\":{\"COD\":\"");
  EXPECT_EQ(lines[0].substr(192), "\"} }");
  json j = parse(r)["UNSERV"];
  EXPECT_EQ(s(j["COD"]), "02");
  EXPECT_EQ(s(j["EDADMAX"]), "A120");
  EXPECT_EQ(s(j["DESCRIPCOSTO"]), fit("CONSULTA EXTERNA", 20));
  EXPECT_EQ(s(j["DESCRIPEST"]), fit("ACTIVA", 10));
  // A longer code keeps its last two digits, so "102" finds unit 02.
  EXPECT_EQ(s(parse(unit("102"))["UNSERV"]["COD"]), "02");

  // A code not on file right after a found one carries nothing of it.
  j = parse(unit("98"))["UNSERV"];
  EXPECT_EQ(s(j["COD"]), "98");
  EXPECT_EQ(s(j["DESCRIP"]), fit("No se encontro codigo", 30));
  // Thirteen blanks are 4 for each age limit, 4 for the cost centre and 1 for the state. The state
  // is blank here, whereas the list's answer for an unknown unit says "N".
  EXPECT_EQ(s(j["EDADMAX"]) + s(j["EDADMIN"]) + s(j["CENCOS"]) + s(j["ESTADO"]), std::string(13, ' '));
  EXPECT_EQ(s(j["DESCRIPEST"]), fit("INACTIVA", 10));
  EXPECT_EQ(s(j["DESCRIPCOSTO"]), std::string(20, ' '));

  // Done last, because the lookups above need the configuration to be present.
  remove_file(kUsunet);
  ErrorPage e = error_page(unit("2").body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.programa_id, "service-unit-record");
}

}  // namespace
}  // namespace ips::test
