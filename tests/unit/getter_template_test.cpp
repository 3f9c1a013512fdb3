// The getters' JSON templates: the voucher template's fixed length, its
// pieces, and its values' forms.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "endpoints/40-billing-selection-lists-and-getters/patient-template.h"
#include "endpoints/40-billing-selection-lists-and-getters/professional-template.h"
#include "endpoints/40-billing-selection-lists-and-getters/voucher-template.h"
#include "records/archivo-pacientes.h"
#include "records/factura-servicios.h"

namespace ips {
namespace {

// Takes the raw bytes rather than a Record, so that a test can overwrite them by offset before the
// template is filled.
std::string voucher_text(const std::string& record) {
  return getters::fill_template(getters::voucher_template(), record);
}

TEST(VoucherTemplate, LengthAndShape) {
  Record r(rec::FACTURA_SERVICIOS);
  r.initialize();
  // The record is freshly initialized, so the length below is that of a voucher without data: the
  // size comes from the slots' fixed widths and not from what is stored.
  const std::string text = voucher_text(std::string(r.bytes()));
  EXPECT_EQ(text.size(), 44173u);
  // The text starts at the first key and ends with the last array's bracket, without outer braces.
  // That is why it is wrapped in "{" and "}" before it is parsed.
  EXPECT_EQ(text.substr(0, 16), "\"llave\":{\"suc\":\"");
  EXPECT_EQ(text.substr(text.size() - 4), "\"} ]");
  EXPECT_NE(text.find("\"tabla\":[     {\"alm\":\""), std::string::npos);
  EXPECT_NE(text.find("\"art_comp\":{ \"cod_art\":\""), std::string::npos);
  EXPECT_NE(text.find("\"} ],\"valor_des\":\""), std::string::npos);
  // The whole object parses, with its four arrays at their full length.
  nlohmann::json j = nlohmann::json::parse("{" + text + "}");
  // The arrays keep their full length although no item was stored; empty entries are written too.
  EXPECT_EQ(j["tabla"].size(), 140u);
  EXPECT_EQ(j["tabla_diag_estad"].size(), 10u);
  EXPECT_EQ(j["tab_usuar_capit"].size(), 10u);
  EXPECT_EQ(j["tabla_abon_salud"].size(), 10u);
  // An empty text value is blanks over its whole width, not an empty string.
  EXPECT_EQ(j["otros_datos"]["nro_autor_elab"]["nro1_autor_elab"]["comp_autor_elab"], "      ");
  EXPECT_EQ(j["tabla_diag_estad"][3]["descrip_diag_estad"], std::string(50, ' '));
}

TEST(VoucherTemplate, ValueForms) {
  namespace f = rec::factura_servicios;
  Record r(rec::FACTURA_SERVICIOS);
  r.initialize();
  std::string raw(r.bytes());
  // Replaces as many bytes as it writes, so the record's length and the offsets of the later
  // fields stay as they are.
  auto at = [&](size_t offset, std::string_view s) { raw.replace(offset, s.size(), s); };
  at(0, "01");
  at(2, "3");
  at(3, "00012E");                        // a sign in the zone of the last digit: 5
  // The items start at byte 57 and take 92 bytes each, with the quantity 35 bytes in. Item 3
  // therefore has its quantity at 57 + 184 + 35 = 276. In the last position the letters from P on
  // carry a minus sign with the digits from 0 on, so U is minus five.
  at(57 + 35, "0000000000000U");          // item 1's quantity: minus five
  at(57 + 2 * 92 + 35, "0000000000000P");  // item 3's: a negative zero
  at(13061, "ABC");
  // Holds a carriage return, two quotes and a backslash, which come out as "&", blanks and "/".
  // Each is replaced by one character, so the width does not change.
  at(13064, "LINEA 1\rLINEA \"2\" C:\\X");
  at(14790, "0705");
  // Of these fourteen digits the slot shows the fifth to the twelfth: the first four and the last
  // two are dropped.
  at(17325 + 17, "12345678901234");
  const nlohmann::json j = nlohmann::json::parse("{" + voucher_text(raw) + "}");
  EXPECT_EQ(j["llave"]["suc"], "01");
  EXPECT_EQ(j["llave"]["nro"], "000125");
  EXPECT_EQ(j["tabla"][0]["cant"], "   -00000000000005");
  // A negative zero loses its minus, and a blank takes the sign's place so that the width stays
  // 18.
  EXPECT_EQ(j["tabla"][2]["cant"], "    00000000000000");
  // The detail text starts three bytes after this field, so the two blanks are padding and not
  // stored bytes.
  EXPECT_EQ(j["otros_datos"]["espec_elab"], "ABC  ");
  EXPECT_EQ(j["otros_datos"]["detalle"].get<std::string>().substr(0, 24), "LINEA 1&LINEA  2  C:/X  ");
  EXPECT_EQ(j["datos_4505"]["peso"], "07050");
  EXPECT_EQ(j["tabla_abon_salud"][0]["vlr_abon_salud"], "56789012");
}

TEST(PatientTemplate, LengthShapeAndValues) {
  Record r(rec::ARCHIVO_PACIENTES);
  r.initialize();
  std::string raw(r.bytes());
  auto at = [&](size_t offset, std::string_view s) { raw.replace(offset, s.size(), s); };
  at(0, "000001012345678");
  at(18, "PEREZ");
  at(1197, "5");
  at(1558, "000000150Q");  // minus 1501
  at(1571, "00000001234567");
  at(6629, "NOTA\r\nDOS");
  const std::string text = getters::fill_template(getters::patient_template(), raw, getters::kPatientTrailer);
  EXPECT_EQ(text.size(), 3140u);
  EXPECT_EQ(text.substr(0, 7), "\"cod\":\"");
  EXPECT_EQ(text.substr(text.size() - 13), "\"}" + std::string(11, ' '));
  EXPECT_NE(text.find("\"acompa2\":{    \"_1er_nomac\":\""), std::string::npos);
  // The chunk cuts fall where the answer relies on them.
  EXPECT_EQ(text.substr(997, 6), "\" \",\"r");  // chunk 1 ends after the quote of "rest_odon"'s value
  // The cut is at character 2000, counted from zero: the quote at 1999 ends chunk 2 and the "r" of
  // the key begins chunk 3. A change in the width of an earlier piece or value would move it.
  EXPECT_EQ(text.substr(1997, 12), "\",\"regis_web");  // chunk 2 inside the piece before "regis_web"
  // The key starts at 2994, so chunk 3 ends with "dato_a" and the next one starts with "ct".
  EXPECT_EQ(text.substr(2994, 8), "dato_act");         // chunk 3 inside the key "dato_act"
  const nlohmann::json j = nlohmann::json::parse("{" + text + "}");
  EXPECT_EQ(j["cod"], "000001012345678");
  EXPECT_EQ(j["_1er_apel"], "PEREZ          ");
  EXPECT_EQ(j["nov"], " 5");
  EXPECT_EQ(j["valor_parage"], "-0000001501");
  // The carriage return becomes "&" and the line feed after it a blank.
  EXPECT_EQ(j["notas"]["observ_nota_pac2"].get<std::string>().substr(0, 9), "NOTA& DOS");
  EXPECT_EQ(j["dato_act"]["hora_corr"].get<std::string>().size(), 4u);
  EXPECT_EQ(j["restric"].size(), 11u);
}

TEST(ProfessionalTemplate, LengthCutsAndValues) {
  namespace p = rec::profesionales;
  Record r(rec::ARCHIVO_PROFESIONALES);
  r.initialize();
  r.set(p::IDENTIFICACION, 123LL);
  r.put(p::esp(1), "250");
  r.put(p::ATIENDE, "6");
  r.put(p::sucursal(3, 2), "01");
  // The lookup of a specialty's name is passed in, so the test needs no file for it. This one
  // answers an unknown code with the code itself, which is why the second, empty specialty shows
  // as blanks.
  const std::string text = getters::professional_text(r, [](const std::string& code) {
    return code == "250" ? std::string("MEDICINA INTERNA") : code;
  });
  EXPECT_EQ(text.size(), 3925u);
  EXPECT_EQ(text.substr(1997, 6), "{\"sucu");  // chunk 2 ends inside the key of day 3's second shift
  EXPECT_EQ(text.substr(2996, 7), "\",\"hora");  // chunk 3 inside the piece before day 6's third "hora_ini"
  const nlohmann::json j = nlohmann::json::parse("{" + text + "}");
  EXPECT_EQ(j["cod"], "0000000123");
  EXPECT_EQ(j["tabla_cl"].size(), 7u);
  EXPECT_EQ(j["tabla_esp"].size(), 10u);
  EXPECT_EQ(j["tabla_esp"][0]["descrip"], fit("MEDICINA INTERNA", 70));
  EXPECT_EQ(j["tabla_esp"][1]["descrip"], fit("   ", 70));
  EXPECT_EQ(j["tabla_turnos"].size(), 7u);
  // The record counts days and shifts from 1 and JSON from 0, so sucursal(3, 2) is found at
  // [2][1]. The two stored characters are set to the right in a slot of three.
  EXPECT_EQ(j["tabla_turnos"][2][1]["sucu_ini"], " 01");
  EXPECT_EQ(j["descrip_atiende"], "ENFERMERA JEFE P Y P");
  EXPECT_EQ(getters::attending_description("1"), fit("MEDICO ESPECIALISTA", 20));
  // An unknown code gives a blank description of the full width, which keeps the text's length
  // fixed.
  EXPECT_EQ(getters::attending_description("x"), std::string(20, ' '));
}

}  // namespace
}  // namespace ips
