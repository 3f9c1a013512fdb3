# Voucher corrections: transfer, correction from the screen, the
# re-invoicing mark, clearing and the invoice month value, field corrections
# and the agreement's tariff table.
set(S endpoints/37-voucher-corrections-and-packages)
ips_module(voucher-transfer SOURCE ${S}/voucher-transfer.cpp)
ips_module(voucher-rewrite SOURCE ${S}/voucher-rewrite.cpp)
ips_module(voucher-flag-update SOURCE ${S}/voucher-flag-update.cpp)
ips_module(voucher-bill-update SOURCE ${S}/voucher-bill-update.cpp)
ips_module(voucher-field-correction SOURCE ${S}/voucher-field-correction.cpp)
