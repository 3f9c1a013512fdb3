// The patient correspondence notes (CORRESPONSALIA-PACIENTES): one shared
// file under the data root for every company of the share, named by the
// installation (the setting patient-notes-file); the note editor writes it,
// the note list and the correspondent list read it.
#pragma once

#include "frame/builds.h"
#include "frame/frame.h"
#include "platform/common/settings.h"
#include "records/corresponsalia-pacientes.h"

namespace ips {

inline NameField patient_notes_name(const Request& req) {
  return req.data_name(settings::get("patient-notes-file", rec::CORRESPONSALIA_PACIENTES.default_name));
}

// The frame of the note editor and the note list: a missing web
// configuration is made on output and answered "KQ-2"; the session and web
// configuration files' error answers carry "SESION" and "USUNET".
inline constexpr FrameBuild kPatientNotesFrame = frames::current({.create = ConfigCreate::WriteOnOutput,
                                                                  .missing = missing::kq2(),
                                                                  .company_record = true,
                                                                  .frame_detail = "USUNET",
                                                                  .session_detail = "SESION"});

}  // namespace ips
