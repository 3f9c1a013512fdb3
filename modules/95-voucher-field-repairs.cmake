# Voucher field repairs: one-off corrections of stored service vouchers on the
# shared repair run (patient transfer, article classes of a window, return
# signs, correction stamps, admission dates, the invoice's NIT, the patient
# identification form) and the list of the prefix "E" vouchers.
set(S endpoints/95-voucher-field-repair-tools)
set(RUN endpoints/shared/voucher-repair-run.cpp)
ips_module(voucher-transfer-fix SOURCE ${S}/voucher-transfer-fix.cpp ${RUN})
ips_module(voucher-window-fix SOURCE ${S}/voucher-window-fix.cpp ${RUN})
ips_module(voucher-copy-fix SOURCE ${S}/voucher-copy-fix.cpp ${RUN})
ips_module(voucher-operator-fix SOURCE ${S}/voucher-operator-fix.cpp ${RUN})
ips_module(voucher-date-fix SOURCE ${S}/voucher-date-fix.cpp ${RUN})
ips_module(voucher-entity-id-fix SOURCE ${S}/voucher-entity-id-fix.cpp ${RUN})
ips_module(voucher-bulk-fix-three SOURCE ${S}/voucher-bulk-fix-three.cpp ${RUN} ROUTINES nit-check-digit)
ips_module(voucher-scan-fix-variant SOURCE ${S}/voucher-scan-fix-variant.cpp ${RUN})
