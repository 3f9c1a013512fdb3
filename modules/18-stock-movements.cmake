# Stock movements from billing: the balance rebuild, the voucher stock issues
# and their reversal, the movement existence check and the steps of the
# stock documents.
set(S endpoints/18-stock-movements-from-billing)
ips_module(stock-balance-update SOURCE ${S}/stock-balance-update.cpp ROUTINES stock-balance-update)
ips_module(stock-posting-old SOURCE ${S}/stock-balance-update.cpp OPTIONS IPS_OLDER ROUTINES stock-balance-update)
ips_module(voucher-stock-issue SOURCE ${S}/voucher-stock-issue.cpp ROUTINES voucher-stock-issue)
ips_module(voucher-stock-issue-wrapper SOURCE ${S}/voucher-stock-issue-wrapper.cpp ROUTINES voucher-stock-issue
           voucher-stock-issue-SALDO)
ips_module(voucher-stock-issue-older SOURCE ${S}/voucher-stock-issue-wrapper.cpp OPTIONS IPS_OLDER
           ROUTINES voucher-stock-issue)
ips_module(voucher-stock-issue-undo SOURCE ${S}/voucher-stock-issue-undo.cpp ROUTINES stock-posting-old-D)
ips_module(stock-order-receipt-save SOURCE ${S}/stock-order-receipt-save.cpp ROUTINES stock-rules)
ips_module(stock-movement-exists-check SOURCE ${S}/stock-movement-exists-check.cpp
           ROUTINES stock-movement-exists-check)
ips_module(stock-movement-record-save SOURCE ${S}/stock-movement-record-save.cpp ROUTINES stock-rules)
