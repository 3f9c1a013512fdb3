# Billing from clinical records: the consultation and dental vouchers
# completed from the patient's clinical and dental records.  The routine
# forms of both (their batch and remittance builds) are the same sources in
# routines/, linked into the batch and the RIPS export.
set(S endpoints/51-billing-from-clinical-records)
ips_module(history-consult-billing SOURCE ${S}/history-consult-billing.cpp ROUTINES history-consult-billing)
ips_module(dental-consult-billing SOURCE ${S}/dental-consult-billing.cpp ROUTINES dental-consult-billing)
