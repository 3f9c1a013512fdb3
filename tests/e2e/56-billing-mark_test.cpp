// The appointments' billing mark over HTTP on the demo root: marking, taking
// off and leaving the appointments of a voucher (appointment-billing-mark),
// the retry over the billing types, strict matching, the list of a
// period's appointments with their voucher (appointment-billing-list), and a
// billed appointment moved in the appointment book as its readers see it.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "records/archivo-terceros.h"
#include "records/factura-servicios.h"
#include "tests/e2e/appointment_follow_up_support.h"
#include "tests/e2e/crash_rerun_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace c = rec::citas;
namespace f = rec::factura_servicios;

constexpr const char* kPatient = "1012345678";
const std::string kVoucherFile5 = demo::Writer::company("\\CONTROL\\KQ-FACSA-5.DAT");

// A service voucher of class `key[2]` with its date, service date, patient,
// professional (both slots) and time, of the third party 800130907.
void lay_voucher(std::string_view key, std::string_view service_date, std::string_view date = "20240310",
                 std::string_view professional = "0000000123") {
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(f::LLAVE, key);
  v.put(f::FECHA, date);
  v.set(f::NIT, 800130907LL);
  v.put(f::ID_HISTORIA, kPatient);
  v.put(f::FECHA_ING_ESTAD, service_date);
  v.put(f::MED_CIR, professional);
  v.put(f::MED_OTR, professional);
  v.put(f::HORA_ATEN_ESTAD, "0930");
  put_record(demo::Writer::company("\\CONTROL\\KQ-FACSA-" + std::string(1, key[2]) + ".DAT"), rec::FACTURA_SERVICIOS,
             v.bytes());
}

// The third party 800130907 with an entity code.
void third_party_entity(std::string_view entity) {
  const std::string file = demo::Writer::company(rec::ARCHIVO_TERCEROS.default_name);
  for (std::string r : records_of(file, rec::ARCHIVO_TERCEROS)) {
    if (r.compare(0, 10, "0800130907") != 0) continue;
    Record t(rec::ARCHIVO_TERCEROS);
    t.assign(r);
    t.put(rec::terceros::ENTIDAD, entity);
    put_record(file, rec::ARCHIVO_TERCEROS, t.bytes());
  }
}

class BillingMark : public DemoTest {
 public:
  void SetUp() override {
    DemoTest::SetUp();
    write_records(kAgenda, rec::ARCHIVO_CITAS, {});
    third_party_entity("EPS777");
  }
  static Response mark(std::string_view key, std::string_view flag = "N", std::string_view purpose = "00",
                       std::string_view year = "2000") {
    return call("appointment-billing-mark", datosh({kSession, kCompany, "PIECE0001", key, purpose, flag, year}));
  }
};

void expect_done(const Response& r, std::string_view identifier = "appointment-billing-mark") {
  ErrorPage p = error_page(r.body);
  EXPECT_TRUE(p.parsed) << r.body;
  EXPECT_EQ(p.statuscode, "00");
  EXPECT_EQ(p.datosrecibidos, "Proceso terminado");
  EXPECT_EQ(p.programa_id, identifier);
}

Record stored(Appointment& a) {
  Record r(rec::ARCHIVO_CITAS);
  r.assign(appointment_of(a.full_key()));
  return r;
}

