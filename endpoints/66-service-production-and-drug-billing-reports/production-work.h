// What both production reports copy into a new work record of their first
// pass from the voucher and its patient: the patient key, the payer's name,
// the first four diagnoses, the operator, service unit, purpose and
// specialty, and the patient's first surname, first name, birth date and
// user type when the patient is on file.  The two reports' work records (and
// the older build's) place these fields apart, so each names its own.
#pragma once

#include <string_view>

#include "frame/frame.h"
#include "records/factura-servicios.h"
#include "vocabulary/record.h"

namespace ips::production {

struct VoucherPatientFields {
  Field id_paciente, nombre_ter, diagnosticos, operador, unserv, finalidad, especialidad;
  Field apellido, nombre, nacim, tipo_usuario;
  // of the patient record
  Field patient_apel, patient_nom, patient_nacim, patient_tipo;
};

inline void put_voucher_and_patient(Record& t, const VoucherPatientFields& w, const Record& v, File& pacientes,
                                    std::string_view payer_name) {
  namespace fs = rec::factura_servicios;
  t.put(w.id_paciente, v.get(fs::ID_HISTORIA));
  t.put(w.nombre_ter, payer_name);
  t.put(w.diagnosticos, v.get(fs::TABLA_DIAG_ESTAD).substr(0, 16));
  t.put(w.operador, v.get(fs::OPER_ELAB));
  t.put(w.unserv, v.get(fs::UNSERV));
  t.put(w.finalidad, v.get(fs::FINALID_ESTAD));
  t.put(w.especialidad, v.get(fs::ESPEC_ELAB));
  if (pacientes.read_by_key(v.get(fs::ID_HISTORIA))) {
    const Record& p = pacientes.rec;
    t.put(w.apellido, p.get(w.patient_apel));
    t.put(w.nombre, p.get(w.patient_nom));
    t.put(w.nacim, p.get(w.patient_nacim));
    t.put(w.tipo_usuario, p.get(w.patient_tipo));
  }
}

}  // namespace ips::production
