// appointment-detail-export over HTTP on the demo root: the period of one
// professional or of all, the voucher, day-part and type filters, the patient
// values of a placeholder, a missing and a found patient, the code tables,
// the clean-ups and the two-line objects read as JSON.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "records/archivo-citas.h"
#include "records/archivo-colegios.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "tests/e2e/agenda_support.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace c = rec::citas;
namespace pa = rec::pacientes;
using agenda::Appointment;

// The professionals' register and the patient master, to which the tests add records before they
// ask for an export.
const std::string kProfessionals = demo::Writer::company(rec::ARCHIVO_PROFESIONALES.default_name);
const std::string kPatients = demo::Writer::company(rec::ARCHIVO_PACIENTES.default_name);

// Takes whole records, because these tests set fields that are put on the record after it is
// built.
void lay(std::initializer_list<Record> list, std::string_view slot = "00") {
  std::vector<std::string> records;
  for (const Record& r : list) records.emplace_back(r.bytes());
  write_records(agenda::file(slot), rec::ARCHIVO_CITAS, records);
}

// Adds one professional to the register. An export that lists an appointment needs this entry and
// is refused with "01" without it, so most tests call this first.
void professional(const char* code, const char* name) {
  Record r(rec::ARCHIVO_PROFESIONALES);
  r.initialize();
  r.put(rec::profesionales::IDENTIFICACION, code);
  r.put(rec::profesionales::DESCRIP, name);
  put_record(kProfessionals, rec::ARCHIVO_PROFESIONALES, r.bytes());
}

class Export : public DemoTest {
 public:
  // The setting pairs a patient class with a plan name. The name for class 01 turns up inside the
  // observation of a patient of that class.
  static void SetUpTestSuite() { start_demo({.settings = {{"appointment-export-class-plans", "01=PLAN CONTRIBUT, 18=OTRO"}}}); }

  // The end date is the last field sent, after the filters, though it is the second parameter
  // here. The defaults filter nothing: "S" keeps billed appointments, a blank takes the whole day
  // and "*" any type.
  static Response exported(std::string_view prefix, std::string_view end, std::string_view billed = "S",
                           std::string_view part = " ", std::string_view type = "*", std::string_view slot = "00") {
    return call("appointment-detail-export",
                datosh({kSession, kCompany, "PIECE0001", slot, prefix, billed, part, type, "XX", end}));
  }
  // The objects, the closing blank one left out.
  static json objects(const Response& r) {
    std::string text;
    for (const std::string& l : lines_of(r.body)) text += l;
    json j = json::parse(latin1_to_utf8(text));
    json out = json::array();
    EXPECT_EQ(j["CITAS"].back()["FECHA_CIT"], std::string(10, ' '));
    // Written as n + 1 < size because the size is unsigned: size - 1 would wrap round to a huge
    // number on an empty list.
    for (size_t n = 0; n + 1 < j["CITAS"].size(); ++n) out.push_back(j["CITAS"][n]);
    return out;
  }
  // Trailing blanks are cut, so the tests that use this compare contents. Widths are checked
  // separately on the raw values.
  static std::vector<std::string> column(const json& list, const char* key) {
    std::vector<std::string> out;
    for (const json& o : list) out.emplace_back(rtrim(o[key].get<std::string>()));
    return out;
  }
};

Record at(const char* professional, const char* date, const char* hour, const char* patient, const char* type = "1") {
  return agenda::record({.professional = professional, .date = date, .hour = hour, .patient = patient, .type = type});
}

