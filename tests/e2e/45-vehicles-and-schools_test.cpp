// The ambulance register and the school register over HTTP on the demo root:
// ambulance-vehicle-edit and ambulance-vehicle-list, school-record-edit and
// its older build school-record-edit-old, and status-code-list.  Saves are
// checked for every action and refusal byte for byte on the stored records,
// also under concurrent creates; lists byte for byte and as JSON.
#include <gtest/gtest.h>

#include <atomic>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/record_file.h"
#include "records/archivo-carros.h"
#include "records/archivo-colegios.h"
#include "records/archivo-estados.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/archivo-usunet.h"
#include "tests/e2e/demo_support.h"
#include "vocabulary/fixed.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace c = rec::carros;

const std::string kCarros = demo::Writer::data(rec::ARCHIVO_CARROS.default_name);
const std::string kTerceros = demo::Writer::company("\\CONTROL\\KQ-ARCHTER.DAT");
const std::string kColegios = demo::Writer::data(rec::ARCHIVO_COLEGIOS.default_name);
const std::string kEstados = demo::Writer::company(rec::ARCHIVO_ESTADOS.default_name);
const std::string kUsunet = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
const std::string kCompanyRecord = demo::Writer::company("\\CONTROL\\KQ-ARCHUSU.DAT");
const std::string kUnknownSession = "999999999999999XXXXXXXXXXXXXX";
// A successful edit is answered through the same page as a failure, with status 00 and this text.
// That is why the tests check successes with expect_error_page too.
const char* const kDone = "REGISTRO GUARDADO EXITOSAMENTE";

// Converts from Latin-1 first because the JSON parser rejects bytes that are not UTF-8. It throws
// on malformed text, so calling it and ignoring the result is a check that the body is JSON.
json parse(const std::string& body) { return json::parse(latin1_to_utf8(body)); }

// Reads the stored configuration, replaces the user item and writes the record back. It throws on
// an empty file, so it can only be called while the configuration still has its record.
void set_user_item(std::string_view user) {
  Record u(rec::ARCHIVO_USUNET);
  u.assign(records_of(kUsunet, rec::ARCHIVO_USUNET).at(0));
  u.put(rec::usunet::USUARIO, user);
  put_record(kUsunet, rec::ARCHIVO_USUNET, u.bytes());
}

// Finds a record by the characters it starts with, which works because the key is at position 0 in
// these layouts. A short key should be filled to its width, as in "XYZ9  ", or a longer key with
// the same beginning could match. When nothing matches the result is empty and cannot equal a
// built record.
std::string stored(const std::string& file, const Layout& layout, std::string_view key) {
  for (const std::string& r : records_of(file, layout))
    if (r.compare(0, key.size(), key) == 0) return r;
  return "";
}

// ---- the ambulance register --------------------------------------------------

struct Vehicle {
  // The seven members without defaults are given by position in the cases; the ones on the next
  // line default to a vehicle created by ADMI and not yet modified. The modification date is eight
  // zeros, not blanks, because that is how a fresh record is stored.
  std::string plate, make, serv, tipo2, ambul, driver, owner;
  std::string oper_crea = "ADMI", fecha_crea = "20240301", oper_modif = "", fecha_modif = "00000000";
};

std::string vehicle(const Vehicle& v) {
  // Initializing first matters for the byte comparisons: positions that no put reaches must hold
  // the same initial values as a record created by the module.
  Record r(rec::ARCHIVO_CARROS);
  r.initialize();
  r.put(c::PLACA, v.plate);
  r.put(c::MARCA, v.make);
  r.put(c::SERV, v.serv);
  r.put(c::TIPO2, v.tipo2);
  r.put(c::AMBUL, v.ambul);
  r.put(c::CONDUCTOR, v.driver);
  r.put(c::PROPIETARIO, v.owner);
  r.put(c::OPER_CREA, v.oper_crea);
  r.put(c::FECHA_CREA, v.fecha_crea);
  r.put(c::OPER_MODIF, v.oper_modif);
  r.put(c::FECHA_MODIF, v.fecha_modif);
  return std::string(r.bytes());
}

std::string third_party(std::string_view nit, std::string_view name, std::string_view phone) {
  Record r(rec::ARCHIVO_TERCEROS);
  r.initialize();
  r.put(rec::terceros::NIT, nit);
  r.put(rec::terceros::NOMBRE, name);
  r.put(rec::terceros::TELEFONO, phone);
  return std::string(r.bytes());
}

class AmbulanceVehicles : public DemoTest {
 protected:
  // The action decides what happens: 7 creates, 8 modifies and 9 deletes. The defaults let a test
  // name only what it is about, and the two fixed items "2" and "B" are the values that the create
  // test expects back in SERV and AMBUL.
  static Response edit(std::string_view action, std::string_view plate, std::string_view make = "TOYOTA",
                       std::string_view driver = "0000012345", std::string_view owner = "0800130907",
                       std::string_view oper = "OPER", std::string_view date = "20240415") {
    return call("ambulance-vehicle-edit",
                datosh({kSession, kCompany, "PATH", action, plate, make, "2", "B", driver, owner, oper, date}));
  }
};

