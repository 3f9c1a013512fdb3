# The rows of the 2021 Resolution 4505 work file, with the prenatal care
# dates of a patient (prevention-report-build-E-21) and the name of the work
# file that the 2021 build gives.
set(S endpoints/60-prevention-report-2021-layout)
ips_module(prevention-rows-revised
           SOURCE ${S}/prevention-rows-revised.cpp ${S}/informe-row-21.cpp ${S}/informe-row-21-rules.cpp
                  ${S}/prevention-work-file-21.cpp endpoints/shared/prevention-site-municipality.cpp
                  endpoints/shared/r4505-rows.cpp
           ROUTINES prevention-report-build-E-21 KQ-LETTER)
