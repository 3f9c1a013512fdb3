// patient-charge-vouchers: the vouchers billed under one invoice in the eight
// class files as the list "COMPROBANTE": patient and name, date, voucher
// key, first line's code, doctor and value (lines 1 to 30 plus VAT less the
// discount, shown as its magnitude).  An invoice without a header is the
// error "KQ-1" / "01", one without vouchers "KQ-2" / "08".  Stored values go
// out by the JSON value rule.  Reads only.
#include <string>

#include "endpoints/shared/voucher-doctor-name.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-terceros.h"
#include "records/factura-servicios.h"
#include "vouchers/invoice_vouchers.h"

namespace {
using namespace ips;
namespace fs = rec::factura_servicios;

constexpr int kValuedLines = 30;

std::string patient(File& pacientes, const Record& v) {
  return pacientes.read_by_key(v.get(fs::ID_HISTORIA)) ? pacientes.rec.str(rec::pacientes::NOMBRE).substr(0, 50)
                                                        : v.str(fs::ID_HISTORIA);
}

Decimal value(const Record& v) {
  Decimal sum;
  for (int n = 1; n <= kValuedLines; ++n) sum = sum + v.num(fs::VLR(n));
  return kept_in(sum + v.num(fs::VLR_IVA) - v.num(fs::VALOR_DES_CON_SIGNO), 14, 2);
}

JsonElement element(const Record* v, const std::string& name, const std::string& medico) {
  JsonElement e;
  e.pair("ID", v ? "     " + v->str(fs::ID_HISTORIA) : "", 20)
      .pair("PACIENTE", name, 50)
      .pair("FECHA", v ? "   " + v->str(fs::FECHA) : "", 11)
      .pair("COMPROBANTE", v ? v->get(fs::LLAVE) : "", 9)
      .pair("CODIGO", v ? "  " + v->str(fs::ART(1)) : "", 19)
      .pair("MEDICO", v ? "  " + medico : "", 52)
      .pair("VALOR", v ? "   " + edited_amount(value(*v), 12) : "", 18);
  return e;
}

void work(Request& req) {
  const std::string_view invoice = req.item("invoice");
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  numeracion.open_input();
  if (!numeracion.read_by_key(invoice)) req.fail_kq1("01");
  File terceros(req, rec::ARCHIVO_TERCEROS, req.third_party_name());
  File pacientes(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  terceros.open_input();
  pacientes.open_input();
  std::optional<JsonList> list;
  walk_invoice_vouchers(req, invoice, req.identifier(),
                        {[&](char) {
                           if (!list) list.emplace(req, "COMPROBANTE");
                           return true;
                         },
                         [&](Record& v) {
                           list->add(element(&v, patient(pacientes, v), voucher_doctor_name(terceros, v)));
                         }},
                        "KQ-2", Relation::Equal);
  list->close(element(nullptr, "", ""));
  terceros.close();
  pacientes.close();
  numeracion.close();
  req.end_list();
}

const Endpoint kPatientChargeVouchers{"patient-charge-vouchers",
                                      {kSessionKey, kCompanyDir, kPathPiece, {"invoice", 7}},
                                      frames::kNewestCheckedCompanyDescribed,
                                      work,
                                      {&rec::ARCHIVO_NUMERACION, &rec::FACTURA_SERVICIOS, &rec::ARCHIVO_TERCEROS,
                                       &rec::ARCHIVO_PACIENTES},
                                      {answers::kList},
                                      "Lists the service vouchers billed under one patient account"};

}  // namespace

IPS_MODULE(kPatientChargeVouchers)
