# Invoice accounting posting: an invoice posted to the journal under its
# company's account scheme, replacing its earlier posting.  The routine
# forms are the same sources in routines/, linked into the modules that call
# them.
set(S endpoints/16-invoice-accounting-posting)
ips_module(bill-posting-entry-list SOURCE ${S}/bill-posting-entry-list.cpp ROUTINES bill-posting-entry-list)
ips_module(outpatient-bill-posting SOURCE ${S}/outpatient-bill-posting.cpp ROUTINES outpatient-bill-posting)
