// Demo records of the voucher detail queries: four vouchers of March 2024 on
// the demo invoice P000500, one each in the files of classes 0 (drugstore),
// 3 (imaging), 5 (consultation of a chronic patient) and 7 (promotion and
// prevention), with their care-report attributes, so that the care-coded
// detail of the month and the detail view of each answer something.  The
// class-1 vouchers of the voucher capture give the last-number lookup its
// answer (011000002 for branch 01, class 1).
#include <string>

#include "vocabulary/fixed.h"
#include "vouchers/voucher_file.h"
#include "records/factura-servicios.h"
#include "tools/ips-data/demo-voucher.h"
#include "tools/ips-data/demo.h"

namespace ips::demo {
namespace {
namespace fs = rec::factura_servicios;

Record voucher(std::string_view key, std::string_view date, std::string_view patient) {
  Record v = demo_voucher(key, date, "P000500", patient);
  v.put(fs::FECHA_ING_ESTAD, date);
  v.put(fs::PUERTA_ESTAD, "2");
  v.put(fs::TARIF, "IS");
  v.put(fs::COSTO, "0002");
  v.put(fs::ESPEC_ELAB, "001");
  v.set(fs::MED_OTR, 123LL);
  v.put(fs::UNSERV, "02");
  v.put(fs::OPER_ELAB, kOperator);
  v.put(fs::FECHA_ELAB, date);
  v.put(fs::HORA_ELAB, "1015");
  v.put(fs::HORA_ATEN_ESTAD, "1000");
  v.put(fs::UNID_EDAD_ELAB, "A");
  v.put(fs::VLR_EDAD_ELAB, "034");
  v.put(fs::PERSONAL_ELAB, "2");
  v.put(fs::CAUSA_ESTAD, "13");
  v.put(fs::TIP_DIAG_ESTAD, "1");
  v.put(fs::REPETID_ESTAD, "1");
  v.put(fs::ESTAD_SAL_ESTAD, "1");
  v.put(fs::COD_DIAG_ESTAD(1), "J069");
  v.put(fs::PESO, "0705");
  v.put(fs::TALLA, "168");
  return v;
}

void line(Record& v, int n, std::string_view warehouse, std::string_view code, long long quantity_cents,
          long long value_cents) {
  v.put(fs::ALM(n), warehouse);
  v.put(fs::ART(n), code);
  v.set(fs::CANT(n), Decimal(quantity_cents, 2));
  v.set(fs::VLR(n), Decimal(value_cents, 2));
}

void voucher_details(Writer& w) {
  Record drugs = voucher("010000001", "20240315", "1012345678");
  line(drugs, 1, "FAR01", "0101ACETAMINOF", 2000, 500000);
  drugs.set(fs::VLR_IVA, Decimal(95000, 2));
  Record imaging = voucher("013000001", "20240316", "1012345678");
  line(imaging, 1, "SIN01", "871121", 100, 8500000);
  imaging.put(fs::CLASE_PROC_ESTAD, "1");
  imaging.put(fs::TIPO_PROC_ESTAD, "1");
  Record consultation = voucher("015000001", "20240318", "52987654");
  line(consultation, 1, "SIN01", "890301", 100, 3200000);
  consultation.put(fs::FINALID_ESTAD, "11");
  consultation.put(fs::CRONICO, "001");
  consultation.put(fs::COD_DIAG_ESTAD(2), "R509");
  consultation.put(fs::COPAGO_ESTIM, "000003500");
  Record prevention = voucher("017000001", "20240320", "52987654");
  line(prevention, 1, "SIN01", "890201", 100, 4100000);
  prevention.put(fs::FINALID_ESTAD, "03");
  prevention.put(fs::PLANIFIC, "3");
  prevention.put(fs::EMBAR_ESTAD, "4");
  for (const Record* v : {&drugs, &imaging, &consultation, &prevention})
    w.put(Writer::company(voucher_file_relative(v->get(fs::LLAVE))), rec::FACTURA_SERVICIOS, *v);
}

}  // namespace

IPS_DEMO_STEP("38-voucher-details", voucher_details);

}  // namespace ips::demo
