# Statutory submission files: the plain-line kit of their writers, the two
# writers (prenatal-followup-report-B, quality-indicator-file-B), the
# contraceptive dispensing and newborn lookups of the prenatal report
# (prenatal-followup-report-VA, patient-prior-invoices-TS), the care-date
# lookups of the quality-indicator file (patient-appointment-history-R, -RR,
# -RS) and the weight and height completion that no module calls
# (consult-billing-batch-1).
ips_routine(statutory-plain-lines routines/statutory/statutory-plain-lines.cpp)
ips_routine(prenatal-followup-report-B routines/statutory/prenatal-followup-report-b-submission-file.cpp)
ips_routine(quality-indicator-file-B routines/statutory/quality-indicator-file-b-submission-file.cpp)
ips_routine(prenatal-followup-report-VA routines/statutory/prenatal-followup-report-va-contraceptive-dispensing.cpp)
ips_routine(patient-prior-invoices-TS routines/statutory/patient-prior-invoices-ts-newborn-voucher.cpp)
ips_routine(patient-appointment-history-R routines/statutory/patient-appointment-history-r-appointment-dates.cpp)
ips_routine(patient-appointment-history-RR routines/statutory/patient-appointment-history-rr-triage-dates.cpp)
ips_routine(patient-appointment-history-RS routines/statutory/patient-appointment-history-rs-folio-dates.cpp)
ips_routine(consult-billing-batch-1 routines/statutory/consult-billing-batch-1-weight-height-completion.cpp)
foreach(r prenatal-followup-report-B quality-indicator-file-B prenatal-followup-report-VA patient-prior-invoices-TS
          patient-appointment-history-R patient-appointment-history-RR patient-appointment-history-RS
          consult-billing-batch-1)
  target_link_libraries(routine-${r} PUBLIC routine-statutory-plain-lines)
endforeach()
# The minutes between two date-times of the quality-indicator summary (KQ-MINU).
ips_routine(KQ-MINU routines/statutory/kq-minu-minutes-between.cpp)
# The Resolution 4505 build's routines: the work-record numbering
# (prevention-report-build-N), the growth-table lookup (MAT-DESA), the
# clinical-history lookups and completions (consult-billing-batch-TSH, -L,
# history-consult-billing-IT) and the newborn screening lookups
# (patient-prior-invoices-RR, -R2), with what they share.
ips_routine(prevention-routine-kit routines/statutory/prevention-routine-kit.cpp)
ips_routine(prevention-report-build-N routines/statutory/prevention-report-build-n-work-record-numbering.cpp)
ips_routine(MAT-DESA routines/statutory/mat-desa-growth-table-lookup.cpp)
ips_routine(consult-billing-batch-TSH routines/statutory/consult-billing-batch-tsh-history-flag-lookup.cpp)
ips_routine(consult-billing-batch-L routines/statutory/consult-billing-batch-l-laboratory-result-completion.cpp)
ips_routine(history-consult-billing-IT routines/statutory/history-consult-billing-it-cytology-result-completion.cpp)
ips_routine(patient-prior-invoices-R2 routines/statutory/patient-prior-invoices-r2-newborn-of-invoice.cpp)
ips_routine(patient-prior-invoices-RR routines/statutory/patient-prior-invoices-rr-newborn-screening-voucher.cpp)
target_link_libraries(routine-prevention-routine-kit PUBLIC routine-statutory-plain-lines)
foreach(r prevention-report-build-N MAT-DESA consult-billing-batch-TSH consult-billing-batch-L
          history-consult-billing-IT patient-prior-invoices-R2 patient-prior-invoices-RR)
  target_link_libraries(routine-${r} PUBLIC routine-prevention-routine-kit)
endforeach()
target_link_libraries(routine-patient-prior-invoices-RR PUBLIC routine-patient-prior-invoices-R2)
# The prenatal-care dates of a patient for the Resolution 4505 rows
# (prevention-report-build-E).
ips_routine(prevention-report-build-E routines/statutory/prevention-report-build-e-prenatal-service-dates.cpp)
target_link_libraries(routine-prevention-report-build-E PUBLIC routine-prevention-routine-kit)
# The prenatal care dates of a patient for the 2021 layout's rows
# (prevention-report-build-E-21).
ips_routine(prevention-report-build-E-21 routines/statutory/prevention-report-build-e-21-prenatal-care-dates.cpp)
target_link_libraries(routine-prevention-report-build-E-21 PUBLIC routine-prevention-routine-kit)
# The 2021 layout's numbering (prevention-report-build-N-21): the first
# layout's, on the 2021 work file.
ips_routine(prevention-report-build-N-21 routines/statutory/prevention-report-build-n-21-work-record-numbering.cpp)
target_link_libraries(routine-prevention-report-build-N-21 PUBLIC routine-prevention-report-build-N)
# The examination results of the 2021 layout's vouchers from the evolution
# notes (consult-billing-batch-EXA).
ips_routine(consult-billing-batch-EXA routines/statutory/consult-billing-batch-exa-examination-result-completion.cpp)
target_link_libraries(routine-consult-billing-batch-EXA PUBLIC routine-prevention-routine-kit)
