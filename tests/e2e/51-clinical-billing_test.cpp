// The consultation and dental vouchers completed from the clinical and
// dental records over HTTP, on the demo root: the demo patient's folios,
// evolutions and gestation detail, the dental folio and evolutions; vouchers
// compared byte for byte with what the billing must make of them.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "vocabulary/fixed.h"
#include "records/evolucion-odontologia.h"
#include "records/factura-servicios.h"
#include "records/historia-odontologia.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {
namespace fs = rec::factura_servicios;

const std::string kVouchers = demo::Writer::company(rec::FACTURA_SERVICIOS.default_name);
const std::string kWebConfig = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";

Record stored_voucher(std::string_view key) {
  Record r(rec::FACTURA_SERVICIOS);
  r.clear();
  for (const std::string& v : records_of(kVouchers, rec::FACTURA_SERVICIOS))
    if (v.compare(0, 9, key) == 0) r.assign(v);
  return r;
}

class ClinicalBilling : public DemoTest {
 protected:
  static ErrorPage history(std::string_view key, std::optional<std::string> paso = "  ") {
    Fields fields{{"datosh", datosh({kSession, kCompany, "\\CONTROL\\", key})}};
    if (paso) fields.push_back({"paso", *paso});
    return error_page(post("history-consult-billing", fields).body);
  }
  static std::vector<std::string> dental(std::string_view key) {
    return lines_of(call("dental-consult-billing", datosh({kSession, kCompany, "\\CONTROL\\", key})).body);
  }
  // The demo's consultation voucher as the folio and the evolution of its
  // date complete it.
  static Record completed_consultation(Record v) {
    v.put(fs::HORA_ATEN_ESTAD, "1015");
    v.put(fs::MOTIVO_CONSUL_RIPS, "CONTROL PRENATAL");
    v.put(fs::GEST_RIESG, "S");
    v.put(fs::TABLA_DIAG_ESTAD, "O249J069");  // the evolution's first code over the folio's
    v.put(fs::CAUSA_ESTAD, "13");
    v.put(fs::ESTAD_SAL_ESTAD, "1");
    v.put(fs::TIP_DIAG_ESTAD, "2");
    v.put(fs::EMBAR_ESTAD, "1");
    v.put(fs::EDAD_GEST, "29");  // the evolution's gestational age over the detail's 28
    v.put(fs::PERSONAL_ELAB, "0");
    v.put(fs::OBSERV_RIPS, " ");
    v.put(fs::TRIAGE_ESTAD, "0");
    v.put(fs::FECHA_PARTO_FUR, "20240110");
    v.put(fs::TALLA, "158");
    v.put(fs::PESO, "0630");  // 63 kilograms with one decimal, the evolution's
    v.put(fs::TENS1, "118");
    v.put(fs::TENS2, "076");
    v.put(fs::FECHA_SAL_ESTAD, "20240410");
    v.put(fs::HORA_SALID_ESTAD, "1015");
    v.put(fs::SINTOM_RESPI, "N");
    v.put(fs::ORIG_RIPS, "EVO");
    return v;
  }
  static Record completed_dental(Record v) {
    v.put(fs::FECHA_ACCID_RIPS, "20240410");
    v.put(fs::HORA_ATEN_ESTAD, "0830");
    v.put(fs::MOTIVO_CONSUL_RIPS, "CONSULTA ODONTOLOGICA");
    v.put(fs::TABLA_DIAG_ESTAD, "K021K051");  // the folio's list
    v.put(fs::CAUSA_ESTAD, "13");
    v.put(fs::PERSONAL_ELAB, "3");
    v.put(fs::TIPO_PROC_ESTAD, "1");
    v.put(fs::FLUOROSIS, "2");
    v.put(fs::TIP_DIAG_ESTAD, "2");
    v.put(fs::ORIG_RIPS, "EV-OD");
    return v;
  }
};

TEST_F(ClinicalBilling, HistoryCompletesTheVoucherFromTheFolioAndTheEvolution) {
  Record before = stored_voucher("015000051");
  ErrorPage p = history("015000051");
  EXPECT_EQ(p.statuscode, "00");
  EXPECT_EQ(p.datosrecibidos, "1|1| |015000051|HISTORIA CARGADA|EVOLUCION CARGADA");
  EXPECT_EQ(p.programa_id, "history-consult-billing");
  EXPECT_EQ(stored_voucher("015000051").bytes(), completed_consultation(before).bytes());
}

TEST_F(ClinicalBilling, HistoryLeavesAloneWhatHasNoRecordOrIsKeptOut) {
  // No folio or evolution of the day; a procedure the catalogue keeps out.
  for (const char* key : {"015000052", "015000053"}) {
    Record before = stored_voucher(key);
    ErrorPage p = history(key);
    EXPECT_EQ(p.statuscode, "00");
    EXPECT_EQ(rtrim(p.datosrecibidos), " | | |" + std::string(key) + "|                |") << key;
    EXPECT_EQ(stored_voucher(key).bytes(), before.bytes()) << key;
  }
  // Classes 2 and 3: the bare separators, no file opened.
  remove_file(kVouchers);
  EXPECT_EQ(rtrim(history("013000001").datosrecibidos), " | | |         |                |");
  EXPECT_FALSE(files::file_exists(kVouchers));
}

TEST_F(ClinicalBilling, HistoryMissingVoucherIsQuietOnlyForStepOne) {
  ErrorPage quiet = history("015999999", "1 ");
  EXPECT_EQ(quiet.statuscode, "00");
  EXPECT_EQ(rtrim(quiet.datosrecibidos), " | | |015999999|                |");
  for (std::optional<std::string> paso : {std::optional<std::string>("  "), std::optional<std::string>("10"),
                                          std::optional<std::string>()}) {
    ErrorPage p = history("015999999", paso);
    EXPECT_EQ(p.statuscode, "KQ-1");
    EXPECT_EQ(p.datosrecibidos, "01");
    EXPECT_EQ(p.programa_id, "history-consult-billing");
  }
}

