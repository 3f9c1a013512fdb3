# Shared routines of the note posting: the rules of the figures a debit or
# credit note posts, and the removal of a journal line from its invoice
# header's payment table, called for every receivable line the posting
# deletes before it posts a note again.
ips_routine(note-posting-rules routines/note-posting-rules.cpp)
ips_routine(invoice-header-field-update routines/invoice-header-field-update.cpp)
