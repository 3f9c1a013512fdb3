# The FURIPS remittances: the remittance editor with the stamping of its
# invoices, the claim's link with its account, and the claim's patient.
set(S endpoints/50-furips-remittances)
ips_module(furips-remittance-editor SOURCE ${S}/furips-remittance-editor.cpp)
ips_module(furips-invoice-sync SOURCE ${S}/furips-invoice-sync.cpp)
ips_module(furips-patient-check SOURCE ${S}/furips-patient-check.cpp)
ips_module(furips-flat-export SOURCE ${S}/furips-flat-export.cpp ${S}/furips-claim-line.cpp ${S}/furips-service-lines.cpp
           ROUTINES rips-lines)
