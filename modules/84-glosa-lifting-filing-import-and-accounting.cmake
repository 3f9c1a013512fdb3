# Glosa accounting: the glosas of one invoice or of a period posted to the
# journal of a period folder through the glosa posting routines.
set(S endpoints/84-glosa-lifting-filing-import-and-accounting)
ips_module(objection-accounting-by-bill SOURCE ${S}/objection-accounting-by-bill.cpp ${S}/objection-accounting-work.cpp
           ROUTINES objection-accounting-post-A)
ips_module(objection-accounting-post SOURCE ${S}/objection-accounting-post.cpp ${S}/objection-accounting-work.cpp
           ROUTINES objection-accounting-post-A objection-accounting-post-B)
# The lifting of answered glosas onto their invoices, and their filing.
ips_module(objection-lift-record SOURCE ${S}/objection-lift-record.cpp)
ips_module(objection-filing-record SOURCE ${S}/objection-filing-record.cpp)
# The first step of a payer's glosa file import: the rows checked, the good
# ones into the validated glosa work file.
ips_module(objection-file-validate SOURCE ${S}/objection-file-validate.cpp)
# The second step: the validated rows recorded as glosas, lines and answers
# (with the credit note of an answered glosa's accepted value).
ips_module(objection-file-commit SOURCE ${S}/objection-file-commit.cpp ROUTINES glosa-credit-note-edit)
