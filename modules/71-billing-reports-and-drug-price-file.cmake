# Billing reports: the invoice-state report of a payer's (or every payer's)
# invoices for the accounting period, the stub that checks a stock-movement
# file opens, the SISMED drug-price file, the voucher supply listing and the
# billing filter query with its receipts routine.  The last three share the
# billing report kit (endpoints/shared/billing-report-kit.cpp).
set(S endpoints/71-billing-reports-and-drug-price-file)
set(KIT endpoints/shared/billing-report-kit.cpp)
ips_module(invoice-state-report SOURCE ${S}/invoice-state-report.cpp)
ips_module(stock-voucher-report-stub SOURCE ${S}/stock-voucher-report-stub.cpp ROUTINES KQ-LETTER)
ips_module(drug-price-report-file SOURCE ${S}/drug-price-report-file.cpp ${KIT} ROUTINES LOG CON003)
ips_module(voucher-supply-listing SOURCE ${S}/voucher-supply-listing.cpp ${KIT} ROUTINES KQ-LETTER CON003)
ips_module(billing-filter-query SOURCE ${S}/billing-filter-query.cpp ${S}/billing-filter-query-a.cpp ${KIT} ROUTINES CON003)
