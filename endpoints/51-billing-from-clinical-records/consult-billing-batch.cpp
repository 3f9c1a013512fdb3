// consult-billing-batch: completes the service vouchers of a period from the
// clinical records in one request.  It reads the vouchers through a handle
// of its own, in date order from "from-date" to the first voucher after
// "to-date", never writes, and hands each voucher that qualifies to the
// routine that completes it, which reads, rewrites and closes the voucher
// through a handle of its own; the batch commits the routines' rewrites
// after every voucher it handed on, so that it never holds the voucher
// file's writes for the whole period and a failure takes back only the
// failing voucher's:
//   - consultations (classes 1, 4, 5 and 7, and pharmacy vouchers whose first
//     group is "MO"): to dental-consult-billing for a dental specialty or a
//     dental first procedure (settings consult-batch-dental-specialties and
//     consult-batch-dental-procedures), else to the batch's own road
//     history-consult-billing-O when the switch is "S", else to
//     history-consult-billing;
//   - then vouchers of classes 1, 2, 3, 4 and 7 with an examination
//     (setting examination-interpretation-procedures) on one of their first
//     30 lines, as first read: to consult-billing-batch-R.
// The first routine that reports a code ends the batch with "KQ-2", the code
// and the routine's identifier (consult-billing-batch-R: its message); the
// vouchers handled before stay as completed, and nothing records which were.
// At the end: the one list line "PROCESO TERMINADO", with its double quotes.
//
// "datosh": session key, company directory, path piece (not used),
// from-date, to-date, switch, and one item passed on unread.  No voucher from
// "from-date" on: "KQ-1" / "08".  A missing web configuration is answered
// "KQ-2" / "Falta configurar usuarios" and never created.
#include <cstring>

#include "frame/endpoint.h"
#include "frame/setting_lists.h"
#include "platform/common/settings.h"
#include "records/archivo-cups.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-usuarios.h"
#include "records/evolucion-detallada.h"
#include "records/evolucion-historia.h"
#include "records/evolucion-odontologia.h"
#include "records/factura-servicios.h"
#include "routines/clinical-billing/consult-billing-batch-r-result-interpretations.h"
#include "routines/clinical-billing/dental-consult-billing.h"
#include "routines/clinical-billing/history-consult-billing-o-batch-consult-completion.h"
#include "routines/clinical-billing/history-consult-billing.h"
#include "records/historia-clinica.h"
#include "records/historia-odontologia.h"

