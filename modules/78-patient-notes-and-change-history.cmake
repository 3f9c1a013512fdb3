# Patient notes, promissory note and change history: a patient's changes of
# one month, the vouchers of an invoice, the promissory-note notice and the
# patient notes view.
set(S endpoints/78-patient-notes-and-change-history)
ips_module(patient-change-history SOURCE ${S}/patient-change-history.cpp)
ips_module(patient-charge-vouchers SOURCE ${S}/patient-charge-vouchers.cpp)
ips_module(patient-promissory-check SOURCE ${S}/patient-promissory-check.cpp)
ips_module(patient-notes-view SOURCE ${S}/patient-notes-view.cpp)
