# The invoice closing and sending-status tools: annulment of invoices without
# vouchers, co-payments from vouchers, due dates from a CSV, reopening of
# listed invoices, the electronic sending number of a range, the range check
# and the behaviour code.
set(S endpoints/93-invoice-closing-and-sending-tools)
ips_module(bill-bulk-close SOURCE ${S}/bill-bulk-close.cpp)
ips_module(receivables-balance-fix SOURCE ${S}/receivables-balance-fix.cpp)
ips_module(bill-due-date-load SOURCE ${S}/bill-due-date-load.cpp)
ips_module(bill-csv-update SOURCE ${S}/bill-csv-update.cpp)
ips_module(bill-sending-fix SOURCE ${S}/bill-sending-fix.cpp)
ips_module(bill-sending-scan SOURCE ${S}/bill-sending-scan.cpp)
ips_module(bill-behaviour-fix SOURCE ${S}/bill-behaviour-fix.cpp)
