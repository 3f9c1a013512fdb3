// patient-record-merge: joins two patient identifiers.  The form field
// "paso" chooses the action: "1" tells whether the origin patient
// ("paciente_ori") still has service vouchers in any voucher file ("00" yes,
// "08" no); "2"
// removes the origin's patient record when "eliminar" is "S" and neither
// history file holds a folio of it; any other value merges: the origin's
// vouchers of every voucher file, the path table's and the class files (with
// their change stamp and, for the laboratory classes "B" and "G", or "2" and
// "7", their laboratory results), glosas, appointments of the agenda file of
// the request's slot, accident claim forms and beds pass to the destination
// ("paciente_des"), and the destination's patient record notes the origin.
// For the company of the setting electronic-lab-tax-number the routine
// patient-record-merge-L also moves, after a laboratory voucher, the other
// vouchers of its file with their electronic laboratory results.  A record
// whose destination key another record holds stays with the origin, whose
// patient record the merge never deletes, and is named in the answer.  Equal
// identifiers are refused before any file is opened.  Merges between the
// same two patients take turns, whichever way each goes, as identifier
// changes between them do; a merge that fails half way puts back what it had
// moved before it answers the failure (what the electronic-laboratory routine
// moved excepted).
#include "endpoints/97-patient-merge-and-record-repair-tools/routine-failure-text.h"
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
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/historia-clinica.h"
#include "records/historia-odontologia.h"
#include "records/resultados-lab-el.h"
#include "records/resultados-lab.h"
#include "routines/patient/patient-merge-moves.h"
#include "routines/patient/patient-record-merge-l-electronic-lab-rekey.h"

