// patient-invoice-scan: how many distinct patients the vouchers of one
// invoice in the eight slot files belong to, and the key of the last of
// them read, as "nnnn|" and the key and "|" (no status; the count wraps past
// 9999).  The patients are collected in a work file of the request's own:
// the name the system gives it (the operator and the request's number)
// made unique to the request, in the temp folder, removed at the end; a
// name some other file took is made again, a few times at most.
#include <string>

#include "endpoints/77-patient-invoice-queries/slot-scan.h"
#include "frame/endpoint.h"
#include "frame/work_names.h"
#include "records/archivo-temporal-pacientes.h"

namespace {
using namespace ips;
namespace fs = rec::factura_servicios;

constexpr int kNameAttempts = 3;

NameField work_name(const Request& req) {
  return joined_work_file_name(Request::temp_folder(), {req.item("operator"), req.item("number")},
                               "T1" + unique_name_part() + ".TMP", 100);
}

void work(Request& req) {
  const std::string_view invoice = req.item("invoice");
  File temporal(req, rec::ARCHIVO_TEMPORAL_PACIENTES, work_name(req));
  temporal.remove_at_end = true;
  Status opened = temporal.try_open(OpenMode::Output);
  for (int attempt = 1; opened == files::status::kMissing && attempt < kNameAttempts; ++attempt) {
    temporal.name = work_name(req);
    opened = temporal.try_open(OpenMode::Output);
  }
  temporal.check(opened);
  temporal.close();
  temporal.open_io();

  int count = 0;
  std::string last(9, ' ');
  slot_scan::walk(req, 'A', slot_scan::kInvoiceKey, invoice, [&](Record& v) {
    if (v.get(fs::FACTURA) != invoice) return false;
    last = v.str(fs::LLAVE);
    temporal.rec.put(rec::temporal_pacientes::ID_PACIENTE, v.get(fs::ID_HISTORIA));
    if (!temporal.read()) {
      temporal.write_must();
      count = (count + 1) % 10000;
    }
    return true;
  });
  temporal.close();
  req.answer(digits(count, 4) + "|" + last + "|");
}

const Endpoint kPatientInvoiceScan{"patient-invoice-scan",
                                   {kSessionKey, kCompanyDir, kPathPiece, {"invoice", 7}, {"operator", 4},
                                    {"number", 6, true}},
                                   frames::kNewestCheckedCompany,
                                   work,
                                   {&rec::FACTURA_SERVICIOS, &rec::ARCHIVO_TEMPORAL_PACIENTES},
                                   {answers::kRecord},
                                   "Counts the distinct patients of an invoice's service vouchers"};

}  // namespace

IPS_MODULE(kPatientInvoiceScan)
