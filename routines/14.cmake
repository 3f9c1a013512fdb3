# Shared routines of the invoice generation from service vouchers: the
# accounting-voucher numbering of a lot (the next number, reserved, and the
# record of a number used) and the store of an invoice's monthly value table.
ips_routine(last-voucher-number routines/last-voucher-number.cpp routines/voucher-numbering.cpp)
ips_routine(last-voucher-number-lots routines/last-voucher-number-lots.cpp)
target_link_libraries(routine-last-voucher-number-lots PUBLIC routine-last-voucher-number)
ips_routine(invoice-value-table-store routines/invoice-value-table-store.cpp)
