# The repairs of invoice headers from the outside system's invoice-detail CSV.
set(S endpoints/91-einvoice-detail-csv-repair)
ips_module(bill-detail-dated-repair SOURCE ${S}/bill-detail-repair.cpp endpoints/shared/detail-import.cpp
           OPTIONS IPS_REPAIR_DATED)
ips_module(bill-detail-csv-repair SOURCE ${S}/bill-detail-repair.cpp endpoints/shared/detail-import.cpp)
ips_module(bill-detail-csv-repair-two SOURCE ${S}/bill-detail-repair.cpp endpoints/shared/detail-import.cpp
           OPTIONS IPS_REPAIR_YEAR_FIRST)
