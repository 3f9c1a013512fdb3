// The steps that the patient merge and the patient identifier change take
// alike after the vouchers: the patient's glosas, his appointments in the
// agenda of the request's slot (the item "agenda-slot", by number) and his
// accident claim forms, each file under the company's folder (the agenda
// under the data root) and moved in that order.
#pragma once

#include "endpoints/shared/agenda-file.h"
#include "frame/frame.h"
#include "records/archivo-citas.h"
#include "records/archivo-furips.h"
#include "records/archivo-glosas.h"
#include "routines/patient/patient-merge-moves.h"

namespace ips {

inline void move_glosas_appointments_claims(Request& req, routines::PatientMoves& moves) {
  File glosas(req, rec::ARCHIVO_GLOSAS, req.company_name("\\CONTROL\\KQ-AR-GLOSA.DAT"));
  moves.glosas(glosas);
  File appointments(req, rec::ARCHIVO_CITAS, numbered_agenda_file(req, req.item_number("agenda-slot")));
  moves.appointments(appointments);
  File claims(req, rec::ARCHIVO_FURIPS, req.company_name("\\CONTROL\\KQ-FURIP.DAT"));
  moves.claims(claims);
}

}  // namespace ips
