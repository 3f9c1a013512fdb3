# Appointment data and schedule change tools: the hand-overs of a day (in
# place, through second handles, to another professional over a range), the
# deletion of one appointment
# and the register of an agenda file from a date; the links of appointments
# to the vouchers that billed them.
set(S endpoints/57-appointment-data-and-schedule-change-tools)
ips_module(appointment-delete SOURCE ${S}/appointment-delete.cpp)
ips_module(appointment-register-report SOURCE ${S}/appointment-register-report.cpp)
ips_module(appointment-voucher-link SOURCE ${S}/appointment-voucher-link.cpp)
ips_module(schedule-change-apply SOURCE ${S}/schedule-change-apply.cpp)
ips_module(schedule-change-worklist SOURCE ${S}/schedule-change-worklist.cpp)
ips_module(schedule-move-step SOURCE ${S}/schedule-move-step.cpp)
