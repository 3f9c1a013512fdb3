// The end-to-end fixture of rips-services-export: the remittance's transactions, vouchers and masters laid on the demo root, the step's call and the files and work records it leaves.
#pragma once

#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>
#include "records/archivo-atc.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-cups.h"
#include "records/archivo-droga-rips.h"
#include "records/archivo-enfermedad.h"
#include "records/archivo-equiv-pos.h"
#include "records/archivo-hospitaliz.h"
#include "records/archivo-incons.h"
#include "records/archivo-lote-farm.h"
#include "records/archivo-nacimientos.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-tablas.h"
#include "records/archivo-trans-temp.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "records/negativo-temporal.h"
#include "records/paciente-temporal.h"
#include "records/regcont.h"
#include "tests/e2e/invoice_header_support.h"
#include "platform/files/file_stamps.h"
#include "tests/e2e/rips_support.h"

namespace ips::test {


using namespace rips_data;

namespace n = rec::numeracion;
namespace t = rec::trans_temp;
namespace fs = rec::factura_servicios;
namespace pa = rec::pacientes;
namespace cu = rec::cups;
namespace ma = rec::maesart;
namespace us = rec::usuarios;

// The step name goes out with the call in run() and is used again in answer() to read the list
// lines back.
inline constexpr const char* kStep = "rips-services-export";
const std::string kAtc = demo::Writer::data("\\PROG\\DATOS\\KQ-MEDATC.DAT");
const std::string kBatches = demo::Writer::company("\\CONTROL\\KQ-LOTEF.DAT");

// The patient is the one SetUp lays, so a plain header needs no further master record. A header
// for someone else must have IDPAC_NUM replaced, as lay_remittance does for A000102. Nothing is
// stored until put_header.
inline Record header(std::string_view key) {
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(n::LLAVE_NUM, key);
  h.put(n::ESTADO_NUM, "1");
  h.set(n::NIT_NUM, 800130907LL);
  h.put(n::IDPAC_NUM, "000000012345678");
  h.put(n::FECHA_ING, "20240301");
  h.put(n::FECHA_RET, "20240315");
  h.put(n::TIPOPACI_NUM, "C");
  h.put(n::CIUDAD_NUM, "11001");
  return h;
}

// The fixed date, 5 March, falls inside the stay of 1 to 15 March that header() gives. The patient
// does not follow from the invoice: pass it whenever the header's patient is not the default one.
inline Record voucher(std::string_view key, std::string_view invoice, std::string_view patient = "000000012345678") {
  return service_voucher(key, invoice, patient, "20240305");
}
inline void line(Record& v, int i, std::string_view code, long long quantity_cents, long long value_cents) {
  v.put(fs::ART(i), code);
  v.set(fs::CANT(i), Decimal(quantity_cents, 2));
  v.set(fs::VLR(i), Decimal(value_cents, 2));
}
inline void put_header(const Record& h) { put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes()); }



// The key is the full 18 characters, a leading 0 before the code that voucher lines carry: article
// 0PO00000000001 is billed as PO00000000001.
inline void put_article(std::string_view key18, std::string_view name, std::string_view rips_code,
                                  std::string_view form_code = "2 ", std::string_view unit_code = "1 ") {
  Record a(rec::MAESTRO_ARTICULOS);
  a.initialize();
  a.put(ma::ART_CODIGO, key18);
  a.put(ma::ART_DESCRIPCION, name);
  a.put(ma::ART_REFERENCIA, "REF0001ATC0001");
  a.put(ma::ART_UNIDAD, "TAB");
  a.put(ma::ART_OTROS1, "TABLETA");
  a.put(ma::ART_CODIGO_RIPS, rips_code);
  a.put(ma::ART_COD_FORMA, form_code);
  a.put(ma::ART_COD_UNIDAD, unit_code);
  a.put(ma::ART_CONCENTRACION, "500 MG");
  put_record(kArticles, rec::MAESTRO_ARTICULOS, a.bytes());
}

