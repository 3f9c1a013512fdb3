# Clinical episode records and lab results: the billing marks and account of
# the clinical-history folios and evolution notes, the account of a triage,
# the laboratory result records of a voucher, and the discharge orders.
set(S endpoints/52-clinical-episode-records)
ips_module(history-record-update SOURCE ${S}/history-record-update.cpp)
ips_module(triage-record-update SOURCE ${S}/triage-record-update.cpp)
ips_module(lab-result-create SOURCE ${S}/lab-result-create.cpp)
ips_module(lab-result-modify SOURCE ${S}/lab-result-modify.cpp)
ips_module(discharge-order-lookup SOURCE ${S}/discharge-order-lookup.cpp)
ips_module(appointment-invoice-link SOURCE ${S}/appointment-invoice-link.cpp)
ips_module(newborn-record-editor SOURCE ${S}/newborn-record-editor.cpp)
ips_module(discharge-order-register SOURCE ${S}/discharge-order-register.cpp)
