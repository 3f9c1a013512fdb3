# Collections and glosa reports: the invoice totals per third party, the
# period's collections by activity and by month with their age columns, the
# objections report (its work file, the objection states of the period, the
# "informe" lines) and the objections list since the control date.
set(S endpoints/82-collections-and-glosa-reports)
set(A endpoints/shared/aging.cpp)
ips_module(invoice-totals-grand SOURCE ${S}/invoice-totals-grand.cpp ${A})
ips_module(collections-by-activity SOURCE ${S}/collections-by-activity.cpp ${S}/collections.cpp ${A})
ips_module(monthly-collections SOURCE ${S}/monthly-collections.cpp ${S}/collections.cpp)
ips_module(objections-report SOURCE ${S}/objections-report.cpp ${A} ROUTINES KQ-LETTER)
ips_module(objections-list SOURCE ${S}/objections-list.cpp)
