# Stock movements from billing: the rules they share (costing, issue codes,
# names), the balance rebuild, the item-day settle (stock-posting-old-D), the
# voucher stock issue (its routine form, voucher-stock-issue-RUTINA and the
# older build), the lot balance valuation (voucher-stock-issue-SALDO) and the
# movement existence check.
ips_routine(stock-rules routines/stock/stock-rules.cpp)
ips_routine(stock-balance-update routines/stock/stock-balance-update.cpp)
target_link_libraries(routine-stock-balance-update PUBLIC routine-stock-rules)
ips_routine(stock-posting-old-D routines/stock/stock-posting-old-d-item-day-settle.cpp)
target_link_libraries(routine-stock-posting-old-D PUBLIC routine-stock-rules)
ips_routine(voucher-stock-issue routines/stock/voucher-stock-issue.cpp)
target_link_libraries(routine-voucher-stock-issue PUBLIC routine-stock-balance-update routine-stock-posting-old-D)
ips_routine(voucher-stock-issue-SALDO routines/stock/voucher-stock-issue-saldo-lot-cost-valuation.cpp)
target_link_libraries(routine-voucher-stock-issue-SALDO PUBLIC routine-stock-rules)
ips_routine(stock-movement-exists-check routines/stock/stock-movement-exists-check.cpp)
target_link_libraries(routine-stock-movement-exists-check PUBLIC routine-stock-rules)
# The lot lookup of the voucher lot repair (BUSCAR-LOTE) and the article class
# lookup of the voucher article check (voucher-article-check-BUSCAR).
ips_routine(BUSCAR-LOTE routines/stock/buscar-lote-lot-lookup.cpp)
target_link_libraries(routine-BUSCAR-LOTE PUBLIC routine-stock-rules)
ips_routine(voucher-article-check-BUSCAR routines/stock/voucher-article-check-buscar-article-class.cpp)
