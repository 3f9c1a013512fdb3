// The records of one patient in every file that the patient identifier
// change and the patient merge move, for the tests of both: a fixture laid
// afresh, the whole of those files read back, a file kept busy by another
// writer so that the host's next write to it fails, and the chain of a
// patient's vouchers saved through the voucher save with their laboratory
// results, read back by the readers of a patient.
#pragma once

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files/record_file.h"
#include "records/archivo-camas-hosp.h"
#include "records/archivo-citas.h"
#include "records/archivo-furips.h"
#include "records/archivo-glosas.h"
#include "records/archivo-pacientes.h"
#include "records/factura-servicios.h"
#include "records/resultados-lab.h"
#include "tests/e2e/at_once_support.h"
#include "tests/e2e/demo_support.h"
#include "tests/e2e/raw_record_support.h"
#include "tests/e2e/store_picture_support.h"
#include "tests/e2e/store_support.h"
#include "vouchers/voucher_file.h"

namespace ips::test::patient_moves {

using MovedFile = StoredFile;  // its Windows name and layout

// The voucher file of the path table and the class file of class `digit`.
inline const std::string kSingleVouchers = demo::Writer::company("\\CONTROL\\KQ-FACSA.DAT");
// The other files the moves reach: results, patients and the bed census.
inline const std::string kResults = demo::Writer::company("\\CONTROL\\KQ-RESLAB.DAT");
inline const std::string kPatients = demo::Writer::company("\\CONTROL\\KQ-PACIE.DAT");
inline const std::string kBeds = demo::Writer::data("PROG\\DATOS\\KQ-CAMAS.S17");
inline std::string class_file(char digit) { return demo::Writer::company(voucher_class_relative(digit)); }

// Every voucher file the moves walk: the path table's, then the class files.
inline std::vector<std::string> voucher_files() {
  std::vector<std::string> out{kSingleVouchers};
  for (char d = '0'; d <= '7'; ++d) out.push_back(class_file(d));
  return out;
}

// The files of the moves, the appointments those of the agenda file `slot`
// ("15": KQ-AGEND15.S19); after the seven files of the steps, the eight
// voucher class files.
inline std::vector<MovedFile> moved_files(std::string_view slot) {
  std::vector<MovedFile> files{
      {kSingleVouchers, &rec::FACTURA_SERVICIOS},
      {demo::Writer::company("\\CONTROL\\KQ-RESLAB.DAT"), &rec::RESULTADOS_LAB},
      {demo::Writer::company("\\CONTROL\\KQ-PACIE.DAT"), &rec::ARCHIVO_PACIENTES},
      {demo::Writer::company("\\CONTROL\\KQ-AR-GLOSA.DAT"), &rec::ARCHIVO_GLOSAS},
      {demo::Writer::data("PROG\\DATOS\\KQ-AGEND" + std::string(slot) + ".S19"), &rec::ARCHIVO_CITAS},
      {demo::Writer::company("\\CONTROL\\KQ-FURIP.DAT"), &rec::ARCHIVO_FURIPS},
      {demo::Writer::data("PROG\\DATOS\\KQ-CAMAS.S17"), &rec::ARCHIVO_CAMAS_HOSP}};
  for (char d = '0'; d <= '7'; ++d) files.push_back({class_file(d), &rec::FACTURA_SERVICIOS});
  return files;
}

// The vouchers of a patient by their voucher file: the odd ones in the path
// table's file, the even ones in the class file of their class.
inline std::map<std::string, std::vector<std::string>> by_voucher_file(const std::vector<std::string>& vouchers) {
  std::map<std::string, std::vector<std::string>> out;
  for (const std::string& f : voucher_files()) out[f];
  for (size_t i = 0; i < vouchers.size(); ++i)
    out[i % 2 == 0 ? kSingleVouchers : class_file(voucher_class_digit(vouchers[i]))].push_back(vouchers[i]);
  return out;
}

// The class of voucher `i` of a fixture: every third of the laboratory class
// `lab`, the others of the classes "0", "1", "3" to "7" in turn, so that
// every class file holds some.
inline char fixture_class(int i, char lab) { return i % 3 == 0 ? lab : "0134567"[i % 7]; }

// Lays `vouchers` vouchers of `origin` (every third of the laboratory class
// `lab`, with two results; the others of the other classes, fixture_class),
// half of them in the path table's voucher file and half in their class
// files, one voucher and one result of another patient, the records of
// both patients, three glosas, ten appointments, two claims and two beds of
// the origin, and one of each of another patient.
inline void lay(std::string_view origin, std::string_view destination, char lab, std::string_view slot,
                int vouchers) {
  namespace fs = rec::factura_servicios;
  namespace rl = rec::resultados_lab;
  const std::string o(origin), other = "000000000000333";
  const std::vector<MovedFile> files = moved_files(slot);
  std::vector<std::string> v, r;
  for (int i = 1; i <= vouchers; ++i) {
    std::string number = std::to_string(100000 + i);
    const std::string key = std::string("01") + fixture_class(i, lab) + number;
    v.push_back(raw(rec::FACTURA_SERVICIOS, {{fs::LLAVE, key}, {fs::ID_HISTORIA, o}, {fs::DETALLE, "VOUCHER " + key}}));
    if (i % 3 == 0)
      for (const char* rest : {"890201000001", "890201000002"})
        r.push_back(raw(rec::RESULTADOS_LAB, {{rl::LLAVE, key + rest}, {rl::ID_PACIENTE, o}}));
  }
  const std::string foreign = std::string("01") + lab + "900001";
  v.push_back(raw(rec::FACTURA_SERVICIOS, {{fs::LLAVE, foreign}, {fs::ID_HISTORIA, other}}));
  r.push_back(raw(rec::RESULTADOS_LAB, {{rl::LLAVE, foreign + "890201000001"}, {rl::ID_PACIENTE, other}}));
  for (const auto& [name, records] : by_voucher_file(v)) write_records(name, rec::FACTURA_SERVICIOS, records);
  write_records(files[1].name, rec::RESULTADOS_LAB, r);
  auto patient = [](std::string_view id) {
    return raw(rec::ARCHIVO_PACIENTES, {{rec::pacientes::COD, std::string(id)}, {rec::pacientes::NOMBRE, "PATIENT"}});
  };
  write_records(files[2].name, rec::ARCHIVO_PACIENTES, {patient(origin), patient(destination), patient(other)});
  std::vector<std::string> g;
  for (const char* n : {"0000000001", "0000000002", "0000000003"})
    g.push_back(raw(rec::ARCHIVO_GLOSAS, {{rec::glosas::LLAVE, n}, {rec::glosas::CTA, std::string("A00") + (n + 6)},
                                          {rec::glosas::PACIENTE, o}}));
  g.push_back(raw(rec::ARCHIVO_GLOSAS, {{rec::glosas::LLAVE, "0000000009"}, {rec::glosas::CTA, "A000009"},
                                        {rec::glosas::PACIENTE, other}}));
  write_records(files[3].name, rec::ARCHIVO_GLOSAS, g);
  std::vector<std::string> c;
  for (int day = 10; day < 20; ++day)
    c.push_back(raw(rec::ARCHIVO_CITAS, {{rec::citas::LLAVE, "202404" + std::to_string(day) + "0000000777" + o +
                                                                 "A890201      01"}}));
  c.push_back(raw(rec::ARCHIVO_CITAS, {{rec::citas::LLAVE, "202404100000000777" + other + "A890201      01"}}));
  write_records(files[4].name, rec::ARCHIVO_CITAS, c);
  write_records(files[5].name, rec::ARCHIVO_FURIPS,
                {raw(rec::ARCHIVO_FURIPS, {{rec::furips::LLAVE_FUR, "A000100"}, {rec::furips::ID_PAC_FUR, o}}),
                 raw(rec::ARCHIVO_FURIPS, {{rec::furips::LLAVE_FUR, "A000101"}, {rec::furips::ID_PAC_FUR, o}}),
                 raw(rec::ARCHIVO_FURIPS, {{rec::furips::LLAVE_FUR, "A000102"}, {rec::furips::ID_PAC_FUR, other}})});
  write_records(files[6].name, rec::ARCHIVO_CAMAS_HOSP,
                {raw(rec::ARCHIVO_CAMAS_HOSP, {{rec::camas_hosp::CODIGO, "0101"}, {rec::camas_hosp::PACIENTE, o}}),
                 raw(rec::ARCHIVO_CAMAS_HOSP, {{rec::camas_hosp::CODIGO, "0102"}, {rec::camas_hosp::PACIENTE, o}}),
                 raw(rec::ARCHIVO_CAMAS_HOSP, {{rec::camas_hosp::CODIGO, "0103"}, {rec::camas_hosp::PACIENTE, other}})});
}

// Lays what lay lays for `first`, and for `second` records of its own in
// every moved file as well (vouchers and results, three glosas, ten
// appointments on other days, two claims, two beds), none of whose keys the
// other's records would take when they move: a fixture for changes between
// the two in both directions.
inline void lay_both(std::string_view first, std::string_view second, char lab, std::string_view slot,
                     int vouchers) {
  namespace fs = rec::factura_servicios;
  namespace rl = rec::resultados_lab;
  lay(first, second, lab, slot, vouchers);
  const std::string s(second);
  std::vector<std::string> v, r;
  for (int i = 1; i <= vouchers; ++i) {
    const std::string key = std::string("01") + fixture_class(i, lab) + std::to_string(200000 + i);
    v.push_back(raw(rec::FACTURA_SERVICIOS, {{fs::LLAVE, key}, {fs::ID_HISTORIA, s}, {fs::DETALLE, "VOUCHER " + key}}));
    if (i % 3 == 0) r.push_back(raw(rec::RESULTADOS_LAB, {{rl::LLAVE, key + "890201000001"}, {rl::ID_PACIENTE, s}}));
  }
  std::vector<std::string> g;
  for (const char* n : {"0000000004", "0000000005", "0000000006"})
    g.push_back(raw(rec::ARCHIVO_GLOSAS, {{rec::glosas::LLAVE, n}, {rec::glosas::CTA, std::string("A00") + (n + 6)},
                                          {rec::glosas::PACIENTE, s}}));
  std::vector<std::string> c;
  for (int day = 20; day < 30; ++day)
    c.push_back(raw(rec::ARCHIVO_CITAS, {{rec::citas::LLAVE, "202404" + std::to_string(day) + "0000000777" + s +
                                                                 "A890201      01"}}));
  const std::vector<MovedFile> files = moved_files(slot);
  auto add = [](const MovedFile& f, std::vector<std::string> more) {
    std::vector<std::string> all = records_of(f.name, *f.layout);
    append(all, std::move(more));
    write_records(f.name, *f.layout, all);
  };
  for (auto& [name, records] : by_voucher_file(v)) add({name, &rec::FACTURA_SERVICIOS}, records);
  add(files[1], r);
  add(files[3], g);
  add(files[4], c);
  add(files[5], {raw(rec::ARCHIVO_FURIPS, {{rec::furips::LLAVE_FUR, "A000103"}, {rec::furips::ID_PAC_FUR, s}}),
                 raw(rec::ARCHIVO_FURIPS, {{rec::furips::LLAVE_FUR, "A000104"}, {rec::furips::ID_PAC_FUR, s}})});
  add(files[6], {raw(rec::ARCHIVO_CAMAS_HOSP, {{rec::camas_hosp::CODIGO, "0104"}, {rec::camas_hosp::PACIENTE, s}}),
                 raw(rec::ARCHIVO_CAMAS_HOSP, {{rec::camas_hosp::CODIGO, "0105"}, {rec::camas_hosp::PACIENTE, s}})});
}

// Every record of the moved files, by file.
using Snapshot = StorePicture;
inline Snapshot snapshot(std::string_view slot) { return picture_of(moved_files(slot)); }

// Where two snapshots differ, shortly ("" when they are equal).
inline std::string differences(const Snapshot& now, const Snapshot& expected) {
  return picture_differences(now, expected);
}

// The answers' status codes and texts, in order, so that the answers of a
// run at once compare with those of the same requests one after another.
inline std::vector<std::string> outcomes(const std::vector<Response>& answers) {
  std::vector<std::string> out;
  for (const Response& r : answers) {
    const ErrorPage p = error_page(r.body);
    out.push_back(p.parsed ? p.statuscode + "|" + p.datosrecibidos : "unanswered: " + r.error + " " + r.body);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// A file that refuses every write of the host while the object lives, as a
// file kept busy by another writer past the busy wait, or a failing one,
// would: the commit that holds any change to it fails whole, and the
// file's records stay as they are.  The record is one of the file's layout
// that no fixture holds, which the file would be kept busy with.
class BusyFile {
 public:
  BusyFile(const MovedFile& file, std::string record) : record_(std::move(record)) {
    if (!files::file_exists(file.name)) {
      why_ = file.name + " is not there";
      return;
    }
    triggers_ = refuse_writes(file.name, "");
    if (triggers_.empty()) why_ = file.name + ": its writes cannot be refused";
  }
  ~BusyFile() { allow_writes(triggers_); }
  BusyFile(const BusyFile&) = delete;
  BusyFile& operator=(const BusyFile&) = delete;
  bool held() const { return !triggers_.empty(); }
  // Why the file is not held ("" when it is).
  const std::string& why() const { return why_; }

 private:
  std::string record_;
  std::vector<std::string> triggers_;
  std::string why_;
};

// A record of `file`'s layout that no fixture holds.
inline std::string stranger(const MovedFile& file) {
  Record r(*file.layout);
  r.initialize();
  const files::KeySpec& prime = file.layout->keys.at(0);
  r.put(prime.offset, prime.length, std::string(prime.length, '9'));
  // Alternate keys without duplicates get values of their own too.
  for (size_t k = 1; k < file.layout->keys.size(); ++k)
    if (!file.layout->keys[k].duplicates)
      r.put(file.layout->keys[k].offset, file.layout->keys[k].length, std::string(file.layout->keys[k].length, '8'));
  return std::string(r.bytes());
}

// ---- a patient's vouchers through the endpoints --------------------------

// The vouchers of the chain, each with one laboratory line ("903801", of a
// group that opens a result): 017000301 and 017000303 of class 7,
// 012000904 of class 2 and 01B000905 of class 2 with its zone, in the class
// files where the voucher save keeps them; in the order the readers of a
// patient list them, class file by class file.
inline const std::vector<std::string> kChainVouchers = {"012000904", "01B000905", "017000301", "017000303"};

// Saves the chain's vouchers of `patient` (voucher-record-save, dated 1 March
// 2024) and opens their laboratory results (lab-result-create), which carry
// the voucher's patient.
inline void save_chain(Host& host, std::string_view patient) {
  for (const std::string& key : kChainVouchers) {
    const Response saved = host.post(
        "voucher-record-save",
        {{"datosh", datosh({kSession, kCompany, "\\CONTROL\\", key, "20240301", "A000777", "0800130907", patient,
                            "20240301"})},
         {"LIN-001", "LAB01|903801|0|1|35000|"}});
    EXPECT_EQ(body_line(saved), "\"" + key.substr(3) + "\"") << saved.body.substr(0, 200);
    expect_error_page(host.post("lab-result-create", {{"datosh", datosh({kSession, kCompany, "\\CONTROL\\", key})}}),
                      "00", "Procesio Terminado", "lab-result-create");
  }
}

// The keys of the vouchers patient-prior-invoices lists for `patient`; none
// when it answers that the patient has no voucher ("KQ-1").
inline std::vector<std::string> prior_invoices(Host& host, std::string_view patient) {
  const Response r = host.post("patient-prior-invoices",
                               {{"datosh", datosh({kSession, kCompany, "\\CONTROL\\", patient, "1"})}});
  if (error_page(r.body).parsed) {
    EXPECT_EQ(error_page(r.body).datosrecibidos, "PACIENTE NO TIENE FACTURAS") << r.body.substr(0, 200);
    return {};
  }
  std::vector<std::string> keys;
  const nlohmann::json j = nlohmann::json::parse(latin1_to_utf8(r.body), nullptr, false);
  EXPECT_FALSE(j.is_discarded()) << r.body.substr(0, 200);
  if (j.is_discarded()) return keys;
  for (const nlohmann::json& e : j["FACTURAS"]) keys.emplace_back(rtrim(e["LLAVE_FACT"].get<std::string>()));
  if (!keys.empty() && keys.back().empty()) keys.pop_back();  // the blank closing element
  return keys;
}

// The chain's results in the laboratory results report of March 2024: the
// patient each is listed under (identification, first surname) by its
// voucher.
inline std::map<std::string, std::string> reported_results(Host& host) {
  const Response r = host.post("test-results-report", {{"datosh", datosh({kSession, kCompany, "\\CONTROL\\", "20240301",
                                                                         "20240331", "903801", "", "", "", "**"})}});
  std::map<std::string, std::string> out;
  const nlohmann::json j = nlohmann::json::parse(latin1_to_utf8(r.body), nullptr, false);
  EXPECT_FALSE(j.is_discarded()) << r.body.substr(0, 200);
  if (j.is_discarded()) return out;
  for (const nlohmann::json& e : j["LISTADO"]) {
    const std::string voucher = e["SUC_LN"].get<std::string>() + e["CL_LN"].get<std::string>().substr(0, 1) +
                                e["COMPROB_LN"].get<std::string>();
    if (rtrim(voucher).empty()) continue;  // the blank closing element
    out[voucher] = e["ID_PACIENTE_LN"].get<std::string>() + " " + std::string(rtrim(e["1ER_APELLIDO_LN"].get<std::string>()));
  }
  return out;
}

}  // namespace ips::test::patient_moves
