# The invoice header repair tools: re-totalling through the shared routine,
# single-field corrections, dates, payments, co-payments, patient
# identifications and the copy of headers between two companies' files.
set(S endpoints/92-invoice-numbering-repair-tools)
ips_module(bill-totals-rebuild SOURCE ${S}/bill-totals-rebuild.cpp ROUTINES bill-value-totals-alt)
ips_module(bill-totals-rebuild-two SOURCE ${S}/bill-totals-rebuild-two.cpp ROUTINES bill-value-totals-alt)
ips_module(bill-date-fix SOURCE ${S}/bill-date-fix.cpp)
ips_module(bill-payments-fix SOURCE ${S}/bill-payments-fix.cpp)
ips_module(bill-copay-fix SOURCE ${S}/bill-copay-fix.cpp)
ips_module(bill-file-merge SOURCE ${S}/bill-file-merge.cpp)
ips_module(bill-patient-fix SOURCE ${S}/bill-patient-fix.cpp ROUTINES nit-check-digit)
