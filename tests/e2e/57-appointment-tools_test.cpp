// appointment-delete and appointment-register-report over HTTP on the demo
// root: the appointment of a slot deleted, one per request, and the answers
// when none is; the register of an agenda file from a date; the links of
// appointments to the vouchers that billed them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/archivo-citas.h"
#include "records/archivo-profesionales.h"
#include "records/factura-servicios.h"
#include "tests/e2e/agenda_support.h"
#include "tests/e2e/crash_rerun_support.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {

namespace c = rec::citas;
using agenda::Appointment;

// The tests read the agenda file back after a request, so that the answer is checked against what
// is really stored.
class AppointmentDelete : public DemoTest {
 public:
  static Response erase(std::string_view suffix, std::string_view professional, std::string_view hour,
                        std::string_view date) {
    return call("appointment-delete", datosh({kSession, kCompany, "PIECE0001", suffix, professional, hour, date}));
  }
  static std::vector<std::string> patients(std::string_view slot = "00") {
    std::vector<std::string> out;
    for (const Record& r : records_in(agenda::file(slot), rec::ARCHIVO_CITAS)) out.emplace_back(rtrim(r.get(c::PACIENTE)));
    return out;
  }
};

TEST_F(AppointmentDelete, TwoAppointmentsOfOneSlotGoInTurn) {
  // B and A share professional, date and hour, and B is laid first. One request removes one
  // record, and B must go before A: the laid order decides, not the order of the patients.
  write_records(agenda::file("00"), rec::ARCHIVO_CITAS,
                {agenda::bytes({.professional = "0000000123", .hour = "0830", .patient = "B"}),
                 agenda::bytes({.professional = "0000000123", .hour = "0830", .patient = "A"}),
                 agenda::bytes({.professional = "0000000123", .hour = "0900", .patient = "C"})});
  const char* deleted = "\"CITA ELIMINADA\"";
  const char* none = "\"NO SE HA ELIMINADO NINGUNA CITA\"";
  // Short numbers are filled with zeros on the left: 123 finds 0000000123 and 830 finds 0830.
  EXPECT_EQ(lines_of(erase("00", "123", "830", "20240410").body), std::vector<std::string>{deleted});
  EXPECT_EQ(patients(), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(lines_of(erase("14", "0000000123", "0830", "20240410").body), std::vector<std::string>{deleted});
  EXPECT_EQ(patients(), std::vector<std::string>{"C"});
  // Both 0830 appointments are gone and the next one is C at 0900. It is not the slot asked for,
  // so nothing may be deleted and C must stay.
  EXPECT_EQ(lines_of(erase("", "123", "0830", "20240410").body), std::vector<std::string>{none});
  EXPECT_EQ(patients(), std::vector<std::string>{"C"});
  // A date in another form never matches; past the last key: "KQ-1" / "01".
  EXPECT_EQ(lines_of(erase("95", "123", "0900", "2024-04-10").body), std::vector<std::string>{none});
  expect_error_page(erase("00", "123", "0901", "20240410"), "KQ-1", "01", "appointment-delete");
  // A "datosh" that stops after the suffix deletes nothing.
  EXPECT_EQ(lines_of(call("appointment-delete", datosh({kSession, kCompany, "PIECE0001", "00"})).body),
            std::vector<std::string>{none});
  EXPECT_EQ(patients(), std::vector<std::string>{"C"});
}

TEST_F(AppointmentDelete, TheSuffixChoosesTheFile) {
  // No professional is set here, yet the request for 777 deletes the record, because the default
  // appointment belongs to 0000000777.
  write_records(agenda::file("15"), rec::ARCHIVO_CITAS, {agenda::bytes({.hour = "0800", .patient = "Q"})});
  EXPECT_EQ(lines_of(erase("15", "777", "800", "20240410").body), std::vector<std::string>{"\"CITA ELIMINADA\""});
  EXPECT_TRUE(patients("15").empty());
  // A suffix that is no number goes into the file name as it is, so X1 asks for a file that was
  // not laid.
  expect_error_page(erase("X1", "777", "800", "20240410"), "35", "//DEMO/DATOS/PROG/DATOS/KQ-AGENDX1.S19",
                    "appointment-delete");
}

class RegisterReport : public DemoTest {
 public:
  static Response report(std::string_view date, std::string_view slot) {
    return call("appointment-register-report", datosh({kSession, kCompany, "PIECE0001", date, slot}));
  }
};

TEST_F(RegisterReport, FromTheDatesFirstAppointmentToTheEndOfTheFile) {
  // Only 0000000777 gets a record. The appointment of 0000000999 is left without one to bring out
  // the text for a professional not found.
  Record r(rec::ARCHIVO_PROFESIONALES);
  r.initialize();
  r.put(rec::profesionales::IDENTIFICACION, "0000000777");
  r.put(rec::profesionales::DESCRIP, "DOCTORA DEL REGISTRO");
  put_record(demo::Writer::company(rec::ARCHIVO_PROFESIONALES.default_name), rec::ARCHIVO_PROFESIONALES, r.bytes());
  write_records(agenda::file("21"), rec::ARCHIVO_CITAS,
                {agenda::bytes({.date = "20240409", .patient = "A"}),
                 agenda::bytes({.date = "20240410", .hour = "0830", .patient = "B", .name = "NOMBRE *B*",
                                .observation = "DICE \"HOLA\""}),
                 agenda::bytes({.professional = "0000000999", .date = "20240412", .patient = "C"})});
  // The start date skips A, but it does not limit the report to one day: C of 20240412 is listed
  // too.
  std::vector<std::string> lines = lines_of(report("20240410", "2021").body);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "{\"REGISTROCITAS\":[");
  // The uneven spaces after the colons belong to the answer and are compared exactly, as are the
  // padded widths: the professional's name fills 50 characters, 20 of text and 30 spaces. The
  // quotes around HOLA come back as spaces.
  EXPECT_EQ(lines[1], "{\"PACIENTE\":\"B              \",\"FECHA_CITA\":   \"20240410\",\"HORA_CITA\":          \"0830\","
                      "\"ARTICULO\":     \"890201      \",\"ID_MEDICO\":\"0000000777\",\"NOMBRE_MEDICO\":\"DOCTORA DEL "
                      "REGISTRO" + std::string(30, ' ') + "\",\"NOMBRE_PACIENTE\":\"NOMBRE *B*" + std::string(44, ' ') +
                      "\",\"OBSERVACION_CITA\":\"DICE  HOLA " + std::string(34, ' ') + "\"},");
  EXPECT_EQ(lines[1].size(), 354u);
  EXPECT_NE(lines[2].find("\"NOMBRE_MEDICO\":\"NO EXISTE PROFESIONAL" + std::string(29, ' ') + "\""), std::string::npos);
  EXPECT_EQ(lines[4], "]}");
  // The start date needs an appointment of its own: 20240411 has none, and the one on 20240412 is
  // not taken instead. The page names appointment-book-endpoint although the register report was
  // asked for.
  expect_error_page(report("20240411", "21"), "KQ-1", "08", "appointment-book-endpoint");
  expect_error_page(report("20240410", "89"), "35", "//DEMO/DATOS/PROG/DATOS/KQ-AGEND89.S19", "appointment-book-endpoint");
}

