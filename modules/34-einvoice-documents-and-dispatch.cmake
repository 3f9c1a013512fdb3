# Electronic invoices: the items of a period into the work file the document
# is built from, the dispatch screen (save, list, release) and its early form
# that also prepares the electronic-invoice data of each invoice saved, the
# invoice list a dispatch may take and the status list.
set(S endpoints/34-einvoice-documents-and-dispatch)
ips_module(einvoice-dispatch SOURCE ${S}/einvoice-dispatch.cpp)
ips_module(einvoice-dispatch-early SOURCE ${S}/einvoice-dispatch.cpp OPTIONS EINVOICE_DISPATCH_EARLY_BUILD
           ROUTINES e-bill-data-prep)
ips_module(einvoice-dispatch-list SOURCE ${S}/einvoice-dispatch-list.cpp)
ips_module(einvoice-status-list SOURCE ${S}/einvoice-status-list.cpp ROUTINES patient-prior-invoices-NU)
ips_module(einvoice-items-prepare SOURCE ${S}/einvoice-items-prepare.cpp)
