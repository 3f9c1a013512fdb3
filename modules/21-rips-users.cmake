# The users, newborns and stays step of the RIPS export of a remittance: the
# US, AH and AN files, the stays' days into their invoice headers.
ips_module(rips-users-newborn-export SOURCE endpoints/21-rips-export/rips-users-newborn-export.cpp endpoints/shared/rips-steps.cpp
           ROUTINES rips-lines patient-prior-invoices-N2 KQ-LETTER)
