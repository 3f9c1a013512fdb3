# Invoice delivery workflow and correspondence notes: the patient notes kept
# and listed, the invoice notes listed and looked up, the transfer of
# vouchers between invoices and the reassignment of an invoice to another
# third party.
set(S endpoints/75-invoice-delivery-workflow-and-correspondence-notes)
ips_module(patient-note-save SOURCE ${S}/patient-note-save.cpp)
ips_module(patient-note-list SOURCE ${S}/patient-note-list.cpp)
ips_module(invoice-correspondence-notes SOURCE ${S}/invoice-correspondence-notes.cpp)
ips_module(bill-note-lookup SOURCE ${S}/bill-note-lookup.cpp)
ips_module(voucher-key-update SOURCE ${S}/voucher-key-update.cpp ROUTINES CON090 bill-value-totals)
ips_module(daily-movement-rebuild SOURCE ${S}/daily-movement-rebuild.cpp)
# The invoice status report: an invoice's state, payer, patient, dates,
# delivery stage, values, credit note and receipts, the period's headers
# re-totalled first when asked.
ips_module(bill-status-report SOURCE ${S}/bill-status-report.cpp
           ROUTINES invoice-voucher-class-quantities header-batch-recompute KQ-EDAD KQ-LETTER)
