// What the tests of the statutory submission files share: the company's
// control record and company record of a laid period, vouchers, patients and
// the files they go to, and the submission file's text.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "records/archivo-nacimientos.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/regcont.h"
#include "tests/e2e/catalogue_list_support.h"
#include "tests/e2e/file_text_support.h"

namespace ips::test::statutory {

namespace f = rec::factura_servicios;
namespace pa = rec::pacientes;

inline const std::string kPatients = demo::Writer::company(rec::ARCHIVO_PACIENTES.default_name);
inline const std::string kBirths = demo::Writer::company(rec::ARCHIVO_NACIMIENTOS.default_name);
inline const std::string kControl = demo::Writer::company(rec::REGCONT.default_name);
inline std::string voucher_file(char digit) { return demo::Writer::company(std::string("\\CONTROL\\KQ-FACSA-") + digit + ".DAT"); }
inline const std::string kExport = "C:\\ZELTRIO\\EXPORTAR\\";
inline const std::string kTemp = "C:\\ZELTRIO\\TEMP\\";

struct Voucher {
  std::string key, date, patient = "000000001012345", purpose = "00", unit = "A", age = "030";
  std::vector<std::string> lines = {};  // the item codes of lines 1, 2, ... (17 characters each)
  std::string service = {};             // the second date (empty: the voucher date)
  std::string invoice = "A000100", diagnosis = "    ", weight = "0000", height = "000", gestation = "00";
  std::string payer = "0800111222", specialty = "   ", professional = "0000000077";
  std::vector<std::pair<int, std::string>> results = {};  // line, result value + interpretation (5)
};

// The clock of the hosts that build the submission files, fixed: the
// history lookups open the evolution notes of the clock's year, which the
// tests lay; on the machine's clock a test laid on the last day of a year
// finds its host in the next one.  The year after the vouchers' (2024): the
// lookups open the files of both years.
inline constexpr const char* kClock = "20250415101500";
// The evolution notes of the clock's year, that the lookups open.
inline const std::string kClockYearEvolutions =
    demo::Writer::data("PROG\\DATOS\\KQ-HCEVO" + std::string(kClock).substr(2, 2) + ".S17");

// A line that carries a six-character code; an article line of a drug voucher.
inline std::string code(std::string_view c) { return fit(c, 17); }
inline std::string article(std::string_view a) { return "MD" + fit(a, 13) + "01"; }

inline std::string voucher(const Voucher& v) {
  Record r(rec::FACTURA_SERVICIOS);
  r.initialize();
  r.put(f::LLAVE, v.key);
  r.put(f::FECHA, v.date);
  r.put(f::FACTURA, v.invoice);
  r.put(f::NIT, v.payer);
  r.put(f::ID_HISTORIA, v.patient);
  r.put(f::FECHA_ING_ESTAD, v.service.empty() ? v.date : v.service);
  for (size_t i = 0; i < v.lines.size(); ++i) r.put(f::ART(static_cast<int>(i + 1)), v.lines[i]);
  for (const auto& [line, result] : v.results) {
    r.put(f::VLR_RESUL(line), result.substr(0, 4));
    r.put(f::VLR_INTERP(line), result.substr(4, 1));
  }
  r.put(f::FINALID_ESTAD, v.purpose);
  r.put(f::UNID_EDAD_ELAB, v.unit);
  r.put(f::VLR_EDAD_ELAB, v.age);
  r.put(f::COD_DIAG_ESTAD(1), v.diagnosis);
  r.put(f::PESO, v.weight);
  r.put(f::TALLA, v.height);
  r.put(f::EDAD_GEST, v.gestation);
  r.put(f::ESPEC_ELAB, v.specialty);
  r.put(f::MED_OTR, v.professional);
  return std::string(r.bytes());
}

// Every class file laid anew with the vouchers of its digit.
inline void lay_vouchers(const std::vector<Voucher>& vouchers) {
  for (char d = '0'; d <= '7'; ++d) {
    std::vector<std::string> of;
    for (const Voucher& v : vouchers)
      if (v.key[2] == d) of.push_back(voucher(v));
    write_records(voucher_file(d), rec::FACTURA_SERVICIOS, of);
  }
}

// A patient record; the education, occupation and chronic mark are put only
// when given.
struct Patient {
  std::string id, type = "CC ", surname1, surname2, name1, name2, birth, sex, ethnic = " ";
  std::string education = "", occupation = "", chronic = "";
};

inline void lay_patients(const std::vector<Patient>& patients) {
  std::vector<std::string> out;
  for (const Patient& p : patients) {
    Record r(rec::ARCHIVO_PACIENTES);
    r.initialize();
    r.put(pa::COD, p.id);
    r.put(pa::TIPO_ID, p.type);
    r.put(pa::_1ER_APEL, p.surname1);
    r.put(pa::_2DO_APEL, p.surname2);
    r.put(pa::_1ER_NOM, p.name1);
    r.put(pa::_2DO_NOM, p.name2);
    r.put(pa::NACIM, p.birth);
    r.put(pa::SEXO, p.sex);
    r.put(pa::ETNIA, p.ethnic);
    if (!p.education.empty()) r.put(pa::NIV_ESTUD, p.education);
    if (!p.occupation.empty()) r.put(pa::OCUP_V8, p.occupation);
    if (!p.chronic.empty()) r.put(pa::CRONICO, p.chronic);
    out.push_back(std::string(r.bytes()));
  }
  write_records(kPatients, rec::ARCHIVO_PACIENTES, out);
}

// The control record of year 24, month 03; the company's provider code
// parts 50001, 00123 and "00" (written "01").
inline void lay_company_period() {
  write_records(kControl, rec::REGCONT, {"00000000000000002024240315"});
  Record c(rec::ARCHIVO_USUARIOS);
  c.assign(records_of(kCompanyRecord, rec::ARCHIVO_USUARIOS).at(0));
  c.put(rec::usuarios::ITEM_111, "50001");
  c.put(rec::usuarios::ITEM_131, "00123");
  c.put(rec::usuarios::CODIGO_136, "00");
  write_records(kCompanyRecord, rec::ARCHIVO_USUARIOS, {std::string(c.bytes())});
}

// The lines joined by "|".
inline std::string columns(std::initializer_list<std::string_view> c) {
  std::string out;
  bool first = true;
  for (std::string_view x : c) {
    if (!first) out += '|';
    first = false;
    out += x;
  }
  return out;
}

// A text file's lines, each ended by CR LF.
inline std::string crlf_lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

// A text file's lines without their CR LF (every line must end with one).
inline std::vector<std::string> crlf_split(const std::string& text) {
  std::vector<std::string> out;
  size_t at = 0;
  for (size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) out.push_back(text.substr(at, end - at));
  EXPECT_EQ(at, text.size()) << "a last line without CR LF";
  return out;
}

// The names left in the temp folder that begin with `stem`.
inline std::vector<std::string> temp_files_named(std::string_view stem) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(local(kTemp), ec))
    if (e.path().filename().string().rfind(std::string(stem), 0) == 0) out.push_back(e.path().filename().string());
  return out;
}

}  // namespace ips::test::statutory
