// The patient identifier change, its two pre-checks, the remittance release
// and the journal open check over HTTP on the demo root.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "records/archivo-camas-hosp.h"
#include "records/archivo-citas.h"
#include "records/archivo-envios.h"
#include "records/archivo-furips.h"
#include "records/archivo-glosas.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/factura-servicios.h"
#include "records/movimiento-diario.h"
#include "records/resultados-lab.h"
#include "tests/e2e/crash_rerun_support.h"
#include "tests/e2e/demo_support.h"
#include "tests/e2e/patient_moves_support.h"
#include "tests/e2e/raw_record_support.h"
#include "vouchers/voucher_file.h"

namespace ips::test {
namespace {
namespace fs = rec::factura_servicios;
namespace rl = rec::resultados_lab;

using patient_moves::kResults;
using patient_moves::kPatients;
using patient_moves::kBeds;
const std::string kOld = "000000000000111";
const std::string kNew = "000000000000222";
const std::string kOther = "000000000000333";
const std::string kVouchers = demo::Writer::company("\\CONTROL\\KQ-FACSA.DAT");
const std::string kGlosas = demo::Writer::company("\\CONTROL\\KQ-AR-GLOSA.DAT");
const std::string kClaims = demo::Writer::company("\\CONTROL\\KQ-FURIP.DAT");
const std::string kRemittances = demo::Writer::company("\\CONTROL\\KQ-ARCH-ENV.DAT");
const std::string kHeaders = demo::Writer::company("\\CONTROL\\KQ-NUMER.DAT");
std::string agenda(std::string_view slot) {
  return demo::Writer::data("PROG\\DATOS\\KQ-AGEND" + std::string(slot) + ".S19");
}

std::string voucher(std::string_view key, std::string_view patient) {
  return raw(rec::FACTURA_SERVICIOS, {{fs::LLAVE, std::string(key)}, {fs::ID_HISTORIA, std::string(patient)}});
}
std::string patient(std::string_view id, std::string_view name = "PATIENT") {
  return raw(rec::ARCHIVO_PACIENTES, {{rec::pacientes::COD, std::string(id)}, {rec::pacientes::NOMBRE, std::string(name)}});
}
std::string appointment_key(std::string_view date, std::string_view patient) {
  return std::string(date) + "0000000777" + std::string(patient) + "A890201      01";
}
template <class F>
std::map<std::string, std::string> by_key(const std::string& file, const Layout& layout, F value) {
  std::map<std::string, std::string> out;
  for (const Record& r : records_in(file, layout)) out[std::string(rtrim(r.key(0)))] = value(r);
  return out;
}

class PatientIdChange : public DemoTest {
 public:
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", "20240315103000"}}}); }

