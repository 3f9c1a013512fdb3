# Invoice printing, summary formats: the event, group, concept, procedure
# and capitation prints over the print road.
set(S endpoints/32-invoice-print-summary-formats)
set(R endpoints/shared/print-road.cpp)
ips_module(invoice-print-event SOURCE ${S}/invoice-print-event.cpp ${R} ROUTINES KQ-LETTER)
ips_module(invoice-print-by-group SOURCE ${S}/invoice-print-by-group.cpp ${R} ROUTINES KQ-LETTER)
ips_module(invoice-print-by-concept SOURCE ${S}/invoice-print-by-concept.cpp ${R} ROUTINES KQ-LETTER)
ips_module(invoice-print-by-procedure SOURCE ${S}/invoice-print-by-procedure.cpp ${R} ROUTINES KQ-LETTER)
ips_module(invoice-print-capitation SOURCE ${S}/invoice-print-capitation.cpp ${R} ROUTINES KQ-LETTER)
