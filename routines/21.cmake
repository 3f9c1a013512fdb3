# Shared routines of the RIPS export: the file set's names, line building and
# value forms, and the inconsistency file (for the four steps of a
# remittance and the export of an invoice selection); the log routine LOG;
# the discount-voucher total (patient-prior-invoices-R) and the copayment
# work file (patient-prior-invoices-PU) of the transactions step.
ips_routine(rips-lines routines/rips-lines.cpp routines/rips-export.cpp)
ips_routine(LOG routines/log.cpp)
ips_routine(patient-prior-invoices-R routines/patient-prior-invoices-r.cpp)
ips_routine(patient-prior-invoices-PU routines/patient-prior-invoices-pu.cpp)
