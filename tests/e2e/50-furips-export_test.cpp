// furips-flat-export over HTTP on the demo root: the FURIPS1 claim lines and
// the FURIPS2 service lines of a FURIPS remittance, byte for byte, the names
// of the two files, the entries passed over, and one run of a date at a time.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/file_claim.h"
#include "records/archivo-carros.h"
#include "records/archivo-envio-furips.h"
#include "records/archivo-furips.h"
#include "records/archivo-lote-farm.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-tablas.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "tests/e2e/file_text_support.h"
#include "tests/e2e/invoice_header_support.h"

namespace ips::test {
namespace {
namespace fu = rec::furips;
namespace fs = rec::factura_servicios;
namespace te = rec::terceros;

// Seeds records in the demo root's files, posts an export run over HTTP and compares the answer
// and the text files it leaves. The put_ helpers store one record each, run() posts the request,
// and file_lines() reads a result back as lines. The expected lines are built by hand to mirror
// the seeds, so a change to full_claim, bare_claim, put_people or put_services needs the same
// change in full_claim_fields, bare_claim_fields or services_of. An entry of a remittance yields a
// claim line when both its header and its claim are stored, so a test seeds these before it calls
// run(). The remaining tests cover file names, the wait for another run, fee and code rules, and
// missing files.
constexpr const char* kExport = "furips-flat-export";
const std::string kFurips = demo::Writer::company(rec::ARCHIVO_ENVIO_FURIPS.default_name);
const std::string kPatients = demo::Writer::company(rec::ARCHIVO_PACIENTES.default_name);
const std::string kParties = demo::Writer::company(rec::ARCHIVO_TERCEROS.default_name);
const std::string kCompanyFile = demo::Writer::company(rec::ARCHIVO_USUARIOS.default_name);
const std::string kFolder = "C:\\ZELTRIO\\EXPORTAR\\";
// The name is the literal FURIPS1, the ten-digit habilitation code, a two-digit site and the
// remittance date as day, month, year: 1234567890, then 01 for a blank site, then 15032030 for
// 20300315. Changing the date in put_remittance or the codes in set_company changes both names.
const std::string kName1 = "FURIPS112345678900115032030.TXT";
const std::string kName2 = "FURIPS212345678900115032030.TXT";

std::string company(const Layout& l) { return demo::Writer::company(l.default_name); }

// The company's habilitation code 12345 67890 and its site.
void set_company(std::string_view site) {
  // Only the first company record is changed; the whole file is read and written back so that the
  // other records and the other fields of the first survive. An empty company file makes at(0)
  // throw.
  std::vector<std::string> all = records_of(kCompanyFile, rec::ARCHIVO_USUARIOS);
  Record c(rec::ARCHIVO_USUARIOS);
  c.assign(all.at(0));
  c.put(rec::usuarios::ITEM_111, "12345");
  c.put(rec::usuarios::ITEM_131, "67890");
  c.put(rec::usuarios::SUCURSAL, site);
  all[0] = std::string(c.bytes());
  write_records(kCompanyFile, rec::ARCHIVO_USUARIOS, all);
}

// Each entry pairs a slot number, counted from 1, with the invoice key stored there, so a test can
// leave gaps between slots. The date is fixed, which makes every remittance stored here export to
// the same two files.
void put_remittance(std::string_view nro, const std::vector<std::pair<size_t, std::string>>& entries) {
  Record r(rec::ARCHIVO_ENVIO_FURIPS);
  r.initialize();
  r.put(rec::envio_furips::NRO, nro);
  r.put(rec::envio_furips::FECHA, "20300315");
  for (const auto& [n, key] : entries) r.put(rec::envio_furips::factura(n), key);
  put_record(kFurips, rec::ARCHIVO_ENVIO_FURIPS, r.bytes());
}

// The header carries nothing but its key. That is enough for the export to accept the entry, since
// these tests ask only that a header exists.
void put_header(std::string_view key) {
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(rec::numeracion::LLAVE_NUM, key);
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes());
}

void put_party(long long id, std::string_view document, std::string_view surname_1, std::string_view surname_2,
               std::string_view names, std::string_view address, std::string_view phone, std::string_view area) {
  Record t(rec::ARCHIVO_TERCEROS);
  t.initialize();
  t.set(te::NIT, id);
  t.put(te::TIPO_ID, document);
  t.put(te::APELLIDO_1, surname_1);
  t.put(te::APELLIDO_2, surname_2);
  t.put(te::NOMBRE_PERSONA, names);
  t.put(te::DIRECCION, address);
  t.put(te::TELEFONO, phone);
  t.put(te::INDICATIVO, area);
  // The city is the same for every party and comes out split as department 11 and municipality
  // 001.
  t.set(te::CIUDAD, 11001);
  put_record(kParties, rec::ARCHIVO_TERCEROS, t.bytes());
}

// A claim with every field of the form filled.
Record full_claim(std::string_view key) {
  // Several texts hold blanks, points, commas or hyphens on purpose, to show that the export drops
  // them: "AV. 5 N.-12" is expected as AV5N12. No folio count is set, and the expected last field
  // is then 001.
  Record c(rec::ARCHIVO_FURIPS);
  c.initialize();
  c.put(fu::LLAVE_FUR, key);
  // This must equal the patient code that put_people stores. The claim line shows it without its
  // leading zeros, as 1020304050.
  c.put(fu::ID_PAC_FUR, "000001020304050");
  c.put(fu::CONDIC_FUR, "1");
  c.put(fu::TIPO_EVEN_FUR, "01");
  c.put(fu::DIR_OCUR_FUR, "AV. 5 N.-12");
  c.put(fu::FECHA_OCUR_FUR, "20300301");
  c.put(fu::HORA_OCUR_FUR, "1415");
  c.put(fu::CIUDAD_OCUR_FUR, "11001");
  c.put(fu::ZONA_OCUR_FUR, "U");
  c.put(fu::FECHA_REMI_FUR, "20300301");
  c.put(fu::COD_IPS_REMI_FUR, "110010001001");
  c.put(fu::PERS_REMI_FUR, "DR LOPEZ, REMITE");  // its comma goes
  c.put(fu::CARGO_REMI_FUR, "J.E. URGENCIAS");
  // Blanks here are not the same as an untouched field: the blank hour is expected as 0:0, while
  // the hours bare_claim never sets come out as 00:00.
  c.put(fu::HORA_ACEP_FUR, "    ");
  c.put(fu::HORA_REMI_FUR, "1500");
  c.put(fu::PLACA_AMB_FUR, "AMB001");
  c.put(fu::DESDE_AMB_FUR, "BARRIO X");
  c.put(fu::HASTA_AMB_FUR, "HOSPITAL");
  c.put(fu::ZONA_AMB_FUR, "U");
  c.put(fu::FECHA_ING_FUR, "20300301");
  c.put(fu::HORA_ING_FUR, "1530");
  c.put(fu::FECHA_EGR_FUR, "20300305");
  c.put(fu::HORA_EGR_FUR, "1000");
  c.put(fu::DIAG1ING_FUR, "S001");
  c.put(fu::DIAG1EGR_FUR, "S002");
  // Links to the party and the professional that put_people stores under 1234567; the doctor's
  // names come from the first and the registration number from the second.
  c.set(fu::MED_ATI_FUR, 1234567LL);
  c.put(fu::ASEG_VEH_FUR, "1");
  // No helper here stores the make and type expected beside this plate, so another plate would not
  // give the CHEVROLET and 4 of full_claim_fields.
  c.put(fu::PLACA_CAR, "XYZ987");
  // The export cuts this number after six characters and appends the second part to the rest:
  // XY0001 is one field, and 1234567890 followed by 0001 gives 12345678900001 as the next.
  c.put(fu::POLIZA_FUR, "XY00011234567890");
  c.put(fu::POLIZA2_VEH, "0001");
  c.put(fu::FECHA_INI_POL, "20300101");
  c.put(fu::FECHA_FIN_POL, "20301231");
  c.put(fu::INTERV_AUT, "S");
  c.put(fu::COB_EXCED, "N");
  c.set(fu::ID_PROP_VEH, 890123456LL);
  // No party is stored under this number, so the driver's fields show only the document type CC
  // and the number itself. The owner above is on file and fills its fields.
  c.set(fu::ID_COND_FUR, 12345678LL);
  // The amount is given in hundredths: 125000000 with two decimals is 1250000.00, written as
  // 1250000.
  c.set(fu::VLR_MQ_FACT, Decimal(125000000, 2));
  c.set(fu::VLR_MQ_RECL, Decimal(125000000, 2));
  c.put(fu::NRO_RAD_ANT, "RAD-ANT.01");
  return c;
}

// A claim of a patient who is not on file, without vehicle, parties or
// doctor, insurance state 3 and 15 folios.
Record bare_claim(std::string_view key) {
  Record c(rec::ARCHIVO_FURIPS);
  c.initialize();
  c.put(fu::LLAVE_FUR, key);
  c.put(fu::ID_PAC_FUR, "ZZ9");
  // With state 3 the two flags set below are still expected as 0 and 0 in fields 35 and 36, and
  // the policy fields stay blank. Setting both to S is what makes the test able to tell that apart
  // from flags that were simply off.
  c.put(fu::ASEG_VEH_FUR, "3");
  c.put(fu::INTERV_AUT, "S");
  c.put(fu::COB_EXCED, "S");
  c.put(fu::FOLIOS_FUR, "015");
  return c;
}

void put_claim(const Record& c) { put_record(kClaims, rec::ARCHIVO_FURIPS, c.bytes()); }

void put_people() {
  Record p(rec::ARCHIVO_PACIENTES);
  p.initialize();
  p.put(rec::pacientes::COD, "000001020304050");
  p.put(rec::pacientes::TIPO_ID, "CC");
  // The name is one area cut by position into 15, 15 and 12 characters and the rest, so the first
  // three parts must be padded for the export to find two surnames and two given names.
  p.put(rec::pacientes::NOMBRE, fit("GOMEZ", 15) + fit("PEREZ", 15) + fit("ANA", 12) + "MARIA");
  p.put(rec::pacientes::NACIM, "19800215");
  p.put(rec::pacientes::SEXO, "F");
  p.put(rec::pacientes::CIUDAD, "11001");
  p.put(rec::pacientes::TELEFONO, "3001234567");
  p.put(rec::pacientes::DIRECC, "CALLE 10 # 5-20");
  put_record(kPatients, rec::ARCHIVO_PACIENTES, p.bytes());
  // The area code replaces the leading zeros of the phone: 601 and 2345678 give 6012345678. The
  // address keeps its # but loses blanks, hyphen, comma and point, and the empty names area is
  // expected as a lone comma.
  put_party(890123456, "NI", "TRANSPORTES", "S.A.S.", "", "CRA 5 # 10-20, APTO. 3", "0002345678", "601");
  // The blank document type is expected as CC on the claim line, and the two given names are
  // written with a comma between them.
  put_party(1234567, "  ", "LOPEZ", "DIAZ", "JUAN CARLOS", "", "", "");
  Record prof(rec::ARCHIVO_PROFESIONALES);
  prof.initialize();
  prof.set(rec::profesionales::IDENTIFICACION, 1234567LL);
  // Punctuation is dropped from the registration too, so 12.345/67 is expected as 1234567.
  prof.put(rec::profesionales::REGISTRO, "12.345/67");
  put_record(company(rec::ARCHIVO_PROFESIONALES), rec::ARCHIVO_PROFESIONALES, prof.bytes());
}

// ---- the services -------------------------------------------------------------

std::string class_file(char digit) { return demo::Writer::company(std::string("\\CONTROL\\KQ-FACSA-") + digit + ".DAT"); }

// Tariff 01 is fixed, and put_tariff's keys depend on it: they are the tariff, the class digit and
// the code, so 013890201 is the entry for code 890201 in class 3.
Record voucher(std::string_view key, std::string_view invoice) {
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(fs::LLAVE, key);
  v.put(fs::FACTURA, invoice);
  v.put(fs::TARIF, "01");
  return v;
}
// Quantity and value are both in hundredths, and the value is the total of the line rather than a
// unit price. A quantity of 1000 and a value of 500000 mean 10 units for 5000 in all, 500 each.
void line(Record& v, int n, std::string_view code, long long quantity_cents, long long value_cents) {
  v.put(fs::ART(n), code);
  v.set(fs::CANT(n), Decimal(quantity_cents, 2));
  v.set(fs::VLR(n), Decimal(value_cents, 2));
}
void put_voucher(const Record& v) {
  // The third character of the voucher key chooses the class file, so 003000001 goes to the file
  // of class 3. A key whose third character lies outside 0 to 7 would go to a file the fixture
  // does not create.
  put_record(class_file(v.get(fs::LLAVE)[2]), rec::FACTURA_SERVICIOS, v.bytes());
}

// A filled soat code replaces the line's own code in the export, as with A1 reported as 19806; a
// blank one leaves the code to the other rules.
void put_tariff(std::string_view key, std::string_view description, std::string_view group, std::string_view soat) {
  Record t(rec::ARCHIVO_TABLAS);
  t.initialize();
  t.put(rec::tablas::LLAVE, key);
  t.put(rec::tablas::DESCRIPTAB, description);
  t.put(rec::tablas::GRUPO_QX, group);
  t.put(rec::tablas::CODRIPSTAB, soat);
  put_record(company(rec::ARCHIVO_TABLAS), rec::ARCHIVO_TABLAS, t.bytes());
}

// The stored article code has a zero in front of the 17 characters used on voucher lines. Lots
// carry the same longer form, so put_lot adds it as well.
void put_article(std::string_view code17, std::string_view name, std::string_view reference, std::string_view cum) {
  Record a(rec::MAESTRO_ARTICULOS);
  a.initialize();
  a.put(rec::maesart::ART_CODIGO, "0" + std::string(code17));
  a.put(rec::maesart::ART_DESCRIPCION, name);
  a.put(rec::maesart::ART_REFERENCIA, reference);
  a.put(rec::maesart::ART_CODIGO_CUM, cum);
  put_record(company(rec::MAESTRO_ARTICULOS), rec::MAESTRO_ARTICULOS, a.bytes());
}
void put_lot(std::string_view key, std::string_view code17, std::string_view cum) {
  Record l(rec::ARCHIVO_LOTE_FARM);
  l.initialize();
  l.put(rec::lote_farm::COD_LOTE, key);
  l.put(rec::lote_farm::ARTICULO, "0" + std::string(code17));
  l.put(rec::lote_farm::PRODUCTO, cum);
  put_record(company(rec::ARCHIVO_LOTE_FARM), rec::ARCHIVO_LOTE_FARM, l.bytes());
}

// Both codes are padded to the full 17 characters, because the stored keys are built by joining
// them to a leading zero.
const std::string kDrug = "PO0000000000001  ";
const std::string kService = "990000000000002  ";

// The invoice S000101's vouchers: drugs, procedures with the code rules and
// a reversal, and a surgery whose first line carries no value.
void put_services() {
  // The article has a CUM code of its own, yet the code of its lot is the one expected, so this
  // value would show up in the output if the lot search failed.
  put_article(kDrug, "ACETAMINOFEN 500 MG.", "REF-1", "CUM-ARTICULO");
  put_article(kService, "SERVICIO X", "", "");
  put_lot("000000001", "PO0000000000000  ", "OTRO-ARTICULO");
  put_lot("000000002", kDrug, "19");            // two characters: the search goes on
  put_lot("000000003", kDrug, "19901234-01");   // the consecutive "-01" is written "-1 "
  Record drugs = voucher("000000001", "S000101");
  // The first two lines are the same drug and come out as one service: 10 and 5 units, 5000 and
  // 2500 in value, make 15 units at 500 for 7500.
  line(drugs, 1, kDrug, 1000, 500000);
  line(drugs, 2, kDrug, 500, 250000);
  line(drugs, 3, kService, 100, 10000);
  line(drugs, 4, kService, 300, 0);  // no value: not reported
  put_voucher(drugs);

  put_tariff("013890201", "CONSULTA DE PRIMERA VEZ", "00", "");
  put_tariff("013A1", "EXAMEN (ESPECIAL)", "00", "19806");
  Record procedures = voucher("003000001", "S000101");
  line(procedures, 1, "890201", 100, 4500000);
  line(procedures, 2, "S31305", 200, 300000);  // no tariff entry; "S3" is 39601
  line(procedures, 3, "911004", 100, 80000);   // 19593, then taken back
  line(procedures, 4, "A1", 100, 120000);      // its entry's SOAT code
  line(procedures, 5, "911004", -100, -80000);
  put_voucher(procedures);

  put_tariff("011471101", "APENDICECTOMIA", "08", "");
  Record surgery = voucher("001000001", "S000101");
  line(surgery, 1, "471101", 100, 0);
  line(surgery, 2, "SURGEON", 100, 10000000);
  line(surgery, 3, "ASSIST", 100, 5000000);
  line(surgery, 4, "ANESTH", 100, 4000000);
  line(surgery, 5, "MATERIAL", 300, 3000000);
  line(surgery, 6, "ROOM", 100, 2000000);
  line(surgery, 7, "OTHER", 100, 50000);
  put_voucher(surgery);
  // Another invoice's voucher in the same file is not taken.
  Record other = voucher("001000002", "S000199");
  line(other, 1, "471101", 100, 999900);
  put_voucher(other);
}

// Splits at line feeds and drops a carriage return before them, so either line ending gives the
// same result. A final line feed adds no empty line, empty text gives no lines, and blank lines in
// between are kept.
std::vector<std::string> text_lines(const std::string& text) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string l = text.substr(at, end - at);
    if (!l.empty() && l.back() == '\r') l.pop_back();
    out.push_back(l);
    at = end + 1;
  }
  return out;
}
// Nothing is quoted or escaped, so an element that itself contains a comma, such as JUAN,CARLOS,
// adds a comma to the line. Counting fields therefore has to be done on the vector and not on the
// joined text.
std::string joined(const std::vector<std::string>& fields) {
  std::string out;
  for (size_t i = 0; i < fields.size(); ++i) out += (i ? "," : "") + fields[i];
  return out;
}

