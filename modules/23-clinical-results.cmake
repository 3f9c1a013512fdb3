# Imaging and laboratory results, clinical-history folio and triage list.
set(S endpoints/23-imaging-and-laboratory-results)
ips_module(test-result-check SOURCE ${S}/test-result-check.cpp)
ips_module(test-procedure-list SOURCE ${S}/test-procedure-list.cpp)
ips_module(clinical-history-folios SOURCE ${S}/clinical-history-folios.cpp ROUTINES CON003)
ips_module(triage-waiting-list SOURCE ${S}/triage-waiting-list.cpp)
ips_module(test-results-report SOURCE ${S}/test-results-report.cpp)
