# Payer objections: the reason and macro catalogues.
set(S endpoints/26-payer-objections)
ips_module(objection-reason-save SOURCE ${S}/objection-reason-save.cpp)
ips_module(objection-reason-list SOURCE ${S}/objection-reason-list.cpp)
ips_module(objection-macro-save SOURCE ${S}/objection-macro-save.cpp)
ips_module(objection-macro-list SOURCE ${S}/objection-macro-list.cpp)
