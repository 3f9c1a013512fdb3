# Receivables aging by activity: with journal, with the payments split by
# year, and of the invoices filed in a range.
set(S endpoints/80-receivables-aging-by-activity)
set(K ${S}/activity-aging.cpp endpoints/shared/aging.cpp)
ips_module(aging-with-journal SOURCE ${S}/aging-with-journal.cpp ${K})
ips_module(aging-unapplied-payments SOURCE ${S}/aging-unapplied-payments.cpp ${K})
ips_module(aging-by-activity SOURCE ${S}/aging-by-activity.cpp ${K})
