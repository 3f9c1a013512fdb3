# Batch invoice accounting posting: ranges of invoices, one payer's invoices
# or a month's open invoices posted through the invoice posting routines,
# and the filing vouchers of the invoices filed with their payers.
set(S endpoints/35-batch-invoice-accounting-posting)
ips_module(invoice-posting-batch SOURCE ${S}/invoice-posting-batch.cpp ROUTINES outpatient-bill-posting)
ips_module(invoice-posting-contab SOURCE ${S}/invoice-posting-contab.cpp ROUTINES bill-posting-entry-list)
ips_module(open-invoice-posting SOURCE ${S}/open-invoice-posting.cpp ROUTINES bill-posting-entry-list)
ips_module(filing-journal-posting SOURCE ${S}/filing-journal-posting.cpp ROUTINES filing-entries invoice-posting)
