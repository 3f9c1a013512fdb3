// patient-id-change: gives everything the data store holds under an old
// patient identifier to a new one in one request: the old patient's
// vouchers of every voucher file (the path table's and the class files) with
// the request's change stamp and the laboratory results of its laboratory
// vouchers (classes 2 and 7, or "B" and "G"), the new patient's record
// noting the old identifier, then the glosas, the appointments of the agenda
// file of the request's slot, the accident claim forms and the beds; the old
// patient's record is deleted last, once everything else has moved.  An old
// patient without a record is answered with the patient file's "23" before
// anything changes; equal identifiers are refused before any file is
// opened.  Every move writes the record under its new key before the old one
// goes; a record whose new key is taken (an appointment of the new patient at
// the same hour, a glosa of the same account) refuses the change with that
// file's "22": what had moved is put back and the old patient keeps its
// record, so that nothing stays under an identifier no patient has.
//
// Two changes between the same two patients take turns, whichever way each
// goes, as merges of them do: each holds both identifiers in the patient file
// from before its first read to its end, so a second change of the old
// patient finds it gone and is refused with "23" as a repeat after the first
// is, and an opposite change moves back what the first moved.  A change that
// fails after it moved records puts them back before it answers the failure
// (the answer names those it could not put back).
#include "endpoints/shared/agenda-file.h"
#include "endpoints/shared/patient-moves-company-files.h"
#include "endpoints/shared/two-key-hold.h"
#include "frame/endpoint.h"
#include "frame/maintain.h"
#include "records/archivo-camas-hosp.h"
#include "records/archivo-citas.h"
#include "records/archivo-furips.h"
#include "records/archivo-glosas.h"
#include "records/archivo-pacientes.h"
#include "records/factura-servicios.h"
#include "records/resultados-lab.h"
#include "routines/patient/patient-merge-moves.h"

namespace {
using namespace ips;

constexpr const char* kIdentifier = "patient-id-change";
// Fewer than the thousand changes after which a file commits on its own, so
// that the vouchers are only ever committed after their results.
constexpr long kVouchersPerStep = 500;

void work(Request& req) {
  const std::string old_id(req.item("old-patient")), new_id(req.item("new-patient"));
  if (old_id == new_id) req.fail("KQ-1", "ORIGEN Y DESTINO IGUALES", kIdentifier);
  File turn(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  const TwoKeyHold held(turn, fit(old_id, 15), fit(new_id, 15));
  routines::PatientMoves moves(req, old_id, new_id, routines::PatientMoves::Taken::Refused);
  const routines::VoucherStamp stamp{std::string(req.item("stamp-code")), std::string(req.item("stamp-date")),
                                     std::string(req.item("stamp-time"))};
  routines::putting_back_on_failure(req, moves.log(), [&] {
    {
      // The results are opened before the vouchers, so that each commit
      // writes them first (PatientMoves::every_voucher_file).
      File results(req, rec::RESULTADOS_LAB, req.company_name("\\CONTROL\\KQ-RESLAB.DAT"));
      File patients(req, rec::ARCHIVO_PACIENTES, req.patient_name());
      results.open_io();
      patients.open_io();
      // The old patient's record goes last, after every record that names it
      // has moved; its absence is answered before anything changes.
      if (!patients.read_by_key(old_id)) patients.check(files::status::kNotFound);
      // Every five hundred vouchers, and at the end of each voucher file,
      // those moved are committed after their results.
      long moved = 0;
      moves.every_voucher_file(stamp, [&](File&, const Record& v) {
        if (routines::PatientMoves::laboratory_voucher(v)) moves.lab_results(results, v.key(0));
        if (++moved % kVouchersPerStep == 0) req.commit_writes();
      });
      if (patients.read_by_key(new_id)) {
        const Record before = patients.rec;
        patients.rec.put(rec::pacientes::COD_ORIGEN, old_id);
        patients.rewrite_must();
        moves.log().note(patients, before, patients.rec);
      }
      results.close();
      patients.close();
    }
    File patients(req, rec::ARCHIVO_PACIENTES, req.patient_name());
    patients.open_input();
    move_glosas_appointments_claims(req, moves);
    File beds(req, rec::ARCHIVO_CAMAS_HOSP, req.data_name("PROG\\DATOS\\KQ-CAMAS.S17", 70));
    moves.beds(beds, &patients);
    patients.close();
    File old_patient(req, rec::ARCHIVO_PACIENTES, req.patient_name());
    old_patient.open_io();
    if (old_patient.read_by_key(old_id)) old_patient.erase_must();
    old_patient.close();
  });
  answer_done_page(req, fit(req.item("new-patient"), 15));
}

const Endpoint kPatientIdChange{
    kIdentifier,
    {kSessionKey, kCompanyDir, {"unused", 2}, {"old-patient", 15}, {"new-patient", 15}, {"stamp-date", 8, true},
     {"stamp-time", 4, true}, {"stamp-code", 4}, {"agenda-slot", 2, true}},
    frames::current({.buffer = 100,
                     .session_equal = true,
                     .create = ConfigCreate::WriteOnOutput,
                     .missing = missing::vali(missing::kUsers),
                     .company_record = true,
                     .company_record_quiet = true}),
    work,
    {&rec::FACTURA_SERVICIOS, &rec::RESULTADOS_LAB, &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_GLOSAS,
     &rec::ARCHIVO_CITAS, &rec::ARCHIVO_FURIPS, &rec::ARCHIVO_CAMAS_HOSP},
    {answers::record_on(frame_pages::kErrorPage)},
    "Changes a patient's identification, moving the records that carry it"};

}  // namespace

IPS_MODULE(kPatientIdChange)
