# Billing from clinical records: the rules the consultation and dental
# billing share, both billings (one source each for the endpoint and the
# routine builds of the batch and the RIPS export), the external cause from
# the patient's folios (patient-prior-invoices-CB), the consultation-billing
# batch's own road (history-consult-billing-O) and its result
# interpretations (consult-billing-batch-R), and the consultation billing of
# an invoice's vouchers before its RIPS service lines
# (remittance-consult-billing).
ips_routine(clinical-billing-rules routines/clinical-billing/clinical-billing-rules.cpp)
ips_routine(patient-prior-invoices-CB routines/clinical-billing/patient-prior-invoices-cb-external-cause.cpp)
ips_routine(history-consult-billing routines/clinical-billing/history-consult-billing.cpp)
target_link_libraries(routine-history-consult-billing PUBLIC routine-clinical-billing-rules
                      routine-patient-prior-invoices-CB)
ips_routine(dental-consult-billing routines/clinical-billing/dental-consult-billing.cpp)
target_link_libraries(routine-dental-consult-billing PUBLIC routine-clinical-billing-rules)
ips_routine(history-consult-billing-O routines/clinical-billing/history-consult-billing-o-batch-consult-completion.cpp)
target_link_libraries(routine-history-consult-billing-O PUBLIC routine-clinical-billing-rules)
ips_routine(consult-billing-batch-R routines/clinical-billing/consult-billing-batch-r-result-interpretations.cpp)
target_link_libraries(routine-consult-billing-batch-R PUBLIC routine-clinical-billing-rules)
ips_routine(remittance-consult-billing routines/clinical-billing/remittance-consult-billing.cpp)
target_link_libraries(routine-remittance-consult-billing PUBLIC routine-history-consult-billing
                      routine-dental-consult-billing)
# The dental treatments finished in a period by user type (BUSC-TRA-TER-ODO),
# linked into the production summary.
ips_routine(BUSC-TRA-TER-ODO routines/clinical-billing/busc-tra-ter-odo-finished-dental-treatments.cpp)
# A patient's consultation diagnosis from the single voucher file
# (consult-billing-batch-R4), linked into the dispensed-drug report.
ips_routine(consult-billing-batch-R4 routines/clinical-billing/consult-billing-batch-r4-consultation-diagnosis.cpp)
