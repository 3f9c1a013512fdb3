# Cash receipts and billing vouchers: the cash-receipt and co-payment receipt
# screens, the risk-bill receipt posting with its budget income, the billed
# items popup and the print data of an accounting voucher.
set(S endpoints/27-cash-receipts)
ips_module(cash-receipt-posting SOURCE ${S}/cash-receipt-posting.cpp ${S}/cash-receipt-lines.cpp ${S}/receipt-accounts.cpp
           ROUTINES CON003 invoice-header-post-update KQ-LETTER receipt-settlement)
ips_module(copayment-receipt-posting SOURCE ${S}/copayment-receipt-posting.cpp
           ROUTINES KQ-LETTER receipt-settlement)
ips_module(bill-items-popup SOURCE ${S}/bill-items-popup.cpp)
ips_module(accounting-voucher-print SOURCE ${S}/accounting-voucher-print.cpp)
ips_module(risk-bill-receipt-posting SOURCE ${S}/risk-bill-receipt-posting.cpp ${S}/receipt-accounts.cpp
           ROUTINES PRE005X invoice-header-post-update receipt-settlement)