TEST_F(AmbulanceVehicles, CreateWritesTheInitialVehicleWithTheRequestsValues) {
  // Starts from an empty register, so that the counts at the end of the test include only its own
  // vehicles.
  write_records(kCarros, rec::ARCHIVO_CARROS, {});
  expect_error_page(edit("7", "ABC123", "CHEVROLET", "12345", ""), "00", kDone, "ambulance-vehicle-edit");
  // Numbers are stored from the left and filled with blanks, but the last of the ten positions
  // becomes a zero: "12345" is stored as "12345    0" and an empty owner as nine blanks and a
  // zero. TIPO2 stays blank because the request has no item for it.
  Vehicle v{"ABC123", "CHEVROLET", "2", "", "B", "12345    0", "         0", "OPER", "20240415"};
  EXPECT_EQ(stored(kCarros, rec::ARCHIVO_CARROS, "ABC123"), vehicle(v));
  // The stored record byte for byte: times zeros, the change stamp empty.
  const std::string r = stored(kCarros, rec::ARCHIVO_CARROS, "ABC123");
  // The 32 characters are the two stamps: operator, date and time of creation, 4 + 8 + 4, then the
  // same three for the modification. The creation time is zeros since the request sends no time.
  EXPECT_EQ(r.substr(4017, 32), "OPER202404150000    000000000000");
  // These 13 positions lie between the one-character items at 170 and 184, and the request does
  // not carry them. The second range ends at 4016, just before the creation stamp.
  EXPECT_EQ(r.substr(171, 13), std::string(13, ' '));
  EXPECT_EQ(r.substr(2676, 1341), std::string(1341, ' '));
  // All ten digits are stored as sent; the last position takes the digits'
  // zone ("A" is 0x41: "1").
  expect_error_page(edit("7", "XYZ9", "", "123456789A", "0000000001"), "00", kDone, "ambulance-vehicle-edit");
  // The plate is filled to six characters for the search. Offset 40 is the owner and offset 89 the
  // driver, so a swap of the two items by the module would show here.
  EXPECT_EQ(stored(kCarros, rec::ARCHIVO_CARROS, "XYZ9  ").substr(40, 10), "0000000001");
  EXPECT_EQ(stored(kCarros, rec::ARCHIVO_CARROS, "XYZ9  ").substr(89, 10), "1234567891");
  // A blank plate is a plate like any other.
  expect_error_page(edit("7", ""), "00", kDone, "ambulance-vehicle-edit");
  // The plates are ABC123, XYZ9 and the blank one. The delete that follows takes only the blank
  // plate, which the count of two confirms.
  EXPECT_EQ(records_of(kCarros, rec::ARCHIVO_CARROS).size(), 3u);
  expect_error_page(edit("9", ""), "00", kDone, "ambulance-vehicle-edit");
  EXPECT_EQ(records_of(kCarros, rec::ARCHIVO_CARROS).size(), 2u);
}

// Plants recognisable bytes in places that the modify must not touch, then compares the complete
// record. A module that rebuilt the record from the request instead of changing the stored one
// would lose them.
TEST_F(AmbulanceVehicles, ModifyKeepsEveryByteTheRequestDoesNotCarry) {
  Vehicle v{"AMB001", "MERCEDES", "7", "TIPO*DOS", "A", "0000012345", "0800130907"};
  std::string before = vehicle(v);
  // Each replacement puts in as many characters as it takes out, so the offsets used later still
  // hold. The times follow their dates: 4029 is the creation time, 4045 the modification time.
  before.replace(4029, 4, "0930");   // creation time
  before.replace(4045, 4, "1015");   // modification time
  before.replace(185, 1, "R");       // positions no field covers
  before.replace(3000, 5, "RESER");
  before.replace(697, 22, "1234562024010120240202");
  // The text is 22 characters long, 6 + 8 + 8, and fills its range exactly.
  write_records(kCarros, rec::ARCHIVO_CARROS, {before});
  // Make, the two one-character items and the owner are sent empty. An item that is sent empty
  // overwrites the stored value; it does not mean that the old one is kept.
  expect_error_page(call("ambulance-vehicle-edit", datosh({kSession, kCompany, "PATH", "8", "AMB001", "", "", "",
                                                           "55", "", "MODI", "20240501"})),
                    "00", kDone, "ambulance-vehicle-edit");
  // The expected record is the old one with just the carried fields replaced. TIPO2, the planted
  // bytes and the whole creation stamp are left as they were.
  std::string after = before;
  after.replace(6, 15, std::string(15, ' '));
  after.replace(170, 1, " ");
  after.replace(184, 1, " ");
  // The same filling as in a create: "55", seven blanks and a zero in the last position. An empty
  // number gives nine blanks and a zero.
  after.replace(89, 10, "55       0");
  after.replace(40, 10, "         0");
  // Covers operator and date, 4 + 8 characters from 4033, and stops before 4045. The old
  // modification time "1015" therefore stays beside the new date.
  after.replace(4033, 12, "MODI20240501");
  EXPECT_EQ(stored(kCarros, rec::ARCHIVO_CARROS, "AMB001"), after);
}

// Each case starts from the same single vehicle and compares the complete file afterwards, so a
// refusal that changed even one byte would be noticed.
TEST_F(AmbulanceVehicles, RefusalsWriteNothing) {
  const std::string kept = vehicle({"AMB001", "MERCEDES", "7", "", "A", "0000012345", "0000000000"});
  struct Case {
    const char* action;
    const char* plate;
    const char* code;
    const char* text;
  };
  // Creating needs a plate that is not on file, modifying and deleting need one that is; breaking
  // either rule gives KQ-2 with its own text. An unknown action gives KQ-1.
  const Case cases[] = {
      {"7", "AMB001", "KQ-2", "REGISTRO YA EXISTE"},
      {"8", "NOHAY", "KQ-2", "REGISTRO NO EXISTE"},
      {"9", "NOHAY", "KQ-2", "REGISTRO NO EXISTE"},
      // Any other action code is refused, a plate on file or not.
      {"5", "NUEVO", "KQ-1", "01"},
      {"", "NUEVO", "KQ-1", "01"},
      {"X", "AMB001", "KQ-1", "01"},
  };
  for (const Case& k : cases) {
    // Written anew in the loop so that a case which wrongly changed the register cannot influence
    // the next one.
    write_records(kCarros, rec::ARCHIVO_CARROS, {kept});
    expect_error_page(edit(k.action, k.plate), k.code, k.text, "ambulance-vehicle-edit");
    EXPECT_EQ(records_of(kCarros, rec::ARCHIVO_CARROS), std::vector<std::string>{kept}) << k.action << k.plate;
  }
  // A request after a refusal opens the register as usual.
  expect_error_page(edit("9", "AMB001"), "00", kDone, "ambulance-vehicle-edit");
  EXPECT_TRUE(records_of(kCarros, rec::ARCHIVO_CARROS).empty());
}

