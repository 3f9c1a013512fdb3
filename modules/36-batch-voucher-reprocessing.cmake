# Batch voucher reprocessing and the small lookups of its screens.
set(S endpoints/36-batch-voucher-reprocessing)
ips_module(item-group-lookup SOURCE ${S}/item-group-lookup.cpp)
ips_module(voucher-range-probe-alt SOURCE ${S}/voucher-range-probe.cpp)
ips_module(voucher-range-probe SOURCE ${S}/voucher-range-probe.cpp OPTIONS IPS_PROBE_SECOND)
ips_module(voucher-index-builder SOURCE ${S}/voucher-index-builder.cpp)
ips_module(batch-bill-reconsolidation SOURCE ${S}/batch-bill-reconsolidation.cpp
           ROUTINES voucher-journal-posting voucher-stock-issue stock-movement-exists-check)
ips_module(batch-voucher-reconsolidation SOURCE ${S}/batch-voucher-reconsolidation.cpp
           ROUTINES voucher-journal-posting voucher-stock-issue)
