// furips-form-print over HTTP on the demo root: the seven lines of a claim
// form and its blank copy, the account test of print mode "2", the persons,
// vehicles and providers that are missing, the edits and the conversions.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "records/archivo-carros.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-cod-ips.h"
#include "records/archivo-furips.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "tests/e2e/invoice_header_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace fu = rec::furips;
namespace n = rec::numeracion;
namespace t = rec::terceros;

// Account and claim share this seven-character key. The print answers it in two parts, "A" as
// PREFIJO_FUR and "000123", its zeros blanked, as NRO_FUR "   123".
const std::string kKey = "A000123";
const std::string kPatients = demo::Writer::company(rec::ARCHIVO_PACIENTES.default_name);
const std::string kThirdParties = demo::Writer::company(rec::ARCHIVO_TERCEROS.default_name);
const std::string kProfessionals = demo::Writer::company(rec::ARCHIVO_PROFESIONALES.default_name);
const std::string kCompanyFile = demo::Writer::company(rec::ARCHIVO_USUARIOS.default_name);
// The three files from here on are addressed through data(), the four above through company(). The
// place has to be the one the print reads, or a test would change a file without any effect on the
// answer.
const std::string kCities = demo::Writer::data(rec::ARCHIVO_CIUDAD.default_name);
const std::string kVehicles = demo::Writer::data(rec::ARCHIVO_CARROS.default_name);
const std::string kProviders = demo::Writer::data(rec::ARCHIVO_COD_IPS.default_name);

