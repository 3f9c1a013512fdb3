// voucher-diagnosis-lookup: the statistical data of one service voucher
// (FACTURA-SERVICIOS, "\CONTROL\KQ-FACSA.DAT") by its key, with the names of
// its first two diagnoses from the shared catalogue (ARCHIVO-ENFERMEDAD,
// keyed by the catalogue's code-system digit and the code): "00" or "01"
// (the key sent, blanks and zeros).  A diagnosis not on file answers a blank
// name.  A missing web configuration is answered "Va" through the message
// record.
#include "endpoints/39-billing-code-lookups/code-read.h"
#include "records/archivo-enfermedad.h"
#include "records/factura-servicios.h"

namespace {
using namespace ips;
using namespace ips::codes;
namespace f = rec::factura_servicios;
namespace d = rec::enfermedad;

std::string diagnosis_name(File& enfermedades, std::string_view code) {
  enfermedades.rec.initialize();
  if (!enfermedades.read_by_key(d::key_of(code))) return std::string(d::NOMBRE.width, ' ');
  return std::string(enfermedades.rec.get(d::NOMBRE));
}

void work(Request& req) {
  File facturas(req, rec::FACTURA_SERVICIOS, req.company_name(rec::FACTURA_SERVICIOS.default_name));
  File enfermedades(req, rec::ARCHIVO_ENFERMEDAD, req.data_name(rec::ARCHIVO_ENFERMEDAD.default_name));
  facturas.open_input();
  enfermedades.open_input();

  facturas.rec.initialize();
  bool found = facturas.read_by_key(req.item("voucher"));
  const Record& v = facturas.rec;
  std::string first(d::NOMBRE.width, ' '), second(d::NOMBRE.width, ' ');
  if (found) {
    first = diagnosis_name(enfermedades, v.get(f::COD_DIAG_ESTAD(1)));
    second = diagnosis_name(enfermedades, v.get(f::COD_DIAG_ESTAD(2)));
  }
  std::string_view hour = v.get(f::HORA_ATEN_ESTAD);

  BarRecord a(found ? "00" : "01");
  // Not found: the invoice key (a letter and digits) is blank like the texts.
  a.add(req.item("voucher")).add(found ? v.get(f::FACTURA) : std::string(f::FACTURA.width, ' ')).add(v.get(f::ID_HISTORIA)).add(v.get(f::TRIAGE_ESTAD));
  a.add(hour.substr(0, 2)).add(hour.substr(2, 2)).add(v.get(f::ESTAD_SAL_ESTAD)).add(v.get(f::FINALID_ESTAD));
  a.add(v.get(f::CAUSA_ESTAD)).add(v.get(f::COD_DIAG_ESTAD(1))).add(v.get(f::TIP_DIAG_ESTAD));
  a.add(v.get(f::REPETID_ESTAD)).add(first).add(second).add(v.get(f::MOTIVO_CONSUL_RIPS));
  a.add(v.get(f::COD_DIAG_ESTAD(2)));

  facturas.close();
  enfermedades.close();
  req.answer(a.str());
}

const Endpoint kVoucherDiagnosisLookup{"voucher-diagnosis-lookup",
                                       {kSessionKey, kCompanyDir, {"month", 2}, {"voucher", 9}},
                                       older_lookup_frame(false, 100,
                                                          {"Va", "Kq", missing::kUsers, missing::kUsers, true}),
                                       work,
                                       {&rec::FACTURA_SERVICIOS, &rec::ARCHIVO_ENFERMEDAD},
                                       {answers::kRecord},
                                       "Answers a voucher's diagnosis for the older screens"};
}  // namespace

IPS_MODULE(kVoucherDiagnosisLookup)
