# Voucher corrections: transfer, correction from the screen, the
# re-invoicing mark, clearing and the invoice month value, field corrections
# and the agreement's tariff table; the integral-care packages.
set(S endpoints/37-voucher-corrections-and-packages)
ips_module(voucher-transfer SOURCE ${S}/voucher-transfer.cpp)
ips_module(voucher-rewrite SOURCE ${S}/voucher-rewrite.cpp)
ips_module(voucher-flag-update SOURCE ${S}/voucher-flag-update.cpp)
ips_module(voucher-bill-update SOURCE ${S}/voucher-bill-update.cpp)
ips_module(voucher-field-correction SOURCE ${S}/voucher-field-correction.cpp)
# The integral-care packages and the voucher lines of their invoices.
ips_module(care-package-maintenance SOURCE ${S}/care-package-maintenance.cpp ${S}/care-package-vouchers.cpp)
# A voucher sent back corrected: header in "datosh", lines in a text file
# (the request and line engine that the text import links too).
ips_module(voucher-text-correction SOURCE ${S}/voucher-text-correction.cpp endpoints/shared/voucher-text-engine.cpp)
