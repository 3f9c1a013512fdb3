# Patients: the check and store of one imported patient line (PLAN-PACESE),
# the age between two dates (KQ-EDAD) and the days between two dates
# (KQ-DIAS).
ips_routine(PLAN-PACESE routines/patient/plan-pacese-patient-import-line.cpp)
ips_routine(KQ-EDAD routines/patient/kq-edad-age-between-dates.cpp)
ips_routine(KQ-DIAS routines/patient/kq-dias-day-count.cpp)