TEST_F(BillingMark, MarkLeaveTakeOffAndMarkAgain) {
  lay_voucher("015000045", "20240311");
  Appointment a;
  a.r.put(c::EPS, "");  // a blank entity takes the third party's
  a.lay();
  Appointment b;  // another procedure of the same visit: marked too, in key order
  b.procedure = "890301";
  b.r.put(c::EPS, "EPS001");
  b.lay();

  expect_done(mark("015000045"));
  Record r = stored(a);
  EXPECT_EQ(r.get(c::COMPROB), "000045");
  EXPECT_EQ(r.get(c::SUC_FACT), "01");
  EXPECT_EQ(r.get(c::FECHA_262), "20240311");
  EXPECT_EQ(r.get(c::HORA_FACT), "0930");
  EXPECT_EQ(r.get(c::TERCERO_FACT), "0800130907  ");
  EXPECT_EQ(r.get(c::MARCA_FACT), "N");
  EXPECT_EQ(r.get(c::FINALIDAD), "10");
  EXPECT_EQ(r.get(c::EPS), "EPS777");
  EXPECT_EQ(stored(b).get(c::COMPROB), "000045");
  EXPECT_EQ(stored(b).get(c::EPS), "EPS001");  // an entity is kept

  // Sent again: the same branch's number stays, nothing is written.
  const std::string before = appointment_of(a.full_key());
  expect_done(mark("015000045", "X"));
  EXPECT_EQ(appointment_of(a.full_key()), before);

  // "S" takes this voucher's number off and keeps the rest of the mark.
  expect_done(mark("015000045", "S"));
  r = stored(a);
  EXPECT_EQ(r.get(c::COMPROB), "      ");
  EXPECT_EQ(r.get(c::MARCA_FACT), "S");
  EXPECT_EQ(r.get(c::SUC_FACT), "01");
  EXPECT_EQ(r.get(c::FECHA_262), "20240311");
  // "S" again finds it unbilled and marks it, flag "S".
  expect_done(mark("015000045", "S"));
  EXPECT_EQ(stored(a).get(c::COMPROB), "000045");
  EXPECT_EQ(stored(a).get(c::MARCA_FACT), "S");
}

TEST_F(BillingMark, ABillingTypeAAppointmentIsMarkedOnlyForTheSameVisit) {
  lay_voucher("015000050", "20240311");
  Appointment own;
  own.lay();
  Appointment same_visit;  // type "A" of the same date, professional and patient
  same_visit.type = "A";
  same_visit.lay();
  Appointment other_patient;  // type "A" of another patient right after in key order
  other_patient.key("20240311", "0000000123", "1012345679");
  other_patient.type = "A";
  other_patient.lay();
  Appointment after;  // the walk has ended before it
  after.key("20240311", "0000000123", "1012345680");
  after.lay();

  expect_done(mark("015000050"));
  EXPECT_EQ(stored(own).get(c::COMPROB), "000050");
  EXPECT_EQ(stored(same_visit).get(c::COMPROB), "000050");
  EXPECT_EQ(stored(other_patient).get(c::COMPROB), "      ");
  EXPECT_EQ(stored(after).get(c::COMPROB), "      ");
}

TEST_F(BillingMark, TheRetryFindsAnotherBillingTypeAndTheServiceDateRule) {
  // Month "00": the voucher date is the search date and the mark's.
  lay_voucher("025000060", "20240011", "20240312");
  Appointment a;
  a.key("20240312", "0000000123", kPatient);
  a.type = "2";
  a.branch = "02";
  a.lay();
  expect_done(mark("025000060"));
  Record r = stored(a);
  EXPECT_EQ(r.get(c::COMPROB), "000060");
  EXPECT_EQ(r.get(c::FECHA_262), "20240312");

  // A promotion voucher writes the request's purpose.
  lay_voucher("017000061", "20240313");
  Appointment p;
  p.key("20240313", "0000000123", kPatient);
  p.type = "7";
  p.lay();
  expect_done(mark("017000061", "N", "03"));
  EXPECT_EQ(stored(p).get(c::FINALIDAD), "03");
}