TEST_F(AmbulanceVehicles, FrameAnswersAndAMissingRegister) {
  remove_file(kCarros);
  // All three actions, the create included, answer 35 when the register is missing. The check
  // after the loop confirms that none of them made the file.
  for (const char* action : {"7", "8", "9"})
    expect_error_page(edit(action, "ABC123"), "35", "//DEMO/DATOS/PROG/DATOS/KQ-CARROS.DAT",
                      "ambulance-vehicle-edit");
  EXPECT_FALSE(files::file_exists(kCarros));
  // The register is missing here as well, and the refusal comes all the same: the session is
  // checked before the register is opened.
  expect_error_page(call("ambulance-vehicle-edit", datosh({kUnknownSession, kCompany, "PATH", "7", "A"})), "KQ-2",
                    "UM", kUnknownSession);
  // Comes before the removal of the file, because the helper has to read the record it changes.
  set_user_item("");
  expect_error_page(edit("7", "A"), "KQ-2", "Falta configurar usuarios", "ambulance-vehicle-edit");
  remove_file(kUsunet);
  expect_error_page(edit("7", "A"), "KQ-2", "Falta configurar usuarios", "ambulance-vehicle-edit");
  // The configuration made holds "." as its user item.
  ASSERT_EQ(records_of(kUsunet, rec::ARCHIVO_USUNET).size(), 1u);
  EXPECT_EQ(records_of(kUsunet, rec::ARCHIVO_USUNET)[0].substr(0, 2), "0.");
}

// Checks that looking for a plate and writing it cannot be done twice for the same plate. The
// clients are not synchronised with each other, so the test accepts either way of losing but
// insists on a single winner.
TEST_F(AmbulanceVehicles, TwelveConcurrentCreatesOrDeletesOfOnePlateActOnce) {
  write_records(kCarros, rec::ARCHIVO_CARROS, {});
  // The counters are shared by all client threads, hence atomic. They outlive the threads because
  // these are joined before the values are read.
  std::atomic<int> done{0}, refused{0};
  std::vector<std::thread> clients;
  for (int t = 0; t < 12; ++t)
    clients.emplace_back([&, t] {
      // Every client opens its own connection, so that the requests can overlap at the server
      // instead of queueing on one. The thread number is captured by value, since the loop
      // variable changes while the threads run.
      HttpConnection conn(host().port());
      std::string body = "datosh=" + url_encode(datosh({kSession, kCompany, "PATH", "7", "RACE01",
                                                         "MARCA " + std::to_string(t), "1", "A", "1", "2", "OPER",
                                                         "20240415"}));
      Response a = conn.request("POST", "/ambulance-vehicle-edit", body,
                                {{"Content-Type", "application/x-www-form-urlencoded"}});
      ErrorPage p = error_page(a.body);
      // A loser is told that the record exists if the winner had already written when it looked,
      // or gets status 22 if the other write came in between. Any other answer is reported with
      // its body.
      if (p.statuscode == "00" && p.datosrecibidos == kDone)
        ++done;
      else if ((p.statuscode == "KQ-2" && p.datosrecibidos == "REGISTRO YA EXISTE") ||
               (p.statuscode == "22" && p.datosrecibidos == "//DEMO/DATOS/PROG/DATOS/KQ-CARROS.DAT"))
        ++refused;
      else
        ADD_FAILURE() << a.body;
    });
  // All clients must have finished before the counters and the file are looked at.
  for (auto& t : clients) t.join();
  // One success and eleven refusals account for the twelve clients. Checking both numbers also
  // catches an answer that was counted in neither.
  EXPECT_EQ(done.load(), 1);
  EXPECT_EQ(refused.load(), 11);
  std::vector<std::string> left = records_of(kCarros, rec::ARCHIVO_CARROS);
  ASSERT_EQ(left.size(), 1u);
  // Which client wins is not determined, so the comparison stops before the client's number.
  EXPECT_EQ(left[0].substr(0, 12), "RACE01MARCA ");

  // Twelve deletes of it: one deletes, the others find it gone.
  std::atomic<int> deleted{0}, gone{0};
  // The threads were joined above; destroying one that is still joinable would end the program.
  clients.clear();
  for (int t = 0; t < 12; ++t)
    clients.emplace_back([&] {
      HttpConnection conn(host().port());
      std::string body = "datosh=" + url_encode(datosh({kSession, kCompany, "PATH", "9", "RACE01"}));
      ErrorPage p = error_page(conn.request("POST", "/ambulance-vehicle-edit", body,
                                            {{"Content-Type", "application/x-www-form-urlencoded"}})
                                   .body);
      // A late client finds no record and is told so, or had seen it and gets status 23 because
      // another delete came first. Both count as gone.
      if (p.statuscode == "00")
        ++deleted;
      else if ((p.statuscode == "KQ-2" && p.datosrecibidos == "REGISTRO NO EXISTE") || p.statuscode == "23")
        ++gone;
      else
        ADD_FAILURE() << p.statuscode << " " << p.datosrecibidos;
    });
  for (auto& t : clients) t.join();
  EXPECT_EQ(deleted.load(), 1);
  EXPECT_EQ(gone.load(), 11);
  EXPECT_TRUE(records_of(kCarros, rec::ARCHIVO_CARROS).empty());
}

