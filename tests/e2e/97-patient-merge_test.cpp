// The patient merge over HTTP on the demo root: the voucher check, the
// origin removal and the merge with its records in every file, the records
// whose destination key is taken kept with the origin, equal identifiers
// refused, and the electronic-laboratory company's routine.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "records/archivo-camas-hosp.h"
#include "records/archivo-citas.h"
#include "records/archivo-furips.h"
#include "records/archivo-glosas.h"
#include "records/archivo-pacientes.h"
#include "records/factura-servicios.h"
#include "records/historia-clinica.h"
#include "records/historia-odontologia.h"
#include "records/resultados-lab-el.h"
#include "records/resultados-lab.h"
#include "tests/e2e/demo_support.h"
#include "tests/e2e/patient_moves_support.h"
#include "tests/e2e/raw_record_support.h"
#include "vouchers/voucher_file.h"

namespace ips::test {
namespace {
namespace fs = rec::factura_servicios;
namespace rl = rec::resultados_lab;

// The name serves twice: as the module each request is posted to, and as the program name expected
// in the answer page. Only a failure inside the electronic laboratory's routine answers under
// another name, "patient-record-merge-L".
constexpr const char* kModule = "patient-record-merge";
using patient_moves::kResults;
using patient_moves::kPatients;
using patient_moves::kBeds;
// The identifiers fill 15 characters each, because appointment and history keys splice them in
// between other parts without a separator; a shorter one would shift whatever follows it.
const std::string kOrigin = "000000000000111";
const std::string kDestination = "000000000000222";
const std::string kOther = "000000000000333";

const std::string kVouchers = demo::Writer::company("\\CONTROL\\KQ-FACSA.DAT");
const std::string kElectronic = demo::Writer::company("\\CONTROL\\KQ-LABOR-EL.DAT");
const std::string kGlosas = demo::Writer::company("\\CONTROL\\KQ-AR-GLOSA.DAT");
const std::string kClaims = demo::Writer::company("\\CONTROL\\KQ-FURIP.DAT");
const std::string kHistories = demo::Writer::data("PROG\\DATOS\\KQ-HCAPER.S17");
const std::string kDental = demo::Writer::data("PROG\\DATOS\\KQ-HISOD.S17");
// The slot is the two digits in the file name, so "21" gives KQ-AGEND21.S19. The merges here post
// "2021" in datosh and are checked against agenda "21", while a posted "95" goes with agenda "00".
std::string agenda(std::string_view slot) {
  return demo::Writer::data("PROG\\DATOS\\KQ-AGEND" + std::string(slot) + ".S19");
}

// The detail text repeats the voucher's key, so that after a merge a test can see that the rest of
// the record came through unchanged. Keys have nine characters, the third being the class:
// "01B000002" is of class B.
std::string voucher(std::string_view key, std::string_view patient) {
  return raw(rec::FACTURA_SERVICIOS, {{fs::LLAVE, std::string(key)}, {fs::ID_HISTORIA, std::string(patient)},
                                      {fs::DETALLE, "VOUCHER " + std::string(key)}});
}
// A result belongs to its voucher through the first nine characters of its key, as in "01B000002"
// + "890201000001". The patient is a field outside the key, so a move rewrites that field and the
// key stays.
std::string result(std::string_view voucher_key, std::string_view rest, std::string_view patient) {
  return raw(rec::RESULTADOS_LAB, {{rl::LLAVE, std::string(voucher_key) + std::string(rest)},
                                   {rl::ID_PACIENTE, std::string(patient)}});
}
std::string electronic(std::string_view voucher_key, std::string_view rest, std::string_view patient) {
  return raw(rec::RESULTADOS_LAB_EL, {{rec::resultados_lab_el::LLAVE, std::string(voucher_key) + std::string(rest)},
                                      {rec::resultados_lab_el::ID_PACIENTE, std::string(patient)}});
}
std::string patient(std::string_view id) {
  return raw(rec::ARCHIVO_PACIENTES, {{rec::pacientes::COD, std::string(id)}, {rec::pacientes::NOMBRE, "PATIENT"}});
}
// The number is the prime key, yet two glosas clash when account and patient are both equal. That
// is how a test makes a destination key that is taken: same account, different numbers, one record
// for each patient.
std::string glosa(std::string_view number, std::string_view account, std::string_view patient) {
  return raw(rec::ARCHIVO_GLOSAS, {{rec::glosas::LLAVE, std::string(number)}, {rec::glosas::CTA, std::string(account)},
                                   {rec::glosas::PACIENTE, std::string(patient)}});
}
// An appointment key: date, professional, patient and 15 further characters.
std::string appointment_key(std::string_view date, std::string_view patient) {
  // The parts are 8 + 10 + 15 + 15 characters, 48 in all, with the patient after the first 18.
  // Moving an appointment therefore changes its prime key, and it collides when the destination
  // already has the same date, professional and trailing part.
  return std::string(date) + "0000000777" + std::string(patient) + "A890201      01";
}
// The note marks the record itself: since the key changes in a move, it is the only way to tell
// which appointment ended up under a given key.
std::string appointment(std::string_view date, std::string_view patient, std::string_view note) {
  return raw(rec::ARCHIVO_CITAS, {{rec::citas::LLAVE, appointment_key(date, patient)},
                                  {rec::citas::OBSERV_1, std::string(note)}});
}
std::string claim(std::string_view key, std::string_view patient) {
  return raw(rec::ARCHIVO_FURIPS, {{rec::furips::LLAVE_FUR, std::string(key)},
                                   {rec::furips::ID_PAC_FUR, std::string(patient)}});
}
std::string bed(std::string_view code, std::string_view patient) {
  return raw(rec::ARCHIVO_CAMAS_HOSP, {{rec::camas_hosp::CODIGO, std::string(code)},
                                       {rec::camas_hosp::PACIENTE, std::string(patient)}});
}
// The patient's 15 characters and the eight of "01000001" fill the 23 written at the start of the
// record. The clinical and the dental history share this form, so the layout is passed in.
std::string history(const Layout& layout, std::string_view patient) {
  return raw(layout, {{at(0, 23), std::string(patient) + "01000001"}});
}

// The records of a file by prime key.
std::map<std::string, Record> by_key(const std::string& file, const Layout& layout) {
  // The map's keys keep the padding of the record's key field, so callers that compare against
  // shorter literals trim them first. A repeated key would keep the first record, and a lookup
  // with at() on an absent key throws, which fails the test.
  std::map<std::string, Record> out;
  for (Record& r : records_in(file, layout)) out.emplace(std::string(r.key(0)), r);
  return out;
}

// Base of the merge tests. The host is started once for the suite and its files outlive each test,
// so a test must write or remove the files its outcome depends on before it posts. The fixtures
// derived from it start the host with other settings and reuse merge().
class PatientMerge : public DemoTest {
 public:
  // The fixed clock makes the correction stamp predictable: 20240315103000 appears in a moved
  // voucher as date 20240315 and time 1030, without the seconds.
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", "20240315103000"}}}); }

