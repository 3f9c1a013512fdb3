// Booking, moving and deleting appointments through appointment-book-endpoint
// (operations "A", "9" and "B"), over HTTP on the demo root: the record
// written, the recommendation kept in step, taken slots and keys refused,
// series, concurrent bookings of one slot, one booking posted by several
// clerks at once, and moves that fail on the way.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "records/archivo-citas.h"
#include "records/archivo-recomendacion.h"
#include "tests/e2e/appointment_support.h"
#include "tests/e2e/at_once_support.h"

namespace ips::test {
namespace {

namespace c = rec::citas;
namespace rc = rec::recomendacion;

constexpr const char* kDoctor = "0000000123";
constexpr const char* kDate = "20240318";

class Booking : public DemoTest {
 public:
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", "20240315101500"}}}); }
  static Response book(const std::string& key, std::string_view time, std::map<int, std::string> more = {}) {
    std::map<int, std::string> items = booking_items(key, time);
    for (auto& [n, v] : more) items[n] = v;
    return call("appointment-book-endpoint", book_datosh("A", items));
  }
  static Response move(const std::string& previous, const std::string& key, std::string_view time) {
    std::map<int, std::string> items = booking_items(key, time);
    items[39] = previous;
    return call("appointment-book-endpoint", book_datosh("9", items));
  }
  static Response remove(const std::string& key) {
    return call("appointment-book-endpoint", book_datosh("B", {{14, key}}));
  }
};

const std::string kSaved = "{\"CONSULTA\":[\n{\"GUARDADO\":\"00\"}]}";

void expect_taken(const Response& r) {
  ErrorPage e = error_page(r.body);
  EXPECT_EQ(e.statuscode, "KQ-1") << r.body;
  EXPECT_EQ(e.datosrecibidos, "Ya se encuentra agendada esa cita");
  EXPECT_EQ(e.programa_id, "appointment-book-endpoint");
}

// The start times (HHMM) and billing types of a professional's appointments on a date.
std::vector<std::string> day_of(std::string_view professional, std::string_view date) {
  std::vector<std::string> out;
  for (const std::string& r : records_of(kAgenda, rec::ARCHIVO_CITAS))
    if (r.compare(48, 10, professional) == 0 && r.compare(58, 8, date) == 0) out.push_back(r.substr(66, 4) + r[33]);
  std::sort(out.begin(), out.end());
  return out;
}

std::string recommendation_of(const std::string& key46) {
  for (const std::string& r : records_of(kRecommendations, rec::ARCHIVO_RECOMENDACION))
    if (r.compare(0, 46, key46) == 0) return r;
  return "";
}

TEST_F(Booking, ABookingWritesThePostedImageAndItsRecommendation) {
  const std::string key = appointment_key(kDate, kDoctor, "1012345678");
  EXPECT_EQ(book(key, "0900").body, kSaved);
  const std::string r = appointment_of(key);
  ASSERT_EQ(r.size(), 10402u);
  Record want(rec::ARCHIVO_CITAS);
  want.initialize();
  want.put(c::LLAVE, key);
  want.put(c::LLAVE_ALT, std::string(kDoctor) + kDate + "0900");
  for (auto [f, v] : std::vector<std::pair<Field, std::string>>{
           {c::ATIENDE, "N"},       {c::NOMBRE, "PACIENTE DE PRUEBA"}, {c::OBSERV, "CONTROL"},
           {c::CONTRATO, "0012"},   {c::CONVENIO, "01"},               {c::VALOR, "00000015000000"},
           {c::CLAVE, "CLAVE1"},    {c::FINALIDAD, "10"},              {c::EMBARAZO, "N"},
           {c::FECHA_SOLIC, "20240314"}, {c::HORA_ELAB, "0915"},       {c::EPS, "EPS001"},
           {c::ESTADO, "0"},        {c::CAUSA_CANC, " "},              {c::TEL, "3001112233"},
           {c::TEL2, "3004445566"}, {c::UNSERV, "02"},                 {c::TIPOANES, "G"},
           {c::DOBLE, "N"},         {c::OPER_ELAB, "OPER"},            {c::FECHA_ELAB, "20240314"},
           {c::MARCA(415), "a"},    {c::MARCA(416), "b"},              {c::MARCA(417), "c"},
           {c::MARCA_403, "d"},     {c::MARCA(418), "e"},              {c::MARCA(419), "f"},
           {c::MARCA_402, "g"},     {c::MARCA(414), "h"}})
    want.put(f, v);
  EXPECT_EQ(r, want.bytes());
  EXPECT_EQ(r.substr(202, 72), std::string(72, '0'));
  EXPECT_TRUE(is_blank(r.substr(420)));

  const std::string recom = recommendation_of(key.substr(0, 46));
  ASSERT_EQ(recom.size(), 2087u);
  EXPECT_EQ(recom.substr(46, 10), kDoctor);
  EXPECT_EQ(recom.substr(64, 4), "0900");
  EXPECT_TRUE(is_blank(recom.substr(68)));
}

TEST_F(Booking, ATakenSlotOrKeyIsRefusedAndNothingIsWritten) {
  const std::string first = appointment_key(kDate, kDoctor, "1012345678");
  ASSERT_EQ(book(first, "0900").body, kSaved);
  const std::vector<std::string> before = records_of(kAgenda, rec::ARCHIVO_CITAS);
  // The same professional, date and time for another patient.
  expect_taken(book(appointment_key(kDate, kDoctor, "52123456"), "0900"));
  // The same appointment key at another time.
  expect_taken(book(first, "1000"));
  EXPECT_EQ(records_of(kAgenda, rec::ARCHIVO_CITAS), before);
  // Another time, or another professional at the same time: booked.
  EXPECT_EQ(book(appointment_key(kDate, kDoctor, "52123456"), "0920").body, kSaved);
  EXPECT_EQ(book(appointment_key(kDate, "0079555444", "52123456"), "0900").body, kSaved);
  EXPECT_EQ(day_of(kDoctor, kDate), (std::vector<std::string>{"09001", "09201"}));
}

TEST_F(Booking, ASeriesBooksFurtherSlotsTwentyMinutesApart) {
  EXPECT_EQ(book(appointment_key(kDate, kDoctor, "1"), "0850", {{37, "3"}}).body, kSaved);
  EXPECT_EQ(day_of(kDoctor, kDate), (std::vector<std::string>{"08501", "0910A", "0930B"}));
  // Never more than twenty further slots, "A" to "T".
  EXPECT_EQ(book(appointment_key("20240319", kDoctor, "1"), "0700", {{37, "25"}}).body, kSaved);
  std::vector<std::string> day = day_of(kDoctor, "20240319");
  ASSERT_EQ(day.size(), 21u);
  EXPECT_EQ(day[1], "0720A");
  EXPECT_EQ(day[20], "1340T");
  // Zero, one and blank book the first slot only.
  int n = 0;
  for (const char* count : {"0", "1", ""}) {
    const std::string date = "2024032" + std::to_string(n++);
    EXPECT_EQ(book(appointment_key(date, kDoctor, "1"), "0800", {{37, count}}).body, kSaved);
    EXPECT_EQ(day_of(kDoctor, date).size(), 1u) << count;
  }
  // A series does not run past the end of the day.
  EXPECT_EQ(book(appointment_key("20240325", kDoctor, "1"), "2320", {{37, "4"}}).body, kSaved);
  EXPECT_EQ(day_of(kDoctor, "20240325"), (std::vector<std::string>{"23201", "2340A"}));
}

TEST_F(Booking, ASeriesEndsAtATakenSlotOrKey) {
  // Another patient at 0910: the series stops before it, and answers saved.
  ASSERT_EQ(book(appointment_key(kDate, kDoctor, "OTRO"), "0910").body, kSaved);
  EXPECT_EQ(book(appointment_key(kDate, kDoctor, "1"), "0850", {{37, "4"}}).body, kSaved);
  EXPECT_EQ(day_of(kDoctor, kDate), (std::vector<std::string>{"08501", "09101"}));
  // The second further slot's key taken (at another time): the first further slot is written.
  ASSERT_EQ(book(appointment_key("20240319", kDoctor, "2", "B"), "1500").body, kSaved);
  EXPECT_EQ(book(appointment_key("20240319", kDoctor, "2"), "0800", {{37, "5"}}).body, kSaved);
  EXPECT_EQ(day_of(kDoctor, "20240319"), (std::vector<std::string>{"08001", "0820A", "1500B"}));
}

// Many clients book one slot at once, each for another patient: one wins,
// every other is refused, and the slot holds one appointment.
TEST_F(Booking, ConcurrentBookingsOfOneSlotLeaveOneAppointment) {
  for (int round = 0; round < 3; ++round) {
    const std::string time = "10" + digits(round * 20, 2);
    constexpr int kClients = 12;
    std::vector<Response> answers(kClients);
    std::vector<std::thread> clients;
    for (int t = 0; t < kClients; ++t)
      clients.emplace_back([&, t] { answers[t] = book(appointment_key(kDate, kDoctor, "P" + std::to_string(t)), time); });
    for (auto& t : clients) t.join();
    int saved = 0;
    for (const Response& a : answers) {
      if (a.body == kSaved)
        ++saved;
      else
        expect_taken(a);
    }
    EXPECT_EQ(saved, 1) << time;
    int in_slot = 0;
    for (const std::string& s : day_of(kDoctor, kDate)) in_slot += s.compare(0, 4, time) == 0;
    EXPECT_EQ(in_slot, 1) << time;
  }
}

// One booking posted by several clerks at the same moment gives one
// booking: the first books the slot, each of the others is answered as the
// booking sent again is (the slot taken), and the agenda and the
// recommendations hold what one booking leaves.
TEST_F(Booking, OneBookingPostedAtOnceAnswersAsBookedInTurn) {
  const std::string key = appointment_key(kDate, kDoctor, "1012345678");
  auto lay = [this] { SetUp(); };
  auto stored = [] {
    std::vector<std::string> all = records_of(kAgenda, rec::ARCHIVO_CITAS);
    append(all, records_of(kRecommendations, rec::ARCHIVO_RECOMENDACION));
    return all;
  };
  for (int n : {1, 2, 4})
    expect_at_once_as_in_turn(host(), "appointment-book-endpoint",
                              {{"datosh", book_datosh("A", booking_items(key, "1100"))}}, n, lay, stored);
  EXPECT_EQ(day_of(kDoctor, kDate), std::vector<std::string>{"11001"});
}

// Series that cross each other's slots at the same moment never double a slot.
TEST_F(Booking, ConcurrentSeriesNeverDoubleASlot) {
  constexpr int kClients = 8;
  std::vector<Response> answers(kClients);
  std::vector<std::thread> clients;
  for (int t = 0; t < kClients; ++t)
    clients.emplace_back([&, t] {
      const std::string start = "08" + digits(20 * (t % 3), 2);
      answers[t] = book(appointment_key(kDate, kDoctor, "S" + std::to_string(t)), start, {{37, "4"}});
    });
  for (auto& t : clients) t.join();
  std::set<std::string> times;
  for (const std::string& s : day_of(kDoctor, kDate)) EXPECT_TRUE(times.insert(s.substr(0, 4)).second) << s;
  EXPECT_FALSE(times.empty());
}

TEST_F(Booking, AMoveWritesTheNewAppointmentAndRemovesTheOld) {
  const std::string old_key = appointment_key(kDate, kDoctor, "1012345678");
  ASSERT_EQ(book(old_key, "0900").body, kSaved);
  const std::string new_key = appointment_key("20240319", kDoctor, "1012345678");
  Response r = move(old_key, new_key, "1100");
  EXPECT_EQ(r.body, "{\"CONSULTA\":[{\"GUARDADO\":\"00\"}]}");
  EXPECT_EQ(appointment_of(old_key), "");
  const std::string moved = appointment_of(new_key);
  ASSERT_FALSE(moved.empty());
  EXPECT_EQ(moved.substr(48, 22), std::string(kDoctor) + "20240319" + "1100");
  EXPECT_EQ(moved.substr(285, 12), "OPER240315  ");  // the operator and the date of the move
  EXPECT_EQ(recommendation_of(new_key.substr(0, 46)).substr(64, 4), "1100");
  EXPECT_NE(recommendation_of(old_key.substr(0, 46)), "");  // the old one stays
}

TEST_F(Booking, AMoveOnItsOwnKeyRewritesTheAppointment) {
  const std::string key = appointment_key(kDate, kDoctor, "1012345678");
  ASSERT_EQ(book(key, "0900").body, kSaved);
  std::map<int, std::string> items = booking_items(key, "0940");
  items[39] = key;
  items[18] = "CAMBIO DE HORA";
  EXPECT_EQ(call("appointment-book-endpoint", book_datosh("9", items)).body,
            "{\"CONSULTA\":[{\"GUARDADO\":\"00\"}]}");
  const std::string r = appointment_of(key);
  EXPECT_EQ(r.substr(66, 4), "0940");
  EXPECT_EQ(rtrim(r.substr(125, 45)), "CAMBIO DE HORA");
  EXPECT_EQ(r.substr(285, 12), "OPER240315  ");
  EXPECT_EQ(day_of(kDoctor, kDate).size(), 1u);
}

// What other subsystems stored in an appointment after its booking (the
// billing mark, the receipt that paid it, its filing, location and entries)
// is carried by no item of a move: the moved appointment keeps it, on its
// own key and under a new one.
TEST_F(Booking, AMoveKeepsWhatNoItemCarries) {
  struct Case {
    const char* what;
    std::string date, time;
  };
  for (const Case& k : std::vector<Case>{{"the hour corrected", kDate, "0940"}, {"another day", "20240319", "1100"}}) {
    write_records(kAgenda, rec::ARCHIVO_CITAS, {});  // the demo's own appointments out of the way
    const std::string key = appointment_key(kDate, kDoctor, "1012345678");
    ASSERT_EQ(book(key, "0900").body, kSaved) << k.what;
    Record laid(rec::ARCHIVO_CITAS);
    laid.assign(appointment_of(key));
    for (int n = 1; n <= 5; ++n) laid.set(c::ENTRADA(n), 202403110800LL + n);
    for (auto [f, v] : std::vector<std::pair<Field, std::string>>{
             {c::FECHA_262, "20240318"}, {c::HORA_FACT, "0930"}, {c::RECIBO, "1R000301"},
             {c::COMPROB, "000045"},     {c::ARCHIVO, "A"},      {c::UBIC, "ESTANTE 3"},
             {c::SUC_FACT, "01"},        {c::MARCA_FACT, "N"},   {c::CIFRA_404, "0000000007"}})
      laid.put(f, v);
    put_record(kAgenda, rec::ARCHIVO_CITAS, laid.bytes());

    const std::string new_key = appointment_key(k.date, kDoctor, "1012345678");
    std::map<int, std::string> items = booking_items(new_key, k.time);
    items[39] = key;
    items[18] = "CAMBIO DE HORA";
    EXPECT_EQ(call("appointment-book-endpoint", book_datosh("9", items)).body,
              "{\"CONSULTA\":[{\"GUARDADO\":\"00\"}]}")
        << k.what;
    Record want = laid;
    want.put(c::LLAVE, new_key);
    want.put(c::LLAVE_ALT, std::string(kDoctor) + k.date + k.time);
    want.put(c::OBSERV, "CAMBIO DE HORA");
    want.put(c::OPER_MOV, "OPER");
    want.put(c::FECHA_MOV, "240315");
    const std::string moved = appointment_of(new_key);
    ASSERT_EQ(moved.size(), 10402u) << k.what;
    EXPECT_EQ(moved.substr(0, c::kImageLength), want.bytes().substr(0, c::kImageLength)) << k.what;
    EXPECT_TRUE(is_blank(moved.substr(c::kImageLength))) << k.what;
    EXPECT_EQ(records_of(kAgenda, rec::ARCHIVO_CITAS).size(), 1u) << k.what;
  }
}

TEST_F(Booking, AMoveOntoAnotherAppointmentOrOfAMissingOneChangesNothing) {
  const std::string one = appointment_key(kDate, kDoctor, "1");
  const std::string two = appointment_key(kDate, kDoctor, "2");
  ASSERT_EQ(book(one, "0900").body, kSaved);
  ASSERT_EQ(book(two, "0920").body, kSaved);
  const std::vector<std::string> before = records_of(kAgenda, rec::ARCHIVO_CITAS);
  expect_taken(move(one, two, "1000"));
  EXPECT_EQ(records_of(kAgenda, rec::ARCHIVO_CITAS), before);
  for (Response r : {move(appointment_key(kDate, kDoctor, "NADIE"), appointment_key(kDate, kDoctor, "3"), "1000"),
                     remove(appointment_key(kDate, kDoctor, "NADIE"))}) {
    ErrorPage e = error_page(r.body);
    EXPECT_EQ(e.statuscode, "23");
    EXPECT_EQ(e.datosrecibidos, kAgendaText);
    EXPECT_EQ(e.programa_id, "appointment-book-endpoint");
  }
  EXPECT_EQ(records_of(kAgenda, rec::ARCHIVO_CITAS), before);
}

// A move whose recommendation step fails has written the appointment under
// its new key and deleted the old one before: the failure takes the move
// back, and the appointment stands under its old key as booked, the agenda
// as it was.
TEST_F(Booking, AMoveFailingHalfWayKeepsTheAppointment) {
  const std::string old_key = appointment_key(kDate, kDoctor, "1012345678");
  ASSERT_EQ(book(old_key, "0900").body, kSaved);
  const std::string booked = appointment_of(old_key);
  remove_file(kRecommendations);
  const std::vector<std::string> before = records_of(kAgenda, rec::ARCHIVO_CITAS);
  const std::string new_key = appointment_key("20240319", kDoctor, "1012345678");
  ErrorPage e = error_page(move(old_key, new_key, "1100").body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/PROG/DATOS/KQ-RECOM.DAT");
  EXPECT_EQ(appointment_of(new_key), "");
  EXPECT_EQ(appointment_of(old_key), booked);
  EXPECT_EQ(records_of(kAgenda, rec::ARCHIVO_CITAS), before);
  // A booking whose recommendation step fails books nothing either.
  const std::string other = appointment_key(kDate, kDoctor, "52123456");
  EXPECT_EQ(error_page(book(other, "1000").body).statuscode, "35");
  EXPECT_EQ(appointment_of(other), "");
  EXPECT_EQ(records_of(kAgenda, rec::ARCHIVO_CITAS), before);
}

// Every item of a full request counts: the previous key (item 39) lies
// across the 500th character of a request whose items are at full width and
// whose name comes padded.
TEST_F(Booking, AFullWidthMoveReadsItsPreviousKeyWhole) {
  const std::string old_key = appointment_key(kDate, kDoctor, "123456789012345", "1", "890201000000", "01");
  const std::string new_key = appointment_key("20240319", kDoctor, "123456789012345", "1", "890201000000", "01");
  auto full = [](const std::string& key) {
    std::map<int, std::string> items = booking_items(key, "0900");
    for (auto [n, w] : std::vector<std::pair<int, size_t>>{{5, 12}, {6, 4}, {7, 10}, {9, 9}, {10, 10}, {11, 6},
                                                           {12, 8}, {22, 12}, {27, 6}, {38, 15}})
      items[n] = std::string(w, '1');
    items[17] = std::string(54, 'N') + std::string(60, ' ');  // sent padded, cut to 54
    items[18] = std::string(45, 'O');
    items[21] = "150000.00";
    return items;
  };
  ASSERT_EQ(call("appointment-book-endpoint", book_datosh("A", full(old_key))).body, kSaved);
  std::map<int, std::string> items = full(new_key);
  items[39] = old_key;
  const std::string d = book_datosh("9", items);
  ASSERT_LT(d.find(old_key, 200), 500u);
  ASSERT_GT(d.find(old_key, 200) + 48, 500u);
  EXPECT_EQ(call("appointment-book-endpoint", d).body, "{\"CONSULTA\":[{\"GUARDADO\":\"00\"}]}");
  EXPECT_EQ(appointment_of(old_key), "");
  const std::string moved = appointment_of(new_key);
  EXPECT_EQ(moved.substr(71, 54), std::string(54, 'N'));
  EXPECT_EQ(moved.substr(176, 14), "00000015000000");
}

TEST_F(Booking, ADeleteRemovesTheAppointmentAndKeepsItsRecommendation) {
  const std::string key = appointment_key(kDate, kDoctor, "1012345678");
  ASSERT_EQ(book(key, "0900").body, kSaved);
  EXPECT_EQ(remove(key).body, kSaved);
  EXPECT_EQ(appointment_of(key), "");
  EXPECT_NE(recommendation_of(key.substr(0, 46)), "");
  // Booked again after the delete: the recommendation keeps its content.
  put_record(kRecommendations, rec::ARCHIVO_RECOMENDACION,
             fit(key.substr(0, 46), 46) + std::string(kDoctor) + kDate + "0900" + "TEXTO DE LA RECOMENDACION");
  ASSERT_EQ(book(key, "1000").body, kSaved);
  const std::string recom = recommendation_of(key.substr(0, 46));
  EXPECT_EQ(recom.substr(64, 4), "1000");
  EXPECT_EQ(rtrim(recom.substr(68)), "TEXTO DE LA RECOMENDACION");
}

TEST_F(Booking, TheAgendaSuffixChoosesTheFileAndAMissingOneIsAnswered) {
  const std::string key = appointment_key(kDate, kDoctor, "1012345678");
  EXPECT_EQ(book(key, "0900", {{13, "15"}}).body, kSaved);
  EXPECT_NE(appointment_of(key, demo::Writer::data("PROG\\DATOS\\KQ-AGEND15.S19")), "");
  EXPECT_EQ(appointment_of(key), "");
  for (const char* suffix : {"89", "2021"}) {  // 2021 keeps 21
    ErrorPage e = error_page(book(key, "0900", {{13, suffix}}).body);
    EXPECT_EQ(e.statuscode, "35") << suffix;
    EXPECT_EQ(e.datosrecibidos, std::string("//DEMO/DATOS/PROG/DATOS/KQ-AGEND") + (suffix[0] == '8' ? "89" : "21") +
                                    ".S19");
  }
  EXPECT_FALSE(files::file_exists(demo::Writer::data("PROG\\DATOS\\KQ-AGEND89.S19")));
  for (const char* suffix : {"14", "90", "5"}) {
    EXPECT_EQ(book(appointment_key(kDate, kDoctor, suffix), "1" + std::string(suffix).substr(0, 1) + "00",
                   {{13, suffix}})
                  .body,
              kSaved);
    EXPECT_NE(appointment_of(appointment_key(kDate, kDoctor, suffix)), "") << suffix;
  }
}

}  // namespace
}  // namespace ips::test
