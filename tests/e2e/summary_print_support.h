// The invoice set of the summary, surgery, medication and signed print
// tests: one invoice "A000880" whose vouchers lie in five of the eight class
// files: drugs with a material line, a surgery billed by its fees (a fee
// entry of type 1, surgical group 7) and a package surgery (type 2), a
// laboratory voucher, a stay voucher (hospital and shelter codes), a
// consultation with a type-2 co-payment, classes 8 and 9, and a voucher of
// another invoice after them; its header, agreement, payer, city, tariff
// entries, patient and articles.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "records/archivo-ciudad.h"
#include "records/archivo-cups.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/archivo-usunet.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "tests/e2e/invoice_header_support.h"

namespace ips::test {

namespace summary_print {

namespace fs = rec::factura_servicios;
namespace n = rec::numeracion;

inline const std::string kInvoice = "A000880";
inline const std::string kPatient = "000000031415926";

inline std::string class_file(char digit) {
  return demo::Writer::company(std::string("\\CONTROL\\KQ-FACSA-") + digit + ".DAT");
}

inline Record voucher(std::string_view key, std::string_view invoice = kInvoice, std::string_view date = "20240306") {
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(fs::LLAVE, key);
  v.put(fs::FECHA, date);
  v.put(fs::FACTURA, invoice);
  v.put(fs::ID_HISTORIA, kPatient);
  v.put(fs::FECHA_ING_ESTAD, "20240307");
  v.put(fs::MED_OTR, "0000001234");
  v.put(fs::EDAD_ELAB, "A034");
  v.put(fs::ESPEC_ELAB, "320");
  v.put(fs::NRO_AUTOR_ELAB, "{A12345}");
  v.put(fs::OPER_ELAB, "ADM1");
  v.put(fs::COD_DIAG_ESTAD(1), "J069");
  return v;
}
inline void line(Record& v, int i, std::string_view code, long long quantity_cents, long long value_cents) {
  v.put(fs::ART(i), code);
  v.set(fs::CANT(i), Decimal(quantity_cents, 2));
  v.set(fs::VLR(i), Decimal(value_cents, 2));
}
inline void copayment(Record& v, long long amount, std::string_view type) {
  v.set(fs::COPAGO_ESTIM, amount);
  v.put(fs::TIPO_COPAGO, type);
}
inline void put_voucher(const Record& v, char digit) { put_record(class_file(digit), rec::FACTURA_SERVICIOS, v.bytes()); }

inline Record header() {
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(n::LLAVE_NUM, kInvoice);
  h.put(n::CONVENIO_NUM, "ZY");
  h.set(n::NIT_NUM, 860111222LL);
  h.put(n::PACIENTE_NUM, "PACIENTE DE LA FACTURA");
  h.put(n::IDPAC_NUM, kPatient);
  h.put(n::FECHA_ING, "20240305");
  h.put(n::FECHA_RET, "20240312");
  h.put(n::FACTCAPIT_NUM, kInvoice);  // a capitation invoice
  h.put(n::CONTRATO_NUM, "CONTRATO CAPITA 9");
  return h;
}
inline void put_header(const Record& h) { put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes()); }

inline void tariff_entry(std::string_view key, std::string_view description, long long amount_cents, char type,
                         std::string_view equivalent = "", std::string_view package = "", char percentage_class = '9') {
  Record e(rec::ARCHIVO_TABLAS);
  e.initialize();
  e.put(rec::tablas::LLAVE, key);
  e.put(rec::tablas::DESCRIPTAB, description);
  e.set(rec::tablas::MONTO, Decimal(amount_cents, 2));
  e.put(rec::tablas::FORMA_LIQ, std::string(1, type));
  e.put(rec::tablas::CODRIPSTAB, equivalent);
  e.put(rec::tablas::CODPAQINT, package);
  e.put(rec::tablas::INCREM, std::string(1, percentage_class));
  e.put(rec::tablas::CONC_EXT, std::string("TEXTO EXTENDIDO DE ") + std::string(description));
  put_record(demo::Writer::company(rec::ARCHIVO_TABLAS.default_name), rec::ARCHIVO_TABLAS, e.bytes());
}

// Lays the invoice set into the demo root of the running test.
inline void lay_invoice_set() {
  put_header(header());

  Record payer(rec::ARCHIVO_TERCEROS);
  payer.initialize();
  payer.set(rec::terceros::NIT, 860111222LL);
  payer.put(rec::terceros::DV, "7");
  payer.put(rec::terceros::TELEFONO, "6015551234");
  payer.put(rec::terceros::DIRECCION, "CALLE 100 NUMERO 15-20 OFICINA 301 TORRE B");
  payer.set(rec::terceros::CIUDAD, 11001);
  put_record(demo::Writer::company(rec::ARCHIVO_TERCEROS.default_name), rec::ARCHIVO_TERCEROS, payer.bytes());
  Record city(rec::ARCHIVO_CIUDAD);
  city.initialize();
  city.set(rec::ciudad::CODIGO, 11001);
  city.put(rec::ciudad::NOMBRE, "BOGOTA D.C.");
  put_record(demo::Writer::data(rec::ARCHIVO_CIUDAD.default_name), rec::ARCHIVO_CIUDAD, city.bytes());

  Record t(rec::ARCHIVO_TARIFAS);
  t.initialize();
  t.put(rec::tarifas::COD, "ZY");
  for (int k = 1; k <= 6; ++k) t.put(rec::tarifas::CODTABTAR(k), "Q" + std::to_string(k));
  t.set(at(29 + 7, 5, Kind::Signed, 2), Decimal(12000, 2));  // entry 2: 120.00 %
  for (int l = 2; l <= 6; ++l) {
    t.set(at(2302 + 11 * (l - 2), 11, Kind::Unsigned, 2), Decimal(1000 * l, 2));   // fee rate of line l
    t.set(at(69 + 11 * (l - 2), 11, Kind::Unsigned, 2), Decimal(100000 * l, 2));  // group 1's fee of line l
  }
  put_record(demo::Writer::company(rec::ARCHIVO_TARIFAS.default_name), rec::ARCHIVO_TARIFAS, t.bytes());

  tariff_entry("Q11890201     ", "APENDICECTOMIA", 700, '1', "S01234");
  tariff_entry("Q11890202     ", "CESAREA PAQUETE", 3500, '2', "S05678", "PAQ0001");
  tariff_entry("Q22902210     ", "HEMOGRAMA", 0, ' ', "EQ902210", "", '2');
  tariff_entry("Q44S5001      ", "TERAPIA S5", 250000, ' ');
  tariff_entry("Q55890201     ", "CONSULTA MEDICINA GENERAL", 0, ' ');

  Record p(rec::ARCHIVO_PACIENTES);
  p.initialize();
  p.put(rec::pacientes::COD, kPatient);
  p.put(rec::pacientes::TIPO_ID, "CC");
  p.put(rec::pacientes::_1ER_APEL, "PEREZ");
  p.put(rec::pacientes::_2DO_APEL, "GOMEZ");
  p.put(rec::pacientes::_1ER_NOM, "MARIANAXXXXX");
  p.put(rec::pacientes::SEXO, "F");
  put_record(demo::Writer::company(rec::ARCHIVO_PACIENTES.default_name), rec::ARCHIVO_PACIENTES, p.bytes());

  // File 0: drugs dated before the admission, a material line.
  Record d = voucher("010000881", kInvoice, "20240301");
  line(d, 1, "MQACETAMINOFEN 01", 200, 200050);
  line(d, 2, "99GASA         01", 100, 50000);
  d.set(fs::VALOR_DES, Decimal(10000, 2));
  d.set(fs::VLR_IVA, Decimal(19000, 2));
  d.put(fs::CONTROL_CAP_ESTAD, "01");
  copayment(d, 3000, "1");
  put_voucher(d, '0');
  // File 1: a surgery billed by its fees and a package surgery.
  Record s = voucher("011000882");
  s.put(fs::ART(1), "890201");
  for (int i = 2; i <= 7; ++i) line(s, i, "", 0, std::vector<long long>{10000000, 8000000, 6000000, 5000000, 4000000, 700000}[i - 2]);
  s.put(fs::MED_CIR, "0000000011");
  s.put(fs::MED_AYU, "0000000022");
  s.put(fs::MED_ANE, "0000000033");
  put_voucher(s, '1');
  Record pk = voucher("011000883");
  pk.put(fs::ART(1), "890202");
  for (int i = 2; i <= 6; ++i) line(pk, i, "", 0, 1000000);
  put_voucher(pk, '1');
  // File 2: laboratory.
  Record lab = voucher("012000884");
  line(lab, 1, "902210", 100, 1200000);
  line(lab, 2, "890301", 200, 3000000);
  put_voucher(lab, '2');
  // File 4: a stay: the hospital and a shelter code at zero, a priced line.
  Record stay = voucher("014000885");
  line(stay, 1, "XX018", 100, 0);
  line(stay, 2, "XX014", 100, 0);
  line(stay, 3, "S5001", 100, 500000);
  put_voucher(stay, '4');
  // File 5: a consultation with a type-2 co-payment.
  Record c5 = voucher("015000886");
  line(c5, 1, "890201", 100, 3500000);
  copayment(c5, 2000, "2");
  put_voucher(c5, '5');
  // File 7: classes 8 and 9, then a voucher of another invoice.
  Record c8 = voucher("018000887");
  line(c8, 1, "890201", 100, 400000);
  put_voucher(c8, '7');
  Record c9 = voucher("019000888");
  line(c9, 1, "890201", 100, 500000);
  put_voucher(c9, '7');
  Record other = voucher("017000889", "A000890");
  line(other, 1, "890201", 100, 900000);
  put_voucher(other, '7');
}

}  // namespace summary_print

