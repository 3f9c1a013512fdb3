// The folio transfers, the evolution file repair and the history existence
// check over HTTP on the demo root: the queries, the gate and the taken
// destination refused before anything moves, a transfer with records in
// every file (and destination keys taken in each), the year slots of the
// evolution files, and equal origins and destinations refused.
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <string>
#include <vector>

#include "records/archivo-aud.h"
#include "records/archivo-nopos.h"
#include "records/archivo-triage.h"
#include "records/control-dispensacion.h"
#include "records/documentos-historia.h"
#include "records/evolucion-detallada.h"
#include "records/evolucion-historia.h"
#include "records/evolucion-odontologia.h"
#include "records/historia-clinica.h"
#include "records/historia-detallada.h"
#include "records/historia-odontologia.h"
#include "tests/e2e/at_once_support.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {
namespace eh = rec::evolucion_historia;

// Patient numbers are fifteen characters and their tails matter: the last one picks the
// detailed-history file (1 for the origin, 2 for the destination), and the last five end a
// dispensing key, so 00111 becomes 00222 when a record moves.
const std::string kOrigin = "000000000000111";
const std::string kDestination = "000000000000222";
const std::string kOther = "000000000000333";
// A folio is a two-character prefix and a six-digit number, here 01 and 3. The linked-folio gate
// is tried against those two parts, so changing this value also changes which gate cases below are
// met.
const std::string kFrom = "01000003";  // the origin folio
const std::string kTo = "02000001";    // the destination folio

// The path constants below are filled from this function during static initialization, so it has
// to stay above them and must not depend on the demo having been started.
std::string data_file(std::string_view relative) { return demo::Writer::data(relative); }
const std::string kHistories = data_file("PROG\\DATOS\\KQ-HCAPER.S17");
const std::string kTriage = data_file("PROG\\DATOS\\KQ-TRIAG.S17");
const std::string kDocuments = data_file("PROG\\DATOS\\KQ-HCDOC.S17");
const std::string kNopos = data_file("PROG\\DATOS\\KQ-NOPOS.S17");
const std::string kDental = data_file("PROG\\DATOS\\KQ-HISOD.S17");
const std::string kDentalNotes = data_file("PROG\\DATOS\\KQ-ODEVO.S17");
std::string notes_file(std::string_view slot) { return data_file("PROG\\DATOS\\KQ-HCEVO" + std::string(slot) + ".S17"); }
std::string details_file(std::string_view slot) { return data_file("PROG\\DATOS\\KQ-DETEVO" + std::string(slot) + ".S17"); }
// The argument is the last character of the patient number, so a transfer between patients with
// different endings works on two files at once.
std::string detailed_history(char last) { return data_file("PROG\\DATOS\\KQ-HCDETA-" + std::string(1, last) + ".S17"); }
std::string dispensing_file(std::string_view year) { return data_file("PROG\\DATOS\\KQ-20" + std::string(year) + "DISPE.S17"); }

// A record of `layout` whose first bytes are `key`; `mark` at 200 tells it apart.
std::string keyed(const Layout& layout, std::string_view key, std::string_view mark = "") {
  // initialize() runs first so that every field outside the key and the mark holds its layout
  // default. A mark is read back as ten bytes at 200, so one longer than ten characters would come
  // back cut.
  Record r(layout);
  r.initialize();
  r.put(at(0, static_cast<uint32_t>(key.size())), key);
  if (!mark.empty()) r.put(at(200, static_cast<uint32_t>(mark.size())), mark);
  return std::string(r.bytes());
}

// The keys of a file, trailing blanks cut, each with its mark.
std::map<std::string, std::string> keys_of(const std::string& file, const Layout& layout) {
  // The map sorts by key, so comparisons do not depend on the order of records in the file. Two
  // records with the same key would show as one, the later mark winning.
  std::map<std::string, std::string> out;
  for (const Record& r : records_in(file, layout))
    out[std::string(rtrim(r.key(0)))] = std::string(rtrim(r.bytes(200, 10)));
  return out;
}

// Every evolution-note file from slot 05 to the clock's 2024, empty.
void lay_year_files() {
  // Slot 00 holds the notes of 2005 in these tests, and from 2006 on the slot is the last two
  // digits of the year, so y = 6 gives "06". A transfer ends at a missing slot, which is why even
  // the years without notes need an empty file.
  write_records(notes_file("00"), rec::EVOLUCION_HISTORIA, {});
  for (int y = 6; y <= 24; ++y) write_records(notes_file(digits(y, 2)), rec::EVOLUCION_HISTORIA, {});
}

// Fixture for both transfers and the existence check. The demo is started once for the suite, so a
// test should lay the files it depends on rather than count on what another one left.
class FolioTransfers : public DemoTest {
 public:
  // The fixed clock is part of the expected results: it gives the audit stamp 20240315103000 and
  // the move date 240315, and it makes 24 the last year slot to lay.
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", "20240315103000"}}}); }

