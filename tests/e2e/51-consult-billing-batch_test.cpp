// The consultation-billing batch over HTTP on the demo root: the demo's May
// 2024 vouchers of patient 79111222 go each to its routes (history billing
// or the batch's own road, dental billing, result interpretations) and are
// compared byte for byte with what those routes must make of them; the
// answers for an empty period, a routine's failure and the missing
// configuration.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "vocabulary/fixed.h"
#include "platform/files/record_file.h"
#include "records/factura-servicios.h"
#include "records/historia-clinica.h"
#include "records/historia-odontologia.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {
namespace fs = rec::factura_servicios;

const std::string kVouchers = demo::Writer::company(rec::FACTURA_SERVICIOS.default_name);
const std::string kWebConfig = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
const std::string kEvolutions = demo::Writer::data("PROG\\DATOS\\KQ-HCEVO24.S17");
const std::vector<std::string> kDone{"\"PROCESO TERMINADO\""};

std::map<std::string, Record> stored_vouchers() {
  std::map<std::string, Record> m;
  for (const std::string& v : records_of(kVouchers, rec::FACTURA_SERVICIOS)) {
    Record r(rec::FACTURA_SERVICIOS);
    r.assign(v);
    m.emplace(v.substr(0, 9), r);
  }
  return m;
}

// The names of the fields in which two vouchers differ.
std::string differences(const Record& a, const Record& b) {
  std::string out;
  for (const Field& x : rec::factura_servicios::fields())
    if (a.get(x) != b.get(x)) out += std::string(x.name) + "=[" + std::string(a.get(x)) + "] ";
  return out;
}

class ConsultBillingBatch : public DemoTest {
 protected:
  static Response batch(std::string_view from, std::string_view to, std::string_view sw = " ") {
    return call("consult-billing-batch", datosh({kSession, kCompany, "\\CONTROL\\", from, to, sw, "ABCD"}));
  }
  // A voucher as the history billing completes it from the day's folio
  // (diagnosis R51X at 08:00, no patient record: pregnancy status "9").
  static Record from_folio(Record v, bool own_road = false) {
    v.put(fs::HORA_ATEN_ESTAD, "0800");
    v.put(fs::MOTIVO_CONSUL_RIPS, "CEFALEA");
    v.put(fs::COD_DIAG_ESTAD(1), "R51X");
    v.put(fs::TIP_DIAG_ESTAD, "1");
    v.put(fs::ESTAD_SAL_ESTAD, "0");  // the folios' level 0 is above the blank
    v.put(fs::EMBAR_ESTAD, own_road ? " " : "9");
    v.put(fs::PERSONAL_ELAB, "0");
    v.put(fs::TRIAGE_ESTAD, "0");
    v.put(fs::FECHA_SAL_ESTAD, "20240515");
    v.put(fs::HORA_SALID_ESTAD, "0800");
    v.put(fs::ORIG_RIPS, "HC");
    return v;
  }
  // One history folio on 2024-05-20 (diagnosis J00 at 09:00), the day the
  // long batches bill.
  static void lay_folio_of_the_20th() {
    namespace h = rec::historia_clinica;
    Record f(rec::HISTORIA_CLINICA);
    f.initialize();
    f.put(h::ID_PACIENTE, "79111222");
    f.put(h::FOLIO, "HC100002");
    f.put(h::DATE, "20240520");
    f.put(h::TIME, "0900");
    f.put(h::DIAGNOSES, "J00 ");
    put_record(demo::Writer::data(rec::HISTORIA_CLINICA.default_name), rec::HISTORIA_CLINICA, f.bytes());
  }
};

TEST_F(ConsultBillingBatch, EveryRouteOfThePeriod) {
  std::map<std::string, Record> before = stored_vouchers();
  EXPECT_EQ(lines_of(batch("20240501", "20240531").body), kDone);
  std::map<std::string, Record> expected = before;
  expected.at("015100001") = from_folio(before.at("015100001"));
  expected.at("014100007") = from_folio(before.at("014100007"));
  expected.at("014100007").put(fs::VLR_INTERP(2), "5");
  expected.at("010100008") = from_folio(before.at("010100008"));
  expected.at("017100011") = from_folio(before.at("017100011"));
  expected.at("017100011").put(fs::VLR_INTERP(1), "3");
  expected.at("012100004").put(fs::VLR_INTERP(1), "3");
  // Dental (by specialty and by procedure; no dental record of the day),
  // pharmacy without "MO", pathology, the examinations on lines 30 and 31:
  // as they were.
  std::map<std::string, Record> after = stored_vouchers();
  ASSERT_EQ(after.size(), expected.size());
  for (auto& [key, v] : expected)
    EXPECT_EQ(after.at(key).bytes(), v.bytes()) << key << " " << differences(after.at(key), v);
}