TEST_F(BillingMark, AMissingVoucherChangesNothing) {
  Appointment a;
  a.lay();
  lay_voucher("015000045", "20240311");
  expect_error_page(mark("015999999"), "KQ-1", "01", "appointment-billing-mark");
  EXPECT_EQ(stored(a).get(c::COMPROB), "      ");
  // No class-6 voucher file: its open answers "35".
  remove_file(demo::Writer::company("\\CONTROL\\KQ-FACSA-6.DAT"));
  expect_error_page(mark("016000001"), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACSA-6.DAT", "appointment-billing-mark");
  // A voucher without appointments: done, nothing marked.
  lay_voucher("015000070", "20240401");
  expect_done(mark("015000070"));
}

class StrictBillingMark : public BillingMark {
 public:
  static void SetUpTestSuite() { start_demo({.settings = {{"appointment-mark-strict-company", "900123456"}}}); }
};

TEST_F(StrictBillingMark, OnlyTheVouchersBillingTypeAndPurposeAreMarked) {
  lay_voucher("015000080", "20240311");
  Appointment a;  // found only through the retry: never marked
  a.type = "2";
  a.lay();
  expect_done(mark("015000080"));
  EXPECT_EQ(stored(a).get(c::COMPROB), "      ");

  lay_voucher("017000081", "20240314");
  Appointment other_purpose;
  other_purpose.key("20240314", "0000000123", kPatient);
  other_purpose.type = "7";
  other_purpose.r.put(c::FINALIDAD, "05");
  other_purpose.lay();
  Appointment same_purpose = other_purpose;
  same_purpose.procedure = "890302";
  same_purpose.r.put(c::FINALIDAD, "03");
  same_purpose.lay();
  expect_done(mark("017000081", "N", "03"));
  EXPECT_EQ(stored(other_purpose).get(c::COMPROB), "      ");  // skipped, the walk goes on
  EXPECT_EQ(stored(same_purpose).get(c::COMPROB), "000081");
}

// ---- a billed appointment moved ------------------------------------------------------

// The chain of a visit billed and then moved in the appointment book: booked
// (appointment-book-endpoint "A") in the agenda of 2024, marked with its
// voucher, moved ("9", as the front end posts the appointment it read, with
// another hour or another day), and read by the billing list, the patient's
// history and the cancelled-appointment report.
class BilledMove : public BillingMark {
 public:
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", "20240315101500"}}}); }
  static inline const std::string kAgenda24 = agenda_of("24");
  static Response book(std::string_view operation, std::map<int, std::string> items) {
    items[13] = "24";
    return call("appointment-book-endpoint", book_datosh(operation, items));
  }
  // What the three readers tell of the patient's one appointment.
  struct Seen {
    std::string voucher, outcome;
    size_t missed;
    bool operator==(const Seen&) const = default;
  };
  static Seen seen() {
    Seen s;
    json list = answer_json(call("appointment-billing-list",
                                 datosh({kSession, kCompany, "PIECE0001", "******", "***", "0000000099",
                                         "0000000099", "20240301", "20240331", "24"})))["CITAS"];
    s.voucher = list[0]["COMPROBANTE_CITA"];
    json history =
        answer_json(call("patient-appointment-history",
                         datosh({kSession, kCompany, "PIECE0001", kPatient, "20240315", "24"})))["CITAS"];
    s.outcome = rtrim(history[0]["OBSERVACION_CITA"].get<std::string>());
    json missed = answer_json(call("cancelled-appointment-report",
                                   datosh({kSession, kCompany, "PIECE0001", "2", "20240301", "20240331", "******",
                                           "**", "I", "99", "*", " "})))["RESUMEN"];
    s.missed = missed.size() - 1;  // without the closing object
    return s;
  }
};

std::ostream& operator<<(std::ostream& o, const BilledMove::Seen& s) {
  return o << "{" << s.voucher << ", " << s.outcome << ", " << s.missed << "}";
}

TEST_F(BilledMove, AMovedVisitKeepsItsVoucherInEveryReader) {
  lay_voucher("015000045", "20240311");
  const BilledMove::Seen unbilled{"      ", "INASISTIDA", 1}, billed{"000045", "CONTROL-FACTURADA", 0};
  struct Case {
    const char* what;
    std::string date, time;
  };
  const std::vector<Case> cases = {{"the hour corrected", "20240311", "0830"}, {"another day", "20240312", "1000"}};
  for (const Case& k : cases) {
    write_records(kAgenda24, rec::ARCHIVO_CITAS, {});
    const std::string key = appointment_key("20240311", "0000000123", kPatient, "5");
    ASSERT_EQ(book("A", booking_items(key, "0800")).body, "{\"CONSULTA\":[\n{\"GUARDADO\":\"00\"}]}") << k.what;
    EXPECT_EQ(seen(), unbilled) << k.what;
    expect_done(mark("015000045", "N", "00", "2024"));
    EXPECT_EQ(seen(), billed) << k.what;
    Record marked(rec::ARCHIVO_CITAS);
    marked.assign(appointment_of(key, kAgenda24));
    ASSERT_EQ(marked.get(c::COMPROB), "000045") << k.what;

    const std::string new_key = appointment_key(k.date, "0000000123", kPatient, "5");
    std::map<int, std::string> items = booking_items(new_key, k.time);
    items[39] = key;
    for (auto [n, f] : {std::pair{22, c::CLAVE}, std::pair{23, c::FINALIDAD}, std::pair{27, c::EPS}})
      items[n] = marked.str(f);
    ASSERT_EQ(book("9", items).body, "{\"CONSULTA\":[{\"GUARDADO\":\"00\"}]}") << k.what;
    EXPECT_EQ(seen(), billed) << k.what;
    Record moved(rec::ARCHIVO_CITAS);
    moved.assign(appointment_of(new_key, kAgenda24));
    EXPECT_EQ(moved.get(c::HORA_CITA), k.time) << k.what;
    for (const Field& f : {c::TERCERO_FACT, c::FECHA_262, c::HORA_FACT, c::FINALIDAD, c::EPS, c::COMPROB, c::SUC_FACT,
                           c::MARCA_FACT})
      EXPECT_EQ(moved.get(f), marked.get(f)) << k.what << " at " << f.offset;
  }
}

// ---- appointment-billing-list -------------------------------------------------------

class BillingList : public DemoTest {
 public:
  void SetUp() override {
    DemoTest::SetUp();
    write_records(kAgenda, rec::ARCHIVO_CITAS, {});
  }
  static Response list(std::string_view entity, std::string_view specialty, std::string_view professional,
                       std::string_view third_party, std::string_view from, std::string_view to,
                       std::string_view slot = "00") {
    return call("appointment-billing-list", datosh({kSession, kCompany, "PIECE0001", entity, specialty,
                                                    professional, third_party, from, to, slot}));
  }
};

TEST_F(BillingList, FiltersAsATable) {
  Appointment a;  // professional 123 (specialties 001, 002), patient billed to 800130907
  a.r.put(c::EPS, "EPS001");
  a.r.put(c::COMPROB, "000045");
  a.r.put(c::NOMBRE, std::string("GOMEZ\0PEREZ", 11));  // a NUL goes out as a blank
  a.lay();
  Appointment b;  // an unknown professional and patient
  b.key("20240312", "0000000999", "777");
  b.r.put(c::EPS, "EPS002");
  b.lay();
  Appointment zero;  // professional zero: never listed
  zero.key("20240312", "0000000000", kPatient);
  zero.lay();
  Appointment late;  // after the final date
  late.key("20240320", "0000000123", kPatient);
  late.lay();

  struct Case {
    const char *entity, *specialty, *professional, *third_party, *to;
    std::vector<std::string> dates;
  };
  const std::vector<Case> cases = {
      {"******", "***", "0000000099", "        99", "20240315  ", {"20240311", "20240312"}},
      {"EPS001", "***", "0000000099", "0000000099", "20240315", {"20240311"}},
      {"******", "002", "0000000099", "0000000099", "20240315", {"20240311"}},
      {"******", "***", "0000000999", "0000000099", "20240315", {"20240312"}},
      {"******", "***", "99", "0000000099", "20240315", {}},  // 9900000000
      {"******", "***", "0000000099", "0800130907", "20240315", {"20240311"}},
      {"******", "***", "0000000099", "0000000099", "20240312  ", {"20240311", "20240312"}},
      {"******", "***", "0000000099", "0000000099", "20240311", {"20240311"}},  // "20240312  " > "20240311"
      {"******", "***", "0000000099", "0000000099", "", {}},
  };
  for (const Case& k : cases) {
    Response r = list(k.entity, k.specialty, k.professional, k.third_party, "20240301", k.to);
    json j = answer_json(r)["CITAS"];
    ASSERT_EQ(j.size(), k.dates.size() + 1) << k.entity << k.specialty << k.professional << k.third_party << k.to;
    for (size_t n = 0; n < k.dates.size(); ++n) EXPECT_EQ(j[n]["FECHA_CITA"], k.dates[n]);
  }
  json j = answer_json(list("******", "***", "0000000099", "0000000099", "20240301", "20240315"))["CITAS"];
  EXPECT_EQ(j[0]["NOMBRE_PACIENTE"], fit("GOMEZ PEREZ", 50));
  EXPECT_EQ(j[0]["COMPROBANTE_CITA"], "000045");
  EXPECT_EQ(j[1]["COMPROBANTE_CITA"], "      ");
  EXPECT_EQ(j[1]["DESCRIPCION_CUP"].get<std::string>().size(), 40u);
  EXPECT_EQ(j[2]["FECHA_CITA"], "        ");
  std::vector<std::string> lines = list_lines(list("******", "***", "0000000099", "0000000099", "20240301", "20240315"));
  EXPECT_EQ(lines[1].size(), 333u);
}

TEST_F(BillingList, NoAppointmentFromTheInitialDateAndTheSlot) {
  Appointment a;
  a.lay();
  expect_error_page(list("******", "***", "99", "99", "20240401", "20240430"), "KQ-1", "01",
                    "appointment-billing-list");
  a.lay(agenda_of("15"));
  EXPECT_EQ(answer_json(list("******", "***", "0000000099", "0000000099", "2024", "20240430", "15"))["CITAS"].size(),
            2u);
  expect_error_page(list("******", "***", "99", "99", "2024", "20240430", "1A"), "35",
                    "//DEMO/DATOS/PROG/DATOS/KQ-AGEND1A.S19", "appointment-billing-list");
}

// The slot is compared as two characters: up to "14" (a blank slot too) and
// from "90" to "99" the common agenda, any other slot its own, which it names
// only as two digits.
TEST_F(BillingList, TheSlotChoosesTheAgendaAsTwoCharacters) {
  Appointment common;  // one appointment in each agenda, told apart by the patient
  common.key("20240311", "0000000123", "100");
  common.lay();
  Appointment fifteen;
  fifteen.key("20240311", "0000000123", "115");
  fifteen.lay(agenda_of("15"));
  Appointment eighty_nine;
  eighty_nine.key("20240311", "0000000123", "189");
  eighty_nine.lay(agenda_of("89"));

  struct Case {
    const char* slot;
    const char* patient;  // the one listed, or nullptr: the file is refused
  };
  const std::vector<Case> cases = {
      {"", "100"},   {"00", "100"}, {"1", "100"},  {"14", "100"}, {"90", "100"}, {"99", "100"},
      {"15", "115"}, {"89", "189"}, {"1A", nullptr}, {"9A", nullptr},
  };
  for (const Case& k : cases) {
    Response r = list("******", "***", "0000000099", "0000000099", "20240301", "20240315", k.slot);
    if (!k.patient) {
      expect_error_page_of(r, "35", "//DEMO/DATOS/PROG/DATOS/KQ-AGEND" + std::string(k.slot) + ".S19",
                           "appointment-billing-list", k.slot);
      continue;
    }
    ASSERT_FALSE(error_page(r.body).parsed) << "slot \"" << k.slot << "\": " << r.body.substr(0, 200);
    json j = answer_json(r)["CITAS"];
    ASSERT_EQ(j.size(), 2u) << k.slot;
    EXPECT_EQ(j[0]["PACIENTE_CITA"], fit(k.patient, 15)) << k.slot;
  }
}

// The mark of the same visit's four appointments killed at the third: each
// appointment marked is committed, so the first two stay marked; a take-off
// ("S") lands whole, since sent again it would mark what it took off.  The
// same request posted again finishes, each appointment once.
CrashTool billing_mark(std::string flag, bool billed) {
  return CrashTool{.settings = {},
                   .seed =
                       [billed] {
                         write_records(kAgenda, rec::ARCHIVO_CITAS, {});
                         lay_voucher("015000045", "20240311");
                         for (const char* procedure : {"890201", "890202", "890203", "890204"}) {
                           Appointment a;
                           a.procedure = procedure;
                           if (billed) {
                             a.r.put(c::COMPROB, "000045");
                             a.r.put(c::SUC_FACT, "01");
                           }
                           a.lay();
                         }
                       },
                   .post =
                       [flag](Host& h) {
                         return h.post("appointment-billing-mark",
                                       {{"datosh", datosh({kSession, kCompany, "PIECE0001", "015000045", "00", flag,
                                                           "2000"})}});
                       },
                   .stored = [] { return Stored{{"agenda", records_of(kAgenda, rec::ARCHIVO_CITAS)}}; }};
}

std::function<size_t(const Stored&)> carrying(std::string number) {
  return [number](const Stored& s) {
    size_t n = 0;
    for (const std::string& raw : s.at("agenda")) {
      Record a(rec::ARCHIVO_CITAS);
      a.assign(raw);
      n += a.get(c::COMPROB) == std::string_view(number);
    }
    return n;
  };
}

TEST(BillingMarkKilled, MarksBeforeTheKillStayATakeOffIsTakenBackAndTheRerunFinishes) {
  const KeptSteps cases[] = {
      {"a mark", billing_mark("N", false), carrying("000045"), 4, 3, 2},
      {"a take-off", billing_mark("S", true), carrying("      "), 4, 3, 0},
  };
  for (const KeptSteps& k : cases) expect_steps_kept(k);
}

}  // namespace
}  // namespace ips::test
