# Receivables aging by customer: by customer and journal (with the journal
# extract SER504C), by receivable account, by entity type and compact.
set(S endpoints/25-receivables-aging)
ips_module(receivables-aging-journal SOURCE ${S}/receivables-aging-journal.cpp endpoints/shared/aging.cpp ROUTINES SER504C)
ips_module(receivables-aging-account SOURCE ${S}/receivables-aging-account.cpp endpoints/shared/aging.cpp)
ips_module(receivables-aging-entity SOURCE ${S}/receivables-aging-entity.cpp endpoints/shared/aging.cpp)
ips_module(receivables-aging-compact SOURCE ${S}/receivables-aging-compact.cpp endpoints/shared/aging.cpp)
