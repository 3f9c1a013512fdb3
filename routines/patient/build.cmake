# Patients: the check and store of one imported patient line (PLAN-PACESE)
# and the age between two dates (KQ-EDAD).
ips_routine(PLAN-PACESE routines/patient/plan-pacese-patient-import-line.cpp)
ips_routine(KQ-EDAD routines/patient/kq-edad-age-between-dates.cpp)
