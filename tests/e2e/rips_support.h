// What the RIPS export tests share: the folders and files of the demo
// company the steps read, and the text files of the export read and laid
// line by line.
#pragma once

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "records/archivo-ciudad.h"
#include "records/archivo-cups.h"
#include "records/archivo-enfermedad.h"
#include "records/archivo-envios.h"
#include "records/archivo-equiv-pos.h"
#include "records/archivo-incons.h"
#include "records/archivo-nacimientos.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-terceros.h"
#include "records/factura-servicios.h"
#include "records/regcont.h"
#include "tests/e2e/demo_support.h"
#include "tools/ips-data/demo-voucher.h"

namespace ips::test::rips_data {

inline const std::string kRemittances = demo::Writer::company(rec::ARCHIVO_ENVIOS.default_name);
inline const std::string kVouchers = demo::Writer::company("\\CONTROL\\KQ-FACSA.DAT");
inline const std::string kPatients = demo::Writer::company("\\CONTROL\\KQ-PACIE.DAT");
inline const std::string kPayers = demo::Writer::company(rec::ARCHIVO_TERCEROS.default_name);
inline const std::string kProfessionals = demo::Writer::company("\\CONTROL\\KQ-ARCHPROF.DAT");
inline const std::string kCompanyFile = demo::Writer::company("\\CONTROL\\KQ-ARCHUSU.DAT");
inline const std::string kArticles = demo::Writer::company("\\CONTROL\\KQ-MAESART.DAT");
inline const std::string kControl = demo::Writer::company("\\CONTROL\\KQ-REGCONT.DAT");
inline const std::string kBirths = demo::Writer::company("\\CONTROL\\KQ-NACIM.DAT");
inline const std::string kCups = demo::Writer::data("\\PROG\\DATOS\\KQ-ARCHCUPS.DAT");
inline const std::string kCities = demo::Writer::data("\\PROG\\DATOS\\KQ-ARCHCIUD.DAT");
inline const std::string kDiseases = demo::Writer::data("\\PROG\\DATOS\\KQ-ARCHENF.DAT");
inline const std::string kEquivalences = demo::Writer::data("\\PROG\\DATOS\\KQ-EQUIVPOS.DAT");
inline const std::string kTemp = "C:\\ZELTRIO\\TEMP\\";
inline const std::string kExport = "C:\\ZELTRIO\\EXPORTAR\\";

// The lines of a text file of the export, without their line ends.
inline std::vector<std::string> text_lines(const std::string& windows_name) {
  std::ifstream in(local(windows_name), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  std::string all = s.str();
  std::vector<std::string> out;
  size_t at = 0;
  while (at < all.size()) {
    size_t end = all.find("\r\n", at);
    if (end == std::string::npos) end = all.size();
    out.push_back(all.substr(at, end - at));
    at = end + 2;
  }
  return out;
}

// A text file of the export laid with these lines, each ended by CR LF.
inline void write_text(const std::string& windows_name, const std::vector<std::string>& lines) {
  const std::string path = local(windows_name);
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (const std::string& l : lines) out << l << "\r\n";
}

// A RIPS file of the remittance in the export folder, e.g. "AC" "000050".
inline std::vector<std::string> export_file(std::string_view code, std::string_view remittance) {
  return text_lines(kExport + std::string(code) + std::string(remittance) + ".TXT");
}

// The findings of the remittance's inconsistency work file, without their
// trailing blanks.
inline std::vector<std::string> remittance_findings(std::string_view remittance) {
  std::vector<std::string> out;
  for (const std::string& raw : records_of(kTemp + "ADMIIN" + std::string(remittance) + ".TMP", rec::ARCHIVO_INCONS))
    out.emplace_back(rtrim(raw));
  return out;
}

// The error page's status, text and detail.
inline void expect_error(const Response& r, const std::string& code, const std::string& text,
                         const std::string& detail) {
  expect_error_page(r, code, text, detail);
}

// A service voucher of the demo payer dated `date` (YYYYMMDD): an
// outpatient consultation with its diagnosis, no lines yet.
inline Record service_voucher(std::string_view key, std::string_view invoice, std::string_view patient,
                              std::string_view date) {
  namespace fs = rec::factura_servicios;
  Record v = demo::demo_voucher(key, date, invoice, patient);
  v.put(fs::FECHA_ING_ESTAD, date);
  v.put(fs::UNID_EDAD_ELAB, "A");
  v.put(fs::VLR_EDAD_ELAB, "034");
  v.put(fs::CAUSA_ESTAD, "13");
  v.put(fs::TIP_DIAG_ESTAD, "1");
  v.put(fs::COD_DIAG_ESTAD(1), "J069");
  v.put(fs::TARIF, "SO");
  v.set(fs::MED_OTR, 1234567890LL);
  v.put(fs::UNSERV, "02");
  v.put(fs::HORA_ATEN_ESTAD, "0830");
  return v;
}
inline void put_voucher(const Record& v) { put_record(kVouchers, rec::FACTURA_SERVICIOS, v.bytes()); }

inline void put_patient(std::string_view id, std::string_view type, std::string_view sex = "F",
                        std::string_view city = "11001") {
  namespace pa = rec::pacientes;
  Record p(rec::ARCHIVO_PACIENTES);
  p.initialize();
  p.put(pa::COD, id);
  p.put(pa::TIPO_ID, type);
  p.put(pa::_1ER_APEL, "DE LA HOZ");
  p.put(pa::_1ER_NOM, "MARIA");
  p.put(pa::SEXO, sex);
  p.put(pa::CIUDAD, city);
  p.put(pa::TIPO, "C");
  p.put(pa::EPS, "EPS002");
  put_record(kPatients, rec::ARCHIVO_PACIENTES, p.bytes());
}

inline void put_procedure(std::string_view code, std::string_view description, std::string_view diagnosis = "S") {
  Record c(rec::ARCHIVO_CUPS);
  c.initialize();
  c.put(rec::cups::LLAVE, code);
  c.put(rec::cups::DESCRIP, description);
  c.put(rec::cups::DIAGN, diagnosis);
  put_record(kCups, rec::ARCHIVO_CUPS, c.bytes());
}

// The catalogues the steps read: the control record of 2024, no births, no
// equivalences, the city 11001, the diseases `diseases` and the attending
// professional 1234567890.
inline void lay_rips_catalogues(std::initializer_list<const char*> diseases) {
  write_records(kControl, rec::REGCONT, {"20240101000000002024020101"});
  write_records(kBirths, rec::ARCHIVO_NACIMIENTOS, {});
  write_records(kEquivalences, rec::ARCHIVO_EQUIV_POS, {});
  Record city(rec::ARCHIVO_CIUDAD);
  city.initialize();
  city.put(rec::ciudad::CODIGO, "11001");
  put_record(kCities, rec::ARCHIVO_CIUDAD, city.bytes());
  for (const char* d : diseases) {
    Record x(rec::ARCHIVO_ENFERMEDAD);
    x.initialize();
    x.put(rec::enfermedad::LLAVE, d);
    put_record(kDiseases, rec::ARCHIVO_ENFERMEDAD, x.bytes());
  }
  Record prof(rec::ARCHIVO_PROFESIONALES);
  prof.initialize();
  prof.set(rec::profesionales::IDENTIFICACION, 1234567890LL);
  prof.put(rec::profesionales::DESCRIP, "DRA ANA MARIA ROJAS PEREZ");
  prof.put(rec::profesionales::ATIENDE, "2");
  put_record(kProfessionals, rec::ARCHIVO_PROFESIONALES, prof.bytes());
}

}  // namespace ips::test::rips_data