namespace {
using namespace ips;
namespace f = rec::factura_servicios;

// The parameters every routine gets: the server prefix (two backslashes
// and the server-and-share item with "/" as "\"), the company directory
// (a backslash and the request's company directory) and the return code and
// message, blank before each call.
struct RoutineFields {
  std::string server, directory;
  std::string code, message;
};

bool dental(const Record& v) {
  return listed_code(settings::get("consult-batch-dental-specialties"), v.get(f::ESPEC_ELAB)) ||
         listed_code(settings::get("consult-batch-dental-procedures"), v.get(f::ART(1)));
}

bool has_examination(const Record& v) {
  std::string list = settings::get("examination-interpretation-procedures");
  for (int n = 1; n <= f::kItemLines; ++n)
    if (listed_code(list, v.get(f::ART(n)))) return true;
  return false;
}

// The return-code test: blank is the only success.
void check_return(Request& req, const RoutineFields& rf, std::string_view detail) {
  if (rf.code > "0 ") req.fail("KQ-2", rf.code, detail);
}

template <class Block>
void fill(Block& b, const RoutineFields& rf, std::string_view key) {
  b.set_server(rf.server);
  b.set_directory(rf.directory);
  b.set_voucher_key(key);
  std::memset(b.code, ' ', sizeof b.code);
  std::memset(b.message, ' ', sizeof b.message);
}

template <class Block>
void take_return(RoutineFields& rf, const Block& b) {
  rf.code = std::string(b.code, sizeof b.code);
  rf.message = std::string(b.message, sizeof b.message);
}

void consultation(Request& req, RoutineFields& rf, const Record& v, bool own_road) {
  std::string key(v.get(f::LLAVE));
  if (dental(v)) {
    routines::DentalConsultBillingBlock b;
    fill(b, rf, key);
    routines::DENTAL_CONSULT_BILLING(req, b, routines::DentalBuild::Batch);
    take_return(rf, b);
    check_return(req, rf, "dental-consult-billing");
  } else if (own_road) {
    routines::HistoryConsultBillingOBlock b;
    fill(b, rf, key);
    routines::HISTORY_CONSULT_BILLING_O(req, b);
    take_return(rf, b);
    check_return(req, rf, "history-consult-billing-O");
  } else {
    routines::HistoryConsultBillingBlock b;
    fill(b, rf, key);
    routines::HISTORY_CONSULT_BILLING(req, b, routines::HistoryBuild::Batch);
    take_return(rf, b);
    check_return(req, rf, "history-consult-billing");
  }
}

void work(Request& req) {
  RoutineFields rf;
  rf.server = req.server_name(30).field();
  NameField directory(35, "\\");
  bool directory_ok = directory.append_path_item(req.company_dir());
  rf.directory = directory.field();

  File facturas(req, rec::FACTURA_SERVICIOS, req.company_name(rec::FACTURA_SERVICIOS.default_name));
  if (!directory_ok) facturas.name.refuse();
  facturas.open_input();
  Record& v = facturas.rec;
  v.clear();
  v.put(f::FECHA, req.item("from-date"));
  if (!facturas.start(2, Relation::GreaterEqual, 8)) req.fail_kq1("08");
  const std::string to_date(req.item("to-date"));
  const bool own_road = req.item("switch") == "S";
  while (facturas.next() && v.str(f::FECHA) <= to_date) {
    int cl = digit_value(v.get(f::CL)[0]);
    bool consult = cl == 1 || cl == 4 || cl == 5 || cl == 7 || (cl == 0 && v.get(f::GRUPO(1)) == "MO");
    // The examination routing looks at the lines as this scan read them.
    bool examination = (cl == 1 || cl == 2 || cl == 3 || cl == 4 || cl == 7) && has_examination(v);
    if (consult) consultation(req, rf, v, own_road);
    if (examination) {
      routines::ConsultBillingBatchRBlock b;
      fill(b, rf, v.get(f::LLAVE));
      move_text(b.request_item, sizeof b.request_item, req.item("passed-on"));
      routines::CONSULT_BILLING_BATCH_R(req, b);
      take_return(rf, b);
      check_return(req, rf, rf.message);
    }
    if (consult || examination) req.commit_writes();
  }
  facturas.close();
  req.line("\"PROCESO TERMINADO\"");
  req.end_list();
}

}  // namespace

const ips::Endpoint kConsultBillingBatch{
    "consult-billing-batch",
    {ips::kSessionKey, ips::kCompanyDir, ips::kPathPiece, {"from-date", 8}, {"to-date", 8}, {"switch", 1},
     {"passed-on", 4}},
    ips::frames::current({.create = ips::ConfigCreate::AnswerOnly,
                          .missing = ips::missing::kq2_identified(ips::missing::kUsers)}),
    work,
    {&ips::rec::FACTURA_SERVICIOS, &ips::rec::ARCHIVO_USUARIOS, &ips::rec::EVOLUCION_HISTORIA, &ips::rec::ARCHIVO_CUPS,
     &ips::rec::ARCHIVO_NUMERACION, &ips::rec::EVOLUCION_DETALLADA, &ips::rec::ARCHIVO_PROFESIONALES,
     &ips::rec::ARCHIVO_PACIENTES, &ips::rec::HISTORIA_CLINICA, &ips::rec::HISTORIA_ODONTOLOGIA,
     &ips::rec::EVOLUCION_ODONTOLOGIA},
    {ips::answers::kList},
    "Bills the consultations of a period's vouchers from their clinical records in one request"};
IPS_MODULE(kConsultBillingBatch)
