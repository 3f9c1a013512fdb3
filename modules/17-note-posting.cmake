# The note posting and the journal reversals: a debit or credit note posted
# to the journal of its month, replacing its earlier posting (the account
# engines and the header updates of the invoice posting, and the header
# field update of its own), and the annulment and removal of a voucher's
# journal entries.
set(S endpoints/17-journal-posting)
ips_module(credit-note-posting SOURCE ${S}/credit-note-posting.cpp
           ROUTINES note-posting-rules invoice-header-field-update invoice-header-post-update posting-accounts)
ips_module(journal-voucher-annulment SOURCE ${S}/journal-voucher-annulment.cpp)
ips_module(journal-entry-removal SOURCE ${S}/journal-entry-removal.cpp ROUTINES posting-accounts)
