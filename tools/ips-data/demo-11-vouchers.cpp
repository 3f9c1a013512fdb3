// Demo records of the service voucher capture: the voucher files of classes
// 0 to 9, two stored vouchers (class 1, with lines, diagnoses and payments),
// and the catalogues the voucher entry screen asks for.
#include <string>

#include "frame/fixed.h"
#include "frame/voucher_file.h"
#include "records/factura-servicios.h"
#include "tools/ips-data/demo.h"

namespace ips::demo {
namespace {
namespace fs = rec::factura_servicios;

// A voucher as the save stores it, with its statistics filled in.
Record voucher(std::string_view key, std::string_view date, std::string_view invoice, std::string_view patient) {
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(fs::LLAVE, key);
  v.put(fs::FECHA, date);
  v.put(fs::FACTURA, invoice);
  v.set(fs::NIT, 800130907LL);
  v.put(fs::ID_HISTORIA, patient);
  v.put(fs::FECHA_ING_ESTAD, date);
  v.put(fs::OPER_ELAB, kOperator);
  v.put(fs::FECHA_ELAB, date);
  v.put(fs::HORA_ELAB, "0930");
  v.put(fs::HORA_ATEN_ESTAD, "0915");
  v.put(fs::TARIF, "IS");
  return v;
}

void vouchers(Writer& w) {
  for (char c = '0'; c <= '9'; ++c) {
    std::string key = std::string("01") + c + "000000";
    w.create(Writer::company(voucher_file_relative(key)), rec::FACTURA_SERVICIOS);
  }

  Record a = voucher("011000001", "20240310", "P000500", "1012345678");
  a.put(fs::ALM(1), "SIN01");
  a.put(fs::ART(1), "890201");
  a.set(fs::CANT(1), Decimal(100, 2));
  a.set(fs::VLR(1), Decimal(3500000, 2));
  a.put(fs::ALM(2), "FAR01");
  a.put(fs::ART(2), "PO0000000000101");
  a.set(fs::CANT(2), Decimal(1000, 2));
  a.set(fs::VLR(2), Decimal(1250050, 2));
  a.set(fs::VLR_IVA, Decimal(237500, 2));
  a.set(fs::VALOR_DES, Decimal(50000, 2));
  a.put(fs::COPAGO_ESTIM, "000003000");
  a.put(fs::TRIAGE_ESTAD, "3");
  a.put(fs::ESTAD_SAL_ESTAD, "1");
  a.put(fs::FINALID_ESTAD, "10");
  a.put(fs::CAUSA_ESTAD, "13");
  a.put(fs::COD_DIAG_ESTAD(1), "J069");
  a.put(fs::COD_DIAG_ESTAD(2), "R509");
  a.put(fs::TIP_DIAG_ESTAD, "1");
  a.put(fs::REPETID_ESTAD, "N");
  a.put(fs::MOTIVO_CONSUL_RIPS, "FIEBRE Y TOS DE TRES DIAS, \"MALESTAR GENERAL\"");
  a.put(fs::DETALLE, "CONSULTA Y ACETAMINOFEN");
  a.put(fs::FECHA_ABON_SALUD(1), "202403");
  a.put(fs::LOTE_ABON_SALUD(1), "R1");
  a.put(fs::COMP_ABON_SALUD(1), "000045");
  a.put(fs::ITEM_ABON_SALUD(1), "001");
  a.set(fs::VLR_ABON_SALUD(1), Decimal(1000000, 2));
  w.put(Writer::company(voucher_file_relative("011000001")), rec::FACTURA_SERVICIOS, a);

  Record b = voucher("011000002", "20240312", "P000500", "52987654");
  b.put(fs::ALM(1), "SIN01");
  b.put(fs::ART(1), "902210");
  b.set(fs::CANT(1), Decimal(100, 2));
  b.set(fs::VLR(1), Decimal(880000, 2));
  b.put(fs::COD_DIAG_ESTAD(1), "D649");
  w.put(Writer::company(voucher_file_relative("011000002")), rec::FACTURA_SERVICIOS, b);
}

}  // namespace
IPS_DEMO_STEP("11-vouchers", vouchers);
}  // namespace ips::demo
