// Demo records of the voucher posting: a company of its own, "COMPROB" (plan
// 3, professional shares paid), its control record and journal in
// "\CONTROL\", its masters, and two vouchers of invoice U000170: a
// consultation shared with a professional and a drug and supply voucher:
//   voucher-journal-posting  datosh = session|COMPROB|\CONTROL\|015000170
//   voucher-journal-posting  datosh = session|COMPROB|\CONTROL\|010000170
#include "vouchers/voucher_file.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-maestros.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "records/movimiento-diario.h"
#include "records/regcont.h"
#include "tools/ips-data/demo-voucher.h"
#include "tools/ips-data/demo.h"

namespace ips::demo {
namespace {

namespace fs = rec::factura_servicios;

// Sets up a company for posting single vouchers, with its masters in one folder and its vouchers
// filed by class. Both vouchers belong to invoice U000170 and name the professional 79111222, so
// the header and the professional's record must keep those values. The table and chart files are
// created without rows, while the article master has the one drug that the second voucher bills.
// kCompanyRoot has no closing backslash because the voucher paths are appended straight to it.
const std::string kCompanyRoot = std::string(kDataRoot) + "COMPROB";
const std::string kRoot = kCompanyRoot + "\\CONTROL\\";

void voucher_posting(Writer& w) {
  // The 2024 passed at the end agrees with the year of the admission date 20240310 and the voucher
  // date 20240312 used below.
  put_posting_company(w, kRoot, "CLINICA COMPROBANTES DEMO", 900170170LL, "COMPROB\\CONTROL\\KQ-ARCHTER.DAT", 2024);
  Record g(rec::ARCHIVO_GR_SER);
  g.initialize();
  g.put(rec::gr_ser::CODIGO, "89");
  g.put(rec::gr_ser::DESCRIPCION, "CONSULTAS");
  g.set(rec::gr_ser::PORCENTAJE, 80);
  w.put(kRoot + "KQ-GRUPOSER.DAT", rec::ARCHIVO_GR_SER, g);
  w.create(kRoot + "KQ-TABLA.DAT", rec::ARCHIVO_TABLAS);
  put_posting_parties(w, kRoot);
  Record patient(rec::ARCHIVO_PACIENTES);
  patient.initialize();
  // The code is padded with zeros to fifteen characters and must equal the patient passed to
  // demo_voucher below, or the vouchers would point at a patient with no record.
  patient.put(rec::pacientes::COD, "000000052123456");
  patient.put(rec::pacientes::_1ER_APEL, "RODRIGUEZ");
  patient.put(rec::pacientes::_2DO_APEL, "SILVA");
  patient.put(rec::pacientes::_1ER_NOM, "ANA");
  w.put(kRoot + "KQ-PACIE.DAT", rec::ARCHIVO_PACIENTES, patient);
  Record p(rec::ARCHIVO_PROFESIONALES);
  p.initialize();
  p.set(rec::profesionales::IDENTIFICACION, 79111222LL);
  p.put(rec::profesionales::DESCRIP, "LOPEZ RUIZ ANA");
  p.set(rec::profesionales::CONTRATO, 2);
  p.set(rec::profesionales::PORCENT, 30);
  w.put(kRoot + "KQ-ARCHPROF.DAT", rec::ARCHIVO_PROFESIONALES, p);
  Record a(rec::MAESTRO_ARTICULOS);
  a.initialize();
  // The article key is the voucher's item code with a "0" in front: MD0000000000012CL on the
  // voucher is 0MD0000000000012CL here.
  a.put(rec::maesart::ART_CODIGO, "0MD0000000000012CL");
  a.put(rec::maesart::ART_CUENTA, "41350500001");
  w.put(kRoot + "KQ-MAESART.DAT", rec::MAESTRO_ARTICULOS, a);
  w.create(kRoot + "KQ-ARCHMAE.DAT", rec::ARCHIVO_MAESTROS);
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(rec::numeracion::LLAVE_NUM, "U000170");
  h.put(rec::numeracion::CONVENIO_NUM, "01");
  h.put(rec::numeracion::ESTADO_NUM, "1");
  h.set(rec::numeracion::NIT_NUM, 800130907LL);
  h.put(rec::numeracion::FECHA_ING, "20240310");
  w.put(kRoot + "KQ-NUMER.DAT", rec::ARCHIVO_NUMERACION, h);
  // Every digit gets a class file, though the two vouchers below only fill classes 5 and 0, the
  // third character of their keys.
  for (char d = '0'; d <= '9'; ++d) w.create(kCompanyRoot + voucher_class_relative(d), rec::FACTURA_SERVICIOS);
  auto voucher = [&](const char* key, const char* item, long long cents) {
    // The fields that follow are set after the helper returns, so they win over whatever it
    // stored. Both vouchers get the professional this way, the drug voucher included.
    Record v = demo_voucher(key, "20240312", "U000170", "000000052123456");
    v.set(fs::MED_OTR, 79111222LL);
    v.put(fs::COSTO, "01  ");
    v.put(fs::OPER_ELAB, "ADMI");
    v.put(fs::ART(1), item);
    v.set(fs::VLR(1), Decimal(cents, 2));
    w.put(kCompanyRoot + voucher_file_relative(key), rec::FACTURA_SERVICIOS, v);
  };
  // The last argument is in cents: 45,000.00 for the consultation and 12,500.00 for the drug.
  voucher("015000170", "890201", 4500000);
  voucher("010000170", "MD0000000000012CL", 1250000);
}

}  // namespace
IPS_DEMO_STEP("17-voucher-posting", voucher_posting);

}  // namespace ips::demo
