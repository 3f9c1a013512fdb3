// The tariff names, payer procedure limits and capitation lists over HTTP on
// the demo root: tariff-name-record, tariff-name-lookup, procedure-limit-list,
// capitation-group-list and capitation-contract-list.  Each list is checked
// empty, with one and with many records in key order, byte for byte; the
// stored bytes each list cleans go through a table of cases; every list is
// parsed as JSON; a missing data file and the missing and blank web
// configuration of each frame are answered.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "vocabulary/fixed.h"
#include "platform/files/record_file.h"
#include "records/archivo-cont-cap.h"
#include "records/archivo-cups.h"
#include "records/archivo-gr-cap.h"
#include "records/archivo-limi-cup.h"
#include "records/archivo-nombre-tar.h"
#include "records/archivo-usunet.h"
#include "tests/e2e/catalogue_list_support.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
using namespace std::string_literals;

const std::string kNames = demo::Writer::company(rec::ARCHIVO_NOMBRE_TAR.default_name);
const std::string kLimits = demo::Writer::company(rec::ARCHIVO_LIMI_CUP.default_name);
const std::string kCups = demo::Writer::data(rec::ARCHIVO_CUPS.default_name);
const std::string kGroups = demo::Writer::company(rec::ARCHIVO_GR_CAP.default_name);
const std::string kContracts = demo::Writer::company(rec::ARCHIVO_CONT_CAP.default_name);


// ---- tariff-name-record ----------------------------------------------------------

std::string tariff_name(std::string_view code, std::string_view description) {
  Record r(rec::ARCHIVO_NOMBRE_TAR);
  r.put(rec::nombre_tar::COD, code);
  r.put(rec::nombre_tar::DESCRIP, description);
  return std::string(r.bytes());
}

class TariffNameRecord : public DemoTest {
 protected:
  static Response get(std::string_view code, std::string_view company = kCompany,
                      const std::string& session = kSession) {
    return call("tariff-name-record", datosh({session, company, "\\CONTROL\\", code}));
  }
  static std::string line_of(std::string_view code, std::string_view description) {
    return "{\"REGNOMTAR\":[{\"COD\":\"" + std::string(code) + "\",\"DESCRIP\":\"" + fit(description, 25) + "\"}]}";
  }
};

TEST_F(TariffNameRecord, OneNameOnOneLine) {
  Response r = get("02");
  std::vector<std::string> lines = lines_of(r.body);
  ASSERT_EQ(lines.size(), 1u) << r.body;
  EXPECT_EQ(lines[0], line_of("02", "TARIFA SOAT"));
  EXPECT_EQ(lines[0].size(), 66u);
  json j = parse(r)["REGNOMTAR"];
  ASSERT_EQ(j.size(), 1u);
  EXPECT_EQ(s(j[0]["COD"]), "02");
  EXPECT_EQ(s(j[0]["DESCRIP"]), fit("TARIFA SOAT", 25));
}

TEST_F(TariffNameRecord, TheCodeAsSent) {
  put_record(kNames, rec::ARCHIVO_NOMBRE_TAR, tariff_name("1 ", "UNO Y BLANCO"));
  put_record(kNames, rec::ARCHIVO_NOMBRE_TAR, tariff_name(" 1", "BLANCO Y UNO"));
  struct Case {
    std::string datosh;
    const char* code;  // of the name answered; empty: not found
  };
  const std::string head = datosh({kSession, kCompany, "\\CONTROL\\"});
  const Case cases[] = {
      {head + "|1", "1 "},
      {head + "| 1", " 1"},
      {head + "|01", "01"},
      {head + "|012", "01"},             // cut to two characters
      {head + "|03|XX|YY", "03"},
      {head + "|04", ""},
      {head + "|", ""},                  // the blank key
      {head, ""},                        // no fourth item
      {datosh({kSession, kCompany, fit("\\CONTROL\\", 960), "01"}), ""},  // behind the thousandth character
  };
  for (const Case& c : cases) {
    Response r = call("tariff-name-record", c.datosh);
    if (*c.code == '\0') {
      expect_only_error(r, "KQ-2", "08", "tariff-name-record", c.datosh.substr(45, 20));
    } else {
      EXPECT_EQ(s(parse(r)["REGNOMTAR"][0]["COD"]), c.code) << c.datosh.substr(45, 20);
    }
  }
  // A name of the blank code is found by the blank key.
  put_record(kNames, rec::ARCHIVO_NOMBRE_TAR, tariff_name("  ", "SIN CODIGO"));
  EXPECT_EQ(body_line(call("tariff-name-record", head)), line_of("  ", "SIN CODIGO"));
}