// The page's Latin-1 letters as UTF-8, for the parser.
std::string utf8(std::string_view latin1) {
  std::string out;
  // Bytes are taken as unsigned because a plain char may be signed: 0xE9 would then be negative,
  // pass the test below 0x80 and go out as a lone byte that is no UTF-8.
  for (unsigned char c : latin1) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      // Two bytes are enough, since Latin-1 ends at 0xFF: 0xE9 gives 0xC0 | 3 = 0xC3 and then 0x80
      // | 0x29 = 0xA9, the UTF-8 form of "é".
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The layout comes from the record itself, so a caller names just the file. Tests put the same key
// again to change a record and count on the later version being read.
void put(const std::string& file, const Record& r) { put_record(file, r.layout(), r.bytes()); }

// State "1" is the closed account that mode "2" accepts. The default patient is the code that
// patient() stores, so the two have to change together.
Record account(std::string_view state, std::string_view patient = "000000000001234") {
  Record a(rec::ARCHIVO_NUMERACION);
  a.initialize();
  a.put(n::LLAVE_NUM, kKey);
  a.put(n::ESTADO_NUM, state);
  a.put(n::IDPAC_NUM, patient);
  // Two different values, so that OPER_NUM and OPER_BLOQ_NUM cannot be exchanged unnoticed in the
  // answer.
  a.put(n::OPER_NUM, "CREA");
  a.put(n::OPERBLOQ_NUM, "BLOQ");
  return a;
}

// A claim with every field the print reads filled.
Record claim() {
  Record c(rec::ARCHIVO_FURIPS);
  c.initialize();
  c.put(fu::LLAVE_FUR, kKey);
  c.put(fu::ID_PAC_FUR, "999999999999999");  // the account's patient counts
  c.put(fu::CONDIC_FUR, "1");
  c.put(fu::TIPO_EVEN_FUR, "02");
  c.put(fu::OTR_EVEN_FUR, "OTRO *EVENTO*");
  // These characters would break a JSON string. Each quote is expected back as a blank and the
  // backslash as "/", which keeps the length: "CALLE  10  / SUR".
  c.put(fu::DIR_OCUR_FUR, "CALLE \"10\" \\ SUR");
  c.put(fu::FECHA_OCUR_FUR, "20240301");
  c.put(fu::HORA_OCUR_FUR, "0930");
  c.put(fu::CIUDAD_OCUR_FUR, "05001");
  c.put(fu::ZONA_OCUR_FUR, "U");
  std::string description;
  // Six runs of 45 letters are 270 characters, three times 58 + 32. The cuts fall inside a run:
  // the first 58 are 45 A and 13 B, the next 32 the rest of the B, so a cut that is off by one
  // changes a count.
  for (char letter : std::string("ABCDEF")) description += std::string(45, letter);
  c.put(fu::DESCRIP_OCUR_FUR, description);
  c.put(fu::FECHA_REMI_FUR, "20240302");
  c.put(fu::HORA_REMI_FUR, "0700");
  c.put(fu::COD_IPS_REMI_FUR, "050010000001");
  c.put(fu::PERS_REMI_FUR, "DR REMITE");
  c.put(fu::CARGO_REMI_FUR, "MEDICO");
  c.put(fu::FECHA_ACEP_FUR, "20240302");
  c.put(fu::HORA_ACEP_FUR, "0800");
  c.put(fu::COD_IPS_ACEP_FUR, "059999999999");  // not in the provider file
  c.put(fu::PERS_ACEP_FUR, "DR ACEPTA");
  c.put(fu::CARGO_ACEP_FUR, "JEFE");
  c.put(fu::PLACA_AMB_FUR, "AMB001");
  c.put(fu::COND_AMB_FUR, "0000000001");
  c.put(fu::DESDE_AMB_FUR, "SITIO");
  c.put(fu::HASTA_AMB_FUR, "HOSPITAL");
  c.put(fu::ZONA_AMB_FUR, "R");
  c.put(fu::FECHA_ING_FUR, "20240302");
  c.put(fu::HORA_ING_FUR, "0900");
  c.put(fu::FECHA_EGR_FUR, "20240305");
  c.put(fu::HORA_EGR_FUR, "1000");
  c.put(fu::DIAG1ING_FUR, "S065");
  c.put(fu::DIAG3EGR_FUR, "S099");
  // Ten digits here, the number 52123456 in the professionals file. remove_doctor_third_party()
  // looks for this same ten-digit text.
  c.put(fu::MED_ATI_FUR, "0052123456");
  c.put(fu::FOLIOS_FUR, "012");
  c.put(fu::ASEG_VEH_FUR, "1");
  c.put(fu::PLACA_CAR, "XYZ987");
  c.put(fu::CIAG_ASEG_VEH, "ASEGURADORA");
  // Answered in two parts: the first six characters as COD_POL "AT1305", the other fourteen as
  // NUM_POL "POLIZA-0000001".
  c.put(fu::POLIZA_FUR, "AT1305POLIZA-0000001");
  c.put(fu::FECHA_INI_POL, "20240101");
  c.put(fu::FECHA_FIN_POL, "20241231");
  c.put(fu::INTERV_AUT, "S");
  c.put(fu::COB_EXCED, "N");
  // The owner exists as third party 800111222 and the driver below does not, so one claim covers
  // both the names read from the file and the "X" fill.
  c.put(fu::ID_PROP_VEH, "0800111222");
  c.put(fu::ID_COND_FUR, "0000077777");  // not a third party
  c.put(fu::PLACA_VEH2, "DEF456");
  c.put(fu::ID_PROP_VEH2, "0000000033");
  // The integer counts hundredths: 1234567 is 12345.67. The two amounts after these are the edges:
  // zero is answered as fifteen blanks and 50 as ".50", without a leading zero.
  c.set(fu::VLR_MQ_FACT, Decimal(1234567, 2));
  c.set(fu::VLR_MQ_RECL, Decimal(1234567, 2));
  c.set(fu::VLR_TR_FACT, Decimal(0, 2));
  c.set(fu::VLR_TR_RECL, Decimal(50, 2));
  // The print is expected to answer this text as four blanks.
  c.put(fu::POLIZA2_VEH, "unde");
  c.put(fu::NRO_RAD, "RAD-001");
  c.put(fu::FECHA_RAD, "20240315");
  c.put(fu::NRO_RAD_ANT, "RAD-000");
  c.put(fu::DESDE_AMB2, "DESDE 2");
  c.put(fu::HASTA_AMB2, "HASTA 2");
  return c;
}

Record patient() {
  namespace p = rec::pacientes;
  Record r(rec::ARCHIVO_PACIENTES);
  r.initialize();
  r.put(p::COD, "000000000001234");
  r.put(p::TIPO_ID, "CC");
  r.put(p::_1ER_APEL, "P\x90REZ");       // "PÉREZ" in code page 850
  r.put(p::_2DO_APEL, "G\xE0MEZ");       // "GÓMEZ"
  // The byte 0x82 is converted to 0xE9, "é" in Latin-1. Read as code page 850 once more, 0xE9
  // would become "Ú", which is how the test tells one conversion from two.
  r.put(p::_1ER_NOM, "JOS\x82");         // "JOSé"
  r.put(p::_2DO_NOM, "LUIS");
  r.put(p::NACIM, "19800101");
  r.put(p::SEXO, "M");
  // The print looks up two codes from this one: 11001 for the city and 11000, its first two digits
  // and zeros, for the department. SetUp() stores both.
  r.put(p::CIUDAD, "11001");
  r.put(p::TELEFONO, "3001234567");
  r.put(p::DIRECC, "CRA 7 * 12");
  return r;
}

// The names go whole into one field, which the print cuts into NOMB_1 and NOMB_2. The city is set
// as a number, so 5001 stands for the code 05001: department "05", city "001".
Record third_party(long long nit, std::string_view surname, std::string_view names) {
  Record r(rec::ARCHIVO_TERCEROS);
  r.initialize();
  r.set(t::NIT, nit);
  r.put(t::APELLIDO_1, surname);
  r.put(t::APELLIDO_2, "SEGUNDO");
  r.put(t::NOMBRE_PERSONA, names);
  r.put(t::TIPO_ID, "NI");
  // This date feeds NIT_TI: its last six digits, a dash and the last five digits of the NIT. For
  // 800111222 that is "050731-11222".
  r.put(t::FECHA_211, "20050731");
  r.put(t::DIRECCION, "AV 1");
  r.set(t::CIUDAD, 5001);
  r.put(t::INDICATIVO, "604");
  r.put(t::TELEFONO, "4441234");
  return r;
}

Record city(std::string_view code, std::string_view name) {
  Record r(rec::ARCHIVO_CIUDAD);
  r.clear();
  r.put(rec::ciudad::CODIGO, code);
  r.put(rec::ciudad::NOMBRE, name);
  return r;
}

// The print uses such a record in two ways: the claim's vehicle gives brand and service, its
// ambulance the ambulance type. A blank type marks a vehicle that is no ambulance.
Record vehicle(std::string_view plate, std::string_view brand, std::string_view service, std::string_view ambulance) {
  namespace v = rec::carros;
  Record r(rec::ARCHIVO_CARROS);
  r.initialize();
  r.put(v::PLACA, plate);
  r.put(v::MARCA, brand);
  r.put(v::TIPO_SERVICIO, service);
  r.put(v::TIPO_AMBULANCIA, ambulance);
  return r;
}

// Stores one matching set of records before each test, so that a test changes just the record it
// is about and prints again. The shared key joins claim and account, the account names the
// patient, and the claim's own codes lead to vehicles, providers, third parties and the physician.
// The helpers send the request and turn the answer into trimmed lines, parsed JSON or an error
// page.
class ClaimFormPrint : public ListingDemoTest {
 protected:
  void SetUp() override {
    // The base fixture goes first: the puts below, and the company record that set_company()
    // reads, work on the files it leaves.
    ListingDemoTest::SetUp();
    put(kHeaders, account("1"));
    put(kClaims, claim());
    put(kPatients, patient());
    // Both cities are stored with their department, the code that ends in 000, because the print
    // names the two. The byte 0xD6 is "Í" in code page 850.
    for (const Record& c : {city("11001", "BOGOTA"), city("11000", "BOGOTA D.C."), city("05001", "MEDELL\xD6N"),
                            city("05000", "ANTIOQUIA")})
      put(kCities, c);
    // Emptied first, so that the two plates put below are the whole file and a plate such as
    // NOP000 is certain to be missing.
    write_records(kVehicles, rec::ARCHIVO_CARROS, {});
    put(kVehicles, vehicle("XYZ987", "CHEVROLET", "2", " "));
    put(kVehicles, vehicle("AMB001", "AMBULANCIA", "7", "B"));
    Record provider(rec::ARCHIVO_COD_IPS);
    provider.clear();
    provider.put(rec::cod_ips::COD, "050010000001");
    // 18 letters and 22 blanks make 40, so the second part starts at position 41 and must not show
    // in NOMBRE_IPS_REMI, which is forty wide.
    provider.put(rec::cod_ips::DESCRIP, std::string("HOSPITAL REMITENTE") + std::string(22, ' ') + "SEGUNDA PARTE");
    put(kProviders, provider);
    put(kThirdParties, third_party(800111222, "DUE\xA5O", "ANA MARIA"));
    Record doctor(rec::ARCHIVO_PROFESIONALES);
    doctor.initialize();
    doctor.set(rec::profesionales::IDENTIFICACION, 52123456LL);
    // One field holds the whole name: surnames in positions 1 to 20 and 21 to 40, the given names
    // after them. The print has to cut by these positions.
    doctor.put(rec::profesionales::DESCRIP, fit("GARCIA", 20) + fit("LOPEZ", 20) + "ANA LUZ");
    // Dash, slash and number sign are each expected back as a blank: "RM 12 34 5".
    doctor.put(rec::profesionales::REGISTRO, "RM-12/34#5");
    put(kProfessionals, doctor);
    // The full form wants the physician's data from the professionals file, so a third party under
    // the same number has to go, should the file hold one.
    remove_doctor_third_party();
    set_company("CL\x82NICA DEL NORTE *S.A.*", "07");
  }
  static void remove_doctor_third_party() {
    std::vector<std::string> kept;
    // The record is taken to begin with the NIT as ten digits with leading zeros, so comparing the
    // raw prefix finds it without decoding.
    for (const std::string& r : records_of(kThirdParties, rec::ARCHIVO_TERCEROS))
      if (r.compare(0, 10, "0052123456") != 0) kept.push_back(r);
    write_records(kThirdParties, rec::ARCHIVO_TERCEROS, kept);
  }
  // Changes the first record and writes the file back whole; fields not set here keep their stored
  // values. at(0) throws when the file has no record, so this cannot be called after a test has
  // emptied the file.
  static void set_company(std::string_view name, std::string_view prefix) {
    namespace u = rec::usuarios;
    std::vector<std::string> all = records_of(kCompanyFile, rec::ARCHIVO_USUARIOS);
    Record c(rec::ARCHIVO_USUARIOS);
    c.assign(all.at(0));
    c.put(u::LLAVE, name);
    c.set(u::NIT, 900123456LL);
    c.put(u::DV, "7");
    c.put(u::ITEM_111, "11001");
    c.put(u::ITEM_131, "12345");
    c.put(u::SUCURSAL, prefix);
    all[0] = std::string(c.bytes());
    write_records(kCompanyFile, rec::ARCHIVO_USUARIOS, all);
  }

  static Response print(std::string_view mode, std::string_view key = kKey) {
    return call("furips-form-print", datosh({kSession, kCompany, "\\CONTROL\\", mode, key}));
  }
  // The lines of a printed form, without their blank padding.
  static std::vector<std::string> lines(const Response& r) {
    // Just the blanks at the end go, so the lengths compared in the tests run up to the last
    // visible character.
    std::vector<std::string> out = list_lines(r, "furips-form-print");
    for (std::string& l : out) l = std::string(rtrim(l));
    return out;
  }
  // The answer parsed: the two objects.
  static json form(const Response& r) {
    // The parser refuses bytes that are not UTF-8, so the Latin-1 answer is converted first. An
    // answer that is no JSON throws here and fails the test.
    json j = json::parse(utf8(list_json(r)));
    EXPECT_EQ(j["FACTURA"].size(), 2u);
    return j["FACTURA"];
  }
  // The ASSERT leaves this helper and not the calling test, so an unreadable page is reported
  // once, with its body, and the test goes on.
  static void expect_error(const Response& r, const std::string& code, const std::string& text) {
    ErrorPage e = error_page(r.body);
    ASSERT_TRUE(e.parsed) << r.body;
    EXPECT_EQ(e.statuscode, code);
    EXPECT_EQ(e.datosrecibidos, text);
    EXPECT_EQ(e.programa_id, "furips-form-print");
  }
};

TEST_F(ClaimFormPrint, AFullFormInSevenLinesThenItsBlankCopy) {
  Response r = print("2");
  std::vector<std::string> l = lines(r);
  // The opening, seven lines for each form and the closing: 1 to 7 are the filled form, 8 to 14
  // the blank copy.
  ASSERT_EQ(l.size(), 16u) << r.body;
  EXPECT_EQ(l[0], "{\"FACTURA\":[");
  EXPECT_EQ(l[15], "]}");
  // Each line at its length (the values of this claim keep their width);
  // the owner's and the physician's lines end in blanks after "{".
  const std::vector<size_t> first = {595, 799, 576, 482, 469, 905, 515};
  // The last length is one less because the first form ends in "}," and this one, the last of the
  // array, in "}".
  const std::vector<size_t> second = {595, 799, 576, 482, 469, 905, 514};
  for (size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(l[1 + i].size(), first[i]) << i;
    EXPECT_EQ(l[8 + i].size(), second[i]) << i;
  }
  // The owner's object opens at the end of the third line and its values follow on the next, so a
  // single line is not JSON by itself.
  EXPECT_EQ(l[3].substr(l[3].size() - 17), "\",\"PROPIETARIO\":{");
  EXPECT_EQ(l[7].substr(l[7].size() - 3), "\"},");
  EXPECT_EQ(l[14].substr(l[14].size() - 2), "\"}");

  json f = form(r);
  const json& a = f[0];
  EXPECT_EQ(a["FECHA_RAD"], "15/03/2024");
  EXPECT_EQ(a["NRO_RAD"], fit("RAD-001", 15));
  EXPECT_EQ(a["PREFIJO_FUR"], "A");
  EXPECT_EQ(a["NRO_FUR"], "   123");
  EXPECT_EQ(a["OPER_BLOQ_NUM"], "BLOQ");
  EXPECT_EQ(a["OPER_NUM"], "CREA");
  EXPECT_EQ(a["NOMBRE_USU"], utf8(fit("CL\xE9NICA DEL NORTE *S.A.*", 30)));  // its "*" stay
  EXPECT_EQ(a["COD_CIU_USU"], "11001");
  EXPECT_EQ(a["NUIR_USU"], "12345");
  EXPECT_EQ(a["PREFIJO_USU"], "07");
  EXPECT_EQ(a["NIT_USU"], " 900123456");
  EXPECT_EQ(a["DV_USU"], " 7");
  // Converted once from code page 850.
  EXPECT_EQ(a["1ER_APEL_PACI"], utf8(fit("P\xC9REZ", 15)));
  EXPECT_EQ(a["1ER_NOM_PACI"], utf8(fit("JOS\xE9", 12)));  // "é", never "Ú"
  EXPECT_EQ(a["2DO_APEL_PACI"], utf8(fit("G\xD3MEZ", 15)));
  EXPECT_EQ(a["TIPO_ID_PACI"], "CC");
  EXPECT_EQ(a["ID_PACI"], "        1234");
  // The birth date goes out as stored, while FECHA_RAD above is edited to day, month and year.
  EXPECT_EQ(a["NACIM_PACI"], "19800101");
  EXPECT_EQ(a["DIRECC_PACI"], fit("CRA 7 * 12", 30));
  EXPECT_EQ(a["COND_AMB_FUR"], "0000000001");
  // The department's name comes first and the city's second; the stored names differ by "D.C." so
  // that an exchange would show.
  EXPECT_EQ(a["NOMBRE_CIU_PACI"], fit("BOGOTA D.C.", 20));
  EXPECT_EQ(a["NOMBRE_CIU2_PACI"], fit("BOGOTA", 20));
  EXPECT_EQ(a["DPTO_PACI"], "11");
  EXPECT_EQ(a["TELEF_PACI"], "3001234567  ");
  EXPECT_EQ(a["CIUD_PACI"], "001");
  EXPECT_EQ(a["OTR_EVEN_FUR"], fit("OTRO *EVENTO*", 25));
  EXPECT_EQ(a["DIR_OCUR_FUR"], fit("CALLE  10  / SUR", 40));
  EXPECT_EQ(a["HORA_OCUR_FUR"], "0930");
  EXPECT_EQ(a["NOM_CIUD_OCUR_FUR"], utf8(fit("MEDELL\xCDN", 20)));
  EXPECT_EQ(a["CIUD_OCUR_FUR"], "001");
  // The description cut 58 / 32 three times.
  EXPECT_EQ(a["DESCRIP1_FUR"], std::string(45, 'A') + std::string(13, 'B'));
  EXPECT_EQ(a["DESCRIP2_FUR"], std::string(32, 'B'));
  EXPECT_EQ(a["DESCRIP3_FUR"], std::string(45, 'C') + std::string(13, 'D'));
  EXPECT_EQ(a["DESCRIP5_FUR"], std::string(45, 'E') + std::string(13, 'F'));
  EXPECT_EQ(a["DESCRIP4_FUR"], std::string(32, 'D'));
  EXPECT_EQ(a["DESCRIP6_FUR"], std::string(32, 'F'));
  // The vehicle and the policy.
  EXPECT_EQ(a["MARCA_CAR"], fit("CHEVROLET", 15));
  EXPECT_EQ(a["PLACA_CAR"], fit("XYZ987", 15));
  EXPECT_EQ(a["SERV_CAR"], "2");
  EXPECT_EQ(a["COD_POL"], "AT1305");
  EXPECT_EQ(a["NUM_POL"], "POLIZA-0000001");
  EXPECT_EQ(a["POLIZA2_VEH"], "    ");
  EXPECT_EQ(a["PLACA_VEH2"], "DEF456");
  EXPECT_EQ(a["ID_PROP_VEH2"], "0000000033");
  EXPECT_EQ(a["DESCRIP_VEH3"], std::string(50, ' '));
  // The owner, and a driver who is no third party.
  const json& owner = a["PROPIETARIO"];
  EXPECT_EQ(owner["APEL1_TER2"], utf8(fit("DUE\xD1O", 20)));
  EXPECT_EQ(owner["NOMB_1"], fit("ANA", 30));
  EXPECT_EQ(owner["NOMB_2"], fit("MARIA", 30));
  EXPECT_EQ(owner["TIPO_ID_TER"], "NI");
  EXPECT_EQ(owner["NIT_TI"], "050731-11222");
  // Ten digits at the left of twelve places. The leading zero stays here, unlike in NIT_USU.
  EXPECT_EQ(owner["ID_PROP_VEH"], "0800111222  ");
  EXPECT_EQ(owner["NOM_CIU1_TER"], fit("ANTIOQUIA", 20));
  EXPECT_EQ(owner["NOM_CIU2_TER"], utf8(fit("MEDELL\xCDN", 20)));
  EXPECT_EQ(owner["DPTO_CIU_TER"], "05");
  EXPECT_EQ(owner["CIUD_CIU_TER"], "001");
  EXPECT_EQ(owner["INDIC_TER"], "604");
  EXPECT_EQ(owner["TEL_TER"], fit("4441234", 12));
  // The folios sit inside the owner's object, which is why the check of the blank copy looks for
  // them among the nested keys.
  EXPECT_EQ(owner["FOLIOS_FUR"], "012");
  const json& driver = a["CONDUCTOR"];
  // A number that is given but not found puts "X" in both surnames and the first name, blanks in
  // the second and "CC" as the type. The number itself is still answered, and NIT_TI has zeros in
  // place of the date.
  EXPECT_EQ(driver["APEL1_TER2"], std::string(20, 'X'));
  EXPECT_EQ(driver["APEL2_TER2"], std::string(20, 'X'));
  EXPECT_EQ(driver["NOMB_1"], std::string(30, 'X'));
  EXPECT_EQ(driver["NOMB_2"], std::string(30, ' '));
  EXPECT_EQ(driver["TIPO_ID_TER"], "CC");
  EXPECT_EQ(driver["NIT_TI"], "000000-77777");
  EXPECT_EQ(driver["ID_PROP_VEH"], "0000077777  ");
  // Referral, acceptance and the ambulance.
  EXPECT_EQ(a["NOMBRE_IPS_REMI"], fit("HOSPITAL REMITENTE", 40));
  EXPECT_EQ(a["COD_IPS_REMI"], fit("050010000001", 40));
  // An unknown provider is answered with blanks, not with the "X" of an unknown driver.
  EXPECT_EQ(a["NOMBRE_IPS_ACEP"], std::string(40, ' '));
  EXPECT_EQ(a["AMBUL_CAR"], "B");
  EXPECT_EQ(a["ZONA_AMB"], "R");
  EXPECT_EQ(a["DIAG1ING_FUR"], "S065");
  EXPECT_EQ(a["DIAG3EGR_FUR"], " S099");
  // The physician: a professional with no third party.
  const json& doctor = a["MEDICO"];
  EXPECT_EQ(doctor["APEL1_TER2"], fit("GARCIA", 20));
  EXPECT_EQ(doctor["APEL2_TER2"], fit("LOPEZ", 20));
  EXPECT_EQ(doctor["NOMB_1"], fit("ANA", 30));
  EXPECT_EQ(doctor["NOMB_2"], fit("LUZ", 30));
  EXPECT_EQ(doctor["TIPO_ID_TER"], "CC");
  EXPECT_EQ(doctor["MED_ATI_FUR"], "    52123456");
  EXPECT_EQ(doctor["REG_MED"], "RM 12 34 5");
  // The amounts, the first with its cents as the others.
  EXPECT_EQ(a["VLR_MQ_FACT"], "       12345.67");
  EXPECT_EQ(a["VLR_MQ_RECL"], "       12345.67");
  EXPECT_EQ(a["VLR_TR_FACT"], std::string(15, ' '));
  EXPECT_EQ(a["VLR_TR_RECL"], "            .50");
  EXPECT_EQ(a["COD_CIUD2_OCUR_FUR"], "05");
  EXPECT_EQ(a["NOM_CIUD2_OCUR_FUR"], fit("ANTIOQUIA", 20));
  EXPECT_EQ(a["DESDE_AMB2"], fit("DESDE 2", 20));
  EXPECT_EQ(a["HASTA_AMB2"], fit("HASTA 2", 20));

  // The second copy: the same keys, every value blank but the folios.
  const json& b = f[1];
  // Equal sizes and the contains() test in the loop together prove the same set of keys. Both are
  // ASSERTs because operator[] on a const object needs the key to exist.
  ASSERT_EQ(b.size(), a.size());
  auto blank = [](const json& v) {
    // An empty string does not pass as blank: the copy has to keep blanks in its fields.
    const std::string s = v.get<std::string>();
    return !s.empty() && is_blank(s);
  };
  for (auto [k, v] : a.items()) {
    ASSERT_TRUE(b.contains(k)) << k;
    if (!v.is_object()) {
      EXPECT_TRUE(blank(b[k])) << k << ": " << b[k];
      continue;
    }
    for (auto [nk, nv] : v.items()) {
      if (nk == "FOLIOS_FUR")
        EXPECT_EQ(b[k][nk], "012");
      else
        EXPECT_TRUE(blank(b[k][nk])) << k << "." << nk;
    }
  }
}

// Print mode "2" answers only a closed account; every other mode answers
// whatever the account's state, a missing account included.
TEST_F(ClaimFormPrint, ModeTwoPrintsOnlyAClosedAccount) {
  struct Case {
    const char* state;  // nullptr: no account
    const char* mode;
    bool printed;
  };
  // States "0", "2" and "3" are refused in mode "2", while mode "1" or a blank mode prints such
  // accounts. The two null rows show that a missing account is refused like an open one and yet
  // printed in mode "1".
  const Case cases[] = {{"1", "2", true},     {"0", "2", false}, {"2", "2", false}, {"3", "2", false},
                        {nullptr, "2", false}, {"0", "1", true},  {"3", "1", true},  {nullptr, "1", true},
                        {"2", " ", true}};
  for (const Case& c : cases) {
    std::vector<std::string> headers;
    // put() cannot take a record away, so the file is rebuilt: records whose first seven
    // characters are another key are kept, and the case's account is added if it has one.
    for (const std::string& h : records_of(kHeaders, rec::ARCHIVO_NUMERACION))
      if (h.compare(0, 7, kKey) != 0) headers.push_back(h);
    if (c.state) headers.push_back(std::string(account(c.state).bytes()));
    write_records(kHeaders, rec::ARCHIVO_NUMERACION, headers);
    Response r = print(c.mode);
    // The null state is replaced by a word because a std::string cannot be built from a null
    // pointer.
    SCOPED_TRACE(std::string(c.state ? c.state : "none") + " mode " + c.mode);
    if (!c.printed) {
      expect_error(r, "KQ-1", "1B");
      continue;
    }
    json a = form(r)[0];
    EXPECT_EQ(a["OPER_NUM"], c.state ? "CREA" : "    ");
    if (!c.state) {  // no account: no patient identification, so no patient
      EXPECT_EQ(a["1ER_APEL_PACI"], std::string(15, 'X'));
      EXPECT_EQ(a["2DO_APEL_PACI"], std::string(15, 'X'));
      EXPECT_EQ(a["1ER_NOM_PACI"], std::string(12, 'X'));
      EXPECT_EQ(a["2DO_NOM_PACI"], std::string(12, 'X'));
      EXPECT_EQ(a["ID_PACI"], std::string(12, ' '));
      EXPECT_EQ(a["OPER_BLOQ_NUM"], "    ");
    }
  }
}

TEST_F(ClaimFormPrint, AMissingClaimOrFileIsAnswered) {
  expect_error(print("1", "A000124"), "KQ-1", "01");
  expect_error(print("2", "A000124"), "KQ-1", "1B");  // no account either: the account test first
  // A missing file is answered differently from a missing record: status "35" here, while a plate
  // that is not in the file still prints.
  remove_file(kVehicles);
  ErrorPage e = error_page(print("1").body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.programa_id, "furips-form-print");
}

// The persons and vehicles the claim names but the files do not hold.
TEST_F(ClaimFormPrint, MissingPersonsVehiclesAndProviders) {
  Record c = claim();
  c.put(fu::ID_PROP_VEH, "0000000000");  // no owner: nothing is read
  c.put(fu::PLACA_CAR, "NOP000");        // not in the vehicle file
  c.put(fu::PLACA_AMB_FUR, "      ");
  c.put(fu::COD_IPS_REMI_FUR, "");
  c.put(fu::MED_ATI_FUR, "0099887766");  // neither professional nor third party
  c.put(fu::HORA_OCUR_FUR, "    ");
  c.put(fu::LLAVE_FUR, kKey);
  put(kClaims, c);
  json a = form(print("1"))[0];
  // An unknown plate puts "X" in the brand, but the plate itself is still answered, from the
  // claim.
  EXPECT_EQ(a["MARCA_CAR"], std::string(15, 'X'));
  EXPECT_EQ(a["PLACA_CAR"], fit("NOP000", 15));
  EXPECT_EQ(a["SERV_CAR"], " ");
  EXPECT_EQ(a["AMBUL_CAR"], " ");
  EXPECT_EQ(a["PLACA_AMB"], "      ");
  EXPECT_EQ(a["NOMBRE_IPS_REMI"], std::string(40, ' '));
  EXPECT_EQ(a["COD_IPS_REMI"], std::string(40, ' '));
  EXPECT_EQ(a["HORA_OCUR_FUR"], "0000");
  const json& owner = a["PROPIETARIO"];
  // An owner number of zeros names nobody, so the texts are blank; an unknown number, as the
  // driver's in the full form, gives "X".
  for (const char* k : {"APEL1_TER2", "APEL2_TER2", "NOMB_1", "NOMB_2", "TIPO_ID_TER", "DIRECC_TER"})
    EXPECT_TRUE(is_blank(owner[k].get<std::string>())) << k;
  EXPECT_EQ(owner["NIT_TI"], "000000-00000");
  EXPECT_EQ(owner["ID_PROP_VEH"], "0000000000  ");
  // The parts made of digits come out as zeros and not as blanks, and the telephone as three zeros
  // with blanks after them.
  EXPECT_EQ(owner["DPTO_CIU_TER"], "00");
  EXPECT_EQ(owner["CIUD_CIU_TER"], "000");
  EXPECT_EQ(owner["TEL_TER"], "000" + std::string(9, ' '));
  const json& doctor = a["MEDICO"];
  for (const char* k : {"APEL1_TER2", "APEL2_TER2", "NOMB_1", "NOMB_2", "REG_MED"})
    EXPECT_TRUE(is_blank(doctor[k].get<std::string>())) << k;
  EXPECT_EQ(doctor["TIPO_ID_TER"], "CC");
  EXPECT_EQ(doctor["MED_ATI_FUR"], "    99887766");

  // A blank plate reads no vehicle; a physician who is a third party is
  // named as one.
  c.put(fu::PLACA_CAR, "");
  c.put(fu::MED_ATI_FUR, "0800111222");
  put(kClaims, c);
  a = form(print("1"))[0];
  EXPECT_EQ(a["MARCA_CAR"], std::string(15, ' '));
  EXPECT_EQ(a["PLACA_CAR"], std::string(15, ' '));
  EXPECT_EQ(a["MEDICO"]["APEL1_TER2"], utf8(fit("DUE\xD1O", 20)));
  EXPECT_EQ(a["MEDICO"]["NOMB_2"], fit("MARIA", 30));
  EXPECT_EQ(a["MEDICO"]["TIPO_ID_TER"], "NI");
  EXPECT_EQ(a["MEDICO"]["REG_MED"], std::string(10, ' '));
}

// The names cut at their first blank after the first position (the driver's
// names here).
TEST_F(ClaimFormPrint, NamesAreCutAtTheirFirstBlank) {
  struct Case {
    std::string names, first, second;
  };
  // The cut is the first blank from position 2 on. " AAA BBB CCC" loses its leading blank and is
  // cut at position 5. "  AAA BBB" is cut at position 2, which leaves the first name empty. In the
  // last row ten blanks follow the five letters: one is the cut, nine lead the second name.
  const Case cases[] = {{"AAA BBB", "AAA", "BBB"},
                        {" AAA BBB CCC", "AAA", "BBB CCC"},
                        {"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", std::string(30, 'A'), ""},
                        {"  AAA BBB", "", "AAA BBB"},
                        {fit("AAAAA", 15) + "BBB", "AAAAA", std::string(9, ' ') + "BBB"}};
  Record c = claim();
  // A number apart from the owner's, so that rewriting this third party in the loop leaves the
  // owner alone.
  c.put(fu::ID_COND_FUR, "0000055555");
  put(kClaims, c);
  for (const Case& k : cases) {
    put(kThirdParties, third_party(55555, "CONDUCTOR", k.names));
    json driver = form(print("1"))[0]["CONDUCTOR"];
    EXPECT_EQ(driver["NOMB_1"], fit(k.first, 30)) << k.names;
    EXPECT_EQ(driver["NOMB_2"], fit(k.second, 30)) << k.names;
  }
}

// The company's prefix, and a company file without its record.
TEST_F(ClaimFormPrint, TheProviderValues) {
  // The digits "07" pass unchanged; a prefix with a letter and a blank one are both answered as
  // "01".
  for (auto [stored, answered] : {std::pair{"07", "07"}, std::pair{"A1", "01"}, std::pair{"  ", "01"}}) {
    set_company("EMPRESA", stored);
    EXPECT_EQ(form(print("1"))[0]["PREFIJO_USU"], answered) << stored;
  }
  // This has to follow the loop, because set_company() starts from the file's first record.
  // Without that record the form still prints, with the company's values blank.
  write_records(kCompanyFile, rec::ARCHIVO_USUARIOS, {});
  json a = form(print("1"))[0];
  for (const char* k : {"NOMBRE_USU", "COD_CIU_USU", "NUIR_USU", "NIT_USU", "DV_USU"})
    EXPECT_TRUE(is_blank(a[k].get<std::string>())) << k;
}

// Letters arrive converted once, from code page 850 or UTF-8; a UTF-8 pair
// cut at a value's end leaves the line JSON.
TEST_F(ClaimFormPrint, LettersAreConvertedOnce) {
  namespace p = rec::pacientes;
  Record pa = patient();
  // The literal is split because E is a hex digit: written in one piece, "\x91E" would be read as
  // a single longer escape.
  pa.put(p::_1ER_APEL, "N\xC3\x9A\xC3\x91" "EZ");     // "NÚÑEZ" in UTF-8
  // Fourteen letters and two bytes are sixteen for a field of fifteen, so the record keeps just
  // 0xC3, the first half of "ñ".
  pa.put(p::_2DO_APEL, std::string(14, 'L') + "\xC3\xB1");  // its pair cut by the field
  put(kPatients, pa);
  Response r = print("1");
  std::vector<std::string> l = lines(r);
  ASSERT_EQ(l.size(), 16u) << r.body;
  EXPECT_EQ(l[1].size(), 595u - 2u);  // each pair became one letter; the cut one a blank
  json a = form(r)[0];
  // The field held seven bytes and eight blanks. The two pairs became two letters, so thirteen
  // characters are left.
  EXPECT_EQ(a["1ER_APEL_PACI"], utf8("N\xDA\xD1" "EZ" + std::string(8, ' ')));
  EXPECT_EQ(a["2DO_APEL_PACI"], std::string(14, 'L') + " ");
  // The company's name is still in code page 850, so one answer mixes both encodings and each
  // value has to be recognized by itself.
  EXPECT_EQ(a["NOMBRE_USU"], utf8(fit("CL\xE9NICA DEL NORTE *S.A.*", 30)));
}

}  // namespace
}  // namespace ips::test
