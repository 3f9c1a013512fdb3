# Billing from clinical records: the consultation and dental vouchers
# completed from the patient's clinical and dental records.  The routine
# forms of both (their batch and remittance builds) are the same sources in
# routines/, linked into the batch and the RIPS export.
set(S endpoints/51-billing-from-clinical-records)
ips_module(history-consult-billing SOURCE ${S}/history-consult-billing.cpp ROUTINES history-consult-billing)
ips_module(dental-consult-billing SOURCE ${S}/dental-consult-billing.cpp ROUTINES dental-consult-billing)
# The vouchers of a period completed in one request by the routines above,
# the batch's own road and the result interpretations.
ips_module(consult-billing-batch SOURCE ${S}/consult-billing-batch.cpp
           ROUTINES dental-consult-billing history-consult-billing history-consult-billing-O consult-billing-batch-R)
# What the professionals ordered in a folio's evolutions beside what was
# billed to the patient, and its older build (one voucher file, the billed
# part per patient after the folios).
ips_module(ordered-vs-billed-report SOURCE ${S}/ordered-vs-billed-report.cpp ROUTINES KQ-LETTER)
ips_module(ordered-billed-older SOURCE ${S}/ordered-vs-billed-report.cpp OPTIONS IPS_ORDERED_BILLED_OLDER
           ROUTINES KQ-LETTER)
