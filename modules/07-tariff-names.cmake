# Tariff names, tariff agreements with their surgery fees, drug tariffs.
set(S endpoints/07-tariff-names-and-drug-tariffs)
ips_module(tariff-name-save SOURCE ${S}/tariff-name-save.cpp)
ips_module(tariff-name-edit-old SOURCE ${S}/tariff-name-save.cpp OPTIONS IPS_OLD)
ips_module(tariff-name-save-legacy SOURCE ${S}/tariff-name-save.cpp OPTIONS IPS_LEGACY)
ips_module(drug-tariff-save SOURCE ${S}/drug-tariff-save.cpp)
ips_module(drug-tariff-by-name SOURCE ${S}/drug-tariff-by-name.cpp ROUTINES tariff-table-update-old-D)
ips_module(drug-tariff-article-list SOURCE ${S}/drug-tariff-article-list.cpp)
ips_module(drug-tariff-list SOURCE ${S}/drug-tariff-list.cpp)
