# Shared routines of the electronic invoice: the amount in words and the NIT
# check digit with the patient identification form.
ips_routine(FAC146 routines/fac146.cpp)
ips_routine(nit-check-digit routines/nit-check-digit.cpp)
# The data preparation of the electronic invoice as a linked routine: the
# endpoint's own source, without its frame.
ips_routine(e-bill-data-prep endpoints/20-electronic-invoice/e-bill-data-prep.cpp)
target_compile_definitions(routine-e-bill-data-prep PRIVATE IPS_EBILL_DATA_PREP_ROUTINE)
target_link_libraries(routine-e-bill-data-prep PUBLIC routine-KQ-LETTER routine-nit-check-digit)