class FuripsExport : public ListingDemoTest {
 public:
  // A wait of 300 milliseconds keeps OneRunOfADateAtATime short, since its run has to use up the
  // whole wait before it answers.
  static void SetUpTestSuite() { start_listing({.settings = {{"shared-file-lock-wait-ms", "300"}}}); }

 protected:
  void SetUp() override {
    ListingDemoTest::SetUp();
    set_company("  ");
    // The export fails with status 35 if a class file is absent, so the missing ones are created
    // empty. Files already present are left as they are.
    for (char d = '0'; d <= '7'; ++d)
      if (!files::file_exists(class_file(d))) write_records(class_file(d), rec::FACTURA_SERVICIOS, {});
  }
  // The number may be posted without its leading zeros: 7 finds the remittance stored as 000007.
  static Response run(std::string_view nro = "7") {
    return post(kExport, {{"datosh", datosh({kSession, kCompany, "01", nro, "ADMI"})}});
  }
  static std::vector<std::string> file_lines(const std::string& name) { return text_lines(text_of(kFolder + name)); }
};

// The claim line of the full claim, field by field.
std::vector<std::string> full_claim_fields(std::string_view number) {
  // The number is the claim's place among the exported claims, so one invoice listed twice needs
  // two different numbers. The invoice key S000101 is written without its zeros as S101, and
  // 123456789001 is the habilitation code with site 01.
  return {"RAD-ANT01", "", "S101", std::string(number), "123456789001",
          // 6 to 17: the victim
          "GOMEZ", "PEREZ", "ANA", "MARIA", "CC", "1020304050", "15/02/1980", "F", "CALLE10#520", "11", "001",
          "3001234567",
          // 18 to 27: the event
          "1", "01", "", "AV5N12", "01/03/2030", "14:15", "11", "001", "U", "1",
          // 28 to 36: the vehicle and its policy
          "CHEVROLET", "XYZ987", "4", "XY0001", "12345678900001", "01/01/2030", "31/12/2030", "1", "0",
          // 37 to 42: no other vehicles
          "", "", "", "", "", "",
          // 43 to 51: the owner (its names area is blank: a lone comma)
          "NI", "890123456", "TRANSPORTES", "SAS", ",", "CRA5#1020APTO3", "6012345678", "11", "001",
          // 52 to 61: the driver is not on file
          "", "", ",", "CC", "12345678", "", "", "", "", "1",
          // 62 to 76: referral, acceptance, transport
          "01/03/2030", "15:00", "110010001001", "DRLOPEZREMITE", "JEURGENCIAS", "", "0:0", "", "", "", "AMB001",
          "BARRIOX", "HOSPITAL", "1", "U",
          // 77 to 92: the care and the doctor
          "01/03/2030", "15:30", "05/03/2030", "10:00", "S001", "", "", "S002", "", "", "LOPEZ", "DIAZ",
          "JUAN,CARLOS", "CC", "0001234567", "1234567",
          // 93 to 97: the totals and the folios
          "1250000", "1250000", "", "", "001"};
}