TEST_F(ClinicalBilling, HistoryFileErrorsAndTheMissingConfiguration) {
  remove_file(demo::Writer::data("PROG\\DATOS\\KQ-HCEVO24.S17"));
  Record before = stored_voucher("015000051");
  ErrorPage p = history("015000051");
  EXPECT_EQ(p.statuscode, "35");  // the status and two blanks
  EXPECT_EQ(p.datosrecibidos, "//DEMO/DATOS/PROG/DATOS/KQ-HCEVO24.S17");
  EXPECT_EQ(stored_voucher("015000051").bytes(), before.bytes());

  remove_file(kWebConfig);
  ErrorPage c = history("015000051");
  EXPECT_EQ(c.statuscode, "KQ-2");
  EXPECT_EQ(c.datosrecibidos, "Falta configurar usuarios");
  EXPECT_EQ(c.programa_id, "history-consult-billing");
  EXPECT_FALSE(files::file_exists(kWebConfig));  // never made
}

TEST_F(ClinicalBilling, DentalCompletesTheVoucherAndAnswersTheSameWhateverHappened) {
  Record before = stored_voucher("015000061");
  EXPECT_EQ(dental("015000061"), std::vector<std::string>{"\"PROCESO TERMINADO\""});
  EXPECT_EQ(stored_voucher("015000061").bytes(), completed_dental(before).bytes());
  // A promotion voucher whose folio and evolutions lack the billing flag,
  // and a voucher that does not exist.
  Record promotion = stored_voucher("017000062");
  EXPECT_EQ(dental("017000062"), std::vector<std::string>{"\"PROCESO TERMINADO\""});
  EXPECT_EQ(stored_voucher("017000062").bytes(), promotion.bytes());
  EXPECT_EQ(dental("015999999"), std::vector<std::string>{"\"PROCESO TERMINADO\""});
}

TEST_F(ClinicalBilling, DentalFileErrorsAndTheCreatedConfiguration) {
  remove_file(demo::Writer::data("PROG\\DATOS\\KQ-ODEVO.S17"));
  ErrorPage p = error_page(call("dental-consult-billing", datosh({kSession, kCompany, "", "015000061"})).body);
  EXPECT_EQ(p.statuscode, "35");  // the status and two blanks
  EXPECT_EQ(p.datosrecibidos, "//DEMO/DATOS/PROG/DATOS/KQ-ODEVO.S17");
  EXPECT_EQ(p.programa_id, "dental-consult-billing");

  remove_file(kWebConfig);
  ErrorPage c = error_page(call("dental-consult-billing", datosh({kSession, kCompany, "", "015000061"})).body);
  EXPECT_EQ(c.statuscode, "Vali");
  EXPECT_EQ(c.datosrecibidos, "Falta configurar usuarios");
  EXPECT_EQ(c.programa_id, "Kq");
  EXPECT_TRUE(files::file_exists(kWebConfig));  // made with its initialised record
}

// Both billings of one voucher at once: each reads it for update and
// rewrites it through the same handle, so the later one works on what the
// earlier one saved and neither's fields are lost.
TEST_F(ClinicalBilling, ConcurrentBillingsOfOneVoucherLoseNothing) {
  namespace ho = rec::historia_odontologia;
  namespace eo = rec::evolucion_odontologia;
  Record f(rec::HISTORIA_ODONTOLOGIA);
  f.initialize();
  f.put(ho::ID_PACIENTE, "52987654");
  f.put(ho::FOLIO, "OD000071");
  f.put(ho::DATE, "20240410");
  f.put(ho::TIME, "0800");
  put_record(demo::Writer::data("PROG\\DATOS\\KQ-HISOD.S17"), rec::HISTORIA_ODONTOLOGIA, f.bytes());
  Record ev(rec::EVOLUCION_ODONTOLOGIA);
  ev.initialize();
  ev.put(eo::ID_PACIENTE, "52987654");
  ev.put(eo::FOLIO, "OD000071");
  ev.put(eo::DATE, "20240410");
  ev.put(eo::TIME, "0845");
  ev.put(eo::DIAGNOSES, "K021");
  ev.set(eo::PROCEDURE_TYPE, 2);
  ev.put(eo::FLUOROSIS, "3");
  put_record(demo::Writer::data("PROG\\DATOS\\KQ-ODEVO.S17"), rec::EVOLUCION_ODONTOLOGIA, ev.bytes());
  const std::string original(stored_voucher("015000051").bytes());

  for (int round = 0; round < 4; ++round) {
    put_record(kVouchers, rec::FACTURA_SERVICIOS, original);
    std::thread a([] { history("015000051"); });
    std::thread b([] { dental("015000051"); });
    a.join();
    b.join();
    Record s = stored_voucher("015000051");
    EXPECT_EQ(s.str(fs::PESO), "0630") << round;           // the consultation billing's
    EXPECT_EQ(s.str(fs::FLUOROSIS), "3") << round;         // the dental billing's
    EXPECT_EQ(s.str(fs::TIPO_PROC_ESTAD), "2") << round;
    std::string table = s.str(fs::TABLA_DIAG_ESTAD);
    for (const char* code : {"O249", "J069", "K021"})
      EXPECT_NE(table.find(code), std::string::npos) << round << " " << table;
  }
}

}  // namespace
}  // namespace ips::test
