# The RIPS export: the file set's names, line building and value forms, and
# the inconsistency file (for the four steps of a remittance and the export
# of an invoice selection); the service lines of one invoice
# (rips-service-files-write) with the drug equivalences and the diagnoses of
# the invoice's consultation (patient-prior-invoices-CA); the period dates of
# the invoice a stay is reported under (patient-prior-invoices-N2); the
# diagnoses of another voucher of an invoice (patient-prior-invoices-CF and
# -CC, over their shared search invoice-voucher-diagnoses); the discount total
# (patient-prior-invoices-R) and the copayment work file
# (patient-prior-invoices-PU) of the transactions step; the net amount of an
# invoice (account-number-list-W) of the selection's transactions step.
ips_routine(rips-lines routines/rips/rips-lines.cpp routines/rips/rips-export.cpp)
ips_routine(drug-equivalence-lookup routines/rips/drug-equivalence-lookup.cpp)
ips_routine(patient-prior-invoices-CA routines/rips/patient-prior-invoices-ca-consult-diagnoses.cpp)
ips_routine(patient-prior-invoices-N2 routines/rips/patient-prior-invoices-n2-period-dates.cpp)
ips_routine(patient-prior-invoices-R routines/rips/patient-prior-invoices-r-discount-total.cpp)
ips_routine(patient-prior-invoices-PU routines/rips/patient-prior-invoices-pu-copayments-work-file.cpp)
ips_routine(rips-service-files-write routines/rips/rips-service-files-road.cpp routines/rips/rips-service-files-routing.cpp
            routines/rips/rips-service-files-lines.cpp routines/rips/rips-service-files-drugs.cpp)
target_link_libraries(routine-rips-service-files-write PUBLIC routine-rips-lines routine-drug-equivalence-lookup
                      routine-patient-prior-invoices-CA)
ips_routine(invoice-voucher-diagnoses routines/rips/invoice-voucher-diagnoses-walk.cpp)
ips_routine(patient-prior-invoices-CF routines/rips/patient-prior-invoices-cf-consult-diagnoses.cpp)
ips_routine(patient-prior-invoices-CC routines/rips/patient-prior-invoices-cc-voucher-diagnoses.cpp)
target_link_libraries(routine-patient-prior-invoices-CF PUBLIC routine-invoice-voucher-diagnoses)
target_link_libraries(routine-patient-prior-invoices-CC PUBLIC routine-invoice-voucher-diagnoses)
ips_routine(account-number-list-W routines/rips/account-number-list-w-invoice-net-amount.cpp)
