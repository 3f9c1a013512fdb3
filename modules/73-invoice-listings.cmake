# Invoice listings: the value breakdown by kind of service, the invoices
# whose vouchers do not add up to their gross value, the service detail of
# one invoice, the closed headers of an opening-date range and the first
# voucher of an invoice.
set(S endpoints/73-invoice-listings)
ips_module(invoice-value-breakdown SOURCE ${S}/invoice-value-breakdown.cpp ${S}/listing-kit.cpp ROUTINES KQ-LETTER)
ips_module(invoice-totals-report SOURCE ${S}/invoice-totals-report.cpp ${S}/listing-kit.cpp ROUTINES KQ-LETTER)
ips_module(invoice-service-detail SOURCE ${S}/invoice-service-detail.cpp ${S}/listing-kit.cpp ROUTINES KQ-LETTER)
ips_module(invoice-header-listing SOURCE ${S}/invoice-header-listing.cpp)
ips_module(invoice-lines-check SOURCE ${S}/invoice-lines-check.cpp ROUTINES KQ-LETTER)