inline Record transaction(std::string_view key, std::string_view grouping = "") {
  Record r(rec::ARCHIVO_TRANS_TEMP);
  r.initialize();
  r.put(t::FACTURA, key);
  r.put(t::AGRUPA, grouping);
  r.set(t::COPAGO, 1000);
  r.set(t::VALOR_FACT, 600000);
  return r;
}

// The work file is replaced whole, so every invoice of the remittance has to be in one call; a
// second call drops the first list.
inline void put_transactions(const std::vector<Record>& list, std::string_view remittance = "000030") {
  std::vector<std::string> raw;
  for (const Record& r : list) raw.emplace_back(r.bytes());
  write_records(kTemp + "ADMIAF" + std::string(remittance) + ".TMP", rec::ARCHIVO_TRANS_TEMP, raw);
}

// One host serves the whole suite with the settings below, while the company, patient and
// catalogue records are laid again before each test. A test lays its data, calls run(), then reads
// the export files, findings and transactions back.
class RipsServices : public ListingDemoTest {
 public:
  // Several of these rules are keyed by the company's tax number. They hold for the whole suite,
  // so a test picks one by giving the company that number: company_nit(900999001) meets the entry
  // 900999001=3.
  static void SetUpTestSuite() {
    start_listing({.settings = {{"test-clock", "20240401100000"},
                                {"shared-file-lock-wait-ms", "300"},
                                {"rips-invoice-number-rules", "900999001=3,900999006=2,900999007=7"},
                                {"rips-invoice-rule7-municipalities", "11001,76001"},
                                {"rips-tax-number-f", "900999002"},
                                {"rips-tax-number-h", "900999008"},
                                {"rips-provider-code-rules",
                                 "fixed=900999003,posted=900999004,regional=900999005,site=11:REGIONAL0011,"
                                 "site-default=REGIONAL0000"}}});
  }

 protected:
  void SetUp() override {
    ListingDemoTest::SetUp();
    // The company: its provider code parts and branch.
    std::vector<std::string> company = records_of(kCompanyFile, rec::ARCHIVO_USUARIOS);
    // The first record is patched over its stored bytes, which keeps its other fields, and the
    // whole list is written back because write_records replaces the file.
    Record c(rec::ARCHIVO_USUARIOS);
    c.assign(company.at(0));
    // These two parts and the branch form the provider code of the expected rows: 11001, 23456 and
    // 07 give 110012345607.
    c.put(us::ITEM_111, "11001");
    c.put(us::ITEM_131, "23456");
    c.put(us::SUCURSAL, "07");
    // None of the tax numbers in the suite's settings is this one, so a test starts outside those
    // entries.
    c.set(us::NIT, 900999000LL);
    company[0] = std::string(c.bytes());
    write_records(kCompanyFile, rec::ARCHIVO_USUARIOS, company);
    // Procedures are looked up in the catalogue.
    lay_rips_catalogues({"2J069", "2K359", "2R509", "2I10X"});
    put_patient("000000012345678", "CC ");
    // Starts the findings of remittance 000030 empty. A test that uses another remittance number
    // has to lay its own file.
    write_records(kTemp + "ADMIIN000030.TMP", rec::ARCHIVO_INCONS, {});
  }