std::vector<std::string> bare_claim_fields(std::string_view number) {
  std::vector<std::string> f{"", "", "S102", std::string(number), "123456789001", "", "", "", "", "", "ZZ9", "",
                             "", "", "00", "000", "", "0", "00", "", "", "", "00:00", "00", "000", "", "3"};
  // Fields 28 to 34, the vehicle and its policy, are blank; the block inserted next therefore
  // starts at field 35.
  for (int i = 28; i <= 34; ++i) f.push_back("");
  f.insert(f.end(), {"0", "0", "", "", "", "", "", "", "", "", "", "", ",", "", "", "", "", "", "", ",", "", "",
                     "", "", "", "", "", "", "00:00", "", "", "", "", "00:00", "", "", "", "", "", "", "", "", "",
                     "00:00", "", "00:00", "", "", "", "", "", "", "", "", ",", "CC", "0000000000", "", "", "",
                     "", "", "015"});
  return f;
}

std::vector<std::string> services_of(std::string_view number) {
  // Every service line repeats the invoice and the number of its claim line, which is how the
  // second file refers to the first.
  const std::string head = "S101," + std::string(number) + ",";
  // Classes follow one another in the order 0, 1, 3. Within class 3 the lines are expected by
  // reported code and not by their place on the voucher: A1 was entered fourth but leads as 19806.
  // The 911004 pair of 800 and -800 leaves no line.
  return {head + "5,,SERVICIOX,1,100,100,100",
          head + "1,19901234-1,ACETAMINOFEN500MG,15,500,7500,7500",
          head + "2,39006,APENDICECTOMIA,1,100000,100000,100000",
          head + "2,39106,APENDICECTOMIA,1,40000,40000,40000",
          head + "2,39119,APENDICECTOMIA,1,50000,50000,50000",
          head + "2,39210,APENDICECTOMIA,1,20000,20000,20000",
          head + "2,39303,APENDICECTOMIA,3,10000,30000,30000",
          head + "2,471101,APENDICECTOMIA,1,500,500,500",
          head + "2,19806,EXAMENESPECIAL,1,1200,1200,1200",
          head + "3,39601,,2,1500,3000,3000",
          head + "2,890201,CONSULTADEPRIMERAVEZ,1,45000,45000,45000"};
}

