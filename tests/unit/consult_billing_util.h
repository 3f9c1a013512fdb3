// Helpers of the consultation-billing routines' unit tests: a temp data root
// with the company, the procedure catalogue, the invoice header, the
// professional, the patient and the empty clinical detail files; the
// voucher, folio and evolution records of the test patient; and the
// routine blocks addressed to the test company.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vocabulary/record.h"
#include "platform/common/settings.h"
#include "platform/files/record_file.h"
#include "records/archivo-cups.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-usuarios.h"
#include "records/evolucion-historia.h"
#include "records/factura-servicios.h"
#include "records/historia-clinica.h"
#include "records/historia-detallada.h"
#include "tests/unit/record_files_util.h"

namespace ips::test::consult {

inline const char* const kServer = "\\\\SERVER\\SHARE";
inline const char* const kDirectory = "\\EMPRESA1";
inline const std::string kData = "\\\\SERVER\\SHARE\\PROG\\DATOS\\";
inline const std::string kCompanyRoot = "\\\\SERVER\\SHARE\\EMPRESA1\\CONTROL\\";
inline const std::string kVouchers = kCompanyRoot + "KQ-FACSA.DAT";
inline const std::string kFolios = kData + "KQ-HCAPER.S17";
inline const std::string kPatientId = "52111222       ";  // the detail file "0"
inline const std::string kKey = "015000001";
inline const std::string kDate = "20240410";

// A consultation voucher of the test patient with its first procedure.
inline Record consult_voucher(std::string_view key, std::string_view art, std::string_view date = kDate) {
  namespace f = rec::factura_servicios;
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(f::LLAVE, key);
  v.put(f::FECHA, date);
  v.put(f::FACTURA, "A000123");
  v.put(f::ID_HISTORIA, kPatientId);
  v.put(f::FECHA_ING_ESTAD, date);
  v.put(f::ART(1), art);
  v.put(f::UNSERV, "01");
  v.put(f::UNID_EDAD_ELAB, "A");
  v.put(f::VLR_EDAD_ELAB, "035");
  return v;
}

// A history folio of the test patient, aged 35 years.
inline Record consult_folio(std::string_view number, std::string_view date, std::string_view time) {
  namespace h = rec::historia_clinica;
  Record r(rec::HISTORIA_CLINICA);
  r.initialize();
  r.put(h::ID_PACIENTE, kPatientId);
  r.put(h::FOLIO, number);
  r.put(h::DATE, date);
  r.put(h::TIME, time);
  r.put(h::AGE, "A035");
  return r;
}

// An evolution note of the test patient's folio.
inline Record consult_evolution(std::string_view number, std::string_view date, std::string_view time) {
  namespace e = rec::evolucion_historia;
  Record r(rec::EVOLUCION_HISTORIA);
  r.initialize();
  r.put(e::ID_PACIENTE, kPatientId);
  r.put(e::FOLIO, number);
  r.put(e::DATE, date);
  r.put(e::TIME, time);
  r.put(e::KEY_SUFFIX, "0001");
  return r;
}

// A procedure of the catalogue with its diagnosis mark.
inline Record cups_entry(std::string_view code, std::string_view diagnosis_mark) {
  Record c(rec::ARCHIVO_CUPS);
  c.initialize();
  c.put(rec::cups::LLAVE, code);
  c.put(rec::cups::DIAGN, diagnosis_mark);
  return c;
}

// Professional 77, with specialty "021" first.
inline Record professional_77() {
  Record p(rec::ARCHIVO_PROFESIONALES);
  p.initialize();
  p.set(rec::profesionales::IDENTIFICACION, 77LL);
  p.put(rec::profesionales::esp(1), "021");
  return p;
}

// A routine block addressed to the test company's voucher `key`.
template <class Block>
Block voucher_block(std::string_view key) {
  Block b;
  b.set_server(kServer);
  b.set_directory(kDirectory);
  b.set_voucher_key(key);
  return b;
}

// A fresh data root per test: the company 900123456, the invoice header
// "A000123", the empty history detail files and the settings the test
// changes, cleared before and after it.
class ConsultBillingRoot : public ::testing::Test {
 protected:
  void open_root(const char* prefix, std::span<const char* const> settings_used, int busy_wait_ms = 0) {
    std::string tmpl = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    files::RuntimeConfig c;
    c.root = root_;
    if (busy_wait_ms > 0) c.busy_wait_ms = busy_wait_ms;
    files::configure(c);
    settings_.assign(settings_used.begin(), settings_used.end());
    for (const char* s : settings_) settings::set(s, "");
    company(900123456);
  }
  void lay_invoice_and_details() {
    Record header(rec::ARCHIVO_NUMERACION);
    header.initialize();
    header.put(rec::numeracion::LLAVE_NUM, "A000123");
    put_records(kCompanyRoot + "KQ-NUMER.DAT", rec::ARCHIVO_NUMERACION, {header});
    for (char d = '0'; d <= '9'; ++d)
      put_records(kData + "KQ-HCDETA-" + d + ".S17", rec::HISTORIA_DETALLADA, {});
  }
  void TearDown() override {
    for (const char* s : settings_) settings::set(s, "");
    files::configure(files::RuntimeConfig{});
    std::filesystem::remove_all(root_);
  }

  void company(long long nit, std::string_view code_136 = "01") {
    Record c(rec::ARCHIVO_USUARIOS);
    c.initialize();
    c.put(rec::usuarios::LLAVE, "CLINICA");
    c.set(rec::usuarios::NIT, nit);
    c.put(rec::usuarios::CODIGO_136, code_136);
    put_records(kCompanyRoot + "KQ-ARCHUSU.DAT", rec::ARCHIVO_USUARIOS, {c});
  }
  void patient(std::string_view sex) {
    Record p(rec::ARCHIVO_PACIENTES);
    p.initialize();
    p.put(rec::pacientes::COD, kPatientId);
    p.put(rec::pacientes::SEXO, sex);
    put_records(kCompanyRoot + "KQ-PACIE.DAT", rec::ARCHIVO_PACIENTES, {p});
  }
  void vouchers(const std::vector<Record>& v) { put_records(kVouchers, rec::FACTURA_SERVICIOS, v); }
  void folios(const std::vector<Record>& v) { put_records(kFolios, rec::HISTORIA_CLINICA, v); }
  Record stored(std::string_view key = kKey) { return read_record(kVouchers, rec::FACTURA_SERVICIOS, key); }

  std::string root_;
  std::vector<const char*> settings_;
};

}  // namespace ips::test::consult