  // Call it before run(). The branch is written too, so leaving it out puts back 07, and a
  // different one changes the end of the provider code.
  static void company_nit(long long nit, std::string_view branch = "07") {
    std::vector<std::string> company = records_of(kCompanyFile, rec::ARCHIVO_USUARIOS);
    Record c(rec::ARCHIVO_USUARIOS);
    c.assign(company.at(0));
    c.set(us::NIT, nit);
    c.put(us::SUCURSAL, branch);
    company[0] = std::string(c.bytes());
    write_records(kCompanyFile, rec::ARCHIVO_USUARIOS, company);
  }
  // Options number the items from 1, so {13, "X"} replaces items[12], the ADMI below. Numbers must
  // stay within 1 to 27, as the index is not checked.
  static Response run(std::string_view remittance = "000030",
                      std::initializer_list<std::pair<int, std::string>> options = {}) {
    std::vector<std::string> items(27, "");
    items[0] = kSession;
    items[1] = kCompany;
    items[2] = "\\CONTROL\\";
    items[3] = std::string(remittance);
    items[12] = "ADMI";
    items[17] = "**";
    for (auto& [item, value] : options) items[item - 1] = value;
    std::string d;
    // Empty items keep their bars, 26 in all, so that later items hold their positions.
    for (size_t i = 0; i < items.size(); ++i) d += (i ? "|" : "") + items[i];
    return call(kStep, d);
  }
  static std::vector<std::string> answer(const Response& r) { return trimmed_list_lines(r, kStep); }
  // Keyed by invoice; if two records carry the same one, the first read stays.
  static std::map<std::string, Record> transactions(std::string_view remittance = "000030") {
    std::map<std::string, Record> out;
    for (const std::string& raw :
         records_of(kTemp + "ADMIAF" + std::string(remittance) + ".TMP", rec::ARCHIVO_TRANS_TEMP)) {
      Record r(rec::ARCHIVO_TRANS_TEMP);
      r.assign(raw);
      out.emplace(r.str(t::FACTURA), r);
    }
    return out;
  }
  // A file that does not exist reads as no lines, the same as an empty one.
  static std::vector<std::string> file(std::string_view code, std::string_view remittance = "000030") {
    return export_file(code, remittance);
  }
  static std::vector<std::string> findings(std::string_view remittance = "000030") { return remittance_findings(remittance); }
};

// The remittance of the tests: two invoices reaching the main roads.
inline void lay_remittance() {
  put_header(header("A000101"));
  Record h2 = header("A000102");
  h2.put(n::IDPAC_NUM, "0000098765-01  ");
  put_header(h2);
  put_patient("0000098765-01  ", "TI ", "M");
  put_procedure("890201", "CONSULTA DE PRIMERA VEZ POR MEDICINA GENERAL");
  // With N the expected row leaves the diagnosis blank, although the voucher carries J069; 735300,
  // laid with the default S, shows it.
  put_procedure("903841", "GLUCOSA EN SUERO", "N");
  put_procedure("903842", "GLUCOSA POST CARGA", "N");
  put_procedure("471100", "APENDICECTOMIA");
  put_procedure("S12101", "ESTANCIA GENERAL HABITACION BIPERSONAL");
  put_procedure("S20101", "OBSERVACION EN URGENCIAS/HASTA 6 HORAS");
  put_procedure("735300", "PARTO NORMAL");
  put_article("0PO00000000001    ", "ACETAMINOFEN 500 MG TABLETAS X 10 UNIDADES EN CAJA", "19930101");
  put_article("0MQGASA0001       ", "GASA ESTERIL 10X10", "");

  // A consultation with its moderating fee.
  Record c = voucher("015000001", "A000101");
  line(c, 1, "890201", 100, 4500000);
  c.put(fs::TIPO_COPAGO, "1");
  // The fee is in whole units, unlike the line values: 45000 less 3500 leaves the 41500 that ends
  // the first kAC row.
  c.set(fs::COPAGO_ESTIM, 3500);
  put_voucher(c);
  // Laboratory: two procedures, the second netted with a negative line.
  Record l = voucher("012000002", "A000101");
  line(l, 1, "903841", 100, 1200000);
  line(l, 2, "903842", 100, 800000);
  // 8000.00 less 2000.00 leaves one row of 6000 for 903842.
  line(l, 3, "903842", 100, -200000);
  put_voucher(l);
  // A surgery voucher reported whole, its own negative line in its total.
  Record s = voucher("011000003", "A000101");
  line(s, 1, "471100", 100, 50000000);
  // The material gets no row of its own: 500000 + 50000 - 20000 makes the 530000 reported under
  // 471100.
  line(s, 2, "XXMAT1", 100, 5000000);
  line(s, 3, "471100", 100, -2000000);
  s.put(fs::COD_DIAG_ESTAD(1), "K359");
  put_voucher(s);
  // Pharmacy: one drug on two lines, a supply.
  Record d = voucher("010000004", "A000101");
  line(d, 1, "PO00000000001", 100, 150000);
  // The two lines add up to 3 units and 4500.50, reported without decimals as 1500 apiece and 4500
  // in total.
  line(d, 2, "PO00000000001", 200, 300050);
  line(d, 3, "MQGASA0001", 400, 200000);
  put_voucher(d);
  // A stay and an emergency observation.
  Record o = voucher("014000006", "A000101");
  line(o, 1, "S12101", 200, 24000000);
  line(o, 2, "S20101", 100, 9000000);
  // The exit date and time close the kAU row; the observation also has its charge in kAT.
  o.put(fs::FECHA_SAL_ESTAD, "20240307");
  o.put(fs::HORA_SALID_ESTAD, "1830");
  put_voucher(o);
  // The second invoice: a prevention consultation without purpose, a birth.
  Record p = voucher("017000007", "A000102", "0000098765-01  ");
  line(p, 1, "890201", 100, 3000000);
  line(p, 2, "735300", 100, 80000000);
  // Replaces the purpose, which the second kAC row shows as 00 where the first has 10.
  p.put(fs::FINALID_ESTAD, "00");
  put_voucher(p);
  put_transactions({transaction("A000101"), transaction("A000102")});
}