 protected:
  static Response change(std::string_view old_id = kOld, std::string_view new_id = kNew, std::string_view slot = "15") {
    return call("patient-id-change",
                datosh({kSession, kCompany, "XX", old_id, new_id, "20240401", "0930", "CHNG", slot}));
  }
};

TEST_F(PatientIdChange, EveryFileMovesAndTheOldPatientGoesLast) {
  write_records(kVouchers, rec::FACTURA_SERVICIOS,
                {voucher("012000001", kOld), voucher("011000002", kOld), voucher("012000003", kOther),
                 voucher("01G000004", kOld)});
  write_records(kResults, rec::RESULTADOS_LAB,
                {raw(rec::RESULTADOS_LAB, {{rl::LLAVE, "012000001890201000001"}, {rl::ID_PACIENTE, kOld}}),
                 raw(rec::RESULTADOS_LAB, {{rl::LLAVE, "011000002890201000001"}, {rl::ID_PACIENTE, kOld}}),
                 raw(rec::RESULTADOS_LAB, {{rl::LLAVE, "01G000004903801000001"}, {rl::ID_PACIENTE, kOld}})});
  write_records(kPatients, rec::ARCHIVO_PACIENTES, {patient(kOld), patient(kNew)});
  write_records(kGlosas, rec::ARCHIVO_GLOSAS,
                {raw(rec::ARCHIVO_GLOSAS, {{rec::glosas::LLAVE, "0000000001"}, {rec::glosas::CTA, "A000100"},
                                           {rec::glosas::PACIENTE, kOld}}),
                 raw(rec::ARCHIVO_GLOSAS, {{rec::glosas::LLAVE, "0000000002"}, {rec::glosas::CTA, "A000200"},
                                           {rec::glosas::PACIENTE, kNew}})});
  write_records(agenda("15"), rec::ARCHIVO_CITAS,
                {raw(rec::ARCHIVO_CITAS, {{rec::citas::LLAVE, appointment_key("20240401", kOld)}}),
                 raw(rec::ARCHIVO_CITAS, {{rec::citas::LLAVE, appointment_key("20240402", kOld)}})});
  write_records(kClaims, rec::ARCHIVO_FURIPS,
                {raw(rec::ARCHIVO_FURIPS, {{rec::furips::LLAVE_FUR, "A000100"}, {rec::furips::ID_PAC_FUR, kOld}})});
  write_records(kBeds, rec::ARCHIVO_CAMAS_HOSP,
                {raw(rec::ARCHIVO_CAMAS_HOSP, {{rec::camas_hosp::CODIGO, "0101"}, {rec::camas_hosp::PACIENTE, kOld}})});

  expect_error_page(change(), "00", kNew, "patient-id-change");

  auto stamp = [](const Record& v) {
    return v.str(fs::ID_HISTORIA) + v.str(fs::OPER_CORREC) + v.str(fs::FECHA_CORREC) + v.str(fs::HORA_CORREC);
  };
  EXPECT_EQ(by_key(kVouchers, rec::FACTURA_SERVICIOS, stamp),
            (std::map<std::string, std::string>{{"011000002", kNew + "CHNG202404010930"},
                                                {"012000001", kNew + "CHNG202404010930"},
                                                {"012000003", kOther + std::string(4, ' ') + "000000000000"},
                                                {"01G000004", kNew + "CHNG202404010930"}}));
  // The results of the laboratory vouchers only, class 2 and class 7 with its zone ("G").
  EXPECT_EQ(by_key(kResults, rec::RESULTADOS_LAB, [](const Record& r) { return r.str(rl::ID_PACIENTE); }),
            (std::map<std::string, std::string>{{"011000002890201000001", kOld},
                                                {"012000001890201000001", kNew},
                                                {"01G000004903801000001", kNew}}));
  EXPECT_EQ(by_key(kPatients, rec::ARCHIVO_PACIENTES, [](const Record& r) { return r.str(rec::pacientes::COD_ORIGEN); }),
            (std::map<std::string, std::string>{{kNew, kOld}}));
  EXPECT_EQ(by_key(kGlosas, rec::ARCHIVO_GLOSAS, [](const Record& r) { return r.str(rec::glosas::PACIENTE); }),
            (std::map<std::string, std::string>{{"0000000001", kNew}, {"0000000002", kNew}}));
  std::vector<std::string> appointments;
  for (const Record& r : records_in(agenda("15"), rec::ARCHIVO_CITAS)) appointments.emplace_back(r.key(0));
  EXPECT_EQ(appointments, (std::vector<std::string>{appointment_key("20240401", kNew), appointment_key("20240402", kNew)}));
  EXPECT_EQ(records_in(kClaims, rec::ARCHIVO_FURIPS).at(0).str(rec::furips::ID_PAC_FUR), kNew);
  EXPECT_EQ(records_in(kBeds, rec::ARCHIVO_CAMAS_HOSP).at(0).str(rec::camas_hosp::PACIENTE), kNew);
}

// The old patient's vouchers saved through the voucher save, which keeps
// them in their class files, with the laboratory results of their
// laboratory lines, then the change: the new patient's prior invoices list
// every voucher, and the results report lists every result under the new
// patient (both laboratory class forms, "2" and "B", and class 7); the old
// identifier holds nothing.
TEST_F(PatientIdChange, TheVouchersOfEveryVoucherFileGoWithTheirResults) {
  write_records(kPatients, rec::ARCHIVO_PACIENTES, {patient(kOld, "VIEJO"), patient(kNew, "NUEVO")});
  write_records(kBeds, rec::ARCHIVO_CAMAS_HOSP, {});
  patient_moves::save_chain(host(), kOld);
  ASSERT_EQ(patient_moves::prior_invoices(host(), kOld), patient_moves::kChainVouchers);
  // The front end's check before the change looks where the voucher save put
  // the vouchers, in the class files.
  auto voucher_check = [](std::string_view id) {
    return std::string(rtrim(body_line(call("patient-voucher-check", datosh({kSession, kCompany, "", id, "XXXX"})))));
  };
  EXPECT_EQ(voucher_check(kOld), "00|");
  EXPECT_EQ(voucher_check(kNew), "08|");

  expect_error_page(change(), "00", kNew, "patient-id-change");

  EXPECT_EQ(voucher_check(kOld), "08|");
  EXPECT_EQ(voucher_check(kNew), "00|");
  EXPECT_EQ(patient_moves::prior_invoices(host(), kNew), patient_moves::kChainVouchers);
  EXPECT_TRUE(patient_moves::prior_invoices(host(), kOld).empty());
  std::map<std::string, std::string> expected;
  for (const std::string& key : patient_moves::kChainVouchers) expected[key] = kNew + " NUEVO";
  EXPECT_EQ(patient_moves::reported_results(host()), expected);
  for (const std::string& key : patient_moves::kChainVouchers) {
    const auto stamps = by_key(patient_moves::class_file(voucher_class_digit(key)), rec::FACTURA_SERVICIOS,
                               [](const Record& v) { return v.str(fs::OPER_CORREC) + v.str(fs::FECHA_CORREC) + v.str(fs::HORA_CORREC); });
    EXPECT_EQ(stamps.at(key), "CHNG202404010930") << key;
  }
}

// A record of the old patient whose new key the new patient holds already
// (an appointment at the same hour and professional, a glosa of the same
// account) refuses the change with that file's duplicate status: whatever
// had moved is put back and the old patient keeps its record, where its
// history finds it.  Once the new patient's record is gone the same change
// moves everything.
TEST_F(PatientIdChange, ARecordWhoseNewKeyIsTakenRefusesTheChange) {
  const std::vector<patient_moves::MovedFile> files = patient_moves::moved_files("15");
  struct Case {
    const char* what;
    size_t file;
    std::string taken;
    std::string name;
  } cases[] = {
      {"a glosa", 3,
       raw(rec::ARCHIVO_GLOSAS,
           {{rec::glosas::LLAVE, "0000000007"}, {rec::glosas::CTA, "A000001"}, {rec::glosas::PACIENTE, kNew}}),
       "//DEMO/DATOS/EMPRESA/CONTROL/KQ-AR-GLOSA.DAT"},
      {"an appointment", 4, raw(rec::ARCHIVO_CITAS, {{rec::citas::LLAVE, appointment_key("20240410", kNew)}}),
       "//DEMO/DATOS/PROG/DATOS/KQ-AGEND15.S19"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    patient_moves::lay(kOld, kNew, '2', "15", 30);
    const patient_moves::MovedFile& f = files.at(c.file);
    std::vector<std::string> without = records_of(f.name, *f.layout);
    put_record(f.name, *f.layout, c.taken);
    const patient_moves::Snapshot before = patient_moves::snapshot("15");

    expect_error_page(change(), "22", c.name, "patient-id-change");
    EXPECT_EQ(patient_moves::differences(patient_moves::snapshot("15"), before), "");
    EXPECT_EQ(rtrim(body_line(call("patient-existence-check", datosh({kSession, kCompany, "", kOld, "XXXX"})))),
              "00|PATIENT");

    write_records(f.name, *f.layout, without);
    expect_error_page(change(), "00", kNew, "patient-id-change");
    EXPECT_EQ(records_in(kPatients, rec::ARCHIVO_PACIENTES).size(), 2u);  // the new patient's and another's
    for (const patient_moves::MovedFile& moved : files) {
      if (moved.layout == &rec::ARCHIVO_PACIENTES) continue;
      for (const std::string& r : records_of(moved.name, *moved.layout))
        EXPECT_EQ(r.find(kOld), std::string::npos) << moved.name << ": " << r.substr(0, 60);
    }
  }
}

TEST_F(PatientIdChange, AMissingOldPatientAndEqualIdentifiersChangeNothing) {
  write_records(kVouchers, rec::FACTURA_SERVICIOS, {voucher("011000001", kOld)});
  write_records(kPatients, rec::ARCHIVO_PACIENTES, {patient(kNew)});
  const std::vector<std::string> before = records_of(kVouchers, rec::FACTURA_SERVICIOS);
  expect_error_page(change(), "23", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-PACIE.DAT", "patient-id-change");
  EXPECT_EQ(records_of(kVouchers, rec::FACTURA_SERVICIOS), before);
  write_records(kPatients, rec::ARCHIVO_PACIENTES, {patient(kOld)});
  expect_error_page(change(kOld, kOld), "KQ-1", "ORIGEN Y DESTINO IGUALES", "patient-id-change");
  EXPECT_EQ(records_of(kVouchers, rec::FACTURA_SERVICIOS), before);
  EXPECT_EQ(records_of(kPatients, rec::ARCHIVO_PACIENTES).size(), 1u);
}

// The same change posted by one, two and four clerks at the same moment
// ends as the same requests one after another: the first moves everything
// and the others find the old patient gone ("23"); every request is
// answered and no failure is answered over moved records.
TEST_F(PatientIdChange, ChangesOfOnePatientAtOnceEndAsOneAfterAnother) {
  const std::string body = datosh({kSession, kCompany, "XX", kOld, kNew, "20240401", "0930", "CHNG", "15"});
  for (int clerks : {1, 2, 4}) {
    SCOPED_TRACE(clerks);
    patient_moves::lay(kOld, kNew, '2', "15", 60);
    std::vector<Response> serial;
    for (int i = 0; i < clerks; ++i) serial.push_back(call("patient-id-change", body));
    const auto expected = patient_moves::snapshot("15");
    patient_moves::lay(kOld, kNew, '2', "15", 60);
    const std::vector<Response> at_once = post_at_once(host(), "patient-id-change", {{"datosh", body}}, clerks);
    EXPECT_EQ(patient_moves::outcomes(at_once), patient_moves::outcomes(serial));
    EXPECT_EQ(patient_moves::differences(patient_moves::snapshot("15"), expected), "");
  }
}

// A write that fails half way through the change (the file kept busy by
// another writer past the busy wait): the failure is answered and whatever
// had moved before it is put back, nothing lost; the same change posted
// again afterwards moves everything.
class PatientIdChangeFailure : public DemoTest {
 public:
  static void SetUpTestSuite() { start_demo({.settings = {{"busy-wait-ms", "200"}}}); }
};

TEST_F(PatientIdChangeFailure, AFailedWriteHalfWayPutsBackWhatHadMoved) {
  const std::string body = datosh({kSession, kCompany, "XX", kOld, kNew, "20240401", "0930", "CHNG", "15"});
  const std::vector<patient_moves::MovedFile> files = patient_moves::moved_files("15");
  patient_moves::lay(kOld, kNew, '2', "15", 30);
  expect_error_page(call("patient-id-change", body), "00", kNew, "patient-id-change");
  const auto done = patient_moves::snapshot("15");
  // The voucher file fails before anything moved; each later file after
  // the vouchers, the results and the new patient's origin have moved.
  for (const auto& busy : files) {
    if (busy.layout == &rec::RESULTADOS_LAB) continue;  // written with the vouchers, between two of them
    SCOPED_TRACE(busy.name);
    patient_moves::lay(kOld, kNew, '2', "15", 30);
    const auto before = patient_moves::snapshot("15");
    {
      patient_moves::BusyFile held(busy, patient_moves::stranger(busy));
      ASSERT_TRUE(held.held()) << held.why();
      const ErrorPage p = error_page(call("patient-id-change", body).body);
      EXPECT_EQ(p.statuscode, "30");
      EXPECT_EQ(p.programa_id, "patient-id-change");
    }
    EXPECT_EQ(patient_moves::differences(patient_moves::snapshot("15"), before), "");
    expect_error_page(call("patient-id-change", body), "00", kNew, "patient-id-change");
    EXPECT_EQ(patient_moves::differences(patient_moves::snapshot("15"), done), "");
  }
}

// Changes between the same two patients, one each way, posted at the same
// moment: an identifier change with the opposite change, and with the merge
// back.  The clock is fixed, so that the merge's stamp is the same in every
// round.
class OppositePatientChanges : public DemoTest {
 public:
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", "20240315103000"}}}); }

 protected:
  static Posting change(std::string_view from, std::string_view to) {
    return {"patient-id-change",
            {{"datosh", datosh({kSession, kCompany, "XX", from, to, "20240401", "0930", "CHNG", "15"})}}};
  }
  static Posting merge(std::string_view from, std::string_view to) {
    return {"patient-record-merge",
            {{"datosh", datosh({kSession, kCompany, "", "OPER", "2015"})},
             {"paciente_ori", std::string(from)},
             {"paciente_des", std::string(to)},
             {"paso", ""},
             {"eliminar", "N"}}};
  }
  static void lay() { patient_moves::lay_both(kOld, kNew, '2', "15", 30); }
  // What an answer tells: its status and text.
  static std::string told(const Response& r) {
    const ErrorPage p = error_page(r.body);
    return p.parsed ? p.statuscode + "|" + p.datosrecibidos : "unanswered: " + r.error + " " + r.body;
  }
  struct Outcome {
    std::vector<std::string> answers;  // in the order of the postings
    patient_moves::Snapshot stored;
  };
  // The postings one after the other in `order`, on the fixture laid afresh.
  static Outcome in_turn(const std::vector<Posting>& postings, std::vector<size_t> order) {
    lay();
    Outcome o;
    o.answers.resize(postings.size());
    for (size_t i : order) o.answers[i] = told(post(postings[i].module, postings[i].fields));
    o.stored = patient_moves::snapshot("15");
    return o;
  }
};

// Posted at once over many rounds, each pair ends in every round as one of
// its two orders one after the other: the answers and every record of the
// files that move, never the records of both changes mixed.
TEST_F(OppositePatientChanges, PostedAtOnceTheyEndAsOneAfterTheOther) {
  constexpr int kRounds = 24;
  const std::vector<std::pair<std::string, std::vector<Posting>>> pairs = {
      {"a change and the opposite change", {change(kOld, kNew), change(kNew, kOld)}},
      {"a change and the merge back", {change(kOld, kNew), merge(kNew, kOld)}},
  };
  for (const auto& [what, postings] : pairs) {
    SCOPED_TRACE(what);
    const Outcome first_first = in_turn(postings, {0, 1});
    const Outcome second_first = in_turn(postings, {1, 0});
    ASSERT_NE(first_first.stored, second_first.stored);  // the two orders are told apart
    for (int round = 0; round < kRounds; ++round) {
      SCOPED_TRACE("round " + std::to_string(round));
      lay();
      Outcome now;
      for (const Response& r : post_each_at_once(host(), postings)) now.answers.push_back(told(r));
      now.stored = patient_moves::snapshot("15");
      const bool as_first_first = now.answers == first_first.answers && now.stored == first_first.stored;
      const bool as_second_first = now.answers == second_first.answers && now.stored == second_first.stored;
      EXPECT_TRUE(as_first_first || as_second_first)
          << "answers " << testing::PrintToString(now.answers) << "\nagainst the first first:\n"
          << patient_moves::differences(now.stored, first_first.stored) << "against the second first:\n"
          << patient_moves::differences(now.stored, second_first.stored);
    }
  }
}

// A change held off past lock-wait-ms by one between the same two patients
// answers "51" and changes nothing.  The first change is kept at work by
// another program that writes the store for longer than the others wait:
// its first commit waits for that program with the two patients held, and
// once the program is done the change ends as it would alone.
class OppositePatientChangeWait : public OppositePatientChanges {
 public:
  static void SetUpTestSuite() {
    start_demo({.settings = {{"test-clock", "20240315103000"}, {"lock-wait-ms", "200"}, {"busy-wait-ms", "120000"}}});
  }
};

TEST_F(OppositePatientChangeWait, AChangeThatWaitsPastTheLockWaitChangesNothing) {
  const Posting first = change(kOld, kNew);
  const Outcome alone = in_turn({first}, {0});
  ASSERT_EQ(alone.answers.at(0), "00|" + kNew);
  lay();
  const patient_moves::Snapshot before = patient_moves::snapshot("15");
  Response first_answer;
  std::jthread clerk;  // joined on every road out
  {
    StoreWriteHeld other;
    ASSERT_TRUE(other.held()) << other.why();
    clerk = std::jthread([&] { first_answer = post(first.module, first.fields); });
    ASSERT_TRUE(host().wait_for_log("a commit waits for another program writing the data root's store", 1))
        << host().log();
    for (const Posting& opposite : {change(kNew, kOld), merge(kNew, kOld)}) {
      SCOPED_TRACE(opposite.module);
      EXPECT_EQ(error_page(post(opposite.module, opposite.fields).body).statuscode, "51");
      EXPECT_EQ(patient_moves::differences(patient_moves::snapshot("15"), before), "");
    }
  }
  clerk.join();
  EXPECT_EQ(told(first_answer), alone.answers.at(0));
  EXPECT_EQ(patient_moves::differences(patient_moves::snapshot("15"), alone.stored), "");
}

TEST_F(PatientIdChange, ThePreChecksReadOnly) {
  write_records(kPatients, rec::ARCHIVO_PACIENTES, {patient(kOld, "GOMEZ PEREZ ANA")});
  write_records(kVouchers, rec::FACTURA_SERVICIOS, {voucher("011000001", kOld)});
  auto check = [](const char* module, std::string_view id) {
    return body_line(call(module, datosh({kSession, kCompany, "", id, "XXXX"})));
  };
  EXPECT_EQ(check("patient-existence-check", kOld), "00|GOMEZ PEREZ ANA");
  EXPECT_EQ(rtrim(check("patient-existence-check", kNew)), "01|");
  EXPECT_EQ(rtrim(check("patient-existence-check", "111")), "01|");  // compared padded with blanks
  EXPECT_EQ(rtrim(check("patient-voucher-check", kOld)), "00|");
  EXPECT_EQ(rtrim(check("patient-voucher-check", kNew)), "08|");
}

TEST_F(PatientIdChange, TheRemittanceReleaseClearsTheHeadersItFinds) {
  Record env(rec::ARCHIVO_ENVIOS);
  env.initialize();
  env.set(rec::envios::NUMERO, 123);
  env.put(rec::envios::factura(1), "A000001");
  env.put(rec::envios::factura(3), "A000003");  // entry 2 is empty
  env.put(rec::envios::factura(4500), "A004500");
  env.put(rec::envios::factura(5), "A000005");  // no header
  write_records(kRemittances, rec::ARCHIVO_ENVIOS, {std::string(env.bytes())});
  std::vector<std::string> headers;
  for (const char* key : {"A000001", "A000003", "A004500"}) {
    Record h(rec::ARCHIVO_NUMERACION);
    h.initialize();
    h.put(rec::numeracion::LLAVE_NUM, key);
    h.set(rec::numeracion::ENVIO_NUM, 123);
    headers.emplace_back(h.bytes());
  }
  write_records(kHeaders, rec::ARCHIVO_NUMERACION, headers);
  expect_error_page(call("shipment-bill-update", datosh({kSession, kCompany, "", "124"})), "KQ-1", "01",
                    "shipment-bill-update");
  for (int round = 0; round < 2; ++round) {
    // Of a longer number the last six digits count.
    expect_error_page(call("shipment-bill-update", datosh({kSession, kCompany, "", "1000123"})), "00",
                      "Proceso terminado", "shipment-bill-update");
    for (const Record& h : records_in(kHeaders, rec::ARCHIVO_NUMERACION))
      EXPECT_EQ(h.str(rec::numeracion::ENVIO_NUM), "000000") << h.str(rec::numeracion::LLAVE_NUM);
    const Record after = records_in(kRemittances, rec::ARCHIVO_ENVIOS).at(0);
    EXPECT_EQ(after.str(rec::envios::factura(1)), " 000000");
    EXPECT_EQ(after.str(rec::envios::factura(3)), " 000000");
    EXPECT_EQ(after.str(rec::envios::factura(4500)), " 000000");
    EXPECT_EQ(after.str(rec::envios::factura(5)), "A000005");
  }
}

// Each entry released is committed, its header with the remittance record
// (two changes, and the instant between their commits one more): the release
// killed at its third entry leaves the first two released, and the same
// request posted again releases the others.
TEST(RemittanceReleaseKilled, TheEntriesReleasedBeforeTheKillStayAndTheRerunFinishes) {
  const KeptSteps k{
      "shipment-bill-update",
      CrashTool{.settings = {},
                .seed =
                    [] {
                      Record env(rec::ARCHIVO_ENVIOS);
                      env.initialize();
                      env.set(rec::envios::NUMERO, 123);
                      std::vector<std::string> headers;
                      for (int i = 1; i <= 4; ++i) {
                        const std::string key = "A00000" + std::to_string(i);
                        env.put(rec::envios::factura(i), key);
                        Record h(rec::ARCHIVO_NUMERACION);
                        h.initialize();
                        h.put(rec::numeracion::LLAVE_NUM, key);
                        h.set(rec::numeracion::ENVIO_NUM, 123);
                        headers.emplace_back(h.bytes());
                      }
                      write_records(kRemittances, rec::ARCHIVO_ENVIOS, {std::string(env.bytes())});
                      write_records(kHeaders, rec::ARCHIVO_NUMERACION, headers);
                    },
                .post =
                    [](Host& h) {
                      return h.post("shipment-bill-update", {{"datosh", datosh({kSession, kCompany, "", "123"})}});
                    },
                .stored =
                    [] {
                      return Stored{{"remittances", records_of(kRemittances, rec::ARCHIVO_ENVIOS)},
                                    {"headers", records_of(kHeaders, rec::ARCHIVO_NUMERACION)}};
                    }},
      [](const Stored& s) {
        size_t released = 0, emptied = 0;
        for (const std::string& raw : s.at("headers")) {
          Record h(rec::ARCHIVO_NUMERACION);
          h.assign(raw);
          released += h.num(rec::numeracion::ENVIO_NUM).is_zero();
        }
        Record env(rec::ARCHIVO_ENVIOS);
        env.assign(s.at("remittances").at(0));
        for (int i = 1; i <= 4; ++i) emptied += env.num(rec::envios::numero(i)).is_zero();
        EXPECT_EQ(released, emptied) << "an entry released in one record and not the other";
        return released;
      },
      4, 7, 2};
  expect_steps_kept(k);
}

// The journal open check, with the host's own settings: a journal that does
// not open is answered at once as the journal's error, whatever the reason
// (a request that waited for it would hold a worker and get no answer).
class JournalOpenCheck : public DemoTest {};

TEST_F(JournalOpenCheck, AJournalThatOpensAndOneThatNeverDoes) {
  write_records(demo::Writer::company("\\CONTROL\\KQ-ARCHMOV.DAT"), rec::MOVIMIENTO_DIARIO, {});
  for (const char* module : {"journal-open-check", "journal-open-check-old"}) {
    SCOPED_TRACE(module);
    Response ok = post(module, {{"datosh", datosh({kSession, kCompany, "", "\\EMPRESA\\CONTROL", "\\KQ-ARCHMOV.DAT"})}});
    EXPECT_EQ(rtrim(body_line(ok)), "00|");
    Response missing = post(module, {{"datosh", datosh({kSession, kCompany, "", "\\EMPRESA\\CONTROL", "\\KQ-NONE.DAT"})}});
    expect_error_page(missing, "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-NONE.DAT", "journal-open-check-old");
    // A piece that would leave the data root builds no name.
    Response outside = post(module, {{"datosh", datosh({kSession, kCompany, "", "\\..\\..\\", "KQ-ARCHMOV.DAT"})}});
    EXPECT_EQ(error_page(outside.body).statuscode, "35");
    // A folder that is no journal: the open answers its status, once.
    Response folder = post(module, {{"datosh", datosh({kSession, kCompany, "", "\\EMPRESA", "\\CONTROL"})}});
    ASSERT_EQ(folder.status, 200) << folder.error;
    EXPECT_NE(error_page(folder.body).statuscode.substr(0, 2), "00");
    EXPECT_EQ(error_page(folder.body).programa_id, "journal-open-check-old");
  }
}

}  // namespace
}  // namespace ips::test
