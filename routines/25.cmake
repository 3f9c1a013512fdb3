# The journal extract by account, linked into the receivables aging by
# customer and journal (and the receivables listing by customer).
ips_routine(SER504C routines/ser504c.cpp)
