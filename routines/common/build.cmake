# Routines any subsystem calls: the operator name lookup (CON003), the audit
# copy of a changed record (CON090) and the
# log routine LOG (one line appended to a text file).
ips_routine(CON003 routines/common/con003-operator-name-lookup.cpp)
ips_routine(LOG routines/common/log-text-line-append.cpp)
ips_routine(CON090 routines/common/con090-audit-copy.cpp)