TEST_F(FuripsExport, TheTwoFilesHoldTheClaimsAndTheirServicesByteForByte) {
  put_people();
  put_services();
  put_claim(full_claim("S000101"));
  put_claim(bare_claim("S000102"));
  put_claim(full_claim("S000108"));  // no header
  put_header("S000101");
  put_header("S000102");
  put_header("S000109");  // no claim
  // Slot 2 is empty and slots 3 and 4 lack a header or a claim, yet the slots after them are still
  // read. The skipped entries use up no number, so slots 1, 5, 6 and 600 become claims 1 to 4,
  // repeats included.
  put_remittance("000007", {{1, "S000101"}, {3, "S000108"}, {4, "S000109"}, {5, "S000102"}, {6, "S000101"},
                            {600, "S000102"}});
  const std::vector<std::string> answer = trimmed_list_lines(run(), kExport);
  EXPECT_EQ(answer, std::vector<std::string>{"{\"RUTAS\":[\"" + kName1 + "    \",\"" + kName2 + "    \"]}"});

  const std::vector<std::string> claims = file_lines(kName1);
  ASSERT_EQ(claims.size(), 4u);
  EXPECT_EQ(claims[0], joined(full_claim_fields("1")));
  EXPECT_EQ(claims[1], joined(bare_claim_fields("2")));
  EXPECT_EQ(claims[2], joined(full_claim_fields("3")));
  EXPECT_EQ(claims[3], joined(bare_claim_fields("4")));
  EXPECT_EQ(full_claim_fields("1").size(), 97u);
  EXPECT_EQ(bare_claim_fields("1").size(), 97u);

  // Only claims 1 and 3 have services, because no voucher is stored for S000102. The repeated
  // invoice brings its whole set of lines again under its new number.
  std::vector<std::string> want = services_of("1");
  const std::vector<std::string> again = services_of("3");
  want.insert(want.end(), again.begin(), again.end());
  EXPECT_EQ(file_lines(kName2), want);
}

