# Text and number forms: the amount in words (FAC146), the Spanish letters
# turned into Latin-1 (KQ-LETTER) and the NIT check digit with the patient
# identification form.
ips_routine(FAC146 routines/words/fac146-amount-in-words.cpp)
ips_routine(KQ-LETTER routines/words/kq-letter-accented-letters-to-latin1.cpp)
ips_routine(nit-check-digit routines/words/nit-check-digit.cpp)
