# Shared routines of the electronic invoice: the amount in words and the NIT
# check digit with the patient identification form.
ips_routine(FAC146 routines/fac146.cpp)
ips_routine(nit-check-digit routines/nit-check-digit.cpp)
