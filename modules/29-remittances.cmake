# Remittances: the editor of the remittance screen and its older consult and
# detach, the invoice list, the load from a key file, and the RIPS marks.
set(S endpoints/29-remittances)
ips_module(remittance-editor SOURCE ${S}/remittance-editor.cpp ${S}/remittance.cpp)
ips_module(remittance-invoice-assign SOURCE ${S}/remittance-editor.cpp ${S}/remittance.cpp
           OPTIONS REMITTANCE_ASSIGN_BUILD)
ips_module(remittance-invoice-list SOURCE ${S}/remittance-invoice-list.cpp ${S}/remittance.cpp)
ips_module(remittance-file-import SOURCE ${S}/remittance-file-import.cpp ${S}/remittance.cpp)
ips_module(remittance-invoice-mark SOURCE ${S}/remittance-invoice-mark.cpp ${S}/remittance.cpp)
ips_module(remittance-invoice-unmark SOURCE ${S}/remittance-invoice-mark.cpp ${S}/remittance.cpp
           OPTIONS REMITTANCE_UNMARK_BUILD)