namespace {
using namespace ips;
namespace pa = rec::pacientes;

constexpr const char* kIdentifier = "patient-record-merge";
constexpr const char* kRoutine = "patient-record-merge-L";
constexpr const char* kDone = "Proceso terminado";
constexpr long kVouchersPerStep = 1000;

struct Form {
  std::string origin, destination, paso, eliminar;
  explicit Form(Request& req)
      : origin(req.field("paciente_ori", 15)),
        destination(req.field("paciente_des", 15)),
        paso(req.field("paso", 2)),
        eliminar(req.field("eliminar", 1)) {}
};

void voucher_check(Request& req, const Form& f) {
  answer_done_page(req, routines::patient_has_voucher(req, f.origin) ? "00" : "08");
}

// A history file holds a folio of the patient.  A missing file holds none;
// one that does not open for another reason keeps the patient, so that a
// record is deleted only when both files say there is no folio.
bool has_folio(Request& req, const Layout& layout, const char* relative, std::string_view patient) {
  File histories(req, layout, req.data_name(relative));
  const Status s = histories.try_open(OpenMode::Input);
  if (s == files::status::kMissing) return false;
  if (s.str()[0] != '0') return true;
  histories.rec.clear();
  histories.rec.put(at(0, 15), patient);
  const bool found = histories.start(0, Relation::Equal, 15);
  histories.close();
  return found;
}

void origin_removal(Request& req, const Form& f) {
  File patients(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  patients.open_io();
  if (patients.read_by_key(f.origin) && !has_folio(req, rec::HISTORIA_CLINICA, "PROG\\DATOS\\KQ-HCAPER.S17", f.origin) &&
      !has_folio(req, rec::HISTORIA_ODONTOLOGIA, "\\PROG\\DATOS\\KQ-HISOD.S17", f.origin) && f.eliminar == "S")
    patients.erase_must();
  patients.close();
  answer_done_page(req, kDone);
}

bool laboratory_company(Request& req) {
  const std::string setting = Request::setting("electronic-lab-tax-number", "");
  if (setting.empty()) return false;
  return req.company().num(rec::usuarios::NIT) == text_to_unsigned_whole(setting);
}

void merge(Request& req, const Form& f) {
  if (f.origin == f.destination) req.fail("KQ-1", "ORIGEN Y DESTINO IGUALES", kIdentifier);
  // Merges and patient identifier changes between the same two patients take turns.
  File turn(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  const TwoKeyHold held(turn, f.origin, f.destination);
  routines::PatientMoves moves(req, f.origin, f.destination);
  const routines::VoucherStamp stamp{std::string(req.item("operator")), req.date(), req.time().substr(0, 4)};
  const bool laboratory = laboratory_company(req);
  routines::putting_back_on_failure(req, moves.log(), [&] {
    {
      File results(req, rec::RESULTADOS_LAB, req.company_name("\\CONTROL\\KQ-RESLAB.DAT"));
      File patients(req, rec::ARCHIVO_PACIENTES, req.patient_name());
      // The results are opened first, so that each commit writes them before
      // the vouchers: a crash between the two leaves a voucher whose results
      // went ahead of it, which a second merge moves after them.
      results.open_io();
      // For the electronic laboratory's company its results file, which the
      // routine moves after a laboratory voucher, is opened ahead of the
      // vouchers as well, for the same reason; one that is not there is the
      // routine's failure to answer.
      File electronic(req, rec::RESULTADOS_LAB_EL, req.company_name(rec::RESULTADOS_LAB_EL.default_name));
      if (laboratory) electronic.try_open_io();
      patients.open_io();
      auto results_of = [&](const File& vouchers, const Record& v) {
        if (!routines::PatientMoves::laboratory_voucher(v)) return;
        if (laboratory) {
          using B = routines::PatientRecordMergeLBlock;
          B b;
          B::set(b.voucher_file, vouchers.name.field());
          B::set(b.results_file, req.company_name(rec::RESULTADOS_LAB_EL.default_name).field());
          B::set(b.origin, f.origin);
          B::set(b.destination, f.destination);
          B::set(b.date, stamp.date);
          B::set(b.time, stamp.time);
          B::set(b.operator_code, stamp.operator_code);
          routines::PATIENT_RECORD_MERGE_L(req, b);
          if (!b.ok())
            req.fail("KQ-2", routine_failure_text(b.code, b.message, sizeof b.message), kRoutine);
        }
        moves.lab_results(results, v.key(0));
      };
      // Every thousand vouchers, and at the end of each voucher file, those
      // moved are committed with their results.
      long moved = 0;
      moves.every_voucher_file(stamp, [&](File& vouchers, const Record& v) {
        results_of(vouchers, v);
        if (++moved % kVouchersPerStep == 0) req.commit_writes();
      });
      if (patients.read_by_key(f.destination)) {
        const Record before = patients.rec;
        patients.rec.put(pa::COD_ORIGEN, f.origin);
        patients.rewrite_must();
        moves.log().note(patients, before, patients.rec);
      }
      results.close();
      if (electronic.is_open()) electronic.close();
      patients.close();
    }
    move_glosas_appointments_claims(req, moves);
    File beds(req, rec::ARCHIVO_CAMAS_HOSP, req.data_name("PROG\\DATOS\\KQ-CAMAS.S17"));
    moves.beds(beds);
  });
  answer_done_page(req, moves.kept().done_text(kDone));
}

void work(Request& req) {
  const Form f(req);
  if (f.paso == "1 ") return voucher_check(req, f);
  if (f.paso == "2 ") return origin_removal(req, f);
  merge(req, f);
}

const Endpoint kPatientRecordMerge{
    kIdentifier,
    {kSessionKey, kCompanyDir, kPathPiece, {"operator", 4}, {"agenda-slot", 2, true}},
    frames::kNewestCheckedCompany,
    work,
    {&rec::FACTURA_SERVICIOS, &rec::RESULTADOS_LAB, &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_GLOSAS,
     &rec::ARCHIVO_CITAS, &rec::ARCHIVO_FURIPS, &rec::ARCHIVO_CAMAS_HOSP, &rec::HISTORIA_CLINICA,
     &rec::HISTORIA_ODONTOLOGIA, &rec::RESULTADOS_LAB_EL},
    {answers::record_on(frame_pages::kErrorPage)},
    "Joins two patient identifiers into one"};

}  // namespace

IPS_MODULE(kPatientRecordMerge)
