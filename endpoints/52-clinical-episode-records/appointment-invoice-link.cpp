// appointment-invoice-link: two roads on one service voucher of the
// company's voucher file, by the action item:
//   - any action but "2": the voucher's care data (causes, purpose,
//     diagnosis type and first three codes, staff and procedure types,
//     triage, discharge, referral, incapacity, the 4505 marks, height and
//     weight, authorisation, detail text, the first line's result value)
//     are replaced by the request's, with the operator and date of the
//     correction it sends; the answer is the voucher key in quotes;
//   - "2": the voucher's appointment in the agenda of the year item is
//     marked linked ("*" in its state) and the answer is "PROCESO
//     TERMINADO" in quotes.  The request does not carry the appointment's
//     procedure and branch: the first appointment of the voucher's date,
//     professional, patient and class that is not cancelled ("C") is taken,
//     so a cancellation is never overwritten.  One already marked is left.
// Items stored into digit fields are taken as sent, the last character made
// a digit.  Both roads read the record under the update open and rewrite it
// through the same handle.  A voucher or appointment not on file answers
// "KQ-1" / "01" and writes nothing.
#include "endpoints/shared/agenda-file.h"
#include "frame/endpoint.h"
#include "records/archivo-citas.h"
#include "records/factura-servicios.h"
#include "vouchers/voucher_file.h"

