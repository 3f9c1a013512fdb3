# Shared routines of the billing from clinical records: the rules the
# consultation and dental billing share, both billings (one source each for
# the endpoint and the routine builds of the batch and the RIPS export), and
# the external cause from the patient's folios of an invoice
# (patient-prior-invoices-CB), which the RIPS export's build calls.
ips_routine(clinical-billing-rules routines/clinical-billing-rules.cpp)
ips_routine(patient-prior-invoices-CB routines/patient-prior-invoices-cb.cpp)
ips_routine(history-consult-billing routines/history-consult-billing.cpp)
target_link_libraries(routine-history-consult-billing PUBLIC routine-clinical-billing-rules
                      routine-patient-prior-invoices-CB)
ips_routine(dental-consult-billing routines/dental-consult-billing.cpp)
target_link_libraries(routine-dental-consult-billing PUBLIC routine-clinical-billing-rules)
# The consultation-billing batch's own road and the result interpretations.
ips_routine(history-consult-billing-O routines/history-consult-billing-o.cpp)
target_link_libraries(routine-history-consult-billing-O PUBLIC routine-clinical-billing-rules)
ips_routine(consult-billing-batch-R routines/consult-billing-batch-r.cpp)
target_link_libraries(routine-consult-billing-batch-R PUBLIC routine-clinical-billing-rules)