// ---- the vehicle list ----------------------------------------------------------------

struct Line {
  // All members default to empty strings, so line({}, ' ') builds the blank element that closes
  // the list.
  std::string plate, make, serv, tipo2, ambul, driver, driver_name, owner, owner_name, phone, oc, fc, om, fm;
};

// A vehicle's line as the list page shows it (its trailing blanks dropped).
std::string line(const Line& l, char sep) {
  std::string s = "{\"PLACA\":\"" + fit(l.plate, 6) + "\",\"MARCA\":\"" + fit(l.make, 15) + "\",\"SERV\":\"" +
                  fit(l.serv, 1) + "\",\"TIPO2\":\"" + fit(l.tipo2, 14) + "\",\"AMBUL\":\"" + fit(l.ambul, 1) +
                  "\",\"CONDUCTOR\":\"" + fit(l.driver, 10) + "\",\"NOMBRE_CONDUCTOR\":\"" + fit(l.driver_name, 50) +
                  "\",\"PROPIETARIO\":\"" + fit(l.owner, 10) + "\",\"NOMBRE_PROPIETARIO\":\"" +
                  fit(l.owner_name, 50) + "\",\"TELEFONO\":\"" + fit(l.phone, 12) + "\",\"OPER_CREA\":\"" +
                  fit(l.oc, 4) + "\",\"FECHA_CREA\":\"" + fit(l.fc, 8) + "\",\"OPER_MODIF\":\"" + fit(l.om, 4) +
                  "\",\"FECHA_MODIF\":\"" + fit(l.fm, 8) + "\"}" + std::string(1, sep);
  // The 14 values take 193 characters, the JSON text around them 211 and the separator one: 405.
  // Checked before trimming, so the total is the same for a comma and a blank.
  EXPECT_EQ(s.size(), 405u);
  return std::string(rtrim(s));
}

class AmbulanceVehicleList : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    // The three vehicles cover the ways in which names are looked up. This one has a driver on
    // file and an owner of zeros; the second has an unknown driver and a known owner, the third a
    // known driver and an unknown owner.
    Vehicle a{"AB+12", "CHEV \"S10\" \\", "1", "UNO*DOS", "A", "0000012345", "0000000000"};
    a.oper_modif = "MODI";
    a.fecha_modif = "20240410";
    Vehicle b{"CD*34", std::string("NUL\0MARCA", 9), "2", "", "B", "0000099999", "0800130907"};
    // The make has 18 characters and its field 15, so it is stored as "SIN DUENO CONOC". The
    // helper line() cuts the expected text in the same way.
    Vehicle d{"EF56", "SIN DUENO CONOCIDO", "3", "", "C", "0000012345", "0000000077"};
    // Written out of plate order on purpose, so that the list test can see the sorting.
    write_records(kCarros, rec::ARCHIVO_CARROS, {vehicle(b), vehicle(a), vehicle(d)});
    write_records(kTerceros, rec::ARCHIVO_TERCEROS,
                  {third_party("0000012345", "PEREZ*GOMEZ JUAN", "3001112222"),
                   third_party("0800130907", "EPS \"SALUD\" TOTAL*", "6015550000")});
  }
  // Takes further form fields because the single-vehicle answer is asked for with a separate
  // field, "llave", beside "datosh" and not inside it. Without that field the module answers the
  // whole list.
  static Response list(const Fields& more = {}) {
    Fields f = {{"datosh", datosh({kSession, kCompany, "PATH"})}};
    f.insert(f.end(), more.begin(), more.end());
    return post("ambulance-vehicle-list", f);
  }
};

TEST_F(AmbulanceVehicleList, EveryVehicleInPlateOrderWithTheBlankElement) {
  Response r = list();
  std::vector<std::string> lines = lines_of(r.body);
  // One opening line, three vehicles, the blank element and the closing line. This is an ASSERT
  // because the indexes below would run past the end of a shorter answer.
  ASSERT_EQ(lines.size(), 6u) << r.body;
  EXPECT_EQ(lines[0], "{\"CARROS\":[");
  // "+" in plates blank, "*" in TIPO2 "x" and in names blank; an owner of
  // zero: no owner name, the driver's telephone; the JSON value rule for
  // quotes, backslashes and NULs.
  EXPECT_EQ(lines[1], line({"AB 12", "CHEV  S10  /", "1", "UNOxDOS", "A", "0000012345", "PEREZ GOMEZ JUAN",
                            "0000000000", "", "3001112222", "ADMI", "20240301", "MODI", "20240410"},
                           ','));
  // A driver not on file: 50 "X" and, with an owner on file, the owner's
  // telephone.
  EXPECT_EQ(lines[2], line({"CD*34", "NUL MARCA", "2", "", "B", "0000099999", std::string(50, 'X'), "0800130907",
                            "EPS  SALUD  TOTAL", "6015550000", "ADMI", "20240301", "", "00000000"},
                           ','));
  // An owner not on file: 50 "X" and a blank telephone.
  EXPECT_EQ(lines[3], line({"EF56", "SIN DUENO CONOCIDO", "3", "", "C", "0000012345", "PEREZ GOMEZ JUAN",
                            "0000000077", std::string(50, 'X'), "", "ADMI", "20240301", "", "00000000"},
                           ','));
  // In the closing element even the dates are blank, unlike a vehicle that was not modified, whose
  // date is shown as zeros. Having no comma, it ends the array correctly.
  EXPECT_EQ(lines[4], line({}, ' '));
  EXPECT_EQ(lines[5], "]}");
  json j = parse(r.body);
  ASSERT_EQ(j["CARROS"].size(), 4u);
  // The values keep their full width in the JSON, so the five-character plate has one trailing
  // blank and the closing element's plate is six blanks.
  EXPECT_EQ(j["CARROS"][0]["PLACA"], "AB 12 ");
  EXPECT_EQ(j["CARROS"][3]["PLACA"], "      ");
}

