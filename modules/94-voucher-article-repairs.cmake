# Voucher article repairs on the shared repair run: the lots of the drug
# lines (with the lot lookup BUSCAR-LOTE), the article swap, the check
# against the article master (with voucher-article-check-BUSCAR), the article
# move and the service unit of a procedure's vouchers.
set(S endpoints/94-voucher-article-repair-tools)
set(RUN endpoints/shared/voucher-repair-run.cpp)
ips_module(voucher-lot-code-fix SOURCE ${S}/voucher-lot-code-fix.cpp ${RUN} ROUTINES BUSCAR-LOTE)
ips_module(voucher-article-swap SOURCE ${S}/voucher-article-swap.cpp ${RUN})
ips_module(voucher-article-check SOURCE ${S}/voucher-article-check.cpp ${RUN} ROUTINES voucher-article-check-BUSCAR)
ips_module(voucher-article-move-fix SOURCE ${S}/voucher-article-move-fix.cpp ${RUN})
ips_module(voucher-care-unit-fix SOURCE ${S}/voucher-care-unit-fix.cpp ${RUN})
