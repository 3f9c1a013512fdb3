# The Resolution 4505 report, 2021 layout: the build of the work file, with
# its numbering, age-in-months and examination-result routines.
set(S endpoints/60-prevention-report-2021-layout)
ips_module(prevention-report-revised
           SOURCE ${S}/prevention-report-revised.cpp ${S}/prevention-admission-21.cpp
                  ${S}/prevention-indicators-21.cpp ${S}/prevention-screening-21.cpp ${S}/prevention-work-file-21.cpp
                  endpoints/shared/r4505-build.cpp endpoints/shared/class-files.cpp
           ROUTINES prevention-report-build-N-21 KQ-EDAD-MESES consult-billing-batch-EXA KQ-EDAD LOG MAT-DESA
                    consult-billing-batch-L consult-billing-batch-TSH history-consult-billing-IT)
