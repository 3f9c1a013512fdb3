// patient-prior-invoices: every voucher of one patient in the eight slot
// files as the list "FACTURAS": admission date, invoice, first article, the
// procedure's description ("MEDICAMENTOS" for drugs), the start of the
// detail, doctor, copay, professional type, first diagnosis (the first
// line's warehouse for drugs), key, and the follow-up marks "890301" / "06"
// of a first general consultation with a prenatal-supervision diagnosis,
// for the client of the setting prenatal-follow-up-client asking with kind
// "7".  A patient without vouchers is the error "KQ-1" / "PACIENTE NO
// TIENE FACTURAS".  Stored values go out by the JSON value rule.  Reads only.
#include <string>

#include "endpoints/77-patient-invoice-queries/slot-scan.h"
#include "endpoints/shared/voucher-doctor-name.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "frame/setting_lists.h"
#include "platform/common/settings.h"
#include "records/archivo-cups.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"

namespace {
using namespace ips;
namespace fs = rec::factura_servicios;

// The follow-up mark of a first general consultation with a prenatal
// diagnosis, for the configured client asking with kind "7".  The voucher
// date is compared as text with "120430" and two blanks, as it always was.
bool follow_up(Request& req, const Record& v) {
  const std::string client = settings::get("prenatal-follow-up-client");
  return !client.empty() && listed_number(client, req.company().num(rec::usuarios::NIT)) &&
         req.item("kind") == "7" && v.get(fs::ART(1)) == fit("890201", 17) &&
         v.get(fs::FECHA) > std::string_view("120430  ") &&
         listed_code(settings::get("prenatal-follow-up-diagnoses"), v.get(fs::COD_DIAG_ESTAD(1)));
}

JsonElement element(Request& req, File& terceros, File& cups, const Record* v) {
  JsonElement e;
  if (!v) {
    for (auto [key, width] : {std::pair{"FECHA_INGRESO", 10}, {"FACTURA", 7}, {"ARTICULO", 17}, {"DESCRIPCION_CUP", 80},
                              {"DETALLE_FACTURA", 10}, {"MEDICO_FACTURA", 30}, {"COPAGO_FACTURA", 9}, {"TIPODR_FACT", 1},
                              {"DIAG1_CUP", 5}, {"LLAVE_FACT", 9}, {"REF_FACT", 6}, {"FINAL_ANT", 2}})
      e.pair(key, "", static_cast<size_t>(width));
    return e;
  }
  const bool drugs = v->get(fs::CL) == "0";
  std::string procedure = "MEDICAMENTOS";
  if (!drugs) procedure = cups.read_by_key(v->get(fs::ART(1)).substr(0, 12)) ? cups.rec.str(rec::cups::DESCRIP) : "";
  const bool marked = follow_up(req, *v);
  e.pair("FECHA_INGRESO", v->get(fs::FECHA_ING_ESTAD), 10)
      .pair("FACTURA", *v, fs::FACTURA)
      .pair("ARTICULO", *v, fs::ART(1))
      .pair("DESCRIPCION_CUP", procedure, 80)
      .pair("DETALLE_FACTURA", v->get(fs::DETALLE).substr(0, 10), 10)
      .pair("MEDICO_FACTURA", voucher_doctor_name(terceros, *v), 30)
      .pair("COPAGO_FACTURA", *v, fs::COPAGO_ESTIM)
      .pair("TIPODR_FACT", *v, fs::TIPO_DR)
      .pair("DIAG1_CUP", drugs ? v->get(fs::ALM(1)) : v->str(fs::COD_DIAG_ESTAD(1)) + " ", 5)
      .pair("LLAVE_FACT", *v, fs::LLAVE)
      .pair("REF_FACT", marked ? "890301" : "", 6)
      .pair("FINAL_ANT", marked ? "06" : "", 2);
  return e;
}

void work(Request& req) {
  const std::string_view patient = req.item("patient");
  File terceros(req, rec::ARCHIVO_TERCEROS, req.third_party_name());
  File cups(req, rec::ARCHIVO_CUPS, req.data_name(rec::ARCHIVO_CUPS.default_name));
  terceros.open_input();
  cups.open_input();
  JsonList list(req, "FACTURAS");
  const bool any = slot_scan::walk(req, 'A', slot_scan::kPatientKey, patient, [&](Record& v) {
    if (v.get(fs::ID_HISTORIA) != patient) return false;
    list.add(element(req, terceros, cups, &v));
    return true;
  });
  if (!any) req.fail_kq1("PACIENTE NO TIENE FACTURAS");
  list.close(element(req, terceros, cups, nullptr));
  terceros.close();
  cups.close();
  req.end_list();
}

const Endpoint kPatientPriorInvoices{"patient-prior-invoices",
                                     {kSessionKey, kCompanyDir, kPathPiece, {"patient", 15}, {"kind", 1}},
                                     frames::current({.buffer = 100,
                                                      .session_equal = true,
                                                      .create = ConfigCreate::WriteOnOutput,
                                                      .missing = missing::vali(missing::kUsers),
                                                      .company_record = true}),
                                     work,
                                     {&rec::FACTURA_SERVICIOS, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_CUPS},
                                     {answers::kList},
                                     "Lists every service voucher of one patient in the eight voucher slot files"};

}  // namespace

IPS_MODULE(kPatientPriorInvoices)
