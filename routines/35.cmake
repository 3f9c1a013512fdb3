# Batch invoice accounting posting: the rules of the filing vouchers (the
# filing period, the accounts by scheme and payer group, the voucher
# classes, the zero-amount rule).
ips_routine(filing-entries routines/filing-entries.cpp)
