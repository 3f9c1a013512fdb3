# Appointments: the minutes a professional's agenda books in a period
# (appointment-activity-report-H) and the attention of an appointment by its
# service voucher (patient-prior-invoices-D).
ips_routine(appointment-activity-report-H routines/appointments/appointment-activity-report-h-booked-minutes.cpp)
ips_routine(patient-prior-invoices-D routines/appointments/patient-prior-invoices-d-appointment-voucher.cpp)
