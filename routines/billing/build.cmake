# Invoice values and records: an invoice's values and co-payments from its
# vouchers, stored in its header, and the header made or rewritten by its
# key; the store of an invoice's monthly value table; the patient payments
# of an invoice's vouchers (patient-prior-invoices-NU); the objection state
# update of an invoice; one drug-tariff entry added under another tariff.
ips_routine(invoice-value-table-store routines/billing/invoice-value-table-store.cpp)
ips_routine(invoice-totals routines/billing/invoice-totals.cpp routines/billing/invoice-totals-rules.cpp)
target_link_libraries(routine-invoice-totals PUBLIC routine-invoice-value-table-store)
foreach(r bill-value-totals bill-value-totals-alt copayment-totals bill-number-record-save)
  ips_routine(${r} routines/billing/${r}.cpp)
  target_link_libraries(routine-${r} PUBLIC routine-invoice-totals)
endforeach()
ips_routine(patient-prior-invoices-NU routines/billing/patient-prior-invoices-nu-patient-payments.cpp)
ips_routine(objection-state-update routines/billing/objection-state-update.cpp)
ips_routine(tariff-table-update-old-D routines/billing/tariff-table-update-old-d-drug-tariff-entry-add.cpp)
# The data preparation of the electronic invoice as a linked routine: the
# endpoint's own source, without its frame.
ips_routine(e-bill-data-prep endpoints/20-electronic-invoice/e-bill-data-prep.cpp)
target_compile_definitions(routine-e-bill-data-prep PRIVATE IPS_EBILL_DATA_PREP_ROUTINE)
target_link_libraries(routine-e-bill-data-prep PUBLIC routine-KQ-LETTER routine-nit-check-digit)
# A patient's justification of a drug outside the benefit plan
# (patient-appointment-history-NP), linked into the non-benefit-plan drug
# detail.
ips_routine(patient-appointment-history-NP routines/billing/patient-appointment-history-np-justification-lookup.cpp)
# The active invoice headers of a prefix and date range recomputed from their
# vouchers (header-batch-recompute), linked into the invoice status report
# and the endpoint of the same name.
ips_routine(header-batch-recompute routines/billing/header-batch-recompute.cpp)
target_link_libraries(routine-header-batch-recompute PUBLIC routine-bill-value-totals)
# The price of an imported service line from its agreement and tariff table
# (the invoice-detail and invoice-header CSV imports).
ips_routine(detail-line-price routines/billing/detail-line-price.cpp)
# The capitation service voucher of an imported invoice (CSV-CONAUTO),
# linked into the invoice-header import.
ips_routine(CSV-CONAUTO routines/billing/csv-conauto-capitation-voucher.cpp)
target_link_libraries(routine-CSV-CONAUTO PUBLIC routine-detail-line-price routine-last-voucher-number-lots)
# An invoice's voucher quantities by class over the eight class files and its
# diagnosis (invoice-voucher-class-quantities), linked into the invoice
# status report.
ips_routine(invoice-voucher-class-quantities routines/billing/invoice-voucher-class-quantities.cpp)
