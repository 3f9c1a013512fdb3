// The outside billing system's day files that the header and detail imports
// read (the lines of invoice NC/FV headers and of invoice detail), the files
// on the demo root that each import looks its lines up in, and which day's
// file a dated detail import opens.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "records/archivo-cups.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/factura-servicios.h"
#include "tests/e2e/demo_support.h"
#include "tests/e2e/file_text_support.h"
#include "vocabulary/dates.h"
#include "vocabulary/fixed.h"

namespace ips::test::day_import {

inline std::string company_file(std::string_view relative) {
  return std::string(demo::kDataRoot) + kCompany + std::string(relative);
}

// A line of comma-separated fields numbered from 1: `fields` over `defaults`.
inline std::string csv_line(std::map<int, std::string> defaults, const std::map<int, std::string>& fields) {
  for (const auto& [k, v] : fields) defaults[k] = v;
  std::string l;
  for (int i = 1; i <= defaults.rbegin()->first; ++i) l += (i > 1 ? "," : "") + defaults[i];
  return l;
}

// ------------------------------------------------------------ header import

// A header line of sixteen fields, invoice NC 000501 of payer 900123456-7,
// its capitation voucher not posted (field 12 "1"; "2" posts it); `set`
// replaces fields by position.
inline std::string header_line(const std::map<int, std::string>& set = {}) {
  return csv_line({{1, "NC"}, {2, "000501"}, {3, "900123456-7"}, {4, ""}, {5, "REF0001"}, {6, "CLINICA UNO"},
                   {7, "OBSERVACION"}, {8, "2021-09-20"}, {9, ""}, {10, "EPS"}, {11, ""}, {12, "1"}, {13, "1"},
                   {14, "150000.50"}, {15, "1234567890.99"}, {16, "0"}},
                  set);
}

inline Record party(long long nit, std::string_view name, std::string_view agreement) {
  Record t(rec::ARCHIVO_TERCEROS);
  t.initialize();
  t.set(rec::terceros::NIT, nit);
  t.put(rec::terceros::NOMBRE, name);
  t.put(rec::terceros::CONVENIO, agreement);
  return t;
}

// What the header import finds before its first load: no headers and no
// vouchers, the payer 900123456 "ENTIDAD PAGADORA S.A." of agreement "01",
// the capitation procedure XXCAPI.
inline void seed_header_masters() {
  write_records(company_file("\\CONTROL\\KQ-NUMER.DAT"), rec::ARCHIVO_NUMERACION, {});
  write_records(company_file("\\CONTROL\\KQ-FACSA.DAT"), rec::FACTURA_SERVICIOS, {});
  put_record(company_file("\\CONTROL\\KQ-ARCHTER.DAT"), rec::ARCHIVO_TERCEROS,
             party(900123456, "ENTIDAD PAGADORA S.A.", "01").bytes());
  Record capi(rec::ARCHIVO_CUPS);
  capi.initialize();
  capi.put(rec::cups::LLAVE, "XXCAPI");
  capi.put(rec::cups::DESCRIP, "CAPITACION");
  put_record(std::string(demo::kDataRoot) + "PROG\\DATOS\\KQ-ARCHCUPS.DAT", rec::ARCHIVO_CUPS, capi.bytes());
}

// ------------------------------------------------------------ detail import

// The host settings of the detail import's tests: the day after the file's,
// the operator the created patients name.
inline const std::vector<std::pair<std::string, std::string>> kDetailSettings = {
    {"test-clock", "20210922101500"}, {"creation-operator-code", "IMPO"}};

// A detail line of 38 fields: a procedure line of invoice FV 000101 with its
// own value, authorization AUT-77; `set` replaces fields by position.
inline std::string detail_line(const std::map<int, std::string>& set = {}) {
  return csv_line({{1, "SED01"},      {2, "X"},     {3, "FV"},     {4, "000101"},  {5, "2021-09-20"}, {6, "X"},
                   {7, "CC"},         {8, "5001"},  {9, "1980-05-04"}, {10, "11"},  {11, "001"},       {12, "ANA"},
                   {13, "MARIA"},     {14, "PEREZ"}, {15, "GOMEZ"}, {16, "F"},      {17, "10"},        {18, "X"},
                   {19, "1"},         {20, "X"},    {21, "890201"}, {22, "CONSULTA GENERAL"}, {23, "1"}, {24, "25000"},
                   {25, "3000"},      {26, "1"},    {27, "A000"},  {28, ""},        {29, ""},          {30, ""},
                   {31, ""},          {32, "13"},   {33, "79111222"}, {34, "A"},    {35, "41"},        {36, "CC01"},
                   {37, "10"},        {38, "AUT-77"}},
                  set);
}

// What the detail import finds for the lines of detail_line(): the header
// E000101 of payer 900123456 of agreement "01", admitted on 20210915; no
// vouchers; agreement "01" with no tables.
inline void seed_detail_masters() {
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(rec::numeracion::LLAVE, "E000101");
  h.put(rec::numeracion::CONVENIO_NUM, "01");
  h.set(rec::numeracion::NIT_NUM, 900123456LL);
  h.put(rec::numeracion::FECHA_ING, "20210915");
  write_records(company_file("\\CONTROL\\KQ-NUMER.DAT"), rec::ARCHIVO_NUMERACION, {std::string(h.bytes())});
  write_records(company_file("\\CONTROL\\KQ-FACSA.DAT"), rec::FACTURA_SERVICIOS, {});
  Record a(rec::ARCHIVO_TARIFAS);
  a.initialize();
  a.put(rec::tarifas::COD, "01");
  put_record(company_file("\\CONTROL\\KQ-ARCHTAR.DAT"), rec::ARCHIVO_TARIFAS, a.bytes());
}

// ------------------------------------------------------------ the day's file

// The invoice-detail file of a day (YYYYMMDD) in the folder FACT-ESE.
inline std::string dated_detail_file(std::string_view date) {
  return "C:\\ZELTRIO\\PLANOS\\FACT-ESE\\DetalleFE" + std::string(date) + ".csv";
}

// Which day's file the dated detail import `module` opens on the day
// `today` (YYYYMMDD), on a host of its own over a fresh copy of the demo
// that `seed` completes.  With today's file and the calendar day before's
// laid, both holding `lines`, but for the file of the day `reads`, the
// import answers "35" and that file's name: the one name it opens.  Then
// that file is laid, holding `lines`, and the import's answer returned.
inline Response post_on_day(const std::string& module, const std::string& today, const std::string& reads,
                            const std::vector<std::string>& lines, const std::function<void()>& seed = {}) {
  SCOPED_TRACE(module + " on " + today);
  DemoHost host(today + "080000");
  if (seed) seed();
  for (const std::string& day : {today, dates::previous_day(today)})
    if (day != reads) write_flat(dated_detail_file(day), lines);
  remove_file(dated_detail_file(reads));
  const Fields request = {{"datosh", datosh({kCompany, "\\CONTROL\\"})}};
  const Response missing = host->post(module, request);
  ErrorPage e = error_page(missing.body);
  EXPECT_TRUE(e.parsed) << missing.body.substr(0, 300);
  EXPECT_EQ(std::string(rtrim(e.statuscode)), "35");
  EXPECT_EQ(std::string(rtrim(e.datosrecibidos)), "C:/ZELTRIO/PLANOS/FACT-ESE/DetalleFE" + reads + ".csv");
  EXPECT_EQ(e.programa_id, "bill-detail-import");
  write_flat(dated_detail_file(reads), lines);
  return host->post(module, request);
}

}  // namespace ips::test::day_import