namespace {
using namespace ips;
namespace f = rec::factura_servicios;
namespace c = rec::citas;

constexpr size_t kPrefix = 34;  // date, professional, patient and class of the appointment key

// The request's care-data items and the voucher fields they replace, in
// request order (items 6 to 36).
enum Form {
  kText,    // as sent
  kDigits,  // as sent, the last character made a digit
  kWeight,  // the last three characters as whole kilograms, then the tenths "0"
};
struct CareItem {
  const char* name;
  uint16_t width;
  Field field;
  Form form;
};
const CareItem kCare[] = {
    {"embar_estad", 1, f::EMBAR_ESTAD, kText},         {"triage_estad", 1, f::TRIAGE_ESTAD, kDigits},
    {"detalle", 30, f::DETALLE, kText},                {"nro_autor_elab", 27, f::NRO_AUTOR_ELAB, kText},
    {"tip_diag_estad", 1, f::TIP_DIAG_ESTAD, kText},   {"cod_diag_estad-1", 4, f::COD_DIAG_ESTAD(1), kText},
    {"cod_diag_estad-2", 4, f::COD_DIAG_ESTAD(2), kText}, {"cod_diag_estad-3", 3, f::COD_DIAG_ESTAD(3), kText},
    {"causa_estad", 2, f::CAUSA_ESTAD, kDigits},          {"personal_elab", 1, f::PERSONAL_ELAB, kText},
    {"tipo_proc_estad", 1, f::TIPO_PROC_ESTAD, kDigits},  {"estad_sal_estad", 1, f::ESTAD_SAL_ESTAD, kText},
    {"espec_remi", 3, f::ESPEC_REMI, kText},           {"repetid_estad", 1, f::REPETID_ESTAD, kText},
    {"dias_inc_estad", 3, f::DIAS_INC_ESTAD, kDigits},    {"diag_muer_estad", 4, f::DIAG_MUER_ESTAD, kText},
    {"finalid_estad", 2, f::FINALID_ESTAD, kDigits},      {"_1ra_vez", 1, f::_1RA_VEZ, kText},
    {"fecha_ing_estad", 8, f::FECHA_ING_ESTAD, kText}, {"hora_aten_estad", 4, f::HORA_ATEN_ESTAD, kText},
    {"fecha_sal_estad", 8, f::FECHA_SAL_ESTAD, kText}, {"hora_salid_estad", 4, f::HORA_SALID_ESTAD, kText},
    {"peso", 4, f::PESO, kWeight},                       {"talla", 3, f::TALLA, kDigits},
    {"fluorosis", 1, f::FLUOROSIS, kText},             {"edad_gest", 2, f::EDAD_GEST, kDigits},
    {"sintom_respi", 1, f::SINTOM_RESPI, kText},       {"sintom_piel", 1, f::SINTOM_PIEL, kText},
    {"victi_maltrato", 1, f::VICTI_MALTRATO, kText},   {"victi_violencia", 1, f::VICTI_VIOLENCIA, kText},
    {"enfer_mental", 1, f::ENFER_MENTAL, kText},
};

void correct(Request& req) {
  File vouchers(req, rec::FACTURA_SERVICIOS, single_voucher_file_name(req));
  vouchers.open_io();
  if (!vouchers.read_by_key(req.item("voucher-key"))) req.fail_kq1("01");
  Record& v = vouchers.rec;
  for (const CareItem& i : kCare) {
    std::string_view item = req.item(i.name);
    if (i.form == kText) v.put(i.field, item);
    if (i.form == kDigits) v.put(i.field, unsigned_image(item));
    if (i.form == kWeight) v.put(i.field, unsigned_image(item.substr(1, 3)) + "0");
  }
  // The first line's result value: the item's last three characters, whole.
  v.put(f::VLR_RESUL(1), unsigned_image(req.item("vlr_resul").substr(2, 3)) + "0");
  v.put(f::OPER_CORR_RIPS, req.item("oper_corr_rips"));
  v.put(f::FECHA_CORR_RIPS, req.item("fecha_corr_rips"));
  vouchers.rewrite_must();
  req.line("\"" + std::string(v.get(f::LLAVE)) + "\"");
  vouchers.close();
  req.end_list();
}

void mark(Request& req) {
  File agenda(req, rec::ARCHIVO_CITAS, agenda_file_name(req, digits(req.item_number("agenda-year"), 2)));
  agenda.open_io();
  File vouchers(req, rec::FACTURA_SERVICIOS, single_voucher_file_name(req));
  vouchers.open_input();
  if (!vouchers.read_by_key(req.item("voucher-key"))) req.fail_kq1("01");
  const Record& v = vouchers.rec;
  const std::string prefix = std::string(v.get(f::FECHA)) + unsigned_image(v.get(f::MED_OTR)) +
                             std::string(v.get(f::ID_HISTORIA)) + std::string(v.get(f::CL));
  agenda.rec.put(c::LLAVE, prefix);
  bool found = false;
  if (agenda.start(0, Relation::GreaterEqual, kPrefix)) {
    while (agenda.next() && agenda.rec.get(c::LLAVE).substr(0, kPrefix) == prefix) {
      if (agenda.rec.get(c::ESTADO) == "C") continue;
      found = true;
      break;
    }
  }
  if (!found) req.fail_kq1("01");
  if (agenda.rec.get(c::ESTADO) != "*") {
    agenda.rec.put(c::ESTADO, "*");
    agenda.rewrite_must();
  }
  req.line("\"PROCESO TERMINADO\"");
  agenda.close();
  vouchers.close();
  req.end_list();
}

void work(Request& req) {
  if (req.item("action") == "2") return mark(req);
  correct(req);
}

std::vector<Item> items() {
  std::vector<Item> v = {kSessionKey, kCompanyDir, kPathPiece, {"action", 1}, {"voucher-key", 9}};
  for (const CareItem& i : kCare) v.push_back({i.name, i.width});
  v.insert(v.end(), {{"vlr_resul", 5}, {"unused", 5}, {"oper_corr_rips", 4}, {"fecha_corr_rips", 8},
                     {"agenda-year", 2, true}});
  return v;
}

const Endpoint kAppointmentInvoiceLink{
    "appointment-invoice-link",
    items(),
    frames::current({.missing = missing::vali(), .all_slashes = true, .company_record = true}),
    work,
    {&rec::FACTURA_SERVICIOS, &rec::ARCHIVO_CITAS},
    {answers::kList},
    "Corrects a voucher's care data, or marks its appointment as linked to it"};

}  // namespace

IPS_MODULE(kAppointmentInvoiceLink)
