# Shared routines of the payer objections: the objection state update, run by
# its endpoint and linked into the state batch.
ips_routine(objection-state-update routines/objection-state-update.cpp)
