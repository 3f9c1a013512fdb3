# Shared routines of the remittance listings: the patient payments of an
# invoice's service vouchers (the electronic-invoice status list links it).
ips_routine(patient-prior-invoices-NU routines/patient-prior-invoices-nu.cpp)