 protected:
  // Posts one transfer request. An empty paso asks for the move itself, "1" and "2" for the
  // queries, and the default branch and number pass the gate. The origin patient is fixed, so a
  // test of equal ends has to pass kOrigin as the destination.
  static Response transfer(std::string_view module, std::string_view paso, std::string_view branch = "**",
                           std::string_view number = "999999", std::string_view from = kFrom,
                           std::string_view to = kTo, std::string_view destination = kDestination) {
    return post(std::string(module), {{"datosh", datosh({kSession, kCompany, "", "OPER"})},
                                      {"paciente_ori", kOrigin},
                                      {"paciente_des", std::string(destination)},
                                      {"folio_ori", std::string(from)},
                                      {"folio_des", std::string(to)},
                                      {"suc_lnk", std::string(branch)},
                                      {"folio_lnk", std::string(number)},
                                      {"paso", std::string(paso)}});
  }
};

// ---- history-folio-transfer --------------------------------------------------

constexpr const char* kHistory = "history-folio-transfer";

TEST_F(FolioTransfers, TheQueriesTellTheOriginFolioAndTheNextNumber) {
  std::vector<std::string> folios;
  // Seven folios, 01000001 to 01000007, belong to the destination patient, so the next free number
  // under prefix 01 is 8.
  for (int n = 1; n <= 7; ++n) folios.push_back(keyed(rec::HISTORIA_CLINICA, kDestination + "01" + digits(n, 6)));
  folios.push_back(keyed(rec::HISTORIA_CLINICA, kOrigin + kFrom));
  write_records(kHistories, rec::HISTORIA_CLINICA, folios);
  expect_error_page(transfer(kHistory, "1"), "00", "00", kHistory);
  // The destination patient does own a folio 01000004, so the 08 shows that the lookup goes by
  // patient and folio together and not by the folio alone.
  expect_error_page(transfer(kHistory, "1", "**", "999999", "01000004"), "00", "08", kHistory);
  // Here the destination folio gives just its prefix, with a zero number. Prefix 01 ends at 7 and
  // answers 000008, while prefix 03 has no folio yet and starts at 000001.
  expect_error_page(transfer(kHistory, "2", "**", "999999", kFrom, "01000000"), "00", "000008", kHistory);
  expect_error_page(transfer(kHistory, "2", "**", "999999", kFrom, "03000000"), "00", "000001", kHistory);
  // A blank prefix or an empty destination patient leaves nothing to number under, and both are
  // refused as incomplete data.
  expect_error_page(transfer(kHistory, "2", "**", "999999", kFrom, "  000000"), "KQ-2", "Datos incompletos", kHistory);
  expect_error_page(transfer(kHistory, "2", "**", "999999", kFrom, kTo, ""), "KQ-2", "Datos incompletos", kHistory);
}

