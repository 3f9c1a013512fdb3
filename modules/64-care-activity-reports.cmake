# The care activity reports: the appointment activity report and the
# emergency-care report.
set(S endpoints/64-care-activity-reports)
ips_module(emergency-care-report SOURCE ${S}/emergency-care-report.cpp)
ips_module(appointment-activity-report SOURCE ${S}/appointment-activity-report.cpp
           ROUTINES appointment-activity-report-H patient-prior-invoices-D KQ-EDAD KQ-LETTER)
