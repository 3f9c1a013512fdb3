// The two routines of the drug billing reports through their parameter
// blocks, on real files of a temp root: the justification lookup of a drug
// outside the benefit plan (patient-appointment-history-NP) and the
// consultation diagnosis of a patient's vouchers (consult-billing-batch-R4).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frame/endpoint.h"
#include "records/archivo-nopos.h"
#include "records/factura-servicios.h"
#include "routines/billing/patient-appointment-history-np-justification-lookup.h"
#include "routines/clinical-billing/consult-billing-batch-r4-consultation-diagnosis.h"
#include "tests/unit/consult_billing_util.h"
#include "tests/unit/record_files_util.h"

namespace ips {
namespace {

using test::put_records;
using namespace test::consult;
namespace np = rec::nopos;
namespace f = rec::factura_servicios;

const Endpoint kCaller{"drug-billing-routines-test", {}, frames::current(), nullptr};
const std::string kJustifications = kData + "KQ-NOPOS.S17";

Record justification(std::string_view patient, std::string_view folio, std::string_view date,
                     std::string_view diagnosis, std::string_view dose, std::string_view days) {
  Record r(rec::ARCHIVO_NOPOS);
  r.initialize();
  r.put(np::ID_PACIENTE, patient);
  r.put(np::FOLIO, folio);
  r.put(np::FECHA, date);
  r.put(np::RESTO_LLAVE, "X");
  r.put(np::DIAGNOSTICO, diagnosis);
  r.put(np::DOSIS_DIA, dose);
  r.put(np::DIAS, days);
  return r;
}

class DrugBillingRoutines : public ConsultBillingRoot {
 protected:
  void SetUp() override { open_root("drug-billing", {}); }

  routines::JustificationBlock lookup(std::string_view patient, std::string_view date) {
    routines::JustificationBlock b;
    b.set_server(kServer);
    b.set_directory(kDirectory);
    b.set_patient(patient);
    b.set_date(date);
    Request req(nullptr, kCaller);
    routines::PATIENT_APPOINTMENT_HISTORY_NP(req, b);
    return b;
  }
  routines::ConsultDiagnosisBlock diagnosis(std::string_view key) {
    auto b = voucher_block<routines::ConsultDiagnosisBlock>(key);
    std::memcpy(b.diagnosis, "PRE0", 4);  // the caller's preset
    Request req(nullptr, kCaller);
    routines::CONSULT_BILLING_BATCH_R4(req, b);
    return b;
  }
};

// The last record in key order dated on or before the reference date: the
// folio that sorts last wins over a later date of another folio; none gives
// blanks and zeros.
TEST_F(DrugBillingRoutines, JustificationOfThePatient) {
  const std::string p1 = "000000052111222", p2 = "0000000521112", p3 = "000000052111333";
  put_records(kJustifications, rec::ARCHIVO_NOPOS,
              {justification(p1, "AA000001", "20240320", "J189", "0125", "010"),
               justification(p1, "AA000002", "20240301", "K297", "0030", "005"),
               justification(p1, "AA000002", "20240310", "N390", "0015", "007"),
               justification(p1, "AA000003", "20240420", "Z000", "9999", "999"),  // after the date
               justification(p2, "AA000001", "20240301", "A000", "0001", "001"),  // a shorter key
               justification(p3, "AA000001", "20240501", "B000", "0002", "002")});
  struct Case {
    std::string patient, date, diagnosis;
    const char* dose;
    const char* days;
  };
  const Case cases[] = {
      {p1, "20240405", "N390", "0015", "007"},
      {p1, "20240310", "N390", "0015", "007"},  // on the reference date
      {p1, "20240305", "K297", "0030", "005"},
      {p1, "20240302", "K297", "0030", "005"},
      {p1, "20240228", "    ", "0000", "000"},  // every record is later
      {p1, "20240101", "    ", "0000", "000"},
      {p3, "20240405", "    ", "0000", "000"},
      {"000000099999999", "20240405", "    ", "0000", "000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.patient + " " + c.date);
    routines::JustificationBlock b = lookup(c.patient, c.date);
    EXPECT_EQ(b.return_code(), "00");
    EXPECT_EQ(b.found_diagnosis(), c.diagnosis);
    EXPECT_EQ(std::string(b.dose, 4), c.dose);
    EXPECT_EQ(std::string(b.days, 3), c.days);
  }
  EXPECT_EQ(lookup(p1, "20240405").daily_dose(), Decimal(15, 1));
}

// A missing justification file: its "35" and name, the results untouched.
TEST_F(DrugBillingRoutines, JustificationFileMissing) {
  routines::JustificationBlock b = lookup("000000052111222", "20240405");
  EXPECT_EQ(b.return_code(), "35");
  EXPECT_EQ(rtrim(b.file_message()), kJustifications);
  EXPECT_EQ(std::string(b.dose, 4), "    ");
}

Record visit(std::string_view key, std::string_view patient, std::string_view code, std::string_view diagnosis) {
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(f::LLAVE, key);
  v.put(f::ID_HISTORIA, patient);
  v.put(f::ART(1), code);
  v.put(f::TABLA_DIAG_ESTAD, diagnosis);
  return v;
}

// The first consultation of the patient in the patient key's order: class
// 1, 5 or 7, a first line of "89" and a diagnosis.
TEST_F(DrugBillingRoutines, ConsultationDiagnosis) {
  const std::string p = "000000052111222";
  vouchers({visit("010000001", p, "PO0000000000001AA", "A001"), visit("015000002", p, "890201", ""),
            visit("012000003", p, "890201", "A003"), visit("015000004", p, "903801", "A004"),
            visit("017000005", p, "890301", "K021"), visit("015000006", p, "890201", "Z000"),
            visit("015000009", "000000052111999", "890201", "B000")});
  struct Case {
    const char* key;
    const char* diagnosis;
  };
  const Case cases[] = {
      {"010000001", "K021"},  // the first that qualifies, not the voucher given
      {"015000006", "K021"},
      {"015000009", "B000"},  // the voucher given may be the one found
      {"015999999", "PRE0"},  // no such voucher
      {"012000003", "PRE0"},  // class 2 (and 3): nothing read
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    routines::ConsultDiagnosisBlock b = diagnosis(c.key);
    EXPECT_EQ(b.found_diagnosis(), c.diagnosis);
    EXPECT_EQ(b.return_code(), "00");
  }
}

// The failures name their file by the routine's texts; a class-2 voucher
// never opens a file.
TEST_F(DrugBillingRoutines, ConsultationDiagnosisFailures) {
  routines::ConsultDiagnosisBlock b = diagnosis("015000001");  // no voucher file
  EXPECT_EQ(b.return_code(), "35");
  EXPECT_EQ(rtrim(b.file_message()), "NOM-SALUD-consult-billing-batch-R4");
  ASSERT_TRUE(files::remove_file(kCompanyRoot + "KQ-ARCHUSU.DAT").ok());
  b = diagnosis("015000001");
  EXPECT_EQ(b.return_code(), "35");
  EXPECT_EQ(rtrim(b.file_message()), "NOM-USUAR-ECBL-LNK-consult-billing-batch-R4");
  b = diagnosis("013000001");
  EXPECT_EQ(b.return_code(), "00");
}

}  // namespace
}  // namespace ips
