# Glosa response documents: the provider's response letter, the report of a
# date range's glosas with totals, the period answers per invoice and state,
# the response listing and the glosas of one invoice.
set(S endpoints/85-glosa-response-documents)
ips_module(objection-response-letter SOURCE ${S}/objection-response-letter.cpp)
ips_module(objection-totals-report SOURCE ${S}/objection-totals-report.cpp)
ips_module(objection-period-list SOURCE ${S}/objection-period-list.cpp)
ips_module(objection-response-list SOURCE ${S}/objection-response-list.cpp)
ips_module(objection-bill-list SOURCE ${S}/objection-bill-list.cpp)
