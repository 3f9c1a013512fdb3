# Accounting postings and credit notes: the invoice header's month values,
# the lot's next voucher number, the receivable journal lines with their
# invoice headers, the journal entry delete, the credit and debit notes
# (editor and list) and the duplicate voucher check.
set(S endpoints/28-accounting-postings-budget-income-and-credit-notes)
ips_module(last-voucher-number SOURCE ${S}/last-voucher-number.cpp ROUTINES last-voucher-number)
ips_module(journal-entry-delete SOURCE ${S}/journal-entry-delete.cpp)
ips_module(credit-note-edit SOURCE ${S}/credit-note-edit.cpp)
ips_module(credit-note-list SOURCE ${S}/credit-note-list.cpp)
ips_module(bill-header-update SOURCE ${S}/bill-header-update.cpp)
ips_module(journal-by-bill-list SOURCE ${S}/journal-by-bill-list.cpp ROUTINES invoice-header-post-update
           posting-accounts)
ips_module(duplicate-voucher-check SOURCE ${S}/duplicate-voucher-check.cpp ROUTINES LOG)