TEST_F(ConsultBillingBatch, SwitchSChoosesTheBatchsOwnRoadExactly) {
  std::map<std::string, Record> before = stored_vouchers();
  EXPECT_EQ(lines_of(batch("20240515", "20240515", "S").body), kDone);
  Record own = from_folio(before.at("015100001"), true);
  Record after = stored_vouchers().at("015100001");
  EXPECT_EQ(after.bytes(), own.bytes()) << differences(after, own);
  // The dental routes do not depend on the switch.
  EXPECT_EQ(stored_vouchers().at("015100002").bytes(), before.at("015100002").bytes());

  put_record(kVouchers, rec::FACTURA_SERVICIOS, before.at("015100001").bytes());
  EXPECT_EQ(lines_of(batch("20240515", "20240515", "s").body), kDone);
  EXPECT_EQ(stored_vouchers().at("015100001").str(fs::EMBAR_ESTAD), "9");  // the main road's
}

TEST_F(ConsultBillingBatch, ExaminationLinesThirtyAndThirtyOne) {
  // Without the year's evolutions the interpretations fail: a voucher sent
  // to them ends the batch with their code and message.
  remove_file(kEvolutions);
  ErrorPage p = error_page(batch("20240502", "20240502").body);
  EXPECT_EQ(p.statuscode, "KQ-2");
  EXPECT_EQ(p.datosrecibidos, "35");
  EXPECT_EQ(rtrim(p.programa_id), "NOM-HCEVO");
  EXPECT_EQ(lines_of(batch("20240503", "20240503").body), kDone);  // line 31: not sent
}

TEST_F(ConsultBillingBatch, AConsultationRoutinesFailureEndsTheBatch) {
  std::map<std::string, Record> before = stored_vouchers();
  remove_file(kEvolutions);
  ErrorPage p = error_page(batch("20240515", "20240515").body);
  EXPECT_EQ(p.statuscode, "KQ-2");
  EXPECT_EQ(p.datosrecibidos, "35");
  EXPECT_EQ(p.programa_id, "history-consult-billing");
  p = error_page(batch("20240515", "20240515", "S").body);
  EXPECT_EQ(p.programa_id, "history-consult-billing-O");
  EXPECT_EQ(stored_vouchers().at("015100001").bytes(), before.at("015100001").bytes());
}

TEST_F(ConsultBillingBatch, EmptyPeriodsAndTheMissingConfiguration) {
  std::map<std::string, Record> before = stored_vouchers();
  ErrorPage none = error_page(batch("20990101", "20991231").body);
  EXPECT_EQ(none.statuscode, "KQ-1");
  EXPECT_EQ(none.datosrecibidos, "08");
  EXPECT_EQ(none.programa_id, "consult-billing-batch");
  // From after to: the first voucher read lies after the period.
  EXPECT_EQ(lines_of(batch("20240515", "20240514").body), kDone);
  EXPECT_EQ(stored_vouchers().at("015100001").bytes(), before.at("015100001").bytes());
  // The bounds are both in: the one day of the consultation.
  EXPECT_EQ(lines_of(batch("20240515", "20240515").body), kDone);
  EXPECT_EQ(stored_vouchers().at("015100001").str(fs::ORIG_RIPS), "HC   ");
  EXPECT_EQ(stored_vouchers().at("013100005").bytes(), before.at("013100005").bytes());

  remove_file(kWebConfig);
  ErrorPage c = error_page(batch("20240501", "20240531").body);
  EXPECT_EQ(c.statuscode, "KQ-2");
  EXPECT_EQ(c.datosrecibidos, "Falta configurar usuarios");
  EXPECT_EQ(c.programa_id, "consult-billing-batch");
  EXPECT_FALSE(files::file_exists(kWebConfig));
}

