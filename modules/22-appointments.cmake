# Appointment book, availability grid and professional schedules.
set(S endpoints/22-appointments-and-schedules)
ips_module(weekly-schedule-edit SOURCE ${S}/weekly-schedule-edit.cpp)
ips_module(schedule-popup-list SOURCE ${S}/schedule-popup-list.cpp)
ips_module(professional-special-schedules SOURCE ${S}/professional-special-schedules.cpp)
ips_module(appointment-availability-grid SOURCE ${S}/appointment-availability-grid.cpp)
ips_module(appointment-book-endpoint SOURCE ${S}/appointment-book-endpoint.cpp)
