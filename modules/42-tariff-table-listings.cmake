# Tariff-table listings: the entries of tariffs, agreements and capitation
# contracts, valued under their agreements, and the agreements themselves.
set(S endpoints/42-tariff-table-listings)
ips_module(agreement-tariff-report SOURCE ${S}/agreement-tariff-report.cpp)
