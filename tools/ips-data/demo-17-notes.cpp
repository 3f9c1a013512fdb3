// Demo records of the note posting and the journal reversals: a company of
// its own, "NOTAS" (type 1, balance check and withholding at source), its
// control record of 2024, the invoice A000170 of payer 800170170 (a value of
// 1,000,000.00), the credit note 0000170 and the debit note 0000171 against
// it, dated in March, an empty journal in "\MAR\" and, in "\CONTROL\", the
// journal of voucher 1F000170 and of the invoice voucher 50000170:
//   credit-note-posting        datosh = session|NOTAS|\CONTROL\|0000170|2
//   credit-note-posting        datosh = session|NOTAS|\CONTROL\|0000171|1
//   journal-voucher-annulment  datosh = session|NOTAS|\CONTROL\|000000170|C|20240312
//   journal-entry-removal      datosh = session|NOTAS|\CONTROL|A000170|
#include "records/archivo-maestros.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/maestro-articulos.h"
#include "records/movimiento-diario.h"
#include "records/nota-credito.h"
#include "records/regcont.h"
#include "tools/ips-data/demo.h"

namespace ips::demo {
namespace {

namespace m = rec::movimiento_diario;
namespace nc = rec::nota_credito;
namespace u = rec::usuarios;

const std::string kNotes = std::string(kDataRoot) + "NOTAS\\";

void notes(Writer& w) {
  Record c(rec::ARCHIVO_USUARIOS);
  c.initialize();
  c.put(u::LLAVE, "CLINICA NOTAS DEMO");
  c.set(u::NIT, 900170170LL);
  c.put(u::TIPO_EMPRESA, "1");
  c.put(u::CONTROL_FACTURA, "S");
  c.put(u::RETENCION_FUENTE, "S");
  c.put(u::ARCHIVO_TERCEROS, "NOTAS\\CONTROL\\KQ-ARCHTER.DAT");
  w.put(kNotes + "CONTROL\\KQ-ARCHUSU.DAT", rec::ARCHIVO_USUARIOS, c);
  Record r(rec::REGCONT);
  r.initialize();
  r.set(rec::regcont::ANO_CONTROL, 2024);
  r.put(rec::regcont::FECHA_CONTROL, "240301");
  w.put(kNotes + "CONTROL\\KQ-REGCONT.DAT", rec::REGCONT, r);

  Record t(rec::ARCHIVO_TERCEROS);
  t.initialize();
  t.set(rec::terceros::NIT, 800170170LL);
  t.put(rec::terceros::NOMBRE, "EPS NOTAS SALUD");
  t.set(rec::terceros::GRUPO, 10);
  t.put(rec::terceros::RETIENE_NOTAS, "S");
  w.put(kNotes + "CONTROL\\KQ-ARCHTER.DAT", rec::ARCHIVO_TERCEROS, t);

  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(rec::numeracion::LLAVE_NUM, "A000170");
  h.set(rec::numeracion::NIT_NUM, 800170170LL);
  h.put(rec::numeracion::PACIENTE_NUM, "RODRIGUEZ SILVA ANA");
  h.set(rec::numeracion::ANO_FACT(1), 2024);
  h.set(rec::numeracion::MES_FACT(1), 3);
  h.set(rec::numeracion::VLR_FACT(1), Decimal(100000000, 2));
  w.put(kNotes + "CONTROL\\KQ-NUMER.DAT", rec::ARCHIVO_NUMERACION, h);

  Record a(rec::MAESTRO_ARTICULOS);
  a.initialize();
  a.put(rec::maesart::ART_CODIGO, "0MD0000000000001  ");
  a.set(rec::maesart::ART_AUTORET, Decimal(35, 1));
  w.put(kNotes + "CONTROL\\KQ-MAESART.DAT", rec::MAESTRO_ARTICULOS, a);
  w.create(kNotes + "CONTROL\\KQ-ARCHMAE.DAT", rec::ARCHIVO_MAESTROS);

  auto note = [&](const char* file, const char* key, long long cents, long long tax_cents) {
    Record n(rec::NOTA_CREDITO);
    n.initialize();
    n.put(nc::LLAVE, key);
    n.put(nc::LLAVEFACT, "A000170");
    n.put(nc::FECHA, "20240312");
    n.set(nc::NIT, 800170170LL);
    n.put(nc::ARTICULO_LLAVE(1), "0MD0000000000001  ");
    n.set(nc::VLRUNIT(1), Decimal(cents, 2));
    n.set(nc::TOTALIVA, Decimal(tax_cents, 2));
    n.put(nc::OBSERVACIONES, "DEVOLUCION DE MEDICAMENTOS");
    n.put(nc::OPERCREA, kOperator);
    n.put(nc::FECHACREA, "20240312");
    w.put(kNotes + file, rec::NOTA_CREDITO, n);
  };
  note("CONTROL\\KQ-NOTACREDITO.DAT", "0000170", 80000000, 0);
  note("CONTROL\\KQ-NOTADEBITO.DAT", "0000171", 15000000, 2850000);
  w.create(kNotes + "MAR\\KQ-ARCHMOV.DAT", rec::MOVIMIENTO_DIARIO);

  auto line = [&](const char* voucher, const char* account, long long cents) {
    Record l(rec::MOVIMIENTO_DIARIO);
    l.initialize();
    l.put(m::CUENTA, account);
    l.set(m::NIT, 800170170LL);
    l.put(m::DOCUMENTO, "A000170");
    l.put(m::FECHA, "240312");
    l.put(m::COMPROBANTE, voucher);
    l.put(m::COSTO, "0000");
    l.set(m::VALOR, Decimal(cents, 2));
    l.put(m::DETALLE, "RECIBO DE CAJA");
    w.put(kNotes + "CONTROL\\KQ-ARCHMOV.DAT", rec::MOVIMIENTO_DIARIO, l);
  };
  line("1F000170001", "11050500001", 50000000);
  line("1F000170002", "13050500001", -50000000);
  line("50000170001", "41250400050", -100000000);
  line("50000170002", "13050500001", 100000000);
}

}  // namespace

IPS_DEMO_STEP("17-notes", notes);

}  // namespace ips::demo
