# Payer objections: the objection record, its state update and batch, the operator repair, and the reason and macro catalogues.
set(S endpoints/26-payer-objections)
ips_module(objection-reason-save SOURCE ${S}/objection-reason-save.cpp)
ips_module(objection-reason-list SOURCE ${S}/objection-reason-list.cpp)
ips_module(objection-macro-save SOURCE ${S}/objection-macro-save.cpp)
ips_module(objection-macro-list SOURCE ${S}/objection-macro-list.cpp)
# The objection record and its detail texts.
ips_module(objection-record-save SOURCE ${S}/objection-record-save.cpp ${S}/objection-record-consult.cpp)
# The state update of one invoice's objections, and its batch over the
# objections from the control year on.
ips_module(objection-state-update SOURCE ${S}/objection-state-update.cpp ROUTINES objection-state-update)
ips_module(objection-state-batch SOURCE ${S}/objection-state-batch.cpp ROUTINES objection-state-update)
ips_module(objection-operator-fix SOURCE ${S}/objection-operator-fix.cpp)