class VoucherLink : public DemoTest {
 public:
  static Response link(std::string_view slot, std::string_view from, std::string_view date) {
    return call("appointment-voucher-link", datosh({kSession, kCompany, "PIECE0001", slot, from, date}));
  }
  // Group 89 and code 0201 join into 890201, the article the default appointment carries, as the
  // register report shows. The bytes are copied into a string because the record ends with the
  // function.
  static std::string voucher(const char* key, const char* date, const char* patient, const char* professional) {
    namespace fs = rec::factura_servicios;
    Record v(rec::FACTURA_SERVICIOS);
    v.initialize();
    v.put(fs::LLAVE, key);
    v.put(fs::FECHA, date);
    v.put(fs::ID_HISTORIA, patient);
    v.put(fs::GRUPO(1), "89");
    v.put(fs::COD_ART(1), "0201");
    v.put(fs::MED_OTR, professional);
    return std::string(v.bytes());
  }
};

TEST_F(VoucherLink, EachVouchersAppointmentTakesItsNumber) {
  const std::string vouchers = demo::Writer::company(rec::FACTURA_SERVICIOS.default_name);
  // The appointment of the voucher key "014000123": prefix "01", class "4".
  write_records(agenda::file("00"), rec::ARCHIVO_CITAS,
                {agenda::bytes({.date = "20240410", .patient = "P1", .type = "4", .voucher = "999999"}),
                 agenda::bytes({.date = "20240410", .patient = "P2", .type = "4"})});
  // The attending professional stored with its sign in the last digit.
  write_records(vouchers, rec::FACTURA_SERVICIOS,
                {voucher("014000123", "20240410", "P1", "0000000777"), voucher("014000124", "20240412", "P2", "000000077w"),
                 voucher("014000125", "20240409", "P2", "0000000777"), voucher("014000126", "20240411", "P3", "0000000777"),
                 voucher("014000127", "20240413", "P1", "0000000777")});
  // The voucher of 20240409 is before the start and P3 has no appointment, so neither gives a
  // line. P1 has two vouchers in range and is listed twice. P2's voucher is dated two days after
  // the appointment and is linked all the same, and its professional 000000077w still counts as
  // 777.
  std::vector<std::string> lines = lines_of(link("2014", "20240410", "20240410").body);
  EXPECT_EQ(lines, (std::vector<std::string>{"{\"CITAS\":[", "{\"COMPROB\":\"014000123\"},", "{\"COMPROB\":\"014000124\"},",
                                             "{\"COMPROB\":\"014000127\"},", "{\"LLAVE_NUM\":\"\"}]}"}));
  std::vector<Record> after = records_in(agenda::file("00"), rec::ARCHIVO_CITAS);
  // The appointment keeps the last six digits of the key: 014000127 without 01 and 4 is 000127. A
  // number already there does not stop a link: 999999 gave way to 000123, and that to 000127, so
  // the last voucher wins.
  EXPECT_EQ(after[0].str(c::COMPROB), "000127");
  EXPECT_EQ(after[1].str(c::COMPROB), "000124");
  // No voucher is dated 20250101 or later, and that gives an error page, not an empty list.
  expect_error_page(link("00", "20250101", "20240410"), "KQ-1", "08", "voucher-window-fix");
  expect_error_page(link("16", "20240410", "20240410"), "35", "//DEMO/DATOS/PROG/DATOS/KQ-AGEND16.S19", "voucher-window-fix");
}

