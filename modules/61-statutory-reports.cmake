# Statutory quality and event reports: the prenatal, delivery and child
# follow-up file (with its contraceptive and newborn lookups, its writer and
# the weight and height completion that no module calls) and the
# quality-indicator file (with its three care-date lookups and its writer).
set(S endpoints/61-statutory-quality-and-event-reports)
set(K ${S}/statutory-work-file.cpp endpoints/shared/class-files.cpp)
ips_module(prenatal-followup-report SOURCE ${S}/prenatal-followup-report.cpp ${K}
           ROUTINES prenatal-followup-report-VA patient-prior-invoices-TS prenatal-followup-report-B
                    consult-billing-batch-1 KQ-LETTER)
ips_module(quality-indicator-file SOURCE ${S}/quality-indicator-file.cpp ${K}
           ROUTINES patient-appointment-history-R patient-appointment-history-RR patient-appointment-history-RS
                    quality-indicator-file-B KQ-LETTER)
# The sixteen quality indicators of a period (with the minutes routine KQ-MINU
# and the day count KQ-DIAS) and the insured traffic-accident claims list.
ips_module(quality-indicator-summary SOURCE ${S}/quality-indicator-summary.cpp ROUTINES KQ-MINU KQ-DIAS KQ-LETTER)
ips_module(accident-claims-list SOURCE ${S}/accident-claims-list.cpp ROUTINES KQ-LETTER)
