// patient-merge-moves: one patient's records given to another patient.

#include "routines/patient/patient-merge-moves.h"

#include "records/archivo-camas-hosp.h"
#include "records/archivo-citas.h"
#include "records/archivo-furips.h"
#include "records/archivo-glosas.h"
#include "records/factura-servicios.h"
#include "records/resultados-lab.h"
#include "routines/common/record-rekey-move.h"
#include "vouchers/voucher_file.h"

namespace ips::routines {

namespace {
namespace fs = rec::factura_servicios;

// The keys the steps scan, by their place in each layout.
constexpr int kVoucherPatientKey = 5;
// Key numbers count from 0 for the prime key, as key(0) in appointments shows, so these are
// alternate keys; a layout that reorders its keys needs the same change here.
constexpr int kGlosaPatientKey = 3;
constexpr int kAppointmentPatientKey = 2;
constexpr int kClaimPatientKey = 1;
constexpr int kBedPatientKey = 4;
}  // namespace

bool patient_has_voucher(Request& req, std::string_view patient) {
  for (const NameField& name : all_voucher_file_names(req)) {
    File vouchers(req, rec::FACTURA_SERVICIOS, name);
    vouchers.open_input();
    vouchers.rec.initialize();
    vouchers.rec.put(rec::factura_servicios::ID_HISTORIA, fit(patient, 15));
    const bool found = vouchers.start(5, Relation::Equal);
    vouchers.close();
    if (found) return true;
  }
  return false;
}

// Both identifiers are brought to the field's 15 characters once, because each_of_origin compares
// the whole field: a short identifier must carry its padding to equal what a record holds.
PatientMoves::PatientMoves(Request& req, std::string_view origin, std::string_view destination, Taken taken)
    : req_(req), origin_(fit(origin, 15)), destination_(fit(destination, 15)), taken_(taken) {}

bool PatientMoves::laboratory_voucher(const Record& voucher) {
  const std::string_view klass = voucher.bytes(2, 1);
  return klass == "2" || klass == "7" || klass == "B" || klass == "G";
}

// With Taken::Refused the duplicate status goes to the file's check before the record is listed;
// with Taken::Kept the record is only listed and the caller's scan goes on.
void PatientMoves::taken(File& file, const Record& r) {
  if (taken_ == Taken::Refused) file.check(files::status::kDuplicate);
  kept_.add(r);
}

// Positions on the first record whose patient field equals the origin, then reads on in key order
// until the field changes or the file ends. Without a match, visit is not called.
void PatientMoves::each_of_origin(File& file, int k, const Field& patient,
                                  const std::function<void(Record&)>& visit) {
  file.rec.initialize();
  file.rec.put(patient, origin_);
  if (!file.start(k, Relation::Equal)) return;
  while (file.next() && file.rec.get(patient) == origin_) {
    // The copy lets visit change the patient without touching the record area that the scan reads
    // into.
    Record moved = file.rec;
    visit(moved);
  }
}

void PatientMoves::vouchers(File& vouchers, const VoucherStamp& stamp,
                            const std::function<void(const Record&)>& after) {
  each_of_origin(vouchers, kVoucherPatientKey, fs::ID_HISTORIA, [&](Record& v) {
    v.put(fs::ID_HISTORIA, destination_);
    v.put(fs::OPER_CORREC, stamp.operator_code);
    v.set(fs::FECHA_CORREC, stamp.date);
    v.set(fs::HORA_CORREC, stamp.time);
    // The prime key stays and the patient key has duplicates: the rewrite is
    // never refused.
    rekey_in_place(req_, vouchers, v, &log_);
    // Runs after the rewrite, so v already carries the destination and the stamp; an empty
    // function is allowed.
    if (after) after(v);
  });
}

void PatientMoves::every_voucher_file(const VoucherStamp& stamp,
                                      const std::function<void(File&, const Record&)>& after) {
  for (const NameField& name : all_voucher_file_names(req_)) {
    File file(req_, rec::FACTURA_SERVICIOS, name);
    file.open_io();
    vouchers(file, stamp, [&](const Record& v) {
      if (after) after(file, v);
    });
    req_.commit_writes();
    file.close();
  }
}

// Goes by the voucher alone: a result takes the destination whatever patient it named before. The
// key scanned does not hold the patient, so the rewrites leave the order of the scan unchanged.
void PatientMoves::lab_results(File& results, std::string_view voucher_key) {
  namespace rl = rec::resultados_lab;
  const std::string key = fit(voucher_key, 9);
  results.rec.initialize();
  results.rec.put(rl::COMPROBANTE, key);
  if (!results.start(0, Relation::Equal, 9)) return;
  while (results.next() && results.rec.get(rl::COMPROBANTE) == key) {
    Record moved = results.rec;
    moved.put(rl::ID_PACIENTE, destination_);
    rekey_in_place(req_, results, moved, &log_);
  }
}

void PatientMoves::glosas(File& glosas) {
  if (!glosas.try_open_io().is("00")) return;
  each_of_origin(glosas, kGlosaPatientKey, rec::glosas::PACIENTE, [&](Record& g) {
    g.put(rec::glosas::PACIENTE, destination_);
    if (!rekey_in_place(req_, glosas, g, &log_)) taken(glosas, g);
  });
  glosas.close();
}

void PatientMoves::appointments(File& appointments) {
  if (!appointments.try_open_io().is("00")) return;
  each_of_origin(appointments, kAppointmentPatientKey, rec::citas::PACIENTE, [&](Record& c) {
    // Copied before the patient changes: the patient is part of the prime key, and the old key is
    // needed to delete the record once the new one is written.
    const std::string old_key(c.key(0));
    c.put(rec::citas::PACIENTE, destination_);
    if (!rekey_record(appointments, old_key, c, &log_)) {
      // The move was refused, so the copy gets the origin back and is listed under the key it
      // still has in the file.
      c.put(rec::citas::PACIENTE, origin_);
      taken(appointments, c);
    }
  });
  appointments.close();
}

void PatientMoves::claims(File& claims) {
  Status s = claims.try_open_io();
  // Opening for output creates the file, but the scan needs it open i-o, hence the close and the
  // second open, whose status the check then judges.
  if (s == files::status::kMissing) {
    claims.open_output();
    claims.close();
    s = claims.try_open_io();
  }
  claims.check(s);
  each_of_origin(claims, kClaimPatientKey, rec::furips::ID_PAC_FUR, [&](Record& f) {
    f.put(rec::furips::ID_PAC_FUR, destination_);
    rekey_in_place(req_, claims, f, &log_);
  });
  claims.close();
}

void PatientMoves::beds(File& beds, File* patients) {
  beds.open_io();
  each_of_origin(beds, kBedPatientKey, rec::camas_hosp::PACIENTE, [&](Record& b) {
    if (patients) patients->read_by_key(destination_);
    b.put(rec::camas_hosp::PACIENTE, destination_);
    rekey_in_place(req_, beds, b, &log_);
  });
  beds.close();
}

}  // namespace ips::routines
