# Cash receipts and billing vouchers: the billed items popup and the print
# data of an accounting voucher.
set(S endpoints/27-cash-receipts)
ips_module(bill-items-popup SOURCE ${S}/bill-items-popup.cpp)
ips_module(accounting-voucher-print SOURCE ${S}/accounting-voucher-print.cpp)
