# Shared routines of the cash receipts: the operator name lookup.
ips_routine(CON003 routines/con003.cpp)
# The budget routines: the income movement of money received against a
# budget document (PRE005X) and the recompute of an item's balances (PRE510A).
ips_routine(PRE510A routines/pre510a.cpp)
ips_routine(PRE005X routines/pre005x.cpp)
target_link_libraries(routine-PRE005X PUBLIC routine-PRE510A)
# The journal write and the voucher settlement of the receipt postings.
ips_routine(receipt-settlement routines/receipt-settlement.cpp)
