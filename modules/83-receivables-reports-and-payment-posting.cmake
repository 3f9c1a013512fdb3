# Receivables reports and payment posting: the receivables lists by account,
# by payer and by entity, the invoice follow-up report, and the invoice
# payment posting of the account screen (the value and payment tables and the
# co-payment of one invoice header).
set(S endpoints/83-receivables-reports-and-payment-posting)
ips_module(invoice-payment-posting SOURCE ${S}/invoice-payment-posting.cpp)
set(LISTING ${S}/receivables-listing.cpp endpoints/shared/aging.cpp)
ips_module(receivables-by-account SOURCE ${S}/receivables-by-account.cpp ${LISTING})
ips_module(receivables-by-payer SOURCE ${S}/receivables-by-account.cpp ${LISTING} OPTIONS IPS_BY_PAYER)
ips_module(receivables-by-entity SOURCE ${S}/receivables-by-entity.cpp ${LISTING})
ips_module(invoice-followup-report SOURCE ${S}/invoice-followup-report.cpp endpoints/shared/aging.cpp)
