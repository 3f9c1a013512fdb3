// Demo records of the invoice accounting posting: a company of its own,
// "CONTAB" (scheme 3, fees split off to income received for third parties),
// with its control record and journal in "\CONTROL\", its masters and chart,
// a hospital invoice P000160 of one service voucher and an outpatient
// invoice A000160 of a consultation shared with a professional:
//   bill-posting-entry-list  datosh = session|CONTAB|\CONTROL\|P000160|ADMI
//   outpatient-bill-posting  datosh = session|CONTAB|\CONTROL\|A000160|ADMI
#include "vouchers/voucher_file.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-maestros.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "records/movimiento-diario.h"
#include "records/regcont.h"
#include "tools/ips-data/demo.h"

namespace ips::demo {
namespace {

namespace n = rec::numeracion;
namespace fs = rec::factura_servicios;

// Builds one company folder holding what an invoice posting has to look up. The records are tied
// together by repeated literals: the vouchers name the invoices P000160 and A000160, the
// professional 79111222 and the services 890201 and 903801, and the other files carry rows for the
// same values. A literal changed in one place has to change in the others. Paths start from kRoot,
// whose last folder is cut off again where the voucher files are addressed.
const std::string kRoot = std::string(kDataRoot) + "CONTAB\\CONTROL\\";

void invoice_posting(Writer& w) {
  // The third-party path repeats the folder of kRoot without the kDataRoot prefix, so moving the
  // company means editing both strings.
  put_posting_company(w, kRoot, "CLINICA CONTABLE DEMO", 900160160LL, "CONTAB\\CONTROL\\KQ-ARCHTER.DAT");
  Record g(rec::ARCHIVO_GR_SER);
  g.initialize();
  g.put(rec::gr_ser::CODIGO, "89");
  g.put(rec::gr_ser::DESCRIPCION, "CONSULTAS");
  g.set(rec::gr_ser::PORCENTAJE, 80);
  // Decimal takes the digits and the number of decimals, so this is 5.0.
  g.set(rec::gr_ser::PORCENTAJE_OTR, Decimal(50, 1));
  g.put(rec::gr_ser::CUENTA_OTR, "28150500010");
  w.put(kRoot + "KQ-GRUPOSER.DAT", rec::ARCHIVO_GR_SER, g);
  for (const char* key : {"I44890201      ", "I55890201      ", "I44903801      "}) {
    Record e(rec::ARCHIVO_TABLAS);
    e.initialize();
    e.put(rec::tablas::LLAVE, key);
    // Positions 3 and 4 follow the three-character prefix of the key: I44903801 has "90" there and
    // gets 41200500050, while I44890201 and I55890201 have "89" and get 41250400050.
    e.put(rec::tablas::CTATAB, key[3] == '9' && key[4] == '0' ? "41200500050" : "41250400050");
    w.put(kRoot + "KQ-TABLA.DAT", rec::ARCHIVO_TABLAS, e);
  }
  put_posting_parties(w, kRoot);
  Record p(rec::ARCHIVO_PROFESIONALES);
  p.initialize();
  p.set(rec::profesionales::IDENTIFICACION, 79111222LL);
  p.put(rec::profesionales::DESCRIP, "LOPEZ RUIZ ANA");
  p.set(rec::profesionales::PORCENT, 30);
  w.put(kRoot + "KQ-ARCHPROF.DAT", rec::ARCHIVO_PROFESIONALES, p);
  w.create(kRoot + "KQ-MAESART.DAT", rec::MAESTRO_ARTICULOS);
  for (const char* account : {"41250400050", "41200500050", "13051000001"}) {
    Record a(rec::ARCHIVO_MAESTROS);
    a.initialize();
    // The key is the eleven-digit account plus a final "4"; the first two accounts are the ones
    // assigned in the table rows above.
    a.put(rec::maestros::LLAVE, std::string(account) + "4");
    a.put(rec::maestros::NOMBRE, "CUENTA DEMO");
    w.put(kRoot + "KQ-ARCHMAE.DAT", rec::ARCHIVO_MAESTROS, a);
  }
  for (const char* key : {"P000160", "A000160"}) {
    Record h(rec::ARCHIVO_NUMERACION);
    h.initialize();
    h.put(n::LLAVE_NUM, key);
    h.put(n::CONVENIO_NUM, "01");
    h.put(n::ESTADO_NUM, "1");
    h.set(n::NIT_NUM, 800130907LL);
    h.put(n::PACIENTE_NUM, "RODRIGUEZ SILVA ANA");
    h.put(n::FECHA_ING, "20240310");
    h.put(n::FECHA_RET, "20240314");
    w.put(kRoot + "KQ-NUMER.DAT", rec::ARCHIVO_NUMERACION, h);
  }
  // "\CONTROL\" is nine characters long, so the cut leaves the path ending in "CONTAB" and the
  // relative voucher path must bring its own leading backslash. A different ending of kRoot would
  // need another length.
  for (char d = '0'; d <= '7'; ++d) w.create(kRoot.substr(0, kRoot.size() - 9) + voucher_class_relative(d), rec::FACTURA_SERVICIOS);
  auto voucher = [&](const char* key, const char* invoice) {
    Record v(rec::FACTURA_SERVICIOS);
    v.initialize();
    v.put(fs::LLAVE, key);
    v.put(fs::FECHA, "20240312");
    v.put(fs::FACTURA, invoice);
    v.set(fs::NIT, 800130907LL);
    v.set(fs::MED_OTR, 79111222LL);
    v.put(fs::COSTO, "0101");
    v.put(fs::ART(1), "890201");
    // The amounts are in cents: 45,000.00 here and 18,500.00 on the second line, 63,500.00 for
    // each voucher.
    v.set(fs::VLR(1), Decimal(4500000, 2));
    v.put(fs::ART(2), "903801");
    v.set(fs::VLR(2), Decimal(1850000, 2));
    w.put(kRoot.substr(0, kRoot.size() - 9) + voucher_file_relative(key), rec::FACTURA_SERVICIOS, v);
  };
  voucher("014000160", "P000160");
  voucher("015000160", "A000160");
}

}  // namespace
IPS_DEMO_STEP("16-invoice-posting", invoice_posting);

}  // namespace ips::demo
