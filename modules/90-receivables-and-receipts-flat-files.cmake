# The receivables and receipts flat files.
set(S endpoints/90-receivables-and-receipts-flat-files)
ips_module(receipts-csv-import SOURCE ${S}/receipts-csv-import.cpp ${S}/receivable-accounts.cpp
           ROUTINES last-voucher-number-lots invoice-header-post-update LOG KQ-LETTER)
ips_module(receipts-csv-import-old SOURCE ${S}/receipts-csv-import.cpp ${S}/receivable-accounts.cpp
           OPTIONS IPS_RECEIPTS_OLD ROUTINES last-voucher-number-lots invoice-header-post-update LOG KQ-LETTER)
ips_module(receivables-csv-load SOURCE ${S}/receivables-csv-load.cpp)
ips_module(receivables-report-export SOURCE ${S}/receivables-report-export.cpp)
