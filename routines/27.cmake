# Shared routines of the cash receipts: the operator name lookup.
ips_routine(CON003 routines/con003.cpp)
