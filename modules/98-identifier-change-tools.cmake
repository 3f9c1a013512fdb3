# Identifier change and data repair tools: a patient's records given to
# another patient, the pre-checks of a patient and its vouchers, a
# remittance's invoices released, and whether a journal file opens (also
# under its older name).
set(S endpoints/98-identifier-change-and-data-repair-tools)
ips_module(patient-id-change SOURCE ${S}/patient-id-change.cpp ROUTINES patient-merge-moves)
ips_module(patient-existence-check SOURCE ${S}/patient-existence-check.cpp)
ips_module(patient-voucher-check SOURCE ${S}/patient-voucher-check.cpp ROUTINES patient-merge-moves)
ips_module(shipment-bill-update SOURCE ${S}/shipment-bill-update.cpp)
ips_module(journal-open-check SOURCE ${S}/journal-open-check.cpp)
ips_module(journal-open-check-old SOURCE ${S}/journal-open-check.cpp)
# The code changes that the text key list's journal files drive: a
# professional's code everywhere it is stored, a ledger account's in the
# journal and the procedure catalogue.
ips_module(professional-id-change SOURCE ${S}/professional-id-change.cpp ${S}/journal-change.cpp
           ROUTINES record-rekey KQ-LETTER)
ips_module(account-code-change SOURCE ${S}/account-code-change.cpp ${S}/journal-change.cpp ROUTINES record-rekey)