// Each appointment linked is committed: the link killed at its third
// appointment leaves the first two linked, and the same request posted
// again links the others, each with the number it would have had.
TEST(VoucherLinkKilled, TheAppointmentsLinkedBeforeTheKillStayAndTheRerunFinishes) {
  const std::string vouchers = demo::Writer::company(rec::FACTURA_SERVICIOS.default_name);
  // The three numbers that end this value are the four appointments to link, the third as the
  // point of the kill, and the two that must be found linked after it.
  const KeptSteps k{
      "appointment-voucher-link",
      CrashTool{.settings = {},
                .seed =
                    [vouchers] {
                      std::vector<std::string> appointments, billed;
                      // Each patient gets one appointment and one voucher, from 014000121 for P1
                      // to 014000124 for P4, so there is only one right number for each link. The
                      // appointments are laid without a voucher number, so the count of links
                      // starts at zero.
                      for (int i = 1; i <= 4; ++i) {
                        const std::string patient = "P" + std::to_string(i);
                        appointments.push_back(agenda::bytes({.date = "20240410", .patient = patient, .type = "4"}));
                        billed.push_back(VoucherLink::voucher(("01400012" + std::to_string(i)).c_str(), "20240410",
                                                              patient.c_str(), "0000000777"));
                      }
                      write_records(agenda::file("00"), rec::ARCHIVO_CITAS, appointments);
                      write_records(vouchers, rec::FACTURA_SERVICIOS, billed);
                    },
                .post =
                    [](Host& h) {
                      // Slot 2014 ends in 14 and so reaches the common agenda, the file that the
                      // seed lays and the stored state is read from.
                      return h.post("appointment-voucher-link",
                                    {{"datosh",
                                      datosh({kSession, kCompany, "PIECE0001", "2014", "20240410", "20240410"})}});
                    },
                .stored = [] { return Stored{{"agenda", records_of(agenda::file("00"), rec::ARCHIVO_CITAS)}}; }},
      [](const Stored& s) {
        // Progress is the number of appointments whose COMPROB is no longer blank. This count does
        // not look at which number was stored.
        size_t n = 0;
        for (const std::string& raw : s.at("agenda")) {
          Record a(rec::ARCHIVO_CITAS);
          a.assign(raw);
          n += !is_blank(a.get(c::COMPROB));
        }
        return n;
      },
      4, 3, 2};
  expect_steps_kept(k);
}

}  // namespace
}  // namespace ips::test
