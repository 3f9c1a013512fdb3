# Patients: the check and store of one imported patient line (PLAN-PACESE),
# the age between two dates (KQ-EDAD) and the days between two dates
# (KQ-DIAS).
ips_routine(PLAN-PACESE routines/patient/plan-pacese-patient-import-line.cpp)
ips_routine(KQ-EDAD routines/patient/kq-edad-age-between-dates.cpp)
ips_routine(KQ-DIAS routines/patient/kq-dias-day-count.cpp)
# The moves that give one patient's records to another (vouchers, results,
# glosas, appointments, claims, beds): the patient merge and the patient
# identifier change run them; and patient-record-merge-L, the vouchers and
# electronic laboratory results of the merge's laboratory company.
ips_routine(patient-merge-moves routines/patient/patient-merge-moves.cpp)
target_link_libraries(routine-patient-merge-moves PUBLIC routine-record-rekey)
ips_routine(patient-record-merge-L routines/patient/patient-record-merge-l-electronic-lab-rekey.cpp)
target_link_libraries(routine-patient-record-merge-L PUBLIC routine-patient-merge-moves)
# The age in months of 30 days between two dates (KQ-EDAD-MESES), with
# KQ-EDAD's day count.
ips_routine(KQ-EDAD-MESES routines/patient/kq-edad-meses-age-in-months.cpp)
target_link_libraries(routine-KQ-EDAD-MESES PUBLIC routine-KQ-EDAD)
