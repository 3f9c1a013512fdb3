# Invoice tariff checks and service transfers: vouchers copied from one
# invoice onto another and the list of those a transfer can take, the
# service digest of an invoice and its stamp, the invoice check that answers
# the stamp, and the replacement of a procedure code in a period's vouchers.
set(S endpoints/87-invoice-tariff-checks-and-service-transfers)
ips_module(invoice-tariff-check SOURCE ${S}/invoice-tariff-check.cpp)
ips_module(invoice-tariff-check-alt SOURCE ${S}/invoice-tariff-check.cpp OPTIONS IPS_SHORT_ANSWER)
ips_module(service-code-pass SOURCE ${S}/service-code-pass.cpp)
ips_module(service-transfer SOURCE ${S}/service-transfer.cpp ROUTINES last-voucher-number-lots)
ips_module(service-transfer-list SOURCE ${S}/service-transfer-list.cpp ROUTINES last-voucher-number KQ-LETTER)
ips_module(invoice-service-digest SOURCE ${S}/invoice-service-digest.cpp)