// With "llave" the answer is one bare object, without the CARROS array, the comma or the closing
// blank element. It differs from the list in its values too: stars and plus signs stay as stored,
// and a name that is not found is blank instead of fifty "X".
TEST_F(AmbulanceVehicleList, OneVehicleByTheFieldLlave) {
  struct Case {
    std::string llave;
    std::string expected;  // empty: not found
  };
  const std::string ab = line({"AB+12", "CHEV  S10  /", "1", "UNO*DOS", "A", "0000012345", "PEREZ*GOMEZ JUAN",
                               "0000000000", "", "3001112222", "ADMI", "20240301", "MODI", "20240410"},
                              ' ');
  const std::string cd = line({"CD*34", "NUL MARCA", "2", "", "B", "0000099999", "", "0800130907",
                               "EPS  SALUD  TOTAL*", "6015550000", "ADMI", "20240301", "", "00000000"},
                              ' ');
  // The owner is not zero but is not on file, so the telephone stays blank even though the
  // driver's number is known. The driver's number is used only where the owner is zero, as in the
  // first vehicle.
  const std::string ef = line({"EF56", "SIN DUENO CONOCIDO", "3", "", "C", "0000012345", "PEREZ*GOMEZ JUAN",
                               "0000000077", "", "", "ADMI", "20240301", "", "00000000"},
                              ' ');
  const Case cases[] = {
      {"AB+12", ab},          // as stored: "+", "*" kept; owner and creation date filled
      {"CD*34|MAS|COSAS", cd},  // the plate before the first "|"
      {"EF56", ef},           // an owner not on file: blank name and telephone
      {"EF56XYZ", ""},        // cut to six: "EF56XY" is not on file
      {"AB 12", ""},
      {"", ""},               // present but empty: the blank plate
  };
  // An empty expected text marks the codes that must be refused. Parsing the others also proves
  // that a single object without the list around it is valid JSON.
  for (const Case& k : cases) {
    Response r = list({{"llave", k.llave}});
    if (k.expected.empty()) {
      expect_error_page(r, "KQ-1", "01", "ambulance-vehicle-list");
      continue;
    }
    EXPECT_EQ(r.body, k.expected) << k.llave;
    parse(r.body);
  }
  // A vehicle with a blank plate answers the empty "llave".
  put_record(kCarros, rec::ARCHIVO_CARROS, vehicle({"", "BLANCA", "1", "", "A", "0000012345", "0000000000"}));
  Response r = list({{"llave", ""}});
  // Ten characters of JSON text and the six blanks of the plate. The same empty "llave" was
  // refused in the loop, before this vehicle was laid.
  EXPECT_EQ(r.body.substr(0, 16), "{\"PLACA\":\"      ");
}