const std::vector<std::string> kAC = {
    "A101,110012345607,CC,12345678,05/03/2024,,890201,10,13,J069,,,,1,45000,3500,41500",
    "A102,110012345607,TI,98765-01,05/03/2024,,890201,00,13,J069,,,,1,30000,0,30000"};
// The laboratory rows of voucher 012000002 come before the surgery of 011000003, so the rows do
// not follow voucher number.
const std::vector<std::string> kAP = {"A101,110012345607,CC,12345678,05/03/2024,,903841,1,1,,,,,,12000",
                                      "A101,110012345607,CC,12345678,05/03/2024,,903842,1,1,,,,,,6000",
                                      "A101,110012345607,CC,12345678,05/03/2024,,471100,1,1,,K359,,,1,530000",
                                      "A102,110012345607,TI,98765-01,05/03/2024,,735300,1,3,2,J069,,,,800000"};
const std::vector<std::string> kAU = {
    "A101,110012345607,CC,12345678,05/03/2024,08:30,,13,J069,,,,1,1,,07/03/2024,18:30"};
const std::vector<std::string> kAM = {
    "A101,110012345607,CC,12345678,,19930101,1,ACETAMINOFEN500MGTABLETASX,,,,3,1500,4500"};
// Names are the first 30 characters with blanks and the slash taken out: "ESTANCIA GENERAL
// HABITACION BI" becomes ESTANCIAGENERALHABITACIONBI. Amounts here keep two decimals, unlike kAM.
const std::vector<std::string> kAT = {
    "A101,110012345607,CC,12345678,,3,S12101,ESTANCIAGENERALHABITACIONBI,2,120000.00,240000.00",
    "A101,110012345607,CC,12345678,,3,S20101,OBSERVACIONENURGENCIASHASTA,1,90000.00,90000.00",
    "A101,110012345607,CC,12345678,,1,GASA0001,GASAESTERIL10X10,4,500.00,2000.00"};

// The name is relative to the temporary folder, and the layout must be that of the file read.
// Leading blanks stay, so columns still count from the record's start.
inline std::vector<std::string> work_records(const std::string& name, const Layout& layout) {
  std::vector<std::string> out;
  for (const std::string& raw : records_of(kTemp + name, layout)) out.emplace_back(rtrim(raw));
  return out;
}


}  // namespace ips::test
