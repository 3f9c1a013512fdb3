# Shared routines of the invoice totals and numbering record: an invoice's
# values and co-payments from its vouchers, stored in its header, and the
# header made or rewritten by its key.
ips_routine(invoice-totals routines/invoice-totals.cpp)
target_link_libraries(routine-invoice-totals PUBLIC routine-invoice-value-table-store)
foreach(r bill-value-totals bill-value-totals-alt copayment-totals bill-number-record-save)
  ips_routine(${r} routines/${r}.cpp)
  target_link_libraries(routine-${r} PUBLIC routine-invoice-totals)
endforeach()