// A save of a second remittance that lists an invoice of the first is
// refused, so the FURIPS files of the two remittances carry its claim once:
// those of the first.
TEST_F(FuripsExport, AClaimOfOneRemittanceIsNotExportedWithAnother) {
  put_claim(bare_claim("S000101"));
  put_claim(bare_claim("S000102"));
  put_header("S000101");
  put_header("S000102");
  // Posts a save to the editor with action 7 for a new remittance or 8 for a replacement. The keys
  // go out as LIN-001 onward without gaps.
  auto save = [](std::string_view action, std::string_view nro, const std::vector<std::string>& keys) {
    Fields form{{"datosh", datosh({kSession, kCompany, "01", "4", action, nro, "GRUPO1", "", "20300315", "", ""})}};
    for (size_t j = 0; j < keys.size(); ++j)
      form.push_back({"LIN-" + digits(static_cast<long long>(j + 1), 3), keys[j]});
    return post("furips-remittance-editor", form);
  };
  ASSERT_EQ(trimmed_list_lines(save("7", "7", {"S000101"}), "furips-remittance-editor"),
            std::vector<std::string>{"\"000007\""});
  ASSERT_EQ(trimmed_list_lines(save("7", "8", {"S000102"}), "furips-remittance-editor"),
            std::vector<std::string>{"\"000008\""});
  expect_error_page(save("8", "8", {"S000102", "S000101"}), "KQ-2", "FACTURA S000101 EN EL ENVIO 000007",
                    "furips-remittance-editor");
  // Both remittances have the same date, so the second run overwrites the files of the first. The
  // lines must be read before the next run starts.
  for (const auto& [nro, claim] : std::vector<std::pair<std::string, std::string>>{{"7", "S101"}, {"8", "S102"}}) {
    ASSERT_EQ(trimmed_list_lines(run(nro), kExport).size(), 1u) << nro;
    const std::vector<std::string> claims = file_lines(kName1);
    ASSERT_EQ(claims.size(), 1u) << nro;
    // The first two fields of a bare claim are empty, so the line starts with two commas;
    // searching from position 2 finds the comma that closes the invoice field and yields ",,S101,"
    // for the first remittance.
    EXPECT_EQ(claims[0].substr(0, claims[0].find(',', 2) + 1), ",," + claim + ",") << nro;
  }
}

