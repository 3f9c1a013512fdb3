# The invoice CSV imports of the outside invoicing system.
set(S endpoints/89-invoice-csv-import)
ips_module(bill-detail-import SOURCE ${S}/bill-detail-import.cpp ${S}/detail-line-steps.cpp
           endpoints/shared/detail-import.cpp ROUTINES detail-line-price last-voucher-number-lots)
ips_module(bill-header-import-auto SOURCE ${S}/bill-header-import.cpp endpoints/shared/detail-import.cpp
           OPTIONS IPS_HEADER_AUTO ROUTINES CSV-CONAUTO)
ips_module(bill-header-import SOURCE ${S}/bill-header-import.cpp endpoints/shared/detail-import.cpp)
ips_module(bill-header-import-first SOURCE ${S}/bill-header-import-first.cpp)
ips_module(bill-detail-import-variant SOURCE ${S}/bill-detail-import-variant.cpp endpoints/shared/detail-import.cpp
           ROUTINES detail-line-price last-voucher-number-lots)
