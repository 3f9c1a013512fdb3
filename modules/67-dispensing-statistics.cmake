# Dispensing statistics reports: the dispensing by age band, over one
# listing engine of the work file.
set(S endpoints/67-dispensing-statistics-reports)
ips_module(dispensing-by-age-report SOURCE ${S}/dispensing-by-age-report.cpp ${S}/dispensing-listing.cpp)
