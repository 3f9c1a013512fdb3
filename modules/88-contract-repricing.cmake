# Contract re-pricing of invoices: an invoice's vouchers priced again by its
# agreement, plainly (contract-reprice) or with the audit copy of each
# voucher changed (contract-reprice-apply, holding CON090V2), a date range's
# vouchers by their agreements (contract-reprice-batch), on one pricing
# engine; and the check of a later invoice header (invoice-check-stub).
set(S endpoints/88-contract-re-pricing-of-invoices)
set(ENGINE ${S}/reprice-engine.cpp)
ips_module(contract-reprice SOURCE ${S}/contract-reprice.cpp ${ENGINE})
ips_module(contract-reprice-apply SOURCE ${S}/contract-reprice-apply.cpp ${ENGINE} ROUTINES CON090V2)
ips_module(invoice-check-stub SOURCE ${S}/invoice-check-stub.cpp)
ips_module(contract-reprice-batch SOURCE ${S}/contract-reprice-batch.cpp ${ENGINE})
