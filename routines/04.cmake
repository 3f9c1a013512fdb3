# Shared routines of the patient lookups: the age between two dates and the
# text conversion to the page's character set.
ips_routine(KQ-EDAD routines/kq-edad.cpp)
ips_routine(KQ-LETTER routines/kq-letter.cpp)
