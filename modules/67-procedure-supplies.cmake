# Dispensing statistics reports: the procedure-supplies report, the value
# of each voucher's procedures and of the drugs and supplies billed with
# them, in voucher or client order.
set(S endpoints/67-dispensing-statistics-reports)
ips_module(procedure-supplies-report SOURCE ${S}/procedure-supplies-report.cpp)
