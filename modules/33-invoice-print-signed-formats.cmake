# Invoice printing, surgery, medication and signed formats over the print
# road: the surgery, signed, surgical-concepts and medication prints.
set(S endpoints/33-invoice-print-signed-formats)
set(R endpoints/shared/print-road.cpp)
ips_module(invoice-print-surgery SOURCE ${S}/invoice-print-surgery.cpp ${R} ROUTINES KQ-LETTER)
ips_module(invoice-print-signed SOURCE ${S}/invoice-print-signed.cpp ${R} ROUTINES KQ-LETTER)
ips_module(invoice-print-surgical-concepts SOURCE ${S}/invoice-print-surgical-concepts.cpp ${R} ROUTINES KQ-LETTER)
ips_module(invoice-print-medication SOURCE ${S}/invoice-print-medication.cpp ${R} ROUTINES KQ-LETTER)