// The order of the steps matters: the vehicle register is put back empty before the other file is
// removed, as its own error would otherwise come first.
TEST_F(AmbulanceVehicleList, EmptyAndMissingFiles) {
  write_records(kCarros, rec::ARCHIVO_CARROS, {});
  std::vector<std::string> lines = lines_of(list().body);
  // An empty register gives the opening line, the blank element and the closing line, and no
  // error.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], line({}, ' '));
  parse(list().body);
  remove_file(kCarros);
  // The name as built has a doubled backslash after the share.
  expect_error_page(list(), "35", "//DEMO/DATOS//PROG/DATOS/KQ-CARROS.DAT", "ambulance-vehicle-list");
  EXPECT_FALSE(files::file_exists(kCarros));
  write_records(kCarros, rec::ARCHIVO_CARROS, {});
  // The register holds no vehicle, so no name has to be looked up, and the answer is an error all
  // the same: the names file must exist even for an empty list.
  remove_file(kTerceros);
  expect_error_page(list(), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCHTER.DAT", "ambulance-vehicle-list");
  Response s = post("ambulance-vehicle-list", {{"datosh", datosh({kUnknownSession, kCompany})}});
  expect_error_page(s, "KQ-2", "UM", kUnknownSession);
  remove_file(kUsunet);
  expect_error_page(list(), "KQ-2", "Falta configurar usuarios", "ambulance-vehicle-list");
  // The record made has a blank user item: the next request is refused too.
  expect_error_page(list(), "KQ-2", "Falta configurar usuarios", "ambulance-vehicle-list");
}

// ---- the school register -----------------------------------------------------------------

std::string school(std::string_view key, std::string_view name, std::string_view nucleo, std::string_view city,
                   std::string_view zona, std::string_view address, std::string_view phone) {
  // The stored form is 12 + 50 + 10 + 5 + 1 + 30 + 10 characters and 2000 blanks, 2118 in all.
  // Comparing with it checks the whole record, blank tail included.
  return fit(key, 12) + fit(name, 50) + fit(nucleo, 10) + fit(city, 5) + fit(zona, 1) + fit(address, 30) +
         fit(phone, 10) + std::string(2000, ' ');
}

class SchoolRegister : public DemoTest {
 protected:
  // Joins the items with bars and adds none at the end, so a test can stop the request after any
  // field and see what is stored for those not sent.
  static Response edit(std::initializer_list<std::string_view> items) {
    std::vector<std::string_view> v = {kSession, kCompany, "PATH5"};
    v.insert(v.end(), items.begin(), items.end());
    std::string d;
    for (size_t i = 0; i < v.size(); ++i) d += (i ? "|" : "") + std::string(v[i]);
    return call("school-record-edit", d);
  }
  // Same as edit() but with "01" as the third item. The items behind it differ as well: the older
  // build expects a city code after the nucleus, which the newer one does not take.
  static Response edit_old(std::initializer_list<std::string_view> items) {
    std::vector<std::string_view> v = {kSession, kCompany, "01"};
    v.insert(v.end(), items.begin(), items.end());
    std::string d;
    for (size_t i = 0; i < v.size(); ++i) d += (i ? "|" : "") + std::string(v[i]);
    return call("school-record-edit-old", d);
  }
};

TEST_F(SchoolRegister, CreateModifyDeleteAndRefusals) {
  write_records(kColegios, rec::ARCHIVO_COLEGIOS, {});
  expect_error_page(edit({"7", "O11001000001", "COLEGIO \"SAN\" JOSE", "NUC1", "12", "CALLE 1", "3001234567"}),
                    "00", kDone, "school-record-edit");
  // The request has no city item, so zeros are stored. The zone "12" is kept as "2", since its
  // field holds one character and the last one is taken.
  EXPECT_EQ(stored(kColegios, rec::ARCHIVO_COLEGIOS, "O11001000001"),
            school("O11001000001", "COLEGIO \"SAN\" JOSE", "NUC1", "00000", "2", "CALLE 1", "3001234567"));
  struct Case {
    const char* action;
    const char* key;
    const char* code;
    const char* text;
  };
  for (const Case& k : {Case{"7", "O11001000001", "KQ-2", "REGISTRO YA EXISTE"},
                        Case{"8", "O11001000002", "KQ-2", "REGISTRO NO EXISTE"},
                        Case{"9", "O11001000002", "KQ-2", "REGISTRO NO EXISTE"}, Case{"6", "O11001000002", "KQ-1", "01"},
                        Case{"", "O11001000001", "KQ-1", "01"}}) {
    // The register is copied before each refused request and compared after it, so the cases need
    // not know what earlier steps have stored.
    const std::vector<std::string> before = records_of(kColegios, rec::ARCHIVO_COLEGIOS);
    expect_error_page(edit({k.action, k.key, "OTRO"}), k.code, k.text, "school-record-edit");
    EXPECT_EQ(records_of(kColegios, rec::ARCHIVO_COLEGIOS), before) << k.action;
  }
  // A modify that stops after the name stores blanks and zeros after it, and
  // the second city code an older save stored becomes zeros.
  put_record(kColegios, rec::ARCHIVO_COLEGIOS,
             school("O11001000001", "VIEJO", "NUC", "11001", "3", "DIR", "TEL") );
  expect_error_page(edit({"8", "O11001000001", "NUEVO NOMBRE"}), "00", kDone, "school-record-edit");
  // The old nucleus, address and telephone are gone, the city 11001 has become zeros and the zone
  // 3 a zero. A modify here replaces the complete record, unlike the vehicle edit, which keeps
  // what the request does not carry.
  EXPECT_EQ(stored(kColegios, rec::ARCHIVO_COLEGIOS, "O11001000001"),
            school("O11001000001", "NUEVO NOMBRE", "", "00000", "0", "", ""));
  // A short key is filled with blanks; letters stand where the digits go.
  expect_error_page(edit({"7", "X12AB", "CORTO"}), "00", kDone, "school-record-edit");
  EXPECT_EQ(stored(kColegios, rec::ARCHIVO_COLEGIOS, "X12AB       "),
            school("X12AB", "CORTO", "", "00000", "0", "", ""));
  // Two schools may share a name.
  expect_error_page(edit({"7", "X12AC", "CORTO"}), "00", kDone, "school-record-edit");
  // A delete needs only the key.
  expect_error_page(edit({"9", "X12AB"}), "00", kDone, "school-record-edit");
  // The items after the key are ignored by a delete: the name sent does not match the stored one
  // and the school is deleted nonetheless.
  expect_error_page(edit({"9", "O11001000001", "NADA", "QUE", "VER"}), "00", kDone, "school-record-edit");
  // Of the three schools created in this test two were deleted, so only the second one named CORTO
  // remains.
  EXPECT_EQ(records_of(kColegios, rec::ARCHIVO_COLEGIOS),
            std::vector<std::string>{school("X12AC", "CORTO", "", "00000", "0", "", "")});
}

TEST_F(SchoolRegister, TheOlderBuildStoresTheRequestsImage) {
  write_records(kColegios, rec::ARCHIVO_COLEGIOS, {});
  // The older build answers in plain text: a status, a message filled to 25 characters and a
  // closing bar. The final bar keeps the filling blanks from being trimmed.
  const std::string grabado = "00|" + fit("REGISTRO GRABADO", 25) + "|";
  EXPECT_EQ(call("school-record-edit-old", datosh({kSession, kCompany, "01", "7", "O11001000009", "VIEJO COLEGIO",
                                                   "NUC9", "11001", "45", "CARRERA 9", "6017654321"}))
                .body,
            grabado);
  // The city code of the request is stored here, where the newer build puts zeros. The zone is cut
  // alike, "45" giving "5".
  EXPECT_EQ(stored(kColegios, rec::ARCHIVO_COLEGIOS, "O11001000009"),
            school("O11001000009", "VIEJO COLEGIO", "NUC9", "11001", "5", "CARRERA 9", "6017654321"));
  // An existing key on create, a missing one on modify or delete and an unknown action all give
  // the same 99 and ERROR. The text does not tell them apart, so the count below is what shows
  // that nothing was written.
  EXPECT_EQ(edit_old({"7", "O11001000009", "OTRO"}).body, "99|" + fit("ERROR", 25) + "|");
  EXPECT_EQ(edit_old({"8", "O11001000008", "OTRO"}).body, "99|" + fit("ERROR", 25) + "|");
  EXPECT_EQ(edit_old({"9", "O11001000008"}).body, "99|" + fit("ERROR", 25) + "|");
  EXPECT_EQ(edit_old({"4", "O11001000007", "NUEVO"}).body, "99|" + fit("ERROR", 25) + "|");
  EXPECT_EQ(records_of(kColegios, rec::ARCHIVO_COLEGIOS).size(), 1u);
  EXPECT_EQ(edit_old({"8", "O11001000009", "CAMBIADO", "N", "05001"}).body,
            "00|" + fit("REGISTRO MODIFICADO", 25) + "|");
  // The request ended after the city code. The zone falls back to zero and address and telephone
  // to blanks; the earlier values are not kept.
  EXPECT_EQ(stored(kColegios, rec::ARCHIVO_COLEGIOS, "O11001000009"),
            school("O11001000009", "CAMBIADO", "N", "05001", "0", "", ""));
  // Only the first 150 characters are read: the telephone is cut there.
  const std::string head = datosh({kSession, kCompany, "01", "8", "O11001000009", std::string(50, 'N'), "NUC",
                                   "05001", "1", "DIRECCION LARGA DE PRUEBA1"});
  // The telephone case depends on this length. A bar takes position 146 and the digits 147 to 150,
  // so "1234" is read and the remaining six digits are lost. If the session or company length
  // changes, the address must be adjusted to keep 145.
  ASSERT_EQ(head.size(), 145u);
  EXPECT_EQ(call("school-record-edit-old", head + "|1234567890").body,
            "00|" + fit("REGISTRO MODIFICADO", 25) + "|");
  EXPECT_EQ(stored(kColegios, rec::ARCHIVO_COLEGIOS, "O11001000009"),
            school("O11001000009", std::string(50, 'N'), "NUC", "05001", "1", "DIRECCION LARGA DE PRUEBA1", "1234"));
  EXPECT_EQ(edit_old({"9", "O11001000009"}).body, "00|" + fit("REGISTRO BORRADO", 25) + "|");
  EXPECT_TRUE(records_of(kColegios, rec::ARCHIVO_COLEGIOS).empty());
}

TEST_F(SchoolRegister, FrameAnswersAndAMissingRegister) {
  remove_file(kColegios);
  for (const char* action : {"7", "8", "9"}) {
    expect_error_page(edit({action, "O11001000001", "X"}), "35", "school-record-edit",
                      "//DEMO/DATOS/PROG/DATOS/KQ-COLEG.DAT");
    // The older build shows the name with its backslashes.
    expect_error_page(edit_old({action, "O11001000001", "X"}), "35", "school-record-edit-old",
                      "\\\\DEMO\\DATOS\\PROG\\DATOS\\KQ-COLEG.DAT");
  }
  // Neither build may create the register on a failed request, not even for a create.
  EXPECT_FALSE(files::file_exists(kColegios));
  expect_error_page(call("school-record-edit", datosh({kUnknownSession, kCompany, "P", "7", "X"})), "KQ",
                    kUnknownSession, "Sesion no valida!");
  expect_error_page(call("school-record-edit-old", datosh({kUnknownSession, kCompany, "P", "7", "X"})), "KQ",
                    kUnknownSession, "Sesion no valida!");
  // Must come before the removal below, as the helper needs the stored record. The register is
  // still missing, so both refusals are given before it is opened.
  set_user_item("");
  expect_error_page(edit({"7", "X"}), "KQ-2", "Falta configurar usuarios", "school-record-edit");
  expect_error_page(edit_old({"7", "X"}), "Va", "Falta configurar usuario", "Kq");
  remove_file(kUsunet);
  expect_error_page(edit_old({"7", "X"}), "Va", "Falta configurar usuario", "Kq");
  EXPECT_EQ(records_of(kUsunet, rec::ARCHIVO_USUNET).at(0).substr(0, 2), "0.");
  // The older build's request has just made a new configuration. It is removed again so that the
  // newer build, too, has to make one, and both are seen to leave "0.".
  remove_file(kUsunet);
  expect_error_page(edit({"7", "X"}), "KQ-2", "Falta configurar usuarios", "school-record-edit");
  EXPECT_EQ(records_of(kUsunet, rec::ARCHIVO_USUNET).at(0).substr(0, 2), "0.");
}

// Runs the same race against both builds, since each has its own way of refusing. The register is
// made anew for each module, so the second run does not find the first one's school.
TEST_F(SchoolRegister, TwelveConcurrentCreatesOfOneSchoolWriteOnce) {
  write_records(kColegios, rec::ARCHIVO_COLEGIOS, {});
  for (const char* module : {"school-record-edit", "school-record-edit-old"}) {
    remove_file(kColegios);
    write_records(kColegios, rec::ARCHIVO_COLEGIOS, {});
    // The two builds differ in the third item and in the form of their answers; this flag selects
    // the request as well as the texts to compare.
    const bool old = std::string(module) == "school-record-edit-old";
    std::atomic<int> done{0}, refused{0};
    std::vector<std::thread> clients;
    for (int t = 0; t < 12; ++t)
      clients.emplace_back([&, t] {
        HttpConnection conn(host().port());
        std::string body = "datosh=" + url_encode(datosh({kSession, kCompany, old ? "01" : "PATH5", "7",
                                                           "O11001000042", "CLIENTE " + std::to_string(t)}));
        Response a = conn.request("POST", std::string("/") + module, body,
                                  {{"Content-Type", "application/x-www-form-urlencoded"}});
        ErrorPage p = error_page(a.body);
        // For the older build success is a plain text and is compared as a whole body; the newer
        // one reports it as status 00 on its page.
        if (old ? a.body == "00|" + fit("REGISTRO GRABADO", 25) + "|" : p.statuscode == "00")
          ++done;
        else if (old ? a.body == "99|" + fit("ERROR", 25) + "|" || p.statuscode == "22"
                     : p.datosrecibidos == "REGISTRO YA EXISTE" || p.statuscode == "22")
          ++refused;
        else
          ADD_FAILURE() << module << ": " << a.body;
      });
    // The threads refer to the counters and to variables of this pass of the loop, so they must be
    // joined before it ends.
    for (auto& t : clients) t.join();
    EXPECT_EQ(done.load(), 1) << module;
    EXPECT_EQ(refused.load(), 11) << module;
    // The counters show what the clients were told, this shows what was stored. A second record or
    // none would contradict the single success.
    ASSERT_EQ(records_of(kColegios, rec::ARCHIVO_COLEGIOS).size(), 1u);
  }
}

// ---- the status codes ----------------------------------------------------------------------

std::string state(std::string_view code, std::string_view description) {
  // Two characters of code, 20 of description and 541 blanks make a record of 563 characters.
  return fit(code, 2) + fit(description, 20) + std::string(541, ' ');
}
std::string state_line(std::string_view id, std::string_view description, char sep) {
  return std::string(rtrim("{\"ID\":\"" + fit(id, 2) + "\",\"DESCRIPCION\":\"" + fit(description, 20) + "\"}" +
                           std::string(1, sep)));
}

class StatusCodes : public DemoTest {
 protected:
  static Response list() { return call("status-code-list", datosh({kSession, kCompany, "PATH"})); }
};

TEST_F(StatusCodes, EveryStateInCodeOrderTheLastWithoutComma) {
  // Laid out of order, and with the code "1 ", whose blank is answered as a zero. It is listed
  // last because "1 " sorts after "01" and "02", and it appears as "10".
  write_records(kEstados, rec::ARCHIVO_ESTADOS,
                {state("02", "COBRO \"JURIDICO\" \\"), state("1 ", "PREJURIDICO"),
                 state("01", std::string("EN\0COBRO", 8))});
  Response r = list();
  EXPECT_EQ(lines_of(r.body),
            (std::vector<std::string>{"{\"ESTADOS\":[", state_line("01", "EN COBRO", ','),
                                      state_line("02", "COBRO  JURIDICO  /", ','),
                                      state_line("10", "PREJURIDICO", ' '), "]}"}));
  // Counts the width of one element: 7 + 2 + 17 + 20 + 2 characters and the comma, 49. The helper
  // state_line does not check this itself.
  EXPECT_EQ(("{\"ID\":\"01\",\"DESCRIPCION\":\"" + fit("EN COBRO", 20) + "\"},").size(), 49u);
  json j = parse(r.body);
  // Three states give three elements: here the last stored state ends the list without a comma,
  // and no blank element is added.
  ASSERT_EQ(j["ESTADOS"].size(), 3u);
  EXPECT_EQ(j["ESTADOS"][2]["ID"], "10");
  // The same with no company record at all, and with an empty one.
  remove_file(kCompanyRecord);
  // The same request is repeated with the company record removed and then empty. Equal bodies show
  // that this list does not depend on that record, unlike procedure-cost-view, which answers an
  // error page when it is empty.
  EXPECT_EQ(list().body, r.body);
  write_records(kCompanyRecord, rec::ARCHIVO_USUARIOS, {});
  EXPECT_EQ(list().body, r.body);
}

// A single state is both first and last and so has no comma. Only when the file is empty does a
// blank element appear, so that the array still holds one.
TEST_F(StatusCodes, OneEmptyOrMissingFile) {
  write_records(kEstados, rec::ARCHIVO_ESTADOS, {state("07", "UNICO")});
  EXPECT_EQ(lines_of(list().body),
            (std::vector<std::string>{"{\"ESTADOS\":[", state_line("07", "UNICO", ' '), "]}"}));
  write_records(kEstados, rec::ARCHIVO_ESTADOS, {});
  Response empty = list();
  EXPECT_EQ(lines_of(empty.body), (std::vector<std::string>{"{\"ESTADOS\":[", state_line("", "", ' '), "]}"}));
  parse(empty.body);
  remove_file(kEstados);
  expect_error_page(list(), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ESTADOS.DAT", "hospital-service-list");
  EXPECT_FALSE(files::file_exists(kEstados));
  expect_error_page(call("status-code-list", datosh({kUnknownSession, kCompany})), "KQ-2", "UM", kUnknownSession);
  // The message differs between the two cases: "usuario" when the record has a blank user item,
  // "usuarios" when the file is missing. The blank item has to be set first, while there is a
  // record to change.
  set_user_item("");
  expect_error_page(list(), "Vali", "Falta configurar usuario", "Kq");
  remove_file(kUsunet);
  expect_error_page(list(), "Vali", "Falta configurar usuarios", "Kq");
}

}  // namespace
}  // namespace ips::test
