# Routines any subsystem calls: the operator name lookup (CON003), the audit
# copy of a changed record (CON090) and the
# log routine LOG (one line appended to a text file).
ips_routine(CON003 routines/common/con003-operator-name-lookup.cpp)
ips_routine(LOG routines/common/log-text-line-append.cpp)
ips_routine(CON090 routines/common/con090-audit-copy.cpp)
# A record moved to a new prime key, written before the old one is deleted
# (the re-keying tools of vouchers, patients and ledger entries).
ips_routine(record-rekey routines/common/record-rekey-move.cpp)
# The audit copy of a changed record from the image its caller holds
# (contract-reprice-apply's voucher copies).
ips_routine(CON090V2 routines/common/con090v2-audit-copy-with-image.cpp)
target_link_libraries(routine-CON090V2 PUBLIC routine-CON090)
# The leap-year test (KQ-BISIESTO), which shipment-date-update carries and
# exports.
ips_routine(KQ-BISIESTO routines/common/kq-bisiesto-leap-year.cpp)
# The day count on thirty-day months (KQ-DIAS30), which the vaccination care
# export calls.
ips_routine(KQ-DIAS30 routines/common/kq-dias30-thirty-day-month-days.cpp)
