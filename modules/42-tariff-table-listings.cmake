# Tariff-table listings: the entries of tariffs, agreements and capitation
# contracts, valued under their agreements, and the agreements themselves.
set(S endpoints/42-tariff-table-listings)
ips_module(agreement-tariff-report SOURCE ${S}/agreement-tariff-report.cpp)
ips_module(tariff-valued-list SOURCE ${S}/tariff-valued-list.cpp)
ips_module(tariff-table-list SOURCE ${S}/tariff-table-list.cpp)
ips_module(tariff-price-list SOURCE ${S}/tariff-price-list.cpp)
ips_module(contract-tariff-list SOURCE ${S}/contract-tariff-list.cpp)
ips_module(tariff-agreement-list SOURCE ${S}/tariff-agreement-list.cpp)
