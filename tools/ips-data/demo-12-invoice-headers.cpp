// Demo records of the invoice header editor: the company's prefix table and
// its codes and VAT rates, two account headers (one with a patient record,
// one without), an accident claim, a triage of the demo patient still
// unlinked, the account file of the following year, use codes, a drug
// voucher of the demo patient on an invoice and a private-patient voucher
// whose invoice header is still to be made.
#include <tuple>

#include "vouchers/voucher_file.h"
#include "platform/files/record_file.h"
#include "records/archivo-furips.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-prefijos.h"
#include "records/archivo-terceros.h"
#include "records/archivo-triage.h"
#include "records/archivo-usuarios.h"
#include "records/archivo-uso.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "tools/ips-data/demo-voucher.h"
#include "tools/ips-data/demo.h"

namespace ips::demo {
namespace {

namespace n = rec::numeracion;
namespace fs = rec::factura_servicios;

// The company record gets the codes of its prefix letters and its VAT set-up.
void company_codes(Writer& w) {
  const std::string name = Writer::company(rec::ARCHIVO_USUARIOS.default_name);
  if (!w.writes(name)) return;
  Record c(rec::ARCHIVO_USUARIOS);
  {
    files::RecordFile f(rec::ARCHIVO_USUARIOS.spec());
    if (!f.open(name, files::OpenMode::Input).ok() || !f.read_next(c.data()).ok()) {
      w.ok = false;
      return;
    }
  }
  c.put(rec::usuarios::CODIGO_PREFIJOS_A, "110001");
  c.put(rec::usuarios::CODIGO_PREFIJOS_O, "110002");
  c.put(rec::usuarios::IVA_INCLUIDO, "N");
  c.set(rec::usuarios::TARIFA_IVA(1), 19);
  c.set(rec::usuarios::TARIFA_IVA(2), 5);
  c.set(rec::usuarios::TARIFA_IVA(3), 0);
  w.put(name, rec::ARCHIVO_USUARIOS, c);
}

// The official in charge of the demo account, and an insurer that refers to
// the demo payer.
void third_parties(Writer& w) {
  namespace t = rec::terceros;
  for (auto [nit, name, referred] : {std::tuple{52111222LL, "MARTINEZ LOPEZ CLAUDIA", 0LL},
                                     std::tuple{860000001LL, "ASEGURADORA REFERIDA SA", 800130907LL}}) {
    Record r(rec::ARCHIVO_TERCEROS);
    r.initialize();
    r.set(t::NIT, nit);
    r.put(t::NOMBRE, name);
    r.put(t::ZONA, "07");
    r.set(t::NIT_FACTURA, referred);
    w.put(Writer::company(rec::ARCHIVO_TERCEROS.default_name), rec::ARCHIVO_TERCEROS, r);
  }
}

void prefixes(Writer& w) {
  namespace p = rec::prefijos;
  Record r(rec::ARCHIVO_PREFIJOS);
  r.initialize();
  int e = 1;
  for (const char* prefix : {"A", "E", "P", "Q"}) {
    r.put(p::PREFIJO(e), prefix);
    r.put(p::RESOLUCION(e), "18760000001234");
    r.put(p::FECHA_INICIO(e), "20240101");
    r.put(p::FECHA_FIN(e), "20251231");
    r.set(p::NUMERO_INICIAL(e), 1);
    r.set(p::NUMERO_FINAL(e), 999999);
    ++e;
  }
  r.put(p::PREFIJO(9), "Z");  // past the eight entries the screens look at
  w.put(Writer::company(rec::ARCHIVO_PREFIJOS.default_name), rec::ARCHIVO_PREFIJOS, r);
}

void headers(Writer& w) {
  const std::string file = Writer::company(rec::ARCHIVO_NUMERACION.default_name);
  Record a(rec::ARCHIVO_NUMERACION);
  a.initialize();
  a.put(n::LLAVE_NUM, "A000041");
  a.put(n::SUCUR_NUM, "01");
  a.put(n::CONVENIO_NUM, "01");
  a.put(n::ESTADO_NUM, "0");
  a.set(n::NIT_NUM, 800130907LL);
  a.put(n::DESCRIP_NUM, "EPS SALUD TOTAL SA");
  a.put(n::PACIENTE_NUM, "GOMEZ          PEREZ          JUAN");
  a.put(n::IDPAC_NUM, "1012345678");
  a.put(n::HAB_NUM, "201A");
  a.put(n::FECHA_ING, "20240310");
  a.put(n::FECHA_RET, "20240312");
  a.put(n::HORAING_NUM, "0915");
  a.put(n::HORARET_NUM, "1700");
  a.put(n::OBSERV_NUM, "HOSPITALIZACION POR NEUMONIA");
  a.put(n::FACTCAPIT_NUM, "A000041");
  a.put(n::ORIGREMIT_NUM, "110010001001");
  a.set(n::CIUDAD_NUM, 11001);
  a.set(n::PORCENTCOP_NUM, Decimal(1150, 2));
  a.set(n::COPAGOS_NUM, 3000);
  a.set(n::FUNCAUTO_NUM, 52111222LL);
  a.put(n::OBSERVCRE_NUM, "CUENTA DE PRUEBA");
  a.put(n::FECHAINGAUT_NUM, "20240310");
  a.put(n::HORAAINGAUT_NUM, "0900");
  a.put(n::LLAVESALID_NUM, "S000000041");
  a.put(n::NIVELCUPS_NUM, "2");
  a.put(n::CTRLXDIAG_NUM, "S");
  a.put(n::ANO_FACT(1), "2024");
  a.put(n::MES_FACT(1), "03");
  a.set(n::VLR_FACT(1), Decimal(15000000, 2));
  a.put(n::OPER_NUM, kOperator);
  a.put(n::FECHACRE_NUM, "20240310");
  a.put(n::OPERMOD_NUM, kOperator);
  a.put(n::FECHAMOD_NUM, "20240312");
  w.put(file, rec::ARCHIVO_NUMERACION, a);

  Record b(rec::ARCHIVO_NUMERACION);
  b.initialize();
  b.put(n::LLAVE_NUM, "A000042");
  b.put(n::ESTADO_NUM, "0");
  b.set(n::NIT_NUM, 900123456LL);
  b.put(n::DESCRIP_NUM, "PARTICULARES");
  b.put(n::PACIENTE_NUM, "VISITANTE SIN HISTORIA");
  b.put(n::FECHA_ING, "20240401");
  b.put(n::FECHA_RET, "20240000");  // not discharged
  b.put(n::FACTCAPIT_NUM, "A000041");
  w.put(file, rec::ARCHIVO_NUMERACION, b);

  // The account file of 2025, for the number scan of 2024.
  Record next(rec::ARCHIVO_NUMERACION);
  next.initialize();
  next.put(n::LLAVE_NUM, "A000100");
  w.put(Writer::data("2025" + rec::ARCHIVO_NUMERACION.default_name), rec::ARCHIVO_NUMERACION, next);
}

void claim_and_triage(Writer& w) {
  Record c(rec::ARCHIVO_FURIPS);
  c.initialize();
  c.put(rec::furips::LLAVE_FUR, "A000041");
  c.put(rec::furips::ID_PAC_FUR, "1012345678");
  c.put(rec::furips::POLIZA_FUR, "AT130500000012345678");
  c.put(rec::furips::POLIZA2_VEH, "9012");
  w.put(Writer::company(rec::ARCHIVO_FURIPS.default_name), rec::ARCHIVO_FURIPS, c);

  namespace t = rec::triage;
  Record r(rec::ARCHIVO_TRIAGE);
  r.initialize();
  r.put(t::ARRIVAL_DATE, "20240310");
  r.put(t::ARRIVAL_HOUR, "09");
  r.put(t::ARRIVAL_MINUTE, "05");
  r.put(t::PATIENT_IDENTIFIER, "1012345678");
  w.put(Writer::data(rec::ARCHIVO_TRIAGE.default_name), rec::ARCHIVO_TRIAGE, r);
}

// The use code of the articles without class, and the eight voucher files
// the billed-drug list reads (a file another step filled keeps its vouchers).
void vouchers(Writer& w) {
  Record u(rec::ARCHIVO_USO);
  u.put(rec::uso::LLAVE, "1");
  u.put(rec::uso::DESCRIPCION, "LABORATORIO DEMO");
  w.put(Writer::company(rec::ARCHIVO_USO.default_name), rec::ARCHIVO_USO, u);
  Record x(rec::MAESTRO_ARTICULOS);
  x.initialize();
  x.put(rec::maesart::ARTICULO, "0101ACETAMINOF");
  x.put(rec::maesart::ART_DESCRIPCION, "ACETAMINOFEN 500 MG TABLETA");
  x.put(rec::maesart::ART_REFERENCIA, "ACE500");
  x.put(rec::maesart::ART_CODIGO_ALT, "7702001001001");
  x.put(rec::maesart::ART_IVA, "0");
  w.put(Writer::company(rec::MAESTRO_ARTICULOS.default_name), rec::MAESTRO_ARTICULOS, x);
  for (char d = '0'; d <= '7'; ++d) {
    std::string file = Writer::company(voucher_file_relative(std::string("01") + d));
    if (!files::file_exists(file)) w.create(file, rec::FACTURA_SERVICIOS);
  }

  auto voucher = [](const char* key, const char* invoice) {
    Record v = demo_voucher(key, "20240311", invoice, "1012345678");
    v.put(fs::OPER_ELAB, kOperator);
    v.put(fs::FECHA_ELAB, "20240311");
    return v;
  };
  Record drugs = voucher("010000041", "A000041");
  drugs.put(fs::ALM(1), "FAR01");
  drugs.put(fs::ART(1), "0101ACETAMINOF");
  drugs.put(fs::COD_LOTE(1), "L001");
  drugs.set(fs::CANT(1), Decimal(1000, 2));
  drugs.set(fs::VLR(1), Decimal(300000, 2));
  drugs.put(fs::ALM(2), "FAR01");
  drugs.put(fs::ART(2), "0101AMOXICILIN");
  drugs.put(fs::COD_LOTE(2), "L007");
  drugs.set(fs::CANT(2), Decimal(200, 2));
  drugs.set(fs::VLR(2), Decimal(100000, 2));
  drugs.set(fs::VALOR_DES, Decimal(40000, 2));
  w.put(Writer::company(voucher_file_relative("010000041")), rec::FACTURA_SERVICIOS, drugs);

  Record private_sale = voucher("010000101", "E000101");
  private_sale.set(fs::NIT, 123LL);
  private_sale.put(fs::ALM(1), "FAR01");
  private_sale.put(fs::ART(1), "0101ACETAMINOF");
  private_sale.set(fs::CANT(1), Decimal(500, 2));
  private_sale.set(fs::VLR(1), Decimal(1050, 2));
  w.put(Writer::company(voucher_file_relative("010000101")), rec::FACTURA_SERVICIOS, private_sale);
}

void invoice_headers(Writer& w) {
  company_codes(w);
  third_parties(w);
  prefixes(w);
  headers(w);
  claim_and_triage(w);
  vouchers(w);
}

}  // namespace
IPS_DEMO_STEP("12-invoice-headers", invoice_headers);
}  // namespace ips::demo
