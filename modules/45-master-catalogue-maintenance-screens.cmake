# The master catalogue screens: ambulance vehicles, schools, status codes,
# consents, the procedure with its cost centre, tariff-table entries and the
# tariff names.
set(S endpoints/45-master-catalogue-maintenance-screens)
ips_module(ambulance-vehicle-edit SOURCE ${S}/ambulance-vehicle-edit.cpp)
ips_module(ambulance-vehicle-list SOURCE ${S}/ambulance-vehicle-list.cpp)
ips_module(status-code-list SOURCE ${S}/status-code-list.cpp)
ips_module(school-record-edit SOURCE ${S}/school-record-edit.cpp)
ips_module(school-record-edit-old SOURCE ${S}/school-record-edit.cpp OPTIONS IPS_OLD)
ips_module(procedure-cost-view SOURCE ${S}/procedure-cost-view.cpp)
ips_module(consent-by-procedure-list SOURCE ${S}/consent-by-procedure-list.cpp)
ips_module(consent-by-procedure-dated SOURCE ${S}/consent-by-procedure-dated.cpp)
ips_module(tariff-table-record-view SOURCE ${S}/tariff-table-record-view.cpp)
ips_module(tariff-table-record-read SOURCE ${S}/tariff-table-record-read.cpp)
ips_module(tariff-table-key-check SOURCE ${S}/tariff-table-key-check.cpp)
ips_module(school-with-city-view SOURCE ${S}/school-with-city-view.cpp)
ips_module(tariff-name-list-early SOURCE ${S}/tariff-name-list-early.cpp)
