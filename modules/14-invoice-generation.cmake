# Invoice generation from service vouchers: new invoice headers copied from
# a source header and numbered in their lots, with or without moving the
# source's vouchers onto them.
set(S endpoints/14-invoice-generation-from-service-vouchers)
set(IG ${S}/invoice-generation.cpp)
ips_module(invoice-generate SOURCE ${S}/invoice-generate.cpp ${IG} ROUTINES last-voucher-number-lots)
ips_module(invoice-generate-batch SOURCE ${S}/invoice-generate-batch.cpp ${IG}
           ROUTINES last-voucher-number-lots bill-value-totals)
ips_module(invoice-generate-grouped SOURCE ${S}/invoice-generate-grouped.cpp ${IG} ROUTINES last-voucher-number-lots)
ips_module(invoice-generate-direct SOURCE ${S}/invoice-generate-direct.cpp ${IG} ROUTINES last-voucher-number-lots)