 protected:
  // The paso chooses the work: "1" only checks for vouchers, "2" removes the origin's record, and
  // both "" and "3" are used here for the merge itself. The eliminar flag matters to the removal,
  // which deletes only on "S".
  static Response merge(std::string_view paso, std::string_view origin = kOrigin,
                        std::string_view destination = kDestination, std::string_view eliminar = "N",
                        std::string_view slot = "2021") {
    return post(kModule, {{"datosh", datosh({kSession, kCompany, "", "OPER", slot})},
                          {"paciente_ori", std::string(origin)},
                          {"paciente_des", std::string(destination)},
                          {"paso", std::string(paso)},
                          {"eliminar", std::string(eliminar)}});
  }
};

TEST_F(PatientMerge, TheVoucherCheckTellsWhetherTheOriginHasVouchers) {
  write_records(kVouchers, rec::FACTURA_SERVICIOS, {voucher("01A000001", kOther)});
  // The file is not empty but holds another patient's voucher alone, so "08" means that none
  // belongs to the origin, not that there are no vouchers at all.
  expect_error_page(merge("1"), "00", "08", kModule);
  write_records(kVouchers, rec::FACTURA_SERVICIOS, {voucher("01A000001", kOther), voucher("01A000002", kOrigin)});
  expect_error_page(merge("1"), "00", "00", kModule);
  // The check only reads: the voucher it found is still the origin's.
  EXPECT_EQ(by_key(kVouchers, rec::FACTURA_SERVICIOS).at("01A000002").str(fs::ID_HISTORIA), kOrigin);
}

TEST_F(PatientMerge, TheOriginRemovalDeletesOnlyWithoutFoliosAndWhenAsked) {
  // The two flags say which history file holds a folio of the origin, and the last one whether its
  // patient record should be gone afterwards. Either folio alone is enough to keep the record, so
  // each has its own row.
  struct Case {
    const char* what;
    const char* eliminar;
    bool clinical, dental, deleted;
  } cases[] = {
      {"not asked", "N", false, false, false},
      {"a dental folio", "S", false, true, false},
      {"a clinical folio", "S", true, false, false},
      {"no folio", "S", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_records(kPatients, rec::ARCHIVO_PACIENTES, {patient(kOrigin), patient(kDestination)});
    // Without a clinical folio of the origin the file still holds one of another patient, so the
    // removal has to match the patient and cannot go by whether the file has records.
    write_records(kHistories, rec::HISTORIA_CLINICA,
                  c.clinical ? std::vector<std::string>{history(rec::HISTORIA_CLINICA, kOrigin)}
                             : std::vector<std::string>{history(rec::HISTORIA_CLINICA, kOther)});
    write_records(kDental, rec::HISTORIA_ODONTOLOGIA,
                  c.dental ? std::vector<std::string>{history(rec::HISTORIA_ODONTOLOGIA, kOrigin)}
                           : std::vector<std::string>{});
    // The answer is the same whether the record was deleted or kept, so only the patient file read
    // afterwards tells the cases apart.
    expect_error_page(merge("2", kOrigin, kDestination, c.eliminar), "00", "Proceso terminado", kModule);
    EXPECT_EQ(by_key(kPatients, rec::ARCHIVO_PACIENTES).count(kOrigin), c.deleted ? 0u : 1u);
    EXPECT_EQ(by_key(kPatients, rec::ARCHIVO_PACIENTES).count(kDestination), 1u);
  }
  // Without either history file there is no folio; an origin without a
  // record deletes nothing.
  remove_file(kHistories);
  remove_file(kDental);
  expect_error_page(merge("2", kOrigin, kDestination, "S"), "00", "Proceso terminado", kModule);
  EXPECT_EQ(by_key(kPatients, rec::ARCHIVO_PACIENTES).count(kOrigin), 0u);
  expect_error_page(merge("2", kOrigin, kDestination, "S"), "00", "Proceso terminado", kModule);
}

// Every file of the merge holds records of the origin, one of another
// patient, and in the two files whose keys hold the patient one record
// whose destination key is taken: those stay and are named in the answer.
TEST_F(PatientMerge, TheMergeMovesEveryFileAndKeepsWhatWouldOverwrite) {
  // One voucher for each class treated differently: A is not a laboratory class, B and G are, and
  // 7 counts as one here too. 01B000003 has the right class but the wrong patient.
  write_records(kVouchers, rec::FACTURA_SERVICIOS,
                {voucher("01A000001", kOrigin), voucher("01B000002", kOrigin), voucher("01B000003", kOther),
                 voucher("01G000004", kOrigin), voucher("017000005", kOrigin)});
  write_records(kResults, rec::RESULTADOS_LAB,
                {result("01A000001", "890201000001", kOrigin), result("01B000002", "890201000001", kOrigin),
                 result("01B000002", "890201000002", kOrigin), result("01B000003", "890201000001", kOrigin),
                 result("01G000004", "903801000001", kOrigin), result("017000005", "903801000001", kOrigin)});
  write_records(kPatients, rec::ARCHIVO_PACIENTES, {patient(kOrigin), patient(kDestination)});
  // Number 0000000002 cannot move, because 0000000003 already holds account A000200 for the
  // destination. Number 0000000001 has account A000100 to itself and moves.
  write_records(kGlosas, rec::ARCHIVO_GLOSAS,
                {glosa("0000000001", "A000100", kOrigin), glosa("0000000002", "A000200", kOrigin),
                 glosa("0000000003", "A000200", kDestination), glosa("0000000004", "A000300", kOther)});
  write_records(agenda("21"), rec::ARCHIVO_CITAS,
                {appointment("20240401", kOrigin, "FREE"), appointment("20240402", kOrigin, "TAKEN"),
                 appointment("20240402", kDestination, "DESTINATIONS"),
                 appointment("20240403", kOther, "ANOTHER")});
  write_records(kClaims, rec::ARCHIVO_FURIPS, {claim("A000100", kOrigin), claim("A000101", kOther)});
  write_records(kBeds, rec::ARCHIVO_CAMAS_HOSP, {bed("0101", kOrigin), bed("0102", kOther)});

  // Records left behind do not make the merge fail: the status stays "00", and the text names each
  // one by file and prime key, with "; " between files. An appointment is named by its old key,
  // the one it still has.
  expect_error_page(merge(""), "00",
                    "Proceso terminado - NO MOVIDOS: ARCHIVO-GLOSAS 0000000002; ARCHIVO-CITAS " +
                        appointment_key("20240402", kOrigin),
                    kModule);

  const auto vouchers = by_key(kVouchers, rec::FACTURA_SERVICIOS);
  for (const char* key : {"01A000001", "01B000002", "01G000004", "017000005"}) {
    SCOPED_TRACE(key);
    const Record& v = vouchers.at(key);
    EXPECT_EQ(v.str(fs::ID_HISTORIA), kDestination);
    // The stamp joins the operator posted in datosh with the clock's date and its time to the
    // minute: "OPER" + "20240315" + "1030".
    EXPECT_EQ(v.str(fs::OPER_CORREC) + v.str(fs::FECHA_CORREC) + v.str(fs::HORA_CORREC), "OPER202403151030");
    // The field is padded to its width, so the expected text is fitted to the same width before
    // comparing.
    EXPECT_EQ(v.str(fs::DETALLE), fit("VOUCHER " + std::string(key), fs::DETALLE.width));
  }
  EXPECT_EQ(vouchers.at("01B000003").str(fs::ID_HISTORIA), kOther);
  // The results of the laboratory classes B and G, and of 7 without its
  // zone, move; those of the A voucher and of the other patient's voucher
  // stay.
  std::map<std::string, std::string> results;
  // The result's key field is wider than the 21 characters used here, so the padding is trimmed to
  // match the literals below.
  for (const auto& [k, r] : by_key(kResults, rec::RESULTADOS_LAB)) results[std::string(rtrim(k))] = r.str(rl::ID_PACIENTE);
  EXPECT_EQ(results, (std::map<std::string, std::string>{{"017000005903801000001", kDestination},
                                                         {"01A000001890201000001", kOrigin},
                                                         {"01B000002890201000001", kDestination},
                                                         {"01B000002890201000002", kDestination},
                                                         {"01B000003890201000001", kOrigin},
                                                         {"01G000004903801000001", kDestination}}));

  const auto patients = by_key(kPatients, rec::ARCHIVO_PACIENTES);
  // The destination's record remembers the identifier it absorbed, while the origin's own record
  // stays.
  EXPECT_EQ(patients.at(kDestination).str(rec::pacientes::COD_ORIGEN), kOrigin);
  EXPECT_EQ(patients.count(kOrigin), 1u);  // only the removal deletes it

  std::map<std::string, std::string> glosas;
  for (const auto& [k, r] : by_key(kGlosas, rec::ARCHIVO_GLOSAS)) glosas[k] = r.str(rec::glosas::PACIENTE);
  EXPECT_EQ(glosas, (std::map<std::string, std::string>{{"0000000001", kDestination},
                                                        {"0000000002", kOrigin},
                                                        {"0000000003", kDestination},
                                                        {"0000000004", kOther}}));

  std::map<std::string, std::string> appointments;
  for (const auto& [k, r] : by_key(agenda("21"), rec::ARCHIVO_CITAS))
    appointments[k] = std::string(rtrim(r.get(rec::citas::OBSERV_1)));
  // Read by the notes: FREE now stands under the destination's key, TAKEN stayed under the
  // origin's, and DESTINATIONS was not overwritten by it.
  EXPECT_EQ(appointments, (std::map<std::string, std::string>{
                              {appointment_key("20240401", kDestination), "FREE"},
                              {appointment_key("20240402", kOrigin), "TAKEN"},
                              {appointment_key("20240402", kDestination), "DESTINATIONS"},
                              {appointment_key("20240403", kOther), "ANOTHER"}}));

  EXPECT_EQ(by_key(kClaims, rec::ARCHIVO_FURIPS).at("A000100").str(rec::furips::ID_PAC_FUR), kDestination);
  EXPECT_EQ(by_key(kClaims, rec::ARCHIVO_FURIPS).at("A000101").str(rec::furips::ID_PAC_FUR), kOther);
  EXPECT_EQ(by_key(kBeds, rec::ARCHIVO_CAMAS_HOSP).at("0101").str(rec::camas_hosp::PACIENTE), kDestination);
  EXPECT_EQ(by_key(kBeds, rec::ARCHIVO_CAMAS_HOSP).at("0102").str(rec::camas_hosp::PACIENTE), kOther);

  // A second merge finds only what stayed, and keeps it again.
  expect_error_page(merge(""), "00",
                    "Proceso terminado - NO MOVIDOS: ARCHIVO-GLOSAS 0000000002; ARCHIVO-CITAS " +
                        appointment_key("20240402", kOrigin),
                    kModule);
}

// The origin's vouchers saved through the voucher save, which keeps them in
// their class files, with the laboratory results of their laboratory lines,
// then the merge: the destination's prior invoices list every voucher, and
// the results report lists every result under the destination (both
// laboratory class forms, "B" and "2", and class 7); the origin holds none.
TEST_F(PatientMerge, TheVouchersOfEveryVoucherFileGoWithTheirResults) {
  // The name matters in this test, because the results report prints it after the identifier; the
  // expected text below is the destination's identifier followed by " DESTINO".
  auto named = [](std::string_view id, std::string_view surname) {
    return raw(rec::ARCHIVO_PACIENTES, {{rec::pacientes::COD, std::string(id)}, {rec::pacientes::NOMBRE, std::string(surname)}});
  };
  write_records(kPatients, rec::ARCHIVO_PACIENTES, {named(kOrigin, "ORIGEN"), named(kDestination, "DESTINO")});
  // An empty bed file is laid because the merge needs the file to exist: a missing one ends it
  // with status 35 and undoes the moves.
  write_records(kBeds, rec::ARCHIVO_CAMAS_HOSP, {});
  patient_moves::save_chain(host(), kOrigin);
  // The test stops here if the saved vouchers are not listed for the origin, since the comparisons
  // after the merge would then say nothing about moving them.
  ASSERT_EQ(patient_moves::prior_invoices(host(), kOrigin), patient_moves::kChainVouchers);

  // The front end's check before the merge looks where the voucher save put
  // the vouchers, in the class files.
  expect_error_page(merge("1"), "00", "00", kModule);

  expect_error_page(merge(""), "00", "Proceso terminado", kModule);

  // The same check that answered "00" before the merge now answers "08": no voucher of the origin
  // is left in the files it searches.
  expect_error_page(merge("1"), "00", "08", kModule);
  EXPECT_EQ(patient_moves::prior_invoices(host(), kDestination), patient_moves::kChainVouchers);
  EXPECT_TRUE(patient_moves::prior_invoices(host(), kOrigin).empty());
  std::map<std::string, std::string> expected;
  for (const std::string& key : patient_moves::kChainVouchers) expected[key] = kDestination + " DESTINO";
  EXPECT_EQ(patient_moves::reported_results(host()), expected);
  for (const std::string& key : patient_moves::kChainVouchers) {
    // Each voucher is looked up in the file of its own class, so this also proves that the merge
    // rewrote it in place and did not carry it to another voucher file.
    const auto vouchers = by_key(patient_moves::class_file(voucher_class_digit(key)), rec::FACTURA_SERVICIOS);
    const Record& v = vouchers.at(key);
    EXPECT_EQ(v.str(fs::OPER_CORREC) + v.str(fs::FECHA_CORREC) + v.str(fs::HORA_CORREC), "OPER202403151030") << key;
  }
}

TEST_F(PatientMerge, MissingGlosaAndAgendaFilesArePassedOverAndTheClaimFileIsMade) {
  write_records(kVouchers, rec::FACTURA_SERVICIOS, {voucher("01A000001", kOrigin)});
  write_records(kPatients, rec::ARCHIVO_PACIENTES, {patient(kOrigin)});
  write_records(kBeds, rec::ARCHIVO_CAMAS_HOSP, {});
  remove_file(kGlosas);
  remove_file(agenda("00"));
  remove_file(kClaims);
  // Slot 95 names the common agenda.
  expect_error_page(merge("3", kOrigin, kDestination, "N", "95"), "00", "Proceso terminado", kModule);
  EXPECT_EQ(by_key(kVouchers, rec::FACTURA_SERVICIOS).at("01A000001").str(fs::ID_HISTORIA), kDestination);
  // An empty list alone would not show that the file was made, so its existence is checked
  // separately.
  EXPECT_TRUE(records_of(kClaims, rec::ARCHIVO_FURIPS).empty());
  EXPECT_TRUE(files::file_exists(kClaims));
  // A missing bed file is the bed file's error, and the voucher moved
  // before it is put back.
  remove_file(kBeds);
  // The merge above left the origin without a voucher, so a new one is laid; otherwise there would
  // be nothing to put back when the bed file fails.
  write_records(kVouchers, rec::FACTURA_SERVICIOS, {voucher("01A000002", kOrigin)});
  ErrorPage e = error_page(merge("").body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/PROG/DATOS/KQ-CAMAS.S17");
  EXPECT_EQ(by_key(kVouchers, rec::FACTURA_SERVICIOS).at("01A000002").str(fs::ID_HISTORIA), kOrigin);
}

// The same merge posted by one, two and four clerks at the same moment ends
// as the same requests one after another: every request is answered, the
// first moves everything, the others find nothing left to move.
TEST_F(PatientMerge, MergesOfOneOriginAtOnceEndAsOneAfterAnother) {
  const Fields form = {{"datosh", datosh({kSession, kCompany, "", "OPER", "2021"})},
                       {"paciente_ori", kOrigin},
                       {"paciente_des", kDestination},
                       {"paso", ""},
                       {"eliminar", "N"}};
  for (int clerks : {1, 2, 4}) {
    SCOPED_TRACE(clerks);
    patient_moves::lay(kOrigin, kDestination, 'B', "21", 60);
    std::vector<Response> serial;
    for (int i = 0; i < clerks; ++i) serial.push_back(post(kModule, form));
    const auto expected = patient_moves::snapshot("21");
    // The serial run has already moved everything, so the files are laid again. Without this the
    // simultaneous requests would find nothing to move, and the final state would match without
    // testing them.
    patient_moves::lay(kOrigin, kDestination, 'B', "21", 60);
    const std::vector<Response> at_once = post_at_once(host(), kModule, form, clerks);
    // Both the answers and the files are compared: a request lost or refused under contention
    // shows in the first, a record moved twice or left behind in the second.
    EXPECT_EQ(patient_moves::outcomes(at_once), patient_moves::outcomes(serial));
    EXPECT_EQ(patient_moves::differences(patient_moves::snapshot("21"), expected), "");
  }
}

// A write that fails half way through the merge (the file kept busy by
// another writer past the busy wait) is answered, and whatever had moved
// before it is put back; the merge posted again then moves everything.
class PatientMergeFailure : public PatientMerge {
 public:
  // This hides the base's setup, so the suite gets its own host with a busy wait of 200 ms. Each
  // merge below that meets a held file has to outlast that wait before it fails.
  static void SetUpTestSuite() {
    start_demo({.settings = {{"test-clock", "20240315103000"}, {"busy-wait-ms", "200"}}});
  }
};

TEST_F(PatientMergeFailure, AFailedWriteHalfWayPutsBackWhatHadMoved) {
  patient_moves::lay(kOrigin, kDestination, 'B', "21", 30);
  expect_error_page(merge(""), "00", "Proceso terminado", kModule);
  // An undisturbed merge gives the end state that every repeated merge below must reach.
  const auto done = patient_moves::snapshot("21");
  for (const auto& busy : patient_moves::moved_files("21")) {
    if (busy.layout == &rec::RESULTADOS_LAB) continue;  // written with the vouchers, between two of them
    SCOPED_TRACE(busy.name);
    patient_moves::lay(kOrigin, kDestination, 'B', "21", 30);
    // Taken after the files are laid anew and before the hold, this is the state that the failed
    // merge must restore in full.
    const auto before = patient_moves::snapshot("21");
    {
      // The hold lasts only for this block. It must be released before the merge is posted again,
      // or that one would fail as well.
      patient_moves::BusyFile held(busy, patient_moves::stranger(busy));
      // If the file could not be held, the merge would simply succeed and the failure would go
      // untested, so the test stops with the reason.
      ASSERT_TRUE(held.held()) << held.why();
      const ErrorPage p = error_page(merge("").body);
      EXPECT_EQ(p.statuscode, "30");
      EXPECT_EQ(p.programa_id, kModule);
    }
    EXPECT_EQ(patient_moves::differences(patient_moves::snapshot("21"), before), "");
    expect_error_page(merge(""), "00", "Proceso terminado", kModule);
    EXPECT_EQ(patient_moves::differences(patient_moves::snapshot("21"), done), "");
  }
}

TEST_F(PatientMerge, EqualIdentifiersAreRefusedBeforeAnythingMoves) {
  write_records(kVouchers, rec::FACTURA_SERVICIOS, {voucher("01B000001", kOrigin)});
  // Whole records are compared, not just the patient, so even a correction stamp written before
  // the refusal would show.
  const std::vector<std::string> before = records_of(kVouchers, rec::FACTURA_SERVICIOS);
  expect_error_page(merge("", kOrigin, kOrigin), "KQ-1", "ORIGEN Y DESTINO IGUALES", kModule);
  EXPECT_EQ(records_of(kVouchers, rec::FACTURA_SERVICIOS), before);
}

// The company of the electronic-laboratory setting: after a laboratory
// voucher the routine moves the origin's other vouchers with their
// electronic results.
class PatientMergeLaboratory : public PatientMerge {
 public:
  // The tax number setting is the only difference from the base's host, and it is what brings the
  // routine into the merge.
  static void SetUpTestSuite() {
    start_demo({.settings = {{"test-clock", "20240315103000"}, {"electronic-lab-tax-number", "900123456"}}});
  }
};

TEST_F(PatientMergeLaboratory, TheRoutineMovesTheRemainingVouchersAndTheirElectronicResults) {
  // The vouchers are taken in the order written, not by key: 01A000001 moves first, then 01B000002
  // with its ordinary results. Being a laboratory voucher, it hands the rest to the routine, which
  // moves 01A000003 although that key sorts before 01B000002.
  write_records(kVouchers, rec::FACTURA_SERVICIOS,
                {voucher("01A000001", kOrigin), voucher("01B000002", kOrigin), voucher("01A000003", kOrigin)});
  write_records(kResults, rec::RESULTADOS_LAB,
                {result("01B000002", "890201000001", kOrigin), result("01A000003", "890201000001", kOrigin)});
  // 01A000003 has two electronic results, to show that the routine moves all of a voucher's
  // results and not just the first. 01A000004 has a result but no voucher, so nothing leads the
  // routine to it.
  write_records(kElectronic, rec::RESULTADOS_LAB_EL,
                {electronic("01A000001", "000000000001", kOrigin), electronic("01B000002", "000000000001", kOrigin),
                 electronic("01A000003", "000000000001", kOrigin), electronic("01A000003", "000000000002", kOrigin),
                 electronic("01A000004", "000000000001", kOrigin)});
  write_records(kPatients, rec::ARCHIVO_PACIENTES, {patient(kDestination)});
  write_records(kBeds, rec::ARCHIVO_CAMAS_HOSP, {});
  expect_error_page(merge(""), "00", "Proceso terminado", kModule);

  for (const auto& [k, v] : by_key(kVouchers, rec::FACTURA_SERVICIOS)) {
    EXPECT_EQ(v.str(fs::ID_HISTORIA), kDestination) << k;
    EXPECT_EQ(v.str(fs::OPER_CORREC) + v.str(fs::FECHA_CORREC) + v.str(fs::HORA_CORREC), "OPER202403151030") << k;
  }
  std::map<std::string, std::string> el;
  for (const auto& [k, r] : by_key(kElectronic, rec::RESULTADOS_LAB_EL))
    el[k] = r.str(rec::resultados_lab_el::ID_PACIENTE);
  // Only the voucher the routine itself moved (the third) has its results moved.
  EXPECT_EQ(el, (std::map<std::string, std::string>{{"01A000001000000000001", kOrigin},
                                                    {"01A000003000000000001", kDestination},
                                                    {"01A000003000000000002", kDestination},
                                                    {"01A000004000000000001", kOrigin},
                                                    {"01B000002000000000001", kOrigin}}));
  std::map<std::string, std::string> results;
  for (const auto& [k, r] : by_key(kResults, rec::RESULTADOS_LAB)) results[std::string(rtrim(k))] = r.str(rl::ID_PACIENTE);
  // The routine moved voucher 01A000003 but not its ordinary result, which stays with the origin;
  // 01B000002 had its result moved by the merge itself.
  EXPECT_EQ(results, (std::map<std::string, std::string>{{"01A000003890201000001", kOrigin},
                                                         {"01B000002890201000001", kDestination}}));
}

TEST_F(PatientMergeLaboratory, AMissingElectronicResultsFileIsTheRoutinesFailure) {
  // The laboratory voucher is written first, so it has already moved when the routine is called
  // and finds its file missing. The second voucher is the work left for the routine.
  write_records(kVouchers, rec::FACTURA_SERVICIOS, {voucher("01B000001", kOrigin), voucher("01A000002", kOrigin)});
  write_records(kResults, rec::RESULTADOS_LAB, {});
  write_records(kPatients, rec::ARCHIVO_PACIENTES, {});
  remove_file(kElectronic);
  ErrorPage e = error_page(merge("").body);
  // A failure inside the routine has its own form: the status is "KQ-2", the file status 35 moves
  // into the text before the path, and the program named is the routine. A missing bed file, in
  // contrast, gives 35 as the status itself.
  EXPECT_EQ(e.statuscode, "KQ-2");
  EXPECT_EQ(e.datosrecibidos, "35 - //DEMO/DATOS/EMPRESA/CONTROL/KQ-LABOR-EL.DAT");
  EXPECT_EQ(e.programa_id, "patient-record-merge-L");
  // The laboratory voucher moved before the call is put back; the other
  // never moved.
  const auto vouchers = by_key(kVouchers, rec::FACTURA_SERVICIOS);
  EXPECT_EQ(vouchers.at("01B000001").str(fs::ID_HISTORIA), kOrigin);
  EXPECT_EQ(vouchers.at("01A000002").str(fs::ID_HISTORIA), kOrigin);
}

}  // namespace
}  // namespace ips::test
