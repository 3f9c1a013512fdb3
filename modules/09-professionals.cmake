# Professionals register.
set(S endpoints/09-professionals-register)
ips_module(professional-record-edit SOURCE ${S}/professional-record-edit.cpp)
ips_module(professional-edit-old-build SOURCE ${S}/professional-record-edit.cpp OPTIONS IPS_OLD_BUILD)
ips_module(professional-list SOURCE ${S}/professional-list.cpp ROUTINES KQ-LETTER)
ips_module(professional-record-view SOURCE ${S}/professional-record-view.cpp)
# The 2019 build of professional-brief-view bears the same deployed name and
# is not built beside it.
ips_module(professional-brief-view SOURCE ${S}/professional-brief-view.cpp)