TEST_F(Export, OneProfessionalsPeriodInDateAndHourOrder) {
  // B is laid after A but has the earlier hour. C falls on the end date and must be kept, while D
  // and E lie one day outside the period and F belongs to another professional.
  lay({at("0000000777", "20240410", "1000", "A"), at("0000000777", "20240410", "0800", "B"),
       at("0000000777", "20240412", "0700", "C"), at("0000000777", "20240413", "0700", "D"),
       at("0000000777", "20240409", "0700", "E"), at("0000000778", "20240411", "0700", "F")});
  professional("0000000777", "DOCTORA DE LA AGENDA");
  json list = objects(exported("000000077720240410", "20240412"));
  EXPECT_EQ(column(list, "COD_PACI"), (std::vector<std::string>{"B", "A", "C"}));
  EXPECT_EQ(column(list, "DESCRIP_PROF"), (std::vector<std::string>{"DOCTORA DE LA AGENDA", "DOCTORA DE LA AGENDA",
                                                                    "DOCTORA DE LA AGENDA"}));
  // Every object is two lines: 1013 characters, then 34.
  std::vector<std::string> lines = lines_of(exported("000000077720240410", "20240412").body);
  // The opening line, two lines for each of three appointments and the closing object, and the
  // final brackets: ten lines.
  ASSERT_EQ(lines.size(), 1u + 2 * 4 + 1);
  EXPECT_EQ(lines[1].size(), 1013u);
  EXPECT_EQ(lines[1].back(), ',');
  EXPECT_EQ(lines[2].size(), 34u);
  EXPECT_EQ(lines[2].substr(0, 16), "\"IDCOTIZ_PACI\":\"");
  EXPECT_EQ(lines[2].back(), ',');
  EXPECT_EQ(lines[8].back(), '}');
  EXPECT_EQ(lines[9], "]}");
  // Nothing at or after the start key; a start with nothing in the period.
  expect_error_page(exported("000000099920240410", "20240412"), "KQ-1", "08", "appointment-detail-export");
  // The start lies after the last appointment of 777, but the record of 778 still follows it in
  // the file. So this is an empty list, not the "08" of a start key with nothing behind it.
  EXPECT_EQ(objects(exported("000000077720240414", "20240414")).size(), 0u);
  // A professional not in the register, once an appointment is listed.
  expect_error_page(exported("000000077820240410", "20240412"), "KQ-1", "01", "appointment-detail-export");
}

TEST_F(Export, EveryProfessionalOnThePrimeKey) {
  lay({at("0000000777", "20240410", "1000", "A"), at("0000000123", "20240410", "0800", "B"),
       at("0000000778", "20240411", "0700", "C"), at("0000000777", "20240501", "0700", "D"),
       at("0000000777", "20240409", "0700", "E")});
  // Code 0000000099 asks for all professionals, yet it needs a register entry of its own. The same
  // request succeeds once that entry is added.
  expect_error_page(exported("000000009920240410", "20240430"), "KQ-1", "01", "appointment-detail-export");
  professional("0000000099", "TODOS LOS PROFESIONALES");
  json list = objects(exported("000000009920240410", "20240430"));
  EXPECT_EQ(column(list, "COD_PACI"), (std::vector<std::string>{"B", "A", "C"}));
  // The description is that of entry 99. The appointment belongs to 0000000123, who is not in the
  // register at all.
  EXPECT_EQ(column(list, "DESCRIP_PROF")[0], "TODOS LOS PROFESIONALES");
}

TEST_F(Export, TheVoucherDayPartAndTypeFilters) {
  professional("0000000777", "DOCTORA");
  // The hours 1259 and 1300 sit on either side of the limit between the two parts of the day, and
  // the second record has a blank type.
  Record billed = at("0000000777", "20240410", "1259", "A");
  billed.put(c::COMPROB, "000123");
  Record zeros = at("0000000777", "20240410", "1300", "B", " ");
  zeros.put(c::COMPROB, "000000");
  lay({billed, zeros, at("0000000777", "20240410", "0800", "C", "5"), at("0000000777", "20240410", "1400", "D", "4")});
  struct Case {
    const char* billed;
    const char* part;
    const char* type;
    std::vector<std::string> want;
  };
  // "N" drops only A, so a voucher of zeros counts as not billed. "M" ends with 1259 and "T"
  // starts at 1300, while "X" limits nothing. Type 5 also takes the blank type of B, but type 4
  // does not, which leaves D alone in the last case.
  const Case cases[] = {
      {"S", " ", "*", {"C", "A", "B", "D"}}, {"N", " ", "*", {"C", "B", "D"}}, {"S", "M", "*", {"C", "A"}},
      {"S", "T", "*", {"B", "D"}},           {"S", "X", "5", {"C", "B"}},      {"N", "T", "4", {"D"}},
  };
  for (const Case& k : cases)
    EXPECT_EQ(column(objects(exported("000000077720240410", "20240410", k.billed, k.part, k.type)), "COD_PACI"), k.want)
        << k.billed << k.part << k.type;
}