TEST_F(TariffNameRecord, StoredBytesKeepTheJson) {
  // A stored "*" stays "*"; quotes and control bytes go out as blanks, a
  // backslash as "/"; the other bytes as stored.
  put_record(kNames, rec::ARCHIVO_NOMBRE_TAR, tariff_name("*\"", "A*B\"C\\D\0E\xD1\xF1\xC9*"s));
  Response r = get("*\"");
  EXPECT_EQ(body_line(r), line_of("* ", "A*B C/D E\xD1\xF1\xC9*"));
  json j = parse(r)["REGNOMTAR"][0];
  EXPECT_EQ(s(j["COD"]), "* ");
  EXPECT_EQ(s(j["DESCRIP"]), latin1_to_utf8(fit("A*B C/D E\xD1\xF1\xC9*", 25)));
}

TEST_F(TariffNameRecord, TheCompanyDirectoryIsCutToTwenty) {
  EXPECT_EQ(body_line(get("01", "EMPRESA             OTRA")), line_of("01", "TARIFA ISS 2001"));
  // A directory that would leave its root builds no name.
  expect_only_error(get("01", "..\\EMPRESA"), "35", "//DEMO/DATOS/", "tariff-name-record");
}

TEST_F(TariffNameRecord, MissingFileAndTheFrame) {
  remove_file(kNames);
  expect_only_error(get("01"), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-GRUPOTAR.DAT", "tariff-name-record");
  EXPECT_FALSE(files::file_exists(kNames));

  copy_demo(host().root());
  expect_only_error(get("01", kCompany, kUnknownSession), "KQ-2", "UM", kUnknownSession);
  set_config("DEMO", 0);
  expect_only_error(get("01"), "KQ", "Falta configurar usuarios", "tariff-name-record", "zero number");
  set_config("", 1);
  expect_only_error(get("01"), "KQ", "Falta configurar usuarios", "tariff-name-record", "blank user");
  remove_file(kUsunet);
  expect_only_error(get("01"), "KQ", "Falta configurar usuarios", "tariff-name-record", "created");
  EXPECT_EQ(records_of(kUsunet, rec::ARCHIVO_USUNET).size(), 1u);
}

// ---- tariff-name-lookup ----------------------------------------------------------

class TariffNameLookup : public DemoTest {
 protected:
  static Response list() { return call("tariff-name-lookup", datosh({kSession, kCompany, "01", "02"})); }
  static std::string entry(std::string_view code, std::string_view description, char separator = ',') {
    return "{\"COD\":\"" + std::string(code) + "\",\"DESCRIP\":\"" + fit(description, 25) + "\"}" +
           (separator == ' ' ? "" : std::string(1, separator));
  }
};

TEST_F(TariffNameLookup, EveryNameInCodeOrder) {
  put_record(kNames, rec::ARCHIVO_NOMBRE_TAR, tariff_name("ZZ", "ULTIMA"));
  put_record(kNames, rec::ARCHIVO_NOMBRE_TAR, tariff_name("00", "PRIMERA"));
  Response r = list();
  EXPECT_EQ(lines_of(r.body), (std::vector<std::string>{"{\"NOMTAR\":[", entry("00", "PRIMERA"),
                                                        entry("01", "TARIFA ISS 2001"), entry("02", "TARIFA SOAT"),
                                                        entry("03", "TARIFA PARTICULAR"), entry("ZZ", "ULTIMA"),
                                                        entry("  ", "", ' '), "]}"}));
  EXPECT_EQ(lines_of(r.body)[1].size(), 51u);
  json j = parse(r)["NOMTAR"];
  ASSERT_EQ(j.size(), 6u);
  EXPECT_EQ(s(j[4]["COD"]), "ZZ");
  EXPECT_EQ(s(j[5]["DESCRIP"]), blanks(25));
  // Items behind the company directory change nothing.
  EXPECT_EQ(call("tariff-name-lookup", datosh({kSession, kCompany})).body, r.body);
  EXPECT_EQ(call("tariff-name-lookup", datosh({kSession, kCompany, "ZZ", "\\X\\", "9"})).body, r.body);
}

TEST_F(TariffNameLookup, EmptyAndOneRecord) {
  write_records(kNames, rec::ARCHIVO_NOMBRE_TAR, {});
  Response empty = list();
  EXPECT_EQ(lines_of(empty.body), (std::vector<std::string>{"{\"NOMTAR\":[", entry("  ", "", ' '), "]}"}));
  EXPECT_EQ(parse(empty)["NOMTAR"].size(), 1u);
  put_record(kNames, rec::ARCHIVO_NOMBRE_TAR, tariff_name("07", "SOLA"));
  EXPECT_EQ(lines_of(list().body),
            (std::vector<std::string>{"{\"NOMTAR\":[", entry("07", "SOLA"), entry("  ", "", ' '), "]}"}));
}

TEST_F(TariffNameLookup, TheCleaning) {
  struct Case {
    std::string code, stored, sent;
  };
  const Case cases[] = {
      {"A1", "CON \"COMILLAS\"", "CON  COMILLAS "},
      {"A2", "CON * ESTRELLA*", "CON   ESTRELLA "},
      {"A3", "PE\xD1" "A NI\xF1" "A", "PE\xA5" "A NI\xA4" "A"},
      {"A4", "\xC9XITO \xE1\xE9\xED", "\xC9XITO \xE1\xE9\xED"},  // other accented letters as stored
      {"A5", "NUL\0Y\\BARRA"s, "NUL Y/BARRA"},
      {"\0A"s, "CODIGO CON NUL", "CODIGO CON NUL"},
      {"\xD1*", "CODIGO ENYE", "CODIGO ENYE"},  // the code as stored
  };
  write_records(kNames, rec::ARCHIVO_NOMBRE_TAR, {});
  for (const Case& c : cases) put_record(kNames, rec::ARCHIVO_NOMBRE_TAR, tariff_name(c.code, c.stored));
  Response r = list();
  json j = parse(r)["NOMTAR"];
  ASSERT_EQ(j.size(), std::size(cases) + 1);
  std::vector<std::string> lines = lines_of(r.body);
  for (const Case& c : cases) {
    std::string code = c.code;
    replace_all(code, '\0', ' ');
    EXPECT_NE(std::find(lines.begin(), lines.end(), entry(code, c.sent)), lines.end()) << c.stored;
  }
}

TEST_F(TariffNameLookup, MissingFileAndTheFrame) {
  remove_file(kNames);
  expect_only_error(list(), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-GRUPOTAR.DAT", "tariff-name-lookup");
  EXPECT_FALSE(files::file_exists(kNames));

  copy_demo(host().root());
  expect_only_error(call("tariff-name-lookup", datosh({kUnknownSession, kCompany})), "KQ-2", "UM", kUnknownSession);
  expect_created_vali_frame([] { return list(); }, "tariff-name-lookup", expect_only_error);
}

// ---- procedure-limit-list --------------------------------------------------------

std::string limit(std::string_view nit, std::string_view code) {
  Record r(rec::ARCHIVO_LIMI_CUP);
  r.initialize();
  r.put(rec::limi_cup::NIT, nit);
  r.put(rec::limi_cup::CUPS, code);
  return std::string(r.bytes());
}

std::string procedure(std::string_view code, std::string_view description) {
  Record r(rec::ARCHIVO_CUPS);
  r.initialize();
  r.put(rec::cups::LLAVE, code);
  r.put(rec::cups::DESCRIP, description);
  return std::string(r.bytes());
}

class ProcedureLimitList : public DemoTest {
 protected:
  static Response list(std::string_view key) {
    return call("procedure-limit-list", datosh({kSession, kCompany, "\\CONTROL\\", key}));
  }
  static std::string entry(std::string_view nit, std::string_view code, std::string_view name) {
    return "{\"NIT\":\"" + fit(nit, 10) + "\",\"CUP\":\"   " + fit(code, 12) + "\",\"NOMBRE\":\"" + fit(name, 50) + "\"},";
  }
  static inline const std::string kClosing =
      "{\"NIT\":\"" + blanks(10) + "\",\"CUP\":\"" + blanks(15) + "\",\"NOMBRE\":\"" + blanks(50) + "\"}";
};

TEST_F(ProcedureLimitList, OneLimitOfThePayer) {
  Response r = list("0800130907");
  std::vector<std::string> lines = lines_of(r.body);
  EXPECT_EQ(lines, (std::vector<std::string>{"{\"RESTRICCION\":[",
                                             entry("0800130907", "890201", "CONSULTA DE PRIMERA VEZ POR MEDICINA GENERAL"),
                                             kClosing, "]}"}));
  EXPECT_EQ(lines.at(1).size(), 107u);
  json j = parse(r)["RESTRICCION"];
  ASSERT_EQ(j.size(), 2u);
  EXPECT_EQ(s(j[0]["CUP"]), "   " + fit("890201", 12));
  EXPECT_EQ(s(j[1]["NIT"]), blanks(10));
}

TEST_F(ProcedureLimitList, ThePayersLimitsInCodeOrder) {
  for (auto [nit, code] : {std::pair{"0800130907", "902210"}, std::pair{"0800130907", "999999"},
                           std::pair{"0800130907", "871121"}, std::pair{"0800130906", "881201"},
                           std::pair{"0800130908", "881201"}, std::pair{"0000000007", "890301"}})
    put_record(kLimits, rec::ARCHIVO_LIMI_CUP, limit(nit, code));
  put_record(kCups, rec::ARCHIVO_CUPS, procedure("902210", "HEMOGRAMA \"IV\" " + std::string(40, 'X') + "CORTADO"));
  // The key's other twelve characters change nothing.
  for (std::string_view key : {"0800130907", "0800130907890201XXXXXX", "0800130907|999"}) {
    Response r = list(key);
    EXPECT_EQ(lines_of(r.body),
              (std::vector<std::string>{"{\"RESTRICCION\":[",
                                        entry("0800130907", "871121", "RADIOGRAFIA DE TORAX PA O AP Y LATERAL"),
                                        entry("0800130907", "890201", "CONSULTA DE PRIMERA VEZ POR MEDICINA GENERAL"),
                                        // cut at 50, its quotes as blanks
                                        entry("0800130907", "902210", "HEMOGRAMA  IV  " + std::string(35, 'X')),
                                        entry("0800130907", "999999", std::string(50, '*')),  // not catalogued
                                        kClosing, "]}"}))
        << key;
    EXPECT_EQ(parse(r)["RESTRICCION"].size(), 5u);
  }
  EXPECT_EQ(s(parse(list("0000000007"))["RESTRICCION"][0]["CUP"]), "   " + fit("890301", 12));
  EXPECT_EQ(s(parse(list("0800130908"))["RESTRICCION"][0]["NIT"]), "0800130908");
}

TEST_F(ProcedureLimitList, APayerWithoutLimits) {
  put_record(kLimits, rec::ARCHIVO_LIMI_CUP, limit("0000000007", "890301"));
  // No zero fill: a NIT without its leading zeros names no payer.
  for (std::string_view key : {"800130907", "7", "0800130909", "0800130906", "", "080013090"})
    expect_only_error(list(key), "KQ-1", "08", "procedure-limit-list", std::string(key));
  write_records(kLimits, rec::ARCHIVO_LIMI_CUP, {});
  expect_only_error(list("0800130907"), "KQ-1", "08", "procedure-limit-list", "empty file");
}

TEST_F(ProcedureLimitList, MissingFilesAndTheFrame) {
  remove_file(kCups);
  expect_only_error(list("0800130907"), "35", "//DEMO/DATOS/PROG/DATOS/KQ-ARCHCUPS.DAT", "procedure-limit-list");
  remove_file(kLimits);
  expect_only_error(list("0800130907"), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-LIMICUP.DAT", "procedure-limit-list");
  EXPECT_FALSE(files::file_exists(kLimits));
  copy_demo(host().root());
  remove_file(kCompanyRecord);
  expect_only_error(list("0800130907"), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCHUSU.DAT", "procedure-limit-list");

  copy_demo(host().root());
  expect_only_error(call("procedure-limit-list", datosh({kUnknownSession, kCompany, "\\CONTROL\\", "0800130907"})),
                    "KQ-2", "UM", kUnknownSession);
  set_config("", 1);
  expect_only_error(list("0800130907"), "Vali", "Falta configurar usuario", "Kq");
  // A missing web configuration is a file failure, and is not made.
  remove_file(kUsunet);
  expect_only_error(list("0800130907"), "35", "ARCHIVO-USUNET", "procedure-limit-list");
  EXPECT_FALSE(files::file_exists(kUsunet));
}

// ---- capitation-group-list -------------------------------------------------------

std::string capitation_group(std::string_view code, std::string_view description, std::string_view marks,
                             std::string_view ninth = " ") {
  Record r(rec::ARCHIVO_GR_CAP);
  r.put(rec::gr_cap::CODIGO, code);
  r.put(rec::gr_cap::DESCRIP, description);
  for (int i = 0; i < 8; ++i) r.put(rec::gr_cap::kKinds[i], marks.substr(i, 1));
  r.put(rec::gr_cap::MARCA_9, ninth);
  return std::string(r.bytes());
}

class CapitationGroupList : public DemoTest {
 protected:
  static Response list() { return call("capitation-group-list", datosh({kSession, kCompany, "01"})); }
  static std::string entry(std::string_view code, std::string_view description, std::string_view marks,
                           char separator = ',') {
    const char* keys[] = {"PROCED", "LABORAT", "IMAGEN", "OTRS_SER", "CONSULT", "PATOLG", "PROMYPREV", "MEDICM"};
    std::string e = "{\"CODIGO\":\"" + fit(code, 2) + "\",\"DESCRIP\":\"" + fit(description, 25) + "\"";
    for (int i = 0; i < 8; ++i) e += ",\"" + std::string(keys[i]) + "\":\"" + std::string(1, marks[i]) + "\"";
    return e + "}" + (separator == ' ' ? "" : std::string(1, separator));
  }
};

TEST_F(CapitationGroupList, EveryGroupInCodeOrder) {
  put_record(kGroups, rec::ARCHIVO_GR_CAP, capitation_group("00", "CAPITA CERO", "NSNSNSNS", "X"));
  Response r = list();
  std::vector<std::string> lines = lines_of(r.body);
  EXPECT_EQ(lines, (std::vector<std::string>{"{\"GRCAPITA\":[", entry("00", "CAPITA CERO", "NSNSNSNS"),
                                             entry("01", "CAPITA SUBSIDIADO", "SSSNSNSS"),
                                             entry("02", "CAPITA PROMOCION", "NNNNSNSN"),
                                             entry("", "", "        ", ' '), "]}"}));
  EXPECT_EQ(lines.at(1).size(), 165u);
  EXPECT_EQ(r.body.find('X'), std::string::npos);  // the ninth mark is not answered
  json j = parse(r)["GRCAPITA"];
  ASSERT_EQ(j.size(), 4u);
  EXPECT_EQ(s(j[1]["PROMYPREV"]), "S");
  EXPECT_EQ(s(j[1]["MEDICM"]), "S");
  EXPECT_EQ(s(j[2]["CONSULT"]), "S");
  EXPECT_EQ(s(j[3]["MEDICM"]), " ");

  write_records(kGroups, rec::ARCHIVO_GR_CAP, {});
  Response empty = list();
  EXPECT_EQ(lines_of(empty.body), (std::vector<std::string>{"{\"GRCAPITA\":[", entry("", "", "        ", ' '), "]}"}));
  EXPECT_EQ(parse(empty)["GRCAPITA"].size(), 1u);
  put_record(kGroups, rec::ARCHIVO_GR_CAP, capitation_group("09", "UNO", "SSSSSSSS"));
  EXPECT_EQ(lines_of(list().body).size(), 4u);
}

TEST_F(CapitationGroupList, TheCleaning) {
  struct Case {
    std::string code, stored, marks;
    std::string sent_code, sent, sent_marks;
  };
  const Case cases[] = {
      {"A1", "CON \"COMILLAS\"", "SNSNSNSN", "A1", "CON  COMILLAS ", "SNSNSNSN"},
      {"A2", "PE\xD1" "A NI\xF1" "A *", "SNSNSNSN", "A2", "PE\xA5" "A NI\xA4" "A *", "SNSNSNSN"},
      {"A3", "NUL\0Y\\BARRA"s, "S\0SNSNSN"s, "A3", "NUL Y/BARRA", "S SNSNSN"},
      // The code and the marks keep their letters as stored.
      {"\xD1\xF1", "CODIGO ENYE", "\xD1\xF1SNSNSN", "\xD1\xF1", "CODIGO ENYE", "\xD1\xF1SNSNSN"},
      // A quote of a code or a mark would end its string: a blank.
      {"\"A", "CODIGO COMILLA", "\"NSNSNSN", " A", "CODIGO COMILLA", " NSNSNSN"},
  };
  write_records(kGroups, rec::ARCHIVO_GR_CAP, {});
  for (const Case& c : cases) put_record(kGroups, rec::ARCHIVO_GR_CAP, capitation_group(c.code, c.stored, c.marks));
  Response r = list();
  json j = parse(r)["GRCAPITA"];
  ASSERT_EQ(j.size(), std::size(cases) + 1);
  std::vector<std::string> lines = lines_of(r.body);
  for (const Case& c : cases)
    EXPECT_NE(std::find(lines.begin(), lines.end(), entry(c.sent_code, c.sent, c.sent_marks)), lines.end()) << c.stored;
}

TEST_F(CapitationGroupList, MissingFileAndTheFrame) {
  remove_file(kGroups);
  expect_only_error(list(), "35", "//DEMO/DATOS/EMPRESA/control/KQ-GRUPOCAP.DAT", "capitation-group-list");
  EXPECT_FALSE(files::file_exists(kGroups));

  copy_demo(host().root());
  expect_only_error(call("capitation-group-list", datosh({kUnknownSession, kCompany})), "KQ-2", "UM", kUnknownSession);
  expect_created_vali_frame([] { return list(); }, "capitation-group-list", expect_only_error);
}

// ---- capitation-contract-list ----------------------------------------------------

struct Contract {
  std::string code, nit, description, state, start, end;
};

std::string contract(const Contract& c) {
  namespace cc = rec::cont_cap;
  Record r(rec::ARCHIVO_CONT_CAP);
  r.initialize();
  r.put(cc::CUENTA, c.code);
  r.put(cc::NIT, c.nit);
  r.put(cc::DESCRIP, c.description);
  r.put(cc::ESTADO, c.state);
  r.put(cc::FECHAINI, c.start);
  r.put(cc::FECHAFIN, c.end);
  r.put(cc::CONVENIO, "01");
  return std::string(r.bytes());
}

class CapitationContractList : public DemoTest {
 protected:
  static Response list(std::string_view company = kCompany) {
    return call("capitation-contract-list", datosh({kSession, company, "01"}));
  }
  static std::string entry(const Contract& c) {
    return "{\"CUENTA\":\"" + fit(c.code, 4) + "\",\"NIT\":\"" + fit(c.nit, 10) + "\",\"DESCRIP\":\"" +
           fit(c.description, 50) + "\",\"ESTADO\":\"" + fit(c.state, 1) + "\",\"FECHAINI\":\"" + fit(c.start, 8) +
           "\",\"FECHAFIN\":\"" + fit(c.end, 8) + "\"},";
  }
  static inline const std::string kClosing = "{\"CUENTA\":\"    \",\"NIT\":\"0000000000\",\"DESCRIP\":\"" + blanks(50) +
                                             "\",\"ESTADO\":\"0\",\"FECHAINI\":\"00000000\",\"FECHAFIN\":\"00000000\"} ]}";
};

TEST_F(CapitationContractList, EveryContractInCodeOrder) {
  put_record(kContracts, rec::ARCHIVO_CONT_CAP,
             contract({"0000", "0860000001", "CONTRATO VENCIDO", "3", "20190101", "20191231"}));
  Response r = list();
  std::vector<std::string> lines = lines_of(r.body);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "{\"CONTRATOS\":[",
                       entry({"0000", "0860000001", "CONTRATO VENCIDO", "3", "20190101", "20191231"}),
                       entry({"0001", "0800130907", "CAPITACION CONSULTA EXTERNA 2024", "0", "20240101", "20241231"}),
                       entry({"0002", "0800130907", "CAPITACION CERRADA 2023", "1", "20240101", "20241231"}),
                       kClosing}));
  EXPECT_EQ(lines.at(1).size(), 157u);
  EXPECT_EQ(lines.at(4).size(), 159u);
  json j = parse(r)["CONTRATOS"];
  ASSERT_EQ(j.size(), 4u);
  EXPECT_EQ(s(j[0]["ESTADO"]), "3");
  EXPECT_EQ(s(j[3]["NIT"]), "0000000000");

  write_records(kContracts, rec::ARCHIVO_CONT_CAP, {});
  Response empty = list();
  EXPECT_EQ(lines_of(empty.body), (std::vector<std::string>{"{\"CONTRATOS\":[", kClosing}));
  EXPECT_EQ(parse(empty)["CONTRATOS"].size(), 1u);
  const Contract one{"0042", "0000000042", "UNICO", "2", "20250101", "20251231"};
  put_record(kContracts, rec::ARCHIVO_CONT_CAP, contract(one));
  EXPECT_EQ(lines_of(list().body), (std::vector<std::string>{"{\"CONTRATOS\":[", entry(one), kClosing}));
}

TEST_F(CapitationContractList, TheCleaning) {
  struct Case {
    Contract stored, sent;
  };
  const Case cases[] = {
      {{"0101", "0800130907", "LLAVE { Y SE\?OR?", "0", "20240101", "20241231"},
       {"0101", "0800130907", "LLAVE   Y SE\xA5OR\xA5", "0", "20240101", "20241231"}},
      // The zone of the NIT's last digit and of the state made a digit.
      {{"0102", "080013090G", "SIGNO", "A", "20240101", "20241231"},
       {"0102", "0800130907", "SIGNO", "1", "20240101", "20241231"}},
      {{"0103", "080013090 ", "BLANCO", " ", "20240101", "20241231"},
       {"0103", "0800130900", "BLANCO", "0", "20240101", "20241231"}},
      {{"0104", "080013090\0"s, "NUL\0EN TODO"s, "\0"s, "2024\0" "101"s, "20241231"},
       {"0104", "0800130900", "NUL EN TODO", "0", "2024 101", "20241231"}},
      {{"0105", "\0" "800130907"s, "COMILLA \" BARRA \\ ENYE \xD1", "0", "20240101", "20241231"},
       {"0105", " 800130907", "COMILLA   BARRA / ENYE \xD1", "0", "20240101", "20241231"}},
      {{"01\0" "6"s, "0800130907", "CODIGO", "0", "20240101", "20241231"},
       {"01 6", "0800130907", "CODIGO", "0", "20240101", "20241231"}},
  };
  write_records(kContracts, rec::ARCHIVO_CONT_CAP, {});
  for (const Case& c : cases) put_record(kContracts, rec::ARCHIVO_CONT_CAP, contract(c.stored));
  Response r = list();
  json j = parse(r)["CONTRATOS"];
  ASSERT_EQ(j.size(), std::size(cases) + 1);
  std::vector<std::string> lines = lines_of(r.body);
  for (const Case& c : cases)
    EXPECT_NE(std::find(lines.begin(), lines.end(), entry(c.sent)), lines.end()) << entry(c.sent);
}

TEST_F(CapitationContractList, MissingFileAndTheFrame) {
  // The company directory is cut to 21 characters.
  EXPECT_EQ(parse(list("EMPRESA              OTRA"))["CONTRATOS"].size(), 3u);
  remove_file(kContracts);
  expect_only_error(list(), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-CONTR.DAT", "capitation-contract-list");
  EXPECT_FALSE(files::file_exists(kContracts));

  copy_demo(host().root());
  expect_only_error(call("capitation-contract-list", datosh({kUnknownSession, kCompany})), "KQ-2", "UM",
                    kUnknownSession);
  set_config("", 1);
  expect_only_error(list(), "Vali", "Falta configurar usuario", "Kq");
  // A missing web configuration is a file failure with its full name, and
  // is not made.
  remove_file(kUsunet);
  expect_only_error(list(), "35", "D:/WEB/MAIN-NOVAL/DATOS/KQ-ARCHUSU.DAT", "capitation-contract-list");
  EXPECT_FALSE(files::file_exists(kUsunet));
}

}  // namespace
}  // namespace ips::test
