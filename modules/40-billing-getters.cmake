# Billing selection lists and single-record getters: the menu options, the
# price of a service line, the warehouse prefixes and the invoice number
# lookup.  The getters' answer line is one source, linked into each getter.
set(S endpoints/40-billing-selection-lists-and-getters)
ips_module(menu-option-list SOURCE ${S}/menu-option-list.cpp ${S}/answer-line.cpp ROUTINES KQ-LETTER)
ips_module(tariff-numbering-lookup SOURCE ${S}/tariff-numbering-lookup.cpp)
ips_module(warehouse-prefix-list SOURCE ${S}/warehouse-prefix-list.cpp)
ips_module(bill-number-lookup SOURCE ${S}/bill-number-lookup.cpp)
ips_module(branch-warehouse-prefix SOURCE ${S}/branch-warehouse-prefix.cpp)
ips_module(charge-voucher-json SOURCE ${S}/charge-voucher-json.cpp ${S}/answer-line.cpp
           ROUTINES KQ-LETTER)
ips_module(patient-record-json SOURCE ${S}/patient-record-json.cpp ${S}/answer-line.cpp ROUTINES KQ-LETTER)
ips_module(professional-record-json SOURCE ${S}/professional-record-json.cpp ${S}/answer-line.cpp
           ROUTINES KQ-LETTER)