TEST_F(FuripsExport, AMissingRemittanceIsAnsweredAndMakesNoFile) {
  expect_error_page(run("99"), "KQ-2", "08", kExport);
  EXPECT_FALSE(files::file_exists(kFolder + kName1));
}

TEST_F(FuripsExport, AnEmptyRemittanceReplacesTheFilesWithEmptyOnes) {
  put_remittance("000007", {});
  // The export folder may not exist yet, and without it the old file could not be planted. The
  // temporary stream below closes at the end of its statement, so the text is on disk before the
  // run.
  std::filesystem::create_directories(std::filesystem::path(local(kFolder + kName1)).parent_path());
  std::ofstream(local(kFolder + kName1)) << "OLD\n";
  EXPECT_EQ(trimmed_list_lines(run(), kExport).size(), 1u);
  EXPECT_EQ(text_of(kFolder + kName1), "");
  EXPECT_EQ(text_of(kFolder + kName2), "");
}

TEST_F(FuripsExport, TheSiteOfTheNamesIsTwoDigitsOtherThanZero) {
  put_remittance("000007", {});
  struct Case {
    const char* site;
    const char* name;
  };
  for (const Case& c : {Case{"07", "FURIPS112345678900715032030.TXT"}, Case{"00", "FURIPS112345678900115032030.TXT"},
                        Case{"A1", "FURIPS112345678900115032030.TXT"}, Case{"  ", "FURIPS112345678900115032030.TXT"}}) {
    set_company(c.site);
    const std::vector<std::string> l = trimmed_list_lines(run(), kExport);
    ASSERT_EQ(l.size(), 1u) << c.site;
    // The opening {"RUTAS":[" takes 11 characters and the file name 31, so this cuts out the first
    // name without its padding.
    EXPECT_EQ(l[0].substr(11, 31), c.name) << c.site;
  }
}

// Two runs of one date write the same two files: the second waits for the
// first (here: for another holder of the name), and answers "51" when the
// wait is over.
TEST_F(FuripsExport, OneRunOfADateAtATime) {
  put_remittance("000007", {});
  files::FileClaim other;
  // A wait of 0 means the claim is either obtained at once or the test stops here. It stays held
  // during the run below, which is what forces the run to time out.
  ASSERT_TRUE(other.take(kFolder + kName1, 0).ok());
  ErrorPage e = error_page(run().body);
  EXPECT_EQ(e.statuscode, "51");
  EXPECT_EQ(e.programa_id, "furips-flat-export-SALIDA");
}

// A host that waits as a deployment does (twenty seconds).
class FuripsExportWait : public FuripsExport {
 public:
  // Starts the host without the 300 millisecond setting of the base fixture. With that short wait
  // the run could give up before the test releases the file.
  static void SetUpTestSuite() { start_listing(); }
};

