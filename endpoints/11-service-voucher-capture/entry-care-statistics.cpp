// voucher-entry-support, option "1" (and every code of no other option): the
// care statistics of one voucher, with the names of its first two diagnoses.
// A voucher not on file is "KQ-1" "01"; a diagnosis not in the catalogue
// only leaves its name blank.
#include "endpoints/11-service-voucher-capture/entry-support.h"
#include "vouchers/voucher_file.h"
#include "records/archivo-enfermedad.h"
#include "records/factura-servicios.h"

namespace ips::entry {
namespace fs = rec::factura_servicios;

namespace {
// The name of a diagnosis of the voucher; blank when it is not in the catalogue.
std::string diagnosis_name(File& enfermedades, std::string_view code) {
  if (!enfermedades.read_by_key(rec::enfermedad::key_of(code))) return "";
  return enfermedades.rec.str(rec::enfermedad::NOMBRE);
}
}  // namespace

void care_statistics(Request& req) {
  File enfermedades(req, rec::ARCHIVO_ENFERMEDAD, req.data_name(rec::ARCHIVO_ENFERMEDAD.default_name));
  enfermedades.open_input();
  std::string_view key = req.item(kVoucherKey.name);
  File facturas(req, rec::FACTURA_SERVICIOS, voucher_file_name(req, key));
  facturas.open_input();
  if (!facturas.read_by_key(key)) req.fail_kq1("01");
  const Record& v = facturas.rec;

  JsonElement e;
  e.pair("LLAVE", v, fs::LLAVE)
      .pair("ID", v, fs::ID_HISTORIA)
      .pair("TRIAGE", v, fs::TRIAGE_ESTAD)
      .pair("HORA_ATEN", v, fs::HORA_ATEN_ESTAD)
      .pair("ESTAD_SAL", v, fs::ESTAD_SAL_ESTAD)
      .pair("FINALID_ESTAD", v, fs::FINALID_ESTAD)
      .pair("CAUSA_ESTAD", v, fs::CAUSA_ESTAD)
      .pair("COD_DIAG_ESTAD", v, fs::COD_DIAG_ESTAD(1))
      .pair("COD_DIAG_ESTAD2", v, fs::COD_DIAG_ESTAD(2))
      .pair("TIP_DIAG_ESTAD", v, fs::TIP_DIAG_ESTAD)
      .pair("REPETID_ESTAD", v, fs::REPETID_ESTAD)
      .pair("NOMBRE_ENF1", diagnosis_name(enfermedades, v.get(fs::COD_DIAG_ESTAD(1))), 78)
      .pair("NOMBRE_ENF2", diagnosis_name(enfermedades, v.get(fs::COD_DIAG_ESTAD(2))), 78)
      .pair("MOTIVO_RIPS", v, fs::MOTIVO_CONSUL_RIPS);
  req.line(e.closed());

  facturas.close();
  enfermedades.close();
  req.end_list();
}

}  // namespace ips::entry
