// The laboratory result records of a voucher over HTTP on the demo root:
// their opening from the voucher's lines (lab-result-create) and their
// correction, move and deletion (lab-result-modify).
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "records/archivo-usunet.h"
#include "records/factura-servicios.h"
#include "records/resultados-lab.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {
namespace f = rec::factura_servicios;
namespace r = rec::resultados_lab;

const std::string kResults = demo::Writer::company(rec::RESULTADOS_LAB.default_name);
// The third character of a voucher key picks the file the voucher is read from: 012000777 is
// stored in KQ-FACSA-2 and 014000001 in KQ-FACSA-4. A key with nothing in that place, such as ""
// or "01", goes to KQ-FACSA-0.
const std::string kClass2 = demo::Writer::company("\\CONTROL\\KQ-FACSA-2.DAT");
const std::string kClass4 = demo::Writer::company("\\CONTROL\\KQ-FACSA-4.DAT");
const std::string kVoucher = "012000777";

// The laboratory voucher: its lines' codes by line number.
Record voucher(std::string_view key, std::initializer_list<std::pair<int, std::string_view>> lines) {
  // Line numbers start at 1, as in ART(1), and a line not named in the list keeps the value
  // initialize() gave it. The header values put here are the ones opened() copies, so both helpers
  // must stay in step.
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(f::LLAVE, key);
  v.put(f::FACTURA, "A000321");
  v.put(f::NIT, "0800130907");
  v.put(f::ID_HISTORIA, "52000111");
  v.put(f::FECHA_ING_ESTAD, "20240411");
  v.put(f::EDAD_ELAB, "A034");
  for (const auto& [n, code] : lines) v.put(f::ART(n), code);
  return v;
}

// A result record as lab-result-create writes it for `voucher`.
std::string opened(const Record& v, std::string_view procedure) {
  Record x(rec::RESULTADOS_LAB);
  x.initialize();
  // The key is 22 bytes: 9 of voucher, 12 of procedure code padded or cut by fit, and a closing
  // "1". Two codes that agree in their first 12 characters therefore share one record.
  x.put(r::LLAVE, std::string(v.get(f::LLAVE)) + fit(procedure, 12) + "1");
  x.put(r::FECHA, v.get(f::FECHA_ING_ESTAD));
  x.put(r::FACTURA, v.get(f::FACTURA));
  x.put(r::ID_PACIENTE, v.get(f::ID_HISTORIA));
  x.put(r::NIT, v.get(f::NIT));
  x.put(r::EDAD, v.get(f::EDAD_ELAB));
  x.put(r::ESTADO, "0");
  return std::string(x.bytes());
}

// A result record already worked on: results entered, letters elsewhere.
std::string worked(std::string_view voucher_key, std::string_view procedure, char interpreted) {
  Record x(rec::RESULTADOS_LAB);
  // Filling the record with running letters leaves no byte at its blank or zero default. A handler
  // that resets a field it should keep then changes a byte, and the whole-record comparison fails.
  for (size_t i = 0; i < x.size(); ++i) x.data()[i] = static_cast<char>('a' + i % 26);
  x.put(r::LLAVE, std::string(voucher_key) + fit(procedure, 12) + "1");
  x.put(r::FECHA, "20230101");
  x.put(r::FACTURA, "Z999999");
  // 'S' here marks the result as interpreted and a blank as not yet interpreted. The modify tests
  // get opposite outcomes from the two values.
  x.put(r::REGISTRO_ESCRITO, std::string(1, interpreted));
  x.put(r::componente(1), "HEMOGLOBIN");
  return std::string(x.bytes());
}

// Cuts records to their 22-byte keys, so a wrong set or order of records fails with a short
// message before the full 32500-byte comparison.
std::vector<std::string> keys_of(const std::vector<std::string>& records) {
  std::vector<std::string> k;
  for (const std::string& x : records) k.push_back(x.substr(0, 22));
  return k;
}

