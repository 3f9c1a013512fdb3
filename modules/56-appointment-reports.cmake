# Appointment reports and follow-up: the monthly and cancelled-appointment
# reports, the billing mark and list, a patient's history and first
# physician appointment.
set(S endpoints/56-appointment-reports-and-follow-up)
ips_module(doctor-appointment-list SOURCE ${S}/doctor-appointment-list.cpp)
ips_module(patient-appointment-history SOURCE ${S}/patient-appointment-history.cpp)
ips_module(appointment-billing-mark SOURCE ${S}/appointment-billing-mark.cpp)
ips_module(appointment-billing-list SOURCE ${S}/appointment-billing-list.cpp)
ips_module(cancelled-appointment-report SOURCE ${S}/cancelled-appointment-report.cpp ROUTINES KQ-EDAD)
ips_module(monthly-appointment-report
           SOURCE ${S}/monthly-appointment-report.cpp ${S}/monthly-report-clinical-pass.cpp ${S}/monthly-report-answer.cpp
           ROUTINES KQ-EDAD)
