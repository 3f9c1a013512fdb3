# Collections and glosa reports: the objections report (its work file, the
# objection states of the period, the "informe" lines) and the objections
# list since the control date.
set(S endpoints/82-collections-and-glosa-reports)
ips_module(objections-report SOURCE ${S}/objections-report.cpp endpoints/shared/aging.cpp ROUTINES KQ-LETTER)
ips_module(objections-list SOURCE ${S}/objections-list.cpp)