// A long batch commits its vouchers as it goes: the first one is seen
// completed, and another request saves a voucher, while the batch still runs.
TEST_F(ConsultBillingBatch, EachVoucherIsCommittedWhileTheBatchGoesOn) {
  lay_folio_of_the_20th();
  Record v = stored_vouchers().at("015100001");
  v.put(fs::FECHA, "20240520");
  v.put(fs::FECHA_ING_ESTAD, "20240520");
  {
    files::RecordFile file(rec::FACTURA_SERVICIOS.spec());
    ASSERT_TRUE(file.open(kVouchers, files::OpenMode::InputOutput).ok());
    for (int i = 1; i <= 400; ++i) {
      v.put(fs::LLAVE, "0152" + digits(i, 5));
      ASSERT_TRUE(file.write(v.data()).successful());
    }
    ASSERT_TRUE(file.close().ok());
  }
  auto first_completed = [] {
    Record r(rec::FACTURA_SERVICIOS);
    r.clear();
    r.put(fs::LLAVE, "015200001");
    files::RecordFile file(rec::FACTURA_SERVICIOS.spec());
    if (!file.open(kVouchers, files::OpenMode::Input).ok()) return false;
    bool done = file.read(r.data()).ok() && r.str(fs::ORIG_RIPS) == "HC   ";
    file.close();
    return done;
  };

  std::atomic<bool> batch_done{false};
  std::vector<std::string> answer;
  std::thread runner([&] {
    answer = lines_of(batch("20240520", "20240520").body);
    batch_done = true;
  });
  bool seen = false;
  while (!batch_done && !(seen = first_completed())) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ErrorPage other;
  bool other_first = false;
  if (seen) {
    other = error_page(post("history-consult-billing",
                            {{"datosh", datosh({kSession, kCompany, "\\CONTROL\\", "015000051"})}, {"paso", "  "}})
                           .body);
    other_first = !batch_done;
  }
  runner.join();
  EXPECT_TRUE(seen) << "the first voucher was not committed before the batch ended";
  EXPECT_TRUE(other_first) << "the other request's save waited for the batch";
  EXPECT_EQ(other.statuscode, "00");
  EXPECT_EQ(answer, kDone);
  EXPECT_EQ(stored_vouchers().at("015200400").str(fs::ORIG_RIPS), "HC   ");
}

// A routine's failure past the batch's last commit: the vouchers completed
// before it, committed or not yet, stay as a batch without the failure
// completes them; the failing one is left as it was.
TEST_F(ConsultBillingBatch, AFailureLeavesEveryVoucherBeforeItCompleted) {
  lay_folio_of_the_20th();
  const Record first = stored_vouchers().at("015100001");
  // The dental billing finds no dental records.
  remove_file(demo::Writer::data(rec::HISTORIA_ODONTOLOGIA.default_name));
  for (int count : {1, 15, 16, 17, 37}) {
    SCOPED_TRACE(count);
    Record v = first;
    v.put(fs::FECHA, "20240520");
    v.put(fs::FECHA_ING_ESTAD, "20240520");
    std::vector<std::string> laid;
    for (int i = 1; i <= count; ++i) {
      v.put(fs::LLAVE, "0152" + digits(i, 5));
      laid.emplace_back(v.bytes());
    }
    write_records(kVouchers, rec::FACTURA_SERVICIOS, laid);
    ASSERT_EQ(lines_of(batch("20240520", "20240521").body), kDone);
    const std::map<std::string, Record> completed = stored_vouchers();

    // Then a dental consultation, whose billing fails.
    v.put(fs::LLAVE, "015300001");
    v.put(fs::FECHA, "20240521");
    v.put(fs::ESPEC_ELAB, "250");
    laid.emplace_back(v.bytes());
    write_records(kVouchers, rec::FACTURA_SERVICIOS, laid);
    ErrorPage p = error_page(batch("20240520", "20240521").body);
    EXPECT_EQ(p.statuscode, "KQ-2");
    EXPECT_EQ(p.datosrecibidos, "35");
    EXPECT_EQ(p.programa_id, "dental-consult-billing");
    std::map<std::string, Record> after = stored_vouchers();
    ASSERT_EQ(after.size(), laid.size());
    for (const auto& [key, done] : completed) {
      EXPECT_NE(done.bytes(), laid[0]) << key;  // the batch completed it
      EXPECT_EQ(after.at(key).bytes(), done.bytes()) << key << " " << differences(after.at(key), done);
    }
    EXPECT_EQ(after.at("015300001").bytes(), laid.back());
  }
}

}  // namespace
}  // namespace ips::test
