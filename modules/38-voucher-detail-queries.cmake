# Voucher detail queries: the care-coded detail of a selection of vouchers
# and of one voucher, the detail view of one voucher (and its older build on
# the single voucher file), and the last voucher number of a branch and class.
set(S endpoints/38-voucher-detail-queries)
ips_module(bill-detail-care-codes SOURCE ${S}/bill-detail-care-codes.cpp)
ips_module(bill-detail-care-codes-copy SOURCE ${S}/bill-detail-care-codes.cpp OPTIONS IPS_CARE_CODES_COPY)
ips_module(voucher-detail-view SOURCE ${S}/voucher-detail-view.cpp)
ips_module(voucher-detail-view-alt SOURCE ${S}/voucher-detail-view.cpp OPTIONS IPS_VIEW_ALT)
ips_module(voucher-last-number-lookup SOURCE ${S}/voucher-last-number-lookup.cpp)
