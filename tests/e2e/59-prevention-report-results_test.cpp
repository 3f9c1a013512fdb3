// prevention-report-build over HTTP: the later variables of the patient's
// row as one or more vouchers leave them: supplements, consultation dates,
// condoms and HIV counselling, mental-health care, the serology tests, the
// screening and laboratory dates, the smear test and the hypothyroidism
// treatment; and the cytology and laboratory results that the clinical
// records complete (the voucher rewritten in its file, the row built from
// the build's own copy).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/prevention_row_support.h"

namespace ips::test {
namespace {

using namespace prevention_rows;

// Purpose, professional, diagnoses, codes and age decide these seven dates, and one voucher can
// touch several of them.
TEST_F(PreventionResults, ConsultationDates) {
  // visual acuity | ophthalmology | nutrition | psychology | growth | youth | adult
  const auto dates = [](const std::vector<Record>& v) {
    // The helper lays the vouchers, builds, and joins the row's values with bars in the order of
    // this list, so the expected strings read column by column.
    return fields(v, {w::FECHA_VALORA_AGUD_VISUAL, w::FECHA_CONSUL_OFTAMLMO, w::FECHA_CONSUL_NUTRI,
                      w::FECHA_CONSUL_PSICOL, w::FECHA_1ER_CONSU_CRECI, w::FECHA_1ER_CONSU_JOVEN,
                      w::FECHA_1ER_CONSU_ADULT});
  };
  // Zeros mean that no voucher gave the date, and 18450101 that the date does not apply to the
  // patient. 20240305 is the date of a voucher that on() has not changed.
  const std::string none = "00000000", na = "18450101", d = "20240305";
  // The bar goes in once out holds something, so the first part must not be empty; every part used
  // here has eight digits.
  auto row = [](std::initializer_list<std::string> parts) {
    std::string out;
    for (const std::string& p : parts) out += (out.empty() ? "" : "|") + p;
    return out;
  };
  // H547 counts even as the tenth diagnosis, but with professional 1 and not with 2. Purpose 04
  // fills growth at two months, unless the code is 890301, which leaves zeros. At 12 years growth
  // reads 18450101, whereas the unknown unit X gives no age to exclude the patient, so the same
  // purpose fills the date. In the last case the voucher of 10 March replaces the date of 20
  // March, because the later voucher wins here and not the later date.
  const std::vector<Case> cases = {
      {"an adult's first consultation of purpose 07", {voucher_of("047000001", put(f::FINALID_ESTAD, "07"))},
       row({none, none, none, none, na, na, d})},
      {"purpose 08", {voucher_of("047000001", put(f::FINALID_ESTAD, "08"))}, row({d, none, none, none, na, na, none})},
      {"950601 and more on line 2", {voucher_of("047000001", line(2, "95060101"))},
       row({d, none, none, none, na, na, none})},
      {"a specialist with H547 as diagnosis 10", {voucher_of("047000001", all({put(f::PERSONAL_ELAB, "1"), diagnosis(10, "H547")}))},
       row({none, d, none, none, na, na, none})},
      {"H547 of another professional", {voucher_of("047000001", all({put(f::PERSONAL_ELAB, "2"), diagnosis(10, "H547")}))},
       row({none, none, none, none, na, na, none})},
      {"a nutritionist and a psychologist",
       {voucher_of("047000001", put(f::PERSONAL_ELAB, "8")), voucher_of("047000002", all({put(f::PERSONAL_ELAB, "7"), on("20240306")}))},
       row({none, none, d, "20240306", na, na, none})},
      {"growth of a child of two months, purpose 04",
       {voucher_of("047000001", all({aged("M", "002"), put(f::FINALID_ESTAD, "04")}), kEva)},
       row({none, none, none, none, d, na, na})},
      {"a patient of 12 at the service", {voucher_of("047000001", all({aged("A", "012"), put(f::FINALID_ESTAD, "04")}))},
       row({none, none, none, none, na, na, none})},
      {"890301 leaves growth alone", {voucher_of("047000001", all({aged("M", "002"), line(1, "890301"), put(f::FINALID_ESTAD, "04")}), kEva)},
       row({none, none, none, none, none, na, na})},
      {"a young woman's purpose 05", {voucher_of("047000001", put(f::FINALID_ESTAD, "05"), kTeo)},
       row({none, none, none, none, na, d, na})},
      {"an unknown unit at the service counts no age",
       {voucher_of("047000001", all({aged("X", "030"), put(f::FINALID_ESTAD, "04")}))},
       row({none, none, none, none, d, na, none})},
      {"the last voucher's date, without comparison",
       {voucher_of("047000001", all({put(f::FINALID_ESTAD, "08"), on("20240320")})),
        voucher_of("047000002", all({put(f::FINALID_ESTAD, "08"), on("20240310")}))},
       row({"20240310", none, none, none, na, na, none})},
  };
  // EXPECT and not ASSERT, so a case that differs is named and the following ones still run.
  for (const Case& c : cases) EXPECT_EQ(dates(c.vouchers), c.expected) << c.what;
}

TEST_F(PreventionResults, ChildSupplementsCondomsAndCounselling) {
  const auto supplies = [](const std::vector<Record>& v) {
    // The columns are iron for a child, vitamin A for a child, condoms, and counselling before and
    // after the HIV test.
    return fields(v, {w::SUMIN_SULFA_FERR_NINO, w::SUMIN_VITA_A_NINO, w::PRESER_ENTR_VIH, w::FECHA_TEST_VIH_PRE,
                      w::FECHA_TEST_VIH_POS});
  };
  const Change twelve = put(f::CANT(4), "00000000001200");
  const std::vector<Case> cases = {
      {"vitamin A to a child", {voucher_of("040000001", all({aged("M", "002"), drug(2, "A11CA010101")}), kEva)},
       "00|01|000|00000000|00000000"},
      {"iron on line 11", {voucher_of("040000001", all({aged("M", "002"), drug(11, "B03AA070101")}), kEva)},
       "00|00|000|00000000|00000000"},
      {"iron to a patient of 11", {voucher_of("040000001", all({aged("A", "011"), drug(3, "B03AA070101")}))},
       "00|00|000|00000000|00000000"},
      {"a child at 10 keeps it at 11",
       {voucher_of("040000001", all({aged("A", "010"), drug(1, "A11CA010101")})),
        voucher_of("047000002", aged("A", "011"))},
       "00|01|000|00000000|00000000"},
      {"the digits of the first condom line",
       {voucher_of("040000001", all({drug(4, "PRES0002"), twelve, drug(5, "M0704"), put(f::CANT(5), "00000000000300")}))},
       "00|00|012|00000000|00000000"},
      {"counselling before the test", {voucher_of("047000001", all({line(1, "990201"), diagnosis(1, "Z717")}))},
       "00|00|000|20240305|00000000"},
      {"Z717 as second diagnosis", {voucher_of("047000001", all({line(1, "990201"), diagnosis(2, "Z717")}))},
       "00|00|000|00000000|00000000"},
      {"990204 counts before the test elsewhere", {voucher_of("047000001", all({line(1, "990204"), diagnosis(1, "Z717")}))},
       "00|00|000|20240305|00000000"},
      {"after the test on the same day: not later",
       {voucher_of("047000001", all({line(1, "990201"), diagnosis(1, "Z717")})),
        voucher_of("047000002", all({line(1, "990302"), diagnosis(1, "Z114")})),
        voucher_of("047000003", all({line(1, "990302"), diagnosis(1, "Z114"), on("20240310")}))},
       "00|00|000|20240305|20240310"},
      {"each counselling date filled once",
       {voucher_of("047000001", all({line(1, "990201"), diagnosis(1, "Z717")})),
        voucher_of("047000002", all({line(1, "990302"), diagnosis(1, "Z114"), on("20240310")})),
        voucher_of("047000003", all({line(1, "990201"), line(2, "990302"), diagnosis(1, "Z717"), on("20240320")}))},
       "00|00|000|20240305|20240310"},
      {"after the test without one before", {voucher_of("047000001", all({line(3, "89030801"), diagnosis(1, "Z114")}))},
       "00|00|000|00000000|20240305"},
      {"a code with more characters", {voucher_of("047000001", all({line(1, "99020101X"), diagnosis(1, "Z717")}))},
       "00|00|000|00000000|00000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(supplies(c.vouchers), c.expected) << c.what;
}

TEST_F(PreventionResults, MentalHealthAndSerology) {
  const auto tests = [](const std::vector<Record>& v) {
    // The mental-health mark comes first, then a date and a result each for the hepatitis B
    // antigen, syphilis and HIV.
    return fields(v, {w::ATEN_ENF_MENTAL, w::FECHA_ANTIG_HEPB_GEST, w::RESUL_ANTIG_HEPB_GEST, w::FECHA_SEROL_SIFIL,
                      w::RESUL_SEROL_SIFIL, w::FECHA_EXAM_VIH, w::RESUL_EXAM_VIH});
  };
  // The mental-health mark needs a consultation and an F diagnosis, first or second, and the N
  // mark rules it out. The row does not copy the line's result: '3' of the antigen becomes 02, and
  // '5' of the syphilis test becomes 00 although its date is kept. Hepatitis codes match by their
  // prefix, so 90631701 counts, while the HIV code has to be whole and 90624901 does not. In the
  // last case the date stays at 10 March, the later one, but the result is that of the last
  // voucher, 01.
  const std::vector<Case> cases = {
      {"a mental illness without its mark (21) seen in a consultation",
       {voucher_of("047000001", all({line(1, "890208"), diagnosis(1, "F320")}))},
       "01|00000000|00|00000000|00|00000000|00"},
      {"the consultation on line 3, F as second diagnosis",
       {voucher_of("047000001", all({line(3, "89030801"), diagnosis(1, "Z000"), diagnosis(2, "F412")}))},
       "01|00000000|00|00000000|00|00000000|00"},
      {"no F diagnosis", {voucher_of("047000001", all({line(1, "890208"), diagnosis(1, "Z000")}))},
       "00|00000000|00|00000000|00|00000000|00"},
      {"mental illness marked N (07)",
       {voucher_of("047000001", all({put(f::ENFER_MENTAL, "N"), line(1, "890208"), diagnosis(1, "F320")}))},
       "00|00000000|00|00000000|00|00000000|00"},
      {"01 stays over a later voucher without the consultation",
       {voucher_of("047000001", all({line(1, "890208"), diagnosis(1, "F320")})), voucher_of("047000002")},
       "01|00000000|00|00000000|00|00000000|00"},
      {"hepatitis B antigen of a pregnant woman, by its prefix",
       {voucher_of("047000001", all({kPregnant, line(2, "90631701", "    ", '3')}))},
       "00|20240305|02|00000000|00|00000000|00"},
      {"hepatitis B antigen of a woman not pregnant", {voucher_of("047000001", line(2, "906317", "    ", '3'))},
       "00|00000000|00|00000000|00|00000000|00"},
      {"two syphilis lines: the first", {voucher_of("047000001", all({line(2, "906915", "    ", '2'), line(3, "906039", "    ", '1')}))},
       "00|00000000|00|20240305|02|00000000|00"},
      {"906916-01 whole, result 5", {voucher_of("047000001", line(1, "906916-01", "    ", '5'))},
       "00|00000000|00|20240305|00|00000000|00"},
      {"the HIV code with more characters", {voucher_of("047000001", line(1, "90624901", "    ", '1'))},
       "00|00000000|00|00000000|00|00000000|00"},
      {"an earlier HIV test: the later date, the last result",
       {voucher_of("047000001", all({line(1, "906249", "    ", '2'), on("20240310")})),
        voucher_of("047000002", all({line(1, "906249", "    ", '1'), on("20240302")}))},
       "00|00000000|00|00000000|00|20240310|01"},
  };
  for (const Case& c : cases) EXPECT_EQ(tests(c.vouchers), c.expected) << c.what;
}

TEST_F(PreventionResults, ScreeningDatesByGroup) {
  // tamiz | citol | colposcopy | cervical biopsy (date, result) | mammography (date, result) | breast biopsy
  const auto screening = [](const std::vector<Record>& v) {
    // Biopsy and mammography results have three digits, so an interpretation of '2' on the line
    // reads 002 and '7' reads 007.
    return fields(v, {w::TAMIZ_CANCER_CUELLO_UT, w::FECHA_CITOL, w::FECHA_COLPOSCOD, w::FECHA_BIOP_CERV,
                      w::RESULT_BIOP_CERV, w::FECHA_MAMOGRAF, w::RESUL_MAMOGRAF, w::FECHA_BIOP_SENO});
  };
  // Code 702201 fills colposcopy and cervical biopsy together, but a later voucher without it sets
  // the colposcopy back to 18450101 and leaves the biopsy date alone. Mammography and breast
  // biopsy start at 35: at 34 the line is ignored and the date stays 18450101, while at 35 without
  // a line it reads zeros. A voucher at 35 also replaces the 18450101 that an earlier one left.
  // With 9 years at the service and 34 at the period's end, the screening line still fills the
  // cytology date, but the cervical biopsy does not apply.
  const std::vector<Case> cases = {
      {"a man", {voucher_of("047000001", {}, kBeto)}, "00|18450101|18450101|18450101|000|18450101|000|18450101"},
      {"a woman of 34 without lines", {voucher_of("047000001")}, "00|00000000|18450101|00000000|000|18450101|000|18450101"},
      {"a colposcopy, also a cervical biopsy line",
       {voucher_of("047000001", line(2, "702201", "    ", '2'))},
       "00|00000000|20240305|20240305|002|18450101|000|18450101"},
      {"a later voucher without colposcopy",
       {voucher_of("047000001", line(2, "702201")), voucher_of("047000002", on("20240310"))},
       "00|00000000|18450101|20240305|000|18450101|000|18450101"},
      {"a screening line into the cytology date", {voucher_of("047000001", line(1, "892901"))},
       "00|20240305|18450101|00000000|000|18450101|000|18450101"},
      {"a mammography at 35", {voucher_of("047000001", all({aged("A", "035"), line(4, "876802", "    ", '7')}))},
       "00|00000000|18450101|00000000|000|20240305|007|00000000"},
      {"a mammography at 34", {voucher_of("047000001", all({aged("A", "034"), line(4, "876802", "    ", '7')}))},
       "00|00000000|18450101|00000000|000|18450101|000|18450101"},
      {"a breast biopsy at 35 over the earlier 18450101",
       {voucher_of("047000001"), voucher_of("047000002", all({aged("A", "035"), line(1, "851101"), on("20240310")}))},
       "00|00000000|18450101|00000000|000|18450101|000|20240310"},
      {"a girl of two months", {voucher_of("047000001", aged("M", "002"), kEva)},
       "00|18450101|18450101|18450101|000|18450101|000|18450101"},
      {"a breast biopsy at 34", {voucher_of("047000001", all({aged("A", "034"), line(1, "851101")}))},
       "00|00000000|18450101|00000000|000|18450101|000|18450101"},
      {"9 at the service and 34 at the period's end", {voucher_of("047000001", all({aged("A", "009"), line(1, "892901")}))},
       "00|20240305|18450101|18450101|000|18450101|000|18450101"},
      {"a colposcopy on line 11", {voucher_of("047000001", line(11, "702201"))},
       "00|00000000|18450101|00000000|000|18450101|000|18450101"},
  };
  for (const Case& c : cases) EXPECT_EQ(screening(c.vouchers), c.expected) << c.what;
}

TEST_F(PreventionResults, LaboratoryDatesAndValues) {
  // haemoglobin (date, value) | glycaemia | creatinine (date, value) | glycated (date, value) | microalbumin | HDL
  const auto laboratory = [](const std::vector<Record>& v) {
    // Haemoglobin, creatinine and glycated haemoglobin have a date and a value; glycaemia,
    // microalbumin and HDL have a date alone.
    return fields(v, {w::FECHA_HEMOGLO, w::RESUL_HEMOGLO, w::FECHA_TOMA_GLICEM, w::FECHA_CREATININA,
                      w::RESUL_CREATININA, w::FECHA_HEMOGLOB_GLIC, w::RESUL_HEMOGLOB_GLIC, w::FECHA_TOMA_MICROALBUM,
                      w::FECHA_TOMA_HDL});
  };
  // Haemoglobin counts for a pregnant woman and for a girl of 14, but not at 9 or at 15, and then
  // its date stays at zeros and not at 18450101. The other dates do read 18450101 for the patient
  // of 9. With two glycated haemoglobins the row mixes both vouchers: the date of the first, 20
  // March, because it is later, and the value of the second, 0061, because it was read last.
  // Glycaemia needs the whole code, so 903841A gives nothing.
  const std::vector<Case> cases = {
      {"no lines", {voucher_of("047000001")}, "00000000|0000|00000000|00000000|0000|00000000|0000|00000000|00000000"},
      {"no lines of a patient of 9", {voucher_of("047000001", aged("A", "009"))},
       "00000000|0000|18450101|18450101|0000|18450101|0000|18450101|18450101"},
      {"a pregnant woman's haemoglobin with its value",
       {voucher_of("047000001", all({kPregnant, line(3, "902209", "0121")}))},
       "20240305|0121|00000000|00000000|0000|00000000|0000|00000000|00000000"},
      {"haemoglobin of a woman not pregnant", {voucher_of("047000001", line(3, "902209", "0121"))},
       "00000000|0000|00000000|00000000|0000|00000000|0000|00000000|00000000"},
      {"a girl of 14's haemoglobin", {voucher_of("047000001", all({aged("A", "014"), line(1, "902213", "0110")}))},
       "20240305|0110|00000000|00000000|0000|00000000|0000|00000000|00000000"},
      {"a girl of 15's haemoglobin", {voucher_of("047000001", all({aged("A", "015"), line(1, "902213", "0110")}))},
       "00000000|0000|00000000|00000000|0000|00000000|0000|00000000|00000000"},
      {"a girl of 9's haemoglobin", {voucher_of("047000001", all({aged("A", "009"), line(1, "902213", "0110")}))},
       "00000000|0000|18450101|18450101|0000|18450101|0000|18450101|18450101"},
      {"the samples of an adult",
       {voucher_of("047000001", all({line(1, "903841"), line(2, "903825", "0009"), line(3, "903427", "0065"),
                                     line(4, "903029"), line(5, "903815")}))},
       "00000000|0000|20240305|20240305|0009|20240305|0065|20240305|20240305"},
      {"the later date kept, the last value",
       {voucher_of("047000001", all({line(1, "903426", "0070"), on("20240320")})),
        voucher_of("047000002", all({line(1, "903426", "0061"), on("20240310")}))},
       "00000000|0000|00000000|00000000|0000|20240320|0061|00000000|00000000"},
      {"a glycaemia code with more characters", {voucher_of("047000001", line(1, "903841A"))},
       "00000000|0000|00000000|00000000|0000|00000000|0000|00000000|00000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(laboratory(c.vouchers), c.expected) << c.what;
}

TEST_F(PreventionResults, SmearTestAndTreatment) {
  const auto smear = [](const std::vector<Record>& v) {
    // The date and result of the smear test, then the mark of the hypothyroidism treatment.
    return fields(v, {w::FECHA_BACILOSCO, w::RESUL_BACILOSCO, w::TRATAM_HIPOTIRO});
  };
  const std::vector<Case> cases = {
      {"a smear test and a thyroid test", {voucher_of("042000001", all({line(2, "901101", "    ", '5'), line(3, "904904")}))},
       "20240305|04|01"},
      {"the first voucher's smear test stays",
       {voucher_of("042000001", line(2, "901101", "    ", '5')),
        voucher_of("042000002", all({line(2, "901101", "    ", '1'), on("20240320")}))},
       "20240305|04|00"},
      {"a thyroid test on line 11", {voucher_of("047000001", line(11, "904902"))}, "00000000|00|00"},
  };
  for (const Case& c : cases) EXPECT_EQ(smear(c.vouchers), c.expected) << c.what;
}

// A blank haemoglobin or creatinine value is asked of the folios, a line
// that has one is copied; the cytology reading of a line comes from the
// evolution notes.  The vouchers are rewritten in their files; the row is
// built from the build's copy.
TEST_F(PreventionResults, ResultsCompletedFromTheClinicalRecords) {
  // The folio gives both values: 08 is the creatinine, which comes back as 0008, and 125 the
  // haemoglobin, which comes back as 0125.
  prevention_build::lay_folio(kAna, "20240305", "08", "125");
  Record note(rec::EVOLUCION_HISTORIA);
  note.initialize();
  note.put(e::ID_PACIENTE, kAna);
  note.put(e::FOLIO_PREFIX, "01");
  note.put(e::FOLIO_NUMBER, "000001");
  // The note is one day later than the voucher of 5 March and still gives its reading.
  note.put(e::DATE, "20240306");
  note.put(e::KEY_SUFFIX, "0001");
  note.put(e::TYPE, "4");
  note.put(e::CYTOLOGY_RESULT, "B");
  note.put(e::SAMPLE_QUALITY, "2");
  // The 24 in the file name is the year of the notes, which has to agree with the voucher's year
  // for the reading to be found.
  write_records(kData + "KQ-HCEVO24.S17", rec::EVOLUCION_HISTORIA, {std::string(note.bytes())});

  const Record blank = voucher_of("047000001", all({kPregnant, line(2, "902209"), line(3, "903825"), line(4, "898001")}));
  // The row holds the cytology recoded, B as 011 and quality 2 as 002; the voucher below keeps the
  // letter and the digit of the note.
  EXPECT_EQ(fields({blank}, {w::RESUL_HEMOGLO, w::RESUL_CREATININA, w::FECHA_CITOL, w::RESUL_CITOL, w::CALID_MUEST_CITOL}),
            "0125|0008|20240305|011|002");
  // Read after the build above, which rewrote the voucher. It is the one voucher laid, of class 7,
  // hence the file and index 0; at() throws if the file came back empty.
  const Record stored = records_in(voucher_file('7'), rec::FACTURA_SERVICIOS).at(0);
  EXPECT_EQ(stored.str(f::VLR_RESUL(2)) + "|" + stored.str(f::VLR_RESUL(3)), "0125|0008");
  EXPECT_EQ(stored.str(f::VLR_INTERP(4)) + "|" + stored.str(f::CALID_MUEST), "B|2");

  // Values on the lines: no call, the line's own value.
  EXPECT_EQ(fields({voucher_of("047000001", all({kPregnant, line(2, "902209", "0099"), line(3, "903825", "0012")}))},
                   {w::RESUL_HEMOGLO, w::RESUL_CREATININA}),
            "0099|0012");
  // The folios give creatinine to a "903825" line only.
  EXPECT_EQ(fields({voucher_of("047000001", line(3, "903895"))}, {w::FECHA_CREATININA, w::RESUL_CREATININA}),
            "20240305|0000");

  // A routine that fails ends the build with its status and name.
  remove_file(kData + "KQ-HCDETA-1.S17");
  // The blank voucher is laid again because the stored one has been replaced since; with values on
  // its lines the missing file would not be asked for.
  lay({blank});
  const ErrorPage page = error_page(build().body);
  ASSERT_TRUE(page.parsed);
  // The page has the routine's failure in two layers: the status KQ-2, and in the data the file
  // status 35 followed by the file's name. The program named is the routine and not
  // prevention-report-build.
  EXPECT_EQ(page.statuscode, "KQ-2");
  EXPECT_EQ(page.datosrecibidos.substr(0, 5), "35 - ") << page.datosrecibidos;
  EXPECT_NE(page.datosrecibidos.find("KQ-HCDETA-1.S17"), std::string::npos) << page.datosrecibidos;
  EXPECT_EQ(page.programa_id, "consult-billing-batch-L");
}

// The installation of client D: its "990204" is counselling after the test,
// and its glycaemia lines count on purpose 6 only.
class PreventionResultsClientD : public PreventionResults {
 public:
  // Starts the build with this installation's setting; the function hides the base's, so the suite
  // runs with the setting from its first test on.
  static void SetUpTestSuite() { start_build({{"r4505-breastfeeding-date-client", "900123456"}}); }
};

TEST_F(PreventionResultsClientD, TheRecodedCounsellingAndPurposeSix) {
  // In the standard installation the same voucher fills the date before the test. Here it fills
  // the one after it, with no date before it being required.
  EXPECT_EQ(fields({voucher_of("047000001", all({line(1, "990204"), diagnosis(1, "Z717")}))},
                   {w::FECHA_TEST_VIH_PRE, w::FECHA_TEST_VIH_POS}),
            "00000000|20240305");
  // The same glycaemia line twice: with purpose 07 the date stays at zeros, with 06 it is filled.
  // Elsewhere the line counts without a purpose being set.
  EXPECT_EQ(fields({voucher_of("047000001", all({line(1, "903841"), put(f::FINALID_ESTAD, "07")}))},
                   {w::FECHA_TOMA_GLICEM}),
            "00000000");
  EXPECT_EQ(fields({voucher_of("047000001", all({line(1, "903841"), put(f::FINALID_ESTAD, "06")}))},
                   {w::FECHA_TOMA_GLICEM}),
            "20240305");
}

// The installation of clients A and B: their consultations of growth and
// development, youth and adults.
class PreventionResultsClientsAB : public PreventionResults {
 public:
  static void SetUpTestSuite() {
    // Both settings are on in one build, so the cases of client A and those of client B run
    // against the same installation.
    start_build({{"r4505-client-a", "900123456"}, {"r4505-client-b", "900123456"}});
  }
};

TEST_F(PreventionResultsClientsAB, TheirConsultationCodes) {
  const auto growth_youth_adult = [](const std::vector<Record>& v) {
    // Growth, youth and adult, the last three of the consultation dates tested above.
    return fields(v, {w::FECHA_1ER_CONSU_CRECI, w::FECHA_1ER_CONSU_JOVEN, w::FECHA_1ER_CONSU_ADULT});
  };
  // Eva's growth stays at zeros and not at 18450101: at two months the date applies to her, but
  // 890205 does not count as that consultation. The other two cases fill one date each, youth for
  // Teo with purpose 05 and adult for Ana with purpose 07, and the adult date that does not apply
  // to Teo reads 18450101.
  const std::vector<Case> cases = {
      {"890205 leaves growth alone at client B",
       {voucher_of("047000001", all({aged("M", "002"), line(1, "890205"), put(f::FINALID_ESTAD, "04")}), kEva)},
       "00000000|18450101|18450101"},
      {"890305 for youth at client A", {voucher_of("047000001", all({line(1, "890305"), put(f::FINALID_ESTAD, "05")}), kTeo)},
       "00000000|20240305|18450101"},
      {"890301 for adults at client A", {voucher_of("047000001", all({line(1, "890301"), put(f::FINALID_ESTAD, "07")}))},
       "00000000|18450101|20240305"},
  };
  for (const Case& c : cases) EXPECT_EQ(growth_youth_adult(c.vouchers), c.expected) << c.what;
}

// The prevention-only installation takes the pregnancy from the drugstore
// voucher's diagnoses, so its supplements of pregnancy count.
class PreventionResultsPreventionOnly : public PreventionResults {
 public:
  // With this setting the diagnosis on a drugstore voucher is enough to mark the pregnancy, so the
  // test below needs no voucher of another class.
  static void SetUpTestSuite() { start_build({{"r4505-pyp-only-client", "900123456"}}); }
};

TEST_F(PreventionResultsPreventionOnly, SupplementsOfPregnancy) {
  const auto pregnancy = [](const std::vector<Record>& v) {
    // The pregnancy mark comes first because the two supplements, iron and calcium, depend on it.
    return fields(v, {w::GESTACION, w::SUMIN_SULFA_FERR_GEST, w::SUMIN_CARBO_CALC_GEST});
  };
  EXPECT_EQ(pregnancy({voucher_of("040000001", all({diagnosis(1, "Z340"), drug(3, "B03AA070101"), drug(4, "A12AA040101")}))}),
            "01|01|01");
  // The pregnancy still reads 01, so the zero for iron comes from the line number and not from the
  // diagnosis.
  EXPECT_EQ(pregnancy({voucher_of("040000001", all({diagnosis(1, "Z340"), drug(11, "B03AA070101")}))}), "01|00|00")
      << "line 11";
  EXPECT_EQ(pregnancy({voucher_of("040000001", all({diagnosis(1, "Z340"), drug(1, "B03BF014011")}))}), "01|00|00")
      << "a supplement of neither list";
  // The iron of the first case without its diagnosis: no pregnancy, and so no supplement either.
  EXPECT_EQ(pregnancy({voucher_of("040000001", drug(3, "B03AA070101"))}), "00|00|00") << "not pregnant";
}

}  // namespace
}  // namespace ips::test
