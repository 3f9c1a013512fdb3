# The Resolution 4505 report, first layout: the build of the work file, with
# its numbering, growth-table, clinical-history and newborn routines.
set(S endpoints/59-prevention-report-first-layout)
ips_module(prevention-report-build
           SOURCE ${S}/prevention-report-build.cpp ${S}/prevention-voucher-steps.cpp ${S}/prevention-voucher-rules.cpp
                  ${S}/prevention-scans.cpp ${S}/prevention-searches.cpp ${S}/prevention-variables-20-41.cpp
                  ${S}/prevention-vaccination-sections.cpp ${S}/prevention-result-rules.cpp
                  ${S}/prevention-closing-rules.cpp endpoints/shared/r4505-build.cpp endpoints/shared/class-files.cpp
           ROUTINES prevention-report-build-N MAT-DESA consult-billing-batch-TSH consult-billing-batch-L
                    history-consult-billing-IT patient-prior-invoices-RR patient-prior-invoices-R2 KQ-EDAD)
# The rows of a built work file, with the prenatal dates from the patient's
# vouchers (prevention-report-build-E).
ips_module(prevention-report-rows
           SOURCE ${S}/prevention-report-rows.cpp ${S}/prevention-row-fields.cpp endpoints/shared/r4505-rows.cpp
                  endpoints/shared/prevention-site-municipality.cpp
           ROUTINES prevention-report-build-E KQ-LETTER)
