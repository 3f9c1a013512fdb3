# Catalogue selection lists and the service-type file.
set(S endpoints/41-catalogue-selection-lists)
ips_module(tariff-table-entries SOURCE ${S}/tariff-table-entries.cpp)
ips_module(procedure-code-list SOURCE ${S}/procedure-code-list.cpp)
ips_module(procedure-group-list SOURCE ${S}/procedure-group-list.cpp)
ips_module(tariff-list SOURCE ${S}/tariff-list.cpp)
ips_module(hospital-service-list SOURCE ${S}/hospital-service-list.cpp)
ips_module(service-group-lookup SOURCE ${S}/service-group-lookup.cpp)
ips_module(service-type-json SOURCE ${S}/service-type-json.cpp)
