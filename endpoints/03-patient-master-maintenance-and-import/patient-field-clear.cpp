// patient-field-clear: blanks the first surname of the companion of one
// patient (the person who accompanies the patient) and answers "PROCESO
// TERMINADO".  Every other byte of the record stays as stored.
//
// It answers as "invoice-print-header"; a patient not on file is answered
// "KQ-1" / "01" as "patient-full-record".
#include "frame/endpoint.h"
#include "records/archivo-pacientes.h"

namespace {
using namespace ips;
namespace pac = rec::pacientes;

void work(Request& req) {
  File pacientes(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  pacientes.open_io();
  pacientes.rec.clear();
  pacientes.rec.put(pac::COD, req.item("paciente"));
  if (!pacientes.read()) req.fail_kq1("01", "patient-full-record");
  pacientes.rec.put(pac::_1ER_APELA, "");
  pacientes.rewrite_must();
  req.line("\"PROCESO TERMINADO\"");
  pacientes.close();
  req.end_list();
}

const Endpoint kInvoicePrintHeader{"invoice-print-header", {kSessionKey, kCompanyDir, kPathPiece, {"paciente", 15}},
                                   frames::current({.company_record = true, .description_names = true}), work,
                                   {&rec::ARCHIVO_PACIENTES},
                                   {answers::kList},
                                   "Blanks the companion's first surname in one patient record"};
}  // namespace

IPS_MODULE(kInvoicePrintHeader)
