// The patient file of this build.  The current builds read today's 12,072-byte
// record in the patient file that the company record names; the older builds
// (IPS_LEGACY) read the 6,103-byte record under the company root.
#pragma once

#include "frame/frame.h"

#ifdef IPS_LEGACY
#include "records/archivo-pacientes-6103.h"
#else
#include "records/archivo-pacientes.h"
#endif

namespace ips::patient_build {

#ifdef IPS_LEGACY
inline const Layout& kPatients = rec::ARCHIVO_PACIENTES_6103;
namespace P = rec::pacientes_6103;
// The older builds name the file under the company root, in a field of `width`.
inline NameField patient_file(const Request& req, size_t width = 100) {
  return req.company_name(kPatients.default_name, width);
}
#else
inline const Layout& kPatients = rec::ARCHIVO_PACIENTES;
namespace P = rec::pacientes;
inline NameField patient_file(const Request& req, size_t = 100) { return req.patient_name(); }
#endif

}  // namespace ips::patient_build
