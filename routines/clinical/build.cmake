# Clinical records: history-folio-transfer-A, the detailed history of a
# folio moved to another patient and folio.
ips_routine(history-folio-transfer-A routines/clinical/history-folio-transfer-a-detailed-history-move.cpp)
