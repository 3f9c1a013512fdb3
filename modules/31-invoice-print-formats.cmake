# Invoice printing, per-line formats: the contract, branch, diagnosis,
# drug-lot and physician prints over one print road.
set(S endpoints/31-invoice-print-formats)
ips_module(invoice-print-contract SOURCE ${S}/invoice-print-contract.cpp endpoints/shared/print-road.cpp ROUTINES KQ-LETTER)
ips_module(invoice-print-branch SOURCE ${S}/invoice-print-branch.cpp endpoints/shared/print-road.cpp ROUTINES KQ-LETTER)
ips_module(invoice-print-diagnosis SOURCE ${S}/invoice-print-diagnosis.cpp ${S}/detailed-print.cpp endpoints/shared/print-road.cpp ROUTINES KQ-LETTER)
ips_module(invoice-print-drug-lots SOURCE ${S}/invoice-print-drug-lots.cpp ${S}/detailed-print.cpp endpoints/shared/print-road.cpp ROUTINES KQ-LETTER)
ips_module(invoice-print-physician SOURCE ${S}/invoice-print-physician.cpp endpoints/shared/print-road.cpp ROUTINES KQ-LETTER)
