# Service authorizations and patient audit: the authorization requests kept,
# listed and answered in full, and the report of patient-record changes
# between two dates.
set(S endpoints/79-service-authorizations-and-patient-audit)
ips_module(authorization-maintenance SOURCE ${S}/authorization-maintenance.cpp)
ips_module(authorization-request-list SOURCE ${S}/authorization-request-list.cpp)
ips_module(authorization-request-detail SOURCE ${S}/authorization-request-detail.cpp ROUTINES KQ-LETTER)
ips_module(patient-change-audit SOURCE ${S}/patient-change-audit.cpp)
