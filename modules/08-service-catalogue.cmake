# Service catalogue tables.
set(S endpoints/08-service-catalogue-tables)
ips_module(specialty-procedure-save SOURCE ${S}/specialty-procedure-save.cpp)
ips_module(specialty-procedure-edit-old SOURCE ${S}/specialty-procedure-save.cpp OPTIONS IPS_OLD)
ips_module(specialty-procedure-detail SOURCE ${S}/specialty-procedure-detail.cpp)
ips_module(specialty-procedure-view-old SOURCE ${S}/specialty-procedure-detail.cpp OPTIONS IPS_OLD)
ips_module(specialty-procedure-table SOURCE ${S}/specialty-procedure-table.cpp)
ips_module(specialty-procedure-table-old SOURCE ${S}/specialty-procedure-table.cpp OPTIONS IPS_OLD)
