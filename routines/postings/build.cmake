# Ledger postings: the account tables and engines of the journal postings
# (receivables, revenue and surgery accounts, the accumulation tables, the
# journal writer), the invoice header's payment table (a journal line
# recorded, or taken out), both invoice postings, the voucher posting, the
# note posting's rules, the filing vouchers' rules, the receipt postings'
# journal write and voucher settlement, the journal extract by account
# (SER504C) and the accounting-voucher numbering of a lot.
ips_routine(posting-accounts routines/postings/posting-accounts.cpp routines/postings/posting-rules.cpp)
ips_routine(invoice-header-post-update routines/postings/invoice-header-post-update.cpp)
ips_routine(invoice-header-field-update routines/postings/invoice-header-field-update.cpp)
ips_routine(invoice-posting routines/postings/invoice-posting.cpp)
target_link_libraries(routine-invoice-posting PUBLIC routine-posting-accounts routine-invoice-header-post-update
                      routine-bill-value-totals routine-bill-number-record-save)
ips_routine(bill-posting-entry-list routines/postings/bill-posting-entry-list.cpp)
target_link_libraries(routine-bill-posting-entry-list PUBLIC routine-invoice-posting)
ips_routine(outpatient-bill-posting routines/postings/outpatient-bill-posting.cpp)
target_link_libraries(routine-outpatient-bill-posting PUBLIC routine-invoice-posting)
# The posting of one service voucher: one source for the endpoint, its older
# build and the 6-parameter routine the batch reprocessing links.
ips_routine(voucher-journal-posting routines/postings/voucher-posting-road.cpp routines/postings/voucher-posting-lines.cpp
            routines/postings/voucher-posting-rules.cpp)
target_link_libraries(routine-voucher-journal-posting PUBLIC routine-posting-accounts)
ips_routine(note-posting-rules routines/postings/note-posting-rules.cpp)
ips_routine(filing-entries routines/postings/filing-entries.cpp)
ips_routine(receipt-settlement routines/postings/receipt-settlement.cpp)
ips_routine(SER504C routines/postings/ser504c-journal-extract-by-account.cpp)
# The numbering of a lot's accounting vouchers: the next number, reserved,
# and the record of a number used.
ips_routine(last-voucher-number routines/postings/last-voucher-number.cpp routines/postings/voucher-numbering-rules.cpp
            routines/postings/voucher-numbering-files.cpp)
ips_routine(last-voucher-number-lots routines/postings/last-voucher-number-lots.cpp)
target_link_libraries(routine-last-voucher-number-lots PUBLIC routine-last-voucher-number)
# The credit or debit note of an answered glosa's accepted value (the glosa
# file import's commit).
ips_routine(glosa-credit-note-edit routines/postings/glosa-credit-note-edit.cpp)
target_link_libraries(routine-glosa-credit-note-edit PUBLIC routine-last-voucher-number-lots)
# The glosa postings: the work file of a run posted to the journal (its
# account tables beside it), and the removal of a mark's entries of a period.
ips_routine(objection-accounting-post-B routines/postings/objection-accounting-removal.cpp)
target_link_libraries(routine-objection-accounting-post-B PUBLIC routine-invoice-header-field-update)
ips_routine(objection-accounting-post-A routines/postings/objection-accounting-post.cpp
            routines/postings/objection-accounting-accounts.cpp)
target_link_libraries(routine-objection-accounting-post-A PUBLIC routine-objection-accounting-post-B
                      routine-invoice-header-post-update)
