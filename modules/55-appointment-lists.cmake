# Appointment agenda and lists: the day lists of a professional (with the
# cancellation), the appointments of a date and of a professional from a
# date, the slot agenda, the detail export and the schedule days.
set(S endpoints/55-appointment-agenda-and-lists)
ips_module(appointment-day-list SOURCE ${S}/appointment-day-list.cpp)
ips_module(appointment-list-update SOURCE ${S}/appointment-day-list.cpp OPTIONS IPS_APPOINTMENT_LIST_UPDATE)
ips_module(professional-schedule-days SOURCE ${S}/professional-schedule-days.cpp)
ips_module(professional-slot-agenda SOURCE ${S}/professional-slot-agenda.cpp)
ips_module(doctor-day-appointments SOURCE ${S}/doctor-day-appointments.cpp ROUTINES KQ-LETTER KQ-EDAD)
ips_module(patient-appointment-list SOURCE ${S}/patient-appointment-list.cpp ROUTINES KQ-LETTER)
ips_module(appointment-detail-export SOURCE ${S}/appointment-detail-export.cpp)