TEST_F(Export, PatientValuesCodeTablesAndCleanUps) {
  professional("0000000777", "DOCTORA");
  // The new patient is a copy of one the demo already has, so the fields not set below hold
  // plausible values.
  std::vector<Record> patients = records_in(kPatients, rec::ARCHIVO_PACIENTES);
  Record found = patients[0];
  found.put(pa::COD, "000000000000100");
  found.put(pa::CLASIF, "01");
  found.put(pa::NACIM, "19801231");
  found.put(pa::DIRECC, "CALLE *45* \"B\"");
  found.put(pa::CONTRATO, "CTO;,01");
  // Shown below as 1,500 at the right of fifteen characters: the leading 999 and the zeros after
  // it are dropped and the thousands get a comma.
  found.put(pa::ID_COTIZ, "999000000001500");
  found.put(pa::INSTITUTO, "NOEXISTE0001");
  put_record(kPatients, rec::ARCHIVO_PACIENTES, found.bytes());
  // Two surnames of fifteen characters and two given names of twelve. The widths matter, because
  // the export reads the parts by position.
  const std::string name = "PEREZ          GOMEZ          LUISA       MARIA       ";
  Record placeholder = agenda::record({.professional = "0000000777", .date = "20240410", .hour = "0700",
                                       .patient = "000000000000099", .procedure = "", .name = name});
  // Only the creating operator is set here, while the next record also has a correcting one. The
  // pair shows which of the two is exported.
  placeholder.put(c::OPER_ELAB, "CREA");
  placeholder.put(c::TIPOANES, "6");
  placeholder.set(c::FINALIDAD, 11);
  placeholder.put(c::UNSERV, "05");
  Record read = agenda::record({.professional = "0000000777", .date = "20240410", .hour = "0720",
                                .patient = "000000000000100", .procedure = "NOESTA",
                                .observation = "PRIMERA VEZ;, CON \"CUIDADO\" Y MAS TEXTO AL FINAL"});
  read.put(c::OPER_MOV, "CORR");
  read.put(c::OPER_ELAB, "CREA");
  read.put(c::TIPOANES, "7");
  read.set(c::FINALIDAD, 1);
  read.put(c::UNSERV, "42");
  // Neither the patient nor the entity is on file, and the two codes set below have no entry in
  // their tables.
  Record missing = agenda::record({.professional = "0000000777", .date = "20240410", .hour = "0740",
                                   .patient = "77777", .name = name, .entity = "NOEXIS"});
  missing.put(c::TIPOANES, "9");
  missing.set(c::FINALIDAD, 12);
  lay({placeholder, read, missing});
  json list = objects(exported("000000077720240410", "20240410"));
  ASSERT_EQ(list.size(), 3u);
  const json& a = list[0];
  // The placeholder's code is not exported, while the names stored in the appointment are.
  EXPECT_EQ(a["COD_PACI"], std::string(15, ' '));
  EXPECT_EQ(a["1ER_APEL"], "PEREZ          ");
  EXPECT_EQ(a["2DO_NOM"], "MARIA       ");
  EXPECT_EQ(a["FECHA_NACI"], std::string(11, ' '));
  EXPECT_EQ(a["CIUDAD_PACI"], "00000");
  EXPECT_EQ(a["ESTRATO_PACI"], "0");
  // The placeholder gets this fixed text. A patient whose school is not on file gets blanks
  // instead.
  EXPECT_EQ(a["DESCRIP_COLE"], "COLEGIO NO ASIGNADO" + std::string(31, ' '));
  EXPECT_EQ(a["DESCRIP_CUP"], std::string(80, ' '));
  // Types 6 and 7 both give L, and 9 gives a blank. For the purpose, 1 gives AT, 11 gives CR and
  // 12 gives blanks.
  EXPECT_EQ(a["TIPOANES_CIT"], "L");
  EXPECT_EQ(a["FINALID_CIT"], "CR");
  EXPECT_EQ(a["DESCRIP_UNID"], "OTRAS UNID");
  EXPECT_EQ(a["OPERCRE_CIT"], "CREA");
  EXPECT_EQ(a["OPERCORR_CIT"], "    ");
  EXPECT_EQ(a["IDCOTIZ_PACI"], std::string(15, ' '));
  const json& b = list[1];
  EXPECT_EQ(b["COD_PACI"], "000000000000100");
  EXPECT_EQ(b["FECHA_NACI"], "Dic 31/1980");
  // Stars and quotes each become one blank, so the characters after them keep their places.
  EXPECT_EQ(b["DIRECC_PACI"], "CALLE  45   B " + std::string(16, ' '));
  EXPECT_EQ(b["CONTRATO_PACI"], "CTO  01        ");
  EXPECT_EQ(b["IDCOTIZ_PACI"], std::string(10, ' ') + "1,500");
  EXPECT_EQ(b["DESCRIP_COLE"], std::string(50, ' '));  // a school not on file
  // A procedure that is not in the table shows its code as the description. The placeholder's
  // appointment has no code, so its description is blank.
  EXPECT_EQ(b["DESCRIP_CUP"], "NOESTA" + std::string(74, ' '));
  std::string observation = "PRIMERA VEZ   CON  CUIDADO  Y MAS TEXTO AL FI";
  // The plan name overwrites fifteen characters from offset 15 and the length stays 45. Only the C
  // of CON is left before it, and the text goes on with MAS: "PRIMERA VEZ   CPLAN CONTRIBUT MAS
  // TEXTO AL FI".
  observation.replace(15, 15, "PLAN CONTRIBUT ");
  EXPECT_EQ(b["OBSER_CIT"], observation);
  EXPECT_EQ(b["TIPOANES_CIT"], "L");
  EXPECT_EQ(b["FINALID_CIT"], "AT");
  EXPECT_EQ(b["DESCRIP_UNID"], "MULTI-ACOM");
  EXPECT_EQ(b["OPERCORR_CIT"], "CORR");
  // A correcting operator takes the place of the creating one, although the record holds both.
  EXPECT_EQ(b["OPERCRE_CIT"], "    ");
  EXPECT_EQ(b["NOMBRE_ENT"], "EPS SALUD TOTAL" + std::string(55, ' '));
  const json& m = list[2];
  // Unlike the placeholder, a missing patient keeps the code. The names again come from the
  // appointment.
  EXPECT_EQ(m["COD_PACI"], "77777          ");
  EXPECT_EQ(m["2DO_APEL"], "GOMEZ          ");
  // Without an entity record the name is blank, but the code is still exported.
  EXPECT_EQ(m["NOMBRE_ENT"], std::string(70, ' '));
  EXPECT_EQ(m["EPS_PACI"], "NOEXIS");
  EXPECT_EQ(m["TIPOANES_CIT"], " ");
  EXPECT_EQ(m["FINALID_CIT"], "  ");
}