// The invoice set on the demo root, and the answers of the prints.
class SummaryPrintTest : public ListingDemoTest {
 protected:
  void SetUp() override {
    ListingDemoTest::SetUp();
    summary_print::lay_invoice_set();
  }
  static Response print(const std::string& module, std::initializer_list<std::string_view> items) {
    std::string d = kSession + "|" + kCompany + "|\\CONTROL\\";
    for (std::string_view i : items) d += "|" + std::string(i);
    return call(module, d);
  }
  // The answer's lines, right-trimmed, after its heading line.
  static std::vector<std::string> answer(const Response& r, const std::string& identifier) {
    return trimmed_list_lines(r, identifier);
  }
  static nlohmann::json objects(const Response& r, const char* list = "FACTURA") {
    return nlohmann::json::parse(list_json(r))[list];
  }
  // A print of `invoice` with the format's further items.
  static Response print_with(const std::string& module, const std::string& invoice,
                             const std::vector<std::string>& options) {
    std::string d = kSession + "|" + kCompany + "|\\CONTROL\\|" + invoice;
    for (const std::string& o : options) d += "|" + o;
    return call(module, d);
  }
  // The answer to a print while the class file "6" is missing.
  static void expect_class_file_6_missing(const Response& r) {
    ErrorPage e = error_page(r.body);
    EXPECT_EQ(e.statuscode, "35");
    EXPECT_NE(e.datosrecibidos.find("KQ-FACSA-6.DAT"), std::string::npos) << e.datosrecibidos;
  }
  static void expect_error(const Response& r, const std::string& code, const std::string& text,
                           const std::string& detail) {
    ErrorPage e = error_page(r.body);
    ASSERT_TRUE(e.parsed) << r.body;
    EXPECT_EQ(e.statuscode, code);
    EXPECT_EQ(rtrim(e.datosrecibidos), text);
    EXPECT_EQ(e.programa_id, detail);
  }
};

inline std::string value(const nlohmann::json& o, const char* key) { return o[key].get<std::string>(); }

// One object of a list as a table row expects it: its place in the list and
// the values of the table's fields.
struct ObjectRow {
  size_t at;
  std::vector<std::string> values;
};

// Each row's object holds the row's value in each of `fields`.
inline void expect_object_rows(const nlohmann::json& o, const std::vector<const char*>& fields,
                               const std::vector<ObjectRow>& rows) {
  for (const ObjectRow& w : rows) {
    SCOPED_TRACE(w.at);
    ASSERT_EQ(w.values.size(), fields.size());
    for (size_t k = 0; k < fields.size(); ++k) EXPECT_EQ(value(o[w.at], fields[k]), w.values[k]) << fields[k];
  }
}

// The same, the rows being the list's first objects in order.
inline void expect_objects_in_order(const nlohmann::json& o, const std::vector<const char*>& fields,
                                    const std::vector<std::vector<std::string>>& rows) {
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(rows[i].size(), fields.size());
    for (size_t k = 0; k < fields.size(); ++k) EXPECT_EQ(value(o[i], fields[k]), rows[i][k]) << fields[k];
  }
}

}  // namespace ips::test
