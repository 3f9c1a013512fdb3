# Remittance listings and the payer export: the key collector and the payer
# flat-file export that reads its key list back.
set(S endpoints/49-remittance-listings-and-payer-export)
ips_module(remittance-key-collector SOURCE ${S}/remittance-key-collector.cpp ${S}/payer-export.cpp
           ROUTINES patient-prior-invoices-NU)
ips_module(payer-flat-file-export SOURCE ${S}/payer-flat-file-export.cpp ${S}/payer-export.cpp
           ROUTINES patient-prior-invoices-CF patient-prior-invoices-CC KQ-LETTER)
ips_module(remittance-detail-report SOURCE ${S}/remittance-detail-report.cpp ROUTINES patient-prior-invoices-NU KQ-LETTER)
ips_module(remittance-list SOURCE ${S}/remittance-list.cpp)
