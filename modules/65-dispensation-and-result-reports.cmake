# Activity, dispensation and result reports: the medication dispensations of
# a date range, and the imaging results lookup (the results of a range, the
# check that results exist, a third party's or a division's name).
set(S endpoints/65-activity-dispensation-and-result-reports)
ips_module(dispensation-report SOURCE ${S}/dispensation-report.cpp)
ips_module(imaging-results-lookup SOURCE ${S}/imaging-results-lookup.cpp)
