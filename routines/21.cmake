# Shared routines of the RIPS export: the file set's names, line building and
# value forms, and the inconsistency file (for the four steps of a
# remittance and the export of an invoice selection); the log routine LOG;
# the discount-voucher total (patient-prior-invoices-R) and the copayment
# work file (patient-prior-invoices-PU) of the transactions step.
ips_routine(rips-lines routines/rips-lines.cpp routines/rips-export.cpp)
ips_routine(LOG routines/log.cpp)
ips_routine(patient-prior-invoices-R routines/patient-prior-invoices-r.cpp)
ips_routine(patient-prior-invoices-PU routines/patient-prior-invoices-pu.cpp)
# The service files step's routines: the service lines of one invoice
# (rips-service-files-write), the consultation billing of its vouchers
# before it (remittance-consult-billing), the diagnoses of the invoice's
# consultation (patient-prior-invoices-CA) and the drug equivalences
# (drug-equivalence-lookup).
ips_routine(drug-equivalence-lookup routines/drug-equivalence-lookup.cpp)
ips_routine(patient-prior-invoices-CA routines/patient-prior-invoices-ca.cpp)
ips_routine(remittance-consult-billing routines/remittance-consult-billing.cpp)
target_link_libraries(routine-remittance-consult-billing PUBLIC routine-history-consult-billing
                      routine-dental-consult-billing)
ips_routine(rips-service-files-write routines/rips-service-files-write.cpp)
target_link_libraries(routine-rips-service-files-write PUBLIC routine-rips-lines routine-drug-equivalence-lookup
                      routine-patient-prior-invoices-CA)
