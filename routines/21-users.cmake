# The users, newborns and stays step's routine: the period dates of the
# invoice a stay is reported under (patient-prior-invoices-N2).
ips_routine(patient-prior-invoices-N2 routines/patient-prior-invoices-n2.cpp)
