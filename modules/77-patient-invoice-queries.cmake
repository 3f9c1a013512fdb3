# Patient invoice queries: a patient's voucher list, detail and prior
# vouchers, an invoice's patient and voucher counts, the article lookup and
# the capitation parent of an invoice.
set(S endpoints/77-patient-invoice-queries)
ips_module(patient-invoice-list SOURCE ${S}/patient-invoice-list.cpp ROUTINES KQ-LETTER)
ips_module(patient-invoice-detail SOURCE ${S}/patient-invoice-detail.cpp)
ips_module(patient-prior-invoices SOURCE ${S}/patient-prior-invoices.cpp)
ips_module(patient-invoice-scan SOURCE ${S}/patient-invoice-scan.cpp)
ips_module(invoice-scan-reply SOURCE ${S}/invoice-scan-reply.cpp)
ips_module(article-key-lookup SOURCE ${S}/article-key-lookup.cpp)
ips_module(invoice-number-check SOURCE ${S}/invoice-number-check.cpp)