class LabResults : public DemoTest {
 protected:
  // The base set-up has to run first because it prepares the demo root. The result file is then
  // written empty, so it exists and a create does not meet a missing-file error unless a test
  // removes it.
  void SetUp() override {
    DemoTest::SetUp();
    write_records(kResults, rec::RESULTADOS_LAB, {});
  }
  static Response create(std::string_view key) {
    return call("lab-result-create", datosh({kSession, kCompany, "\\CONTROL\\", key}));
  }
  // The three values after the key are positional: the code the record has now, the code it should
  // move to, and the flag. With "S" the record is moved or refreshed, with another flag it is
  // deleted.
  static Response modify(std::string_view key, std::string_view current, std::string_view moved,
                         std::string_view flag) {
    return call("lab-result-modify", datosh({kSession, kCompany, "\\CONTROL\\", key, current, moved, flag}));
  }
  // Records come back in key order, not in the order they were written, so expected lists must be
  // sorted by code as text: 895001 before 9012345, and 9012345 before 913.
  static std::vector<std::string> results() { return records_of(kResults, rec::RESULTADOS_LAB); }
};

TEST_F(LabResults, CreateOpensARecordForEachTriggerLineOfTheFirstThirty) {
  Record v = voucher(kVoucher, {{1, "9012345"},           // group 90: whatever follows
                                {2, "913"},               // group 91
                                {3, "88121001"},          // whole codes
                                {4, "88121002"},
                                {5, "894102"},
                                {6, "8812100"},           // not a trigger
                                {7, "894102X"},
                                {8, "881210"},
                                {9, "9012345     99"},    // the same first 12 as line 1: one record
                                {30, "895001"},
                                {31, "9099"}});           // past line 30: never looked at
  write_records(kClass2, rec::FACTURA_SERVICIOS, {std::string(v.bytes())});
  expect_error_page(create(kVoucher), "00", "Procesio Terminado", "lab-result-create");
  const std::vector<std::string> want = {opened(v, "88121001"), opened(v, "88121002"), opened(v, "894102"),
                                         opened(v, "895001"),   opened(v, "9012345"),  opened(v, "913")};
  const std::vector<std::string> got = results();
  EXPECT_EQ(keys_of(got), keys_of(want));
  EXPECT_EQ(got, want);
  // The created record: digits zero, the area and the result block blank.
  ASSERT_FALSE(got.empty());
  // The 65 bytes after the key are date 8, invoice 7, patient 15, zeros 21, NIT 10 and age 4. The
  // next check starts at 22 + 65 = 87 and runs 33 bytes, to 120, where the blank block begins.
  EXPECT_EQ(got[0].substr(22, 65), "20240411A000321" + fit("52000111", 15) + std::string(21, '0') + "0800130907A034");
  EXPECT_EQ(got[0].substr(87, 33), "0    000000000000    000000000000");
  EXPECT_EQ(got[0].substr(120), std::string(32500 - 120, ' '));
  // A second run finds every record and writes nothing.
  expect_error_page(create(kVoucher), "00", "Procesio Terminado", "lab-result-create");
  EXPECT_EQ(results(), want);
}

TEST_F(LabResults, CreateLeavesARecordOnFileAsItIs) {
  Record v = voucher(kVoucher, {{1, "9012345"}, {2, "895001"}});
  write_records(kClass2, rec::FACTURA_SERVICIOS, {std::string(v.bytes())});
  // The stored record carries invoice Z999999 and filler letters, unlike anything create would
  // write for this voucher. Finding it unchanged proves that an existing key is skipped while the
  // other line, 895001, is still opened.
  const std::string interpreted = worked(kVoucher, "9012345", 'S');
  write_records(kResults, rec::RESULTADOS_LAB, {interpreted});
  expect_error_page(create(kVoucher), "00", "Procesio Terminado", "lab-result-create");
  EXPECT_EQ(results(), (std::vector<std::string>{opened(v, "895001"), interpreted}));
}

