# Appointment follow-up lookups of a patient: the hour of an appointment on a
# date, whether the clinical agenda holds one, the appointments with the
# professionals' names.
set(S endpoints/56-appointment-reports-and-follow-up)
ips_module(appointments-by-hour SOURCE ${S}/appointments-by-hour.cpp)
ips_module(appointment-key-lookup SOURCE ${S}/appointment-key-lookup.cpp)
ips_module(patient-doctor-appointments SOURCE ${S}/patient-doctor-appointments.cpp)
