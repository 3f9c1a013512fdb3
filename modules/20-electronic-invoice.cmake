# Electronic invoice: the data preparation of the document, the print data of
# dispatched invoices and the remittance date.
set(S endpoints/20-electronic-invoice)
ips_module(shipment-record-read SOURCE ${S}/shipment-record-read.cpp)
ips_module(e-bill-data-prep SOURCE ${S}/e-bill-data-prep.cpp ROUTINES KQ-LETTER nit-check-digit)
ips_module(e-bill-print-data SOURCE ${S}/e-bill-print-data.cpp)
set(E ${S}/e-bill-document-build.cpp ${S}/e-bill-document.cpp ${S}/e-bill-document-prepared.cpp
      ${S}/e-bill-document-items.cpp ${S}/e-bill-document-text.cpp)
ips_module(e-bill-document-build SOURCE ${E} ROUTINES KQ-LETTER KQ-EDAD FAC146)
# The document of the items einvoice-items-prepare gathered: the same source
# in the later form of the document.
ips_module(einvoice-document-build SOURCE ${E} OPTIONS EINVOICE_DOCUMENT_BUILD ROUTINES KQ-LETTER KQ-EDAD FAC146)