TEST_F(LabResults, CreateWithoutTriggerOrVoucherAndTheFiles) {
  // 870001 is no trigger code, so the answer is the normal "done" page with nothing written. A
  // voucher without laboratory lines is not an error, while the absent voucher 014000002 below is.
  write_records(kClass4, rec::FACTURA_SERVICIOS, {std::string(voucher("014000001", {{1, "870001"}}).bytes())});
  expect_error_page(create("014000001"), "00", "Procesio Terminado", "lab-result-create");
  EXPECT_TRUE(results().empty());
  expect_error_page(create("014000002"), "KQ-1", "01", "lab-result-create");
  // A request without the key reads a blank key from the class-0 file.
  expect_error_page(create(""), "KQ-1", "01", "lab-result-create");
  // The blank key was asked for once with this file present, giving "not found", and is now asked
  // for again without it. The pair keeps a missing voucher (KQ-1) apart from a missing file (35).
  remove_file(demo::Writer::company("\\CONTROL\\KQ-FACSA-0.DAT"));
  expect_error_page(create(""), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACSA-0.DAT", "lab-result-create");
  remove_file(kResults);
  // The bare code 90 is enough to trigger, so there is a record to write when the result file is
  // missing. The last check makes sure the failed create did not leave a new file behind.
  write_records(kClass2, rec::FACTURA_SERVICIOS, {std::string(voucher(kVoucher, {{1, "90"}}).bytes())});
  expect_error_page(create(kVoucher), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-RESLAB.DAT", "lab-result-create");
  EXPECT_FALSE(files::file_exists(kResults));
}

// Many creates of one voucher at once: every one answers done and each
// record stands once.
TEST_F(LabResults, ConcurrentCreatesOfOneVoucher) {
  Record v = voucher(kVoucher, {{1, "9012345"}, {2, "913"}, {3, "895001"}});
  write_records(kClass2, rec::FACTURA_SERVICIOS, {std::string(v.bytes())});
  for (int round = 0; round < 4; ++round) {
    // Emptying the file in each round brings back the state where no record exists, so the eight
    // clients compete for the first write again instead of finding the records of the round
    // before.
    write_records(kResults, rec::RESULTADOS_LAB, {});
    std::vector<std::thread> clients;
    // The vector has its full size before a thread starts, and each thread writes only the element
    // of its own index, captured by value. No lock is needed, and the pages are read after the
    // joins.
    std::vector<ErrorPage> pages(8);
    for (size_t c = 0; c < pages.size(); ++c)
      clients.emplace_back([&, c] { pages[c] = error_page(create(kVoucher).body); });
    for (std::thread& th : clients) th.join();
    for (const ErrorPage& p : pages) EXPECT_EQ(p.statuscode, "00") << p.datosrecibidos;
    EXPECT_EQ(results(), (std::vector<std::string>{opened(v, "895001"), opened(v, "9012345"), opened(v, "913")}));
  }
}

// ---- lab-result-modify ----

class LabModify : public LabResults {
 protected:
  void SetUp() override {
    LabResults::SetUp();
    // This voucher has no lines on purpose: lab-result-modify takes the procedure code from the
    // request, so what it writes cannot have come from a voucher line.
    v_ = voucher(kVoucher, {});
    write_records(kClass2, rec::FACTURA_SERVICIOS, {std::string(v_.bytes())});
  }
  // Kept as a member so that tests can build the expected record with opened(v_, code) from the
  // same voucher that is on file.
  Record v_{rec::FACTURA_SERVICIOS};
};

// The record goes under 902210, the current code, even with flag "S" and 902211 as the target.
// With nothing on file there is nothing to move, and the flag makes no difference.
TEST_F(LabModify, AMissingRecordIsWrittenUnderTheCurrentCode) {
  for (const char* flag : {"S", " "}) {
    SCOPED_TRACE(flag);
    write_records(kResults, rec::RESULTADOS_LAB, {});
    expect_error_page(modify(kVoucher, "902210", "902211", flag), "00", "Proceso Terminado", "lab-result-modify");
    EXPECT_EQ(results(), std::vector<std::string>{opened(v_, "902210")});
  }
}

TEST_F(LabModify, DeleteMoveAndRefreshOfARecordNotInterpreted) {
  // The blank mark makes this record free to delete or move. With 'S' in that place the same
  // requests would change just a few voucher fields, as a later test shows.
  const std::string old = worked(kVoucher, "902210", ' ');
  // Deleted without the re-key flag "S".
  for (const char* flag : {" ", "N", "s"}) {
    SCOPED_TRACE(flag);
    write_records(kResults, rec::RESULTADOS_LAB, {old});
    expect_error_page(modify(kVoucher, "902210", "902211", flag), "00", "Proceso Terminado", "lab-result-modify");
    EXPECT_TRUE(results().empty());
  }
  // Moved: every field of the old record, the new key and the voucher's data.
  Record moved(rec::RESULTADOS_LAB);
  // Starting from the old bytes keeps HEMOGLOBIN and the filler letters in the expected record.
  // The puts that follow are the full list of fields a move may change.
  moved.assign(old);
  moved.put(r::LLAVE, std::string(kVoucher) + fit("902211", 12) + "1");
  moved.put(r::FECHA, "20240411");
  moved.put(r::FACTURA, "A000321");
  moved.put(r::ID_PACIENTE, "52000111");
  moved.put(r::NIT, "0800130907");
  moved.put(r::EDAD, "A034");
  moved.put(r::ESTADO, "0");
  moved.put(r::REGISTRO_ESCRITO, " ");
  write_records(kResults, rec::RESULTADOS_LAB, {old});
  expect_error_page(modify(kVoucher, "902210", "902211", "S"), "00", "Proceso Terminado", "lab-result-modify");
  EXPECT_EQ(results(), std::vector<std::string>{std::string(moved.bytes())});
  // The same code: refreshed in place.
  moved.put(r::CUP, fit("902210", 12));
  write_records(kResults, rec::RESULTADOS_LAB, {old});
  expect_error_page(modify(kVoucher, "902210", "902210", "S"), "00", "Proceso Terminado", "lab-result-modify");
  EXPECT_EQ(results(), std::vector<std::string>{std::string(moved.bytes())});
}

TEST_F(LabModify, AMoveOntoATakenCodeChangesNeither) {
  // Both codes are on file before the move. Comparing both records afterwards shows that the
  // refusal comes before any write: the source is not deleted and the target is not overwritten.
  const std::vector<std::string> both = {worked(kVoucher, "902210", ' '), worked(kVoucher, "902211", ' ')};
  write_records(kResults, rec::RESULTADOS_LAB, both);
  expect_error_page(modify(kVoucher, "902210", "902211", "S"), "KQ-1", "Laboratorio ya existe !",
                    "lab-result-modify");
  EXPECT_EQ(results(), both);
}

// The KQ-1 page here does not mean that nothing was written. Invoice, patient, NIT and age take
// the voucher's values, while the key, the date 20230101 and the results stay as they were.
TEST_F(LabModify, InterpretedOnlyFollowsTheVoucherAndOtherFamiliesStay) {
  const std::string interpreted = worked(kVoucher, "902210", 'S');
  write_records(kResults, rec::RESULTADOS_LAB, {interpreted});
  expect_error_page(modify(kVoucher, "902210", "902211", "S"), "KQ-1",
                    "Solo se modifico cuenta, id y nit, laboratorio ya fue interpretado !", "lab-result-modify");
  Record want(rec::RESULTADOS_LAB);
  want.assign(interpreted);
  want.put(r::FACTURA, "A000321");
  want.put(r::ID_PACIENTE, "52000111");
  want.put(r::NIT, "0800130907");
  want.put(r::EDAD, "A034");
  EXPECT_EQ(results(), std::vector<std::string>{std::string(want.bytes())});
  // A procedure outside the families: left alone, done.
  const std::string other = worked(kVoucher, "932210", ' ');
  write_records(kResults, rec::RESULTADOS_LAB, {other});
  expect_error_page(modify(kVoucher, "932210", "", " "), "00", "Proceso Terminado", "lab-result-modify");
  EXPECT_EQ(results(), std::vector<std::string>{other});
}

TEST_F(LabModify, VoucherMissingAndTheFiles) {
  write_records(kResults, rec::RESULTADOS_LAB, {worked(kVoucher, "902210", ' ')});
  const std::vector<std::string> before = results();
  // 012000778 differs from the stored voucher in its last digit, so it is looked for in the same
  // KQ-FACSA-2 file and is simply not there. The record of 012000777 must not be touched.
  expect_error_page(modify("012000778", "902210", "", " "), "KQ-1", "No se encontro comprobante",
                    "lab-result-modify");
  remove_file(demo::Writer::company("\\CONTROL\\KQ-FACSA-0.DAT"));
  expect_error_page(modify("01", "902210", "", " "), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACSA-0.DAT",
                    "lab-result-modify");
  EXPECT_EQ(results(), before);
  // The user file goes last because this request names a valid voucher and an existing record,
  // which leaves the missing user file as the one cause of the error.
  remove_file(std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT");
  expect_error_page(modify(kVoucher, "902210", "", " "), "35", "ARCHIVO-USUNET", "lab-result-modify");
}

}  // namespace
}  // namespace ips::test
