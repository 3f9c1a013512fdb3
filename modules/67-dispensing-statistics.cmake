# Dispensing statistics reports: the dispensing by age band, by
# affiliation regime and by care setting, over one listing engine of the
# work file.
set(S endpoints/67-dispensing-statistics-reports)
ips_module(dispensing-by-age-report SOURCE ${S}/dispensing-by-age-report.cpp ${S}/dispensing-listing.cpp)
ips_module(dispensing-by-regime-report SOURCE ${S}/dispensing-by-regime-report.cpp ${S}/dispensing-listing.cpp)
ips_module(dispensing-by-setting-report SOURCE ${S}/dispensing-by-setting-report.cpp ${S}/dispensing-listing.cpp)
