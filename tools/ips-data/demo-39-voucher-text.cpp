// Demo file of the voucher text correction and import: the lines of a
// voucher in the temp folder ("C:\ZELTRIO\TEMP\COMPROBANTE-DEMO.TXT"), so
// that voucher-text-correction can send the demo voucher 010000100 back with
// them and voucher-text-import can store a new voucher from them.
#include "records/archivo-txt.h"
#include "tools/ips-data/demo.h"

namespace ips::demo {
namespace {

void voucher_text(Writer& w) {
  const std::string name = "C:\\ZELTRIO\\TEMP\\COMPROBANTE-DEMO.TXT";
  w.create(name, rec::ARCHIVO_TXT);
  w.put(name, rec::ARCHIVO_TXT, "ALM01|MQACETAMINOFEN  01|L001|2|60000|5|0");
  w.put(name, rec::ARCHIVO_TXT, "ALM01|MQAMOXICILINA   01|L002|1|90000|7|0");
}

}  // namespace
IPS_DEMO_STEP("39-voucher-text", voucher_text);
}  // namespace ips::demo