// The gate and the taken destination are checked before the triage step:
// a refused request moves nothing.
TEST_F(FolioTransfers, ARefusedTransferMovesNothing) {
  write_records(kHistories, rec::HISTORIA_CLINICA,
                {keyed(rec::HISTORIA_CLINICA, kOrigin + kFrom), keyed(rec::HISTORIA_CLINICA, kDestination + kTo)});
  write_records(kTriage, rec::ARCHIVO_TRIAGE, {keyed(rec::ARCHIVO_TRIAGE, "202403010800" + kOrigin)});
  // Whole records are kept, not just keys, so the comparison after each refusal would also catch a
  // record rewritten in place.
  const std::vector<std::string> triage = records_of(kTriage, rec::ARCHIVO_TRIAGE);
  // The first two cases fail at the gate and the last two pass it and meet the taken destination.
  // The texts differ although the code is KQ-1 in all four, so the text tells which check
  // answered.
  struct Case {
    const char* branch;
    const char* number;
    const char* code;
    const char* text;
  } cases[] = {
      {"02", "999999", "KQ-1", "FOLIO VINCULADO NO EXISTE"},  // no folio of that branch
      {"01", "4", "KQ-1", "FOLIO VINCULADO NO EXISTE"},       // no folio of that number
      {"01", "3", "KQ-1", "FOLIO YA EXISTE"},                 // gate met, destination taken
      {"**", "0", "KQ-1", "FOLIO YA EXISTE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.branch) + c.number);
    expect_error_page(transfer(kHistory, "", c.branch, c.number), c.code, c.text, kHistory);
    EXPECT_EQ(records_of(kTriage, rec::ARCHIVO_TRIAGE), triage);
    // The triage file alone would not show a folio that had already been rekeyed, so the origin
    // key is looked for as well.
    EXPECT_EQ(keys_of(kHistories, rec::HISTORIA_CLINICA).count(kOrigin + kFrom), 1u);
  }
  // With both ends equal the destination key exists too, being the origin itself. The answer is
  // still the one for equal ends, so that check comes before the one for a taken destination.
  expect_error_page(transfer(kHistory, "", "**", "0", kFrom, kFrom, kOrigin), "KQ-1", "ORIGEN Y DESTINO IGUALES",
                    kHistory);
}

// Each file gets records that should move, and several also get a neighbour that must stay or a
// destination key already in use. The marks then tell a moved record from one that was there
// before, which keys alone could not do.
TEST_F(FolioTransfers, ATransferMovesTheFolioAndAllThatHangsFromIt) {
  // Fifteen characters of patient and eight of folio make the 23-character prefix shared by the
  // history, note, detail, document and NOPOS keys.
  const std::string from = kOrigin + kFrom, to = kDestination + kTo;
  write_records(kHistories, rec::HISTORIA_CLINICA,
                {keyed(rec::HISTORIA_CLINICA, kOrigin + "01000001", "FIRST"), keyed(rec::HISTORIA_CLINICA, from, "FOLIO")});
  // Triage keys are a twelve-digit stamp and the patient, with no folio. T1 can take the
  // destination's key, but T2 would become 202403020900 plus the destination, which TAKEN already
  // holds.
  write_records(kTriage, rec::ARCHIVO_TRIAGE,
                {keyed(rec::ARCHIVO_TRIAGE, "202403010800" + kOrigin, "T1"),
                 keyed(rec::ARCHIVO_TRIAGE, "202403010800" + kOther, "OTHER"),
                 keyed(rec::ARCHIVO_TRIAGE, "202403020900" + kOrigin, "T2"),
                 keyed(rec::ARCHIVO_TRIAGE, "202403020900" + kDestination, "TAKEN")});
  // Origin patient ending in 1, destination in 2: two detailed-history files.
  write_records(detailed_history('1'), rec::HISTORIA_DETALLADA,
                {keyed(rec::HISTORIA_DETALLADA, from + "0001", "D1"), keyed(rec::HISTORIA_DETALLADA, from + "0002", "D2"),
                 keyed(rec::HISTORIA_DETALLADA, kOrigin + "01000004" + "0001", "NEXT")});
  // This takes the key that D2 would move to, so one of the origin's two detailed records can move
  // and the other cannot.
  write_records(detailed_history('2'), rec::HISTORIA_DETALLADA, {keyed(rec::HISTORIA_DETALLADA, to + "0002", "HELD")});
  lay_year_files();
  // A note key is the folio prefix, a twelve-digit stamp and four more characters, 39 in all. A
  // detail key adds one character to its note's key.
  write_records(notes_file("00"), rec::EVOLUCION_HISTORIA, {keyed(rec::EVOLUCION_HISTORIA, from + "200501010800ADMI", "N05")});
  write_records(details_file("00"), rec::EVOLUCION_DETALLADA,
                {keyed(rec::EVOLUCION_DETALLADA, from + "200501010800ADMI1", "X05")});
  // The taken key sits between two free ones, so N21C moves only if the run goes on after the
  // collision at N21B.
  write_records(notes_file("21"), rec::EVOLUCION_HISTORIA,
                {keyed(rec::EVOLUCION_HISTORIA, from + "202101010800ADMI", "N21A"),
                 keyed(rec::EVOLUCION_HISTORIA, from + "202101020800ADMI", "N21B"),
                 keyed(rec::EVOLUCION_HISTORIA, to + "202101020800ADMI", "HELD"),
                 keyed(rec::EVOLUCION_HISTORIA, from + "202101030800ADMI", "N21C")});
  // The NEXT record is of the same patient but of folio 01000004. It would be carried along if the
  // move matched on the patient alone.
  write_records(details_file("21"), rec::EVOLUCION_DETALLADA,
                {keyed(rec::EVOLUCION_DETALLADA, from + "202101010800ADMI1", "X21A"),
                 keyed(rec::EVOLUCION_DETALLADA, from + "202101030800ADMI1", "X21C"),
                 keyed(rec::EVOLUCION_DETALLADA, kOrigin + "01000004" + "202101010800ADMI1", "NEXT")});
  write_records(kDocuments, rec::DOCUMENTOS_HISTORIA,
                {keyed(rec::DOCUMENTOS_HISTORIA, from + "1", "DOC1"), keyed(rec::DOCUMENTOS_HISTORIA, from + "2", "DOC2")});
  write_records(kNopos, rec::ARCHIVO_NOPOS,
                {keyed(rec::ARCHIVO_NOPOS, from + "20240101", "NP1"),
                 keyed(rec::ARCHIVO_NOPOS, kOrigin + "01000004" + "20240101", "NEXT")});
  // Dispensing of the origin folio in 2006 and 2015, another patient's in
  // the same folio; the years between have no file.
  auto dispensed = [](std::string_view key, std::string_view patient, std::string_view date) {
    // A dispensing key has no folio in it: patient and folio are fields of their own. The record
    // therefore has to be filled field by field, and the move has to change those fields as well
    // as the key.
    Record r(rec::CONTROL_DISPENSACION);
    r.initialize();
    r.put(rec::dispensacion::KEY, key);
    r.put(rec::dispensacion::PATIENT, patient);
    r.put(rec::dispensacion::FOLIO, kFrom);
    r.put(rec::dispensacion::DATE_KEY, date);
    // These four characters go into the key of the moved record, so they must agree with the time
    // part of the keys passed in, as 0930 does in 060601 0930 1 00111.
    r.put(at(56, 4), "0930");
    return std::string(r.bytes());
  };
  for (const char* y : {"06", "15"}) remove_file(dispensing_file(y));
  // The second record shares the folio number and the date with the first and differs in the
  // patient, so it stays only if the patient is compared too.
  write_records(dispensing_file("06"), rec::CONTROL_DISPENSACION,
                {dispensed("0606010930100111", kOrigin, "20060601"), dispensed("0606010930100333", kOther, "20060601")});
  write_records(dispensing_file("15"), rec::CONTROL_DISPENSACION, {dispensed("1507070930100111", kOrigin, "20150707")});

  Response r = transfer(kHistory, "", "01", "999999");
  // Records that could not move do not make the transfer fail: the status is still 00 and the text
  // lists them by file and origin key, joined by a semicolon. D2 stays behind as well, but it is
  // not in the list.
  expect_error_page(r, "00",
                    "Proceso terminado - NO MOVIDOS: ARCHIVO-TRIAGE 202403020900" + kOrigin +
                        "; EVOLUCION-HISTORIA " + from + "202101020800ADMI",
                    kHistory);

  EXPECT_EQ(keys_of(kHistories, rec::HISTORIA_CLINICA),
            (std::map<std::string, std::string>{{kOrigin + "01000001", "FIRST"}, {to, "FOLIO"}}));
  EXPECT_EQ(keys_of(kTriage, rec::ARCHIVO_TRIAGE),
            (std::map<std::string, std::string>{{"202403010800" + kDestination, "T1"},
                                                {"202403010800" + kOther, "OTHER"},
                                                {"202403020900" + kOrigin, "T2"},
                                                {"202403020900" + kDestination, "TAKEN"}}));
  // The moved triage record's audit copy, in the file of its month.
  std::vector<Record> copies = records_in(data_file("PROG\\DATOS\\AUD\\9999-9903.DAT"), rec::ARCHIVO_AUD);
  // T2 stayed, so it leaves no copy, and exactly one is expected. The assertion stops the test
  // here because the next lines index the first element.
  ASSERT_EQ(copies.size(), 1u);
  // The 39 bytes are a six-character head, the new patient in fifteen, the clock in fourteen and
  // the operator in four. The copy is thus filed under the destination, not the origin.
  EXPECT_EQ(copies[0].bytes(0, 39), "TRIA15" + kDestination + "20240315103000OPER");
  EXPECT_EQ(copies[0].bytes(39, 1), "7");

  // D2 keeps its origin key because the destination's 0002 was in use, and HELD below keeps its
  // mark, so a collision overwrites neither side.
  EXPECT_EQ(keys_of(detailed_history('1'), rec::HISTORIA_DETALLADA),
            (std::map<std::string, std::string>{{from + "0002", "D2"}, {kOrigin + "01000004" + "0001", "NEXT"}}));
  EXPECT_EQ(keys_of(detailed_history('2'), rec::HISTORIA_DETALLADA),
            (std::map<std::string, std::string>{{to + "0001", "D1"}, {to + "0002", "HELD"}}));
  // A move changes the folio part of the key and leaves the stamp alone, so the note stays in the
  // slot it was in.
  EXPECT_EQ(keys_of(notes_file("00"), rec::EVOLUCION_HISTORIA),
            (std::map<std::string, std::string>{{to + "200501010800ADMI", "N05"}}));
  EXPECT_EQ(keys_of(details_file("00"), rec::EVOLUCION_DETALLADA),
            (std::map<std::string, std::string>{{to + "200501010800ADMI1", "X05"}}));
  // Four records went in and four come out: two under new keys, N21B under its old one and HELD
  // untouched.
  EXPECT_EQ(keys_of(notes_file("21"), rec::EVOLUCION_HISTORIA),
            (std::map<std::string, std::string>{{to + "202101010800ADMI", "N21A"},
                                                {from + "202101020800ADMI", "N21B"},
                                                {to + "202101020800ADMI", "HELD"},
                                                {to + "202101030800ADMI", "N21C"}}));
  // The first note that moves takes the folio's detailed evolutions.
  EXPECT_EQ(keys_of(details_file("21"), rec::EVOLUCION_DETALLADA),
            (std::map<std::string, std::string>{{to + "202101010800ADMI1", "X21A"},
                                                {to + "202101030800ADMI1", "X21C"},
                                                {kOrigin + "01000004" + "202101010800ADMI1", "NEXT"}}));
  EXPECT_EQ(keys_of(kDocuments, rec::DOCUMENTOS_HISTORIA),
            (std::map<std::string, std::string>{{to + "1", "DOC1"}, {to + "2", "DOC2"}}));
  EXPECT_EQ(keys_of(kNopos, rec::ARCHIVO_NOPOS),
            (std::map<std::string, std::string>{{to + "20240101", "NP1"}, {kOrigin + "01000004" + "20240101", "NEXT"}}));
  // A moved dispensing record: its date within the century, its four
  // characters at 56, "1" and the destination's last five characters.
  auto patients_of = [](const std::string& file) {
    // Patient and folio are joined into one value, so a record with just one of the two fields
    // changed would fail the comparison.
    std::map<std::string, std::string> out;
    for (const Record& r : records_in(file, rec::CONTROL_DISPENSACION))
      out[std::string(r.key(0))] = r.str(rec::dispensacion::PATIENT) + r.str(rec::dispensacion::FOLIO);
    return out;
  };
  // The key 0606010930100111 becomes 0606010930100222: date 060601, time 0930, the 1, and then the
  // last five characters of the new patient. The 2015 file shows that the years without a file in
  // between do not stop the run.
  EXPECT_EQ(patients_of(dispensing_file("06")),
            (std::map<std::string, std::string>{{"0606010930100222", kDestination + kTo},
                                                {"0606010930100333", kOther + kFrom}}));
  EXPECT_EQ(patients_of(dispensing_file("15")),
            (std::map<std::string, std::string>{{"1507070930100222", kDestination + kTo}}));
}

TEST_F(FolioTransfers, AYearWithoutItsEvolutionFileEndsTheTransfer) {
  write_records(kHistories, rec::HISTORIA_CLINICA, {keyed(rec::HISTORIA_CLINICA, kOrigin + kFrom)});
  // The triage and detailed-history files are laid empty so that the missing notes file of slot 13
  // is what ends the transfer, and not an earlier step.
  write_records(kTriage, rec::ARCHIVO_TRIAGE, {});
  write_records(detailed_history('1'), rec::HISTORIA_DETALLADA, {});
  write_records(detailed_history('2'), rec::HISTORIA_DETALLADA, {});
  lay_year_files();
  // Slot 00 comes before slot 13, so this note has already had its turn when the missing file is
  // met. It shows whether finished work is undone.
  write_records(notes_file("00"), rec::EVOLUCION_HISTORIA,
                {keyed(rec::EVOLUCION_HISTORIA, kOrigin + kFrom + "200501010800ADMI")});
  write_records(details_file("00"), rec::EVOLUCION_DETALLADA, {});
  remove_file(notes_file("13"));
  ErrorPage e = error_page(transfer(kHistory, "").body);
  // The file status is itself the status code here, and the data field names the file that was
  // missing.
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/PROG/DATOS/KQ-HCEVO13.S17");
  // The transfer is taken back whole: the folio and the earlier slot's note
  // stay with the origin.
  EXPECT_EQ(keys_of(kHistories, rec::HISTORIA_CLINICA).count(kDestination + kTo), 0u);
  EXPECT_EQ(keys_of(kHistories, rec::HISTORIA_CLINICA).count(kOrigin + kFrom), 1u);
  EXPECT_EQ(keys_of(notes_file("00"), rec::EVOLUCION_HISTORIA).count(kOrigin + kFrom + "200501010800ADMI"), 1u);
}

TEST_F(FolioTransfers, AFailedDetailedHistoryMoveIsTheRoutinesAnswer) {
  write_records(kHistories, rec::HISTORIA_CLINICA, {keyed(rec::HISTORIA_CLINICA, kOrigin + kFrom)});
  write_records(kTriage, rec::ARCHIVO_TRIAGE, {});
  write_records(detailed_history('1'), rec::HISTORIA_DETALLADA, {});
  // The missing file is the destination patient's, the one ending in 2, while the origin's exists
  // and is empty.
  remove_file(detailed_history('2'));
  ErrorPage e = error_page(transfer(kHistory, "").body);
  // Unlike a missing notes file, this failure is wrapped: the code is KQ-2, the status 35 moves
  // into the data field ahead of the path, and the program named is the routine and not the
  // module.
  EXPECT_EQ(e.statuscode, "KQ-2");
  EXPECT_EQ(e.datosrecibidos, "35 - //DEMO/DATOS/PROG/DATOS/KQ-HCDETA-2.S17");
  EXPECT_EQ(e.programa_id, "history-folio-transfer-A");
  // The folio record moved before the routine's call is taken back with the
  // failure: the folio never stands apart from its detailed history.
  EXPECT_EQ(keys_of(kHistories, rec::HISTORIA_CLINICA).count(kDestination + kTo), 0u);
  EXPECT_EQ(keys_of(kHistories, rec::HISTORIA_CLINICA).count(kOrigin + kFrom), 1u);
}

// ---- dental-folio-transfer --------------------------------------------------------

constexpr const char* kDentalModule = "dental-folio-transfer";

// The dental module takes the same request as the history one but answers differently: a missing
// origin folio is 01 instead of 08, an unmet gate is not an error, and a taken destination is KQ-2
// with its key.
TEST_F(FolioTransfers, TheDentalTransferMovesTheFolioAndItsNotes) {
  const std::string from = kOrigin + kFrom, to = kDestination + kTo;
  write_records(kDental, rec::HISTORIA_ODONTOLOGIA, {keyed(rec::HISTORIA_ODONTOLOGIA, from, "FOLIO")});
  // E2 cannot move because HELD has its destination key. E3 comes after it and must still move.
  write_records(kDentalNotes, rec::EVOLUCION_ODONTOLOGIA,
                {keyed(rec::EVOLUCION_ODONTOLOGIA, from + "202401010800ADMI", "E1"),
                 keyed(rec::EVOLUCION_ODONTOLOGIA, from + "202401020800ADMI", "E2"),
                 keyed(rec::EVOLUCION_ODONTOLOGIA, to + "202401020800ADMI", "HELD"),
                 keyed(rec::EVOLUCION_ODONTOLOGIA, from + "202401030800ADMI", "E3")});
  expect_error_page(transfer(kDentalModule, "1"), "00", "00", kDentalModule);
  expect_error_page(transfer(kDentalModule, "1", "**", "0", "01000009"), "00", "01", kDentalModule);
  // A gate that is not met moves nothing and answers as a done transfer.
  expect_error_page(transfer(kDentalModule, "", "01", "5"), "00", "Proceso terminado", kDentalModule);
  // Since the answer to an unmet gate reads like that of a finished transfer, only the stored key
  // shows that the folio stayed.
  EXPECT_EQ(keys_of(kDental, rec::HISTORIA_ODONTOLOGIA).count(from), 1u);

  // The origin folio is number 3 of branch 01, so this gate is met where number 5 was not. The
  // answer names E2 by the key it keeps.
  expect_error_page(transfer(kDentalModule, "", "01", "3"), "00",
                    "Proceso terminado - NO MOVIDOS: EVOLUCION-ODONTOLOGIA " + from + "202401020800ADMI",
                    kDentalModule);
  EXPECT_EQ(keys_of(kDental, rec::HISTORIA_ODONTOLOGIA), (std::map<std::string, std::string>{{to, "FOLIO"}}));
  EXPECT_EQ(keys_of(kDentalNotes, rec::EVOLUCION_ODONTOLOGIA),
            (std::map<std::string, std::string>{{to + "202401010800ADMI", "E1"},
                                                {from + "202401020800ADMI", "E2"},
                                                {to + "202401020800ADMI", "HELD"},
                                                {to + "202401030800ADMI", "E3"}}));
  // Back again: the destination folio now exists and is refused by its key.
  write_records(kDental, rec::HISTORIA_ODONTOLOGIA,
                {keyed(rec::HISTORIA_ODONTOLOGIA, from), keyed(rec::HISTORIA_ODONTOLOGIA, to)});
  // The text carries the full 23-character destination key, where the history transfer answers
  // just that the folio exists.
  expect_error_page(transfer(kDentalModule, ""), "KQ-2", "Ya existe folio - " + to, kDentalModule);
  expect_error_page(transfer(kDentalModule, "", "**", "0", kFrom, kFrom, kOrigin), "KQ-1",
                    "ORIGEN Y DESTINO IGUALES", kDentalModule);
}

// Two dental transfers between the same two folios, one each way, posted at
// the same moment over many rounds: each round ends as the two one after the
// other in one order or the other (the folio and all its notes moved back,
// or the opposite one finding no folio and the folio moved), never the folio
// on one side and some of its notes on the other.
TEST_F(FolioTransfers, OppositeDentalTransfersAtOnceEndAsOneAfterTheOther) {
  const std::string a = kOrigin + kFrom, b = kDestination + kTo;
  // Every run has to start from the same files, because the one before may have left the folio on
  // either side.
  auto lay = [&] {
    write_records(kDental, rec::HISTORIA_ODONTOLOGIA, {keyed(rec::HISTORIA_ODONTOLOGIA, a, "FOLIO")});
    std::vector<std::string> notes;
    // The counter fills the last five digits of the stamp, so i = 7 gives 202401000007. These are
    // unique keys rather than real times, and forty of them give a half-done move many places to
    // show.
    for (int i = 1; i <= 40; ++i)
      notes.push_back(keyed(rec::EVOLUCION_ODONTOLOGIA, a + "2024010" + digits(i, 5) + "ADMI", "E" + digits(i, 2)));
    write_records(kDentalNotes, rec::EVOLUCION_ODONTOLOGIA, notes);
  };
  // Takes whole 23-character keys and splits them after the patient's fifteen characters, so the
  // same function can build both directions.
  auto posting = [](std::string_view from, std::string_view to) {
    return Posting{kDentalModule, {{"datosh", datosh({kSession, kCompany, "", "OPER"})},
                                   {"paciente_ori", std::string(from.substr(0, 15))},
                                   {"paciente_des", std::string(to.substr(0, 15))},
                                   {"folio_ori", std::string(from.substr(15))},
                                   {"folio_des", std::string(to.substr(15))},
                                   {"suc_lnk", "**"},
                                   {"folio_lnk", "999999"},
                                   {"paso", ""}}};
  };
  // The order matters: index 0 moves a to b and index 1 moves b to a, and both in_turn and the
  // comparison of answers rely on these positions.
  const std::vector<Posting> postings = {posting(a, b), posting(b, a)};
  using Stored = std::vector<std::map<std::string, std::string>>;
  auto stored = [] {
    return Stored{keys_of(kDental, rec::HISTORIA_ODONTOLOGIA), keys_of(kDentalNotes, rec::EVOLUCION_ODONTOLOGIA)};
  };
  auto seen = [](const Response& r) { return std::to_string(r.status) + " " + r.body; };
  // Runs the postings one after the other to get a reference result. Answers are stored by posting
  // and not by turn, so the order {1, 0} still puts the answer of a to b first, as in the
  // concurrent rounds.
  auto in_turn = [&](std::vector<size_t> order) {
    lay();
    std::vector<std::string> answers(postings.size());
    for (size_t i : order) answers[i] = seen(post(postings[i].module, postings[i].fields));
    return std::make_pair(answers, stored());
  };
  // With a to b first, the folio goes over and comes back, ending at a. With b to a first, that
  // request finds no folio and the other then leaves it at b.
  const auto first_first = in_turn({0, 1}), second_first = in_turn({1, 0});
  // If both orders ended with the same files, the rounds below could not tell them apart, so the
  // test stops here.
  ASSERT_NE(first_first.second, second_first.second);
  // Whether two requests really overlap depends on timing, so one round proves little and the race
  // is repeated.
  for (int round = 0; round < 24; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    lay();
    std::vector<std::string> answers;
    for (const Response& r : post_each_at_once(host(), postings)) answers.push_back(seen(r));
    const auto now = std::make_pair(answers, stored());
    // Answers and files are compared as one pair: the answers of one order together with the files
    // of the other would fail. Either reference is acceptable, hence a plain truth check with the
    // answers printed.
    EXPECT_TRUE(now == first_first || now == second_first) << testing::PrintToString(answers);
  }
}

// ---- evolution-file-repair -----------------------------------------------------------

constexpr const char* kRepair = "evolution-file-repair";

// Inherits the suite set-up with its fixed clock, which the stamp 240315 on moved notes depends
// on.
class EvolutionRepair : public FolioTransfers {
 protected:
  // Calls the repair with option 1 for the slot search, 2 for the destination check or 3 for the
  // move. The destination is fixed, so equal ends are tested by passing it as the origin.
  static Response repair(std::string_view option, std::string_view filter = "*",
                         std::string_view start = "202101010000", std::string_view end = "202112312359",
                         std::string_view origin = "") {
    const std::string from = origin.empty() ? kOrigin + kFrom : std::string(origin);
    // Each window bound is sent as two fields, eight digits of date and the rest as time:
    // 202103010800 goes out as 20210301 and 0800.
    return call(kRepair, datosh({kSession, kCompany, "", option, from, kDestination + kTo, filter,
                                 start.substr(0, 8), start.substr(8), end.substr(0, 8), end.substr(8)}));
  }
  // Builds a note of the origin folio with its type set, which keyed() cannot do and the filter
  // needs. A different suffix allows two notes with the same stamp.
  static std::string note(std::string_view stamp, std::string_view type, std::string_view mark,
                          std::string_view suffix = "ADMI") {
    Record r(rec::EVOLUCION_HISTORIA);
    r.initialize();
    r.put(eh::LLAVE, kOrigin + kFrom + std::string(stamp) + std::string(suffix));
    r.put(eh::TYPE, type);
    r.put(at(200, 10), mark);
    return std::string(r.bytes());
  }
};

TEST_F(EvolutionRepair, TheDestinationCheckAndTheSlotSearch) {
  write_records(kHistories, rec::HISTORIA_CLINICA, {keyed(rec::HISTORIA_CLINICA, kDestination + kTo)});
  EXPECT_EQ(filled_lines_of(repair("2").body), std::vector<std::string>{"\"PROCESO TERMINADO\""});
  // An option that is none of 1, 2 and 3 gets the same finished answer while the destination folio
  // exists.
  EXPECT_EQ(filled_lines_of(repair("x").body), std::vector<std::string>{"\"PROCESO TERMINADO\""});
  write_records(kHistories, rec::HISTORIA_CLINICA, {});
  expect_error_page(repair("2"), "KQ-1", "01", kRepair);

  // Slot 06's file missing is passed over; the notes lie in slot 19 only.
  lay_year_files();
  remove_file(notes_file("06"));
  // No slot holds a note of the origin folio yet, so the search is refused. The missing slot 06
  // does not turn this into a file error.
  expect_error_page(repair("1"), "KQ-1", "25", kRepair);
  write_records(notes_file("19"), rec::EVOLUCION_HISTORIA, {note("201901010800", "A", "N19")});
  // The missing file is reported on a second line of an otherwise finished answer, so the search
  // went past slot 06 and reached 19.
  EXPECT_EQ(filled_lines_of(repair("1").body),
            (std::vector<std::string>{"\"PROCESO TERMINADO\"",
                                      "\"SIN ARCHIVO \\\\DEMO\\DATOS\\PROG\\DATOS\\KQ-HCEVO06.S17\""}));
}

TEST_F(EvolutionRepair, TheMoveTakesTheWindowAndTheFilterInTheFirstSlotOnly) {
  const std::string to = kDestination + kTo;
  lay_year_files();
  // EARLY and LATE lie one minute outside the window, START and END exactly on its bounds, so both
  // bounds count as inside. OTHERTYPE fails the filter, OTHERKEY shares its stamp but passes, and
  // END meets a destination key in use.
  write_records(notes_file("21"), rec::EVOLUCION_HISTORIA,
                {note("202103010759", "A", "EARLY"), note("202103010800", "A", "START"),
                 note("202103011200", "B", "OTHERTYPE"), note("202103011200", "A", "OTHERKEY", "ZZZZ"),
                 note("202103051200", "A", "END"), note("202103051201", "A", "LATE"),
                 keyed(rec::EVOLUCION_HISTORIA, to + "202103051200ADMI", "HELD")});
  Record detail(rec::EVOLUCION_DETALLADA);
  detail.initialize();
  detail.put(rec::evolucion_detallada::LLAVE, kOrigin + kFrom + "202103010800ADMI1");
  detail.put(at(40, 4), "TEXT");
  // The second detail is a copy of the first with another last key character and its text cleared,
  // so the text is what decides between them.
  Record blank = detail;
  blank.put(rec::evolucion_detallada::LLAVE, kOrigin + kFrom + "202103010800ADMI2");
  blank.put(at(40, 4), "");
  write_records(details_file("21"), rec::EVOLUCION_DETALLADA, {std::string(detail.bytes()), std::string(blank.bytes())});
  // Notes of slot 22 lie inside the window too, but only the first slot found moves.
  write_records(notes_file("22"), rec::EVOLUCION_HISTORIA, {note("202103020800", "A", "SLOT22")});

  Response r = repair("3", "A", "202103010800", "202103051200");
  // END is reported as not moved, which also shows that the upper bound was included: a note
  // outside the window, like LATE, gets no line.
  EXPECT_EQ(filled_lines_of(r.body),
            (std::vector<std::string>{"\"PROCESO TERMINADO\"",
                                      "\"NO MOVIDO EVOLUCION-HISTORIA " + kOrigin + kFrom + "202103051200ADMI\""}));
  // Whole records are kept by key, so the listing below comes out sorted and the stamp fields of a
  // single note can be read afterwards.
  std::map<std::string, Record> moved;
  for (Record& n : records_in(notes_file("21"), rec::EVOLUCION_HISTORIA)) moved.emplace(std::string(n.key(0)), n);
  const std::string from = kOrigin + kFrom;
  std::vector<std::string> keys;
  for (const auto& [k, n] : moved) keys.push_back(k + " " + std::string(rtrim(n.bytes(200, 10))));
  EXPECT_EQ(keys, (std::vector<std::string>{from + "202103010759ADMI EARLY", from + "202103011200ADMI OTHERTYPE",
                                            from + "202103051200ADMI END", from + "202103051201ADMI LATE",
                                            to + "202103010800ADMI START", to + "202103011200ZZZZ OTHERKEY",
                                            to + "202103051200ADMI HELD"}));
  const Record& start = moved.at(to + "202103010800ADMI");
  // A moved note remembers the full key of the folio it came from, along with the operator and the
  // six-digit date of the move, 240315 for 15 March 2024.
  EXPECT_EQ(start.str(eh::MOVED_FROM), from);
  EXPECT_EQ(start.str(eh::MOVE_OPERATOR) + start.str(eh::MOVE_DATE), "ADMI240315");
  // The detail with text moves; the blank one stays.
  std::vector<std::string> details;
  for (const Record& d : records_in(details_file("21"), rec::EVOLUCION_DETALLADA)) details.emplace_back(d.key(0));
  EXPECT_EQ(details, (std::vector<std::string>{from + "202103010800ADMI2", to + "202103010800ADMI1"}));
  // The first 23 bytes are the patient and folio, still the origin's, although the stamp
  // 202103020800 lies within the window.
  EXPECT_EQ(records_in(notes_file("22"), rec::EVOLUCION_HISTORIA).at(0).bytes(0, 23), from);

  expect_error_page(repair("3", "*", "202101010000", "202112312359", to), "KQ-1", "ORIGEN Y DESTINO IGUALES",
                    kRepair);
}

// A move by the privileged operator keeps the note's operator and date of
// the last move as they were; the key it came from is set all the same.
class EvolutionRepairPrivileged : public EvolutionRepair {
 public:
  // Hides the inherited set-up, so the clock has to be given again beside the operator setting.
  static void SetUpTestSuite() {
    start_demo({.settings = {{"test-clock", "20240315103000"}, {"evolution-repair-privileged-operator", "ADMI"}}});
  }
};

TEST_F(EvolutionRepairPrivileged, ThePrivilegedOperatorLeavesNoStamp) {
  lay_year_files();
  write_records(notes_file("21"), rec::EVOLUCION_HISTORIA, {note("202103010800", "A", "N")});
  write_records(details_file("21"), rec::EVOLUCION_DETALLADA, {});
  // The default filter and the default window, the whole of 2021, take in the single note laid
  // above.
  EXPECT_EQ(filled_lines_of(repair("3").body), std::vector<std::string>{"\"PROCESO TERMINADO\""});
  const Record moved = records_in(notes_file("21"), rec::EVOLUCION_HISTORIA).at(0);
  EXPECT_EQ(moved.bytes(0, 23), kDestination + kTo);
  EXPECT_EQ(moved.str(eh::MOVED_FROM), kOrigin + kFrom);
  // Four blanks and six zeros are what initialize() left in these fields when note() built the
  // record, so the move did not write to them.
  EXPECT_EQ(moved.str(eh::MOVE_OPERATOR) + moved.str(eh::MOVE_DATE), "    000000");
}

// ---- history-exists-check ---------------------------------------------------------

TEST_F(FolioTransfers, TheExistenceCheckLooksAtThePatientOnly) {
  // Patients 110 and 112 stand on either side of 111 in key order, so the right patient has to be
  // found among close neighbours.
  write_records(kHistories, rec::HISTORIA_CLINICA,
                {keyed(rec::HISTORIA_CLINICA, "000000000000110" + kFrom), keyed(rec::HISTORIA_CLINICA, kOrigin + kFrom),
                 keyed(rec::HISTORIA_CLINICA, "000000000000112" + kFrom)});
  // No patient has folio 99999999, yet the answer is the same as for the real one, so the folio
  // part of the key plays no role.
  for (const std::string& folio : {kFrom, std::string("99999999")}) {
    Response r = call("history-exists-check", datosh({kSession, kCompany, "", "1", kOrigin + folio}));
    EXPECT_EQ(filled_lines_of(r.body), std::vector<std::string>{"\"PROCESO TERMINADO\""}) << folio;
  }
  // The destination patient has no history here, and the refusal comes even though other patients
  // own a folio with this same number.
  expect_error_page(call("history-exists-check", datosh({kSession, kCompany, "", "", kDestination + kFrom, "X"})),
                    "KQ-1", "08", "history-exists-check");
}

}  // namespace
}  // namespace ips::test
