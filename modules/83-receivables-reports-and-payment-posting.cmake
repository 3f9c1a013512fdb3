# Receivables reports and payment posting: the invoice payment posting of
# the account screen (the value and payment tables and the co-payment of one
# invoice header).
set(S endpoints/83-receivables-reports-and-payment-posting)
ips_module(invoice-payment-posting SOURCE ${S}/invoice-payment-posting.cpp)