TEST_F(Export, TheSlotChoosesTheAgendaFile) {
  professional("0000000777", "DOCTORA");
  // Each file holds one appointment at the same key, and the patient's name tells which file was
  // read.
  lay({at("0000000777", "20240410", "0700", "COMUN")});
  lay({at("0000000777", "20240410", "0700", "QUINCE")}, "15");
  lay({at("0000000777", "20240410", "0700", "LETRA")}, "A1");
  for (const char* slot : {"14", "90", "99"})
    EXPECT_EQ(column(objects(exported("000000077720240410", "20240410", "S", " ", "*", slot)), "COD_PACI"),
              std::vector<std::string>{"COMUN"}) << slot;
  EXPECT_EQ(column(objects(exported("000000077720240410", "20240410", "S", " ", "*", "15")), "COD_PACI"),
            std::vector<std::string>{"QUINCE"});
  EXPECT_EQ(column(objects(exported("000000077720240410", "20240410", "S", " ", "*", "A1")), "COD_PACI"),
            std::vector<std::string>{"LETRA"});
  // A slot within the numbered range does not fall back to the common agenda when its file is
  // missing.
  expect_error_page(exported("000000077720240410", "20240410", "S", " ", "*", "16"), "35",
                    "//DEMO/DATOS/PROG/DATOS/KQ-AGEND16.S19", "appointment-detail-export");
}

}  // namespace
}  // namespace ips::test