// The first run given up while the second waits for it (the claim's
// companion open in the host): the second goes on.
TEST_F(FuripsExportWait, TheSecondRunOfADateGoesOnWhenTheFirstEnds) {
  put_remittance("000007", {});
  files::FileClaim other;
  ASSERT_TRUE(other.take(kFolder + kName1, 0).ok());
  Response late;
  std::thread waiting([&] { late = run(); });
  // This check must not end the test early: the claim still has to be released and the thread
  // joined, since destroying a joinable std::thread terminates the program. The response is read
  // only after the join, when the thread has finished writing it.
  EXPECT_TRUE(host().wait_until_open(local(kFolder + kName1) + "-lock")) << "the run never came to the file";
  other.release();
  waiting.join();
  EXPECT_EQ(trimmed_list_lines(late, kExport).size(), 1u);
}

// The fee codes of a surgery's charges, by the surgical group of its first
// line's tariff entry: the five tables, and the groups none of them knows.
TEST_F(FuripsExport, TheChargesOfASurgeryTakeTheFeeCodesOfTheirGroup) {
  struct Case {
    const char* group;
    std::vector<std::string> codes;  // lines 2 to 6; "" keeps the line's own code
  };
  const std::vector<Case> cases{{"02", {"39000", "", "39100", "39301", "39204"}},
                                {"03", {"39001", "", "39101", "39301", "39205"}},
                                {"04", {"39002", "", "39102", "39302", "39206"}},
                                {"06", {"39004", "39117", "39104", "39302", "39208"}},
                                {"07", {"39005", "39118", "39105", "39303", "39209"}},
                                {"13", {"39011", "39124", "39111", "39304", "39215"}},
                                {"20", {"39012", "39125", "39112", "", "39216"}},
                                {"23", {"39015", "39128", "39115", "", "39219"}},
                                {"14", {"", "", "", "", ""}},
                                {"00", {"", "", "", "", ""}}};
  put_claim(bare_claim("S000102"));
  std::vector<std::pair<size_t, std::string>> entries;
  for (size_t k = 0; k < cases.size(); ++k) {
    // One invoice per group, numbered from S000200, so that each group's codes can be picked out
    // of the single exported file; they appear there as S200, S201 and so on.
    const std::string invoice = "S" + digits(static_cast<long long>(200 + k), 6);
    Record c = bare_claim(invoice);
    put_claim(c);
    put_header(invoice);
    entries.emplace_back(k + 1, invoice);
    const std::string procedure = "P" + std::string(cases[k].group);
    put_tariff("011" + procedure, "CIRUGIA", cases[k].group, "");
    Record v = voucher("001" + digits(static_cast<long long>(k), 6), invoice);
    // The first line names the procedure and carries no value, so it supplies the group through
    // its tariff entry without adding a service line of its own.
    line(v, 1, procedure, 100, 0);
    for (int n = 2; n <= 6; ++n) line(v, n, "C" + std::to_string(n), 100, 100 * n);
    put_voucher(v);
  }
  put_remittance("000007", entries);
  ASSERT_EQ(trimmed_list_lines(run(), kExport).size(), 1u);
  // The codes each invoice's lines carry (the charges without a fee code
  // keep the procedure's code, and so merge into one line).
  std::map<std::string, std::set<std::string>> got;
  for (const std::string& l : file_lines(kName2)) {
    std::vector<std::string> f;
    // Splits at each comma and keeps the last field before leaving the loop. Field 0 is the
    // invoice and field 3 the reported code; plain splitting works because the seeded descriptions
    // contain no comma.
    for (size_t at = 0;;) {
      const size_t comma = l.find(',', at);
      f.push_back(l.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
      if (comma == std::string::npos) break;
      at = comma + 1;
    }
    got[f.at(0)].insert(f.at(3));
  }
  for (size_t k = 0; k < cases.size(); ++k) {
    std::set<std::string> want;
    // A set is compared because charges without a fee code share the procedure's code. Group 02
    // gives four fee codes and P02, while group 14 gives P14 alone.
    for (const std::string& fee : cases[k].codes) want.insert(fee.empty() ? "P" + std::string(cases[k].group) : fee);
    EXPECT_EQ(got["S" + std::to_string(200 + k)], want) << "group " << cases[k].group;
  }
}

// The code rules of the service lines: a drug's articles by their own codes,
// the procedures of a class by the rules of the tariff step, each with its
// service type.
TEST_F(FuripsExport, TheCodeRulesGiveTheFormsCodesAndServiceTypes) {
  put_claim(bare_claim("S000102"));
  put_header("S000102");
  Record drugs = voucher("000000001", "S000102");
  const std::vector<std::string> articles{"S31330", "S31329", "ART.63", "90311", "MO0001"};
  for (size_t k = 0; k < articles.size(); ++k) {
    put_article(fit(articles[k], 17), "ARTICULO", "", "");
    // Each article gets a different value, 10 for the first up to 50 for the fifth, so an expected
    // line can be traced to its article even where the code field is blank. The procedures below
    // do the same with 1 to 5.
    line(drugs, static_cast<int>(k + 1), articles[k], 100, 1000 * static_cast<long long>(k + 1));
  }
  put_voucher(drugs);
  Record procedures = voucher("002000001", "S000102");
  const std::vector<std::string> codes{"M19275", "911020", "906913", "903841", "S31325"};
  for (size_t k = 0; k < codes.size(); ++k)
    line(procedures, static_cast<int>(k + 1), codes[k], 100, 100 * static_cast<long long>(k + 1));
  put_voucher(procedures);
  put_remittance("000007", {{1, "S000102"}});
  ASSERT_EQ(trimmed_list_lines(run(), kExport).size(), 1u);
  EXPECT_EQ(file_lines(kName2), (std::vector<std::string>{
                                    // class 0, in the order of their codes
                                    "S102,1,5,,ARTICULO,1,40,40,40",     // 90311
                                    "S102,1,4,,ARTICULO,1,30,30,30",     // ART.63
                                    "S102,1,5,,ARTICULO,1,50,50,50",     // group MO
                                    "S102,1,4,,ARTICULO,1,20,20,20",     // S31329
                                    "S102,1,5,39601,ARTICULO,1,10,10,10",  // S31330: the 39601 rule came first
                                    // class 2: M19275 blank, S3 is 39601
                                    "S102,1,2,,,1,1,1,1", "S102,1,2,19509,,1,2,2,2", "S102,1,2,19806,,1,3,3,3",
                                    "S102,1,3,39601,,1,5,5,5", "S102,1,5,,,1,4,4,4"}));
}

TEST_F(FuripsExport, AMissingVoucherFileIsTheFilesError) {
  put_claim(bare_claim("S000102"));
  put_header("S000102");
  put_remittance("000007", {{1, "S000102"}});
  // The invoice has no voucher in any class, so the error shows that the class file is needed even
  // when it would contribute nothing. The fixture created it, hence the removal here.
  remove_file(class_file('5'));
  ErrorPage e = error_page(run().body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_NE(e.datosrecibidos.find("KQ-FACSA-5.DAT"), std::string::npos) << e.datosrecibidos;
  EXPECT_EQ(e.programa_id, kExport);
}

// A company of furips-article-code-clients reports its drugs of group PO by
// the article's own 12-character code: two articles of one code and one
// reference are one service.
class FuripsExportCodeClient : public FuripsExport {
 public:
  static void SetUpTestSuite() {
    // The setting names a company by its tax number; the test switches the company record to that
    // number and away from it while the host keeps running.
    start_listing({.settings = {{"shared-file-lock-wait-ms", "300"}, {"furips-article-code-clients", "900123456"}}});
  }
};

TEST_F(FuripsExportCodeClient, DrugsOfOneArticleCodeAreOneService) {
  put_claim(bare_claim("S000102"));
  put_header("S000102");
  for (const char* code : {"PO0000000000011  ", "PO0000000000012  "}) {
    put_article(code, "TABLETA", "REF", "");
    Record a(rec::MAESTRO_ARTICULOS);
    // put_article does not set the 12-character code, so the stored record is fetched again and
    // completed. Starting from a new record would lose the name and reference already written.
    for (const Record& r : records_in(company(rec::MAESTRO_ARTICULOS), rec::MAESTRO_ARTICULOS))
      if (r.get(rec::maesart::ART_CODIGO) == "0" + std::string(code)) a = r;
    a.put(rec::maesart::ART_CODIGO_RIPS, "ABC123456789");
    put_record(company(rec::MAESTRO_ARTICULOS), rec::MAESTRO_ARTICULOS, a.bytes());
  }
  Record drugs = voucher("000000001", "S000102");
  line(drugs, 1, "PO0000000000011", 100, 1000);
  line(drugs, 2, "PO0000000000012", 200, 2000);
  put_voucher(drugs);
  put_remittance("000007", {{1, "S000102"}});
  // The record is read after SetUp has put in the habilitation code and site, so changing only the
  // tax number keeps the file names equal to kName1 and kName2.
  std::vector<std::string> all = records_of(kCompanyFile, rec::ARCHIVO_USUARIOS);
  Record c(rec::ARCHIVO_USUARIOS);
  c.assign(all.at(0));
  c.set(rec::usuarios::NIT, 900123456LL);
  all[0] = std::string(c.bytes());
  write_records(kCompanyFile, rec::ARCHIVO_USUARIOS, all);
  ASSERT_EQ(trimmed_list_lines(run(), kExport).size(), 1u);
  // One unit for 10 and two units for 20 merge into three units at 10 for 30.
  EXPECT_EQ(file_lines(kName2), std::vector<std::string>{"S102,1,1,,TABLETA,3,10,30,30"});
  // A number outside the setting turns the rule off. The name, reference and unit price are still
  // equal, so the separate article codes are what keeps the two drugs on two lines.
  c.set(rec::usuarios::NIT, 800000001LL);
  all[0] = std::string(c.bytes());
  write_records(kCompanyFile, rec::ARCHIVO_USUARIOS, all);
  ASSERT_EQ(trimmed_list_lines(run(), kExport).size(), 1u);
  EXPECT_EQ(file_lines(kName2), (std::vector<std::string>{"S102,1,1,,TABLETA,1,10,10,10",
                                                          "S102,1,1,,TABLETA,2,10,20,20"}));
}

}  // namespace
}  // namespace ips::test
