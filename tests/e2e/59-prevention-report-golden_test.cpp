// prevention-report-build over HTTP on a whole company month: vouchers of
// the eight class files for seven patients (a pregnant woman's controls,
// laboratory, imaging, delivery and drugstore vouchers; a man's
// consultations; a girl's, a boy's and two newborns' vaccinations and
// screening; a young woman's family planning and HIV counselling), the
// births file, the clinical-history folios and their details, and the
// evolution notes of two years.  The work file's every row and variable is
// dumped and compared with the reviewed dump kept beside this test; the
// vouchers that the clinical records completed are read back.
//
// IPS_UPDATE_GOLDEN=1 writes the dump anew instead of comparing (review
// the difference before committing it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "records/archivo-nacimientos.h"
#include "tests/e2e/prevention_row_support.h"

namespace ips::test {
namespace {

using namespace prevention_rows;

const std::string kGolden = std::string(IPS_SOURCE_DIR) + "/tests/e2e/59-prevention-report-golden.txt";

// A birth whose mother's number is the child's moved one place right.
std::string birth(std::string key, std::string child, std::string date, std::string weight, std::string length) {
  return prevention_build::birth(key, "0" + child.substr(0, 14), date, weight, length);
}

// Every row: its key, then each variable by its member name.
std::string dump(const std::vector<Record>& rows) {
  std::string out;
  for (const Record& r : rows) {
    out += r.str(w::LLAVE) + " " + r.str(w::CONSENC) + " " + r.str(w::EDAD_ELAB_RESOL) + " " + r.str(w::EDAD_CORTE) + "\n";
    for (const Field& v : w::kVariables) out += "  " + std::string(v.name) + " " + r.str(v) + "\n";
  }
  return out;
}

class PreventionGolden : public PreventionResults {
 protected:
  void lay_clinical_records() {
    prevention_build::lay_folio(kAna, "20240312", "07", "118");
    // Notes of last year (not read: the voucher's year gives the reading)
    // and of the vouchers' year.
    auto note = [](std::string_view patient, std::string_view date, std::string_view result) {
      Record e(rec::EVOLUCION_HISTORIA);
      e.initialize();
      e.put(rec::evolucion_historia::ID_PACIENTE, patient);
      e.put(rec::evolucion_historia::FOLIO_PREFIX, "01");
      e.put(rec::evolucion_historia::FOLIO_NUMBER, "000001");
      e.put(rec::evolucion_historia::DATE, date);
      e.put(rec::evolucion_historia::KEY_SUFFIX, "0001");
      e.put(rec::evolucion_historia::TYPE, "4");
      e.put(rec::evolucion_historia::CYTOLOGY_RESULT, result);
      e.put(rec::evolucion_historia::SAMPLE_QUALITY, "1");
      return std::string(e.bytes());
    };
    write_records(kData + "KQ-HCEVO23.S17", rec::EVOLUCION_HISTORIA, {note(kAna, "20231120", "C")});
    write_records(kData + "KQ-HCEVO24.S17", rec::EVOLUCION_HISTORIA, {note(kAna, "20240313", "3")});
    write_records(kBirths, rec::ARCHIVO_NACIMIENTOS,
                  {birth("051000001", kNeo, "20240303", "3250", "49"), birth("051000002", kEva, "20240110", "2900", "47")});
  }
  static std::vector<Record> month() {
    const Change control = all({kPregnant, put(f::FINALID_ESTAD, "06")});
    return {
        // Drugstore: Teo's contraceptive, Ana's iron and folic acid.
        voucher_of("010000001", all({drug(1, "G03AC030101"), aged("A", "024")}), kTeo),
        voucher_of("010000002", all({drug(2, "B03AA070101"), drug(3, "B03BF014011"), on("20240304")})),
        // Ana's delivery (class 1) and Beto's outpatient consultations.
        voucher_of("011000001", all({line(1, "735000"), put(f::FECHA_SAL_ESTAD, "20240322"), on("20240320")})),
        voucher_of("014000001", all({line(1, "890208"), diagnosis(1, "F320"), put(f::SINTOM_RESPI, "S")}), kBeto),
        // Laboratory: Ana's blank haemoglobin and creatinine, her cytology
        // and screening; Beto's smear test and glycaemia; Max's samples.
        voucher_of("012000003", all({kPregnant, line(1, "902213"), line(2, "903825"), line(3, "898001"),
                                     line(4, "892901"), line(5, "906915", "    ", '2'), on("20240312")})),
        voucher_of("012000004", all({line(1, "901101", "    ", '5'), line(2, "903841"), line(3, "903426", "0058")}), kBeto),
        voucher_of("012000005", all({line(1, "901101", "    ", '1'), line(2, "903815"), line(3, "904904")}), kMax),
        // Imaging: Ana's mammography at 34.
        voucher_of("013000006", all({line(1, "876802", "    ", '1'), on("20240314")})),
        // Beto's emergency stay with tuberculosis.
        voucher_of("015000001", all({diagnosis(1, "A150"), put(f::TIP_DIAG_ESTAD, "2"), put(f::SINTOM_RESPI, "S")}), kBeto),
        // Hospitalisation: Max's respiratory symptoms.
        voucher_of("016000001", put(f::SINTOM_RESPI, "S"), kMax),
        // Prevention: Ana's prenatal controls, Teo's planning, counselling
        // and serology, Eva's and Luz's vaccinations, Neo's newborn care.
        voucher_of("017000001", control),
        voucher_of("017000002", all({control, line(1, "890301"), on("20240315"), put(f::NRO_CONT_PREN, "02")})),
        voucher_of("017000003", all({put(f::FINALID_ESTAD, "03"), put(f::PLANIFIC, "2"), aged("A", "024")}), kTeo),
        voucher_of("017000004", all({line(1, "990201"), diagnosis(1, "Z717"), aged("A", "024"), on("20240306")}), kTeo),
        voucher_of("017000005", all({line(1, "990302"), diagnosis(1, "Z114"), line(2, "906249", "    ", '1'),
                                     aged("A", "024"), on("20240309")}),
                   kTeo),
        voucher_of("017000006", all({line(1, "99351001"), line(2, "993102"), line(3, "99352201"), aged("M", "002"),
                                     put(f::FINALID_ESTAD, "04")}),
                   kEva),
        voucher_of("017000007", all({line(1, "99350401"), line(2, "993502"), line(3, "99730101"), aged("A", "005")}), kLuz),
        voucher_of("017000008", all({line(1, "993102"), line(2, "904904", "    ", '1'), diagnosis(1, "Z001"),
                                     aged("D", "002"), on("20240305")}),
                   kNeo),
    };
  }
};

TEST_F(PreventionGolden, AWholeMonthOfTheCompany) {
  lay_clinical_records();
  lay(month());
  const Response r = build();
  ASSERT_EQ(error_page(r.body).statuscode, "00") << r.body;
  const std::string got = dump(records_in(kWork, rec::ARCHIVO_RESOL4505));
  if (std::getenv("IPS_UPDATE_GOLDEN")) {
    std::ofstream(kGolden) << got;
    GTEST_SKIP() << "written " << kGolden;
  }
  std::ifstream in(kGolden);
  ASSERT_TRUE(in) << kGolden;
  std::stringstream want;
  want << in.rdbuf();
  EXPECT_EQ(got, want.str());

  // The laboratory voucher as the clinical records completed it.
  for (const Record& v : records_in(voucher_file('2'), rec::FACTURA_SERVICIOS)) {
    if (v.str(f::LLAVE) != "012000003") continue;
    EXPECT_EQ(v.str(f::VLR_RESUL(1)) + "|" + v.str(f::VLR_RESUL(2)) + "|" + v.str(f::VLR_INTERP(3)), "0118|0007|3");
  }
}

}  // namespace
}  // namespace ips::test
