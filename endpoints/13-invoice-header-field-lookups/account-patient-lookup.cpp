// account-patient-lookup: a patient's entitlement code, birth date and name
// block by the identification as given (no leading zeros added).  The patient
// file is the company record's third-party file with "KQ-ARCHTER.DAT" read
// as "KQ-PACIE.DAT".  Each field is followed by "|"; positions 15 to 20 are
// never filled.
#include "endpoints/13-invoice-header-field-lookups/account-lookup.h"
#include "records/archivo-pacientes.h"

namespace {
using namespace ips;
namespace p = rec::pacientes;

const Lookup kPatients{.layout = &rec::ARCHIVO_PACIENTES,
                       .file = "",
                       .under = Root::PatientFile,
                       .code = {"patient", 15},
                       .answer = {{p::DERECHO}, {p::NACIM}, unfilled(6), {p::NOMBRE}},
                       .bar_after_last = true,
                       .items = account_lookup_items({"patient", 15}, 4)};

const Endpoint kAccountPatientLookup = lookup_endpoint("account-patient-lookup", account_lookup::kFrame, kPatients,
                                                       "Looks up a patient by identification for the account editor");
}  // namespace

IPS_MODULE(kAccountPatientLookup)
