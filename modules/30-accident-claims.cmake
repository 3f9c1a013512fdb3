# Traffic-accident claims (FURIPS): the claim save, the list of all claims,
# one patient's claims, the service lines of a claim's invoice and the print
# data of one claim form.
set(S endpoints/30-traffic-accident-claims)
ips_module(furips-record-save SOURCE ${S}/furips-record-save.cpp)
ips_module(furips-record-list SOURCE ${S}/furips-record-list.cpp)
ips_module(furips-selection-list SOURCE ${S}/furips-selection-list.cpp ROUTINES KQ-LETTER)
ips_module(furips-invoice-lines SOURCE ${S}/furips-invoice-lines.cpp)
ips_module(furips-form-print SOURCE ${S}/furips-form-print.cpp ROUTINES KQ-LETTER)
