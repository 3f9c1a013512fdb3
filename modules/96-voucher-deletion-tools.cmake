# Voucher, invoice and note deletion tools: an invoice's vouchers deleted or
# annulled, a procedure's vouchers re-keyed, a run of invoices' vouchers, a
# prefix's headers, old stock movements and a run of debit notes purged.
set(S endpoints/96-voucher-invoice-and-note-deletion-tools)
set(RUN endpoints/shared/voucher-repair-run.cpp)
ips_module(voucher-delete SOURCE ${S}/voucher-delete.cpp ${RUN} ROUTINES record-rekey)
ips_module(voucher-bulk-annul SOURCE ${S}/voucher-bulk-annul.cpp ${RUN} ROUTINES record-rekey)
ips_module(voucher-rekey-post SOURCE ${S}/voucher-rekey-post.cpp ${RUN} ROUTINES record-rekey last-voucher-number)
ips_module(debit-note-delete SOURCE ${S}/debit-note-delete.cpp ROUTINES record-rekey)
ips_module(voucher-site-purge SOURCE ${S}/voucher-site-purge.cpp ${RUN} ROUTINES record-rekey)
ips_module(bill-record-purge SOURCE ${S}/bill-record-purge.cpp ROUTINES record-rekey)
ips_module(stock-movement-purge SOURCE ${S}/stock-movement-purge.cpp ROUTINES record-rekey)
ips_module(credit-note-delete SOURCE ${S}/credit-note-delete.cpp ROUTINES note-posting-rules)
ips_module(bill-from-vouchers-rebuild SOURCE ${S}/bill-from-vouchers-rebuild.cpp ${RUN})
