// Helpers of the voucher detail tests: a voucher record, its lines, and the
// master records its codes name, stored beside the host on the demo root.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "vouchers/voucher_file.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-cod-ips.h"
#include "records/archivo-costo.h"
#include "records/archivo-cups.h"
#include "records/archivo-enfermedad.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/archivo-unid-serv.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "records/patologias-cronicas.h"
#include "tests/e2e/invoice_header_support.h"

namespace ips::test::detail {

namespace fs = rec::factura_servicios;

// Gives the path by the layout's own default name, so tests and masters() write wherever the
// layout points. data_file() does the same through demo::Writer::data, so a master has to go
// through the helper that matches its file.
inline std::string company_file(const Layout& l) { return demo::Writer::company(l.default_name); }
inline std::string data_file(const Layout& l) { return demo::Writer::data(l.default_name); }
// The file depends on the voucher's key, so a test that reads back a voucher laid by store() has
// to ask with the same key.
inline std::string class_file(std::string_view key) { return demo::Writer::company(voucher_file_relative(key)); }

// A voucher whose codes all name the records of `masters()`.
inline Record voucher(std::string_view key, std::string_view date = "20250110",
                      std::string_view patient = "3838000001", std::string_view invoice = "P038001") {
  Record v(rec::FACTURA_SERVICIOS);
  // Comes before the puts: a field not set below keeps its initial value, and so do the line
  // entries until line() fills them.
  v.initialize();
  v.put(fs::LLAVE, key);
  v.put(fs::FECHA, date);
  v.put(fs::FACTURA, invoice);
  v.set(fs::NIT, 12345LL);
  v.put(fs::ID_HISTORIA, patient);
  v.put(fs::FECHA_ING_ESTAD, "20250105");
  v.put(fs::PUERTA_ESTAD, "1");
  v.put(fs::TARIF, "38");
  v.put(fs::COSTO, "3800");
  v.put(fs::ESPEC_ELAB, "038");
  // Two professionals cover three fields: 3801 stands in both MED_OTR and MED_CIR, 3802 in REMITE,
  // and masters() stores a record for each of the two.
  v.set(fs::MED_OTR, 3801LL);
  v.set(fs::REMITE, 3802LL);
  v.set(fs::MED_CIR, 3801LL);
  v.put(fs::UNSERV, "38");
  v.put(fs::OPER_ELAB, "OP38");
  v.put(fs::FECHA_ELAB, "20250110");
  v.put(fs::HORA_ELAB, "0930");
  v.put(fs::HORA_ATEN_ESTAD, "0915");
  v.put(fs::EDAD_ELAB, "A034");
  v.put(fs::COD_DIAG_ESTAD(1), "J069");
  return v;
}
// Quantity and value are whole numbers of hundredths: 150 is stored as 1.50 and 380000 as 3800.00.
// It changes only the record in memory, so it has to run before store().
inline void line(Record& v, int n, std::string_view code, long long quantity_cents, long long value_cents,
                 std::string_view warehouse = "SIN01") {
  v.put(fs::ALM(n), warehouse);
  v.put(fs::ART(n), code);
  v.set(fs::CANT(n), Decimal(quantity_cents, 2));
  v.set(fs::VLR(n), Decimal(value_cents, 2));
}
// Writes the record as it stands at the call. An empty `file` means the file that the voucher's
// own LLAVE selects; a path given here wins over the key.
inline void store(const Record& v, std::string file = "") {
  put_record(file.empty() ? class_file(v.get(fs::LLAVE)) : file, rec::FACTURA_SERVICIOS, v.bytes());
}

// Starts from an initialized record, so `fill` sets only the fields a test looks at. `fill` has
// run by the time this returns, which lets callers capture loop variables by reference.
template <typename Fill>
void put(const std::string& file, const Layout& layout, Fill fill) {
  Record r(layout);
  r.initialize();
  fill(r);
  put_record(file, layout, r.bytes());
}

// The masters of the vouchers above: third party 12345, patient 3838000001,
// specialty 038, professionals 3801 and 3802, invoice P038001 (agreement 38,
// provider 050010000001 of Medellin), agreement 38, cost centre 3800, care
// unit 38, procedures 383801 and 383802, article 0138ARTICULO, chronic condition 038.
inline void masters() {
  put(company_file(rec::ARCHIVO_TERCEROS), rec::ARCHIVO_TERCEROS, [](Record& r) {
    r.set(rec::terceros::NIT, 12345LL);
    r.put(rec::terceros::NOMBRE, "ASEGURADORA TREINTA Y OCHO DE SALUD S.A. SUCURSAL");
    // The same code as the patient's EPS below; change the two together.
    r.put(rec::terceros::ENTIDAD, "EPS038");
    r.set(rec::terceros::CIUDAD, 5001LL);
  });
  put(company_file(rec::ARCHIVO_PACIENTES), rec::ARCHIVO_PACIENTES, [](Record& r) {
    namespace p = rec::pacientes;
    // The default patient of voucher(); a voucher made with another patient number finds no record
    // here.
    r.put(p::COD, "3838000001");
    r.put(p::TIPO_ID, "CC");
    // One field holds four name parts at fixed places, 15 + 15 + 12 + 12 = 54 characters. Each
    // part is padded to its width, or the next would start too early.
    r.put(p::NOMBRE, fit("RESTREPO", 15) + fit("ARANGO", 15) + fit("LUISA", 12) + fit("FERNANDA", 12));
    r.put(p::SEXO, "F");
    r.set(p::CIUDAD, 5001LL);
    r.put(p::ZONA, "U");
    r.put(p::TIPO, "S");
    r.put(p::EPS, "EPS038");
    r.set(p::ESTRATO, 3LL);
    // The surname is padded to 15 so that the first name starts at the sixteenth character.
    r.put(p::APELLIDOS_ACOMP, fit("ARANGO", 15) + "PEDRO");
    // The double quotes are part of the value; JSON can carry them only escaped.
    r.put(p::DIRECC, "CALLE 38 \"B\" 12-40");
    r.set(p::OCUP, 123LL);
    r.put(p::CEL, "3001234567");
  });
  put(data_file(rec::ARCHIVO_ESPECIALIDAD), rec::ARCHIVO_ESPECIALIDAD, [](Record& r) {
    r.put(rec::especialidad::COD_ESP, "038");
    r.put(rec::especialidad::DESCRIP_ESP, "MEDICINA FAMILIAR");
  });
  for (auto [code, name] : {std::pair{3801LL, "ALVAREZ MEJIA CARLOS"}, std::pair{3802LL, "BOTERO RUIZ ANA"}})
    put(company_file(rec::ARCHIVO_PROFESIONALES), rec::ARCHIVO_PROFESIONALES, [&](Record& r) {
      r.set(rec::profesionales::IDENTIFICACION, code);
      r.put(rec::profesionales::DESCRIP, name);
    });
  put(company_file(rec::ARCHIVO_NUMERACION), rec::ARCHIVO_NUMERACION, [](Record& r) {
    namespace n = rec::numeracion;
    r.put(n::LLAVE_NUM, "P038001");
    // Starts a chain of lookups: the invoice names agreement 38, and ORIGREMIT_NUM names the
    // provider 050010000001, whose CODCIUDAD 5001 leads on to the city record. Breaking one code
    // cuts off the names behind it.
    r.put(n::CONVENIO_NUM, "38");
    r.put(n::ESTADO_NUM, "1");
    r.put(n::FECHA_ING, "20250101");
    r.put(n::ENTRAREMIT_NUM, "S");
    r.put(n::ORIGREMIT_NUM, "050010000001");
    r.put(n::SEGRIPS_NUM, "N");
    r.put(n::OPERBLOQ_NUM, "BLQ1");
  });
  put(data_file(rec::ARCHIVO_COD_IPS), rec::ARCHIVO_COD_IPS, [](Record& r) {
    r.put(rec::cod_ips::COD, "050010000001");
    r.put(rec::cod_ips::DESCRIP, "HOSPITAL REMITENTE DE ANTIOQUIA");
    r.set(rec::cod_ips::CODCIUDAD, 5001LL);
  });
  // 5001 is the city that the third party, the patient and the provider name. 5000, the same code
  // with its last three digits zero, holds the department's name.
  for (auto [code, name] : {std::pair{5000LL, "ANTIOQUIA"}, std::pair{5001LL, "MEDELLIN"}})
    put(data_file(rec::ARCHIVO_CIUDAD), rec::ARCHIVO_CIUDAD, [&](Record& r) {
      r.set(rec::ciudad::CODIGO, code);
      r.put(rec::ciudad::NOMBRE, name);
    });
  put(company_file(rec::ARCHIVO_TARIFAS), rec::ARCHIVO_TARIFAS, [](Record& r) {
    r.put(rec::tarifas::COD, "38");
    r.put(rec::tarifas::DESCRIP, "CONVENIO TREINTA Y OCHO");
  });
  // voucher() does not set this code; a test that wants this agreement has to put "CL" itself.
  put(company_file(rec::ARCHIVO_TARIFAS), rec::ARCHIVO_TARIFAS, [](Record& r) {
    r.put(rec::tarifas::COD, "CL");
    r.put(rec::tarifas::DESCRIP, "PARTICULARES");
  });
  put(company_file(rec::ARCHIVO_COSTO), rec::ARCHIVO_COSTO, [](Record& r) {
    r.put(rec::costo::CODIGO, "3800");
    r.put(rec::costo::NOMBRE, "CONSULTA PRIORITARIA");
  });
  put(company_file(rec::ARCHIVO_UNID_SERV), rec::ARCHIVO_UNID_SERV, [](Record& r) {
    r.put(rec::unid_serv::CODIGO, "38");
    r.put(rec::unid_serv::DESCRIP, "URGENCIAS ADULTOS");
  });
  // voucher() leaves these codes out; a test passes them to line(). The descriptions carry quotes,
  // asterisks and a question mark as plain data.
  for (auto [code, name] : {std::pair{"383801", "PROC \"TREINTA\" *OCHO?"}, std::pair{"383802", "CONSULTA \"DE\" *CONTROL*"}})
    put(data_file(rec::ARCHIVO_CUPS), rec::ARCHIVO_CUPS, [&](Record& r) {
      r.put(rec::cups::LLAVE, code);
      r.put(rec::cups::DESCRIP, name);
    });
  put(company_file(rec::MAESTRO_ARTICULOS), rec::MAESTRO_ARTICULOS, [](Record& r) {
    // The key is one character, "0", and then the article code padded to 17, 18 in all. A voucher
    // line gives the code without that leading character: "0138ARTICULO".
    r.put(rec::maesart::ART_CODIGO, "0" + fit("0138ARTICULO", 17));
    r.put(rec::maesart::ART_DESCRIPCION, "GASA ESTERIL");
    r.put(rec::maesart::ART_UNIDAD, "CAJA");
    r.put(rec::maesart::ART_IVA, "1");
  });
  put(data_file(rec::PATOLOGIAS_CRONICAS), rec::PATOLOGIAS_CRONICAS, [](Record& r) {
    r.put(rec::cronicas::CODIGO, "038");
    r.put(rec::cronicas::DESCRIPCION, "ENFERMEDAD PULMONAR OBSTRUCTIVA CRONICA");
  });
}

// The list lines without their trailing blanks.
inline std::vector<std::string> trimmed(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  // A line of blanks becomes an empty string and is not dropped, so positions still match those of
  // `lines`.
  for (const std::string& l : lines) out.emplace_back(rtrim(l));
  return out;
}
// The lines joined as one text (the list's lines break between JSON values).
inline std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  // Each line gets its newline, the last one too: "[1," and "2]" give "[1,\n2]\n", which still
  // parses because JSON ignores line breaks between values. No lines give an empty text.
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

}  // namespace ips::test::detail
