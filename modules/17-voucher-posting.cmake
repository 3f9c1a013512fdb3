# Voucher posting to the journal: one billed service voucher posted under
# its company's account plan, replacing its earlier posting, and its older
# build.  The routine form (6 parameters, for the batch reprocessing) is the
# same source in routines/.
set(S endpoints/17-journal-posting)
ips_module(voucher-journal-posting SOURCE ${S}/voucher-journal-posting.cpp ROUTINES voucher-journal-posting)
ips_module(bill-ledger-posting-old SOURCE ${S}/voucher-journal-posting.cpp OPTIONS IPS_OLDER
           ROUTINES voucher-journal-posting)
