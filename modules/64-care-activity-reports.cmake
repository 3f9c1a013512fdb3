# The care activity reports: the emergency-care report.
set(S endpoints/64-care-activity-reports)
ips_module(emergency-care-report SOURCE ${S}/emergency-care-report.cpp)
