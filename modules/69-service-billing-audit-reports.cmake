# Service billing audit reports: surgery fees, vouchers per operator and
# care setting, imaging lines per operator and division, one patient's
# invoiced month, a payer's vouchers with their balances, the multiple-surgery
# check and the older screen's last voucher number.  The reports share the
# billing report kit (endpoints/shared/billing-report-kit.cpp).
set(S endpoints/69-service-billing-audit-reports)
set(KIT endpoints/shared/billing-report-kit.cpp)
ips_module(surgery-billing-report SOURCE ${S}/surgery-billing-report.cpp ${KIT} ROUTINES CON003)
ips_module(operator-voucher-count-report SOURCE ${S}/operator-voucher-count-report.cpp ${KIT} ROUTINES CON003)
ips_module(division-charge-totals-report SOURCE ${S}/division-charge-totals-report.cpp ${KIT} ROUTINES CON003)
ips_module(patient-activity-report SOURCE ${S}/patient-activity-report.cpp ${KIT} ROUTINES CON003)
ips_module(voucher-balance-list SOURCE ${S}/voucher-balance-list.cpp ${KIT} ROUTINES CON003)
ips_module(multiple-surgery-check SOURCE ${S}/multiple-surgery-check.cpp ${KIT} ROUTINES CON003)
ips_module(voucher-lookup-old SOURCE ${S}/voucher-lookup-old.cpp)
