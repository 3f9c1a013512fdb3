# Patient merge and record repair tools: two patient identifiers merged, a
# clinical-history or dental folio moved to another patient or folio,
# evolution notes moved to the right folio, and whether a patient has
# clinical-history folios.
set(S endpoints/97-patient-merge-and-record-repair-tools)
ips_module(patient-record-merge SOURCE ${S}/patient-record-merge.cpp
           ROUTINES patient-merge-moves patient-record-merge-L)
ips_module(history-folio-transfer SOURCE ${S}/history-folio-transfer.cpp ${S}/folio-transfer.cpp
           ${S}/history-companion-moves.cpp ROUTINES history-folio-transfer-A CON090 record-rekey)
ips_module(dental-folio-transfer SOURCE ${S}/dental-folio-transfer.cpp ${S}/folio-transfer.cpp ROUTINES record-rekey)
ips_module(evolution-file-repair SOURCE ${S}/evolution-file-repair.cpp ROUTINES record-rekey)
ips_module(history-exists-check SOURCE ${S}/history-exists-check.cpp)
