# Shared routines of the invoice accounting posting: the account tables and
# engines of the journal postings (receivables, revenue and surgery accounts,
# the accumulation tables, the journal writer), the header update every
# posting against an invoice calls, and both invoice postings (one source
# each for the endpoint and the 16-parameter routine).
ips_routine(posting-accounts routines/posting-accounts.cpp routines/posting-rules.cpp)
ips_routine(invoice-header-post-update routines/invoice-header-post-update.cpp)
ips_routine(invoice-posting routines/invoice-posting.cpp)
target_link_libraries(routine-invoice-posting PUBLIC routine-posting-accounts routine-invoice-header-post-update
                      routine-bill-value-totals routine-bill-number-record-save)
ips_routine(bill-posting-entry-list routines/bill-posting-entry-list.cpp)
target_link_libraries(routine-bill-posting-entry-list PUBLIC routine-invoice-posting)
ips_routine(outpatient-bill-posting routines/outpatient-bill-posting.cpp)
target_link_libraries(routine-outpatient-bill-posting PUBLIC routine-invoice-posting)
