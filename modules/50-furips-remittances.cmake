# The FURIPS remittances: the remittance editor with the stamping of its
# invoices, the claim's link with its account, and the claim's patient.
set(S endpoints/50-furips-remittances)
ips_module(furips-remittance-editor SOURCE ${S}/furips-remittance-editor.cpp)
ips_module(furips-invoice-sync SOURCE ${S}/furips-invoice-sync.cpp)
ips_module(furips-patient-check SOURCE ${S}/furips-patient-check.cpp)
