# Attended-patient exports: the export on the page of every reported service
# line of a period's vouchers.  The rules the exports share are in
# attended-patient-rules.h and voucher-selection.h beside it.
set(S endpoints/72-attended-patient-exports)
ips_module(attended-patient-export-two SOURCE ${S}/attended-patient-export-two.cpp endpoints/shared/billing-report-kit.cpp
           ROUTINES KQ-EDAD KQ-LETTER CON003)
# The same export written to a new JSON file of the temp folder, answered by
# its name.
ips_module(attended-patient-export SOURCE ${S}/attended-patient-export.cpp)
# The vaccination care export: one page of a prepared work file.
ips_module(vaccination-care-export SOURCE ${S}/vaccination-care-export.cpp ROUTINES CON003 KQ-DIAS30 KQ-LETTER)
# The unit voucher query: a code's or a unit's description, or the attended
# services by professional, unit, specialty and cost centre.
ips_module(unit-voucher-query SOURCE ${S}/unit-voucher-query.cpp endpoints/shared/billing-report-kit.cpp
           ROUTINES KQ-LETTER CON003)
